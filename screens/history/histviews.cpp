/*
 * Chooses which logged points the history views draw, moves the time window they cover, and builds
 * the lists from which points are picked. The list builders start a list, scan the logged points,
 * append the matching ones and publish the row count last; the object lists share one scan and
 * differ in the predicate handed to it. Pens, window start and lists live in database globals,
 * while a few file variables carry the row count, the node sought and the view that opened the
 * statistics. The energy screens select a range of days for the current meter.
 */
#include "screens/history/histviews.h"

#include <initializer_list>

#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "control/energy/emonhist.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/histcommon.h"
#include "db/parmdef.h"
#include "db/pointkind.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens/common/members.h"
#include "screens/common/paging.h"

namespace {

constexpr int32_t TABLE_SAMPLES = 12;
constexpr int32_t STATS_SPAN = 86400;
constexpr int32_t SECONDS_PER_DAY = 86400;
constexpr int32_t LIST_ROWS = 600;
// Marks a point logged directly as a parameter, as opposed to one logged through a numbered input,
// output or device point.
constexpr BDPT_KIND KIND_NONE = HIST_PARAM_KIND;
// These three codes scroll by a number of samples; Scroll_step takes every other code as a rate
// number and moves by that rate's seconds.
constexpr int32_t SCROLL_ONE = 12, SCROLL_HALF = 13, SCROLL_SCREEN = 14;
constexpr int32_t CELL_ANSWER = 0, CELL_DONE = 1;
constexpr int32_t ALL_DAYS_LAST = 65535;
constexpr int32_t DAYS_PER_WEEK = 7;
constexpr int32_t SUNDAY = 7;
constexpr int32_t DECEMBER = 12;
// Rows per page of list screens without rows of their own; a screen with list rows pages by them.
constexpr uint8_t LIST_ROWS_PER_PAGE = 6;
constexpr uint8_t OBJECT_ROWS_PER_PAGE = 16;

// The MMI's active screen (the set functions' selection of which view leaves).
MMI_ID stats_opened_by = 0;

int32_t Rate() { return static_cast<int32_t>(Hist_rate_seconds(pv::hist_disp_display_rate())); }
int32_t Samples() { return pv::hist_disp_graph_num_of_samples(); }
int32_t Start() { return pv::hist_disp_start_time(); }
void Move_start(int32_t d) { Gl_putval(Start() + d, hist_disp_start_time); }

// The accessor counts from 0 and Gl_putval from 1, so Pen subtracts one from both indexes and
// Set_pen does not. Callers of either use 1-based pens and columns, and 0 stands for an empty pen.
int32_t Pen(int32_t pen, int32_t column) { return pv::hist_disp_dp(pen - 1, column - 1); }
void Set_pen(int32_t pen, int32_t column, int32_t ldp) { Gl_putval(ldp, hist_disp_dp, pen, column); }

// Checks the range before reading, so any number may be passed, including the 0 of an empty pen.
// Ldp_kind has no such check and needs a number already known to be in range.
bool Ldp_exists(int32_t l) { return l >= 1 && l <= HIST_LDP_MAX && pv::hist_ldp_create_time(l - 1) != 0; }
BDPT_KIND Ldp_kind(int32_t l) { return pv::hist_ldp_node_type(l - 1); }

// Moves the start of the window by one step and leaves its length alone. Scrolling first ends
// real-time sampling.
void Scroll_step(bool forward)
{
    if (pv::hist_disp_sampling_realtime())
        Gl_putval(0, hist_disp_sampling_realtime);
    // The table shows a fixed 12 samples, whatever sample count is set for the graph.
    const int32_t n = current_screen_moi == HIST_VIEW_SCREEN_TABLE ? TABLE_SAMPLES : Samples();
    const int32_t r = Rate();
    int32_t step = 0;
    switch (pv::hist_disp_scroll_rate()) {
    case SCROLL_ONE: step = r; break;
    // Multiplying before halving keeps the half sample of an odd count: 5 samples at 60 seconds
    // give 150 seconds, where 5 / 2 taken first would give 120.
    case SCROLL_HALF: step = r * n / 2; break;
    case SCROLL_SCREEN: step = r * n; break;
    default: step = static_cast<int32_t>(Hist_rate_seconds(pv::hist_disp_scroll_rate())); break;
    }
    Move_start(forward ? step : -step);
    Refresh_request(REFRESH_REDRAW);
}

// ---- Display lists ---------------------------------------------------------------------------

int32_t rows_listed = 0;

// Must run before the first List_add of a build, since rows are numbered on from rows_listed. The
// published list_count keeps its former value until List_end.
void List_start(uint8_t per_page)
{
    flds_per_page = Screen_list_rows(per_page);
    rows_listed = 0;
}

// Appends the LDP's row; false when the list is full.
bool List_add(int32_t l)
{
    if (rows_listed >= LIST_ROWS)
        return false;
    const int32_t n = ++rows_listed;
    Gl_putval(pv::hist_ldp_param_num(l - 1), list_pnum, n);
    Gl_putval(pv::hist_ldp_param_args(l - 1, 0), list_arg1, n);
    Gl_putval(pv::hist_ldp_param_args(l - 1, 1), list_arg2, n);
    Gl_putval(pv::hist_ldp_param_args(l - 1, 2), list_arg3, n);
    Gl_putval(l, list_ldp, n);
    Gl_putval(0, list_odp, n);
    return true;
}

// Appends the LDP's row with the kind of its point.
void List_add_kind(int32_t l, BDPT_KIND kind)
{
    // The kind is written only when a row was added. On a full list rows_listed still names the
    // last row, and that row's kind would be overwritten.
    if (List_add(l))
        Gl_putval(Bdpt_kind_number(kind), list_nodetype, rows_listed);
}

void List_end() { Gl_putval(rows_listed, list_count); }

struct DISPLAY_KIND {
    int32_t number;
    BDPT_KIND kind;
};
// The light panels' list is the screen numbered 469 ("Hist Display - Sq D", the one whose
// datapoint names read each row's own panel kind); it lists both panel kinds.  No screen lists the
// logged points of the RXT drives by kind.
constexpr DISPLAY_KIND DISPLAY_KINDS[] = {
    {436, BDPT_KIND_CR}, {439, BDPT_KIND_GN}, {453, BDPT_KIND_CT},  {460, BDPT_KIND_RO},
    {461, BDPT_KIND_SI}, {462, BDPT_KIND_OI}, {463, BDPT_KIND_VO},  {464, BDPT_KIND_59X},
    {465, KIND_NONE},    {466, BDPT_KIND_RT}, {467, BDPT_KIND_EM},  {468, BDPT_KIND_CM},
    {469, BDPT_KIND_LP}, {471, BDPT_KIND_DM}, {472, BDPT_KIND_JT},  {473, BDPT_KIND_DC}};
// Must stay equal to the panel entry in DISPLAY_KINDS, because Hist_display_list_build uses it to
// admit the second panel kind.
constexpr int32_t SCREEN_NUMBER_SQD = 469;

// ---- Object lists ----------------------------------------------------------------------------

struct OWNER {
    int32_t pnum;
    int32_t idx[3];
    int32_t dims;
};

// Finds the parameter a logged point belongs to, with its indexes, so that the predicates can
// compare it with the current selection. A directly logged parameter is its own owner; for other
// kinds the first argument is a point number, looked up in the digital, analog or remaining point
// tables.
OWNER Owner_of(int32_t l)
{
    OWNER o{};
    const BDPT_KIND kind = Ldp_kind(l);
    const int32_t a = pv::hist_ldp_param_args(l - 1, 0);
    // This test comes before the comparisons below, which rely on the order of the kind values:
    // digital kinds first, then analog up to BDPT_KIND_VO, then the rest.
    if (kind == KIND_NONE) {
        o.pnum = pv::hist_ldp_param_num(l - 1);
        for (int32_t k = 0; k < 3; ++k)
            o.idx[k] = pv::hist_ldp_param_args(l - 1, k);
    } else if (kind <= BDPT_KIND_DIGITAL_LAST) {
        o.pnum = Cf_at_point(boot_digi_pnum, a);
        o.idx[0] = Cf_at_point(boot_digi_dim1, a);
        o.idx[1] = Cf_at_point(boot_digi_dim2, a);
        o.idx[2] = Cf_at_point(boot_digi_dim3, a);
    } else if (kind <= BDPT_KIND_VO) {
        o.pnum = Cf_at_point(boot_anlg_pnum, a);
        o.idx[0] = Cf_at_point(boot_anlg_dim1, a);
        o.idx[1] = Cf_at_point(boot_anlg_dim2, a);
        o.idx[2] = Cf_at_point(boot_anlg_dim3, a);
    } else {
        o.pnum = Cf_at_point(boot_octl_pnum, a);
        o.idx[0] = Cf_at_point(boot_octl_dim1, a);
        o.idx[1] = Cf_at_point(boot_octl_dim2, a);
        o.idx[2] = Cf_at_point(boot_octl_dim3, a);
    }
    // The dimension count tells the predicates how many entries of idx to compare. A parameter
    // number with no table row gets 0.
    const int32_t row = Db_parm_index(o.pnum);
    o.dims = row >= 0 ? parm_def[row].num_dims : 0;
    return o;
}

bool In_set(int32_t pnum, std::initializer_list<int32_t> set)
{
    for (int32_t p : set)
        if (p == pnum)
            return true;
    return false;
}

// Directly logged parameters pass whatever the range, so callers must still check the parameter
// number itself.
bool Kind_in(BDPT_KIND kind, BDPT_KIND lo, BDPT_KIND hi) { return kind == KIND_NONE || (kind >= lo && kind <= hi); }

using BELONGS_FN = bool (*)(int32_t l, int32_t cls, BDPT_KIND kind);

// Shared scan behind the case, rack, HVAC, lighting and generic lists. The object class is read
// once from list_level, and each existing point is offered to the predicate, which also decides
// whether the class is one it handles.
void Object_list(BELONGS_FN belongs)
{
    List_start(OBJECT_ROWS_PER_PAGE);
    const int32_t cls = pv::list_level(0);
    for (int32_t l = 1; l <= HIST_LDP_MAX; ++l) {
        if (!Ldp_exists(l))
            continue;
        const BDPT_KIND kind = Ldp_kind(l);
        if (belongs(l, cls, kind))
            List_add_kind(l, kind);
    }
    List_end();
}

const std::initializer_list<int32_t> CASE_OWNERS = {
    rfct_case_temp, rfct_temp_cntl, rfct_defr, rfct_fan_cntl, rfct_target_temp, rfct_dual_temp,
    rfct_box_door, rfct_shutdown_circ, rfct_antisweat, rfct_anlg_defr_term, rfct_digi_defr_term,
    rfsc_temp, rfsc_outp, rfct_mon_defr_oi, rfct_clean_oi, rfct_pump_out_valve, rfct_equalize_valve};

// Classes 1 and 2 are judged by the owning parameter, the device classes 4, 11 and 13 by the
// logged parameter number. Points that pass are then matched with the selected indexes.
bool Case_belongs(int32_t l, int32_t cls, BDPT_KIND kind)
{
    const int32_t pnum = pv::hist_ldp_param_num(l - 1);
    switch (cls) {
    case 1:
    case 2: {
        if (!Kind_in(kind, BDPT_KIND_OI, BDPT_KIND_VO))
            return false;
        const OWNER o = Owner_of(l);
        if (!In_set(o.pnum, CASE_OWNERS))
            return false;
        // These two owners are matched by DK_SC alone and for class 2 only, so they return here
        // and skip the comparisons at the end.
        if (o.pnum == rfsc_temp || o.pnum == rfsc_outp)
            return cls == 2 && o.idx[0] == cur_dim[DK_SC];
        break;
    }
    case 4:
        if (!Kind_in(kind, BDPT_KIND_59X, BDPT_KIND_59X) ||
            !In_set(pnum, {octl_case_temp, octl_target_temp, octl_regulator_status, octl_valve_od,
                           octl_hist_defrost_temp, octl_hist_gas_temp, octl_hist_liq_temp, octl_hist_super_heat,
                           octl_hist_super_heat_ref}))
            return false;
        break;
    case 11:
        if (!Kind_in(kind, BDPT_KIND_DM, BDPT_KIND_DM) || pnum != octl_dm_current_value)
            return false;
        break;
    case 13:
        if (!Kind_in(kind, BDPT_KIND_DC, BDPT_KIND_DC) ||
            !In_set(pnum, {octl_dc_system_temps, octl_dc_status, octl_dc_input_val1, octl_dc_input_val2}))
            return false;
        break;
    default: return false;
    }
    // Compares only as many indexes as the owner has: one with two dimensions must match DK_SG and
    // DK_CT, while DK_CA is not looked at.
    const OWNER o = Owner_of(l);
    if (o.dims >= 1 && o.idx[0] != cur_dim[DK_SG])
        return false;
    if (o.dims >= 2 && o.idx[1] != cur_dim[DK_CT])
        return false;
    if (o.dims >= 3 && o.idx[2] != cur_dim[DK_CA])
        return false;
    return true;
}

const std::initializer_list<int32_t> SUCTION_OWNERS = {
    rfsg_sctn_psi, rfsg_target_psi, rfcp_oil_psi, rfsg_current_sctn_temp, rfsg_phloss, rfsg_algo_reference,
    rfsg_temp_target, rfcp_outp, rfcp_inp, rfcp_ct, rfcp_dsch_temp, rfcp_inv_speed, rfcp_unld, rfsg_despht_in,
    rfsg_despht_out, rfsg_despht_relay, rfsg_despht_temp, rfcp_rxt_comp, rfcp_inv_reset, rfcp_inv_proof,
    rfcp_inv_fault, rfcp_inv_bypass, rfsg_hot_gas_return, rfcp_oil_reset, rfcp_oil_pump, rfcp_oil_fan,
    rfcp_oil_fan_temp, rfcp_oil_htr, rfcp_oil_sump_temp, rfhr_outp, rfhr_water_temp, rfhr_global_inp, rfsu_outp,
    rfsu_liq_lvl_anlg_inp, rfsu_liq_lvl_digi_inp, rfcd_dsch_psi, rfsu_vessel_psi};
const std::initializer_list<int32_t> RACK_OWNERS = {
    rfcd_dsch_psi, rfcd_dleg_psi, rfcd_fan_outp, rfcd_fan_inp, rfcd_target_dsch_psi_sp, rfcd_target_temp,
    rfcd_fan_ci_sp, rfcd_fan_co_sp, rfcd_cond_temp, rfcd_fan_ci_sp_dleg, rfcd_fan_co_sp_dleg,
    rfcd_evap_louver_ci_sp, rfcd_evap_louver_co_sp, rfcd_evap_pump_ci_sp, rfcd_evap_pump_co_sp, rfcd_inlet_temp,
    rfcd_dleg_temp, rfrk_phloss, rfcd_inv_run, rfcd_inv, rfcd_inv_reset, rfcd_inv_proof, rfcd_inv_fault,
    rfcd_inv_bypass, rfcd_rxt_cond, rfcd_spr_valve, rfcd_bleed_valve, rfcd_split_fan, rfcd_split_vlv,
    rfcd_split_fan_multi, rfcd_split_vlv_multi, rfcd_evap_louver, rfcd_evap_pump_outp, rfcd_evap_pump_inp,
    rfcd_evap_dump_vlv, rfcd_evap_fill_vlv, rfcd_digi_evap_sump_lvl, rfcd_anlg_evap_sump_lvl, rfcd_digi_evap_flow,
    rfcd_anlg_evap_flow};
const std::initializer_list<int32_t> FAN_OWNERS = {rffn_fan_outp, rffn_fan_inp, rffn_exha_rm_temp, rffn_inv_run,
                                                   rffn_inv, rffn_inv_reset, rffn_inv_proof, rffn_inv_fault,
                                                   rffn_inv_bypass, rffn_exh_rm_avg_temp, rffn_target_temp};
// Owners compared with the selected rack whatever the class.
const std::initializer_list<int32_t> RACK_LEVEL_OWNERS = {
    rfsu_vessel_psi, rfcp_oil_pump, rfcp_oil_fan, rfcp_oil_fan_temp, rfcp_oil_htr, rfcp_oil_sump_temp,
    rfcd_dsch_psi, rfcd_dleg_psi, rfsu_outp, rfsu_liq_lvl_digi_inp, rfhr_outp, rfhr_global_inp,
    rfhr_water_temp, rfsu_liq_lvl_anlg_inp};

// Accepts classes 30 to 35. The class picks the owner set: 32 the rack set, 35 the fan set, the
// others the suction set. BDPT_KIND_CM points are admitted for class 31 only.
bool Rack_belongs(int32_t l, int32_t cls, BDPT_KIND kind)
{
    if (cls < 30 || cls > 35)
        return false;
    if (!Kind_in(kind, BDPT_KIND_OI, BDPT_KIND_VO) && !(cls == 31 && kind == BDPT_KIND_CM))
        return false;
    const OWNER o = Owner_of(l);
    const bool in_set = cls == 32 ? In_set(o.pnum, RACK_OWNERS)
                        : cls == 35 ? In_set(o.pnum, FAN_OWNERS)
                                    : In_set(o.pnum, SUCTION_OWNERS);
    if (!in_set)
        return false;
    // Must precede the switch. These owners carry the rack number in their first index, so
    // comparing it with the suction group, as classes 31 and the default do, would match the wrong
    // objects.
    if (In_set(o.pnum, RACK_LEVEL_OWNERS))
        return o.idx[0] == cur_dim[DK_RK];
    switch (cls) {
    case 31:
        if (o.dims >= 3)
            return true;
        if (o.idx[0] != cur_dim[DK_SG])
            return false;
        // An owner with one dimension is settled by the group match above; with two, the second
        // index must also be the selected DK_CP.
        return o.dims < 2 || o.idx[1] == cur_dim[DK_CP];
    case 32: return o.idx[0] == cur_dim[DK_RK];
    // Fan owners are listed without comparing any index.
    case 35: return true;
    default: return o.idx[0] == cur_dim[DK_SG];
    }
}

const std::initializer_list<int32_t> HVAC_OWNERS = {
    hvac_zone_temp, hvac_supply_air_snsr, hvac_return_air_snsr, hvcl_frzprot_stat, hvcl_coil_temp, hvcl_liq_temp,
    hvac_outside_damper, hvac_discharge_air_temp, hvac_discharge_air_hum, hvac_entering_air_temp,
    hvac_entering_air_hum, hvcl_cool_stages_outp, hvcl_cool_stages_inp, hvht_htrm_stages, hvht_aux_heat_stages,
    hvht_htrm_inp, hvht_aux_heat_inp, hvht_gas_valve, hvht_gas_valve_vo, hvdh_outp, hvdh_inp, hvdh_desiccant_fault,
    hvdh_compressor_fault, hvac_bypass_damper, hvac_cond_out, hvac_nsetbk_override, hvfn_outp, hvfn_inp,
    hvfn_inv_proof, hvfn_inv_fault, hvfn_inv_speed, hvfn_inv_bypass, hvfn_inv_reset, hvfn_inv_run, hvfn_lo_speed,
    hvfn_hi_speed, hvfn_lo_speed_inp, hvfn_hi_speed_inp, hvdh_outside_humidity, hvdh_calculated_dewpoint,
    hvdm_outside_damper, hvdm_outside_damper_proof, hvac_status, hvac_calc_cool_temp, hvac_calc_heat_temp,
    glob_inside_humidity, glob_outside_air_temp, glob_dewpoint_sensor};

// Classes 41 to 44 look at the owner, 51 and 52 at the logged parameter number and one additional
// device kind each. Unless returned earlier, a point must have the selected DK_AH as its owner's
// first index.
bool Hvac_belongs(int32_t l, int32_t cls, BDPT_KIND kind)
{
    const int32_t pnum = pv::hist_ldp_param_num(l - 1);
    const OWNER o = Owner_of(l);
    if (cls >= 41 && cls <= 44) {
        if (!Kind_in(kind, BDPT_KIND_OI, BDPT_KIND_VO) || !In_set(o.pnum, HVAC_OWNERS))
            return false;
        // These readings are shared, so they are listed whichever DK_AH is selected.
        if (In_set(o.pnum, {glob_outside_air_temp, glob_inside_humidity, glob_dewpoint_sensor}))
            return true;
    } else if (cls == 51) {
        if (!(Kind_in(kind, BDPT_KIND_OI, BDPT_KIND_VO) || kind == BDPT_KIND_RT) ||
            !In_set(pnum, {octl_rtc_current_value, octl_rtc_current_value2}))
            return false;
    } else if (cls == 52) {
        if (!(Kind_in(kind, BDPT_KIND_OI, BDPT_KIND_VO) || kind == BDPT_KIND_CT) ||
            !In_set(pnum, {hvac_ct_nvostatus, hvac_ct_nvochanvals, hvac_ct_nvotemps}))
            return false;
    } else {
        return false;
    }
    return o.idx[0] == cur_dim[DK_AH];
}

constexpr int32_t PHOTO_OUTSIDE = 2;
constexpr int32_t CONTROL_SENSOR_SHARED_FIRST = 3;
constexpr int32_t SHARED_SENSOR_OFFSET = 2;
constexpr int32_t RELAYS_PER_ZONE_CODE = 8;

// Handles class 61 only. Shared photo sensors and overrides are accepted first, because they can
// belong to a zone without carrying its number; the rest must resolve to the selected zone.
bool Lite_belongs(int32_t l, int32_t cls, BDPT_KIND kind)
{
    if (cls != 61 || !(Kind_in(kind, BDPT_KIND_OI, BDPT_KIND_VO) || kind == BDPT_KIND_LP || kind == BDPT_KIND_CH))
        return false;
    const int32_t zone = cur_dim[DK_LZ];
    const OWNER o = Owner_of(l);
    const int32_t photo = Db_getval(lite_photo_type, zone);
    if (o.pnum == lite_outside_photo && photo == PHOTO_OUTSIDE)
        return true;
    if (o.pnum == lite_shared_photo && photo != PHOTO_OUTSIDE) {
        const int32_t sensor = Db_getval(lite_control_sensor, zone);
        // A control sensor code of 3 or more names one shared sensor, offset by 2: code 4 matches
        // the sensor whose index is 2. Codes below 3 single out none, so every shared sensor is
        // accepted.
        if (sensor < CONTROL_SENSOR_SHARED_FIRST || sensor == o.idx[0] + SHARED_SENSOR_OFFSET)
            return true;
    }
    // Both overrides are listed for every zone, so this test stands before the zone comparison.
    if (o.pnum == lite_burglar_override || o.pnum == lite_fire_override)
        return true;
    if (!In_set(o.pnum, {lite_inside_photo, lite_outside_photo, lite_dimmer, lite_zone_relays, lite_switch_override,
                         lite_fire_override, lite_burglar_override, lite_shared_photo, lite_panel_addr, lite_ch_addr}))
        return false;
    int32_t owner_zone = o.idx[0];
    if (kind == BDPT_KIND_LP || kind == BDPT_KIND_CH) {
        const int32_t relay = pv::hist_ldp_param_args(l - 1, 1);
        // For panel points the first index is not a zone, so the zone is read from the relay's
        // stored code, the relay being the logged point's second argument. Each zone spans eight
        // codes: 16 to 23 all divide down to zone 2.
        owner_zone = Db_getval(kind == BDPT_KIND_LP ? lite_dererezid_zone : lite_cutler_zone, o.idx[0], relay) /
                     RELAYS_PER_ZONE_CODE;
    }
    return owner_zone == zone;
}

// Carries the node sought into Generic_belongs, whose signature has no room for it.
// Init_generic_history_cfg must set it before the scan starts.
int32_t generic_node = 0;

bool Generic_belongs(int32_t l, int32_t cls, BDPT_KIND kind)
{
    if (cls != 71 && cls != 72)
        return false;
    return kind == BDPT_KIND_GN && pv::hist_ldp_param_args(l - 1, 0) == generic_node;
}

// ---- Energy history --------------------------------------------------------------------------

int32_t Meter() { return cur_dim[DK_EM]; }

// True when the screen was reached from itself. The month, week and day screens then return early
// and keep the selection they already made.
bool Reentered(MMI_ID self) { return previous_screen == Screen_record(self); }

// Turns a date into a whole day number, the unit Select_emon_hist is given here; the division
// drops any time of day.
int32_t Day_of(const DATE_TIME& dt) { return static_cast<int32_t>(Time_to_seconds(&dt) / SECONDS_PER_DAY); }

DATE_TIME Today()
{
    DATE_TIME now{};
    Get_clock(&now);
    now.hour = now.minute = now.second = 0;
    return now;
}

}  // namespace

