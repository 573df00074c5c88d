#include "Mmi/mmiboot.h"
#include "host/host_reset.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int32_t mmi_init_counter = 0;
uint8_t lcd_is_up = 0;
char lcd_text[24][41];

namespace {
// The display not up, the MMI not ready.
void Mmi_boot_reset()
{
    mmi_init_counter = 0;
    lcd_is_up = 0;
    std::memset(lcd_text, 0, sizeof lcd_text);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/mmiboot", Mmi_boot_reset};
}

const char* Boot_phrase_text(MMI_BOOT_PHRASE id)
{
    switch (id) {
    case PH_Initializing_: return "Initializing...";
    case PH_Initialize_PCTS: return "Initialize %s";
    case PH_I_O_Network: return "I/O Network";
    }
    return "";
}

void Boot_status_at(int32_t column, int32_t row, const char* text, int32_t width, int32_t)
{
    if (!lcd_is_up || row < 0 || row >= 24 || column < 0 || column >= 40 || !text)
        return;
    char* line = lcd_text[row];   // blank-filled by the display start
    const int32_t room = 40 - column;
    const int32_t len = static_cast<int32_t>(strnlen(text, 40));
    const int32_t n = len < room ? len : room;
    std::memcpy(line + column, text, static_cast<size_t>(n));
    for (int32_t i = n; i < width && column + i < 40; ++i)
        line[column + i] = ' ';
}

void Boot_status_text(const char* text)
{
    Boot_status_at(3, 22, text ? text : "", 34, 10);
}

void Boot_status_phrase(MMI_BOOT_PHRASE id)
{
    Boot_status_text(Boot_phrase_text(id));
}

void Boot_status_printf(const char* format, ...)
{
    char text[2000];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Boot_status_text(text);
}
