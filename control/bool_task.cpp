/*
 * Runs a periodic alarm pass as a message-driven kernel task. The first initialize message creates
 * a timer and starts the task; later ones stop and restart it in turn. The timer callback only
 * sends a timer message, so counting and alarm checks run when the task handles that message, and
 * each counted tick arms the timer for the next.
 */
#include "control/bool_task.h"

#include "alarm/alarmsrc.h"
#include "control/task_states.h"
#include "db_gen/pv.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/ktimer.h"

uint32_t bool_tick_count = 0;

namespace {
constexpr int32_t TICK_MS = 1000;
constexpr int32_t NO_TIMER = -1;

int32_t bool_timer_id = NO_TIMER;

void Restart_timer()
{
    if (bool_timer_id >= 0)
        Timer_start(bool_timer_id, Ms_to_ticks(TICK_MS));
}

// The algorithm pass.
void Algorithm_pass() { Alarm_periodic_checks(); }

void Tick()
{
    if (bool_init_message_count != CTL_RUNNING)
        return;   // a timer message left over from before a stop
    ++bool_tick_count;
    const uint32_t interval = pv::syst_bool_algo_interval();
    // With an interval of 5 the pass runs on ticks 5, 10 and 15; the test for 0 turns the pass off
    // and keeps the modulo from dividing by zero.
    if (interval != 0 && bool_tick_count % interval == 0)
        Algorithm_pass();
    Restart_timer();
}

void Initialize()
{
    switch (bool_init_message_count) {
    case CTL_FRESH:
        Timer_create(&bool_timer_id, 0, Bool_timer_callback);
        Restart_timer();
        bool_init_message_count = CTL_RUNNING;
        break;
    case CTL_RUNNING:
        if (bool_timer_id >= 0)
            Timer_start(bool_timer_id, 0);
        bool_init_message_count = CTL_STOPPED;
        break;
    case CTL_STOPPED:
        // The timer of the first start is reused, so only the tick count begins again.
        bool_tick_count = 0;
        Restart_timer();
        bool_init_message_count = CTL_RUNNING;
        break;
    default:
        break;
    }
}
}  // namespace

void Bool_task(MSG_BUF* msg)
{
    Note_task_run(BOOL_ID);
    if (!msg)
        return;
    if (msg->kind == MSG_INITIALIZE)
        Initialize();
    else if (msg->kind == MSG_TIMER && msg->code == static_cast<uint16_t>(bool_timer_id))
        Tick();
    // Reached for ignored message kinds too, so each non-null message is released once.
    Release_buffer(msg, BOOL_ID);
}

void Bool_timer_callback(int32_t id) { Send_timer_msg(BOOL_ID, id); }

void Bool_reset()
{
    bool_tick_count = 0;
    bool_timer_id = NO_TIMER;
}

void Bool_task_install()
{
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Task_install(BOOL_ID, Bool_task);
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/bool_task", Bool_reset};
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "control/bool_task:BOOL", Bool_task_install};
}
