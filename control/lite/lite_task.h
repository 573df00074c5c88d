// The lighting task LITE: started and stopped by INITIALIZE messages, woken by its kernel timer
// every `syst_lite_algo_interval` seconds for one pass over the lighting zones.  Per zone the pass
// reads the light level, raises or clears the dimmer fault alarm, sets the dimmer output, decides
// each relay from the zone's schedules and photocell, runs the override chain, drives the relays
// through their pre/post delays and minimum on/off times, and publishes the zone status; then it
// copies the zones' relays to the circuits of the lighting panels.
//
// Everything it reads and writes is a database parameter; countdowns (control/lite/lighting_timers.h),
// arming flags, latches, rotation days and the dimmer regulators live in memory and start afresh
// at the task's initialisation (the regulators' PI state comes back from the database).
#pragma once
#include <cstdint>

#include "control/common/ctllib.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/plant_sizes.h"
#include "kernel/msgbuf.h"

constexpr int32_t LITE_ZONES = DIM_SIZE_LZ;
constexpr int32_t LITE_RELAYS = 6;
constexpr int32_t LITE_SCHEDULES = 8;
constexpr int32_t LITE_SHARED_PHOTOCELLS = 8;
constexpr int32_t LITE_PANELS = DIM_SIZE_LP;
constexpr int32_t LITE_PANEL_CIRCUITS = 42;
constexpr int32_t LITE_FIRST_PASS_MS = 10000;

// Zone statuses (`lite_zone_status`, list of the zone statuses).
enum LITE_ZONE_STATUS : uint8_t {
    LZS_ON = 0, LZS_OFF = 1, LZS_MANUAL_ON = 2, LZS_MANUAL_OFF = 3, LZS_OVERRIDE_SWITCH = 4,
    LZS_BURGLAR = 5, LZS_FIRE = 6, LZS_MANAGER = 7, LZS_DEMAND_LIMIT = 8, LZS_TIMED_ON = 9,
    LZS_OFF_PRE_DELAY = 10, LZS_OFF_MIN_OFF = 11, LZS_ON_POST_DELAY = 12, LZS_ON_MIN_ON = 13,
    LZS_OFF_SHUTDOWN = 14,
};

// Zone kinds (`lite_zone_type`).
enum LITE_ZONE_KIND : uint8_t { LZK_PANEL = 0, LZK_RELAYS = 1, LZK_CUTLER = 2 };

// Photocells (`lite_photo_type`).
enum LITE_PHOTO : uint8_t { LPH_NONE = 0, LPH_INSIDE = 1, LPH_OUTSIDE = 2, LPH_SKYLIGHT = 3 };

// Bits of `lite_relay_status`.
constexpr uint8_t LITE_RELAY_ON = 0x01;
constexpr uint8_t LITE_RELAY_SHED = 0x02;

// What the task keeps of a zone between passes.
struct LITE_ZONE_STATE {
    uint8_t armed_pre[LITE_RELAYS];
    uint8_t armed_post[LITE_RELAYS];
    uint8_t armed_min_off[LITE_RELAYS];
    uint8_t armed_min_on[LITE_RELAYS];
    uint8_t shutdown_latched;
    uint8_t keep_on_relay;       // 0 before the first use
    uint8_t rotation_day;        // weekday (1-7) of the last rotation of the keep-on relay
    float last_limited_output;   // the dimmer output the rate limit measures from
    float skylight_output;       // the skylight map's output
    MOD_CTL regulator;
    uint32_t last_step_sec;      // `syst_current_on_sec` at the regulator's last step
    uint32_t dimmer_alarm_timer; // dimmer fault delay, seconds (LITE_TIMER_STOPPED when stopped)
    uint8_t status_worked_out;   // 1 once a pass has written the zone's status since the start
};
extern LITE_ZONE_STATE lite_zone_state[LITE_ZONES];

extern int32_t lite_timer_id;
// Seconds the last timer start was given: by how much every countdown moves in the next pass.
extern uint32_t lite_interval;
// Passes since the skylight map was last recomputed.
extern uint8_t lite_skylight_counter;
// Passes run since the start of the program (for tests and the benchmark).
extern uint32_t lite_pass_count;

// The task entry: INITIALIZE messages start and stop it (light_init_message_count 0 -> 1 -> 2 ->
// 3 -> 2), timer messages run a pass while it runs; every buffer is given back.
void Lite_task(MSG_BUF* msg);
// Kernel timer callback: posts a timer message to LITE (retried after one tick without a buffer).
void Lite_timer_callback(int32_t id);
// One pass over the zones and panels (what a timer message runs).
void Lite_pass();
// Whether a pass has worked out the status of zone z (1-30) since the task's initialisation (or
// since the zone was added): until then `lite_zone_status` holds a default or an old value, not
// the zone's state.
bool Lite_zone_status_known(int32_t z);
// The active schedule slot (1-8) of zone z (1-30), 0 when none.
int32_t Lite_active_schedule(int32_t z);
// Whether the dimmer night set-back window of zone z is open.
bool Lite_nsb_active(int32_t z);
// The dimmer's rate limit: the output limited to min/max output and to max_roc from *last.
float Lite_dimmer_limit(float output, float min_out, float max_out, float max_roc, float* last);
// Installs the task's body on the controller (its row of the install table; C linkage:
// control/CMakeLists.txt keeps the row linked by its name).
extern "C" void Lite_task_install();
// The task's globals back to their start (its timer is the kernel's to free).
void Lite_reset();

// The invariant of zone z (1-30): its arming flags and shut-down latch 0 or 1, and each of its
// countdowns (control/lite/lighting_timers.h) and its dimmer fault delay stopped or no longer than
// the longest load.  Asserted (host/host_assert.h) after each zone's pass.
bool Lite_zone_sane(int32_t z);
// The task's invariant: its start state one of the four and every zone sound.  Asserted after
// each message the task takes.
bool Lite_sane();