// A value of 1 puts the chosen row's point on the first empty manual pen; any other value empties
// the first manual pen holding it. A row number outside the list does nothing.
void Config_hist_display_datapoint()
{
    const int32_t c = List_entry();
    if (c < 1 || c > LIST_ROWS)
        return;
    const int32_t l = pv::list_ldp(c - 1);
    if (field_value.mmi_fld_value.i == 1) {
        for (int32_t p = 1; p <= HIST_PENS; ++p) {
            if (Pen(p, HIST_PEN_MANUAL) == 0) {
                Set_pen(p, HIST_PEN_MANUAL, l);
                return;
            }
        }
        // Reached when no manual pen is empty: the last pen gives up its point to the new one.
        Set_pen(HIST_PENS, HIST_PEN_MANUAL, l);
        return;
    }
    for (int32_t p = 1; p <= HIST_PENS; ++p) {
        if (Pen(p, HIST_PEN_MANUAL) == l) {
            Set_pen(p, HIST_PEN_MANUAL, 0);
            return;
        }
    }
}

// Empties the manual column only; the automatic pens keep their points.
void Clear_hist_display_datapoints()
{
    for (int32_t p = 1; p <= HIST_PENS; ++p)
        Set_pen(p, HIST_PEN_MANUAL, 0);
    Refresh_request(REFRESH_REDRAW);
}

