// Sub-codes 5, 6, 7, 23, 33 and 34: the alarm log for a front end (summary, report texts and
// acknowledgement), the reset of alarm group 4, and the alarm set points of pressure sensors.
#include <cstring>

#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "vip/vipcommon.h"
#include "vip/viphandlers.h"
#include "vip/vippoint.h"

namespace {
constexpr int32_t LOG_SIZE = 250;
constexpr int32_t SUMMARY_FLAGS_AT = 11;
constexpr uint16_t SUMMARY_LEN = 103;            // three counters and 100 flags
constexpr uint16_t SUMMARY_ACKS_LEN = 203;       // three counters and 200 flag bytes
constexpr int32_t SUMMARY_FLAGS = 100;
constexpr uint8_t ASK_SUMMARY = 0xFF;
constexpr uint8_t ASK_GROUP_RESET = 0xFE;
constexpr int32_t RESET_GROUP = 4;
constexpr uint16_t ONE_BYTE = 1;
constexpr uint16_t TWO_TEXTS_FORM = 4;
constexpr int32_t TEXT_SLOT = 250;
constexpr int32_t TEXT_SLOTS_AT = 12;
constexpr int32_t TEXT_SLOTS = 2;
constexpr int32_t TEXT_CLEAR_END = 518;
constexpr uint16_t BAD_ENTRY_LEN = 1, LONG_TEXT_LEN = 2;
constexpr int32_t ACK_ID_AT = 8, ACK_ENTRY_AT = 10;
constexpr int32_t SETP_ITEM = 6, SETP_REPLY = 5;
constexpr uint16_t NO_ROW = 0xFFFF;
constexpr int32_t ALARM_ROWS = 500;
constexpr int32_t TEXT_WORK = 1024;

// The log summary from byte 8: active count, cursor, count, the active flags (newest first) and,
// with acks, the acknowledgement flags after them.
void Summary(uint8_t* f, bool acks)
{
    const int32_t count = pv::alog_count() < LOG_SIZE ? pv::alog_count() : LOG_SIZE;
    const int32_t flags = acks ? 2 * SUMMARY_FLAGS : SUMMARY_FLAGS;
    std::memset(f + SUMMARY_FLAGS_AT, 0, static_cast<size_t>(flags));
    int32_t active = 0;
    for (int32_t k = 0; k < count; ++k)
        if (pv::alog_status(Vip_log_entry(k)) == 1)
            ++active;
    // The visited entries' flags, as many as the fixed length holds.
    uint8_t* status_flags = f + SUMMARY_FLAGS_AT;
    uint8_t* ack_flags = status_flags + count;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t e = Vip_log_entry(k);
        if (k < flags)
            status_flags[k] = pv::alog_status(e) == 1 ? 1 : 0;
        if (acks && count + k < flags)
            ack_flags[k] = pv::alog_acknowledge(e) != 0 ? 1 : 0;
    }
    f[VIP_HEADER] = static_cast<uint8_t>(active);
    f[VIP_HEADER + 1] = pv::alog_cursor();
    f[VIP_HEADER + 2] = pv::alog_count();
}

// Sub-code 5: an acknowledgement of entry byte 10 by the id in bytes 8-9; id 0 changes nothing.
void Vip_alarm_ack(VIP_REQUEST* r)
{
    const uint8_t* f = r->frame;
    PcPrintf("VIP ALARM ACK\n");
    const uint16_t id = Vip_get16(f + ACK_ID_AT);
    const int32_t entry = f[ACK_ENTRY_AT];
    if (id != 0 && entry < LOG_SIZE) {
        Gl_putval(id, alog_acknowledge, entry + 1);
        Gl_putval(0, alog_alarm_warning);
    }
}

// The report text of the n-th newest entry at `at`, within `room` bytes with its NUL; its length,
// or -1 when it does not fit.
int32_t Report_text(uint8_t* at, int32_t room, int32_t n)
{
    char text[TEXT_WORK];
    Alarm_report_text(text, sizeof text, n, vip_lang);
    const int32_t len = static_cast<int32_t>(std::strlen(text));
    if (len + 1 > room)
        return -1;
    std::memcpy(at, text, static_cast<size_t>(len + 1));
    return len;
}

// Sub-code 6: the summary, or the report text of one entry.
void Vip_alarm_text(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (r->payload_len != ONE_BYTE)
        return;
    const int32_t n = f[VIP_HEADER];
    if (n == ASK_SUMMARY) {
        Summary(f, false);
        r->reply_len = SUMMARY_LEN;
        return;
    }
    if (n < 1 || n > LOG_SIZE)
        return;
    // The text and its NUL from byte 9, the payload length (text + 2) within 520.
    const int32_t len = Report_text(f + VIP_HEADER + 1, VIP_PAYLOAD_MAX - 1, n);
    if (len < 0)
        return;
    uint16_t out = static_cast<uint16_t>(len + 2);
    // A text reply never has one of the summaries' lengths.
    if (out == SUMMARY_LEN || out == SUMMARY_ACKS_LEN)
        ++out;
    r->reply_len = out;
}

// Sub-code 7: the summary, or the reset of alarm group 4.
void Vip_alarm_group(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (r->payload_len != ONE_BYTE)
        return;
    if (f[VIP_HEADER] == ASK_GROUP_RESET) {
        Alarm_cmd_reset_group(RESET_GROUP);
    } else if (f[VIP_HEADER] == ASK_SUMMARY) {
        Summary(f, false);
        r->reply_len = SUMMARY_LEN;
    }
}

