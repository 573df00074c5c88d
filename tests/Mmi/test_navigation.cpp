// The MMI as a user operates it: start screen, keys through the screens, the stack, access.
#include <algorithm>
#include <string>

#include "Mmi/fieldedit.h"
#include "Mmi/refresh.h"
#include "db/dbmem.h"
#include "host/host_assert.h"
#include "host/host_console.h"
#include "kernel/lang.h"

#include "tests/Mmi/mmi_engine_test.h"

TEST_F(MmiEngineTest, TheStartScreenIsTheMainMenuWithTheFocusOnItsStartField)
{
    EXPECT_EQ(mmi_init_counter, MMI_UP);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
    EXPECT_EQ(start_screen, Screen_record(SCN_MAIN));
    EXPECT_EQ(scr_depth, 0);
    EXPECT_NE(Row(2).find("Main Menu"), std::string::npos);
    EXPECT_EQ(Attr(0, 0), ATTR_INVERSE);          // the header
    EXPECT_EQ(Attr(MSG_LINE_ROW, 0), ATTR_INVERSE);
    EXPECT_EQ(current_location, 0);
    // The shown screen's key goes to this connection's screen entry.
    EXPECT_EQ(Db_getval(syst_uconn_vals, Mmi_uconn(), 2), 1);
}

TEST_F(MmiEngineTest, StartScreenSettingChoosesTheRackOverviewOfTheSuctionGroup)
{
    ASSERT_EQ(Db_putval(9, syst_main_screen), DB_AOK);
    ASSERT_EQ(Db_putval(4, refr_sctn_grp_index, 2, 3), DB_AOK);
    Screen_stack_reset();
    EXPECT_EQ(cur_dim[DK_RK], 2);
    EXPECT_EQ(cur_dim[DK_SG], 4);
    EXPECT_TRUE(current_screen_moi == 6753 || current_screen_moi == 6754 ||
                current_screen_moi == 6755)
        << current_screen_moi;
    // A suction group that no rack holds: the main menu, and the setting goes back to 0.
    ASSERT_EQ(Db_putval(30, syst_main_screen), DB_AOK);
    Screen_stack_reset();
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
    EXPECT_EQ(Db_getval(syst_main_screen), 0);
}

