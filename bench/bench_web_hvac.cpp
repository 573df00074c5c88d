// The HVAC and lighting pages of the web client through the request cycle without the network:
// read_hvac_unit of an air handler with 6 cooling, 5 auxiliary-heat and 4 heat-reclaim stages,
// both night set-backs with 8 schedules each and dehumidification by stage (target: 150 us or
// less); read_lighting_zone of a zone with 8 fixed and relative schedules and 6 relays (target:
// 100 us or less).
#include "bench/bench_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "tests/support/circuit_plant.h"

#include <benchmark/benchmark.h>
#include "bench/bench_xml.h"

#include <cstdio>
#include <string>

namespace {
constexpr int32_t COOL = 6, AUX = 5, RECLAIM = 4, SCHEDULES = 8, RELAYS = 6;
constexpr int32_t FIXED = 10, RELATIVE = 11, EVERY_DAY = 0x7F;

// The request through the cycle, its reply released; a reply without the wanted detail (an
// error reply) ends the benchmark, so that it never times a refusal.
void Run_request(benchmark::State& state, const std::string& text, const char* wanted)
{
    std::string reply;
    bench_xml::Ask(text, &reply);
    if (reply.find(wanted) == std::string::npos) {
        state.SkipWithError("the request was refused");
        return;
    }
    bench_xml::Time_request(state, text);
}

void BM_Read_hvac_unit_detail(benchmark::State& state)
{
    std::fclose(stderr);   // the request cycle's trace line would dominate
    bench_world::Fresh_world(0, 1293840000, "bench_web_hvac");
    Xml_keywords_init();
    constexpr int32_t u = 1;
    Db_putval(1, hvac_num_of_ahu);
    Db_putval(1, hvac_ahu_exists, u);
    Db_putval_of<hvac_cntl_mthd>(HVAC_CNTL_MTHD_AHU, u);
    Db_puts("Sales Floor", hvac_unit_name, u);
    Db_putval(COOL, hvcl_num_of_cool_stages, u);
    Db_putval(AUX, hvht_num_of_aux_heat_stages, u);
    Db_putval(RECLAIM, hvht_num_of_htrm_stages, u);
    const int32_t families[][7] = {
        {hvcl_nsetbk_enable, hvcl_nsetbk_num_of_scheds, hvcl_nsetbk_sched_type, hvcl_nsetbk_on_time,
         hvcl_nsetbk_off_time, hvcl_nsetbk_days, hvcl_nsetbk_hdays},
        {hvht_nsetbk_enable, hvht_nsetbk_num_of_scheds, hvht_nsetbk_sched_type, hvht_nsetbk_on_time,
         hvht_nsetbk_off_time, hvht_nsetbk_days, hvht_nsetbk_hdays},
    };
    for (const auto& f : families) {
        Db_putval(1, f[0], u);
        Db_putval(SCHEDULES, f[1], u);
        for (int32_t s = 1; s <= SCHEDULES; ++s) {
            Db_putval(s % 2 ? FIXED : RELATIVE, f[2], u, s);
            Db_putval(s % 2 ? 2100 : -30, f[3], u, s);
            Db_putval(s % 2 ? 600 : 45, f[4], u, s);
            Db_putval(0x2A, f[5], u, s);
            Db_putval(0x05, f[6], u, s);
        }
    }
    Db_putval(1, hvdh_type, u);
    Db_putval(1, hvdh_cntl_mthd, u);
    Run_request(state, "<cmd action=\"read_hvac_unit\" ahindex=\"1\" units=\"SI\" compress=\"0\"/>",
                "stage=\"Ht Reclaim 4\"");
}
BENCHMARK(BM_Read_hvac_unit_detail)->Unit(benchmark::kMicrosecond);

void BM_Read_lighting_zone(benchmark::State& state)
{
    std::fclose(stderr);
    bench_world::Fresh_world(0, 1293840000, "bench_web_hvac");
    Xml_keywords_init();
    constexpr int32_t z = 1;
    Db_putval(1, lite_num_of_zones);
    Db_putval(SCHEDULES, lite_num_of_scheds, z);
    for (int32_t s = 1; s <= SCHEDULES; ++s) {
        Db_putval(s % 2 ? FIXED : RELATIVE, lite_sched_type, z, s);
        Db_putval(s % 2 ? 700 + s : -30, lite_sched_ontime, z, s);
        Db_putval(s % 2 ? 2100 : 15, lite_sched_offtime, z, s);
        Db_putval(EVERY_DAY, lite_sched_days, z, s);
    }
    Db_putval(RELAYS, lite_num_of_relays, z);
    for (int32_t r = 1; r <= RELAYS; ++r)
        Plant_point(lite_zone_relays, z, r);
    Run_request(state, "<cmd action=\"read_lighting_zone\" index=\"1\" compress=\"0\"/>", "<relay name=");
}
BENCHMARK(BM_Read_lighting_zone)->Unit(benchmark::kMicrosecond);
}  // namespace
