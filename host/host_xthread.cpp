#include "host/host_xthread.h"
#include "host/host_reset.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {
// What a calling thread waits on: made once per thread and never destroyed, so that the main
// thread may still signal it after the caller has seen its job finished and gone on (the job
// itself lives on the caller's stack and is not touched once it is finished).
struct XWAITER {
    std::mutex lock;
    std::condition_variable wake;
    bool finished = false;   // the job has run
    bool closing = false;    // the hand-off closed while the job waited in the queue
    XWAITER* made_before = nullptr;   // the list of every waiter made, which keeps them reachable
};

// One waiting job.  It lives on the caller's stack; the queue links through it.
struct XJOB {
    HOST_XTHREAD_FN fn;
    void* ctx;
    XWAITER* waiter;
    XJOB* next = nullptr;
    bool started = false;   // under the queue's lock
};

// The shared state is made once and never destroyed: server threads may still wait in
// Host_xthread_call while the process ends, and a destroyed mutex under them would be undefined.
struct XSTATE {
    std::mutex lock;
    XJOB* head = nullptr;
    XJOB* tail = nullptr;
    int waiting = 0;
    bool closed = false;
    int wake_fd = -1;
    XWAITER* waiters = nullptr;   // every waiter made (under the lock)
};

XSTATE& State()
{
    static XSTATE* state = [] {
        auto* s = new XSTATE;
        s->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        return s;
    }();
    return *state;
}

XWAITER& This_thread_waiter()
{
    thread_local XWAITER* waiter = [] {
        auto* w = new XWAITER;
        XSTATE& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        w->made_before = s.waiters;
        s.waiters = w;
        return w;
    }();
    return *waiter;
}

void Wake(int fd)
{
    if (fd < 0)
        return;
    const uint64_t one = 1;
    (void)!write(fd, &one, sizeof one);
}

// Signals a waiter (its flag `finished` or `closing`); the waiter's own lock is held only to set
// the flag, and the waiter is woken after it is let go, so that it never wakes into a lock that
// is still held.
void Signal(XWAITER* w, bool XWAITER::*flag)
{
    {
        std::lock_guard<std::mutex> hold(w->lock);
        w->*flag = true;
    }
    w->wake.notify_one();
}

// Unlink a job that has not started (called with the queue's lock held).
void Unlink(XSTATE& s, XJOB* job)
{
    XJOB* prev = nullptr;
    for (XJOB* j = s.head; j; prev = j, j = j->next) {
        if (j != job)
            continue;
        (prev ? prev->next : s.head) = j->next;
        if (s.tail == j)
            s.tail = prev;
        --s.waiting;
        return;
    }
}
}

bool Host_xthread_call(HOST_XTHREAD_FN fn, void* ctx, uint32_t timeout_ms)
{
    XSTATE& s = State();
    XWAITER& w = This_thread_waiter();
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.finished = w.closing = false;
    }
    XJOB job;
    job.fn = fn;
    job.ctx = ctx;
    job.waiter = &w;
    bool was_empty;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.closed)
            return false;
        was_empty = s.head == nullptr;
        (s.tail ? s.tail->next : s.head) = &job;
        s.tail = &job;
        ++s.waiting;
    }
    // One wake-up for a queue that had nothing: the main loop takes the waiting jobs before it
    // sleeps again.
    if (was_empty)
        Wake(s.wake_fd);
    // True when the job has not started (it is taken out of the queue: it never runs); false
    // when it has, and is then waited for to its end.
    auto Give_up = [&] {
        std::lock_guard<std::mutex> queue(s.lock);
        if (job.started)
            return false;
        Unlink(s, &job);
        return true;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    bool wait_to_end = timeout_ms == HOST_XTHREAD_WAIT_FOREVER;
    std::unique_lock<std::mutex> hold(w.lock);
    for (;;) {
        if (w.finished)
            return true;
        if (w.closing) {
            w.closing = false;
            hold.unlock();
            if (Give_up())
                return false;
            hold.lock();
            wait_to_end = true;
            continue;
        }
        if (wait_to_end) {
            w.wake.wait(hold);
            continue;
        }
        if (w.wake.wait_until(hold, until) == std::cv_status::timeout && !w.finished && !w.closing) {
            hold.unlock();
            if (Give_up())
                return false;
            hold.lock();
            wait_to_end = true;
        }
    }
}

namespace {
// A job runs on the main thread now (main thread only).
bool job_running = false;
}

int Host_xthread_run_pending(int max_jobs)
{
    if (job_running)
        return 0;
    XSTATE& s = State();
    // The jobs of this slice are taken in one go; jobs that arrive meanwhile wait for the next.
    XJOB* first;
    int taken = 0;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        first = s.head;
        XJOB* last = nullptr;
        for (XJOB* j = s.head; j && taken < max_jobs; j = j->next, ++taken) {
            j->started = true;
            last = j;
        }
        if (last) {
            s.head = last->next;
            if (!s.head)
                s.tail = nullptr;
            last->next = nullptr;
            s.waiting -= taken;
        }
    }
    for (XJOB* job = first; taken > 0 && job;) {
        // Read before the job runs out: once its waiter is signalled, the caller may return and
        // the job (on its stack) is gone.
        XJOB* next = job->next;
        XWAITER* waiter = job->waiter;
        job_running = true;
        job->fn(job->ctx);
        job_running = false;
        Signal(waiter, &XWAITER::finished);
        job = next;
    }
    return taken;
}

int Host_xthread_wake_fd() { return State().wake_fd; }

void Host_xthread_clear_wake()
{
    const int fd = State().wake_fd;
    if (fd < 0)
        return;
    uint64_t count;
    (void)!read(fd, &count, sizeof count);
}

int Host_xthread_waiting()
{
    XSTATE& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.waiting;
}

bool Host_xthread_in_job() { return job_running; }

int Host_xthread_refuse_waiting()
{
    XSTATE& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    // Each waiting caller unlinks its job under this lock once it is let go.
    int refused = 0;
    for (XJOB* j = s.head; j; j = j->next, ++refused)
        Signal(j->waiter, &XWAITER::closing);
    return refused;
}

void Host_xthread_close()
{
    {
        std::lock_guard<std::mutex> hold(State().lock);
        State().closed = true;
    }
    Host_xthread_refuse_waiting();
}

void Host_xthread_open()
{
    XSTATE& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.closed = false;
}

namespace {
// The hand-off accepts jobs, as at program start.  Jobs still waiting belong to the threads that
// wait for them and stay queued.
void Host_xthread_reset()
{
    job_running = false;
    Host_xthread_open();
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/xthread", Host_xthread_reset};
}
