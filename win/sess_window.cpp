#include "win/sess_window.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/host_console.h"
#include "host/host_reset.h"
#include "win/session.h"
#include "win/settings.h"

char session_cmd_history[SESSION_HISTORY_SIZE][SESSION_COMMAND_MAX + 1];
int32_t session_history_next = 0;
int32_t session_history_pos = 0;
uint8_t session_run_pending = 0;
char session_command_buf[SESSION_COMMAND_MAX + 1] = "";

namespace {
SESSION_WINDOW_SERVICES window_services{};

constexpr const char* INITIAL_HISTORY[SESSION_HISTORY_SIZE] = {
    "", "CLS", "VARS", "TEST", "BROWSEPARAM", "DBMEM", "CMDBUF", "GETTIME", "GETSECONDS", "HELP",
};

void Sess_window_reset()
{
    Session_history_init();
    session_history_next = 0;
    session_history_pos = 0;
    session_run_pending = 0;
    session_command_buf[0] = '\0';
    window_services = SESSION_WINDOW_SERVICES{};
}

// Room of a formatted command-line text.
constexpr int32_t COMMAND_TEXT_FORMAT_SIZE = 2000;
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/sess_window", Sess_window_reset};

int32_t Line_start(const char* text, int32_t pos)
{
    while (pos > 0 && text[pos - 1] != '\n')
        --pos;
    return pos;
}

int32_t Line_end(const char* text, int32_t len, int32_t pos)
{
    while (pos < len && text[pos] != '\n')
        ++pos;
    return pos;
}

// Appends [s, s + n) within the run buffer's room; returns the new length.
int32_t Append(char* out, int32_t len, const char* s, int32_t n)
{
    const int32_t room = SESSION_RUN_BUFFER_SIZE - 1 - len;
    const int32_t take = n < room ? n : room;
    if (take > 0) {
        std::memcpy(out + len, s, static_cast<size_t>(take));
        len += take;
    }
    out[len] = '\0';
    return take < n ? SESSION_RUN_BUFFER_SIZE : len;
}
}

void Session_history_init()
{
    for (int32_t i = 0; i < SESSION_HISTORY_SIZE; ++i)
        std::snprintf(session_cmd_history[i], sizeof session_cmd_history[i], "%s", INITIAL_HISTORY[i]);
}

const char* Session_history_step(int32_t direction)
{
    int32_t pos = session_history_pos + (direction < 0 ? -1 : 1);
    if (pos < 0)
        pos = SESSION_HISTORY_SIZE - 1;
    if (pos >= SESSION_HISTORY_SIZE)
        pos = 0;
    session_history_pos = pos;
    return session_cmd_history[pos];
}

void Session_history_remember(const char* command)
{
    // Compared as typed: "vars" typed into a fresh buffer (which holds "VARS") is a new entry,
    // "VARS" is not.
    for (const auto& entry : session_cmd_history)
        if (std::strcmp(entry, command) == 0)
            return;
    int32_t slot = session_history_next;
    if (slot < 0 || slot >= SESSION_HISTORY_SIZE)
        slot = 0;
    std::snprintf(session_cmd_history[slot], sizeof session_cmd_history[slot], "%s", command);
    session_history_next = slot + 1 >= SESSION_HISTORY_SIZE ? 0 : slot + 1;
}

void Show_command_buffer()
{
    PcPrintf("Command Buffer\n\n");
    for (int32_t i = 0; i < SESSION_HISTORY_SIZE; ++i) {
        if (i == session_history_next)
            PcPrintf(" >%02d:%s\n", i + 1, session_cmd_history[i]);
        else
            PcPrintf("  %02d:%s\n", i + 1, session_cmd_history[i]);
    }
}

bool Session_run_command_line(HOST_WINDOW owner, const char* line)
{
    char command[SESSION_COMMAND_MAX + 1];
    std::snprintf(command, sizeof command, "%.*s", static_cast<int>(std::strcspn(line, "\r\n")), line);
    // The runner edits its text in place: it works on a copy.
    char run[SESSION_COMMAND_MAX + 1];
    std::memcpy(run, command, sizeof run);
    PcPrintf("\n>%s\n", command);
    const bool ok = Run_session_script(owner, run);
    if (ok)
        Session_history_remember(command);
    session_run_pending = 0;
    return ok;
}

