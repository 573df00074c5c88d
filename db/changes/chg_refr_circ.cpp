// Circuits: their type, their cases and points, fixtures, alarm inhibition, drives and
// subcoolers.
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include "db/changes/chg_points.h"
#include "db/changes/chg_refr.h"
#include "db/changes/chg_refr_util.h"
#include "db_gen/param_values.h"
#include "kernel/kvars.h"

namespace {
// These are values of rfct_temp_cntl_enabl. A value that is neither 1 nor 2 lands in the default
// branch of Chg_rfct_temp_cntl_enabl, which treats it as no temperature control.
constexpr int32_t TEMP_CNTL_RELAY = 1, TEMP_CNTL_ANALOG = 2;
constexpr int32_t SHUTDOWN_CIRCUIT = 1, SHUTDOWN_NONE = 0;
// Defrost termination types that have per-case input points of their own: 0 goes with the analog
// points, 2 with the digital ones. A termination type of 1 matches neither, so a growing case
// count adds no termination inputs for it.
constexpr int32_t TERM_SENSOR = 0, TERM_INPUT = 2;
// Length of the name without its terminator. The "%.11s" in Chg_rfct_type repeats this number, so
// the two must change together.
constexpr int32_t CIRCUIT_NAME_CHARS = 11;
constexpr int32_t INHIBIT_WAIT = 2, INHIBIT_ALARM_DELAY = 4;
// 43200 seconds are 12 hours and 600 seconds are 10 minutes. ALARM_DELAY_SHOWN_MINUTES puts that
// second delay on the display, so it has to follow ALARM_DELAY_SECONDS.
constexpr int32_t INHIBIT_WAIT_SECONDS = 43200, ALARM_DELAY_SECONDS = 600;
constexpr int32_t ALARM_DELAY_SHOWN_MINUTES = 10;
constexpr int32_t ALARM_SLOTS = 500;
constexpr int32_t TRIP_TIMER_IDLE = 1000000;
constexpr int32_t SOFT_ALARM_OVERRIDE_NEW = 3;
constexpr uint8_t REDRAW_SCREEN = 4;

// The fixture names each fixture type allows, and the name it takes when its name lies outside.
struct FIXTURE_RANGE {
    // Both bounds are inclusive. The replacement name must itself lie within first..last, because
    // Chg_rfct_fixture_name_num refuses a name outside the range of the circuit's type.
    int32_t first, last, name;
};
// Indexed by the fixture type number, so the order of the rows matters. The ranges join without
// gaps or overlap: a name from 0 to 255 belongs to exactly one type.
constexpr FIXTURE_RANGE FIXTURES[] = {
    {0, 13, 13},     // Box
    {14, 25, 25},    // Multi-deck
    {26, 38, 38},    // Single-deck
    {39, 44, 44},    // Reach-in
    {45, 48, 48},    // Service
    {49, 255, 55},   // Miscellaneous
};

// The Ruredi-Devida defaults of a new circuit of type 4.
constexpr int32_t DM_MISC_TIMES[] = {5, 60, 5, 15, 20, 2, 0, 20, 30, 30};
// Position decides the database index: element k is stored at index k + 1, so 40.0 goes to index 1
// and 30.0 to index 2. The same holds for the tables before and after this one.
constexpr double DM_ASH_TARGETS[] = {40.0, 30.0};
constexpr int32_t DM_ASH_DUTY_CYCLES[] = {30, 50, 40, 60, 50, 70};

// Settings of a circuit set to 0, each put running its own action.
void Zero(std::initializer_list<int32_t> pnums, int32_t g, int32_t c)
{
    // The puts run in list order, so an action started by one of them sees the settings before it
    // already cleared and those after it still at their old values.
    for (int32_t p : pnums)
        Db_putval(0, p, g, c);
}

// Undoes Subcooler_setup: gives up the valves and the temperature point, unlinks the circuit,
// lowers the count and marks the slot free for the next search.
void Subcooler_teardown(int32_t g, int32_t c)
{
    // The pv:: readers count from 0 while the Db_ calls count from 1, hence g - 1 and c - 1 here
    // but g and c in the puts. The stored index itself counts from 1, and a value outside
    // 1..RF_SUBCOOLERS means the circuit holds no slot.
    const int32_t i = pv::rfct_subc_index(g - 1, c - 1);
    if (i < 1 || i > RF_SUBCOOLERS)
        return;
    // Must come while the slot is still this circuit's: the count going to 0 makes
    // Chg_rfsc_num_of_valves free the valve outputs of slot i.
    Db_putval(0, rfsc_num_of_valves, i);
    Db_putval(DB_POINT_FREE, rfsc_temp, i);
    Db_putval(0, rfct_subc_index, g, c);
    // The test keeps the count from dropping below zero, which would upset the limit check in
    // Chg_rfct_type.
    if (pv::rfsc_num_of_subc() > 0)
        Db_putval(pv::rfsc_num_of_subc() - 1, rfsc_num_of_subc);
    Db_putval(0, rfsc_subc_nums_used, i);
    // Clears the rack, group and circuit that Subcooler_setup stored at indexes 1 to 3.
    Db_putval(0, rfsc_rk_sg_ct, i, DB_IDX_ALL);
}

// Gives the circuit a subcooler slot and points the two at each other. A circuit that was a
// subcooler before and still has a valid index keeps its slot, which is why Type_teardown leaves
// that slot alone.
void Subcooler_setup(int32_t rack, int32_t g, int32_t c, bool was_subcooler)
{
    int32_t i = was_subcooler ? pv::rfct_subc_index(g - 1, c - 1) : 0;
    if (i < 1 || i > RF_SUBCOOLERS) {
        i = RF_SUBCOOLERS;
        // Takes the lowest free slot: with 1 and 3 in use the search stops at 2. Slots freed in
        // the middle are therefore used again before higher ones.
        for (int32_t n = 1; n <= RF_SUBCOOLERS; ++n)
            if (pv::rfsc_subc_nums_used(n - 1) == 0) {
                i = n;
                break;
            }
        Db_putval(i, rfct_subc_index, g, c);
        Db_putval(1, rfsc_subc_nums_used, i);
        // Counted only when a slot is newly taken. Counting a reused slot too would make the total
        // drift upward and Chg_rfct_type refuse subcoolers too early.
        Db_putval(pv::rfsc_num_of_subc() + 1, rfsc_num_of_subc);
    }
    Db_putval(1, rfsc_num_of_valves, i);
    Db_putval(DB_POINT_ALLOCATE, rfsc_temp, i);
    // The way back from slot to owner: index 1 holds the rack, 2 the suction group and 3 the
    // circuit.
    Db_putval(rack, rfsc_rk_sg_ct, i, 1);
    Db_putval(g, rfsc_rk_sg_ct, i, 2);
    Db_putval(c, rfsc_rk_sg_ct, i, 3);
}

// Takes back what Type_setup gave the old type. Most of the work is done by the actions of the
// settings put to 0, which free the points that depend on them. It runs before the new type is set
// up, and for a removed circuit it is followed by Circuit_removed instead.
void Type_teardown(const DIMS_VECTOR& v, RFCT_TYPE type, bool removed, RFCT_TYPE new_type)
{
    const int32_t g = v[DK_SG], c = v[DK_CT];
    switch (type) {
    case RFCT_TYPE_OWN_SENSORS:
        // Chg_rfct_type has already cleared rfct_generate_circuit_relay, so when
        // rfct_temp_cntl_enabl drops to 0 here its action finds no reason to keep the control
        // relay and frees it with the analog output.
        Zero({rfct_mon_defr_oi_enab, rfct_clean_oi_enab, rfct_digital_oi_enab, rfct_leak_monitor,
              rfct_num_of_sensors_per_circ, rfct_temp_cntl_enabl, rfct_defr_type, rfct_antisweat_enable,
              rfct_dual_temp_enable, rfct_fan_control_enable, rfct_box_door_enable},
             g, c);
        Chg_odp(false, rfct_current_target_temp, v);
        break;
    case RFCT_TYPE_SUBCOOLER:
        // A subcooler that stays one keeps its slot for Subcooler_setup to reuse. A removed
        // circuit gives it back whatever its new type is.
        if (removed || new_type != RFCT_TYPE_SUBCOOLER)
            Subcooler_teardown(g, c);
        break;
    case RFCT_TYPE_N59X_CASE_CTRL: Zero({rf59_num_of_qzc594s_in_circ, rf59_antisw_cntl, rf59_defr_cntl}, g, c); break;
    case RFCT_TYPE_NOT_AVAILABLE: Zero({rf59_defr_cntl}, g, c); break;
    case RFCT_TYPE_DERU: Zero({rfct_temp_cntl_enabl, rfdm_num_of_dm_in_circ}, g, c); break;
    case RFCT_TYPE_RUZ: Zero({rfct_temp_cntl_enabl, rfdc_num_of_dc_in_circ}, g, c); break;
    case RFCT_TYPE_GENERIC: Zero({rfgn_num_of_gn_in_circ}, g, c); break;
    default: break;
    }
}

// Gives the circuit the starting values of its new type, once the old type has been torn down. The
// old type matters only to the subcooler, which may hold a slot worth keeping.
void Type_setup(const DIMS_VECTOR& v, RFCT_TYPE type, RFCT_TYPE old_type)
{
    const int32_t g = v[DK_SG], c = v[DK_CT];
    switch (type) {
    case RFCT_TYPE_OWN_SENSORS:
        Zero({rfct_mon_defr_oi_enab, rfct_clean_oi_enab, rfct_digital_oi_enab, rfct_leak_monitor}, g, c);
        // One case to start with: the count going from 0 to 1 makes
        // Chg_rfct_num_of_sensors_per_circ allocate the temperature point of case 1.
        Db_putval(1, rfct_num_of_sensors_per_circ, g, c);
        Db_forceval(TEMP_CNTL_RELAY, rfct_temp_cntl_enabl, g, c);
        Db_forceval(0, rfct_defr_type, g, c);
        Chg_odp(true, rfct_current_target_temp, v);
        break;
    case RFCT_TYPE_SUBCOOLER: Subcooler_setup(v[DK_RK], g, c, old_type == RFCT_TYPE_SUBCOOLER); break;
    case RFCT_TYPE_N59X_CASE_CTRL:
        Db_putval(1, rf59_num_of_qzc594s_in_circ, g, c);
        Db_forceval(0, rf59_antisw_cntl, g, c);
        Db_forceval(0, rf59_defr_cntl, g, c);
        break;
    case RFCT_TYPE_NOT_AVAILABLE: Db_putval(1, rf59_defr_cntl, g, c); break;
    case RFCT_TYPE_DERU:
        Db_putval(1, rfdm_num_of_dm_in_circ, g, c);
        Db_putval(0, rfdm_coord_defr, g, c);
        Db_forceval(0, rfct_temp_cntl_enabl, g, c);
        // The tables count from 0 and the database indexes from 1, so the ten times land at
        // indexes 1 to 10. The loops take their length from the tables, which lets a table grow
        // without a change here.
        for (int32_t k = 0; k < static_cast<int32_t>(std::size(DM_MISC_TIMES)); ++k)
            Db_putval(DM_MISC_TIMES[k], rfdm_ref_misc_time, g, c, k + 1);
        for (int32_t k = 0; k < static_cast<int32_t>(std::size(DM_ASH_TARGETS)); ++k)
            Db_putfval(DM_ASH_TARGETS[k], rfdm_ash_tergets, g, c, k + 1);
        for (int32_t k = 0; k < static_cast<int32_t>(std::size(DM_ASH_DUTY_CYCLES)); ++k)
            Db_putval(DM_ASH_DUTY_CYCLES[k], rfdm_ash_duty_cycle, g, c, k + 1);
        break;
    case RFCT_TYPE_RUZ: Db_putval(1, rfdc_num_of_dc_in_circ, g, c); break;
    case RFCT_TYPE_GENERIC: Db_putval(1, rfgn_num_of_gn_in_circ, g, c); break;
    default: break;
    }
}

// Options of a circuit that do not belong to one circuit type: a removed circuit takes them with
// it, whatever its type was, so that the circuit added again at its place starts without them.
constexpr int32_t CIRCUIT_OPTIONS[] = {
    rfct_shutdown_oi_type, rfct_mon_defr_oi_enab, rfct_clean_oi_enab, rfct_digital_oi_enab, rfct_leak_monitor,
    rfct_dual_temp_ro_needed, rfdm_ro_for_refrig_valve, rfdm_defr_type,
};

// What a removed circuit (c beyond its group's count) gives back besides its type's set-up: its
// options, every point it still holds, and the rack's master hot-gas valve when it was the last
// circuit to need it.
void Circuit_removed(const DIMS_VECTOR& v)
{
    // The options go first, so that their own actions release what hangs on them, then the points
    // still left are freed. The rack's valve comes last because its need is judged from what
    // remains.
    const int32_t g = v[DK_SG], c = v[DK_CT];
    for (int32_t p : CIRCUIT_OPTIONS)
        Db_putval(0, p, g, c);
    Circuit_points_free(g, c);
    Rack_hot_gas_valve_update(v);
}

const FIXTURE_RANGE& Fixture_range(int32_t type)
{
    // A type outside the table is clamped to the nearest row: -1 takes row 0, and 9 takes row 5
    // with names 49 to 255. The index therefore stays inside FIXTURES whatever number was written.
    const int32_t last = static_cast<int32_t>(std::size(FIXTURES)) - 1;
    return FIXTURES[type < 0 ? 0 : type > last ? last : type];
}

// The cases of a circuit type 0 or 2 whose door positions are monitored.
int32_t Door_cases(int32_t g, int32_t c)
{
    // The two types keep their case count in different settings. For the other types the result is
    // 0, which leaves the caller a range of 1 to 0 with no case in it.
    switch (pv::rfct_type(g - 1, c - 1)) {
    case RFCT_TYPE_OWN_SENSORS: return Rf_cases(g, c);
    case RFCT_TYPE_N59X_CASE_CTRL: return pv::rf59_num_of_qzc594s_in_circ(g - 1, c - 1);
    default: return 0;
    }
}
}  // namespace

