// The object texts of the refrigeration plant (condensers, suction groups, compressors, drives,
// circuits) and the formatting rules the whole family shares.
#include "web/common/object_texts.h"

#include "alarm/alarmtext.h"
#include "control/refr/cond_target.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dispname.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "http/xmlkey.h"
#include "http/xmltext.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnvalue.h"
#include "system/nodemsg.h"
#include "format/gn_formats.h"
#include "format/line_formats.h"
#include "web/common/point_status.h"
#include "web/common/object_text_helpers.h"
#include "web/common/gn_request_values.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
// Table sizes for the range checks in this code. Database indexes start at 1, so the checks run
// from 1 to these values inclusive; zero-based tables such as device_slot are checked from 0 to
// the count less one.
constexpr int32_t RACKS = DIM_SIZE_RK, SUCTION_GROUPS = DIM_SIZE_SG, DRIVES = DIM_SIZE_RFDRV, CIRCUITS = DIM_SIZE_CT, CASES = DIM_SIZE_CA, COMPRESSORS = DIM_SIZE_CP;
constexpr int32_t RELAYS = 64;
constexpr int32_t NAME_SIZE = 40;
// Also bounds a negative point reference: reference -5 means calculation 5, and nothing below
// -CALCULATIONS is accepted.
constexpr int32_t CALCULATIONS = DIM_SIZE_CALPT;
// A point reference: a calculated point by its negative number, else an I/O point's index.
constexpr int32_t POINT_REF_LOWEST = -DIM_SIZE_CALPT, POINT_REF_HIGHEST = DIM_SIZE_BPIDX;

// Condenser control sensor types.
constexpr int32_t COND_SENSOR_DROPLEG_TEMP = 0;
// Only this type makes the condenser's value text a temperature. The setpoint text treats it like
// the average type below: the target temperature without an offset.
constexpr int32_t COND_SENSOR_SAT_TEMP = 3;
constexpr int32_t COND_SENSOR_AVG_TEMP = 2;
// Native circuit states that are a defrost: drip down, defrosting, manual defrost.
constexpr int32_t STATE_DRIP_DOWN = 2, STATE_DEFROSTING = 3, STATE_MANUAL_DEFROST = 4;
// Digital points in override (manual, and manual by the board).
constexpr int32_t OVERRIDE_MANUAL = 2, OVERRIDE_BOARD = 5;
// Relay delays of 100 seconds and more are shown in minutes.
constexpr int32_t DELAY_MINUTES_FROM = 100, SECONDS_PER_MINUTE = 60;
// Calculation unit codes: 1 and 3 have no text, 4-28 are unit classes 0-24, 0 and 2 digital.
constexpr int32_t CAL_UNITS_DIGITAL_A = 0, CAL_UNITS_DIGITAL_B = 2, CAL_UNITS_CLASS_FIRST = 4,
                  CAL_UNITS_CLASS_LAST = 28;
// These are units-list codes. A calculation's unit code is 4 higher than its class, so calculation
// code 5 becomes 1 (psi), 7 becomes 3 (degrees F) and 10 becomes 6 (ppm).
constexpr int32_t UNITS_CODE_PPM = 6, UNITS_CODE_PSI = 1, UNITS_CODE_DEGF = 3;
// A calculated point's value is stored in tenths. A ppm value is held at a tenth of the number
// shown, so a calculation stored as 125 becomes 12.5 and is printed as 125.
constexpr float CAL_VALUE_SCALE = 10.0f, PPM_SCALE = 10.0f;
// Drive tags that name the drive's value and set point.
constexpr int32_t DEV_TAG_DRIVE_REF_HZ = 500, DEV_TAG_DRIVE_MTR_HZ = 503;
// Item kinds of a generic circuit's defrost test: the circuit, then cases 1-3.
constexpr int32_t ITEM_CIRCUIT_A = 21, ITEM_CIRCUIT_B = 25;
constexpr int32_t ITEM_CASE1_A = 22, ITEM_CASE3_A = 24, ITEM_CASE1_B = 26, ITEM_CASE3_B = 28;
// The one answer of Gn_defrost_flag that counts as a defrost; any other answer reads as no
// defrost.
constexpr int32_t GN_DEFROSTING = 2;
// Field kinds and value kinds of Gn_parm_value_text.
constexpr int32_t FIELD_PLAIN = 0x100, FIELD_REAL = 0x201;
// Tells the caller of Gn_parm_value_text how to read GN_PARM_VALUE: KIND_REAL goes with fval, the
// other kinds carry their number in raw.
constexpr int32_t KIND_ONOFF = 4, KIND_DROP = 5, KIND_INTEGER = 6, KIND_REAL = 7;

// Both ends belong to the range. Callers use it before a value becomes a database or array index,
// so the test has to stand before the read it guards.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
}  // namespace

// ---- Shared helpers (web/common/object_text_helpers.h) ----------------------------------------------------

char* Obj_copy(char* out, size_t size, const char* text)
{
    // A size of 0 must be caught here, since size - 1 would wrap to a huge length. A null text is
    // copied as an empty one, and out is returned even when nothing was written, so callers can
    // return the call directly.
    if (out && size)
        Str_copy_dbcs(out, text ? text : "", static_cast<int32_t>(size - 1));
    return out;
}

// Takes a flag, not a count: any non-zero alarm gives Yes. The callers check the object's address
// first, so a bad address shows its own error text instead of OK.
char* Obj_yes_ok(char* out, size_t size, int32_t alarm) { return Obj_copy(out, size, Phrase_text(alarm ? FPH_Yes : FPH_OK)); }

bool Obj_point_alarm(const BDPT_REC& rec)
{
    // An empty alarm log holds no active alarm: the walk over its entries is skipped.
    if (pv::alog_count() == 0)
        return false;
    // The kind and point tests come before the search, so a record that names no point never
    // reaches Point_in_alarm and reads as not in alarm.
    return rec.kind != BDPT_KIND_INVALID && rec.point != 0 && Point_in_alarm(&rec) != 0;
}

// Uses the same conversion row, DBT_F2DEGF, as Temperature_units_text. The two must stay on one
// row, or the number and the unit text beside it would disagree.
float Obj_temperature(float stored) { return Units_to_display(stored, DBT_F2DEGF); }

char* Obj_units_entry(char* out, size_t size, int32_t unit)
{
    // Two lookups: the units list yields a phrase number for the code, and the phrase table turns
    // that number into text.
    return Obj_copy(out, size, Phrase_text(List_entry_value(LIS_UNITS, unit)));
}

// The point's current value is reduced to list entry 0 or 1, so any non-zero value reads as on. An
// index outside the point table gives an empty text before anything is read.
char* Obj_digital_state(char* out, size_t size, int32_t point)
{
    if (!In(point, 1, POINT_REF_HIGHEST))
        return Obj_copy(out, size, "");
    const char* state = List_entry_text(LIS_OFF_ON, Db_getval(digi_current_value, DB_IDX_POINT, point) != 0 ? 1 : 0);
    // Only the manual override (2) adds the mark. An override by the board (5) shows the plain
    // state here, although Relay_delay_text treats both as an override.
    if (Db_getval(digi_override_status, DB_IDX_POINT, point) == OVERRIDE_MANUAL)
        return Format_text(out, size, "%s (%s)", state, Phrase_text(FPH_Man));
    return Obj_copy(out, size, state);
}

