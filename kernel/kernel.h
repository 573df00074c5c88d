// The kernel interface the firmware is written against: a task table of named tasks with fixed
// priorities, a priority-ordered pending-task queue, the task stack of nested runs, sends that run
// more urgent tasks at once, waits that keep the host alive, semaphores, mailboxes and critical
// sections.  Everything runs on the main thread; a task runs to completion.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/msgbuf.h"

// Kernel results.
constexpr int32_t KERR_BAD_ID = -1;
constexpr int32_t KERR_TIMER = -10;
constexpr int32_t KERR_NO_TIMER = -11;
constexpr int32_t KERR_NEG_TIME = -13;
constexpr int32_t KERR_TASK_RUN = -15;
constexpr int32_t KERR_NO_BUFFER = -55;
constexpr int32_t KERR_QUEUE_FULL = -73;

// Task ids: 199 + the row of the task table.
enum : TASK_ID {
    MAST_ID = 199, DBIF_ID = 200, MMIT_ID = 201, KEYB_ID = 202, LITE_ID = 203, HVAC_ID = 204,
    REFR_ID = 205, HIST_ID = 206, RTIM_ID = 207, SMON_ID = 208, ALRM_ID = 209, R232_ID = 210,
    R485_ID = 211, MODM_ID = 212, IOID_ID = 213, OFFL_ID = 214, BOOL_ID = 215, DEML_ID = 216,
    TEST_ID = 217, ETHR_ID = 218, ETHL_ID = 219, EMUL_ID = 220, MBMG_ID = 233, FTPC_ID = 235,
    SMGS_ID = 231, RFMG_ID = 236, ETIP_ID = 237,
};
constexpr TASK_ID TASK_ID_FIRST = 200;
constexpr TASK_ID TASK_ID_LAST_SENDABLE = 237;
constexpr int TASK_ROWS = 64;

using TASK_ENTRY_FN = void (*)(MSG_BUF* msg);

struct TASK_ENTRY {
    uint32_t run_time;      // ms the task has run
    uint32_t wait_time;     // ms queued or pre-empted
    TASK_ENTRY_FN entry;    // none: the task does not exist in this system
    char name[4];           // no terminator
    uint32_t reserved;
    int32_t* handle;        // the task's handle variable; none for MAST
    uint8_t front_end;      // 1: also runs on the front end
    uint8_t priority;       // lower runs first
    uint8_t sub_priority;
};

extern TASK_ENTRY task_table[TASK_ROWS];
// The task table's row of a task id, the id of a row, and the entry of a task id (a task exists in
// this system once the program sets its entry's body).
constexpr int Task_table_row(TASK_ID id) { return id - MAST_ID; }
constexpr TASK_ID Task_table_id(int row) { return static_cast<TASK_ID>(MAST_ID + row); }
inline TASK_ENTRY& Task_entry(TASK_ID id) { return task_table[Task_table_row(id)]; }
// Installs the body of a task: the task exists in this system from then on.  Each task's own
// module installs it through a row of the install table (host/host_install.h).
void Task_install(TASK_ID id, TASK_ENTRY_FN entry);
extern int32_t task_mbox[TASK_ROWS - 1];   // handle variables of ids 200-262, each holding its id

struct PENDING_ENTRY {
    MSG_BUF* message;
    uint32_t tick;
    uint32_t sequence;
    uint8_t row;
};

constexpr int TASK_QUEUE_SIZE = 255;
constexpr int TASK_STACK_SIZE = 64;
extern PENDING_ENTRY pending_task_queue[TASK_QUEUE_SIZE];
extern int32_t task_queue_len;
extern PENDING_ENTRY task_stack[TASK_STACK_SIZE];
extern int32_t task_stack_len;
extern uint32_t next_queue_id;
extern int32_t disabled_interrupt_level;

int32_t ajsend(TASK_ID id, int32_t priority, MSG_BUF** msg);
int32_t ajsenw(TASK_ID id, int32_t priority, MSG_BUF** msg);
uint32_t Queue_task(int row, MSG_BUF* msg);
uint32_t Run_pending_task();
// Run pending tasks until the queue is empty (the main loop after each dispatch).
void Run_all_pending_tasks();
void Task_system_init();
int32_t Task_delay(int32_t, int32_t, int32_t ticks);
TASK_ID Current_task_id();
void Enter_critical();
void Leave_critical();

int32_t Sem_create(int32_t* handle, const char* name, int32_t count = 0);
int32_t Sem_take(int32_t handle, int32_t timeout = 0);
int32_t Sem_give(int32_t handle);

constexpr int32_t MAILBOX_KIND = 4;
constexpr int32_t MAILBOX_CAPACITY_MAX = 500;
struct MAILBOX {
    int32_t kind;       // 4
    int32_t capacity;   // 1 to 500
    int32_t head;       // -1 when empty
    int32_t tail;       // -1 when empty
    MSG_BUF* slot[MAILBOX_CAPACITY_MAX];
};
int32_t Mailbox_init(MAILBOX* mb, int32_t kind, int32_t capacity);
int32_t Mailbox_put(MAILBOX* mb, MSG_BUF* msg);
int32_t Mailbox_put_front(MAILBOX* mb, MSG_BUF* msg);
int32_t Mailbox_get(MAILBOX* mb, MSG_BUF** out);

int32_t Os_mem_alloc(size_t size, void** out, size_t* out_size);
int32_t Os_mem_free(void* p);

// Text dumps of the task stack and queue and of the task table, appended to `out` (bounded by
// out_size, always terminated).
void Show_task_stack(char* out, size_t out_size, int first_stack_line, int first_queue_line,
                     int max_lines);
void Show_task_table(char* out, size_t out_size, int first_row, int max_lines);

// Back to the state before Task_system_init: empty queue and stack, default task table (tests
// and program start).
void Kernel_reset();
