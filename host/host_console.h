// Console output of the whole program (PcPrintf), its log file and screen switches, the
// debugger output line, and the database I/O report level.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string_view>

// Output switches (INI "PcPrintfScrn" and "PcPrintfFile").
extern int32_t pcprintf_to_screen;   // default 1
extern int32_t pcprintf_to_file;     // default 0
extern int32_t useSession;           // the Session window exists
extern uint8_t session_out_full;     // the Session output is full: nothing more is shown
// Log file: "ziz81.out" for the controller, "win81.out" for the front end.
extern char szLogFile[260];

// Receiver of the screen output (the Session window's output control).  The text arrives with
// carriage return + line feed line ends.
using CONSOLE_SINK = void (*)(std::string_view text, void* ctx);
void Host_set_console_sink(CONSOLE_SINK sink, void* ctx);

// printf-like console output: appended to the log file as written when the file switch is on,
// shown in the Session output when that exists and the screen switch is on (in the fallback stream
// while it does not).
void PcPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Test hook: every console text is also written to this stream (carriage returns dropped),
// whatever the switches say.  None by default.
void Host_set_console_mirror(FILE* stream);

// The stream that shows console output while no Session output exists (no sink installed) and the
// screen switch is on, carriage returns dropped; the program sets standard output.  None by
// default.
void Host_set_console_fallback(FILE* stream);

// One line for the debugger; not the console.  Like a debugger's output window it shows nothing
// unless someone watches: QZ817_DEBUG_OUTPUT=1 in the environment sends the lines to standard
// error.  Safe to call from any thread.
void Host_debug_output(const char* text);
// Whether anyone watches the debugger output: a line nobody sees need not be formatted.
bool Host_debug_output_watched();
// Test hook: the stream of the debugger output (none: the lines are dropped).  The reset
// restores the default above.
void Host_set_debug_stream(FILE* stream);

// Database I/O report level: 0 stop, 50 errors only, 100 most, 500 all.
extern int32_t iPcMon;
// Host settings that switch the database traces ("MonReads", "MonWrites", "MonOCTL").
extern int32_t mon_reads;    // default 1
extern int32_t mon_writes;   // default 1
extern int32_t mon_octl;     // default 0

// n >= 0 sets the level to n; n < 0 skips the next -n report requests.  Returns n or -n.
int32_t Set_db_error_report_level(int32_t n);
// True when reports of `level` are wanted; false (and one skip used) while reports are skipped.
bool Db_error_report_wanted(int32_t level);
// Restore the start-up state of the switches and levels (program start and test set-up).
void Host_console_reset();
