/*
 * Carries out what follows from writing a point reference or a circuit's node count. Most actions
 * first ask Got_point or Lost_point whether the element gained or lost a point, then write through
 * the element's reference into that point, or through the old point number once the reference is
 * 0. Node counts take a longer path through Circuit_nodes: free, allocate, group, then name, each
 * step relying on the one before. The defrost query only reads, and two change flags are set for
 * the editing screens and cleared on reset.
 */
#include "db/changes/chg_points.h"

#include <algorithm>
#include <cstring>

#include "db/changes/chg_common.h"
#include "db/changes/chg_refr_util.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dispname.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/text.h"

namespace {
// Value types given by the members with more to do.
constexpr int32_t VT_LEAK_DEFAULT = 25, VT_LEAK_TYPE2 = 26, VT_LEAK_TYPE3 = 42;
constexpr int32_t VT_KW = 43, VT_PULSE = 24;
constexpr int32_t EMON_SAMPLE_RESTART = 65537;
// The relative selector of a point kind's address table.
constexpr int32_t SELECTOR_ADDRESS_TABLE = 0;
// Leaves 50 ids to each suction group, so group ids stay distinct while circuit numbers run from 1
// to 50.
constexpr int32_t GROUP_ID_PER_SG = 50;
constexpr int32_t NODE_LIST_SIZE = 256;
constexpr char CASE_LETTER_BASE = 96;   // case n shows as the character n + 96 ("a" for 1)
constexpr int32_t SCTN_GRP_LETTERS = 26;
constexpr const char* USER_DEFINED_FIXTURE = "User_Def_";

// The kinds Get_circuit_defrost_info reports for circuit types that have no defrost type parameter
// of their own.
constexpr int32_t DEFROST_HOT_GAS = 2, DEFROST_ELECTRIC = 4;
constexpr int32_t GSP_USAGE_DEFROST_A = 4, GSP_USAGE_DEFROST_B = 5;
constexpr int32_t GN_DEFROST_MINUTES = 15;
constexpr int32_t SECONDS_PER_MINUTE = 60;

// The value type `code` into the point the element refers to (the point-reference form).
void Set_value_type(PARM_CB_ARGS* args, int32_t type_pnum, int32_t code)
{
    // A parameter without dimensions has no index vector to pass on; otherwise the element's own
    // vector selects which reference is followed to the point.
    if (parm_def[args->def_index].num_dims == 0)
        Db_putval(code, type_pnum, args->pnum);
    else
        Db_putval(code, type_pnum, args->pnum, DB_IDX_VECTOR, args->dims);
}

bool Got_point(const PARM_CB_ARGS* args) { return args->written != 0 && Chg_new_num(args) != 0; }
bool Lost_point(const PARM_CB_ARGS* args) { return args->written != 0 && Chg_new_num(args) == 0; }

// The node the element now holds learns whose it is: `link_pnum` of the node (the point-reference
// form) := the element's index in dimension `dim` (the meter or the HVAC unit).
void Tell_node_its_owner(PARM_CB_ARGS* args, int dim, int32_t link_pnum)
{
    Db_putval(Chg_dim(args, dim), link_pnum, args->pnum, DB_IDX_VECTOR, args->dims);
}

// A node given back: the generic node of the old value keeps no device slot.
void Release_device_slot(const PARM_CB_ARGS* args)
{
    // The element now holds 0 and can no longer lead to the node, so the old value serves directly
    // as the point number.
    const int32_t old = Chg_old_num(args);
    if (old != 0)
        Db_putval(0, octl_generic_file_idx, DB_IDX_POINT, old);
}

// An energy meter's input assigned: its value type, and the meter starts sampling anew.
void Meter_input(PARM_CB_ARGS* args, int32_t code, bool clear_peak)
{
    Set_value_type(args, anlg_value_type, code);
    const int32_t meter = Chg_dim(args, DK_EM);
    Db_putval(EMON_SAMPLE_RESTART, emon_last_sample, meter);
    Db_putval(0, emon_samples, meter, DB_IDX_ALL);
    // The peak is stored in the meter's node and reached through emon_addr, so a meter without a
    // node has nothing to clear.
    if (clear_peak && pv::emon_addr(meter - 1) != 0)
        Db_putval(0, octl_emon_peak_kw, emon_addr, meter);
}

// The count of a circuit's nodes: all freed, then the new count allocated, grouped and named.
void Circuit_nodes(PARM_CB_ARGS* args, int32_t point_pnum, BDPT_KIND kind)
{
    if (args->written == 0)
        return;
    // The order matters: the group step looks the nodes up and naming writes through their
    // references, so both must follow the allocation. The rack is set first because the index
    // vector is used throughout.
    Set_rack_from_sctn_grp(args);
    Circuit_node_refs_update(args, point_pnum);
    Circuit_node_group_update(args, kind);
    Circuit_point_naming(args);
}

char Sctn_grp_letter(int32_t sg)
{
    const int32_t id = pv::rfsg_sctn_grps_id(sg - 1);
    const char* text = Chg_list_text(LIST_SCTN_GRP_LETTER, id);
    if (text[0])
        return text[0];
    // The list's letters: 0 to 25 are "A" to "Z", anything else a blank.
    return id >= 0 && id < SCTN_GRP_LETTERS ? static_cast<char>('A' + id) : ' ';
}

// Where a circuit type keeps its case points: the number of cases, the reference to each case's
// point, and the name parameter of that kind of point.
struct CASE_POINTS {
    int32_t count_pnum, point_pnum, name_pnum;
};

// False means the circuit has no case points to name, and cp is left unset. Types not listed fall
// back to the case temperature sensors, which are analog points and so use anlg_name instead of
// octl_name.
bool Case_points_of(RFCT_TYPE type, CASE_POINTS* cp)
{
    switch (type) {
    case RFCT_TYPE_N59X_CASE_CTRL: *cp = {rf59_num_of_qzc594s_in_circ, rf59_addr, octl_name}; return true;
    case RFCT_TYPE_NOT_AVAILABLE: return false;
    case RFCT_TYPE_DERU: *cp = {rfdm_num_of_dm_in_circ, rfdm_addr, octl_name}; return true;
    case RFCT_TYPE_RUZ: *cp = {rfdc_num_of_dc_in_circ, rfdc_addr, octl_name}; return true;
    case RFCT_TYPE_GENERIC: *cp = {rfgn_num_of_gn_in_circ, rfgn_addr, octl_name}; return true;
    default: *cp = {rfct_num_of_sensors_per_circ, rfct_case_temp, anlg_name}; return true;
    }
}
}  // namespace