TEST_F(MmiEngineTest, ArrowsEnterEscAndHomeMoveThroughTheScreens)
{
    To_alarms_menu();
    const MMI_ID alarms = Screen_id(4, 1);
    EXPECT_EQ(current_screen_moi, alarms);
    EXPECT_EQ(scr_depth, 0);   // a menu entry replaces the shown screen
    EXPECT_TRUE(Screen_shows("Active Alarms"));

    Keys({KEY_DOWN, KEY_ENTER});   // the acknowledged alarms, opened by a field: pushed
    EXPECT_EQ(current_screen_moi, Screen_id(4, 1000));
    EXPECT_EQ(scr_depth, 1);
    EXPECT_EQ(screen_stack[0].screen, alarms);
    EXPECT_EQ(screen_stack[0].location, 1);

    Key(KEY_ESC);
    EXPECT_EQ(current_screen_moi, alarms);
    EXPECT_EQ(scr_depth, 0);
    EXPECT_EQ(current_location, 1);   // where the screen was left
    EXPECT_EQ(Attr(7, 2), ATTR_FOCUS);

    Key(KEY_UP);
    EXPECT_EQ(current_location, 0);
    Key(KEY_UP);   // no field above: the focus stays
    EXPECT_EQ(current_location, 0);

    // Home on a screen without menu entries: back to the start screen.
    Key(KEY_HOME);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
    EXPECT_EQ(scr_depth, 0);
    // Home on a screen with menu entries and the focus on one: back to the start screen too.
    To_alarms_menu();
    screen_fields[current_location].type = FT_ME;
    Key(KEY_HOME);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

TEST_F(MmiEngineTest, HomeWithTheFocusOffTheMenuEntriesStaysOnTheScreen)
{
    To_alarms_menu();
    Key(KEY_DOWN);
    ASSERT_EQ(current_location, 1);
    screen_fields[0].type = FT_ME;   // a menu entry that does not have the focus
    Key(KEY_HOME);
    EXPECT_EQ(current_screen_moi, Screen_id(4, 1));
}

TEST_F(MmiEngineTest, SelectingTheShownScreenAgainShowsTheMainMenu)
{
    To_alarms_menu();
    Screen_select(Screen_id(4, 1));
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
    // Not while the display goes idle.
    Screen_show(Screen_id(4, 1));
    going_idle = 1;
    Screen_select(Screen_id(4, 1));
    EXPECT_EQ(current_screen_moi, Screen_id(4, 1));
    going_idle = 0;
}

TEST_F(MmiEngineTest, PagesOfASelfPagingListAreStackedAndOneEscLeavesThemAll)
{
    // The alarm transmission log pages onto itself while it has entries.
    ASSERT_EQ(Db_putval(400, almi_count), DB_AOK);
    To_alarms_menu();
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    const MMI_ID log = Screen_id(4, 3);
    ASSERT_EQ(current_screen_moi, log);
    Keys({KEY_PGDN, KEY_PGDN, KEY_PGDN});
    EXPECT_EQ(page_num, 4);
    EXPECT_EQ(scr_depth, 4);
    EXPECT_EQ(current_screen_moi, log);
    Key(KEY_PGUP);
    EXPECT_EQ(page_num, 3);
    EXPECT_EQ(scr_depth, 3);
    Key(KEY_PGDN);
    Key(KEY_ESC);
    EXPECT_EQ(current_screen_moi, Screen_id(4, 1));
    EXPECT_EQ(scr_depth, 0);
    EXPECT_EQ(page_num, 1);
    // PgUp on a first page does nothing.
    Key(KEY_PGUP);
    EXPECT_EQ(current_screen_moi, Screen_id(4, 1));
}

TEST_F(MmiEngineTest, WithTheNavigationKeysOffOnlyEnterWorks)
{
    To_alarms_menu();
    arrow_keys = 0;
    Keys({KEY_DOWN, KEY_PGDN});
    EXPECT_EQ(current_location, 0);
    Key(KEY_ENTER);   // the active alarms entry still opens
    EXPECT_EQ(current_screen_moi, Screen_id(4, 1000));
}

TEST_F(MmiEngineTest, EscDuringAnEditCancelsItAndASecondEscLeavesTheScreen)
{
    Set_auth(0);
    ASSERT_EQ(Db_putval(12, movr_duration_hours, 1), DB_AOK);
    To_override_hours();
    const MMI_ID overrides = Screen_id(6, 503);
    EXPECT_EQ(Override_hours(), "  12");
    Keys({'3', '0'});
    EXPECT_EQ(edit_mode, EDIT_RUNNING);
    EXPECT_EQ(Override_hours(), "  30");
    // A redraw of all values meanwhile keeps the value being typed.
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    EXPECT_EQ(Override_hours(), "  30");
    Key('5');
    EXPECT_EQ(Override_hours(), " 305");
    Key(KEY_ESC);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(current_screen_moi, overrides);
    EXPECT_EQ(Override_hours(), "  12");
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 12);
    Key(KEY_ESC);
    EXPECT_EQ(current_screen_moi, Screen_id(6, 1));

    // Enter stores an edit through the field's put function.
    Keys({KEY_ENTER, KEY_RIGHT, KEY_RIGHT});
    Keys({'9', KEY_ENTER});
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 9);
    EXPECT_EQ(bDbDirty, 1);
    EXPECT_EQ(Override_hours(), "   9");
}

