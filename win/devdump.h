// The device-file dump: everything the device library made of one loaded description (identity,
// groups, XML names, parameters with limits and scaling, alarms, drop lists, special functions,
// point and polling lists, and the category's own rows) written as a readable text report.
// Where a user device file overrides a value, the description's value is followed by the user
// value in parentheses.  The Session commands PDFILE and PDLIST append one report per slot.
#pragma once
#include <cstdint>

#include "flash/fileio.h"

// Width of a value column of the dump, and the least buffer Device_value_text writes into.
constexpr int32_t DEVICE_VALUE_WIDTH = 12;
constexpr int32_t DEVICE_VALUE_TEXT_SIZE = DEVICE_VALUE_WIDTH + 1;

// The text written for a value that cannot be shown.
inline constexpr const char DEVICE_VALUE_ERROR[] = "      ERROR";

// Appends the report of slot 0-9 to the open file (text mode).  Counts are followed only as far
// as the slot's arrays reach.  Nothing for a slot outside.
void Post_device_file(FILE_HANDLE file, int32_t slot);

// The raw value of device parameter `parm` (0-based row) of slot 0-9 as the dump shows it: in
// the row's own units, `width` wide, with the row's decimals.  DEVICE_VALUE_ERROR for a negative
// slot or row, for a value the formatter cannot show, and for one that does not fit 12
// characters.  `out` holds at least DEVICE_VALUE_TEXT_SIZE bytes and is never written past them.
char* Device_value_text(char* out, int32_t slot, int32_t parm, int32_t raw, int32_t width);
