// The get member of the I/O duplicates screen; the line formatters it shares with the web are
// format/line_formats.h's.
#pragma once

#include "format/line_formats.h"

// Get member (the I/O duplicates screen): the line of item page x 12 + o - 1 of the list.
void Get_duplicate_data();
