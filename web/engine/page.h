// The page engine of the web client: pages of tabs, tabs of screen items, and the display rows
// into which a tab is expanded for one page request.  The catalogue (pages, tabs, item arrays,
// row callbacks and item conditions) is installed at start by screens/, as the MMI engine takes
// its member tables from there; tests install small catalogues of their own.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "http/xmlkey.h"

struct FIELD_CTX;
struct OPTION_LIST;

using ITEM_COND_FN = uint8_t (*)(FIELD_CTX* f);
using ITEM_TEXT_FN = void (*)(FIELD_CTX* f);
using ITEM_PUT_FN = int32_t (*)(FIELD_CTX* f);
using ITEM_LIST_FN = void (*)(FIELD_CTX* f, OPTION_LIST* list);
using TAB_SETUP_FN = void (*)(DIMS_VECTOR* selection);

// Display kinds of an item.
constexpr uint8_t DKIND_TEXT = 0;
constexpr uint8_t DKIND_LIST = 4;
constexpr uint8_t DKIND_LIST_CB = 5;
constexpr uint8_t DKIND_INTEGER = 6;
constexpr uint8_t DKIND_FLOAT = 7;
constexpr uint8_t DKIND_POINT = 8;
constexpr uint8_t DKIND_TIME = 9;
constexpr uint8_t DKIND_DURATION = 10;
constexpr uint8_t DKIND_DAYS = 11;
constexpr uint8_t DKIND_MASKED = 12;
constexpr uint8_t DKIND_TIME2 = 13;

// Value kinds of a row (high byte: 0 text, 1 integer, 2 floating; low byte: decimals).
constexpr uint16_t VK_TEXT = 0;
constexpr uint16_t VK_INT = 0x100;
constexpr uint16_t VK_FLOAT = 0x200;
constexpr uint16_t VK_KIND_MASK = 0xff00;

constexpr int32_t FIELD_NO_MIN = INT32_MIN;
constexpr int32_t FIELD_NO_MAX = INT32_MAX;
// The limits, in tenths, of a real-number row that has none of its own.
constexpr int32_t REAL_NO_MIN = -32768;
constexpr int32_t REAL_NO_MAX = 32767;
constexpr double TENTHS_PER_UNIT = 10.0;
// The access word's top bit marks a row that carries a message title.
constexpr uint32_t ACCESS_MSG_TITLE = 0x80000000u;

struct SCREEN_ITEM {
    uint16_t label_phrase;
    uint8_t width;
    uint8_t display_kind;
    uint8_t unit_code;
    uint16_t domain;
    uint16_t pnum;
    uint16_t index1;
    uint16_t index2;
    ITEM_COND_FN condition;
    ITEM_TEXT_FN label;
    ITEM_TEXT_FN get;
    ITEM_PUT_FN put;
    ITEM_LIST_FN options;
    uint8_t indent;
    uint8_t editable;
    uint8_t refresh;
    uint32_t access;
};

struct TAB_DEF {
    uint16_t count;            // items, or the dynamic screen type when items is null
    uint8_t flag;
    uint8_t editable;
    uint32_t access;
    const SCREEN_ITEM* items;
    const void* related;
    uint32_t number;
    TAB_SETUP_FN setup;
    ITEM_COND_FN condition;
    uint8_t combo;
    uint8_t value_column;
};

constexpr int32_t PAGE_TAB_SLOTS = 10;
struct PAGE_DEF {
    uint32_t tab_count;
    const TAB_DEF* tabs[PAGE_TAB_SLOTS];
    const PAGE_DEF* subpages[PAGE_TAB_SLOTS];
    uint16_t tab_labels[PAGE_TAB_SLOTS];
    uint8_t tab_types[PAGE_TAB_SLOTS];
};

constexpr size_t UNIT_TEXT_SIZE = 21;
constexpr size_t VALUE_RAW_SIZE = 51;
constexpr size_t VALUE_TEXT_SIZE = 41;
constexpr size_t LABEL_TEXT_SIZE = 51;
constexpr size_t LINE_SIZE = 72;
constexpr size_t MSG_TITLE_SIZE = 51;

