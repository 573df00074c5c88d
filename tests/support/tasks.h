// How a test, benchmark or fuzz target gives a task its body: by the task's id, through the
// kernel's own Task_install, as each task's row of the install table does in the program.  Reads
// of a task's row (its body, run and wait times) go through the kernel's Task_entry.  Nothing in
// tests/, bench/ or fuzz/ indexes the kernel's task table by hand (the lint check
// `task_installs`, tools/check_task_installs.py).
#pragma once
#include <cstdio>
#include <cstdlib>

#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"

// Gives task `id` the body `entry` (null: the task does not exist in this system).  An id that
// names no task of the table is a fault of the test itself: it ends the run at once, naming the
// id, rather than leave a stand-in that never runs.
inline void Install_task(TASK_ID id, TASK_ENTRY_FN entry)
{
    const int row = Task_table_row(id);
    if (row <= 0 || row >= TASK_ROWS) {
        std::fprintf(stderr, "Install_task: %d is no task id (%d to %d)\n", static_cast<int>(id),
                     static_cast<int>(TASK_ID_FIRST), static_cast<int>(Task_table_id(TASK_ROWS - 1)));
        std::abort();
    }
    Task_install(id, entry);
}

// Gives every task a message can be sent to (TASK_ID_FIRST to TASK_ID_LAST_SENDABLE) the body
// `entry`: a stand-in that takes whatever the code under test sends anywhere.
inline void Install_every_task(TASK_ENTRY_FN entry)
{
    for (TASK_ID id = TASK_ID_FIRST; id <= TASK_ID_LAST_SENDABLE; ++id)
        Install_task(id, entry);
}

// Sends task `id` the INITIALIZE message the program's start sends, carrying this unit's address
// (the clock task starts from it); false when no buffer was free.
inline bool Initialize_task(TASK_ID id)
{
    MSG_BUF* m = nullptr;
    if (Get_buffer(POOL_TASK, &m) != 1)
        return false;
    m->kind = MSG_INITIALIZE;
    m->length = 1;
    m->payload[0] = static_cast<uint8_t>(this_unit_addr);
    ajsend(id, 3, &m);
    return true;
}
