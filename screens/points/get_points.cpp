/*
 * Fills the screen field being drawn, global_v_fld, with the name, value, state or node address of
 * an input/output point. A getter first turns the field into a point: its row is looked up in the
 * point-selection list, a list parameter such as list_bpindex or list_mmi_bp, or the evaporator
 * list, or else the current dimensions and the field's own numbers are used. It then reads the
 * database with those indexes and hands the result on through Fv_int, Fv_text or Fv_text_kind.
 * Float reads pass through the shared field_value. Some getters also change the field's selectable
 * flag, and every getter returns at once when there is no current field.
 */
#include "screens/points/get_points.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/evaplist.h"
#include "screens/common/get_generic.h"
#include "format/line_formats.h"
#include "screens/common/getcommon.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"

namespace {

constexpr int32_t FIRST_INDEX_LIST_ROW = 1;   // a field first index of 1 reads the list's point numbers
constexpr int32_t POINT_NAME_SELECTOR = 3;    // relative selector of a point kind's name
// A value of 2.5 in this unit is shown as 25; see the number formatting in the two analog getters.
constexpr int32_t UNIT_CODE_COUNTS = 6;       // the unit shown as a whole number of tenths
constexpr int32_t LIGHT_TYPE_FIRST = 13, LIGHT_TYPE_LAST = 15;
constexpr int32_t POINTS = DIM_SIZE_BPIDX, CALC_POINTS = DIM_SIZE_CALPT;
constexpr int32_t KIND_CAL = 22;
constexpr int32_t RACK_ROWS = 3;              // node-address rows per rack
constexpr MMI_ID SCREEN_IO_COMM_STATUS = SCN_08_0203;
// The light-panel lists, whose rows mix Dererezid panels and Cutler/Siemens panels: each row's
// node kind is in list_nodetype.
constexpr MMI_ID LIGHT_PANEL_LISTS[] = {SCN_08_0112, SCN_03_0112, SCN_03_0309};
constexpr MMI_ID SCREEN_VO_POINTS = SCN_08_0106;
constexpr MMI_ID SCREEN_HVAC_RO_SERVICE = SCN_02_0107;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
// The 64-bit form is for an index computed in 64 bits, so that it can be range-checked before it
// is narrowed.
bool In64(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

// Rows count from 1, so the 0 returned without a field is not the entry of a first row.
int32_t Entry_e() { return global_v_fld ? Field_row_entry(global_v_fld) : 0; }

// Entry e of the point-selection list when it names a parameter (never an index marker, which
// would select several elements in first place); null otherwise.
const BDPT_LIST_ENTRY* Point_entry(int32_t e)
{
    const BDPT_LIST_ENTRY* entry = Bdpt_list_entry(e);
    return entry && entry->pnum < DB_IDX_VECTOR_NTH ? entry : nullptr;
}

// "Entry E" of a list parameter: its element E (the first row of the first page reads element 1);
// "element E": the element after it.
int32_t List_entry_of(int32_t pnum, int32_t e) { return List_byte(pnum, e); }
// For e = 3 this reads element 4 of the list, where List_entry_of reads element 3. The two are not
// interchangeable: list_bpindex is read with the other one, and list_mmi_bp, list_type,
// list_nodetype, list_rack and list_circ with this one.
int32_t List_element_of(int32_t pnum, int32_t e) { return List_byte(pnum, e + 1); }

// The index list of point read step 2 (the point-selection list entry E), or of step 1 (the
// point form at list_bpindex entry E) when the field's first index is 1.  False when the row names
// no entry.
bool Point_args(int32_t e, DB_ARGS* args, bool real)
{
    if (global_v_fld && global_v_fld->bnum == FIRST_INDEX_LIST_ROW) {
        *args = Db_args(DB_IDX_POINT, List_entry_of(list_bpindex, e));
        // True means only that args was filled in; the point number taken from the list is not
        // checked here.
        return true;
    }
    const BDPT_LIST_ENTRY* entry = Point_entry(e);
    if (!entry)
        return false;
    const int32_t pnum = static_cast<int32_t>(entry->pnum);
    // A vector entry takes its indexes from local_dim, and `real` chooses which of the two vector
    // markers is passed. A plain entry carries its own three indexes, and `real` makes no
    // difference to it.
    if (entry->vector_flag)
        *args = real ? Db_args(pnum, DB_IDX_VECTOR_NTH, local_dim, 0) : Db_args(pnum, DB_IDX_VECTOR, local_dim);
    else
        *args = Db_args(pnum, entry->index[0], entry->index[1], entry->index[2]);
    return true;
}

int32_t Point_int(int32_t pnum, int32_t e)
{
    // The result is 0 when the row names no entry, which a caller cannot tell from a stored 0.
    DB_ARGS args{};
    int32_t v = 0;
    if (Point_args(e, &args, false))
        Db_get_core(DB_CALL_GETVAL, DB_INT, &v, pnum, args);
    return v;
}

// The decoded point of the row (relay outputs of a list row by their number).
void Row_point(BDPT_REC* rec, int32_t e)
{
    *rec = BDPT_REC{};
    // A list row is decoded as a relay output whatever the field is. The record was cleared first,
    // so a row that names no entry leaves it all zero.
    if (global_v_fld && global_v_fld->bnum == FIRST_INDEX_LIST_ROW) {
        Bdpt_lookup(rec, BDPT_KIND_RO, List_entry_of(list_bpindex, e));
        return;
    }
    const BDPT_LIST_ENTRY* entry = Point_entry(e);
    if (!entry)
        return;
    if (entry->vector_flag)
        Db_getbp(rec, static_cast<int32_t>(entry->pnum), DB_IDX_VECTOR, local_dim);
    else
        Db_getbp(rec, static_cast<int32_t>(entry->pnum), entry->index[0], entry->index[1], entry->index[2]);
}


// These are values of digi_override_status. Any other value, 0 included, is treated as automatic
// control by Digital_state.
constexpr int32_t OVERRIDE_LOCKED = 1, OVERRIDE_MANUAL = 2, OVERRIDE_SHUTDOWN = 3;
// These are values of the relay-status parameter. Relays that are remote capable are tested for 5
// and the others for 6 and 7, so the same code can mean something for one kind and nothing for the
// other.
constexpr int32_t RO_REMOTE = 5, RO_REMOTE_ON = 6, RO_REMOTE_OFF = 7;
// These numbers go to Fv_int as the field's state. The manual states are passed without a phrase,
// while the off, on and automatic ones are mostly followed by Fv_text with the exact wording.
constexpr int32_t STATE_MANUAL_ON = 1, STATE_MANUAL_OFF = 2, STATE_OFF = 3, STATE_ON = 4, STATE_AUTO_ON = 5;

void Clear_selectable()
{
    // The flag is only taken away here, never given back, so a point that may be operated keeps
    // whatever the field already had.
    if (global_v_fld)
        global_v_fld->selectable = 0;
}

// The manual state of a relay output, from its value, override and relay-status settings.
void Digital_state(int32_t current, int32_t override, int32_t status, bool remote_capable, bool plain)
{
    // A manual override is settled first and returns. With override 2 and status 7 on a relay that
    // is not remote capable, the field gets STATE_OFF with the Remote Off phrase and cannot be
    // selected.
    if (override == OVERRIDE_MANUAL) {
        if (remote_capable && status == RO_REMOTE) {
            // STATE_OFF is used here whatever the current value is; the phrase alone tells the
            // operator that the relay is under remote control.
            Fv_int(STATE_OFF, 0);
            Fv_text(Phrase_text(FPH_Remote));
            Clear_selectable();
        } else if (!remote_capable && (status == RO_REMOTE_ON || status == RO_REMOTE_OFF)) {
            Clear_selectable();
            Fv_int(status == RO_REMOTE_OFF ? STATE_OFF : STATE_ON, 0);
            Fv_text(Phrase_text(status == RO_REMOTE_OFF ? FPH_Remote_Off : FPH_Remote_On));
        } else {
            // This is the one manual case in which the current value decides the state, and the
            // field stays selectable.
            Fv_int(current ? STATE_MANUAL_ON : STATE_MANUAL_OFF, 0);
        }
        return;
    }
    // Outside manual, the value picks on or off and the override picks the wording. With `plain`
    // set, the locked and shutdown wordings are suppressed: value 1 with override 1 reads On
    // Locked normally but Auto-On when plain. Shutdown also makes the field unselectable, whereas
    // locked does not.
    if (current) {
        Fv_int(STATE_ON, 0);
        if (!plain && override == OVERRIDE_SHUTDOWN) {
            Fv_text(Phrase_text(FPH_On__Shutdown_));
            Clear_selectable();
        } else {
            Fv_text(Phrase_text(!plain && override == OVERRIDE_LOCKED ? FPH_On__Locked_ : FPH_Auto_DASH_On));
        }
    } else {
        Fv_int(STATE_OFF, 0);
        if (!plain && override == OVERRIDE_SHUTDOWN) {
            Fv_text(Phrase_text(FPH_Off__Shutdown_));
            Clear_selectable();
        } else {
            Fv_text(Phrase_text(!plain && override == OVERRIDE_LOCKED ? FPH_Off__Locked_ : FPH_Auto_DASH_Off));
        }
    }
}

// A light-level unit: foot-candles or percent.
const char* Light_unit() { return Phrase_text(pv::lite_photo_display_type() ? FPH_fc : FPH_PERCENT); }

// The point kind a field's board number names (the screen tables keep it as a number).
BDPT_KIND Field_kind(const SCREEN_FIELD* f) { return Bdpt_kind_from_number(f->bnum); }

// The point kind list_nodetype holds at element E.
BDPT_KIND Listed_kind(int32_t e) { return Bdpt_kind_from_number(List_element_of(list_nodetype, e)); }

// The decoded point of kind `kind` at list_mmi_bp element E; false when it has no node.
bool Listed_point(BDPT_REC* rec, BDPT_KIND kind, int32_t e)
{
    *rec = BDPT_REC{};
    // The record is cleared before the lookup, so a lookup that fills in nothing leaves node 0 and
    // counts as no point.
    Bdpt_lookup(rec, kind, List_element_of(list_mmi_bp, e));
    return rec->node != 0;
}

// Needs a current field, since global_v_fld is used without a test; both callers check it first.
void Octl_nav(int32_t pnum, const DB_ARGS& args)
{
    SCREEN_FIELD* f = global_v_fld;
    BDPT_REC rec{};
    Db_getbp_core(&rec, pnum, args);
    // The flag is written both ways here, so a row whose point has since gained a node becomes
    // selectable again. The text is the field's own phrase in either case.
    f->selectable = rec.node != 0 ? 1 : 0;
    Fv_text_kind(Phrase_text(f->phrase_id));
}

// The three indexes of point-selection list entry E (zeros when the row names none).
DB_ARGS Entry_indexes(int32_t e)
{
    // The entry's stored indexes are used whatever its vector_flag says, unlike in Point_args,
    // which switches to local_dim.
    const BDPT_LIST_ENTRY* entry = Point_entry(e);
    return entry ? Db_args(entry->index[0], entry->index[1], entry->index[2]) : Db_args(0, 0, 0);
}

}  // namespace

bool Row_point_args(int32_t e, DB_ARGS* args, bool real) { return Point_args(e, args, real); }
int32_t Row_point_int(int32_t pnum, int32_t e) { return Point_int(pnum, e); }

void Get_bdpt_name()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    char text[FV_TEXT_SIZE] = {};
    const BDPT_LIST_ENTRY* entry = Point_entry(Entry_e());
    if (entry) {
        // The entry's parameter becomes the first index, because f->pnum is not the point itself
        // but a selector of what to read about it.
        DB_ARGS args = entry->vector_flag ? Db_args(static_cast<int32_t>(entry->pnum), DB_IDX_VECTOR, local_dim)
                                          : Db_args(static_cast<int32_t>(entry->pnum), entry->index[0], entry->index[1], entry->index[2]);
        Read_text(text, sizeof text, f->pnum, args);
    }
    // A row without an entry still gets here with empty text.
    Fv_text_kind(text);
}

