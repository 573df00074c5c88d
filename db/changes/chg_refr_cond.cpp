// Condensers, receivers and exhaust fans.
#include <initializer_list>

#include "db/changes/chg_refr.h"
#include "db/changes/chg_refr_util.h"
#include "db_gen/param_values.h"

namespace {
// Condenser control sensors and methods.
constexpr int32_t SENSOR_DLEG_TEMP = 0, SENSOR_DSCH = 1, SENSOR_DLEG_PSI = 2, SENSOR_AVERAGE = 3, SENSOR_DSCH_PSI = 4;
// Under METHOD_TARGET the rack lists a single target setpoint. Under the fan method it lists a
// cut-in and cut-out setpoint for the fans, or for the pairs when fans are paired.
constexpr int32_t METHOD_FANS = 1, METHOD_TARGET = 2;
constexpr int32_t FAN_STYLE_EVAP = 0, FAN_STYLE_AIR = 1, FAN_STYLE_VARIABLE = 2;
// Fan counts that Chg_rfcd_fan_style writes when the style changes: 1 for evaporative, 6 for air,
// 2 for variable.
constexpr int32_t FANS_EVAP = 1, FANS_AIR = 6, FANS_VARIABLE = 2;
// A stored value other than these two makes Monitored_inputs return 0, so no fan input is
// monitored.
constexpr int32_t MONITOR_EACH_FAN = 0, MONITOR_EACH_PAIR = 1;
constexpr int32_t INV_NONE = 0, INV_VO = 1, INV_RXT = 2;
// The target mode is tied to the inverter: fixed mode drops the inverter, and floating mode falls
// back to TARGET_MODE_DEFAULT when the inverter goes.
constexpr int32_t TARGET_MODE_FIXED = 1, TARGET_MODE_FLOAT = 2, TARGET_MODE_DEFAULT = 3;
constexpr int32_t SPLIT_SINGLE = 0, SPLIT_THREE_VALVES = 3;
constexpr int32_t SPLITS = 3, SPLITS_TWO = 2;
constexpr int32_t SPLIT_SENSOR_DISCHARGE = 1;
// Starting setpoints for split stages 1 to 3, read as [k - 1]. Chg_rfcd_split_method uses this row
// or the temperature row below, depending on the split sensor.
constexpr double SPLIT_PSI[SPLITS] = {80.0, 60.0, 40.0};
constexpr double SPLIT_TEMP[SPLITS] = {52.0, 42.0, 32.0};
constexpr double SPLIT_PSI_DEADBAND = 10.0, SPLIT_AMBIENT_DIFFERENTIAL = 4.0;
// The first number bounds the ranges freed in Average_points_free; the second is the count a rack
// gets when the averaging sensor is selected.
constexpr int32_t AVERAGING_SENSORS = 8, AVERAGE_DEFAULT_SENSORS = 2;
constexpr int32_t AVERAGE_BY_TEMP = 1;
constexpr int32_t COMPARE_WET_BULB = 1;
constexpr int32_t FANS = DIM_SIZE_FN;   // fan stages of a condenser
constexpr int32_t EXHAUST_FANS = DIM_SIZE_EF;
constexpr int32_t EVAP_PUMPS = DIM_SIZE_PP, PUMP_ALTERNATE = 2;
constexpr int32_t SUMP_ANALOG = 0, SUMP_DIGITAL = 1;
constexpr int32_t WCC_SENSOR_TEMP = 1;
constexpr int32_t TOWER_FAN_RELAY = 0, TOWER_FAN_VO = 1, TOWER_FAN_RXT = 2;
constexpr int32_t LEVEL_ANALOG = 0, LEVEL_DIGITAL = 1;
// Exhaust fans.
constexpr int32_t EXH_INV_VO = 1;
constexpr int32_t EXH_SENSORS = 12;
// The exhaust fan status screens (MMI ids).
constexpr int32_t SCREEN_MAIN_EXHAUST_FAN_STATUS = 6863, SCREEN_EXHAUST_FAN_STATUS = 6866;
constexpr uint8_t REDRAW_SCREEN = 4;

// The four fan setpoints of fans first..last of the rack.
constexpr int32_t FAN_SETPOINTS[] = {rfcd_fan_ci_sp, rfcd_fan_co_sp, rfcd_fan_ci_sp_dleg, rfcd_fan_co_sp_dleg};

// Adds or removes entries first..last of one setpoint on the logging list, after clamping the
// range to 1..n. Callers may therefore pass ranges that run past the end or are empty.
void Odp_range(bool on, int32_t pnum, int32_t rack, int32_t first, int32_t last)
{
    const int32_t n = Chg_last_dim_count(pnum);
    first = first < 1 ? 1 : first;
    last = last > n ? n : last;
    // An empty range makes no call. A fan count that stays at 4, for instance, arrives as first 5
    // and last 4 and changes nothing.
    if (first <= last)
        Chg_odp_list_update(on ? ODP_LIST_ADD : ODP_LIST_REMOVE, pnum, rack, DB_IDX_RANGE, first, last);
}

// Decides which family of setpoints a sensor uses. Sensors 1 and 4 take the plain fan setpoints
// and the discharge pressure target; sensors 0, 2 and 3 take the _dleg fan setpoints and the
// temperature target.
bool Plain_fan_setpoints(int32_t sensor) { return sensor == SENSOR_DSCH_PSI || sensor == SENSOR_DSCH; }

// The cut-in and cut-out setpoints of fans first..last: added in the form the sensor uses, or
// removed in both forms.
void Fan_setpoints(bool add, int32_t rack, int32_t first, int32_t last)
{
    // Removal doesn't consult the sensor, because the stored sensor may already differ from the
    // one in force when the entries were added. Taking off both forms leaves no stale entry
    // behind.
    if (!add) {
        for (int32_t p : FAN_SETPOINTS)
            Odp_range(false, p, rack, first, last);
        return;
    }
    // Adding goes by the sensor type stored in the database, so a caller that changes the sensor
    // must have it stored before this runs.
    const bool plain = Plain_fan_setpoints(pv::rfcd_cntl_sensor_type(rack - 1));
    Odp_range(true, plain ? rfcd_fan_ci_sp : rfcd_fan_ci_sp_dleg, rack, first, last);
    Odp_range(true, plain ? rfcd_fan_co_sp : rfcd_fan_co_sp_dleg, rack, first, last);
}

void Rack_points(bool on, std::initializer_list<int32_t> pnums, const DIMS_VECTOR& v)
{
    for (int32_t p : pnums)
        Chg_point(on, p, v);
}

void Rack_zero(std::initializer_list<int32_t> pnums, int32_t rack)
{
    for (int32_t p : pnums)
        Db_putval(0, p, rack);
}

// The fan inputs of the rack: every one freed, then 1..count allocated.
void Fan_inputs(int32_t rack, int32_t count)
{
    // Freeing the whole range first means a smaller count, or a change from fan to pair
    // monitoring, leaves no old input allocated. A count of 0 asks for the empty range 1..0
    // afterwards.
    Chg_points(false, rfcd_fan_inp, 1, FANS, rack);
    Chg_points(true, rfcd_fan_inp, 1, count, rack);
}

// The fan inputs monitored: each fan (monitoring 0), each pair (1), none (2).
int32_t Monitored_inputs(int32_t rack, int32_t fans, bool paired)
{
    // With 6 paired fans, mode 0 gives 6 inputs and mode 1 gives 3. Without pairing, mode 1 counts
    // the fans one by one, so the same rack gives 6.
    switch (pv::rfcd_air_monitor_fans(rack - 1)) {
    case MONITOR_EACH_FAN: return fans;
    case MONITOR_EACH_PAIR: return paired ? fans / 2 : fans;
    default: return 0;
    }
}

// Handles two layouts: one unnumbered split fan and valve, and numbered ones 1..multi. With single
// false the unnumbered points are left alone, and with multi 0 the numbered range is 1..0.
void Split_points(bool on, int32_t rack, bool single, int32_t multi)
{
    if (single) {
        Chg_point_at(on, rfcd_split_fan, rack);
        Chg_point_at(on, rfcd_split_vlv, rack);
    }
    Chg_points(on, rfcd_split_fan_multi, 1, multi, rack);
    Chg_points(on, rfcd_split_vlv_multi, 1, multi, rack);
}

void Average_points_free(int32_t rack)
{
    // The temperature or pressure choice is made per sensor, so both kinds are freed over all
    // eight positions without looking at the types.
    Chg_points(false, rfcd_avg_cond_temp, 1, AVERAGING_SENSORS, rack);
    Chg_points(false, rfcd_avg_cond_pres, 1, AVERAGING_SENSORS, rack);
}

// The target step of the air-cooled and evaporative styles.
void Target_step(const DIMS_VECTOR& v)
{
    const int32_t rack = v[DK_RK];
    // The method is read from the database, so Style_setup has to write rfcd_cntl_mthd before
    // calling this. Under any other method no target entry is touched.
    if (pv::rfcd_cntl_mthd(rack - 1) != METHOD_TARGET)
        return;
    if (Plain_fan_setpoints(pv::rfcd_cntl_sensor_type(rack - 1)))
        Chg_odp(true, rfcd_target_dsch_psi_sp, v);
    else
        Chg_odp(false, rfcd_target_temp, v);
}

// Undoes what a condenser style may have set up, given the style being left. It runs before
// Style_setup, because the styles share points and setpoints such as rfcd_inv_run and the two
// targets. RFCD_COND_STYLE_NONE takes the default branch and has nothing to undo.
void Style_teardown(const DIMS_VECTOR& v, RFCD_COND_STYLE style)
{
    const int32_t rack = v[DK_RK];
    switch (style) {
    case RFCD_COND_STYLE_AIR_COOLED:
        Rack_zero({rfcd_num_of_fans, rfcd_air_paired_fans, rfcd_mntr_dleg_temp_sp, rfcd_air_split_valve_enabl,
                   rfcd_monitor_inlet_temp_enable, rfcd_enable_frostwarden, rfcd_1st_stage_fan_enabl},
                  rack);
        // Both split layouts are freed, so the stored split method doesn't matter here.
        Split_points(false, rack, true, SPLITS);
        Average_points_free(rack);
        Chg_point(false, rfcd_inv_run, v);
        Chg_odp(false, rfcd_target_dsch_psi_sp, v);
        Chg_odp(false, rfcd_target_temp, v);
        // The whole fan range is removed, not just the current count, because rfcd_num_of_fans has
        // already been written to 0 above.
        Fan_setpoints(false, rack, 1, FANS);
        break;
    case RFCD_COND_STYLE_EVAPORATIVE:
        Rack_zero({rfcd_air_paired_fans, rfcd_evap_louver_cntl_enabl, rfcd_evap_num_of_pumps, rfcd_evap_dump_vlv_enabl,
                   rfcd_evap_fill_vlv_enabl, rfcd_evap_sump_lvl_type, rfcd_evap_water_flow_mntr, rfcd_evap_sump_enable,
                   rfcd_num_of_fans},
                  rack);
        Rack_points(false, {rfcd_inv_run, rfcd_evap_louver, rfcd_digi_evap_flow, rfcd_anlg_evap_flow,
                            rfcd_digi_evap_sump_lvl, rfcd_anlg_evap_sump_lvl},
                    v);
        Average_points_free(rack);
        Chg_points(false, rfcd_evap_pump_outp, 1, EVAP_PUMPS, rack);
        // Pump outputs and inputs are freed over the full pump range, since the pump count was
        // zeroed above and no longer tells how many were in use.
        Chg_points(false, rfcd_evap_pump_inp, 1, EVAP_PUMPS, rack);
        for (int32_t p : {rfcd_target_dsch_psi_sp, rfcd_target_temp, rfcd_evap_louver_ci_sp, rfcd_evap_louver_co_sp,
                          rfcd_evap_pump_ci_sp, rfcd_evap_pump_co_sp})
            Chg_odp(false, p, v);
        Fan_setpoints(false, rack, 1, FANS);
        break;
    case RFCD_COND_STYLE_WATER_COOLED:
        // These go back to their database defaults, where the other styles' settings above are
        // written as 0.
        for (int32_t p : {rfcd_wcc_ctrl_snsr_type, rfcd_target_dsch_psi_sp, rfcd_target_temp, rfcd_wcc_ctrl_water_supply,
                          rfcd_wcc_ctrl_cooling_tower})
            Db_putdefault(p, rack);
        // The water temperature and discharge temperature monitors belong to this style too: the
        // style that goes takes their inputs with it.
        Rack_zero({rfcd_wcc_mntr_water_in_temp, rfcd_wcc_mntr_water_out_temp, rfcd_wcc_mntr_dsch_temp}, rack);
        Chg_point(false, rfcd_wcc_temp_valve, v);
        Chg_odp(false, rfcd_target_dsch_psi_sp, v);
        Chg_odp(false, rfcd_target_temp, v);
        break;
    default: break;
    }
}

// Writes the starting settings of a new style first, then allocates points and lists setpoints
// from what the database holds. Moving an allocation above the write it depends on would make it
// follow the previous style's value.
void Style_setup(const DIMS_VECTOR& v, RFCD_COND_STYLE style)
{
    const int32_t rack = v[DK_RK];
    switch (style) {
    case RFCD_COND_STYLE_NONE:
        Db_forceval(INV_NONE, rfcd_inv_cntl_type, rack);
        Db_putval(SENSOR_DSCH, rfcd_cntl_sensor_type, rack);
        Rack_zero({rfcd_enable_hotgas_target, rfcd_enable_htrclm_target, rfcd_spr_sensor_type}, rack);
        break;
    case RFCD_COND_STYLE_AIR_COOLED:
        Db_putval(METHOD_TARGET, rfcd_cntl_mthd, rack);
        Db_putval(INV_NONE, rfcd_inv_cntl_type, rack);
        Db_forceval(FAN_STYLE_AIR, rfcd_fan_style, rack);
        if (pv::rfcd_air_split_valve_enabl(rack - 1)) {
            Db_putval(SPLIT_SINGLE, rfcd_split_method, rack);
            // The multi count of 0 limits this to the single split fan and valve, in line with the
            // SPLIT_SINGLE method just written.
            Split_points(true, rack, true, 0);
        }
        // Tests the stored inverter type, not the value handed to the write above, so the run
        // output follows what the database actually holds.
        if (pv::rfcd_inv_cntl_type(rack - 1) != INV_NONE)
            Chg_point(true, rfcd_inv_run, v);
        Target_step(v);
        break;
    case RFCD_COND_STYLE_EVAPORATIVE:
        Db_putval(METHOD_TARGET, rfcd_cntl_mthd, rack);
        Db_putval(INV_NONE, rfcd_inv_cntl_type, rack);
        Db_forceval(FAN_STYLE_EVAP, rfcd_fan_style, rack);
        Db_putval(0, rfcd_air_paired_fans, rack);
        Db_forceval(1, rfcd_evap_louver_cntl_enabl, rack);
        Db_putval(EVAP_PUMPS, rfcd_evap_num_of_pumps, rack);
        for (int32_t p : {rfcd_evap_dump_vlv_enabl, rfcd_evap_fill_vlv_enabl, rfcd_evap_sump_lvl_type,
                          rfcd_evap_water_flow_mntr})
            Db_forceval(0, p, rack);
        Db_forceval(1, rfcd_evap_sump_enable, rack);
        // An evaporative condenser is driven either through the inverter run point or through fan
        // output 1. The matching fan input is allocated only in the second case, and only when
        // each fan is monitored.
        if (pv::rfcd_inv_cntl_type(rack - 1) != INV_NONE) {
            Chg_point(true, rfcd_inv_run, v);
        } else {
            Chg_point_at(true, rfcd_fan_outp, rack, 1);
            if (pv::rfcd_air_monitor_fans(rack - 1) == MONITOR_EACH_FAN)
                Chg_point_at(true, rfcd_fan_inp, rack, 1);
        }
        Chg_point(true, rfcd_evap_louver, v);
        // The louver setpoints depend on the stored enable, while the louver point above is
        // allocated for the style in any case.
        if (pv::rfcd_evap_louver_cntl_enabl(rack - 1)) {
            Chg_odp(true, rfcd_evap_louver_ci_sp, v);
            Chg_odp(true, rfcd_evap_louver_co_sp, v);
        }
        if (pv::rfcd_evap_num_of_pumps(rack - 1) != 0) {
            Chg_odp(true, rfcd_evap_pump_ci_sp, v);
            Chg_odp(true, rfcd_evap_pump_co_sp, v);
        }
        Target_step(v);
        break;
    case RFCD_COND_STYLE_WATER_COOLED:
        Chg_point(true, rfcd_wcc_temp_valve, v);
        // Sensor type 0 lists the discharge pressure target and a nonzero type the temperature
        // target, the same split that Chg_rfcd_wcc_ctrl_snsr_type applies when the type changes.
        Chg_odp(true, pv::rfcd_wcc_ctrl_snsr_type(rack - 1) ? rfcd_target_temp : rfcd_target_dsch_psi_sp, v);
        break;
    default: break;
    }
}

// The rack of the action, for actions on rack settings; 0 for none.
int32_t Rack_of(const PARM_CB_ARGS* args)
{
    const int32_t rack = Chg_dim(args, DK_RK);
    // Handlers treat 0 as the signal to do nothing: the value was not written, there are no
    // dimensions, or the rack number is not acceptable. Because dims is checked here, a handler
    // may dereference args->dims once it has a nonzero rack.
    return args->written != 0 && args->dims && Rf_rack_ok(rack) ? rack : 0;
}

// The inverter points of the condenser: a VO drive, an RXT drive, or none.
void Cond_drive_points(const DIMS_VECTOR& v, int32_t kind)
{
    // Each point is either allocated or freed on every call, so a change of drive needs no
    // knowledge of the previous one. For kind 2 the RXT, bypass and run points are allocated,
    // while reset, proof, fault and the VO output are freed.
    Chg_point(kind == INV_RXT, rfcd_rxt_cond, v);
    Chg_point(kind == INV_VO, rfcd_inv_reset, v);
    Chg_point(kind != INV_NONE, rfcd_inv_bypass, v);
    Chg_point(kind != INV_NONE, rfcd_inv_run, v);
    Chg_point(kind == INV_VO, rfcd_inv_proof, v);
    Chg_point(kind == INV_VO, rfcd_inv_fault, v);
    Chg_point(kind == INV_VO, rfcd_inv, v);
}

void Exhaust_inputs(int32_t fans)
{
    Chg_points(false, rffn_fan_inp, 1, EXHAUST_FANS);
    // Zero means no monitoring for exhaust fans. This differs from the condenser setting, where 0
    // is MONITOR_EACH_FAN.
    if (pv::rffn_air_monitor_fans())
        Chg_points(true, rffn_fan_inp, 1, fans);
}
}  // namespace

