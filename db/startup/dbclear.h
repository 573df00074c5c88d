// Resets of single parameters and of every parameter of a name prefix, counted for the quick
// transfer (tracked).  The whole-database clear and the row reset are in db/startup/dbreset.h.
#pragma once
#include <cstdint>

// The definition row of pnum reset to its defaults, tracked; an unknown number does nothing.
void Db_reset_parm(int32_t pnum);
// Every definition whose name begins with prefix and that does not survive a clear reset to its
// defaults, tracked.
void Db_reset_by_name_prefix(const char* prefix);
