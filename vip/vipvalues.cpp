// Sub-codes 4 and 11: live values of points and field nodes, polled in lists or read one by one.
#include <cstring>

#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmtext.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "kernel/kvars.h"
#include "nodes/nodekind.h"
#include "vip/vipcommon.h"
#include "vip/viphandlers.h"
#include "vip/vippoint.h"

namespace {
constexpr int32_t ITEM_SIZE = 6;           // tag, point address, sub-item
constexpr int32_t NARROW_REPLY = 4;        // tag, 16-bit value, status
constexpr int32_t WIDE_REPLY = 6;          // tag, 32-bit value, status
constexpr uint16_t INFO_REQUEST_LEN = 8;
constexpr int32_t INFO_UNIT_AT = 10, INFO_ADDR_AT = 11, INFO_SUB_AT = 15;
constexpr int32_t INFO_NUMBER_AT = 16, INFO_ALARM_AT = 17, INFO_VALUE_AT = 18;
constexpr uint16_t INFO_NARROW_LEN = 20, INFO_WIDE_LEN = 22;

VIP_POINT_ADDR Addr_at(const uint8_t* p) { return VIP_POINT_ADDR{p[0], p[1], p[2], p[3]}; }

constexpr int32_t LOG_SIZE = 250;
constexpr int32_t ALARM_SLOTS = 500;
constexpr int32_t KINDS = NODE_KIND_COUNT;   // the point kinds 0-16
constexpr int32_t POINTS = 256;
constexpr int32_t CONDITION_59X = 13;   // alarms of a 594-family node by its point in arg 1

// The points an active alarm-log entry may concern, gathered once for a whole poll so that the
// exact search of the log (Point_in_alarm) runs only for points that some entry may name.  The
// marks follow the ways an entry names its point (a slot's point, a node kind's point in arg 1,
// a generic node); an entry that can name points otherwise (system alarms by node or board)
// marks every point.  A missing mark only ever means "no active entry".
struct VIP_ALARM_FILTER {
    bool all = false;
    BDPT_KIND_TABLE<bool, KINDS> any_of_kind = {};
    BDPT_KIND_TABLE<uint8_t[POINTS / 8], KINDS> point = {};

    void Mark(BDPT_KIND kind, int32_t p)
    {
        if (point.Has(kind) && p >= 0 && p < POINTS)
            point[kind][p / 8] |= static_cast<uint8_t>(1 << (p % 8));
    }
    void Build()
    {
        for (int32_t e = 0; e < LOG_SIZE; ++e) {
            if (pv::alog_status(e) != 1)
                continue;
            const ALARM_DEF* d = Alarm_def(Alarm_entry_def(e));
            if (!d)
                continue;
            if (d->condition == CONDITION_59X) {
                Mark(BDPT_KIND_59X, pv::alog_arg1(e));
            } else if (d->point_kind == BDPT_KIND_GN) {
                any_of_kind[BDPT_KIND_GN] = true;
            } else if (d->point_kind == BDPT_KIND_LP || d->point_kind == BDPT_KIND_CM || d->point_kind == BDPT_KIND_JT ||
                       d->point_kind == BDPT_KIND_DM || d->point_kind == BDPT_KIND_DC) {
                Mark(d->point_kind, pv::alog_arg1(e));
            } else if (d->alarm_class == ALARM_CLASS_SYSTEM) {
                all = true;
                return;
            } else {
                const int32_t s = pv::alog_config_index(e);
                if (s >= 0 && s < ALARM_SLOTS)
                    Mark(pv::acfg_node_type(s), pv::acfg_bpindex(s));
            }
        }
    }
    bool Maybe(const BDPT_REC& rec) const
    {
        const BDPT_KIND k = rec.kind_asked;
        if (all || !any_of_kind.Has(k) || any_of_kind[k])
            return true;
        return (point[k][rec.point / 8] >> (rec.point % 8)) & 1;
    }
};

// Sub-code 4: the values of up to 86 items, in request order; items that name no point answer
// nothing.
void Vip_values(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    uint8_t work[VIP_FRAME_SIZE];
    int32_t len = 0;
    const int32_t items = r->payload_len / ITEM_SIZE;
    const bool debug = Vip_debug();
    VIP_ALARM_FILTER filter;
    filter.Build();
    for (int32_t i = 0; i < items; ++i) {
        const uint8_t* item = f + VIP_HEADER + i * ITEM_SIZE;
        BDPT_REC rec;
        Vip_point_lookup(&rec, Addr_at(item + 1));
        if (rec.point == 0)
            continue;
        if (debug)
            PcPrintf("VIP_VAL  ntype:%d node:%d mod:%d pt:%d\n", Bdpt_kind_number(rec.kind_asked), rec.node, rec.board, rec.channel);
        VIP_POINT_VALUE v;
        if (!Vip_point_value(&rec, Bdpt_kind_from_number(item[1]), item[5], true, &v, filter.Maybe(rec)))
            continue;
        const int32_t size = v.wide ? WIDE_REPLY : NARROW_REPLY;
        if (len + size > VIP_PAYLOAD_MAX)
            break;
        work[len] = item[0];
        if (v.wide)
            Vip_put32(work + len + 1, static_cast<uint32_t>(v.value));
        else
            Vip_put16(work + len + 1, static_cast<uint32_t>(v.value));
        work[len + size - 1] = v.status;
        len += size;
    }
    std::memcpy(f + VIP_HEADER, work, static_cast<size_t>(len));
    r->reply_len = static_cast<uint16_t>(len);
}

bool Has_single_value(BDPT_KIND kind)
{
    return kind <= BDPT_KIND_VO || (kind >= BDPT_KIND_RT && kind <= BDPT_KIND_JT) || kind == BDPT_KIND_CT ||
           kind == BDPT_KIND_CH;
}

// Sub-code 11: one value of one point with its position and alarm flag.
void Vip_point_info(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (r->payload_len != INFO_REQUEST_LEN) {
        PcPrintf("VIP_INFO length wrong: %d\n", r->payload_len);
        return;
    }
    if (f[INFO_UNIT_AT] != static_cast<uint8_t>(this_unit_addr))
        return;
    BDPT_REC rec;
    const BDPT_KIND kind = Bdpt_kind_from_number(f[INFO_ADDR_AT]);
    Vip_point_lookup(&rec, Addr_at(f + INFO_ADDR_AT));
    if (rec.point == 0 || !Has_single_value(kind))
        return;
    VIP_POINT_VALUE v;
    if (!Vip_point_value(&rec, kind, f[INFO_SUB_AT], false, &v))
        return;
    f[INFO_NUMBER_AT] = rec.point;
    f[INFO_ALARM_AT] = Point_in_alarm(&rec) ? 1 : 0;
    if (kind == BDPT_KIND_EM) {
        Vip_put32(f + INFO_VALUE_AT, static_cast<uint32_t>(v.value));
        r->reply_len = INFO_WIDE_LEN;
    } else {
        Vip_put16(f + INFO_VALUE_AT, static_cast<uint32_t>(v.value));
        r->reply_len = INFO_NARROW_LEN;
    }
}
}  // namespace

void Vip_values_install()
{
    Vip_set_handler(VIP_SUB_VALUES, Vip_values);
    Vip_set_handler(VIP_SUB_POINT_VALUE, Vip_point_info);
}
