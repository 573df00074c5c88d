// Racks and suction groups, rack auxiliaries, the settings that only switch points, and what the
// refrigeration actions share.
#include "db/changes/chg_refr.h"

#include <cstdio>
#include <cstring>

#include "db/changes/chg_refr_util.h"
#include "db/dbphrase.h"
#include "db/dispname.h"
#include "db_gen/param_values.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"

uint8_t bDefrostChanged = 0;
uint8_t rack_rebuild_keep_circuits = 0;
uint8_t defrost_spread_busy = 0;
uint8_t defrost_schedule_busy = 0;

namespace {
// The MMI phrases of the actions, looked up by name once per installation of the text services,
// with English texts of their own while none are installed.
constexpr const char* REFR_PHRASE_NAMES[REFR_PHRASE_COUNT] = {
    "Circuit", "Pack_PERCENT_D", "Exceeded_concurrent_defrost_limit", "Failed_to_auto_configure_circuit_", "BLANK",
};
constexpr const char* REFR_PHRASE_ENGLISH[REFR_PHRASE_COUNT] = {
    "Circuit", "Pack %d", "Exceeded concurrent defrost limit!", "Failed to auto-configure circuit(s)", "",
};
uint16_t refr_phrase_ids[REFR_PHRASE_COUNT];
DB_PHRASE_NAME_TABLE refr_phrases{REFR_PHRASE_NAMES, refr_phrase_ids, REFR_PHRASE_COUNT, 0};

// The group taken for the first slot of a rack rebuilt by a type change (0 none): the group it
// had, so that its circuits stay with it.
int32_t rack_rebuild_group = 0;

void Chg_refr_reset()
{
    bDefrostChanged = 0;
    rack_rebuild_keep_circuits = 0;
    rack_rebuild_group = 0;
    defrost_spread_busy = 0;
    defrost_schedule_busy = 0;
    std::memset(refr_phrase_ids, 0, sizeof refr_phrase_ids);
    refr_phrases.generation = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_refr", Chg_refr_reset};

constexpr int32_t NEW_RACK_REFRIGERANT = 3;   // R22
constexpr int32_t GROUP_LETTERS_CYCLE = 5;    // new groups take the letters A to E in turn
constexpr int32_t PHLOSS_MONITORED = 1;
constexpr int32_t COND_SENSOR_DEFAULT = 1;
constexpr int32_t COND_METHOD_DEFAULT = 1;
constexpr int32_t FLOAT_DYNAMIC = 4;
constexpr int32_t STAGE_WATER_HEATER = 5;
constexpr int32_t RECLAIM_STAGES = 4;
constexpr int32_t TWO_STAGE_GROUPS = 2;
constexpr int32_t HIGH_SIDE_SENSOR = 2;       // rfsg_despht_sensor: the suction temperature sensor

// Maximum saturated condensing temperature of a new refrigerant, whole degrees F.
struct REFRIGERANT_LIMIT {
    int32_t refrigerant;
    float max_sat_temp;
};
constexpr REFRIGERANT_LIMIT REFRIGERANT_LIMITS[] = {
    {0, 155.0f},   // R12
    {3, 117.0f},   // R22
    {9, 146.0f},   // R134A
    {20, 104.0f},  // R404A
    {31, 110.0f},  // R502
};
constexpr float OTHER_REFRIGERANT_MAX_SAT_TEMP = 100.0f;

// ---- Settings that only switch points -------------------------------------------------------
struct POINT_SWITCH {
    int32_t setting;
    int32_t points[2];       // allocated while the setting is on, freed when it is off
    int32_t setpoints[2];    // in the allocated-points list while it is on
    int32_t on_value;        // the value that is on; 0: any value but 0
    int32_t needs;           // a setting of the same object that must be on first (0 none)
};
constexpr POINT_SWITCH POINT_SWITCHES[] = {
    {refr_shut_on_digital, {rfrk_digi_shutdown, 0}, {0, 0}, 0, 0},
    {rfsg_monitor_despht_temp, {rfsg_despht_temp, 0}, {0, 0}, 0, 0},
    {rfsg_night_setbk_digi_enabl, {rfsg_digi_night_setbk, 0}, {0, 0}, 0, 0},
    {rfct_digital_oi_enab, {rfct_mon_digi_oi, 0}, {0, 0}, 1, 0},
    {rfct_leak_horn_enable, {rfct_leak_horn_relay, 0}, {0, 0}, 0, rfct_leak_monitor},
    {rfct_leak_strobe_enable, {rfct_leak_strobe_relay, 0}, {0, 0}, 0, rfct_leak_monitor},
    {rfdm_ro_for_refrig_valve, {rfdm_refrig_valve, 0}, {0, 0}, 0, 0},
    {rfcd_enable_bleed, {rfcd_bleed_valve, 0}, {0, 0}, 0, 0},
    {rfcd_enable_bleed_split, {rfcd_bleed_valve, 0}, {0, 0}, 0, 0},
    {rfcd_use_unique_outside_temp, {rfcd_unique_outside_temp, 0}, {0, 0}, 0, 0},
    {rfcd_monitor_inlet_temp_enable, {rfcd_inlet_temp, 0}, {0, 0}, 0, 0},
    {rfcd_evap_louver_cntl_enabl, {rfcd_evap_louver, 0}, {rfcd_evap_louver_ci_sp, rfcd_evap_louver_co_sp}, 0, 0},
    {rfcd_wcc_mntr_water_in_temp, {rfcd_wcc_water_in_temp, 0}, {0, 0}, 0, 0},
    {rfcd_wcc_mntr_water_out_temp, {rfcd_wcc_water_out_temp, 0}, {0, 0}, 0, 0},
    {rfcd_wcc_mntr_water_flow, {rfcd_wcc_water_flow, 0}, {0, 0}, 0, 0},
    {rfcd_wcc_ctrl_tower_spray, {rfcd_wcc_tower_spray, rfcd_wcc_tower_spray_proof}, {0, 0}, 0, 0},
};

// Options a removed object takes with it, each written to 0 so that its action frees what it
// held, and the object made again at that place starts without them.
constexpr int32_t RACK_OPTIONS[] = {
    refr_shut_on_digital, rfcp_oil_pump_cntl_enabl, rfcp_oil_fan_cntl_enabl, rfcp_oil_htr_cntl_enabl,
    rfcd_1st_stage_fan_enabl, rfcd_mntr_dleg_temp_sp, rfcd_enable_frostwarden, rfcd_spr_sensor_type,
    rfcd_enable_bleed, rfcd_enable_bleed_split, rfcd_air_split_valve_enabl, rfcd_monitor_inlet_temp_enable,
    rfcd_use_unique_outside_temp, rfcd_num_of_fans, rfsu_cntl_enabl,
};
constexpr int32_t GROUP_OPTIONS[] = {
    rfsg_night_setbk_digi_enabl, rfcp_oil_mntr_enabl, rfcp_lockout_on_oil_fail_enabl, rfcp_reset_bitz_enabl,
};
// The allocated-points list entries of a rack's condenser.
constexpr int32_t CONDENSER_LISTED[] = {
    rfcd_target_dsch_psi_sp, rfcd_target_temp, rfcd_sat_cond_temp, rfcd_evap_louver_ci_sp, rfcd_evap_louver_co_sp,
    rfcd_evap_pump_ci_sp, rfcd_evap_pump_co_sp,
};
constexpr int32_t CONDENSER_FAN_LISTED[] = {rfcd_fan_ci_sp, rfcd_fan_co_sp, rfcd_fan_ci_sp_dleg, rfcd_fan_co_sp_dleg};


// ---- Settings that run point rules -------------------------------------------------------------
using POINT_RULE = void (*)(const DIMS_VECTOR& v);
struct POINT_RULES {
    int32_t setting;
    POINT_RULE rules[2];
};
const POINT_RULES POINT_RULE_TABLE[] = {
    {rfcp_oil_pump_cntl_enabl, {Oil_pump_points_update, nullptr}},
    {rfcp_oil_fan_cntl_enabl, {Oil_fan_points_update, Oil_fan_temp_point_update}},
    {rfcp_oil_htr_cntl_enabl, {Oil_heater_points_update, Oil_sump_temp_point_update}},
    {rfcp_dsch_psi_sfty_enabl, {Rack_dsch_psi_alloc, nullptr}},
    {rfhr_type, {Heat_reclaim_points_update, nullptr}},
    {rfct_antisweat_enable, {Circuit_antisweat_points_update, nullptr}},
    {rfct_antisweat_digi_anlg, {Circuit_antisweat_points_update, nullptr}},
    {rfdm_defr_type, {Circuit_defrost_point_update, Rack_hot_gas_valve_update}},
    {rfdm_coord_defr, {Circuit_defrost_point_update, nullptr}},
    {rfcd_mntr_dleg_temp_sp, {Dleg_temp_point_update, nullptr}},
    {rfcd_spr_sensor_type, {Dleg_psi_point_update, nullptr}},
    {rfcd_evap_sump_lvl_type, {Evap_sump_points_update, nullptr}},
};

// ---- Objects -----------------------------------------------------------------------------------

bool Rack_exists(int32_t rack) { return Rf_rack_ok(rack) && pv::refr_rack_exists(rack - 1) != 0; }

// Rows of rack r whose dimension runs over suction groups: the pack node and its float setting.
bool Rack_by_group_index(int32_t pnum) { return pnum == rfgn_pack || pnum == rfsg_voz_use_suct_float; }

bool Refrigeration_row(const PARM_DEF& d)
{
    const char* name = Db_parm_name(static_cast<int32_t>(&d - parm_def));
    return std::strncmp(name, "rf", 2) == 0 || std::strncmp(name, "refr_", 5) == 0;
}

int32_t Dim_position(const PARM_DEF& d, uint8_t kind)
{
    for (int32_t k = 0; k < d.num_dims; ++k)
        if (d.dim_kind[k] == kind)
            return k;
    return -1;
}

// Whether the row belongs to a rack, a group or a circuit at all, and whether that object exists.
bool Has_object(const PARM_DEF& d)
{
    return Dim_position(d, DK_RK) >= 0 || Dim_position(d, DK_SG) >= 0;
}
bool Object_exists(const PARM_DEF& d, const DIMS_VECTOR& v)
{
    if (Rack_by_group_index(d.pnum))
        return Rack_exists(v[DK_SG]);
    if (Dim_position(d, DK_RK) >= 0 && !Rack_exists(v[DK_RK]))
        return false;
    if (Dim_position(d, DK_SG) >= 0) {
        const int32_t g = v[DK_SG];
        if (!Rf_group_ok(g) || Rf_rack_of_group(g) == 0)
            return false;
        if (Dim_position(d, DK_CT) >= 0 && (v[DK_CT] < 1 || v[DK_CT] > Rf_circuits(g)))
            return false;
    }
    return true;
}

// A point the object's present style or type uses: condenser fans and averaging sensors only
// with a condenser, a circuit's controllers only on a circuit of their type, the refrigeration
// valve only on a valve circuit.
struct POINT_NEED {
    int32_t point;
    bool condenser;          // needs the rack's condenser: any rfcd_cond_style but none
    RFCT_TYPE circuit_type;  // otherwise: the circuit's type it needs
};
constexpr POINT_NEED POINT_NEEDS[] = {
    {rfcd_fan_outp, true, RFCT_TYPE_OWN_SENSORS},         {rfcd_fan_inp, true, RFCT_TYPE_OWN_SENSORS},
    {rfcd_avg_cond_temp, true, RFCT_TYPE_OWN_SENSORS},    {rfcd_avg_cond_pres, true, RFCT_TYPE_OWN_SENSORS},
    {rf59_addr, false, RFCT_TYPE_N59X_CASE_CTRL},         {rfdm_addr, false, RFCT_TYPE_DERU},
    {rfdm_refrig_valve, false, RFCT_TYPE_DERU},           {rfdc_addr, false, RFCT_TYPE_RUZ},
    {rfgn_addr, false, RFCT_TYPE_GENERIC},
};
bool Point_needed(const PARM_DEF& d, const DIMS_VECTOR& v)
{
    for (const POINT_NEED& n : POINT_NEEDS) {
        if (n.point != d.pnum)
            continue;
        if (n.condenser)
            return Db_getval_of<rfcd_cond_style>(v[DK_RK]) != RFCD_COND_STYLE_NONE;
        return Db_getval_of<rfct_type>(v[DK_SG], v[DK_CT]) == n.circuit_type;
    }
    return true;
}

// Frees whatever points the object's elements still hold: every refrigeration point row whose
// leading dimensions are the object's (a rack: RK; a group: SG; a circuit: SG then CT), over all
// elements of its further dimensions.  `skip` leaves rows out (0 none).
using ROW_FILTER = bool (*)(const PARM_DEF& d);
void Free_object_points(uint8_t lead, uint8_t second, int32_t i1, int32_t i2, ROW_FILTER skip)
{
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const PARM_DEF& d = parm_def[row];
        if (d.point_role != POINT_ROLE_ASSIGN || d.num_dims == 0 || d.dim_kind[0] != lead ||
            (second != 0 && (d.num_dims < 2 || d.dim_kind[1] != second)) || Rack_by_group_index(d.pnum) ||
            !Refrigeration_row(d) || (skip && skip(d)))
            continue;
        const int32_t fixed = second != 0 ? 2 : 1;
        const int32_t rest = d.num_dims > fixed ? Chg_last_dim_count(d.pnum) : 1;
        const int32_t mid = d.num_dims == 3 && fixed == 1 ? static_cast<int32_t>(dim_kind[d.dim_kind[1]].count) : 1;
        for (int32_t j = 1; j <= mid; ++j)
            for (int32_t k = 1; k <= rest; ++k) {
                int32_t held = 0;
                if (d.num_dims == 1)
                    held = Db_getval(d.pnum, i1);
                else if (d.num_dims == 2)
                    held = fixed == 2 ? Db_getval(d.pnum, i1, i2) : Db_getval(d.pnum, i1, k);
                else
                    held = fixed == 2 ? Db_getval(d.pnum, i1, i2, k) : Db_getval(d.pnum, i1, j, k);
                if (held == 0)
                    continue;
                if (d.num_dims == 1)
                    Db_putval(DB_POINT_FREE, d.pnum, i1);
                else if (d.num_dims == 2)
                    fixed == 2 ? Db_putval(DB_POINT_FREE, d.pnum, i1, i2) : Db_putval(DB_POINT_FREE, d.pnum, i1, k);
                else
                    fixed == 2 ? Db_putval(DB_POINT_FREE, d.pnum, i1, i2, k) : Db_putval(DB_POINT_FREE, d.pnum, i1, j, k);
            }
    }
}

// While a rebuilt rack keeps its circuits, the group's circuit points and drives stay with them.
bool Kept_with_circuits(const PARM_DEF& d)
{
    return rack_rebuild_keep_circuits && ((d.num_dims >= 2 && d.dim_kind[1] == DK_CT) || d.pnum == rfgn_drive);
}

// The condenser's entries in the allocated-points list, all of them.
void Condenser_unlisted(const DIMS_VECTOR& v)
{
    for (int32_t p : CONDENSER_LISTED)
        Chg_odp(false, p, v);
    for (int32_t p : CONDENSER_FAN_LISTED)
        Chg_odp_list_update(ODP_LIST_REMOVE, p, v[DK_RK], DB_IDX_RANGE, 1, Chg_last_dim_count(p));
}

// ---- Racks and suction groups ---------------------------------------------------------------

// The options of a rack that a removed rack takes with it and a new one starts without (whatever
// was written at its place while no rack was there): each written to 0, so that its action frees
// what it held; the receiver off.
void Rack_options_off(int32_t rack)
{
    for (int32_t p : RACK_OPTIONS)
        Db_putval(0, p, rack);
    Db_putval(0, rfsu_receiver_enabl, rack);
    Db_putdefault(rfsu_mntr_liq_lvl_type, rack);
}

// Points and setpoints of a new suction group g of the rack (v: RK and SG).
void Group_create(DIMS_VECTOR& v, int32_t g, int32_t letter)
{
    const int32_t rack = v[DK_RK];
    Db_forceval(letter, rfsg_sctn_grps_id, g);
    for (int32_t p : GROUP_OPTIONS)
        Db_putval(0, p, g);
    Db_putval(1, rfcp_num_of_comp, g);
    if (!rack_rebuild_keep_circuits) {
        Db_putval(0, rfct_num_of_circuits, g);
        Db_putval(0, rfct_num_of_drives, g);
    }
    Db_forceval(0, rfcp_type, g);
    Db_putval(0, rfcp_oil_mntr_enabl, g);
    for (int32_t p : {rfsg_mntr_sctn_temp_enabl, rfsg_control_despht, rfsg_monitor_despht_temp, rfcp_mntr_indv_dsch_temp,
                      rfcp_proof_type})
        Db_forceval(0, p, g);
    Suction_psi_point_update(v);
    Suction_temp_point_update(v);
    Chg_odp(true, rfsg_target_psi, v);
    Chg_odp(true, rfsg_current_capacity, v);
    const int32_t float_type = pv::rfsg_float_on_type(g - 1);
    if (float_type == FLOAT_DYNAMIC) {
        Chg_odp(true, rfct_mlc_circuit, v);
        Chg_odp(true, rfct_mlc_case, v);
    } else if (float_type != 0) {
        Chg_odp(true, rfsg_temp_target, v);
    }
    if (pv::refr_mntr_phloss_enabl(rack - 1) && pv::refr_phloss_by_suction(rack - 1))
        Chg_point(true, rfsg_phloss, v);
}

// Settings and points of a rack that comes into existence; `total` racks exist with it.
void Rack_create(DIMS_VECTOR& v, int32_t total)
{
    const int32_t rack = v[DK_RK];
    // No condenser and no options yet, whatever was written here while the rack did not exist.
    Db_putval(0, rfcd_cond_style, rack);
    Rack_options_off(rack);
    if (total == 1) {
        Chg_point(true, rfct_dry_bulb_temp, v);
        Chg_point(true, glob_outside_air_temp, v);
        if (pv::hvac_num_humi_sensors() < 1)
            Db_putval(1, hvac_num_humi_sensors);
    }
    Db_forceval(PHLOSS_MONITORED, refr_mntr_phloss_enabl, rack);
    Db_forceval(0, rfcp_dsch_psi_sfty_enabl, rack);
    Db_putval(0, rfhr_cntl_enabl, rack);
    Db_putval(0, rfhr_num_of_stages, rack);
    Db_forceval(COND_SENSOR_DEFAULT, rfcd_cntl_sensor_type, rack);
    Db_forceval(COND_METHOD_DEFAULT, rfcd_cntl_mthd, rack);
    if (pv::syst_allow_co2_display())
        Chg_point(true, rfsu_vessel_psi, v);
}

void Rack_grow(DIMS_VECTOR& v, int32_t old, int32_t now)
{
    const int32_t rack = v[DK_RK];
    int32_t total = 0;
    int32_t letter = 0;
    if (old == 0) {
        total = pv::refr_num_of_racks() + 1;
        Db_putval(total, refr_num_of_racks);
        Db_putval(1, refr_rack_exists, rack);
        Db_forceval(NEW_RACK_REFRIGERANT, refr_refrigerant, rack);
    } else {
        int32_t highest = -1;
        for (int32_t s = 1; s <= old && s <= RF_SLOTS; ++s) {
            const int32_t g = Rf_group_in_slot(rack, s);
            if (Rf_group_ok(g) && pv::rfsg_sctn_grps_id(g - 1) > highest)
                highest = pv::rfsg_sctn_grps_id(g - 1);
        }
        letter = (highest + 1) % GROUP_LETTERS_CYCLE;
    }
    Db_putval(REBUILD_PATTERNS_REQUEST, refr_rebuild_patterns);
    bool used[RF_GROUPS + 1] = {};
    for (int32_t r = 1; r <= RF_RACKS; ++r)
        for (int32_t s = 1; s <= RF_SLOTS; ++s) {
            const int32_t g = Rf_group_in_slot(r, s);
            if (Rf_group_ok(g))
                used[g] = true;
        }
    int32_t last_taken = 0;
    for (int32_t s = old + 1; s <= now; ++s) {
        int32_t g = RF_GROUPS;
        for (int32_t n = last_taken + 1; n <= RF_GROUPS; ++n)
            if (!used[n]) {
                g = n;
                break;
            }
        // A rack rebuilt by a type change takes its own group back, circuits and all.
        if (s == 1 && Rf_group_ok(rack_rebuild_group) && !used[rack_rebuild_group])
            g = rack_rebuild_group;
        used[g] = true;
        last_taken = g;
        Db_putval(g, refr_sctn_grp_index, rack, s);
        Db_putval(pv::refr_num_of_sctn_groups() + 1, refr_num_of_sctn_groups);
    }
    if (old == 0)
        Rack_create(v, total);
    for (int32_t s = old + 1; s <= now; ++s) {
        const int32_t g = Sctn_grp_of_rack_slot(&v, s);
        if (!Rf_group_ok(g))
            continue;
        v[DK_SG] = g;
        Group_create(v, g, letter);
        letter = (letter + 1) % GROUP_LETTERS_CYCLE;
    }
}

// What the group in slot s takes with it when it leaves the rack.
void Group_remove(DIMS_VECTOR& v, int32_t s)
{
    const int32_t rack = v[DK_RK];
    const int32_t g = Sctn_grp_of_rack_slot(&v, s);
    if (Rf_group_ok(g)) {
        v[DK_SG] = g;
        Db_putdefault(rfsg_sctn_grps_id, g);
        Db_putdefault(rfsg_edited_name, g);
        Db_putval(0, rfcp_oil_mntr_digi_inp_enabl, g);
        Db_putval(0, rfcp_num_of_comp, g);
        if (!rack_rebuild_keep_circuits) {
            Db_putval(0, rfct_num_of_circuits, g);
            Db_putval(0, rfct_num_of_drives, g);
        }
        for (int32_t p : {rfsg_mntr_sctn_temp_enabl, rfsg_control_despht, rfsg_monitor_despht_temp,
                          rfcp_mntr_indv_dsch_temp, rfcp_proof_type})
            Db_putval(0, p, g);
        for (int32_t p : GROUP_OPTIONS)
            Db_putval(0, p, g);
        for (int32_t p : {rfsg_sctn_psi, rfsg_current_sctn_temp, rfsg_phloss})
            Chg_point(false, p, v);
        // Whatever else the group still holds goes with it (its circuits' points too, unless a
        // rebuilt rack keeps them).
        Free_object_points(DK_SG, 0, g, 0, Kept_with_circuits);
    }
    if (pv::refr_num_of_sctn_groups() > 0)
        Db_putval(pv::refr_num_of_sctn_groups() - 1, refr_num_of_sctn_groups);
    const int32_t count = pv::refr_num_of_sctn_grps_per_rack(rack - 1);
    Chg_store_direct(refr_num_of_sctn_grps_per_rack, count > 0 ? count - 1 : 0, rack);
    Db_putval(0, refr_sctn_grp_index, rack, s);
    if (Rf_group_ok(g))
        for (int32_t p : {rfsg_target_psi, rfsg_algo_reference, rfsg_temp_target, rfct_mlc_circuit, rfct_mlc_case,
                          rfsg_current_capacity})
            Chg_odp(false, p, v);
    Db_putval(0, refr_pack_enable, rack);
}

// The rack loses its last group.
void Rack_remove(DIMS_VECTOR& v)
{
    const int32_t rack = v[DK_RK];
    Db_putval(0, rfcd_cond_style, rack);
    Db_putval(COND_METHOD_DEFAULT, rfcd_cntl_mthd, rack);
    Db_putval(0, refr_rack_exists, rack);
    Db_putval(0, refr_mntr_phloss_enabl, rack);
    const int32_t total = pv::refr_num_of_racks() > 0 ? pv::refr_num_of_racks() - 1 : 0;
    Db_putval(total, refr_num_of_racks);
    Db_putval(0, rfcp_dsch_psi_sfty_enabl, rack);
    Db_putval(COND_SENSOR_DEFAULT, rfcd_cntl_sensor_type, rack);
    Db_putval(0, rfhr_cntl_enabl, rack);
    Db_putval(0, rfhr_num_of_stages, rack);
    // The rack's receiver and options go with it, their outputs and inputs freed.
    Rack_options_off(rack);
    // No circuit of the rack is left to need the master hot-gas valve.
    Rack_hot_gas_valve_update(v);
    Chg_point(false, rfcd_dsch_psi, v);
    if (total == 0 && pv::hvac_num_of_ahu() == 0) {
        if (!pv::rffn_exhaust_fan_enabl())
            Chg_point(false, glob_outside_air_temp, v);
        Chg_point(false, rfct_dry_bulb_temp, v);
        Db_putval(0, hvac_num_humi_sensors);
    }
    if (pv::syst_allow_co2_display())
        Chg_point(false, rfsu_vessel_psi, v);
    Free_object_points(DK_RK, 0, rack, 0, nullptr);
    Condenser_unlisted(v);
    Chg_store_direct(refr_type_of_rack, 0, rack);
}

void Rack_shrink(DIMS_VECTOR& v, int32_t old, int32_t now)
{
    const int32_t rack = v[DK_RK];
    Chg_store_direct(refr_num_of_sctn_grps_per_rack, old, rack);
    for (int32_t s = old < RF_SLOTS ? old : RF_SLOTS; s > now; --s)
        Group_remove(v, s);
    if (now < TWO_STAGE_GROUPS)
        Db_putval(0, refr_two_stage_cntl_enabl, rack);
    Oil_points_update(v);
    // A forced count of 0 on a rack that has no groups removes nothing: the rack never existed.
    if (now == 0 && old > 0)
        Rack_remove(v);
}

// Applies a rule to the group of each of the first `slots` occupied slots of the vector's rack.
void For_rack_groups(DIMS_VECTOR& v, int32_t slots, void (*rule)(const DIMS_VECTOR&))
{
    const int32_t n = Rf_rack_slots(v[DK_RK]);
    for (int32_t s = 1; s <= n && s <= slots; ++s) {
        const int32_t g = Rf_group_in_slot(v[DK_RK], s);
        if (!Rf_group_ok(g))
            continue;
        v[DK_SG] = g;
        rule(v);
    }
}

void Suction_rules(const DIMS_VECTOR& v)
{
    Suction_psi_point_update(v);
    Suction_temp_point_update(v);
}

// The phase-loss inputs of the rack: the rack's own input, or one per group of the rack.
void Phloss_points(DIMS_VECTOR& v, bool by_suction, bool on)
{
    if (!by_suction) {
        Chg_point(on, rfrk_phloss, v);
        return;
    }
    const int32_t rack = v[DK_RK];
    for (int32_t s = 1; s <= Rf_rack_slots(rack); ++s) {
        v[DK_SG] = Rf_group_in_slot(rack, s);
        if (Rf_group_ok(v[DK_SG]))
            Chg_point(on, rfsg_phloss, v);
    }
}

// "%d" of a phrase replaced by the number (the phrase is never used as a format).
void Phrase_with_number(char* out, size_t size, const char* phrase, int32_t number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
    size_t o = 0;
    bool done = false;
    for (const char* p = phrase; *p && o + 1 < size; ++p) {
        if (!done && p[0] == '%' && p[1] == 'd') {
            for (const char* d = digits; *d && o + 1 < size; ++d)
                out[o++] = *d;
            done = true;
            ++p;
        } else {
            out[o++] = *p;
        }
    }
    out[o] = 0;
}
}  // namespace

