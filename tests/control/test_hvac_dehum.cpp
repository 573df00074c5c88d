// Dehumidification: the demand of a cooling stage around its humidity target, the low limit of
// the control temperature, a failed humidity sensor, and the desiccant wheel with its faults.
#include "control/common/ctllib.h"
#include "control/hvac/hvac_dehum.h"
#include "control/hvac/hvac_read.h"
#include "tests/control/hvac_fixture.h"

namespace {

class HvacDehum : public HvacTest {
protected:
    void SetUp() override
    {
        HvacTest::SetUp();
        Zone_configure(&zone, 1, false);
        plant_on = false;
        ASSERT_EQ(Db_putval(DEHUM_COOLING, hvdh_type, 1), DB_AOK);
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvcl_cool_stages_inp, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_inp, 1), DB_AOK);
        ASSERT_EQ(Db_putval(0, hvdh_predelay_interval, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(0, hvdh_postdelay_interval, 1, 1), DB_AOK);
        rh = zone.io.humidity_sensor;
        // Cool enough to need no cooling (target 74.0), warm enough to dehumidify (above 68.0).
        Sensor(zone.io.zone_sensor[0], 72.0f);
        Sensor(zone.io.zone_sensor[1], 72.0f);
        Sensor(rh, 45.0f);
        Start();
        Passes(2);
    }
    int rh = 0;
};

}  // namespace

TEST_F(HvacDehum, StageDehumidifiesAboveTheBandUntilBelowIt)
{
    // Target 50 % and dead band 2: 52 % is not enough.
    Sensor(rh, 52.0f);
    Passes(3);
    EXPECT_EQ(Cool_status(1), CLS_OFF);
    EXPECT_EQ(pv::hvac_dehum_status(0, 0), 0);
    // 53 %: Desired in that pass (no pre-delay), marked dehumidifying, and the unit dehumidifies.
    Sensor(rh, 53.0f);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_DESIRED);
    EXPECT_EQ(pv::hvac_dehum_status(0, 0), 1);
    EXPECT_EQ(Unit_status(), HST_DEHUMIDIFY);
    Passes(2);
    EXPECT_EQ(Cool_status(1), CLS_DEHUMIDIFYING);
    EXPECT_TRUE(On(zone.io.stage_relay[0]));
    Pass();
    EXPECT_EQ(Unit_status(), HST_DEHUMIDIFY);
    // Kept down to 48.1 %, lost at 48 %.
    Sensor(rh, 48.1f);
    Passes(3);
    EXPECT_EQ(Cool_status(1), CLS_DEHUMIDIFYING);
    Sensor(rh, 48.0f);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_OFF_VERIFYING);
    EXPECT_EQ(pv::hvac_dehum_status(0, 0), 0);
    EXPECT_EQ(Unit_status(), HST_SATISFIED);
    EXPECT_FALSE(On(zone.io.stage_relay[0]));
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_OFF);
}

TEST_F(HvacDehum, NoDehumidificationAtOrBelowTheLowLimit)
{
    Sensor(rh, 90.0f);
    Sensor(zone.io.zone_sensor[0], 68.0f);
    Sensor(zone.io.zone_sensor[1], 68.0f);
    Passes(3);
    EXPECT_EQ(Cool_status(1), CLS_OFF);
    EXPECT_EQ(pv::hvac_dehum_status(0, 0), 0);
    Sensor(zone.io.zone_sensor[0], 68.1f);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_DESIRED);
}

TEST_F(HvacDehum, FailedHumiditySensorEndsTheDemand)
{
    Sensor(rh, 60.0f);
    Passes(3);
    ASSERT_EQ(Cool_status(1), CLS_DEHUMIDIFYING);
    // Without a reading there is no demand: the stage is shed as at the target.
    Sensor_fault(rh, true);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_OFF_VERIFYING);
    Passes(5);
    EXPECT_EQ(Cool_status(1), CLS_OFF);
    EXPECT_FALSE(On(zone.io.stage_relay[0]));
}

