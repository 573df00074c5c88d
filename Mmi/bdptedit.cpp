/*
 * Edits in place a field that holds an I/O point address, either as typed digits or as a pick from
 * a list of calculated points. Field_edit_bdpt takes the keys: the first accepted one decodes the
 * present address into bdpt_edit and works out which calculated points fit, and later keys go to
 * the digit handler or the list handler. After an accepted key the whole address is encoded again
 * from that state into bdpt_edit_rec, and its value and text are copied to edit_value.
 * Bdpt_edit_init has to run before Bdpt_edit_choices and Type_limits, which read what it sets.
 */
#include "Mmi/bdptedit.h"

#include <cstdio>
#include <cstring>

#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/listedit.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/nodesvc.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "kernel/util.h"

// Lives across keys: the digits, the mode and the previous key are kept here, and
// Bdpt_edit_refuses_store reads the outcome of the last key from it.
BDPT_EDIT bdpt_edit;
BDPT_REC bdpt_edit_rec;

namespace {

constexpr int32_t CAL_POINTS = DIM_SIZE_CALPT;
constexpr int32_t ECI_ADDRESSING = 1;       // ecio_legacy_iotype: group, module, point
constexpr int32_t ECI_TYPES_BELOW = 4;      // the board types that ECI addressing applies to
constexpr int32_t ECI_GROUPS = 6;
constexpr int32_t ECI_TWO_DIGIT = 100;      // the point part of a two-digit ECI point
constexpr int32_t NODE_MAX = 255;
constexpr int32_t BCAST_RECEIVED = 2;
constexpr char STYLE_DIGITAL_RECEIVE = '#';
constexpr char STYLE_ANALOG_RECEIVE = '-';
// The style codes of the calculated points that receive a broadcast value.
constexpr int32_t CAL_STYLE_D_RECEIVE = 35;
constexpr int32_t CAL_STYLE_A_RECEIVE = 45;
// Units codes of calculated points: digital, and analog as 4 + a unit code.
constexpr int32_t CAL_UNITS_DIGITAL = 2;
constexpr int32_t CAL_UNITS_ANALOG_BASE = 4;
constexpr int32_t CAL_UNITS_SUCTION = 5;
constexpr int32_t CAL_UNITS_TEMPERATURE = 7;
constexpr int32_t CAL_UNITS_PERCENT = 9;
constexpr int32_t CAL_UNITS_OTHER = 10;
constexpr int32_t FLOAT_ON_CAL_TYPE = 3;
constexpr int32_t UNIT_PSI = 1, UNIT_BAR = 2, UNIT_DEGF = 3, UNIT_DEGC = 4;
constexpr int32_t HELP_ROW_LIMIT = 22;
constexpr char CHOICE_MARK = '>';
constexpr int32_t DIGI_BYTES = 28;          // bytes of one row of the dependency tables
constexpr int32_t BPIDX_POINTS = DIM_SIZE_BPIDX;
constexpr uint8_t HELP_ATTR = 15;

bool Editing() { return edit_mode == EDIT_RUNNING; }
bool Is_digit(int32_t key) { return key >= KEY_DIGIT_0 && key <= KEY_DIGIT_9; }
bool Is_sign(int32_t key) { return key == KEY_TOGGLE || key == KEY_PLUS || key == KEY_MINUS; }
// The digits are kept as characters, so '7' gives 7; i must be below e.count, as nothing is
// checked here.
int32_t Digit(const BDPT_EDIT& e, int32_t i) { return e.digits[i] - '0'; }

int32_t Legacy_iotype() { return Db_getval(ecio_legacy_iotype); }

// The I/O type typed in as the kind it resolves to (the edit keeps the number, as
// dbsy_bp_iotyp stores it).
BDPT_KIND Iotype_kind(const BDPT_EDIT& e) { return Bdpt_kind_from_number(e.iotype); }
// The kind an address of the boards' type (BDPT_TYPE_BOARD) is encoded with.
constexpr BDPT_KIND BOARD_TYPE_KIND = BDPT_KIND_OI;
// Both must hold: with the same installation setting, a type number of 4 or more still goes
// through Result_typed.
bool Eci_addressing(const BDPT_EDIT& e)
{
    return Legacy_iotype() == ECI_ADDRESSING && e.iotype < ECI_TYPES_BELOW;
}

// The limits of the type in use.
void Type_limits(BDPT_EDIT& e)
{
    // RCO and CTL are tested before the ECI setting, so they keep their own digit layout on an ECI
    // installation too.
    if (e.iotype == BDPT_TYPE_RCO) {
        e.limit = 4;
        e.point_digits = 1;
    } else if (e.iotype == BDPT_TYPE_CTL) {
        e.point_digits = e.ctl_point_digits;
        // Three node digits plus the point digits: 4 in all with a one-digit point, 5 with a
        // two-digit point.
        e.limit = e.ctl_point_digits + 3;
    } else if (Legacy_iotype() == ECI_ADDRESSING) {
        // One group digit, two module digits and two point digits.
        e.limit = 5;
        e.point_digits = 2;
    } else {
        e.limit = 3;
        e.point_digits = 1;
    }
}

void Append(BDPT_EDIT& e, int32_t key)
{
    // A digit beyond the buffer is dropped silently.
    if (e.count < BDPT_DIGITS_MAX)
        e.digits[e.count++] = static_cast<uint8_t>(key);
}

// Appends the number's digits (width 1, 2 or 3 digits).
void Append_number(BDPT_EDIT& e, int32_t n, int32_t width)
{
    // Pads with zeros to the width, so 5 in width 2 appends "05"; the modulo keeps the number to
    // three digits and the loop stops at the width.
    char text[8];
    std::snprintf(text, sizeof text, "%0*d", static_cast<int>(width), static_cast<int>(n % 1000));
    for (int32_t i = 0; text[i] && i < width; ++i)
        Append(e, text[i]);
}

// Bit `bit` of a 224-bit row of a dependency table (most significant bit of the first byte
// first); rows beyond the table read 0.
bool Depend_bit(int32_t pnum, int32_t row, int32_t bit)
{
    // An unknown parameter or an index out of range reads as a clear bit, so callers need no check
    // of their own.
    const int32_t di = Db_parm_index(pnum);
    if (di < 0 || row < 0 || bit < 0 || bit >= DIGI_BYTES * 8)
        return false;
    // Worked out in 64 bits so that a large row cannot overflow; the whole row has to fit, so row
    // 2 needs a table of at least 84 bytes.
    const int64_t size = static_cast<int64_t>(Db_parm_elements(di)) * parm_def[di].elem_size;
    if ((static_cast<int64_t>(row) + 1) * DIGI_BYTES > size)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(parm_def[di].storage) + static_cast<int64_t>(row) * DIGI_BYTES;
    return Get_bit_msb(bytes, static_cast<uint32_t>(bit)) != 0;
}

// The style character of a calculated point: '#' and '-' for the points that receive a
// broadcast value (digital, analog), else 0.
char Cal_style_char(int32_t n)
{
    const int32_t style = Db_getval(cal_formula_style, n);
    return style == CAL_STYLE_D_RECEIVE ? STYLE_DIGITAL_RECEIVE
           : style == CAL_STYLE_A_RECEIVE ? STYLE_ANALOG_RECEIVE
                                          : 0;
}

// Class OTHER counts as analog as well, which decides the broadcast parameter and the half of the
// dependency table that Bdpt_edit_choices reads.
bool Is_analog_class(BDPT_KIND cls) { return cls == BDPT_CLASS_SI || cls == BDPT_CLASS_OTHER; }

// The analog units code of a point's value, pressures and temperatures in their stored unit.
int32_t Point_cal_units(int32_t point)
{
    // Bar folds into psi and degrees C into degrees F before the base is added: a point in bar
    // gives 4 + 1 = 5, the suction code, and one in degrees C gives 4 + 3 = 7, the temperature
    // code.
    int32_t u = Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, point);
    if (u == UNIT_BAR)
        u = UNIT_PSI;
    else if (u == UNIT_DEGC)
        u = UNIT_DEGF;
    return CAL_UNITS_ANALOG_BASE + u;
}

