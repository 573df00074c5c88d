// The readings of a unit as the running task stores them: sensors combined, faulty ones left out
// of the value and the alarms, the return air standing in for the zone, the sentinels of a set
// without a valid sensor, the enthalpy, the high supply-air lock and the RI4 dew points.
#include "control/common/ctllib.h"
#include "control/hvac/hvac_read.h"
#include "tests/control/hvac_fixture.h"

namespace {

constexpr ALARM_DEF_NUM ALARM_HI_ZONE = ALARM_DEF_HI_ZONE_TEMP;
constexpr ALARM_DEF_NUM ALARM_LO_ZONE = ALARM_DEF_LO_ZONE_TEMP;
constexpr ALARM_DEF_NUM ALARM_HI_SUPPLY = ALARM_DEF_HI_SUPPLY_TEMP;

class HvacRead : public HvacTest {
protected:
    void SetUp() override
    {
        HvacTest::SetUp();
        Zone_configure(&zone, 1, false);
        plant_on = false;   // the sensors are set by the tests
        z1 = zone.io.zone_sensor[0];
        z2 = zone.io.zone_sensor[1];
        ret = zone.io.return_sensor;
        Sensor(z1, 75.0f);
        Sensor(z2, 76.0f);
        Sensor(ret, 78.0f);
        Sensor(zone.io.supply_sensor, 60.0f);
        Sensor(zone.io.humidity_sensor, 45.0f);
        Start();
    }
    int z1 = 0, z2 = 0, ret = 0;
};

}  // namespace

TEST_F(HvacRead, FaultyZoneSensorIsLeftOutOfTheReadingAndItsAlarms)
{
    // Both sensors above the high limit and below neither low limit; sensor 2 is faulty.
    Sensor(z1, 85.0f);
    Sensor(z2, 90.0f);
    Sensor_fault(z2, true);
    Slot(20, ALARM_HI_ZONE, 1, 1, 2, 800);
    Slot(21, ALARM_HI_ZONE, 1, 2, 2, 800);
    Slot(22, ALARM_LO_ZONE, 1, 1, 1, 600);
    Pass();
    EXPECT_EQ(Tenths(pv::hvac_calc_cool_temp(0)), 85.0f);
    EXPECT_EQ(pv::hvac_calc_cool_cntl(0), CNTL_ZONE);
    EXPECT_EQ(Tenths(pv::hvac_calc_heat_temp(0)), 85.0f);
    EXPECT_TRUE(Slot_active(20));
    EXPECT_FALSE(Slot_active(21));
    EXPECT_FALSE(Slot_active(22));

    // One zone sensor, and it is faulty: the return air controls.
    ASSERT_EQ(Db_putval(1, hvac_num_zone_sensors, 1), DB_AOK);
    Sensor_fault(z1, true);
    Pass();
    EXPECT_EQ(pv::hvac_calc_cool_cntl(0), CNTL_RETURN_AIR);
    EXPECT_EQ(pv::hvac_calc_heat_cntl(0), CNTL_RETURN_AIR);
    EXPECT_EQ(Tenths(pv::hvac_calc_cool_temp(0)), 78.0f);

    // Neither: no control temperature.
    Sensor_fault(ret, true);
    Pass();
    EXPECT_EQ(pv::hvac_calc_cool_cntl(0), CNTL_NONE);
    EXPECT_EQ(pv::hvac_calc_heat_cntl(0), CNTL_NONE);
    EXPECT_EQ(pv::hvac_calc_cool_temp(0), 0);
    EXPECT_EQ(pv::hvac_calc_heat_temp(0), 0);
}

