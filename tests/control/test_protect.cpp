// Compressor and rack protection: discharge pressure with its unloading band, low suction, phase
// loss, digital and defrost shutdowns, discharge temperature, oil failure with its resets and
// lockout, the COPE oil module, the two-stage low side and the hysteresis relays of the oil and
// desuperheater steps, each run through the rack step or as its own step.
#include "control/refr/protect.h"

#include <cmath>

#include "alarm/alarmcheck.h"
#include "control/common/outputs.h"
#include "control/refr/refr_task.h"
#include "control/common/refrigerant.h"
#include "control/refr/staging.h"
#include "control/refr/suction.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"

namespace {

// Analog slots.
constexpr int AI_SUCTION = 1, AI_DISCHARGE = 2, AI_SUCTION_TEMP = 3, AI_OIL_TEMP = 4,
              AI_SUMP_TEMP = 5, AI_DESPHT = 6, AI_HIGH_SIDE = 7, AI_DSCH_TEMP = 10, AI_OIL = 20;
// Levels of alarm slots: below, above the set point; on when non-zero; a count above the cycles.
constexpr int LEVEL_BELOW = 1, LEVEL_ABOVE = 2, LEVEL_NON_ZERO = 9, LEVEL_COUNT = 8;
// Digital slots.
constexpr int DO_COMP = 10, DO_OIL_RESET = 20, DI_PHASE = 100, DI_SHUTDOWN = 101, DI_OIL = 110,
              DO_OIL_PUMP = 120, DO_OIL_FAN = 121, DO_OIL_HTR = 122, DO_DESPHT = 123;

class Protect : public QzDbTest {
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
        pv::refr_refrigerant(0) = 7;
        pv::rfsg_target_psi(0) = 200;
        // Two compressors, both running at pattern 3.
        pv::rfcp_num_of_comp(0) = 2;
        const uint16_t list[3] = {0x0, 0x1, 0x3};
        for (int i = 0; i < 3; ++i)
            pv::raw::refr_rack_pattern1(0, i) = list[i];
        pv::rfcp_max_pattern(0) = 3;
        pv::refr_rack_pattern1_index(0) = 3;
        suction_nz[0].result = 3;
        for (int cp = 1; cp <= 2; ++cp) {
            Relay(&pv::rfcp_outp(0, cp - 1), DO_COMP + cp);
            Relay(&pv::rfcp_oil_reset(0, cp - 1), DO_OIL_RESET + cp);
        }
        Analog_in(&pv::rfsg_sctn_psi(0), AI_SUCTION, 20.0f);
        Refr_set_rack(1);
        Refr_set_suction_group(1);
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        QzDbTest::TearDown();
    }

    static void Set_analog(int slot, float v)
    {
        pv::anlg_current_value(slot - 1) = static_cast<int16_t>(std::lround(v * 10.0f));
    }
    static void Analog_in(uint8_t* assign, int slot, float v)
    {
        *assign = static_cast<uint8_t>(slot);
        pv::raw::dbsy_anlg_si_bdpt_num(slot - 1) = static_cast<uint16_t>(0x0300 + slot);
        Set_analog(slot, v);
    }
    static void Digital_in(uint8_t* assign, int slot, int v)
    {
        *assign = static_cast<uint8_t>(slot);
        pv::raw::dbsy_digi_oi_bdpt_num(slot - 1) = static_cast<uint16_t>(0x0200 + slot);
        pv::digi_current_value(slot - 1) = static_cast<uint8_t>(v);
    }
    static void Relay(uint8_t* assign, int slot)
    {
        *assign = static_cast<uint8_t>(slot);
        pv::raw::dbsy_digi_ro_bdpt_num(slot - 1) = static_cast<uint16_t>(0x0100 + slot);
    }
    static int Out(int slot) { return pv::digi_current_value(slot - 1); }
    static int Ovr(int slot) { return pv::digi_override_status(slot - 1); }
    static int Status(int cp) { return pv::rfcp_status(0, cp - 1); }
    static int Group_status() { return pv::rfsg_algo_sctn_status(0); }
    // An alarm slot of the definition's instance: its level, set point (in the value's unit) and
    // cycles.
    static void Slot(int slot, ALARM_DEF_NUM def, int i1, int i2, int level, float setpoint = 0.0f, int cycles = 0)
    {
        Alarm_test_slot({.slot = slot, .def = def, .i1 = i1, .i2 = i2, .i3 = 0, .level = level,
                         .setpoint = static_cast<int32_t>(std::lround(setpoint * 10.0f)),
                         .cycles = cycles});
    }
    // The alarm in the log: 1 active, 0 cleared, -1 never logged.
    static int In_alarm(ALARM_DEF_NUM def, int i1, int i2 = 0)
    {
        Run_all_pending_tasks();
        const int32_t e = Alarm_test_entry(def, i1, i2, 0);
        return e < 0 ? -1 : pv::alog_status(e);
    }
    // One algorithm pass of one second: the countdowns tick, then the rack step runs.
    static void Pass()
    {
        Refr_tick_countdowns();
        pv::syst_current_on_sec() += 1;
        Refr_set_rack(1);
        Rack_step();
    }
};

}  // namespace

