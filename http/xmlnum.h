// The one reader of the numbers in a web request: attributes of the argument table, attributes of
// an element and element texts, read as a whole number or a decimal within a range.
//
// A number is an optional minus sign and decimal digits; a decimal may also have a point with
// fraction digits (at least one digit in all).  Blanks (space, tab, line ends) around it are
// allowed.  Nothing else is a number: no plus sign, no exponent, no hexadecimal, no "nan" or
// "inf", no text after the digits, and an empty or blank value is none.  A number outside its
// range is refused, never cut to the range.  Every number read is written on the debugger output
// (when someone watches it) with the request's action, the attribute's (or element's) name, its
// value and whether it was taken or refused and why; a missing one as absent.
//
// What a refused number does to the request (its error code, an element's "error" attribute, a
// default) is each request's own rule; this reader only says absent, good or bad.
#pragma once
#include <cstdint>
#include <limits>

#include "http/xmlkey.h"

enum XML_NUM : uint8_t {
    XML_NUM_OK = 0,       // a number of the kind asked, within the range: in *out
    XML_NUM_ABSENT = 1,   // no such attribute or element: *out unchanged (the caller's default)
    XML_NUM_BAD = 2,      // there, but no number of the kind asked or outside the range: *out unchanged
};

// The limits of a decimal that is stored as a float.
constexpr double XML_FLOAT_LIMIT = std::numeric_limits<float>::max();

// A text (null: absent).  `name` names it on the debug output.
XML_NUM Xml_int_text(const char* name, const char* text, int64_t min, int64_t max, int64_t* out);
XML_NUM Xml_int_text(const char* name, const char* text, int32_t min, int32_t max, int32_t* out);
XML_NUM Xml_decimal_text(const char* name, const char* text, double min, double max, double* out);

// The slot of keyword `code` in an argument table (absent when its flag is not set).
XML_NUM Xml_arg_int(const XML_ARG* args, int32_t code, int64_t min, int64_t max, int64_t* out);
XML_NUM Xml_arg_int(const XML_ARG* args, int32_t code, int32_t min, int32_t max, int32_t* out);
XML_NUM Xml_arg_decimal(const XML_ARG* args, int32_t code, double min, double max, double* out);

// An attribute of an element (absent when the element or the attribute is missing).
XML_NUM Xml_attr_int(const XML_NODE* x, const char* name, int32_t min, int32_t max, int32_t* out);
// The text of an element (absent when the element is missing; an element without text is blank).
XML_NUM Xml_text_int(const XML_NODE* x, int32_t min, int32_t max, int32_t* out);
XML_NUM Xml_text_decimal(const XML_NODE* x, double min, double max, double* out);
// The text of a parent's first child of that name (absent when the parent or the child is missing).
XML_NUM Xml_child_int(XML_NODE* parent, const char* child, int32_t min, int32_t max, int32_t* out);

// The name of a keyword code, "" for none.
const char* Xml_keyword_name(int32_t code);
