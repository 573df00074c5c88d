#include "control/refr/defrost.h"

#include "control/refr/circuit.h"
#include "control/refr/eepr.h"
#include "control/common/pointio.h"
#include "control/refr/refr_state.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/countdown.h"

namespace {
// Termination types (rfct_defr_term_type).
enum TERM_TYPE : int32_t {
    TERM_SENSORS = 0,    // termination sensors rfct_anlg_defr_term
    TERM_CASE = 1,       // case sensors rfct_case_temp
    TERM_DIGITAL = 2,    // digital inputs rfct_digi_defr_term
    TERM_TIME = 3,       // time only
    TERM_HOT_GAS = 4,    // the suction group's hot-gas return sensor
};
// Termination methods (rfct_defr_term_method); 4 and up name a single sensor (method - 3).
enum TERM_METHOD : int32_t { TM_ANY = 0, TM_ALL = 1, TM_AVERAGE = 2, TM_EACH_CASE = 3, TM_SINGLE = 4 };
// Fan start methods (rfct_defr_fan_start_method); 3 and up name a single sensor.
enum FAN_START_METHOD : int32_t { FS_ANY = 0, FS_UNTIL_ANY_BELOW = 1, FS_AVERAGE = 2 };

uint16_t Seconds16(int32_t s) { return static_cast<uint16_t>(s < 0 ? 0 : (s > 0xFFFE ? 0xFFFE : s)); }

// A time of day (hhmm) plus minutes, with the carry of whole hours and the wrap past midnight
// noted: the window [start, end) then holds now >= start or now < end.
struct WINDOW {
    int32_t start;
    int32_t end;
    bool wraps;
};

WINDOW Window_of(int32_t start, int32_t minutes)
{
    int32_t m = start % 100 + minutes;
    if (m >= 60)
        m += (100 - 60) * (m / 60);   // whole hours carried: m / 60 * 100 + m % 60
    WINDOW w{start, m + start - start % 100, false};
    if (w.end > 2359) {
        w.end %= 2400;
        w.wraps = true;
    }
    return w;
}

bool In_window(const WINDOW& w, int32_t now)
{
    return w.wraps ? (now >= w.start || now < w.end) : (w.start <= now && now < w.end);
}

int32_t Pump_out_minutes()
{
    return pv::rfct_pump_out_enabl(Sg(), Ct()) ? pv::rfct_defr_pump_out_interval(Sg(), Ct()) : 0;
}

// The termination set point in tenths (the alternate one under dual temperature).
int32_t Term_setpoint_tenths()
{
    return Dual_temp_active() ? pv::rfct_alt_defr_temp_term_sp(Sg(), Ct())
                              : pv::rfct_defr_temp_term_sp(Sg(), Ct());
}

int32_t Sensor_count()
{
    const int32_t n = pv::rfct_num_of_sensors_per_circ(Sg(), Ct());
    return n > REFR_CASES ? REFR_CASES : n;
}

// Cases the sensor-type termination looks at: the first only, unless every case has its own
// input (rfct_term_input_each_case); the case sensors are always all looked at.
int32_t Cases_looked_at(int32_t term_type)
{
    const int32_t n = Sensor_count();
    if (term_type == TERM_CASE || pv::rfct_term_input_each_case(Sg(), Ct()))
        return n;
    return n < 1 ? n : 1;
}

// A termination reading of case c (1-based) in tenths, by the termination type.  Digital inputs
// read 0 or 1.  False when the case has no readable input.
bool Term_reading(int32_t term_type, int32_t c, int32_t* v, bool valid_only = false)
{
    const int32_t sg = Sg(), ct = Ct();
    switch (term_type) {
    case TERM_SENSORS:
    case TERM_CASE: {
        const int32_t p = term_type == TERM_SENSORS ? pv::rfct_anlg_defr_term(sg, ct, c - 1)
                                                     : pv::rfct_case_temp(sg, ct, c - 1);
        if (!Anlg_read_tenths(BDPT_KIND_SI, p, v))
            return false;
        return !valid_only || pvn::anlg_value_error(p) == 0;
    }
    case TERM_DIGITAL:
        return Digi_read(BDPT_KIND_OI, pv::rfct_digi_defr_term(sg, ct, c - 1), v);
    default:
        return false;
    }
}

void Store_term_relays(int32_t cases, int32_t result)
{
    for (int32_t c = 1; c <= cases && c <= REFR_CASES; ++c)
        term_relay[Sg()][Ct()][c - 1] = static_cast<uint8_t>(result);
}

float Term_sensor_degf(int32_t c, bool* ok)
{
    float t = 0.0f;
    *ok = Anlg_read(BDPT_KIND_SI, pv::rfct_anlg_defr_term(Sg(), Ct(), c - 1), &t);
    return t;
}

// Same node and same module: the two valve points share a board.
bool Same_valve_module(int32_t p, int32_t q)
{
    BDPT_REC a, b;
    Bdpt_lookup(&a, BDPT_KIND_VO, p);
    Bdpt_lookup(&b, BDPT_KIND_VO, q);
    return a.kind != BDPT_KIND_INVALID && b.kind != BDPT_KIND_INVALID && a.node == b.node &&
           a.board == b.board;
}

bool Defrosting(int32_t status) { return status == CIRC_DEFROSTING || status == CIRC_MANUAL_DEFROST; }

void Fans_off_direct()
{
    const int32_t p = pv::rfct_fan_cntl(Sg(), Ct());
    if (Digi_override(p) == 0)
        Digi_output_direct(0, p);
}

// Load the fan-delay countdown (with start on time) and mark the fans to be restarted.
void Arm_fans()
{
    if (pv::rfct_defr_strt_fan_ontime(Sg(), Ct()))
        *Circuit_countdown(CTT_FAN_DELAY) = Seconds16(pv::rfct_defr_fan_delay_time_sp(Sg(), Ct()) * 60);
    take_care_of_fans[Sg()][Ct()] = 1;
}

bool Stop_temperature_reached()
{
    if (!pv::rfct_defr_stop_fan_ontemp(Sg(), Ct()))
        return false;
    // The set point as a whole number of degrees against the control value.
    const int32_t sp = pv::rfct_defr_fan_stop_temp_sp(Sg(), Ct()) / 10;
    return static_cast<float>(sp) <= static_cast<float>(pv::rfct_temp_cntl_value(Sg(), Ct())) / 10.0f;
}
}   // namespace

