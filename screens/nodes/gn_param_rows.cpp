/*
 * Fills the fields of the device parameter screens: values, names, units, alarms and sensor
 * choices. Most rows go through Row_parm, which turns the row into a device parameter number, and
 * Slot_sel, which gives the device that describes it; Gn_val then reads the node's raw value, and
 * the result goes into field_value. The members do nothing while global_v_fld is null. Numbers
 * passed between the helpers here count from 1 with 0 for none, whereas the pv:: tables and
 * several Format_ and Dev_ functions count from 0. Get_gn_hvac_hum_snsr also writes to the node's
 * values.
 */
#include "screens/nodes/gn_param_rows.h"

#include <algorithm>
#include <cstring>

#include "db_gen/plant_sizes.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/get_generic.h"
#include "format/line_formats.h"
#include "format/value_formats.h"
#include "screens/common/getcommon.h"
#include "screens/common/getindex.h"
#include "screens/common/members.h"

namespace {

constexpr int32_t PARAM_LIST_ENTRIES = 500;
constexpr int32_t STALE_SECONDS = 60;
constexpr const char* NOT_CFG = "not cfg";
constexpr int32_t DEVICE_ID_SIZE = 16;
constexpr int32_t ID_CHARS = 4;              // device id: characters 1-4, version: 5-8
constexpr int32_t RACKS = DIM_SIZE_RK, GROUPS = DIM_SIZE_SG, DRIVES = DIM_SIZE_RFDRV, CIRCUITS = DIM_SIZE_CT, CASES = DIM_SIZE_CA, HVAC_UNITS = DIM_SIZE_AH, METERS = DIM_SIZE_EM;
constexpr int32_t HUM_INSIDE = 1, HUM_OUTSIDE = 2;
constexpr int32_t MUNTER_ALARM_ROW_BASE = 29;
constexpr int32_t LENNOX_NO_ALARM_ROW = 30;
constexpr int32_t LENNOX_FAN_PARM = 28, LENNOX_OUT_TEMP_PARM = 83, LENNOX_OUT_DEW_PARM = 84;
constexpr int32_t UNITS_DEGC = 4, UNITS_BAR = 2;
constexpr double TENTHS = 10.0;
// The Munters device's parameters the temperature and dew-point rows read: the flags that say a
// reading is present and the readings (tenths of a degree F).
constexpr int32_t MUNTERS_OUT_TEMP = 8, MUNTERS_DEW_FLAG = 55, MUNTERS_DEW = 9, MUNTERS_ROW5_FLAG = 60,
                  MUNTERS_ROW5 = 12, MUNTERS_ROW6_FLAG = 54, MUNTERS_ROW6 = 13;

// Screens that show node values without the stale mark.
constexpr MMI_ID SCREENS_NO_MARK[] = {6821, 6969, 7323};
constexpr MMI_ID SCREENS_NO_MARK_LIST[] = {6821, 6978, 6969, 6981, 6983, 6984, 6985, 7317};

// Screens whose assigned device is that of an object (Format_node_device_name's kinds).
struct DEVICE_SCREEN {
    MMI_ID screen;
    int32_t kind;
};
constexpr DEVICE_SCREEN DEVICE_SCREENS[] = {{6826, 0}, {6967, 1}, {7316, 4}, {6850, 2}, {6860, 5}, {6851, 3}};

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// N is deduced from the array, so the two screen lists may differ in length.
template <size_t N>
bool Shown_on(const MMI_ID (&screens)[N])
{
    for (MMI_ID s : screens)
        if (current_screen_moi == s)
            return true;
    return false;
}

// The row's device parameter p (1-based) of the node's parameter list; 0 past the list.
int32_t Row_parm()
{
    const int32_t e = Row_entry();
    const int32_t count = Db_getval(octl_generic_num_param_list);
    // The stored count is not relied on alone: an entry past the list's 500 places is refused even
    // if the count allows it.
    if (e < 1 || e > count || e > PARAM_LIST_ENTRIES)
        return 0;
    return Db_getval(octl_generic_param_list, e);
}

// Slot_sel and Node_sel turn an out-of-range selection into 0, which callers test before they
// subtract 1 for a table index.
int32_t Slot_sel() { return In(cur_dim[DK_DFILE], 1, DEVICE_SLOT_COUNT) ? cur_dim[DK_DFILE] : 0; }
int32_t Node_sel() { return Octl_node(cur_dim[DK_OCTL]) ? cur_dim[DK_OCTL] : 0; }

// Node value and time stamp of device parameter p (1-300) of node n (1-120); 0 outside.
int32_t Gn_val(int32_t n, int32_t p) { return Octl_at(n, p, DEVICE_PARM_COUNT) ? pv::octl_generic_value(n - 1, p - 1) : 0; }
// A value exactly 60 seconds old is not yet stale, and a node or parameter out of range never is.
// The sum is made in 64 bits so that it cannot wrap.
bool Gn_stale(int32_t n, int32_t p)
{
    return Octl_at(n, p, DEVICE_PARM_COUNT) &&
           static_cast<int64_t>(pv::octl_generic_timestamp(n - 1, p - 1)) + STALE_SECONDS < pv::syst_current_tot_sec();
}

const char* Skip_blanks(const char* t)
{
    while (*t == ' ')
        ++t;
    return t;
}

// "*" before a stale value, the blanks in front of it dropped.
void Mark_stale_text(bool stale)
{
    // The text is copied first because Fv_printf fills the same field it comes from. "  12.5"
    // becomes "*12.5" when stale and "12.5" when not, so the blanks go in both cases.
    char text[FV_TEXT_SIZE];
    std::memcpy(text, field_value.mmi_fld_text, sizeof text);
    text[FV_TEXT_SIZE - 1] = '\0';
    Fv_printf(stale ? "*%s" : "%s", Skip_blanks(text));
}

void Name_text(int32_t slot, int32_t p)
{
    char name[FV_TEXT_SIZE];
    Dev_parm_name_text(name, sizeof name, slot, p);
    Fv_text(name);
}

// The node (1-120) of the current object's generic node, by the device's kind.
int32_t Object_node(int32_t slot)
{
    const DEVICE_SLOT* d = Dev_slot(slot);
    const uint16_t cat = Dev_category(d, 0);
    if (cat & DEV_CATEGORY1_HVAC)
        return Plain_indexes(cur_dim[DK_AH]) ? Node_at(hvgn_addr, cur_dim[DK_AH]).slot : 0;
    if (cat & DEV_CATEGORY1_METER)
        return Plain_indexes(cur_dim[DK_EM]) ? Node_at(emgn_addr, cur_dim[DK_EM]).slot : 0;
    // A device that is neither HVAC nor meter is taken as belonging to the current evaporator. A
    // missing entry or the end mark of the list gives no node.
    const EVAP_ENTRY* e = Evap_entry(current_evaporator);
    if (!e || e->type == EVAP_LIST_END)
        return 0;
    return Node_at(rfgn_addr, e->sg, e->ct, e->ca).slot;
}

void Node_name_of(int32_t slot)
{
    char name[FV_TEXT_SIZE];
    Fv_text(Octl_name_text(name, sizeof name, slot));
}

// Characters first..first+3 of the device id of the row's slot (the row, or cur_dim DFILE on row 0).
void Device_id_part(int32_t first)
{
    if (!global_v_fld)
        return;
    const int32_t o = Row_ordinal();
    const int32_t n = o == 0 ? cur_dim[DK_DFILE] : o;
    if (!In(n, 1, DEVICE_SLOT_COUNT)) {
        Fv_text(" ");
        return;
    }
    char id[DEVICE_ID_SIZE];
    Read_text_at(id, sizeof id, octl_generic_device_id, n);
    char part[ID_CHARS + 1] = {};
    const size_t len = std::strlen(id);
    const size_t at = static_cast<size_t>(first);
    // An id shorter than the part asked for gives what there is: from "ABCDE" the version part is
    // "E", and from "ABC" it is empty. The zeroed buffer supplies the terminator.
    if (at < len)
        std::memcpy(part, id + at, std::min(len - at, static_cast<size_t>(ID_CHARS)));
    Fv_text(part);
}

// A node value converted by its unit class to the display units, whole units, halves away from
// zero.
int32_t Value_in_display_units(int32_t v, int32_t unit_class)
{
    // Works in tenths so that the conversion keeps a digit for rounding. A value whose tenfold
    // does not fit 32 bits is returned unconverted.
    int64_t tenths = static_cast<int64_t>(v) * 10;
    if (tenths > INT32_MAX || tenths < INT32_MIN)
        return v;
    int32_t t = static_cast<int32_t>(tenths);
    const int32_t temp = pv::syst_mmiunits_temp(), pres = pv::syst_mmiunits_pres();
    if ((unit_class == DEV_UNIT_DEGF || unit_class == DEV_UNIT_DEGC) && temp == UNITS_DEGC)
        t = Tenths_degf_to_degc(t);
    else if ((unit_class == DEV_UNIT_PSI || unit_class == DEV_UNIT_BAR) && pres == UNITS_BAR)
        t = Tenths_psi_to_bar(t);
    else if ((unit_class == DEV_UNIT_DELTA_F || unit_class == DEV_UNIT_DELTA_C) && temp == UNITS_DEGC)
        t = Tenths_dlt_degf_to_degc(t);
    else
        return v;
    // Division cuts toward zero, so 5 is added in the direction of the sign: 239 tenths give 24
    // and -239 give -24. As an example, 75 degrees F are 750 tenths, about 239 tenths of a degree
    // C, shown as 24.
    return t >= 0 ? (t + 5) / 10 : (t - 5) / 10;
}

}  // namespace

