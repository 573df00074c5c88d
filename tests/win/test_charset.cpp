// The character-set tools through their Session words, with a stand-in for the window's cell
// renderer that marks each cell with its code, in a scratch source tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdfont.h"
#include "Mmi/phrases.h"
#include "kernel/lang.h"
#include "kernel/text.h"
#include "tests/win/tool_tree.h"
#include "win/charset.h"
#include "win/session.h"

namespace {

// One recorded call of the cell renderer. Fake_cell appends here, SetUp empties the list, and the
// tests read it back to learn which codes were drawn, at which size and offset. Runs within one
// test add up.
struct DRAWN {
    uint16_t code;
    int32_t w, h, x, y;
};
std::vector<DRAWN> drawn;

// Row r, byte b of a cell: the code's low byte + r + b.
uint8_t Mark(uint16_t code, int r, int b) { return static_cast<uint8_t>((code & 0xFF) + r + b); }

// Fills four bytes for each row whatever the width, so rows must hold h * 4 bytes. An 8-pixel cell
// shows byte 0 of a row in the output, a 16-pixel cell bytes 0 and 1. Code 0x41 gives 0x41 in row
// 0 and 0x4a in row 9.
bool Fake_cell(const LOGFONT&, uint16_t code, int32_t w, int32_t h, int32_t x, int32_t y, uint8_t* rows)
{
    drawn.push_back({code, w, h, x, y});
    for (int r = 0; r < h; ++r)
        for (int b = 0; b < 4; ++b)
            rows[r * 4 + b] = Mark(code, r, b);
    return true;
}

bool Ends_with(const std::string& s, const std::string& end)
{
    // The length test must come first: with a shorter s the unsigned subtraction would wrap and
    // compare would throw.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string Hex(uint8_t v)
{
    char s[8];
    std::snprintf(s, sizeof s, "0x%02x", v);
    return s;
}

class Charset : public ToolTreeTest {
protected:
    // Index into mo_phrase and the pointer that stood there, one entry for each call of Phrase.
    std::vector<std::pair<int, const char*>> saved;
    void SetUp() override
    {
        ToolTreeTest::SetUp();
        Make_tree({"win", "make817", "Mmi"}, "Mmi");
        drawn.clear();
        Charset_set_cell_renderer(Fake_cell);
        lcd.type = LCD_MODE_TEXT;
        // Two different offsets, so that a swap of x and y would show in the drawn list.
        lcd.scoff = {1, 2};
    }
    void TearDown() override
    {
        // Undone newest first, because a test may replace the same phrase twice. The first entry
        // for that phrase holds the original pointer and has to be written back last.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            mo_phrase[it->first] = it->second;
        Charset_set_cell_renderer(nullptr);
        ToolTreeTest::TearDown();
    }
    // Gives the phrase of the language a text for this test.
    void Phrase(int lang, int id, const char* text)
    {
        const int at = lang * MMI_PHRASE_COUNT + id;
        saved.emplace_back(at, mo_phrase[at]);
        // Only the pointer is stored, so the text must live until TearDown. The tests therefore
        // pass literals or static buffers.
        mo_phrase[at] = text;
    }
    bool Run(const std::string& line)
    {
        std::vector<char> text(line.begin(), line.end());
        text.push_back('\0');
        // Takes away earlier output, so that the next Console() returns the text of this run
        // alone.
        Console();
        return Run_session_script(0, text.data());
    }
};

}  // namespace

TEST_F(Charset, S1AsciiHoldsTheFontCharactersAndTheBuiltInArrows)
{
    ASSERT_TRUE(Run("S1_ASCII"));
    EXPECT_EQ(Console(), "../win/s1_ascii.tmp created.\n");
    const std::vector<std::string> lines = Lines_of(Read("win/s1_ascii.tmp"));
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], " // s1_ascii.tmp - s1_ascii[][2+10] (ASCII 320x240) charset.h defs, based on:");
    EXPECT_EQ(lines[1], " //");
    EXPECT_EQ(lines[2].substr(0, 4), " // ");
    std::vector<std::string> records;
    for (const std::string& l : lines)
        if (l.rfind(" {0x00,", 0) == 0)
            records.push_back(l);
    // 143 drawn cells and four arrows copied from the built-in font.
    ASSERT_EQ(records.size(), 147u);
    // Every drawn cell is 8 x 10 at the cell offset; the arrows are not drawn.
    ASSERT_EQ(drawn.size(), 143u);
    for (const DRAWN& d : drawn) {
        EXPECT_EQ(d.w, 8);
        EXPECT_EQ(d.h, 10);
        EXPECT_EQ(d.x, 1);
        EXPECT_EQ(d.y, 2);
        EXPECT_EQ(CHAR_CLASS[d.code].char_class, CC_PRINTABLE);
    }
    // The expected record has one byte for each of the ten rows: 0x41, 0x42 and so on up to 0x4a.
    std::string a = " {0x00,0x41, " + Hex(Mark(0x41, 0, 0));
    for (int r = 1; r < 10; ++r)
        a += "," + Hex(Mark(0x41, r, 0));
    a += "}, // A  65";
    EXPECT_NE(std::find(records.begin(), records.end(), a), records.end()) << a;
    const std::string quote = " {0x00,0x22, " + Hex(Mark(0x22, 0, 0));
    bool dquote = false;
    for (const std::string& r : records)
        if (r.rfind(quote, 0) == 0) {
            // The flag makes the test fail when no record for the quote exists, since the loop
            // alone would then check nothing.
            dquote = true;
            EXPECT_TRUE(Ends_with(r, "}, //    34 DQUOTE")) << r;
        }
    EXPECT_TRUE(dquote);
    // The up arrow from the small built-in glyph.
    const uint8_t* up = lcd_font_8x10[mmicode_map[128]] + LCD_FONT_8X10_ROWS;
    // mmicode_map turns the character code into a glyph index, and LCD_FONT_8X10_ROWS skips to the
    // row bytes inside that glyph.
    std::string arrow = " {0x00,0x80, " + Hex(up[0]);
    for (int r = 1; r < 10; ++r)
        arrow += "," + Hex(up[r]);
    arrow += "}, //   128 UP";
    EXPECT_NE(std::find(records.begin(), records.end(), arrow), records.end()) << arrow;
}

