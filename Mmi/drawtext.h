// Drawing the working copy of a screen into the LCD cells: the fixed texts, the fields with
// their values, icons and graphics, the focus and the edit cursor, and the header row; and how a
// field value is formatted by field type and justified into its width.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"

// Justify codes.
constexpr uint8_t JUSTIFY_LEFT = 0;
constexpr uint8_t JUSTIFY_CENTRE = 1;   // "C"
constexpr uint8_t JUSTIFY_RIGHT = 2;    // "R"
constexpr uint8_t JUSTIFY_COLON_END = 5;      // ";": ":" in the last position
constexpr uint8_t JUSTIFY_DOTS_QUERY = 6;     // ".": dots, "?" in the last position
constexpr uint8_t JUSTIFY_COLON_AFTER = 7;    // ":": ":" right after the text
constexpr uint8_t JUSTIFY_QUERY_AFTER = 8;    // "?": "?" right after the text

constexpr int32_t DISP_TEXT_SIZE = 41;
extern char fld_disp_text[DISP_TEXT_SIZE];

// Graphic kinds of text_artwork.
constexpr uint8_t ART_NONE = 0, ART_UNDERLINE = 1, ART_LINES = 2, ART_BOX = 3, ART_PILL = 4,
                  ART_LEVEL_BAR = 5, ART_SCHEDULE = 6, ART_GRID = 7, ART_PAGE_BAR = 8,
                  ART_KEYPAD = 9;

// Writes exactly width characters (width clipped to 1-40) and a terminator into dst.
void Text_justify(char* dst, const char* src, uint8_t justify, int32_t width);
// Formats the field value of the field by its type into the display text buffer.
void Field_format_value(const SCREEN_FIELD* field);
constexpr int32_t DRAW_SCREEN_TEXTS = 1;
constexpr int32_t DRAW_DIALOG_TEXTS = 2;
void Mmi_draw_texts(int32_t which);
void Mmi_draw_fields();
void Mmi_draw_header();
uint8_t Field_node_data_pending(uint16_t pnum);
// The short name of a unit code ("psi", "\260F"; "" outside the codes) into dst, which holds
// UNIT_NAME_SIZE bytes or more.
constexpr size_t UNIT_NAME_SIZE = 4;
void Units_name(char* dst, int32_t unit);

// The get function of the keypad test screen: its field is the keypad picture, and the screen
// takes the keys while it is drawn.
void Get_keypad_test();
// The keypad test screen's set function: the key marks of the display layer are cleared.
void Clear_test_keys();

void Drawtext_reset();
