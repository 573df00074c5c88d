/*
 * Runs the list and detail screens of the calculated points, with the edits made on them and on
 * the unit settings. Entering the detail screen first settles the undo history, then sets which
 * tokens may be picked, finds the separator row and computes the point, and last lays out the
 * stored formula. The layout goes two ways: into the view and cell arrays that the getters read,
 * and into the web's formula tables. A put copies one line record, checks and changes one cell,
 * and writes the whole record back. Layouts, line rows and undo snapshots are file-wide and belong
 * to one point at a time.
 */
#include "screens/points/calpoints.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "Mmi/undo.h"
#include "db/changes/chg_cal.h"
#include "db/changes/chg_cmd.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "control/common/iocalc.h"
#include "db/ioname.h"
#include "screens/points/bdptlists.h"
#include "screens/common/members.h"
#include "screens/common/pointlist.h"
#include "screens/common/valentry.h"

int32_t calpt_separator_row = 0;

namespace {

constexpr int32_t ROWS_MAIN = 14;
constexpr int32_t LINE_REFS = 9;                 // lines that others may name
constexpr int32_t SEPARATOR_ROW_BASE = 7;        // the separator on line n stands on row 7 + n
constexpr int32_t SEPARATOR_ROW_NONE = 17;
constexpr uint8_t BCAST_RECEIVED_MODE = 2;
constexpr int32_t CONFIGURED_TABLES = 2;         // the analog and digital point records
constexpr int32_t POINTS_PER_TABLE = DIM_SIZE_BPIDX;
constexpr int32_t VALUE_TYPES_FIXED = DBUNITS_PER_SITYP_COUNT;
constexpr int32_t VALUE_TYPE_CONV_LAST = 73;
constexpr int32_t UNIT_CODE_LAST = 24;
constexpr int32_t UNIT_PRESSURE = 1, UNIT_TEMPERATURE = 3;
constexpr int32_t PRES_DISPLAY_PSI = 1, TEMP_DISPLAY_DEGF = 3;
constexpr int32_t UNITS_ANALOG_FIRST = 4, UNITS_ANALOG_TOP = 28;
constexpr uint8_t STYLE_RECEIVE_DIGITAL = 35, STYLE_RECEIVE_ANALOG = 45;
constexpr int32_t TOKEN_LINE_REF_RESULT = 151, TOKEN_LINE_REF_FIRST = 181, TOKEN_LINE_REF_ARG = 201;
// The token of a sensor line is 74 plus its unit code, so the highest unit code, 24, gives 98.
constexpr int32_t TOKEN_RO = 71, TOKEN_OI = 72, TOKEN_VO = 73, TOKEN_SI = 74, TOKEN_SI_LAST = 98;
constexpr int32_t TOKEN_LOGIC = 133;
constexpr int32_t TOKEN_PAST_VALID = 248;
constexpr int32_t TIME_LAST = 2359, MASK_LAST = 255, NUMBER_LAST = 32767;
constexpr double TENTHS = 10.0, HALF_TENTH = 0.05;
constexpr size_t TITLE_WIDTH_MAX = 40;
constexpr int32_t TITLE_SIZE = 64;
constexpr int32_t POINT_NAME_MODE = 1;   // the point's name without its address

// The first and further operand tokens of a formula line.
constexpr uint8_t FIRST_OPERANDS[] = {181, 182, 183, 184, 185, 186, 187, 188, 189, 195};
// Operand_byte accepts these codes and 0 for the further operands of an ordinary line. A new
// operand token has to be added here before it can be stored.
constexpr uint8_t FURTHER_OPERANDS[] = {201, 202, 203, 204, 205, 206, 207, 208, 209, 215, 221, 222,
                                        231, 232, 234, 235, 237, 238, 245, 246, 247, 248};

// Display-unit variants of line tokens, stored as their stored-unit token.
struct TOKEN_PAIR {
    uint8_t shown, stored;
};
// The pairs are used both ways: Shown_token goes from stored to shown for the layout, and
// Put_calpt_cell goes back before it stores a pick. A pair missing here would let the shown
// variant reach the database.
constexpr TOKEN_PAIR STORED_TOKENS[] = {{76, 75}, {78, 77}, {103, 102}, {105, 104}, {109, 108}};

// One snapshot per undo step: units byte, style byte, description, then the formula lines back to
// back. Snapshot_of and History_restore both rely on this order.
uint8_t calpt_history[CALPT_HISTORY_SIZE][CALPT_SNAPSHOT_SIZE];
// The point the snapshots belong to, 0 for none. The save and restore callbacks take no argument,
// so they learn the point from here.
int32_t history_point = 0;
// The final audit number when the history began. As long as it has not moved, nothing has been
// entered in the audit since.
int32_t noted_audit_number = 0;

template <size_t N>
bool Among(const uint8_t (&set)[N], int32_t v)
{
    for (uint8_t t : set)
        if (t == v)
            return true;
    return false;
}

bool Class_token(int32_t t, uint8_t cls)
{
    // The range test must come first, because the token is the index into the type table.
    return t >= 0 && t <= TOKEN_PAST_VALID && io_type_table[static_cast<size_t>(t)].cls == cls;
}

int32_t Current_point() { return cur_dim[DK_CALPT]; }
bool Valid_point(int32_t c) { return c >= 1 && c <= CALPT_COUNT; }

void Enable(int32_t token, bool on)
{
    // Tokens outside the table are ignored, so callers may pass a computed token without checking
    // it.
    if (token >= 0 && token < CALPT_TOKENS)
        pv::set::list_enable(token, on ? 1 : 0);
}

void Snapshot_of(int32_t c, uint8_t* out)
{
    // The accessors count points from 0, so the caller must have checked that c is at least 1.
    out[0] = pv::cal_formula_units(c - 1);
    out[1] = pv::cal_formula_style(c - 1);
    std::memcpy(out + 2, pv::cal_formula_desc(c - 1), CALPT_DESC_SIZE);
    for (int32_t l = 0; l < CALPT_LINES; ++l)
        std::memcpy(out + 2 + CALPT_DESC_SIZE + l * CALPT_LINE_SIZE, pv::cal_formula_line(c - 1, l), CALPT_LINE_SIZE);
}

uint8_t* History_slot()
{
    // A ring position outside the snapshot array gives null, and each caller then leaves the
    // history alone.
    const int32_t at = undo_ring.current;
    return at >= 0 && at < CALPT_HISTORY_SIZE ? calpt_history[at] : nullptr;
}

void History_save()
{
    // Called by the ring through undo_ring.save and directly by History_reset. It overwrites the
    // current slot with the point as the database has it now.
    uint8_t* slot = History_slot();
    if (slot && Valid_point(history_point))
        Snapshot_of(history_point, slot);
}

void History_restore()
{
    const uint8_t* slot = History_slot();
    if (!slot || !Valid_point(history_point))
        return;
    // The stored description may fill its field without a terminator, so the copy has one more
    // byte, set to zero.
    char desc[CALPT_DESC_SIZE + 1] = {};
    std::memcpy(desc, slot + 2, CALPT_DESC_SIZE);
    Gl_puts(desc, cal_restore_desc);
    for (int32_t l = 0; l < CALPT_LINES; ++l)
        Gl_puta(slot + 2 + CALPT_DESC_SIZE + l * CALPT_LINE_SIZE, cal_restore_line, l + 1);
    // The command carries just the point, units and style. The description and the lines go
    // through the restore parameters, so these must be filled before the command is sent.
    const int32_t command[] = {DB_CMD_CAL_RESTORE, history_point, slot[0], slot[1]};
    Db_cmd_send(command, 4);
}

bool Differs_from_history(int32_t c)
{
    // With no slot there is nothing to compare against, and the answer is that nothing changed.
    const uint8_t* slot = History_slot();
    if (!slot)
        return false;
    uint8_t now[CALPT_SNAPSHOT_SIZE];
    Snapshot_of(c, now);
    return std::memcmp(now, slot, CALPT_SNAPSHOT_SIZE) != 0;
}

void History_reset(int32_t c)
{
    // The ring is cleared before its size and callbacks are set, and the first save comes last
    // because it needs both the ring position and history_point. That first snapshot is the state
    // the user can step back to.
    undo_ring = UNDO_RING{};
    undo_ring.size = CALPT_HISTORY_SIZE;
    undo_ring.save = History_save;
    undo_ring.restore = History_restore;
    history_point = c;
    noted_audit_number = pv::audu_final_anum(0);
    History_save();
}

void Calpt_refresh()
{
    // Installed as the screen's refresh hook, so the displayed point is computed again on a
    // refresh. The selection may have become invalid meanwhile, hence the check.
    if (Valid_point(Current_point()))
        Calc_io_point(Current_point());
}

// The unit code a point walk uses: pressure and temperature in their display units.
int32_t Display_unit(int32_t code)
{
    if (code == UNIT_PRESSURE)
        return Db_getval(syst_mmiunits_pres);
    if (code == UNIT_TEMPERATURE)
        return Db_getval(syst_mmiunits_temp);
    return code;
}

void Enable_si_unit(int32_t code)
{
    // The stored code is checked before it is converted. Code 3 with a temperature setting of 4
    // enables token 74 + 4 = 78.
    if (code < 0 || code > UNIT_CODE_LAST)
        return;
    Enable(TOKEN_SI + Display_unit(code), true);
}

int32_t Value_type_unit(int32_t vt)
{
    // The first value types take their unit from a fixed table, and those up to 73 from the
    // conversion settings, where numbering starts again at 1. The -1 for other types is ignored by
    // Enable_si_unit.
    if (vt >= 1 && vt <= VALUE_TYPES_FIXED)
        return dbunits_per_sityp[vt - 1];
    if (vt > VALUE_TYPES_FIXED && vt <= VALUE_TYPE_CONV_LAST)
        return Db_getval(mis_conv_dbunits, vt - VALUE_TYPES_FIXED);
    return -1;
}

// The point of the row, or the current point (none past the list).
int32_t Row_point()
{
    const int32_t row = Row_ordinal();
    // Ordinal 0 means the field is not in a list row, so the put applies to the point of the
    // detail screen.
    if (row == 0)
        return Current_point();
    const int32_t e = Row_entry();
    if (e < 1 || e > bdpt_list_len)
        return 0;
    return pv::list_mmi_bp(e);
}

int32_t Field_number_tenths(double display, int32_t row)
{
    // A negative row means no conversion. Adding half a tenth away from zero before the cut rounds
    // both signs alike: 21.26 becomes 213 and -21.26 becomes -213.
    const double stored = row >= 0 ? Units_from_display_d(display, row) : display;
    return static_cast<int32_t>((stored + (stored >= 0 ? HALF_TENTH : -HALF_TENTH)) * TENTHS);
}

double Entered_number()
{
    // Whatever is not of the float class is read from the integer member, which is also how the
    // value of a picked list entry arrives.
    return (field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_FLOAT ? field_value.mmi_fld_value.d
                                                                  : static_cast<double>(field_value.mmi_fld_value.i);
}

// The value (bytes 2-3) of a line with token `token`; false when the entry breaks its rule.
bool Line_value(int32_t token, int16_t* value)
{
    const double number = Entered_number();
    const int32_t whole = static_cast<int32_t>(number);
    int32_t v = 0;
    // A point line keeps the number as entered: positive for an I/O point, negative for a
    // calculated point, so -5 is calculated point 5. Point_reference_ok checks afterwards that it
    // exists.
    if (token >= TOKEN_RO && token <= TOKEN_SI_LAST) {
        v = whole;
    } else if (token >= 101 && token <= 106) {
        // Tokens 102 and 104 are converted from display to stored units. The others in this range
        // are kept as typed, in tenths.
        const int32_t row = token == 102 ? DBT_F2PSI : token == 104 ? DBT_F2DEGF : -1;
        v = Field_number_tenths(number, row);
    } else if (token == 107) {
        // This number is clamped to 0 through 32767, whereas times and refrigerants out of range
        // are refused.
        v = whole < 0 ? 0 : whole > NUMBER_LAST ? NUMBER_LAST : whole;
    } else if (token == 108) {
        v = Field_number_tenths(number, DBT_F2DEGFD);
    } else if (token == CAL_OP_SCHED || token == CAL_OP_SCHED_PAIR) {
        // The time is hours x 100 + minutes in one number, so 18:30 is 1830.
        if (whole < 0 || whole > TIME_LAST)
            return false;
        v = whole;
    } else if (token == CAL_OP_REFRIG) {
        if (whole < 0 || whole > CAL_REFRIG_MAX)
            return false;
        v = whole;
    } else {
        // The remaining lines take a token as their first operand, and 0 leaves the operand empty.
        if (whole != 0 && !Among(FIRST_OPERANDS, whole))
            return false;
        v = whole;
    }
    // The value must fit the two bytes of the line. In tenths that ends at 3276.7, so an entry of
    // 4000.0 on token 101 gives 40000 and is refused.
    if (v < INT16_MIN || v > INT16_MAX)
        return false;
    *value = static_cast<int16_t>(v);
    return true;
}

// The point a point line names must exist when the line is stored: a calculated point (-1 to
// -96) other than the one being edited and with units set, or a point of the line's kind.  A formula that names itself would compute from its own last value, and one that
// names a deleted point from a value nothing updates any more.  0 (no point yet) is always taken.
bool Point_reference_ok(int32_t c, int32_t token, int32_t v)
{
    if (token < TOKEN_RO || token > TOKEN_SI_LAST || v == 0)
        return true;
    if (v < 0) {
        // A negative value is turned back into the number of the calculated point. The range test
        // stands first because the number is then used as an index.
        const int32_t other = -v;
        return other <= CALPT_COUNT && other != c && pv::cal_formula_units(other - 1) != 0;
    }
    // The points of the kind, as the line's pick list offers them.
    const BDPT_KIND kind = Cal_op_point_kind(token);
    // Element 0 receives the count and the points follow from element 1. A failed listing refuses
    // the entry instead of accepting a point that could not be checked.
    uint8_t points[POINTS_PER_TABLE + 1] = {};
    if (kind > BDPT_KIND_VO || Bdpt_list_by_name(points, sizeof points, kind, nullptr, "") != 0)
        return false;
    for (int32_t i = 1; i <= points[0]; ++i)
        if (points[i] == v)
            return true;
    return false;
}

bool Operand_byte(int32_t token, int32_t v)
{
    // The same four bytes mean different things by line: a bit mask on schedule lines, a reference
    // from a short range on refrigerant lines, and an operand token elsewhere.
    if (token == CAL_OP_SCHED || token == CAL_OP_SCHED_PAIR)
        return v >= 0 && v <= MASK_LAST;
    if (token == CAL_OP_REFRIG)
        return v == 0 || (v >= CAL_REF_ARG_FIRST && v <= CAL_REF_ARG_LAST);
    return v == 0 || Among(FURTHER_OPERANDS, v);
}

// The view fields of the calculated-point screens in configuration mode: the first one as wide as
// its title, the second one hidden.
void Configuration_titles(const char* title)
{
    // Counts the view fields met so far, since the first is handled differently from those after
    // it. A title of 25 characters makes the first field 25 wide, and one longer than 40 is held
    // to 40.
    int32_t seen = 0;
    const size_t width = std::strlen(title);
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        if (f.get_id != GEF_Get_view_string)
            continue;
        if (seen++ == 0)
            f.width = static_cast<uint8_t>(width < TITLE_WIDTH_MAX ? width : TITLE_WIDTH_MAX);
        else
            f.cond_id = VIF_no_func;
    }
}


// ---------------------------------------------------------------------------------------------
// Line layout: each formula line is drawn as one text row of list_view (the line's screen row);
// a cell's text is read from its column of that row (list_cfgidx: row x 41 + column) and its
// value from list_setpoint, list_sched_on and list_sched_days (cell index = first index + 16 x
// line); the cells of the screen take the columns, widths and field types of the layout.
constexpr int32_t VIEW_ROW_SIZE = 41;
// One less than the row size, which leaves the last byte of a row for the terminator.
constexpr int32_t VIEW_COLUMNS = 40;
constexpr int32_t CELLS_PER_LINE = 16;
// Seven of the 16 slots per line are used. Cell 1 is the token, cell 3 the value and cells 4 to 7
// the operands, the numbering Put_calpt_cell expects.
constexpr int32_t LINE_CELLS = 7;                // token, rule, value, four operands
constexpr int32_t FIRST_LINE_ROW = 7;            // line l stands on row 7 + l
constexpr int32_t FORMULA_LAST_ROW = FIRST_LINE_ROW + CALPT_LINES + 1;   // line 13 below a separator
constexpr uint8_t JUSTIFY_LEFT = 0, JUSTIFY_RIGHT = 2;
constexpr int32_t LABEL_WIDTH = 5, VALUE_COLUMN = 6;
constexpr int32_t RESULT_COLUMN = 25;
constexpr int32_t TOKEN_TRUE = 195;
constexpr char DAY_LETTERS[] = "SMTWRFA";
constexpr char HOLIDAY_DIGITS[] = "12345678";

// Where one cell stands in its line. When used is false the cell is hidden, and the other members
// are zero.
struct CELL_PLACE {
    bool used;
    uint8_t col, width, type, justify, editable;
};

struct LINE_LAYOUT {
    char text[VIEW_ROW_SIZE];
    CELL_PLACE cell[LINE_CELLS + 1];   // by first index 1-7
    float setpoint[LINE_CELLS + 1];
    int32_t sched_on;
    int32_t sched_days;
};

// The phrase ids of the token names, looked up once per installation of the phrases.
const char* token_phrase_names[CALPT_TOKENS];
uint16_t token_phrase_ids[CALPT_TOKENS];
DB_PHRASE_NAME_TABLE token_phrases{token_phrase_names, token_phrase_ids, CALPT_TOKENS, 0};

const char* Token_text(int32_t t)
{
    if (t < 0 || t >= CALPT_TOKENS || !io_type_table[static_cast<size_t>(t)].phrase)
        return "";
    // Entry 0 doubles as the sign that the names are filled in. Missing phrases are stored as
    // empty strings instead of null, so the test holds even if token 0 has no phrase.
    if (!token_phrase_names[0])
        for (int32_t k = 0; k < CALPT_TOKENS; ++k)
            token_phrase_names[k] = io_type_table[static_cast<size_t>(k)].phrase ? io_type_table[static_cast<size_t>(k)].phrase : "";
    const uint32_t id = Db_phrase_table_id(&token_phrases, t);
    return id ? Phrase_text(static_cast<MMI_ID>(id)) : "";
}

// Writes text into the row from column col, at most width characters.
void Put_text(LINE_LAYOUT* L, int32_t col, int32_t width, const char* text)
{
    // Copies characters without a terminator, so the spaces and texts already in the row past the
    // copied part survive.
    for (int32_t i = 0; i < width && text[i] && col + i < VIEW_COLUMNS; ++i)
        L->text[col + i] = text[i];
}

void Place(LINE_LAYOUT* L, int32_t k, int32_t col, int32_t width, uint8_t type, uint8_t justify, const char* text,
           float setpoint = 0.0f)
{
    // A cell outside 1 to 7 or starting past the last column is dropped. One that starts inside
    // but runs over is narrowed, so column 38 with width 5 becomes width 2.
    if (k < 1 || k > LINE_CELLS || col >= VIEW_COLUMNS)
        return;
    if (col + width > VIEW_COLUMNS)
        width = VIEW_COLUMNS - col;
    L->cell[k] = CELL_PLACE{true, static_cast<uint8_t>(col), static_cast<uint8_t>(width), type, justify, 1};
    L->setpoint[k] = setpoint;
    // Padding to the full width makes the text overwrite whatever stood under the cell, and gives
    // right-justified numbers their leading spaces.
    char padded[VIEW_ROW_SIZE] = {};
    std::snprintf(padded, sizeof padded, justify == JUSTIFY_RIGHT ? "%*.*s" : "%-*.*s", width, width, text);
    Put_text(L, col, width, padded);
}

// The label of line l (1-9) of point c as its references show it.
void Line_label(char* out, size_t size, int32_t c, int32_t l)
{
    out[0] = '\0';
    if (l < 1 || l > CALPT_LINES)
        return;
    // Byte 0 of a line is its token. Point lines show two characters of the token's name and other
    // lines three, followed by the line number.
    const int32_t t = pv::cal_formula_line(c - 1, l - 1)[0];
    const bool point_line = t >= TOKEN_RO && t <= TOKEN_SI_LAST;
    std::snprintf(out, size, point_line ? "%-2.2s%d" : "%-3.3s%d", Token_text(t), static_cast<int>(l));
}

// The text of an operand token: a line reference by its line's label, else the token's text.
void Operand_text(char* out, size_t size, int32_t c, int32_t t, int32_t first_ref)
{
    if (t >= first_ref && t < first_ref + LINE_REFS)
        Line_label(out, size, c, t - first_ref + 1);
    else
        std::snprintf(out, size, "%s", t == 0 ? "" : Token_text(t));
}

void Operand_cell(LINE_LAYOUT* L, int32_t c, int32_t k, int32_t col, int32_t width, int32_t t, int32_t first_ref)
{
    // The token also goes into the cell's value, so that the getter can return the code along with
    // its text.
    char text[VIEW_ROW_SIZE];
    Operand_text(text, sizeof text, c, t, first_ref);
    Place(L, k, col, width, FT_DY, JUSTIFY_LEFT, text, static_cast<float>(t));
}

// The token shown for a stored one: the display-unit variants of pressures and temperatures.
int32_t Shown_token(int32_t t)
{
    const bool bar = Db_getval(syst_mmiunits_pres) != PRES_DISPLAY_PSI;
    const bool degc = Db_getval(syst_mmiunits_temp) != TEMP_DISPLAY_DEGF;
    // Tokens 75 and 102 follow the pressure setting and the other pairs the temperature setting.
    // Outside psi, stored 102 is shown as 103.
    for (const TOKEN_PAIR& p : STORED_TOKENS)
        if (t == p.stored && ((p.stored == 75 || p.stored == 102) ? bar : degc))
            return p.shown;
    return t;
}

void Lay_out_line(LINE_LAYOUT* L, int32_t c, int32_t l, bool after_separator)
{
    // Layouts are kept between publishes, so the old cells must be wiped first or a cell of the
    // previous formula would stay marked as used.
    std::memset(L, 0, sizeof *L);
    std::memset(L->text, ' ', VIEW_COLUMNS);
    CAL_TOKEN rec;
    std::memcpy(&rec, pv::cal_formula_line(c - 1, l - 1), sizeof rec);
    const int32_t t = rec.op;
    const int32_t shown = Shown_token(t);
    char label[VIEW_ROW_SIZE] = {};
    // Lines below the separator carry no label, in step with Calpt_permission_mask, which disables
    // references to them.
    if (!after_separator)
        Line_label(label, sizeof label, c, l);
    char text[VIEW_ROW_SIZE * 2] = {};
    if (t == CAL_OP_SEPARATOR) {
        char rule[VIEW_COLUMNS + 1];
        std::memset(rule, '_', VIEW_COLUMNS);
        rule[VIEW_COLUMNS] = '\0';
        Place(L, 1, 0, VIEW_COLUMNS, FT_DY, JUSTIFY_LEFT, rule, static_cast<float>(t));
        return;
    }
    if (t == CAL_OP_BLANK)
        return;
    // A result line has its condition in columns 1 to 22 and the result token in column 25. The
    // result is still cell 1, so an edit of it changes the token of the line.
    if (t == CAL_OP_OFF || t == CAL_OP_ON || (t >= CAL_OP_OUT_FIRST && t <= CAL_OP_OUT_LAST)) {
        char result[VIEW_ROW_SIZE];
        Operand_text(result, sizeof result, c, t, TOKEN_LINE_REF_RESULT);
        Place(L, 1, RESULT_COLUMN, LABEL_WIDTH, FT_DY, JUSTIFY_LEFT, result, static_cast<float>(t));
        Operand_cell(L, c, 3, 1, 4, rec.operand, TOKEN_LINE_REF_FIRST);
        Operand_cell(L, c, 4, 6, 3, rec.arg[0], TOKEN_LINE_REF_ARG);
        Operand_cell(L, c, 5, 10, 4, rec.arg[1], TOKEN_LINE_REF_ARG);
        Operand_cell(L, c, 6, 15, 3, rec.arg[2], TOKEN_LINE_REF_ARG);
        Operand_cell(L, c, 7, 19, 4, rec.arg[3], TOKEN_LINE_REF_ARG);
        return;
    }
    // The cell's value is the shown variant, not the stored one, because the permission mask
    // disables the variant that does not match the display units.
    Place(L, 1, 0, LABEL_WIDTH, FT_DY, JUSTIFY_LEFT, label, static_cast<float>(shown));
    if (t >= TOKEN_RO && t <= TOKEN_SI_LAST) {
        // A negative operand names a calculated point, and the range is checked before the name is
        // fetched.
        if (rec.operand < 0 && -rec.operand <= CALPT_COUNT) {
            Get_io_point_name(text, sizeof text, -rec.operand, POINT_NAME_MODE);
        } else if (rec.operand > 0) {
            BDPT_REC r{};
            const BDPT_KIND kind = Bdpt_kind_from_number(io_type_table[static_cast<size_t>(t)].group);
            Bdpt_lookup(&r, kind, rec.operand);
            Bdpt_to_text(&r);
            char name[VIEW_ROW_SIZE] = {};
            if (kind <= BDPT_KIND_VO)
                Db_gets(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, rec.operand);
            if (name[0])
                std::snprintf(text, sizeof text, "%-6.6s %s", r.text, name);
        } else {
            char unit[VIEW_ROW_SIZE] = {};
            // Just sensor tokens above 74 give a positive code here, so the other point lines get
            // no unit prefix.
            const int32_t code = shown - TOKEN_SI;
            if (code > 0)
                std::snprintf(unit, sizeof unit, "%s:", List_entry_text(LIS_UNITS, code));
            std::snprintf(text, sizeof text, "%-7.7s%-14.14s", unit, "Not configured");
        }
        Place(L, 3, VALUE_COLUMN, VIEW_COLUMNS - VALUE_COLUMN, FT_DY, JUSTIFY_LEFT, text, rec.operand);
    } else if ((t >= 101 && t <= 107) || t == 108) {
        const int32_t row = t == 102 ? DBT_F2PSI : t == 104 ? DBT_F2DEGF : t == 108 ? DBT_F2DEGFD : -1;
        // The operand is stored in tenths, so 725 stands for 72.5 before conversion to the display
        // unit. Token 107 is a whole number and is printed straight from the operand instead.
        const double display = row >= 0 ? Units_to_display_d(rec.operand / TENTHS, row) : rec.operand / TENTHS;
        const bool whole = t == 107;
        if (whole)
            std::snprintf(text, sizeof text, "%8d", static_cast<int>(rec.operand));
        else
            std::snprintf(text, sizeof text, "%8.1f", display);
        Place(L, 3, VALUE_COLUMN, 8, whole ? FT_IN : FT_FL, JUSTIFY_RIGHT, text,
              static_cast<float>(whole ? rec.operand : display * TENTHS));
        // Gives the unit number of the shown token: 102 gives 1 and 103 gives 2, while 109 gives
        // 109 - 108 + 3 = 4.
        const int32_t unit = t == 108 ? shown - 108 + UNIT_TEMPERATURE : shown - 101;
        Put_text(L, VALUE_COLUMN + 9, 6, List_entry_text(LIS_UNITS, unit));
    } else if (t == CAL_OP_SCHED || t == CAL_OP_SCHED_PAIR) {
        const bool from = t == CAL_OP_SCHED;
        std::snprintf(text, sizeof text, "%-4.4s:", from ? "From" : "To");
        Put_text(L, VALUE_COLUMN, 5, text);
        // The stored number splits into hours and minutes: 1830 / 100 is 18 and 1830 % 100 is 30.
        std::snprintf(text, sizeof text, "%02d:%02d", rec.operand / 100, rec.operand % 100);
        Place(L, 3, VALUE_COLUMN + 5, 5, FT_TI, JUSTIFY_LEFT, text);
        L->sched_on = rec.operand;
        std::snprintf(text, sizeof text, "%-3.3s:", from ? "Day" : "Holidays");
        Put_text(L, VALUE_COLUMN + 11, 4, text);
        const char* toggles = from ? DAY_LETTERS : HOLIDAY_DIGITS;
        // The width of the toggle cell is the number of its letters or digits, seven for the days
        // and eight for the holidays.
        Place(L, 5, VALUE_COLUMN + 15, static_cast<int32_t>(std::strlen(toggles)), FT_ON, JUSTIFY_LEFT, toggles);
        // The mask belongs to cell 5, and Put_calpt_cell writes cell 5 back to arg[5 - 4], the
        // same byte.
        L->sched_days = rec.arg[1];
    } else if (t == CAL_OP_REFRIG) {
        std::snprintf(text, sizeof text, "%-6.6s:", "Refrig");
        Put_text(L, VALUE_COLUMN, 7, text);
        Place(L, 3, VALUE_COLUMN + 7, 5, FT_DY, JUSTIFY_LEFT, List_entry_text(LIS_REFRIGERANT, rec.operand), rec.operand);
        const int32_t unit = rec.cls == 5 ? UNIT_TEMPERATURE : UNIT_PRESSURE;
        char ref[VIEW_ROW_SIZE];
        Operand_text(ref, sizeof ref, c, rec.arg[1], TOKEN_LINE_REF_ARG);
        std::snprintf(text, sizeof text, "%3.3s: %-4.4s", List_entry_text(LIS_UNITS, unit), ref);
        // The second reference is cell 5, not 4, because it is kept in arg[1].
        Place(L, 5, VALUE_COLUMN + 13, 9, FT_DY, JUSTIFY_LEFT, text, rec.arg[1]);
    } else if (t == CAL_OP_DEWPOINT || t == CAL_OP_WETBULB) {
        char ref[VIEW_ROW_SIZE];
        Operand_text(ref, sizeof ref, c, rec.operand, TOKEN_LINE_REF_FIRST);
        std::snprintf(text, sizeof text, "%2.2s:%s", List_entry_text(LIS_UNITS, UNIT_TEMPERATURE), ref);
        Place(L, 3, VALUE_COLUMN, 8, FT_DY, JUSTIFY_LEFT, text, rec.operand);
        Operand_text(ref, sizeof ref, c, rec.arg[1], TOKEN_LINE_REF_ARG);
        std::snprintf(text, sizeof text, "%% %-8.8s:%s", "Humidity", ref);
        Place(L, 5, VALUE_COLUMN + 9, 16, FT_DY, JUSTIFY_LEFT, text, rec.arg[1]);
    } else if (t >= CAL_OP_MIN && t <= CAL_OP_AVG) {
        Operand_cell(L, c, 3, 5, 4, rec.operand, TOKEN_LINE_REF_FIRST);
        for (int32_t k = 0; k < 4; ++k)
            Operand_cell(L, c, 4 + k, 10 + 5 * k, 4, rec.arg[k], TOKEN_LINE_REF_ARG);
    } else if (t == CAL_OP_CALC || t == TOKEN_LOGIC) {
        Operand_cell(L, c, 3, 5, 4, rec.operand, TOKEN_LINE_REF_FIRST);
        // When the first operand is token 195 nothing follows it, so cells 4 to 7 stay unused and
        // hidden.
        if (rec.operand != TOKEN_TRUE) {
            constexpr int32_t COLS[] = {10, 14, 19, 23}, WIDTHS[] = {3, 4, 3, 4};
            for (int32_t k = 0; k < 4; ++k)
                Operand_cell(L, c, 4 + k, COLS[k], WIDTHS[k], rec.arg[k], TOKEN_LINE_REF_ARG);
        }
    }
}

// Writes the line's row and cells for the getter of the cells (list_setpoint holds tenths of the
// value it stands for).
void Publish_line(const LINE_LAYOUT& L, int32_t l, int32_t row)
{
    char text[VIEW_ROW_SIZE] = {};
    std::memcpy(text, L.text, VIEW_COLUMNS);
    pv::set::list_view(row, text);
    // Unused cells are written too, with zeros, so that no value of an earlier formula stays in
    // the arrays.
    for (int32_t k = 1; k <= LINE_CELLS; ++k) {
        const int32_t at = k + CELLS_PER_LINE * l - 1;
        // The position in the view is row x 41 + column, so a cell in column 6 of row 9 starts at
        // 375.
        pv::set::list_cfgidx(at, static_cast<uint16_t>(row * VIEW_ROW_SIZE + L.cell[k].col));
        pv::set::list_setpoint(at, static_cast<int16_t>(std::lround(L.setpoint[k] * TENTHS)));
        if (k == 3)
            pv::set::list_sched_on(at, static_cast<uint16_t>(L.sched_on));
        if (k == 5)
            pv::set::list_sched_days(at, static_cast<uint8_t>(L.sched_days));
    }
}

// The web's formula tables of line l: a token is shown where the layout placed a cell, with the
// cell's field type as its display kind and its width; token 8 stands for the line's value.  A
// blank line offers its first token for a new line.
constexpr int32_t TABLE_TOKENS = 8;
constexpr uint8_t LINE_VALUE_WIDTH = 8;
// A time cell takes the width of the web's time-of-day rows (the width selects the layout).
constexpr uint8_t WEB_TIME_WIDTH = 8;
void Publish_tables(const LINE_LAYOUT& L, int32_t l, int32_t op)
{
    // The tables count lines and tokens from 0. Cells without a place are written as zeros instead
    // of being skipped, so the web does not show an earlier layout.
    for (int32_t k = 1; k <= LINE_CELLS; ++k) {
        const CELL_PLACE& cell = L.cell[k];
        pv::set::list_formula_show(l - 1, k - 1, cell.used ? 1 : 0);
        pv::set::list_formula_token(l - 1, k - 1, cell.used ? cell.type : 0);
        pv::set::list_formula_edit(l - 1, k - 1, cell.used ? cell.editable : 0);
        pv::set::list_formula_wid(l - 1, k - 1, !cell.used ? 0 : cell.type == FT_TI ? WEB_TIME_WIDTH : cell.width);
    }
    if (op == CAL_OP_BLANK) {
        pv::set::list_formula_show(l - 1, 0, 1);
        pv::set::list_formula_token(l - 1, 0, FT_DY);
        pv::set::list_formula_edit(l - 1, 0, 1);
        pv::set::list_formula_wid(l - 1, 0, LABEL_WIDTH);
    }
    // A blank line and the separator compute nothing, so they get no value column.
    const bool valued = op != CAL_OP_BLANK && op != CAL_OP_SEPARATOR;
    pv::set::list_formula_show(l - 1, TABLE_TOKENS - 1, valued ? 1 : 0);
    pv::set::list_formula_token(l - 1, TABLE_TOKENS - 1, 0);
    pv::set::list_formula_edit(l - 1, TABLE_TOKENS - 1, 0);
    pv::set::list_formula_wid(l - 1, TABLE_TOKENS - 1, valued ? LINE_VALUE_WIDTH : 0);
}

bool Formula_cell(const SCREEN_FIELD& f)
{
    // Besides the kind of field, this checks the cell and line numbers, because Lay_out_formula
    // then uses both as indexes into the layouts.
    return (f.put_id == PUF_Put_calpt_cell || f.get_id == GEF_Get_calpt_cell) && f.bnum >= 1 && f.bnum <= LINE_CELLS &&
           f.ordinal >= 1 && f.ordinal <= CALPT_LINES;
}

// The vertical rules of the formula area (the screen's drawn vertical lines that start from the
// column-heading row down) are cut to the lines in use: a rule of the definition lines ends at the
// separator row, or at the last used line when that comes first; a rule of the result area starts
// on the result headings' row below the separator and ends at the last used line, and draws
// nothing when no line follows the separator. Rules outside the formula area stay as they are.
void Cut_rules(int32_t last_row)
{
    const int32_t sep = calpt_separator_row;
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        if (f.get_id != GEF_Custom_vertical_line || f.row < FIRST_LINE_ROW || f.row > FORMULA_LAST_ROW)
            continue;
        int32_t end = last_row;
        // With the separator on row 10 and the last line on row 13, a definition rule from row 8
        // ends at row 10 and is 3 rows long. A result rule moves to row 11 and is also 3 rows
        // long.
        if (f.row <= sep) {
            end = last_row < sep ? last_row : sep;
        } else {
            f.row = static_cast<uint8_t>(sep + 1);
        }
        // For a vertical rule this member is the length in rows, and an end above the start gives
        // 0.
        f.bnum = static_cast<uint16_t>(end >= f.row ? end - f.row + 1 : 0);
    }
}

