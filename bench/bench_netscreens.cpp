// The network screens' costs.  Targets: BM_Init_comm_offline_all, the row list of the I/O
// communication status in view "All" over 99 RCO nodes x 9 modules, 120 generic nodes, 199
// received-value nodes and 96 calculated points (cut at 255 rows), 300 us or less;
// BM_Sort_snmp_node_250, 250 SNMP entries in falling IP order sorted by IP (the exchange order,
// the final arrangement written once), 2 ms or less.
#include <benchmark/benchmark.h>

#include "db/startup/dbbind.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/startup/dbreset.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "screens/refr/commstat.h"
#include "screens/nodes/rescan.h"

namespace {

void Start()
{
    Reset_all();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
}

void BM_Init_comm_offline_all(benchmark::State& state)
{
    Start();
    constexpr int32_t PLANE_ALL = 0;
    for (int32_t node = 1; node <= 99; ++node) {
        pv::dbsy_point_count(PLANE_ALL, BDPT_KIND_RCO, node - 1) = 9;
        for (int32_t m = 0; m < 9; ++m)
            pv::dbsy_point_count_mod(PLANE_ALL, m, node - 1) = 1;
    }
    for (int32_t node = 1; node <= 120; ++node)
        pv::dbsy_point_count(PLANE_ALL, BDPT_KIND_GN, node - 1) = 1;
    for (int32_t node = 1; node <= 199; ++node)
        pv::dbsy_point_count(PLANE_ALL, BDPT_KIND_CTL, node - 1) = 1;
    for (int32_t q = 0; q < 96; ++q)
        pv::dbsy_cal_node_type(q) = BDPT_KIND_SI;
    pv::syst_node_stat_display() = 0;
    pv::syst_init_stat_display() = 0;
    for (auto _ : state)
        Init_comm_offline();
}
BENCHMARK(BM_Init_comm_offline_all)->Unit(benchmark::kMicrosecond);

void BM_Sort_snmp_node_250(benchmark::State& state)
{
    Start();
    constexpr int32_t N = 250;
    pv::smgt_rscn_tot_nodes(0) = N;
    pv::syst_io_network_status() = 255;
    for (auto _ : state) {
        for (int32_t i = 0; i < N; ++i) {
            pv::smgt_jtc_detected_ip(i, 0) = (N - i) * 256;
            pv::smgt_jtc_detected_ip(i, 1) = i;
            pv::smgt_jtc_lon_address(i) = static_cast<uint16_t>(i + 1);
        }
        Rescan_reset();   // the next sort is by IP
        Sort_snmp_node();
    }
}
BENCHMARK(BM_Sort_snmp_node_250)->Unit(benchmark::kMicrosecond);

}  // namespace
