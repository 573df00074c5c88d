/*
 * Builds the lists of values that history can log, applies the sample rates edited on them, and
 * runs the prompts for automatic configuration, clearing, suspending and resuming. Build turns a
 * screen number into rows in the shared hlist; Fill_page copies the current page of them to the
 * list parameters, together with the LDP that already logs the value. Put_hist_datapoint_info
 * reads those parameters back, so the page must have been filled before an edit on it. The prompt
 * screens keep their progress in Mmi cells shared by their Init, Check and Do members.
 */
#include "screens/history/hist_setup_members.h"

#include <initializer_list>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/histcommon.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/condforms.h"
#include "screens/common/members.h"
#include "screens/common/paging.h"
#include "screens/common/pointlist.h"

namespace {

constexpr MMI_ID SCREEN_HIST_SETUP = 7219;
constexpr int32_t LIST_ROWS = 600;
constexpr int32_t POINT_LIST_SIZE = 256;   // count and up to 255 points
constexpr int32_t KEY_CONFIRM = '1', KEY_CANCEL = '2';
constexpr int32_t LEVEL_SUPERVISOR = 0;
// Prompt cells.
constexpr int32_t CELL_ANSWER = 0, CELL_DONE = 1, CELL_OPTION = 2;
// Choices 3 to 7 are accepted as rates; 2 marks that none has been picked.
constexpr int32_t AUTO_RATE_NOT_SELECTED = 2;
constexpr int32_t AUTO_RATE_LAST = 7;
constexpr int32_t ROWS_PER_PAGE = 8;   // a list screen without rows of its own

// Point kinds.
constexpr BDPT_KIND KIND_NONE = HIST_PARAM_KIND;

// One row of a list: the value it logs.
struct HROW {
    int32_t pnum;
    int32_t a1, a2, a3;
    // Number of the allocated point, counted from 1; 0 in rows of other lists.
    int32_t odp;
    int32_t enable;   // -1: not set
    bool match_a2;    // the LDP match compares the second index too
    bool match_a3;
};

struct HLIST {
    BDPT_KIND kind;
    bool points;   // RO, SI, OI, VO: only the point number is compared
    bool odp;      // allocated points: all three bytes
    int32_t count;
    HROW rows[LIST_ROWS];
};
// Holds whichever list was built last; Build empties it before adding rows.
HLIST hlist;

// Rows beyond LIST_ROWS are dropped without notice. Row_ldp compares a2 only if match_a2 is set,
// so rows that share parameter and node need it to be told apart.
void Add(int32_t pnum, int32_t a1, int32_t a2 = 0, int32_t enable = -1, bool match_a2 = false)
{
    if (hlist.count >= LIST_ROWS)
        return;
    hlist.rows[hlist.count++] = HROW{pnum, a1, a2, 0, 0, enable, match_a2, false};
}

// The point kind's list of points or nodes into list_mmi_bp; the row per entry.
void Point_rows(BDPT_KIND kind, int32_t pnum)
{
    // Element 0 is the count and the points follow from 1, so the 255 that a byte can count
    // exactly fill the buffer.
    uint8_t list[POINT_LIST_SIZE] = {};
    Bdpt_list_by_name(list, sizeof list, kind, "");
    const int32_t n = list[0];
    // Each entry names a point or node, never a circuit (a circuit list left its entries' class).
    for (int32_t k = 0; k <= n; ++k) {
        // Starting at k = 0 copies the count too: points 4, 7 and 9 give 3, 4, 7, 9 in elements 1
        // to 4.
        Gl_putval(list[k], list_mmi_bp, k + 1);
        Gl_putval(0, list_type, k + 1);
    }
    bdpt_list_len = static_cast<uint8_t>(n);
    // The node menus pass parameter 0 here, for which Row_ldp reports no LDP.
    for (int32_t k = 1; k <= n; ++k)
        Add(pnum, list[k]);
}

int32_t Node() { return cur_dim[DK_OCTL]; }
int32_t Node_sg(int32_t node) { return Cf_at_point(boot_octl_dim1, node); }
int32_t Node_ct(int32_t node) { return Cf_at_point(boot_octl_dim2, node); }

// Valve type 2 gets four values. Other types get seven, plus one for rf59_type 2 or two otherwise,
// making 8 or 9 rows.
void Rows_59x(int32_t node)
{
    const int32_t sg = Node_sg(node), ct = Node_ct(node);
    const int32_t valve = Db_getval(rf59_valve_type, sg, ct);
    if (valve == 2) {
        for (int32_t p : {octl_case_temp, octl_target_temp, octl_regulator_status, octl_hist_defrost_temp})
            Add(p, node);
    } else {
        for (int32_t p : {octl_case_temp, octl_target_temp, octl_regulator_status, octl_valve_od,
                          octl_hist_defrost_temp, octl_hist_gas_temp, octl_hist_liq_temp})
            Add(p, node);
        if (Db_getval(rf59_type, sg, ct) == 2) {
            Add(octl_delta_case_temp, node);
        } else {
            Add(octl_hist_super_heat, node);
            Add(octl_hist_super_heat_ref, node);
        }
    }
    // The list length becomes the page size, so the whole list falls on one page.
    flds_per_page = hlist.count;
}

// The twelve rows share one parameter and node and differ in the value number in a2, which is why
// a2 has to match. They appear in the order of VALUES, not in numeric order.
void Rows_deru(int32_t node)
{
    const int32_t sg = Node_sg(node), ct = Node_ct(node);
    constexpr int32_t VALUES[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 4, 5};
    for (int32_t v : VALUES) {
        int32_t slot = 0;
        switch (v) {
        case 10: slot = 1; break;
        case 11: slot = 2; break;
        case 12: slot = 3; break;
        case 14: slot = 4; break;
        case 15: slot = 5; break;
        case 16: slot = 6; break;
        default: break;
        }
        // A value tied to a sensor slot is disabled while that slot's channel is 0: value 14 looks
        // at slot 4. Values left at slot 0 have nothing to check and stay enabled.
        const int32_t enable = slot != 0 && Db_getval(rfdm_sensor_channel, sg, ct, slot) == 0 ? 0 : 1;
        Add(octl_dm_current_value, node, v, enable, true);
    }
}

// Adds 29 rows whatever the configuration and marks those not in use as disabled, so that a row
// number keeps its meaning. A node without a unit has its rows disabled.
void Rows_rtc(int32_t node)
{
    const int32_t unit = Cf_at_point(octl_rtc_ah_num, node);
    for (int32_t row = 1; row <= 29; ++row) {
        // The rows are spread over three parameters, split after 20 and 25, but a2 keeps the
        // running row number and does not restart.
        const int32_t pnum = row <= 20 ? octl_rtc_current_value : row <= 25 ? octl_rtc_current_value2 : octl_rtc_current_value3;
        bool on = unit != 0;
        if (on) {
            // Taking off the rows of earlier groups gives the index within a group: row 18 checks
            // rtc_oi_config element 2, and row 24 needs at least 2 cooling stages. Row 29 has no
            // condition beyond the unit.
            if (row <= 8)
                on = Db_getval(rtc_ro_config, unit, row) != 0;
            else if (row <= 16)
                on = Db_getval(rtc_si_config, unit, row - 8) != 0;
            else if (row <= 20)
                on = Db_getval(rtc_oi_config, unit, row - 16) != 0;
            else if (row <= 22)
                on = Db_getval(hvdm_damper_enabled, unit) != 0 && Db_getval(hvdm_cntl_mthd, unit) == 2 &&
                     Db_getval(hvdm_econ_cntl_mthd, unit) == 1;
            else if (row <= 25)
                on = Db_getval(hvcl_num_of_cool_stages, unit) >= row - 22;
            else if (row <= 28)
                on = Db_getval(hvht_num_of_aux_heat_stages, unit) >= row - 25;
        }
        Add(pnum, node, row, on ? 1 : 0, true);
    }
}

void Rows_emon(int32_t node)
{
    const int32_t m = Cf_at_point(emon_octl_to_emon, node);
    // A node that belongs to no meter is listed like a watt node.
    const EMON_IS_AN_EMON type = m >= 1 ? Db_getval_of<emon_is_an_emon>(m) : EMON_IS_AN_EMON_WATT_NODE;
    if (type == EMON_IS_AN_EMON_WN_PLUS) {
        Add(octl_emon_acc_kwh_hourly, node);
        Add(octl_emon_cur_kw, node);
        Add(octl_emon_peak_kw, node);
        for (int32_t k = 1; k <= 3; ++k)
            Add(emon_wnp_phase_voltage, node, k, -1, true);
        for (int32_t k = 1; k <= 3; ++k)
            Add(emon_wnp_phase_current, node, k, -1, true);
        for (int32_t p : {emon_wnp_reactive_pwr, emon_wnp_phase_frequency, emon_wnp_pfavg, emon_wnp_total_pwr})
            Add(p, node);
        // These 13 rows keep the page size set by the caller instead of the five set below.
        return;
    }
    for (int32_t p : {octl_emon_acc_kwh_hourly, octl_emon_cur_kw, octl_emon_peak_kw})
        Add(p, node);
    // Pulse meters are logged without a second index. The others use 1 for the daily value and 2
    // for the accumulated one, and must match on it.
    Add(octl_emon_acc_kwh_daily, node, type == EMON_IS_AN_EMON_PULSE ? 0 : 1, -1, type != EMON_IS_AN_EMON_PULSE);
    Add(octl_emon_acc_kwh, node, type == EMON_IS_AN_EMON_PULSE ? 0 : 2, -1, type != EMON_IS_AN_EMON_PULSE);
    flds_per_page = 5;
}

// Sets hlist.kind itself because one screen number serves both panel kinds. The 42 relays become
// rows with the panel's node in a1 and the relay in a2.
void Rows_panel()
{
    // The list's first index holds the kind of the panel shown.
    const bool dererezid = Bdpt_kind_from_number(pv::list_dim1()) == BDPT_KIND_LP;
    hlist.kind = dererezid ? BDPT_KIND_LP : BDPT_KIND_CH;
    const int32_t node = dererezid ? Db_getval(lite_panel_addr, cur_dim[DK_LP]) : Db_getval(lite_ch_addr, cur_dim[DK_CH]);
    const int32_t pnum = dererezid ? lite_dererezid_state_actual : lite_cutler_state_actual;
    for (int32_t relay = 1; relay <= 42; ++relay)
        Add(pnum, node, relay, 1, true);
}

void Rows_ruz(int32_t node)
{
    const int32_t sg = Node_sg(node), ct = Node_ct(node);
    const int32_t control = Db_getval(rfdc_control_type, sg, ct);
    const int32_t aux = Db_getval(rfdc_aux_refr_control, sg, ct);
    constexpr int32_t INPUT_SLOTS[] = {1, 3, 2, 4, 5, 6, 7, 8};
    for (int32_t row = 1; row <= 32; ++row) {
        const int32_t pnum = row <= 9    ? octl_dc_status
                             : row <= 22 ? octl_dc_system_temps
                             : row <= 30 ? octl_dc_input_val1
                                         : octl_dc_input_val2;
        bool on = true;
        // Control type 1 exchanges one group of rows for another: it enables 3 and 4 and disables
        // 12, 13, 21 and 22.
        if ((row == 3 || row == 4) && control != 1)
            on = false;
        if ((row == 12 || row == 13 || row == 21 || row == 22) && control == 1)
            on = false;
        if ((row == 2 || row == 11 || row == 15 || row == 17 || row == 19) && aux != 3)
            on = false;
        // INPUT_SLOTS maps rows to channel slots out of order: row 24 checks slot 3 and row 25
        // slot 2.
        if (row >= 23 && row <= 30 && Db_getval(rfdc_sensor_channel, sg, ct, INPUT_SLOTS[row - 23]) == 0)
            on = false;
        if (row >= 31 && Db_getval(rfdc_sensor_channel, sg, ct, row == 31 ? 17 : 18) == 0)
            on = false;
        Add(pnum, node, row, on ? 1 : 0, true);
    }
}

// Five common values and eight discrete ones are followed by two more for a non-zero type, or by
// four otherwise. A node without a unit takes the longer form.
void Rows_carrier(int32_t node)
{
    const int32_t unit = Cf_at_point(hvcr_ah_num, node);
    for (int32_t p : {hvcr_nvospacetemp, hvcr_nvounitstatus_econ, hvcr_nvooutsidetemp, hvcr_nvoco2, hvcr_nvotemp1})
        Add(p, node, 0, 1);
    for (int32_t k = 1; k <= 8; ++k)
        Add(hvcr_nvodiscrete, node, k, 1, true);
    if (unit >= 1 && Db_getval(hvcr_type, unit) != 0) {
        Add(hvcr_nvounitstatus_pri_heat, node, 0, 1);
        Add(hvcr_nvounitstatus_cool, node, 0, 1);
    } else {
        for (int32_t p : {hvcr_nvotemp2, hvcr_nvotemp3, hvcr_nvopress1, hvcr_nvopress2})
            Add(p, node, 0, 1);
    }
}

// Adds 44 rows numbered in a2, grouped by the setting that decides their use. The last five, the
// temperatures, are enabled even without a unit.
void Rows_ct(int32_t node)
{
    const int32_t u = Cf_at_point(hvac_ct_ah_num, node);
    const bool unit = u >= 1;
    for (int32_t row = 1; row <= 44; ++row) {
        int32_t pnum = hvac_ct_nvostatus;
        int32_t on = 1;
        if (row <= 23) {
            on = unit ? Db_getval(hvac_ct_stage_rly, u, row) : 0;
        } else if (row == 24) {
            on = unit && Db_getval(hvac_ct_gas_valve_enable, u) != 0;
        } else if (row == 25) {
            on = unit && Db_getval(hvac_ct_air_flow_control, u) == 1;
        } else if (row <= 39) {
            pnum = hvac_ct_nvochanvals;
            // The channels are not consecutive: rows 26 to 29 check channels 1 to 4, rows 30 to 39
            // channels 10 to 19.
            const int32_t channel = row <= 29 ? row - 25 : row - 20;
            on = unit && Db_getval(hvac_ct_chan_for_cfg_type, u, channel) != 0;
        } else {
            pnum = hvac_ct_nvotemps;
        }
        Add(pnum, node, row, on ? 1 : 0, true);
    }
}

// The device parameters of a generic node's device slot that its lists show (not hidden, in the
// copy the node's user setting chooses); false when the node names no slot.
bool Rows_generic(int32_t node)
{
    const int32_t slot = Cf_at_point(octl_generic_file_idx, node);
    if (slot < 1 || slot > DEVICE_SLOT_COUNT)
        return false;
    const int32_t n = device_slot[slot - 1].parm_count < DEVICE_PARM_COUNT ? device_slot[slot - 1].parm_count
                                                                            : DEVICE_PARM_COUNT;
    // The parameter number is split into two index bytes, high byte first: 300 becomes 1 and 44.
    // Both have to match, since the low byte alone would also fit parameter 44.
    for (int32_t i = 1; i <= n && hlist.count < LIST_ROWS; ++i)
        if (!Dev_parm_hidden(slot, i))
            hlist.rows[hlist.count++] = HROW{octl_generic_value, node, i >> 8, i & 0xFF, 0, 1, true, true};
    return true;
}

void Rows_odp()
{
    const int32_t n = pv::odp_num_of_allocated_odps();
    for (int32_t o = 1; o <= n && hlist.count < LIST_ROWS; ++o) {
        HROW r{};
        r.pnum = pv::odp_param_num(o - 1);
        r.a1 = pv::odp_param_args(o - 1, 0);
        r.a2 = pv::odp_param_args(o - 1, 1);
        r.a3 = pv::odp_param_args(o - 1, 2);
        // Stored counting from 1, while the pv accessors above count from 0.
        r.odp = o;
        r.enable = -1;
        hlist.rows[hlist.count++] = r;
    }
}

// The node kinds of the node menus, by screen number.
struct NODE_MENU {
    int32_t number;
    BDPT_KIND kind;
};
// Screens that list nodes rather than values; Build turns to this table for numbers its switch
// does not handle.
constexpr NODE_MENU NODE_MENUS[] = {{414, BDPT_KIND_59X}, {416, BDPT_KIND_RT}, {417, BDPT_KIND_EM}, {418, BDPT_KIND_CM},
                                    {419, BDPT_KIND_RX},  {423, BDPT_KIND_DM}, {433, BDPT_KIND_DC}, {435, BDPT_KIND_CR},
                                    {438, BDPT_KIND_GN},  {452, BDPT_KIND_CT}, {422, BDPT_KIND_JT}};

// The first existing LDP of the list's kind that logs the row's value; 0 none.
int32_t Row_ldp(const HROW& r)
{
    if (r.pnum == 0)
        return 0;
    for (int32_t l = 0; l < HIST_LDP_MAX; ++l) {
        if (pv::hist_ldp_create_time(l) == 0 || pv::hist_ldp_node_type(l) != hlist.kind)
            continue;
        if (pv::hist_ldp_param_args(l, 0) != r.a1)
            continue;
        // In point lists the kind and the point number identify the value, so the parameter number
        // is not compared. The result is index plus one, which keeps 0 free for no match.
        if (hlist.points) {
            return l + 1;
        }
        if (pv::hist_ldp_param_num(l) != r.pnum)
            continue;
        if ((hlist.odp || r.match_a2) && pv::hist_ldp_param_args(l, 1) != r.a2)
            continue;
        if ((hlist.odp || r.match_a3) && pv::hist_ldp_param_args(l, 2) != r.a3)
            continue;
        return l + 1;
    }
    return 0;
}

// False when the list is to stay as it is.
bool Build(int32_t number)
{
    hlist.count = 0;
    hlist.kind = KIND_NONE;
    hlist.points = false;
    hlist.odp = false;
    switch (number) {
    case 410: hlist.kind = BDPT_KIND_RO; hlist.points = true; Point_rows(BDPT_KIND_RO, digi_current_value); return true;
    case 411: hlist.kind = BDPT_KIND_SI; hlist.points = true; Point_rows(BDPT_KIND_SI, anlg_current_value); return true;
    case 412: hlist.kind = BDPT_KIND_OI; hlist.points = true; Point_rows(BDPT_KIND_OI, digi_current_value); return true;
    case 413: hlist.kind = BDPT_KIND_VO; hlist.points = true; Point_rows(BDPT_KIND_VO, anlg_current_value); return true;
    case 415: hlist.odp = true; Rows_odp(); return true;
    case 424: hlist.kind = BDPT_KIND_59X; Rows_59x(Node()); return true;
    case 425: hlist.kind = BDPT_KIND_DM; Rows_deru(Node()); return true;
    case 426: hlist.kind = BDPT_KIND_RT; Rows_rtc(Node()); return true;
    case 427: hlist.kind = BDPT_KIND_EM; Rows_emon(Node()); return true;
    case 428:
        hlist.kind = BDPT_KIND_CM;
        for (int32_t p : {octl_bitz_comp_status, octl_bitz_loader_1, octl_bitz_loader_2, octl_bitz_oil_valve})
            Add(p, Node());
        flds_per_page = 4;
        return true;
    case 429:
        hlist.kind = BDPT_KIND_RX;
        for (int32_t p : {octl_rxt_output_pct_in, octl_rxt_output_hz_in, octl_rxt_drv_current_in, octl_rxt_run,
                          octl_rxt_reset})
            Add(p, Node());
        flds_per_page = 5;
        return true;
    case 431: Rows_panel(); return true;
    case 434: hlist.kind = BDPT_KIND_DC; Rows_ruz(Node()); return true;
    case 437: hlist.kind = BDPT_KIND_CR; Rows_carrier(Node()); return true;
    // The one case that can return false; Hist_config_list_build then skips Fill_page and the list
    // parameters keep their contents.
    case 440: hlist.kind = BDPT_KIND_GN; return Rows_generic(Node());
    case 457: hlist.kind = BDPT_KIND_CT; Rows_ct(Node()); return true;
    default: break;
    }
    for (const NODE_MENU& m : NODE_MENUS) {
        if (m.number == number) {
            hlist.kind = m.kind;
            Point_rows(m.kind, 0);
            return true;
        }
    }
    // An unknown screen number leaves an empty point list: a count of 0 in the first element.
    Gl_putval(0, list_mmi_bp, 1);
    bdpt_list_len = 0;
    return true;
}

void Fill_page()
{
    Gl_putval(Bdpt_kind_number(hlist.kind), list_nodetype, 1);
    Gl_putval(hlist.count, list_count);
    // Copies just the current page, but to absolute positions: with 29 rows and 8 per page, page
    // index 3 writes elements 25 to 29, while list_count holds 29.
    const int32_t first = Mmi_page_index() * flds_per_page;
    const int32_t last = first + flds_per_page < hlist.count ? first + flds_per_page : hlist.count;
    for (int32_t i = first; i < last; ++i) {
        const HROW& r = hlist.rows[i];
        const int32_t n = i + 1;
        Gl_putval(r.pnum, list_pnum, n);
        Gl_putval(r.a1, list_arg1, n);
        Gl_putval(r.a2, list_arg2, n);
        Gl_putval(r.a3, list_arg3, n);
        Gl_putval(r.odp, list_odp, n);
        Gl_putval(Row_ldp(r), list_ldp, n);
        if (r.enable >= 0)
            Gl_putval(r.enable, list_enable, n);
    }
}

int32_t Now() { return static_cast<int32_t>(Time_to_seconds()); }

void Audit_history(MMI_ID what)
{
    Audit_phrase_entry(FPH_History, "", Phrase_text(what));
}

void Start_or_resume()
{
    // The wording depends on the state being left, so it is chosen before the new state is stored.
    Audit_history(pv::hist_state() == HIST_STATE_CONFIGURED ? FPH_Start_History : FPH_Resume_History);
    Gl_putval(HIST_STATE_COLLECTING, hist_state);
}

// Keys other than 1 and 2 change nothing and leave the box open.
int32_t Suspend_key(int32_t key)
{
    if (key == KEY_CONFIRM) {
        Audit_history(FPH_Suspend_History);
        Gl_putval(HIST_STATE_SUSPENDED, hist_state);
        Refresh_request(REFRESH_REDRAW);
    }
    // On confirm Audit_history has already made the entry, and on cancel there is no change to
    // record.
    audit_mode = AUDIT_NONE;
    if (key == KEY_CONFIRM || key == KEY_CANCEL)
        erase_messagebox = 1;
    return 0;
}

int32_t Activate_key(int32_t key)
{
    if (key == KEY_CONFIRM)
        Start_or_resume();
    audit_mode = AUDIT_NONE;
    if (key == KEY_CONFIRM || key == KEY_CANCEL)
        erase_messagebox = 1;
    return 0;
}

// False when the same screen is set up again after a refresh, which lets the Init members keep the
// answers given so far.
bool First_entry() { return Shown_screen() != previous_screen; }

void Prompt_fields_read_only()
{
    // Once the command has been started, the fields are locked against another answer.
    if (Mmi_cell(CELL_DONE) != 1)
        return;
    for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
        screen_fields[i].editable = 0;
        screen_fields[i].selectable = 0;
    }
}

