// The install table.  A folder reaches the folders above it only through what they install at
// start: services records, hooks, setters, the screen members' tables and the bodies of the
// tasks.  Every such installation is one row of this table, registered with one static line in
// the installing module's own file, beside the install function it names:
//
//     namespace {
//     const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "alarm/alarmlog",
//                                              Alarm_chg_services_install};
//     }
//
// The registration object is named install_entry (task_entry for a task's body): it holds nothing
// after its construction, so it asks for no reset (tools/check_resets.py).
//
// As with the reset table (host/host_reset.h), a module's row is linked exactly when the module
// is, so a program or test executable installs exactly what it links.  A module that nothing
// calls, reached only through its row, declares its install function extern "C" and its folder's
// CMake file keeps it linked into every program that links the folder (qz_install_row); the CTest
// check `install_rows_linked` (tools/check_install_rows.py) finds a row the program lacks.
//
// The program runs the table after the resets: the services before the start-up database is
// read, the tasks and the global-put sink once it is in place, where the kernel starts.  The test
// fixture runs the services after the resets before every test; a test installs the tasks it runs
// (their bodies would otherwise take every message a test sends or captures), and a test that
// wants a seam empty or its own stand-in sets that after the fixture.
//
// The table is filled while static objects are constructed (before main) and only read later.
// The CTest check `services_installed` (tools/check_services.py) prints the row that installs
// each seam and reports a seam installed by a reset.
#pragma once
#include <cstdint>

// When a row runs: by rank, then by name.  Rows of one rank fill different records or members;
// a row that depends on another (it changes a record another row sets whole) takes a rank of its
// own after that row's.
enum INSTALL_RANK : int32_t {
    // Services records, hooks and tables that a folder installs into the folders below it.
    INSTALL_RANK_SERVICES = 1,
    // The bodies of the tasks and the unit link's global-put sink: the program installs them once
    // the start-up database is in place, just before the kernel starts.
    INSTALL_RANK_TASKS = 2,
};
constexpr int32_t INSTALL_RANK_FIRST = INSTALL_RANK_SERVICES;
constexpr int32_t INSTALL_RANK_LAST = INSTALL_RANK_TASKS;

using INSTALL_FN = void (*)();

struct INSTALL_ENTRY {
    int32_t rank;       // INSTALL_RANK
    const char* name;   // "folder/module", unique
    INSTALL_FN fn;
};

// Room for every installing module of the program.
constexpr int32_t INSTALL_TABLE_SIZE = 128;

// Adds a module's installation.  A full table, a second entry of one name, a rank outside the
// table or a missing name or function is a fault of the program's build: it is reported on
// standard error and the program ends, at its start, before any test or firmware runs.
void Install_register(int32_t rank, const char* name, INSTALL_FN fn);

// The registration line's object: registers at construction.
struct INSTALL_REGISTRATION {
    INSTALL_REGISTRATION(int32_t rank, const char* name, INSTALL_FN fn) { Install_register(rank, name, fn); }
};

// Runs the rows of ranks first to last, in table order.
void Install_ranks(int32_t first, int32_t last);
// Runs every row, in table order (the test fixture, after the resets).
void Install_all();

// The table in run order (by rank, then name): entry i of Install_count(), null outside.
int32_t Install_count();
const INSTALL_ENTRY* Install_entry(int32_t i);
// The entry of a name, or null when that module is not linked in.
const INSTALL_ENTRY* Install_find(const char* name);