// The layout of each formula line (1-13) and the row it stands on, as the last publish left them.
LINE_LAYOUT line_layouts[CALPT_LINES + 1];
int32_t line_rows[CALPT_LINES + 1];

void Lay_out_formula(int32_t c)
{
    const LINE_LAYOUT* layouts = line_layouts;
    const int32_t* rows = line_rows;
    // This call fills the layouts and rows that the two pointers above refer to, so it must come
    // before the fields are placed.
    const int32_t lines = Calpt_publish_formula(c);
    // The result headings stand on the row below the separator (the column headings of row 7
    // stay where they are).
    for (int32_t i = 0; i < cur_screen_def.text_count && i < SCREEN_TEXTS_MAX; ++i) {
        SCREEN_TEXT& t = screen_texts[i];
        // The value phrase occurs in both headings. The one on row 7 belongs to the column
        // headings and is left alone.
        const bool heading = t.phrase == FPH_if__first_True_line_ || t.phrase == FPH_Result ||
                             (t.phrase == FPH_Value && t.row != FIRST_LINE_ROW);
        if (heading)
            t.row = static_cast<uint8_t>(calpt_separator_row + 1);
    }
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        if (!Formula_cell(f))
            continue;
        const int32_t l = f.ordinal;
        // Lines past the last one in use get no layout, since their entries may still hold those
        // of another formula. Their cells are hidden like the unused ones.
        const CELL_PLACE* p = l <= lines ? &layouts[l].cell[f.bnum] : nullptr;
        if (!p || !p->used) {
            f.cond_id = VIF_no_func;
            continue;
        }
        f.row = static_cast<uint8_t>(rows[l]);
        f.col = p->col;
        f.width = p->width;
        f.type = p->type;
        f.justify = p->justify;
        f.editable = p->editable;
    }
    // Without lines the last row is 7, which gives rules that start at row 8 or lower a length of
    // 0.
    Cut_rules(lines > 0 ? rows[lines] : FIRST_LINE_ROW);
}

}  // namespace

