// Requests of any kind reach the controller's OFFL task: remote commands (826, with any command
// text, run in a database folder of their own), the logged-point list (920) and page requests
// (922).  Every reply stays within its payload and every buffer comes back.
#include "db/startup/dbbind.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/startup/dbreset.h"
#include "flash/histfiles.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_paths.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "link/linkmsg.h"
#include "system/offl.h"
#include "tests/support/tasks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace {
// The closing 0 is no message code: it makes the run take a raw 16-bit code from input bytes 1 and
// 2.
constexpr uint16_t CODES[] = {UMSG_RUN81, UMSG_HIST_LDP_LIST, UMSG_HIST_LDP_PAGE, 0};
constexpr size_t CODE_COUNT = sizeof CODES / sizeof CODES[0];
// Byte 0 picks the code, bytes 1 and 2 form the raw one, and byte 3 with the low two bits of byte
// 1 gives the length; the payload follows.
constexpr size_t HEADER_BYTES = 4;

char folder[64];

// Replies arrive here: each one is checked and given back.
void Check_reply(MSG_BUF* m)
{
    if (m->length > MSG_PAYLOAD_MAX)
        std::abort();
    Release_buffer(m, Current_task_id());
}
void Give_back(MSG_BUF* m) { Release_buffer(m, Current_task_id()); }

void Reset_world()
{
    Reset_all();
    Host_clock_use_virtual(1000, 1772366400);
    Host_set_console_sink([](std::string_view, void*) {}, nullptr);
    Host_set_after_dispatch(Run_all_pending_tasks);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    // Made once per process and reused by later inputs, so files written there outlast a run;
    // mkdtemp fills in the XXXXXX in place.
    if (!folder[0]) {
        std::snprintf(folder, sizeof folder, "/tmp/qz_fuzz_offl_XXXXXX");
        if (!mkdtemp(folder))
            std::abort();
    }
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", folder);
    Sram_hdr_init(nullptr, true);
    Db_layout_build();
    unit_type = UNIT_TYPE_CONTROLLER;
    this_unit_addr = 0;
    ok_to_access_db = 1;
    Hist_files_init();
    Hist_archive_limit_set();
    // The catch-all goes in first, so that the two installs after it replace it for their own
    // tasks.
    Install_every_task(Give_back);
    Install_task(DBIF_ID, Check_reply);
    Install_task(OFFL_ID, Offl_task);
    Task_system_init();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly four bytes pass and give an empty payload.
    if (size < HEADER_BYTES)
        return 0;
    Reset_world();
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        std::abort();
    uint16_t code = CODES[data[0] % CODE_COUNT];
    if (code == 0)
        code = static_cast<uint16_t>(data[1] | data[2] << 8);
    // Ranges from 0 to 1023, whatever the input holds: bytes 1 and 3 of 0x02 and 0x10 give 0x210,
    // or 528.
    const uint16_t length = static_cast<uint16_t>(data[3] | (data[1] & 0x03) << 8);
    const size_t n = size - HEADER_BYTES < MSG_PAYLOAD_MAX ? size - HEADER_BYTES : MSG_PAYLOAD_MAX;
    Fill_data_msg(m, OFFL_ID, data + HEADER_BYTES, static_cast<uint16_t>(n), DBIF_ID, code, 0, data[2], CMD_UNIT, 1);
    // Replaces the length set from n, so the task meets messages whose stated length differs from
    // the bytes copied in.
    m->length = length;
    Send_task_msg(m);
    Run_all_pending_tasks();
    // A count below zero means more releases than buffers taken.
    if (os_buffers_out < 0)
        std::abort();
    return 0;
}
