// Kernel hot paths: a message from the master level to a task and back, and a timer expiry
// delivered to its task as a timer message.
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "host/host_pump.h"
#include "host/win_timer.h"
#include "tests/support/tasks.h"

#include <benchmark/benchmark.h>

namespace {
void Idle_refr(MSG_BUF* m) { Release_buffer(m, REFR_ID); }

void Start_kernel()
{
    Kernel_vars_reset();
    Kernel_reset();
    Os_buffer_reset();
    Clear_msg_stats();
    Task_system_init();
    Install_task(REFR_ID, Idle_refr);
}

void BM_send_run_release(benchmark::State& state)
{
    Start_kernel();
    for (auto _ : state) {
        MSG_BUF* m = nullptr;
        Get_buffer(POOL_TASK, &m);
        ajsend(REFR_ID, 3, &m);
    }
    if (os_buffers_out != 0)
        state.SkipWithError("buffers leaked");
}
BENCHMARK(BM_send_run_release);

void Refr_timer(int32_t id) { Send_timer_msg(REFR_ID, id); }

void BM_timer_expiry_to_task(benchmark::State& state)
{
    Start_kernel();
    Win_timer_reset_all();
    int32_t id = 0;
    Timer_create(&id, 10, Refr_timer);
    Timer_start(id, 10);   // periodic: each expiry only re-stamps the record and sends
    const HOST_MSG msg{HOST_MSG_TIMER, hwnd_main, static_cast<uint32_t>(id), nullptr, nullptr};
    for (auto _ : state)
        Host_dispatch(msg);
    Timer_delete(id);
    if (os_buffers_out != 0)
        state.SkipWithError("buffers leaked");
}
BENCHMARK(BM_timer_expiry_to_task);
}
