// The leading decimal number of a device text: the one reader of the integers that device values
// typed as text, description files and device lists begin with.
#pragma once

#include <cstdint>

// The decimal integer at the start of a text (leading blanks and a sign allowed; what follows the
// digits is ignored; no digits: 0), saturated to 32 bits.  Device values typed as text and the
// numbers of description files and device lists are read by it.
int32_t Dev_text_int(const char* text);