// One display row: the record every item callback receives, stored once filled.
// Which of a row's limits in its shown unit and scale (FIELD_CTX shown_min, shown_max) a get set.
constexpr uint8_t LIMIT_SHOWN_MIN = 1;
constexpr uint8_t LIMIT_SHOWN_MAX = 2;
// A get that converts the value set the shown limits (those of them the parameter has).
constexpr uint8_t LIMITS_SHOWN_SET = 4;

struct FIELD_CTX {
    int32_t min;
    int32_t max;
    // The limits in the unit and scale the value is shown in, where the get converts the value
    // (shown_limits: LIMIT_SHOWN_* bits); min and max stay as the parameter holds them.
    double shown_min;
    double shown_max;
    uint8_t shown_limits;
    // With the shown limits: the decimals each is written with, the unit row the get converted
    // by, and the limits in tenths of the stored unit they stand for (a value typed in the shown
    // unit is weighed against them as the put will store it).
    uint8_t shown_min_decimals;
    uint8_t shown_max_decimals;
    uint8_t shown_row;
    int32_t stored_min;
    int32_t stored_max;
    int32_t ival;
    double fval;
    uint8_t width;
    uint16_t domain;
    uint16_t pnum;
    uint16_t index1;
    uint16_t index2;
    uint16_t value_kind;
    uint8_t display_kind;
    uint16_t label_phrase;
    uint16_t list_first;
    uint16_t list_index;
    uint8_t unit_code;
    uint8_t indent;
    uint8_t editable;
    uint8_t refresh;
    uint8_t old;
    char unit_text[UNIT_TEXT_SIZE];
    char value_raw[VALUE_RAW_SIZE];
    char value_text[VALUE_TEXT_SIZE];
    char label_text[LABEL_TEXT_SIZE];
    char line[LINE_SIZE];
    char msg_title[MSG_TITLE_SIZE];
    DIMS_VECTOR* selection;
    uint32_t access;
    ITEM_PUT_FN put;
    ITEM_LIST_FN options;
};

// A row's list_index when it has no choice list (rows past the last list the page could build).
constexpr uint16_t NO_OPTION_LIST = 0xffff;

constexpr int32_t OPTION_CHOICES = 800;
constexpr size_t OPTION_TEXT_SIZE = 62;
struct OPTION_LIST {
    uint16_t count;
    uint16_t first;
    uint16_t row;
    uint8_t mapped;
    int16_t values[OPTION_CHOICES];
    char texts[OPTION_CHOICES][OPTION_TEXT_SIZE];
};

constexpr int32_t ROW_LIMIT = 401;
constexpr int32_t OPTION_LISTS = 100;
constexpr int32_t LINE_CHARS = 71;
constexpr int32_t LABEL_CHARS = 50;
constexpr int32_t VALUE_CHARS = 40;

// Work areas, allocated once at web start.
extern FIELD_CTX* web_rows;
extern OPTION_LIST* web_option_lists;
// The page request state.  The selection's elements (the object numbers a page request
// selects) are read here and changed only by the steps of the selection (web/engine/selection.h),
// which owns them: a write through this view does not compile.
extern const DIMS_VECTOR& web_page_dim;
extern const PAGE_DEF* web_override_page;
extern int32_t web_group;
extern int32_t web_group_count;
extern uint8_t web_generic_refresh;
extern uint8_t web_object_selected;
extern uint8_t web_history_page;
extern uint8_t web_optimization_tab;
extern int32_t g_iPageNum;
extern uint8_t g_iMultiPage;
constexpr int32_t GROUP_NAMES = 17;
constexpr size_t GROUP_NAME_SIZE = 31;
extern char web_group_names[GROUP_NAMES][GROUP_NAME_SIZE];

