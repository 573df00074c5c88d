/*
 * Calls the ten install routines of the request handlers in turn, through one function that a
 * static entry registers under the services rank.
 */
#include "host/host_install.h"
#include "vip/viphandlers.h"

extern "C" void Vip_handlers_install()
{
    Vip_ident_install();
    Vip_tree_install();
    Vip_points_install();
    Vip_values_install();
    Vip_alarms_install();
    Vip_commands_install();
    Vip_setpoints_install();
    Vip_case_install();
    Vip_history_install();
    Vip_records_install();
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "vip/vipinstall", Vip_handlers_install};
}
