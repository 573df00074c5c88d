/*
 * Turns the field in global_v_fld and the page being shown into a selection and a destination. A
 * typical function takes the field's row ordinal, adds the rows of the pages before it, and stores
 * the result in cur_dim, the vector that later database reads use as their indexes. Others write
 * the field's target_id to choose the screen it leads to (0 for none), fill list parameters such
 * as list_class and list_dim1, or install the callback that fills a choice list. Order matters,
 * because functions that read cur_dim depend on an earlier one having set it: a circuit's type,
 * for example, is looked up within the suction group already selected.
 */
#include "Mmi/setfuncs.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "Mmi/calfill.h"
#include "Mmi/dynlist.h"
#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/histsetup.h"
#include "Mmi/listedit.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/alarmclass.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "Mmi/keycodes.h"
#include "db_gen/plant_sizes.h"
#include "kernel/kernel.h"
#include "kernel/lang.h"
#include "kernel/msgbuf.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"

// Holds the field's real destination while the suction group selection screen is put in front of
// it. Set_suction_screen saves it here and Set_suction_and_screen makes it the target again once a
// group is chosen.
MMI_ID pending_screen_moi = 0;
// 0 while a section is being worked on, otherwise the row ordinal of the common function chosen.
// Set_multi_evap_section clears it, so the two kinds of choice exclude each other.
int32_t multi_evap_func = 0;
// Rows count from 1. The two extra entries are index 0 and one index after the last row, which
// leaves room for an entry of type EVAP_LIST_END behind a full list.
EVAP_ENTRY evaporator_list[EVAP_ENTRIES_MAX + 2];
int32_t evap_num = 1;
int32_t current_evaporator = 0;

namespace {

// Scratch numbers reached through Mmi_cell and Mmi_cell_set, which check the index.
// Set_rack_via_cell expects rack numbers here by row ordinal, while set_copy_msg writes a
// parameter number into cell 0, so what a cell means depends on who wrote it last.
int32_t mmi_cells[MMI_CELL_COUNT];

// Rows per page of the lists that page by a fixed count.
constexpr int32_t ROWS_RACKS = 5;
constexpr int32_t ROWS_TEN = 10;
constexpr int32_t MESSAGE_SECONDS = 3;
constexpr int32_t DETAIL_MESSAGE_SECONDS = 5;
constexpr int32_t PHRASE_FORCES_AUDIT = 2020;
constexpr int32_t FIRST_INDEX_COMPRESSOR_PARMS = 1800;   // first indexes above this are outputs
constexpr int32_t SLOT_LAST = 10;
constexpr int32_t LANGUAGE_NONE = 8;
constexpr int32_t UNIT_CODES = 25;
constexpr int32_t UNIT_PRESSURE_PSI = 1, UNIT_PRESSURE_BAR = 2;
constexpr int32_t UNIT_TEMP_F = 3, UNIT_TEMP_C = 4;
constexpr int32_t UNIT_NEVER_FIRST = 15, UNIT_NEVER_LAST = 19;
constexpr int32_t PROOF_TYPE_SHOWN = 3;

// Screens the members choose between.
constexpr MMI_ID SCN_COMPRESSOR_STATUS = SCN_01_0103;
constexpr MMI_ID SCN_RACK_VOZ = SCN_01_0288;
constexpr MMI_ID SCN_RACK_LIST_VOZ = SCN_09_0103;
constexpr MMI_ID SCN_CIRCUIT_GRID_SELECT = SCN_01_1201;
constexpr MMI_ID SCN_SUCTION_SELECT = SCN_01_0905;
constexpr MMI_ID SCN_EXHAUST_FANS = SCN_01_1308;
constexpr MMI_ID SCN_HVAC_GENERIC = SCN_02_1060;
constexpr MMI_ID SCN_METER_CONFIG = SCN_12_0502;
constexpr MMI_ID SCN_PACK_GRID = SCN_01_1200;
constexpr MMI_ID SCN_DRIVE_GRID = SCN_01_1210;
constexpr MMI_ID SCN_METER_PAGE_A = SCN_12_0513;
constexpr MMI_ID SCN_METER_PAGE_B = SCN_12_0010;
constexpr MMI_ID SCN_COND_FANS_A = SCN_02_0703, SCN_COND_FANS_B = SCN_02_0704;
constexpr MMI_ID SCN_EXHAUST_A = SCN_01_1301, SCN_EXHAUST_B = SCN_01_1302;
constexpr MMI_ID SCN_COND_MAINT = SCN_01_0312;

// Conditions the members call by id.
constexpr MMI_ID COND_CTRL_METHOD_TARGET = VIF_Ctrl_method_target;
constexpr MMI_ID COND_CONDENSER_AIR_COOLED = VIF_Condenser_air_cooled;
constexpr MMI_ID COND_CONDENSER_EVAPORATIVE = VIF_Condenser_evaporative;
constexpr MMI_ID COND_USE_DAMPER = VIF_Use_damper;
constexpr MMI_ID COND_USE_DEHUMIDIFICATION = VIF_Use_dehumidification;
constexpr MMI_ID COND_USE_DESICCANT_WHEEL = VIF_Use_desiccant_wheel;
constexpr MMI_ID COND_CONDENSER_WATER_COOLED = VIF_Condenser_water_cooled;
constexpr MMI_ID COND_HAVE_ANY_HEATING = VIF_Have_any_heating;
constexpr MMI_ID COND_RTC_CONFIG = VIF_RTC_config;
constexpr MMI_ID COND_RTC_USES_ANLG_TEMP_CNTL = VIF_RTC_uses_anlg_temp_cntl;
constexpr MMI_ID COND_SHOW_AUTO_PATTERNS = VIF_Show_auto_patterns;
constexpr MMI_ID COND_COND_MULTI_FAN = VIF_Cond_multi_fan;
constexpr MMI_ID COND_CARRIER_UPC_DEVICE = VIF_CarrierUPC_device;
constexpr MMI_ID COND_LENNOX_DEVICE = VIF_Lennox_device;

constexpr MMI_ID LIST_FIXTURE_FIRST = 7506;
constexpr int32_t FIXTURE_TYPES = 6;
constexpr MMI_ID LIST_SCROLL_RATE = LIS_SCROLL_RATE;

// ---------------------------------------------------------------------------------------------
// Shapes the members share

int32_t O() { return global_v_fld ? global_v_fld->ordinal : 0; }
// The row of a paged list: o + (the list's own page - 1) x rows per page.  The page is counted
// from the list's first page (the page index), also where the list follows other pages of a chain.
int32_t Row(int32_t per_page) { return O() + Mmi_page_index() * per_page; }
// With 8 fields a page, page index 2 and ordinal 3 this gives 3 + 2 x 8 = 19.
int32_t Row_fpp() { return Row(flds_per_page); }
// The page index form: page index x rows per page + o.
int32_t Index_row() { return Mmi_page_index() * flds_per_page + O(); }

// Without a current field this does nothing, so callers need no check of their own. A target of 0
// means that the field leads nowhere.
void Target(MMI_ID screen)
{
    if (global_v_fld)
        global_v_fld->target_id = screen;
}
MMI_ID Target_now() { return global_v_fld ? global_v_fld->target_id : 0; }
bool Cond(MMI_ID id) { return Call_condition_fn(id) != 0; }
bool Shown(MMI_ID screen) { return current_screen_moi == screen; }

// cur_dim holds one instance number for each dimension kind. The same array is handed whole to
// reads with DB_IDX_VECTOR, so each Select changes what At_selection returns from then on.
int32_t Dim(int32_t kind) { return cur_dim[kind]; }
void Select(int32_t kind, int32_t instance) { cur_dim[kind] = instance; }

// A value of a parameter at the selection.
int32_t At_selection(int32_t pnum) { return Db_getval(pnum, DB_IDX_VECTOR, cur_dim); }

// The node (1-120) a node-address parameter holds at the selection or explicit indexes.
template <class... A>
int32_t Node_of(int32_t pnum, A... idx)
{
    // The record starts zeroed, so the node reads as 0 unless Db_getbp fills it in. Callers take 0
    // as no node.
    BDPT_REC rec{};
    Db_getbp(&rec, pnum, idx...);
    return rec.point;
}
constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
// Nodes count from 1 and the table from 0, so node 1 reads element 0. A node outside 1 to GN_NODES
// gives slot 0, which callers treat as no device.
int32_t Slot_of_node(int32_t node) { return node >= 1 && node <= GN_NODES ? pv::octl_generic_file_idx(node - 1) : 0; }

// Selects a node and its device slot (0 without a node).
void Select_node(int32_t node)
{
    Select(DK_OCTL, node);
    // The slot has to follow the node at once, otherwise DK_DFILE would still name the device of
    // the node selected before.
    Select(DK_DFILE, Slot_of_node(node));
}

void Device_grid_reset() { Grid_reset_scroll(&mmi_grids[GRID_DEVICE]); }

// The first index of every field of the shown screen that names `from` becomes `to`; with a
// positive ordinal those fields also get that row ordinal.
void Repoint(int32_t from, int32_t to, int32_t ordinal = 0)
{
    // Fields are matched by the first index they have now, so fields that were already repointed
    // no longer match `from`. The fan and pump functions undo each other by calling this with the
    // two parameters swapped. The loop stops at both the screen's field count and the array size.
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        if (screen_fields[i].bnum != from)
            continue;
        screen_fields[i].bnum = static_cast<uint16_t>(to);
        if (ordinal > 0)
            screen_fields[i].ordinal = static_cast<uint16_t>(ordinal);
    }
}