void Set_hist_display_manual_view() { Gl_putval(0, hist_disp_auto_view); }

// Fills the automatic pens with the lowest-numbered points of the kind held in the list's first
// row. If no manual pen was in use, the manual view receives the same points.
void Set_hist_display_auto_view()
{
    Gl_putval(1, hist_disp_auto_view);
    bool empty = true;
    // Decided before the loop below, which itself fills manual pens and would otherwise stop the
    // copying after the first point.
    for (int32_t p = 1; p <= HIST_PENS; ++p)
        empty = empty && Pen(p, HIST_PEN_MANUAL) == 0;
    const BDPT_KIND kind = pv::list_nodetype(0);
    int32_t pen = 0;
    for (int32_t l = 1; l <= HIST_LDP_MAX && pen < HIST_PENS && pen < pv::hist_num_of_ldps(); ++l) {
        if (!Ldp_exists(l) || Ldp_kind(l) != kind)
            continue;
        ++pen;
        Set_pen(pen, HIST_PEN_AUTO, l);
        if (empty)
            Set_pen(pen, HIST_PEN_MANUAL, l);
    }
    // With no point of the kind found, the automatic pens stay as they were; otherwise the pens
    // beyond the last one filled are emptied.
    if (pen > 0)
        for (int32_t p = pen + 1; p <= HIST_PENS; ++p)
            Set_pen(p, HIST_PEN_AUTO, 0);
}

