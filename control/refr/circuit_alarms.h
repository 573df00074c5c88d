// The alarm side of an own-I/O circuit: case temperature alarms with their inhibit after defrost,
// during an alarm override and in defrost, the alarm override input, case door alarms, and the
// leak detector horn and strobe outputs.  Alarms are raised and cleared through Alarm_check with
// the suction group, circuit and case as instance indexes.
#pragma once
#include <cstdint>

// Checks the case temperature alarms of case `case_sensor` of the current circuit; inhibited,
// alarms can clear but not trip.  Nothing when the case has no temperature sensor.  `dual`:
// Dual_temp_active, as the outputs step read it.
void Case_temp_alarm_check(int32_t inhibit, bool dual);
// The case and door alarms of the outputs step for the circuit's status.
void Circuit_case_alarms(int32_t status, bool dual);
// The alarm override input of the state step.
void Alarm_override_input_step();
// The leak level the circuit watches (ppm x 10 for an analog detector, the zone's ppm for a
// zoned one); 0 without a detector.
int32_t Circuit_leak_level();
// The leak horn and strobe outputs of the state step.
void Leak_outputs_step();
