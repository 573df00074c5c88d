// The supply fan against the zone plant: continuous and on demand, its proof supervision and the
// stages it stops, the lockout, the RI4 speed-change pause and the two-speed interlock.
#include "control/common/outputs.h"
#include "tests/control/hvac_fixture.h"

namespace {

constexpr ALARM_DEF_NUM ALARM_FAN_DOWN = ALARM_DEF_HVAC_FAN_DOWN;
constexpr int32_t ALARM_LEVEL_ZERO = 10;   // an alarm while the checked value is 0
constexpr int32_t FAN_SLOT = 30;

class HvacFan : public HvacTest {
protected:
    void Configure(bool two_speed = false)
    {
        Zone_configure(&zone, 2, two_speed);
        // A zone that stays where the test puts it.
        zone.envelope = 0.0f;
        zone.zone_temp = 70.0f;
        Slot(FAN_SLOT, ALARM_FAN_DOWN, 1, 0, ALARM_LEVEL_ZERO);
    }
    // Passes until the predicate holds (at most n); the seconds it took.
    template <class F>
    int Until(F done, int n = 400)
    {
        int t = 0;
        for (int i = 0; i < n && !done(); ++i, t += 3)
            Pass();
        return t;
    }
};

}  // namespace

TEST_F(HvacFan, ContinuousFanRunsAtOnceAndWithoutProofNeverFails)
{
    Configure();
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_inp, 1), DB_AOK);
    Start();
    Pass();
    EXPECT_EQ(Fan_status(), FNS_ON);
    EXPECT_TRUE(On(zone.io.fan_relay));
    Passes(100);
    EXPECT_EQ(Fan_status(), FNS_ON);
    EXPECT_EQ(Hvac_unit(1).fan_failed, 0);
    EXPECT_FALSE(Slot_active(FAN_SLOT));
}

TEST_F(HvacFan, OnDemandFanRunsWhileCoolingRunsThenStopsAfterItsPostDelay)
{
    Configure();
    ASSERT_EQ(Db_putval(1, hvfn_cntl_during_store_hrs, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvcl_predelay_interval, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvcl_postdelay_interval, 1, 1), DB_AOK);
    Start();
    Passes(3);
    EXPECT_EQ(Fan_status(), FNS_OFF);
    EXPECT_FALSE(On(zone.io.fan_relay));
    // Cooling wanted: the fan verifies, then runs, and only then the stage starts.
    zone.zone_temp = 76.0f;
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_DESIRED);
    EXPECT_EQ(Fan_status(), FNS_ON_VERIFYING);
    EXPECT_TRUE(On(zone.io.fan_relay));
    Pass();
    EXPECT_EQ(Fan_status(), FNS_ON);
    EXPECT_EQ(Cool_status(1), CLS_ON_VERIFYING);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_ON);
    // Cooling ends: Off-Verifying after the 2-minute post-delay, then Off.
    zone.zone_temp = 72.0f;
    Pass();
    ASSERT_EQ(Cool_status(1), CLS_OFF_VERIFYING);
    const int t = Until([] { return Fan_status() != FNS_ON; });
    EXPECT_GE(t, 117);
    EXPECT_LE(t, 123);
    EXPECT_EQ(Fan_status(), FNS_OFF_VERIFYING);
    EXPECT_FALSE(On(zone.io.fan_relay));
    Pass();
    EXPECT_EQ(Fan_status(), FNS_OFF);
}

