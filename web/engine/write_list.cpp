// write_list: the client sends back an edited row as the page reply gave it (its page and tab,
// parameter, indexes, display and value kinds, put callback) with the new value.  The row's
// FIELD_CTX is rebuilt from the request and given to the put callback exactly as the keypad path
// would; the reply carries the callback's outcome and message.
#include "web/engine/write_list.h"

#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "web/engine/audit_label.h"
#include "web/engine/device_types.h"
#include "db/dbpoint.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "web/engine/page_consts.h"
#include "web/engine/page_token.h"
#include "web/engine/selection.h"
#include "web/engine/shown_row.h"
#include "format/point_formats.h"
#include "format/value_formats.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "web/common/end_blanks.h"
#include "web/common/reply.h"
#include "web/common/user_checks.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Time rows up to this width show a time of day (hour x 100 + minute); wider ones a date too.
constexpr int32_t TIME_OF_DAY_WIDTH = 8;
// Users of authorization rows above this one may not write rows.
constexpr int32_t WRITE_LIST_LOWEST_ROW = 1;
constexpr int32_t LEVEL_ROW_SHIFT = 8;
// The message kind that also asks the client to refresh the page.
constexpr int32_t MSG_KIND_REFRESH = 5;
constexpr size_t AUDIT_LABEL_SIZE = 120;
// A row's value as the page shows it: the value text, a blank and the unit.
constexpr size_t VALUE_SHOWN_SIZE = VALUE_TEXT_SIZE + UNIT_TEXT_SIZE + 2;
constexpr size_t CHANGE_TEXT_SIZE = 2 * VALUE_SHOWN_SIZE + 8;
constexpr char VIA_WEB[] = " (via Web/XML)";
constexpr size_t VIA_WEB_SIZE = sizeof VIA_WEB;
constexpr const char* CHANGE_ARROW = " -> ";

// The argument slots write_list clears before it loads the request: a count, then the codes.
constexpr uint16_t write_list_slots[] = {
    51,
    XK_AUTHTYPETAB, XK_WIDTH, XK_CONFIGURETYPE, XK_NODETYPE, XK_IOTYPE, XK_NODE, XK_MOD, XK_POINT,
    XK_LIST_NAME, XK_SYSTEM_CONFIGURE, XK_ENTERFUNC, XK_PNUM, XK_BNUM, XK_STYPE, XK_USEPARENT,
    XK_PARENTPNUM, XK_PARENTBNUM, XK_INDEX, XK_TABLEADDRESS, XK_LISTCOMBO, XK_LISTGROUP, XK_GROUP,
    XK_PARENTGROUP, XK_PARENTLISTINDEX, XK_OVER, XK_TOKEN, XK_UNITS, XK_TYPE, XK_IVAL, XK_ARG1,
    XK_ARG2, XK_ARG3, XK_VALUE, XK_FVAL, XK_COMBO, XK_ACCT, XK_OLD_CFGTYPE, XK_AUTH, XK_ISCONFIGURE,
    XK_BPIDX, XK_USER, XK_LISTTABNAME, XK_PASSWORD, XK_DOMAIN, XK_AUTHTYPE, XK_AUDIT1, XK_AUDIT2,
    XK_AUDIT3, XK_AUDIT4, XK_PAGE, XK_LAYOUT};
static_assert(write_list_slots[0] == sizeof write_list_slots / sizeof write_list_slots[0] - 1,
              "the count covers every slot listed");

// A request text in the code page: false when it is no UTF-8 or longer than `room` bytes.
bool Text_arg(const XML_ARG& arg, char* out, size_t room)
{
    out[0] = '\0';
    if (!arg.set)
        return true;
    if (!Xml_utf8_valid(arg.text, std::strlen(arg.text)))
        return false;
    char buffer[XML_TEXT_SIZE];
    if (std::strlen(arg.text) >= sizeof buffer)
        return false;
    const int32_t n = Xml_text_from_utf8(buffer, arg.text);
    if (n < 0 || static_cast<size_t>(n) > room)
        return false;
    std::memcpy(out, buffer, static_cast<size_t>(n));
    out[n] = '\0';
    return true;
}

