// Parts of the page request's selection that the web suites drive alone, made of the selection's
// own steps (web/engine/selection.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "web/engine/selection.h"

// The label a write puts before its audit entry, for the request's numbers (combo, stype, index,
// group, isconfigure, list tab name) on the selection the page request state holds.
void Audit_label_of_state(const XML_ARG* args, const PAGE_DEF* page, char* out, size_t size);
// The object part of the request's selection alone made the page request state: the configure
// type the state holds is the one the object is selected with and stays, and no parent link is
// followed.
void Select_object_only(const XML_ARG* args, const PAGE_DEF* table);
// Element `kind` of the selection set to `value`, as an earlier request would have left it, by
// the selection's own amendment step (checked as any amendment is): false when it is refused.
bool Leave_selection_element(int32_t kind, int32_t value);
