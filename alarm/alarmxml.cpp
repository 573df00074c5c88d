/*
 * Sends alarm log entries as XML records over TCP to one server per link and waits for an answer
 * that names the same reference number. Alarm_xml_link_check sets links up from the channel
 * settings, Alarm_xml_channel_send makes the first attempt for an entry, and Alarm_xml_retry later
 * picks up late answers, resends or gives up. Both sending paths go through Alarm_xml_send_entry,
 * which connects, builds the record and reads the reply. The state between calls lives in
 * alarm_xml_links: while pending is set, the link belongs to its entry in flight and takes no new
 * one.
 */
#include "alarm/alarmxml.h"

#include <cstddef>
#include <cstring>

#include "alarm/alarmchan.h"
#include "alarm/alarmdetail.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_clock.h"
#include "host/host_reset.h"
#include "host/host_tcp.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/lang.h"
#include "kernel/util.h"

namespace {
// A link that was never set up: no connection (handle -1), nothing in flight.
constexpr ALARM_XML_LINK LINK_START{0, 0, 0, -1, ALARM_XML_CLOSED, -1, 0, 0, 0, 0, 0, {}, 0, 0};
}  // namespace

ALARM_XML_LINK alarm_xml_links[ALARM_XML_LINKS] = {LINK_START, LINK_START, LINK_START, LINK_START};

