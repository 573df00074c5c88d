// Change actions of the refrigeration structure: racks and suction groups, compressors and oil
// equipment, rack auxiliaries, circuits and their points, defrost settings and the defrost
// schedulers, case-controller circuits, condensers, receivers and exhaust fans.
//
// Each structure write creates or removes what it implies: a rack comes into being with its first
// suction group, a compressor or circuit count allocates and frees the points of the objects it
// adds or removes, a feature switched on allocates its points and one switched off frees them
// (db/changes/chg_common.h: the point marks), setpoints enter and leave the allocated-points list, and
// dependent settings follow.  The actions write further parameters through the put family, so the
// written parameters' own actions run nested.  The statuses of those nested puts are not
// examined: a point that cannot be had stays unassigned.  A change of the compressor layout asks
// the refrigeration task for new step patterns (100 in refr_rebuild_patterns).
//
// What the actions reach above the database (the refrigeration task's pattern, lead fans and
// circuit countdowns; the MMI's message line, redraw and shown screen) goes through the services
// record of db/changes/chg_services.h.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

// Values of refr_rebuild_patterns: a rebuild is asked for, and the patterns were built.
constexpr int32_t REBUILD_PATTERNS_REQUEST = 100;
constexpr int32_t REBUILD_PATTERNS_DONE = 0xFF;

// Set by both defrost schedulers whenever they run; the defrost schedule map reads and clears it.
extern uint8_t bDefrostChanged;
// Set while a rack-type change rebuilds its rack: removing and creating groups then leaves their
// circuit and drive counts alone.
extern uint8_t rack_rebuild_keep_circuits;
// Re-entry guards of the two schedulers (their own start-time writes would call them again).
extern uint8_t defrost_spread_busy;
extern uint8_t defrost_schedule_busy;

// Circuit countdowns loaded by the alarm-inhibit action (chg_services.refr_circuit_countdown).
constexpr int32_t CIRCUIT_INHIBIT_WAIT_TIMER = 0;
constexpr int32_t CIRCUIT_ALARM_DELAY_TIMER = 1;
constexpr int32_t CIRCUIT_TIMER_STOP = -1;

// ---- Objects and what belongs to them ----------------------------------------------------------
// A rack exists from its first suction group to its last, a suction group while a rack holds it,
// a circuit while it is one of its group's circuits.  Points and options belong to the object
// their element names (the rack, the group, or the group and circuit of its indexes; the pack
// node and float setting of rack r are element r of their group-sized rows).  Whether an element
// may hold a point is Refr_point_owner_usable (db/changes/chg_refr_util.h).

// ---- Routines the actions share (each for the objects of the selection vector) --------------

// A group's suction pressure and suction temperature points, by its settings and its rack's
// two-stage settings (SG and RK of the vector).
void Suction_psi_point_update(const DIMS_VECTOR& v);
void Suction_temp_point_update(const DIMS_VECTOR& v);
// The rack's oil pump, oil fan and fan temperature, heater and sump temperature points (RK): each
// is needed while its control is enabled and a group of the rack runs screw compressors with oil
// monitoring.
void Oil_pump_points_update(const DIMS_VECTOR& v);
void Oil_fan_points_update(const DIMS_VECTOR& v);
void Oil_fan_temp_point_update(const DIMS_VECTOR& v);
void Oil_heater_points_update(const DIMS_VECTOR& v);
void Oil_sump_temp_point_update(const DIMS_VECTOR& v);
void Oil_points_update(const DIMS_VECTOR& v);   // the five above
// The capacity steps of suction group 1-5 from its compressors and unloaders.
constexpr int32_t CAPACITY_STEPS = 32;
void Capacity_points_compute(int32_t sg);
// Allocates the rack's discharge pressure sensor (RK).
void Rack_dsch_psi_alloc(const DIMS_VECTOR& v);
// rfcp_cope_oil_enabled: 1 while some group monitors oil by a protection module (input kind 2).
void Cope_oil_update();
// The heat-reclaim stage points of the rack (RK).
void Heat_reclaim_points_update(const DIMS_VECTOR& v);