void Circuit_node_refs_update(PARM_CB_ARGS* args, int32_t point_pnum)
{
    const int32_t sg = Chg_dim(args, DK_SG), ct = Chg_dim(args, DK_CT);
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    // All old references are freed before any is allocated, even those that stay within the new
    // count. Going from 4 to 2 frees 1 to 4 and then allocates 1 and 2 afresh.
    if (old > 0)
        Db_putval(DB_POINT_FREE, point_pnum, sg, ct, DB_IDX_RANGE, 1, old);
    // Nodes go only to a circuit that exists and is of their type.
    for (int32_t k = 1; k <= now && k <= dim_kind[DK_CA].count; ++k) {
        const int32_t idx[3] = {sg, ct, k};
        if (Refr_point_owner_usable(point_pnum, idx, 3))
            Db_putval(DB_POINT_ALLOCATE, point_pnum, sg, ct, k);
    }
}

void Circuit_node_group_update(PARM_CB_ARGS* args, BDPT_KIND kind)
{
    const int32_t sg = Chg_dim(args, DK_SG), ct = Chg_dim(args, DK_CT);
    // The first byte holds the number of nodes found and the point numbers follow from index 1, so
    // 256 bytes have room for 255 nodes.
    uint8_t list[NODE_LIST_SIZE];
    if (Bdpt_list_by_name(list, sizeof list, kind, "SG%02dCT%02d", sg, ct) != 0 || list[0] == 0)
        return;
    // Suction group 3, circuit 7 gives 2 x 50 + 7 = 107.
    const int32_t id = (sg - 1) * GROUP_ID_PER_SG + ct;
    for (int32_t k = 1; k <= list[0]; ++k) {
        Db_putval(list[0], octl_group_size, DB_IDX_POINT, list[k]);
        Db_putval(id, octl_group_id, DB_IDX_POINT, list[k]);
        Db_putval(1, octl_init_flag, DB_IDX_POINT, list[k]);
    }
}

bool Point_value_type_of(int32_t pnum, int32_t* type_pnum, int32_t* code)
{
    const POINT_VALUE_TYPE* end = point_value_type + POINT_VALUE_TYPE_COUNT;
    // The binary search needs point_value_type sorted by ascending pnum; an entry out of order
    // could be missed. When nothing matches, both outputs keep their values.
    const POINT_VALUE_TYPE* e = std::lower_bound(point_value_type, end, pnum,
                                                 [](const POINT_VALUE_TYPE& a, int32_t n) { return a.pnum < n; });
    if (e == end || e->pnum != pnum)
        return false;
    *type_pnum = e->type_pnum;
    *code = e->code;
    return true;
}