void Get_generic_value()
{
    if (!global_v_fld)
        return;
    field_value.mmi_fld_kind = FV_TEXT;
    const int32_t p = Row_parm();
    const int32_t s = Slot_sel();
    if (p == 0 || s == 0)
        return;
    // The value comes from the object's node but the stale mark below from the node in cur_dim, so
    // the mark fits only while both name the same node.
    const int32_t node = Object_node(s);
    int32_t kind = 0;
    Format_gn_field_value(node - 1, s - 1, p - 1, &kind);
    // Set again so that the field ends up as text, whatever kind was set during formatting.
    field_value.mmi_fld_kind = FV_TEXT;
    if (!Shown_on(SCREENS_NO_MARK))
        Mark_stale_text(Gn_stale(cur_dim[DK_OCTL], p));
}

void Get_generic_text()
{
    if (!global_v_fld)
        return;
    field_value.mmi_fld_kind = FV_TEXT;
    const int32_t p = Row_parm();
    const int32_t s = Slot_sel();
    // The name goes through "%s" so that a percent sign in it is not taken as a format.
    if (p && s)
        Fv_printf("%s", Dev_slot_parm_name(s, p, true));
}

void Get_generic_value_units()
{
    if (!global_v_fld)
        return;
    const int32_t p = Row_parm();
    const int32_t s = Slot_sel();
    if (p == 0 || s == 0)
        return;
    char units[FV_TEXT_SIZE];
    // The formatter counts slot and parameter from 0, unlike Dev_slot_parm_name above.
    Fv_text(Format_gn_param_units(units, sizeof units, s - 1, p - 1));
}