namespace {
constexpr int32_t NET_TYPE_XML = 2;
constexpr int32_t REPLY_WAIT_TICKS = 5;        // 500 ms between the send and the read
constexpr int32_t CONNECT_POLL_MS = 5;         // real time a connection poll may wait
constexpr int32_t CONNECT_STEP_TICKS = 1;      // the task waits 100 ms between polls
constexpr int32_t SENT_PENDING = 1;            // alog_*_sent: the change is to be reported
constexpr int32_t SENT_CONFIRMED = 2;          // reported and acknowledged by the server
constexpr size_t NUMBER_TEXT = 16;

// The record is built in one buffer shared by every link.
char record_buffer[ALARM_XML_RECORD_SIZE];

bool Link_ok(int32_t k) { return k >= 0 && k < ALARM_XML_LINKS; }
// Link k and channel c differ by a fixed offset; Alarm_xml_channel_send does the inverse
// subtraction and then relies on Link_ok to reject channels outside the links.
int32_t Channel_of(int32_t k) { return k + ALARM_CHANNEL_FIRST_NETWORK; }
int32_t Now() { return static_cast<int32_t>(Time_to_seconds()); }

// Only the connection ends here. The pending flag, the entry in flight and any collected reply
// bytes stay, so a caller that is finished with the delivery must clear them itself.
void Close_connection(ALARM_XML_LINK& l)
{
    Host_tcp_close(l.socket);
    l.socket = -1;
    l.state = ALARM_XML_CLOSED;
}

// The server address of channel c: false when comm_phone_number holds no IPv4 address.
bool Server_of(int32_t c, uint32_t* addr)
{
    // One byte longer than the field, so a number that fills the field completely still gets a
    // terminator before it is parsed.
    char number[sizeof pv::comm_phone_number(0) + 1];
    std::memcpy(number, pv::comm_phone_number(c), sizeof pv::comm_phone_number(0));
    number[sizeof number - 1] = '\0';
    return Ip_text_to_addr(number, addr) == 0;
}

// Starts link k afresh from the channel's current settings. The old connection has to be closed
// before LINK_START overwrites the link, or its handle would be lost. An invalid address still
// leaves the link configured, but Connect then fails at once.
void Set_up(int32_t k)
{
    ALARM_XML_LINK& l = alarm_xml_links[k];
    Close_connection(l);
    l = LINK_START;
    const int32_t c = Channel_of(k);
    uint32_t addr = 0;
    l.addr_valid = Server_of(c, &addr) ? 1 : 0;
    l.server_addr = l.addr_valid ? addr : 0;
    l.server_port = pv::comm_net_port(c);
    l.configured = 1;
}

// The other fields keep their values; with configured at 0 both Alarm_xml_channel_send and
// Alarm_xml_retry pass the link over, and Set_up clears the rest if the channel returns to XML.
void Close_link(int32_t k)
{
    ALARM_XML_LINK& l = alarm_xml_links[k];
    Close_connection(l);
    l.configured = 0;
}

// Delivery of entry e on link k's channel: done, whether or not it was done before.
void Mark_delivered(int32_t k, int32_t e) { Alarm_mark_delivered(e, Channel_of(k), false); }

// Connects link k to its server, waiting on the host clock at most the connection time-out.
bool Connect(ALARM_XML_LINK& l)
{
    if (!l.addr_valid)
        return false;
    // Until it is stored in the link the handle belongs to this function, so the failing path
    // after this point must close it.
    const int32_t h = Host_tcp_connect_start(l.server_addr, l.server_port);
    if (h < 0)
        return false;
    const uint32_t start = Host_tick_ms();
    while (true) {
        const int32_t r = Host_tcp_connect_poll(h, CONNECT_POLL_MS);
        if (r > 0) {
            l.socket = h;
            return true;
        }
        // The unsigned difference stays right when the millisecond counter wraps: a start of
        // 0xFFFFFFF0 and a present 0x10 give 0x20, which is 32 ms. The test comes after the poll,
        // so at least one poll is made whatever the time-out.
        if (r < 0 || Host_tick_ms() - start >= static_cast<uint32_t>(ALARM_XML_CONNECT_TIMEOUT_MS)) {
            Host_tcp_close(h);
            return false;
        }
        Task_delay(0, 0, CONNECT_STEP_TICKS);
    }
}

// ---- The record ----------------------------------------------------------------------------

// How a value of the template is written.
enum XML_VALUE_KIND : uint8_t {
    XV_TEXT,      // a text field of the detail record, escaped
    XV_REF,       // the reference number text, never shortened
    XV_I32,       // an int32 field
    XV_U8,        // a byte field
    XV_U32,       // an unsigned field written as a signed number
    XV_UNITS,     // the unit text of the record's unit code
    XV_XMIT,      // the link's attempts
    XV_LANG,      // the alarm language
};
struct XML_PIECE {
    // Holds the closing tag of the previous value as well as the opening tag of this one.
    const char* before;   // the template's text before the value
    XML_VALUE_KIND kind;
    size_t offset;        // of the field in ALARM_DETAIL
    size_t size;          // of a text field
};
// The size is that of the whole array in the record, which bounds the read when a text fills its
// field without a terminator. XI needs a field of exactly 32 bits, since Write_record copies four
// bytes from the offset.
#define XT(before, field) {before, XV_TEXT, offsetof(ALARM_DETAIL, field), sizeof ALARM_DETAIL::field}
#define XI(before, field) {before, XV_I32, offsetof(ALARM_DETAIL, field), 0}
// The order of the rows is the order of the output. Adding, moving or removing a row also means
// changing the text of the row after it, because that one closes this row's tag; the last row is
// closed by XML_TEMPLATE_END.
constexpr XML_PIECE XML_TEMPLATE[] = {
    {"<alarm><ref>", XV_REF, offsetof(ALARM_DETAIL, ref), sizeof ALARM_DETAIL::ref},
    XT("</ref><storeName>", storeName),
    XI("</storeName><unitNumber>", unitNumber),
    XT("</unitNumber><unitName>", unitName),
    XT("</unitName><deviceName>", deviceName),
    XT("</deviceName><deviceModel>", deviceModel),
    XI("</deviceModel><nodetype>", nodetype),
    XI("</nodetype><node>", node),
    XI("</node><mod>", mod),
    XI("</mod><point>", point),
    XT("</point><addr>", addr),
    XT("</addr><class>", class_text),
    XI("</class><class_id>", class_id),
    XI("</class_id><level_id>", level_id),
    XI("</level_id><lookup_id>", lookup_id),
    XT("</lookup_id><name>", name),
    XI("</name><name_id>", name_id),
    XT("</name_id><device_id>", device_id),
    XT("</device_id><status>", status),
    XT("</status><action>", action),
    {"</action><acked_clearable>", XV_U8, offsetof(ALARM_DETAIL, clearable), 0},
    XT("</acked_clearable><value parval=\"", value_parval),
    {"\" units=\"", XV_UNITS, offsetof(ALARM_DETAIL, units_index), 0},
    {"\" units_index=\"", XV_U8, offsetof(ALARM_DETAIL, units_index), 0},
    XT("\">", value),
    XT("</value><current_value parval=\"", current_parval),
    {"\" units=\"", XV_UNITS, offsetof(ALARM_DETAIL, units_index), 0},
    {"\" units_index=\"", XV_U8, offsetof(ALARM_DETAIL, units_index), 0},
    XT("\">", current_value),
    XT("</current_value><setting>", setting),
    XT("</setting><acknowledgement>", acknowledgement),
    XT("</acknowledgement><occurDate>", occurDate),
    XT("</occurDate><occurTime>", occurTime),
    XT("</occurTime><clearDate>", clearDate),
    XT("</clearDate><clearTime>", clearTime),
    {"</clearTime><epoch>", XV_U32, offsetof(ALARM_DETAIL, epoch), 0},
    XI("</epoch><epoch_cleared>", epoch_cleared),
    XT("</epoch_cleared><severity>", severity),
    XT("</severity><ipAddr>", ipAddr),
    XT("</ipAddr><macAddr>", macAddr),
    XT("</macAddr><storeId1>", storeId1),
    XT("</storeId1><storeId2>", storeId2),
    {"</storeId2><xmitNum>", XV_XMIT, 0, 0},
    XI("</xmitNum><routingAction>", routingAction),
    XI("</routingAction><active_state>", active_state),
    XI("</active_state><acked_state>", acked_state),
    XI("</acked_state><cleared_state>", cleared_state),
    XT("</cleared_state><ackDate>", ackDate),
    XT("</ackDate><ackTime>", ackTime),
    XI("</ackTime><epoch_acked>", epoch_acked),
    XT("</epoch_acked><ackUserAcct>", ackUserAcct),
    XT("</ackUserAcct><inactiveDate>", inactiveDate),
    XT("</inactiveDate><inactiveTime>", inactiveTime),
    XI("</inactiveTime><epoch_inactive>", epoch_inactive),
    XT("</epoch_inactive><clearUserAcct>", clearUserAcct),
    XI("</clearUserAcct><listed_as>", listed_as),
    {"</listed_as><alm_lang>", XV_LANG, 0, 0},
};
#undef XT
#undef XI
constexpr const char* XML_TEMPLATE_END = "</alm_lang></alarm>";

// The longest escaped text a value may take, tried in turn until the record fits.
constexpr size_t TEXT_CAPS[] = {static_cast<size_t>(-1), 200, 100, 50, 20, 0};

// Bounded output into the record buffer.
struct XML_OUT {
    char* p;
    size_t left;   // bytes still free, the terminator's included
    // Once set it stays set, and every later Raw call then writes nothing.
    bool overflow;
};

// Appends all n bytes or none. Refusing n equal to left keeps one byte for the terminator: with 5
// bytes left, 4 can be added and 5 cannot. After a refusal shorter pieces are refused too, so a
// record never continues past a gap.
void Raw(XML_OUT& o, const char* text, size_t n)
{
    if (o.overflow || n >= o.left) {
        o.overflow = true;
        return;
    }
    std::memcpy(o.p, text, n);
    o.p += n;
    o.left -= n;
}

void Raw(XML_OUT& o, const char* text) { Raw(o, text, std::strlen(text)); }

// Fills the digits from the end of the buffer backwards, at least one, so 0 comes out as "0". The
// 64-bit parameter lets the lowest int32 be negated without overflow; its text, -2147483648, takes
// 11 of the 16 bytes.
void Number(XML_OUT& o, int64_t v)
{
    char text[NUMBER_TEXT];
    char* p = text + sizeof text;
    const bool negative = v < 0;
    uint64_t u = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative)
        *--p = '-';
    Raw(o, p, static_cast<size_t>(text + sizeof text - p));
}

