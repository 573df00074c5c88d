// The state the refrigeration pass shares with its steps: the zero-based positions of the current
// objects, the countdowns of seconds and the accessors that hand a step the countdown of its
// object, the alarm suspensions the steps consult, the controller records the initialisation sets
// up, the circuits' alarm-override memory and the rail-heat counter.  The steps include this
// header, never the task's (control/refr/refr_task.h), so the task and the steps it calls do not
// include each other.
#pragma once
#include <cstdint>

#include "control/common/ctllib.h"
#include "control/refr/refr_plant.h"
#include "kernel/countdown.h"

// Zero-based positions of the current rack, suction group, compressor and circuit: the indexes of
// the parameter accessors (pv::) and of the arrays kept per object.  -1 while none is selected.
inline int Rk() { return rack - 1; }
inline int Sg() { return suction_group - 1; }
inline int Cp() { return compressor - 1; }
inline int Ct() { return circuit - 1; }

// Bits of the RUZ flag byte the pass hands to the RUZ circuit step of the current suction group.
constexpr uint8_t RUZ_SEND_CLOCK = 0x01;
constexpr uint8_t RUZ_CLOSE_EVAPS = 0x02;
// The circuits' memory of their alarm-override inputs, [Sg()][Ct()].
extern uint8_t last_key_state[REFR_SCTN_GRPS][REFR_CIRCUITS];

// Controller records set up by the initialisation: the neutral-zone controller of each rack's
// condenser, the one of the exhaust fan group, and the float controller of each suction group.
extern NZ_CTL cond_nz[REFR_RACKS];
extern NZ_CTL exhaust_nz;
extern MOD_CTL float_ctl[REFR_SCTN_GRPS];

// Seconds counter of the rail-heat step.
extern uint32_t rail_heat_time;

// Countdowns of seconds.  All of them lie in one block that the initialisation sets to all ones
// (every countdown stopped); Refr_tick_countdowns counts those of configured objects down by one
// at the start of every pass, so a delay of n seconds loaded in pass p expires in pass p + n.
// Load them with Timer16_start_expired / Timer16_set (kernel/countdown.h).
enum REFR_PASS_TIMER : int {   // refr_pass_timers
    PASS_CIRCUIT = 0, PASS_CASE_LIGHTS = 1, PASS_ALGO = 2, PASS_COND = 3, PASS_COPE = 4,
    PASS_BDCAST = 5, PASS_TIMER_COUNT = 6,
};
enum REFR_EXH_TIMER : int {    // exhaust-fan inverter
    EXH_INV_PROOF = 0, EXH_INV_RESET = 1, EXH_INV_GOOD_RUN = 2, EXH_TIMER_COUNT = 3,
};
enum REFR_RACK_TIMER : int {
    RKT_COND_INV_PROOF = 0, RKT_COND_INV_RESET = 1, RKT_COND_INV_GOOD_RUN = 2,
    RKT_SPLIT_BLEED = 3, RKT_EVAP_SPEED_UP = 4, RKT_EVAP_SPEED_DOWN = 5, RKT_HI_PRESS = 6,
    RKT_RECLAIM_MIN_OFF = 7, RKT_TIMER_COUNT = 8,
};
enum REFR_SG_TIMER : int {
    SGT_FLOAT_ADJUST = 0, SGT_POST_DEFROST = 1, SGT_FLOAT_SAMPLE = 2, SGT_CLOSE_EVAPS = 3,
    SGT_INV_RAMP = 4, SGT_TIMER_COUNT = 5,
};
enum REFR_COMP_TIMER : int {
    CPT_INV_RESET_DELAY = 0, CPT_INV_PROOF_DELAY = 1, CPT_INV_RESET_CLEAR = 2, CPT_OIL_RETEST = 3,
    CPT_START_PROOF = 4, CPT_OIL_PRESS_DELAY = 5, CPT_LOW_DISCH_DELAY = 6, CPT_LOW_DISCH_STOP = 7,
    CPT_SPARE1 = 8, CPT_SPARE2 = 9, CPT_TIMER_COUNT = 10,
};
enum REFR_CIRCUIT_TIMER : int {
    CTT_DEFROST_ALARM = 0, CTT_POST_DEFROST = 1, CTT_ALARM_OVERRIDE = 2, CTT_DRIP = 3,
    CTT_MANUAL_DEFROST = 4, CTT_ANTISWEAT = 5, CTT_EVAP_CLOSE = 6, CTT_FAN_DELAY = 7,
    CTT_CLEAN = 8, CTT_PUMP_OUT = 9, CTT_EQUALIZE = 10, CTT_FAN_SAFE_START = 11,
    CTT_MON_PT_INHIBIT = 12, CTT_SPARE = 13, CTT_TIMER_COUNT = 14,
};
enum REFR_LEAK_TIMER : int {
    LKT_ALARM_ON = 0, LKT_ALARM_OFF = 1, LKT_SHUNT_ON = 2, LKT_SHUNT_OFF = 3, LKT_TIMER_COUNT = 4,
};

