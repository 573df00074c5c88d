// Names of points as the lists show them.
#pragma once
#include <cstdint>

// The name of calculated point `point` (1-96) into out (size bytes, always terminated): its
// address text ("Ca-nn"), then for a configured point (units not 0) a blank and its description,
// or the name of its style when it has none.  Mode 1 pads the address to six characters first,
// so that the name starts at the eighth.  "" for other points.
void Get_io_point_name(char* out, int32_t size, int32_t point, int32_t mode);
