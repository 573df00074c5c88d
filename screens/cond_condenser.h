// Conditions on the condenser of the selected rack (`cur_dim` RK): its style (0 none, 1 air-cooled,
// 2 evaporative, 3 water-cooled), fan style and control method.
#pragma once
#include <cstdint>

uint8_t Condenser_air_cooled();
uint8_t Condenser_evaporative();
uint8_t Condenser_water_cooled();
uint8_t Condenser_not_none();
uint8_t Condenser_but_not_WC();
// Air-cooled or evaporative with several fans (stored fan style 1).
uint8_t Cond_multi_fan();
// Control by cut-in and cut-out (method 1), by a target (method 2; not water-cooled).
uint8_t Ctrl_method_cutin_cutout();
uint8_t Ctrl_method_target();
// The evaporative condenser's dump valve follows its schedule.
uint8_t Dump_on_schedule();
