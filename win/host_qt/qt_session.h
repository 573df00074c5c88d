// The Session console window on Qt Widgets: a one-line command line over a large output pane,
// with a menu bar.  Everything the program prints through PcPrintf appears in the pane while the
// window exists; typed lines and lines picked in the pane run as Session scripts.  The window can
// be closed and created again any number of times; the command buffer's indexes survive.
#pragma once

#include "host/host_timer.h"

class QMainWindow;
class QLineEdit;
class QPlainTextEdit;

// Window handles the firmware side knows the Session window by (message-box owners and captions).
constexpr HOST_WINDOW SESSION_WINDOW_HANDLE = 103;
constexpr HOST_WINDOW SESSION_OUTPUT_HANDLE = 104;
constexpr HOST_WINDOW SESSION_COMMAND_HANDLE = 105;

// Creates the window (or brings an existing one forward), placed at the stored geometry, with the
// command buffer at its ten initial entries and the output pane receiving the console.  Returns
// the window handle.
HOST_WINDOW Create_session_window();
// The main window's "Session Window" command.
void Qt_session_window_show();
// The close request of the close box, Alt+F4 and menu 4130: records in the settings file that the
// window is closed and destroys it.
void Qt_session_window_close();
// Destroys the window without recording anything (the program's exit, before Qt ends).
void Qt_session_window_destroy();
// Runs a menu command of the Session window (4130, 4202, 4204, 4205-4207, 4225, 4211-4213,
// 4215-4219, 4221, 4222); other ids do nothing.
void Qt_session_menu_command(int command);
// Takes the current LCD colours (crFg on crBg) into both edits.
void Qt_session_refresh_colours();
// Once per turn of the main loop: the window's title follows szSesDesc.
void Qt_session_poll();

// The window and its two edits while the window exists, else null (tests and the main window).
QMainWindow* Qt_session_window();
QLineEdit* Qt_session_command_line();
QPlainTextEdit* Qt_session_output();
