// The audit trail viewer: the page of entries the audit screen shows (newest at the top), its
// scroll steps by entry and by page in both directions, jumps to either end and to an entry by its
// number, and the formatter that turns one entry into display rows, which the web pages and
// reports use too.  Also the reset of the task-timing statistics of the hidden service screen.
//
// The viewer's position is two parameters: the anchor entry `audt_view_bnum` (a head block, 0 the
// end of the trail on the anchored side) and `audt_view_top` (1: the anchor is the newest entry
// shown, at the top; 0: it is the oldest shown).
#pragma once
#include <cstdint>

constexpr int32_t AUDIT_VIEW_ROWS = 18;      // rows 0 to 17 of list_view
constexpr int32_t AUDIT_VIEW_LAST_ROW = 17;

// Writes the entry whose head is block b into list_view from row r: its head row, its text rows
// in the MMI's language (the first language's when the entry has none in it) and a separator of
// 40 underscores.  Returns the rows written; 0 when b holds no head, r is above 16 or the entry
// does not fit above row 18 (then the rows from r on may hold part of it).
int32_t Format_event_list_line(int32_t b, int32_t r);

// Put, init and key members.
void Scroll_audit_trail();
void Init_audit_trail();
uint8_t Keypress_audit_trail(int32_t key);
void Clear_profiler();
