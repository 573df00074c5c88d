// Message boxes with the caption rule and the database report level's menu commands.
#pragma once
#include <cstdint>

#include "host/host_msgbox.h"

extern char szLcdDesc[64];   // main window title
extern char szSesDesc[64];   // Session window title
// Windows whose boxes take the Session window's title.
extern HOST_WINDOW hwnd_session;
extern HOST_WINDOW hwnd_session_output;
extern HOST_WINDOW hwnd_session_command;

// The owner that a Session line read from standard input gives its boxes: one with only an OK
// button (a refusal, a notice) is written to standard error as "[caption] text" and answers OK,
// unless a test answers the boxes from a script; any other box is shown over the main window.
constexpr HOST_WINDOW SESSION_STDIN_OWNER = 0xFFFF0001u;

// Formats the text (at most 2000 characters).  A text starting with "@" carries its caption as
// the first line; otherwise the caption is the Session title for the Session's windows, the main
// title for any other owner, and the product's name without an owner.  Returns the button chosen.
// A box with only an OK button owned by a Session window is written to the console (the Session
// output) instead, and answers OK: nothing waits for it.
int Sim_message_box(HOST_WINDOW owner, uint32_t flags, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The Session menu's report-level commands and the level each sets.
struct DB_MONITOR_COMMAND {
    int32_t command;
    int32_t level;
};
constexpr DB_MONITOR_COMMAND DB_MONITOR_COMMANDS[] = {{4206, 50}, {4205, 100}, {4207, 500}, {4225, 0}};
// Sets the report level of one of those commands and checks that command alone in the Session
// window's menu.  Only while the Session window is enabled.
void Set_db_monitor_level(int32_t command);

// The main window takes the LCD background colour crBg (its brush, which the Session window's
// edits share) and is painted again.  The colour changes call it with Refresh_session_background
// (win/sess_window.h).
void Refresh_main_background();