TEST_F(MmiEngineTest, ViewOnlyOnASettingsScreenIsDeniedAndAskedToLogIn)
{
    Set_auth(7);
    ASSERT_EQ(Db_putval(12, movr_duration_hours, 1), DB_AOK);
    To_override_hours();
    const MMI_ID overrides = Screen_id(6, 503);
    EXPECT_EQ(edit_denied_phrase, PHRASE_ACCESS_DENIED);
    EXPECT_EQ(screen_fields[current_location].editable, 0);
    EXPECT_EQ(disable_enter_functions, 1);
    // Enter on a field with a put function: the denial, and F2 sent to the MMI, which opens the
    // authorization dialog (whose entry clears the message line again).
    Key(KEY_ENTER);
    EXPECT_EQ(dialog_screen, SCREEN_AUTH_DIALOG);
    EXPECT_EQ(need_auth, 0);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 12);
    Key(KEY_ESC);
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_EQ(current_screen_moi, overrides);
    // Any other key on a screen that may not be changed asks for the login too; nothing is edited.
    Key('5');
    EXPECT_EQ(dialog_screen, SCREEN_AUTH_DIALOG);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 12);
}

TEST_F(MmiEngineTest, AccessLevelsPerScreenGroup)
{
    const struct {
        uint8_t group;
        uint16_t number;
        uint8_t access;
        int32_t user;
        bool allowed;
    } cases[] = {
        {2, 100, SCREEN_ACCESS_SETTINGS, 3, false},   // Refrig Set on an HVAC settings screen
        {3, 100, SCREEN_ACCESS_SETTINGS, 3, true},    // ... on a lighting settings screen
        {1, 100, SCREEN_ACCESS_SETTINGS, 3, true},
        {1, 100, SCREEN_ACCESS_CONFIG, 3, false},
        {1, 100, SCREEN_ACCESS_CONFIG, 2, true},
        {13, 100, SCREEN_ACCESS_CONFIG, 4, false},
        {2, 100, SCREEN_ACCESS_CONFIG, 4, true},
        {2, 100, SCREEN_ACCESS_SETTINGS, 5, true},
        {3, 100, SCREEN_ACCESS_CONFIG, 5, false},
        {4, 1001, SCREEN_ACCESS_SETTINGS, 6, true},   // alarm detail for Alarms
        {4, 1002, SCREEN_ACCESS_SETTINGS, 6, false},
        {4, 1111, SCREEN_ACCESS_CONFIG, 2, false},    // RTC alarm configuration
        {4, 1111, SCREEN_ACCESS_CONFIG, 4, true},
        {4, 1008, SCREEN_ACCESS_CONFIG, 4, false},
        {8, 501, SCREEN_ACCESS_SETTINGS, 3, false},   // network connection
        {8, 501, SCREEN_ACCESS_SETTINGS, 4, true},
        {9, 457, SCREEN_ACCESS_SETTINGS, 1, true},
        {9, 457, SCREEN_ACCESS_SETTINGS, 5, false},
        {5, 10, SCREEN_ACCESS_CONFIG, 1, true},
        {5, 10, SCREEN_ACCESS_SETTINGS, 7, false},
        {5, 10, SCREEN_ACCESS_OPEN, 7, true},
    };
    SCREEN_DEF probe{};
    const SCREEN_DEF* keep = current_screen;
    for (const auto& c : cases) {
        probe.group = c.group;
        probe.number = c.number;
        probe.access = c.access;
        current_screen = &probe;
        cur_screen_def = probe;
        Set_auth(c.user);
        EXPECT_EQ(Screen_access_check(), c.allowed ? 0 : PHRASE_ACCESS_DENIED)
            << int(c.group) << "_" << c.number << " level " << int(c.access) << " user " << c.user;
    }
    current_screen = keep;
}

