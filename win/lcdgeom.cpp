/*
 * Keeps a table of window sizes the LCD can take and fits the window, font and cell metrics to one
 * of them. Build_lcd_size_table fills the table for the style in use from the screen size and, in
 * the text style, from measured fonts. Set_lcd_window_size then applies an entry: it sets the
 * font, derives the cells through Set_lcd_cell_metrics, moves the window onto the screen and saves
 * the result. Start, resizing and style changes all end there. The screen data and services must
 * be set before the table is built, since its entries include the window's frame.
 */
#include "win/lcdgeom.h"

#include "Mmi/mmiboot.h"
#include "host/host_console.h"
#include "host/host_ini.h"
#include "host/host_reset.h"
#include "host/host_lcd.h"
#include "win/mainmenu.h"
#include "win/sess_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Regular entries fill 0 to lcd_size_count - 1; the two fixed sizes sit at their own indexes and
// are not part of the count, so searches for the nearest size pass them by.
LCD_SIZE lcd_sizes[LCD_SIZE_TABLE];
int32_t lcd_size_count = 0;
int32_t lcd_cur_index = 0, lcd_small_index = 0, lcd_large_index = 0;
int32_t lcd_wanted_width = 0, lcd_wanted_height = 0;
// The last entry used in the graphic style, kept so that a return from the text style restores it;
// -1 until one was used.
int32_t lcd_graphic_index = -1;
LCD_SCREEN lcd_screen{};
LCD_TEXT_METRICS lcd_font_metrics{};
LCD_PAIR print_margin{};

