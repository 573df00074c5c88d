// Global-put items arrive in any shape: the walk stores what it can with the local puts (limits
// and change actions included) and stops at anything it cannot read, without reading outside the
// message.
#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "kernel/kernel.h"
#include "link/globalput.h"
#include "host/host_console.h"
#include "host/host_reset.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int runs = 0;
    if (runs++ % 64 == 0) {
        // The database back to its defaults now and then: the walk may write anything.
        Reset_all();
        Host_set_console_sink([](std::string_view, void*) {}, nullptr);
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            Db_set_row_default(i, DB_RESET_PLAIN);
        Db_bind_kernel_vars();
        unit_type = 46;
        this_unit_addr = 100;
    }
    if (size < 2)
        return 0;
    auto msg = std::make_unique<MSG_BUF>();
    std::memset(msg.get(), 0, sizeof(MSG_BUF));
    msg->kind = MSG_DATA;
    msg->code = 824;
    msg->length = static_cast<uint16_t>(data[0] | data[1] << 8);
    std::memcpy(msg->payload, data + 2, size - 2 < MSG_PAYLOAD_MAX ? size - 2 : MSG_PAYLOAD_MAX);
    Glput_receive(msg.get());
    return 0;
}
