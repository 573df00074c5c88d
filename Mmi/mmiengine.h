// Engine steps that the id dispatch calls and that belong to the drawing, the audit trail and the
// message boxes of the MMI.  Until those are built the audit steps record nothing and the value
// formatting leaves the field value as the get function left it; the message-box state is kept
// so that callers and the key dispatch see a box asked for.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"

// Captures the audit label and old value of the focused field (or of the grid-edit dialog's cell)
// before a put, and writes the audit entry after it.
void Audit_capture_field();
void Audit_capture_dialog();
void Audit_write();

// Formats the field value into the field's display text by the field's type.
void Field_format_value(const SCREEN_FIELD* field);

// Message box state.
constexpr int MSGBOX_TEXT_SIZE = 2001;
constexpr int32_t MSGBOX_UNTIL_CLOSED = -1;   // a kind that never runs out
using MSGBOX_KEY_CB = int32_t (*)(int32_t key);
extern uint8_t draw_messagebox;               // 1 while a box is shown
extern uint8_t erase_messagebox;              // 1 asks the refresh to remove the box
extern MSGBOX_KEY_CB messagebox_key_cb;
extern int32_t messagebox_kind;
extern int32_t messagebox_left, messagebox_top, messagebox_width, messagebox_height;
extern char messagebox_text[MSGBOX_TEXT_SIZE];
extern char messagebox_caption[MSGBOX_TEXT_SIZE];
// Kind 0 erases the box (and stops auditing); any other kind shows a new one.  The key callback
// is stored in every case.  Texts are cut to 2,000 characters.
void Messagebox_show(int32_t kind, MSGBOX_KEY_CB key_cb, const char* text, const char* caption);
// A box is up and waits for a key.
inline bool Messagebox_waits_for_key() { return draw_messagebox && messagebox_key_cb; }

// Clears the state above (program start and tests).
void Mmi_engine_reset();
