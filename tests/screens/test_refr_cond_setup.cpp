// The condenser's set-up chain and the exhaust fans by keys: from the rack's configuration menu
// PgDn runs through the pages the condenser's type, sensor and target mode take (averaged
// sensors, split, neutral zone, dump valve, water-cooled pages), each value typed is stored, and
// the exhaust fans are set up and watched from their own menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/mmiid.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RACK = 1;
constexpr int32_t COND_AIR = 1, COND_EVAP = 2, COND_WATER = 3;
constexpr int32_t SENSOR_SATURATED = 2, SENSOR_AVERAGE = 3;
constexpr int32_t BY_TARGET = 2;
constexpr int32_t TARGET_SPLIT = 1, TARGET_OTHER = 3;

class CondSetup : public PanelTest {
protected:
    struct PLANT {
        int32_t style, sensor, target_mode;
    };
    static void Plant(const PLANT& p)
    {
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(p.style, rfcd_cond_style, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfcd_num_of_fans, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(p.sensor, rfcd_cntl_sensor_type, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(BY_TARGET, rfcd_cntl_mthd, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(p.target_mode, rfcd_target_mode, RACK), DB_AOK);
    }
    // Configuration -> Refrigeration -> rack A -> Condenser.
    static void To_condenser_setup()
    {
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_01_0906);
        Open(SCN_01_1035);
    }
    // The screens PgDn shows from the current one, until the page stays.
    static std::vector<MMI_ID> Pages()
    {
        std::vector<MMI_ID> seen{current_screen_moi};
        for (int32_t i = 0; i < 8; ++i) {
            const MMI_ID before = current_screen_moi;
            Key(KEY_PGDN);
            if (current_screen_moi == before)
                break;
            seen.push_back(current_screen_moi);
        }
        return seen;
    }
    static void Type_float(const char* digits)
    {
        Key(KEY_ENTER);
        Type(digits);
        Key(KEY_ENTER);
    }
    static std::string Screen_text()
    {
        std::string all;
        for (int32_t r = 0; r < 24; ++r)
            all += Row(r) + "\n";
        return all;
    }
    static int32_t Shown_rows(uint16_t pnum)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            if (screen_fields[i].pnum == pnum && Condition_true(i))
                ++n;
        return n;
    }
};

TEST_F(CondSetup, PgDnRunsThroughThePagesTheCondenserTakes)
{
    const struct {
        PLANT plant;
        std::vector<MMI_ID> pages;
    } cases[] = {
        {{COND_AIR, SENSOR_SATURATED, TARGET_SPLIT}, {SCN_01_1035, SCN_01_1036, SCN_01_1047}},
        {{COND_AIR, SENSOR_AVERAGE, TARGET_OTHER}, {SCN_01_1035, SCN_01_0925, SCN_01_1034, SCN_01_1032}},
        {{COND_EVAP, SENSOR_SATURATED, TARGET_SPLIT}, {SCN_01_1035, SCN_01_1037, SCN_01_1047, SCN_01_0924}},
        {{COND_EVAP, SENSOR_AVERAGE, TARGET_OTHER}, {SCN_01_1035, SCN_01_0925, SCN_01_1037, SCN_01_0924}},
        {{COND_WATER, SENSOR_SATURATED, TARGET_OTHER}, {SCN_01_1035, SCN_01_1055}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.plant.style << " sensor " << c.plant.sensor << " mode "
                                        << c.plant.target_mode);
        Key(KEY_HOME);
        Plant(c.plant);
        To_condenser_setup();
        EXPECT_EQ(Pages(), c.pages);
    }
}

