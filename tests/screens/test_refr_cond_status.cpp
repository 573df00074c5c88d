// The condenser's status pages by keys: from the main menu through the rack list and the rack's
// menu to Condenser Status, then PgDn through the pages that the condenser has, in their order:
// the averaged sensors, the network drive, the fans, each water pump, the louvers.  Each page
// shows its own values and the last one pages no further.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/common/refrigerant.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RACK = 1;
constexpr int32_t COND_AIR = 1, COND_EVAP = 2;
constexpr int32_t SENSOR_SATURATED = 2, SENSOR_AVERAGE = 3;
constexpr int32_t DRIVE_ON_NETWORK = 2;

class CondStatusPages : public PanelTest {
protected:
    struct PLANT {
        int32_t style, sensor, drive, pumps, louvers;
    };
    static void Plant(const PLANT& p)
    {
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(p.style, rfcd_cond_style, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfcd_num_of_fans, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(p.sensor, rfcd_cntl_sensor_type, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(p.drive, rfcd_inv_cntl_type, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(p.pumps, rfcd_evap_num_of_pumps, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(p.louvers, rfcd_evap_louver_cntl_enabl, RACK), DB_AOK);
    }
    // Main menu, the rack list, rack A's menu, Condenser Status (the set function picks the
    // status screen of the condenser's style).
    static void To_condenser_status(MMI_ID lands)
    {
        Open(SCN_01_0001);
        Open(SCN_01_0002);
        Open_via(SCN_01_0301, lands);
    }
    // The screens PgDn shows after the first, until the page stays.
    static std::vector<MMI_ID> Pages()
    {
        std::vector<MMI_ID> seen{current_screen_moi};
        for (int32_t i = 0; i < 12; ++i) {
            const MMI_ID before = current_screen_moi;
            const int32_t page = page_num;
            Key(KEY_PGDN);
            if (current_screen_moi == before && page_num == page)
                break;
            seen.push_back(current_screen_moi);
        }
        return seen;
    }
};

TEST_F(CondStatusPages, PgDnShowsThePagesTheCondenserHasInOrder)
{
    const struct {
        PLANT plant;
        MMI_ID first;
        std::vector<MMI_ID> pages;
    } cases[] = {
        {{COND_EVAP, SENSOR_AVERAGE, DRIVE_ON_NETWORK, 2, 1},
         SCN_01_0313,
         {SCN_01_0313, SCN_01_0307, SCN_01_0324, SCN_01_0314, SCN_01_0315, SCN_01_0315, SCN_01_0322}},
        {{COND_EVAP, SENSOR_SATURATED, 0, 1, 0}, SCN_01_0313, {SCN_01_0313, SCN_01_0314, SCN_01_0315}},
        {{COND_AIR, SENSOR_AVERAGE, 0, 0, 0}, SCN_01_0301, {SCN_01_0301, SCN_01_0307}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.plant.style << " sensor " << c.plant.sensor << " drive "
                                        << c.plant.drive << " pumps " << c.plant.pumps);
        Key(KEY_HOME);
        Plant(c.plant);
        To_condenser_status(c.first);
        EXPECT_EQ(Pages(), c.pages);
    }
}

TEST_F(CondStatusPages, EachPumpPageShowsItsOwnPumpAndTheLouversTheirState)
{
    Plant({COND_EVAP, SENSOR_SATURATED, 0, 2, 1});
    ASSERT_EQ(Db_putval(0xffff, rfcd_evap_pump_outp, RACK, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0xffff, rfcd_evap_pump_outp, RACK, 2), DB_AOK);
    ASSERT_EQ(Db_puts("Pump one", digi_name, DB_IDX_POINT, Db_getval(rfcd_evap_pump_outp, RACK, 1)), DB_AOK);
    ASSERT_EQ(Db_puts("Pump two", digi_name, DB_IDX_POINT, Db_getval(rfcd_evap_pump_outp, RACK, 2)), DB_AOK);
    To_condenser_status(SCN_01_0313);
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_0314);
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_0315);
    EXPECT_TRUE(Screen_shows("Pump one"));
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_0315);
    EXPECT_TRUE(Screen_shows("Pump two"));
    EXPECT_FALSE(Screen_shows("Pump one"));
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_0322);
    EXPECT_TRUE(Screen_shows("Louver"));
}

// The status page's condensing temperature: the condenser's own sensor where it has one, else
// the saturation temperature of the discharge pressure for the rack's refrigerant (in the
// display unit), else "N/A" -- never a 0.0 that no sensor measured.
TEST_F(CondStatusPages, CondenserTempComesFromItsSensorOrTheDischargePressure)
{
    constexpr int32_t SENSOR_DISCHARGE = 1, R404A = 20;
    constexpr int32_t TEMP_ROW = 5;
    constexpr float DISCHARGE_PSIG = 180.1f;
    Plant({COND_AIR, SENSOR_DISCHARGE, 0, 0, 0});
    ASSERT_EQ(Db_putval(R404A, refr_refrigerant, RACK), DB_AOK);
    const auto shown = [](const char* what) {
        To_condenser_status(SCN_01_0301);
        const std::string row = Row(TEMP_ROW);
        EXPECT_NE(row.find("Condenser temp"), std::string::npos) << what << ": " << row;
        Key(KEY_HOME);
        return row.substr(row.find("Condenser temp") + 14);
    };
    const auto text = [](double v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", v);
        return std::string(buf);
    };
    // Neither sensor has an address.
    const std::string none = shown("no sensors");
    EXPECT_NE(none.find(Phrase_text(FPH_N_A)), std::string::npos) << none;
    const int32_t discharge = Plant_point(rfcd_dsch_psi, RACK);
    ASSERT_NE(discharge, 0);
    Plant_set_anlg(discharge, DISCHARGE_PSIG);
    const float sat = Refr_psig_to_temp(R404A, DISCHARGE_PSIG);
    EXPECT_GT(sat, 60.0f);
    const std::string derived = shown("discharge pressure");
    EXPECT_NE(derived.find(text(sat)), std::string::npos) << derived;
    ASSERT_EQ(Db_putval(4, syst_mmiunits_temp), DB_AOK);
    const std::string celsius = shown("degrees C");
    EXPECT_NE(celsius.find(text((sat - 32.0) / 1.8)), std::string::npos) << celsius;
    ASSERT_EQ(Db_putval(3, syst_mmiunits_temp), DB_AOK);
    // The condenser's own temperature sensor comes first.
    const int32_t own = Plant_point(rfcd_cond_temp, RACK);
    ASSERT_NE(own, 0);
    Plant_set_anlg(own, 97.5f);
    const std::string measured = shown("own sensor");
    EXPECT_NE(measured.find("97.5"), std::string::npos) << measured;
}