TEST_F(HvacRead, EachSensorAlarmIsCheckedOnItsOwnSlot)
{
    // Zone sensor 1 reads 75.0, sensor 2 76.0, the supply air 60.0.  Each alarm trips on its own
    // unit and sensor, and only where its slot parameter names a slot.
    Slot(23, ALARM_LO_ZONE, 1, 2, 1, 770);    // sensor 2 below 77.0: trips
    Slot(24, ALARM_LO_ZONE, 1, 1, 1, 740);    // sensor 1 below 74.0: does not
    Slot(25, ALARM_HI_SUPPLY, 1, 1, 2, 700);  // supply above 70.0: not yet
    Pass();
    EXPECT_TRUE(Slot_active(23));
    EXPECT_FALSE(Slot_active(24));
    EXPECT_FALSE(Slot_active(25));
    Sensor(zone.io.supply_sensor, 75.0f);
    Sensor(z1, 73.0f);
    Pass();
    EXPECT_TRUE(Slot_active(24));
    EXPECT_TRUE(Slot_active(25));
    // A slot parameter taken back to no slot leaves the alarm as it stands: it is not checked.
    pv::raw::almh_hi_supply_temp(0, 0) = ALARM_NO_SLOT;
    Sensor(zone.io.supply_sensor, 60.0f);
    Pass();
    EXPECT_TRUE(Slot_active(25));
}

TEST_F(HvacRead, CombinationMethodsAndTheirSentinels)
{
    ASSERT_EQ(Db_putval(2, hvac_num_supp_sensors, 1), DB_AOK);
    const int s1 = zone.io.supply_sensor;
    const int s2 = Db_getval(hvac_supply_air_snsr, 1, 2);
    Plant_address_point(hvac_supply_air_snsr, s2);
    Sensor(s1, 58.0f);
    Sensor(s2, 61.0f);
    struct Case {
        int method;
        bool s1_faulty, s2_faulty;
        float stored;   // hvac_calc_supp_temp after the pass
    };
    const Case cases[] = {
        {0, false, false, 58.0f}, {1, false, false, 61.0f},  {2, false, false, 59.5f},
        {3, false, false, 58.0f}, {4, false, false, 61.0f},  {4, false, true, 61.0f},   // kept
        {0, true, false, 61.0f},  {0, true, true, 800.0f},   {1, true, true, -800.0f},
        {2, true, true, 0.0f},    {5, false, false, 0.0f},   // sensor 3 of 2: nothing written
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Db_putval(c.method, hvac_supp_cntl_method, 1), DB_AOK);
        Sensor_fault(s1, c.s1_faulty);
        Sensor_fault(s2, c.s2_faulty);
        Pass();
        EXPECT_EQ(Tenths(pv::hvac_calc_supp_temp(0)), c.stored)
            << "method " << c.method << " faults " << c.s1_faulty << c.s2_faulty;
    }
    // A method naming a zone sensor beyond the count: no zone reading, the return air controls.
    ASSERT_EQ(Db_putval(5, hvac_cool_cntl_method, 1), DB_AOK);
    Pass();
    EXPECT_EQ(pv::hvac_calc_cool_cntl(0), CNTL_RETURN_AIR);
    EXPECT_EQ(pv::hvac_calc_heat_cntl(0), CNTL_ZONE);
}

TEST_F(HvacRead, CoolingAndHeatingCombineTheSameZoneSensorsEachByItsMethod)
{
    // Sensor 1 reads 75.0, sensor 2 76.0 (or is faulty), the return air 78.0.  Methods: 0 lowest,
    // 1 highest, 2 average, 3 sensor 1, 4 sensor 2.
    struct Case {
        int cool_method, heat_method;
        bool z2_faulty;
        float cool, heat;   // hvac_calc_cool_temp and hvac_calc_heat_temp after the pass
    };
    const Case cases[] = {
        {2, 1, false, 75.5f, 76.0f}, {0, 1, false, 75.0f, 76.0f}, {1, 0, false, 76.0f, 75.0f},
        {2, 1, true, 75.0f, 75.0f},  {4, 3, false, 76.0f, 75.0f}, {4, 3, true, 78.0f, 75.0f},
        {3, 4, true, 75.0f, 78.0f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Db_putval(c.cool_method, hvac_cool_cntl_method, 1), DB_AOK);
        ASSERT_EQ(Db_putval(c.heat_method, hvac_heat_cntl_method, 1), DB_AOK);
        Sensor_fault(z2, c.z2_faulty);
        Pass();
        EXPECT_EQ(Tenths(pv::hvac_calc_cool_temp(0)), c.cool)
            << "methods " << c.cool_method << "/" << c.heat_method << " fault " << c.z2_faulty;
        EXPECT_EQ(Tenths(pv::hvac_calc_heat_temp(0)), c.heat)
            << "methods " << c.cool_method << "/" << c.heat_method << " fault " << c.z2_faulty;
    }
    // Each pass reads the sensors anew.
    Sensor_fault(z2, false);
    ASSERT_EQ(Db_putval(2, hvac_cool_cntl_method, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvac_heat_cntl_method, 1), DB_AOK);
    Sensor(z1, 80.0f);
    Pass();
    EXPECT_EQ(Tenths(pv::hvac_calc_cool_temp(0)), 78.0f);
    EXPECT_EQ(Tenths(pv::hvac_calc_heat_temp(0)), 80.0f);
}