// Bytes of the UTF-8 character that starts with b; 0 for a byte that starts none.
size_t Utf8_length(uint8_t b)
{
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    // Reached by the continuation bytes 0x80 to 0xBF, by 0xC0 and 0xC1, which could only begin
    // overlong forms, and by 0xF5 and up, which would lie beyond U+10FFFF.
    return 0;
}

// The escaped form of one byte below 0x80 (null: the byte itself).
const char* Escape_of(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    // Needed because some texts are written inside the quoted attributes parval and units.
    case '"': return "&quot;";
    case '\'': return "&apos;";
    default: return nullptr;
    }
}

// A text written escaped, whole characters only, at most cap bytes of output; a byte that is no
// character of UTF-8 or no character XML allows is written as '?'.
void Escaped(XML_OUT& o, const char* text, size_t size, size_t cap)
{
    size_t used = 0;
    for (size_t i = 0; i < size && text[i] != '\0';) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        size_t n = Utf8_length(b);
        // Each following byte must lie within the field and have 10 as its top bits. A terminator
        // fails that test, so a character cut short is not read past the end of its text; setting
        // n to 0 also ends this loop.
        for (size_t j = 1; j < n; ++j)
            if (i + j >= size || (static_cast<uint8_t>(text[i + j]) & 0xC0) != 0x80)
                n = 0;
        const char* esc = nullptr;
        char one[1];
        const char* out = text + i;
        size_t out_n = n;
        if (n == 0 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r')) {
            one[0] = '?';
            out = one;
            out_n = 1;
            n = n == 0 ? 1 : n;
        } else if (n == 1 && (esc = Escape_of(static_cast<char>(b))) != nullptr) {
            out = esc;
            out_n = std::strlen(esc);
        }
        // Tested on the whole escaped piece, so the cap never splits an entity or a multi-byte
        // character. With a cap of 20 and 18 bytes used, "&amp;" would make 23 and the text ends
        // at 18.
        if (used + out_n > cap)
            return;
        Raw(o, out, out_n);
        used += out_n;
        i += n;
    }
}

