/*
 * Builds the text and numbers that the calculated-point screens and the user and board point rows
 * show in the current field. A getter finds its point through the row, the page or cur_dim, reads
 * the database, and hands unit conversion and layout to shared formatters. Stored values are in
 * tenths and are converted to the display units only while formatting. The formula cells come from
 * the list_ tables, so the formula has to be laid out there before Get_calpt_cell can show it.
 */
#include "screens/points/get_calc.h"

#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_cal.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "db/ioname.h"
#include "screens/common/get_lists.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"
#include "screens/common/pointlist.h"

namespace {

constexpr int32_t WIDE_FIELD = 22;              // fields this wide show the point's address first
constexpr int32_t PREFIX_WIDTH = 7;
constexpr int32_t NAME_SIZE = 48;
constexpr int32_t POINTS = DIM_SIZE_BPIDX;
constexpr int32_t TYPE_NONE = 0, TYPE_RO = 2, TYPE_SI = 3, TYPE_VO = 4, TYPE_DEWPOINT = 5;
constexpr int32_t DEWPOINT_GLOBAL = 1, DEWPOINT_CIRCUIT = 2;
constexpr int32_t LIGHT_TYPE_FIRST = 13, LIGHT_TYPE_LAST = 15;
constexpr int32_t UNITS_PSI = 1, UNITS_DEGF = 3, UNITS_PPM = 6;
constexpr int32_t UNITS_CODES = 25;
constexpr int32_t CAL_UNITS_DIGITAL = 2, CAL_UNITS_ANALOG = 4;   // 4 + UNITS code
// These codes follow the rule above: 5 is 4 + UNITS_PSI (1), 7 is 4 + UNITS_DEGF (3), and 28 is 4
// + 24, the last of the 25 unit codes.
constexpr int32_t CAL_UNITS_PSI = 5, CAL_UNITS_DEGF = 7, CAL_UNITS_DEGC = 8, CAL_UNITS_LAST = 28;
constexpr int32_t IO_TYPE_CODES = 249;          // codes 0 to 248 name types
constexpr int32_t PHRASE_BLANK_ID = 4;          // the phrase " "
constexpr int32_t STATUS_COLUMN = 8;
constexpr int32_t CELLS_PER_ROW = 16;
constexpr int32_t LINE_ROWS = 13, ROW_CURRENT = 14;
// STATE_UNKNOWN is the value Get_calpt_cell puts in place of a point status above 2. States 4 to 6
// are given the true or false layout, and only for formula lines.
constexpr int32_t STATE_OFFLINE = 0, STATE_ONLINE = 1, STATE_STARTUP = 2, STATE_ERROR = 3, STATE_UNKNOWN = -1;
constexpr int32_t STATE_FALSE_FIRST = 4, STATE_TRUE = 5, STATE_FALSE_LAST = 6;
constexpr int32_t LINE_TYPE_BYTE = 0, LINE_UNIT_BYTE = 1;
constexpr int32_t LINE_TYPE_DIFFERENCE = 108;   // a line whose temperature is a difference
constexpr int32_t LINE_SIZE = 8;
constexpr int32_t WHOLE_LOW = -999, WHOLE_HIGH = 9999;
constexpr int32_t NAME_ID_CHARS = 5, NAME_TEXT_AT = 6;
constexpr MMI_ID SCREEN_CALCS_MAIN = 7301;

bool In(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

SCREEN_FIELD* Fld() { return global_v_fld; }

// Tenths taken to whole units, halves away from zero.
int32_t Whole(int32_t tenths) { return (tenths + (tenths < 0 ? -5 : 5)) / 10; }

// The point number of a list row: list_mmi_bp element e (the element after the list's count),
// 0 past the list.
int32_t Listed_point(int64_t e)
{
    // The range is tested on the 64-bit value, before the narrowing cast, so a huge entry number
    // cannot wrap round into the list.
    if (e < 1 || e > bdpt_list_len)
        return 0;
    return List_byte(list_mmi_bp, static_cast<int32_t>(e + 1));
}

// The page index is widened before the multiplication to avoid overflow. With 10 fields a page,
// row 3 at page index 2 is entry 23.
int64_t Row_e() { return Row_ordinal() + static_cast<int64_t>(Mmi_page_index()) * flds_per_page; }

}  // namespace

const char* Io_type_name(int32_t code, uint8_t cls)
{
    // The range test has to come first because it guards the table index. A code of another class
    // gives the blank phrase, while a code of the right class without a text gives "?".
    if (!In(code, 0, IO_TYPE_CODES - 1) || io_type_table[static_cast<size_t>(code)].cls != cls)
        return Phrase_text(PHRASE_BLANK_ID);
    const char* phrase = io_type_table[static_cast<size_t>(code)].phrase;
    const char* text = phrase ? Db_phrase_text_of_name(phrase, mmi_lang) : nullptr;
    return text ? text : "?";
}

namespace {
// The selected calculated point, 0 outside.
int32_t Selected_calpt()
{
    const int32_t p = cur_dim[DK_CALPT];
    return In(p, 1, CAL_POINTS) ? p : 0;
}

}  // namespace

// Chooses the layout by the calculated-point unit code: On or Off for 2, a number with its unit
// for 4 to 28, and an empty string for the rest. Each layout begins with a blank, which
// Get_calpt_cell overwrites with its status mark, so a new layout must keep that first column
// free. The buffer needs at least one byte.
void Status_value_text(char* out, size_t size, int32_t unit, int32_t value, int32_t type_byte)
{
    out[0] = '\0';
    if (unit == 0)
        return;
    if (unit == CAL_UNITS_DIGITAL) {
        Format_text(out, size, "   %s", Phrase_text(value ? FPH_On : FPH_Off));
        return;
    }
    if (!In(unit, CAL_UNITS_ANALOG, CAL_UNITS_LAST))
        return;
    int32_t code = unit - CAL_UNITS_ANALOG;
    int32_t v = value;
    if (unit == CAL_UNITS_PSI) {
        code = pv::syst_mmiunits_pres();
        v = Units_to_display_tenths(value, DBT_F2PSI);
    } else if (unit == CAL_UNITS_DEGF || unit == CAL_UNITS_DEGC) {
        code = pv::syst_mmiunits_temp();
        // Unit 8 always counts as a temperature difference, and unit 7 only on a line of type 108.
        // A difference needs its own conversion, since an absolute temperature also shifts the
        // zero point.
        const bool difference = unit == CAL_UNITS_DEGC || type_byte == LINE_TYPE_DIFFERENCE;
        v = Units_to_display_tenths(value, difference ? DBT_F2DEGFD : DBT_F2DEGF);
    }
    // Tenths from -999 to 9999 fit five places with a decimal; beyond that the value is rounded to
    // whole units. So 9999 shows as 999.9 and 10004 as 1000. PPM values are already whole and are
    // not divided.
    if (code == UNITS_PPM || v < WHOLE_LOW || v > WHOLE_HIGH)
        Format_text(out, size, " %5d%-.3s", static_cast<int>(code == UNITS_PPM ? v : Whole(v)), Unit_text(code));
    else
        Format_text(out, size, " %5.1f%-.3s", v / 10.0, Unit_text(code));
}

// Looks up the cell's byte offset in list_cfgidx and copies the text found there in list_view,
// padded to the width. A failed read or an offset outside the 24 by 41 area leaves the result
// empty.
void Cell_text(char* out, size_t size, int32_t cell, int32_t width)
{
    out[0] = '\0';
    constexpr int32_t AREA = 24 * 41;
    const char* area = reinterpret_cast<const char*>(pv::ptr::list_view());
    uint16_t offset = 0;
    if (Db_getw(&offset, list_cfgidx, cell) != 0 || offset >= AREA)
        return;
    char text[NAME_SIZE] = {};
    // The search stops at the end of the area even if no terminator is found, and the copy leaves
    // the last byte of the zeroed buffer as terminator.
    const size_t len = strnlen(area + offset, static_cast<size_t>(AREA - offset));
    std::memcpy(text, area + offset, len < sizeof text - 1 ? len : sizeof text - 1);
    const int32_t room = static_cast<int32_t>(size) - 1;
    // The width is held between 0 and the room in the buffer, less its terminator.
    Str_copy_pad_dbcs(out, text, width < room ? (width < 0 ? 0 : width) : room);
}

namespace {
void Io_name(char* out, size_t size, int32_t p) { Get_io_point_name(out, static_cast<int32_t>(size), p, 1); }

}  // namespace

// Sets the field's text to the name, preceded in wide fields by a seven-column address. Without a
// point, or when the lookup finds no valid one, seven blanks keep the names aligned. The kind is
// used only when n is not 0, so callers may pass any kind with 0. A null name counts as empty.
void Point_name_row(BDPT_KIND kind, int32_t n, const char* name)
{
    const SCREEN_FIELD* f = Fld();
    char prefix[PREFIX_WIDTH + 2] = {};
    if (f && f->width >= WIDE_FIELD) {
        BDPT_REC rec{};
        if (n != 0) {
            Bdpt_lookup(&rec, kind, n);
            Bdpt_to_text(&rec);
        }
        if (n != 0 && rec.kind != BDPT_KIND_INVALID)
            Format_text(prefix, sizeof prefix, "%-6.6s ", Text_field(prefix, sizeof prefix, rec.text, sizeof rec.text));
        else
            Format_text(prefix, sizeof prefix, "%*c", PREFIX_WIDTH, ' ');
    }
    char text[FV_TEXT_SIZE];
    Format_text(text, sizeof text, "%s%s", prefix, name ? name : "");
    Fv_text(text);
}

char* Format_calc_analog(char* out, size_t size, int32_t code, int32_t tenths)
{
    int32_t v = tenths;
    if (code == UNITS_PSI) {
        code = pv::syst_mmiunits_pres();
        v = Units_to_display_tenths(tenths, DBT_F2PSI);
    } else if (code == UNITS_DEGF) {
        code = pv::syst_mmiunits_temp();
        v = Units_to_display_tenths(tenths, DBT_F2DEGF);
    }
    if (code == UNITS_PPM)
        return Format_text(out, size, "%5d%-3.3s", static_cast<int>(v), Unit_text(code));
    if (v < WHOLE_LOW)
        return Format_text(out, size, "%5d%-3.3s", static_cast<int>(Whole(v)), Unit_text(code));
    return Format_text(out, size, "%5.1f%-3.3s", v / 10.0, Unit_text(code));
}

void Get_user_point_name()
{
    if (!Fld())
        return;
    const int32_t r = Row_ordinal();
    const int32_t t = Db_getval(mis_ucs_point_type, r);
    // An index left behind under type 0 is not read, so such a row shows as not configured.
    const int32_t n = t != TYPE_NONE ? Db_getval(mis_ucs_bp_index, r) : 0;
    Field_value_reset(FV_TEXT);
    Fv_int(n, 0);
    if (n == 0) {
        Point_name_row(BDPT_KIND_OI, 0, Phrase_text(FPH_Not_configured));
        return;
    }
    // For this type the index selects one of two dew points and is not a point number. It must be
    // handled before the name lookup, which would otherwise return the name of point 1 or 2.
    if (t == TYPE_DEWPOINT) {
        const MMI_ID phrase = n == DEWPOINT_GLOBAL ? FPH_Global_Dewpoint : n == DEWPOINT_CIRCUIT ? FPH_Circuit_Dewpoint : FPH_Error;
        Point_name_row(BDPT_KIND_OI, 0, Phrase_text(phrase));
        return;
    }
    // Types other than 2 to 5 are treated as OI and take their name from digi_name.
    const BDPT_KIND kind = t == TYPE_RO ? BDPT_KIND_RO : t == TYPE_SI ? BDPT_KIND_SI : t == TYPE_VO ? BDPT_KIND_VO : BDPT_KIND_OI;
    const bool analog = kind == BDPT_KIND_SI || kind == BDPT_KIND_VO;
    char name[NAME_SIZE] = {};
    Db_gets(name, analog ? anlg_name : digi_name, DB_IDX_POINT, Plain_index(n));
    Point_name_row(kind, n, name);
}

// Shows On or Off for digital types and a number with its unit for analog and dew-point types. An
// unset row shows a blank, and an unlisted type an empty text.
void Get_user_point_value()
{
    if (!Fld())
        return;
    const int32_t r = Row_ordinal();
    const int32_t t = Db_getval(mis_ucs_point_type, r);
    const int32_t n = t != TYPE_NONE ? Db_getval(mis_ucs_bp_index, r) : 0;
    char text[FV_TEXT_SIZE] = {};
    if (n == 0 || t == TYPE_NONE) {
        Fv_text_kind(" ");
        return;
    }
    switch (t) {
    case 1: case TYPE_RO:
        Fv_text_kind(Phrase_text(Db_getval(digi_current_value, DB_IDX_POINT, n) ? FPH_On : FPH_Off));
        return;
    case TYPE_SI: case TYPE_VO: {
        Get_mmi_float_fld(anlg_current_value, DB_IDX_POINT, n);
        // The range is checked here because n - 1 indexes the table directly; a point outside it
        // counts as type 0.
        const int32_t type = In(n, 1, POINTS) ? pv::anlg_value_type(n - 1) : 0;
        const char* unit = In(type, LIGHT_TYPE_FIRST, LIGHT_TYPE_LAST)
                               ? Phrase_text(pv::lite_photo_display_type() ? FPH_fc : FPH_PERCENT)
                               : Unit_text(Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, n));
        // The number comes from field_value, so Get_mmi_float_fld must have run first.
        Format_text(text, sizeof text, "%.1f%s", field_value.mmi_fld_value.d, unit);
        break;
    }
    case TYPE_DEWPOINT: {
        // Only the global and the circuit dew point exist; any other index shows nothing.
        if (n != DEWPOINT_GLOBAL && n != DEWPOINT_CIRCUIT)
            break;
        const int32_t pnum = n == DEWPOINT_GLOBAL ? glob_calculated_dewpoint : rfct_inside_dewpoint;
        Get_mmi_float_fld(pnum);
        Format_text(text, sizeof text, "%.1f%s", field_value.mmi_fld_value.d, Unit_text(Db_get_units(nullptr, pnum)));
        break;
    }
    default: break;
    }
    Fv_text(text);
    // The analog and dew-point cases loaded the field as a float, so the kind is set to text for
    // the string built here.
    field_value.mmi_fld_kind = FV_TEXT;
}

