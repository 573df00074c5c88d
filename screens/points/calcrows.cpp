// Row callbacks of the calculated-point screens of the web pages: the units and style of a point
// and the cells of its formula editor.  A point outside 1-96, a line outside the formula and a
// cell outside the editor's working copy read nothing.
#include "screens/points/webputs.h"

#include "db/changes/chg_cal.h"
#include "db/dbget.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/pointlist.h"
#include "screens/points/get_calc.h"
#include "web/engine/item_callbacks.h"

#include <cstdio>

namespace {
constexpr int32_t CAL_POINTS_MAX = DIM_SIZE_CALPT;
constexpr int32_t FORMULA_LINES = 13;
// In the status column, rows 1 to 13 are formula lines and row 14 is the caption of the result.
// Other rows show the value of the point itself.
constexpr int32_t RESULT_ROW = 14;
constexpr int32_t STATUS_COLUMN = 8;
// This stride must stay equal to the constant of the same name in calpoints.cpp, which publishes
// the cells that are read here.
constexpr int32_t CELLS_PER_LINE = 16;
constexpr int32_t CAL_UNITS_ANALOG = 4;
constexpr int32_t CAL_UNITS_PSI = 5;
constexpr int32_t CAL_UNITS_DEGF = 7;
constexpr int32_t STATE_OFFLINE = 0, STATE_ONLINE = 1, STATE_STARTUP = 2, STATE_ERROR = 3, STATE_UNKNOWN = -1;
// These three are outcomes of a formula line. The state of a point above startup is turned into
// unknown before the switch, so it cannot be taken for one of them.
constexpr int32_t STATE_FALSE_FIRST = 4, STATE_TRUE = 5, STATE_FALSE_LAST = 6;
constexpr int32_t LINE_TYPE_BYTE = 0, LINE_UNIT_BYTE = 1;
constexpr int32_t CELL_FLOAT_MIN = -32768, CELL_FLOAT_MAX = 32767;
constexpr size_t CELL_TEXT_SIZE = 48;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int32_t Selected_point(const FIELD_CTX* f)
{
    // A selection outside the point range becomes 0, which the callers test before they form an
    // index with point - 1.
    const int32_t p = Field_selection_dim(f, DK_CALPT);
    return In(p, 1, CAL_POINTS_MAX) ? p : 0;
}

// The point of a units or style row: entry index2 of the point list, or the selection's point.
int32_t Row_point(const FIELD_CTX* f)
{
    if (f->index2 == 0)
        return Selected_point(f);
    if (f->index2 > bdpt_list_len)
        return 0;
    // Element 0 of the list holds the count, and this call counts elements from 1, so entry 1 is
    // read at index 2.
    const int32_t p = Db_getval(list_mmi_bp, f->index2 + 1);
    return In(p, 1, CAL_POINTS_MAX) ? p : 0;
}

void Copy(char* out, const char* text) { Str_copy_dbcs(out, text, VALUE_RAW_SIZE - 1); }
}  // namespace

void Get_calc_units_or_style(FIELD_CTX* f)
{
    const int32_t p = Row_point(f);
    f->value_kind = VK_INT;
    f->min = 0;
    f->ival = p != 0 && (f->pnum == cal_formula_units || f->pnum == cal_formula_style) ? Db_getval(f->pnum, p) : 0;
    if (f->pnum == cal_formula_units) {
        // Pressure and temperature are stored under one code each and shown under the code of the
        // display setting. With a pressure setting of 2, stored code 5 becomes 4 + 2 = 6.
        if (f->ival == CAL_UNITS_PSI)
            f->ival = CAL_UNITS_ANALOG + Db_getval(syst_mmiunits_pres);
        else if (f->ival == CAL_UNITS_DEGF)
            f->ival = CAL_UNITS_ANALOG + Db_getval(syst_mmiunits_temp);
        Copy(f->value_raw, Io_type_name(f->ival, IO_CLASS_UNITS));
    } else if (f->pnum == cal_formula_style) {
        // Style 0 on a point that has units shows the clear phrase. Without units the style
        // table's own name for 0 is used.
        if (f->ival == 0 && p != 0 && Db_getval(cal_formula_units, p) != 0)
            Copy(f->value_raw, Phrase_text(FPH__Clear_));
        else
            Copy(f->value_raw, Io_type_name(f->ival, IO_CLASS_STYLE));
    } else {
        f->value_raw[0] = '\0';
    }
}

