/*
 * Turns a request's point address into a point record and reads from it what a front end polls:
 * value, alarm and defrost bits, and status texts of generic nodes. The lookup comes first,
 * because the later calls work on the record's one-based point and treat 0 as no point. The value
 * call switches on the kind; node kinds with several sub-items go to a helper that maps the
 * sub-item number to a word or bit of the node's stored record. Sub-items a kind does not define
 * mostly read as 0.
 */
#include "vip/vippoint.h"

#include <cstdio>
#include <cstring>

#include "alarm/alarmtext.h"
#include "db/dbdevslot.h"
#include "db/havedata.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "nodes/gnvalue.h"
#include "format/gn_formats.h"

namespace {
constexpr int32_t NODE_CLASS = 2;
constexpr uint8_t DEFROST = 2;
constexpr uint8_t ALARM = 1;
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT, CASES = DIM_SIZE_CA;
constexpr int32_t LIGHT_PANELS = DIM_SIZE_LP;
constexpr uint8_t RTC_STATUS_MASK = 0xF0;

bool Defrost_algo_status(int32_t s) { return s == 2 || s == 3 || s == 4 || s == 8 || s == 9; }
bool Defrost_regulator(int32_t s) { return s == 4 || s == 5 || s == 6 || s == 17; }

// A 16-bit field stored little-endian at byte `at` of a record.
template <size_t N>
int32_t Word(const uint8_t (&rec)[N], int32_t at)
{
    static_assert(N >= 2);
    // A field that would run past the end of the record reads as 0.
    if (at < 0 || at + 1 >= static_cast<int32_t>(N))
        return 0;
    // The cast restores the sign: bytes 0x9C 0xFF form 0xFF9C, which is returned as -100.
    return static_cast<int16_t>(rec[at] | rec[at + 1] << 8);
}
template <size_t N>
int32_t Bit(const uint8_t (&rec)[N], int32_t at, int32_t bit)
{
    return at >= 0 && at < static_cast<int32_t>(N) ? (rec[at] >> bit) & 1 : 0;
}

int32_t Kind_59x(int32_t node, int32_t n)
{
    const int32_t i = node - 1;
    if (n == 0) return pv::octl_case_temp(i);
    if (n == 1) return pv::octl_target_temp(i);
    // Sub-items 0 and 1 have fields of their own and are served for any node; 2 to 7 come from the
    // record and read as 0 while the version field is 0.
    if (n > 7 || pv::octl_qzc596_ver(i) == 0) return 0;
    const auto& r = pv::octl_59_current_value(i);
    switch (n) {
    case 2: return Word(r, 4);
    case 3: return Word(r, 10);
    case 4: return Word(r, 12);
    case 5: return Word(r, 14);
    case 6: return r[8];
    default: return r[6];
    }
}

int32_t Kind_rooftop(int32_t node, int32_t n)
{
    const auto& r = pv::octl_rtc_current_value(node - 1);
    // Maps sub-items 0 to 7 to byte offsets, which are not in ascending order: sub-item 3 reads
    // bytes 14 and 15. Sub-items 16 to 19 further down take only the low four bits of byte 20; the
    // high four travel in the status byte.
    static constexpr int8_t WORD_AT[8] = {6, 8, 10, 14, 12, 0, 2, 4};
    if (n < 8) return Word(r, WORD_AT[n]);
    if (n < 16) return Bit(r, 21, n - 8);
    if (n < 20) return Bit(r, 20, n - 16);
    if (n < 23) return Word(pv::octl_rtc_current_value2(node - 1), (n - 20) * 2);
    return 0;
}

int32_t Kind_panel(bool cutler, uint8_t address, int32_t n)
{
    if (n < 0 || n >= VIP_BREAKERS)
        return 0;
    // Breaker states are stored by panel position, not by address, so the panel is searched for
    // first. The first panel with the address decides, and an address no panel has reads as 0.
    for (int32_t p = 0; p < LIGHT_PANELS; ++p)
        if ((cutler ? pv::lite_ch_addr(p) : pv::lite_panel_addr(p)) == address)
            return (cutler ? pv::lite_cutler_state(p, n) : pv::lite_dererezid_state(p, n)) != 0 ? 1 : 0;
    return 0;
}

int32_t Kind_dizavi(int32_t node, int32_t n)
{
    const auto& r = pv::octl_dm_current_value(node - 1);
    static constexpr int8_t WORD_AT[9] = {8, 10, 24, 12, 14, 16, 18, 20, 22};
    if (n < 9) return Word(r, WORD_AT[n]);
    // Bit 0 of byte 1 counts only while the lowest bit of the word at byte 6 is set. Sub-items 10
    // to 13 are bits 1 to 4 of the same byte, without that condition.
    if (n == 9) return (Word(r, 6) & 1) && Bit(r, 1, 0) ? 1 : 0;
    if (n < 14) return Bit(r, 1, n - 9);
    return 0;
}

bool Ct_ready() { return have_ct_status && have_ct_temps && have_ct_channels; }

int32_t Kind_ct(int32_t node, int32_t n)
{
    const int32_t i = node - 1;
    const auto& st = pv::hvac_ct_nvostatus(i);
    const auto& ch = pv::hvac_ct_nvochanvals(i);
    const auto& tp = pv::hvac_ct_nvotemps(i);
    if (n < 8) return Bit(st, 6, n);
    if (n < 16) return Bit(st, 7, n - 8);
    if (n < 23) return Bit(st, 8, n - 16);
    if (n == 23) return st[19];
    if (n == 24) return st[18];
    if (n < 29) return Word(ch, (n - 25) * 2);
    if (n < 32) return Word(ch, 16 + (n - 29) * 2);
    if (n == 32 || n == 33) {
        // The unit number is one-based and may be 0, so it is checked before it is used as an
        // index. Without a unit, or with humidity sensor type 0, the words at 22 and 24 are used
        // instead of 26 and 28.
        const int32_t unit = pv::hvac_ct_ah_num(i);
        const bool humidity = unit >= 1 && pv::hvac_ct_humidity_snsr_type(unit - 1) != 0;
        return n == 32 ? Word(ch, humidity ? 26 : 22) : Word(ch, humidity ? 28 : 24);
    }
    if (n == 34) return 0;
    if (n < 39) return Bit(ch, 30, n - 35);
    static constexpr int8_t TEMP_AT[5] = {6, 2, 12, 8, 4};
    if (n < 44) return Word(tp, TEMP_AT[n - 39]);
    return 0;
}

bool Ruz_ready() { return have_ruz_status && have_ruz_sys_temps && have_ruz_val1 && have_ruz_val2; }

int32_t Kind_ruz(int32_t node, int32_t n)
{
    const int32_t i = node - 1;
    if (n < 4) return Word(pv::octl_dc_system_temps(i), n * 2);
    if (n < 8) return Word(pv::octl_dc_input_val1(i), (n - 4) * 2);
    if (n < 15) return Bit(pv::octl_dc_status(i), 25, n - 8);
    return 0;
}
}  // namespace