// ---- Shared routines ---------------------------------------------------------------------------

void Circuit_fan_point_update(const DIMS_VECTOR& v)
{
    // Brings the fan point in line with the settings as they stand now, so it can be called after
    // a change to any of them without knowing which one changed. The vector counts from 1, the
    // readers below from 0.
    const int32_t g = v[DK_SG] - 1, c = v[DK_CT] - 1;
    if (!Rf_circuit_ok(g + 1, c + 1))
        return;
    // Fan control alone is not enough: the fan must also have a job, either during defrost with
    // temperature control on, or stopping when a box door opens. With fan control on, no defrost
    // type and door shutdown set, the point is still needed.
    const bool need = pv::rfct_type(g, c) == RFCT_TYPE_OWN_SENSORS && pv::rfct_fan_control_enable(g, c) != 0 &&
                      ((pv::rfct_defr_type(g, c) != 0 && pv::rfct_temp_cntl_enabl(g, c) != 0) ||
                       pv::rfct_box_door_shutdown(g, c) != 0);
    Chg_point(need, rfct_fan_cntl, v);
}

void Circuit_antisweat_points_update(const DIMS_VECTOR& v)
{
    const int32_t g = v[DK_SG] - 1, c = v[DK_CT] - 1;
    if (!Rf_circuit_ok(g + 1, c + 1))
        return;
    // The relay and the analog output exclude each other. Switching rfct_antisweat_digi_anlg from
    // 0 to 1 frees the first and allocates the second; with anti-sweat off or another circuit type
    // both are freed.
    const bool on = pv::rfct_type(g, c) == RFCT_TYPE_OWN_SENSORS && pv::rfct_antisweat_enable(g, c) != 0;
    const bool analog = pv::rfct_antisweat_digi_anlg(g, c) != 0;
    Chg_point(on && !analog, rfct_antisweat, v);
    Chg_point(on && analog, rfct_anlg_antisweat, v);
}

