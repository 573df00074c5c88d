/*
 * Supervises a unit's variable-speed fan drive and works out its speed. Supervision is a state
 * machine on `inv_state`: trouble leads from normal, directly or through a wait for proof, to a
 * reset, and once the allowed resets are used up to the bypass, which only a clear request ends.
 * The speed is worked out separately in `fan_pct`, in tenths of a percent, from the unit's status
 * and its supply air, by steps or by the stage controller. The bypass status and the reset count
 * are stored as points, and the stored bypass status is what lets a start take the bypass again.
 */
#include "control/hvac/hvac_drive.h"

#include "alarm/alarmcheck.h"
#include "control/common/ctllib.h"
#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_read.h"
#include "control/hvac/hvac_fan.h"
#include "control/common/outputs.h"
#include "db/dbpoint.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"

namespace {
constexpr int32_t NO_ALARM_SLOT = 65535;
constexpr int32_t RESET_CLEAR_SECONDS = 43200;   // 12 hours without trouble
constexpr int32_t DRIVE_NODES = DIM_SIZE_OCTL;
constexpr int32_t NODE_ADDRESSES = 199;
constexpr int32_t NETWORK_UP = 255;
constexpr uint16_t RXT_FAULT_BIT = 0x01;
constexpr uint16_t RXT_PROOF_BIT = 0x04;
constexpr int32_t HALF_DEGREE_TENTHS = 5;
constexpr float LOAD_INPUT = 100.0f;
constexpr float STAGE_TN = 240.0f;
constexpr float STAGE_RANGE = 10.0f;
constexpr float STAGE_BAND = 40.0f;

int32_t Rxt_node(int32_t u0)
{
    // Nodes count from 1, so 0 can stand for "no usable node"; callers test for it before they
    // touch the node's points.
    const int32_t n = pv::hvfn_inv_rxt(u0);
    return n >= 1 && n <= DRIVE_NODES ? n : 0;
}

void Put_byte(const HVAC_UNIT& unit, int32_t value, int32_t pnum)
{
    Gl_putval(value, pnum, unit.no);
}

// The network address of the drive's node (0 when the unit names none).
int32_t Rxt_address(const HVAC_UNIT& unit)
{
    // The point record behind the field is read, not its value: `Hvac_drive_online` needs the
    // network address, while `Rxt_node` gives the index into the drive points.
    BDPT_REC rec{};
    if (Db_getbp(&rec, hvfn_inv_rxt, unit.no) != DB_AOK)
        return 0;
    return rec.node;
}

void Fan_status(const HVAC_UNIT& unit, int32_t x)
{
    Hvac_put(pv::hvac_fan_status(unit.ix), x, hvac_fan_status, unit.no);
}

// The reset output of the drive.
void Reset_output(const HVAC_UNIT& unit, int32_t value)
{
    const int32_t u0 = unit.ix;
    if (hvac_fan_type == FAN_VARIABLE_VO) {
        Hvac_relay(value, pv::hvfn_inv_reset(u0));
    } else if (const int32_t n = Rxt_node(u0)) {
        Hvac_put(pvn::octl_rxt_reset(n), value, octl_rxt_reset, DB_IDX_POINT, n);
    }
}

void Reset(HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    // The attempt is counted as it begins, whatever comes of it. With a maximum of 3, counts 0, 1
    // and 2 lead here and the next trouble finds 3 and goes to the bypass.
    Reset_output(unit, 1);
    Put_byte(unit, pv::hvfn_inv_num_resets(u0) + 1, hvfn_inv_num_resets);
    Fan_status(unit, FNS_RESETTING);
    Hvac_count_inverter_reset(unit);
    unit.inv_state = INV_RESETTING;
}

void Bypass(HVAC_UNIT& unit, int32_t fan_status)
{
    const int32_t u0 = unit.ix;
    const int32_t relay = pv::hvfn_inv_bypass(u0);
    Hvac_relay(1, relay);
    Hvac_put(pv::hvfn_inv_bypass_stat(u0), BYP_BYPASSED, hvfn_inv_bypass_stat, unit.no);
    // The lock is written only when it is not there yet, so taking the bypass again does not store
    // it a second time.
    if (Hvac_ro_assigned(relay) && pvn::digi_override_status(relay) != OVR_LOCKED)
        Gl_putval(OVR_LOCKED, digi_override_status, DB_IDX_POINT, relay);
    // Time spent in bypass must not count towards the trouble-free period that clears the reset
    // count.
    Hvac_timer_stop(Hvac_unit_countdown(unit, HUT_RESET_CLEAR));
    Fan_status(unit, fan_status);
    unit.inv_state = INV_BYPASSED;
}

void Reset_or_bypass(HVAC_UNIT& unit, int32_t bypass_status)
{
    const int32_t u0 = unit.ix;
    if (pv::hvfn_inv_num_resets(u0) < pv::hvfn_inv_max_resets(u0))
        Reset(unit);
    else
        Bypass(unit, bypass_status);
}

// The fan status after a reset or a cleared bypass.
void Running_again(const HVAC_UNIT& unit, uint8_t on_demand)
{
    const uint8_t status = Hvac_status(unit);
    // Off is reported only for an on-demand fan while the unit's status lies outside the range
    // from maintain-cool to ambient lockout; otherwise the fan has to prove itself again.
    Fan_status(unit, (status < HST_MAINT_COOL || status > HST_AMBIENT_LOCKOUT) && on_demand ? FNS_OFF
                                                                                          : FNS_ON_VERIFYING);
}

void Alarm(const HVAC_UNIT& unit, ALARM_DEF_NUM def, int32_t value) { Alarm_check_int(def, unit.no, 0, 0, value); }

float Celsius(float f) { return (f - 32.0f) * 5.0f / 9.0f; }

void Limit(int32_t* pct, int32_t min_tenths, int32_t max_tenths)
{
    // The minimum is applied last and wins if the two limits cross: 350 with a minimum of 400 and
    // a maximum of 300 ends at 400.
    if (*pct > max_tenths)
        *pct = max_tenths;
    if (*pct < min_tenths)
        *pct = min_tenths;
}

// The drive's present speed, tenths of a percent.
int32_t Present_speed(const HVAC_UNIT& unit)
{
    // Stepping starts from the speed the drive's point holds; the unit's own figure serves only
    // when the speed output gives none.
    const int32_t u0 = unit.ix;
    if (hvac_fan_type == FAN_VARIABLE_RXT)
        return pv::hvfn_inv_percentage(u0);
    int32_t tenths = 0;
    if (Hvac_anlg_configured(BDPT_KIND_VO, pv::hvfn_inv_speed(u0), &tenths))
        return tenths;
    return unit.fan_pct;
}

// The speed limits of a mode, tenths.
struct SPEED_MODE {
    int32_t target;   // supply-air target, tenths
    int32_t max;
    int32_t min;
    bool limited;     // the stepwise speed is kept within min .. max
    uint8_t reverse;
};

// Picks targets and limits by status. For a status without a set of its own it answers false and
// leaves `m` alone, and both callers then keep the speed they have. Dehumidifying has two sets of
// limits, depending on whether heat is on.
bool Mode(const HVAC_UNIT& unit, uint8_t status, SPEED_MODE* m)
{
    const int32_t u0 = unit.ix;
    switch (status) {
    case HST_MAINT_COOL: case HST_INCR_COOL: case HST_DECR_COOL:
        *m = {pv::hvfn_cool_rampup_trgt_lat(u0), pv::hvcl_fan_speed_max(u0), pv::hvcl_fan_speed_min(u0), true, 0};
        return true;
    case HST_MAINT_HEAT: case HST_INCR_HEAT: case HST_DECR_HEAT: case HST_AMBIENT_LOCKOUT:
        *m = {pv::hvfn_heat_rampup_trgt_lat(u0), pv::hvht_fan_speed_max(u0), pv::hvht_fan_speed_min(u0), false, 1};
        return true;
    case HST_DEHUMIDIFY:
        if (Hvac_heat_is_on(unit))
            *m = {pv::hvfn_dhum_rampup_trgt_lat(u0), pv::hvdh_fan_speed_max_hr(u0), pv::hvdh_fan_speed_min_hr(u0), true, 0};
        else
            *m = {pv::hvfn_dhum_rampup_trgt_lat(u0), pv::hvdh_fan_speed_max(u0), pv::hvdh_fan_speed_min(u0), true, 0};
        return true;
    default:
        return false;
    }
}

void Stepwise(HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    unit.fan_pct = Present_speed(unit);
    const uint8_t status = Hvac_status(unit);
    if (status == HST_SATISFIED) {
        unit.fan_pct = pv::hvfn_inv_speed_min(u0);
        return;
    }
    SPEED_MODE m{};
    // Heating's own set (8-10) steps; the ambient lockout keeps the speed in the stepwise way.
    if (status == HST_AMBIENT_LOCKOUT || !Mode(unit, status, &m))
        return;
    float s = 0.0f;
    // The band is half a degree wide. A target of 550 gives 550 to 555, so supply air at 54.0
    // (540) speeds the fan up, 56.0 (560) slows it down and 55.2 leaves it as it is.
    if (Hvac_read_supply_air(unit, &s))
        Hvac_fan_speed_step(unit, static_cast<int32_t>(s * 10.0f), m.target, m.target + HALF_DEGREE_TENTHS);
    else
        unit.fan_pct = m.max;
    if (m.limited)
        Limit(&unit.fan_pct, m.min, m.max);
}

void Controller(HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    STAGE_CTL& c = unit.stage_ctl;
    const uint8_t status = Hvac_status(unit);
    if (status == HST_SATISFIED) {
        // The controller is not stepped while the unit is satisfied; the hold stays set until a
        // pass with an active mode clears it.
        c.hold = 1;
        unit.fan_pct = pv::hvfn_inv_speed_min(u0);
        return;
    }
    SPEED_MODE m{};
    if (!Mode(unit, status, &m))
        return;
    c.hold = 0;
    c.pi_only_direct = m.reverse;
    c.out_max = Hvac_from_tenths(m.max);
    c.out_min = Hvac_from_tenths(m.min);
    c.target = Hvac_from_tenths(m.target);
    float s = 0.0f;
    // Without a supply-air reading there is no error to control on, so the fan goes to the mode's
    // maximum and the controller is held again.
    if (!Hvac_read_supply_air(unit, &s)) {
        c.hold = 1;
        unit.fan_pct = m.max;
        return;
    }
    c.load_input = LOAD_INPUT;
    c.control_input = Celsius(s);
    // Input and target must be on the same scale, so both are converted: a target of 55.0 becomes
    // about 12.8. The target is set afresh above on each such pass, so it is never converted
    // twice.
    c.target = Celsius(c.target);
    c.kp_base = static_cast<float>(pv::hvfn_inv_react_time(u0));
    c.tn_base = STAGE_TN;
    c.range = STAGE_RANGE;
    c.stages = 1;
    c.band = STAGE_BAND;
    c.pi_only = 1;
    c.sample_time = static_cast<float>(pv::syst_hvac_algo_interval());
    Stage_ctl_step(&c);
    // The controller works in percent and `fan_pct` in tenths: an output of 65.0 is kept as 650.
    unit.fan_pct = Hvac_tenths(c.pi_output);
}
}  // namespace

