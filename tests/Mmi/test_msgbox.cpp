// Message boxes, list boxes, the message line and dialogs over the shown screen.
#include <cstring>
#include <string>
#include <utility>

#include "tests/Mmi/mmi_engine_test.h"

TEST_F(MmiEngineTest, MessageBoxesAreSizedFromTheirTextAndCentred)
{
    const struct {
        const char* text;
        int32_t left, top, width, height;
    } cases[] = {
        {"a\nbc", 18, 10, 4, 4},
        {"", 19, 10, 2, 3},
        {"Operation Successful", 9, 10, 22, 3},
        {"\n\n\n", 19, 9, 2, 6},
    };
    for (const auto& c : cases) {
        Messagebox_show(MSGBOX_UNTIL_CLOSED, nullptr, c.text, "");
        EXPECT_EQ(messagebox_left, c.left) << c.text;
        EXPECT_EQ(messagebox_top, c.top) << c.text;
        EXPECT_EQ(messagebox_width, c.width) << c.text;
        EXPECT_EQ(messagebox_height, c.height) << c.text;
    }
    Messagebox_show(MSGBOX_UNTIL_CLOSED, nullptr, "a\nbc", "");
    EXPECT_EQ(Row(11).substr(19, 2), "a ");
    EXPECT_EQ(Row(12).substr(19, 2), "bc");
    EXPECT_EQ(Attr(11, 19), ATTR_DIALOG);
}

TEST_F(MmiEngineTest, AMessageBoxLivesItsCountOfDrawsOrUntilClosed)
{
    Messagebox_show(1, nullptr, "Saved", "");
    EXPECT_TRUE(Screen_shows("Saved"));
    EXPECT_EQ(draw_messagebox, 0);   // drawn once: gone at the next refresh
    Refresh_request(REFRESH_PERIODIC);
    Mmi_refresh_screen();
    EXPECT_FALSE(Screen_shows("Saved"));

    Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_digit_key, "Press 5", "");
    for (int i = 0; i < 5; ++i) {
        Refresh_request(REFRESH_REDRAW);
        Mmi_refresh_screen();
    }
    EXPECT_TRUE(Screen_shows("Press 5"));
    Key(KEY_ENTER);   // not a digit: swallowed, the box stays
    EXPECT_TRUE(Screen_shows("Press 5"));
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
    Key('5');
    EXPECT_FALSE(Screen_shows("Press 5"));
    EXPECT_EQ(draw_messagebox, 0);
}

TEST_F(MmiEngineTest, OversizedMessageBoxTextsAreCutAndClippedToTheScreen)
{
    // 2,500 characters on one line: the text keeps 2,000, the box the screen's width.
    const std::string long_line(2500, 'x');
    Messagebox_show(MSGBOX_UNTIL_CLOSED, nullptr, long_line.c_str(), "");
    EXPECT_EQ(std::string(messagebox_text).size(), 2000u);
    EXPECT_EQ(messagebox_width, LCD_COLUMNS);
    EXPECT_EQ(messagebox_left, 0);
    EXPECT_EQ(Row(11).substr(1, 38), std::string(38, 'x'));

    // 40 lines: the box takes the screen's height, the lines beyond it are not drawn, and the
    // message line (row 23) stays the frame's.
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "line " + std::to_string(i) + "\n";
    Messagebox_show(MSGBOX_UNTIL_CLOSED, nullptr, many.c_str(), "Caption");
    EXPECT_EQ(messagebox_height, LCD_ROWS);
    EXPECT_EQ(messagebox_top, 0);
    EXPECT_NE(Row(1).find("line 0"), std::string::npos);
    EXPECT_NE(Row(22).find("line 21"), std::string::npos);
    EXPECT_FALSE(Screen_shows("line 22"));
    EXPECT_NE(Row(0).find("Caption"), std::string::npos);
    EXPECT_EQ(Attr(0, 20), ATTR_INVERSE);
}

