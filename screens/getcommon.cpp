/*
 * Shared helpers that put text, integers or reals into the global field_value, clip numbers and
 * text to their limits, and read the field being drawn through global_v_fld. Fv_int, Fv_real and
 * Fv_text_kind set the kind along with the value, while Fv_text and Fv_printf change the text
 * alone, so a caller can keep a numeric kind and add its own text.
 */
#include "screens/getcommon.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/members.h"

void Fv_text(const char* text)
{
    Str_copy_dbcs(field_value.mmi_fld_text, text ? text : "", FV_TEXT_SIZE - 1);
}

void Fv_text_kind(const char* text)
{
    Fv_text(text);
    field_value.mmi_fld_kind = FV_TEXT;
}

void Fv_printf(const char* format, ...)
{
    char text[FORMAT_TEXT_MAX + 1];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // A negative result means the formatting failed, so the buffer is emptied before it is used.
    if (n < 0)
        text[0] = '\0';
    Fv_text(text);
}

void Fv_int(int32_t value, int32_t min)
{
    field_value.mmi_fld_value.i = value;
    field_value.mmi_fld_kind = FV_INT;
    field_value.mmi_fld_flag = min;
}

void Fv_real(double value, int32_t min)
{
    field_value.mmi_fld_value.d = value;
    field_value.mmi_fld_kind = FV_FLOAT;
    field_value.mmi_fld_flag = min;
}

int32_t Saturate_trunc(double v)
{
    // NaN would pass both limit tests below, and converting it to an integer is undefined.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (v <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Saturate_round(double v) { return Saturate_trunc(v >= 0 ? v + 0.5 : v - 0.5); }

const char* Column(char* buf, size_t size, const char* text, int32_t width)
{
    if (!buf || size == 0)
        return "";
    const int32_t room = static_cast<int32_t>(size) - 1;
    // The width is clipped to 0 through size - 1, which keeps a byte for the terminator.
    Str_copy_dbcs(buf, text ? text : "", width < room ? (width < 0 ? 0 : width) : room);
    return buf;
}

const char* Text_field(char* buf, size_t size, const char* field, size_t field_size)
{
    // size must not be 0, because size - 1 is unsigned.
    const size_t n = field_size < size - 1 ? field_size : size - 1;
    size_t k = 0;
    while (k < n && field[k])
        buf[k] = field[k], ++k;
    buf[k] = '\0';
    return buf;
}

const char* Unit_text(int32_t code)
{
    const MMI_ID phrase = List_entry_value(LIS_UNITS, code);
    return phrase ? Phrase_text(phrase) : " ";
}

const char* Temp_unit_name() { return Unit_text(Units_setting_of(DBT_F2DEGF)); }
const char* Press_unit_name() { return Unit_text(Units_setting_of(DBT_F2PSI)); }

int32_t Field_pnum() { return global_v_fld ? global_v_fld->pnum : 0; }
int32_t Field_bnum() { return global_v_fld ? global_v_fld->bnum : 0; }
int32_t Field_ordinal() { return global_v_fld ? global_v_fld->ordinal : 0; }

int32_t Row_entry_by(int32_t rows) { return Field_ordinal() + Mmi_page_index() * rows; }

// Pages count from 1: page 2 with 8 fields per page and ordinal 3 gives entry 11.
int32_t Page_row_entry() { return (page_num - 1) * flds_per_page + Field_ordinal(); }

int32_t List_byte(int32_t pnum, int32_t index)
{
    constexpr int32_t CLIST_SIZE = 600;
    return index >= 1 && index <= CLIST_SIZE ? Db_getval(pnum, index) : 0;
}
