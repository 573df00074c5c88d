#include "web/engine/page.h"

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "host/host_reset.h"
#include "http/xmlnum.h"
#include "http/xmltext.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitables.h"
#include "Mmi/phrases.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/web_lists.h"

#include <cstdio>
#include <cstring>
#include <span>

FIELD_CTX* web_rows = nullptr;
OPTION_LIST* web_option_lists = nullptr;
const PAGE_DEF* web_override_page = nullptr;
int32_t web_group = 0;
int32_t web_group_count = 0;
uint8_t web_generic_refresh = 0;
uint8_t web_number_refused = 0;
uint8_t web_object_missing = 0;
int32_t web_object_combo = 0;

uint8_t web_object_selected = 0;
uint8_t web_history_page = 0;
uint8_t web_optimization_tab = 0;
int32_t g_iPageNum = 0;
uint8_t g_iMultiPage = 0;
char web_group_names[GROUP_NAMES][GROUP_NAME_SIZE];
const WEB_CATALOGUE* web_catalogue = nullptr;

namespace {
constexpr uint8_t PAGE_MEM_TAG = 2;
constexpr int32_t INDENT_LEVELS = 5;
constexpr const char* INDENTS[INDENT_LEVELS] = {"", "  ", "    ", "      ", "       "};
constexpr const char* INDENT_BAD = "xx ";

// Unit codes whose text follows the display units.
constexpr int32_t UNIT_PSI = 1;
constexpr int32_t UNIT_BAR = 2;
constexpr int32_t UNIT_DEGF = 3;
constexpr int32_t UNIT_DEGC = 4;
constexpr int32_t UNIT_DEGF2 = 15;
constexpr int32_t UNIT_FC = 20;
constexpr int32_t UNIT_LAST = 24;
constexpr int32_t PRES_PSI = 1;
constexpr int32_t TEMP_DEGF = 3;
constexpr int32_t ELEM_STRING = 5;
constexpr uint8_t UNITS_STORED = 0;
}  // namespace

void Xml_kr_clear_request_state()
{
    web_override_page = nullptr;
    web_group = 0;
    web_group_count = 0;
    web_generic_refresh = 0;
    web_number_refused = 0;
    web_object_missing = 0;
    web_object_combo = 0;
}

bool Xml_kr_number_in(const XML_ARG* args, int32_t code, int64_t lo, int64_t hi, int64_t* out)
{
    *out = 0;
    if (!args[code].set || !args[code].text[0])
        return true;
    return Xml_arg_int(args, code, lo, hi, out) == XML_NUM_OK;
}

int64_t Xml_kr_number(const XML_ARG* args, int32_t code)
{
    int64_t v = 0;
    // The page handle is an unsigned 32-bit number.
    const bool handle = code == XK_TABLEADDRESS;
    if (!Xml_kr_number_in(args, code, handle ? 0 : INT32_MIN, handle ? UINT32_MAX : INT32_MAX, &v)) {
        web_number_refused = 1;
        return 0;
    }
    return v;
}

int32_t Arg(const XML_ARG* args, int32_t code) { return static_cast<int32_t>(Xml_kr_number(args, code)); }

BDPT_KIND Arg_kind(const XML_ARG* args, int32_t code) { return Bdpt_kind_from_number(Arg(args, code)); }

BDPT_KIND Selection_kind(const DIMS_VECTOR& d) { return Bdpt_kind_from_number(d[DK_NTYPE]); }

void Set_selection_kind(DIMS_VECTOR* d, BDPT_KIND kind) { (*d)[DK_NTYPE] = Bdpt_kind_number(kind); }

bool Xml_kr_alloc_buffers()
{
    if (!web_rows)
        web_rows = static_cast<FIELD_CTX*>(Malloc_32(PAGE_MEM_TAG, sizeof(FIELD_CTX) * ROW_LIMIT));
    if (!web_option_lists)
        web_option_lists = static_cast<OPTION_LIST*>(Malloc_32(PAGE_MEM_TAG, sizeof(OPTION_LIST) * OPTION_LISTS));
    return web_rows && web_option_lists;
}

void Row_indent_text(char* buffer, int32_t level)
{
    std::strcpy(buffer, level >= 0 && level < INDENT_LEVELS ? INDENTS[level] : INDENT_BAD);
}

