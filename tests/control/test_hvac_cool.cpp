// The cooling stage states one pass after another: the way on and off, a proof that never comes,
// a unit without stages, a relay held by hand, and the holds (freeze protection, ambient
// lockout, maximum suction).
#include <vector>

#include "control/common/outputs.h"
#include "control/hvac/hvac_cool.h"
#include "tests/control/hvac_fixture.h"

namespace {

class HvacCool : public HvacTest {
protected:
    void SetUp() override
    {
        HvacTest::SetUp();
        Zone_configure(&zone, 2, false);
        plant_on = false;   // the tests set the sensors; proofs are set by hand where they matter
        zs = zone.io.zone_sensor[0];
        Sensor(zs, 70.0f);
        Sensor(zone.io.zone_sensor[1], 60.0f);
        Sensor(zone.io.humidity_sensor, 40.0f);
        Sensor(zone.io.outdoor_sensor, 85.0f);
        // The fan proves itself through its relay alone.
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvcl_cool_stages_inp, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvcl_cool_stages_inp, 1, 2), DB_AOK);
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_inp, 1), DB_AOK);
        ASSERT_EQ(Db_putval(0, hvcl_predelay_interval, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(0, hvcl_postdelay_interval, 1, 1), DB_AOK);
        // Stage 2 far away, so that it stays off.
        ASSERT_EQ(Db_putfval(90.0, hvcl_target, 1, 2), DB_AOK);
        Start();
        Passes(2);   // the fan runs
    }
    // Stage 1's state and the unit's status after each of n passes.
    std::vector<std::pair<int, int>> Trace(int n)
    {
        std::vector<std::pair<int, int>> t;
        for (int i = 0; i < n; ++i) {
            Pass();
            t.push_back({Cool_status(1), Unit_status()});
        }
        return t;
    }
    using Trail = std::vector<std::pair<int, int>>;
    int zs = 0;

    // The scenario of the stage at rest's short way, its passes' ends (below).
    std::vector<std::vector<int>> Rest_scenario(bool shortcut);
};

}  // namespace

TEST_F(HvacCool, StageGoesOnAndOffThroughItsStates)
{
    ASSERT_EQ(Fan_status(), FNS_ON);
    // Target 74.0 and dead band 1.0: wanted from 75.0 on.
    Sensor(zs, 74.9f);
    EXPECT_EQ(Trace(1), (Trail{{CLS_OFF, HST_SATISFIED}}));
    Sensor(zs, 75.0f);
    // On the pass a stage turns On the unit still shows the increase; the next one maintains.
    EXPECT_EQ(Trace(4), (Trail{{CLS_DESIRED, HST_INCR_COOL},
                               {CLS_ON_VERIFYING, HST_INCR_COOL},
                               {CLS_ON, HST_INCR_COOL},
                               {CLS_ON, HST_MAINT_COOL}}));
    EXPECT_TRUE(On(zone.io.stage_relay[0]));
    // Kept down to 73.0; shed below it.
    Sensor(zs, 73.0f);
    EXPECT_EQ(Trace(1), (Trail{{CLS_ON, HST_MAINT_COOL}}));
    // The shedding pass writes "decreasing" and then, with every stage off, "satisfied".
    Sensor(zs, 72.9f);
    hvac_status_writes.clear();
    EXPECT_EQ(Trace(3), (Trail{{CLS_OFF_VERIFYING, HST_SATISFIED},
                               {CLS_OFF, HST_SATISFIED},
                               {CLS_OFF, HST_SATISFIED}}));
    EXPECT_EQ(hvac_status_writes, (std::vector<int>{HST_DECR_COOL, HST_SATISFIED}));
    EXPECT_FALSE(On(zone.io.stage_relay[0]));
}