DB_STATUS Chg_point_value_type(PARM_CB_ARGS* args)
{
    if (!Got_point(args))
        return DB_AOK;
    int32_t type_pnum = 0, code = 0;
    if (Point_value_type_of(args->pnum, &type_pnum, &code))
        Set_value_type(args, type_pnum, code);
    return DB_AOK;
}

DB_STATUS Chg_glob_leak_detect(PARM_CB_ARGS* args)
{
    if (!Got_point(args))
        return DB_AOK;
    // The leak type is read when the input is assigned: IR_F4_R gives code 26, OTHER gives 42 and
    // the remaining types give 25. The array is 0-based, hence the index less 1.
    const GLOB_LEAK_TYPE type = pv::glob_leak_type(Chg_dim(args, DK_LEAK) - 1);
    Set_value_type(args, anlg_value_type,
                   type == GLOB_LEAK_TYPE_IR_F4_R ? VT_LEAK_TYPE2 : type == GLOB_LEAK_TYPE_OTHER ? VT_LEAK_TYPE3 : VT_LEAK_DEFAULT);
    return DB_AOK;
}

DB_STATUS Chg_emon_eci_kw_input(PARM_CB_ARGS* args)
{
    if (Got_point(args))
        Meter_input(args, VT_KW, true);
    return DB_AOK;
}

DB_STATUS Chg_emon_pulse_input(PARM_CB_ARGS* args)
{
    // A pulse input on a volume meter restarts the sampling like the others but leaves the node's
    // peak kW as it is.
    if (Got_point(args))
        Meter_input(args, VT_PULSE, pv::emon_is_an_emon(Chg_dim(args, DK_EM) - 1) != EMON_IS_AN_EMON_PULSE_VOL);
    return DB_AOK;
}

DB_STATUS Chg_emon_addr(PARM_CB_ARGS* args)
{
    if (Got_point(args))
        Tell_node_its_owner(args, DK_EM, emon_octl_to_emon);
    return DB_AOK;
}

DB_STATUS Chg_emgn_addr(PARM_CB_ARGS* args)
{
    // The two halves exclude each other: the owner link is written only for a new value other than
    // 0, the slot released only for a new value of 0.
    Chg_emon_addr(args);
    if (Lost_point(args))
        Release_device_slot(args);
    return DB_AOK;
}

DB_STATUS Chg_hvcr_addr(PARM_CB_ARGS* args)
{
    if (Got_point(args))
        Tell_node_its_owner(args, DK_AH, hvcr_ah_num);
    return DB_AOK;
}

DB_STATUS Chg_hvac_ct_addr(PARM_CB_ARGS* args)
{
    if (Got_point(args))
        Tell_node_its_owner(args, DK_AH, hvac_ct_ah_num);
    return DB_AOK;
}

DB_STATUS Chg_gn_release_on_clear(PARM_CB_ARGS* args)
{
    if (Lost_point(args))
        Release_device_slot(args);
    return DB_AOK;
}

DB_STATUS Chg_rfgn_is_multi_evap(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // Passing through 0 empties the circuit first, so the following 1 is a change even where the
    // count was already 1, and a single node is allocated afresh.
    Db_putval(0, rfgn_num_of_gn_in_circ, DB_IDX_VECTOR, args->dims);
    Db_putval(1, rfgn_num_of_gn_in_circ, DB_IDX_VECTOR, args->dims);
    return DB_AOK;
}

DB_STATUS Chg_emon_wnp_comm_type(PARM_CB_ARGS* args)
{
    const int32_t meter = Chg_dim(args, DK_EM);
    // The 0 goes through emon_addr into the address table of the meter's node; emon_addr itself
    // keeps its assignment. Without a node there is nothing to reach.
    if (args->written != 0 && meter >= 1 && pv::emon_addr(meter - 1) != 0)
        Db_putval(0, SELECTOR_ADDRESS_TABLE, emon_addr, meter);
    return DB_AOK;
}

DB_STATUS Chg_rfdc_num_of_dc_in_circ(PARM_CB_ARGS* args)
{
    Circuit_nodes(args, rfdc_addr, BDPT_KIND_DC);
    return DB_AOK;
}

DB_STATUS Chg_rfgn_num_of_gn_in_circ(PARM_CB_ARGS* args)
{
    Circuit_nodes(args, rfgn_addr, BDPT_KIND_GN);
    return DB_AOK;
}

