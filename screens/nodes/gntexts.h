// Texts of generic-node rows: the overview parameter of a node, the meter's node name, an HVAC
// unit's name, object names marked when their node does not match its device type, and a
// node's output value with its unit.
#pragma once
#include "screens/nodes/webputs.h"
#include "web/engine/page.h"

void Get_gn_overview_param_text(FIELD_CTX* f);
void Get_hvac_unit_name(FIELD_CTX* f);
void Get_circuit_name_mismatch(FIELD_CTX* f);
void Get_sg_type_mismatch(FIELD_CTX* f);
void Get_drive_name_mismatch(FIELD_CTX* f);
void Get_gn_value_at_row(FIELD_CTX* f);
void Get_gn_value_unit_text(FIELD_CTX* f);