int Hvac_drive_online(int32_t node)
{
    // While the network itself is not up, a silent node says nothing about the drive. Answering 0
    // here would make the supervision take a network stop for a drive fault.
    if (pv::syst_io_network_status() != NETWORK_UP)
        return 1;
    if (node < 1 || node > NODE_ADDRESSES)
        return 0;
    return pv::dbsy_node_status(BDPT_KIND_RX, node - 1) != 0 ? 1 : 0;
}

void Hvac_count_inverter_reset(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const int32_t slot = pv::almh_fan_hi_resets(u0);
    if (slot == NO_ALARM_SLOT)
        return;
    // The ring position is handed over by address as a local copy, then stored through `Hvac_put`
    // together with the count.
    uint8_t position = pv::almh_cyc_fan_index(u0);
    const int32_t n = Alarm_repeat_count(slot, pv::almh_cyc_fan_count(u0), &position, &pv::almh_cyc_fan_secs(u0, 0),
                                         ALARM_RING_MAX);
    Hvac_put(pv::almh_cyc_fan_index(u0), position, almh_cyc_fan_index, unit.no);
    Hvac_put(pv::almh_cyc_fan_count(u0), n, almh_cyc_fan_count, unit.no);
    Alarm(unit, ALARM_DEF_FAN_DRIVE_RESETS, n);
}

