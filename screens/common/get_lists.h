// Get members of the list screens whose entries an init or set function collected into the
// list-entry parameters (list_count entries of list_enable, list_lkup, list_setpoint, ...), the
// normal or alternate setting of a dual-temperature circuit, and the status and warning words of
// frequency converters and Bitzer compressors shown one bit per row.
#pragma once
#include <cstdint>

#include "db/dbargs.h"

void Get_list_fld();
void Get_list_bp_fld();
void Get_list_bp_fld_direct();
void Get_list_fld_via_args();
void Get_coordinated_time();
void Get_emon_selected_for_demand();
void Get_target_or_alt_target_temp();
void Get_range_or_alt_range_temp();
void Get_term_or_alt_term_temp();
void Get_byte_add_one();
void Get_liq_lev_sensor_value();
void Get_dem_lim_level();
void Get_Bitzer_status();
void Get_RXT_status();
void Get_RXT_warning();

// The zero-based list entry of the focused row: (row ordinal - 1) + page index x rows per page,
// without the page term when `with_page` is false; -1 without a row.
int32_t List_row_index(bool with_page);
// The entry (zero-based) is one of the list_count entries in use.
bool List_entry_in_use(int32_t index);
// An element of a per-entry list parameter at a zero-based entry (0 outside the list's 600).
int32_t List_at(int32_t pnum, int32_t index);
// An index taken from a row, a page or a stored value, as a plain index argument: the values the
// database reads as selection markers (several elements into one buffer) and values below 1 become
// 0, which selects nothing.
int32_t Plain_index(int64_t v);
// The indexes that address element `index` of pnum directly: the element of a point-indexed
// parameter (a point's or a node's own value) goes by the point form, since the database reads a
// small plain first index of such a parameter as a point kind; any other parameter by the plain
// index.
DB_ARGS Direct_element_args(int32_t pnum, int32_t index);
// Bit n of a 32-bit word, 0 for n outside 0 to 31.
int32_t Word_bit(uint32_t word, int32_t n);
// Clears the focused field's selectable flag (the field is passed over as if its condition were
// false).
void Field_not_selectable();
