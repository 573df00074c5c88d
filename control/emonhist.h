// The energy-meter history selection: the figures of the last selection of a meter's daily energy
// records over a range of days, which the history screens show.  The records and the selection
// itself come with the meter history; until a selection is made every figure is 0.
#pragma once
#include <cstdint>

// Figures of a selection, by code.
enum EMON_HIST_STAT : int32_t {
    EMON_STAT_RECORDS = 0,      // days (records) found
    EMON_STAT_FIRST_DAY = 1,    // first and last day found
    EMON_STAT_LAST_DAY = 2,
    EMON_STAT_TOTAL = 3,
    EMON_STAT_PEAK = 4,         // peak kW in tenths, its day and minute
    EMON_STAT_PEAK_DAY = 5,
    EMON_STAT_PEAK_TIME = 6,
    EMON_STAT_AVERAGE = 7,      // total / records
    EMON_STAT_RANGE_FIRST = 8,  // the range asked for, days since 1970
    EMON_STAT_RANGE_LAST = 9,
    EMON_STAT_COUNT = 10,
};

// The figures of the last selection.
extern int32_t emon_hist_selection[EMON_STAT_COUNT];

// One figure of the last selection; 0 for any other code.
int32_t Emon_hist_stat(int32_t code);

void Emonhist_reset();
