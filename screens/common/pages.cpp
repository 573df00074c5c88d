/*
 * Fills one static page catalogue at install and hands its address to the page engine; a reset
 * empties it and withdraws the address, both functions being called through the registrations at
 * the end.
 */
#include "screens/common/pages.h"

#include "host/host_install.h"
#include "host/host_reset.h"

namespace {
WEB_CATALOGUE catalogue;
}  // namespace

extern "C" void Web_catalogue_install()
{
    catalogue = WEB_CATALOGUE{};
    Web_catalogue_fill(&catalogue);
    Web_set_catalogue(&catalogue);
}

namespace {
// No catalogue until the install table runs again.
void Web_catalogue_reset()
{
    catalogue = WEB_CATALOGUE{};
    Web_set_catalogue(nullptr);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "screens/common/pages", Web_catalogue_reset};
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/common/pages", Web_catalogue_install};
}  // namespace
