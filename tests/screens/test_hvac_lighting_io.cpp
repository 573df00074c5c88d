// The lighting I/O screens as a technician reaches them by keys, on a plant of three zones whose
// relays, photocells and override switches are points of their own: from a zone's status its
// relay, input and sensor service; from the lighting configuration the I/O assignment lists and
// the light panels; from a zone's configuration its alarms.  Each screen shows the points of the
// objects it names, and an edit made there reaches that object only.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/bdptedit.h"
#include "db/dbget.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t ZONES = 3;
constexpr int32_t RELAYS_OF_ZONE[ZONES] = {2, 2, 1};
constexpr int32_t OVERRIDE_AUTO_STATE = 0;
constexpr int32_t FIRST_LIST_ROW = 5;
constexpr int32_t ADDRESS_COL = 18, ADDRESS_WIDTH = 9;
constexpr int32_t LEVEL_NORMAL = 2;   // ALARM_ACTION2: Disabled, Log Only, Normal, ...

// A board address: 200 + 100 x point + board.
constexpr int32_t Board_address(int32_t board, int32_t point) { return 200 + 100 * point + board; }

class LightingIo : public PanelTest {
protected:
    // relay[z][r]: the relay r + 1 of zone z + 1; photo[z], switch_in[z]: its inside photocell and
    // its override switch input.
    int32_t relay[ZONES][2] = {};
    int32_t photo[ZONES] = {}, switch_in[ZONES] = {};

    void SetUp() override
    {
        PanelTest::SetUp();
        // As the program stands after its database start-up: the point links follow each change.
        dbparm.bNewDB = 1;
        ASSERT_EQ(Db_putval(BDPT_TYPE_BOARD, dbsy_bp_iotyp), DB_AOK);
        ASSERT_EQ(Db_putval(ZONES, lite_num_of_zones), DB_AOK);
        ASSERT_EQ(Db_putval(0, lite_share_photocells), DB_AOK);
        int32_t board_point = 1;
        for (int32_t z = 1; z <= ZONES; ++z) {
            ASSERT_EQ(Db_putval(RELAYS_OF_ZONE[z - 1], lite_num_of_relays, z), DB_AOK);
            for (int32_t r = 1; r <= RELAYS_OF_ZONE[z - 1]; ++r) {
                const int32_t p = Db_getval(lite_zone_relays, z, r);
                ASSERT_GT(p, 0) << z << "/" << r;
                Plant_set_address(BDPT_KIND_RO, p, Board_address(1, board_point++));
                Name(digi_name, p, "Z" + std::to_string(z) + " relay " + std::to_string(r));
                relay[z - 1][r - 1] = p;
            }
            photo[z - 1] = Plant_point_at(Board_address(2, z), lite_inside_photo, z);
            ASSERT_GT(photo[z - 1], 0);
            Name(anlg_name, photo[z - 1], "Z" + std::to_string(z) + " photocell");
            switch_in[z - 1] = Plant_point_at(Board_address(3, z), lite_switch_override, z);
            ASSERT_GT(switch_in[z - 1], 0);
            Name(digi_name, switch_in[z - 1], "Z" + std::to_string(z) + " switch");
        }
    }
    static void Name(int32_t name_pnum, int32_t point, const std::string& name)
    {
        ASSERT_EQ(Db_puts(name.c_str(), name_pnum, DB_IDX_POINT, point), DB_AOK);
    }
    // Main menu, Lighting, then the status of zone `zone`.
    static void To_zone_status(int32_t zone)
    {
        Key(KEY_HOME);
        Mmi_refresh_screen();
        Open(SCN_03_0020);
        Mmi_refresh_screen();
        for (int32_t z = 1; z < zone; ++z)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_03_0102);
        ASSERT_EQ(cur_dim[DK_LZ], zone);
    }
    // The list row (1-based) whose text starts with `name`; 0 none.
    static int32_t Row_of(const std::string& name)
    {
        for (int32_t r = FIRST_LIST_ROW; r < LCD_ROWS; ++r)
            if (Row(r).find(" " + name) == 0)
                return r - FIRST_LIST_ROW + 1;
        return 0;
    }
    static std::string Screen_text()
    {
        std::string s;
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            s += Row(r) + "\n";
        return s;
    }
    static int32_t Override(int32_t point) { return Db_getval(digi_override_status, DB_IDX_POINT, point); }
    // Down from the first row's focus to list row `row`.
    static void Down_to(int32_t row)
    {
        for (int32_t r = 1; r < row; ++r)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].ordinal, row);
    }
};

