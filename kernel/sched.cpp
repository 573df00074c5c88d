// Task table, pending-task queue, task stack and the sends that drive them.
#include "kernel/kernel.h"
#include "kernel/router.h"
#include "kernel/sched_sane.h"
#include "host/host_assert.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "host/host_window.h"
#include "host/win_timer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs tasks cooperatively on one call stack. A send puts a message in a queue ordered by
// priority, and a queued task runs as a plain function call from inside the send when it outranks
// the sender. task_stack mirrors these nested calls, the running task at index 0 and the master at
// the bottom. Task_system_init has to put the master there before a queued task can run. Run and
// wait times are booked at each start and finish. The mailbox ring is separate from this queue,
// and the critical-section and semaphore calls do not block.
TASK_ENTRY task_table[TASK_ROWS];
// One slot fewer than the table has rows: the master in row 0 has no mailbox, so row r uses slot r
// - 1.
int32_t task_mbox[TASK_ROWS - 1];
PENDING_ENTRY pending_task_queue[TASK_QUEUE_SIZE];
int32_t task_queue_len = 0;
PENDING_ENTRY task_stack[TASK_STACK_SIZE];
int32_t task_stack_len = 0;
// The master's stack entry carries sequence 0, so starting at 1 keeps a queued entry from sharing
// the master's number.
uint32_t next_queue_id = 1;
int32_t disabled_interrupt_level = 0;

namespace {
// Starting values of one table row. The name has a fifth byte because a four-letter literal brings
// its terminator; only the four letters go into task_table.
struct TASK_ROW_DEF {
    char name[5];
    uint8_t front_end;
    uint8_t priority;
};

// Rows 0-63: name, runs on the front end, priority.  Bodies are installed by the subsystems that
// own them; a row without a body does not exist in this system.
constexpr TASK_ROW_DEF task_rows[TASK_ROWS] = {
    {"MAST", 0, 99}, {"DBIF", 1, 7},  {"MMIT", 1, 19}, {"KEYB", 0, 4},  {"LITE", 0, 41},
    {"HVAC", 0, 40}, {"REFR", 0, 39}, {"HIST", 0, 58}, {"RTIM", 1, 22}, {"SMON", 1, 38},
    {"ALRM", 0, 23}, {"R232", 1, 14}, {"R485", 0, 21}, {"MODM", 1, 15}, {"IOID", 0, 16},
    {"OFFL", 0, 59}, {"BOOL", 0, 48}, {"DEML", 0, 43}, {"TEST", 0, 50}, {"ETHR", 1, 8},
    {"ETHL", 0, 35}, {"EMUL", 0, 33}, {"VDIH", 0, 47}, {"VDIS", 0, 46}, {"VDCS", 0, 45},
    {"KNET", 0, 3},  {"DHC0", 0, 56}, {"ETR1", 0, 9},  {"ETR2", 0, 10}, {"ETR3", 0, 11},
    {"ETR4", 0, 12}, {"ETR5", 0, 13}, {"SMGS", 1, 26}, {"SMGR", 0, 27}, {"MBMG", 1, 24},
    {"MBUS", 0, 25}, {"FTPC", 0, 5},  {"RFMG", 0, 55}, {"ETIP", 0, 37}, {"FTPS", 0, 6},
    {"WEBS", 0, 49}, {"LDII", 0, 2},  {"IOIN", 0, 17}, {"CHAP", 0, 18}, {"EPAS", 0, 20},
    {"JTAP", 0, 29}, {"JTCW", 0, 30}, {"LDRV", 0, 31}, {"SMDQ", 0, 28}, {"EDPS", 0, 32},
    {"EDPC", 0, 34}, {"EMRX", 0, 36}, {"KPEG", 0, 42}, {"USBT", 0, 44}, {"APPU", 0, 57},
    {"HSTQ", 0, 60}, {"XAL0", 0, 51}, {"XAL1", 0, 52}, {"XAL2", 0, 53}, {"XAL3", 0, 54},
    {"PRCT", 0, 1},  {"PRHI", 0, 61}, {"PRLO", 0, 62}, {"PRLW", 0, 63},
};

bool Row_valid(int row) { return row >= 0 && row < TASK_ROWS; }

// A smaller number is more urgent. An invalid row gets 255, so each defined priority (1 to 99)
// outranks it.
uint8_t Row_priority(int row) { return Row_valid(row) ? task_table[row].priority : 255; }

// The counter is reached through a pointer in kp, hence the test first; while the database is not
// accessible the loss goes uncounted.
void Count_trashed()
{
    if (ok_to_access_db)
        ++*kp.info_msg_trashed_by_router;
}

// The front end runs only the rows flagged for it; rows without a body never run.
bool Row_runs_here(int row)
{
    if (!task_table[row].entry)
        return false;
    return !(unit_type == UNIT_TYPE_FRONT_END && task_table[row].front_end == 0);
}
}