TEST_F(HvacCool, PreAndPostDelaysHoldTheChanges)
{
    ASSERT_EQ(Db_putval(1, hvcl_predelay_interval, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, hvcl_postdelay_interval, 1, 1), DB_AOK);
    Sensor(zs, 75.0f);
    int waited = 0;
    for (; Cool_status(1) != CLS_DESIRED && waited < 120; waited += 3)
        Pass();
    EXPECT_GE(waited, 60);
    EXPECT_LE(waited, 63);
    Passes(3);
    ASSERT_EQ(Cool_status(1), CLS_ON);
    // A dip of less than the post-delay does not shed the stage.
    Sensor(zs, 72.0f);
    Passes(30);
    Sensor(zs, 74.0f);
    Pass();
    Sensor(zs, 72.0f);
    waited = 0;
    for (; Cool_status(1) == CLS_ON && waited < 300; waited += 3)
        Pass();
    EXPECT_GE(waited, 120);
    EXPECT_LE(waited, 123);
}

TEST_F(HvacCool, ProofThatNeverComesRestsInNoResponseAndStillSheds)
{
    const int proof = Plant_wire(hvcl_cool_stages_inp, 1, 1);
    ASSERT_GT(proof, 0);
    Set_digital(proof, 0);
    Sensor(zs, 76.0f);
    EXPECT_EQ(Trace(5), (Trail{{CLS_DESIRED, HST_INCR_COOL},
                               {CLS_ON_VERIFYING, HST_INCR_COOL},
                               {CLS_ON_NO_RESPONSE, HST_INCR_COOL},
                               {CLS_ON_NO_RESPONSE, HST_MAINT_COOL},
                               {CLS_ON_NO_RESPONSE, HST_MAINT_COOL}}));
    EXPECT_TRUE(On(zone.io.stage_relay[0]));
    // The proof shows up: On.
    Set_digital(proof, 1);
    EXPECT_EQ(Trace(1), (Trail{{CLS_ON, HST_MAINT_COOL}}));
    Set_digital(proof, 0);
    Sensor(zs, 72.0f);
    // Off-verifying sees the proof off: Off.
    EXPECT_EQ(Trace(2), (Trail{{CLS_OFF_VERIFYING, HST_SATISFIED}, {CLS_OFF, HST_SATISFIED}}));
    // A proof stuck on after the stop: Off-No Response until it goes.
    Sensor(zs, 76.0f);
    Set_digital(proof, 1);
    Passes(3);
    ASSERT_EQ(Cool_status(1), CLS_ON);
    Sensor(zs, 72.0f);
    EXPECT_EQ(Trace(3), (Trail{{CLS_OFF_VERIFYING, HST_SATISFIED},
                               {CLS_OFF_NO_RESPONSE, HST_SATISFIED},
                               {CLS_OFF_NO_RESPONSE, HST_SATISFIED}}));
    Set_digital(proof, 0);
    EXPECT_EQ(Trace(1), (Trail{{CLS_OFF, HST_SATISFIED}}));
}

TEST_F(HvacCool, UnitWithoutStagesIsSatisfiedEveryPass)
{
    ASSERT_EQ(Db_putval(0, hvcl_num_of_cool_stages, 1), DB_AOK);
    Sensor(zs, 90.0f);
    for (int i = 0; i < 3; ++i) {
        pv::hvac_status(0) = HST_INCR_COOL;
        Pass();
        EXPECT_EQ(Unit_status(), HST_SATISFIED);
    }
}

TEST_F(HvacCool, RelayHeldByHandShowsManualAndIsNeverWritten)
{
    const int relay = zone.io.stage_relay[0];
    pv::set::digi_override_status(relay - 1, OVR_MANUAL);
    Set_digital(relay, 1);
    Sensor(zs, 60.0f);
    Passes(2);
    EXPECT_EQ(Cool_status(1), CLS_MANUAL_ON);
    EXPECT_TRUE(On(relay));
    Set_digital(relay, 0);
    Sensor(zs, 90.0f);
    Passes(2);
    EXPECT_EQ(Cool_status(1), CLS_MANUAL_OFF);
    EXPECT_FALSE(On(relay));
    // Back to automatic: from Off.
    pv::set::digi_override_status(relay - 1, OVR_AUTO);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_DESIRED);
}

