// General-purpose schedules in the running BOOL task: when they are evaluated, their time and
// digital results, and the commands their results send to the field nodes that follow them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control/common/calendar.h"
#include "control/sched/gsp_sched.h"
#include "tests/control/sched_fixture.h"

namespace {

class GspSched : public SchedTest {
protected:
    // Schedule g with one standard slot of the day's mask, confirmed, controlled by time.
    static void Schedule(int g, int usage, int on, int off)
    {
        if (pv::gsp_count() < g)
            Plant_store(gsp_count, g);
        Plant_store(gsp_usage, usage, g);
        Plant_store(gsp_sched_ctrl, GSP_BY_TIME, g);
        Plant_store(gsp_confirmed, 1, g);
        Plant_store(gsp_sched_num, 1, g);
        Plant_store(gsp_sched_type, 10, g, 1);
        Plant_store(gsp_sched_ontime, on, g, 1);
        Plant_store(gsp_sched_offtime, off, g, 1);
        Plant_store(gsp_sched_days, 127, g, 1);
        Plant_store(gsp_sched_hdays, 0, g, 1);
    }
    // Schedule g controlled by a free digital input with its pre- and post-delays: the input.
    static int Digital_schedule(int g, int pre, int post)
    {
        const int input = Plant_free_point(BDPT_KIND_OI);
        EXPECT_GT(input, 0);
        Schedule(g, GSP_MISC, 0, 0);
        Plant_store(gsp_sched_ctrl, GSP_BY_DIGITAL, g);
        Plant_store(gsp_oi_bpidx, input, g);
        Plant_store(gsp_digi_pre_delay, pre, g);
        Plant_store(gsp_digi_post_delay, post, g);
        return input;
    }
    static int Final(int g) { return pv::gsp_active(g - 1, GSP_FINAL - 1); }
    static std::string Text(int pnum, int g)
    {
        char t[32] = "";
        Db_gets(t, pnum, g);
        return t;
    }
};

TEST_F(GspSched, SchedulesWaitForTheWarmUpAndRunEveryFourthPass)
{
    Schedule(1, GSP_MISC, 1100, 1300);
    Schedule(2, GSP_CASE_LIGHTING, 1100, 1300);
    Plant_store(gsp_confirmed, 0, 2);   // not confirmed: not available
    Device(1, "CASE", 1);
    Node(0, 1);
    Plant_store(octl_gsp_case_lites, 2, 1);
    Start();
    To_tick(74);
    EXPECT_EQ(Final(1), 0);   // nothing before the first pass after 60 s
    To_tick(75);
    EXPECT_EQ(Final(1), GSP_ON);
    EXPECT_EQ(Final(2), GSP_NOT_AVAILABLE);
    At(14, 0);   // the window closes: seen at the fourth pass from there only
    To_tick(120);
    EXPECT_EQ(Final(1), GSP_ON);
    To_tick(135);
    EXPECT_EQ(Final(1), GSP_OFF);
    To_tick(400);
    EXPECT_TRUE(Writes().empty());   // the unconfirmed schedule leaves its node alone
    EXPECT_EQ(pv::octl_gsp_case_lites_sent(0), 0);
}

TEST_F(GspSched, TimeResultOfSlots)
{
    Plant_store(syst_building_hours_open, 700, SCHED_TEST_WEEKDAY);
    Plant_store(syst_building_hours_closed, 2100, SCHED_TEST_WEEKDAY);
    Plant_store(syst_hol_open_time, 900, 1);
    Plant_store(syst_hol_close_time, 1500, 1);
    Plant_store(syst_hol_open_time, 1000, 2);
    Plant_store(syst_hol_close_time, 1100, 2);
    struct Case {
        const char* what;
        int usage, type, on, off, days, hdays;
        uint16_t holidays;
        int hh, mm, active;
    } cases[] = {
        {"defrost slot at its start", GSP_DEFROST, 10, 300, 0, 127, 0, 0, 3, 0, 1},
        {"defrost slot a minute in", GSP_DEFROST, 10, 300, 0, 127, 0, 0, 3, 1, 1},
        {"defrost slot two minutes in", GSP_DEFROST, 10, 300, 0, 127, 0, 0, 3, 2, 0},
        {"coordinated defrost before", GSP_COORD_DEFROST, 10, 300, 0, 127, 0, 0, 2, 59, 0},
        {"over midnight, after it", GSP_MISC, 10, 2200, 600, 127, 0, 0, 1, 0, 1},
        {"over midnight, at its end", GSP_MISC, 10, 2200, 600, 127, 0, 0, 6, 0, 0},
        {"not today", GSP_MISC, 10, 0, 2359, 127 & ~(1 << SCHED_TEST_WEEKDAY), 0, 0, 12, 0, 0},
        {"not today but on its holiday", GSP_MISC, 10, 0, 2359, 0, 1, 1, 12, 0, 1},
        {"relative: -0100 from 0030 clamps to 00:00", GSP_MISC, 11, -100, 0, 127, 0, 0, 0, 0, 1},
        {"relative on the building hours", GSP_MISC, 11, -100, 100, 127, 0, 0, 6, 0, 1},
        {"relative: after the building closes", GSP_MISC, 11, -100, 100, 127, 0, 0, 22, 0, 0},
        {"relative on holiday 1's hours", GSP_MISC, 11, 0, 0, 127, 0xFF, 1, 14, 0, 1},
        {"relative: two holidays take the building hours", GSP_MISC, 11, 0, 0, 127, 0xFF, 3, 20, 0, 1},
    };
    for (const Case& c : cases) {
        Schedule(1, c.usage, c.on, c.off);
        Plant_store(gsp_sched_type, c.type, 1, 1);
        Plant_store(gsp_sched_days, c.days, 1, 1);
        Plant_store(gsp_sched_hdays, c.hdays, 1, 1);
        Day(SCHED_TEST_WEEKDAY, c.holidays);
        Plant_store(syst_building_hours_open, std::strstr(c.what, "clamps") ? 30 : 700, SCHED_TEST_WEEKDAY);
        At(c.hh, c.mm);
        EXPECT_EQ(Gsp_time_result(1), c.active) << c.what;
    }
    // The clamped slot runs from 00:00 to 21:00: on at 00:00, not at 23:59 the day before.
    Plant_store(gsp_sched_type, 11, 1, 1);
    Plant_store(gsp_sched_ontime, -100, 1, 1);
    Plant_store(gsp_sched_offtime, 0, 1, 1);
    Plant_store(gsp_sched_hdays, 0, 1, 1);
    Day(SCHED_TEST_WEEKDAY);
    Plant_store(syst_building_hours_open, 30, SCHED_TEST_WEEKDAY);
    At(0, 0);
    EXPECT_EQ(Gsp_time_result(1), 1);
    At(23, 59);
    EXPECT_EQ(Gsp_time_result(1), 0);
}

TEST_F(GspSched, DigitalDelaysCountPassesAndStampTheirChanges)
{
    const int input = Digital_schedule(1, 2, 1);
    Plant_set_digi(input, 0);
    Gsp_schedule_pass();   // the first evaluation takes the input as it stands
    EXPECT_EQ(Final(1), GSP_OFF);
    EXPECT_FALSE(Text(gsp_shtdn_off_time, 1).empty());
    Db_puts("", gsp_shtdn_off_time, 1);

    // On with a pre-delay of 2: on in the third pass that sees it, 2, 1, 0 passes left meanwhile.
    Plant_set_digi(input, 1);
    const int left[] = {2, 1, 0};
    const int final[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        Gsp_schedule_pass();
        EXPECT_EQ(pv::gsp_on_timer(0), left[i]) << i;
        EXPECT_EQ(Final(1), final[i]) << i;
        EXPECT_EQ(Text(gsp_shtdn_on_time, 1).empty(), i < 2) << i;
    }
    Gsp_schedule_pass();
    EXPECT_EQ(Final(1), GSP_ON);

    // Off with a post-delay of 1, a second stamp only at the change.
    Plant_set_digi(input, 0);
    Gsp_schedule_pass();
    EXPECT_EQ(Final(1), GSP_ON);
    EXPECT_EQ(pv::gsp_off_timer(0), 1);
    EXPECT_TRUE(Text(gsp_shtdn_off_time, 1).empty());
    Gsp_schedule_pass();
    EXPECT_EQ(Final(1), GSP_OFF);
    EXPECT_EQ(pv::gsp_off_timer(0), 0);
    EXPECT_FALSE(Text(gsp_shtdn_off_time, 1).empty());

    // An input that drops during the wait goes back to off without a stamp.
    Db_puts("", gsp_shtdn_off_time, 1);
    Db_puts("", gsp_shtdn_on_time, 1);
    Plant_set_digi(input, 1);
    Gsp_schedule_pass();
    EXPECT_EQ(pv::gsp_on_timer(0), 2);
    Plant_set_digi(input, 0);
    Gsp_schedule_pass();
    EXPECT_EQ(Final(1), GSP_OFF);
    EXPECT_EQ(pv::gsp_on_timer(0), 0);
    EXPECT_TRUE(Text(gsp_shtdn_off_time, 1).empty());
    EXPECT_TRUE(Text(gsp_shtdn_on_time, 1).empty());
}

TEST_F(GspSched, FinalResultByControl)
{
    const int input = Plant_free_point(BDPT_KIND_OI);
    struct Case {
        int ctrl, confirmed, time_on, digital, final;
    } cases[] = {
        {GSP_TIME_AND_DIGITAL, 1, 1, 1, 1}, {GSP_TIME_AND_DIGITAL, 1, 1, 0, 0},
        {GSP_TIME_AND_DIGITAL, 0, 1, 1, 2}, {GSP_TIME_OR_DIGITAL, 1, 0, 1, 1},
        {GSP_TIME_OR_DIGITAL, 1, 0, 0, 0},  {GSP_TIME_OR_DIGITAL, 0, 1, 1, 1},
        {GSP_TIME_OR_DIGITAL, 0, 1, 0, 0},  {GSP_BY_DIGITAL, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Gsp_sched_reset();
        Schedule(1, GSP_MISC, c.time_on ? 1100 : 1300, 1400);
        Plant_store(gsp_sched_ctrl, c.ctrl, 1);
        Plant_store(gsp_confirmed, c.confirmed, 1);
        Plant_store(gsp_oi_bpidx, input, 1);
        Plant_set_digi(input, c.digital);
        Gsp_schedule_pass();
        EXPECT_EQ(Final(1), c.final) << c.ctrl << " " << c.confirmed << " " << c.time_on << " " << c.digital;
    }
}

// The schedules' invariant holds through digital records in every state (waiting on, on, waiting
// off, off) and the node phases; a record or a phase the task never makes is caught: a record at
// its next step, the rest at the end of the pass that follows.
TEST_F(GspSched, CorruptDigitalRecordIsCaughtAtTheNextStep)
{
    const int input = Digital_schedule(1, 2, 2);
    EXPECT_TRUE(Gsp_sane());
    std::vector<uint8_t> states;
    for (int value : {0, 1, 1, 1, 1, 0, 0, 0, 0}) {
        Plant_set_digi(input, value);
        Gsp_schedule_pass();
        Gsp_node_command_pass();
        ASSERT_TRUE(Gsp_sane()) << states.size();
        states.push_back(gsp_digi[0].state);
    }
    EXPECT_EQ(states, (std::vector<uint8_t>{GSP_D_OFF, GSP_D_WAIT_ON, GSP_D_WAIT_ON, GSP_D_ON, GSP_D_ON,
                                            GSP_D_WAIT_OFF, GSP_D_WAIT_OFF, GSP_D_OFF, GSP_D_OFF}));
    struct CASE {
        const char* what;
        GSP_DIGI record;   // input, output, evaluated, state, count
    };
    const CASE cases[] = {
        {"input neither 0 nor 1", {2, 0, 1, GSP_D_OFF, 0}},
        {"output neither 0 nor 1", {0, 2, 1, GSP_D_OFF, 0}},
        {"evaluated neither 0 nor 1", {0, 0, 2, GSP_D_OFF, 0}},
        {"unknown state", {0, 0, 1, GSP_D_WAIT_OFF + 1, 0}},
        {"an input before the first evaluation", {1, 0, 0, GSP_D_OFF, 0}},
        {"a state before the first evaluation", {0, 0, 0, GSP_D_ON, 0}},
        {"output on while off", {0, 1, 1, GSP_D_OFF, 0}},
        {"output on while waiting on", {1, 1, 1, GSP_D_WAIT_ON, 1}},
        {"output off while on", {1, 0, 1, GSP_D_ON, 0}},
        {"output off while waiting off", {0, 0, 1, GSP_D_WAIT_OFF, 1}},
        {"a count while on", {1, 1, 1, GSP_D_ON, 1}},
        {"a count while off", {0, 0, 1, GSP_D_OFF, 2}},
        {"a wait without its count", {1, 0, 1, GSP_D_WAIT_ON, 0}},
    };
    for (const CASE& c : cases) {
        EXPECT_FALSE(Gsp_digi_sane(c.record)) << c.what;
        const GSP_DIGI last = gsp_digi[GSP_SCHEDULES - 1];
        gsp_digi[GSP_SCHEDULES - 1] = c.record;
        EXPECT_FALSE(Gsp_sane()) << c.what;
        gsp_digi[GSP_SCHEDULES - 1] = last;
    }
    const uint8_t phase = gsp_node_phase;
    gsp_node_phase = GSP_PHASES + 1;
    EXPECT_FALSE(Gsp_sane());
    gsp_node_phase = phase;
    ASSERT_TRUE(Gsp_sane());
#if QZ_ASSERTS_ACTIVE
    // Schedule 1's record is stepped in the next pass; schedule 100's is not in use, so only the
    // check of the whole pass sees it.
    EXPECT_DEATH((gsp_digi[0].evaluated = 2, Gsp_schedule_pass()), "QZ_ASSERT failed: Gsp_digi_sane\\(r\\)");
    EXPECT_DEATH((gsp_digi[GSP_SCHEDULES - 1].state = GSP_D_WAIT_OFF + 1, Gsp_schedule_pass()),
                 "QZ_ASSERT failed: Gsp_sane\\(\\)");
#endif
}

class GspNodes : public GspSched {
protected:
    void SetUp() override
    {
        GspSched::SetUp();
        Device(1, "CASE", 1);
    }
    // Runs `n` algorithm passes from the present one.
    static void Passes(int n) { To_tick(bool_tick_count + 15 * static_cast<uint32_t>(n)); }
};

TEST_F(GspNodes, CaseLightsGoTwicePerChangeOfTheResult)
{
    Schedule(1, GSP_CASE_LIGHTING, 1100, 1300);
    Node(3, 1);
    Plant_store(octl_gsp_case_lites, 1, 4);
    Node(4, 1);
    Plant_store(octl_gsp_case_lites, 1, 5);
    Plant_store(octl_gsp_case_lites_ctrl, 1, 5);   // the node switches its lights itself
    Start();
    To_tick(75);
    Passes(12);
    auto w = Writes();
    ASSERT_EQ(w[3].size(), 2u);
    for (const WRITE& x : w[3]) {
        EXPECT_EQ(x.parm, SCHED_LIGHT_PARM);
        EXPECT_EQ(x.value, 1);
    }
    EXPECT_TRUE(w[4].empty());
    EXPECT_EQ(pv::octl_gsp_case_lites_state(4), 1);
    At(14, 0);
    Passes(12);
    w = Writes();
    ASSERT_EQ(w[3].size(), 2u);
    EXPECT_EQ(w[3][0].value, 0);
    EXPECT_EQ(pv::octl_gsp_case_lites_state(3), 0);
}

TEST_F(GspNodes, FortyOneNodesTakeTwoPhasesAndTheFourthServesNone)
{
    Schedule(1, GSP_CASE_LIGHTING, 1100, 1300);
    for (int j = 0; j < 41; ++j) {
        Node(j, 1);
        Plant_store(octl_gsp_case_lites, 1, (j) + 1);
    }
    Node(50, 0);   // no device slot: never served
    Plant_store(octl_gsp_case_lites, 1, 51);
    Start();
    To_tick(75);   // the schedule pass, then phase 1
    auto w = Writes();
    EXPECT_EQ(w.size(), 40u);
    EXPECT_TRUE(w.count(40) == 0);
    Passes(1);   // phase 2: the 41st
    w = Writes();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w.begin()->first, 40);
    Passes(1);   // phase 3: none left
    Passes(1);   // phase 4: none served
    EXPECT_TRUE(Writes().empty());
    Passes(1);   // phase 1 again: the second send
    EXPECT_EQ(Writes().size(), 40u);
    Passes(8);
    EXPECT_EQ(pv::octl_gsp_case_lites_sent(40), 2);
    EXPECT_EQ(pv::octl_gsp_case_lites_sent(0), 2);
    EXPECT_EQ(pv::octl_gsp_case_lites_sent(50), 0);
}

TEST_F(GspNodes, NightSetbackShutdownAndDefrostByDevice)
{
    Device(2, "MUN168_010x", 8);   // a Munters HVAC unit
    Device(3, "PACK", 2);          // a pack controller
    Device(4, "LENNOX_010x", 8);
    Schedule(1, GSP_NIGHT_SETBACK, 1100, 1300);
    Schedule(2, GSP_SHUTDOWN, 1100, 1300);
    Schedule(3, GSP_DEFROST, 1159, 0);
    Node(0, 1);
    Plant_store(octl_gsp_nite_setbk, 1, 1);
    Node(1, 2);
    Plant_store(octl_gsp_nite_setbk, 1, 2);
    Node(2, 3);
    Plant_store(octl_gsp_nite_setbk, 1, 3);
    Node(5, 2);
    Plant_store(octl_gsp_start_stop, 2, 6);
    Node(6, 4);
    Plant_store(octl_gsp_start_stop, 2, 7);
    Node(7, 1);
    Plant_store(octl_gsp_start_stop, 2, 8);
    Node(9, 1);
    Plant_store(octl_gsp_defrost, 3, 10);
    Start();
    To_tick(75);
    Passes(8);
    At(12, 5);   // the defrost slot's two minutes are over
    Passes(8);
    auto w = Writes();
    // Night set-back: 3 times; the case controller and the pack by their tags, the Munters unit by
    // its own parameters (13, 17 and 23 each time).
    ASSERT_EQ(w[0].size(), 3u);
    EXPECT_EQ(w[0][0].parm, SCHED_NSB_PARM);
    EXPECT_EQ(w[1].size(), 9u);
    EXPECT_EQ(w[1][0].parm, 14);
    EXPECT_EQ(pv::octl_gsp_nite_setbk_sent(2), 3);
    // Shut-down: twice; Munters parameter 49, Lennox 67 (and their node values); the case
    // controller's injection.
    ASSERT_EQ(w[5].size(), 2u);
    EXPECT_EQ(w[5][0].parm, 49);
    EXPECT_EQ(pv::octl_generic_value(5, 48), 1);
    ASSERT_EQ(w[6].size(), 2u);
    EXPECT_EQ(w[6][0].parm, 67);
    ASSERT_EQ(w[7].size(), 2u);
    EXPECT_EQ(w[7][0].parm, SCHED_SHUTDOWN_PARM);
    // Defrost: three start pulses, stamped, and no more once the slot's window has passed.
    ASSERT_EQ(w[9].size(), 3u);
    EXPECT_EQ(w[9][0].parm, SCHED_DEFROST_PARM);
    EXPECT_FALSE(Text(gsp_def_starttime, 3).empty());
    EXPECT_EQ(pv::octl_gsp_defrost_state(9), 0);
    Passes(8);
    EXPECT_TRUE(Writes()[9].empty());
}

TEST_F(GspNodes, DistechShutdownParameters)
{
    Device(2, "DT000016_000x", 8);
    Device(3, "DT001216_001x", 8);
    Schedule(1, GSP_SHUTDOWN, 1100, 1300);
    Node(0, 2);
    Plant_store(octl_gsp_start_stop, 1, 1);
    Node(1, 3);
    Plant_store(octl_gsp_start_stop, 1, 2);
    Start();
    To_tick(75);
    Passes(4);
    auto w = Writes();
    ASSERT_EQ(w[0].size(), 2u);
    EXPECT_EQ(w[0][0].parm, 102);
    ASSERT_EQ(w[1].size(), 2u);
    EXPECT_EQ(w[1][0].parm, 104);
}

}  // namespace
