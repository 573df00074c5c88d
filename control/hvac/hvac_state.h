// The state the HVAC task shares with its steps: the dimensions and state lists of a unit, the
// unit in hand with the selection vector, the working values of the unit in hand, one record per
// unit with what it keeps across passes, and the countdowns of seconds with the accessors that
// hand a step the countdown of its unit, stage or fan.  The steps include this header, never the
// task's (control/hvac/hvac_task.h), so the task and the steps it calls do not include each other.
//
// Every step takes the record of the unit it works on (HVAC_UNIT, from Hvac_unit): its `ix` is
// the index of the parameter accessors (pv::) and of the countdown block, its `no` the unit's
// number for the index arguments of the gets and puts and the instance of its alarms.
#pragma once
#include <cstdint>

#include "control/common/ctllib.h"
#include "control/hvac/hvac_status.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "kernel/countdown.h"

// Dimensions the task loops over.
constexpr int32_t HVAC_UNITS = DIM_SIZE_AH;
constexpr int32_t HVAC_COOL_STAGES = DIM_SIZE_CLS;
constexpr int32_t HVAC_RI4_STAGES = 4;         // cool stages an RI4 unit always has, whatever is configured
constexpr int32_t HVAC_RECLAIM_STAGES = DIM_SIZE_AHHRS;
constexpr int32_t HVAC_AUX_STAGES = DIM_SIZE_AUXHS;
constexpr int32_t HVAC_COND_FANS = DIM_SIZE_SCCF;
constexpr int32_t HVAC_SENSORS = DIM_SIZE_HS;   // zone, return, supply, humidity, dew-point sensors
constexpr int32_t HVAC_SCHEDULES = 8;       // schedules of one function of a unit

// Control methods (`hvac_cntl_mthd`) are the HVAC_CNTL_MTHD_* values of db_gen/param_values.h.

// Unit statuses (`hvac_status`, list "HVAC_STATUS").
enum HVAC_STATUS : uint8_t {
    HST_DOWN_FIRE = 0, HST_DOWN_SMOKE = 1, HST_DOWN_PHASE_LOSS = 2, HST_DOWN_DEM_LIMIT = 3,
    HST_SATISFIED = 4, HST_MAINT_COOL = 5, HST_INCR_COOL = 6, HST_DECR_COOL = 7,
    HST_MAINT_HEAT = 8, HST_INCR_HEAT = 9, HST_DECR_HEAT = 10, HST_DEHUMIDIFY = 11,
    HST_OFFLINE = 12, HST_NO_STATUS = 13, HST_PROOF_FAILURE = 14, HST_FAN_LOCKOUT = 15,
    HST_AMBIENT_LOCKOUT = 20, HST_SHUTDOWN_INPUT = 21,
};

// Cooling stage states (`hvac_cool_status`, list "COOLING_STATUS").
enum HVAC_COOL_STATE : uint8_t {
    CLS_MANUAL_OFF = 0, CLS_MANUAL_ON = 1, CLS_NO_FAN = 2, CLS_AMBIENT_LOCK = 3,
    CLS_FREEZE = 4, CLS_ON = 5, CLS_ON_VERIFYING = 6, CLS_ON_NO_RESPONSE = 7, CLS_OFF = 8,
    CLS_OFF_VERIFYING = 9, CLS_OFF_NO_RESPONSE = 10, CLS_DEHUMIDIFYING = 11, CLS_DESIRED = 12,
    CLS_SUCTION_LOCK = 13, CLS_PRE_DELAY = 14, CLS_POST_DELAY = 15, CLS_MIN_RUN = 16,
};

// Heat-reclaim and auxiliary stage states (`hvac_heat_status`, `hvac_aux_heat_status`, list
// "HEAT_STATUS").
enum HVAC_HEAT_STATE : uint8_t {
    HTS_MANUAL_OFF = 0, HTS_MANUAL_ON = 1, HTS_NO_FAN = 2, HTS_AMBIENT_LOCK = 3, HTS_OFF = 4,
    HTS_OFF_VERIFYING = 5, HTS_OFF_NO_RESPONSE = 6, HTS_ON = 7, HTS_ON_VERIFYING = 8,
    HTS_ON_NO_RESPONSE = 9, HTS_DEHUMIDIFYING = 10, HTS_DESIRED = 11, HTS_LOW_FIRE = 12,
    HTS_HI_SUPPLY_LOCK = 13, HTS_PRE_DELAY = 14, HTS_POST_DELAY = 15, HTS_MIN_RUN = 16,
};