// Builds number and unit text separately: the stored value is converted by the row that
// Db_get_units reports, then the unit text is chosen, and last the two are joined in one of four
// formats, by ppm or not and by manual override or not.
char* Obj_analog_reading(char* out, size_t size, int32_t point, char* units, size_t units_size, bool photocell)
{
    // Both outputs are emptied before the range check, so a caller that prints units after an
    // unassigned point gets an empty text and not old buffer contents.
    Obj_copy(out, size, "");
    if (units && units_size)
        units[0] = '\0';
    if (!In(point, 1, POINT_REF_HIGHEST))
        return out;
    uint8_t row = 0;
    float value = Db_getfval(anlg_current_value, DB_IDX_POINT, point);
    // Has two results: the unit code for the text and, through row, the conversion for the number.
    // It must run before Units_to_display, because row is still 0 until then.
    int32_t unit = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point);
    value = Units_to_display(value, row);
    char text[NAME_SIZE];
    // The value types for which the photocell option replaces the unit text. Only the text
    // changes: the number keeps the conversion chosen above, and the ppm test below still looks at
    // unit.
    constexpr int32_t PHOTO_FIRST = 13, PHOTO_LAST = 15;
    const int32_t type = Db_getval(anlg_value_type, DB_IDX_POINT, point);
    if (photocell && In(type, PHOTO_FIRST, PHOTO_LAST))
        Obj_copy(text, sizeof text, Db_getval(lite_photo_display_type) == 0 ? "%" : Phrase_text(FPH_fc));
    else
        Obj_units_entry(text, sizeof text, unit);
    const bool manual = Db_getval(anlg_override_status, DB_IDX_POINT, point) == OVERRIDE_MANUAL;
    if (unit == UNITS_CODE_PPM) {
        // The cast drops any fraction, so ppm is shown without a decimal point: 12.5 gives 125.
        const int32_t ppm = static_cast<int32_t>(value * PPM_SCALE);
        if (manual)
            Format_text(out, size, "%d%s (%s)", static_cast<int>(ppm), text, Phrase_text(FPH_Man));
        else
            Format_text(out, size, "%d%s", static_cast<int>(ppm), text);
    } else if (manual) {
        Format_text(out, size, "%0.1f%s (%s)", static_cast<double>(value), text, Phrase_text(FPH_Man));
    } else {
        Format_text(out, size, "%0.1f%s", static_cast<double>(value), text);
    }
    // The caller's units receive the bare unit text, without the manual mark that out may carry.
    if (units && units_size)
        Obj_copy(units, units_size, text);
    return out;
}

// Sorts a stored node number into native, bad, not configured or usable. Callers read
// device_slot[*slot] only after GN_OK; with any other answer *slot stays -1 and must not be used
// as an index.
int32_t Obj_gn_node(int32_t node_value, uint16_t category, int32_t* slot)
{
    *slot = -1;
    if (node_value == 0)
        return GN_NATIVE;
    // Must precede the next read, which uses the node number as a database index.
    if (!In(node_value, 1, GN_NODE_COUNT))
        return GN_BAD_NODE;
    // The stored file index starts at 1 and the slot at 0. A node with no file has 0, which
    // becomes -1 and fails the range check below, so it ends as GN_NOT_CFG.
    const int32_t s = Db_getval(octl_generic_file_idx, DB_IDX_POINT, node_value) - 1;
    // The order matters: the range test protects device_slot[s], and the category is looked at
    // only for a loaded slot. The category table is indexed from 1, hence s + 1, and its first
    // word is the one tested.
    if (!In(s, 0, DEVICE_SLOT_COUNT - 1) || !device_slot[s].valid ||
        (Db_getval(octl_generic_category, s + 1, 1) & category) == 0)
        return GN_NOT_CFG;
    *slot = s;
    return GN_OK;
}

char* Obj_gn_error_text(char* out, size_t size, int32_t state)
{
    // Any state other than GN_BAD_NODE gives the second text, so this must not be called for
    // GN_OK.
    return Obj_copy(out, size, state == GN_BAD_NODE ? "OCTL err" : "not cfg");
}

// The node is used as an index without a check, so callers first need GN_OK from Obj_gn_node.
// Value and unit texts both choose through this method; with the same default_parm they speak of
// the same parameter.
int32_t Obj_gn_overview_parm(int32_t node, int32_t role, bool default_parm)
{
    if (!default_parm) {
        // Parameter numbers start at 1 here, which leaves 0 free to mean that no choice was made.
        // The callers or Obj_gn_value subtract 1 before indexing the device's table.
        const int32_t chosen = Db_getval(octl_status_overview_val, DB_IDX_POINT, node, 1);
        if (chosen != 0)
            return chosen;
    }
    return role;
}

char* Obj_gn_value(char* out, size_t size, int32_t node, int32_t slot, int32_t parm, bool trim)
{
    GN_PARM_VALUE v{};
    char text[NAME_SIZE];
    // The number from a device tag starts at 1, the parameter row at 0. A tag the device lacks,
    // given as 0, becomes row -1, which the range check inside refuses, so the text reads "Err".
    // The return value is not needed because out holds a text in either case.
    Gn_parm_value_text(text, sizeof text, node, slot, parm - 1, GN_VALUE_CURRENT, &v, true);
    if (trim)
        return Trim_trailing_zeros(out, size, text);
    return Obj_copy(out, size, text);
}

// ---- Shared formatting -------------------------------------------------------------------------

char* Trim_trailing_zeros(char* out, size_t size, char* source)
{
    // Shortens source in place, then copies it to out, so the caller's source is changed. At least
    // one digit stays after the point: "45.200" becomes "45.2", "45.000" becomes "45.0", and
    // "45.250" becomes "45.25".
    if (const char* point = std::strchr(source, '.')) {
        // For "45.200" the point is at index 2, so keep is 4 and the loop cannot go below "45.0".
        const size_t keep = static_cast<size_t>(point - source) + 2;   // the point and one digit
        size_t n = std::strlen(source);
        if (n > keep) {
            // Stops at the first character that is not a zero, so a text ending in a unit is left
            // as it is. A text without a point skips this block, which keeps the zeros of a whole
            // number such as "100".
            while (n > keep && source[n - 1] == '0')
                --n;
            source[n] = '\0';
        }
    }
    return Obj_copy(out, size, source);
}

// The unit comes from the setting behind DBT_F2PSI, the row that the native pressure values are
// converted with, so number and unit change together.
char* Pressure_units_text(char* out, size_t size) { return Obj_units_entry(out, size, Units_setting_of(DBT_F2PSI)); }

char* Temperature_units_text(char* out, size_t size) { return Obj_units_entry(out, size, Units_setting_of(DBT_F2DEGF)); }

// The row starts at 0 and is checked against the table size. A caller whose device tag gave 0
// arrives with -1 and gets an empty text, as a switch parameter does.
char* Dev_parm_units_text(char* out, size_t size, int32_t slot, int32_t parm)
{
    Obj_copy(out, size, "");
    if (!In(slot, 0, DEVICE_SLOT_COUNT - 1) || !In(parm, 0, DEVICE_PARM_COUNT - 1))
        return out;
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    if (p.type == DEV_PARM_BOOL)
        return out;
    int32_t unit = p.unit_class;
    // The device's own pressure or temperature unit is replaced by the site's display setting. A
    // parameter declared in bar thus shows the psi text when the site displays psi; other units
    // keep their own code.
    if (unit == DEV_UNIT_PSI || unit == DEV_UNIT_BAR)
        unit = Db_getval(syst_mmiunits_pres);
    else if (unit == DEV_UNIT_DEGF || unit == DEV_UNIT_DEGC || unit == DEV_UNIT_DELTA_F || unit == DEV_UNIT_DELTA_C)
        unit = Db_getval(syst_mmiunits_temp);
    return Obj_units_entry(out, size, unit);
}