// Clears the installed bodies along with everything else, so Task_install has to come after it.
// The stack is left empty, and Run_pending_task refuses to run until Task_system_init has placed
// the master.
void Kernel_reset()
{
    for (int row = 0; row < TASK_ROWS; ++row) {
        TASK_ENTRY& t = task_table[row];
        t = TASK_ENTRY{};
        std::memcpy(t.name, task_rows[row].name, 4);
        t.front_end = task_rows[row].front_end;
        t.priority = task_rows[row].priority;
        // The defined priorities are all different, so sub_priority decides nothing until other
        // code gives two rows the same priority.
        t.sub_priority = task_rows[row].priority;
        if (row > 0) {
            task_mbox[row - 1] = Task_table_id(row);
            t.handle = &task_mbox[row - 1];
        }
    }
    std::memset(pending_task_queue, 0, sizeof pending_task_queue);
    std::memset(task_stack, 0, sizeof task_stack);
    task_queue_len = 0;
    task_stack_len = 0;
    next_queue_id = 1;
    disabled_interrupt_level = 0;
}

namespace {
// Fills the table during static initialisation, so names and priorities are there before main; the
// registration below repeats the same work at a host reset.
struct KERNEL_INIT {
    KERNEL_INIT() { Kernel_reset(); }
} kernel_init;
const RESET_REGISTRATION reset_entry{RESET_RANK_KERNEL, "kernel/sched", Kernel_reset};
}

// Passing a null entry removes the body: later sends to that row are then released unqueued, and a
// message already queued is released when its turn comes. An id outside the table is ignored.
void Task_install(TASK_ID id, TASK_ENTRY_FN entry)
{
    const int row = Task_table_row(id);
    if (Row_valid(row))
        task_table[row].entry = entry;
}

bool Sched_sane()
{
    if (task_queue_len < 0 || task_queue_len > TASK_QUEUE_SIZE || task_stack_len < 0 ||
        task_stack_len > TASK_STACK_SIZE)
        return false;
    for (int i = 0; i < task_queue_len; ++i) {
        // Checked before the row is used as an index in the comparison with its neighbour.
        if (pending_task_queue[i].row >= TASK_ROWS)
            return false;
        if (i > 0) {
            const TASK_ENTRY& a = task_table[pending_task_queue[i - 1].row];
            const TASK_ENTRY& b = task_table[pending_task_queue[i].row];
            if (a.priority > b.priority || (a.priority == b.priority && a.sub_priority > b.sub_priority))
                return false;
        }
    }
    for (int i = 0; i < task_stack_len; ++i) {
        if (task_stack[i].row >= TASK_ROWS)
            return false;
    }
    // Index 0 is the top, so the master is looked for in the last used slot. An empty stack is
    // valid too, as after Kernel_reset.
    return task_stack_len == 0 || task_stack[task_stack_len - 1].row == 0;
}

