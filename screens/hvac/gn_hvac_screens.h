// The screens of HVAC units run by a generic field node (method 7) of the Distech, Munters,
// Lennox and Carrier UPC families: the status and settings lists (the shared parameter list
// filled with the device parameters to show; status lists ask the node for their values on entry
// and every 15th refresh), the device list of the set-up screen, the puts that write single
// values to the node and the keys that step between units of method 7.
#pragma once
#include <cstdint>

// Init members: the list builders.
void Init_generic_hvac_list();
void Init_munter_hvac_list();
void Init_lennox_hvac_list();
void Init_lennox_hvac_list_pg2();
void Init_carrier_hvac_list();
void Init_carrier_hvac_list_p2();
void Init_carrier_hvac_list_p3();
void Init_munter_hvac_setting_list();
void Init_lennox_hvac_setting_list();
void Init_lennox_econ_setting_list();
void Init_carrier_hvac_setting_list();
void Init_generic_list_for_hvac();

// Put members.
void Put_GN_hvac_mode();
void Put_GN_hvac_fan();
void Put_GN_hvac_nightsb();
void Put_munter_fan_control();
void Clear_munter_fault();
void Put_gn_hvac_hum_snsr();
void Put_lennox_App_Mode();
void Put_lennox_schedule_control();
void Put_lennox_Econ_Mode();
void Send_lennox_reset();
void Show_pin_msg_hvac_gn();
void Put_VOZ_GN_nite_setback_service();

// Key members: 13 and 14 step to the previous or next unit of method 7 and show the screen again.
uint8_t Keypress_qz2_hvac_detail(int32_t key);
uint8_t Keypress_qz2_hvac_config(int32_t key);