// Pages forward from the last occupied automatic pen, keeping to that point's kind. If the last
// one holds point 9, the search starts at 10. With every pen empty it starts at point 1 and looks
// for BDPT_KIND_RO.
void Set_hist_display_auto_next()
{
    int32_t a = 0;
    for (int32_t p = HIST_PENS; p >= 1 && a == 0; --p)
        a = Pen(p, HIST_PEN_AUTO);
    const BDPT_KIND kind = a >= 1 && a <= HIST_LDP_MAX ? Ldp_kind(a) : BDPT_KIND_RO;
    int32_t found = 0;
    int32_t found_ldps[HIST_PENS] = {};
    for (int32_t l = a + 1; l <= HIST_LDP_MAX && found < HIST_PENS && found < pv::hist_num_of_ldps(); ++l)
        if (Ldp_exists(l) && Ldp_kind(l) == kind)
            found_ldps[found++] = l;
    // The matches are collected first, so that at the end of the points the current page stays
    // instead of being blanked.
    if (found > 0)
        for (int32_t p = 1; p <= HIST_PENS; ++p)
            Set_pen(p, HIST_PEN_AUTO, p <= found ? found_ldps[p - 1] : 0);
    Refresh_request(REFRESH_REDRAW);
}

// Pages back from the point on the first pen. The search runs downwards and fills from the last
// pen, so a full page still reads in ascending order. An empty first pen leaves nothing to search.
void Set_hist_display_auto_prev()
{
    const int32_t a = Pen(1, HIST_PEN_AUTO);
    const BDPT_KIND kind = a >= 1 && a <= HIST_LDP_MAX ? Ldp_kind(a) : BDPT_KIND_RO;
    int32_t pen = HIST_PENS;
    for (int32_t l = a - 1; l >= 1 && pen >= 1; --l)
        if (Ldp_exists(l) && Ldp_kind(l) == kind)
            Set_pen(pen--, HIST_PEN_AUTO, l);
    Refresh_request(REFRESH_REDRAW);
}

