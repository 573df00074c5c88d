// The energy meters' history selection: the statistics of the last selection of a meter's logged
// days (a range of days counted from 1970), which the meter screens show.  The selection itself is
// made by the meter history's query; it leaves its results here.
#pragma once
#include <cstdint>

// Result codes: record count, first day, last day, total, peak, peak day, peak time (minute of
// the day), average, range start, range end (days counted from 1970).
enum EMON_HIST_STAT : int32_t {
    EMON_STAT_COUNT = 0, EMON_STAT_FIRST_DAY = 1, EMON_STAT_LAST_DAY = 2, EMON_STAT_TOTAL = 3,
    EMON_STAT_PEAK = 4, EMON_STAT_PEAK_DAY = 5, EMON_STAT_PEAK_TIME = 6, EMON_STAT_AVERAGE = 7,
    EMON_STAT_RANGE_START = 8, EMON_STAT_RANGE_END = 9,
    EMON_STAT_CODES = 10,
};

// One result of the last selection; 0 for any other code (and before any selection).
int32_t Emon_hist_stat(int32_t code);
// Stores the results of a selection (the query's last step); codes outside are ignored.
void Emon_hist_stat_set(int32_t code, int32_t value);

void Emon_hist_reset();
