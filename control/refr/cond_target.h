// Control value, target and neutral zone of a rack's condenser: worked out before its fans are
// staged, from the configured sensor, the outside air, the refrigerant and the state of hot-gas
// defrost and heat reclaim.  The cut-in/cut-out method gets a cut-in and cut-out per rotation
// position; the neutral-zone method feeds and steps the rack's controller `cond_nz`.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

// Offset kinds of Cond_target_offset.
constexpr int32_t OFFSET_PRESSURE = 0;
constexpr int32_t OFFSET_TEMPERATURE = 1;

// Written by Cond_targets_step (and the exhaust fans' target step), read by the staging.  The
// cut tables are indexed by rotation position less one.
extern float cond_control_value;
extern float cond_stage_cut_in[REFR_COND_FANS];
extern float cond_stage_cut_out[REFR_COND_FANS];
extern float cond_target;
extern uint8_t target_mode;

// The outside temperature for the condenser of the current rack: its own sensor when
// rfcd_use_unique_outside_temp is set, else glob_outside_air_temp.  Returns the point number read
// (0 when absent, and then *t is 0.0).
int32_t Outside_temp_for_condenser(float* t);
// The same for rack rk (1-5; outside: no point, 0.0), for readers that are not the rack's step
// (the web's set-point text).
int32_t Outside_temp_for_condenser(int32_t rk, float* t);
// The outside sensor point of the current rack's condenser, or of rack rk (1-5) (0 when none is
// assigned or rk lies outside).
int32_t Outside_temp_point();
int32_t Outside_temp_point(int32_t rk);
// Target offset while hot-gas defrost or heat reclaim runs, in stored units (psi or degrees F);
// t is the outside temperature.  Of the current rack, or of rack rk (1-5; 0.0 outside).
float Cond_target_offset(int32_t kind, float t);
float Cond_target_offset(int32_t rk, int32_t kind, float t);
// The neutral zone (a pressure band) as a temperature width around target t, in kelvin.
float Cond_nz_width(float t);
// The step of the current rack.
void Cond_targets_step();
// The neutral-zone mode switch by outside temperature: mode 3 below the switch point, mode 2
// above, a band of 2 x range between.
uint8_t Nz_mode_by_outside(float t, float below, float range, uint8_t present);
