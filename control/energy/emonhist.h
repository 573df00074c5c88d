// The energy meters' daily history: one ring of 128 records of 11 words shared by every meter
// (`emon_hist`), a record per meter and day with the day's first and latest kWh readings, the
// energy used since the first and the day's peak kW; and the statistics of a selection of a
// meter's days (days counted from 1970), which the meter screens show.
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

constexpr int32_t EMON_HIST_RECORDS = 128;
constexpr uint8_t EMON_HIST_NONE = 0xFF;      // emon_hist_index, emon_emon_index: no record
constexpr uint16_t EMON_HIST_FREE = 0xFFFF;   // element 11 of a free record; "none" of a minute
// Record kinds of Emon_hist_record.
constexpr int32_t EMON_HIST_KW = 0;    // a kW sample, tenths
constexpr int32_t EMON_HIST_KWH = 1;   // a kWh reading, tenths

// Records a kW sample or kWh reading of meter m (1-based) in today's record of the meter, at the
// current day and minute; a new day takes the next record of the ring.
void Emon_hist_record(int32_t meter, int32_t kind, int32_t value);
// Frees every record of the meter.
void Clear_emon_hist(int32_t meter);
// Selects the meter's records of days first to last: the total kWh (tenths); the statistics are
// remembered for Emon_hist_stat.
int32_t Select_emon_hist(int32_t meter, int32_t first_day, int32_t last_day);
// One result of the last selection (the average is 0 without records); 0 for any other code
// (and before any selection).
int32_t Emon_hist_stat(int32_t code);
// Stores one result directly (codes outside are ignored).
void Emon_hist_stat_set(int32_t code, int32_t value);

void Emon_hist_reset();
