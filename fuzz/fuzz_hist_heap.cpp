// The backup heaps come back from battery-backed memory and from current.hst after a power loss:
// rebuild the pages from any heap chain, journal entry and page records, compact and merge them,
// run a backup over what was rebuilt and list the heaps.  Nothing may read or write outside a
// page, a heap or a work buffer.
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "host/host_console.h"
#include "host/host_paths.h"
#include "kernel/kernel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {
constexpr int32_t LDPS_MAX = 40;
constexpr int32_t BLOCKS = 4;   // flash heaps 2 to 5 get bytes of the input
constexpr size_t DESCRIPTORS = HIST_HEAP_COUNT * sizeof(HIST_HEAP_INFO);
constexpr size_t JOURNAL = 32;

void Quiet(std::string_view, void*) {}

char scratch_dir[] = "/tmp/qz_fuzz_hist_XXXXXX";
void Remove_scratch() { std::filesystem::remove_all(scratch_dir); }

size_t Take(const uint8_t*& data, size_t& size, void* out, size_t n)
{
    const size_t k = n < size ? n : size;
    std::memcpy(out, data, k);
    data += k;
    size -= k;
    return k;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Host_set_console_sink(Quiet, nullptr);
        Kernel_vars_reset();
        if (!mkdtemp(scratch_dir))
            std::abort();
        std::atexit(Remove_scratch);
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", scratch_dir);
        started = true;
    }
    if (size < 2)
        return 0;
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
        if (std::strncmp(Db_parm_name(row), "hist_", 5) == 0)
            Db_set_row_default(row, DB_RESET_PLAIN);
    Hist_files_init();
    Hist_archive_limit_set();
    std::remove(current_file_name);

    const uint8_t flags = data[0];
    const int32_t ldps = 1 + data[1] % LDPS_MAX;
    data += 2;
    size -= 2;
    for (int32_t i = 0; i < ldps; ++i) {
        pv::set::hist_ldp_create_time(i, 1000 + i);
        pv::set::hist_ldp_samp_rate(i, static_cast<uint8_t>(1 + i % 7));
        pv::set::hist_ldp_data_type(i, static_cast<uint8_t>(i % 5));
        Take(data, size, pv::hist_sram_info(i), sizeof(HIST_LDP_INFO));
    }
    pv::hist_num_of_ldps() = static_cast<uint16_t>(ldps);
    Take(data, size, pv::ptr::hist_sram_heap_info(), DESCRIPTORS);
    Take(data, size, pv::ptr::hist_sram_atomic(), JOURNAL);
    size_t heap1 = 0;
    Take(data, size, &heap1, 2);
    heap1 %= HIST_HEAP_RING + 1;
    Take(data, size, Hist_heap1(), heap1);
    for (int32_t b = 0; b < BLOCKS && size > 0; ++b) {
        uint16_t n = 0;
        Take(data, size, &n, 2);
        const size_t len = n % (HIST_BLOCK_SIZE + 1) < size ? n % (HIST_BLOCK_SIZE + 1) : size;
        if (len > 0)
            Hist_curblock_put(data, HIST_BLOCK_FIRST + b, 0, static_cast<int32_t>(len));
        data += len;
        size -= len;
    }
    File_close_ref(&fdw_curhist);

    if (flags & 1) {
        // The start-up: journal, then the rebuild (a failure clears the history data).
        pv::hist_state() = HIST_STATE_COLLECTING;
        pv::hist_clear_time() = 1;
        Hist_restore();
    } else {
        Hist_journal_run();
        Hist_heaps_rebuild(true);
    }
    for (int32_t i = 0; i < HIST_LDP_MAX; ++i)
        if (Hist_dram_info(i)->length > HIST_PAGE_DATA)
            std::abort();
    Hist_heaps_rebuild(false);
    if (flags & 2)
        Hist_backup_now();
    static HIST_HEAP_REPORT report;
    char text[80];
    for (int32_t h = 0; h <= 3; ++h)
        Hist_heap_scan(&report, h, Hist_heap1(), text, sizeof text);

    // Merging whatever the work buffers hold, with ring offsets of the input.
    int32_t datas[3] = {flags >> 2 & 1 ? 100 : 0, 0, 0};
    int32_t gaps[3] = {(flags * 131) % HIST_HEAP_RING, (flags * 977) % HIST_HEAP_RING, 0};
    Hist_heap_merge(flags >> 3 & 1, (flags >> 3 & 1) + 1, datas, gaps);
    for (int32_t g : gaps)
        if (g < 0 || g >= HIST_HEAP_RING)
            std::abort();
    File_close_ref(&fdw_curhist);
    File_close_ref(&fdw_arcdata);
    File_close_ref(&fdw_archead);
    return 0;
}
