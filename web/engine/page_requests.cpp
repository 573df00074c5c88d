// The page requests: read_table answers a page's tab strip, read_list the rows of one tab, on
// the object the request selects (web/engine/selection.*).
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
#include "web/engine/alarm_routing.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/object_kinds.h"
#include "web/engine/page_consts.h"
#include "web/engine/page_token.h"
#include "web/engine/selection.h"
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
// The request's I/O type of a board or module point: the kind its record resolves to.
constexpr BDPT_KIND IOTYPE_BOARD = BDPT_KIND_RCO;
// The table keywords, in the order of WEB_CATALOGUE::by_name.
constexpr int32_t TABLE_KEYWORDS[9] = {XK_EVAP,        XK_EVAP_GENERIC, XK_ALARMS,
                                       XK_ALARM_ROUTE, XK_CONFIGURE,    XK_FILEMANAGEMENT,
                                       XK_MESSAGES,    XK_ALARM_STATUS, XK_CALTABLE};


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

constexpr int32_t LINK_SCHEDULE_PNUM = 512;
constexpr int32_t ALARM_OUTPUT_NAMES = 21;

}  // namespace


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

// A page whose rows name an object the selection refuses (past its kind's count) is refused as
// a page of an object the plant does not have: -1, the request's error set.
int32_t Refused()
{
    Xml_refuse(XE_BAD_INDEX, WEB_OBJECT_GONE_TEXT);
    return -1;
}

