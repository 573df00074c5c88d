// Display modes, frame buffers and the refresh that renders changed cells into the frame.
#include "Mmi/lcd/lcd.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "Mmi/lcd/lcdfont.h"
#include "host/host_png.h"
#include "host/host_reset.h"

LCD_STATE lcd;
int32_t bkgdColorBootLogo = LCD_BOOT_LOGO_NONE;
LCD_PEN lcd_pens[LCD_PEN_COUNT];
uint16_t mmicode_map[MMICODE_MAP_SIZE];
uint8_t lcd_is_up = 0;
int32_t lcd_color_theme = 0;
uint8_t text_artwork = 0;
LCD_SERVICES lcd_services = {};

const ICON_DEF* Lcd_icon_record(int32_t id)
{
    return lcd_services.icon_record ? lcd_services.icon_record(id) : nullptr;
}

const int8_t mmi_icon_y[LCD_ROWS] = {0,  1,  0,  -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// ---------------------------------------------------------------------------------------------
// Colour tables

namespace {

// Colour indexes of the 16 base colours.
enum : uint8_t {
    C_BLACK = 0, C_MAROON, C_GREEN, C_OLIVE, C_NAVY, C_PURPLE, C_TEAL, C_SILVER,
    C_GREY, C_RED, C_LIME, C_YELLOW, C_BLUE, C_FUCHSIA, C_AQUA, C_WHITE,
};

constexpr uint32_t BASE_RGB[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                   0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr int32_t CUBE_FIRST = 16;
constexpr int32_t CUBE_LAST = 231;
constexpr uint8_t CUBE_LEVEL[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
constexpr uint32_t TAIL_RGB[24] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
                                   0x00FFFF, 0x7F7F7F, 0x3F3F3F, 0xFF7F7F, 0x7FFF7F, 0xFFFF7F,
                                   0x7F7FFF, 0xFF7FFF, 0x7FFFFF, 0xFFFFFF, 0x000000, 0x000000,
                                   0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x0000FF, 0xFFFFFF};

// The index must be 0 to 255. In the cube green is the most significant digit, then red, then
// blue: index 30 gives k = 14 with digits 0, 2, 2, hence 0x660066, and 52 gives k = 36 with digits
// 1, 0, 0, hence 0x003300.
constexpr uint32_t C256_rgb(int32_t i)
{
    if (i < CUBE_FIRST)
        return BASE_RGB[i];
    if (i <= CUBE_LAST) {
        const int32_t k = i - CUBE_FIRST;
        const uint32_t g = CUBE_LEVEL[k / 36], r = CUBE_LEVEL[(k / 6) % 6], b = CUBE_LEVEL[k % 6];
        return (r << 16) | (g << 8) | b;
    }
    return TAIL_RGB[i - CUBE_LAST - 1];
}

constexpr LCD_BITMAP_INFO Bitmap_info(int32_t width, int32_t height, uint16_t bits)
{
    LCD_BITMAP_INFO b{};
    const uint32_t colours = 1u << bits;
    b.header_size = 40;
    b.width = width;
    // A negative height means that the first row in memory is the top row of the picture, as the
    // renderers lay out the frame.
    b.height = -height;
    b.planes = 1;
    b.bit_count = bits;
    b.colours_used = colours;
    b.colours_important = colours;
    for (uint32_t i = 0; i < colours; ++i) {
        // In the 1-bit picture a set bit is black; the mono tables below rely on this.
        const uint32_t rgb = bits == 1 ? (i ? 0x000000 : 0xFFFFFF)
                             : bits == 4 ? BASE_RGB[i]
                                         : C256_rgb(static_cast<int32_t>(i));
        // Table entries are stored blue, green, red, so 0x800000 becomes 00 00 80 00;
        // Lcd_frame_rgb turns the order back.
        b.colours[i][0] = static_cast<uint8_t>(rgb);
        b.colours[i][1] = static_cast<uint8_t>(rgb >> 8);
        b.colours[i][2] = static_cast<uint8_t>(rgb >> 16);
        b.colours[i][3] = 0;
    }
    return b;
}

// Pen table at program start: 12 pattern colours and the pattern position.
constexpr int32_t PEN_PATTERNED = -1;
constexpr int32_t PEN_CLEARING_POSITION = 0;
LCD_PEN Solid(uint8_t colour)
{
    LCD_PEN p{};
    std::memset(p.colour, colour, sizeof p.colour);
    p.position = LCD_PEN_SOLID;
    return p;
}
LCD_PEN Pattern(std::initializer_list<uint8_t> cycle)
{
    LCD_PEN p{};
    int32_t i = 0;
    // Repeats the cycle until the pattern is full, cutting the last round short if it does not
    // fit: {5, 13, 13} gives 5, 13, 13, 5, 13, 13 and so on. The list must not be empty, or the
    // outer loop would never end.
    while (i < LCD_PEN_PATTERN) {
        for (uint8_t c : cycle) {
            if (i < LCD_PEN_PATTERN)
                p.colour[i++] = c;
        }
    }
    p.position = PEN_PATTERNED;
    return p;
}
void Pens_reset()
{
    for (int32_t k = 0; k < LCD_PEN_COUNT; ++k)
        lcd_pens[k] = Solid(8);
    lcd_pens[1] = Solid(1);
    lcd_pens[2] = Solid(2);
    lcd_pens[3] = Solid(3);
    lcd_pens[4] = Pattern({4, 12});
    lcd_pens[5] = Pattern({5, 13, 13});
    lcd_pens[6] = Pattern({6, 6, 14, 14});
    lcd_pens[7] = Pattern({7, 7, 7, 15, 15, 15});
    lcd_pens[9] = Solid(9);
    lcd_pens[10] = Solid(10);
    lcd_pens[15] = Solid(10);
    lcd_pens[18] = Solid(1);
    lcd_pens[19] = Solid(5);
    lcd_pens[20] = Pattern({5, 13});
    lcd_pens[21] = Pattern({5, 13, 13});
    lcd_pens[22] = Pattern({5, 5, 13, 13});
    lcd_pens[23] = Pattern({5, 5, 5, 13, 13, 13});
    for (int32_t k = 24; k <= 28; ++k)
        lcd_pens[k] = Solid(10);
    lcd_pens[29] = Pattern({0});
    lcd_pens[29].position = PEN_CLEARING_POSITION;
}

}  // namespace

// Indexed by the result of Lcd_attr_row. A 1 is black, so rows 1, 9 and 18 show white glyphs on
// black and the others black on white.
const uint8_t lcd_mono_bg[LCD_ATTR_COUNT] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
                                             0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
namespace {
// Glyph pixels of type 1 are the opposite of the background.
const uint8_t lcd_mono_fg[LCD_ATTR_COUNT] = {1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1,
                                             1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
}  // namespace
// Background colour indexes by theme and attribute row, paired with lcd_theme_fg. The themes
// differ in rows 2 and 15 only: row 2 is white on black in theme 0 and black on white in theme 1.
const uint8_t lcd_theme_bg[2][LCD_ATTR_COUNT] = {
    {15, 12, 0, 15, 15, 15, 15, 15, 15, 0, 15, 15, 15, 15, 15,
     14, 15, 15, 0, 9, 11, 12, 10, 14, 8, 10, 9, 7, 11, 7},
    {15, 12, 15, 15, 15, 15, 15, 15, 15, 0, 15, 15, 15, 15, 15,
     15, 15, 15, 0, 9, 11, 12, 10, 14, 8, 10, 9, 7, 11, 7},
};
const uint8_t lcd_theme_fg[2][LCD_ATTR_COUNT] = {
    {12, 15, 15, 12, 12, 12, 12, 12, 12, 15, 0, 12, 12, 12, 12,
     0, 12, 12, 15, 15, 0, 15, 0, 0, 0, 0, 0, 0, 0, 12},
    {12, 15, 0, 12, 12, 12, 12, 12, 12, 15, 0, 12, 12, 12, 12,
     11, 12, 12, 15, 15, 0, 15, 0, 0, 0, 0, 0, 0, 0, 12},
};
// Maps overlay pixel values to frame pixels. The renderers below do not look up entry 0, because
// the value 0 means that the overlay is transparent there.
const uint8_t lcd_mono_palette[16] = {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
const uint8_t lcd_theme_palette[2][16] = {
    {12, 15, 15, 9, 11, 12, 10, 14, 12, 0, 0, 12, 11, 12, 10, 14},
    {12, 15, 0, 9, 14, 12, 10, 11, 12, 0, 0, 12, 11, 12, 10, 15},
};
const LCD_BITMAP_INFO lcd_bmi_mono = Bitmap_info(320, 240, 1);
const LCD_BITMAP_INFO lcd_bmi_c16 = Bitmap_info(320, 240, 4);
const LCD_BITMAP_INFO lcd_bmi_c256 = Bitmap_info(640, 480, 8);

uint32_t Lcd_device_rgb(uint8_t type, uint8_t index)
{
    switch (type) {
    case LCD_MODE_MONO: return index & 1 ? 0x000000 : 0xFFFFFF;
    case LCD_MODE_C16: return BASE_RGB[index & 15];
    case LCD_MODE_C256: return C256_rgb(index);
    default: return BASE_RGB[index & 15];
    }
}

uint8_t Lcd_attr_row(uint8_t attribute)
{
    const uint8_t row = attribute & LCD_ATTR_ROW_MASK;
    return row < LCD_ATTR_COUNT ? row : LCD_ATTR_COUNT - 1;
}

// ---------------------------------------------------------------------------------------------
// State and modes

namespace {

// The keypad test's colour swatches, painted straight into the frame while its screen shows.
uint8_t keypad_swatches_painted = 0;

bool Keypad_test_shown() { return lcd_services.keypad_test_shown && lcd_services.keypad_test_shown(); }

}  // namespace

void Lcd_reset()
{
    Reset_zero(&lcd, sizeof lcd);
    // The zeroing above nulled this pointer, and the refresh reads through it without a test.
    // lcd_services is left alone, so the supplied functions outlive a reset.
    lcd.active = &lcd.mmi;
    lcd.width = LCD_SCREEN_W;
    lcd.height = LCD_SCREEN_H;
    lcd.chr = {LCD_CELL_W, LCD_CELL_H};
    lcd.display_state = LCD_DISPLAY_REAL;
    bkgdColorBootLogo = LCD_BOOT_LOGO_NONE;
    keypad_swatches_painted = 0;
    Pens_reset();
    Reset_zero(mmicode_map, sizeof mmicode_map);
    lcd_is_up = 0;
    lcd_color_theme = 0;
    text_artwork = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/lcd/lcd", Lcd_reset};
}

// Clears both screen buffers and returns to the MMI buffer. lcd.type is not touched, so it must
// hold the wanted mode before this call; Lcd_set_mode reads it.
void Lcd_init(uint8_t* frame)
{
    lcd.view = 0;
    lcd.x = 0;
    lcd.y = 0;
    lcd.width = LCD_SCREEN_W;
    lcd.height = LCD_SCREEN_H;
    lcd.chr = {LCD_CELL_W, LCD_CELL_H};
    std::memset(&lcd.mmi, 0, sizeof lcd.mmi);
    std::memset(&lcd.service, 0, sizeof lcd.service);
    lcd.active = &lcd.mmi;
    lcd_is_up = 1;
    Lcd_set_mode(frame);
}

// Builds the descriptor for lcd.type, through which all cells are drawn. It keeps the frame
// pointer without owning the memory, so the buffer must have the mode's full frame size and stay
// valid until another mode is set.
void Lcd_set_mode(uint8_t* frame)
{
    lcd.full_redraw = 1;
    lcd.fd = LCD_FRAME_DESC{};
    const uint8_t type = lcd.type;
    // Without a buffer or a graphic mode the display falls back to text mode: the descriptor stays
    // blank, and the refresh goes on tracking changes without rendering. lcd.type is overwritten,
    // so a graphic mode has to be chosen again before the next call.
    if (!frame || (type != LCD_MODE_MONO && type != LCD_MODE_C16 && type != LCD_MODE_C256)) {
        lcd.type = LCD_MODE_TEXT;
        bAmxStyle = 0;
        return;
    }
    bAmxStyle = 1;
    LCD_FRAME_DESC& fd = lcd.fd;
    const int32_t theme = lcd_color_theme == 1 ? 1 : 0;
    switch (type) {
    case LCD_MODE_MONO:
        // The sizes depend on each other: 8 pixels take 1 byte, so a line is 320 / 8 = 40 bytes
        // and a row of cells 10 * 40 = 400.
        fd = LCD_FRAME_DESC{frame, LCD_FRAME_SIZE_MONO, lcd_mono_bg, lcd_mono_fg, lcd_mono_palette,
                            320, 240, 8, 10, 400, 40, 1, LCD_MODE_MONO, 1,
                            Lcd_mono_fill, Lcd_mono_glyph, Lcd_mono_overlay,
                            0, 0, nullptr, nullptr, &lcd_bmi_mono};
        break;
    case LCD_MODE_C16:
        fd = LCD_FRAME_DESC{frame, LCD_FRAME_SIZE_C16, lcd_theme_bg[theme], lcd_theme_fg[theme],
                            lcd_theme_palette[theme], 320, 240, 8, 10, 1600, 160, 4, LCD_MODE_C16,
                            1, Lcd_c16_fill, Lcd_c16_glyph, Lcd_c16_overlay,
                            0, 0, nullptr, nullptr, &lcd_bmi_c16};
        break;
    default:
        // Twice the size in both directions, with a byte per pixel: a cell is 16 bytes wide and 20
        // lines high, a row of cells 20 * 640 = 12800 bytes. The scale of 2 converts layer lines
        // to frame lines.
        fd = LCD_FRAME_DESC{frame, LCD_FRAME_SIZE_C256, lcd_theme_bg[theme], lcd_theme_fg[theme],
                            lcd_theme_palette[theme], 640, 480, 16, 20, 12800, 640, 16,
                            LCD_MODE_C256, 2, Lcd_c256_fill, Lcd_c256_glyph, Lcd_c256_overlay,
                            0, 0, nullptr, nullptr, &lcd_bmi_c256};
        break;
    }
}

void Lcd_set_color_theme(int32_t theme)
{
    if (theme != 0 && theme != 1)
        return;
    lcd_color_theme = theme;
    // The descriptor points into the tables of one theme, so it has to be rebuilt; this also
    // requests the full redraw that recolours unchanged cells.
    Lcd_set_mode(lcd_video_buf);
}

// x, width and pitch count bytes, not pixels, so in 16-colour mode one step in x is two pixels.
// The rectangle is clipped to the line and to the end of the frame; one that lies wholly outside
// writes nothing.
void Lcd_fill_frame_rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t pitch,
                         uint8_t value)
{
    uint8_t* frame = lcd.fd.frame;
    const int64_t size = lcd.fd.size;
    if (!frame || pitch <= 0 || width <= 0 || height <= 0)
        return;
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    if (static_cast<int64_t>(x) + width > pitch)
        width = pitch - x;
    if (width <= 0)
        return;
    for (int64_t r = y; r < static_cast<int64_t>(y) + height; ++r) {
        const int64_t start = r * pitch + x;
        if (start >= size)
            break;
        const int64_t n = start + width <= size ? width : size - start;
        std::memset(frame + start, value, static_cast<size_t>(n));
    }
}

// ---------------------------------------------------------------------------------------------
// Renderers

namespace {

// Overlay pixel k (0-7, left to right) of a cell's layer word.
inline uint8_t Ov(uint32_t word, int32_t k)
{
    // The word is read by its bytes in memory order, not by its numeric value: pixel 0 is the high
    // half of the first byte, pixel 3 the low half of the second. The value 0 means no overlay
    // pixel.
    uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    const uint8_t b = bytes[k >> 1];
    return (k & 1) ? (b & 0x0F) : (b >> 4);
}

inline uint8_t Attr_row() { return Lcd_attr_row(lcd.cur_cell->attr); }

// The 8 glyph pixels (types 1 and 2) of glyph row r of the cell under the cursor.
inline uint8_t Small_glyph_row(int32_t r)
{
    if (r < 0 || r >= LCD_CELL_ROWS_SMALL)
        return 0;
    const LCD_CELL& c = *lcd.cur_cell;
    if (c.code > 0xFF)
        return lcd_dbcs_placeholder[r][c.icon_col ? 1 : 0];
    const uint16_t g = mmicode_map[c.code];
    return g < LCD_SB_GLYPHS ? lcd_font_8x10[g][LCD_FONT_8X10_ROWS + r] : 0;
}

// The 16 glyph pixels (type 4) of glyph row r of the cell under the cursor, leftmost in bit 15.
inline uint16_t Large_glyph_row(int32_t r)
{
    if (r < 0 || r >= LCD_CELL_ROWS_LARGE)
        return 0;
    const LCD_CELL& c = *lcd.cur_cell;
    if (c.code > 0xFF) {
        // Codes beyond the map fall back to glyph 0; the comparison with the code stored in the
        // record then decides whether that glyph belongs to the character.
        const uint16_t g = c.code < MMICODE_MAP_SIZE ? mmicode_map[c.code] : 0;
        if (g >= LCD_DB_GLYPHS)
            return 0;
        const uint8_t* rec = lcd_font_32x20[g];
        if (rec[0] != (c.code >> 8) || rec[1] != (c.code & 0xFF))
            return 0;   // a character without a glyph shows blank
        // A row of a double-byte glyph is 4 bytes for 32 pixels, split over two cells: row 3 of
        // the right half reads bytes 14 and 15 of the row data.
        const uint8_t* row = rec + LCD_FONT_32X20_ROWS + 4 * r + (c.icon_col ? 2 : 0);
        return static_cast<uint16_t>(row[0] << 8 | row[1]);
    }
    const uint16_t g = mmicode_map[c.code];
    if (g >= LCD_SB_GLYPHS)
        return 0;
    const uint8_t* row = lcd_font_16x20[g] + LCD_FONT_16X20_ROWS + 2 * r;
    return static_cast<uint16_t>(row[0] << 8 | row[1]);
}

// Type 1: one output byte from 8 pixels of base bits and an overlay word.
inline uint8_t Mono_merge(uint8_t base, uint32_t word, const uint8_t* palette)
{
    if (word == 0)
        return base;
    uint8_t out = base;
    for (int32_t k = 0; k < 8; ++k) {
        const uint8_t v = Ov(word, k);
        if (v) {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> k);
            // The palette gives a bit here, not a colour index: non-zero sets the pixel to black,
            // zero clears it to white. With base 0x00 and value 2 at pixel 0, palette[2] = 1 gives
            // 0x80.
            out = palette[v] ? (out | bit) : (out & ~bit);
        }
    }
    return out;
}

constexpr int32_t LAYER_STRIDE = LCD_COLUMNS;   // words from one layer row to the next

}  // namespace

// Each renderer draws fd->rows lines of the cell under the cursor, starting at fd->out and fd->in,
// and steps through local copies, so the descriptor keeps the values the caller set.
void Lcd_mono_fill(LCD_FRAME_DESC* fd)
{
    const uint8_t base = fd->bg[Attr_row()] ? 0xFF : 0x00;
    uint8_t* out = fd->out;
    const uint32_t* in = fd->in;
    for (int32_t k = 0; k < fd->rows; ++k, out += fd->row_bytes, in += LAYER_STRIDE)
        *out = Mono_merge(base, *in, fd->palette);
}

void Lcd_mono_glyph(LCD_FRAME_DESC* fd)
{
    // The glyph bits are inverted for a black background, which does the work of a foreground
    // colour: fd->fg is not read in this mode.
    const bool invert = fd->bg[Attr_row()] != 0;
    uint8_t* out = fd->out;
    const uint32_t* in = fd->in;
    for (int32_t k = 0; k < fd->rows; ++k, out += fd->row_bytes, in += LAYER_STRIDE) {
        uint8_t g = Small_glyph_row(fd->glyph_row + k);
        if (invert)
            g = static_cast<uint8_t>(~g);
        *out = Mono_merge(g, *in, fd->palette);
    }
}

// Merges over the pixels already in the frame, so the icon must have been painted first; lines
// without overlay pixels are written back unchanged.
void Lcd_mono_overlay(LCD_FRAME_DESC* fd)
{
    uint8_t* out = fd->out;
    const uint32_t* in = fd->in;
    for (int32_t k = 0; k < fd->rows; ++k, out += fd->row_bytes, in += LAYER_STRIDE)
        *out = Mono_merge(*out, *in, fd->palette);
}

namespace {

// Type 2: 8 pixels of colour indexes into 4 bytes, overlay pixels over them.
inline void C16_store(uint8_t* out, const uint8_t px[8], uint32_t word, const uint8_t* palette)
{
    for (int32_t b = 0; b < 4; ++b) {
        uint8_t hi = px[2 * b], lo = px[2 * b + 1];
        if (word) {
            const uint8_t vh = Ov(word, 2 * b), vl = Ov(word, 2 * b + 1);
            // An overlay pixel replaces either half by itself. In theme 0, two white pixels (15,
            // 15) with overlay value 3 on the left one become 9 and 15, stored as 0x9F.
            if (vh)
                hi = palette[vh];
            if (vl)
                lo = palette[vl];
        }
        out[b] = static_cast<uint8_t>(hi << 4 | (lo & 0x0F));
    }
}

// Type 4: 8 layer pixels doubled into 16 frame bytes, overlay pixels over them.
inline void C256_store(uint8_t* out, const uint8_t px[16], uint32_t word, const uint8_t* palette)
{
    std::memcpy(out, px, 16);
    if (!word)
        return;
    // Doubles each layer pixel sideways only; the callers double it downwards by reading each
    // layer line for two frame lines.
    for (int32_t k = 0; k < 8; ++k) {
        const uint8_t v = Ov(word, k);
        if (v)
            out[2 * k] = out[2 * k + 1] = palette[v];
    }
}

inline uint8_t C256_background(const LCD_FRAME_DESC* fd)
{
    // While a boot logo colour is set, its low byte replaces the cell background in this mode,
    // whatever the attribute; the foreground still follows the attribute.
    if (bkgdColorBootLogo != LCD_BOOT_LOGO_NONE)
        return static_cast<uint8_t>(bkgdColorBootLogo & 0xFF);
    return fd->bg[Attr_row()];
}

}  // namespace

void Lcd_c16_fill(LCD_FRAME_DESC* fd)
{
    uint8_t px[8];
    std::memset(px, fd->bg[Attr_row()], sizeof px);
    uint8_t* out = fd->out;
    const uint32_t* in = fd->in;
    for (int32_t k = 0; k < fd->rows; ++k, out += fd->row_bytes, in += LAYER_STRIDE)
        C16_store(out, px, *in, fd->palette);
}

void Lcd_c16_glyph(LCD_FRAME_DESC* fd)
{
    const uint8_t row = Attr_row();
    const uint8_t bg = fd->bg[row], fg = fd->fg[row];
    uint8_t* out = fd->out;
    const uint32_t* in = fd->in;
    for (int32_t k = 0; k < fd->rows; ++k, out += fd->row_bytes, in += LAYER_STRIDE) {
        const uint8_t g = Small_glyph_row(fd->glyph_row + k);
        uint8_t px[8];
        for (int32_t x = 0; x < 8; ++x)
            px[x] = (g & (0x80 >> x)) ? fg : bg;
        C16_store(out, px, *in, fd->palette);
    }
}

void Lcd_c16_overlay(LCD_FRAME_DESC* fd)
{
    uint8_t* out = fd->out;
    const uint32_t* in = fd->in;
    for (int32_t k = 0; k < fd->rows; ++k, out += fd->row_bytes, in += LAYER_STRIDE) {
        const uint32_t word = *in;
        if (!word)
            continue;
        for (int32_t x = 0; x < 8; ++x) {
            const uint8_t v = Ov(word, x);
            if (!v)
                continue;
            // One byte holds two pixels, so the neighbour's half is masked and kept. Palette
            // entries must stay below 16, or the right pixel would spill into the left.
            uint8_t& b = out[x >> 1];
            b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | fd->palette[v])
                        : static_cast<uint8_t>((b & 0x0F) | fd->palette[v] << 4);
        }
    }
}

void Lcd_c256_fill(LCD_FRAME_DESC* fd)
{
    uint8_t px[16];
    std::memset(px, C256_background(fd), sizeof px);
    uint8_t* out = fd->out;
    for (int32_t k = 0; k < fd->rows; ++k, out += fd->row_bytes)
        C256_store(out, px, fd->in[(k >> 1) * LAYER_STRIDE], fd->palette);
}

void Lcd_c256_glyph(LCD_FRAME_DESC* fd)
{
    const uint8_t bg = C256_background(fd), fg = fd->fg[Attr_row()];
    uint8_t* out = fd->out;
    for (int32_t k = 0; k < fd->rows; ++k, out += fd->row_bytes) {
        const uint16_t g = Large_glyph_row(fd->glyph_row + k);
        uint8_t px[16];
        for (int32_t x = 0; x < 16; ++x)
            px[x] = (g & (0x8000 >> x)) ? fg : bg;
        C256_store(out, px, fd->in[(k >> 1) * LAYER_STRIDE], fd->palette);
    }
}

void Lcd_c256_overlay(LCD_FRAME_DESC* fd)
{
    uint8_t* out = fd->out;
    for (int32_t k = 0; k < fd->rows; ++k, out += fd->row_bytes) {
        const uint32_t word = fd->in[(k >> 1) * LAYER_STRIDE];
        if (!word)
            continue;
        for (int32_t x = 0; x < 8; ++x) {
            const uint8_t v = Ov(word, x);
            if (v)
                out[2 * x] = out[2 * x + 1] = fd->palette[v];
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rendering cells

namespace {

// Icon row offsets beyond a cell's height would move pictures out of their neighbours; they are
// held to less than one cell.
constexpr int32_t MAX_ICON_SHIFT = LCD_CELL_H - 1;

// Offsets belong to the row of the icon's top cell, so all rows of an icon share one shift. They
// count layer lines, positive downwards, and are scaled later; a top row off the screen means no
// shift.
int32_t Icon_shift(const int8_t* offsets, int32_t top_row)
{
    if (top_row < 0 || top_row >= LCD_ROWS)
        return 0;
    const int32_t v = offsets[top_row];
    return v > MAX_ICON_SHIFT ? MAX_ICON_SHIFT : v < -MAX_ICON_SHIFT ? -MAX_ICON_SHIFT : v;
}

const LCD_CELL& Active_cell(int32_t column, int32_t row) { return lcd.active->cells[row][column]; }

// The top row of the icon a cell belongs to.
int32_t Icon_top(const LCD_CELL& c, int32_t row) { return row - c.icon_row; }

// Whether cell (column, row + 1) continues the icon of cell c (same code, next icon row).
bool Same_icon_below(const LCD_CELL& c, int32_t column, int32_t row)
{
    if (row + 1 >= LCD_ROWS)
        return false;
    const LCD_CELL& b = Active_cell(column, row + 1);
    return b.code == c.code && b.icon_row == c.icon_row + 1 && b.icon_col == c.icon_col;
}

bool Same_icon_above(const LCD_CELL& c, int32_t column, int32_t row)
{
    if (row == 0)
        return false;
    const LCD_CELL& a = Active_cell(column, row - 1);
    return a.code == c.code && a.icon_row + 1 == c.icon_row && a.icon_col == c.icon_col;
}

}  // namespace

// Points the cursor at a cell and at the first of its LCD_CELL_H overlay lines. A position off the
// screen returns false and leaves the old cursor standing.
bool Lcd_set_render_cursor(int32_t column, int32_t row)
{
    if (column < 0 || column >= LCD_COLUMNS || row < 0 || row >= LCD_ROWS)
        return false;
    lcd.cur_row = row;
    lcd.cur_col = column;
    lcd.cur_cell = &lcd.active->cells[row][column];
    lcd.cur_overlay = &lcd.active->overlay[row * LCD_CELL_H][column];
    return true;
}

void Lcd_render_cell(LCD_FRAME_DESC* fd)
{
    // Setting the cursor again to its own position checks its range and renews the pointers, which
    // would still lead into the former buffer if lcd.active had changed.
    if (!fd || !fd->frame || !lcd.cur_cell || !Lcd_set_render_cursor(lcd.cur_col, lcd.cur_row))
        return;
    const int32_t row = lcd.cur_row, column = lcd.cur_col;
    const int32_t scale = fd->scale;
    const LCD_CELL& cell = *lcd.cur_cell;
    const int8_t* offsets = lcd.active->icon_y;
    uint8_t* const cell_out = fd->frame + row * fd->cell_row_bytes + column * fd->col_bytes;
    fd->rows = fd->cell_h;
    fd->in = lcd.cur_overlay;
    fd->out = cell_out;
    fd->glyph_row = 0;

    // A text cell leaves alone the lines into which a shifted icon above or below reaches; drawing
    // them would wipe that part of the icon.
    if (!Lcd_is_icon_code(cell.code)) {
        int32_t up = 0, down = 0;
        if (row > 0) {
            const LCD_CELL& a = Active_cell(column, row - 1);
            if (Lcd_is_icon_code(a.code)) {
                const int32_t v = Icon_shift(offsets, Icon_top(a, row - 1));
                up = v > 0 ? v : 0;
            }
        }
        if (row < LCD_ROWS - 1) {
            const LCD_CELL& b = Active_cell(column, row + 1);
            if (Lcd_is_icon_code(b.code)) {
                const int32_t v = Icon_shift(offsets, Icon_top(b, row + 1));
                down = v < 0 ? v : 0;
            }
        }
        if (up) {
            // All four move together to keep glyph, overlay and frame in step. With an icon above
            // shifted down by 1 and a scale of 2, this skips 2 glyph lines and 2 frame lines but
            // one overlay line, leaving 18 of the 20 lines.
            fd->glyph_row = scale * up;
            fd->rows -= scale * up;
            fd->in += up * LAYER_STRIDE;
            fd->out += scale * up * fd->row_bytes;
        }
        // down is negative, so lines are cut at the bottom and the start stays.
        if (down)
            fd->rows += scale * down;
        fd->glyph(fd);
        return;
    }

    int32_t c = Icon_shift(offsets, Icon_top(cell, row));
    // A shift up from the first row or down from the last would write outside the frame, so such a
    // cell is drawn in place.
    if ((c < 0 && row == 0) || (c > 0 && row == LCD_ROWS - 1))
        c = 0;
    if (c != 0) {
        const int32_t s = scale * c;
        if (c < 0 && !Same_icon_below(cell, column, row)) {
            fd->rows = -s;
            fd->in = lcd.cur_overlay + (LCD_CELL_H + c) * LAYER_STRIDE;
            fd->out = cell_out + (fd->cell_h + s) * fd->row_bytes;
            fd->fill(fd);
        }
        if (c > 0 && !Same_icon_above(cell, column, row)) {
            fd->rows = s;
            fd->in = lcd.cur_overlay;
            fd->out = cell_out;
            fd->fill(fd);
        }
        fd->rows = fd->cell_h;
        // The overlay does not move with the icon: the lines read are those of the place where the
        // shifted icon lands, partly in the neighbouring cell.
        fd->in = lcd.cur_overlay + c * LAYER_STRIDE;
        fd->out = cell_out + s * fd->row_bytes;
    }
    uint8_t* const out = fd->out;
    const uint32_t* const in = fd->in;
    Lcd_render_icon_cell(fd);
    // The icon renderer gets the same descriptor, so position and line count are set again for the
    // overlay, which has to come last to lie on top.
    fd->out = out;
    fd->in = in;
    fd->rows = fd->cell_h;
    fd->overlay(fd);
}

// ---------------------------------------------------------------------------------------------
// The refresh

namespace {

constexpr int32_t C16_STRIP_X = 9, C16_STRIP_Y = 18, C16_STRIP_W = 12, C16_STRIP_H = 210;
constexpr int32_t C16_SWATCH_X = 10, C16_SWATCH_Y = 20, C16_SWATCH_SIDE = 10, SWATCH_STEP = 13;
constexpr int32_t C256_SWATCH_X = 10, C256_SWATCH_Y = 240, C256_SWATCH_SIDE = 10;
constexpr int32_t SWATCH_COLOURS = 16;

void Mark(int32_t column, int32_t row)
{
    if (column >= 0 && column < LCD_COLUMNS && row >= 0 && row < LCD_ROWS)
        lcd.changed[row * LCD_COLUMNS + column] = 1;
}

// The cells a moved icon paints into: the cell itself, the one above the icon's top row and the
// one below the cell.
void Mark_moved_icon(const LCD_CELL& c, int8_t offset, bool changed, bool offset_changed,
                     int32_t column, int32_t row)
{
    if (!Lcd_is_icon_code(c.code) || offset == 0 || !(changed || offset_changed))
        return;
    const int32_t top = row - c.icon_row;
    Mark(column, row);
    if (top > 0)
        Mark(column, top - 1);
    if (row < LCD_ROWS - 1)
        Mark(column, row + 1);
}

// Marks the cells that differ from the shadow, the copy of what the last refresh handled. It
// updates only the overlay shadow; the shadows of cells and offsets must stay old until it
// returns, as the loop compares against them, and Lcd_refresh_frame copies them afterwards.
void Find_changed_cells()
{
    LCD_SCREEN_BUF& a = *lcd.active;
    const bool offsets_same = std::memcmp(a.icon_y, lcd.shadow_icon_y, sizeof a.icon_y) == 0;
    for (int32_t row = 0; row < LCD_ROWS; ++row) {
        // Most rows are unchanged: their cells, their overlay rows and the offsets compare equal
        // as whole blocks, and nothing in them needs rendering.
        uint32_t(*layer)[LCD_COLUMNS] = &a.overlay[row * LCD_CELL_H];
        uint32_t(*shadow)[LCD_COLUMNS] = &lcd.shadow_overlay[row * LCD_CELL_H];
        const size_t layer_bytes = sizeof(a.overlay[0]) * LCD_CELL_H;
        // A change in any offset turns this shortcut off for all rows, since the offset of one row
        // also moves the lower cells of a taller icon.
        if (offsets_same && std::memcmp(layer, shadow, layer_bytes) == 0 &&
            std::memcmp(a.cells[row], lcd.shadow_cells[row], sizeof a.cells[row]) == 0)
            continue;
        for (int32_t column = 0; column < LCD_COLUMNS; ++column) {
            bool changed = false;
            for (int32_t y = 0; y < LCD_CELL_H; ++y) {
                if (layer[y][column] != shadow[y][column]) {
                    shadow[y][column] = layer[y][column];
                    changed = true;
                }
            }
            const LCD_CELL& now = a.cells[row][column];
            const LCD_CELL& old = lcd.shadow_cells[row][column];
            if (now.code != old.code || now.icon_row != old.icon_row ||
                now.icon_col != old.icon_col || now.attr != old.attr)
                changed = true;
            if (changed)
                Mark(column, row);
            // Old and new icon are both looked at: when an offset goes from 1 to 0, the new state
            // marks nothing, but the old one marks the cell and the neighbours that still show the
            // shifted picture.
            for (const LCD_CELL* c : {&old, &now}) {
                if (!Lcd_is_icon_code(c->code))
                    continue;
                const int32_t top = row - c->icon_row;
                // An icon whose top would lie above the screen has no offset entry to read.
                if (top < 0)
                    continue;
                const int8_t offset = c == &old ? lcd.shadow_icon_y[top] : a.icon_y[top];
                Mark_moved_icon(*c, offset, changed, a.icon_y[top] != lcd.shadow_icon_y[top],
                                column, row);
            }
        }
    }
}

void Paint_keypad_swatches()
{
    if (lcd.fd.type == LCD_MODE_C16) {
        Lcd_fill_frame_rect(C16_STRIP_X, C16_STRIP_Y, C16_STRIP_W, C16_STRIP_H, lcd.fd.row_bytes, 0);
        // The same colour goes into both halves of the byte: k = 9 gives 0x99.
        for (int32_t k = 0; k < SWATCH_COLOURS; ++k)
            Lcd_fill_frame_rect(C16_SWATCH_X, C16_SWATCH_Y + SWATCH_STEP * k, C16_SWATCH_SIDE,
                                C16_SWATCH_SIDE, lcd.fd.row_bytes,
                                static_cast<uint8_t>(k * 16 + k));
        keypad_swatches_painted = 1;
    } else if (lcd.fd.type == LCD_MODE_C256) {
        for (int32_t c = 0; c < SWATCH_COLOURS; ++c) {
            for (int32_t r = 0; r < SWATCH_COLOURS; ++r)
                Lcd_fill_frame_rect(C256_SWATCH_X + SWATCH_STEP * c, C256_SWATCH_Y + SWATCH_STEP * r,
                                    C256_SWATCH_SIDE, C256_SWATCH_SIDE, lcd.fd.row_bytes,
                                    static_cast<uint8_t>(16 * c + r));
        }
        keypad_swatches_painted = 1;
    }
}

}  // namespace

void Lcd_refresh_frame()
{
    const bool keypad_test = Keypad_test_shown();
    // The swatches exist only in the frame, not in the cell buffer, so the comparison cannot tell
    // that they must go; a full redraw removes them when the test ends.
    if (keypad_swatches_painted && !keypad_test) {
        keypad_swatches_painted = 0;
        lcd.full_redraw = 1;
    }
    LCD_SCREEN_BUF& a = *lcd.active;
    if (lcd.full_redraw) {
        std::memset(lcd.changed, 1, sizeof lcd.changed);
        // Find_changed_cells does not run in this branch, so the overlay shadow is copied here as
        // a whole.
        std::memcpy(lcd.shadow_overlay, a.overlay, sizeof a.overlay);
        lcd.full_redraw = 0;
    } else {
        Find_changed_cells();
    }
    std::memcpy(lcd.shadow_cells, a.cells, sizeof a.cells);
    std::memcpy(lcd.shadow_icon_y, a.icon_y, sizeof a.icon_y);
    for (int32_t i = 0; i < LCD_CELLS; ++i) {
        if (!lcd.changed[i])
            continue;
        // Marks are cleared without a frame too; Lcd_set_mode asks for a full redraw when it sets
        // one, so nothing is lost.
        lcd.changed[i] = 0;
        Lcd_set_render_cursor(i % LCD_COLUMNS, i / LCD_COLUMNS);
        if (lcd.fd.frame)
            Lcd_render_cell(&lcd.fd);
    }
    // Painted on every refresh and after the cells, which could otherwise cover the swatches.
    if (keypad_test)
        Paint_keypad_swatches();
}

// ---------------------------------------------------------------------------------------------
// Screenshots

bool Lcd_frame_rgb(uint8_t* rgb, int32_t capacity)
{
    const LCD_FRAME_DESC& fd = lcd.fd;
    // Fails in text mode, where there is no frame, and when the buffer has less than 3 bytes a
    // pixel: 320 x 240 needs 230400 bytes.
    if (!fd.frame || !fd.header || !rgb || capacity / 3 < fd.width * fd.height)
        return false;
    const int32_t bits = fd.header->bit_count;
    for (int32_t y = 0; y < fd.height; ++y) {
        const uint8_t* row = fd.frame + y * fd.row_bytes;
        for (int32_t x = 0; x < fd.width; ++x) {
            uint8_t index;
            if (bits == 1)
                index = (row[x >> 3] >> (7 - (x & 7))) & 1;
            else if (bits == 4)
                index = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
            else
                index = row[x];
            const uint8_t* c = fd.header->colours[index];
            uint8_t* out = rgb + (static_cast<size_t>(y) * static_cast<size_t>(fd.width) + static_cast<size_t>(x)) * 3;
            out[0] = c[2];
            out[1] = c[1];
            out[2] = c[0];
        }
    }
    return true;
}

int32_t Lcd_write_png(const char* path)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(lcd.fd.width) * static_cast<size_t>(lcd.fd.height) * 3);
    // In text mode the descriptor has no frame, so Lcd_frame_rgb refuses and the caller gets
    // PNG_ERR_ARGS with no file written.
    if (!Lcd_frame_rgb(rgb.data(), static_cast<int32_t>(rgb.size())))
        return PNG_ERR_ARGS;
    return Png_write_file(path, rgb.data(), lcd.fd.width, lcd.fd.height);
}
