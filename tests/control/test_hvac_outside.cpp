// What a unit does with outside air and its own condenser, against the zone plant: the outside
// damper on its schedule and its cold-weather lockout, the condenser fans holding the liquid
// lines of two refrigerant circuits, and the pre-conditioning coils that cool hot outside air.
#include <algorithm>

#include "tests/control/hvac_fixture.h"
#include "tests/support/refr_plant_model.h"

namespace {

constexpr ALARM_DEF_NUM ALARM_HVAC_FIRE = ALARM_DEF_HVAC_FIRE;
constexpr int32_t ALARM_LEVEL_NON_ZERO = 9;
constexpr int32_t FIRE_SLOT = 20;

class HvacDamper : public HvacTest {
protected:
    void SetUp() override
    {
        HvacTest::SetUp();
        Zone_configure(&zone, 1, false);
        Zone_configure_damper(&zone);
        plant_on = false;
        ASSERT_EQ(Db_putval(1, hvdm_amb_lockout_enable, 1), DB_AOK);
        // One schedule over the whole day.
        ASSERT_EQ(Db_putval(1, hvdm_num_of_scheds, 1), DB_AOK);
        ASSERT_EQ(Db_putval(10, hvdm_sched_type, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(0, hvdm_sched_on_time, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(2359, hvdm_sched_off_time, 1, 1), DB_AOK);
        Sensor(zone.io.outdoor_sensor, 50.0f);
        Start();
        Pass();
    }
    static uint8_t Damper() { return pv::hvac_damper_status(0); }
};

}  // namespace

TEST_F(HvacDamper, ScheduleLockoutOverrideAndUnreadableOutside)
{
    EXPECT_EQ(Damper(), DMS_OPEN);
    EXPECT_TRUE(On(zone.io.damper_relay));

    // Set point 35.0, outside dead band 2.0: locked below 33.0, free at 33.0, closed while locked
    // even within its schedule.
    const struct {
        float outside;
        uint8_t status;
    } lockout[] = {{33.0f, DMS_OPEN}, {32.9f, DMS_LOCKED_OUT}, {32.0f, DMS_LOCKED_OUT}, {33.0f, DMS_OPEN}};
    for (const auto& c : lockout) {
        Sensor(zone.io.outdoor_sensor, c.outside);
        Pass();
        EXPECT_EQ(Damper(), c.status) << c.outside;
        EXPECT_EQ(On(zone.io.damper_relay), c.status == DMS_OPEN) << c.outside;
    }

    // An unreadable outside sensor changes nothing: a locked damper stays locked.
    Sensor(zone.io.outdoor_sensor, 30.0f);
    Pass();
    ASSERT_EQ(Damper(), DMS_LOCKED_OUT);
    Sensor_fault(zone.io.outdoor_sensor, true);
    Passes(3);
    EXPECT_EQ(Damper(), DMS_LOCKED_OUT);
    Sensor_fault(zone.io.outdoor_sensor, false);
    Sensor(zone.io.outdoor_sensor, 50.0f);
    Pass();
    EXPECT_EQ(Damper(), DMS_OPEN);

    // Held shut by hand: Manual Closed, the relay left to the hand.
    ASSERT_EQ(Db_putval(2, digi_override_status, DB_IDX_POINT, zone.io.damper_relay), DB_AOK);
    Set_digital(zone.io.damper_relay, 0);
    Pass();
    EXPECT_EQ(Damper(), DMS_MANUAL_CLOSED);
    ASSERT_EQ(Db_putval(0, digi_override_status, DB_IDX_POINT, zone.io.damper_relay), DB_AOK);
    Pass();
    EXPECT_EQ(Damper(), DMS_OPEN);
    EXPECT_TRUE(On(zone.io.damper_relay));

    // The schedule taken away under the running task: closed.
    ASSERT_EQ(Db_putval(0, hvdm_num_of_scheds, 1), DB_AOK);
    Pass();
    EXPECT_EQ(Damper(), DMS_CLOSED);
    EXPECT_FALSE(On(zone.io.damper_relay));
}

namespace {

class HvacCondenser : public HvacTest {
protected:
    void Configure(int fans)
    {
        Zone_configure(&zone, 4, false);
        Zone_configure_condenser(&zone, fans);
        for (int s = 1; s <= 4; ++s)
            ASSERT_EQ(Db_putfval(70.0f, hvcl_target, 1, s), DB_AOK);
        // Every cooling stage runs all day; the condenser fans carry the heat away.
        zone.outdoor_temp = 55.0f;
        zone.heat_gain = 0.1f;
        zone.stage_cooling = 0.0f;
        zone.envelope = 0.0f;
        zone.zone_temp = 80.0f;
        zone.liquid_per_stage = 6.0f;
        zone.liquid_per_fan = 3.0f;
    }
    static uint8_t Fan(int f) { return pv::hvcd_fan_status(0, f - 1); }
};

}  // namespace

TEST_F(HvacCondenser, SixFansHoldTheLiquidLinesAndKeepTheirMinimumRuns)
{
    // Steps 60, 62 and 64 with a dead band of 1.0: the first fan of each half holds its circuit
    // above 59.0, the second cycles between its thresholds 61.0 and 63.0.
    Configure(6);
    for (int k = 1; k <= 3; ++k)
        ASSERT_EQ(Db_putfval(58.0f + 2.0f * k, hvcd_stage_sp, 1, k), DB_AOK);
    Start();
    Seconds(1800);
    Zone_log_restart(&zone);
    int before = 0;
    for (int f = 0; f < 6; ++f)
        before += zone.fan_log[f].starts;
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (int t = 0; t < 4 * 3600; ++t) {
        Seconds(1);
        for (int c = 0; c < 2; ++c) {
            lo[c] = std::min(lo[c], zone.liquid_temp[c]);
            hi[c] = std::max(hi[c], zone.liquid_temp[c]);
        }
    }
    int starts = -before;
    for (int f = 0; f < 6; ++f) {
        starts += zone.fan_log[f].starts;
        if (zone.fan_log[f].shortest_run != 0x7FFFFFFF) {
            EXPECT_GE(zone.fan_log[f].shortest_run, 120) << "fan " << f + 1;
        }
    }
    EXPECT_GT(starts, 4) << "the fans cycle";
    for (int c = 0; c < 2; ++c) {
        EXPECT_GE(lo[c], 59.0f) << "circuit " << c + 1;
        EXPECT_LE(hi[c], 65.0f) << "circuit " << c + 1;
    }
}

TEST_F(HvacCondenser, StepsHalvesAndTheRi4ShutDown)
{
    Configure(8);
    plant_on = false;
    for (int s = 1; s <= 4; ++s)
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvcl_cool_stages_inp, 1, s), DB_AOK);
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_inp, 1), DB_AOK);
    // Rising steps: 60, 62, 64 and 66 (the fourth only with eight fans).
    for (int k = 1; k <= 4; ++k)
        ASSERT_EQ(Db_putfval(58.0f + 2.0f * k, hvcd_stage_sp, 1, k), DB_AOK);
    const int* liq = zone.io.liquid_sensor;
    for (int k = 0; k < 4; ++k)
        Sensor(liq[k], 50.0f);
    Start();
    Pass();
    // Sensor 2 alone at 65.0: fans 1 to 3 (steps 60, 62, 64 need 61, 63, 65) on, fan 4 (step 66)
    // and the second half off.
    Sensor(liq[1], 65.0f);
    Pass();
    for (int f = 1; f <= 8; ++f)
        EXPECT_EQ(On(zone.io.cond_fan[f - 1]), f <= 3) << "fan " << f;
    EXPECT_EQ(pv::hvcd_status(0), 3);
    // Sensor 3 at 67.0: all four of the second half.
    Sensor(liq[2], 67.0f);
    Pass();
    for (int f = 5; f <= 8; ++f)
        EXPECT_TRUE(On(zone.io.cond_fan[f - 1])) << "fan " << f;
    // Down to 59.1: kept on above each step's set point less its dead band ... fan 1 keeps.
    Sensor(liq[1], 59.1f);
    Passes(3);
    EXPECT_TRUE(On(zone.io.cond_fan[0]));
    // At or below 59.0 on both: off once the minimum run has passed.
    Sensor(liq[1], 59.0f);
    Pass();
    EXPECT_EQ(Fan(1), 9) << "On-Minimum Run";
    Seconds(130);
    EXPECT_FALSE(On(zone.io.cond_fan[0]));
    EXPECT_EQ(Fan(1), 0);

    // Eight fans to six under the running task: fans 7 and 8 stop.
    ASSERT_EQ(Db_putval(1, hvac_num_cond_fans, 1), DB_AOK);
    Pass();
    EXPECT_FALSE(On(zone.io.cond_fan[6]));
    EXPECT_FALSE(On(zone.io.cond_fan[7]));
    // Fans 4 to 6 now follow sensors 3 and 4 on steps 1 to 3.
    EXPECT_TRUE(On(zone.io.cond_fan[3]));

    // An RI4 unit shut down on fire: every fan relay 0, the statuses kept.
    // The wired plant taken as an RI4 unit: the method stored as it stands, so that its
    // set-up action does not take the stages and fan back.
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_RI4;
    const int fire = Plant_wire(hvac_mntr_fire);
    Slot(FIRE_SLOT, ALARM_HVAC_FIRE, 1, 0, ALARM_LEVEL_NON_ZERO);
    ASSERT_EQ(Db_putval(1, hvfn_shtdwn_on_fire_alarm, 1), DB_AOK);
    Pass();
    ASSERT_TRUE(On(zone.io.cond_fan[3]));
    Set_digital(fire, 1);
    Pass();
    ASSERT_EQ(Unit_status(), HST_DOWN_FIRE);
    for (int f = 1; f <= 6; ++f)
        EXPECT_FALSE(On(zone.io.cond_fan[f - 1])) << "fan " << f;
    EXPECT_EQ(Fan(4), 3) << "the status stays";
}

