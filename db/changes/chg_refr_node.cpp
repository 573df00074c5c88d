// Circuits run by field nodes: 59x case controllers, Ruredi-Devida and RUZ controllers.
#include "db/changes/chg_points.h"
#include "db/changes/chg_refr.h"
#include "db/changes/chg_refr_util.h"
#include "db/dbpoint.h"

namespace {
constexpr int32_t ALARM_SLOTS = 500;
constexpr int32_t DELAY_UNIT = 1;
// 59x models and valves.
constexpr int32_t MODEL_594 = 0, MODEL_596 = 1, MODEL_597 = 2;
constexpr int32_t VALVE_SOLENOID = 0, VALVE_QZV = 1, VALVE_RZV = 2;
constexpr double MOP_597 = 60.0, MOP_OTHER = 32.0;
constexpr int32_t DEFROSTS_597 = 2;
// Ruredi-Devida settings.
constexpr int32_t DM_SENSOR_TERM = 6;        // the sensor that terminates defrost
constexpr int32_t DM_SENSOR_CHANNEL = 7;     // the sensor whose channel sets its own type
constexpr int32_t DM_ALARM_DELAY_TIME = 8;   // the element of rfdm_ref_misc_time that is the alarm delay
constexpr int32_t DM_SENSOR_IN_USE = 3;
// Marks a table value that leaves its parameter alone, so -1 itself can never be written through
// Put_unless_unchanged.
constexpr int32_t UNCHANGED = -1;

// One row of the termination table of 59x defrost: for a controller and valve, the termination
// type's effect on the stop settings, the termination sensor and the product temperature.
struct TERMINATION {
    // Several models can share a row: a mask of 3 covers models 0 and 1.
    int32_t models_mask;   // bit m: controller model m
    int32_t valve;
    int32_t type;
    int32_t stop_on_case_temp, stop_on_temp_cntl, term_sensor;
    bool hide_product;
};
// A row with this type matches whatever the exact rows before it did not. It must stay after them,
// because the search stops at the first match.
constexpr int32_t ANY_TYPE = -1;
constexpr int32_t M596 = 1 << MODEL_596, M594_596 = (1 << MODEL_594) | (1 << MODEL_596);
// A combination without a row changes nothing, which includes every type of MODEL_597. Model 594
// with VALVE_QZV and type 2 sets stop on temperature control to 0 and the termination sensor to 3,
// and hides the product temperature.
constexpr TERMINATION TERMINATIONS[] = {
    {M596, VALVE_RZV, 0, 0, 1, UNCHANGED, false},
    {M596, VALVE_RZV, 1, 1, 0, UNCHANGED, false},
    {M596, VALVE_RZV, ANY_TYPE, 0, 0, UNCHANGED, true},
    {M594_596, VALVE_QZV, 0, UNCHANGED, 1, 0, false},
    {M594_596, VALVE_QZV, 1, UNCHANGED, 0, 2, false},
    {M594_596, VALVE_QZV, 2, UNCHANGED, 0, 3, true},
    {M594_596, VALVE_QZV, 3, UNCHANGED, 0, 0, false},
    {M594_596, VALVE_QZV, 4, UNCHANGED, 0, 1, false},
    {M594_596, VALVE_SOLENOID, 0, UNCHANGED, 1, 0, false},
    {M594_596, VALVE_SOLENOID, 1, UNCHANGED, 0, 2, false},
    {M594_596, VALVE_SOLENOID, 2, UNCHANGED, 0, 3, true},
};

void Put_unless_unchanged(int32_t value, int32_t pnum, int32_t g, int32_t c)
{
    if (value != UNCHANGED)
        Db_putval(value, pnum, g, c);
}
}  // namespace

void Node_alarm_delay_update(const DIMS_VECTOR& v, BDPT_KIND kind, int32_t count_pnum, int32_t ref_pnum, int32_t delay)
{
    const int32_t g = v[DK_SG], c = v[DK_CT];
    if (!Rf_circuit_ok(g, c))
        return;
    int32_t count = Db_getval(count_pnum, g, c);
    // The stored count may not exceed the number of node references a circuit can hold, or the
    // loop would index past them.
    count = count > RF_CASES ? RF_CASES : count;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t node = Db_getval(ref_pnum, g, c, i);
        // 0 means no node is assigned; without this test it would match alarm slots whose index is
        // 0.
        if (node == 0)
            continue;
        for (int32_t j = 0; j < ALARM_SLOTS; ++j) {
            // Node numbers are only meaningful together with their kind, so both must match. The
            // loop goes on after a match because several alarm slots may belong to one node.
            if (pv::acfg_node_type(j) != kind || pv::acfg_bpindex(j) != node)
                continue;
            // The pv accessors count from 0 and Db_putval counts from 1, hence j + 1.
            Db_putval(delay, acfg_time_count, j + 1);
            Db_putval(DELAY_UNIT, acfg_time_unit, j + 1);
        }
    }
}