TEST_F(MmiEngineTest, ListBoxesHighlightTheSelectionAndMarkMoreLines)
{
    list_box.kind = LISTBOX_SCREEN;
    list_box.col = 10;
    list_box.row = 6;
    list_box.width = 8;
    list_box.rows = 3;
    list_box.selection = 1;
    std::strcpy(list_box.text[0], "One");
    std::strcpy(list_box.text[1], "Two");
    std::strcpy(list_box.text[2], "Three");
    list_box.more_above = 1;
    list_box.more_below = 1;
    Listbox_draw(&list_box);
    EXPECT_EQ(Row(6).substr(10, 8), "One     ");
    EXPECT_EQ(Row(7).substr(10, 8), "Two     ");
    for (int c = 10; c < 18; ++c)
        EXPECT_EQ(Attr(7, c), ATTR_FOCUS) << c;   // padded to the full width
    EXPECT_EQ(Attr(6, 10), ATTR_DIALOG);
    // Even width: the lower mark sits one column right of the upper one.
    EXPECT_EQ(Row(5).substr(12, 3), "...");
    EXPECT_EQ(Row(9).substr(13, 3), "...");
}

TEST_F(MmiEngineTest, TheMessageLineTimesOutAndANewMessageCancelsTheTimeOut)
{
    // The uptime seconds are the clock task's; here the test moves them on with the clock.
    const int32_t start = Db_getval(syst_current_on_sec);
    const auto seconds_later = [start](int32_t s) {
        Db_putval(start + s, syst_current_on_sec);
        Advance(1000);
    };
    Show_message_line("Hello");
    Set_message_timeout(3);
    seconds_later(2);
    EXPECT_EQ(Row(MSG_LINE_ROW).substr(0, 5), "Hello");
    seconds_later(3);
    EXPECT_EQ(Row(MSG_LINE_ROW), std::string(40, ' '));
    EXPECT_EQ(msg_line.text[0], '\0');
    EXPECT_EQ(Attr(MSG_LINE_ROW, 0), ATTR_INVERSE);

    Show_message_line("First");
    Set_message_timeout(2);
    Show_message_line("Second");
    seconds_later(8);
    EXPECT_EQ(Row(MSG_LINE_ROW).substr(0, 6), "Second");

    Show_message_line(std::string(60, 'm').c_str());
    EXPECT_EQ(std::string(msg_line.text), std::string(40, 'm'));
}

TEST_F(MmiEngineTest, CentredPhrasesAndPhraseFormatsOnTheMessageLine)
{
    Show_message_phrase_centered(Phrase_id_of_name("Operation_Successful"));
    EXPECT_EQ(Row(MSG_LINE_ROW), "          Operation Successful          ");
    // A phrase used as a format takes only the argument it is given: a "%s" phrase with a
    // number, or a "%d" phrase with a text, shows the argument plainly.
    Show_message_phrase_int(Phrase_id_of_name("Verifying_Node_PCTD"), 12);
    EXPECT_EQ(Row(MSG_LINE_ROW).substr(0, 18), "Verifying Node: 12");
    Show_message_phrase_str(Phrase_id_of_name("Verifying_Node_PCTD"), "abc");
    EXPECT_EQ(Row(MSG_LINE_ROW).substr(0, 4), "abc ");
    Show_message_printf("%s%s%n", 7);
    EXPECT_EQ(Row(MSG_LINE_ROW).substr(0, 2), "7 ");
}

TEST_F(MmiEngineTest, KeepModeReturnsTheKeptMessageAfterAnEdit)
{
    Set_auth(0);
    To_override_hours();
    Key('4');
    ASSERT_EQ(edit_mode, EDIT_RUNNING);
    Show_message_line("Kept");
    Set_message_timeout(MSG_KEEP_DURING_EDIT);
    Show_message_line("Passing");
    EXPECT_EQ(Row(MSG_LINE_ROW).substr(0, 7), "Passing");
    Refresh_request(REFRESH_PERIODIC);
    Mmi_refresh_screen();
    EXPECT_EQ(Row(MSG_LINE_ROW).substr(0, 4), "Kept");
    Key(KEY_ESC);   // the edit ends: the kept message goes with it
    Show_message_line("Stored");
    EXPECT_STREQ(msg_line.text, ("Stored" + std::string(34, ' ')).c_str());
}

