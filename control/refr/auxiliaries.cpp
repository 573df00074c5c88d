/*
 * Carries the store-wide refrigeration steps, each keeping its state between calls in file
 * variables, countdowns and the database. The statistics step walks the suction groups of the
 * existing racks, refreshes circuit loads, picks the most loaded case and credits it with the
 * elapsed minutes, folding each day into averages at midnight. The lights step sends a state when
 * an input changes or its timeout ends. The rail-heat step turns the dew point into a duty per
 * relay, then staggers the relays over one cycle. Leak relays follow two thresholds with delays,
 * and a query reports the node state of a case.
 */
#include "control/refr/auxiliaries.h"

#include <cstring>

#include "control/refr/circuit_loads.h"
#include "control/refr/circuit_nodes.h"
#include "control/common/ctllib.h"
#include "control/common/pointio.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_steps.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"
#include "nodes/devslot.h"

uint32_t rail_heat_on_time[RAIL_RELAYS];
uint32_t rail_heat_off_time[RAIL_RELAYS];

namespace {
// Statistics.
constexpr int32_t FLOAT_DYNAMIC = 4;          // rfsg_float_on_type: the float follows the cases
constexpr uint16_t NETWORK_UP = 0xFF;         // syst_io_network_status
constexpr int32_t STATS_SECONDS = 60;
constexpr int32_t CHOOSE_EVERY_MINUTES = 15;
constexpr int32_t DAY_MINUTES = 1440;
constexpr int32_t WEEK_DAYS = 7, MONTH_DAYS = 30;
constexpr uint8_t FLOAT_BUMPLESS = 3;         // float controller state: restart without a bump
// Case lights.
constexpr uint8_t LIGHTS_ITEM = 99;
// Rail heat.
constexpr int32_t DEWPOINT_PASSES = 5;        // the dew point is recomputed every sixth pass
constexpr int32_t RAIL_FROM_HUMIDITY = 1, RAIL_FROM_SENSOR = 2;
constexpr float RAIL_MIN_RANGE = 1.0f;
constexpr float FULL_DUTY = 100.0f;
// Node state of a case sensor on a remote I/O module.
constexpr uint16_t RCO_ADDR_MIN = 1101, RCO_ADDR_MAX = 28999;

// System second of the last counted statistics pass. 0 means that none has been counted yet, and
// the first pass then counts as one minute.
int32_t stats_time = 0;
// Minute of the day at the last counted pass; a smaller new value tells that midnight has passed.
uint16_t stats_day_minute = 0;
int32_t lights_active = 0;
int32_t last_on_input = 0, last_off_input = 0;
uint8_t lights_state = LIGHTS_AUTO;
// Starts at the limit, here and in the reset, so that the very first pass computes the dew point
// instead of the sixth.
int32_t dewpoint_passes = DEWPOINT_PASSES;

void Auxiliaries_reset()
{
    std::memset(rail_heat_on_time, 0, sizeof rail_heat_on_time);
    std::memset(rail_heat_off_time, 0, sizeof rail_heat_off_time);
    stats_time = 0;
    stats_day_minute = 0;
    lights_active = 0;
    last_on_input = last_off_input = 0;
    lights_state = LIGHTS_AUTO;
    dewpoint_passes = DEWPOINT_PASSES;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/auxiliaries", Auxiliaries_reset};

// The suction groups of the visited racks, as the main pass visits them.
template <class F>
void For_each_visited_sctn_grp(F&& f)
{
    // Only racks that exist count towards the wanted number. With racks 1 and 3 present and a
    // count of 2, rack 2 is passed over and rack 3 is still visited.
    const int32_t wanted = pv::refr_num_of_racks();
    int32_t visited = 0;
    for (int32_t r = 1; r <= REFR_RACKS && visited < wanted; ++r) {
        if (!pvn::refr_rack_exists(r))
            continue;
        ++visited;
        Refr_set_rack(r);
        int32_t slots = pvn::refr_num_of_sctn_grps_per_rack(r);
        slots = slots > REFR_SLOTS_PER_RACK ? REFR_SLOTS_PER_RACK : slots;
        for (int32_t j = 0; j < slots; ++j) {
            const int32_t sg = pv::refr_sctn_grp_index(r - 1, j);
            // A slot whose index is out of range is passed over without ending the walk, so gaps
            // between used slots are allowed.
            if (sg < 1 || sg > REFR_SCTN_GRPS)
                continue;
            // The position must be set before f runs, because f takes no argument and works on the
            // current suction group. After the walk the position stays on the last group visited.
            Refr_set_suction_group(sg);
            f();
        }
    }
}

// Bounds the configured count by REFR_CIRCUITS for the loops over circuits. It takes the 1-based
// group number, as the pvn readers do, whereas the pv readers take 0-based indexes.
int32_t Circuits_of(int32_t sg)
{
    const int32_t n = pvn::rfct_num_of_circuits(sg);
    return n > REFR_CIRCUITS ? REFR_CIRCUITS : n;
}

void Circuit_loads_of_sctn_grp()
{
    const int32_t n = Circuits_of(suction_group);
    for (int32_t c = 1; c <= n; ++c) {
        if (!pv::rfct_mlc_include_circuit(Sg(), c - 1))
            continue;
        // The load routines take no arguments and work on the current circuit, so it has to be set
        // before the type picks one of them.
        Refr_set_circuit(c);
        switch (pv::rfct_type(Sg(), c - 1)) {
        case RFCT_TYPE_OWN_SENSORS: Circuit_load_own_io(); break;
        case RFCT_TYPE_N59X_CASE_CTRL: Circuit_load_594(); break;
        case RFCT_TYPE_DERU: Circuit_load_dm(); break;
        case RFCT_TYPE_RUZ: Circuit_load_ruz(); break;
        case RFCT_TYPE_GENERIC: Circuit_load_generic(); break;
        default: break;
        }
    }
}

// The first valid case with a load of an included circuit (0 when none): any such case.
bool Load_candidate()
{
    const int32_t sg = Sg(), n = Circuits_of(suction_group);
    for (int32_t c = 0; c < n; ++c) {
        if (!pv::rfct_mlc_include_circuit(sg, c))
            continue;
        for (int32_t k = 0; k < REFR_CASES; ++k)
            if (pv::rfct_mlc_status(sg, c, k) && pv::rfct_mlc_loadfactor(sg, c, k) != 0)
                return true;
    }
    return false;
}

// The most loaded valid case (strictly the largest stored load factor; the first of equal ones).
void Choose_most_loaded(int32_t* best_c, int32_t* best_k)
{
    const int32_t sg = Sg(), n = Circuits_of(suction_group);
    // Starting from 0 means a case without load never wins, and both results stay 0 as the sign
    // for no case. Factors of 40, 55 and 55 pick the second case.
    int32_t best = 0;
    *best_c = *best_k = 0;
    for (int32_t c = 0; c < n; ++c) {
        if (!pv::rfct_mlc_include_circuit(sg, c))
            continue;
        for (int32_t k = 0; k < REFR_CASES; ++k) {
            if (!pv::rfct_mlc_status(sg, c, k) || pv::rfct_mlc_loadfactor(sg, c, k) <= best)
                continue;
            best = pv::rfct_mlc_loadfactor(sg, c, k);
            *best_c = c + 1;
            *best_k = k + 1;
        }
    }
}

// Caps a day's count at 1440 minutes, so 1430 plus 20 gives 1440. The cap also keeps the sums for
// the averages within 16 bits.
uint16_t Minutes_add(uint16_t a, int32_t m)
{
    const int32_t v = a + m;
    return static_cast<uint16_t>(v > DAY_MINUTES ? DAY_MINUTES : v);
}

void Put_minutes(uint16_t v, int32_t pnum, int32_t c, int32_t k)
{
    Db_putval(v, pnum, suction_group, c, k);
}

// Credits m minutes to one group, either to its chosen case or, when none is chosen, to the all-ok
// counter. The credit follows a new choice, so all m minutes go to the case chosen now. It
// precedes the rollover, so they still belong to the day that ends.
void Stats_of_sctn_grp(int32_t m, bool rollover)
{
    const int32_t sg = Sg();
    Circuit_loads_of_sctn_grp();
    int32_t c = pv::rfct_mlc_circuit(sg), k = pv::rfct_mlc_case(sg);
    // A candidate means that no case is chosen although one now has a load; lost means that the
    // chosen case is no longer valid. Either one brings a new choice at once instead of at the
    // next quarter hour.
    const bool candidate = c == 0 && k == 0 && Load_candidate();
    const bool lost = c != 0 && k != 0 && c <= REFR_CIRCUITS && k <= REFR_CASES &&
                      pv::rfct_mlc_status(sg, c - 1, k - 1) == 0;
    if (stats_day_minute % CHOOSE_EVERY_MINUTES == 0 || lost || candidate) {
        int32_t nc = 0, nk = 0;
        Choose_most_loaded(&nc, &nk);
        // The float controller is restarted only when the choice changes, since it then follows a
        // different case. An unchanged choice leaves both the controller and the database alone.
        if (nc != c || nk != k) {
            Db_putval(nc, rfct_mlc_circuit, suction_group);
            Db_putval(nk, rfct_mlc_case, suction_group);
            float_ctl[sg].state = FLOAT_BUMPLESS;
        }
        c = nc;
        k = nk;
    }
    if (c == 0 || k == 0)
        Db_putval(Minutes_add(pv::rfct_mlc_today_min_all_ok(sg), m), rfct_mlc_today_min_all_ok, suction_group);
    else if (c <= REFR_CIRCUITS && k <= REFR_CASES)
        Put_minutes(Minutes_add(pv::rfct_mlc_today_min(sg, c - 1, k - 1), m), rfct_mlc_today_min, c, k);
    if (!rollover)
        return;
    stats_day_minute = 0;
    for (int32_t cc = 0; cc < REFR_CIRCUITS; ++cc)
        for (int32_t kk = 0; kk < REFR_CASES; ++kk) {
            const uint16_t today = pv::rfct_mlc_today_min(sg, cc, kk);
            // Running average that weighs the old value 6 to 1 against today: an average of 100
            // and 170 minutes today give (600 + 170) / 7 = 110. With minutes capped at 1440 the
            // largest sum, 30 x 1440 = 43200 for the month, fits the 16-bit cast. The division
            // drops the fraction.
            const uint16_t week = static_cast<uint16_t>((WEEK_DAYS - 1) * pv::rfct_mlc_week_avg(sg, cc, kk) + today) / WEEK_DAYS;
            const uint16_t month = static_cast<uint16_t>((MONTH_DAYS - 1) * pv::rfct_mlc_month_avg(sg, cc, kk) + today) / MONTH_DAYS;
            if (week != pv::rfct_mlc_week_avg(sg, cc, kk))
                Put_minutes(week, rfct_mlc_week_avg, cc + 1, kk + 1);
            if (month != pv::rfct_mlc_month_avg(sg, cc, kk))
                Put_minutes(month, rfct_mlc_month_avg, cc + 1, kk + 1);
            // Today's count goes back to 0 only after both averages have taken it in.
            if (today != 0)
                Put_minutes(0, rfct_mlc_today_min, cc + 1, kk + 1);
        }
    const uint16_t today = pv::rfct_mlc_today_min_all_ok(sg);
    Db_putval(static_cast<uint16_t>((WEEK_DAYS - 1) * pv::rfct_mlc_week_avg_all_ok(sg) + today) / WEEK_DAYS,
              rfct_mlc_week_avg_all_ok, suction_group);
    Db_putval(static_cast<uint16_t>((MONTH_DAYS - 1) * pv::rfct_mlc_month_avg_all_ok(sg) + today) / MONTH_DAYS,
              rfct_mlc_month_avg_all_ok, suction_group);
    Db_putval(0, rfct_mlc_today_min_all_ok, suction_group);
}

void Send_lights()
{
    const uint8_t b[3] = {LIGHTS_ITEM, 0, lights_state};
    Circuit_node_send(NODE_SEND_CH2, 0, 0, sizeof b, b);
}

// A case-lights input: its value when assigned, else 0.
int32_t Lights_input(int32_t p)
{
    return Point_assigned(BDPT_KIND_OI, p) ? Digi_value(p) : 0;
}

bool Read_si(int32_t p, float* v) { return Anlg_read(BDPT_KIND_SI, p, v); }
}   // namespace

void Mlc_load_statistics()
{
    const int32_t now = pv::syst_current_tot_sec();
    // Returning here leaves stats_time untouched, so after a network outage the next counted pass
    // takes in the whole gap.
    if (now == 0 || pv::syst_io_network_status() != NETWORK_UP || stats_time > now - STATS_SECONDS)
        return;
    // Whole minutes only: 125 seconds give 2, and the odd 5 seconds are dropped because stats_time
    // moves to now.
    const int32_t m = stats_time == 0 ? 1 : (now - stats_time) / STATS_SECONDS;
    stats_time = now;
    const uint16_t day_min = pv::syst_current_day_min();
    // Has to be tested before the old minute is overwritten: going from 1439 to 0 is a rollover.
    const bool rollover = day_min < stats_day_minute;
    stats_day_minute = day_min;
    For_each_visited_sctn_grp([&] {
        if (pv::rfsg_float_on_type(Sg()) == FLOAT_DYNAMIC)
            Stats_of_sctn_grp(m, rollover);
    });
    Mlc_screen_refresh();
}

void Case_lights_override_step()
{
    const int32_t sw = pv::refr_case_lights_ovr_switch();
    if (sw == 0) {
        // Leaving the override is announced once. Only a pass with the switch on sets
        // lights_active again, so further passes at 0 send nothing.
        if (lights_active) {
            lights_active = 0;
            last_on_input = last_off_input = 0;
            lights_state = LIGHTS_AUTO;
            Send_lights();
            Timer32_stop(&refr_countdowns.case_lights);
        }
        return;
    }
    lights_active = 1;
    const int32_t on = Lights_input(pv::refr_case_lights_on()) ? 1 : 0;
    // The on input wins: while it is active, the off input counts as 0. Releasing it with the off
    // input still held therefore shows up as a change of both.
    const int32_t off = on ? 0 : (Lights_input(pv::refr_case_lights_off()) ? 1 : 0);
    // Only a change of an input decides a new state. An input that is still held when the timeout
    // ends does not take the lights back from AUTO.
    if (on != last_on_input || off != last_off_input) {
        if (pv::refr_case_lights_timed() && (on || off))
            Timer32_set(&refr_countdowns.case_lights, static_cast<int32_t>(pv::refr_case_lights_timeout()) * 60);
        // Switch setting 1 turns the lights off whenever the on input is inactive, settings 3 and
        // 4 only through the off input. If the on input drops while the off input is 0, setting 1
        // gives OFF and setting 3 gives AUTO.
        if (on)
            lights_state = LIGHTS_ON;
        else if (sw == 1 || ((sw == 3 || sw == 4) && off))
            lights_state = LIGHTS_OFF;
        else
            lights_state = LIGHTS_AUTO;
        Send_lights();
    }
    // The countdown is stopped once the timeout has been served; left at 0 it would send AUTO
    // again on every pass.
    if (refr_countdowns.case_lights == 0) {
        lights_state = LIGHTS_AUTO;
        Send_lights();
        Timer32_stop(&refr_countdowns.case_lights);
    }
    last_on_input = on;
    last_off_input = off;
}

// These times are compared with rail_heat_time. One left over from a higher count would keep its
// relay from starting until the counter had passed it.
void Rail_heat_state_reset()
{
    std::memset(rail_heat_on_time, 0, sizeof rail_heat_on_time);
    std::memset(rail_heat_off_time, 0, sizeof rail_heat_off_time);
}

void Rail_heat_step()
{
    int32_t count = pv::rail_relay_count();
    count = count > RAIL_RELAYS ? RAIL_RELAYS : count;
    // With adaptive control on, the dew point is computed and stored even when no relay is
    // configured.
    if (count == 0 && !pv::rail_use_adaptive())
        return;
    if (++dewpoint_passes > DEWPOINT_PASSES) {
        dewpoint_passes = 0;
        float d = 0.0f;
        if (pv::rail_dewpoint_method() == RAIL_FROM_HUMIDITY) {
            float t = 0.0f, h = 0.0f;
            const int32_t hp = pv::rail_use_hvac_hum() ? pv::glob_inside_humidity(0) : pv::rail_humidity();
            // Both readings are needed. If either fails, the dew point stays 0 and is stored as 0.
            if (Read_si(pv::rail_temperature(), &t) && Read_si(hp, &h))
                d = Dew_point_degf(t, h);
        } else if (pv::rail_dewpoint_method() == RAIL_FROM_SENSOR) {
            Read_si(pv::rail_dewpoint(), &d);
        }
        d = d < 0.0f ? 0.0f : d;
        Db_putfval(d, rail_current_dewpoint);
        for (int32_t i = 0; i < count; ++i) {
            const float upper = static_cast<float>(pv::rail_dew_spoint(i)) / 10.0f;
            const float lower = static_cast<float>(pv::rail_dew_spoint2(i)) / 10.0f;
            float r = upper - lower;
            // A spread of at least one degree keeps equal or reversed setpoints from dividing by
            // zero or turning the slope round.
            r = r < RAIL_MIN_RANGE ? RAIL_MIN_RANGE : r;
            float f = (d - lower) / r;
            f = f < 0.0f ? 0.0f : f;
            const float low_duty = pv::rail_duty_cycle(i), high_duty = pv::rail_duty_cycle2(i);
            // The duty runs in a straight line from the low duty at the lower setpoint to the high
            // duty at the upper. With setpoints 30.0 and 50.0 and duties 40 and 80, a dew point of
            // 40.0 gives 0.5 and so 60 percent. The fraction has no upper limit, so beyond the
            // upper setpoint the duty climbs on until it is clamped at 100.
            const float duty = Clamp_float((high_duty - low_duty) * f + low_duty, 0.0f, FULL_DUTY);
            const int32_t whole = static_cast<int32_t>(duty);
            if (pv::rail_current_duty(i) != whole)
                Db_putval(whole, rail_current_duty, i + 1);
        }
    }
    if (count != 0) {
        const uint32_t period = static_cast<uint32_t>(pv::rail_cycle_time()) * 60;
        // Spreads the relay starts evenly over the cycle. A period of 600 counts with 3 relays
        // gives offsets of 0, 200 and 400. A period of 0 gives phase 0, and then no relay starts.
        const uint32_t stagger = period / static_cast<uint32_t>(count);
        const uint32_t phase = period ? rail_heat_time % period : 0;
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t start = static_cast<uint32_t>(i) * stagger;
            const uint32_t duty = pv::rail_current_duty(i);
            const uint32_t on_time = duty * period / 100;
            const int32_t p = pv::rail_heat_relay(i);
            int32_t v = Digi_value(p);
            if (v == 0 && rail_heat_on_time[i] < rail_heat_time && start < phase) {
                v = 1;
                rail_heat_off_time[i] = rail_heat_time + on_time;
                // One less than the period because the test above is strict: a start at count 1000
                // with a period of 600 stores 1599, so the next start can come at 1600.
                rail_heat_on_time[i] = rail_heat_time + period - 1;
            } else if (duty < FULL_DUTY && v == 1 && rail_heat_off_time[i] < rail_heat_time) {
                v = 0;
            }
            // The relay times move on even when the point is unassigned or overridden; only the
            // write is withheld.
            if (Point_assigned(BDPT_KIND_RO, p) && Digi_override(p) == 0)
                Digi_output_direct(v, p);
        }
    }
    ++rail_heat_time;
}

