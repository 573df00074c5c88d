/*
 * Copies texts into reply elements, measures attributes and parses request numbers.
 * Xml_point_of_args builds on Xml_point_args, which reads each field through Xml_arg_int; only
 * XML_NUM_BAD counts as failure, so a missing field passes.
 */
#include "web/common/reply.h"

#include "http/xmlnum.h"
#include "kernel/rawmem.h"
#include "kernel/util.h"

#include <cstring>

bool Xml_set_owned_text(XML_NODE* x, const char* text)
{
    if (!x)
        return false;
    // The copy goes with the reply document.
    char* copy = Xml_doc_copy(x, text ? text : "", std::strlen(text ? text : ""));
    if (!copy)
        return false;
    // Reached only with a copy in hand, so a failed allocation leaves the element's text as it
    // was.
    Xml_set_txt(x, copy);
    return true;
}

bool Xml_attrs_fit(const XML_NODE* x, size_t limit)
{
    if (!x)
        return false;
    // Names and values alternate, and a null name ends the list.
    for (size_t k = 0; x->attr[k]; k += 2) {
        const char* value = x->attr[k + 1];
        size_t n = std::strlen(value);
        // "AB  " counts as 2, so it passes a limit of 2; an all-blank value counts as 0.
        while (n > 0 && value[n - 1] == ' ')
            --n;
        if (n > limit)
            return false;
    }
    return true;
}

namespace {
constexpr int32_t ADDRESS_FIELD_MAX = UINT8_MAX;
}

bool Xml_point_args(const XML_ARG* args, XML_POINT_ARGS* p)
{
    *p = XML_POINT_ARGS{};
    return Xml_arg_int(args, XK_NODE, 0, ADDRESS_FIELD_MAX, &p->node) != XML_NUM_BAD &&
           Xml_arg_int(args, XK_MOD, 0, ADDRESS_FIELD_MAX, &p->mod) != XML_NUM_BAD &&
           Xml_arg_int(args, XK_POINT, 0, ADDRESS_FIELD_MAX, &p->point) != XML_NUM_BAD;
}

bool Xml_point_of_args(const XML_ARG* args, BDPT_KIND kind, BDPT_REC* rec)
{
    *rec = BDPT_REC{};
    XML_POINT_ARGS a;
    if (!Xml_point_args(args, &a))
        return false;
    Bdpt_encode_addr(rec, kind, a.node, a.mod, a.point);
    return true;
}

bool Xml_nodetype_arg(const XML_ARG* args, BDPT_KIND* kind)
{
    int32_t number = 0;
    const XML_NUM r = Xml_arg_int(args, XK_NODETYPE, 0, ADDRESS_FIELD_MAX, &number);
    // A missing number also returns true, so the caller must preset the kind.
    if (r == XML_NUM_OK)
        *kind = Bdpt_kind_from_number(number);
    return r != XML_NUM_BAD;
}

XML_ITEM Xml_item_kind(const char* name, BDPT_KIND kind) { return Xml_item_int(name, Bdpt_kind_number(kind)); }
