// Get members of the RUZ case controller's status and detail screens (the RUZ of the selected
// evaporator, field-node kind DC) and of the value columns of the lists of other field nodes
// (Dizavi Zerozo, rooftop controllers, frequency converters, lighting panels, compressor modules,
// energy meters).
#pragma once
#include <cstdint>

void Get_ruz_dual_str();
void Get_RUZ_stat_str();
void Get_RUZ_status();
void Get_RUZ_system_temp();
void Get_RUZ_temp_symbol();
void Get_RUZ_input_val1();
void Get_RUZ_input_val2();
void Get_RUZ_outpt_val();
void Flag_RUZ_outpt_ovrd();
void Get_RUZ_service();
void Get_RUZ_channel_offsets();
void Get_RUZ_channel_type();
void Get_DERU_case_temp();
void Get_RUZ_case_temp();
void Get_jtc_temp();
void Get_rtc_temp();
void Get_RXT_value();
void Get_light_panel_state();
void Get_bitz_status();
void Get_emon_value();

// The state phrase of the RUZ of evaporator (sg, ct, ca) as Get_RUZ_stat_str shows it ("** " with
// none of its states set); null when the RUZ is not assigned or its node does not answer.
const char* Ruz_state_text(int32_t sg, int32_t ct, int32_t ca);