// Gets the stored number for the selector, then turns it into text and a kind by the parameter's
// type letter. *value is filled on both failure paths as well, so a caller may read it after
// false. For a bad address or an unknown type it holds the start values: an integer of 0.
bool Gn_parm_value_text(char* out, size_t size, int32_t node, int32_t slot, int32_t parm, int32_t selector,
                        GN_PARM_VALUE* value, bool queue)
{
    // The start values double as the answer on failure. The integer types without a list also keep
    // this kind and field kind and set only raw.
    GN_PARM_VALUE v{KIND_INTEGER, 0, 0.0f, FIELD_PLAIN};
    Obj_copy(out, size, "");
    // A bad slot counts as having no parameters, so device_slot is not read with an index outside
    // it before the full check below.
    const int32_t count = In(slot, 0, DEVICE_SLOT_COUNT - 1) ? device_slot[slot].parm_count : 0;
    // Every index is checked against its table: a slot above 9, a parameter past the device's
    // count or a node past the node table would read outside them.
    if (!In(node, 1, GN_NODE_COUNT) || !In(slot, 0, DEVICE_SLOT_COUNT - 1) || parm < 0 || parm >= count ||
        parm >= DEVICE_PARM_COUNT) {
        Obj_copy(out, size, XML_GN_READ_ERROR);
        if (value)
            *value = v;
        return false;
    }
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    const bool user = pv::octl_gn_user_enable() != 0;
    int32_t stored = 0;
    switch (selector) {
    case GN_VALUE_MIN: stored = p.min; break;
    case GN_VALUE_MAX: stored = p.max; break;
    // The user default applies only while the user setting is enabled; otherwise the device file's
    // own default is taken.
    case GN_VALUE_DEFAULT: stored = user ? p.user_def : p.def; break;
    default:
        // Any unlisted selector is treated as the live value. It is rewritten because the type
        // branches below compare it with GN_VALUE_CURRENT to decide whether a list text may be
        // built.
        selector = GN_VALUE_CURRENT;
        // Read before the request is queued, so this call shows the value held so far. The held
        // values are indexed from 0 by node, while the database and Bdpt_lookup count nodes from
        // 1.
        stored = pv::octl_generic_value(node - 1, parm);
        if (queue) {
            BDPT_REC rec{};
            Bdpt_lookup(&rec, BDPT_KIND_GN, node);
            // A generic node without a network node in its record cannot be asked, so nothing is
            // queued and the held value is still shown.
            if (rec.node != 0)
                Queue_node_read(rec.node, parm + 1, node, false);
        }
        break;
    }
    // For live list values only: Gn_drop_list_index works from the node's held value, so a limit
    // or default cannot be shown through it. enum_list starts at 1, with 0 meaning no list; the
    // search takes it less one, the text call takes it as stored. When no entry fits, the text is
    // "erx" and raw keeps GN_NO_DROP_ENTRY.
    auto drop_text = [&](int32_t kind) {
        const int32_t entry = Gn_drop_list_index(slot, p.enum_list - 1, parm, node - 1);
        if (entry == GN_NO_DROP_ENTRY)
            Obj_copy(out, size, "erx");
        else
            Dev_drop_text(out, static_cast<int32_t>(size), slot + 1, p.enum_list, entry);
        v.kind = kind;
        v.raw = entry;
    };
    switch (p.type) {
    case DEV_PARM_BOOL:
        // Turns any non-zero held value into 1, so that it can serve as an entry of the two-entry
        // off/on list below.
        v.raw = stored != 0 ? 1 : 0;
        // A limit or default of a switch leaves out empty and hands back the stored number in raw;
        // the caller must use *value for it.
        if (selector != GN_VALUE_CURRENT) {
            v.kind = KIND_ONOFF;
            v.raw = stored;
        } else if (p.enum_list != 0) {
            drop_text(KIND_DROP);
        } else {
            v.kind = KIND_ONOFF;
            Obj_copy(out, size, List_entry_text(LIS_OFF_ON, v.raw));
        }
        break;
    case 'C':
    case 'D':
    case 'I':
    case 'L':
    case 'S':
    case 'W':
        if (p.enum_list != 0) {
            if (selector == GN_VALUE_CURRENT) {
                drop_text(KIND_DROP);
            } else {
                // As for switches, a list parameter's limit or default produces no text, only the
                // stored key in raw.
                v.kind = KIND_DROP;
                v.raw = stored;
            }
        } else {
            // raw holds the converted number, not the stored one, so it agrees with the text just
            // below it. In the list branches above it is an entry or a key and has no unit.
            v.raw = Dev_parm_int_to_display(stored, slot, parm, DEV_UNITS_DISPLAY);
            Format_text(out, size, "%d", static_cast<int>(v.raw));
        }
        break;
    case DEV_PARM_FLOAT: {
        v.kind = KIND_REAL;
        v.raw = stored;
        int32_t decimals = 0;
        char text[NAME_SIZE];
        // A negative decimals from this call marks a value that is not a number; its size is still
        // the number of decimals. The sign must be tested before decimals is used for the field
        // kind.
        const double f = Dev_parm_format(stored, slot, parm, DEV_UNITS_DISPLAY, text, sizeof text, &decimals);
        if (decimals < 0) {
            Obj_copy(out, size, Phrase_text(FPH_NaN));
            // Restores the count so that the field keeps its format even while it shows NaN: -2
            // becomes 2. fval stays 0 in this case.
            decimals = -decimals;
        } else {
            Obj_copy(out, size, text);
            v.fval = static_cast<float>(f);
        }
        // Codes the decimals into the field kind: 2 gives 0x202, 3 gives 0x203 and 4 gives 0x204.
        // Any other count, such as 0 or 1, falls back to 0x201.
        v.field_kind = decimals >= 2 && decimals <= 4 ? FIELD_REAL + decimals - 1 : FIELD_REAL;
        break;
    }
    default:
        // Reached only with a valid address, so a live read may already have been queued although
        // the method returns false.
        Obj_copy(out, size, "Data Type Error");
        if (value)
            *value = v;
        return false;
    }
    if (value)
        *value = v;
    return true;
}

int32_t Ref_node_comm_status(BDPT_KIND kind, int32_t point)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    // An invalid record has no node to ask about, so the status is 0 without calling
    // Ref_comm_status.
    if (rec.kind == BDPT_KIND_INVALID)
        return 0;
    return Ref_comm_status(&rec);
}

