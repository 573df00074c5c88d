#include "web/points/calc_rows.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/ioname.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "web/common/object_text_helpers.h"
#include "web/engine/item_callbacks.h"

#include <cstdio>
#include <cstring>

WEB_CALC_ROW_CALLBACKS web_calc_row_callbacks{};

void Web_set_calc_row_callbacks(const WEB_CALC_ROW_CALLBACKS& callbacks) { web_calc_row_callbacks = callbacks; }

namespace {
// The point list stops taking points once this many rows are written.
constexpr int32_t POINT_LIST_ROW_STOP = 400;
constexpr uint8_t REFRESH_ROW = 1;
constexpr uint8_t REFRESH_NEW_POINT = 17;
constexpr int32_t CHOICE_MIN = 0;
constexpr int32_t CHOICE_MAX = 255;
constexpr uint16_t INDEX_NONE = 0;
// Token 8 of a line stands for the line's value; it is never edited.
constexpr int32_t VALUE_TOKEN = 8;
// The result legend below the formula: its label and value read as token 8 of lines 14 and 15.
constexpr uint16_t LEGEND_LABEL_LINE = 14;
constexpr uint16_t LEGEND_VALUE_LINE = 15;
constexpr uint8_t LEGEND_WIDTH = 29;
// A condition line whose word 1 holds this value compares conditions, not datapoints.
constexpr int32_t WORD1_CONDITIONS = 195;
constexpr size_t TEXT_SIZE = 96;
// A field of a condition summary: at most 4 characters.
constexpr size_t SUMMARY_FIELD_SIZE = 8;

// Line opcodes (the first byte of a formula line).
constexpr int32_t OP_END = 0;
constexpr int32_t OP_BLANK = '?';
constexpr int32_t OP_RO = 'G';
constexpr int32_t OP_OI = 'H';
constexpr int32_t OP_VO = 'I';
constexpr int32_t OP_INPUT_FIRST = 'J';
constexpr int32_t OP_INPUT_LAST = 'b';
constexpr int32_t OP_NUMBER_FIRST = 'e';
constexpr int32_t OP_NUMBER_LAST = 'k';
constexpr int32_t OP_VALUE_FIRST = 'l';
constexpr int32_t OP_VALUE_LAST = 'm';
constexpr int32_t OP_SCHED = 'r';
constexpr int32_t OP_SCHED_PAIR = 's';
constexpr int32_t OP_REFRIG = 'y';
constexpr int32_t OP_HUMID_FIRST = 'z';
constexpr int32_t OP_HUMID_LAST = '{';
constexpr int32_t OP_MIN_FIRST = '|';
constexpr int32_t OP_MIN_LAST = '~';
constexpr int32_t OP_LOGIC_FIRST = 131;
constexpr int32_t OP_LOGIC_LAST = 133;
constexpr int32_t OP_SEPARATOR = 140;
constexpr int32_t OP_COND_FIRST = 144;
constexpr int32_t OP_COND_LAST = 159;

// The bytes of a line's word 1 (a signed 16-bit value, low byte first).
constexpr int32_t WORD1_LOW = 2;
constexpr int32_t WORD1_HIGH = 3;
constexpr size_t LINE_BYTES = 8;
// The value texts a fold reads, kept as the token rows had them before an empty choice took its
// text: enough rows for a schedule pair or the longest line.
constexpr int32_t RAW_ROWS = 32;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

enum CALC_VIEW : int32_t { VIEW_EDITOR, VIEW_SCHEDULE, VIEW_DATAPOINT, VIEW_CONDITION, VIEW_INPUT };

// The page being built and the line being laid out.
struct CALC_PAGE {
    const TAB_DEF* tab;
    DIMS_VECTOR* selection;
    FIELD_CTX* rows;
    int32_t n;            // rows written
    int32_t line;         // line j (1-13)
    int32_t opcode;
    int32_t word1;
    bool after_end;       // the line lies after the formula's end
    int32_t line_first;   // the first row written for this line
    int32_t pair_first;   // the first row of an 's' line's pair (its 'r' line's first row)
    char raw[RAW_ROWS][VALUE_CHARS + 1];   // the value text of row r at r % RAW_ROWS
};

char* Raw(CALC_PAGE& p, int32_t row) { return p.raw[row % RAW_ROWS]; }
void Keep_raw(CALC_PAGE& p, int32_t row, const char* text) { Str_copy_dbcs(Raw(p, row), text, VALUE_CHARS); }

const WEB_CALC_ROW_CALLBACKS& Cb() { return web_calc_row_callbacks; }

bool Room(const CALC_PAGE& p) { return p.n < ROW_LIMIT; }

int32_t Page_point(const DIMS_VECTOR* selection)
{
    const int32_t c = selection ? (*selection)[DK_CALPT] : 0;
    return In(c, 1, CALC_POINTS) ? c : 0;
}

bool In_use(int32_t c) { return Db_getval(cal_formula_units, c) != 0; }

void Append(char* dst, size_t size, const char* text)
{
    const size_t k = std::strlen(dst);
    if (k + 1 < size)
        Str_copy_dbcs(dst + k, text, static_cast<int32_t>(size - 1 - k));
}

// A token's slot: index 1 = k, index 2 = j, the page's selection, the table's width and display
// kind (5 when the table holds none), the mask letters of a day or holiday mask; then the token's
// value as the callback and the default formatter leave it.
void Prepare_token(const CALC_PAGE& p, int32_t k, FIELD_CTX* s)
{
    *s = FIELD_CTX{};
    s->index1 = static_cast<uint16_t>(k);
    s->index2 = static_cast<uint16_t>(p.line);
    s->selection = p.selection;
    s->width = pv::list_formula_wid(p.line - 1, k - 1);
    uint8_t kind = pv::list_formula_token(p.line - 1, k - 1);
    if (kind == 0)
        kind = DKIND_LIST_CB;
    s->display_kind = kind;
    if (kind == DKIND_DAYS)
        s->domain = p.opcode == OP_SCHED ? FPH_ON_OFF_DAYS : FPH_ON_OFF_HOLIDAYS;
    if (Cb().token_value)
        Cb().token_value(s);
    if (s->value_raw[0] == '\0')
        Format_field_value(s);
}

const char* Shown(const char* text, bool blank_for_empty) { return blank_for_empty && !text[0] ? " " : text; }

// A token row: the token's value, editable as the table says (never token 8).
void Token_row(CALC_PAGE& p, const char* label, int32_t k, const FIELD_CTX& s, bool blank_for_empty = false)
{
    if (!Room(p))
        return;
    const bool value_token = k == VALUE_TOKEN;
    const uint8_t editable = !value_token && pv::list_formula_edit(p.line - 1, k - 1) != 0 ? 1 : 0;
    const char* text = Shown(s.value_raw, blank_for_empty);
    Keep_raw(p, p.n, text);
    // An empty choice reads as the choice that empties it.
    const char* named = s.display_kind == DKIND_LIST_CB ? Calc_choice_web_text(text, s.ival) : nullptr;
    Add_display_row(p.rows, p.n, p.tab, label, named ? named : text, "",
                    value_token ? nullptr : Cb().token_put, Cb().token_options, s.domain, 0, s.display_kind,
                    cal_formula_line, static_cast<uint16_t>(k), static_cast<uint16_t>(p.line), editable, REFRESH_ROW,
                    s.ival, s.fval, s.min, s.max, k > 1 ? 1 : 0, p.selection, 0, ACCESS_CALC_ROW);
    p.rows[p.n].width = s.width;
    ++p.n;
}

// The same row shown only: no put, no choices, not editable, no refresh.
void Shown_token_row(CALC_PAGE& p, const char* label, int32_t k, const FIELD_CTX& s)
{
    if (!Room(p))
        return;
    Keep_raw(p, p.n, Shown(s.value_raw, true));
    Add_display_row(p.rows, p.n, p.tab, label, Shown(s.value_raw, true), "", nullptr, nullptr, s.domain, 0,
                    s.display_kind, cal_formula_line, static_cast<uint16_t>(k), static_cast<uint16_t>(p.line), 0, 0,
                    s.ival, s.fval, s.min, s.max, 1, p.selection, 0, ACCESS_CALC_ROW);
    p.rows[p.n].width = s.width;
    ++p.n;
}

// A plain row: the token's value text and where it stands, nothing else.
void Plain_row(CALC_PAGE& p, const char* label, int32_t k, const FIELD_CTX& s)
{
    if (!Room(p))
        return;
    Keep_raw(p, p.n, s.value_raw);
    Add_display_row(p.rows, p.n, p.tab, label, s.value_raw, "", nullptr, nullptr, 0, 0, DKIND_TEXT, 0,
                    static_cast<uint16_t>(k), static_cast<uint16_t>(p.line), 0, 0, 0, 0.0, 0, 0, 0, p.selection, 0,
                    ACCESS_CALC_ROW);
    ++p.n;
}

// Appends text to the composed line (and the value text) of the row `back` rows before the next
// one, when that row belongs to the current line; otherwise the rows stay as they are.
void Append_back(CALC_PAGE& p, int32_t back, int32_t first, const char* text, bool value_too)
{
    const int32_t r = p.n - back;
    if (back < 1 || r < first)
        return;
    if (value_too) {
        Append(p.rows[r].value_text, VALUE_CHARS + 1, text);
        Append(Raw(p, r), VALUE_CHARS + 1, text);
    }
    Append(p.rows[r].line, LINE_CHARS + 1, text);
}

// The value text of the row `back` rows before the next one, as its token had it.
const char* Back_text(CALC_PAGE& p, int32_t back) { return Raw(p, p.n - back); }

// Replaces the `count` rows before the next one by one row, when all of them belong to the rows
// `first` on; false (rows unchanged) otherwise.
struct FOLD_ROW {
    const char* label;
    const char* value;
    uint16_t pnum;
    int32_t k;
    uint8_t indent;
};
bool Can_fold(const CALC_PAGE& p, int32_t count, int32_t first) { return count >= 1 && p.n - count >= first; }
void Fold(CALC_PAGE& p, int32_t count, const FOLD_ROW& f)
{
    const int32_t at = p.n - count;
    Keep_raw(p, at, f.value);
    Add_display_row(p.rows, at, p.tab, f.label, f.value, "", nullptr, nullptr, 0, 0, DKIND_TEXT, f.pnum,
                    static_cast<uint16_t>(f.k), static_cast<uint16_t>(p.line), 0, 0, 0, 0.0, 0, 0, f.indent,
                    p.selection, 0, ACCESS_CALC_ROW);
    p.n = at + 1;
}

// A field of a condition summary: the text cut to `width` bytes (never splitting a double-byte
// character), padded with blanks; a field of blanks only is drawn as underscores.  out holds at
// least width + 1 bytes.
void Summary_field(char* out, const char* text, int32_t width)
{
    char cut[TEXT_SIZE] = "";
    Str_copy_dbcs(cut, text, width);
    int32_t len = static_cast<int32_t>(std::strlen(cut));
    bool blank = true;
    for (int32_t i = 0; i < len; ++i)
        blank = blank && cut[i] == ' ';
    while (len < width)
        cut[len++] = ' ';
    cut[len] = '\0';
    if (blank)
        std::memset(cut, '_', static_cast<size_t>(width));
    std::strcpy(out, cut);
}

const char* Phrase(MMI_ID id) { return Phrase_text(id); }

// "op:%d" of k, "other %d %d" of k and the opcode.
void Op_label(char* out, int32_t k) { std::snprintf(out, TEXT_SIZE, "op:%d", static_cast<int>(k)); }

// A line's first row is named by its line, as the editor's grid places it: "Line 3 Datapoint
// type".  out holds TEXT_SIZE bytes.
const char* Line_label(const CALC_PAGE& p, const char* label, char* out)
{
    const char* line = Phrase(FPH_Line_PCTd);
    char head[TEXT_SIZE] = "";
    if (Format_takes_one(line, 'd'))
        std::snprintf(head, sizeof head, line, static_cast<int>(p.line));
    else
        Str_copy_dbcs(head, line, static_cast<int32_t>(sizeof head - 1));
    Format_text(out, TEXT_SIZE, "%s %s", head, label);
    return out;
}

// The operands and operators of an expression are named by their place in it: an odd token k is
// operand (k - 1) / 2, an even one operator (k - 2) / 2 ("Datapoint 2", "Operator 1"); the inputs
// of a minimum, maximum or average are tokens 3 to 7 ("Input 1" to "Input 5").
const char* Place_label(const char* label, int32_t place, char* out)
{
    std::snprintf(out, TEXT_SIZE, "%s %d", label, static_cast<int>(place));
    return out;
}
int32_t Operand_place(int32_t k) { return (k - 1) / 2; }
int32_t Operator_place(int32_t k) { return (k - 2) / 2; }
constexpr int32_t FIRST_INPUT_TOKEN = 3;
int32_t Input_place(int32_t k) { return k - FIRST_INPUT_TOKEN + 1; }
// The label of an expression token: its operator or operand label and place.
const char* Expression_label(int32_t k, MMI_ID operand, char* out)
{
    return k % 2 ? Place_label(Phrase(operand), Operand_place(k), out)
                 : Place_label(Phrase(FPH_Operator), Operator_place(k), out);
}

// ---------------------------------------------------------------------------------------------
// The formula editor, one token at a time.

void Editor_token(CALC_PAGE& p, int32_t k)
{
    const int32_t op = p.opcode;
    FIELD_CTX s;
    Prepare_token(p, k, &s);
    const char* t = s.value_raw;
    char label[TEXT_SIZE];
    char suffix[TEXT_SIZE];
    std::snprintf(suffix, sizeof suffix, " (%s)", t);
    Op_label(label, k);
    char first[TEXT_SIZE];
    const char* dp_type = Line_label(p, Phrase(FPH_Datapoint_type), first);
    char place[TEXT_SIZE];

    if (op == OP_SCHED) {
        switch (k) {
        case 1: Token_row(p, dp_type, k, s); break;
        case 3: Token_row(p, Phrase(FPH_From), k, s); break;
        case 5: Token_row(p, Phrase(FPH_Days), k, s); break;
        case VALUE_TOKEN: Token_row(p, Phrase(FPH_Value), k, s); break;
        default: break;
        }
        return;
    }
    if (op == OP_SCHED_PAIR) {
        if (k == 3)
            Token_row(p, Phrase(FPH_To), k, s);
        if (k != 5)
            return;
        const int32_t before = p.n;
        Token_row(p, Phrase(FPH_Holidays), k, s);
        // From, Days and Value of the 'r' line, To and Holidays of this one: one summary row.
        if (p.n == before || !Can_fold(p, 5, p.pair_first))
            return;
        char summary[TEXT_SIZE], value[TEXT_SIZE];
        Format_text(summary, sizeof summary, "%s -> %s %s  %s", Back_text(p, 5), Back_text(p, 2), Back_text(p, 4),
                    Back_text(p, 1));
        std::snprintf(value, sizeof value, "(%s)", Back_text(p, 3));
        Fold(p, 5, FOLD_ROW{summary, value, cal_formula_version, k, 1});
        return;
    }
    const bool point_line = op == OP_OI || In(op, OP_INPUT_FIRST, OP_INPUT_LAST) || op == OP_RO || op == OP_VO;
    if (point_line) {
        if (k == VALUE_TOKEN) {
            Append_back(p, 2, p.line_first, suffix, true);
            return;
        }
        Token_row(p, k == 1 ? dp_type : k == 3 ? Phrase(op == OP_RO || op == OP_VO ? FPH_Output : FPH_Input) : label,
                  k, s);
        return;
    }
    if (In(op, OP_NUMBER_FIRST, OP_NUMBER_LAST) || In(op, OP_VALUE_FIRST, OP_VALUE_LAST)) {
        if (k == 4) {
            char text[TEXT_SIZE];
            std::snprintf(text, sizeof text, " %s", t);
            Append_back(p, 1, p.line_first, text, false);
            return;
        }
        const MMI_ID third = In(op, OP_NUMBER_FIRST, OP_NUMBER_LAST) ? FPH_Number : FPH_Value;
        Token_row(p, k == 1 ? dp_type : k == 3 ? Phrase(third) : label, k, s);
        return;
    }
    if (In(op, OP_HUMID_FIRST, OP_HUMID_LAST) || op == OP_REFRIG) {
        if (k == VALUE_TOKEN) {
            Append_back(p, 3, p.line_first, suffix, true);
            return;
        }
        const char* other = op == OP_REFRIG ? Phrase(FPH_Input) : label;
        const char* l = k == 1 ? dp_type
                        : k == 3 ? Phrase(op == OP_REFRIG ? FPH_Refrigerant : FPH_Temperature)
                        : k == 5 && op != OP_REFRIG ? Phrase(FPH_Humidity)
                                                    : other;
        Token_row(p, l, k, s);
        return;
    }
    if (In(op, OP_MIN_FIRST, OP_MIN_LAST) || In(op, OP_LOGIC_FIRST, OP_LOGIC_LAST)) {
        const bool logic = In(op, OP_LOGIC_FIRST, OP_LOGIC_LAST);
        if (k != VALUE_TOKEN) {
            const char* l = k == 1   ? dp_type
                            : !logic ? Place_label(Phrase(FPH_Input), Input_place(k), place)
                                     : Expression_label(k, FPH_Datapoint, place);
            Token_row(p, l, k, s);
            return;
        }
        if (!Can_fold(p, 5, p.line_first))
            return;
        char summary[TEXT_SIZE];
        Format_text(summary, sizeof summary, "%s %s %s %s %s", Back_text(p, 5), Back_text(p, 4), Back_text(p, 3),
                    Back_text(p, 2), Back_text(p, 1));
        Fold(p, 5, FOLD_ROW{summary, logic ? t : suffix, logic ? uint16_t{cal_formula_style} : uint16_t{cal_depend_order},
                            k, 1});
        return;
    }
    if (In(op, OP_COND_FIRST, OP_COND_LAST)) {
        const bool conditions = p.word1 == WORD1_CONDITIONS;
        if (k != VALUE_TOKEN) {
            const char* l = k == 1 ? Line_label(p, Phrase(FPH_Type), first)
                                   : Expression_label(k, conditions ? FPH_Condition : FPH_Datapoint, place);
            Token_row(p, l, k, s);
            return;
        }
        char summary[TEXT_SIZE];
        if (conditions) {
            if (!Can_fold(p, 2, p.line_first))
                return;
            char a[SUMMARY_FIELD_SIZE];
            Summary_field(a, Back_text(p, 1), 4);
            std::snprintf(summary, sizeof summary, "%s                         %s", a, Back_text(p, 2));
            Fold(p, 2, FOLD_ROW{summary, t, cal_formula_units, k, 0});
            return;
        }
        if (!Can_fold(p, 6, p.line_first))
            return;
        char f[6][SUMMARY_FIELD_SIZE];
        constexpr int32_t WIDTHS[6] = {4, 3, 4, 3, 4, 4};
        constexpr int32_t BACKS[6] = {5, 4, 3, 2, 1, 6};
        for (int32_t i = 0; i < 6; ++i)
            Summary_field(f[i], Back_text(p, BACKS[i]), WIDTHS[i]);
        std::snprintf(summary, sizeof summary, "%s %s %s %s %s       %s", f[0], f[1], f[2], f[3], f[4], f[5]);
        Fold(p, 6, FOLD_ROW{summary, t, cal_formula_units, k, 0});
        return;
    }
    if (op == OP_SEPARATOR) {
        if (k != 1 || !Room(p))
            return;
        char text[TEXT_SIZE];
        std::snprintf(text, sizeof text, "****** %s ******", Phrase(FPH_Press_to_insert_new_line));
        Add_display_row(p.rows, p.n++, p.tab, text, " ", "", Cb().line_clear_put, nullptr, 0, 0, DKIND_TEXT,
                        cal_formula_line, static_cast<uint16_t>(k), static_cast<uint16_t>(p.line), 0, REFRESH_ROW, 0,
                        0.0, 0, 0, 0, p.selection, 0, ACCESS_CALC_ROW);
        if (!Room(p))
            return;
        std::snprintf(text, sizeof text, "%s         %s", Phrase(FPH_if__first_True_line_), Phrase(FPH_Result));
        Add_display_row(p.rows, p.n++, p.tab, text, Phrase(FPH_Value), "", nullptr, nullptr, 0, 0, DKIND_TEXT, 0,
                        static_cast<uint16_t>(k), static_cast<uint16_t>(p.line), 0, 0, 0, 0.0, 0, 0, 0, p.selection, 0,
                        ACCESS_CALC_ROW);
        return;
    }
    // Any other line: a blank line after the formula offers a new line.
    char other[TEXT_SIZE];
    std::snprintf(other, sizeof other, "other %d %d", static_cast<int>(k), static_cast<int>(op));
    const char* l = k != 1 ? other : op == OP_BLANK && p.after_end ? Line_label(p, Phrase(FPH_New), first) : dp_type;
    if (k != 2 && k != VALUE_TOKEN && pv::list_formula_edit(p.line - 1, k - 1) != 0)
        Token_row(p, l, k, s, true);
    else
        Shown_token_row(p, l, k, s);
}

// ---------------------------------------------------------------------------------------------
// The line views.

void View_token(CALC_PAGE& p, CALC_VIEW view, int32_t k)
{
    const int32_t op = p.opcode;
    FIELD_CTX s;
    char first[TEXT_SIZE], place[TEXT_SIZE];
    const char* dp_type = Line_label(p, Phrase(FPH_Datapoint_type), first);
    switch (view) {
    case VIEW_SCHEDULE:
        if (op == OP_SCHED) {
            if (k != 1 && k != 3 && k != 5)
                return;
            Prepare_token(p, k, &s);
            if (k == 1)
                Plain_row(p, dp_type, k, s);
            else
                Token_row(p, Phrase(k == 3 ? FPH_From : FPH_Days), k, s);
        } else if (op == OP_SCHED_PAIR && (k == 3 || k == 5)) {
            Prepare_token(p, k, &s);
            const int32_t before = p.n;
            Token_row(p, Phrase(k == 3 ? FPH_To : FPH_Holidays), k, s);
            // Datapoint type, From, Days, To, Holidays become Datapoint type, From, To, Days, Holidays.
            const int32_t days = p.n - 3, to = p.n - 2;
            if (k == 5 && p.n > before && days >= p.pair_first) {
                const FIELD_CTX swap = p.rows[days];
                p.rows[days] = p.rows[to];
                p.rows[to] = swap;
                char raw[VALUE_CHARS + 1];
                Str_copy_dbcs(raw, Raw(p, days), VALUE_CHARS);
                Keep_raw(p, days, Raw(p, to));
                Keep_raw(p, to, raw);
            }
        }
        return;
    case VIEW_DATAPOINT:
        Prepare_token(p, k, &s);
        if (k == 1) {
            Plain_row(p, dp_type, k, s);
        } else if (k == VALUE_TOKEN) {
            char suffix[TEXT_SIZE];
            std::snprintf(suffix, sizeof suffix, " (%s)", s.value_raw);
            Append_back(p, 6, p.line_first, suffix, true);
        } else {
            Token_row(p, Expression_label(k, FPH_Datapoint, place), k, s);
        }
        return;
    case VIEW_CONDITION:
        if (op == OP_BLANK) {
            if (k == 1) {
                Prepare_token(p, k, &s);
                Token_row(p, Line_label(p, Phrase(FPH_Type), first), k, s, true);
            }
            return;
        }
        if (k == VALUE_TOKEN)
            return;
        Prepare_token(p, k, &s);
        Token_row(p,
                  k == 1 ? Line_label(p, Phrase(FPH_Type), first)
                         : Expression_label(k, p.word1 == WORD1_CONDITIONS ? FPH_Condition : FPH_Datapoint, place),
                  k, s);
        return;
    case VIEW_INPUT:
        if (k == VALUE_TOKEN)
            return;
        Prepare_token(p, k, &s);
        if (k == 1)
            Plain_row(p, dp_type, k, s);
        else
            Token_row(p, Place_label(Phrase(FPH_Input), Input_place(k), place), k, s);
        return;
    default:
        return;
    }
}

bool View_shows(CALC_VIEW view, const CALC_PAGE& p)
{
    const int32_t op = p.opcode;
    switch (view) {
    case VIEW_EDITOR: return true;
    case VIEW_SCHEDULE: return op == OP_SCHED || op == OP_SCHED_PAIR;
    case VIEW_DATAPOINT: return In(op, OP_LOGIC_FIRST, OP_LOGIC_LAST);
    case VIEW_CONDITION: return In(op, OP_COND_FIRST, OP_COND_LAST) || (op == OP_BLANK && p.after_end);
    case VIEW_INPUT: return In(op, OP_MIN_FIRST, OP_MIN_LAST);
    default: return false;
    }
}

// The formula's end: the first line whose opcode is 0 or the separator (14 for none).
int32_t Formula_end(int32_t c)
{
    for (int32_t j = 1; j <= CALC_LINES; ++j) {
        const int32_t op = pv::cal_formula_line(c - 1, j - 1)[0];
        if (op == OP_END || op == OP_SEPARATOR)
            return j;
    }
    return CALC_LINES + 1;
}

// Every shown token of the lines the view shows, line by line.
void Formula_lines(CALC_PAGE& p, int32_t c, CALC_VIEW view)
{
    const int32_t end = Formula_end(c);
    int32_t previous_op = -1, previous_first = 0;
    for (int32_t j = 1; j <= CALC_LINES && Room(p); ++j) {
        uint8_t bytes[LINE_BYTES];
        std::memcpy(bytes, pv::cal_formula_line(c - 1, j - 1), sizeof bytes);
        p.line = j;
        p.opcode = bytes[0];
        p.word1 = static_cast<int16_t>(static_cast<uint16_t>(bytes[WORD1_LOW] | (bytes[WORD1_HIGH] << 8)));
        p.after_end = j > end;
        p.line_first = p.n;
        // An 's' line folds with the rows of the 'r' line just before it, and with no others.
        p.pair_first = p.opcode == OP_SCHED_PAIR && previous_op == OP_SCHED ? previous_first : p.n;
        previous_op = -1;
        if (!View_shows(view, p))
            continue;
        previous_op = p.opcode;
        previous_first = p.n;
        for (int32_t k = 1; k <= CALC_TOKENS && Room(p); ++k) {
            if (pv::list_formula_show(j - 1, k - 1) == 0)
                continue;
            if (view == VIEW_EDITOR)
                Editor_token(p, k);
            else
                View_token(p, view, k);
        }
    }
}

int32_t Line_view(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, CALC_VIEW view)
{
    const int32_t c = Page_point(selection);
    if (!rows || c == 0 || !In_use(c))
        return 0;
    CALC_PAGE p{tab, selection, rows, 0, 0, 0, 0, false, 0, 0, {}};
    Formula_lines(p, c, view);
    return p.n;
}

// The units or style row of the editor.
void Units_or_style_row(CALC_PAGE& p, uint16_t pnum, MMI_ID label)
{
    if (!Room(p))
        return;
    FIELD_CTX s{};
    s.pnum = pnum;
    s.selection = p.selection;
    if (Cb().units_or_style)
        Cb().units_or_style(&s);
    Add_display_row(p.rows, p.n++, p.tab, Phrase(label), s.value_raw, "", Cb().units_or_style_put, Cb().token_options,
                    0, 0, DKIND_LIST_CB, pnum, INDEX_NONE, INDEX_NONE, 1, REFRESH_ROW, s.ival, 0.0, CHOICE_MIN,
                    CHOICE_MAX, 0, p.selection, 0, ACCESS_CALC_ROW);
}

// The result legend: label and value read as token 8 of lines 14 and 15.
void Legend_row(CALC_PAGE& p)
{
    if (!Room(p))
        return;
    FIELD_CTX s{};
    s.index1 = VALUE_TOKEN;
    s.index2 = LEGEND_LABEL_LINE;
    s.width = LEGEND_WIDTH;
    s.display_kind = DKIND_TEXT;
    s.selection = p.selection;
    if (Cb().token_value)
        Cb().token_value(&s);
    char label[TEXT_SIZE];
    Str_copy_dbcs(label, s.value_raw, static_cast<int32_t>(sizeof label - 1));
    s.value_raw[0] = '\0';
    s.index2 = LEGEND_VALUE_LINE;
    if (Cb().token_value)
        Cb().token_value(&s);
    Add_display_row(p.rows, p.n++, p.tab, label, s.value_raw, "", nullptr, nullptr, 0, 0, DKIND_TEXT,
                    cal_formula_line, VALUE_TOKEN, LEGEND_LABEL_LINE, 0, 0, 0, 0.0, 0, 0, 0, p.selection, 0,
                    ACCESS_CALC_ROW);
}
}  // namespace

