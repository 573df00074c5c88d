// The LCD layer: the display types, the cell grid of 40 x 24 character cells with its overlay
// pixel layer, the frame buffer that graphic types render the changed cells into, and the
// drawing operations through which the MMI writes texts, attributes, blocks and icons.
//
// Two display styles.  Text style (type 0) has no frame: every drawing operation also calls the
// host's painters (host/host_lcd.h).  Graphic style (types 1, 2 and 4) only changes cells and
// overlay pixels; the host calls Lcd_refresh_frame before it paints its LCD window, which renders
// every cell that changed since the last refresh into the frame, and copies the frame with the
// type's bitmap header.  The MMI always works in the coordinates of a 320 x 240 screen with
// 8 x 10-pixel cells; type 4 doubles every pixel.
//
// Every write into cells, overlay pixels and the frame is clipped to its grid, layer or frame.
#pragma once
#include <cstdint>

#include "host/host_lcd.h"

// The grid.
constexpr int32_t LCD_COLUMNS = 40;
constexpr int32_t LCD_ROWS = 24;
constexpr int32_t LCD_CELLS = LCD_COLUMNS * LCD_ROWS;
constexpr int32_t LCD_CELL_W = 8;             // MMI pixels of one cell
constexpr int32_t LCD_CELL_H = 10;
constexpr int32_t LCD_SCREEN_W = LCD_COLUMNS * LCD_CELL_W;   // 320
constexpr int32_t LCD_SCREEN_H = LCD_ROWS * LCD_CELL_H;      // 240
// The overlay layer: 4 bits per pixel, left pixel in the high nibble; one 32-bit word holds the
// 8 pixels of one cell's pixel row.
constexpr int32_t LCD_LAYER_ROW_BYTES = LCD_SCREEN_W / 2;    // 160
constexpr int32_t LCD_LAYER_ROWS = LCD_SCREEN_H;             // 240

// Display types.
enum LCD_MODE : uint8_t {
    LCD_MODE_TEXT = 0,     // text style, no frame
    LCD_MODE_MONO = 1,     // 320 x 240, 1 bit per pixel
    LCD_MODE_C16 = 2,      // 320 x 240, 4 bits per pixel
    LCD_MODE_C256 = 4,     // 640 x 480, 8 bits per pixel
};
constexpr int32_t LCD_FRAME_SIZE_MONO = 9600;
constexpr int32_t LCD_FRAME_SIZE_C16 = 38400;
constexpr int32_t LCD_FRAME_SIZE_C256 = 307200;

// Attributes: rows of the colour tables.  Bit 7 asks for the highlight of an icon.
constexpr int32_t LCD_ATTR_COUNT = 30;
constexpr uint8_t LCD_ATTR_HIGHLIGHT = 0x80;
constexpr uint8_t LCD_ATTR_ROW_MASK = 0x7F;
// The attribute row used for an attribute code; codes above 29 are clamped to 29.
uint8_t Lcd_attr_row(uint8_t attribute);

// Cell codes (MMI_CODE): 0 blank, a single-byte character, lead x 256 + trail for a
// double-width character, or an icon code (top four bits 2).
constexpr uint16_t LCD_ICON_CODE_MASK = 0xF000;
constexpr uint16_t LCD_ICON_CODE_TAG = 0x2000;
inline bool Lcd_is_icon_code(uint16_t code) { return (code & LCD_ICON_CODE_MASK) == LCD_ICON_CODE_TAG; }

struct LCD_CELL {
    uint16_t code;       // MMI_CODE
    uint8_t icon_row;    // icon cells: the icon's cell row (0 at the top); else 0
    uint8_t icon_col;    // icon cells: the icon's cell column; text cells: 1 for the second half
                         // of a double-width character, else 0
    uint8_t attr;        // attribute
    uint8_t reserved;    // 0, so that rows of cells compare as bytes
};
static_assert(sizeof(LCD_CELL) == 6);

// One screen's content: the overlay layer, the icon row offsets and the cells.
struct LCD_SCREEN_BUF {
    // Layer row y, cell column c: the 8 pixels of that cell's pixel row.  Byte order in memory is
    // left to right (byte 0 holds the two leftmost pixels); 0 is transparent.
    uint32_t overlay[LCD_LAYER_ROWS][LCD_COLUMNS];
    // Per cell row, MMI pixel rows by which icons whose top row is that row are moved down
    // (positive) or up (negative) in the frame.
    int8_t icon_y[LCD_ROWS];
    LCD_CELL cells[LCD_ROWS][LCD_COLUMNS];
};