namespace {
// Characters of the value an empty editable text row draws as underscores.
int32_t Underscore_count(int32_t pnum)
{
    int32_t size = Db_parm_info(DBI_ELEM_SIZE, pnum);
    if (size <= 0)
        return 0;
    if (Db_parm_info(DBI_ELEM_TYPE, pnum) == ELEM_STRING)
        --size;   // the terminator is no character
    return size > VALUE_CHARS ? VALUE_CHARS : size;
}

// Removes trailing '?', '.' and ':' unless the byte before is a lead byte.
void Trim_label(char* text, size_t start)
{
    size_t n = std::strlen(text);
    while (n > start) {
        const char c = text[n - 1];
        if (c != '?' && c != '.' && c != ':')
            break;
        if (n - 1 > start && Is_lead_byte(static_cast<uint8_t>(text[n - 2])))
            break;
        text[--n] = '\0';
    }
}

// Appends src to dst (capacity size) without cutting a double-byte character.
void Append_dbcs(char* dst, size_t size, const char* src)
{
    const size_t have = std::strlen(dst);
    if (have + 1 >= size)
        return;
    Str_copy_dbcs(dst + have, src, static_cast<int32_t>(size - 1 - have));
}

void Compose_line(const TAB_DEF* tab, FIELD_CTX* row, const char* value, bool with_unit)
{
    char work[LABEL_TEXT_SIZE + LINE_SIZE + VALUE_TEXT_SIZE + UNIT_TEXT_SIZE + 8];
    std::strcpy(work, row->label_text);
    int32_t pad = Row_padding_width(tab, row);
    if (pad < 0)
        pad = -pad;
    size_t n = std::strlen(work);
    while (pad-- > 0 && n < LINE_SIZE)
        work[n++] = ' ';
    work[n] = '\0';
    Append_dbcs(work, sizeof work, value);
    if (with_unit && row->unit_text[0]) {
        Append_dbcs(work, sizeof work, " ");
        Append_dbcs(work, sizeof work, row->unit_text);
    }
    Str_copy_dbcs(row->line, work, LINE_CHARS);
}

// A number the get left to the default formatter: a row of a unit shows the number alone and
// carries its unit (the get's, else its unit code's in the display units) in its unit text, so
// that the reply names the unit once, beside the value.
void Format_row_number(FIELD_CTX* f)
{
    if (!f->unit_text[0] && (f->display_kind == DKIND_INTEGER || f->display_kind == DKIND_FLOAT))
        Unit_code_display_text(f->unit_text, sizeof f->unit_text, f->unit_code);
    char unit[UNIT_TEXT_SIZE];
    std::memcpy(unit, f->unit_text, sizeof unit);
    f->unit_text[0] = '\0';
    Format_field_value(f);
    std::memcpy(f->unit_text, unit, sizeof unit);
}

void Placeholder_row(FIELD_CTX* rows, const TAB_DEF* tab, DIMS_VECTOR* selection)
{
    Add_display_row(rows, 0, tab, Phrase_text(FPH_No_data__or_not_authorized_), " ", "", nullptr, nullptr, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0, selection, 0, 0);
}
}  // namespace

int32_t Row_padding_width(const TAB_DEF* tab, const FIELD_CTX* row)
{
    const int32_t column = tab ? tab->value_column : 0;
    const auto a = static_cast<int32_t>(std::strlen(row->label_text));
    int32_t b = static_cast<int32_t>(std::strlen(row->value_text));
    if (b == 0)
        b = Underscore_count(row->pnum);
    if (b + column > LINE_CHARS)
        return LINE_CHARS - a - b;
    return column - a;
}

void Unit_code_display_text(char* out, size_t size, int32_t unit_code)
{
    out[0] = '\0';
    if (unit_code <= 0 || unit_code > UNIT_LAST)
        return;
    // Pressures and temperatures are stored in psi and degrees F and shown in the units the
    // controller is set to: the text names the unit the value is shown in, whichever it is.
    int32_t code = unit_code;
    if (code == UNIT_PSI) {
        if (Db_getval(syst_mmiunits_pres) != PRES_PSI)
            code = UNIT_BAR;
    } else if (code == UNIT_DEGF || code == UNIT_DEGF2) {
        if (Db_getval(syst_mmiunits_temp) != TEMP_DEGF)
            code = UNIT_DEGC;
    } else if (code == UNIT_FC) {
        if (Db_getval(lite_photo_display_type) == 0) {
            Str_copy_bounded(out, "%", static_cast<int32_t>(size - 1));
            return;
        }
    }
    Str_copy_dbcs(out, List_entry_text(XML_LIST_UNITS, code), static_cast<int32_t>(size - 1));
}

