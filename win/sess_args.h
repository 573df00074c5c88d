// Argument helpers shared by the Session command modules: numbers that refuse what does not fit
// their type, and the stop box every refusal shows.
#pragma once
#include <cstdint>

#include "flash/textread.h"

// Parse_int / Parse_uint, except that a number beyond the type's range is an error (*error := 1,
// value 0) instead of being clamped to the range's end.
int32_t Sess_int(const char* token, int32_t* error);
uint32_t Sess_uint(const char* token, int32_t* error);

// True when the token is a decimal number that lies beyond the signed 32-bit range (which
// Parse_int would clamp); false for numbers in range and for texts that are no number.
bool Sess_int_too_wide(const char* token);

// The next token of the reader's line read as a number; *error as above (an empty token is an
// error).
int32_t Sess_next_int(TEXT_READER* reader, int32_t* error);

// A message box with the stop icon, owned by the Session's message-box owner.  The text is
// formatted; user text must be passed as an argument, never as the format.
void Sess_stop_box(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Case-blind equality of two texts.
bool Sess_same_word(const char* a, const char* b);
