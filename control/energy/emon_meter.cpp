/*
 * Counts energy and volume in two passes over the meters. The meter pass turns each pulse or kW
 * input into energy per time slot, derives demand, totals, peak and history from the slots, and
 * sends the selected meter's demand to the demand-limit task. The consumption pass measures a
 * pulse count against the start count of each period and closes the periods at the hour mark.
 * Results go to parameters; the kW sums, the divider and the node days stay in memory. The slot
 * lengths hold only if the meter pass runs every 15 seconds.
 */
#include "control/energy/emon_meter.h"

#include <cmath>
#include <cstdint>

#include "control/energy/emonhist.h"
#include "control/common/pointio.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"

EMON_KW_SUM emon_kw_sum[EMON_METERS];
uint8_t emon_divider = 0;
int32_t emon_node_day[EMON_METER_NODES];

namespace {
constexpr BDPT_KIND NODE_KIND_METER = BDPT_KIND_EM;           // the energy-meter nodes
constexpr int32_t NODE_ROW_METER = Bdpt_kind_number(NODE_KIND_METER) + 1;   // their row by number
constexpr int32_t COUNTER_SPAN = 65536;       // the pulse counters are 16-bit
constexpr int32_t WRAP_LIMIT = 10;            // a backward step of fewer pulses is a wrap
// Compared with <=, so it admits the same backward steps as WRAP_LIMIT, which is compared with <.
constexpr int32_t CNSM_WRAP_LIMIT = 9;
constexpr int32_t SLOW_WINDOW = 31;           // windows from 31 minutes: slots of 60 s
constexpr int32_t MEDIUM_WINDOW = 16;         // 16-30 minutes: slots of 30 s
constexpr int32_t SLOT_SLOW = 60, SLOT_MEDIUM = 30, SLOT_FAST = 15;
constexpr int32_t WINDOW_MAX = 60;
constexpr int32_t DIVIDER_STEPS = 4;
constexpr int32_t WH_PER_KWH = 1000;
constexpr int32_t SECONDS_PER_HOUR = 3600;
constexpr int32_t SECONDS_PER_DAY = 86400;
constexpr int32_t MINUTES_PER_HOUR = 60;
constexpr int32_t HHMM_HOURS = 100;
constexpr int32_t HOUR_MARK_MINUTES = 5;      // the hour's values are stored in its first 5 minutes
constexpr int32_t TENTHS = 10;
constexpr int32_t HALF_TENTH_WH = 50, WH_PER_TENTH = 100;
constexpr int32_t NETWORK_READY = 0xFF;       // syst_io_network_status
constexpr int32_t DAY_CHANGE_BEFORE = 199;    // syst_current_time up to 01:59
constexpr int32_t MONDAY = 1;
constexpr int32_t JANUARY = 1;

int32_t Clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

// Compares after clamping, so a value beyond 32 bits is not written again on every pass once its
// limit is stored.
template <class T, class... A>
void Put_if_changed(const T& stored, int64_t value, int32_t pnum, A... idx)
{
    const int32_t v = Clamp32(value);
    if (static_cast<int32_t>(stored) != v)
        Gl_putval(v, pnum, idx...);
}

// A real value of a meter node (the node parameters keep tenths).
double Node_f(int32_t pnum, int32_t node) { return Db_getfval(pnum, DB_IDX_POINT, node); }

void Putf_if_changed(int32_t pnum, int32_t node, double value)
{
    // Compares in tenths, the resolution the node parameters keep: 12.34 and 12.26 both round to
    // 123 and cause no write.
    if (std::lround(Node_f(pnum, node) * 10) != std::lround(value * 10))
        Gl_putfval(value, pnum, DB_IDX_POINT, node);
}

// The meter's input point, its record, and whether it is allocated.
bool Input(int32_t pnum, int32_t m, BDPT_REC* rec)
{
    *rec = BDPT_REC{};
    Db_getbp(rec, pnum, m);
    if (rec->point == 0 || rec->kind == BDPT_KIND_INVALID)
        return false;
    return Point_configured(rec->kind, rec->point);
}

// Gives the meter's node the status of the board that carries its input, and renews the last
// message time only while that status is 1. The range checks come first because node, rec.node and
// rec.board all serve as array indexes.
void Freshness(const BDPT_REC& rec, int32_t node)
{
    if (node < 1 || node > dim_kind[DK_NADDR].count)
        return;
    if (rec.node < 1 || rec.node > dim_kind[DK_RCOND].count || rec.board < 1 || rec.board > dim_kind[DK_RCOMD].count)
        return;
    const int32_t status = pvn::dbsy_node_status_rco(rec.node, rec.board);
    Put_if_changed(pv::dbsy_node_status(NODE_KIND_METER, node - 1), status, dbsy_node_status, NODE_ROW_METER,
                   node);
    if (status == 1)
        Put_if_changed(pv::dbsy_last_msg_time(NODE_KIND_METER, node - 1), pv::syst_current_on_sec(),
                       dbsy_last_msg_time, NODE_ROW_METER, node);
}

void Send_demand(int16_t tenths)
{
    MSG_BUF* msg = nullptr;
    if (!Get_buffer(POOL_TASK, &msg))
        return;   // no buffer: the sample is dropped
    // High byte first, the order in which Deml_task puts the sample together again.
    const uint8_t payload[2] = {static_cast<uint8_t>(static_cast<uint16_t>(tenths) >> 8),
                                static_cast<uint8_t>(static_cast<uint16_t>(tenths) & 0xFF)};
    const uint16_t unit = static_cast<uint16_t>(this_81_addr << 8);
    Fill_data_msg(msg, static_cast<uint16_t>(unit | DEML_ID), payload, sizeof payload,
                  static_cast<uint16_t>(unit | BOOL_ID), EMON_DEMAND_CODE, 0, EMON_DEMAND_TAG, EMON_DEMAND_COMMAND,
                  EMON_DEMAND_MODE);
    Send_task_msg(msg);
}

// The meter node's hourly and daily kWh (kwh: the kWh reading).
void Hour_and_day(int32_t node, double kwh)
{
    // The stored flag makes the first pass in minutes 0 to 4 the only one that books the hour;
    // from minute 5 on it is cleared for the next hour. A reading of 1250.3 after 1238.1 books
    // 12.2 kWh, so the difference must be taken before the last-hour value is overwritten.
    const int32_t n0 = node - 1;
    const int32_t minute = pv::syst_current_time() % HHMM_HOURS;
    if (minute >= HOUR_MARK_MINUTES) {
        Put_if_changed(pv::octl_emon_kwh_last_hour_stored(n0), 0, octl_emon_kwh_last_hour_stored, DB_IDX_POINT, node);
        return;
    }
    if (pv::octl_emon_kwh_last_hour_stored(n0) != 0)
        return;
    const double hourly = kwh - Node_f(octl_emon_kwh_last_hour_value, node);
    Gl_putfval(hourly, octl_emon_acc_kwh_hourly, DB_IDX_POINT, node);
    Gl_putfval(kwh, octl_emon_kwh_last_hour_value, DB_IDX_POINT, node);
    Gl_putval(1, octl_emon_kwh_last_hour_stored, DB_IDX_POINT, node);
    const int32_t today = static_cast<int32_t>(Time_to_seconds() / SECONDS_PER_DAY);
    // Day 0 means that no day is known since the reset; taking today then carries the stored daily
    // total on instead of clearing it.
    if (emon_node_day[n0] == 0)
        emon_node_day[n0] = today;
    if (emon_node_day[n0] != today) {
        emon_node_day[n0] = today;
        Gl_putfval(0.0, octl_emon_acc_kwh_daily, DB_IDX_POINT, node);
    } else {
        Gl_putfval(Node_f(octl_emon_acc_kwh_daily, node) + hourly, octl_emon_acc_kwh_daily, DB_IDX_POINT, node);
    }
}

void Meter(int32_t m)
{
    // pv:: accessors count meters from 0, while Gl_putval, pvn:: and Input count from 1, hence
    // both m and m0.
    const int32_t m0 = m - 1;
    const int32_t node = pv::emon_addr(m0);
    if (node == 0)
        return;
    const EMON_IS_AN_EMON type = pv::emon_is_an_emon(m0);
    BDPT_REC rec{};
    int64_t reading = 0;
    if (type == EMON_IS_AN_EMON_PULSE && pv::emon_pulse_input(m0) != 0) {
        if (!Input(emon_pulse_input, m, &rec))
            return;
        reading = pvn::anlg_count(rec.point);
    } else if (type == EMON_IS_AN_EMON_ECI_KW && pv::emon_eci_kw_input(m0) != 0) {
        if (!Input(emon_eci_kw_input, m, &rec))
            return;
        float kw = 0.0f;
        Anlg_read(rec.kind, rec.point, &kw);
        reading = static_cast<int64_t>(kw);   // whole kW
        // Summed on every pass, also when no sample is due, so that a slot gets the average of all
        // its readings.
        emon_kw_sum[m0].sum += reading;
        ++emon_kw_sum[m0].count;
    } else {
        return;
    }
    Freshness(rec, node);

    int64_t last = pv::emon_last_sample(m0);
    // A restart request takes two passes: this one replaces it with EMON_NO_READING, and the next
    // takes the present reading as its start, so a pulse meter's first energy is 0. Both markers
    // lie above any 16-bit count and cannot be mistaken for one.
    if (last >= EMON_RESTART) {
        Gl_putval(EMON_NO_READING, emon_last_sample, m);
        return;
    }
    if (last == EMON_NO_READING)
        last = reading;
    // A small backward step is a counter wrap: from 65530 to 2 is 8 pulses, so last becomes -6 and
    // the difference 8. Any other backward step is taken as a counter restarted from zero: from
    // 500 to 20 counts 20 pulses.
    if (reading < last) {
        if (reading + COUNTER_SPAN - last < WRAP_LIMIT)
            last -= COUNTER_SPAN;
        else
            last = 0;
    }

    // Each band needs at most 60 slots: 10 minutes take 40 slots of 15 s, 20 minutes 40 of 30 s,
    // and 45 minutes 45 of 60 s. The divider picks every pass, every second or every fourth to
    // match the slot length.
    int32_t w = pv::emon_sample_window_time(m0);
    w = w < 1 ? 1 : w > WINDOW_MAX ? WINDOW_MAX : w;
    int32_t slots = 0, slot_seconds = 0;
    bool sampled = false;
    if (w >= SLOW_WINDOW) {
        slots = w;
        slot_seconds = SLOT_SLOW;
        sampled = emon_divider == 0;
    } else if (w >= MEDIUM_WINDOW) {
        slots = 2 * w;
        slot_seconds = SLOT_MEDIUM;
        sampled = emon_divider % 2 == 0;
    } else {
        slots = 4 * w;
        slot_seconds = SLOT_FAST;
        sampled = true;
    }
    // The last sample is left as it was, so pulses of the skipped passes are counted when the slot
    // is due.
    if (!sampled)
        return;

    int64_t energy = 0;
    if (type == EMON_IS_AN_EMON_PULSE) {
        energy = (reading - last) * static_cast<int64_t>(pv::emon_watt_hours_per_pulse(m0));
    } else {
        EMON_KW_SUM& s = emon_kw_sum[m0];
        // Average kW over the slot as watt-hours, multiplied out before the one division to keep
        // precision: four readings of 30 kW in a 60 s slot give 120 * 1000 * 60 / (4 * 3600) = 500
        // Wh. Without readings the energy stays 0.
        if (s.count > 0)
            energy = s.sum * WH_PER_KWH * slot_seconds / (static_cast<int64_t>(s.count) * SECONDS_PER_HOUR);
        s = EMON_KW_SUM{};
        // A kW input has no counter to compare with; storing 0 also replaces the EMON_NO_READING
        // marker.
        reading = 0;
    }
    int32_t index = pv::emon_sample_index(m0);
    // The index is 1-based, and one left over from a longer window starts again at 1.
    index = index < 1 || index > slots ? 1 : index;
    Gl_putval(Clamp32(energy), emon_samples, m, index);
    Put_if_changed(pv::emon_last_sample(m0), reading, emon_last_sample, m);
    index = index >= slots ? 1 : index + 1;
    Put_if_changed(pv::emon_sample_index(m0), index, emon_sample_index, m);

    // The energy of the window scaled to one hour is the demand: 2500 Wh in 15 minutes give 10000
    // W, or 10 kW. The new sample must be in its slot before this sum.
    int64_t window = 0;
    for (int32_t i = 0; i < slots; ++i)
        window += pv::emon_samples(m0, i);
    const int64_t watts = window * MINUTES_PER_HOUR / w;
    const double kw = static_cast<double>(watts) / WH_PER_KWH;

    // Element 0 holds whole kWh and element 1 the watt-hours left over, so no fraction is lost
    // between samples: 950 left plus 120 new carries one kWh and keeps 70.
    const int64_t rem = static_cast<int64_t>(pv::emon_total_consumption(m0, 1)) + energy;
    const int64_t kwh = static_cast<int64_t>(pv::emon_total_consumption(m0, 0)) + rem / WH_PER_KWH;
    const int64_t keep = rem % WH_PER_KWH;
    Put_if_changed(pv::emon_total_consumption(m0, 0), kwh, emon_total_consumption, m, 1);
    Put_if_changed(pv::emon_total_consumption(m0, 1), keep, emon_total_consumption, m, 2);
    // The reading in tenths of a kWh.  The node's kWh parameters store tenths themselves: they are
    // given kWh, so that one kWh reads 1.0 as a generic meter's does.
    const int64_t a = kwh * TENTHS + (keep + HALF_TENTH_WH) / WH_PER_TENTH;
    // The remainder is rounded to the nearest tenth and may carry: 12 kWh and 960 Wh give 120 + 10
    // = 130 tenths, or 13.0 kWh.
    const double reading_kwh = static_cast<double>(a) / TENTHS;

    // Nodes above this have no element in emon_node_day, so they get no node values, but history
    // and demand still follow.
    if (node <= EMON_METER_NODES) {
        Hour_and_day(node, reading_kwh);
        if (kw > Node_f(octl_emon_peak_kw, node)) {
            Gl_putfval(kw, octl_emon_peak_kw, DB_IDX_POINT, node);
            Gl_putval(static_cast<int32_t>(Time_to_seconds()), octl_emon_last_peak_kw_time, DB_IDX_POINT, node);
        }
        Putf_if_changed(octl_emon_acc_kwh, node, reading_kwh);
        Putf_if_changed(octl_emon_cur_kw, node, kw);
    }
    if (pv::emon_hist_enable(m0) != 0) {
        // The kWh value goes first, so a new day's record opens with its start reading and the kW
        // value then adds its sample and peak.
        Emon_hist_record(m, EMON_HIST_KWH, Clamp32(a));
        Emon_hist_record(m, EMON_HIST_KW, Emon_history_tenths(kw));
    }
    if (pv::dlim_use_emon() == m)
        Send_demand(Emon_demand_tenths(kw));
}

// Consumption meters: the periods' start counts, last values and running values.
struct PERIOD {
    int32_t cnt, last, running;
};
// The rows must stay in the order of the P_ constants, which index both this table and the running
// values.
constexpr PERIOD PERIODS[] = {
    {emon_cnsm_last_hour_cnt, emon_cnsm_last_hour_val, emon_cnsm_hourly_val},
    {emon_cnsm_last_day_cnt, emon_cnsm_last_day_val, emon_cnsm_daily_val},
    {emon_cnsm_last_week_cnt, emon_cnsm_last_week_val, emon_cnsm_weekly_val},
    {emon_cnsm_last_month_cnt, emon_cnsm_last_month_val, emon_cnsm_monthly_val},
    {emon_cnsm_last_year_cnt, emon_cnsm_last_year_val, emon_cnsm_yearly_val},
};
enum { P_HOUR, P_DAY, P_WEEK, P_MONTH, P_YEAR };

int32_t Get_i(int32_t pnum, int32_t i)
{
    int32_t v = 0;
    Db_get(DB_INT, &v, pnum, i);
    return v;
}

// Closes a period: its start count := e, its last value := the running value, running := 0.
void Close_period(const PERIOD& p, int32_t i, int64_t e, int64_t running)
{
    Gl_putval(Clamp32(e), p.cnt, i);
    Gl_putval(Clamp32(running), p.last, i);
    Gl_putval(0, p.running, i);
}

void Consumption(int32_t i)
{
    const int32_t i0 = i - 1;
    BDPT_REC rec{};
    // Losing the input puts the meter back to step 0, so its hour gets a new start count when the
    // input returns.
    if (pv::emon_pulse_input(i0) == 0 || !Input(emon_pulse_input, i, &rec)) {
        Put_if_changed(pv::emon_cnsm_init_step(i0), 0, emon_cnsm_init_step, i);
        return;
    }
    // Step 0 only moves to 1 and waits a pass; step 1 takes the hour's start count below and moves
    // to 2, the normal state.
    if (pv::emon_cnsm_init_step(i0) == 0) {
        Gl_putval(1, emon_cnsm_init_step, i);
        return;
    }
    // The cast through uint32_t keeps counts from 2^31 up positive in the 64-bit arithmetic.
    const int64_t count = static_cast<uint32_t>(pvn::anlg_count_backup(rec.point));
    int64_t e = 0;
    if (pv::emon_cnsm_clear_vals(i0) != 0) {
        Gl_putval(0, emon_cnsm_clear_vals, i);
        for (const PERIOD& p : PERIODS) {
            Gl_putval(0, p.cnt, i);
            Gl_putval(0, p.last, i);
            Gl_putval(0, p.running, i);
        }
        // The present count becomes the offset, so the count since the reset, e, starts again from
        // 0. With an offset of 1200, a later count of 1500 gives 300.
        Gl_putval(Clamp32(count), emon_cnsm_reset_cnt_offset, i);
        Gl_putval(pv::syst_current_tot_sec(), emon_cnsm_reset_time, i);
        Gl_putval(pv::syst_current_day(), emon_cnsm_current_day, i);
    } else {
        const int64_t offset = static_cast<uint32_t>(pv::emon_cnsm_reset_cnt_offset(i0));
        e = offset < count ? count - offset : 0;
    }
    Put_if_changed(pv::emon_cnsm_reset_cnt(i0), e, emon_cnsm_reset_cnt, i);

    int64_t c = pv::emon_cnsm_last_hour_cnt(i0);
    if (pv::emon_cnsm_init_step(i0) == 1) {
        Gl_putval(2, emon_cnsm_init_step, i);
        // The hour starts at the present count, so pulses from before the restart stay out of it.
        // The longer periods keep their stored start counts and still include them.
        c = e;
        Put_if_changed(pv::emon_cnsm_last_hour_cnt(i0), c, emon_cnsm_last_hour_cnt, i);
    } else if (e < c) {
        // A start count of 65530 and a present count of 3 are 9 pulses apart across the wrap, so c
        // becomes -6; a larger backward step starts the hour from 0.
        c = e + COUNTER_SPAN - c <= CNSM_WRAP_LIMIT ? c - COUNTER_SPAN : 0;
        Put_if_changed(pv::emon_cnsm_last_hour_cnt(i0), c, emon_cnsm_last_hour_cnt, i);
    }
    const int64_t u = pv::emon_cnsm_units_per_pulse(i0);
    const int64_t reset_cnt = pv::emon_cnsm_reset_cnt(i0);
    Put_if_changed(pv::emon_cnsm_reset_val(i0), reset_cnt < 1 ? 0 : u * reset_cnt, emon_cnsm_reset_val, i);
    int64_t running[5] = {};
    running[P_HOUR] = (e - c) * u;
    // The longer periods use their stored start counts as they are; the wrap correction above
    // applies to the hour.
    for (int32_t p = P_DAY; p <= P_YEAR; ++p)
        running[p] = (e - Get_i(PERIODS[p].cnt, i)) * u;
    for (int32_t p = P_HOUR; p <= P_YEAR; ++p)
        Put_if_changed(Get_i(PERIODS[p].running, i), running[p], PERIODS[p].running, i);

    const int32_t minute = pv::syst_current_time() % HHMM_HOURS;
    if (minute >= HOUR_MARK_MINUTES) {
        Put_if_changed(pv::emon_cnsm_last_hour_stored(i0), 0, emon_cnsm_last_hour_stored, i);
        return;
    }
    if (pv::emon_cnsm_last_hour_stored(i0) != 0)
        return;
    Gl_putval(1, emon_cnsm_last_hour_stored, i);
    // Closing comes after the running values were computed, because the final value of each period
    // is what it stores as the last one.
    Close_period(PERIODS[P_HOUR], i, e, running[P_HOUR]);
    const int32_t today = pv::syst_current_day();
    // The day closes only at the hour marks of 00 and 01, so a pass missed at midnight has a
    // second chance an hour later. Week, month and year close only together with a day, which
    // keeps each to one closing per date.
    if (pv::emon_cnsm_current_day(i0) == today || pv::syst_current_time() > DAY_CHANGE_BEFORE)
        return;
    Gl_putval(today, emon_cnsm_current_day, i);
    Close_period(PERIODS[P_DAY], i, e, running[P_DAY]);
    if (pv::syst_current_dow() == MONDAY)
        Close_period(PERIODS[P_WEEK], i, e, running[P_WEEK]);
    if (today == 1)
        Close_period(PERIODS[P_MONTH], i, e, running[P_MONTH]);
    if (today == 1 && pv::syst_current_month() == JANUARY)
        Close_period(PERIODS[P_YEAR], i, e, running[P_YEAR]);
}
}  // namespace

