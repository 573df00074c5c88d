/*
 * Runs the BOOL task, a message loop driven by a one-second timer. The timer callback only posts a
 * message; the task then counts the tick, starts the algorithm and override passes when they are
 * due, and arms the timer again. Initialize messages start, stop and restart this cycle, and data
 * messages ask for directory information. The tick count paces both passes and the warm-up.
 */
#include "control/sched/bool_task.h"

#include <cstring>

#include "alarm/alarmsrc.h"
#include "control/sched/bool_jobs.h"
#include "control/energy/emon_meter.h"
#include "control/sched/gsp_sched.h"
#include "control/common/task_states.h"
#include "flash/dirent.h"
#include "nodes/devslot.h"
#include "db_gen/pv.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/ktimer.h"

uint32_t bool_tick_count = 0;
uint8_t bool_sched_divider = BOOL_SCHED_DIVIDER_START;

namespace {
constexpr int32_t TICK_MS = 1000;
constexpr int32_t NO_TIMER = -1;

// Negative until the timer is created; both the arming and the stopping code test for this.
int32_t bool_timer_id = NO_TIMER;

void Restart_timer()
{
    if (bool_timer_id >= 0)
        Timer_start(bool_timer_id, Ms_to_ticks(TICK_MS));
}

constexpr uint32_t WARM_UP_TICKS = 60;     // no schedules nor node commands before
constexpr uint8_t SCHED_DIVIDER = 4;        // schedules on every fourth algorithm pass
constexpr uint16_t DIR_INFO_CODE = 300, DIR_FILE_INFO_CODE = 301;
constexpr int32_t DIR_NAME_MAX = 20;        // the file name of a file-information request
constexpr int32_t LINK_PORT_SHIFT = 6;      // the message's link port names the unit connection
constexpr uint8_t LINK_PORT_MASK = 3;

}  // namespace

void Bool_algorithm_pass()
{
    Emon_meter_pass();
    Emon_consumption_pass();
    Alarm_periodic_checks();
    // Strictly greater, so with a one-second tick the first pass allowed here is at tick 61.
    if (bool_tick_count > WARM_UP_TICKS) {
        // Counts 0 to 3 and runs the schedules on the wrap to 0; node commands go out on each pass
        // after the warm-up.
        bool_sched_divider = static_cast<uint8_t>((bool_sched_divider + 1) % SCHED_DIVIDER);
        if (bool_sched_divider == 0)
            Gsp_schedule_pass();
        Gsp_node_command_pass();
    }
    Generic_point_pass();
}

namespace {
void Tick()
{
    if (bool_init_message_count != CTL_RUNNING)
        return;   // a timer message left over from before a stop
    ++bool_tick_count;
    const uint32_t interval = pv::syst_bool_algo_interval();
    // An interval of 0 disables the passes, and testing it first also avoids a division by zero.
    if (interval != 0 && bool_tick_count % interval == 0)
        Bool_algorithm_pass();
    if (bool_tick_count % MOVR_STEP_SECONDS == 0 && pv::syst_current_on_sec() >= MOVR_SETTLE_SECONDS)
        Manager_override_pass();
    // Armed again only here, at the end of a tick, so a tick refused above does not keep the cycle
    // going.
    Restart_timer();
}

// Directory requests: 300 lists the device files, 301 reads one listed file's details.  A request
// without payload is given back unread.
void Directory_request(const MSG_BUF* msg)
{
    if (msg->length < 1)
        return;
    // Takes bits 6 and 7 of the flags: 128 gives connection 2.
    const int32_t uconn = (msg->flags >> LINK_PORT_SHIFT) & LINK_PORT_MASK;
    const int32_t h = msg->payload[0];
    if (msg->code == DIR_INFO_CODE) {
        get_dir_info(uconn, h, device_file_dir, DEVICE_ARCHIVE_NAME);
        return;
    }
    // One byte longer than the longest name and zero-filled, so a name cut to 20 characters is
    // still terminated.
    char name[DIR_NAME_MAX + 1] = {};
    int32_t n = msg->length - 1;
    n = n < DIR_NAME_MAX ? n : DIR_NAME_MAX;
    std::memcpy(name, msg->payload + 1, static_cast<size_t>(n));
    Get_dir_file_info(uconn, name, h, device_file_dir, DEVICE_ARCHIVE_NAME, DIR_WEB_FOLDER);
}

void Initialize()
{
    // Each initialize message moves one state on: fresh to running, running to stopped, stopped
    // back to running.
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
        // A restart begins the warm-up again but reuses the existing timer instead of creating
        // another.
        bool_tick_count = 0;
        Restart_timer();
        bool_init_message_count = CTL_RUNNING;
        break;
    default:
        break;
    }
}
}  // namespace

// Each message that is not null is released once at the end, including kinds that no branch
// handles, so handlers must neither release it nor keep it.
void Bool_task(MSG_BUF* msg)
{
    Note_task_run(BOOL_ID);
    if (!msg)
        return;
    if (msg->kind == MSG_INITIALIZE)
        Initialize();
    else if (msg->kind == MSG_DATA && (msg->code == DIR_INFO_CODE || msg->code == DIR_FILE_INFO_CODE))
        Directory_request(msg);
    else if (msg->kind == MSG_TIMER && msg->code == static_cast<uint16_t>(bool_timer_id))
        Tick();
    Release_buffer(msg, BOOL_ID);
}

// Hands the tick over as a message, so the work runs in the task and not in the callback.
void Bool_timer_callback(int32_t id) { Send_timer_msg(BOOL_ID, id); }

void Bool_reset()
{
    bool_tick_count = 0;
    bool_sched_divider = BOOL_SCHED_DIVIDER_START;
    // Forgets the timer, so nothing is armed until an initialization creates one.
    bool_timer_id = NO_TIMER;
}

void Bool_task_install()
{
    // Other unit types never get this task installed.
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Task_install(BOOL_ID, Bool_task);
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/sched/bool_task", Bool_reset};
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "control/sched/bool_task:BOOL", Bool_task_install};
}
