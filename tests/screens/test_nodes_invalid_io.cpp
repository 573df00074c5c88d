// The points set to module inputs their module cannot serve, by keys: Communications -> Invalid
// I/O Setup.  On a plant where one module of type "00" carries sensors and switches on inputs it
// serves and on inputs it does not, and a module of another type carries one on a high input, the
// page lists exactly the sensors and then the switch beyond the module's inputs, each by its own
// whole name (names as long as a name may be), its address and its kind; while no point is set
// so, the menu offers no such entry.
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
constexpr int32_t NAME_COL = 0, NAME_WIDTH = 16, ADDRESS_COL = 17, ADDRESS_WIDTH = 8, KIND_COL = 26, KIND_WIDTH = 14;

struct Point {
    bool sensor;      // sensor input, else on/off input
    int32_t number;   // point number
    const char* name;
    int32_t node, board, input;
    bool listed;
};
constexpr Point POINTS[] = {
    {true, 1, "SensOk", NODE, BOARD, 20, false},             // the module's last sensor input
    {true, 2, "Dairy Case 21 S", NODE, BOARD, 21, true},
    {true, 3, "SensAI", OTHER_NODE, OTHER_BOARD, 21, false}, // another type serves it
    {true, 7, "Meat Case 24 Ai", NODE, BOARD, 24, true},
    {false, 4, "SwOk", NODE, BOARD, 4, false},                // the module's last on/off input
    {false, 5, "Freezer Door 5B", NODE, BOARD, 5, true},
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
    static std::string Text_at(int32_t row, int32_t col, int32_t width)
    {
        std::string s = Row(row).substr(col, width);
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
    // One list: the sensors, then the switch, each row its point's whole name (as long as a name
    // may be), its address (the module input it names) and its kind.
    struct Listed {
        const char *name, *address, *kind;
    };
    const Listed want[] = {{"Dairy Case 21 S", "05-1.5", "Sensor Input"},
                           {"Meat Case 24 Ai", "05-1.8", "Sensor Input"},
                           {"Freezer Door 5B", "05-1.5", "On/Off Input"}};
    int32_t r = FIRST_ROW;
    for (const Listed& w : want) {
        EXPECT_EQ(Text_at(r, NAME_COL, NAME_WIDTH), w.name) << Row(r);
        EXPECT_EQ(Text_at(r, ADDRESS_COL, ADDRESS_WIDTH), w.address) << Row(r);
        EXPECT_EQ(Text_at(r, KIND_COL, KIND_WIDTH), w.kind) << Row(r);
        ++r;
    }
    EXPECT_EQ(Text_at(r, NAME_COL, NAME_WIDTH), "") << Row(r);
    for (const Point& p : POINTS) {
        if (!p.listed) {
            EXPECT_FALSE(Screen_shows(p.name)) << p.name;
        }
    }
}

}  // namespace