// Every field whose first index is above the threshold gets the parameter as its first index.
void Repoint_above(int32_t threshold, int32_t to)
{
    // The comparison is strict: with a threshold of 1800 a field whose first index is 1800 stays
    // as it is and 1801 is replaced.
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i)
        if (screen_fields[i].bnum > threshold)
            screen_fields[i].bnum = static_cast<uint16_t>(to);
}

// This form leaves list_dim1 as it was, for classes that are not tied to one rack or unit. The
// form with two arguments sets the instance as well.
void Alarm_class(int32_t cls) { Gl_putval(cls, list_class); }
void Alarm_class(int32_t cls, int32_t dim1)
{
    Gl_putval(cls, list_class);
    Gl_putval(dim1, list_dim1);
}

// A phrase on the message line for some seconds (cut to the line).
void Message(CHOICE_PHRASE phrase, int32_t seconds)
{
    char line[MSG_LINE_WIDTH + 1];
    Str_copy_dbcs(line, Choice_text(phrase), MSG_LINE_WIDTH);
    Show_message_line(line);
    Set_message_timeout(seconds);
}

// The same screen function serves several fields; the field with phrase 2020 is the one whose use
// switches the audit mode to forced.
void Audit_forced_by_phrase()
{
    if (global_v_fld && global_v_fld->phrase_id == PHRASE_FORCES_AUDIT)
        Audit_forced();
}

// Byte r of list_mmi_bp (byte 0 holds the count, byte r the r-th point).
int32_t List_mmi_bp(int32_t r) { return r >= 0 ? Db_getval(list_mmi_bp, r + 1) : 0; }

void Install(DYNLIST_CB cb) { dynlist_cb = cb; }

// Starts the shared sublist_val again from its first entry, so an earlier restriction is replaced
// and not added to. Values beyond CHOICE_MAX are dropped.
void Sublist(std::initializer_list<int32_t> values)
{
    sublist_len = 0;
    for (int32_t v : values)
        if (sublist_len < CHOICE_MAX)
            sublist_val[sublist_len++] = v;
    Install(Sublist_fill);
}

// The rack's condenser overview by its style (0: no target; styles without an overview keep it).
void Overview_by_style(bool one_group_rules)
{
    // one_group_rules changes two styles. An evaporative rack with fan style 1 goes to SCN_01_0803
    // instead of SCN_01_0802, and a water-cooled rack keeps the target the field already had.
    // Air-cooled racks are split by rfcd_air_paired_fans in both cases.
    const int32_t rk = Dim(DK_RK);
    switch (Db_getval_of<rfcd_cond_style>(rk)) {
    case RFCD_COND_STYLE_NONE:
        Target(0);
        break;
    case RFCD_COND_STYLE_AIR_COOLED:
        Target(Db_getval(rfcd_air_paired_fans, rk) ? SCN_01_0801 : SCN_01_0803);
        break;
    case RFCD_COND_STYLE_EVAPORATIVE:
        Target(one_group_rules && Db_getval(rfcd_fan_style, rk) == 1 ? SCN_01_0803 : SCN_01_0802);
        break;
    case RFCD_COND_STYLE_WATER_COOLED:
        if (!one_group_rules)
            Target(SCN_01_0804);
        break;
    default:
        break;
    }
}

// Ordinal 4 on page index 1 selects unit 14. The unit number goes into DK_RK as well as DK_AH, so
// a rack selected earlier is lost. DK_DFILE gets the unit's device slot, but DK_OCTL is not
// changed here.
void Hvac_unit_from_row()
{
    const int32_t unit = Row(ROWS_TEN) & 0xFF;
    Select(DK_AH, unit);
    Select(DK_RK, unit);
    Select(DK_DFILE, Slot_of_node(Node_of(hvgn_addr, unit)));
}

}  // namespace

int32_t Mmi_cell(int32_t index) { return index >= 0 && index < MMI_CELL_COUNT ? mmi_cells[index] : 0; }

// An index out of range writes nothing and returns false. Mmi_cell answers such an index with 0,
// which a reader cannot tell from a stored 0.
bool Mmi_cell_set(int32_t index, int32_t value)
{
    if (index < 0 || index >= MMI_CELL_COUNT)
        return false;
    mmi_cells[index] = value;
    return true;
}

// The bound includes evap_num itself, so the end marker can be fetched too and callers have to
// check the type as well as the pointer. evap_num must not go beyond EVAP_ENTRIES_MAX + 1, the
// last index of the array.
EVAP_ENTRY* Evap_entry(int32_t n) { return n >= 0 && n <= evap_num ? &evaporator_list[n] : nullptr; }

int32_t Return_first_arg(int32_t value) { return value; }

// ---------------------------------------------------------------------------------------------
// Racks, suction groups, compressors, circuits, condensers

void Set_dim2() { Select(DK_11, O()); }
void Set_dim4() { Select(DK_1440, O()); }

void Set_dim2_and_dimFN()
{
    Select(DK_FN, O());
    Select(DK_11, O());
}

void Set_rack()
{
    // The row counts existing racks, not rack numbers. Ordinal 2 on page index 1 asks for the 7th
    // existing rack, whose number is higher than 7 when numbers before it are unused. Pages hold a
    // fixed five racks here, whatever flds_per_page says.
    const int32_t rack = Nth_existing_rack(O() + Mmi_page_index() * ROWS_RACKS);
    Select(DK_RK, rack);
    Gl_putval(rack, list_dim1);
    // On these two screens the rack number is also used as the suction group number, and the node
    // of the rack's pack is selected with it.
    if (Shown(SCN_RACK_LIST_VOZ) || Shown(SCN_RACK_VOZ)) {
        Select(DK_SG, rack);
        Select(DK_OCTL, Node_of(rfgn_pack, rack));
        if (Shown(SCN_RACK_VOZ) && Db_getval(rfsg_voz_use_suct_float, rack) == 0)
            Target(0);
    }
}

void Set_rack_via_cell()
{
    // The rack must be selected before the group, because the group is looked up from slot 1 of
    // the selection in cur_dim.
    Select(DK_RK, Mmi_cell(O()));
    Select(DK_SG, Sctn_grp_of_rack_slot(&cur_dim, 1));
}

