// qz817: the simulator's entry point.  Reads the command line, starts the host and the firmware,
// runs the rest of the command line as Session commands and then the host's main loop.
//
// Test hooks (all off unless set in the environment):
//   QZ817_INI=<file>          the settings file instead of "QZA46.INI"
//   QZ817_STDOUT=1            console output is mirrored to standard output
//   QZ817_MSGBOX=<answers>    message boxes are printed and answered from the comma list
//   QZ817_SESSION_STDIN=1     Session commands are read line by line from standard input; the
//                             end of the input closes the program
#include "kernel/kernel.h"
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "host/host_pump.h"
#include "win/host_qt/qt_host.h"
#include "win/session.h"
#include "win/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
char cmdline[4096];

void Join_arguments(int argc, char** argv)
{
    size_t used = 0;
    cmdline[0] = '\0';
    for (int i = 1; i < argc; ++i) {
        const int n = std::snprintf(cmdline + used, sizeof cmdline - used, "%s%s", i > 1 ? " " : "", argv[i]);
        if (n < 0 || used + static_cast<size_t>(n) >= sizeof cmdline)
            break;
        used += static_cast<size_t>(n);
    }
}

void Session_line(const char* line)
{
    char text[2000];
    std::snprintf(text, sizeof text, "%s", line);
    Run_session_script(hwnd_main, text);
}

void Input_ended() { Exit_simulator(); }
}

int main(int argc, char** argv)
{
    Join_arguments(argc, argv);
    if (std::strncmp(cmdline, "readsoftwaretime", 16) == 0) {
        std::printf("%d", static_cast<int>(software_time));
        std::fflush(stdout);
        return static_cast<int>(software_time);
    }
    if (const char* answers = std::getenv("QZ817_MSGBOX"))
        Host_set_message_box_script(answers);
    if (std::getenv("QZ817_STDOUT"))
        Host_set_console_mirror(stdout);

    if (!Qt_host_init(&argc, argv))
        return 1;
    Qt_title_hook_install(Qt_set_main_title);
    Host_set_after_dispatch(Run_all_pending_tasks);
    Host_set_close_handler(Confirm_exit);

    Simulator_start(cmdline);
    if (std::getenv("QZ817_SESSION_STDIN"))
        Qt_watch_stdin(Session_line, Input_ended);
    const int code = Qt_main_loop();
    Qt_host_exit();
    return code;
}
