/*
 * Keeps daily history records of all meters in one shared ring and selects statistics from them.
 * Emon_hist_record finds the meter's current record through emon_emon_index and updates it, or
 * takes the next ring position when a day begins or no usable record exists. The shared
 * emon_hist_index marks the position taken last, so both indexes must change together when a
 * record is opened. Select_emon_hist scans the ring for one meter and a range of days and leaves
 * its results in the private array read by Emon_hist_stat.
 */
#include "control/energy/emonhist.h"

#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"

namespace {

// Elements of a record (0-based).
constexpr int32_t EL_DAY = 0, EL_FIRST_MIN = 1, EL_LAST_MIN = 2, EL_SAMPLES = 3, EL_PEAK_MIN = 4;
constexpr int32_t EL_PEAK = 5, EL_START_HI = 6, EL_USED_HI = 8;
constexpr int32_t EL_METER = 10;
constexpr int32_t SECONDS_PER_DAY = 86400;
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr int32_t STAT_NONE = 0xFFFF;

int32_t stats[EMON_STAT_CODES];
bool In(int32_t code) { return code >= 0 && code < EMON_STAT_CODES; }
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/energy/emonhist", Emon_hist_reset};

uint16_t El(int32_t r, int32_t e) { return pv::emon_hist(r, e); }
void Set(int32_t r, int32_t e, int32_t v) { pv::set::emon_hist(r, e, static_cast<uint16_t>(v)); }
// A 32-bit value takes two 16-bit elements, high word first: 70000 is stored as 1 and 4464.
int32_t Long_at(int32_t r, int32_t hi) { return static_cast<int32_t>(static_cast<uint32_t>(El(r, hi)) << 16 | El(r, hi + 1)); }
void Set_long(int32_t r, int32_t hi, int32_t v)
{
    Set(r, hi, static_cast<int32_t>(static_cast<uint32_t>(v) >> 16));
    Set(r, hi + 1, v & 0xFFFF);
}

// Freeing changes only the meter element, which is what every search tests; meter 0 frees the
// whole ring.
void Free_records(int32_t meter)
{
    for (int32_t r = 0; r < EMON_HIST_RECORDS; ++r)
        if (meter == 0 || El(r, EL_METER) == meter)
            Set(r, EL_METER, EMON_HIST_FREE);
}

void Init_record(int32_t r, int32_t meter, int32_t kind, int32_t value, int32_t day, int32_t minute)
{
    Set(r, EL_DAY, day);
    Set(r, EL_METER, meter);
    Set(r, EL_SAMPLES, 0);
    Set_long(r, EL_USED_HI, 0);
    // A record opened by a kW value has no start reading yet. Its first minute is marked
    // EMON_HIST_FREE, which makes the next kWh value set the start.
    if (kind == EMON_HIST_KW) {
        Set(r, EL_FIRST_MIN, EMON_HIST_FREE);
        Set(r, EL_LAST_MIN, EMON_HIST_FREE);
        Set(r, EL_PEAK_MIN, minute);
        Set(r, EL_PEAK, value);
        Set_long(r, EL_START_HI, 0);
    } else {
        Set(r, EL_FIRST_MIN, minute);
        Set(r, EL_LAST_MIN, minute);
        Set(r, EL_PEAK_MIN, minute);
        Set(r, EL_PEAK, 0);
        Set_long(r, EL_START_HI, value);
    }
}

void Store_indexes(int32_t meter, int32_t r)
{
    pv::emon_hist_index() = static_cast<uint8_t>(r);
    Db_putval(r, emon_emon_index, meter);
}

// The ring wraps and may take over another meter's record, so a meter must check that its current
// record still carries its number.
int32_t Next_record() { return (pv::emon_hist_index() + 1) % EMON_HIST_RECORDS; }

}  // namespace

