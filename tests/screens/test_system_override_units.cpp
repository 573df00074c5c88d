// The HVAC units a manager's override takes, by keys: Store Info -> Manager Overrides -> Overrides,
// then HVAC on an override's row.  On a plant of three overrides and twelve HVAC units (two pages), the
// page shows the override chosen and the units by name; Yes typed for a unit lands on that override
// and unit alone, and "All" selects every unit of that override only.
#include <gtest/gtest.h>

#include <string>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/mmiid.h"
#include "tests/screens/panel_test.h"

namespace {

constexpr int32_t OVERRIDES = 3, UNITS = 12, UNITS_PER_PAGE = 10;
constexpr int32_t CHOSEN = 2;   // the override whose row is opened

class OverrideUnits : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        ASSERT_EQ(Db_putval(OVERRIDES, movr_number_of_overrides), DB_AOK);
        for (int32_t o = 1; o <= OVERRIDES; ++o)
            ASSERT_EQ(Db_puts(("Override " + std::to_string(o)).c_str(), movr_name, o), DB_AOK);
        ASSERT_EQ(Db_putval(UNITS, hvac_num_of_ahu), DB_AOK);
        for (int32_t u = 1; u <= UNITS; ++u)
            ASSERT_EQ(Db_puts(("Unit " + std::to_string(u)).c_str(), hvac_unit_name, u), DB_AOK);
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
    }
    // Main menu -> Store Info -> Store Details, Next along the ring to Manager Overrides ->
    // Overrides, then HVAC on the chosen row.
    static void Open_units_of_chosen()
    {
        constexpr int32_t PAGES_TO_OVERRIDES = 5;
        Open(SCN_06_0001);
        Open(SCN_06_0101);
        for (int32_t i = 0; i < PAGES_TO_OVERRIDES; ++i)
            Key(KEY_NEXT);
        ASSERT_EQ(current_screen_moi, SCN_06_0501);
        Open(SCN_06_0503);
        Keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
        for (int32_t o = 1; o < CHOSEN; ++o)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].target_id, SCN_06_0505);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_06_0505);
    }
    static int32_t Selected(int32_t o, int32_t u) { return Db_getval(movr_units_selected, o, u); }
};

TEST_F(OverrideUnits, PageShowsTheChosenOverrideAndTheUnitsByName)
{
    Open_units_of_chosen();
    EXPECT_TRUE(Screen_shows("Override 2"));
    EXPECT_FALSE(Screen_shows("Override 1"));
    EXPECT_TRUE(Screen_shows("Unit 1 "));
    EXPECT_TRUE(Screen_shows("Unit 10"));
    EXPECT_FALSE(Screen_shows("Unit 11")) << "ten units a page";
    Key(KEY_PGDN);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_06_0505);
    EXPECT_TRUE(Screen_shows("Unit 11"));
    EXPECT_TRUE(Screen_shows("Unit 12"));
    EXPECT_FALSE(Screen_shows("Unit 13")) << "no row past the plant's units";
}

// Yes typed on a unit's row: (unit row on its page, pages down first).
struct UnitCase {
    const char* name;
    int32_t pages_down;
    int32_t row;   // 1-based row on that page
};
constexpr UnitCase UNIT_CASES[] = {
    {"first unit", 0, 1},
    {"third unit", 0, 3},
    {"unit on the second page", 1, 2},
};

TEST_F(OverrideUnits, YesOnAUnitRowSelectsThatUnitOfThatOverrideAlone)
{
    for (const UnitCase& c : UNIT_CASES) {
        SCOPED_TRACE(c.name);
        for (int32_t o = 1; o <= OVERRIDES; ++o)
            for (int32_t u = 1; u <= UNITS; ++u)
                ASSERT_EQ(Db_putval(0, movr_units_selected, o, u), DB_AOK);
        Key(KEY_HOME);
        Open_units_of_chosen();
        for (int32_t p = 0; p < c.pages_down; ++p)
            Key(KEY_PGDN);
        Mmi_refresh_screen();
        Focus_parameter(movr_units_selected);
        for (int32_t r = 1; r < c.row; ++r)
            Key(KEY_DOWN);
        Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
        const int32_t unit = c.pages_down * UNITS_PER_PAGE + c.row;
        for (int32_t o = 1; o <= OVERRIDES; ++o)
            for (int32_t u = 1; u <= UNITS; ++u)
                EXPECT_EQ(Selected(o, u), o == CHOSEN && u == unit ? 1 : 0) << "override " << o << " unit " << u;
    }
}

TEST_F(OverrideUnits, AllSelectsEveryUnitOfThatOverrideOnly)
{
    Open_units_of_chosen();
    Focus_parameter(movr_all_units_enable);
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(Db_getval(movr_all_units_enable, CHOSEN), 1);
    for (int32_t o = 1; o <= OVERRIDES; ++o) {
        if (o != CHOSEN) {
            EXPECT_EQ(Db_getval(movr_all_units_enable, o), 0) << "override " << o;
        }
        for (int32_t u = 1; u <= UNITS; ++u)
            EXPECT_EQ(Selected(o, u), o == CHOSEN ? 1 : 0) << "override " << o << " unit " << u;
    }
}

}  // namespace
