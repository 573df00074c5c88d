// The store tree of the largest plant (bench_plant.h: 5 racks with condensers, 45 compressors, 200
// evaporators, 260 rows) through the request cycle without a socket: one read_devices request
// parsed, dispatched and its reply written.  Target: 2 ms or less.
#include "bench/bench_world.h"

#include "bench/bench_plant.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"

#include <benchmark/benchmark.h>
#include "bench/bench_xml.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// The rows a reply of the plant holds: 5 racks, 5 condensers, 5 suction groups, 45 compressors,
// 200 evaporators.
constexpr int32_t PLANT_ROWS = 260;

void BM_read_devices_largest_plant(benchmark::State& state)
{
    std::fclose(stderr);   // the request cycle's trace line would dominate
    bench_world::Fresh_world(0, 1293840000, "bench_web_devlist");
    bench_plant::Own_io_plant();
    Xml_keywords_init();
    const std::string xml = "<cmd action=\"read_devices\" compress=\"0\"/>";
    std::string reply;
    bench_xml::Ask(xml, &reply);
    const std::string total = "<total>" + std::to_string(PLANT_ROWS) + "</total>";
    if (reply.find(total) == std::string::npos) {
        state.SkipWithError("the plant's rows are not all in the reply");
        return;
    }
    state.counters["reply_bytes"] = static_cast<double>(bench_xml::Time_request(state, xml));
}
BENCHMARK(BM_read_devices_largest_plant)->Unit(benchmark::kMicrosecond);
}  // namespace