TEST_F(HvacCool, FreezeProtectionTripsAndReleasesAroundItsSetPoint)
{
    ASSERT_EQ(Db_putval(1, hvcl_frzprot_cntl_type, 1), DB_AOK);
    const int coil = zone.io.coil_sensor[0];
    Sensor(coil, 45.0f);
    Sensor(zs, 80.0f);
    Passes(3);
    ASSERT_EQ(Cool_status(1), CLS_ON);
    // Set point 35.0: trips below 34.8 with the relay off in that pass.
    struct Step {
        float coil;
        bool faulty;
        uint8_t status;
    };
    // Released, the stage is Off and in the same pass wanted again (no pre-delay).
    const Step steps[] = {
        {34.8f, false, CLS_ON},     {34.7f, false, CLS_FREEZE}, {35.0f, false, CLS_FREEZE},
        {35.1f, false, CLS_FREEZE}, {35.2f, false, CLS_FREEZE}, {35.3f, false, CLS_DESIRED},
        {34.7f, false, CLS_FREEZE}, {30.0f, true, CLS_DESIRED},   // a faulty sensor releases at once
        {30.0f, true, CLS_ON_VERIFYING},                          // and never trips
    };
    for (const Step& s : steps) {
        Sensor(coil, s.coil);
        Sensor_fault(coil, s.faulty);
        Pass();
        EXPECT_EQ(Cool_status(1), s.status) << s.coil;
        if (s.status == CLS_FREEZE) {
            EXPECT_FALSE(On(zone.io.stage_relay[0])) << s.coil;
        }
    }
    // A freeze stat instead of the sensor.
    ASSERT_EQ(Db_putval(2, hvcl_frzprot_cntl_type, 1), DB_AOK);
    const int stat = Plant_wire(hvcl_frzprot_stat, 1);
    Set_digital(stat, 1);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_FREEZE);
    Set_digital(stat, 0);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_DESIRED);
}

TEST_F(HvacCool, Ri4CoilWaitsAboveTheBandBeforeItIsReleased)
{
    // The wired plant taken as an RI4 unit: the method stored as it stands, so that its
    // set-up action does not take the stages and fan back.
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_RI4;
    ASSERT_EQ(Db_putval(1, hvcl_frzprot_cntl_type, 1), DB_AOK);
    const int coil = zone.io.coil_sensor[0];
    Sensor(coil, 34.0f);
    Pass();
    ASSERT_EQ(Cool_status(1), CLS_FREEZE);
    // Above the band: 900 seconds; a dip into the band on the way does not restart the wait.
    Sensor(coil, 35.3f);
    int t = 0;
    for (; t < 600; t += 3)
        Pass();
    Sensor(coil, 35.1f);
    for (; t < 1200; t += 3)
        Pass();
    EXPECT_EQ(Cool_status(1), CLS_FREEZE);   // the wait ran out during the dip
    Sensor(coil, 35.3f);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_OFF);

    // A new trip during the wait starts it afresh.
    Sensor(coil, 34.0f);
    Pass();
    Sensor(coil, 35.3f);
    for (t = 0; t < 600; t += 3)
        Pass();
    Sensor(coil, 34.0f);
    Pass();
    Sensor(coil, 35.3f);
    for (t = 0; t < 600; t += 3)
        Pass();
    EXPECT_EQ(Cool_status(1), CLS_FREEZE);
    for (; t < 903; t += 3)
        Pass();
    EXPECT_EQ(Cool_status(1), CLS_OFF);
}

