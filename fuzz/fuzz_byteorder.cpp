// Messages from links arrive with any code, length and payload: convert them in both directions
// (with the node traces switched on), check that every buffer comes back, and that converting
// out and back in restores the payload for every code that is converted both ways.
#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "system/byteorder.h"
#include "kernel/kernel.h"
#include "host/host_console.h"
#include "tests/support/tasks.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// The codes the conversion knows, so that short inputs reach every walk.
constexpr uint16_t CODES[] = {254, 255, 848, 849, 850, 256, 821, 822, 823,
                              824, 828, 831, 900, 901, 902, 0x8009, 851, 0};
constexpr size_t CODE_COUNT = sizeof CODES / sizeof CODES[0];
constexpr size_t HEADER_BYTES = 8;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Kernel_vars_reset();
        Kernel_reset();
        Os_buffer_reset();
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            Db_set_row_default(i, DB_RESET_PLAIN);
        Db_bind_kernel_vars();
        Task_system_init();
        Install_every_task([](MSG_BUF* m) { Release_buffer(m, Current_task_id()); });
        started = true;
    }
    if (size < HEADER_BYTES)
        return 0;
    // Header bytes: code choice (or a raw code), length, tag, command, destination, sub-address,
    // switches.
    uint16_t code = CODES[data[0] % CODE_COUNT];
    if (code == 0)
        code = static_cast<uint16_t>(data[1] | data[2] << 8);
    const uint16_t length = static_cast<uint16_t>(data[1] | (data[2] & 0x0F) << 8);
    auto msg = std::make_unique<MSG_BUF>();
    std::memset(msg.get(), 0, sizeof(MSG_BUF));
    msg->kind = MSG_DATA;
    msg->code = code;
    msg->length = length;
    msg->tag = data[3] & 3;
    msg->command = (data[3] & 4) ? CMD_LONG_NODE : CMD_WRITE;
    msg->destination = data[4];
    msg->source = data[5];
    msg->sub_address = data[6];
    mon_octl = data[7] & 1;
    mon_reads = (data[7] >> 1) & 1;
    mon_writes = (data[7] >> 2) & 1;
    const size_t n = size - HEADER_BYTES < MSG_PAYLOAD_MAX ? size - HEADER_BYTES : MSG_PAYLOAD_MAX;
    std::memcpy(msg->payload, data + HEADER_BYTES, n);

    MSG_BUF original;
    std::memcpy(&original, msg.get(), sizeof original);
    Swap_msg_byte_order(msg.get(), MSG_OUTGOING);
    Run_all_pending_tasks();
    Swap_msg_byte_order(msg.get(), MSG_INCOMING);
    Run_all_pending_tasks();
    if (code != 831 && code != 902 &&
        std::memcmp(msg->payload, original.payload, MSG_PAYLOAD_MAX) != 0)
        std::abort();
    if (os_buffers_out != 0)
        std::abort();
    return 0;
}
