// The database command channel: records run on this unit, negated once they ran, refused
// without a trace, sent to the other units as written; the text commands.
#include <cstring>
#include <initializer_list>

#include "db/changes/chg_cal.h"
#include "db/changes/chg_cmd.h"
#include "db/changes/chg_common.h"
#include "db/dbget.h"
#include "db/startup/dbreset.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/db/chg_support.h"

namespace {
using WORDS = std::vector<int32_t>;

// Returns a copy of the stored record, so a test can compare it after a write; once a record has
// run, its first word holds the negated code.
WORDS Stored()
{
    WORDS w(DB_GLOBAL_CMD_WORDS);
    std::memcpy(w.data(), pv::dbsy_global_command(), 4 * DB_GLOBAL_CMD_WORDS);
    return w;
}

// Pads the given words with zeros to a full record, because Gl_puta is handed only a pointer and
// the parameter's whole length has to be readable behind it. The vector is taken by value, so
// resizing leaves the caller's list alone.
int32_t Send(WORDS w)
{
    w.resize(DB_GLOBAL_CMD_WORDS, 0);
    return Gl_puta(w.data(), dbsy_global_command);
}

// Turns queued bytes back into words in the host's byte order; the division drops a trailing part
// of a word.
WORDS Words_of(const std::vector<uint8_t>& bytes)
{
    WORDS w(bytes.size() / 4);
    std::memcpy(w.data(), bytes.data(), w.size() * 4);
    return w;
}

class CmdChannel : public ChgTest {
protected:
    void SetUp() override
    {
        ChgTest::SetUp();
        // The tests read the service calls back through Calls and svc_calls. One test takes the
        // services out again by assigning an empty CHG_SERVICES.
        Record_services();
    }
};
}  // namespace

TEST_F(CmdChannel, HistoryRecordsRunTheirOperationAndRunAgainWhenRepeated)
{
    hist_result = 0x101;   // only the low 8 bits reach the result word
    EXPECT_EQ(Send({2, 1}), DB_AOK);
    // 0x101 & 0xFF is 1, so the result is 1 and not 257.
    EXPECT_EQ(db_cmd_result, 1);
    EXPECT_EQ(Stored()[0], -2);
    EXPECT_EQ(Send({2, 1}), DB_AOK);   // the negated code makes the same record a change
    EXPECT_EQ(Calls("hist_clear"), (std::vector<SVC_CALL>{{"hist_clear", {1}}, {"hist_clear", {1}}}));

    hist_result = 0;
    // The code byte is cut from its word: 0x203 reaches the service as 3, while 777 passes whole.
    EXPECT_EQ(Send({1, 0x203, 777}), DB_AOK);
    EXPECT_EQ(db_cmd_result, 0);
    EXPECT_EQ(Calls("hist_autoconfig"), (std::vector<SVC_CALL>{{"hist_autoconfig", {3, 777}}}));
    // This record fills all eight words. The first argument keeps 16 bits (0x11F00 + 55 becomes
    // 0x1F00 + 55), 0x104 and 0x107 keep their low byte (4 and 7), and 123456 passes whole. The
    // closing 0 in the expected call has no word of its own in the record.
    EXPECT_EQ(Send({3, 0x11F00 + 55, 0x104, 3, 0x107, 8, 9, 123456}), DB_AOK);
    EXPECT_EQ(Calls("hist_ldp_create"),
              (std::vector<SVC_CALL>{{"hist_ldp_create", {0x1F00 + 55, 4, 3, 7, 8, 9, 123456, 0}}}));
    EXPECT_EQ(Send({4, 599}), DB_AOK);
    EXPECT_EQ(Calls("hist_delete_point"), (std::vector<SVC_CALL>{{"hist_delete_point", {599}}}));
    EXPECT_EQ(Stored()[0], -4);
}

TEST_F(CmdChannel, WithoutTheHistoryInstalledARecordRunsAndTheResultIsZero)
{
    chg_services = CHG_SERVICES{};
    // A value other than 0 beforehand shows that the run writes the result even when no service
    // answers.
    db_cmd_result = 7;
    EXPECT_EQ(Send({2, 1}), DB_AOK);
    EXPECT_EQ(db_cmd_result, 0);
    EXPECT_EQ(Stored()[0], -2);
}