// Frees every point circuit c of group g still holds (its settings are the caller's).
void Circuit_points_free(int32_t g, int32_t c);
// A circuit's fan, antisweat and dual-temperature relays (SG, CT).
void Circuit_fan_point_update(const DIMS_VECTOR& v);
void Circuit_antisweat_points_update(const DIMS_VECTOR& v);
void Circuit_dual_temp_point_update(const DIMS_VECTOR& v);
// The circuit's defrost output (SG, CT) and the rack's master hot-gas valve (RK).
void Circuit_defrost_point_update(const DIMS_VECTOR& v);
void Rack_hot_gas_valve_update(const DIMS_VECTOR& v);
// Spreads the circuit's later defrost start times evenly over the day after its first one: the
// new value when use_new is set (the first start time being written), else the stored one.
void Defrost_start_times_spread(PARM_CB_ARGS* args, bool use_new);
// Places the defrosts of the circuits under automatic scheduling of the rack of the vector's
// group, at most rfct_defr_auto_sched_max + 1 electric defrosts in any minute, and reports the
// result in rfct_defr_auto_error of the rack's last group.
constexpr int32_t DEFROST_PLACE_TRIES = 132;
void Defrost_auto_schedule(PARM_CB_ARGS* args);
// Minutes after midnight of a start time hhmm, and back.
int32_t Hhmm_to_minutes(int32_t hhmm);
int32_t Minutes_to_hhmm(int32_t minutes);

// Every alarm slot of node kind `kind` belonging to one of the circuit's nodes (`ref_pnum`
// 1..count of the circuit's `count_pnum`) takes the delay, in unit 1.
void Node_alarm_delay_update(const DIMS_VECTOR& v, int32_t kind, int32_t count_pnum, int32_t ref_pnum, int32_t delay);

// The condenser's setpoints in the allocated-points list, by control sensor and method (taken
// from the arguments when 0 or above, else from the rack's settings).
void Cond_setpoint_logging_update(const DIMS_VECTOR& v, int32_t sensor, int32_t method);
void Dleg_temp_point_update(const DIMS_VECTOR& v);
void Dleg_psi_point_update(const DIMS_VECTOR& v);
void Evap_sump_points_update(const DIMS_VECTOR& v);

// ---- Change actions --------------------------------------------------------------------------
// Settings that only allocate their points while set (and free them when cleared), and add or
// remove setpoints of the allocated-points list with them: one action over a table.
DB_STATUS Chg_refr_points_switch(PARM_CB_ARGS* args);
// Settings whose change runs the routines above that keep some points in step (an oil control
// its oil rules, an antisweat setting the circuit's antisweat relays, ...): one action over a
// table, the group's rack found first.
DB_STATUS Chg_refr_points_rules(PARM_CB_ARGS* args);