// Takes over the message in every case: it is either queued or released, and 0 tells the caller it
// was released. Nothing runs here; the caller decides when to call Run_pending_task.
uint32_t Queue_task(int row, MSG_BUF* msg)
{
    if (!Row_valid(row)) {
        Release_buffer(msg, Task_table_id(row));
        return 0;
    }
    if (task_queue_len >= TASK_QUEUE_SIZE) {
        PcPrintf("ERROR: Queue_task(%d) ignored (task queue is full)\n", row);
        Count_trashed();
        Release_buffer(msg, Task_table_id(row));
        return 0;
    }
    const uint8_t p = task_table[row].priority;
    const uint8_t s = task_table[row].sub_priority;
    int at = 0;
    // Stops at the first entry that is strictly less urgent, which keeps equal ones in arrival
    // order. With priorities 7, 19, 38 queued, a new 19 passes the 7 and the old 19 and goes in at
    // index 2.
    while (at < task_queue_len) {
        const TASK_ENTRY& q = task_table[pending_task_queue[at].row];
        if (q.priority > p || (q.priority == p && q.sub_priority > s))
            break;
        ++at;
    }
    // The full-queue test above guarantees the spare slot that the tail moves into.
    std::memmove(&pending_task_queue[at + 1], &pending_task_queue[at],
                 static_cast<size_t>(task_queue_len - at) * sizeof(PENDING_ENTRY));
    ++task_queue_len;
    // 0 tells callers that nothing was queued or run: the counter never hands it out.
    const uint32_t seq = next_queue_id;
    if (++next_queue_id == 0)
        next_queue_id = 1;
    pending_task_queue[at] = PENDING_ENTRY{msg, Host_tick_ms(), seq, static_cast<uint8_t>(row)};
    QZ_ASSERT(Sched_sane());
    return seq;
}

// Moves the head of the queue to the top of the stack, calls its body and pops it again. Returns
// the sequence number of the task that ran, or 0 on failure; the three refusals at the start leave
// the queue untouched. Bodies may send, and so re-enter this function, as long as the stack is
// back as it was when they return.
uint32_t Run_pending_task()
{
    if (task_queue_len <= 0) {
        PcPrintf("ERROR: Run_pending_task() ignored (no task pending)\n");
        return 0;
    }
    if (task_stack_len < 1) {
        PcPrintf("ERROR: Run_pending_task() ignored (no MASTER TASK)\n");
        return 0;
    }
    if (task_stack_len >= TASK_STACK_SIZE) {
        PcPrintf("ERROR: Run_pending_task() ignored (task stack is full)\n");
        return 0;
    }
    std::memmove(&task_stack[1], &task_stack[0],
                 static_cast<size_t>(task_stack_len) * sizeof(PENDING_ENTRY));
    ++task_stack_len;
    task_stack[0] = pending_task_queue[0];
    std::memmove(&pending_task_queue[0], &pending_task_queue[1],
                 static_cast<size_t>(task_queue_len - 1) * sizeof(PENDING_ENTRY));
    --task_queue_len;
    pending_task_queue[task_queue_len] = PENDING_ENTRY{};
    QZ_ASSERT(Sched_sane());

    uint32_t now = Host_tick_ms();
    // The interrupted task's run time stops here and its wait time starts. If A starts at 100, is
    // interrupted from 130 to 170 and ends at 180, it is booked 30 + 10 ms of running and 40 ms of
    // waiting, plus its time in the queue.
    PENDING_ENTRY& below = task_stack[1];
    task_table[below.row].run_time += now - below.tick;
    below.tick = now;
    PENDING_ENTRY& top = task_stack[0];
    task_table[top.row].wait_time += now - top.tick;
    top.tick = now;

    // Copied before the call, because nested runs shift the stack entries while the body is
    // active; the number identifies this entry afterwards.
    const uint32_t seq = top.sequence;
    const uint8_t row = top.row;
    if (TASK_ENTRY_FN fn = task_table[row].entry)
        fn(top.message);
    else
        Release_buffer(top.message, Task_table_id(row));   // the body was removed while it was queued

    // The top must again be the entry that was started, with at least one below it. Otherwise, for
    // example after the stack was set up anew inside the body, popping would remove someone else's
    // entry.
    if (task_stack_len < 2 || task_stack[0].sequence != seq) {
        PcPrintf("ERROR: task stack corrupted, exiting Run_pending_task()\n");
        return 0;
    }
    // The tick in slot 0 is read afresh: a nested run has moved it to the moment that run ended,
    // so only the time since then is added.
    now = Host_tick_ms();
    task_table[task_stack[0].row].run_time += now - task_stack[0].tick;
    task_table[task_stack[1].row].wait_time += now - task_stack[1].tick;
    task_stack[1].tick = now;

    std::memmove(&task_stack[0], &task_stack[1],
                 static_cast<size_t>(task_stack_len - 1) * sizeof(PENDING_ENTRY));
    --task_stack_len;
    task_stack[task_stack_len] = PENDING_ENTRY{};
    QZ_ASSERT(Sched_sane());
    return seq;
}