// Supply fan states (`hvac_fan_status`, list "HVAC_FAN_STATUS").
enum HVAC_FAN_STATE : uint8_t {
    FNS_MANUAL_OFF = 0, FNS_MANUAL_ON = 1, FNS_OFF = 2, FNS_OFF_VERIFYING = 3,
    FNS_OFF_NO_RESPONSE = 4, FNS_ON_VERIFYING = 5, FNS_ON_NO_RESPONSE = 6, FNS_ON = 7,
    FNS_ON_LOW = 8, FNS_ON_HIGH = 9, FNS_BYPASS_FAULT = 10, FNS_RESETTING = 11,
    FNS_BYPASS_NO_PROOF = 12, FNS_LOCKED_OUT = 13,
};

// Damper states (`hvac_damper_status`, list "DAMPER_STATUS") the task writes at its start.
enum HVAC_DAMPER_STATE : uint8_t {
    DMS_MANUAL_CLOSED = 0, DMS_MANUAL_OPEN = 1, DMS_OPEN = 2, DMS_CLOSED = 3, DMS_LOCKED_OUT = 4,
};

// Fan types (`hvfn_fan_type`, list "FAN_TYPE") and speeds (list "FAN_SPEED").
enum HVAC_FAN_TYPE : uint8_t {
    FAN_ONE_SPEED = 0, FAN_TWO_SPEED = 1, FAN_VARIABLE_VO = 2, FAN_VARIABLE_RXT = 3,
};
enum HVAC_FAN_SPEED : uint8_t { FAN_LOW = 0, FAN_HIGH = 1 };

// Dehumidification kinds (`hvdh_type`) and auxiliary heat kinds (`hvht_aux_type`).
enum HVAC_DEHUM_TYPE : uint8_t { DEHUM_NONE = 0, DEHUM_COOLING = 1, DEHUM_DESICCANT = 2 };
enum HVAC_AUX_TYPE : uint8_t { AUX_NONE = 0, AUX_STAGING = 1, AUX_GAS_VALVE = 2, AUX_GAS_STAGING = 3 };

// RI4 sequencing families (control/hvac/hvac_ri4.h).
enum HVAC_RI4_FAMILY : int { RI4_COOL = 0, RI4_RECLAIM = 1, RI4_AUX = 2, RI4_FAMILIES = 3 };
constexpr int32_t HVAC_RI4_MAX_STAGES = HVAC_AUX_STAGES;

// ------------------------------------------------------------------------------------------------
// The task's state the steps read.

extern uint32_t hvac_tick_count;    // ticks since the task was loaded, one per second
extern uint8_t hvac_pass_count;     // unit passes since the last RTC safety update
extern uint8_t hvac_cur_unit;       // unit in hand, 1 to 45
extern DIMS_VECTOR hvac_dims;       // AH = the unit in hand; stage, sensor and fan elements
extern float hvac_outside_db;       // hvac_outside_deadband of the pass, F
extern float hvac_zone_db;          // hvac_zone_deadband of the unit in hand, F
extern uint8_t hvac_occupied;       // 1 while now lies in today's opening hours

// Working values of the unit in hand, worked out by its steps in its treatment and valid only
// while it is in hand.
extern uint8_t hvac_fan_type;       // hvfn_fan_type
extern float hvac_cool_offset;      // set-back offsets in force, F (dehumidification: % or F)
extern float hvac_heat_offset;
extern float hvac_dehum_offset;
extern uint8_t hvac_dehum_active;   // stage 1 dehumidifies
extern uint8_t hvac_hi_supply_lock; // the supply air is above its limit

// ------------------------------------------------------------------------------------------------
// The units.

// States of a variable-speed fan's drive supervision (the unit's `inv_state`,
// control/hvac/hvac_drive.h).
enum HVAC_INV_STATE : uint8_t { INV_NORMAL = 0, INV_NO_PROOF = 1, INV_RESETTING = 2, INV_BYPASSED = 3 };

