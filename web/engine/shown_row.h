// The rows a page request's tab shows, read back for a write: which tab a list request of a page's
// slot lists, and the text that tab shows for one row.  Kept apart from the page requests so that
// a write, which reads the row before and after its store, asks only this module for it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "http/xmlkey.h"
#include "web/engine/page.h"

// The tab whose rows a list request of the page's slot `index` shows: the slot's own, or where
// the selection turned the page into an object's own page, that page's tab (its first when the
// slot is beyond its tabs: *reset).  Null for a slot that holds a sub-page or nothing.
const TAB_DEF* Xml_kr_listed_tab(const PAGE_DEF* page, int32_t index, bool* reset);
// The text the request's tab shows for the row of want's parameter, indexes and put (of several,
// the one labelled `label`): its value, and a blank and its unit where it has one.  False when the
// tab shows no such row.
bool Xml_kr_shown_row_text(const XML_ARG* args, const PAGE_DEF* page, const FIELD_CTX& want, const char* label,
                           char* out, size_t size);
