/*
 * Passes a message to the installed box function, or prints it to stderr and answers Yes or OK
 * when none is set.
 */
#include "win/host_core/host_msgbox.h"

#include <cstdio>

namespace {
HOST_MSGBOX_FN message_box = nullptr;

int First_button(uint32_t flags)
{
    // The low four bits select the button set; higher flags do not matter.
    switch (flags & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    default: return IDOK;
    }
}
}

void Host_set_message_box(HOST_MSGBOX_FN fn) { message_box = fn; }

int Host_message_box(HOST_WINDOW owner, uint32_t flags, const char* caption, const char* text)
{
    if (message_box)
        return message_box(owner, flags, caption ? caption : "", text ? text : "");
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    return First_button(flags);
}
