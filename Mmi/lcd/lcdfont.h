// The LCD's glyph fonts, generated at build time (tools/lcd_font_build.cpp) from freely licensed
// fonts.  Record k of a single-byte font is the glyph of the k-th single-byte character with a
// glyph (the code map's glyph number); record k of the double-width font is that of
// lcd_db_glyph_codes[k].  Rows run top-down, the most significant bit leftmost.
#pragma once
#include <cstdint>

constexpr int32_t LCD_SB_GLYPHS = 147;
constexpr int32_t LCD_DB_GLYPHS = 744;
constexpr int32_t LCD_CELL_ROWS_SMALL = 10;   // glyph rows of types 1 and 2
constexpr int32_t LCD_CELL_ROWS_LARGE = 20;   // glyph rows of type 4

// Code, 10 rows of one byte, 0.
constexpr int32_t LCD_FONT_8X10_RECORD = 12;
constexpr int32_t LCD_FONT_8X10_ROWS = 1;     // offset of the first row
extern const uint8_t lcd_font_8x10[LCD_SB_GLYPHS][LCD_FONT_8X10_RECORD];
// The code as two bytes (0, code), 20 rows of two bytes.
constexpr int32_t LCD_FONT_16X20_RECORD = 42;
constexpr int32_t LCD_FONT_16X20_ROWS = 2;
extern const uint8_t lcd_font_16x20[LCD_SB_GLYPHS][LCD_FONT_16X20_RECORD];
// Lead byte, trail byte, 20 rows of four bytes (bytes 0-1 the first half, 2-3 the second).
constexpr int32_t LCD_FONT_32X20_RECORD = 82;
constexpr int32_t LCD_FONT_32X20_ROWS = 2;
extern const uint8_t lcd_font_32x20[LCD_DB_GLYPHS][LCD_FONT_32X20_RECORD];
// The glyph types 1 and 2 draw for every double-width character: 10 rows, left byte for the
// first cell, right byte for the second.
extern const uint8_t lcd_dbcs_placeholder[LCD_CELL_ROWS_SMALL][2];
// The codes (lead x 256 + trail) of the double-width glyphs, ascending.
extern const uint16_t lcd_db_glyph_codes[LCD_DB_GLYPHS];
