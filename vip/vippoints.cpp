// Sub-code 3: the configured points of one kind, a window of at most ten ordinals at a time, with
// address, type mark, tag and name.
#include <cstdio>

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbunits.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "Mmi/altview.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodekind.h"
#include "vip/vipcommon.h"
#include "vip/viphandlers.h"
#include "vip/vipnames.h"
#include "vip/vippoint.h"

namespace {
constexpr uint16_t LIST_REQUEST_LEN = 3;
constexpr int32_t LIST_TEXT_AT = 11;
constexpr uint16_t REFUSED_LEN = 12;       // the empty text, counted from the start of the frame
constexpr int32_t LIST_COUNTED = 4;        // payload length = text length + 4
constexpr int32_t MOST_ORDINALS = 10;
constexpr int32_t KINDS = NODE_KIND_COUNT;   // the point kinds 0-16
constexpr int32_t IO_ENTRIES = DIM_SIZE_BPIDX, NODE_ENTRIES = DIM_SIZE_OCTL;
constexpr int32_t NAME_WORK = 64;
constexpr int32_t LEGACY_IOTYPE = 1;
// Kind marks of the node kinds 4 to 16.
constexpr BDPT_KIND_TABLE<char, KINDS + 1> NODE_MARKS = {"DDDDFFKDWDFFFFDFF"};

bool Io_kind(BDPT_KIND k) { return k <= BDPT_KIND_VO; }
bool Configured(uint16_t v) { return v != BDPT_NOT_CONFIGURED && v != BDPT_SLOT_FREE; }
}  // namespace

// The tag of point `index` of `kind`, exactly 16 characters.
char* Vip_point_tag(char* out, size_t size, BDPT_KIND kind, int32_t index)
{
    char tag[NAME_WORK] = "";
    if (kind <= BDPT_KIND_LAST)
        Db_gets(tag, POINT_KIND_DEF[kind].tag_pnum, DB_IDX_POINT, index);
    std::snprintf(out, size, "%-16.16s", tag);
    return out;
}

namespace {
// One entry's record; false when it does not fit.
bool Point_record(VIP_TEXT& t, BDPT_KIND kind, int32_t index, uint16_t entry)
{
    char address[NAME_WORK], mark[NAME_WORK], tag[NAME_WORK], name[NAME_WORK] = "";
    if (Io_kind(kind)) {
        BDPT_REC rec{};
        Bdpt_lookup(&rec, kind, index);
        if (pv::ecio_legacy_iotype() == LEGACY_IOTYPE && Io_kind(rec.kind))
            std::snprintf(address, sizeof address, "%d%02d%02d%02d", ((rec.node + 15) % 256) / 16, rec.node % 16,
                          rec.board, rec.channel);
        else
            std::snprintf(address, sizeof address, "%03d%02d%02d", rec.node, rec.board, rec.channel);
    } else {
        std::snprintf(address, sizeof address, "%03d0000", entry);
    }
    if (kind <= BDPT_KIND_RO) {
        std::snprintf(mark, sizeof mark, "D");
        Db_gets_in_lang(name, vip_lang, digi_name, DB_IDX_POINT, index);
    } else if (Io_kind(kind)) {
        uint8_t row = 0;
        std::snprintf(mark, sizeof mark, "%s", Vip_list_text(LIS_VIP_UNITS, Db_get_units(&row, anlg_current_value, DB_IDX_POINT, index)));
        Db_gets_in_lang(name, vip_lang, anlg_name, DB_IDX_POINT, index);
    } else {
        std::snprintf(mark, sizeof mark, "%c", NODE_MARKS[kind]);
        if (kind == BDPT_KIND_RT || kind == BDPT_KIND_CT) {
            const int32_t unit = kind == BDPT_KIND_RT ? pv::octl_rtc_ah_num(index - 1) : pv::hvac_ct_ah_num(index - 1);
            if (unit >= 1)
                Db_gets(name, hvac_unit_name, unit);
        } else {
            Db_gets_in_lang(name, vip_lang, octl_name, DB_IDX_POINT, index);
        }
    }
    return t.Add("%s%s%s%s$", address, mark, Vip_point_tag(tag, sizeof tag, kind, index), name);
}

void Vip_point_list(VIP_REQUEST* r)
{
    if (r->payload_len != LIST_REQUEST_LEN)
        return;
    uint8_t* f = r->frame;
    const int32_t kind_number = f[VIP_HEADER], first = f[VIP_HEADER + 1], last = f[VIP_HEADER + 2];
    f[LIST_TEXT_AT] = 0;
    r->reply_len = REFUSED_LEN;
    if (last + 1 > first + MOST_ORDINALS)
        return;
    if (kind_number >= KINDS || first == 0 || last + 1 < first) {
        if (kind_number >= KINDS)
            Alt_view_printf(0, 0, "VIP_POINTS: ntype >= MX_NTYPE\n");
        if (first == 0)
            Alt_view_printf(0, 0, "VIP_POINTS: first < 1\n");
        if (last + 1 < first)
            Alt_view_printf(0, 0, "VIP_POINTS: last < first\n");
        return;
    }
    // The request's kind byte, checked above against the point kinds.
    const BDPT_KIND kind = Bdpt_kind_from_number(kind_number);
    VIP_TEXT t = Vip_text(f, LIST_TEXT_AT, LIST_COUNTED);
    const int32_t entries = Io_kind(kind) ? IO_ENTRIES : NODE_ENTRIES;
    int32_t k = 0;
    for (int32_t i = 1; i <= entries; ++i) {
        const uint16_t v = static_cast<uint16_t>(Db_getval(POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, i));
        if (!Configured(v))
            continue;
        ++k;
        // A record that does not fit ends the window: the front end asks again from its ordinal.
        if (k >= first && !Point_record(t, kind, i, v))
            break;
        if (k >= last)
            break;
    }
    r->reply_len = static_cast<uint16_t>(t.len + LIST_COUNTED);
}
}  // namespace

void Vip_points_install() { Vip_set_handler(VIP_SUB_POINT_LIST, Vip_point_list); }