// The field's bnum names the parameter that holds the point number, and its pnum the parameter
// that holds the point's name. A number of 0 shows as not configured.
void Get_existing_board_name()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    const int32_t b = f->bnum;
    // The generic parameter must be in cur_dim before the next read, which uses cur_dim as its
    // index. It stays set after the return.
    if (b == octl_generic_value)
        cur_dim[DK_GPARM] = Db_getval(octl_generic_param_list, static_cast<int32_t>(f->ordinal));
    const int32_t n = Db_getval(Field_first_index(f), DB_IDX_VECTOR, cur_dim);
    Field_value_reset(FV_TEXT);
    Fv_int(n, 0);
    if (n == 0) {
        Point_name_row(BDPT_KIND_OI, 0, Phrase_text(FPH_Not_configured));
        return;
    }
    const bool oi = b == gsp_oi_bpidx || b == rfct_alarm_override_oi_bpidx || b == hvac_mntr_phloss ||
                    (b == octl_generic_value && f->pnum == digi_name);
    char name[NAME_SIZE] = {};
    // The name is read only if its element is smaller than the buffer; otherwise it stays empty.
    if (Db_parm_info(DBI_ELEM_SIZE, f->pnum) < NAME_SIZE)
        Db_gets(name, f->pnum, DB_IDX_POINT, Plain_index(n));
    Point_name_row(oi ? BDPT_KIND_OI : BDPT_KIND_SI, n, name);
}

