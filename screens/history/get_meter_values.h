// Get members of the energy-meter screens: a meter's power factor and its value in thousandths.
#pragma once

void Get_WNP_power_factor();
void Get_Meter_value_D1000();