// Whichever of the two zone readings a treatment asks for first, each reads and stores what its
// own method gives from the same sensor reads (the second answers from the reads the first kept).
TEST_F(HvacRead, EitherZoneReadingAskedFirstReadsByItsOwnMethod)
{
    // Sensor 1 reads 75.0, sensor 2 76.0 (or is faulty).  Methods: 0 lowest, 1 highest,
    // 2 average, 3 sensor 1.
    struct Case {
        int cool_method, heat_method;
        bool z2_faulty;
        float cool, heat;
    };
    const Case cases[] = {
        {2, 1, false, 75.5f, 76.0f}, {1, 2, false, 76.0f, 75.5f}, {0, 0, false, 75.0f, 75.0f},
        {2, 0, true, 75.0f, 75.0f},  {3, 1, false, 75.0f, 76.0f}, {1, 3, true, 75.0f, 75.0f},
    };
    HVAC_UNIT& unit = Hvac_unit(1);
    for (const Case& c : cases) {
        ASSERT_EQ(Db_putval(c.cool_method, hvac_cool_cntl_method, 1), DB_AOK);
        ASSERT_EQ(Db_putval(c.heat_method, hvac_heat_cntl_method, 1), DB_AOK);
        Sensor_fault(z2, c.z2_faulty);
        for (const bool heat_first : {false, true}) {
            pv::hvac_calc_cool_temp(0) = pv::hvac_calc_heat_temp(0) = 0;
            Hvac_readings_new_unit();
            float cool = 0.0f, heat = 0.0f;
            if (heat_first) {
                ASSERT_EQ(Hvac_read_zone_temp(unit, &heat, 0), 1);
            }
            ASSERT_EQ(Hvac_read_zone_temp(unit, &cool, 1), 1);
            ASSERT_EQ(Hvac_read_zone_temp(unit, &heat, 0), 1);
            const auto where = ::testing::Message() << "methods " << c.cool_method << "/" << c.heat_method
                                                    << " fault " << c.z2_faulty << " heat first " << heat_first;
            EXPECT_FLOAT_EQ(cool, c.cool) << where;
            EXPECT_FLOAT_EQ(heat, c.heat) << where;
            EXPECT_EQ(Tenths(pv::hvac_calc_cool_temp(0)), c.cool) << where;
            EXPECT_EQ(Tenths(pv::hvac_calc_heat_temp(0)), c.heat) << where;
            // The sensor selected last: that of the reading worked out last (method 3 names sensor 1).
            const int last_method = heat_first ? c.cool_method : c.heat_method;
            EXPECT_EQ(hvac_dims[DK_HS], last_method == 3 ? 1 : 2) << where;
        }
    }
}

TEST_F(HvacRead, Enthalpy)
{
    EXPECT_GT(Enthalpy_btu_per_lb(140.0f, 50.0f), 0.241f * 140.0f);
    EXPECT_EQ(Enthalpy_btu_per_lb(140.1f, 50.0f), 0.0f);
    EXPECT_EQ(Enthalpy_btu_per_lb(29.9f, 50.0f), 0.0f);
    EXPECT_FLOAT_EQ(Enthalpy_btu_per_lb(75.0f, 0.0f), 0.241f * 75.0f);
    EXPECT_EQ(Enthalpy_btu_per_lb(75.0f, -0.1f), 0.0f);
    EXPECT_EQ(Enthalpy_btu_per_lb(75.0f, 100.1f), 0.0f);
    // Air at 75 F and 50 % holds about 28 BTU per pound.
    EXPECT_NEAR(Enthalpy_btu_per_lb(75.0f, 50.0f), 28.1f, 0.3f);
    // The pass stores the inside enthalpy from the cooling control temperature and the humidity.
    Pass();
    EXPECT_NEAR(Tenths(pv::hvac_inside_enthalpy(0)), Enthalpy_btu_per_lb(76.0f, 45.0f), 0.05f);
}

