// Boxes, level bars, key caps and the keypad test.
//
// One box operation draws every frame on the LCD: the rings of a rectangle with the dash pattern
// of a pen, plain, without its top edge, as a pill or with curved corners.  In graphic style it
// paints the overlay pixel layer of the active screen buffer; in text style the host's box
// painter draws it.  Positions of Lcd_box_px and Lcd_box_draw are pixels of the picture (the
// 320 x 240 screen in the graphic style, the host's cells in the text style: cells times lcd.chr),
// those of the other operations cells.
#pragma once
#include <cstdint>

// Box styles.
constexpr int32_t BOX_STYLE_PLAIN = 0;
constexpr int32_t BOX_STYLE_OPEN_TOP = 1;   // no top edge; the four corners stay
constexpr int32_t BOX_STYLE_PILL = 2;       // both ends curved over the full height
constexpr int32_t BOX_STYLE_ROUND = 3;      // four curved corners
// Curved boxes narrower than this are drawn plain.
constexpr int32_t BOX_CURVED_MIN_WIDTH = 24;

// The two highlight attributes and the attribute that keeps a box where it is given.
constexpr uint8_t BOX_ATTR_HIGHLIGHT = 1;
constexpr uint8_t BOX_ATTR_HIGHLIGHT_ALT = 18;
constexpr uint8_t BOX_ATTR_EXACT = 2;

// The pen row of a box attribute: the two highlight attributes draw with pens 0 and 10, any
// other attribute with the pen of its number (rows above the table clamp to its last row).
int32_t Box_pen_of_attr(int32_t attribute);

// A box given in cells: multiplied by the cell size, then Lcd_box_px.
void Lcd_box_cells(int32_t column, int32_t row, int32_t width, int32_t height, int32_t thickness,
                   int32_t attribute, int32_t style);
// A box in MMI pixels, with no extra host arguments.
void Lcd_box_px(int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness,
                int32_t attribute, int32_t style);
// The box itself.  Unless the attribute's low seven bits are 2 the box first grows by one pixel
// to the left and upward; then it is clipped to the display state's picture (lcd.width,
// lcd.height).  A box with nothing left on the
// screen draws nothing.  extra and text go to the host painter in text style only.
void Lcd_box_draw(int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness,
                  int32_t attribute, int32_t style, int32_t extra, const char* text);

// Level bar variables, set by the get functions of screens that show a bar.
extern int32_t bar_graph_rows;     // bar height in rows
extern int32_t bar_graph_start;    // percent
extern int32_t bar_graph_end;      // percent
extern int32_t bar_graph_border;   // 1: draw the frame

// A bar filled from start to end percent inside the cells (column, row, width, height): vertical
// when it is higher than wide in cells, else horizontal.  Percentages are clamped to 0-100;
// start at or above end leaves the bar empty (only the frame, when asked for).
void Lcd_level_bar(int32_t column, int32_t row, int32_t width, int32_t height, int32_t start,
                   int32_t end, int32_t border, int32_t attribute);

// Keypad test state.
constexpr int32_t TEST_KEY_COUNT = 128;
extern uint8_t test_process_keys;            // 1 while the keypad test screen takes the keys
extern uint8_t test_keys[TEST_KEY_COUNT];    // 1 once the key code was pressed
extern int32_t test_key;                     // the last key code offered

// A key label centred in width cells at row, in the highlight attribute once the key was
// pressed; with box_flag a box of height rows centred on the label's row.
void Lcd_key_cap(int32_t column, int32_t row, int32_t width, int32_t height, int32_t key,
                 int32_t style, int32_t box_flag, const char* label);
// The whole keypad as 27 key caps.
void Lcd_keypad_picture();

// The keypad test screen's key function: marks the key and redraws; false for a key code
// outside 1-127, which goes on to the usual dispatch.  Once all 27 keys of the picture are
// marked, every key shows "Operation Successful" on the message line for 10 seconds.
bool Keypad_test_key(int32_t key);
// Clears the 128 key marks.
void Keypad_test_clear_keys();

// What the keypad test needs of the screen engine, installed by it: setting the refresh level
// (refresh_mode), the centred message-line phrase with its time-out in seconds, and the redraw
// of the shown screen.  While none is installed, or for a null member, that step is skipped and
// the keypad test only keeps its own state.
struct KEYPAD_TEST_ENGINE {
    void (*set_refresh_mode)(int32_t level);
    void (*show_phrase_centered)(int32_t phrase, int32_t timeout_s);
    void (*refresh_screen)();
};
void Keypad_test_set_engine(const KEYPAD_TEST_ENGINE* engine);

// Resets the state above to program start (run by the reset table).
void Lcd_box_reset();
