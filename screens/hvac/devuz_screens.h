// The screens of HVAC units run by a VuzorEZEZ node (methods 4 "CT-65" and 5 "CT-1024"): set
// points kept in order between cooling, heat reclaim and heating, channel assignments within the
// model's channels, channel types and offsets, output overrides in the node's status record, the
// fan and gas-valve options that exclude each other, the node operations (initialise, upload,
// locate) and the schedule pages.
#pragma once

// Put members.
void Devuz_setpoint_limiting();
void Devuz_channel_assign_limit();
void Devuz_input_assign_limit();
void Put_DEVUZ_channel_type();
void Put_DEVUZ_channel_offset();
void Put_DEVUZ_output_override();
void Devuz_no_gas_valve();
void Devuz_no_var_fan();
void Init_DEVUZ();
void Upload_DEVUZ();
void Show_pin_msg_devuz();
// Init member of the schedule screen (one page per schedule row).
void Prepare_hvac_devuz_sched();