// ---- Shared routines ---------------------------------------------------------------------------

void Cond_setpoint_logging_update(const DIMS_VECTOR& v, int32_t sensor, int32_t method)
{
    // Rebuilds the rack's list of condenser setpoints from scratch. A change handler passes the
    // sensor or method it has just received, and passes -1 for a value to be read from the
    // database.
    const int32_t rack = v[DK_RK];
    if (!Rf_rack_ok(rack))
        return;
    // Everything is taken off first, whatever the earlier sensor, method or fan count, and only
    // the entries that apply now go back on. Adding before removing would lose entries common to
    // both states.
    Chg_odp(false, rfcd_target_dsch_psi_sp, v);
    Chg_odp(false, rfcd_target_temp, v);
    Fan_setpoints(false, rack, 1, FANS);
    // Zero is a real sensor type (SENSOR_DLEG_TEMP), so only a negative argument selects the
    // stored value.
    sensor = sensor >= 0 ? sensor : pv::rfcd_cntl_sensor_type(rack - 1);
    method = method >= 0 ? method : pv::rfcd_cntl_mthd(rack - 1);
    // The saturated condensing temperature is listed only while a target method reads it (an
    // averaging or drop-leg pressure sensor): any other sensor or method takes it off the list.
    const bool saturated = method == METHOD_TARGET && (sensor == SENSOR_AVERAGE || sensor == SENSOR_DLEG_PSI);
    // Without a condenser there is nothing to list.
    if (pv::rfcd_cond_style(rack - 1) == RFCD_COND_STYLE_NONE || pv::refr_rack_exists(rack - 1) == 0) {
        Chg_odp(false, rfcd_sat_cond_temp, v);
        return;
    }
    Chg_odp(saturated, rfcd_sat_cond_temp, v);
    if (method == METHOD_TARGET) {
        const bool plain = Plain_fan_setpoints(sensor);
        // Exactly one of the two targets ends up listed, chosen by the sensor. The fan setpoints
        // stay off because the function returns here.
        Chg_odp(plain, rfcd_target_dsch_psi_sp, v);
        Chg_odp(!plain, rfcd_target_temp, v);
        return;
    }
    // Paired fans share one set of setpoints: 6 fans with pairing list entries 1..3, and 6 without
    // it list 1..6. With no fans the range 1..0 adds nothing.
    int32_t fans = pv::rfcd_num_of_fans(rack - 1);
    if (pv::rfcd_air_paired_fans(rack - 1))
        fans /= 2;
    const bool plain = Plain_fan_setpoints(sensor);
    Odp_range(true, plain ? rfcd_fan_ci_sp : rfcd_fan_ci_sp_dleg, rack, 1, fans);
    Odp_range(true, plain ? rfcd_fan_co_sp : rfcd_fan_co_sp_dleg, rack, 1, fans);
}

