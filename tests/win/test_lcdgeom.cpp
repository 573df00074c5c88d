// The LCD window's size table, the choice of the nearest size, placement and cell metrics.
#include "tests/support/fixture.h"
#include "tests/support/ini_env.h"
#include "host/host_ini.h"
#include "Mmi/lcd/lcdbox.h"
#include "host/host_lcd.h"
#include "win/lcdgeom.h"
#include "win/mainmenu.h"
#include "win/settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
struct PLACED {
    int32_t x, y, w, h;
};
std::vector<PLACED> placed;
// The measured font: cell width and height per font height, set by each test.
LCD_TEXT_METRICS (*font_model)(int32_t height) = nullptr;

class LcdGeometry : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        ASSERT_TRUE(Test_ini_env_ready());
        placed.clear();
        font_model = [](int32_t h) { return LCD_TEXT_METRICS{h / 2, h / 2, h, 0, 0, h / 4}; };
        Lcd_set_geometry_services(LCD_GEOMETRY_SERVICES{
            [](const LOGFONT& f, LCD_TEXT_METRICS* tm) {
                *tm = font_model(f.lfHeight);
                return true;
            },
            [](int32_t x, int32_t y, int32_t w, int32_t h) { placed.push_back(PLACED{x, y, w, h}); },
            nullptr});
        lcd_screen = LCD_SCREEN{1024, 768, 10, 50};
        for (int i = 0; i < GEO_COUNT; ++i)
            std::snprintf(lcd_geometry_key[i], sizeof lcd_geometry_key[i], "geo%d", i);
    }
};

TEST_F(LcdGeometry, GraphicSizesStepFrom320x240UntilTheScreenIsFull)
{
    bAmxStyle = 1;
    Build_lcd_size_table();
    // 330 x 290, then 32 x 24 more each, while the height fits into 768: 290 + 24 n <= 768.
    ASSERT_EQ(lcd_size_count, 20);
    for (int i = 0; i < lcd_size_count; ++i) {
        EXPECT_EQ(lcd_sizes[i].width, 330 + 32 * i);
        EXPECT_EQ(lcd_sizes[i].height, 290 + 24 * i);
        EXPECT_EQ(lcd_sizes[i].font_height, 10 + i);
    }
    EXPECT_EQ(lcd_sizes[lcd_small_index].width, 330);
    EXPECT_EQ(lcd_sizes[lcd_large_index].width, 650);
    EXPECT_EQ(lcd_sizes[lcd_large_index].height, 530);
    EXPECT_EQ(lcd_sizes[LCD_SIZE_WIN640].width, 650);
}

TEST_F(LcdGeometry, TinyScreenStillHasOneSize)
{
    bAmxStyle = 1;
    lcd_screen = LCD_SCREEN{200, 100, 10, 50};
    Build_lcd_size_table();
    EXPECT_EQ(lcd_size_count, 1);
    Set_lcd_window_size(lcd_large_index);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].x, 0);
    EXPECT_EQ(placed[0].y, 0);
    EXPECT_EQ(placed[0].w, 330);   // never shrunk
}

TEST_F(LcdGeometry, NearestSizes)
{
    bAmxStyle = 1;
    Build_lcd_size_table();
    struct CASE {
        int32_t w, h, index;
    } cases[] = {
        {0, 0, 0},          // below the first
        {330, 290, 0},
        {340, 301, 0},      // 11 above the first, 13 below the second
        {340, 303, 1},      // 13 above, 11 below
        {340, 302, 1},      // equally near: the larger
        {5000, 5000, 19},   // beyond the last
    };
    for (const CASE& c : cases)
        EXPECT_EQ(Find_nearest_size(c.w, c.h), c.index) << c.w << "x" << c.h;
    EXPECT_EQ(Nearest_size_by_width(362 + 15), 1);
    EXPECT_EQ(Nearest_size_by_width(362 + 17), 2);
}

