// qz817: boots the firmware inside the kernel emulation (the system monitor runs the whole
// start-up), lets the clock task run for a moment and prints the scheduler's status.
#include "kernel/kernel.h"
#include "kernel/rtim.h"
#include "kernel/smon.h"
#include "win/host_core/host_clock.h"
#include "win/host_core/host_console.h"
#include "win/host_core/host_pump.h"

#include <cstdio>
#include <string_view>

namespace {
void To_stdout(std::string_view text, void*)
{
    for (char c : text)
        if (c != '\r')
            std::fputc(c, stdout);
}
}

int main()
{
    Host_set_console_sink(To_stdout, nullptr);
    Host_set_after_dispatch(Run_all_pending_tasks);
    Clear_msg_stats();
    task_table[SMON_ID - 199].entry = Smon_task;
    task_table[RTIM_ID - 199].entry = Rtim_task;
    PcPrintf("Ziz 817: kernel start\n");
    Task_system_init();
    Run_all_pending_tasks();
    Host_run_until(Host_tick_ms() + 2500);

    static char text[8192];
    Show_task_table(text, sizeof text, 0, 64);
    PcPrintf("%s", text);
    text[0] = '\0';
    Show_task_stack(text, sizeof text, 0, 0, 20);
    PcPrintf("%s", text);
    PcPrintf("Buffers taken %d, given back %d\n", dbg_buff_get_buffer_ok, dbg_buff_ajbfre_new_ok);
    return 0;
}