// ---- Shared pieces ------------------------------------------------------------------------------

int32_t Chg_last_dim_count(int32_t pnum)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return 0;
    const PARM_DEF& d = parm_def[di];
    return d.num_dims == 0 ? 1 : static_cast<int32_t>(dim_kind[d.dim_kind[d.num_dims - 1]].count);
}

void Chg_store_direct(int32_t pnum, int32_t value, int32_t i1, int32_t i2, int32_t i3)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return;
    const PARM_DEF& d = parm_def[di];
    const int32_t idx[3] = {i1, i2, i3};
    uint32_t flat = 0;
    for (int k = 0; k < d.num_dims; ++k) {
        const int32_t n = static_cast<int32_t>(dim_kind[d.dim_kind[k]].count);
        if (idx[k] < 1 || idx[k] > n)
            return;
        flat = flat * static_cast<uint32_t>(n) + static_cast<uint32_t>(idx[k] - 1);
    }
    uint8_t* e = static_cast<uint8_t*>(d.storage) + flat * d.elem_size;
    if (d.elem_size == 1) {
        e[0] = static_cast<uint8_t>(value);
    } else if (d.elem_size == 2) {
        const uint16_t w = static_cast<uint16_t>(value);
        std::memcpy(e, &w, sizeof w);
    } else if (d.elem_size == 4) {
        std::memcpy(e, &value, sizeof value);
    } else {
        return;
    }
    Chg_stored_directly(pnum, flat);
}

