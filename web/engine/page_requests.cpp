// The page requests: read_table answers a page's tab strip, read_list the rows of one tab.  The
// request's attributes select the object the page shows (web_page_dim) and the page that object
// really uses.
#include "web/engine/page_requests.h"

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db_gen/plant_sizes.h"
#include "http/xmlreq.h"
#include "nodes/devslot.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "format/plant_walks.h"
#include "format/value_formats.h"
#include "http/xmlkey.h"
#include "http/xmlnum.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/kvars.h"
#include "kernel/rawmem.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "mmi_gen/mmi_ids.h"
#include "Mmi/phrases.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/object_kinds.h"
#include "web/engine/page_consts.h"
#include "web/engine/shown_row.h"
#include "web/common/object_texts.h"
#include "db/dbput.h"
#include "web/common/reply.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
// Attributes of one list row: at most 29 (the toggle, needbpidx, the 25 of a link row, fVal and
// msgtitle).
constexpr size_t ROW_ATTRS_MAX = 32;
constexpr int32_t IOTYPE_BOARD = 20;
constexpr int32_t IOTYPE_EXPANSION = 21;
// A circuit chosen for its settings shows its cases from the first.
constexpr int32_t FIRST_CASE = 1;
constexpr int32_t IOTYPE_CALCULATED = 22;
constexpr int32_t EXPANSION_CHANNELS = 8;
constexpr uint8_t BDPT_INVALID = 255;
constexpr int32_t BDPT_ANY_KIND = 255;
constexpr int32_t ALARM_OUTPUT_PHONE_FIRST = 13;
constexpr int32_t ALARM_OUTPUT_NETWORK_LAST = 20;
// The table keywords, in the order of WEB_CATALOGUE::by_name.
constexpr int32_t TABLE_KEYWORDS[9] = {XK_EVAP,        XK_EVAP_GENERIC, XK_ALARMS,
                                       XK_ALARM_ROUTE, XK_CONFIGURE,    XK_FILEMANAGEMENT,
                                       XK_MESSAGES,    XK_ALARM_STATUS, XK_CALTABLE};


// The I/O address page listing a rack's points: its configure type (its kind COMBO_RACK_GROUP).
constexpr int32_t IO_RACK_CFGTYPE = 2;
// The lighting set-up page's Addresses tab lists the zones' points: its configure type (its kind
// COMBO_ZONE).
constexpr int32_t LIGHTING_ADDRESS_SLOT = 1;
constexpr int32_t LIGHTING_CFGTYPE = 7;
// syst_io_network_status while the network is scanned (0 to 119) or verified (1000 to 1119): the
// device list is not to be reloaded until it is done.
constexpr int32_t NETWORK_SCAN_LAST = 119;
constexpr int32_t NETWORK_VERIFY_FIRST = 1000;
constexpr int32_t NETWORK_VERIFY_LAST = 1119;
constexpr int32_t OPTIMIZATION_TYPE = 611;
constexpr int32_t GENERIC_SETTINGS_FIRST = 553;
constexpr int32_t GENERIC_SETTINGS_LAST = 556;
constexpr int32_t NO_POINT = 65500;
constexpr int32_t SCHEDULE_CONTROLLERS_TYPE = 513;
constexpr int32_t SHARED_ALARMS_TYPE = 502;
constexpr size_t AUDIT_NAME_SIZE = 64;
constexpr int32_t CALC_TYPE_POINTS = 583;
constexpr int32_t CALC_TYPE_CALCULATION = 584;
constexpr int32_t NET_POINTS_FIRST = 603;
constexpr int32_t NET_POINTS_LAST = 606;
constexpr int32_t WEEKDAYS = 7;
constexpr int32_t HOLIDAYS = DIM_SIZE_HD;
constexpr int32_t NUMBER_SIZE = 24;

int32_t Arg(const XML_ARG* args, int32_t code) { return static_cast<int32_t>(Xml_kr_number(args, code)); }
int32_t Named_node(int32_t address_pnum, const DIMS_VECTOR* selection);
bool Io_address_by_rack(int32_t type, const PAGE_DEF* page);
bool Tab_in(const TAB_DEF* tab, const TAB_DEF* const* tabs, int32_t count);

constexpr int32_t LINK_SCHEDULE_PNUM = 512;
constexpr int32_t ALARM_OUTPUT_NAMES = 21;

// The alarm output of row i of the routing list, 1 to 21.
int32_t Alarm_output_of_row(int32_t i)
{
    int32_t o = i - 3;
    if (o > 5)
        o += 5;
    if (o == 13)
        o = 21;
    else if (o > 13)
        o -= 1;
    if (o >= 18 && o <= 20)
        o += 2;
    return o;
}

// The owner of a point or node: the object indexes its kind records for it, by point number.
struct POINT_OWNER {
    int32_t kind;
    uint16_t dims[3];
};
constexpr POINT_OWNER POINT_OWNERS[] = {
    {DK_DIGI, {boot_digi_dim1, boot_digi_dim2, boot_digi_dim3}},
    {DK_ANLG, {boot_anlg_dim1, boot_anlg_dim2, boot_anlg_dim3}},
    {DK_OCTL, {boot_octl_dim1, boot_octl_dim2, boot_octl_dim3}},
};
// Node types 0 and 1 name digital points, 2 and 3 analog points, 4 to 16 nodes.
constexpr int32_t NODETYPE_DIGITAL_LAST = 1, NODETYPE_ANALOG_LAST = 3, NODETYPE_NODE_LAST = 16;

// The object indexes a request names by one of the object's points: "nodetype" the point's kind
// and "bpidx" its number (as the device lists hand them out).  Leaves `out` (the request's own
// numbers) when the request names no point (another node type, or no point number); false when
// the point named is none of its kind, or belongs to no object.
bool Point_owner(int32_t nodetype, int32_t point, int32_t out[3])
{
    if (nodetype < 0 || nodetype > NODETYPE_NODE_LAST || point == 0)
        return true;
    const POINT_OWNER& o = POINT_OWNERS[nodetype <= NODETYPE_DIGITAL_LAST  ? 0
                                        : nodetype <= NODETYPE_ANALOG_LAST ? 1
                                                                           : 2];
    const bool named = point >= 1 && point <= dim_kind[o.kind].count;
    for (int32_t k = 0; k < 3; ++k)
        out[k] = named ? Db_getval(o.dims[k], DB_IDX_POINT, point) : 0;
    return out[0] != 0;
}

// The dynamic type of the alarm set-up list of one object, and that of the device types of one
// suction group's circuits (the tab's circuit names its group).
constexpr int32_t DYN_OBJECT_ALARM_SETUP = 502;
constexpr int32_t DYN_GROUP_CIRCUIT_TYPES = 612;
bool Object_dynamic_tab(int32_t type)
{
    return type == DYN_OBJECT_ALARM_SETUP || type == DYN_GROUP_CIRCUIT_TYPES ||
           (type >= HVAC_METHOD_TYPE_FIRST && type <= HVAC_METHOD_TYPE_LAST);
}

bool Items_tab(const PAGE_DEF* page, int32_t index)
{
    return page && index >= 0 && index < static_cast<int32_t>(page->tab_count) && index < PAGE_TAB_SLOTS &&
           page->tabs[index] && page->tabs[index]->items;
}

// The object kind (as a combo) of the settings a page's tab edits: its own combo, else the one
// its configure type selects; 0 for a tab of no single object.  The tabs of the I/O address page
// list the points of the object of the set-up page that holds them: the kind of the configure type
// the request names for them.
int32_t Tab_object_combo(const PAGE_DEF* page, int32_t index)
{
    if (!page || index < 0 || index >= static_cast<int32_t>(page->tab_count) || index >= PAGE_TAB_SLOTS)
        return 0;
    const TAB_DEF* tab = page->tabs[index];
    if (tab && web_catalogue && page == web_catalogue->io_address_page && page->tab_types[index] == CFGTYPE_REQUEST)
        return Xml_kr_tab_combo(web_page_dim[DK_KRCFG], nullptr);
    if (!tab)
        return 0;
    // Of the tabs built at run time, those that edit one object's settings: an HVAC unit's method
    // tabs and the alarm set-up of the object the set-up page edits.
    if (!tab->items)
        return Object_dynamic_tab(tab->count) ? Xml_kr_tab_combo(page->tab_types[index], nullptr) : 0;
    return tab->combo != 0 ? tab->combo : Xml_kr_tab_combo(page->tab_types[index], nullptr);
}

const PAGE_DEF* Pick(const PAGE_DEF* const pages[2], int32_t isconfigure) { return pages[isconfigure ? 1 : 0]; }

// A generic object: the node its address parameter names, the number of its parameter groups
// and the group the request asks for.
void Generic_groups(int32_t address_pnum, const PAGE_DEF* table)
{
    web_page_dim[DK_OCTL] = web_page_dim[DK_SG] || web_page_dim[DK_AH] ? Named_node(address_pnum, &web_page_dim) : 0;
    web_group_count = Xml_kr_group_count(address_pnum, &web_page_dim, table, 0, 0, 0);
    Xml_kr_select_group(address_pnum);
}

