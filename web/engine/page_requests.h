// The page requests read_table and read_list: the page layout of the object a page request
// selects (web/engine/selection.h).
#pragma once
#include <cstdint>

#include "http/xmldoc.h"
#include "http/xmlkey.h"
#include "web/engine/page.h"
#include "web/engine/selection.h"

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

// The page of a table keyword code; null for any other code.
const PAGE_DEF* Xml_kr_table_by_name(int32_t keyword);
// The tab strip of a page onto target: the number of tabs, or -1 when the reply is out of memory.
int32_t Xml_kr_tab_strip(XML_NODE* target, const XML_ARG* args, const PAGE_DEF* page);
// The rows of a tab onto root, with the page's token (`token_seed`, the page's object as
// Web_selection_token gives it, gone on with the rows): the number of rows, 0 without work
// areas, -1 out of memory.
int32_t Xml_kr_list_page(XML_NODE* root, const XML_ARG* args, const TAB_DEF* tab, const PAGE_DEF* page,
                         uint32_t token_seed);
// The tab of the page's slot `index` onto root: its rows (as above) or its sub-page's tab strip.
int32_t Xml_kr_read_list_tab(XML_NODE* root, const XML_ARG* args, const PAGE_DEF* page, int32_t index,
                             uint32_t token_seed);
uint8_t Xml_read_table(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_list(XML_NODE* root, XML_ARG* args);