// A water-cooled condenser: the cooling tower chosen by keys adds the tower's page, whose set
// points are typed and stored; the condenser's status then opens its settings, which show them.
TEST_F(CondSetup, AWaterCooledCondenserWithItsTowerIsSetUpByKeys)
{
    Plant({COND_WATER, SENSOR_SATURATED, TARGET_OTHER});
    To_condenser_setup();
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_1055);
    Focus_parameter(rfcd_wcc_ctrl_cooling_tower);
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(pv::rfcd_wcc_ctrl_cooling_tower(RACK - 1), 1);
    // The next page follows the choice just made, without leaving the page.
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_1056);
    Focus_parameter(rfcd_wcc_tower_fan_ci_sp);
    Type_float("850");
    EXPECT_NEAR(Db_getfval(rfcd_wcc_tower_fan_ci_sp, RACK), 85.0, 0.05);
    Key(KEY_HOME);
    Open(SCN_01_0001);
    Open(SCN_01_0002);
    Open_via(SCN_01_0301, SCN_01_0317);
    Open(SCN_01_0318);
    EXPECT_TRUE(Screen_shows("Tower fan cut in"));
    EXPECT_TRUE(Screen_shows("85.0"));
    // Without a tower its rows are gone.
    ASSERT_EQ(Db_putval(0, rfcd_wcc_ctrl_cooling_tower, RACK), DB_AOK);
    Key(KEY_ESC);
    Open(SCN_01_0318);
    EXPECT_FALSE(Screen_shows("Tower fan cut in"));
}

// Frostwarden: the SPR valve's rows show once it is chosen, are reached by Down at once, and the
// target typed is stored on the rack.
TEST_F(CondSetup, FrostwardenRowsFollowTheChoiceAndStoreTheTarget)
{
    Plant({COND_AIR, SENSOR_SATURATED, TARGET_OTHER});
    To_condenser_setup();
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_1034);
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_1032);
    EXPECT_EQ(Shown_rows(rfcd_spr_target), 0);
    EXPECT_FALSE(Screen_shows("SPR target"));
    Focus_parameter(rfcd_enable_frostwarden);
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    ASSERT_EQ(Db_getval(rfcd_enable_frostwarden, RACK), 1);
    EXPECT_EQ(Shown_rows(rfcd_spr_target), 1);
    EXPECT_TRUE(Screen_shows("SPR target"));
    Key(KEY_DOWN);
    ASSERT_EQ(screen_fields[current_location].pnum, rfcd_spr_target);
    Type_float("450");
    EXPECT_NEAR(Db_getfval(rfcd_spr_target, RACK), 45.0, 0.05);
}

// Split and neutral-zone pages: the split's rows follow the split valve, and each value typed is
// stored on the rack.
TEST_F(CondSetup, SplitAndNeutralZoneValuesAreTypedAndStored)
{
    Plant({COND_AIR, SENSOR_SATURATED, TARGET_SPLIT});
    To_condenser_setup();
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_1036);
    EXPECT_EQ(Shown_rows(rfcd_split_method), 0);
    Focus_parameter(rfcd_air_split_valve_enabl);
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    ASSERT_EQ(Db_getval(rfcd_air_split_valve_enabl, RACK), 1);
    EXPECT_EQ(Shown_rows(rfcd_split_method), 1);
    // The row the changed value shows is reached by Down at once.
    Focus_parameter(rfcd_split_method);
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_1047);
    Focus_parameter(rfcd_neutral_zone_psi);
    Type_float("125");
    EXPECT_NEAR(Db_getfval(rfcd_neutral_zone_psi, RACK), 12.5, 0.05);
}

