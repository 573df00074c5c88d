// History replies reach the MMI task from the unit link as they come: any code 900 or 901
// message, with any tag, length and payload, in any order with the screens' own requests, while a
// graph or the statistics screen is shown.  The replies are decoded into the pens' buffers; they
// must never read or write outside the message or the buffers, and the pens must stay in their
// states.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Mmi/histgraph.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmitask.h"
#include "Mmi/mmiid.h"
#include "Mmi/scrstack.h"
#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db/histcommon.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/histcode.h"
#include "host/host_clock.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/router.h"
#include "tests/support/mmi_phrases.h"
#include "tests/support/tasks.h"

namespace {

constexpr uint32_t START_TICK = 1000;
constexpr int64_t START_UNIX = 1772384400;
constexpr size_t STEP_HEAD = 4;   // op, tag, length (2 bytes)

void Drop(MSG_BUF* m) { Release_buffer(m, DBIF_ID); }

void Start_world()
{
    Reset_all();
    Host_clock_use_virtual(START_TICK, START_UNIX);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    Qz_install_phrases();
    Task_system_init();
    Lcd_init(nullptr);
    Install_task(MMIT_ID, Mmi_task);
    Install_task(DBIF_ID, Drop);
    Hist_graph_set_decoder(Hist_decode_samples);
    for (int step = 0; step < 2; ++step) {
        MSG_BUF* m = nullptr;
        if (!Get_buffer(POOL_TASK, &m))
            std::abort();
        m->kind = MSG_INITIALIZE;
        ajsend(MMIT_ID, 3, &m);
    }
    Run_all_pending_tasks();
    // Five pens on LDPs of every data type.
    for (int32_t p = 0; p < HIST_PENS; ++p) {
        pv::raw::hist_ldp_create_time(p) = 1000;
        pv::raw::hist_ldp_samp_rate(p) = static_cast<uint8_t>(1 + p);
        pv::raw::hist_ldp_data_type(p) = static_cast<uint8_t>(p == 4 ? 15 : p);
        pv::hist_disp_dp(p, 0) = static_cast<uint16_t>(p + 1);
    }
}

void Show(uint16_t number)
{
    const int32_t id = Find_screen(HIST_SCREEN_GROUP * 10000 + number);
    if (id > 0)
        Screen_show(static_cast<MMI_ID>(id));
}

void Check()
{
    for (int32_t p = 0; p < HIST_PENS; ++p)
        if (hist_pen_seq[p] >= HIST_PEN_SEQUENCES)
            std::abort();
    if (task_queue_len != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    Start_world();
    size_t i = 0;
    while (i + STEP_HEAD <= size) {
        const uint8_t op = data[i];
        const uint8_t tag = data[i + 1];
        const uint16_t length = static_cast<uint16_t>(data[i + 2] | data[i + 3] << 8);
        i += STEP_HEAD;
        switch (op % 8) {
        case 0: Show(HIST_SCREEN_GRAPH); Hist_graph_retrieve(); break;
        case 1: Show(HIST_SCREEN_SHORT_GRAPH); Hist_graph_retrieve(); break;
        case 2: Show(HIST_SCREEN_STATS); Hist_stats_retrieve(); break;
        case 3: Host_run_until(Host_tick_ms() + tag * 100u); break;
        case 4: pv::hist_disp_start_time() = static_cast<int32_t>(START_UNIX - tag * 97 * (length % 31)); break;
        default: {
            // A reply: its payload is what follows, as much as the length names and the input has.
            MSG_BUF* m = nullptr;
            if (!Get_buffer(POOL_TASK, &m))
                break;
            std::memset(m, 0, sizeof *m);
            const size_t have = size - i < MSG_PAYLOAD_MAX ? size - i : MSG_PAYLOAD_MAX;
            const size_t take = length < have ? length : have;
            std::memcpy(m->payload, data + i, take);
            i += take;
            m->kind = MSG_DATA;
            m->code = op & 8 ? HIST_STATS_REQUEST : HIST_PAGE_REQUEST;
            m->tag = tag;
            m->length = static_cast<uint16_t>(length > MSG_PAYLOAD_MAX ? MSG_PAYLOAD_MAX : length);
            m->source = DBIF_ID;
            m->destination = MMIT_ID;
            Send_task_msg(m);
            break;
        }
        }
        Run_all_pending_tasks();
        Check();
    }
    return 0;
}