void Set_object(const PAGE_DEF* page, bool io_page)
{
    if (io_page)
        return;
    web_object_selected = 1;
    web_override_page = page;
}

}  // namespace

int32_t Xml_kr_cfgtype_in(int32_t code) { return code == CFGTYPE_WIRE ? CFGTYPE_REQUEST : code; }
int32_t Xml_kr_cfgtype_out(int32_t code) { return code == CFGTYPE_REQUEST ? CFGTYPE_WIRE : code; }

const PAGE_DEF* Xml_kr_table_by_name(int32_t keyword)
{
    if (!web_catalogue)
        return nullptr;
    for (int32_t k = 0; k < 9; ++k)
        if (TABLE_KEYWORDS[k] == keyword)
            return web_catalogue->by_name[k];
    return nullptr;
}

namespace {
constexpr uint16_t GROUP_HIDDEN = 1;
constexpr int32_t SLOT_FIRST = 1;
constexpr int32_t SLOT_LAST = 10;
constexpr int32_t SECT_LAST = 4;

// The generic node an address parameter names at the selection (its position), 0 for none.
int32_t Named_node(int32_t address_pnum, const DIMS_VECTOR* selection)
{
    if (address_pnum <= 0 || !selection)
        return 0;
    // The parameter holds the node's position (the point number Db_getbp decodes), not its
    // network address: a node whose address differs from its position is named all the same.
    return Db_get_assigned_bdpt(address_pnum, DB_IDX_VECTOR, selection);
}

// The device slot (1 to 10) of the node an address parameter names, 0 for none.
int32_t Named_slot(int32_t address_pnum, const DIMS_VECTOR* selection)
{
    const int32_t node = Named_node(address_pnum, selection);
    if (node <= 0)
        return 0;
    const int32_t slot = Db_getval(octl_generic_file_idx, DB_IDX_POINT, node);
    return slot >= SLOT_FIRST && slot <= SLOT_LAST ? slot : 0;
}

int32_t Slot_groups(int32_t slot)
{
    const DEVICE_SLOT* d = Dev_slot(slot);
    const int32_t n = d ? d->group_count : 0;
    return n == 0 || n > GROUPS_MAX ? GROUPS_MAX : n;
}

uint16_t Group_info(int32_t slot, int32_t g)
{
    const DEVICE_SLOT* d = Dev_slot(slot);
    return d && g >= 1 && g <= GROUPS_MAX ? d->group_info[g - 1] : 0;
}

}  // namespace

int32_t Xml_kr_visible_group(int32_t slot, int32_t n, uint16_t mask)
{
    if (n <= 0)
        return 0;
    const int32_t groups = Slot_groups(slot);
    const DEVICE_SLOT* d = Dev_slot(slot);
    const bool sixteen = d && d->group_count == GROUPS_MAX;
    int32_t seen = 0;
    for (int32_t g = 1; g <= groups; ++g) {
        const bool counts = !(Group_info(slot, g) & mask) || (web_history_page && sixteen && g == GROUPS_MAX);
        if (counts && ++seen == n)
            return g;
    }
    return 0;
}

int32_t Xml_kr_group_count(int32_t address_pnum, const DIMS_VECTOR* selection, const PAGE_DEF* table,
                           int32_t, int32_t, int32_t)
{
    if (web_catalogue && table == web_catalogue->io_address_page)
        return 0;
    const int32_t slot = Named_slot(address_pnum, selection);
    if (slot == 0)
        return 0;
    const DEVICE_SLOT* d = Dev_slot(slot);
    if (!d)
        return 0;
    const bool rack = Dev_category(d, 0) & DEV_CATEGORY1_PACK;
    if (!rack && (Dev_category(d, 1) & DEV_CATEGORY2_MULTI_EVAP))
        return 0;
    int32_t count = 1;
    const int32_t groups = Slot_groups(slot);
    for (int32_t g = 1; g <= groups; ++g)
        if (!(Group_info(slot, g) & GROUP_HIDDEN))
            ++count;
    if (web_history_page)
        count += 1 + (d->group_count == GROUPS_MAX ? 1 : 0);
    return count < GROUP_NAMES ? count : GROUP_NAMES;
}

void Xml_kr_group_name(char* out, size_t size, int32_t address_pnum, const DIMS_VECTOR* selection, uint16_t mask,
                       int32_t, int32_t q)
{
    if (!size)
        return;
    out[0] = '\0';
    if (q == 0) {
        const bool generic = address_pnum == rfgn_addr || address_pnum == rfgn_pack || address_pnum == hvgn_addr ||
                             address_pnum == rfgn_drive;
        Str_copy_dbcs(out, web_history_page ? Phrase_text(FPH_All_parameters) : generic ? Phrase_text(FPH_Summary)
                                                                                           : "err1",
                      static_cast<int32_t>(size - 1));
        return;
    }
    if (Named_node(address_pnum, selection) == 0) {
        Str_copy_bounded(out, "err2", static_cast<int32_t>(size - 1));
        return;
    }
    const int32_t slot = Named_slot(address_pnum, selection);
    if (slot == 0) {
        Str_copy_bounded(out, "err3", static_cast<int32_t>(size - 1));
        return;
    }
    Str_copy_dbcs(out, Dev_group_text(slot, Xml_kr_visible_group(slot, q, mask)), static_cast<int32_t>(size - 1));
}

void Xml_kr_select_group(int32_t address_pnum)
{
    if (web_group < 0 || web_group >= web_group_count)
        web_group = 0;
    const int32_t slot = Named_slot(address_pnum, &web_page_dim);
    if (slot == 0)
        return;
    const DEVICE_SLOT* d = Dev_slot(slot);
    if (web_page_dim[DK_SECT] < 1 || web_page_dim[DK_SECT] > SECT_LAST)
        web_page_dim[DK_SECT] = 1;
    web_page_dim[DK_GROUP] = Xml_kr_visible_group(slot, web_group, GROUP_HIDDEN);
    if (d && !(Dev_category(d, 0) & DEV_CATEGORY1_PACK) && !(Dev_category(d, 1) & DEV_CATEGORY2_MULTI_EVAP))
        web_page_dim[DK_SECT] = 1;
}

void Xml_kr_fill_group_names(int32_t combo, int32_t stype, int32_t isconfigure)
{
    std::memset(web_group_names, 0, sizeof web_group_names);
    const int32_t pnum = Kind_group_address(combo, stype);
    if (pnum == 0)
        return;
    for (int32_t q = 0; q < web_group_count && q < GROUP_NAMES; ++q)
        Xml_kr_group_name(web_group_names[q], GROUP_NAME_SIZE, pnum, &web_page_dim, GROUP_HIDDEN, isconfigure, q);
}

namespace {
// The other-points pages: that of the history configuration page and the one under the history
// selection page's "Other" tab.  Both read energy meters (6) on their first tab and the other
// data points (255) on their second.
bool History_other_page(const WEB_CATALOGUE& cat, const PAGE_DEF* table)
{
    if (!table)
        return false;
    if (table == cat.history_other_page)
        return true;
    for (int32_t k = 0; cat.history_select_page && k < PAGE_TAB_SLOTS; ++k)
        if (cat.history_select_page->subpages[k] == table)
            return true;
    return false;
}

bool History_page(const WEB_CATALOGUE& cat, const PAGE_DEF* table)
{
    return table && (table == cat.history_config_page || table == cat.history_select_page ||
                     History_other_page(cat, table));
}

// The page of the selected object, as its kind picks it.
void Pick_object_page(const OBJECT_KIND& kind, const KIND_REQUEST& r, bool io_page, const PAGE_DEF* table)
{
    const WEB_CATALOGUE& cat = *web_catalogue;
    switch (kind.pick) {
    case PAGE_PICK::NONE: return;
    case PAGE_PICK::PAGES: {
        const bool alternate = kind.variant && kind.variant(web_page_dim);
        if (!alternate && kind.keeps_page && kind.keeps_page(web_page_dim))
            return;
        if (alternate && kind.alternate_groups != 0)
            Generic_groups(kind.alternate_groups, table);
        const PAGE_PAIR pages = alternate ? kind.alternate : kind.standard;
        if (pages)
            Set_object(Pick(cat.*pages, r.isconfigure), io_page);
        return;
    }
    case PAGE_PICK::CONDENSER_STYLE: {
        const int32_t rack = web_page_dim[DK_RK];
        const int32_t style = rack ? Db_getval(rfcd_cond_style, rack) : 0;
        const PAGE_DEF* const* pages = style == COND_EVAPORATIVE ? cat.evap_condenser
                                       : style == RFCD_COND_STYLE_WATER_COOLED     ? cat.water_condenser
                                                                 : cat.air_condenser;
        Set_object(Pick(pages, r.isconfigure), io_page);
        return;
    }
    case PAGE_PICK::BY_STATUS_TYPE:
        if (!io_page)
            web_object_selected = 1;
        if (const int32_t pnum = kind.groups ? kind.groups(r.stype) : 0) {
            Generic_groups(pnum, table);
            if (web_group_count > 0)
                --web_group_count;
        }
        return;
    case PAGE_PICK::POINT:
        if (io_page)
            return;
        web_object_selected = 1;
        if (!r.isconfigure && r.nodetype >= 0 && r.nodetype <= NTYPE_POINT_LAST)
            web_override_page = cat.point_pages[r.nodetype];
        return;
    }
}
}  // namespace