bool Refr_point_owner_usable(int32_t pnum, const DIMS_VECTOR& v)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return false;
    const PARM_DEF& d = parm_def[di];
    if (!Has_object(d) || !Refrigeration_row(d))
        return true;
    return Object_exists(d, v) && Point_needed(d, v);
}

bool Refr_point_owner_usable(int32_t pnum, const int32_t* idx, int32_t count)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return false;
    const PARM_DEF& d = parm_def[di];
    DIMS_VECTOR v{};
    for (int32_t k = 0; k < d.num_dims && k < count; ++k)
        v[d.dim_kind[k]] = idx[k];
    return Refr_point_owner_usable(pnum, v);
}

void Circuit_points_free(int32_t g, int32_t c)
{
    if (Rf_circuit_ok(g, c))
        Free_object_points(DK_SG, DK_CT, g, c, nullptr);
}

int32_t Rf_group_in_slot(int32_t rack, int32_t slot)
{
    if (!Rf_rack_ok(rack) || slot < 1 || slot > RF_SLOTS)
        return 0;
    return pv::refr_sctn_grp_index(rack - 1, slot - 1);
}

int32_t Rf_rack_of_group(int32_t sg)
{
    if (!Rf_group_ok(sg))
        return 0;
    for (int32_t r = 1; r <= RF_RACKS; ++r)
        for (int32_t s = 1; s <= RF_SLOTS; ++s)
            if (pv::refr_sctn_grp_index(r - 1, s - 1) == sg)
                return r;
    return 0;
}

