// Get members of the user point screens, of the point-assignment rows that show an assigned
// point's address and name, and of the calculated point screens (the next free point, the summary
// line of a point, its unit and style, the cells of the formula editor, the view titles).
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/pointkind.h"

void Get_user_point_name();
void Get_user_point_value();
void Get_existing_board_name();
void Get_new_calpt_num();
void Display_calpt_info();
void Get_calpt_val();
void Get_calpt_cell();
void Get_view_string();

// The name row of a point: in a field at least 22 wide the point's address first ("%-6.6s " of the
// address of point n of kind, or 7 blanks when n is 0 or has no address), then `name`; the
// result goes to the field value text.
void Point_name_row(BDPT_KIND kind, int32_t n, const char* name);

// The value of a calculated point's analogue result of UNITS code `code` (tenths) as its column
// text: pressures and temperatures in the units in force, ppm and large values as whole numbers.
char* Format_calc_analog(char* out, size_t size, int32_t code, int32_t tenths);

// The name of io_type_table code `code` when its class is `cls` (the phrase " " otherwise, "?"
// for a row without a name).
const char* Io_type_name(int32_t code, uint8_t cls);
// The value column of a formula line or result of formula unit code `unit` (4 + UNITS code; 2
// on/off): empty without a unit, pressures and temperatures in the display units (a line of type
// 108 as a difference), ppm and values outside -999..9999 tenths as whole numbers.
void Status_value_text(char* out, size_t size, int32_t unit, int32_t value, int32_t type_byte);
// The formula editor's text of cell `cell` (list_cfgidx into list_view), padded to `width`.
void Cell_text(char* out, size_t size, int32_t cell, int32_t width);
