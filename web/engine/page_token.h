// A page's token: what a page read shows, digested, which the client sends back with each write
// from the page so that a write from a page read before the plant changed is refused.  This part
// names the object the request's selection made (web/engine/selection.h) as the user knows it;
// the rows a page shows add to it (`Xml_kr_rows_token`, web/engine/shown_row.h).
#pragma once
#include <cstdint>

#include "http/xmldoc.h"
#include "web/engine/page.h"

// The part of a page's token that says which object the selection made by a request names, as
// the user knows it, on the page's tab slot `index`: the object's kind and the numbers of the
// objects it is found by, its name, the names of the rack, suction group, circuit or HVAC unit it
// belongs to and of the point it is, and the date and clock forms the display reads dates and
// times in.  A function of what the plant holds alone (the same plant gives the same token in
// every run).  Read once the request's selection is made, before a tab's set-up.
uint32_t Web_selection_token(const PAGE_DEF* page, int32_t index, int32_t stype);
// What names the selection's object to the user alone (its kind, its name, its parents' and its
// point's names; no numbers), within 31 bits: a page finds by it the object it was read for
// wherever that object now stands.
uint32_t Web_object_token(int32_t stype);
// Sets a page's token on a reply's root as "layout": the client sends it back with each write
// from the page, and a write whose page now has another token is refused.  False out of memory.
bool Web_page_token_attr(XML_NODE* root, uint32_t token);
