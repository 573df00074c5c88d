// The computed I/O points: calculated points 1 to 96 (a formula of up to 13 lines over other
// points), relay outputs 97 to 160 that follow another point, analog outputs 161 to 208 that scale
// another point's value.
#pragma once
#include <cstdint>

constexpr int32_t IO_CALC_POINT_FIRST = 1;
constexpr int32_t IO_CALC_POINT_LAST = 208;

// Computes point `point` (1 to 208) and stores its result into the shared point values; numbers
// outside 1 to 208 do nothing.  The screens that edit a point call it before they redraw.
void Calc_io_point(int32_t point);
