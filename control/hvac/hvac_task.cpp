/*
 * Controls the air-handling units from a message-driven task. A timer message becomes a tick, a
 * tick whose interval has run out becomes a pass, and the pass takes each unit in turn and picks
 * its treatment by control method. For full-control units the steps first write states (status,
 * stages, fan speed), and the output functions then turn those states into relay and analog
 * values. The steps share globals that describe the unit in hand, so a unit must be taken before
 * its steps run. INITIALIZE messages drive a start state that decides whether ticks do anything.
 */
#include "control/hvac/hvac_task.h"

#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/common/calendar.h"
#include "control/hvac/hvac_condfans.h"
#include "control/hvac/hvac_cool.h"
#include "control/hvac/hvac_damper.h"
#include "control/hvac/hvac_drive.h"
#include "control/hvac/hvac_fan.h"
#include "control/hvac/hvac_generic.h"
#include "control/hvac/hvac_heat.h"
#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_nodes.h"
#include "control/hvac/hvac_read.h"
#include "control/common/outputs.h"
#include "control/common/task_states.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_assert.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/ktimer.h"

int32_t hvac_timer_id = -1;

namespace {
constexpr int32_t NO_TIMER = -1;

// Relay outputs whose tags hold this text belong to the HVAC units.
constexpr const char* HVAC_RELAY_TAG = "AH";

// --------------------------------------------------------------------------------------------
// The unit in hand.

// The elements of the selection vector the steps select within a unit (cooling, heat-reclaim and
// auxiliary stage, condenser fan, sensor); the task writes no others but the unit's, so the rest
// of the vector stays as its reset left it, all 0.
constexpr int UNIT_SELECTIONS[] = {DK_CLS, DK_AHHRS, DK_AUXHS, DK_SCCF, DK_HS};

// Must run before any step for the unit, since the steps read these globals. The `pv` accessors
// take the record's `ix`, while the database calls take the unit number `u`.
HVAC_UNIT& Take_unit(int32_t u)
{
    HVAC_UNIT& unit = Hvac_unit(u);
    hvac_cur_unit = static_cast<uint8_t>(u);
    // A new unit: the stage, sensor and fan elements of the last one are not its own.  Only they
    // are cleared: the whole vector (227 elements) cost more than the rest of taking a unit.
    for (const int kind : UNIT_SELECTIONS)
        hvac_dims[kind] = 0;
    hvac_dims[DK_AH] = u;
    hvac_zone_db = Hvac_from_tenths(pv::hvac_zone_deadband(unit.ix));
    Hvac_readings_new_unit();
    return unit;
}

// Whether now lies in today's opening hours (the holiday's, else the weekday's building hours).
uint8_t Occupied()
{
    int16_t open = 0, close = 0;
    const int32_t h = Current_holiday_number();
    if (h != 0) {
        Db_gett(&open, syst_hol_open_time, h);
        Db_gett(&close, syst_hol_close_time, h);
    } else {
        const int32_t dow = pv::syst_current_dow();
        Db_gett(&open, syst_building_hours_open, dow);
        Db_gett(&close, syst_building_hours_closed, dow);
    }
    const int32_t now = pv::syst_current_time();
    // The closing time itself is outside: with open 8 and close 17, 16 is occupied and 17 is not.
    // With open 22 and close 6 the second test applies, so 23 and 5 are occupied and 12 is not.
    if (close > open)
        return open <= now && now < close ? 1 : 0;
    // Over midnight; equal times are open all day.
    return now >= open || now < close ? 1 : 0;
}

// Whether now lies in today's opening hours, worked out for the first full-control unit of a
// pass and kept for the others: nothing a unit's treatment does moves the clock, the calendar or
// the opening hours.  -1 until worked out.
int8_t pass_occupied = -1;

// The order matters: the control step reads `hvac_occupied`, and the output step relies on the
// states and the `hvac_fan_type` that the control step has just set.
void Full_control_unit(HVAC_UNIT& unit)
{
    Hvac_take_readings(unit);
    if (pass_occupied < 0)
        pass_occupied = static_cast<int8_t>(Occupied());
    hvac_occupied = static_cast<uint8_t>(pass_occupied);
    Hvac_unit_control(unit);
    Hvac_unit_outputs(unit);
}

// A field node's address parameter of the unit, decoded: true with the node's network address.
bool Node_of(int32_t pnum, int32_t u, int32_t* node)
{
    BDPT_REC rec{};
    // On failure `*node` is left untouched, so callers must test the result before using the
    // address.
    if (Db_getbp(&rec, pnum, u) != DB_AOK)
        return false;
    *node = rec.addr;
    return true;
}

// Dispatches on the control method, with the unit already in hand. A method without a case gets no
// treatment.
void Treat_unit(int32_t u)
{
    HVAC_UNIT& unit = Take_unit(u);
    int32_t node = 0;
    switch (pv::hvac_cntl_mthd(unit.ix)) {
    case HVAC_CNTL_MTHD_AHU:
    case HVAC_CNTL_MTHD_RTU:
    case HVAC_CNTL_MTHD_RI4:
        Full_control_unit(unit);
        break;
    case HVAC_CNTL_MTHD_RTC:
        Hvac_check_safeties(unit);
        Rtc_read_unit_status(u);
        Rtc_send_safeties(u);
        break;
    case HVAC_CNTL_MTHD_CT_DASH_65:
    case HVAC_CNTL_MTHD_CT_DASH_1024:
        // Without a node address only the two sends are skipped; the safeties below are still
        // checked.
        if (Node_of(hvac_ct_addr, u, &node)) {
            Devuz_send_group_temps(u);
            Devuz_send_schedules(u, node);
        }
        Hvac_check_safeties(unit);
        break;
    case HVAC_CNTL_MTHD_CARRIER:
        // The count is of ticks, not passes, so the node is updated only when a pass falls on a
        // multiple of ten: a pass on tick 20 updates it, one on tick 25 does not.
        if (hvac_tick_count % 10 == 0 && Node_of(hvcr_addr, u, &node))
            Carrier_update_unit(u, node, hvac_tick_count);
        break;
    case HVAC_CNTL_MTHD_GENERIC:
        Hvac_generic_node_values(unit);
        break;
    default:
        break;
    }
    // Set after the switch whatever the method was, so it tells that a pass has reached the unit,
    // not that a particular step succeeded.
    unit.status_worked_out = 1;
    QZ_ASSERT(Hvac_unit_sane(unit));
}

// A sensor without a usable reading is skipped, so its alarm is not checked against the initial 0.
void Humidity_alarms()
{
    for (int32_t i = 1; i <= HVAC_SENSORS; ++i) {
        int32_t t = 0;
        if (Hvac_si(pvn::glob_inside_humidity(i), &t))
            Alarm_check(ALARM_DEF_HI_HUMIDITY, i, 0, 0, Hvac_from_tenths(t));
    }
}

// --------------------------------------------------------------------------------------------
// Outputs.

void Shutdown_outputs(const HVAC_UNIT& unit)
{
    // Writes the statuses together with the relays, so what is shown agrees with what was
    // commanded. It depends on `hvac_fan_type` already being this unit's.
    const int32_t u0 = unit.ix;
    const int32_t u = unit.no;
    switch (hvac_fan_type) {
    case FAN_TWO_SPEED:
        Hvac_relay(0, pv::hvfn_hi_speed(u0));
        Hvac_relay(0, pv::hvfn_lo_speed(u0));
        break;
    case FAN_ONE_SPEED:
        Hvac_relay(0, pv::hvfn_outp(u0));
        break;
    default:
        // Every other fan type has the single output relay. Only `FAN_VARIABLE_VO` also has an
        // analog speed output to bring to zero, but both variable types keep a percentage that
        // must not go on showing the old speed.
        Hvac_relay(0, pv::hvfn_outp(u0));
        if (hvac_fan_type == FAN_VARIABLE_VO)
            Hvac_analog_out(0.0f, pv::hvfn_inv_speed(u0));
        if (hvac_fan_type == FAN_VARIABLE_VO || hvac_fan_type == FAN_VARIABLE_RXT)
            Hvac_putf(pv::hvfn_inv_percentage(u0), 0.0f, hvfn_inv_percentage, u);
        break;
    }
    Hvac_put(pv::hvac_fan_status(u0), FNS_OFF, hvac_fan_status, u);

    int32_t stages = pv::hvcl_num_of_cool_stages(u0);
    if (pv::hvac_cntl_mthd(u0) == HVAC_CNTL_MTHD_RI4) {
        // The setting works as a selector here, not as a relay count: a value of 1 switches off
        // six relays, any other value all `HVAC_COND_FANS`.
        const int32_t fans = pv::hvac_num_cond_fans(u0) == 1 ? 6 : HVAC_COND_FANS;
        for (int32_t f = 1; f <= fans; ++f)
            Hvac_relay(0, pv::hvac_cond_out(u0, f - 1));
        Hvac_analog_out(0.0f, pv::hvac_bypass_damper(u0));
        // These units have a fixed number of stages, so the configured count is ignored.
        stages = HVAC_RI4_STAGES;
    }
    // The second bound keeps a configured count that is too large from running past the stage
    // arrays. Stages count from 1 in `Hvac_put` but from 0 in the `pv` accessors, so three stages
    // use elements 0 to 2.
    for (int32_t s = 1; s <= stages && s <= HVAC_COOL_STAGES; ++s) {
        Hvac_relay(0, pv::hvcl_cool_stages_outp(u0, s - 1));
        Hvac_put(pv::hvac_cool_status(u0, s - 1), CLS_OFF, hvac_cool_status, u, s);
    }
    for (int32_t s = 1; s <= pv::hvht_num_of_htrm_stages(u0) && s <= HVAC_RECLAIM_STAGES; ++s) {
        Hvac_relay(0, pv::hvht_htrm_stages(u0, s - 1));
        Hvac_put(pv::hvac_heat_status(u0, s - 1), HTS_OFF, hvac_heat_status, u, s);
    }
    for (int32_t s = 1; s <= pv::hvht_num_of_aux_heat_stages(u0) && s <= HVAC_AUX_STAGES; ++s) {
        Hvac_relay(0, pv::hvht_aux_heat_stages(u0, s - 1));
        Hvac_put(pv::hvac_aux_heat_status(u0, s - 1), HTS_OFF, hvac_aux_heat_status, u, s);
    }
    if (pv::hvdm_damper_enabled(u0) != 0) {
        Hvac_relay(0, pv::hvdm_outside_damper(u0));
        Hvac_put(pv::hvac_damper_status(u0), DMS_CLOSED, hvac_damper_status, u);
    }
    if (pv::hvdh_type(u0) == DEHUM_DESICCANT) {
        Hvac_relay(0, pv::hvdh_outp(u0));
        Hvac_put(pv::hvac_dehum_status(u0, 0), 0, hvac_dehum_status, u, 1);
    }
}

// The two speed relays never run at once.  A relay held on by hand keeps its state, as every
// relay under override does: the speed the task commanded goes off instead, and the next pass
// shows the fan in Manual On.
void Two_speed_interlock(HVAC_UNIT& unit)
{
    const int32_t lo = pv::hvfn_lo_speed(unit.ix);
    const int32_t hi = pv::hvfn_hi_speed(unit.ix);
    int32_t v = 0;
    // All four conditions are needed: the relay is overridden, its state can be read, it is on,
    // and the task has the other speed commanded. A relay held off by hand therefore does not stop
    // the other speed. Clearing the flag keeps the record in step with the relay just switched
    // off.
    if (Hvac_ro_override(lo) != 0 && Hvac_ro(lo, &v) && v == 1 && unit.fan_hi_on == 1) {
        Hvac_relay(0, hi);
        unit.fan_hi_on = 0;
    }
    if (Hvac_ro_override(hi) != 0 && Hvac_ro(hi, &v) && v == 1 && unit.fan_lo_on == 1) {
        Hvac_relay(0, lo);
        unit.fan_lo_on = 0;
    }
}

// --------------------------------------------------------------------------------------------
// Start states.

void Start_timer()
{
    // Does nothing until the timer has been created. `Tick` calls it last, which is what keeps the
    // ticks coming.
    if (hvac_timer_id >= 0)
        Timer_start(hvac_timer_id, Ms_to_ticks(HVAC_TICK_MS));
}

// Each message moves one step, so a fresh task needs two before its ticks run: the first clears
// the relays, the second sets up the units and starts the timer.
void Initialize()
{
    switch (HVAC_init_message_count) {
    case CTL_FRESH:
        Hvac_init_relays();
        HVAC_init_message_count = CTL_TIMER_CREATED;
        break;
    case CTL_TIMER_CREATED:
        Hvac_init_units();
        HVAC_init_message_count = CTL_RUNNING;
        break;
    case CTL_RUNNING:
        // Starting with zero ticks stops the timer. The new state also makes `Tick` ignore a
        // message that is already queued.
        if (hvac_timer_id >= 0)
            Timer_start(hvac_timer_id, 0);
        HVAC_init_message_count = CTL_STOPPED;
        break;
    case CTL_STOPPED:
        // Resuming only restarts the timer; unit records, statuses and countdowns carry on from
        // where the stop left them.
        Start_timer();
        HVAC_init_message_count = CTL_RUNNING;
        break;
    // An unexpected state ends in `CTL_FRESH` whether or not the timer starts, so ticks stay idle
    // until two more messages have gone through the normal start.
    default:
        if (hvac_timer_id < 0 || Timer_start(hvac_timer_id, Ms_to_ticks(HVAC_TICK_MS)) < 0)
            Hvac_init_relays();
        HVAC_init_message_count = CTL_FRESH;
        break;
    }
}

void Tick()
{
    // A timer message handled after the stop (it was queued before) runs nothing and does not
    // start the timer again.
    if (HVAC_init_message_count != CTL_RUNNING)
        return;
    // The pass function returns early on ticks where its interval has not run out; the global
    // update is still called on each of them.
    Hvac_unit_pass();
    Rtc_send_global_update();
    Start_timer();
}
}  // namespace

