/*
 * Defines the one shared service record, empty at first, and registers a reset that empties it
 * again.
 */
#include "db/startup/dbstartup_services.h"

#include "host/host_reset.h"

DB_STARTUP_SERVICES db_startup_services;

namespace {
// Nothing installed.
void Db_startup_services_reset() { db_startup_services = DB_STARTUP_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/startup/dbstartup_services", Db_startup_services_reset};
}  // namespace
