// The whole controller over a virtual day: the largest configured plant under the clock, alarm,
// history and refrigeration tasks (the refrigeration day), or with every control task beside them
// (the whole day), each moved by a small model of the store, and the checksums of the memory the
// day leaves behind with the figures recorded for them.  bench_controller_day times whole days;
// the control suite (tests/control/test_controller_day.cpp) runs the short days on every
// `make test`, so that a change that moves the day fails there before `make bench` meets it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db_gen/plant_sizes.h"
#include "kernel/kernel.h"

namespace controller_day {

constexpr uint32_t DAY = 86400;
// The part of a day `make test` runs: the first two hours, which hold the first defrosts of every
// circuit (from 01:00), the compressors' rotation and the history's first archived pages.
constexpr uint32_t SHORT_DAY = 7200;

enum DAY_KIND { DAY_REFRIGERATION, DAY_ALL };
// The HVAC units the whole day configures at most: every unit of the plant.
constexpr int HVAC_UNITS = DIM_SIZE_AH;

// The refrigeration day's world with its tasks started, at 00:00 of its day.
void Set_up_day();
// The whole day's world with `units` HVAC units configured (the others left at their defaults),
// every task started, each task's own time counted from here.
void Set_up_day_all(int units);
// `seconds` of the day set up: the model's second, then the tasks' passes of that second.  The
// whole day's run returns its wall-clock seconds.
void Run_day(uint32_t seconds);
double Run_day_all(uint32_t seconds);
// Ends the day's world: its timers stopped.
void End();

// What the day did: the plant at work.
struct DAY_COUNTS {
    int defrosts;
    int comp_starts;
    int alarm_entries;
    int hist_pages_archived;
    // The whole day's: HVAC stage starts, lighting relay switchings, demand-limit step changes and
    // meter 1's energy by the model and as the meter task counted it.
    int hvac_stage_starts;
    int light_switchings;
    int demand_step_changes;
    double meter1_kwh_model;
    double meter1_kwh_counted;
};
DAY_COUNTS Counts();

// Each task's own seconds of the whole day (a task run inside another counted in its own row):
// task k of Task_clocks() (0 up), its short name and its seconds.
int Task_clocks();
const char* Task_clock_name(int k);
double Task_clock_seconds(int k);
double Task_seconds(TASK_ID id);

// The checksums (FNV-1a) of the memory the day leaves behind: the database memory (settings and
// stored rows) and the working memory (the rows the stored image does not hold: relays and
// inputs, the circuits' and compressors' states, the alarm log's entries, the history's pages).
struct DAY_SUMS {
    uint32_t database;
    uint32_t work;
};
DAY_SUMS Checksums();

// The figures recorded for a day of `seconds` (DAY or SHORT_DAY); null when none are.
struct DAY_FIGURES {
    DAY_KIND kind;
    uint32_t seconds;
    uint32_t database;
    uint32_t work;
};
const DAY_FIGURES* Recorded(DAY_KIND kind, uint32_t seconds);
// The day's name as its benchmark has it ("BM_controller_day", "BM_controller_day_all").
const char* Name(DAY_KIND kind);
// Into `why`: which checksum differs from `want` (the working memory's only when `check_work`),
// with both figures; false (and `why` empty) when the day ended on them.
bool Differs(const DAY_SUMS& got, const DAY_FIGURES& want, bool check_work, char* why, size_t size);
// Into `text`: the row of the recorded figures for the day that ended on `got`, as it stands in
// RECORDED_DAYS (controller_day.cpp), for a change that moves the day on purpose.
void Figures_row(DAY_KIND kind, uint32_t seconds, const DAY_SUMS& got, char* text, size_t size);

}  // namespace controller_day