void Set_suction_group() { Select(DK_SG, Sctn_grp_of_rack_slot(&cur_dim, O())); }

void Set_suction_and_screen()
{
    Set_suction_group();
    // Counterpart of Set_suction_screen, which saved this target before sending the user to choose
    // a group.
    Target(pending_screen_moi);
}

void Set_suction_and_overview()
{
    Set_suction_group();
    Overview_by_style(false);
}

void Set_overview_if_1_suction()
{
    // With any other number of groups nothing changes: the field keeps its target and DK_SG keeps
    // its group.
    if (Db_getval(refr_num_of_sctn_grps_per_rack, Dim(DK_RK)) != 1)
        return;
    Select(DK_SG, Sctn_grp_of_rack_slot(&cur_dim, 1));
    Overview_by_style(true);
}

void Set_compressor()
{
    // The compressor has to be selected before the proof type is read, because At_selection takes
    // its indexes from cur_dim. On the status screen a compressor with another proof type than 3
    // gets no target.
    Select(DK_CP, O());
    Refresh_request(REFRESH_REDRAW);
    if (Shown(SCN_COMPRESSOR_STATUS) && At_selection(rfcp_proof_type) != PROOF_TYPE_SHOWN)
        Target(0);
}

void Set_circuit()
{
    // The circuit's type within the selected group decides the screen. The circuit goes into DK_CT
    // before that, so it stays selected even when the type has no screen and the target becomes 0.
    // Ordinal 3 on page index 2 is circuit 23.
    const int32_t sg = Dim(DK_SG), ct = Row(ROWS_TEN);
    Select(DK_CT, ct);
    Screen_set_return_callback(Dynlist_circuit_fill);
    switch (Db_getval_of<rfct_type>(sg, ct)) {
    case RFCT_TYPE_OWN_SENSORS:
        Target(SCN_01_1026);
        break;
    case RFCT_TYPE_SUBCOOLER:
        Target(SCN_01_1028);
        break;
    case RFCT_TYPE_N59X_CASE_CTRL:
        Target(Db_getval(rf59_type, sg, ct) == 2 ? SCN_01_0923 : SCN_01_1040);
        break;
    case RFCT_TYPE_DERU:
        Target(SCN_01_1079);
        break;
    case RFCT_TYPE_RUZ:
        Target(SCN_01_1088);
        break;
    case RFCT_TYPE_GENERIC:
        if (Shown(SCN_CIRCUIT_GRID_SELECT)) {
            Select(DK_CA, 1);
            // The node of case 1 decides for the whole circuit. If it is 0 or has no device slot
            // the field leads nowhere, yet the node is still selected, so that DK_DFILE becomes 0
            // and does not keep the device of the circuit chosen before.
            const int32_t node = Node_of(rfgn_addr, sg, ct, 1);
            Target(node != 0 && Slot_of_node(node) != 0 ? SCN_01_1203 : 0);
            Device_grid_reset();
            Select_node(node);
        } else {
            Target(SCN_01_1063);
        }
        break;
    default:
        Target(0);
        break;
    }
}

void Set_drive()
{
    // Works like a generic circuit in the grid: the target is kept for a drive whose node has a
    // device slot, and the grid scroll and the node selection are renewed in either case.
    const int32_t drive = Row(ROWS_TEN);
    Select(DK_RFDRV, drive);
    Screen_set_return_callback(Dynlist_circuit_fill);
    const int32_t node = Node_of(rfgn_drive, Dim(DK_SG), drive);
    Target(node != 0 && Slot_of_node(node) != 0 ? SCN_01_1212 : 0);
    Device_grid_reset();
    Select_node(node);
}

void Set_circuit_only()
{
    Select(DK_CT, Row_fpp());
    Screen_set_return_callback(Dynlist_circuit_fill);
}

void Set_circuit_for_GTE()
{
    // The row is a position in a list and not a circuit number. Row 12 takes its circuit from
    // list_circ and its case from list_case, both at index 12, so the two lists have to be filled
    // in step.
    const int32_t r = Row_fpp();
    Select(DK_CT, Db_getval(list_circ, r));
    Select(DK_CA, Db_getval(list_case, r));
}

void Set_circuit_and_reset_case()
{
    // The case goes back to 1 so that a case number from the previous circuit is not applied to
    // this one. The type is read through cur_dim and therefore only after the circuit is selected.
    // DK_SC changes for a subcooler and is otherwise left alone.
    Select(DK_CT, O());
    Select(DK_CA, 1);
    if (Db_getval_of<rfct_type>(DB_IDX_VECTOR, cur_dim) == RFCT_TYPE_SUBCOOLER)
        Select(DK_SC, At_selection(rfct_subc_index));
    current_evaporator = O();
    Refresh_request(REFRESH_REDRAW);
}

void Set_evaporator_number()
{
    // The row number is stored before the entry is checked. On the end marker or beyond the list,
    // current_evaporator therefore changes while the group, circuit and case stay as they were.
    current_evaporator = Row(ROWS_TEN);
    const EVAP_ENTRY* e = Evap_entry(current_evaporator);
    if (!e || e->type == EVAP_LIST_END)
        return;
    Select(DK_SG, e->sg);
    Select(DK_CT, e->ct);
    if (e->type == RFCT_TYPE_SUBCOOLER)
        Select(DK_SC, Db_getval(rfct_subc_index, e->sg, e->ct));
    else
        Select(DK_CA, e->ca);
}

void Set_condenser_fan()
{
    // The same row ordinal goes into a different dimension depending on the screen shown: DK_SCCF
    // on the two SCN_COND_FANS screens, DK_EF on the two exhaust screens and DK_FN elsewhere. The
    // dimensions not chosen keep their values.
    if (Shown(SCN_COND_FANS_A) || Shown(SCN_COND_FANS_B))
        Select(DK_SCCF, O());
    else if (Shown(SCN_EXHAUST_A) || Shown(SCN_EXHAUST_B))
        Select(DK_EF, O());
    else
        Select(DK_FN, O());
}

void Set_condenser_fan_and_force()
{
    Select(DK_FN, O());
    Refresh_request(REFRESH_REDRAW);
}

void Set_pump()
{
    Select(DK_PP, O());
    // Fans and pumps share a screen whose fields name the fan output. Renaming their first index
    // makes the same fields show the pump; Set_fan_bd_pt1 and Set_fan_bd_pt2 turn it back.
    Repoint(rfcd_fan_outp, rfcd_evap_pump_outp);
}

void Set_pump1_bd_pt()
{
    // The ordinal is forced to 1 as well, so the fields address the first pump whatever row number
    // they carried. Set_pump2_bd_pt does the same with 2.
    Repoint(rfcd_fan_outp, rfcd_evap_pump_outp, 1);
    Select(DK_PP, 1);
}

void Set_pump2_bd_pt()
{
    Repoint(rfcd_fan_outp, rfcd_evap_pump_outp, 2);
    Select(DK_PP, 2);
}

void Set_fan_bd_pt1()
{
    Repoint(rfcd_evap_pump_outp, rfcd_fan_outp, 1);
    Select(DK_FN, 1);
}

void Set_fan_bd_pt2()
{
    Repoint(rfcd_evap_pump_outp, rfcd_fan_outp, 2);
    Select(DK_FN, 2);
}

void Set_oil_fan()
{
    // Clears the compressor selection as Unset_compressor does, then points the fields with a
    // first index above 1800 to the oil fan. Set_compressor_with_oil_can points the same range to
    // rfcp_outp, but with a compressor selected.
    Select(DK_CP, 0);
    Repoint_above(FIRST_INDEX_COMPRESSOR_PARMS, rfcp_oil_fan);
}

void Set_oil_pump()
{
    Select(DK_CP, 0);
    Repoint_above(FIRST_INDEX_COMPRESSOR_PARMS, rfcp_oil_pump);
}