TEST_F(CmdChannel, RefusedRecordsAreNeitherStoredNorRunNorSent)
{
    // A good record comes first, so the stored value is known and not blank; the queue and the
    // call list are then emptied, and whatever turns up later must stem from a refused record.
    EXPECT_EQ(Send({2, 1}), DB_AOK);
    Take_queued();
    svc_calls.clear();
    const WORDS before = Stored();
    // Point numbers count from 1, so 0 and 97 lie just outside the range of calculated points.
    // Alarm entries count from 0, which makes 250 the first one too high. A code that is already
    // negative, such as -5, is refused as well: the negated form is only ever the result of a run.
    const WORDS refused[] = {
        {99},
        {0},
        {-5},
        {21, 97, 0, 0},
        {21, 0, 0, 0},
        {21, 5, CAL_STYLE_A_GENERIC, 0},   // a style given as units code
        {21, 5, 8, 8},                     // a units code given as style
        {21, 5, 3, 0},                     // no units code
        {21, 5, 300, 0},
        {11, DB_CMD_ALARM_CLEAR_ENTRY, 250},
        {11, DB_CMD_ALARM_CLEAR_ENTRY, -1},
    };
    for (const WORDS& w : refused) {
        EXPECT_EQ(Send(w), DB_VAL) << w[0] << " " << w.size();
        // Comparing the whole record also catches a refusal that comes after some words were
        // already copied.
        EXPECT_EQ(Stored(), before);
    }
    EXPECT_TRUE(Take_queued().empty());
    EXPECT_TRUE(svc_calls.empty());
}

TEST_F(CmdChannel, PeersReceiveTheRecordAsWrittenNotAsNegated)
{
    // The 9 in the last word is not passed to hist_clear, yet it must travel: peers get the full
    // record and not just the words the command uses.
    EXPECT_EQ(Send({2, 1, 0, 0, 0, 0, 0, 9}), DB_AOK);
    const auto q = Take_queued();
    ASSERT_EQ(q.size(), 1u);
    // The queue must hold 2 while the stored copy holds -2.
    EXPECT_EQ(Words_of(q[0].value), (WORDS{2, 1, 0, 0, 0, 0, 0, 9}));
    EXPECT_EQ(Stored()[0], -2);
}

TEST_F(CmdChannel, GroupFourOfTheControllerReachesThePeersAsGroupThree)
{
    unit_type = UNIT_TYPE_CONTROLLER;
    this_unit_addr = 0;
    EXPECT_EQ(Send({11, 4}), DB_AOK);
    // The reset on this unit still uses group 4; only the stored and the sent record carry 3.
    EXPECT_EQ(Calls("alarm_reset_group"), (std::vector<SVC_CALL>{{"alarm_reset_group", {4}}}));
    EXPECT_EQ(Stored(), (WORDS{-11, 3, 0, 0, 0, 0, 0, 0}));
    const auto q = Take_queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(Words_of(q[0].value), (WORDS{11, 3, 0, 0, 0, 0, 0, 0}));
    // The front end also hears of it from the link notification.
    const auto msgs = Take_network_msgs();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].code, LINK_NOTIFY_CODE);
    // Twelve bytes precede the record, which takes 8 words of 4 bytes, or 32.
    EXPECT_EQ(msgs[0].length, 12 + 32);
    int32_t words[8];
    std::memcpy(words, msgs[0].payload + 12, sizeof words);
    EXPECT_EQ(words[1], 3);

    // A front end resets group 4 and keeps it.
    svc_calls.clear();
    // The calls were cleared just before, since otherwise the controller's reset would still be
    // listed next to this one.
    unit_type = UNIT_TYPE_FRONT_END;
    this_unit_addr = 100;
    EXPECT_EQ(Send({11, 4}), DB_AOK);
    EXPECT_EQ(Calls("alarm_reset_group"), (std::vector<SVC_CALL>{{"alarm_reset_group", {4}}}));
    EXPECT_EQ(Stored()[1], 4);
    EXPECT_TRUE(Take_network_msgs().empty());
}

TEST_F(CmdChannel, AlarmEntryClearAndGroupReset)
{
    // Entries 0 and 249 are the two ends of the accepted range; the refusal test covers -1 and
    // 250.
    EXPECT_EQ(Send({11, DB_CMD_ALARM_CLEAR_ENTRY, 0}), DB_AOK);
    EXPECT_EQ(Send({11, DB_CMD_ALARM_CLEAR_ENTRY, 249}), DB_AOK);
    // The second word has two uses: DB_CMD_ALARM_CLEAR_ENTRY selects the clearing of one entry,
    // whose index follows, while a value such as 2 is itself the group to reset.
    EXPECT_EQ(Send({11, 2, 77}), DB_AOK);   // unlisted words are ignored
    // Comparing the complete list checks the order of the calls too, and that no other service was
    // called.
    EXPECT_EQ(svc_calls, (std::vector<SVC_CALL>{{"alarm_entry_local_clear", {0}},
                                                {"alarm_entry_local_clear", {249}},
                                                {"alarm_reset_group", {2}}}));
}

