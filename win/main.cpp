// qz817: the simulator's entry point.  Reads the command line, starts the host and the firmware,
// runs the rest of the command line as Session commands and then the host's main loop.
//
// Test hooks (all off unless set in the environment):
//   QZ817_INI=<file>          the settings file instead of "QZA46.INI"
//   QZ817_STDOUT=1            console output is mirrored to standard output, also while the
//                             Session window is open
//   QZ817_MSGBOX=<answers>    message boxes are printed and answered from the comma list
//   QZ817_SESSION_STDIN=1     Session commands are read line by line from standard input; the
//                             end of the input closes the program
//   QZ817_LCD_PNG=<file>      the LCD as the main window shows it is written to this PNG file
//                             when the window closes
//   QZ817_KEYS=<keys>         the comma-separated keys are typed into the LCD after the start
//                             (win/host_qt/qt_typekeys.h); "QZ817_KEYS typed" follows the last
//   QZ817_DIALOGS=<answers>   the Load Database wizard's dialogs, the database file choice and the
//                             Load Files choice are answered from the comma list (win/loaddb.h)
//   QZ817_OPEN_FILES=<answer> every Open dialog answers with the files (win/winpaths.h)
//   QZ817_MSGLINE=1           each new text of the MMI's message line is printed on the console
//                             as "MSGLINE <text>", so that a script reads what the user reads there
#include "Mmi/fieldedit.h"
#include "Mmi/keydisp.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "flash/textread.h"
#include "kernel/kernel.h"
#include "kernel/nodereq.h"
#include "host/host_console.h"
#include "host/host_ini.h"
#include "host/host_memory.h"
#include "host/host_msgbox.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "win/host_qt/qt_host.h"
#include "win/host_qt/qt_mainwin.h"
#include "win/host_qt/qt_session.h"
#include "win/host_qt/qt_typekeys.h"
#include "win/console.h"
#include "win/loaddb.h"
#include "win/mainmenu.h"
#include "win/session.h"
#include "win/startup.h"
#include "win/winpaths.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// The command line: the arguments joined by blanks, whole (the system bounds its length).
std::string Join_arguments(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line.push_back(' ');
        line.append(argv[i]);
    }
    return line;
}

// One line of standard input, run like a line typed in the Session window; a line too long for
// the Session's line reader runs not at all.
void Session_line(char* line, bool too_long)
{
    if (too_long) {
        PcPrintf("ERROR: Input Line is too long\n");
        return;
    }
    Run_session_script(SESSION_STDIN_OWNER, line);
}

void Input_ended() { Exit_simulator(); }

// The message line as last printed for QZ817_MSGLINE.
bool watch_message_line = false;
char message_seen[MSG_LINE_WIDTH + 1];

// After each host message: the tasks it made ready run, and a changed message line is printed
// when a script watches it (a text shown and replaced within one message is not seen).
void After_dispatch()
{
    Run_all_pending_tasks();
    if (!watch_message_line || std::strncmp(msg_line.text, message_seen, sizeof message_seen) == 0)
        return;
    std::snprintf(message_seen, sizeof message_seen, "%s", msg_line.text);
    // The line is kept padded to its width: the blanks at its end are not printed.
    int32_t end = static_cast<int32_t>(std::strlen(message_seen));
    while (end > 0 && message_seen[end - 1] == ' ')
        --end;
    if (end > 0)
        PcPrintf("MSGLINE %.*s\n", static_cast<int>(end), message_seen);
}

// A quit met while a task waits (a nested pump): the Session window goes, and the host closes the
// main window, flushes and ends the process with the quit's code.
void Leave_from_wait(int code)
{
    Ini_release_writes();   // settings held by a start or an exit that the quit cut short
    Qt_session_window_destroy();
    Qt_host_leave(code);
}
}

int main(int argc, char** argv)
{
    // Every module at its start state, the same state every test begins from.
    Reset_all();
    Host_memory_setup();
    // A write beyond the process's file size limit fails like one on a full disk, and the save
    // reports it, instead of the limit's signal ending the program with its changes unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string cmdline = Join_arguments(argc, argv);
    if (cmdline.compare(0, 16, "readsoftwaretime") == 0) {
        std::printf("%d\n", static_cast<int>(software_time));
        std::fflush(stdout);
        return static_cast<int>(software_time);
    }
    if (const char* answers = std::getenv("QZ817_MSGBOX"))
        Host_set_message_box_script(answers);
    // Until a Session window opens, its output goes to standard output.
    Host_set_console_fallback(stdout);
    if (std::getenv("QZ817_STDOUT"))
        Host_set_console_mirror(stdout);

    if (!Qt_host_init(&argc, argv))
        return 1;
    Qt_title_hook_install(Qt_set_main_title);
    Window_start_hook_install(Qt_main_window_start);
    // What the main window needs of the screen engine.
    Main_set_firmware_hooks(MAIN_FIRMWARE_HOOKS{
        Show_message_line,
        [] {
            refresh_mode = REFRESH_REDRAW;
            Mmi_refresh_screen();
        },
        [](int32_t row, int32_t column) {
            mmi_click_row = static_cast<uint8_t>(row);
            mmi_click_col = static_cast<uint8_t>(column);
        },
        [] { return octl_init_seq_flag == OCTL_SEQ_RUNNING; },   // an all-nodes download runs
        [] { return bDbDirty != 0; },
        [] { require_supervisor = 1; },
    });
    watch_message_line = std::getenv("QZ817_MSGLINE") != nullptr;
    Host_set_after_dispatch(After_dispatch);
    Host_set_close_handler(Close_on_request);
    Host_set_exit_handler(Leave_from_wait);
    // The Session window opens during the start-up when the settings file asks for it
    // ("SessionWin"), before the start-up prints anything.
    Session_window_hook_install(Create_session_window);

    Simulator_start(cmdline.data());
    if (std::getenv("QZ817_SESSION_STDIN"))
        Qt_watch_stdin(Session_line, Input_ended, TEXT_LINE_MAX);
    if (const char* answers = std::getenv("QZ817_DIALOGS"))
        Load_db_script_install(answers);
    if (const char* files = std::getenv("QZ817_OPEN_FILES"))
        Open_file_script_install(files);
    if (const char* keys = std::getenv("QZ817_KEYS"))
        Qt_type_keys(keys, [] { PcPrintf("QZ817_KEYS typed\n"); });
    const int code = Qt_main_loop();
    Qt_session_window_destroy();
    Qt_host_exit();
    return code;
}