void Set_compressor_with_oil_can()
{
    Set_compressor();
    Repoint_above(FIRST_INDEX_COMPRESSOR_PARMS, rfcp_outp);
}

void Unset_compressor() { Select(DK_CP, 0); }

void Set_fixture_list()
{
    // The six lists have consecutive ids, so types 0 to 5 map to 7506 to 7511 and type 3 gives
    // 7509. For a type outside that range the field keeps the list it had.
    const int32_t type = At_selection(rfct_fixture_type_num);
    if (global_v_fld && type >= 0 && type < FIXTURE_TYPES)
        global_v_fld->phrase_id = static_cast<MMI_ID>(LIST_FIXTURE_FIRST + type);
}

void Set_Bitzer_unit()
{
    // page_num counts from 1: ordinal 3 on page 2 with 8 fields a page is row 11. The node for
    // that row comes from the point list, while its group and compressor come from the same row of
    // evaporator_list.
    const int32_t r = O() + (page_num - 1) * flds_per_page;
    Select(DK_OCTL, List_mmi_bp(r));
    // The module and drive lists write each row's owner into the table (group in byte 1, the
    // compressor in byte 3) without making it the evaporator list, so its count does not bound it.
    if (r >= 1 && r <= EVAP_ENTRIES_MAX) {
        Select(DK_SG, evaporator_list[r].sg);
        Select(DK_CP, evaporator_list[r].ca);
    }
    Audit_forced_by_phrase();
}

void Set_condenser_status_screen()
{
    // The first test that holds wins, so the order carries meaning. An air-cooled rack with fan
    // style 2 must be caught before the multi-fan test, and a multi-fan evaporative condenser gets
    // SCN_01_0301 because that test precedes the evaporative one. If nothing matches, the target
    // becomes 0.
    const int32_t style = Db_getval(rfcd_fan_style, Dim(DK_RK));
    MMI_ID s = 0;
    if (Screen_on_stack(SCN_EXHAUST_FANS))
        s = SCN_01_1301;
    else if (Cond(COND_CONDENSER_WATER_COOLED))
        s = SCN_01_0317;
    else if (Cond(COND_CONDENSER_AIR_COOLED) && style == 2)
        s = SCN_01_0313;
    else if (Cond(COND_COND_MULTI_FAN))
        s = SCN_01_0301;
    else if (Cond(COND_CONDENSER_EVAPORATIVE))
        s = SCN_01_0313;
    else if (Cond(COND_CONDENSER_AIR_COOLED))
        s = SCN_01_0301;
    Target(s);
}

void Set_condenser_settings_screen()
{
    // The target control method is tested before the fan arrangement, so it decides even for a
    // multi-fan condenser. Without it, an evaporative condenser with several fans gets SCN_01_0326
    // and one without gets SCN_01_0319. The last branch catches everything else, so a screen is
    // set in every case.
    const bool evaporative = Cond(COND_CONDENSER_EVAPORATIVE);
    MMI_ID s;
    if (Screen_on_stack(SCN_EXHAUST_FANS))
        s = SCN_01_1303;
    else if (Cond(COND_CTRL_METHOD_TARGET))
        s = evaporative ? SCN_01_0320 : SCN_01_0303;
    else if (evaporative)
        s = Cond(COND_COND_MULTI_FAN) ? SCN_01_0326 : SCN_01_0319;
    else if (Db_getval(rfcd_fan_style, Dim(DK_RK)) == 2)
        s = SCN_01_0319;
    else
        s = SCN_01_0304;
    Target(s);
}

void Set_condenser_maint_screen()
{
    // The multi-fan test gives the same screen as the default, but it has to stay first: it keeps
    // a multi-fan evaporative or water-cooled condenser from being sent to the screens below.
    MMI_ID s = SCN_01_0312;
    if (Cond(COND_COND_MULTI_FAN))
        s = SCN_01_0312;
    else if (Cond(COND_CONDENSER_EVAPORATIVE))
        s = SCN_01_0316;
    else if (Cond(COND_CONDENSER_WATER_COOLED))
        s = SCN_01_0329;
    Target(s);
}

void Set_cond_fan()
{
    // The maintenance screen is shared with the exhaust fans, and the screen stack tells which are
    // meant. For exhaust fans every field of the screen gets rffn_fan_outp as its first index, not
    // just the fields that name a certain parameter.
    if (Shown(SCN_COND_MAINT) && Screen_on_stack(SCN_EXHAUST_FANS)) {
        Select(DK_EF, O());
        for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i)
            screen_fields[i].bnum = rffn_fan_outp;
    } else {
        Select(DK_FN, O());
        Repoint(rfcd_evap_pump_outp, rfcd_fan_outp);
    }
}

void Set_suction_screen()
{
    if (Db_getval(refr_num_of_sctn_grps_per_rack, Dim(DK_RK)) > 1) {
        // When this runs a second time the target is already the selection screen. Without the
        // check that screen would be saved as the pending one and the real destination would be
        // lost.
        if (Target_now() != SCN_SUCTION_SELECT)
            pending_screen_moi = Target_now();
        Target(SCN_SUCTION_SELECT);
        Refresh_request(REFRESH_REDRAW);
    } else {
        // With a single group there is nothing to choose: slot 1 is selected directly and the
        // field keeps its own target.
        Select(DK_SG, Sctn_grp_of_rack_slot(&cur_dim, 1));
    }
}

void Check_have_evaps()
{
    // Adds up the circuits of the selected rack's groups. The loop runs to
    // refr_num_of_sctn_groups, which is read without a rack, so slots that yield no group (a
    // number below 1) have to be skipped.
    int32_t circuits = 0;
    const int32_t groups = Db_getval(refr_num_of_sctn_groups);
    for (int32_t slot = 1; slot <= groups; ++slot) {
        const int32_t sg = Sctn_grp_of_rack_slot(&cur_dim, slot);
        if (sg >= 1)
            circuits += Db_getval(rfct_num_of_circuits, sg);
    }
    if (circuits == 0)
        Target(0);
}

void Check_have_compressors()
{
    if (At_selection(rfcp_num_of_comp) == 0)
        Target(0);
}

void Check_have_heat_reclaim()
{
    if (Db_getval(rfhr_cntl_enabl, Dim(DK_RK)) == 0)
        Target(0);
}

void Show_comp_details()
{
    const int32_t sg = Dim(DK_SG), cp = O();
    // The buffer is four lines wide so that the text can be built in full and then cut once at
    // MSG_LINE_WIDTH.
    char line[MSG_LINE_WIDTH * 4];
    int32_t n = std::snprintf(line, sizeof line, "%s:%d (%0.1f) ", Choice_text(CP_Comp), static_cast<int>(cp),
                              Db_getfval(rfcp_btus, sg, cp));
    const int32_t unloaders = Db_getval(rfcp_num_of_unld, sg, cp);
    // snprintf returns the length it wanted, which can exceed the buffer. Checking n before each
    // append keeps the remaining size from wrapping around and the write inside the array.
    // Compressor 2 with rfcp_btus 10.5 and two unloaders of 50 and 25 reads as the compressor
    // phrase, ":2 (10.5) ", the plural phrase and "50% 25% ".
    if (unloaders != 0 && n > 0 && n < static_cast<int32_t>(sizeof line)) {
        n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%s ",
                           Choice_text(unloaders > 1 ? CP_Unloaders : CP_Unloader));
        for (int32_t u = 1; u <= unloaders && n > 0 && n < static_cast<int32_t>(sizeof line); ++u)
            n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%d%% ",
                               static_cast<int>(Db_getval(rfcp_unld_pct, sg, cp, u)));
    }
    line[MSG_LINE_WIDTH] = '\0';
    Show_message_line(line);
    Set_message_timeout(DETAIL_MESSAGE_SECONDS);
    // Only an editable field is made read-only while shown; a read-only one stays read-only.
    if (Cond(COND_SHOW_AUTO_PATTERNS) && global_v_fld && global_v_fld->editable == FIELD_EDITABLE)
        global_v_fld->editable = FIELD_READ_ONLY_WHILE_SHOWN;
}