// Stops when a run reports 0 as well, since a refused run leaves its entry queued and the loop
// would never end.
void Run_all_pending_tasks()
{
    while (task_queue_len > 0 && Run_pending_task() != 0) {
    }
}

namespace {
// Shared front of ajsend and ajsenw: id check and the rows that do not run here.
// Returns 1 when the message may be queued, else the result for the caller.
int32_t Send_check(const char* who, TASK_ID id, MSG_BUF* msg)
{
    if (!msg) {
        Release_buffer(nullptr, id);   // recorded as a release of no buffer
        return KERR_NO_BUFFER;
    }
    if (id < TASK_ID_FIRST || id > TASK_ID_LAST_SENDABLE) {
        PcPrintf("ERROR: %s(%d) ignored (invalid task id)\n", who, id);
        Count_trashed();
        Release_buffer(msg, id);
        return KERR_BAD_ID;
    }
    // A task that does not exist here is no error for the sender: the message is released and the
    // caller gets 0, as after a delivery.
    if (!Row_runs_here(Task_table_row(id))) {
        Release_buffer(msg, id);
        return 0;
    }
    return 1;
}
}

// Queues the message, then runs whatever outranks the caller before returning. The caller's
// pointer is not cleared, but the message is no longer the caller's after any result.
// KERR_TASK_RUN only says that the loop stopped; the message may still be queued.
int32_t ajsend(TASK_ID id, int32_t, MSG_BUF** pmsg)
{
    MSG_BUF* msg = pmsg ? *pmsg : nullptr;
    int32_t r = Send_check("ajsend", id, msg);
    if (r != 1)
        return r;
    // Taken before the queue runs. A sender of priority 22 that sends to priority 7 sees that task
    // run before ajsend returns, while a message for priority 38 stays queued. Equal priority does
    // not interrupt, so a task sending to itself is not re-entered here.
    const uint8_t running = Row_priority(task_stack[0].row);
    if (Queue_task(Task_table_row(id), msg) == 0)
        return KERR_QUEUE_FULL;
    while (task_queue_len > 0 && task_table[pending_task_queue[0].row].priority < running)
        if (Run_pending_task() == 0)
            return KERR_TASK_RUN;
    return 0;
}

// Sends and runs the target before returning, even when it is less urgent than the caller. Tasks
// queued ahead of it run first, because the queue is only taken from its head.
int32_t ajsenw(TASK_ID id, int32_t, MSG_BUF** pmsg)
{
    MSG_BUF* msg = pmsg ? *pmsg : nullptr;
    int32_t r = Send_check("ajsenw", id, msg);
    if (r != 1)
        return r;
    const int row = Task_table_row(id);
    // A task anywhere on the stack has not returned yet, so waiting for it would mean entering its
    // body a second time.
    for (int i = 0; i < task_stack_len; ++i)
        if (task_stack[i].row == row) {
            PcPrintf("ERROR: ajsenw(%d) ignored (task is already running)\n", id);
            Count_trashed();
            Release_buffer(msg, id);
            return KERR_BAD_ID;
        }
    const uint32_t seq = Queue_task(row, msg);
    if (seq == 0)
        return KERR_QUEUE_FULL;
    for (;;) {
        uint32_t ran = Run_pending_task();
        if (ran == 0)
            return KERR_TASK_RUN;
        if (ran == seq)
            return 0;
    }
}

