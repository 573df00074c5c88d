#include "host/host_xthread.h"
#include "host/host_reset.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>

#include <linux/futex.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// What a calling thread waits on: one word of flags, on which it sleeps through the kernel's
// futex call.  The main thread sets FINISHED (or the closing hand-off CLOSING) and a wake-up call
// is needed only for a caller that has gone to sleep (SLEEPING).
//
// The main thread makes at most one wake-up call per slice of jobs: it answers the jobs of a
// slice together, the last first, and gives each sleeping caller the next one to wake (`chain`),
// so that the callers wake one another on their own threads while the main thread goes on.  A
// slice's answers wait at most PUBLISH_DELAY_MAX for the jobs after them.
//
// Made once per thread and never destroyed, so that the main thread and the other callers may
// still signal it after the caller has seen its job finished and gone on (the job itself lives on
// the caller's stack and is not touched once it is finished).
constexpr uint32_t FINISHED = 1;   // the job has run
constexpr uint32_t CLOSING = 2;    // the hand-off closed while the job waited in the queue
constexpr uint32_t SLEEPING = 4;   // the caller sleeps on the word (or is about to)

struct XWAITER {
    std::atomic<uint32_t> flags{0};
    // The sleeping caller this one wakes when it leaves with its answer (set before FINISHED).
    std::atomic<XWAITER*> chain{nullptr};
    XWAITER* made_before = nullptr;   // the list of every waiter made, which keeps them reachable
};
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "the futex word is a plain 32-bit word");

constexpr auto PUBLISH_DELAY_MAX = std::chrono::microseconds(50);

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

uint32_t* Futex_word(XWAITER* w) { return reinterpret_cast<uint32_t*>(&w->flags); }

void Futex_wake(XWAITER* w) { syscall(SYS_futex, Futex_word(w), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }

// Sets a waiter's flag (CLOSING) and wakes it when it sleeps.
void Signal(XWAITER* w, uint32_t flag)
{
    if (w->flags.fetch_or(flag) & SLEEPING)
        Futex_wake(w);
}

// Answers the jobs that ran and were not answered yet (`ran`: linked through `next`, the last to
// run first), the last first: each caller gets the nearest later sleeping caller to wake when it
// leaves, before it can see its answer; the main thread wakes only the first sleeping caller.
void Publish(XJOB* ran)
{
    XWAITER* pending = nullptr;   // the nearest later sleeper that nobody wakes yet
    for (XJOB* job = ran; job;) {
        // Read before the answer: once it is set, the caller may return and the job is gone.
        XJOB* earlier = job->next;
        XWAITER* w = job->waiter;
        w->chain.store(pending, std::memory_order_relaxed);
        // A caller still awake passes its chain on itself; a sleeping one is someone's to wake.
        pending = w->flags.fetch_or(FINISHED) & SLEEPING ? w : nullptr;
        job = earlier;
    }
    if (pending)
        Futex_wake(pending);
}

// A caller leaving with its answer wakes the sleeper it was given.
void Pass_on(XWAITER& w)
{
    if (XWAITER* next = w.chain.exchange(nullptr, std::memory_order_acquire))
        Futex_wake(next);
}

// Sleeps while the waiter's flags are still `seen` (with SLEEPING set), at most until `until`
// (none: without a bound).  Returns at once when they already differ.
void Sleep_on(XWAITER* w, uint32_t seen, const std::chrono::steady_clock::time_point* until)
{
    timespec rest{};
    if (until) {
        const auto left = *until - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        rest.tv_sec = static_cast<time_t>(ns / 1000000000);
        rest.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    syscall(SYS_futex, Futex_word(w), FUTEX_WAIT_PRIVATE, seen, until ? &rest : nullptr, nullptr, 0);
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
    w.flags.store(0, std::memory_order_relaxed);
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
    for (uint32_t v = w.flags.load(std::memory_order_acquire);; v = w.flags.load(std::memory_order_acquire)) {
        if (v & FINISHED) {
            Pass_on(w);
            return true;
        }
        if (v & CLOSING) {
            w.flags.fetch_and(~CLOSING);
            if (Give_up())
                return false;
            wait_to_end = true;
            continue;
        }
        if (!(v & SLEEPING)) {
            // Announce the sleep; a flag set meanwhile makes the exchange fail and is seen above.
            if (!w.flags.compare_exchange_weak(v, v | SLEEPING))
                continue;
            v |= SLEEPING;
        }
        if (wait_to_end) {
            Sleep_on(&w, v, nullptr);
            continue;
        }
        if (std::chrono::steady_clock::now() >= until) {
            if (Give_up())
                return false;
            wait_to_end = true;
            continue;
        }
        Sleep_on(&w, v, &until);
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
    // The jobs run in order; their answers go out together at the end of the slice, or as soon
    // as the first unanswered one has waited PUBLISH_DELAY_MAX.
    XJOB* ran = nullptr;   // run and not answered, the last first
    auto oldest_done = std::chrono::steady_clock::time_point{};
    for (XJOB* job = first; taken > 0 && job;) {
        XJOB* next = job->next;
        job_running = true;
        job->fn(job->ctx);
        job_running = false;
        const auto now = std::chrono::steady_clock::now();
        if (!ran)
            oldest_done = now;
        job->next = ran;
        ran = job;
        if (now - oldest_done >= PUBLISH_DELAY_MAX) {
            Publish(ran);
            ran = nullptr;
        }
        job = next;
    }
    Publish(ran);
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
        Signal(j->waiter, CLOSING);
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
