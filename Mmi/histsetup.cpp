/*
 * Chooses which logged data points the history display shows and which HVAC screens suit a unit's
 * control method. Setup_history drives the first half: it finds the category's row in a constant
 * table, empties the display slots, then scans the logged points pass by pass and asks the
 * member's set function whether each candidate belongs. Those functions resolve a point to a
 * parameter and compare its indexes with cur_dim, so cur_dim must hold the selection before the
 * call. The two screen pickers read the same cur_dim and test the unit's equipment in a priority
 * order.
 */
#include "Mmi/histsetup.h"

#include <initializer_list>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"

namespace {

constexpr int32_t NODE_TYPE_PARAMETER = 255;
constexpr int32_t ZONE_SHIFT = 3;               // a panel circuit's zone is zone x 8 + relay
constexpr int32_t PHOTO_TYPE_OUTSIDE = 2;
constexpr int32_t CONTROL_SENSOR_FIXED = 3;     // lite_control_sensor below this: min, max, average
constexpr int32_t SHARED_PHOTO_OFFSET = 2;
constexpr int32_t VIEW_MANUAL = 1;              // hist_disp_dp column of the manual view
constexpr MMI_ID SCREEN_EXHAUST_FANS_STACKED = SCN_01_1308;
constexpr int32_t RACK_EXHAUST_CATEGORY = 35;

// Conditions the pickers ask by id.
constexpr MMI_ID COND_USE_DAMPER = VIF_Use_damper;
constexpr MMI_ID COND_NIGHT_SETBACK_COOLING = VIF_Night_setback_4_Cooling;
constexpr MMI_ID COND_NIGHT_SETBACK_HEATING = VIF_Night_setback_4_Heating;
constexpr MMI_ID COND_NIGHT_SETBACK_DEHUM = VIF_Night_setback_4_dehum;
constexpr MMI_ID COND_USE_DEHUMIDIFICATION = VIF_Use_dehumidification;
constexpr MMI_ID COND_HAVE_AUX_HEATING = VIF_Have_aux_heating;
constexpr MMI_ID COND_HAVE_ANY_HEATING = VIF_Have_any_heating;
constexpr MMI_ID COND_RTC_USES_ANLG_TEMP_CNTL = VIF_RTC_uses_anlg_temp_cntl;
constexpr MMI_ID COND_MUNTERS_DEVICE = VIF_Munters_device;

// The parameter a logged point stands for, and its three indexes.
struct LDP_PARM {
    int32_t pnum;
    int32_t index[3];
};

// Node types a category takes besides logged parameters (255); -1 ends a row.
struct CATEGORY {
    int16_t category;
    int8_t types[6];
    // When false, the scan ends after the first pass and the second list is not consulted.
    bool second_pass;
    bool members;       // false: the display is cleared and nothing ever belongs
    // Null with a count of 0 in rows without lists; In_list then runs no iteration and leaves the
    // pointer alone.
    const uint16_t* pass1;
    int32_t pass1_count;
    const uint16_t* pass2;
    int32_t pass2_count;
};

// Takes the length from the array type at compile time, so adding a parameter to a list needs no
// change to a count.
template <size_t N>
constexpr int32_t Count(const uint16_t (&)[N]) { return static_cast<int32_t>(N); }

// Order inside a list does not affect the display, because In_list tests for presence alone;
// within a pass, slots fill in logged point order. To give a parameter precedence over others,
// place it in the first-pass list.
constexpr uint16_t case1_p1[] = {rfct_temp_cntl_vo, rfct_case_temp,   rfct_temp_cntl,      rfct_mon_defr_oi,
                                 rfct_clean_oi,     rfct_defr,        rfct_fan_cntl,       rfct_target_temp,
                                 rfct_mon_digi_oi,  rfct_pump_out_valve, rfct_equalize_valve};
constexpr uint16_t case1_p2[] = {rfct_dual_temp, rfct_box_door, rfct_shutdown_circ, rfct_antisweat,
                                 rfct_anlg_defr_term, rfct_digi_defr_term};
constexpr uint16_t case2_p1[] = {rfsc_temp};
constexpr uint16_t case2_p2[] = {rfsc_outp};
// For categories 4, 11 and 13 these lists are compared with the parameter number stored in the
// logged point itself, not with the parameter its node is assigned to. Setup_case_history_points
// makes that distinction.
constexpr uint16_t case4_p1[] = {octl_case_temp, octl_target_temp, octl_regulator_status};
constexpr uint16_t case4_p2[] = {octl_valve_od,       octl_hist_defrost_temp, octl_hist_gas_temp,
                                 octl_hist_liq_temp,  octl_hist_super_heat,   octl_hist_super_heat_ref};
constexpr uint16_t case11_p1[] = {octl_dm_current_value};
constexpr uint16_t case13_p1[] = {octl_dc_system_temps};
constexpr uint16_t case13_p2[] = {octl_dc_status};

constexpr uint16_t rack30_p1[] = {rfsg_sctn_psi,          rfsg_target_psi,     rfcp_oil_psi,
                                  rfsg_current_sctn_temp, rfsg_algo_reference, rfsg_temp_target};
constexpr uint16_t rack30_p2[] = {rfcp_outp, rfcp_inp, rfcp_ct, rfcp_dsch_temp};
constexpr uint16_t rack31_p1[] = {rfsg_sctn_psi, rfcp_oil_psi, rfcp_outp,     rfcp_inp,      rfcp_ct,
                                  rfcp_dsch_temp, rfcp_unld,   rfcd_dsch_psi, rfcp_dsch_temp};
constexpr uint16_t rack31_p2[] = {rfcp_inv_reset, rfcp_inv_proof, rfcp_inv_fault, rfcp_inv_bypass};
constexpr uint16_t rack32_p1[] = {rfcd_dsch_psi,           rfcd_dleg_psi,    rfcd_fan_outp,  rfcd_fan_inp,
                                  rfcd_target_dsch_psi_sp, rfcd_target_temp, rfcd_fan_ci_sp, rfcd_fan_co_sp};
constexpr uint16_t rack32_p2[] = {rfcd_fan_ci_sp_dleg,    rfcd_fan_co_sp_dleg,  rfcd_evap_louver_ci_sp,
                                  rfcd_evap_louver_co_sp, rfcd_evap_pump_ci_sp, rfcd_evap_pump_co_sp};
constexpr uint16_t rack33_p1[] = {rfhr_water_temp, rfhr_outp};
constexpr uint16_t rack33_p2[] = {rfhr_global_inp};
constexpr uint16_t rack34_p1[] = {rfsu_outp};
constexpr uint16_t rack34_p2[] = {rfsu_liq_lvl_anlg_inp, rfsu_liq_lvl_digi_inp};
constexpr uint16_t rack35_p1[] = {rffn_fan_outp};
constexpr uint16_t rack35_p2[] = {rffn_fan_inp};

constexpr uint16_t hvac41_p1[] = {hvac_zone_temp, hvcl_cool_stages_outp, hvac_supply_air_snsr};
constexpr uint16_t hvac41_p2[] = {hvac_return_air_snsr, hvcl_frzprot_stat, hvcl_coil_temp, hvcl_liq_temp};
constexpr uint16_t hvac42_p1[] = {hvac_zone_temp, hvht_htrm_stages, hvht_aux_heat_stages};
constexpr uint16_t hvac42_p2[] = {hvac_supply_air_snsr, hvac_return_air_snsr, hvht_htrm_inp};
constexpr uint16_t hvac43_p1[] = {hvac_zone_temp, hvdh_outp};
constexpr uint16_t hvac43_p2[] = {hvdh_inp, hvdh_desiccant_fault, hvdh_compressor_fault, hvcl_cool_stages_outp};
constexpr uint16_t hvac44_p1[] = {hvac_zone_temp, glob_outside_air_temp};
constexpr uint16_t hvac44_p2[] = {hvac_cond_out, hvcl_liq_temp};
// A logged point of a node resolves to the parameter the node is assigned to, so a single address
// parameter is enough to accept whatever value of that node is logged. The same holds for the
// other one-entry address lists.
constexpr uint16_t hvac51_p1[] = {rtc_addr};
constexpr uint16_t hvac52_p1[] = {hvac_ct_addr};
constexpr uint16_t hvac54_p1[] = {hvgn_addr};

constexpr uint16_t lite61_p1[] = {lite_inside_photo, lite_outside_photo, lite_dimmer, lite_zone_relays};
constexpr uint16_t lite61_p2[] = {lite_switch_override, lite_fire_override, lite_burglar_override,
                                  lite_shared_photo,    lite_panel_addr,    lite_ch_addr};

// Each macro expands to the last four members of a row, so a list and its length cannot get out of
// step. They are undefined after the table.
#define PASSES(a, b) a, Count(a), b, Count(b)
#define PASS1(a) a, Count(a), nullptr, 0
#define NO_PASS nullptr, 0, nullptr, 0

// Lookups return the first row with a matching category, so a category needs exactly one row. The
// row of 61 uses all six type entries and has no -1; the search then ends at the array's own
// bound.
constexpr CATEGORY categories[] = {
    {1, {0, 1, 2, 3, -1}, true, true, PASSES(case1_p1, case1_p2)},
    {2, {0, 1, 2, 3, -1}, true, true, PASSES(case2_p1, case2_p2)},
    {4, {4, -1}, true, true, PASSES(case4_p1, case4_p2)},
    {10, {10, -1}, true, false, NO_PASS},
    {11, {11, -1}, false, true, PASS1(case11_p1)},
    {13, {13, -1}, true, true, PASSES(case13_p1, case13_p2)},
    {16, {16, -1}, true, false, NO_PASS},
    {30, {0, 1, 2, 3, -3, -1}, true, true, PASSES(rack30_p1, rack30_p2)},
    {31, {0, 1, 2, 3, 9, -1}, true, true, PASSES(rack31_p1, rack31_p2)},
    {32, {0, 1, 2, 3, -3, -1}, true, true, PASSES(rack32_p1, rack32_p2)},
    {33, {0, 1, 2, 3, -3, -1}, true, true, PASSES(rack33_p1, rack33_p2)},
    {34, {0, 1, 2, 3, -3, -1}, true, true, PASSES(rack34_p1, rack34_p2)},
    {35, {0, 1, 2, 3, -3, -1}, true, true, PASSES(rack35_p1, rack35_p2)},
    {41, {0, 1, 2, 3, -3, -1}, true, true, PASSES(hvac41_p1, hvac41_p2)},
    {42, {0, 1, 2, 3, -3, -1}, true, true, PASSES(hvac42_p1, hvac42_p2)},
    {43, {0, 1, 2, 3, -3, -1}, true, true, PASSES(hvac43_p1, hvac43_p2)},
    {44, {0, 1, 2, 3, -3, -1}, true, true, PASSES(hvac44_p1, hvac44_p2)},
    {51, {0, 1, 2, 3, 5, -1}, false, true, PASS1(hvac51_p1)},
    {52, {0, 1, 2, 3, 12, -1}, false, true, PASS1(hvac52_p1)},
    {53, {-1}, true, false, NO_PASS},
    {54, {0, 1, 2, 3, 16, -1}, false, true, PASS1(hvac54_p1)},
    {61, {0, 1, 2, 3, 7, 14}, true, true, PASSES(lite61_p1, lite61_p2)},
    {71, {16, -1}, false, true, NO_PASS},
    {72, {16, -1}, false, true, NO_PASS},
    {73, {16, -1}, false, true, NO_PASS},
};
#undef PASSES
#undef PASS1
#undef NO_PASS

// Node type 253 of the rack and HVAC rows (written -3 above, a node type the byte cannot hold as
// a positive signed value).
constexpr int8_t NODE_TYPE_253 = -3;
constexpr int32_t NODE_TYPE_253_VALUE = 253;

// The categories each set function takes.
bool Member_takes(HIST_MEMBER member, int32_t category)
{
    // These ranges are wider than the table. Category 5 passes for HIST_CASE but has no row, so
    // Category_row still returns null for it. The check also keeps one member from using another's
    // row: 30 is refused for HIST_CASE although the table holds it.
    switch (member) {
    case HIST_CASE: return category >= 1 && category <= 16;
    case HIST_RACK: return category >= 30 && category <= 35;
    case HIST_HVAC: return category >= 41 && category <= 54;
    case HIST_LITE: return category == 61;
    case HIST_GENERIC: return category >= 71 && category <= 73;
    }
    return false;
}

const CATEGORY* Category_row(HIST_MEMBER member, int32_t category)
{
    if (!Member_takes(member, category))
        return nullptr;
    for (const CATEGORY& c : categories)
        if (c.category == category)
            return &c;
    return nullptr;
}

bool Takes_node_type(const CATEGORY& c, int32_t type)
{
    // Logged parameters are accepted here without being listed in the row. Categories 71 to 73
    // refuse them because their membership is decided by a node number, which a parameter point
    // does not carry.
    if (type == NODE_TYPE_PARAMETER)
        return c.category < 71;
    for (int8_t t : c.types) {
        if (t == -1)
            break;
        // The incoming type is 253 while the stored byte reads as -3, so a plain comparison would
        // miss it and the pair is matched explicitly.
        if (t == type || (t == NODE_TYPE_253 && type == NODE_TYPE_253_VALUE))
            return true;
    }
    return false;
}

// The kind LDP i logs, as its stored byte holds it (NODE_TYPE_PARAMETER, no kind, for a
// parameter).
BDPT_KIND Ldp_kind(int32_t i) { return pv::hist_ldp_node_type(i); }

bool In_list(const uint16_t* list, int32_t count, int32_t pnum)
{
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == pnum)
            return true;
    return false;
}