bool Rf_circuit_of(PARM_CB_ARGS* args, int32_t* g, int32_t* c)
{
    if (!args->dims)
        return false;
    *g = Chg_dim(args, DK_SG);
    *c = Chg_dim(args, DK_CT);
    if (!Rf_circuit_ok(*g, *c))
        return false;
    Set_rack_from_sctn_grp(args);
    return true;
}

int32_t Rf_circuits(int32_t g)
{
    const int32_t n = Rf_group_ok(g) ? pv::rfct_num_of_circuits(g - 1) : 0;
    return n > RF_CIRCUITS ? RF_CIRCUITS : n;
}

int32_t Rf_cases(int32_t g, int32_t c)
{
    const int32_t n = Rf_circuit_ok(g, c) ? pv::rfct_num_of_sensors_per_circ(g - 1, c - 1) : 0;
    return n > RF_CASES ? RF_CASES : n;
}

int32_t Rf_rack_slots(int32_t rack)
{
    if (!Rf_rack_ok(rack))
        return 0;
    const int32_t n = pv::refr_num_of_sctn_grps_per_rack(rack - 1);
    return n > RF_SLOTS ? RF_SLOTS : n;
}

const char* Refr_phrase_text(REFR_PHRASE k)
{
    if (k < 0 || k >= REFR_PHRASE_COUNT)
        return "";
    if (const uint32_t id = Db_phrase_table_id(&refr_phrases, k))
        return Db_phrase_text_lang(id, mmi_lang);
    return REFR_PHRASE_ENGLISH[k];
}

