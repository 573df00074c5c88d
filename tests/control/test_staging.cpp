// The rack step and compressor staging: pattern bits and rotation, start proof, minimum running
// time, overrides and shutdowns, short cycles, running capacity and the suction group statuses.
#include "control/refr/staging.h"

#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/refr/patterns.h"
#include "control/refr/refr_state.h"
#include "control/refr/suction.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"

namespace {

// Digital slots: relays of compressor c at 10 c, its unloaders at 10 c + u, proof inputs at
// 100 + c; analog slots: current transformers at c, suction pressure at 50.
int Relay(int cp) { return 10 * cp; }
int Unloader_relay(int cp, int ul) { return 10 * cp + ul; }
int Proof_input(int cp) { return 100 + cp; }

class Staging : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Run_all_pending_tasks();
        Alarm_test_install();
        for (int sg = 0; sg < 5; ++sg)
            for (int cp = 0; cp < 9; ++cp)
            {
                pv::almr_comp_short_cycle(sg, cp) = NO_ALARM_SLOT;
                // A real slot: proof failures (0) alarm.
                Alarm_test_slot({.slot = sg * 9 + cp, .def = ALARM_DEF_COMP_FAIL, .i1 = sg + 1, .i2 = cp + 1,
                                 .i3 = 0, .level = 10});
            }
        pv::syst_current_on_sec() = 100000;
        Refr_set_rack(1);
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        QzDbTest::TearDown();
    }

    // Suction group 1 of rack 1 with n equal compressors, each relay wired.
    static void Group(int n, int unloaders = 0)
    {
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = 1;
        pv::rfcp_num_of_comp(0) = static_cast<uint8_t>(n);
        for (int cp = 1; cp <= n; ++cp) {
            pv::rfcp_btus(0, cp - 1) = 100;
            pv::rfcp_num_of_unld(0, cp - 1) = static_cast<uint8_t>(unloaders);
            Wire_relay(&pv::rfcp_outp(0, cp - 1), Relay(cp));
            for (int ul = 1; ul <= unloaders; ++ul) {
                pv::raw::rfcp_unld_pct(0, cp - 1, ul - 1) = 50;
                Wire_relay(&pv::raw::rfcp_unld(0, cp - 1, ul - 1), Unloader_relay(cp, ul));
            }
        }
        Refr_set_suction_group(1);
    }
    static void Wire_relay(uint8_t* assign, int slot)
    {
        *assign = static_cast<uint8_t>(slot);
        pv::raw::dbsy_digi_ro_bdpt_num(slot - 1) = static_cast<uint16_t>(0x0100 + slot);
    }
    static void Wire_proof(int cp)
    {
        pv::rfcp_inp(0, cp - 1) = static_cast<uint8_t>(Proof_input(cp));
        pv::raw::dbsy_digi_oi_bdpt_num(Proof_input(cp) - 1) = static_cast<uint16_t>(0x0200 + cp);
    }
    // The list 0 .. and the current index.
    static void Pattern(uint16_t bits)
    {
        pv::raw::refr_rack_pattern1(0, 1) = bits;
        pv::rfcp_max_pattern(0) = 2;
        pv::refr_rack_pattern1_index(0) = 2;
    }
    static int Out(int slot) { return pv::digi_current_value(slot - 1); }
    static int Ovr(int slot) { return pv::digi_override_status(slot - 1); }
    static int Status(int cp) { return pv::rfcp_status(0, cp - 1); }
};

}  // namespace

TEST_F(Staging, RotationMapsTheLeadToTheFirstPosition)
{
    struct Case {
        int comps;
        int lead;
        int rotate;
        uint16_t bits;
        int on[4];
        int last_visited;
    } cases[] = {
        {4, 3, 1, 0x3, {0, 0, 1, 1}, 2},   // visits 3, 4, 1, 2 at positions 1 to 4
        {4, 3, 1, 0x8, {0, 1, 0, 0}, 2},
        {4, 1, 0, 0x3, {1, 1, 0, 0}, 4},   // without rotation each keeps its own position
        {1, 1, 1, 0x1, {1, 0, 0, 0}, 1},   // one compressor: its own position
    };
    for (const Case& c : cases) {
        Group(c.comps);
        for (int cp = 1; cp <= 4; ++cp)
            pv::digi_current_value(Relay(cp) - 1) = 0;
        pv::rfcp_rotate_comp_enabl(0) = static_cast<uint8_t>(c.rotate);
        lead_compressor[0] = static_cast<uint8_t>(c.lead);
        Pattern(c.bits);
        Compressor_walk();
        for (int cp = 1; cp <= c.comps; ++cp) {
            EXPECT_EQ(Out(Relay(cp)), c.on[cp - 1]) << "lead " << c.lead << " cp " << cp;
            EXPECT_EQ(Status(cp), c.on[cp - 1] ? CP_TURNING_ON_VFY : CP_OFF) << cp;
        }
        EXPECT_EQ(compressor, c.last_visited);
    }
}