TEST_F(MmiEngineTest, AFullStackRefusesPushes)
{
    // The compressor patterns page onto themselves without end.
    To_alarms_menu();
    Open_screen(1, 1025);
    ASSERT_EQ(scr_depth, 1);
    for (int i = 0; i < SCREEN_STACK_SIZE + 10; ++i)
        Key(KEY_PGDN);
    EXPECT_EQ(scr_depth, SCREEN_STACK_SIZE);
    EXPECT_EQ(page_num, SCREEN_STACK_SIZE);
    EXPECT_EQ(Screen_set_return_callback([](int32_t) {}), 1);
    // A field that opens a screen does nothing either; Esc leaves every page at once.
    Key(KEY_ESC);
    EXPECT_EQ(current_screen_moi, Screen_id(4, 1));
    EXPECT_EQ(scr_depth, 0);
    EXPECT_EQ(Screen_set_return_callback([](int32_t) {}), 0);
}

TEST_F(MmiEngineTest, EveryKeyCodeFromTheHostIsSafe)
{
    To_alarms_menu();
    for (int code = 0; code < 256; ++code) {
        Key(code);
        ASSERT_NE(Shown_screen(), nullptr) << code;
        ASSERT_GE(scr_depth, 0);
        ASSERT_LE(scr_depth, SCREEN_STACK_SIZE);
        ASSERT_LE(current_location, 250);
        ASSERT_FALSE(Refresh_running());
    }
    Advance(3000);   // a shift left pending times out
    EXPECT_EQ(amxshift_pressed, 0);
    Mmi_reset_to_start();
    Mmi_refresh_screen();
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
    EXPECT_EQ(scr_depth, 0);
}

TEST_F(MmiEngineTest, ClicksMoveTheFocusPressEnterOrFallOutside)
{
    To_alarms_menu();
    Click(KEY_CLICK, 7, 5);   // the acknowledged alarms row: the focus moves there
    EXPECT_EQ(current_location, 1);
    EXPECT_EQ(current_screen_moi, Screen_id(4, 1));
    Click(KEY_CLICK, 7, 5);   // the focused field: Enter
    EXPECT_EQ(current_screen_moi, Screen_id(4, 1000));
    Click(KEY_CLICK, 0, 5);   // the header on a first page: Esc
    EXPECT_EQ(current_screen_moi, Screen_id(4, 1));
    const MMI_ID before = current_screen_moi;
    const uint8_t location = current_location;
    for (int code : {KEY_CLICK, KEY_CLICK2, KEY_SHIFT_CLICK, KEY_SHIFT_CLICK2}) {
        Click(code, 24, 3);
        Click(code, 200, 255);
        Click(code, 5, 40);
    }
    EXPECT_EQ(current_screen_moi, before);
    EXPECT_EQ(current_location, location);
    // A click on an empty row does nothing; the second button there means Esc.
    Click(KEY_CLICK, 16, 30);
    EXPECT_EQ(current_screen_moi, before);
}

TEST_F(MmiEngineTest, AClickOnAnFKeyWordOfTheMessageLinePressesThatKey)
{
    Show_message_line("F2=Log On  xF3=No");
    Click(KEY_CLICK, MSG_LINE_ROW, 1);
    EXPECT_EQ(dialog_screen, SCREEN_AUTH_DIALOG);
    Key(KEY_ESC);
    EXPECT_EQ(Mmi_key_remap(KEY_NONE), KEY_NONE);
    mmi_click_row = MSG_LINE_ROW;
    Show_message_line("F2=Log On  xF3=No");
    mmi_click_col = 13;   // "xF3=": another letter before the F
    EXPECT_NE(Mmi_key_remap(KEY_CLICK), KEY_F3);
    Show_message_line("F1=A F7=B");
    mmi_click_col = 6;
    EXPECT_EQ(Mmi_key_remap(KEY_CLICK), KEY_SHIFT_F1 + 2);
}

