// Sub-codes 22 and 24: which logged data points (LDPs) belong to a point or node a front end
// shows, with their names, and the samples of one LDP over a time span, decoded from the history
// pages as the history screens read them.
#include "vip/viphist.h"

#include <cstring>

#include "db/dbdevslot.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/histcommon.h"
#include "db_gen/pv.h"
#include "flash/histcode.h"
#include "flash/histdefs.h"
#include "flash/histname.h"
#include "flash/histread.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "Mmi/altview.h"
#include "nodes/devslot.h"
#include "vip/vipcommon.h"
#include "vip/viphandlers.h"
#include "vip/vippoint.h"

// Indices of the last sensor whose own LDP sub-code 22 found. Ldp_related_to_selection compares
// candidates with them, so they must be set before it is called; they keep their values after the
// request ends.
int32_t vip_sel_dim1 = 0;
int32_t vip_sel_dim2 = 0;
int32_t vip_sel_dim3 = 0;

namespace {
// The stored node type of an LDP that logs a database parameter rather than a point.
constexpr BDPT_KIND NODE_TYPE_PARAMETER = BDPT_KIND_INVALID;
// Bounds a sensor's entries with its own LDP included, so at most seven related ones follow it.
constexpr int32_t RELATED_MAX = 8;
constexpr int32_t NODE_LDPS_MAX = 8;

// Sub-code 22.
constexpr uint16_t CFG_LEN = 8;
// Request and reply share the frame: byte 15 is the related flag on the way in and the entry count
// on the way out, so the flag must be read before the count is cleared.
constexpr int32_t CFG_SET_AT = 9, CFG_UNIT_AT = 10, CFG_ADDR_AT = 11, CFG_RELATED_AT = 15, CFG_COUNT_AT = 15,
                  CFG_ENTRIES_AT = 16, CFG_CLEAR_END = 518;
// The payload length is the position after the last entry plus this; an entry never ends past
// CFG_ENTRIES_END, so that the length stays within 520.
constexpr int32_t CFG_TAIL = 10;
constexpr int32_t CFG_ENTRIES_END = VIP_PAYLOAD_MAX - CFG_TAIL;
constexpr int32_t ENTRY_FIXED = 5;   // LDP number, node type, data type, parameter type
constexpr uint16_t NO_LDPS = 1;

// Sub-code 24.
constexpr uint16_t SAMPLES_LEN = 18;
constexpr int32_t SAMPLES_UNIT_AT = 10, SAMPLES_LDP_AT = 11, SAMPLES_RATE_AT = 16, SAMPLES_START_AT = 18,
                  SAMPLES_END_AT = 22;
// The reply's start and end times lie on the same bytes as the request's, and the rate bytes
// overlap too. The request has to be read completely before any of these is written.
constexpr int32_t OUT_PAGE_RATE_AT = 16, OUT_RATE_AT = 17, OUT_START_AT = 18, OUT_END_AT = 22, OUT_COUNT_AT = 26,
                  OUT_TYPE_AT = 27, OUT_SAMPLES_AT = 28;
// Samples begin at byte 28, which leaves 472 bytes: room for 118 four-byte samples. For one-byte
// and two-byte samples SAMPLES_MAX is the tighter bound, as 145 two-byte samples end at 318.
constexpr int32_t SAMPLES_END_MAX = 500;
constexpr int32_t SAMPLES_CLEAR = 512;
constexpr uint16_t SAMPLES_BAD_UNIT = 1, SAMPLES_BAD_LDP = 2;
// These codes travel as the reply length. A reply with a sample header is at least 28 long, so the
// two cannot be confused.
constexpr int32_t RESULT_FUTURE = 3, RESULT_TOO_MANY = 5;
constexpr int32_t SAMPLES_MAX = 145;
constexpr int32_t COARSE_SAMPLES = 97;
constexpr int32_t COARSE_RATE_LAST = 6;
constexpr int32_t DEFAULT_RATE = 5;
constexpr uint32_t PRESENT_MARGIN = 5;

// Circuit parameters a case sensor's trend is drawn with (modes 1 and 2); the subcooler's two
// count only in mode 2.
constexpr int32_t CIRCUIT_PARMS[] = {rfct_case_temp,  rfct_temp_cntl,      rfct_defr,           rfct_fan_cntl,
                                     rfct_target_temp, rfct_dual_temp,     rfct_box_door,       rfct_shutdown_circ,
                                     rfct_antisweat,  rfct_anlg_defr_term, rfct_digi_defr_term, rfsc_temp,
                                     rfsc_outp,       rfct_pump_out_valve, rfct_equalize_valve};
constexpr int32_t NODE_59X_PARMS[] = {octl_case_temp,         octl_target_temp,   octl_regulator_status,
                                      octl_valve_od,          octl_hist_defrost_temp, octl_hist_gas_temp,
                                      octl_hist_liq_temp,     octl_hist_super_heat,   octl_hist_super_heat_ref};
constexpr int32_t NODE_DM_PARMS[] = {octl_dm_current_value};
constexpr int32_t NODE_DC_PARMS[] = {octl_dc_system_temps, octl_dc_status, octl_dc_input_val1, octl_dc_input_val2};

template <size_t N>
bool In(const int32_t (&list)[N], int32_t p)
{
    for (int32_t v : list)
        if (v == p)
            return true;
    return false;
}

// A creation time of zero marks a free LDP entry.
bool In_use(int32_t i) { return pv::hist_ldp_create_time(i) != 0; }

int32_t Ldps_in_use()
{
    // The walks count this number down to stop after the last used entry, as used entries may have
    // free ones between them.
    const int32_t n = pv::hist_num_of_ldps();
    return n > HIST_LDP_MAX ? HIST_LDP_MAX : n;
}

void Reset() { vip_sel_dim1 = vip_sel_dim2 = vip_sel_dim3 = 0; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "vip/viphist", Reset};

// Writes the entry of LDP index i at *pos; false (nothing written) when it would end past the
// entries' limit.
bool Write_entry(uint8_t* f, int32_t* pos, int32_t i)
{
    char name[HIST_NAME_SIZE];
    Hist_point_name_text(name, pv::hist_ldp_node_type(i), pv::hist_ldp_param_num(i), pv::hist_ldp_param_args(i, 0),
                         pv::hist_ldp_param_args(i, 1), pv::hist_ldp_param_args(i, 2));
    const int32_t n = static_cast<int32_t>(strnlen(name, sizeof name - 1));
    // A 12-character name takes 5 + 12 + 1 = 18 bytes, so it fits at position 492, ending at 510,
    // but not at 493.
    if (*pos + ENTRY_FIXED + n + 1 > CFG_ENTRIES_END)
        return false;
    uint8_t* e = f + *pos;
    const int32_t ldp = i + 1;
    // The LDP number goes low byte first, unlike the big-endian words of Vip_put16: 300 would be
    // sent as 44, then 1.
    e[0] = static_cast<uint8_t>(ldp);
    e[1] = static_cast<uint8_t>(ldp >> 8);
    e[2] = static_cast<uint8_t>(pv::hist_ldp_node_type(i));
    e[3] = pv::hist_ldp_data_type(i);
    e[4] = pv::hist_ldp_param_type(i);
    std::memcpy(e + ENTRY_FIXED, name, static_cast<size_t>(n));
    e[ENTRY_FIXED + n] = 0;
    *pos += ENTRY_FIXED + n + 1;
    return true;
}

// The LDP's point or node is the first index byte.
// The node type LDP i logs, as its stored byte holds it.
BDPT_KIND Ldp_node_type(int32_t i) { return pv::hist_ldp_node_type(i); }

bool Ldp_names(int32_t i, BDPT_KIND kind, int32_t point)
{
    return Ldp_node_type(i) == kind && pv::hist_ldp_param_args(i, 0) == point;
}

// The device parameter a generic node's LDPs log for value set s: the case temperature of section
// s when related, else the pack's suction (s 1) or discharge (s 2-4) pressure, or for an HVAC
// device its outside temperature or mode.
int32_t Generic_row(const DEVICE_SLOT& d, int32_t slot, int32_t s, bool related)
{
    // d must be the description held in device_slot[slot], since the category is read through
    // slot. The result may lie outside the device's parameter range; Vip_hist_cfg checks that
    // before using it.
    if (related)
        return Dev_case_temp(&d, s);
    const bool hvac = (Dev_category(&device_slot[slot], 0) & DEV_CATEGORY1_HVAC) != 0;
    if (s == 1)
        return hvac ? d.hvac_outside_temp : Dev_tag(&d, DEV_TAG_PACK_SUCT_PRESS);
    return hvac ? d.hvac_mode : Dev_tag(&d, DEV_TAG_PACK_DISH_PRESS);
}

// Sub-code 22: the LDPs of a point or node.
void Vip_hist_cfg(VIP_REQUEST* r)
{
    // One walk over the LDPs collects those that log the point or node itself; for a sensor with
    // the related flag, a second walk adds the LDPs of the same circuit indices. The paths that
    // return without setting reply_len leave it as it was on entry.
    uint8_t* f = r->frame;
    if (r->payload_len != CFG_LEN) {
        PcPrintf("VIP_HIST_CFG length wrong: %d\n", r->payload_len);
        return;
    }
    BDPT_REC rec;
    Vip_point_lookup(&rec, VIP_POINT_ADDR{f[CFG_ADDR_AT], f[CFG_ADDR_AT + 1], f[CFG_ADDR_AT + 2], f[CFG_ADDR_AT + 3]});
    if (f[CFG_UNIT_AT] != static_cast<uint8_t>(this_unit_addr) || rec.point == 0)
        return;
    if (Ldps_in_use() == 0) {
        r->reply_len = NO_LDPS;
        return;
    }
    const BDPT_KIND kind = Bdpt_kind_from_number(f[CFG_ADDR_AT]);
    const bool related = f[CFG_RELATED_AT] != 0;
    const int32_t s = f[CFG_SET_AT];
    const int32_t point = rec.point;
    // Generic nodes: the device parameter their LDPs must log.
    int32_t row = 0;
    if (kind == BDPT_KIND_GN) {
        const int32_t slot = Vip_node_slot(point);
        if (slot < 0 || s < 1 || s > DEVICE_EVAPORATORS)
            return;
        row = Generic_row(device_slot[slot], slot, s, related);
        // A row outside this range names no device parameter, so there is nothing an LDP could be
        // matched against.
        if (row < 1 || row > DEVICE_PARM_COUNT)
            return;
    }
    f[CFG_COUNT_AT] = 0;
    // The end position is inclusive: bytes 16 to 518 are cleared, 503 in all.
    std::memset(f + CFG_ENTRIES_AT, 0, CFG_CLEAR_END + 1 - CFG_ENTRIES_AT);
    int32_t pos = CFG_ENTRIES_AT, count = 0;
    int32_t left = Ldps_in_use();
    int32_t own = -1;   // a sensor's own LDP
    for (int32_t i = 0; i < HIST_LDP_MAX && left > 0; ++i) {
        if (!In_use(i))
            continue;
        --left;
        bool take = false, last = false;
        switch (kind) {
        case BDPT_KIND_OI: case BDPT_KIND_RO: case BDPT_KIND_VO:
            // One LDP is enough for these kinds, so the first match also ends the walk.
            take = last = Ldp_names(i, kind, point);
            break;
        case BDPT_KIND_SI:
            // Only an LDP of the sensor's current value counts as its own, and only the first. Its
            // three indices become the selection that the second walk tests against; point counts
            // from 1, the tables from 0.
            if (own < 0 && Ldp_names(i, kind, point) && pv::hist_ldp_param_num(i) == anlg_current_value) {
                vip_sel_dim1 = pv::boot_anlg_dim1(point - 1);
                vip_sel_dim2 = pv::boot_anlg_dim2(point - 1);
                vip_sel_dim3 = pv::boot_anlg_dim3(point - 1);
                own = i;
                take = true;
                last = !related;
                // The related LDPs before the sensor's own are found by a second walk below.
            }
            break;
        case BDPT_KIND_59X: case BDPT_KIND_JT: case BDPT_KIND_DM: case BDPT_KIND_DC: case BDPT_KIND_RT:
        case BDPT_KIND_CT:
            take = Ldp_names(i, kind, point);
            break;
        case BDPT_KIND_GN:
            take = Ldp_names(i, kind, point) &&
                   (pv::hist_ldp_param_args(i, 1) << 8 | pv::hist_ldp_param_args(i, 2)) == row;
            break;
        default:
            return;
        }
        if (take) {
            // An entry that does not fit ends the walk, and the reply carries those already
            // written.
            if (!Write_entry(f, &pos, i))
                break;
            ++count;
        }
        // Generic nodes are not held to eight entries; for them only the room in the frame sets
        // the bound.
        if (last || (kind != BDPT_KIND_GN && kind != BDPT_KIND_SI && count >= NODE_LDPS_MAX))
            break;
    }
    // A sensor's related LDPs follow its own, in LDP order, up to eight entries in all.
    if (kind == BDPT_KIND_SI && own >= 0 && related) {
        // The walk restarts at index 0 because related LDPs may be stored before the sensor's own.
        left = Ldps_in_use();
        for (int32_t i = 0; i < HIST_LDP_MAX && left > 0 && count < RELATED_MAX; ++i) {
            if (!In_use(i))
                continue;
            --left;
            const BDPT_KIND nt = Ldp_node_type(i);
            // Mode 1 leaves out the subcooler's two parameters. Node LDPs are skipped by type, but
            // parameter LDPs are let through explicitly.
            if (i == own || (nt > BDPT_KIND_VO && nt != NODE_TYPE_PARAMETER) || !Ldp_related_to_selection(i, 1))
                continue;
            if (!Write_entry(f, &pos, i))
                break;
            ++count;
        }
    }
    f[CFG_COUNT_AT] = static_cast<uint8_t>(count);
    if (count == 0)
        return;
    // One entry with a 12-character name ends at 16 + 18 = 34, giving a length of 44. The entry
    // limit of 510 gives exactly 520.
    r->reply_len = static_cast<uint16_t>(pos + CFG_TAIL);
}

// The top byte is widened before its shift because a value of 128 or more would not fit a signed
// int there.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void Put_le32(uint8_t* p, uint32_t v)
{
    for (int32_t k = 0; k < 4; ++k)
        p[k] = static_cast<uint8_t>(v >> (8 * k));
}

// Rate 0 and rates above the maximum become 5, which keeps the rate usable as an index into
// sample_rates.
int32_t Rate_or_default(int32_t rate) { return rate >= 1 && rate <= HIST_DISPLAY_RATE_MAX ? rate : DEFAULT_RATE; }

int32_t Width(uint8_t data_type) { return data_type == 0 ? 1 : data_type <= 3 ? 2 : 4; }

// The fetch puts its reply where the request was, so the page pointer taken from this buffer is
// good only until the next samples request clears it.
MSG_BUF page_msg;   // the page request and its reply

// Sub-code 24.
void Vip_samples(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (r->payload_len != SAMPLES_LEN) {
        PcPrintf("VIP_SAMPLES length wrong: %d\n", r->payload_len);
        return;
    }
    if (f[SAMPLES_UNIT_AT] != static_cast<uint8_t>(this_unit_addr)) {
        r->reply_len = SAMPLES_BAD_UNIT;
        return;
    }
    // The request counts LDPs from 1, so number 0 becomes index -1 and is refused below.
    const int32_t index = (f[SAMPLES_LDP_AT] | f[SAMPLES_LDP_AT + 1] << 8) - 1;
    if (Ldps_in_use() == 0 || index < 0 || index >= HIST_LDP_MAX) {
        Alt_view_printf(0, 0, "VIP_SAMPLES BAD:%d\n", index);
        r->reply_len = SAMPLES_BAD_LDP;
        return;
    }
    // The value is either the position after the last sample or a small result code; both go out
    // as the length.
    r->reply_len = static_cast<uint16_t>(Vip_history_samples(f, index));
}
}  // namespace

