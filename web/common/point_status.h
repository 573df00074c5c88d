// Small texts of the monitoring pages: a monitoring point's value with its unit, and the
// communication state of the node behind a point.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/dbpoint.h"

// The value of point `point` (1-255) for parameter pnum into text (size bytes, always
// terminated): anlg_current_value in the request's units, "%6.1f" directly followed by at most
// three characters of its unit's text; digi_current_value the phrase On or Off; any other
// parameter (or a point outside 1-255) an empty text.
void Mon_point_value_text(char* text, size_t size, int32_t pnum, int32_t point);
// The communication byte of the node behind a point (0 does not communicate): 0 for an
// unassigned record (address 0); an RCO module point its module's status, a controller module
// point its generic node's, a calculated point the calculation's, any other point its node's
// in the row of its kind (as the point's online text reads it).  A node, module or calculation outside its table reads 0.
int32_t Ref_comm_status(const BDPT_REC* rec);
// "***" for a configured point (point and node set) whose node does not communicate, the phrase
// Uncfg for a point without node; otherwise text (size bytes) is left as it was.
void Ref_comm_fail_text(char* text, size_t size, const BDPT_REC* rec);