// Sub-code 33: the summary with acknowledgement flags.
void Vip_alarm_acks(VIP_REQUEST* r)
{
    if (r->payload_len != ONE_BYTE || r->frame[VIP_HEADER] != ASK_SUMMARY)
        return;
    Summary(r->frame, true);
    r->reply_len = SUMMARY_ACKS_LEN;
}

// Sub-code 34: the summary with acknowledgement flags, or up to two report texts in 250-byte
// slots.  A text is checked before it is copied, and copied at most into its slot.
void Vip_alarm_texts(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (r->payload_len == ONE_BYTE && f[VIP_HEADER] == ASK_SUMMARY) {
        Summary(f, true);
        r->reply_len = SUMMARY_ACKS_LEN;
        return;
    }
    if (r->payload_len != TWO_TEXTS_FORM)
        return;
    const int32_t wanted = f[VIP_HEADER + 1];
    const int32_t entries[TEXT_SLOTS] = {f[VIP_HEADER + 2], f[VIP_HEADER + 3]};
    std::memset(f + TEXT_SLOTS_AT, 0, TEXT_CLEAR_END + 1 - TEXT_SLOTS_AT);
    f[VIP_HEADER + 1] = 0;
    int32_t len = 0;
    for (int32_t i = 0; i < TEXT_SLOTS && i < wanted; ++i) {
        if (entries[i] < 1 || entries[i] > LOG_SIZE) {
            len = BAD_ENTRY_LEN;
            break;
        }
        // The slot holds 250 characters; a longer text is refused whole.
        const int32_t n = Report_text(f + TEXT_SLOTS_AT + len, TEXT_SLOT + 1, entries[i]);
        if (n < 0) {
            len = LONG_TEXT_LEN;
            break;
        }
        if (n == 0)
            continue;
        len += TEXT_SLOT;
        ++f[VIP_HEADER + 1];
    }
    r->reply_len = static_cast<uint16_t>(len);
}

// The low and high alarm rows of the pressure parameter that uses sensor point p.
void Pressure_rows(int32_t p, uint16_t* lo, uint16_t* hi)
{
    *lo = *hi = NO_ROW;
    const int32_t pnum = pv::boot_anlg_pnum(p - 1);
    const int32_t d1 = pv::boot_anlg_dim1(p - 1), d2 = pv::boot_anlg_dim2(p - 1);
    if (d1 < 1)
        return;
    if (pnum == rfsg_sctn_psi) {
        *lo = pv::almr_lo_suction_psi(d1 - 1);
        *hi = pv::almr_hi_suction_psi(d1 - 1);
    } else if (pnum == rfcp_oil_psi && d2 >= 1) {
        *lo = pv::almr_lo_oil_psi(d1 - 1, d2 - 1);
        *hi = pv::almr_hi_oil_psi(d1 - 1, d2 - 1);
    } else if (pnum == rfcd_dsch_psi) {
        *lo = pv::almr_lo_dsch_psi(d1 - 1);
        *hi = pv::almr_hi_dsch_psi(d1 - 1);
    }
}

int32_t Setpoint_of(uint16_t row) { return row < ALARM_ROWS ? pv::acfg_setpoint(row) : 0; }

// Sub-code 23: the low and high alarm set points of the sensors asked for.
void Vip_alarm_setpoints(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    uint8_t work[VIP_FRAME_SIZE];
    int32_t len = 0;
    const int32_t items = r->payload_len / SETP_ITEM;
    const bool debug = Vip_debug();
    for (int32_t i = 0; i < items; ++i) {
        const uint8_t* item = f + VIP_HEADER + i * SETP_ITEM;
        BDPT_REC rec;
        Vip_point_lookup(&rec, VIP_POINT_ADDR{item[1], item[2], item[3], item[4]});
        if (rec.point == 0)
            continue;
        if (debug)
            PcPrintf("VIP_ALM  ntype:%d node:%d mod:%d pt:%d\n", Bdpt_kind_number(rec.kind_asked), rec.node, rec.board, rec.channel);
        uint16_t lo = NO_ROW, hi = NO_ROW;
        if (item[1] == Bdpt_kind_number(BDPT_KIND_SI))
            Pressure_rows(rec.point, &lo, &hi);
        if (len + SETP_REPLY > VIP_PAYLOAD_MAX) {
            PcPrintf("VIP_ALARM_SETP error\n");
            len = 0;
            break;
        }
        work[len] = item[0];
        Vip_put16(work + len + 1, static_cast<uint16_t>(Setpoint_of(lo)));
        Vip_put16(work + len + 3, static_cast<uint16_t>(Setpoint_of(hi)));
        len += SETP_REPLY;
    }
    std::memcpy(f + VIP_HEADER, work, static_cast<size_t>(len));
    r->reply_len = static_cast<uint16_t>(len);
}
}  // namespace

void Vip_alarms_install()
{
    Vip_set_handler(VIP_SUB_ALARM_ACK, Vip_alarm_ack);
    Vip_set_handler(VIP_SUB_ALARM_TEXT, Vip_alarm_text);
    Vip_set_handler(VIP_SUB_ALARM_GROUP, Vip_alarm_group);
    Vip_set_handler(VIP_SUB_ALARM_ACKS, Vip_alarm_acks);
    Vip_set_handler(VIP_SUB_ALARM_TEXTS, Vip_alarm_texts);
    Vip_set_handler(VIP_SUB_ALARM_SETPOINTS, Vip_alarm_setpoints);
}