void Xml_kr_select_object(const XML_ARG* args, const PAGE_DEF* table)
{
    web_object_selected = 0;
    web_optimization_tab = 0;
    const WEB_CATALOGUE* cat = web_catalogue;
    if (!cat)
        return;
    const int32_t nodetype = Arg(args, XK_NODETYPE);
    const int32_t index = Arg(args, XK_INDEX);
    web_page_dim[DK_NTYPE] = nodetype;
    web_group = Arg(args, XK_GROUP);
    web_history_page = table && table == cat->history_config_page;
    const bool io_page = table && table == cat->io_address_page;
    static constexpr int32_t IO_NTYPE[5] = {16, 1, 2, 0, 3};
    static constexpr int32_t HIST_NTYPE[9] = {255, 16, 1, 2, 0, 3, 8, 7, 255};
    if (io_page && index >= 0 && index < 5)
        web_page_dim[DK_NTYPE] = IO_NTYPE[index];
    else if (table && (table == cat->history_config_page || table == cat->history_select_page) && index >= 0 &&
             index < 9)
        web_page_dim[DK_NTYPE] = HIST_NTYPE[index];
    else if (History_other_page(*cat, table) && (index == 0 || index == 1))
        web_page_dim[DK_NTYPE] = index == 0 ? 6 : 255;
    // The history pages list the values of the node, meter and parameter group the request
    // selects; a request that selects none lists those of every node or meter, never the ones an
    // earlier request left in the selection.
    if (History_page(*cat, table))
        web_page_dim[DK_OCTL] = web_page_dim[DK_EM] = web_page_dim[DK_GROUP] = 0;
    int32_t combo = Arg(args, XK_COMBO);
    // A configuration tab that edits one object's settings, asked for without an object, shows
    // and writes the plant's first object of its kind, never the object an earlier request left.
    const int32_t tab_combo = Tab_object_combo(table, index);
    const bool default_object = combo == COMBO_NONE && Arg(args, XK_ARG1) == 0 && tab_combo != 0;
    if (default_object)
        combo = tab_combo;
    // A status type without a combo names an object of its own kind.
    else if (combo == COMBO_NONE)
        combo = Stype_combo(Arg(args, XK_STYPE));
    // The request names the object's kind itself (not its tab's kind, nor the I/O page's rack):
    // it must name the object too.
    bool named = !default_object && combo != COMBO_NONE;
    if (Io_address_by_rack(web_page_dim[DK_KRCFG], table)) {
        combo = Xml_kr_tab_combo(web_page_dim[DK_KRCFG], table);
        named = false;
    }
    const int32_t bpidx = Arg(args, XK_BPIDX);
    int32_t owner[3] = {Arg(args, XK_ARG1), Arg(args, XK_ARG2), Arg(args, XK_ARG3)};
    // A point or node that names the object but belongs to none names an object the plant does
    // not have.
    const bool unowned = !Point_owner(nodetype, bpidx, owner) || Kind_point_of_other_kind(combo, nodetype, bpidx);
    int32_t a = owner[0], b = owner[1], c = owner[2];
    // The first object of its kind; a circuit's alarms name its first case.
    if (default_object && a == 0) {
        Kind_first_object(combo, &a, &b);
        if (b != 0 && c == 0)
            c = FIRST_CASE;
    }
    web_object_combo = combo;
    KIND_REQUEST request{};
    request.stype = Arg(args, XK_STYPE);
    request.nodetype = nodetype;
    request.a = unowned ? NO_OBJECT : a;
    request.b = b;
    request.c = c;
    request.bpidx = bpidx;
    request.isconfigure = Arg(args, XK_ISCONFIGURE) != 0;
    request.named = named;
    web_object_missing = Kind_object_missing(combo, request) ? 1 : 0;
    request.a = a;
    if (const OBJECT_KIND* kind = Object_kind(combo)) {
        kind->select(request, &web_page_dim);
        Pick_object_page(*kind, request, io_page, table);
    }
    // A tab's own object never turns the page into another: a tab of rows of that object's kind,
    // or a tab built at run time for the first object of its kind.
    if (combo != COMBO_NONE && combo == tab_combo && (default_object || Items_tab(table, index))) {
        web_override_page = nullptr;
        web_object_selected = 0;
    }
    // The copy, alarm and manual-operation tabs of the set-up pages show no groups.
    const PAGE_DEF* shown = web_override_page ? web_override_page : table;
    if (shown && index >= 0 && index < PAGE_TAB_SLOTS && shown->tabs[index] &&
        (Tab_in(shown->tabs[index], cat->needbpidx_tabs, cat->needbpidx_count) ||
         (!shown->tabs[index]->items && shown->tabs[index]->count == SHARED_ALARMS_TYPE)))
        web_group_count = 0;
    if (web_group < 0 || web_group >= web_group_count)
        web_group = 0;
    Xml_kr_fill_group_names(combo, Arg(args, XK_STYPE), request.isconfigure);
}

void Xml_kr_parent_selection(const XML_ARG* args)
{
    const int32_t pnum = Arg(args, XK_PARENTPNUM);
    const int32_t bnum = Arg(args, XK_PARENTBNUM);
    const int32_t list_index = Arg(args, XK_PARENTLISTINDEX);
    web_page_dim[DK_GROUP] = Dim_instance(DK_GROUP, Arg(args, XK_PARENTGROUP));
    auto point = [&](int32_t ntype, int32_t kind) {
        web_page_dim[DK_NTYPE] = ntype;
        web_page_dim[kind] = Dim_instance(kind, bnum);
    };
    switch (pnum) {
    case LINK_SCHEDULE_PNUM:
        web_page_dim[DK_GSP] = Dim_instance(DK_GSP, list_index);
        break;
    case mis_oi_count:
        point(0, DK_MISOI);
        break;
    case mis_ro_count:
        point(1, DK_MISRO);
        break;
    case mis_si_count:
        point(2, DK_MISSI);
        break;
    case mis_vo_count:
        point(3, DK_MISVO);
        break;
    case acfg_action_use: {
        const int32_t o = Alarm_output_of_row(list_index);
        web_page_dim[DK_AACMP] = Dim_instance(DK_AACMP, o);
        if (o >= ALARM_OUTPUT_PHONE_FIRST && o <= ALARM_OUTPUT_NETWORK_LAST)
            web_page_dim[DK_PN] = Dim_instance(DK_PN, o - ALARM_OUTPUT_PHONE_FIRST + 1);
        break;
    }
    case cal_formula_desc:
        web_page_dim[DK_CALPT] = Dim_instance(DK_CALPT, bnum);
        break;
    case cal_formula_version:
    case cal_formula_style:
    case cal_formula_units:
        web_page_dim[DK_CALPT] = Dim_instance(DK_CALPT, Arg(args, XK_CALPTINDEX));
        break;
    case digi_stat_last_on_time:
    case digi_stat_last_off_time:
        web_page_dim[DK_DIGI] = web_page_dim[DK_BPIDX] = Dim_instance(DK_DIGI, bnum);
        break;
    case anlg_stat_avgtime_today:
    case anlg_stat_runtime_today:
        web_page_dim[DK_ANLG] = web_page_dim[DK_BPIDX] = Dim_instance(DK_ANLG, bnum);
        break;
    default:
        break;
    }
}

namespace {
// The configure type of the tab a request on the page shows at index: that of the page the
// object selected shows in its place, 0 for a sub-page's slot and for a tab whose type comes
// from the request.
int32_t Shown_tab_cfgtype(const PAGE_DEF* table, int32_t index)
{
    if (!table || index < 0 || index >= static_cast<int32_t>(table->tab_count) || index >= PAGE_TAB_SLOTS ||
        !table->tabs[index])
        return 0;
    const PAGE_DEF* page = table;
    if (web_override_page && web_override_page != table) {
        page = web_override_page;
        if (!web_object_selected || index >= static_cast<int32_t>(page->tab_count) || index >= PAGE_TAB_SLOTS)
            index = 0;
    }
    const int32_t type = page->tabs[index] ? page->tab_types[index] : 0;
    return type == CFGTYPE_REQUEST ? 0 : type;
}
}  // namespace

