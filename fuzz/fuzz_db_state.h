// The database state the database fuzz targets start every input from: a controller's database at
// its defaults with its layout built, taken once and put back before each input.
#pragma once
#include "db/startup/dbbind.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/startup/dbload.h"
#include "db/dbmem.h"
#include "db/startup/dbreset.h"
#include "db/dbver.h"
#include "db/parmdef.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"

#include <cstring>
#include <vector>

namespace fuzz_db {
inline std::vector<unsigned char> memory_at_start;
inline std::vector<unsigned char> work_at_start;

// Resets the kernel and builds the database at its defaults.  Targets call `Snapshot` once their
// own set-up on top of it is done.
inline void Start_defaults()
{
    Kernel_vars_reset();
    Kernel_reset();
    Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
    sram.size = DB_MEMORY_SIZE;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    Sram_hdr_init(nullptr, true);
    Db_layout_build();
    ok_to_access_db = 1;
}

// Keeps the database memory and working storage as they are now.
inline void Snapshot()
{
    const auto* m = reinterpret_cast<const unsigned char*>(&db_memory);
    memory_at_start.assign(m, m + sizeof db_memory);
    work_at_start.assign(db_work, db_work + DB_WORK_SIZE);
}

// Puts the kept state back and rebuilds what is derived from it.
inline void Restore()
{
    std::memcpy(&db_memory, memory_at_start.data(), memory_at_start.size());
    std::memcpy(db_work, work_at_start.data(), work_at_start.size());
    Db_store_reset();
    Db_layout_build();
}
}  // namespace fuzz_db
