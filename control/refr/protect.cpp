/*
 * Watches a refrigeration rack's pressures, temperatures and contacts, raises alarms and requests
 * stops, and drives the oil and desuperheater relays. The globals rack, suction_group and
 * compressor select what a call works on, so they must be set beforehand. Stops are requested
 * through rack_shutdown, suction_shutdown, shutdown_low_side and cp_shutdown, mostly with a status
 * code; these flags are only set here, so a stop ends only when code elsewhere clears them.
 * Latches and reset counts live in the database and delays in per-compressor countdowns, which
 * lets a sequence continue from one call to the next.
 */
#include "control/refr/protect.h"

#include "alarm/alarmcheck.h"
#include "control/refr/circuit_loads.h"
#include "control/common/outputs.h"
#include "control/common/pointio.h"
#include "control/refr/refr_state.h"
#include "control/common/refrigerant.h"
#include "control/refr/staging.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/countdown.h"

namespace {

// Regulator statuses of a 59x node in defrost.
constexpr uint8_t REG_DEFROST_STATES[] = {4, 5, 6, 17};
// Defrost types of the node kinds that defrost by hot gas.
constexpr uint8_t DM_DEFR_HOT_GAS = 2;
// Where a node's record shows a defrosting section: Dizavi Zerozo byte 1, RUZ byte 18, bit 1.
constexpr int DM_STATE_BYTE = 1;
constexpr int DC_FLAGS_BYTE = 18;
constexpr uint8_t NODE_DEFROST_BIT = 0x02;
// Desuperheater sensors (rfsg_despht_sensor).
constexpr uint8_t DESPHT_INLET = 0;
constexpr uint8_t DESPHT_OUTLET = 1;

// Set points are stored as whole tenths, so a raw 455 is compared as 45.5.
float Tenths(int32_t raw) { return static_cast<float>(raw) / 10.0f; }

// Suspension holds back alarm reports only: shutdown decisions, latches and relays go on as usual,
// and the calls that report a plain 0 to an alarm are made regardless of it.
bool Suspended() { return Rack_alarms_suspended(); }

// The configured analog point that an assignment element holds (`point`, an element of
// assign_pnum), read straight from the point tables as the configured get would find it.
bool Read_analog(float* v, int32_t assign_pnum, int32_t point)
{
    return Anlg_read(Point_kind_of(assign_pnum), point, v);
}

// The same for a configured digital point.
bool Read_digital(uint8_t* v, int32_t assign_pnum, int32_t point)
{
    // The caller's byte is written even when the read fails, so a value it held before the call
    // does not survive.
    int32_t on = 0;
    const bool ok = Digi_read(Point_kind_of(assign_pnum), point, &on);
    *v = static_cast<uint8_t>(on);
    return ok;
}

// Limits a count from the database to the table size, so that a bad setting cannot drive a loop
// past the tables: Count(-1, 16) gives 0 and Count(20, 16) gives 16.
int Count(int n, int hi) { return n < 0 ? 0 : (n > hi ? hi : n); }

// Judges by the value of the output point, not by rfcp_status, because the checks overwrite that
// status with shutdown codes.
bool Comp_output_on(int32_t sg, int32_t cp)
{
    return Db_getval(digi_current_value, rfcp_outp, sg, cp) != 0;
}

// Writes the status code only; the outputs are not switched here, so callers also have to set a
// shutdown flag.
void Set_group_comp_status(int32_t sg, int32_t code)
{
    const int n = Count(pvn::rfcp_num_of_comp(sg), REFR_COMPS);
    for (int cp = 1; cp <= n; ++cp)
        Db_putval(code, rfcp_status, sg, cp);
}

void Set_rack_comp_status(int32_t code)
{
    const int rk = Rk();
    const int slots = Count(pv::refr_num_of_sctn_grps_per_rack(rk), REFR_SLOTS_PER_RACK);
    for (int j = 0; j < slots; ++j) {
        // The slot holds a suction group number counted from 1. A value outside the valid range is
        // skipped rather than used as an index.
        const int sg = pv::refr_sctn_grp_index(rk, j);
        if (sg >= 1 && sg <= REFR_SCTN_GRPS)
            Set_group_comp_status(sg, code);
    }
}

// Requests the stop of the whole rack. When several checks trip in one pass, the last one to run
// leaves its codes in the group and compressor statuses, while the flag stays set whichever came
// first.
void Shut_rack(uint8_t group_status, uint8_t comp_status)
{
    rack_shutdown = 1;
    pending_suct_status = group_status;
    Set_rack_comp_status(comp_status);
}

// A relay switched on at or beyond one set point and off beyond the other: on when `on_when` is
// true, off when `off_when` is, else left as it is.
template <class... A>
void Hysteresis_relay(bool on_when, bool off_when, int32_t assign_pnum, A... idx)
{
    // The on condition wins if both hold. When neither holds, the value lies in the dead band and
    // no write is made, which keeps the relay from chattering around a single threshold.
    if (on_when)
        Put_digi_point_value(1, assign_pnum, idx...);
    else if (off_when)
        Put_digi_point_value(0, assign_pnum, idx...);
}

// ---------------------------------------------------------------------------------------------
// Defrost states of the sections of one circuit.
// ---------------------------------------------------------------------------------------------
bool Regulator_in_defrost(uint8_t status)
{
    for (uint8_t s : REG_DEFROST_STATES)
        if (status == s)
            return true;
    return false;
}

// Every evaporator section of circuit ct of suction group sg is in defrost, by other means than
// hot gas from the rack (a circuit without sections counts as in defrost).
bool Circuit_sections_in_defrost(int sg, int ct)
{
    // The pv accessors count from 0, whereas sg and ct, like the pvn accessors, count from 1.
    const int g = sg - 1, c = ct - 1;
    switch (pv::rfct_type(g, c)) {
    case RFCT_TYPE_OWN_SENSORS: {
        // The empty circuit is tested before the defrost type, so a hot gas circuit without
        // sensors does not keep the rack running.
        if (Count(pv::rfct_num_of_sensors_per_circ(g, c), REFR_CASES) == 0)
            return true;
        // Hot gas comes from the running compressors, so such a circuit must never count towards
        // stopping them, even in the middle of its defrost.
        if (pv::rfct_defr_type(g, c) == DEFR_HOT_GAS)
            return false;
        const int status = pv::rfct_algo_status(g, c);
        // Drip-down counts too, as the circuit is not yet back to cooling then.
        return status == CIRC_DRIP_DOWN || status == CIRC_DEFROSTING || status == CIRC_MANUAL_DEFROST;
    }
    case RFCT_TYPE_SUBCOOLER:
        return false;   // one section, never in defrost
    case RFCT_TYPE_N59X_CASE_CTRL: {
        const int n = Count(pv::rf59_num_of_qzc594s_in_circ(g, c), REFR_CASES);
        if (n == 0)
            return true;
        // The hot gas setting matters only when defrost control is enabled for the circuit;
        // otherwise the nodes' own statuses decide.
        if (pv::rf59_defr_cntl(g, c) != 0 && pv::rf59_defr_hot_gas(g, c) != 0)
            return false;
        for (int k = 0; k < n; ++k) {
            const int node = pv::rf59_addr(g, c, k);
            // One section that is not defrosting settles the answer for the circuit. A node
            // address below 1 has no status to read and counts as not in defrost, which keeps the
            // rack running.
            if (node < 1 || !Regulator_in_defrost(pvn::octl_regulator_status(node)))
                return false;
        }
        return true;
    }
    case RFCT_TYPE_DERU: {
        const int n = Count(pv::rfdm_num_of_dm_in_circ(g, c), REFR_CASES);
        if (n == 0)
            return true;
        if (pv::rfdm_defr_type(g, c) == DM_DEFR_HOT_GAS)
            return false;
        for (int k = 0; k < n; ++k) {
            const int node = pv::rfdm_addr(g, c, k);
            // Only bit 1 of the state byte is tested: 0x06 means in defrost, 0x04 does not.
            if (node < 1 || (pvn::octl_dm_current_value(node)[DM_STATE_BYTE] & NODE_DEFROST_BIT) == 0)
                return false;
        }
        return true;
    }
    case RFCT_TYPE_RUZ: {
        // There is no hot gas test for this type, and with no nodes the loop does not run, so an
        // empty circuit again counts as in defrost.
        const int n = Count(pv::rfdc_num_of_dc_in_circ(g, c), REFR_CASES);
        for (int k = 0; k < n; ++k) {
            const int node = pv::rfdc_addr(g, c, k);
            if (node < 1 || (pvn::octl_dc_status(node)[DC_FLAGS_BYTE] & NODE_DEFROST_BIT) == 0)
                return false;
        }
        return true;
    }
    case RFCT_TYPE_GENERIC:
        // The sections of generic nodes and their states come from their device descriptions.
        return Generic_circuit_in_defrost(sg, ct);
    default:
        return true;   // JT circuits have no sections
    }
}

// The oil monitoring of the current compressor: false when its inputs cannot be read; otherwise
// the failure flag, with the alarms of the reading raised.
bool Oil_reading(bool* failure)
{
    const int32_t sg = suction_group, cp = compressor;
    switch (pvn::rfcp_oil_mntr_digi_inp_enabl(sg)) {
    case OIL_MONITOR_SENSOR: {
        float oil = 0.0f, suction = 0.0f;
        if (!Read_analog(&oil, rfcp_oil_psi, pvn::rfcp_oil_psi(sg, cp)) ||
            !Read_analog(&suction, rfsg_sctn_psi, pvn::rfsg_sctn_psi(sg)))
            return false;
        // Suction pressure is subtracted because the pump only adds to it. With oil at 45, suction
        // at 30 and a set point of 120 (12.0), the net 15 is good; oil at 40 leaves 10, a failure.
        const float net = oil - suction;
        if (!Suspended()) {
            // The low and high limits are checked against the raw oil pressure, the failure alarm
            // against the net pressure.
            Alarm_check(ALARM_DEF_LO_OIL_PSI, sg, cp, 0, static_cast<double>(oil));
            Alarm_check(ALARM_DEF_HI_OIL_PSI, sg, cp, 0, static_cast<double>(oil));
            Alarm_check(ALARM_DEF_COMP_OIL_FAIL, sg, cp, 0, static_cast<double>(net));
        }
        *failure = net < Tenths(pvn::rfcp_oil_diffl_sp(sg));
        return true;
    }
    case OIL_MONITOR_SWITCH: {
        uint8_t sw = 0;
        if (!Read_digital(&sw, rfcp_oil_mntr, pvn::rfcp_oil_mntr(sg, cp)))
            return false;
        if (!Suspended())
            Alarm_check_int(ALARM_DEF_OIL_SWITCH, sg, cp, 0, sw);
        *failure = sw != 0;
        return true;
    }
    default:
        // False makes Oil_failure_step return before it touches its timers, relay or reset count.
        return false;   // the COPE module has its own step
    }
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Rack checks.
// -------------------------------------------------------------------------------------------------
void Phase_loss_check()
{
    const int rk = Rk();
    if (pv::refr_mntr_phloss_enabl(rk) == 0)
        return;
    // The input is wired either per suction group or once per rack, and the same choice later
    // decides how much is stopped.
    const bool by_group = pv::refr_phloss_by_suction(rk) != 0;
    uint8_t lost = 0;
    const bool have = by_group ? Read_digital(&lost, rfsg_phloss, pv::rfsg_phloss(Sg()))
                               : Read_digital(&lost, rfrk_phloss, pv::rfrk_phloss(rk));
    if (!have)
        return;
    // The alarm is reported on the rack even when the input belongs to a group, and before the
    // shutdown option is looked at, so a rack that only monitors phase loss still alarms.
    if (!Suspended())
        Alarm_check_int(ALARM_DEF_PHASE_LOSS, rack, 0, 0, lost);
    if (!lost || pv::refr_shut_on_phloss_enabl(rk) == 0)
        return;
    pending_suct_status = SG_SHUTDOWN_ON_PHASE;
    if (by_group) {
        // Only this group stops; the other groups of the rack, with inputs of their own, carry on.
        suction_shutdown = 1;
        Set_group_comp_status(suction_group, CP_SHUTDOWN_ON_PHASE);
    } else {
        rack_shutdown = 1;
        Set_rack_comp_status(CP_SHUTDOWN_ON_PHASE);
    }
}

void Digital_shutdown_check()
{
    // Nothing is latched here: the request is repeated at each call while the input is on, and an
    // unreadable input requests no stop.
    uint8_t input = 0;
    if (Read_digital(&input, rfrk_digi_shutdown, pv::rfrk_digi_shutdown(Rk())) && input)
        Shut_rack(SG_SHUTDOWN_ON_DIGI_INPUT, CP_SHUTDOWN_ON_DIGI_INPUT);
}

void Defrost_shutdown_check()
{
    const int rk = Rk();
    const int slots = Count(pv::refr_num_of_sctn_grps_per_rack(rk), REFR_SLOTS_PER_RACK);
    for (int j = 0; j < slots; ++j) {
        const int sg = pv::refr_sctn_grp_index(rk, j);
        if (sg < 1 || sg > REFR_SCTN_GRPS)
            continue;
        const int circuits = Count(pvn::rfct_num_of_circuits(sg), REFR_CIRCUITS);
        // The first circuit still cooling, or defrosting by hot gas, ends the whole check. The
        // shutdown below is reached only when no circuit of the rack needs the compressors.
        for (int ct = 1; ct <= circuits; ++ct)
            if (!Circuit_sections_in_defrost(sg, ct))
                return;
    }
    Shut_rack(SG_SHUTDOWN_FOR_DEFROST, CP_SHUTDOWN_FOR_DEFROST);
}

void Discharge_pressure_check()
{
    const int rk = Rk();
    // Cleared before the reading, so that a failed sensor does not leave an old unload request
    // standing.
    unload_on_high_discharge_flag[rk] = 0;
    float p = 0.0f;
    if (!Read_analog(&p, rfcd_dsch_psi, pv::rfcd_dsch_psi(Rk())))
        return;
    if (!Suspended()) {
        Alarm_check(ALARM_DEF_LO_DSCH_PSI, rack, 0, 0, static_cast<double>(p));
        Alarm_check(ALARM_DEF_HI_DSCH_PSI, rack, 0, 0, static_cast<double>(p));
    }
    const float cutout = Tenths(pv::rfcp_dsch_psi_co_sp(rk));
    if (pv::rfcp_dsch_psi_sfty_enabl(rk) != 0) {
        // Latched above the cut-out, released below the cut-in, unchanged between.
        int32_t latched = pv::rfcp_high_psi_shutdown(rk);
        // With a cut-out of 350.0 and a cut-in of 300.0, a pressure of 351 latches, 320 keeps the
        // latch as it was and 299 releases it.
        if (p > cutout)
            latched = 1;
        else if (p < Tenths(pv::rfcp_dsch_psi_ci_sp(rk)))
            latched = 0;
        // The database is written only when the latch changes, not at every call.
        if (latched != pv::rfcp_high_psi_shutdown(rk))
            Db_putval(latched, rfcp_high_psi_shutdown, rack);
        // Tests the latch, not the pressure, so the stop is requested again at each call until the
        // pressure has fallen below the cut-in.
        if (latched)
            Shut_rack(SG_SHUTDOWN_HI_DISCH, CP_SHUTDOWN_HI_DISCH);
    }
    // Unloading starts UNLOAD_BEFORE_CUTOUT_PSI below the cut-out to avoid reaching it. It stands
    // outside the safety option and so works with that option off, but not while the shutdown
    // latch is set, when there is nothing left to unload.
    if (pv::rfcp_high_psi_shutdown(rk) == 0 && pv::rfcp_unld_before_co_enabl(rk) != 0 &&
        p > cutout - UNLOAD_BEFORE_CUTOUT_PSI)
        unload_on_high_discharge_flag[rk] = 1;
}

void Drop_leg_alarm()
{
    float t = 0.0f;
    if (Read_analog(&t, rfcd_dleg_temp, pv::rfcd_dleg_temp(Rk())) && !Suspended())
        Alarm_check(ALARM_DEF_HI_DROPLEG_TEMP, rack, 0, 0, static_cast<double>(t));
}

// -------------------------------------------------------------------------------------------------
// Suction-group checks.
// -------------------------------------------------------------------------------------------------
void Desuperheat_alarm()
{
    float t = 0.0f;
    if (Read_analog(&t, rfsg_despht_temp, pv::rfsg_despht_temp(Sg())) && !Suspended())
        Alarm_check(ALARM_DEF_HI_DESUPERHEAT, suction_group, 0, 0, static_cast<double>(t));
}

void Superheat_step()
{
    const int32_t sg = suction_group;
    float t = 0.0f;
    if (!Read_analog(&t, rfsg_current_sctn_temp, pvn::rfsg_current_sctn_temp(sg)))
        return;
    // The temperature alarms come before the pressure is read, so they still work when the
    // pressure sensor does not.
    if (!Suspended()) {
        Alarm_check(ALARM_DEF_LO_SUCTION_TEMP, sg, 0, 0, static_cast<double>(t));
        Alarm_check(ALARM_DEF_HI_SUCTION_TEMP, sg, 0, 0, static_cast<double>(t));
    }
    float p = 0.0f;
    if (!Read_analog(&p, rfsg_sctn_psi, pvn::rfsg_sctn_psi(sg)))
        return;
    // Superheat is the suction temperature less the saturation temperature of the rack's
    // refrigerant at the suction pressure: a gas at 40 degrees whose saturation point is 20 has 20
    // degrees. If either reading fails, the stored superheat keeps its last value.
    const float superheat = t - Refr_psig_to_temp(pv::refr_refrigerant(Rk()), p);
    Db_putfval(superheat, rfsg_superheat, sg);
    if (!Suspended()) {
        Alarm_check(ALARM_DEF_LO_SUPERHEAT, sg, 0, 0, static_cast<double>(superheat));
        Alarm_check(ALARM_DEF_HI_SUPERHEAT, sg, 0, 0, static_cast<double>(superheat));
    }
}

void Low_suction_check()
{
    const int32_t sg = suction_group;
    float p = 0.0f;
    if (!Read_analog(&p, rfsg_sctn_psi, pvn::rfsg_sctn_psi(sg)))
        return;
    if (!Suspended()) {
        Alarm_check(ALARM_DEF_LO_SUCTION_PSI, sg, 0, 0, static_cast<double>(p));
        Alarm_check(ALARM_DEF_HI_SUCTION_PSI, sg, 0, 0, static_cast<double>(p));
    }
    // The cut-out itself already trips: with a set point of 150 (15.0), a pressure of 15.0 stops
    // the group and 15.1 does not.
    if (Tenths(pv::rfsg_psi_target_co_sp(Sg())) >= p) {
        suction_shutdown = 1;
        pending_suct_status = SG_SHUTDOWN_LO_SUCT;
        // Only the status this check set itself is taken back; one left by another shutdown must
        // stay.
        Set_group_comp_status(sg, CP_SHUTDOWN_LO_SUCT);
    } else if (pending_suct_status == SG_SHUTDOWN_LO_SUCT) {
        pending_suct_status = SG_MAINTAINING_CAPACITY;
    }
}

void Desuperheater_step()
{
    const int32_t sg = suction_group;
    // A relay assignment of 0 means that no point is assigned, so there is nothing to drive.
    if (pv::rfsg_control_despht(Sg()) == 0 || pv::rfsg_despht_relay(Sg()) == 0)
        return;
    float t = 0.0f;
    bool have;
    switch (pv::rfsg_despht_sensor(Sg())) {
    case DESPHT_INLET:
        have = Read_analog(&t, rfsg_despht_in, pvn::rfsg_despht_in(sg));
        break;
    case DESPHT_OUTLET:
        have = Read_analog(&t, rfsg_despht_out, pvn::rfsg_despht_out(sg));
        break;
    // Any other sensor setting falls back to the suction temperature of the group.
    default:
        have = Read_analog(&t, rfsg_current_sctn_temp, pvn::rfsg_current_sctn_temp(sg));
        break;
    }
    if (!have)
        return;
    const float sp = Tenths(pv::rfsg_despht_sp(Sg()));
    const float range = Tenths(pv::rfsg_despht_range_sp(Sg()));
    // The range applies on both sides of the set point: with 60.0 and 5.0 the relay goes on at 65
    // and off at 55, and holds its state between.
    Hysteresis_relay(t >= sp + range, t <= sp - range, rfsg_despht_relay, sg);
    if (!Suspended())
        Alarm_check(ALARM_DEF_HI_DESUPERHEAT, sg, 0, 0, static_cast<double>(t));
}

void Low_side_check()
{
    const int rk = Rk();
    // Below 1 there is no high-side group whose readings could stop the low side.
    const int32_t high = High_side_group();
    if (high < 1)
        return;
    float p = 0.0f, t = 0.0f;
    // Pressure and temperature are separate options, and either one alone is enough. A sensor that
    // cannot be read does not request a stop.
    if (pv::rfcp_shut_lo_on_sctn_psi_enabl(rk) != 0 &&
        Read_analog(&p, rfsg_sctn_psi, pvn::rfsg_sctn_psi(high)) &&
        p > Tenths(pv::rfcp_shut_psi_sp(rk)))
        shutdown_low_side = 1;
    if (pv::rfcp_shut_lo_on_sctn_tmp_enabl(rk) != 0 &&
        Read_analog(&t, rfsg_current_sctn_temp, pvn::rfsg_current_sctn_temp(high)) &&
        t > Tenths(pv::rfcp_shut_temp_sp(rk)))
        shutdown_low_side = 1;
}

// -------------------------------------------------------------------------------------------------
// Oil of screw compressors.
// -------------------------------------------------------------------------------------------------
void Oil_pump_step(float d)
{
    const int rk = Rk();
    if (pv::rfcp_oil_pump_cntl_enabl(rk) == 0 || pv::rfcp_oil_pump(rk) == 0)
        return;
    // The pump runs on a low value of d: with a cut-in of 20.0 and a cut-out of 30.0 it starts
    // below 20 and stops above 30. The cut-in must therefore be the lower of the two.
    Hysteresis_relay(Tenths(pv::rfcp_oil_pump_ci_sp(rk)) > d, d > Tenths(pv::rfcp_oil_pump_co_sp(rk)),
                     rfcp_oil_pump, rack);
    // The oil pressure of the compressor the walk stands at.
    const int32_t sg = suction_group, cp = compressor;
    // The relay belongs to the rack and is handled already; only the alarms below need a valid
    // compressor, as its numbers index the tables.
    if (sg < 1 || sg > REFR_SCTN_GRPS || cp < 1 || cp > pvn::rfcp_num_of_comp(sg))
        return;
    float oil = 0.0f;
    if (Read_analog(&oil, rfcp_oil_psi, pvn::rfcp_oil_psi(sg, cp)) && !Suspended()) {
        Alarm_check(ALARM_DEF_LO_OIL_PSI, sg, cp, 0, static_cast<double>(oil));
        Alarm_check(ALARM_DEF_HI_OIL_PSI, sg, cp, 0, static_cast<double>(oil));
    }
}

void Oil_cooler_fan_step()
{
    const int rk = Rk();
    float t = 0.0f;
    if (pv::rfcp_oil_fan_cntl_enabl(rk) == 0 || pv::rfcp_oil_fan(rk) == 0 ||
        !Read_analog(&t, rfcp_oil_fan_temp, pv::rfcp_oil_fan_temp(Rk())))
        return;
    // The fan cools, so its cut-in lies above its cut-out. A failed reading has returned above and
    // leaves the relay as it was.
    Hysteresis_relay(t > Tenths(pv::rfcp_oil_fan_ci_sp(rk)), t < Tenths(pv::rfcp_oil_fan_co_sp(rk)),
                     rfcp_oil_fan, rack);
    if (!Suspended()) {
        Alarm_check(ALARM_DEF_LO_OIL_TEMP, rack, 0, 0, static_cast<double>(t));
        Alarm_check(ALARM_DEF_HI_OIL_TEMP, rack, 0, 0, static_cast<double>(t));
    }
}

void Oil_heater_step()
{
    const int rk = Rk();
    float t = 0.0f;
    if (pv::rfcp_oil_htr_cntl_enabl(rk) == 0 || pv::rfcp_oil_htr(rk) == 0 ||
        !Read_analog(&t, rfcp_oil_sump_temp, pv::rfcp_oil_sump_temp(Rk())))
        return;
    // The heater works the other way round from the fan: on below the cut-in, off above the
    // cut-out.
    Hysteresis_relay(t < Tenths(pv::rfcp_oil_htr_ci_sp(rk)), t > Tenths(pv::rfcp_oil_htr_co_sp(rk)),
                     rfcp_oil_htr, rack);
    if (!Suspended()) {
        Alarm_check(ALARM_DEF_LO_OIL_SUMP_TEMP, rack, 0, 0, static_cast<double>(t));
        Alarm_check(ALARM_DEF_HI_OIL_SUMP_TEMP, rack, 0, 0, static_cast<double>(t));
    }
}

// -------------------------------------------------------------------------------------------------
// Compressor checks.
// -------------------------------------------------------------------------------------------------
void Oil_failure_step()
{
    const int32_t sg = suction_group, cp = compressor;
    if (pvn::rfcp_oil_mntr_enabl(sg) == 0)
        return;
    bool failure = false;
    if (!Oil_reading(&failure) || pvn::rfcp_lockout_on_oil_fail_enabl(sg) == 0)
        return;
    const int32_t resets = pvn::rfcp_num_of_oil_resets(sg, cp);
    const bool on = Comp_output_on(sg, cp);
    SW_TIMER16* delay = Comp_countdown(CPT_OIL_PRESS_DELAY);
    SW_TIMER16* retest = Comp_countdown(CPT_OIL_RETEST);
    // A stopped compressor builds no oil pressure, so a low reading counts only while it runs or
    // while a reset sequence is under way (resets not 0). A good reading clears the whole
    // sequence, so only failures in a row add up to a lockout.
    if (!failure || (resets == 0 && !on)) {
        if (resets != 0)
            Db_putval(0, rfcp_num_of_oil_resets, sg, cp);
        Put_digi_point_value(0, rfcp_oil_reset, sg, cp);
        Timer16_stop(delay);
        Timer16_stop(retest);
        Alarm_check_int(ALARM_DEF_HI_OIL_RESETS, sg, cp, 0, 0);
        return;
    }
    // Ends the relay pulse begun by Oil_reset_start or by the retest at an earlier call, so the
    // reset relay is on for about one pass.
    Put_digi_point_value(0, rfcp_oil_reset, sg, cp);
    // The failure has to last for the whole delay before anything is stopped.
    if (!Timer16_start_expired(delay, pvn::rfcp_oil_psi_delay_interval(sg)))
        return;
    const int32_t allowed = pvn::rfcp_max_times_to_reset_oil(sg);
    // Minutes become seconds in a 16-bit timer, so the setting can be at most 1092 minutes (65520
    // seconds).
    const uint16_t retest_seconds = static_cast<uint16_t>(pvn::rfcp_oil_retest_interval(sg) * 60);
    // A stopped retest timer with the compressor running means a fresh trip. With 2 resets
    // allowed, the first trip raises the count to 1, the second to 2, and the third finds 2 >= 2
    // and locks the compressor off.
    if (*retest == SW_TIMER16_STOPPED && (resets >= allowed || on)) {
        if (resets < allowed) {
            Oil_reset_start();
            Timer16_set(retest, retest_seconds);
        } else {
            // Locked off on oil until the operator clears the failure.
            Compressor_output_set(0, OVR_LOCKED);
            cp_shutdown = 1;
        }
        return;
    }
    // The compressor is held off until the retest time has run out.
    if (!Timer16_start_expired(retest, retest_seconds)) {
        cp_shutdown = 1;
        return;
    }
    // The retest: the compressor runs again with the oil reset relay on.
    Db_putval(CP_ON, rfcp_status, sg, cp);
    Comp_output_min_run(1);
    Put_digi_point_value(1, rfcp_oil_reset, sg, cp);
    // The delay starts afresh to give the restarted compressor time to build oil pressure. With
    // the retest timer stopped, a failure that outlasts this delay counts as the next trip.
    Timer16_set(delay, pvn::rfcp_oil_psi_delay_interval(sg));
    Timer16_stop(retest);
}

void Oil_reset_start()
{
    const int32_t sg = suction_group, cp = compressor;
    cp_shutdown = 1;
    Db_putval(CP_OFF_RESETTING_OIL, rfcp_status, sg, cp);
    Put_digi_point_value(1, rfcp_oil_reset, sg, cp);
    Db_putval(pvn::rfcp_num_of_oil_resets(sg, cp) + 1, rfcp_num_of_oil_resets, sg, cp);
    // The stop and the reset count above stand in any case; without an alarm slot only the repeat
    // count is left out.
    const int32_t slot = pvn::almr_hi_oil_resets(sg, cp);
    if (slot == NO_ALARM_SLOT)
        return;
    // The position goes in and comes back updated, and is stored with the count even while alarms
    // are suspended, so the record of repeats continues.
    uint8_t position = pvn::almr_cyc_oil_index(sg, cp);
    const int32_t count = Alarm_repeat_count(slot, pvn::almr_cyc_oil_count(sg, cp), &position,
                                             &pv::almr_cyc_oil_secs(sg - 1, cp - 1, 0), ALARM_RING_MAX);
    Db_putval(position, almr_cyc_oil_index, sg, cp);
    Db_putval(count, almr_cyc_oil_count, sg, cp);
    if (!Suspended())
        Alarm_check_int(ALARM_DEF_HI_OIL_RESETS, sg, cp, 0, count);
}

void Discharge_temp_check()
{
    const int32_t sg = suction_group, cp = compressor;
    float t = 0.0f;
    if (!Read_analog(&t, rfcp_dsch_temp, pvn::rfcp_dsch_temp(sg, cp)))
        return;
    if (!Suspended())
        Alarm_check(ALARM_DEF_HI_DSCH_TEMP, sg, cp, 0, static_cast<double>(t));

    if (pvn::rfcp_stop_on_hi_dsch_tmp_enabl(sg) != 0) {
        int32_t high = pvn::rfcp_high_dsch_shutdown(sg, cp);
        // Between cut-in and cut-out the stored latch stands, so a compressor that has just cooled
        // below the cut-out is not released at once.
        if (t > Tenths(pvn::rfcp_dsch_temp_co_sp(sg)))
            high = 1;
        else if (t < Tenths(pvn::rfcp_dsch_temp_ci_sp(sg)))
            high = 0;
        if (high != pvn::rfcp_high_dsch_shutdown(sg, cp))
            Db_putval(high, rfcp_high_dsch_shutdown, sg, cp);
        if (high) {
            cp_shutdown = 1;
            Db_putval(CP_SHUTDOWN_HI_TEMP, rfcp_status, sg, cp);
        }
    }

    if (pvn::rfcp_stop_on_lo_dsch(sg) != 0) {
        SW_TIMER16* delay = Comp_countdown(CPT_LOW_DISCH_DELAY);
        SW_TIMER16* stop = Comp_countdown(CPT_LOW_DISCH_STOP);
        const uint16_t stop_seconds = static_cast<uint16_t>(pvn::rfcp_stop_on_lo_dsch_time(sg) * 60);
        int32_t low = pvn::rfcp_lo_dsch_shutdown(sg, cp);
        // Three cases follow: serving the stop time, running, and off for some other reason. While
        // the stop time runs, low keeps its stored value, so the stop is requested at each call;
        // at 0 the latch drops and the compressor may start again.
        if (*stop != SW_TIMER16_STOPPED) {
            // The stop time after a trip runs: the compressor stays off until it ends.
            Timer16_stop(delay);
            if (*stop == 0) {
                low = 0;
                Timer16_stop(stop);
            }
        } else if (Comp_output_on(sg, cp)) {
            if (t < Tenths(pvn::rfcp_stop_on_lo_dsch_sp(sg))) {
                const uint16_t delay_seconds =
                    static_cast<uint16_t>(pvn::rfcp_stop_on_lo_dsch_delay(sg) * 60);
                // Cold discharge must last the full delay while the compressor runs. With settings
                // of 5 and 10 minutes, it trips after 300 seconds and then stays off for 600.
                if (Timer16_start_expired(delay, delay_seconds)) {
                    low = 1;
                    Timer16_set(stop, stop_seconds);
                    if (!Suspended())
                        Alarm_check_int(ALARM_DEF_LOW_DISCH_FAIL, sg, cp, 0, 1);
                } else {
                    low = 0;
                }
            } else {
                low = 0;
                Timer16_stop(delay);
                // The alarm is cleared only by a running compressor that is warm enough, so it
                // stays through the stop time.
                Alarm_check_int(ALARM_DEF_LOW_DISCH_FAIL, sg, cp, 0, 0);
            }
        } else {
            // A compressor that is off is cold anyway, so the delay must not count on.
            Timer16_stop(delay);
        }
        if (low != pvn::rfcp_lo_dsch_shutdown(sg, cp))
            Db_putval(low, rfcp_lo_dsch_shutdown, sg, cp);
        if (low) {
            cp_shutdown = 1;
            Db_putval(CP_SHUTDOWN_LO_DISCH, rfcp_status, sg, cp);
        }
    }
}

void Cope_oil_step()
{
    const int32_t sg = suction_group, cp = compressor;
    if (sg < 1 || sg > REFR_SCTN_GRPS || cp < 1 || cp > REFR_COMPS)
        return;
    if (pvn::rfcp_oil_mntr_enabl(sg) == 0 || pvn::rfcp_oil_mntr_digi_inp_enabl(sg) != OIL_MONITOR_COPE)
        return;
    // A lockout stands until the operator clears it, and its alarm with it (the stopped
    // compressor would otherwise count down and clear the alarm of a standing lockout).
    if (pvn::rfcp_cope_oil_shutdown(sg, cp) != 0) {
        if (!Suspended())
            Alarm_check_int(ALARM_DEF_COPE_LOCKOUT, sg, cp, 0, 1);
        return;
    }
    int32_t c = pvn::rfcp_cope_oil_timeout(sg, cp);
    if (!Comp_output_on(sg, cp)) {
        c = 0;
    } else {
        uint8_t trouble = 0;
        Read_digital(&trouble, rfcp_oil_mntr, pvn::rfcp_oil_mntr(sg, cp));
        // Trouble adds 2 per call and a good call takes 1 off, never below 0: trouble, trouble,
        // good gives 2, 4, 3. Intermittent trouble therefore still reaches the lockout if it is
        // present in more than a third of the calls. A stopped compressor starts again from 0.
        c = trouble ? c + 2 : (c > 0 ? c - 1 : 0);
    }
    // Steps of 2 can pass the limit by one, so the stored count is held at the limit.
    if (c > COPE_LOCKOUT_COUNT)
        c = COPE_LOCKOUT_COUNT;
    if (c != pvn::rfcp_cope_oil_timeout(sg, cp))
        Db_putval(c, rfcp_cope_oil_timeout, sg, cp);
    if (c < COPE_LOCKOUT_COUNT) {
        Alarm_check_int(ALARM_DEF_COPE_LOCKOUT, sg, cp, 0, 0);
        return;
    }
    // From the next call on, this flag makes the step return early, repeating the alarm without
    // counting.
    Db_putval(1, rfcp_cope_oil_shutdown, sg, cp);
    if (!Suspended())
        Alarm_check_int(ALARM_DEF_COPE_LOCKOUT, sg, cp, 0, 1);
    Compressor_output_set(0, OVR_SHUTDOWN);
    Db_putval(CP_LOCKED_OFF_ON_OIL, rfcp_status, sg, cp);
}