TEST_F(HvacCool, AmbientLockoutHoldsCoolingOutOfColdWeather)
{
    ASSERT_EQ(Db_putval(1, hvcl_amb_lockout_enable, 1), DB_AOK);
    const int outside = zone.io.outdoor_sensor;
    Sensor(zs, 80.0f);
    Passes(3);
    ASSERT_EQ(Cool_status(1), CLS_ON);
    // Set point 40.0 and outside dead band 2.0: locked below 38.0 while the space needs cooling;
    // freed at 42.0 through Off-Verifying, which the stage without a proof input leaves for Off in
    // the same pass.
    struct Step {
        float outside;
        float zone;
        uint8_t status;
        uint8_t unit;
    };
    const Step steps[] = {
        {38.0f, 80.0f, CLS_ON, HST_MAINT_COOL},
        {37.9f, 80.0f, CLS_AMBIENT_LOCK, HST_AMBIENT_LOCKOUT},
        {41.9f, 80.0f, CLS_AMBIENT_LOCK, HST_AMBIENT_LOCKOUT},
        {42.0f, 80.0f, CLS_OFF, HST_SATISFIED},
        {42.0f, 80.0f, CLS_DESIRED, HST_INCR_COOL},
        // A space that needs no cooling is only switched off.
        {30.0f, 73.5f, CLS_OFF, HST_SATISFIED},
        {30.0f, 73.5f, CLS_OFF, HST_SATISFIED},
    };
    for (const Step& s : steps) {
        Sensor(outside, s.outside);
        Sensor(zs, s.zone);
        Pass();
        EXPECT_EQ(Cool_status(1), s.status) << s.outside;
        EXPECT_EQ(Unit_status(), s.unit) << s.outside;
    }
}

TEST_F(HvacCool, MaximumSuctionLocksTheStages)
{
    const int suction = Plant_wire(rfsg_sctn_psi, 1);
    ASSERT_EQ(Db_putval(suction, hvcl_max_suction_index, 1), DB_AOK);
    Sensor(suction, 80.0f);
    Sensor(zs, 80.0f);
    Passes(3);
    ASSERT_EQ(Cool_status(1), CLS_ON);
    Sensor(suction, 85.1f);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_SUCTION_LOCK);
    EXPECT_EQ(Cool_status(2), CLS_SUCTION_LOCK);
    EXPECT_FALSE(On(zone.io.stage_relay[0]));
    Sensor(suction, 85.0f);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_DESIRED);
    EXPECT_EQ(Cool_status(2), CLS_OFF);
}

// The unit count changed while the task runs: the new units come in as rooftop units with their
// points, the running unit keeps its stage through it, and the removed units give back every
// point they took while the passes go on.
TEST_F(HvacCool, UnitCountChangedUnderTheRunningTaskKeepsUnitOneCooling)
{
    Sensor(zs, 75.0f);
    Passes(4);
    ASSERT_EQ(Cool_status(1), CLS_ON);
    const POINT_CENSUS one_unit = Qz_point_census();
    ASSERT_EQ(Db_putval(3, hvac_num_of_ahu), DB_AOK);
    EXPECT_EQ(pv::hvac_cntl_mthd(2), HVAC_CNTL_MTHD_RTU);
    EXPECT_NE(pv::hvfn_outp(2), 0);
    EXPECT_NE(pv::hvac_zone_temp(2, 0), 0);
    Passes(3);
    EXPECT_EQ(Cool_status(1), CLS_ON);
    EXPECT_TRUE(On(zone.io.stage_relay[0]));
    ASSERT_EQ(Db_putval(1, hvac_num_of_ahu), DB_AOK);
    EXPECT_EQ(Qz_point_census(), one_unit) << Qz_point_owners();
    Passes(2);
    EXPECT_EQ(Cool_status(1), CLS_ON);
    EXPECT_TRUE(On(zone.io.stage_relay[0]));
    // And it still sheds at its band.
    Sensor(zs, 72.9f);
    Passes(3);
    EXPECT_EQ(Cool_status(1), CLS_OFF);
    EXPECT_FALSE(On(zone.io.stage_relay[0]));
}

