// What the get members share: the small readers of the focused field and of list parameters, and
// (format/cells.h, which the web's formatters use too) writing the field value area, texts cut to a
// column and the unit texts.  Every get member starts from the focused field `global_v_fld`;
// without one it changes nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "db/dbpoint.h"
#include "format/cells.h"

// The focused field's parameter number, first index and row ordinal (0 without a field).
int32_t Field_pnum();
int32_t Field_bnum();
int32_t Field_ordinal();
// The list entry of the focused row counted with `rows` rows per page whatever flds_per_page
// says: ordinal + page index x rows.
int32_t Row_entry_by(int32_t rows);
// The list entry (page_num - 1) x flds_per_page + ordinal.
int32_t Page_row_entry();

// An element of a one-dimensional byte list parameter (list_arg1 and its kind) at a 1-based
// index, 0 outside its dimension.
int32_t List_byte(int32_t pnum, int32_t index);

// The relay-output status parameter of a relay point's board family (by the I/O platform in
// ecio_legacy_iotype and the point's board), and whether that family is the one whose outputs can
// be overridden remotely.
int32_t Relay_override_parm(const BDPT_REC& rec, bool* remote_capable);