void Refr_message(REFR_PHRASE k, int32_t seconds)
{
    Chg_mmi_message_phrase(static_cast<int32_t>(Db_phrase_table_id(&refr_phrases, k)));
    Chg_mmi_message_timeout(seconds);
}

// ---- Suction points --------------------------------------------------------------------------

namespace {
// The rack of the vector is two-stage with more than one group and the setting is on.
bool Two_stage_rule(int32_t rack, int32_t setting_pnum)
{
    return Rf_rack_ok(rack) && pv::refr_num_of_sctn_grps_per_rack(rack - 1) > 1 &&
           pv::refr_two_stage_cntl_enabl(rack - 1) != 0 && Db_getval(setting_pnum, rack) != 0;
}
}  // namespace

void Suction_psi_point_update(const DIMS_VECTOR& v)
{
    const int32_t g = v[DK_SG];
    if (!Rf_group_ok(g))
        return;
    const bool need = pv::rfsg_cntl_sensor_type(g - 1) == 0 ||
                      (pv::rfsg_low_side(g - 1) != 0 && Two_stage_rule(v[DK_RK], rfcp_shut_lo_on_sctn_psi_enabl));
    Chg_point(need, rfsg_sctn_psi, v);
}

void Suction_temp_point_update(const DIMS_VECTOR& v)
{
    const int32_t g = v[DK_SG];
    if (!Rf_group_ok(g))
        return;
    const bool need = pv::rfsg_mntr_sctn_temp_enabl(g - 1) != 0 ||
                      (pv::rfsg_low_side(g - 1) == 0 && Two_stage_rule(v[DK_RK], rfcp_shut_lo_on_sctn_tmp_enabl));
    Chg_point(need, rfsg_current_sctn_temp, v);
}

