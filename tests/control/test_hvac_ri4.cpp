// RI4 units against the zone plant: the four cooling stages come on in sequence after the fan's
// start delay and go off in the reverse order, a day of cycling keeps the minimum runs and the
// stage delay, the smart coil trims the coil through the bypass damper, and the heating families
// take their start delays by their own rules.
#include <algorithm>
#include <string>
#include <vector>

#include "control/hvac/hvac_ri4.h"
#include "tests/control/hvac_fixture.h"
#include "tests/support/refr_plant_model.h"

namespace {

constexpr int STAGES = 4;
constexpr int MOTOR_DELAY = 10;
constexpr int STAGE_DELAY = 180;
constexpr int MIN_RUN = 120;

class HvacRi4 : public HvacTest {
protected:
    void SetUp() override
    {
        HvacTest::SetUp();
        ASSERT_EQ(Db_putval(1, syst_hvac_algo_interval), DB_AOK);
        Zone_configure(&zone, STAGES, true);
        // The wired plant taken as an RI4 unit: the method stored as it stands, so that its
        // set-up action does not take the stages and fan back.
        pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_RI4;
        zone.io.bypass_damper = Plant_wire(hvac_bypass_damper, 1);
        zone.outdoor_temp = 95.0f;
        zone.envelope = 0.001f;
        zone.stage_cooling = 0.006f;
        zone.heat_gain = 0.0f;
        zone.zone_temp = 80.0f;
    }
    // The relays alone decide: the plant's proofs off, the inputs of the stages (parameter
    // `stage_inputs`, stages 1 to `stages`) and of both fan speeds freed.
    void Outputs_alone(int32_t stage_inputs, int stages)
    {
        plant_on = false;
        for (int s = 1; s <= stages; ++s)
            ASSERT_EQ(Db_putval(DB_POINT_FREE, stage_inputs, 1, s), DB_AOK);
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_hi_speed_inp, 1), DB_AOK);
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_lo_speed_inp, 1), DB_AOK);
    }
    // Both zone sensors and the return air read `degf`.
    void Space_reads(float degf)
    {
        for (int p : {zone.io.zone_sensor[0], zone.io.zone_sensor[1], zone.io.return_sensor})
            Sensor(p, degf);
    }
    // The second at which each stage first showed `state` after a pass, from now on (-1 never).
    void Times_of(uint8_t state, int seconds, std::vector<int>* at)
    {
        at->assign(STAGES, -1);
        for (int t = 1; t <= seconds; ++t) {
            Seconds(1);
            for (int s = 1; s <= STAGES; ++s)
                if ((*at)[s - 1] < 0 && Cool_status(s) == state)
                    (*at)[s - 1] = t;
        }
    }
};

}  // namespace

TEST_F(HvacRi4, StagesComeOnInSequenceAndLeaveInReverse)
{
    Start();
    // Demand at the first pass: stage k is Desired motor delay + (k - 1) stage delays later.
    Seconds(1);
    ASSERT_EQ(Cool_status(1), CLS_PRE_DELAY);
    ASSERT_EQ(Cool_status(4), CLS_PRE_DELAY);
    std::vector<int> desired;
    Times_of(CLS_DESIRED, 700, &desired);
    for (int s = 1; s <= STAGES; ++s)
        EXPECT_EQ(desired[s - 1], MOTOR_DELAY + (s - 1) * STAGE_DELAY) << "stage " << s;
    for (int s = 1; s <= STAGES; ++s)
        ASSERT_TRUE(On(zone.io.stage_relay[s - 1])) << s;
    EXPECT_TRUE(On(zone.io.hi_relay));

    // Demand gone: stage 4 leaves first, then each one a stage delay after the one above it.
    zone.outdoor_temp = 60.0f;
    std::vector<int> off;
    Times_of(CLS_OFF, 1800, &off);
    for (int s = 1; s <= STAGES; ++s)
        ASSERT_GE(off[s - 1], 0) << s;
    for (int s = 1; s < STAGES; ++s)
        EXPECT_GE(off[s - 1] - off[s], STAGE_DELAY - 1) << "stage " << s;
    EXPECT_EQ(Unit_status(), HST_SATISFIED);
    Pass();
    EXPECT_FALSE(On(zone.io.hi_relay)) << "the fan is back on low speed";
}

