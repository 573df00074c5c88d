// Suction pressure control of a suction group.  Once per algorithm sub-pass the rack step calls
// Suction_control_step for the current `suction_group`; it computes the reference (target plus
// float adjustment plus night set-back), decides whether capacity must rise or fall and moves the
// suction group's pattern index (refr_rack_pattern1_index, index 1 the smallest capacity) by one
// of two methods:
//
// - neutral zone (rfsg_use_neutral_zone set, no variable-speed compressor in the group): the
//   saturated suction temperature is compared with zones around the saturated reference
//   temperature (the SUCTION_NZ record, temperatures in kelvin), and the time spent in each zone
//   steps the pattern up or down;
// - sensitivity countdown (otherwise): a rate-of-change accumulator decides the direction and a
//   countdown, decreased by an amount that grows with the pressure error, decides when the
//   pattern steps; with a variable-speed compressor the speed moves first.
//
// The rack step then switches the compressors by the bits of the pattern at the new index.  For
// a suction group whose pressure sensor is not assigned or not configured the step does nothing:
// index, reference and status stay as they are.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

struct SUCTION_NZ {
    uint8_t tick;               // seconds per step
    float measured;             // saturation temperature of the suction pressure
    uint16_t current;           // current pattern index
    uint16_t up;                // the index one step up
    uint16_t down;              // the index one step down
    int16_t result;             // the index chosen by the last step that changed it
    uint8_t enable;             // 1 runs the record
    float reference;            // saturation temperature of the reference
    float nz_width;             // width of the neutral zone
    float plus_width;           // width of the + zone
    float minus_width;          // width of the - zone
    uint16_t plus_secs;         // seconds of rise in the + zone before a step up
    uint16_t minus_secs;        // seconds of fall in the - zone before a step down
    uint16_t plus_plus_secs;    // seconds in the ++ zone before a step up
    uint16_t minus_minus_secs;  // seconds in the -- zone before a step down
    float filtered;             // running mean of measured, weight 5
    uint16_t count_up;          // seconds counted towards a step up
    uint16_t count_down;        // seconds counted towards a step down
    int8_t slope;               // +1 when measured is above filtered, else -1
    int8_t zone;                // -2 to +2
};

// One record per suction group (suction group - 1).
extern SUCTION_NZ suction_nz[REFR_SCTN_GRPS];

// Trend ring of the suction pressure: samples per suction group, a position per suction group,
// one warm-up counter shared by all groups and a flag set by the first call.
constexpr int SUCTION_TREND_SAMPLES = 16;
extern float suction_trend_ring[REFR_SCTN_GRPS][SUCTION_TREND_SAMPLES];
extern uint8_t suction_trend_pos[REFR_SCTN_GRPS];
extern uint16_t suction_trend_warmup;
extern uint8_t suction_trend_ready;

// rfsg_sctn_psi at the end of the previous step, per suction group (suction group - 1).
extern float last_suction_psi[REFR_SCTN_GRPS];
// The direction decided in the current step.
extern uint8_t suction_raise;
extern uint8_t suction_lower;
// Lowest pattern index of the current step: 1, or 2 while a hot-gas defrost or the low side of a
// two-stage rack needs the group.
extern uint8_t minimum_pattern;
// Indexes one pattern step moves: 1, or refr_large_pattern_step for large errors; set by the
// sensitivity step and used by the next pattern step.
extern uint8_t pattern_step;
// P and R of the current step: the suction pressure read at its start and the reference.
extern float suction_psi;
extern float suction_reference;

// Suction group status extension (rfsg_algo_sctn_status_ext).
constexpr uint8_t SG_EXT_NORMAL = 0;
constexpr uint8_t SG_EXT_HOT_GAS_HOLD = 1;
constexpr uint8_t SG_EXT_LOW_SIDE_NEEDS = 2;

// Kinds of Sensitivity_step.
constexpr int32_t SENS_COMPRESSOR_STEP = 0;
constexpr int32_t SENS_UNLOADER_STEP = 4;

// The step of the current suction group; vs is the group's has-variable-speed flag.
void Suction_control_step(int32_t vs);
// Writes the record's defaults.
void Suction_nz_init(SUCTION_NZ* nz);
// One step of a neutral-zone record: zone, slope, counters and result.
void Suction_nz_step(SUCTION_NZ* nz);
// The rate-of-change accumulator of the current suction group from suction_psi,
// suction_reference and the last pressure: the new value (not written).
int32_t Accumulator_step();
// The sensitivity countdown of the current suction group for a compressor step (0) or an
// unloader-only step (4), from suction_psi and suction_reference; sets pattern_step.
void Sensitivity_step(int32_t kind);
// Trend of the suction pressure samples of the current suction group: -1 falling, 0 flat or
// warming up, +1 rising.
int32_t Suction_trend(float psi);
// Moves the pattern index by `pattern_step` up (raise set) or down; with report set a change
// sets the pending status to increasing or decreasing.  Restarts the sensitivity countdown.
void Pattern_step(int32_t raise, int32_t report);
// The next compressor of the current suction group leads the compressor walk.
void Lead_compressor_rotate();
// The minimum pattern and rfsg_algo_sctn_status_ext of suction group g + 1.
void Minimum_pattern_select(int32_t needs, int32_t g);
// Back to the state of program start: every record at its defaults, trend ring, last pressures
// and flags cleared.
void Suction_state_reset();
