// The page requests read_table and read_list, and the recognition of the object a page request
// selects.
#pragma once
#include <cstdint>

#include "http/xmldoc.h"
#include "http/xmlkey.h"
#include "web/engine/page.h"

// The argument slots of the page requests, a count and then the keyword codes: read_table,
// read_list and every request that takes a page's selection clear them before they load the
// request, so that no attribute of an earlier request is read as this one's.
inline constexpr uint16_t web_page_arg_slots[] = {
    32,
    XK_LIST_NAME, XK_TABLE_NAME, XK_STYPE, XK_PAGE, XK_TABLEADDRESS, XK_CONFIGURETYPE, XK_INDEX,
    XK_LISTINDEX, XK_LISTGROUP, XK_NODETYPE, XK_PNUM, XK_BNUM, XK_ARG1, XK_ARG2, XK_ARG3, XK_UNITS,
    XK_LISTTABNAME, XK_USEPARENT, XK_LISTCOMBO, XK_PARENTPNUM, XK_PARENTBNUM, XK_PARENTGROUP,
    XK_OLD_CFGTYPE, XK_PARENTLISTINDEX, XK_GROUP, XK_ISCONFIGURE, XK_BPIDX, XK_USER, XK_PASSWORD,
    XK_AUTHTYPE, XK_DOMAIN, XK_COMBO,
};
static_assert(web_page_arg_slots[0] == sizeof web_page_arg_slots / sizeof web_page_arg_slots[0] - 1);

int32_t Xml_kr_cfgtype_in(int32_t code);    // 255 becomes 20
int32_t Xml_kr_cfgtype_out(int32_t code);   // 20 becomes 255
// The page of a table keyword code; null for any other code.
const PAGE_DEF* Xml_kr_table_by_name(int32_t keyword);
// The selection of the request into web_page_dim, the override page and the groups; nothing when
// one of its numbers is malformed (web_number_refused is then set: the request is refused).
void Xml_kr_load_context(const XML_ARG* args, const PAGE_DEF* table);
void Xml_kr_select_object(const XML_ARG* args, const PAGE_DEF* table);
// The selection of a page opened from a link row ("useparent").
void Xml_kr_parent_selection(const XML_ARG* args);
// The point address value of the request's "iotype", "node", "mod" and "point" (or, without
// them, of the address its "value" text writes); 0 when it does not encode as that type or as a
// point of the row's kind.  *named (when given): the request names an address at all (0-0-0 and
// an empty text name none, and clear the address).
int32_t Xml_kr_point_address(const XML_ARG* args, bool* named = nullptr);
int32_t Xml_kr_group_count(int32_t address_pnum, const DIMS_VECTOR* selection, const PAGE_DEF* table,
                           int32_t isconfigure, int32_t combo, int32_t nodetype);
// The n-th group (1-based) of a device slot whose info word has no bit of the mask, 0 for none.
int32_t Xml_kr_visible_group(int32_t slot, int32_t n, uint16_t mask);
// The name of group q of the node the address parameter names ("All parameters" or "Summary"
// for q 0; "err2" no node, "err3" no device slot).
void Xml_kr_group_name(char* out, size_t size, int32_t address_pnum, const DIMS_VECTOR* selection, uint16_t mask,
                       int32_t isconfigure, int32_t q);
// Clamps web_group and selects its section and group in web_page_dim.
void Xml_kr_select_group(int32_t address_pnum);
// The names of the groups into web_group_names.
void Xml_kr_fill_group_names(int32_t combo, int32_t stype, int32_t isconfigure);
// The combo of a tab whose configure type the request supplies, on a page; on the I/O address page
// the kinds it lists by rack give the rack's combo and set the selection's configure type.
int32_t Xml_kr_tab_combo(int32_t type, const PAGE_DEF* page);
// The tab strip of a page onto target: the number of tabs, or -1 when the reply is out of memory.
int32_t Xml_kr_tab_strip(XML_NODE* target, const XML_ARG* args, const PAGE_DEF* page);
// The rows of a tab onto root: the number of rows, 0 without work areas, -1 out of memory.
int32_t Xml_kr_list_page(XML_NODE* root, const XML_ARG* args, const TAB_DEF* tab, const PAGE_DEF* page);
int32_t Xml_kr_read_list_tab(XML_NODE* root, const XML_ARG* args, const PAGE_DEF* page, int32_t index);
// The label write_list puts before the audit entry of an edited row: the object's name, " - ",
// and the tab's label.
void Xml_kr_audit_label(const XML_ARG* args, const PAGE_DEF* page, char* out, size_t size);
uint8_t Xml_read_table(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_list(XML_NODE* root, XML_ARG* args);