int32_t Session_collect_lines(const char* text, int32_t text_len, int32_t start, int32_t end,
                              char* out, int32_t* after_last)
{
    out[0] = '\0';
    if (start < 0)
        start = 0;
    if (start > text_len)
        start = text_len;
    if (end > text_len)
        end = text_len;
    const int32_t first = Line_start(text, start);
    int32_t first_end = Line_end(text, text_len, first);
    int32_t len = 0;
    int32_t last_end = first_end;
    if (end > start) {
        // The selection's first line from its column on, then the whole lines up to the one
        // holding end - 1, that one cut at end's column.
        int32_t from = start;
        int32_t line = first;
        int32_t line_end = first_end;
        for (;;) {
            const bool holds_last = end - 1 <= line_end;
            const int32_t upto = holds_last && end < line_end ? end : line_end;
            if (line != first)
                len = Append(out, len, "\n", 1);
            if (len < SESSION_RUN_BUFFER_SIZE && upto > from)
                len = Append(out, len, text + from, upto - from);
            last_end = line_end;
            if (holds_last || line_end >= text_len || len >= SESSION_RUN_BUFFER_SIZE)
                break;
            line = line_end + 1;
            from = line;
            line_end = Line_end(text, text_len, line);
        }
    } else {
        len = Append(out, len, text + first, first_end - first);
    }
    if (len < SESSION_RUN_BUFFER_SIZE)
        len = Append(out, len, "\n", 1);
    if (after_last)
        *after_last = last_end < text_len ? last_end + 1 : text_len;
    return len;
}

void Session_set_window_services(const SESSION_WINDOW_SERVICES& services)
{
    window_services = services;
}

void Session_clear_output()
{
    if (useSession && window_services.clear)
        window_services.clear();
}

void Session_check_menu_item(int32_t command, bool on)
{
    if (window_services.check)
        window_services.check(command, on);
}

void Session_set_command_text(const char* format, ...)
{
    char text[COMMAND_TEXT_FORMAT_SIZE];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // The command line holds SESSION_COMMAND_MAX characters: the rest of a longer text is dropped.
    text[SESSION_COMMAND_MAX] = '\0';
    if (window_services.set_command_text)
        window_services.set_command_text(text);
}

int32_t Session_get_command_text()
{
    session_command_buf[0] = '\0';
    int32_t n = 0;
    if (window_services.get_command_text)
        n = window_services.get_command_text(session_command_buf, SESSION_COMMAND_MAX);
    if (n < 0)
        n = 0;
    if (n > SESSION_COMMAND_MAX)
        n = SESSION_COMMAND_MAX;
    session_command_buf[n] = '\0';
    return n;
}

void Refresh_session_background()
{
    if (useSession && window_services.refresh_colours)
        window_services.refresh_colours();
}

void Session_poll_keys()
{
    if (window_services.poll_keys)
        window_services.poll_keys();
}

void Fit_session_geometry(int32_t geometry[4], const SESSION_SCREEN* screens, int32_t count)
{
    int32_t& x = geometry[GEO_X];
    int32_t& y = geometry[GEO_Y];
    int32_t& w = geometry[GEO_W];
    int32_t& h = geometry[GEO_H];
    if (w < SESSION_MIN_WIDTH)
        w = SESSION_DEFAULT_WIDTH;
    if (h < 1)
        h = SESSION_DEFAULT_HEIGHT;
    if (!screens || count <= 0)
        return;
    SESSION_SCREEN area = screens[0];
    for (int32_t i = 0; i < count; ++i) {
        const SESSION_SCREEN& s = screens[i];
        const int64_t dx = static_cast<int64_t>(x) - s.x, dy = static_cast<int64_t>(y) - s.y;
        if (dx >= 0 && dx < s.width && dy >= 0 && dy < s.height) {
            area = s;
            break;
        }
    }
    if (x == GEOMETRY_NOT_SET)
        x = area.x;
    if (w > area.width)
        w = area.width;
    if (h > area.height)
        h = area.height;
    // Computed wide: a stored corner may lie anywhere in the 32-bit range.
    const int64_t right = static_cast<int64_t>(area.x) + area.width;
    const int64_t bottom = static_cast<int64_t>(area.y) + area.height;
    if (static_cast<int64_t>(x) + w > right)
        x = static_cast<int32_t>(right - w);
    if (static_cast<int64_t>(y) + h > bottom)
        y = static_cast<int32_t>(bottom - h);
    if (x < area.x)
        x = area.x;
    if (y < area.y)
        y = area.y;
}
