// Condition members through the MMI engine: a list screen whose rows carry a member draws only the
// rows it shows and pages as the member says; the focus passes over the rows a member hides.
// The drawn rows are read from the LCD on a synthetic list (the shown screen's enter function is
// replaced, for the test, by one that lays out the list in the working copy each time the engine
// prepares the screen), and the paging also on the defrost map of the content.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/condfn.h"
#include "Mmi/keycodes.h"
#include "alarm/alarmcheck.h"
#include "alarm/alarmlog.h"
#include "db/dbput.h"
#include "kernel/kvars.h"
#include "tests/alarm/alarm_test.h"
#include "tests/screens/screens_test.h"

namespace {

constexpr int32_t LIST_FIRST_ROW = 3;   // LCD row of the list's first row
constexpr int32_t LIST_ROWS = 5;
constexpr MMI_ID LIST_SCREEN = SCN_00_0001;   // the screen whose enter function is replaced

// The synthetic list: LIST_ROWS rows (row ordinals 1-5) carrying the condition `row_cond`, each
// a selectable text field, then a last field shown always; the list pages onto itself.
MMI_ID row_cond = 0;
MMI_VOID_FN list_init_table[MMI_INIT_COUNT];

void Synthetic_list_init()
{
    cur_screen_def.next_page = LIST_SCREEN;
    cur_screen_def.key_fn = 0;
    cur_screen_def.text_count = 0;
    cur_screen_def.field_count = LIST_ROWS + 1;
    for (int32_t i = 0; i <= LIST_ROWS; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        f = SCREEN_FIELD{};
        f.row = static_cast<uint8_t>(LIST_FIRST_ROW + i);
        f.col = 2;
        f.width = 10;
        f.type = FT_ST;
        f.selectable = 1;
        f.ordinal = static_cast<uint16_t>(i < LIST_ROWS ? i + 1 : 0);
        f.cond_id = i < LIST_ROWS ? row_cond : 0;
        f.phrase_id = i < LIST_ROWS ? FPH_Close : FPH_PG_UP;
        f.nb[DIR_UP] = static_cast<uint8_t>(i > 0 ? i - 1 : NO_NEIGHBOUR);
        f.nb[DIR_DOWN] = static_cast<uint8_t>(i < LIST_ROWS ? i + 1 : NO_NEIGHBOUR);
        f.nb[DIR_LEFT] = f.nb[DIR_RIGHT] = NO_NEIGHBOUR;
    }
    cur_screen_def.start = 0;
    flds_per_page = LIST_ROWS;
}

class ConditionEngine : public ScreensTest {
protected:
    void Show_list(MMI_ID cond)
    {
        row_cond = cond;
        for (int32_t k = 0; k < MMI_INIT_COUNT; ++k)
            list_init_table[k] = screen_member_tables.init[k];
        list_init_table[ENF_Init_main_menu - MMI_INIT_FIRST] = Synthetic_list_init;
        MMI_FUNCTION_TABLES tables = screen_member_tables;
        tables.init = list_init_table;
        Mmi_install_function_tables(tables);
        Screen_stack_reset();
        Show(LIST_SCREEN);
        page_num = 1;
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
    }
    // The list rows the LCD shows.
    static int32_t Rows_shown()
    {
        int32_t n = 0;
        for (int32_t r = LIST_FIRST_ROW; r < LIST_FIRST_ROW + LIST_ROWS; ++r)
            n += Row(r).find("Close") != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(ConditionEngine, SevenCircuitsShowFiveRowsThenTwoAndThePageKeyStopsThere)
{
    cur_dim[DK_SG] = 1;
    ASSERT_EQ(Db_putval(7, rfct_num_of_circuits, 1), DB_AOK);
    Show_list(VIF_Number_of_circuits);
    ASSERT_EQ(current_screen_moi, LIST_SCREEN);
    EXPECT_EQ(page_num, 1);
    EXPECT_EQ(Rows_shown(), 5);
    Key(KEY_PGDN);
    EXPECT_EQ(page_num, 2);
    EXPECT_EQ(Rows_shown(), 2);
    Key(KEY_PGDN);
    EXPECT_EQ(page_num, 2);
    EXPECT_EQ(Rows_shown(), 2);
    // Back on the first page the list pages on again.
    Key(KEY_PGUP);
    EXPECT_EQ(page_num, 1);
    EXPECT_EQ(Rows_shown(), 5);
}

TEST_F(ConditionEngine, FocusPassesOverHiddenUnloaderRows)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CP] = 1;
    ASSERT_EQ(Db_putval(2, rfcp_num_of_unld, 1, 1), DB_AOK);
    Show_list(VIF_Number_of_unloaders);
    EXPECT_EQ(Rows_shown(), 2);
    Focus_set_location(0);
    Key(KEY_DOWN);
    EXPECT_EQ(current_location, 1);
    Key(KEY_DOWN);   // rows 3 and 4 are hidden
    EXPECT_EQ(current_location, LIST_ROWS);
    Key(KEY_UP);
    EXPECT_EQ(current_location, 1);
}

// An alarm list over the real log: eleven alarms raised through the alarm task, five a page.
TEST_F(ConditionEngine, ElevenAlarmsOfTheLogShowFiveFiveAndOne)
{
    constexpr int32_t ALARMS = 11;
    unit_type = UNIT_TYPE_CONTROLLER;
    Alarm_test_install();
    Alarm_test_start();
    for (int32_t ca = 1; ca <= ALARMS; ++ca) {
        Alarm_test_slot({.slot = ca, .def = ALARM_DEF_HI_CASE_TEMP, .i1 = 1, .i2 = 1, .i3 = ca, .level = 2,
                         .setpoint = 400});
        ASSERT_EQ(Alarm_check(ALARM_DEF_HI_CASE_TEMP, 1, 1, ca, 50.0), 1);
        Run_all_pending_tasks();
    }
    ASSERT_EQ(pv::alog_count(), ALARMS);
    ASSERT_EQ(Db_putval(0, list_dim1), DB_AOK);   // the active alarms
    Show_list(VIF_Alarm_count);
    EXPECT_EQ(Rows_shown(), 5);
    EXPECT_EQ(total_pages, 3);   // what the list's page bar shows
    Key(KEY_PGDN);
    EXPECT_EQ(page_num, 2);
    EXPECT_EQ(Rows_shown(), 5);
    Key(KEY_PGDN);
    EXPECT_EQ(page_num, 3);
    EXPECT_EQ(Rows_shown(), 1);
    Key(KEY_PGDN);
    EXPECT_EQ(page_num, 3);
    EXPECT_EQ(Rows_shown(), 1);
    EXPECT_EQ(total_pages, 3);
    // Acknowledged, the alarms leave the list of active ones: the first page is all there is.
    for (int32_t q = 0; q < ALARMS; ++q)
        ASSERT_EQ(Db_putval(1, alog_acknowledge, q + 1), DB_AOK);
    Key(KEY_PGUP);
    Key(KEY_PGUP);
    EXPECT_EQ(page_num, 1);
    EXPECT_EQ(Rows_shown(), 0);
    EXPECT_EQ(total_pages, 0);
}

// The same through a screen of the content: the defrost map lists a suction group's circuits,
// eight a page, each row its name and its schedule bar under Number_of_circuits.
TEST_F(ConditionEngine, DefrostMapOfTenCircuitsShowsEightThenTwo)
{
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 1;
    ASSERT_EQ(Db_putval(1, refr_num_of_racks), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_rack_exists, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_sctn_grp_index, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(10, rfct_num_of_circuits, 1), DB_AOK);
    Screen_stack_reset();
    Show(SCN_01_0256);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    // The circuit rows the engine would draw: fields under the member whose condition holds.
    const auto rows_shown = [] {
        int32_t n = 0;
        for (int32_t at = 0; at < cur_screen_def.field_count; ++at)
            if (screen_fields[at].cond_id == VIF_Number_of_circuits && screen_fields[at].selectable)
                n += Condition_true(at) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(flds_per_page, 8);
    EXPECT_EQ(rows_shown(), 8);
    Key(KEY_PGDN);
    EXPECT_EQ(page_num, 2);
    EXPECT_EQ(rows_shown(), 2);
    Key(KEY_PGDN);
    EXPECT_EQ(page_num, 2);
}

}  // namespace
