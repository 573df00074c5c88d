// The request handlers through the request cycle without the network: read_val of 100 values
// (10 generic nodes x 10 tags, uncompressed; target: 100 us or less).
#include "bench/bench_world.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "nodes/devslot.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {
constexpr int32_t NODES = 10, TAGS = 10, SLOT = 1, FIRST_ADDRESS = 10;

void Node_world()
{
    bench_world::Fresh_world(0, 1293840000, "bench_web_requests");
    Xml_keywords_init();
    DEVICE_SLOT* s = Dev_slot_define(SLOT, "CASE_010x", 0x0020, 0);
    for (int32_t t = 1; t <= TAGS; ++t) {
        char name[24];
        std::snprintf(name, sizeof name, "Value%02d", t);
        Dev_parm_define(SLOT, t, 'F', 1, DEV_UNIT_DEGF, 0, name);
        s->parm[t - 1].min = -400;
        s->parm[t - 1].max = 2500;
        s->parm[t - 1].pnum = 1;
        s->parm[t - 1].remote = static_cast<uint16_t>(100 + t);
        Dev_xml_name_define(SLOT, t, name, name);
    }
    Dev_parm_keys_build(SLOT);
    const POINT_KIND_REC& gn = POINT_KIND_DEF[BDPT_KIND_GN];
    uint8_t* index = static_cast<uint8_t*>(parm_def[Db_parm_index(gn.index_pnum)].storage);
    for (int32_t n = 1; n <= NODES; ++n) {
        const int32_t address = FIRST_ADDRESS + n;
        Db_putval(BDPT_NOT_CONFIGURED, gn.addr_pnum, DB_IDX_POINT, n);
        Db_putval(address, gn.addr_pnum, DB_IDX_POINT, n);
        index[address - 1] = static_cast<uint8_t>(n);
        Db_putval(1, dbsy_node_status, BDPT_KIND_GN + 1, address);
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
    for (auto _ : state) {
        WEB_CONN conn{};
        conn.xml = xml.data();
        conn.xml_len = xml.size();
        get_xml_data(&conn);
        benchmark::DoNotOptimize(conn.out);
        Web_conn_release(&conn);
    }
}
BENCHMARK(BM_Read_val_100)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