// Starts the kernel with the master as the only stack entry. Rows and bodies in task_table are
// left alone, so tasks installed earlier keep working.
void Task_system_init()
{
    next_queue_id = 1;
    // Messages sent before the kernel started are given back, not leaked, when the queue clears.
    for (int i = 0; i < task_queue_len && i < TASK_QUEUE_SIZE; ++i)
        Release_buffer(pending_task_queue[i].message, Task_table_id(pending_task_queue[i].row));
    std::memset(pending_task_queue, 0, sizeof pending_task_queue);
    task_queue_len = 0;
    std::memset(task_stack, 0, sizeof task_stack);
    // The master has no message and sequence 0. It sits at priority 99, so from here on a send
    // made by it runs any of the other rows at once.
    task_stack_len = 1;
    task_stack[0] = PENDING_ENTRY{nullptr, Host_tick_ms(), 0, 0};

    if (unit_type == UNIT_TYPE_CONTROLLER)
        Restore_main_window();

    MSG_BUF* msg = nullptr;
    // Without a buffer the kernel is still up; only the initialising message to SMON is not sent.
    if (!Get_buffer(POOL_TASK, &msg))
        return;
    msg->kind = MSG_INITIALIZE;
    Count_task_msg(msg, SMON_ID);
    ajsend(SMON_ID, 3, &msg);
}

// A tick is 100 ms, so 5 ticks wait 500 ms. Host messages are pumped meanwhile, which means other
// code can run before this returns.
int32_t Task_delay(int32_t, int32_t, int32_t ticks)
{
    if (ticks <= 0)
        return 4;
    const uint32_t start = Host_tick_ms();
    const uint32_t span = static_cast<uint32_t>(ticks) * 100;
    // The unsigned difference stays right when the millisecond counter wraps past zero during the
    // wait.
    while (Host_tick_ms() - start < span) {
        Host_wait_until(start + span);
        Pump_messages();
    }
    return 4;
}

// The master answers as MMIT_ID, and so does an empty stack, whose cleared slot 0 also reads as
// row 0.
TASK_ID Current_task_id()
{
    const int row = task_stack[0].row;
    if (!Row_valid(row))
        return -1;
    return row == 0 ? MMIT_ID : Task_table_id(row);
}

// Only keeps a nesting count, to be matched by Leave_critical; nothing is locked or masked here.
void Enter_critical()
{
    ++disabled_interrupt_level;
}

// A leave without a matching enter is counted in kp when the database is accessible.
void Leave_critical()
{
    if (disabled_interrupt_level <= 0 && ok_to_access_db)
        ++kp.erro_enable_interrupts[1];
    --disabled_interrupt_level;
}

int32_t Sem_create(int32_t* handle, const char*, int32_t)
{
    if (handle)
        *handle = 1;
    return 0;
}

int32_t Sem_take(int32_t, int32_t) { return 0; }

int32_t Sem_give(int32_t) { return 0; }

