// The post-load fix-up.
#include "db/dbfixup.h"

#include "db/dbload.h"
#include "db/dbresync.h"
#include "db/dbver.h"
#include "host/host_reset.h"

// Points the two load hooks at their functions and holds db_loaded_version, which a reset puts
// back to the build's version.
int32_t db_loaded_version = DB_BUILD_VERSION;

void Db_post_load_fixup(const DB_STREAM*) {}
void Bdpt_num_convert(int32_t, uint16_t*) {}
void Acfg_route_convert(const uint8_t*, int32_t) {}
void Db_convert_3_to_4(int32_t, int32_t, int32_t) {}

// Has to run before a load, or the load finds neither hook set.
void Db_fixup_install()
{
    db_resync_self_description = Db_resync_self_description;
    db_post_load_fixup = Db_post_load_fixup;
}

namespace {
// No stream loaded yet in this run.
void Db_fixup_reset() { db_loaded_version = DB_BUILD_VERSION; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbfixup", Db_fixup_reset};
}  // namespace
