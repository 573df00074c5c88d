// The program's start-up, product mode and exit.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/host_timer.h"

extern int32_t g_i46iteration;      // instance digit of a front end, 0 when absent
extern uint32_t software_time;      // build time, seconds since 1970
extern char load_fname12[13];       // start-up database (8.3 name), empty when none
extern char startup_db_text[260];   // the text given after "LOAD "

// Reads the front-end unit form at the start of the command-line copy and sets the product mode,
// the unit addressing and both titles; a consumed unit form is overwritten with blanks.
void Parse_unit_command_line(char* cmdline);
// Model 81: a start-up database at the start of the text (after "LOAD ", or a name holding
// ".S81") is taken into load_fname12 and blanked out of the text.
void Parse_startup_database(char* cmdline);
// The windowing layer's title setter for the main window.
void Qt_title_hook_install(void (*fn)(const char* title));
// Shows szLcdDesc as the main window's title (nothing before the windowing layer is there).
void Show_main_window_title();
// The windowing layer's start of the main window (menus, size table, placement), run once the
// product mode and the display style are known.
void Window_start_hook_install(void (*fn)());
// The windowing layer's creation of the Session window, run during the start-up (after the main
// window's start, before anything is printed) when the settings file asks for the window.
void Session_window_hook_install(HOST_WINDOW (*create)());
// Sets the main window's title from the site and unit names once the database is usable.
void Set_unit_window_title();
// The orderly shut-down: notices to the linked units, the service views' settings written back,
// the link ended, the main window destroyed, the quit message posted.
int Exit_simulator();
// After the display start: bAmxStyle from the display's LCD style byte; the settings row
// "LCDstyle" takes the byte and is written back when the display start changed the style.
void Take_display_style();
// At the end of start-up: the controller simulator shows its main window without activating it;
// the front end shows it only once the unit link has loaded the unit's database.
void Show_main_window_at_start();
// The Exit command and the close box end here: the database question, then the exit; false
// (the program goes on) when the user went back from the question.
bool Confirm_exit();
// The Session's LOGOFF: on a desktop (a display shows the boxes) as File, Exit (the question
// when the database was changed; false when the user went back to the program); without a
// display, where no one can answer, the exit at once, saying on the console that the changes
// since the last save were not kept.
bool Logoff_simulator();
// A close that a signal asked for: the question (answered by its default where no one answers),
// then the exit whatever the answer.
void Close_on_request();

// The whole start-up before the main loop (steps after the command line is known): the install
// table's services (host/host_install.h), the settings, the display, the unit link, the start-up
// database, then the tasks' rows of the table and the kernel.  Returns false when the program must
// end at once.
bool Simulator_start(char* cmdline);