TEST_F(LcdGeometry, SameHeightEntriesAreChosenByWidth)
{
    lcd_size_count = 3;
    lcd_sizes[0] = LCD_SIZE{0, 8, 300, 200};
    lcd_sizes[1] = LCD_SIZE{0, 9, 340, 200};
    lcd_sizes[2] = LCD_SIZE{0, 10, 380, 260};
    EXPECT_EQ(Find_nearest_size(345, 210), 1);
    EXPECT_EQ(Find_nearest_size(310, 210), 0);
    EXPECT_EQ(Find_nearest_size(320, 210), 1);   // a tie keeps the entry found by height
}

TEST_F(LcdGeometry, TextSizesDropRepeatsAndKeepTheTruerCellHeight)
{
    bAmxStyle = 0;
    // Heights 8-9 give the same cell; 10 and 11 give the same window, 11 with a cell height
    // nearer to the height asked for.
    font_model = [](int32_t h) {
        if (h <= 9)
            return LCD_TEXT_METRICS{4, 4, 9, 0, 0, 0};
        if (h <= 11)
            return LCD_TEXT_METRICS{6, 6, 11, 0, 0, 0};
        return LCD_TEXT_METRICS{h / 2, h / 2, h, 0, 0, 0};
    };
    Build_lcd_size_table();
    ASSERT_GE(lcd_size_count, 2);
    // 4-pixel cells are too narrow: the first entry is replaced until a wider one comes.
    EXPECT_EQ(lcd_sizes[0].font_height, 11);
    EXPECT_EQ(lcd_sizes[0].width, 40 * 6 + 10);
    EXPECT_EQ(lcd_sizes[0].height, 24 * 11 + 50);
    EXPECT_EQ(lcd_sizes[1].font_height, 12);
    for (int i = 1; i < lcd_size_count; ++i)
        EXPECT_LE(lcd_sizes[i].height, 768);
}

TEST_F(LcdGeometry, ExtraCellRows)
{
    bAmxStyle = 0;
    struct CASE {
        LCD_TEXT_METRICS tm;
        int32_t w, h;
    } cases[] = {
        {{7, 8, 16, 0, 0, 4}, 1, 0},   // 16 / 4 is not above 4
        {{7, 8, 16, 0, 0, 3}, 1, 1},
        {{7, 7, 16, 1, 0, 4}, 0, 1},   // external leading
        {{11, 12, 16, 0, 0, 0}, 0, 0}, // no descent: no extra row; 11 + 12 not below 22
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(Extra_cell_width(c.tm, "Courier"), c.w);
        EXPECT_EQ(Extra_cell_height(c.tm), c.h);
    }
    EXPECT_EQ(Extra_cell_width(LCD_TEXT_METRICS{11, 11, 16, 0, 0, 4}, "Lucida Console"), 1);
    bAmxStyle = 1;
    EXPECT_EQ(Extra_cell_width(LCD_TEXT_METRICS{7, 8, 16, 0, 0, 3}, "Courier"), 0);
    EXPECT_EQ(Extra_cell_height(LCD_TEXT_METRICS{7, 8, 16, 1, 0, 3}), 0);
}

TEST_F(LcdGeometry, TooWideWindowIsMovedNeverShrunk)
{
    bAmxStyle = 1;
    Build_lcd_size_table();
    lcd_geometry[GEO_X] = 900;
    lcd_geometry[GEO_Y] = 700;
    Set_lcd_window_size(lcd_large_index);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].x, 1024 - 650);
    EXPECT_EQ(placed[0].y, 768 - 530);
    EXPECT_EQ(placed[0].w, 650);
    EXPECT_EQ(placed[0].h, 530);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "geo0", 0), 1024 - 650);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "geo3", 0), 530);
}