// ------------------------------------------------------------------------------------------------
// The task.

void Hvac_task(MSG_BUF* msg)
{
    Note_task_run(HVAC_ID);
    if (!msg)
        return;
    // The message code has 16 bits, so the id is narrowed before comparing. Messages of other
    // kinds fall through and are still released below; the buffer must not be touched after that.
    if (msg->kind == MSG_TIMER && msg->code == static_cast<uint16_t>(hvac_timer_id))
        Tick();
    else if (msg->kind == MSG_INITIALIZE)
        Initialize();
    Release_buffer(msg, HVAC_ID);
    QZ_ASSERT(Hvac_sane());
}

// Does no control work itself: the tick runs later, when `Hvac_task` receives the message.
void Hvac_timer_callback(int32_t id) { Send_timer_msg(HVAC_ID, id); }

void Hvac_init_relays()
{
    // Element 0 holds the number of points found and the point numbers follow it, so 256 bytes
    // have room for the count and 255 points. If the listing fails, no relay is touched.
    uint8_t list[256] = {};
    if (Bdpt_list_by_name(list, sizeof list, BDPT_KIND_RO, nullptr, HVAC_RELAY_TAG) != 0)
        return;
    const int32_t n = list[0];
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t p = list[k];
        BDPT_REC rec{};
        Bdpt_lookup(&rec, BDPT_KIND_RO, p);
        if (rec.kind == BDPT_KIND_INVALID || rec.node == 0)
            continue;   // not wired to a node or board
        uint8_t status = 0;
        if (Db_getb(&status, digi_override_status, DB_IDX_POINT, p) != DB_AOK)
            continue;
        switch (status) {
        case OVR_AUTO:
            Gl_putval(0, digi_current_value, DB_IDX_POINT, p);
            break;
        case OVR_LOCKED:
        case OVR_SHUTDOWN:
        case OVR_FORCED_OFF:
            // Off is written before the override is lifted, so the point does not turn automatic
            // with its old value still in place.
            Gl_putval(0, digi_current_value, DB_IDX_POINT, p);
            Gl_putval(OVR_AUTO, digi_override_status, DB_IDX_POINT, p);
            break;
        default:
            break;   // held by hand
        }
    }
}

