// The points set to module inputs their module cannot serve, by keys: Communications -> Invalid
// I/O Setup.  On a plant where one module of type "00" carries sensors and switches on inputs it
// serves and on inputs it does not, and a module of another type carries one on a high input, the
// page lists exactly the sensors and the switch beyond the module's inputs, each by its own name
// and address; while no point is set so, the menu offers no such entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/mmiid.h"
#include "tests/screens/panel_test.h"
#include "tests/support/node_db_model.h"

namespace {

constexpr int32_t NODE = 5, BOARD = 1, INDEX = 3;               // the "00" module
constexpr int32_t OTHER_NODE = 6, OTHER_BOARD = 2, OTHER_INDEX = 4;   // an "AI" module
constexpr int32_t FIRST_ROW = 5;
constexpr int32_t SENSOR_NAME_COL = 0, SWITCH_NAME_COL = 20, NAME_WIDTH = 10;

struct Point {
    bool sensor;      // sensor input, else on/off input
    int32_t number;   // point number
    const char* name;
    int32_t node, board, input;
    bool listed;
};
constexpr Point POINTS[] = {
    {true, 1, "SensOk", NODE, BOARD, 20, false},             // the module's last sensor input
    {true, 2, "SensBad21", NODE, BOARD, 21, true},
    {true, 3, "SensAI", OTHER_NODE, OTHER_BOARD, 21, false}, // another type serves it
    {true, 7, "SensBad24", NODE, BOARD, 24, true},
    {false, 4, "SwOk", NODE, BOARD, 4, false},                // the module's last on/off input
    {false, 5, "SwBad5", NODE, BOARD, 5, true},
};

class InvalidIo : public PanelTest {
protected:
    static void Module(int32_t node, int32_t board, int32_t index, const char code[2])
    {
        Seed_node_module(node, board, index, code);
    }
    static uint16_t On_module(int32_t node, int32_t board, int32_t input)
    {
        return Module_input_address(node, board, input);
    }
    static void Plant()
    {
        Module(NODE, BOARD, INDEX, "00");
        Module(OTHER_NODE, OTHER_BOARD, OTHER_INDEX, "AI");
        for (const Point& p : POINTS) {
            const uint16_t addr = On_module(p.node, p.board, p.input);
            if (p.sensor) {
                pv::raw::dbsy_anlg_si_bdpt_num(p.number - 1) = addr;
                ASSERT_EQ(Db_puts(p.name, anlg_name, DB_IDX_POINT, p.number), DB_AOK);
            } else {
                pv::raw::dbsy_digi_oi_bdpt_num(p.number - 1) = addr;
                ASSERT_EQ(Db_puts(p.name, digi_name, DB_IDX_POINT, p.number), DB_AOK);
            }
        }
    }
    static std::string Name_at(int32_t row, int32_t col)
    {
        std::string s = Row(row).substr(col, NAME_WIDTH);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    // The menu field that opens the page, shown or not.
    static bool Entry_shown()
    {
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            if (screen_fields[i].target_id == SCN_08_0308)
                return Condition_true(i) != 0;
        return false;
    }
};

TEST_F(InvalidIo, NoPointOnAnUnservedInputNoEntry)
{
    Open(SCN_08_0001);
    Mmi_refresh_screen();
    EXPECT_FALSE(Entry_shown());
    EXPECT_FALSE(Screen_shows("Invalid I/O Setup"));
}

TEST_F(InvalidIo, PageListsThePointsOnUnservedInputsByTheirOwnNames)
{
    Plant();
    Open(SCN_08_0001);
    Mmi_refresh_screen();
    ASSERT_TRUE(Entry_shown());
    Open(SCN_08_0308);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows("Invalid I/O Setup"));
    std::vector<std::string> sensors, switches;
    for (int32_t r = FIRST_ROW; r < FIRST_ROW + 3; ++r) {
        if (!Name_at(r, SENSOR_NAME_COL).empty())
            sensors.push_back(Name_at(r, SENSOR_NAME_COL));
        if (!Name_at(r, SWITCH_NAME_COL).empty())
            switches.push_back(Name_at(r, SWITCH_NAME_COL));
    }
    EXPECT_EQ(sensors, (std::vector<std::string>{"SensBad21", "SensBad24"}));
    EXPECT_EQ(switches, (std::vector<std::string>{"SwBad5"}));
    for (const Point& p : POINTS) {
        if (!p.listed) {
            EXPECT_FALSE(Screen_shows(p.name)) << p.name;
        }
    }
    // Each listed point shows its own address: the module input it names.
    EXPECT_NE(Row(FIRST_ROW).find("21"), std::string::npos) << Row(FIRST_ROW);
    EXPECT_NE(Row(FIRST_ROW + 1).find("24"), std::string::npos) << Row(FIRST_ROW + 1);
}

}  // namespace
