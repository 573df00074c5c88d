// The text entry of the field editor: every field that is not a list, board point, time,
// duration, mask or number.  The field's text is edited in place with a cursor (editcursor.h):
// overtype, insert (Ins), delete (Del, Backspace), the host clipboard (cut, copy, paste) and the
// character picker (picker.h).  Value kind 0 is plain text; kinds 1 and 2 hold digit strings and
// hexadecimal strings with fixed separators (network addresses and the like), where only the
// characters of the set are edited and the separators are jumped over; any other kind is edited
// as text without the picker.
#pragma once
#include <cstdint>

// The allowed sets of the digit-string and hexadecimal-string entries (the blank included).
constexpr const char* DIGIT_SET = " 0123456789";
constexpr const char* HEX_SET = " 0123456789ABCDEFabcdef";
// At most this many bytes are taken from the clipboard by a paste.
constexpr int32_t PASTE_MAX = 50;

bool Field_edit_text(int32_t key);
// The digit and hexadecimal string entry over an edit that Field_edit_text started.
bool Field_edit_charset(int32_t key, const char* set);
