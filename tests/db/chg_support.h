// Helpers of the change-action suites: a database with the build's layout (so that the point
// links are rebuilt), the services of the folders above the database recorded instead of run,
// the global puts queued for other units, and the messages that leave for the unit network.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "db/changes/chg_services.h"
#include "kernel/msgbuf.h"
#include "tests/db/store_support.h"

// One call of a recorded service: its name and numbers.
struct SVC_CALL {
    std::string name;
    std::vector<int32_t> args;
    bool operator==(const SVC_CALL&) const = default;
};

// One queued global put: the definition row, its indexes and the value's bytes as sent.
struct QUEUED_PUT {
    int32_t row;
    int32_t count;
    uint16_t idx[4];
    std::vector<uint8_t> value;
};

class ChgTest : public StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs every service as a recorder (results: hist_result for the history operations).
    static void Record_services();
    static std::vector<SVC_CALL> Calls(const std::string& name);
    // Global puts queued since the last Take_queued, and for one parameter.
    static std::vector<QUEUED_PUT> Take_queued();
    static std::vector<QUEUED_PUT> Queued(int32_t pnum);
    // Messages routed to the unit network since the last call.
    static std::vector<MSG_BUF> Take_network_msgs();
    // A point of kind `kind` allocated to nothing, given `address` (0 none): its number.
    static int32_t New_point(BDPT_KIND kind, int32_t address);
    // The address of channel `pt` of I/O board `node`.
    static int32_t Board(int32_t node, int32_t pt) { return 200 + pt * 100 + node; }
};

extern std::vector<SVC_CALL> svc_calls;
// The texts of the message boxes the recorded services were asked to show.
extern std::vector<std::string> message_box_texts;
extern int32_t hist_result;
// The device library as the recorded services stand in for it: the result of loading each slot
// (0-9; a slot that loads is marked loaded with dev_alarm_count alarms), of reading a user file,
// and the count of status MLC codes; a slot's default of row r is 100 + r.
extern int32_t dev_load_results[10];
extern int32_t dev_alarm_count;
extern int32_t dev_udf_result;
extern int32_t dev_mlc_codes;

// The allocated-points list as the recorded service keeps it: parameter and 1-based indexes of
// every element added and not removed since the test began.
struct ODP_ENTRY {
    int32_t pnum;
    int32_t idx[3];
    auto operator<=>(const ODP_ENTRY&) const = default;
};
extern std::set<ODP_ENTRY> odp_entries;
bool Odp_listed(int32_t pnum, int32_t i1 = 0, int32_t i2 = 0, int32_t i3 = 0);
// The MMI screen the recorded services report as shown (an MMI id; 0 none).
extern int32_t shown_screen_id;
// The screen the recorded services report as shown by group and number (besides 5-101).
extern int32_t shown_screen_group, shown_screen_number;