void Set_multi_evap_section()
{
    Select(DK_SECT, O());
    // Choosing a section ends any common function. The grids are scrolled back to their start
    // because the rows they showed belonged to the previous choice.
    multi_evap_func = 0;
    update_qz2_now = 1;
    Reset_grid();
}

void Set_multi_evap_common_funcs()
{
    multi_evap_func = O();
    update_qz2_now = 1;
    Reset_grid();
}

void Set_pack_dfile()
{
    Device_grid_reset();
    Select_node(Node_of(rfgn_pack, DB_IDX_VECTOR, cur_dim));
}

void Reset_grid()
{
    // Resets every grid, whereas Device_grid_reset touches only the device grid.
    for (GRID_CTX& grid : mmi_grids)
        Grid_reset_scroll(&grid);
}

void Set_wcc_pump()
{
    Select(DK_PP, O());
    Refresh_request(REFRESH_REDRAW);
}

// ---------------------------------------------------------------------------------------------
// HVAC, lighting, leaks, meters, schedules, nodes, miscellaneous points

void Set_zone() { Select(DK_LZ, Row_fpp()); }
void Set_misc_conversion() { Select(DK_SICNV, Row(ROWS_TEN)); }
void Set_misc_RO() { Select(DK_MISRO, Row_fpp()); }
void Set_misc_VO() { Select(DK_MISVO, Row_fpp()); }
void Set_manager_override() { Select(DK_MOVR, O()); }

void Set_ahu()
{
    Select(DK_AH, Row_fpp());
    Gl_putval(Dim(DK_AH), list_dim1);
}

void Set_authc_and_account()
{
    // One ordinal carries both numbers, class in the tens and account in the units: 37 selects
    // DK_AUTHC 3 and DK_ACCTC 7.
    Select(DK_AUTHC, O() / 10);
    Select(DK_ACCTC, O() % 10);
}

void Set_authc() { Select(DK_AUTHC, O()); }

void Set_HVAC_unit() { Hvac_unit_from_row(); }

namespace {

// The unit's set-up (its configuration menu) by its control method; 0 for a method out of range.
MMI_ID Hvac_cnfg_screen(HVAC_CNTL_MTHD method)
{
    switch (method) {
    case HVAC_CNTL_MTHD_AHU: return 6921;
    case HVAC_CNTL_MTHD_RTU: return 6941;
    case HVAC_CNTL_MTHD_RTC: return 6945;
    case HVAC_CNTL_MTHD_RI4: return 6986;
    case HVAC_CNTL_MTHD_CT_DASH_65:
    case HVAC_CNTL_MTHD_CT_DASH_1024: return 6993;
    case HVAC_CNTL_MTHD_CARRIER: return 6961;
    case HVAC_CNTL_MTHD_GENERIC: return 6967;
    }
    return 0;
}

// The control methods whose status pages this controller draws itself, with Settings, Schedules
// and Service at their foot.
bool Hvac_runs_own_status(HVAC_CNTL_MTHD method)
{
    return method == HVAC_CNTL_MTHD_AHU || method == HVAC_CNTL_MTHD_RTU || method == HVAC_CNTL_MTHD_RI4;
}

}  // namespace

void Set_HVAC_cnfg_screen()
{
    // Reads the unit from DK_AH, so the unit must be selected first, as Set_HVAC_unit_and_cnfg_scr
    // does. A method without a set-up screen leaves the target untouched.
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(Dim(DK_AH));
    const MMI_ID s = Hvac_cnfg_screen(method);
    if (s == 0)
        return;
    Target(s);
    // This compares enum values, so where a control method stands in the numbering decides whether
    // it gets the special push.
    if (method <= HVAC_CNTL_MTHD_RI4 || method == HVAC_CNTL_MTHD_GENERIC)
        special_push_stack = 1;
}

void Set_HVAC_unit_and_cnfg_scr()
{
    Set_HVAC_unit();
    Set_HVAC_cnfg_screen();
}

void Set_leak_unit() { Select(DK_LEAK, Row_fpp()); }

void Set_leak_cnfg_screen()
{
    const GLOB_LEAK_TYPE type = Db_getval_of<glob_leak_type>(Dim(DK_LEAK));
    // Types not named in either test keep the target that the field already had.
    if (type == GLOB_LEAK_TYPE_HGM)
        Target(SCN_06_0702);
    else if (type == GLOB_LEAK_TYPE_ANALOG || type == GLOB_LEAK_TYPE_IR_F4_R || type == GLOB_LEAK_TYPE_OTHER)
        Target(SCN_06_0703);
}

void Set_leak_unit_and_cnfg_scr()
{
    Set_leak_unit();
    Set_leak_cnfg_screen();
}

void Set_octl()
{
    const int32_t r = O() + (flds_per_page != 0 ? Mmi_page_index() * flds_per_page : 0);
    // A row of 0 or beyond list_count selects node 0 and so drops the node chosen before. With 12
    // entries, row 13 gives 0.
    Select(DK_OCTL, r == 0 || r > Db_getval(list_count) ? 0 : Db_getval(list_arg1, r));
}

void Set_EMON_unit()
{
    const int32_t em = Index_row() & 0xFF;
    Select(DK_EM, em);
    Audit_forced_by_phrase();
    const EMON_IS_AN_EMON kind = Db_getval_of<emon_is_an_emon>(em);
    if (kind == EMON_IS_AN_EMON_GENERIC) {
        Gl_putval(em, list_dim1);
        Select(DK_DFILE, Slot_of_node(Node_of(emgn_addr, em)));
    } else if (kind == EMON_IS_AN_EMON_PULSE_VOL) {
        // The same meter row leads to a different place from each page: SCN_10_0001 from page A,
        // SCN_12_0502 from page B and SCN_12_0512 from elsewhere. Kinds other than generic and
        // pulse volume keep the field's target.
        Target(Shown(SCN_METER_PAGE_A) ? SCN_10_0001 : Shown(SCN_METER_PAGE_B) ? SCN_12_0502 : SCN_12_0512);
    }
}

void Set_LP_unit()
{
    // Ordinals count from 0 here and the list parameters from 1, so the first row reads index 1.
    // The type found there decides whether the argument is a DK_LP or a DK_CH instance.
    const int32_t p = O();
    const int32_t type = Db_getval(list_nodetype, p + 1);
    const int32_t arg = Db_getval(list_arg1, p + 1);
    Select(type == Bdpt_kind_number(BDPT_KIND_LP) ? DK_LP : DK_CH, arg);
    Gl_putval(type, list_arg2, 1);
    Gl_putval(type, list_dim1);
    Audit_forced_by_phrase();
}

void Set_HVAC_schedule_screen()
{
    MMI_ID s = 0;
    Get_hvac_schedule_screen(&s);
    // A unit without a damper schedule or night set-back has no schedule page: its Schedules
    // entry opens the set-up where night set-back, and so its schedules, is switched on (the
    // heating's for a unit that heats without cooling stages, else the cooling's).
    const int32_t ah = Dim(DK_AH);
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(ah);
    // A unit with another control method gets no replacement, so when no schedule screen is found
    // its target becomes 0.
    if (s == 0 && Hvac_runs_own_status(method)) {
        const bool heat_only = Db_getval(hvcl_num_of_cool_stages, ah) == 0 && Cond(COND_HAVE_ANY_HEATING);
        s = heat_only ? SCN_02_1016 : SCN_02_1015;
        // The entry has the focus: the message line says where it leads, a set-up page and not
        // a page of schedules.
        Show_focus_hint(Phrase_text(MPH_No_schedules_Enter_sets_up_set_back));
    }
    Target(s);
}