void Dleg_temp_point_update(const DIMS_VECTOR& v)
{
    // The pv accessors take a zero-based rack while the dimensions vector holds it from 1, hence
    // the subtraction here and the r + 1 in the range check.
    const int32_t r = v[DK_RK] - 1;
    if (!Rf_rack_ok(r + 1))
        return;
    // Several features share this input, so it is freed only when none of them needs it. Handlers
    // call this function instead of freeing the point themselves; a direct free would take the
    // input from another feature still using it. The sensor type counts only on a rack that has a
    // condenser.
    const bool need = pv::rfcd_mntr_dleg_temp_sp(r) || pv::rfsu_cntl_enabl(r) || pv::rfcd_enable_frostwarden(r) ||
                      pv::rfcd_1st_stage_fan_enabl(r) ||
                      (pv::rfcd_cond_style(r) != RFCD_COND_STYLE_NONE && pv::rfcd_cntl_sensor_type(r) == SENSOR_DLEG_TEMP);
    Chg_point(need, rfcd_dleg_temp, v);
}

void Dleg_psi_point_update(const DIMS_VECTOR& v)
{
    const int32_t r = v[DK_RK] - 1;
    if (!Rf_rack_ok(r + 1))
        return;
    const int32_t sensor = pv::rfcd_cntl_sensor_type(r);
    // The same sharing rule for the pressure input. A nonzero rfcd_spr_sensor_type keeps it even
    // without a condenser; otherwise a condenser with sensor 4 or 2 is required.
    const bool need = pv::rfcd_spr_sensor_type(r) != 0 ||
                      (pv::rfcd_cond_style(r) != RFCD_COND_STYLE_NONE && (sensor == SENSOR_DSCH_PSI || sensor == SENSOR_DLEG_PSI));
    Chg_point(need, rfcd_dleg_psi, v);
}

