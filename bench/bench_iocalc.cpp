// The two periodic jobs of the I/O network task on a full installation.
//
// BM_Recalc_dirty_points: one run with all 208 computed points pending: 96 calculated points of
// 13 lines each (four sensor references to points on 120 nodes, Min, Max, Avg, Calc, a number,
// Logic and three result lines), 64 relay outputs following calculated points and 48 analog
// outputs scaling them (target: 100 us or less).
//
// BM_Check_io_point_timeouts: the watchdog over 226 module entries and 726 point entries, a
// quarter of them silent beyond their time-out (target: 30 us or less).
#include "control/common/iocalc.h"
#include "db/dbcalcorder.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"

#include <cstring>

#include <benchmark/benchmark.h>

namespace {

// Point p sits at address (p - 1) % 120 + 1, input (p - 1) / 120 + 1, so point 121 is input 2 of
// board 1. Raising SENSORS past 255 would overflow the 8-bit point number.
constexpr int32_t BOARDS = 120;    // input boards at addresses 1-120
constexpr int32_t SENSORS = 240;   // SI points 1-240, two on each board
constexpr int32_t CAL = DIM_SIZE_CALPT, RELAYS = 64, OUTPUTS = 48;
constexpr int32_t OUTPUT_FIRST = 201;   // VO targets 201-248
constexpr int32_t NOW = 1700000000;

// Has to run before any plant set-up, because it writes the default of every parameter row and
// would overwrite values stored earlier.
void Defaults()
{
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    unit_type = UNIT_TYPE_CONTROLLER;
    pv::syst_current_tot_sec() = NOW;
    // The same minute as NOW (1700000000 / 60 = 28333333), so the stored clock and the last
    // scheduled minute agree.
    pv::cal_last_sched_minute() = NOW / 60;
}

void Record(int32_t cls, int32_t p, const DBSY_POINT_REC& r) { std::memcpy(pv::dbsy_point_info(cls, p - 1), &r, sizeof r); }

// c and n count from 1 and are lowered to array indexes here. The parameters take a before cls,
// while CAL_TOKEN stores cls before a; unused trailing tokens stay 0.
void Line(int32_t c, int32_t n, uint8_t op, int16_t a, uint8_t cls, uint8_t t1 = 0, uint8_t t2 = 0, uint8_t t3 = 0,
          uint8_t t4 = 0)
{
    const CAL_TOKEN t{op, cls, a, {t1, t2, t3, t4}};
    std::memcpy(pv::cal_formula_line(c - 1, n - 1), &t, sizeof t);
}

// Builds sensors first, then formulas over them, then the outputs that follow the formulas.
void Recalc_plant()
{
    Defaults();
    for (int32_t p = 1; p <= SENSORS; ++p) {
        DBSY_POINT_REC r{};
        r.kind = BDPT_KIND_SI;
        r.iotyp = BDPT_KIND_SI;
        r.point = static_cast<uint8_t>(p);
        r.addr = static_cast<uint8_t>((p - 1) % BOARDS + 1);
        r.pt = static_cast<uint8_t>((p - 1) / BOARDS + 1);
        Record(VALUE_CLASS_ANALOG, p, r);
        pv::anlg_current_value(p - 1) = static_cast<int16_t>(100 + p);
    }
    for (int32_t a = 1; a <= BOARDS; ++a)
        pv::dbsy_node_status(BDPT_KIND_SI, a - 1) = 1;
    constexpr uint8_t NUM = 4, DIG = 2;
    // Lines of the same formula are addressed by offset: line n is L1 + n - 1 among the tokens and
    // A1 + n - 1 as the 16-bit operand. A line inserted into the formula shifts all references
    // after it.
    constexpr uint8_t L1 = 201, GT = 238, ADD = 245;
    constexpr int16_t A1 = 181, TRUE_ = 195;
    for (int32_t c = 1; c <= CAL; ++c) {
        pv::cal_formula_units(c - 1) = 8;
        pv::cal_formula_style(c - 1) = CAL_STYLE_A_GENERIC;
        // The step of 61 gives four different sensors per formula, since 3 * 61 = 183 stays below
        // 240. Formula 1 reads points 8, 69, 130 and 191.
        for (int32_t k = 0; k < 4; ++k)
            Line(c, k + 1, CAL_OP_SI_FIRST, static_cast<int16_t>((c * 7 + k * 61) % SENSORS + 1), NUM);
        Line(c, 5, CAL_OP_MIN, A1, NUM, L1 + 1, L1 + 2, L1 + 3);
        Line(c, 6, CAL_OP_MAX, A1, NUM, L1 + 1, L1 + 2, L1 + 3);
        Line(c, 7, CAL_OP_AVG, A1, NUM, L1 + 1, L1 + 2, L1 + 3);
        Line(c, 8, CAL_OP_CALC, A1 + 4, NUM, ADD, L1 + 5);
        Line(c, 9, 101, 150, NUM);
        Line(c, 10, 133, A1 + 7, DIG, GT, L1 + 8);
        Line(c, 11, CAL_OP_OFF, A1, DIG, GT, L1 + 8 + 0);
        Line(c, 12, CAL_OP_OUT_FIRST + 6, TRUE_, NUM);
        Line(c, 13, CAL_OP_ON, TRUE_, DIG);
    }
    pv::mis_ro_count() = RELAYS;
    for (int32_t i = 1; i <= RELAYS; ++i) {
        pv::mis_ro(i - 1) = static_cast<uint8_t>(i);
        // A negative control point names a calculated point: relay 5 follows calculated point 5
        // through -5.
        pv::raw::mis_ro_oi_control_point(i - 1) = static_cast<int16_t>(-i);
        pv::raw::mis_ro_predelay(i - 1) = static_cast<uint16_t>(i % 3);
    }
    for (int32_t j = 1; j <= OUTPUTS; ++j) {
        pv::mis_vo(j - 1) = static_cast<uint8_t>(OUTPUT_FIRST + j - 1);
        // Outputs follow calculated points 33 to 80, so points 33 to 64 drive a relay and an
        // analog output at once.
        pv::mis_vo_si_control_point(j - 1) = static_cast<int16_t>(-(j + RELAYS / 2));
        pv::mis_vo_si_lo_limit(j - 1) = 0;
        pv::mis_vo_si_hi_limit(j - 1) = 1000;
    }
    // Plain ascending order is enough here, because the formulas read sensors and their own lines
    // but no other calculated point.
    for (int32_t k = 0; k < CMOPT_COUNT; ++k)
        pv::cal_depend_order(k) = static_cast<uint8_t>(k + 1);
}

void BM_Recalc_dirty_points(benchmark::State& state)
{
    Recalc_plant();
    int64_t computed = 0;
    for (auto _ : state) {
        // Pending bits are set again before each run, inside the measured time. 208 points need
        // seven 32-bit words (224 bits).
        for (int32_t w = 0; w < 7; ++w)
            pv::dbsy_calc_pt_pending(w) = -1;
        Recalc_dirty_points();
        computed += CMOPT_COUNT;
    }
    // Looks at the statuses left by the last run, so that formulas ending in an error are not
    // reported as a valid time.
    int32_t good = 0;
    for (int32_t c = 1; c <= CAL; ++c)
        good += pv::dbsy_point_status_cal(c - 1) == IO_STATUS_GOOD;
    state.counters["points"] = benchmark::Counter(static_cast<double>(computed), benchmark::Counter::kIsRate);
    state.counters["good_cal_points"] = good;
    if (good != CAL)
        state.SkipWithError("the calculated points are not all good");
}
BENCHMARK(BM_Recalc_dirty_points)->Unit(benchmark::kMicrosecond);

void BM_Check_io_point_timeouts(benchmark::State& state)
{
    Defaults();
    // Entries get an age of 125 s (silent) or 10 s (heard), on either side of the 120 s limit.
    constexpr int32_t TIMEOUT = 120, NOW_ON = 100000;
    pv::syst_io_network_status() = 255;
    pv::syst_current_on_sec() = NOW_ON;
    pv::syst_comm_timeout_rco() = TIMEOUT;
    pv::syst_comm_timeout_rcv() = TIMEOUT;
    pv::syst_comm_timeout_cal() = TIMEOUT;
    for (int32_t k = 0; k < DIM_SIZE_NTYPE; ++k)
        pv::syst_comm_timeout_std(Bdpt_kind_from_number(k)) = TIMEOUT;
    for (int32_t e = 0; e < DBSY_MODULE_LIST_MAX; ++e) {
        uint8_t(&m)[3] = pv::dbsy_module_list(e);
        // One entry in five is an RCO module, which also needs a number in the third byte; the
        // others keep 0 there.
        const bool rco = e % 5 == 0;
        m[0] = static_cast<uint8_t>(rco ? Bdpt_kind_number(IOTYP_RCO) : e % DIM_SIZE_NTYPE);
        m[1] = static_cast<uint8_t>(e % 99 + 1);
        m[2] = static_cast<uint8_t>(rco ? e % 9 + 1 : 0);
        // The silent quarter cuts across both sorts of module, as 4 and 5 share no factor: entry 0
        // is a silent RCO module, entry 5 a heard one.
        const int32_t age = e % 4 == 0 ? TIMEOUT + 5 : 10;
        if (rco) {
            pv::dbsy_last_msg_time_rco(m[1] - 1, m[2] - 1) = NOW_ON - age;
            pv::dbsy_node_status_rco(m[1] - 1, m[2] - 1) = 1;
        } else {
            pv::dbsy_last_msg_time(Bdpt_kind_from_number(m[0]), m[1] - 1) = NOW_ON - age;
            pv::dbsy_node_status(Bdpt_kind_from_number(m[0]), m[1] - 1) = 1;
        }
    }
    for (int32_t e = 0; e < DBSY_POINT_LIST_MAX; ++e) {
        DBSY_POINT_REC r{};
        const int32_t c = e % CAL + 1;
        const int32_t age = e % 4 == 0 ? TIMEOUT + 5 : 10;
        r.kind = e % 2 ? BDPT_KIND_SI : BDPT_KIND_OI;
        r.pt = static_cast<uint8_t>(c);
        // The remainder selects how an entry is watched, mixing the three paths evenly through the
        // list.
        switch (e % 3) {
        case 0:   // received from another unit
            r.bcast = 2;
            r.point = static_cast<uint8_t>(e % 255 + 1);
            // Received points have one time table per kind: index 0 for SI (odd entries), 1 for OI
            // (even entries).
            pv::dbsy_last_msg_time_rcv(e % 2 ? 0 : 1, r.point - 1) = NOW_ON - age;
            pv::dbsy_point_status_rcv(e % 2 ? 0 : 1, r.point - 1) = 1;
            break;
        case 1:   // a calculated point's own entry
            r.iotyp = IOTYP_CAL;
            break;
        default:   // a point on a node: not watched here
            r.point = static_cast<uint8_t>(e % 255 + 1);
            r.addr = static_cast<uint8_t>(e % BOARDS + 1);
            break;
        }
        std::memcpy(pv::dbsy_point_list(e), &r, sizeof r);
        // Several entries share a calculated point, but 96 is a multiple of 4, so they all write
        // the same age: entries 1 and 97 both give point 2 an age of 10 s.
        pv::dbsy_last_msg_time_cal(c - 1) = NOW_ON - age;
        pv::dbsy_point_status_cal(c - 1) = 1;
        pv::alms_cal_comm_error(c - 1) = 2;
    }
    // The clock stands still and nothing is set up again between calls, so later calls work on
    // whatever state the first one left.
    for (auto _ : state)
        Check_io_point_timeouts();
    state.counters["entries"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (DBSY_MODULE_LIST_MAX + DBSY_POINT_LIST_MAX),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Check_io_point_timeouts)->Unit(benchmark::kMicrosecond);

}  // namespace
