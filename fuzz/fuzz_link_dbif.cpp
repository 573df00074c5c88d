// Unit-link messages arrive with any code, command/return code, addresses and payload: DBIF
// handles them on a controller or a front end (with up to three front ends connected), and every
// message buffer it does not keep comes back.
#include "db/changes/chg_uconn.h"
#include "db/startup/dbbind.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/router.h"
#include "link/dbif.h"
#include "link/globalput.h"
#include "link/linkmsg.h"
#include "link/linksvc.h"
#include "link/vip.h"
#include "link/xfer.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "host/host_timer.h"
#include "host/win_timer.h"
#include "tests/support/tasks.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
// The codes DBIF knows, so that short inputs reach every case; 0 takes the code from the input.
constexpr uint16_t CODES[] = {254, 255, 810, 814, 815, 818, 820, 821, 822, 823, 824, 828, 829,
                              831, 832, 833, 862, 863, 880, 900, 902, 903, 0x8005, 0x8008, 0x800A, 0};
constexpr size_t CODE_COUNT = sizeof CODES / sizeof CODES[0];
constexpr uint8_t COMMANDS[] = {CMD_WRITE, CMD_READ, CMD_UNIT, CMD_REPLY, 33, 48, CMD_NO_RECEIVER, 7};
constexpr size_t HEADER_BYTES = 8;

void Give_back(MSG_BUF* m) { Release_buffer(m, Current_task_id()); }
int No_exit() { return 0; }

void Reset_world(bool front_end, uint8_t peers)
{
    Reset_all();
    Host_clock_use_virtual(1000, 1772366400);
    Host_set_console_sink([](std::string_view, void*) {}, nullptr);
    Host_set_after_dispatch(Run_all_pending_tasks);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    // A database that streams: uploads and LOCAL_TO_46 run their blocks.
    Sram_hdr_init(nullptr, true);
    Db_layout_build();
    Global_put_install();
    LINK_SERVICES s{};
    s.exit_program = No_exit;
    Link_install_services(s);
    unit_type = front_end ? 46 : 81;
    this_unit_addr = front_end ? 100 : 0;
    this_81_connport = 1;
    Install_every_task(Give_back);
    Install_task(DBIF_ID, Dbif_task);
    Task_system_init();
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        std::abort();
    m->kind = MSG_INITIALIZE;
    m->length = 1;
    m->payload[0] = static_cast<uint8_t>(this_unit_addr);
    ajsenw(DBIF_ID, 3, &m);
    // Connected front ends on the ports the input chose.
    for (int s = 1; s <= UCONN_SLOTS; ++s)
        if (peers & (1 << s))
            Gl_putval(Uconn_code(100, s & 3), syst_uconn_info, s + 1);
    if (front_end && peers) {
        this_uconn = 2;
        Gl_putval(Uconn_code(100, 1), syst_uconn_info, 2);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HEADER_BYTES)
        return 0;
    Reset_world(data[0] & 1, static_cast<uint8_t>(data[0] >> 1));
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        std::abort();
    uint16_t code = CODES[data[1] % CODE_COUNT];
    if (code == 0)
        code = static_cast<uint16_t>(data[2] | data[3] << 8);
    m->kind = MSG_DATA;
    m->code = code;
    m->command = COMMANDS[data[2] % sizeof COMMANDS];
    if (m->command == 7)
        m->command = data[3];
    m->tag = data[4];
    m->flags = data[5];
    const uint16_t length = static_cast<uint16_t>(data[6] | (data[7] & 0x03) << 8);
    m->length = length;
    m->source = static_cast<uint16_t>((data[7] & 0x04 ? 0 : 100) << 8 | DBIF_ID);
    m->destination = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
    const size_t n = size - HEADER_BYTES < MSG_PAYLOAD_MAX ? size - HEADER_BYTES : MSG_PAYLOAD_MAX;
    std::memcpy(m->payload, data + HEADER_BYTES, n);
    Send_task_msg(m);
    Run_all_pending_tasks();
    // A flush period in virtual time.
    Host_run_until(Host_tick_ms() + 2500);
    if (os_buffers_out < 0)
        std::abort();
    return 0;
}