void Xml_kr_load_context(const XML_ARG* args, const PAGE_DEF* table)
{
    // Every number of the selection is read before any of it is used: a malformed one refuses the
    // request before the selection reads the database.
    static constexpr int32_t selection_numbers[] = {
        XK_CONFIGURETYPE, XK_OLD_CFGTYPE, XK_NODETYPE,   XK_INDEX,      XK_GROUP,       XK_COMBO,
        XK_BPIDX,         XK_ARG1,        XK_ARG2,       XK_ARG3,       XK_ISCONFIGURE, XK_STYPE,
        XK_USEPARENT,     XK_PARENTPNUM,  XK_PARENTBNUM, XK_PARENTGROUP, XK_PARENTLISTINDEX};
    for (int32_t code : selection_numbers)
        Arg(args, code);
    if (web_number_refused)
        return;
    const int32_t cfg = Arg(args, XK_CONFIGURETYPE);
    web_page_dim[DK_KRCFG] = Xml_kr_cfgtype_in(cfg == CFGTYPE_WIRE ? Arg(args, XK_OLD_CFGTYPE) : cfg);
    Xml_kr_select_object(args, table);
    // A request that names no configure type reads and writes the tab as its own type gives it
    // (the type the tab strip hands the client): the alarm list of an "Alarms" tab is that of the
    // page's object whether or not the client sends the type back.
    if (cfg == 0)
        web_page_dim[DK_KRCFG] = Shown_tab_cfgtype(table, Arg(args, XK_INDEX));
    if (Arg(args, XK_USEPARENT) != 0)
        Xml_kr_parent_selection(args);
}

namespace {
constexpr int32_t MODULE_POINTS = 8;              // points of one I/O kind on a module
constexpr int32_t CONTROLLER_MODULE_FIRST = 10;   // modules 10 and 11: the controller's channels
constexpr int32_t CONTROLLER_MODULE_LAST = 11;
constexpr int32_t CONTROLLER_CHANNELS = 16;
constexpr int32_t IO_KIND_LAST = 3;

// The node, module and point a request gives: its "node", "mod" and "point", or, when it gives
// none of them, the numbers of its value text as the address is written ("01-2.3", "1-2-3": node,
// module, point; "01-3": node, point).  False when the text holds no such address.
bool Address_fields(const XML_ARG* args, int32_t* node, int32_t* mod, int32_t* point)
{
    if (args[XK_NODE].set || args[XK_MOD].set || args[XK_POINT].set) {
        *node = Arg(args, XK_NODE);
        *mod = Arg(args, XK_MOD);
        *point = Arg(args, XK_POINT);
        return true;
    }
    constexpr int32_t FIELDS = 3;
    constexpr int32_t FIELD_MAX = 9999;
    int32_t numbers[FIELDS] = {};
    int32_t n = 0;
    bool in_number = false;
    for (const char* c = args[XK_VALUE].text; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            if (!in_number && n++ == FIELDS)
                return false;
            in_number = true;
            numbers[n - 1] = numbers[n - 1] * 10 + (*c - '0');
            if (numbers[n - 1] > FIELD_MAX)
                return false;
        } else if (*c == '-' || *c == '.' || *c == ' ') {
            in_number = false;
        } else {
            return false;
        }
    }
    if (n < 2)
        return n == 0 && (*node = *mod = *point = 0, true);
    *node = numbers[0];
    *mod = n == FIELDS ? numbers[1] : 0;
    *point = numbers[n - 1];
    return true;
}

// The device point of the n-th point of I/O kind `kind` on module `mod`, as the keypad takes it
// and the row shows it: 1 to the kind's points on a module of a node (8 inputs, relays or
// sensors, 4 variable outputs), channel 1 to 8 on the controller's module 10 and 9 to 16 on its
// module 11.  0 when the module has no such point: a point beyond the kind's count never stands
// for another point of the module.
int32_t Module_slot(int32_t kind, int32_t mod, int32_t point)
{
    if (kind < 0 || kind > IO_KIND_LAST || point < 1)
        return 0;
    const bool controller = mod >= CONTROLLER_MODULE_FIRST && mod <= CONTROLLER_MODULE_LAST;
    const bool on_module = controller ? Node_io_module_num(point) == mod : point <= MODULE_POINTS;
    const int32_t slot = on_module ? Node_board_slot(kind, point) : 0;
    return slot <= max_devpt[kind] ? slot : 0;
}
}  // namespace

int32_t Xml_kr_point_address(const XML_ARG* args, bool* named)
{
    int32_t node = 0, mod = 0, point = 0;
    const bool fields = Address_fields(args, &node, &mod, &point);
    if (named)
        *named = !fields || node != 0 || mod != 0 || point != 0;
    if (!fields)
        return 0;
    // The I/O kind the row addresses: its parameter's, else the selection's node type.
    const int32_t row_kind = Db_parm_info(DBI_POINT_KIND, Arg(args, XK_PNUM));
    const int32_t kind = row_kind >= 0 && row_kind <= IO_KIND_LAST ? row_kind : web_page_dim[DK_NTYPE];
    int32_t type = args[XK_IOTYPE].set ? Arg(args, XK_IOTYPE) : IOTYPE_BOARD;
    if (type == CFGTYPE_WIRE)
        type = kind;
    BDPT_REC rec{};
    switch (type) {
    case IOTYPE_BOARD:
        if (mod >= 1 && mod <= CONTROLLER_MODULE_LAST)
            Bdpt_encode_addr(&rec, type, node, mod, Module_slot(kind, mod, point));
        else if (mod == 0)
            Bdpt_encode_addr(&rec, type, node, 0, point);
        else
            rec.kind = BDPT_INVALID;
        break;
    case IOTYPE_EXPANSION:
        Bdpt_encode_addr(&rec, type, node, point > 0 ? (point - 1) / EXPANSION_CHANNELS + 1 : 0,
                         point > 0 ? (point - 1) % EXPANSION_CHANNELS + 1 : 0);
        break;
    case IOTYPE_CALCULATED:
        Bdpt_encode_addr(&rec, type, 0, 0, point);
        break;
    default:
        Bdpt_encode_addr(&rec, type, node, 0, mod);
        break;
    }
    // Types 20 to 22 become the kind of the point found; any other type must stay as it is.
    if (rec.kind == BDPT_INVALID || (type < IOTYPE_BOARD && rec.kind != type))
        return 0;
    return rec.addr;
}

namespace {
// The object kinds the I/O address page lists by rack: opened for a condenser, a suction group, a
// circuit, a schedule or a drive, it lists the points of the rack (configure type 2, combo 3).
bool Io_address_by_rack(int32_t type, const PAGE_DEF* page)
{
    return web_catalogue && page && page == web_catalogue->io_address_page && Cfgtype_lists_rack(type);
}
}  // namespace

int32_t Xml_kr_tab_combo(int32_t type, const PAGE_DEF* page)
{
    if (Io_address_by_rack(type, page)) {
        web_page_dim[DK_KRCFG] = IO_RACK_CFGTYPE;
        return COMBO_RACK_GROUP;
    }
    return Cfgtype_combo(type);
}

namespace {
bool Add_text_child(XML_NODE* parent, const char* name, const char* text)
{
    XML_NODE* x = Xml_add_child(parent, name, 1);
    return x && Xml_set_owned_text(x, text);
}

// A code-page text in UTF-8.
const char* Utf8(const char* text, char* buffer)
{
    Str_copy_bounded(buffer, text, XML_TEXT_SIZE - 1);
    Xml_text_to_utf8(buffer);
    return buffer;
}

// The Alarms tab that the HVAC and leak-detector set-up pages share: its combo follows the page's
// configure type.
bool Shared_alarms_tab(const PAGE_DEF* page, const TAB_DEF* tab)
{
    return web_catalogue && !tab->items && tab->count == SHARED_ALARMS_TYPE &&
           (page == web_catalogue->generic_hvac[1] || page == web_catalogue->leak_zone[1]);
}

// The Addresses tab of the lighting set-up page opens the I/O address page on the lighting points.
void Xml_kr_fix_address_tab(const PAGE_DEF* page, int32_t index, int32_t* combo, int32_t* cfgtype)
{
    if (web_catalogue && page == web_catalogue->lighting_setup_page && index == LIGHTING_ADDRESS_SLOT) {
        *combo = COMBO_ZONE;
        *cfgtype = LIGHTING_CFGTYPE;
    }
}
}  // namespace