void Hvac_init_units()
{
    Hvac_stop_countdowns();
    // Covers every record, not just those in the unit count, so a unit added later does not
    // inherit old delays or a worked-out status.
    for (HVAC_UNIT& unit : hvac_units) {
        std::memset(unit.ri4_on_delay, 0, sizeof unit.ri4_on_delay);
        std::memset(unit.ri4_off_delay, 0, sizeof unit.ri4_off_delay);
        unit.status_worked_out = 0;
    }
    const int32_t n = Hvac_unit_count();
    for (int32_t u = 1; u <= n; ++u) {
        HVAC_UNIT& unit = Hvac_unit(u);
        const int32_t u0 = unit.ix;
        // Comes before the existence test, so a slot whose unit is gone is forgotten too.
        Hvac_unit_forget(unit);
        if (pv::hvac_ahu_exists(u0) == 0)
            continue;
        // `Hvac_unit_outputs` treats a status below `HST_SATISFIED` as a shutdown, so a unit has
        // to start from this one to be able to run.
        Gl_putval(HST_SATISFIED, hvac_status, u);
        Gl_putval(FNS_OFF, hvac_fan_status, u);
        Gl_putval(DMS_CLOSED, hvac_damper_status, u);
        Gl_putval(0, hvac_dehum_status, u, DB_IDX_ALL);
        Gl_putval(CLS_OFF, hvac_cool_status, u, DB_IDX_ALL);
        Gl_putval(HTS_OFF, hvac_heat_status, u, DB_IDX_ALL);
        Gl_putval(HTS_OFF, hvac_aux_heat_status, u, DB_IDX_ALL);
        Stage_ctl_init(&unit.stage_ctl);
        Pid_ctl_init(&unit.gas_pid, static_cast<float>(pv::hvht_gas_valve_low_fire_pos(u0)));
        Hvac_drive_start(unit);
    }
    // Loaded with the full interval, so the first pass comes one interval after the start, not at
    // once.
    Hvac_timer_set(&hvac_countdowns.pass_interval, pv::syst_hvac_algo_interval());
    Hvac_timer_set(&hvac_countdowns.rtc_global_update, pv::rtc_global_update_interval());
    // The start can be gone through again by way of the default branch of `Initialize`; the test
    // keeps an existing timer instead of creating a second one.
    if (hvac_timer_id < 0)
        Timer_create(&hvac_timer_id, 0, Hvac_timer_callback);
    Start_timer();
}