void Calpt_clear_formula_tables()
{
    // Covers the value token as well as the seven cells, on each line, so that
    // Calpt_publish_formula need write just the lines in use.
    for (int32_t l = 1; l <= CALPT_LINES; ++l)
        for (int32_t k = 1; k <= TABLE_TOKENS; ++k) {
            pv::set::list_formula_show(l - 1, k - 1, 0);
            pv::set::list_formula_token(l - 1, k - 1, 0);
            pv::set::list_formula_edit(l - 1, k - 1, 0);
            pv::set::list_formula_wid(l - 1, k - 1, 0);
        }
}

int32_t Calpt_publish_formula(int32_t c)
{
    // The rows and tables are cleared before the point is checked, so an invalid point leaves an
    // empty formula instead of the previous one.
    std::memset(line_rows, 0, sizeof line_rows);
    Calpt_clear_formula_tables();
    if (!Valid_point(c))
        return 0;
    int32_t lines = 0;
    bool after = false;
    for (int32_t l = 1; l <= CALPT_LINES; ++l) {
        const int32_t t = pv::cal_formula_line(c - 1, l - 1)[0];
        // The first line with token 0 ends the formula, and lines stored behind it are not laid
        // out.
        if (t == 0)
            break;
        line_rows[l] = FIRST_LINE_ROW + l + (after ? 1 : 0);
        Lay_out_line(&line_layouts[l], c, l, after);
        Publish_line(line_layouts[l], l, line_rows[l]);
        Publish_tables(line_layouts[l], l, t);
        // Updated after the line is placed, so the separator itself is not shifted.
        after = after || t == CAL_OP_SEPARATOR;
        lines = l;
    }
    return lines;
}

