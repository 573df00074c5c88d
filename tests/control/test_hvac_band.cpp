// Cooling against the zone plant: two stages holding the space between their targets through
// their delays, the order of states a stage goes through, and settings changed under the running
// task.
#include <algorithm>
#include <vector>

#include "tests/control/hvac_fixture.h"

namespace {

constexpr int STAGES = 2;
constexpr float TARGET1 = 74.0f;
constexpr float TARGET2 = 76.0f;
constexpr float DEAD_BAND = 1.0f;
constexpr int DELAY_SECONDS = 60;   // pre- and post-delays of 1 minute (the defaults)
constexpr int PASS_SECONDS = 3;

class HvacBand : public HvacTest {
protected:
    void SetUp() override
    {
        HvacTest::SetUp();
        Zone_configure(&zone, STAGES, false);
        ASSERT_EQ(Db_putfval(TARGET1, hvcl_target, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(TARGET2, hvcl_target, 1, 2), DB_AOK);
        // A load between one and two stages: one stage alone settles at 80.0 F, two at 70.0 F.
        zone.outdoor_temp = 85.0f;
        zone.envelope = 0.001f;
        zone.stage_cooling = 0.01f;
        zone.heat_gain = 0.005f;
        zone.supply_drop = 10.0f;
        zone.zone_temp = 78.0f;
    }
};

// What the log of a stage's starts and stops must show: each start came after the zone had been at
// or above the on threshold for the whole pre-delay, each stop after it had been below the off
// threshold for the whole post-delay.
struct THRESHOLD_WATCH {
    float on_at;         // T + o + z
    float off_below;     // T + o - z
    int above_since = -1;   // second since which the sensor read at or above on_at, -1 not
    int below_since = -1;
    void Second(int t, float reading)
    {
        above_since = reading >= on_at ? (above_since < 0 ? t : above_since) : -1;
        below_since = reading < off_below ? (below_since < 0 ? t : below_since) : -1;
    }
};

}  // namespace

TEST_F(HvacBand, TwoStagesHoldTheSpaceBetweenTheirTargetsThroughTheirDelays)
{
    Start();
    ASSERT_EQ(HVAC_init_message_count, CTL_RUNNING);
    const int r1 = zone.io.stage_relay[0], r2 = zone.io.stage_relay[1];
    // Settle for an hour, then watch two hours.
    Seconds(3600);
    ASSERT_TRUE(On(r1));
    Zone_log_restart(&zone);
    const int starts_before = zone.log[1].starts;
    THRESHOLD_WATCH watch2{TARGET2 + DEAD_BAND, TARGET2 - DEAD_BAND};
    float lo = 1e9f, hi = -1e9f;
    bool was_on = On(r2);
    for (int t = 0; t < 7200; ++t) {
        Seconds(1);
        const float reading = pv::anlg_current_value(zone.io.zone_sensor[0] - 1) / 10.0f;
        ASSERT_TRUE(On(r1)) << "stage 1 runs throughout, second " << t;
        const bool on = On(r2);
        if (on && !was_on) {
            ASSERT_GE(watch2.above_since >= 0 ? t - watch2.above_since : -1, DELAY_SECONDS) << "start at " << t;
        }
        if (!on && was_on) {
            ASSERT_GE(watch2.below_since >= 0 ? t - watch2.below_since : -1, DELAY_SECONDS) << "stop at " << t;
        }
        watch2.Second(t, reading);
        was_on = on;
        lo = std::min(lo, zone.zone_temp);
        hi = std::max(hi, zone.zone_temp);
    }
    // Stage 2 cycles; the zone stays between the thresholds of stage 2, widened by what the zone
    // moves during a delay and a pass.
    EXPECT_GE(zone.log[1].starts - starts_before, 4);
    const float rise = 0.005f * (DELAY_SECONDS + 2 * PASS_SECONDS);   // one stage, at 75 F
    const float fall = 0.007f * (DELAY_SECONDS + 2 * PASS_SECONDS);   // two stages, at 77 F
    EXPECT_GE(lo, TARGET2 - DEAD_BAND - fall);
    EXPECT_LE(hi, TARGET2 + DEAD_BAND + rise);
    EXPECT_LT(lo, TARGET2 - DEAD_BAND);
    EXPECT_GE(hi, TARGET2 + DEAD_BAND);
    // No start or stop was shorter than the delays allow.
    EXPECT_GE(zone.log[1].shortest_run, DELAY_SECONDS);
    EXPECT_GE(zone.log[1].shortest_stop, DELAY_SECONDS);

    // Stage 2's target raised to 78.0 under the running task: after a settling spell the zone
    // keeps to the new band, 77.0 to 79.0.
    ASSERT_EQ(Db_putfval(78.0, hvcl_target, 1, 2), DB_AOK);
    Seconds(1200);
    lo = 1e9f;
    hi = -1e9f;
    const int starts = zone.log[1].starts;
    for (int t = 0; t < 7200; ++t) {
        Seconds(1);
        ASSERT_TRUE(On(r1)) << t;
        lo = std::min(lo, zone.zone_temp);
        hi = std::max(hi, zone.zone_temp);
    }
    EXPECT_GE(zone.log[1].starts - starts, 2);
    EXPECT_GE(lo, 77.0f - 0.008f * (DELAY_SECONDS + 2 * PASS_SECONDS));
    EXPECT_LE(hi, 79.0f + 0.004f * (DELAY_SECONDS + 2 * PASS_SECONDS));
}
