/*
 * Fills the shared field_value area and supplies the small text and number conversions the
 * formatters build on. Fv_text and Column copy through Str_copy_dbcs and take null as an empty
 * text. The Fv_ writers all overwrite the same area, so a value has to be used before the next one
 * is formatted.
 */
#include "format/cells.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbconv.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"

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
    // A negative result means the conversion failed, so the text is emptied rather than passed on
    // unfinished; a text that is merely too long arrives cut and terminated.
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
    if (std::isnan(v))
        return 0;
    // The bounds are tested before the cast, because converting a double outside the int32_t range
    // is undefined.
    if (v >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (v <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

int32_t Saturate_round(double v) { return Saturate_trunc(v >= 0 ? v + 0.5 : v - 0.5); }

const char* Column(char* buf, size_t size, const char* text, int32_t width)
{
    if (!buf || size == 0)
        return "";
    const int32_t room = static_cast<int32_t>(size) - 1;
    // One byte of buf is kept for the terminator and a negative width counts as 0: width 48 into 8
    // bytes copies at most 7.
    Str_copy_dbcs(buf, text ? text : "", width < room ? (width < 0 ? 0 : width) : room);
    return buf;
}

const char* Text_field(char* buf, size_t size, const char* field, size_t field_size)
{
    // The copy ends at a NUL, at the end of the field or one byte before the end of buf, whichever
    // comes first. size must be at least 1.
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

const char* Point_name_text(char* buf, size_t size, int32_t name_pnum, int32_t point)
{
    char name[DB_MAX_TEXT_ELEM + 1] = {};
    // A failed read clears name, so nothing it may have left there is shown.
    if (point < 1 || Db_gets(name, name_pnum, DB_IDX_POINT, point) != DB_AOK)
        name[0] = '\0';
    name[DB_MAX_TEXT_ELEM] = '\0';
    return Column(buf, size, name, DB_MAX_TEXT_ELEM);
}

const char* Octl_name_text(char* buf, size_t size, int32_t slot)
{
    if (slot < 1 || slot > NODE_SLOTS)
        return Column(buf, size, "", 0);
    return Point_name_text(buf, size, octl_name, slot);
}

int32_t Gn_node_state(int32_t address)
{
    constexpr int32_t NODE_ADDRESSES = 199;
    return address >= 1 && address <= NODE_ADDRESSES ? pv::dbsy_node_status(BDPT_KIND_GN, address - 1) : 0;
}

int32_t Dev_unit_code_shown(int32_t unit_class)
{
    switch (unit_class) {
    case DEV_UNIT_DEGF: case DEV_UNIT_DEGC: case DEV_UNIT_DELTA_F: case DEV_UNIT_DELTA_C: return pv::syst_mmiunits_temp();
    case DEV_UNIT_PSI: case DEV_UNIT_BAR: return pv::syst_mmiunits_pres();
    default: return unit_class;
    }
}

bool Rtc_node_shows_ppm(int32_t slot)
{
    constexpr int32_t DAMPER_METHOD_CO2 = 3;
    const int32_t ah = slot >= 1 && slot <= NODE_SLOTS ? pv::octl_rtc_ah_num(slot - 1) : 0;
    return Db_getval(hvdm_damper_enabled, ah) != 0 &&
           (Db_getval(hvdm_cntl_mthd, ah) == DAMPER_METHOD_CO2 || Db_getval(hvdm_co2_override, ah) != 0);
}