void Set_HVAC_cool_sts_screen()
{
    const int32_t ah = Dim(DK_AH);
    // The status page opened is that of the first function the unit has, in the order cooling,
    // heating, dehumidification and then the rest. An AHU without cooling stages or heating but
    // with dehumidification and a desiccant wheel opens SCN_02_0311. The methods not listed keep
    // their target.
    const bool cool = Db_getval(hvcl_num_of_cool_stages, ah) != 0;
    switch (Db_getval_of<hvac_cntl_mthd>(ah)) {
    case HVAC_CNTL_MTHD_RTC:
        Target(cool || Cond(COND_RTC_USES_ANLG_TEMP_CNTL) ? SCN_02_0131
               : Cond(COND_HAVE_ANY_HEATING)              ? SCN_02_0231
               : Cond(COND_USE_DEHUMIDIFICATION)          ? SCN_02_0331
               : Cond(COND_USE_DAMPER)                    ? SCN_02_0304
                                                          : SCN_02_0303);
        break;
    case HVAC_CNTL_MTHD_AHU:
    case HVAC_CNTL_MTHD_RTU:
    case HVAC_CNTL_MTHD_RI4:
        Target(cool                              ? SCN_02_0101
               : Cond(COND_HAVE_ANY_HEATING)     ? SCN_02_0201
               : Cond(COND_USE_DEHUMIDIFICATION) ? (Cond(COND_USE_DESICCANT_WHEEL) ? SCN_02_0311 : SCN_02_0301)
                                                 : SCN_02_0401);
        break;
    case HVAC_CNTL_MTHD_GENERIC:
        Target(Cond(COND_LENNOX_DEVICE) ? SCN_02_1068 : Cond(COND_CARRIER_UPC_DEVICE) ? SCN_02_1076 : SCN_02_1067);
        break;
    default:
        break;
    }
}

void Set_HVAC_cool_set_screen()
{
    MMI_ID s = 0;
    Get_hvac_setting_screen(&s);
    // A unit with no stage, heating, dehumidification or condenser fan set up has no targets to
    // show: its Settings entry opens the unit's set-up, where they are set up, and the message
    // line says so while the entry has the focus.
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(Dim(DK_AH));
    if (s == 0 && Hvac_runs_own_status(method)) {
        s = Hvac_cnfg_screen(method);
        Show_focus_hint(Phrase_text(MPH_No_targets_Enter_sets_up_the_unit));
    }
    Target(s);
}

// The mask covers the page offset alone and the ordinal is added afterwards: page 3 with 12 fields
// and ordinal 5 gives 24 + 5 = 29.
void Set_light_zone() { Select(DK_LZ, O() + (((page_num - 1) * flds_per_page) & 0xFF)); }

void Set_calpt()
{
    const int32_t row = Row_fpp();
    // Entry 0 of the list is the count, and the entries after it are the points. With 5 points,
    // row 5 selects the fifth point and row 6 falls back to calibration point 1.
    Select(DK_CALPT, row >= 0 && row <= List_mmi_bp(0) ? List_mmi_bp(row) : 1);
}

void Check_4_no_leak() {}

void Set_leak_status_screen()
{
    // A single detector's detail opens at once; it is that detector's, whichever was shown last.
    if (Db_getval(glob_leak_number_of_detectors) == 1 && Db_getval_of<glob_leak_type>(1) == GLOB_LEAK_TYPE_HGM) {
        Select(DK_LEAK, 1);
        Target(SCN_06_0707);
    }
}

void Set_generic_case()
{
    if (Db_getval(syst_use_voz_screens))
        Target(SCN_01_1203);
    // The case has to be selected before the node, because the next line reads it back from
    // cur_dim. The section then starts at 1 for the new case.
    Select(DK_CA, Index_row());
    Select_node(Node_of(rfgn_addr, Dim(DK_SG), Dim(DK_CT), Dim(DK_CA)));
    Select(DK_SECT, 1);
}

void Set_generic_hvac_device() { Select_node(Node_of(hvgn_addr, Dim(DK_AH))); }

void Set_generic_meter_device()
{
    const int32_t em = Dim(DK_EM);
    if (Db_getval_of<emon_is_an_emon>(em) == EMON_IS_AN_EMON_PULSE_VOL) {
        Target(SCN_12_0511);
        return;
    }
    // A meter without a node leaves the node and slot selection as it was, unlike
    // Set_generic_hvac_device, which selects node 0 in that case.
    const int32_t node = Node_of(emgn_addr, em);
    if (node != 0)
        Select_node(node);
}

void Set_GSP() { Select(DK_GSP, Index_row()); }

void Set_man_op_GSP()
{
    // Looks the program up by the selected node. If the node has none, DK_GSP is left alone and
    // the field leads to SCN_14_0001 instead.
    const int32_t gsp = Db_getval(octl_gsp_start_stop, DB_IDX_POINT, Dim(DK_OCTL));
    if (gsp != 0)
        Select(DK_GSP, gsp);
    else
        Target(SCN_14_0001);
}

void Set_config_screen() {}
void PI_gateway_selection() { Select(DK_GW, O()); }
void Set_other_points_screen() {}

void Set_meter_status_screen()
{
    if (Db_getval_of<emon_is_an_emon>(Dim(DK_EM)) == EMON_IS_AN_EMON_PULSE_VOL)
        Target(SCN_12_0512);
}

// ---------------------------------------------------------------------------------------------
// Alarm configuration

void Set_alarm_class()
{
    // The field's pnum serves as the alarm class number here, not as a parameter to show, and the
    // row becomes the instance in list_dim1.
    Alarm_class(global_v_fld ? global_v_fld->pnum : 0, Index_row());
}
void Set_alarm_class_hvac() { Alarm_class(Alarm_list_of(ALARM_CLASS_HVAC), Dim(DK_AH)); }
void Set_alarm_class_refrigeration() { Alarm_class(ALARM_LIST_RACK, Dim(DK_RK)); }
void Set_alarm_class_suction() { Alarm_class(Alarm_list_of(ALARM_CLASS_SUCTION), Dim(DK_RK)); }
void Set_alarm_class_bitzer() { Alarm_class(Alarm_list_of(ALARM_CLASS_COMP_MODULE), Dim(DK_RK)); }
void Set_alarm_class_compressor() { Alarm_class(Alarm_list_of(ALARM_CLASS_COMPRESSOR), Dim(DK_RK)); }
void Set_alarm_class_circuit() {}
void Set_alarm_class_condenser() { Alarm_class(Alarm_list_of(ALARM_CLASS_CONDENSER), Dim(DK_RK)); }
void Set_alarm_class_exhaust_fan() { Alarm_class(Alarm_list_of(ALARM_CLASS_EXHAUST_FAN)); }
void Set_alarm_class_other() { Alarm_class(ALARM_LIST_RACK_OTHER, Dim(DK_RK)); }
void Set_alarm_class_system() { Alarm_class(Alarm_list_of(ALARM_CLASS_SYSTEM)); }
void Set_alarm_class_misc() { Alarm_class(Alarm_list_of(ALARM_CLASS_POINTS)); }
void Set_alarm_class_energy() { Alarm_class(Alarm_list_of(ALARM_CLASS_POWER_METER)); }
void Set_alarm_class_all() { Alarm_class(ALARM_LIST_ALL); }

void Set_alarm_cnfg_screen_refrig()
{
    Db_putval(ALARM_LIST_RACK, list_class);
    if (Db_getval(refr_num_of_racks) != 1)
        return;
    Target(SCN_01_0914);
    // A single rack can have a number other than 1, so the first five numbers are searched for one
    // that has suction groups. The loop runs on after a hit, which leaves the highest such number
    // selected.
    for (int32_t rack = 1; rack <= ROWS_RACKS; ++rack) {
        if (Db_getval(refr_num_of_sctn_grps_per_rack, rack) == 0)
            continue;
        Select(DK_RK, rack);
        Db_putval(2, list_dim1);
    }
}