// Stored positions from a settings file at the ends of the range land on the screen, the window
// kept whole (the sum with the width once wrapped round and left the window off screen).
TEST_F(LcdGeometry, StoredPositionsAtTheEndsOfTheRangeLandOnTheScreen)
{
    bAmxStyle = 1;
    Build_lcd_size_table();
    struct CASE {
        int32_t x, y, want_x, want_y;
    };
    const CASE cases[] = {
        {INT32_MAX, INT32_MAX, 1024 - 650, 768 - 530},
        {INT32_MAX - 100, 10, 1024 - 650, 10},
        {INT32_MIN, INT32_MIN, 0, 0},
        {-5, INT32_MAX - 1, 0, 768 - 530},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.x);
        placed.clear();
        lcd_geometry[GEO_X] = c.x;
        lcd_geometry[GEO_Y] = c.y;
        Set_lcd_window_size(lcd_large_index);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].x, c.want_x);
        EXPECT_EQ(placed[0].y, c.want_y);
        EXPECT_EQ(placed[0].w, 650);
    }
}

TEST_F(LcdGeometry, ResizeSnapsToTheTable)
{
    bAmxStyle = 1;
    Build_lcd_size_table();
    Snap_lcd_window(400, 345);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].w, 330 + 64);
    EXPECT_EQ(placed[0].h, 290 + 48);
    EXPECT_EQ(lcd_cur_index, 2);
    // An index outside the table is refused.
    Set_lcd_window_size(30);
    EXPECT_EQ(placed.size(), 1u);
}

TEST_F(LcdGeometry, StartSizeIsHalfTheScreenWithoutSettings)
{
    bAmxStyle = 1;
    Build_lcd_size_table();
    Place_lcd_window_at_start();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].x, 0);
    EXPECT_EQ(placed[0].y, 0);
    EXPECT_EQ(lcd_cur_index, Find_nearest_size(512 + 10, 384 + 50));
}

TEST_F(LcdGeometry, CellMetricsPerEntry)
{
    bAmxStyle = 0;
    font_model = [](int32_t h) { return LCD_TEXT_METRICS{h / 2, h / 2 + 2, h, 0, 0, 3}; };
    *ini_settings[INI_TendRight].value = 1;
    Build_lcd_size_table();
    Set_lcd_window_size(0);
    // Height 8: average width 4 below the maximum 6 gives an extra column; 8 / 3 gives no extra
    // row.
    ASSERT_EQ(lcd_sizes[0].font_height, 8);
    EXPECT_EQ(lcd.fnt.x, 4);
    EXPECT_EQ(lcd.chr.x, 5);
    EXPECT_EQ(lcd.chr.y, 8);
    EXPECT_EQ(lcd.scoff.x, 1);
    EXPECT_EQ(lcd.scoff.y, 0);
    EXPECT_EQ(lcd.width, 200);
    EXPECT_EQ(lcd.height, 192);
    *ini_settings[INI_h320].value = 8;
    Build_lcd_size_table();
    Set_lcd_window_size(LCD_SIZE_WIN320);
    EXPECT_EQ(lcd.chr.x, 8);
    EXPECT_EQ(lcd.chr.y, 10);
    EXPECT_EQ(lcd.scoff.x, (8 - 4 + 1) / 2);
    EXPECT_EQ(lcd.width, 320);
    bAmxStyle = 1;
    Set_lcd_cell_metrics(nullptr);
    EXPECT_EQ(lcd.chr.x, 8);
    EXPECT_EQ(lcd.scoff.x, 0);
    EXPECT_EQ(print_margin.y, 2);
}

// In the text style the LCD's picture is 40 x 24 cells of the font in use, and the boxes of the
// LCD layer are clipped to that picture, not to the graphic style's 320 x 240: every key cap of
// the keypad picture reaches the host's box painter whole, and a box running past the picture's
// corner is cut at the picture's edges.
std::vector<LCD_RECT> boxes;

