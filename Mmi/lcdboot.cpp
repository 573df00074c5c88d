// The start-up progress line: while the firmware starts, before any display step runs, the
// start-up steps write their progress on row 22 and have it rendered into the frame at once.
#include <cstdarg>
#include <cstdio>

#include "Mmi/lcd.h"
#include "Mmi/mmiboot.h"

void Boot_status_at(int32_t, int32_t, const char*, int32_t, int32_t) {}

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