const CATEGORY* Category_of(int32_t category)
{
    for (const CATEGORY& c : categories)
        if (c.category == category)
            return &c;
    return nullptr;
}

// The list of a pass of a category.
bool In_pass(int32_t category, int32_t pass, int32_t pnum)
{
    // A category without a row has no lists, so nothing is in its passes.
    const CATEGORY* c = Category_of(category);
    if (!c)
        return false;
    // Any pass other than 1 selects the second list; for a row without one its count is 0 and the
    // answer is false.
    return pass == 1 ? In_list(c->pass1, c->pass1_count, pnum) : In_list(c->pass2, c->pass2_count, pnum);
}

// What a logged point stands for.
LDP_PARM Ldp_parm(int32_t ldp)
{
    // Logged points are numbered from 1, the stored arrays from 0.
    const int32_t p = ldp - 1;
    const BDPT_KIND type = Ldp_kind(p);
    const int32_t first = pv::hist_ldp_param_args(p, 0);
    LDP_PARM out{};
    // This test comes first because the first argument means something different here: for a
    // parameter it is an index and is copied as it stands, even when 0, whereas for the other
    // types it is a point or node number that must be at least 1.
    if (Bdpt_kind_number(pv::hist_ldp_node_type(p)) == NODE_TYPE_PARAMETER) {
        out.pnum = pv::hist_ldp_param_num(p);
        for (int32_t k = 0; k < 3; ++k)
            out.index[k] = pv::hist_ldp_param_args(p, k);
    } else if (first < 1) {
        // No point or node is assigned, so the result keeps parameter 0 and zero indexes.
        out.pnum = 0;
    } else if (type <= BDPT_KIND_DIGITAL_LAST) {
        // Point and node numbers also start at 1: first = 12 reads element 11. The kind decides
        // the table, with digital kinds tested before the wider board range, which would otherwise
        // claim them too.
        const int32_t b = first - 1;
        out = {pv::boot_digi_pnum(b), {pv::boot_digi_dim1(b), pv::boot_digi_dim2(b), pv::boot_digi_dim3(b)}};
    } else if (type <= BDPT_KIND_BOARD_LAST) {
        const int32_t b = first - 1;
        out = {pv::boot_anlg_pnum(b), {pv::boot_anlg_dim1(b), pv::boot_anlg_dim2(b), pv::boot_anlg_dim3(b)}};
    } else {
        const int32_t n = first - 1;
        out = {pv::boot_octl_pnum(n), {pv::boot_octl_dim1(n), pv::boot_octl_dim2(n), pv::boot_octl_dim3(n)}};
    }
    return out;
}

