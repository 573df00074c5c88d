/*
 * Put functions that write the value just entered, held in field_value, to the database element
 * behind the edited field global_v_fld. They differ mainly in how they find that element: by the
 * selection cur_dim, by a list row, by the point a row names, or by every controller of a circuit.
 * Some first change the value, converting units or replacing a code, and then store it through
 * Store_field_value, Put_mmi_fld or a direct put. Many request a redraw afterwards. Undo and redo
 * store nothing themselves; they leave a step in undo_ring and request a redraw.
 */
#include "screens/common/valentry.h"

#include <cstdio>
#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/undo.h"
#include "db/dbarray.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens_gen/cond_members.h"
#include "screens/common/get_lists.h"
#include "screens/common/members.h"

char mmi_filepath[MMI_FILEPATH_SIZE];

namespace {

constexpr int RECORD_MAX = 128;              // bytes of an array record read here
constexpr int32_t UNITS_PPM = 6;             // list UNITS: ppm, shown as tenths
constexpr double PPM_TENTHS = 10.0;
constexpr int32_t UNITS_PSI = 1, UNITS_BAR = 2, UNITS_DEG_F = 3, UNITS_DEG_C = 4;
constexpr int32_t SENSOR_FAIL_ACTION_MAX_S5 = 15;   // with the extra actions
constexpr int32_t SENSOR_FAIL_ACTION_MAX = 8;
constexpr int32_t CONTROLLER_OFF_VALUE = 5;          // 59x alarm screens: 5 stands for 0
constexpr int32_t CAL_POINT_FIRST_REF = -96;         // a negative reference names cal. point -ref
constexpr int32_t ANALOG_POINT_LAST_REF = DIM_SIZE_ANLG;
constexpr int32_t CAL_UNITS_NONE_A = 0, CAL_UNITS_NONE_B = 2, CAL_UNITS_OFFSET = 4;
constexpr int32_t DEVICE_LIST_MAX = 800;
constexpr int32_t MODEL_KEY_SIZE = 16;
constexpr int32_t EMON_WARNING_NAME_SIZE = 17;
constexpr int32_t EMON_WARNING_TEXT_SIZE = 400;

// Only the class bits of the kind are compared, which is why the switches below mask FV_TEXT in
// the same way.
int32_t Kind_class() { return field_value.mmi_fld_kind & FV_KIND_CLASS; }

// The conversion row of a unit code: pressures and temperatures, when the display does not show
// the stored units; otherwise none (-1).
int32_t Conversion_row(int32_t units)
{
    // Both units of a pair lead to the same row. Callers must treat -1 as no conversion, as
    // From_display does, and not pass it on as a row.
    if (Display_units_native())
        return -1;
    if (units == UNITS_PSI || units == UNITS_BAR)
        return DBT_F2PSI;
    if (units == UNITS_DEG_F || units == UNITS_DEG_C)
        return DBT_F2DEGF;
    return -1;
}

double From_display(double value, int32_t units)
{
    const int32_t row = Conversion_row(units);
    return row < 0 ? value : Units_from_display_d(value, row);
}

bool On_screen(MMI_ID screen) { return current_screen_moi == screen; }

template <size_t N>
bool On_one_of(const MMI_ID (&screens)[N])
{
    for (MMI_ID s : screens)
        if (On_screen(s))
            return true;
    return false;
}

// The zero-based row of the board-point list puts.
int32_t Bp_row0() { return On_screen(SCN_04_1116) ? Row_ordinal() - 1 : List_row0(); }

// With a list_count of 12 the rows 0 to 11 pass; an empty list passes none.
bool Row_in_list(int32_t e0) { return e0 >= 0 && e0 < Db_getval(list_count); }

// The row's point number (list_bpindex of the zero-based row).
int32_t Row_point(int32_t e0) { return Db_getval(list_bpindex, e0 + 1); }

void Save_ignoring_override(bool redraw)
{
    if (!global_v_fld)
        return;
    // The ordinal is 0 only while Put_mmi_fld runs. It must be restored afterwards, because the
    // record belongs to the shown screen and other puts, such as Save_index, take their row from
    // it.
    const uint16_t ordinal = global_v_fld->ordinal;
    global_v_fld->ordinal = 0;
    Put_mmi_fld();
    global_v_fld->ordinal = ordinal;
    if (redraw)
        Refresh_request(REFRESH_REDRAW);
}

// The 59x, DERU and RUZ alarm screens that set one value for every controller of the circuit.
struct CIRCUIT_SCREEN {
    MMI_ID screen;
    int32_t count_pnum;   // controllers of the circuit
    int32_t addr_pnum;    // each controller's node
};
constexpr CIRCUIT_SCREEN CIRCUIT_SCREENS[] = {
    {SCN_01_1050, rf59_num_of_qzc594s_in_circ, rf59_addr},
    {SCN_01_1052, rf59_num_of_qzc594s_in_circ, rf59_addr},
    {SCN_01_1086, rfdm_num_of_dm_in_circ, rfdm_addr},
    {SCN_01_1096, rfdc_num_of_dc_in_circ, rfdc_addr},
};
// Screens on which an integer of 5 is stored as 0.
constexpr MMI_ID OFF_AS_FIVE_SCREENS[] = {SCN_01_1050, SCN_01_1052, SCN_01_1086, SCN_01_1096,
                                          SCN_04_1104, SCN_04_1113, SCN_04_1114};

const CIRCUIT_SCREEN* Circuit_screen()
{
    for (const CIRCUIT_SCREEN& c : CIRCUIT_SCREENS)
        if (On_screen(c.screen))
            return &c;
    return nullptr;
}

}  // namespace

