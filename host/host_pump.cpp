/*
 * Holds posted messages in a ring and feeds them, then due timers, to two loops that both draw
 * from Host_peek_message. Host_dispatch_top_level hands a quit back to its caller and runs the
 * after-dispatch hook after other messages; Host_dispatch_nested ends the process on a quit and
 * leaves that hook alone. Queue, hooks and nesting depth are plain globals without a lock, so
 * posting from another thread would corrupt them. The registered reset puts them back to an empty
 * start.
 */
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "host/host_clock.h"
#include "host/host_timer.h"
#include "host/win_timer.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace {
// The posted messages: a ring that doubles when it is full, so that no posted message is ever
// dropped (the producers run on the main thread, so none of them could wait for room).
constexpr size_t POST_QUEUE_START = 1024;
std::vector<HOST_MSG> post_queue;
size_t post_head = 0;
size_t post_count = 0;
// A quit that found no room (memory exhausted): delivered once the queue is empty.
bool quit_unqueued = false;
uint32_t quit_unqueued_code = 0;
void (*after_dispatch)() = nullptr;
void (*exit_handler)(int) = nullptr;
void (*close_handler)() = nullptr;
void (*wait_hook)() = nullptr;
// Nested pumps running now (a task's wait and what it dispatches).
int nested_depth = 0;

struct NESTED_SCOPE {
    NESTED_SCOPE() { ++nested_depth; }
    ~NESTED_SCOPE() { --nested_depth; }
    NESTED_SCOPE(const NESTED_SCOPE&) = delete;
    NESTED_SCOPE& operator=(const NESTED_SCOPE&) = delete;
};
}

