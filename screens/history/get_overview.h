// Get members of the history set-up screens (collection state, the logged data points with their
// node, unit name and sample rate, point counts), of the rack overview screens whose bottom lines
// name the device under the cursor and its state, and a few labels (the sensor names of 594 case
// controllers, the alternate-target inputs, reaction or range, oil pressure or oil failure, hours
// and minutes).
#pragma once
#include <cstddef>
#include <cstdint>

void Get_hist_collection_state();
void Get_hist_rtc_unit_name();
void Get_hist_carrier_unit_name();
void Get_hist_devuz_unit_name();
void Get_hist_node_addr();
void Get_hist_sample_rate();
void Get_hist_datapoint_num();
void Get_hist_num_of_node_datapoints();
void Get_hist_num_of_total_datapoints();
void Get_device_name();
void Get_device_status();
void Get_first_digital_input_phrase();
void Get_second_digital_input_phrase();
void Get_594_Sensor_Name();
void Get_reaction_or_range();
void Get_oil_pressure();
void Get_min_in_h_and_min();

// The summary of circuit (sg, ct) the rack overview shows: its name line (40 characters: the name,
// and unless the circuit shows no temperature ": " at column 15 and the temperature with its unit
// from column 17) into line, and its state text into state.  Both always terminated.
void Format_circuit_summary(char* line, size_t line_size, char* state, size_t state_size, int32_t sg, int32_t ct);
