// Session scripts are typed by users or read from files: run any text as a script in either
// product mode (the input's first byte picks the controller or one of the front-end unit forms),
// after the firmware's start-up with the real system-monitor and clock tasks.  Message boxes are
// answered at once and console output goes nowhere.  Every buffer must come back.
#include "fuzz/fuzz_world.h"
#include "host/host_clock.h"
#include "host/host_pump.h"
#include "host/host_timer.h"
#include "kernel/kernel.h"
#include "win/session.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Longer scripts only repeat what shorter ones reach, more slowly.
constexpr size_t SCRIPT_MAX = 4000;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > SCRIPT_MAX + 1)
        return 0;
    FUZZ_READER in{data, size, 0};
    Fuzz_world_reset();
    Fuzz_set_product_from(&in);
    Fuzz_install_tasks();
    Task_system_init();
    Run_all_pending_tasks();

    // The script in a block of exactly its size, so that a read past its end is caught.
    const size_t n = in.Left();
    std::unique_ptr<char[]> text(new char[n + 1]);
    in.Bytes(text.get(), n);
    text[n] = '\0';
    Run_session_script(hwnd_main, text.get());
    Host_clear_messages();   // a LOGOFF only posts a quit; nothing here runs the loop
    Run_all_pending_tasks();
    Host_run_until(Host_tick_ms() + 1000);
    if (task_queue_len != 0 || os_buffers_out != 0)
        std::abort();   // a message was kept or lost
    return 0;
}