namespace {
// Room for one more message: the ring is unrolled into a buffer twice its size.
bool Make_room()
{
    // Before the first post the vector has size 0, so this test fails and 1024 cells are made; the
    // % size steps elsewhere therefore never divide by 0.
    if (post_count < post_queue.size())
        return true;
    try {
        std::vector<HOST_MSG> bigger(post_queue.empty() ? POST_QUEUE_START : post_queue.size() * 2);
        // Copying in queue order puts the oldest message in cell 0: with 1024 cells and post_head
        // 1000, message 24 comes from old cell 0 and lands in cell 24.
        for (size_t i = 0; i < post_count; ++i)
            bigger[i] = post_queue[(post_head + i) % post_queue.size()];
        post_queue.swap(bigger);
        post_head = 0;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
}

bool Host_post_message(const HOST_MSG& msg)
{
    if (!Make_room()) {
        if (msg.kind != HOST_MSG_QUIT)
            return false;
        // Only one such quit is held; a later one replaces its code.
        quit_unqueued = true;
        quit_unqueued_code = msg.id;
        return true;
    }
    post_queue[(post_head + post_count) % post_queue.size()] = msg;
    ++post_count;
    return true;
}

bool Host_post_call(void (*fn)(void*), void* ctx)
{
    return Host_post_message(HOST_MSG{HOST_MSG_CALL, 0, 0, fn, ctx});
}

void Host_post_quit(int code)
{
    Host_post_message(HOST_MSG{HOST_MSG_QUIT, 0, static_cast<uint32_t>(code), nullptr, nullptr});
}

bool Host_peek_message(HOST_MSG* msg)
{
    if (post_count > 0) {
        *msg = post_queue[post_head];
        post_head = (post_head + 1) % post_queue.size();
        --post_count;
        return true;
    }
    if (quit_unqueued) {
        quit_unqueued = false;
        *msg = HOST_MSG{HOST_MSG_QUIT, 0, quit_unqueued_code, nullptr, nullptr};
        return true;
    }
    HOST_WINDOW w;
    uint32_t id;
    // Taking the timer re-arms it before its message is dispatched, so a receiver that kills it or
    // sets it again has the last word.
    if (Host_take_due_timer(Host_tick_ms(), &w, &id)) {
        *msg = HOST_MSG{HOST_MSG_TIMER, w, id, nullptr, nullptr};
        return true;
    }
    return false;
}

void Host_dispatch(const HOST_MSG& msg)
{
    switch (msg.kind) {
    case HOST_MSG_TIMER:
        // The procedure is looked up at dispatch and wins over the kernel back end; without one, a
        // timer of another window is dropped.
        if (const HOST_TIMER_PROC proc = Host_timer_proc(msg.window, msg.id))
            proc(msg.window, msg.id);
        else if (msg.window == hwnd_main)
            Win_timer_expiry(static_cast<int32_t>(msg.id));
        break;
    case HOST_MSG_CALL:
        if (msg.fn)
            msg.fn(msg.ctx);
        break;
    default:
        break;
    }
}

int Pump_messages()
{
    // Makes the wait hook count as nested too; Host_dispatch_nested adds a second level, but only
    // a depth above 0 is tested.
    const NESTED_SCOPE nested;
    if (wait_hook)
        wait_hook();
    Host_dispatch_nested();
    return 0;
}

void Host_dispatch_nested()
{
    const NESTED_SCOPE nested;
    HOST_MSG msg;
    while (Host_peek_message(&msg)) {
        if (msg.kind == HOST_MSG_QUIT)
            Host_leave_nested(static_cast<int>(msg.id));
        Host_dispatch(msg);
    }
}

bool Host_in_nested_pump() { return nested_depth > 0; }

void Host_leave_nested(int code)
{
    if (exit_handler)
        exit_handler(code);
    std::exit(code);
}

void Host_set_after_dispatch(void (*hook)()) { after_dispatch = hook; }

void Host_set_exit_handler(void (*handler)(int)) { exit_handler = handler; }

void Host_set_wait_hook(void (*hook)()) { wait_hook = hook; }

bool Host_dispatch_top_level(bool* quit, int* code)
{
    HOST_MSG msg;
    *quit = false;
    if (!Host_peek_message(&msg))
        return false;
    if (msg.kind == HOST_MSG_QUIT) {
        *quit = true;
        *code = static_cast<int>(msg.id);
        return true;
    }
    Host_dispatch(msg);
    if (after_dispatch)
        after_dispatch();
    return true;
}

bool Host_run_until(uint32_t deadline, int* quit_code)
{
    for (;;) {
        bool quit;
        int code = 0;
        while (Host_dispatch_top_level(&quit, &code))
            if (quit) {
                if (quit_code)
                    *quit_code = code;
                return false;
            }
        uint32_t now = Host_tick_ms();
        // The signed difference holds across the tick wrap: deadline 5 with now 0xFFFFFFFB leaves
        // 10 ms to go.
        if (static_cast<int32_t>(deadline - now) <= 0)
            return true;
        uint32_t due;
        uint32_t step = deadline - now;
        // With the deadline 100 ms off and a timer due in 30, the step is 30, so the virtual clock
        // stops at that timer before moving on.
        if (Host_next_timer_due(&due) && static_cast<int32_t>(due - now) > 0 &&
            due - now < step)
            step = due - now;
        if (!Host_clock_is_virtual()) {
            Host_sleep_ms(step < 5 ? step : 5);
            continue;
        }
        Host_clock_advance(step);
    }
}

void Host_clear_messages()
{
    post_head = 0;
    post_count = 0;
    quit_unqueued = false;
}

void Host_set_close_handler(void (*handler)()) { close_handler = handler; }

void Host_post_close()
{
    // The posted call reads close_handler when it runs, not when it is posted, so the handler must
    // stay set until then.
    if (close_handler)
        Host_post_call([](void*) { close_handler(); }, nullptr);
    else
        Host_post_quit(0);
}

namespace {
// An empty queue and no handlers.
void Host_pump_reset()
{
    Host_clear_messages();
    quit_unqueued_code = 0;
    nested_depth = 0;
    after_dispatch = nullptr;
    exit_handler = nullptr;
    close_handler = nullptr;
    wait_hook = nullptr;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/pump", Host_pump_reset};
}