void Circuit_dual_temp_point_update(const DIMS_VECTOR& v)
{
    const int32_t g = v[DK_SG] - 1, c = v[DK_CT] - 1;
    if (Rf_circuit_ok(g + 1, c + 1))
        Chg_point(pv::rfct_type(g, c) == RFCT_TYPE_OWN_SENSORS && pv::rfct_dual_temp_enable(g, c) != 0, rfct_dual_temp, v);
}

// ---- Change actions ------------------------------------------------------------------------------

DB_STATUS Chg_rfct_num_of_circuits(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g))
        return DB_AOK;
    Set_rack_from_sctn_grp(args);
    // The range is clipped to 1..RF_CIRCUITS because the loops below use it directly as circuit
    // numbers.
    const int32_t first = Count_range_first(args) < 1 ? 1 : Count_range_first(args);
    const int32_t last = Count_range_last(args) > RF_CIRCUITS ? RF_CIRCUITS : Count_range_last(args);
    // Circuits that go take their running state with them (while their outputs are still theirs).
    if (Chg_new_num(args) < Chg_old_num(args))
        for (int32_t c = first; c <= last; ++c)
            Chg_refr_circuit_removed(g, c);
    // New circuits start without the options written at their place while they did not exist.
    if (Chg_new_num(args) > Chg_old_num(args))
        for (int32_t c = first; c <= last; ++c)
            for (int32_t p : CIRCUIT_OPTIONS)
                Db_putval(0, p, g, c);
    // Forcing the type runs Chg_rfct_type for the circuits in the range, and that does the real
    // work in both directions. It compares the circuit with the group's new count: a circuit
    // within it is set up with its own sensors, one beyond it is torn down.
    if (first <= last)
        Db_forceval_of<rfct_type>(RFCT_TYPE_OWN_SENSORS, g, DB_IDX_RANGE, first, last);
    return DB_AOK;
}

