// One full pass of the refrigeration task over the largest plant: 5 racks with one suction group
// each, 9 compressors and 40 circuits per suction group, every sub-pass due in every pass.
#include "control/patterns.h"
#include "control/refr_task.h"
#include "db/dbput.h"
#include "db/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_console.h"

#include <cstdio>

#include <benchmark/benchmark.h>

namespace {
void Largest_plant()
{
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    pv::refr_num_of_racks() = 5;
    pv::syst_refr_algo_interval() = 1;
    pv::syst_circ_algo_interval() = 1;
    pv::syst_cond_algo_interval() = 1;
    pv::syst_refr_bdcast_interval() = 1;
    pv::rfcp_cope_oil_enabled() = 1;
    pv::rfcp_cope_algo_interval() = 1;
    int relay = 1;
    for (int r = 1; r <= 5; ++r) {
        const int sg = r;
        pv::refr_rack_exists(r - 1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(r - 1) = 1;
        pv::refr_sctn_grp_index(r - 1, 0) = static_cast<uint8_t>(sg);
        pv::rfcd_cond_style(r - 1) = 1;
        pv::rfcp_num_of_comp(sg - 1) = 9;
        pv::rfct_num_of_circuits(sg - 1) = 40;
        // Suction pressure sensor, and a relay and a capacity for every compressor.
        pv::dbsy_anlg_si_bdpt_num(sg - 1) = static_cast<uint16_t>(0x0300 + sg);
        pv::rfsg_sctn_psi(sg - 1) = static_cast<uint8_t>(sg);
        Db_putfval(30.0, anlg_current_value, DB_IDX_POINT, sg);
        for (int c = 1; c <= 9; ++c, ++relay) {
            pv::dbsy_digi_ro_bdpt_num(relay - 1) = static_cast<uint16_t>(0x0100 + relay);
            pv::rfcp_outp(sg - 1, c - 1) = static_cast<uint8_t>(relay);
            Db_putfval(10.0 + c, rfcp_btus, sg, c);
        }
        // A "DC" node on the first circuit, so the suction dew point is worked out too.
        std::snprintf(pv::dbsy_octl_dc_bdpt_tag(sg - 1), 17, "SG%02dCT01", sg);
    }
    pv::refr_rebuild_patterns() = 100;
    init_message_count = 0;
}

void BM_refr_main_pass(benchmark::State& state)
{
    iPcMon = 0;
    Largest_plant();
    Build_all_patterns();
    Refr_initialise();
    for (auto _ : state)
        Refr_main_pass();
}
BENCHMARK(BM_refr_main_pass)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