// A stage at rest takes a short way through its pass; the general treatment must end the same.
// One scenario, run once each way from the same start, through rest and every way out of it
// (the on point with and without its delay, a relay held by hand, a pre-conditioning coil,
// ambient lockout, a failed control sensor, freeze protection): after every pass the stage
// states, dehumidification statuses, unit status, the stages' countdowns and relays agree.
namespace {
std::vector<std::vector<int>> HvacCool::Rest_scenario(bool shortcut)
{
    hvac_cool_rest_shortcut = shortcut;
    std::vector<std::vector<int>> rows;
    const auto record = [&](int passes) {
        for (int i = 0; i < passes; ++i) {
            Pass();
            std::vector<int> row;
            for (int s = 1; s <= 2; ++s) {
                row.push_back(pv::hvac_cool_status(0, s - 1));
                row.push_back(pv::hvac_dehum_status(0, s - 1));
                for (int k = 0; k < HCT_COUNT; ++k)
                    row.push_back(hvac_countdowns.cool[0][s - 1][k]);
                row.push_back(pv::digi_current_value(zone.io.stage_relay[s - 1] - 1));
            }
            row.push_back(pv::hvac_status(0));
            rows.push_back(row);
        }
    };
    Sensor(zs, 74.9f);
    record(2);
    // The on point through a one-minute pre-delay, left before it ends, then taken.
    EXPECT_EQ(Db_putval(1, hvcl_predelay_interval, 1, 1), DB_AOK);
    Sensor(zs, 75.0f);
    record(5);
    Sensor(zs, 74.0f);
    record(2);
    Sensor(zs, 76.0f);
    record(25);
    Sensor(zs, 72.0f);
    record(5);
    // A relay held by hand, then given back.
    const int relay = zone.io.stage_relay[0];
    pv::set::digi_override_status(relay - 1, OVR_MANUAL);
    record(2);
    pv::set::digi_override_status(relay - 1, OVR_AUTO);
    record(2);
    // Stage 2 a pre-conditioning coil.
    EXPECT_EQ(Db_putval(1, hvcl_num_precond_coils, 1), DB_AOK);
    record(3);
    EXPECT_EQ(Db_putval(0, hvcl_num_precond_coils, 1), DB_AOK);
    // Ambient lockout enabled, in cold weather, with and without a space that needs cooling.
    EXPECT_EQ(Db_putval(1, hvcl_amb_lockout_enable, 1), DB_AOK);
    Sensor(zone.io.outdoor_sensor, 30.0f);
    record(3);
    Sensor(zs, 80.0f);
    record(3);
    Sensor(zs, 72.0f);
    record(3);
    EXPECT_EQ(Db_putval(0, hvcl_amb_lockout_enable, 1), DB_AOK);
    // Control sensors failed.
    pv::set::anlg_value_error(zs - 1, 1);
    pv::set::anlg_value_error(zone.io.zone_sensor[1] - 1, 1);
    record(3);
    pv::set::anlg_value_error(zs - 1, 0);
    pv::set::anlg_value_error(zone.io.zone_sensor[1] - 1, 0);
    record(2);
    // Freeze protection on a warm coil.
    EXPECT_EQ(Db_putval(1, hvcl_frzprot_cntl_type, 1), DB_AOK);
    Sensor(zone.io.coil_sensor[0], 45.0f);
    record(3);
    hvac_cool_rest_shortcut = true;
    return rows;
}
}  // namespace

TEST_F(HvacCool, StageAtRestTakesTheShortWayToTheSameEnd)
{
    const auto general = Rest_scenario(false);
    TearDown();
    SetUp();
    const auto shortcut = Rest_scenario(true);
    ASSERT_EQ(general.size(), shortcut.size());
    for (size_t i = 0; i < general.size(); ++i)
        EXPECT_EQ(general[i], shortcut[i]) << "pass " << i;
}