TEST_F(CmdChannel, AlarmActionsAllTakeTheAllActionsSetting)
{
    pv::acfg_all_actions() = 3;
    EXPECT_EQ(Send({41}), DB_AOK);
    EXPECT_EQ(Calls("alarm_reset_group"), (std::vector<SVC_CALL>{{"alarm_reset_group", {3}}}));
    // Low and high indices are sampled in several tables, so a loop that stops short or misses a
    // table shows up.
    EXPECT_EQ(pv::acfg_action(0), 3);
    EXPECT_EQ(pv::acfg_action(499), 3);
    EXPECT_EQ(pv::almg_gn_action(0, 0), 3);
    EXPECT_EQ(pv::almg_gn_action(119, 149), 3);
    EXPECT_EQ(pv::alml_zone_action(0), 3);
    EXPECT_EQ(pv::alml_zone_dimr_flt_action(0), 3);
    EXPECT_EQ(pv::alms_modem_fail_action(), 3);
    EXPECT_EQ(pv::alms_host_comm_fail_action(), 3);
    EXPECT_EQ(pv::alms_io_comm_fail_action(BDPT_KIND_GN, 198), 3);
    EXPECT_EQ(pv::alms_rco_comm_fail_action(98, 8), 3);
    EXPECT_EQ(pv::alms_rcv_comm_fail_action(1, 254), 3);
    EXPECT_EQ(pv::alms_cal_comm_fail_action(95), 3);
    EXPECT_EQ(pv::almr_mlc_no_float_action(4), 3);
    EXPECT_EQ(pv::almc_smoke_action(44), 3);
    EXPECT_EQ(pv::alma_sensor_fail_action(119), 3);
    EXPECT_EQ(pv::alma_lo_superheat_action(0), 3);
}

TEST_F(CmdChannel, AuthorizationCodesRestoreToTheirDefaults)
{
    pv::syst_auth_codes(2) = 1234;
    pv::syst_acct_codes(2, 0) = 7;
    pv::syst_acct_codes(3, 5) = 9;
    EXPECT_EQ(Send({31}), DB_AOK);
    // The expected value is read from the parameter table, so this check follows a changed
    // default.
    EXPECT_EQ(pv::syst_auth_codes(2), parm_def[Db_parm_index(syst_auth_codes)].default_value);
    // The account codes differ by index: code 0 of a row returns to 50, while code 5 returns to 0.
    EXPECT_EQ(pv::syst_acct_codes(2, 0), 50);   // the default rule's first account code
    EXPECT_EQ(pv::syst_acct_codes(3, 5), 0);
}

TEST_F(CmdChannel, CalculatedPointRestoreSurvivesSaveAndLoad)
{
    // The restore buffers: an analogue Clone formula and its description.
    std::strcpy(pv::cal_restore_desc(), "Clone of ten");
    // Bytes not listed are zero. Byte 1 is left 0 in the first and last lines, so the 7 found
    // there afterwards must come from the restore.
    const uint8_t line[][8] = {{77}, {63}, {140}, {63}, {151, 0, 195, 0}};
    // All 13 lines are cleared first, so nothing left in the buffer follows the five lines of this
    // formula.
    std::memset(pv::raw::cal_restore_line(0), 0, 13 * 8);
    for (size_t k = 0; k < std::size(line); ++k)
        std::memcpy(pv::raw::cal_restore_line(static_cast<int32_t>(k)), line[k], 8);
    // Point 10 is stored at index 9, with units 7.
    EXPECT_EQ(Send({21, 10, 7, CAL_STYLE_A_CLONE}), DB_AOK);
    EXPECT_EQ(pv::cal_formula_units(9), 7);
    EXPECT_EQ(pv::cal_formula_style(9), CAL_STYLE_A_CLONE);
    EXPECT_STREQ(pv::cal_formula_desc(9), "Clone of ten");
    EXPECT_EQ(pv::cal_formula_line(9, 0)[0], 77);
    EXPECT_EQ(pv::cal_formula_line(9, 0)[1], 7);   // the line action checked it: class of SI °F
    EXPECT_EQ(pv::cal_formula_line(9, 4)[1], 7);   // the output copies token 1
    // The direct stores reach the stored copy: the point comes back from a save.
    const std::vector<uint8_t> saved = Save_stream(DB_SAVE_ALL, 1000);
    Db_clear(true, nullptr);
    // The clear has to be seen to work; otherwise the values checked after the load could simply
    // be the old ones.
    EXPECT_EQ(pv::cal_formula_units(9), 0);
    ASSERT_EQ(Load_stream(saved, DB_LOAD_ALL, 1000), DB_STREAM_DONE);
    EXPECT_EQ(pv::cal_formula_units(9), 7);
    EXPECT_EQ(pv::cal_formula_style(9), CAL_STYLE_A_CLONE);
    EXPECT_STREQ(pv::cal_formula_desc(9), "Clone of ten");
    EXPECT_EQ(pv::cal_formula_line(9, 4)[0], 151);
}

