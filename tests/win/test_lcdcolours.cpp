// The LCD's colour attributes: referenced colour variables, the complement rule, printing and
// attributes outside the table.
#include "Mmi/lcd/lcd.h"
#include "tests/support/fixture.h"
#include "win/lcdcolours.h"
#include "win/settings.h"

#include <string>

namespace {
using LcdColours = QzTest;

TEST_F(LcdColours, AttributesFollowTheirColourVariables)
{
    // The four variables get different values, so each expected colour shows which variable it
    // came from. A complement flips all 24 bits: 0x445566 gives 0xBBAA99, and 0x0000FF gives
    // 0xFFFF00.
    crFg = 0x112233;
    crBg = 0x445566;
    crGraph = 0x0000FF;
    crLine2 = 0x00FF00;
    struct CASE {
        int32_t attr;
        COLORREF text, background, line;
    } cases[] = {
        {0, 0x112233, 0x445566, 0x112233},
        {1, 0x445566, 0x112233, 0x445566},       // inverse
        {2, 0xFFFF00, 0x0000FF, 0xFFFF00},       // empty text and line: the complement
        {4, 0xBBAA99, 0x445566, 0x00FF00},       // trace 2 on the background
        {15, 0x000000, 0xFFFF00, 0x000000},
        {0x80 | 15, 0x000000, 0xFFFF00, 0x000000},   // the highlight bit selects nothing
        {29, 0x112233, 0xC0C0C0, 0x112233},
        {77, 0x112233, 0xC0C0C0, 0x112233},      // beyond the table: its last row
    };
    for (const CASE& c : cases) {
        const LCD_COLOURS got = Lcd_attr_colours(c.attr, false);
        EXPECT_EQ(got.text, c.text) << c.attr;
        EXPECT_EQ(got.background, c.background) << c.attr;
        EXPECT_EQ(got.line, c.line) << c.attr;
    }
    crFg = 0x010101;   // a change shows at the next drawing
    EXPECT_EQ(Lcd_attr_colours(0, false).text, 0x010101u);
}

// None of the screen colour variables is set here, because printing does not follow them: text is
// black on white, and the inverse attribute swaps the two. Traces also differ by pen when printed,
// as attribute 7 shows with its dashed pen of width 4.
TEST_F(LcdColours, PrintingUsesThePrintColourOnItsComplement)
{
    const LCD_COLOURS normal = Lcd_attr_colours(0, true);
    EXPECT_EQ(normal.text, 0x000000u);
    EXPECT_EQ(normal.background, 0xFFFFFFu);
    const LCD_COLOURS inverse = Lcd_attr_colours(1, true);
    EXPECT_EQ(inverse.text, 0xFFFFFFu);
    EXPECT_EQ(inverse.background, 0x000000u);
    const LCD_COLOURS trace5 = Lcd_attr_colours(7, true);
    EXPECT_EQ(trace5.pen_style, PEN_DASHED);
    EXPECT_EQ(trace5.pen_width, 4);
}

TEST_F(LcdColours, ServiceViewSwitchesTheCurrentPair)
{
    // Four different numbers show which pair was copied. Changing lcd.view alone is not enough;
    // the current pair changes when the scheme is applied.
    crFgMmi = 1;
    crBgMmi = 2;
    crFgAlt = 3;
    crBgAlt = 4;
    lcd.view = 1;
    Apply_lcd_colour_scheme();
    EXPECT_EQ(crFg, 3u);
    EXPECT_EQ(crBg, 4u);
    lcd.view = 0;
    Apply_lcd_colour_scheme();
    EXPECT_EQ(crFg, 1u);
    EXPECT_EQ(crBg, 2u);
}

TEST_F(LcdColours, ColourReportGivesRedGreenBlue)
{
    // A COLORREF keeps red in its lowest byte, so 0x030201 is reported as 1 2 3. The prefix stands
    // before each name, not just at the start of the line.
    crFgMmi = 0x030201;
    crBgMmi = 0xFFFFFF;
    crFgAlt = crBgAlt = crFg = crBg = 0;
    const std::string report = Format_lcd_colours("> ");
    EXPECT_NE(report.find("> crFgMmi   1   2   3  > crBgMmi 255 255 255\n"), std::string::npos) << report;
    const std::string last = "> crFg      0   0   0  > crBg      0   0   0\n";
    // Stops the test when the report is shorter than the expected last line; the unsigned
    // subtraction below would otherwise wrap and substr would throw.
    ASSERT_GE(report.size(), last.size());
    EXPECT_EQ(report.substr(report.size() - last.size()), last) << report;
}
}