TEST_F(Staging, UnloadersFollowTheirBitsAndTheLayoutWithoutRotation)
{
    Group(2, 1);   // bits: 0 comp 1, 1 its unloader, 2 comp 2, 3 its unloader
    lead_compressor[0] = 2;   // left over from an earlier rotation
    Pattern(0xC);
    Compressor_walk();
    EXPECT_EQ(Out(Relay(1)), 0);
    EXPECT_EQ(Out(Unloader_relay(1, 1)), 0);
    EXPECT_EQ(Out(Relay(2)), 1);
    EXPECT_EQ(Out(Unloader_relay(2, 1)), 1);
}

TEST_F(Staging, DigitalProofNoResponseAfterTheDelay)
{
    Group(1);
    Wire_proof(1);
    pv::rfcp_proof_type(0) = PROOF_DIGITAL;
    Pattern(0x1);
    Compressor_walk();
    EXPECT_EQ(Status(1), CP_TURNING_ON_VFY);
    Compressor_walk();   // proof countdown running, input off: waiting
    EXPECT_EQ(Status(1), CP_TURNING_ON_VFY);
    Run_all_pending_tasks();
    EXPECT_EQ(Alarm_test_entry(ALARM_DEF_COMP_FAIL, 1, 1, 0), -1);
    Refr_set_compressor(1);
    Timer16_set(Comp_countdown(CPT_START_PROOF), 0);   // 300 s later
    Compressor_walk();
    EXPECT_EQ(Status(1), CP_ON_NO_RESPONSE);
    EXPECT_EQ(Out(Relay(1)), 1);   // not switched off
    Run_all_pending_tasks();
    const int32_t e = Alarm_test_entry(ALARM_DEF_COMP_FAIL, 1, 1, 0);
    ASSERT_GE(e, 0);
    EXPECT_EQ(pv::alog_status(e), 1);
    EXPECT_EQ(pv::alog_trip_value(e), 0);
    pv::digi_current_value(Proof_input(1) - 1) = 1;
    Compressor_walk();
    EXPECT_EQ(Status(1), CP_ON);
    Run_all_pending_tasks();
    EXPECT_EQ(pv::alog_status(e), 0);
}

TEST_F(Staging, MissingProofCountsAsProvenAndSuspensionSkipsTheRaise)
{
    Group(2);
    pv::rfcp_proof_type(0) = PROOF_DIGITAL;   // compressor 1 has no input point
    Wire_proof(2);
    Pattern(0x3);
    Compressor_walk();
    Compressor_walk();
    EXPECT_EQ(Status(1), CP_ON);
    Run_all_pending_tasks();
    EXPECT_EQ(Alarm_test_entry(ALARM_DEF_COMP_FAIL, 1, 1, 0), -1);   // proven
    Timer32_set(&refr_hold_timers[0], 600);   // the rack's alarms are suspended
    Refr_set_compressor(2);
    Timer16_set(Comp_countdown(CPT_START_PROOF), 0);
    Compressor_walk();
    EXPECT_EQ(Status(2), CP_ON_NO_RESPONSE);
    Run_all_pending_tasks();
    EXPECT_EQ(Alarm_test_entry(ALARM_DEF_COMP_FAIL, 1, 2, 0), -1);
}

TEST_F(Staging, CurrentProofAndRunningWithoutCommand)
{
    Group(1);
    pv::rfcp_proof_type(0) = PROOF_CT;
    pv::rfcp_ct(0, 0) = 1;
    pv::raw::dbsy_anlg_si_bdpt_num(0) = 0x0301;
    pv::syst_low_ct_trig_level() = 2;
    pv::anlg_current_value(0) = 50;   // 5.0 A
    Pattern(0x1);
    Compressor_walk();
    Compressor_walk();
    EXPECT_EQ(Status(1), CP_ON);
    Pattern(0x0);
    Compressor_walk();
    EXPECT_EQ(Status(1), CP_TURNING_OFF_VFY);
    EXPECT_EQ(Out(Relay(1)), 0);
    Compressor_walk();   // off, but the current still flows
    EXPECT_EQ(Status(1), CP_OFF_NO_RESPONSE);
    pv::anlg_current_value(0) = 20;   // at the trigger level: not running
    Compressor_walk();
    EXPECT_EQ(Status(1), CP_OFF);
}