int32_t Store_field_value(int32_t pnum, const DB_ARGS& args)
{
    // The class of the entered value, not the type of the parameter, selects the database call. A
    // class other than text, integer or float stores nothing and returns DB_TYPE.
    switch (Kind_class()) {
    case FV_TEXT & FV_KIND_CLASS: {
        // One byte longer than the field text, so that a text filling all FV_TEXT_SIZE bytes still
        // ends in a zero.
        char text[FV_TEXT_SIZE + 1] = {};
        std::memcpy(text, field_value.mmi_fld_text, FV_TEXT_SIZE);
        return Db_put_core(DB_CALL_GL_PUTS, DB_STRING, text, pnum, args);
    }
    case FV_INT:
        return Db_put_core(DB_CALL_GL_PUTI, DB_INT, &field_value.mmi_fld_value.i, pnum, args);
    case FV_FLOAT: {
        // The database call takes the address of a DB_FLOAT, so the entered double has to be
        // narrowed into a float variable first.
        const float f = static_cast<float>(field_value.mmi_fld_value.d);
        return Db_put_core(DB_CALL_GL_PUTFVAL, DB_FLOAT, &f, pnum, args);
    }
    default:
        return DB_TYPE;
    }
}

void Put_mmi_fld_without_audit()
{
    // The mode has to be set before the put, since the write happens inside it.
    audit_mode = AUDIT_NONE;
    Put_mmi_fld();
}

void Put_mmi_arr_fld()
{
    // An array parameter is written as a whole record: the record is read, one field in it is
    // replaced, and all of it is put back with the same arguments. A failed read, or an element
    // larger than the buffer, ends the call before anything is written.
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t pnum = f->pnum;
    const int32_t size = Db_parm_info(DBI_ELEM_SIZE, pnum);
    if (size <= 0 || size > RECORD_MAX)
        return;
    uint8_t record[RECORD_MAX] = {};
    const DB_ARGS args = Vector_args(f);
    if (Db_get_core(DB_CALL_GETA, DB_ARRAY, record, pnum, args) != DB_AOK)
        return;
    const ARRAY_LAYOUT* layout = Db_array_layout(pnum);
    // The row entry counts from 1 and picks the field within the record: entry 3 is
    // layout->fields[2].
    const int32_t e = Row_entry();
    if (!layout || e < 1 || e > static_cast<int32_t>(layout->count))
        return;
    const ARRAY_FIELD& d = layout->fields[e - 1];
    switch (Kind_class()) {
    case FV_INT:
        Db_array_set_int(field_value.mmi_fld_value.i, record, &d);
        break;
    case FV_FLOAT: {
        const float display = static_cast<float>(field_value.mmi_fld_value.d);
        // The record holds stored units, so the entry is converted by the data type of this one
        // field, not by that of the whole parameter.
        Db_array_set_float(Units_from_display(display, d.data_type), record, &d);
        break;
    }
    case FV_TEXT & FV_KIND_CLASS:
        // The text is cut to the field's size less one and fills the field from its offset.
        if (d.field_type == AF_TEXT && d.size > 0 && d.offset + d.size <= size) {
            char* out = reinterpret_cast<char*>(record + d.offset);
            // Clearing the whole field removes the tail of a longer old text and, with the copy
            // limited to size less one, leaves a closing zero.
            std::memset(out, 0, d.size);
            Str_copy_dbcs(out, field_value.mmi_fld_text, d.size - 1);
        }
        break;
    default:
        break;
    }
    Db_put_core(DB_CALL_GL_PUTA, DB_ARRAY, record, pnum, args);
}

