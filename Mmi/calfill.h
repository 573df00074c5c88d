// The two lists of the calculated-point and miscellaneous-output screens that guard formulas and
// dependencies: the candidates for one cell of a calculated point's formula (a token type, an
// operand, an operator argument, the unit, the style, or a free calculated point), and the control
// point of a miscellaneous output.  Both follow the list-callback protocol (listedit.h) and offer
// only what keeps a formula well formed and creates no circular dependency.
//
// The formula vocabulary is the database's type table (io_type_table): its chains are its rows of
// a class in ascending order (operators, units, styles; the argument chain is the value operators
// 101-139).  For these lists a type's group is its row's sub code (a unit code 0-24, 100 computed,
// 101 digital, 255 a copy), its point kind the row's group, and its sub-type 1 for the digital
// types, else 0.
#pragma once
#include <cstdint>

void Dynlist_cal_fill(int32_t command);
void Dynlist_mis_ctrl_pt_fill(int32_t command);

// The list kind the last build chose (1-8), for tests.
int32_t Cal_list_kind();

// The same choices outside the keypad's editor: of cell `column` (1-7) of formula line `line` of
// calculated point `point` (pnum cal_formula_line), of its units or style (pnum cal_formula_units
// or cal_formula_style), or the free calculated points (pnum 0).  Their values go to
// choice_values (choice_count of them); the text of entry `entry` by Cal_choice_text.
void Cal_choices_for(int32_t point, int32_t pnum, int32_t line, int32_t column);
void Cal_choice_text(int32_t entry, char* out, int32_t size);