// Row 0 scrolls back in time, any other row forward.
void Scroll_history() { Scroll_step(Row_ordinal() != 0); }

void Put_hist_display_end_time()
{
    Gl_putval(0, hist_disp_sampling_realtime);
    const int32_t e = field_value.mmi_fld_value.i;
    const int32_t r = Rate();
    int32_t start = 0;
    switch (current_screen_moi) {
    // Twelve samples span eleven intervals, so at a 60 second rate the table starts 660 seconds
    // before the entered end time. The graph follows the same rule with its own count.
    case HIST_VIEW_SCREEN_TABLE: start = e - (TABLE_SAMPLES - 1) * r; break;
    case HIST_VIEW_SCREEN_GRAPH: start = e - (Samples() - 1) * r; break;
    case HIST_VIEW_SCREEN_STATS: start = e - STATS_SPAN; break;
    default: break;
    }
    Gl_putval(start, hist_disp_start_time);
    Refresh_request(REFRESH_REDRAW);
}

// Returns 1 for a key it has acted on and 0 for one it leaves alone.
uint8_t Keypress_history(int32_t key)
{
    switch (key) {
    case KEY_PREVIOUS: Set_hist_display_auto_prev(); return 1;
    case KEY_NEXT: Set_hist_display_auto_next(); return 1;
    case KEY_PGUP: Scroll_step(false); return 1;
    case KEY_PGDN: Scroll_step(true); return 1;
    default: return 0;
    }
}

