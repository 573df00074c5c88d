// The page catalogue of the web client, compiled from the rows of screens/*/*.page.txt by
// tools/gen_pages.py and installed into the page engine at start.
#pragma once
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

// Fills the catalogue record from the generated pages (the generated source defines it).
void Web_catalogue_fill(WEB_CATALOGUE* catalogue);
extern const SCREEN_ITEM* const catalogue_arrays[];
extern const int32_t catalogue_array_sizes[];
extern const int32_t catalogue_array_count;
