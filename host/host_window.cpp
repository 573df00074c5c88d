/*
 * Forwards main-window requests to the callbacks in one shared table; a null entry, as after a
 * reset, makes its request do nothing.
 */
#include "host/host_window.h"
#include "host/host_ini.h"
#include "host/host_reset.h"

namespace {
HOST_WINDOW_SERVICES services{};
}

void Host_set_window_services(const HOST_WINDOW_SERVICES& s) { services = s; }

void Restore_main_window()
{
    // Tested first, so the setting is not looked up when no callback could use it.
    if (!services.restore)
        return;
    const bool move_pointer =
        Ini_read_int(INI_SECTION_SHELL, INI_KEY_MOUSE_POS, 0, INI_FILE_NAME) != 0;
    services.restore(move_pointer);
}

void Show_main_window_inactive()
{
    if (services.show_inactive)
        services.show_inactive();
}

void Destroy_main_window()
{
    if (services.destroy)
        services.destroy();
}

namespace {
void Host_window_reset() { services = HOST_WINDOW_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/window", Host_window_reset};
}
