// Get members that name the sensor a control method uses, list the energy meters with their
// consumption and show a meter's history statistics, and list the HVAC units with their state and
// temperature.
#pragma once
#include <cstddef>
#include <cstdint>

#include "format/hvac_formats.h"

void Get_81case_control_sensor();
void Get_term_control_sensor();
void Get_fan_control_sensor();
void Get_HVAC_control_sensor();
void Get_EMON_name();
void Get_EMON_name_list();
void Get_EMON_name_and_status();
void Get_Emon_stats();
void Get_HVAC_name();
void Get_HVAC_name_and_status();