// Returns 1 when the LDP logs a parameter from the list of the given mode and its leading indices
// equal the selection, else 0. The LDP is first reduced to a parameter p and three indices:
// through the board point or node it names, or directly when it logs a parameter.
int32_t Ldp_related_to_selection(int32_t index, int32_t mode)
{
    if (index < 0 || index >= HIST_LDP_MAX)
        return 0;
    const BDPT_KIND nt = Ldp_node_type(index);
    const int32_t a0 = pv::hist_ldp_param_args(index, 0);
    int32_t p = 0, d1 = 0, d2 = 0, d3 = 0;
    if (nt == BDPT_KIND_OI || nt == BDPT_KIND_RO) {
        if (a0 < 1)
            return 0;
        p = pv::boot_digi_pnum(a0 - 1);
        d1 = pv::boot_digi_dim1(a0 - 1), d2 = pv::boot_digi_dim2(a0 - 1), d3 = pv::boot_digi_dim3(a0 - 1);
    } else if (nt == BDPT_KIND_SI || nt == BDPT_KIND_VO) {
        if (a0 < 1)
            return 0;
        p = pv::boot_anlg_pnum(a0 - 1);
        d1 = pv::boot_anlg_dim1(a0 - 1), d2 = pv::boot_anlg_dim2(a0 - 1), d3 = pv::boot_anlg_dim3(a0 - 1);
    } else if (nt == NODE_TYPE_PARAMETER) {
        p = pv::hist_ldp_param_num(index);
        d1 = a0, d2 = pv::hist_ldp_param_args(index, 1), d3 = pv::hist_ldp_param_args(index, 2);
    } else {
        if (a0 < 1 || a0 > GN_NODE_COUNT)
            return 0;
        p = pv::boot_octl_pnum(a0 - 1);
        d1 = pv::boot_octl_dim1(a0 - 1), d2 = pv::boot_octl_dim2(a0 - 1), d3 = pv::boot_octl_dim3(a0 - 1);
    }
    int32_t dims = Db_parm_info(DBI_NUM_DIMS, p);
    // The target temperature is compared on two indices whatever the parameter information says.
    if (p == rfct_target_temp)
        dims = 2;
    bool listed = false;
    switch (mode) {
    case 1: case 2:
        listed = In(CIRCUIT_PARMS, p) && (mode == 2 || (p != rfsc_outp && p != rfsc_temp));
        break;
    // Node modes look up the parameter the LDP itself logs, whereas p is the one the node is
    // assigned to and supplies the number of indices.
    case 4: listed = In(NODE_59X_PARMS, pv::hist_ldp_param_num(index)); break;
    case 11: listed = In(NODE_DM_PARMS, pv::hist_ldp_param_num(index)); break;
    case 13: listed = In(NODE_DC_PARMS, pv::hist_ldp_param_num(index)); break;
    default: return 0;
    }
    // Without the lower bound, a parameter with no indices would match every selection; the upper
    // one keeps the loop within the three-element arrays.
    if (!listed || dims < 1 || dims > 3)
        return 0;
    const int32_t got[3] = {d1, d2, d3}, want[3] = {vip_sel_dim1, vip_sel_dim2, vip_sel_dim3};
    // With two indices, an LDP at 3, 2, 5 matches a selection of 3, 2, 0, because the third is not
    // compared.
    for (int32_t k = 0; k < dims; ++k)
        if (got[k] != want[k])
            return 0;
    return 1;
}

