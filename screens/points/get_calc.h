// Get members of the user point screens, of the point-assignment rows that show an assigned
// point's address and name, and of the calculated point screens (the next free point, the summary
// line of a point, its unit and style, the cells of the formula editor, the view titles).
#pragma once
#include <cstddef>
#include <cstdint>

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
void Point_name_row(int32_t kind, int32_t n, const char* name);

// The value of a calculated point's analogue result of UNITS code `code` (tenths) as its column
// text: pressures and temperatures in the units in force, ppm and large values as whole numbers.
char* Format_calc_analog(char* out, size_t size, int32_t code, int32_t tenths);
