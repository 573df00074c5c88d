#include "nodes/iocalc.h"

void Calc_io_point(int32_t point)
{
    if (point < IO_CALC_POINT_FIRST || point > IO_CALC_POINT_LAST)
        return;
    // The evaluation of the formula, follower and scaling kinds is built with the calculation
    // order that runs it; until then a point keeps the values it holds.
}
