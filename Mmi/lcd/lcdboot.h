// The start-up progress line: while the firmware starts, before any display step runs, the
// start-up steps write their progress on row 22 of the LCD and have it rendered into the frame
// at once.
#pragma once
#include <cstdint>

// Phrases the start-up shows.
enum MMI_BOOT_PHRASE : int32_t {
    PH_Initializing_ = 0,
    PH_Initialize_PCTS = 1,   // a format with one %s
    PH_I_O_Network = 2,
    PH_Upload_failed_ = 3,
};
const char* Boot_phrase_text(MMI_BOOT_PHRASE id);

// Writes at most 40 characters of text at (column, row), padded with blanks to width; nothing
// while the display is not up.
void Boot_status_at(int32_t column, int32_t row, const char* text, int32_t width, int32_t colour);
void Boot_status_phrase(MMI_BOOT_PHRASE id);
void Boot_status_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows a text on the progress line; an empty text clears it.
void Boot_status_text(const char* text);