const char* Calc_choice_web_text(const char* text, int32_t value)
{
    const char* c = text;
    while (*c == ' ')
        ++c;
    if (*c != '\0')
        return text;
    if (value == OP_END)
        return Phrase(FPH__Clear_);
    if (value == OP_BLANK)
        return Phrase(FPH_BLANK_2);
    return nullptr;
}

int32_t Dyn_calc_point_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    if (!rows)
        return 0;
    int32_t n = 0;
    int32_t free_point = 0;
    for (int32_t a = 1; a <= CALC_POINTS && free_point == 0; ++a)
        if (!In_use(a))
            free_point = a;
    if (free_point != 0) {
        char text[TEXT_SIZE];
        std::snprintf(text, sizeof text, "%s-%02d", Phrase(FPH_Ca), static_cast<int>(free_point));
        Add_display_row(rows, n++, tab, Phrase(FPH_New_Calc), text, "", web_calc_row_callbacks.new_point_put,
                        web_calc_row_callbacks.token_options, 0, 0, DKIND_LIST_CB, 0, INDEX_NONE,
                        static_cast<uint16_t>(free_point), 1, REFRESH_NEW_POINT, 0, 0.0, CHOICE_MIN, CHOICE_MAX, 0,
                        selection, 0, ACCESS_CALC_ROW);
    }
    FIELD_CTX line{};
    line.selection = selection;
    Get_calc_point_line(&line);
    Add_display_row(rows, n++, tab, line.value_raw, " ", "", nullptr, nullptr, 0, 0, DKIND_TEXT, 0, INDEX_NONE,
                    INDEX_NONE, 0, 0, 0, 0.0, 0, 0, 0, selection, 0, ACCESS_CALC_ROW);
    // The list the tab's set-up wrote: a count, then the points in use; a stored count above the
    // points there are shows those.
    int32_t count = Db_getval(list_mmi_bp, 1);
    if (count > CALC_POINTS)
        count = CALC_POINTS;
    for (int32_t i = 1; i <= count && n < POINT_LIST_ROW_STOP; ++i) {
        const int32_t p = Db_getval(list_mmi_bp, i + 1);
        if (!In(p, 1, CALC_POINTS))
            continue;
        line = FIELD_CTX{};
        line.selection = selection;
        line.index2 = static_cast<uint16_t>(p);
        Get_calc_point_line(&line);
        Add_display_row(rows, n++, tab, line.value_raw, " ", "", nullptr, nullptr, 0, 0, DKIND_TEXT, cal_formula_desc,
                        static_cast<uint16_t>(p), static_cast<uint16_t>(i), 0, 0, 0, 0.0, 0, 0, 0, selection, 0,
                        ACCESS_CALC_ROW);
    }
    return n;
}

