// Calculated points: the formula check that repairs a point's line after every edit and after
// every load, and the change actions of the units code, the style (which writes the style's
// template formula), the point value and the formula line (the token editor).  The formula's
// vocabulary and its tokens are in db/calvocab.h.
#pragma once
#include <cstdint>

#include "db/calvocab.h"
#include "db/parmdef.h"


// Checks and repairs calculated point p's (1-96) line in place, writing the storage directly:
// unknown ops are emptied, result classes derived, operands naming missing or wrong points and
// references that do not point backwards removed.  Other points do nothing.
void Cal_formula_check(int32_t p);

DB_STATUS Cal_units_action(PARM_CB_ARGS* args);
DB_STATUS Cal_style_action(PARM_CB_ARGS* args);
DB_STATUS Cal_value_action(PARM_CB_ARGS* args);
DB_STATUS Cal_line_action(PARM_CB_ARGS* args);

// The action flags back to clear (program start and tests).
void Chg_cal_reset();