void Put_int_to_float()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // The user enters an integer although the parameter holds a float, so the value is read from
    // the integer member and widened here.
    Gl_putfval_display_args(static_cast<double>(field_value.mmi_fld_value.i), f->pnum, Relative_args(f));
}

void Save_and_force()
{
    Put_mmi_fld();
    Refresh_request(REFRESH_REDRAW);
}

void Save_and_force_config()
{
    // Without the configuration flag the entry is dropped: nothing is stored and no redraw is
    // requested.
    if (Db_getval(ethe_status_o_config))
        Save_and_force();
}

void Save_and_force_config_master() { Save_and_force_config(); }

void Save_and_force_ignoring_override() { Save_ignoring_override(true); }

void Put_sort() { Save_and_force(); }

void Put_mmi_fld_ignoring_override() { Save_ignoring_override(false); }

void Save_index()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // b names the parameter; for the node's device values the row's device parameter is chosen
    // first (the row's entry of the node's parameter list).
    if (f->bnum == octl_generic_value)
        cur_dim[DK_GPARM] = Db_getval(octl_generic_param_list, f->ordinal);
    // The element comes from cur_dim, so the device parameter must be chosen in it before this
    // call; that choice remains in cur_dim afterwards.
    Gl_putval(field_value.mmi_fld_value.i, f->bnum, DB_IDX_VECTOR, cur_dim);
    Refresh_request(REFRESH_REDRAW);
}

void Save_user_index()
{
    Gl_putval(field_value.mmi_fld_value.i, mis_ucs_bp_index, Row_ordinal());
    Refresh_request(REFRESH_REDRAW);
}

void Put_list_fld()
{
    const SCREEN_FIELD* f = global_v_fld;
    // Entries count from 1 here, whereas the board-point puts below work with zero-based rows.
    const int32_t entry = List_entry();
    if (!f || entry < 1 || entry > Db_getval(list_count))
        return;
    Store_field_value(f->pnum, Db_args(entry));
}

void Put_list_bp_fld()
{
    const SCREEN_FIELD* f = global_v_fld;
    const int32_t e0 = Bp_row0();
    if (!f || !Row_in_list(e0))
        return;
    // The row only leads to a point number, and the parameter is written at that point.
    // list_bpindex must therefore still describe the rows on the screen.
    Store_field_value(f->pnum, Db_args(DB_IDX_POINT, Row_point(e0)));
}

void Put_list_bp_fld_direct()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const CIRCUIT_SCREEN* circuit = Circuit_screen();
    // A circuit screen uses row 0 in place of an edited row, so an empty list stops the write
    // there too.
    const int32_t e0 = circuit ? 0 : Bp_row0();
    if (!Row_in_list(e0))
        return;
    if (Kind_class() == FV_INT) {
        // Store_field_value reads field_value, so the 5 must become 0 before either write below;
        // on a circuit screen each controller then receives the 0.
        if (On_one_of(OFF_AS_FIVE_SCREENS)) {
            Refresh_request(REFRESH_REDRAW);
            if (field_value.mmi_fld_value.i == CONTROLLER_OFF_VALUE)
                field_value.mmi_fld_value.i = 0;
        }
        if (circuit) {
            // One entered integer goes to each controller of the circuit. With three controllers
            // at nodes 4, 7 and 9 the parameter is written at the elements of those three nodes,
            // and the return keeps the point of row 0 from being written as well.
            const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT];
            const int32_t n = Db_getval(circuit->count_pnum, sg, ct);
            for (int32_t i = 1; i <= n; ++i)
                Store_field_value(f->pnum, Direct_element_args(f->pnum, Db_getval(circuit->addr_pnum, sg, ct, i)));
            return;
        }
    }
    // Ordinary lists store here at the point of their row; so does a value other than an integer
    // on a circuit screen, at the point of the first row.
    Store_field_value(f->pnum, Direct_element_args(f->pnum, Row_point(e0)));
}