namespace {
// One leak relay on two thresholds with on and off delays (the countdowns of its detector).
void Leak_relay(int32_t level, int32_t cutin, int32_t cutout, uint16_t predelay, uint16_t pstdelay,
                SW_TIMER16* on_t, SW_TIMER16* off_t, int32_t relay)
{
    // Between the two thresholds nothing is touched, which gives the hysteresis: with cut-in 100
    // and cut-out 50, a level of 75 leaves relay and countdowns as they are. Crossing one
    // threshold stops the opposite countdown, so a later return has to wait its full delay again.
    if (level > cutin) {
        if (Timer16_start_expired(on_t, predelay))
            Digi_output_direct(1, relay);
        Timer16_stop(off_t);
    } else if (level < cutout) {
        if (Timer16_start_expired(off_t, pstdelay))
            Digi_output_direct(0, relay);
        Timer16_stop(on_t);
    }
}
}   // namespace

void Leak_detector_step()
{
    int32_t n = pv::glob_leak_number_of_detectors();
    n = n > REFR_LEAK_DETECTORS ? REFR_LEAK_DETECTORS : n;
    for (int32_t d = 0; d < n; ++d) {
        int32_t level = 0;
        // An unreadable detector leaves its relays and countdowns as they were.
        if (!Anlg_read_tenths(BDPT_KIND_SI, pv::glob_leak_detect(d), &level))
            continue;
        SW_TIMER16* t = refr_countdowns.leak[d];
        if (pv::glob_leak_alarm_relay_enable(d))
            Leak_relay(level, pv::glob_leak_alarm_cutin(d), pv::glob_leak_alarm_cutout(d),
                       pv::glob_leak_alarm_predelay(d), pv::glob_leak_alarm_pstdelay(d), &t[LKT_ALARM_ON],
                       &t[LKT_ALARM_OFF], pv::glob_leak_alarm_relay(d));
        int32_t shunts = pv::glob_leak_num_of_shunt_relay(d);
        shunts = shunts > dim_kind[DK_SHNT].count ? dim_kind[DK_SHNT].count : shunts;
        // The shunt relays of one detector share its thresholds, delays and one pair of
        // countdowns.
        for (int32_t s = 0; s < shunts; ++s)
            Leak_relay(level, pv::glob_leak_shunt_cutin(d), pv::glob_leak_shunt_cutout(d),
                       pv::glob_leak_shunt_predelay(d), pv::glob_leak_shunt_pstdelay(d), &t[LKT_SHUNT_ON],
                       &t[LKT_SHUNT_OFF], pv::glob_leak_shunt_relay(d, s));
    }
}