// Resolves the reference stored in pnum at index: 0 is no point, a positive number an input or
// output, a negative one a calculation. The parameter itself decides whether a positive reference
// is read as digital or analog. Anything that cannot be shown leaves an empty text.
char* Point_ref_value_text(char* out, size_t size, int32_t pnum, int32_t index)
{
    Obj_copy(out, size, "");
    // Index 0 is taken as the first entry, since database indexes start at 1.
    if (index == 0)
        index = 1;
    const int32_t ref = Db_getval(pnum, index);
    if (ref == 0 || ref < POINT_REF_LOWEST || ref > POINT_REF_HIGHEST)
        return out;
    // The relay control point is the one parameter here whose references are on/off values. For
    // other parameters a positive reference is read as analog, and a digital calculation gives no
    // text.
    const bool control_point = pnum == mis_ro_oi_control_point;
    if (ref > 0) {
        if (control_point)
            return Obj_digital_state(out, size, ref);
        return Obj_analog_reading(out, size, ref, nullptr, 0, false);
    }
    const int32_t cal = -ref;
    if (!In(cal, 1, CALCULATIONS))
        return out;
    const int32_t code = Db_getval(cal_formula_units, cal);
    // The division is done in float to keep the tenth: 453 becomes 45.3.
    float value = static_cast<float>(Db_getval(cal_point_value, cal)) / CAL_VALUE_SCALE;
    if (code == CAL_UNITS_DIGITAL_A || code == CAL_UNITS_DIGITAL_B) {
        if (control_point)
            Obj_copy(out, size, List_entry_text(LIS_OFF_ON, value != 0.0f ? 1 : 0));
        return out;
    }
    // Refuses the codes without text, 1 and 3, and anything above the last class; the subtraction
    // below would otherwise give a negative unit or one past the classes.
    if (!In(code, CAL_UNITS_CLASS_FIRST, CAL_UNITS_CLASS_LAST))
        return out;
    int32_t unit = code - CAL_UNITS_CLASS_FIRST;
    // Code and value have to change together: the unit becomes the site's setting and the number
    // is converted from psi to match. Classes other than psi and degrees F are shown as stored.
    if (unit == UNITS_CODE_PSI) {
        unit = Db_getval(syst_mmiunits_pres);
        value = Units_to_display(value, DBT_F2PSI);
    } else if (unit == UNITS_CODE_DEGF) {
        unit = Db_getval(syst_mmiunits_temp);
        value = Units_to_display(value, DBT_F2DEGF);
    }
    char units[NAME_SIZE];
    Obj_units_entry(units, sizeof units, unit);
    // Calculation code 10 is class 6. A stored 125 was scaled to 12.5 above and is printed here as
    // 125 with the unit text.
    if (unit == UNITS_CODE_PPM)
        return Format_text(out, size, "%d%s", static_cast<int>(value * PPM_SCALE), units);
    return Format_text(out, size, "%0.1f%s", static_cast<double>(value), units);
}

// Shows how long a relay's delay still runs. The text is empty when the relay is out of range, its
// point is overridden, no delay is set or the end has passed.
char* Relay_delay_text(char* out, size_t size, int32_t relay)
{
    Obj_copy(out, size, "");
    if (relay == 0)
        relay = 1;
    if (!In(relay, 1, RELAYS))
        return out;
    const int32_t point = Db_getval(mis_ro, relay);
    // A relay without a direct point, such as one driven by a calculation's negative number, has
    // no override to look up and goes straight to the delay.
    if (In(point, 1, POINT_REF_HIGHEST)) {
        const int32_t ovr = Db_getval(digi_override_status, DB_IDX_POINT, point);
        if (ovr == OVERRIDE_MANUAL || ovr == OVERRIDE_BOARD)
            return out;
    }
    const int32_t end = Db_getval(mis_ro_end_of_delay, relay);
    if (end == 0)
        return out;
    // Subtracts in 64 bits, so two times far apart cannot overflow before the sign is tested.
    const int64_t left = static_cast<int64_t>(end) - Db_getval(syst_current_tot_sec);
    if (left <= 0)
        return out;
    // Below 100 the seconds are shown, with the singular word for exactly 1. The field is two
    // wide, so 5 gets a leading blank.
    if (left < DELAY_MINUTES_FROM)
        return Format_text(out, size, "%2d %s", static_cast<int>(left), Phrase_text(left == 1 ? FPH_second : FPH_seconds));
    // Half a minute is added before dividing, which rounds to the nearest minute: 149 gives 179 /
    // 60 = 2, and 150 gives 180 / 60 = 3. The smallest delay here, 100, gives 2, so the plural
    // word always fits.
    return Format_text(out, size, "%2d %s", static_cast<int>((left + SECONDS_PER_MINUTE / 2) / SECONDS_PER_MINUTE),
                       Phrase_text(FPH_minutes));
}

// ---- Condensers --------------------------------------------------------------------------------

namespace {
bool Rack_ok(int32_t rk) { return In(rk, 1, RACKS); }

// The condenser control's states (rfcd_algo_status 0-6).
constexpr MMI_ID CONDENSER_STATES[] = {FPH_Start_Up,           FPH_System_Satisfied,  FPH_Maintaining_Capacity,
                                       FPH_Increasing_Capacity, FPH_Decreasing_Capacity, FPH_Shutdown_On_Phase,
                                       FPH_High_Pressure};

template <class... A>
bool Point_alarm_of(int32_t pnum, A... idx)
{
    BDPT_REC rec{};
    // A failed lookup means there is no point to be in alarm, so it reads as false. The indexes
    // are passed on unchecked; callers check rack, group or circuit first.
    if (Db_getbp(&rec, pnum, idx...) != DB_AOK)
        return false;
    return Obj_point_alarm(rec);
}

// The value of the analog point a parameter designates (0 without one).
template <class... A>
float Analog_of(int32_t pnum, A... idx)
{
    const int32_t point = Db_getval(pnum, idx...);
    // A reference of 0 or a calculation's negative number must not index the analog table, so it
    // yields 0 instead. The result is in stored units, and converting it is left to the caller.
    return In(point, 1, POINT_REF_HIGHEST) ? Db_getfval(anlg_current_value, DB_IDX_POINT, point) : 0.0f;
}

// Expects a value already in display units. The native values and setpoints go through it, so they
// share one decimal place.
char* Tenths(char* out, size_t size, double value) { return Format_text(out, size, "%.1f", value); }
}  // namespace

char* Rack_name_text(char* out, size_t size, int32_t rk)
{
    if (!Rack_ok(rk))
        return Obj_copy(out, size, "rk err");
    return Format_text(out, size, "%s %c", Phrase_text(FPH_Rack), Rack_name_letter(rk));
}

char* Condenser_name_text(char* out, size_t size, int32_t rk)
{
    if (!Rack_ok(rk))
        return Obj_copy(out, size, "rk err");
    // Named as the rack's other objects are: by the rack's letter.
    return Format_text(out, size, "%s %c", Phrase_text(FPH_Condenser), Rack_name_letter(rk));
}

char* Condenser_value_text(char* out, size_t size, int32_t rk)
{
    if (!Rack_ok(rk))
        return Obj_copy(out, size, "rk err");
    // Tested before the sensor type, so another condenser style gets this text whichever sensor it
    // is controlled by.
    if (Db_getval_of<rfcd_cond_style>(rk) != RFCD_COND_STYLE_AIR_COOLED)
        return Obj_copy(out, size, "not supported");
    if (Db_getval(rfcd_cntl_sensor_type, rk) == COND_SENSOR_SAT_TEMP)
        return Tenths(out, size, Obj_temperature(Db_getfval(rfcd_sat_cond_temp, rk)));
    return Tenths(out, size, Units_to_display(Analog_of(rfcd_dsch_psi, rk), DBT_F2PSI));
}

char* Condenser_status_text(char* out, size_t size, int32_t rk)
{
    if (!Rack_ok(rk))
        return Obj_copy(out, size, "rk err");
    const int32_t status = Db_getval(rfcd_algo_status, rk);
    constexpr int32_t STATES = static_cast<int32_t>(sizeof CONDENSER_STATES / sizeof CONDENSER_STATES[0]);
    // A status outside the table asks for phrase 0 instead of reading past the array. The status
    // is used directly as the index, so the table's order must follow the stored numbers.
    return Obj_copy(out, size, Phrase_text(In(status, 0, STATES - 1) ? CONDENSER_STATES[status] : 0));
}