// Relay service from zone 2's status lists every zone's relays; zone 2's second relay set to
// Manual On is the only point overridden, and the row shows it.
TEST_F(LightingIo, RelayServiceListsEveryZonesRelaysAndOverridesTheOneChosen)
{
    To_zone_status(2);
    Open(SCN_03_0106);
    Mmi_refresh_screen();
    for (int32_t z = 1; z <= ZONES; ++z)
        for (int32_t r = 1; r <= RELAYS_OF_ZONE[z - 1]; ++r)
            EXPECT_NE(Row_of("Z" + std::to_string(z) + " relay " + std::to_string(r)), 0) << z << "/" << r;
    const int32_t row = Row_of("Z2 relay 2");
    ASSERT_EQ(row, 4) << "zone 1's two relays, then zone 2's";
    Down_to(row);
    Pick(1);   // Auto, Manual On
    for (int32_t z = 1; z <= ZONES; ++z)
        for (int32_t r = 1; r <= RELAYS_OF_ZONE[z - 1]; ++r) {
            const bool chosen = z == 2 && r == 2;
            EXPECT_EQ(Override(relay[z - 1][r - 1]) != OVERRIDE_AUTO_STATE, chosen) << z << "/" << r;
        }
    EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, relay[1][1]), 1);
    EXPECT_NE(Row(FIRST_LIST_ROW + row - 1).find("Manual On"), std::string::npos) << Row(FIRST_LIST_ROW + row - 1);
}

// Input service is the zone's own: zone 3's switch input shows, zone 1's does not; set to Manual
// Off only zone 3's input is overridden.
TEST_F(LightingIo, InputServiceShowsTheZonesOwnInputs)
{
    To_zone_status(3);
    Open(SCN_03_0108);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows("Zone 3")) << Row(1);
    ASSERT_EQ(Row_of("Z3 switch"), 1) << Row(FIRST_LIST_ROW);
    EXPECT_EQ(Row_of("Z1 switch"), 0);
    EXPECT_EQ(Row_of("Z2 switch"), 0);
    Pick(2);   // Auto, Manual On, Manual Off
    EXPECT_NE(Override(switch_in[2]), OVERRIDE_AUTO_STATE);
    EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, switch_in[2]), 0);
    EXPECT_EQ(Override(switch_in[0]), OVERRIDE_AUTO_STATE);
    EXPECT_EQ(Override(switch_in[1]), OVERRIDE_AUTO_STATE);
}

// Sensor service lists each zone's inside photocell; an offset typed on zone 2's row is stored
// with that photocell only.
TEST_F(LightingIo, SensorServiceStoresAnOffsetOnTheChosenPhotocell)
{
    To_zone_status(1);
    Open(SCN_03_0111);
    Mmi_refresh_screen();
    for (int32_t z = 1; z <= ZONES; ++z)
        EXPECT_EQ(Row_of("Z" + std::to_string(z) + " photocell"), z) << Row(FIRST_LIST_ROW + z - 1);
    Down_to(2);
    Type("25");
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getfval(anlg_calibration, DB_IDX_POINT, photo[1]), 2.5f) << "typed in tenths";
    EXPECT_EQ(Db_getfval(anlg_calibration, DB_IDX_POINT, photo[0]), 0.0f);
    EXPECT_EQ(Db_getfval(anlg_calibration, DB_IDX_POINT, photo[2]), 0.0f);
}