int32_t Dims_of(int32_t pnum)
{
    // An unknown parameter counts as having no dimensions. Indexes_match then compares nothing and
    // returns true, so callers must check the parameter before relying on the match.
    const int32_t di = Db_parm_index(pnum);
    return di >= 0 ? parm_def[di].num_dims : 0;
}

// The first `dims` indexes equal the instances.
bool Indexes_match(const LDP_PARM& p, int32_t dims, std::initializer_list<int32_t> want)
{
    int32_t k = 0;
    for (int32_t w : want) {
        // Comparison stops at the parameter's own dimension count. With one dimension and {sg, ct,
        // ca} wanted, sg alone is compared, so a value shared by a whole group belongs to each of
        // its circuits.
        if (k >= dims || k >= 3)
            break;
        if (p.index[k] != w)
            return false;
        ++k;
    }
    return true;
}

// The node a point of a generic category must be on (the group's node at the current
// instances), 0 none.
int32_t Generic_node(int32_t category)
{
    // Zeroed first, so the node is 0 unless the read fills in a point; Member_point then rejects
    // every logged point.
    BDPT_REC rec{};
    if (category == 71)
        Db_getbp(&rec, rfgn_addr, DB_IDX_VECTOR, cur_dim);
    else if (category == 72)
        Db_getbp(&rec, rfgn_pack, DB_IDX_VECTOR, cur_dim);
    else
        Db_getbp(&rec, rfgn_drive, DB_IDX_VECTOR, cur_dim);
    return rec.point;
}