// Three cases: the average and saturation types show the target temperature alone, the drop leg
// type shows temperature plus offset, and the remaining types show discharge pressure plus offset.
char* Condenser_setpoint_text(char* out, size_t size, int32_t rk)
{
    if (!Rack_ok(rk))
        return Obj_copy(out, size, "rk err");
    const int32_t sensor = Db_getval(rfcd_cntl_sensor_type, rk);
    if (sensor == COND_SENSOR_AVG_TEMP || sensor == COND_SENSOR_SAT_TEMP)
        return Tenths(out, size, Obj_temperature(Db_getfval(rfcd_target_temp, rk)));
    // The offsets are kept in the target's own stored units (degrees F or psi): they are added
    // there and the sum is converted once, as the condenser control adds them.
    const bool temperature = sensor == COND_SENSOR_DROPLEG_TEMP;
    const float base = temperature ? Db_getfval(rfcd_target_temp, rk) : Db_getfval(rfcd_target_dsch_psi_sp, rk);
    // Starts at 0 so that the offset calculation gets a defined number even if the call below
    // leaves it untouched; its return value is not looked at.
    float outside = 0.0f;
    Outside_temp_for_condenser(rk, &outside);
    // The sum has to precede the conversion because a temperature conversion also shifts the zero.
    // With a Celsius display, 70 F plus an offset of 10 F is 80 F, shown as 26.7; converting each
    // first would give 21.1 - 12.2 = 8.9.
    const float sum = base + Cond_target_offset(rk, temperature ? OFFSET_TEMPERATURE : OFFSET_PRESSURE, outside);
    return Tenths(out, size, temperature ? Obj_temperature(sum) : Units_to_display(sum, DBT_F2PSI));
}

// Looks only at the discharge pressure point. A bad rack gives 0, so Condenser_alarm_text checks
// the rack itself to show the error instead of OK.
int32_t Condenser_in_alarm(int32_t rk) { return Rack_ok(rk) && Point_alarm_of(rfcd_dsch_psi, rk) ? 1 : 0; }

char* Condenser_alarm_text(char* out, size_t size, int32_t rk)
{
    if (!Rack_ok(rk))
        return Obj_copy(out, size, "rk err");
    return Obj_yes_ok(out, size, Condenser_in_alarm(rk));
}

// ---- Suction groups and compressors -----------------------------------------------------------

namespace {
bool Group_ok(int32_t sg) { return In(sg, 1, SUCTION_GROUPS); }

// The group's pack node: GN_NATIVE, GN_BAD_NODE, GN_NOT_CFG or GN_OK with node and slot.
int32_t Pack_node(int32_t sg, int32_t* node, int32_t* slot)
{
    *node = Db_getval(rfgn_pack, sg);
    // *node is filled for every answer, but is fit for use as an index only with GN_OK.
    return Obj_gn_node(*node, DEV_CATEGORY1_PACK, slot);
}

// The rack whose group list holds group sg; 0 when none does.
int32_t Rack_holding_group(int32_t sg)
{
    // Searches the racks in rising order, so if two lists held the group, the lower rack would
    // name it. This costs up to RACKS times SUCTION_GROUPS database reads; callers that know the
    // rack use Suction_group_label_text.
    for (int32_t rk = 1; rk <= RACKS; ++rk)
        for (int32_t k = 1; k <= SUCTION_GROUPS; ++k)
            if (Db_getval(refr_sctn_grp_index, rk, k) == sg)
                return rk;
    return 0;
}

char* Single_rack_name(char* out, size_t size, int32_t sg)
{
    // The name of a single-controller rack is read from the oil type field at the group's number.
    // An empty field gives the general word for controllers.
    char oil[NAME_SIZE] = "";
    Db_gets(oil, refr_oil_type, sg);
    return Obj_copy(out, size, oil[0] ? oil : Phrase_text(FPH_Controllers));
}

// The name of a group that its rack's letter does not name: "sg err" for no group, the pack
// node's description, a single-controller rack's name (kept at the group's number, the numbering
// of single and pack racks); null for a group named by its own name and letters.
char* Group_name_without_letters(char* out, size_t size, int32_t sg)
{
    if (!Group_ok(sg))
        return Obj_copy(out, size, "sg err");
    const int32_t node = Db_getval(rfgn_pack, sg);
    if (node != 0) {
        // Only the number is checked, not the device slot, so a pack whose device file is not
        // loaded still shows its description. An empty description is returned as an empty name,
        // not as null.
        if (!In(node, 1, GN_NODE_COUNT))
            return Obj_copy(out, size, "OCTL err");
        char name[NAME_SIZE] = "";
        Db_gets(name, octl_description, DB_IDX_POINT, node, 1);
        return Obj_copy(out, size, name);
    }
    if (Db_getval_of<refr_type_of_rack>(sg) == REFR_TYPE_OF_RACK_SINGLE)
        return Single_rack_name(out, size, sg);
    // Null is the sign to go on: both callers then build the name with letters. On the other paths
    // out is already filled and is returned.
    return nullptr;
}

// The group's edited name followed by rack rk's letter and the group's own letter.
char* Group_lettered_name(char* out, size_t size, int32_t rk, int32_t sg)
{
    char name[NAME_SIZE] = "";
    Db_gets(name, rfsg_edited_name, sg);
    // The stored group id picks an entry of the letter list in the request's language; only the
    // first character of that entry is used.
    const char* letter = List_entry_text_lang(LIS_SUCTION_ID, Db_getval(rfsg_sctn_grps_id, sg), xml_lang);
    // Bounded by the caller's buffer: the name gives way so that both letters always remain.
    if (size == 0)
        return out;
    char letters[8];
    // Always a blank and two characters, with a blank standing in for a missing group letter.
    // Edited name "Low", rack letter A and group letter B give "Low AB".
    std::snprintf(letters, sizeof letters, " %c%c", Rack_name_letter(rk), letter && letter[0] ? letter[0] : ' ');
    return Format_prefixed(out, static_cast<int32_t>(size - 1), name, "%s", letters);
}
}  // namespace

char* Suction_group_name_text(char* out, size_t size, int32_t sg)
{
    if (char* named = Group_name_without_letters(out, size, sg))
        return named;
    // The group's own name, as the LCD heads the group's screens with it: its edited name, its
    // rack's letter and its own letter.
    return Group_lettered_name(out, size, Rack_holding_group(sg), sg);
}

// Must pick the same parameter as Suction_group_value_text, which never forces the role parameter.
// Pass default_parm as false to get the unit that belongs to that value.
char* Suction_group_units_text(char* out, size_t size, int32_t sg, bool default_parm)
{
    if (!Group_ok(sg))
        return Obj_copy(out, size, "sg err");
    int32_t node = 0, slot = -1;
    const int32_t state = Pack_node(sg, &node, &slot);
    if (state == GN_NATIVE)
        return Pressure_units_text(out, size);
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state);
    const int32_t parm = Obj_gn_overview_parm(node, Dev_tag(&device_slot[slot], DEV_TAG_PACK_SUCT_PRESS), default_parm);
    return Dev_parm_units_text(out, size, slot, parm - 1);
}

char* Suction_group_value_text(char* out, size_t size, int32_t sg)
{
    if (!Group_ok(sg))
        return Obj_copy(out, size, "sg err");
    int32_t node = 0, slot = -1;
    const int32_t state = Pack_node(sg, &node, &slot);
    // A group without a pack node is controlled here: its suction pressure comes from an analog
    // point in psi and is converted for display.
    if (state == GN_NATIVE)
        return Tenths(out, size, Units_to_display(Analog_of(rfsg_sctn_psi, sg), DBT_F2PSI));
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state);
    const int32_t parm = Obj_gn_overview_parm(node, Dev_tag(&device_slot[slot], DEV_TAG_PACK_SUCT_PRESS), false);
    return Obj_gn_value(out, size, node, slot, parm, true);
}

