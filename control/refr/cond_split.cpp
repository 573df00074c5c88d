/*
 * Switches part of the condenser off by split valves and fans when it is cold outside or the
 * discharge pressure is low, and controls the subcooling and bleed valves. Split_condenser_step
 * first settles the pressure override, then picks its control value, applies the rule of the
 * configured method and finally sets the bleed valve from the result. For most methods the split
 * relays themselves hold the hysteresis state between passes; two valves giving three splits need
 * the stored steps instead. Subcool_control_step works separately from the liquid temperature and
 * pressure. Both act on the current rack.
 */
#include "control/refr/cond_split.h"

#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/refr/cond_io.h"
#include "control/refr/cond_target.h"
#include "control/refr/condenser.h"
#include "control/common/outputs.h"
#include "control/refr/refr_state.h"
#include "control/common/refrigerant.h"
#include "control/refr/subcooler.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"

// Latched by the high-pressure override: set above the cut-out and kept until the pressure is down
// to the cut-in.
uint8_t split_override_flag[REFR_RACKS];
uint8_t state_2valve_3split[REFR_RACKS][SPLIT_STEPS];
// One value for all racks; it is 0.0 from the reset until a first plausible reading arrives.
float split_last_outside_temp;

namespace {
constexpr float OUTSIDE_MIN = -30.0f, OUTSIDE_MAX = 130.0f;   // accepted outside temperatures
constexpr float PSI_PER_FOOT = 0.5f;                           // liquid head of the drop leg
constexpr int32_t SPR_SENSOR_DLEG = 1;
constexpr int32_t SPLIT_BY_PRESSURE = 1;
constexpr int32_t SECONDS_PER_MINUTE = 60;

void Globals_reset()
{
    Split_state_reset();
    split_last_outside_temp = 0.0f;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/cond_split", Globals_reset};

// Counts valves, not splits, so two valves giving three splits also return 2.
int Steps(int32_t method) { return method == SPLIT_3VALVE_3SPLIT ? 3 : 2; }

// Writes a split valve or fan relay directly, unless `test` asks for its override to be 0.
void Split_write(int32_t value, int32_t p, bool test)
{
    if (test && Digi_override(p) != OVR_AUTO)
        return;
    Digi_output_direct(value, p);
}

// The subcooling's head pressure (configured read).
bool Spr_pressure(int rk, float* p)
{
    // Subcool_control_step repeats this condition in negated form to decide on its elevation
    // correction, so the two must be changed together.
    const bool dleg = pv::rfcd_cntl_sensor_type(rk) == COND_SENSOR_DLEG_PSI ||
                      pv::rfcd_spr_sensor_type(rk) == SPR_SENSOR_DLEG;
    return Sensor_read(dleg ? pv::rfcd_dleg_psi(rk) : pv::rfcd_dsch_psi(rk), p);
}

bool Every_stage_on()
{
    // Fan_stage_counts_off looks at the global fan_stage, which is therefore stepped through the
    // stages and put back afterwards. The loop ends at the first stage that is off, and a rack
    // with no stages counts as all on.
    const uint8_t saved = fan_stage;
    bool all = true;
    for (int s = 1; s <= number_of_fan_stages && all; ++s) {
        fan_stage = static_cast<uint8_t>(s);
        all = !Fan_stage_counts_off();
    }
    fan_stage = saved;
    return all;
}
}   // namespace

void Split_state_reset()
{
    std::memset(split_override_flag, 0, sizeof split_override_flag);
    std::memset(state_2valve_3split, 0, sizeof state_2valve_3split);
}

// The band lies evenly around the setpoint. With t = 40 and d = 4, x up to 38 gives 1, x above 42
// gives 0, and anything between keeps the present state.
int32_t Split_hysteresis(int32_t state, float t, float d, float x)
{
    if (t - d / 2.0f >= x)
        return 1;
    if (t + d / 2.0f < x)
        return 0;
    return state;
}

// Here the band lies wholly above the setpoint: with t = 40 and d = 4, x up to 40 gives 1, x above
// 44 gives 0, and between them the state holds.
int32_t Single_split_rule(int32_t state, float t, float d, float x)
{
    if (x <= t)
        return 1;
    if (t + d < x)
        return 0;
    return state;
}

// Works the other way round from the split rules, switching on for a high value. With a target of
// 10 and a band of 4, s above 12 gives 1, s below 8 gives 0, and 8 to 12 keeps the state.
int32_t Spr_valve_wanted(int32_t state, float s, float target, float band)
{
    if (target + band / 2.0f < s)
        return 1;
    if (target - band / 2.0f > s)
        return 0;
    return state;
}

bool Split_active()
{
    const int rk = Rk();
    if (rk < 0 || rk >= REFR_RACKS || pv::rfcd_air_split_valve_enabl(rk) == 0)
        return false;
    switch (pv::rfcd_split_method(rk)) {
    case SPLIT_1VALVE_1SPLIT:
        return Relay_on(pv::rfcd_split_vlv(rk));
    case SPLIT_2VALVE_2SPLIT:
        return Relay_on(pv::rfcd_split_vlv_multi(rk, 0)) || Relay_on(pv::rfcd_split_vlv_multi(rk, 1));
    case SPLIT_2VALVE_3SPLIT:
        // The two relays cannot show which of the three steps are on, so the stored first step
        // answers for this method.
        return state_2valve_3split[rk][0] != 0;
    case SPLIT_3VALVE_3SPLIT:
        return Relay_on(pv::rfcd_split_vlv_multi(rk, 0)) || Relay_on(pv::rfcd_split_vlv_multi(rk, 1)) ||
               Relay_on(pv::rfcd_split_vlv_multi(rk, 2));
    default:
        return false;
    }
}

void Split_condenser_step()
{
    const int rk = Rk();
    if (rk < 0 || rk >= REFR_RACKS || pv::rfcd_air_split_valve_enabl(rk) == 0)
        return;
    const int32_t m = pv::rfcd_split_method(rk);
    const int n = Steps(m);
    // Starts as whether any split valve is on. The override needs this, and for a single valve it
    // is also the hysteresis state.
    int32_t v = 0;
    if (m == SPLIT_1VALVE_1SPLIT) {
        v = Relay_on(pv::rfcd_split_vlv(rk)) ? 1 : 0;
    } else {
        for (int i = 0; i < n; ++i)
            v = v || Relay_on(pv::rfcd_split_vlv_multi(rk, i));
    }
    float p = 0.0f;
    if (pv::rfcd_air_split_psi_ovrd_enabl(rk) != 0 && Cond_head_pressure(&p)) {
        // The override latches only while a split is on. With a cut-out of 250.0 and a cut-in of
        // 200.0, 251 latches it and it holds until the pressure is 200 or lower. Clearing v here
        // lets the single-valve method switch off in the same pass.
        if (v && Tenths_of(pv::rfcd_air_split_co_sp(rk)) < p) {
            v = 0;
            split_override_flag[rk] = 1;
        } else if (split_override_flag[rk] && Tenths_of(pv::rfcd_air_split_ci_sp(rk)) >= p) {
            split_override_flag[rk] = 0;
        }
    } else {
        // Disabling the override or losing the pressure reading releases the latch, so it cannot
        // stay stuck without a pressure to clear it.
        split_override_flag[rk] = 0;
    }
    const bool by_pressure = pv::rfcd_split_sensor(rk) == SPLIT_BY_PRESSURE;
    float x = 0.0f, d = 0.0f;
    if (by_pressure) {
        Sensor_read(pv::rfcd_dsch_psi(rk), &x);
        d = Tenths_of(pv::rfcd_split_psi_deadband(rk));
    } else {
        Outside_temp_for_condenser(&x);
        // A reading outside -30 to 130 is replaced by the last accepted one, so a broken sensor
        // does not switch the condenser.
        if (x < OUTSIDE_MIN || x > OUTSIDE_MAX)
            x = split_last_outside_temp;
        else
            split_last_outside_temp = x;
        d = Tenths_of(pv::rfcd_air_split_amb_diffl_sp(rk));
    }
    if (m == SPLIT_1VALVE_1SPLIT) {
        if (!split_override_flag[rk]) {
            const float t = Tenths_of(by_pressure ? pv::rfcd_split_psi(rk) : pv::rfcd_air_split_on_amb_temp_sp(rk));
            v = Single_split_rule(v, t, d, x);
            const int32_t reclaim = pv::rfhr_outp(rk, 0);
            // Comes after the rule so that an active heat reclaim output keeps the split on in any
            // weather; the pressure override still goes first.
            if (pv::rfcd_air_htrm_split_enabl(rk) != 0 && Relay_configured(reclaim) && Relay_on(reclaim))
                v = 1;
        }
        Split_write(v, pv::rfcd_split_vlv(rk), true);
        Split_write(v, pv::rfcd_split_fan(rk), true);
    } else if (split_override_flag[rk]) {
        // All valves and fans go off even where a relay has an override, since high head pressure
        // needs the whole condenser.
        for (int i = 0; i < n; ++i) {
            Split_write(0, pv::rfcd_split_vlv_multi(rk, i), false);
            Split_write(0, pv::rfcd_split_fan_multi(rk, i), false);
        }
        return;
    } else if (m == SPLIT_2VALVE_3SPLIT) {
        uint8_t* st = state_2valve_3split[rk];
        // Every step has its own setpoint and hysteresis, and all are updated before the relays
        // are chosen.
        for (int i = 0; i < SPLIT_STEPS; ++i) {
            const float t = Tenths_of(by_pressure ? pv::rfcd_multi_split_psi(rk, i) : pv::rfcd_multi_split_temp(rk, i));
            st[i] = static_cast<uint8_t>(Split_hysteresis(st[i], t, d, x));
        }
        int32_t one = 0, two = 0;
        // The highest active step decides: the first uses valve one, the second valve two alone,
        // the third both. Going from the first step to the second therefore swaps the valves.
        if (st[2]) {
            one = two = 1;
        } else if (st[1]) {
            two = 1;
        } else if (st[0]) {
            one = 1;
        }
        Split_write(one, pv::rfcd_split_vlv_multi(rk, 0), false);
        Split_write(one, pv::rfcd_split_fan_multi(rk, 0), false);
        Split_write(two, pv::rfcd_split_vlv_multi(rk, 1), false);
        Split_write(two, pv::rfcd_split_fan_multi(rk, 1), false);
    } else {
        for (int i = 0; i < n; ++i) {
            const int32_t valve = pv::rfcd_split_vlv_multi(rk, i);
            const float t = Tenths_of(by_pressure ? pv::rfcd_multi_split_psi(rk, i) : pv::rfcd_multi_split_temp(rk, i));
            const int32_t s = Split_hysteresis(Relay_on(valve) ? 1 : 0, t, d, x);
            Split_write(s, valve, true);
            Split_write(s, pv::rfcd_split_fan_multi(rk, i), true);
        }
    }
    if (pv::rfcd_enable_bleed_split(rk) != 0) {
        // Has to follow the relay writes, because Split_active reads their result. The group range
        // is checked first since the compressor test works on the current suction group.
        const bool open = Split_active() && suction_group >= 1 && suction_group <= REFR_SCTN_GRPS &&
                          Sctn_grp_compressor_running();
        Digi_output(open ? 1 : 0, pv::rfcd_bleed_valve(rk));
    }
}

void Subcool_control_step()
{
    const int rk = Rk();
    if (rk < 0 || rk >= REFR_RACKS || pv::rfcd_enable_frostwarden(rk) == 0)
        return;
    float p = 0.0f, liquid = 0.0f;
    // Without both readings no subcooling can be worked out, so the valves stay as they are.
    if (!Spr_pressure(rk, &p) || !Sensor_read(pv::rfcd_dleg_temp(rk), &liquid))
        return;
    // Keeps the measured pressure for the comparisons with the fan setpoints further down; only
    // the saturation temperature uses the corrected one.
    const float head = p;
    if (pv::rfcd_spr_sensor_type(rk) != SPR_SENSOR_DLEG && pv::rfcd_cntl_sensor_type(rk) != COND_SENSOR_DLEG_PSI) {
        // A discharge reading is lowered by the height difference: an offset of 20 feet takes off
        // 10 psi, so 200 becomes 190.
        p -= PSI_PER_FOOT * static_cast<float>(pv::rfcd_elevation_offset(rk));
        if (p < 0.0f)
            p = 0.0f;
    }
    const int32_t refrigerant = pv::refr_refrigerant(rk);
    const float tsat = Refr_psig_to_temp(refrigerant, p);
    float s = tsat - liquid;
    // Liquid warmer than saturation counts as no subcooling: 95 saturated and 85 liquid give 10,
    // while 95 and 97 give 0.
    if (s < 0.0f)
        s = 0.0f;
    // Stored and checked for the alarm before the valve conditions, so both stay current while the
    // valves are held shut.
    Putf_changed(pv::rfcd_subcool_temp(rk), s, rfcd_subcool_temp, rack);
    if (!Rack_alarms_suspended())
        Alarm_check(ALARM_DEF_LOW_SUBCOOLING, rack, 0, 0, static_cast<double>(s));
    const int32_t spr = pv::rfcd_spr_valve(rk);
    const int32_t bleed = pv::rfcd_bleed_valve(rk);
    const bool bleed_enabled = pv::rfcd_enable_bleed(rk) != 0;
    SW_TIMER16* delay = Rack_countdown(RKT_SPLIT_BLEED);
    // Subcooling is allowed only with all fan stages on and with saturation temperature and
    // subcooling at their minimums or above. Otherwise the valves close at once and the bleed
    // delay starts over.
    if (!Every_stage_on() || tsat < Tenths_of(pv::rfcd_min_sat_temp(rk)) ||
        s < Tenths_of(pv::rfcd_min_subcool(rk))) {
        Digi_output(0, spr);
        if (bleed_enabled)
            Digi_output(0, bleed);
        Timer16_stop(delay);
        return;
    }
    const float target = Tenths_of(pv::rfcd_spr_target(rk));
    const float band = Tenths_of(pv::rfcd_spr_deadband(rk));
    int32_t v = Spr_valve_wanted(Relay_on(spr) ? 1 : 0, s, target, band);
    // High head pressure can open the valve even when the subcooling alone would not. Neutral-zone
    // control measures from its target: 200.0 with a margin of 20.0 opens above 220. A target kept
    // as a temperature is first converted to pressure.
    if (v == 0) {
        const float margin = Tenths_of(pv::rfcd_high_spr_discharge(rk));
        const int32_t type = pv::rfcd_cntl_sensor_type(rk);
        const bool pressure_type = type == COND_SENSOR_DLEG_PSI || type == COND_SENSOR_DISCH_PSI;
        if (pv::rfcd_cntl_mthd(rk) == CNTL_NEUTRAL_ZONE) {
            if (pressure_type && Tenths_of(pv::rfcd_target_dsch_psi_sp(rk)) + margin < head)
                v = 1;
            else if ((type == COND_SENSOR_SAT_COND || type == COND_SENSOR_AVG_COND) &&
                     Refr_temp_to_psig(refrigerant, Tenths_of(pv::rfcd_target_temp(rk))) + margin < head)
                v = 1;
        } else if (pressure_type && Tenths_of(pv::rfcd_fan_ci_sp(rk, 0)) + margin < head) {
            // Other control methods have no single target, so the first fan stage's cut-in takes
            // its place.
            v = 1;
        }
    }
    Digi_output(v, spr);
    if (!bleed_enabled)
        return;
    // The bleed valve opens only after the subcooling valve has been wanted for the whole delay, 5
    // minutes being 300 seconds, but closes with it immediately.
    if (v) {
        if (Timer16_start_expired(delay, Count_seconds(pv::rfcd_bleed_delay_mins(rk) * SECONDS_PER_MINUTE)))
            Digi_output(1, bleed);
    } else {
        Timer16_stop(delay);
        Digi_output(0, bleed);
    }
}