void Get_evap_name()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // The point's name: the selector for names in place of the field's parameter.
    const uint16_t kept = f->pnum;
    // Get_bdpt_name takes its selector from the field, so the field is changed for the length of
    // the call.
    f->pnum = POINT_NAME_SELECTOR;
    Get_bdpt_name();
    // The field is shared through global_v_fld, so without this the next reader of its pnum would
    // find the name selector instead of the field's own parameter.
    f->pnum = kept;
}

void Get_analog_value()
{
    if (!global_v_fld)
        return;
    const int32_t e = Entry_e();
    DB_ARGS args{};
    char text[FV_TEXT_SIZE] = {};
    if (Point_args(e, &args, true)) {
        Get_mmi_float_fld_args(anlg_current_value, args);
        // The read leaves its result in the shared field_value, so it is copied out before any
        // further call can overwrite it.
        const double v = field_value.mmi_fld_value.d;
        uint8_t row = 0;
        const int32_t unit = Db_vget_units(&row, anlg_current_value, args);
        char number[24];
        if (unit == UNIT_CODE_COUNTS)
            Format_text(number, sizeof number, "%d", Saturate_trunc(v * 10.0));
        else
            Format_text(number, sizeof number, "%5.1f", v);
        // Types 13 to 15 are light levels, whose unit is chosen by the photo display setting and
        // not by the unit code just read.
        const int32_t type = Point_int(anlg_value_type, e);
        Format_text(text, sizeof text, "%s%s", number, In(type, LIGHT_TYPE_FIRST, LIGHT_TYPE_LAST) ? Light_unit() : Unit_text(unit));
    }
    Fv_text_kind(text);
}

