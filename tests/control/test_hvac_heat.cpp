// Heating against the zone plant: two heat-reclaim stages holding the space in their band under
// the night set-back, the band moving when the set-back is changed under the running task, the
// gas burner starting at low fire and then modulating, and the holds of the heating stages.
#include <algorithm>
#include <cmath>
#include <set>

#include "control/hvac/hvac_heat.h"
#include "tests/control/hvac_fixture.h"

namespace {

constexpr float SETBACK = 5.0f;
constexpr int DELAY_SECONDS = 60;   // pre- and post-delays of 1 minute
constexpr float MARGIN = 0.8f;      // what the zone moves in a delay and a pass

class HvacHeat : public HvacTest {
protected:
    void Cold_zone()
    {
        zone.outdoor_temp = 20.0f;
        zone.envelope = 0.0002f;
        zone.heat_gain = 0.0f;
        zone.zone_temp = 70.0f;
    }
    // The heating set-back in force all day.
    static void Heat_setback(float offset)
    {
        ASSERT_EQ(Db_putval(1, hvht_nsetbk_num_of_scheds, 1), DB_AOK);
        ASSERT_EQ(Db_putval(10, hvht_nsetbk_sched_type, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(0, hvht_nsetbk_on_time, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(2359, hvht_nsetbk_off_time, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(offset, hvht_nsetbk_offset, 1), DB_AOK);
    }
    static uint8_t Heat_status(int s) { return pv::hvac_heat_status(0, s - 1); }
    static uint8_t Aux_status(int s) { return pv::hvac_aux_heat_status(0, s - 1); }
    float Reading() const { return pv::anlg_current_value(zone.io.zone_sensor[0] - 1) / 10.0f; }

    // Watches the band for `seconds`: every start of stage 1 came after the reading had been at or
    // below on_at for the whole pre-delay, every stop after it had been above off_above for the
    // whole post-delay; returns the lowest and highest zone temperatures.
    void Watch_band(int seconds, float on_at, float off_above, float* lo, float* hi, int* starts)
    {
        const int r1 = zone.io.reclaim_relay[0];
        int below_since = -1, above_since = -1;
        bool was_on = On(r1);
        *lo = 1e9f;
        *hi = -1e9f;
        *starts = 0;
        for (int t = 0; t < seconds; ++t) {
            Seconds(1);
            const bool on = On(r1);
            if (on && !was_on) {
                ++*starts;
                ASSERT_GE(below_since >= 0 ? t - below_since : -1, DELAY_SECONDS) << "start at " << t;
            }
            if (!on && was_on) {
                ASSERT_GE(above_since >= 0 ? t - above_since : -1, DELAY_SECONDS) << "stop at " << t;
            }
            const float r = Reading();
            below_since = r <= on_at ? (below_since < 0 ? t : below_since) : -1;
            above_since = r > off_above ? (above_since < 0 ? t : above_since) : -1;
            was_on = on;
            *lo = std::min(*lo, zone.zone_temp);
            *hi = std::max(*hi, zone.zone_temp);
        }
    }
};

class HvacReclaimBand : public HvacHeat {
protected:
    void SetUp() override
    {
        HvacHeat::SetUp();
        Zone_configure(&zone, 0, false);
        Zone_configure_heat(&zone, 2, AUX_NONE, 0);
        for (int s = 1; s <= 2; ++s) {
            ASSERT_EQ(Db_putval(1, hvht_predelay_interval, 1, s), DB_AOK);
            ASSERT_EQ(Db_putval(1, hvht_postdelay_interval, 1, s), DB_AOK);
        }
        Heat_setback(SETBACK);
        Cold_zone();
        zone.reclaim_heat = 0.01f;
    }
};

}  // namespace

TEST_F(HvacReclaimBand, TwoStagesHoldTheSetBackBandThroughTheirDelays)
{
    // Target 72.0, set-back 5.0, dead band 1.0: wanted at 66.0 or below, shed above 68.0.
    Start();
    Seconds(3600);
    float lo = 0, hi = 0;
    int starts = 0;
    hvac_status_writes.clear();
    Watch_band(7200, 66.0f, 68.0f, &lo, &hi, &starts);
    EXPECT_GE(lo, 66.0f - MARGIN);
    EXPECT_LE(hi, 68.0f + MARGIN);
    EXPECT_GE(starts, 2) << "the stages cycle";
    const std::set<int> seen(hvac_status_writes.begin(), hvac_status_writes.end());
    for (int status : {HST_INCR_HEAT, HST_MAINT_HEAT, HST_DECR_HEAT, HST_SATISFIED})
        EXPECT_TRUE(seen.count(status)) << "status " << status;
    EXPECT_EQ(pv::hvht_htrm_status(0, 0, 0), Heat_status(1)) << "the installation's copy follows";

    // The set-back lifted under the running task: the band moves up to 71.0 .. 73.0.
    ASSERT_EQ(Db_putfval(0.0f, hvht_nsetbk_offset, 1), DB_AOK);
    Seconds(3600);
    Watch_band(3600, 71.0f, 73.0f, &lo, &hi, &starts);
    EXPECT_GE(lo, 71.0f - MARGIN);
    EXPECT_LE(hi, 73.0f + MARGIN);

    // A stage taken out of the count while it runs stops.
    zone.outdoor_temp = -20.0f;
    Seconds(1800);
    ASSERT_TRUE(On(zone.io.reclaim_relay[1]));
    ASSERT_EQ(Db_putval(1, hvht_num_of_htrm_stages, 1), DB_AOK);
    Pass();
    EXPECT_FALSE(On(zone.io.reclaim_relay[1]));
}

TEST_F(HvacHeat, AmbientLockoutHighSupplyAndDehumidification)
{
    Zone_configure(&zone, 1, false);
    Zone_configure_heat(&zone, 2, AUX_STAGING, 2);
    plant_on = false;
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_inp, 1), DB_AOK);
    for (int s = 1; s <= 2; ++s)
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvht_htrm_inp, 1, s), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvht_aux_amb_lockout, 1), DB_AOK);
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvcl_cool_stages_inp, 1, 1), DB_AOK);
    const int outdoor = zone.io.outdoor_sensor;
    Sensor(zone.io.zone_sensor[0], 60.0f);
    Sensor(zone.io.zone_sensor[1], 60.0f);
    Sensor(zone.io.return_sensor, 60.0f);
    Sensor(zone.io.supply_sensor, 80.0f);
    Sensor(outdoor, 50.0f);
    Start();
    Passes(6);
    ASSERT_EQ(Heat_status(1), HTS_ON);
    ASSERT_EQ(Aux_status(1), HTS_ON);

    // Set point 70.0, outside dead band 2.0: locked at 72.0 (not at 71.9), held down to 68.1,
    // free at 68.0 (Off-Verifying, and Off in the same pass without a proof input).
    const struct {
        float outside;
        uint8_t state;
    } lockout[] = {{71.9f, HTS_ON}, {72.0f, HTS_AMBIENT_LOCK}, {70.0f, HTS_AMBIENT_LOCK},
                   {68.1f, HTS_AMBIENT_LOCK}, {68.0f, HTS_OFF}};
    for (const auto& c : lockout) {
        Sensor(outdoor, c.outside);
        Pass();
        EXPECT_EQ(Heat_status(1), c.state) << c.outside;
        if (c.state == HTS_AMBIENT_LOCK) {
            EXPECT_EQ(Unit_status(), HST_AMBIENT_LOCKOUT);
            EXPECT_FALSE(On(zone.io.reclaim_relay[0]));
        }
    }
    Sensor(outdoor, 50.0f);
    Passes(6);
    ASSERT_EQ(Heat_status(1), HTS_ON);

    // Supply air above the high-supply limit: every stage locks and its relay drops in that pass.
    ASSERT_EQ(Db_putval(1, hvac_high_supply_lockout, 1), DB_AOK);
    Sensor(zone.io.supply_sensor, 151.1f);
    Pass();
    for (int s = 1; s <= 2; ++s) {
        EXPECT_EQ(Heat_status(s), HTS_HI_SUPPLY_LOCK) << s;
        EXPECT_EQ(Aux_status(s), HTS_HI_SUPPLY_LOCK) << s;
        EXPECT_FALSE(On(zone.io.reclaim_relay[s - 1])) << s;
        EXPECT_FALSE(On(zone.io.aux_relay[s - 1])) << s;
    }
    Sensor(zone.io.supply_sensor, 80.0f);
    Passes(6);
    ASSERT_EQ(Heat_status(1), HTS_ON);

    // Dehumidifying (zone above the low limit, humid) without heat reclaim permitted during it:
    // the running stage goes off and the unit keeps showing Dehumidify.
    ASSERT_EQ(Db_putval(DEHUM_COOLING, hvdh_type, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvdh_predelay_interval, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putfval(80.0f, hvht_target, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putfval(80.0f, hvht_aux_target, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvdh_aux_heat_dur_dehum_enabl, 1), DB_AOK);
    Sensor(zone.io.zone_sensor[0], 72.0f);
    Sensor(zone.io.zone_sensor[1], 72.0f);
    Sensor(zone.io.humidity_sensor, 60.0f);
    Pass();
    ASSERT_EQ(pv::hvac_dehum_status(0, 0), 1);
    EXPECT_EQ(Heat_status(1), HTS_OFF_VERIFYING);
    EXPECT_EQ(Unit_status(), HST_DEHUMIDIFY);
    Passes(2);
    EXPECT_EQ(Heat_status(1), HTS_OFF);
    EXPECT_EQ(Unit_status(), HST_DEHUMIDIFY);
    EXPECT_FALSE(On(zone.io.reclaim_relay[0]));
    // Auxiliary heat is permitted: it keeps reheating.
    EXPECT_EQ(Aux_status(1), HTS_ON);
    EXPECT_TRUE(On(zone.io.aux_relay[0]));
}

namespace {
class HvacGas : public HvacHeat {
protected:
    void SetUp() override
    {
        HvacHeat::SetUp();
        Zone_configure(&zone, 0, false);
        Zone_configure_heat(&zone, 0, AUX_GAS_VALVE, 1);
        ASSERT_EQ(Db_putval(1, hvht_ctrl_gas_from, 1), DB_AOK);   // on the zone
        Cold_zone();
        zone.burner_heat = 0.03f;
    }
    float Valve() const { return pv::anlg_current_value(zone.io.gas_valve - 1) / 10.0f; }
    static float Pi_output() { return pv::hvht_gas_pi_output(0) / 10.0f; }
};
}  // namespace

TEST_F(HvacGas, LowFireThenModulatesAndHoldsTheZone)
{
    // Target 69.0, dead band 1.0, zone control (gain 50.0, reset 300).
    Start();
    while (Reading() > 68.0f)
        Seconds(1);
    // Desired in the pass that reads 68.0 (no pre-delay), low fire once the fan proves.
    Pass();
    ASSERT_EQ(Aux_status(1), HTS_DESIRED);
    EXPECT_EQ(Unit_status(), HST_INCR_HEAT);
    Pass();
    ASSERT_EQ(Aux_status(1), HTS_LOW_FIRE);
    EXPECT_TRUE(On(zone.io.gas_relay));
    EXPECT_FLOAT_EQ(Valve(), 20.0f);
    EXPECT_FLOAT_EQ(Pi_output(), 20.0f);
    int low_fire = 0;
    while (Aux_status(1) == HTS_LOW_FIRE) {
        Seconds(1);
        ++low_fire;
        ASSERT_LE(low_fire, 130);
    }
    EXPECT_GE(low_fire, 117);
    EXPECT_EQ(Aux_status(1), HTS_ON);
    Pass();
    EXPECT_GE(Pi_output(), 20.0f);
    EXPECT_LE(Pi_output(), 95.0f);

    // Settled: held in 68 .. 70 on a modulating valve that stays lit.
    Seconds(3 * 3600);
    float lo = 1e9f, hi = -1e9f, vmin = 1e9f, vmax = -1e9f;
    for (int t = 0; t < 3600; ++t) {
        Seconds(1);
        ASSERT_EQ(Aux_status(1), HTS_ON) << t;
        ASSERT_TRUE(On(zone.io.gas_relay));
        lo = std::min(lo, zone.zone_temp);
        hi = std::max(hi, zone.zone_temp);
        vmin = std::min(vmin, Valve());
        vmax = std::max(vmax, Valve());
    }
    EXPECT_GE(lo, 68.0f);
    EXPECT_LE(hi, 70.0f);
    EXPECT_GE(vmin, 20.0f);
    EXPECT_LE(vmax, 95.0f);

    // The target changed under the running task: the valve follows to the new band.
    ASSERT_EQ(Db_putfval(72.0f, hvht_aux_target, 1, 1), DB_AOK);
    Seconds(3 * 3600);
    EXPECT_NEAR(zone.zone_temp, 72.0f, 1.0f);

    // Warm weather: above 73.0 the burner goes off, valve 0.0.
    zone.outdoor_temp = 95.0f;
    while (Reading() <= 73.0f)
        Seconds(1);
    Passes(2);
    EXPECT_EQ(Aux_status(1), HTS_OFF);
    EXPECT_FALSE(On(zone.io.gas_relay));
    EXPECT_FLOAT_EQ(Valve(), 0.0f);
    EXPECT_FLOAT_EQ(Pi_output(), 0.0f);
}

TEST_F(HvacGas, SupplyTargetZeroMissingReadingOverrideAndLimits)
{
    plant_on = false;
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_inp, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvht_gas_valve_low_fire_dur, 1), DB_AOK);
    Sensor(zone.io.zone_sensor[0], 60.0f);
    Sensor(zone.io.zone_sensor[1], 60.0f);
    Start();

    // Supply-air control with a target of 0.0: the valve never stays On.
    ASSERT_EQ(Db_putval(0, hvht_ctrl_gas_from, 1), DB_AOK);
    ASSERT_EQ(Db_putfval(0.0f, hvht_gas_supply_target, 1), DB_AOK);
    int on_passes = 0;
    uint8_t last = 0;
    for (int i = 0; i < 30; ++i) {
        Pass();
        const uint8_t x = Aux_status(1);
        ASSERT_FALSE(last == HTS_ON && x == HTS_ON) << "pass " << i;
        on_passes += x == HTS_ON ? 1 : 0;
        last = x;
    }
    EXPECT_GT(on_passes, 0);

    // Zone control with the minimum opening set above the maximum: the maximum bounds the valve.
    ASSERT_EQ(Db_putval(1, hvht_ctrl_gas_from, 1), DB_AOK);
    ASSERT_EQ(Db_putval(75, hvht_gas_valve_min_open, 1), DB_AOK);
    ASSERT_EQ(Db_putval(50, hvht_gas_valve_max_open, 1), DB_AOK);
    Passes(6);
    ASSERT_EQ(Aux_status(1), HTS_ON);
    EXPECT_FLOAT_EQ(Valve(), 50.0f);
    EXPECT_FLOAT_EQ(Pi_output(), 50.0f);

    // No heating control temperature: sent through Off-Verifying to Off in every pass, status 4,
    // output 0.
    for (int p : {zone.io.zone_sensor[0], zone.io.zone_sensor[1], zone.io.return_sensor})
        Sensor_fault(p, true);
    for (int i = 0; i < 4; ++i) {
        Pass();
        EXPECT_EQ(Aux_status(1), HTS_OFF);
        EXPECT_EQ(Unit_status(), HST_SATISFIED);
        EXPECT_FLOAT_EQ(Valve(), 0.0f);
        EXPECT_FALSE(On(zone.io.gas_relay));
    }
    for (int p : {zone.io.zone_sensor[0], zone.io.zone_sensor[1], zone.io.return_sensor})
        Sensor_fault(p, false);

    // The gas valve's relay held on by hand: the valve follows the override value every pass.
    ASSERT_EQ(Db_putval(2, digi_override_status, DB_IDX_POINT, zone.io.gas_relay), DB_AOK);
    Set_digital(zone.io.gas_relay, 1);
    ASSERT_EQ(Db_putval(35, anlg_override_value, DB_IDX_POINT, zone.io.gas_valve), DB_AOK);
    Pass();
    EXPECT_EQ(Aux_status(1), HTS_MANUAL_ON);
    EXPECT_FLOAT_EQ(Valve(), 35.0f);
    ASSERT_EQ(Db_putval(40, anlg_override_value, DB_IDX_POINT, zone.io.gas_valve), DB_AOK);
    Pass();
    EXPECT_FLOAT_EQ(Valve(), 40.0f);
}

