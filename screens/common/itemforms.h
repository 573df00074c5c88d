// What the item conditions read: the row's indexes, the page's selection vector and parameters
// for the object that vector selects.  The generated bodies (tools/gen_conditions.py, rows in
// screens/<feature>/*.items.cond.txt) and the hand-written ones use the same helpers.
//
// An item condition decides for the page's object, never for the keypad's: every read goes
// through the row's selection vector, not cur_dim.  The generated bodies check each vector entry
// and index against its kind's count before they read (Cf_in); a row without a vector reads as
// if every entry were 0, which selects nothing.
#pragma once
#include <cstdint>

#include "db/dbget.h"
#include "db/parmdef.h"
#include "web/engine/page.h"

// The vector entry of a dimension kind (0 without a vector), and the row's index 1 and 2.
inline int32_t It_dim(const FIELD_CTX* f, int kind) { return f->selection ? (*f->selection)[kind] : 0; }
inline int32_t It_index1(const FIELD_CTX* f) { return f->index1; }
inline int32_t It_index2(const FIELD_CTX* f) { return f->index2; }

// A parameter for the object the vector selects (marker 0xfff9 and the vector).  The callers
// have checked every entry the parameter's dimensions take.
const DIMS_VECTOR* It_vector(const FIELD_CTX* f);
inline int32_t It_sel(const FIELD_CTX* f, int32_t pnum) { return Db_getval(pnum, DB_IDX_VECTOR, It_vector(f)); }
int32_t It_sel_word(const FIELD_CTX* f, int32_t pnum);
int32_t It_sel_byte(const FIELD_CTX* f, int32_t pnum);
inline double It_sel_float(const FIELD_CTX* f, int32_t pnum)
{
    return Db_getfval(pnum, DB_IDX_VECTOR, It_vector(f));
}

// The I/O point a point parameter holds for the selected object: its number (Db_getbp), and its
// number when it has an address assigned, else 0 (Db_get_assigned_bdpt).
int32_t It_point_number(const FIELD_CTX* f, int32_t pnum);
int32_t It_assigned_point(const FIELD_CTX* f, int32_t pnum);
// The same with the relative form: the parameter, marker 0xfff8, the vector and the relative
// number n (a sensor row's i1 and i2).
int32_t It_assigned_point_nth(const FIELD_CTX* f, int32_t pnum, int32_t n);

// The board-point index (1-255) that the page's selected miscellaneous point is assigned to, 0
// for none: NTYPE of the vector picks the family (0 on/off inputs, 1 relay outputs, 2 sensor
// inputs, 3 variable outputs) and its entry (MISOI, MISRO, MISSI, MISVO) the point.  Another
// NTYPE, an entry of 0 or one past the family's table gives 0.
uint8_t Item_misc_point_bdpt_index(FIELD_CTX* f);
// The device slot (0-9) that the device description of field node `node` (1-120) is loaded
// into, -1 for a node outside 1-120 or one without a description.
int Generic_node_file_index(int node);
