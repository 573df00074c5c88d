// DBIF, the database interface task (id 200, priority 7): the unit-link end point of both
// products.  On the controller it accepts up to three front ends, answers their requests, takes
// their global parameter changes and drops those that fall silent; on the front end it connects
// to one controller and keeps the link alive.
//
// Every received message is turned round first (source and destination swapped), so a message
// sent back in the same buffer returns to its sender.  Messages with a code or command/return
// code that no case handles are counted in bad_msg_count and the first ten are logged; a request
// among them that wants an answer goes back with command/return code 80 (no receiver).  An
// answer is never sent to a DBIF with the command/return code of a request (0 or 1), so two
// units cannot pass a message to and fro for ever.
//
// A small scheduler runs four periodic slots on the running seconds counter
// `syst_current_on_sec`: 0 drops silent peers (120 s), 1 sends the keep-alive 820 (30 s), 2
// resends an unacknowledged transfer block (20 s, only while a transfer runs), 3 the time-out of
// a file operation (20 s).  It runs only while two or more units are connected; a second timer
// flushes the global-put buffer every 2 s.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

constexpr int DBIF_SCHED_SLOTS = 4;
enum DBIF_SCHED_SLOT : int {
    DBIF_SLOT_DROP = 0,
    DBIF_SLOT_KEEPALIVE = 1,
    DBIF_SLOT_RESEND = 2,
    DBIF_SLOT_FILE = 3,
};
// Due time of a slot that is not armed, and the scheduler's time while it is stopped.
constexpr int32_t SCHED_DUE_NEVER = 100000000;
constexpr int32_t SCHED_NEXT_STOPPED = -100000000;
constexpr int32_t DBIF_FLUSH_MS = 2000;
// Messages with unlisted codes that are logged before the rest are only counted.
constexpr uint32_t BAD_MSG_LOG_MAX = 10;

extern uint8_t heard_from[4];                  // per connection slot (front end: element 0)
extern int32_t sched_due[DBIF_SCHED_SLOTS];    // seconds of syst_current_on_sec
extern int32_t sched_next;                     // the time the scheduler timer is set for
extern int32_t sched_period[DBIF_SCHED_SLOTS]; // seconds
extern uint32_t bad_msg_count;
// Front end: its connect was refused for now (101, 103); it asks again every keep-alive period.
extern bool connect_retry;
extern int32_t dbif_sched_timer;               // kernel timer ids
extern int32_t dbif_flush_timer;

// The task entry.
void Dbif_task(MSG_BUF* msg);
// Kernel timer callback of both timers: a timer message to DBIF (retried a tick later when no
// timer buffer is free).
void Dbif_timer_callback(int32_t id);

// The dispatchers of the two products: non-zero when the caller must give the buffer back.
int Dbif_controller_dispatch(MSG_BUF* msg);
int Dbif_frontend_dispatch(MSG_BUF* msg);
void Dbif_controller_timeout(MSG_BUF* msg);
void Dbif_frontend_timeout(MSG_BUF* msg);

void Dbif_sched_arm(int slot);
void Dbif_sched_rearm();
void Dbif_sched_disarm(int slot);
bool Dbif_sched_due(int slot);
// Restarts the flush timer (2 s) while two or more units are connected.
void Dbif_flush_rearm();

// The connection slot 1 to 3 of a front end on a link port, 0 when it holds none.
int Conn_slot_of(int unit, int port);

// Requests that change a unit (its database, files, clock, plant or state) are served only for
// the units that may ask them: on the controller its own tasks and the front ends that hold a
// connection slot, on a front end its own tasks and its controller.  Another program on the
// link may name any free front-end address; it is refused whatever it asks to change.
// True when the unit and link port a request came from may change this unit; otherwise the
// refusal is logged with `what` (the first ones, then every hundredth with their count).
bool Dbif_may_change(int unit, int port, const char* what);
// Requests refused by Dbif_may_change since the start.
extern uint32_t refused_changes;

// The connection slots' invariant: every `heard_from` 0 or 1; the slot of a running transfer one
// of the three, running an upload (821) or a LOCAL_TO_46 (831); every scheduler period at least a
// second and within what Dbif_set_periods takes; every slot of the connection table free or
// holding a code within the table's limits.  The table is a parameter that any put may set within
// those limits, so a slot is not held to more (a code naming a front end, one slot per front end,
// the running transfer's slot taken).  Asserted (host/host_assert.h) after each message the task
// takes.
bool Dbif_sane();

// Sets the scheduler's periods from a text of up to four numbers of seconds separated by
// commas ("120,30,20,20"); numbers missing or below 1 keep their period.  Used by tests that run
// real programs with short time-outs.
void Dbif_set_periods(const char* text);