void Hvac_unit_pass()
{
    ++hvac_tick_count;
    Hvac_tick_countdowns();
    // Read on every tick, so a changed setting is used from the next reload without a restart.
    const int32_t interval = pv::syst_hvac_algo_interval();
    if (!Hvac_timer_start_expired(&hvac_countdowns.pass_interval, interval))
        return;
    // Reloaded before the work, so the return for zero units further down cannot leave the
    // countdown expired.
    Hvac_timer_set(&hvac_countdowns.pass_interval, interval);

    // Placed ahead of the unit count test, so humidity is watched even when no units are set up.
    Humidity_alarms();
    // Units removed since the last pass lose their worked-out status: added again, they show none
    // until a pass has treated them.
    for (int32_t u = 1; u <= HVAC_UNITS; ++u)
        if (!Hvac_unit_in_pass(u))
            Hvac_unit(u).status_worked_out = 0;
    if (pv::hvac_num_of_ahu() == 0)
        return;
    hvac_outside_db = Hvac_from_tenths(pv::hvac_outside_deadband());
    ++hvac_pass_count;
    Hvac_safeties_new_pass();
    // Forces the opening hours to be worked out again; otherwise the first answer would hold for
    // all later passes.
    pass_occupied = -1;
    const int32_t n = Hvac_unit_count();
    for (int32_t u = 1; u <= n; ++u)
        if (Hvac_unit_in_pass(u))
            Treat_unit(u);
    // Counted up before the units and wrapped after them, so with an interval of 3 the units see
    // 1, 2, 3 and then 1 again, never 0.
    if (hvac_pass_count >= pv::rtc_safeties_update_interval())
        hvac_pass_count = 0;
}

