// What the audit capture and the audit writer share: the languages taking part and the blank
// buffer.
#pragma once
#include <cstdint>

// The base row of a capture on a screen: the first row under the title and the header.
constexpr int32_t AUDIT_BASE_SCREEN_ROW = 2;

// Blanks the whole audit text buffer (every row 40 blanks and a terminator).
void Audit_buffer_blank();
// Marks the languages that take no part (first byte of their block 0): English always takes
// part, the others when current, enabled in `audt_lang_enabl`, or when all are asked for.  The
// languages taking part come back in takes (when given).
void Audit_choose_languages(uint8_t current, bool all, bool* takes = nullptr);
// Copies width characters of text into a row at the column, or fills them with one character;
// both cut at column 40.
void Audit_put_in_row(char* line, int32_t col, const char* text, int32_t width);
void Audit_fill_in_row(char* line, int32_t col, char c, int32_t width);
// The field's display text in every language taking part, with that language current, into the
// row at the field's columns: from its get function, or formatted from the value given.  The
// field's record is put back afterwards (a get function may change it).
void Audit_render_field(struct SCREEN_FIELD* f, int32_t row, const struct FIELD_VALUE* value);
// Whether the language's block takes part.
bool Audit_lang_captured(uint8_t language);
