// The simulated I/O network task.
//
// BM_Ioid_tick: the refresh jobs of one tick (inputs, nodes, outputs, broadcasts) over a full
// module list (226 entries) and point list (726 entries), everything already heard and online,
// so nothing changes (target: 50 us or less).
//
// BM_Ioid_node_read: a 20-item read of a 59X node (its settings 40 to 59) answered from its image
// file (6,120 bytes, read whole for every request), the reply routed back (target: 100 us or
// less).
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbget.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "flash/fileio.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"
#include "win/ioid.h"
#include "tests/support/tasks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t NOW = 1700000000;
constexpr int UNIT = 3, NODE = 5;

void Defaults()
{
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    unit_type = UNIT_TYPE_CONTROLLER;
    pv::syst_current_on_sec() = NOW;
}

void Full_lists()
{
    // Modules: 100 I/O boards, 100 field nodes of the node kinds, 26 RCO modules.
    for (int32_t e = 0; e < DBSY_MODULE_LIST_MAX; ++e) {
        uint8_t(&m)[3] = pv::dbsy_module_list(e);
        if (e < 100) {
            m[0] = static_cast<uint8_t>(e % 4), m[1] = static_cast<uint8_t>(1 + e % 99), m[2] = 10;
        } else if (e < 200) {
            m[0] = static_cast<uint8_t>(4 + e % 13), m[1] = static_cast<uint8_t>(1 + e % 199), m[2] = 0;
        } else {
            m[0] = Bdpt_kind_number(IOTYP_RCO), m[1] = static_cast<uint8_t>(1 + e % 99), m[2] = static_cast<uint8_t>(1 + e % 9);
        }
    }
    // Points: all received by broadcast, board points and calculated points.
    for (int32_t e = 0; e < DBSY_POINT_LIST_MAX; ++e) {
        uint8_t(&p)[8] = pv::dbsy_point_list(e);
        p[0] = static_cast<uint8_t>(e % 3);
        p[2] = static_cast<uint8_t>(1 + e % 255);
        p[3] = 2;
        p[4] = static_cast<uint8_t>(e % 4 == 0 ? 0 : 1 + e % 99);
        p[6] = static_cast<uint8_t>(1 + e % 96);
    }
    for (int32_t i = 0; i < 255; ++i) {
        pv::raw::digi_bcast(i) = 2;
        pv::raw::anlg_bcast(i) = 2;
    }
    for (int32_t i = 0; i < 96; ++i)
        pv::cal_formula_style(i) = static_cast<uint8_t>(i % 2 ? 35 : 45);
}

void BM_Ioid_tick(benchmark::State& state)
{
    Defaults();
    Full_lists();
    // Once, so that every entry is heard and online.
    Ioid_refresh_inputs();
    Ioid_refresh_nodes();
    Ioid_refresh_outputs();
    Ioid_refresh_broadcasts();
    for (auto _ : state) {
        Ioid_refresh_inputs();
        Ioid_refresh_nodes();
        Ioid_refresh_outputs();
        Ioid_refresh_broadcasts();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Ioid_tick)->Unit(benchmark::kMicrosecond);

uint16_t reply_length = 0;
void Give_back(MSG_BUF* m)
{
    reply_length = m->length;
    Release_buffer(m, MMIT_ID);
}

void BM_Ioid_node_read(benchmark::State& state)
{
    Defaults();
    Task_system_init();
    this_unit_addr = UNIT;
    this_81_addr = UNIT;
    Install_task(IOID_ID, Ioid_task);
    Install_task(MMIT_ID, Give_back);
    char dir[] = "/tmp/qz_bench_ioid_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        state.SkipWithError("no directory");
        return;
    }
    BDPT_REC rec{};
    Db_point_entry_put(BDPT_NOT_CONFIGURED, BDPT_KIND_59X, 1);
    Db_putval(NODE, POINT_KIND_DEF[BDPT_KIND_59X].addr_pnum, DB_IDX_POINT, 1);
    POINT_KIND_DEF[BDPT_KIND_59X].index_table[NODE - 1] = 1;   // the node's slot by address
    static uint8_t image[IOID_SLOTS * IOID_SLOT_BYTES];
    for (size_t i = 0; i < sizeof image; ++i)
        image[i] = static_cast<uint8_t>(i);
    char name[32];
    Ioid_image_name(name, sizeof name, BDPT_KIND_59X, NODE);
    File_replace(name, image, sizeof image);
    uint8_t items[20];
    for (int i = 0; i < 20; ++i)
        items[i] = static_cast<uint8_t>(40 + i);   // settings 40-59: bytes, words and floats
    for (auto _ : state) {
        MSG_BUF* m = nullptr;
        Get_buffer(POOL_TASK, &m);
        Fill_data_msg(m, static_cast<uint16_t>(UNIT << 8 | NODE), items, sizeof items,
                      static_cast<uint16_t>(UNIT << 8 | MMIT_ID), 255, 0, 1, 1, 2);
        Ioid_task(m);
        Run_all_pending_tasks();
    }
    (void)rec;
    if (reply_length == 0)
        state.SkipWithError("the read was not answered from the image");
    std::remove(name);
    if (chdir("/tmp") == 0)
        rmdir(dir);
}
BENCHMARK(BM_Ioid_node_read)->Unit(benchmark::kMicrosecond);

}  // namespace