// Keeps the end of the window in place when one view gives way to another of different length. It
// takes current_screen_moi as the view being left, so it must run while that and key_pressed still
// describe the exit.
void Adjust_hist_start_secs()
{
    const int32_t n = Samples();
    const int32_t r = Rate();
    // The location is checked against the field count before it is used as an index; without a
    // field the target is 0.
    const SCREEN_FIELD* f = current_location < cur_screen_def.field_count ? &screen_fields[current_location] : nullptr;
    const MMI_ID target = f ? f->target_id : 0;
    const bool enter = key_pressed == KEY_ENTER;
    switch (current_screen_moi) {
    case HIST_VIEW_SCREEN_TABLE:
        if (enter && target == HIST_VIEW_SCREEN_STATS) {
            // The table ends 11 intervals after its start and the statistics 86400 seconds after
            // theirs. At 60 seconds the start moves by 660 - 86400 = -85740, leaving the end
            // unchanged.
            Move_start((TABLE_SAMPLES - 1) * r - STATS_SPAN);
            stats_opened_by = HIST_VIEW_SCREEN_TABLE;
        } else if (enter && target == HIST_VIEW_SCREEN_GRAPH) {
            // A graph of 60 samples at 60 seconds moves the start by (12 - 60) * 60 = -2880, which
            // is the 48 additional intervals it shows.
            Move_start((TABLE_SAMPLES - n) * r);
        }
        break;
    case HIST_VIEW_SCREEN_GRAPH:
        if (enter && target == HIST_VIEW_SCREEN_STATS) {
            Move_start((n - 1) * r - STATS_SPAN);
            stats_opened_by = HIST_VIEW_SCREEN_GRAPH;
        } else {
            Move_start((n - TABLE_SAMPLES) * r);
        }
        break;
    case HIST_VIEW_SCREEN_STATS:
        // Undoes the shift made on opening the statistics. Both the graph and the table record
        // themselves in stats_opened_by, which tells here whose length to restore.
        if (key_pressed == KEY_ESC && stats_opened_by == HIST_VIEW_SCREEN_GRAPH)
            Move_start(STATS_SPAN - (n - 1) * r);
        else
            Move_start(STATS_SPAN - (TABLE_SAMPLES - 1) * r);
        break;
    default: break;
    }
}