void Get_zone_auto_man()
{
    if (!global_v_fld)
        return;
    // Any status not listed, 0 included, falls to the default and is shown as Auto-On with state
    // 5.
    switch (Db_getval(lite_zone_status, cur_dim[DK_LZ])) {
    case 1: case 8: case 14:
        Fv_int(STATE_ON, 0);
        Fv_text(Phrase_text(FPH_Auto_DASH_Off));
        break;
    case 2: Fv_int(STATE_MANUAL_ON, 0); break;
    case 3: Fv_int(STATE_MANUAL_OFF, 0); break;
    case 9: Fv_int(STATE_OFF, 0); break;
    default:
        Fv_int(STATE_AUTO_ON, 0);
        Fv_text(Phrase_text(FPH_Auto_DASH_On));
        break;
    }
}

void Get_pwrlk_auto_man()
{
    if (!global_v_fld)
        return;
    // The list's second argument holds the kind of the panels listed.
    const bool lp = Bdpt_kind_from_number(Db_getval(list_arg2, 1)) == BDPT_KIND_LP;
    // Any kind other than LP is handled as a CH panel. The dimension and both tables below must
    // follow the same choice, or a panel number of one kind would index the other's data.
    const int32_t panel = lp ? cur_dim[DK_LP] : cur_dim[DK_CH];
    const int32_t e = Entry_e();
    const int32_t override = Db_getval(lp ? lite_dererezid_ovr : lite_cutler_ovr, panel, e);
    const int32_t state = Db_getval(lp ? lite_dererezid_state : lite_cutler_state, panel, e);
    // The override wins over the state: 1 is manual on, 2 is manual off, and only other values let
    // the panel's state decide the wording.
    if (override == 1) {
        Fv_int(STATE_MANUAL_ON, 0);
    } else if (override == 2) {
        Fv_int(STATE_MANUAL_OFF, 0);
    } else if (state) {
        Fv_int(STATE_OFF, 0);
        Fv_text(Phrase_text(FPH_Auto_DASH_On));
    } else {
        Fv_int(STATE_ON, 0);
        Fv_text(Phrase_text(FPH_Auto_DASH_Off));
    }
}