void Result_message(int32_t ok)
{
    Show_message_phrase(ok ? FPH_Operation_Successful : MPH_Operation_Failed);
}

}  // namespace

// Set flds_per_page before calling: Fill_page multiplies by it, though some builders replace it.
// The kind is returned even when no rows could be built.
BDPT_KIND Hist_config_list_build(int32_t number)
{
    if (Build(number))
        Fill_page();
    return hlist.kind;
}

// Suspending waits for confirmation, and Suspend_key makes the change; starting or resuming takes
// effect at once.
void Put_hist_collection_state()
{
    if (pv::hist_state() == HIST_STATE_COLLECTING) {
        Messagebox_show(MSGBOX_UNTIL_CLOSED, Suspend_key, Phrase_text(MPH_Please_confirm_suspend_history_ETC), "");
        return;
    }
    Start_or_resume();
    Refresh_request(REFRESH_REDRAW);
}

void Check_history_state()
{
    // The offer to start appears only on arrival from the set-up screen, with collection not
    // running, at least one LDP defined and a user at level 0.
    if (previous_screen != Screen_record(SCREEN_HIST_SETUP) || pv::hist_state() == HIST_STATE_COLLECTING ||
        pv::hist_num_of_ldps() == 0 || Db_getval(syst_auth_level, Mmi_uconn()) != LEVEL_SUPERVISOR)
        return;
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Activate_key, Phrase_text(MPH__wish_to_activate_history_ETC), "");
}