bool Member_point(HIST_MEMBER member, int32_t ldp, int32_t category, int32_t pass, int32_t node)
{
    switch (member) {
    case HIST_CASE: return Setup_case_history_points(ldp, category, pass);
    case HIST_RACK: return Setup_rack_history_points(ldp, category, pass);
    case HIST_HVAC: return Setup_hvac_history_points(ldp, category, pass);
    case HIST_LITE: return Setup_lite_history_points(ldp, category, pass);
    case HIST_GENERIC:
        // Generic membership ignores the pass and the parameter: the logged point must be of kind
        // GN and carry the node number found by Generic_node. Testing node against 0 first stops
        // an unassigned group from matching points whose first argument is 0.
        return node != 0 && Ldp_kind(ldp - 1) == BDPT_KIND_GN &&
               pv::hist_ldp_param_args(ldp - 1, 0) == node;
    }
    return false;
}

// Slots count from 1, and writing 0 as the logged point empties a slot.
void Slot_write(int32_t slot, int32_t ldp) { Gl_putval(ldp, hist_disp_dp, slot, VIEW_MANUAL); }

}  // namespace

bool Setup_case_history_points(int32_t ldp, int32_t category, int32_t pass)
{
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT], ca = cur_dim[DK_CA], sc = cur_dim[DK_SC];
    if (category == 4 || category == 11 || category == 13) {
        // Two different parameters are involved: the logged value's own number decides whether it
        // is in the list, and the node's assignment tells which circuit it belongs to.
        const int32_t own = pv::hist_ldp_param_num(ldp - 1);
        if (!In_pass(category, pass, own))
            return false;
        const LDP_PARM node = Ldp_parm(ldp);
        // Parameter 0 must be excluded explicitly. If it had no dimensions, the index comparison
        // would accept it for any selected circuit.
        return node.pnum != 0 && Indexes_match(node, Dims_of(node.pnum), {sg, ct, ca});
    }
    const LDP_PARM p = Ldp_parm(ldp);
    if (!In_pass(category, pass, p.pnum))
        return false;
    if (category == 1)
        return Indexes_match(p, Dims_of(p.pnum), {sg, ct, ca});
    // These parameters are selected by the single instance sc, so the circuit indexes play no
    // part.
    if (category == 2)
        return p.index[0] == sc;
    return false;
}

