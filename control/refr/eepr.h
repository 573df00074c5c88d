// Evaporator pressure valve loop of a circuit with the valve control (rfct_temp_cntl_enabl 2): a
// PI controller on the case temperature with a held derivative that gates integration, learning of
// the integral at the zero crossings of the error, a pull-down mode that opens the valve fully
// after a large deviation, and an error-dependent gain.  The output is the valve opening in % on
// the analog output rfct_temp_cntl_vo.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

struct EEPR_LOOP {
    float last_temp;        // control value of the previous regulating pass
    float integral;         // integral part, %
    float learned;          // integral learned at zero crossings, % (40.0 after a full reset)
    float d_hold;           // held derivative
    uint8_t pulldown;       // 1: valve held fully open until the error falls to 0.8
    uint8_t warm;           // 1: the error has been 2.5 or more since the last crossing
    uint16_t rise_count;    // passes with a rising temperature
    uint16_t fall_count;    // passes with a falling temperature
    uint8_t rising;         // temperature rising for two passes
    uint8_t falling;        // temperature falling for two passes
    uint8_t learn;          // a zero crossing is awaited
    uint8_t cooling_mark;   // set while the circuit refrigerates; read at a defrost start
};

// One record per suction group and circuit, [Sg()][Ct()].
extern EEPR_LOOP eepr_loop[REFR_SCTN_GRPS][REFR_CIRCUITS];

// Modes of Eepr_valve_step.
enum EEPR_MODE : int32_t {
    EEPR_REGULATE = 0,
    EEPR_RESET_CLOSE = 1,
    EEPR_RESET_HOLD = 2,
    EEPR_RESET_LEARNED = 3,   // reset with the learned integral back to 40.0
    EEPR_RESET_OPEN = 4,
};
constexpr float EEPR_LEARNED_START = 40.0f;

// The loop of suction group sg and circuit ct (both counted from 0) in a mode.
void Eepr_valve_step(int32_t sg, int32_t ct, int32_t mode);
// last_temp and d_hold 0, pull-down and warm set, counts and rising/falling cleared; with
// `learned` the learned integral back to 40.0.  The integral, learn and the cooling mark stay.
void Eepr_reset(EEPR_LOOP* loop, int32_t learned);
