// read_list of a relay output's Settings tab (36 items: the relay's settings and its three alarms,
// each switched on) on the largest plant, through the request cycle without a socket: the tab's
// set-up builds the alarm list of the relay, and the cycle keeps the LCD's working list and
// selection around the request.  Target: 150 us or less per request.
#include <benchmark/benchmark.h>
#include "bench/bench_xml.h"

#include <cstdint>
#include <string>

#include "Mmi/fieldval.h"
#include "alarm/alarmcfg.h"
#include "bench/bench_engine.h"
#include "bench/bench_plant.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "screens/common/install.h"
#include "screens/points/webputs.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

extern "C" void Web_page_engine_install();
extern "C" void Web_catalogue_install();

namespace {
uint8_t frame[LCD_VIDEO_BUF_SIZE];
constexpr int32_t RELAYS = 5;
constexpr int32_t RELAY_OF_THE_PAGE = 3;
constexpr int32_t ALARMS = 3;

using bench_xml::Ask;

// Relays 1-5 on points of their own, each with three alarms switched on.
bool Relays()
{
    Db_putval(RELAYS, mis_ro_count);
    for (int32_t r = 1; r <= RELAYS; ++r) {
        if (Db_putval(0xffff, mis_ro, r) != 0)
            return false;
        const int32_t point = Db_getval(mis_ro, r);
        Db_putval(ALARMS, digi_alarm_count, DB_IDX_POINT, point);
        DIMS_VECTOR sel{};
        sel[DK_MISRO] = r;
        Setup_relay_alarm_list(&sel);
        for (int32_t e = 1; e <= ALARMS && e <= Db_getval(list_count); ++e) {
            Db_putval(1, list_enable, e);
            Alarm_cfg_item_apply(e - 1, point, 0, &sel);
        }
    }
    return true;
}

void BM_Web_point_settings_tab(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    bench_plant::Own_io_plant();
    Screen_members_install();
    Web_page_engine_install();
    Web_catalogue_install();
    Xml_keywords_init();
    if (!Xml_kr_alloc_buffers() || !Relays()) {
        state.SkipWithError("no work areas or no relays");
        return;
    }
    // The LCD works on relay 5's alarm set-up.
    cur_dim[DK_MISRO] = RELAYS;
    DIMS_VECTOR lcd = cur_dim;
    Setup_relay_alarm_list(&lcd);
    const int32_t lcd_point = Db_getval(list_bpindex, 1);
    const std::string request = "<cmd action=\"read_list\" tableaddress=\"" +
                                std::to_string(Page_handle(web_catalogue->point_pages[1])) +
                                "\" index=\"1\" useparent=\"1\" parentpnum=\"" + std::to_string(mis_ro_count) +
                                "\" parentbnum=\"" + std::to_string(RELAY_OF_THE_PAGE) + "\"/>";
    // The rows checked once in a plain reply; the measured request asks as the client does.
    const std::string plain = request.substr(0, request.size() - 2) + " compress=\"0\"/>";
    std::string reply;
    Ask(plain, &reply);
    if (reply.find("<listcount>36</listcount>") == std::string::npos) {
        state.SkipWithError("the tab does not show its 36 rows");
        return;
    }
    if (!bench_xml::Check_replies(state, {&plain, &request}))
        return;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = Ask(request);
        benchmark::DoNotOptimize(bytes);
    }
    if (Db_getval(list_bpindex, 1) != lcd_point)
        state.SkipWithError("the LCD's list was not kept");
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Web_point_settings_tab)->Unit(benchmark::kMicrosecond);
}  // namespace
