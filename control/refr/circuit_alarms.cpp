#include "control/refr/circuit_alarms.h"

#include "alarm/alarmcheck.h"
#include "control/refr/circuit.h"
#include "control/common/pointio.h"
#include "control/refr/refr_state.h"
#include "db/dbpoint.h"
#include "db_gen/param_values.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/countdown.h"

namespace {
// Values on the safe side of a low and a high temperature alarm: they clear it.
constexpr double SAFE_LOW = 200.0;
constexpr double SAFE_HIGH = -200.0;
// An alarm-override press inhibits new case alarms this long.
constexpr uint16_t OVERRIDE_PRESS_SECONDS = 100;
// The address of a point whose slot is free: the override input has none.
constexpr uint16_t NO_BOARD_POINT = BDPT_SLOT_FREE;

// Whether an alarm slot parameter holds a slot: without one the check would do nothing, so it is
// left out (the whole-plant pass makes several thousand of these calls a minute).
bool Has_slot(uint16_t slot) { return slot != ALARM_NO_SLOT; }

// The set point (tenths) of an alarm slot parameter of the case; false without a slot.
bool Slot_setpoint(uint16_t slot, int32_t* tenths)
{
    if (slot == ALARM_NO_SLOT || slot >= dim_kind[DK_ACIDX].count)
        return false;
    *tenths = pv::acfg_setpoint(slot);
    return true;
}

// The four case temperature alarms of case c; each checked with t, or with a value on its safe
// side where `safe` says so.
struct CASE_SLOTS {
    uint16_t lo, hi, lo_dual, hi_dual;
};

CASE_SLOTS Case_slots(int32_t c)
{
    const int32_t sg = Sg(), ct = Ct();
    return CASE_SLOTS{pv::almr_lo_case_temp(sg, ct, c - 1), pv::almr_hi_case_temp(sg, ct, c - 1),
                      pv::almr_lo_case_dual(sg, ct, c - 1), pv::almr_hi_case_dual(sg, ct, c - 1)};
}

void Clear_temperature_alarms(int32_t c)
{
    const CASE_SLOTS s = Case_slots(c);
    if (Has_slot(s.lo))
        Alarm_check(ALARM_DEF_LO_CASE_TEMP, suction_group, circuit, c, SAFE_LOW);
    if (Has_slot(s.hi))
        Alarm_check(ALARM_DEF_HI_CASE_TEMP, suction_group, circuit, c, SAFE_HIGH);
    if (Has_slot(s.lo_dual))
        Alarm_check(ALARM_DEF_LO_CASE_DUAL, suction_group, circuit, c, SAFE_LOW);
    if (Has_slot(s.hi_dual))
        Alarm_check(ALARM_DEF_HI_CASE_DUAL, suction_group, circuit, c, SAFE_HIGH);
}

// The alarm suspensions of the current circuit's cases, read once for a pass over its cases: the
// rack's, and whether any case hold of the circuit may run at all.
struct CASE_HOLDS {
    bool rack;
    bool cases;
};

CASE_HOLDS Case_holds()
{
    return CASE_HOLDS{Rack_alarms_suspended(), Circuit_case_holds_live()};
}

bool Case_hold_running(const CASE_HOLDS& h, int32_t c)
{
    return h.rack || (h.cases && Case_alarms_suspended(c));
}

// A relay driven between two thresholds: on above the cut-in, off below the cut-out, kept in
// between.  Written directly, whatever its override.
void Threshold_relay(int32_t level, int32_t cutin, int32_t cutout, int32_t p)
{
    if (level > cutin)
        Digi_output_direct(1, p);
    else if (level < cutout)
        Digi_output_direct(0, p);
}
}   // namespace

void Case_temp_alarm_check(int32_t inhibit, bool dual)
{
    const int32_t sg = Sg(), ct = Ct(), c = case_sensor;
    if (c < 1 || c > REFR_CASES)
        return;
    int32_t tenths = 0;
    if (!Anlg_read_tenths(BDPT_KIND_SI, pv::rfct_case_temp(sg, ct, c - 1), &tenths))
        return;
    const double t = tenths / 10.0;
    const CASE_SLOTS s = Case_slots(c);
    int32_t sp = 0;
    // The pair not in use is cleared; the pair in use is checked with t, or, inhibited, only when
    // t is on the safe side of the set point, so that an alarm can clear but not trip.
    const uint16_t off_lo = dual ? s.lo : s.lo_dual, off_hi = dual ? s.hi : s.hi_dual;
    const uint16_t on_lo = dual ? s.lo_dual : s.lo, on_hi = dual ? s.hi_dual : s.hi;
    const ALARM_DEF_NUM def_off_lo = dual ? ALARM_DEF_LO_CASE_TEMP : ALARM_DEF_LO_CASE_DUAL;
    const ALARM_DEF_NUM def_off_hi = dual ? ALARM_DEF_HI_CASE_TEMP : ALARM_DEF_HI_CASE_DUAL;
    const ALARM_DEF_NUM def_on_lo = dual ? ALARM_DEF_LO_CASE_DUAL : ALARM_DEF_LO_CASE_TEMP;
    const ALARM_DEF_NUM def_on_hi = dual ? ALARM_DEF_HI_CASE_DUAL : ALARM_DEF_HI_CASE_TEMP;
    // The slots were read from the definitions' slot parameters of this case just now.
    if (Has_slot(off_lo))
        Alarm_check_at_slot(def_off_lo, off_lo, SAFE_LOW);
    if (Has_slot(off_hi))
        Alarm_check_at_slot(def_off_hi, off_hi, SAFE_HIGH);
    if (!inhibit) {
        if (Has_slot(on_lo))
            Alarm_check_at_slot(def_on_lo, on_lo, t);
        if (Has_slot(on_hi))
            Alarm_check_at_slot(def_on_hi, on_hi, t);
        return;
    }
    if (Slot_setpoint(on_hi, &sp) && tenths < sp)
        Alarm_check_at_slot(def_on_hi, on_hi, t);
    if (Slot_setpoint(on_lo, &sp) && tenths > sp)
        Alarm_check_at_slot(def_on_lo, on_lo, t);
}

