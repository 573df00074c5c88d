// Texts compared as a user tells them apart: the blanks at their ends left out (a stored name is
// padded with blanks, a typed one may carry them).
#pragma once

// Whether a and b are the same once the blanks at their ends are left out; with ignore_case, the
// case of the letters A to Z is left out too.
bool Same_but_end_blanks(const char* a, const char* b, bool ignore_case = false);
