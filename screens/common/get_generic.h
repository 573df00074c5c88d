// The generic get members: a field's own parameter read plain, scaled, through a list of board
// points, through the row's scratch cell, summed over a rack or printed through the field's phrase,
// and the small members that show page and row numbers.  Each reads the focused field (its
// parameter p, first index b and row ordinal o), `cur_dim` and the page, and leaves its result in
// the field value area.
#pragma once
#include <cstdint>

#include "db/dbargs.h"

void Get_mmi_fld_int();
void Get_mmi_fld_int10();
void Get_bp_fld();
void Get_bp_fld2();
// As Get_bp_fld through `list_bpindex` (count in its first element, the points after it).
void Get_bp_index_fld();
// One list of the sensor inputs of `list_mmi_bp` followed by the on/off inputs of `list_bpindex`
// (each with its count in its first element): a row's point's name on a field of a name
// parameter, its address on a board-point field, and its kind ("Sensor Input", "On/Off Input") on
// a field of no parameter.
void Get_invalid_io_fld();
void Get_float_as_int();
void Get_formatted_string();
void Get_one_of_two_in_page();
void Get_two_of_two_in_page();
void Get_override_int();
void Get_override_num();
void Get_81_address();
void Get_mmi_cell();
void Get_mmi_fld_via_cell();
void Get_formatted_string_via_cell();
void Sum_for_all_suctions_on_rack();
void Get_max_of_value_and_one();
void Get_RTC_ovrd_num_or_cool_name();
void Get_RTC_ovrd_num_or_heat_name();
void Get_mmi_fld_name();
// Get_mmi_fld of the field's own element, whatever row of a list the field stands on: the row
// ordinal counts as 0 for the read (no row or page term) and is kept as it was.
void Get_mmi_fld_ignoring_override();

// Reads parameter pnum at the index list into the field value area by its element type, as the
// generic getter does: reals in display units (kind 0x200), texts (kind 0), integers (kind 0x100)
// with the minimum by the sign of the parameter's own.
void Get_parm_by_type(int32_t pnum, const DB_ARGS& args);
// The index list of a scratch cell: b when not 0, then the cell split into its packed indexes
// (first + 1000 x second + 1000000 x third; a cell of 1000 or less stays one index).
DB_ARGS Cell_args(int32_t bnum, int32_t cell);
// Reads a text element into out (size bytes, always terminated); "" when the element is larger
// than the buffer or the read fails.
void Read_text(char* out, int32_t size, int32_t pnum, const DB_ARGS& args);

// True when a compressor in this state (rfcp_status) runs.
bool Compressor_runs(int32_t status);