namespace {
LCD_GEOMETRY_SERVICES services{};
void (*redraw_hook)() = nullptr;
// True while Set_lcd_window_size works. Snap_lcd_window ignores size reports in that time, which
// would otherwise start another size change from within the first.
bool size_being_set = false;
// The MMI is up once its start counter reaches this.
constexpr int32_t MMI_UP = 2;
// The window starts no smaller than this client area when the settings file gives a size.
constexpr int32_t START_MIN_CLIENT_WIDTH = 200, START_MIN_CLIENT_HEIGHT = 192;
constexpr int32_t WIDE_FONT_SUM = 22, LUCIDA_WIDE = 12;
constexpr int32_t SMALL_DESCENT = 5, TALL_TO_DESCENT = 4;
constexpr const char* LUCIDA_FACE = "Lucida Console";

int32_t Setting(INI_ROW row) { return *ini_settings[row].value; }

bool Text_style() { return bAmxStyle == 0; }

// The picture of the style in use becomes the display state's screen rectangle, which the LCD
// layer clips every box and graphic against: in the text style cells are the font's size, so the
// picture grows with the font.
void Set_picture(int32_t width, int32_t height)
{
    lcd.x = 0;
    lcd.y = 0;
    lcd.width = width;
    lcd.height = height;
}

bool Valid_index(int32_t i)
{
    return (i >= 0 && i < lcd_size_count) || i == LCD_SIZE_WIN320 || i == LCD_SIZE_WIN640;
}

// Sizes include the frame, and a window exactly as large as the screen still fits.
bool Fits(int32_t width, int32_t height)
{
    return width <= lcd_screen.width && height <= lcd_screen.height;
}

// Picks, among the entries 0 .. count-1 ordered by key, the one nearest to value.
int32_t Nearest_by(int32_t value, int32_t LCD_SIZE::*key)
{
    // An empty table gives 0, so callers must not take the result as proof that an entry exists.
    if (lcd_size_count <= 0)
        return 0;
    int32_t i = 0;
    while (i < lcd_size_count && lcd_sizes[i].*key < value)
        ++i;
    if (i == lcd_size_count)
        return lcd_size_count - 1;
    if (i == 0)
        return 0;
    // The value lies between entries i - 1 and i, and a tie goes to the larger: with keys 400 and
    // 500, 450 picks 500.
    const int32_t below = std::abs(value - lcd_sizes[i - 1].*key);
    const int32_t above = std::abs(lcd_sizes[i].*key - value);
    return below < above ? i - 1 : i;
}

bool Measure(int32_t height, int32_t width, LCD_TEXT_METRICS* tm)
{
    *tm = LCD_TEXT_METRICS{};
    if (!services.measure_font)
        return false;
    // Works on a copy, so that trying out sizes leaves the LCD's font unchanged.
    LOGFONT font = lcd_logfont;
    font.lfHeight = height;
    font.lfWidth = width;
    return services.measure_font(font, tm);
}

void Build_graphic_sizes()
{
    for (int32_t i = 0; lcd_size_count < LCD_SIZE_REGULAR_MAX; ++i) {
        const int32_t w = AMX_BASE_WIDTH + lcd_screen.nc_width + i * AMX_STEP_WIDTH;
        const int32_t h = AMX_BASE_HEIGHT + lcd_screen.nc_height + i * AMX_STEP_HEIGHT;
        // The first entry is taken even when it is larger than the screen, so the table is not
        // left empty on a small one.
        if (lcd_size_count > 0 && !Fits(w, h))
            break;
        lcd_sizes[lcd_size_count++] = LCD_SIZE{0, AMX_FIRST_FONT_NUMBER + i, w, h};
    }
    // The searches read the finished table and therefore follow the loop.
    lcd_small_index = Find_nearest_size(AMX_BASE_WIDTH + lcd_screen.nc_width,
                                        AMX_BASE_HEIGHT + lcd_screen.nc_height);
    lcd_large_index = Find_nearest_size(AMX_LARGE_WIDTH + lcd_screen.nc_width,
                                        AMX_LARGE_HEIGHT + lcd_screen.nc_height);
}

void Build_text_sizes()
{
    // Cell sizes of the entries, for the two replacement rules.
    int32_t cell_width[LCD_SIZE_REGULAR_MAX] = {};
    int32_t cell_height[LCD_SIZE_REGULAR_MAX] = {};
    // Tries one font height after another. Usually each adds an entry, but two rules replace an
    // earlier entry instead: one for a first entry with cells too narrow, one for a repeated
    // window size.
    for (int32_t fh = TEXT_FONT_HEIGHT_FIRST;
         fh <= TEXT_FONT_HEIGHT_LAST && lcd_size_count < LCD_SIZE_REGULAR_MAX; ++fh) {
        LCD_TEXT_METRICS tm;
        if (!Measure(fh, 0, &tm))
            break;
        // The window must hold the whole grid: an average width of 8 with one extra pixel makes 40
        // columns 360 pixels wide, plus the frame.
        const int32_t cw = tm.ave_width + Extra_cell_width(tm, lcd_logfont.lfFaceName);
        const int32_t ch = tm.height + Extra_cell_height(tm);
        const LCD_SIZE entry{0, fh, LCD_COLUMNS * cw + lcd_screen.nc_width,
                             LCD_ROWS * ch + lcd_screen.nc_height};
        if (lcd_size_count > 0 && !Fits(entry.width, entry.height))
            break;
        int32_t slot = lcd_size_count;
        // As long as entry 0 has cells narrower than MIN_CELL_WIDTH, the next font overwrites it,
        // so the table starts with the first font that is wide enough, if there is one.
        if (lcd_size_count > 0 && cell_width[0] < MIN_CELL_WIDTH)
            slot = 0;
        else if (lcd_size_count > 0) {
            const int32_t prev = lcd_size_count - 1;
            if (lcd_sizes[prev].width == entry.width && lcd_sizes[prev].height == entry.height) {
                // Of two fonts with the same window size, the one whose cell height is nearer to
                // the requested height stays. If height 14 gave a cell of 16 and height 15 gives
                // 16 too, the distance 1 beats 2 and the new one replaces the old; on a tie the
                // old one stays.
                if (std::abs(ch - fh) >= std::abs(cell_height[prev] - lcd_sizes[prev].font_height))
                    continue;
                slot = prev;
            }
        }
        lcd_sizes[slot] = entry;
        cell_width[slot] = cw;
        cell_height[slot] = ch;
        // Only an appended entry raises the count; a replaced one leaves it.
        if (slot == lcd_size_count)
            ++lcd_size_count;
    }
    // Small aims at half the screen in each direction, large at the full screen.
    lcd_small_index = Find_nearest_size(lcd_screen.width / 2, lcd_screen.height / 2);
    lcd_large_index = Find_nearest_size(lcd_screen.width, lcd_screen.height);
}

// A graphic-style table with one entry keeps the program usable when nothing could be measured.
void Ensure_one_entry()
{
    if (lcd_size_count > 0)
        return;
    lcd_sizes[0] = LCD_SIZE{0, AMX_FIRST_FONT_NUMBER, AMX_BASE_WIDTH + lcd_screen.nc_width,
                            AMX_BASE_HEIGHT + lcd_screen.nc_height};
    lcd_size_count = 1;
    lcd_small_index = lcd_large_index = 0;
}

void Write_geometry()
{
    // An empty key name means that the value is not stored.
    for (int i = 0; i < GEO_COUNT; ++i)
        if (lcd_geometry_key[i][0])
            Ini_write_int(INI_SECTION_SHELL, lcd_geometry_key[i], lcd_geometry[i]);
}


void Print_metrics_line(const char* suffix)
{
    // The line is printed only while the MonLcd setting is not 0.
    if (Setting(INI_MonLcd) == 0)
        return;
    PcPrintf("scr%03dx%03d  chr%02dx%02d  fnt%02dx%02d  off%dx%d  %s%s\n", lcd.width,
             lcd.height, lcd.chr.x, lcd.chr.y, lcd.fnt.x, lcd.fnt.y,
             lcd.scoff.x, lcd.scoff.y, lcd_logfont.lfFaceName, suffix);
}

void Geometry_reset()
{
    std::memset(lcd_sizes, 0, sizeof lcd_sizes);
    lcd_size_count = 0;
    lcd_cur_index = lcd_small_index = lcd_large_index = 0;
    lcd_wanted_width = lcd_wanted_height = 0;
    lcd_graphic_index = -1;
    lcd_screen = LCD_SCREEN{};
    lcd_font_metrics = LCD_TEXT_METRICS{};
    print_margin = LCD_PAIR{};
    services = LCD_GEOMETRY_SERVICES{};
    redraw_hook = nullptr;
    size_being_set = false;
}
// Registers the reset, which also drops the installed services and the redraw hook; they have to
// be set again afterwards.
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/lcdgeom", Geometry_reset};
}