TEST_F(HvacRi4, ADayOfCyclingKeepsMinimumRunsAndTheStageDelay)
{
    // A load that two or three stages meet: the stages cycle all day.
    zone.outdoor_temp = 90.0f;
    zone.heat_gain = 0.0f;
    zone.envelope = 0.001f;
    zone.stage_cooling = 0.0065f;
    Start();
    Seconds(3600);
    Zone_log_restart(&zone);
    int before[STAGES];
    for (int s = 0; s < STAGES; ++s)
        before[s] = zone.log[s].starts;
    Seconds(6 * 3600);
    // The target raised under the running task.
    ASSERT_EQ(Db_putfval(76.0f, hvcl_target, 1, 1), DB_AOK);
    Seconds(6 * 3600);
    std::vector<int> starts;
    int cycles = 0;
    for (int s = 0; s < STAGES; ++s) {
        cycles += zone.log[s].starts - before[s];
        if (zone.log[s].shortest_run != 0x7FFFFFFF) {
            EXPECT_GE(zone.log[s].shortest_run, MIN_RUN) << "stage " << s + 1;
        }
        for (int i = before[s]; i < zone.log[s].starts && i < ZONE_STARTS_KEPT; ++i)
            starts.push_back(zone.log[s].start_at[i]);
    }
    EXPECT_GT(cycles, 4) << "the stages cycle";
    std::sort(starts.begin(), starts.end());
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], STAGE_DELAY) << "starts at " << starts[i - 1] << " and " << starts[i];
    EXPECT_NEAR(zone.zone_temp, 76.0f, 3.0f);
}

TEST_F(HvacRi4, SmartCoilTrimsTheCoilTowardsTheEnteringDewPoint)
{
    // Cool enough to need no cooling, humid: the unit dehumidifies.  The coil sinks as more air
    // bypasses it.
    zone.zone_temp = 72.0f;
    zone.outdoor_temp = 72.0f;
    zone.stage_cooling = 0.0f;
    zone.humidity = 60.0f;
    zone.coil_floor = 50.0f;
    zone.coil_per_load = 0.0f;
    zone.bypass_cooling = 20.0f;
    const int entering = Plant_wire(hvac_entering_air_temp, 1);
    const int entering_rh = Plant_wire(hvac_entering_air_hum, 1);
    Sensor(entering, 80.0f);
    Sensor(entering_rh, 45.0f);
    ASSERT_EQ(Db_putval(DEHUM_COOLING, hvdh_type, 1), DB_AOK);
    Start();
    Seconds(900);
    ASSERT_EQ(Unit_status(), HST_DEHUMIDIFY);
    ASSERT_EQ(Cool_status(1), CLS_DEHUMIDIFYING);
    const float theta = pv::hvac_calc_dewpoint_entering(0) / 10.0f - 10.0f;
    // Each pass moves the damper by 4.0 towards the coil temperature that meets the dew point.
    float last = pv::anlg_current_value(zone.io.bypass_damper - 1) / 10.0f;
    int moves = 0;
    for (int i = 0; i < 600; ++i) {
        Pass();
        // The coil as the pass read it (the plant writes its sensors before the task runs).
        const int coil = pv::anlg_current_value(zone.io.coil_sensor[0] - 1);
        const int theta10 = pv::hvac_calc_dewpoint_entering(0) - pv::hvac_smart_coil_constant(0);
        const float now = pv::anlg_current_value(zone.io.bypass_damper - 1) / 10.0f;
        ASSERT_GE(now, 0.0f);
        ASSERT_LE(now, 100.0f);
        const float expected = coil > theta10   ? std::min(last + 4.0f, 100.0f)
                               : coil < theta10 ? std::max(last - 4.0f, 0.0f)
                                                : last;
        ASSERT_FLOAT_EQ(now, expected) << "pass " << i << ", coil " << coil << ", aim " << theta10;
        moves += now != last ? 1 : 0;
        last = now;
    }
    EXPECT_GT(moves, 100);
    EXPECT_NEAR(zone.coil_temp[0], theta, 2.0f);

    // No running coil readable: the damper stays where it is.
    for (int s = 0; s < STAGES; ++s)
        Sensor_fault(zone.io.coil_sensor[s], true);
    Seconds(1);
    const float held = pv::anlg_current_value(zone.io.bypass_damper - 1) / 10.0f;
    Passes(5);
    EXPECT_FLOAT_EQ(pv::anlg_current_value(zone.io.bypass_damper - 1) / 10.0f, held);
}