DB_STATUS Chg_rf59_num_of_qzc594s_in_circ(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    const bool positions = pv::rfct_monitor_door_position(g - 1, c - 1) != 0;
    // Coordinated defrost needs at least two controllers.
    if (now < 2)
        Db_putval(0, rf59_defr_coord_defr_sp, g, c);
    // Everything is released with the old count and then added with the new one. Going from 4 to 2
    // frees elements 1 to 4 and adds 1 and 2, so nothing is left at 3 and 4.
    if (old > 0) {
        Db_putdefault(rf59_monitor_disc_b_enable, g, c, DB_IDX_RANGE, 1, old);
        Db_putdefault(rf59_monitor_disc_c_enable, g, c, DB_IDX_RANGE, 1, old);
        Chg_points(false, rf59_addr, 1, old, g, c);
        if (positions)
            Chg_points(false, rfct_door_position, 1, old, g, c);
    }
    if (now > 0) {
        Chg_points(true, rf59_addr, 1, now, g, c);
        Db_putdefault(rf59_monitor_disc_b_enable, g, c, DB_IDX_RANGE, 1, now);
        Db_putdefault(rf59_monitor_disc_c_enable, g, c, DB_IDX_RANGE, 1, now);
        if (positions)
            Chg_points(true, rfct_door_position, 1, now, g, c);
    }
    // The group and the names are updated last, once the node points match the new count.
    Circuit_node_group_update(args, BDPT_KIND_59X);
    Circuit_point_naming(args);
    return DB_AOK;
}

DB_STATUS Chg_rf59_type(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    // Only MODEL_597 also sets the number of defrosts; the other models keep the one they have.
    if (Chg_new_num(args) == MODEL_597) {
        Db_putfval(MOP_597, rf59_mop_sp, g, c);
        Db_putval(DEFROSTS_597, rf59_defr_num_per_day_sp, g, c);
    } else {
        Db_putfval(MOP_OTHER, rf59_mop_sp, g, c);
    }
    return DB_AOK;
}

DB_STATUS Chg_rf59_valve_type(PARM_CB_ARGS* args)
{
    // What each valve sets: temperature control method, intelligent defrost, solenoid, RZV valve,
    // discharge sensors, MOP control, sensor names.
    struct VALVE_SETTINGS {
        int32_t valve;
        int32_t values[7];
    };
    // The order must match the values arrays below: values[k] is written to PNUMS[k]. A new
    // setting needs an entry in both and a larger size and loop bound.
    static constexpr int32_t PNUMS[7] = {rf59_temp_cntl_mthd, rf59_defr_intel_cntl, rf59_solenoid_valve, rf59_rzv_valve,
                                         rf59_disch_sensors,  rf59_mop_cntl,        rf59_sensor_name_type};
    static constexpr VALVE_SETTINGS VALVES[] = {
        {VALVE_SOLENOID, {1, 0, 1, 0, 1, UNCHANGED, UNCHANGED}},
        {VALVE_RZV, {1, 0, 0, 1, 1, 0, 0}},
        {VALVE_QZV, {UNCHANGED, UNCHANGED, 0, 0, 1, UNCHANGED, UNCHANGED}},
    };
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    // A valve type without a row writes nothing.
    for (const VALVE_SETTINGS& v : VALVES)
        if (v.valve == Chg_new_num(args))
            for (int k = 0; k < 7; ++k)
                Put_unless_unchanged(v.values[k], PNUMS[k], g, c);
    return DB_AOK;
}

