/*
 * Moves the value of one screen field between the database and field_value, converting to and from
 * the display units. The generic getters and the putter find their field in global_v_fld and build
 * the database index from it, from cur_dim and, for the row forms, from the page shown. The
 * getters leave the maximum and the edit callback alone, so they count on Field_value_reset having
 * run. On the way back the putter goes by the kind in field_value, not by the parameter's type.
 */
#include "Mmi/fieldval.h"

#include <cstring>

#include "Mmi/mmiid.h"
#include "db/dbarray.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "kernel/text.h"
#include "host/host_reset.h"

FIELD_VALUE field_value;
DIMS_VECTOR cur_dim;
int32_t page_num = 1;
int32_t page_offset = 0;
int32_t flds_per_page = 0;

namespace {

constexpr int32_t UNITS_PSI = 1;          // syst_mmiunits_pres: the stored pressure unit
constexpr int32_t UNITS_DEG_F = 3;        // syst_mmiunits_temp: the stored temperature unit
constexpr int32_t UNITS_DEG_C = 4;
constexpr int32_t FREEZING_TENTHS_F = 320;   // 32.0 degrees F in tenths
constexpr int32_t FLOAT_MIN_SIGNED = -32768; // the minimum of a float field that takes a sign
constexpr int RECORD_MAX = 128;           // bytes of a text or array element read here

// Passes on only the sign of the minimum: -50 becomes FV_NO_MIN, which lets the editor take a
// minus but sets no bound of its own.
int32_t Int_min_by_sign(int32_t pnum)
{
    return Db_parm_info(DBI_MIN, pnum) < 0 ? FV_NO_MIN : 0;
}

// Reads a text element into the area's text, cut to what the area holds.
void Get_text(int32_t pnum, const DB_ARGS& args)
{
    char text[RECORD_MAX + 1] = {};
    // An element larger than the buffer is not read, and the field then gets an empty text.
    if (Db_parm_info(DBI_ELEM_SIZE, pnum) <= RECORD_MAX)
        Db_get_core(DB_CALL_GETS, DB_STRING, text, pnum, args);
    Str_copy_dbcs(field_value.mmi_fld_text, text, FV_TEXT_SIZE - 1);
    field_value.mmi_fld_kind = FV_TEXT;
}

}  // namespace

bool Display_units_native()
{
    return Db_getval(syst_mmiunits_pres) == UNITS_PSI && Db_getval(syst_mmiunits_temp) == UNITS_DEG_F;
}

int32_t Field_first_index(const SCREEN_FIELD* f)
{
    const int32_t b = f ? f->bnum : 0;
    return b >= static_cast<int32_t>(DB_IDX_VECTOR_NTH) ? FIELD_INDEX_REFUSED : b;
}

DB_ARGS Relative_args(const SCREEN_FIELD* f)
{
    // f must not be null here, although Field_row_entry and Field_first_index accept null.
    const int32_t e = Field_row_entry(f);
    if (f->bnum != 0)
        return Db_args(Field_first_index(f), DB_IDX_VECTOR_NTH, cur_dim, e);
    return Db_args(DB_IDX_VECTOR_NTH, cur_dim, e);
}

DB_ARGS Vector_args(const SCREEN_FIELD* f)
{
    if (f->bnum != 0)
        return Db_args(Field_first_index(f), DB_IDX_VECTOR, cur_dim);
    return Db_args(DB_IDX_VECTOR, cur_dim);
}

void Field_value_reset(int32_t kind)
{
    std::memset(&field_value, 0, sizeof field_value);
    field_value.mmi_fld_kind = kind;
    // The zeros just written would act as real limits: with a maximum of 0 the numeric entries
    // could take nothing above 0.
    field_value.mmi_fld_flag = FV_NO_MIN;
    field_value.mmi_fld_max = FV_NO_MAX;
}

uint8_t Mmi_page_index()
{
    // Page 7 with an offset of 4 gives index 2.
    int32_t index = page_num - page_offset - 1;
    if (index < 0) {
        page_offset = 0;
        index = 0;
    }
    return static_cast<uint8_t>(index);
}

int32_t Field_row_entry(const SCREEN_FIELD* field)
{
    if (!field)
        return 0;
    // Ordinal 3 on page index 2 with 10 rows per page is entry 23. Ordinal 0 does not move with
    // the page.
    if (flds_per_page != 0 && field->ordinal != 0)
        return field->ordinal + Mmi_page_index() * flds_per_page;
    return field->ordinal;
}

void Get_mmi_float_fld_args(int32_t pnum, const DB_ARGS& args)
{
    float stored = 0;
    Db_get_core(DB_CALL_GETFVAL, DB_FLOAT, &stored, pnum, args);
    double value = stored;
    int32_t min = Db_parm_info(DBI_MIN, pnum);
    if (!Display_units_native()) {
        uint8_t row = 0;
        Db_vget_units(&row, pnum, args);
        value = Units_to_display_d(value, row);
        // A temperature whose minimum lies below freezing accepts a sign in degrees C.
        if (row == DBT_F2DEGF && Db_getval(syst_mmiunits_temp) == UNITS_DEG_C)
            min -= FREEZING_TENTHS_F;
    }
    field_value.mmi_fld_value.d = value;
    field_value.mmi_fld_kind = FV_FLOAT;
    // For a temperature shown in degrees C a minimum of 0 has become -320 and allows a sign, while
    // 400 has become 80 and does not.
    field_value.mmi_fld_flag = min < 0 ? FLOAT_MIN_SIGNED : 0;
}