TEST_F(CmdChannel, TextCommandsAreConsumedAndSentAsWritten)
{
    pv::erro_total_count() = 12;
    pv::erro_bp_alloc() = 3;
    // This parameter lacks the erro_ prefix and must keep its value.
    pv::refr_num_of_racks() = 2;
    EXPECT_EQ(Gl_puts("DBINIT    erro_", dbsy_simple_global_command), DB_AOK);
    EXPECT_EQ(pv::erro_total_count(), 0);
    EXPECT_EQ(pv::erro_bp_alloc(), 0);
    EXPECT_EQ(pv::refr_num_of_racks(), 2);
    // The text is emptied once handled, although the queued copy still holds it in full.
    EXPECT_STREQ(pv::dbsy_simple_global_command(), "");
    const auto q = Queued(dbsy_simple_global_command);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(q[0].value.data()), "DBINIT    erro_");

    // An empty prefix, a lower-case command and unknown texts do nothing but are consumed.
    pv::erro_total_count() = 12;
    // DBINITerro_ has no blank between command and prefix. The two texts with blanks only must not
    // be taken as a prefix that fits every name.
    for (const char* t : {"DBINIT ", "DBINIT    ", "dbinit erro_", "DBINITerro_", "FROB"}) {
        EXPECT_EQ(Gl_puts(t, dbsy_simple_global_command), DB_AOK) << t;
        EXPECT_EQ(pv::erro_total_count(), 12) << t;
        EXPECT_STREQ(pv::dbsy_simple_global_command(), "") << t;
    }
}

TEST_F(CmdChannel, ClearWatchdogResetsItsFiveParameters)
{
    pv::wtdg_reset_count() = 4;
    pv::raw::wtdg_num_timeouts(3) = 2;
    pv::raw::wtdg_timestamp_start(5) = 99;
    pv::raw::wtdg_timestamp_expired(1, 2) = 98;
    // This one does not share the wtdg_ prefix, so a reset by that prefix alone would miss it.
    pv::kpeg_mem_info(1) = 17;
    EXPECT_EQ(Db_puts("CLEARWATCHDOG", dbsy_simple_global_command), DB_AOK);
    EXPECT_EQ(pv::wtdg_reset_count(), 0);
    EXPECT_EQ(pv::wtdg_num_timeouts(3), 0);
    EXPECT_EQ(pv::wtdg_timestamp_start(5), 0);
    EXPECT_EQ(pv::wtdg_timestamp_expired(1, 2), 0);
    EXPECT_EQ(pv::kpeg_mem_info(1), 0);
}

TEST_F(CmdChannel, ClearAuditTrailStartsANewTrailWithTheLastLogOn)
{
    const uint8_t stamp[5] = {26, 3, 4, 5, 6};
    std::memcpy(pv::audu_ymdhm_auth(0), stamp, sizeof stamp);
    pv::audu_level(0) = 0x0307;
    pv::audu_origin(0) = 3;
    pv::audu_final_anum(0) = 812;
    pv::audt_lang_enabl(0) = 0;   // kept even where the default differs
    pv::audt_lang_enabl(2) = 1;
    pv::audt_lang_enabl(7) = 1;
    // The old trail is set up as wrapped, with its last block, 1699, filled, so the check on that
    // block shows that the clearing reaches the end.
    pv::audt_next_bnum() = 1700;
    pv::audt_is_wrapped() = 1;
    std::memset(pv::raw::audt_blocks(1699), 0x55, 11);
    EXPECT_EQ(Db_puts("CLEARAUDITTRAIL", dbsy_simple_global_command), DB_AOK);
    // The new first block holds the five stamp bytes from offset 3, followed by three bytes taken
    // from level 0x0307 and origin 3.
    const uint8_t head[11] = {0, 0, 1, 26, 3, 4, 5, 6, 3, 7, 3};
    EXPECT_EQ(std::memcmp(pv::audt_blocks(0), head, sizeof head), 0);
    EXPECT_EQ(pv::audt_blocks(1699)[0], 0);
    EXPECT_EQ(pv::audt_is_wrapped(), 0);
    // Numbering starts again at 1; the 812 set above is not carried on.
    EXPECT_EQ(pv::audu_first_anum(0), 1);
    EXPECT_EQ(std::memcmp(pv::audu_ymdhm_auth(0), stamp, sizeof stamp), 0);
    EXPECT_EQ(pv::audu_level(0), 0x0307);
    EXPECT_EQ(pv::audu_origin(0), 3);
    EXPECT_EQ(pv::audt_lang_enabl(2), 1);
    EXPECT_EQ(pv::audt_lang_enabl(7), 1);
    EXPECT_EQ(pv::audt_lang_enabl(0), 0);
    // The authorization screen is shown (the recorder says so): it is redrawn.
    EXPECT_EQ(Calls("mmi_refresh"), (std::vector<SVC_CALL>{{"mmi_refresh", {4}}}));
}