// ---- Change actions: switches ---------------------------------------------------------------

DB_STATUS Chg_refr_points_switch(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    for (const POINT_SWITCH& s : POINT_SWITCHES) {
        if (s.setting != args->pnum)
            continue;
        const int32_t value = Chg_new_num(args);
        const bool on = s.on_value != 0 ? value == s.on_value : value != 0;
        if (on && s.needs != 0 && Db_getval(s.needs, DB_IDX_VECTOR, args->dims) == 0)
            return DB_VAL;
        for (int32_t p : s.points)
            if (p != 0)
                Chg_point(on, p, *args->dims);
        for (int32_t p : s.setpoints)
            if (p != 0)
                Chg_odp(on, p, *args->dims);
        break;
    }
    return DB_AOK;
}

DB_STATUS Chg_refr_points_rules(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    if (Chg_dim(args, DK_SG) != 0)
        Set_rack_from_sctn_grp(args);
    for (const POINT_RULES& r : POINT_RULE_TABLE) {
        if (r.setting != args->pnum)
            continue;
        for (POINT_RULE rule : r.rules)
            if (rule)
                rule(*args->dims);
        break;
    }
    return DB_AOK;
}

// ---- Change actions: racks and suction groups -----------------------------------------------

DB_STATUS Chg_refr_num_of_sctn_grps_per_rack(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    DIMS_VECTOR& v = *args->dims;
    const int32_t rack = v[DK_RK];
    if (!Rf_rack_ok(rack))
        return DB_AOK;
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    if (pv::refr_num_of_sctn_groups() - old + now > RF_GROUPS)
        return DB_VAL;
    if (now > old)
        Rack_grow(v, old, now);
    else
        Rack_shrink(v, old, now);
    if (old == 1) {
        const int32_t g = Rf_group_in_slot(rack, 1);
        if (Rf_group_ok(g))
            Db_putval(0, rfsg_min_running_time_enabl, g);
    }
    return DB_AOK;
}