bool Setup_rack_history_points(int32_t ldp, int32_t category, int32_t pass)
{
    const LDP_PARM p = Ldp_parm(ldp);
    if (!In_pass(category, pass, p.pnum))
        return false;
    const int32_t rk = cur_dim[DK_RK], sg = cur_dim[DK_SG], cp = cur_dim[DK_CP];
    // These two pressures have the rack as first index, yet rfcd_dsch_psi is also listed under
    // category 31, whose other parameters are compared with sg. Handling them before the switch
    // keeps the rack comparison in whichever category they appear.
    if (p.pnum == rfcd_dsch_psi || p.pnum == rfcd_dleg_psi)
        return p.index[0] == rk;
    switch (category) {
    case 30:
        return p.index[0] == sg;
    case 31: {
        // The comparison follows the parameter's shape: one dimension or fewer compares the group,
        // two compare group and compressor index, and three or more accept the point without
        // looking at its indexes.
        const int32_t dims = Dims_of(p.pnum);
        if (dims >= 3)
            return true;
        return dims == 2 ? p.index[0] == sg && p.index[1] == cp : p.index[0] == sg;
    }
    case 32:
    case 33:
    case 34:
        return p.index[0] == rk;
    case 35:
        // Presence in the category's list is enough here; the selected rack does not narrow the
        // result.
        return true;
    default:
        return false;
    }
}

