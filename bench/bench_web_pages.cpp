// The page requests over the largest plant (bench_plant.h), through the request cycle without a
// socket: read_table of suction group 5's page, then read_list of its Status (22 items) and
// Settings (94 items) tabs.  Target: 200 us or less per request.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/bench_engine.h"
#include "bench/bench_plant.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "screens/common/install.h"
#include "web/page.h"

extern "C" void Web_page_engine_install();
extern "C" void Web_catalogue_install();

namespace {
uint8_t frame[LCD_VIDEO_BUF_SIZE];
constexpr int32_t REQUESTS_PER_PASS = 3;

size_t Ask(const std::string& xml)
{
    WEB_CONN conn{};
    conn.xml = xml.data();
    conn.xml_len = xml.size();
    get_xml_data(&conn);
    const size_t n = conn.out_len;
    Web_conn_release(&conn);
    return n;
}

void BM_Web_rack_page(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    bench_plant::Own_io_plant();
    Screen_members_install();
    Web_page_engine_install();
    Web_catalogue_install();
    Xml_keywords_init();
    if (!Xml_kr_alloc_buffers()) {
        state.SkipWithError("no work areas");
        return;
    }
    const std::string page =
        "tableaddress=\"" + std::to_string(Page_handle(web_catalogue->suction_group[0])) +
        "\" combo=\"2\" nodetype=\"255\" arg1=\"5\" isconfigure=\"0\"";
    const std::string table = "<cmd action=\"read_table\" " + page + "/>";
    const std::string status = "<cmd action=\"read_list\" " + page + " index=\"0\"/>";
    const std::string settings = "<cmd action=\"read_list\" " + page + " index=\"1\"/>";
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = Ask(table) + Ask(status) + Ask(settings);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * REQUESTS_PER_PASS);
    state.counters["reply_bytes"] = static_cast<double>(bytes);
    state.counters["us_per_request"] = benchmark::Counter(static_cast<double>(REQUESTS_PER_PASS),
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_Web_rack_page)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