DB_STATUS Chg_refr_type_of_rack(PARM_CB_ARGS* args)
{
    const int32_t rack = Chg_dim(args, DK_RK);
    const REFR_TYPE_OF_RACK type = Chg_new_of<refr_type_of_rack>(args);
    if (args->written == 0 || !Rf_rack_ok(rack))
        return DB_AOK;
    // A rack that does not exist is not made by its type: any type but the first is refused.
    if (!Rack_exists(rack))
        return type == REFR_TYPE_OF_RACK_RACK ? DB_AOK : DB_VAL;
    if (type > REFR_TYPE_OF_RACK_SINGLE)
        return DB_AOK;
    // The groups beyond the first leave the rack for good, their circuits and points with them;
    // the first group is removed and made again in its place, keeping its circuits and drives.
    Db_putval(1, refr_num_of_sctn_grps_per_rack, rack);
    rack_rebuild_group = Rf_group_in_slot(rack, 1);
    rack_rebuild_keep_circuits = 1;
    Db_forceval(0, refr_num_of_sctn_grps_per_rack, rack);
    Db_forceval(1, refr_num_of_sctn_grps_per_rack, rack);
    rack_rebuild_keep_circuits = 0;
    rack_rebuild_group = 0;
    DIMS_VECTOR v = *args->dims;
    Rack_hot_gas_valve_update(v);
    if (type == REFR_TYPE_OF_RACK_SINGLE)
        Chg_store_direct_of<refr_type_of_rack>(REFR_TYPE_OF_RACK_SINGLE, rack);
    return DB_AOK;
}

DB_STATUS Chg_refr_two_stage_cntl_enabl(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    DIMS_VECTOR v = *args->dims;
    const int32_t rack = v[DK_RK];
    if (!Rf_rack_ok(rack))
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        Db_putval(TWO_STAGE_GROUPS, refr_num_of_sctn_grps_per_rack, rack);
        const int32_t g = Rf_group_in_slot(rack, 1);
        if (Rf_group_ok(g))
            Db_putval(1, rfsg_low_side, g);
    }
    For_rack_groups(v, TWO_STAGE_GROUPS, Suction_rules);
    return DB_AOK;
}

DB_STATUS Chg_rfsg_low_side(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    Set_rack_from_sctn_grp(args);
    const int32_t rack = Chg_dim(args, DK_RK), g = Chg_dim(args, DK_SG);
    if (!Rf_rack_ok(rack))
        return DB_AOK;
    const int32_t first = Rf_group_in_slot(rack, 1);
    const int32_t other = g == first ? Rf_group_in_slot(rack, 2) : first;
    if (Rf_group_ok(other) && other != g)
        Db_putval(Chg_new_num(args) != 0 ? 0 : 1, rfsg_low_side, other);
    return DB_AOK;
}