int32_t Gl_putfval_display_args(double value, int32_t pnum, const DB_ARGS& args)
{
    // Mirrors Get_mmi_float_fld_args: the same units test and the unit row of the same element, so
    // that a value shown and stored again returns to its stored unit.
    if (!Display_units_native()) {
        uint8_t row = 0;
        Db_vget_units(&row, pnum, args);
        value = Units_from_display_d(value, row);
    }
    const float f = static_cast<float>(value);
    return Db_put_core(DB_CALL_GL_PUTFVAL, DB_FLOAT, &f, pnum, args);
}

void Get_mmi_fld()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t pnum = f->pnum;
    const DB_ARGS args = Relative_args(f);
    switch (Db_parm_info(DBI_ELEM_TYPE, pnum)) {
    case DB_FLOAT:
        Get_mmi_float_fld_args(pnum, args);
        break;
    case DB_STRING:
        Get_text(pnum, args);
        break;
    case DB_ARRAY:
        Get_mmi_arr_fld();
        break;
    default:
        Db_get_core(DB_CALL_GETI, DB_INT, &field_value.mmi_fld_value.i, pnum, args);
        field_value.mmi_fld_kind = FV_INT;
        field_value.mmi_fld_flag = Int_min_by_sign(pnum);
        break;
    }
}

void Get_mmi_arr_fld()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    uint8_t record[RECORD_MAX + 1] = {};
    const int32_t pnum = f->pnum;
    if (Db_parm_info(DBI_ELEM_SIZE, pnum) <= RECORD_MAX)
        Db_get_core(DB_CALL_GETA, DB_ARRAY, record, pnum, Vector_args(f));
    const ARRAY_LAYOUT* layout = Db_array_layout(pnum);
    // The row entry counts from 1 and picks a member of the array's layout, not an element of the
    // parameter. Where the layout has no such member the field shows 0.
    const int32_t e = Field_row_entry(f);
    if (!layout || e < 1 || e > static_cast<int32_t>(layout->count)) {
        field_value.mmi_fld_value.i = 0;
        field_value.mmi_fld_kind = FV_INT;
        field_value.mmi_fld_flag = 0;
        return;
    }
    const ARRAY_FIELD& d = layout->fields[e - 1];
    switch (d.field_type) {
    case AF_TENTHS:
        field_value.mmi_fld_value.d = Units_to_display(Db_array_get_float(record, &d), d.data_type);
        field_value.mmi_fld_kind = FV_FLOAT;
        field_value.mmi_fld_flag = FLOAT_MIN_SIGNED;
        break;
    case AF_TEXT: {
        // The field's last byte ends the text.
        const int32_t end = d.offset + d.size;
        // The end is checked against the buffer before the terminator is written; a text member
        // that fails the check leaves mmi_fld_text as it was.
        if (d.size > 0 && end <= RECORD_MAX) {
            record[end - 1] = 0;
            Str_copy_dbcs(field_value.mmi_fld_text, reinterpret_cast<const char*>(record + d.offset),
                          FV_TEXT_SIZE - 1);
        }
        field_value.mmi_fld_kind = FV_TEXT;
        break;
    }
    default:
        field_value.mmi_fld_value.i = Db_array_get_int(record, &d);
        field_value.mmi_fld_kind = FV_INT;
        // Byte and word members get the minimum 0, so the integer entry refuses a sign for them;
        // the other integer types may go negative.
        field_value.mmi_fld_flag = d.field_type == AF_BYTE || d.field_type == AF_WORD ? 0 : FV_NO_MIN;
        break;
    }
}

int32_t Put_mmi_fld()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return DB_PNUM;
    const int32_t pnum = f->pnum;
    const DB_ARGS args = Relative_args(f);
    switch (field_value.mmi_fld_kind & FV_KIND_CLASS) {
    // FV_DIGITS and FV_HEX have a zero high byte too and are stored as strings here. The extra
    // byte ends the text even when all FV_TEXT_SIZE bytes are used.
    case FV_TEXT & FV_KIND_CLASS: {
        char text[FV_TEXT_SIZE + 1] = {};
        std::memcpy(text, field_value.mmi_fld_text, FV_TEXT_SIZE);
        return Db_put_core(DB_CALL_GL_PUTS, DB_STRING, text, pnum, args);
    }
    case FV_INT:
        return Db_put_core(DB_CALL_GL_PUTVAL, DB_INT, &field_value.mmi_fld_value.i, pnum, args);
    case FV_FLOAT:
        return Gl_putfval_display_args(field_value.mmi_fld_value.d, pnum, args);
    default:
        // FV_FORMATTED ends up here, so a text formatted by a get function is refused rather than
        // stored.
        return DB_TYPE;
    }
}

void Field_value_reset_all()
{
    Field_value_reset(FV_TEXT);
    std::memset(&cur_dim, 0, sizeof cur_dim);
    // Pages count from 1, so page 1 with offset 0 gives index 0 in Mmi_page_index.
    page_num = 1;
    page_offset = 0;
    flds_per_page = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/fieldval", Field_value_reset_all};
}