char* Suction_group_setpoint_text(char* out, size_t size, int32_t sg)
{
    if (!Group_ok(sg))
        return Obj_copy(out, size, "sg err");
    int32_t node = 0, slot = -1;
    const int32_t state = Pack_node(sg, &node, &slot);
    if (state == GN_NATIVE)
        return Tenths(out, size, Units_to_display(Db_getfval(rfsg_algo_reference, sg), DBT_F2PSI));
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state);
    // The target is read straight from its tag. The node's overview choice replaces only the
    // value, not the setpoint.
    return Obj_gn_value(out, size, node, slot, Dev_tag(&device_slot[slot], DEV_TAG_PACK_SUCT_TARGET), true);
}

char* Suction_group_status_text(char* out, size_t size, int32_t sg)
{
    if (!Group_ok(sg))
        return Obj_copy(out, size, "sg err");
    int32_t node = 0, slot = -1;
    const int32_t state = Pack_node(sg, &node, &slot);
    if (state == GN_NATIVE)
        return Obj_copy(out, size, List_entry_text(LIS_SUCTION_STATUS, Db_getval(rfsg_algo_sctn_status, sg)));
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state);
    // The tag gives a parameter number from 1, while the formatter takes a row from 0.
    return Format_gn_param_value(out, size, node, Dev_tag(&device_slot[slot], DEV_TAG_PACK_SUCTION_STATUS) - 1);
}

// A pack group is judged by its node alone. A native group is in alarm when any compressor output,
// the suction pressure or any compressor's oil pressure or oil reset point is; the first hit ends
// the search. A bad group gives 0.
int32_t Suction_group_in_alarm(int32_t sg)
{
    if (!Group_ok(sg))
        return 0;
    if (Db_getval(rfgn_pack, sg) != 0)
        return Point_alarm_of(rfgn_pack, sg) ? 1 : 0;
    int32_t compressors = Db_getval(rfcp_num_of_comp, sg);
    // Limits the stored count to the table, so the loops below cannot index past the last
    // compressor. A count of 0 skips both compressor loops and leaves only the suction pressure.
    if (compressors > COMPRESSORS)
        compressors = COMPRESSORS;
    for (int32_t cp = 1; cp <= compressors; ++cp)
        if (Point_alarm_of(rfcp_outp, sg, cp))
            return 1;
    if (Point_alarm_of(rfsg_sctn_psi, sg))
        return 1;
    for (const int32_t pnum : {rfcp_oil_psi, rfcp_oil_reset})
        for (int32_t cp = 1; cp <= compressors; ++cp)
            if (Point_alarm_of(pnum, sg, cp))
                return 1;
    return 0;
}

char* Suction_group_alarm_text(char* out, size_t size, int32_t sg)
{
    if (!Group_ok(sg))
        return Obj_copy(out, size, "sg err");
    return Obj_yes_ok(out, size, Suction_group_in_alarm(sg));
}

// Differs from Suction_group_name_text only in the rack: the caller supplies it, which saves the
// search through the rack lists. rk is not used when the group is named by its node or is a
// single-controller rack.
char* Suction_group_label_text(char* out, size_t size, int32_t rk, int32_t sg)
{
    if (char* named = Group_name_without_letters(out, size, sg))
        return named;
    return Group_lettered_name(out, size, rk, sg);
}

// A compressor has no name of its own here: it shows the name of the digital output that runs it,
// or an empty text when no such point is assigned.
char* Compressor_name_text(char* out, size_t size, int32_t sg, int32_t cp)
{
    if (!Group_ok(sg) || !In(cp, 1, COMPRESSORS))
        return Obj_copy(out, size, "sg err");
    const int32_t point = Db_getval(rfcp_outp, sg, cp);
    char name[NAME_SIZE] = "";
    if (In(point, 1, POINT_REF_HIGHEST))
        Db_gets(name, digi_name, DB_IDX_POINT, point);
    return Obj_copy(out, size, name);
}

int32_t Compressor_state_code(int32_t sg, int32_t cp)
{
    // A bad address also gives 0, which the caller cannot tell from a stored status of 0.
    return Group_ok(sg) && In(cp, 1, COMPRESSORS) ? Db_getval(rfcp_status, sg, cp) : 0;
}

// ---- Drives ------------------------------------------------------------------------------------

namespace {
// Both numbers start at 1. It must pass before rfgn_drive is read with them.
bool Drive_ok(int32_t sg, int32_t d) { return Group_ok(sg) && In(d, 1, DRIVES); }

int32_t Drive_node(int32_t sg, int32_t d, int32_t* node, int32_t* slot)
{
    *node = Db_getval(rfgn_drive, sg, d);
    // The drive category bit is required, so a node that holds another kind of device answers
    // GN_NOT_CFG.
    return Obj_gn_node(*node, DEV_CATEGORY1_DRIVE, slot);
}
}  // namespace

char* Gn_drive_name_text(char* out, size_t size, int32_t sg, int32_t d)
{
    if (!Drive_ok(sg, d))
        return Obj_copy(out, size, "sg err");
    const int32_t node = Db_getval(rfgn_drive, sg, d);
    // Node 0 is refused as well, so a drive without a node is named with the error phrase.
    if (!In(node, 1, GN_NODE_COUNT))
        return Obj_copy(out, size, Phrase_text(FPH_Error));
    char name[NAME_SIZE] = "";
    Db_gets(name, octl_name, DB_IDX_POINT, node);
    return Obj_copy(out, size, name);
}

int32_t Gn_drive_in_alarm(int32_t sg, int32_t d)
{
    // The address is tested first because the second half reads with it. A drive without a node
    // cannot be in alarm.
    if (!Drive_ok(sg, d) || Db_getval(rfgn_drive, sg, d) == 0)
        return 0;
    return Point_alarm_of(rfgn_drive, sg, d) ? 1 : 0;
}

char* Gn_drive_alarm_text(char* out, size_t size, int32_t sg, int32_t d)
{
    if (!Drive_ok(sg, d))
        return Obj_copy(out, size, "sg err");
    return Obj_yes_ok(out, size, Gn_drive_in_alarm(sg, d));
}

char* Gn_drive_value_text(char* out, size_t size, int32_t sg, int32_t d)
{
    if (!Drive_ok(sg, d))
        return Obj_copy(out, size, "dim err");
    int32_t node = 0, slot = -1;
    const int32_t state = Drive_node(sg, d, &node, &slot);
    // A drive exists only as a generic node, so node 0 is not a native form, as it is for suction
    // groups, but a missing configuration.
    if (state == GN_NATIVE)
        return Obj_copy(out, size, "not cfg");
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state);
    const int32_t parm = Obj_gn_overview_parm(node, Dev_tag(&device_slot[slot], DEV_TAG_DRIVE_MTR_HZ), false);
    return Obj_gn_value(out, size, node, slot, parm, true);
}

