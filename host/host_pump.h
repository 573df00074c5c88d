// Host message queue and the one dispatch funnel through which every host message passes:
// posted messages first, then due host timers.  The main loop dispatches one message at a time
// and lets the kernel run its pending tasks after each top-level dispatch; nested pumps (a task
// that waits) only dispatch.
#pragma once
#include <cstdint>

#include "host/host_timer.h"

enum HOST_MSG_KIND : uint32_t {
    HOST_MSG_NONE = 0,
    HOST_MSG_TIMER = 1,   // window, id: a host timer expired
    HOST_MSG_CALL = 2,    // call fn(ctx) on the main thread
    HOST_MSG_QUIT = 3,    // code: end the program
};

struct HOST_MSG {
    HOST_MSG_KIND kind;
    HOST_WINDOW window;
    uint32_t id;          // timer id, or the quit code
    void (*fn)(void* ctx);
    void* ctx;
};

// Queue a message for the main thread.  The queue grows as needed, so a message is refused (false)
// only when memory is exhausted; a quit is never refused (without room it is delivered once the
// queue is empty).
bool Host_post_message(const HOST_MSG& msg);
bool Host_post_call(void (*fn)(void*), void* ctx);
void Host_post_quit(int code);

// Take the next message that is ready now (posted first, then due timers); false when none.
bool Host_peek_message(HOST_MSG* msg);
// Hand one message to its receiver (timers of the main window go to the kernel timer back end).
void Host_dispatch(const HOST_MSG& msg);

// Dispatch every waiting message; a task calls it while it waits.  First the wait hook keeps the
// windows alive.  Returns 0 when none is left.  A quit message runs the exit handler, which ends
// the process with the quit code (without one, the process ends with std::exit).
int Pump_messages();
// What Pump_messages does after the wait hook: dispatch every waiting message without draining
// the pending-task queue; a quit ends the process (Host_leave_nested).  Also the turn of a dialog
// that was opened in the middle of firmware work.
void Host_dispatch_nested();
// True while a nested pump runs (a task waits): the code that called it is in the middle of its
// work, so nothing that starts new firmware work (web requests) may run.
bool Host_in_nested_pump();
// A quit met below the main loop: the exit handler ends the process (without one, std::exit).
[[noreturn]] void Host_leave_nested(int code);
// What the windowing layer does while a task waits: its windows are painted and a signal that asks
// the program to close is taken; user input and sockets wait for the main loop, so no other
// firmware work starts inside the wait.
void Host_set_wait_hook(void (*hook)());

// Top-level loop helpers.  The hook runs after each top-level dispatch (the kernel drains its
// pending-task queue there).
void Host_set_after_dispatch(void (*hook)());
// Dispatch one ready message at top level and run the hook.  Returns false when nothing was
// ready; sets *quit (and *code) when the message was a quit.
bool Host_dispatch_top_level(bool* quit, int* code);
// Under the virtual clock: run the top-level loop until the clock reaches `deadline`, moving the
// clock from one due timer to the next.  Returns false when a quit message ended it.
bool Host_run_until(uint32_t deadline, int* quit_code = nullptr);

// The program's exit path for a quit met inside a wait (a nested pump): it closes the windows,
// flushes what was written and ends the process with the code; it does not return.
void Host_set_exit_handler(void (*handler)(int code));
// A request to close the program (the main window's close box, SIGTERM, SIGINT): posts a call of
// the close handler, which ends the program through its normal exit path; without one, a quit.
void Host_set_close_handler(void (*handler)());
void Host_post_close();

// Drop every posted message (test set-up).
void Host_clear_messages();