void Evap_sump_points_update(const DIMS_VECTOR& v)
{
    const int32_t r = v[DK_RK] - 1;
    if (!Rf_rack_ok(r + 1))
        return;
    // The style and the fill valve must both call for a level input. If either does not, both
    // inputs are freed; if both do, the type picks one and frees the other.
    const bool fill = pv::rfcd_cond_style(r) == RFCD_COND_STYLE_EVAPORATIVE && pv::rfcd_evap_fill_vlv_enabl(r) != 0;
    const int32_t type = pv::rfcd_evap_sump_lvl_type(r);
    Chg_point(fill && type == SUMP_DIGITAL, rfcd_digi_evap_sump_lvl, v);
    Chg_point(fill && type == SUMP_ANALOG, rfcd_anlg_evap_sump_lvl, v);
}

// ---- Change actions: condenser -------------------------------------------------------------------

DB_STATUS Chg_rfcd_cond_style(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const DIMS_VECTOR v = *args->dims;
    Rack_zero({rfcd_avg_cond_num, rfcd_avg_cond_compare, rfcd_use_unique_outside_temp}, rack);
    const RFCD_COND_STYLE now = Chg_new_of<rfcd_cond_style>(args);
    // The old style must be taken down before the new one is set up. In the reverse order, the
    // teardown would free shared points and remove shared setpoints that the new style had just
    // received.
    Style_teardown(v, Chg_old_of<rfcd_cond_style>(args));
    Style_setup(v, now);
    // A rack without a condenser lists none of its setpoints.
    if (now == RFCD_COND_STYLE_NONE)
        Cond_setpoint_logging_update(v, -1, -1);
    return DB_AOK;
}