// The screens are view-only when the second screen is on the stack without the first. In all other
// cases they configure.
bool Calpt_config_mode() { return Screen_on_stack(SCN_11_0101) || !Screen_on_stack(SCN_11_0201); }

void Calpt_permission_mask(int32_t c)
{
    // The mask starts with every token allowed and is then narrowed, so tokens disabled for the
    // previous point do not carry over.
    for (int32_t t = 0; t < CALPT_TOKENS; ++t)
        Enable(t, true);
    // Of each display-unit pair one stays enabled, here 5 and 102 for psi, or 6 and 103 otherwise.
    // This runs before the point is checked, as it holds for any point.
    if (Db_getval(syst_mmiunits_pres) == PRES_DISPLAY_PSI) {
        Enable(6, false);
        Enable(103, false);
    } else {
        Enable(5, false);
        Enable(102, false);
    }
    if (Db_getval(syst_mmiunits_temp) == TEMP_DISPLAY_DEGF) {
        Enable(8, false);
        Enable(105, false);
        Enable(109, false);
    } else {
        Enable(7, false);
        Enable(104, false);
        Enable(108, false);
    }
    if (!Valid_point(c))
        return;
    const int32_t units = pv::cal_formula_units(c - 1);
    if (units == 0)
        return;
    const int32_t slot = pv::dbsy_cal_bp_index(c - 1);
    if (slot != 0) {
        // The slot counts from 1 and leads into the analog or the digital records, so the node
        // type must be known before the mode is read.
        const bool analog = pv::dbsy_cal_node_type(c - 1) == BDPT_KIND_SI;
        const bool receiving = (analog ? pv::anlg_bcast(slot - 1) : pv::digi_bcast(slot - 1)) == BCAST_RECEIVED_MODE;
        // A point that receives its value keeps just the two receive styles. Any other assigned
        // point loses exactly those two.
        if (receiving) {
            Enable(0, false);
            for (int32_t t = CAL_STYLE_D_GENERIC; t <= CAL_STYLE_A_GENERIC + 6; ++t)
                if (Class_token(t, IO_CLASS_STYLE) && t != STYLE_RECEIVE_DIGITAL && t != STYLE_RECEIVE_ANALOG)
                    Enable(t, false);
        } else {
            Enable(STYLE_RECEIVE_DIGITAL, false);
            Enable(STYLE_RECEIVE_ANALOG, false);
        }
    }
    // Point tokens are all turned off here and come back just for kinds that exist, so a user is
    // not offered a line with nothing to choose.
    for (int32_t t = TOKEN_RO; t <= TOKEN_SI_LAST; ++t)
        Enable(t, false);
    for (int32_t cls = 0; cls < CONFIGURED_TABLES; ++cls)
        for (int32_t p = 1; p <= POINTS_PER_TABLE; ++p) {
            const DBSY_POINT_REC r = Db_point_info(cls, p);
            if (r.point == 0)
                continue;
            switch (r.kind) {
            case BDPT_KIND_OI: Enable(TOKEN_OI, true); break;
            case BDPT_KIND_RO: Enable(TOKEN_RO, true); break;
            case BDPT_KIND_VO: Enable(TOKEN_VO, true); break;
            // The unit of a sensor comes from its value type and is then changed to the display
            // unit, which yields the token to enable.
            case BDPT_KIND_SI: Enable_si_unit(Value_type_unit(Db_getval(anlg_value_type, DB_IDX_POINT, r.point))); break;
            default: break;
            }
        }
    // Other calculated points can also serve as inputs, by their units: code 5 gives unit 5 - 4 =
    // 1. The point itself is skipped, in line with Point_reference_ok.
    for (int32_t other = 1; other <= CALPT_COUNT; ++other) {
        if (other == c)
            continue;
        const int32_t u = pv::cal_formula_units(other - 1);
        if (u == CAL_UNITS_DIGITAL_CODE)
            Enable(TOKEN_OI, true);
        else if (u >= UNITS_ANALOG_FIRST && u <= UNITS_ANALOG_TOP)
            Enable_si_unit(u - UNITS_ANALOG_FIRST);
    }
    const bool digital = units == CAL_UNITS_DIGITAL_CODE;
    bool separated = false;
    for (int32_t l = 1; l <= LINE_REFS; ++l) {
        const int32_t tok = pv::cal_formula_line(c - 1, l - 1)[0];
        const int32_t i = l - 1;
        separated = separated || tok == CAL_OP_SEPARATOR;
        // No reference may name the separator or a line after it, a blank line or the second line
        // of a schedule pair. Once the separator is met, the flag holds for the rest of the loop.
        if (separated || tok <= CAL_OP_BLANK || tok == CAL_OP_SCHED_PAIR) {
            Enable(TOKEN_LINE_REF_RESULT + i, false);
            Enable(TOKEN_LINE_REF_FIRST + i, false);
            Enable(TOKEN_LINE_REF_ARG + i, false);
            continue;
        }
        const bool digital_line = tok == TOKEN_RO || tok == TOKEN_OI || tok == CAL_OP_SCHED || tok == TOKEN_LOGIC;
        // A line whose type differs from the point's may not be its result, yet it stays available
        // as an operand in conditions.
        if (digital_line != digital)
            Enable(TOKEN_LINE_REF_RESULT + i, false);
    }
    if (!digital) {
        Enable(CAL_OP_OFF, false);
        Enable(CAL_OP_ON, false);
    }
}