// The per-parameter rules of Bdpt_edit_init.
void Parameter_rules(int32_t pnum, int32_t index_pnum, int32_t row, int32_t list_point,
                     const DIMS_VECTOR* dims, BDPT_EDIT& e)
{
    // The defaults come first, so a parameter without a case below accepts typed addresses only
    // and has no row point.
    e.point_class = BDPT_CLASS_OTHER;
    e.cal_allowed = 0;
    e.row_point = 0;
    e.cal_units = 0;
    // Without an index parameter the caller's list point is used; otherwise the point number is
    // read from the index parameter at this row, or is 0 when no dimensions were given.
    const auto row_point = [&] {
        if (index_pnum == 0)
            return list_point;
        return dims ? Db_getval(index_pnum, DB_IDX_VECTOR_NTH, *dims, row) : 0;
    };
    switch (pnum) {
    case rfsg_float_on_bdpt:
        e.point_class = BDPT_CLASS_SI;
        // Depends on the setup of the same element: calculated points are offered only while its
        // float type is 3.
        e.cal_allowed = dims && Db_getval(rfsg_float_on_type, DB_IDX_VECTOR, *dims) == FLOAT_ON_CAL_TYPE;
        e.cal_units = CAL_UNITS_TEMPERATURE;
        break;
    case rf59_suction_bdpt:
    case rf59_discharge_bdpt:
        e.point_class = BDPT_CLASS_SI;
        e.cal_allowed = 1;
        e.cal_units = CAL_UNITS_SUCTION;
        break;
    case rtc_si_recv_bdpt_config:
        e.point_class = BDPT_CLASS_SI;
        e.cal_allowed = 1;
        // The units depend on the row: 0 to 3 take percent points, later rows take temperatures.
        e.cal_units = row <= 3 ? CAL_UNITS_PERCENT : CAL_UNITS_TEMPERATURE;
        break;
    case rtc_oi_recv_bdpt_config:
    case hvcr_oi_recv_bdpt_config:
        e.point_class = BDPT_CLASS_OI;
        e.cal_allowed = 1;
        e.cal_units = CAL_UNITS_DIGITAL;
        break;
    case hvcr_si_recv_bdpt_config:
        e.point_class = BDPT_CLASS_SI;
        e.cal_allowed = 1;
        e.cal_units = row <= 2 ? CAL_UNITS_TEMPERATURE : CAL_UNITS_OTHER;
        break;
    case dbsy_digi_oi_bdpt_num:
        e.point_class = BDPT_CLASS_OI;
        e.cal_allowed = 1;
        e.row_point = row_point();
        e.cal_units = CAL_UNITS_DIGITAL;
        break;
    // cal_allowed stays 0 here, so KEY_TOGGLE is refused for this parameter.
    case dbsy_digi_ro_bdpt_num:
        e.point_class = BDPT_CLASS_RO;
        break;
    case dbsy_anlg_si_bdpt_num:
        e.point_class = BDPT_CLASS_SI;
        e.cal_allowed = 1;
        e.row_point = row_point();
        e.cal_units = Point_cal_units(e.row_point);
        break;
    default:
        break;
    }
    // Row point 0 means none: Bdpt_edit_choices then skips its broadcast, in-use and dependency
    // tests.
    if (e.row_point < 0 || e.row_point > BPIDX_POINTS)
        e.row_point = 0;
    // Bdpt_edit_init may have entered choice mode because the stored address is a calculated
    // point; where these are not allowed, the edit falls back to typing with an empty value.
    if (!e.cal_allowed && e.choice_mode) {
        e.choice_mode = 0;
        e.value = 0;
    }
}