// Moves fan outputs, inputs and setpoints from the old count to the new one. Outputs and setpoints
// change only over the difference, while inputs are freed and allocated again in full. Paired
// racks count in pairs throughout.
DB_STATUS Chg_rfcd_num_of_fans(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    // An odd count cannot be split into pairs, so pairing is cleared before it is read below.
    if (now % 2 != 0)
        Db_forceval(0, rfcd_air_paired_fans, rack);
    // Evaporative condensers are handled fan by fan here even when the pairing setting is on.
    const bool paired = pv::rfcd_air_paired_fans(rack - 1) != 0 && pv::rfcd_cond_style(rack - 1) != RFCD_COND_STYLE_EVAPORATIVE;
    const bool setpoints = pv::rfcd_cntl_mthd(rack - 1) != METHOD_TARGET;
    const bool rotating = pv::rfcd_auto_rotate(rack - 1) != 0;
    if (paired) {
        // The range covers the pairs that differ between the counts. From 2 to 6 fans it is 2..3,
        // to be allocated; from 6 to 2 it is again 2..3, to be freed.
        const int32_t from = (now > old ? old : now) / 2 + 1, to = (now > old ? now : old) / 2;
        Chg_points(now > old, rfcd_fan_outp, from, to, rack);
        Chg_points(false, rfcd_fan_inp, 1, FANS, rack);
        if (now > old || now != 0)
            Chg_points(true, rfcd_fan_inp, 1, Monitored_inputs(rack, now, true), rack);
        if (setpoints)
            Fan_setpoints(now > old, rack, from, to);
        // Rotation needs at least two pairs to alternate between, which means four fans.
        if (rotating && now < 4)
            Db_putval(0, rfcd_auto_rotate, rack);
        return DB_AOK;
    }
    const bool each = pv::rfcd_air_monitor_fans(rack - 1) == MONITOR_EACH_FAN;
    if (now > old) {
        // Going from 2 to 5 fans allocates outputs 3..5 and leaves 1 and 2 as they are.
        Chg_points(true, rfcd_fan_outp, old + 1, now, rack);
        Fan_inputs(rack, each ? now : 0);
        if (setpoints)
            Fan_setpoints(true, rack, old + 1, now);
        return DB_AOK;
    }
    // Going from 5 to 2 fans frees outputs 3..5. An unchanged count also comes this way, with a
    // range whose start lies past its end.
    Chg_points(false, rfcd_fan_outp, now + 1, old, rack);
    Fan_inputs(rack, each ? now : 0);
    if (setpoints)
        Fan_setpoints(false, rack, now + 1, old);
    // Without pairing, two fans are the least that can rotate.
    if (rotating && now < 2)
        Db_putval(0, rfcd_auto_rotate, rack);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_air_paired_fans(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const int32_t n = pv::rfcd_num_of_fans(rack - 1), h = n / 2;
    if (n == 0)
        return DB_AOK;
    // Frees the outputs that the previous pairing used: with 6 fans that is 1..3 if they were
    // paired and 1..6 if not. The lower bound of 1 covers a single fan, whose half count is 0.
    Chg_points(false, rfcd_fan_outp, 1, Chg_old_num(args) != 0 ? (h < 1 ? 1 : h) : n, rack);
    const bool paired = Chg_new_num(args) != 0;
    if (paired) {
        Chg_points(true, rfcd_fan_outp, 1, h, rack);
        if (pv::rfcd_auto_rotate(rack - 1) && n < 4)
            Db_putval(0, rfcd_auto_rotate, rack);
    } else {
        Db_putval(0, rfcd_air_split_valve_enabl, rack);
        Chg_points(true, rfcd_fan_outp, 1, n, rack);
        // Monitoring by pair has no meaning once the pairs are gone, so it becomes monitoring of
        // each fan.
        if (pv::rfcd_air_monitor_fans(rack - 1) == MONITOR_EACH_PAIR)
            Db_putval(MONITOR_EACH_FAN, rfcd_air_monitor_fans, rack);
    }
    // This runs after the monitoring mode has been corrected above, since Monitored_inputs reads
    // that mode from the database.
    Fan_inputs(rack, Monitored_inputs(rack, n, paired));
    return DB_AOK;
}

DB_STATUS Chg_rfcd_air_monitor_fans(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    // Passing true for paired makes mode 1 halve the count without consulting the pairing setting:
    // 6 fans give 3 inputs.
    if (rack != 0)
        Fan_inputs(rack, Monitored_inputs(rack, pv::rfcd_num_of_fans(rack - 1), true));
    return DB_AOK;
}

DB_STATUS Chg_rfcd_cntl_sensor_type(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const DIMS_VECTOR v = *args->dims;
    const int32_t sensor = Chg_new_num(args);
    Rack_dsch_psi_alloc(v);
    // The two point updates read the stored sensor type and take no sensor argument, so they rely
    // on the new value already being in the database.
    Dleg_temp_point_update(v);
    Dleg_psi_point_update(v);
    Db_putval(0, rfcd_avg_cond_compare, rack);
    // Selecting the averaging sensor starts the rack with two pressure inputs. Any other sensor
    // sets the count to 0 and frees both kinds of input over the full range.
    if (sensor == SENSOR_AVERAGE) {
        Db_putval(AVERAGE_DEFAULT_SENSORS, rfcd_avg_cond_num, rack);
        Chg_points(true, rfcd_avg_cond_pres, 1, AVERAGE_DEFAULT_SENSORS, rack);
    } else {
        Db_putval(0, rfcd_avg_cond_num, rack);
        Average_points_free(rack);
    }
    // The variable fan style takes precedence over the sensor: it keeps the fan method even for
    // the two sensors that otherwise force the target method. Swapping the tests would change
    // that.
    if (pv::rfcd_fan_style(rack - 1) == FAN_STYLE_VARIABLE)
        Db_putval(METHOD_FANS, rfcd_cntl_mthd, rack);
    else if (sensor == SENSOR_DLEG_PSI || sensor == SENSOR_AVERAGE)
        Db_putval(METHOD_TARGET, rfcd_cntl_mthd, rack);
    // The hot gas target is kept only with a sensor that uses the plain setpoints.
    if (!Plain_fan_setpoints(sensor))
        Db_putval(0, rfcd_enable_hotgas_target, rack);
    // The method is passed as -1 so that it is read back after the writes above. Calling this
    // earlier could list setpoints for the previous method.
    Cond_setpoint_logging_update(v, sensor, -1);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_cntl_mthd(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const int32_t method = Chg_new_num(args);
    // The inverter and the target mode go with the target method, so leaving that method resets
    // both.
    if (method != METHOD_TARGET) {
        Db_putval(INV_NONE, rfcd_inv_cntl_type, rack);
        Db_putval(TARGET_MODE_DEFAULT, rfcd_target_mode, rack);
    }
    Cond_setpoint_logging_update(*args->dims, -1, method);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_fan_style(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const int32_t style = Chg_new_num(args);
    // The variable style fixes three things together: the fan method, two fans and no pairing. For
    // the other styles the sensor decides whether the target method is imposed.
    if (style == FAN_STYLE_VARIABLE) {
        Db_putval(METHOD_FANS, rfcd_cntl_mthd, rack);
        Db_putval(FANS_VARIABLE, rfcd_num_of_fans, rack);
        Db_putval(0, rfcd_air_paired_fans, rack);
    } else {
        const int32_t sensor = pv::rfcd_cntl_sensor_type(rack - 1);
        if (sensor == SENSOR_DLEG_PSI || sensor == SENSOR_AVERAGE)
            Db_putval(METHOD_TARGET, rfcd_cntl_mthd, rack);
    }
    if (style == FAN_STYLE_EVAP)
        Db_putval(FANS_EVAP, rfcd_num_of_fans, rack);
    else if (style == FAN_STYLE_AIR)
        Db_putval(FANS_AIR, rfcd_num_of_fans, rack);
    // The first stage fan option is kept for the air style alone.
    if (style != FAN_STYLE_AIR)
        Db_putval(0, rfcd_1st_stage_fan_enabl, rack);
    // Both arguments are -1, so the list is built from the stored sensor, method and fan count. It
    // therefore has to follow the writes above.
    Cond_setpoint_logging_update(*args->dims, -1, -1);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_inv_cntl_type(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const int32_t kind = Chg_new_num(args);
    // An unknown kind leaves the points as they are. Without this test Cond_drive_points would
    // allocate bypass and run for it, since those two depend only on the kind not being INV_NONE.
    if (kind != INV_NONE && kind != INV_VO && kind != INV_RXT)
        return DB_AOK;
    Cond_drive_points(*args->dims, kind);
    // A floating target is not kept without an inverter, so removing the drive returns the mode to
    // its default. A fixed target is left alone.
    if (kind == INV_NONE && pv::rfcd_target_mode(rack - 1) == TARGET_MODE_FLOAT)
        Db_putval(TARGET_MODE_DEFAULT, rfcd_target_mode, rack);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_target_mode(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    // The counterpart of the rule in Chg_rfcd_inv_cntl_type: a fixed target does away with the
    // inverter, and other modes leave it unchanged.
    if (rack != 0 && Chg_new_num(args) == TARGET_MODE_FIXED)
        Db_putval(INV_NONE, rfcd_inv_cntl_type, rack);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_auto_rotate(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    // Rotation and the first stage fan option exclude each other, so turning rotation on clears
    // the option. Turning it off calls the routine for the lead fan instead.
    if (Chg_new_num(args) != 0)
        Db_putval(0, rfcd_1st_stage_fan_enabl, rack);
    else
        Chg_refr_lead_cond_fan_first(rack);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_1st_stage_fan_enabl(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const bool on = Chg_new_num(args) != 0;
    Dleg_temp_point_update(*args->dims);
    // The option brings its own sensor and target mode: on gives SENSOR_DLEG_PSI with a fixed
    // target, off gives SENSOR_DSCH with a floating one.
    Db_putval(on ? SENSOR_DLEG_PSI : SENSOR_DSCH, rfcd_cntl_sensor_type, rack);
    Db_putval(on ? TARGET_MODE_FIXED : TARGET_MODE_FLOAT, rfcd_target_mode, rack);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_enable_frostwarden(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const DIMS_VECTOR& v = *args->dims;
    Rack_dsch_psi_alloc(v);
    Dleg_temp_point_update(v);
    Dleg_psi_point_update(v);
    const bool on = Chg_new_num(args) != 0;
    // Turning this on clears the bleed split setting, and turning it off clears the bleed and the
    // rfcd_spr_sensor_type selection. The valve point below follows the new value directly.
    if (on) {
        Db_putval(0, rfcd_enable_bleed_split, rack);
    } else {
        Db_putval(0, rfcd_enable_bleed, rack);
        Db_putval(0, rfcd_spr_sensor_type, rack);
    }
    Chg_point(on, rfcd_spr_valve, v);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_air_split_valve_enabl(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    if (Chg_new_num(args) == 0) {
        Db_putval(SPLIT_SINGLE, rfcd_split_method, rack);
        // Both layouts are freed, so disabling the valve works from any split method. The method
        // itself returns to single for the next time the valve is enabled.
        Split_points(false, rack, true, SPLITS);
    } else if (pv::rfcd_cond_style(rack - 1) == RFCD_COND_STYLE_AIR_COOLED) {
        // Points are allocated here only for an air-cooled condenser.
        Split_points(true, rack, true, 0);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfcd_split_method(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const int32_t method = Chg_new_num(args);
    if (method == SPLIT_SINGLE) {
        // Only the numbered points need freeing before the single layout is allocated.
        Split_points(false, rack, false, SPLITS);
        Split_points(true, rack, true, 0);
    } else if (method <= SPLIT_THREE_VALVES) {
        Db_putval(0, rfcd_air_split_drop_fans, rack);
        // The single points and all three numbered positions are freed before allocating, so a
        // move from three valves to two leaves no third valve behind.
        Split_points(false, rack, true, SPLITS);
        // Method 3 allocates three stages and the lower multi-valve methods allocate two. A method
        // above 3 skips this branch and changes no points.
        Split_points(true, rack, false, method == SPLIT_THREE_VALVES ? SPLITS : SPLITS_TWO);
    }
    // The setpoints below are filled in only when the old method was single, so a change between
    // multi-valve methods keeps the values already stored.
    if (Chg_old_num(args) != SPLIT_SINGLE)
        return DB_AOK;
    const bool by_pressure = pv::rfcd_split_sensor(rack - 1) == SPLIT_SENSOR_DISCHARGE;
    // Stage 2, for example, gets 60.0 in the pressure setpoint when the split sensor is the
    // discharge one, and 42.0 in the temperature setpoint otherwise.
    for (int32_t k = 1; k <= SPLITS; ++k)
        Db_putfval(by_pressure ? SPLIT_PSI[k - 1] : SPLIT_TEMP[k - 1],
                   by_pressure ? rfcd_multi_split_psi : rfcd_multi_split_temp, rack, k);
    if (by_pressure)
        Db_putfval(SPLIT_PSI_DEADBAND, rfcd_split_psi_deadband, rack);
    else
        Db_putfval(SPLIT_AMBIENT_DIFFERENTIAL, rfcd_air_split_amb_diffl_sp, rack);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_split_sensor(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    // The pressure override is cleared once the split itself works from the discharge sensor.
    // Other sensors leave it unchanged.
    if (rack != 0 && Chg_new_num(args) == SPLIT_SENSOR_DISCHARGE)
        Db_putval(0, rfcd_air_split_psi_ovrd_enabl, rack);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_avg_cond_num(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const int32_t n = Chg_new_num(args);
    Average_points_free(rack);
    if (n != 0) {
        // Type 0 is the pressure kind in Chg_rfcd_avg_cond_type, which matches the pressure inputs
        // allocated on the next line.
        Chg_range(0, rfcd_avg_cond_type, 1, n, rack);
        Chg_points(true, rfcd_avg_cond_pres, 1, n, rack);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfcd_avg_cond_type(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const bool temp = Chg_new_num(args) == AVERAGE_BY_TEMP;
    // A sensor beyond the averaging count has no input of either kind.
    const bool used = Chg_dim(args, DK_CNDAV) <= pv::rfcd_avg_cond_num(rack - 1);
    // A type that is neither temperature nor pressure leaves the inputs unchanged.
    if (temp || Chg_new_num(args) == 0) {
        Chg_point(used && temp, rfcd_avg_cond_temp, *args->dims);
        Chg_point(used && !temp, rfcd_avg_cond_pres, *args->dims);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfcd_avg_cond_compare(PARM_CB_ARGS* args)
{
    if (Rack_of(args) == 0)
        return DB_AOK;
    // The outside humidity input serves all racks and air handlers, so it is freed only when
    // nobody needs it. The new value is tested first, then the air handlers that monitor humidity,
    // then the racks; each loop ends at the first one found.
    bool need = Chg_new_num(args) == COMPARE_WET_BULB;
    for (int32_t u = 1; !need && u <= pv::hvac_num_of_ahu() && u <= dim_kind[DK_AH].count; ++u)
        need = pv::hvdh_mntr_outside_humidity(u - 1) != 0;
    for (int32_t r = 1; !need && r <= RF_RACKS; ++r)
        need = pv::rfcd_avg_cond_compare(r - 1) == COMPARE_WET_BULB;
    Chg_point(need, hvdh_outside_humidity, DIMS_VECTOR{});
    return DB_AOK;
}

DB_STATUS Chg_rfcd_evap_num_of_pumps(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    // The shared count helpers supply both the direction and the range that differs, and outputs
    // and inputs are moved over the same range.
    const bool grow = Point_op_for_count(args) == DB_POINT_ALLOCATE;
    Chg_points(grow, rfcd_evap_pump_outp, Count_range_first(args), Count_range_last(args), rack);
    Chg_points(grow, rfcd_evap_pump_inp, Count_range_first(args), Count_range_last(args), rack);
    // The pump setpoints are held per rack, not per pump, so they stay listed as long as there is
    // at least one pump.
    const bool any = Chg_new_num(args) != 0;
    Chg_odp(any, rfcd_evap_pump_ci_sp, *args->dims);
    Chg_odp(any, rfcd_evap_pump_co_sp, *args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_evap_dump_vlv_enabl(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const bool on = Chg_new_num(args) != 0;
    Chg_point(on, rfcd_evap_dump_vlv, *args->dims);
    // The schedule and freeze protection options act through the dump valve, so they are cleared
    // with it. Enabling the valve does not turn them back on.
    if (!on)
        Rack_zero({rfcd_evap_dump_vlv_sched_enabl, rfcd_evap_dump_frzprot_enabl}, rack);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_evap_fill_vlv_enabl(PARM_CB_ARGS* args)
{
    if (Rack_of(args) == 0)
        return DB_AOK;
    // The level inputs are worked out from the stored fill valve setting, whereas the valve point
    // below uses the new value from args.
    Evap_sump_points_update(*args->dims);
    Chg_point(Chg_new_num(args) != 0, rfcd_evap_fill_vlv, *args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_evap_sump_enable(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const DIMS_VECTOR& v = *args->dims;
    if (Chg_new_num(args) != 0) {
        // An analog type gets the analog input and any other type the digital one.
        Chg_point(true, pv::rfcd_evap_sump_lvl_type(rack - 1) == SUMP_ANALOG ? rfcd_anlg_evap_sump_lvl
                                                                             : rfcd_digi_evap_sump_lvl,
                  v);
    } else {
        // The fill valve is disabled along with the sump. Both level inputs are then freed without
        // consulting the type.
        Db_putval(0, rfcd_evap_fill_vlv_enabl, rack);
        Rack_points(false, {rfcd_anlg_evap_sump_lvl, rfcd_digi_evap_sump_lvl}, v);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfcd_evap_water_flow_mntr(PARM_CB_ARGS* args)
{
    if (Rack_of(args) != 0)
        Chg_point(Chg_new_num(args) != 0, rfcd_digi_evap_flow, *args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_evap_freeze_protect(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    // Turning freeze protection off clears the two options that depend on it; turning it on leaves
    // them as they are.
    if (rack != 0 && Chg_new_num(args) == 0)
        Rack_zero({rfcd_evap_ovr_frzprot_hi_enabl, rfcd_evap_dump_frzprot_enabl}, rack);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_wcc_ctrl_snsr_type(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const DIMS_VECTOR& v = *args->dims;
    const int32_t type = Chg_new_num(args);
    // Swaps the control input between temperature and pressure. The target no longer used goes
    // back to its default and comes off the list, and the other is listed in its place. Types
    // other than 0 and 1 change nothing.
    if (type == WCC_SENSOR_TEMP) {
        Chg_point(true, rfcd_cond_temp, v);
        Chg_point(false, rfcd_dsch_psi, v);
        // The temperature input now serves control, so separate discharge temperature monitoring
        // is switched off. Chg_rfcd_wcc_mntr_dsch_temp leaves the input allocated in that case.
        Db_putval(0, rfcd_wcc_mntr_dsch_temp, rack);
        Db_putdefault(rfcd_target_dsch_psi_sp, rack);
        Chg_odp(false, rfcd_target_dsch_psi_sp, v);
        Chg_odp(true, rfcd_target_temp, v);
    } else if (type == 0) {
        Chg_point(true, rfcd_dsch_psi, v);
        Chg_point(false, rfcd_cond_temp, v);
        Db_putdefault(rfcd_target_temp, rack);
        Chg_odp(false, rfcd_target_temp, v);
        Chg_odp(true, rfcd_target_dsch_psi_sp, v);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfcd_wcc_mntr_dsch_temp(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    // Control and monitoring share this input. Ending the monitoring frees it only if the control
    // sensor is not the temperature one, since control would otherwise lose its reading.
    if (Chg_new_num(args) != 0)
        Chg_point(true, rfcd_cond_temp, *args->dims);
    else if (pv::rfcd_wcc_ctrl_snsr_type(rack - 1) != WCC_SENSOR_TEMP)
        Chg_point(false, rfcd_cond_temp, *args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_wcc_ctrl_water_supply(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const bool on = Chg_new_num(args) != 0;
    // Alternate pumps, flow monitoring and tower control all depend on the water supply, so they
    // are reset when it goes. Enabling the supply allocates pump 1 alone; pump 2 belongs to
    // Chg_rfcd_wcc_use_alt_pumps.
    if (!on) {
        Db_putval(0, rfcd_wcc_use_alt_pumps, rack);
        Db_putdefault(rfcd_wcc_alt_pump_interval, rack);
        Db_putval(0, rfcd_wcc_mntr_water_flow, rack);
        Db_putval(0, rfcd_wcc_ctrl_cooling_tower, rack);
    }
    Chg_point_at(on, rfcd_wcc_pump_ctrl, rack, 1);
    Chg_point_at(on, rfcd_wcc_pump_ctrl_proof, rack, 1);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_wcc_use_alt_pumps(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const bool on = Chg_new_num(args) != 0;
    Chg_point_at(on, rfcd_wcc_pump_ctrl, rack, PUMP_ALTERNATE);
    Chg_point_at(on, rfcd_wcc_pump_ctrl_proof, rack, PUMP_ALTERNATE);
    // The status of pump 2 is cleared in both directions, so the pump starts from 0 when added and
    // leaves no old status when removed.
    Db_putval(0, rfcd_evap_pump_status, rack, PUMP_ALTERNATE);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_wcc_ctrl_cooling_tower(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const bool on = Chg_new_num(args) != 0;
    // The fan control type returns to its default and the spray is disabled before the tower
    // points are freed.
    if (!on) {
        Db_putdefault(rfcd_wcc_tower_fan_control, rack);
        Db_putval(0, rfcd_wcc_ctrl_tower_spray, rack);
    }
    Rack_points(on, {rfcd_wcc_tower_sump_temp, rfcd_wcc_tower_fan, rfcd_wcc_tower_fan_proof}, *args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfcd_wcc_tower_fan_control(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    if (rack == 0)
        return DB_AOK;
    const DIMS_VECTOR& v = *args->dims;
    // The tower fan is driven by a relay, a VO drive or an RXT drive, and each case frees the
    // points of the other two before allocating its own. Any other value leaves the points as they
    // are.
    switch (Chg_new_num(args)) {
    case TOWER_FAN_RELAY:
        Rack_points(false, {rfcd_rxt_cond, rfcd_inv, rfcd_inv_reset, rfcd_inv_bypass, rfcd_inv_run, rfcd_inv_proof,
                            rfcd_inv_fault},
                    v);
        Rack_points(true, {rfcd_wcc_tower_fan, rfcd_wcc_tower_fan_proof}, v);
        break;
    case TOWER_FAN_VO:
        Rack_points(false, {rfcd_wcc_tower_fan, rfcd_wcc_tower_fan_proof, rfcd_rxt_cond}, v);
        Rack_points(true, {rfcd_inv, rfcd_inv_reset, rfcd_inv_bypass, rfcd_inv_run, rfcd_inv_proof, rfcd_inv_fault}, v);
        break;
    case TOWER_FAN_RXT:
        // Run and bypass are missing from this list because the RXT drive needs them too, as the
        // allocation below shows.
        Rack_points(false, {rfcd_wcc_tower_fan, rfcd_wcc_tower_fan_proof, rfcd_inv, rfcd_inv_reset, rfcd_inv_proof,
                            rfcd_inv_fault},
                    v);
        Rack_points(true, {rfcd_rxt_cond, rfcd_inv_run, rfcd_inv_bypass}, v);
        break;
    default: break;
    }
    return DB_AOK;
}

// ---- Change actions: receiver --------------------------------------------------------------------

DB_STATUS Chg_rfsu_receiver_enabl(PARM_CB_ARGS* args)
{
    const int32_t rack = Rack_of(args);
    // Receiver control cannot outlast the receiver. Enabling the receiver does not start control
    // by itself.
    if (rack != 0 && Chg_new_num(args) == 0)
        Db_putval(0, rfsu_cntl_enabl, rack);
    return DB_AOK;
}

DB_STATUS Chg_rfsu_cntl_enabl(PARM_CB_ARGS* args)
{
    if (Rack_of(args) == 0)
        return DB_AOK;
    // The temperature input is shared with condenser features, so it is worked out again from all
    // its users instead of following this setting alone.
    Dleg_temp_point_update(*args->dims);
    Chg_point(Chg_new_num(args) != 0, rfsu_outp, *args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfsu_mntr_liq_lvl_type(PARM_CB_ARGS* args)
{
    if (Rack_of(args) == 0)
        return DB_AOK;
    const int32_t type = Chg_new_num(args);
    // Each input is tested against its own type, so switching type frees one and allocates the
    // other, and an unknown type frees both.
    Chg_point(type == LEVEL_DIGITAL, rfsu_liq_lvl_digi_inp, *args->dims);
    Chg_point(type == LEVEL_ANALOG, rfsu_liq_lvl_anlg_inp, *args->dims);
    return DB_AOK;
}

// ---- Change actions: exhaust fans ----------------------------------------------------------------

DB_STATUS Chg_rffn_exhaust_fan_enabl(PARM_CB_ARGS* args)
{
    // Exhaust fan settings have no rack, so these handlers test written directly instead of using
    // Rack_of, and pass an empty dimensions vector.
    if (args->written == 0)
        return DB_AOK;
    const DIMS_VECTOR v{};
    const bool on = Chg_new_num(args) != 0;
    // Enabling starts with one fan and one room sensor; disabling sets both counts to 0.
    // Monitoring, rotation, inverter and fast recovery are cleared either way.
    Db_putval(on ? 1 : 0, rffn_num_of_fans);
    Db_putval(0, rffn_air_monitor_fans);
    Db_putval(0, rffn_auto_rotate);
    Db_putval(on ? 1 : 0, rffn_exh_rm_sensors);
    Db_putval(0, rffn_inv_cntl_type);
    Db_putval(0, rffn_fast_recovery_enabl);
    // Racks and air handlers also use the outside air temperature, so disabling the exhaust fans
    // frees it only when there are none of either.
    if (on)
        Chg_point(true, glob_outside_air_temp, v);
    else if (pv::refr_num_of_racks() == 0 && pv::hvac_num_of_ahu() == 0)
        Chg_point(false, glob_outside_air_temp, v);
    Chg_odp(on, rffn_exh_rm_avg_temp, v);
    Chg_odp(on, rffn_target_temp, v);
    return DB_AOK;
}

DB_STATUS Chg_rffn_num_of_fans(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    // Growing from 1 to 3 fans allocates outputs 2..3, and shrinking from 3 to 1 frees the same
    // two. The inputs are rebuilt for the new count in both cases.
    if (now > old) {
        Chg_points(true, rffn_fan_outp, old + 1, now);
        Exhaust_inputs(now);
        return DB_AOK;
    }
    Chg_points(false, rffn_fan_outp, now + 1, old);
    Exhaust_inputs(now);
    // One fan alone has nothing to alternate with, so rotation is switched off below two.
    if (pv::rffn_auto_rotate() && now < 2)
        Db_putval(0, rffn_auto_rotate);
    return DB_AOK;
}

DB_STATUS Chg_rffn_air_monitor_fans(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Exhaust_inputs(pv::rffn_num_of_fans());
    return DB_AOK;
}

DB_STATUS Chg_rffn_auto_rotate(PARM_CB_ARGS* args)
{
    if (args->written != 0 && Chg_new_num(args) == 0)
        Chg_refr_lead_exhaust_fan_first();
    return DB_AOK;
}

DB_STATUS Chg_rffn_exh_rm_sensors(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // Freeing all twelve positions first lets the count go up or down without comparing it with
    // the old one.
    Chg_points(false, rffn_exha_rm_temp, 1, EXH_SENSORS);
    Chg_points(true, rffn_exha_rm_temp, 1, Chg_new_num(args));
    return DB_AOK;
}

DB_STATUS Chg_rffn_target_mode(PARM_CB_ARGS* args)
{
    // As on the condenser side, a fixed target removes the inverter.
    if (args->written != 0 && Chg_new_num(args) == TARGET_MODE_FIXED)
        Db_putval(0, rffn_inv_cntl_type);
    return DB_AOK;
}

DB_STATUS Chg_rffn_inv_cntl_type(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t kind = Chg_new_num(args);
    // Exhaust fans accept no drive or the VO drive; another value leaves the points untouched.
    if (kind != 0 && kind != EXH_INV_VO)
        return DB_AOK;
    const DIMS_VECTOR v{};
    for (int32_t p : {rffn_inv_reset, rffn_inv_bypass, rffn_inv_run, rffn_inv_proof, rffn_inv_fault, rffn_inv})
        Chg_point(kind == EXH_INV_VO, p, v);
    // A floating target needs the inverter, so its removal puts the mode back to the default.
    if (kind == 0 && pv::rffn_target_mode() == TARGET_MODE_FLOAT)
        Db_putval(TARGET_MODE_DEFAULT, rffn_target_mode);
    return DB_AOK;
}

DB_STATUS Chg_rffn_ctrl_mode(PARM_CB_ARGS* args)
{
    // The redraw is requested only while one of the two exhaust fan status screens is showing; no
    // points or settings change here.
    if (args->written != 0 &&
        (Chg_mmi_screen_id_shown(SCREEN_MAIN_EXHAUST_FAN_STATUS) || Chg_mmi_screen_id_shown(SCREEN_EXHAUST_FAN_STATUS)))
        Chg_mmi_refresh(REDRAW_SCREEN);
    return DB_AOK;
}
