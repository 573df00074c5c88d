/*
 * Keeps the installed service record, copied whole on installation and put back to null entries by
 * a reset.
 */
#include "Mmi/mmisvc.h"

#include "host/host_reset.h"

MMI_SERVICES mmi_services{};

void Mmi_set_services(const MMI_SERVICES& services) { mmi_services = services; }

void Mmisvc_reset() { mmi_services = MMI_SERVICES{}; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/mmisvc", Mmisvc_reset};
}
