// Unit safeties: fire shuts every unit that asks for it down in one pass with every output off,
// and its alarm comes once whichever units exist; smoke, the shut-down input, phase loss and the
// demand limit each have their own status.
#include "tests/control/hvac_fixture.h"

namespace {

constexpr ALARM_DEF_NUM ALARM_HVAC_FIRE = ALARM_DEF_HVAC_FIRE;
constexpr int32_t ALARM_LEVEL_NON_ZERO = 9;
constexpr int32_t FIRE_SLOT = 40;

// Two one-stage units, both already cooling when a test body begins, because SetUp ends by
// starting the task and running four passes. Unit 2 shows whether a condition reaches beyond unit
// 1.
class HvacSafeties : public HvacTest {
protected:
    void SetUp() override
    {
        HvacTest::SetUp();
        Zone_init(&zone2, 2, HVAC_NOON);
        Zone_configure(&zone, 1, false);
        Zone_configure(&zone2, 1, false);
        // With the plant off, the 80.0 written below stays the zone reading and nothing proves the
        // stages or fans, hence the freed inputs. The zero pre-delay lets the stages start within
        // the passes of SetUp.
        plant_on = false;
        for (const ZONE_PLANT* z : {&zone, &zone2}) {
            Sensor(z->io.zone_sensor[0], 80.0f);
            ASSERT_EQ(Db_putval(0, hvcl_predelay_interval, z->unit, 1), DB_AOK);
            ASSERT_EQ(Db_putval(DB_POINT_FREE, hvcl_cool_stages_inp, z->unit, 1), DB_AOK);
            ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_inp, z->unit), DB_AOK);
        }
        fire = Plant_wire(hvac_mntr_fire);
        Slot(FIRE_SLOT, ALARM_HVAC_FIRE, 1, 0, ALARM_LEVEL_NON_ZERO);
        // Unit 2 heats with a gas valve.
        ASSERT_EQ(Db_putval(AUX_GAS_VALVE, hvht_aux_type, 2), DB_AOK);
        gas_relay = Plant_wire(hvht_gas_valve, 2);
        gas_out = Plant_wire(hvht_gas_valve_vo, 2);
        Start();
        Passes(4);
    }
    // True only with both relays on, so false may mean that just one of them is off. The fire and
    // input tests therefore check each relay separately after a shut-down.
    bool Running(const ZONE_PLANT& z) const { return On(z.io.stage_relay[0]) && On(z.io.fan_relay); }
    ZONE_PLANT zone2{};
    int fire = 0, gas_relay = 0, gas_out = 0;
};

}  // namespace

TEST_F(HvacSafeties, FireShutsEveryUnitDownInOnePassAndAlarmsOnce)
{
    ASSERT_TRUE(Running(zone));
    ASSERT_TRUE(Running(zone2));
    ASSERT_EQ(Db_putval(1, hvfn_shtdwn_on_fire_alarm, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvfn_shtdwn_on_fire_alarm, 2), DB_AOK);
    // Gas relay and valve output are put on by hand while unit 2 is cooling, so that the shut-down
    // pass has something to clear.
    Set_digital(gas_relay, 1);
    Sensor(gas_out, 50.0f);
    Set_digital(fire, 1);
    Pass();
    for (const ZONE_PLANT* z : {&zone, &zone2}) {
        EXPECT_EQ(Unit_status(z->unit), HST_DOWN_FIRE);
        EXPECT_FALSE(On(z->io.stage_relay[0]));
        EXPECT_FALSE(On(z->io.fan_relay));
        EXPECT_EQ(Cool_status(1, z->unit), CLS_OFF);
        EXPECT_EQ(Fan_status(z->unit), FNS_OFF);
    }
    EXPECT_FALSE(On(gas_relay));
    EXPECT_EQ(pv::anlg_current_value(gas_out - 1), 0);
    EXPECT_EQ(pv::hvac_aux_heat_status(1, 0), HTS_OFF);
    // The input stays on for five more passes with two units down, yet one entry is expected:
    // neither a further pass nor a second unit adds another.
    Passes(5);
    EXPECT_TRUE(Slot_active(FIRE_SLOT));
    EXPECT_EQ(Alarm_test_entries(ALARM_HVAC_FIRE, 1, 0, 0), 1);

    // The fire is out: both units satisfied again, their stages from Off.
    Set_digital(fire, 0);
    // One pass takes the stages only as far as Desired; the relays need the two further passes
    // below.
    Pass();
    EXPECT_FALSE(Slot_active(FIRE_SLOT));
    for (const ZONE_PLANT* z : {&zone, &zone2}) {
        EXPECT_NE(Unit_status(z->unit), HST_DOWN_FIRE);
        EXPECT_EQ(Cool_status(1, z->unit), CLS_DESIRED);
    }
    Passes(2);
    EXPECT_TRUE(Running(zone));
    EXPECT_TRUE(Running(zone2));

    // A unit that does not ask for it keeps running; the alarm comes without unit 1.
    ASSERT_EQ(Db_putval(0, hvfn_shtdwn_on_fire_alarm, 2), DB_AOK);
    // Unit 1 keeps its fire flag but no longer exists, and unit 2 has just lost its flag, so the
    // second alarm entry comes without any unit shutting down.
    ASSERT_EQ(Db_putval(0, hvac_ahu_exists, 1), DB_AOK);
    Set_digital(fire, 1);
    Pass();
    EXPECT_TRUE(Slot_active(FIRE_SLOT));
    EXPECT_EQ(Alarm_test_entries(ALARM_HVAC_FIRE, 1, 0, 0), 2);
    EXPECT_TRUE(Running(zone2));
    EXPECT_NE(Unit_status(2), HST_DOWN_FIRE);
}

