// The rows of an audit-trail entry as the audit screen, the web pages and the reports show them.
#pragma once
#include <cstdint>

constexpr int32_t AUDIT_VIEW_ROWS = 18;      // rows 0 to 17 of list_view
constexpr int32_t AUDIT_VIEW_LAST_ROW = 17;

// Writes the entry whose head is block b into list_view from row r: its head row, its text rows
// in the MMI's language (the first language's when the entry has none in it) and a separator of
// 40 underscores.  Returns the rows written; 0 when b holds no head, r is above 16 or the entry
// does not fit above row 18 (then the rows from r on may hold part of it).
int32_t Format_event_list_line(int32_t b, int32_t r);
