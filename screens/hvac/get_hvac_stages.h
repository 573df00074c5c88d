// Get members of the HVAC unit screens (heating and cooling targets with night set-back, stage
// labels, the first stages' status) and of the condenser, exhaust-fan, compressor and drive
// screens (fan icons of paired and split condensers, fan and freeze-protection states, drive status
// with its speed, compressor status, the network controller list).
//
// Running marks: a drive, compressor or supply fan seen running is marked; the first time it is
// then seen in a bypass, resetting or lock-out state the mark is cleared and one more full redraw
// is asked for, so the screen shows the changed layout at once.
#pragma once
#include <cstdint>

void Get_heat_target();
void Get_heat1_status();
void Get_cool_target();
// What a stage's cooling target row shows beyond the stored target, in display units: the night
// set-back offset while a set-back is in force (0 otherwise).  The row shows the target in force.
double Cool_target_shown_offset();
// The note under the cooling targets while they show a set-back: "Targets include the set-back,
// +5.0°F"; blank otherwise.
void Get_cool_setback_note();
void Get_cool_stage_label();
void Get_cool1_status();
void Get_address_bdpt_or_num();
void Set_condenser();
void Set_vertical_condenser();
void Set_split_valve_icon();
void Get_freezprot_stat();
void Get_condenser_fan_stat();
void Get_host_comm_81_count();
void Get_host_comm_81_address();
void Get_host_comm_81_status();
void Get_inverter_status();
void Get_compressor_status();
void Get_HVAC_RPM();
void Get_condenser_inverter_status();
void Get_HVAC_fan_status();

// The speed of a drive at `percent` of its range: rpm_at_max / max_speed x percent, truncated;
// 0 for a maximum speed of 0 (or a result that is no number).
int32_t Drive_rpm(double rpm_at_max, double max_speed, double percent);

// The running marks back to clear (program start and tests).
void Get_hvac_stages_reset();