TEST_F(MmiEngineTest, PoppingOntoAScreenLeftDuringANumericEditShowsTheStoredValueAgain)
{
    Set_auth(0);
    ASSERT_EQ(Db_putval(12, movr_duration_hours, 1), DB_AOK);
    To_override_hours();
    const MMI_ID overrides = Screen_id(6, 503);
    Key('1');
    Screen_goto(Screen_id(4, 1));   // a screen change pushes the edited screen
    Mmi_refresh_screen();
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(screen_stack[scr_depth - 1].edit_flag, 1);
    EXPECT_EQ(screen_stack[scr_depth - 1].edit_value, 1);
    // Only a list editor opens again on the way back: the number typed was never stored.
    Key(KEY_ESC);
    ASSERT_EQ(current_screen_moi, overrides);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(Override_hours(), "  12");
    Keys({KEY_ENTER, '1', '1', KEY_ENTER});
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 11);
}

TEST_F(MmiEngineTest, RefreshLevelsDrawWhatTheyAskFor)
{
    // Level 1 on a screen without the update flag: header and message line, no field.
    Lcd_write_text(2, 8, "##", 2, 0);
    Show_message_line("");
    msg_line.text[0] = '\0';
    Lcd_write_text(0, MSG_LINE_ROW, "stale", 5, 0);
    Refresh_request(REFRESH_PERIODIC);
    Mmi_refresh_screen();
    EXPECT_EQ(Row(8).substr(2, 2), "##");
    EXPECT_EQ(Row(MSG_LINE_ROW), std::string(40, ' '));
    // Level 3 redraws the field values; level 4 clears and redraws everything.
    Refresh_request(REFRESH_REDRAW);
    Mmi_refresh_screen();
    EXPECT_EQ(Row(8).substr(2, 2), "  ");
    EXPECT_EQ(refresh_mode, REFRESH_NONE);
}

TEST_F(MmiEngineTest, ExitScreenSetByAnotherPartLeavesTheShownScreen)
{
    To_alarms_menu();
    Keys({KEY_DOWN, KEY_ENTER});
    ASSERT_EQ(current_screen_moi, Screen_id(4, 1000));
    ASSERT_EQ(Db_putval(1, syst_exit_screen), DB_AOK);
    Refresh_request(REFRESH_PERIODIC);
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(syst_exit_screen), 0);
    EXPECT_EQ(current_screen_moi, Screen_id(4, 1));
    EXPECT_EQ(refresh_mode, REFRESH_ENTER);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows("Active Alarms"));
}

TEST_F(MmiEngineTest, TheRefreshCodeOfAScreenChangesOnEveryCall)
{
    Mmi_set_refresh_code(SCN_MAIN, 4);
    EXPECT_EQ(Db_getval(dbsy_global_mmi_refresh), 4000001);
    Mmi_set_refresh_code(SCN_MAIN, 4);
    EXPECT_EQ(Db_getval(dbsy_global_mmi_refresh), -4000001);
    Mmi_set_refresh_code(SCN_MAIN, 4);
    EXPECT_EQ(Db_getval(dbsy_global_mmi_refresh), 4000001);
    // The change of the code raises the request only for the screen shown.
    refresh_mode = REFRESH_NONE;
    Mmi_refresh_code_changed(-4000001);
    EXPECT_EQ(refresh_mode, REFRESH_REDRAW);
    refresh_mode = REFRESH_NONE;
    Mmi_refresh_code_changed(5000000 + 10001);
    EXPECT_EQ(refresh_mode, REFRESH_NONE);
}

TEST_F(MmiEngineTest, ARefreshCodeWrittenThroughTheDatabaseRedrawsTheScreenShown)
{
    // Written as any unit writes it: the parameter's change action reaches the display.
    for (int32_t call = 0; call < 2; ++call) {
        refresh_mode = REFRESH_NONE;
        Mmi_set_refresh_code(SCN_MAIN, 4);
        EXPECT_EQ(refresh_mode, REFRESH_REDRAW) << "call " << call;
    }
    refresh_mode = REFRESH_NONE;
    ASSERT_EQ(Db_putval(5000000 + 10001, dbsy_global_mmi_refresh), DB_AOK);
    EXPECT_EQ(refresh_mode, REFRESH_NONE);
}