// The point address types a row's request may name: a board or module point, an expansion
// module's channel, a calculated point (the kinds their records resolve to).
constexpr BDPT_KIND IOTYPE_BOARD = BDPT_KIND_RCO;
constexpr BDPT_KIND IOTYPE_EXPANSION = BDPT_KIND_CTL;
constexpr BDPT_KIND IOTYPE_CALCULATED = BDPT_KIND_CAL;
// The "iotype" of the wire's configure-type code (CFGTYPE_WIRE, 255): the row's own I/O kind.
constexpr BDPT_KIND IOTYPE_ROW_KIND = BDPT_KIND_INVALID;
constexpr int32_t EXPANSION_CHANNELS = 8;
constexpr int32_t MODULE_POINTS = 8;              // points of one I/O kind on a module
constexpr int32_t CONTROLLER_MODULE_FIRST = 10;   // modules 10 and 11: the controller's channels
constexpr int32_t CONTROLLER_MODULE_LAST = 11;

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
int32_t Module_slot(BDPT_KIND kind, int32_t mod, int32_t point)
{
    if (kind > BDPT_KIND_BOARD_LAST || point < 1)
        return 0;
    const bool controller = mod >= CONTROLLER_MODULE_FIRST && mod <= CONTROLLER_MODULE_LAST;
    const bool on_module = controller ? Node_io_module_num(point) == mod : point <= MODULE_POINTS;
    const int32_t slot = on_module ? Node_board_slot(kind, point) : 0;
    return slot <= max_devpt[kind] ? slot : 0;
}

