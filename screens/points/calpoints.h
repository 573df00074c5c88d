// Calculated points on the screens: the list of configured points, the formula editor's set-up
// (mode, editing history, the permission mask of its pick lists, the separator row), the puts of
// the units, style and formula cells, and the conversion-factor screen.
//
// A formula line is 8 bytes: the line token, its result kind, a signed 16-bit value and four
// operand bytes (db/changes/chg_cal.h).
#pragma once
#include <cstdint>

#include "db_gen/plant_sizes.h"

constexpr int32_t CALPT_COUNT = DIM_SIZE_CALPT;
constexpr int32_t CALPT_LINES = 13;
constexpr int32_t CALPT_LINE_SIZE = 8;
constexpr int32_t CALPT_DESC_SIZE = 18;
constexpr int32_t CALPT_HISTORY_SIZE = 50;
// One snapshot of a point's configuration: units, style, description, lines.
constexpr int32_t CALPT_SNAPSHOT_SIZE = 2 + CALPT_DESC_SIZE + CALPT_LINES * CALPT_LINE_SIZE;
static_assert(CALPT_SNAPSHOT_SIZE == 124);
constexpr int32_t CALPT_TOKENS = 249;

// The screen row of the separator line of the detail screen (7 + its line, or 17 without one);
// the result headings stand on the row below it.
extern int32_t calpt_separator_row;

// Lays out the formula lines of calculated point c (1-96) from line 1 to the first empty one:
// each line's text in list_view at its row, its cells' places and values in list_cfgidx,
// list_setpoint, list_sched_on and list_sched_days.  Returns the number of lines laid out (0 for
// a point outside 1-96).  The keypad's detail screen and the web's formula editor share it.
// It also writes the web's formula tables (list_formula_show, _token, _edit, _wid) of the lines
// laid out and clears those of the others.
int32_t Calpt_publish_formula(int32_t c);
void Calpt_clear_formula_tables();

// Configuration mode of the calculated-point screens (else status mode).
bool Calpt_config_mode();
// The permission mask of the formula pick lists (list_enable) for calculated point c.
void Calpt_permission_mask(int32_t c);

// Put members.
void Put_calpt_val();
void Put_calpt_cell();
void Put_units_index();
// Init members.
void Init_calpt_main();
void Init_calpt_detail();
void Init_conv_factors();

void Calpoints_reset();