void Get_generic_value_name()
{
    if (!global_v_fld)
        return;
    const int32_t p = Row_parm();
    const int32_t s = Slot_sel();
    if (p && s)
        Name_text(s, p);
}

void Get_generic_group_name()
{
    if (!global_v_fld)
        return;
    const int32_t s = Slot_sel();
    if (s == 0) {
        Fv_text(NOT_CFG);
        return;
    }
    // In this list the row's entry is a group number, not a device parameter.
    const int32_t g = Row_parm();
    if (g)
        Fv_text(Dev_group_text(s, g));
}

void Get_generic_ivalue()
{
    if (!global_v_fld)
        return;
    // Run first so that the field keeps what this call set when the row has no parameter and the
    // member returns early.
    Get_mmi_fld();
    const int32_t p = Row_parm();
    if (p == 0)
        return;
    const int32_t s = Slot_sel();
    // A missing slot or description does not end the member: the value is still shown, with unit
    // class 0.
    const DEVICE_PARM* d = s ? Device_parm(Dev_slot(s), p) : nullptr;
    Fv_int(Value_in_display_units(Gn_val(cur_dim[DK_OCTL], p), d ? d->unit_class : 0), FV_MIN_NONE);
}

void Get_generic_fvalue()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    const int32_t p = Row_parm();
    const int32_t s = Slot_sel();
    if (p == 0 || s == 0)
        return;
    // Unlike Get_generic_ivalue, this needs the slot, because the device's description of the
    // parameter decides the scaling.
    Fv_real(Dev_parm_to_float(Gn_val(cur_dim[DK_OCTL], p), s - 1, p - 1, DEV_UNITS_DISPLAY), FV_MIN_FLOAT_SIGNED);
}

