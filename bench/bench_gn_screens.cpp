// The detail page of a generic case controller (6824) whose device holds 300 parameters in 16
// groups: a refresh of the page that rebuilds the read list of its group, builds the page's read
// request and hands it to the I/O network task (where it is counted and released) and draws the
// frame.  Target: 100 us or less.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "bench/bench_engine.h"
#include "bench/bench_screens.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/install.h"
#include "tests/support/tasks.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];

constexpr int32_t SLOT = 1, NODE = 1, ADDRESS = 41;
constexpr int32_t PARMS = 300, GROUPS = 16;

int64_t messages = 0;

void Io_network_task(MSG_BUF* m)
{
    ++messages;
    Release_buffer(m, IOID_ID);
}

// A 300-parameter device of 16 groups: every parameter readable or writable in turn, a drop list
// on every fifth.
void Large_device()
{
    DEVICE_SLOT& d = device_slot[SLOT - 1];
    std::strcpy(d.model_key, "BENCH300_010x");
    d.valid = 1;
    d.parm_count = PARMS;
    d.group_count = GROUPS;
    for (int32_t k = 0; k < PARMS; ++k) {
        DEVICE_PARM& p = d.parm[k];
        p.group = static_cast<uint8_t>(k % GROUPS + 1);
        p.access = k % 2 ? DEV_ACCESS_WRITE : DEV_ACCESS_READ;
        p.type = DEV_PARM_INT;
        p.min = -1000;
        p.max = 1000;
        p.enum_list = static_cast<uint8_t>(k % 5 == 0 ? 1 : 0);
    }
    d.enums[0].count = 2;
    Db_point_entry_put(BDPT_NOT_CONFIGURED, BDPT_KIND_GN, NODE);   // an address goes to an allocated node
    Bench_point_address(BDPT_KIND_GN, NODE, ADDRESS, ADDRESS - 1);
    pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
    cur_dim[DK_OCTL] = NODE;
    cur_dim[DK_DFILE] = SLOT;
    cur_dim[DK_GROUP] = 1;
}

void BM_Generic_read_list_refresh(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Install_task(IOID_ID, Io_network_task);
    Large_device();
    Screen_show(SCN_01_1065);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Run_all_pending_tasks();
    messages = 0;
    const int32_t sent_before = gn_msg_count;
    for (auto _ : state) {
        // The 15th call after the last request: the page is set up again and asks again.
        node_req.busy = NODE_REQ_IDLE;
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        Run_all_pending_tasks();
        Lcd_refresh_frame();
        benchmark::DoNotOptimize(frame[0]);
    }
    const double sent = gn_msg_count - sent_before;
    state.counters["requests"] = benchmark::Counter(sent, benchmark::Counter::kAvgIterations);
    state.counters["delivered"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kAvgIterations);
    state.counters["listed"] = pv::octl_generic_num_param_list();
    if (sent == 0)
        state.SkipWithError("no read request went out");
}
BENCHMARK(BM_Generic_read_list_refresh)->Unit(benchmark::kMicrosecond);

}  // namespace