TEST_F(Staging, MinimumRunningTime)
{
    Group(1);
    pv::rfsg_min_running_time_enabl(0) = 1;
    pv::rfsg_total_cycle_time(0) = 6;
    pv::rfsg_last_cutout_time(0) = 100000;
    pv::syst_current_on_sec() = 100120;   // 2 minutes after the last switch-off
    Pattern(0x1);
    Compressor_walk();
    EXPECT_EQ(Out(Relay(1)), 1);
    EXPECT_EQ(pv::rfsg_min_running_time(0), 240);
    EXPECT_EQ(pv::rfsg_last_offtime(0), 120);
    EXPECT_EQ(pv::rfsg_min_runtime_end(0), 100360);
    pv::syst_current_on_sec() = 100200;
    Pattern(0x0);
    Compressor_walk();   // held on
    EXPECT_EQ(Out(Relay(1)), 1);
    EXPECT_EQ(pv::rfsg_runtime_timer(0), 160);
    pv::syst_current_on_sec() = 100300;
    Refr_set_compressor(1);
    EXPECT_EQ(Comp_output_min_run(0), 0);
    EXPECT_EQ(pv::rfsg_runtime_timer(0), 60);
    pv::syst_current_on_sec() = 100360;
    Compressor_walk();
    EXPECT_EQ(Out(Relay(1)), 0);
    EXPECT_EQ(Status(1), CP_TURNING_OFF_VFY);
    EXPECT_EQ(pv::rfsg_last_cutout_time(0), 100360);
    EXPECT_EQ(pv::rfsg_min_runtime_end(0), MIN_RUNTIME_END_NONE);
    EXPECT_EQ(pv::refr_rack_pattern1_index(0), 2);   // a step's switch-off leaves the pattern
    // A start six minutes or more after the switch-off owes nothing.
    pv::syst_current_on_sec() = 100360 + 400;
    Pattern(0x1);
    Compressor_walk();
    EXPECT_EQ(Out(Relay(1)), 1);
    EXPECT_EQ(pv::rfsg_min_running_time(0), 0);
    EXPECT_EQ(pv::rfsg_last_offtime(0), 360);
    // With nothing owed recorded, a switch-off is never held.
    pv::rfsg_min_runtime_end(0) = MIN_RUNTIME_END_NONE;
    EXPECT_EQ(Comp_output_min_run(0), 1);
    EXPECT_EQ(Out(Relay(1)), 0);
}

TEST_F(Staging, StepDownWithMinimumRunningTimeSwitchesOffOnlyWhatThePatternDrops)
{
    // Compressors of 10 and 20, both running, nothing owed: pattern 4 (both) down to pattern 3
    // (the 20 alone).
    Group(2);
    pv::rfcp_btus(0, 0) = 100;
    pv::rfcp_btus(0, 1) = 200;
    const uint16_t list[4] = {0x0, 0x1, 0x2, 0x3};
    for (int i = 0; i < 4; ++i)
        pv::raw::refr_rack_pattern1(0, i) = list[i];
    pv::rfcp_max_pattern(0) = 4;
    pv::rfsg_min_running_time_enabl(0) = 1;
    pv::rfsg_total_cycle_time(0) = 6;
    pv::rfsg_last_cutout_time(0) = 90000;
    pv::rfsg_min_runtime_end(0) = 90360;   // long past
    pv::digi_current_value(Relay(1) - 1) = 1;
    pv::digi_current_value(Relay(2) - 1) = 1;
    pv::refr_rack_pattern1_index(0) = 3;
    Compressor_walk();
    EXPECT_EQ(Out(Relay(1)), 0);
    EXPECT_EQ(Out(Relay(2)), 1);
    EXPECT_EQ(pv::refr_rack_pattern1_index(0), 3);
    EXPECT_EQ(pv::rfsg_last_cutout_time(0), 100000);
    // The next walk keeps the 20 running.
    Compressor_walk();
    EXPECT_EQ(Out(Relay(2)), 1);
    EXPECT_EQ(Status(2), CP_ON);
}