BDPT_REC* Vip_point_lookup(BDPT_REC* rec, const VIP_POINT_ADDR& a)
{
    *rec = BDPT_REC{};
    // The request's kind byte: a number above the point kinds names nothing, but is kept as asked.
    const BDPT_KIND kind = Bdpt_kind_from_number(a.kind);
    // Leaves with the point still 0, so the value and defrost calls report nothing for this
    // record.
    if (kind > BDPT_KIND_LAST) {
        rec->kind_asked = kind;
        return rec;
    }
    if (Point_kind_class(kind) == NODE_CLASS)
        Bdpt_set_direct(rec, kind, a.node);
    else
        Bdpt_encode_addr(rec, kind, a.node, a.module, a.point);
    return rec;
}

int32_t Vip_point_defrost_flag(const BDPT_REC* rec)
{
    const int32_t p = rec->point;
    if (p == 0)
        return 0;
    switch (rec->kind_asked) {
    case BDPT_KIND_SI: {
        // The first circuit (suction group, circuit, case in ascending order, which is the
        // order of the stored rows) whose case sensors hold the point.
        const uint8_t* rows = pv::ptr::rfct_case_temp();
        // Searches the whole suction group, circuit and case table as one run of bytes, which
        // needs the rows to be contiguous with one byte per case.
        const void* hit = std::memchr(rows, p, SUCTION_GROUPS * CIRCUITS * CASES);
        if (!hit)
            return 0;
        const int32_t at = static_cast<int32_t>(static_cast<const uint8_t*>(hit) - rows);
        // Undoes the row-major layout: offset (2 * CIRCUITS + 3) * CASES + 1 gives g = 2 and c =
        // 3, both zero-based as the status read expects.
        const int32_t g = at / (CIRCUITS * CASES), c = at / CASES % CIRCUITS;
        return Defrost_algo_status(pv::rfct_algo_status(g, c)) ? DEFROST : 0;
    }
    case BDPT_KIND_59X:
        return Defrost_regulator(pv::octl_regulator_status(p - 1)) ? DEFROST : 0;
    case BDPT_KIND_DM:
        return (pv::octl_dm_current_value(p - 1)[1] & 2) ? DEFROST : 0;
    case BDPT_KIND_DC:
        return (pv::octl_dc_status(p - 1)[18] & 2) ? DEFROST : 0;
    default:
        return 0;
    }
}