void Row_value_without_unit(char* value, const char* unit)
{
    const size_t u = std::strlen(unit);
    size_t n = std::strlen(value);
    if (u == 0 || n <= u || std::strcmp(value + n - u, unit) != 0)
        return;
    // Only a unit that follows the number: "12.5 psi", "40%"; a text that merely ends in the
    // unit's letters ("Cutin" beside "in") keeps them.
    const char before = value[n - u - 1];
    if (before != ' ' && (before < '0' || before > '9'))
        return;
    n -= u;
    while (n > 0 && value[n - 1] == ' ')
        --n;
    value[n] = '\0';
}

void Row_set_unit_text(FIELD_CTX* rows, int32_t n, const TAB_DEF* tab, const char* unit)
{
    if (!rows || n < 0 || n >= ROW_LIMIT)
        return;
    FIELD_CTX& r = rows[n];
    Str_copy_dbcs(r.unit_text, unit ? unit : "", static_cast<int32_t>(UNIT_TEXT_SIZE - 1));
    Compose_line(tab, &r, r.value_text, true);
}

void Add_named_row(FIELD_CTX* rows, int32_t* n, const TAB_DEF* tab, DIMS_VECTOR* selection, const DISPLAY_ROW& r)
{
    if (*n >= ROW_LIMIT)
        return;
    Add_display_row(rows, *n, tab, r.label, r.value, r.title, r.put, nullptr, r.list, 0, r.kind, r.pnum, r.index1,
                    r.index2, r.editable, r.refresh, r.ival, r.fval, r.min, r.max, r.indent, selection, r.unit,
                    r.access);
    ++*n;
}

void Add_display_row(FIELD_CTX* rows, int32_t n, const TAB_DEF* tab, const char* label, const char* value_text,
                     const char* msg_title, ITEM_PUT_FN put, ITEM_LIST_FN options, uint16_t domain,
                     uint16_t list_first, uint8_t display_kind, uint16_t pnum, uint16_t index1, uint16_t index2,
                     uint8_t editable, uint8_t refresh, int32_t ival, double fval, int32_t min, int32_t max,
                     uint8_t indent, DIMS_VECTOR* selection, uint8_t unit_code, uint32_t access)
{
    if (!rows || n < 0 || n >= ROW_LIMIT)
        return;
    FIELD_CTX& r = rows[n];
    r = FIELD_CTX{};
    Row_indent_text(r.label_text, indent);
    const size_t start = std::strlen(r.label_text);
    Append_dbcs(r.label_text, LABEL_CHARS + 1, label ? label : "");
    Trim_label(r.label_text, start);
    Str_copy_dbcs(r.value_text, value_text ? value_text : "", VALUE_CHARS);
    Str_copy_dbcs(r.msg_title, msg_title ? msg_title : "", MSG_TITLE_SIZE - 1);
    r.put = put;
    r.options = options;
    r.domain = domain;
    r.list_first = list_first;
    r.display_kind = display_kind;
    r.pnum = pnum;
    r.index1 = index1;
    r.index2 = index2;
    r.editable = editable;
    r.refresh = refresh;
    r.ival = ival;
    r.fval = fval;
    r.min = min;
    r.max = max;
    r.indent = indent;
    r.selection = selection;
    r.unit_code = unit_code;
    r.access = access;
    r.value_kind = display_kind == DKIND_TEXT ? VK_TEXT : display_kind == DKIND_FLOAT ? VK_FLOAT : VK_INT;
    Unit_code_display_text(r.unit_text, sizeof r.unit_text, unit_code);
    Row_value_without_unit(r.value_text, r.unit_text);
    Compose_line(tab, &r, r.value_text, true);
}

int32_t Build_dynamic_rows(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                           int32_t extra_b)
{
    return Dynamic_builder(tab ? tab->count : 0)(tab, selection, rows, extra_a, extra_b);
}