void Get_digital_auto_man()
{
    if (!global_v_fld)
        return;
    const int32_t e = Entry_e();
    const int32_t current = Point_int(digi_current_value, e);
    const int32_t override = Point_int(digi_override_status, e);
    BDPT_REC rec{};
    Row_point(&rec, e);
    bool remote_capable = false;
    // Relay_override_parm needs the decoded record. It returns the parameter that holds this
    // relay's status and also sets remote_capable, so it has to run before Digital_state.
    const int32_t status = Point_int(Relay_override_parm(rec, &remote_capable), e);
    Digital_state(current, override, status, remote_capable, false);
    // A gas valve's first stage on a unit whose auxiliary heat is of the staged kinds cannot be
    // worked by hand.
    constexpr int32_t AUX_STAGED_FIRST = 2, AUX_STAGED_LAST = 3;
    const BDPT_LIST_ENTRY* entry = Point_entry(e);
    // The entry is tested for null before its indexes are used. index[0] picks the unit whose
    // auxiliary heat type is read, and index[1] equal to 0 is the first stage.
    if (current_screen_moi == SCREEN_HVAC_RO_SERVICE && entry && entry->pnum == static_cast<uint32_t>(hvht_gas_valve) &&
        entry->index[1] == 0 && In(Db_getval(hvht_aux_type, entry->index[0]), AUX_STAGED_FIRST, AUX_STAGED_LAST))
        Clear_selectable();
}

void Get_digital_auto_man_no_bdpt()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // The field's pnum is itself a relay point number here, used directly as the index of each
    // read.
    const int32_t point = f->pnum;
    const int32_t current = Db_getval(digi_current_value, point);
    const int32_t override = Db_getval(digi_override_status, point);
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_RO, point);
    bool remote_capable = false;
    const int32_t status = Db_getval(Relay_override_parm(rec, &remote_capable), point);
    // The plain form shows a locked or shut-down relay as ordinary Auto-On or Auto-Off. It also
    // skips the unselectable mark for shutdown, so that is applied separately just below.
    Digital_state(current, override, status, remote_capable, true);
    if (override == OVERRIDE_SHUTDOWN)
        Clear_selectable();
}

void Get_analog_raw_input()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t e = Entry_e();
    DB_ARGS args{};
    // Stays 0 when the row names no entry, and is then formatted like a real reading of zero.
    double raw = 0.0;
    if (f->bnum == FIRST_INDEX_LIST_ROW) {
        float v = 0;
        Db_get_core(DB_CALL_GETFVAL, DB_FLOAT, &v, f->pnum, Db_args(DB_IDX_POINT, List_entry_of(list_bpindex, e)));
        raw = v;
    } else if (Point_args(e, &args, true)) {
        float v = 0;
        Db_get_core(DB_CALL_GETFVAL, DB_FLOAT, &v, f->pnum, args);
        raw = v;
    }
    const int32_t platform = pv::ecio_legacy_iotype();
    const int32_t type = Point_int(anlg_value_type, e);
    char text[FV_TEXT_SIZE];
    if (platform == 0 || platform == 2) {
        constexpr int32_t NA_TYPE_FIRST = 50, NA_TYPE_LAST = 52;
        // For types 50 to 52 a reading of zero or less is not shown as a number, and no unit
        // letter is added to the phrase.
        if (In(type, NA_TYPE_FIRST, NA_TYPE_LAST) && raw <= 0.0) {
            Fv_text_kind(Phrase_text(FPH_N_A));
            return;
        }
        Format_text(text, sizeof text, "%06.1f", raw);
    } else {
        constexpr int32_t SCALED_FIRST = 34, SCALED_LAST = 42;
        constexpr int32_t COUNT_UNSET = 0xffff;
        const int32_t point = List_entry_of(list_bpindex, e);
        // The pv arrays start at 0 while points start at 1, hence the range test and the minus
        // one. A point outside the range counts as type 0 with count 0, which selects the unscaled
        // format.
        const int32_t listed_type = In(point, 1, POINTS) ? pv::anlg_value_type(point - 1) : 0;
        const int32_t count = In(point, 1, POINTS) ? pv::anlg_count(point - 1) : 0;
        // Scaled types, and points whose count is unset, hold hundredths: raw 512 is shown as
        // 005.12. Otherwise the same 512 is shown as 0512.0.
        if (In(listed_type, SCALED_FIRST, SCALED_LAST) || count == COUNT_UNSET)
            Format_text(text, sizeof text, "%06.2f", raw / 100.0);
        else
            Format_text(text, sizeof text, "%06.1f", raw);
    }
    static constexpr int32_t RESISTIVE[] = {1, 9, 30, 31, 32, 36, 46, 47, 48, 50, 51};
    bool resistive = false;
    for (int32_t t : RESISTIVE)
        resistive = resistive || t == type;
    // The unit letter is written over the terminator of the number already in the buffer.
    // Resistive types get R and all others V, except on platform 1, where it is always V.
    const size_t used = std::strlen(text);
    Format_text(text + used, sizeof text - used, "%s", platform != 1 && resistive ? "R" : "V");
    Fv_text_kind(text);
}