// Finds the lowest point whose units are 0, which marks it as unused. With points 1 and 2 in use
// and 3 unused, the value is 3 and the text ends in -03. If none is unused, the value is 0 and the
// text ends in -00.
void Get_new_calpt_num()
{
    if (!Fld())
        return;
    int32_t free_point = 0;
    for (int32_t p = 1; p <= CAL_POINTS && !free_point; ++p)
        if (pv::cal_formula_units(p - 1) == 0)
            free_point = p;
    Fv_int(free_point, 0);
    Fv_printf("%-2.2s-%02d", Phrase_text(FPH_Ca), static_cast<int>(free_point));
}

void Display_calpt_info()
{
    if (!Fld())
        return;
    char line[FV_TEXT_SIZE];
    if (Row_ordinal() == 0) {
        Format_text(line, sizeof line, "%-5.5s %-17.17s  %-7.7s %.7s", Phrase_text(FPH_Point), Phrase_text(FPH_Description),
                    Phrase_text(FPH_Value), Phrase_text(FPH_Status));
        Fv_text_kind(line);
        return;
    }
    // Row 0 is the heading, so row 1 of the first page is the first listed point. A row past the
    // list gets point 0, whose units of 0 lead to the dashes below.
    const int32_t p = Listed_point(Row_e());
    const int32_t u = In(p, 1, CAL_POINTS) ? pv::cal_formula_units(p - 1) : 0;
    const int32_t v = In(p, 1, CAL_POINTS) ? pv::cal_point_value(p - 1) : 0;
    char value[FV_TEXT_SIZE];
    if (u == CAL_UNITS_DIGITAL)
        Format_text(value, sizeof value, "   %s", Phrase_text(v > 0 ? FPH_On : FPH_Off));
    else if (!In(u - CAL_UNITS_ANALOG, 0, UNITS_CODES - 1))
        Format_text(value, sizeof value, "   ---");
    else
        Format_calc_analog(value, sizeof value, u - CAL_UNITS_ANALOG, v);
    char name[NAME_SIZE] = {};
    Io_name(name, sizeof name, p);
    char id[NAME_ID_CHARS + 1] = {};
    // The name is cut by position: five characters of identifier, then the description from index
    // 6, less one leading blank. A name of six characters or fewer has no description.
    std::memcpy(id, name, NAME_ID_CHARS);
    const size_t len = std::strlen(name);
    const char* description = "";
    if (len > NAME_TEXT_AT)
        description = name + NAME_TEXT_AT + (name[NAME_TEXT_AT] == ' ' ? 1 : 0);
    const int32_t status = In(p, 1, CAL_POINTS) ? pv::dbsy_point_status_cal(p - 1) : 0;
    // The value column holds exactly eight characters, five for the number and three for the unit.
    Format_text(line, sizeof line, "%-5.5s %-17.17s %-8.8s %.7s", id, description, value, List_entry_text(LIS_COMM_STATUS, status));
    Fv_text_kind(line);
}

