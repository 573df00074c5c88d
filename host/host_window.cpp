#include "host/host_window.h"

namespace {
void (*restore_main_window)() = nullptr;
}

void Restore_main_window()
{
    if (restore_main_window)
        restore_main_window();
}

void Host_set_restore_main_window(void (*fn)()) { restore_main_window = fn; }