TEST_F(HvacRi4, HeatingFamiliesTakeTheirOwnStartDelays)
{
    // Two reclaim and two staging stages on an RI4 unit in a cold space.
    Zone_configure_heat(&zone, 2, AUX_STAGING, 2);
    plant_on = false;
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvht_htrm_inp, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvht_htrm_inp, 1, 2), DB_AOK);
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_hi_speed_inp, 1), DB_AOK);
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_lo_speed_inp, 1), DB_AOK);
    for (int p : {zone.io.zone_sensor[0], zone.io.zone_sensor[1], zone.io.return_sensor})
        Sensor(p, 60.0f);
    Sensor(zone.io.outdoor_sensor, 40.0f);
    const uint32_t first = MOTOR_DELAY, second = MOTOR_DELAY + STAGE_DELAY;

    // Reclaim stage 1 held off by hand: "Manual Off" takes no start delay.
    ASSERT_EQ(Db_putval(2, digi_override_status, DB_IDX_POINT, zone.io.reclaim_relay[0]), DB_AOK);
    Start();
    Seconds(1);
    EXPECT_EQ(pv::hvac_heat_status(0, 0), HTS_MANUAL_OFF);
    EXPECT_EQ(pv::hvac_heat_status(0, 1), HTS_PRE_DELAY);
    EXPECT_EQ(Hvac_unit(1).ri4_on_delay[RI4_RECLAIM][0], 0u);
    EXPECT_EQ(Hvac_unit(1).ri4_on_delay[RI4_RECLAIM][1], first);
    EXPECT_EQ(Hvac_unit(1).ri4_on_delay[RI4_AUX][1], second);

    // Stage 1 of both families held in ambient lock (warm outside, space still wanting heat):
    // the reclaim stage takes its delay and pushes stage 2 back, the auxiliary stage does not.
    ASSERT_EQ(Db_putval(0, digi_override_status, DB_IDX_POINT, zone.io.reclaim_relay[0]), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvht_aux_amb_lockout, 1), DB_AOK);
    Stop();
    Start();
    pv::hvac_heat_status(0, 0) = HTS_AMBIENT_LOCK;
    pv::hvac_aux_heat_status(0, 0) = HTS_AMBIENT_LOCK;
    Sensor(zone.io.outdoor_sensor, 75.0f);
    Seconds(1);
    EXPECT_EQ(pv::hvac_heat_status(0, 0), HTS_AMBIENT_LOCK);
    EXPECT_EQ(pv::hvac_aux_heat_status(0, 0), HTS_AMBIENT_LOCK);
    EXPECT_EQ(Hvac_unit(1).ri4_on_delay[RI4_RECLAIM][1], second);
    EXPECT_EQ(Hvac_unit(1).ri4_on_delay[RI4_AUX][1], first);

    // Free again: the stages come on and the bypass damper opens for heating.
    Sensor(zone.io.outdoor_sensor, 40.0f);
    Seconds(600);
    EXPECT_EQ(pv::hvac_heat_status(0, 1), HTS_ON) << int(Fan_status()) << " " << int(Unit_status());
    EXPECT_EQ(pv::hvac_aux_heat_status(0, 0), HTS_ON);
    EXPECT_EQ(pv::hvac_heat_status(0, 0), HTS_ON);
    EXPECT_EQ(pv::hvac_aux_heat_status(0, 1), HTS_ON);
    EXPECT_TRUE(On(zone.io.reclaim_relay[1]));
    EXPECT_TRUE(On(zone.io.aux_relay[1]));
    EXPECT_FLOAT_EQ(pv::anlg_current_value(zone.io.bypass_damper - 1) / 10.0f, 100.0f);
    EXPECT_EQ(Unit_status(), HST_MAINT_HEAT);
}