void Emon_hist_record(int32_t meter, int32_t kind, int32_t value)
{
    if (meter < 1)
        return;
    const uint32_t now = Time_to_seconds();
    const int32_t day = static_cast<int32_t>(now / SECONDS_PER_DAY);
    const int32_t minute = static_cast<int32_t>(now % SECONDS_PER_DAY / SECONDS_PER_MINUTE);
    const int32_t current = pvn::emon_emon_index(meter);
    // Without a usable current record the meter starts over. If the ring was never used, all of it
    // is freed and position 0 taken; otherwise only this meter's records are freed and the next
    // position is used.
    if (pv::emon_hist_index() == EMON_HIST_NONE || current == EMON_HIST_NONE || current >= EMON_HIST_RECORDS ||
        El(current, EL_METER) != meter) {
        int32_t r = 0;
        if (pv::emon_hist_index() == EMON_HIST_NONE) {
            Free_records(0);
        } else {
            Free_records(meter);
            r = Next_record();
        }
        Init_record(r, meter, kind, value, day, minute);
        Store_indexes(meter, r);
        return;
    }
    // Only a later day opens a new record; if the clock is set back, values go on into the current
    // one. The loop frees a record this meter already has for the new day, so that no day counts
    // twice.
    if (El(current, EL_DAY) < day) {
        const int32_t r = Next_record();
        for (int32_t k = 0; k < EMON_HIST_RECORDS; ++k)
            if (El(k, EL_METER) == meter && El(k, EL_DAY) == day)
                Set(k, EL_METER, EMON_HIST_FREE);
        Init_record(r, meter, kind, value, day, minute);
        Store_indexes(meter, r);
        return;
    }
    if (kind == EMON_HIST_KW) {
        Set(current, EL_SAMPLES, El(current, EL_SAMPLES) + 1);
        // Strictly greater, so the time kept is that of the first occurrence of the peak.
        if (value > El(current, EL_PEAK)) {
            Set(current, EL_PEAK, value);
            Set(current, EL_PEAK_MIN, minute);
        }
        return;
    }
    const int32_t start = Long_at(current, EL_START_HI);
    // A reading below the start means the meter's total began again, so the record takes a new
    // start and its use returns to 0. Otherwise the use is the difference: 1312 after a start of
    // 1250 is 62 tenths, or 6.2 kWh.
    if (value < start || El(current, EL_FIRST_MIN) == EMON_HIST_FREE) {
        Set_long(current, EL_START_HI, value);
        Set_long(current, EL_USED_HI, 0);
        Set(current, EL_FIRST_MIN, minute);
        Set(current, EL_LAST_MIN, minute);
    } else {
        Set_long(current, EL_USED_HI, value - start);
        Set(current, EL_LAST_MIN, minute);
    }
}

void Clear_emon_hist(int32_t meter)
{
    if (meter < 1)
        return;
    Free_records(meter);
    // With no current record, the meter's next value opens a new one; the shared index stays, as
    // the other meters rely on it.
    Db_putval(EMON_HIST_NONE, emon_emon_index, meter);
}

int32_t Select_emon_hist(int32_t meter, int32_t first_day, int32_t last_day)
{
    stats[EMON_STAT_RANGE_START] = first_day;
    stats[EMON_STAT_RANGE_END] = last_day;
    int32_t count = 0, total = 0, peak = 0;
    // These stay 0xFFFF if no record matches or the range is reversed, while count, total and peak
    // stay 0.
    int32_t first = STAT_NONE, last = STAT_NONE, peak_day = STAT_NONE, peak_min = STAT_NONE;
    if (meter >= 1 && last_day >= first_day) {
        for (int32_t r = 0; r < EMON_HIST_RECORDS; ++r) {
            if (El(r, EL_METER) != meter)
                continue;
            const int32_t day = El(r, EL_DAY);
            if (day < first_day || day > last_day)
                continue;
            ++count;
            total += Long_at(r, EL_USED_HI);
            // Ring order need not be day order, so the first and last day are found by comparison.
            first = count == 1 || day < first ? day : first;
            last = count == 1 || day > last ? day : last;
            // With >=, the record later in the ring wins between equal peaks.
            if (count == 1 || El(r, EL_PEAK) >= peak) {
                peak = El(r, EL_PEAK);
                peak_day = day;
                peak_min = El(r, EL_PEAK_MIN);
            }
        }
    }
    stats[EMON_STAT_COUNT] = count;
    stats[EMON_STAT_FIRST_DAY] = first;
    stats[EMON_STAT_LAST_DAY] = last;
    stats[EMON_STAT_TOTAL] = total;
    stats[EMON_STAT_PEAK] = peak;
    stats[EMON_STAT_PEAK_DAY] = peak_day;
    stats[EMON_STAT_PEAK_TIME] = peak_min;
    return total;
}

int32_t Emon_hist_stat(int32_t code)
{
    // The average is computed on reading, in whole units, so a value stored under this code is not
    // returned: a total of 125 over 2 records gives 62, and no records give 0.
    if (code == EMON_STAT_AVERAGE)
        return stats[EMON_STAT_COUNT] != 0 ? stats[EMON_STAT_TOTAL] / stats[EMON_STAT_COUNT] : 0;
    return In(code) ? stats[code] : 0;
}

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
