/*
 * Forwards beep and clipboard requests to the callbacks in one shared table; where a callback is
 * null, the beep does nothing and the clipboard calls return 0.
 */
#include "host/host_ui.h"

#include "host/host_reset.h"

namespace {
HOST_UI_SERVICES services{};

void Host_ui_reset() { services = HOST_UI_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/ui", Host_ui_reset};
}  // namespace

void Host_set_ui_services(const HOST_UI_SERVICES& s) { services = s; }

void Host_error_beep()
{
    if (services.beep)
        services.beep();
}

int Host_clipboard_put_text(const char* text)
{
    if (!text || !services.clipboard_put)
        return 0;
    return services.clipboard_put(text) ? 1 : 0;
}

int32_t Host_clipboard_get_text(char* out, int32_t size)
{
    if (!out || size <= 0)
        return 0;
    out[0] = '\0';
    if (!services.clipboard_get)
        return 0;
    int32_t n = services.clipboard_get(out, size);
    // Whatever the service did, the text ends inside the buffer.
    if (n < 0)
        n = 0;
    // One byte is kept for the terminator: with size 8, a reported 8 becomes 7 and the zero lands
    // on out[7].
    if (n > size - 1)
        n = size - 1;
    out[n] = '\0';
    return n;
}