void Lcd_geometry_reset() { Geometry_reset(); }

void Save_lcd_font()
{
    Ini_write_text(INI_SECTION_OPTIONS, "lfFaceName", lcd_logfont.lfFaceName);
    Ini_write_int(INI_SECTION_OPTIONS, "lfHeight", lcd_logfont.lfHeight);
    Ini_write_int(INI_SECTION_OPTIONS, "lfWidth", lcd_logfont.lfWidth);
    Ini_write_int(INI_SECTION_OPTIONS, "lfWeight", lcd_logfont.lfWeight);
}

void Lcd_set_geometry_services(const LCD_GEOMETRY_SERVICES& s) { services = s; }
void Lcd_set_redraw_hook(void (*redraw_all)()) { redraw_hook = redraw_all; }

int32_t Extra_cell_width(const LCD_TEXT_METRICS& tm, const char* face)
{
    if (!Text_style())
        return 0;
    // For a proportional font: average 8 and maximum 13 make 21, below 22, so the cell gains a
    // pixel; 9 and 13 do not.
    if (tm.ave_width < tm.max_width && tm.ave_width + tm.max_width < WIDE_FONT_SUM)
        return 1;
    // The rule above needs the average to be below the maximum, so this face gets its extra pixel
    // by name when the two are equal.
    if (face && std::strcmp(face, LUCIDA_FACE) == 0 && tm.ave_width < LUCIDA_WIDE)
        return 1;
    return 0;
}

