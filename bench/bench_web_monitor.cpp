// The monitoring points of the largest plant (bench_plant.h: 5 suction groups of 40 own-I/O
// circuits) through the request cycle without a socket: one read_monitor_summary request parsed,
// dispatched and its reply written, with every circuit's case sensor and its defrost, cleaning and
// digital inputs assigned (the circuit's door input stands for all three, as the plant's points
// are shared).  Target: 2 ms or less.
#include "bench/bench_world.h"

#include "bench/bench_plant.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"

#include <benchmark/benchmark.h>
#include "bench/bench_xml.h"

#include <cstdio>
#include <string>

namespace {
// 200 circuits of four inputs each.
constexpr int32_t PLANT_INPUTS = bench_plant::RACKS * bench_plant::CIRCUITS * 4;

void Monitoring_inputs()
{
    using namespace bench_plant;
    for (int r = 1; r <= RACKS; ++r) {
        const int s = r - 1;
        for (int c = 1; c <= CIRCUITS; ++c) {
            const int ct = c - 1;
            const auto door = static_cast<uint8_t>(DI_DOOR + c);
            pv::raw::rfct_mon_defr_oi(s, ct) = door;
            pv::raw::rfct_clean_oi(s, ct) = door;
            pv::raw::rfct_mon_digi_oi(s, ct) = door;
            pv::raw::rfct_mon_defr_oi_enab(s, ct) = 1;
            pv::raw::rfct_clean_oi_enab(s, ct) = 1;
            pv::raw::rfct_digital_oi_enab(s, ct) = 1;
        }
    }
    for (int c = 1; c <= CIRCUITS; ++c) {
        char name[24];
        std::snprintf(name, sizeof name, "Case %d", c);
        Db_puts(name, anlg_name, DB_IDX_POINT, AI_CASE + c);
        std::snprintf(name, sizeof name, "Door %d", c);
        Db_puts(name, digi_name, DB_IDX_POINT, DI_DOOR + c);
    }
}

void BM_read_monitor_summary_largest_plant(benchmark::State& state)
{
    std::fclose(stderr);   // the request cycle's trace line would dominate
    bench_world::Fresh_world(0, 1293840000, "bench_web_monitor");
    bench_plant::Own_io_plant();
    Monitoring_inputs();
    Xml_keywords_init();
    const std::string xml = "<cmd action=\"read_monitor_summary\" compress=\"0\"/>";
    std::string reply;
    bench_xml::Ask(xml, &reply);
    int32_t inputs = 0;
    for (size_t at = reply.find("<input>"); at != std::string::npos; at = reply.find("<input>", at + 1))
        ++inputs;
    if (inputs != PLANT_INPUTS) {
        state.SkipWithError("the plant's inputs are not all in the reply");
        return;
    }
    state.counters["reply_bytes"] = static_cast<double>(bench_xml::Time_request(state, xml));
}
BENCHMARK(BM_read_monitor_summary_largest_plant)->Unit(benchmark::kMicrosecond);
}  // namespace
