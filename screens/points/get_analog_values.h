// Get members of the analog point screens: a point's units, value and manual state, and the
// set-up of stepper and analog-output modules.
#pragma once

void Get_analog_units();
void Get_analog_val();
void Get_analog_man();
void Get_anlg_step_parms();
void Get_anlg_AO_predef_parms();
