// Variable-speed compressors: the speed step and its hand-over to the pattern list, the inverter
// supervision with resets, bypass and the operator's clear, network drives, the bypass the rack
// step sets while the group runs on its alternate list, and the drive resets of every kind.
#include "control/refr/varspeed.h"

#include <cmath>

#include "alarm/alarmcheck.h"
#include "control/common/outputs.h"
#include "control/refr/patterns.h"
#include "control/refr/refr_task.h"
#include "control/refr/staging.h"
#include "control/refr/suction.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"

namespace {

// Levels of alarm slots: on when non-zero; a count above the cycles.
constexpr int LEVEL_NON_ZERO = 9, LEVEL_COUNT = 8;
// Digital slots.
constexpr int DO_COMP = 10, DO_RESET = 20, DO_BYPASS = 30, DI_FAULT = 40, DI_PROOF = 50;
constexpr int DO_COND_RESET = 60, DO_EXH_RESET = 61;
// Analog slots.
constexpr int AI_SUCTION = 1, AO_SPEED = 10;
// Node slot of the drive of compressor 1, and its network address.
constexpr int RX_SLOT = 5, RX_ADDRESS = 1;

class Varspeed : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Run_all_pending_tasks();
        Alarm_test_install();
        pv::syst_current_on_sec() = 100000;
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = 1;
        pv::rfsg_target_psi(0) = 200;
        // Compressor 1 on an inverter, compressor 2 fixed.
        pv::rfcp_num_of_comp(0) = 2;
        pv::rfcp_inv_cntl_type(0, 0) = INV_VO;
        for (int cp = 1; cp <= 2; ++cp) {
            pv::rfcp_btus(0, cp - 1) = 100;
            Relay(&pv::rfcp_outp(0, cp - 1), DO_COMP + cp);
        }
        Relay(&pv::rfcp_inv_reset(0, 0), DO_RESET);
        Relay(&pv::rfcp_inv_bypass(0, 0), DO_BYPASS);
        pv::rfcp_inv_speed(0, 0) = AO_SPEED;
        pv::raw::dbsy_anlg_vo_bdpt_num(AO_SPEED - 1) = 0x0400 + AO_SPEED;
        pv::rfsg_sctn_psi(0) = AI_SUCTION;
        pv::raw::dbsy_anlg_si_bdpt_num(AI_SUCTION - 1) = 0x0300 + AI_SUCTION;
        Psi(20.0f);
        Refr_set_rack(1);
        Refr_set_suction_group(1);
        Build_all_patterns();
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        QzDbTest::TearDown();
    }

    // An alarm slot of the definition's instance that trips at once; a count alarm counts the
    // trips of the last hour.
    static void Slot(int slot, ALARM_DEF_NUM def, int i1, int i2, int level, int cycles = 0)
    {
        Alarm_test_slot({.slot = slot, .def = def, .i1 = i1, .i2 = i2, .i3 = 0, .level = level,
                         .cycles = cycles});
        if (level == LEVEL_COUNT) {
            pv::raw::acfg_time_unit(slot) = ALARM_UNIT_HOURS;
            pv::raw::acfg_time_count(slot) = 1;
        }
    }

    static void Relay(uint8_t* assign, int slot)
    {
        *assign = static_cast<uint8_t>(slot);
        pv::raw::dbsy_digi_ro_bdpt_num(slot - 1) = static_cast<uint16_t>(0x0100 + slot);
    }
    static void Digital_in(uint8_t* assign, int slot, int v)
    {
        *assign = static_cast<uint8_t>(slot);
        pv::raw::dbsy_digi_oi_bdpt_num(slot - 1) = static_cast<uint16_t>(0x0200 + slot);
        pv::digi_current_value(slot - 1) = static_cast<uint8_t>(v);
    }
    static void Psi(float p) { pv::anlg_current_value(AI_SUCTION - 1) = static_cast<int16_t>(std::lround(p * 10)); }
    static int Out(int slot) { return pv::digi_current_value(slot - 1); }
    static int Ovr(int slot) { return pv::digi_override_status(slot - 1); }
    static int Index() { return pv::refr_rack_pattern1_index(0); }
    // The alarm of compressor 1 in the log: 1 active, 0 cleared, -1 never logged.
    static int In_alarm(ALARM_DEF_NUM def, int i1 = 1, int i2 = 1)
    {
        Run_all_pending_tasks();
        const int32_t e = Alarm_test_entry(def, i1, i2, 0);
        return e < 0 ? -1 : pv::alog_status(e);
    }
    static int Trip_value(ALARM_DEF_NUM def, int i1, int i2)
    {
        Run_all_pending_tasks();
        const int32_t e = Alarm_test_entry(def, i1, i2, 0);
        return e < 0 ? -1 : pv::alog_trip_value(e);
    }
    // One second: the countdowns tick, then the rack step runs.
    static void Pass()
    {
        Refr_tick_countdowns();
        pv::syst_current_on_sec() += 1;
        Refr_set_rack(1);
        Rack_step();
    }
    // The group running on both compressors.
    static void Running()
    {
        pv::refr_rack_pattern1_index(0) = static_cast<uint8_t>(Max_pattern_count());
        suction_nz[0].result = static_cast<int16_t>(Max_pattern_count());
        pv::rfsg_actual_sensitivity(0) = 99;   // no pattern step during the test
        last_suction_psi[0] = 20.0f;
        pv::rfcp_algo_inv_pct(0, 0) = 750;
        Pass();
        Pass();
        ASSERT_EQ(Out(DO_COMP + 1), 1);
        ASSERT_EQ(Out(DO_COMP + 2), 1);
    }
};

}  // namespace