// With no current screen the number 0 is used, which matches no entry and gives an empty list.
void Init_hist_display_list() { Hist_display_list_build(current_screen ? current_screen->number : 0); }

void Hist_display_list_build(int32_t number)
{
    Gl_putval(0, hist_disp_auto_view);
    List_start(LIST_ROWS_PER_PAGE);
    BDPT_KIND kind = KIND_NONE;
    bool listed = false;
    for (const DISPLAY_KIND& d : DISPLAY_KINDS) {
        if (d.number == number) {
            kind = d.kind;
            listed = true;
        }
    }
    // Stored in row 1 even when the list turns out empty, because Set_hist_display_auto_view reads
    // the kind from there.
    Gl_putval(Bdpt_kind_number(kind), list_nodetype, 1);
    if (!listed) {
        List_end();
        return;
    }
    const bool panels = number == SCREEN_NUMBER_SQD;
    int32_t left = pv::hist_num_of_ldps();
    for (int32_t l = 1; l <= HIST_LDP_MAX && left > 0; ++l) {
        if (!Ldp_exists(l))
            continue;
        // Counts down for existing points of any kind, hence before the kind test, so the scan can
        // end once the last one has been seen.
        --left;
        const BDPT_KIND k = Ldp_kind(l);
        if (!(k == kind || (panels && k == BDPT_KIND_CH)))
            continue;
        List_add(l);
        // The lookup list holds the row's panel kind as a number.
        if (panels)
            Gl_putval(Bdpt_kind_number(k), list_lkup, rows_listed);
    }
    List_end();
}

