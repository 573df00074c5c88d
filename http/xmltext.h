// Request texts and units: texts between the request's UTF-8 and the controller's code page,
// phrase and list texts in the request's language, the unit a value is shown in for the request,
// and values between stored units and the request's units.
//
// The request's unit system is `xml_units` (http/xmlkey.h): 0 the stored units (psi, degrees F),
// 1 SI units (bar, degrees C), 2 as the controller shows them (`syst_mmiunits_pres`: 1 psi,
// 2 bar; `syst_mmiunits_temp`: 3 degrees F, 4 degrees C).  The same numbers are the conversion
// modes of Xml_convert_unit and Xml_unit_code.
#pragma once
#include <cstdint>

#include "db/dbargs.h"

// Room of every request and reply text: 199 bytes and the terminator.
constexpr int32_t XML_TEXT_SIZE = 200;
// The screen list that names the unit codes 0 to 24, and the list ids of the phrase tables.
constexpr uint32_t XML_LIST_UNITS = 7558;
constexpr uint32_t XML_LIST_ID_FIRST = 7375;
constexpr uint32_t XML_LIST_ID_LAST = 7702;

// A request text from UTF-8 to the code page, in place in buffer (XML_TEXT_SIZE bytes).  With a
// source, at most 199 bytes of it are copied into the buffer first.  Returns the new length.
int32_t Xml_text_from_utf8(char* buffer, const char* source);
// A code-page text to UTF-8 in place (the buffer holds XML_TEXT_SIZE bytes): at most 199 bytes of
// it, never ending within a double-byte character, converted within 199 bytes.  Returns the new
// length.
int32_t Xml_text_to_utf8(char* text);

// The phrase's text in the request language, at most size - 1 bytes, in UTF-8 when it holds any
// byte above 127 (never cut within a character).
void Xml_phrase_text(uint32_t phrase, char* buffer, int32_t size);
// The text of entry `value` of a screen list in the request language ("?" outside the list).
void Xml_list_phrase_text(uint32_t list, int32_t value, char* buffer, int32_t size);
// The same with size XML_TEXT_SIZE; false (buffer untouched) for a list id outside 7375 to 7702
// or a value outside the list.
bool Xml_list_entry_text(char* buffer, uint32_t list, int32_t value);

// A stored value in the units of data-type row `row` for a mode: mode 1 converts whenever the row
// has a conversion, mode 2 only when the controller shows the row in other units than stored;
// any other mode, a row outside 0 to 50 or without conversion returns the value.
float Xml_convert_unit(float value, int32_t row, uint8_t mode);
// A value the request gave in SI units (xml_units 1) to stored units: degrees C (unit 4) to F,
// bar (2) to psi, a temperature difference (15, 16) to F; else the value.
float Xml_to_request_units(float value, int32_t unit);
// The unit code a value of data-type row `row` is shown in for a mode (0 stored, 1 SI, else the
// controller's settings).  The temperature-difference row reports 15 or 16.
uint8_t Xml_unit_code(int32_t row, uint8_t mode);
// The unit of a database parameter's value as the request shows it, and (row not null) the
// data-type row that converts it.  The analog current value and calibration take the unit of the
// point's value type; the calibration converts as a difference.
uint8_t Xml_vparm_unit_index(uint8_t* row, int32_t pnum, const DB_ARGS& args);
template <class... A>
inline uint8_t Xml_parm_unit_index(uint8_t* row, int32_t pnum, A&&... idx)
{
    return Xml_vparm_unit_index(row, pnum, Db_args(static_cast<A&&>(idx)...));
}