void Circuit_case_alarms(int32_t status, bool dual)
{
    const int32_t sg = Sg(), ct = Ct();
    int32_t n = pv::rfct_num_of_sensors_per_circ(sg, ct);
    n = n > REFR_CASES ? REFR_CASES : n;
    enum { UNINHIBITED, INHIBITED } mode = INHIBITED;
    if (status == CIRC_SHUTDOWN && Box_door_open())
        mode = UNINHIBITED;
    else if (!Timer16_running(Circuit_countdown(CTT_DEFROST_ALARM)) &&
             !Timer16_running(Circuit_countdown(CTT_ALARM_OVERRIDE)) && status != CIRC_SHUTDOWN &&
             !Circuit_status_in_defrost(status))
        mode = UNINHIBITED;
    const CASE_HOLDS holds = Case_holds();
    for (int32_t c = 1; c <= n; ++c) {
        case_sensor = static_cast<uint8_t>(c);
        if (mode == INHIBITED)
            Case_temp_alarm_check(1, dual);
        else if (!Case_hold_running(holds, c))
            Case_temp_alarm_check(0, dual);
    }
    const bool doors = pv::rfct_box_door_enable(sg, ct) != 0;
    const bool positions = pv::rfct_monitor_door_position(sg, ct) != 0;
    if (!doors && !positions)
        return;
    for (int32_t c = 1; c <= n; ++c) {
        if (Case_hold_running(holds, c))
            continue;
        if (doors && Has_slot(pv::almr_box_door_open(sg, ct, c - 1))) {
            int32_t open = 0;
            Digi_read(BDPT_KIND_OI, pv::rfct_box_door(sg, ct, c - 1), &open);
            Alarm_check_int(ALARM_DEF_BOX_DOOR_OPEN, suction_group, circuit, c, open);
        }
        if (positions && Has_slot(pv::almr_box_door_position(sg, ct, c - 1))) {
            float position = 0.0f;
            Anlg_read(BDPT_KIND_SI, pv::rfct_door_position(sg, ct, c - 1), &position);
            Alarm_check(ALARM_DEF_BOX_DOOR_POSITION, suction_group, circuit, c, static_cast<double>(position));
        }
    }
}

void Alarm_override_input_step()
{
    const int32_t sg = Sg(), ct = Ct();
    if (!pv::rfct_alarm_override_enabled(sg, ct))
        return;
    const int32_t p = pv::rfct_alarm_override_oi_bpidx(sg, ct);
    if (p < 1 || pvn::dbsy_digi_oi_bdpt_num(p) == NO_BOARD_POINT)
        return;
    const uint8_t pressed = pvn::digi_current_value(p) ? 1 : 0;
    if (pressed == last_key_state[sg][ct])
        return;
    SW_TIMER16* t = Circuit_countdown(CTT_ALARM_OVERRIDE);
    if (!pressed) {
        const int32_t s = pv::almr_override_delay(sg, ct) * 60;
        *t = static_cast<uint16_t>(s > 0xFFFE ? 0xFFFE : s);
    } else {
        int32_t n = pv::rfct_num_of_sensors_per_circ(sg, ct);
        n = n > REFR_CASES ? REFR_CASES : n;
        for (int32_t c = 1; c <= n; ++c)
            Clear_temperature_alarms(c);
        *t = OVERRIDE_PRESS_SECONDS;
    }
    last_key_state[sg][ct] = pressed;
}

int32_t Circuit_leak_level()
{
    const int32_t sg = Sg(), ct = Ct();
    const int32_t sensor = pv::rfct_leak_monitor(sg, ct);
    if (sensor < 1 || sensor > dim_kind[DK_LEAK].count)
        return 0;
    if (pvn::glob_leak_type(sensor) == GLOB_LEAK_TYPE_HGM) {
        const int32_t zone = pv::rfct_leak_zone_monitor(sg, ct);
        if (zone < 1 || zone > dim_kind[DK_ZONE].count || !pvn::glob_leak_monitor_zone(sensor, zone))
            return 0;
        return pvn::glob_leak_zone_ppm(sensor, zone);
    }
    int32_t tenths = 0;
    // The reading times 10 is its stored tenths.
    if (!Anlg_read_tenths(BDPT_KIND_SI, pvn::glob_leak_detect(sensor), &tenths))
        return 0;
    return tenths;
}

void Leak_outputs_step()
{
    const int32_t sg = Sg(), ct = Ct();
    if (pv::rfct_leak_monitor(sg, ct) == 0)
        return;
    const bool horn = pv::rfct_leak_horn_enable(sg, ct) != 0;
    const bool strobe = pv::rfct_leak_strobe_enable(sg, ct) != 0;
    if (!horn && !strobe)
        return;
    const int32_t level = Circuit_leak_level();
    if (horn)
        Threshold_relay(level, pv::rfct_leak_horn_cutin(sg, ct), pv::rfct_leak_horn_cutout(sg, ct),
                        pv::rfct_leak_horn_relay(sg, ct));
    if (strobe)
        Threshold_relay(level, pv::rfct_leak_strobe_cutin(sg, ct), pv::rfct_leak_strobe_cutout(sg, ct),
                        pv::rfct_leak_strobe_relay(sg, ct));
}