void Init_case_history_cfg() { Object_list(Case_belongs); }

void Init_rack_history_cfg() { Object_list(Rack_belongs); }

void Init_hvac_history_cfg() { Object_list(Hvac_belongs); }

void Init_lite_history_cfg() { Object_list(Lite_belongs); }

void Init_generic_history_cfg()
{
    const int32_t cls = pv::list_level(0);
    // Class 72 finds its node through the selected DK_SG, other classes through the whole vector
    // of current indexes.
    generic_node = cls == 72 ? Db_getval(rfgn_pack, cur_dim[DK_SG]) : Db_getval(rfgn_addr, DB_IDX_VECTOR, cur_dim);
    Object_list(Generic_belongs);
}

void TotalEmonHist()
{
    // The prompt cells are cleared only on arrival from another screen, so an answer survives a
    // redraw of this one.
    if (Shown_screen() != previous_screen) {
        Mmi_cell_set(CELL_ANSWER, 0);
        Mmi_cell_set(CELL_DONE, 0);
    }
    Select_emon_hist(Meter(), 0, ALL_DAYS_LAST);
    // With no records for the meter there is no further page to go to.
    if (Emon_hist_stat(EMON_STAT_COUNT) == 0)
        cur_screen_def.next_page = 0;
}

void MonthlyEmonHist()
{
    if (Reentered(HIST_VIEW_SCREEN_EMON_MONTH))
        return;
    DATE_TIME first = Today();
    first.day = 1;
    DATE_TIME next = first;
    if (next.month == DECEMBER) {
        next.month = 1;
        ++next.year;
    } else {
        ++next.month;
    }
    // The last day is found as the day before the first of the next month, so month lengths and
    // leap years need no table. For December the next month is January of the following year.
    Select_emon_hist(Meter(), Day_of(first), Day_of(next) - 1);
}

void WeeklyEmonHist()
{
    if (Reentered(HIST_VIEW_SCREEN_EMON_WEEK))
        return;
    const DATE_TIME today = Today();
    const int32_t d = Day_of(today);
    // Weeks start on Sunday, whose weekday number is 7. On weekday 3 with day number 20000 the
    // week runs from 19997 to 20003; on a Sunday, subtracting 7 would select the week before.
    const int32_t first = today.weekday == SUNDAY ? d : d - today.weekday;
    Select_emon_hist(Meter(), first, first + DAYS_PER_WEEK - 1);
}

void DailyEmonHist()
{
    if (Reentered(HIST_VIEW_SCREEN_EMON_DAY))
        return;
    const int32_t d = Day_of(Today());
    // Both ends of the range are included, so a single day is given as first and last.
    Select_emon_hist(Meter(), d, d);
}

// An answer of 0 changes nothing. Any other clears the current meter's history and resets both
// prompt cells, so the prompt starts afresh on the redraw.
void Do_emon_hist_clear()
{
    if (field_value.mmi_fld_value.i == 0)
        return;
    Mmi_cell_set(CELL_ANSWER, 0);
    Mmi_cell_set(CELL_DONE, 0);
    Clear_emon_hist(Meter());
    Refresh_request(REFRESH_REDRAW);
}

// Returns the file's variables to their starting values; a new file variable that outlives a call
// belongs here too.
void Histviews_reset()
{
    stats_opened_by = 0;
    rows_listed = 0;
    generic_node = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/history/histviews", Histviews_reset};
}
