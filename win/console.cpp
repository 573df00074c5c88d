#include "win/console.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "win/sess_window.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char szLcdDesc[64] = "Ziz 817";
char szSesDesc[64] = "Ziz 817 (SESSION)";
HOST_WINDOW hwnd_session = 0;
HOST_WINDOW hwnd_session_output = 0;
HOST_WINDOW hwnd_session_command = 0;

namespace {
// The controller's titles, no Session window.
void Console_reset()
{
    std::snprintf(szLcdDesc, sizeof szLcdDesc, "%s", "Ziz 817");
    std::snprintf(szSesDesc, sizeof szSesDesc, "%s", "Ziz 817 (SESSION)");
    hwnd_session = hwnd_session_output = hwnd_session_command = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/console", Console_reset};
}

namespace {
// Caption of a box without an owner: the company's name phrase.
constexpr const char* OWNERLESS_CAPTION = "Velmora Automatic Controls";
}

namespace {
bool Is_session_window(HOST_WINDOW owner)
{
    return owner != 0 && (owner == hwnd_session || owner == hwnd_session_output ||
                          owner == hwnd_session_command);
}
}

int Sim_message_box(HOST_WINDOW owner, uint32_t flags, const char* format, ...)
{
    char text[2000];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // A line read from standard input came from a script or a terminal, where no one may see a
    // box: its refusal or notice goes to standard error, as a box does where there is no display,
    // and a question is asked over the main window.  A test's scripted answers still see them all.
    const bool from_stdin = owner == SESSION_STDIN_OWNER;
    if (from_stdin)
        owner = hwnd_main;

    char caption[2000];
    const char* message = text;
    if (text[0] == '@') {
        const char* nl = std::strchr(text + 1, '\n');
        const size_t n = nl ? static_cast<size_t>(nl - (text + 1)) : std::strlen(text + 1);
        std::snprintf(caption, sizeof caption, "%.*s", static_cast<int>(n), text + 1);
        message = nl ? nl + 1 : "";
    } else if (Is_session_window(owner)) {
        std::snprintf(caption, sizeof caption, "%s", szSesDesc);
    } else if (owner != 0) {
        std::snprintf(caption, sizeof caption, "%s", szLcdDesc);
    } else {
        std::snprintf(caption, sizeof caption, "%s", OWNERLESS_CAPTION);
    }
    const size_t n = std::strlen(message);
    const char* line_end = n > 0 && message[n - 1] == '\n' ? "" : "\n";
    if (from_stdin && (flags & MB_BUTTON_MASK) == MB_OK && !Host_message_box_scripted()) {
        std::fprintf(stderr, "[%s] %s%s", caption, message, line_end);
        std::fflush(stderr);
        return IDOK;
    }
    // A Session command's refusal or notice (nothing to choose) is written on the Session window
    // like its other output: a modal box would hold the Session's input until answered and could
    // open behind other windows, while a typo is answered at once and the next line typed.
    if ((flags & MB_BUTTON_MASK) == MB_OK && Is_session_window(owner)) {
        PcPrintf("%s%s", message, line_end);
        return IDOK;
    }
    return Host_message_box(owner, flags, caption, message);
}

void Set_db_monitor_level(int32_t command)
{
    if (!useSession)
        return;
    const DB_MONITOR_COMMAND* chosen = nullptr;
    for (const DB_MONITOR_COMMAND& c : DB_MONITOR_COMMANDS)
        if (c.command == command)
            chosen = &c;
    if (!chosen)
        return;
    Set_db_error_report_level(chosen->level);
    for (const DB_MONITOR_COMMAND& c : DB_MONITOR_COMMANDS)
        Session_check_menu_item(c.command, &c == chosen);
}
