// Fixture of the grid suites: a hand-made grid of the MMI's first context bound to the focused
// field of a one-field working copy (row 2, column 1, 38 wide), the LCD in text style so that the
// cells keep what was written, and the host's scroll bar recorded.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Mmi/grid.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "host/host_lcd.h"
#include "tests/Mmi/mmi_test.h"

struct BAR_CALL {
    char what;   // 'p' placed, 's' position, 'h' hidden
    int32_t column, row, rows, range_max, position;
};
inline std::vector<BAR_CALL>& Bar_calls()
{
    static std::vector<BAR_CALL> calls;
    return calls;
}
inline void Record_scrollbar()
{
    Bar_calls().clear();
    static const LCD_SCROLLBAR bar{
        [](int32_t c, int32_t r, int32_t n, int32_t max, int32_t p) { Bar_calls().push_back({'p', c, r, n, max, p}); },
        [](int32_t p) { Bar_calls().push_back({'s', 0, 0, 0, 0, p}); },
        [] { Bar_calls().push_back({'h', 0, 0, 0, 0, 0}); },
    };
    Host_set_lcd_scrollbar(&bar);
}
// The bar's last position ( -1 none told).
inline int32_t Bar_position()
{
    for (auto it = Bar_calls().rbegin(); it != Bar_calls().rend(); ++it)
        if (it->what == 'p' || it->what == 's')
            return it->position;
    return -1;
}

class GridTest : public MmiTest {
protected:
    static constexpr uint8_t GRID_ROW = 2, GRID_COL = 1, GRID_WIDTH = 38;
    GRID_CTX* g = &mmi_grids[0];

    void SetUp() override
    {
        MmiTest::SetUp();
        Lcd_init(nullptr);
        Record_scrollbar();
        cur_screen_def = SCREEN_DEF{};
        cur_screen_def.field_count = 1;
        SCREEN_FIELD& f = screen_fields[0];
        f = SCREEN_FIELD{};
        f.row = GRID_ROW;
        f.col = GRID_COL;
        f.width = GRID_WIDTH;
        f.selectable = 1;
        for (uint8_t& nb : f.nb)
            nb = NO_NEIGHBOUR;
        current_location = 0;
        global_v_fld = &f;
        grid_loc = 0;
    }

    // A grid of `rows_shown` rows over `total`, one column per width given, every row plain and
    // filled with "r<row>c<column>" texts.
    void Setup(int32_t rows_shown, int32_t total, int32_t heading = GRID_HEADING_NONE, int32_t lines = 0,
               int32_t wrap = 0, int32_t grouped = 0, std::vector<int32_t> widths = {12, 12, 13})
    {
        Grid_request_reset(g);
        Grid_setup(g, GRID_WIDTH, rows_shown, heading, static_cast<int32_t>(widths.size()), total, 0, 0, 9, 1,
                   lines, wrap, grouped, nullptr);
        for (size_t c = 0; c < widths.size(); ++c)
            Grid_set_column(g, static_cast<int32_t>(c), widths[c], 0);
        Fill();
        Bind();
    }
    // The rows in view from the current top, as a get function fills them.
    void Fill()
    {
        for (int32_t i = 0; i < GRID_ROWS; ++i) {
            const int32_t r = g->top + i;
            Grid_set_row(g, i, 0, 0, 0, 0, r >= g->total);
            for (int32_t c = 0; c < g->columns; ++c) {
                char text[16];
                std::snprintf(text, sizeof text, "r%dc%d", static_cast<int>(r), static_cast<int>(c));
                Grid_set_cell(g, text, i, c, 0, FT_IN, r, 0, 0);
            }
        }
    }
    void Bind() { Grid_attach_field(g, &screen_fields[0]); }

    static std::string Row(int32_t row)
    {
        std::string s;
        for (int32_t c = 0; c < LCD_COLUMNS; ++c) {
            const uint16_t code = lcd.active->cells[row][c].code;
            s.push_back(code == 0 || code > 0xFF ? ' ' : static_cast<char>(code));
        }
        return s;
    }
    static uint8_t Attr(int32_t row, int32_t col) { return lcd.active->cells[row][col].attr; }
};