DB_STATUS Chg_rfct_type(PARM_CB_ARGS* args)
{
    // The order here matters: shared settings are cleared, a subcooler without room is refused,
    // the old type is torn down, and then the circuit is either removed or named and set up
    // afresh.
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    // A copy, so the teardown and the set-up work on the same rack, group and circuit even if the
    // vector in args changes during the nested puts.
    const DIMS_VECTOR v = *args->dims;
    // Cleared before the teardown: the case count and temperature control actions look at these
    // settings to decide which points exist and whether the relay stays.
    Zero({rfct_box_door_enable, rfct_monitor_door_position, rfct_generate_circuit_relay}, g, c);
    const RFCT_TYPE old = Chg_old_of<rfct_type>(args);
    const RFCT_TYPE now = Chg_new_of<rfct_type>(args);
    // Only a circuit that becomes a subcooler needs a new slot. One that already is a subcooler
    // passes even when the slots are used up.
    if (now == RFCT_TYPE_SUBCOOLER && old != RFCT_TYPE_SUBCOOLER && pv::rfsc_num_of_subc() >= RF_SUBCOOLERS)
        return DB_VAL;
    // Removal is recognised by the count alone. When a group shrinks from 6 circuits to 4,
    // circuits 5 and 6 arrive here and both lie above 4.
    const bool removed = c > pv::rfct_num_of_circuits(g - 1);
    Type_teardown(v, old, removed, now);
    if (removed) {
        Circuit_removed(v);
        return DB_AOK;
    }
    char name[CIRCUIT_NAME_CHARS + 1];
    std::snprintf(name, sizeof name, "%.11s", Refr_phrase_text(REFR_PHRASE_CIRCUIT));
    Db_puts(name, rfct_edited_name, g, c);
    Type_setup(v, now, old);
    return DB_AOK;
}