TEST_F(Charset, L1AsciiWritesAHeadLineAndFourLinesOfFiveRows)
{
    ASSERT_TRUE(Run("L1_ASCII"));
    const std::vector<std::string> lines = Lines_of(Read("win/l1_ascii.tmp"));
    size_t at = 0;
    while (at < lines.size() && lines[at].rfind(" {0x00,0x41,", 0) != 0)
        ++at;
    // Makes sure the head line and its four data lines exist before they are indexed below.
    ASSERT_LT(at + 4, lines.size());
    EXPECT_EQ(lines[at], " {0x00,0x41,                                             // A  65");
    std::string first = " ";
    for (int r = 0; r < 5; ++r)
        first += " " + Hex(Mark(0x41, r, 0)) + "," + Hex(Mark(0x41, r, 1)) + ",";
    EXPECT_EQ(lines[at + 1], first);
    // Two bytes for each of 20 rows, five rows to a line, put row 19 at the end of the fourth
    // line. For 0x41 that is 0x54,0x55.
    EXPECT_TRUE(Ends_with(lines[at + 4], " " + Hex(Mark(0x41, 19, 0)) + "," + Hex(Mark(0x41, 19, 1)) + "},"));
    for (const DRAWN& d : drawn)
        ASSERT_TRUE(d.w == 16 && d.h == 20);
}

TEST_F(Charset, GraphicStylesRefuseTheTablesButNotTheFilter)
{
    lcd.type = LCD_MODE_C16;
    for (const char* word : {"S1_ASCII", "L1_ASCII", "L1_ASIAN"}) {
        EXPECT_FALSE(Run(word));
        EXPECT_EQ(Console(), std::string("ERROR: ") + word + " can only be run from Windows (non-AMX) mode.\n");
    }
    // The refusal comes before a table file is created or a cell is drawn.
    EXPECT_FALSE(Exists("win/s1_ascii.tmp") || Exists("win/l1_ascii.tmp") || Exists("win/l1_asian.tmp"));
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(Run("FONT_FILTER"));
    EXPECT_TRUE(Exists("make817/fontfilt.txt"));
    // Without its directory the filter file cannot be created, which must make the word fail with
    // a message.
    std::filesystem::remove_all(root + "/make817");
    EXPECT_FALSE(Run("FONT_FILTER"));
    EXPECT_EQ(Console(), "ERROR: Could not create ../make817/fontfilt.txt\n");
}