namespace {
constexpr float PI = 3.14159265f;
constexpr int DAY = 24 * 3600;
}  // namespace

TEST_F(HvacHeat, AWinterDayOnReclaimBurnerAndStagesLeftToItself)
{
    // A method-0 unit with two reclaim stages (72.0), the burner (69.0, zone control) and two
    // staging stages behind it (67.0, 66.0), a fan on a VO drive and the outside damper on its
    // schedule; the outside swings between 5 and 35 F over the day.
    Zone_configure(&zone, 0, false);
    Zone_configure_heat(&zone, 2, AUX_GAS_STAGING, 3);
    Zone_configure_drive(&zone);
    Zone_configure_damper(&zone);
    ASSERT_EQ(Db_putval(1, hvht_ctrl_gas_from, 1), DB_AOK);
    ASSERT_EQ(Db_putfval(67.0f, hvht_aux_target, 1, 2), DB_AOK);
    ASSERT_EQ(Db_putfval(66.0f, hvht_aux_target, 1, 3), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvdm_num_of_scheds, 1), DB_AOK);
    ASSERT_EQ(Db_putval(10, hvdm_sched_type, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(800, hvdm_sched_on_time, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1800, hvdm_sched_off_time, 1, 1), DB_AOK);
    zone.envelope = 0.0003f;
    zone.reclaim_heat = 0.006f;
    zone.aux_heat = 0.006f;
    zone.burner_heat = 0.02f;
    zone.zone_temp = 70.0f;
    Start();
    float lo = 1e9f, hi = -1e9f;
    int damper_open = 0;
    for (int t = 0; t < DAY; ++t) {
        zone.outdoor_temp = 20.0f - 15.0f * std::cos(2.0f * PI * static_cast<float>(zone.day_sec - 4 * 3600) / DAY);
        Seconds(1);
        if (t >= 3600) {
            lo = std::min(lo, zone.zone_temp);
            hi = std::max(hi, zone.zone_temp);
        }
        damper_open += On(zone.io.damper_relay) ? 1 : 0;
    }
    EXPECT_GE(lo, 65.0f);
    EXPECT_LE(hi, 74.0f);
    for (int s = 0; s < 2; ++s) {
        EXPECT_GT(zone.heat_log[s].starts, 0) << "reclaim stage " << s + 1;
    }
    EXPECT_EQ(Hvac_unit(1).inv_state, 0) << "the drive stayed in order";
    EXPECT_NE(Fan_status(), FNS_BYPASS_FAULT);
    EXPECT_NEAR(damper_open, 10 * 3600, 120) << "the damper followed its schedule";
}
