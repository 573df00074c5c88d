// Engine steps that the id dispatch calls and that belong to the audit trail.  Until the audit
// trail is built the audit steps record nothing.  The message boxes and the value formatting
// that the dispatch also calls are in msgbox.h and drawtext.h.
#pragma once
#include <cstdint>

#include "Mmi/drawtext.h"
#include "Mmi/msgbox.h"
#include "Mmi/screenrec.h"

// Captures the audit label and old value of the focused field (or of the grid-edit dialog's cell)
// before a put, and writes the audit entry after it.
void Audit_capture_field();
void Audit_capture_dialog();
void Audit_write();

// Clears the message-box state (tests of the put dispatch).
void Mmi_engine_reset();
