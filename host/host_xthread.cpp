#include "host/host_xthread.h"
#include "host/host_reset.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {
// One waiting job.  It lives on the caller's stack; the queue links through it.  Each job has
// its own condition, so a finished job wakes its caller alone.
struct XJOB {
    HOST_XTHREAD_FN fn;
    void* ctx;
    XJOB* next = nullptr;
    bool started = false;
    bool done = false;
    std::condition_variable finished;
};

// The shared state is made once and never destroyed: server threads may still wait in
// Host_xthread_call while the process ends, and a destroyed mutex or condition under them would
// be undefined.
struct XSTATE {
    std::mutex lock;
    XJOB* head = nullptr;
    XJOB* tail = nullptr;
    int waiting = 0;
    bool closed = false;
    int wake_fd = -1;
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

void Wake(int fd)
{
    if (fd < 0)
        return;
    const uint64_t one = 1;
    (void)!write(fd, &one, sizeof one);
}

// Unlink a job that has not started (called with the lock held).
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
    XJOB job;
    job.fn = fn;
    job.ctx = ctx;
    std::unique_lock<std::mutex> hold(s.lock);
    if (s.closed)
        return false;
    (s.tail ? s.tail->next : s.head) = &job;
    s.tail = &job;
    ++s.waiting;
    Wake(s.wake_fd);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (job.done)
            return true;
        if (!job.started && s.closed) {
            Unlink(s, &job);
            return false;
        }
        if (job.started || timeout_ms == HOST_XTHREAD_WAIT_FOREVER) {
            job.finished.wait(hold);
            continue;
        }
        if (job.finished.wait_until(hold, until) == std::cv_status::timeout && !job.started &&
            !job.done) {
            Unlink(s, &job);
            return false;
        }
    }
}

int Host_xthread_run_pending(int max_jobs)
{
    XSTATE& s = State();
    int limit;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        limit = s.waiting < max_jobs ? s.waiting : max_jobs;
    }
    int ran = 0;
    while (ran < limit) {
        XJOB* job;
        {
            std::lock_guard<std::mutex> hold(s.lock);
            job = s.head;
            if (!job)
                break;
            s.head = job->next;
            if (!s.head)
                s.tail = nullptr;
            --s.waiting;
            job->started = true;
        }
        job->fn(job->ctx);
        {
            // Woken under the lock: once it is released the caller may return, and the job
            // (on its stack) is gone.
            std::lock_guard<std::mutex> hold(s.lock);
            job->done = true;
            job->finished.notify_one();
        }
        ++ran;
    }
    return ran;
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

void Host_xthread_close()
{
    XSTATE& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.closed = true;
    for (XJOB* j = s.head; j; j = j->next)
        j->finished.notify_one();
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
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/xthread", Host_xthread_open};
}