int32_t Xml_kr_tab_strip(XML_NODE* target, const XML_ARG* args, const PAGE_DEF* page)
{
    char number[NUMBER_SIZE];
    std::snprintf(number, sizeof number, "%u", Page_handle(page));
    if (!Xml_set_value_attr(target, {Xml_item_text("tabletype", "tabs")}) ||
        !Add_text_child(target, "tableaddress", number))
        return -1;
    XML_NODE* items = Xml_add_child(target, "items", 1);
    if (!items)
        return -1;
    const auto n = static_cast<int32_t>(page->tab_count > PAGE_TAB_SLOTS ? PAGE_TAB_SLOTS : page->tab_count);
    char label[XML_TEXT_SIZE];
    for (int32_t i = 0; i < n; ++i) {
        XML_NODE* t = Xml_add_child(items, "tabitem", 1);
        const TAB_DEF* tab = page->tabs[i];
        const PAGE_DEF* sub = page->subpages[i];
        if (!tab && sub)
            tab = sub->tabs[0];
        if (!t || !Xml_set_value_attr(t, {Xml_item_int("index", i),
                                          Xml_item_text("label", Utf8(Phrase_text(page->tab_labels[i]), label))}))
            return -1;
        web_optimization_tab = tab && !tab->items && tab->count == OPTIMIZATION_TYPE;
        if (!tab) {
            if (!Xml_set_value_attr(t, {Xml_item_int("emptytab", 1), Xml_item_int("type", page->tab_types[i])}))
                return -1;
            continue;
        }
        const int32_t type = page->tab_types[i];
        int32_t combo = type == CFGTYPE_REQUEST ? Xml_kr_tab_combo(Arg(args, XK_OLD_CFGTYPE), page)
                        : Shared_alarms_tab(page, tab) ? Xml_kr_tab_combo(type, page)
                                                       : tab->combo;
        int32_t cfgtype = Xml_kr_cfgtype_out(type);
        if (!page->tabs[i])
            Xml_kr_fix_address_tab(page, i, &combo, &cfgtype);
        if (!Xml_set_value_attr(t, {Xml_item_int("configuretype", cfgtype),
                                    Xml_item_int("authtype", static_cast<int32_t>(tab->access)),
                                    Xml_item_int("editable", tab->editable), Xml_item_int("comboreserve", 0),
                                    Xml_item_int("combo", combo), Xml_item_int("optimization", web_optimization_tab)}))
            return -1;
    }
    std::snprintf(number, sizeof number, "%d", n);
    return Add_text_child(target, "tabcount", number) ? n : -1;
}

namespace {
bool Add_listdata(XML_NODE* row, const char* text, int32_t value)
{
    char buffer[XML_TEXT_SIZE];
    XML_NODE* x = Xml_add_child(row, "listdata", 1);
    return x && Xml_set_owned_text(x, Utf8(text, buffer)) && Xml_set_value_attr(x, {Xml_item_int("datavalue", value)});
}

XML_ITEM Fval_item(const FIELD_CTX& r)
{
    switch (r.value_kind) {
    case 513: return Xml_item_f1("fVal", r.fval);
    case 515: return Xml_item_f3("fVal", r.fval);
    case 516: return Xml_item_f4("fVal", r.fval);
    default: return Xml_item_f2("fVal", r.fval);
    }
}

int32_t Size_of(const FIELD_CTX& r) { return r.display_kind == DKIND_TEXT ? Db_parm_info(DBI_ELEM_SIZE, r.pnum) : -1; }

bool Is_special_addr(int32_t pnum)
{
    return pnum == dbsy_octl_em_bdpt_num || pnum == dbsy_octl_lp_bdpt_num || pnum == dbsy_octl_rx_bdpt_num ||
           pnum == dbsy_octl_ch_bdpt_num || pnum == dbsy_octl_gn_bdpt_num;
}

bool Tab_in(const TAB_DEF* tab, const TAB_DEF* const* tabs, int32_t count)
{
    for (int32_t k = 0; tabs && k < count; ++k)
        if (tabs[k] == tab)
            return true;
    return false;
}

// What a link row opens, and the values the next link rows keep when theirs set none.
struct ROW_LINK {
    const PAGE_DEF* page;
    char name[XML_TEXT_SIZE];
    int32_t group;
    int32_t combo;
    int32_t calptindex;
};

void Alarm_output_name(int32_t o, char* out, size_t size)
{
    out[0] = '\0';
    if (o >= 1 && o <= 10)
        Format_phrase_int(out, size, Phrase_text(FPH_Relay_PCTC), 'A' + o - 1);
    else if (o == 11)
        Str_copy_bounded(out, Phrase_text(FPH_Front_LED), static_cast<int32_t>(size - 1));
    else if (o == 12)
        Str_copy_bounded(out, Phrase_text(FPH_Buzzer), static_cast<int32_t>(size - 1));
    else if (o >= 13 && o <= 15)
        Format_phrase_int(out, size, Phrase_text(FPH_Phone_PCTD), o - 12);
    else if (o >= 16 && o <= 19)
        Format_phrase_int(out, size, Phrase_text(FPH_Network_PCTD), o - 15);
    else if (o == 20)
        Str_copy_bounded(out, Phrase_text(FPH_Printer), static_cast<int32_t>(size - 1));
    else if (o == ALARM_OUTPUT_NAMES)
        Str_copy_bounded(out, Phrase_text(FPH_Int_relay), static_cast<int32_t>(size - 1));
}

bool Any_calc_point_without_units()
{
    for (int32_t k = 1; k <= dim_kind[DK_CALPT].count; ++k)
        if (Db_getval(cal_formula_units, k) == 0)
            return true;
    return false;
}

// The page a link row opens (null for none); the selection it names is written at once.
void Xml_kr_row_link(const FIELD_CTX& r, int32_t i, ROW_LINK* link)
{
    const WEB_CATALOGUE& c = *web_catalogue;
    link->page = nullptr;
    link->name[0] = '\0';
    auto detail = [&](int32_t kind, int32_t point_kind, const PAGE_DEF* page) {
        web_page_dim[kind] = web_page_dim[DK_BPIDX] = r.index1;
        link->page = page;
        link->group = 0;
        link->combo = i - 1;
        // The point's page is headed by the point's name (the row shows its value columns).
        constexpr int32_t LAST_DIGITAL_KIND = 1;
        Db_gets(link->name, point_kind <= LAST_DIGITAL_KIND ? digi_name : anlg_name, DB_IDX_POINT, r.index1);
        link->name[XML_TEXT_SIZE - 1] = '\0';
    };
    auto calc = [&](const PAGE_DEF* page) {
        link->page = page;
        link->group = 0;
        char format[XML_TEXT_SIZE];
        std::snprintf(format, sizeof format, "%s-%02d", Phrase_text(FPH_Ca), static_cast<int>(web_page_dim[DK_CALPT]));
        Str_copy_bounded(link->name, format, XML_TEXT_SIZE - 1);
        link->calptindex = web_page_dim[DK_CALPT];
    };
    switch (r.pnum) {
    case LINK_SCHEDULE_PNUM:
        web_page_dim[DK_GSP] = i;
        link->page = c.schedules_page;
        link->group = 0;
        link->combo = i;
        break;
    case acfg_action_use: {
        const int32_t o = Alarm_output_of_row(i);
        web_page_dim[DK_AACMP] = o;
        link->page = c.by_name[3];
        link->group = 0;
        link->combo = 0;
        Alarm_output_name(o, link->name, sizeof link->name);
        break;
    }
    case cal_formula_desc:
        web_page_dim[DK_CALPT] = r.index1;
        link->page = c.by_name[8];
        link->group = 0;
        link->combo = Any_calc_point_without_units() ? i - 2 : i - 1;
        link->calptindex = r.index1;
        break;
    case cal_formula_version:
        calc(c.calc_schedule_page);
        break;
    case cal_formula_style:
        calc(c.calc_logic_page);
        break;
    case cal_formula_units:
        calc(c.calc_result_page);
        break;
    case digi_stat_last_on_time:
        detail(DK_DIGI, 0, c.point_detail_pages[0]);
        break;
    case digi_stat_last_off_time:
        detail(DK_DIGI, 1, c.point_detail_pages[1]);
        break;
    case anlg_stat_avgtime_today:
        detail(DK_ANLG, 2, c.point_detail_pages[2]);
        break;
    case anlg_stat_runtime_today:
        detail(DK_ANLG, 3, c.point_detail_pages[3]);
        break;
    default:
        break;
    }
}

// The shared choice list a row belongs to (251 to 255), 0 for none.
int32_t List_group_code(const FIELD_CTX& r)
{
    static constexpr uint16_t GROUP_LISTS[4] = {7409, 7701, 7590, 7484};
    if (r.options == Build_gn_param_name_options || r.options == Build_gn_param_name_options2)
        return 255;
    for (int32_t k = 0; k < 4; ++k) {
        if (r.domain != GROUP_LISTS[k] || !r.put)
            continue;
        if (k == 2 && r.options)
            continue;
        const ITEM_PUT_FN* puts = web_catalogue->list_group_puts[k];
        if (r.put == puts[0] || r.put == puts[1])
            return 251 + k;
    }
    return 0;
}

// The rows of a list written straight to text as the writer writes their elements (tags,
// attributes in the order set, escaped texts): a buffer of the C heap, taken for the request and
// given back, grown by the writer's own functions.
struct ROWS_TEXT {
    char* text;
    size_t len;
    size_t max;
};
constexpr size_t ROWS_TEXT_START = 32 * 1024;

bool Markup(ROWS_TEXT* t, const char* s) { return Xml_write_markup(s, std::strlen(s), &t->text, &t->len, &t->max); }

bool Attrs(ROWS_TEXT* t, std::initializer_list<XML_ITEM> items)
{
    return Xml_write_value_attrs(items, &t->text, &t->len, &t->max);
}

// An element with attributes and a text, no children: <name attrs>text</name>.
bool Text_element(ROWS_TEXT* t, const char* name, std::initializer_list<XML_ITEM> attrs, const char* text)
{
    return Markup(t, "<") && Markup(t, name) && Attrs(t, attrs) && Markup(t, ">") &&
           (!*text || Xml_ampencode(text, -1, &t->text, &t->len, &t->max, XML_ESC_TEXT)) && Markup(t, "</") &&
           Markup(t, name) && Markup(t, ">");
}

// A choice of a row's list.
bool Listdata_text(ROWS_TEXT* t, const char* text, int32_t value)
{
    char buffer[XML_TEXT_SIZE];
    return Text_element(t, "listdata", {Xml_item_int("datavalue", value)}, Utf8(text, buffer));
}

// The permission groups of the row of the web users' level bits.
bool Level_bits_rows(ROWS_TEXT* t)
{
    struct GROUP {
        const char* name;
        const char* items[8];
        int32_t count;
    };
    static const GROUP groups[4] = {
        {"Configuration",
         {"System", "Authorization", "Refrigeration", "HVAC", "Lighting", "Miscellaneous", "Schedules", "Calculations"},
         8},
        {"Manual Operation", {"Refrigeration", "HVAC", "Lighting", "Miscellaneous"}, 4},
        {"Alarms", {"Configuration", "Routing", "Acknowledge", "Clear", "Log"}, 5},
        {"Other", {"Main history", "Device history", "Use Menu", "Use USB", "Rescan Network"}, 5},
    };
    for (int32_t g = 0; g < 4; ++g) {
        if (!Markup(t, "<listdata") ||
            !Attrs(t, {Xml_item_text("listname", groups[g].name), Xml_item_int("itemindex", g + 1),
                       Xml_item_int("itemtotal", groups[g].count)}) ||
            !Markup(t, ">"))
            return false;
        for (int32_t k = 0; k < groups[g].count; ++k)
            if (!Text_element(t, "subitem", {}, groups[g].items[k]))
                return false;
        if (!Markup(t, "</listdata>"))
            return false;
    }
    return true;
}

// The address of a point row as the point editor shows it: its node type, I/O type, node, module
// and point, the point of a module numbered as the row's text and the keypad show it (the n-th
// point of its kind, a channel of the controller's modules), which is what a write takes back.
// (The editor's node choices are not listed.)
bool Point_row_attrs(ROWS_TEXT* t, const FIELD_CTX& r)
{
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, BDPT_ANY_KIND, r.ival);
    if (rec.board != 0)
        rec.channel = static_cast<uint8_t>(Node_module_point(rec.board, rec.channel));
    const int32_t ntype = web_page_dim[DK_NTYPE];
    int32_t iotype = rec.kind;
    if (r.ival == 0)
        iotype = ntype == BDPT_KIND_VO ? BDPT_KIND_VO : IOTYPE_BOARD;
    return Attrs(t, {Xml_item_int("showbdp", 1), Xml_item_int("nodetype", ntype), Xml_item_int("iotype", iotype),
                     Xml_item_int("node", rec.node), Xml_item_int("mod", rec.board), Xml_item_int("point", rec.channel)});
}

