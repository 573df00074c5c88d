// The scheduler's invariant (kernel/kernel.h describes the queues).
#pragma once

// The queues' state: the pending queue and the task stack within their sizes, every entry's row
// a row of the task table, the pending queue in run order (priority, then sub-priority; equal
// ones in the order queued) and the stack's bottom the master's row.  Asserted
// (host/host_assert.h) whenever a task is queued, started or finished.
bool Sched_sane();