// The encoding of the typed digits.
void Result_eci(BDPT_EDIT& e, BDPT_REC* rec)
{
    // Digits beyond the limit are ignored rather than removed; they can be left over from a type
    // with a longer layout.
    const int32_t n = e.count < e.limit ? e.count : e.limit;
    int32_t a = 0, b = 0, c = 0;
    // One or two digits are the module alone; from the third digit on, the first one becomes the
    // group. "12" is module 12, while "123" is group 1, module 23.
    if (n == 1) {
        b = Digit(e, 0);
    } else if (n == 2) {
        b = Digit(e, 0) * 10 + Digit(e, 1);
    } else if (n >= 3) {
        a = Digit(e, 0);
        b = Digit(e, 1) * 10 + Digit(e, 2);
        // A two-digit point carries an offset of 100 to tell it from a one-digit point: "2035"
        // gives c = 5 and "20305" gives c = 105. A fourth digit of 0 gives exactly 100, a
        // two-digit point still waiting for its last digit.
        if (n == 4)
            c = Digit(e, 3) == 0 ? ECI_TWO_DIGIT : Digit(e, 3);
        else if (n >= 5)
            c = Digit(e, 3) * 10 + Digit(e, 4) + ECI_TWO_DIGIT;
    }
    // The edit's point class is one of the boards' I/O kinds (OI, RO, SI, or VO for the others).
    const BDPT_KIND cls = e.point_class;
    *rec = BDPT_REC{};
    // Starts as invalid, so the comparison with cls below fails when the encoding is skipped.
    rec->kind = rec->kind_asked = BDPT_KIND_INVALID;
    // The class is checked first because it indexes max_ecimd. Group and module are packed into
    // one number: group 2, module 3 gives (1 << 4) | 3 = 19, which Bdpt_edit_init takes apart
    // again.
    if (cls <= BDPT_KIND_BOARD_LAST && a >= 1 && a <= ECI_GROUPS && b >= 1 && b <= max_ecimd[cls] && c > 0 &&
        c != ECI_TWO_DIGIT)
        Bdpt_encode_addr(rec, cls, ((a - 1) << 4) | (b & 15), 0, c);
    // An unfinished or impossible entry must still be shown while it is typed, so its parts go
    // into a cleared record for Bdpt_to_text, and the edit value becomes that cleared record's
    // address.
    if (rec->kind != cls) {
        *rec = BDPT_REC{};
        rec->kind = cls;
        rec->node = static_cast<uint8_t>(a);
        rec->board = static_cast<uint8_t>(b + ECI_TWO_DIGIT);
        if (c >= ECI_TWO_DIGIT) {
            rec->expansion = 1;
            rec->channel = static_cast<uint8_t>(c - ECI_TWO_DIGIT);
        } else {
            rec->channel = static_cast<uint8_t>(c);
        }
    }
    e.value = rec->addr;
    Bdpt_to_text(rec);
}

// The device point of the n-th point of point class `cls` on an expansion module: 0 when the
// module has no such point (beyond the 8 points of a kind on a module, or the 4 variable
// outputs), so that such a point never stands for another point of the module.
int32_t Module_board_slot(BDPT_KIND kind, int32_t n)
{
    constexpr int32_t MODULE_POINTS = 8;
    if (n > MODULE_POINTS)
        return 0;
    const int32_t slot = Node_board_slot(kind, n);
    // The kind is compared before it is used as an index into max_devpt.
    return slot != 0 && kind <= BDPT_KIND_BOARD_LAST && slot <= max_devpt[kind] ? slot : 0;
}