// The device-independent bitmap header of a graphic type: the 40-byte header then the colour
// table (blue, green, red, 0 per colour), as the host's bitmap copy takes it.
#pragma pack(push, 1)
struct LCD_BITMAP_INFO {
    uint32_t header_size;        // 40
    int32_t width;
    int32_t height;              // negative: rows run top-down
    uint16_t planes;             // 1
    uint16_t bit_count;
    uint32_t compression;        // 0, none
    uint32_t image_size;         // 0
    int32_t x_per_metre;         // 0
    int32_t y_per_metre;         // 0
    uint32_t colours_used;
    uint32_t colours_important;
    uint8_t colours[256][4];     // blue, green, red, 0; colours_used of them are meaningful
};
#pragma pack(pop)
static_assert(sizeof(LCD_BITMAP_INFO) == 40 + 256 * 4);

struct LCD_FRAME_DESC;
using LCD_RENDER_FN = void (*)(LCD_FRAME_DESC* fd);

// The frame and how cells map into it, built by Lcd_set_mode.
struct LCD_FRAME_DESC {
    uint8_t* frame;              // null in text style
    int32_t size;                // bytes
    const uint8_t* bg;           // per attribute row: background colour index (type 1: bit)
    const uint8_t* fg;           // per attribute row: glyph colour index
    const uint8_t* palette;      // overlay value 0-15 -> device colour (type 1: bit)
    int32_t width;               // frame pixels
    int32_t height;
    int32_t cell_w;              // frame pixels of one cell
    int32_t cell_h;
    int32_t cell_row_bytes;      // bytes of one row of cells
    int32_t row_bytes;           // bytes of one frame row
    int32_t col_bytes;           // bytes of one cell column within a frame row
    uint8_t type;                // LCD_MODE
    uint8_t scale;               // frame pixels per MMI pixel
    LCD_RENDER_FN fill;          // background (and overlay) only
    LCD_RENDER_FN glyph;         // character glyph (and overlay)
    LCD_RENDER_FN overlay;       // overlay pixels over what the frame holds
    // Working fields, set by Lcd_render_cell before each renderer call.
    int32_t rows;                // frame rows to produce
    int32_t glyph_row;           // glyph row of the first produced row
    uint8_t* out;                // first frame byte of the first produced row
    const uint32_t* in;          // overlay word of the first produced row
    const LCD_BITMAP_INFO* header;     // the bitmap header the host copies the frame with
};


// A pair of 32-bit numbers the host keeps in the display state.
struct LCD_PAIR {
    int32_t x;
    int32_t y;
};

// The display state.  The host copies the whole record aside before it prints the LCD and back
// afterwards, so everything the layer keeps lives inside it.
struct LCD_STATE {
    uint32_t view;               // 0 MMI screens, 1 service view
    uint8_t type;                // LCD_MODE
    // The screen rectangle, the default clipping window: the picture of the style in use in the
    // pixels that drawing takes (320 x 240 at start and in the graphic style; the host's 40 x 24
    // cells of its font in the text style).
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    LCD_PAIR chr;                // cell width and height in MMI pixels
    LCD_PAIR fnt;                // the host's font size
    LCD_PAIR scoff;              // the host's scroll offset
    LCD_PAIR prt;                // the host's print offset
    uint8_t full_redraw;         // 1: the next refresh renders every cell
    // Whether the screens go to a real display (LCD_DISPLAY_REAL, as after start-up) or only to the
    // simulator's picture of it.
    uint8_t display_state;
    LCD_FRAME_DESC fd;
    LCD_SCREEN_BUF* active;      // mmi or service
    LCD_SCREEN_BUF mmi;
    LCD_SCREEN_BUF service;
    // Shadows of what the last refresh rendered.
    uint32_t shadow_overlay[LCD_LAYER_ROWS][LCD_COLUMNS];
    LCD_CELL shadow_cells[LCD_ROWS][LCD_COLUMNS];
    int8_t shadow_icon_y[LCD_ROWS];
    uint8_t changed[LCD_CELLS];  // row-major, 1 = render at this refresh
    // The render cursor: the cell the renderers draw.
    int32_t cur_row;
    int32_t cur_col;
    const LCD_CELL* cur_cell;
    const uint32_t* cur_overlay;
};

extern LCD_STATE lcd;
constexpr uint8_t LCD_DISPLAY_REAL = 255;

// Icon row offsets every screen starts with (the MMI engine copies them into the active buffer
// at each screen entry): row 0: 0, row 1: +1, row 2: 0, rows 3-23: -1.
extern const int8_t mmi_icon_y[LCD_ROWS];

// While this holds anything but LCD_BOOT_LOGO_NONE, type 4 draws text backgrounds in the colour
// index of its low byte instead of the attribute's background.
constexpr int32_t LCD_BOOT_LOGO_NONE = 777;
extern int32_t bkgdColorBootLogo;