// Settles the rate and span, fetches one history page and writes a sample per interval into the
// frame. The caller must have checked index, which is used on the LDP tables directly.
int32_t Vip_history_samples(uint8_t* f, int32_t index)
{
    int32_t rate = Rate_or_default(f[SAMPLES_RATE_AT]);
    const uint32_t start = Le32(f + SAMPLES_START_AT);
    uint32_t end = Le32(f + SAMPLES_END_AT);
    const uint8_t data_type = pv::hist_ldp_data_type(index);
    const int32_t width = Width(data_type);
    // Spans in 64 bits: an end before the start is a negative span.
    auto Count = [&](int32_t r) { return (static_cast<int64_t>(end) - start) / sample_rates[r] + 1; };
    if (end < start)
        return RESULT_TOO_MANY;
    // Both ends count: a span of 600 seconds at a 60-second interval holds 11 samples. Count reads
    // end by reference, so calling it again after end is cut gives the new number.
    int64_t n = Count(rate);
    // Four-byte samples step through the rates until at most 97 remain or rate 6 is reached. 97 of
    // them end at byte 416, inside the limit of 500.
    if (width == 4)
        while (rate < COARSE_RATE_LAST && n > COARSE_SAMPLES)
            n = Count(++rate);
    const uint32_t interval = sample_rates[rate];
    const uint32_t present = Time_to_seconds() - PRESENT_MARGIN;
    // Puts the present on the grid that start defines, so a cut end still falls on a sample time.
    // With interval 60, start 130 and present 1000 this is 960 + 10 = 970, which is 14 intervals
    // after start.
    const uint32_t now = present / interval * interval + start % interval;
    if (now < start)
        return RESULT_FUTURE;
    if (now < end)
        end = now;
    n = Count(rate);
    if (n > SAMPLES_MAX || n < 1 || OUT_SAMPLES_AT + n * width > SAMPLES_END_MAX)
        return RESULT_TOO_MANY;

    // The page that holds the span, from the history store.
    std::memset(&page_msg, 0, sizeof page_msg);
    const HIST_REQUEST q{now, start, end, static_cast<uint16_t>(index + 1), static_cast<uint8_t>(rate), 0};
    const uint32_t stamp = pv::hist_ldp_create_time(index);
    std::memcpy(page_msg.payload, &q, sizeof q);
    // The LDP's creation time follows directly behind the request in the payload.
    std::memcpy(page_msg.payload + sizeof q, &stamp, sizeof stamp);
    page_msg.length = HIST_REQUEST_LENGTH;
    Hist_page_fetch(&page_msg, HIST_SAMPLES_WEB);
    const HIST_PAGE* page = reinterpret_cast<const HIST_PAGE*>(page_msg.payload);
    HIST_REQUEST reply;
    std::memcpy(&reply, &page->hdr, sizeof reply);
    const int32_t page_rate = Rate_or_default(reply.rate);

    // Rate, start and end have been read by now, so their bytes may be overwritten. The zeros also
    // serve as the samples that the loop below skips.
    std::memset(f + OUT_PAGE_RATE_AT, 0, SAMPLES_CLEAR);
    f[OUT_PAGE_RATE_AT] = static_cast<uint8_t>(page_rate);
    f[OUT_RATE_AT] = static_cast<uint8_t>(rate);
    Put_le32(f + OUT_START_AT, start);
    Put_le32(f + OUT_END_AT, end);
    f[OUT_COUNT_AT] = static_cast<uint8_t>(n);
    f[OUT_TYPE_AT] = data_type;
    int32_t pos = OUT_SAMPLES_AT;
    // Without a usable page the reply is the header alone, 28 bytes long, with the count byte
    // still holding n.
    if (reply.status == HIST_STATUS_REFUSED || reply.rate == 0)
        return pos;
    HIST_CURSOR c;
    Hist_cursor_init(&c, &page->hdr, page->samples, static_cast<uint8_t>(page_rate), data_type);
    const uint32_t last = reply.end < end ? reply.end : end;
    for (int64_t k = 0; k < n; ++k) {
        const uint32_t t = start + static_cast<uint32_t>(k) * interval;
        if (t < reply.begin) {
            // Advancing the position keeps sample k at byte 28 + k * width even when the page
            // begins later than start.
            pos += width;   // before the page: a zero sample
            continue;
        }
        // Times after the page's end are left off, so the reply can hold fewer samples than its
        // count byte gives.
        if (t > last)
            break;
        Hist_cursor_seek(t, &c);
        // Values at or below the mark limit are marks rather than readings and go out as zero.
        const int32_t v = c.value <= HIST_MARK_LIMIT ? 0 : c.value;
        // Samples go low byte first: 300 in two bytes is 44, 1. A negative value keeps its two's
        // complement form, so -2 becomes 254, 255.
        for (int32_t b = 0; b < width; ++b)
            f[pos + b] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b));
        pos += width;
    }
    return pos;
}

void Vip_history_install()
{
    // Both handlers are local to this file and are reached only through this registration.
    Vip_set_handler(VIP_SUB_HIST_CFG, Vip_hist_cfg);
    Vip_set_handler(VIP_SUB_SAMPLES, Vip_samples);
}