// Set when a number the page request read was malformed (Xml_kr_number); the request is refused.
extern uint8_t web_number_refused;
// Set when the request's selection names an object beyond the plant's count of its kind (rack 3 of
// two racks, circuit 7 of a group of six): the request is refused with XE_BAD_INDEX and
// changes nothing.
extern uint8_t web_object_missing;
// The object kind (a combo) the request's selection named or its tab defaulted to; 0 none.
extern int32_t web_object_combo;

// Clears the per-request state (the dispatcher, before and after each request).
void Xml_kr_clear_request_state();
// A number of a page request (the page, its object and selection, write_list's point address):
// 0 when the attribute is missing or empty, since the client sends back every attribute a reply
// gave it, empty ones included.  "tableaddress" is read from 0 to 4294967295, every other one as
// a 32-bit number.  A value that is no such number reads as 0 and sets web_number_refused.
int64_t Xml_kr_number(const XML_ARG* args, int32_t code);
// The same rule within [lo, hi] (a missing or empty attribute is 0): false when the value is no
// such number (*out 0).
bool Xml_kr_number_in(const XML_ARG* args, int32_t code, int64_t lo, int64_t hi, int64_t* out);
// A number of a page request as the 32-bit value Xml_kr_number reads.
int32_t Arg(const XML_ARG* args, int32_t code);
// The point kind a page request names by its number ("nodetype", "iotype"), read as Arg reads it;
// a number outside 0 to 255 becomes a kind no table holds, never another kind.
BDPT_KIND Arg_kind(const XML_ARG* args, int32_t code);
// The node type a selection holds (its DK_NTYPE instance: a point kind's number, 255 the other
// data points), and the setting of it.
BDPT_KIND Selection_kind(const DIMS_VECTOR& d);
void Set_selection_kind(DIMS_VECTOR* d, BDPT_KIND kind);
// Allocates the work areas the first time; false when they could not be had.
bool Xml_kr_alloc_buffers();

// Rows.
void Row_indent_text(char* buffer, int32_t level);   // buffer of at least 8 bytes
int32_t Row_padding_width(const TAB_DEF* tab, const FIELD_CTX* row);
int32_t Tab_items_to_rows(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                          int32_t extra_b);
// Tab_items_to_rows for a tab whose set-up has run: its condition, then its items or builder.
int32_t Tab_rows_set_up(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                        int32_t extra_b);
// The item loop of Tab_items_to_rows alone: no set-up, no tab condition, no dynamic branch; the
// placeholder row when no item is shown.
int32_t Tab_items_expand(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows);
// Types 614 to 617: the tab of the selected HVAC unit's control method (AH of the selection).
int32_t Dyn_hvac_method_tab(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                            int32_t extra_b);
int32_t Build_dynamic_rows(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                           int32_t extra_b);
void Add_display_row(FIELD_CTX* rows, int32_t n, const TAB_DEF* tab, const char* label, const char* value_text,
                     const char* msg_title, ITEM_PUT_FN put, ITEM_LIST_FN options, uint16_t domain,
                     uint16_t list_first, uint8_t display_kind, uint16_t pnum, uint16_t index1, uint16_t index2,
                     uint8_t editable, uint8_t refresh, int32_t ival, double fval, int32_t min, int32_t max,
                     uint8_t indent, DIMS_VECTOR* selection, uint8_t unit_code, uint32_t access);