TEST_F(HvacRi4, HeatingStagesLeaveThroughTheirOwnPostDelayAndMinimumRunStates)
{
    // Both heating families running two stages each with a minimum run longer than the stage
    // delay; the space warms: the top stage (off-delay 0) waits out its minimum run, the one
    // below it its post-delay, each in the state of its own list ("HEAT_STATUS").
    Zone_configure_heat(&zone, 2, AUX_STAGING, 2);
    Outputs_alone(hvht_htrm_inp, 2);
    constexpr int LONG_MIN_RUN_MINUTES = 10;
    ASSERT_EQ(Db_putval(LONG_MIN_RUN_MINUTES, hvht_min_run_time, 1), DB_AOK);
    Space_reads(60.0f);
    Sensor(zone.io.outdoor_sensor, 40.0f);
    Start();
    Seconds(MOTOR_DELAY + STAGE_DELAY + 30);
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(pv::hvac_heat_status(0, s), HTS_ON) << s;
        ASSERT_EQ(pv::hvac_aux_heat_status(0, s), HTS_ON) << s;
    }
    Space_reads(80.0f);
    Seconds(5);
    EXPECT_EQ(pv::hvac_heat_status(0, 1), HTS_MIN_RUN);
    EXPECT_EQ(pv::hvac_aux_heat_status(0, 1), HTS_MIN_RUN);
    EXPECT_EQ(pv::hvac_heat_status(0, 0), HTS_POST_DELAY);
    EXPECT_EQ(pv::hvac_aux_heat_status(0, 0), HTS_POST_DELAY);
    Seconds(LONG_MIN_RUN_MINUTES * 60);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(pv::hvac_heat_status(0, s), HTS_OFF) << s;
        EXPECT_EQ(pv::hvac_aux_heat_status(0, s), HTS_OFF) << s;
    }
}

TEST_F(HvacRi4, HeldStagesTakeNoDelayAndAMissingReadingNeitherStartsNorSheds)
{
    Outputs_alone(hvcl_cool_stages_inp, STAGES);
    const int zs[] = {zone.io.zone_sensor[0], zone.io.zone_sensor[1], zone.io.return_sensor};
    Space_reads(80.0f);
    // Stage 2 held off for freezing (coil sensor type, coil far below its set point): it takes
    // no start delay and does not push stages 3 and 4 back.
    ASSERT_EQ(Db_putval(1, hvcl_frzprot_cntl_type, 1), DB_AOK);
    Sensor(zone.io.coil_sensor[1], 20.0f);
    for (int s : {0, 2, 3})
        Sensor(zone.io.coil_sensor[s], 50.0f);
    Start();
    Seconds(1);
    EXPECT_EQ(Cool_status(2), CLS_FREEZE);
    EXPECT_EQ(Hvac_unit(1).ri4_on_delay[RI4_COOL][0], static_cast<uint32_t>(MOTOR_DELAY));
    EXPECT_EQ(Hvac_unit(1).ri4_on_delay[RI4_COOL][1], 0u);
    EXPECT_EQ(Hvac_unit(1).ri4_on_delay[RI4_COOL][2], static_cast<uint32_t>(MOTOR_DELAY + STAGE_DELAY));
    EXPECT_EQ(Hvac_unit(1).ri4_on_delay[RI4_COOL][3], static_cast<uint32_t>(MOTOR_DELAY + 2 * STAGE_DELAY));
    Seconds(MOTOR_DELAY + STAGE_DELAY + 30);
    ASSERT_EQ(Cool_status(1), CLS_ON);
    ASSERT_EQ(Cool_status(3), CLS_ON);
    ASSERT_EQ(Cool_status(4), CLS_PRE_DELAY);

    // No control temperature: the running stages are not shed, the waiting one does not start.
    for (int p : zs)
        Sensor_fault(p, true);
    Seconds(600);
    EXPECT_EQ(Cool_status(1), CLS_ON);
    EXPECT_EQ(Cool_status(3), CLS_ON);
    EXPECT_EQ(Cool_status(4), CLS_PRE_DELAY);
    EXPECT_FALSE(On(zone.io.stage_relay[3]));
    // Readable again and cool: the sequence sheds from the top.
    for (int p : zs) {
        Sensor_fault(p, false);
        Sensor(p, 60.0f);
    }
    Seconds(600);
    EXPECT_EQ(Cool_status(1), CLS_OFF);
    EXPECT_EQ(Cool_status(3), CLS_OFF);
    EXPECT_EQ(Cool_status(4), CLS_OFF);
}

