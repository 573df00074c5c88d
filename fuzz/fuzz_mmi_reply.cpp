// Replies of nodes and messages of other units reach the MMI task as they come: a pending node
// request of any code, purpose and kind, then data messages of any code, addresses, tag, return
// code, length and payload (the service-pin, store, step and remote cases among them), with the
// clock moving on between them.  Nothing may be read beyond a message, the request's state stays
// one of its three, and any box shown holds a terminated text.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Mmi/mmireply.h"
#include "Mmi/mmisvc.h"
#include "Mmi/mmistart.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgbox.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/phrases.h"
#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db_gen/parm_table.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/nodereq.h"
#include "nodes/nodereply.h"
#include "system/nodesteps.h"
#include "tests/support/mmi_phrases.h"
#include "tests/support/tasks.h"

namespace {

constexpr uint32_t START_TICK = 1000;
constexpr int64_t START_UNIX = 1772384400;
// Codes the reply handling knows, chosen by the input's byte.
constexpr uint16_t CODES[] = {254, 255, 256, 257, 258, 828, 833, 847, 848, 849, 850, 851, 852,
                              855, 856, 857, 858, 859, 870, 871, 872, 873, 875, 878, 879, 890,
                              893, 894, 897, 900, 901, 902, 903};
constexpr size_t CODE_COUNT = sizeof CODES / sizeof CODES[0];

void Start_world()
{
    Reset_all();
    Host_clock_use_virtual(START_TICK, START_UNIX);
    Host_set_after_dispatch(Run_all_pending_tasks);
    Host_set_console_sink([](std::string_view, void*) {}, nullptr);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    Qz_install_phrases();
    MMI_SERVICES services{};
    services.node_init_step = Node_init_step;
    services.gn_init_step = Gn_init_step;
    services.gn_upload_step = Gn_upload_step;
    services.ct_init_step = Ct_init_step;
    services.gn_case_quick_setup = Gn_case_quick_setup;
    services.octl_store_reply = Octl_store_reply;
    Mmi_set_services(services);
    Task_system_init();
    Lcd_init(nullptr);
    Install_task(MMIT_ID, Mmi_task);
    for (int step = 0; step < 2; ++step) {
        MSG_BUF* m = nullptr;
        if (!Get_buffer(POOL_TASK, &m))
            std::abort();
        m->kind = MSG_INITIALIZE;
        ajsend(MMIT_ID, 3, &m);
    }
}

uint16_t Code(uint8_t b, uint8_t raw) { return b < CODE_COUNT * 2 ? CODES[b % CODE_COUNT] : raw; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 8192)
        return 0;
    Start_world();
    size_t at = 0;
    const auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    node_req.code = Code(byte(), byte());
    node_req.purpose = static_cast<uint8_t>(byte() % 4);
    node_req.node_kind = static_cast<uint8_t>(byte() % 20);
    node_req.seq = Next_msg_seq_num();
    node_req.source = static_cast<uint16_t>(MMIT_ID);
    node_req.destination = static_cast<uint16_t>(byte());
    node_req.timeout = NODE_REQ_TIMEOUT_TICKS;
    node_req.busy = NODE_REQ_WAITING;
    octl_init_seq_flag = byte() & 1 ? OCTL_SEQ_RUNNING : OCTL_SEQ_IDLE;
    while (at + 6 < size) {
        MSG_BUF* m = nullptr;
        if (!Get_buffer(POOL_TASK, &m))
            break;
        std::memset(m, 0, sizeof *m);
        m->kind = MSG_DATA;
        m->code = Code(byte(), byte());
        const uint8_t how = byte();
        m->source = how & 1 ? node_req.destination : static_cast<uint16_t>(byte() << 8 | byte());
        m->destination = how & 2 ? node_req.source : static_cast<uint16_t>(MMIT_ID);
        m->tag = how & 4 ? node_req.seq : byte();
        m->command = byte();
        const size_t len = byte() % 64;
        m->length = static_cast<uint16_t>(how & 8 ? 0xFFFF : len);
        for (size_t i = 0; i < len && at < size; ++i)
            m->payload[i] = byte();
        ajsend(MMIT_ID, 3, &m);
        Run_all_pending_tasks();
        if (how & 16) {
            Send_key_msg(byte());
            Run_all_pending_tasks();
        }
        Host_run_until(Host_tick_ms() + (how >> 5) * 5000u);
        if (node_req.busy > NODE_REQ_STEPPING)
            std::abort();
        if (draw_messagebox && !std::memchr(messagebox_text, 0, sizeof messagebox_text))
            std::abort();
    }
    return 0;
}