void Circuit_point_naming(PARM_CB_ARGS* args)
{
    if (!args->dims)
        return;
    Set_rack_from_sctn_grp(args);
    const int32_t rack = Chg_dim(args, DK_RK), sg = Chg_dim(args, DK_SG), ct = Chg_dim(args, DK_CT);
    // A rack number below 1 is let through and shows as a blank letter, but a group or circuit out
    // of range would index outside the arrays read below.
    if (rack > dim_kind[DK_RK].count || sg < 1 || ct < 1 || sg > dim_kind[DK_SG].count || ct > dim_kind[DK_CT].count)
        return;
    // The rack's letter as the circuit's own name and the LCD give it: its id, or the letter of
    // its number while the rack has no id.
    const char rack_letter = rack >= 1 ? Rack_name_letter(rack) : ' ';
    const char group_letter = Sctn_grp_letter(sg);
    const int32_t fixture = pv::rfct_fixture_name_num(sg - 1, ct - 1);
    // Sized from the edited name plus 64 characters, since the prefix may come from either the
    // circuit's own name or the fixture list; both copies are bounded and leave room for the
    // terminator.
    char prefix[sizeof pv::rfct_edited_name(0, 0) + 64];
    if (Chg_list_entry_is(LIST_CASE_FIXTURE, fixture, USER_DEFINED_FIXTURE))
        Str_copy_bounded(prefix, pv::rfct_edited_name(sg - 1, ct - 1), sizeof pv::rfct_edited_name(0, 0) - 1);
    else
        Str_copy_bounded(prefix, Chg_list_text(LIST_CASE_FIXTURE, fixture), sizeof prefix - 1);
    CASE_POINTS cp;
    if (!Case_points_of(pv::rfct_type(sg - 1, ct - 1), &cp))
        return;
    const int32_t count = Db_getval(cp.count_pnum, sg, ct);
    const int32_t name_size = parm_def[Db_parm_index(cp.name_pnum)].elem_size;
    const int32_t cases = dim_kind[DK_CA].count;
    // A copy, because the loop changes the case index and the caller's vector must keep its own.
    DIMS_VECTOR v = *args->dims;
    // With prefix "Dairy", rack B, group A and circuit 3, a single case is named "Dairy BA3",
    // while two cases become "Dairy BA3a" and "Dairy BA3b". The loop also stops at the size of the
    // case dimension, should the count exceed it.
    for (int32_t i = 1; i <= count && i <= cases; ++i) {
        v[DK_CA] = i;
        char name[FORMAT_PREFIXED_MAX + 1];
        if (count < 2)
            Format_prefixed(name, name_size - 1, prefix, " %c%c%d", rack_letter, group_letter, ct);
        else
            Format_prefixed(name, name_size - 1, prefix, " %c%c%d%c", rack_letter, group_letter, ct,
                            static_cast<char>(CASE_LETTER_BASE + i));
        Db_puts(name, cp.name_pnum, cp.point_pnum, DB_IDX_VECTOR, &v);
    }
}

