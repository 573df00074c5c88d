// Manual defrost with the limit of concurrent electric defrosts, and the schedule and defrost
// set-up page chains.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/fieldedit.h"
#include "Mmi/msgbox.h"
#include "Mmi/refresh.h"
#include "nodes/nodecmds.h"
#include "screens/refr/mandefrost.h"
#include "screens/common/members.h"
#include "tests/screens/node_screens_test.h"

namespace {

// Enters manual defrost commands as an operator would and checks whether the circuit's state
// changes, a confirmation box opens or a node message goes out. Plant builds the circuits,
// Electric and Auto_limit give them schedules and a limit, and Enter passes a value through the
// put function. The tests then read the state back or answer the box through its key callback. The
// clock, the box and the audit mode are globals that carry over between steps, so they are reset
// wherever a test repeats an entry. The last tests check the access rule and the choice of the
// next set-up page.
constexpr int32_t MANUAL_ON = 1, MANUAL_OFF = 2;

// Group and circuit numbers given to the helpers count from 1 and are reduced by one for the pv
// arrays.
class ManualDefrost : public NodeScreensTest {
protected:
    // Circuit (g, c) defrosts electrically at the start times for `minutes`.
    static void Electric(int32_t g, int32_t c, std::initializer_list<int32_t> starts, int32_t minutes)
    {
        pv::raw::rfct_defr_type(g - 1, c - 1) = 4;
        // The duration is stored in a byte, so a window can be at most 255 minutes long before any
        // added minutes.
        pv::raw::rfct_defr_interval(g - 1, c - 1) = static_cast<uint8_t>(minutes);
        // The number of starts tells how many of the times are valid; an empty list switches the
        // schedule off, though old times stay in their slots.
        pv::raw::rfct_defr_num_per_day(g - 1, c - 1) = static_cast<uint8_t>(starts.size());
        int32_t s = 0;
        for (int32_t t : starts)
            pv::raw::rfct_defr_start_time(g - 1, c - 1, s++) = static_cast<uint16_t>(t);
    }
    static void Auto_limit(int32_t g, int32_t limit)
    {
        // The limit takes effect only with automatic scheduling enabled; without it a manual start
        // goes through unchecked.
        pv::rfct_defr_auto_sched_enable(g - 1) = 1;
        pv::rfct_defr_auto_sched_max(g - 1) = static_cast<uint8_t>(limit);
    }
    void Enter(int32_t v)
    {
        // The field has to be in focus and hold the value before the put function runs, as that
        // function takes both from there.
        Focus(rfct_manual_defr_state);
        Int_value(v);
        Put(PUF_Set_manual_defrost);
    }
    // Circuit 3 of group 1 is the default, being the one most tests here start by hand.
    static int32_t State(int32_t c = 3) { return pv::rfct_manual_defr_state(0, c - 1); }
};

TEST_F(ManualDefrost, WithoutAutoSchedulingOnAndOffFollowTheCircuit)
{
    Plant({1}, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_OWN_SENSORS});
    cur_dim[DK_CT] = 3;
    Enter(MANUAL_ON);
    EXPECT_EQ(State(), MANUAL_ON);
    // Nothing defrosts in "Thermostat Cutin": Manual Off has nothing to end.
    pv::rfct_algo_status(0, 2) = 0;
    Enter(MANUAL_OFF);
    // The refused entry leaves the state as it was and also drops the audit record, so no change
    // is logged that did not happen.
    EXPECT_EQ(State(), MANUAL_ON);
    EXPECT_EQ(audit_mode, AUDIT_NONE);
    // In each of these three states there is a defrost to end, so Manual Off is accepted.
    for (int32_t status : {8, 3, 4}) {
        // Manual On is put back each time, or the Off of the previous pass would hide a refused
        // entry.
        Gl_putval(MANUAL_ON, rfct_manual_defr_state, 1, 3);
        pv::rfct_algo_status(0, 2) = static_cast<uint8_t>(status);
        Enter(MANUAL_OFF);
        EXPECT_EQ(State(), MANUAL_OFF) << status;
    }
    // Other circuit types ignore the field.
    pv::raw::rfct_type(0, 2) = RFCT_TYPE_DERU;
    Enter(MANUAL_ON);
    // The state is still Off from the last pass of the loop, so the On was ignored.
    EXPECT_EQ(State(), MANUAL_OFF);
}

