// Session scripts are typed by users or read from files: run any text as a script against a
// database of defaults.  Message boxes are answered at once and console output goes nowhere.
#include "db/dbbind.h"
#include "db/dbreset.h"
#include "db/parmdef.h"
#include "kernel/kernel.h"
#include "host/host_msgbox.h"
#include "host/host_pump.h"
#include "win/session.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        std::fclose(stdout);   // boxes and HELP would only flood the fuzzer's output
        Host_set_message_box([](HOST_WINDOW, uint32_t, const char*, const char*) { return IDOK; });
        Kernel_vars_reset();
        Kernel_reset();
        Os_buffer_reset();
        Task_system_init();
        for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
            Db_set_row_default(row, DB_RESET_PLAIN);
        Db_bind_kernel_vars();
        ok_to_access_db = 1;
        started = true;
    }
    if (size > 4000)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    Run_session_script(hwnd_main, text.data());
    Host_clear_messages();   // a LOGOFF only posts a quit; nothing here runs the loop
    Run_all_pending_tasks();
    return 0;
}
