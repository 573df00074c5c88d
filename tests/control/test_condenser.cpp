// The air-cooled condenser, its targets and neutral zone, the split condenser and subcooling,
// and the supervision of the condenser inverter: stage counts and rotation order, delays, the
// high-pressure override, manual stages, proofs, cut values and offsets, split hysteresis and
// its pressure override, and the bypass that an operator clears.
#include "control/refr/condenser.h"

#include <cfloat>
#include <vector>

#include "control/refr/cond_inverter.h"
#include "control/refr/cond_split.h"
#include "control/refr/cond_target.h"
#include "control/common/outputs.h"
#include "control/common/refrigerant.h"
#include "control/refr/varspeed.h"
#include "tests/control/cond_fixture.h"

namespace {

// The tests work on rack 1, which the database arrays hold at index 0, while stages, outputs and
// sensor points are numbered from 1. That is the reason for the many "- 1" terms: stage s drives
// relay point RO_FAN + s - 1, and its settings sit at index s - 1.
class AirCooled : public CondTest {
protected:
    // Rack 1 air-cooled: n fan outputs, unpaired unless asked, cut-in/cut-out on the discharge
    // pressure with cut-in 150 + 10 k and cut-out 130 + 10 k at position k.
    static void Fans(int n, int paired = 0)
    {
        pv::rfcd_cond_style(0) = RFCD_COND_STYLE_AIR_COOLED;
        pv::rfcd_num_of_fans(0) = static_cast<uint8_t>(n);
        pv::rfcd_air_paired_fans(0) = static_cast<uint8_t>(paired);
        pv::rfcd_cntl_sensor_type(0) = COND_SENSOR_DISCH_PSI;
        pv::rfcd_cntl_mthd(0) = CNTL_CUT_IN_OUT;
        // Cut-ins come to 160, 170, 180 and cut-outs to 140, 150, 160, so every position has a 20
        // psi band and neighbouring bands overlap. The tests choose their pressures from these
        // numbers.
        for (int s = 1; s <= n; ++s) {
            Relay(pv::rfcd_fan_outp(0, s - 1), RO_FAN + s - 1);
            Tenths(pv::raw::rfcd_fan_ci_sp(0, s - 1), 150.0f + 10.0f * s);
            Tenths(pv::raw::rfcd_fan_co_sp(0, s - 1), 130.0f + 10.0f * s);
        }
        // 100 psi lies below the lowest cut-out (140), so no stage is called until a test raises
        // the pressure.
        Sensor(pv::rfcd_dsch_psi(0), SI_DSCH, 100.0f);
    }
    static void Pass()
    {
        // One pass stands for one second. The countdowns tick before the step runs, so a delay
        // started by the step loses its first second in the next pass, not in this one.
        Refr_tick_countdowns();
        Aircooled_condenser_step();
    }
    static std::vector<int> On(int n)
    {
        // The list is built by scanning the outputs upwards, so it comes out sorted by stage
        // number whatever the start order was. With lead 3 and two positions on it reads {3, 4},
        // and with three on {1, 3, 4}.
        std::vector<int> on;
        for (int s = 1; s <= n; ++s)
            if (Out(RO_FAN + s - 1))
                on.push_back(s);
        return on;
    }
    static int Status(int s) { return pv::rfcd_fan_status(0, s - 1); }
};

TEST_F(AirCooled, PairedFansMakeStagesByWholeDivision)
{
    Fans(5, 1);
    // 250 psi is over the cut-in of all five positions, so the pairing alone limits the count: 5 /
    // 2 = 2 stages. On(5) still scans all five outputs, so a wrong start of 3, 4 or 5 would show.
    Set(SI_DSCH, 250.0f);
    Pass();
    EXPECT_EQ(number_of_fan_stages, 2);
    EXPECT_EQ(On(5), (std::vector<int>{1, 2}));   // the fifth output is never a stage
}

TEST_F(AirCooled, PositionsRunFromTheLeadAroundTheRow)
{
    Fans(4);
    lead_cond_fan[0] = 3;
    // Positions whose cut-in the pressure passes: the first k positions, which are stages 3, 4, 1, 2;
    // going down, positions stop from the last one.
    const struct {
        float psi;
        std::vector<int> on;
    } cases[] = {
        {165.0f, {3}}, {175.0f, {3, 4}}, {185.0f, {1, 3, 4}}, {195.0f, {1, 2, 3, 4}},
        // Stepping down stops the last position only; the others keep running.
        {165.0f, {1, 3, 4}}, {155.0f, {3, 4}}, {145.0f, {3}},
    };
    // The rows depend on their order, because relays carry over from one row to the next. Going
    // down to 165 psi passes the cut-out of position 4 (170) but not that of position 3 (160), so
    // stage 2 alone stops. 155 psi then stops position 3, which is stage 1, and 145 psi stops
    // position 2 (cut-out 150), which is stage 4.
    for (const auto& c : cases) {
        Set(SI_DSCH, c.psi);
        Pass();
        EXPECT_EQ(On(4), c.on) << c.psi;
    }
}

TEST_F(AirCooled, StagesWaitForTheirDelaysAndHoldBetweenTheCutValues)
{
    Fans(1);
    pv::rfcd_air_fan_predelay_interval(0, 0) = 3;
    pv::rfcd_air_fan_postdelay_intrval(0, 0) = 2;
    Set(SI_DSCH, 170.0f);
    // A delay of n seconds started in one pass runs out n passes later.
    for (int s = 1; s <= 4; ++s) {
        // The output is checked before the pass. The first pass sees 170 psi over the cut-in of
        // 160 and starts the 3 second delay, the next three count it down, and the relay closes in
        // the fourth.
        EXPECT_EQ(Out(RO_FAN), 0) << s;
        Pass();
    }
    EXPECT_EQ(Out(RO_FAN), 1);
    EXPECT_EQ(Status(1), FAN_ON);
    EXPECT_EQ(pv::rfcd_algo_status(0), COND_ADDING);
    Set(SI_DSCH, 145.0f);   // between cut-out 140 and cut-in 160: no decision
    for (int s = 0; s < 10; ++s)
        Pass();
    EXPECT_EQ(Out(RO_FAN), 1);
    // A tenth under the cut-out of 140. With a post-delay of 2 the relay stays on through two
    // passes and opens in the third, the same count as for starting.
    Set(SI_DSCH, 139.9f);
    for (int s = 1; s <= 2; ++s) {
        Pass();
        EXPECT_EQ(Out(RO_FAN), 1) << s;
    }
    Pass();
    EXPECT_EQ(Out(RO_FAN), 0);
    EXPECT_EQ(pv::rfcd_algo_status(0), COND_REMOVING);
}

TEST_F(AirCooled, HighPressureOverrideStartsAfterItsDelayAndEndsBelowTheLimit)
{
    Fans(3);
    pv::rfcd_high_press_delay(0) = 3;
    // 275.1 psi is also over all three cut-ins, so the fans would run without the override too.
    // The algorithm status is what tells the two apart. It changes in the fourth pass: one to
    // start the delay of 3, three to run it out.
    Set(SI_DSCH, 275.1f);   // default limit 275.0
    for (int s = 0; s < 3; ++s)
        Pass();
    EXPECT_NE(pv::rfcd_algo_status(0), COND_HIGH_PRESSURE);
    Pass();
    EXPECT_EQ(pv::rfcd_algo_status(0), COND_HIGH_PRESSURE);
    EXPECT_EQ(On(3), (std::vector<int>{1, 2, 3}));
    // Both ends of the override are strict: it starts above 275.0 and ends below 275.0. A pressure
    // resting exactly on the limit therefore leaves the present state alone, whichever it is.
    Set(SI_DSCH, 275.0f);   // at the limit the override holds
    Pass();
    EXPECT_EQ(pv::rfcd_algo_status(0), COND_HIGH_PRESSURE);
    Set(SI_DSCH, 274.9f);
    Pass();
    EXPECT_NE(pv::rfcd_algo_status(0), COND_HIGH_PRESSURE);
    // The countdown has to be stopped along with the override and not be left running while the
    // pressure is back under the limit.
    EXPECT_FALSE(Timer16_running(&refr_countdowns.rack[0][RKT_HI_PRESS]));
}

TEST_F(AirCooled, PressureAtTheLimitStartsNoOverride)
{
    Fans(2);
    Set(SI_DSCH, 275.0f);
    // Twenty passes are far longer than the default delay, which the inverter test below sees run
    // out within two passes.
    for (int s = 0; s < 20; ++s)
        Pass();
    EXPECT_NE(pv::rfcd_algo_status(0), COND_HIGH_PRESSURE);
}

TEST_F(AirCooled, OverrideDrivesTheInverterToItsMaximum)
{
    Fans(2);
    pv::rfcd_inv_cntl_type(0) = INV_VO;
    Wire(pv::rfcd_inv(0), BDPT_KIND_VO, VO_INV);
    // A maximum other than 100 shows that the override goes to the configured limit and not simply
    // to full scale.
    Tenths(pv::rfcd_max_speed(0), 90.0f);
    Set(SI_DSCH, 280.0f);
    // The first pass starts the default delay and the second finds it run out, so the override is
    // in force after two.
    Pass();
    Pass();
    EXPECT_EQ(pv::rfcd_algo_status(0), COND_HIGH_PRESSURE);
    // The wired analog output and the percentage kept in the database are written separately and
    // must agree.
    EXPECT_FLOAT_EQ(Analog(VO_INV), 90.0f);
    EXPECT_FLOAT_EQ(Tenths_of(pv::rfcd_inv_pct(0)), 90.0f);
}

TEST_F(AirCooled, ManualStageShowsItsRelayAndPhaseLossStillStopsTheRest)
{
    Fans(3);
    // 200 psi is over all three cut-ins (160 to 180), so stage 2 is off here purely because of its
    // manual setting, and stage 3 shows that automatic stages still start beside manual ones.
    Set(SI_DSCH, 200.0f);
    Manual(RO_FAN, 1);
    Manual(RO_FAN + 1, 0);
    Pass();
    EXPECT_EQ(Status(1), FAN_MANUAL_ON);
    EXPECT_EQ(Status(2), FAN_MANUAL_OFF);
    EXPECT_EQ(Out(RO_FAN + 2), 1);
    Input(pv::rfrk_phloss(0), OI_PHLOSS);
    Set_digi(OI_PHLOSS, 1);
    Pass();
    EXPECT_EQ(pv::rfcd_algo_status(0), COND_PHASE_LOSS);
    EXPECT_EQ(Out(RO_FAN), 1);        // the writer leaves the operator's relay
    EXPECT_EQ(Status(1), FAN_OFF);    // but its status follows the stop
    EXPECT_EQ(Out(RO_FAN + 2), 0);
}

TEST_F(AirCooled, ProofsSetStatusAndFanAlarms)
{
    // Four paired outputs make two stages: fans 1 and 2 are stage 1, fans 3 and 4 are stage 2.
    Fans(4, 1);
    pv::rfcd_air_monitor_fans(0) = 0;   // one proof per fan
    for (int f = 1; f <= 4; ++f)
        Input(pv::rfcd_fan_inp(0, f - 1), OI_FAN + f - 1);
    // Slot f watches fan f, so the slot numbers in the Tripped checks below are fan numbers, not
    // stage numbers.
    for (int f = 1; f <= 4; ++f)
        Alarm_slot(f, ALARM_DEF_FAN_FAIL, 1, f, LEVEL_BELOW, 10);
    Set(SI_DSCH, 200.0f);
    // The relays close in this pass, so a missing proof must not count against them yet. The
    // proofs are judged from the next pass on.
    Pass();   // switched on: no proof read yet
    EXPECT_EQ(Status(1), FAN_ON);
    Set_digi(OI_FAN, 1);       // stage 1: fan 1 proven, fan 2 not
    Set_digi(OI_FAN + 2, 0);   // stage 2: neither
    Set_digi(OI_FAN + 3, 0);
    Pass();
    EXPECT_EQ(Status(1), FAN_ON);
    EXPECT_EQ(Status(2), FAN_ON_NO_RESPONSE);
    EXPECT_FALSE(Tripped(1));
    // Fan alarms go by the fan and not by the stage: fans 1 and 2 share a relay, yet slot 2 trips
    // while slot 1 does not.
    EXPECT_TRUE(Tripped(2));
    EXPECT_TRUE(Tripped(3));
    EXPECT_TRUE(Tripped(4));
}

TEST_F(AirCooled, AllFansOffRotatesTheLeadOnceNotEveryPass)
{
    Fans(3);
    pv::rfcd_auto_rotate(0) = 1;
    Set(SI_DSCH, 170.0f);
    Pass();
    EXPECT_EQ(lead_cond_fan[0], 1);
    // 100 psi is below every cut-out, so all that was running is called off.
    Set(SI_DSCH, 100.0f);
    Pass();   // stage 1 stops
    Pass();   // holding with every relay off: idle, the lead moves on
    EXPECT_EQ(pv::rfcd_algo_status(0), COND_IDLE);
    EXPECT_EQ(lead_cond_fan[0], 2);
    for (int s = 0; s < 30; ++s)
        Pass();
    EXPECT_EQ(lead_cond_fan[0], 2);
}

TEST_F(AirCooled, DailyRotationOncePerDayOnEveryRackAndTheOldLeadStops)
{
    Add_rack(2);
    for (int r = 1; r <= 2; ++r) {
        // The step works on the rack selected here, so the selection has to come before each
        // rack's step, as it does again in the loop over the seconds.
        Refr_set_rack(r);
        pv::rfcd_cond_style(r - 1) = RFCD_COND_STYLE_AIR_COOLED;
        pv::rfcd_num_of_fans(r - 1) = 3;
        pv::rfcd_air_paired_fans(r - 1) = 0;
        pv::rfcd_auto_rotate(r - 1) = 1;
        pv::rfcd_cntl_mthd(r - 1) = CNTL_CUT_IN_OUT;
        for (int s = 1; s <= 3; ++s)
            Relay(pv::rfcd_fan_outp(r - 1, s - 1), RO_FAN + 3 * (r - 1) + s - 1);
    }
    Sensor(pv::rfcd_dsch_psi(0), SI_DSCH, 170.0f);
    // SI_DLEG_PSI is borrowed as a second input and wired as the discharge pressure of rack 2. No
    // drop-leg pressure is involved in this test.
    Sensor(pv::rfcd_dsch_psi(1), SI_DLEG_PSI, 170.0f);
    for (int r = 1; r <= 2; ++r)
        for (int s = 1; s <= 3; ++s)
            Tenths(pv::raw::rfcd_fan_ci_sp(r - 1, s - 1), 150.0f + 10.0f * s), Tenths(pv::raw::rfcd_fan_co_sp(r - 1, s - 1), 130.0f + 10.0f * s);
    // Thirty seconds across midnight: ten before it, then the seconds 0 to 19 of the new day
    // through the remainder. The countdowns tick once a second, ahead of both racks, because they
    // are shared by them; a tick per rack would halve every delay.
    for (int sec = 86390; sec < 86400 + 20; ++sec) {
        pv::syst_current_day_sec() = sec % 86400;
        Refr_tick_countdowns();
        for (int r = 1; r <= 2; ++r) {
            Refr_set_rack(r);
            Aircooled_condenser_step();
        }
    }
    // Both leads must have moved exactly one place. A day change used up by rack 1 would leave
    // rack 2 at 1, and a move in each of the 20 passes after midnight would end at stage 3.
    EXPECT_EQ(lead_cond_fan[0], 2);
    EXPECT_EQ(lead_cond_fan[1], 2);
    EXPECT_EQ(Out(RO_FAN + 1), 1);   // the new lead runs
}

TEST_F(AirCooled, LeadBeyondAShortenedRowStartsAgainFromStageOne)
{
    Fans(3);
    // A lead of 7 has no place in a row of three. The step must put it right before it indexes
    // anything with it, which is why the index fault counter is checked at the end.
    lead_cond_fan[0] = 7;   // left from a longer row
    Set(SI_DSCH, 165.0f);   // only position 1 cuts in
    Pass();
    EXPECT_EQ(lead_cond_fan[0], 1);
    EXPECT_EQ(On(3), std::vector<int>{1});
    EXPECT_EQ(pv::index_faults, 0u);
}

TEST_F(AirCooled, SplitDropsItsStagesAndTheyShowOffSplit)
{
    Fans(4);
    pv::rfcd_air_split_valve_enabl(0) = 1;
    pv::rfcd_air_split_drop_fans(0) = 2;   // even stages
    pv::rfcd_split_method(0) = SPLIT_1VALVE_1SPLIT;
    Relay(pv::rfcd_split_vlv(0), RO_SPLIT_VLV);
    Sensor(pv::glob_outside_air_temp(), SI_OUTSIDE, 20.0f);
    // High enough to call all four positions (the last cut-in is 190) and still under the 275 psi
    // limit, above which the override would release the split. Stages 2 and 4 are thus off because
    // of the split and not for lack of demand.
    Set(SI_DSCH, 250.0f);
    Pass();
    EXPECT_EQ(Out(RO_SPLIT_VLV), 1);
    EXPECT_EQ(On(4), (std::vector<int>{1, 3}));
    EXPECT_EQ(Status(2), FAN_OFF_SPLIT);
    EXPECT_EQ(Status(4), FAN_OFF_SPLIT);
}

// ---------------------------------------------------------------------------------------------
// Targets.

class Targets : public AirCooled {};

TEST_F(Targets, AveragedSensorsExcludeTheLowOne)
{
    Fans(2);
    pv::rfcd_cntl_sensor_type(0) = COND_SENSOR_AVG_COND;
    pv::rfcd_avg_cond_num(0) = 3;
    // The mean of all three would be 87.7. With the 80.0 left out it is (88 + 95) / 2 = 91.5, so
    // the expected value can only come from the exclusion.
    const float temps[3] = {88.0f, 95.0f, 80.0f};
    for (int k = 0; k < 3; ++k) {
        pv::rfcd_avg_cond_type(0, k) = 1;
        Sensor(pv::rfcd_avg_cond_temp(0, k), SI_AVG + k, temps[k]);
    }
    Cond_targets_step();
    EXPECT_FLOAT_EQ(cond_control_value, 91.5f);
    EXPECT_EQ(pv::rfcd_avg_cond_exclude(0, 0), 0);
    EXPECT_EQ(pv::rfcd_avg_cond_exclude(0, 1), 0);
    EXPECT_EQ(pv::rfcd_avg_cond_exclude(0, 2), 1);
    // The working value and the one stored in the database, kept in tenths, have to show the same
    // average.
    EXPECT_FLOAT_EQ(Tenths_of(pv::rfcd_sat_cond_temp(0)), 91.5f);
}

TEST_F(Targets, OffsetsOfHotGasAndHeatReclaim)
{
    Relay(pv::rfct_defr_mast_hot_gas_vlv(0), RO_HOT_GAS);
    Relay(pv::rfhr_outp(0, 0), RO_HR);
    pv::rfcd_enable_hotgas_target(0) = 1;
    pv::rfcd_enable_htrclm_target(0) = 1;
    // Only the two reclaim offsets are set here. The hot gas offsets of 20 and 10 and the 90 F
    // lock expected below come from the database defaults, so a change of those defaults changes
    // this table.
    Tenths(pv::rfcd_htrclm_target_offset(0), 15.0f);
    Tenths(pv::rfcd_htrclm_target_offset_t(0), 5.0f);
    const struct {
        int hot_gas, reclaim;
        float outside;
        int kind;
        float offset;
    } cases[] = {
        {0, 1, 90.0f, OFFSET_PRESSURE, 15.0f},      // at the lock temperature: applies
        {0, 1, 90.0f, OFFSET_TEMPERATURE, 5.0f},
        {0, 1, 90.1f, OFFSET_PRESSURE, 0.0f},       // a tenth above: none
        {1, 1, 50.0f, OFFSET_PRESSURE, 20.0f},      // hot gas wins
        {1, 0, 95.0f, OFFSET_TEMPERATURE, 10.0f},
        {0, 0, 50.0f, OFFSET_PRESSURE, 0.0f},
    };
    // With both relays on the result is 20, neither 15 nor the sum of 35: the offsets exclude each
    // other. Hot gas is also free of the outside lock, as it still gives its 10 at 95 F.
    for (const auto& c : cases) {
        Set_digi(RO_HOT_GAS, c.hot_gas);
        Set_digi(RO_HR, c.reclaim);
        EXPECT_FLOAT_EQ(Cond_target_offset(c.kind, c.outside), c.offset) << c.hot_gas << c.reclaim << c.outside;
    }
}

TEST_F(Targets, ModeSwitchesWithTheOutsideTemperature)
{
    // The function keeps no state; the present mode is passed in. Around 40 with a half-width of
    // 5, mode 3 is taken below 35.0 and mode 2 from 45.0 upwards, and in between the present mode
    // stays. 35.0 therefore gives 2 or 3, depending on where it came from.
    const struct {
        float outside;
        uint8_t present, result;
    } cases[] = {
        {34.9f, 2, 3}, {44.9f, 3, 3}, {45.0f, 3, 2}, {60.0f, 2, 2}, {35.0f, 2, 2}, {40.0f, 2, 2},
        {35.0f, 3, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Nz_mode_by_outside(c.outside, 40.0f, 5.0f, c.present), c.result) << c.outside;
}

TEST_F(Targets, TdTargetIsLimitedAndAMissingOutsideSensorUsesTheFloor)
{
    Fans(2);
    pv::rfcd_cntl_sensor_type(0) = COND_SENSOR_SAT_COND;
    pv::rfcd_cntl_mthd(0) = CNTL_NEUTRAL_ZONE;
    Sensor(pv::rfcd_dleg_psi(0), SI_DLEG_PSI, 200.0f);
    // The rows follow a difference of 15: 80 + 15 = 95, while 30 + 15 = 45 is raised to 60 and 110
    // + 15 = 125 is cut to 117. Without a sensor the floor of 60 takes the place of the outside
    // temperature, giving 60 + 15 = 75.
    const struct {
        bool sensor;
        float outside, target;
    } cases[] = {{false, 0.0f, 75.0f}, {true, 80.0f, 95.0f}, {true, 30.0f, 60.0f}, {true, 110.0f, 117.0f}};
    for (const auto& c : cases) {
        // The row without a sensor has to come first, since nothing unwires the sensor again once
        // a later row has wired it.
        if (c.sensor)
            Sensor(pv::glob_outside_air_temp(), SI_OUTSIDE, c.outside);
        Cond_targets_step();
        EXPECT_FLOAT_EQ(Tenths_of(pv::rfcd_target_temp(0)), c.target) << c.outside;
    }
}

TEST_F(Targets, StagedFansOnATdTargetUnderCutValuesAreHeldOff)
{
    Fans(3);
    pv::rfcd_cntl_sensor_type(0) = COND_SENSOR_SAT_COND;
    Sensor(pv::rfcd_dleg_psi(0), SI_DLEG_PSI, 300.0f);
    // Whatever an earlier rack left in the tables is not used.
    for (int k = 0; k < REFR_COND_FANS; ++k)
        cond_stage_cut_in[k] = cond_stage_cut_out[k] = -1000.0f;
    // The relay starts closed so that the pass has to open it. If the -1000 values in the tables
    // were used as cut-in and cut-out, any pressure would lie above them and the stages would be
    // called.
    Set_digi(RO_FAN, 1);
    Pass();
    EXPECT_EQ(On(3), std::vector<int>{});
}

TEST_F(Targets, NeutralZoneStagesFollowTheController)
{
    Fans(3);
    pv::rfcd_cntl_mthd(0) = CNTL_NEUTRAL_ZONE;
    Tenths(pv::rfcd_target_dsch_psi_sp(0), 180.0f);
    Tenths(pv::rfcd_neutral_zone_psi(0), 10.0f);
    pv::rfcd_plus_zone_secs(0) = 5;
    pv::rfcd_minus_zone_secs(0) = 5;
    Tenths(pv::rfcd_pid_kp(0), 5.0f);
    Tenths(pv::rfcd_pid_outexp(0), 1.0f);
    Tenths(pv::rfcd_plus_mult(0), 1.0f);
    Tenths(pv::rfcd_plus_secs_mult(0), 1.0f);
    Tenths(pv::rfcd_minus_secs_mult(0), 1.0f);
    Tenths(pv::rfcd_minus_mult(0), 1.0f);
    Set(SI_DSCH, 260.0f);
    // Puts the controller into its starting state before the first pass, so that the count of
    // stages does not depend on an earlier test.
    Nz_ctl_init(&cond_nz[0]);
    int most = 0;
    for (int s = 0; s < 60; ++s) {
        Pass();
        most = cond_nz[0].stages_on > most ? cond_nz[0].stages_on : most;
        // Relays and controller are compared after every pass, so a relay that lags or leads the
        // controller by a single second is caught.
        EXPECT_EQ(static_cast<int>(On(3).size()), cond_nz[0].stages_on);
    }
    // Without this the comparison in the loop would also hold for a controller that never added a
    // stage.
    EXPECT_EQ(most, 3);
    Sensor(pv::rfcd_dsch_psi(0), SI_DSCH, 0.0f);
    // Taking away the point number unwires the input, which is different from a reading of 0. All
    // stages must go in the very next pass, without waiting for the 5 second zone delays.
    pv::raw::dbsy_anlg_si_bdpt_num(SI_DSCH - 1) = 0;   // sensor lost: the controller is disabled
    Pass();
    EXPECT_EQ(cond_nz[0].stages_on, 0);
    EXPECT_EQ(On(3), std::vector<int>{});
}

// A fresh database's neutral-zone settings stage fans: with a head pressure far above the target,
// stages are added within a few minutes and the inverter output stays within its limits.
TEST_F(Targets, NeutralZoneWithTheDefaultSettingsAddsFanStages)
{
    Fans(3);
    pv::rfcd_cntl_mthd(0) = CNTL_NEUTRAL_ZONE;
    Tenths(pv::rfcd_target_dsch_psi_sp(0), 180.0f);
    Set(SI_DSCH, 260.0f);
    Nz_ctl_init(&cond_nz[0]);
    // The loop ends as soon as the third stage is on; 300 passes, or five minutes, is the longest
    // the default settings may take.
    for (int s = 0; s < 300 && cond_nz[0].stages_on < 3; ++s)
        Pass();
    EXPECT_EQ(cond_nz[0].stages_on, 3);
    EXPECT_EQ(On(3).size(), 3u);
    EXPECT_LE(cond_nz[0].output, 100.0f);
}

// ---------------------------------------------------------------------------------------------
// Split and subcooling.

TEST(SplitRules, HysteresisOfTheSplitSteps)
{
    // The two rules place their differential differently. The single split is taken at 50 or below
    // and held up to 60, so the whole 10 lies above the set point. A step has half on each side of
    // 40: taken at 35 or below, held up to 45. The limits themselves belong to the split being on,
    // and a tenth above them it is off.
    const struct {
        int state;
        float x;
        int single, step;   // single split t 50 d 10; step t 40 d 10
    } cases[] = {
        {0, 50.0f, 1, 0}, {1, 60.0f, 1, 0}, {1, 60.1f, 0, 0}, {0, 35.0f, 1, 1}, {1, 45.0f, 1, 1},
        {1, 45.1f, 1, 0}, {0, 35.1f, 1, 0}, {0, 50.1f, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Single_split_rule(c.state, 50.0f, 10.0f, c.x), c.single) << c.x;
        EXPECT_EQ(Split_hysteresis(c.state, 40.0f, 10.0f, c.x), c.step) << c.x;
    }
}

TEST(SplitRules, SubcoolingValveBand)
{
    // The band of 0.1 is the full width around 15.0: the valve opens above about 15.05 and shuts
    // below about 14.95. 15.04 lies inside, so it leaves a shut valve shut and an open one open.
    const struct {
        int state;
        float s;
        int wanted;
    } cases[] = {{0, 15.04f, 0}, {0, 15.06f, 1}, {1, 14.96f, 1}, {1, 14.94f, 0}, {1, 15.04f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Spr_valve_wanted(c.state, c.s, 15.0f, 0.1f), c.wanted) << c.s;
}

class Split : public AirCooled {};

TEST_F(Split, SingleSplitByOutsideTemperatureWithItsPressureOverride)
{
    Fans(2);
    pv::rfcd_air_split_valve_enabl(0) = 1;
    Relay(pv::rfcd_split_vlv(0), RO_SPLIT_VLV);
    Relay(pv::rfcd_split_fan(0), RO_SPLIT_FAN);
    Sensor(pv::glob_outside_air_temp(), SI_OUTSIDE, 50.0f);
    Set(SI_DSCH, 150.0f);
    const struct {
        float outside, psi;
        int valve;
    } cases[] = {
        {50.0f, 150.0f, 1}, {60.0f, 150.0f, 1}, {60.1f, 150.0f, 0}, {40.0f, 150.0f, 1},
        {40.0f, 275.1f, 0},   // released by the override
        {40.0f, 200.1f, 0},   // and held released
        {40.0f, 200.0f, 1},   // the override ends
        {150.0f, 150.0f, 1},  // an implausible outside reading keeps the last one
    };
    // The rows are one sequence and the override is latched between them. 200.1 psi leaves the
    // split released only because 275.1 came before it; at 200.0 the latch ends and 40 F brings
    // the split back. In the last row a reading of 150 F, if it were believed, would shut the
    // valve, so its staying open shows that 40 F is still in use.
    for (const auto& c : cases) {
        Set(SI_OUTSIDE, c.outside);
        Set(SI_DSCH, c.psi);
        Split_condenser_step();
        EXPECT_EQ(Out(RO_SPLIT_VLV), c.valve) << c.outside << " " << c.psi;
        EXPECT_EQ(Out(RO_SPLIT_FAN), c.valve);
    }
}

TEST_F(Split, OverrideOfMultiValveMethodsWritesEveryValveOffEvenInManual)
{
    Fans(2);
    pv::rfcd_air_split_valve_enabl(0) = 1;
    pv::rfcd_split_method(0) = SPLIT_3VALVE_3SPLIT;
    for (int i = 0; i < 3; ++i) {
        Relay(pv::rfcd_split_vlv_multi(0, i), RO_SPLIT_MULTI_VLV + i);
        Relay(pv::rfcd_split_fan_multi(0, i), RO_SPLIT_MULTI_FAN + i);
        // Valves and fans start energised so that the release has something to switch off, while
        // the 20 F outside would otherwise ask for the split.
        Set_digi(RO_SPLIT_MULTI_VLV + i, 1);
        Set_digi(RO_SPLIT_MULTI_FAN + i, 1);
    }
    // Unlike the manual fan relay in the phase-loss test, which keeps the operator's state, this
    // manual valve must be written off by the override.
    Manual(RO_SPLIT_MULTI_VLV + 2, 1);
    Sensor(pv::glob_outside_air_temp(), SI_OUTSIDE, 20.0f);
    Set(SI_DSCH, 275.1f);
    Split_condenser_step();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Out(RO_SPLIT_MULTI_VLV + i), 0) << i;
        EXPECT_EQ(Out(RO_SPLIT_MULTI_FAN + i), 0) << i;
    }
    EXPECT_EQ(split_override_flag[0], 1);
    EXPECT_FALSE(Split_active());
}

TEST_F(Split, SubcoolingOpensTheValveOnlyWithEveryStageOnAndBleedsAfterItsDelay)
{
    Fans(2);
    pv::rfcd_enable_frostwarden(0) = 1;
    pv::rfcd_enable_bleed(0) = 1;
    pv::rfcd_bleed_delay_mins(0) = 1;
    // With no elevation the discharge pressure is used as it is, and the subcooling is its
    // saturation temperature less the 70 F of the drop leg.
    pv::rfcd_elevation_offset(0) = 0;
    Relay(pv::rfcd_spr_valve(0), RO_SPR);
    Relay(pv::rfcd_bleed_valve(0), RO_BLEED);
    Sensor(pv::rfcd_dleg_temp(0), SI_DLEG_TEMP, 70.0f);
    Set(SI_DSCH, 250.0f);   // saturation ~ 113 F: subcooling ~ 43 K
    Pass();
    EXPECT_EQ(On(2), (std::vector<int>{1, 2}));
    EXPECT_GT(Tenths_of(pv::rfcd_subcool_temp(0)), 30.0f);
    EXPECT_EQ(Out(RO_SPR), 1);
    // The first pass opened the valve and started the one-minute bleed delay. After 59 further
    // passes one second is left, and the sixtieth opens the bleed valve.
    for (int s = 0; s < 59; ++s)
        Pass();
    EXPECT_EQ(Out(RO_BLEED), 0);
    Pass();
    EXPECT_EQ(Out(RO_BLEED), 1);
    // 135 psi is below both cut-outs (140 and 150). The valve needs every stage on, so it cannot
    // stay open, and the bleed valve goes with it.
    Set(SI_DSCH, 135.0f);   // the stages stop: the valve shuts
    for (int s = 0; s < 3; ++s)
        Pass();
    EXPECT_EQ(Out(RO_SPR), 0);
    EXPECT_EQ(Out(RO_BLEED), 0);
}

TEST_F(Split, ElevationIsTakenOffADischargePressureOnly)
{
    Fans(2);
    pv::rfcd_enable_frostwarden(0) = 1;
    pv::rfcd_elevation_offset(0) = 30;
    Relay(pv::rfcd_spr_valve(0), RO_SPR);
    Sensor(pv::rfcd_dleg_temp(0), SI_DLEG_TEMP, 80.0f);
    Sensor(pv::rfcd_dleg_psi(0), SI_DLEG_PSI, 220.0f);
    Set(SI_DSCH, 230.0f);
    // The elevation correction allows for the liquid column between the discharge reading and the
    // drop leg: 30 x 0.5 = 15 psi, leaving 215. A pressure measured at the drop leg already
    // contains it, so subtracting there would count it twice. The second column selects the
    // drop-leg sensor for subcooling even when control runs on the discharge pressure.
    const struct {
        int control_sensor, spr_sensor;
        float psi;   // the pressure the subcooling is worked out from
    } cases[] = {
        {COND_SENSOR_DISCH_PSI, 0, 230.0f - 15.0f},   // 30 ft of liquid at 0.5 psi per foot
        {COND_SENSOR_DISCH_PSI, 1, 220.0f},
        {COND_SENSOR_DLEG_PSI, 0, 220.0f},            // already read at the drop leg
    };
    for (const auto& c : cases) {
        pv::rfcd_cntl_sensor_type(0) = static_cast<uint8_t>(c.control_sensor);
        pv::rfcd_spr_sensor_type(0) = static_cast<uint8_t>(c.spr_sensor);
        Subcool_control_step();
        // The stored value is in tenths, so it can differ from the exact one by up to 0.05; the
        // tolerance is just above that.
        EXPECT_NEAR(Tenths_of(pv::rfcd_subcool_temp(0)), Refr_psig_to_temp(R404A, c.psi) - 80.0f, 0.051f)
            << c.control_sensor << c.spr_sensor;
    }
}

// ---------------------------------------------------------------------------------------------
// Inverter supervision.

class Inverter : public AirCooled {
protected:
    void SetUp() override
    {
        AirCooled::SetUp();
        Fans(2);
        pv::rfcd_inv_cntl_type(0) = INV_VO;
        Input(pv::rfcd_inv_fault(0), OI_INV_FAULT);
        Input(pv::rfcd_inv_proof(0), OI_INV_PROOF);
        Relay(pv::rfcd_inv_reset(0), RO_INV_RESET);
        Relay(pv::rfcd_inv_bypass(0), RO_INV_BYPASS);
        // Pressure has to stay over the limit for 2 seconds before it causes a bypass, which a
        // test reaches in its third call of Supervise.
        pv::rfcd_high_press_delay(0) = 2;
    }
    static void Supervise()
    {
        // The same order as in Pass, tick first and then the work, but without staging any fans,
        // so the inverter states can be followed alone.
        Refr_tick_countdowns();
        Cond_inverter_supervise();
    }
};

TEST_F(Inverter, NoResetsAllowedBypassesOnTheFirstFault)
{
    pv::rfcd_max_times_to_reset(0) = 0;
    Set_digi(OI_INV_FAULT, 1);
    Supervise();
    EXPECT_EQ(cond_inv_state[0], INV_STATE_BYPASSED);
    EXPECT_EQ(pv::rfcd_inv_status(0), INV_STATUS_BYPASS_FAULT);
    EXPECT_EQ(Out(RO_INV_BYPASS), 1);
    // The bypass relay is locked as well as closed, so ordinary control cannot open it while the
    // bypass lasts.
    EXPECT_EQ(pv::digi_override_status(RO_INV_BYPASS - 1), OVR_LOCKED);
}

TEST_F(Inverter, FaultResetsThenReturnsToNormal)
{
    pv::rfcd_inv_reset_delay(0) = 5;
    Set_digi(OI_INV_FAULT, 1);
    Supervise();
    EXPECT_EQ(pv::rfcd_inv_status(0), INV_STATUS_RESETTING);
    EXPECT_EQ(pv::rfcd_num_of_resets(0), 1);
    EXPECT_EQ(Out(RO_INV_RESET), 1);
    Set_digi(OI_INV_FAULT, 0);
    // The fault is already gone, yet the reset runs its full time. After the pass that started it,
    // five more still show resetting, and the one after them returns to normal and releases the
    // reset relay.
    for (int s = 0; s < 5; ++s) {
        Supervise();
        EXPECT_EQ(cond_inv_state[0], INV_STATE_RESETTING) << s;
    }
    Supervise();
    EXPECT_EQ(cond_inv_state[0], INV_STATE_NORMAL);
    EXPECT_EQ(pv::rfcd_inv_status(0), INV_STATUS_OK);
    EXPECT_EQ(Out(RO_INV_RESET), 0);
    EXPECT_EQ(Out(RO_INV_BYPASS), 0);
}

TEST_F(Inverter, ProofReturningInTimeNeedsNoReset)
{
    pv::rfcd_inv_proof_delay(0) = 5;
    pv::rfcd_inv_run_stat(0) = 1;
    Set_digi(OI_INV_PROOF, 0);
    // Four passes stay inside the 5 second proof delay, so the supervision is still waiting. A
    // proof that comes back now ends the wait without counting a reset.
    for (int s = 0; s < 4; ++s)
        Supervise();
    EXPECT_EQ(cond_inv_state[0], INV_STATE_WAIT_PROOF);
    Set_digi(OI_INV_PROOF, 1);
    Supervise();
    EXPECT_EQ(cond_inv_state[0], INV_STATE_NORMAL);
    EXPECT_EQ(pv::rfcd_num_of_resets(0), 0);
}

TEST_F(Inverter, ClearingTheBypassWhilePressureIsHighKeepsIt)
{
    Set(SI_DSCH, 290.0f);
    for (int s = 0; s < 3; ++s)
        Supervise();
    EXPECT_EQ(pv::rfcd_inv_status(0), INV_STATUS_BYPASS_PRESSURE);
    // The request is written straight into the status field here. At 290 psi the reason for the
    // bypass still holds, so the supervision turns the request back into BYPASS_ON instead of
    // dropping it.
    pv::rfcd_inv_bypass_stat(0) = BYPASS_CLEAR_REQUESTED;
    Supervise();
    EXPECT_EQ(pv::rfcd_inv_bypass_stat(0), BYPASS_ON);
    EXPECT_EQ(pv::rfcd_inv_status(0), INV_STATUS_BYPASS_PRESSURE);
    EXPECT_EQ(cond_inv_state[0], INV_STATE_BYPASSED);
    // The operator's clear: the relay goes back to control and the supervision leaves the bypass.
    Set(SI_DSCH, 200.0f);
    // This is the operator's path: the write to the clear item only leaves a request in the bypass
    // status, and the next supervision pass carries it out. The rack is given as 1 here, while the
    // arrays use index 0.
    EXPECT_EQ(Db_putval(1, rfcd_clear_inv_bypass, 1), DB_AOK);
    EXPECT_EQ(pv::rfcd_inv_bypass_stat(0), BYPASS_CLEAR_REQUESTED);
    Supervise();
    EXPECT_EQ(cond_inv_state[0], INV_STATE_NORMAL);
    EXPECT_EQ(pv::rfcd_inv_status(0), INV_STATUS_OK);
    EXPECT_EQ(Out(RO_INV_BYPASS), 0);
    EXPECT_EQ(pv::digi_override_status(RO_INV_BYPASS - 1), OVR_AUTO);
}

TEST_F(Inverter, ExhaustInverterBypassIsClearedByTheOperator)
{
    pv::rffn_inv_cntl_type() = INV_VO;
    // The exhaust fan inverter has its own supervision and state, with no rack index. Its points
    // are shifted by 10 to keep clear of those the fixture wired for the condenser inverter.
    Input(pv::rffn_inv_fault(), OI_INV_FAULT + 10);
    Relay(pv::rffn_inv_bypass(), RO_INV_BYPASS + 10);
    pv::rffn_max_times_to_reset() = 0;
    Set_digi(OI_INV_FAULT + 10, 1);
    Exhaust_inverter_supervise();
    EXPECT_EQ(exhfan_inv_state, INV_STATE_BYPASSED);
    EXPECT_EQ(pv::rffn_inv_status(), INV_STATUS_BYPASS_FAULT);
    EXPECT_EQ(Out(RO_INV_BYPASS + 10), 1);
    // The fault has to be gone before the clear. With no resets allowed, a fault still present
    // would lead to a bypass again.
    Set_digi(OI_INV_FAULT + 10, 0);
    EXPECT_EQ(Db_putval(1, rffn_clear_inv_bypass), DB_AOK);
    Exhaust_inverter_supervise();
    EXPECT_EQ(exhfan_inv_state, INV_STATE_NORMAL);
    EXPECT_EQ(pv::rffn_inv_status(), INV_STATUS_OK);
    EXPECT_EQ(Out(RO_INV_BYPASS + 10), 0);
    EXPECT_EQ(pv::rffn_algo_status(), COND_HOLDING);
}

TEST_F(Inverter, ABypassOutlastsARestartOfTheTask)
{
    // Condenser (relay variant) and exhaust fan inverters bypassed on a fault; then the task is
    // stopped and started again (its initialisation returns every supervision state to normal).
    // The bypass stays: relays forced, status kept, alarm held; the operator's clear then ends
    // it as it would have without the restart.
    constexpr int COND_SLOT = 5, EXH_SLOT = 6, LEVEL_NON_ZERO = 6;
    Alarm_test_slot({.slot = COND_SLOT, .def = ALARM_DEF_COND_INV_FAIL, .i1 = 1, .i2 = 0, .i3 = 0,
                     .level = LEVEL_NON_ZERO});
    Alarm_test_slot({.slot = EXH_SLOT, .def = ALARM_DEF_EXHA_INV_FAIL, .i1 = 0, .i2 = 0, .i3 = 0,
                     .level = LEVEL_NON_ZERO});
    pv::rfcd_max_times_to_reset(0) = 0;
    pv::rffn_inv_cntl_type() = INV_VO;
    Input(pv::rffn_inv_fault(), OI_INV_FAULT + 10);
    Relay(pv::rffn_inv_reset(), RO_INV_RESET + 10);
    Relay(pv::rffn_inv_bypass(), RO_INV_BYPASS + 10);
    pv::rffn_max_times_to_reset() = 0;
    Set_digi(OI_INV_FAULT, 1);
    Set_digi(OI_INV_FAULT + 10, 1);
    auto both = [] {
        Supervise();
        Exhaust_inverter_supervise();
        // Lets the tasks that are due run after the supervision, before the alarm slots are looked
        // at.
        Run_all_pending_tasks();
    };
    both();
    both();
    // These are assertions that end the test, because everything after the restart means nothing
    // unless both inverters were bypassed and alarmed before it.
    ASSERT_EQ(cond_inv_state[0], INV_STATE_BYPASSED);
    ASSERT_EQ(exhfan_inv_state, INV_STATE_BYPASSED);
    ASSERT_TRUE(Tripped(COND_SLOT));
    ASSERT_TRUE(Tripped(EXH_SLOT));

    Refr_initialise();   // STOPR, STARTR
    // With both faults gone after the restart, no input gives a reason for a bypass. Whatever
    // holds it through the next five passes must come from what the database kept.
    Set_digi(OI_INV_FAULT, 0);
    Set_digi(OI_INV_FAULT + 10, 0);
    for (int s = 0; s < 5; ++s)
        both();
    EXPECT_EQ(cond_inv_state[0], INV_STATE_BYPASSED);
    EXPECT_EQ(exhfan_inv_state, INV_STATE_BYPASSED);
    EXPECT_EQ(pv::rfcd_inv_status(0), INV_STATUS_BYPASS_FAULT);
    EXPECT_EQ(pv::rffn_inv_status(), INV_STATUS_BYPASS_FAULT);
    for (const int relay : {RO_INV_BYPASS, RO_INV_BYPASS + 10}) {
        EXPECT_EQ(Out(relay), 1) << relay;
        EXPECT_EQ(pv::digi_override_status(relay - 1), OVR_LOCKED) << relay;
    }
    EXPECT_TRUE(Tripped(COND_SLOT));
    EXPECT_TRUE(Tripped(EXH_SLOT));

    // The operator's clears are carried out: bypass off, status OK, alarms cleared.
    ASSERT_EQ(Db_putval(1, rfcd_clear_inv_bypass, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rffn_clear_inv_bypass), DB_AOK);
    both();
    EXPECT_EQ(cond_inv_state[0], INV_STATE_NORMAL);
    EXPECT_EQ(exhfan_inv_state, INV_STATE_NORMAL);
    // The request is used up when it is carried out; one left standing would act on a later bypass
    // as well.
    EXPECT_EQ(pv::rfcd_inv_bypass_stat(0), BYPASS_NONE);
    EXPECT_EQ(pv::rffn_inv_bypass_stat(), BYPASS_NONE);
    EXPECT_EQ(pv::rfcd_inv_status(0), INV_STATUS_OK);
    EXPECT_EQ(pv::rffn_inv_status(), INV_STATUS_OK);
    EXPECT_EQ(Out(RO_INV_BYPASS), 0);
    EXPECT_EQ(Out(RO_INV_BYPASS + 10), 0);
    EXPECT_FALSE(Tripped(COND_SLOT));
    EXPECT_FALSE(Tripped(EXH_SLOT));
}

TEST_F(Inverter, WaterCooledCondenserNeverBypassesOnPressure)
{
    pv::rfcd_cond_style(0) = RFCD_COND_STYLE_WATER_COOLED;
    Set(SI_DSCH, 400.0f);
    // 400 psi is far over the limit and 30 passes far beyond the 2 second delay, so an air-cooled
    // condenser would have been bypassed long before the end.
    for (int s = 0; s < 30; ++s)
        Supervise();
    EXPECT_EQ(cond_inv_state[0], INV_STATE_NORMAL);
    EXPECT_NE(pv::rfcd_inv_status(0), INV_STATUS_BYPASS_PRESSURE);
}

TEST_F(Inverter, BypassedInverterHoldsTheControllerAtFullOutput)
{
    pv::rfcd_cntl_mthd(0) = CNTL_NEUTRAL_ZONE;
    pv::rfcd_target_mode(0) = 3;
    Tenths(pv::rfcd_min_speed(0), 20.0f);
    Wire(pv::rfcd_inv(0), BDPT_KIND_VO, VO_INV);
    pv::rfcd_max_times_to_reset(0) = 0;
    Set_digi(OI_INV_FAULT, 1);
    // Below the 275 psi limit, so the bypass that follows comes from the fault and not from the
    // pressure.
    Set(SI_DSCH, 200.0f);
    Pass();
    EXPECT_EQ(pv::rfcd_inv_status(0), INV_STATUS_BYPASS_FAULT);
    // A bypassed inverter no longer regulates, so both output limits are pinned to 100 in place of
    // the configured minimum of 20. The controller also runs in mode 2 although the target mode is
    // set to 3.
    EXPECT_FLOAT_EQ(cond_nz[0].out_min, 100.0f);
    EXPECT_FLOAT_EQ(cond_nz[0].out_max, 100.0f);
    EXPECT_EQ(cond_nz[0].mode, 2);
}

}  // namespace
