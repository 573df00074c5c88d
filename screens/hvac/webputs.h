// Put callbacks of the web rows of HVAC units and energy meters that need a check before the
// store or a changed value or index (the contract of web/engine/item_callbacks.h; a refusal stores nothing and
// reports 6).
#pragma once
#include "web/engine/page.h"

int32_t Put_humi_sensor_count(FIELD_CTX* f);
int32_t Put_dewpt_sensor_count(FIELD_CTX* f);
// The fan types a rooftop unit runs: one or two speeds (its control refuses a variable-speed fan).
void Build_rooftop_fan_types(FIELD_CTX* f, OPTION_LIST* list);
// The humidity and dew-point sensor counts share the inputs: each row's maximum is what the other
// count leaves, the bound its put keeps.
void Get_humi_sensor_count(FIELD_CTX* f);
void Get_dewpt_sensor_count(FIELD_CTX* f);
int32_t Put_aux_heat_stages(FIELD_CTX* f);
int32_t Put_dehumid_type(FIELD_CTX* f);
int32_t Put_damper_control(FIELD_CTX* f);
int32_t Put_lockout_bit(FIELD_CTX* f);
int32_t Put_field_value_no_row(FIELD_CTX* f);
// The number of CT sets is kept one lower than shown: the get adds one, the put takes it off.
void Get_ct_set_count(FIELD_CTX* f);
int32_t Put_ct_sets(FIELD_CTX* f);
int32_t Put_emon_rating(FIELD_CTX* f);
// The name of a meter's own node (the node that index1's address parameter holds): a name that
// another node already has is refused with the reason, since nodes are chosen by their names.
int32_t Put_meter_node_name(FIELD_CTX* f);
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

// Rows of HVAC units: stage targets (the pre-conditioning coils are the last cooling stages; the
// night-setback offset applies unless the manager overrides it) with their status texts, stage
// delays, fan and setback states, lockout bits, values shown as whole numbers.
void Get_cool_stage_target(FIELD_CTX* f);
void Get_cool_stage_text(FIELD_CTX* f);
void Get_heat_stage_target(FIELD_CTX* f);
void Get_heat_stage_text(FIELD_CTX* f);
void Get_cool_stage_delay(FIELD_CTX* f);
// A stage-delay row named by the cooling stage it reads ("Stage 3 Pre delay").
void Label_cool_stage_row(FIELD_CTX* f);
void Get_fan_status(FIELD_CTX* f);
void Get_setback_state(FIELD_CTX* f);
void Get_bypass_damper_voltage(FIELD_CTX* f);
void Get_calc_dewpoint(FIELD_CTX* f);
void Get_float_as_rounded_int(FIELD_CTX* f);
void Get_lockout_flag(FIELD_CTX* f);
void Label_rampup_lat(FIELD_CTX* f);
// Lighting: a panel channel's zone relay (zone x 8 + relay) by name within 15 characters, and
// its choices in the order Put_lite_relay_select counts them; zone timers, delays, photocells,
// relay states and dimmers.
void Get_lite_relay_name(FIELD_CTX* f);
void Build_lite_relay_options(FIELD_CTX* f, OPTION_LIST* list);
void Get_lite_zone_name_row(FIELD_CTX* f);
void Get_lite_timeout(FIELD_CTX* f);
void Get_lite_delay_text(FIELD_CTX* f);
void Get_lite_photocell_value(FIELD_CTX* f);
void Get_lite_relay_state(FIELD_CTX* f);
void Get_lite_dimmer_out(FIELD_CTX* f);
void Get_lite_dimmer_feedback(FIELD_CTX* f);
void Label_dimmer_output(FIELD_CTX* f);
// Energy and demand limit.
void Get_dlim_use_emon(FIELD_CTX* f);
void Get_emon_reset_time(FIELD_CTX* f);
void Get_dlim_level(FIELD_CTX* f);
void Get_wnp_total_power(FIELD_CTX* f);
void Get_wnp_reactive_power(FIELD_CTX* f);
void Get_wnp_power_factor(FIELD_CTX* f);
// A generic meter node's reading (device parameter index2 - 1), with the units of readings 1-6.
void Get_gn_meter_reading(FIELD_CTX* f);
// A generic meter node's power factor: the device parameter at position index2 of the meter's
// parameter list (octl_generic_param_list), in thousandths, shown "%0.3f"; nothing when the
// position is outside the list or the meter has no node.
void Get_gn_meter_power_factor(FIELD_CTX* f);
// The zone's current and next schedule lines, and the demand limit's load row (its phrase is
// the format of the row's value).
void Label_lite_schedule_on(FIELD_CTX* f);
void Label_lite_schedule_off(FIELD_CTX* f);
void Label_dlim_pct_of_load(FIELD_CTX* f);
// A generic meter node's device parameter index1 (its node the row's point parameter), and the
// same with the unit of the row in the display units.
void Get_gn_meter_param_value(FIELD_CTX* f);
void Get_gn_meter_param_units(FIELD_CTX* f);