TEST_F(HvacFan, MissingProofFailsTheFanAndStopsEveryStage)
{
    Configure();
    ASSERT_EQ(Db_putval(0, hvcl_predelay_interval, 1, 1), DB_AOK);
    zone.zone_temp = 80.0f;
    Start();
    Passes(5);
    ASSERT_EQ(Cool_status(1), CLS_ON);
    ASSERT_EQ(Fan_status(), FNS_ON);
    EXPECT_FALSE(Slot_active(FAN_SLOT));
    // The proof drops out: the first pass that sees it missing starts 15 seconds.
    zone.fan_proof_fails = 1;
    Pass();
    int t = 0;
    for (; t < 12; t += 3) {
        Pass();
        ASSERT_EQ(Hvac_unit(1).fan_failed, 0) << t;
    }
    Pass();   // 15 seconds after the first miss
    EXPECT_EQ(Hvac_unit(1).fan_failed, 1);
    EXPECT_TRUE(Slot_active(FAN_SLOT));
    EXPECT_EQ(Cool_status(1), CLS_NO_FAN);
    EXPECT_EQ(Cool_status(2), CLS_NO_FAN);
    EXPECT_FALSE(On(zone.io.stage_relay[0]));
    // The continuous fan keeps its relay on; its proof comes back.
    EXPECT_TRUE(On(zone.io.fan_relay));
    zone.fan_proof_fails = 0;
    Pass();
    EXPECT_EQ(Hvac_unit(1).fan_failed, 0);
    EXPECT_FALSE(Slot_active(FAN_SLOT));
    EXPECT_EQ(Cool_status(1), CLS_DESIRED);   // restarted from Off, wanted again at once
    EXPECT_EQ(Cool_status(2), CLS_OFF);       // restarted from Off, in its pre-delay
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_ON_VERIFYING);
}

TEST_F(HvacFan, LockoutKeepsAFailingFanOffUntilCleared)
{
    Configure();
    ASSERT_EQ(Db_putval(1, hvfn_lockout_enable, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvfn_lockout_delay, 1), DB_AOK);
    zone.fan_proof_fails = 1;
    Start();
    const int t = Until([] { return Fan_status() == FNS_ON_NO_RESPONSE; });
    EXPECT_GE(t, 60);
    EXPECT_LE(t, 66);
    Pass();
    EXPECT_EQ(Fan_status(), FNS_LOCKED_OUT);
    EXPECT_FALSE(On(zone.io.fan_relay));
    Passes(50);
    EXPECT_EQ(Fan_status(), FNS_LOCKED_OUT);
    EXPECT_FALSE(On(zone.io.fan_relay));
    // A locked-out fan is off: it has not failed, and the stages are not held for it.
    EXPECT_EQ(Hvac_unit(1).fan_failed, 0);
    EXPECT_NE(Cool_status(1), CLS_NO_FAN);
    // Cleared from the screens (status 2): the repaired fan runs again.
    zone.fan_proof_fails = 0;
    ASSERT_EQ(Gl_putval(FNS_OFF, hvac_fan_status, 1), DB_AOK);
    Passes(2);
    EXPECT_EQ(Fan_status(), FNS_ON);
    EXPECT_TRUE(On(zone.io.fan_relay));
}

TEST_F(HvacFan, FailedOnDemandFanIsNotHeldFailedOnceItStops)
{
    Configure();
    ASSERT_EQ(Db_putval(1, hvfn_cntl_during_store_hrs, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvcl_predelay_interval, 1, 1), DB_AOK);
    zone.zone_temp = 80.0f;
    zone.fan_proof_fails = 1;
    Start();
    // Cooling asks for the fan, the fan fails, the stages wait for it, so nothing asks for the fan
    // and it stops after its post-delay: then it is no longer failed and cooling asks again.
    const int failed_at = Until([] { return Hvac_unit(1).fan_failed != 0; });
    ASSERT_LT(failed_at, 60);
    EXPECT_EQ(Cool_status(1), CLS_NO_FAN);
    const int stopped_after = Until([this] { return !On(zone.io.fan_relay); });
    EXPECT_LE(stopped_after, 123);
    Pass();
    EXPECT_EQ(Hvac_unit(1).fan_failed, 0);
    EXPECT_NE(Cool_status(1), CLS_NO_FAN);
    const int restarted_after = Until([this] { return On(zone.io.fan_relay); }, 10);
    EXPECT_LT(restarted_after, 30);
}

