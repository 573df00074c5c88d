// The object names of the page requests' audit label, and a node's communication status.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/parmdef.h"

// "A" to "E" rack letter and group letter of suction group sg ("" when it is in no rack).
char* Suction_group_name_text(char* out, size_t size, int32_t sg);
// The circuit's own name, else its rack, group and circuit ("AB12"), the case letter when given.
char* Circuit_name_text(char* out, size_t size, int32_t rk, int32_t sg, int32_t ct, int32_t ca, int32_t flags);
// The HVAC unit's name, else "HVAC" and its number.
char* Hvac_unit_name_text(char* out, size_t size, int32_t ah);
// The drive's name: its node's name, else "P" group and drive ("P1-02").
char* Gn_drive_name_text(char* out, size_t size, int32_t sg, int32_t drive);
// The communication status of the node at a point kind's position: 0 when the node answers,
// 1 when it does not, 2 when no node is there.  (Least form: the node table's status only.)
int32_t Ref_node_comm_status(int32_t kind, int32_t position);