TEST_F(Protect, DischargePressureUnloadsNearTheCutOutAndLatchesTheRackShutdown)
{
    Analog_in(&pv::rfcd_dsch_psi(0), AI_DISCHARGE, 300.0f);
    Slot(7, ALARM_DEF_HI_DSCH_PSI, 1, 0, LEVEL_ABOVE, 320.0f);
    pv::rfcp_unld_before_co_enabl(0) = 1;
    // Within 15 psi of the 325 psi cut-out the suction control unloads.
    const struct {
        float psi;
        int unload;
    } band[] = {{310.0f, 0}, {310.1f, 1}, {311.0f, 1}, {325.0f, 1}};
    for (const auto& c : band) {
        Set_analog(AI_DISCHARGE, c.psi);
        Discharge_pressure_check();
        EXPECT_EQ(unload_on_high_discharge_flag[0], c.unload) << c.psi;
        EXPECT_EQ(rack_shutdown, 0);
    }
    Set_analog(AI_DISCHARGE, 311.0f);
    Pass();
    EXPECT_EQ(Group_status(), SG_UNLOADING_ON_HIGH_DISCHARGE);

    // The safety latches above the cut-out and releases below the cut-in (275 psi).
    pv::rfcp_dsch_psi_sfty_enabl(0) = 1;
    const struct {
        float psi;
        int shut;
    } latch[] = {{325.0f, 0}, {325.1f, 1}, {300.0f, 1}, {275.0f, 1}, {274.9f, 0}, {300.0f, 0}};
    for (const auto& c : latch) {
        Set_analog(AI_DISCHARGE, c.psi);
        Pass();
        SCOPED_TRACE(c.psi);
        EXPECT_EQ(pv::rfcp_high_psi_shutdown(0), c.shut);
        if (c.shut) {
            EXPECT_EQ(Group_status(), SG_SHUTDOWN_HI_DISCH);
            EXPECT_EQ(unload_on_high_discharge_flag[0], 0);
            for (int cp = 1; cp <= 2; ++cp) {
                EXPECT_EQ(Status(cp), CP_SHUTDOWN_HI_DISCH);
                EXPECT_EQ(Out(DO_COMP + cp), 0);
                EXPECT_EQ(Ovr(DO_COMP + cp), OVR_SHUTDOWN);
            }
            EXPECT_EQ(pv::refr_rack_pattern1_index(0), 1);
        } else {
            EXPECT_EQ(Ovr(DO_COMP + 1), OVR_AUTO);
        }
    }
    EXPECT_EQ(In_alarm(ALARM_DEF_HI_DSCH_PSI, 1), 0);

    // While the rack's alarms are suspended the safety still acts, but raises no alarm.
    refr_hold_timers[0] = 600;
    Set_analog(AI_DISCHARGE, 330.0f);
    Pass();
    EXPECT_EQ(Group_status(), SG_SHUTDOWN_HI_DISCH);
    EXPECT_EQ(In_alarm(ALARM_DEF_HI_DSCH_PSI, 1), 0);
}

