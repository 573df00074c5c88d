#include "control/refr/refr_task.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "alarm/alarmcheck.h"
#include "control/refr/antisweat.h"
#include "control/refr/circuit.h"
#include "control/refr/alarm_services.h"
#include "control/refr/cond_io.h"
#include "control/refr/condenser.h"
#include "control/common/ctllib.h"
#include "control/refr/exhaust.h"
#include "control/common/outputs.h"
#include "control/refr/patterns.h"
#include "control/refr/protect.h"
#include "control/refr/refr_steps.h"
#include "control/common/refrigerant.h"
#include "control/refr/staging.h"
#include "control/refr/suction.h"
#include "control/refr/varspeed.h"
#include "db/changes/chg_refr.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/kvars.h"
#include "host/host_assert.h"
#include "host/host_install.h"
#include "host/host_reset.h"

uint8_t init_message_count = REFR_FRESH;
int32_t refr_timer_id = -1;
int32_t refr_bdcast_age = 0;
uint16_t refr_ruz_clock_minute = 0;
uint8_t refr_ruz_flags = 0;

namespace {
constexpr int32_t PASS_MS = 1000;
constexpr int16_t NO_DEWPOINT = 0x7FFF;
constexpr uint16_t REFR_SOURCE_SMON = SMON_ID;

// Ambient dew point methods (rfct_dewpoint_method).
constexpr int DEWPOINT_FROM_HUMIDITY = 1;   // dry-bulb temperature and inside humidity
constexpr int DEWPOINT_SENSOR = 2;
// The float temperature is sampled once a minute.
constexpr uint16_t FLOAT_SAMPLE_SECONDS = 60;
// The sensitivity countdown a suction group starts with.
constexpr int32_t SENSITIVITY_AT_START = 8;
// Schedules of this usage (gsp_usage) hold the defrosts of the circuits they coordinate.
constexpr int GSP_USAGE_COORD_DEFROST = 5;
// Field-node slots of a node kind.
constexpr int DC_NODE_SLOTS = DIM_SIZE_OCTL;
static_assert(ALARM_OVERRIDE_OFF == 0, "the override sweep takes off as 0");

// Ambient dew point (degrees F) of this pass, for the broadcast sub-pass.
float ambient_dewpoint = 0.0f;

// ---------------------------------------------------------------------------------------------
// Loops.
// ---------------------------------------------------------------------------------------------
// The visited racks: existing racks from 1 until refr_num_of_racks of them were visited.
template <class F>
void For_each_rack(F&& f)
{
    const int wanted = pv::refr_num_of_racks();
    int visited = 0;
    for (int r = 1; r <= REFR_RACKS && visited < wanted; ++r) {
        if (!pvn::refr_rack_exists(r))
            continue;
        ++visited;
        Refr_set_rack(r);
        f();
    }
}

// The suction groups of the current rack, by slot.  An empty slot (0) names no suction group.
template <class F>
void For_each_sctn_grp(F&& f)
{
    const int slots = Clamp_count(pv::refr_num_of_sctn_grps_per_rack(Rk()), REFR_SLOTS_PER_RACK);
    for (int j = 1; j <= slots; ++j) {
        const int sg = pv::refr_sctn_grp_index(Rk(), j - 1);
        if (sg < 1 || sg > REFR_SCTN_GRPS)
            continue;
        Refr_set_suction_group(sg);
        f(j, slots);
    }
}

int Comp_count() { return Clamp_count(pv::rfcp_num_of_comp(Sg()), REFR_COMPS); }
int Circuit_count() { return Clamp_count(pv::rfct_num_of_circuits(Sg()), REFR_CIRCUITS); }

template <class F>
void For_each_compressor(F&& f)
{
    const int n = Comp_count();
    for (int c = 1; c <= n; ++c) {
        Refr_set_compressor(c);
        f();
    }
}

template <class F>
void For_each_circuit(F&& f)
{
    const int n = Circuit_count();
    for (int c = 1; c <= n; ++c) {
        Refr_set_circuit(c);
        f();
    }
}

// Every circuit of every suction group of every visited rack.
template <class F>
void For_each_plant_circuit(F&& f)
{
    For_each_rack([&] { For_each_sctn_grp([&](int, int) { For_each_circuit(f); }); });
}

// ---------------------------------------------------------------------------------------------
// Sub-pass countdowns.
// ---------------------------------------------------------------------------------------------
uint16_t Seconds16(int32_t s)
{
    // 0xFFFF would read as stopped.
    return static_cast<uint16_t>(s < 0 ? 0 : (s > 0xFFFE ? 0xFFFE : s));
}

// A sub-pass countdown that expired: reloaded with its interval; true when the sub-pass runs.
bool Sub_pass_due(int which, int32_t interval)
{
    SW_TIMER16& t = refr_pass_timers[which];
    if (t != 0)
        return false;
    t = Seconds16(interval);
    return true;
}

// A sub-pass whose countdown starts stopped: the first pass loads it, it runs when it expires.
bool Sub_pass_due_from_stopped(int which, int32_t interval)
{
    SW_TIMER16& t = refr_pass_timers[which];
    if (!Timer16_start_expired(&t, Seconds16(interval)))
        return false;
    t = Seconds16(interval);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Dew points.
// ---------------------------------------------------------------------------------------------
float Ambient_dewpoint()
{
    switch (pv::rfct_dewpoint_method()) {
    case DEWPOINT_FROM_HUMIDITY: {
        float t = 0.0f, rh = 0.0f;
        if (Db_cgetf(&t, anlg_current_value, rfct_dry_bulb_temp) != 0 && Inside_humidity_read(&rh)) {
            const float dp = Dew_point_degf(t, rh);
            return dp < 0.0f ? 0.0f : dp;
        }
        return 0.0f;
    }
    case DEWPOINT_SENSOR: {
        float dp = 0.0f;
        return Inside_dewpoint_read(&dp) ? dp : 0.0f;
    }
    default:
        return 0.0f;
    }
}

// A temperature (degrees F) as a dew-point entry: tenths of the display unit, rounded half away.
int16_t Dewpoint_entry(float degf)
{
    float x = degf;
    if (pv::syst_mmiunits_temp() != UNIT_DEGF)
        x = (x - 32.0f) / 1.8f;
    x += x < 0.0f ? -0.05f : 0.05f;
    const float tenths = x * 10.0f;
    if (tenths >= 32767.0f)
        return 32767;
    if (tenths <= -32768.0f)
        return -32768;
    return static_cast<int16_t>(tenths);
}

// Stores v in the entry when it moved by a degree or more, or gained or lost its value.
bool Store_dewpoint(int16_t* entry, int16_t v)
{
    const bool was_none = *entry == NO_DEWPOINT;
    const bool is_none = v == NO_DEWPOINT;
    bool change;
    if (was_none || is_none)
        change = was_none != is_none;
    else {
        const int32_t d = static_cast<int32_t>(v) - *entry;
        change = d >= 10 || d <= -10;
    }
    if (change)
        *entry = v;
    return change;
}

// The suction groups (bit sg) that a "DC" node slot in use serves: its tag names one of the
// group's circuits, "SGxxCTyy" (two digits each, yy one of the group's circuits), anywhere in it.
// The slots' tags are scanned directly, once for the broadcast pass: formatting every circuit's
// pattern for a list by name, or a scan for each suction group, cost more than the rest of it.
uint32_t Groups_with_dc_nodes()
{
    static_assert(REFR_SCTN_GRPS < 32, "a bit per suction group");
    constexpr size_t PATTERN_LEN = 8;   // "SGxxCTyy"
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    uint32_t groups = 0;
    for (int p = 1; p <= DC_NODE_SLOTS; ++p) {
        if (pvn::dbsy_octl_dc_bdpt_num(p) == BDPT_SLOT_FREE)
            continue;
        const char* tag = pvn::dbsy_octl_dc_bdpt_tag(p);
        const size_t len = strnlen(tag, sizeof pvn::dbsy_octl_dc_bdpt_tag(p));
        for (size_t i = 0; i + PATTERN_LEN <= len; ++i) {
            if (tag[i] != 'S' || tag[i + 1] != 'G' || !digit(tag[i + 2]) || !digit(tag[i + 3]) ||
                tag[i + 4] != 'C' || tag[i + 5] != 'T' || !digit(tag[i + 6]) || !digit(tag[i + 7]))
                continue;
            const int sg = (tag[i + 2] - '0') * 10 + (tag[i + 3] - '0');
            const int c = (tag[i + 6] - '0') * 10 + (tag[i + 7] - '0');
            if (sg >= 1 && sg <= REFR_SCTN_GRPS && c >= 1 &&
                c <= Clamp_count(pvn::rfct_num_of_circuits(sg), REFR_CIRCUITS))
                groups |= 1u << sg;
        }
    }
    return groups;
}

void Broadcast_sub_pass()
{
    int16_t dp[6];
    std::memcpy(dp, pv::refr_suct_dewpt(), sizeof dp);
    bool change = false;
    const int16_t ambient = ambient_dewpoint == 0.0f ? NO_DEWPOINT : Dewpoint_entry(ambient_dewpoint);
    change |= Store_dewpoint(&dp[0], ambient);

    bool any_nodes = false;
    const uint32_t served = Groups_with_dc_nodes();
    const int racks = Clamp_count(pv::refr_num_of_racks(), REFR_RACKS);
    for (int r = 1; r <= racks; ++r) {
        if (!pvn::refr_rack_exists(r))
            continue;
        Refr_set_rack(r);
        For_each_sctn_grp([&](int, int) {
            if ((served >> suction_group & 1) == 0)
                return;
            any_nodes = true;
            float psi = 0.0f;
            int16_t v = NO_DEWPOINT;
            if (Db_cgetf(&psi, anlg_current_value, rfsg_sctn_psi, suction_group) != 0)
                v = Dewpoint_entry(Refr_psig_to_temp(pv::refr_refrigerant(Rk()), psi));
            change |= Store_dewpoint(&dp[suction_group], v);
        });
    }

    if (change) {
        refr_bdcast_age = 0;
        Db_puta(dp, refr_suct_dewpt);
    } else {
        refr_bdcast_age += pv::syst_refr_bdcast_interval();
        if (refr_bdcast_age > 29) {
            refr_bdcast_age = 0;
            change = true;
        }
    }
    if (change && any_nodes)
        Suction_dewpoint_broadcast();
}

// ---------------------------------------------------------------------------------------------
// Sub-passes.
// ---------------------------------------------------------------------------------------------
void Cope_sub_pass()
{
    For_each_rack([] { For_each_sctn_grp([](int, int) { For_each_compressor(Cope_oil_step); }); });
}

// Bit 1 of the RUZ flags: some unit asks the current suction group to close its evaporators.
bool Close_evaps_requested()
{
    if (!pv::rfsg_close_evaps_on_shutdown(Sg()))
        return false;
    const int a = pv::rfsg_close_evaps_address(Sg());
    if (a < 0 || a + 1 > dim_kind[DK_QZ81].count)
        return false;
    if (pv::rfsg_close_evaps_status(a, Sg()) == CLOSE_EVAPS_NONE)
        return false;
    const uint8_t rack_id = static_cast<uint8_t>(pv::refr_racks_id(Rk())[0]);
    const uint8_t sg_id = pv::rfsg_sctn_grps_id(Sg());
    for (int k = 0; k < REFR_SCTN_GRPS; ++k) {
        const uint16_t e = pv::rfsg_close_evaps_status(a, k);
        if ((e >> 8) == rack_id && (e & 0xFF) == sg_id)
            return true;
    }
    return false;
}

void Algorithm_sub_pass()
{
    refr_ruz_flags = 0;
    const int now = pv::syst_current_day_min();
    const int since = now - refr_ruz_clock_minute;
    if (since > 19 || since < -19) {
        refr_ruz_clock_minute = static_cast<uint16_t>(now);
        refr_ruz_flags |= RUZ_SEND_CLOCK;
    }
    For_each_rack([] {
        Rack_step();
        For_each_sctn_grp([](int, int) {
            refr_ruz_flags &= static_cast<uint8_t>(~RUZ_CLOSE_EVAPS);
            if (Close_evaps_requested())
                refr_ruz_flags |= RUZ_CLOSE_EVAPS;
            For_each_circuit([] {
                if (pv::rfct_type(Sg(), Ct()) == RFCT_TYPE_RUZ)
                    Ruz_status_step(refr_ruz_flags);
            });
        });
        Heat_reclaim_step();
        Receiver_step();
        Leak_detector_step();
    });
}

// The own-I/O circuits' every-pass steps.  A circuit is selected only when one of them has work:
// most passes none has (the anti-sweat relays run their phases, and valve control is rare), and
// the circuits are many.  The pass leaves the last circuit selected, as a walk over all would.
void Every_pass_circuits()
{
    For_each_rack([] {
        For_each_sctn_grp([](int, int) {
            const int sg0 = Sg();
            const int n = Circuit_count();
            const RFCT_TYPE* type = &pv::rfct_type(sg0, 0);
            const uint8_t* temp_control = &pv::rfct_temp_cntl_enabl(sg0, 0);
            const ANTISWEAT_ROWS antisweat = Antisweat_rows(sg0);
            static_assert(TEMP_CNTL_EEPR_VALVE > 1, "temperature control 0 or 1 is no valve control");
            for (int c = 1; c <= n; ++c) {
                // Eight circuits without valve control whose anti-sweat is idle are passed over
                // at once, as the one-by-one tests below would pass them over.
                const int c0 = c - 1;
                if ((c0 % ANTISWEAT_BLOCK) == 0 && c0 + ANTISWEAT_BLOCK <= n &&
                    Bytes8_at_most_one(Row_bytes8(temp_control, c0)) && Antisweat_block_idle(antisweat, c0)) {
                    c += ANTISWEAT_BLOCK - 1;
                    continue;
                }
                if (type[c - 1] != RFCT_TYPE_OWN_SENSORS)
                    continue;
                if (!Antisweat_idle(antisweat, c - 1)) {
                    Refr_set_circuit(c);
                    Antisweat_step();
                }
                if (temp_control[c - 1] == TEMP_CNTL_EEPR_VALVE) {
                    Refr_set_circuit(c);
                    Circuit_own_io_step();
                }
            }
            if (n >= 1)
                Refr_set_circuit(n);
        });
    });
}

void Circuit_sub_pass()
{
    const int schedules = pv::gsp_count();
    for (int s = 1; s <= schedules && s <= dim_kind[DK_GSP].count; ++s)
        if (pvn::gsp_usage(s) == GSP_USAGE_COORD_DEFROST)
            Defrost_hold_group_step(s);
    int first_59x = 1, first_jtc = 1, first_dm = 1;
    For_each_plant_circuit([&] {
        switch (pv::rfct_type(Sg(), Ct())) {
        case RFCT_TYPE_OWN_SENSORS:
            if (pv::rfct_temp_cntl_enabl(Sg(), Ct()) != TEMP_CNTL_EEPR_VALVE)
                Circuit_own_io_step();
            break;
        case RFCT_TYPE_SUBCOOLER:
            Subcooler_step();
            break;
        case RFCT_TYPE_N59X_CASE_CTRL:
            Circuit_59x_step(first_59x);
            first_59x = 0;
            break;
        case RFCT_TYPE_NOT_AVAILABLE:
            Jtc_defrost_start(first_jtc);
            first_jtc = 0;
            break;
        case RFCT_TYPE_DERU:
            Dm_circuit_step(first_dm);
            first_dm = 0;
            break;
        case RFCT_TYPE_GENERIC:
            Case_close_valve_step();
            break;
        default:   // RFCT_TYPE_RUZ: the RUZ step runs in the algorithm sub-pass
            break;
        }
    });
}

void Condenser_sub_pass()
{
    For_each_rack([] {
        switch (pv::rfcd_cond_style(Rk())) {
        case RFCD_COND_STYLE_AIR_COOLED:
            Aircooled_condenser_step();
            break;
        case RFCD_COND_STYLE_EVAPORATIVE:
            Evap_condenser_step();
            break;
        case RFCD_COND_STYLE_WATER_COOLED:
            Wcc_condenser_step(rack);
            break;
        default:
            break;
        }
    });
    if (pv::rffn_exhaust_fan_enabl())
        Exhaust_fans_step();
}

// ---------------------------------------------------------------------------------------------
// Initialisation of one rack.
// ---------------------------------------------------------------------------------------------
void Initialise_circuits_of_sctn_grp()
{
    const int sg = Sg();
    int antisweat = 0;
    For_each_circuit([&] {
        const int ct = Ct();
        Db_putval(CIRC_THERMOSTAT_CUTOUT, rfct_algo_status, suction_group, circuit);
        // Case slot 15 is left as it was.
        for (int slot = 1; slot <= REFR_CASES - 1; ++slot) {
            Db_putfval(0.0, rfct_mlc_loadfactor, suction_group, circuit, slot);
            Db_putval(0, rfct_mlc_status, suction_group, circuit, slot);
        }
        Circuit_state_init();
        if (pv::rfct_antisweat_enable(sg, ct))
            ++antisweat;
    });
    if (antisweat == 0)
        return;
    // Stagger the anti-sweat cycles of the group across one anti-sweat period.
    const int32_t d = static_cast<int32_t>(pv::rfct_antisweat_cycle(sg)) * 60 / antisweat;
    int n = 0;
    For_each_circuit([&] {
        if (!pv::rfct_antisweat_enable(sg, Ct()))
            return;
        ++n;
        *Circuit_countdown(CTT_ANTISWEAT) = Seconds16(d * n);
    });
}

void Initialise_rack()
{
    const int rk = Rk();
    const uint8_t r744 = pv::refr_refrigerant(rk) == REFR_R744 ? 1 : 0;
    For_each_sctn_grp([&](int, int) { Db_putval(r744, refr_use_suction_divisor, suction_group); });

    Nz_ctl_init(&cond_nz[rk]);
    Rack_condenser_flags_reset();

    const RFCD_COND_STYLE style = pv::rfcd_cond_style(rk);
    if (style == RFCD_COND_STYLE_WATER_COOLED) {
        Wcc_reset();
    } else if (style == RFCD_COND_STYLE_EVAPORATIVE) {
        const int pumps = Clamp_count(pv::rfcd_evap_num_of_pumps(rk), REFR_EVAP_PUMPS);
        for (int p = 1; p <= pumps; ++p) {
            if (pv::rfcd_evap_pump_outp(rk, p - 1) != 0)
                Put_digi_point_value(0, rfcd_evap_pump_outp, rack, p);
            Db_putval(0, rfcd_evap_pump_status, rack, p);
        }
        Db_putval(0, rfcd_evap_louver_status, rack);
    }

    Db_putval(0, rfcd_algo_status, rack);
    if (pv::rfcd_inv_cntl_type(rk) != INV_FIXED_SPEED) {
        // A bypassed inverter keeps its status: the bypass outlasts the restart.
        if (pv::rfcd_inv_bypass_stat(rk) == BYPASS_NONE)
            Db_putval(0, rfcd_inv_status, rack);
        Db_putfval(0.0, rfcd_inv_pct, rack);
        Put_anlg_point_value(0.0f, rfcd_inv, rack);
    }
    Db_putval(0, rfcd_fan_status, rack, DB_IDX_ALL);

    For_each_sctn_grp([](int, int) {
        const int sg = Sg();
        Suction_nz_init(&suction_nz[sg]);
        Modulating_ctl_init(&float_ctl[sg], 1, 100.0f, -100.0f);
        Db_putval(0, rfct_mlc_circuit, suction_group);
        Db_putval(0, rfct_mlc_case, suction_group);
        Db_putval(1, refr_rack_pattern1_index, suction_group);
        running_capacity[sg] = 0.0f;   // what index 1 switches: the group starts from nothing
        *Sg_countdown(SGT_FLOAT_ADJUST) = Seconds16(pv::rfsg_temp_mod_interval(sg));
        *Sg_countdown(SGT_FLOAT_SAMPLE) = FLOAT_SAMPLE_SECONDS;
        Db_putval(SENSITIVITY_AT_START, rfsg_actual_sensitivity, suction_group);
        Db_putval(0, rfsg_adjusted_accum, suction_group);
        Db_putval(SG_START_UP, rfsg_algo_sctn_status, suction_group);
        alternate_pattern[sg] = 0;
        Cond_inv_state_reset();

        For_each_compressor([] {
            const int cp = Cp();
            Db_putval(0, rfcp_num_of_inv_resets, suction_group, compressor);
            Db_putval(CP_OFF, rfcp_status, suction_group, compressor);
            Db_putval(0, rfcp_num_of_oil_resets, suction_group, compressor);
            const int inv = pv::rfcp_inv_cntl_type(Sg(), cp);
            if (inv != INV_FIXED_SPEED) {
                Comp_inverter_state_reset();
                if (pv::rfcp_inv_bypass_stat(Sg(), cp) != 0)
                    alternate_pattern[Sg()] = 1;
                else
                    Db_putval(0, rfcp_algo_inv_status, suction_group, compressor);
                if (inv == INV_VO)
                    Put_anlg_point_value(0.0f, rfcp_inv_speed, suction_group, compressor);
            }
            Db_putfval(0.0, rfcp_algo_inv_pct, suction_group, compressor);
        });

        Initialise_circuits_of_sctn_grp();
    });
}

// ---------------------------------------------------------------------------------------------
// Alarm suspension.
// ---------------------------------------------------------------------------------------------
void Rack_suspension()
{
    const int rk = Rk();
    SW_TIMER32* t = &refr_hold_timers[rk];
    switch (pv::refr_rack_alarm_override(rk)) {
    case ALARM_OVERRIDE_START:
        Db_putval(ALARM_OVERRIDE_RUNNING, refr_rack_alarm_override, rack);
        Timer32_set(t, static_cast<int32_t>(pv::refr_rack_alarm_duration(rk)) * 60);
        Alarm_check_int(ALARM_DEF_ALMS_SUSPEND, rack, 0, 0, 0);
        return;
    case ALARM_OVERRIDE_CANCEL:
        Db_putval(ALARM_OVERRIDE_OFF, refr_rack_alarm_override, rack);
        Timer32_stop(t);
        Alarm_check_int(ALARM_DEF_ALMS_SUSPEND, rack, 0, 0, 1);
        [[fallthrough]];
    case ALARM_OVERRIDE_RUNNING:
        if (*t > 0) {
            Db_putval(*t, refr_rack_alarm_time_remaining, rack);
        } else {
            Timer32_stop(t);
            Db_putval(ALARM_OVERRIDE_OFF, refr_rack_alarm_override, rack);
            Db_putval(0, refr_rack_alarm_time_remaining, rack);
            Alarm_check_int(ALARM_DEF_ALMS_SUSPEND, rack, 0, 0, 1);
        }
        return;
    default:
        return;
    }
}

void Case_suspension(int slot)
{
    const int sg = Sg(), ct = Ct();
    SW_TIMER32* t = Case_hold_countdown(slot);
    switch (pv::rfct_soft_alarm_override(sg, ct, slot - 1)) {
    case ALARM_OVERRIDE_START:
        Db_putval(ALARM_OVERRIDE_RUNNING, rfct_soft_alarm_override, suction_group, circuit, slot);
        Timer32_set(t, static_cast<int32_t>(pv::rfct_soft_alarm_duration(sg, ct, slot - 1)) * 60);
        if (pv::rfct_type(sg, ct) == RFCT_TYPE_OWN_SENSORS) {
            // Case temperature alarms fed values on their safe side.
            Alarm_check(ALARM_DEF_LO_CASE_TEMP, suction_group, circuit, slot, 200.0);
            Alarm_check(ALARM_DEF_HI_CASE_TEMP, suction_group, circuit, slot, -200.0);
            Alarm_check(ALARM_DEF_LO_CASE_DUAL, suction_group, circuit, slot, 200.0);
            Alarm_check(ALARM_DEF_HI_CASE_DUAL, suction_group, circuit, slot, -200.0);
        }
        return;
    case ALARM_OVERRIDE_CANCEL:
        Db_putval(ALARM_OVERRIDE_OFF, rfct_soft_alarm_override, suction_group, circuit, slot);
        Timer32_stop(t);
        [[fallthrough]];
    case ALARM_OVERRIDE_RUNNING:
        if (*t > 0) {
            Db_putval(*t, rfct_soft_alarm_time_remaining, suction_group, circuit, slot);
        } else {
            Timer32_stop(t);
            Db_putval(ALARM_OVERRIDE_OFF, rfct_soft_alarm_override, suction_group, circuit, slot);
            Db_putval(0, rfct_soft_alarm_time_remaining, suction_group, circuit, slot);
            Soft_alarm_screen_refresh();
        }
        return;
    default:
        return;
    }
}
}   // namespace

// -------------------------------------------------------------------------------------------------
// Task.
// -------------------------------------------------------------------------------------------------
void Refr_timer_callback(int32_t id) { Send_timer_msg(REFR_ID, id); }

void Clear_rack_relay_overrides()
{
    uint8_t list[256] = {};
    // Relay outputs with an address whose tags contain "RK".
    if (Bdpt_list_by_name(list, sizeof list, BDPT_KIND_RO, nullptr, "#RK") != 0 || list[0] == 0)
        return;
    const int n = list[0];
    for (int k = 1; k <= n; ++k) {
        const int p = list[k];
        uint8_t status = 0;
        if (Db_getb(&status, digi_override_status, DB_IDX_POINT, p) != DB_AOK)
            continue;
        if (status == OVR_MANUAL || status == OVR_FORCED_ON)
            continue;   // held by hand
        Gl_putval(0, digi_current_value, DB_IDX_POINT, p);
        if (status != OVR_AUTO)
            Gl_putval(0, digi_override_status, DB_IDX_POINT, p);
    }
    std::memset(last_key_state, 0, sizeof last_key_state);
}

void Refr_initialise()
{
    rail_heat_time = 0;
    for (uint8_t& lead : lead_compressor)
        lead = 1;
    std::memset(&refr_countdowns, 0xFF, sizeof refr_countdowns);
    Circuit_flags_reset();
    Condenser_state_reset();
    Rail_heat_state_reset();

    For_each_rack(Initialise_rack);

    Exhaust_state_reset();
    Nz_ctl_init(&exhaust_nz);
    Db_putval(0, rffn_algo_status);
    if (pv::rffn_inv_cntl_type() != INV_FIXED_SPEED) {
        if (pv::rffn_inv_bypass_stat() == BYPASS_NONE)
            Db_putval(0, rffn_inv_status);
        Db_putfval(0.0, rffn_inv_pct);
        Put_anlg_point_value(0.0f, rffn_inv);
    }
    Db_putval(0, rffn_fan_status, DB_IDX_ALL);

    refr_pass_timers[PASS_ALGO] = Seconds16(pv::syst_refr_algo_interval());
    refr_pass_timers[PASS_CIRCUIT] = Seconds16(pv::syst_circ_algo_interval());
    refr_pass_timers[PASS_COND] = Seconds16(pv::syst_cond_algo_interval());

    Timer_start(refr_timer_id, Ms_to_ticks(PASS_MS));
}

namespace {
// Whether any of the n override bytes is on: one sweep, built for 256-bit vectors as well.  It
// runs over 8-byte words, so that the bytes past the last whole vector (up to 31 of a group's
// 600) take a few word steps rather than a byte step each.
[[gnu::target_clones("avx2", "default")]] bool Any_override(const uint8_t* overrides, int n)
{
    constexpr int WORD = sizeof(uint64_t);
    uint64_t any = ALARM_OVERRIDE_OFF;
    int k = 0;
    for (; k + WORD <= n; k += WORD) {
        uint64_t w;
        std::memcpy(&w, overrides + k, WORD);
        any |= w;
    }
    for (; k < n; ++k)
        any |= overrides[k];
    return any != ALARM_OVERRIDE_OFF;
}
}   // namespace

void Alarm_override_step()
{
    For_each_rack([] {
        For_each_sctn_grp([](int, int) {
            Rack_suspension();
            // A suction group whose cases all have their suspension off (the usual case) has
            // nothing to step: its 600 override bytes are tested in one sweep.
            if (!Any_override(&pv::rfct_soft_alarm_override(Sg(), 0, 0), Circuit_count() * REFR_CASES))
                return;
            For_each_circuit([] {
                for (int slot = 1; slot <= REFR_CASES; ++slot)
                    Case_suspension(slot);
            });
        });
    });
}

void Refr_main_pass()
{
    // A change of the compressor configuration or of a manual step pattern asks for the patterns
    // again; the running task takes them on its next pass.
    if (pv::refr_rebuild_patterns() == REBUILD_PATTERNS_REQUEST) {
        Build_all_patterns();
        Db_putval(REBUILD_PATTERNS_DONE, refr_rebuild_patterns);
    }
    Refr_tick_countdowns();
    Mlc_load_statistics();
    Alarm_override_step();
    Case_lights_override_step();
    Rail_heat_step();

    ambient_dewpoint = Ambient_dewpoint();
    Putf_changed(pv::glob_calculated_dewpoint(), ambient_dewpoint, glob_calculated_dewpoint);

    if (pv::rfcp_cope_oil_enabled() && Sub_pass_due_from_stopped(PASS_COPE, pv::rfcp_cope_algo_interval()))
        Cope_sub_pass();
    if (Sub_pass_due_from_stopped(PASS_BDCAST, pv::syst_refr_bdcast_interval()))
        Broadcast_sub_pass();
    if (Sub_pass_due(PASS_ALGO, pv::syst_refr_algo_interval()))
        Algorithm_sub_pass();
    Every_pass_circuits();
    if (Sub_pass_due(PASS_CIRCUIT, pv::syst_circ_algo_interval()))
        Circuit_sub_pass();
    if (Sub_pass_due(PASS_COND, pv::syst_cond_algo_interval()))
        Condenser_sub_pass();
}

bool Refr_sane()
{
    if (init_message_count > REFR_STOPPED)
        return false;
    if (init_message_count == REFR_FRESH && refr_timer_id != -1)
        return false;
    return rack <= REFR_RACKS && suction_group <= REFR_SCTN_GRPS && compressor <= REFR_COMPS &&
           circuit <= REFR_CIRCUITS;
}

void Refr_task(MSG_BUF* msg)
{
    Note_task_run(REFR_ID);
    if (!msg)
        return;
    switch (msg->kind) {
    case MSG_TIMER:
        if (pv::refr_num_of_racks() != 0)
            Refr_main_pass();
        Timer_start(refr_timer_id, Ms_to_ticks(PASS_MS));
        break;
    case MSG_INITIALIZE:
        switch (init_message_count) {
        case REFR_FRESH:
            Timer_create(&refr_timer_id, 0, Refr_timer_callback);
            Clear_rack_relay_overrides();
            if (pv::refr_rebuild_patterns() == REBUILD_PATTERNS_REQUEST) {
                Build_all_patterns();
                Db_putval(REBUILD_PATTERNS_DONE, refr_rebuild_patterns);
            }
            init_message_count = REFR_TIMER_CREATED;
            // The system monitor forwards a start request as one INITIALIZE, while a first start
            // takes two: finish the start here, or the task would never run.
            if ((msg->source & 0xFF) != REFR_SOURCE_SMON)
                break;
            [[fallthrough]];
        case REFR_TIMER_CREATED:
            Refr_initialise();
            init_message_count = REFR_RUNNING;
            break;
        case REFR_RUNNING:
            Timer_start(refr_timer_id, 0);
            init_message_count = REFR_STOPPED;
            break;
        default:
            Clear_rack_relay_overrides();
            Refr_initialise();
            init_message_count = REFR_RUNNING;
            break;
        }
        break;
    default:
        break;
    }
    Release_buffer(msg, REFR_ID);
    QZ_ASSERT(Refr_sane());
}

namespace {
int32_t Refr_schedule_read(int32_t pnum, int32_t sched, SCHED_READ_AS as)
{
    if (sched != 0)
        dims[DK_SCHED] = sched;
    if (as == SCHED_READ_TIME) {
        int16_t hhmm = 0;
        Db_gett(&hhmm, pnum, DB_IDX_VECTOR, dims);
        return hhmm;
    }
    return Db_getval(pnum, DB_IDX_VECTOR, dims);
}
}

void Refr_bind_schedule_read() { sched_read = Refr_schedule_read; }

void Refr_circuit_removed(int32_t sg, int32_t ct)
{
    if (sg < 1 || sg > REFR_SCTN_GRPS || ct < 1 || ct > REFR_CIRCUITS)
        return;
    int32_t rk = 0;
    for (int32_t r = 1; r <= REFR_RACKS && rk == 0; ++r)
        for (int32_t j = 0; j < REFR_SLOTS_PER_RACK; ++j)
            if (pv::refr_sctn_grp_index(r - 1, j) == sg)
                rk = r;
    // The task's positions are borrowed for the circuit and put back: the put that removes it may
    // come from inside a pass.
    const uint8_t saved_rack = rack, saved_sg = suction_group, saved_ct = circuit;
    Refr_set_rack(rk);
    Refr_set_suction_group(sg);
    Refr_set_circuit(ct);
    Circuit_state_clear();
    for (int which = 0; which < CTT_TIMER_COUNT; ++which)
        Timer16_stop(Circuit_countdown(which));
    for (int slot = 1; slot <= REFR_CASES; ++slot) {
        Timer32_stop(Case_hold_countdown(slot));
        Db_putval(ALARM_OVERRIDE_OFF, rfct_soft_alarm_override, sg, ct, slot);
        Db_putval(0, rfct_soft_alarm_time_remaining, sg, ct, slot);
    }
    last_key_state[sg - 1][ct - 1] = 0;
    antisweat_rest[sg - 1][ct - 1] = 0;
    Db_putval(CIRC_THERMOSTAT_CUTOUT, rfct_algo_status, sg, ct);
    Db_putval(MANUAL_DEFR_NONE, rfct_manual_defr_state, sg, ct);
    for (int32_t p : {rfct_mmi_disp_timer, rfct_clean_oi_active, rfct_mon_pt_alrm_inhibit})
        Db_putval(0, p, sg, ct);
    Refr_set_rack(saved_rack);
    Refr_set_suction_group(saved_sg);
    Refr_set_circuit(saved_ct);
}

void Refr_chg_services_install()
{
    chg_services.refr_circuit_removed = Refr_circuit_removed;
    chg_services.refr_clear_alternate_pattern = Clear_alternate_pattern_of;
    chg_services.refr_lead_cond_fan_first = [](int32_t rk) {
        if (rk >= 1 && rk <= REFR_RACKS)
            lead_cond_fan[rk - 1] = 1;
    };
    chg_services.refr_lead_exhaust_fan_first = [] { lead_exhaust_fan = 1; };
    chg_services.refr_circuit_countdown = [](int32_t which, int32_t sg, int32_t ct, int32_t seconds) {
        if (sg < 1 || sg > REFR_SCTN_GRPS || ct < 1 || ct > REFR_CIRCUITS)
            return;
        SW_TIMER16& t = refr_countdowns.circ[sg - 1][ct - 1][which == CIRCUIT_INHIBIT_WAIT_TIMER ? CTT_MON_PT_INHIBIT
                                                                                                : CTT_ALARM_OVERRIDE];
        if (seconds < 0)
            Timer16_stop(&t);
        else
            t = static_cast<SW_TIMER16>(seconds);
    };
}

void Refr_services_install()
{
    Refr_bind_schedule_read();
    Refr_chg_services_install();
    Control_alarm_services_install();
}

void Refr_reset()
{
    init_message_count = REFR_FRESH;
    refr_timer_id = -1;
    refr_bdcast_age = 0;
    refr_ruz_clock_minute = 0;
    refr_ruz_flags = 0;
    ambient_dewpoint = 0.0f;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/refr_task", Refr_reset};
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "control/refr/refr_task", Refr_services_install};
// The task's body, installed once the start-up database is in place; the controller runs the
// refrigeration task, the front end controls nothing.
void Refr_task_install()
{
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Task_install(REFR_ID, Refr_task);
}
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "control/refr/refr_task:REFR", Refr_task_install};
}
