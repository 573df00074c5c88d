// Object address texts.
//
// An object address text names a parameter element by the codes of its dimensions with two-digit
// 1-based indexes ("RK02SG03CT07"); a few parameters carry their own mask in the definition, a
// text of plain characters and "%02d" index conversions that the table generator has checked.
// The texts fill the 17-byte tag slots of the point kinds.
#pragma once
#include <cstdint>

// Most characters of an address text; a tag slot holds them and a terminator.
constexpr int32_t DB_ADDR_TEXT_MAX = 16;

// Writes the address text of element (i1, i2, i3) (1-based, 0 = not given) of parameter pnum into
// text, which holds text_size bytes including the terminator; the text is cut to fit and always
// terminated (nothing is written for a text_size below 1).  An undefined pnum gives an empty text.
// Returns text.
char* Db_address_text(char* text, int32_t text_size, int32_t pnum, uint8_t i1, uint8_t i2,
                      uint8_t i3);

// Writes the text of an address mask into text (text_size bytes with the terminator; cut to fit,
// always terminated): the mask's characters as they stand, each "%02d" replaced by the next of
// i1, i2, i3 written with at least two digits.  The mask is never used as a format: the text ends
// before any other "%" and before a fourth conversion.  Returns text.
char* Db_mask_text(char* text, int32_t text_size, const char* mask, uint8_t i1, uint8_t i2,
                   uint8_t i3);
