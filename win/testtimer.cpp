/*
 * Runs one kernel timer that prints a line at each expiry, and lets long-running tools notice the
 * ESC key. Start_test_timer creates the timer and keeps its id in test_timer_id, where -1 means
 * none; reading and stopping are refused while it is -1. Check_escape_abort works apart from the
 * timer, through session_key and session_abort.
 */
#include "win/testtimer.h"
#include "win/sess_args.h"

#include "kernel/ktimer.h"
#include "kernel/text.h"
#include "win/console.h"
#include "host/host_console.h"
#include "host/host_pump.h"
#include "win/sess_window.h"
#include "win/session.h"
#include "host/host_reset.h"

int32_t test_timer_id = -1;
int32_t test_timer_tenths = 0;
int32_t session_key = 0;
uint8_t session_abort = 0;

namespace {
void Test_timer_reset()
{
    test_timer_id = -1;
    test_timer_tenths = 0;
    session_key = 0;
    session_abort = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/testtimer", Test_timer_reset};
}

namespace {
constexpr int32_t KEY_ESC = 27;
}

void Test_timer_proc(int32_t)
{
    PcPrintf("Windows Test Timer expired - restarting (%d)\n", test_timer_tenths);
    // This restart makes the timer periodic: with 50 tenths the line comes about every five
    // seconds. The id test keeps a stopped timer from being started again.
    if (test_timer_id != -1)
        Timer_start(test_timer_id, test_timer_tenths);
}

bool Start_test_timer(TEXT_READER* reader)
{
    if (test_timer_id != -1) {
        Sim_message_box(session_msgbox_owner, MB_ICONSTOP,
                        "A Windows test timer is already running\n(use STOPTIMER to kill it)");
        return false;
    }
    // Tenths: 0 when missing or no number; a number beyond 32 bits is refused, not clamped.
    const char* word = Text_next_token(reader);
    if (Sess_int_too_wide(word)) {
        Sim_message_box(session_msgbox_owner, MB_ICONSTOP, "Syntax:  STARTTIMER  1/10 seconds");
        return false;
    }
    int32_t error = 0;
    test_timer_tenths = Sess_int(word, &error);
    int32_t id = -1;
    if (Timer_create(&id, 0, Test_timer_proc) != 0) {
        // Without a free kernel timer nothing would run: refuse instead of claiming success.
        Sim_message_box(session_msgbox_owner, MB_ICONSTOP,
                        "No kernel timer is free for the Windows test timer");
        return false;
    }
    // The id is stored only once the creation has succeeded, so a refusal leaves -1 behind and the
    // command can be tried again.
    test_timer_id = id;
    Timer_start(test_timer_id, test_timer_tenths);
    return true;
}

bool Read_test_timer()
{
    if (test_timer_id == -1) {
        Sim_message_box(session_msgbox_owner, MB_ICONSTOP, "The Windows test timer is not running");
        return false;
    }
    PcPrintf("1/10s of sec remaining: %d\n", Timer_read(test_timer_id));
    return true;
}

bool Stop_test_timer()
{
    if (test_timer_id == -1) {
        Sim_message_box(session_msgbox_owner, MB_ICONSTOP, "The Windows test timer is not running");
        return false;
    }
    Timer_delete(test_timer_id);
    test_timer_id = -1;
    return true;
}

bool Check_escape_abort()
{
    // Keys are gathered before the test: without the pump and the poll, an ESC typed during the
    // caller's last step might not have reached session_key yet.
    Pump_messages();
    // The waits' pump leaves typed keys for the main loop; the Session window's own are taken here.
    Session_poll_keys();
    if (session_key != KEY_ESC)
        return false;
    PcPrintf("Aborted %s (user hit ESC)\n", session_cmd_word);
    session_abort = 1;
    return true;
}