TEST_F(Charset, AsianCodesComeFromWholePairsOfTheAsianLanguagesOnly)
{
    // Lead byte 0xFF and trail 0x4E is code 0x4E00; a lead byte before the terminator adds nothing.
    uint8_t lead = 0;
    // Looks for a lead byte of class 0x4F, the class being the high byte of the code: with trail
    // 0x01 it stands for 0x4F01. 0xFF is left out because its pairs put the trail in the high byte
    // instead.
    for (int b = 0x80; b < 0xFF && !lead; ++b)
        if (CHAR_CLASS[b].char_class == 0x4F)
            lead = static_cast<uint8_t>(b);
    ASSERT_NE(lead, 0);
    // Static storage starts as zeros, which ends each text after the bytes set below, and it
    // outlives the test body as Phrase requires.
    static char pair_text[4], dangling[4], spanish[4], all_ff[4];
    pair_text[0] = static_cast<char>(0xFF), pair_text[1] = 0x4E;
    dangling[0] = 'a', dangling[1] = static_cast<char>(lead);
    all_ff[0] = static_cast<char>(0xFF), all_ff[1] = static_cast<char>(0xFF);
    spanish[0] = static_cast<char>(lead), spanish[1] = 0x01;
    static std::vector<uint8_t> before(ASIAN_CODE_COUNT), after(ASIAN_CODE_COUNT);
    // The phrases already in the tables may use some of these codes, so the test compares against
    // this baseline.
    Collect_asian_codes(before.data());
    Phrase(LANG_CHINESE, 100, pair_text);
    Phrase(LANG_CHINESE, 101, dangling);
    Phrase(LANG_CHINESE, 102, all_ff);
    Phrase(LANG_SPANISH, 100, spanish);
    Collect_asian_codes(after.data());
    EXPECT_EQ(after[0], 1);
    EXPECT_EQ(after[0x4E00], 1);
    EXPECT_EQ(after[0xFF00], 1);
    EXPECT_EQ(after[0x4F01], before[0x4F01]);   // Spanish text is not Asian
    int changed = 0;
    for (int k = 0; k < ASIAN_CODE_COUNT; ++k)
        changed += after[k] != before[k];
    // Counts a code only if the baseline lacked it: 2 when both are new, 0 when both were in use.
    // A code made from the dangling byte would raise the sum.
    EXPECT_EQ(changed, (before[0x4E00] ? 0 : 1) + (before[0xFF00] ? 0 : 1));

    // ASCIIUSAGE counts the dangling lead byte as a single byte, the pair's trail in "mc2".
    ASSERT_TRUE(Run("ASCIIUSAGE"));
    const std::vector<std::string> lines = Lines_of(Console());
    ASSERT_EQ(lines.size(), 258u);
    EXPECT_EQ(lines[0], "Dec Hex Chr   Eng   Spa   Por   Ger   Chi   mc2   Dut   Fre   Ita");
    EXPECT_EQ(lines[1], "--- --- --- ----- ----- ----- ----- ----- ----- ----- ----- -----");
    EXPECT_EQ(lines[2 + 'A'].substr(0, 11), " 65  41  A ");
    char row_of_lead[16];
    std::snprintf(row_of_lead, sizeof row_of_lead, "%3d  %2X x%2X", lead, lead, 0x4F);
    EXPECT_EQ(lines[2 + lead].substr(0, 11), row_of_lead);
    // The same text without its lead byte, so the two runs differ by exactly that byte.
    Phrase(LANG_CHINESE, 101, "a");
    ASSERT_TRUE(Run("ASCIIUSAGE"));
    const std::vector<std::string> without = Lines_of(Console());
    // Eleven characters of Dec, Hex and Chr come first, then columns six wide. Column 4 starts at
    // character 35.
    auto column = [](const std::string& line, int k) { return std::stoi(line.substr(11 + 6 * k, 6)); };
    EXPECT_EQ(column(lines[2 + lead], 4), column(without[2 + lead], 4) + 1);   // Chi
    EXPECT_EQ(column(lines[2 + lead], 5), column(without[2 + lead], 5));       // mc2
    EXPECT_EQ(column(lines[2 + 0x4E], 5), column(without[2 + 0x4E], 5));
}