char* Gn_drive_units_text(char* out, size_t size, int32_t sg, int32_t d, bool default_parm)
{
    if (!Drive_ok(sg, d))
        return Obj_copy(out, size, "sg err");
    int32_t node = 0, slot = -1;
    const int32_t state = Drive_node(sg, d, &node, &slot);
    if (state == GN_NATIVE)
        return Obj_copy(out, size, "not cfg");
    // The value text already says "not cfg" in this state; the unit beside it is a single blank,
    // so the message is not shown twice.
    if (state == GN_NOT_CFG)
        return Obj_copy(out, size, " ");
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state);
    const int32_t parm = Obj_gn_overview_parm(node, Dev_tag(&device_slot[slot], DEV_TAG_DRIVE_MTR_HZ), default_parm);
    return Dev_parm_units_text(out, size, slot, parm - 1);
}

char* Gn_drive_status_text(char* out, size_t size, int32_t sg, int32_t d)
{
    if (!Drive_ok(sg, d))
        return Obj_copy(out, size, "sg err");
    int32_t node = 0, slot = -1;
    const int32_t state = Drive_node(sg, d, &node, &slot);
    // A drive on no node, or on a node place that holds no drive yet (a drive just added), is
    // offline; its values say "not cfg".
    if (state == GN_NATIVE || state == GN_NOT_CFG)
        return Obj_copy(out, size, Phrase_text(FPH_Offline));
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state);
    return Format_gn_param_value(out, size, node, Dev_tag(&device_slot[slot], DEV_TAG_DRIVE_STATUS_WORD) - 1);
}

char* Gn_drive_setpoint_text(char* out, size_t size, int32_t sg, int32_t d)
{
    if (!Drive_ok(sg, d))
        return Obj_copy(out, size, "sg err");
    int32_t node = 0, slot = -1;
    const int32_t state = Drive_node(sg, d, &node, &slot);
    if (state == GN_NATIVE)
        return Obj_copy(out, size, "not cfg");
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state);
    // The set point comes from its tag and ignores the overview choice, which affects only the
    // value and its unit.
    return Obj_gn_value(out, size, node, slot, Dev_tag(&device_slot[slot], DEV_TAG_DRIVE_REF_HZ), true);
}

// ---- Circuits ----------------------------------------------------------------------------------

namespace {
// Needs ca of at least 1, so the methods that accept case 0 pass it through Case_of first.
bool Circuit_ok(int32_t sg, int32_t ct, int32_t ca) { return Group_ok(sg) && In(ct, 1, CIRCUITS) && In(ca, 1, CASES); }
// Lifts 0 and negative cases to the first case. It sets no upper limit; that is left to
// Circuit_ok.
int32_t Case_of(int32_t ca) { return ca < 1 ? 1 : ca; }
// The evaporator section of a generic node that case ca shows (1-4).
int32_t Section_of(int32_t ca) { return ca > DEVICE_EVAPORATORS ? 1 : ca; }

int32_t Case_node(int32_t sg, int32_t ct, int32_t ca, int32_t* node, int32_t* slot)
{
    *node = Db_getval(rfgn_addr, sg, ct, ca);
    // Each case of a circuit has its own node address, so two cases of one circuit may give
    // different answers.
    return Obj_gn_node(*node, DEV_CATEGORY1_EVAPORATOR, slot);
}

// Tested before a native temperature or target is shown; a circuit with no sensors gets an empty
// text instead of a number.
bool Has_sensors(int32_t sg, int32_t ct) { return Db_getval(rfct_num_of_sensors_per_circ, sg, ct) != 0; }
}  // namespace

char* Circuit_name_text(char* out, size_t size, int32_t rk, int32_t sg, int32_t ct, int32_t ca, int32_t first_case)
{
    ca = Case_of(ca);
    if (!Circuit_ok(sg, ct, ca))
        return Obj_copy(out, size, "sg err");
    const RFCT_TYPE type = Db_getval_of<rfct_type>(sg, ct);
    // With its own sensors, each case is named by its temperature point, so the name differs from
    // case to case. Circuit_object_name gives the circuit's own name instead.
    if (type == RFCT_TYPE_OWN_SENSORS) {
        const int32_t point = Db_getval(rfct_case_temp, sg, ct, ca);
        char name[NAME_SIZE] = "";
        if (In(point, 1, POINT_REF_HIGHEST))
            Db_gets(name, anlg_name, DB_IDX_POINT, point);
        return Obj_copy(out, size, name);
    }
    if (type != RFCT_TYPE_GENERIC)
        return Obj_copy(out, size, "err");
    (void)rk;
    // The node's description line for the case; else the first case's node name (or "no name")
    // with a case letter: '?' without a device slot, the case's letter for a device that runs
    // several cases, else a blank.
    const int32_t node = Db_getval(rfgn_addr, sg, ct, first_case ? 1 : ca);
    char name[NAME_SIZE] = "";
    if (In(node, 1, GN_NODE_COUNT) && ca <= DEVICE_EVAPORATORS)
        Db_gets(name, octl_description, DB_IDX_POINT, node, ca);
    if (name[0])
        return Obj_copy(out, size, name);
    const int32_t first = Db_getval(rfgn_addr, sg, ct, 1);
    if (In(first, 1, GN_NODE_COUNT))
        Db_gets(name, octl_name, DB_IDX_POINT, first);
    const char* shown = name[0] ? name : "no name";
    // Without a usable node there is no slot to look at, so the name stands alone with no letter
    // or blank after it.
    if (!In(node, 1, GN_NODE_COUNT))
        return Obj_copy(out, size, shown);
    // Less one because the stored index starts at 1. An unset index gives -1 and ends as the '?'
    // below.
    const int32_t slot = Db_getval(octl_generic_file_idx, DB_IDX_POINT, node) - 1;
    char letter = ' ';
    if (!In(slot, 0, DEVICE_SLOT_COUNT - 1) || !device_slot[slot].valid)
        letter = '?';
    else if (Db_getval(octl_generic_category, slot + 1, 2) & DEV_CATEGORY2_MULTI_EVAP)
        letter = static_cast<char>('a' + ca - 1);
    return Format_text(out, size, "%s%c", shown, letter);
}

char* Circuit_object_name(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca)
{
    if (!Circuit_ok(sg, ct, Case_of(ca)))
        return Obj_copy(out, size, "sg err");
    // Only generic circuits are named by their node here, and first_case is 0, so the case's own
    // node is used. Other circuits ignore the case, and their name is the same for each case.
    if (Db_getval_of<rfct_type>(sg, ct) == RFCT_TYPE_GENERIC)
        return Circuit_name_text(out, size, 0, sg, ct, ca, 0);
    // The circuit's own name, as the LCD heads the circuit's screens with it: the user's name,
    // else the fixture's name, the rack's and the group's letters and the circuit's number.
    char name[NAME_SIZE] = "";
    Db_gets(name, rfct_name, sg, ct);
    return Obj_copy(out, size, name);
}

char* Circuit_status_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca)
{
    ca = Case_of(ca);
    if (!Circuit_ok(sg, ct, ca))
        return Obj_copy(out, size, "sg err");
    const RFCT_TYPE type = Db_getval_of<rfct_type>(sg, ct);
    if (type == RFCT_TYPE_OWN_SENSORS)
        return Obj_copy(out, size, List_entry_text(LIS_CIRCUIT_CONTROL_STATES, Db_getval(rfct_algo_status, sg, ct)));
    if (type != RFCT_TYPE_GENERIC)
        return Obj_copy(out, size, "err");
    int32_t node = 0, slot = -1;
    const int32_t state = Case_node(sg, ct, ca, &node, &slot);
    // A generic circuit has no native form, so node 0 is turned into the not configured state
    // before the text is chosen. The unit, temperature and target texts do the same.
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state == GN_NATIVE ? GN_NOT_CFG : state);
    // Section_of keeps the section within the device's evaporators: a case past the last one shows
    // the status of section 1.
    return Format_gn_param_value(out, size, node, Dev_case_status(&device_slot[slot], Section_of(ca)) - 1);
}