// One air-handling unit as its steps see it.  The fan speed request and the relays it commanded,
// the RI4 fan's last speed, the drive's speed and the bypass damper position belong to their
// unit, so one unit's fan never answers for another's.
struct HVAC_UNIT {
    int32_t no;                 // 1 to HVAC_UNITS
    int32_t ix;                 // no - 1
    uint8_t fan_failed;         // the supply fan's proof failed: its stages stop
    uint8_t inv_state;          // the drive's supervision (HVAC_INV_STATE)
    uint8_t inv_running;        // the drive was given its run command
    uint8_t fan_speed;          // requested speed of a two-speed or RI4 fan (FAN_LOW/FAN_HIGH)
    uint8_t fan_hi_on;          // the high-speed relay was commanded on
    uint8_t fan_lo_on;          // the low-speed relay was commanded on
    uint8_t last_fan_speed;     // RI4: the speed the fan last ran at
    int32_t fan_pct;            // drive speed, tenths of a percent
    float bypass_pos;           // RI4 bypass damper position, percent
    STAGE_CTL stage_ctl;        // the drive's speed controller
    PID_CTL gas_pid;            // the modulating gas valve's controller
    // RI4 sequencing: per family (HVAC_RI4_FAMILY) and stage, the seconds each stage waits before
    // it comes on (worked out when demand comes) and before it goes off (worked out when a stage
    // comes on).
    uint32_t ri4_on_delay[RI4_FAMILIES][HVAC_RI4_MAX_STAGES];
    uint32_t ri4_off_delay[RI4_FAMILIES][HVAC_RI4_MAX_STAGES];
    // 1 once a pass has treated the unit since the task's start (or since the unit was added):
    // until then its `hvac_status` holds a default or an old value, not the unit's state.
    uint8_t status_worked_out;
};
extern HVAC_UNIT hvac_units[HVAC_UNITS];

// The record of unit `no` (1 to HVAC_UNITS).
inline HVAC_UNIT& Hvac_unit(int32_t no) { return hvac_units[no - 1]; }
// The record of the unit in hand, for the steps that work on it without taking it as an argument
// (the RI4 sequences).
inline HVAC_UNIT& Hvac_unit_in_hand() { return Hvac_unit(hvac_cur_unit); }

// What a unit keeps across passes back to its start (the drive in order, the fan unfailed and
// stopped, the bypass closed); its controllers and RI4 delays are the task start's to set.
void Hvac_unit_forget(HVAC_UNIT& unit);

// The unit's `hvac_status`, and a write of it (nothing when it holds the value).
uint8_t Hvac_status(const HVAC_UNIT& unit);
void Hvac_set_status(const HVAC_UNIT& unit, int32_t status);

// The invariant of one unit's record: it is numbered by its place, its flags are 0 or 1, its
// drive is in one of the drive's states, and the two speed relays of a two-speed fan are never
// both commanded on.  Asserted (host/host_assert.h) after each unit's treatment.
bool Hvac_unit_sane(const HVAC_UNIT& unit);
// The task's invariant: its start state one of the four, the unit in hand one of the units and the
// selection vector on it (0 before the first unit is taken), the stage, fan and sensor elements
// within what a unit can have, and every unit's record sound.  Asserted after each message the
// task takes.
bool Hvac_sane();

// ------------------------------------------------------------------------------------------------
// Countdowns of seconds.  All lie in one block, and each reads as if every tick counted down each
// one that is neither stopped (0xFFFF) nor expired (0), before the pass-interval test.  The tick
// counts down the task's own two and those of the units the pass treats, a run of neighbouring
// units at a time; the countdowns of a unit outside the pass stand still until the unit is back
// in the pass or one of them is handed out, and then lose at once the seconds they missed.  A unit
// of the pass none of whose countdowns runs is passed over (a tick would change none of them)
// until one of its countdowns is handed out: a countdown is set through a pointer handed out in
// the same treatment, never through one kept from before a tick.  The set-back overrides hold
// their whole duration (up to 1,439 minutes, more than 16 bits of seconds) in 32-bit countdowns
// of the same block (0xFFFFFFFF stopped).

