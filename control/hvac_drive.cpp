/*
 * Answers supervision with 1 whatever the argument, and leaves the fan speed unchanged.
 */
#include "control/hvac_drive.h"

uint8_t Hvac_inverter_supervise(uint8_t) { return 1; }

void Hvac_fan_speed_calc(uint8_t) {}
