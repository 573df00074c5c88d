// The evaporator lines and names of the evaporator screens, and the formatters that grids and web
// pages share for the same data: evaporator counts, names and addresses.  Lines and names are
// texts of the field value area; the evaporator list is `evaporator_list` (screens/common/evaplist.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "format/refr_formats.h"

#include "Mmi/dynlist.h"

// Get members.
void Get_evaporator_data();      // the line of entry page x 10 + o
void Get_evaporator_name();      // the name of the current evaporator
void Get_monitoring_name();      // the monitoring point of the circuit in cur_dim
void Get_evaporator_address();   // the node address of the current evaporator
void Get_evap_list_name();       // the name of entry page x 10 + o

// Row 0-375 of the evaporator grid: each output only when given; nothing outside.
void Evap_list_entry(int32_t row, int32_t* sg, int32_t* ct, int32_t* evaporator, int32_t* count, int32_t* multi);
// The address text of the evaporator's sensor or node; " " when it has none.
char* Format_evap_node_address(char* out, size_t size, int32_t sg, int32_t ct, int32_t evaporator);
// Format_evaporator_name (sg, ct), the evaporator or fixture name into the field value text, is
// the dynamic lists' (Mmi/dynlist.h).
// The override flag and state of output 0-5 of the RUZ controller of an evaporator: returns the
// state, *override the flag (both 0 without a node or for another output).
int32_t Ruz_output_override_state(int32_t sg, int32_t ct, int32_t evaporator, int32_t output, int32_t* override);

// The line of one evaporator entry (the list's line format), into out.
char* Format_evaporator_line(char* out, size_t size, int32_t entry);
