// Hours of a zone under the HVAC task: dehumidification holding the humidity around its target
// with the fan at its dehumidifying speed, and freeze protection on a coil that sinks towards
// freezing at low load.
#include <algorithm>

#include "tests/control/hvac_fixture.h"

namespace {

constexpr int PASS_SECONDS = 3;

class HvacZone : public HvacTest {};

}  // namespace

TEST_F(HvacZone, DehumidificationHoldsTheHumidityAroundItsTarget)
{
    Zone_configure(&zone, 1, true);
    ASSERT_EQ(Db_putval(DEHUM_COOLING, hvdh_type, 1), DB_AOK);
    ASSERT_EQ(Db_putval(FAN_HIGH, hvdh_fan_speed, 1), DB_AOK);
    const int pre = 60, post = 120;   // the dehumidify delays (defaults, 1 and 2 minutes)
    // Sensible: the zone settles at 73 F without the stage and at 70 F with it, so cooling never
    // asks for the stage and it stays above the 68 F low limit.  Latent: more moisture comes in
    // than the stage removes by the way when it only cools.
    zone.outdoor_temp = 70.0f;
    zone.envelope = 0.001f;
    zone.heat_gain = 0.003f;
    zone.stage_cooling = 0.003f;
    zone.zone_temp = 72.0f;
    zone.humidity = 45.0f;
    zone.latent_gain = 0.004f;
    zone.stage_drying = 0.006f;
    Start();
    Seconds(3600);
    Zone_log_restart(&zone);
    const int starts = zone.log[0].starts;
    float lo = 1e9f, hi = -1e9f;
    int dehumidifying = 0;
    for (int t = 0; t < 4 * 3600; ++t) {
        Seconds(1);
        lo = std::min(lo, zone.humidity);
        hi = std::max(hi, zone.humidity);
        if (Cool_status(1) == CLS_DEHUMIDIFYING) {
            ++dehumidifying;
            // The unit reports dehumidification and runs its fan at the dehumidifying speed.
            ASSERT_EQ(Unit_status(), HST_DEHUMIDIFY) << t;
            ASSERT_EQ(Fan_status(), FNS_ON_HIGH) << t;
            ASSERT_TRUE(On(zone.io.hi_relay)) << t;
            ASSERT_FALSE(On(zone.io.lo_relay)) << t;
        }
        ASSERT_NE(Cool_status(1), CLS_ON) << "the stage never runs for cooling, second " << t;
        ASSERT_GT(zone.zone_temp, 68.0f);
    }
    EXPECT_GE(zone.log[0].starts - starts, 3);
    EXPECT_GT(dehumidifying, 3600);
    // 50 % with a dead band of 2 %, widened by the sensor's last tenth and by what the air does
    // during a delay and the passes a stage takes to start or stop.
    const float rise = 0.1f + zone.latent_gain * (pre + 3 * PASS_SECONDS);
    const float fall = 0.1f + (zone.stage_drying - zone.latent_gain) * (post + 2 * PASS_SECONDS);
    EXPECT_GE(lo, 48.0f - fall);
    EXPECT_LE(hi, 52.0f + rise);
    // No stage cycles faster than its dehumidify delays.
    EXPECT_GE(zone.log[0].shortest_run, post);
    EXPECT_GE(zone.log[0].shortest_stop, pre);
}

TEST_F(HvacZone, FreezeProtectionRidesACoilThatSinksAtLowLoad)
{
    Zone_configure(&zone, 1, false);
    ASSERT_EQ(Db_putval(1, hvcl_frzprot_cntl_type, 1), DB_AOK);
    // A light load: the running coil heads for about 33 F, below the 35.0 F set point.
    zone.outdoor_temp = 75.0f;
    zone.envelope = 0.001f;
    zone.heat_gain = 0.001f;
    zone.stage_cooling = 0.004f;
    zone.zone_temp = 76.0f;
    zone.coil_floor = 30.0f;
    zone.coil_per_load = 1500.0f;
    zone.coil_lag = 0.02f;
    Start();
    const int coil = zone.io.coil_sensor[0];
    int trips = 0, releases = 0;
    uint8_t last = Cool_status(1);
    for (int t = 0; t < 4 * 3600; ++t) {
        Seconds(1);
        const uint8_t now = Cool_status(1);
        const float reading = pv::anlg_current_value(coil - 1) / 10.0f;
        if (now == CLS_FREEZE && last != CLS_FREEZE) {
            ++trips;
            EXPECT_LT(reading, 34.8f) << t;
            EXPECT_FALSE(On(zone.io.stage_relay[0])) << "relay off in the tripping pass, second " << t;
        }
        if (last == CLS_FREEZE && now != CLS_FREEZE) {
            ++releases;
            EXPECT_GT(reading, 35.2f) << t;
        }
        if (now == CLS_FREEZE) {
            ASSERT_FALSE(On(zone.io.stage_relay[0])) << t;
        }
        last = now;
    }
    EXPECT_GE(trips, 3);
    EXPECT_GE(releases, trips - 1);
    // The zone is still held near its band: the stage comes back after each release.
    EXPECT_LT(zone.zone_temp, 78.0f);
}
