// Small helpers of the request handlers of this folder: element texts owned by the element, and
// the length check of an element's attributes before they are loaded.
#pragma once
#include <cstddef>

#include "http/xmldoc.h"

// Gives the element a heap copy of text (it owns it); false when memory runs out.
bool Xml_set_owned_text(XML_NODE* x, const char* text);
// Whether every attribute value of the element (trailing blanks aside) is at most `limit`
// characters.
bool Xml_attrs_fit(const XML_NODE* x, size_t limit);