void Get_calpt_val()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    // Row 0 stands for the selected point, and the other rows for entries of the paged list.
    const int32_t p = Row_ordinal() == 0 ? Selected_calpt() : Listed_point(Row_e());
    Field_value_reset(FV_INT);
    if (!In(p, 1, CAL_POINTS)) {
        Fv_int(0, 0);
        return;
    }
    int32_t value = Db_getval(f->pnum, p);
    // Pressure and temperature are stored under fixed codes but named by the display setting. A
    // stored 7 with display temperature code 4 becomes 4 + 4 = 8.
    if (f->pnum == cal_formula_units) {
        if (value == CAL_UNITS_PSI)
            value = CAL_UNITS_ANALOG + pv::syst_mmiunits_pres();
        else if (value == CAL_UNITS_DEGF)
            value = CAL_UNITS_ANALOG + pv::syst_mmiunits_temp();
        Fv_int(value, 0);
        Fv_text(Io_type_name(value, IO_CLASS_UNITS));
        return;
    }
    Fv_int(value, 0);
    // Style 0 reads "<Clear>" only on a point that has units; an unused point gets the table's
    // name for 0.
    if (f->pnum == cal_formula_style)
        Fv_text(value == 0 && pv::cal_formula_units(p - 1) != 0 ? "<Clear>" : Io_type_name(value, IO_CLASS_STYLE));
}