TEST_F(MmiEngineTest, DialogsAreCentredFromWhatTheyHold)
{
    // A dialog whose texts reach column 30 and row 5.
    cur_screen_def = {};
    cur_screen_def.text_count = 1;
    screen_texts[0] = SCREEN_TEXT{5, 10, 20, 0, 0, 0, 1};
    dlg_f_fld_offset = 0;
    dlg_v_fld_offset = 0;
    dialog_screen = SCREEN_AUTH_DIALOG + 100;   // any dialog that is not a grid-edit dialog
    dialog_offset = 0;
    Dialog_fit_size();
    EXPECT_EQ(dlg_w, 32);
    EXPECT_EQ(dlg_h, 7);
    EXPECT_EQ(dlg_x, 4);
    EXPECT_EQ(dlg_y, 8);
    EXPECT_EQ(screen_texts[0].col, 15);
    EXPECT_EQ(screen_texts[0].row, 13);
    // An offset that would push the box off the screen leaves it at the screen's edge.
    for (const auto& [offset, row] : {std::pair{12, 17}, std::pair{-20, 0}}) {
        screen_texts[0] = SCREEN_TEXT{5, 10, 20, 0, 0, 0, 1};
        dialog_offset = offset;
        Dialog_fit_size();
        EXPECT_EQ(dlg_y, row) << offset;
        EXPECT_EQ(screen_texts[0].row, row + 5) << offset;
    }
    dialog_screen = 0;
    dialog_offset = 0;
}

TEST_F(MmiEngineTest, F2OverADialogThenEscReturnsToThatDialog)
{
    Dialog_popup(SCREEN_LOCAL_MENU, 0);
    Mmi_refresh_screen();
    const MMI_ID first = dialog_screen;
    ASSERT_NE(first, 0);
    Key(KEY_F2);
    EXPECT_EQ(dialog_screen, SCREEN_AUTH_DIALOG);
    Key(KEY_ESC);
    EXPECT_EQ(dialog_screen, first);
    Key(KEY_ESC);
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

TEST_F(MmiEngineTest, ANodeRescanShowsItsProgressOnTheMessageLine)
{
    EXPECT_EQ(Rescan_status_text(), nullptr);
    ASSERT_EQ(Db_putval(1, rscn_show_message, 1), DB_AOK);
    ASSERT_EQ(Db_putval(7, rscn_show_message, 3), DB_AOK);
    ASSERT_EQ(Db_putval(2, rscn_show_message, 2), DB_AOK);
    EXPECT_STREQ(Rescan_status_text(), "Upload file failed in node: 7");
    EXPECT_STREQ(Rescan_status_text(), "Upload file failed in node: 7");
    // Uploading blinks: shown on every second call.
    ASSERT_EQ(Db_putval(1, rscn_show_message, 2), DB_AOK);
    const char* first = Rescan_status_text();
    const char* second = Rescan_status_text();
    EXPECT_TRUE((first == nullptr) != (second == nullptr));
    ASSERT_EQ(Db_putval(7, rscn_show_message, 2), DB_AOK);
    Show_message_line("Older message");
    Set_message_timeout(5);
    Refresh_request(REFRESH_PERIODIC);
    Mmi_refresh_screen();
    EXPECT_EQ(Row(MSG_LINE_ROW).substr(0, 24), "Wait for next IP poll...");
    EXPECT_EQ(msg_line.timeout, MSG_TIMEOUT_NONE);
    ASSERT_EQ(Db_putval(99, rscn_show_message, 2), DB_AOK);
    EXPECT_EQ(Rescan_status_text(), nullptr);
}