TEST_F(HvacDehum, DesiccantWheelRunsAboveTheBandAndStopsOnAFault)
{
    ASSERT_EQ(Db_putval(DEHUM_DESICCANT, hvdh_type, 1), DB_AOK);
    const int wheel = Plant_wire(hvdh_outp, 1);
    const int wheel_fault = Plant_wire(hvdh_desiccant_fault, 1);
    const int comp_fault = Plant_wire(hvdh_compressor_fault, 1);
    Sensor(rh, 60.0f);
    Pass();
    EXPECT_TRUE(On(wheel));
    EXPECT_EQ(pv::hvac_dehum_status(0, 0), 1);
    EXPECT_EQ(Unit_status(), HST_DEHUMIDIFY);
    EXPECT_EQ(Cool_status(1), CLS_OFF);   // the stages do not dehumidify
    // Inside the band nothing changes.
    Sensor(rh, 51.0f);
    Passes(2);
    EXPECT_TRUE(On(wheel));
    // A fault stops the wheel at once, also inside the band.
    Set_digital(wheel_fault, 1);
    Pass();
    EXPECT_FALSE(On(wheel));
    EXPECT_EQ(pv::hvac_dehum_status(0, 0), 0);
    EXPECT_EQ(Unit_status(), HST_SATISFIED);
    Set_digital(wheel_fault, 0);
    Sensor(rh, 60.0f);
    Pass();
    EXPECT_TRUE(On(wheel));
    Set_digital(comp_fault, 1);
    Pass();
    EXPECT_FALSE(On(wheel));
    Set_digital(comp_fault, 0);
    Pass();
    ASSERT_TRUE(On(wheel));
    // So does a failed humidity sensor.
    Sensor_fault(rh, true);
    Pass();
    EXPECT_FALSE(On(wheel));
    EXPECT_EQ(pv::hvac_dehum_status(0, 0), 0);
}

// A unit that does not dehumidify has no demand, but reading its measure stores what it stores
// for a unit that does: the combined humidity, and a dew point worked out from it.
TEST_F(HvacDehum, WithoutDehumidificationTheMeasureIsStillReadAndStored)
{
    struct Case {
        int type, measure;
        bool dewpoint_stored;
    };
    const Case cases[] = {
        {DEHUM_NONE, DHM_HUMIDITY, false},         {DEHUM_COOLING, DHM_HUMIDITY, false},
        {DEHUM_NONE, DHM_CALC_INSIDE_DEW, true},   {DEHUM_COOLING, DHM_CALC_INSIDE_DEW, true},
    };
    HVAC_UNIT& unit = Hvac_unit(1);
    for (const Case& c : cases) {
        ASSERT_EQ(Db_putval(c.type, hvdh_type, 1), DB_AOK);
        ASSERT_EQ(Db_putval(c.measure, hvdh_cntl_mthd, 1), DB_AOK);
        pv::hvac_calc_humidity(0) = 0;
        pv::hvdh_calculated_dewpoint(0) = 0;
        // A unit taken in hand, nothing read yet: the demand reads the measure itself.
        Hvac_readings_new_unit();
        hvac_dims[DK_CLS] = 1;
        const int demand = Hvac_dehum_demand(unit);
        hvac_dims[DK_CLS] = 0;
        const auto where = ::testing::Message() << "type " << c.type << " measure " << c.measure;
        if (c.type == DEHUM_NONE) {
            EXPECT_EQ(demand, 0) << where;
        }
        EXPECT_EQ(Tenths(pv::hvac_calc_humidity(0)), 45.0f) << where;
        if (c.dewpoint_stored) {
            EXPECT_NEAR(Tenths(pv::hvdh_calculated_dewpoint(0)), Dew_point_degf(72.0f, 45.0f), 0.06f) << where;
        } else {
            EXPECT_EQ(pv::hvdh_calculated_dewpoint(0), 0) << where;
        }
    }
}
