// The Qt half of the host: the application object, the main window, message boxes, and the main
// loop that waits for Qt events and dispatches host messages through the host funnel.
#pragma once

// Creates the application (on the offscreen platform when there is no display) and installs the
// window services of the host layer.  Returns false when Qt cannot start.
bool Qt_host_init(int* argc, char** argv);
// Sets the main window's title.
void Qt_set_main_title(const char* title);
// Runs the main loop until a quit message; returns its exit code.
int Qt_main_loop();
// Test hook: lines arriving on standard input are handed to on_line on the main thread, one at a
// time, as host messages; the end of the input calls on_end.
void Qt_watch_stdin(void (*on_line)(const char* line), void (*on_end)());
// Ends Qt (after the loop).
void Qt_host_exit();