// Exhaust fans: set up from the rack configuration list, watched from the refrigeration menu.
TEST_F(CondSetup, ExhaustFansAreSetUpAndWatchedByKeys)
{
    constexpr int32_t FANS = 3;
    // The refrigeration menu is there once the unit has a rack.
    Plant({COND_AIR, SENSOR_SATURATED, TARGET_OTHER});
    Open(SCN_09_0001);
    Open(SCN_09_0102);
    Open(SCN_01_1309);
    Focus_parameter(rffn_exhaust_fan_enabl);
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(pv::rffn_exhaust_fan_enabl(), 1);
    Focus_parameter(rffn_num_of_fans);
    Type("3");
    Key(KEY_ENTER);
    EXPECT_EQ(pv::rffn_num_of_fans(), FANS);
    // PgDn: the temperature differences, or the neutral zone when the fans are staged on it.
    Key(KEY_PGDN);
    EXPECT_EQ(current_screen_moi, SCN_01_1310);
    Key(KEY_PGUP);
    ASSERT_EQ(current_screen_moi, SCN_01_1309);
    ASSERT_EQ(Db_putval(TARGET_SPLIT, rffn_target_mode), DB_AOK);
    Key(KEY_PGDN);
    EXPECT_EQ(current_screen_moi, SCN_01_1311);

    // Enabling the fans gave them one room sensor; without any the status is one page.
    ASSERT_EQ(Db_putval(0, rffn_exh_rm_sensors), DB_AOK);
    Key(KEY_HOME);
    Open(SCN_01_0001);
    Open(SCN_01_1308);
    Open(SCN_01_1301);
    EXPECT_EQ(Shown_rows(rffn_fan_status), FANS);
    // No room sensors: the status is one page.
    Key(KEY_PGDN);
    EXPECT_EQ(current_screen_moi, SCN_01_1301);
    Key(KEY_ESC);
    ASSERT_EQ(current_screen_moi, SCN_01_1308);
    ASSERT_EQ(Db_putval(2, rffn_exh_rm_sensors), DB_AOK);
    Open(SCN_01_1301);
    Key(KEY_PGDN);
    EXPECT_EQ(current_screen_moi, SCN_01_1304);
    Key(KEY_ESC);
    ASSERT_EQ(current_screen_moi, SCN_01_1308);
    Open(SCN_01_1303);
    Focus_parameter(rffn_min_td_temp_sp);
    Type_float("100");
    EXPECT_NEAR(Db_getfval(rffn_min_td_temp_sp), 10.0, 0.05);
    EXPECT_NE(Row(5).find("10.0"), std::string::npos) << Row(5);
}

}  // namespace

namespace {

// Configuration -> rack A -> suction group -> Circuits -> a subcooler circuit opens the
// subcooler's set-up; its stage rows follow the valves, and a stage's cut-in typed is stored on
// that subcooler and stage.
// An own-I/O circuit's set-up opens the alarms of its case sensors; an alarm enabled there by
// keys is configured for every sensor of the circuit, not only the first.
TEST_F(CondSetup, OwnIoCircuitAlarmsAreSetForEverySensor)
{
    constexpr int32_t SG = 1, CT = 1, SENSORS = 2;
    constexpr int32_t NO_SLOT = 65535;
    Plant({COND_AIR, SENSOR_SATURATED, TARGET_OTHER});
    ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, SG), DB_AOK);
    ASSERT_EQ(Db_putval(0, rfct_type, SG, CT), DB_AOK);
    ASSERT_EQ(Db_putval(SENSORS, rfct_num_of_sensors_per_circ, SG, CT), DB_AOK);
    for (int32_t k = 1; k <= SENSORS; ++k)
        ASSERT_NE(Plant_point(rfct_case_temp, SG, CT, k), 0);
    Open(SCN_09_0001);
    Open(SCN_09_0102);
    Open(SCN_01_0906);
    Open(SCN_01_0920);
    Open(SCN_01_1027);
    Open_via(SCN_01_1026, SCN_01_1026);
    Open(SCN_01_1051);
    ASSERT_EQ(current_screen_moi, SCN_01_1051);
    ASSERT_GE(pv::list_count(), 2);
    EXPECT_EQ(Shown_rows(list_enable), pv::list_count());
    EXPECT_TRUE(Screen_shows("Low Temperature"));
    Focus_parameter(list_enable);
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    for (int32_t k = 1; k <= SENSORS; ++k)
        EXPECT_NE(Db_getval(almr_lo_case_temp, SG, CT, k), NO_SLOT) << "sensor " << k;
}

