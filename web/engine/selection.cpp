// The object a page request selects, computed once as one value and then made the page request
// state.
#include "web/engine/selection.h"

#include "control/common/pointio.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/pointkind.h"
#include "db_gen/parm_table.h"
#include "host/host_assert.h"
#include "host/host_reset.h"
#include "nodes/devslot.h"
#include "web/engine/alarm_routing.h"
#include "web/engine/node_groups.h"
#include "web/engine/object_kinds.h"
#include "web/engine/page_consts.h"

#include <cstring>
#include <span>

namespace {
// The selection's elements, the page request state's: only the steps of this module write them,
// every other module reads them through web_page_dim (web/engine/page.h).
DIMS_VECTOR page_dim;
}  // namespace

const DIMS_VECTOR& web_page_dim = page_dim;

namespace {
// A circuit chosen for its settings shows its cases from the first.
constexpr int32_t FIRST_CASE = 1;
// The I/O address page listing a rack's points: its configure type (its kind COMBO_RACK_GROUP).
constexpr int32_t IO_RACK_CFGTYPE = 2;
constexpr int32_t SHARED_ALARMS_TYPE = 502;
constexpr int32_t LINK_SCHEDULE_PNUM = 512;
constexpr int32_t ALARM_OUTPUT_PHONE_FIRST = 13;
constexpr int32_t ALARM_OUTPUT_NETWORK_LAST = 20;
// The output the alarm routing page shows unasked.
constexpr int32_t FIRST_ALARM_OUTPUT = 1;

// The sections of a generic node's parameter groups.
constexpr int32_t SECT_LAST = 4;

// The other-points pages list energy meters on their first tab and the other data points (node
// type 255) on their second.
constexpr BDPT_KIND OTHER_METERS_NTYPE = BDPT_KIND_EM;
constexpr BDPT_KIND OTHER_DATA_NTYPE = BDPT_KIND_INVALID;
// The node types the tabs of the I/O address page and of the history pages list, by tab slot.
constexpr BDPT_KIND IO_NTYPE[5] = {BDPT_KIND_GN, BDPT_KIND_RO, BDPT_KIND_SI, BDPT_KIND_OI, BDPT_KIND_VO};
constexpr BDPT_KIND HIST_NTYPE[9] = {OTHER_DATA_NTYPE, BDPT_KIND_GN, BDPT_KIND_RO, BDPT_KIND_SI, BDPT_KIND_OI,
                                     BDPT_KIND_VO, BDPT_KIND_RX, BDPT_KIND_LP, OTHER_DATA_NTYPE};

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
// The object indexes a request names by one of the object's points: "nodetype" the point's kind
// (the boards' digital kinds name digital points, their other kinds analog points, the rest
// nodes) and "bpidx" its number (as the device lists hand them out).  Leaves `out` (the request's own
// numbers) when the request names no point (another node type, or no point number); false when
// the point named is none of its kind, or belongs to no object.
bool Point_owner(BDPT_KIND nodetype, int32_t point, int32_t out[3])
{
    if (nodetype > BDPT_KIND_LAST || point == 0)
        return true;
    const POINT_OWNER& o = POINT_OWNERS[nodetype <= BDPT_KIND_DIGITAL_LAST ? 0
                                        : nodetype <= BDPT_KIND_BOARD_LAST ? 1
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
    return Web_tab_slot(page, index) && page->tabs[index] && page->tabs[index]->items;
}

// The object kinds the I/O address page lists by rack: opened for a condenser, a suction group, a
// circuit, a schedule or a drive, it lists the points of the rack (configure type 2, combo 3).
bool Io_address_by_rack(int32_t type, const PAGE_DEF* page)
{
    return web_catalogue && page && page == web_catalogue->io_address_page && Cfgtype_lists_rack(type);
}

// The combo of a tab's configure type on a page; the I/O address page's rack sets the selection's
// configure type.
int32_t Tab_combo(int32_t type, const PAGE_DEF* page, DIMS_VECTOR* d)
{
    if (Io_address_by_rack(type, page)) {
        (*d)[DK_KRCFG] = IO_RACK_CFGTYPE;
        return COMBO_RACK_GROUP;
    }
    return Cfgtype_combo(type);
}

// The object kind (as a combo) of the settings a page's tab edits: its own combo, else the one
// its configure type selects; 0 for a tab of no single object.  The tabs of the I/O address page
// list the points of the object of the set-up page that holds them: the kind of the configure type
// the request names for them.
int32_t Tab_object_combo(const PAGE_DEF* page, int32_t index, DIMS_VECTOR* d)
{
    if (!Web_tab_slot(page, index))
        return 0;
    const TAB_DEF* tab = page->tabs[index];
    if (tab && web_catalogue && page == web_catalogue->io_address_page && page->tab_types[index] == CFGTYPE_REQUEST)
        return Tab_combo((*d)[DK_KRCFG], nullptr, d);
    if (!tab)
        return 0;
    // Of the tabs built at run time, those that edit one object's settings: an HVAC unit's method
    // tabs and the alarm set-up of the object the set-up page edits.
    if (!tab->items)
        return Object_dynamic_tab(tab->count) ? Tab_combo(page->tab_types[index], nullptr, d) : 0;
    return tab->combo != 0 ? tab->combo : Tab_combo(page->tab_types[index], nullptr, d);
}

// The combo the page's tab strip gives the tab at a slot (Xml_kr_tab_strip): the tab's own, or
// for a slot that holds a page of tabs that of its first tab; 0 for none.
int32_t Strip_combo(const PAGE_DEF* page, int32_t index)
{
    if (!Web_tab_slot(page, index))
        return 0;
    const TAB_DEF* tab = page->tabs[index];
    if (!tab && page->subpages[index])
        tab = page->subpages[index]->tabs[0];
    return tab ? tab->combo : 0;
}

// The other-points pages: that of the history configuration page and the one under the history
// selection page's "Other" tab.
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

// The groups a page lists for the node an address parameter names (none on the I/O address
// page).
int32_t Group_count(const WEB_SELECTION& s, int32_t address_pnum, const PAGE_DEF* table)
{
    if (web_catalogue && table == web_catalogue->io_address_page)
        return 0;
    return Web_node_group_count(address_pnum, &s.dim, s.history_page);
}

// Clamps the group asked for and selects its section and group in the selection.
void Select_group(WEB_SELECTION* s, int32_t address_pnum)
{
    if (s->group < 0 || s->group >= s->group_count)
        s->group = 0;
    const int32_t slot = Web_group_slot(address_pnum, &s->dim);
    if (slot == 0)
        return;
    const DEVICE_SLOT* d = Dev_slot(slot);
    if (s->dim[DK_SECT] < 1 || s->dim[DK_SECT] > SECT_LAST)
        s->dim[DK_SECT] = 1;
    s->dim[DK_GROUP] = Web_visible_group_of(d, s->group, NODE_GROUP_HIDDEN, s->history_page);
    if (d && !(Dev_category(d, 0) & DEV_CATEGORY1_PACK) && !(Dev_category(d, 1) & DEV_CATEGORY2_MULTI_EVAP))
        s->dim[DK_SECT] = 1;
}

// A generic object: the node its address parameter names, the number of its parameter groups
// and the group the request asks for.
void Generic_groups(WEB_SELECTION* s, int32_t address_pnum, const PAGE_DEF* table)
{
    s->dim[DK_OCTL] = s->dim[DK_SG] || s->dim[DK_AH] ? Web_group_node(address_pnum, &s->dim) : 0;
    s->group_count = Group_count(*s, address_pnum, table);
    Select_group(s, address_pnum);
}

const PAGE_DEF* Pick(const PAGE_DEF* const pages[2], int32_t isconfigure) { return pages[isconfigure ? 1 : 0]; }

void Set_object(WEB_SELECTION* s, const PAGE_DEF* page, bool io_page)
{
    if (io_page)
        return;
    s->object_selected = true;
    s->page = page;
}

// The page of the selected object, as its kind picks it.
void Pick_object_page(WEB_SELECTION* s, const OBJECT_KIND& kind, const KIND_REQUEST& r, bool io_page,
                      const PAGE_DEF* table)
{
    const WEB_CATALOGUE& cat = *web_catalogue;
    switch (kind.pick) {
    case PAGE_PICK::NONE: return;
    case PAGE_PICK::PAGES: {
        const bool alternate = kind.variant && kind.variant(s->dim);
        if (!alternate && kind.keeps_page && kind.keeps_page(s->dim))
            return;
        if (alternate && kind.alternate_groups != 0)
            Generic_groups(s, kind.alternate_groups, table);
        const PAGE_PAIR pages = alternate ? kind.alternate : kind.standard;
        if (pages)
            Set_object(s, Pick(cat.*pages, r.isconfigure), io_page);
        return;
    }
    case PAGE_PICK::CONDENSER_STYLE: {
        const int32_t rack = s->dim[DK_RK];
        const RFCD_COND_STYLE style = rack ? Db_getval_of<rfcd_cond_style>(rack) : RFCD_COND_STYLE_NONE;
        const PAGE_DEF* const* pages = style == RFCD_COND_STYLE_EVAPORATIVE ? cat.evap_condenser
                                       : style == RFCD_COND_STYLE_WATER_COOLED     ? cat.water_condenser
                                                                 : cat.air_condenser;
        Set_object(s, Pick(pages, r.isconfigure), io_page);
        return;
    }
    case PAGE_PICK::BY_STATUS_TYPE:
        if (!io_page)
            s->object_selected = true;
        if (const int32_t pnum = kind.groups ? kind.groups(r.stype) : 0) {
            Generic_groups(s, pnum, table);
            if (s->group_count > 0)
                --s->group_count;
        }
        return;
    case PAGE_PICK::POINT:
        if (io_page)
            return;
        s->object_selected = true;
        if (!r.isconfigure && r.nodetype <= BDPT_KIND_BOARD_LAST)
            s->page = cat.point_pages[Bdpt_kind_number(r.nodetype)];
        return;
    }
}

// The object the request names, its page and its groups.
void Select_object(const WEB_SELECTION_ARGS& a, const PAGE_DEF* table, WEB_SELECTION* s)
{
    s->object_selected = false;
    const WEB_CATALOGUE* cat = web_catalogue;
    if (!cat)
        return;
    s->dim[DK_NTYPE] = a.nodetype;
    s->group = a.group;
    s->history_page = table && table == cat->history_config_page;
    const bool io_page = table && table == cat->io_address_page;
    if (io_page && a.index >= 0 && a.index < 5)
        Set_selection_kind(&s->dim, IO_NTYPE[a.index]);
    else if (table && (table == cat->history_config_page || table == cat->history_select_page) && a.index >= 0 &&
             a.index < 9)
        Set_selection_kind(&s->dim, HIST_NTYPE[a.index]);
    else if (History_other_page(*cat, table) && (a.index == 0 || a.index == 1))
        Set_selection_kind(&s->dim, a.index == 0 ? OTHER_METERS_NTYPE : OTHER_DATA_NTYPE);
    // The history pages list the values of the node, meter and parameter group the request
    // selects; a request that selects none lists those of every node or meter, never the ones an
    // earlier request left in the selection.
    if (History_page(*cat, table))
        s->dim[DK_OCTL] = s->dim[DK_EM] = s->dim[DK_GROUP] = 0;
    int32_t combo = a.combo;
    // A configuration tab that edits one object's settings, asked for without an object, shows
    // and writes the plant's first object of its kind, never the object an earlier request left:
    // with no combo or with the combo its tab strip gives it.  A tab is never an object the plant
    // lacks: a slot holding a page of tabs, asked for with the combo of its first tab, is that
    // page of tabs and no object's.
    const int32_t tab_combo = Tab_object_combo(table, a.index, &s->dim);
    const bool no_object = a.arg1 == 0 && a.bpidx == 0;
    const bool strip_kind = no_object && combo != COMBO_NONE && combo == Strip_combo(table, a.index);
    const bool default_object = no_object && tab_combo != 0 && (combo == COMBO_NONE || combo == tab_combo);
    if (default_object)
        combo = tab_combo;
    // A status type without a combo names an object of its own kind.
    else if (combo == COMBO_NONE)
        combo = Stype_combo(a.stype);
    // The request names the object's kind itself (not its tab's kind, nor the I/O page's rack):
    // it must name the object too.
    bool named = !default_object && !strip_kind && combo != COMBO_NONE;
    if (Io_address_by_rack(s->dim[DK_KRCFG], table)) {
        combo = Tab_combo(s->dim[DK_KRCFG], table, &s->dim);
        named = false;
    }
    // The kind's row, looked up once: every question below is its.
    const OBJECT_KIND* kind = Object_kind(combo);
    int32_t owner[3] = {a.arg1, a.arg2, a.arg3};
    // A point or node that names the object but belongs to none names an object the plant does
    // not have.
    const bool unowned =
        !Point_owner(a.node_kind, a.bpidx, owner) || Kind_row_point_of_other_kind(kind, a.node_kind, a.bpidx);
    int32_t first = owner[0], second = owner[1], third = owner[2];
    // The first object of its kind; a circuit's alarms name its first case.
    if (default_object && first == 0) {
        Kind_row_first_object(kind, &first, &second);
        if (second != 0 && third == 0)
            third = FIRST_CASE;
    }
    s->combo = combo;
    KIND_REQUEST request{};
    request.stype = a.stype;
    request.nodetype = a.node_kind;
    request.a = unowned ? NO_OBJECT : first;
    request.b = second;
    request.c = third;
    request.bpidx = a.bpidx;
    request.isconfigure = a.isconfigure != 0;
    request.named = named;
    s->missing = kind && kind->missing(request);
    request.a = first;
    if (kind) {
        kind->select(request, &s->dim);
        Pick_object_page(s, *kind, request, io_page, table);
    }
    // A tab's own object never turns the page into another: a tab of rows of that object's kind,
    // or a tab built at run time for the first object of its kind.
    if ((combo != COMBO_NONE && combo == tab_combo && (default_object || Items_tab(table, a.index))) ||
        (strip_kind && !default_object)) {
        s->page = nullptr;
        s->object_selected = false;
    }
    // The copy, alarm and manual-operation tabs of the set-up pages show no groups.
    const PAGE_DEF* shown = s->page ? s->page : table;
    if (shown && a.index >= 0 && a.index < PAGE_TAB_SLOTS && shown->tabs[a.index] &&
        (Web_tab_in(shown->tabs[a.index], cat->needbpidx_tabs, cat->needbpidx_count) ||
         (!shown->tabs[a.index]->items && shown->tabs[a.index]->count == SHARED_ALARMS_TYPE)))
        s->group_count = 0;
    if (s->group < 0 || s->group >= s->group_count)
        s->group = 0;
}

// The point lists a link row opens: the count parameter the row shows, the node type and the
// dimension kind of the points listed, and the object kind of each.
struct POINT_LIST_LINK {
    int32_t pnum;
    BDPT_KIND ntype;
    int32_t kind;
    int32_t combo;
};
constexpr POINT_LIST_LINK POINT_LIST_LINKS[] = {{mis_oi_count, BDPT_KIND_OI, DK_MISOI, COMBO_INPUT},
                                                {mis_ro_count, BDPT_KIND_RO, DK_MISRO, COMBO_RELAY},
                                                {mis_si_count, BDPT_KIND_SI, DK_MISSI, COMBO_SENSOR},
                                                {mis_vo_count, BDPT_KIND_VO, DK_MISVO, COMBO_OUTPUT}};

// The link rows of the points lists (Network nodes > Points) that name a point by its number: the
// statistic the row shows and the selection element of the point's value class.
struct POINT_STAT_LINK {
    int32_t pnum;
    int32_t kind;
};
constexpr POINT_STAT_LINK POINT_STAT_LINKS[] = {{digi_stat_last_on_time, DK_DIGI},
                                                {digi_stat_last_off_time, DK_DIGI},
                                                {anlg_stat_avgtime_today, DK_ANLG},
                                                {anlg_stat_runtime_today, DK_ANLG}};

// The point kinds of each value class: a point number names a point of one of them.
constexpr BDPT_KIND DIGITAL_POINT_KINDS[] = {BDPT_KIND_OI, BDPT_KIND_RO};
constexpr BDPT_KIND ANALOG_POINT_KINDS[] = {BDPT_KIND_SI, BDPT_KIND_VO};

// Whether the plant holds point `point` of a value class (DK_DIGI or DK_ANLG): a slot of one of
// the class's point kinds that is not free.  The points of a removed object (an input past its
// count, a circuit gone with its group's count) are freed with it.
bool Point_held(int32_t kind, int32_t point)
{
    if (point < 1 || point > dim_kind[kind].count)
        return false;
    for (const BDPT_KIND k : kind == DK_DIGI ? std::span<const BDPT_KIND>(DIGITAL_POINT_KINDS)
                                             : std::span<const BDPT_KIND>(ANALOG_POINT_KINDS))
        if (Point_assigned(k, point))
            return true;
    return false;
}

// The selection of a page opened from a link row ("useparent").  True when the row names an
// object the plant no longer has (a page kept open or bookmarked after the object went): a
// miscellaneous point past its count, a point whose slot was freed with the object that had it,
// a schedule past its count.  Its freed slot the page must not show nor write.
bool Parent_selection(const WEB_SELECTION_ARGS& a, DIMS_VECTOR* d)
{
    DIMS_VECTOR& dim = *d;
    const int32_t bnum = a.parent_bnum;
    const int32_t list_index = a.parent_list_index;
    dim[DK_GROUP] = Dim_instance(DK_GROUP, a.parent_group);
    for (const POINT_LIST_LINK& link : POINT_LIST_LINKS)
        if (link.pnum == a.parent_pnum) {
            Set_selection_kind(&dim, link.ntype);
            dim[link.kind] = Dim_instance(link.kind, bnum);
            KIND_REQUEST object{};
            object.a = bnum;
            object.named = true;
            return Kind_object_missing(link.combo, object);
        }
    for (const POINT_STAT_LINK& link : POINT_STAT_LINKS)
        if (link.pnum == a.parent_pnum) {
            dim[link.kind] = dim[DK_BPIDX] = Dim_instance(link.kind, bnum);
            return !Point_held(link.kind, bnum);
        }
    switch (a.parent_pnum) {
    case LINK_SCHEDULE_PNUM: {
        dim[DK_GSP] = Dim_instance(DK_GSP, list_index);
        KIND_REQUEST schedule{};
        schedule.a = list_index;
        schedule.named = true;
        return Kind_object_missing(COMBO_SCHEDULE, schedule);
    }
    case acfg_action_use: {
        const int32_t o = Xml_kr_alarm_output_of_row(list_index);
        dim[DK_AACMP] = Dim_instance(DK_AACMP, o);
        if (o >= ALARM_OUTPUT_PHONE_FIRST && o <= ALARM_OUTPUT_NETWORK_LAST)
            dim[DK_PN] = Dim_instance(DK_PN, o - ALARM_OUTPUT_PHONE_FIRST + 1);
        break;
    }
    case cal_formula_desc:
        dim[DK_CALPT] = Dim_instance(DK_CALPT, bnum);
        break;
    case cal_formula_version:
    case cal_formula_style:
    case cal_formula_units:
        dim[DK_CALPT] = Dim_instance(DK_CALPT, a.calpt_index);
        break;
    default:
        break;
    }
    return false;
}

// The request's selection numbers, in the order they are read: the field of each and its keyword.
struct SELECTION_NUMBER {
    int32_t WEB_SELECTION_ARGS::*field;
    int32_t code;
};
constexpr SELECTION_NUMBER SELECTION_NUMBERS[] = {
    {&WEB_SELECTION_ARGS::cfgtype, XK_CONFIGURETYPE},
    {&WEB_SELECTION_ARGS::old_cfgtype, XK_OLD_CFGTYPE},
    {&WEB_SELECTION_ARGS::nodetype, XK_NODETYPE},
    {&WEB_SELECTION_ARGS::index, XK_INDEX},
    {&WEB_SELECTION_ARGS::group, XK_GROUP},
    {&WEB_SELECTION_ARGS::combo, XK_COMBO},
    {&WEB_SELECTION_ARGS::bpidx, XK_BPIDX},
    {&WEB_SELECTION_ARGS::arg1, XK_ARG1},
    {&WEB_SELECTION_ARGS::arg2, XK_ARG2},
    {&WEB_SELECTION_ARGS::arg3, XK_ARG3},
    {&WEB_SELECTION_ARGS::isconfigure, XK_ISCONFIGURE},
    {&WEB_SELECTION_ARGS::stype, XK_STYPE},
    {&WEB_SELECTION_ARGS::useparent, XK_USEPARENT},
    {&WEB_SELECTION_ARGS::parent_pnum, XK_PARENTPNUM},
    {&WEB_SELECTION_ARGS::parent_bnum, XK_PARENTBNUM},
    {&WEB_SELECTION_ARGS::parent_group, XK_PARENTGROUP},
    {&WEB_SELECTION_ARGS::parent_list_index, XK_PARENTLISTINDEX},
};

// The link rows of the calculated points that name their point by "calptindex".
bool Names_calc_point(int32_t parent_pnum)
{
    return parent_pnum == cal_formula_version || parent_pnum == cal_formula_style || parent_pnum == cal_formula_units;
}

// The configure type of the tab a request on the page shows at index: that of the page the
// object selected shows in its place, 0 for a sub-page's slot and for a tab whose type comes
// from the request.
int32_t Shown_tab_cfgtype(const WEB_SELECTION& s, const PAGE_DEF* table, int32_t index)
{
    if (!Web_tab_slot(table, index) || !table->tabs[index])
        return 0;
    const PAGE_DEF* page = table;
    if (s.page && s.page != table) {
        page = s.page;
        if (!s.object_selected || index >= static_cast<int32_t>(page->tab_count) || index >= PAGE_TAB_SLOTS)
            index = 0;
    }
    const int32_t type = page->tabs[index] ? page->tab_types[index] : 0;
    return type == CFGTYPE_REQUEST ? 0 : type;
}

// The request of the selection set last (its text left out): an amendment of the selection is
// checked with it.
WEB_SELECTION_ARGS set_request{};

// The selection as it stands, with the request it was set from.
WEB_SELECTION Stored_selection() { return Web_selection_current(set_request); }

// Stores an amendment of the selection once it is checked again; only its object numbers and
// other elements change (its page, its groups and their names stay the selection's own).  An
// amendment that would make the sound selection `before` unsound (a set-up naming an object past
// its kind's count) is refused: false, the selection left as it was.
[[nodiscard]] bool Store_amended(const WEB_SELECTION& before, const WEB_SELECTION& s)
{
    if (!Web_selection_sane(s) && Web_selection_sane(before))
        return false;
    page_dim = s.dim;
    return true;
}

bool Object_numbers_sane(const DIMS_VECTOR& d)
{
    for (const int32_t kind : WEB_OBJECT_NUMBER_KINDS)
        if (d[kind] < 0 || d[kind] > dim_kind[kind].count)
            return false;
    return true;
}

// The names of the selection's groups into web_group_names.
void Fill_group_names(const WEB_SELECTION& s)
{
    std::memset(web_group_names, 0, sizeof web_group_names);
    const OBJECT_KIND* kind = Object_kind(s.combo);
    const int32_t pnum = kind && kind->groups ? kind->groups(s.request.stype) : 0;
    if (pnum == 0)
        return;
    for (int32_t q = 0; q < s.group_count && q < GROUP_NAMES; ++q)
        Xml_kr_group_name(web_group_names[q], GROUP_NAME_SIZE, pnum, &page_dim, NODE_GROUP_HIDDEN,
                          s.request.isconfigure, q);
}
}  // namespace

bool Web_selection_sane(const WEB_SELECTION& s)
{
    return s.group_count >= 0 && s.group_count <= GROUP_NAMES && s.group >= 0 &&
           (s.group == 0 || s.group < s.group_count) &&
           (!s.missing || Object_kind(s.combo) != nullptr || s.request.useparent != 0) && Object_numbers_sane(s.dim);
}

WEB_SELECTION Web_selection_current(const WEB_SELECTION_ARGS& request)
{
    WEB_SELECTION s{};
    s.request = request;
    s.dim = page_dim;
    s.combo = web_object_combo;
    s.missing = web_object_missing != 0;
    s.page = web_override_page;
    s.object_selected = web_object_selected != 0;
    s.history_page = web_history_page != 0;
    s.group = web_group;
    s.group_count = web_group_count;
    return s;
}

bool Web_selection_args(const XML_ARG* args, WEB_SELECTION_ARGS* out)
{
    WEB_SELECTION_ARGS& a = *out;
    a = WEB_SELECTION_ARGS{};
    // Every number of the selection is read before any of it is used: a malformed one refuses the
    // request before the selection reads the database.
    for (const SELECTION_NUMBER& n : SELECTION_NUMBERS)
        a.*n.field = Arg(args, n.code);
    a.node_kind = Arg_kind(args, XK_NODETYPE);
    if (a.useparent != 0 && Names_calc_point(a.parent_pnum))
        a.calpt_index = Arg(args, XK_CALPTINDEX);
    a.list_tab_name = args[XK_LISTTABNAME].text;
    return !web_number_refused;
}

WEB_SELECTION Web_selection_of(const WEB_SELECTION_ARGS& a, const PAGE_DEF* table)
{
    WEB_SELECTION s = Web_selection_current(a);
    s.dim[DK_KRCFG] = Xml_kr_cfgtype_in(a.cfgtype == CFGTYPE_WIRE ? a.old_cfgtype : a.cfgtype);
    Select_object(a, table, &s);
    // A request that names no configure type reads and writes the tab as its own type gives it
    // (the type the tab strip hands the client): the alarm list of an "Alarms" tab is that of the
    // page's object whether or not the client sends the type back.
    if (a.cfgtype == 0)
        s.dim[DK_KRCFG] = Shown_tab_cfgtype(s, table, a.index);
    // The alarm routing page is one alarm output's, which the outputs' list links to: asked for
    // without a link (the Alarms menu's Routing), it shows and writes the first output, never
    // the output an earlier request left, nor none (whose every row the database refuses).
    if (web_catalogue && table && table == web_catalogue->by_name[ROUTING_PAGE] && a.useparent == 0) {
        s.dim[DK_AACMP] = FIRST_ALARM_OUTPUT;
        s.dim[DK_PN] = 0;
    }
    if (a.useparent != 0 && Parent_selection(a, &s.dim))
        s.missing = true;
    return s;
}

void Web_selection_set(const WEB_SELECTION& s)
{
    QZ_ASSERT(Web_selection_sane(s));
    web_optimization_tab = 0;
    page_dim = s.dim;
    web_object_combo = s.combo;
    web_object_missing = s.missing ? 1 : 0;
    web_override_page = s.page;
    web_object_selected = s.object_selected ? 1 : 0;
    web_history_page = s.history_page ? 1 : 0;
    web_group = s.group;
    web_group_count = s.group_count;
    set_request = s.request;
    set_request.list_tab_name = "";
    if (web_catalogue)
        Fill_group_names(s);
}

void Web_selection_clear() { page_dim = DIMS_VECTOR{}; }

bool Web_selection_tab_setup(const TAB_DEF* tab)
{
    if (!tab || !tab->setup)
        return true;
    const WEB_SELECTION before = Stored_selection();
    WEB_SELECTION s = before;
    tab->setup(&s.dim);
    return Store_amended(before, s);
}

int32_t Web_selection_tab_rows(const TAB_DEF* tab, FIELD_CTX* rows)
{
    if (!tab || !rows)
        return 0;
    // A refused set-up leaves the selection as the request set it, and the rows are laid out on
    // that: a set-up naming an object past its kind's count shows none of it.
    static_cast<void>(Web_selection_tab_setup(tab));
    return Tab_rows_set_up(tab, &page_dim, rows, -1, -1);
}

void Web_selection_bind_row(FIELD_CTX* row) { row->selection = &page_dim; }

bool Web_selection_follow_link(int32_t kind, int32_t number)
{
    const WEB_SELECTION before = Stored_selection();
    WEB_SELECTION s = before;
    s.dim[kind] = number;
    return Store_amended(before, s);
}

bool Web_selection_follow_point_link(int32_t kind, int32_t point)
{
    const WEB_SELECTION before = Stored_selection();
    WEB_SELECTION s = before;
    s.dim[kind] = s.dim[DK_BPIDX] = point;
    return Store_amended(before, s);
}

int32_t Web_selection_default_zone()
{
    if (page_dim[DK_ZONE] == 0) {
        const WEB_SELECTION before = Stored_selection();
        WEB_SELECTION s = before;
        s.dim[DK_ZONE] = 1;
        // Refused, the selection still names no zone and the detector is shown without one.
        if (!Store_amended(before, s))
            return 0;
    }
    return page_dim[DK_ZONE];
}

bool Web_select(const XML_ARG* args, const PAGE_DEF* table, WEB_SELECTION* out)
{
    WEB_SELECTION_ARGS a{};
    if (!Web_selection_args(args, &a))
        return false;
    const WEB_SELECTION s = Web_selection_of(a, table);
    Web_selection_set(s);
    if (out)
        *out = s;
    return true;
}

void Xml_kr_load_context(const XML_ARG* args, const PAGE_DEF* table) { Web_select(args, table); }

int32_t Xml_kr_tab_combo(int32_t type, const PAGE_DEF* page) { return Tab_combo(type, page, &page_dim); }

namespace {
// The selection's reset: emptied, with the request it was set from.
void Web_selection_reset()
{
    Web_selection_clear();
    set_request = WEB_SELECTION_ARGS{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_WEB, "web/engine/selection", Web_selection_reset};
}  // namespace