namespace {
// An entry of a web list: its phrase, or its text where no phrase names it.
struct WEB_LIST_ENTRY {
    MMI_ID phrase;
    const char* text;
};
struct WEB_LIST {
    uint16_t id;
    int32_t first;   // the value of the first entry
    std::span<const WEB_LIST_ENTRY> entries;
};
// Settings that choose between a few things, by their codes: the clock's format
// (syst_mmiunits_time), the date's (syst_mmiunits_date), a meter's link (emon_wnp_comm_type), the point kind of a variable output's
// override input (mis_vo_digi_override_ntype), the photocell's scale (lite_photo_display_type),
// where the gas valve is switched from (hvht_ctrl_gas_from), where the dew point comes from
// (rfct_dewpoint_method, rail_dewpoint_method) and the condenser's target mode (rfcd_target_mode).
constexpr WEB_LIST_ENTRY TIME_FORMAT[] = {{0, "12 Hour"}, {0, "24 Hour"}};
constexpr WEB_LIST_ENTRY DATE_FORMAT[] = {{0, "MM/DD/YY"}, {0, "MM/DD/YYYY"}, {0, "DD/MM/YY"}, {0, "DD/MM/YYYY"}};
constexpr WEB_LIST_ENTRY METER_LINK[] = {{FPH_LON, nullptr}, {0, "Modbus"}};
constexpr WEB_LIST_ENTRY OVERRIDE_INPUT_KIND[] = {{FPH_On_Off_Input, nullptr}, {FPH_Relay_Output, nullptr}};
constexpr WEB_LIST_ENTRY PHOTO_SCALE[] = {{FPH_PERCENT, nullptr}, {FPH_fc, nullptr}};
constexpr WEB_LIST_ENTRY GAS_CONTROL_FROM[] = {{FPH_Supply_Air, nullptr}, {FPH_Zone, nullptr}};
// 1 from a temperature and a humidity, 2 from a dew-point sensor, any other code none.
constexpr WEB_LIST_ENTRY DEWPOINT_METHOD[] = {{FPH_None, nullptr}, {0, "Temp and humidity"}, {FPH_Dewpoint_sensor, nullptr}};
// 1 the neutral zone, 2 ramping together (switched by the outside temperature), 3 the rate of change.
constexpr WEB_LIST_ENTRY COND_TARGET_MODE[] = {{FPH_Neutral_Zone_Target, nullptr}, {0, "Ramp together"},
                                               {FPH_Rate_of_change, nullptr}};
constexpr uint16_t LIST_TIME_FORMAT = WEB_LIST_FIRST, LIST_METER_LINK = WEB_LIST_FIRST + 1,
                   LIST_OVERRIDE_INPUT_KIND = WEB_LIST_FIRST + 2, LIST_PHOTO_SCALE = WEB_LIST_FIRST + 3,
                   LIST_GAS_CONTROL_FROM = WEB_LIST_FIRST + 4, LIST_DEWPOINT_METHOD = WEB_LIST_FIRST + 5,
                   LIST_COND_TARGET_MODE = WEB_LIST_FIRST + 6, LIST_DATE_FORMAT = WEB_LIST_FIRST + 7;
constexpr WEB_LIST WEB_LISTS[] = {
    {LIST_TIME_FORMAT, 0, TIME_FORMAT},
    {LIST_METER_LINK, 0, METER_LINK},
    {LIST_OVERRIDE_INPUT_KIND, 0, OVERRIDE_INPUT_KIND},
    {LIST_PHOTO_SCALE, 0, PHOTO_SCALE},
    {LIST_GAS_CONTROL_FROM, 0, GAS_CONTROL_FROM},
    {LIST_DEWPOINT_METHOD, 0, DEWPOINT_METHOD},
    {LIST_COND_TARGET_MODE, 1, COND_TARGET_MODE},
    {LIST_DATE_FORMAT, 0, DATE_FORMAT},
};

const WEB_LIST* Web_list(int32_t id)
{
    for (const WEB_LIST& l : WEB_LISTS)
        if (l.id == id)
            return &l;
    return nullptr;
}

// Parameters that hold a coded value whose list the parameter table does not name: the list that
// gives each code its text.
struct CODED_PARM {
    uint16_t pnum;
    uint16_t list;
};
constexpr CODED_PARM CODED_PARMS[] = {
    {rfcd_mntr_dleg_temp_sp, LIS_NO_YES},
    {rfcd_use_unique_outside_temp, LIS_NO_YES},
    {rfcd_monitor_inlet_temp_enable, LIS_NO_YES},
    {alma_sensor_fail_action, LIS_ALARM_ACTION},
    {almn_anlg_sensor_fail_act, LIS_ALARM_ACTION},
    {syst_mmiunits_time, LIST_TIME_FORMAT},
    {syst_mmiunits_date, LIST_DATE_FORMAT},
    {emon_wnp_comm_type, LIST_METER_LINK},
    {mis_vo_digi_override_ntype, LIST_OVERRIDE_INPUT_KIND},
    {lite_photo_display_type, LIST_PHOTO_SCALE},
    {hvht_ctrl_gas_from, LIST_GAS_CONTROL_FROM},
    {rfct_dewpoint_method, LIST_DEWPOINT_METHOD},
    {rail_dewpoint_method, LIST_DEWPOINT_METHOD},
    {rfcd_target_mode, LIST_COND_TARGET_MODE},
};

// The list of a parameter whose table row names none: its entry above, else No/Yes for a flag (a
// whole number of no unit that holds 0 or 1); 0 for none.
uint16_t Coded_parm_list(int32_t pnum)
{
    for (const CODED_PARM& c : CODED_PARMS)
        if (c.pnum == pnum)
            return c.list;
    return 0;
}

uint16_t Coded_list_of(int32_t pnum, int32_t type)
{
    if (const uint16_t list = Coded_parm_list(pnum))
        return list;
    const bool whole = type == DB_BYTE || type == DB_WORD || type == DB_SWORD || type == DB_INT;
    const int32_t row = Db_parm_info(DBI_TYPE_ROW, pnum);
    if (!whole || row < 0 || Xml_unit_code(row, UNITS_STORED) != 0)
        return 0;
    return Db_parm_info(DBI_MIN, pnum) == 0 && Db_parm_info(DBI_MAX, pnum) == 1 ? LIS_NO_YES : 0;
}
}  // namespace