// One try at the record with texts of at most cap bytes; the length, or -1 when it does not fit.
int32_t Write_record(const ALARM_DETAIL& d, const ALARM_XML_LINK& l, char* out, size_t size, size_t cap)
{
    XML_OUT o{out, size, false};
    const char* base = reinterpret_cast<const char*>(&d);
    for (const XML_PIECE& piece : XML_TEMPLATE) {
        Raw(o, piece.before);
        const char* field = base + piece.offset;
        switch (piece.kind) {
        case XV_TEXT: Escaped(o, field, piece.size, cap); break;
        // The limit is the field's own size instead of cap, so the shorter tries in
        // Alarm_xml_record do not trim the reference number.
        case XV_REF: Escaped(o, field, piece.size, piece.size); break;
        case XV_I32: {
            int32_t v;
            std::memcpy(&v, field, sizeof v);
            Number(o, v);
            break;
        }
        case XV_U8: Number(o, static_cast<uint8_t>(*field)); break;
        case XV_U32: {
            uint32_t v;
            std::memcpy(&v, field, sizeof v);
            // Values from 0x80000000 upwards come out negative, for example 0xFFFFFFFF as -1.
            Number(o, static_cast<int32_t>(v));
            break;
        }
        case XV_UNITS: {
            const char* unit = Unit_code_text(static_cast<uint8_t>(*field));
            Escaped(o, unit, std::strlen(unit) + 1, cap);
            break;
        }
        case XV_XMIT: Number(o, l.attempts); break;
        case XV_LANG: Number(o, alm_lang); break;
        }
    }
    Raw(o, XML_TEMPLATE_END);
    // The buffer then holds an unterminated part of a record, which the caller must overwrite or
    // blank.
    if (o.overflow)
        return -1;
    *o.p = '\0';
    return static_cast<int32_t>(o.p - out);
}

// ---- The acknowledgement ----------------------------------------------------------------------

constexpr char ACK_HEAD[] = "<ack ref=\"";
constexpr size_t ACK_HEAD_LENGTH = sizeof ACK_HEAD - 1;
constexpr uint64_t REF_MAX = 0xFFFFFFFFu;

bool Is_digit(uint8_t b) { return b >= '0' && b <= '9'; }

// Compares the n collected bytes with an acknowledgement of the form <ack ref="123"/>. The result
// is 1 for a match with ref, 0 when the bytes so far are a correct beginning, -1 when they are
// something else or there are none, and -2 for a complete acknowledgement of another number. Bytes
// after the closing "/>" are not looked at.
int32_t Parse_ack(const uint8_t* p, int32_t n, int32_t ref)
{
    if (n <= 0)
        return -1;
    int32_t i = 0;
    for (; i < static_cast<int32_t>(ACK_HEAD_LENGTH); ++i) {
        if (i >= n)
            return 0;
        if (p[i] != static_cast<uint8_t>(ACK_HEAD[i]))
            return -1;
    }
    if (i >= n)
        return 0;
    if (!Is_digit(p[i]))
        return -1;
    uint64_t value = 0;
    bool too_long = false;
    for (; i < n && Is_digit(p[i]); ++i) {
        // Once the value passes REF_MAX the digits are only skipped, so a long run of them cannot
        // overflow the 64-bit value and wrap round to a matching number.
        if (!too_long) {
            value = value * 10 + (p[i] - '0');
            too_long = value > REF_MAX;
        }
    }
    constexpr char TAIL[] = "\"/>";
    for (const char* t = TAIL; *t; ++t, ++i) {
        // Digits that run to the end of the data also land here: <ack ref="12 is incomplete, since
        // the next read may bring another digit.
        if (i >= n)
            return 0;
        if (p[i] != static_cast<uint8_t>(*t))
            return -1;
    }
    return !too_long && ref >= 0 && value == static_cast<uint64_t>(ref) ? 1 : -2;
}

