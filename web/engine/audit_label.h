// The label a write puts before the audit entry of an edited row, from the selection the write
// made (web/engine/selection.h): the object's name and the group or tab the edit was made on.
#pragma once
#include <cstddef>

#include "web/engine/page.h"
#include "web/engine/selection.h"

// The label a write puts before the audit entry of an edited row: the selected object's name,
// " - ", and the parameter group's or the tab's label.
void Web_selection_audit_label(const WEB_SELECTION& s, const PAGE_DEF* page, char* out, size_t size);
