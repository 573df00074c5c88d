// The exhaust fan group of the unit: up to 12 fans, one stage each, that hold the exhausted
// room at a target following the outside temperature through a neutral-zone controller and an
// optional inverter on the first position ("TD Mode"), or all run at full speed while the
// condensers' drop-leg pressure is high ("FR Mode").  Staged and rotated like the air-cooled
// condenser.  The condenser sub-pass runs Exhaust_fans_step after the racks.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

// rffn_ctrl_mode.
constexpr uint8_t EXHAUST_TD_MODE = 0;
constexpr uint8_t EXHAUST_FR_MODE = 1;

extern int32_t number_of_exhfan_stages;
extern uint8_t normExhFanStage;
extern uint8_t exhfan_stage;
extern uint8_t lead_exhaust_fan;
extern int32_t pending_exhfan_status;
extern int32_t exhaust_day_rotate_count;
extern int32_t exhaust_off_rotate_count;

void Exhaust_fans_step();
void Exhaust_fan_targets_step();
void Exhaust_fan_stage_control();
void Exhaust_fan_stage_on();
void Exhaust_fan_stage_off();
void Exhaust_fan_inverter_follow();
float Exhaust_nz_width(float target);

// Redraw of the exhaust fan status screen shown when fast recovery switches itself off for want
// of a drop-leg sensor.
void Exhaust_screen_refresh();

// Lead fan 1, rotation counters 0.
void Exhaust_fan_state_reset();