// Works out states for `Hvac_unit_outputs` to apply. The fan type is set ahead of the safeties
// because the outputs need it even when the sequence stops early.
void Hvac_unit_control(HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    hvac_fan_type = pv::hvfn_fan_type(u0);
    Hvac_fan_proof(unit);
    // A tripped safety skips all later steps. The gas valve relay and its analog output are closed
    // here because `Shutdown_outputs` does not write either of them; it handles only the auxiliary
    // stage relays.
    if (Hvac_check_safeties(unit)) {
        const uint8_t aux = pv::hvht_aux_type(u0);
        if (aux == AUX_GAS_VALVE || aux == AUX_GAS_STAGING) {
            Hvac_relay(0, pv::hvht_gas_valve(u0));
            Hvac_analog_out(0.0f, pv::hvht_gas_valve_vo(u0));
            Hvac_put(pv::hvac_aux_heat_status(u0, 0), HTS_OFF, hvac_aux_heat_status, unit.no, 1);
        }
        return;
    }
    const bool ri4 = pv::hvac_cntl_mthd(u0) == HVAC_CNTL_MTHD_RI4;
    // Only a starting speed: the dehumidify branch below may replace it.
    if (hvac_fan_type == FAN_TWO_SPEED) {
        if (ri4) {
            unit.fan_speed = FAN_LOW;
            int32_t t = 0;
            if (Hvac_anlg_configured(BDPT_KIND_VO, pv::hvac_bypass_damper(u0), &t))
                unit.bypass_pos = 100.0f;
        } else {
            unit.fan_speed = hvac_occupied ? pv::hvfn_def_speed_dur_store_hrs(u0) : pv::hvfn_def_speed_dur_off_hrs(u0);
        }
    }
    Hvac_cool_stages(unit);
    Hvac_heat_control(unit);

    // The count serves only to tell whether the unit has anything to dehumidify with. A desiccant
    // unit counts as 1, so it can dehumidify even with no cooling stages.
    int32_t n = pv::hvcl_num_of_cool_stages(u0);
    if (ri4)
        n = HVAC_RI4_STAGES;
    else if (pv::hvdh_type(u0) == DEHUM_DESICCANT)
        n = 1;
    // Only a leftover dehumidify status is reset, so a status set by cooling or heating survives.
    if (n == 0 || pv::hvac_dehum_status(u0, 0) == 0) {
        if (Hvac_status(unit) == HST_DEHUMIDIFY)
            Hvac_set_status(unit, HST_SATISFIED);
    } else {
        // Replaces whatever status cooling and heating have set, which is why this block has to
        // follow them.
        Hvac_set_status(unit, HST_DEHUMIDIFY);
        if (ri4)
            unit.fan_speed = FAN_HIGH;
        else if (hvac_fan_type == FAN_TWO_SPEED)
            unit.fan_speed = pv::hvdh_fan_speed(u0);
    }
    Hvac_condenser_fans(unit);
    Hvac_damper_control(unit);
    // Comes last because the branches above can still change `unit.fan_speed`.
    Hvac_fan_control(unit);
}