bool Group_names(XML_NODE* root)
{
    XML_NODE* names = Xml_add_child(root, "groupnames", 1);
    if (!names)
        return false;
    char text[XML_TEXT_SIZE];
    for (int32_t q = 0; q < web_group_count && q < GROUP_NAMES; ++q)
        if (!Add_text_child(names, "groupname", Utf8(web_group_names[q], text)))
            return false;
    return true;
}

// The attributes an editable row adds for its editor; a shared choice list goes to the root once.
bool Edit_attrs(XML_NODE* root, ROWS_TEXT* t, const FIELD_CTX& r, bool* group_sent)
{
    switch (r.display_kind) {
    case DKIND_LIST:
    case DKIND_LIST_CB: {
        // A device-type row names its family; its choices come by a request of their own.
        if (r.options == Build_device_type_options && r.list_index == NO_OPTION_LIST)
            return Attrs(t, {Xml_item_int("devicetype", static_cast<int32_t>(r.pnum) + 1), Xml_item_int("itemindex", r.ival)});
        if (r.list_index == NO_OPTION_LIST)
            return true;
        const OPTION_LIST& list = web_option_lists[r.list_index];
        const int32_t code = r.options == Build_device_type_options ? static_cast<int32_t>(r.pnum) + 1
                                                                     : List_group_code(r);
        if (code == 0)
            return Attrs(t, {Xml_item_int("itemindex", r.ival - r.list_first)});
        if (!Attrs(t, {Xml_item_int("devicetype", code), Xml_item_int("itemindex", r.ival - r.list_first)}))
            return false;
        if (r.options == Build_device_type_options || group_sent[code - 251])
            return true;
        group_sent[code - 251] = true;
        XML_NODE* g = Xml_add_child(root, "listgroup", 1);
        if (!g || !Xml_set_value_attr(g, {Xml_item_int("devicetype", code)}))
            return false;
        for (int32_t j = 0; j < list.count; ++j)
            if (!Add_listdata(g, list.texts[j], list.mapped ? list.values[j] : list.first + j))
                return false;
        return true;
    }
    case DKIND_POINT:
        if (Is_special_addr(r.pnum))
            return Attrs(t, {Xml_item_int("showbdp", 0)});
        if (r.ival == NO_POINT)
            return true;
        return Point_row_attrs(t, r);
    case DKIND_TIME:
    case DKIND_TIME2: return Attrs(t, {Xml_item_int("timeformat", Db_getval(syst_mmiunits_time))});
    default: return true;
    }
}

// An editable number row's limits in the unit and scale its value is shown in, "showmin" and
// "showmax", each only where the row has that limit (Row_shown_limits; a write refuses a value
// outside them).  "min" and "max" stay as the parameter holds them.
bool Shown_limit_attrs(ROWS_TEXT* t, const FIELD_CTX& r)
{
    const SHOWN_LIMITS limits = Row_shown_limits(r);
    char lo_text[NUMBER_SIZE], hi_text[NUMBER_SIZE];
    std::snprintf(lo_text, sizeof lo_text, "%.*f", static_cast<int>(limits.lo_decimals), limits.lo);
    std::snprintf(hi_text, sizeof hi_text, "%.*f", static_cast<int>(limits.hi_decimals), limits.hi);
    return (!(limits.has & LIMIT_SHOWN_MIN) || Attrs(t, {Xml_item_text("showmin", lo_text)})) &&
           (!(limits.has & LIMIT_SHOWN_MAX) || Attrs(t, {Xml_item_text("showmax", hi_text)}));
}

// Whether a text holds nothing but blanks.
bool Blank_text(const char* text)
{
    for (; *text; ++text)
        if (*text != ' ')
            return false;
    return true;
}

// Whether a row shows nothing and takes nothing: no parameter, no callback, not editable, and
// blank label, value, unit and line (a spacing heading of the keypad's screen).  An editable row
// without texts (an entry of the alarm log, named by its number) is kept.
bool Blank_row(const FIELD_CTX& r)
{
    return r.pnum == 0 && !r.put && !r.options && !r.editable && Blank_text(r.label_text) &&
           Blank_text(r.value_text) && Blank_text(r.unit_text) && Blank_text(r.line);
}

// The choices an editable row lists for its editor, as children of the row.
bool Edit_children(ROWS_TEXT* t, const FIELD_CTX& r)
{
    char buffer[XML_TEXT_SIZE];
    switch (r.display_kind) {
    case DKIND_LIST:
    case DKIND_LIST_CB: {
        if (r.list_index == NO_OPTION_LIST || r.options == Build_device_type_options || List_group_code(r) != 0)
            return true;
        const OPTION_LIST& list = web_option_lists[r.list_index];
        for (int32_t j = 0; j < list.count; ++j)
            if (!Listdata_text(t, list.texts[j], list.mapped ? list.values[j] : list.first + j))
                return false;
        return true;
    }
    case DKIND_DAYS: {
        if (r.width == WEEKDAYS) {
            static constexpr MMI_ID DAYS[WEEKDAYS] = {FPH_Sunday,   FPH_Monday, FPH_Tuesday, FPH_Wednesday,
                                                      FPH_Thursday, FPH_Friday, FPH_Saturday};
            for (int32_t d = 0; d < WEEKDAYS; ++d)
                if (!Text_element(t, "listdata", {Xml_item_int("itemindex", d)}, Utf8(Phrase_text(DAYS[d]), buffer)))
                    return false;
        } else if (r.width == HOLIDAYS) {
            for (int32_t d = 0; d < HOLIDAYS; ++d) {
                char text[XML_TEXT_SIZE];
                std::snprintf(text, sizeof text, "%s %d", Phrase_text(FPH_Holiday), static_cast<int>(d + 1));
                if (!Text_element(t, "listdata", {Xml_item_int("itemindex", d)}, Utf8(text, buffer)))
                    return false;
            }
        }
        return true;
    }
    default: return true;
    }
}
}  // namespace

