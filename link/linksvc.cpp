#include "link/linksvc.h"

#include "db/changes/chg_uconn.h"
#include "host/host_clock.h"
#include "host/host_ini.h"
#include "host/host_reset.h"

#include <cstring>

LINK_SERVICES link_services{};

void Link_install_services(const LINK_SERVICES& services)
{
    link_services = services;
    Chg_uconn_set_exit(services.exit_program);
}

namespace {
// The trace switches as last read from the settings file.  A message that arrives finds its
// switch here: the file is looked at (a stat of it at least) at most once per
// TRACE_RECHECK_MS, not for every message.
constexpr uint32_t TRACE_RECHECK_MS = 1000;
struct TRACE_SWITCH {
    const char* key;
    bool read;
    uint32_t read_ms;   // host tick of the last reading
    bool on;
};
TRACE_SWITCH trace_switches[] = {{"Mon46Load", false, 0, false},
                                 {"MonGlPut", false, 0, false},
                                 {"DebugVIP", false, 0, false}};
}  // namespace

bool Link_trace_on(const char* key)
{
    for (TRACE_SWITCH& t : trace_switches) {
        if (std::strcmp(t.key, key) != 0)
            continue;
        const uint32_t now = Host_tick_ms();
        if (!t.read || now - t.read_ms >= TRACE_RECHECK_MS) {
            t.on = Ini_read_int(INI_SECTION_SHELL, key, 0) != 0;
            t.read = true;
            t.read_ms = now;
        }
        return t.on;
    }
    return Ini_read_int(INI_SECTION_SHELL, key, 0) != 0;
}

namespace {
// No services installed; the trace switches are read again at their next use.
void Link_services_reset()
{
    link_services = LINK_SERVICES{};
    for (TRACE_SWITCH& t : trace_switches)
        t.read = false;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "link/linksvc", Link_services_reset};
}  // namespace