TEST_F(HvacSafeties, EachShutDownInputHasItsStatus)
{
    const int phase_point = Plant_wire(hvac_mntr_phloss_real_point, 1);
    ASSERT_EQ(Db_putval(phase_point, hvac_mntr_phloss, 1), DB_AOK);
    struct Input {
        int point;
        int32_t enable_pnum;
        uint8_t status;
    };
    const Input inputs[] = {
        {Plant_wire(hvac_mntr_smoke, 1), hvfn_shtdwn_on_smoke_detect, HST_DOWN_SMOKE},
        {Plant_wire(hvac_mntr_digi_input, 1), hvfn_shtdwn_on_digi_input, HST_SHUTDOWN_INPUT},
        {phase_point, hvac_shtdwn_phloss_enabl, HST_DOWN_PHASE_LOSS},
    };
    // Each round clears its input but leaves its enable flag set, so later rounds rely on the
    // earlier inputs being off.
    for (const Input& in : inputs) {
        // Not enabled: the input changes nothing.
        Set_digital(in.point, 1);
        Pass();
        EXPECT_TRUE(Running(zone)) << int(in.status);
        ASSERT_EQ(Db_putval(1, in.enable_pnum, 1), DB_AOK);
        Pass();
        EXPECT_EQ(Unit_status(), in.status);
        EXPECT_FALSE(On(zone.io.stage_relay[0])) << int(in.status);
        EXPECT_FALSE(On(zone.io.fan_relay)) << int(in.status);
        EXPECT_TRUE(Running(zone2));
        Set_digital(in.point, 0);
        Pass();
        EXPECT_NE(Unit_status(), in.status);
        Passes(2);
        EXPECT_TRUE(Running(zone)) << int(in.status);
    }
}

TEST_F(HvacSafeties, DemandLimitShedsAtItsLevel)
{
    ASSERT_EQ(Db_putval(2, hvac_demand_limit_unit, 1), DB_AOK);   // group 2
    ASSERT_EQ(Db_putval(3, hvac_demand_limit_level, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, hvac_demand_limit_emer_level, 1), DB_AOK);
    struct Step {
        int shed_step;   // dlim_current_step of the group; bit 7 the emergency
        bool down;
    };
    // Without bit 7 the step is held against level 3: 2 runs, 3 and 4 shed. With it, the low bits
    // are held against emergency level 2: 0x81 is step 1 and runs, 0x82 is step 2 and sheds.
    const Step steps[] = {{2, false}, {3, true}, {4, true}, {2, false}, {0x81, false}, {0x82, true}, {0x80, false}};
    for (const Step& s : steps) {
        // Group 2 has its step at index 3, one above the group number.
        ASSERT_EQ(Db_putval(s.shed_step, dlim_current_step, 3), DB_AOK);
        Passes(3);
        EXPECT_EQ(Unit_status() == HST_DOWN_DEM_LIMIT, s.down) << s.shed_step;
        EXPECT_EQ(Running(zone), !s.down) << s.shed_step;
        EXPECT_TRUE(Running(zone2));
    }
    // Group 10 is none.
    ASSERT_EQ(Db_putval(10, hvac_demand_limit_unit, 1), DB_AOK);
    // The same step shed this unit in the loop above, and both levels are unchanged; only the
    // group differs.
    ASSERT_EQ(Db_putval(0x82, dlim_current_step, 3), DB_AOK);
    Passes(3);
    EXPECT_TRUE(Running(zone));
}
