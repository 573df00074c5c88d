#include "db/dbstartup.h"
#include "db/dbbind.h"
#include "db/dblayout.h"
#include "db/dbreset.h"
#include "db/dbver.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "host/host_reset.h"

uint8_t db_is_initialized = 0;
void (*db_history_restore)() = nullptr;

namespace {
void Db_startup_reset()
{
    db_is_initialized = 0;
    db_history_restore = nullptr;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbstartup", Db_startup_reset};
}

void Db_startup()
{
    Db_lock();
    Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
    if (sram.size == 0)
        sram.size = DB_MEMORY_SIZE;
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
        Db_set_row_default(row, DB_RESET_UNTRACKED);
    // A stored image of defaults: the header of a new database with an empty heap, and the
    // layout record describing the build, so the heap keeps the stored copies from now on.
    Sram_hdr_init(nullptr, true);
    Db_layout_build();
    Db_bind_kernel_vars();
    ok_to_access_db = 1;
    Accumulate_msg_stats();
    pv::dbsy_upgrade_counter() = 5;
    db_is_initialized = 1;
    Db_unlock();
    if (db_history_restore)
        db_history_restore();
}
