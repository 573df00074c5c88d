// Calls from other threads onto the main thread.  Firmware and the window code run on the main
// thread only; a thread of its own (a web server worker) hands a job to the main thread and waits
// until the job has run there.  Jobs run only where the main loop calls Host_xthread_run_pending:
// at its top level, between two dispatched messages, with no task running and no nested pump, so
// a job never interrupts firmware that is in the middle of its work.
//
// The main loop learns that jobs wait through a file descriptor that is readable while a wake-up
// is outstanding; the loop waits on it beside its other events and clears it when it wakes.
#pragma once
#include <cstdint>

using HOST_XTHREAD_FN = void (*)(void* ctx);

// How long a caller waits at most for the main thread to start its job.
constexpr uint32_t HOST_XTHREAD_WAIT_FOREVER = 0xFFFFFFFF;
// Every job that waits now.
constexpr int HOST_XTHREAD_ALL = 0x7FFFFFFF;

// Any thread but the main thread: queue fn(ctx), wake the main loop and wait until the job has
// run.  True when it ran.  False when the hand-off is closed, when the main thread refused it, or
// when timeout_ms passed before the main thread started the job; the job then never runs.  A job that has started is always waited
// for to its end, so ctx may live on the caller's stack.
bool Host_xthread_call(HOST_XTHREAD_FN fn, void* ctx, uint32_t timeout_ms);

// Main thread, top level only: run the jobs that are waiting now, in the order they came, at
// most max_jobs of them, and return how many ran.  Jobs that arrive meanwhile wait for the next
// call.  The main loop runs one bounded slice per turn and serves its other events between
// slices, so a stream of jobs never starves them.  One job at a time: called while a job runs
// (from a dialog the job opened), it runs none and returns 0.
int Host_xthread_run_pending(int max_jobs = HOST_XTHREAD_ALL);
// True while a job runs on the main thread.
bool Host_xthread_in_job();
// Main thread: every job that waits now is refused, its caller returns false at once and the job
// never runs (the main thread is held where no job may start, by a dialog in the middle of
// firmware work).  Returns how many were refused; later jobs queue as usual.
int Host_xthread_refuse_waiting();

// Readable while a wake-up is outstanding (-1 when none could be made: the main loop then finds
// jobs only when something else wakes it).
int Host_xthread_wake_fd();
// Clear the outstanding wake-up (the main loop, when the descriptor became readable).
void Host_xthread_clear_wake();

// Number of jobs waiting for the main thread.
int Host_xthread_waiting();

// Refuse new jobs and let every waiting caller return false (program end).  Host_xthread_open
// accepts jobs again (program start and tests).
void Host_xthread_close();
void Host_xthread_open();