void Put_list_bp_fld_and_refresh()
{
    Put_list_bp_fld();
    Refresh_request(REFRESH_REDRAW);
}

void Put_list_bp_fld_direct_and_refresh()
{
    Put_list_bp_fld_direct();
    Refresh_request(REFRESH_REDRAW);
}

void Put_list_fld_via_args()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t e0 = List_row0();
    if (f->pnum == almn_anlg_sensor_fail_act && Kind_class() == FV_INT) {
        // The highest code depends on a setting: 9 is accepted with the extra actions and refused
        // without them. A refused code is not stored, and the redraw is requested so that the
        // field is drawn again.
        const int32_t max = Db_getval(acfg_use_s5_extra_action) ? SENSOR_FAIL_ACTION_MAX_S5
                                                                 : SENSOR_FAIL_ACTION_MAX;
        if (field_value.mmi_fld_value.i > max) {
            Refresh_request(REFRESH_REDRAW);
            return;
        }
    }
    if (f->pnum == almm_anlg_sensor_fail)
        Refresh_request(REFRESH_REDRAW);
    if (!Row_in_list(e0))
        return;
    // The list keeps three index arguments per row, and together they name the element. The lists
    // count from 1, hence e0 + 1.
    Store_field_value(f->pnum, Db_args(Db_getval(list_arg1, e0 + 1), Db_getval(list_arg2, e0 + 1),
                                       Db_getval(list_arg3, e0 + 1)));
}

void Put_CT_sets()
{
    // The entry counts from 1 and the stored value from 0: an entered 1 is stored as 0. The change
    // must precede the put, which reads field_value.
    field_value.mmi_fld_value.i -= 1;
    Put_and_warn();
}

void Put_and_warn()
{
    // The put has to come first, because mmi_fld_text is overwritten with the node name below.
    Put_mmi_fld();
    // The name of the node that feeds the current energy meter.
    BDPT_REC rec{};
    char name[EMON_WARNING_NAME_SIZE] = {};
    // Without an assigned address the name stays empty, and the warning is still shown.
    if (Db_getbp(&rec, emon_addr, DB_IDX_VECTOR, cur_dim) == DB_AOK && rec.point != 0)
        Db_gets(name, octl_name, static_cast<int32_t>(rec.point));
    Str_copy_dbcs(field_value.mmi_fld_text, name, FV_TEXT_SIZE - 1);
    char text[EMON_WARNING_TEXT_SIZE];
    const char* phrase = Phrase_text(MPH_EMON_Warning);
    // The phrase serves as a format only if it takes one string. Otherwise it is printed as plain
    // text, so that a percent sign in it is not read as a conversion.
    if (Format_takes(phrase, 's'))
        std::snprintf(text, sizeof text, phrase, field_value.mmi_fld_text);
    else
        std::snprintf(text, sizeof text, "%s", phrase);
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_close_cb, text, "");
}

void Put_float_based_on_units_index()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t e = Row_entry();
    // The parameter named by b holds the unit code of each row; the same entry then addresses the
    // value to be stored.
    const int32_t units = Db_getval(f->bnum, DB_IDX_VECTOR_NTH, cur_dim, e);
    double value = field_value.mmi_fld_value.d;
    // A ppm value is entered as an integer number of tenths: 125 becomes 12.5. From_display then
    // leaves it alone, as ppm has no conversion row.
    if (units == UNITS_PPM)
        value = field_value.mmi_fld_value.i / PPM_TENTHS;
    value = From_display(value, units);
    Gl_putfval(value, f->pnum, DB_IDX_VECTOR_NTH, cur_dim, e);
}