TEST_F(HvacRead, HighSupplyLockStartsAboveTheBandAndHoldsWithinIt)
{
    ASSERT_EQ(Db_putval(1, hvac_high_supply_lockout, 1), DB_AOK);
    const int s1 = zone.io.supply_sensor;
    // Set point 150.0 and dead band 2.0 (the defaults): starts above 151.0.
    struct Case {
        float supply;
        uint8_t stage1_status;   // the heat-reclaim stage that reads the lock
        uint8_t locked;
    };
    const Case cases[] = {
        {151.0f, HTS_OFF, 0}, {151.5f, HTS_OFF, 1}, {149.5f, HTS_HI_SUPPLY_LOCK, 1},
        {149.0f, HTS_HI_SUPPLY_LOCK, 1}, {148.5f, HTS_HI_SUPPLY_LOCK, 0}, {149.0f, HTS_OFF, 0},
    };
    for (const Case& c : cases) {
        Sensor(s1, c.supply);
        pv::hvac_heat_status(0, 0) = c.stage1_status;
        Pass();
        EXPECT_EQ(hvac_hi_supply_lock, c.locked) << c.supply;
        EXPECT_EQ(Hvac_high_supply_locked(Hvac_unit(1), c.supply), c.locked) << c.supply;
    }

    // Two sensors: a cooler one listed after a locked one does not release the lock.
    ASSERT_EQ(Db_putval(2, hvac_num_supp_sensors, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvac_supp_cntl_method, 1), DB_AOK);
    const int s2 = Db_getval(hvac_supply_air_snsr, 1, 2);
    Plant_address_point(hvac_supply_air_snsr, s2);
    pv::hvac_heat_status(0, 0) = HTS_OFF;
    Sensor(s1, 152.0f);
    Sensor(s2, 140.0f);
    Pass();
    EXPECT_EQ(hvac_hi_supply_lock, 1);

    // The heat-reclaim stage selected by the last unit's steps is not this unit's: a unit taken
    // in hand reads its own stage 1.
    Sensor(s1, 150.0f);
    Sensor(s2, 140.0f);
    pv::hvac_heat_status(0, 2) = HTS_HI_SUPPLY_LOCK;
    hvac_dims[DK_AHHRS] = 3;
    Pass();
    EXPECT_EQ(hvac_hi_supply_lock, 0);
}

TEST_F(HvacRead, Ri4UnitsStoreTheirDewPoints)
{
    // The wired plant taken as an RI4 unit: the method stored as it stands, so that its
    // set-up action does not take the stages and fan back.
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_RI4;
    const int ea_t = Plant_wire(hvac_entering_air_temp, 1);
    const int ea_h = Plant_wire(hvac_entering_air_hum, 1);
    Sensor(ea_t, 80.0f);
    Sensor(ea_h, 60.0f);
    Pass();
    EXPECT_NEAR(Tenths(pv::hvac_calc_dewpoint_setpoint(0)), Dew_point_degf(74.0f, 50.0f), 0.06f);
    EXPECT_NEAR(Tenths(pv::hvac_calc_dewpoint_zone(0)), Dew_point_degf(76.0f, 45.0f), 0.06f);
    EXPECT_NEAR(Tenths(pv::hvac_calc_dewpoint_entering(0)), Dew_point_degf(80.0f, 60.0f), 0.06f);
    // Without a humidity reading the zone dew point keeps its last value.
    const int16_t zone_dp = pv::hvac_calc_dewpoint_zone(0);
    Sensor_fault(zone.io.humidity_sensor, true);
    Sensor(z2, 70.0f);
    Pass();
    EXPECT_EQ(pv::hvac_calc_dewpoint_zone(0), zone_dp);
}
