// What the simulator's own web requests reach in the program: the Session commands, the database
// files, the folder picker and the Simulator menu's task flags.
#include "host/host_install.h"
#include "web/system/sim_services.h"
#include "win/browsedir.h"
#include "win/dbfiles.h"
#include "win/mainmenu.h"
#include "win/session.h"

#include <cstdio>

namespace {
uint8_t* Task_flag(int32_t task)
{
    switch (task) {
    case SIM_TASK_REFR: return &sim_task_refr;
    case SIM_TASK_HVAC: return &sim_task_hvac;
    case SIM_TASK_LIGHT: return &sim_task_light;
    case SIM_TASK_MISC: return &sim_task_misc;
    default: return nullptr;
    }
}

bool Browse(const char* start, char* out)
{
    std::snprintf(browse_folder_name, sizeof browse_folder_name, "%s", start);
    return Browse_for_directory(out) != nullptr;
}
}  // namespace

extern "C" void Web_sim_services_install()
{
    Web_set_sim_services({[](const char* word) { return Session_command(word, nullptr); },
                          [](const char* name, const char* description) {
                              return Save_database_file(name, description, false);
                          },
                          Make_db_file_name, Browse, Task_flag});
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "win/websim", Web_sim_services_install};
}