bool Setup_hvac_history_points(int32_t ldp, int32_t category, int32_t pass)
{
    const LDP_PARM p = Ldp_parm(ldp);
    return In_pass(category, pass, p.pnum) && p.index[0] == cur_dim[DK_AH];
}

bool Setup_lite_history_points(int32_t ldp, int32_t category, int32_t pass)
{
    const LDP_PARM p = Ldp_parm(ldp);
    const int32_t lz = cur_dim[DK_LZ];
    const int32_t photo_type = Db_getval(lite_photo_type, lz);
    if (p.pnum == lite_outside_photo)
        return photo_type == PHOTO_TYPE_OUTSIDE;
    if (p.pnum == lite_shared_photo) {
        // A sensor value below 3 combines the shared photos, so any of them belongs. From 3 up the
        // value names one photo, offset by 2: sensor 5 accepts the point whose index is 3, since 3
        // + 2 = 5.
        const int32_t sensor = Db_getval(lite_control_sensor, lz);
        return photo_type != PHOTO_TYPE_OUTSIDE &&
               (sensor < CONTROL_SENSOR_FIXED || sensor == p.index[0] + SHARED_PHOTO_OFFSET);
    }
    if (p.pnum == lite_burglar_override || p.pnum == lite_fire_override)
        return true;
    if (category != 61 || !In_pass(category, pass, p.pnum))
        return false;
    // For panel kinds the first index is the panel, not a zone, so the zone has to be looked up
    // from panel and circuit. The circuit is the logged point's second argument. A stored value of
    // 42 gives zone 5, as 42 >> 3 = 5, with relay 2 left over.
    const BDPT_KIND type = Ldp_kind(ldp - 1);
    int32_t zone = p.index[0];
    if (type == BDPT_KIND_LP || type == BDPT_KIND_CH) {
        const int32_t circuit = pv::hist_ldp_param_args(ldp - 1, 1);
        const int32_t v = type == BDPT_KIND_CH ? Db_getval(lite_cutler_zone, p.index[0], circuit)
                                               : Db_getval(lite_dererezid_zone, p.index[0], circuit);
        zone = v >> ZONE_SHIFT;
    }
    return zone == lz;
}

void Setup_history(HIST_MEMBER member, int32_t category)
{
    // The exhaust fan screen replaces whatever category the caller passed, and must do so before
    // the row lookup so that the lists and the stored list_level agree.
    if (member == HIST_RACK && Screen_on_stack(SCREEN_EXHAUST_FANS_STACKED))
        category = RACK_EXHAUST_CATEGORY;
    const CATEGORY* c = Category_row(member, category);
    // An unsupported category returns before the first write, so the display keeps its previous
    // contents.
    if (!c)
        return;
    if (member != HIST_CASE)
        Gl_putval(category, list_level, 1);
    Gl_putval(0, hist_disp_auto_view);
    // Emptying comes before the scan, so a category whose members flag is false, or one with no
    // matching points, shows an empty display rather than the last selection.
    for (int32_t s = 1; s <= HIST_SLOTS; ++s)
        Slot_write(s, 0);
    const int32_t logged = Db_getval(hist_num_of_ldps);
    // Looked up once, since the node stays the same for the whole scan.
    const int32_t node = member == HIST_GENERIC ? Generic_node(category) : 0;
    int32_t filled = 0;
    for (int32_t pass = 1; pass <= 2 && c->members; ++pass) {
        if (pass == 2 && !c->second_pass)
            break;
        for (int32_t ldp = 1; ldp <= HIST_LDP_COUNT; ++ldp) {
            // Leaves the inner loop alone; a following pass stops here at its first point. With at
            // least five points logged, three matches in the first pass and four in the second
            // give slots 1 to 3 to the first pass and slots 4 and 5 to the first two of the
            // second.
            if (filled >= HIST_SLOTS || filled >= logged)
                break;
            // A creation time of 0 marks an entry that is not in use; its other fields are not
            // examined.
            if (pv::hist_ldp_create_time(ldp - 1) == 0)
                continue;
            if (!Takes_node_type(*c, Bdpt_kind_number(pv::hist_ldp_node_type(ldp - 1))))
                continue;
            if (!Member_point(member, ldp, category, pass, node))
                continue;
            Slot_write(++filled, ldp);
        }
    }
    if (filled > 0)
        for (int32_t s = filled + 1; s <= HIST_SLOTS; ++s)
            Slot_write(s, 0);
    special_push_stack = 1;
    Gl_putval(0, hist_disp_start_time);
}