int32_t Xml_kr_list_page(XML_NODE* root, const XML_ARG* args, const TAB_DEF* tab, const PAGE_DEF* page)
{
    if (!web_rows || !web_option_lists || !web_catalogue)
        return 0;
    in_xml_request = 1;
    web_user_index = XML_NO_USER;
    Xml_check_user(args);
    const bool generic = !tab->items && tab->count >= GENERIC_SETTINGS_FIRST && tab->count <= GENERIC_SETTINGS_LAST;
    web_generic_refresh = generic ? 1 : 0;
    int32_t genericrefresh = 0, gendevrefresh = 0;
    const int32_t node = web_page_dim[DK_OCTL];
    if (generic && node >= 1 && node <= dim_kind[DK_OCTL].count) {
        const int32_t ask = Db_getval(octl_generic_ask_refresh_web, DB_IDX_POINT, node);
        if (Ref_node_comm_status(BDPT_KIND_GN, node) != 0 && node != Db_getval(octl_generic_ask_ref_last_web) &&
            (ask == 1 || ask == 2)) {
            genericrefresh = 1;
            Gl_putval(1, octl_generic_ask_refresh_web, DB_IDX_POINT, node);
        }
        Gl_putval(node, octl_generic_ask_ref_last_web);
        const int32_t now = Db_getval(octl_generic_ask_refresh_web, DB_IDX_POINT, node);
        gendevrefresh = now == 2 || now == 3;
    }
    // Only the parts of the work areas a page reads are reset: each row is cleared as it is
    // written, and each list as it is built.
    const int32_t keep_page = g_iPageNum;
    g_iPageNum = Arg(args, XK_PAGE) < 0 ? 0 : Arg(args, XK_PAGE);
    g_iMultiPage = 0;
    int32_t r = Tab_items_to_rows(tab, &web_page_dim, web_rows, -1, -1);
    // The blank rows that end a tab (the keypad screen's empty lines) show nothing: not sent.
    while (r > 0 && Blank_row(web_rows[r - 1]))
        --r;
    const int32_t lists = Build_row_option_lists(web_rows, r, web_option_lists);
    for (int32_t k = 0; k < lists; ++k)
        if (web_option_lists[k].row < r) {
            web_rows[web_option_lists[k].row].list_first = web_option_lists[k].first;
            web_rows[web_option_lists[k].row].list_index = static_cast<uint16_t>(k);
        }
    g_iPageNum = keep_page;
    if (g_iMultiPage && !Xml_set_value_attr(root, {Xml_item_int("multipage", g_iMultiPage)}))
        return -1;
    in_xml_request = 0;
    if (!Xml_set_value_attr(root, {Xml_item_int("genericrefresh", genericrefresh), Xml_item_int("gendevrefresh", gendevrefresh),
                                   Xml_item_text("tabletype", "list")}))
        return -1;
    XML_NODE* items = Xml_add_child(root, "items", 1);
    if (!items)
        return -1;
    // The rows go out as one run of markup: tens of attributes a row cost far less written
    // straight to text than set on elements and written from them.
    ROWS_TEXT t{static_cast<char*>(Malloc_32_unfilled(XML_MEM_TAG, ROWS_TEXT_START)), 0, ROWS_TEXT_START};
    if (!t.text)
        return -1;
    struct RELEASE {
        ROWS_TEXT* t;
        ~RELEASE() { Free_32(XML_MEM_TAG, t->text); }
    } release{&t};
    if (!Markup(&t, "<items>"))
        return -1;
    char name[XML_TEXT_SIZE], value[XML_TEXT_SIZE], units[XML_TEXT_SIZE], title[XML_TEXT_SIZE];
    const int32_t type = tab->items ? 0 : tab->count;
    const int32_t arrfunc = type == 521 ? 1 : type == 520 ? 2 : type == 522 ? 3 : type == 523 ? 4 : 0;
    const bool needbpidx = Tab_in(tab, web_catalogue->needbpidx_tabs, web_catalogue->needbpidx_count);
    ROW_LINK row_link{};
    bool group_sent[5] = {};
    for (int32_t i = 0; i < r; ++i) {
        const FIELD_CTX& row = web_rows[i];
        const bool link = (!row.put || row.put == Noop_field_cb) && !row.editable;
        const uint32_t enterfunc = Put_handle(row.put);
        // The file rows of the Device Files tab are named by their whole line (name, date, version).
        // A number and its unit are read apart, however a shared line glued them.
        char spaced[XML_TEXT_SIZE];
        Str_copy_bounded(spaced, type == DYN_NODE_FILE_LIST ? row.line : row.label_text, XML_TEXT_SIZE - 1);
        if (type != DYN_NODE_FILE_LIST)
            Space_number_units(spaced, sizeof spaced);
        Utf8(spaced, name);
        Str_copy_bounded(spaced, row.value_text, XML_TEXT_SIZE - 1);
        // A text the user edits is shown as it is held: a name "Pump 3V" stays as typed.
        if (!(row.editable && (row.value_kind & VK_KIND_MASK) == VK_TEXT && row.put))
            Space_number_units(spaced, sizeof spaced);
        Utf8(spaced, value);
        Utf8(row.unit_text, units);
        const bool controllers_toggle = type == SCHEDULE_CONTROLLERS_TYPE && row.pnum == octl_gsp_defrost;
        const bool toggle = controllers_toggle || ((row.pnum == dbsy_node_status || row.pnum == syst_init_stat_display) && row.put);
        // The row's attributes gathered in their order and set in one step.
        XML_ITEM attrs[ROW_ATTRS_MAX];
        size_t n = 0;
        const auto add = [&](std::initializer_list<XML_ITEM> items) {
            for (const XML_ITEM& item : items)
                if (n < ROW_ATTRS_MAX)
                    attrs[n++] = item;
        };
        if (link)
            add({Xml_item_int("toggle", controllers_toggle)});
        else if (toggle)
            add({Xml_item_int("toggle", 1)});
        if (needbpidx)
            add({Xml_item_int("needbpidx", 1)});
        char link_name[XML_TEXT_SIZE];
        if (link) {
            Xml_kr_row_link(row, i, &row_link);
            Utf8(row_link.name, link_name);
            add({Xml_item_int("listindex", i), Xml_item_text("name", name),
                 Xml_item_text("value", value), Xml_item_text("units", units), Xml_item_int("iVal", row.ival),
                 Xml_item_int("editable", row.editable), Xml_item_int("authtype", static_cast<int32_t>(row.access)),
                 Xml_item_int("refresh", row.refresh), Xml_item_int("old", row.old),
                 Xml_item_int("type", row.value_kind), Xml_item_int("indent", row.indent),
                 Xml_item_int("width", row.width), Xml_item_int("pnum", row.pnum), Xml_item_int("bnum", row.index1),
                 Xml_item_int("over", row.index2), Xml_item_int("domain", row.domain),
                 Xml_item_int("size", Size_of(row)), Xml_item_int("calptindex", row_link.calptindex),
                 Xml_item_int("special_addr", Is_special_addr(row.pnum)), Xml_item_int("group", row_link.group),
                 Xml_item_int("combo", row_link.combo), Xml_item_u32("enterfunc", enterfunc),
                 Xml_item_int("arrfunc", arrfunc), Xml_item_u32("listtabaddr", Page_handle(row_link.page)),
                 Xml_item_text("listtabname", link_name)});
        } else {
            add({Xml_item_int("listindex", i), Xml_item_text("name", name), Xml_item_text("value", value),
                 Xml_item_int("iVal", row.ival), Xml_item_text("units", units),
                 Xml_item_int("editable", row.editable), Xml_item_int("authtype", static_cast<int32_t>(row.access)),
                 Xml_item_int("refresh", row.refresh), Xml_item_int("old", row.old),
                 Xml_item_int("type", row.value_kind), Xml_item_int("indent", row.indent),
                 Xml_item_int("token", row.display_kind), Xml_item_int("domain", row.domain),
                 Xml_item_int("special_token", row.pnum == syst_auth_kr_level_bits ? 100 : 0),
                 Xml_item_int("width", row.width), Xml_item_int("pnum", row.pnum),
                 Xml_item_int("bnum", row.index1), Xml_item_int("over", row.index2),
                 Xml_item_int("size", Size_of(row)), Xml_item_int("arrfunc", arrfunc),
                 Xml_item_int("special_addr", Is_special_addr(row.pnum)), Xml_item_int("min", row.min),
                 Xml_item_int("max", row.max), Xml_item_u32("enterfunc", enterfunc)});
        }
        add({Fval_item(row)});
        if (row.access & ACCESS_MSG_TITLE)
            add({Xml_item_text("msgtitle", Utf8(row.msg_title, title))});
        if (!Markup(&t, "<listitem") || !Xml_write_value_attrs(attrs, n, &t.text, &t.len, &t.max) ||
            (!link && (!Edit_attrs(root, &t, row, group_sent) || !Shown_limit_attrs(&t, row))) || !Markup(&t, ">"))
            return -1;
        if (!link && row.pnum == syst_auth_kr_level_bits && !Level_bits_rows(&t))
            return -1;
        if ((!link && !Edit_children(&t, row)) || !Markup(&t, "</listitem>"))
            return -1;
    }
    if (!Markup(&t, "</items>"))
        return -1;
    char* markup = Xml_doc_copy(items, t.text, t.len);
    if (!markup)
        return -1;
    Xml_set_flag(Xml_set_txt(items, markup), XML_RAW);
    if (Tab_in(tab, web_catalogue->refresh_tabs, web_catalogue->refresh_count) || generic ||
        (!tab->items && (tab->count == CALC_TYPE_POINTS || tab->count == CALC_TYPE_CALCULATION ||
                         (tab->count >= NET_POINTS_FIRST && tab->count <= NET_POINTS_LAST)))) {
        if (!Xml_set_value_attr(root, {Xml_item_int("refreshpage", 1)}))
            return -1;
    }
    if (Tab_in(tab, web_catalogue->devlist_tabs, web_catalogue->devlist_count)) {
        const int32_t status = Db_getval(syst_io_network_status);
        const bool scanning = (status >= 0 && status <= NETWORK_SCAN_LAST) ||
                              (status >= NETWORK_VERIFY_FIRST && status <= NETWORK_VERIFY_LAST);
        if (!Xml_set_value_attr(root, {Xml_item_int("refresh_device_list", scanning ? 0 : 1)}))
            return -1;
    }
    if (Tab_in(tab, web_catalogue->notitle_tabs, web_catalogue->notitle_count) ||
        (!tab->items && tab->count == CALC_TYPE_POINTS)) {
        if (!Xml_set_value_attr(root, {Xml_item_int("notitle", 1)}))
            return -1;
    }
    char number[NUMBER_SIZE];
    std::snprintf(number, sizeof number, "%d", r);
    if (!Xml_set_value_attr(root, {Xml_item_int("groupcount", web_group_count)}) ||
        !Group_names(root) || !Add_text_child(root, "listcount", number))
        return -1;
    XML_NODE* tabs = Xml_add_child(root, "tabs", 1);
    if (!tabs || Xml_kr_tab_strip(tabs, args, page) < 0)
        return -1;
    return r;
}

