#include "control/emonhist.h"

#include <cstring>

#include "host/host_reset.h"

int32_t emon_hist_selection[EMON_STAT_COUNT] = {};

int32_t Emon_hist_stat(int32_t code)
{
    return code >= 0 && code < EMON_STAT_COUNT ? emon_hist_selection[code] : 0;
}

void Emonhist_reset() { std::memset(emon_hist_selection, 0, sizeof emon_hist_selection); }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/emonhist", Emonhist_reset};
}  // namespace