enum HVAC_UNIT_TIMER : int {
    HUT_FAN_DELAY = 0,     // fan post-delay, RI4 speed-change pause
    HUT_DRIVE_RESET = 1, HUT_DRIVE_PROOF = 2, HUT_RESET_CLEAR = 3,
    HUT_FAN_LOCKOUT = 4,
    HUT_PROOF_HI = 5,      // proof of the high speed
    HUT_PROOF_LO = 6,      // proof of the low or only speed
    HUT_COUNT = 7,
};
enum HVAC_COOL_TIMER : int {
    HCT_PRE = 0, HCT_POST = 1, HCT_MIN_RUN = 2, HCT_DH_PRE = 3, HCT_DH_POST = 4,
    HCT_FREEZE_RELEASE = 5, HCT_COUNT = 6,
};
enum HVAC_HEAT_TIMER : int { HHT_PRE = 0, HHT_POST = 1, HHT_MIN_RUN = 2, HHT_COUNT = 3 };
enum HVAC_SETBACK : int { HSB_COOL = 0, HSB_HEAT = 1, HSB_DEHUM = 2, HSB_COUNT = 3 };

using HVAC_TIMER32 = uint32_t;
constexpr HVAC_TIMER32 HVAC_TIMER32_STOPPED = 0xFFFFFFFFu;

struct HVAC_COUNTDOWNS {
    SW_TIMER16 pass_interval;
    SW_TIMER16 rtc_global_update;
    SW_TIMER16 unit[HVAC_UNITS][HUT_COUNT];
    SW_TIMER16 cool[HVAC_UNITS][HVAC_COOL_STAGES][HCT_COUNT];
    SW_TIMER16 reclaim[HVAC_UNITS][HVAC_RECLAIM_STAGES][HHT_COUNT];
    SW_TIMER16 aux[HVAC_UNITS][HVAC_AUX_STAGES][HHT_COUNT];
    SW_TIMER16 cond_fan[HVAC_UNITS][HVAC_COND_FANS];
    HVAC_TIMER32 setback[HVAC_UNITS][HSB_COUNT];
};
extern HVAC_COUNTDOWNS hvac_countdowns;

// Countdown operations.  A load keeps the low 16 bits of the value (32-bit countdowns keep it
// whole).  "Started" counts an expired countdown (0) as started; "start expired" loads a stopped
// countdown and then answers whether it reads 0 (at once with 0 seconds).
inline void Hvac_timer_set(SW_TIMER16* t, int32_t seconds) { Timer16_set(t, static_cast<uint16_t>(seconds)); }
inline void Hvac_timer_stop(SW_TIMER16* t) { Timer16_stop(t); }
inline int Hvac_timer_started(const SW_TIMER16* t) { return *t != SW_TIMER16_STOPPED ? 1 : 0; }
inline int Hvac_timer_start_expired(SW_TIMER16* t, int32_t seconds)
{
    return Timer16_start_expired(t, static_cast<uint16_t>(seconds));
}
inline void Hvac_timer_set(HVAC_TIMER32* t, int32_t seconds) { *t = static_cast<HVAC_TIMER32>(seconds); }
inline void Hvac_timer_stop(HVAC_TIMER32* t) { *t = HVAC_TIMER32_STOPPED; }
inline int Hvac_timer_started(const HVAC_TIMER32* t) { return *t != HVAC_TIMER32_STOPPED ? 1 : 0; }
inline int Hvac_timer_start_expired(HVAC_TIMER32* t, int32_t seconds)
{
    if (*t == HVAC_TIMER32_STOPPED)
        *t = static_cast<HVAC_TIMER32>(seconds);
    return *t == 0 ? 1 : 0;
}