void Get_generic_lvalue()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    const int32_t e = Row_entry();
    const int32_t p = Row_parm();
    if (p == 0)
        return;
    // The value list is looked up by the row's entry e, not by the parameter p. This relies on the
    // Row_parm check above: a non-zero p proves that e lies within the list. File and list numbers
    // are stored from 1, hence the subtraction, which is undone for Dev_drop_text and Dev_slot.
    const int32_t s = Db_getval(octl_generic_drop_list_file, e) - 1;
    const int32_t l = Db_getval(octl_generic_drop_list_idx, e) - 1;
    const int32_t n = cur_dim[DK_OCTL];
    const int32_t index = Octl_node(n) ? Gn_drop_list_index(s, l, p - 1, n - 1) : GN_NO_DROP_ENTRY;
    // The number is set even when no list entry matches, so the field then carries
    // GN_NO_DROP_ENTRY along with the error text.
    Fv_int(index, 0);
    if (index == GN_NO_DROP_ENTRY) {
        Fv_text("erx");
        return;
    }
    char text[FV_TEXT_SIZE];
    Dev_drop_text(text, sizeof text, s + 1, l + 1, index);
    Fv_text(text);
    if (Shown_on(SCREENS_NO_MARK_LIST))
        return;
    const DEVICE_PARM* d = Device_parm(Dev_slot(s + 1), p);
    // Parameters with log or volatile access are shown without the mark however old their value
    // is.
    const bool logged = d && (d->access == DEV_ACCESS_LOG || d->access == DEV_ACCESS_VOLATILE);
    if (!logged && Gn_stale(n, p))
        Mark_stale_text(true);
}

void Get_generic_bvalue()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    const int32_t p = Row_parm();
    // The raw node value, with no unit conversion or stale mark.
    if (p)
        Fv_int(Gn_val(cur_dim[DK_OCTL], p), FV_MIN_NONE);
}

void Get_qz2_alarm_name()
{
    if (!global_v_fld)
        return;
    const int32_t n = Node_sel();
    // The device is the one the node itself names, not the one selected in cur_dim. The row's list
    // entry serves as the alarm number.
    const int32_t slot = n ? pv::octl_generic_file_idx(n - 1) : 0;
    const int32_t p = Row_parm();
    if (!In(slot, 1, DEVICE_SLOT_COUNT) || p == 0)
        return;
    Fv_text(Dev_slot_alarm_text(slot, p, pv::octl_gn_user_enable() != 0));
}

void Get_generic_grp_name()
{
    if (!global_v_fld)
        return;
    const int32_t s = Slot_sel();
    Fv_text(s ? Dev_group_text(s, s) : NOT_CFG);
}