int32_t Defrost_due() { return Defrost_due(Dual_temp_active()); }

int32_t Defrost_due(bool dual)
{
    const int32_t sg = Sg(), ct = Ct();
    if (pv::rfct_defr_skip_enable(sg, ct)) {
        const int64_t completed = pv::rfct_defr_time_completed(sg, ct);
        const int64_t hours = pv::rfct_defr_min_time_between(sg, ct);
        if (completed + hours * 3600 > pv::syst_current_tot_sec()) {
            const bool override = pv::rfct_defr_skip_override(sg, ct) &&
                                  pv::glob_calculated_dewpoint() > pv::rfct_defr_skip_override_sp(sg, ct);
            if (!override)
                return 0;
        }
    }
    const int32_t interval = dual ? pv::rfct_alt_defr_interval(sg, ct) : pv::rfct_defr_interval(sg, ct);
    int32_t extra = 0;
    if (pv::rfct_min_defr_enable(sg, ct) && interval < pv::rfct_min_defr_time(sg, ct))
        extra = pv::rfct_min_defr_time(sg, ct) - interval;
    const int32_t minutes = interval + extra + Pump_out_minutes();
    const int32_t now = pv::syst_current_time();
    int32_t n = pv::rfct_defr_num_per_day(sg, ct);
    if (n > dim_kind[DK_SCHDD].count)
        n = dim_kind[DK_SCHDD].count;
    // The circuit's start times as one row (n is at most its length): the schedule is looked at
    // for every circuit on each circuit pass.
    const uint16_t* starts = &pv::rfct_defr_start_time(sg, ct, 0);
    for (int32_t d = n; d >= 1; --d)
        if (In_window(Window_of(starts[d - 1], minutes), now))
            return d;
    return 0;
}

int32_t Defrost_continue()
{
    const int32_t sg = Sg(), ct = Ct();
    const int32_t d = defrost_number[sg][ct];
    if (pv::rfct_min_defr_enable(sg, ct) && d != 0 && d <= dim_kind[DK_SCHDD].count) {
        const WINDOW w = Window_of(pv::rfct_defr_start_time(sg, ct, d - 1),
                                   pv::rfct_min_defr_time(sg, ct) + Pump_out_minutes());
        if (In_window(w, pv::syst_current_time()))
            return 1;
    }
    if (pv::rfct_algo_status(sg, ct) == CIRC_MANUAL_DEFROST && !pv::rfct_defr_man_term_enable(sg, ct))
        return 1;
    if (pv::rfct_defr_term_type(sg, ct) == TERM_HOT_GAS) {
        float t = 0.0f;
        // Without a hot-gas return reading the defrost runs on to its time.
        if (!Anlg_read(BDPT_KIND_SI, pv::rfsg_hot_gas_return(sg), &t))
            return 1;
        const int32_t sp = Term_setpoint_tenths() / 10;
        return static_cast<float>(sp) >= t ? 1 : 0;
    }
    switch (pv::rfct_defr_term_method(sg, ct)) {
    case TM_ANY: return Defr_term_any();
    case TM_ALL: return Defr_term_all();
    case TM_AVERAGE: return Defr_term_average();
    case TM_EACH_CASE: return Defr_term_each_case();
    default: return Defr_term_single();
    }
}

