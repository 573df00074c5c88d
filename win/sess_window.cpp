/*
 * Holds the Session console's state that does not depend on how its window is drawn: the command
 * history, the command line text and the callbacks that reach the window. A typed line is echoed,
 * run on a copy and then remembered by Session_run_command_line, while Session_collect_lines
 * gathers selected text into a buffer for its caller. The window and the menu register their
 * functions first; until then, and again after a reset, the steps that need them are skipped. The
 * remaining code fits a stored geometry onto a screen, wraps text to the console's width and
 * carries out menu commands.
 */
#include "win/sess_window.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "win/lcdcolours.h"
#include "win/lcdgeom.h"
#include "win/phrmerge.h"
#include "win/session.h"
#include "win/settings.h"
#include "win/toollink.h"

char session_cmd_history[SESSION_HISTORY_SIZE][SESSION_COMMAND_MAX + 1];
// Slot that the next new command overwrites. It moves on by one each time and returns to 0 after
// the last slot, so the history works as a ring.
int32_t session_history_next = 0;
// Slot from which Session_history_step moves; it is independent of the slot to be overwritten.
int32_t session_history_pos = 0;
uint8_t session_run_pending = 0;
char session_command_buf[SESSION_COMMAND_MAX + 1] = "";

namespace {
SESSION_WINDOW_SERVICES window_services{};
void (*menu_retext)() = nullptr;
void (*menu_focus_main)() = nullptr;

constexpr const char* INITIAL_HISTORY[SESSION_HISTORY_SIZE] = {
    "", "CLS", "VARS", "TEST", "BROWSEPARAM", "DBMEM", "CMDBUF", "GETTIME", "GETSECONDS", "HELP",
};

// Drops the registered callbacks along with the history, so the window and the menu must register
// again after a reset before they are called.
void Sess_window_reset()
{
    Session_history_init();
    session_history_next = 0;
    session_history_pos = 0;
    session_run_pending = 0;
    session_command_buf[0] = '\0';
    window_services = SESSION_WINDOW_SERVICES{};
    menu_retext = nullptr;
    menu_focus_main = nullptr;
}

// Room of a formatted command-line text.
constexpr int32_t COMMAND_TEXT_FORMAT_SIZE = 2000;
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/sess_window", Sess_window_reset};

// A position on a newline belongs to the line which that newline ends. In "ab\ncd", position 4
// gives 3 and position 2 gives 0.
int32_t Line_start(const char* text, int32_t pos)
{
    while (pos > 0 && text[pos - 1] != '\n')
        --pos;
    return pos;
}

// Returns the index of the line's newline, or len for a last line without one; the newline itself
// is not part of the line.
int32_t Line_end(const char* text, int32_t len, int32_t pos)
{
    while (pos < len && text[pos] != '\n')
        ++pos;
    return pos;
}

// Appends [s, s + n) within the run buffer's room; returns the new length.
int32_t Append(char* out, int32_t len, const char* s, int32_t n)
{
    // One byte is kept for the terminating zero. len must be a real length, at most
    // SESSION_RUN_BUFFER_SIZE - 1, or the zero would be written outside the buffer.
    const int32_t room = SESSION_RUN_BUFFER_SIZE - 1 - len;
    const int32_t take = n < room ? n : room;
    if (take > 0) {
        std::memcpy(out + len, s, static_cast<size_t>(take));
        len += take;
    }
    out[len] = '\0';
    // SESSION_RUN_BUFFER_SIZE is one more than the longest possible text, so it serves as the mark
    // for "did not fit". The part that did fit stays in the buffer. Append must not be called
    // again with this value.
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
    // Session_run_command_line leaves the position one slot past the command just run, so a step
    // back finds it: for slot 3 the position is 4, and -1 leads to 3. After the last slot the
    // position is 0, and the step back wraps round to the last.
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
    // A command that is already stored returns before this point, so it keeps its slot and does
    // not use up another one.
    int32_t slot = session_history_next;
    if (slot < 0 || slot >= SESSION_HISTORY_SIZE)
        slot = 0;
    std::snprintf(session_cmd_history[slot], sizeof session_cmd_history[slot], "%s", command);
    session_history_next = slot + 1 >= SESSION_HISTORY_SIZE ? 0 : slot + 1;
}

void Show_command_buffer()
{
    PcPrintf("Command Buffer\n\n");
    // Slots are shown counted from 1, and ">" marks the one that the next new command will
    // replace.
    for (int32_t i = 0; i < SESSION_HISTORY_SIZE; ++i) {
        if (i == session_history_next)
            PcPrintf(" >%02d:%s\n", i + 1, session_cmd_history[i]);
        else
            PcPrintf("  %02d:%s\n", i + 1, session_cmd_history[i]);
    }
}

// Only the text before the first line break is run. The command is stored before the loop that
// sets the recall position, because that loop looks for it in the history. The result is the
// script's own.
bool Session_run_command_line(HOST_WINDOW owner, const char* line)
{
    char command[SESSION_COMMAND_MAX + 1];
    std::snprintf(command, sizeof command, "%.*s", static_cast<int>(std::strcspn(line, "\r\n")), line);
    // The runner edits its text in place: it works on a copy.
    char run[SESSION_COMMAND_MAX + 1];
    std::memcpy(run, command, sizeof run);
    PcPrintf("\n>%s\n", command);
    const bool ok = Run_session_script(owner, run);
    // The command line is emptied for the next command: a failing line is remembered too, so
    // that Up brings it back to be mended.
    Session_history_remember(command);
    // Up recalls this command first.
    for (int32_t i = 0; i < SESSION_HISTORY_SIZE; ++i)
        if (std::strcmp(session_cmd_history[i], command) == 0)
            session_history_pos = i + 1 >= SESSION_HISTORY_SIZE ? 0 : i + 1;
    session_run_pending = 0;
    return ok;
}

// With an empty selection (end not after start) the whole line around start is taken. For
// "ab\ncd\nef" with start 1 and end 5 the output is "b\ncd\n", the return value 5 and after_last
// 6, where "ef" begins. `out` must have SESSION_RUN_BUFFER_SIZE bytes, and that same value is
// returned when the text does not fit.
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
            // end - 1 is the last selected character. If that is a line's own newline, the line
            // still counts as the last one, so selecting a line with its line break does not draw
            // in the next line.
            const bool holds_last = end - 1 <= line_end;
            const int32_t upto = holds_last && end < line_end ? end : line_end;
            if (line != first)
                len = Append(out, len, "\n", 1);
            // An empty line adds only the newline above. The length test keeps Append from being
            // called after that newline no longer fitted.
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
    // Needs both the useSession switch and a registered callback; otherwise the call has no
    // effect.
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
    // Emptied first, so that without a registered window the buffer holds an empty text and the
    // result is 0.
    session_command_buf[0] = '\0';
    int32_t n = 0;
    if (window_services.get_command_text)
        n = window_services.get_command_text(session_command_buf, SESSION_COMMAND_MAX);
    if (n < 0)
        n = 0;
    // The callback's count is used as an index for the terminating zero, so it is first brought
    // into the range 0 to SESSION_COMMAND_MAX.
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
    // A width below the minimum counts as unusable and is replaced by the default, not raised to
    // the minimum.
    if (w < SESSION_MIN_WIDTH)
        w = SESSION_DEFAULT_WIDTH;
    if (h < 1)
        h = SESSION_DEFAULT_HEIGHT;
    // Without a list of screens only the size is put right; the position stays as it was stored.
    if (!screens || count <= 0)
        return;
    // The first screen is used when the stored corner lies on none of them, for example after a
    // monitor was removed.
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
    // The size is cut before the position is changed, so the window always fits between the edges
    // tested below.
    if (w > area.width)
        w = area.width;
    if (h > area.height)
        h = area.height;
    // Computed wide: a stored corner may lie anywhere in the 32-bit range.
    const int64_t right = static_cast<int64_t>(area.x) + area.width;
    const int64_t bottom = static_cast<int64_t>(area.y) + area.height;
    // On a screen from 0 to 1920, a window at 1800 with width 400 would end at 2200, so it is
    // moved to 1520.
    if (static_cast<int64_t>(x) + w > right)
        x = static_cast<int32_t>(right - w);
    if (static_cast<int64_t>(y) + h > bottom)
        y = static_cast<int32_t>(bottom - h);
    // Comes last, so the left and top edges take precedence and the window's corner ends up on the
    // screen.
    if (x < area.x)
        x = area.x;
    if (y < area.y)
        y = area.y;
}