TEST_F(Charset, L1AsianStartsWithThePlaceholderAndTheFilterCountsButSkipsCodeZero)
{
    static char pair_text[4];
    pair_text[0] = static_cast<char>(0xFF), pair_text[1] = 0x4E;
    Phrase(LANG_CHINESE, 100, pair_text);
    static std::vector<uint8_t> codes(ASIAN_CODE_COUNT);
    Collect_asian_codes(codes.data());
    int count = 0;
    // Flags are 0 or 1, so the sum is the number of codes, with code 0 among them.
    for (uint8_t f : codes)
        count += f;

    ASSERT_TRUE(Run("L1_ASIAN"));
    EXPECT_EQ(Console(), "../win/l1_asian.tmp created with ASIAN_COUNT=" + std::to_string(count) + ".\n");
    const std::vector<std::string> lines = Lines_of(Read("win/l1_asian.tmp"));
    size_t at = 0;
    while (at < lines.size() && lines[at].rfind(" {", 0) != 0)
        ++at;
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at].substr(0, 15), " {0x00,0x00,   ");
    EXPECT_TRUE(Ends_with(lines[at], ", // '?\?'     0")) << lines[at];
    const uint8_t* q = lcd_font_16x20[mmicode_map['?']] + LCD_FONT_16X20_ROWS;
    // The built-in glyph is 16 pixels wide and the cell 32, so each row holds the glyph's two
    // bytes twice, side by side.
    EXPECT_NE(lines[at].find(Hex(q[0]) + "," + Hex(q[1]) + "," + Hex(q[0]) + "," + Hex(q[1]) + ","),
              std::string::npos);
    bool found = false;
    for (size_t i = at; i < lines.size(); ++i)
        if (lines[i].rfind(" {0xff,0x4e,", 0) == 0) {
            found = true;
            EXPECT_TRUE(Ends_with(lines[i], ", // 4e00 19968")) << lines[i];
            EXPECT_TRUE(Ends_with(lines[i + 6], "},")) << lines[i + 6];
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(lines.back(), "#define ASIAN_COUNT   " + std::to_string(count) + " // number of Asian char defs in l1_asian");
    for (const DRAWN& d : drawn)
        ASSERT_TRUE(d.w == 32 && d.h == 20 && d.code != 0);
    // One fewer than the count, because code 0 takes the built-in glyph and is not drawn.
    EXPECT_EQ(static_cast<int>(drawn.size()), count - 1);
    EXPECT_EQ(tool_tree::command_texts.front(), "L1_ASIAN: char 0000     0");
    EXPECT_EQ(tool_tree::command_texts.back(), "");

    ASSERT_TRUE(Run("FONT_FILTER"));
    EXPECT_EQ(Console(), "../make817/fontfilt.txt created with ASIAN_COUNT=" + std::to_string(count) + ".\n");
    const std::vector<std::string> filter = Lines_of(Read("make817/fontfilt.txt"));
    // 0x20 to 0xFC inclusive gives 221 lines, followed by the Asian codes without code 0. Line
    // index 220 is therefore 0x00fc.
    ASSERT_EQ(filter.size(), static_cast<size_t>(0xFC - 0x20 + 1 + count - 1));
    EXPECT_EQ(filter.front(), "0x0020");
    EXPECT_EQ(filter[0xFC - 0x20], "0x00fc");
    EXPECT_EQ(std::count(filter.begin(), filter.end(), "0x4e00"), 1);
    EXPECT_EQ(std::count(filter.begin(), filter.end(), "0x0000"), 0);
}

TEST_F(Charset, EscapeStopsTheLongRunsWithAShorterValidFile)
{
    tool_tree::esc_at_poll = 3;
    // A stopped run reports failure, yet it still writes the closing define with the number of
    // characters it reached.
    EXPECT_FALSE(Run("L1_ASIAN"));
    EXPECT_EQ(Console().find("../win/l1_asian.tmp created with ASIAN_COUNT=1 (incomplete because ESC was hit).\n") !=
                  std::string::npos,
              true);
    const std::string text = Read("win/l1_asian.tmp");
    EXPECT_NE(text.find("#define ASIAN_COUNT   1 "), std::string::npos);
    // The poll count carries over from the first run, so it is set back before the second run's
    // limit is given.
    tool_tree::polls = 0;
    tool_tree::esc_at_poll = 2;
    session_key = 0;   // the next key typed
    EXPECT_FALSE(Run("FONT_FILTER"));
    EXPECT_NE(Console().find("../make817/fontfilt.txt created with ASIAN_COUNT=1 (incomplete because ESC was hit).\n"),
              std::string::npos);
}
