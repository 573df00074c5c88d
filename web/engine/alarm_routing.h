// The alarm routing page and its list of alarm outputs: the page among the named tables
// (WEB_CATALOGUE::by_name) and the alarm output each row of the outputs' list stands for.  The
// selection picks the output a page of it shows; a link row of the list names its output.
#pragma once
#include <cstdint>

// The alarm routing page's place among the named tables.
constexpr int32_t ROUTING_PAGE = 3;

// The alarm output of row i of the alarm routing list, 1 to 21.
constexpr int32_t Xml_kr_alarm_output_of_row(int32_t i)
{
    int32_t o = i - 3;
    if (o > 5)
        o += 5;
    if (o == 13)
        o = 21;
    else if (o > 13)
        o -= 1;
    if (o >= 18 && o <= 20)
        o += 2;
    return o;
}