// Arrays per object are indexed with the zero-based positions (Rk(), Sg(), Cp(), Ct());
// suction-group arrays with the unit-wide suction group number.
struct REFR_COUNTDOWNS {
    SW_TIMER16 pass[PASS_TIMER_COUNT];
    SW_TIMER16 exh_inv[EXH_TIMER_COUNT];
    SW_TIMER16 rack[REFR_RACKS][RKT_TIMER_COUNT];
    SW_TIMER32 hold[REFR_RACKS];                              // alarm suspension per rack
    // The case-lights timeout: 32-bit, since its setting (up to 9,999 minutes) overflows 16 bits.
    SW_TIMER32 case_lights;
    SW_TIMER16 fan_on[REFR_RACKS][REFR_COND_FANS];            // per fan pair position
    SW_TIMER16 fan_off[REFR_RACKS][REFR_COND_FANS];
    SW_TIMER16 evap_pump[REFR_RACKS][REFR_EVAP_PUMPS];
    SW_TIMER16 sg[REFR_SCTN_GRPS][SGT_TIMER_COUNT];
    SW_TIMER16 comp[REFR_SCTN_GRPS][REFR_COMPS][CPT_TIMER_COUNT];
    SW_TIMER16 circ[REFR_SCTN_GRPS][REFR_CIRCUITS][CTT_TIMER_COUNT];
    SW_TIMER32 case_hold[REFR_SCTN_GRPS][REFR_CIRCUITS][REFR_CASES];   // circuit alarm suspension
    SW_TIMER16 subc[REFR_SUBCOOLERS];
    SW_TIMER16 subc_valve[REFR_SUBCOOLERS][REFR_SUBC_VALVES][2];
    SW_TIMER16 subc_stage[REFR_SUBCOOLERS][REFR_SUBC_STAGES];
    SW_TIMER16 leak[REFR_LEAK_DETECTORS][LKT_TIMER_COUNT];
};
extern REFR_COUNTDOWNS refr_countdowns;
inline SW_TIMER16 (&refr_pass_timers)[PASS_TIMER_COUNT] = refr_countdowns.pass;
inline SW_TIMER32 (&refr_hold_timers)[REFR_RACKS] = refr_countdowns.hold;

// Countdowns of the current object (`rack`, `suction_group`, `compressor`, `circuit`).  A position
// outside its range yields a scratch countdown that is never ticked, so a stray call cannot write
// outside the block.
SW_TIMER16* Rack_countdown(int which);
SW_TIMER16* Sg_countdown(int which);
SW_TIMER16* Comp_countdown(int which);
// The circuit's countdown is inline: the circuit steps ask for it every second for every circuit.
namespace refr_countdown_detail {
extern SW_TIMER16 scratch16;
}
inline SW_TIMER16* Circuit_countdown(int which)
{
    if (suction_group < 1 || suction_group > REFR_SCTN_GRPS || circuit < 1 || circuit > REFR_CIRCUITS ||
        which < 0 || which >= CTT_TIMER_COUNT)
        return &refr_countdown_detail::scratch16;
    return &refr_countdowns.circ[Sg()][Ct()][which];
}
SW_TIMER32* Case_hold_countdown(int slot);   // case slot 1 to 15
// While the current rack's alarm suspension runs, the steps leave out their raising alarm calls.
bool Rack_alarms_suspended();
// The same for the circuit alarms of a case slot of the current circuit.
bool Case_alarms_suspended(int slot);
// False when no case hold of the current circuit can be running (none was handed out since they
// were all last seen stopped): a pass over its cases then needs to ask none of them.
bool Circuit_case_holds_live();

// The tick of every countdown of configured objects, once at the start of every pass.
void Refr_tick_countdowns();

// The countdowns all stopped, the controller records, override memory and rail-heat counter at
// their start values (the module's entry of the reset table).
void Refr_state_reset();