TEST_F(CondSetup, ASubcoolerCircuitOpensItsSetUpWithItsStages)
{
    constexpr int32_t SG = 1, CT = 1, SUBCOOLER = 1, TWO_VALVES = 2;
    Plant({COND_AIR, SENSOR_SATURATED, TARGET_OTHER});
    ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, SG), DB_AOK);
    ASSERT_EQ(Db_putval(SUBCOOLER, rfct_type, SG, CT), DB_AOK);
    const int32_t sc = Db_getval(rfct_subc_index, SG, CT);
    ASSERT_GT(sc, 0);
    Open(SCN_09_0001);
    Open(SCN_09_0102);
    Open(SCN_01_0906);
    Open(SCN_01_0920);
    Open(SCN_01_1027);
    Open_via(SCN_01_1026, SCN_01_1028);
    EXPECT_EQ(cur_dim[DK_SC], sc);
    // One valve: one stage row.
    EXPECT_EQ(Shown_rows(rfsc_cutin_sp), 1);
    Focus_parameter(rfsc_num_of_valves);
    Type("2");
    Key(KEY_ENTER);
    ASSERT_EQ(Db_getval(rfsc_num_of_valves, sc), TWO_VALVES);
    EXPECT_EQ(Shown_rows(rfsc_cutin_sp), Db_getval(rfsc_num_of_stages, sc));
    // The second stage's row is reached by Down at once.
    Focus_parameter(rfsc_cutin_sp);
    Key(KEY_DOWN);
    Key(KEY_DOWN);
    ASSERT_EQ(screen_fields[current_location].pnum, rfsc_cutin_sp);
    ASSERT_EQ(screen_fields[current_location].ordinal, 2);
    Type_float("520");
    EXPECT_NEAR(Db_getfval(rfsc_cutin_sp, sc, 2), 52.0, 0.05);
}

}  // namespace

namespace {

// Alarm configuration -> Refrigeration on a unit with one rack opens the rack's alarm classes at
// once; Condenser opens the condenser's alarm list of that rack.
TEST_F(CondSetup, OneRacksAlarmConfigurationOffersItsClassesAtOnce)
{
    constexpr int32_t CONDENSER_CLASS = 5;
    Plant({COND_AIR, SENSOR_SATURATED, TARGET_OTHER});
    ASSERT_EQ(pv::refr_num_of_racks(), 1);
    Open(SCN_09_0001);
    Open(SCN_04_0002);
    // With one rack the Refrigeration entry opens the rack's classes.
    Open(SCN_01_0914);
    EXPECT_EQ(cur_dim[DK_RK], RACK);
    EXPECT_TRUE(Screen_shows("Condenser"));
    // Condenser is the fourth entry.
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    ASSERT_EQ(current_screen_moi, SCN_04_1100);
    EXPECT_EQ(pv::list_class(), CONDENSER_CLASS);
    EXPECT_EQ(pv::list_dim1(), RACK);
}

// A 59x circuit (type 2), a DERU circuit (type 4) and a RUZ circuit (type 5) open their case
// controllers' set-up from the circuit list; a value typed lands on that circuit; their alarm
// configuration shows every alarm of the kind on its one page.
TEST_F(CondSetup, DeruAndRuzCircuitsOpenTheirControllersSetUp)
{
    constexpr int32_t SG = 1, CT = 1;
    const struct {
        int32_t type;
        MMI_ID screen;
        uint16_t count;
        MMI_ID alarms;
    } cases[] = {
        {2, SCN_01_1040, rf59_num_of_qzc594s_in_circ, SCN_01_1050},
        {4, SCN_01_1079, rfdm_num_of_dm_in_circ, SCN_01_1087},
        {5, SCN_01_1088, rfdc_num_of_dc_in_circ, SCN_01_1097},
    };
    Plant({COND_AIR, SENSOR_SATURATED, TARGET_OTHER});
    ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, SG), DB_AOK);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "circuit type " << c.type);
        Key(KEY_HOME);
        ASSERT_EQ(Db_putval(c.type, rfct_type, SG, CT), DB_AOK);
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_01_0906);
        Open(SCN_01_0920);
        Open(SCN_01_1027);
        Open_via(SCN_01_1026, c.screen);
        Focus_parameter(c.count);
        Type("2");
        Key(KEY_ENTER);
        EXPECT_EQ(Db_getval(c.count, SG, CT), 2);
        // Alarm Configuration: every alarm of the controllers' kind on the one page, and the
        // last row reached by Down.
        Open(c.alarms);
        const int32_t rows = pv::list_count();
        ASSERT_GT(rows, 0);
        EXPECT_EQ(Shown_rows(list_enable), rows);
        for (int32_t i = 0; i < 3 * rows; ++i)
            Key(KEY_DOWN);
        EXPECT_EQ(screen_fields[current_location].ordinal, rows);
    }
}

}  // namespace

