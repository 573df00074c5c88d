// Floating suction target and night set-back.  The suction pressure reference of a suction group
// is its target pressure plus two corrections computed here, once per algorithm sub-pass inside
// the suction control of the current `suction_group`:
//
// - the float adjustment rfsg_algo_psi_adj raises the suction pressure while the cases the group
//   feeds are colder than needed and lowers it while they are too warm, 1.0 psi per adjustment
//   interval, from a case temperature chosen by rfsg_float_on_type; the dynamic type instead runs
//   a PI controller on the temperature of the most loaded case;
// - the night set-back offset, during a set-back schedule or while a digital input asks for it;
//   the same offset is added to the case temperature target of the float.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

// Float types (rfsg_float_on_type).
enum FLOAT_ON_TYPE : uint8_t {
    FLOAT_NONE = 0,
    FLOAT_CIRCUIT_SENSOR = 1,   // a sensor of this controller named after a circuit
    FLOAT_59X = 2,              // a 59x case controller
    FLOAT_SENSOR = 3,           // a plain sensor
    FLOAT_DYNAMIC = 4,          // PI on the most loaded case
};

// Results of Float_status.
enum FLOAT_STATUS : int32_t {
    FLOAT_OFF = 0,
    FLOAT_ACTIVE = 1,
    FLOAT_HOLD = 2,   // a defrost of the float circuit, or the delay after it
};

constexpr int32_t FLOAT_SAMPLES = 5;           // samples averaged by the float
constexpr uint16_t FLOAT_SAMPLE_SECONDS = 60;  // one sample a minute
constexpr float FLOAT_STEP_PSI = 1.0f;         // one adjustment moves the target by this much

// Per suction group (suction group - 1): the most recent float temperatures (degrees F), newest
// first; the last float error and whether one was computed since program start.
extern float float_samples[REFR_SCTN_GRPS][FLOAT_SAMPLES];
extern float float_last_error[REFR_SCTN_GRPS];
extern uint8_t float_error_known[REFR_SCTN_GRPS];

// 0 no float, 1 float active, 2 held (defrost or post-defrost) for the current suction group;
// samples the float temperature once a minute.  Type 1 leaves the float circuit in `circuit`.
int32_t Float_status();
// Updates rfsg_algo_psi_adj of the current suction group when its adjustment interval ends; vs is
// the group's has-variable-speed flag.
void Float_adjust(int32_t vs);
// The set-back offset of the current suction group in degrees F (also used as psi), 0.0 when no
// set-back is active; writes rfsg_night_setbk_active.
float Night_setback_offset();
// Back to the state of program start.
void Float_target_reset();
