// The page requests over the largest plant (bench_plant.h), through the request cycle without a
// socket: read_table of suction group 5's page, then read_list of its Status (22 items) and
// Settings (94 items) tabs.  Target: 200 us or less per request.  And write_list of that group's
// neutral zone with an audit text, by the supervisor: 200 us or less.
#include <benchmark/benchmark.h>
#include "bench/bench_xml.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_engine.h"
#include "bench/bench_plant.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "screens/common/install.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

extern "C" void Web_page_engine_install();
extern "C" void Web_catalogue_install();

namespace {
uint8_t frame[LCD_VIDEO_BUF_SIZE];
constexpr int32_t REQUESTS_PER_PASS = 3;
constexpr int32_t GROUP = 5;   // the suction group whose page is read and written

using bench_xml::Ask;

// The largest plant with its suction groups counted, as the racks' set-up counts them: the tabs
// that ask for a group (Settings) show their rows, and the group written runs its compressors on a
// neutral zone without a drive, so that its Settings tab shows the neutral zone row written below
// (a row the page does not show is refused).
void Plant()
{
    bench_plant::Own_io_plant();
    pv::refr_num_of_sctn_groups() = bench_plant::RACKS;
    pvn::rfsg_use_neutral_zone(GROUP) = 1;
    pvn::rfcp_inv_cntl_type(GROUP, 1) = 0;
}

void BM_Web_rack_page(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Plant();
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
    if (!bench_xml::Check_replies(state, {&table, &status, &settings}))
        return;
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

void BM_Web_write_list_setting(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Plant();
    Screen_members_install();
    Web_page_engine_install();
    Web_catalogue_install();
    Xml_keywords_init();
    if (!Xml_kr_alloc_buffers()) {
        state.SkipWithError("no work areas");
        return;
    }
    const std::string row = "<cmd action=\"write_list\" tableaddress=\"" +
                            std::to_string(Page_handle(web_catalogue->suction_group[0])) +
                            "\" combo=\"2\" nodetype=\"255\" arg1=\"" + std::to_string(GROUP) +
                            "\" isconfigure=\"0\" index=\"1\" enterfunc=\"" +
                            std::to_string(Put_handle(Put_field_value)) + "\" pnum=\"" +
                            std::to_string(rfsg_neutral_zone_psi) +
                            "\" token=\"7\" type=\"513\" acct=\"50\" auth=\"93516\" audit2=\"Neutral zone\" ";
    // Two values in turn, so that every put changes the setting and writes its audit entry.
    const std::string writes[2] = {row + "fval=\"6.0\" value=\"6.0\"/>", row + "fval=\"6.5\" value=\"6.5\"/>"};
    std::string reply;
    Ask(writes[0], &reply);
    if (reply.find("<operation>Success</operation>") == std::string::npos) {
        std::fprintf(stderr, "BM_Web_write_list_setting: %s\n", reply.c_str());
        state.SkipWithError("the put was not accepted");
        return;
    }
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ask(writes[++k & 1]));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Web_write_list_setting)->Unit(benchmark::kMicrosecond);
}  // namespace