int16_t Emon_demand_tenths(double kw)
{
    const double t = std::round(kw * TENTHS);   // half away from zero
    // Limits before the cast, as a double outside the target range has no defined conversion: 4000
    // kW would be 40000 tenths and becomes 32767.
    return static_cast<int16_t>(t > INT16_MAX ? INT16_MAX : t < INT16_MIN ? INT16_MIN : t);
}

uint16_t Emon_history_tenths(double kw)
{
    const double t = std::round(kw * TENTHS);
    return static_cast<uint16_t>(t > UINT16_MAX ? UINT16_MAX : t < 0 ? 0 : t);
}

void Emon_meter_pass()
{
    for (int32_t m = 1; m <= EMON_METERS; ++m)
        Meter(m);
    // Advanced after the loop, so all meters of a pass see the same divider and sample their slow
    // slots together.
    emon_divider = static_cast<uint8_t>((emon_divider + 1) % DIVIDER_STEPS);
}

void Emon_consumption_pass()
{
    int32_t n = pv::emon_num_of_meters();
    // The configured number may exceed the meter arrays, so the smaller count is used; zero or
    // less runs no meter.
    n = n < EMON_METERS ? n : EMON_METERS;
    const bool ready = pv::syst_io_network_status() == NETWORK_READY;
    for (int32_t i = 1; i <= n; ++i) {
        if (!ready) {
            // While the network is not ready every configured meter goes back to step 0, whatever
            // its type, and takes a new hour start later.
            Put_if_changed(pvn::emon_cnsm_init_step(i), 0, emon_cnsm_init_step, i);
            continue;
        }
        if (pvn::emon_is_an_emon(i) == EMON_IS_AN_EMON_PULSE_VOL)
            Consumption(i);
    }
}

void Emon_meter_reset()
{
    for (EMON_KW_SUM& s : emon_kw_sum)
        s = EMON_KW_SUM{};
    for (int32_t& d : emon_node_day)
        d = 0;
    emon_divider = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/energy/emon_meter", Emon_meter_reset};
}