namespace {
// The ring marks emptiness with head and tail both -1; one of them negative alone is damage. With
// an explicit empty mark, all the slots can be used.
bool Mailbox_valid(const MAILBOX* mb)
{
    if (!mb || mb->kind != MAILBOX_KIND || mb->capacity < 1 || mb->capacity > MAILBOX_CAPACITY_MAX)
        return false;
    // A record damaged by its owner must not lead a put or get outside the slots.
    return mb->head >= -1 && mb->head < mb->capacity && mb->tail >= -1 && mb->tail < mb->capacity &&
           (mb->head < 0) == (mb->tail < 0);
}

// Full when the slot after tail is head, also across the wrap: with capacity 3, head 0 and tail 2
// is full, and so is head 2 and tail 1.
bool Mailbox_full(const MAILBOX* mb)
{
    return mb->head >= 0 &&
           (mb->head == mb->tail + 1 || (mb->head == 0 && mb->tail >= mb->capacity - 1));
}
}

int32_t Mailbox_init(MAILBOX* mb, int32_t kind, int32_t capacity)
{
    if (!mb || kind != MAILBOX_KIND || capacity < 1 || capacity > MAILBOX_CAPACITY_MAX)
        return -1;
    mb->kind = kind;
    mb->capacity = capacity;
    mb->head = -1;
    mb->tail = -1;
    std::memset(mb->slot, 0, sizeof mb->slot);
    return 0;
}

// On -1 the message was not stored and stays with the caller.
int32_t Mailbox_put(MAILBOX* mb, MSG_BUF* msg)
{
    if (!Mailbox_valid(mb) || Mailbox_full(mb))
        return -1;
    if (mb->head < 0)
        mb->head = mb->tail = 0;
    else
        mb->tail = (mb->tail + 1) % mb->capacity;
    mb->slot[mb->tail] = msg;
    return 0;
}

// Puts a message ahead of the waiting ones by stepping head backwards: with capacity 4, head 0
// wraps to 3.
int32_t Mailbox_put_front(MAILBOX* mb, MSG_BUF* msg)
{
    if (!Mailbox_valid(mb) || Mailbox_full(mb))
        return -1;
    if (mb->head < 0)
        mb->head = mb->tail = 0;
    else
        mb->head = mb->head == 0 ? mb->capacity - 1 : mb->head - 1;
    mb->slot[mb->head] = msg;
    return 0;
}

int32_t Mailbox_get(MAILBOX* mb, MSG_BUF** out)
{
    if (!Mailbox_valid(mb) || mb->head < 0)
        return -1;
    *out = mb->slot[mb->head];
    // Taking the last message restores the -1 marks; otherwise head would run past tail and the
    // ring would look full.
    if (mb->head == mb->tail)
        mb->head = mb->tail = -1;
    else
        mb->head = (mb->head + 1) % mb->capacity;
    return 0;
}

// A request for 0 bytes allocates 1, so success always comes with a pointer that can be freed,
// while out_size still says 0. Returns 8 when memory runs out.
int32_t Os_mem_alloc(size_t size, void** out, size_t* out_size)
{
    void* p = std::malloc(size ? size : 1);
    *out = p;
    *out_size = p ? size : 0;
    return p ? 0 : 8;
}

int32_t Os_mem_free(void* p)
{
    std::free(p);
    return 0;
}