const char* Web_list_text(int32_t id, int32_t value)
{
    const WEB_LIST* l = Web_list(id);
    const int64_t k = static_cast<int64_t>(value) - (l ? l->first : 0);
    if (!l || k < 0 || k >= static_cast<int64_t>(l->entries.size()))
        return nullptr;
    const WEB_LIST_ENTRY& e = l->entries[static_cast<size_t>(k)];
    return e.phrase ? Phrase_text(e.phrase) : e.text;
}

bool Web_list_range(int32_t id, int32_t* first, int32_t* count)
{
    const WEB_LIST* l = Web_list(id);
    if (!l)
        return false;
    *first = l->first;
    *count = static_cast<int32_t>(l->entries.size());
    return true;
}

void Item_open_columns(const SCREEN_ITEM& item, uint8_t* display_kind, uint8_t* unit_code, uint16_t* domain)
{
    *display_kind = item.display_kind;
    *unit_code = item.unit_code;
    *domain = item.domain;
    if (item.display_kind != ITEM_KIND_FROM_TABLE && item.unit_code != ITEM_UNIT_FROM_TABLE &&
        item.domain != ITEM_LIST_FROM_TABLE)
        return;
    const int32_t pnum = item.pnum;
    const int32_t type = Db_parm_info(DBI_ELEM_TYPE, pnum);
    uint16_t list = type < 0 ? 0 : Db_list_id_of(pnum, 1);
    if (list == 0 && type >= 0 && item.domain == ITEM_LIST_FROM_TABLE)
        list = Coded_list_of(pnum, type);
    if (item.domain == ITEM_LIST_FROM_TABLE)
        *domain = list;
    // A list the item names (a parameter whose table row names none) shows the value as a choice
    // too: its text, never the bare code.
    const LIST_TABLE* named = item.domain != ITEM_LIST_FROM_TABLE && item.domain != 0
                                  ? List_table(static_cast<MMI_ID>(item.domain))
                                  : nullptr;
    const bool item_list = named && named->phrase && named->count > 0;
    // A coded setting that the LCD edits as a number is a choice of its texts here.
    if (item.display_kind == DKIND_INTEGER && item.domain == ITEM_LIST_FROM_TABLE && list != 0 &&
        list == Coded_parm_list(pnum))
        *display_kind = DKIND_LIST;
    if (item.display_kind == ITEM_KIND_FROM_TABLE) {
        if (type == DB_STRING)
            *display_kind = DKIND_TEXT;
        else if (list != 0 || item_list)
            *display_kind = DKIND_LIST;
        else if (type == DB_FLOAT)
            *display_kind = DKIND_FLOAT;
        else if (pnum >= dbsy_digi_oi_bdpt_num && pnum <= dbsy_octl_gn_bdpt_num)
            *display_kind = DKIND_POINT;
        else
            *display_kind = DKIND_INTEGER;
    }
    if (item.unit_code == ITEM_UNIT_FROM_TABLE) {
        const int32_t row = Db_parm_info(DBI_TYPE_ROW, pnum);
        *unit_code = row < 0 || type == DB_STRING || list != 0 || item_list ? 0 : Xml_unit_code(row, UNITS_STORED);
    }
}