void Get_analog_offset()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    DB_ARGS args{};
    // A row without an entry leaves the field as it was; no blank or zero is written.
    if (Point_args(Entry_e(), &args, true))
        Get_mmi_float_fld_args(f->pnum, args);
}

// The boards of a kind in use (dbsy_board_count is 1-based by kind number).
int32_t Board_count(BDPT_KIND kind) { return Db_getval(dbsy_board_count, Bdpt_kind_number(kind) + 1); }

void Get_light_panel_node_count()
{
    if (global_v_fld)
        Fv_int(Board_count(BDPT_KIND_LP) + Board_count(BDPT_KIND_CH), 0);
}

void Get_octl_addr_via_bdpt_list()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const BDPT_LIST_ENTRY* entry = Point_entry(Entry_e());
    Fv_int(entry ? Db_getval(0, f->pnum, entry->index[0], entry->index[1], entry->index[2]) : 0, 0);
}

void Get_octl_addr_via_list_mmi_bp()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t e = Entry_e();
    // A row of type 1 carries its address directly in list_circ, so no point is looked up.
    if (List_element_of(list_type, e) == 1) {
        Fv_int(List_element_of(list_circ, e), 0);
        return;
    }
    // The field's parameter normally fixes the kind, but the light-panel kinds can be mixed in one
    // list. A field set up for LP therefore looks up CH on a row whose list_nodetype says CH.
    BDPT_KIND kind = Bdpt_kind_from_number(Db_parm_info(DBI_POINT_KIND, f->pnum));
    if (kind == BDPT_KIND_LP || kind == BDPT_KIND_CH)
        kind = Listed_kind(e);
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, List_element_of(list_mmi_bp, e));
    Fv_int(rec.node, 0);
}

void Get_octl_addr_via_cur_dim()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (f)
        Fv_int(Db_getval(0, f->pnum, DB_IDX_VECTOR, cur_dim), 0);
}

void Get_octl_addr_via_index()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // Three rows per rack; an index beyond what a parameter can have reads nothing.
    const int64_t index = RACK_ROWS * (static_cast<int64_t>(cur_dim[DK_RK]) - 1) + f->ordinal;
    // Rack 3 with ordinal 2 gives 3 * 2 + 2 = 8. The arithmetic is 64-bit and the range is tested
    // before the cast, so a wild rack number shows 0 and never wraps round to a valid index.
    Fv_int(In64(index, 1, FIELD_INDEX_REFUSED - 1) ? Db_getval(f->pnum, static_cast<int32_t>(index)) : 0, 0);
}

void Get_octl_addr_via_evap_list()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const EVAP_ENTRY* en = Current_evap_entry();
    // With no current evaporator entry the address is shown as 0.
    Fv_int(en ? Db_getval(0, f->pnum, en->sg, en->ct, en->ca) : 0, 0);
}

void Get_octl_name_via_list_mmi_bp()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t e = Entry_e();
    char text[FV_TEXT_SIZE];
    // The four lists run in parallel: element e of each describes the same row, so they must be
    // read with the same e.
    Format_list_point_name(text, sizeof text, List_element_of(list_type, e), List_element_of(list_mmi_bp, e), f->pnum,
                           List_element_of(list_rack, e), List_element_of(list_circ, e));
    Fv_text_kind(text);
}

void Set_octl_nav_via_bdpt_list()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (f)
        Octl_nav(f->pnum, Entry_indexes(Entry_e()));
}