TEST_F(CmdChannel, ClearNodeStatusesWritesStartingDirectlyAndSkipsBadEntries)
{
    // Copies exactly 8 bytes, so each list passed in must have eight entries.
    auto rec = [](int n, std::vector<uint8_t> b) { std::memcpy(pv::dbsy_point_list(n), b.data(), 8); };
    // kind, resolved kind, point, broadcast, node, module, point on board, extra
    rec(0, {2, 2, 12, 0, 7, 0, 3, 0});      // a sensor input on board 7
    rec(1, {0, 20, 4, 0, 9, 3, 1, 0});      // an RCO channel: node 9, module 3
    rec(2, {1, 21, 5, 0, 33, 10, 2, 0});    // a controller module on node 33
    rec(3, {2, 2, 40, 2, 8, 0, 1, 0});      // a received sensor input
    rec(4, {2, 22, 0, 0, 0, 0, 17, 17});    // a calculated point
    rec(5, {2, 2, 41, 0, 200, 0, 1, 0});    // node 200: outside the status tables
    rec(6, {30, 2, 41, 0, 5, 0, 1, 0});     // kind 30: outside the status tables
    rec(7, {2, 22, 0, 0, 0, 0, 97, 97});    // calculated point 97: outside
    rec(8, {2, 2, 42, 0, 0, 0, 0, 0});      // the end
    rec(9, {2, 2, 43, 0, 6, 0, 1, 0});      // behind the end
    // No entry names node 4, so index 3 can return to 0 only through a reset of the tables before
    // the list is walked.
    pv::dbsy_node_status(BDPT_KIND_SI, 3) = 1;          // reset first
    EXPECT_EQ(Db_puts("CLEARNODESTATUSES", dbsy_simple_global_command), DB_AOK);
    // Nodes count from 1 and the tables from 0: node 7 is index 6.
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_SI, 6), 2);
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_SI, 3), 0);
    // Node 9, module 3 becomes (8, 2).
    EXPECT_EQ(pv::dbsy_node_status_rco(8, 2), 2);
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_GN, 32), 2);
    // A received point is filed by broadcast and point, not by node: broadcast 2, point 40 becomes
    // (0, 39).
    EXPECT_EQ(pv::dbsy_point_status_rcv(0, 39), 2);
    // Entry 4 has node 0 like the end entry and is still written, so a zero node alone does not
    // end the list.
    EXPECT_EQ(pv::dbsy_point_status_cal(16), 2);
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_SI, 5), 0);
    // The entries outside the tables must be dropped before they are used as an index, not caught
    // by the accessors.
    EXPECT_EQ(pv::index_faults, 0u);
}

TEST_F(CmdChannel, TestAlarmOnlyOnTheController)
{
    unit_type = UNIT_TYPE_FRONT_END;
    // A front end accepts the text without an error but posts no event.
    EXPECT_EQ(Db_puts("SENDTESTALARM", dbsy_simple_global_command), DB_AOK);
    EXPECT_TRUE(Calls("alarm_post_event").empty());
    unit_type = UNIT_TYPE_CONTROLLER;
    this_unit_addr = 0;
    EXPECT_EQ(Db_puts("SENDTESTALARM", dbsy_simple_global_command), DB_AOK);
    EXPECT_EQ(Calls("alarm_post_event"), (std::vector<SVC_CALL>{{"alarm_post_event", {72, 0, 0, 0, 1}}}));
    EXPECT_STREQ(pv::dbsy_simple_global_command(), "");
}
