// The evaluation order of calculated points and misc outputs, and the bit tables that say which
// of them to recompute when an I/O point, a calculated point, a board's status or the minute
// changes.  References that would close a cycle, or that name a point of the wrong kind, are
// deleted.
#pragma once
#include <cstdint>

#include "db/pointkind.h"
#include "db_gen/plant_sizes.h"

// Evaluated points: 0-95 calculated points 1-96, 96-159 misc relay outputs 1-64, 160-207 misc
// variable outputs 1-48.
constexpr int32_t CMOPT_CAL_FIRST = 0;
constexpr int32_t CMOPT_RO_FIRST = 96;
constexpr int32_t CMOPT_VO_FIRST = 160;
constexpr int32_t CMOPT_COUNT = 208;
constexpr int32_t CAL_POINT_COUNT = DIM_SIZE_CALPT;
constexpr int32_t MISC_RO_COUNT = 64;
constexpr int32_t MISC_VO_COUNT = 48;

// Formula lines.
constexpr int32_t CAL_FORMULA_LINES = 13;
constexpr uint8_t CAL_OP_LINE = 140;        // ends the formula's input lines
constexpr uint8_t CAL_OP_SCHEDULE = 114;    // the point is recomputed every minute
constexpr uint8_t CAL_OP_POINT_FIRST = 71;  // operators 71-98 take a point reference
constexpr uint8_t CAL_OP_POINT_LAST = 98;
// Highest units code a referenced calculated point may have.
constexpr int32_t CAL_UNITS_MAX = 248;

// Resolves a point reference met while walking the formula or control point of the last point
// on `path` (evaluated-point indexes 0-207, `depth` entries): `ref` is a point number 1-255 of
// point kind `kind`, or a calculated point as -1 to -96.  Sets the dependency and recompute bits
// of the referenced points.  Returns the referenced evaluated point (1-based: a calculated point,
// or the misc output an I/O point drives), 0 for a plain I/O point, -1 for an invalid reference
// or one already on the path (a cycle).
int32_t Cal_ref_resolve(BDPT_KIND kind, int32_t ref, const uint8_t* path, int32_t depth);

// Rebuilds the inventory, then the evaluation order (cal_depend_order) and every dependency bit
// table; deletes invalid and cyclic references.  Does nothing unless the layout in use is the
// build's.  Runs under the database lock; the walk keeps its own bounded path, never recursion.
void Db_rebuild_point_links();