char* Gn_status_item_text(char* out, size_t size, int32_t node, int32_t item)
{
    if (size == 0)
        return out;
    if (node == 0) {
        std::snprintf(out, size, "?");
        return out;
    }
    const DEVICE_SLOT* s = Node_device_slot(node);
    // The alarm table runs parallel to the slot table, so the slot's distance from device_slot is
    // its index there. The null test must come first, since that distance needs a real slot.
    if (!s || !device_slot_alarms[s - device_slot].loaded) {
        std::snprintf(out, size, "??");
        return out;
    }
    int32_t r = 0;
    if (Dev_category(s, 0) & DEV_CATEGORY1_PACK)
        r = item == GN_ITEM_PACK_SUCTION_STATUS ? Dev_tag(s, DEV_TAG_PACK_SUCTION_STATUS) : -1;
    else
        r = item >= GN_ITEM_STATUS_FIRST && item <= GN_ITEM_STATUS_LAST ? Dev_case_status(s, item - GN_ITEM_STATUS_FIRST + 1) : -1;
    if (r < 0) {
        std::snprintf(out, size, "err");
        return out;
    }
    // r counts from 1 and the formatter takes a zero-based number, hence the subtraction.
    return Format_gn_param_value(out, size, node, r - 1);
}

bool Vip_point_value(const BDPT_REC* rec, BDPT_KIND kind, int32_t n, bool with_status, VIP_POINT_VALUE* out,
                     bool may_be_in_alarm)
{
    *out = VIP_POINT_VALUE{};
    const int32_t p = rec->point;
    if (p == 0 || kind > BDPT_KIND_LAST || kind == BDPT_KIND_CR)
        return false;
    // These choose which status bits are looked up after the switch. A kind that clears alarm, as
    // JT does, still returns true, with value 0.
    bool alarm = true, defrost = false;
    switch (kind) {
    case BDPT_KIND_OI: case BDPT_KIND_RO: out->value = pv::digi_current_value(p - 1); break;
    case BDPT_KIND_SI: case BDPT_KIND_VO: out->value = pv::anlg_current_value(p - 1); defrost = true; break;
    case BDPT_KIND_59X: out->value = Kind_59x(p, n); defrost = true; break;
    case BDPT_KIND_RT:
        out->value = Kind_rooftop(p, n);
        // The mask keeps bits 0 and 1 clear, so the alarm and defrost bits can be merged in later
        // with |= without disturbing the high nibble. This part is set even when with_status is
        // false.
        out->status = pv::octl_rtc_current_value(p - 1)[20] & RTC_STATUS_MASK;
        break;
    case BDPT_KIND_EM:
        out->value = n == 0 ? pv::octl_emon_cur_kw(p - 1) : n == 1 ? pv::octl_emon_acc_kwh(p - 1) : 0;
        out->wide = 1;
        break;
    // Passes the node address from the record rather than the position p, because the helper
    // matches panels by address.
    case BDPT_KIND_LP: out->value = Kind_panel(false, rec->node, n); break;
    case BDPT_KIND_RX:
        out->value = n == 0 ? pv::octl_rxt_output_pct_in(p - 1) : n == 1 ? pv::octl_rxt_output_hz_in(p - 1)
                   : n == 2 ? pv::octl_rxt_drv_current_in(p - 1) : 0;
        break;
    case BDPT_KIND_CM:
        out->value = n == 0 ? pv::octl_bitz_comp_status(p - 1) : n == 1 ? pv::octl_bitz_loader_1(p - 1)
                   : n == 2 ? pv::octl_bitz_loader_2(p - 1) : n == 3 ? pv::octl_bitz_oil_valve(p - 1)
                   : n == 4 ? pv::octl_bitz_status_in(p - 1) : 0;
        break;
    case BDPT_KIND_JT: alarm = false; break;
    case BDPT_KIND_DM: out->value = Kind_dizavi(p, n); defrost = true; break;
    case BDPT_KIND_CT:
        // Until all three data flags are set, the call succeeds with value 0 and status 0 and
        // reads neither the node's records nor the alarm state. The DC case works the same way
        // with its four flags.
        if (!Ct_ready())
            return true;
        out->value = Kind_ct(p, n);
        defrost = true;
        break;
    case BDPT_KIND_DC:
        if (!Ruz_ready())
            return true;
        out->value = Kind_ruz(p, n);
        defrost = true;
        break;
    case BDPT_KIND_CH: out->value = Kind_panel(true, rec->node, n); break;
    case BDPT_KIND_GN:
        out->value = Gn_channel_value(p, n);
        out->wide = 1;
        // Alarm and defrost are looked up here for channel n, not for the node as a whole, so this
        // case returns before the shared status code below.
        if (with_status)
            out->status = static_cast<uint8_t>(Gn_defrost_flag(rec, n) |
                                               (may_be_in_alarm ? Alarm_find_point_alarm(rec, n, 1) & ALARM : 0));
        return true;
    default: return false;
    }
    if (with_status) {
        if (alarm && may_be_in_alarm && Point_in_alarm(rec))
            out->status |= ALARM;
        if (defrost)
            out->status |= static_cast<uint8_t>(Vip_point_defrost_flag(rec));
    }
    return true;
}