TEST_F(MmiEngineTest, F11SwitchesTheLanguageOnlyWhileTheSessionConsoleIsInUse)
{
    const int32_t session = useSession;
    useSession = 0;
    Key(KEY_F11);
    EXPECT_EQ(mmi_lang, 0);
    useSession = 1;
    // No language in the settings file: every language in turn.
    for (int i = 1; i <= LANG_COUNT; ++i) {
        Key(KEY_F11);
        EXPECT_EQ(mmi_lang, i % LANG_COUNT);
        EXPECT_EQ(sram.language, i % LANG_COUNT);
    }
    EXPECT_NE(Row(MSG_LINE_ROW).find(": English"), std::string::npos);
    // French in the settings file: English and French by turns.
    mmi_ini_language = LANG_FRENCH;
    const uint8_t expected[] = {LANG_FRENCH, 0, LANG_FRENCH};
    for (uint8_t lang : expected) {
        Key(KEY_F11);
        EXPECT_EQ(mmi_lang, lang);
    }
    // The message names the language in the language now shown.
    EXPECT_NE(std::string(msg_line.text).find(std::string(": ") + List_entry_text(7617, LANG_FRENCH)),
              std::string::npos);
    mmi_lang = 0;
    useSession = session;
}

TEST_F(MmiEngineTest, ArrowNavigationTurnsThePagesOfAConfigurationList)
{
    // The compressor patterns: a configuration list that names itself as its next page.  Its
    // first column of steps is linked down from step to step; the last step links back up.
    ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, 1), DB_AOK);
    Open_screen(1, 1025);
    const uint8_t first = cur_screen_def.start;
    const uint8_t second = screen_fields[first].nb[DIR_DOWN];
    const uint8_t third = screen_fields[second].nb[DIR_DOWN];
    ASSERT_LT(third, cur_screen_def.field_count);
    const auto as_configuration_list = [&] {
        ASSERT_EQ(cur_screen_def.access, SCREEN_ACCESS_CONFIG);
        screen_fields[third].nb[DIR_DOWN] = first;
        screen_fields[first].nb[DIR_UP] = third;
    };
    for (int nav : {0, 1}) {
        ASSERT_EQ(Db_putval(nav, syst_arrow_nav), DB_AOK);
        as_configuration_list();
        Keys({KEY_DOWN, KEY_DOWN});
        ASSERT_EQ(current_location, third);
        Key(KEY_DOWN);
        EXPECT_EQ(page_num, nav ? 2 : 1) << nav;
        EXPECT_EQ(current_location, first) << nav;   // the next page's start, or the wrapped row
        if (nav) {
            as_configuration_list();
            Key(KEY_UP);   // from the first row of page 2: back to page 1
            EXPECT_EQ(page_num, 1);
        }
    }
}

TEST_F(MmiEngineTest, AMenuIconNamesItsMenuOnTheMessageLine)
{
    Keys({KEY_DOWN, KEY_DOWN});   // the history entry of the main menu
    EXPECT_EQ(Row(MSG_LINE_ROW).substr(16, 8), "History ");
    // Screen-dependent names: a condenser fan names the exhaust fans on their status screen.
    Screen_show(6863);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    cur_screen_def.field_count = 1;   // the status screen's fan icon
    SCREEN_FIELD& f = screen_fields[0];
    f = screen_field_template;
    f.type = FT_ME;
    f.phrase_id = static_cast<MMI_ID>(Mmi_id_from_symbol("ICO_CONDENSER_FAN"));
    current_location = 0;
    Icon_field_help();
    EXPECT_NE(Row(MSG_LINE_ROW).find("Exhaust Fans"), std::string::npos);
}

