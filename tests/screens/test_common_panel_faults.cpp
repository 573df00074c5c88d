// Drawing and label faults of the panel found when it was tried by hand, each by keys from the
// main menu: field underlines in text style, and labels that stood without their values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mmi/lcd/lcd.h"
#include "host/host_lcd.h"
#include "tests/screens/panel_test.h"

namespace {

struct LINE {
    int32_t x, y, width;
};
std::vector<LINE>& Lines()
{
    static std::vector<LINE> lines;
    return lines;
}

class PanelDrawing : public PanelTest {
protected:
    void TearDown() override
    {
        Host_set_lcd_painters(nullptr);
        PanelTest::TearDown();
    }
    static void Record_lines()
    {
        Lines().clear();
        static LCD_PAINTERS painters{};
        painters.draw_polyline = [](const LCD_PLOT* p) { Lines().push_back({p->x, p->y, p->width}); };
        Host_set_lcd_painters(&painters);
    }
};

}  // namespace

// In text style the host's font sets the cell; the E-Mail Recipients screen drew the underlines
// of its empty address fields by the graphic cell, across other rows and columns, and the edit
// cursor's line stayed behind under a title.
TEST_F(PanelDrawing, UnderlinesInTextStyleLieUnderTheirFieldsCells)
{
    constexpr int32_t CW = 9, CH = 16;   // the host's font
    lcd.chr = {CW, CH};
    Open(SCN_08_0001);
    Record_lines();
    Open(SCN_08_0600);
    ASSERT_FALSE(Lines().empty());
    for (const LINE& l : Lines()) {
        bool under_a_field = false;
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[i];
            under_a_field = under_a_field || (l.x == f.col * CW && l.width == f.width * CW && l.y >= f.row * CH &&
                                              l.y < (f.row + 1) * CH);
        }
        EXPECT_TRUE(under_a_field) << "a line at " << l.x << "," << l.y << " width " << l.width;
    }
    // Editing the first address: the cursor's line lies in the edited row.
    Lines().clear();
    Key(KEY_ENTER);
    Key('7');
    const SCREEN_FIELD& f = screen_fields[current_location];
    for (const LINE& l : Lines())
        if (l.width <= 2 * CW)
            EXPECT_TRUE(l.y >= f.row * CH && l.y < (f.row + 1) * CH) << l.y;
}