TEST_F(Varspeed, SpeedStepHandsOverToThePatternsAtItsLimits)
{
    // A list of five patterns with known start-up and down-start speeds (percent).
    pv::rfcp_max_pattern(0) = 5;
    const int startup[5] = {500, 600, 650, 700, 750};
    const int downstart[5] = {0, 550, 560, 570, 0};
    for (int i = 0; i < 5; ++i) {
        pv::raw::refr_rack_pattern1(0, i) = static_cast<uint16_t>(i == 0 ? 0 : (1 << i) - 1);
        pv::raw::rfcp_inv_startup_speed(0, i) = static_cast<int16_t>(startup[i]);
        pv::raw::rfcp_inv_downstart_speed(0, i) = static_cast<int16_t>(downstart[i]);
    }
    // Error 5 psi at reaction class 5 (x 1.4): 7 a step, times the weight 2.
    struct Case {
        const char* what;
        int raise;
        float s;
        int index;
        int minimum;
        float expected_speed;
        int expected_index;
    } cases[] = {
        {"raise below the maximum", 1, 80.0f, 3, 1, 94.0f, 3},
        {"raise at the maximum steps up", 1, 100.0f, 3, 1, 70.0f, 4},
        {"raise at the maximum of the last pattern", 1, 100.0f, 5, 1, 100.0f, 5},
        {"raise from everything off", 1, 0.0f, 1, 1, 60.0f, 2},
        {"lower above the minimum", 0, 70.0f, 3, 1, 56.0f, 3},
        {"lower at the minimum steps down", 0, 50.0f, 4, 1, 56.0f, 3},
        {"lower at the minimum from pattern 2", 0, 50.0f, 2, 1, 0.0f, 1},
        {"lower at the minimum held by the minimum pattern", 0, 50.0f, 3, 2, 50.0f, 3},
        {"limited to the minimum", 0, 55.0f, 3, 1, 50.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pv::refr_rack_pattern1_index(0) = static_cast<uint8_t>(c.index);
        suction_psi = c.raise ? 25.0f : 15.0f;
        suction_reference = 20.0f;
        suction_raise = static_cast<uint8_t>(c.raise);
        suction_lower = static_cast<uint8_t>(!c.raise);
        minimum_pattern = static_cast<uint8_t>(c.minimum);
        pattern_step = 1;
        EXPECT_FLOAT_EQ(Inverter_speed_step(c.s, 50.0f, 100.0f), c.expected_speed);
        EXPECT_EQ(Index(), c.expected_index);
    }

    // The high side of a two-stage rack moves faster beyond its deviation: 5 x 2.4 = 12.
    pv::refr_two_stage_cntl_enabl(0) = 1;
    pv::rfsg_var_speed_hiside_max_dev(0) = 4;
    pv::refr_rack_pattern1_index(0) = 3;
    suction_psi = 25.0f;
    suction_raise = 1;
    minimum_pattern = 1;
    EXPECT_FLOAT_EQ(Inverter_speed_step(60.0f, 50.0f, 100.0f), 84.0f);
    pv::rfsg_var_speed_hiside_max_dev(0) = 5;
    EXPECT_FLOAT_EQ(Inverter_speed_step(60.0f, 50.0f, 100.0f), 74.0f);

    // Patterns beyond the sixteen stored speeds start at 0, that is at the minimum.
    pv::refr_two_stage_cntl_enabl(0) = 0;
    pv::rfcp_max_pattern(0) = 20;
    pv::refr_rack_pattern1_index(0) = 16;
    EXPECT_FLOAT_EQ(Inverter_speed_step(100.0f, 50.0f, 100.0f), 50.0f);
    EXPECT_EQ(Index(), 17);
}

TEST_F(Varspeed, InverterFaultResetsTwiceThenBypassesUntilTheOperatorClears)
{
    pv::rfcp_max_times_to_reset_inv(0) = 2;
    pv::rfcp_inv_reset_delay(0, 0) = 30;
    Slot(20, ALARM_DEF_COMP_INV_FAIL, 1, 1, LEVEL_NON_ZERO);
    Slot(21, ALARM_DEF_COMP_HI_RESETS, 1, 1, LEVEL_COUNT, 1);
    Digital_in(&pv::rfcp_inv_fault(0, 0), DI_FAULT, 0);
    Running();
    EXPECT_EQ(pv::rfcp_algo_inv_status(0, 0), INV_STATUS_OK);

    pv::digi_current_value(DI_FAULT - 1) = 1;
    int resets = 0;
    int t = 0;
    for (; t < 200 && pv::rfcp_inv_bypass_stat(0, 0) == BYPASS_NONE; ++t) {
        Pass();
        if (pv::rfcp_num_of_inv_resets(0, 0) != resets) {
            resets = pv::rfcp_num_of_inv_resets(0, 0);
            SCOPED_TRACE(t);
            EXPECT_EQ(pv::rfcp_status(0, 0), CP_OFF_RESETTING_INV);
            EXPECT_EQ(pv::rfcp_algo_inv_status(0, 0), INV_STATUS_RESETTING);
            EXPECT_EQ(Out(DO_RESET), 1);
            EXPECT_EQ(Out(DO_COMP + 1), 0);
            EXPECT_EQ(pv::anlg_current_value(AO_SPEED - 1), 0);
            EXPECT_EQ(pv::rfcp_algo_inv_pct(0, 0), 0);
        }
        if (comp_inv_state[0][0] == INV_STATE_RESETTING) {
            EXPECT_EQ(Out(DO_COMP + 1), 0) << t;   // off while the inverter resets
        }
    }
    EXPECT_EQ(resets, 2);
    // Pass 1 finds the fault and resets; the reset's 30 s count from pass 2 and end in pass 32;
    // pass 33 resets again, and the fault found after the second reset (pass 65) bypasses.
    EXPECT_EQ(t, 65);
    EXPECT_EQ(pv::almr_cyc_inv_count(0, 0), 2);
    EXPECT_EQ(In_alarm(ALARM_DEF_COMP_HI_RESETS), 1);
    EXPECT_EQ(Out(DO_RESET), 0);
    EXPECT_EQ(Out(DO_BYPASS), 1);
    EXPECT_EQ(Ovr(DO_BYPASS), OVR_LOCKED);
    EXPECT_EQ(pv::rfcp_algo_inv_status(0, 0), INV_STATUS_BYPASS_FAULT);
    EXPECT_EQ(alternate_pattern[0], 1);
    EXPECT_LE(Index(), pv::refr_rack_alt_pattern1_max(0));

    // Bypassed, the compressor runs across the line on the alternate list, whatever the inverter
    // does; the failure alarm stands.
    for (int k = 0; k < 60; ++k)
        Pass();
    EXPECT_EQ(Out(DO_COMP + 1), 1);
    EXPECT_EQ(pv::rfcp_num_of_inv_resets(0, 0), 2);
    EXPECT_EQ(In_alarm(ALARM_DEF_COMP_INV_FAIL), 1);

    // The operator clears the bypass: the relay goes back to control, the group to its own
    // list, the counts and alarms clear.
    pv::digi_current_value(DI_FAULT - 1) = 0;
    EXPECT_EQ(Db_putval(1, rfcp_clear_inv_bypass, 1, 1), DB_AOK);
    EXPECT_EQ(Ovr(DO_BYPASS), OVR_AUTO);
    EXPECT_EQ(pv::rfcp_inv_bypass_stat(0, 0), BYPASS_CLEAR_REQUESTED);
    Pass();
    EXPECT_EQ(Out(DO_BYPASS), 0);
    EXPECT_EQ(pv::rfcp_inv_bypass_stat(0, 0), BYPASS_NONE);
    EXPECT_EQ(alternate_pattern[0], 0);
    EXPECT_EQ(comp_inv_state[0][0], INV_STATE_NORMAL);
    EXPECT_EQ(pv::rfcp_num_of_inv_resets(0, 0), 0);
    EXPECT_EQ(pv::almr_cyc_inv_count(0, 0), 0);
    EXPECT_EQ(In_alarm(ALARM_DEF_COMP_INV_FAIL), 0);
    EXPECT_EQ(In_alarm(ALARM_DEF_COMP_HI_RESETS), 0);
}

TEST_F(Varspeed, MissingProofResetsAndThenBypassesWithItsOwnStatus)
{
    pv::rfcp_inv_proof_delay(0, 0) = 10;
    pv::rfcp_max_times_to_reset_inv(0) = 0;   // no resets: the first fault bypasses
    // Without a proof input the inverter counts as proven.
    Running();
    for (int k = 0; k < 30; ++k)
        Pass();
    EXPECT_EQ(comp_inv_state[0][0], INV_STATE_NORMAL);
    // A proof input that stays off: 10 s of waiting, then the bypass.
    Digital_in(&pv::rfcp_inv_proof(0, 0), DI_PROOF, 0);
    int t = 0;
    while (pv::rfcp_inv_bypass_stat(0, 0) == BYPASS_NONE && t < 100) {
        Pass();
        ++t;
    }
    EXPECT_EQ(t, 1 + 1 + 10);   // found missing, then 10 s of waiting
    EXPECT_EQ(pv::rfcp_algo_inv_status(0, 0), INV_STATUS_BYPASS_NO_PROOF);
    // A proof that comes back in time keeps the normal state.
    EXPECT_EQ(Db_putval(1, rfcp_clear_inv_bypass, 1, 1), DB_AOK);
    Pass();
    for (int k = 0; k < 5; ++k)
        Pass();
    EXPECT_EQ(comp_inv_state[0][0], INV_STATE_WAIT_PROOF);
    pv::digi_current_value(DI_PROOF - 1) = 1;
    Pass();
    EXPECT_EQ(comp_inv_state[0][0], INV_STATE_NORMAL);
    EXPECT_EQ(*Comp_countdown(CPT_INV_PROOF_DELAY), SW_TIMER16_STOPPED);
}

TEST_F(Varspeed, TwelveHoursOfGoodRunningClearTheResetCount)
{
    Refr_set_compressor(1);
    pv::rfcp_num_of_inv_resets(0, 0) = 2;
    pv::digi_current_value(DO_COMP) = 1;
    Comp_inverter_step();
    EXPECT_EQ(*Comp_countdown(CPT_INV_RESET_CLEAR), INV_GOOD_RUN_SECONDS);
    *Comp_countdown(CPT_INV_RESET_CLEAR) = 1;
    Refr_tick_countdowns();
    Refr_set_suction_group(1);
    Refr_set_compressor(1);
    Comp_inverter_step();
    EXPECT_EQ(pv::rfcp_num_of_inv_resets(0, 0), 0);
    EXPECT_EQ(*Comp_countdown(CPT_INV_RESET_CLEAR), SW_TIMER16_STOPPED);
}

TEST_F(Varspeed, ABypassOutlastsARestartOfTheTask)
{
    // The task restarts with the inverter still bypassed and still faulty: the compressor runs
    // across the line, nothing resets the inverter or stops the compressor.
    Digital_in(&pv::rfcp_inv_fault(0, 0), DI_FAULT, 1);
    pv::rfcp_inv_bypass_stat(0, 0) = BYPASS_ON;
    Slot(20, ALARM_DEF_COMP_INV_FAIL, 1, 1, LEVEL_NON_ZERO);
    alternate_pattern[0] = 1;
    Refr_set_compressor(1);
    Comp_inverter_state_reset();
    pv::digi_current_value(DO_COMP) = 1;
    cp_shutdown = 0;
    Comp_inverter_step();
    EXPECT_EQ(cp_shutdown, 0);
    EXPECT_EQ(comp_inv_state[0][0], INV_STATE_BYPASSED);
    EXPECT_EQ(pv::rfcp_num_of_inv_resets(0, 0), 0);
    EXPECT_EQ(Out(DO_RESET), 0);
    EXPECT_EQ(In_alarm(ALARM_DEF_COMP_INV_FAIL), 1);
}

TEST_F(Varspeed, RackStepBypassesTheInverterWhileTheGroupUsesItsAlternateList)
{
    Running();
    alternate_pattern[0] = 1;   // for example after an oil lockout of the compressor
    Pass();
    EXPECT_EQ(pv::anlg_current_value(AO_SPEED - 1), 0);
    EXPECT_EQ(Out(DO_BYPASS), 1);
    EXPECT_EQ(Ovr(DO_BYPASS), OVR_LOCKED);
    EXPECT_EQ(pv::rfcp_inv_bypass_stat(0, 0), BYPASS_ON);
    EXPECT_EQ(pv::rfcp_algo_inv_status(0, 0), INV_STATUS_OFF);
    EXPECT_EQ(comp_inv_state[0][0], INV_STATE_BYPASSED);
}

TEST_F(Varspeed, NetworkDriveThatDoesNotAnswerCountsAsFaulty)
{
    pv::rfcp_inv_cntl_type(0, 0) = INV_RXT;
    pv::rfcp_rxt_comp(0, 0) = RX_SLOT;
    pv::raw::dbsy_octl_rx_bdpt_num(RX_SLOT - 1) = RX_ADDRESS;
    pv::octl_rxt_drv_status_in(RX_SLOT - 1) = RXT_STATUS_RUNNING;
    pv::rfcp_max_times_to_reset_inv(0) = 1;
    pv::syst_io_network_status() = 0xFF;   // the node network is up, the drive's node online
    pv::dbsy_node_status(BDPT_KIND_RX, RX_ADDRESS - 1) = 1;
    Running();
    EXPECT_EQ(pv::octl_rxt_run(RX_SLOT - 1), 1);
    EXPECT_EQ(comp_inv_state[0][0], INV_STATE_NORMAL);
    // The drive's node goes offline: a fault where a bypass relay can take over.
    pv::dbsy_node_status(BDPT_KIND_RX, RX_ADDRESS - 1) = 0;
    Pass();
    EXPECT_EQ(comp_inv_state[0][0], INV_STATE_RESETTING);
    EXPECT_EQ(pv::octl_rxt_reset(RX_SLOT - 1), 1);
    EXPECT_EQ(pv::octl_rxt_run(RX_SLOT - 1), 0);
    EXPECT_EQ(Out(DO_COMP + 1), 0);
    EXPECT_EQ(Comp_drive_online(1, 1), 0);
    pv::syst_io_network_status() = 0;
    EXPECT_EQ(Comp_drive_online(1, 1), 1);
}

TEST_F(Varspeed, DriveResetsOfEveryKindCountAndRaiseTheirAlarms)
{
    Relay(&pv::rfcd_inv_reset(0), DO_COND_RESET);
    Relay(&pv::rffn_inv_reset(), DO_EXH_RESET);
    // Each alarms above one reset in the hour, the exhaust fans' at the first.
    Slot(30, ALARM_DEF_COND_HI_RESETS, 1, 0, LEVEL_COUNT, 1);
    Slot(31, ALARM_DEF_EXHA_HI_RESETS, 0, 0, LEVEL_COUNT, 0);
    Slot(32, ALARM_DEF_COMP_HI_RESETS, 1, 1, LEVEL_COUNT, 1);
    Refr_set_compressor(1);
    cp_shutdown = 0;
    Drive_reset(DRIVE_RESET_COMP_INVERTER);
    EXPECT_EQ(cp_shutdown, 1);
    EXPECT_EQ(Out(DO_RESET), 1);
    EXPECT_EQ(pv::rfcp_num_of_inv_resets(0, 0), 1);
    EXPECT_EQ(pv::almr_cyc_inv_count(0, 0), 1);
    Drive_reset(DRIVE_RESET_COND_INVERTER);
    Drive_reset(DRIVE_RESET_COND_INVERTER);
    EXPECT_EQ(Out(DO_COND_RESET), 1);
    EXPECT_EQ(pv::rfcd_num_of_resets(0), 2);
    EXPECT_EQ(pv::almr_cyc_cond_count(0), 2);
    EXPECT_EQ(Trip_value(ALARM_DEF_COND_HI_RESETS, 1, 0), 20);   // two resets, in tenths
    Drive_reset(DRIVE_RESET_EXHAUST_INVERTER);
    EXPECT_EQ(Out(DO_EXH_RESET), 1);
    EXPECT_EQ(pv::rffn_num_of_resets(), 1);
    EXPECT_EQ(Trip_value(ALARM_DEF_EXHA_HI_RESETS, 0, 0), 10);
    // The rack's alarm suspension leaves out the compressor's and condenser's raising calls
    // (the exhaust fans belong to no rack); the counts go on.
    refr_hold_timers[0] = 100;
    Drive_reset(DRIVE_RESET_COND_INVERTER);
    EXPECT_EQ(pv::almr_cyc_cond_count(0), 3);
    EXPECT_EQ(Trip_value(ALARM_DEF_COND_HI_RESETS, 1, 0), 20);
}
