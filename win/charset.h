// The character-set tools of the Session: the usage of every code-page byte in the phrase texts
// per language ("ASCIIUSAGE"), the glyph tables of the LCD drawn again from the LCD window's font
// ("S1_ASCII" small single-byte, "L1_ASCII" large single-byte, "L1_ASIAN" large double-byte; only
// in the text style, where the LCD shows that font), and the list of character codes a font
// capture needs ("FONT_FILTER").
#pragma once
#include <cstdint>

#include "win/settings.h"

// Flags of every 16-bit character code.
constexpr int32_t ASIAN_CODE_COUNT = 65536;

// The windowing layer draws one character: the UTF-16 code in white on a black cell of
// cell_w x cell_h pixels (at most 32 x 20) at (x, y) with the font, without antialiasing, and
// reads the cell back top-down into rows of 4 bytes each, the leftmost pixel in the high bit of
// the first byte, ink 1.  False when it cannot draw.
constexpr int32_t CHARSET_CELL_W_MAX = 32;
constexpr int32_t CHARSET_CELL_H_MAX = 20;
constexpr int32_t CHARSET_ROW_BYTES = 4;
using CHARSET_CELL_FN = bool (*)(const LOGFONT& font, uint16_t code, int32_t cell_w, int32_t cell_h,
                                 int32_t x, int32_t y, uint8_t* rows);
void Charset_set_cell_renderer(CHARSET_CELL_FN render);

// The table of byte usage per language on the Session console: 1.
int32_t Ascii_usage_report();
// The table files "../win/s1_ascii.tmp", "../win/l1_ascii.tmp" and "../win/l1_asian.tmp": 1 when
// written, 0 when refused (graphic style), not creatable, or (L1_ASIAN) stopped with ESC.
int32_t Make_s1_ascii_table();
int32_t Make_l1_ascii_table();
int32_t Make_l1_asian_table();
// "../make817/fontfilt.txt" in any style: 1 when complete, 0 when not creatable or stopped.
int32_t Make_font_filter();
// Clears the flags, then sets those of every code of the Asian languages' phrase texts, and
// code 0.
void Collect_asian_codes(uint8_t* flags);