void Set_octl_nav_via_cur_dim()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (f)
        Octl_nav(f->pnum, Db_args(DB_IDX_VECTOR, cur_dim));
}

void Get_nodes_available()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    int32_t v;
    switch (f->ordinal) {
    case 1: v = NODE_SLOTS - Db_getval(dbsy_board_count_total); break;
    // The board counts are 1-based by kind number, so kind 22 is read from element 23.
    case 3: v = CALC_POINTS - Db_getval(dbsy_board_count, KIND_CAL + 1); break;
    default: v = NODE_SLOTS - Db_getval(ndb_no_nodes); break;
    }
    Fv_int(v, 0);
}

void Get_node_comm_status()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    char text[FV_TEXT_SIZE];
    // The formatter is given a row counted from 0, so entry 1 is passed as 0. The field's ordinal
    // and width go along with it.
    Format_point_list_line(text, sizeof text, bdpt_list, bdpt_list_len, current_screen_moi == SCREEN_IO_COMM_STATUS, false,
                           f->width, f->ordinal, Entry_e() - 1, false);
    Fv_text_kind(text);
}

void Get_online_status()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t e = Entry_e();
    const bool panels = std::find(std::begin(LIGHT_PANEL_LISTS), std::end(LIGHT_PANEL_LISTS), current_screen_moi) !=
                        std::end(LIGHT_PANEL_LISTS);
    // On the light-panel lists the kind can change from row to row, so it comes from the row;
    // elsewhere one kind, the field's, holds for the whole list.
    const BDPT_KIND kind = panels ? Listed_kind(e) : Field_kind(f);
    char text[FV_TEXT_SIZE];
    // A number that yields no valid kind is caught here, before it can reach the status lookup.
    if (kind > BDPT_KIND_LAST)
        Format_text(text, sizeof text, "%s", Phrase_text(FPH_Error));
    else
        Format_point_online_status(text, sizeof text, kind, List_element_of(list_mmi_bp, e));
    Fv_text_kind(text);
}

void Get_M_digital_value()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    BDPT_REC rec{};
    if (!Listed_point(&rec, Field_kind(f), Entry_e())) {
        Fv_text_kind("*    ");
        return;
    }
    const int32_t point = rec.point;
    // Each byte starts at 0 because the results of the reads are not checked; a read that stores
    // nothing then means off, with no override.
    uint8_t current = 0, override = 0, status = 0, eci = 0;
    Db_getb(&current, digi_current_value, DB_IDX_POINT, point);
    Db_getb(&override, digi_override_status, DB_IDX_POINT, point);
    const int32_t platform = pv::ecio_legacy_iotype();
    Db_getb(&status, platform == 2 ? digi_cmt_ro_override_status : digi_rco_ro_override_status, DB_IDX_POINT, point);
    // Only platform 1 has this second status, so the Remote text below, which hides the on/off
    // value, can appear on no other platform.
    if (platform == 1)
        Db_getb(&eci, digi_eci_ro_override_status, DB_IDX_POINT, point);
    char text[FV_TEXT_SIZE];
    if (eci == RO_REMOTE) {
        Format_text(text, sizeof text, "%s", Phrase_text(FPH_Remote));
    } else {
        char word[FV_TEXT_SIZE];
        if (current)
            Format_text(word, sizeof word, "%s ", Phrase_text(FPH_On));
        else
            Format_text(word, sizeof word, "%s", Phrase_text(FPH_Off));
        // The first match wins: a relay with status 6 and a manual override shows R, not M. Each
        // mark is three characters wide, blanks included, which keeps the column aligned.
        const char* mark = status == RO_REMOTE_ON || status == RO_REMOTE_OFF ? "  R"
                           : override == OVERRIDE_SHUTDOWN                   ? "  S"
                           : override == OVERRIDE_LOCKED                     ? "  L"
                           : override == OVERRIDE_MANUAL                     ? "  M"
                                                                             : "   ";
        Format_text(text, sizeof text, "%s%s", word, mark);
    }
    Fv_text_kind(text);
}

