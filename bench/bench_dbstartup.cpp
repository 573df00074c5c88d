// The database start-up of a fully configured database from the RAM image: the image's two-pass
// restore and the start-up that keeps it (layout check, repair pass, finishing steps).
//
// `bench_dbstartup --write-image DIR` writes the RAM image of that database to DIR and ends; the
// script bench_dbstartup.sh times the real program starting from it.
#include "bench/bench_run.h"
#include "db/startup/dbbind.h"
#include "db/dbheap.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/startup/dbload.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbstartup.h"
#include "db/dbver.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "host/host_paths.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "win/dbfiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {
// Rows the start-up rebuilds itself, which a configuration never sets.
bool Self_description(const PARM_DEF& d)
{
    return d.pnum == parm_count || (d.pnum >= parm_number && d.pnum <= parm_dbfcache) || d.pnum == parm_addr ||
           d.pnum == quik_prl || d.pnum == quik_prc;
}

// A value inside the limits that is not the default.
int32_t Configured_value(const PARM_DEF& d)
{
    if (d.min_value + 1 <= d.max_value && d.min_value + 1 != d.default_value)
        return d.min_value + 1;
    return d.max_value != d.default_value ? d.max_value : d.min_value;
}

// Every stored number of every row without a point role set inside its limits, off its default.
void Configure_everything()
{
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const PARM_DEF& d = parm_def[row];
        if ((d.mem_class & MEMC_R) || Self_description(d) || d.point_role != POINT_ROLE_NONE ||
            d.elem_type == DB_STRING || d.elem_type == DB_ARRAY || !d.storage)
            continue;
        const int32_t v = Configured_value(d);
        auto* p = static_cast<unsigned char*>(d.storage);
        const uint32_t n = Db_parm_elements(row);
        for (uint32_t k = 0; k < n; ++k)
            std::memcpy(p + k * d.elem_size, &v, d.elem_size < 4 ? d.elem_size : 4);
        if (d.store_class & STORC_HEAP)
            Db_heap_post(row);
    }
}

void Start_database()
{
    iPcMon = 0;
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
    Configure_everything();
}

std::string work_dir;

void Prepare_image()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char dir[] = "/tmp/qz_bench_dbstartup_XXXXXX";
    if (!mkdtemp(dir))
        std::abort();
    work_dir = dir;
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir);
    Start_database();
    if (!Save_ram_image())
        std::abort();
}

void BM_StartupFromRamImage(benchmark::State& state)
{
    Prepare_image();
    for (auto _ : state) {
        std::memset(&db_memory, 0, sizeof db_memory);
        sram.size = DB_MEMORY_SIZE;
        ok_to_access_db = 0;
        db_is_initialized = 0;
        Db_store_reset();
        if (!Restore_ram_image())
            state.SkipWithError("the RAM image was not restored");
        const int32_t mode = Db_startup();
        benchmark::DoNotOptimize(mode);
        if (mode != DB_MODE_KEPT)
            state.SkipWithError("the start-up did not keep the database");
    }
}
BENCHMARK(BM_StartupFromRamImage)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-image") == 0) {
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", argv[2]);
        Start_database();
        return Save_ram_image() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    const int status = Bench_run_specified();
    if (!work_dir.empty()) {
        std::remove((work_dir + "/WIN81.RAM").c_str());
        rmdir(work_dir.c_str());
    }
    return status;
}