void Put_float_based_on_refnum()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // list_arg1: the row count in its first element, row k's reference index in element k.
    const int32_t entry = f->ordinal == 0 ? 1 : Row_entry();
    // With 5 rows in the list, row 3 passes and finds its reference index in element 4 of
    // list_arg1.
    if (entry < 1 || entry > Db_getval(list_arg1, 1))
        return;
    const int32_t ref_index = Db_getval(list_arg1, entry + 1);
    const int32_t ref = Db_getval(f->bnum, ref_index);
    // References from -96 to -1 name cal. points and those from 1 upwards analog points; 0 names
    // nothing, so no value is stored for it.
    if (ref == 0 || ref < CAL_POINT_FIRST_REF || ref > ANALOG_POINT_LAST_REF)
        return;
    double value = field_value.mmi_fld_value.d;
    if (!Display_units_native()) {
        int32_t units = 0;
        if (ref < 0) {
            // The formula's unit code less 4 gives the code used here: 5 becomes 1 (psi) and 7
            // becomes 3 (degrees F). Codes 0 and 2 carry no unit, so the value stays as entered.
            const int32_t t = Db_getval(cal_formula_units, -ref);
            units = t == CAL_UNITS_NONE_A || t == CAL_UNITS_NONE_B ? 0 : t - CAL_UNITS_OFFSET;
        } else {
            units = Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, ref);
        }
        value = From_display(value, units);
    }
    // Stored at the reference index, which can differ from the number of the row.
    Gl_putfval(value, f->pnum, ref_index);
}

void Put_action_items_or_uses()
{
    // The stored flag is the reverse of the entry: 1 is stored as 0, and any other value as 1. The
    // save reads field_value, so the change comes before it.
    field_value.mmi_fld_value.i = field_value.mmi_fld_value.i == 1 ? 0 : 1;
    Save_and_force();
}

void Put_no_float_max() { Put_mmi_fld(); }

void Put_mmi_filepath()
{
    std::memset(mmi_filepath, 0, sizeof mmi_filepath);
    Str_copy_dbcs(mmi_filepath, field_value.mmi_fld_text, MMI_FILEPATH_SIZE - 1);
}

void Put_when_back_door_open()
{
    // With the door closed the entry is dropped and only the message appears.
    if (!Is_back_door_open()) {
        Show_message_phrase(FPH_Operation_Cancelled);
        Set_message_timeout(5);
        return;
    }
    Put_mmi_fld();
}

void check_all()
{
    const int32_t n = Db_getval(octl_generic_devlist_num);
    for (int32_t i = 1; i <= n && i <= DEVICE_LIST_MAX; ++i)
        Gl_putval(1, octl_generic_devlist_show, i);
    Refresh_request(REFRESH_REDRAW);
}

void un_check_all()
{
    // Everything is deselected first and the types in use are selected again afterwards; in the
    // other order this loop would undo the second step.
    const int32_t n = Db_getval(octl_generic_devlist_num);
    for (int32_t i = 1; i <= n && i <= DEVICE_LIST_MAX; ++i)
        Gl_putval(0, octl_generic_devlist_show, i);
    // The device types in use stay selected: the first list entry of each slot's device.
    for (int32_t s = 1; s <= DEVICE_SLOT_COUNT; ++s) {
        // A slot is in use when at least one node's file index equals its number; the search stops
        // at the first such node.
        bool used = false;
        for (int32_t node = 1; node <= GN_NODE_COUNT && !used; ++node)
            used = Db_getval(octl_generic_file_idx, node) == s;
        if (!used)
            continue;
        char id[MODEL_KEY_SIZE] = {};
        Db_gets(id, octl_generic_device_id, s);
        for (int32_t i = 1; i <= DEVICE_LIST_MAX; ++i) {
            char entry[MODEL_KEY_SIZE] = {};
            Db_gets(entry, octl_generic_devlist_id, i);
            // Only the first entry with the slot's key is selected, so a key that is listed twice
            // shows one selected row.
            if (std::strcmp(entry, id) == 0) {
                Gl_putval(1, octl_generic_devlist_show, i);
                break;
            }
        }
    }
    // The node table's own models count too, on the real controller only.
    Refresh_request(REFRESH_REDRAW);
}

void Undo()
{
    // Nothing is restored here: a negative step asks for earlier states and a positive one, as in
    // Redo, for later ones. The step is set before the redraw is requested.
    undo_ring.step = -1;
    Refresh_request(REFRESH_REDRAW);
}

// A ring of 12 states gives a step of -12; a ring of one state or none gives -1.
void Undo_all()
{
    // As many steps back as the ring holds states (at least one: 0 would ask for a snapshot).
    undo_ring.step = -(undo_ring.size > 1 ? undo_ring.size : 1);
    Refresh_request(REFRESH_REDRAW);
}

void Redo()
{
    undo_ring.step = 1;
    Refresh_request(REFRESH_REDRAW);
}

void Valentry_reset() { std::memset(mmi_filepath, 0, sizeof mmi_filepath); }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/common/valentry", Valentry_reset};
}
