// The table of reset functions.  Every module that owns globals defines one reset function beside
// them, which puts each of its globals back to its value at program start, and registers it with
// one static line in the same file:
//
//     namespace {
//     const RESET_REGISTRATION reset_entry{RESET_RANK_KERNEL, "kernel/msgbuf", Msgbuf_reset};
//     }
//
// A module's object file is linked exactly when its globals are, so a program or test executable
// holds the resets of exactly the modules linked into it.  The program runs the table first thing
// at start, and the test fixture before every test, so no test clears another module's globals by
// hand.
//
// The table is filled while static objects are constructed (before main) and only read later.
// The CTest check `resets_registered` (tools/check_resets.py) fails on a module whose object file
// holds writable globals but registers no reset; the few modules whose globals stay out of the
// table on purpose (the table itself, the children of host_spawn, the Qt objects of
// win/host_qt, the program's command line) are listed there with their reasons.
#pragma once
#include <cstddef>
#include <cstdint>

// The order in which the resets run: by the rank of their folder (lower layers first), then by
// name.  The ranks are those of the folder layering.
enum RESET_RANK : int32_t {
    RESET_RANK_HOST = 1,        // host/
    RESET_RANK_KERNEL = 2,      // kernel/
    RESET_RANK_DB = 3,          // db/
    RESET_RANK_SUBSYSTEM = 4,   // nodes/, link/, alarm/, flash/, Mmi/, http/
    RESET_RANK_TASKS = 5,       // system/, control/
    RESET_RANK_FORMAT = 6,      // format/
    RESET_RANK_WEB = 7,         // web/
    RESET_RANK_MEMBERS = 8,     // screens/
    RESET_RANK_PROGRAM = 9,     // win/
};

using RESET_FN = void (*)();

struct RESET_ENTRY {
    int32_t rank;       // RESET_RANK
    const char* name;   // "folder/module", unique
    RESET_FN fn;
};

// Room for every module of the program.
constexpr int32_t RESET_TABLE_SIZE = 512;

// Adds a module's reset.  A full table, a second entry of one name, or a missing name or function
// is a fault of the program's build: it is reported on standard error and the program ends, at its
// start, before any test or firmware runs.
void Reset_register(int32_t rank, const char* name, RESET_FN fn);

// The registration line's object: registers at construction.
struct RESET_REGISTRATION {
    RESET_REGISTRATION(int32_t rank, const char* name, RESET_FN fn) { Reset_register(rank, name, fn); }
};

// Runs every registered reset, in table order.
void Reset_all();

// Puts a zero-initialised global (a table that a reset clears) back to all zeros.  Its whole pages
// in the program's zero-initialised data are handed back to the system, which gives them again
// as zeros when they are next touched: a table that nothing used since the program started costs
// no writing (and no memory) to clear, and a used one is not cleared byte by byte.  The rest is
// cleared.  For a global with other start values, or memory of the heap, clear it by hand.
void Reset_zero(void* data, size_t size);

// The table in run order (by rank, then name): entry i of Reset_count(), null outside.
int32_t Reset_count();
const RESET_ENTRY* Reset_entry(int32_t i);
// The entry of a name, or null when that module is not linked in.
const RESET_ENTRY* Reset_find(const char* name);