void Get_circuit_defrost_info(int32_t g, int32_t c, int32_t* kind, int32_t* per_day, int32_t* minutes,
                              int32_t* start_pnum)
{
    *kind = 0;
    *per_day = 0;
    // Out-of-range indexes leave only the zeros set above; minutes and start_pnum are untouched,
    // so a caller must check the kind or the number per day before using them.
    if (g < 0 || c < 0 || g >= dim_kind[DK_SG].count || c >= dim_kind[DK_CT].count)
        return;
    const bool auto_drip = pv::rfct_defr_auto_include_drip(g) != 0;
    switch (pv::rfct_type(g, c)) {
    case RFCT_TYPE_OWN_SENSORS: {
        *kind = pv::rfct_defr_type(g, c);
        *per_day = pv::rfct_defr_num_per_day(g, c);
        // The alternate interval applies only while the dual-temperature input is enabled and
        // currently on. Db_getval takes 1-based indexes where the pv accessors take 0-based ones,
        // hence the + 1.
        const bool alternate = pv::rfct_dual_temp_enable(g, c) != 0 &&
                               Db_getval(digi_current_value, rfct_dual_temp, g + 1, c + 1) != 0;
        int32_t m = alternate ? pv::rfct_alt_defr_interval(g, c) : pv::rfct_defr_interval(g, c);
        if (pv::rfct_pump_out_enabl(g, c))
            m += pv::rfct_defr_pump_out_interval(g, c);
        // Drip-down is stored in seconds and whole minutes are added, so 90 s counts as 1.
        // Equalizing counts only along with drip-down. An interval of 30, pump-out of 5, drip-down
        // of 120 s and equalizing of 3 give 30 + 5 + 2 + 3 = 40 minutes.
        if (auto_drip) {
            m += pv::rfct_defr_dripdown_interval(g, c) / SECONDS_PER_MINUTE;
            if (pv::rfct_equalize_enabl(g, c))
                m += pv::rfct_defr_equalize_interval(g, c);
        }
        *minutes = m;
        *start_pnum = rfct_defr_start_time;
        break;
    }
    case RFCT_TYPE_N59X_CASE_CTRL:
        // Without defrost control the zeros set at the top stand, which tells the caller there is
        // no defrost.
        if (pv::rf59_defr_cntl(g, c) == 0)
            break;
        *kind = pv::rf59_defr_is_electric(g, c) ? DEFROST_ELECTRIC : DEFROST_HOT_GAS;
        *per_day = pv::rf59_defr_num_per_day_sp(g, c);
        *minutes = pv::rf59_defr_duration_sp(g, c) +
                   (auto_drip && pv::rf59_defr_dripdown_cntl(g, c) ? pv::rf59_defr_dripdown_delay_sp(g, c) / SECONDS_PER_MINUTE
                                                                   : 0);
        *start_pnum = rf59_defr_start_time_sp;
        break;
    case RFCT_TYPE_RUZ:
        // A count of 0 likewise means no defrost. The electric flag is read from the same rf59
        // parameter as for the case controller type.
        if (pv::rfdm_num_of_defr(g, c) == 0)
            break;
        *kind = pv::rf59_defr_is_electric(g, c) ? DEFROST_ELECTRIC : DEFROST_HOT_GAS;
        *per_day = pv::rfdm_num_of_defr(g, c);
        *minutes = pv::rfdc_max_time(g, c) + (auto_drip ? pv::rfdc_drip_down_delay(g, c) : 0);
        *start_pnum = rfdc_start_time;
        break;
    case RFCT_TYPE_GENERIC: {
        // Only the circuit's first node is consulted; its defrost schedule stands for the whole
        // circuit.
        const int32_t node = pv::rfgn_addr(g, c, 0);
        if (node == 0)
            break;
        const int32_t sched = pv::octl_gsp_defrost(node - 1);
        // Schedule numbers are 1-based, and 0 or a number beyond the dimension would index outside
        // the schedule arrays.
        if (sched < 1 || sched > dim_kind[DK_GSP].count)
            break;
        const int32_t usage = pv::gsp_usage(sched - 1);
        // A schedule used for anything but defrost is ignored. For the two defrost usages the kind
        // is reported as hot gas and the duration as a fixed 15 minutes; only the number per day
        // comes from the schedule.
        if (usage != GSP_USAGE_DEFROST_A && usage != GSP_USAGE_DEFROST_B)
            break;
        *kind = DEFROST_HOT_GAS;
        *per_day = pv::gsp_sched_num(sched - 1);
        *minutes = GN_DEFROST_MINUTES;
        *start_pnum = gsp_sched_ontime;
        break;
    }
    default:
        break;
    }
}

uint8_t stepParmChngd = 0;
uint8_t AoPredefParmChngd = 0;

DB_STATUS Chg_anlg_step_parm(PARM_CB_ARGS* args)
{
    // Set only here and cleared elsewhere, so several writes in one editing session count as one
    // change.
    if (args->written != 0)
        stepParmChngd = 1;
    return DB_AOK;
}

DB_STATUS Chg_anlg_ao_predef_parm(PARM_CB_ARGS* args)
{
    constexpr int32_t PREDEF_NONE = 3;   // types below it hold no predefined value
    if (args->written == 0)
        return DB_AOK;
    // The type clears the predefined value of the point written, whoever writes it (the MMI, the
    // web, the Session or the other unit), never that of another point.
    if (args->pnum == anlg_ao_predef_type && Chg_new_num(args) < PREDEF_NONE)
        Db_putval(0, anlg_ao_predef_value, DB_IDX_POINT, Chg_dim(args, DK_ANLG));
    // Set for a write of any parameter tied to this action, not only of the type, and after the
    // predefined value has been cleared.
    AoPredefParmChngd = 1;
    return DB_AOK;
}

void Chg_points_reset()
{
    stepParmChngd = 0;
    AoPredefParmChngd = 0;
}

namespace {
// Ties the flags to the database stage of a host reset, so that a change noted before it is not
// carried over.
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_points", Chg_points_reset};
}