// One display row with the columns of Add_display_row by name, for builders that fill rows one
// field at a time; a column left out takes its default.
struct DISPLAY_ROW {
    const char* label = "";
    const char* value = "";
    const char* title = "";
    ITEM_PUT_FN put = nullptr;
    uint16_t list = 0;
    uint8_t kind = DKIND_TEXT;
    uint16_t pnum = 0;
    uint16_t index1 = 0;
    uint16_t index2 = 0;
    uint8_t editable = 0;
    uint8_t refresh = 0;
    int32_t ival = 0;
    double fval = 0.0;
    int32_t min = 0;
    int32_t max = 0;
    uint8_t indent = 0;
    uint8_t unit = 0;
    uint32_t access = 0;
};
// Stores the row at *n while the work area has room (ROW_LIMIT rows) and counts it.
void Add_named_row(FIELD_CTX* rows, int32_t* n, const TAB_DEF* tab, DIMS_VECTOR* selection, const DISPLAY_ROW& r);
// The unit text of a unit code in the current display units ("" for none or a code above 24):
// a pressure "psi" or "Bar", a temperature or a difference of temperatures in degrees F or C, by
// the controller's unit settings.
void Unit_code_display_text(char* out, size_t size, int32_t unit_code);
// A row carries its unit once, in its unit text: removes the unit from the end of a value text
// that a builder or get wrote with it ("12.5 psi" and "psi" leave "12.5").
void Row_value_without_unit(char* value, const char* unit);
// Gives row n a unit text of its own (a device's unit, which no unit code names), cut to the
// row's unit field, and composes its line again with it.
void Row_set_unit_text(FIELD_CTX* rows, int32_t n, const TAB_DEF* tab, const char* unit);

// Item columns that a row leaves to the parameter table, filled when the item is expanded: the
// display kind by element type and list (text 0, list 4, float 7, point number 8, else integer
// 6), the unit by the unit row, the list by the parameter's value list.
constexpr uint8_t ITEM_KIND_FROM_TABLE = 255;
constexpr uint8_t ITEM_UNIT_FROM_TABLE = 255;
constexpr uint16_t ITEM_LIST_FROM_TABLE = 0xFFFF;
void Item_open_columns(const SCREEN_ITEM& item, uint8_t* display_kind, uint8_t* unit_code, uint16_t* domain);

// The dynamic screen whose rows the page requests name by their line rather than their label: the
// files of a node.
constexpr int32_t DYN_NODE_FILE_LIST = 590;

