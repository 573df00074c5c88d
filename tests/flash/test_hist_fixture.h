// Shared fixture of the history suites: the database at its defaults, the storage files in a fresh
// directory, the history modules at their start-up state, and helpers that define logged points,
// read an LDP's trend back through the page chain, and simulate a power loss and restart.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "flash/histcode.h"
#include "flash/histdefs.h"
#include "tests/support/db_fixture.h"

class HistTest : public QzDbTest {
public:
    void SetUp() override;
    void TearDown() override;

    // Defines LDP `ldp` as the create mode stores it (no journal, no page).
    static void Define_ldp(int32_t ldp, uint8_t kind, int32_t pnum, uint8_t rate, uint8_t data_type,
                           int32_t idx1 = 0, int32_t idx2 = 0, int32_t idx3 = 0, int32_t stamp = 1000);
    // The history set up and collecting, as after a configuration and a start.
    static void Collect();

    // The bytes of the LDP's current page that are in use.
    static std::vector<uint8_t> Page_bytes(int32_t ldp);
    static std::vector<uint8_t> Bytes(std::initializer_list<int> list);
    // Page, info and previous page of every LDP in use, for comparing before and after a restart.
    struct PAGES {
        std::vector<HIST_PAGE> page;
        std::vector<HIST_LDP_INFO> info;
        bool operator==(const PAGES& o) const;
    };
    static PAGES Current_pages();
    static std::string Describe_difference(const PAGES& a, const PAGES& b);

    // The state a power loss leaves: the battery-backed parameters and the storage files; with
    // `whole` also the volatile history parameters (the whole state, to go back to it).
    struct SNAPSHOT {
        bool whole = false;
        std::vector<std::vector<uint8_t>> rows;
        std::map<std::string, std::string> files;
    };
    static SNAPSHOT Take_snapshot(bool whole = false);
    static void Put_snapshot(const SNAPSHOT& s);
    // A restart of the program: the database through the RAM image (saved, a new process's
    // memory, restored and started up: only what is stored comes back), the modules at their
    // start-up state, then the start-up step of the history.
    static void Restart();
    // A power loss of the controller at any step: the stored rows stay in their battery-backed
    // memory as the step left them, the history's runtime rows lose their values, the history
    // starts up again.
    static void Power_loss_restart();
    // Every history parameter back to its default, the storage files removed, the modules at
    // their start-up state.
    static void Fresh();

    // Decoded samples of the LDP's whole chain from the current page back: time -> value.
    static std::map<uint32_t, int32_t> Trend(int32_t ldp);

    // The current value of the controller's clock in seconds.
    static uint32_t Now();

    static std::string File_bytes(const std::string& path);
    static void Put_file(const std::string& path, const std::string& bytes);
    static bool File_exists(const std::string& path);
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
    char saved_db_path[260] = {};
};