uint8_t Hvac_inverter_supervise(HVAC_UNIT& unit, uint8_t on_demand)
{
    const int32_t u0 = unit.ix;
    int32_t fault = 0, proof = 0, running = 0;
    if (hvac_fan_type == FAN_VARIABLE_VO) {
        Hvac_oi(pv::hvfn_inv_fault(u0), &fault);
        Hvac_oi(pv::hvfn_inv_proof(u0), &proof);
        running = unit.inv_running;
    } else {
        const int32_t n = Rxt_node(u0);
        if (n != 0) {
            const uint16_t status = pvn::octl_rxt_drv_status_in(n);
            fault = (status & RXT_FAULT_BIT) != 0 ? 1 : 0;
            proof = (status & RXT_PROOF_BIT) != 0 ? 1 : 0;
            running = pvn::octl_rxt_run(n);
        }
        // A node that does not answer counts as a fault only in the normal state and only where a
        // bypass relay exists to fall back on.
        if (unit.inv_state == INV_NORMAL && Hvac_ro_assigned(pv::hvfn_inv_bypass(u0)) &&
            !Hvac_drive_online(Rxt_address(unit)))
            fault = 1;
    }
    // A clear request without a bypass has nothing to clear.
    if (unit.inv_state != INV_BYPASSED && pv::hvfn_inv_bypass_stat(u0) == BYP_CLEAR_REQUESTED)
        Hvac_put(pv::hvfn_inv_bypass_stat(u0), BYP_NONE, hvfn_inv_bypass_stat, unit.no);

    SW_TIMER16* clear = Hvac_unit_countdown(unit, HUT_RESET_CLEAR);
    SW_TIMER16* proof_delay = Hvac_unit_countdown(unit, HUT_DRIVE_PROOF);
    switch (unit.inv_state) {
    case INV_NORMAL:
        if (fault != 0) {
            Reset_or_bypass(unit, FNS_BYPASS_FAULT);
        } else if (running == 0 || proof != 0) {
            // A proof that goes missing later gets its whole delay.
            Hvac_timer_stop(proof_delay);
            // The count returns to zero only after the whole period has run; the end of a reset
            // stops this countdown, so the period starts over from there.
            if (Hvac_timer_start_expired(clear, RESET_CLEAR_SECONDS)) {
                Put_byte(unit, 0, hvfn_inv_num_resets);
                Hvac_timer_stop(clear);
            }
        } else {
            // The proof delay starts on the next pass, in the no-proof state, so one pass without
            // proof does not yet cause a reset.
            unit.inv_state = INV_NO_PROOF;
        }
        break;
    case INV_NO_PROOF:
        if (running != 0 && proof == 0) {
            if (Hvac_timer_start_expired(proof_delay, pv::hvfn_inv_proof_delay(u0))) {
                Hvac_timer_stop(proof_delay);
                Reset_or_bypass(unit, FNS_BYPASS_NO_PROOF);
            }
        } else {
            Hvac_timer_stop(proof_delay);
            unit.inv_state = INV_NORMAL;
        }
        break;
    case INV_RESETTING:
        // The reset output stays on for the whole delay. It is dropped before the run command is
        // given, and the state returns to normal, where a fault that persists costs another
        // attempt.
        if (Hvac_timer_start_expired(Hvac_unit_countdown(unit, HUT_DRIVE_RESET), pv::hvfn_inv_reset_delay(u0))) {
            Hvac_timer_stop(Hvac_unit_countdown(unit, HUT_DRIVE_RESET));
            Hvac_timer_stop(clear);
            Reset_output(unit, 0);
            if (hvac_fan_type == FAN_VARIABLE_VO) {
                Hvac_relay(1, pv::hvfn_inv_run(u0));
            } else if (const int32_t n = Rxt_node(u0)) {
                Hvac_put(pvn::octl_rxt_run(n), 1, octl_rxt_run, DB_IDX_POINT, n);
            }
            unit.inv_running = 1;
            Running_again(unit, on_demand);
            unit.inv_state = INV_NORMAL;
        }
        break;
    case INV_BYPASSED:
        if (pv::hvfn_inv_bypass_stat(u0) == BYP_CLEAR_REQUESTED) {
            Hvac_relay(0, pv::hvfn_inv_bypass(u0));
            Hvac_put(pv::hvfn_inv_bypass_stat(u0), BYP_NONE, hvfn_inv_bypass_stat, unit.no);
            // Clearing the count gives the drive its full number of resets again; otherwise the
            // first new fault would send it straight back to the bypass.
            Put_byte(unit, 0, hvfn_inv_num_resets);
            Alarm(unit, ALARM_DEF_FAN_DRIVE_FAIL, 0);
            Alarm(unit, ALARM_DEF_FAN_DRIVE_RESETS, 0);
            Running_again(unit, on_demand);
            unit.inv_state = INV_NORMAL;
            return 0;
        }
        Alarm(unit, ALARM_DEF_FAN_DRIVE_FAIL, 1);
        break;
    default:
        unit.inv_state = INV_NORMAL;
        break;
    }
    return 1;
}

