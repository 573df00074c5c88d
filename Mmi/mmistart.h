// The MMI's one-time set-up and the display start, as the host calls them at start.
#pragma once
#include <cstdint>

// Code map, phrase tables and name tables (built with the MMI).
void Mmi_build_tables();
// Starts the display in text mode 320 x 240 with 8 x 10 cells on the video buffer.
void Lcd_init(uint8_t* video_buffer, int32_t flag);
// Selects the colour palettes (theme 0 or 1) and sets up the display again.
void Lcd_set_color_theme(int32_t theme);
extern int32_t lcd_color_theme;