void Result_typed(BDPT_EDIT& e, BDPT_REC* rec)
{
    const int32_t n = e.count < e.limit ? e.count : e.limit;
    int32_t node = 0, board = 0, point = 0;
    const auto number = [&](int32_t from, int32_t to) {
        int32_t v = 0;
        for (int32_t i = from; i < to; ++i)
            v = v * 10 + Digit(e, i);
        return v;
    };
    // With two point digits the split is counted from the right: "12305" is node 123, point 5. One
    // or two digits are all point, with node 0.
    if (e.point_digits == 2) {
        const int32_t split = n >= 2 ? n - 2 : 0;
        point = number(split, n);
        node = number(0, split);
    } else if (n == 1) {
        node = Digit(e, 0);
    } else if (n == 2) {
        // A trailing 0 belongs to the node: "40" is node 40, while "45" is node 4 with point 5, or
        // with board 5 for RCO.
        if (Digit(e, 1) == 0) {
            node = Digit(e, 0) * 10;
        } else {
            node = Digit(e, 0);
            (e.iotype == BDPT_TYPE_RCO ? board : point) = Digit(e, 1);
        }
    } else if (n >= 3) {
        if (e.iotype == BDPT_TYPE_CTL) {
            // The same rule with longer nodes: "120" is node 120, "125" is node 12, point 5, and
            // "1205" is node 120, point 5.
            if (n == 3 && Digit(e, 2) == 0) {
                node = number(0, 3);
            } else if (n == 3) {
                node = number(0, 2);
                point = Digit(e, 2);
            } else {
                node = number(0, 3);
                point = Digit(e, 3);
            }
        } else if (e.iotype == BDPT_TYPE_RCO) {
            // A 0 in second place makes a two-digit node: "102" is node 10, board 2, while "123"
            // is node 1, board 2, point 3. Four digits always start with a two-digit node.
            if (n == 3 && Digit(e, 1) == 0) {
                node = Digit(e, 0) * 10;
                board = Digit(e, 2);
            } else if (n == 3) {
                node = Digit(e, 0);
                board = Digit(e, 1);
                point = Digit(e, 2);
            } else {
                node = number(0, 2);
                board = Digit(e, 2);
                point = Digit(e, 3);
            }
        } else {
            node = number(0, 2);
            point = Digit(e, 2);
        }
    }
    const BDPT_KIND cls = e.point_class;
    *rec = BDPT_REC{};
    rec->kind = rec->kind_asked = BDPT_KIND_INVALID;
    // Three digits can spell a node up to 999; above 255 the encoding is skipped and the record
    // stays invalid.
    if (node <= NODE_MAX) {
        // RCO and CTL points are typed by their number on the module, so they are converted to the
        // device slot of the point class first; a board address takes the point as typed.
        if (e.iotype == BDPT_TYPE_RCO)
            Bdpt_encode_addr(rec, BDPT_KIND_RCO, node, board, Module_board_slot(cls, point));
        else if (e.iotype == BDPT_TYPE_CTL)
            Bdpt_encode_addr(rec, BDPT_KIND_CTL, node, Node_io_module_num(point), Node_board_slot(cls, point));
        else
            Bdpt_encode_addr(rec, BOARD_TYPE_KIND, node, board, point);
    }
    // A board address may resolve to any valid kind, whereas RCO and CTL must come back as the
    // kind that was asked for.
    const bool resolved = node <= NODE_MAX &&
                          (e.iotype == BDPT_TYPE_BOARD ? rec->kind != BDPT_KIND_INVALID : rec->kind == Iotype_kind(e));
    if (!resolved) {
        *rec = BDPT_REC{};
        rec->kind = Iotype_kind(e);
        rec->node = static_cast<uint8_t>(node);
        rec->board = static_cast<uint8_t>(board);
        rec->channel = static_cast<uint8_t>(point);
    }
    // Taken before the record is rewritten for display below, so the value keeps the encoded
    // device slot while the text shows the point as typed.
    e.value = rec->addr;
    // A node typed without a point is merely unfinished and is not flagged; a point that cannot be
    // resolved is, and Bdpt_edit_refuses_store acts on it.
    e.point_not_found = !resolved && point != 0 ? 1 : 0;
    if (e.iotype == BDPT_TYPE_RCO) {
        rec->channel = static_cast<uint8_t>(point);
        rec->kind = BDPT_KIND_TEXT_RCO;
    } else if (e.iotype == BDPT_TYPE_CTL) {
        // A typed node can exceed a byte, so its hundreds travel in board and the rest in node:
        // 345 becomes 3 and 45.
        rec->board = static_cast<uint8_t>(node / 100);
        rec->node = static_cast<uint8_t>(node % 100);
        rec->channel = static_cast<uint8_t>(point);
        rec->kind = e.point_digits == 2 ? BDPT_KIND_TEXT_CTL2 : BDPT_KIND_TEXT_CTL;
    }
    Bdpt_to_text(rec);
}