// The catalogue installed by screens/ (or a test).
// The HVAC unit's method tabs: dynamic types 614 to 617, one tab set per control method before
// the generic one.
constexpr int32_t HVAC_METHOD_TYPE_FIRST = 614;
constexpr int32_t HVAC_METHOD_TABS = 4;
constexpr int32_t HVAC_METHOD_TYPE_LAST = HVAC_METHOD_TYPE_FIRST + HVAC_METHOD_TABS - 1;
constexpr int32_t HVAC_METHOD_COUNT = Param_value_count<HVAC_CNTL_MTHD> - 1;
static_assert(Param_value_member<HVAC_CNTL_MTHD>(HVAC_METHOD_COUNT) == HVAC_CNTL_MTHD_GENERIC);
struct WEB_CATALOGUE {
    const PAGE_DEF* const* pages;   // every page that has a handle; handle = position + 1
    int32_t page_count;
    const ITEM_PUT_FN* puts;        // the put callbacks an "enterfunc" names; handle = position + 1
    int32_t put_count;
    // The named pages the engine treats specially (null when the catalogue has none).
    const PAGE_DEF* by_name[9];     // evap, evap_generic, alarms, alarm_route, configure,
                                    // filemanagement, messages, alarm_status, caltable
    // Object pages (object page, set-up page) chosen by the request's combo and "isconfigure".
    const PAGE_DEF* air_condenser[2];
    const PAGE_DEF* evap_condenser[2];
    const PAGE_DEF* water_condenser[2];
    const PAGE_DEF* suction_group[2];     // native rack: suction group page, compressor set-up
    const PAGE_DEF* generic_pack[2];      // generic rack: generic pack page, suction set-up
    const PAGE_DEF* circuit[2];           // circuit page, circuit configuration page
    const PAGE_DEF* generic_circuit[2];   // generic circuit controller page, circuit set-up page
    const PAGE_DEF* hvac[2];              // HVAC unit page, HVAC configuration page
    const PAGE_DEF* generic_hvac[2];      // generic HVAC controller page, HVAC set-up page
    const PAGE_DEF* leak[2];              // leak detector page, leak detector configuration page
    const PAGE_DEF* leak_zone[2];         // leak zone page, leak detector set-up page
    const PAGE_DEF* generic_drive[2];     // generic drive page, drive set-up page
    const PAGE_DEF* point_pages[4];       // on/off input, relay output, sensor, variable output
    // Tabs whose list asks the client to refresh it ("refreshpage"), and tabs shown without title.
    const TAB_DEF* const* refresh_tabs;
    int32_t refresh_count;
    const TAB_DEF* const* notitle_tabs;
    int32_t notitle_count;
    // Pages that link rows open.
    const PAGE_DEF* schedules_page;
    const PAGE_DEF* calc_schedule_page;
    const PAGE_DEF* calc_logic_page;
    const PAGE_DEF* calc_result_page;
    const PAGE_DEF* point_detail_pages[4];   // on/off input, relay, sensor, variable output point
    // The put callbacks of the shared choice lists (codes 251 to 254, two each; null for none)
    // and the option-list callbacks of code 255.
    ITEM_PUT_FN list_group_puts[4][2];
    // Tabs that ask for the row's point index ("needbpidx"), and the Controllers tab of the
    // schedules whose defrost rows toggle.
    const TAB_DEF* const* needbpidx_tabs;
    int32_t needbpidx_count;
    // Tabs whose list tells the client whether a network scan has left a device list to reload
    // ("refresh_device_list").
    const TAB_DEF* const* devlist_tabs;
    int32_t devlist_count;
    // The put callbacks write_list answers specially: the generic-node initialisation and upload
    // starts (the client refreshes the page) and the alarm-list entry (no alert); null for none.
    ITEM_PUT_FN node_init_put;
    ITEM_PUT_FN node_upload_put;
    ITEM_PUT_FN alarm_list_entry_put;
    // The two commands of a generic node's alarm list: hide every alarm, restore the default.
    ITEM_PUT_FN alarm_list_clear_put;
    ITEM_PUT_FN alarm_list_fill_put;
    // The put that sets the controller's clock from a date and time in seconds since 1970.
    ITEM_PUT_FN clock_put;
    // The pages of the status types that have no page pair above.
    const PAGE_DEF* lighting_zone_page;
    const PAGE_DEF* energy_meter_page;
    const PAGE_DEF* rail_page;
    const PAGE_DEF* io_address_page;
    const PAGE_DEF* history_config_page;
    const PAGE_DEF* history_select_page;
    const PAGE_DEF* history_other_page;
    // The lighting set-up page, whose Addresses tab lists the lighting points.
    const PAGE_DEF* lighting_setup_page;
    // The method tabs of an HVAC unit (types 614 to 617 in slots 0 to 3), by control method 0 to 6.
    const PAGE_DEF* hvac_method_pages[HVAC_METHOD_COUNT];
};
void Web_set_catalogue(const WEB_CATALOGUE* catalogue);
extern const WEB_CATALOGUE* web_catalogue;
// Handles: 1-based positions in the catalogue, 0 for none.
uint32_t Page_handle(const PAGE_DEF* page);
const PAGE_DEF* Page_of_handle(uint32_t handle);
uint32_t Put_handle(ITEM_PUT_FN put);
ITEM_PUT_FN Put_of_handle(uint32_t handle);
// Whether `index` is a tab slot of the page (within its tab count and the slots a page has).
bool Web_tab_slot(const PAGE_DEF* page, int32_t index);
// Whether a tab is one of a catalogue list of tabs.
bool Web_tab_in(const TAB_DEF* tab, const TAB_DEF* const* tabs, int32_t count);

// A page's token (what a page was read for: its object, its rows, the units and forms it shows
// them in) is a 32-bit FNV-1a digest of those, kept within 31 bits on the wire so that a reply's
// attribute carries it as a plain number.  The digest so far, `size` more bytes taken in.
constexpr uint32_t PAGE_TOKEN_SEED = 2166136261u;
constexpr uint32_t PAGE_TOKEN_MASK = 0x7fffffffu;
uint32_t Page_token_hash(uint32_t h, const void* data, size_t size);