namespace {

// Store information -> Leak Detector Status: each detector's row opens its detail; with one
// detector the detail opens at once, and it is that detector's (the detector shown last stayed
// selected, so the detail named the other one).
TEST_F(CondSetup, LeakDetectorStatusListsEachDetectorAndOpensItsDetail)
{
    ASSERT_EQ(Db_putval(2, glob_leak_number_of_detectors), DB_AOK);
    ASSERT_EQ(Db_puts("Machine room", glob_leak_name, 1), DB_AOK);
    ASSERT_EQ(Db_puts("Dairy cooler", glob_leak_name, 2), DB_AOK);
    Open(SCN_06_0001);
    Open(SCN_06_0706);
    EXPECT_TRUE(Screen_shows("Machine room"));
    EXPECT_TRUE(Screen_shows("Dairy cooler"));
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, SCN_06_0707);
    EXPECT_EQ(cur_dim[DK_LEAK], 2);
    EXPECT_TRUE(Screen_shows("Dairy cooler"));
    EXPECT_FALSE(Screen_shows("Machine room"));

    constexpr int32_t LEAK_TYPE_DETECTOR = 1;
    ASSERT_EQ(Db_putval(1, glob_leak_number_of_detectors), DB_AOK);
    ASSERT_EQ(Db_putval(LEAK_TYPE_DETECTOR, glob_leak_type, 1), DB_AOK);
    Key(KEY_HOME);
    Open(SCN_06_0001);
    Open_via(SCN_06_0706, SCN_06_0707);
    EXPECT_TRUE(Screen_shows("Machine room"));
}

// A leak detector's set-up opens the leak alarms: a row for each alarm of every detector, four a
// page, and PgDn shows the rows of the next page.
TEST_F(CondSetup, LeakDetectorSetUpOpensTheLeakAlarms)
{
    constexpr int32_t DETECTORS = 3;
    ASSERT_EQ(Db_putval(DETECTORS, glob_leak_number_of_detectors), DB_AOK);
    for (int32_t i = 1; i <= DETECTORS; ++i)
        ASSERT_NE(Plant_point(glob_leak_detect, i), 0);
    Open(SCN_06_0001);
    Open(SCN_06_0701);
    Key(KEY_ENTER);
    ASSERT_TRUE(current_screen_moi == SCN_06_0702 || current_screen_moi == SCN_06_0703);
    Open(SCN_06_0704);
    ASSERT_EQ(current_screen_moi, SCN_06_0704);
    EXPECT_EQ(pv::list_count(), 2 * DETECTORS);
    EXPECT_EQ(Shown_rows(list_enable), 4);
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_06_0704);
    EXPECT_EQ(Shown_rows(list_enable), 2 * DETECTORS - 4);
}

}  // namespace

namespace {

// A RUZ circuit's set-up: PgDn goes on to the defrost page when the circuit defrosts, then to the
// alarm page; without defrosts straight to the alarm page.  A value typed there is stored.
TEST_F(CondSetup, RuzSetUpPagesFollowTheDefrostCount)
{
    constexpr int32_t SG = 1, CT = 1, RUZ = 5;
    const struct {
        int32_t defrosts;
        std::vector<MMI_ID> pages;
    } cases[] = {
        {0, {SCN_01_1088, SCN_01_1092}},
        {2, {SCN_01_1088, SCN_01_1090, SCN_01_1092}},
    };
    Plant({COND_AIR, SENSOR_SATURATED, TARGET_OTHER});
    ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, SG), DB_AOK);
    ASSERT_EQ(Db_putval(RUZ, rfct_type, SG, CT), DB_AOK);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "defrosts " << c.defrosts);
        pv::raw::rfdm_num_of_defr(SG - 1, CT - 1) = static_cast<uint8_t>(c.defrosts);
        Key(KEY_HOME);
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_01_0906);
        Open(SCN_01_0920);
        Open(SCN_01_1027);
        Open_via(SCN_01_1026, SCN_01_1088);
        ASSERT_EQ(current_screen_moi, SCN_01_1088);
        EXPECT_EQ(Pages(), c.pages);
    }
    Focus_parameter(rfdc_alarm_delay);
    Type_float("15");
    EXPECT_EQ(Db_getval(rfdc_alarm_delay, SG, CT), 15);
}

}  // namespace