// Racks and suction groups.
DB_STATUS Chg_refr_num_of_sctn_grps_per_rack(PARM_CB_ARGS* args);
DB_STATUS Chg_refr_type_of_rack(PARM_CB_ARGS* args);
DB_STATUS Chg_refr_two_stage_cntl_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsg_low_side(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsg_cntl_sensor_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsg_mntr_sctn_temp_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_shut_lo_on_sctn_psi_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_shut_lo_on_sctn_tmp_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_refr_num_of_sctn_groups(PARM_CB_ARGS* args);
DB_STATUS Chg_refr_refrigerant(PARM_CB_ARGS* args);
DB_STATUS Chg_refr_racks_id(PARM_CB_ARGS* args);

// Rack auxiliaries.
DB_STATUS Chg_refr_mntr_phloss_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_refr_phloss_by_suction(PARM_CB_ARGS* args);
DB_STATUS Chg_refr_case_lights_ovr_switch(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsg_control_despht(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsg_voz_use_suct_float(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsg_float_on_type(PARM_CB_ARGS* args);
DB_STATUS Chg_refr_pack_enable(PARM_CB_ARGS* args);
DB_STATUS Chg_rfhr_cntl_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfhr_num_of_stages(PARM_CB_ARGS* args);

// Compressors, capacity and oil.
DB_STATUS Chg_rfcp_num_of_comp(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_btus(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_num_of_unld(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_unld_pct(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_inv_cntl_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_oil_mntr_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_oil_mntr_digi_inp_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_lockout_on_oil_fail_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_mntr_indv_dsch_temp(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_proof_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_reset_bitz_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_clear_oil_lock(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_max_pattern2(PARM_CB_ARGS* args);
DB_STATUS Chg_refr_manual_patterns(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_sctn_min_speed(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_sctn_max_speed(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcp_sctn_start_speed(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsg_min_running_time_enabl(PARM_CB_ARGS* args);
// The operator's clears of an inverter bypass (compressor, condenser, exhaust fans): the bypass
// relay goes back to control and the bypass status asks the supervision to leave the bypass.
DB_STATUS Chg_clear_inv_bypass(PARM_CB_ARGS* args);

// Circuits.
DB_STATUS Chg_rfct_num_of_circuits(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_num_of_sensors_per_circ(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_temp_cntl_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_generate_circuit_relay(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_fan_control_enable(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_box_door_enable(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_box_door_shutdown(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_monitor_door_position(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_dual_temp_enable(PARM_CB_ARGS* args);
// The dual-temperature relay of a circuit: allocated or freed as its count asks while the circuit
// exists, freed otherwise.
DB_STATUS Chg_rfct_dual_temp_ro_needed(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_shutdown_oi_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_fixture_type_num(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_fixture_name_num(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_edited_name(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_mon_defr_oi_enab(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_clean_oi_enab(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_mon_pt_alrm_inhibit(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_soft_alarm_duration(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_leak_monitor(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_num_of_drives(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsc_num_of_valves(PARM_CB_ARGS* args);

// Defrost.
DB_STATUS Chg_rfct_defr_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_defr_term_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_defr_term_method(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_term_input_each_case(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_term_output_each_case(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_defr_fan_follow(PARM_CB_ARGS* args);   // fans on during defrost, fan delay
DB_STATUS Chg_rfct_defr_strt_fan_ontime(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_defr_stop_fan_ontemp(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_defr_fan_start_method(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_defr_skip_enable(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_advanced_defrost(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_pump_out_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_equalize_enabl(PARM_CB_ARGS* args);
// Defrosts per day and the like: the later start times spread again, then the rack rescheduled.
DB_STATUS Chg_defrost_respread(PARM_CB_ARGS* args);
// rfct_defr_start_time (on every write) and the node circuits' start times (on a change): a
// write of start time 1 spreads the others; the rack is rescheduled.
DB_STATUS Chg_rfct_defr_start_time(PARM_CB_ARGS* args);
DB_STATUS Chg_defrost_node_start_time(PARM_CB_ARGS* args);
// Durations, intervals and the scheduler's settings: the rack rescheduled.
DB_STATUS Chg_defrost_reschedule(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_defr_auto_error(PARM_CB_ARGS* args);

// Case-controller, Ruredi-Devida and RUZ circuits.
DB_STATUS Chg_rf59_num_of_qzc594s_in_circ(PARM_CB_ARGS* args);
DB_STATUS Chg_rf59_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rf59_valve_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rf59_defr_cntl(PARM_CB_ARGS* args);
DB_STATUS Chg_rf59_defr_coord_defr_sp(PARM_CB_ARGS* args);
DB_STATUS Chg_rf59_defr_hot_gas(PARM_CB_ARGS* args);
DB_STATUS Chg_rf59_rzv_open_during_defrost(PARM_CB_ARGS* args);
DB_STATUS Chg_rf59_defr_fans_on_during(PARM_CB_ARGS* args);
DB_STATUS Chg_rf59_defr_terminate_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfdm_num_of_dm_in_circ(PARM_CB_ARGS* args);
DB_STATUS Chg_rfdm_refr_control_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfdm_defr_term_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfdm_sensor_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfdm_sensor_channel(PARM_CB_ARGS* args);
DB_STATUS Chg_rfdm_ref_misc_time(PARM_CB_ARGS* args);
DB_STATUS Chg_rfdc_alarm_delay(PARM_CB_ARGS* args);

// Condensers, receivers and exhaust fans.
DB_STATUS Chg_rfcd_cond_style(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_num_of_fans(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_air_paired_fans(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_air_monitor_fans(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_cntl_sensor_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_cntl_mthd(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_fan_style(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_inv_cntl_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_target_mode(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_auto_rotate(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_1st_stage_fan_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_enable_frostwarden(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_air_split_valve_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_split_method(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_split_sensor(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_avg_cond_num(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_avg_cond_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_avg_cond_compare(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_evap_num_of_pumps(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_evap_dump_vlv_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_evap_fill_vlv_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_evap_sump_enable(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_evap_water_flow_mntr(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_evap_freeze_protect(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_wcc_ctrl_snsr_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_wcc_mntr_dsch_temp(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_wcc_ctrl_water_supply(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_wcc_use_alt_pumps(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_wcc_ctrl_cooling_tower(PARM_CB_ARGS* args);
DB_STATUS Chg_rfcd_wcc_tower_fan_control(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsu_receiver_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsu_cntl_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsu_mntr_liq_lvl_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rffn_exhaust_fan_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_rffn_num_of_fans(PARM_CB_ARGS* args);
DB_STATUS Chg_rffn_air_monitor_fans(PARM_CB_ARGS* args);
DB_STATUS Chg_rffn_auto_rotate(PARM_CB_ARGS* args);
DB_STATUS Chg_rffn_exh_rm_sensors(PARM_CB_ARGS* args);
DB_STATUS Chg_rffn_target_mode(PARM_CB_ARGS* args);
DB_STATUS Chg_rffn_inv_cntl_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rffn_ctrl_mode(PARM_CB_ARGS* args);