int32_t Extra_cell_height(const LCD_TEXT_METRICS& tm)
{
    if (!Text_style())
        return 0;
    // One extra row suffices for either reason, and the two do not add up. The division below
    // drops the remainder: height 16 with descent 3 gives 5 and gains a row, height 14 gives 4 and
    // does not.
    if (tm.ext_leading > 0)
        return 1;
    // A font without descent has no room below its base line to gain: no extra row.
    if (tm.descent > 0 && tm.descent < SMALL_DESCENT && tm.height / tm.descent > TALL_TO_DESCENT)
        return 1;
    return 0;
}

void Build_lcd_size_table()
{
    const int32_t nw = lcd_screen.nc_width, nh = lcd_screen.nc_height;
    lcd_sizes[LCD_SIZE_WIN320] = LCD_SIZE{Setting(INI_w320), Setting(INI_h320), AMX_BASE_WIDTH + nw,
                                          AMX_BASE_HEIGHT + nh};
    lcd_sizes[LCD_SIZE_WIN640] = LCD_SIZE{Setting(INI_w640), Setting(INI_h640),
                                          AMX_LARGE_WIDTH + nw, AMX_LARGE_HEIGHT + nh};
    // The builders append at the count, so it must be 0 before they run.
    lcd_size_count = 0;
    if (Text_style())
        Build_text_sizes();
    else
        Build_graphic_sizes();
    Ensure_one_entry();
    // The new table may be shorter than the old one, which can leave the current index beyond its
    // end.
    if (!Valid_index(lcd_cur_index))
        lcd_cur_index = 0;
}

int32_t Nearest_size_by_height(int32_t height) { return Nearest_by(height, &LCD_SIZE::height); }
int32_t Nearest_size_by_width(int32_t width) { return Nearest_by(width, &LCD_SIZE::width); }