DB_STATUS Chg_rfct_num_of_sensors_per_circ(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    // Only the difference between the counts is handled: going from 2 to 5 allocates points for
    // cases 3 to 5, and going back frees the same ones. An unchanged count takes the second branch
    // with an empty range, 4 to 3 for a count of 3.
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    // These settings tell which kinds of points a case has besides its temperature. They are read
    // before the puts further down, two of which reset the per-case termination settings.
    const bool doors = pv::rfct_box_door_enable(g - 1, c - 1) != 0;
    const bool positions = pv::rfct_monitor_door_position(g - 1, c - 1) != 0;
    const bool outputs = pv::rfct_term_output_each_case(g - 1, c - 1) != 0;
    const bool inputs = pv::rfct_term_input_each_case(g - 1, c - 1) != 0;
    const int32_t term = pv::rfct_defr_term_type(g - 1, c - 1);
    if (now > old) {
        const int32_t a = old + 1, b = now;
        Chg_points(true, rfct_case_temp, a, b, g, c);
        if (doors)
            Chg_points(true, rfct_box_door, a, b, g, c);
        if (positions)
            Chg_points(true, rfct_door_position, a, b, g, c);
        if (outputs)
            Chg_points(true, rfct_defr_term, a, b, g, c);
        if (inputs && term == TERM_SENSOR)
            Chg_points(true, rfct_anlg_defr_term, a, b, g, c);
        if (inputs && term == TERM_INPUT)
            Chg_points(true, rfct_digi_defr_term, a, b, g, c);
    } else {
        const int32_t a = now + 1, b = old;
        // Both kinds of termination input are freed without looking at the termination type, so a
        // leaving case keeps neither.
        for (int32_t p : {rfct_case_temp, rfct_digi_defr_term, rfct_anlg_defr_term})
            Chg_points(false, p, a, b, g, c);
        Db_putval(0, rfct_defr_term_method, g, c);
        if (doors)
            Chg_points(false, rfct_box_door, a, b, g, c);
        if (positions)
            Chg_points(false, rfct_door_position, a, b, g, c);
        if (outputs)
            Chg_points(false, rfct_defr_term, a, b, g, c);
        // Termination per case makes sense only with at least two cases, so a circuit down to one
        // case or none falls back to shared termination.
        if (now < 2) {
            Db_putval(0, rfct_term_input_each_case, g, c);
            Db_putval(0, rfct_term_output_each_case, g, c);
        }
    }
    // With no cases left there is nothing to name.
    if (now >= 1)
        Circuit_point_naming(args);
    return DB_AOK;
}

