// Node initialisation downloads.
//
// BM_Qzc59x_download: the download of a 596 circuit of 15 case controllers of version 4, from the
// start to "Operation Successful": twelve messages (message 7 to each node, one per reply), each
// answered at once by a double of the network through the MMI's reply handling (target: 500 us
// or less).
//
// BM_Rtc_init_records: the 36 init messages of an RTC of version 1.18 built with their database
// reads, without sending (part of the target of the node record builders below).
//
// BM_Node_init_records: every family's download built with its database reads, without sending:
// the 36 RTC parts, the 12 59X messages, the 10 DM, 11 DC and 13 CT records (target: 300 us or
// less).
#include "Mmi/fieldval.h"
#include "Mmi/mmireply.h"
#include "Mmi/mmisvc.h"
#include "db/changes/chg_refr_util.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "nodes/nodekind.h"
#include "nodes/octlmsg.h"
#include "system/nodeinit.h"
#include "system/ct_init.h"
#include "system/nodesteps.h"
#include "system/qzc59x_init.h"
#include "system/recinit.h"
#include "bench/bench_world.h"
#include "tests/support/tasks.h"

#include <cstdio>
#include <cstring>

#include <benchmark/benchmark.h>

namespace {

constexpr int UNIT = 3, SG = 1, CT = 1, NODES = 15, GROUP = 9;
constexpr uint8_t REPLY_OK = 32;

void Defaults()
{
    bench_world::Fresh_world(0, 1700000000, "qz_bench_nodeinit");
    unit_type = UNIT_TYPE_CONTROLLER;
    this_unit_addr = UNIT;
    this_81_addr = UNIT;
    pv::syst_current_tot_sec() = 1700000000;
}

int messages = 0;

// The network double: every node message answered at once, through the MMI's reply handling.
void Answer(MSG_BUF* m)
{
    ++messages;
    const uint16_t source = m->source;
    m->source = m->destination;
    m->destination = source;
    m->length = 0;
    m->command = REPLY_OK;
    Mmi_reply(m);
    Release_buffer(m, IOID_ID);
}

void Node(BDPT_KIND kind, int32_t position, int32_t address, const char* tag)
{
    const POINT_KIND_REC& k = POINT_KIND_DEF[kind];
    Db_point_entry_put(BDPT_NOT_CONFIGURED, kind, position);
    Db_putval(address, k.addr_pnum, DB_IDX_POINT, position);
    k.index_table[address - 1] = static_cast<uint8_t>(position);
    Db_puts(tag, k.tag_pnum, DB_IDX_POINT, position);
    pv::dbsy_node_status(kind, address - 1) = 1;
}

void Install()
{
    Task_system_init();
    Install_task(IOID_ID, Answer);
    MMI_SERVICES s{};
    s.node_init_step = Node_init_step;
    Mmi_set_services(s);
}

void BM_Qzc59x_download(benchmark::State& state)
{
    Defaults();
    Install();
    for (int ca = 1; ca <= NODES; ++ca) {
        Node(BDPT_KIND_59X, ca, 10 + ca, "SG01CT01");
        Chg_store_direct(rf59_addr, ca, SG, CT, ca);
        Chg_store_direct(octl_group_id, GROUP, ca);
        Chg_store_direct(octl_qzc596_ver, 4, ca);
    }
    Chg_store_direct(rf59_type, 1, SG, CT);
    Chg_store_direct(rf59_num_of_qzc594s_in_circ, NODES, SG, CT);
    cur_dim[DK_SG] = SG;
    cur_dim[DK_CT] = CT;
    cur_dim[DK_CA] = 1;
    for (auto _ : state) {
        messages = 0;
        node_req.busy = NODE_REQ_IDLE;
        Node_init_step(BDPT_KIND_59X, 0);
        Run_all_pending_tasks();
        benchmark::ClobberMemory();
    }
    if (messages != 11 + NODES || pv::octl_init_status(NODES - 1) != 1)
        state.SkipWithError("the download did not complete");
}
BENCHMARK(BM_Qzc59x_download)->Unit(benchmark::kMicrosecond);

void BM_Rtc_init_records(benchmark::State& state)
{
    Defaults();
    Install();
    int32_t bytes = 0;
    for (auto _ : state) {
        uint8_t payload[OCTL_PAYLOAD_MAX];
        for (int32_t part = 0; part <= Rtc_last_part(118); ++part)
            bytes += Node_init_payload(BDPT_KIND_RT, 1, part, Rtc_last_part(118), payload);
        benchmark::DoNotOptimize(payload);
    }
    if (bytes == 0)
        state.SkipWithError("no record was built");
}
BENCHMARK(BM_Rtc_init_records)->Unit(benchmark::kMicrosecond);

void BM_Node_init_records(benchmark::State& state)
{
    Defaults();
    Install();
    Node(BDPT_KIND_59X, 1, 11, "SG01CT01");
    Chg_store_direct(rf59_addr, 1, SG, CT, 1);
    Chg_store_direct(octl_qzc596_ver, 4, 1);
    Chg_store_direct(rf59_type, 1, SG, CT);
    Node(BDPT_KIND_DM, 2, 12, "SG01CT02");
    Chg_store_direct(rfdm_addr, 2, SG, 2, 1);
    Node(BDPT_KIND_DC, 3, 13, "SG01CT03");
    Chg_store_direct(rfdc_addr, 3, SG, 3, 1);
    Node(BDPT_KIND_CT, 4, 14, "");
    Chg_store_direct(hvac_ct_addr, 4, 1);
    int32_t bytes = 0;
    for (auto _ : state) {
        uint8_t payload[OCTL_PAYLOAD_MAX];
        for (int32_t part = 0; part <= Rtc_last_part(118); ++part)
            bytes += Node_init_payload(BDPT_KIND_RT, 1, part, Rtc_last_part(118), payload);
        for (int32_t msg = 0; msg < QZC59X_PLAN_ROWS; ++msg)
            bytes += Qzc59x_message_payload(SG, CT, msg, payload);
        REC_BUILD b{};
        b.objects = 2;
        b.sg = SG;
        b.ca = 1;
        b.ct = 2;
        b.point = 2;
        for (int32_t part = 1; part <= DM_FAMILY.record_count; ++part)
            bytes += Rec_build(DM_FAMILY, part, b);
        b.ct = 3;
        b.point = 3;
        for (int32_t part = 1; part <= DC_FAMILY.record_count; ++part)
            bytes += Rec_build(DC_FAMILY, part, b);
        uint8_t record[REC_BUFFER_SIZE];
        static constexpr int32_t CT_NUMBERS[] = {100, 200, 300, 400, 500, 510, 600, 700, 710, 800, 900, 1000, 1200};
        for (int32_t number : CT_NUMBERS)
            bytes += Ct_build_record(number, record, 1, 14);
        benchmark::DoNotOptimize(payload);
        benchmark::DoNotOptimize(b.buf);
        benchmark::DoNotOptimize(record);
    }
    if (bytes == 0)
        state.SkipWithError("no record was built");
}
BENCHMARK(BM_Node_init_records)->Unit(benchmark::kMicrosecond);

}  // namespace