TEST_F(ManualDefrost, TheLimitCountsTheRacksScheduledElectricDefrosts)
{
    Plant({1, 2}, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_OWN_SENSORS});
    cur_dim[DK_CT] = 3;
    Auto_limit(1, 2);
    // Start times are written as hours and minutes: 200 is 02:00, so with 30 minutes this covers
    // minutes 120 to 149 of the day.
    Electric(1, 1, {200}, 30);
    Electric(2, 1, {200}, 30);
    // The manual defrost's own length decides which scheduled windows it can meet.
    pv::raw::rfct_manual_defr_interval(0, 2) = 60;
    // At 10:00 nothing else defrosts.
    pv::syst_current_day_min() = 600;
    Enter(MANUAL_ON);
    EXPECT_EQ(State(), MANUAL_ON);
    EXPECT_FALSE(Messagebox_waits_for_key());

    // At 02:10 both others defrost: a third would exceed the limit of 2.
    Gl_putval(0, rfct_manual_defr_state, 1, 3);
    // Minute 130 lies inside both scheduled windows: two running plus the manual one make 3, over
    // the limit of 2.
    pv::syst_current_day_min() = 130;
    // Set to a change beforehand so that the reset on refusal can be seen.
    audit_mode = AUDIT_CHANGE;
    Enter(MANUAL_ON);
    // Nothing is started while the question is open; the state changes only after key 1.
    EXPECT_EQ(State(), 0);
    ASSERT_TRUE(Messagebox_waits_for_key());
    EXPECT_STREQ(messagebox_caption, "Manual Defrost");
    EXPECT_NE(std::string(messagebox_text).find("electric defrosts!"), std::string::npos);
    // A key that is neither 1 nor 2 is not taken as an answer.
    EXPECT_EQ(messagebox_key_cb('7'), 0);   // the box stays
    EXPECT_EQ(erase_messagebox, 0);
    messagebox_key_cb('2');
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(audit_mode, AUDIT_NONE);
    EXPECT_EQ(erase_messagebox, 1);
    // Key 1 starts it anyway.
    erase_messagebox = 0;
    Enter(MANUAL_ON);
    messagebox_key_cb('1');
    EXPECT_EQ(State(), MANUAL_ON);

    // The circuit's own schedules never count against it.
    Electric(1, 3, {200}, 30);
    Electric(2, 1, {}, 30);
    // Only circuit 1 of group 1 is left to count: 1 + 1 = 2 is within the limit. Had circuit 3's
    // own schedule counted as well, the sum would be 3.
    EXPECT_TRUE(Manual_defrost_within_limit(1, 1, 3));
    // A rack of a higher limit takes it.
    Electric(2, 1, {200}, 30);
    EXPECT_FALSE(Manual_defrost_within_limit(1, 1, 3));
    // The same two scheduled defrosts and the manual one now just reach the limit, and reaching it
    // is allowed.
    Auto_limit(1, 3);
    EXPECT_TRUE(Manual_defrost_within_limit(1, 1, 3));
}

TEST_F(ManualDefrost, ScheduledWindowsRunOnPastMidnightIntoTheDaysFirstMinutes)
{
    Plant({1}, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_N59X_CASE_CTRL, RFCT_TYPE_RUZ});
    // Holds one count for each minute of the day. It starts uninitialised, so the function must
    // write each element, zeros included.
    uint16_t counts[DAY_MINUTES];
    struct CASE {
        int32_t start, minutes;
        // For example 2350 is minute 1430; 30 minutes end with 1459, which is minute 19 of the
        // day. The starts 2400, 1275 and 65535 are no times of day, and a length of 0 covers
        // nothing.
        int32_t first, last;   // minutes counted (-1: none); first > last: over midnight
    } cases[] = {
        {2350, 30, 1430, 19}, {0, 10, 0, 9},       {2359, 5, 1439, 3},   {2300, 200, 1380, 139},
        {2400, 30, -1, -1},   {1275, 30, -1, -1}, {65535, 30, -1, -1}, {1200, 0, -1, -1},
    };
    for (const CASE& c : cases) {
        Electric(1, 1, {c.start}, c.minutes);
        Scheduled_defrost_counts(1, 1, 4, counts);
        for (int32_t m = 0; m < DAY_MINUTES; ++m) {
            // A window over midnight has its first minute after its last, so a minute belongs to
            // it when it passes either test instead of both.
            const bool in = c.first < 0 ? false
                            : c.first <= c.last ? m >= c.first && m <= c.last
                                                : m >= c.first || m <= c.last;
            ASSERT_EQ(counts[m], in ? 1 : 0) << c.start << " minute " << m;
        }
    }
    // The dual-temperature and pump-out minutes lengthen a window; 59x circuits count with their own
    // schedules only when they defrost electrically; RUZ circuits never.
    Electric(1, 1, {100}, 20);
    pv::raw::rfct_pump_out_enabl(0, 0) = 1;
    // Five pump-out minutes lengthen the 20 to 25: from 01:00 the window covers minutes 60 to 84.
    pv::raw::rfct_defr_pump_out_interval(0, 0) = 5;
    pv::raw::rf59_defr_cntl(0, 2) = 1;
    pv::raw::rf59_defr_num_per_day_sp(0, 2) = 1;
    // 110 is 01:10, so the ten minutes cover 70 to 79, inside circuit 1's window.
    pv::raw::rf59_defr_start_time_sp(0, 2, 0) = 110;
    pv::raw::rf59_defr_duration_sp(0, 2) = 10;
    // The RUZ circuit would cover minutes 60 to 89 if it counted; minute 85, past circuit 1's
    // window, shows that it does not.
    Electric(1, 4, {100}, 30);
    Scheduled_defrost_counts(1, 1, 2, counts);
    EXPECT_EQ(counts[60 + 24], 1);
    EXPECT_EQ(counts[60 + 25], 0);
    EXPECT_EQ(counts[70], 1);
    // Until this is set the 59x schedule is left out, and minute 70 has just circuit 1's defrost.
    pv::raw::rf59_defr_is_electric(0, 2) = 1;
    Scheduled_defrost_counts(1, 1, 2, counts);
    EXPECT_EQ(counts[70], 2);
    EXPECT_EQ(counts[80], 1);
    EXPECT_EQ(counts[85], 0);
}