DB_STATUS Chg_rfct_temp_cntl_enabl(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    const DIMS_VECTOR& v = *args->dims;
    // rfct_generate_circuit_relay asks for the control relay on its own account. While it is set,
    // leaving relay control must not free that relay.
    const bool relay_kept = pv::rfct_generate_circuit_relay(g - 1, c - 1) != 0;
    switch (Chg_new_num(args)) {
    case TEMP_CNTL_RELAY:
        Chg_point(false, rfct_temp_cntl_vo, v);
        Chg_point(true, rfct_temp_cntl, v);
        break;
    case TEMP_CNTL_ANALOG:
        if (!relay_kept)
            Chg_point(false, rfct_temp_cntl, v);
        Chg_point(true, rfct_temp_cntl_vo, v);
        break;
    default:
        // Advanced defrost is switched off together with the relay, and stays when the relay is
        // kept.
        if (!relay_kept) {
            Chg_point(false, rfct_temp_cntl, v);
            Db_putval(0, rfct_advanced_defrost, g, c);
        }
        Chg_point(false, rfct_temp_cntl_vo, v);
        break;
    }
    // The need for the fan point depends on temperature control, so it is worked out again after
    // the change.
    Circuit_fan_point_update(v);
    return DB_AOK;
}

DB_STATUS Chg_rfct_generate_circuit_relay(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        // The relay has two possible reasons to exist, this setting and temperature control. It is
        // freed here only when temperature control is 0 as well.
        Chg_point(true, rfct_temp_cntl, *args->dims);
    } else if (pv::rfct_temp_cntl_enabl(g - 1, c - 1) == 0) {
        Chg_point(false, rfct_temp_cntl, *args->dims);
        Db_putval(0, rfct_advanced_defrost, g, c);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfct_fan_control_enable(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    Circuit_fan_point_update(*args->dims);
    if (Chg_new_num(args) == 0)
        Db_putval(0, rfct_defr_fans_on_during_def, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_box_door_enable(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        // Switching on allocates inputs for the cases the circuit has now, while switching off
        // covers the full 1..RF_CASES, so it does not depend on what the count was. The door
        // shutdown goes too, since it needs these inputs.
        Chg_points(true, rfct_box_door, 1, Rf_cases(g, c), g, c);
    } else {
        Chg_points(false, rfct_box_door, 1, RF_CASES, g, c);
        Db_putval(0, rfct_box_door_shutdown, g, c);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfct_box_door_shutdown(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c) || Chg_new_num(args) == 0)
        return DB_AOK;
    // A door shutdown works through the fans and the refrigeration relay, so both are switched on
    // for it. Their actions allocate the points. Switching the shutdown off leaves the two
    // settings as they are.
    Db_putval(1, rfct_fan_control_enable, g, c);
    Db_putval(TEMP_CNTL_RELAY, rfct_temp_cntl_enabl, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_monitor_door_position(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    // Door_cases is used instead of Rf_cases because a type 2 circuit counts its cases by its
    // controllers. Switching off frees the whole range whatever the type.
    if (Chg_new_num(args) != 0)
        Chg_points(true, rfct_door_position, 1, Door_cases(g, c), g, c);
    else
        Chg_points(false, rfct_door_position, 1, RF_CASES, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_dual_temp_enable(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    Circuit_dual_temp_point_update(*args->dims);
    // Without dual temperature its relay has no use; this put makes Chg_rfct_dual_temp_ro_needed
    // free it.
    if (Chg_new_num(args) == 0)
        Db_putval(0, rfct_dual_temp_ro_needed, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_dual_temp_ro_needed(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    // The relay of a circuit that exists.
    const bool usable = Refr_point_owner_usable(rfct_dual_temp_ro, *args->dims);
    // For an owner that is not usable the operation is a free even when the setting asks for the
    // relay, so no relay is left on a circuit that is gone.
    Db_putval(usable ? Point_op_for_count(args) : DB_POINT_FREE, rfct_dual_temp_ro, DB_IDX_VECTOR, args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfct_shutdown_oi_type(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    const int32_t type = Chg_new_num(args);
    // Types other than 0 and 1 leave the point as it is.
    if (type == SHUTDOWN_NONE || type == SHUTDOWN_CIRCUIT)
        Chg_point(type == SHUTDOWN_CIRCUIT, rfct_shutdown_circ, *args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfct_fixture_type_num(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    const int32_t type = Chg_new_num(args);
    // Only fixture type 0 may keep box door inputs.
    if (type != 0)
        Db_putval(0, rfct_box_door_enable, g, c);
    const FIXTURE_RANGE& r = Fixture_range(type);
    const int32_t name = pv::rfct_fixture_name_num(g - 1, c - 1);
    // A name that fits the new type is kept. For type 2, name 30 stays, while name 20 lies outside
    // 26..38 and becomes 38.
    if (name < r.first || name > r.last)
        Db_putval(r.name, rfct_fixture_name_num, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_fixture_name_num(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    // Checked against the stored type, so the type has to be written before the name: name 30 is
    // accepted for type 2 and refused for type 1, whose names end at 25.
    const FIXTURE_RANGE& r = Fixture_range(pv::rfct_fixture_type_num(g - 1, c - 1));
    const int32_t name = Chg_new_num(args);
    if (name < r.first || name > r.last)
        return DB_VAL;
    Circuit_point_naming(args);
    return DB_AOK;
}

DB_STATUS Chg_rfct_edited_name(PARM_CB_ARGS* args)
{
    if (args->written != 0 && args->dims)
        Circuit_point_naming(args);
    return DB_AOK;
}

DB_STATUS Chg_rfct_mon_defr_oi_enab(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    const bool on = Chg_new_num(args) != 0;
    Chg_point(on, rfct_mon_defr_oi, *args->dims);
    // The delay goes back to its default, so a later switch-on does not start from an old setting.
    if (!on)
        Db_putdefault(almr_defrost_delay, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_clean_oi_enab(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    const bool on = Chg_new_num(args) != 0;
    Chg_point(on, rfct_clean_oi, *args->dims);
    if (!on)
        Db_putdefault(almr_post_clean_delay, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_mon_pt_alrm_inhibit(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    // The countdowns are handled only on a controller; other units still make the database changes
    // and redraw.
    const bool controller = unit_type == UNIT_TYPE_CONTROLLER;
    const int32_t value = Chg_new_num(args);
    if (value == INHIBIT_WAIT) {
        if (controller)
            Chg_refr_circuit_countdown(CIRCUIT_INHIBIT_WAIT_TIMER, g, c, INHIBIT_WAIT_SECONDS);
    } else {
        if (controller)
            Chg_refr_circuit_countdown(CIRCUIT_INHIBIT_WAIT_TIMER, g, c, CIRCUIT_TIMER_STOP);
        // The high temperature alarm of the first case. The slot counts from 0 and the acfg_
        // settings from 1: slot 499 is written at 500, and a slot of 500 or more is skipped.
        const int32_t slot = pv::almr_hi_case_temp(g - 1, c - 1, 0);
        if (slot < ALARM_SLOTS) {
            // Puts the alarm's trip timing back to its start, so time gathered before the change
            // does not count.
            Db_putval(TRIP_TIMER_IDLE, acfg_trip_timer, slot + 1);
            Db_putval(0, acfg_pend_start, slot + 1);
        }
        // The wait countdown is already stopped at this point. The delay value starts the short
        // countdown and shows its minutes; other values stop that countdown too and show 0.
        if (value == INHIBIT_ALARM_DELAY) {
            if (controller)
                Chg_refr_circuit_countdown(CIRCUIT_ALARM_DELAY_TIMER, g, c, ALARM_DELAY_SECONDS);
            Db_putval(ALARM_DELAY_SHOWN_MINUTES, rfct_mmi_disp_timer, g, c);
        } else {
            if (controller)
                Chg_refr_circuit_countdown(CIRCUIT_ALARM_DELAY_TIMER, g, c, CIRCUIT_TIMER_STOP);
            Db_putval(0, rfct_mmi_disp_timer, g, c);
        }
    }
    Chg_mmi_refresh(REDRAW_SCREEN);
    return DB_AOK;
}

DB_STATUS Chg_rfct_soft_alarm_duration(PARM_CB_ARGS* args)
{
    if (args->written != 0 && args->dims)
        Db_putval(SOFT_ALARM_OVERRIDE_NEW, rfct_soft_alarm_override, DB_IDX_VECTOR, args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfct_leak_monitor(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    // The shutdown, horn, strobe and zone settings depend on leak monitoring and go with it.
    // Switching monitoring on sets none of them.
    if (args->written != 0 && Rf_circuit_of(args, &g, &c) && Chg_new_num(args) == 0)
        Zero({rfct_leak_shutdown, rfct_leak_horn_enable, rfct_leak_strobe_enable, rfct_leak_zone_monitor}, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_num_of_drives(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    // Drives belong to the suction group, so the points are indexed by group and drive without a
    // circuit. The range covers just the drives between the old and the new count.
    if (args->written != 0 && Rf_group_ok(g))
        Chg_points(Point_op_for_count(args) == DB_POINT_ALLOCATE, rfgn_drive, Count_range_first(args),
                   Count_range_last(args), g);
    return DB_AOK;
}

DB_STATUS Chg_rfsc_num_of_valves(PARM_CB_ARGS* args)
{
    const int32_t sc = Chg_dim(args, DK_SC);
    // Subcooler_setup and Subcooler_teardown rely on this action for the valve outputs: they write
    // 1 or 0 as the count, and the points follow.
    if (args->written != 0 && sc >= 1 && sc <= RF_SUBCOOLERS)
        Chg_points(Point_op_for_count(args) == DB_POINT_ALLOCATE, rfsc_outp, Count_range_first(args),
                   Count_range_last(args), sc);
    return DB_AOK;
}