void Get_generic_version() { Device_id_part(ID_CHARS); }
void Get_generic_id() { Device_id_part(0); }

void Get_generic_device()
{
    if (!global_v_fld)
        return;
    int32_t kind = -1;   // another screen: no object, "None"
    // The screens in the table are all different, so one match at most sets the kind.
    for (const DEVICE_SCREEN& d : DEVICE_SCREENS)
        if (current_screen_moi == d.screen)
            kind = d.kind;
    char text[FV_TEXT_SIZE] = "";
    int32_t position = 0;
    // The evaporator device list: each row is the evaporator of its number.
    DIMS_VECTOR sel = cur_dim;
    // Only the copy is changed; the selection in cur_dim stays as it is for other fields.
    if (kind == 0)
        sel[DK_CA] = List_entry();
    Format_node_device_name(text, sizeof text, kind, sel, &position);
    Fv_int(position, 0);
    Fv_text(text);
}

void Get_file_in_use()
{
    if (!global_v_fld)
        return;
    // Row 0 stands for the selected device and other rows for the slot of their number. The search
    // stops at the first node that names the slot; a number outside the slots gives 0.
    const int32_t o = Row_ordinal();
    const int32_t n = o == 0 ? cur_dim[DK_DFILE] : o;
    bool used = false;
    if (In(n, 1, DEVICE_SLOT_COUNT))
        for (int32_t k = 0; k < OCTL_NODES && !used; ++k)
            used = pv::octl_generic_file_idx(k) == n;
    Fv_int(used ? 1 : 0, 0);
}

void Get_value_of_one()
{
    if (global_v_fld)
        Fv_int(1, 0);
}

void Get_Generic_name()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT], e = Row_entry();
    // The row is the case number here, while Get_generic_evap_name takes the case from cur_dim.
    Node_name_of(Plain_indexes(sg, ct, e) ? Node_at(rfgn_addr, sg, ct, e).slot : 0);
}

void Get_generic_evap_name()
{
    if (!global_v_fld)
        return;
    Node_name_of(Node_at(rfgn_addr, DB_IDX_VECTOR, cur_dim).slot);
}

// Searches backward from a node number to the object that names it: packs, drives, HVAC units,
// meters, then the cases. The first object whose address can also be read wins; if that read
// fails, the search goes on. The name is shown only if the record has a network address.
void Get_generic_device_name()
{
    if (!global_v_fld)
        return;
    const int32_t n = Node_sel();
    if (n == 0)
        return;
    BDPT_REC rec{};
    bool found = false;
    for (int32_t g = 1; g <= GROUPS && !found; ++g)
        if (Db_getval(rfgn_pack, g) == n)
            found = Db_getbp(&rec, rfgn_pack, g) == 0;
    for (int32_t g = 1; g <= GROUPS && !found; ++g)
        for (int32_t d = 1; d <= DRIVES && !found; ++d)
            if (Db_getval(rfgn_drive, g, d) == n)
                found = Db_getbp(&rec, rfgn_drive, g, d) == 0;
    for (int32_t u = 1; u <= HVAC_UNITS && !found; ++u)
        if (Db_getval(hvgn_addr, u) == n)
            found = Db_getbp(&rec, hvgn_addr, u) == 0;
    for (int32_t m = 1; m <= METERS && !found; ++m)
        if (Db_getval(emgn_addr, m) == n)
            found = Db_getbp(&rec, emgn_addr, m) == 0;
    // The cases are read through pv:: with indexes from 0, so 1 is added to each for Db_getbp.
    for (int32_t g = 0; g < RACKS && !found; ++g)
        for (int32_t c = 0; c < CIRCUITS && !found; ++c)
            for (int32_t k = 0; k < CASES && !found; ++k)
                if (pv::rfgn_addr(g, c, k) == n)
                    found = Db_getbp(&rec, rfgn_addr, g + 1, c + 1, k + 1) == 0;
    if (found && rec.node != 0)
        Node_name_of(rec.point);
}