TEST_F(Staging, RotationLeavesTheInverterItsPlaceInAVariableSpeedList)
{
    // Compressor 1 runs on an inverter: every pattern of its list has its bit.  With rotation and
    // compressor 2 leading, pattern 0x1 still runs compressor 1, whose speed the control sets.
    Group(3);
    pv::rfcp_inv_cntl_type(0, 0) = INV_VO;
    pv::rfcp_rotate_comp_enabl(0) = 1;
    lead_compressor[0] = 2;
    Pattern(0x1);
    Compressor_walk();
    EXPECT_EQ(Out(Relay(1)), 1);
    EXPECT_EQ(Out(Relay(2)), 0);
    // On the alternate list (the inverter bypassed) the fixed patterns rotate as usual.
    alternate_pattern[0] = 1;
    pv::raw::refr_rack_alt_pattern1(0, 1) = 0x1;
    pv::refr_rack_alt_pattern1_max(0) = 2;
    pv::digi_current_value(Relay(1) - 1) = 0;
    Compressor_walk();
    EXPECT_EQ(Out(Relay(2)), 1);
    EXPECT_EQ(Out(Relay(1)), 0);
}

TEST_F(Staging, AProtectionHoldingAStoppedCompressorOffKeepsTheGroupsRunningTime)
{
    // Compressor 1 started a minute ago and owes five more minutes; compressor 2 stands locked
    // off on oil, which its oil step asserts again in every pass.
    Group(2);
    pv::rfsg_min_running_time_enabl(0) = 1;
    pv::rfsg_total_cycle_time(0) = 6;
    pv::rfsg_last_cutout_time(0) = 99940;
    pv::rfsg_min_runtime_end(0) = 100300;
    pv::digi_current_value(Relay(1) - 1) = 1;
    Refr_set_compressor(2);
    Compressor_output_set(0, OVR_LOCKED);
    EXPECT_EQ(Ovr(Relay(2)), OVR_LOCKED);
    EXPECT_EQ(pv::rfsg_min_runtime_end(0), 100300);
    EXPECT_EQ(pv::rfsg_last_cutout_time(0), 99940);
    EXPECT_TRUE(Running_time_holds());
    // Switching off a running compressor is a cut-out.
    Refr_set_compressor(1);
    Compressor_output_set(0, OVR_SHUTDOWN);
    EXPECT_EQ(pv::rfsg_last_cutout_time(0), 100000);
    EXPECT_EQ(pv::rfsg_min_runtime_end(0), MIN_RUNTIME_END_NONE);
    EXPECT_FALSE(Running_time_holds());
}

TEST_F(Staging, OverrideStatusesOfTheCompressorOutput)
{
    Group(1, 1);
    Pattern(0x3);
    pv::raw::digi_override_status(Relay(1) - 1) = OVR_MANUAL;
    pv::digi_current_value(Relay(1) - 1) = 1;
    Compressor_walk();
    EXPECT_EQ(Status(1), CP_MANUAL_ON);
    pv::raw::digi_override_status(Relay(1) - 1) = OVR_LOCKED;
    pv::digi_current_value(Unloader_relay(1, 1) - 1) = 1;
    Compressor_walk();
    EXPECT_EQ(Status(1), CP_LOCKED_OFF_ON_OIL);
    EXPECT_EQ(Ovr(Unloader_relay(1, 1)), OVR_SHUTDOWN);
    EXPECT_EQ(Out(Unloader_relay(1, 1)), 0);
    EXPECT_EQ(alternate_pattern[0], 0);   // a fixed-speed compressor leaves the list alone
    // A locked variable-speed compressor stops its drive and falls back to the alternate list.
    pv::rfcp_inv_cntl_type(0, 0) = 1;
    pv::rfcp_algo_inv_pct(0, 0) = 800;
    pv::rfcp_inv_speed(0, 0) = 7;
    pv::raw::dbsy_anlg_vo_bdpt_num(6) = 0x0407;
    pv::anlg_current_value(6) = 800;
    Compressor_walk();
    EXPECT_EQ(pv::rfcp_algo_inv_pct(0, 0), 0);
    EXPECT_EQ(pv::anlg_current_value(6), 0);
    EXPECT_EQ(alternate_pattern[0], 1);
    pv::rfcp_inv_cntl_type(0, 0) = 0;
    pv::raw::digi_override_status(Relay(1) - 1) = OVR_FORCED_ON;
    pv::rfcp_status(0, 0) = 77;
    Compressor_walk();
    EXPECT_EQ(Status(1), 77);   // left alone
}

