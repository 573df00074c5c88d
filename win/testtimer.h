// The Session test timer (a periodic kernel timer a developer starts, reads and stops) and the
// ESC check that long-running developer tools call between their steps.
#pragma once
#include <cstdint>

#include "flash/textread.h"

// Kernel timer id of the test timer, -1 when there is none.
extern int32_t test_timer_id;
// Interval of the test timer in tenths of a second, as last given to STARTTIMER.
extern int32_t test_timer_tenths;
// Code of the last key the Session window's edit controls received; 27 is ESC.
extern int32_t session_key;
// Abort flag of the developer tools: set by the ESC check, cleared by the tools that read it.
extern uint8_t session_abort;

// The test timer's expiry: prints a line and starts the timer again.
void Test_timer_proc(int32_t id);

// Session commands STARTTIMER tenths, READTIMER and STOPTIMER.  True unless refused.
bool Start_test_timer(TEXT_READER* reader);
bool Read_test_timer();
bool Stop_test_timer();

// Lets every waiting host message run, then answers whether the user pressed ESC in the Session
// window (printing the abort line and setting session_abort when so).
bool Check_escape_abort();