TEST_F(Protect, LowSuctionAtTheCutOutShutsTheGroupDown)
{
    pv::rfsg_psi_target_co_sp(0) = 50;   // 5.0 psi
    Slot(8, ALARM_DEF_LO_SUCTION_PSI, 1, 0, LEVEL_BELOW, 8.0f);
    Pass();
    EXPECT_EQ(Out(DO_COMP + 1), 1);
    Set_analog(AI_SUCTION, 5.0f);
    Pass();
    EXPECT_EQ(Group_status(), SG_SHUTDOWN_LO_SUCT);
    EXPECT_EQ(In_alarm(ALARM_DEF_LO_SUCTION_PSI, 1), 1);
    for (int cp = 1; cp <= 2; ++cp) {
        EXPECT_EQ(Status(cp), CP_SHUTDOWN_LO_SUCT);
        EXPECT_EQ(Out(DO_COMP + cp), 0);
        EXPECT_EQ(Ovr(DO_COMP + cp), OVR_SHUTDOWN);
    }
    Pass();   // lasts
    EXPECT_EQ(Group_status(), SG_SHUTDOWN_LO_SUCT);
    // Back above the cut-out: released, the group stages up from pattern 1 again.
    Set_analog(AI_SUCTION, 5.1f);
    Pass();
    EXPECT_NE(Group_status(), SG_SHUTDOWN_LO_SUCT);
    EXPECT_EQ(Ovr(DO_COMP + 1), OVR_AUTO);
    EXPECT_EQ(In_alarm(ALARM_DEF_LO_SUCTION_PSI, 1), 1);   // the alarm's own set point is 8.0
    Set_analog(AI_SUCTION, 20.0f);
    Pass();
    EXPECT_EQ(In_alarm(ALARM_DEF_LO_SUCTION_PSI, 1), 0);
}

