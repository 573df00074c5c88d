/*
 * Keeps the display's shared state and answers the drawing interface without drawing a pixel: the
 * renderers are empty, and the cursor, icon and colour queries return false or zero. Lcd_init
 * marks the display up and passes on to Lcd_set_mode, which only asks for a full redraw, a request
 * that nothing but Lcd_reset clears here.
 */
#include "Mmi/lcd.h"

#include <cstring>

#include "Mmi/mmiboot.h"
#include "Mmi/mmistart.h"
#include "host/host_reset.h"

LCD_STATE lcd;
int32_t bkgdColorBootLogo = LCD_BOOT_LOGO_NONE;
LCD_PEN lcd_pens[LCD_PEN_COUNT];

const int8_t mmi_icon_y[LCD_ROWS] = {0, 1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

uint8_t Lcd_attr_row(uint8_t attribute)
{
    const uint8_t row = attribute & LCD_ATTR_ROW_MASK;
    // An attribute past the tables takes their last row, so the result always fits an array of
    // LCD_ATTR_COUNT entries.
    return row < LCD_ATTR_COUNT ? row : LCD_ATTR_COUNT - 1;
}

void Lcd_reset()
{
    std::memset(&lcd, 0, sizeof lcd);
    // Must follow the memset, which nulls the pointer.
    lcd.active = &lcd.mmi;
    bkgdColorBootLogo = LCD_BOOT_LOGO_NONE;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/lcd", Lcd_reset};
}

void Lcd_init(uint8_t* frame)
{
    lcd_is_up = 1;
    Lcd_set_mode(frame);
}
void Lcd_set_mode(uint8_t*) { lcd.full_redraw = 1; }
void Lcd_set_color_theme(int32_t theme)
{
    if (theme == 0 || theme == 1)
        lcd_color_theme = theme;
}
void Lcd_refresh_frame() {}
void Lcd_render_cell(LCD_FRAME_DESC*) {}
bool Lcd_set_render_cursor(int32_t, int32_t) { return false; }
void Lcd_fill_frame_rect(int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t) {}
void Lcd_mono_fill(LCD_FRAME_DESC*) {}
void Lcd_mono_glyph(LCD_FRAME_DESC*) {}
void Lcd_mono_overlay(LCD_FRAME_DESC*) {}
void Lcd_c16_fill(LCD_FRAME_DESC*) {}
void Lcd_c16_glyph(LCD_FRAME_DESC*) {}
void Lcd_c16_overlay(LCD_FRAME_DESC*) {}
void Lcd_c256_fill(LCD_FRAME_DESC*) {}
void Lcd_c256_glyph(LCD_FRAME_DESC*) {}
void Lcd_c256_overlay(LCD_FRAME_DESC*) {}
bool Icon_render(uint8_t*, int32_t, int32_t, int32_t, int32_t, uint8_t) { return false; }
void Lcd_render_icon_cell(LCD_FRAME_DESC*) {}
int32_t Icon_frame_bytes(int32_t, int32_t, int32_t) { return 0; }
uint32_t Lcd_device_rgb(uint8_t, uint8_t) { return 0; }