// Stop when an input is above the set point (a digital input: on).
int32_t Defr_term_any()
{
    const int32_t type = pv::rfct_defr_term_type(Sg(), Ct());
    int32_t result = 1;
    if (type != TERM_TIME) {
        const int32_t sp = Term_setpoint_tenths();
        const int32_t cases = Cases_looked_at(type);
        for (int32_t c = 1; c <= cases; ++c) {
            int32_t v = 0;
            if (!Term_reading(type, c, &v))
                continue;
            if (type == TERM_DIGITAL ? v != 0 : v > sp) {
                result = 0;
                break;
            }
        }
    }
    Store_term_relays(Sensor_count(), result);
    return result;
}

// Continue while an input is at or below the set point (a digital input: off).
int32_t Defr_term_all()
{
    const int32_t type = pv::rfct_defr_term_type(Sg(), Ct());
    int32_t result = 0;
    if (type != TERM_TIME) {
        const int32_t sp = Term_setpoint_tenths();
        const int32_t cases = Cases_looked_at(type);
        for (int32_t c = 1; c <= cases; ++c) {
            int32_t v = 0;
            if (!Term_reading(type, c, &v))
                continue;
            if (type == TERM_DIGITAL ? v == 0 : v <= sp) {
                result = 1;
                break;
            }
        }
    }
    Store_term_relays(Sensor_count(), result);
    return result;
}

// Continue while the set point is at or above the average of the valid inputs (digital: while
// more than half the inputs are off); no valid input ends the defrost.
int32_t Defr_term_average()
{
    const int32_t type = pv::rfct_defr_term_type(Sg(), Ct());
    const int32_t cases = Cases_looked_at(type);
    int32_t result = 0;
    if (type == TERM_DIGITAL) {
        int32_t off = 0;
        for (int32_t c = 1; c <= cases; ++c) {
            int32_t v = 0;
            if (Term_reading(type, c, &v) && v == 0)
                ++off;
        }
        result = 2 * off > cases ? 1 : 0;
    } else if (type != TERM_TIME) {
        int64_t sum = 0;
        int32_t valid = 0;
        for (int32_t c = 1; c <= cases; ++c) {
            int32_t v = 0;
            if (Term_reading(type, c, &v, true)) {
                sum += v;
                ++valid;
            }
        }
        if (valid)
            result = static_cast<double>(Term_setpoint_tenths()) >=
                             static_cast<double>(sum) / static_cast<double>(valid)
                         ? 1 : 0;
    }
    Store_term_relays(cases, result);
    return result;
}

// Each case on its own: continue while its input is at or below the set point; the defrost goes
// on while any case does.
int32_t Defr_term_each_case()
{
    const int32_t type = pv::rfct_defr_term_type(Sg(), Ct());
    if (type == TERM_TIME)
        return 0;
    const int32_t sp = Term_setpoint_tenths();
    const int32_t n = Sensor_count();
    int32_t result = 0;
    for (int32_t c = 1; c <= n; ++c) {
        int32_t v = 0;
        int32_t go_on = 0;
        if (Term_reading(type, c, &v))
            go_on = type == TERM_DIGITAL ? (v == 0) : (sp >= v);
        term_relay[Sg()][Ct()][c - 1] = static_cast<uint8_t>(go_on);
        result |= go_on;
    }
    return result;
}

// One input (method - 3) decides: continue while the set point is at or above it.
int32_t Defr_term_single()
{
    const int32_t type = pv::rfct_defr_term_type(Sg(), Ct());
    int32_t result = 1;
    if (type != TERM_TIME) {
        const int32_t c = pv::rfct_defr_term_method(Sg(), Ct()) - 3;
        int32_t v = 0;
        if (c >= 1 && c <= REFR_CASES && Term_reading(type, c, &v))
            result = type == TERM_DIGITAL ? (v == 0) : (Term_setpoint_tenths() >= v);
    }
    Store_term_relays(Sensor_count(), result);
    return result;
}

