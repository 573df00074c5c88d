// One virtual day (86,400 s) of the controller with the largest configured plant, on the virtual
// clock, timed by the wall clock (BM_controller_day, one iteration; target 5 s or less, 17,000
// times real time); the same day with every control task (BM_controller_day_all, target 2 s or
// less); and what the HVAC units cost of it (BM_controller_day_hvac_units).  The day itself, its
// plant, its models and its recorded figures are controller_day.h's; bench_refr and
// bench_circuits time single passes with every sub-pass due.
#include <benchmark/benchmark.h>

#include "bench/bench_run.h"
#include "bench/bench_world.h"
#include "bench/controller_day.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using namespace controller_day;

// The seconds a day runs: the whole day, or for a profile under a slow tool the first
// QZ_BENCH_DAY_SECONDS of it.
uint32_t Day_seconds()
{
    const char* v = std::getenv("QZ_BENCH_DAY_SECONDS");
    if (!v)
        return DAY;
    const long n = std::strtol(v, nullptr, 10);
    return n > 0 && n < static_cast<long>(DAY) ? static_cast<uint32_t>(n) : DAY;
}

// The guard that a faster day is the same day: the checksums of the memory the day leaves behind
// (controller_day.h), shown as the run's label.  A day with recorded figures (a whole day, or a
// run of QZ_BENCH_DAY_SECONDS=7200, the short day) that ends otherwise fails the benchmark and the
// program's exit status (so `make bench` fails), says which checksum differed and prints the row
// to record for it.  QZ_BENCH_DAY_CHECKSUM=<db>:<work> (hex, as the label shows them) checks other
// figures: a run of QZ_BENCH_DAY_SECONDS, or figures taken before a change; "off" checks nothing.
constexpr char CHECKSUM_OFF[] = "off";
// Whether a day ended otherwise than its figures: the program's exit status.
bool day_differed = false;

// The figures a day is checked against: false when none applies (a part of a day without figures
// recorded, or the check switched off).
bool Wanted_figures(DAY_KIND kind, uint32_t seconds, DAY_FIGURES* want, bool* check_work)
{
    const char* given = std::getenv("QZ_BENCH_DAY_CHECKSUM");
    if (given && std::strcmp(given, CHECKSUM_OFF) == 0)
        return false;
    *check_work = true;
    if (given && given[0]) {
        char* end = nullptr;
        want->database = static_cast<uint32_t>(std::strtoul(given, &end, 16));
        *check_work = *end == ':';   // figures given with the database's alone check that alone
        want->work = *check_work ? static_cast<uint32_t>(std::strtoul(end + 1, nullptr, 16)) : 0;
        return true;
    }
    const DAY_FIGURES* recorded = Recorded(kind, seconds);
    if (!recorded)
        return false;
    *want = *recorded;
    return true;
}

// Labels the run with the day's checksums and checks them: false (the benchmark failed, with the
// checksum that differed and its figure) when the day ended otherwise.  A failed benchmark ends
// its loop at once: the timing is not resumed.
bool Check_day(benchmark::State& state, DAY_KIND kind, uint32_t seconds)
{
    const DAY_SUMS got = Checksums();
    char text[48];
    std::snprintf(text, sizeof text, "db=%08x work=%08x", got.database, got.work);
    state.SetLabel(text);
    DAY_FIGURES want{};
    bool check_work = true;
    char why[200];
    if (!Wanted_figures(kind, seconds, &want, &check_work) || !Differs(got, want, check_work, why, sizeof why))
        return true;
    char row[80];
    Figures_row(kind, seconds, got, row, sizeof row);
    std::fprintf(stderr, "%s: %s\n  the row of these figures (bench/controller_day.cpp, RECORDED_DAYS): %s\n",
                 Name(kind), why, row);
    state.SkipWithError(why);
    day_differed = true;
    return false;
}

void BM_controller_day(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Set_up_day();
        state.ResumeTiming();

        const uint32_t seconds = Day_seconds();
        Run_day(seconds);

        state.PauseTiming();
        const DAY_COUNTS counts = Counts();
        state.counters["defrosts"] = counts.defrosts;
        state.counters["comp_starts"] = counts.comp_starts;
        state.counters["alarm_entries"] = counts.alarm_entries;
        state.counters["hist_pages_archived"] = counts.hist_pages_archived;
        const bool same_day = Check_day(state, DAY_REFRIGERATION, seconds);
        End();
        if (!same_day)
            break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_controller_day)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The whole controller's day: the counters say where its time goes (refr, hvac, lite, bool, deml,
// alrm, hist and rtim as shares of the whole; what is left is the host's timers, the message
// traffic and the models).
void BM_controller_day_all(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Set_up_day_all(HVAC_UNITS);
        state.ResumeTiming();

        const uint32_t seconds = Day_seconds();
        const double day = Run_day_all(seconds);

        state.PauseTiming();
        const DAY_COUNTS counts = Counts();
        state.counters["defrosts"] = counts.defrosts;
        state.counters["comp_starts"] = counts.comp_starts;
        state.counters["hvac_stage_starts"] = counts.hvac_stage_starts;
        state.counters["light_switchings"] = counts.light_switchings;
        state.counters["meter1_kwh_model"] = counts.meter1_kwh_model;
        state.counters["meter1_kwh_counted"] = counts.meter1_kwh_counted;
        state.counters["demand_step_changes"] = counts.demand_step_changes;
        state.counters["alarm_entries"] = counts.alarm_entries;
        state.counters["hist_pages_archived"] = counts.hist_pages_archived;
        for (int k = 0; k < Task_clocks(); ++k)
            state.counters[std::string("pct_") + Task_clock_name(k)] =
                day > 0 ? 100.0 * Task_clock_seconds(k) / day : 0.0;
        const bool same_day = Check_day(state, DAY_ALL, seconds);
        End();
        if (!same_day)
            break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_controller_day_all)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// ---- What the HVAC units cost: BM_controller_day_hvac_units (5 units at most 1/5 of 45) -------
//
// The same whole-controller day, run twice in one iteration: with 5 of the HVAC units configured
// and with all 45 (in that order, so both meet the machine alike).  The counters give the HVAC
// task's own seconds of each day and their ratio, which is at most 0.2 when the task's cost
// follows the configured units; the time reported is both days together.
void BM_controller_day_hvac_units(benchmark::State& state)
{
    constexpr int FEW = 5;
    for (auto _ : state) {
        double hvac[2] = {};
        double day[2] = {};
        const int units[2] = {FEW, HVAC_UNITS};
        for (int k = 0; k < 2; ++k) {
            state.PauseTiming();
            Set_up_day_all(units[k]);
            state.ResumeTiming();
            day[k] = Run_day_all(Day_seconds());
            hvac[k] = Task_seconds(HVAC_ID);
            state.PauseTiming();
            End();
            state.ResumeTiming();
        }
        state.counters["day_s_5"] = day[0];
        state.counters["day_s_45"] = day[1];
        state.counters["hvac_s_5"] = hvac[0];
        state.counters["hvac_s_45"] = hvac[1];
        state.counters["hvac_ratio_5_45"] = hvac[1] > 0 ? hvac[0] / hvac[1] : 0.0;
    }
}
BENCHMARK(BM_controller_day_hvac_units)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const int status = Bench_run_specified();
    benchmark::Shutdown();
    bench_world::Remove_scratch_folder();
    return day_differed || status != 0 ? 1 : 0;
}
