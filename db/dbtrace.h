// The database call trace on the console, the error counters of failed calls, and the default
// values a failed get leaves in the caller's buffer.
#pragma once
#include <cstdint>

#include "db/dbargs.h"

// After each value of a list-valued parameter the trace shows the value's list text, which the
// MMI gives through its text services (Db_list_value_text, db/dbphrase.h) in the MMI language; without it, or for a value
// outside its list, "(list <id>:<value>)".

// Prints the trace line of one call when it fails reportably or the parameter is watched at the
// current report level; `inverted` 1 prints exactly when that condition does not hold (a caller
// that has decided to trace already).  `values` is the caller's buffer in data type `type`.
void Db_trace_call(int32_t inverted, int32_t type, int32_t def_index, int32_t status, int32_t code,
                   const void* values, int32_t pnum, const DB_ARGS& args, const char* suffix);

// Counts a failed call in the erro_ parameters and keeps it as the latest failure.  `second` is
// the definition whose dimensions were indexed (or, for a point mismatch, the raw number the call
// gave); `pnum` is the number asked when the parameter is undefined.
void Db_error_record(int32_t def_index, int32_t second, int32_t status, int32_t code,
                     const int32_t idx[3], int32_t pnum);

// Fills `count` elements of the caller's buffer from position `first` with the definition's
// default in data type `type` (negative: the parameter's own type).
void Db_fill_get_default(void* dest, int32_t first, int32_t def_index, int32_t count, int32_t type);
