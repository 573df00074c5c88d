// Session scripts are typed by users or read from files: run any text as a script in either
// product mode (the input's first byte picks the controller or one of the front-end unit forms),
// after the firmware's start-up with the real system-monitor and clock tasks, with no Session
// window.  Message boxes are answered at once and console output goes nowhere.  Every buffer must
// come back.
//
// Scripts that would start other programs ("EXEC"), read device or process files (which may wait
// for input forever), write or replace files named by the input or change the process's
// directory ("STRIPCOMMENTS", "PDFILE", "PDLIST", "SAVESCREEN", "SAVEPEG", "CD": their argument
// parsers are fuzz_session_args's; "CSI", "MOT" and "CMOT" given a file name: the converters
// have fuzz_csi and fuzz_srec) or repeat a loop by a count of more than four digits
// ("ALARMFILLC", "ALARMFILLS", "TIMEIT": time, not new paths) are passed over.
#include "fuzz/fuzz_world.h"
#include "host/host_clock.h"
#include "host/host_pump.h"
#include "host/host_timer.h"
#include "kernel/kernel.h"
#include "win/session.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Longer scripts only repeat what shorter ones reach, more slowly.
constexpr size_t SCRIPT_MAX = 4000;
constexpr size_t LOOP_COUNT_DIGITS_MAX = 4;

bool Contains(const uint8_t* data, size_t size, const char* word)
{
    const size_t n = std::strlen(word);
    for (size_t i = 0; i + n <= size; ++i) {
        size_t k = 0;
        while (k < n && std::tolower(data[i + k]) == word[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

bool Long_number(const uint8_t* data, size_t size)
{
    size_t run = 0;
    for (size_t i = 0; i < size; ++i) {
        run = std::isdigit(data[i]) ? run + 1 : 0;
        if (run > LOOP_COUNT_DIGITS_MAX)
            return true;
    }
    return false;
}

bool Passed_over(const uint8_t* data, size_t size)
{
    for (const char* w : {"exec", "/dev", "/proc", "/sys", "stripcomments", "pdfile", "pdlist", "savescreen",
                          "savepeg", "cd", "csi", "mot"})
        if (Contains(data, size, w))
            return true;
    return (Contains(data, size, "fill") || Contains(data, size, "timeit")) && Long_number(data, size);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > SCRIPT_MAX + 1 || Passed_over(data, size))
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