char* Circuit_units_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca, bool default_parm)
{
    ca = Case_of(ca);
    if (!Circuit_ok(sg, ct, ca))
        return Obj_copy(out, size, "sg err");
    // A circuit that is not generic always measures temperature, so no type error is raised here
    // as it is in the value texts.
    if (Db_getval_of<rfct_type>(sg, ct) != RFCT_TYPE_GENERIC)
        return Temperature_units_text(out, size);
    int32_t node = 0, slot = -1;
    const int32_t state = Case_node(sg, ct, ca, &node, &slot);
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state == GN_NATIVE ? GN_NOT_CFG : state);
    const int32_t parm = Obj_gn_overview_parm(node, Dev_case_temp(&device_slot[slot], Section_of(ca)), default_parm);
    return Dev_parm_units_text(out, size, slot, parm - 1);
}

char* Circuit_temp_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca)
{
    ca = Case_of(ca);
    if (!Circuit_ok(sg, ct, ca))
        return Obj_copy(out, size, "sg err");
    const RFCT_TYPE type = Db_getval_of<rfct_type>(sg, ct);
    if (type == RFCT_TYPE_OWN_SENSORS) {
        if (!Has_sensors(sg, ct))
            return Obj_copy(out, size, "");
        return Tenths(out, size, Obj_temperature(Analog_of(rfct_case_temp, sg, ct, ca)));
    }
    if (type != RFCT_TYPE_GENERIC)
        return Obj_copy(out, size, "err");
    int32_t node = 0, slot = -1;
    const int32_t state = Case_node(sg, ct, ca, &node, &slot);
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state == GN_NATIVE ? GN_NOT_CFG : state);
    const int32_t parm = Obj_gn_overview_parm(node, Dev_case_temp(&device_slot[slot], Section_of(ca)), false);
    // Trailing zeros are kept, unlike the suction group and drive values, so the text keeps the
    // parameter's own number of decimals.
    return Obj_gn_value(out, size, node, slot, parm, false);
}

char* Circuit_target_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca)
{
    ca = Case_of(ca);
    if (!Circuit_ok(sg, ct, ca))
        return Obj_copy(out, size, "sg err");
    const RFCT_TYPE type = Db_getval_of<rfct_type>(sg, ct);
    if (type == RFCT_TYPE_OWN_SENSORS) {
        if (!Has_sensors(sg, ct))
            return Obj_copy(out, size, "");
        const int32_t dual = Db_getval(rfct_dual_temp, sg, ct);
        // The alternate target needs three things at once: the feature enabled, a valid switch
        // point and that point on. The range test stands before the read because the point number
        // is its index.
        const bool alternate = Db_getval(rfct_dual_temp_enable, sg, ct) != 0 && In(dual, 1, POINT_REF_HIGHEST) &&
                               Db_getval(digi_current_value, DB_IDX_POINT, dual) != 0;
        return Tenths(out, size, Obj_temperature(Db_getfval(alternate ? rfct_alt_target_temp : rfct_target_temp, sg, ct)));
    }
    if (type != RFCT_TYPE_GENERIC)
        return Obj_copy(out, size, "err");
    int32_t node = 0, slot = -1;
    const int32_t state = Case_node(sg, ct, ca, &node, &slot);
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state == GN_NATIVE ? GN_NOT_CFG : state);
    const DEVICE_SLOT& s = device_slot[slot];
    // Devices whose target selector is 1 or 2 regulate on the cut-out of the section.
    constexpr int32_t TARGET_BY_CUTOUT_A = 1, TARGET_BY_CUTOUT_B = 2;
    const int32_t sect = Section_of(ca);
    // sect is at least 1, since ca was raised by Case_of and checked, and at most
    // DEVICE_EVAPORATORS, so sect - 1 stays inside case_setpoint. Both branches give a parameter
    // number from 1, as Obj_gn_value expects.
    const int32_t parm = s.mlc_target_type == TARGET_BY_CUTOUT_A || s.mlc_target_type == TARGET_BY_CUTOUT_B
                             ? Dev_case_cutout(&s, sect)
                             : s.case_setpoint[sect - 1];
    return Obj_gn_value(out, size, node, slot, parm, false);
}

// A bad address or an unsupported circuit type answers 1, where a suction group or drive answers
// 0. A caller that counts alarms should check the address first, as Circuit_alarm_text does.
int32_t Circuit_in_alarm(int32_t sg, int32_t ct, int32_t ca)
{
    ca = Case_of(ca);
    if (!Circuit_ok(sg, ct, ca))
        return 1;
    const RFCT_TYPE type = Db_getval_of<rfct_type>(sg, ct);
    // The case's own temperature point is joined by three points that belong to the whole circuit,
    // so an alarm on one of those shows on each of its cases.
    if (type == RFCT_TYPE_OWN_SENSORS)
        return Point_alarm_of(rfct_case_temp, sg, ct, ca) || Point_alarm_of(rfct_mon_defr_oi, sg, ct) ||
                       Point_alarm_of(rfct_clean_oi, sg, ct) || Point_alarm_of(rfct_mon_digi_oi, sg, ct)
                   ? 1
                   : 0;
    if (type != RFCT_TYPE_GENERIC)
        return 1;
    return Db_getval(rfgn_addr, sg, ct, ca) != 0 && Point_alarm_of(rfgn_addr, sg, ct, ca) ? 1 : 0;
}

char* Circuit_alarm_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca)
{
    ca = Case_of(ca);
    if (!Circuit_ok(sg, ct, ca))
        return Obj_copy(out, size, "sg err");
    return Obj_yes_ok(out, size, Circuit_in_alarm(sg, ct, ca));
}

// Has two modes. Without a record it judges a native circuit by its stored state, with sg0 and ct0
// counted from 0. With a record it asks the generic node and uses only rec and item; the three
// indexes are then ignored.
int32_t Circuit_in_defrost(const BDPT_REC* rec, int32_t item, int32_t sg0, int32_t ct0, int32_t ca0)
{
    (void)ca0;
    if (!rec) {
        if (!In(sg0, 0, SUCTION_GROUPS - 1) || !In(ct0, 0, CIRCUITS - 1))
            return 0;
        // The indexes start at 0 here but at 1 in the database, hence the added 1 after a check
        // against the size less one.
        const int32_t state = Db_getval(rfct_algo_status, sg0 + 1, ct0 + 1);
        return state == STATE_DRIP_DOWN || state == STATE_DEFROSTING || state == STATE_MANUAL_DEFROST ? 1 : 0;
    }
    // The circuit itself (21, 25) reads as its first case; 22-24 and 26-28 are cases 1-3.
    int32_t section = 0;
    if (item == ITEM_CIRCUIT_A || item == ITEM_CIRCUIT_B)
        section = 1;
    else if (In(item, ITEM_CASE1_A, ITEM_CASE3_A))
        section = item - ITEM_CASE1_A + 1;
    else if (In(item, ITEM_CASE1_B, ITEM_CASE3_B))
        section = item - ITEM_CASE1_B + 1;
    else
        return 0;
    // Section 1 maps to GN_ITEM_STATUS_FIRST. Item 27, for example, is 27 - 26 + 1 = section 2 and
    // asks for the status item one above the first; item 23 gives the same section.
    return Gn_defrost_flag(rec, GN_ITEM_STATUS_FIRST + section - 1) == GN_DEFROSTING ? 1 : 0;
}