TEST_F(ManualDefrost, AManualDefrostThatRunsPastMidnightMeetsTheSchedulesAfterIt)
{
    // Limit 1; circuits 1 of groups 1 and 2 defrost at 00:00 for an hour.
    Plant({1, 2}, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_OWN_SENSORS});
    cur_dim[DK_CT] = 3;
    // With a limit of 1, a single scheduled defrost at the same minute is enough to bring up the
    // question.
    Auto_limit(1, 1);
    Electric(1, 1, {0}, 60);
    Electric(2, 1, {0}, 60);
    pv::raw::rfct_manual_defr_interval(0, 2) = 60;
    struct CASE {
        int32_t day_min;
        bool asks;   // the confirmation box opens
    } cases[] = {
        {23 * 60 + 45, true},    // runs to 00:45: into both scheduled defrosts
        {23 * 60 + 59, true},
        {22 * 60 + 45, false},   // ends at 23:45
        {23 * 60, false},        // ends at midnight, as the others start
        {0, true},
        {60, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.day_min);
        // Clears the box of the previous case, which would otherwise still be waiting for a key.
        Messagebox_show(0, nullptr, "", "");
        Gl_putval(0, rfct_manual_defr_state, 1, 3);
        pv::syst_current_day_min() = c.day_min;
        Enter(MANUAL_ON);
        EXPECT_EQ(Messagebox_waits_for_key(), c.asks);
        EXPECT_EQ(State(), c.asks ? 0 : MANUAL_ON);
    }
}

TEST_F(ManualDefrost, A59xStartEnteredAsThreeIsCheckedAsThreeAndSentAsFour)
{
    Plant({1}, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_N59X_CASE_CTRL});
    // With a limit of 0 even the manual defrost alone is too many, so no schedules are needed
    // here.
    Auto_limit(1, 0);   // any defrost exceeds the limit
    pv::raw::rf59_num_of_qzc594s_in_circ(0, 1) = 1;
    ASSERT_GT(Node(rf59_addr, 1, 2, 1, 21), 0);
    ASSERT_EQ(Node_network_address(4, 1, 2, 1), 21);
    // The list is used from index 1, and the end entry must follow the last circuit.
    evaporator_list[1] = EVAP_ENTRY{RFCT_TYPE_N59X_CASE_CTRL, 1, 2, 1, 0};
    evaporator_list[2] = EVAP_ENTRY{EVAP_LIST_END, 0, 0, 0, 0};
    evap_num = 2;
    current_evaporator = 1;
    cur_dim[DK_CT] = 2;
    pv::wk59_manual_max_def_period() = 20;
    // The offset of 6000 is taken off again: the message carries 100 as its first payload byte.
    Focus(6000 + 100);
    Int_value(3);
    // The put function is given the entry in edit_value too, so it is copied after Int_value has
    // filled the field.
    edit_value = field_value;
    Put(PUF_Put_594_defrost_status);
    EXPECT_TRUE(Messagebox_waits_for_key());
    // The message must wait for the answer; sending it together with the question would start the
    // defrost anyway.
    EXPECT_TRUE(Sent().empty());
    // Within the limit the node gets 4.
    Messagebox_show(0, nullptr, "", "");
    // One defrost now just fits, so the same entry goes straight to the node.
    Auto_limit(1, 1);
    Focus(6000 + 100);
    Int_value(3);
    edit_value = field_value;
    Put(PUF_Put_594_defrost_status);
    EXPECT_FALSE(Messagebox_waits_for_key());
    const std::vector<MSG_BUF> m = Sent();
    // The count is asserted before m[0] is read, since indexing an empty vector is undefined.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 255);
    EXPECT_EQ(m[0].command, 0) << "a write with acknowledgement: the request waits for it";
    EXPECT_EQ(m[0].payload[0], 100);
    EXPECT_EQ(m[0].payload[1], 4);
}