DB_STATUS Chg_rfsg_cntl_sensor_type(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    Set_rack_from_sctn_grp(args);
    Suction_psi_point_update(*args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfsg_mntr_sctn_temp_enabl(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    Set_rack_from_sctn_grp(args);
    Suction_temp_point_update(*args->dims);
    const int32_t g = Chg_dim(args, DK_SG);
    if (Chg_new_num(args) == 0 && Rf_group_ok(g) && pv::rfsg_despht_sensor(g - 1) == HIGH_SIDE_SENSOR)
        Db_putval(0, rfsg_despht_sensor, g);
    return DB_AOK;
}

DB_STATUS Chg_rfcp_shut_lo_on_sctn_psi_enabl(PARM_CB_ARGS* args)
{
    if (args->written != 0 && args->dims) {
        DIMS_VECTOR v = *args->dims;
        For_rack_groups(v, RF_SLOTS, Suction_psi_point_update);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfcp_shut_lo_on_sctn_tmp_enabl(PARM_CB_ARGS* args)
{
    if (args->written != 0 && args->dims) {
        DIMS_VECTOR v = *args->dims;
        For_rack_groups(v, RF_SLOTS, Suction_temp_point_update);
    }
    return DB_AOK;
}

DB_STATUS Chg_refr_num_of_sctn_groups(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const DIMS_VECTOR v{};
    const bool any = Chg_new_num(args) != 0;
    Chg_odp(any, rfct_inside_dewpoint, v);
    Chg_odp(any, glob_calculated_dewpoint, v);
    return DB_AOK;
}

DB_STATUS Chg_refr_refrigerant(PARM_CB_ARGS* args)
{
    const int32_t rack = Chg_dim(args, DK_RK);
    if (args->written == 0 || !Rf_rack_ok(rack))
        return DB_AOK;
    float temp = OTHER_REFRIGERANT_MAX_SAT_TEMP;
    for (const REFRIGERANT_LIMIT& r : REFRIGERANT_LIMITS)
        if (r.refrigerant == Chg_new_num(args))
            temp = r.max_sat_temp;
    Db_putfval(temp, rfcd_max_sat_temp_sp, rack);
    return DB_AOK;
}

DB_STATUS Chg_refr_racks_id(PARM_CB_ARGS* args)
{
    const int32_t rack = Chg_dim(args, DK_RK);
    if (args->written == 0 || !Rf_rack_ok(rack))
        return DB_AOK;
    const char* id = reinterpret_cast<const char*>(args->new_bytes);
    const char c = id[0];
    if (c == 0)
        return pv::refr_num_of_sctn_grps_per_rack(rack - 1) > 0 ? DB_VAL : DB_AOK;
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
        return DB_VAL;
    // The id another rack shows, stored or its letter by place, is taken.
    char text[sizeof pv::refr_racks_id(0) + 1] = {};
    std::memcpy(text, id, sizeof pv::refr_racks_id(0));
    return Rack_showing_id(rack, text) != 0 ? DB_VAL : DB_AOK;
}

// ---- Change actions: rack auxiliaries ---------------------------------------------------------

DB_STATUS Chg_refr_mntr_phloss_enabl(PARM_CB_ARGS* args)
{
    const int32_t rack = Chg_dim(args, DK_RK);
    if (args->written == 0 || !Rf_rack_ok(rack))
        return DB_AOK;
    DIMS_VECTOR v = *args->dims;
    if (Chg_new_num(args) == 0) {
        Phloss_points(v, false, false);
        Phloss_points(v, true, false);
        Db_putval(0, refr_shut_on_phloss_enabl, rack);
        Db_putval(0, refr_phloss_by_suction, rack);
    } else {
        Phloss_points(v, pv::refr_phloss_by_suction(rack - 1) != 0, true);
    }
    return DB_AOK;
}

DB_STATUS Chg_refr_phloss_by_suction(PARM_CB_ARGS* args)
{
    const int32_t rack = Chg_dim(args, DK_RK);
    if (args->written == 0 || !Rf_rack_ok(rack))
        return DB_AOK;
    DIMS_VECTOR v = *args->dims;
    Phloss_points(v, Chg_old_num(args) != 0, false);
    if (pv::refr_mntr_phloss_enabl(rack - 1))
        Phloss_points(v, Chg_new_num(args) != 0, true);
    return DB_AOK;
}

DB_STATUS Chg_refr_case_lights_ovr_switch(PARM_CB_ARGS* args)
{
    // 0 disabled; 1 On/Off and 2 On/Auto: an on switch; 3 Off/Auto: an off switch; 4 both.
    constexpr int32_t ON_OFF = 1, ON_AUTO = 2, OFF_AUTO = 3, ON_AUTO_OFF = 4;
    if (args->written == 0)
        return DB_AOK;
    const int32_t mode = Chg_new_num(args);
    const DIMS_VECTOR v{};
    Chg_point(mode == ON_OFF || mode == ON_AUTO || mode == ON_AUTO_OFF, refr_case_lights_on, v);
    Chg_point(mode == OFF_AUTO || mode == ON_AUTO_OFF, refr_case_lights_off, v);
    return DB_AOK;
}

DB_STATUS Chg_rfsg_control_despht(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g))
        return DB_AOK;
    const bool on = Chg_new_num(args) != 0;
    for (int32_t p : {rfsg_despht_in, rfsg_despht_out, rfsg_despht_relay})
        Chg_point(on, p, *args->dims);
    if (on)
        Db_forceval(0, rfsg_monitor_despht_temp, g);
    return DB_AOK;
}

DB_STATUS Chg_rfsg_voz_use_suct_float(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written != 0 && Rf_group_ok(g))
        Db_putval(Chg_new_num(args) != 0 ? FLOAT_DYNAMIC : 0, rfsg_float_on_type, g);
    return DB_AOK;
}

DB_STATUS Chg_rfsg_float_on_type(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    const DIMS_VECTOR& v = *args->dims;
    const int32_t type = Chg_new_num(args);
    if (type == FLOAT_DYNAMIC) {
        Chg_odp(false, rfsg_temp_target, v);
        Chg_odp(true, rfct_mlc_circuit, v);
        Chg_odp(true, rfct_mlc_case, v);
        Chg_odp(true, rfsg_algo_reference, v);
    } else {
        Chg_odp(false, rfct_mlc_circuit, v);
        Chg_odp(false, rfct_mlc_case, v);
        Chg_odp(type != 0, rfsg_temp_target, v);
        Chg_odp(type != 0, rfsg_algo_reference, v);
    }
    return DB_AOK;
}

// The pack controller node of rack r is element r of rfgn_pack (and its float setting element r
// of rfsg_voz_use_suct_float), although both run over suction groups: the rest of the system
// looks for them there.
DB_STATUS Chg_refr_pack_enable(PARM_CB_ARGS* args)
{
    const int32_t rack = Chg_dim(args, DK_RK);
    if (args->written == 0 || !Rf_rack_ok(rack))
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        if (Rack_exists(rack))
            Db_putval(DB_POINT_ALLOCATE, rfgn_pack, rack);
        const int32_t node = pv::rfgn_pack(rack - 1);
        if (node != 0) {
            char text[sizeof pv::octl_description(0, 0)] = {};
            Db_gets(text, octl_description, DB_IDX_POINT, node);
            if (text[0] == 0) {
                char name[sizeof text];
                Phrase_with_number(name, sizeof name, Refr_phrase_text(REFR_PHRASE_PACK), rack);
                Db_puts(name, octl_description, DB_IDX_POINT, node);
            }
        }
    } else {
        const int32_t node = pv::rfgn_pack(rack - 1);
        if (node != 0)
            Db_puts("", octl_description, DB_IDX_POINT, node);
        Db_putval(DB_POINT_FREE, rfgn_pack, rack);
        Db_putval(0, rfsg_voz_use_suct_float, rack);
    }
    return DB_AOK;
}

void Heat_reclaim_points_update(const DIMS_VECTOR& v)
{
    const int32_t rack = v[DK_RK];
    if (!Rf_rack_ok(rack))
        return;
    int32_t stages = 0;
    if (pv::rfhr_cntl_enabl(rack - 1)) {
        stages = pv::rfhr_num_of_stages(rack - 1);
        if (stages == 0) {
            Db_putval(1, rfhr_num_of_stages, rack);
            return;
        }
        stages = stages > RECLAIM_STAGES ? RECLAIM_STAGES : stages;
        Chg_points(true, rfhr_outp, 1, stages, rack);
        for (int32_t i = 1; i <= stages; ++i) {
            const bool water = pv::rfhr_type(rack - 1, i - 1) == STAGE_WATER_HEATER;
            Chg_point_at(water, rfhr_water_temp, rack, i);
            Chg_point_at(!water, rfhr_global_inp, rack, i);
        }
    }
    for (int32_t p : {rfhr_outp, rfhr_global_inp, rfhr_water_temp})
        Chg_points(false, p, stages + 1, RECLAIM_STAGES, rack);
}

DB_STATUS Chg_rfhr_cntl_enabl(PARM_CB_ARGS* args)
{
    const int32_t rack = Chg_dim(args, DK_RK);
    if (args->written == 0 || !Rf_rack_ok(rack))
        return DB_AOK;
    if (Chg_new_num(args) == 0) {
        Db_putval(0, rfhr_flush_cyc_enabl, rack);
        Db_putval(0, rfcd_enable_htrclm_target, rack);
    }
    Heat_reclaim_points_update(*args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfhr_num_of_stages(PARM_CB_ARGS* args)
{
    const int32_t rack = Chg_dim(args, DK_RK);
    if (args->written == 0 || !Rf_rack_ok(rack))
        return DB_AOK;
    Chg_range(STAGE_WATER_HEATER, rfhr_type, Count_range_first(args), Count_range_last(args), rack);
    Heat_reclaim_points_update(*args->dims);
    return DB_AOK;
}

