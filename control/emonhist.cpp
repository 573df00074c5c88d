/*
 * Keeps the results of a meter-history selection in one private array; the accessors check the
 * code before indexing, and the registered reset zeroes every entry.
 */
#include "control/emonhist.h"

#include "host/host_reset.h"

namespace {
int32_t stats[EMON_STAT_CODES];
bool In(int32_t code) { return code >= 0 && code < EMON_STAT_CODES; }
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/emonhist", Emon_hist_reset};
}  // namespace

int32_t Emon_hist_stat(int32_t code) { return In(code) ? stats[code] : 0; }

void Emon_hist_stat_set(int32_t code, int32_t value)
{
    if (In(code))
        stats[code] = value;
}

void Emon_hist_reset()
{
    for (int32_t& s : stats)
        s = 0;
}