namespace {
// Steps 1 to 3 of both requests: the arguments, the page, the context.  Null (resp_error set) when
// the request names no page.
const PAGE_DEF* Load_page_request(XML_NODE* root, XML_ARG* args)
{
    Xml_clear_args(args, web_page_arg_slots);
    if (!Xml_load_args(root, args)) {
        resp_error = XE_DATA_ACCESS;
        return nullptr;
    }
    const PAGE_DEF* page = nullptr;
    if (args[XK_TABLE_NAME].text[0]) {
        const int32_t keyword = Xml_keyword_code(args[XK_TABLE_NAME].text);
        if (keyword < 0) {
            resp_error = XE_ATTRIBUTE_VALUE;
            return nullptr;
        }
        page = Xml_kr_table_by_name(keyword);
    } else {
        // A handle that is no number names no page, as the handle of a page that is not there.
        int64_t handle = 0;
        Xml_arg_int(args, XK_TABLEADDRESS, int64_t{0}, int64_t{UINT32_MAX}, &handle);
        page = Page_of_handle(static_cast<uint32_t>(handle));
    }
    // The tab and the page of a multi-page screen are read here too, so that a malformed one is
    // refused before anything is built.
    Xml_kr_number(args, XK_INDEX);
    Xml_kr_number(args, XK_PAGE);
    if (web_number_refused) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return nullptr;
    }
    if (!page) {
        resp_error = XE_DATA_ACCESS;
        return nullptr;
    }
    // The page's rows read the selection of this request alone: nothing an earlier request
    // selected (another page's rack, unit or point) may show or hide them.
    Xml_kr_clear_context();
    Xml_kr_load_context(args, page);
    if (web_number_refused) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return nullptr;
    }
    if (web_object_missing) {
        resp_error = XE_BAD_INDEX;
        return nullptr;
    }
    return page;
}
}  // namespace

uint8_t Xml_read_table(XML_NODE* root, XML_ARG* args)
{
    const PAGE_DEF* page = Load_page_request(root, args);
    if (!page)
        return 0;
    return Xml_kr_tab_strip(root, args, web_override_page ? web_override_page : page) >= 0;
}


int32_t Xml_kr_read_list_tab(XML_NODE* root, const XML_ARG* args, const PAGE_DEF* page, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(page->tab_count) || index >= PAGE_TAB_SLOTS)
        return -1;
    if (!page->tabs[index]) {
        const PAGE_DEF* sub = web_override_page ? web_override_page : page->subpages[index];
        if (!sub)
            return -1;
        return Xml_kr_tab_strip(root, args, sub);
    }
    bool reset = false;
    const TAB_DEF* tab = Xml_kr_listed_tab(page, index, &reset);
    if (reset && !Xml_set_value_attr(root, {Xml_item_int("forceindexreset", 1)}))
        return -1;
    if (web_override_page && web_override_page != page)
        page = web_override_page;
    if (!tab)
        return -1;
    const int32_t r = Xml_kr_list_page(root, args, tab, page);
    return r <= 0 ? -1 : r;
}

uint8_t Xml_read_list(XML_NODE* root, XML_ARG* args)
{
    const PAGE_DEF* page = Load_page_request(root, args);
    if (!page)
        return 0;
    if (Xml_kr_read_list_tab(root, args, page, Arg(args, XK_INDEX)) < 0) {
        resp_error = XE_DATA_ACCESS;
        return 0;
    }
    // The object whose settings the tab shows (and a write from it changes), by name.
    char name[AUDIT_NAME_SIZE] = "";
    char utf8[XML_TEXT_SIZE];
    if (web_object_combo != COMBO_NONE &&
        Kind_object_name(web_object_combo, Arg(args, XK_STYPE), web_page_dim, name, sizeof name) &&
        !Xml_set_value_attr(root, {Xml_item_text("objectname", Utf8(name, utf8)),
                                   Xml_item_int("objectcombo", web_object_combo)})) {
        resp_error = XE_DATA_ACCESS;
        return 0;
    }
    return 1;
}

void Xml_kr_audit_label(const XML_ARG* args, const PAGE_DEF* page, char* out, size_t size)
{
    if (!size)
        return;
    out[0] = '\0';
    const int32_t combo = Arg(args, XK_COMBO) != 0 ? Arg(args, XK_COMBO) : web_object_combo;
    const int32_t stype = Arg(args, XK_STYPE);
    const int32_t index = Arg(args, XK_INDEX);
    char name[AUDIT_NAME_SIZE] = "";
    const bool named = Kind_object_name(combo, stype, web_page_dim, name, sizeof name);
    if (named)
        std::snprintf(out, size, "%s - ", name);
    const bool on_tab = page && index >= 0 && index < static_cast<int32_t>(page->tab_count) && index < PAGE_TAB_SLOTS;
    // A node's parameter group names the change; the first entry of the group list is no group
    // of the node but the summary of them all, so an edit made there is named by its tab.
    if (web_group_count != 0 && (Arg(args, XK_GROUP) != 0 || !on_tab)) {
        const int32_t pnum = Kind_group_address(combo, stype);
        if (pnum != 0) {
            char group[GROUP_NAME_SIZE];
            Xml_kr_group_name(group, sizeof group, pnum, &web_page_dim, GROUP_HIDDEN, Arg(args, XK_ISCONFIGURE),
                              Arg(args, XK_GROUP));
            const size_t n = std::strlen(out);
            Str_copy_dbcs(out + n, group, static_cast<int32_t>(size - 1 - n));
        }
    } else if (on_tab) {
        const size_t n = std::strlen(out);
        Str_copy_dbcs(out + n, Phrase_text(page->tab_labels[index]), static_cast<int32_t>(size - 1 - n));
        const OBJECT_KIND* kind = Object_kind(combo);
        if (page == web_catalogue->by_name[3] && !(kind && kind->audit_tab_label))
            Str_copy_dbcs(out, args[XK_LISTTABNAME].text, static_cast<int32_t>(size - 1));
    }
}
