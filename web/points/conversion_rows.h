// The table of analog input conversions of the web client: how many there are, then for each
// its name, unit, input voltages and output values (in the conversion's unit).
#pragma once
#include <cstdint>

#include "web/engine/dynamic_screens.h"

// Dynamic screen types of these builders.
constexpr int32_t DYN_CONVERSION_LIST = 564;

// The callbacks of these rows, owned by the point screens and installed at start (one row of the
// install table); while none is installed the rows have no puts, no unit choices and the output
// rows no value.
struct WEB_CONV_ROW_CALLBACKS {
    ITEM_TEXT_FN converted_float;     // an output value read in the unit of its row
    ITEM_LIST_FN unit_options;        // the unit choices
    ITEM_PUT_FN converted_float_put;  // an output value written from that unit
    ITEM_PUT_FN unit_put;             // a unit choice (its position) written as a unit code
};
extern WEB_CONV_ROW_CALLBACKS web_conv_row_callbacks;
void Web_set_conv_row_callbacks(const WEB_CONV_ROW_CALLBACKS& callbacks);

// Conversions 1 to CONVERSIONS_MAX.
constexpr int32_t CONV_TABLE_SIZE = 10;
// Every row of the table carries this access word.
constexpr uint32_t ACCESS_CONV_ROW = 32;

// The position of unit code u (0-24) among the unit choices, which leave out the pressure and
// temperature units not in use and the codes 15 to 19.
int32_t Conv_unit_position(int32_t u);

// Builder of type 564 (row count; 0 gives the placeholder row).
int32_t Dyn_conversion_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                            int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW CONVERSION_DYN_ROWS[] = {
    {DYN_CONVERSION_LIST, DYN_CONVERSION_LIST, Dyn_conversion_list},
};