void Get_hvac_setting_screen(MMI_ID* screen)
{
    const int32_t ah = cur_dim[DK_AH];
    // Conditions are evaluated as the chains below reach them, so a later one is not called once
    // an earlier choice has matched.
    const auto cond = [](MMI_ID id) { return Call_condition_fn(id) != 0; };
    const bool cool = Db_getval(hvcl_num_of_cool_stages, ah) != 0;
    MMI_ID s = 0;
    switch (Db_getval_of<hvac_cntl_mthd>(ah)) {
    case HVAC_CNTL_MTHD_AHU:
    case HVAC_CNTL_MTHD_RTU:
        // Cooling wins over heating, and heating over dehumidification: a unit with both cooling
        // stages and auxiliary heat opens the cooling screen. With none of them the result is 0.
        s = cool ? SCN_02_0102
            : cond(COND_HAVE_AUX_HEATING) ? SCN_02_0202
            : Db_getval(hvht_num_of_htrm_stages, ah) != 0 ? SCN_02_0205
            : cond(COND_USE_DEHUMIDIFICATION) ? SCN_02_0302
                                               : 0;
        break;
    case HVAC_CNTL_MTHD_RTC:
        s = cool || cond(COND_RTC_USES_ANLG_TEMP_CNTL) ? SCN_02_0132
            : cond(COND_HAVE_ANY_HEATING)              ? SCN_02_0232
            : cond(COND_USE_DEHUMIDIFICATION)          ? SCN_02_0332
                                                       : 0;
        break;
    case HVAC_CNTL_MTHD_RI4:
        s = cool ? SCN_02_0710
            : cond(COND_HAVE_ANY_HEATING) ? SCN_02_0709
            : cond(COND_USE_DEHUMIDIFICATION) ? SCN_02_0702
            : Db_getval(hvac_num_cond_fans, ah) != 0 ? SCN_02_0705
                                                      : 0;
        break;
    case HVAC_CNTL_MTHD_CARRIER:
        s = SCN_02_1227;
        break;
    case HVAC_CNTL_MTHD_GENERIC:
        // This picker changes the selection as well as reading it. With no device slot chosen it
        // selects slot 1, and a second call for the same unit therefore takes the other branch.
        // The change happens even when the caller passes a null pointer.
        if (cur_dim[DK_DFILE] == 0) {
            cur_dim[DK_DFILE] = 1;
            s = SCN_02_0001;
        } else {
            s = cond(COND_MUNTERS_DEVICE) ? SCN_02_1069 : 0;
        }
        break;
    default:
        s = 0;
        break;
    }
    if (screen)
        *screen = s;
}

void Get_hvac_schedule_screen(MMI_ID* screen)
{
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(cur_dim[DK_AH]);
    MMI_ID s = 0;
    // Other control methods have no schedule screen here and give 0. For these three, the damper
    // schedule comes first, then the night setbacks for cooling, heating and dehumidification.
    if (method == HVAC_CNTL_MTHD_AHU || method == HVAC_CNTL_MTHD_RTU || method == HVAC_CNTL_MTHD_RI4) {
        s = Call_condition_fn(COND_USE_DAMPER)               ? SCN_02_0110
            : Call_condition_fn(COND_NIGHT_SETBACK_COOLING) ? SCN_02_0103
            : Call_condition_fn(COND_NIGHT_SETBACK_HEATING) ? SCN_02_0203
            : Call_condition_fn(COND_NIGHT_SETBACK_DEHUM)   ? SCN_02_0708
                                                            : 0;
    }
    if (screen)
        *screen = s;
}