int32_t Circuit_node_status(int32_t g, int32_t c, int32_t e)
{
    if (g < 1 || g > REFR_SCTN_GRPS || c < 1 || c > REFR_CIRCUITS || e < 1 || e > REFR_CASES)
        return -1;
    BDPT_REC rec;
    BDPT_KIND kind = BDPT_KIND_SI;
    switch (pvn::rfct_type(g, c)) {
    case RFCT_TYPE_N59X_CASE_CTRL: kind = BDPT_KIND_59X; Db_getbp(&rec, rf59_addr, g, c, e); break;
    case RFCT_TYPE_NOT_AVAILABLE: kind = BDPT_KIND_JT; Db_getbp(&rec, rfjt_addr, g, c, e); break;
    case RFCT_TYPE_DERU: kind = BDPT_KIND_DM; Db_getbp(&rec, rfdm_addr, g, c, e); break;
    case RFCT_TYPE_RUZ: kind = BDPT_KIND_DC; Db_getbp(&rec, rfdc_addr, g, c, e); break;
    case RFCT_TYPE_GENERIC: {
        kind = BDPT_KIND_GN;
        Db_getbp(&rec, rfgn_addr, g, c, 1);
        if (rec.point == 0 || !Node_device_slot(rec.point))
            return -1;
        // The first case's device tells how the node is laid out. With the multi-evaporator flag
        // its record serves all the cases; without it, case e has a record of its own.
        const DEVICE_SLOT* dev = Node_device_slot(rec.point);
        if (!(Dev_category(dev, 1) & DEV_CATEGORY2_MULTI_EVAP))
            Db_getbp(&rec, rfgn_addr, g, c, e);
        break;
    }
    default:
        Db_getbp(&rec, rfct_case_temp, g, c, e);
        break;
    }
    if (rec.point == 0)
        return -1;
    int32_t state = 0;
    // A sensor in this address range sits on a remote module, whose state is kept per node and
    // board instead of per node alone.
    if (kind == BDPT_KIND_SI && rec.addr >= RCO_ADDR_MIN && rec.addr <= RCO_ADDR_MAX) {
        if (rec.node < 1 || rec.node > dim_kind[DK_RCOND].count || rec.board < 1 ||
            rec.board > dim_kind[DK_RCOMD].count)
            return -1;
        state = pvn::dbsy_node_status_rco(rec.node, rec.board);
    } else {
        state = Node_status(kind, rec.node);
    }
    return state > 2 ? -1 : state;
}