TEST_F(Staging, ShutdownHoldsAndReleasesTheOutputs)
{
    Group(2, 1);
    Pattern(0xF);
    Compressor_walk();
    EXPECT_EQ(Out(Relay(1)), 1);
    EXPECT_EQ(Out(Unloader_relay(2, 1)), 1);
    rack_shutdown = 1;
    Compressor_walk();
    for (int cp = 1; cp <= 2; ++cp) {
        EXPECT_EQ(Out(Relay(cp)), 0);
        EXPECT_EQ(Ovr(Relay(cp)), OVR_SHUTDOWN);
        EXPECT_EQ(Ovr(Unloader_relay(cp, 1)), OVR_SHUTDOWN);
        EXPECT_EQ(Out(Unloader_relay(cp, 1)), 0);
    }
    EXPECT_EQ(pv::refr_rack_pattern1_index(0), 1);
    rack_shutdown = 0;
    Pattern(0xF);
    Compressor_walk();   // released, and switched by the pattern again
    EXPECT_EQ(Ovr(Relay(1)), OVR_AUTO);
    EXPECT_EQ(Ovr(Unloader_relay(1, 1)), OVR_AUTO);
    EXPECT_EQ(Out(Relay(1)), 1);
}

TEST_F(Staging, ShortCycleCountRaisesWithTheCount)
{
    Group(1);
    Alarm_test_slot({.slot = 5, .def = ALARM_DEF_COMP_SHORT_CYCLE, .i1 = 1, .i2 = 1, .i3 = 0, .level = 8,
                     .cycles = 1});
    pv::raw::acfg_time_unit(5) = 1;
    pv::raw::acfg_time_count(5) = 30;
    pv::syst_current_day_sec() = 3600;
    Pattern(0x1);
    Compressor_walk();
    Pattern(0x0);
    Compressor_walk();
    Pattern(0x1);
    Compressor_walk();
    pv::syst_current_day_sec() = 3700;
    Pattern(0x0);
    Compressor_walk();
    EXPECT_EQ(pv::almr_cyc_comp_count(0, 0), 2);
    EXPECT_EQ(pv::almr_cyc_comp_index(0, 0), 2);
    EXPECT_EQ(pv::almr_cyc_comp_secs(0, 0, 1), 3700);
    Run_all_pending_tasks();
    const int32_t e = Alarm_test_entry(ALARM_DEF_COMP_SHORT_CYCLE, 1, 1, 0);
    ASSERT_GE(e, 0);
    EXPECT_EQ(pv::alog_trip_value(e), 20);   // two short cycles, in tenths
    EXPECT_EQ(pv::alog_status(e), 1);
}

TEST_F(Staging, RunningCapacityStepsOverUnloadersOfStoppedCompressors)
{
    Group(2, 1);
    const int16_t caps[] = {60, 40, 70, 30};   // comp 1, its unloader, comp 2, its unloader
    for (int k = 0; k < 4; ++k)
        pv::raw::rfsg_point_capacity(0, k) = caps[k];
    pv::rfsg_total_capacity(0) = 200;
    struct Case {
        int out[4];   // comp 1, unloader 1, comp 2, unloader 2
        float capacity;
    } cases[] = {
        {{0, 1, 1, 0}, 7.0f},    // an unloader of a stopped compressor adds nothing
        {{1, 1, 1, 1}, 20.0f},
        {{1, 0, 0, 1}, 6.0f},
    };
    const int slots[] = {Relay(1), Unloader_relay(1, 1), Relay(2), Unloader_relay(2, 1)};
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k)
            pv::digi_current_value(slots[k] - 1) = static_cast<uint8_t>(c.out[k]);
        EXPECT_FLOAT_EQ(Suction_capacity_now(), c.capacity);
    }
    pv::rfsg_capacity_as_percentage() = 1;
    EXPECT_NEAR(Suction_capacity_now(), 30.0f, 1e-4);   // 6.0 of 20.0
    // A variable-speed compressor counts at its speed.
    pv::rfsg_capacity_as_percentage() = 0;
    pv::rfcp_inv_cntl_type(0, 0) = 1;
    pv::rfcp_algo_inv_pct(0, 0) = 500;
    EXPECT_FLOAT_EQ(Suction_capacity_now(), 3.0f);   // 6.0 at 50 %
}