// From the lighting configuration: the relay list takes a typed address for zone 1's second
// relay and leaves the others' addresses; the sensor and input lists show their points.
TEST_F(LightingIo, AssignmentListsFromTheConfigurationTakeAnAddressForOnePoint)
{
    Key(KEY_HOME);
    Mmi_refresh_screen();
    Open(SCN_03_0020);
    Open(SCN_03_0301);
    Open(SCN_03_0306);
    Mmi_refresh_screen();
    const int32_t row = Row_of("Z1 relay 2");
    ASSERT_NE(row, 0) << Row(FIRST_LIST_ROW) << "\n" << Row(FIRST_LIST_ROW + 1);
    int32_t before[ZONES][2] = {};
    for (int32_t z = 0; z < ZONES; ++z)
        for (int32_t r = 0; r < RELAYS_OF_ZONE[z]; ++r)
            before[z][r] = pv::dbsy_digi_ro_bdpt_num(relay[z][r] - 1);
    Down_to(row);
    Key(KEY_RIGHT);
    ASSERT_EQ(screen_fields[current_location].col, ADDRESS_COL);
    Type("097");
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    for (int32_t z = 0; z < ZONES; ++z)
        for (int32_t r = 0; r < RELAYS_OF_ZONE[z]; ++r)
            EXPECT_EQ(pv::dbsy_digi_ro_bdpt_num(relay[z][r] - 1), z == 0 && r == 1 ? Board_address(9, 7) : before[z][r])
                << z << "/" << r;
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, BDPT_KIND_RO, Board_address(9, 7));
    Bdpt_to_text(&rec);
    EXPECT_NE(Row(FIRST_LIST_ROW + row - 1).substr(ADDRESS_COL, ADDRESS_WIDTH).find(rec.text), std::string::npos)
        << Row(FIRST_LIST_ROW + row - 1);

    const struct {
        MMI_ID list;
        const char* shown;
    } lists[] = {{SCN_03_0307, "Z2 photocell"}, {SCN_03_0308, "Z3 switch"}};
    for (const auto& l : lists) {
        Key(KEY_ESC);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_03_0301);
        Open(l.list);
        Mmi_refresh_screen();
        EXPECT_NE(Row_of(l.shown), 0) << l.list << ": " << Row(FIRST_LIST_ROW);
    }
}

// A zone's alarms from its configuration: zone 2's breaker fault raised to Normal and given an
// action; zones 1 and 3 keep theirs.  The action takes the focus only once the level raises an
// alarm.
TEST_F(LightingIo, ZoneAlarmLevelAndActionAreStoredForTheZoneOnly)
{
    for (int32_t z = 1; z <= ZONES; ++z) {
        ASSERT_EQ(Db_putval(0, alml_zone, z), DB_AOK);
        ASSERT_EQ(Db_putval(1, alml_zone_action, z), DB_AOK);
    }
    To_zone_status(2);
    Open(SCN_03_0305);
    Open(SCN_03_0311);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows("Zone 2")) << Row(1);
    EXPECT_TRUE(Screen_shows("Breaker fault"));
    ASSERT_EQ(screen_fields[current_location].pnum, alml_zone);
    Key(KEY_DOWN);
    EXPECT_EQ(screen_fields[current_location].pnum, alml_zone) << "a disabled alarm has no action to set";
    Pick(LEVEL_NORMAL);
    EXPECT_EQ(Db_getval(alml_zone, 2), LEVEL_NORMAL);
    Key(KEY_DOWN);
    ASSERT_EQ(screen_fields[current_location].pnum, alml_zone_action);
    Key(KEY_ENTER);
    Type("3");
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(alml_zone_action, 2), 3);
    for (int32_t z : {1, 3}) {
        EXPECT_EQ(Db_getval(alml_zone, z), 0) << z;
        EXPECT_EQ(Db_getval(alml_zone_action, z), 1) << z;
    }
}

// The light panels from the lighting configuration: each Dererezid panel with whether its node
// answers; a panel opens its breaker configuration for that panel.
TEST_F(LightingIo, LightPanelsFromTheConfigurationOpenThePanelsBreakers)
{
    ASSERT_EQ(Db_putval(2, lite_num_of_panels), DB_AOK);
    Key(KEY_HOME);
    Mmi_refresh_screen();
    Open(SCN_03_0020);
    Open(SCN_03_0301);
    Open(SCN_03_0309);
    Mmi_refresh_screen();
    EXPECT_EQ(flds_per_page, 10);
    ASSERT_EQ(Db_getval(list_mmi_bp, 1), 2) << "two panels listed";
    // Each panel's node state (the panels have no node address yet) and its Locate.
    for (int32_t row : {FIRST_LIST_ROW, FIRST_LIST_ROW + 1}) {
        EXPECT_NE(Row(row).find("Config"), std::string::npos) << Screen_text();
        EXPECT_NE(Row(row).find("Locate"), std::string::npos) << Screen_text();
    }
    Keys({KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_03_0313);
    EXPECT_EQ(cur_dim[DK_LP], 2);
    // The zone's status leads to the same panels, each opening its breaker status.
    To_zone_status(1);
    Open(SCN_03_0112);
    Mmi_refresh_screen();
    EXPECT_EQ(flds_per_page, 10);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_03_0113);
    EXPECT_EQ(cur_dim[DK_LP], 1);
}

}  // namespace