void Hvac_drive_start(HVAC_UNIT& unit)
{
    const uint8_t type = pv::hvfn_fan_type(unit.ix);
    // The type is read from the unit's own point, and the stored bypass status decides. The cause
    // of the earlier bypass is not looked up, so the fan status shows a fault even if missing
    // proof led to it.
    if ((type != FAN_VARIABLE_VO && type != FAN_VARIABLE_RXT) || pv::hvfn_inv_bypass_stat(unit.ix) != BYP_BYPASSED)
        return;
    Bypass(unit, FNS_BYPASS_FAULT);
}

void Hvac_fan_speed_step(HVAC_UNIT& unit, int32_t supply_tenths, int32_t low, int32_t high)
{
    const int32_t u0 = unit.ix;
    if (supply_tenths < low)
        unit.fan_pct += pv::hvfn_speed_control_increment(u0) * 10;
    else if (supply_tenths > high)
        unit.fan_pct -= pv::hvfn_speed_control_decrement(u0) * 10;
}

void Hvac_fan_speed_calc(HVAC_UNIT& unit, uint8_t)
{
    const int32_t u0 = unit.ix;
    if (pv::hvfn_inv_use_pid(u0) == 0)
        Stepwise(unit);
    else
        Controller(unit);
    // The drive's own limits come last and overrule those of the mode: a cooling maximum of 900
    // with a drive maximum of 800 gives 800. For stepped heating they are the only limits.
    Limit(&unit.fan_pct, pv::hvfn_inv_speed_min(u0), pv::hvfn_inv_speed_max(u0));
}
