// The start-up progress line: while the firmware starts, before any display step runs, the
// start-up steps write their progress on row 22 and have it rendered into the frame at once.
#include "Mmi/lcd/lcdboot.h"

#include <cstdarg>
#include <cstdio>

#include <cstring>

#include "Mmi/lcd/lcd.h"
#include "kernel/text.h"

namespace {
constexpr int32_t STATUS_TEXT_MAX = LCD_COLUMNS;   // bytes of the text that can show
constexpr int32_t STATUS_COLUMN = 3;
constexpr int32_t STATUS_ROW = 22;
constexpr int32_t STATUS_WIDTH = 34;
constexpr int32_t STATUS_ATTRIBUTE = 10;
constexpr int32_t PRINTF_BUFFER = 2000;
}  // namespace

const char* Boot_phrase_text(MMI_BOOT_PHRASE id)
{
    switch (id) {
    case PH_Initializing_: return "Initializing...";
    case PH_Initialize_PCTS: return "Initialize %s";
    case PH_I_O_Network: return "I/O Network";
    case PH_Upload_failed_: return "Upload failed";
    }
    return "";
}

void Boot_status_at(int32_t column, int32_t row, const char* text, int32_t width, int32_t colour)
{
    if (!lcd.fd.frame || !text)
        return;
    if (column < 0 || column >= LCD_COLUMNS || row < 0 || row >= LCD_ROWS)
        return;
    if (width > LCD_COLUMNS - column)
        width = LCD_COLUMNS - column;
    if (width <= 0)
        return;
    char line[STATUS_TEXT_MAX + 1];
    const int32_t kept = Str_copy_dbcs(line, text, STATUS_TEXT_MAX);
    if (kept < width)
        std::memset(line + kept, ' ', static_cast<size_t>(width - kept));
    Lcd_write_text(column, row, line, width, static_cast<uint8_t>(colour));
    for (int32_t c = column; c < column + width; ++c) {
        if (Lcd_set_render_cursor(c, row))
            Lcd_render_cell(&lcd.fd);
    }
}

void Boot_status_text(const char* text)
{
    Boot_status_at(STATUS_COLUMN, STATUS_ROW, text ? text : "", STATUS_WIDTH, STATUS_ATTRIBUTE);
}

void Boot_status_phrase(MMI_BOOT_PHRASE id)
{
    Boot_status_text(Boot_phrase_text(id));
}

void Boot_status_printf(const char* format, ...)
{
    char text[PRINTF_BUFFER];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Boot_status_text(text);
}