// Applies a new sample rate to the edited row. A rate is not changed in place: the existing LDP is
// deleted and a new one set up, and rate 0 stops after the delete.
void Put_hist_datapoint_info()
{
    const int32_t v = field_value.mmi_fld_value.i;
    int32_t n = Row_ordinal();
    // Turns the row on the page into the list position Fill_page used: row 3 on page index 2 with
    // 8 per page is 19.
    if (flds_per_page)
        n += Mmi_page_index() * flds_per_page;
    if (n < 1 || n > pv::list_count() || n > LIST_ROWS) {
        audit_mode = AUDIT_NONE;
        return;
    }
    // The list's kind as the history command takes it (HIST_KIND_PARAM: allocated points).
    const int32_t k = Bdpt_kind_number(pv::list_nodetype(0));
    const int32_t o = pv::list_odp(n - 1);
    // An allocated point that no longer exists: nothing changes.
    if (k == HIST_KIND_PARAM && (o == 0 || o > pv::odp_num_of_allocated_odps())) {
        audit_mode = AUDIT_NONE;
        return;
    }
    const int32_t l = pv::list_ldp(n - 1);
    if (l != 0) {
        // An unchanged rate ends here; going on would delete the LDP and create it again.
        if (v == pv::hist_ldp_samp_rate(l - 1)) {
            audit_mode = AUDIT_NONE;
            return;
        }
        Hist_cmd_delete_point(l);
    }
    Refresh_request(REFRESH_REDRAW);
    reget_audit_val = 0;
    if (v == 0)
        return;
    if (k == HIST_KIND_PARAM) {
        // Allocated points are set up by their own number with the indices left 0; other kinds
        // pass the parameter and its three indices.
        Hist_cmd_set_point(o, HIST_KIND_PARAM, v, 0, 0, 0, Now());
        return;
    }
    Hist_cmd_set_point(pv::list_pnum(n - 1), k, v, pv::list_arg1(n - 1), pv::list_arg2(n - 1), pv::list_arg3(n - 1),
                       Now());
}

