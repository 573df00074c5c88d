// The Qt half of the host: the application object, the main window, message boxes, and the main
// loop that waits for Qt events and dispatches host messages through the host funnel.
#pragma once
#include <cstddef>

#include "host/host_timer.h"

// Creates the application (on the offscreen platform when there is no display) and installs the
// window services of the host layer.  Message boxes are Qt's only where a display shows them;
// without one the host layer writes them to standard error and answers them with their default
// button.  SIGTERM and SIGINT close the program through its normal exit path: a box that is open
// is answered with its default button, and later boxes are answered at once.  Returns false when
// Qt cannot start.
bool Qt_host_init(int* argc, char** argv);
// Runs a dialog modally; returns what QDialog::exec returns.  Every modal dialog of the host runs
// through it.  While it is open the program goes on: opened at the main loop's top level (no task
// running or waiting, no web request being handled, as for a Session command or a menu command),
// the dialog's loop serves host timers, posted messages, the tasks they make ready and web
// requests as the main loop does; opened in the middle of firmware work, it dispatches host
// messages as a task's wait does and answers web requests as busy.  A SIGTERM or SIGINT answers
// every open dialog (a message box with its default button, any other cancelled) and closes the
// program through its normal exit path; from then on a dialog is not shown and gives
// QDialog::Rejected at once.
class QDialog;
int Qt_run_modal(QDialog& dialog);
// True once a signal asked the program to close.
bool Qt_close_requested();
// The key box of the host layer (Host_key_box) as a Qt dialog: a button labelled with the key,
// which typing the key presses, and Cancel, which Enter, Esc and the close box give.  Returns
// the key when its button was chosen, else 0; 0 at once once the program is closing.
int Qt_key_box(HOST_WINDOW owner, const char* caption, const char* text, char key);
// Sets the main window's title.
void Qt_set_main_title(const char* title);
// Runs the main loop until a quit message; returns its exit code.
int Qt_main_loop();
// Receiver of one input line: its text (changeable in place; empty when too long) and whether
// the line was longer than the bound.
using STDIN_LINE_FN = void (*)(char* line, bool too_long);
// Test hook: lines arriving on standard input are handed to on_line on the main thread, one at a
// time, as host messages; a line longer than max_line characters arrives as too long, without
// its text.  The end of the input calls on_end.
void Qt_watch_stdin(STDIN_LINE_FN on_line, void (*on_end)(), size_t max_line);
// Ends Qt (after the loop).
void Qt_host_exit();
// The host's wait hook: while a task waits, windows are painted and a SIGTERM or SIGINT starts the
// normal close; user input and sockets are left for the main loop.
void Qt_wait_events();
// Leaves from inside a wait: the main window closes (as its normal destruction does), standard
// output and error are flushed and the process ends with `code` at once.  Qt itself is not taken
// down, since its event delivery may be on the stack; the settings file and the log are written
// through on every change, so nothing is lost.
[[noreturn]] void Qt_host_leave(int code);