int32_t Tab_items_to_rows(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                          int32_t extra_b)
{
    if (!tab || !rows)
        return 0;
    if (tab->setup)
        tab->setup(selection);
    return Tab_rows_set_up(tab, selection, rows, extra_a, extra_b);
}

int32_t Tab_rows_set_up(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                        int32_t extra_b)
{
    if (!tab || !rows)
        return 0;
    if (tab->condition) {
        // The tab condition reads the page's selection from the first slot.
        rows[0] = FIELD_CTX{};
        rows[0].selection = selection;
        if (!tab->condition(&rows[0])) {
            Placeholder_row(rows, tab, selection);
            return 1;
        }
    }
    if (!tab->items) {
        int32_t n = Build_dynamic_rows(tab, selection, rows, extra_a, extra_b);
        if (n > ROW_LIMIT)
            n = ROW_LIMIT;
        if (n <= 0) {
            Placeholder_row(rows, tab, selection);
            return 1;
        }
        return n;
    }
    return Tab_items_expand(tab, selection, rows);
}

int32_t Tab_items_expand(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows)
{
    if (!tab || !tab->items || !rows)
        return 0;
    int32_t n = 0;
    for (int32_t j = 0; j < tab->count && j < ROW_LIMIT; ++j) {
        const SCREEN_ITEM& item = tab->items[j];
        FIELD_CTX& f = rows[n];
        f = FIELD_CTX{};
        f.selection = selection;
        f.pnum = item.pnum;
        f.index1 = item.index1;
        f.index2 = item.index2;
        uint16_t domain = 0;
        Item_open_columns(item, &f.display_kind, &f.unit_code, &domain);
        f.width = item.width;
        f.access = item.access;
        if (item.condition && !item.condition(&f))
            continue;
        f.editable = item.editable;
        f.indent = item.indent;
        f.refresh = item.refresh;
        f.put = item.put;
        f.options = item.options;
        Row_indent_text(f.label_text, item.indent);
        const size_t start = std::strlen(f.label_text);
        f.label_phrase = item.label_phrase;
        if (item.label) {
            f.domain = item.label_phrase;
            item.label(&f);
            f.value_raw[VALUE_RAW_SIZE - 1] = '\0';
            Append_dbcs(f.label_text, LABEL_CHARS + 1, f.value_raw);
            f.value_raw[0] = '\0';
        } else {
            Append_dbcs(f.label_text, LABEL_CHARS + 1, Phrase_text(item.label_phrase));
        }
        Trim_label(f.label_text, start);
        f.domain = domain;
        f.ival = 0;
        f.fval = 0.0;
        f.min = FIELD_NO_MIN;
        f.max = FIELD_NO_MAX;
        f.unit_text[0] = '\0';
        if (item.get) {
            f.value_raw[0] = '\0';
            item.get(&f);
            f.value_raw[VALUE_RAW_SIZE - 1] = '\0';
            f.unit_text[UNIT_TEXT_SIZE - 1] = '\0';
            if (!f.value_raw[0])
                Format_row_number(&f);
            else
                Row_value_without_unit(f.value_raw, f.unit_text);
        }
        Str_copy_dbcs(f.value_text, f.value_raw, VALUE_CHARS);
        char underscores[VALUE_TEXT_SIZE] = "";
        const char* value = f.value_text;
        if (f.display_kind == DKIND_TEXT && f.editable && !f.value_text[0]) {
            const int32_t k = Underscore_count(f.pnum);
            std::memset(underscores, '_', static_cast<size_t>(k));
            underscores[k] = '\0';
            value = underscores;
        }
        Compose_line(tab, &f, value, true);
        ++n;
    }
    if (n == 0) {
        Placeholder_row(rows, tab, selection);
        return 1;
    }
    return n;
}