void Get_M_analog_value()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    BDPT_REC rec{};
    if (!Listed_point(&rec, Field_kind(f), Entry_e())) {
        Fv_text_kind("*      ");
        return;
    }
    const int32_t point = rec.point;
    Get_mmi_float_fld(anlg_current_value, DB_IDX_POINT, point);
    const double v = field_value.mmi_fld_value.d;
    uint8_t row = 0;
    const int32_t unit = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point);
    // The parameter that owns the point is needed because leak detectors are shown in whole tenths
    // whatever their unit code is: 2.5 becomes 25.
    const int32_t owner = In(point, 1, POINTS) ? pv::boot_anlg_pnum(point - 1) : 0;
    char number[24];
    if (owner == glob_leak_detect || unit == UNIT_CODE_COUNTS)
        Format_text(number, sizeof number, "%5d", Saturate_trunc(v * 10.0));
    else
        Format_text(number, sizeof number, "%4.1f", v);
    const int32_t type = In(point, 1, POINTS) ? pv::anlg_value_type(point - 1) : 0;
    const char* unit_text = In(type, LIGHT_TYPE_FIRST, LIGHT_TYPE_LAST) ? Light_unit() : Unit_text(unit);
    char text[FV_TEXT_SIZE];
    // The VO screen shows the unit at full length. Elsewhere it is cut or padded to three
    // characters so that the columns line up.
    if (current_screen_moi == SCREEN_VO_POINTS)
        Format_text(text, sizeof text, "%s%s", number, unit_text);
    else
        Format_text(text, sizeof text, "%s%-3.3s", number, unit_text);
    constexpr size_t SHORT_TEXT = 8;
    const size_t used = std::strlen(text);
    // The manual mark gets a separating space only if the text is at most 8 characters. 72.5 with
    // a three-character unit is 7, so a space is added; 1000.0 with such a unit is 9, so the mark
    // follows directly.
    if (In(point, 1, POINTS) && pv::anlg_override_status(point - 1) == OVERRIDE_MANUAL)
        Format_text(text + used, sizeof text - used, used <= SHORT_TEXT ? " %s" : "%s", Phrase_text(FPH_MANUALCHAR));
    else
        Format_text(text + used, sizeof text - used, "  ");
    Fv_text_kind(text);
}

void Get_QZC59x_case_temp()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    BDPT_REC rec{};
    // The kind is fixed here, so the field's board number plays no part in the lookup.
    if (!Listed_point(&rec, BDPT_KIND_59X, Entry_e())) {
        Fv_text_kind("*    ");
        return;
    }
    Get_mmi_float_fld(octl_case_temp, DB_IDX_POINT, rec.point);
    const double v = field_value.mmi_fld_value.d;
    char text[FV_TEXT_SIZE];
    Format_text(text, sizeof text, "%4.1f%s ", v, Temp_unit_name());
    Fv_text_kind(text);
}