void Fans_on_at_defrost_start()
{
    const int32_t sg = Sg(), ct = Ct();
    if (!pv::rfct_fan_control_enable(sg, ct) || !pv::rfct_defr_fans_on_during_def(sg, ct))
        return;
    const int32_t p = pv::rfct_fan_cntl(sg, ct);
    if (Digi_value(p) == 0 && Digi_override(p) == 0)
        Digi_output_direct(1, p);
}

void Defrost_fans_step(int32_t status)
{
    const int32_t sg = Sg(), ct = Ct();
    if (!pv::rfct_fan_control_enable(sg, ct))
        return;
    const int32_t p = pv::rfct_fan_cntl(sg, ct);
    const bool overridden = Digi_override(p) != 0;
    const bool on_during = pv::rfct_defr_fans_on_during_def(sg, ct) != 0;
    const bool no_drip = pv::rfct_defr_dripdown_interval(sg, ct) == 0;
    const bool start_on_time = pv::rfct_defr_strt_fan_ontime(sg, ct) != 0;
    if (Defrosting(status)) {
        if (on_during) {
            if (!overridden && Stop_temperature_reached())
                Fans_off_direct();
            else if (no_drip && pv::rfct_defr_stop_fan_ontemp(sg, ct) && start_on_time)
                Arm_fans();
        } else if (!overridden) {
            if (no_drip && start_on_time)
                Arm_fans();
            else
                Fans_off_direct();
        }
        return;
    }
    if (overridden)
        return;
    if (!on_during) {
        Arm_fans();
        return;
    }
    if (Digi_value(p)) {
        if (Stop_temperature_reached())
            Fans_off_direct();
    } else if (pv::rfct_defr_stop_fan_ontemp(sg, ct)) {
        Arm_fans();
    }
}

int32_t Fan_start_wait()
{
    const int32_t sg = Sg(), ct = Ct();
    int32_t n = Sensor_count();
    if (pv::rfct_defr_term_type(sg, ct) == TERM_SENSORS && !pv::rfct_term_input_each_case(sg, ct) && n > 1)
        n = 1;
    const float sp = static_cast<float>(pv::rfct_defr_fan_start_temp_sp(sg, ct)) / 10.0f;
    const int32_t method = pv::rfct_defr_fan_start_method(sg, ct);
    switch (method) {
    case FS_ANY:
        for (int32_t c = 1; c <= n; ++c) {
            bool ok = false;
            const float t = Term_sensor_degf(c, &ok);
            if (ok && t >= sp)
                return 1;
        }
        return 0;
    case FS_UNTIL_ANY_BELOW:
        for (int32_t c = 1; c <= n; ++c) {
            bool ok = false;
            const float t = Term_sensor_degf(c, &ok);
            if (ok && t < sp)
                return 0;
        }
        return 1;
    case FS_AVERAGE: {
        float sum = 0.0f;
        int32_t valid = 0;
        for (int32_t c = 1; c <= n; ++c) {
            float t = 0.0f;
            if (Anlg_read_valid(BDPT_KIND_SI, pv::rfct_anlg_defr_term(sg, ct, c - 1), &t)) {
                sum += t;
                ++valid;
            }
        }
        return valid && sum / static_cast<float>(valid) >= sp ? 1 : 0;
    }
    default: {
        // The sensor numbered by the termination method (method - 2).
        const int32_t c = pv::rfct_defr_term_method(sg, ct) - 2;
        if (c < 1 || c > REFR_CASES)
            return 0;
        bool ok = false;
        const float t = Term_sensor_degf(c, &ok);
        return ok && t >= sp ? 1 : 0;
    }
    }
}

void Fan_delay_step()
{
    const int32_t sg = Sg(), ct = Ct();
    bool start = false;
    if (!pv::rfct_defr_fan_delay_cntl(sg, ct))
        start = true;
    else if (pv::rfct_defr_strt_fan_ontime(sg, ct))
        start = Timer16_start_expired(Circuit_countdown(CTT_FAN_DELAY),
                                      Seconds16(pv::rfct_defr_fan_delay_time_sp(sg, ct) * 60)) != 0;
    else
        start = Fan_start_wait() == 0;
    if (!start)
        return;
    Timer16_stop(Circuit_countdown(CTT_FAN_DELAY));
    take_care_of_fans[sg][ct] = 0;
    const int32_t p = pv::rfct_fan_cntl(sg, ct);
    if (Digi_override(p) == 0)
        Digi_output_direct(1, p);
}