// The server confirmed the record in flight: its reported changes are confirmed, the link closes.
void Complete(int32_t k)
{
    ALARM_XML_LINK& l = alarm_xml_links[k];
    const int32_t e = l.entry_in_flight;
    const int32_t c = Channel_of(k);
    if (e >= 0 && e < ALARM_LOG_SIZE) {
        // Only changes marked as pending move on to confirmed. One that is still 0 stays so, and
        // Alarm_xml_mark_changes can mark it later. The reads count entries and channels from 0,
        // while Gl_putval is given both plus one.
        if (pv::alog_off_sent(e, c) == SENT_PENDING)
            Gl_putval(SENT_CONFIRMED, alog_off_sent, e + 1, c + 1);
        if (pv::alog_acked_sent(e, c) == SENT_PENDING)
            Gl_putval(SENT_CONFIRMED, alog_acked_sent, e + 1, c + 1);
        if (pv::alog_cleared_sent(e, c) == SENT_PENDING)
            Gl_putval(SENT_CONFIRMED, alog_cleared_sent, e + 1, c + 1);
    }
    // Delivery on the channel is not marked here; Alarm_xml_channel_send and Alarm_xml_retry do
    // that when they get a 1 back.
    l.pending = 0;
    l.reply_count = 0;
    Close_connection(l);
}
}  // namespace

int32_t Alarm_xml_ack_parse(int32_t k)
{
    if (!Link_ok(k))
        return -1;
    const ALARM_XML_LINK& l = alarm_xml_links[k];
    return Parse_ack(l.reply, l.reply_count, l.ref_in_flight);
}

// Adds received bytes to the link's reply and judges the result, returning the codes of Parse_ack.
// A reply may arrive in several pieces, so an incomplete one is kept for the next call. Bytes
// beyond the free room are dropped.
int32_t Alarm_xml_reply_take(int32_t k, const uint8_t* data, int32_t length)
{
    if (!Link_ok(k) || !data || length <= 0)
        return 0;
    ALARM_XML_LINK& l = alarm_xml_links[k];
    // At least 1 between calls: a full buffer ends below either as a match or as a rejection, and
    // both set reply_count back to 0.
    const int32_t room = ALARM_XML_REPLY_MAX - l.reply_count;
    const int32_t n = length < room ? length : room;
    std::memcpy(l.reply + l.reply_count, data, static_cast<size_t>(n));
    l.reply_count += n;
    // Noise before the acknowledgement is dropped.
    int32_t lt = 0;
    // Without any '<' everything is dropped, and the empty buffer then parses as -1.
    while (lt < l.reply_count && l.reply[lt] != '<')
        ++lt;
    std::memmove(l.reply, l.reply + lt, static_cast<size_t>(l.reply_count - lt));
    l.reply_count -= lt;
    int32_t r = Alarm_xml_ack_parse(k);
    // A full buffer that holds no complete acknowledgement never will.
    if (r == 0 && l.reply_count >= ALARM_XML_REPLY_MAX)
        r = -1;
    if (r == 1) {
        Complete(k);
        return 1;
    }
    // Keeps Alarm_xml_retry working on the link after an incomplete or rejected answer.
    l.pending = 1;
    if (r < 0)
        l.reply_count = 0;
    return r;
}

// Makes one read and returns 1 only when it completes the acknowledgement. No data, a failed read,
// a partial answer and a wrong one all give 0, and the connection is left open in each case.
int32_t Alarm_xml_read_reply(int32_t k)
{
    if (!Link_ok(k) || alarm_xml_links[k].state != ALARM_XML_CONNECTED)
        return 0;
    ALARM_XML_LINK& l = alarm_xml_links[k];
    uint8_t data[ALARM_XML_REPLY_MAX];
    // Asks for no more than the free room, so Alarm_xml_reply_take has nothing to cut off.
    const int32_t n = Host_tcp_recv(l.socket, data, ALARM_XML_REPLY_MAX - l.reply_count);
    if (n <= 0)
        return 0;
    return Alarm_xml_reply_take(k, data, n) == 1 ? 1 : 0;
}