// Rack Service -> Condenser opens the service menu of the condenser's style, whose Maintenance
// Hours opens the hours page of that style.
TEST_F(CondStatusPages, TheCondenserServiceMenuAndMaintenanceHoursFollowTheStyle)
{
    constexpr int32_t COND_WATER = 3;
    const struct {
        int32_t style;
        MMI_ID menu, hours;
    } cases[] = {
        {COND_AIR, SCN_01_0308, SCN_01_0312},
        {COND_EVAP, SCN_01_0321, SCN_01_0316},
        {COND_WATER, SCN_01_0321, SCN_01_0329},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        Key(KEY_HOME);
        Plant({c.style, SENSOR_SATURATED, 0, 1, 0});
        Open(SCN_01_0001);
        Open(SCN_01_0002);
        Open(SCN_01_0901);
        Open_via(SCN_01_0308, c.menu);
        EXPECT_TRUE(Screen_shows("Maintenance Hours"));
        Open_via(SCN_01_0312, c.hours);
        EXPECT_TRUE(Screen_shows("Maintenance Hours"));
    }
}

// Configuration -> Refrigeration -> rack A -> Condenser: the technician sets the condenser's type
// and fans by keys, and PgDn opens the set-up page that the type and control method take next.
TEST_F(CondStatusPages, TheCondenserIsSetUpByKeysAndPgDnFollowsItsType)
{
    constexpr int32_t CUT_IN_OUT = 1, TARGET = 2, MULTI_FAN = 1;
    Plant({0, SENSOR_SATURATED, 0, 0, 0});
    Open(SCN_09_0001);
    Open(SCN_09_0102);
    Open(SCN_01_0906);
    Open(SCN_01_1035);
    // Condenser type: "+" opens the list, Down steps None -> Air cooled, Enter stores it.
    Focus_parameter(rfcd_cond_style);
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(pv::rfcd_cond_style(RACK - 1), RFCD_COND_STYLE_AIR_COOLED);
    Focus_parameter(rfcd_num_of_fans);
    Type("2");
    Key(KEY_ENTER);
    EXPECT_EQ(pv::rfcd_num_of_fans(RACK - 1), 2);
    const struct {
        int32_t style, fan_style, method;
        MMI_ID next;
    } cases[] = {
        {COND_AIR, MULTI_FAN, CUT_IN_OUT, SCN_01_1033},
        {COND_AIR, 0, TARGET, SCN_01_1034},
        {COND_EVAP, 0, TARGET, SCN_01_1037},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " method " << c.method);
        ASSERT_EQ(Db_putval(c.style, rfcd_cond_style, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(c.fan_style, rfcd_fan_style, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(c.method, rfcd_cntl_mthd, RACK), DB_AOK);
        Key(KEY_PGDN);
        EXPECT_EQ(current_screen_moi, c.next);
        Key(KEY_PGUP);
        ASSERT_EQ(current_screen_moi, SCN_01_1035);
    }
}

// Condenser Status -> Settings of an evaporative condenser by cut-in and cut-out: a multi-fan
// condenser (whose status is the fan list of 01_0301) has its own settings page, with each fan's
// start and stop pressures; the others open the single-fan page.
TEST_F(CondStatusPages, AMultiFanEvaporativeCondenserOpensItsOwnSettingsPage)
{
    constexpr int32_t CUT_IN_OUT = 1;
    bool multi_seen = false;
    for (const int32_t fan_style : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "fan style " << fan_style);
        Key(KEY_HOME);
        Plant({COND_EVAP, SENSOR_SATURATED, 0, 0, 0});
        ASSERT_EQ(Db_putval(fan_style, rfcd_fan_style, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(CUT_IN_OUT, rfcd_cntl_mthd, RACK), DB_AOK);
        Open(SCN_01_0001);
        Open(SCN_01_0002);
        cur_dim[DK_RK] = RACK;
        const bool multi = Call_condition_fn(VIF_Cond_multi_fan) != 0;
        // A multi-fan condenser's status is the fan list of 01_0301.
        Open_via(SCN_01_0301, multi ? SCN_01_0301 : SCN_01_0313);
        multi_seen = multi_seen || multi;
        Open_via(multi ? SCN_01_0304 : SCN_01_0319, multi ? SCN_01_0326 : SCN_01_0319);
        EXPECT_TRUE(Screen_shows("Cut")) << Row(4);
    }
    EXPECT_TRUE(multi_seen);
}

}  // namespace