TEST_F(LcdGeometry, TextStyleBoxesAreClippedToThePictureOfTheFont)
{
    bAmxStyle = 0;
    lcd.type = LCD_MODE_TEXT;
    // Cells of 12 x 20 pixels: a picture of 480 x 480.
    font_model = [](int32_t) { return LCD_TEXT_METRICS{12, 12, 20, 0, 0, 5}; };
    Build_lcd_size_table();
    Set_lcd_window_size(0);
    ASSERT_EQ(lcd.chr.x, 12);
    ASSERT_EQ(lcd.chr.y, 20);
    EXPECT_EQ(lcd.width, 480);
    EXPECT_EQ(lcd.height, 480);

    boxes.clear();
    LCD_PAINTERS painters{};
    painters.draw_box = [](const LCD_RECT* r, int32_t, int32_t, const char*) { boxes.push_back(*r); };
    Host_set_lcd_painters(&painters);
    Lcd_keypad_picture();
    // 26 boxed keys (Enter has no box), each grown by one pixel up and to the left, none cut.
    ASSERT_EQ(boxes.size(), 26u);
    const LCD_RECT& zero = boxes[24];   // "0": column 18, row 21, 3 x 3 cells
    EXPECT_EQ(zero.x, 18 * 12 - 1);
    EXPECT_EQ(zero.y, 20 * 20 - 1);
    EXPECT_EQ(zero.width, 3 * 12 + 1);
    EXPECT_EQ(zero.height, 3 * 20 + 1);
    for (const LCD_RECT& r : boxes) {
        EXPECT_EQ((r.width - 1) % 12, 0) << r.x << "," << r.y;
        EXPECT_EQ((r.height - 1) % 20, 0) << r.x << "," << r.y;
    }

    boxes.clear();
    Lcd_box_cells(36, 22, 10, 10, 2, 0, BOX_STYLE_PLAIN);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].x, 36 * 12 - 1);
    EXPECT_EQ(boxes[0].y, 22 * 20 - 1);
    EXPECT_EQ(boxes[0].x + boxes[0].width, 480);
    EXPECT_EQ(boxes[0].y + boxes[0].height, 480);
    Host_set_lcd_painters(nullptr);
}

TEST_F(LcdGeometry, MonLcdPrintsOneLinePerSizeChange)
{
    bAmxStyle = 0;
    *ini_settings[INI_MonLcd].value = 1;
    Build_lcd_size_table();
    Console();
    Set_lcd_window_size(lcd_small_index);
    const std::string line = Console();
    EXPECT_EQ(line.rfind("scr", 0), 0u) << line;
    EXPECT_NE(line.find("(Small Window)"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}
}

// A new font reaches the window through the main window's message 3: the size table is rebuilt
// from the font's cells and the window keeps its entry; message 2 then redraws everything.
TEST_F(LcdGeometry, TheFontMessageRebuildsTheTableAndKeepsTheEntry)
{
    bAmxStyle = 0;
    Build_lcd_size_table();
    ASSERT_GE(lcd_size_count, 3);
    Set_lcd_window_size(2);
    const int32_t width_before = lcd_sizes[2].width;
    placed.clear();
    // Cells twice as wide: fewer entries, each wider than before.
    font_model = [](int32_t h) { return LCD_TEXT_METRICS{h, h, h, 0, 0, h / 4}; };
    EXPECT_TRUE(Main_send_private(MAIN_MSG_FIT_FONT));
    EXPECT_GT(lcd_sizes[0].width, width_before / 2);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(lcd_cur_index, 2);
    EXPECT_EQ(placed[0].w, lcd_sizes[2].width);
    // An entry past the new table's end falls back to the entry of the current font.
    lcd_cur_index = lcd_size_count + 5;
    EXPECT_TRUE(Main_send_private(MAIN_MSG_FIT_FONT));
    EXPECT_LT(lcd_cur_index, lcd_size_count);
    // Numbers that are no private message of the main window are refused, sent or posted.
    for (uint32_t m : {0u, 1u, 4u, 6u})
        EXPECT_FALSE(Main_send_private(m) || Main_post_private(m)) << m;
}