namespace {
// Bounded append to a terminated text.
void Append(char* out, size_t out_size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void Append(char* out, size_t out_size, const char* fmt, ...)
{
    // A buffer with no terminator inside its size counts as full and is left alone; a text that
    // does not fit is cut.
    size_t used = strnlen(out, out_size);
    if (used + 1 >= out_size)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(out + used, out_size - used, fmt, ap);
    va_end(ap);
}

void Pending_text(const PENDING_ENTRY& e, char* text, size_t size)
{
    // Tested before the message, because the master's entry has none and would otherwise show as a
    // bad pointer.
    if (e.row == 0) {
        std::snprintf(text, size, "MASTER_TASK");
        return;
    }
    if (e.row >= TASK_ROWS) {
        std::snprintf(text, size, "**BAD_TASK**");
        return;
    }
    const MSG_BUF* m = e.message;
    if (!m) {
        std::snprintf(text, size, "*BAD_MSG_PTR*");
        return;
    }
    switch (m->kind) {
    case MSG_DATA:
        std::snprintf(text, size, "TSK%05d,L%03d", m->code, m->length);
        break;
    case MSG_ALARM:
        std::snprintf(text, size, "ALM%05d,L%03d", m->code, m->length);
        break;
    case MSG_TIMER: {
        int id = m->code;
        // Timer numbers start at 1, so the number is checked before it becomes an index. The
        // interval is kept in tenths of a second: 25 shows as 2.5.
        double secs = (id >= 1 && id <= WIN_TIMER_COUNT)
                          ? timer_table[static_cast<size_t>(id - 1)].interval / 10.0
                          : 0.0;
        std::snprintf(text, size, "TMR%02d(%0.1f)", id, secs);
        break;
    }
    case MSG_KEYBOARD: {
        int key = m->aux & 0xFF;
        std::snprintf(text, size, "KEYBOARD(%c)", (key < 32 || key > 127) ? '.' : key);
        break;
    }
    case MSG_INITIALIZE:
        std::snprintf(text, size, "INITIALIZE");
        break;
    default:
        std::snprintf(text, size, "?????????????");
        break;
    }
}

const char* Row_name(int row, char (&name)[5])
{
    if (Row_valid(row))
        std::memcpy(name, task_table[row].name, 4);
    else
        std::memcpy(name, "????", 4);
    name[4] = '\0';
    return name;
}
}

// Appends to out, which must already hold a terminated text. Stack and queue share max_lines, so a
// deep stack can leave no lines for the queue. The time shown is the seconds since the entry's
// last tick.
void Show_task_stack(char* out, size_t out_size, int first_stack_line, int first_queue_line,
                     int max_lines)
{
    if (!out || out_size == 0)
        return;
    const uint32_t now = Host_tick_ms();
    int lines = 0;
    char text[32];
    char name[5];
    for (int i = first_stack_line < 0 ? 0 : first_stack_line; i < task_stack_len && lines < max_lines;
         ++i, ++lines) {
        const PENDING_ENTRY& e = task_stack[i];
        Pending_text(e, text, sizeof text);
        Append(out, out_size, "S%03d: %-4.4s%9u%7.3f %-13.13s\n", i + 1, Row_name(e.row, name),
               e.sequence, (now - e.tick) / 1000.0, text);
    }
    for (int i = first_queue_line < 0 ? 0 : first_queue_line; i < task_queue_len && lines < max_lines;
         ++i, ++lines) {
        const PENDING_ENTRY& e = pending_task_queue[i];
        Pending_text(e, text, sizeof text);
        Append(out, out_size, "Q%03d: %-4.4s%9u%7.3f %-13.13s\n", i + 1, Row_name(e.row, name),
               e.sequence, (now - e.tick) / 1000.0, text);
    }
}

void Show_task_table(char* out, size_t out_size, int first_row, int max_lines)
{
    if (!out || out_size == 0)
        return;
    char name[5];
    int lines = 0;
    for (int row = first_row < 0 ? 0 : first_row; row < TASK_ROWS && lines < max_lines; ++row, ++lines) {
        // E marks the running task, S one suspended below it on the stack, Q one with a message
        // pending; a row can show a run mark and a Q together.
        char run_mark = ' ';
        if (task_stack_len > 0 && task_stack[0].row == row)
            run_mark = 'E';
        else
            for (int i = 1; i < task_stack_len; ++i)
                if (task_stack[i].row == row)
                    run_mark = 'S';
        char queue_mark = ' ';
        for (int i = 0; i < task_queue_len; ++i)
            if (pending_task_queue[i].row == row)
                queue_mark = 'Q';
        const TASK_ENTRY& t = task_table[row];
        Append(out, out_size, "%c%c%02d: %-4.4s%11.3f%9.3f %-3.3s %2d %2d\n", run_mark, queue_mark,
               row + 1, Row_name(row, name), t.run_time / 1000.0, t.wait_time / 1000.0,
               t.front_end ? "Yes" : "No", t.priority, t.sub_priority);
    }
}