// Countdowns of the unit, of its stage or fan selected in `hvac_dims` (cooling CLS, heat reclaim
// AHHRS, auxiliary AUXHS, condenser fan SCCF).  Outside their ranges they yield a scratch
// countdown that is never ticked, so a stray call writes nowhere in the block.  Each brings the
// unit's countdowns to the present first, so a unit's countdowns are read and written through
// them (the block itself holds the present values of the units in the pass).
//
// They are inline, for the stages call them dozens of times per unit and pass: a countdown of a
// unit whose countdowns stand at the clock is handed out at once, any other through the out-of-
// line catch-up of hvac_state.cpp.
namespace hvac_countdown_detail {
// Ticks since the task's state was reset, and for each unit the tick its countdowns stand at
// (behind the clock while the unit is outside the pass).
extern uint32_t clock;
extern uint32_t unit_clock[HVAC_UNITS];
// Scratch countdowns for positions outside the block: never ticked.
extern SW_TIMER16 scratch16;
extern HVAC_TIMER32 scratch32;
// The unit at index ix brought to the clock; then the countdown.
SW_TIMER16* Caught_up(int32_t ix, SW_TIMER16* countdown);
HVAC_TIMER32* Caught_up(int32_t ix, HVAC_TIMER32* countdown);

// For each unit, 1 when one of its countdowns may run: set whenever one is handed out (it may be
// set running), cleared by a tick that leaves none of the unit's running.  The tick passes over
// the countdowns of a unit that is not busy: losing a second would change none of them.
extern uint8_t unit_busy[HVAC_UNITS];
template <typename T>
T* Current(const HVAC_UNIT& unit, T* countdown)
{
    unit_busy[unit.ix] = 1;
    return unit_clock[unit.ix] == clock ? countdown : Caught_up(unit.ix, countdown);
}

constexpr bool In_range(int32_t v, int32_t count) { return v >= 1 && v <= count; }
}  // namespace hvac_countdown_detail

inline SW_TIMER16* Hvac_unit_countdown(const HVAC_UNIT& unit, int which)
{
    namespace d = hvac_countdown_detail;
    if (!d::In_range(unit.no, HVAC_UNITS) || which < 0 || which >= HUT_COUNT)
        return &d::scratch16;
    return d::Current(unit, &hvac_countdowns.unit[unit.ix][which]);
}

inline SW_TIMER16* Hvac_cool_countdown(const HVAC_UNIT& unit, int which)
{
    namespace d = hvac_countdown_detail;
    const int32_t s = hvac_dims[DK_CLS];
    if (!d::In_range(unit.no, HVAC_UNITS) || !d::In_range(s, HVAC_COOL_STAGES) || which < 0 || which >= HCT_COUNT)
        return &d::scratch16;
    return d::Current(unit, &hvac_countdowns.cool[unit.ix][s - 1][which]);
}

inline SW_TIMER16* Hvac_reclaim_countdown(const HVAC_UNIT& unit, int which)
{
    namespace d = hvac_countdown_detail;
    const int32_t s = hvac_dims[DK_AHHRS];
    if (!d::In_range(unit.no, HVAC_UNITS) || !d::In_range(s, HVAC_RECLAIM_STAGES) || which < 0 || which >= HHT_COUNT)
        return &d::scratch16;
    return d::Current(unit, &hvac_countdowns.reclaim[unit.ix][s - 1][which]);
}

inline SW_TIMER16* Hvac_aux_countdown(const HVAC_UNIT& unit, int which)
{
    namespace d = hvac_countdown_detail;
    const int32_t s = hvac_dims[DK_AUXHS];
    if (!d::In_range(unit.no, HVAC_UNITS) || !d::In_range(s, HVAC_AUX_STAGES) || which < 0 || which >= HHT_COUNT)
        return &d::scratch16;
    return d::Current(unit, &hvac_countdowns.aux[unit.ix][s - 1][which]);
}

inline SW_TIMER16* Hvac_cond_fan_countdown(const HVAC_UNIT& unit)
{
    namespace d = hvac_countdown_detail;
    const int32_t f = hvac_dims[DK_SCCF];
    if (!d::In_range(unit.no, HVAC_UNITS) || !d::In_range(f, HVAC_COND_FANS))
        return &d::scratch16;
    return d::Current(unit, &hvac_countdowns.cond_fan[unit.ix][f - 1]);
}

inline HVAC_TIMER32* Hvac_setback_countdown(const HVAC_UNIT& unit, int which)
{
    namespace d = hvac_countdown_detail;
    if (!d::In_range(unit.no, HVAC_UNITS) || which < 0 || which >= HSB_COUNT)
        return &d::scratch32;
    return d::Current(unit, &hvac_countdowns.setback[unit.ix][which]);
}

// Every countdown stopped (the task's start).
void Hvac_stop_countdowns();
// Every countdown that runs loses a second (once per tick).
void Hvac_tick_countdowns();

// The units the pass treats: 1 to Hvac_unit_count() (`hvac_num_of_ahu`, at most HVAC_UNITS),
// those with `hvac_ahu_exists` set.
int32_t Hvac_unit_count();
bool Hvac_unit_in_pass(int32_t no);

// The shared state at its start values (the module's entry of the reset table).
void Hvac_state_reset();
