/*
 * Converts texts and values between the controller's form and the form a web request uses. The
 * text functions work on fixed XML_TEXT_SIZE buffers and take the phrase language from the shared
 * xml_lang. On the unit side, Xml_vparm_unit_index picks a unit code and a data-type row, and that
 * row then goes to Xml_convert_unit with the same mode, so that number and unit agree. Some
 * functions read the mode from the shared xml_units, while others take it as an argument.
 */
#include "http/xmltext.h"

#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/parmdef.h"
#include "http/xmlkey.h"
#include "kernel/text.h"
#include "kernel/utf8.h"

#include <cstring>

namespace {
constexpr int32_t XML_TEXT_MAX = XML_TEXT_SIZE - 1;
constexpr uint32_t PHRASE_UNKNOWN = 0;   // "?"
constexpr float DEGF_PER_DEGC = 9.0f / 5.0f;
constexpr float DEGF_AT_ZERO_C = 32.0f;
constexpr float PSI_PER_BAR = 14.5f;

bool Has_high_byte(const char* s)
{
    // The cast matters where char is signed: a high byte would compare as negative and never
    // exceed 127.
    for (; *s; ++s)
        if (static_cast<uint8_t>(*s) > 127)
            return true;
    return false;
}

bool Row_in(int32_t row) { return row >= 0 && row < DB_TYPE_COUNT; }
}  // namespace

int32_t Xml_text_from_utf8(char* buffer, const char* source)
{
    // Without a source the buffer must already hold a terminated text, since its length is
    // measured next.
    if (source)
        Str_copy_bounded(buffer, source, XML_TEXT_MAX);
    const auto length = static_cast<int32_t>(std::strlen(buffer));
    int32_t n = Utf8_to_dbcs(buffer, length, length);
    // A negative conversion result becomes an empty text.
    n = n < 0 ? 0 : n;
    buffer[n] = '\0';
    return n;
}

int32_t Xml_text_to_utf8(char* text)
{
    // Plain ASCII that fits is its own UTF-8.
    int32_t n = 0;
    while (n <= XML_TEXT_MAX && text[n] && static_cast<uint8_t>(text[n]) < 0x80)
        ++n;
    if (text[n] == '\0' && n <= XML_TEXT_MAX)
        return n;
    // UTF-8 can need more bytes than the code page, so the conversion grows in a separate buffer
    // and is copied back with its terminator.
    char work[XML_TEXT_SIZE];
    const int32_t kept = Str_copy_dbcs(work, text, XML_TEXT_MAX);
    n = Dbcs_to_utf8(work, kept, XML_TEXT_MAX);
    work[n] = '\0';
    std::memcpy(text, work, static_cast<size_t>(n) + 1);
    return n;
}

void Xml_phrase_text(uint32_t phrase, char* buffer, int32_t size)
{
    if (!buffer || size < 1)
        return;
    const char* text = Db_phrase_text_lang(phrase, xml_lang);
    if (!Has_high_byte(text)) {
        Str_copy_bounded(buffer, text, size - 1);
        return;
    }
    char work[XML_TEXT_SIZE];
    // The smaller limit wins: size 50 leaves room for 49 bytes, while size 500 is still held to
    // the 199 that work can take.
    const int32_t room = size - 1 < XML_TEXT_MAX ? size - 1 : XML_TEXT_MAX;
    const int32_t kept = Str_copy_dbcs(work, text, XML_TEXT_MAX);
    const int32_t n = Dbcs_to_utf8(work, kept, room);
    std::memcpy(buffer, work, static_cast<size_t>(n));
    buffer[n] = '\0';
}

void Xml_list_phrase_text(uint32_t list, int32_t value, char* buffer, int32_t size)
{
    Xml_phrase_text(Db_list_entry_phrase(list, value), buffer, size);
}

bool Xml_list_entry_text(char* buffer, uint32_t list, int32_t value)
{
    if (list < XML_LIST_ID_FIRST || list > XML_LIST_ID_LAST)
        return false;
    const uint32_t phrase = Db_list_entry_phrase(list, value);
    if (phrase == PHRASE_UNKNOWN)
        return false;
    Xml_phrase_text(phrase, buffer, XML_TEXT_SIZE);
    return true;
}

float Xml_convert_unit(float value, int32_t row, uint8_t mode)
{
    if (!Row_in(row) || !db_type_def[row].to_display)
        return value;
    if (mode == XML_UNITS_SI)
        return db_type_def[row].to_display(value);
    if (mode == XML_UNITS_DISPLAY)
        return Units_to_display(value, row);
    return value;
}

float Xml_to_request_units(float value, int32_t unit)
{
    // Only SI requests are converted here; in display mode the value passes through unchanged.
    if (xml_units != XML_UNITS_SI)
        return value;
    switch (unit) {
    // 20 degrees C becomes 20 * 1.8 + 32 = 68, whereas a difference of 5 becomes 9, without the
    // offset.
    case UNIT_DEGC: return value * DEGF_PER_DEGC + DEGF_AT_ZERO_C;
    case UNIT_BAR: return value * PSI_PER_BAR;
    case UNIT_DEGFD:
    case UNIT_DEFCD: return value * DEGF_PER_DEGC;
    default: return value;
    }
}

uint8_t Xml_unit_code(int32_t row, uint8_t mode)
{
    uint8_t base = UNIT_NONE;
    if (Row_in(row))
        base = db_type_def[row].native_unit;
    if (row == DBT_F2DEGFD)
        base = UNIT_DEGFD;   // a temperature difference
    if (mode == XML_UNITS_US)
        return base;
    const bool si = mode == XML_UNITS_SI;
    switch (base) {
    case UNIT_PSI:
    case UNIT_BAR:
        if (si)
            return UNIT_BAR;
        return Units_setting_of(DBT_F2PSI);
    case UNIT_DEGF:
    case UNIT_DEGC:
        if (si)
            return UNIT_DEGC;
        return Units_setting_of(DBT_F2DEGF);
    case UNIT_DEGFD:
    // A difference has no setting of its own and follows the temperature setting; SI forces
    // UNIT_DEFCD.
    case UNIT_DEFCD: return si || Units_setting_of(DBT_F2DEGF) == UNIT_DEGC ? UNIT_DEFCD : UNIT_DEGFD;
    default: return base;
    }
}

uint8_t Xml_vparm_unit_index(uint8_t* row, int32_t pnum, const DB_ARGS& args)
{
    uint8_t r = DBT_FLOAT2;
    uint8_t unit = Db_vget_units(&r, pnum, args);
    if (pnum == anlg_current_value || pnum == anlg_calibration) {
        // The point's value type gave the row; a temperature offset is shown in degrees.
        if (r == DBT_F2PSI || r == DBT_F2DEGF)
            unit = Xml_unit_code(r, xml_units);
        else if (r == DBT_F2DEGFD)
            unit = Xml_unit_code(DBT_F2DEGF, xml_units);
    } else if (Db_parm_index(pnum) >= 0) {
        unit = Xml_unit_code(r, xml_units);
    } else {
        // The row is reset together with the unit, because the lookup above may have changed it.
        r = DBT_FLOAT2;
        unit = UNIT_NONE;
    }
    // For a temperature offset this is still DBT_F2DEGFD, although the unit came from DBT_F2DEGF.
    if (row)
        *row = r;
    return unit;
}
