#include "link/linksvc.h"

#include "db/chg_uconn.h"
#include "host/host_ini.h"

LINK_SERVICES link_services{};

void Link_install_services(const LINK_SERVICES& services)
{
    link_services = services;
    Chg_uconn_set_exit(services.exit_program);
}

bool Link_trace_on(const char* key) { return Ini_read_int(INI_SECTION_SHELL, key, 0) != 0; }

void Link_services_reset() { link_services = LINK_SERVICES{}; }
