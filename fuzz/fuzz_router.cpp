// Messages from links and nodes arrive with any header: route them in either product mode and
// check that every buffer comes back.
#include "kernel/kernel.h"
#include "kernel/router.h"
#include "tests/support/tasks.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Kernel_vars_reset();
        Kernel_reset();
        Os_buffer_reset();
        Task_system_init();
        Install_every_task([](MSG_BUF* m) { Release_buffer(m, Current_task_id()); });
        started = true;
    }
    if (size < 2)
        return 0;
    unit_type = (data[0] & 1) ? 46 : 81;
    this_unit_addr = unit_type == UNIT_TYPE_FRONT_END ? 100 + (data[0] >> 1) % 30 : 0;
    this_81_addr = data[1] % 12;
    ok_to_access_db = data[1] >> 7;
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        std::abort();
    std::memcpy(m, data + 2, size - 2 < sizeof(MSG_BUF) ? size - 2 : sizeof(MSG_BUF));
    Send_task_msg(m);
    Run_all_pending_tasks();
    if (os_buffers_out != 0)
        std::abort();
    return 0;
}