void Hvac_unit_outputs(HVAC_UNIT& unit)
{
    const uint8_t status = Hvac_status(unit);
    // Statuses are compared by order: those below `HST_SATISFIED` are shutdowns, and
    // `HST_SHUTDOWN_INPUT` is named because it does not fall in that range.
    if (status < HST_SATISFIED || status == HST_SHUTDOWN_INPUT) {
        Shutdown_outputs(unit);
    } else {
        Hvac_fan_outputs(unit);
        Hvac_cool_outputs(unit);
        Hvac_reclaim_outputs(unit);
        Hvac_aux_outputs(unit);
        Hvac_damper_outputs(unit);
        Hvac_condenser_outputs(unit);
    }
    // Runs after either branch, since it corrects the speed flags and relays the outputs have just
    // settled.
    if (hvac_fan_type == FAN_TWO_SPEED)
        Two_speed_interlock(unit);
}

void Hvac_reset()
{
    hvac_timer_id = NO_TIMER;
    pass_occupied = -1;
}

void Hvac_task_install()
{
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Task_install(HVAC_ID, Hvac_task);
}

namespace {
// The reset and install functions are handed over by these entries, each with a rank and a name,
// rather than called from the code above.
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/hvac/hvac_task", Hvac_reset};
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "control/hvac/hvac_task:HVAC", Hvac_task_install};
}