int32_t Find_nearest_size(int32_t width, int32_t height)
{
    // Height decides first, and width only chooses among entries of that same height. An entry
    // with a perfect width but another height is therefore not considered.
    const int32_t by_height = Nearest_size_by_height(height);
    int32_t best = by_height;
    int32_t best_distance = std::abs(width - lcd_sizes[by_height].width);
    for (int32_t i = 0; i < lcd_size_count; ++i) {
        if (i == by_height || lcd_sizes[i].height != lcd_sizes[by_height].height)
            continue;
        const int32_t d = std::abs(width - lcd_sizes[i].width);
        // On equal distance the entry found by height stays.
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

bool Lcd_size_being_set() { return size_being_set; }

void Set_lcd_window_size(int32_t index)
{
    // A minimised window keeps its state: this returns before the index, font or geometry change.
    if (services.minimised && services.minimised())
        return;
    // -1 asks for the entry nearest to the wanted size, which the caller must have stored
    // beforehand.
    if (index == -1)
        index = Find_nearest_size(lcd_wanted_width, lcd_wanted_height);
    if (!Valid_index(index))
        return;
    size_being_set = true;
    lcd_cur_index = index;
    if (!Text_style())
        lcd_graphic_index = index;
    Check_main_menu_item(ID_Small_Window, index == lcd_small_index);
    Check_main_menu_item(ID_Large_Window, index == lcd_large_index);
    const LCD_SIZE& entry = lcd_sizes[index];
    if (Text_style()) {
        lcd_logfont.lfHeight = entry.font_height;
        lcd_logfont.lfWidth = entry.font_width;
        // The metrics of the new font must be in lcd_font_metrics before the next call, which
        // reads them when it is given null.
        Measure(entry.font_height, entry.font_width, &lcd_font_metrics);
        Set_lcd_cell_metrics(nullptr);
        Save_lcd_font();
    } else
        Set_lcd_cell_metrics(nullptr);
    // A stored position may be any number the settings file held: compared in a wider type, so
    // that one near the top of the range cannot wrap round and pass for a position on screen.
    int32_t x = lcd_geometry[GEO_X], y = lcd_geometry[GEO_Y];
    // Right and bottom edges are pulled in first, then left and top. On a screen 1024 wide, a
    // window of 400 at x = 900 moves to 624; one of 1200 would get -176 and ends at 0, so its top
    // left corner stays visible.
    if (static_cast<int64_t>(x) + entry.width > lcd_screen.width)
        x = lcd_screen.width - entry.width;
    if (static_cast<int64_t>(y) + entry.height > lcd_screen.height)
        y = lcd_screen.height - entry.height;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    lcd_geometry[GEO_X] = x;
    lcd_geometry[GEO_Y] = y;
    lcd_geometry[GEO_W] = entry.width;
    lcd_geometry[GEO_H] = entry.height;
    if (services.place_window)
        services.place_window(x, y, entry.width, entry.height);
    Write_geometry();
    // Cleared last, so that size reports arriving during the placing are still ignored. A new
    // early return after the flag is set would have to clear it too, or later resizing would be
    // ignored.
    size_being_set = false;
}

// Given metrics describe another device and replace the window font's for this call; null means
// the window's own font. Fixed cell sizes apply only in the second case.
void Set_lcd_cell_metrics(const LCD_TEXT_METRICS* device)
{
    const int32_t tr = Setting(INI_TendRight), tb = Setting(INI_TendBottom);
    const char* suffix = "";
    if (!Text_style()) {
        lcd.fnt = lcd.chr = AMX_CELL;
        lcd.scoff = LCD_PAIR{0, 0};
        Set_picture(AMX_BASE_WIDTH, AMX_BASE_HEIGHT);
    } else {
        const LCD_TEXT_METRICS& tm = device ? *device : lcd_font_metrics;
        lcd.fnt = LCD_PAIR{tm.ave_width, tm.height};
        const bool fixed = !device && (lcd_cur_index == LCD_SIZE_WIN320 || lcd_cur_index == LCD_SIZE_WIN640);
        if (fixed) {
            const bool large = lcd_cur_index == LCD_SIZE_WIN640;
            lcd.chr = large ? WIN640_CELL : AMX_CELL;
            // Centres the character by halving what the cell leaves over: a cell of 16 with a font
            // 10 wide and TendRight 0 gives an offset of 3. TendRight and TendBottom shift this
            // before the halving.
            lcd.scoff = LCD_PAIR{(lcd.chr.x - lcd.fnt.x + tr) / 2,
                                       (lcd.chr.y - lcd.fnt.y + tb) / 2};
            if (large)
                Set_picture(AMX_LARGE_WIDTH, AMX_LARGE_HEIGHT);
            else
                Set_picture(AMX_BASE_WIDTH, AMX_BASE_HEIGHT);
        } else {
            const int32_t ew = Extra_cell_width(tm, lcd_logfont.lfFaceName);
            const int32_t eh = Extra_cell_height(tm);
            lcd.chr = LCD_PAIR{lcd.fnt.x + ew, lcd.fnt.y + eh};
            // A single extra pixel halves to 0, so the character stays at the left or top unless
            // the Tend setting is at least 1.
            lcd.scoff = LCD_PAIR{(ew + tr) / 2, (eh + tb) / 2};
            Set_picture(LCD_COLUMNS * lcd.chr.x, LCD_ROWS * lcd.chr.y);
        }
        // The suffix may point into this buffer, so the metrics line has to be printed before the
        // block ends.
        char buf[64];
        if (device)
            suffix = "  (Other hdc)";
        else if (lcd_cur_index == LCD_SIZE_WIN320 || lcd_cur_index == LCD_SIZE_WIN640) {
            const bool large = lcd_cur_index == LCD_SIZE_WIN640;
            std::snprintf(buf, sizeof buf, large ? "  INI w640=%d; INI h640=%d" : "  INI w320=%d; INI h320=%d",
                          Setting(large ? INI_w640 : INI_w320), Setting(large ? INI_h640 : INI_h320));
            suffix = buf;
        } else if (lcd_cur_index == lcd_small_index)
            suffix = "  (Small Window)";
        else if (lcd_cur_index == lcd_large_index)
            suffix = "  (Large Window)";
        print_margin = LCD_PAIR{lcd.chr.x / 4, lcd.chr.y / 4};
        Session_update_lcd_menu_checks();
        Print_metrics_line(suffix);
        return;
    }
    print_margin = LCD_PAIR{lcd.chr.x / 4, lcd.chr.y / 4};
    Session_update_lcd_menu_checks();
}

// Reads lcd_cur_index and lcd.type, so both must be up to date when it runs. In the graphic style
// the three text sizes are all unchecked.
void Session_update_lcd_menu_checks()
{
    const bool text = Text_style();
    const bool fixed = lcd_cur_index == LCD_SIZE_WIN320 || lcd_cur_index == LCD_SIZE_WIN640;
    Session_check_menu_item(SESSION_CMD_WIN_STANDARD, text && !fixed);
    Session_check_menu_item(SESSION_CMD_WIN_640, text && lcd_cur_index == LCD_SIZE_WIN640);
    Session_check_menu_item(SESSION_CMD_WIN_320, text && lcd_cur_index == LCD_SIZE_WIN320);
    Session_check_menu_item(SESSION_CMD_AMX_640_COLOR, lcd.type == LCD_STYLE_640_COLOR);
    Session_check_menu_item(SESSION_CMD_AMX_320_COLOR, lcd.type == LCD_STYLE_320_COLOR);
    Session_check_menu_item(SESSION_CMD_AMX_320_MONO, lcd.type == LCD_STYLE_320_MONO);
}

namespace {
// The regular entry made for the LCD font's present height (the last one not above it), else the
// first.
int32_t Entry_of_current_font()
{
    const int32_t height = std::abs(lcd_logfont.lfHeight);
    int32_t best = 0;
    // Heights rise with the index and the last match wins: with entries for 10, 12 and 14, a font
    // of 13 gives index 1.
    for (int32_t i = 0; i < lcd_size_count; ++i)
        if (lcd_sizes[i].font_height <= height)
            best = i;
    return best;
}
}  // namespace

void Set_lcd_style(uint8_t style, int32_t text_index)
{
    const bool text = style == LCD_STYLE_TEXT;
    // The style flag must change before the table is rebuilt, as it decides which builder runs,
    // and the rebuild must precede the choice of an index, which refers to the new table.
    bAmxStyle = text ? 0 : 1;
    lcd.type = style;
    const INI_SETTING& row = ini_settings[INI_LCDstyle];
    *row.value = style;
    Ini_write_setting(row);
    Lcd_set_mode(lcd_video_buf);
    Build_lcd_size_table();
    int32_t index;
    // A negative text_index asks for the entry that matches the present font. The graphic style
    // returns to its remembered entry if the rebuilt table still has it, else to the small window.
    if (text)
        index = text_index >= 0 ? text_index : Entry_of_current_font();
    else
        index = Valid_index(lcd_graphic_index) && lcd_graphic_index < lcd_size_count ? lcd_graphic_index
                                                                                      : lcd_small_index;
    Set_lcd_window_size(index);
    // The graphic style's screen cannot be printed.
    Enable_main_menu_item(ID_Print_Screen, text);
}

void Place_lcd_window_at_start()
{
    const int32_t nw = lcd_screen.nc_width, nh = lcd_screen.nc_height;
    // A stored size below the minimum counts as absent and half the screen is used: with a frame
    // of 16, a width of 215 is refused and 216 accepted. The position is brought onto the screen
    // later, in Set_lcd_window_size.
    lcd_wanted_width = lcd_geometry[GEO_W] >= nw + START_MIN_CLIENT_WIDTH ? lcd_geometry[GEO_W]
                                                                          : lcd_screen.width / 2 + nw;
    lcd_wanted_height = lcd_geometry[GEO_H] >= nh + START_MIN_CLIENT_HEIGHT ? lcd_geometry[GEO_H]
                                                                            : lcd_screen.height / 2 + nh;
    Set_lcd_window_size(-1);
}

void Snap_lcd_window(int32_t width, int32_t height)
{
    // The size reported here may be the one just being placed; acting on it would search and place
    // again.
    if (size_being_set)
        return;
    lcd_wanted_width = width;
    lcd_wanted_height = height;
    Set_lcd_window_size(-1);
}

void Lcd_window_moved(int32_t x, int32_t y)
{
    // The position is stored as reported, even partly off the screen; the next size change pulls
    // it in.
    lcd_geometry[GEO_X] = x;
    lcd_geometry[GEO_Y] = y;
    for (int i : {GEO_X, GEO_Y})
        if (lcd_geometry_key[i][0])
            Ini_write_int(INI_SECTION_SHELL, lcd_geometry_key[i], lcd_geometry[i]);
}

void Force_screen_redraw()
{
    // Before the MMI is up the request is dropped, not kept for later.
    if (mmi_init_counter == MMI_UP && redraw_hook)
        redraw_hook();
}

const char* Format_lcd_geometry(const char* p)
{
    // The next call overwrites the returned text.
    static char out[2048];
    const int32_t nw = lcd_screen.nc_width, nh = lcd_screen.nc_height;
    const LCD_SIZE& cur = lcd_sizes[Valid_index(lcd_cur_index) ? lcd_cur_index : 0];
    int n = std::snprintf(out, sizeof out,
                          "%s            W    H\n%siScreen   %4d %4d\n%siLcd      %4d %4d (x=%d, y=%d)\n"
                          "%sClient    %4d %4d\n%slcd.chr   %4d %4d\n%slcd.fnt   %4d %4d\n"
                          "%slcd.scoff %4d %4d\n",
                          p, p, lcd_screen.width, lcd_screen.height, p, cur.width, cur.height,
                          lcd_geometry[GEO_X], lcd_geometry[GEO_Y], p, cur.width - nw, cur.height - nh, p,
                          lcd.chr.x, lcd.chr.y, p, lcd.fnt.x, lcd.fnt.y, p,
                          lcd.scoff.x, lcd.scoff.y);
    // snprintf returns the length the full text would have had, so n can exceed the buffer. The
    // room is then 0 and nothing more is written, which leaves the report cut short but
    // terminated.
    auto room = [&] { return n >= 0 && static_cast<size_t>(n) < sizeof out ? sizeof out - n : 0; };
    if (!Text_style())
        n += std::snprintf(out + n, room(), "%sAMX-Style screen and keypad\n", p);
    else {
        const LCD_TEXT_METRICS& tm = lcd_font_metrics;
        n += std::snprintf(out + n, room(),
                           "%slf: Weight=%d Name=%s\n%stm: AvW=%d MxW=%d Ht=%d ExL=%d InL=%d Des=%d\n"
                           "%sINI w640=%d; INI h640=%d; INI w320=%d; INI h320=%d\n"
                           "%sINI TendRight=%d; INI TendBottom=%d\n",
                           p, lcd_logfont.lfWeight, lcd_logfont.lfFaceName, p, tm.ave_width, tm.max_width,
                           tm.height, tm.ext_leading, tm.int_leading, tm.descent, p, Setting(INI_w640),
                           Setting(INI_h640), Setting(INI_w320), Setting(INI_h320), p,
                           Setting(INI_TendRight), Setting(INI_TendBottom));
    }
    std::snprintf(out + n, room(), "%slcd_sizes(0-%d): Sm=%d Lg=%d 320=%d 640=%d Cur=%d\n", p,
                  lcd_size_count - 1, lcd_small_index, lcd_large_index, LCD_SIZE_WIN320,
                  LCD_SIZE_WIN640, lcd_cur_index);
    return out;
}