int32_t Dyn_calc_formula_editor(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    const int32_t c = Page_point(selection);
    if (!rows || c == 0)
        return 0;
    CALC_PAGE p{tab, selection, rows, 0, 0, 0, 0, false, 0, 0, {}};
    Units_or_style_row(p, cal_formula_units, FPH_Units);
    if (!In_use(c))
        return p.n;
    Units_or_style_row(p, cal_formula_style, FPH_Style);
    char desc[TEXT_SIZE] = "";
    Db_gets(desc, cal_formula_desc, c);
    Add_display_row(rows, p.n++, tab, Phrase(FPH_Description), desc, "", Put_field_value, nullptr, 0, 0, DKIND_TEXT,
                    cal_formula_desc, static_cast<uint16_t>(c), INDEX_NONE, 1, REFRESH_ROW, 0, 0.0, 0, 0, 0,
                    selection, 0, ACCESS_CALC_ROW);
    Formula_lines(p, c, VIEW_EDITOR);
    Legend_row(p);
    return p.n;
}

int32_t Dyn_calc_schedule_lines(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Line_view(tab, selection, rows, VIEW_SCHEDULE);
}

int32_t Dyn_calc_datapoint_lines(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Line_view(tab, selection, rows, VIEW_DATAPOINT);
}

int32_t Dyn_calc_condition_lines(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Line_view(tab, selection, rows, VIEW_CONDITION);
}

