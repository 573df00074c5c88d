// Requests from the firmware to field nodes reach the simulated I/O network task with any code,
// return-code byte, sub-address, node and payload: the task answers from the nodes' image files
// (written in the private directory), acknowledges downloads, or gives the request back.  The
// input first configures a few nodes and may leave an image file of any size, then is a script
// of requests and ticks.  Every buffer must come back and nothing may stay queued.
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "flash/fileio.h"
#include "fuzz/fuzz_world.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "win/ioid.h"
#include "tests/support/tasks.h"

#include <cstdlib>
#include <cstring>

namespace {
// The codes the task answers, and a few it does not; the rest come raw.
constexpr uint16_t CODES[] = {255, 254, 849, 850, 847, 870, 872, 890, 851, 0};
constexpr size_t CODE_COUNT = sizeof CODES / sizeof CODES[0];
constexpr int UNIT = 3;
// Configured nodes: kind, point, address.
struct NODE { BDPT_KIND kind; int point, address; };
constexpr NODE NODES[] = {{BDPT_KIND_59X, 1, 5}, {BDPT_KIND_59X, 2, 6}, {BDPT_KIND_RT, 1, 17},
                          {BDPT_KIND_EM, 1, 30}, {BDPT_KIND_EM, 2, 31}, {BDPT_KIND_RX, 1, 40}};

void Configure()
{
    for (const NODE& n : NODES) {
        Db_point_entry_put(BDPT_NOT_CONFIGURED, n.kind, n.point);
        Db_putval(n.address, POINT_KIND_DEF[n.kind].addr_pnum, DB_IDX_POINT, n.point);
        if (POINT_KIND_DEF[n.kind].index_table)   // the node's slot by address
            POINT_KIND_DEF[n.kind].index_table[n.address - 1] = static_cast<uint8_t>(n.point);
    }
    pv::raw::dbsy_octl_59_bdpt_num(0) = 5;
    pv::raw::dbsy_octl_59_bdpt_num(1) = 6;
    pv::raw::dbsy_octl_em_bdpt_num(0) = 30;
    pv::raw::dbsy_octl_em_bdpt_num(1) = 31;
    pv::raw::octl_group_id(0) = 3;
    pv::raw::octl_group_id(1) = 3;
}

// An image file of the input's size and bytes.
void Image_file(FUZZ_READER* in)
{
    const NODE& n = NODES[in->Byte() % (sizeof NODES / sizeof NODES[0])];
    static uint8_t bytes[IOID_IMAGE_MAX + 64];
    const size_t size = static_cast<size_t>(in->Word()) % sizeof bytes;
    std::memset(bytes, 0, size);
    in->Bytes(bytes, size < 64 ? size : 64);
    char name[32];
    Ioid_image_name(name, sizeof name, n.kind, n.address);
    File_replace(name, bytes, static_cast<int32_t>(size));
}

void Request(FUZZ_READER* in)
{
    uint16_t code = CODES[in->Byte() % CODE_COUNT];
    if (code == 0)
        code = in->Word();
    const uint8_t rc = in->Byte();
    const uint8_t sub = in->Byte();
    const uint8_t node = in->Byte();
    const size_t length = in->Byte() % 64 + (in->Byte() & 1 ? 0 : in->Byte() * 2);
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        return;
    uint8_t payload[MSG_PAYLOAD_MAX] = {};
    const size_t n = in->Bytes(payload, length < MSG_PAYLOAD_MAX ? length : MSG_PAYLOAD_MAX);
    Fill_data_msg(m, static_cast<uint16_t>(UNIT << 8 | node), payload, static_cast<uint16_t>(n),
                  static_cast<uint16_t>(UNIT << 8 | MMIT_ID), code, sub, in->Byte(), rc, 2);
    if (in->Byte() % 8 == 0)   // now and then no buffer for the reply
        os_buffer_limit = os_buffers_out;
    Ioid_task(m);
    os_buffer_limit = OS_BUFFER_BLOCKS;
    Run_all_pending_tasks();
}

void Tick(FUZZ_READER* in)
{
    const int job = in->Byte() % IOID_JOB_COUNT;
    pv::syst_io_countdown(job) = static_cast<int16_t>(in->Byte() % 16);
    Ioid_run_jobs();
    Run_all_pending_tasks();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_READER in{data, size, 0};
    Fuzz_world_reset();
    Fuzz_set_product_from(&in);
    Fuzz_install_tasks();
    Task_system_init();
    Run_all_pending_tasks();
    this_unit_addr = UNIT;
    this_81_addr = UNIT;
    Install_task(IOID_ID, Ioid_task);
    Install_task(MMIT_ID, [](MSG_BUF* m) { Release_buffer(m, MMIT_ID); });
    Configure();
    for (int steps = 0; in.More() && steps < 64; ++steps) {
        switch (in.Byte() % 6) {
        case 0: Image_file(&in); break;
        case 1: Tick(&in); break;
        default: Request(&in); break;
        }
    }
    Run_all_pending_tasks();
    if (task_queue_len != 0 || os_buffers_out != 0)
        std::abort();   // a message was kept or lost
    return 0;
}
