// The request handlers through the request cycle without the network: read_val of 100 values
// (10 generic nodes x 10 tags, uncompressed; target: 100 us or less); alarm_summary on a full log
// of mixed states (compressed; 200 us or less); alarm_detail_group of 79 expanded details on a full
// log (compressed; 5 ms or less); the check of a device cookie's signature, which a log-in and
// every posted request that carries the cookie make.
#include "bench/bench_world.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "http/webconn.h"
#include "http/webdevice.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "nodes/devslot.h"
#include "tests/support/alarm_log_fill.h"
#include "tests/support/web_device.h"

#include <benchmark/benchmark.h>
#include "bench/bench_xml.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr int32_t NODES = 10, TAGS = 10, SLOT = 1, FIRST_ADDRESS = 10;

void Node_world()
{
    bench_world::Fresh_world(0, 1293840000, "bench_web_requests");
    Xml_keywords_init();
    // The device: TAGS temperatures "Value01".. by that XML name, loaded from its description.
    std::string edf = "Benchmark device.\n<EDF_FILE_VERSION> 2.1\n<EDF_FILE_LAYOUT_TYPE> 1\n"
                      "<BASE_DESCRIPTION_START>\n<BASICINFO_SECTION_START>\n<MODEL> CASE\n<NAME> CASE\n"
                      "<CATEGORY> 32\n<SUBCATEGORY> 0\n<SECTIONS> 0\n<VERSION> 010x\n<FOREIGN_LANGUAGES> 0,\n"
                      "<BASICINFO_SECTION_END>\n<GROUPTEXT_SECTION_START>\n0,\n<GROUPTEXT_SECTION_END>\n";
    std::string names, parms;
    for (int32_t t = 1; t <= TAGS; ++t) {
        char row[160];
        std::snprintf(row, sizeof row, "Value%02d, %d, Value%02d,\n", static_cast<int>(t), static_cast<int>(t),
                      static_cast<int>(t));
        names += row;
        std::snprintf(row, sizeof row, "%d, 3, 0, 0, 0, 1, %d, S, F, 35.0, -40.0, 250.0, 0, 1, W, Value%02d,\n",
                      static_cast<int>(t), static_cast<int>(100 + t), static_cast<int>(t));
        parms += row;
    }
    edf += "<XMLNAME_SECTION_START>\n" + std::to_string(TAGS) + ",\n" + names + "<XMLNAME_SECTION_END>\n";
    edf += "<PARAMETER_SECTION_START>\n" + std::to_string(TAGS) + ",\n" + parms + "<PARAMETER_SECTION_END>\n";
    edf += "<ALARM_SECTION_START>\n0,\n<ALARM_SECTION_END>\n<DYN_LIST_START>\n0,\n<DYN_LIST_END>\n"
           "<DEVICE_SPECIFIC_START>\n<DEVICE_SPECIFIC_END>\n<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";
    char dir[] = "/tmp/qz_bench_web_XXXXXX";
    if (!mkdtemp(dir) || Web_device_load(SLOT, std::string(dir) + "/", "case.edf", "CASE_010x", 0x0020, 0, edf) != DEV_LOAD_OK)
        std::abort();
    const POINT_KIND_REC& gn = POINT_KIND_DEF[BDPT_KIND_GN];
    uint8_t* index = static_cast<uint8_t*>(parm_def[Db_parm_index(gn.index_pnum)].storage);
    for (int32_t n = 1; n <= NODES; ++n) {
        const int32_t address = FIRST_ADDRESS + n;
        Db_putval(BDPT_NOT_CONFIGURED, gn.addr_pnum, DB_IDX_POINT, n);
        Db_putval(address, gn.addr_pnum, DB_IDX_POINT, n);
        index[address - 1] = static_cast<uint8_t>(n);
        Db_putval(1, dbsy_node_status, Bdpt_kind_number(BDPT_KIND_GN) + 1, address);
        Db_putval(SLOT, octl_generic_file_idx, DB_IDX_POINT, n);
        for (int32_t t = 1; t <= TAGS; ++t)
            pv::set::octl_generic_value(n - 1, t - 1, 350 + t);
    }
}

void BM_Read_val_100(benchmark::State& state)
{
    std::fclose(stderr);   // the request cycle's trace line would dominate
    Node_world();
    std::string xml = "<cmd action=\"read_val\" compress=\"0\">";
    for (int32_t n = 1; n <= NODES; ++n)
        for (int32_t t = 1; t <= TAGS; ++t) {
            char val[96];
            std::snprintf(val, sizeof val, "<val nodetype=\"16\" node=\"%d\" tag=\"Value%02d\"/>",
                          static_cast<int>(FIRST_ADDRESS + n), static_cast<int>(t));
            xml += val;
        }
    xml += "</cmd>";
    bench_xml::Time_request(state, xml);
}
BENCHMARK(BM_Read_val_100)->Unit(benchmark::kMicrosecond);


constexpr int32_t LOG_CURSOR = 17;
constexpr uint32_t FIRST_TRIP = 1293840000;

void BM_Alarm_summary_full_log(benchmark::State& state)
{
    std::fclose(stderr);
    Node_world();
    Alarm_log_fill_mixed(LOG_CURSOR, FIRST_TRIP);
    std::string xml = "<cmd action=\"alarm_summary\"/>";
    bench_xml::Time_request(state, xml);
}
BENCHMARK(BM_Alarm_summary_full_log)->Unit(benchmark::kMicrosecond);

void BM_Alarm_detail_group_79(benchmark::State& state)
{
    std::fclose(stderr);
    Node_world();
    Alarm_log_fill_mixed(LOG_CURSOR, FIRST_TRIP);
    constexpr int32_t ALMS = 79, FIRST_REF = 1000, STRIDE = 3;
    std::string xml = "<cmd action=\"alarm_detail_group\">";
    for (int32_t k = 0; k < ALMS; ++k)
        xml += "<alm current=\"" + std::to_string(FIRST_REF + k * STRIDE) + "\" expanded=\"2\"/>";
    xml += "</cmd>";
    bench_xml::Time_request(state, xml);
}
BENCHMARK(BM_Alarm_detail_group_79)->Unit(benchmark::kMicrosecond);

// The request cycle reads a device cookie and checks its signature (HMAC-SHA-256 from the context
// keyed once at start).
void BM_Device_cookie_check(benchmark::State& state)
{
    std::fclose(stderr);
    bench_world::Fresh_world(0, FIRST_TRIP, "bench_web_device_cookie");
    constexpr int32_t ACCOUNT = 50, ROW = 1;
    char value[WEB_DEVICE_VALUE_TEXT];
    if (!Web_device_value(ACCOUNT, ROW, "0123456789abcdef0123456789abcdef", value, sizeof value))
        std::abort();
    for (auto _ : state) {
        Web_device_request_begin(value);
        benchmark::DoNotOptimize(Web_device_known(ACCOUNT));
        Web_device_request_end();
    }
}
BENCHMARK(BM_Device_cookie_check)->Unit(benchmark::kMicrosecond);
}  // namespace
