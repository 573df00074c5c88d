// The calculated point screens of the web client: the list of calculated points, the formula
// editor of one point (units, style, description, then its lines token by token), and four
// views that show only the lines of one kind (schedules, datapoint logic, conditions, inputs).
// The rows read the formula tables of the dynamic list (token shown, display kind, editable,
// width by line and token) that the tab's set-up lays out for the page's point.
#pragma once
#include <cstdint>

#include "web/engine/dynamic_screens.h"
#include "db_gen/plant_sizes.h"

// Dynamic screen types of these builders.
constexpr int32_t DYN_CALC_POINT_LIST = 583;
constexpr int32_t DYN_CALC_FORMULA_EDITOR = 584;
constexpr int32_t DYN_CALC_SCHEDULE_LINES = 585;
constexpr int32_t DYN_CALC_DATAPOINT_LINES = 586;
constexpr int32_t DYN_CALC_CONDITION_LINES = 587;
constexpr int32_t DYN_CALC_INPUT_LINES = 588;

// The callbacks of these rows, owned by the calculated point screens and installed at start (one
// row of the install table); while none is installed the rows have no texts of their own, no
// choices and no puts.
struct WEB_CALC_ROW_CALLBACKS {
    ITEM_TEXT_FN units_or_style;   // the text and value of the point's units or style
    ITEM_TEXT_FN token_value;      // the text, numbers and limits of formula token (index1, index2)
    ITEM_LIST_FN token_options;    // the choices of a token, a units or style row, a free point
    ITEM_PUT_FN token_put;
    ITEM_PUT_FN line_clear_put;
    ITEM_PUT_FN new_point_put;
    ITEM_PUT_FN units_or_style_put;
};
extern WEB_CALC_ROW_CALLBACKS web_calc_row_callbacks;
void Web_set_calc_row_callbacks(const WEB_CALC_ROW_CALLBACKS& callbacks);

// The text of a formula cell's choice, or of its value, on a web page: its own text, or where
// that is blank "<Clear>" for the empty value 0 and "BLANK" for the blank line; null for any
// other blank text (a type without a name, which is not offered).
const char* Calc_choice_web_text(const char* text, int32_t value);

// Calculated points 1 to CALC_POINTS; a formula of CALC_LINES lines of CALC_TOKENS tokens.
constexpr int32_t CALC_POINTS = DIM_SIZE_CALPT;
constexpr int32_t CALC_LINES = 13;
constexpr int32_t CALC_TOKENS = 8;
// Every row of these screens carries this access word.
constexpr uint32_t ACCESS_CALC_ROW = 128;

// The row of calculated point index2 (1-CALC_POINTS) of the calculated-point list into
// value_raw: address, description, value with unit and state; index2 0 gives the column headings.
void Get_calc_point_line(FIELD_CTX* f);

// Builders of types 583 (point list), 584 (formula editor), 585 (schedule lines), 586 (datapoint
// lines), 587 (condition lines) and 588 (input lines).  Row count; 0 gives the placeholder row.
int32_t Dyn_calc_point_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                            int32_t extra_b);
int32_t Dyn_calc_formula_editor(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                int32_t extra_b);
int32_t Dyn_calc_schedule_lines(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                int32_t extra_b);
int32_t Dyn_calc_datapoint_lines(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                 int32_t extra_b);
int32_t Dyn_calc_condition_lines(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                 int32_t extra_b);
int32_t Dyn_calc_input_lines(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                             int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW CALC_DYN_ROWS[] = {
    {DYN_CALC_POINT_LIST, DYN_CALC_POINT_LIST, Dyn_calc_point_list},
    {DYN_CALC_FORMULA_EDITOR, DYN_CALC_FORMULA_EDITOR, Dyn_calc_formula_editor},
    {DYN_CALC_SCHEDULE_LINES, DYN_CALC_SCHEDULE_LINES, Dyn_calc_schedule_lines},
    {DYN_CALC_DATAPOINT_LINES, DYN_CALC_DATAPOINT_LINES, Dyn_calc_datapoint_lines},
    {DYN_CALC_CONDITION_LINES, DYN_CALC_CONDITION_LINES, Dyn_calc_condition_lines},
    {DYN_CALC_INPUT_LINES, DYN_CALC_INPUT_LINES, Dyn_calc_input_lines},
};
