// 59x case controller screens: every screen reads the node parameters it shows from the controller
// of the evaporator list's current line when it opens, a field writes its value to that node, and
// the main-switch screen writes the four main-switch settings to one controller, its group or all.
// Also the node field write that the JTC screens share (`Node_field_write`).
#pragma once
#include <cstdint>

#include "db/pointkind.h"

// The pending request of a 59x node: purpose 1 for reads, 3 for writes.
uint8_t Arm_59x_request(int32_t node, uint8_t purpose);

// Writes the focused field's value (the field editor's working copy) to the node of `kind` at
// (sg, ct, ca): only a field whose parameter mirrors one of the kind's node parameters is written;
// the field is stored locally too.  While a request waits: "Operation Failed", nothing stored or
// sent.  Returns 1 when a message went to the node.
int32_t Node_field_write(BDPT_KIND kind, int32_t sg, int32_t ct, int32_t ca);

// Asks the 59x node of the current line for the node parameters `list` (one byte each); nothing
// without a node.  Returns 1 when sent.
int32_t Read_59x_parms(const uint8_t* list, int32_t count);

// Put members.
void Put_594_fld();
void Enable_or_disable_shutdown();

// Init members.
void Read_status1_data_from_594();
void Read_status2_data_from_594();
void Read_setting_data_from_594();
void Read_setting2_data_from_594();
void Read_defrost_data_from_594();
void Read_manual_op_data_from_594();
void Prepare_case_man_op();
void Read_shutdown_data_from_594();
void Read_status_data_from_597();
void Read_sensor_data_from_594();
void Read_sensor_automan_from_594();
void CaseSensorNameSetup();
void Store_sensor_number();
