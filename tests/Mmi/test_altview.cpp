// The alternative view: its text log, its text writer, the key sequences that open it, the
// service-screen engine, the Reset unit and View Output pages.
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "Mmi/altview.h"
#include "Mmi/svcpages.h"
#include "kernel/datetime.h"
#include "tests/Mmi/mmi_engine_test.h"
#include "tests/support/tasks.h"

namespace {

std::vector<MSG_BUF> dbif;

void Dbif_recorder(MSG_BUF* m)
{
    dbif.push_back(*m);
    Release_buffer(m, DBIF_ID);
}

class AltViewTest : public MmiEngineTest {
protected:
    void SetUp() override
    {
        MmiEngineTest::SetUp();
        dbif.clear();
        Install_task(DBIF_ID, Dbif_recorder);
    }
    static std::string Log() { return std::string(alt_view_buf, static_cast<size_t>(alt_view_len)); }
    static void Clear_log() { Alt_view_write(-1, -1, ""); }
    // Today's access code, digit by digit.
    static void Type_code(int32_t code)
    {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%05d", code);
        for (int i = 0; i < 5; ++i)
            Key(digits[i]);
    }
    static int32_t Todays_code()
    {
        DATE_TIME now{};
        Get_clock(&now);
        return Svc_date_code(now.century * 100 + now.year, now.month, now.day);
    }
    static void Open_view()
    {
        Key(SVC_SEQ_FIRST_FULL);
        Type_code(Todays_code());
        ASSERT_EQ(lcd.view, 1u);
    }
};

}  // namespace

TEST_F(AltViewTest, TheStartWritesItsBootupTimeIntoTheLog)
{
    EXPECT_TRUE(std::regex_search(Log(), std::regex("^Bootup time:  \\d\\d/\\d\\d/\\d{4}  \\d\\d:\\d\\d:\\d\\d\\n")))
        << Log();
}

TEST_F(AltViewTest, TheLogAppendsWritesAtPositionsAndNeverGrowsBeyondItsSize)
{
    Clear_log();
    EXPECT_EQ(alt_view_len, 0);
    Alt_view_printf(0, 0, "first %d\n", 1);
    EXPECT_EQ(Log(), "first 1\n");
    Alt_view_printf(3, 5, "%s", "X\nY");
    EXPECT_EQ(Log(), "first 1\n\n    X\n    Y");
    Alt_view_printf(1, 3, "AB");                // replaces within the line, inserts beyond it
    EXPECT_EQ(Log(), "fiABt 1\n\n    X\n    Y");
    Alt_view_printf(1, 7, "QRS");
    EXPECT_EQ(Log(), "fiABt QRS\n\n    X\n    Y");
    Alt_view_printf(0, 4, "nothing");
    Alt_view_printf(2, -3, "nothing");
    EXPECT_EQ(Log(), "fiABt QRS\n\n    X\n    Y");
    Alt_view_printf(-3, -3, "cut");            // cut at line 3, column 3, then written
    EXPECT_EQ(Log(), "fiABt QRS\n\n  cut");
    Alt_view_printf(-1, -1, "%s", "");
    EXPECT_EQ(Log(), "");

    const std::string fill(19990, 'a');
    for (size_t at = 0; at < fill.size(); at += 1000)
        Alt_view_printf(0, 0, "%s", fill.substr(at, 1000).c_str());
    ASSERT_EQ(alt_view_len, 19990);
    Alt_view_printf(0, 0, "%s", "0123456789ABCDEF");
    EXPECT_EQ(alt_view_len, ALT_VIEW_BUF_MAX);
    EXPECT_EQ(Log().substr(19990), "0123456789");
    Alt_view_printf(2, 1, "%s", "no room");   // a new line finds no room either
    EXPECT_EQ(alt_view_len, ALT_VIEW_BUF_MAX);
    const std::string big(3000, 'z');
    Clear_log();
    Alt_view_printf(0, 0, "%s", big.c_str());
    EXPECT_EQ(alt_view_len, ALT_VIEW_WRITE_MAX);
}