namespace {

class HvacPrecond : public HvacTest {
protected:
    void SetUp() override
    {
        HvacTest::SetUp();
        // Four stages, the last two pre-conditioning coils.
        Zone_configure(&zone, 4, false);
        Zone_configure_damper(&zone);
        plant_on = false;
        ASSERT_EQ(Db_putval(2, hvcl_num_precond_coils, 1), DB_AOK);
        ASSERT_EQ(Db_putval(1, hvdm_num_of_scheds, 1), DB_AOK);
        ASSERT_EQ(Db_putval(10, hvdm_sched_type, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(0, hvdm_sched_on_time, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(2359, hvdm_sched_off_time, 1, 1), DB_AOK);
        for (int s = 1; s <= 4; ++s)
            ASSERT_EQ(Db_putval(DB_POINT_FREE, hvcl_cool_stages_inp, 1, s), DB_AOK);
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_inp, 1), DB_AOK);
        ASSERT_EQ(Db_putval(0, hvcl_predelay_interval, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(2, hvcl_predelay_interval, 1, 3), DB_AOK);
        ASSERT_EQ(Db_putval(3, hvcl_predelay_interval, 1, 4), DB_AOK);
        // Stage 1 wanted (target 74.0 at 76.0), stage 2 not (target 80.0).
        ASSERT_EQ(Db_putfval(80.0f, hvcl_target, 1, 2), DB_AOK);
        Sensor(zone.io.outdoor_sensor, 85.0f);
        Sensor(zone.io.zone_sensor[0], 76.0f);
        Sensor(zone.io.zone_sensor[1], 76.0f);
        Sensor(zone.io.return_sensor, 78.0f);
        for (int s = 0; s < 4; ++s)
            Sensor(zone.io.coil_sensor[s], 50.0f);
        // The damper's proof follows its relay.
        Start();
    }
    void Pass_with_damper()
    {
        Set_digital(zone.io.damper_proof, On(zone.io.damper_relay) ? 1 : 0);
        Pass();
    }
};

}  // namespace

TEST_F(HvacPrecond, CoilsRunWithCoolingOnHotOutsideAir)
{
    // Stage 1 running; coil 1 (enable 50) after 2 minutes, coil 2 (enable 80) after 3.
    int coil1 = -1, coil2 = -1;
    for (int t = 0; t < 400 && (coil1 < 0 || coil2 < 0); t += 3) {
        Pass_with_damper();
        if (coil1 < 0 && Cool_status(3) == CLS_DESIRED)
            coil1 = t;
        if (coil2 < 0 && Cool_status(4) == CLS_DESIRED)
            coil2 = t;
    }
    ASSERT_TRUE(On(zone.io.stage_relay[0]));
    EXPECT_GE(coil1, 120);
    EXPECT_GE(coil2, 180);
    Passes(3);
    EXPECT_TRUE(On(zone.io.stage_relay[2]));
    EXPECT_TRUE(On(zone.io.stage_relay[3]));

    // Stage 1 no longer wanted: in the first pass that reads its relay off, both coils go to
    // Off-Verifying.
    Sensor(zone.io.zone_sensor[0], 70.0f);
    Sensor(zone.io.zone_sensor[1], 70.0f);
    int guard = 0;
    while (On(zone.io.stage_relay[0]) && guard++ < 100)
        Pass_with_damper();
    ASSERT_FALSE(On(zone.io.stage_relay[0]));
    Pass_with_damper();
    EXPECT_EQ(Cool_status(3), CLS_OFF_VERIFYING);
    EXPECT_EQ(Cool_status(4), CLS_OFF_VERIFYING);
}

TEST_F(HvacPrecond, ACoilBelowItsLimitStopsAfterThePostDelayAndTheFreezeStatSkipsTheDewCheck)
{
    ASSERT_EQ(Db_putval(1, hvcl_frzprot_cntl_type, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvcl_predelay_interval, 1, 3), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvcl_predelay_interval, 1, 4), DB_AOK);
    Passes(10);
    for (int i = 0; i < 10; ++i)
        Pass_with_damper();
    ASSERT_EQ(Cool_status(3), CLS_ON);
    // Leaving air 39.9 against a limit of 40.0: not fit; the coil stops after its post-delay.
    Sensor(zone.io.coil_sensor[2], 39.9f);
    int t = 0;
    while (Cool_status(3) == CLS_ON && t < 200) {
        Pass_with_damper();
        t += 3;
    }
    EXPECT_EQ(Cool_status(3), CLS_OFF_VERIFYING);
    EXPECT_GE(t, 60);
    EXPECT_EQ(Cool_status(4), CLS_ON) << "coil 2 still fit";

    // Freeze stat type with the dew check asked: no coil temperature is read, so a humid outside
    // (dew point far above the coil) does not stop coil 2.
    const int rh = Plant_wire(hvdh_outside_humidity);
    Sensor(rh, 95.0f);
    ASSERT_EQ(Db_putval(1, hvcl_precond_use_dewpt, 1), DB_AOK);
    // The type is switched in storage: its change action would give the wired coil sensors back
    // (and allocate a freeze stat input the plant does not wire); the task reads only the type.
    pv::hvcl_frzprot_cntl_type(0) = 2;
    Passes(3);
    EXPECT_EQ(Cool_status(4), CLS_ON);
    // With the coil sensor type the same outside stops it at once.
    pv::hvcl_frzprot_cntl_type(0) = 1;
    Pass_with_damper();
    EXPECT_EQ(Cool_status(4), CLS_OFF_VERIFYING);
}