// The point address value of the request's "iotype", "node", "mod" and "point" (or, without
// them, of the address its "value" text writes) on the selection's node type; 0 when it does not
// encode as that type or as a point of the row's kind.  *named: the request names an address at
// all (0-0-0 and an empty text name none, and clear the address).
int32_t Point_address(const XML_ARG* args, const DIMS_VECTOR& selection, bool* named)
{
    int32_t node = 0, mod = 0, point = 0;
    const bool fields = Address_fields(args, &node, &mod, &point);
    *named = !fields || node != 0 || mod != 0 || point != 0;
    if (!fields)
        return 0;
    // The I/O kind the row addresses: its parameter's, else the selection's node type.
    const int32_t row = Db_parm_index(Arg(args, XK_PNUM));
    const BDPT_KIND row_kind = row >= 0 ? parm_def[row].point_kind : POINT_KIND_NONE;
    const BDPT_KIND kind = row_kind <= BDPT_KIND_BOARD_LAST ? row_kind : Selection_kind(selection);
    BDPT_KIND type = args[XK_IOTYPE].set ? Arg_kind(args, XK_IOTYPE) : IOTYPE_BOARD;
    if (type == IOTYPE_ROW_KIND)
        type = kind;
    BDPT_REC rec{};
    switch (type) {
    case IOTYPE_BOARD:
        if (mod >= 1 && mod <= CONTROLLER_MODULE_LAST)
            Bdpt_encode_addr(&rec, type, node, mod, Module_slot(kind, mod, point));
        else if (mod == 0)
            Bdpt_encode_addr(&rec, type, node, 0, point);
        else
            rec.kind = BDPT_KIND_INVALID;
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
    if (rec.kind == BDPT_KIND_INVALID || (type < IOTYPE_BOARD && rec.kind != type))
        return 0;
    return rec.addr;
}

struct ROW_REQUEST {
    FIELD_CTX f;
    ITEM_PUT_FN put;
    char audit[3][XML_TEXT_SIZE];
    bool bad_address;   // a point address row whose request names no address of the row's kind
    char refusal[ITEM_PUT_MSG_SIZE];   // why a value the row cannot read is refused; empty for none
};

// The reason a point address row is refused, when its put left none.
constexpr const char* BAD_ADDRESS_TEXT = "Invalid address";
constexpr const char* REFUSED_ADDRESS_TEXT = "Address not accepted for this point";
// The reason a write is refused that names no row its page shows for the selected object: no
// page, a tab without the row, a row hidden since the page was read (a stale page).  What such a
// row would take is unknown, so nothing is stored.
constexpr const char* ROW_NOT_SHOWN_TEXT = "The page does not show this row";
// The reason a value is refused that was typed in another unit than the row shows it in now (the
// display's units switched since the page was read): the number means another value.
constexpr const char* UNIT_CHANGED_TEXT = "The unit changed since this page was read: reload";
// A time of day the row cannot read, on the display's 24- or 12-hour clock.
constexpr const char* NO_TIME_OF_DAY_24_TEXT = "Enter a time of day from 0:00 to 23:59";
constexpr const char* NO_TIME_OF_DAY_12_TEXT = "Enter a time of day from 1:00 to 12:59, with AM or PM";

// Whether a number was typed in another unit than its row shows now: the write names the unit
// its row showed ("units") and the row, a number, now shows another.  A write that names none (a
// script) is read in the unit the row shows.
bool Typed_in_other_unit(const FIELD_CTX& sent, const FIELD_CTX& shown)
{
    const bool number = shown.display_kind == DKIND_INTEGER || shown.display_kind == DKIND_FLOAT;
    return number && sent.unit_text[0] != '\0' && !Same_but_end_blanks(sent.unit_text, shown.unit_text);
}

void Refuse_address(const char* reason)
{
    item_put_status = PUT_VALUE_REFUSED;
    item_put_msg_kind = MSG_KIND_PLAIN;
    Str_copy_bounded(item_put_msg, reason, static_cast<int32_t>(sizeof item_put_msg) - 1);
}

// The reason of a refusal whose put gave none, by the row's kind: a number or a choice outside
// what the row takes, an empty text where the row needs one.
constexpr const char* OUT_OF_RANGE_TEXT = "Out of range";
constexpr const char* VALUE_REQUIRED_TEXT = "A value is required";
constexpr const char* NOT_ACCEPTED_TEXT = "Value not accepted";
// What a write says that stored another number than the one typed, before the value stored.
constexpr const char* STORED_AS_TEXT = "Stored as ";

const char* Default_reason(const FIELD_CTX& f)
{
    switch (f.display_kind) {
    case DKIND_TEXT: return f.value_raw[0] == '\0' ? VALUE_REQUIRED_TEXT : NOT_ACCEPTED_TEXT;
    case DKIND_LIST:
    case DKIND_LIST_CB:
    case DKIND_INTEGER:
    case DKIND_FLOAT:
    case DKIND_MASKED: return OUT_OF_RANGE_TEXT;
    default: return NOT_ACCEPTED_TEXT;
    }
}

// Whether a device-type row's choice is none of those its list offers (the fixed kinds, then the
// device types): such a number would store another kind, or nothing, and still succeed.
bool Device_type_choice_beyond(const FIELD_CTX& f, ITEM_PUT_FN put)
{
    if ((f.display_kind != DKIND_LIST && f.display_kind != DKIND_LIST_CB) || f.pnum >= DEVFAM_COUNT ||
        !web_option_lists)
        return false;
    // The type text reads the selection it is given: a copy, so the put sees the request's own.
    DIMS_VECTOR scratch{};
    if (f.selection)
        scratch = *f.selection;
    FIELD_CTX probe = f;
    probe.selection = &scratch;
    probe.put = put;
    if (!Type_text_of_put(&probe))
        return false;
    OPTION_LIST& list = web_option_lists[0];
    Build_device_type_options(&probe, &list);
    return f.ival < 0 || f.ival >= list.count;
}

// The number a write stores, from the request's field the store reads: "fval" for a value sent
// as a real number, "ival" for one sent whole, as the row's put takes them; a row of neither kind
// (its put reads the value itself) by how the row shows it, as the client sends it.
double Sent_number(const FIELD_CTX& sent, const FIELD_CTX& shown)
{
    switch (sent.value_kind & VK_KIND_MASK) {
    case VK_FLOAT: return sent.fval;
    case VK_INT: return sent.ival;
    default: return shown.display_kind == DKIND_FLOAT ? sent.fval : sent.ival;
    }
}

// Whether the value sent is none the row as the page shows it offers: a choice its list does not
// hold, a number outside the limits it shows, or a value sent as another kind than the row's
// (a real number to a whole-number row, or the reverse), which would have the store read another
// field of the request than the one weighed.  The keypad offers only the list and its limits; a
// put given another number would store it (a code no text names, a point put in manual by a
// state past its list, a set point below its minimum) and succeed.
bool Beyond_shown_row(const FIELD_CTX& sent, const FIELD_CTX& shown)
{
    if (!shown.editable)
        return false;
    const bool list = shown.display_kind == DKIND_LIST || shown.display_kind == DKIND_LIST_CB;
    if (!list && shown.display_kind != DKIND_INTEGER && shown.display_kind != DKIND_FLOAT)
        return false;
    const uint16_t kind = shown.value_kind & VK_KIND_MASK, sent_kind = sent.value_kind & VK_KIND_MASK;
    const auto number_kind = [](uint16_t k) { return k == VK_INT || k == VK_FLOAT; };
    if (number_kind(kind) && number_kind(sent_kind) && sent_kind != kind)
        return true;
    const double value = Sent_number(sent, shown);
    if (list)
        return value != std::trunc(value) || value < INT32_MIN || value > INT32_MAX ||
               !Row_offers_choice(shown, static_cast<int32_t>(value));
    return Outside_shown_limits(Row_shown_limits(shown), value);
}

// The row of the request on its selection; false (resp_error 11) for a value it cannot hold.
bool Row_of_request(const XML_ARG* args, const DIMS_VECTOR& selection, ROW_REQUEST* row)
{
    FIELD_CTX& f = row->f;
    // The row's numbers, each within what its field holds.  The client sends back every attribute
    // the page reply gave the row, empty ones included: an absent or empty one is 0.
    int64_t pnum, bnum, over, token, type, width, ival, domain;
    if (!Xml_kr_number_in(args, XK_PNUM, 0, UINT16_MAX, &pnum) ||
        !Xml_kr_number_in(args, XK_BNUM, 0, UINT16_MAX, &bnum) ||
        !Xml_kr_number_in(args, XK_OVER, 0, UINT16_MAX, &over) ||
        !Xml_kr_number_in(args, XK_TOKEN, 0, UINT8_MAX, &token) ||
        !Xml_kr_number_in(args, XK_TYPE, 0, UINT16_MAX, &type) ||
        !Xml_kr_number_in(args, XK_WIDTH, 0, UINT8_MAX, &width) ||
        !Xml_kr_number_in(args, XK_IVAL, INT32_MIN, INT32_MAX, &ival) ||
        !Xml_kr_number_in(args, XK_DOMAIN, 0, UINT16_MAX, &domain))
        return false;
    double fval = 0;
    if (args[XK_FVAL].set && args[XK_FVAL].text[0] &&
        Xml_arg_decimal(args, XK_FVAL, -DBL_MAX, DBL_MAX, &fval) != XML_NUM_OK)
        return false;
    if (!Text_arg(args[XK_VALUE], f.value_raw, VALUE_RAW_SIZE - 1) ||
        !Text_arg(args[XK_UNITS], f.unit_text, UNIT_TEXT_SIZE - 1))
        return false;
    for (int32_t k = 0; k < 3; ++k)
        if (!Text_arg(args[XK_AUDIT2 + k], row->audit[k], XML_TEXT_SIZE - 1))
            return false;
    Str_copy_dbcs(f.value_text, f.value_raw, VALUE_TEXT_SIZE - 1);
    f.pnum = static_cast<uint16_t>(pnum);
    f.index1 = static_cast<uint16_t>(bnum);
    f.index2 = static_cast<uint16_t>(over);
    f.display_kind = static_cast<uint8_t>(token);
    f.value_kind = static_cast<uint16_t>(type);
    f.width = static_cast<uint8_t>(width);
    f.ival = static_cast<int32_t>(ival);
    f.domain = static_cast<uint16_t>(domain);
    f.fval = fval;
    if (f.display_kind == DKIND_POINT) {
        bool named = false;
        f.ival = Point_address(args, selection, &named);
        row->bad_address = named && f.ival == 0;
    }
    return !web_number_refused;
}

// The row of the request as the page's rows are matched to it: its parameter, indexes and put.
FIELD_CTX Shown_row_key(const ROW_REQUEST& row)
{
    FIELD_CTX key{};
    key.pnum = row.f.pnum;
    key.index1 = row.f.index1;
    key.index2 = row.f.index2;
    key.put = row.put;
    return key;
}

bool Add_text(XML_NODE* parent, const char* name, const char* text, XML_NODE** made = nullptr)
{
    XML_NODE* x = Xml_add_child(parent, name, 1);
    if (made)
        *made = x;
    return x && Xml_set_owned_text(x, text);
}

// The message element of a put outcome, in UTF-8.
bool Add_message(XML_NODE* root, bool refresh)
{
    char text[XML_TEXT_SIZE];
    Str_copy_bounded(text, item_put_msg, XML_TEXT_SIZE - 1);
    Xml_text_to_utf8(text);
    XML_NODE* message = nullptr;
    if (!Add_text(root, "message", text, &message))
        return false;
    return !refresh || Xml_set_value_attr(message, {Xml_item_int("refresh", 1)});
}

// The page token a request carries back (`layout`, as its page's read_list reply gave it).
enum class CARRIED_TOKEN { NONE, GIVEN, MALFORMED };
CARRIED_TOKEN Token_of_request(const XML_ARG* args, uint32_t* token)
{
    if (!args[XK_LAYOUT].set || args[XK_LAYOUT].text[0] == '\0')
        return CARRIED_TOKEN::NONE;
    int64_t value = 0;
    if (!Xml_kr_number_in(args, XK_LAYOUT, 0, INT32_MAX, &value))
        return CARRIED_TOKEN::MALFORMED;
    *token = static_cast<uint32_t>(value);
    return CARRIED_TOKEN::GIVEN;
}

// The token of the page a write addresses as a read of it now gives it: the selection made
// afresh from the request, then the tab's rows after their set-up.  False where the request
// names no object the plant has or no tab of rows.
bool Token_now(const XML_ARG* args, const SHOWN_PLACE& place, uint32_t* token)
{
    Web_selection_clear();
    WEB_SELECTION s{};
    if (!Web_select(args, place.page, &s) || s.missing)
        return false;
    const uint32_t object = Web_selection_token(place.page, place.index, Arg(args, XK_STYPE));
    uint32_t rows = 0;
    if (!Xml_kr_shown_token(place, false, object, &rows))
        return false;
    *token = rows & PAGE_TOKEN_MASK;
    return true;
}

// A write's request, its arguments read once: its page, the selection, the row and its put, and
// where the page's rows are read back from.
struct WRITE_REQUEST {
    const PAGE_DEF* page;
    WEB_SELECTION selection;
    ROW_REQUEST row;
    SHOWN_PLACE place;
    bool audit;   // the client asks for an audit entry
};

// The request of a write, read and checked before anything is stored: false (resp_error set) when
// it is refused.  The selection becomes the page request state, with the set-up of its tab.
bool Write_request_of(XML_NODE* root, XML_ARG* args, WRITE_REQUEST* w)
{
    Xml_clear_args(args, write_list_slots);
    if (!Xml_load_args(root, args)) {
        resp_error = XE_DATA_ACCESS;
        return false;
    }
    // The page of the row, when the request names one; a handle that names no page is refused.
    int64_t handle = 0;
    if (!Xml_kr_number_in(args, XK_TABLEADDRESS, 0, UINT32_MAX, &handle)) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return false;
    }
    if (handle != 0) {
        w->page = Page_of_handle(static_cast<uint32_t>(handle));
        if (!w->page) {
            resp_error = XE_DATA_ACCESS;
            return false;
        }
    }
    Web_selection_clear();
    if (!Web_select(args, w->page, &w->selection)) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return false;
    }
    // A write for an object the plant no longer has stores nothing, whether or not it carries
    // the layout it was read by.
    if (w->selection.missing)
        return Xml_refuse(XE_BAD_INDEX, WEB_OBJECT_GONE_TEXT);
    // The selection reads the request's arguments and never writes them: they are read once.
    const uint16_t level = Xml_check_user(args);
    if ((level >> LEVEL_ROW_SHIFT) > WRITE_LIST_LOWEST_ROW) {
        resp_error = XE_USER;
        return false;
    }
    // The page's token the write carries back, checked once the tab's set-up completes the
    // selection, below.
    uint32_t token = 0;
    const CARRIED_TOKEN carried = Token_of_request(args, &token);
    if (carried == CARRIED_TOKEN::MALFORMED) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return false;
    }
    const uint32_t object_token = Web_selection_token(w->page, Arg(args, XK_INDEX), Arg(args, XK_STYPE));
    // The audit entry names this user.
    xml_auth = level;

    ROW_REQUEST& row = w->row;
    row.f.min = FIELD_NO_MIN;
    row.f.max = FIELD_NO_MAX;
    Web_selection_bind_row(&row.f);
    if (!Row_of_request(args, w->selection.dim, &row)) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return false;
    }
    int64_t put_handle = 0;
    if (!Xml_kr_number_in(args, XK_ENTERFUNC, 0, UINT32_MAX, &put_handle) ||
        !(row.put = Put_of_handle(static_cast<uint32_t>(put_handle)))) {
        resp_error = XE_DATA_ACCESS;
        return false;
    }
    // A time of day that a row stores as it stands is read whole from the text the row showed,
    // in the clock form the display uses: the digits alone would read "10:00 PM" as ten in the
    // morning.  Rows with puts of their own read their values themselves.
    const bool stored_as_is =
        row.put == Put_field_value || row.put == Put_field_value_plain || row.put == Put_field_value_plain2;
    // A time that does not exist ("13:30 PM") is the user's slip: refused with its reason.
    if (stored_as_is && row.f.display_kind == DKIND_TIME && row.f.width <= TIME_OF_DAY_WIDTH) {
        const bool h24 = Db_getval(syst_mmiunits_time) != 0;
        if (!Time_of_day_from_text(row.f.value_raw, h24, &row.f.ival))
            std::snprintf(row.refusal, sizeof row.refusal, "%s", h24 ? NO_TIME_OF_DAY_24_TEXT : NO_TIME_OF_DAY_12_TEXT);
    }
    // A date and time (seconds since 1970) is read whole from the text the row showed, in the
    // date order and clock form the display uses: its digits are no number of seconds.  The
    // clock's row sets the controller's clock from it.
    if ((stored_as_is || row.put == web_catalogue->clock_put) && row.f.display_kind == DKIND_TIME &&
        row.f.width > TIME_OF_DAY_WIDTH) {
        uint32_t seconds = 0;
        // A date that does not exist is the user's slip, not the client's: refused with its reason.
        if (Date_time_from_text(row.f.value_raw, row.f.width, Db_getval(syst_mmiunits_date),
                                Db_getval(syst_mmiunits_time) != 0, &seconds, row.refusal, sizeof row.refusal))
            row.refusal[0] = '\0';
        // The row's integer carries the seconds as the keypad's value area does.
        row.f.ival = static_cast<int32_t>(seconds);
    }
    w->place = SHOWN_PLACE{w->page, w->selection.request.index, static_cast<int32_t>(Xml_kr_number(args, XK_PAGE))};
    w->audit = args[XK_AUDIT2].set || args[XK_AUDIT3].set || args[XK_AUDIT4].set;
    // The tab's set-up completes the selection its rows and put read.  A set-up the selection
    // refuses (it would name an object past its kind's count) leaves the row no object to store
    // in: refused, nothing stored.
    const PAGE_DEF* page = w->page;
    const int32_t index = w->place.index;
    if (page && index >= 0 && index < static_cast<int32_t>(page->tab_count) && index < PAGE_TAB_SLOTS &&
        page->tabs[index] && page->tabs[index]->setup) {
        if (!Web_selection_tab_setup(page->tabs[index]))
            return Xml_refuse(XE_BAD_INDEX, WEB_OBJECT_GONE_TEXT);
        w->selection.dim = web_page_dim;
    }
    // A write from a page whose object, rows or units changed since it was read (another
    // object now has its number, it was renamed, its rows or the units they show in are others)
    // may name by its numbers another object or mean another value: refused, nothing stored.  A
    // change anywhere else leaves the token as it was.  A write without a token (a peer, a
    // script) is taken as before.
    uint32_t now = 0;
    if (carried == CARRIED_TOKEN::GIVEN && Xml_kr_shown_token(w->place, true, object_token, &now) &&
        (now & PAGE_TOKEN_MASK) != token) {
        resp_error = XE_LAYOUT_CHANGED;
        return false;
    }
    return true;
}

