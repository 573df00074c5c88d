// History point names: the short text that names a logged data point (or a point offered for
// logging) in the lists of history points of the screens, the web pages and the remote point-name
// replies.  A point is referenced by a node kind, a parameter number and three index bytes, as an
// LDP records it.  An I/O point is named by its own name, a field-node value by the node's (or its
// HVAC unit's) name and a short description of the value, a plain parameter by its display name
// or by its parameter name and indexes.  Texts are built in the MMI's language.
#pragma once
#include <cstdint>

#include "db/pointkind.h"

// Characters of a history point name; the caller's buffer holds HIST_NAME_SIZE bytes.
constexpr int32_t HIST_NAME_TEXT_MAX = 25;
constexpr int32_t HIST_NAME_SIZE = HIST_NAME_TEXT_MAX + 1;
// The kind of a plain parameter.
constexpr uint8_t HIST_KIND_PARAMETER = 255;

// Writes the name into text (HIST_NAME_SIZE bytes: nothing beyond them is written, the last is
// always zero) and returns text.  kind: a point kind 0-22 or 255; idx1..idx3 the index bytes.
char* Hist_point_name_text(char* text, BDPT_KIND kind, uint16_t pnum, uint8_t idx1, uint8_t idx2, uint8_t idx3);

// The size of a name in full (Hist_point_full_name_text): a node's name, a blank and a device
// parameter's name, with room to spare.
constexpr int32_t HIST_FULL_NAME_SIZE = 64;
// The name of a logged value for a list with room for it (the web's history lists): a generic
// node's value is named by the node's whole name, a blank and the value's name, where the
// HIST_NAME_TEXT_MAX characters of Hist_point_name_text keep only the name's last four; every
// other point as Hist_point_name_text names it.  Writes at most `size` bytes, always terminated.
char* Hist_point_full_name_text(char* text, int32_t size, BDPT_KIND kind, uint16_t pnum, uint8_t idx1, uint8_t idx2,
                                uint8_t idx3);