TEST_F(Protect, RackShutdownsByPhaseLossDigitalInputAndDefrost)
{
    // A JT circuit has no evaporator sections of its own: a rack of them counts as all in
    // defrost.
    pv::rfct_num_of_circuits(0) = 1;
    pv::raw::rfct_type(0, 0) = RFCT_TYPE_NOT_AVAILABLE;
    Digital_in(&pv::rfrk_phloss(0), DI_PHASE, 0);
    Digital_in(&pv::rfrk_digi_shutdown(0), DI_SHUTDOWN, 0);
    struct Case {
        const char* what;
        int phase, digital, shut_on_digital, shut_on_defrost;
        int group_status, comp_status;
    } cases[] = {
        {"phase loss", 1, 0, 0, 0, SG_SHUTDOWN_ON_PHASE, CP_SHUTDOWN_ON_PHASE},
        {"digital input", 0, 1, 1, 0, SG_SHUTDOWN_ON_DIGI_INPUT, CP_SHUTDOWN_ON_DIGI_INPUT},
        {"input not used", 0, 1, 0, 0, -1, -1},
        {"defrost", 0, 0, 0, 1, SG_SHUTDOWN_FOR_DEFROST, CP_SHUTDOWN_FOR_DEFROST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pv::digi_current_value(DI_PHASE - 1) = static_cast<uint8_t>(c.phase);
        pv::digi_current_value(DI_SHUTDOWN - 1) = static_cast<uint8_t>(c.digital);
        pv::refr_shut_on_digital(0) = static_cast<uint8_t>(c.shut_on_digital);
        pv::refr_shut_on_defrost(0) = static_cast<uint8_t>(c.shut_on_defrost);
        Pass();
        Pass();
        if (c.group_status < 0) {
            EXPECT_EQ(Ovr(DO_COMP + 1), OVR_AUTO);
            EXPECT_LT(Group_status(), SG_SHUTDOWN_LO_SUCT);
            continue;
        }
        EXPECT_EQ(Group_status(), c.group_status);
        for (int cp = 1; cp <= 2; ++cp) {
            EXPECT_EQ(Status(cp), c.comp_status);
            EXPECT_EQ(Ovr(DO_COMP + cp), OVR_SHUTDOWN);
        }
    }
    // Phase loss that is only watched: the alarm, no shutdown.
    pv::refr_shut_on_defrost(0) = 0;
    pv::refr_shut_on_phloss_enabl(0) = 0;
    Slot(9, ALARM_DEF_PHASE_LOSS, 1, 0, LEVEL_NON_ZERO);
    pv::digi_current_value(DI_PHASE - 1) = 1;
    Pass();
    EXPECT_EQ(Ovr(DO_COMP + 1), OVR_AUTO);
    EXPECT_EQ(In_alarm(ALARM_DEF_PHASE_LOSS, 1), 1);
    pv::digi_current_value(DI_PHASE - 1) = 0;
    Pass();
    EXPECT_EQ(In_alarm(ALARM_DEF_PHASE_LOSS, 1), 0);
}

TEST_F(Protect, PhaseLossOfOneSuctionGroupStopsThatGroupInEveryPass)
{
    pv::refr_phloss_by_suction(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 2;
    pv::refr_sctn_grp_index(0, 1) = 2;
    pv::rfcp_num_of_comp(1) = 1;
    Relay(&pv::rfcp_outp(1, 0), 50);
    pv::raw::refr_rack_pattern1(1, 1) = 1;
    pv::rfcp_max_pattern(1) = 2;
    pv::refr_rack_pattern1_index(1) = 2;
    Digital_in(&pv::rfsg_phloss(0), DI_PHASE, 1);
    for (int pass = 0; pass < 3; ++pass) {
        Pass();
        EXPECT_EQ(Group_status(), SG_SHUTDOWN_ON_PHASE) << pass;
        EXPECT_EQ(Status(1), CP_SHUTDOWN_ON_PHASE);
        EXPECT_EQ(Ovr(DO_COMP + 1), OVR_SHUTDOWN);
        EXPECT_EQ(Ovr(50), OVR_AUTO) << "the other group runs on";
        EXPECT_EQ(Out(50), 1);
    }
}

TEST_F(Protect, DefrostShutdownNeedsEverySectionInDefrostWithoutHotGas)
{
    pv::refr_shut_on_defrost(0) = 1;
    pv::rfct_num_of_circuits(0) = 2;
    // Circuit 1 has its own I/O with one section; circuit 2 is a 59x circuit of two nodes.
    pv::raw::rfct_type(0, 0) = RFCT_TYPE_OWN_SENSORS;
    pv::raw::rfct_num_of_sensors_per_circ(0, 0) = 1;
    pv::raw::rfct_type(0, 1) = RFCT_TYPE_N59X_CASE_CTRL;
    pv::raw::rf59_num_of_qzc594s_in_circ(0, 1) = 2;
    pv::raw::rf59_addr(0, 1, 0) = 3;
    pv::raw::rf59_addr(0, 1, 1) = 4;
    struct Case {
        int own_status, own_defr_type, node3, node4;
        RFCT_TYPE other_kind;   // the kind of a third circuit; none: the group has two
        bool shut;
    } cases[] = {
        {CIRC_DEFROSTING, 0, 5, 17, Param_value_none<RFCT_TYPE>, true},
        {CIRC_DRIP_DOWN, 0, 4, 6, Param_value_none<RFCT_TYPE>, true},
        {CIRC_THERMOSTAT_CUTIN, 0, 5, 5, Param_value_none<RFCT_TYPE>, false},     // one section refrigerates
        {CIRC_DEFROSTING, DEFR_HOT_GAS, 5, 5, Param_value_none<RFCT_TYPE>, false},  // hot gas needs the rack
        {CIRC_DEFROSTING, 0, 5, 3, Param_value_none<RFCT_TYPE>, false},
        {CIRC_DEFROSTING, 0, 5, 5, RFCT_TYPE_SUBCOOLER, false},
        {CIRC_DEFROSTING, 0, 5, 5, RFCT_TYPE_GENERIC, true},    // without nodes: no sections
        {CIRC_DEFROSTING, 0, 5, 5, RFCT_TYPE_NOT_AVAILABLE, true},
    };
    for (const Case& c : cases) {
        pv::rfct_algo_status(0, 0) = static_cast<uint8_t>(c.own_status);
        pv::raw::rfct_defr_type(0, 0) = static_cast<uint8_t>(c.own_defr_type);
        pv::octl_regulator_status(2) = static_cast<uint8_t>(c.node3);
        pv::octl_regulator_status(3) = static_cast<uint8_t>(c.node4);
        const bool third = c.other_kind != Param_value_none<RFCT_TYPE>;
        pv::rfct_num_of_circuits(0) = third ? 3 : 2;
        pv::raw::rfct_type(0, 2) = third ? c.other_kind : RFCT_TYPE_OWN_SENSORS;
        rack_shutdown = 0;
        Defrost_shutdown_check();
        EXPECT_EQ(rack_shutdown, c.shut ? 1 : 0) << c.own_status << " " << c.node4 << " " << Param_value_name(c.other_kind);
    }
}

TEST_F(Protect, DischargeTemperatureStopsACompressorHighAndLow)
{
    Analog_in(&pv::rfcp_dsch_temp(0, 0), AI_DSCH_TEMP + 1, 200.0f);
    pv::rfcp_stop_on_hi_dsch_tmp_enabl(0) = 1;
    const struct {
        float t;
        int stopped;
    } high[] = {{240.0f, 0}, {240.1f, 1}, {235.0f, 1}, {229.9f, 0}};
    for (const auto& c : high) {
        Set_analog(AI_DSCH_TEMP + 1, c.t);
        Pass();
        EXPECT_EQ(Out(DO_COMP + 1), c.stopped ? 0 : 1) << c.t;
        EXPECT_EQ(Out(DO_COMP + 2), 1) << "the other compressor runs on";
        if (c.stopped) {
            EXPECT_EQ(Status(1), CP_SHUTDOWN_HI_TEMP);
        }
    }
    // Low discharge temperature: one minute below 40 F stops the compressor for two minutes.
    pv::rfcp_stop_on_lo_dsch(0) = 1;
    pv::rfcp_stop_on_lo_dsch_delay(0) = 1;
    pv::rfcp_stop_on_lo_dsch_time(0) = 2;
    Slot(11, ALARM_DEF_LOW_DISCH_FAIL, 1, 1, LEVEL_NON_ZERO);
    Set_analog(AI_DSCH_TEMP + 1, 35.0f);
    int tripped_at = 0, released_at = 0;
    for (int t = 1; t <= 200 && !released_at; ++t) {
        Pass();
        if (!tripped_at && Out(DO_COMP + 1) == 0) {
            tripped_at = t;
            EXPECT_EQ(Status(1), CP_SHUTDOWN_LO_DISCH);
            EXPECT_EQ(In_alarm(ALARM_DEF_LOW_DISCH_FAIL, 1, 1), 1);
        } else if (tripped_at && Out(DO_COMP + 1) == 1) {
            released_at = t;
        }
    }
    EXPECT_EQ(tripped_at, 61);
    EXPECT_EQ(released_at, tripped_at + 120);
    // Warm again: the alarm clears.
    Set_analog(AI_DSCH_TEMP + 1, 60.0f);
    Pass();
    EXPECT_EQ(In_alarm(ALARM_DEF_LOW_DISCH_FAIL, 1, 1), 0);
}

TEST_F(Protect, OilFailureResetsThreeTimesThenLocksTheCompressorOff)
{
    pv::rfcp_oil_mntr_enabl(0) = 1;
    pv::rfcp_lockout_on_oil_fail_enabl(0) = 1;
    pv::rfcp_oil_psi_delay_interval(0) = 60;
    pv::rfcp_oil_retest_interval(0) = 5;
    Slot(12, ALARM_DEF_HI_OIL_RESETS, 1, 1, LEVEL_COUNT, 0.0f, 2);   // more than 2 resets an hour
    pv::raw::acfg_time_unit(12) = ALARM_UNIT_HOURS;
    pv::raw::acfg_time_count(12) = 1;
    // Net oil pressure 3 psi, below the 5 psi the compressor needs.
    Analog_in(&pv::rfcp_oil_psi(0, 0), AI_OIL + 1, 23.0f);
    Analog_in(&pv::rfcp_oil_psi(0, 1), AI_OIL + 2, 60.0f);
    int resets_seen = 0;
    int t = 0;
    int last_reset_t = 0;
    while (Ovr(DO_COMP + 1) != OVR_LOCKED && t < 2000) {
        ++t;
        // Oil pressure follows the compressor: none while it stands.
        Set_analog(AI_OIL + 1, Out(DO_COMP + 1) ? 23.0f : 20.0f);
        Pass();
        const int resets = pv::rfcp_num_of_oil_resets(0, 0);
        if (resets != resets_seen) {
            SCOPED_TRACE(t);
            EXPECT_EQ(resets, resets_seen + 1);
            EXPECT_EQ(Status(1), CP_OFF_RESETTING_OIL);
            EXPECT_EQ(Out(DO_OIL_RESET + 1), 1);
            EXPECT_EQ(Out(DO_COMP + 1), 0);
            // The compressor starts in pass 1 and fails from pass 2: the first reset after the
            // 60 s delay, then each after the 5-minute retest and the delay.
            EXPECT_EQ(t - last_reset_t, resets_seen == 0 ? 62 : 300 + 60);
            last_reset_t = t;
            resets_seen = resets;
        }
        EXPECT_EQ(Out(DO_COMP + 2), 1);
    }
    EXPECT_EQ(resets_seen, 3);
    EXPECT_EQ(t - last_reset_t, 300 + 60);   // the fourth failure locks
    EXPECT_EQ(Ovr(DO_COMP + 1), OVR_LOCKED);
    EXPECT_EQ(Out(DO_COMP + 1), 0);
    EXPECT_EQ(Status(1), CP_LOCKED_OFF_ON_OIL);
    EXPECT_EQ(pv::almr_cyc_oil_count(0, 0), 3);
    EXPECT_EQ(In_alarm(ALARM_DEF_HI_OIL_RESETS, 1, 1), 1);
    // Locked: it stays off.
    for (int k = 0; k < 400; ++k)
        Pass();
    EXPECT_EQ(Out(DO_COMP + 1), 0);
    EXPECT_EQ(Status(1), CP_LOCKED_OFF_ON_OIL);

    // The operator clears the failure as the oil-failure screen does; with oil pressure back the
    // compressor runs and the reset alarm clears.
    EXPECT_EQ(Db_putval(1, rfcp_clear_oil_lock, 1, 1), DB_AOK);
    Db_putval(CP_OFF, rfcp_status, 1, 1);
    Db_putval(OVR_AUTO, digi_override_status, rfcp_outp, 1, 1);
    Db_putval(0, rfcp_num_of_oil_resets, 1, 1);
    Set_analog(AI_OIL + 1, 60.0f);
    Pass();
    Pass();
    EXPECT_EQ(Out(DO_COMP + 1), 1);
    EXPECT_EQ(In_alarm(ALARM_DEF_HI_OIL_RESETS, 1, 1), 0);
}

TEST_F(Protect, OilSwitchFailureCountsLikeTheSensor)
{
    pv::rfcp_oil_mntr_enabl(0) = 1;
    pv::rfcp_oil_mntr_digi_inp_enabl(0) = OIL_MONITOR_SWITCH;
    pv::rfcp_lockout_on_oil_fail_enabl(0) = 1;
    pv::rfcp_max_times_to_reset_oil(0) = 0;   // the first failure locks
    pv::rfcp_oil_psi_delay_interval(0) = 10;
    Digital_in(&pv::rfcp_oil_mntr(0, 0), DI_OIL + 1, 1);
    for (int t = 1; t <= 11; ++t) {   // started in pass 1, failing from pass 2 for 10 s
        Pass();
        EXPECT_EQ(Out(DO_COMP + 1), 1) << t;
    }
    Pass();
    EXPECT_EQ(Ovr(DO_COMP + 1), OVR_LOCKED);
    EXPECT_EQ(pv::rfcp_num_of_oil_resets(0, 0), 0);
}

TEST_F(Protect, CopeModuleLocksOutAfterItsCountAndHoldsTheLockout)
{
    pv::rfcp_oil_mntr_enabl(0) = 1;
    pv::rfcp_oil_mntr_digi_inp_enabl(0) = OIL_MONITOR_COPE;
    Slot(13, ALARM_DEF_COPE_LOCKOUT, 1, 1, LEVEL_NON_ZERO);
    Digital_in(&pv::rfcp_oil_mntr(0, 0), DI_OIL + 1, 0);
    pv::digi_current_value(DO_COMP + 1 - 1) = 1;
    Refr_set_compressor(1);
    // A quiet module counts down by one, never below 0.
    pv::rfcp_cope_oil_timeout(0, 0) = 2;
    for (int expected : {1, 0, 0}) {
        Cope_oil_step();
        EXPECT_EQ(pv::rfcp_cope_oil_timeout(0, 0), expected);
    }
    // Its trouble input adds two per interval: 240 after 120 intervals.
    pv::digi_current_value(DI_OIL) = 1;
    for (int k = 1; k < 120; ++k)
        Cope_oil_step();
    EXPECT_EQ(pv::rfcp_cope_oil_timeout(0, 0), 238);
    EXPECT_EQ(pv::rfcp_cope_oil_shutdown(0, 0), 0);
    EXPECT_EQ(In_alarm(ALARM_DEF_COPE_LOCKOUT, 1, 1), -1);
    Cope_oil_step();
    EXPECT_EQ(pv::rfcp_cope_oil_shutdown(0, 0), 1);
    EXPECT_EQ(In_alarm(ALARM_DEF_COPE_LOCKOUT, 1, 1), 1);
    EXPECT_EQ(Out(DO_COMP + 1), 0);
    EXPECT_EQ(Ovr(DO_COMP + 1), OVR_SHUTDOWN);
    EXPECT_EQ(Status(1), CP_LOCKED_OFF_ON_OIL);
    // The rack step keeps it off, and the lockout and its alarm stand though it no longer runs.
    for (int k = 0; k < 5; ++k) {
        Pass();
        Refr_set_compressor(1);
        Cope_oil_step();
    }
    EXPECT_EQ(Out(DO_COMP + 1), 0);
    EXPECT_EQ(pv::rfcp_cope_oil_shutdown(0, 0), 1);
    EXPECT_EQ(In_alarm(ALARM_DEF_COPE_LOCKOUT, 1, 1), 1);
    // The operator's clear releases it.
    Db_putval(0, rfcp_cope_oil_shutdown, 1, 1);
    pv::digi_current_value(DI_OIL) = 0;
    Pass();
    Refr_set_compressor(1);
    Cope_oil_step();
    EXPECT_EQ(Out(DO_COMP + 1), 1);
    EXPECT_EQ(In_alarm(ALARM_DEF_COPE_LOCKOUT, 1, 1), 0);
}

TEST_F(Protect, HysteresisRelaysOfOilAndDesuperheater)
{
    Analog_in(&pv::rfcd_dsch_psi(0), AI_DISCHARGE, 200.0f);
    Analog_in(&pv::rfcp_oil_fan_temp(0), AI_OIL_TEMP, 100.0f);
    Analog_in(&pv::rfcp_oil_sump_temp(0), AI_SUMP_TEMP, 80.0f);
    Analog_in(&pv::rfsg_despht_in(0), AI_DESPHT, 80.0f);
    Relay(&pv::rfcp_oil_pump(0), DO_OIL_PUMP);
    Relay(&pv::rfcp_oil_fan(0), DO_OIL_FAN);
    Relay(&pv::rfcp_oil_htr(0), DO_OIL_HTR);
    Relay(&pv::rfsg_despht_relay(0), DO_DESPHT);
    pv::rfcp_oil_pump_cntl_enabl(0) = 1;
    pv::rfcp_oil_fan_cntl_enabl(0) = 1;
    pv::rfcp_oil_htr_cntl_enabl(0) = 1;
    pv::rfsg_control_despht(0) = 1;
    struct Case {
        float value;
        int expected;
    };
    // Oil pump by the oil differential: on below 90, off above 100.
    for (const Case& c : std::initializer_list<Case>{{95, 0}, {89.9f, 1}, {100, 1}, {100.1f, 0}, {95, 0}}) {
        Oil_pump_step(c.value);
        EXPECT_EQ(Out(DO_OIL_PUMP), c.expected) << "pump " << c.value;
    }
    // Oil cooler fan: on above 120, off below 105.
    for (const Case& c : std::initializer_list<Case>{{110, 0}, {120.1f, 1}, {105, 1}, {104.9f, 0}}) {
        Set_analog(AI_OIL_TEMP, c.value);
        Oil_cooler_fan_step();
        EXPECT_EQ(Out(DO_OIL_FAN), c.expected) << "fan " << c.value;
    }
    // Oil heater: on below 70, off above 90.
    for (const Case& c : std::initializer_list<Case>{{80, 0}, {69.9f, 1}, {90, 1}, {90.1f, 0}}) {
        Set_analog(AI_SUMP_TEMP, c.value);
        Oil_heater_step();
        EXPECT_EQ(Out(DO_OIL_HTR), c.expected) << "heater " << c.value;
    }
    // Desuperheater: on at 80 + 2, off at 80 - 2.
    for (const Case& c : std::initializer_list<Case>{{81.9f, 0}, {82, 1}, {78.1f, 1}, {78, 0}}) {
        Set_analog(AI_DESPHT, c.value);
        Desuperheater_step();
        EXPECT_EQ(Out(DO_DESPHT), c.expected) << "desuperheater " << c.value;
    }
}

TEST_F(Protect, ScrewRackOilPumpFollowsTheSmallestOilDifferential)
{
    pv::rfcp_type(0) = CP_TYPE_SCREW_NONSLIDE;
    pv::rfcp_oil_pump_cntl_enabl(0) = 1;
    Relay(&pv::rfcp_oil_pump(0), DO_OIL_PUMP);
    Analog_in(&pv::rfcd_dsch_psi(0), AI_DISCHARGE, 150.0f);
    Set_analog(AI_SUCTION, 20.0f);   // differential 130: pump off
    Pass();
    EXPECT_EQ(Out(DO_OIL_PUMP), 0);
    Set_analog(AI_DISCHARGE, 105.0f);   // 85: on
    Pass();
    EXPECT_EQ(Out(DO_OIL_PUMP), 1);
}

TEST_F(Protect, LowSideStopsOnTheHighSidesPressureOrTemperature)
{
    pv::refr_num_of_sctn_grps_per_rack(0) = 2;
    pv::refr_sctn_grp_index(0, 1) = 2;
    pv::refr_two_stage_cntl_enabl(0) = 1;
    pv::rfsg_low_side(1) = 1;
    Analog_in(&pv::rfsg_sctn_psi(0), AI_HIGH_SIDE, 50.0f);
    Analog_in(&pv::rfsg_current_sctn_temp(0), AI_SUCTION_TEMP, 40.0f);
    Refr_set_suction_group(2);
    struct Case {
        int by_psi, by_temp;
        float psi, temp;
        int shut;
    } cases[] = {
        {1, 0, 60.0f, 40.0f, 0}, {1, 0, 60.1f, 40.0f, 1}, {0, 0, 90.0f, 150.0f, 0},
        {0, 1, 90.0f, 100.0f, 0}, {0, 1, 90.0f, 100.1f, 1},
    };
    for (const Case& c : cases) {
        pv::rfcp_shut_lo_on_sctn_psi_enabl(0) = static_cast<uint8_t>(c.by_psi);
        pv::rfcp_shut_lo_on_sctn_tmp_enabl(0) = static_cast<uint8_t>(c.by_temp);
        Set_analog(AI_HIGH_SIDE, c.psi);
        Set_analog(AI_SUCTION_TEMP, c.temp);
        shutdown_low_side = 0;
        Low_side_check();
        EXPECT_EQ(shutdown_low_side, c.shut) << c.psi << " " << c.temp;
    }
}

TEST_F(Protect, SuperheatIsSuctionTemperatureAboveSaturation)
{
    Analog_in(&pv::rfsg_current_sctn_temp(0), AI_SUCTION_TEMP, 30.0f);
    Set_analog(AI_SUCTION, 20.0f);
    Superheat_step();
    EXPECT_NEAR(pv::rfsg_superheat(0) / 10.0f, 30.0f - Refr_psig_to_temp(7, 20.0f), 0.051f);
}