// The row stored through its put, when the page shows it and it takes the value, and the outcome
// onto the reply: 1 when answered (a refused put answers "Failed"), 0 out of memory.
uint8_t Write_row(XML_NODE* root, WRITE_REQUEST& w)
{
    ROW_REQUEST& row = w.row;
    // Every outcome of an earlier put is cleared, its message too.
    item_put_status = 0;
    item_put_msg_kind = 0;
    item_put_msg[0] = '\0';

    const bool audit = w.audit;
    char label[AUDIT_LABEL_SIZE + VIA_WEB_SIZE] = "";
    if (audit) {
        char object[AUDIT_LABEL_SIZE];
        Web_selection_audit_label(w.selection, w.page, object, sizeof object);
        std::snprintf(label, sizeof label, "%s%s", object, VIA_WEB);
    }
    // The row as the page shows it, and the value it shows before the store (its unit and format).
    FIELD_CTX shown{};
    const bool row_shown = Xml_kr_shown_row(w.place, Shown_row_key(row), row.audit[0], true, &shown);
    char before[VALUE_SHOWN_SIZE] = "";
    const bool before_shown = audit && row_shown;
    if (before_shown)
        Row_shown_text(shown, before, sizeof before);

    web_put_active = 1;
    web_disp_lang = -1;
    // An address that names no point of the row's kind is refused before anything is stored, and
    // a refused address always says why.
    if (row.refusal[0] != '\0')
        Refuse_address(row.refusal);
    else if (row.bad_address)
        Refuse_address(BAD_ADDRESS_TEXT);
    else if (!row_shown)
        Refuse_address(ROW_NOT_SHOWN_TEXT);
    else if (Typed_in_other_unit(row.f, shown))
        Refuse_address(UNIT_CHANGED_TEXT);
    else if (Device_type_choice_beyond(row.f, row.put) || Beyond_shown_row(row.f, shown))
        Refuse_address(OUT_OF_RANGE_TEXT);
    else
        row.put(&row.f);
    web_put_active = 0;
    if (row.f.display_kind == DKIND_POINT && item_put_status != 0 && item_put_msg_kind == 0)
        Refuse_address(REFUSED_ADDRESS_TEXT);
    // Every refusal says why (a refusal that asks for a refresh keeps asking).
    if (item_put_status != 0 && (item_put_msg_kind == 0 || item_put_msg[0] == '\0')) {
        if (item_put_msg_kind == 0)
            item_put_msg_kind = MSG_KIND_PLAIN;
        Str_copy_bounded(item_put_msg, Default_reason(row.f), static_cast<int32_t>(sizeof item_put_msg) - 1);
    }

    if (web_disp_lang != -1 && !Xml_set_value_attr(root, {Xml_item_int("set_disp_lang", web_disp_lang)}))
        return 0;
    const bool node_start = row.put == web_catalogue->node_init_put || row.put == web_catalogue->node_upload_put;
    if (item_put_status != 0) {
        if (item_put_msg_kind != 0 && !Add_message(root, item_put_msg_kind == MSG_KIND_REFRESH || node_start))
            return 0;
        return Add_text(root, "operation", "Failed") ? 1 : 0;
    }
    if (node_start && !Xml_set_value_attr(root, {Xml_item_int("refresh", 1)}))
        return 0;
    if (!node_start && row.put == web_catalogue->alarm_list_entry_put &&
        !Xml_set_value_attr(root, {Xml_item_int("noalert", 1)}))
        return 0;
    // The row as it shows the stored value now (an audit entry reads it as a fresh page would,
    // its tab's set-up run again).
    FIELD_CTX after_row{};
    const bool after_shown = Xml_kr_shown_row(w.place, Shown_row_key(row), row.audit[0], !audit, &after_row);
    // A number stored as another than the one typed (a tenth of a degree F is 0.056 degrees C:
    // -0.55 typed is stored as -0.56) says what it stored, unless its put said something itself.
    if (after_shown && item_put_msg_kind == 0 && (shown.display_kind == DKIND_INTEGER || shown.display_kind == DKIND_FLOAT) &&
        after_row.display_kind == shown.display_kind && Row_shows_other_number(after_row, Sent_number(row.f, shown))) {
        char stored[VALUE_SHOWN_SIZE] = "";
        Row_shown_text(after_row, stored, sizeof stored);
        std::snprintf(item_put_msg, sizeof item_put_msg, "%s%s", STORED_AS_TEXT, stored);
        item_put_msg_kind = MSG_KIND_PLAIN;
    }
    if (audit) {
        // The value the row shows now; where the page no longer shows the row, the value written
        // as the request gave it.
        char after[VALUE_SHOWN_SIZE] = "";
        if (after_shown) {
            Row_shown_text(after_row, after, sizeof after);
        } else {
            Format_field_value(&row.f);
            Str_copy_bounded(after, row.f.value_raw, static_cast<int32_t>(sizeof after) - 1);
        }
        // Without the row's earlier value the entry gives the new one alone; a value the store
        // left as it was is no change.
        char change[CHANGE_TEXT_SIZE];
        if (before_shown)
            std::snprintf(change, sizeof change, "%s%s%s", before, CHANGE_ARROW, after);
        else
            std::snprintf(change, sizeof change, "%s", after);
        if (change[0] != '\0' && !(before_shown && std::strcmp(before, after) == 0))
            Xml_audit_user_change(label, row.audit[0], row.audit[1], row.audit[2], change);
    }
    if (item_put_msg_kind != 0 && !Add_message(root, false))
        return 0;
    return Add_text(root, "operation", "Success") ? 1 : 0;
}
}  // namespace

uint8_t Xml_write_list(XML_NODE* root, XML_ARG* args)
{
    WRITE_REQUEST w{};
    if (!Write_request_of(root, args, &w))
        return 0;
    // The reply to a write from a page carries the page's token after the store (a write may
    // rename its own object or change its rows): the page that wrote goes on with it.
    const bool tokened = args[XK_LAYOUT].set && args[XK_LAYOUT].text[0] != '\0';
    const uint8_t done = Write_row(root, w);
    uint32_t token = 0;
    if (done && tokened && Token_now(args, w.place, &token))
        return Web_page_token_attr(root, token) ? done : 0;
    return done;
}