// The choice list of calculated points around the field.
void Result_choices(BDPT_EDIT& e, const SCREEN_FIELD* f)
{
    // Cleared while the list is open; Field_edit_bdpt sets it to 1 again when it toggles back to
    // typing.
    arrow_keys = 0;
    Listbox_setup(&list_box, f->col, f->row, choice_width, choice_count, choice_index,
                  f->row < HELP_ROW_LIMIT ? Bdpt_choice_no_help : nullptr);
    // No list was set up, so the value and the text stay as they are.
    if (list_box.kind == LISTBOX_NONE)
        return;
    for (int32_t j = 0; j < list_box.rows && j < LISTBOX_LINES; ++j) {
        // A visible line is mapped back to its place in the choices; a line without a valid choice
        // gets point 0.
        const int32_t i = list_box.item[j];
        const int32_t n = i >= 0 && i < choice_count ? choice_values[i] : 0;
        // The mark and the action together let Choice_key open a line; row_args carries the point
        // number to Cal_choice_open.
        list_box.mark[j] = static_cast<uint8_t>(CHOICE_MARK);
        row_actions[j] = Cal_choice_open;
        row_args[j] = n;
        char text[LISTBOX_LINE_SIZE * 2];
        std::snprintf(text, sizeof text, "%-2.2s-%02d", Choice_text(CP_Ca), static_cast<int>(n));
        Str_copy_dbcs(list_box.text[j], text, LISTBOX_LINE_SIZE - 1);
        Mmi_io_point_name(list_box.help[j], LISTBOX_LINE_SIZE, n, 0);
    }
    // Remembered in the edit state, so the pick survives a change to typing and back.
    if (choice_index >= 0 && choice_index < choice_count)
        e.current_cal = choice_values[choice_index];
    Bdpt_encode_addr(&bdpt_edit_rec, BDPT_KIND_CAL, 0, 0, e.current_cal);
    e.value = bdpt_edit_rec.addr;
    // In choice mode the field shows the selected line, since Field_edit_bdpt copies the record's
    // text only in typed mode.
    if (list_box.selection >= 0 && list_box.selection < LISTBOX_LINES)
        Str_copy_dbcs(edit_value.mmi_fld_text, list_box.text[list_box.selection], FV_TEXT_SIZE - 1);
}

// The typed digits are kept and read again under the new layout. The type must be stored before
// the help call, because Bdpt_iotype_help reads it back from the database.
void Set_type(BDPT_EDIT& e, int32_t type)
{
    e.iotype = type;
    Type_limits(e);
    Gl_putval(type, dbsy_bp_iotyp);
    Bdpt_iotype_help();
}

// A '0' (or a '.') in typed mode: false when it is not taken.
bool Zero_key(BDPT_EDIT& e, int32_t prev)
{
    const int32_t c = e.count;
    const int32_t last = c > 0 ? Digit(e, c - 1) : -1;
    // With no digits there is nothing for a 0 to extend. A 0 that starts the edit does not come
    // through here, as Field_edit_bdpt appends it directly.
    if (c == 0)
        return false;
    if (c == 1) {
        Append(e, KEY_DIGIT_0);
        return true;
    }
    // From two digits on, a single 0 is refused for RCO, but Field_edit_bdpt still records it as
    // the previous key, so a second 0 in a row clears the entry.
    if (e.iotype == BDPT_TYPE_RCO) {
        if (prev != KEY_DIGIT_0)
            return false;
        e.count = 0;
        return true;
    }
    if (c >= e.limit) {
        e.count = 0;
        return true;
    }
    // A repeated 0 clears the entry, except after three digits: "120" followed by 0 is module 20
    // with a point that starts with 0.
    if (Eci_addressing(e)) {
        if (prev == KEY_DIGIT_0 && c != 3)
            e.count = 0;
        else
            Append(e, KEY_DIGIT_0);
        return true;
    }
    // Two digits stand here, as a full entry was cleared above. After "40" another 0 clears; after
    // "12" the digits stay and are read as RCO, node 1 and board 2.
    if (e.iotype == BDPT_TYPE_BOARD) {
        if (last == 0) {
            e.count = 0;
        } else {
            e.iotype = BDPT_TYPE_RCO;
            Type_limits(e);
            Bdpt_iotype_help();
        }
        return true;
    }
    if (e.point_digits == 2) {
        // With five digits allowed, it takes a third 0 in a row to clear: "100" and another 0
        // starts over.
        if ((last == 0 && e.limit == 4) || (last == 0 && c >= 2 && Digit(e, c - 2) == 0 && e.limit == 5))
            e.count = 0;
        else
            Append(e, KEY_DIGIT_0);
        return true;
    }
    // Only the point digit is left and the node ends in 0, so "120" followed by 0 clears, while
    // "12" followed by 0 gives "120".
    if (e.limit - c == 1 && last == 0)
        e.count = 0;
    else
        Append(e, KEY_DIGIT_0);
    return true;
}

// A key in typed mode; false when it is not taken.
bool Typed_key(BDPT_EDIT& e, int32_t key)
{
    switch (key) {
    case KEY_F2:
        if (e.iotype == BDPT_TYPE_RCO)
            return false;
        Set_type(e, BDPT_TYPE_RCO);
        return true;
    case KEY_F3:
        if (e.iotype == BDPT_TYPE_CTL)
            return false;
        Set_type(e, BDPT_TYPE_CTL);
        return true;
    case KEY_F4:
        if (e.iotype != BDPT_TYPE_RCO && e.iotype != BDPT_TYPE_CTL)
            return false;
        Set_type(e, BDPT_TYPE_BOARD);
        return true;
    case KEY_DELETE:
        e.count = 0;
        return true;
    case KEY_BACKSPACE:
        // A change of type can leave more digits than the new limit reads; trimming first makes
        // the key remove a digit that counts. "12345" under a limit of 3 becomes "12".
        if (e.count > e.limit)
            e.count = e.limit;
        if (e.count > 0)
            --e.count;
        return true;
    case KEY_PREVIOUS:
    case KEY_NEXT:
    case ':':
        if (e.iotype != BDPT_TYPE_CTL)
            return false;
        e.ctl_point_digits = e.ctl_point_digits == 1 ? 2 : 1;
        Type_limits(e);
        return true;
    case '.':
        // A '.' stands for a 0 only where it can close a node: after two or three digits that do
        // not end in 0, outside RCO and ECI addressing.
        if (e.iotype == BDPT_TYPE_RCO || e.count < 2 || e.count > 3 || Digit(e, e.count - 1) == 0 ||
            Eci_addressing(e))
            return false;
        return Zero_key(e, e.prev_key);
    case KEY_DIGIT_0:
        return Zero_key(e, e.prev_key);
    default:
        if (key < KEY_DIGIT_0 + 1 || key > KEY_DIGIT_9)
            return false;
        if (e.count >= e.limit && e.count > 0) {
            // The first digit and the zeros after it make room.
            int32_t drop = 1;
            while (drop < e.count && e.digits[drop] == '0')
                ++drop;
            // A full entry scrolls left without leaving a leading zero: with a limit of 3, "105"
            // followed by 7 becomes "57". The two ranges overlap, hence memmove.
            std::memmove(e.digits, e.digits + drop, static_cast<size_t>(e.count - drop));
            e.count -= drop;
        }
        Append(e, key);
        return true;
    }
}