TEST_F(Staging, RackStepStoresStatusAndCapacity)
{
    Group(1);
    pv::raw::rfsg_point_capacity(0, 0) = 100;
    struct Case {
        int stored;
        int expected;
    } cases[] = {
        {SG_SHUTDOWN_HI_DISCH, SG_MAINTAINING_CAPACITY},   // a rack shutdown that ended
        {SG_SHUTDOWN_BY_HIGH_SIDE, SG_MAINTAINING_CAPACITY},
        {SG_SHUTDOWN_LO_SUCT, SG_SHUTDOWN_LO_SUCT},          // the group's own state carries
        {SG_INCREASING_CAPACITY, SG_INCREASING_CAPACITY},
    };
    Pattern(0x1);
    for (const Case& c : cases) {
        pv::rfsg_algo_sctn_status(0) = static_cast<uint8_t>(c.stored);
        Rack_step();
        EXPECT_EQ(pv::rfsg_algo_sctn_status(0), c.expected) << c.stored;
    }
    EXPECT_EQ(pv::rfsg_current_capacity(0), 100);
    // No suction pressure point and no shutdown: no close-evaporators request.
    EXPECT_EQ(pv::rfsg_close_evaps_status(this_81_addr, 0), 0xFFFF);
}

TEST_F(Staging, LowSideStopsWhileTheHighSideIsShutDown)
{
    Group(1);
    pv::refr_num_of_sctn_grps_per_rack(0) = 2;
    pv::refr_sctn_grp_index(0, 1) = 2;
    pv::refr_two_stage_cntl_enabl(0) = 1;
    pv::rfsg_low_side(1) = 1;
    pv::rfcp_num_of_comp(1) = 1;
    Wire_relay(&pv::rfcp_outp(1, 0), 90);
    pv::raw::refr_rack_pattern1(1, 1) = 1;
    pv::refr_rack_pattern1_index(1) = 2;
    pv::rfsg_algo_sctn_status(0) = SG_SHUTDOWN_LO_SUCT;   // the high side is shut down
    Rack_step();
    EXPECT_EQ(pv::rfsg_algo_sctn_status(1), SG_SHUTDOWN_BY_HIGH_SIDE);
    EXPECT_EQ(Ovr(90), OVR_SHUTDOWN);
    EXPECT_EQ(pv::rfcp_status(1, 0), CP_SHUTDOWN_BY_HIGH_SIDE);
    EXPECT_EQ(pv::refr_rack_pattern1_index(1), 1);
    EXPECT_EQ(suction_nz[1].result, 1);
}

TEST_F(Staging, CloseEvaporatorsWhenSuctionPressureIsHigh)
{
    Group(1);
    pv::rfsg_sctn_psi(0) = 50;
    pv::raw::dbsy_anlg_si_bdpt_num(49) = 0x0350;
    pv::anlg_current_value(49) = 300;   // 30.0 psi
    pv::rfsg_target_psi(0) = 200;   // the control takes its reference from the target
    pv::rfsg_close_evaps_setpoint(0) = 50;
    pv::rfsg_close_evaps_delay(0) = 0;
    pv::rfsg_sctn_grps_id(0) = 3;
    std::strcpy(pv::refr_racks_id(0), "B");
    Rack_step();
    EXPECT_EQ(pv::rfsg_close_evaps_status(this_81_addr, 0), 'B' * 256 + 3);
    pv::anlg_current_value(49) = 240;   // 24.0: no longer above 25.0
    Rack_step();
    EXPECT_EQ(pv::rfsg_close_evaps_status(this_81_addr, 0), 0xFFFF);
}

TEST_F(Staging, ClearAlternatePattern)
{
    Refr_set_suction_group(3);
    alternate_pattern[2] = 1;
    Clear_alternate_pattern();
    EXPECT_EQ(alternate_pattern[2], 0);
}

TEST_F(Staging, ClearingAnOilLockoutReturnsItsOwnGroupToItsPatternList)
{
    // The operator clears compressor 2 of suction group 4 while the task last stood at group 1:
    // the change action clears group 4's flag, not that of the task's position.
    Refr_set_suction_group(1);
    alternate_pattern[0] = 1;
    alternate_pattern[3] = 1;
    EXPECT_EQ(Db_putval(1, rfcp_clear_oil_lock, 4, 2), DB_AOK);
    EXPECT_EQ(alternate_pattern[3], 0);
    EXPECT_EQ(alternate_pattern[0], 1);
    // Writing 0 clears nothing.
    alternate_pattern[3] = 1;
    EXPECT_EQ(Db_putval(0, rfcp_clear_oil_lock, 4, 2), DB_AOK);
    EXPECT_EQ(alternate_pattern[3], 1);
}
