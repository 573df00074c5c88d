// The display name of a calculated point, as the point lists, the formula screens and the alarm
// texts show it.
#pragma once
#include <cstdint>

// The name of calculated point `point` into out (size bytes, always terminated), in the MMI's
// language: its address text ("Ca-nn").  For a configured point (units not 0) a blank follows,
// then, with `mode` set and the point bound to a node or I/O point, a blank and that point's
// name; else a blank and its description; else its kind and style in parentheses
// ("(OI Latch)", "(SI Average °F)").  The name thus starts at the eighth character, or at the
// seventh for the parenthesised form.  The address text alone for a point outside 1 to 96.
void Get_io_point_name(char* out, int32_t size, int32_t point, int32_t mode);
// The same in language `lang` (0 to 7); returns out.
char* Get_io_point_name_lang(char* out, int32_t size, int32_t point, int32_t mode, int32_t lang);