void Session_print_wrapped(const char* text, int32_t indent)
{
    if (!text)
        return;
    constexpr int32_t INDENT_MAX = SESSION_TEXT_COLUMNS / 3;
    // Limiting the indent to a third of the width leaves at least two thirds of each row for text.
    indent = indent < 0 ? 0 : indent > INDENT_MAX ? INDENT_MAX : indent;
    const char* p = text;
    do {
        const char* nl = std::strchr(p, '\n');
        const char* end = nl ? nl : p + std::strlen(p);
        // The first row of each line starts at the left edge; only the rows that continue it are
        // indented.
        int32_t lead = 0;
        do {
            const int32_t room = SESSION_TEXT_COLUMNS - lead;
            int32_t take = static_cast<int32_t>(end - p);
            if (take > room) {
                // The last blank within the room (one just past it ends a full line); else the
                // word is cut at the edge.
                take = room;
                // With 10 columns, "hello world" has its last usable blank at index 5, so "hello"
                // is printed and "world" moves to the next row. Reading p[room] is within the line
                // because more than room characters are left. k stays above 0, so every row uses
                // up at least one character.
                for (int32_t k = room; k > 0; --k)
                    if (p[k] == ' ') {
                        take = k;
                        break;
                    }
            }
            // Blanks before the break are not printed, but p still moves past them.
            int32_t shown = take;
            while (shown > 0 && p[shown - 1] == ' ')
                --shown;
            PcPrintf("%*s%.*s\n", lead, "", shown, p);
            p += take;
            while (p < end && *p == ' ')
                ++p;
            lead = indent;
        } while (p < end);
        // A newline at the very end adds no further row, while an empty text still prints one
        // blank line.
        p = nl ? nl + 1 : end;
    } while (*p);
}

