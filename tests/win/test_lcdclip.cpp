// Double-byte text and UTF-16 for the clipboard and the title, and the clipboard calls.
#include "kernel/text.h"
#include "tests/support/fixture.h"
#include "host/host_ui.h"
#include "win/lcdclip.h"

#include <string>
#include <vector>

namespace {
using LcdClip = QzTest;

std::vector<uint16_t> board;

// The windowing half's clipboard as a vector of UTF-16 units.
void Use_board()
{
    Clipboard_set_services(CLIPBOARD_SERVICES{
        [](const uint16_t* u, int32_t n) {
            board.assign(u, u + n);
            return true;
        },
        [](uint16_t* u, int32_t max) {
            int32_t n = 0;
            for (; n < max && n < static_cast<int32_t>(board.size()); ++n)
                u[n] = board[n];
            return n;
        }});
}

// An ideograph row with a lead byte, and that lead byte.
bool Ideograph(uint8_t* high, uint8_t* lead)
{
    for (int h = 0x4E; h <= 0x9F; ++h)
        if (CHAR_CLASS[h].lead_byte != 0) {
            *high = static_cast<uint8_t>(h);
            *lead = CHAR_CLASS[h].lead_byte;
            return true;
        }
    return false;
}

TEST_F(LcdClip, CarriageReturnAndLineFeedComeBackAsOneLineFeed)
{
    Use_board();
    ASSERT_EQ(Clipboard_put_text("ab\r\ncd"), 1);
    EXPECT_EQ(board, (std::vector<uint16_t>{'a', 'b', 10, 'c', 'd'}));
    board = {'x', 13, 10, 'y'};
    char out[16];
    EXPECT_EQ(Clipboard_get_text(out, sizeof out), 3);
    EXPECT_STREQ(out, "x\ny");
    board.clear();
    EXPECT_EQ(Clipboard_get_text(out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(LcdClip, WithoutAClipboardNothingIsPutOrTaken)
{
    char out[4] = "old";
    EXPECT_EQ(Clipboard_put_text("x"), 0);
    EXPECT_EQ(Clipboard_get_text(out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(LcdClip, IdeographsTravelAsTheirLeadAndTrailBytes)
{
    uint8_t high = 0, lead = 0;
    ASSERT_TRUE(Ideograph(&high, &lead));
    const char text[] = {'A', static_cast<char>(lead), 0x42, 0};
    uint16_t units[8];
    ASSERT_EQ(Dbcs_to_utf16(text, units, 8), 2);
    EXPECT_EQ(units[1], static_cast<uint16_t>(CHAR_CLASS[lead].char_class << 8 | 0x42));
    // And back, when the class of the lead byte is the ideograph row.
    const uint16_t wide[] = {static_cast<uint16_t>(high << 8 | 0x42), static_cast<uint16_t>(high << 8)};
    char out[8];
    ASSERT_EQ(Utf16_to_dbcs(wide, 2, out, sizeof out), 4);
    EXPECT_EQ(static_cast<uint8_t>(out[0]), lead);
    EXPECT_EQ(out[1], 0x42);
    EXPECT_EQ(static_cast<uint8_t>(out[2]), 0xFF);   // a low byte of 0: 0xFF and the high byte
    EXPECT_EQ(static_cast<uint8_t>(out[3]), high);
    // A pair that does not fit is left out whole.
    EXPECT_EQ(Utf16_to_dbcs(wide, 2, out, 4), 2);
    EXPECT_EQ(out[2], '\0');
}

TEST_F(LcdClip, WhatTheSystemCannotShowBecomesACarriageReturn)
{
    uint8_t high = 0, lead = 0;
    ASSERT_TRUE(Ideograph(&high, &lead));
    // A lead byte at the end of the text ends it.
    const char cut[] = {'A', static_cast<char>(lead), 0};
    uint16_t units[8];
    ASSERT_EQ(Dbcs_to_utf16(cut, units, 8), 2);
    EXPECT_EQ(units[1], 13);
    // A wide character without a lead byte, and a single unit that is a lead byte.
    const uint16_t odd[] = {0x0410, lead};
    char out[8];
    ASSERT_EQ(Utf16_to_dbcs(odd, 2, out, sizeof out), 2);
    EXPECT_EQ(std::string(out), "\r\r");
}
}

namespace {
int32_t host_beeps = 0;
}

// The host's beep and clipboard entries with the windowing half's clipboard behind them, as the
// program installs them; without them the beep is silent and the clipboard empty.
TEST_F(LcdClip, TheHostEntriesReachTheWindowingHalf)
{
    char out[8] = "old";
    Host_error_beep();
    EXPECT_EQ(Host_clipboard_put_text("x"), 0);
    EXPECT_EQ(Host_clipboard_get_text(out, sizeof out), 0);
    EXPECT_STREQ(out, "");

    Use_board();
    Host_set_ui_services(HOST_UI_SERVICES{[] { ++host_beeps; }, Clipboard_put_text, Clipboard_get_text});
    Host_error_beep();
    EXPECT_EQ(host_beeps, 1);
    ASSERT_EQ(Host_clipboard_put_text("abc"), 1);
    EXPECT_EQ(board, (std::vector<uint16_t>{'a', 'b', 'c'}));
    // A long clipboard text is cut to the buffer, whole characters only.
    board.assign(100, 'z');
    EXPECT_EQ(Host_clipboard_get_text(out, sizeof out), 7);
    EXPECT_STREQ(out, "zzzzzzz");
}