// Makes one attempt at entry e on a new connection and returns 1 if the answer arrives within the
// short wait. A 0 after a complete send leaves the connection open, so Alarm_xml_retry can still
// read a late answer.
int32_t Alarm_xml_send_entry(int32_t k, int32_t e)
{
    if (!Link_ok(k) || e < 0 || e >= ALARM_LOG_SIZE)
        return 0;
    ALARM_XML_LINK& l = alarm_xml_links[k];
    if (l.state != ALARM_XML_CLOSED || l.socket >= 0)
        Close_connection(l);
    // The attempt is for e from its start: when the connection fails, the retries send e (and
    // match its reference number), never the entry of an earlier attempt or none at all.
    l.ref_in_flight = pv::web_alog_ref_num(e);
    l.entry_in_flight = e;
    l.reply_count = 0;
    if (!Connect(l))
        return 0;
    // Has to be set before the read at the end, since Alarm_xml_read_reply ignores a link in any
    // other state.
    l.state = ALARM_XML_CONNECTED;
    // Counted before the record is built because the record carries the number: the first send
    // after Alarm_xml_channel_send writes xmitNum 1. Attempts that fail to connect are not
    // counted.
    ++l.attempts;
    const int32_t length = Alarm_xml_record(e, k, record_buffer, sizeof record_buffer);
    if (length <= 0 || Host_tcp_send(l.socket, record_buffer, length) != length) {
        Close_connection(l);
        return 0;
    }
    Task_delay(0, 0, REPLY_WAIT_TICKS);
    return Alarm_xml_read_reply(k);
}

void Alarm_xml_channel_send(int32_t c, int32_t e)
{
    const int32_t k = c - ALARM_CHANNEL_FIRST_NETWORK;
    if (!Link_ok(k))
        return;
    // Set before the record is built, which writes alm_lang as its last value.
    alm_lang = Check_lang_index(pv::comm_alarm_language(c));
    ALARM_XML_LINK& l = alarm_xml_links[k];
    // An entry turned away here is neither sent nor marked as delivered.
    if (alarm_channel_busy || l.pending || !l.configured)
        return;
    // Held across the send, which gives up the processor in Task_delay, so that another call
    // arriving meanwhile returns at the test above.
    alarm_channel_busy = 1;
    l.attempts = 0;
    if (Alarm_xml_send_entry(k, e) == 1) {
        Mark_delivered(k, e);
    } else {
        // The delay before the first retry counts from the end of the failed attempt, not from its
        // start.
        l.fail_time = Now();
        l.retries_left = pv::acfg_xmlrcv_retry_count(k);
        l.pending = 1;
    }
    alarm_channel_busy = 0;
}

// Goes through the links with an unconfirmed entry: first a look for a late answer, then, once the
// delay has passed, a resend or the end of the retries.
void Alarm_xml_retry()
{
    for (int32_t k = 0; k < ALARM_XML_LINKS; ++k) {
        ALARM_XML_LINK& l = alarm_xml_links[k];
        if (!l.configured || !l.pending)
            continue;
        const int32_t e = l.entry_in_flight;
        // Read before anything is resent, because Alarm_xml_send_entry closes the old connection
        // and empties the reply.
        if (Alarm_xml_read_reply(k) == 1) {
            Mark_delivered(k, e);
            continue;
        }
        // The sum is made in 64 bits so a large delay cannot overflow. The delay must be exceeded,
        // not just reached: a failure at 1000 with a delay of 30 is retried from 1031 on.
        if (static_cast<int64_t>(l.fail_time) + pv::acfg_xmlrcv_retry_dly(k) >= Now())
            continue;
        if (l.retries_left > 0 && Alarm_xml_send_entry(k, e) == 1) {
            Mark_delivered(k, e);
            continue;
        }
        l.fail_time = Now();
        // With 2 retries left, two resends bring the count to 0; the next pass after the delay
        // sends nothing, makes it -1 and gives up. The last resend thus gets a full delay for its
        // answer. ALARM_XML_RETRY_FOREVER is never counted down.
        if (l.retries_left != ALARM_XML_RETRY_FOREVER)
            --l.retries_left;
        if (l.retries_left < 0) {
            // Given up: the entry counts as delivered.
            Mark_delivered(k, e);
            l.pending = 0;
            Close_connection(l);
        }
    }
}