void Init_calpt_main()
{
    flds_per_page = ROWS_MAIN;
    if (Calpt_config_mode()) {
        char title[TITLE_SIZE];
        std::snprintf(title, sizeof title, "%s %s", Phrase_text(FPH_Configure), Phrase_text(FPH_Calculations));
        Configuration_titles(title);
    } else {
        edit_denied_phrase = EDIT_DENIED_SILENT;
    }
    int32_t n = 0;
    for (int32_t c = 1; c <= CALPT_COUNT; ++c)
        if (pv::cal_formula_units(c - 1) != 0)
            pv::set::list_mmi_bp(++n, static_cast<uint8_t>(c));
    pv::set::list_mmi_bp(0, static_cast<uint8_t>(n));
    // Row_point checks list entries against this length, so it must match the count in the list.
    bdpt_list_len = static_cast<uint8_t>(n);
    List_page_check(n);
    Keep_list_focus();
}

void Init_calpt_detail()
{
    const int32_t c = Current_point();
    // Returning here leaves the history, the token mask and the refresh hook as they were.
    if (!Valid_point(c))
        return;
    if (Calpt_config_mode()) {
        char name[TITLE_SIZE] = {}, title[TITLE_SIZE * 2];
        Get_io_point_name(name, sizeof name, c, POINT_NAME_MODE);
        std::snprintf(title, sizeof title, "%-9.9s %s", Phrase_text(FPH_Configure), name);
        Configuration_titles(title);
    } else {
        edit_denied_phrase = EDIT_DENIED_SILENT;
    }
    if (edit_denied_phrase != 0) {
        // View-only screens keep no history. With history_point at 0, the next editable entry
        // starts a new one.
        undo_ring = UNDO_RING{};
        history_point = 0;
    } else if (Shown_screen() != previous_screen || !undo_ring.save || history_point != c) {
        // A history starts afresh on arrival from another screen, when no ring is set up, or when
        // the point has changed.
        History_reset(c);
    } else if (undo_ring.step != 0 || Differs_from_history(c)) {
        // Reached on a redraw of the same screen, after an undo step or a change to the point. The
        // audit entry follows just when the final number has not moved since the history began.
        Ring_browse_step();
        if (pv::audu_final_anum(0) == noted_audit_number) {
            char name[CALPT_DESC_SIZE + 1] = {};
            std::memcpy(name, pv::cal_formula_desc(c - 1), CALPT_DESC_SIZE);
            Audit_phrase_entry(FPH_Formula_config_X, name, "");
        }
    }
    Calpt_permission_mask(c);
    // The separator row must be set before the layout, which places the result headings and cuts
    // the rules by it.
    calpt_separator_row = SEPARATOR_ROW_NONE;
    for (int32_t l = 1; l <= LINE_REFS; ++l)
        if (pv::cal_formula_line(c - 1, l - 1)[0] == CAL_OP_SEPARATOR) {
            calpt_separator_row = SEPARATOR_ROW_BASE + l;
            break;
        }
    refresh_hook = Calpt_refresh;
    // Computes the point once at entry, so the values are there before the first refresh.
    Calc_io_point(c);
    const int32_t style = pv::cal_formula_style(c - 1);
    // A point without units or one that receives its value has no formula to lay out, so the
    // fields keep their places from the screen definition.
    if (pv::cal_formula_units(c - 1) != 0 && style != STYLE_RECEIVE_DIGITAL && style != STYLE_RECEIVE_ANALOG)
        Lay_out_formula(c);
    if (edit_denied_phrase != 0)
        for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i)
            screen_fields[i].selectable = 0;
}