TEST_F(HvacFan, Ri4SpeedChangePausesTheFanForItsMotorDelay)
{
    Configure();
    // The wired plant taken as an RI4 unit: the method stored as it stands, so that its
    // set-up action does not take the stages and fan back.
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_RI4;
    Start();
    Passes(3);
    ASSERT_EQ(Fan_status(), FNS_ON);
    // Stage 1 dehumidifies: the RI4 unit asks for the high speed.
    ASSERT_EQ(Gl_putval(1, hvac_dehum_status, 1, 1), DB_AOK);
    Pass();
    EXPECT_EQ(Fan_status(), FNS_OFF);
    EXPECT_FALSE(On(zone.io.fan_relay));
    const int t = Until([] { return Fan_status() != FNS_OFF; });
    // The motor delay of 10 s, taken at the first pass at or after it.
    EXPECT_EQ(t, 12);
    EXPECT_EQ(Fan_status(), FNS_ON);
    EXPECT_EQ(hvac_countdowns.unit[0][HUT_FAN_DELAY], SW_TIMER16_STOPPED);
    Passes(10);
    EXPECT_EQ(Fan_status(), FNS_ON);
}

TEST_F(HvacFan, TwoSpeedRelaysNeverRunTogether)
{
    Configure(true);
    Start();
    Passes(3);
    ASSERT_EQ(Fan_status(), FNS_ON_LOW);
    ASSERT_TRUE(On(zone.io.lo_relay));
    ASSERT_FALSE(On(zone.io.hi_relay));
    // Held on by hand while the low speed runs: the low relay goes off in that pass, and the fan
    // shows the manual state from the next.
    pv::set::digi_override_status(zone.io.hi_relay - 1, OVR_MANUAL);
    Set_digital(zone.io.hi_relay, 1);
    Pass();
    EXPECT_TRUE(On(zone.io.hi_relay));
    EXPECT_FALSE(On(zone.io.lo_relay));
    Passes(2);
    EXPECT_EQ(Fan_status(), FNS_MANUAL_ON);
    EXPECT_TRUE(On(zone.io.hi_relay));
    EXPECT_FALSE(On(zone.io.lo_relay));
    // Released: back to the low speed.
    pv::set::digi_override_status(zone.io.hi_relay - 1, OVR_AUTO);
    Passes(2);
    EXPECT_EQ(Fan_status(), FNS_ON_LOW);
    EXPECT_TRUE(On(zone.io.lo_relay));
    EXPECT_FALSE(On(zone.io.hi_relay));
}

// A two-speed fan supervises the speed it runs at and clears the other speed's alarm on every
// pass: a high-speed failure logged while the fan ran high clears once it runs low.  Only the
// high speed's alarm has a slot, so each speed's check must go by its own slot parameter.
TEST_F(HvacFan, TwoSpeedFanClearsTheOtherSpeedsAlarm)
{
    constexpr ALARM_DEF_NUM ALARM_HI_FAN_DOWN = ALARM_DEF_HVAC_HI_FAN_DOWN;
    constexpr int32_t HI_SLOT = 32;
    Configure(true);
    Slot(HI_SLOT, ALARM_HI_FAN_DOWN, 1, 0, ALARM_LEVEL_ZERO);
    ASSERT_EQ(pv::almh_lofan_down(0), ALARM_NO_SLOT);
    ASSERT_EQ(Db_putval(FAN_HIGH, hvfn_def_speed_dur_store_hrs, 1), DB_AOK);
    ASSERT_EQ(Db_putval(FAN_HIGH, hvfn_def_speed_dur_off_hrs, 1), DB_AOK);
    Start();
    Passes(3);
    ASSERT_EQ(Fan_status(), FNS_ON_HIGH);
    zone.fan_proof_fails = 1;
    Passes(8);
    EXPECT_EQ(Hvac_unit(1).fan_failed, 1);
    EXPECT_TRUE(Slot_active(HI_SLOT));
    // Low speed, proven: the high speed's alarm clears.
    zone.fan_proof_fails = 0;
    ASSERT_EQ(Db_putval(FAN_LOW, hvfn_def_speed_dur_store_hrs, 1), DB_AOK);
    ASSERT_EQ(Db_putval(FAN_LOW, hvfn_def_speed_dur_off_hrs, 1), DB_AOK);
    Passes(4);
    EXPECT_EQ(Fan_status(), FNS_ON_LOW);
    EXPECT_EQ(Hvac_unit(1).fan_failed, 0);
    EXPECT_FALSE(Slot_active(HI_SLOT));
}
