// The MMI's one-time set-up and the display start, as the host calls them at start.
#pragma once
#include <cstdint>

// Builds the MMI's tables once: the character-code map, the phrase tables of all eight
// languages, the id-name table; hands the list tables and the phrase lookup to the database.
// Later calls return at once.
void Mmi_build_tables();
// Forgets that the tables were built and empties them (tests).
void Mmi_tables_reset();
// Fills in the MMI entries of the change actions' services record (db/changes/chg_services.h): the
// shown screen, the refresh request and the texts of list entries.
void Mmi_chg_services_install();

// The map from every MMI_CODE (0-0xFFFE) to its glyph or icon: a single-byte character to the
// index of its glyph among the single-byte glyphs, a double-byte character to its index among
// the double-byte glyphs, each code of an icon to the icon's MMI id; all other codes to 0.
// The map itself, mmicode_map, is the LCD layer's (Mmi/lcd/lcd.h).
void Build_mmicode_map();

// The single-byte glyphs: codes 32-130, 176 and the accented letters 192-252 of the languages.
constexpr int SB_GLYPH_COUNT = 147;
extern uint8_t sb_glyph_codes[SB_GLYPH_COUNT];
// The double-byte glyphs (lead x 256 + trail), those of the generated double-width font.
extern const uint16_t* db_glyph_codes;
extern int32_t db_glyph_count;

// The display start and its colour theme (Lcd_init, Lcd_set_color_theme) are the LCD layer's.
// (lcd_color_theme, the theme last chosen, is the layer's too.)
#include "Mmi/lcd/lcd.h"