// The page a link row opens (null for none); the selection it names is written at once.  False
// when the selection refuses the object the row names (past its kind's count).
bool Xml_kr_row_link(const FIELD_CTX& r, int32_t i, ROW_LINK* link)
{
    const WEB_CATALOGUE& c = *web_catalogue;
    link->page = nullptr;
    link->name[0] = '\0';
    bool followed = true;
    auto detail = [&](int32_t kind, BDPT_KIND point_kind, const PAGE_DEF* page) {
        followed = Web_selection_follow_point_link(kind, r.index1);
        link->page = page;
        link->group = 0;
        link->combo = i - 1;
        // The point's page is headed by the point's name (the row shows its value columns).
        Db_gets(link->name, point_kind <= BDPT_KIND_DIGITAL_LAST ? digi_name : anlg_name, DB_IDX_POINT, r.index1);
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
        followed = Web_selection_follow_link(DK_GSP, i);
        link->page = c.schedules_page;
        link->group = 0;
        link->combo = i;
        break;
    case acfg_action_use: {
        const int32_t o = Xml_kr_alarm_output_of_row(i);
        followed = Web_selection_follow_link(DK_AACMP, o);
        link->page = c.by_name[3];
        link->group = 0;
        link->combo = 0;
        Alarm_output_name(o, link->name, sizeof link->name);
        break;
    }
    case cal_formula_desc:
        followed = Web_selection_follow_link(DK_CALPT, r.index1);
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
        detail(DK_DIGI, BDPT_KIND_OI, c.point_detail_pages[0]);
        break;
    case digi_stat_last_off_time:
        detail(DK_DIGI, BDPT_KIND_RO, c.point_detail_pages[1]);
        break;
    case anlg_stat_avgtime_today:
        detail(DK_ANLG, BDPT_KIND_SI, c.point_detail_pages[2]);
        break;
    case anlg_stat_runtime_today:
        detail(DK_ANLG, BDPT_KIND_VO, c.point_detail_pages[3]);
        break;
    default:
        break;
    }
    return followed;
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
    Bdpt_decode_addr(&rec, POINT_KIND_NONE, r.ival);
    if (rec.board != 0)
        rec.channel = static_cast<uint8_t>(Node_module_point(rec.board, rec.channel));
    const int32_t ntype = web_page_dim[DK_NTYPE];
    BDPT_KIND iotype = rec.kind;
    if (r.ival == 0)
        iotype = Selection_kind(web_page_dim) == BDPT_KIND_VO ? BDPT_KIND_VO : IOTYPE_BOARD;
    return Attrs(t, {Xml_item_int("showbdp", 1), Xml_item_int("nodetype", ntype), Xml_item_kind("iotype", iotype),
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
// outside them), and "step", the step between the values it stores (Row_step_text).  "min" and
// "max" stay as the parameter holds them.
bool Shown_limit_attrs(ROWS_TEXT* t, const FIELD_CTX& r)
{
    const SHOWN_LIMITS limits = Row_shown_limits(r);
    char lo_text[NUMBER_SIZE], hi_text[NUMBER_SIZE];
    std::snprintf(lo_text, sizeof lo_text, "%.*f", static_cast<int>(limits.lo_decimals), limits.lo);
    std::snprintf(hi_text, sizeof hi_text, "%.*f", static_cast<int>(limits.hi_decimals), limits.hi);
    // The step between the values the row stores, for the editor to move by.
    char step[NUMBER_SIZE];
    Row_step_text(r, step, sizeof step);
    return (!(limits.has & LIMIT_SHOWN_MIN) || Attrs(t, {Xml_item_text("showmin", lo_text)})) &&
           (!(limits.has & LIMIT_SHOWN_MAX) || Attrs(t, {Xml_item_text("showmax", hi_text)})) &&
           (step[0] == '\0' || !r.editable || Attrs(t, {Xml_item_text("step", step)}));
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

int32_t Xml_kr_list_page(XML_NODE* root, const XML_ARG* args, const TAB_DEF* tab, const PAGE_DEF* page,
                         uint32_t token_seed)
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
    int32_t r = Web_selection_tab_rows(tab, web_rows);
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
    // The page's token, for the writes from these rows.
    if (!Web_page_token_attr(root, Xml_kr_rows_token(token_seed, web_rows, r)))
        return -1;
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
    const bool needbpidx = Web_tab_in(tab, web_catalogue->needbpidx_tabs, web_catalogue->needbpidx_count);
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
            if (!Xml_kr_row_link(row, i, &row_link))
                return Refused();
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
    if (Web_tab_in(tab, web_catalogue->refresh_tabs, web_catalogue->refresh_count) || generic ||
        (!tab->items && (tab->count == CALC_TYPE_POINTS || tab->count == CALC_TYPE_CALCULATION ||
                         (tab->count >= NET_POINTS_FIRST && tab->count <= NET_POINTS_LAST)))) {
        if (!Xml_set_value_attr(root, {Xml_item_int("refreshpage", 1)}))
            return -1;
    }
    if (Web_tab_in(tab, web_catalogue->devlist_tabs, web_catalogue->devlist_count)) {
        const int32_t status = Db_getval(syst_io_network_status);
        const bool scanning = (status >= 0 && status <= NETWORK_SCAN_LAST) ||
                              (status >= NETWORK_VERIFY_FIRST && status <= NETWORK_VERIFY_LAST);
        if (!Xml_set_value_attr(root, {Xml_item_int("refresh_device_list", scanning ? 0 : 1)}))
            return -1;
    }
    if (Web_tab_in(tab, web_catalogue->notitle_tabs, web_catalogue->notitle_count) ||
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
    Web_selection_clear();
    Xml_kr_load_context(args, page);
    if (web_number_refused) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return nullptr;
    }
    if (web_object_missing) {
        Xml_refuse(XE_BAD_INDEX, WEB_OBJECT_GONE_TEXT);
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


int32_t Xml_kr_read_list_tab(XML_NODE* root, const XML_ARG* args, const PAGE_DEF* page, int32_t index,
                             uint32_t token_seed)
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
    const int32_t r = Xml_kr_list_page(root, args, tab, page, token_seed);
    return r <= 0 ? -1 : r;
}

uint8_t Xml_read_list(XML_NODE* root, XML_ARG* args)
{
    const PAGE_DEF* page = Load_page_request(root, args);
    if (!page)
        return 0;
    // What the page is read for, as the selection names it before a tab's set-up: the rows
    // laid out go on with it into the token the writes from them carry back.
    const int32_t index = Arg(args, XK_INDEX);
    const uint32_t object_token = Web_selection_token(page, index, Arg(args, XK_STYPE));
    // What the object is to the user, by which the client finds it again wherever it stands.
    const int32_t identity = static_cast<int32_t>(Web_object_token(Arg(args, XK_STYPE)));
    if (!Xml_set_value_attr(root, {Xml_item_int("objecttoken", identity)}) ||
        Xml_kr_read_list_tab(root, args, page, index, object_token) < 0) {
        // A refusal keeps its own error and reason; any other failure is the reply's memory.
        if (resp_error == XE_NONE)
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