int32_t Dyn_calc_input_lines(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Line_view(tab, selection, rows, VIEW_INPUT);
}

namespace {
// No texts, choices or puts on these rows until the install table runs again.
void Web_calc_row_callbacks_reset() { web_calc_row_callbacks = WEB_CALC_ROW_CALLBACKS{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/points/calc_rows", Web_calc_row_callbacks_reset};
}  // namespace

namespace {
// Formula unit codes: 2 on/off, 4 and above a unit code + 4, 25 units.
constexpr int32_t CAL_UNITS_ONOFF = 2;
constexpr int32_t CAL_UNITS_FIRST = 4;
constexpr int32_t CAL_UNIT_CODES = 25;
constexpr int32_t CAL_VALUE_WHOLE_BELOW = -999;
constexpr int32_t TENTHS = 10;
// Get_io_point_name: the address takes the first six characters, the description follows.
constexpr int32_t IO_NAME_DESC_AT = 6;
constexpr size_t IO_NAME_SIZE = 64;
constexpr size_t PART_SIZE = 64;
}  // namespace

void Get_calc_point_line(FIELD_CTX* f)
{
    f->value_kind = VK_TEXT;
    const int32_t point = f->index2;
    if (point == 0) {
        Format_text(f->value_raw, sizeof f->value_raw, "%-5.5s %-17.17s  %-15.15s %.7s", Phrase_text(FPH_Point),
                    Phrase_text(FPH_Description), Phrase_text(FPH_Value), Phrase_text(FPH_Status));
        return;
    }
    f->value_raw[0] = '\0';
    if (point < 1 || point > CALC_POINTS)
        return;
    const int32_t u = Db_getval(cal_formula_units, point);
    int32_t v = Db_getval(cal_point_value, point);
    char value[PART_SIZE];
    if (u == CAL_UNITS_ONOFF) {
        std::snprintf(value, sizeof value, "   %s", Phrase_text(v != 0 ? FPH_On : FPH_Off));
    } else if (u < CAL_UNITS_FIRST || u - CAL_UNITS_FIRST >= CAL_UNIT_CODES) {
        std::snprintf(value, sizeof value, "   ---");
    } else {
        int32_t unit = u - CAL_UNITS_FIRST;
        if (unit == UNIT_PSI) {
            unit = Db_getval(syst_mmiunits_pres);
            v = Units_to_display_tenths(v, DBT_F2PSI);
        } else if (unit == UNIT_DEGF) {
            unit = Db_getval(syst_mmiunits_temp);
            v = Units_to_display_tenths(v, DBT_F2DEGF);
        }
        char units[PART_SIZE];
        Obj_units_entry(units, sizeof units, unit);
        if (unit == UNIT_PPM)
            std::snprintf(value, sizeof value, "%5d%-3.3s", static_cast<int>(v), units);
        else if (v < CAL_VALUE_WHOLE_BELOW)
            std::snprintf(value, sizeof value, "%5d%-3.3s", static_cast<int>((v - TENTHS / 2) / TENTHS), units);
        else
            std::snprintf(value, sizeof value, "%5.1f%-3.3s", static_cast<double>(v) / TENTHS, units);
    }
    char name[IO_NAME_SIZE] = "";
    Get_io_point_name(name, sizeof name, point, 1);
    const char* desc = "";
    if (std::strlen(name) > static_cast<size_t>(IO_NAME_DESC_AT))
        desc = name + IO_NAME_DESC_AT + (name[IO_NAME_DESC_AT] == ' ' ? 1 : 0);
    Format_text(f->value_raw, sizeof f->value_raw, "%-5.5s %-17.17s %-16.16s %.7s", name, desc, value,
                List_entry_text(LIS_COMM_STATUS, Db_getval(dbsy_point_status_cal, point)));
}