// With Enter moving on, an entry stored by Enter moves the focus down a moment later; Esc or Home
// in that moment leave the screen, and the move does not follow them onto the screen they show.
TEST_F(MmiEngineTest, TheMoveAfterAnEntryNeverFollowsEscOrHomeOntoAnotherScreen)
{
    constexpr uint32_t INJECTION_MS = 300;
    Set_auth(0);
    ASSERT_EQ(Db_putval(1, syst_enter_nav), DB_AOK);
    To_override_hours();
    const MMI_ID overrides = Screen_id(6, 503);
    const int32_t hours = current_location;
    Keys({'9', KEY_ENTER});
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 9);
    Advance(INJECTION_MS);
    EXPECT_EQ(current_screen_moi, overrides);
    EXPECT_NE(current_location, hours);   // moved on

    for (const int32_t leave : {KEY_ESC, KEY_HOME}) {
        Keys({KEY_HOME, KEY_HOME});
        ASSERT_EQ(current_screen_moi, SCN_MAIN);
        ASSERT_EQ(current_location, 0);
        To_override_hours();
        Keys({'8', KEY_ENTER});
        EXPECT_EQ(Db_getval(movr_duration_hours, 1), 8);
        Key(leave);
        const MMI_ID below = current_screen_moi;
        const int32_t focus = current_location;
        EXPECT_NE(below, overrides) << leave;
        Advance(INJECTION_MS);
        EXPECT_EQ(current_screen_moi, below) << leave;
        EXPECT_EQ(current_location, focus) << leave;
    }
}

// With Enter moving on, the move after an entry is one field down, made once the MMI's timers have
// run: a Down typed after that moment goes one field further, a Down typed within it takes the
// move's place (the two never add up), and with Enter moving on turned off the focus stays.
TEST_F(MmiEngineTest, TheMoveAfterAnEntryIsOneFieldAndADownWithinItTakesItsPlace)
{
    constexpr uint32_t INJECTION_MS = 300;
    constexpr uint32_t PAUSE_MS = 1000;   // the MMI's tick runs in it
    Set_auth(0);
    ASSERT_EQ(Db_putval(1, syst_enter_nav), DB_AOK);
    To_override_hours();
    const int32_t hours = current_location;
    // Down at once: the focus goes to the field below, and nothing moves it on afterwards.
    Keys({'9', KEY_ENTER, KEY_DOWN});
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 9);
    const int32_t below = current_location;
    ASSERT_NE(below, hours);
    Advance(PAUSE_MS);
    EXPECT_EQ(current_location, below);
    Key(KEY_UP);
    ASSERT_EQ(current_location, hours);

    // A pause after Enter: the focus is below already, and a Down then goes one field further.
    Keys({'8', KEY_ENTER});
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 8);
    Advance(INJECTION_MS);
    EXPECT_EQ(current_location, below);
    Advance(PAUSE_MS);
    EXPECT_EQ(current_location, below);
    Key(KEY_DOWN);
    EXPECT_NE(current_location, below);
    EXPECT_NE(current_location, hours);
    Keys({KEY_UP, KEY_UP});
    ASSERT_EQ(current_location, hours);

    // Enter moving on turned off: the focus stays on the entry however long the pause.
    ASSERT_EQ(Db_putval(0, syst_enter_nav), DB_AOK);
    Keys({'7', KEY_ENTER});
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 7);
    Advance(PAUSE_MS);
    EXPECT_EQ(current_location, hours);
}