// Colour tables: [theme][attribute row].  Type 1 uses only lcd_mono_bg.
extern const uint8_t lcd_mono_bg[LCD_ATTR_COUNT];
extern const uint8_t lcd_theme_bg[2][LCD_ATTR_COUNT];
extern const uint8_t lcd_theme_fg[2][LCD_ATTR_COUNT];
extern const uint8_t lcd_mono_palette[16];
extern const uint8_t lcd_theme_palette[2][16];
// The bitmap headers of types 1, 2 and 4.
extern const LCD_BITMAP_INFO lcd_bmi_mono;
extern const LCD_BITMAP_INFO lcd_bmi_c16;
extern const LCD_BITMAP_INFO lcd_bmi_c256;
// The device colour (0xRRGGBB) of a colour index of a type's frame (type 1: bit value).
uint32_t Lcd_device_rgb(uint8_t type, uint8_t index);

// The pen table: lines, graphs and boxes draw with it (the pen number of a box is its attribute).
constexpr int32_t LCD_PEN_COUNT = 30;
constexpr int32_t LCD_PEN_PATTERN = 12;
constexpr int32_t LCD_PEN_SOLID = -2;
struct LCD_PEN {
    uint8_t colour[LCD_PEN_PATTERN];   // overlay values, a repeating pattern
    int32_t position;                  // LCD_PEN_SOLID, or -1..11: the pattern position
};
extern LCD_PEN lcd_pens[LCD_PEN_COUNT];

// ---------------------------------------------------------------------------------------------
// Display modes and frame buffers

// Once at start, with the host's frame memory: view 0, screen 320 x 240, cells 8 x 10, both
// screen buffers zeroed, the MMI buffer active, then Lcd_set_mode.  The display type is the
// host's and stays as it is.
void Lcd_init(uint8_t* frame);
// Rebuilds the frame descriptor for lcd.type on the frame and asks for a full redraw.  A null
// frame or a type other than 1, 2 or 4 gives text style (type 0, empty descriptor).
void Lcd_set_mode(uint8_t* frame);
// Theme 0 or 1 for types 2 and 4 (other values do nothing), then Lcd_set_mode(lcd_video_buf).
void Lcd_set_color_theme(int32_t theme);
// Renders every cell that changed since the last refresh into the frame.
void Lcd_refresh_frame();
// Renders the cell under the render cursor (lcd.cur_row, lcd.cur_col).
void Lcd_render_cell(LCD_FRAME_DESC* fd);
// Sets the render cursor to a cell (clipped: a position off the grid sets nothing, false).
bool Lcd_set_render_cursor(int32_t column, int32_t row);
// Stores value into frame bytes x .. x + width - 1 of rows y .. y + height - 1, row r starting
// at r x pitch; x and width in bytes.  Clipped to the frame.
void Lcd_fill_frame_rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t pitch,
                         uint8_t value);

// The renderers of each type (called through the descriptor).
void Lcd_mono_fill(LCD_FRAME_DESC* fd);
void Lcd_mono_glyph(LCD_FRAME_DESC* fd);
void Lcd_mono_overlay(LCD_FRAME_DESC* fd);
void Lcd_c16_fill(LCD_FRAME_DESC* fd);
void Lcd_c16_glyph(LCD_FRAME_DESC* fd);
void Lcd_c16_overlay(LCD_FRAME_DESC* fd);
void Lcd_c256_fill(LCD_FRAME_DESC* fd);
void Lcd_c256_glyph(LCD_FRAME_DESC* fd);
void Lcd_c256_overlay(LCD_FRAME_DESC* fd);

// The frame as 8-bit RGB (width x height x 3 bytes, rows top-down) through the type's colour
// table; false in text style or when capacity is too small.
bool Lcd_frame_rgb(uint8_t* rgb, int32_t capacity);
// Writes the frame as a PNG file of its own size (host/host_png.h result codes; PNG_ERR_ARGS in
// text style).
int32_t Lcd_write_png(const char* path);

// ---------------------------------------------------------------------------------------------
// Texts, attributes and icons (positions in cells)

// Writes length bytes of text into the cells from (column, row) with the attribute.
void Lcd_write_text(int32_t column, int32_t row, const char* text, int32_t length,
                    uint8_t attribute);
// Gives length cells from (column, row) the attribute, keeping their characters.
void Lcd_set_attr(int32_t column, int32_t row, int32_t length, uint8_t attribute);
// Blanks a block of cells with the attribute (clipped to the grid).
void Lcd_clear_cells(int32_t column, int32_t row, int32_t width, int32_t height,
                     uint8_t attribute);