bool Eepr_defrost_ready()
{
    const int32_t sg = Sg(), ct = Ct();
    const int32_t valve = pv::rfct_temp_cntl_vo(sg, ct);
    EEPR_LOOP& loop = eepr_loop[sg][ct];
    const bool no_output = pv::rfct_defr_type(sg, ct) == DEFR_NO_OUTPUT;
    if (loop.cooling_mark) {
        Db_putval(1, anlg_need_step_init, DB_IDX_POINT, valve);
        loop.cooling_mark = 0;
        eepr_dlys_added[sg][ct] = 0;
        const int32_t position = pvn::anlg_current_value(valve);
        const int32_t rate = pvn::anlg_step_rate(valve);
        int32_t dly = 0;
        // A valve without a step rate has no known close time.
        if (position > 0 && !no_output && rate > 0)
            dly = position * static_cast<int32_t>(pvn::anlg_max_steps(valve)) / rate / 1000;
        eepr_close_dly[sg][ct] = static_cast<uint16_t>(dly > 0xFFFF ? 0xFFFF : dly);
    }
    bool driven = false;
    if (pvn::anlg_need_step_init(valve) == 1) {
        Db_putval(0, anlg_need_step_init, DB_IDX_POINT, valve);
    } else if (pvn::anlg_need_step_init(valve) == 0) {
        if (Anlg_override(valve) == 0)
            Anlg_output_direct(pv::rfct_eepr_in_defrost(sg, ct) ? 100.0f : 0.0f, valve);
        driven = true;
    }
    // Once per defrost, from the pass that drives the valve (every circuit that began its defrost
    // in the same pass is in defrost by then): the circuits in defrost with a valve on this
    // valve's module close one after the other, so this circuit waits for all of them.
    if (driven && !eepr_dlys_added[sg][ct] && !no_output) {
        int32_t count = 0, longest = 0;
        for (int32_t g = 0; g < REFR_SCTN_GRPS; ++g) {
            int32_t circuits = pv::rfct_num_of_circuits(g);
            circuits = circuits > REFR_CIRCUITS ? REFR_CIRCUITS : circuits;
            for (int32_t c = 0; c < circuits; ++c) {
                if (pv::rfct_type(g, c) != RFCT_TYPE_OWN_SENSORS || !Defrosting(pv::rfct_algo_status(g, c)) ||
                    pv::rfct_temp_cntl_enabl(g, c) != TEMP_CNTL_EEPR_VALVE)
                    continue;
                const int32_t other = pv::rfct_temp_cntl_vo(g, c);
                if (other == 0 || (other != valve && !Same_valve_module(valve, other)))
                    continue;
                ++count;
                longest = eepr_close_dly[g][c] > longest ? eepr_close_dly[g][c] : longest;
            }
        }
        SW_TIMER16* t = Circuit_countdown(CTT_EVAP_CLOSE);
        if (longest * count > 0)
            *t = Seconds16(longest * count);
        else
            Timer16_stop(t);
        eepr_dlys_added[sg][ct] = 1;
    }
    return eepr_dlys_added[sg][ct] && !Timer16_running(Circuit_countdown(CTT_EVAP_CLOSE));
}

void Hot_gas_master_release()
{
    const int32_t rk = Rk();
    if (rk < 0 || rk >= REFR_RACKS)
        return;
    if (pv::rfct_defr_type(Sg(), Ct()) != DEFR_HOT_GAS) {
        number_of_hot_gas_defrosts[rk] = 0;
        return;
    }
    bool found = false;
    const int32_t slots = pv::refr_num_of_sctn_grps_per_rack(rk);
    for (int32_t j = 0; j < slots && j < REFR_SLOTS_PER_RACK && !found; ++j) {
        const int32_t g = pv::refr_sctn_grp_index(rk, j) - 1;
        if (g < 0 || g >= REFR_SCTN_GRPS)
            continue;
        int32_t circuits = pv::rfct_num_of_circuits(g);
        circuits = circuits > REFR_CIRCUITS ? REFR_CIRCUITS : circuits;
        for (int32_t c = 0; c < circuits && !found; ++c)
            found = pv::rfct_defr_type(g, c) == DEFR_HOT_GAS && Defrosting(pv::rfct_algo_status(g, c));
    }
    if (!found)
        Digi_output(0, pv::rfct_defr_mast_hot_gas_vlv(rk));
    number_of_hot_gas_defrosts[rk] = found ? 1 : 0;
}