void Init_hist_config_list()
{
    // Has to precede the build, which may put a page size of its own in its place.
    flds_per_page = Screen_list_rows(ROWS_PER_PAGE);
    Hist_config_list_build(current_screen ? current_screen->number : 0);
}

void Init_hist_autocfg_prompts()
{
    if (First_entry()) {
        Mmi_cell_set(CELL_ANSWER, 0);
        Mmi_cell_set(CELL_DONE, 0);
        Mmi_cell_set(CELL_OPTION, AUTO_RATE_NOT_SELECTED);
    }
    Prompt_fields_read_only();
}

void Check_hist_autocfg()
{
    int32_t v = field_value.mmi_fld_value.i;
    // A rate must lie in 3 to 7. Anything else withdraws the answer and puts the choice back to 2.
    if (v > AUTO_RATE_NOT_SELECTED && v <= AUTO_RATE_LAST) {
        Mmi_cell_set(CELL_ANSWER, 1);
    } else {
        v = AUTO_RATE_NOT_SELECTED;
        Mmi_cell_set(CELL_ANSWER, 0);
    }
    Mmi_cell_set(CELL_DONE, 0);
    Mmi_cell_set(CELL_OPTION, v);
    Refresh_request(REFRESH_REDRAW);
}

void Do_hist_autocfg_if_yes()
{
    if (field_value.mmi_fld_value.i == 0 || Mmi_cell(CELL_DONE) != 0)
        return;
    // Marked as done before the command runs, so a further yes is ignored.
    Mmi_cell_set(CELL_DONE, 1);
    Show_message_phrase(FPH_Auto_Configure_In_Process);
    Result_message(Hist_cmd_autoconfig(Mmi_cell(CELL_OPTION), Now()));
    Refresh_request(REFRESH_REDRAW);
}

void Init_hist_clear_prompts()
{
    if (First_entry()) {
        Mmi_cell_set(CELL_ANSWER, 0);
        Mmi_cell_set(CELL_DONE, 0);
    }
    Prompt_fields_read_only();
}

void Check_hist_clear()
{
    Mmi_cell_set(CELL_ANSWER, field_value.mmi_fld_value.i);
    Mmi_cell_set(CELL_DONE, 0);
    Refresh_request(REFRESH_REDRAW);
}

void Do_hist_clear_if_yes()
{
    if (field_value.mmi_fld_value.i == 0 || Mmi_cell(CELL_DONE) != 0)
        return;
    Mmi_cell_set(CELL_DONE, 1);
    // Collection is suspended before the data is cleared and is not resumed here afterwards.
    if (pv::hist_state() == HIST_STATE_COLLECTING)
        Gl_putval(HIST_STATE_SUSPENDED, hist_state);
    Result_message(Hist_cmd_clear(Mmi_cell(CELL_OPTION)));
    Refresh_request(REFRESH_REDRAW);
}

// Dropping the count is enough, because Build sets the other list settings anew.
void Histsetup_reset() { hlist.count = 0; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/history/hist_setup_members", Histsetup_reset};
}