TEST_F(ManualDefrost, AnyoneMayStartAManualDefrostWhenAllowed)
{
    cur_screen_def.access = SCREEN_ACCESS_SETTINGS;
    // A phrase other than 0 is set first, so that its clearing can be told from never having been
    // set.
    edit_denied_phrase = 3911;
    pv::syst_allow_unauth_man_defr() = 0;
    // While the permission is off, the screen keeps its own access level.
    Init(ENF_Check_allow_manual_defrost);
    EXPECT_EQ(cur_screen_def.access, SCREEN_ACCESS_SETTINGS);
    pv::syst_allow_unauth_man_defr() = 1;
    Init(ENF_Check_allow_manual_defrost);
    EXPECT_EQ(cur_screen_def.access, SCREEN_ACCESS_OPEN);
    EXPECT_EQ(edit_denied_phrase, 0);
}

TEST_F(ManualDefrost, PageChainsFollowTheConfiguration)
{
    Plant({1}, {RFCT_TYPE_OWN_SENSORS});
    struct CASE {
        MMI_ID init;
        int32_t pnum, value;
        MMI_ID next;
    } cases[] = {
        {ENF_ChkIfShutdownSchedNext, rfct_shut_num_of_scheds, 2, SCN_01_1044},
        {ENF_ChkIfShutdownSchedNext, rfct_shut_num_of_scheds, 0, SCN_01_1042},
        {ENF_Prepare_for_defrost_setup, rfct_advanced_defrost, 1, SCN_01_1057},
        {ENF_Prepare_for_defrost_setup, rfct_advanced_defrost, 0, SCN_01_1045},
        {ENF_Config_594_circuits, rf59_defr_cntl, 0, SCN_01_1031},
        {ENF_Config_594_circuits, rf59_defr_cntl, 1, SCN_01_1043},
    };
    pv::raw::rf59_type(0, 0) = 0;   // "QZC 594"
    for (const CASE& c : cases) {
        Gl_putval(c.value, c.pnum, 1, 1);
        // A page that none of the cases leads to, so a next page left unchanged would be noticed.
        cur_screen_def.next_page = SCN_12_0001;
        Init(c.init);
        EXPECT_EQ(cur_screen_def.next_page, c.next) << c.init << "/" << c.value;
    }
    // A "QZC 596" with defrost control keeps the screen's own next page.
    pv::raw::rf59_type(0, 0) = 1;
    cur_screen_def.next_page = SCN_12_0001;
    Init(ENF_Config_594_circuits);
    EXPECT_EQ(cur_screen_def.next_page, SCN_12_0001);

    // Two shutdown schedules a page: the page that reaches the count ends the chain.
    Gl_putval(3, rfct_shut_num_of_scheds, 1, 1);
    page_offset = 0;
    for (int32_t page : {1, 2}) {
        page_num = page;
        cur_screen_def.next_page = SCN_12_0001;
        Init(ENF_Prepare_81evap_shutdown_sched);
        EXPECT_EQ(flds_per_page, 2);
        EXPECT_EQ(cur_screen_def.next_page, page == 2 ? SCN_01_1042 : SCN_12_0001);
    }
    // The count of shutdown schedules chooses the page after it.
    Focus(rfct_shut_num_of_scheds);
    Int_value(0);
    Put(PUF_Put_evap_shutdown_sched_num);
    EXPECT_EQ(pv::raw::rfct_shut_num_of_scheds(0, 0), 0);
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_1042);
}

TEST_F(ManualDefrost, ShutdownPageListsTheCircuitsCaseTemperatureAlarms)
{
    Plant({1}, {RFCT_TYPE_OWN_SENSORS});
    // Preparing the page sets up the alarm list's class and first dimension and selects case 1,
    // without a value being entered.
    Init(ENF_Prepare_for_81evap_shutdowns);
    EXPECT_EQ(pv::list_class(), 9);
    EXPECT_EQ(pv::list_dim1(), 1);
    EXPECT_EQ(cur_dim[DK_CA], 1);
}

}  // namespace