// With times in columns (three start times a row), the move after an entry goes along the row
// and then to the next row, the order a technician types the list in, not to the field drawn
// below; past the last field it is a Down again.
TEST_F(MmiEngineTest, TheMoveAfterAnEntryFollowsTheRowsOfAListInColumns)
{
    constexpr uint16_t DEFROST_START_TIMES = 1316;
    Open_screen(1, 1025);
    uint8_t at[4] = {cur_screen_def.start};
    for (int32_t k = 1; k < 4; ++k) {
        at[k] = screen_fields[at[k - 1]].nb[DIR_DOWN];
        ASSERT_LT(at[k], cur_screen_def.field_count);
    }
    // One parameter's list of four, two a row as the start times of a defrost schedule: Down
    // goes from a field to the one drawn below it.
    const uint8_t row = screen_fields[at[0]].row, col = screen_fields[at[0]].col;
    for (int32_t k = 0; k < 4; ++k) {
        SCREEN_FIELD& f = screen_fields[at[k]];
        f.row = static_cast<uint8_t>(row + k / 2);
        f.col = static_cast<uint8_t>(col + (k % 2) * 10);
        f.pnum = DEFROST_START_TIMES;
        f.nb[DIR_DOWN] = k < 2 ? at[k + 2] : NO_NEIGHBOUR;
    }
    // The screen's other fields take no focus.
    for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
        if (std::find(at, at + 4, i) == at + 4)
            screen_fields[i].selectable = 0;
    Focus_set_location(at[0]);
    for (int32_t k = 1; k < 4; ++k) {
        ASSERT_TRUE(Field_enter_next()) << k;
        EXPECT_EQ(current_location, at[k]) << k;
    }
    // The last one: none after it, the move is a Down.
    EXPECT_FALSE(Field_enter_next());
    EXPECT_EQ(current_location, at[3]);
}

// The screen stack's invariant holds through the pushes of a full stack and the pops back; a
// depth outside the stack, an unknown refresh level or edit mode is caught at the next push.
TEST_F(MmiEngineTest, CorruptScreenStateIsCaughtAtTheNextPush)
{
    To_alarms_menu();
    Open_screen(1, 1025);
    for (int i = 0; i < SCREEN_STACK_SIZE + 2; ++i)
        Key(KEY_PGDN);
    EXPECT_TRUE(Mmi_screen_sane());
    Key(KEY_ESC);
    ASSERT_TRUE(Mmi_screen_sane());
    struct CASE {
        const char* what;
        void (*corrupt)();
    };
    const CASE cases[] = {
        {"negative depth", [] { scr_depth = -1; }},
        {"depth past the stack", [] { scr_depth = SCREEN_STACK_SIZE + 1; }},
        {"unknown refresh level", [] { refresh_mode = REFRESH_ENTER + 1; }},
        {"unknown edit mode", [] { edit_mode = 2; }},
    };
    for (const CASE& c : cases) {
        const int32_t depth = scr_depth;
        const uint8_t refresh = refresh_mode;
        const int32_t edit = edit_mode;
        c.corrupt();
        EXPECT_FALSE(Mmi_screen_sane()) << c.what;
        scr_depth = depth;
        refresh_mode = refresh;
        edit_mode = edit;
    }
#if QZ_ASSERTS_ACTIVE
    EXPECT_DEATH((refresh_mode = 9, Screen_push(PUSH_NORMAL)), "QZ_ASSERT failed: Mmi_screen_sane\\(\\)");
#endif
}

// A pop of nothing on a full stack reads no entry past its end: it goes back to the last entry
// written, and the stack stays sound (the sanitizer build catches a read past the array).
TEST_F(MmiEngineTest, APopOfNothingOnAFullStackStaysInsideIt)
{
    To_alarms_menu();
    Open_screen(1, 1025);
    for (int i = 0; i < SCREEN_STACK_SIZE + 2; ++i)
        Key(KEY_PGDN);
    ASSERT_EQ(scr_depth, SCREEN_STACK_SIZE);
    const MMI_ID last = screen_stack[SCREEN_STACK_SIZE - 1].screen;
    Screen_pop(0);
    EXPECT_EQ(scr_depth, SCREEN_STACK_SIZE - 1);
    EXPECT_EQ(current_screen_moi, last);
    EXPECT_TRUE(Mmi_screen_sane());
}