TEST_F(AltViewTest, TheWriterTakesAttributeRunsAndClipsToTheScreen)
{
    Svc_view_toggle();
    Lcd_clear_cells(0, 0, LCD_COLUMNS, LCD_ROWS, 0);
    Svc_printf(5, 38, "\aHOK\a and more");
    EXPECT_EQ(Row(5).substr(38), "OK");
    EXPECT_EQ(Attr(5, 38), 18);
    EXPECT_EQ(Attr(5, 39), 18);
    EXPECT_EQ(Row(6)[0], ' ');   // nothing wraps
    Svc_printf(7, -2, "abcd\nef");
    EXPECT_EQ(Row(7).substr(0, 3), "cd ");
    EXPECT_EQ(Row(8)[0], ' ');    // "ef" lies left of the screen
    Svc_printf(9, 0, "\a2ab\ncdef\a");   // a run's lines are padded to its first line's width
    EXPECT_EQ(Attr(9, 0), 20);
    EXPECT_EQ(Attr(10, 1), 20);
    EXPECT_EQ(Row(10).substr(0, 4), "cdef");
    Svc_printf(24, 0, "never");
    Svc_printf(23, 0, "%s", "%d stays");   // "%s" takes the text as it stands
    EXPECT_EQ(Row(23).substr(0, 8), "%d stays");
}

TEST_F(AltViewTest, TheKeySequenceOpensTheViewAndTheFirstKeyAloneThenSwitches)
{
    ASSERT_EQ(lcd.view, 0u);
    LCD_CELL before[LCD_ROWS][LCD_COLUMNS];
    std::memcpy(before, lcd.mmi.cells, sizeof before);
    Key(SVC_SEQ_FIRST_FULL);
    Type_code((Todays_code() + 1) % 100000);   // a wrong code
    EXPECT_EQ(lcd.view, 0u);
    EXPECT_EQ(back_door_open, 0);
    Key(SVC_SEQ_FIRST_FULL);
    Type_code(Todays_code());
    ASSERT_EQ(lcd.view, 1u);
    EXPECT_EQ(back_door_open, 1);
    EXPECT_EQ(lcd.active, &lcd.service);
    EXPECT_EQ(Row(0).substr(0, 15), "Browse param...");
    EXPECT_EQ(Attr(0, 0), 18);
    Key(SVC_SEQ_FIRST_FULL);   // the first key alone switches back
    ASSERT_EQ(lcd.view, 0u);
    EXPECT_EQ(std::memcmp(before, lcd.mmi.cells, sizeof before), 0);
    // The keypad's way: Shift, then F3.
    Key(KEY_SHIFT);
    Key(KEY_F3);
    EXPECT_EQ(lcd.view, 1u);
}

TEST_F(AltViewTest, TheShortcutSequenceNeedsTheSettingAndItsFixedCode)
{
    Key(SVC_SEQ_FIRST_SHORT);
    Type_code(SVC_SHORTCUT_CODE);
    EXPECT_EQ(lcd.view, 0u);
    key_seq_alt_shortcut = 1;   // the settings file's switch, read before the MMI starts
    Svc_access_codes_build();
    Key(SVC_SEQ_FIRST_SHORT);
    Type_code(SVC_SHORTCUT_CODE);
    EXPECT_EQ(lcd.view, 1u);
    EXPECT_EQ(back_door_open, 1);
}

TEST_F(AltViewTest, MenuFocusWrapsAndEscAndHomeReturnToTheMenu)
{
    Open_view();
    for (int i = 0; i < 7; ++i)
        Key(KEY_DOWN);
    EXPECT_EQ(altf, 7);
    EXPECT_EQ(Attr(7, 0), 18);   // "Commands..."
    Key(KEY_RIGHT);
    EXPECT_EQ(altf, 0);
    Key(KEY_LEFT);
    EXPECT_EQ(altf, 7);
    Key(KEY_UP);
    Key(KEY_UP);                 // "Reset unit..."
    Key(KEY_ENTER);
    EXPECT_EQ(alts, SVC_PAGE_RESET);
    Key(KEY_ESC);
    EXPECT_EQ(alts, SVC_MENU);
    EXPECT_EQ(altf, 5);          // the menu's focus as it was left
    Key(KEY_ENTER);
    Key(KEY_HOME);
    EXPECT_EQ(alts, SVC_MENU);
    EXPECT_EQ(altf, 0);
    Key(KEY_DOWN);
    Key(KEY_ESC);                // Esc on the menu itself: its first item
    EXPECT_EQ(altf, 0);
}

TEST_F(AltViewTest, ClicksMapOntoItemsOrEsc)
{
    Open_view();
    Click(KEY_CLICK, 3, 2);          // another menu entry: focus goes there
    EXPECT_EQ(altf, 3);
    Click(KEY_CLICK, 3, 2);          // the focused entry: Enter
    EXPECT_EQ(alts, SVC_PAGE_CHARSET);
    Key(KEY_ESC);
    Click(KEY_CLICK, 20, 10);        // nothing below row 3: the key passes
    EXPECT_EQ(alts, SVC_MENU);
    EXPECT_EQ(Svc_key_remap(KEY_CLICK), 0);
    mmi_click_row = 2;
    mmi_click_col = 30;              // on a blank top row: Esc
    EXPECT_EQ(Svc_key_remap(KEY_CLICK), KEY_ESC);
}

