#include "link/linksvc.h"

#include "db/chg_uconn.h"
#include "host/host_ini.h"
#include "host/host_reset.h"

LINK_SERVICES link_services{};

void Link_install_services(const LINK_SERVICES& services)
{
    link_services = services;
    Chg_uconn_set_exit(services.exit_program);
}

bool Link_trace_on(const char* key) { return Ini_read_int(INI_SECTION_SHELL, key, 0) != 0; }

namespace {
// No services installed.
void Link_services_reset() { link_services = LINK_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "link/linksvc", Link_services_reset};
}  // namespace
