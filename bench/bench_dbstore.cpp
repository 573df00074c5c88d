// The stored database's speed targets: saving the whole database (every row at its default and
// 1,000 changed elements) into memory, loading that stream back, keeping the heap copy of one
// changed element current, and posting a whole heap row.
#include "db/startup/dbbind.h"
#include "db/dbheap.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbstream.h"
#include "db/dbver.h"
#include "db/startup/dbwrap.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {
constexpr int CHANGED_ELEMENTS = 1000;
constexpr int32_t MEMORY_BUFFER = 1 << 20;

uint32_t Dim(const PARM_DEF& d, int k) { return k < d.num_dims ? dim_kind[d.dim_kind[k]].count : 1; }

// A database of defaults with 1,000 numeric elements changed through the put engine.
void Prepare_database()
{
    static bool done = false;
    if (done)
        return;
    done = true;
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
    std::mt19937 rng(1);
    for (int n = 0; n < CHANGED_ELEMENTS;) {
        const int32_t row = static_cast<int32_t>(rng() % PARM_DEF_COUNT);
        const PARM_DEF& d = parm_def[row];
        if (d.change_action || d.point_role != POINT_ROLE_NONE || d.elem_type == DB_STRING ||
            d.elem_type == DB_ARRAY || d.pnum == parm_count || (d.pnum >= parm_number && d.pnum <= parm_dbfcache) ||
            d.pnum == parm_addr || d.pnum == quik_prl || d.pnum == quik_prc)
            continue;
        const uint32_t flat = static_cast<uint32_t>(rng() % Db_parm_elements(row));
        const int32_t v = d.min_value + static_cast<int32_t>(rng() % 50);
        const int32_t i1 = static_cast<int32_t>(flat / (Dim(d, 1) * Dim(d, 2))) + 1;
        const int32_t i2 = static_cast<int32_t>(flat / Dim(d, 2) % Dim(d, 1)) + 1;
        const int32_t i3 = static_cast<int32_t>(flat % Dim(d, 2)) + 1;
        switch (d.num_dims) {
        case 0: Db_put_core(DB_CALL_PUT, DB_ARRAY, &v, d.pnum, Db_args()); break;
        case 1: Db_put_core(DB_CALL_PUT, DB_ARRAY, &v, d.pnum, Db_args(i1)); break;
        case 2: Db_put_core(DB_CALL_PUT, DB_ARRAY, &v, d.pnum, Db_args(i1, i2)); break;
        default: Db_put_core(DB_CALL_PUT, DB_ARRAY, &v, d.pnum, Db_args(i1, i2, i3)); break;
        }
        ++n;
    }
}

std::vector<unsigned char>& Saved()
{
    static std::vector<unsigned char> buf(MEMORY_BUFFER);
    return buf;
}

void BM_save_to_memory(benchmark::State& state)
{
    Prepare_database();
    std::vector<unsigned char>& buf = Saved();
    int32_t n = 0;
    for (auto _ : state) {
        n = Db_save_to_memory(buf.data(), MEMORY_BUFFER, nullptr, 0, "Bench");
        benchmark::DoNotOptimize(n);
    }
    state.counters["bytes"] = n;
}
BENCHMARK(BM_save_to_memory)->Unit(benchmark::kMillisecond);

void BM_load_from_memory(benchmark::State& state)
{
    Prepare_database();
    std::vector<unsigned char>& buf = Saved();
    const int32_t n = Db_save_to_memory(buf.data(), MEMORY_BUFFER, nullptr, 0, "Bench");
    const int32_t desc = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(buf.data()))) + 1;
    static DB_STREAM s;
    static unsigned char block[DB_LINK_BLOCK];
    for (auto _ : state) {
        Db_prepare_to_load(&s, block, DB_LINK_BLOCK, DB_LOAD_SAVED, nullptr);
        int32_t r = DB_STREAM_MORE;
        for (int32_t at = desc; at < n && r == DB_STREAM_MORE; at += DB_LINK_BLOCK) {
            const int32_t len = n - at < DB_LINK_BLOCK ? n - at : DB_LINK_BLOCK;
            std::memcpy(block, buf.data() + at, static_cast<size_t>(len));
            s.data_len = len;
            r = Db_load(&s);
        }
        if (r != DB_STREAM_DONE)
            state.SkipWithError("the load did not finish");
    }
}
BENCHMARK(BM_load_from_memory)->Unit(benchmark::kMillisecond);

// The store hook keeping one changed element of a heap row current in place (what a direct
// write into a heap row's storage calls).
void BM_heap_store_one_element(benchmark::State& state)
{
    Prepare_database();
    const int32_t row = Db_parm_index(rfct_target_temp);
    pv::raw::rfct_target_temp(4, 39) = 1;
    Db_heap_post(row);   // the row's block covers every element
    int16_t v = 0;
    for (auto _ : state) {
        pv::raw::rfct_target_temp(2, 17) = ++v;
        Db_heap_store_element(row, 2 * 40 + 17);
    }
}
BENCHMARK(BM_heap_store_one_element);

// The heap post of a whole row after one element changed: the row's working values (5 x 40
// circuit targets) copied into its heap block, which keeps its extent and is rewritten in place.
void BM_heap_post_row(benchmark::State& state)
{
    Prepare_database();
    const int32_t row = Db_parm_index(rfct_target_temp);
    pv::raw::rfct_target_temp(4, 39) = 1;
    Db_heap_post(row);
    int16_t v = 0;
    for (auto _ : state) {
        pv::raw::rfct_target_temp(2, 17) = static_cast<int16_t>(++v | 1);
        Db_heap_post(row);
    }
    state.counters["elements"] = static_cast<double>(Db_parm_elements(row));
    uint16_t extent[3] = {};
    if (Db_row_is_default(extent, 1, row))
        state.SkipWithError("the post did not reach the heap");
}
BENCHMARK(BM_heap_post_row);

// The same change through the put engine, store hook included.
void BM_put_heap_element(benchmark::State& state)
{
    Prepare_database();
    int32_t v = 0;
    for (auto _ : state) {
        Db_putval(v, rfct_target_temp, 3, 18);
        v = (v + 1) & 63;
    }
}
BENCHMARK(BM_put_heap_element);
}  // namespace
