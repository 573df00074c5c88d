// What the texts of a shown screen must satisfy, as a technician reads them: a value of a
// parameter that has a unit shows its unit (beside it on its row, in its own text or in the
// heading of its column); a field whose value has a text in its list shows that text, not the
// number; no title or label is cut, by its own width or by a field drawn over it, and no two
// texts run into each other; a name column shows the name its object has.  The screen suite runs
// it over every screen of the content walk and after every step of the commissioning by keys.
// A list field shows its whole text, and the cells of a grid do as a field does: each within its
// column, a value of a column with a unit class with its unit.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Mmi/condfn.h"
#include "Mmi/drawtext.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/phrases.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "db/dbconv.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"

namespace text_check {

// The cells of a row as characters (icons and empty cells as blanks).
inline std::string Row_text(int32_t row)
{
    std::string s;
    for (int32_t c = 0; c < LCD_COLUMNS; ++c) {
        const uint16_t code = lcd.active->cells[row][c].code;
        s.push_back(code == 0 || Lcd_is_icon_code(code) || code > 0xFF ? ' ' : static_cast<char>(code));
    }
    return s;
}

inline std::string Trimmed(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    return s.substr(a, b - a);
}

// A text that is a number as a value field draws it: an optional sign, digits, an optional
// decimal part.
inline bool Is_number(const std::string& text)
{
    const std::string t = Trimmed(text);
    size_t k = 0;
    if (k < t.size() && (t[k] == '-' || t[k] == '+'))
        ++k;
    size_t digits = 0;
    for (; k < t.size() && std::isdigit(static_cast<unsigned char>(t[k])); ++k)
        ++digits;
    if (k < t.size() && t[k] == '.')
        for (++k; k < t.size() && std::isdigit(static_cast<unsigned char>(t[k])); ++k)
            ++digits;
    return digits > 0 && k == t.size();
}

// The rows of a screen's title.
constexpr int32_t TITLE_LAST_ROW = 2;

inline bool Is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// What one field of the shown screen draws: its whole text as its get function gives it, the
// part its width shows, and its place (a title getter may set its width).
struct FIELD_TEXT {
    std::string whole, shown;
    int32_t col = 0, width = 0, kind = 0, value = 0;
    bool drawn = false;   // a text field, not an icon, a menu entry or a graphic
};

inline FIELD_TEXT Field_text(int32_t i)
{
    FIELD_TEXT t;
    SCREEN_FIELD* f = &screen_fields[i];
    if (f->type == FT_IC || f->type == FT_ME)
        return t;
    global_v_fld = f;
    text_artwork = ART_NONE;
    Call_get_fn(f->get_id);
    const bool graphic = text_artwork > ART_PILL;
    text_artwork = ART_NONE;
    if (graphic)
        return t;
    t.whole = field_value.mmi_fld_text;
    t.shown = fld_disp_text;
    t.col = f->col;
    t.width = f->width;
    t.kind = field_value.mmi_fld_kind;
    t.value = field_value.mmi_fld_value.i;
    t.drawn = true;
    return t;
}

// Values whose unit their field's parameter does not carry: a getter that works a temperature
// out (the condenser's, from its sensor or its discharge pressure), a parameter stored as a bare
// number that is a temperature difference (the suction target's set-back offset).
struct UNIT_SOURCE {
    MMI_ID get;      // 0: any getter of the parameter
    int32_t pnum;    // 0: any parameter of the getter
    int32_t units;   // the unit class (DBT_F2DEGF, DBT_F2PSI)
};
constexpr UNIT_SOURCE UNIT_SOURCES[] = {
    {GEF_Get_condenser_temp, 0, DBT_F2DEGF},
    {0, rfsg_sched_setbk_offset_sp, DBT_F2DEGF},
};

// Grid columns whose numbers have a unit class: the grid of the getter, the column, the class.
struct GRID_UNIT_COLUMN {
    MMI_ID get;
    int32_t column;
    int32_t units;
};
constexpr GRID_UNIT_COLUMN GRID_UNIT_COLUMNS[] = {
    {GEF_Get_evap_list_grid, 2, DBT_F2DEGF},   // the evaporator overview's case temperature
};

// The unit code of the field's value as the field reads it, 0 for a field of no parameter or
// of a parameter without a unit.
inline int32_t Field_unit(const SCREEN_FIELD* f)
{
    for (const UNIT_SOURCE& u : UNIT_SOURCES)
        if ((u.get == 0 || u.get == f->get_id) && (u.pnum == 0 || u.pnum == f->pnum))
            return Units_setting_of(u.units);
    if (f->pnum == 0 || Db_parm_index(f->pnum) < 0)
        return 0;
    global_v_fld = const_cast<SCREEN_FIELD*>(f);
    return Db_vget_units(nullptr, f->pnum, Relative_args(f));
}

// The unit's text as the screens show it ("psi", the degree sign and F, "%").
inline std::string Unit_shown(int32_t code) { return Trimmed(List_entry_text(LIS_UNITS, code)); }

// The unit's text is on the field's row outside the field, in its own text, or in a heading of
// its column above it.
inline bool Unit_is_shown(const SCREEN_FIELD& f, const FIELD_TEXT& t, const std::string& unit)
{
    if (unit.empty() || t.whole.find(unit) != std::string::npos)
        return true;
    if (Row_text(f.row).find(unit) != std::string::npos)
        return true;
    for (int32_t r = f.row - 1; r >= 1; --r) {
        const std::string above = Row_text(r);
        const size_t at = above.find(unit);
        if (at != std::string::npos && static_cast<int32_t>(at) < f.col + f.width + 2 &&
            static_cast<int32_t>(at + unit.size()) > f.col - 2)
            return true;
    }
    return false;
}

// The list whose texts a field's value stands for: the list of a list field, else the list of
// its parameter.
inline MMI_ID Field_list(const SCREEN_FIELD& f)
{
    if (f.type == FT_LI)
        return f.phrase_id ? f.phrase_id : Db_list_id_of(f.pnum, 1);
    if (f.type == FT_IN && f.pnum != 0)
        return Db_list_id_of(f.pnum, 1);
    return 0;
}

// A field of a name column: a field of a name parameter (an empty stored name reads as the
// generated one, so an object has a name as soon as it exists), a getter of names, or a line whose
// first columns name its object (the evaporator lines: 15).
struct NAME_GETTER {
    MMI_ID get;
    int32_t columns;   // 0: the whole field is the name
};
constexpr NAME_GETTER NAME_GETTERS[] = {
    {GEF_Get_evap_list_name, 0}, {GEF_Get_evaporator_name, 0}, {GEF_Get_bdpt_name, 0},
    {GEF_Get_fixture_name, 0},   {GEF_Get_evaporator_data, 15},
};
inline bool Is_name_parameter(int32_t pnum)
{
    const int32_t row = pnum ? Db_parm_index(pnum) : -1;
    return row >= 0 && parm_def[row].type_row == DBT_NAME;
}
// The columns of the field that name its object, 0 for a field of no name column.
inline int32_t Name_columns(const SCREEN_FIELD& f)
{
    for (const NAME_GETTER& g : NAME_GETTERS)
        if (f.get_id == g.get)
            return g.columns ? g.columns : f.width;
    return Is_name_parameter(f.pnum) ? f.width : 0;
}
// The name the database gives the object of a name parameter's field, read as the field reads it
// (the point lists of Get_bp_fld by point, every other field at its own indexes); "" when the
// field names no object.
inline std::string Object_name(SCREEN_FIELD* f)
{
    char name[DB_MAX_TEXT_ELEM + 1] = {};
    global_v_fld = f;
    if (f->get_id == GEF_Get_bp_fld || f->get_id == GEF_Get_bp_fld2) {
        const int32_t list = f->get_id == GEF_Get_bp_fld ? list_mmi_bp : list_mmi_bp2;
        const int32_t e = Field_row_entry(f);
        if (e < 1 || e > Db_getval(list, 1))
            return "";
        const int32_t point = Db_getval(list, e + 1);
        if (point < 1 || Db_gets(name, f->pnum, DB_IDX_POINT, point) != DB_AOK)
            return "";
    } else if (Db_get_core(DB_CALL_GETS, DB_STRING, name, f->pnum, Relative_args(f)) != DB_AOK) {
        return "";
    }
    name[DB_MAX_TEXT_ELEM] = '\0';
    return Trimmed(name);
}

// The faults of the shown screen, one line each, named by `where`.  A screen under a dialog, a
// message box or an edit is not looked at.
inline std::vector<std::string> Screen_text_faults(const std::string& where)
{
    std::vector<std::string> faults;
    if (dialog_screen || draw_messagebox || edit_mode != EDIT_NONE)
        return faults;
    auto fault = [&](const std::string& what) { faults.push_back(where + ": " + what); };
    const int32_t count = cur_screen_def.field_count;
    std::vector<FIELD_TEXT> texts(static_cast<size_t>(count));
    std::vector<bool> shown(static_cast<size_t>(count), false);
    SCREEN_FIELD* const focused = global_v_fld;
    for (int32_t i = 0; i < count; ++i) {
        shown[i] = Condition_true(i);
        if (shown[i])
            texts[i] = Field_text(i);
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!shown[i] || !texts[i].drawn)
            continue;
        const SCREEN_FIELD& f = screen_fields[i];
        const FIELD_TEXT& t = texts[i];
        const std::string name = "field " + std::to_string(i) + " (row " + std::to_string(f.row) + ")";
        // A value without its unit.
        if (Is_number(t.shown)) {
            const int32_t unit = Field_unit(&f);
            const std::string u = Unit_shown(unit);
            if (unit != 0 && !Unit_is_shown(f, t, u))
                fault(name + " shows \"" + Trimmed(t.shown) + "\" without its unit \"" + u + "\"");
        }
        // A number where the list has a text.
        const MMI_ID list = Field_list(f);
        if (list != 0 && Is_number(t.shown)) {
            const LIST_TABLE* table = List_table(list);
            if (!table || table->count == 0)
                fault(name + " shows the number \"" + Trimmed(t.shown) + "\": its list has no texts");
            else if (!Trimmed(List_entry_text(list, t.value)).empty() && !Is_number(List_entry_text(list, t.value)))
                fault(name + " shows the number \"" + Trimmed(t.shown) + "\" where its list has \"" +
                      List_entry_text(list, t.value) + "\"");
        }
        // A label, a title, a list's text (a state, a type) or the text a get function writes (a
        // time with its AM or PM, a result line) cut by the field's own width.
        const bool label = f.type == FT_ST && f.phrase_id != 0 && f.get_id == 0;
        const bool title = f.row <= TITLE_LAST_ROW;
        const bool list_text = f.type == FT_LI;
        const bool getter_text = f.type == FT_ST && f.get_id != 0 && (t.kind & FV_KIND_CLASS) == FV_TEXT;
        const std::string whole = Trimmed(t.whole);
        const bool words = std::any_of(whole.begin(), whole.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
        if ((label || title || list_text || getter_text) && words && static_cast<int32_t>(whole.size()) > t.width && t.width > 0) {
            fault(name + " cuts \"" + whole + "\" to \"" + t.shown + "\"");
        }
    }
    // The grid a shown field draws: each cell's text within its column, a number of a column with
    // a unit class with its unit in the cell or in the column's heading.
    for (int32_t i = 0; i < count; ++i) {
        if (!shown[i])
            continue;
        for (const GRID_UNIT_COLUMN& u : GRID_UNIT_COLUMNS) {
            const GRID_CTX* g = Get_grid_current();
            if (screen_fields[i].get_id != u.get || !g)
                continue;
            const std::string unit = Unit_shown(Units_setting_of(u.units));
            const std::string heading =
                g->column_heading[u.column] > 0 ? Phrase_text(static_cast<MMI_ID>(g->column_heading[u.column])) : "";
            for (int32_t r = 0; r < g->rows_shown && r < GRID_ROWS && g->top + r < g->total; ++r) {
                const std::string cell = g->rows[r].text[u.column];
                const std::string where_cell = "grid row " + std::to_string(r) + " column " + std::to_string(u.column);
                if (static_cast<int32_t>(cell.find_last_not_of(' ') + 1) > g->column_width[u.column])
                    fault(where_cell + " cuts \"" + Trimmed(cell) + "\" to its " +
                          std::to_string(g->column_width[u.column]) + " columns");
                std::string number = Trimmed(cell);
                if (!unit.empty() && number.size() > unit.size() && number.compare(number.size() - unit.size(), unit.size(), unit) == 0)
                    continue;
                if (Is_number(number) && heading.find(unit) == std::string::npos)
                    fault(where_cell + " shows \"" + number + "\" without its unit \"" + unit + "\"");
            }
        }
    }
    // A name column left empty while its object has a name: a name parameter's field blank while
    // the database names its object; a name getter's field (or a line's name columns) blank while
    // another field of its row shows its object.
    for (int32_t i = 0; i < count; ++i) {
        if (!shown[i] || !texts[i].drawn)
            continue;
        SCREEN_FIELD& f = screen_fields[i];
        const int32_t columns = Name_columns(f);
        if (columns == 0)
            continue;
        const std::string shown_text = texts[i].shown;
        if (!Trimmed(shown_text.substr(0, static_cast<size_t>(columns))).empty())
            continue;
        bool named = false;
        if (Is_name_parameter(f.pnum) && f.get_id != GEF_Get_evaporator_data) {
            named = !Object_name(&f).empty();
        } else {
            named = !Trimmed(shown_text).empty() && columns < f.width;
            for (int32_t j = 0; j < count && !named; ++j)
                named = j != i && shown[j] && texts[j].drawn && screen_fields[j].row == f.row &&
                        !Trimmed(texts[j].shown).empty();
        }
        if (named)
            fault("field " + std::to_string(i) + " (row " + std::to_string(f.row) + ") leaves its name empty: \"" +
                  Trimmed(Row_text(f.row)) + "\"");
    }
    // Labels cut by their width or by a field drawn over them.
    for (int32_t k = 0; k < cur_screen_def.text_count; ++k) {
        const SCREEN_TEXT& l = screen_texts[k];
        if (l.phrase <= 3)
            continue;
        const std::string text = Phrase_text(l.phrase);
        const std::string body = Trimmed(text);
        if (body.empty() || body.find_first_not_of("_-=") == std::string::npos)
            continue;   // a rule line
        const int32_t length = static_cast<int32_t>(text.find_last_not_of(' ') + 1);
        if (length > l.width)
            fault("label \"" + body + "\" (row " + std::to_string(l.row) + ") is cut by its width " +
                  std::to_string(l.width));
        const int32_t end = l.col + std::min<int32_t>(length, l.width);
        for (int32_t i = 0; i < count; ++i) {
            const SCREEN_FIELD& f = screen_fields[i];
            if (!shown[i] || f.row != l.row || f.type == FT_IC || f.type == FT_ME)
                continue;
            if (f.col < end && f.col + f.width > l.col)
                fault("label \"" + body + "\" (row " + std::to_string(l.row) + ") is cut by field " +
                      std::to_string(i) + " at column " + std::to_string(f.col));
        }
    }
    // Texts that run into each other: a field whose last shown character and the next field's or
    // label's first one, in the cell right after it, are both letters or digits.
    for (int32_t i = 0; i < count; ++i) {
        if (!shown[i] || !texts[i].drawn)
            continue;
        const SCREEN_FIELD& f = screen_fields[i];
        const int32_t last = f.col + texts[i].width - 1;
        if (last + 1 >= LCD_COLUMNS)
            continue;
        const std::string row = Row_text(f.row);
        if (!Is_word_char(row[last]) || !Is_word_char(row[last + 1]))
            continue;
        for (int32_t j = 0; j < count; ++j)
            if (j != i && shown[j] && texts[j].drawn && screen_fields[j].row == f.row && screen_fields[j].col == last + 1)
                fault("field " + std::to_string(i) + " (row " + std::to_string(f.row) + ") runs into field " +
                      std::to_string(j) + ": \"" + Trimmed(row) + "\"");
    }
    global_v_fld = focused;
    return faults;
}

// Every fault of the shown screen fails the test that looks at it.
inline void Check_screen_texts(const std::string& where)
{
    for (const std::string& f : Screen_text_faults(where))
        ADD_FAILURE() << f;
}

}  // namespace text_check
