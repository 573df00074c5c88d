// What the firmware start-up asks of the MMI before the display and phrase tables exist: the
// start-up progress line (row 22 of the LCD text screen) and the MMI's ready counter.
#pragma once
#include <cstdint>

// Set by the MMI task once its tables and screen are ready; the start-up waits for it before
// the MMI's second wake.
extern int32_t mmi_init_counter;
// The progress line itself, its phrases and lcd_is_up are the LCD layer's.
#include "Mmi/lcd/lcdboot.h"

// The LCD text screen rows 0-23, 40 characters each (what the progress line writes into).
extern char lcd_text[24][41];
