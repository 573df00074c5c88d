// The field value area and the MMI's selection: what get and put functions exchange with the
// engine.  A get function reads the field being drawn (`global_v_fld`), the current selection
// (`cur_dim`) and the database and leaves its result in the field value area; a put function
// stores the value found there.  The generic getter and putter of editable fields live here.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"
#include "db/dbargs.h"
#include "db/parmdef.h"

// Value kinds.
constexpr int32_t FV_TEXT = 0;
constexpr int32_t FV_DIGITS = 1;          // digit string
constexpr int32_t FV_HEX = 2;             // hexadecimal string
constexpr int32_t FV_INT = 0x100;
constexpr int32_t FV_FLOAT = 0x200;       // one decimal (0x201 too); 0x202-0x204 two to four
constexpr int32_t FV_FLOAT_1 = 0x201;
constexpr int32_t FV_FORMATTED = 0x300;   // text formatted by the get function
constexpr int32_t FV_KIND_CLASS = 0xff00; // the high byte: text, integer, float
constexpr int32_t FV_NO_MIN = INT32_MIN;
constexpr int32_t FV_NO_MAX = INT32_MAX;
constexpr int FV_TEXT_SIZE = 44;          // at most 40 characters are shown

// Called with -1 when the drawing of the focused field copied the value for editing and with 1
// just before an edit is stored.
using MMI_EDIT_CB = void (*)(int32_t when);

struct FIELD_VALUE {
    int32_t mmi_fld_kind;    // FV_*
    int32_t mmi_fld_flag;    // minimum; FV_NO_MIN none
    int32_t mmi_fld_max;     // FV_NO_MAX none
    union {
        int32_t i;           // integer kinds
        double d;            // float kinds
        uint8_t raw[8];
    } mmi_fld_value;
    MMI_EDIT_CB mmi_fld_edit_cb;
    char mmi_fld_text[FV_TEXT_SIZE];
};

extern FIELD_VALUE field_value;

// Clears the area for a get: value 0, no limits, no edit callback, empty text, the given kind.
void Field_value_reset(int32_t kind);

// The MMI's current instance of every dimension kind.
extern DIMS_VECTOR cur_dim;

// Paging of list screens.
extern int32_t page_num;        // 1 on the first page
extern int32_t page_offset;     // the page at which counting restarts
extern int32_t flds_per_page;   // rows per page of a list screen; 0 none
// The zero-based page shown: page_num - page_offset - 1; when that is negative page_offset is
// reset to 0 and the result is 0.
uint8_t Mmi_page_index();
// The list entry a field's row stands for: ordinal + page index x rows per page when both the
// rows per page and the ordinal are non-zero, else the ordinal.
int32_t Field_row_entry(const SCREEN_FIELD* field);

// The display units are the stored ones (psi and degrees F): nothing to convert.
bool Display_units_native();

// A field's first index as an index argument.  The index markers (0xfff8 to 0xffff) are no
// index: a field whose first index holds one is read with an index that no dimension has, so that
// the database refuses the read and gives the parameter's default instead of selecting several
// elements into one value.
constexpr int32_t FIELD_INDEX_REFUSED = 0xfff7;
int32_t Field_first_index(const SCREEN_FIELD* f);

// The index forms of a field: the relative form (b when non-zero, then 0xfff8, `cur_dim` and the
// row entry) and the vector form (b when non-zero, then 0xfff9 and `cur_dim`).
DB_ARGS Relative_args(const SCREEN_FIELD* f);
DB_ARGS Vector_args(const SCREEN_FIELD* f);

// Reads one float element in display units into the area (kind 0x200, the minimum by the sign
// of the parameter's minimum).
void Get_mmi_float_fld_args(int32_t pnum, const struct DB_ARGS& args);
template <class... A>
inline void Get_mmi_float_fld(int32_t pnum, A&&... idx)
{
    Get_mmi_float_fld_args(pnum, Db_args(static_cast<A&&>(idx)...));
}

// Stores a value typed in display units as a global float put of the parameter: unless the display
// units are psi and degrees F, the value is brought back to the stored unit with the element's
// unit row; the put stores it as a 32-bit float.  Returns the put's DB_STATUS.
int32_t Gl_putfval_display_args(double value, int32_t pnum, const struct DB_ARGS& args);
template <class... A>
inline int32_t Gl_putfval_display(double value, int32_t pnum, A&&... idx)
{
    return Gl_putfval_display_args(value, pnum, Db_args(static_cast<A&&>(idx)...));
}

// Get and put functions of the generic fields (MMI ids 5480, 5483, 6071).
void Get_mmi_fld();
void Get_mmi_arr_fld();
int32_t Put_mmi_fld();

// Resets the area, the selection and the paging (program start and tests).
void Field_value_reset_all();
