// The unit tables: the data-type row that shows each unit code, and the unit code of each analog
// value type.  Constant data below the unit operations (db/dbunits.h) and the default rules
// (db/dbrules.h), which both read them.
#pragma once
#include <cstdint>

// Data-type row that shows a value of each unit code with one decimal.
constexpr int F2PTYPE_PER_UNITS_COUNT = 25;
extern const uint8_t f2ptype_per_units[F2PTYPE_PER_UNITS_COUNT];

// Unit code of each analog value type 1 to 63 (entry t - 1 for value type t).
constexpr int DBUNITS_PER_SITYP_COUNT = 63;
extern const uint8_t dbunits_per_sityp[DBUNITS_PER_SITYP_COUNT];