// A key in choice mode while the list is open; false when it is not taken.
bool Choice_key(int32_t key)
{
    // An empty list takes no key, which also keeps the modulo below from dividing by zero.
    if (choice_count < 1)
        return false;
    const int32_t lines = list_box.window_lines > 0 ? list_box.window_lines : 1;
    const auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    switch (key) {
    case KEY_PGUP:
        // Paging stops at the ends of the list, while the arrow keys wrap: with 5 choices, up from
        // 0 goes to 4.
        choice_index = clamp(choice_index - lines, choice_count - 1);
        return true;
    case KEY_PGDN:
        choice_index = clamp(choice_index + lines, choice_count - 1);
        return true;
    case KEY_LEFT:
    case KEY_UP:
        choice_index = (choice_index + choice_count - 1) % choice_count;
        return true;
    case KEY_RIGHT:
        // On a marked line with an action this opens the line and leaves the screen number in
        // edit_result; otherwise the key moves down like KEY_DOWN.
        if (list_box.selection >= 0 && list_box.selection < LISTBOX_LINES && list_box.mark[list_box.selection] &&
            row_actions[list_box.selection]) {
            edit_result = row_actions[list_box.selection](list_box.selection);
            return true;
        }
        [[fallthrough]];
    case KEY_DOWN:
        choice_index = (choice_index + 1) % choice_count;
        return true;
    case KEY_GOTO: {
        const int32_t line = goto_popup_row ? goto_location : -1;
        if (line >= 0 && line < list_box.rows && line < LISTBOX_LINES) {
            choice_index = clamp(list_box.item[line], choice_count - 1);
            // A click on the last column of the box, where the line has a mark, opens the line
            // besides selecting it.
            if (mmi_click_col == list_box.col + list_box.width - 1 && list_box.mark[line] && row_actions[line])
                edit_result = row_actions[line](line);
        }
        return true;
    }
    case KEY_TOGGLE:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The caller fills state->value and state->iotype first. Returns true when the stored address
// implies another I/O type than the one passed in, so that the caller can write the new type back.
bool Bdpt_edit_init(int32_t key, BDPT_REC* rec, const DIMS_VECTOR* dims, int32_t pnum,
                    int32_t index_pnum, int32_t row, int32_t list_point, BDPT_EDIT* state)
{
    BDPT_EDIT& e = *state;
    Bdpt_decode_addr(rec, BDPT_KIND_INVALID, e.value);
    e.choice_mode = rec->kind == BDPT_KIND_CAL ? 1 : 0;
    e.count = 0;
    e.ctl_point_digits = 1;
    e.legacy = 0;
    e.point_not_found = 0;
    bool changed = false;
    if (rec->kind == BDPT_KIND_CAL) {
        e.current_cal = rec->channel;
        rec->kind = Iotype_kind(e);
        // Only the toggle key goes on with the stored calculated point; another first key starts
        // an empty typed address, though current_cal still remembers the point.
        if (key != KEY_TOGGLE) {
            e.choice_mode = 0;
            e.value = 0;
        }
    } else {
        e.current_cal = 0;
        const bool assigned = e.value != BDPT_NOT_CONFIGURED && e.value != BDPT_SLOT_FREE;
        if (assigned) {
            // On an ECI installation an address that does not decode to a kind but has a channel
            // is split the ECI way.
            e.legacy = Legacy_iotype() == ECI_ADDRESSING && rec->kind == BDPT_KIND_INVALID && rec->channel != 0;
            if (e.legacy) {
                // Undoes the packing of group and module: 19 gives (19 + 15) >> 4 = group 2 and 19
                // & 15 = module 3.
                e.node = ((rec->node + 15) >> 4) & 15;
                e.board = rec->node & 15;
                e.point = rec->channel;
            } else {
                e.node = rec->node;
                e.board = rec->board;
                e.point = rec->channel;
                if (e.board != 0) {
                    // Turns the stored slot into the point number on the module, the number an
                    // operator types.
                    e.point = Node_module_point(e.board, e.point);
                    if (e.board >= 10 && e.point >= 10)
                        e.ctl_point_digits = 2;
                }
            }
            // Spells the address out as if it had been typed, so that backspace and further digits
            // work on it like on a fresh entry.
            Append_number(e, e.node, e.node < 10 ? 1 : e.node < 100 ? 2 : 3);
            // A board of 10 or more gets no digits of its own; the point number follows the node
            // directly, the layout Result_typed splits for CTL.
            if (e.board != 0 && rec->board < 10)
                Append_number(e, e.board, e.board >= 10 || e.legacy ? 2 : 1);
            Append_number(e, e.point, e.point >= 10 || rec->expansion ? 2 : 1);
        }
        // Other kinds count as a board address when one is assigned; an empty field keeps the type
        // last used, so no change is reported for it.
        if (rec->kind != BDPT_KIND_RCO && rec->kind != BDPT_KIND_CTL)
            rec->kind = assigned ? BOARD_TYPE_KIND : Iotype_kind(e);
        if (rec->kind != Iotype_kind(e)) {
            e.iotype = Bdpt_kind_number(rec->kind);
            changed = true;
        }
    }
    // Comes last, because it may cancel the choice mode and the value set above.
    Parameter_rules(pnum, index_pnum, row, list_point, dims, e);
    return changed;
}

// Lists the calculated points that fit the field, using the class, units and row point set by
// Bdpt_edit_init. The values array needs room for BDPT_CHOICES_MAX entries.
void Bdpt_edit_choices(int32_t* count, int32_t* width_out, int32_t* selected, int32_t* values,
                       char* required_style, int32_t width, BDPT_EDIT* state)
{
    BDPT_EDIT& e = *state;
    *count = 0;
    *selected = 0;
    *width_out = width;
    char required = 0;
    const int32_t rp = e.row_point;
    const bool analog = Is_analog_class(e.point_class);
    if (rp >= 1 && rp <= BPIDX_POINTS) {
        // A row point that receives its value by broadcast accepts only calculated points of the
        // matching receive style.
        const int32_t bcast = analog ? Db_getval(anlg_bcast, DB_IDX_POINT, rp) : Db_getval(digi_bcast, DB_IDX_POINT, rp);
        if (bcast == BCAST_RECEIVED)
            required = analog ? STYLE_ANALOG_RECEIVE : STYLE_DIGITAL_RECEIVE;
    }
    if (required_style)
        *required_style = required;
    // The table holds the analog rows first and the digital rows after them, each block
    // BPIDX_POINTS long; analog point 1 is row 0.
    const int32_t depend_row = (analog ? 0 : 1) * BPIDX_POINTS + rp - 1;
    for (int32_t n = 1; n <= CAL_POINTS && *count < BDPT_CHOICES_MAX; ++n) {
        if (Db_getval(cal_formula_units, n) != e.cal_units)
            continue;
        if (rp >= 1 && rp <= BPIDX_POINTS) {
            // The two tests together demand that the style equals the required one, where 0 on
            // both sides means no broadcast on either.
            const char style = Cal_style_char(n);
            if (style != 0 && style != required)
                continue;
            if (style == 0 && required != 0)
                continue;
            // A point already assigned elsewhere is left out, but the field's own present point
            // stays selectable.
            if (Db_getval(dbsy_cal_bp_index, n) != 0 && n != e.current_cal)
                continue;
            if (Depend_bit(cal_depend_per_bpidx, depend_row, n - 1))
                continue;
        }
        // Noted before the count goes up, so it is the index of the entry stored next; if the
        // current point does not qualify, the selection stays at 0.
        if (n == e.current_cal)
            *selected = *count;
        values[(*count)++] = n;
    }
    // Nothing to choose from: the toggle key is disabled and an open choice mode falls back to an
    // empty typed address.
    if (*count == 0) {
        e.cal_allowed = 0;
        if (e.choice_mode) {
            e.choice_mode = 0;
            e.value = 0;
        }
    }
}

void Bdpt_iotype_help()
{
    const int32_t legacy = Legacy_iotype();
    const CHOICE_PHRASE p = legacy == ECI_ADDRESSING ? CP_IO_help_ECI
                            : legacy == 2            ? CP_IO_help_ZIRUR
                                                     : CP_IO_help_Qzgate;
    int32_t type = Db_getval(dbsy_bp_iotyp);
    if (type != BDPT_TYPE_RCO && type != BDPT_TYPE_CTL && type != BDPT_TYPE_BOARD) {
        // A stored type outside the three known ones is replaced in the database, not just for the
        // display.
        Gl_putval(BDPT_TYPE_BOARD, dbsy_bp_iotyp);
        type = BDPT_TYPE_BOARD;
    }
    const char* marker = type == BDPT_TYPE_RCO ? " F2" : type == BDPT_TYPE_CTL ? " F3" : " F4";
    const char* text = Choice_text(p);
    Show_message_line(text);
    Set_message_timeout(MSG_KEEP_DURING_EDIT);
    const char* at = std::strstr(text, marker);
    if (!at)
        return;
    // The marker begins with a blank, so the highlight starts one column later and runs to the
    // next blank: in "a F2=x b" it covers the four characters from column 2.
    const int32_t column = static_cast<int32_t>(at - text) + 1;
    int32_t length = 0;
    while (column + length < MSG_LINE_WIDTH && text[column + length] && text[column + length] != ' ')
        ++length;
    msg_line.hl_column = column;
    msg_line.hl_length = length;
    msg_line.hl_attr = HELP_ATTR;
}

// Empty on purpose of its use: Result_choices hands it to Listbox_setup as a non-null callback for
// fields above the row limit.
void Bdpt_choice_no_help() {}

// Makes the line's point the current one for the detail screen whose number it returns; a line out
// of range leaves the current point alone.
uint16_t Cal_choice_open(int32_t line)
{
    if (line >= 0 && line < LISTBOX_LINES)
        cur_dim[DK_CALPT] = row_args[line];
    return SCREEN_CALPT_DETAIL;
}

bool Field_edit_bdpt(int32_t key)
{
    SCREEN_FIELD* f = Edit_field();
    if (!f)
        return false;
    BDPT_EDIT& e = bdpt_edit;
    const int32_t address = edit_value.mmi_fld_value.i;
    // A free slot cannot be edited, whichever key is pressed.
    if (address == BDPT_SLOT_FREE)
        return false;
    // Clicks and sign keys become one key here, so the code below tests for KEY_TOGGLE alone.
    if (key == KEY_EDIT_CLICK2 || key == KEY_EDIT_CLICK || Is_sign(key))
        key = KEY_TOGGLE;
    bool taken = true;
    if (!Editing()) {
        // Backspace or delete as the first key only opens the edit on the present address; no
        // digit is removed until the next key.
        if (key != KEY_BACKSPACE && key != KEY_DELETE && !Is_digit(key) && key != KEY_TOGGLE)
            return false;
        int32_t row = f->ordinal;
        // On paged lists the ordinal counts within the page: ordinal 3 at page index 2 with 10
        // fields per page is row 23.
        if ((f->pnum == dbsy_digi_oi_bdpt_num || f->pnum == dbsy_anlg_si_bdpt_num) && flds_per_page != 0 &&
            f->ordinal != 0)
            row += Mmi_page_index() * flds_per_page;
        e.value = address;
        e.iotype = Db_getval(dbsy_bp_iotyp);
        const int32_t list_point = Db_getval(list_mmi_bp, row + 1);
        if (Bdpt_edit_init(key, &bdpt_edit_rec, &cur_dim, f->pnum, f->bnum, row, list_point, &e))
            Gl_putval(e.iotype, dbsy_bp_iotyp);
        if (e.cal_allowed) {
            // Cleared before the choices are collected, so no line, mark or selection of an
            // earlier list carries over.
            std::memset(&list_box, 0, sizeof list_box);
            Choice_lines_clear();
            choice_index = 0;
            Bdpt_edit_choices(&choice_count, &choice_width, &choice_index, choice_values, nullptr, f->width, &e);
        }
        edit_mode = EDIT_RUNNING;
        // Has to follow Bdpt_edit_init, which may have changed both the type and the number of
        // point digits.
        Type_limits(e);
        if (!e.choice_mode && Is_digit(key)) {
            // The first digit replaces the old address instead of extending it.
            e.count = 0;
            Append(e, key);
            key = KEY_TOGGLE;
        }
        Bdpt_iotype_help();
    } else if (key == KEY_TOGGLE) {
        if (!e.cal_allowed) {
            taken = false;
        } else {
            e.choice_mode = e.choice_mode ? 0 : 1;
            if (e.choice_mode) {
                Msg_line_highlight_reset();
            } else {
                // Back to typing: the list is closed and a redraw requested, and the type help
                // returns to the message line.
                arrow_keys = 1;
                list_box.kind = LISTBOX_NONE;
                Refresh_request(REFRESH_REDRAW);
                Bdpt_iotype_help();
            }
        }
    } else if (e.choice_mode) {
        taken = Choice_key(key);
    } else {
        taken = Typed_key(e, key);
    }
    if (!taken) {
        // Refused keys are recorded too; Zero_key relies on this to recognise a second 0 after a
        // refused one.
        e.prev_key = key;
        return false;
    }
    // Cleared before the address is worked out again, so a refusal always concerns the latest
    // entry.
    e.point_not_found = 0;
    if (e.choice_mode) {
        Result_choices(e, f);
    } else if (Eci_addressing(e)) {
        Result_eci(e, &bdpt_edit_rec);
    } else {
        Result_typed(e, &bdpt_edit_rec);
    }
    if (!e.choice_mode)
        Str_copy_dbcs(edit_value.mmi_fld_text, bdpt_edit_rec.text, FV_TEXT_SIZE - 1);
    edit_value.mmi_fld_value.i = e.value;
    e.prev_key = key;
    return true;
}

// Seconds the reason of a refused address stays on the message line.
constexpr int32_t REFUSAL_MESSAGE_SECONDS = 5;

// Returns true when the typed address names a point that could not be resolved; the edit has then
// already been ended here and the reason put on the message line.
bool Bdpt_edit_refuses_store()
{
    if (!bdpt_edit.point_not_found || bdpt_edit.choice_mode)
        return false;
    Field_edit_end();
    Show_message_phrase(FPH_Invalid_I_O_Setup);
    Set_message_timeout(REFUSAL_MESSAGE_SECONDS);
    return true;
}

void Bdptedit_reset()
{
    bdpt_edit = BDPT_EDIT{};
    // Type_limits adds this to 3 for the CTL layout, so it must be 1 or 2 and not the 0 of a
    // cleared state.
    bdpt_edit.ctl_point_digits = 1;
    bdpt_edit_rec = BDPT_REC{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/bdptedit", Bdptedit_reset};
}