// ---------------------------------------------------------------------------------------------
// The menu bar.

const SESSION_MENU_ROW session_menu_rows[SESSION_MENU_ROW_COUNT] = {
    {SM_POPUP, 4135, false},          // File
    {SM_COMMAND, SESSION_CMD_LOAD_VARNEX, false},
    {SM_COMMAND, SESSION_CMD_MERGE_PHRASES, true},
    {SM_SEPARATOR, 0, false},
    {SM_COMMAND, SESSION_CMD_CLOSE, false},
    {SM_POPUP, 4134, false},          // Edit
    {SM_COMMAND, SESSION_CMD_CLEAR_ALL, false},
    {SM_COMMAND, SESSION_CMD_DELETE_TO_END, false},
    {SM_POPUP, 4223, false},          // Run
    {SM_COMMAND, SESSION_CMD_RUN_AT_BOTTOM, false},
    {SM_COMMAND, SESSION_CMD_RUN_HERE, false},
    {SM_POPUP, 4214, false},          // Monitor
    {SM_CHECK, 4206, false},          // the database monitor's levels
    {SM_CHECK, 4205, false},
    {SM_CHECK, 4207, false},
    {SM_CHECK, 4225, false},
    {SM_SEPARATOR, 0, false},
    {SM_CHECK, 4216, false},          // the monitor switches
    {SM_CHECK, 4217, false},
    {SM_CHECK, 4215, false},
    {SM_CHECK, 4211, false},
    {SM_CHECK, 4212, false},
    {SM_CHECK, 4213, false},
    {SM_SEPARATOR, 0, false},
    {SM_CHECK, 4219, false},
    {SM_CHECK, 4218, false},
    {SM_POPUP, 4229, false},          // Window
    {SM_CHECK, SESSION_CMD_WIN_STANDARD, false},
    {SM_CHECK, SESSION_CMD_WIN_640, false},
    {SM_CHECK, SESSION_CMD_WIN_320, false},
    {SM_SEPARATOR, 0, false},
    {SM_CHECK, SESSION_CMD_AMX_640_COLOR, false},
    {SM_CHECK, SESSION_CMD_AMX_320_COLOR, false},
    {SM_CHECK, SESSION_CMD_AMX_320_MONO, false},
    {SM_SEPARATOR, 0, false},
    {SM_COMMAND, SESSION_CMD_COLOR_INFO, false},
    {SM_COMMAND, SESSION_CMD_PIXEL_INFO, false},
};

bool Session_menu_row_shown(const SESSION_MENU_ROW& row)
{
    return !row.model_81_only || unit_type == UNIT_TYPE_CONTROLLER;
}

namespace {
// The LCD size and style commands, and what each chooses.
struct LCD_CHOICE {
    int32_t command;
    uint8_t style;
    int32_t text_index;   // text style: the entry (-1: that of the current font)
};
constexpr LCD_CHOICE LCD_CHOICES[] = {
    {SESSION_CMD_WIN_STANDARD, LCD_STYLE_TEXT, -1},
    {SESSION_CMD_WIN_640, LCD_STYLE_TEXT, LCD_SIZE_WIN640},
    {SESSION_CMD_WIN_320, LCD_STYLE_TEXT, LCD_SIZE_WIN320},
    {SESSION_CMD_AMX_640_COLOR, LCD_STYLE_640_COLOR, -1},
    {SESSION_CMD_AMX_320_COLOR, LCD_STYLE_320_COLOR, -1},
    {SESSION_CMD_AMX_320_MONO, LCD_STYLE_320_MONO, -1},
};
}  // namespace

// Returns false for a command it does not know, so that the caller can handle it.
bool Session_window_menu_command(int32_t command)
{
    for (const LCD_CHOICE& c : LCD_CHOICES) {
        if (c.command != command)
            continue;
        // The style is set first, because the check marks and the redraw that follow have to show
        // the new choice.
        Set_lcd_style(c.style, c.text_index);
        Session_update_lcd_menu_checks();
        if (menu_focus_main)
            menu_focus_main();
        Force_screen_redraw();
        return true;
    }
    switch (command) {
    case SESSION_CMD_LOAD_VARNEX: Launch_varnex(); return true;
    case SESSION_CMD_MERGE_PHRASES:
        // The merge belongs to the controller simulator's menu only.
        if (unit_type == UNIT_TYPE_CONTROLLER)
            Merge_phrase_files();
        return true;
    case SESSION_CMD_COLOR_INFO: PcPrintf("%s", Format_lcd_colours("")); return true;
    case SESSION_CMD_PIXEL_INFO: PcPrintf("%s", Format_lcd_geometry("")); return true;
    default: return false;
    }
}

void Session_set_menu_services(void (*retext)(), void (*focus_main)())
{
    menu_retext = retext;
    menu_focus_main = focus_main;
}

void Session_retext_menus()
{
    if (menu_retext)
        menu_retext();
}