void Get_qz2_main_switch_name()
{
    if (!global_v_fld)
        return;
    const int32_t s = Slot_sel();
    const int32_t m = s ? Dev_function_parm(s, DEVF_MAIN_SWITCH) : 0;
    // No slot and a device without a main switch parameter both end here, as each leaves m at 0.
    if (!In(m, 1, DEVICE_PARM_COUNT))
        Fv_text(NOT_CFG);
    else
        Name_text(s, m);
}

void Get_qz2_main_switch()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    const int32_t s = Slot_sel();
    const int32_t m = s ? Dev_function_parm(s, DEVF_MAIN_SWITCH) : 0;
    // Only the number is replaced; the rest of the field stays as Get_mmi_fld left it.
    if (In(m, 1, DEVICE_PARM_COUNT))
        field_value.mmi_fld_value.i = Gn_val(cur_dim[DK_OCTL], m);
}

// Shows which sensor the HVAC unit uses for inside or outside humidity. The stored choice v
// numbers the humidity sensors first and the dew-point sensors after them. With 3 humidity and 2
// dew-point sensors inside, 2 is humidity sensor 2, 5 is dew-point sensor 5 - 3 = 2, and 6 is past
// the end and is reset to 0.
void Get_gn_hvac_hum_snsr()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t ah = cur_dim[DK_AH];
    const int32_t node = Plain_indexes(ah) ? Node_at(hvgn_addr, ah).slot : 0;
    const int32_t s = Slot_sel();
    if (node == 0 || s == 0) {
        Fv_text(NOT_CFG);
        return;
    }
    const bool inside = f->pnum == HUM_INSIDE;
    if (!inside && f->pnum != HUM_OUTSIDE)
        return;
    const int32_t q = Dev_humidity_parm(s, inside ? 1 : 2);
    int32_t v = Gn_val(node, q);
    const int32_t h = inside ? Db_getval(hvac_num_humi_sensors) : Db_getval(hvdh_mntr_outside_humidity, ah);
    const int32_t d = inside ? Db_getval(hvac_num_dept_sensors) : Db_getval(hvdh_mntr_outside_dewpoint, ah);
    if (v > h + d || v < 0) {
        // The chosen sensor is no longer configured: the choice is cleared.
        v = 0;
        // (The node table's second dimension cannot be addressed by a put: its storage is written.)
        if (Octl_at(node, q, DEVICE_PARM_COUNT))
            pv::set::octl_generic_value(node - 1, q - 1, 0);
    }
    // 0 is a valid choice and means no sensor. Gn_val also gives 0 when the device has no valid
    // parameter for it, so that case shows the same text.
    if (v == 0) {
        Fv_text(Phrase_text(FPH_None));
        return;
    }
    char name[FV_TEXT_SIZE];
    if (inside)
        Read_text(name, sizeof name, anlg_name, v > h ? Db_args(glob_dewpoint_sensor, v - h) : Db_args(glob_inside_humidity, v));
    else
        Read_text(name, sizeof name, anlg_name, v > h ? Db_args(hvdh_outside_dewpoint) : Db_args(hvdh_outside_humidity));
    Fv_text(name);
}

void Munter_fault_active()
{
    if (!global_v_fld)
        return;
    const int32_t ah = cur_dim[DK_AH];
    const int32_t node = Plain_indexes(ah) ? Node_at(hvgn_addr, ah).slot : 0;
    const int32_t slot = Octl_node(node) ? pv::octl_generic_file_idx(node - 1) : 0;
    const int32_t o = Row_ordinal();
    // The flag of row o is device parameter o + 1, while its alarm text is number o - 29: row 30
    // tests parameter 31 and shows alarm 1. A flag of 0 blanks the row.
    if (!In(slot, 1, DEVICE_SLOT_COUNT) || Gn_val(node, o + 1) == 0) {
        Fv_text("");
        return;
    }
    Fv_text(Dev_slot_alarm_text(slot, o - MUNTER_ALARM_ROW_BASE, true));
}

