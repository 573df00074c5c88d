// Put callbacks of the web rows of HVAC units and energy meters that need a check before the
// store or a changed value or index (the contract of web/itemcb.h; a refusal stores nothing and
// reports 6).
#pragma once
#include "web/page.h"

int32_t Put_humi_sensor_count(FIELD_CTX* f);
int32_t Put_dewpt_sensor_count(FIELD_CTX* f);
int32_t Put_aux_heat_stages(FIELD_CTX* f);
int32_t Put_dehumid_type(FIELD_CTX* f);
int32_t Put_damper_control(FIELD_CTX* f);
int32_t Put_lockout_bit(FIELD_CTX* f);
int32_t Put_field_value_no_row(FIELD_CTX* f);
// The number of CT sets is kept one lower than shown: the get adds one, the put takes it off.
void Get_ct_set_count(FIELD_CTX* f);
int32_t Put_ct_sets(FIELD_CTX* f);
int32_t Put_emon_rating(FIELD_CTX* f);
int32_t Put_demand_limit_unit(FIELD_CTX* f);
int32_t Put_soft_start_step(FIELD_CTX* f);
// Rooftop units: stage counts (3 only while the damper does not take the third stage's output),
// cooling stage delays (an outside-air coil's row stands for the coil, after the stages), and the
// target adjustment input (refused while the input serves another function, with the message
// "Sensor in use").
int32_t Put_stage_count_rtc(FIELD_CTX* f);
int32_t Put_cool_stage_delay(FIELD_CTX* f);
int32_t Put_rtc_target_input(FIELD_CTX* f);
// A lighting panel channel's zone relay: choice n is the n-th relay of the zones of the panel's
// type, stored as zone x 8 + relay; a choice past the last relay stores 0.
int32_t Put_lite_relay_select(FIELD_CTX* f);
// The fan status of unit AH cleared (2); a generic HVAC node's mode (buttons 1-4: auto, heating,
// cooling, off), fan (1-3: auto, smart, on) and night set-back (1 on, else off).
int32_t Clear_hvac_fan_status(FIELD_CTX* f);
int32_t Gn_hvac_mode_btn(FIELD_CTX* f);
int32_t Gn_hvac_fan_btn(FIELD_CTX* f);
int32_t Gn_hvac_night_setback_btn(FIELD_CTX* f);
