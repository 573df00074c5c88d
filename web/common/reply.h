// Small helpers of the request handlers of this folder: element texts owned by the element, the
// length check of an element's attributes before they are loaded, and the point address fields
// of a request.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/dbpoint.h"
#include "http/xmldoc.h"
#include "http/xmlkey.h"
#include "http/xmlvalue.h"

// Gives the element a heap copy of text (it owns it); false when memory runs out.
bool Xml_set_owned_text(XML_NODE* x, const char* text);
// Whether every attribute value of the element (trailing blanks aside) is at most `limit`
// characters.
bool Xml_attrs_fit(const XML_NODE* x, size_t limit);

// The address fields of a point named by a request element: "node", "mod" and "point", each 0
// when missing.  A field that is given must be a whole number from 0 to 255 (a point address
// holds bytes).
struct XML_POINT_ARGS {
    int32_t node;
    int32_t mod;
    int32_t point;
};
// False when a given field is no such number (the request answers as for a point it cannot find).
bool Xml_point_args(const XML_ARG* args, XML_POINT_ARGS* p);
// The point of kind `kind` at that address as Bdpt_encode_addr finds it; false (the record empty,
// point 0) when a field is no such number.
bool Xml_point_of_args(const XML_ARG* args, BDPT_KIND kind, BDPT_REC* rec);
// The point kind of "nodetype" (0 to 255, the byte a kind is kept in; *kind unchanged when
// missing); false when given but no such number.
bool Xml_nodetype_arg(const XML_ARG* args, BDPT_KIND* kind);
// The attribute `name` of a reply holding a point kind's number.
XML_ITEM Xml_item_kind(const char* name, BDPT_KIND kind);