void Munter_temp_and_dew()
{
    if (!global_v_fld)
        return;
    // Run first as the fallback: rows without a case below, and rows whose presence flag is 0,
    // keep this text.
    Get_generic_value();
    const int32_t n = cur_dim[DK_OCTL];
    int32_t number = 0;
    switch (Row_ordinal()) {
    case 1: number = Db_getval(hvac_out_temp_enable, cur_dim[DK_AH]) != 0 ? MUNTERS_OUT_TEMP : 0; break;
    case 2: number = Gn_val(n, MUNTERS_DEW_FLAG) != 0 ? MUNTERS_DEW : 0; break;
    case 5: number = Gn_val(n, MUNTERS_ROW5_FLAG) != 0 ? MUNTERS_ROW5 : 0; break;
    case 6: number = Gn_val(n, MUNTERS_ROW6_FLAG) != 0 ? MUNTERS_ROW6 : 0; break;
    default: break;
    }
    if (number == 0)
        return;
    // The reading is in tenths of a degree F: 725 is 72.5, or 22.5 in degrees C. The print
    // replaces the whole text, including a stale mark set above.
    double v = Gn_val(n, number) / TENTHS;
    if (pv::syst_mmiunits_temp() == UNITS_DEGC)
        v = (v - 32.0) * 5.0 / 9.0;
    Fv_printf("%6.1f", v);
}

void Get_lennox_alarm_status()
{
    if (!global_v_fld)
        return;
    const int32_t ah = cur_dim[DK_AH];
    const int32_t node = Plain_indexes(ah) ? Node_at(hvgn_addr, ah).slot : 0;
    const int32_t s = Slot_sel();
    if (node == 0 || s == 0)
        return;
    const int32_t o = Row_ordinal();
    // The row number is used directly as the parameter, and the value found there is itself the
    // alarm number. For a value of 0, row 30 says "None" and the other rows stay blank.
    const int32_t v = Gn_val(node, o);
    if (v == 0)
        Fv_text(o == LENNOX_NO_ALARM_ROW ? Phrase_text(FPH_None) : "");
    else
        Fv_text(Dev_slot_alarm_text(s, v, true));
}

void Get_lennox_fan_status()
{
    if (!global_v_fld)
        return;
    const int32_t ah = cur_dim[DK_AH];
    const int32_t node = Plain_indexes(ah) ? Node_at(hvgn_addr, ah).slot : 0;
    if (node == 0)
        return;
    switch (Gn_val(node, LENNOX_FAN_PARM)) {
    case 0: Fv_text(Phrase_text(FPH_Off)); break;
    case 1: Fv_text(Phrase_text(FPH_On)); break;
    // Other states are shown through the row's own list parameter, which Get_generic_value takes
    // from the list instead of LENNOX_FAN_PARM.
    default: Get_generic_value(); break;
    }
}

void Get_lennox_out_temp()
{
    if (!global_v_fld)
        return;
    // The node's value is the number of an analog point, not a temperature; the field shows that
    // point's current value. A number outside 1-255, such as 0, leaves the field untouched.
    const int32_t v = Gn_val(cur_dim[DK_OCTL], LENNOX_OUT_TEMP_PARM);
    if (In(v, 1, 255))
        Get_mmi_float_fld(anlg_current_value, DB_IDX_POINT, v);
}

void Get_lennox_out_dew()
{
    if (!global_v_fld)
        return;
    // As with the temperature, the parameter holds an analog point number, and the dew point shown
    // is that point's value.
    const int32_t v = Gn_val(cur_dim[DK_OCTL], LENNOX_OUT_DEW_PARM);
    if (In(v, 1, 255))
        Get_mmi_float_fld(anlg_current_value, DB_IDX_POINT, v);
}