void Get_calc_input_value(FIELD_CTX* f)
{
    const int32_t point = Selected_point(f);
    if (f->index1 != STATUS_COLUMN) {
        // A cell of the editor's working copy.
        const int32_t cell = f->index1 + CELLS_PER_LINE * f->index2;
        if (!In(cell, 1, dim_kind[DK_CLIST].count)) {
            Copy(f->value_raw, "?");
            f->value_kind = VK_TEXT;
            return;
        }
        char text[CELL_TEXT_SIZE] = "";
        switch (f->display_kind) {
        case DKIND_TEXT:
            Cell_text(text, sizeof text, cell, f->width);
            Copy(f->value_raw, text);
            f->value_kind = VK_TEXT;
            break;
        case DKIND_LIST_CB:
            // A list cell needs both parts: the text to show and the token code that tells which
            // entry is picked.
            Cell_text(text, sizeof text, cell, f->width);
            Copy(f->value_raw, text);
            f->ival = static_cast<int32_t>(Db_getfval(list_setpoint, cell));
            f->value_kind = VK_INT;
            break;
        case DKIND_INTEGER:
            f->ival = static_cast<int32_t>(Db_getfval(list_setpoint, cell));
            f->value_kind = VK_INT;
            break;
        case DKIND_FLOAT:
            // The line layout hands a number over as ten times what is shown, 72.5 as 725, and
            // this division undoes it. Token cells carry their code without that factor.
            f->fval = Db_getfval(list_setpoint, cell) / 10.0;
            f->value_kind = VK_FLOAT;
            f->min = CELL_FLOAT_MIN;
            f->max = CELL_FLOAT_MAX;
            break;
        case DKIND_TIME:
            // Times and day masks have arrays of their own, which Publish_line fills for cells 3
            // and 5 of a line.
            f->ival = Db_getval(list_sched_on, cell);
            f->value_kind = VK_INT;
            break;
        case DKIND_DAYS:
            f->ival = Db_getval(list_sched_days, cell);
            f->value_kind = VK_INT;
            break;
        default:
            Copy(f->value_raw, "?");
            f->value_kind = VK_TEXT;
            break;
        }
        return;
    }
    f->value_kind = VK_TEXT;
    char text[VALUE_RAW_SIZE] = "";
    int32_t state = 0, unit = 0, value = 0, type_byte = 0;
    if (In(f->index2, 1, FORMULA_LINES)) {
        if (point != 0) {
            // The pv accessors count points and lines from 0, while the row and the selection
            // count from 1.
            state = pv::cal_line_status(point - 1, f->index2 - 1);
            const uint8_t* line = pv::cal_formula_line(point - 1, f->index2 - 1);
            unit = line[LINE_UNIT_BYTE];
            type_byte = line[LINE_TYPE_BYTE];
            value = pv::cal_line_value(point - 1, f->index2 - 1);
        }
    } else {
        if (point != 0) {
            state = pv::dbsy_point_status_cal(point - 1);
            unit = pv::cal_formula_units(point - 1);
            value = pv::cal_point_value(point - 1);
        }
        // The caption row explains the mark the value carries, '*' for offline or startup and '?'
        // for an error. It must return before the state is folded below, because it still needs to
        // see the error states.
        if (f->index2 == RESULT_ROW) {
            char mark[VALUE_RAW_SIZE] = "";
            if (state == STATE_OFFLINE || state == STATE_STARTUP)
                std::snprintf(mark, sizeof mark, " (%c = %s)", '*',
                              Phrase_text(state == STATE_OFFLINE ? FPH_Offline : FPH_Startup));
            else if (state >= STATE_ERROR)
                std::snprintf(mark, sizeof mark, " (%c = %s)", '?', Phrase_text(FPH_Error));
            std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s%s", Phrase_text(FPH_Current_Value), mark);
            return;
        }
        if (state > STATE_STARTUP)
            state = STATE_UNKNOWN;
    }
    switch (state) {
    case STATE_OFFLINE:
    case STATE_ONLINE:
    case STATE_STARTUP:
    case STATE_UNKNOWN:
        Status_value_text(text, sizeof text, unit, value, type_byte);
        // The mark replaces the first character instead of being inserted, so the text keeps its
        // width. An empty text stays empty.
        if (text[0] && state != STATE_ONLINE)
            text[0] = state == STATE_UNKNOWN ? '?' : '*';
        break;
    case STATE_FALSE_FIRST:
    case STATE_TRUE:
    case STATE_FALSE_LAST:
        // The blank or '*' comes from the state, while the word comes from the line's value and is
        // cut to five characters.
        std::snprintf(text, sizeof text, "%c(%-.5s)", state == STATE_TRUE ? ' ' : '*',
                      Phrase_text(value ? FPH_true : FPH_false));
        break;
    default:
        // A line in the error state, 3, ends up here, as does a code outside the known ones.
        std::snprintf(text, sizeof text, "?(%-.5s)", Phrase_text(FPH_error));
        break;
    }
    Copy(f->value_raw, text);
}