int32_t Dyn_hvac_method_tab(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    if (!tab || !selection || !rows || !web_catalogue)
        return 0;
    const int32_t slot = static_cast<int32_t>(tab->count) - HVAC_METHOD_TYPE_FIRST;
    if (slot < 0 || slot >= HVAC_METHOD_TABS)
        return 0;
    const int32_t unit = (*selection)[DK_AH];
    if (unit < 1 || unit > dim_kind[DK_AH].count)
        return 0;
    // Methods 7 and above (a unit run by a generic device) have no method tabs.
    const int32_t method = Db_getval(hvac_cntl_mthd, unit);
    if (method < 0 || method >= HVAC_METHOD_COUNT)
        return 0;
    const PAGE_DEF* set = web_catalogue->hvac_method_pages[method];
    const TAB_DEF* items = set ? set->tabs[slot] : nullptr;
    return items ? Tab_items_expand(items, selection, rows) : 0;
}

namespace {
// Handles found before, by the function's address: a tab's rows share a few puts, and each row
// asks for its handle.  A slot counts only while the catalogue holds that function at that handle;
// a new catalogue starts with none (the first of two equal entries is the handle).
constexpr uint32_t PUT_HANDLE_SLOTS = 32;
constexpr unsigned FUNCTION_ALIGN_BITS = 4;
struct PUT_HANDLE_SLOT {
    ITEM_PUT_FN put;
    uint32_t handle;
};
PUT_HANDLE_SLOT put_handle_slots[PUT_HANDLE_SLOTS];
}  // namespace

void Web_set_catalogue(const WEB_CATALOGUE* catalogue)
{
    web_catalogue = catalogue;
    for (PUT_HANDLE_SLOT& slot : put_handle_slots)
        slot = PUT_HANDLE_SLOT{};
}

uint32_t Page_token_hash(uint32_t h, const void* data, size_t size)
{
    constexpr uint32_t FNV_PRIME = 16777619u;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t k = 0; k < size; ++k)
        h = (h ^ bytes[k]) * FNV_PRIME;
    return h;
}

uint32_t Page_handle(const PAGE_DEF* page)
{
    if (!page || !web_catalogue)
        return 0;
    for (int32_t k = 0; k < web_catalogue->page_count; ++k)
        if (web_catalogue->pages[k] == page)
            return static_cast<uint32_t>(k + 1);
    return 0;
}

const PAGE_DEF* Page_of_handle(uint32_t handle)
{
    if (!web_catalogue || handle == 0 || handle > static_cast<uint32_t>(web_catalogue->page_count))
        return nullptr;
    return web_catalogue->pages[handle - 1];
}

bool Web_tab_slot(const PAGE_DEF* page, int32_t index)
{
    return page && index >= 0 && index < static_cast<int32_t>(page->tab_count) && index < PAGE_TAB_SLOTS;
}

bool Web_tab_in(const TAB_DEF* tab, const TAB_DEF* const* tabs, int32_t count)
{
    for (int32_t k = 0; tabs && k < count; ++k)
        if (tabs[k] == tab)
            return true;
    return false;
}

uint32_t Put_handle(ITEM_PUT_FN put)
{
    if (!put || !web_catalogue)
        return 0;
    PUT_HANDLE_SLOT& slot =
        put_handle_slots[(reinterpret_cast<uintptr_t>(put) >> FUNCTION_ALIGN_BITS) % PUT_HANDLE_SLOTS];
    if (slot.put == put && slot.handle >= 1 && slot.handle <= static_cast<uint32_t>(web_catalogue->put_count) &&
        web_catalogue->puts[slot.handle - 1] == put)
        return slot.handle;
    for (int32_t k = 0; k < web_catalogue->put_count; ++k)
        if (web_catalogue->puts[k] == put) {
            slot = PUT_HANDLE_SLOT{put, static_cast<uint32_t>(k + 1)};
            return slot.handle;
        }
    return 0;
}

ITEM_PUT_FN Put_of_handle(uint32_t handle)
{
    if (!web_catalogue || handle == 0 || handle > static_cast<uint32_t>(web_catalogue->put_count))
        return nullptr;
    return web_catalogue->puts[handle - 1];
}

namespace {
// The request state cleared (the selection's elements are the selection's own reset); the work
// areas, once allocated, stay for the life of the program.  The catalogue stays installed (the
// install table puts it back at start).
void Web_page_reset()
{
    Xml_kr_clear_request_state();
    web_object_selected = 0;
    web_history_page = 0;
    web_optimization_tab = 0;
    g_iPageNum = 0;
    g_iMultiPage = 0;
    std::memset(web_group_names, 0, sizeof web_group_names);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/engine/page", Web_page_reset};
}  // namespace