DB_STATUS Chg_rf59_defr_cntl(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    // Switching defrost control off also clears the termination type, the defrosts per day and the
    // coordination.
    if (args->written != 0 && Rf_circuit_of(args, &g, &c) && Chg_new_num(args) == 0)
        for (int32_t p : {rf59_defr_terminate_type, rf59_defr_num_per_day_sp, rf59_defr_coord_defr_sp})
            Db_putval(0, p, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rf59_defr_coord_defr_sp(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    // Hot gas defrost depends on coordination here, so it is switched off with it.
    if (args->written != 0 && Rf_circuit_of(args, &g, &c) && Chg_new_num(args) == 0)
        Db_putval(0, rf59_defr_hot_gas, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rf59_defr_hot_gas(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    // Both updates look at the stored hot gas setting: the first decides on the circuit's defrost
    // point, the second on the valve shared by the rack.
    Circuit_defrost_point_update(*args->dims);
    Rack_hot_gas_valve_update(*args->dims);
    Db_putval(Chg_new_num(args), rf59_rzv_during_defrost, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rf59_rzv_open_during_defrost(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written != 0 && Rf_circuit_of(args, &g, &c))
        Db_putval(Chg_new_num(args), rf59_rzv_during_defrost, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rf59_defr_fans_on_during(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    // Fans that run during defrost need no start delay afterwards. The dripdown control is cleared
    // for either value.
    if (Chg_new_num(args) == 1)
        Db_putval(0, rf59_defr_fan_delay_cntl, g, c);
    Db_putval(0, rf59_defr_dripdown_cntl, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rf59_defr_terminate_type(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    const int32_t model = pv::rf59_type(g - 1, c - 1), valve = pv::rf59_valve_type(g - 1, c - 1);
    const int32_t type = Chg_new_num(args);
    // The model is used as a shift count below, so values outside the known models must be stopped
    // here.
    if (model < 0 || model > MODEL_597)
        return DB_AOK;
    for (const TERMINATION& t : TERMINATIONS) {
        if (!(t.models_mask & (1 << model)) || t.valve != valve || (t.type != ANY_TYPE && t.type != type))
            continue;
        Put_unless_unchanged(t.stop_on_case_temp, rf59_defr_stop_on_case_temp, g, c);
        Put_unless_unchanged(t.stop_on_temp_cntl, rf59_defr_stop_on_temp_cntl, g, c);
        Put_unless_unchanged(t.term_sensor, rf59_defr_term_sensor, g, c);
        if (t.hide_product)
            Db_putval(0, rf59_show_product_temp, g, c);
        // Only the first matching row applies; without this the ANY_TYPE row would overwrite the
        // result of an exact one.
        break;
    }
    return DB_AOK;
}

DB_STATUS Chg_rfdm_num_of_dm_in_circ(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    Circuit_node_refs_update(args, rfdm_addr);
    if (Chg_new_num(args) < 2)
        Db_putval(0, rfdm_coord_defr, g, c);
    Circuit_node_group_update(args, BDPT_KIND_DM);
    Circuit_point_naming(args);
    return DB_AOK;
}

DB_STATUS Chg_rfdm_refr_control_type(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    const int32_t type = Chg_new_num(args);
    // Only types 0 and 1 have a matching valve type; other types leave the valve setting as it is.
    if (type == 0 || type == 1)
        Db_putval(type, rfdm_refr_valve_type, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfdm_defr_term_type(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    // Read with a 0-based sensor index, while the Db_putval below takes the 1-based one.
    const int32_t s = pv::rfdm_sensor_type(g - 1, c - 1, DM_SENSOR_TERM - 1);
    int32_t now = 0;
    switch (Chg_new_num(args)) {
    // Type 1 works with several sensor types, so an existing choice such as 2 or 4 is kept. Only
    // an unused sensor (0) or type 3, which belongs to termination types 2 and 3, becomes 1.
    case 1: now = (s == 0 || s == DM_SENSOR_IN_USE) ? 1 : s; break;
    case 2:
    case 3: now = DM_SENSOR_IN_USE; break;
    default: now = 0; break;
    }
    // This action and Chg_rfdm_sensor_type each set the other's parameter. Writing only a real
    // change lets the pair settle: termination type 2 sets sensor type 3, which in turn keeps 2.
    if (now != s)
        Db_putval(now, rfdm_sensor_type, g, c, DM_SENSOR_TERM);
    return DB_AOK;
}

DB_STATUS Chg_rfdm_sensor_type(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    // Only the sensor that terminates defrost is tied to the termination type; changes to the
    // others are ignored.
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c) || Chg_dim(args, DK_7) != DM_SENSOR_TERM)
        return DB_AOK;
    const int32_t t = pv::rfdm_defr_term_type(g - 1, c - 1);
    int32_t now = t;
    switch (Chg_new_num(args)) {
    case 1:
    case 2:
    case 4: now = 1; break;
    // Sensor type 3 fits termination types 2 and 3, so either is kept; any other becomes 3.
    case 3: now = (t == 2 || t == 3) ? t : 3; break;
    default: now = 0; break;
    }
    if (now != t)
        Db_putval(now, rfdm_defr_term_type, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfdm_sensor_channel(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    // Any channel other than 0 marks this sensor as in use, and channel 0 makes it unused. Other
    // sensors keep their type when their channel changes.
    if (args->written != 0 && Rf_circuit_of(args, &g, &c) && Chg_dim(args, DK_7) == DM_SENSOR_CHANNEL)
        Db_putval(Chg_new_num(args) != 0 ? DM_SENSOR_IN_USE : 0, rfdm_sensor_type, g, c, DM_SENSOR_CHANNEL);
    return DB_AOK;
}

DB_STATUS Chg_rfdm_ref_misc_time(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    // The parameter holds several unrelated times, and only this element is passed on to the alarm
    // slots of the circuit's nodes.
    if (args->written != 0 && Rf_circuit_of(args, &g, &c) && Chg_dim(args, DK_10) == DM_ALARM_DELAY_TIME)
        Node_alarm_delay_update(*args->dims, BDPT_KIND_DM, rfdm_num_of_dm_in_circ, rfdm_addr, Chg_new_num(args));
    return DB_AOK;
}

DB_STATUS Chg_rfdc_alarm_delay(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written != 0 && Rf_circuit_of(args, &g, &c))
        Node_alarm_delay_update(*args->dims, BDPT_KIND_DC, rfdc_num_of_dc_in_circ, rfdc_addr, Chg_new_num(args));
    return DB_AOK;
}