// Brings the links into line with the channel settings. A changed address, port or validity
// restarts the link through Set_up, which also discards a delivery in progress; an unchanged link
// is left alone.
void Alarm_xml_link_check()
{
    for (int32_t k = 0; k < ALARM_XML_LINKS; ++k) {
        const int32_t c = Channel_of(k);
        ALARM_XML_LINK& l = alarm_xml_links[k];
        const bool xml = pv::comm_ethernet_type(c) == NET_TYPE_XML;
        if (l.configured && xml) {
            uint32_t addr = 0;
            const bool valid = Server_of(c, &addr);
            // Addresses are compared only when the new one is valid, as an invalid one is stored
            // as 0.
            if (valid != (l.addr_valid != 0) || (valid && addr != l.server_addr) ||
                pv::comm_net_port(c) != l.server_port)
                Set_up(k);
        } else if (l.configured) {
            Close_link(k);
        } else if (xml) {
            Set_up(k);
        }
    }
}

// Drops the deliveries in progress without marking them as delivered; the links stay configured
// and can take a new entry at once.
void Alarm_xml_clear_pending()
{
    for (ALARM_XML_LINK& l : alarm_xml_links) {
        l.pending = 0;
        l.reply_count = 0;
        Close_connection(l);
    }
}

// Marks which changes of entry e channel c has yet to report: off, acknowledged or manually
// cleared. Only a mark of 0 is raised, so pending and confirmed changes are not marked twice, and
// a second call with nothing new returns false.
bool Alarm_xml_mark_changes(int32_t c, int32_t e)
{
    if (c < 0 || c >= ALARM_CHANNEL_PRINTER || pv::comm_ethernet_type(c) != NET_TYPE_XML || e < 0 ||
        e >= ALARM_LOG_SIZE)
        return false;
    bool marked = false;
    if (pv::alog_off_sent(e, c) == 0 && pv::alog_status(e) == 0) {
        Gl_putval(SENT_PENDING, alog_off_sent, e + 1, c + 1);
        marked = true;
    }
    if (pv::alog_acked_sent(e, c) == 0 && pv::alog_acknowledge(e) != 0) {
        Gl_putval(SENT_PENDING, alog_acked_sent, e + 1, c + 1);
        marked = true;
    }
    if (pv::alog_cleared_sent(e, c) == 0 && pv::alog_secs_man_cleared(e) != 0) {
        Gl_putval(SENT_PENDING, alog_cleared_sent, e + 1, c + 1);
        marked = true;
    }
    return marked;
}

// Writes the record of entry e into out and returns its length without the terminator, or 0 with
// an empty text when the arguments are out of range or it cannot fit.
int32_t Alarm_xml_record(int32_t e, int32_t k, char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    out[0] = '\0';
    if (!Link_ok(k) || e < 0 || e >= ALARM_LOG_SIZE)
        return 0;
    if (size > static_cast<size_t>(ALARM_XML_RECORD_SIZE))
        size = ALARM_XML_RECORD_SIZE;
    // One static copy serves every call, so two calls must not overlap; it is blanked first so
    // that no field of an earlier entry remains.
    static ALARM_DETAIL detail;
    detail = ALARM_DETAIL{};
    Fill_alarm_detail(e, 2, &detail, 1, ALARM_DETAIL_RECORD_FORMATS);
    // Each try rewrites out from its start. The first cap is the largest size_t, in effect no
    // limit; the last, 0, leaves the capped texts empty while the numbers and the reference
    // remain.
    for (size_t cap : TEXT_CAPS) {
        const int32_t n = Write_record(detail, alarm_xml_links[k], out, size, cap);
        if (n >= 0)
            return n;
    }
    // The failed tries have left part of a record behind.
    out[0] = '\0';
    return 0;
}

void Alarm_xml_reset()
{
    for (ALARM_XML_LINK& l : alarm_xml_links) {
        // Closed before the link is overwritten, as the handle is kept nowhere else.
        Host_tcp_close(l.socket);
        l = LINK_START;
    }
}

namespace {
// Alarm_xml_reset is handed over by constructing this object, so it has to stay although nothing
// refers to it by name.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmxml", Alarm_xml_reset};
}
