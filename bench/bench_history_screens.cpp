// The audit trail page and the history set-up list.  Targets: Init_audit_trail of a full page at
// the older end of a wrapped ring of 3,000 blocks whose entries carry two languages, 30 us or
// less; the set-up list of the SI points (255 points, 600 LDPs) as the init builds it, 200 us or
// less.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Mmi/fieldval.h"
#include "bench/bench_engine.h"
#include "db/changes/chg_audit.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/histcommon.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "screens/access/auditview.h"
#include "screens/history/hist_setup_members.h"
#include "screens/common/install.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];

constexpr uint8_t MARKER_GERMAN = 0xA0 + 2;
constexpr int32_t SI_LIST = 411;
constexpr int32_t SI_POINTS = DIM_SIZE_ANLG;

// Writes entries around the ring more than once: each a head and a text in two languages.
void Wrapped_ring()
{
    int32_t b = 1;
    uint16_t number = 1;
    int32_t written = 0;
    while (written < AUDIT_BLOCKS * 2) {
        const std::string english = "Circuit " + std::to_string(number % 40) + "\nSetpoint  5.0 -> 6.0 F";
        const std::string german = "Kreis " + std::to_string(number % 40) + "\nSollwert  5.0 -> 6.0 F";
        std::string text = english;
        text.push_back(static_cast<char>(MARKER_GERMAN));
        text += german;
        const uint8_t head[AUDIT_BLOCK_SIZE] = {0, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number),
                                                26, 12, 12, 18, 30, 3, 7, 1};
        std::memcpy(pv::raw::audt_blocks(b - 1), head, AUDIT_BLOCK_SIZE);
        b = b % AUDIT_BLOCKS + 1;
        std::string bytes = text;
        bytes.push_back('\0');
        while (bytes.size() % AUDIT_BLOCK_SIZE)
            bytes.push_back('\0');
        for (size_t at = 0; at < bytes.size(); at += AUDIT_BLOCK_SIZE) {
            std::memcpy(pv::raw::audt_blocks(b - 1), bytes.data() + at, AUDIT_BLOCK_SIZE);
            b = b % AUDIT_BLOCKS + 1;
        }
        written += 1 + static_cast<int32_t>(bytes.size() / AUDIT_BLOCK_SIZE);
        number = static_cast<uint16_t>(number % 60000 + 1);
    }
    // The block the next entry is written to ends the newest entry.
    std::memset(pv::raw::audt_blocks(b - 1), 0, AUDIT_BLOCK_SIZE);
    pv::audt_next_bnum() = static_cast<uint16_t>(b);
    pv::audt_is_wrapped() = 1;
}

void BM_Audit_trail_page(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Wrapped_ring();
    mmi_lang = 2;
    Db_putval(0, audt_view_bnum);
    Db_putval(0, audt_view_top);
    for (auto _ : state) {
        Init_audit_trail();
        benchmark::DoNotOptimize(pv::list_view(0)[0]);
    }
    int32_t rows = 0;
    while (rows < AUDIT_VIEW_ROWS && pv::list_view(rows)[0] != 0)
        ++rows;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Audit_trail_page)->Unit(benchmark::kMicrosecond);

// 255 SI points with addresses and tags, and 600 LDPs of SI points.
void Si_points_and_ldps()
{
    const int32_t ai = Db_parm_index(POINT_KIND_DEF[BDPT_KIND_SI].addr_pnum);
    auto* addr = static_cast<uint16_t*>(parm_def[ai].storage);
    for (int32_t p = 1; p <= SI_POINTS; ++p) {
        addr[p - 1] = static_cast<uint16_t>(200 + p);
        const std::string tag = "SI " + std::to_string(1000 - p);
        Db_puts(tag.c_str(), POINT_KIND_DEF[BDPT_KIND_SI].tag_pnum, p);
    }
    for (int32_t l = 1; l <= HIST_LDP_MAX; ++l) {
        pv::raw::hist_ldp_create_time(l - 1) = 1000 + l;
        pv::raw::hist_ldp_node_type(l - 1) = BDPT_KIND_SI;
        pv::raw::hist_ldp_param_num(l - 1) = anlg_current_value;
        pv::raw::hist_ldp_param_args(l - 1, 0) = static_cast<uint8_t>(l % SI_POINTS + 1);
        pv::raw::hist_ldp_samp_rate(l - 1) = 3;
    }
    pv::hist_num_of_ldps() = HIST_LDP_MAX;
}

void BM_Hist_config_list(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Si_points_and_ldps();
    page_num = 1;
    for (auto _ : state) {
        flds_per_page = 8;   // as the init sets it
        benchmark::DoNotOptimize(Hist_config_list_build(SI_LIST));
    }
    state.counters["rows"] = pv::list_count();
}
BENCHMARK(BM_Hist_config_list)->Unit(benchmark::kMicrosecond);


}  // namespace