TEST_F(HvacRi4, GasStagingRunsItsRelayStagesOnTheOrdinaryRules)
{
    // Gas as stage 1, relay stages 2 and 3 behind it, and a reclaim stage (whose sequence asks
    // for the fan's high speed, the only speed that proves an RI4 fan); cold space.
    Zone_configure_heat(&zone, 1, AUX_GAS_STAGING, 3);
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvht_htrm_inp, 1, 1), DB_AOK);
    plant_on = false;
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_hi_speed_inp, 1), DB_AOK);
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_lo_speed_inp, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvht_aux_predelay_interval, 1, 2), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvht_aux_predelay_interval, 1, 3), DB_AOK);
    for (int p : {zone.io.zone_sensor[0], zone.io.zone_sensor[1], zone.io.return_sensor})
        Sensor(p, 60.0f);
    Start();
    bool pre_delay_seen = false;
    for (int i = 0; i < 300; ++i) {
        Seconds(1);
        for (int s = 2; s <= 3; ++s)
            pre_delay_seen = pre_delay_seen || pv::hvac_aux_heat_status(0, s - 1) == HTS_PRE_DELAY;
    }
    EXPECT_FALSE(pre_delay_seen) << "no RI4 sequence for the relay stages";
    // The burner lit does not pull the RI4 fan down to its heating speed.
    EXPECT_TRUE(On(zone.io.hi_relay));
    EXPECT_EQ(pv::hvac_aux_heat_status(0, 0), HTS_ON);
    EXPECT_EQ(pv::hvac_aux_heat_status(0, 1), HTS_ON);
    EXPECT_EQ(pv::hvac_aux_heat_status(0, 2), HTS_ON);
    EXPECT_TRUE(On(zone.io.gas_relay));
    EXPECT_TRUE(On(zone.io.aux_relay[1]));
    EXPECT_TRUE(On(zone.io.aux_relay[2]));
}

TEST_F(HvacRi4, CountsOutsideTheirLimitsAreBounded)
{
    Zone_configure_heat(&zone, 4, AUX_STAGING, 5);
    Zone_configure_condenser(&zone, 8);
    Start();
    Seconds(30);
    // Stored directly, past what the puts allow: the passes stay within their dimensions.
    pv::hvht_num_of_htrm_stages(0) = 200;
    pv::hvht_num_of_aux_heat_stages(0) = 200;
    pv::hvac_num_cond_fans(0) = 7;   // no such choice: no condenser
    pv::hvcl_num_precond_coils(0) = 9;
    Seconds(60);
    EXPECT_EQ(Zone_fans_running(&zone), 0);
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_AHU;
    pv::hvcl_num_of_cool_stages(0) = 200;
    Seconds(60);
    EXPECT_EQ(HVAC_init_message_count, CTL_RUNNING);
}
