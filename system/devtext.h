// Text helpers shared by the device library's parsers (system/devlib.cpp): bounded searches for
// tags, values after tags, tokens and numbers, all within a range [from, to) of the parse buffer.
// Two-byte characters are stepped over whole: a tag is never found, and a token or field never
// ends, inside one.
#pragma once
#include <cstdint>

namespace devtext {

// The start of the first occurrence of tag lying wholly in [from, to), or null.
const char* Find(const char* from, const char* to, const char* tag);
// The position after that occurrence, or null.
const char* After(const char* from, const char* to, const char* tag);
// The next white-space-delimited token at pos (before end) into dst (max + 1 bytes): the position
// after it, or null when there is none or it is longer than max (dst then empty).
const char* Token(char* dst, int32_t max, const char* pos, const char* end);
// The token after the tag found in [from, to): true when there is one of at most max bytes.
bool Value_after(char* dst, int32_t max, const char* from, const char* to, const char* tag);
// Skips blanks and line ends.
const char* Skip_space(const char* pos, const char* end);
// The position of the line end ('\n') at or after pos, or end.
const char* Line_end(const char* pos, const char* end);
// The decimal integer at the start of a text (leading blanks and a sign allowed, what follows the
// digits ignored, no digits: 0), saturated to 32 bits.
int32_t Number(const char* text);
// True when the text holds a digit after its blanks and sign.
bool Has_number(const char* text);
// Copies at most size - 1 bytes of src, never half a two-byte character, and a terminator.
void Copy(char* dst, int32_t size, const char* src);
// Whether a text in language `lang` is stored by the language choice rule in the mode: English
// (except in user files) and the current MMI language.
bool Lang_takes(uint8_t lang, int32_t mode);
// The short name of a language place value ("?" for none).
const char* Lang_name(uint8_t lang);

}  // namespace devtext