void Set_alarm_cnfg_screen_hvac()
{
    // The control method of unit 1 stands for all units when the class is chosen. A method without
    // a class here returns before anything is written, so list_class and the target stay as they
    // were.
    ALARM_CLASS cls = ALARM_CLASS_HVAC;
    switch (Db_getval_of<hvac_cntl_mthd>(1)) {
    case HVAC_CNTL_MTHD_AHU:
    case HVAC_CNTL_MTHD_RTU:
    case HVAC_CNTL_MTHD_RI4: cls = ALARM_CLASS_HVAC; break;
    case HVAC_CNTL_MTHD_RTC: cls = ALARM_CLASS_ROOFTOP; break;
    case HVAC_CNTL_MTHD_CT_DASH_65:
    case HVAC_CNTL_MTHD_CT_DASH_1024: cls = ALARM_CLASS_ROOFTOP_NODE; break;
    case HVAC_CNTL_MTHD_CARRIER: cls = ALARM_CLASS_CARRIER; break;
    default: return;
    }
    Db_putval(Alarm_list_of(cls), list_class);
    // With a single unit there is nothing to pick, so its alarm screen opens directly with unit 1
    // selected. Carrier units keep the field's own target even then.
    if (Db_getval(hvac_num_of_ahu) == 1 && cls != ALARM_CLASS_CARRIER) {
        Target(cls == ALARM_CLASS_ROOFTOP_NODE ? SCN_04_1115 : SCN_04_1100);
        Select(DK_AH, 1);
        Db_putval(1, list_dim1);
    }
}

void Set_list_bpindex()
{
    // Turns the chosen row into a list of exactly one entry, with its point at index 1.
    Gl_putval(1, list_count);
    Gl_putval(List_mmi_bp(Index_row()), list_bpindex, 1);
}

namespace {
void Misc_alarm_class(int32_t node_type)
{
    // The point and its node type are both written at index 1 and together describe the single
    // entry. The five functions below share class 13 and differ in the node type alone.
    Set_list_bpindex();
    Gl_putval(node_type, list_nodetype, 1);
    Alarm_class(13);
}
}  // namespace

void Set_alarm_cnfg_miscOI() { Misc_alarm_class(0); }
void Set_alarm_cnfg_miscRO() { Misc_alarm_class(1); }
void Set_alarm_cnfg_miscSI() { Misc_alarm_class(2); }
void Set_alarm_cnfg_miscVO() { Misc_alarm_class(3); }
void Set_alarm_cnfg_misc16() { Misc_alarm_class(4); }
void Set_alarm_class_rtc() { Alarm_class(15, Dim(DK_AH)); }
void Set_alarm_class_devuz() { Alarm_class(21, Dim(DK_AH)); }
void Set_alarm_class_carrier() { Alarm_class(25, Dim(DK_AH)); }
void Set_alarm_class_leak() { Alarm_class(23); }

void QZ2_Details_Select()
{
    const int32_t r = O() + (page_num - 1) * flds_per_page;
    Gl_putval(Db_getval(list_arg1, r + 1), list_dim1);
}

void Show_qz2_alarm_name()
{
    const int32_t p = Index_row() - 1;
    const int32_t node = Dim(DK_OCTL);
    const int32_t slot = Slot_of_node(node);
    // A node without a slot from 1 to 10, or a row before the first, returns here and leaves the
    // message line as it is. p counts from 0, so row 1 reads parameter list index 1 again further
    // down.
    if (node < 1 || slot < 1 || slot > SLOT_LAST || p < 0)
        return;
    const int32_t alarm = Db_getval(octl_generic_param_list, p + 1);
    char line[MSG_LINE_WIDTH + 2];
    std::snprintf(line, sizeof line, " %s", Dev_slot_alarm_text(slot, alarm, Db_getval(octl_gn_user_enable) != 0));
    line[MSG_LINE_WIDTH - 1] = '\0';
    Show_message_line(line);
}

void Set_alarm_cfg_scn() {}

void Set_alrm_action_dims()
{
    // The field's first index is used as a plain number, so one field supplies both selections:
    // bnum gives the DK_AACMP instance and the ordinal the DK_AACT instance.
    Select(DK_AACMP, global_v_fld ? global_v_fld->bnum : 0);
    Select(DK_AACT, O());
}

void Set_alarm_action_msg() { Message(CP_Set_value_and_press_apply, DETAIL_MESSAGE_SECONDS); }

// ---------------------------------------------------------------------------------------------
// Lists, audit, history and messages

void Limit_hist_scroll_rates()
{
    const LIST_TABLE* t = List_table(LIST_SCROLL_RATE);
    sublist_len = 0;
    if (t) {
        // Leaves out the rates before the current display rate. A table of 8 values starting at f,
        // with a display rate of 3, offers f + 3 to f + 7. Without a table, or with a rate at or
        // past its count, the list is empty.
        for (int32_t v = t->first + Db_getval(hist_disp_display_rate); v < t->first + t->count; ++v)
            if (sublist_len < CHOICE_MAX)
                sublist_val[sublist_len++] = v;
    }
    Install(Sublist_fill);
}

void Limit_RTC_dehum_type()
{
    // For an RTC configuration the choice is narrowed to 0 and 1. Otherwise the field is switched
    // to type FT_LI and no sublist is installed.
    if (Cond(COND_RTC_CONFIG))
        Sublist({0, 1});
    else if (global_v_fld)
        global_v_fld->type = FT_LI;
}

void Sublist_pressure() { Sublist({UNIT_PRESSURE_PSI, UNIT_PRESSURE_BAR}); }
void Sublist_temperature() { Sublist({UNIT_TEMP_F, UNIT_TEMP_C}); }

void Sublist_mmiunits()
{
    const int32_t pressure = Db_getval(syst_mmiunits_pres), temperature = Db_getval(syst_mmiunits_temp);
    sublist_len = 0;
    // Starts from codes 0 to 24 and removes the pressure and temperature units not in use as well
    // as 15 to 19. With psi (1) and Celsius (4) set, codes 2, 3 and 15 to 19 drop out and 18
    // remain.
    for (int32_t u = 0; u < UNIT_CODES; ++u) {
        if ((u == UNIT_PRESSURE_PSI || u == UNIT_PRESSURE_BAR) && u != pressure)
            continue;
        if ((u == UNIT_TEMP_F || u == UNIT_TEMP_C) && u != temperature)
            continue;
        if (u >= UNIT_NEVER_FIRST && u <= UNIT_NEVER_LAST)
            continue;
        sublist_val[sublist_len++] = u;
    }
    Install(Sublist_fill);
}

namespace {
// The per-language enable flags.
void Language_flags(uint8_t flags[LANG_COUNT])
{
    // Languages count from 0 and the parameter's index from 1, so language 2 reads index 3.
    for (int32_t l = 0; l < LANG_COUNT; ++l)
        flags[l] = static_cast<uint8_t>(Db_getval(syst_lang_enabl, l + 1));
}

void Languages(const uint8_t flags[LANG_COUNT], int32_t flag, int32_t extra)
{
    // Appends to the sublist and does not clear it, so callers set sublist_len to 0 first and may
    // put entries of their own in front.
    int32_t langs[LANG_COUNT];
    const int32_t n = List_langs_by_flag(langs, flags, static_cast<uint8_t>(flag), extra);
    for (int32_t k = 0; k < n && sublist_len < CHOICE_MAX; ++k)
        sublist_val[sublist_len++] = langs[k];
}
}  // namespace

void Sublist_disabled_langs()
{
    uint8_t flags[LANG_COUNT];
    Language_flags(flags);
    // Passes on the language this row holds now, beside the disabled ones: row 1 is the first
    // enabled language, row 2 the second. Row 0 has no language yet and passes LANGUAGE_NONE.
    const int32_t extra = O() == 0 ? LANGUAGE_NONE : Nth_lang_by_flag(O() - 1, flags, 1, 0);
    sublist_len = 0;
    sublist_val[sublist_len++] = LANGUAGE_NONE;
    Languages(flags, 0, extra);
    Install(Sublist_fill);
}

