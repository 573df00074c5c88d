// Stored images survive from earlier runs and other builds with any bytes: check them.  An input
// is a stored image header followed by patches (a 24-bit offset, a length and that many bytes)
// applied to the image of this build, so the check reaches its table and row findings; the check
// may finish a pending heap operation, which must stay in the memory.  After a usable image the
// stored-row search and the version record read the stored layout.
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

namespace {
std::vector<unsigned char> memory_at_start;
constexpr size_t PATCH_HEAD = 4;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Kernel_vars_reset();
        Kernel_reset();
        Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
        sram.size = DB_MEMORY_SIZE;
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            Db_set_row_default(i, DB_RESET_PLAIN);
        Sram_hdr_init(nullptr, true);
        Db_layout_build();
        const auto* m = reinterpret_cast<const unsigned char*>(&db_memory);
        memory_at_start.assign(m, m + sizeof db_memory);
        started = true;
    }
    std::memcpy(&db_memory, memory_at_start.data(), memory_at_start.size());
    const size_t head = size < sizeof(SRAM_HDR) ? size : sizeof(SRAM_HDR);
    std::memcpy(&sram, data, head);
    size_t at = head;
    auto* mem = reinterpret_cast<unsigned char*>(&db_memory);
    while (at + PATCH_HEAD <= size) {
        const uint32_t offset = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % DB_MEMORY_SIZE;
        size_t len = data[at + 3];
        at += PATCH_HEAD;
        if (len > size - at)
            len = size - at;
        if (len > DB_MEMORY_SIZE - offset)
            len = DB_MEMORY_SIZE - offset;
        std::memcpy(mem + offset, data + at, len);
        at += len;
    }
    Db_check_stored_layout();
    if (dbparm.cnt != 0) {
        VERSION_REC v;
        Version_rec_build(&v, sram.version, static_cast<int32_t>(sram.ver_ext));
        Db_stored_row_of(4780);
        Db_stored_row_of(9899);
    }
    Db_store_reset();
    return 0;
}