void Put_calpt_val()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const bool units = f->pnum == cal_formula_units;
    // The other fields of these screens take the general path. What follows applies just to units
    // and style.
    if (!units && f->pnum != cal_formula_style) {
        Save_and_force();
        return;
    }
    const int32_t c = Row_point();
    if (!Valid_point(c) || (field_value.mmi_fld_kind & FV_KIND_CLASS) != FV_INT)
        return;
    int32_t v = field_value.mmi_fld_value.i;
    // Codes 6 and 8 are the alternate display units of 5 and 7, and the database keeps the latter.
    // Get_calc_units_or_style makes the opposite change when showing them.
    if (units && (v == 6 || v == 8))
        --v;
    // Zero is let through without a class check, since it clears the setting.
    if (v != 0 && !Class_token(v, units ? IO_CLASS_UNITS : IO_CLASS_STYLE))
        return;
    Gl_putval(v, f->pnum, c);
    Refresh_request(REFRESH_REDRAW);
}

void Put_calpt_cell()
{
    const SCREEN_FIELD* f = global_v_fld;
    const int32_t c = Current_point();
    if (!f || !Valid_point(c))
        return;
    const int32_t line = f->ordinal, cell = f->bnum;
    if (line < 1 || line > CALPT_LINES)
        return;
    // The edit works on a copy of the whole line, because the database is written one line record
    // at a time.
    CAL_TOKEN rec;
    std::memcpy(&rec, pv::cal_formula_line(c - 1, line - 1), sizeof rec);
    // Kept to find out later whether the entry changed anything.
    const CAL_TOKEN old = rec;
    // A list cell hands the picked entry's value beside the entry's text; a typed cell a number.
    const bool picked = f->type == FT_DY;
    const bool number = (field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_FLOAT ||
                        (field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_INT;
    if (!number && !picked)
        return;
    // Tokens and operand bytes use this truncated number. The value cell reads the entry again in
    // Line_value, which keeps its decimals.
    const int32_t entered = static_cast<int32_t>(Entered_number());
    switch (cell) {
    case 1: {
        int32_t t = entered;
        // A pick of a display variant is stored as its partner, so 76 becomes 75 before the class
        // check and the comparison with the old token.
        for (const TOKEN_PAIR& p : STORED_TOKENS)
            if (t == p.shown)
                t = p.stored;
        if (!Class_token(t, IO_CLASS_OP) || t == rec.op)
            return;
        rec.op = static_cast<uint8_t>(t);
        break;
    }
    case 3: {
        int16_t v = 0;
        // The order matters: v is set just when Line_value accepts the entry, and the reference
        // check then looks at that value.
        if (!Line_value(rec.op, &v) || !Point_reference_ok(c, rec.op, v))
            return;
        rec.operand = v;
        break;
    }
    case 4:
    case 5:
    case 6:
    case 7:
        if (!Operand_byte(rec.op, entered))
            return;
        // Cells 4 to 7 map to arg[0] to arg[3].
        rec.arg[cell - 4] = static_cast<uint8_t>(entered);
        break;
    default:
        return;
    }
    // An entry equal to what is stored ends here, without a database write or a redraw.
    if (std::memcmp(&rec, &old, sizeof rec) == 0)
        return;
    Gl_puta(&rec, cal_formula_line, c, line);
    Refresh_request(REFRESH_REDRAW);
    // The formula's audit entry is made by Init_calpt_detail when it finds the point differs from
    // its snapshot.
    audit_mode = AUDIT_NONE;
}

void Init_conv_factors()
{
    // In configuration mode the screen stays as defined. The rest makes it view-only.
    if (Calpt_config_mode())
        return;
    edit_denied_phrase = EDIT_DENIED_SILENT;
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        if (f.phrase_id == FPH_Configure_Conversion_Factors) {
            // The width is set along with the phrase, because the field was sized for the longer
            // configuration title.
            f.phrase_id = FPH_Conversion_Factors;
            f.width = static_cast<uint8_t>(std::strlen(Phrase_text(FPH_Conversion_Factors)));
            break;
        }
    }
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i)
        screen_fields[i].selectable = 0;
}

void Put_units_index()
{
    if ((field_value.mmi_fld_kind & FV_KIND_CLASS) != FV_INT)
        return;
    const int32_t entered = field_value.mmi_fld_value.i;
    // Choices 2 and 4 are stored as 1 and 3. The put reads field_value, so the number is replaced
    // before the call and the entered one is put back afterwards.
    if (entered == 2)
        field_value.mmi_fld_value.i = 1;
    else if (entered == 4)
        field_value.mmi_fld_value.i = 3;
    Put_mmi_fld();
    field_value.mmi_fld_value.i = entered;
    Refresh_request(REFRESH_REDRAW);
}

void Calpoints_reset()
{
    std::memset(calpt_history, 0, sizeof calpt_history);
    // With the point at 0, the next editable entry to the detail screen begins a new history and
    // sets up the ring again.
    history_point = 0;
    noted_audit_number = 0;
    calpt_separator_row = 0;
}

namespace {
// Constructing this static object registers the reset function, so no other code here has to call
// it.
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/points/calpoints", Calpoints_reset};
}