void Sublist_enabled_langs()
{
    sublist_len = 0;
    // Row 0 without a parameter gets every language, whether enabled or not. Row 0 with a
    // parameter gets the enabled ones, with the current display language as the extra.
    if (O() == 0 && (!global_v_fld || global_v_fld->pnum == 0)) {
        for (int32_t l = 0; l < LANG_COUNT; ++l)
            sublist_val[sublist_len++] = l;
        Install(Sublist_fill);
        return;
    }
    uint8_t flags[LANG_COUNT];
    Language_flags(flags);
    int32_t extra = mmi_lang;
    if (O() != 0) {
        // The field cannot be null here, since O() returns 0 without one. The extra is the value
        // stored for this row, and a stored value that is not a valid language is replaced by 0.
        extra = Db_getval(global_v_fld->pnum, DB_IDX_VECTOR_NTH, cur_dim, O());
        if (extra < 0 || extra >= LANG_COUNT)
            extra = 0;
    }
    Languages(flags, 1, extra);
    Install(Sublist_fill);
}

void Dynlist_bp() { Install(Dynlist_bp_fill); }
void Dynlist_despht() { Install(Dynlist_despht_fill); }
void Dynlist_sensor() { Install(Dynlist_sensor_fill); }
void Dynlist_lite() { Install(Dynlist_lite_fill); }
void Dynlist_cal() { Install(Dynlist_cal_fill); }
void Dynlist_mis_ctrl_pt() { Install(Dynlist_mis_ctrl_pt_fill); }
void Dynlist_start_screen() { Install(Dynlist_start_screen_fill); }

void Setup_case_history() { Setup_history(HIST_CASE, O()); }
void Setup_rack_history() { Setup_history(HIST_RACK, O()); }
void Setup_hvac_history() { Setup_history(HIST_HVAC, O()); }
void Setup_lite_history() { Setup_history(HIST_LITE, O()); }
void Setup_generic_history() { Setup_history(HIST_GENERIC, O()); }

void Special_screen_push() { special_push_stack = 1; }

void Set_history_select_screen()
{
    const int32_t level = Db_getval(list_level, 1);
    // The upper limits are exclusive: level 45 gives SCN_09_0474, 60 gives SCN_09_0475, and 70 and
    // above give SCN_09_0476.
    Target(level < 30 ? SCN_09_0472 : level < 40 ? SCN_09_0473 : level < 60 ? SCN_09_0474 : level < 70 ? SCN_09_0475 : SCN_09_0476);
}

void Dynlist_select()
{
    // A callback left by the screen that asked for the selection takes precedence over the general
    // fill. It is installed before the key is posted, so it is in place when the key is handled.
    Install(active_return_cb ? active_return_cb : Dynlist_select_fill);
    Send_key_msg(KEY_TOGGLE);
}

void Dynlist_generic_device()
{
    const int32_t row = Index_row();
    const int32_t sg = Dim(DK_SG);
    // Set first because the lookups with DB_IDX_VECTOR take their indexes from cur_dim. The screen
    // shown then decides which address parameter gives the node.
    Select(DK_CA, row);
    int32_t node;
    if (Shown(SCN_HVAC_GENERIC)) {
        node = Node_of(hvgn_addr, DB_IDX_VECTOR, cur_dim);
    } else if (Shown(SCN_METER_CONFIG)) {
        node = Node_of(emgn_addr, DB_IDX_VECTOR, cur_dim);
    } else if (Shown(SCN_PACK_GRID)) {
        node = Node_of(rfgn_pack, DB_IDX_VECTOR, cur_dim);
    } else if (Shown(SCN_CIRCUIT_GRID_SELECT)) {
        // On this screen the row is a circuit and not a case, so the case just stored is replaced
        // by 1. For a circuit with its own sensors the value comes from rfct_case_temp and goes
        // into DK_ANLG, and the common line at the end stores it in DK_OCTL too.
        Select(DK_CA, 1);
        if (Db_getval_of<rfct_type>(sg, row) == RFCT_TYPE_OWN_SENSORS) {
            node = Db_getval(rfct_case_temp, sg, row, 1);
            Select(DK_ANLG, node);
        } else {
            node = Node_of(rfgn_addr, sg, row, 1);
        }
    } else if (Shown(SCN_DRIVE_GRID)) {
        node = Node_of(rfgn_drive, sg, row);
    } else {
        node = Node_of(rfgn_addr, DB_IDX_VECTOR, cur_dim);
    }
    Select(DK_OCTL, node);
    Install(Dynlist_generic_device_fill);
}

void Dynlist_generic_plist() { Install(Dynlist_generic_plist_fill); }
void Dynlist_dir_result() { Install(Dynlist_dir_result_fill); }
void Dynlist_evaps() { Install(Dynlist_evaps_fill); }

void set_devfile_info()
{
    // Any other field blanks the message line, so the information about a device file does not
    // stay behind when the focus has left the channel selection.
    if (!global_v_fld || global_v_fld->pnum != rscn_channel_select) {
        Show_message_line("");
        return;
    }
    char info[MSG_LINE_WIDTH * 2] = {};
    Db_gets(info, octl_generic_devlist_info, Index_row());
    info[MSG_LINE_WIDTH] = '\0';
    Show_message_line(info);
}

void set_download_msg() { Message(CP_Download_settings_from_817_to_Dev, MESSAGE_SECONDS); }
void set_upload_msg() { Message(CP_Upload_settings_from_Device_to_817, MESSAGE_SECONDS); }

void set_copy_msg()
{
    Message(CP_Copy_settings_into_817_database, MESSAGE_SECONDS);
    // Keeps the field's parameter number after the message is gone, or 0 without a field.
    Mmi_cell_set(0, global_v_fld ? global_v_fld->pnum : 0);
}

void Dynlist_generic_bdpt() { Install(Dynlist_generic_bdpt_fill); }
void set_import_msg() { Message(CP_Import_parameter_data, MESSAGE_SECONDS); }
void hvac_humidity() { Install(Dynlist_humidity_fill); }
void set_alarm_msg() { Message(CP_Configure_alarms, MESSAGE_SECONDS); }

void set_load_default_msg()
{
    Audit_forced();
    Message(CP_Load_factory_settings, MESSAGE_SECONDS);
}

void set_ext_cfg_msg() { Message(CP_Extended_Configuration, MESSAGE_SECONDS); }
void set_rw_cfg_msg() { Message(CP_Read_from_or_write_to_file, MESSAGE_SECONDS); }
void Dynlist_monitor_generic_bdpt() { Install(Dynlist_monitor_bdpt_fill); }

// The four functions set one shared mode, so the last call decides; Set_Bitzer_unit, for example,
// can raise it to forced through Audit_forced_by_phrase.
void Audit_nothing() { audit_mode = AUDIT_NONE; }
void Audit_changes() { audit_mode = AUDIT_CHANGE; }
void Audit_forced() { audit_mode = AUDIT_FORCED; }
void Audit_messagebox() { audit_mode = AUDIT_PREPARED; }

void Setfuncs_reset()
{
    pending_screen_moi = 0;
    multi_evap_func = 0;
    std::memset(mmi_cells, 0, sizeof mmi_cells);
    std::memset(evaporator_list, 0, sizeof evaporator_list);
    // The marker has to be written after the memset, which would wipe it. With evap_num at 1,
    // Evap_entry(1) returns this marker and Set_evaporator_number stops there without selecting
    // anything.
    evaporator_list[1].type = EVAP_LIST_END;
    evap_num = 1;
    current_evaporator = 0;
}

namespace {
// Hands the reset function over through a static object, so no code in this module has to call it.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/setfuncs", Setfuncs_reset};
}