namespace {
constexpr int32_t DM_RECORD = 53;
// The name fills the end of the record: 45 + 8 = 53, so DM_RECORD cannot shrink without the name
// being read past the buffer.
constexpr int32_t DM_NAME_OFFSET = 45, DM_NAME_SIZE = 8;

// The low byte comes first, and combining the bytes by hand gives the same result on any host byte
// order.
int32_t U16_at(const uint8_t* r, int32_t at) { return r[at] | r[at + 1] << 8; }
// Bytes F6 FF make 65526, which the cast turns into -10; a temperature row then shows -1.0.
int32_t S16_at(const uint8_t* r, int32_t at) { return static_cast<int16_t>(U16_at(r, at)); }

bool Channel_configured(int32_t sg, int32_t ct, int32_t channel) { return Db_getval(rfdm_sensor_channel, sg, ct, channel) != 0; }

// Formats one row of a record, with `row` being the field's ordinal. Text is left untouched for an
// unknown row, so the caller's preset shows through.
void Deru_row(char* text, size_t size, const uint8_t* r, int32_t row, int32_t sg, int32_t ct)
{
    // Byte offset of each temperature, indexed by row: row 4 is at 8 and each later row is two
    // bytes further, up to row 12 at 24. The leading zeros only fill rows that hold no
    // temperature.
    static constexpr int32_t TEMP_AT[] = {0, 0, 0, 0, 8, 10, 12, 14, 16, 18, 20, 22, 24};
    // Sensor channel that must be configured for a row to show a temperature. Rows 4, 5 and 9 are
    // shown without that test, so their zeros are not used.
    static constexpr int32_t CHANNEL_OF_ROW[] = {0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6};
    // Indexed by row - 12, so row 13 tests 0x40 and row 19 tests 0x01. The remaining bit, 0x80,
    // belongs to row 26.
    static constexpr uint8_t OUTPUT_BIT[] = {0, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};   // rows 13-19
    constexpr int32_t CHANNEL_DOOR = 7, CHANNEL_SIX = 6, SENSOR_TYPE_OUTPUT = 3;
    const char* na = Phrase_text(FPH_N_A);
    switch (row) {
    case 1: case 2: Format_text(text, size, "%d", r[0]); return;
    case 3: {
        static constexpr MMI_ID STATES[] = {FPH_Refrigeration, FPH_Defrosting, FPH_Drip_Down, FPH_Fan_Delay, FPH_Case_Cleaning};
        const int32_t bits = U16_at(r, 6);
        // The highest set bit wins: 0x06 has bits 1 and 2 set and shows Drip Down, not Defrosting.
        for (int32_t b = 4; b >= 0; --b)
            if (bits & (1 << b)) {
                Format_text(text, size, "%s", Phrase_text(STATES[b]));
                break;
            }
        // Tested last so that Case Off replaces whatever state was just written. If none of the
        // six bits is set, the caller's text stays.
        if (bits & 0x20)
            Format_text(text, size, "%s", Phrase_text(FPH_Case_Off));
        return;
    }
    case 4: case 5: case 9: Format_text(text, size, "%4.1f", S16_at(r, TEMP_AT[row]) / 10.0); return;
    case 6: case 7: case 8: case 10: case 11:
        if (Channel_configured(sg, ct, CHANNEL_OF_ROW[row]))
            Format_text(text, size, "%4.1f", S16_at(r, TEMP_AT[row]) / 10.0);
        else
            Format_text(text, size, "%s", na);
        return;
    case 12:
        // Channel six is either a temperature or an output, depending on its sensor type. This row
        // and row 26 test the opposite condition, so one of them always reads N/A.
        if (Channel_configured(sg, ct, CHANNEL_SIX) && Db_getval(rfdm_sensor_type, sg, ct, CHANNEL_SIX) != SENSOR_TYPE_OUTPUT)
            Format_text(text, size, "%4.1f", S16_at(r, TEMP_AT[row]) / 10.0);
        else
            Format_text(text, size, "%s", na);
        return;
    case 13: case 15: case 16: case 17: case 18: case 19:
        Format_text(text, size, "%s", r[1] & OUTPUT_BIT[row - 12] ? "ON " : "OFF");
        return;
    case 14:
        if (Channel_configured(sg, ct, CHANNEL_DOOR))
            Format_text(text, size, "%s", r[1] & OUTPUT_BIT[2] ? "Open" : "Closed");
        else
            Format_text(text, size, "%s", na);
        return;
    // Rows 20, 21 and 22 show bytes 3, 4 and 5 of the record.
    case 20: case 21: case 22: Format_text(text, size, "%d", r[row - 17]); return;
    case 23: {
        // A time of day on the 12-hour clock: noon is 12:00 PM, midnight 12:00 AM.
        const int32_t minutes = U16_at(r, 26);
        const int32_t hours = minutes / 60 % 24;
        // For 785 minutes the hour is 13 and is shown as 1, giving 1:05 PM; 0 minutes gives 12:00
        // AM. The remainder by 24 above keeps a count beyond one day within the clock.
        const int32_t shown = hours % 12 == 0 ? 12 : hours % 12;
        Format_text(text, size, "%d:%-2.2d %s", shown, minutes % 60, hours < 12 ? "AM" : "PM");
        return;
    }
    // A length of time held in one byte of minutes: 135 is shown as 2:15, and the longest possible
    // is 4:15.
    case 24: Format_text(text, size, "%d:%-2.2d", r[30] / 60, r[30] % 60); return;
    case 25: Format_text(text, size, "%d", U16_at(r, 28)); return;
    case 26:
        if (Channel_configured(sg, ct, CHANNEL_SIX) && Db_getval(rfdm_sensor_type, sg, ct, CHANNEL_SIX) == SENSOR_TYPE_OUTPUT)
            Format_text(text, size, "%s", r[1] & 0x80 ? "ON " : "OFF");
        else
            Format_text(text, size, "%s", na);
        return;
    // The same status word that row 3 puts into words, shown here as a plain number.
    case 27: Format_text(text, size, "%d", U16_at(r, 6)); return;
    case 28:
        // A name whose first three bytes are all 0xff is shown as a blank.
        if (r[DM_NAME_OFFSET] == 0xff && r[DM_NAME_OFFSET + 1] == 0xff && r[DM_NAME_OFFSET + 2] == 0xff) {
            Format_text(text, size, " ");
        } else {
            // The name in the record need not end in a zero byte, so the copy has one byte more
            // for the terminator.
            char name[DM_NAME_SIZE + 1] = {};
            Str_copy_pad_dbcs(name, reinterpret_cast<const char*>(r + DM_NAME_OFFSET), DM_NAME_SIZE);
            Format_text(text, size, "%s", name);
        }
        return;
    default: return;
    }
}
}  // namespace

void Get_DERU_current_value()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // The star stays on screen when any test below fails, or when Deru_row writes nothing for the
    // row.
    char text[FV_TEXT_SIZE] = "*";
    const EVAP_ENTRY* en = Current_evap_entry();
    BDPT_REC rec{};
    // The order of the tests matters: the entry is checked before its indexes are used, the lookup
    // fills rec before node is read, and node must be within 1 to 199 before node - 1 indexes the
    // status array. A node whose status is 0 is not read at all.
    if (en && en->type != EVAP_LIST_END && Db_getbp(&rec, rfdm_addr, en->sg, en->ct, en->ca) == DB_AOK && rec.node != 0 &&
        In(rec.node, 1, 199) && pv::dbsy_node_status(BDPT_KIND_DM, rec.node - 1) != 0) {
        uint8_t r[DM_RECORD] = {};
        // The record is found by point number, not by the node number tested above. Its result is
        // not checked, so the buffer is zeroed beforehand.
        Db_geta(r, octl_dm_current_value, DB_IDX_POINT, rec.point);
        Deru_row(text, sizeof text, r, f->ordinal, en->sg, en->ct);
    }
    Fv_text_kind(text);
}
