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
// Whether the language's block takes part.
bool Audit_lang_captured(uint8_t language);
