// The audit trail viewer: the page of entries the audit screen shows (newest at the top), its
// scroll steps by entry and by page in both directions, jumps to either end and to an entry by its
// number; the formatter that turns one entry into display rows, which the web pages and reports
// use too, is format/audit_formats.h's.  Also the reset of the task-timing statistics of the hidden service screen.
//
// The viewer's position is two parameters: the anchor entry `audt_view_bnum` (a head block, 0 the
// end of the trail on the anchored side) and `audt_view_top` (1: the anchor is the newest entry
// shown, at the top; 0: it is the oldest shown).
#pragma once
#include <cstdint>

#include "format/audit_formats.h"

// Put, init and key members.
void Scroll_audit_trail();
void Init_audit_trail();
uint8_t Keypress_audit_trail(int32_t key);
void Clear_profiler();