TEST_F(AltViewTest, TheResetPageDoesNothingInTheSimulator)
{
    Open_view();
    Svc_goto_screen(SVC_PAGE_RESET);
    Key(KEY_REDRAW);
    EXPECT_NE(Row(4).find("Reset Unit is not applicable in Ziz 817"), std::string::npos);
    EXPECT_EQ(Row(2).find("Press F2"), std::string::npos);
    Key(KEY_F2);
    EXPECT_TRUE(dbif.empty());
}

TEST_F(AltViewTest, TheResetPageOfTheFrontEndAsksForTheResetOnce)
{
    unit_type = UNIT_TYPE_FRONT_END;
    Open_view();
    Svc_goto_screen(SVC_PAGE_RESET);
    Key(KEY_REDRAW);
    EXPECT_NE(Row(2).find("Press F2 to reboot 817 into Boot817 mode"), std::string::npos);
    EXPECT_NE(Row(8).find("Press ESC to Cancel"), std::string::npos);
    Key(KEY_F2);
    ASSERT_EQ(dbif.size(), 1u);
    EXPECT_EQ(dbif[0].code, 830);
    EXPECT_EQ(dbif[0].length, 1);
    EXPECT_EQ(dbif[0].payload[0], 'B');
    EXPECT_EQ(Db_getval(rese_last_reset_cause), 22);
    EXPECT_EQ(lcd.view, 0u);   // the display went home first
    // The page reads as at the start again: showing it asks for nothing more.
    Key(SVC_SEQ_FIRST_FULL);
    ASSERT_EQ(lcd.view, 1u);
    Svc_goto_screen(SVC_PAGE_RESET);
    Key(KEY_REDRAW);
    EXPECT_NE(Row(2).find("Press F2"), std::string::npos);
    EXPECT_EQ(dbif.size(), 1u);
    Key(KEY_F3);
    ASSERT_EQ(dbif.size(), 2u);
    EXPECT_EQ(dbif[1].payload[0], 'A');
    top_line_msg[0] = '\0';
}

TEST_F(AltViewTest, TheViewOutputPageShowsTheLogFromItsRowAndColumn)
{
    Clear_log();
    for (int i = 1; i <= 30; ++i)
        Alt_view_printf(0, 0, "line %02d abcdefghij\n", i);
    Open_view();
    Svc_goto_screen(SVC_PAGE_OUTPUT);
    Key(KEY_REDRAW);
    EXPECT_EQ(Row(0).substr(0, 11), "View Output");
    EXPECT_EQ(Row(2).substr(0, 7), "line 01");
    Key(KEY_PGDN);
    EXPECT_EQ(alt_view_toprow, 23);
    EXPECT_EQ(Row(2).substr(0, 7), "line 23");
    Key(KEY_PGUP);
    Key(KEY_PGUP);
    EXPECT_EQ(alt_view_toprow, 1);
    Key(KEY_RIGHT);              // to the Col field
    Key(KEY_RIGHT);
    Key(KEY_RIGHT);
    EXPECT_EQ(alt_view_leftcol, 3);
    EXPECT_EQ(Row(2).substr(0, 5), "ne 01");
    Key(KEY_DOWN);               // back to the Row field
    EXPECT_EQ(altf, 2);
    Key(KEY_RIGHT);
    Key('7');                    // digits shift into the number
    EXPECT_EQ(alt_view_leftcol, 37);
}

TEST_F(AltViewTest, TheDisplayResetLeavesTheViewAndTheHeaderOption)
{
    Open_view();
    alt_watch_option = -3;
    Svc_goto_screen(SVC_PAGE_CLEAR);
    Display_reset_home();
    EXPECT_EQ(lcd.view, 0u);
    EXPECT_EQ(alts, SVC_MENU);
    EXPECT_EQ(altf, 0);
    EXPECT_EQ(alt_watch_option, -1);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

TEST_F(AltViewTest, EscapedTextShowsNulBelAndNewlineAsLetters)
{
    const char raw[] = {'a', '\0', '\a', '\n', 'b'};
    char out[64];
    const int32_t n = Svc_escape_text(out, sizeof out, raw, 5);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "a\aB0\a\aBa\a\aBn\ab");
    EXPECT_EQ(Svc_escape_text(out, 3, raw, 5), 1);   // "a", and no room for a whole escape
}