// Serves two kinds of cell, told apart by the column in bnum. Column 8 shows the live status and
// value of a line or of the whole point, and the other columns show the formula as laid out in the
// list tables.
void Get_calpt_cell()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    const int32_t r = f->ordinal;
    char text[FV_TEXT_SIZE] = {};
    if (f->bnum != STATUS_COLUMN) {
        // Cells are numbered 16 to a row, so column 3 of row 2 is cell 35.
        const int32_t c = Plain_index(f->bnum + CELLS_PER_ROW * static_cast<int64_t>(r));
        // The cell's number as the editor keeps it: the layout stores it as the list's value
        // (tenths of a real, a whole number or a token as it stands).
        const int32_t raw = Saturate_round(Db_getfval(list_setpoint, c));
        switch (f->type) {
        case FT_ST:
            Cell_text(text, sizeof text, c, f->width);
            Fv_text_kind(text);
            break;
        case FT_DY:
            Cell_text(text, sizeof text, c, f->width);
            Fv_text_kind(text);
            field_value.mmi_fld_value.i = raw;
            // The number is stored after the text has been set, so the field carries both the
            // shown text and the value to edit.
            break;
        case FT_IN: Fv_int(raw, FV_MIN_NONE); break;
        // The raw number is in tenths here: 725 becomes 72.5.
        case FT_FL: Fv_real(raw / 10.0, FV_MIN_FLOAT_SIGNED); break;
        case FT_TI: Fv_int(Db_getval(list_sched_on, c), 0); break;
        case FT_ON: Fv_int(Db_getval(list_sched_days, c), 0); break;
        default: Fv_text_kind("?"); break;
        }
        return;
    }
    Field_value_reset(FV_TEXT);
    const int32_t point = Selected_calpt();
    int32_t s = 0, unit = 0, value = 0, type_byte = 0;
    // Rows 1 to 13 are formula lines, and the remaining rows concern the point as a whole. With no
    // point selected everything stays 0, so the value text comes out empty.
    if (In(r, 1, LINE_ROWS)) {
        if (point) {
            s = pv::cal_line_status(point - 1, r - 1);
            const uint8_t* line = pv::cal_formula_line(point - 1, r - 1);
            unit = line[LINE_UNIT_BYTE];
            type_byte = line[LINE_TYPE_BYTE];
            value = pv::cal_line_value(point - 1, r - 1);
        }
    } else {
        if (point) {
            s = pv::dbsy_point_status_cal(point - 1);
            unit = pv::cal_formula_units(point - 1);
            value = pv::cal_point_value(point - 1);
        }
        // This row is the heading of the result and explains the mark used beside it, so it
        // returns before any value is formatted.
        if (r == ROW_CURRENT) {
            char state[FV_TEXT_SIZE] = {};
            if (s == STATE_OFFLINE)
                Format_text(state, sizeof state, " (%c = %s)", '*', "Offline");
            else if (s == STATE_STARTUP)
                Format_text(state, sizeof state, " (%c = %s)", '*', "Startup");
            else if (s >= STATE_ERROR)
                Format_text(state, sizeof state, " (%c = %s)", '?', "Error");
            Format_text(text, sizeof text, "%s%s", Phrase_text(FPH_Current_Value), state);
            Fv_text(text);
            return;
        }
        // Point statuses above 2 are folded into one unknown state; otherwise a status of 4 to 6
        // would be taken for a line's true or false state below.
        if (s > STATE_STARTUP)
            s = STATE_UNKNOWN;
    }
    static_assert(LINE_SIZE > LINE_UNIT_BYTE);
    switch (s) {
    case STATE_OFFLINE: case STATE_ONLINE: case STATE_STARTUP: case STATE_UNKNOWN:
        Status_value_text(text, sizeof text, unit, value, type_byte);
        // The mark replaces the leading blank of the value. An empty text stays empty, so a line
        // without a value gets no mark.
        if (text[0] && s != STATE_ONLINE)
            text[0] = s == STATE_UNKNOWN ? '?' : '*';
        break;
    case STATE_FALSE_FIRST: case STATE_TRUE: case STATE_FALSE_LAST:
        // The state decides only the mark, with 5 unmarked; the word comes from the value.
        Format_text(text, sizeof text, "%c(%-.5s)", s == STATE_TRUE ? ' ' : '*', value ? "true" : "false");
        break;
    default:
        Format_text(text, sizeof text, "?(%-.5s)", Phrase_text(FPH_error));
        break;
    }
    Fv_text(text);
}

// Writes the title parts, with row 1 as the main title. The silent edit denial is what marks the
// status view; there the other rows read "Status", while in configuration they stay empty. Outside
// the main calculations screen, the title uses the selected point's name.
void Get_view_string()
{
    if (!Fld())
        return;
    const bool status_view = edit_denied_phrase == EDIT_DENIED_SILENT;
    const bool first = Row_ordinal() == 1;
    char text[FV_TEXT_SIZE] = {};
    if (current_screen_moi == SCREEN_CALCS_MAIN) {
        if (status_view)
            Format_text(text, sizeof text, "%s", first ? "Calculations" : "Status");
        else if (first)
            Format_text(text, sizeof text, "%s %s", "Configure", "Calculations");
    } else {
        char name[NAME_SIZE] = {};
        Io_name(name, sizeof name, Selected_calpt());
        if (status_view)
            Format_text(text, sizeof text, "%s", first ? name : "Status");
        else if (first)
            Format_text(text, sizeof text, "%s %s", "Configure", name);
    }
    Fv_text_kind(text);
}