// Places one frame of an icon with its top-left cell at (column, row).  The vertical offset
// (MMI pixel rows) moves the picture only in text style; option goes to the host painter.
void Lcd_put_icon(int32_t icon_id, int32_t frame, int32_t column, int32_t row,
                  int32_t v_offset, uint8_t attribute, uint8_t option);
// The same with the icon's record given (null: nothing); an icon without frames is not placed.
struct ICON_DEF;
void Lcd_put_icon_record(const ICON_DEF* icon, int32_t icon_id, int32_t frame, int32_t column,
                         int32_t row, int32_t v_offset, uint8_t attribute, uint8_t option);
// Copies one frame of an icon in the format (0-4) into dst, rows pitch bytes apart; false for
// an icon id without a record, a format above 4 or one the icon lacks.
bool Icon_render(uint8_t* dst, int32_t pitch, int32_t format, int32_t icon_id, int32_t frame,
                 uint8_t attribute);
// The same with the icon's record given.  A frame beyond the last gives the last, a negative
// frame the first; an icon without frames, or a pitch shorter than one bitmap row, gives false.
bool Icon_render_record(uint8_t* dst, int32_t pitch, int32_t format, const ICON_DEF* icon,
                        int32_t frame, uint8_t attribute);
// Renders the icon cell under the render cursor (called by Lcd_render_cell).
void Lcd_render_icon_cell(LCD_FRAME_DESC* fd);

// Icon bitmap formats.
constexpr int32_t ICON_FMT_DEFAULT = 0;   // the same as ICON_FMT_C256
constexpr int32_t ICON_FMT_MONO = 1;      // 1 bit, cells of 8 x 10, 1 byte per cell column
constexpr int32_t ICON_FMT_C16 = 2;       // 4 bits, 8 x 10, 4 bytes per cell column
constexpr int32_t ICON_FMT_MONO2X = 3;    // 1 bit, 16 x 20, 2 bytes per cell column
constexpr int32_t ICON_FMT_C256 = 4;      // 8 bits, 16 x 20, 16 bytes per cell column
constexpr uint8_t ICON_KEY_C16 = 13;      // transparent pixel value of format 2
constexpr uint8_t ICON_KEY_C256 = 0xFF;   // transparent pixel value of format 4
// Bytes one frame of an icon of width x height cells takes in a format (0 for a bad format).
int32_t Icon_frame_bytes(int32_t format, int32_t width, int32_t height);

// ---------------------------------------------------------------------------------------------
// What the screen engine hands the layer

// The map from every MMI_CODE (0-0xFFFE) to its glyph or icon: a single-byte character to the
// index of its glyph among the single-byte glyphs, a double-byte character to its index among
// the double-byte glyphs, each code of an icon to the icon's MMI id; all other codes to 0.  The
// engine fills it when it builds its tables (Build_mmicode_map); the cell renderers read it.
constexpr int MMICODE_MAP_SIZE = 0xFFFF;
extern uint16_t mmicode_map[MMICODE_MAP_SIZE];
// The LCD is drawn (set by Lcd_init); until then the start-up progress line writes nothing.
extern uint8_t lcd_is_up;
// The colour theme last chosen with Lcd_set_color_theme (0 or 1).
extern int32_t lcd_color_theme;
// The graphic the engine draws over the field it is drawing (the justification of a text field);
// a highlighted text written while it is the pill keeps the end cells' old attribute.
extern uint8_t text_artwork;
constexpr uint8_t TEXT_ARTWORK_PILL = 4;

// Icon formats (the index of a bitmap pointer is the format - 1).
constexpr int ICON_FORMAT_COUNT = 4;

// An icon: frame f is shown by the code base + f.
struct ICON_DEF {
    uint16_t base;            // MMI_CODE of the first frame (0x2001 and up)
    uint8_t width;            // cells
    uint8_t height;
    uint8_t frames;           // at least 1
    uint8_t invert;           // 1: a monochrome highlight inverts the picture
    uint16_t reserved;        // 0
    const uint8_t* bitmap[ICON_FORMAT_COUNT];   // null where the icon lacks the format
};

// What the layer asks of the screen engine, installed by it at start: the record of an icon id
// (null for an id without one) and whether the keypad test screen is the one shown (its colour
// swatches are painted straight into the frame).  While a member is null, no icon has a record
// and the keypad test is not shown.
struct LCD_SERVICES {
    const ICON_DEF* (*icon_record)(int32_t id);
    bool (*keypad_test_shown)();
};
extern LCD_SERVICES lcd_services;
// The record of an icon id through the services record; null without one.
const ICON_DEF* Lcd_icon_record(int32_t id);

// Resets the display state to program start (also run by the reset table): the services record
// is kept, as the engine installs it once.
void Lcd_reset();
