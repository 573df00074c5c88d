// What the firmware start-up asks of the MMI before the display and phrase tables exist: the
// start-up progress line (row 22 of the LCD text screen) and the MMI's ready counter.
#pragma once
#include <cstdint>

// Set by the MMI task once its tables and screen are ready; the start-up waits for it before
// the MMI's second wake.
extern int32_t mmi_init_counter;
// The LCD text screen is drawn; until then the progress line writes nothing.
extern uint8_t lcd_is_up;

// Phrases the start-up shows.
enum MMI_BOOT_PHRASE : int32_t {
    PH_Initializing_ = 0,
    PH_Initialize_PCTS = 1,   // a format with one %s
    PH_I_O_Network = 2,
};
const char* Boot_phrase_text(MMI_BOOT_PHRASE id);

// Writes at most 40 characters of text at (column, row), padded with blanks to width; nothing
// while the display is not up.
void Boot_status_at(int32_t column, int32_t row, const char* text, int32_t width, int32_t colour);
void Boot_status_phrase(MMI_BOOT_PHRASE id);
void Boot_status_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows a text on the progress line; an empty text clears it.
void Boot_status_text(const char* text);

// The LCD text screen rows 0-23, 40 characters each (what the progress line writes into).
extern char lcd_text[24][41];
