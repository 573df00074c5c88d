/*
 * Builds and writes the choice lists for a calculated point's formula cells, units and style, for
 * free calculated points, and for the control points of miscellaneous outputs. Both Dynlist
 * functions take a command: -2 collects the values and finds the current one, -3 writes the
 * visible rows, and a few keys pick an entry directly. A build leaves its list kind, point,
 * formula line and point kind in file-level state, which the text and key functions read, so a
 * build has to come first. The control-point list keeps its own state in `control` but shares the
 * choice array and the list box.
 */
#include "Mmi/calfill.h"

#include <cstdio>
#include <cstring>

#include "Mmi/bdptedit.h"
#include "Mmi/drawtext.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/listedit.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/nodesvc.h"
#include "Mmi/phrases.h"
#include "db/changes/chg_cal.h"
#include "db/dbcalcorder.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "mmi_gen/mmi_ids.h"

namespace {

// List kinds: how the lines are written and the keys act.
enum CAL_LIST_KIND : int32_t {
    KIND_POINTS = 1,      // points and calculated points
    KIND_TYPES = 2,       // type phrases and line references
    KIND_FREE_CALS = 3,   // free calculated points
    KIND_REFRIGERANTS = 4,
    KIND_ARG_UNITS = 5,   // line references as units
    KIND_DEWPOINT = 6,
    KIND_WETBULB = 7,
    KIND_NONE = 8,
};

// Row masks its argument to eight bits, so the type table needs a row for each of these 256
// numbers.
constexpr int32_t TYPES = 256;
constexpr int32_t ENTRY_WIDTH = 10;
constexpr int32_t LINE_REFS = 9;
constexpr int32_t REF_LINE_FIRST = 151;      // a reference to formula line 1-9
constexpr int32_t REF_OPERAND_FIRST = 181;   // the result of line 1-9 as an operand
constexpr int32_t REF_ARG_FIRST = 201;       // the same as an operator argument
constexpr int32_t OUTPUT_MARK = 195;
constexpr int32_t ARG_OUTPUT_MARK = 215;
constexpr int32_t ARG_OUTPUT_BYTE = 234;
// Type 77, for example, needs calculated points whose units are 77 - 70 = 7, and analog points
// whose unit code is 77 - 74 = 3.
constexpr int32_t UNITS_FOR_TYPE = 70;       // analog types 75-98 need calculated units t - 70
constexpr int32_t UNIT_OF_TYPE = 74;         // their unit code is t - 74
constexpr int32_t ANALOG_TYPE_FIRST = 75, ANALOG_TYPE_LAST = 98;
constexpr int32_t POINT_TYPES_LAST = 98;
constexpr int32_t REFRIGERANTS = 39;
constexpr MMI_ID LIST_REFRIGERANT = LIS_REFRIGERANT;
constexpr int32_t STYLE_DIGITAL_LIMIT = 41;  // digital styles lie below, analog ones from here on
constexpr int32_t GROUP_ANALOG_MAX = 100;
constexpr int32_t GROUP_DIGITAL = 101;
constexpr int32_t GROUP_ANY = 255;
constexpr uint8_t CLASS_PSI = 5, CLASS_DEGF = 7, CLASS_PERCENT = 9;
constexpr int32_t UNIT_PRESSURE = 1, UNIT_TEMPERATURE = 3;
constexpr int32_t CAL_POINTS = DIM_SIZE_CALPT;
constexpr int32_t BPIDX_POINTS = DIM_SIZE_BPIDX;
constexpr int32_t DEPEND_BYTES = 28;
// Owner codes count from 1 and a dependency row is indexed by the code less one: miscellaneous
// output 1 has code 97 or 161 and so bit 96 or 160 of the 224.
constexpr int32_t FIRST_OWNER_RO = 96, FIRST_OWNER_VO = 160;
constexpr char LINE_MARK = '>';
constexpr int32_t VALUE_TYPES_FIXED = 63;    // analog value types above are user conversions

// Reset by each build and then set by the builder that runs; Entry_text, Choose and Quick_key
// decide by it how a value is to be read.
int32_t list_kind = KIND_NONE;
int32_t cal_point = 0;      // the calculated point being edited
int32_t formula_line = 0;   // the line of the cell
BDPT_KIND point_kind = BDPT_KIND_INVALID;    // the kind of the points of list kind 1
int32_t units_entry0 = 0;   // entry 0 reads _Delete_ (1) or _Clear_ (2) in the units and style lists

// The phrase ids of the type table's phrase names, looked up once per phrase installation.
const char* type_phrase_names[TYPES];
uint16_t type_phrase_ids[TYPES];
DB_PHRASE_NAME_TABLE type_phrase_table{type_phrase_names, type_phrase_ids, TYPES, 0};

// Gives 0 for a number outside the table, which includes the negative values that stand for
// calculated points.
MMI_ID Type_phrase(int32_t t)
{
    if (t < 0 || t >= TYPES)
        return 0;
    // The first name doubles as the sign that the names are filled in. A row without a phrase is
    // stored as "" and not as null, so the sign holds even when row 0 has none.
    if (!type_phrase_names[0]) {
        for (int32_t k = 0; k < TYPES; ++k)
            type_phrase_names[k] = io_type_table[static_cast<size_t>(k)].phrase ? io_type_table[static_cast<size_t>(k)].phrase : "";
    }
    return static_cast<MMI_ID>(Db_phrase_table_id(&type_phrase_table, t));
}

// The mask keeps the index inside the table whatever is passed, but a bad number then reads some
// other row: -1 reads row 255.
const IO_TYPE_ROW& Row(int32_t t) { return io_type_table[static_cast<size_t>(t & 0xFF)]; }
int32_t Group(int32_t t) { return Row(t).sub; }
// 1 when the type gives an on/off value: an operator by its group, any other type by its sub.
int32_t Sub_type(int32_t t)
{
    const IO_TYPE_ROW& r = Row(t);
    return (r.cls == IO_CLASS_OPERATOR ? r.group == IO_GROUP_ONOFF : r.sub == IO_SUB_DIGITAL) ? 1 : 0;
}
bool Enabled(int32_t t) { return t >= 0 && t < TYPES && pv::list_enable(t) != 0; }
// Analog groups (up to 100) are interchangeable: 3 accepts 7. Group 101 accepts 101 alone, and 255
// accepts every type.
bool Fits(int32_t g, int32_t t)
{
    const int32_t tg = Group(t);
    return g == GROUP_ANY || tg == g || (g <= GROUP_ANALOG_MAX && tg <= GROUP_ANALOG_MAX);
}

// Returns a copy of the line. A point or line out of range gives a token of zeros, so callers may
// look past the ends without a check of their own.
CAL_TOKEN Token(int32_t line)
{
    CAL_TOKEN t{};
    if (cal_point >= 1 && cal_point <= CAL_POINTS && line >= 1 && line <= CAL_TOKENS)
        std::memcpy(&t, pv::cal_formula_line(cal_point - 1, line - 1), sizeof t);
    return t;
}

SCREEN_FIELD* Field() { return Edit_field(); }
bool Editing() { return edit_mode == EDIT_RUNNING; }

// Entries appear in the order they are added, and values beyond CHOICE_MAX are dropped without
// notice.
void Add(int32_t value)
{
    if (choice_count < CHOICE_MAX)
        choice_values[choice_count++] = value;
}

// Bit n (0-based owner) of a 224-bit row of a dependency table.
bool Depend_bit(int32_t pnum, int32_t row, int32_t bit)
{
    // An unknown parameter, a negative row or a bit outside the row reads as no dependency.
    const int32_t di = Db_parm_index(pnum);
    if (di < 0 || row < 0 || bit < 0 || bit >= DEPEND_BYTES * 8)
        return false;
    // Row 2 occupies bytes 56 to 83, so the storage must hold at least 84. The sum is done in 64
    // bits so that a large row number cannot wrap past the test.
    const int64_t size = static_cast<int64_t>(Db_parm_elements(di)) * parm_def[di].elem_size;
    if ((static_cast<int64_t>(row) + 1) * DEPEND_BYTES > size)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(parm_def[di].storage) + static_cast<int64_t>(row) * DEPEND_BYTES;
    return Get_bit_msb(bytes, static_cast<uint32_t>(bit)) != 0;
}

// The table row is that of the point being edited. The argument counts from 0, so a caller holding
// an owner code passes the code less one.
bool Depends_on_this(int32_t owner_index)
{
    return Depend_bit(cal_depend_per_calpt, cal_point - 1, owner_index);
}

// Looks at all 224 bits, so miscellaneous outputs count as dependents as well as calculated
// points.
bool Any_dependent()
{
    for (int32_t bit = 0; bit < DEPEND_BYTES * 8; ++bit)
        if (Depends_on_this(bit))
            return true;
    return false;
}

// The unit code of an analog point's value type (user conversions by their own unit).
int32_t Point_unit(int32_t point)
{
    const int32_t vt = Db_getval(anlg_value_type, DB_IDX_POINT, point);
    // Types 1 to 63 are looked up in the fixed table; above that the remainder is the number of a
    // user conversion, so type 65 reads conversion 2.
    if (vt >= 1 && vt <= VALUE_TYPES_FIXED)
        return dbunits_per_sityp[vt - 1];
    return Db_getval(mis_conv_dbunits, vt - VALUE_TYPES_FIXED);
}

// The earlier lines of the formula, up to line o - 1 or the first end token.
template <class F>
void For_earlier_lines(F f)
{
    for (int32_t l = 1; l < formula_line && l <= LINE_REFS; ++l) {
        const CAL_TOKEN t = Token(l);
        if (t.op == CAL_OP_SEPARATOR)
            break;
        f(l, t);
    }
}

// The enabled references (from ref_first, one per earlier line) to lines whose value class is
// one of the two.
void Add_earlier_of_class(int32_t ref_first, int32_t cls_a, int32_t cls_b)
{
    For_earlier_lines([=](int32_t l, const CAL_TOKEN& tok) {
        if (Enabled(ref_first + l - 1) && (tok.cls == cls_a || tok.cls == cls_b))
            Add(ref_first + l - 1);
    });
}

// ---------------------------------------------------------------------------------------------
// Builds by cell

void Build_type_column(int32_t field_type)
{
    list_kind = KIND_TYPES;
    choice_width = ENTRY_WIDTH;
    const int32_t o = formula_line;
    const int32_t type = Token(o).op;
    // On the separator line itself the list is either the insert entry alone or empty. Insert
    // needs the separator within the first nine lines and a blank line somewhere below it.
    if (type == CAL_OP_SEPARATOR) {
        bool blank_later = false;
        for (int32_t l = o + 1; l <= CAL_TOKENS; ++l)
            blank_later = blank_later || Token(l).op <= CAL_OP_BLANK;
        if (o <= LINE_REFS && blank_later)
            Add(CAL_OP_INSERT);
        return;
    }
    (void)field_type;
    // Counts over the earlier lines: c1 those in use, c2 the analog ones, c5 pressures and
    // temperatures, c7 temperatures, c9 percentages. `stop` remains equal to o unless a separator
    // lies above, so it also tells which side of the separator the cell is on.
    int32_t c1 = 0, c2 = 0, c5 = 0, c7 = 0, c9 = 0, stop = o;
    for (int32_t l = 1; l < o; ++l) {
        const CAL_TOKEN t = Token(l);
        if (t.op == CAL_OP_SEPARATOR) {
            stop = l;
            break;
        }
        if (t.op <= CAL_OP_BLANK)
            continue;
        ++c1;
        if (Group(t.op) > GROUP_ANALOG_MAX)
            continue;
        ++c2;
        c5 += t.cls == CLASS_PSI || t.cls == CLASS_DEGF;
        c7 += t.cls == CLASS_DEGF;
        c9 += t.cls == CLASS_PERCENT;
    }
    // These calls change the shared enable flags, which Enabled reads in the loop over the types
    // below, so they must be finished before that loop starts.
    pv::set::list_enable(CAL_OP_INSERT, 0);
    pv::set::list_enable(CAL_OP_SCHED, type == CAL_OP_SCHED ? 1 : 0);
    int32_t end_line = 0, blank_line = 0;
    // Finds the first separator from `stop` on and the first blank line below the cell; both must
    // exist before anything is enabled.
    for (int32_t l = stop; l <= CAL_TOKENS; ++l) {
        const int32_t op = Token(l).op;
        if (!end_line && op == CAL_OP_SEPARATOR)
            end_line = l;
        if (!blank_line && l > o && op <= CAL_OP_BLANK)
            blank_line = l;
        if (end_line && blank_line) {
            if (end_line <= LINE_REFS || end_line < o || blank_line <= end_line) {
                pv::set::list_enable(CAL_OP_SCHED, 1);
                if (type > CAL_OP_BLANK)
                    pv::set::list_enable(CAL_OP_INSERT, 1);
            }
            break;
        }
    }
    for (int32_t t = 0; t < TYPES; ++t) {
        if (Row(t).cls != IO_CLASS_OP || !Enabled(t))
            continue;
        if (stop == o) {
            if (t >= CAL_OP_SEPARATOR)
                continue;
            // Before the separator an operation is offered once earlier lines can feed it. One
            // temperature line alone allows CAL_OP_REFRIG but not dewpoint or wetbulb, which also
            // need a percentage. Type 133 needs two earlier lines of whatever group, the remaining
            // ones two analog lines.
            const bool ok = t < CAL_OP_REFRIG                         ? true
                            : t == CAL_OP_REFRIG                      ? c5 >= 1
                            : t == CAL_OP_DEWPOINT || t == CAL_OP_WETBULB ? c7 >= 1 && c9 >= 1
                            : t == 133                                ? c1 >= 2
                                                                      : c2 >= 2;
            if (ok)
                Add(t);
        } else if (t <= CAL_OP_BLANK || t > CAL_OP_SEPARATOR) {
            // The line references are held back here and added after the loop, which puts them
            // last and keeps them from being listed twice.
            if (t < REF_LINE_FIRST || t >= REF_LINE_FIRST + LINE_REFS)
                Add(t);
        }
    }
    if (stop < o)
        for (int32_t r = REF_LINE_FIRST; r < REF_LINE_FIRST + LINE_REFS; ++r)
            if (Enabled(r))
                Add(r);
}

void Build_operand_column()
{
    const int32_t t = Token(formula_line).op;
    if (t <= POINT_TYPES_LAST) {
        list_kind = KIND_POINTS;
        point_kind = Bdpt_kind_from_number(Row(t).group);
        // Entry 0 has to be the "not configured" choice: Entry_text recognises it by its position
        // before it looks at the sign of the value.
        Add(0);
        // A kind beyond BDPT_KIND_VO has no point numbers to list, but may still get calculated
        // points below.
        if (point_kind <= BDPT_KIND_VO) {
            uint8_t points[CHOICE_MAX + 1] = {};
            Bdpt_list_by_name(points, sizeof points, point_kind, nullptr, "");
            const int32_t cls = Point_kind_class(point_kind);
            // Byte 0 of the buffer is the count and the point numbers follow it.
            for (int32_t i = 0; i < points[0]; ++i) {
                const int32_t n = points[1 + i];
                const int32_t owner = Db_point_info(cls, n).extra;
                // A point is left out when this calculated point owns it, or when its owner
                // already depends on this one, since choosing either would make the formula feed
                // on its own result.
                if (owner == cal_point)
                    continue;
                if (owner >= 1 && owner <= CAL_POINTS && Depends_on_this(owner - 1))
                    continue;
                // Analog inputs must also match the unit of the chosen type: type 77 takes just
                // the points whose unit code is 3.
                if (point_kind == BDPT_KIND_SI && t >= ANALOG_TYPE_FIRST && t <= ANALOG_TYPE_LAST &&
                    Point_unit(n) != t - UNIT_OF_TYPE)
                    continue;
                Add(n);
            }
        }
        // Stays -1 for types that accept no calculated points, and the loop below then ends before
        // its first pass.
        int32_t units = -1;
        if (t >= ANALOG_TYPE_FIRST && t <= ANALOG_TYPE_LAST)
            units = t - UNITS_FOR_TYPE;
        else if (t == CAL_OP_OI_POINT)
            units = CAL_UNITS_DIGITAL_CODE;
        // Calculated points go in as negative numbers to keep them apart from point numbers: k = 4
        // is calculated point 5 and is stored as -5. The point itself and those that depend on it
        // are skipped.
        for (int32_t k = 0; units >= 0 && k < CAL_POINTS; ++k)
            if (k + 1 != cal_point && pv::cal_formula_units(k) == units && !Depends_on_this(k))
                Add(-1 - k);
        return;
    }
    if (t == CAL_OP_REFRIG) {
        // This list has no "none" entry: value 0 is the first refrigerant, which is why Quick_key
        // ignores this kind.
        list_kind = KIND_REFRIGERANTS;
        for (int32_t v = 0; v < REFRIGERANTS; ++v)
            Add(v);
        return;
    }
    Add(0);
    // The operand of these two operations is a temperature line; Build_argument_column offers the
    // percentage lines that go with it.
    if (t == CAL_OP_DEWPOINT || t == CAL_OP_WETBULB) {
        list_kind = t == CAL_OP_DEWPOINT ? KIND_DEWPOINT : KIND_WETBULB;
        Add_earlier_of_class(REF_OPERAND_FIRST, CLASS_DEGF, CLASS_DEGF);
        return;
    }
    list_kind = KIND_TYPES;
    // An on/off operation may take a line of either sort, an analog one takes analog lines only.
    const int32_t g = Sub_type(t) != 0 ? GROUP_ANY : GROUP_ANALOG_MAX;
    For_earlier_lines([g](int32_t l, const CAL_TOKEN& tok) {
        if (Enabled(REF_OPERAND_FIRST + l - 1) && (g == GROUP_ANY || Group(tok.op) <= GROUP_ANALOG_MAX))
            Add(REF_OPERAND_FIRST + l - 1);
    });
    // The output mark is offered only after the separator and on the last line in use: the scan
    // passes over blank lines and must then reach a token of 0 or the end of the formula.
    if (g == GROUP_ANY && t > CAL_OP_SEPARATOR) {
        int32_t l = formula_line + 1;
        while (l <= CAL_TOKENS && Token(l).op == CAL_OP_BLANK)
            ++l;
        if (l > CAL_TOKENS || Token(l).op == 0)
            Add(OUTPUT_MARK);
    }
}

// Columns 4 to 7 correspond to arg[0] to arg[3] of the token. Operators go in columns 4 and 6 and
// line references in 5 and 7, except that the minimum, maximum and average operations take
// references in all four.
void Build_argument_column(int32_t column)
{
    const CAL_TOKEN tok = Token(formula_line);
    const int32_t t = tok.op;
    const int32_t arg = column - 4;
    Add(0);
    if (t == CAL_OP_REFRIG) {
        list_kind = KIND_ARG_UNITS;
        Add_earlier_of_class(REF_ARG_FIRST, CLASS_PSI, CLASS_DEGF);
        return;
    }
    if (t == CAL_OP_DEWPOINT || t == CAL_OP_WETBULB) {
        list_kind = t == CAL_OP_DEWPOINT ? KIND_DEWPOINT : KIND_WETBULB;
        Add_earlier_of_class(REF_ARG_FIRST, CLASS_PERCENT, CLASS_PERCENT);
        return;
    }
    list_kind = KIND_TYPES;
    int32_t g = GROUP_ANY;
    if (Sub_type(t) == 0)
        g = GROUP_ANALOG_MAX;
    else if (tok.operand >= REF_OPERAND_FIRST && tok.operand < REF_OPERAND_FIRST + LINE_REFS)
        g = Group(Token(tok.operand - (REF_OPERAND_FIRST - 1)).op);
    if (g <= GROUP_ANALOG_MAX && (column == 6 || column == 7) && Sub_type(tok.arg[1]) == 1)
        g = GROUP_DIGITAL;
    const bool min_max_avg = t == CAL_OP_MIN || t == CAL_OP_MAX || t == CAL_OP_AVG;
    if ((column == 4 || column == 6) && !min_max_avg) {
        // Picks operators by their result: analog ones (0) for CAL_OP_CALC, on/off ones (1) in
        // column 6, and both (-1) in column 4.
        const int32_t s = t == CAL_OP_CALC ? 0 : column == 6 ? 1 : -1;
        for (int32_t u = CAL_OPERATOR_FIRST; u <= CAL_OPERATOR_LAST; ++u)
            if (Row(u).cls == IO_CLASS_OPERATOR && Enabled(u) && Fits(g, u) && (s < 0 || Sub_type(u) == s))
                Add(u);
        return;
    }
    For_earlier_lines([g](int32_t l, const CAL_TOKEN& x) {
        if (Enabled(REF_ARG_FIRST + l - 1) && Fits(g, x.op))
            Add(REF_ARG_FIRST + l - 1);
    });
    // The mark is listed only if this argument already holds ARG_OUTPUT_BYTE, and not where the
    // group is analog.
    if (g > GROUP_ANALOG_MAX && arg >= 0 && arg < 4 && tok.arg[arg] == ARG_OUTPUT_BYTE)
        Add(ARG_OUTPUT_MARK);
}

void Build_units()
{
    list_kind = KIND_TYPES;
    // Units cannot be changed while the point is tied to a board point or something depends on it.
    // The list then stays empty, and Write_lines leaves the field as it was.
    if (pv::dbsy_cal_bp_index(cal_point - 1) != 0 || Any_dependent())
        return;
    units_entry0 = 1;
    Add(0);
    for (int32_t t = 1; t < TYPES; ++t)
        if (Row(t).cls == IO_CLASS_UNITS && Enabled(t))
            Add(t);
}

void Build_styles()
{
    list_kind = KIND_TYPES;
    units_entry0 = 2;
    if (Enabled(0))
        Add(0);
    // Digital points get styles below 41, others 41 and up. As t only rises, the digital scan can
    // end at the first style row past the limit.
    const bool digital = pv::cal_formula_units(cal_point - 1) == CAL_UNITS_DIGITAL_CODE;
    for (int32_t t = 1; t < TYPES; ++t) {
        if (Row(t).cls != IO_CLASS_STYLE)
            continue;
        if (digital && t >= STYLE_DIGITAL_LIMIT)
            break;
        if (!digital && t < STYLE_DIGITAL_LIMIT)
            continue;
        if (Enabled(t))
            Add(t);
    }
}

// A calculated point counts as free while its units are 0.
void Build_free_points()
{
    list_kind = KIND_FREE_CALS;
    for (int32_t k = 0; k < CAL_POINTS; ++k)
        if (pv::cal_formula_units(k) == 0)
            Add(k + 1);
}

// ---------------------------------------------------------------------------------------------
// Texts

// "%-3.3s%d" of the phrase of line n's type and n, with a blank in the third place closed up.
void Line_ref_text(int32_t n, char* out, int32_t size)
{
    out[0] = '\0';
    const int32_t op = Token(n).op;
    // Types from CAL_OP_REFUSED_FROM on, and types without a phrase, give an empty text, which
    // callers test for.
    const MMI_ID phrase = op < CAL_OP_REFUSED_FROM ? Type_phrase(op) : 0;
    if (phrase == 0)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%-3.3s%d", Phrase_text(phrase), static_cast<int>(n));
    if (text[2] == ' ')
        std::memmove(text + 2, text + 3, std::strlen(text + 3) + 1);
    Str_copy_dbcs(out, text, size - 1);
}

// The line a reference value names (1-9), 0 for another value.
int32_t Referenced_line(int32_t v)
{
    // The runs are 151-159, 181-189 and 201-209. The output marks 195 and 215 fall outside them,
    // return 0 and so are shown by their own phrases.
    for (int32_t base : {REF_LINE_FIRST, REF_OPERAND_FIRST, REF_ARG_FIRST})
        if (v >= base && v < base + LINE_REFS)
            return v - base + 1;
    return 0;
}

void Kind1_entry0(char* out, int32_t size)
{
    const int32_t t = Token(formula_line).op;
    char unit[FV_TEXT_SIZE] = {};
    // Analog types put the name of the required unit before the phrase; for the others the seven
    // columns stay blank so that the phrase starts in the same place.
    if (t >= ANALOG_TYPE_FIRST && t <= ANALOG_TYPE_LAST) {
        Units_name(unit, t - UNIT_OF_TYPE);
        std::strncat(unit, ":", sizeof unit - std::strlen(unit) - 1);
    }
    std::snprintf(out, static_cast<size_t>(size), "%-7.7s%-14.14s", unit, Choice_text(CP_Not_configured));
}

// Depends on the state of the last build. An entry out of range gives an empty text.
void Entry_text(int32_t entry, char* out, int32_t size)
{
    out[0] = '\0';
    if (entry < 0 || entry >= choice_count)
        return;
    const int32_t v = choice_values[entry];
    switch (list_kind) {
    case KIND_POINTS:
        if (entry == 0) {
            Kind1_entry0(out, size);
        } else if (v < 0) {
            Mmi_io_point_name(out, size, -v, 0);
        } else {
            BDPT_REC rec{};
            Bdpt_lookup(&rec, point_kind, v);
            Bdpt_to_text(&rec);
            char name[64] = {};
            // Kinds past BDPT_KIND_LAST have no row in POINT_KIND_DEF, so the name is left empty
            // for them.
            if (point_kind <= BDPT_KIND_LAST)
                Db_gets(name, POINT_KIND_DEF[point_kind].name_pnum, DB_IDX_POINT, v);
            std::snprintf(out, static_cast<size_t>(size), "%-6.6s %s", rec.text, name);
        }
        return;
    case KIND_FREE_CALS:
        std::snprintf(out, static_cast<size_t>(size), "%-2.2s-%02d", Choice_text(CP_Ca), static_cast<int>(v));
        return;
    case KIND_REFRIGERANTS:
        Str_copy_dbcs(out, List_entry_text(LIST_REFRIGERANT, v), size - 1);
        return;
    case KIND_NONE:
        return;
    default:
        break;
    }
    // In the units list the first line reads _Delete_ only if the point has units to delete and is
    // blank otherwise; the style list shows _Clear_ in either case.
    if (entry == 0 && units_entry0 != 0) {
        const bool has_units = pv::cal_formula_units(cal_point - 1) != 0;
        if (units_entry0 == 2)
            Str_copy_dbcs(out, Choice_text(CP_Clear_), size - 1);
        else if (has_units)
            Str_copy_dbcs(out, Choice_text(CP_Delete_), size - 1);
        return;
    }
    const int32_t n = Referenced_line(v);
    if (n == 0) {
        Str_copy_dbcs(out, Phrase_text(Type_phrase(v)), size - 1);
        if (Type_phrase(v) == 0)
            out[0] = '\0';
        return;
    }
    char ref[16];
    Line_ref_text(n, ref, sizeof ref);
    // Only the CAL_OP_REFRIG arguments put the unit before the reference, and a line without a
    // reference text gets no unit either.
    if (list_kind != KIND_ARG_UNITS || !ref[0]) {
        Str_copy_dbcs(out, ref, size - 1);
        return;
    }
    char unit[FV_TEXT_SIZE] = {};
    const uint8_t cls = Token(n).cls;
    if (cls == CLASS_PSI) {
        Units_name(unit, UNIT_PRESSURE);
    } else if (cls == CLASS_DEGF) {
        // The leading blank uses one of the three columns the format below gives the unit, leaving
        // two for the temperature unit's name.
        unit[0] = ' ';
        Units_name(unit + 1, UNIT_TEMPERATURE);
    } else {
        return;
    }
    std::snprintf(out, static_cast<size_t>(size), "%-3.3s: %-4.4s", unit, ref);
}

void Write_lines()
{
    if (choice_count < 1)
        return;
    edit_value.mmi_fld_value.i = choice_values[choice_index];
    // Each visible row names its entry through item[j], so a scrolled list needs no offset here.
    for (int32_t j = 0; j < list_box.rows && j < LISTBOX_LINES; ++j) {
        char text[LISTBOX_LINE_SIZE * 2];
        Entry_text(list_box.item[j], text, sizeof text);
        Str_copy_dbcs(list_box.text[j], text, LISTBOX_LINE_SIZE - 1);
    }
    // Done after the rows are written, because the field's text is copied from the selected one.
    if (list_box.selection >= 0 && list_box.selection < LISTBOX_LINES)
        Str_copy_dbcs(edit_value.mmi_fld_text, list_box.text[list_box.selection], FV_TEXT_SIZE - 1);
}

void Choose(int32_t entry)
{
    if (entry < 0 || entry >= choice_count)
        return;
    choice_index = entry;
    edit_value.mmi_fld_value.i = choice_values[entry];
    // While an edit is running the choice just moves the selection. Otherwise the field text is
    // made here and Enter is simulated, so that the choice is taken at once.
    if (Editing())
        return;
    char text[LISTBOX_LINE_SIZE * 2] = {};
    if (entry == 0 && list_kind != KIND_TYPES)
        Kind1_entry0(text, sizeof text);
    else
        Str_copy_dbcs(text, Phrase_text(Type_phrase(choice_values[entry])), LISTBOX_LINE_SIZE - 1);
    const SCREEN_FIELD* f = Field();
    Text_justify(edit_value.mmi_fld_text, text, 0, f && f->width > 0 ? f->width : 1);
    key_pressed = KEY_ENTER;
}

// 0 and Delete pick the "none" entry; the other keys passed in, 1 and Insert, pick the insert
// entry. Point and argument lists have "none" in entry 0 and no insert entry, while the type lists
// are searched by phrase because the positions vary.
void Quick_key(int32_t key)
{
    const bool none = key == KEY_DIGIT_0 || key == KEY_DELETE;
    if (list_kind == KIND_POINTS || list_kind == KIND_ARG_UNITS || list_kind == KIND_DEWPOINT ||
        list_kind == KIND_WETBULB) {
        if (none)
            Choose(0);
        return;
    }
    if (list_kind != KIND_TYPES)
        return;
    for (int32_t e = 0; e < choice_count; ++e) {
        const MMI_ID phrase = Type_phrase(choice_values[e]);
        if (none ? Is_null_phrase(phrase) : Is_insert_phrase(phrase)) {
            Choose(e);
            return;
        }
    }
}

void Cal_build_for(int32_t point, int32_t pnum, int32_t line, int32_t column)
{
    // The builders only append, so the count and the state of the previous list are cleared first.
    // A cell no builder covers keeps KIND_NONE and gets a single entry 0, which Entry_text writes
    // as empty.
    choice_count = 0;
    units_entry0 = 0;
    point_kind = BDPT_KIND_INVALID;
    list_kind = KIND_NONE;
    cal_point = point;
    formula_line = line;
    const bool point_ok = cal_point >= 1 && cal_point <= CAL_POINTS;
    if (pnum == cal_formula_line && point_ok && formula_line >= 1 && formula_line <= CAL_TOKENS) {
        if (column == 1)
            Build_type_column(0);
        else if (column == 3)
            Build_operand_column();
        else if (column >= 4 && column <= 7)
            Build_argument_column(column);
        else
            Add(0);
    } else if (pnum == cal_formula_units && point_ok) {
        Build_units();
    } else if (pnum == cal_formula_style && point_ok) {
        Build_styles();
    } else if (pnum == 0) {
        Build_free_points();
    } else {
        Add(0);
    }
}

void Cal_build()
{
    const SCREEN_FIELD* f = Field();
    // The entry width is the field's unless the list kind sets its own.
    choice_width = f ? f->width : 0;
    // The field's ordinal is the formula line and its bnum the column. Without a field the
    // parameter is 0, which builds the list of free points.
    Cal_build_for(cur_dim[DK_CALPT], f ? f->pnum : 0, f ? f->ordinal : 0, f ? f->bnum : 0);
    const int32_t value = edit_value.mmi_fld_value.i;
    // A current value that is not in the list leaves the selection on the first entry.
    choice_index = 0;
    for (int32_t e = 0; e < choice_count; ++e)
        if (choice_values[e] == value) {
            choice_index = e;
            break;
        }
}

// ---------------------------------------------------------------------------------------------
// Control points of the miscellaneous outputs

struct CONTROL_LIST {
    BDPT_KIND kind;
    int32_t owner;        // the output's owner code
    int32_t own_point;    // its own point (0 none)
    int32_t own_class;
    CHOICE_PHRASE none;
};
// Filled by Control_build and read again when the rows are written and when 0 or Delete is
// pressed.
CONTROL_LIST control{};

bool In_own_set(int32_t owner_index)
{
    if (control.own_point < 1 || control.own_point > BPIDX_POINTS)
        return false;
    // The table has one block of BPIDX_POINTS rows for each point class: point 5 of class 1 is row
    // BPIDX_POINTS + 4. An output without a point of its own has no such row and excludes nothing
    // here.
    return Depend_bit(cal_depend_per_bpidx, control.own_class * BPIDX_POINTS + control.own_point - 1, owner_index);
}

void Control_build()
{
    const SCREEN_FIELD* f = Field();
    const int32_t pnum = f ? f->pnum : 0;
    const int32_t ro = cur_dim[DK_MISRO], vo = cur_dim[DK_MISVO];
    if (pnum == mis_ro_oi_control_point) {
        control = {BDPT_KIND_OI, FIRST_OWNER_RO + ro, Db_getval(mis_ro, ro), 0, CP_Not_configured};
        control.own_class = Point_kind_class(BDPT_KIND_RO);
    } else if (pnum == mis_vo_si_control_point) {
        control = {BDPT_KIND_SI, FIRST_OWNER_VO + vo, Db_getval(mis_vo, vo), 0, CP_Not_configured};
        control.own_class = Point_kind_class(BDPT_KIND_VO);
    } else {
        // For the remaining parameter the kind of point is not fixed but read from the output's
        // own override type, and entry 0 reads "not applicable".
        control = {Db_getval_of<mis_vo_digi_override_ntype>(vo), FIRST_OWNER_VO + vo, Db_getval(mis_vo, vo), 0,
                   CP_Not_applicable};
        control.own_class = Point_kind_class(BDPT_KIND_VO);
    }
    choice_count = 0;
    Add(0);
    const int32_t cls = Point_kind_class(control.kind);
    if (control.kind <= BDPT_KIND_VO) {
        uint8_t points[CHOICE_MAX + 1] = {};
        Bdpt_list_by_name(points, sizeof points, control.kind, nullptr, "");
        for (int32_t i = 0; i < points[0]; ++i) {
            const int32_t n = points[1 + i];
            const int32_t w = Db_point_info(cls, n).extra;
            // Leaves out points this output itself owns and points whose owner is in the
            // dependency set of the output's own point, either of which would close a loop.
            if (w == control.owner)
                continue;
            if (w >= 1 && In_own_set(w - 1))
                continue;
            Add(n);
        }
    }
    // Calculated points qualify by node type and are stored as in the formula lists, number 5 as
    // -5.
    for (int32_t k = 0; k < CAL_POINTS; ++k)
        if (pv::dbsy_cal_node_type(k) == control.kind && !In_own_set(k))
            Add(-1 - k);
    choice_width = (f ? f->width : 0) + 1;
    const int32_t value = edit_value.mmi_fld_value.i;
    choice_index = 0;
    for (int32_t e = 0; e < choice_count; ++e)
        if (choice_values[e] == value) {
            choice_index = e;
            break;
        }
}

void Control_lines()
{
    if (choice_count < 1)
        return;
    edit_value.mmi_fld_value.i = choice_values[choice_index];
    for (int32_t j = 0; j < list_box.rows && j < LISTBOX_LINES; ++j) {
        const int32_t e = list_box.item[j];
        const int32_t v = e >= 0 && e < choice_count ? choice_values[e] : 0;
        char text[LISTBOX_LINE_SIZE * 2] = {};
        // Rows are reused as the list scrolls, so the mark and the action of the previous occupant
        // must be cleared first.
        list_box.mark[j] = 0;
        row_actions[j] = nullptr;
        if (v == 0) {
            std::snprintf(text, sizeof text, "%-6.6s %s", "", Choice_text(control.none));
        } else if (v < 0) {
            Mmi_io_point_name(text, sizeof text, -v, 0);
            list_box.mark[j] = static_cast<uint8_t>(LINE_MARK);
            row_actions[j] = Cal_choice_open;
            row_args[j] = -v;
        } else {
            BDPT_REC rec{};
            Bdpt_lookup(&rec, control.kind, v);
            // A point on the boards can itself be driven by a calculated point; its number is then
            // in the record's channel, and the row opens that calculated point just as a negative
            // value does. Both fields are read before the record is passed on for its text.
            const bool calculated = rec.kind == BDPT_KIND_CAL;
            const int32_t cal = rec.channel;
            Bdpt_to_text(&rec);
            char name[64] = {};
            if (control.kind <= BDPT_KIND_LAST)
                Db_gets(name, POINT_KIND_DEF[control.kind].name_pnum, DB_IDX_POINT, v);
            std::snprintf(text, sizeof text, "%-6.6s %s", rec.text, name);
            if (calculated) {
                list_box.mark[j] = static_cast<uint8_t>(LINE_MARK);
                row_actions[j] = Cal_choice_open;
                row_args[j] = cal;
            }
        }
        Str_copy_dbcs(list_box.text[j], text, LISTBOX_LINE_SIZE - 1);
    }
    if (list_box.selection >= 0 && list_box.selection < LISTBOX_LINES)
        Str_copy_dbcs(edit_value.mmi_fld_text, list_box.text[list_box.selection], FV_TEXT_SIZE - 1);
}

// The phrase names may stay, since they point into the type table; clearing the generation makes
// the ids be looked up again.
void Cal_fill_reset()
{
    list_kind = KIND_NONE;
    cal_point = formula_line = 0;
    point_kind = BDPT_KIND_INVALID;
    units_entry0 = 0;
    control = CONTROL_LIST{};
    type_phrase_table.generation = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/calfill", Cal_fill_reset};

}  // namespace

int32_t Cal_list_kind() { return list_kind; }

// Builds the list without a screen field. Unlike Cal_build it neither sets the width from a field
// nor looks for the current value, so choice_index keeps its old value.
void Cal_choices_for(int32_t point, int32_t pnum, int32_t line, int32_t column)
{
    Cal_build_for(point, pnum, line, column);
}

// Valid after Cal_choices_for or a -2 command, as the meaning of an entry comes from that build.
void Cal_choice_text(int32_t entry, char* out, int32_t size) { Entry_text(entry, out, size); }

void Dynlist_cal_fill(int32_t command)
{
    switch (command) {
    case -2:
        Cal_build();
        break;
    case -3:
        Write_lines();
        break;
    case KEY_DIGIT_0:
    case KEY_DELETE:
    case KEY_DIGIT_0 + 1:
    case KEY_INSERT:
        Quick_key(command);
        break;
    default:
        break;
    }
}

void Dynlist_mis_ctrl_pt_fill(int32_t command)
{
    switch (command) {
    case -2:
        Control_build();
        break;
    case -3:
        Control_lines();
        break;
    case KEY_DIGIT_0:
    case KEY_DELETE:
        if (choice_count > 0) {
            // Control_build puts the value 0 first, so entry 0 is the "none" choice. As in Choose,
            // Enter is simulated only when no edit is running.
            choice_index = 0;
            edit_value.mmi_fld_value.i = 0;
            if (!Editing()) {
                char text[LISTBOX_LINE_SIZE * 2];
                std::snprintf(text, sizeof text, "%-6.6s %s", "", Choice_text(control.none));
                const SCREEN_FIELD* f = Field();
                Text_justify(edit_value.mmi_fld_text, text, 0, f && f->width > 0 ? f->width : 1);
                key_pressed = KEY_ENTER;
            }
        }
        break;
    default:
        break;
    }
}
