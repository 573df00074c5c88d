#include "system/offl.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/histcommon.h"
#include "db_gen/param_values.h"
#include "db_gen/pv.h"
#include "flash/histdefs.h"
#include "flash/histfiles.h"
#include "flash/histname.h"
#include "flash/histread.h"
#include "host/host_install.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "link/dbif.h"
#include "link/linkmsg.h"
#include "system/run81exec.h"

#include <cstring>
#include <iterator>

namespace {
constexpr int32_t LDP_COUNT = HIST_LDP_MAX;
constexpr int32_t RATE_COUNT = HIST_RATE_COUNT;
constexpr int32_t PAGE_LDP_AT = HIST_PAGE_DATA + 12;   // the LDP field of the reply page's header

uint16_t Get16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
uint32_t Get32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

bool Archive_page(int32_t page) { return page >= HIST_ARC_FIRST && page <= HIST_ARC_BASE + max_flash_hist_pages; }

// An older page of the LDP that a link may lead to: an archive page of the LDP's current stamp
// that lies wholly before `newer`.
bool Older_archive_page(int32_t link, int32_t ldp, const HIST_PAGE_HDR& newer, HIST_PAGE_HDR* out)
{
    if (!Archive_page(link) || Hist_archead_get(out, link) == 0)
        return false;
    return out->ldp == ldp && out->create_time == Hist_ldp_stamp(ldp) && out->start < newer.start &&
           out->end < newer.end;
}

// The I/O point of a logged point: bytes 14, 15 and 17 of a list record.
void Point_bytes(uint8_t* rec, BDPT_KIND kind, uint8_t first_index)
{
    BDPT_REC p{};
    Bdpt_lookup(&p, kind, first_index);
    if (kind == BDPT_KIND_EM && p.node >= 1) {
        // A meter behind the node is logged through its input point.
        const int32_t meter = Db_getval(emon_octl_to_emon, p.node);
        if (meter >= 1) {
            const EMON_IS_AN_EMON type = Db_getval_of<emon_is_an_emon>(meter);
            if (type == EMON_IS_AN_EMON_PULSE || type == EMON_IS_AN_EMON_PULSE_VOL)
                Bdpt_lookup(&p, BDPT_KIND_SI, Db_getval(emon_pulse_input, meter));
            else if (type == EMON_IS_AN_EMON_ECI_KW)
                Bdpt_lookup(&p, BDPT_KIND_SI, Db_getval(emon_eci_kw_input, meter));
        }
    }
    rec[14] = p.channel ? p.channel : p.node;
    rec[15] = p.node;
    rec[16] = 0;
    rec[17] = p.board;
}

// 920: the list from the LDP after the one asked.
void Ldp_list(MSG_BUF* m)
{
    const int32_t start = m->length == 0 ? 0 : Get16(m->payload);
    int32_t total = 0;
    for (int32_t ldp = start + 1; ldp >= 1 && ldp <= LDP_COUNT; ++ldp) {
        const uint32_t oldest = Offl_oldest_sample_time(ldp);
        if (oldest == 0)
            continue;
        const int32_t i = ldp - 1;
        uint8_t rec[OFFL_RECORD_FIXED + HIST_NAME_SIZE] = {};
        Put32(rec, oldest);
        Put32(rec + 4, Hist_dram_page(i)->hdr.end);
        Put16(rec + 8, static_cast<uint16_t>(ldp));
        const uint8_t kind = static_cast<uint8_t>(pv::hist_ldp_node_type(i));
        rec[10] = kind;
        rec[11] = pv::hist_ldp_data_type(i);
        rec[12] = pv::hist_ldp_param_type(i);
        rec[13] = pv::hist_ldp_samp_rate(i);
        Point_bytes(rec, Bdpt_kind_from_number(kind), pv::hist_ldp_param_args(i, 0));
        rec[18] = Offl_point_subkind(i);
        rec[19] = 0;
        char* name = reinterpret_cast<char*>(rec + OFFL_RECORD_FIXED);
        Hist_point_name_text(name, pv::hist_ldp_node_type(i), pv::hist_ldp_param_num(i), pv::hist_ldp_param_args(i, 0),
                             pv::hist_ldp_param_args(i, 1), pv::hist_ldp_param_args(i, 2));
        const int32_t size = OFFL_RECORD_FIXED + static_cast<int32_t>(strnlen(name, HIST_NAME_SIZE - 1)) + 1;
        // A record that would pass the payload waits for the next request, which continues
        // after the last LDP sent.
        if (static_cast<size_t>(total + size) > MSG_PAYLOAD_MAX)
            break;
        std::memcpy(m->payload + total, rec, static_cast<size_t>(size));
        total += size;
        if (total > OFFL_LIST_FULL)
            break;
    }
    Offl_reply(m, UMSG_HIST_LDP_LIST_REPLY, static_cast<uint16_t>(total));
}

// 922: one page of an LDP.
void Ldp_page(MSG_BUF* m)
{
    uint8_t req[OFFL_PAGE_REQUEST_LEN];
    std::memcpy(req, m->payload, sizeof req);
    const uint32_t from = Get32(req + 4);
    const uint32_t to = Get32(req + 8);
    const uint16_t ldp = Get16(req + 12);
    const uint16_t page = Get16(req + 14);
    int32_t found = 0;
    HIST_PAGE* buf = reinterpret_cast<HIST_PAGE*>(m->payload);
    if (ldp >= 1 && ldp <= LDP_COUNT && Hist_ldp_in_use(ldp)) {
        uint8_t rate = pv::hist_ldp_samp_rate(ldp - 1);
        if (rate >= RATE_COUNT)
            rate = 0;
        const uint32_t interval = sample_rates[rate];
        const uint32_t search = from < interval ? 1 : from - interval + 1;
        Put16(m->payload + PAGE_LDP_AT, 0);
        found = Hist_page_find(buf, page, ldp, search, to);
    }
    if (found == 0) {
        Put16(m->payload, ldp);
        Offl_reply(m, UMSG_HIST_LDP_PAGE_REPLY, sizeof ldp);
        return;
    }
    HIST_PAGE_HDR older{};
    if (!Older_archive_page(buf->hdr.prev, ldp, buf->hdr, &older))
        buf->hdr.prev = OFFL_LINK_NONE;
    Offl_reply(m, UMSG_HIST_LDP_PAGE_REPLY, HIST_PAGE_SIZE);
}

struct PARM_CODE {
    uint16_t pnum;
    uint8_t code;
};
constexpr PARM_CODE SUBKIND_59X[] = {
    {octl_case_temp, 1}, {octl_target_temp, 2}, {octl_hist_defrost_temp, 3}, {octl_hist_gas_temp, 4},
    {octl_hist_liq_temp, 5}, {octl_hist_super_heat, 6}, {octl_valve_od, 7}, {octl_regulator_status, 8},
};
constexpr PARM_CODE SUBKIND_EM[] = {
    {octl_emon_cur_kw, 1}, {octl_emon_acc_kwh_hourly, 2}, {octl_emon_acc_kwh_daily, 3},
};
constexpr PARM_CODE SUBKIND_RX[] = {
    {octl_rxt_output_pct_in, 1}, {octl_rxt_output_hz_in, 2}, {octl_rxt_drv_current_in, 3},
};
constexpr PARM_CODE SUBKIND_CM[] = {
    {octl_bitz_comp_status, 1}, {octl_bitz_loader_1, 2}, {octl_bitz_loader_2, 3}, {octl_bitz_oil_valve, 4},
};
// Second index to code, from index 0 on.
constexpr uint8_t SUBKIND_RT[] = {0, 9, 10, 11, 12, 13, 14, 15, 16, 6, 7, 8, 1, 2, 3, 5, 4, 17, 18, 19, 20};
constexpr uint8_t SUBKIND_DM[] = {0, 0, 0, 0, 0, 14, 0, 0, 1, 2, 4, 5, 6, 7, 8, 9, 3};
constexpr uint8_t SUBKIND_DC[] = {0, 0, 0, 9, 10, 11, 12, 13, 15, 14, 1, 2, 3, 4, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8};
constexpr uint8_t CT_INDEX_MAX = 44;

template <size_t N>
uint8_t By_parm(const PARM_CODE (&table)[N], uint16_t pnum)
{
    for (const PARM_CODE& c : table)
        if (c.pnum == pnum)
            return c.code;
    return 0;
}
template <size_t N>
uint8_t By_index(const uint8_t (&table)[N], uint8_t index)
{
    return index < N ? table[index] : 0;
}
}  // namespace

void Offl_reply(MSG_BUF* m, uint16_t code, uint16_t length)
{
    m->code = code;
    m->destination = m->source;
    m->source = static_cast<uint16_t>(this_unit_addr << 8 | OFFL_ID);
    m->command = CMD_WRITE;
    m->length = length;
    Count_msg_done(OFFL_ID);
    Send_task_msg(m);
}

uint32_t Offl_oldest_sample_time(int32_t ldp)
{
    if (ldp < 1 || ldp > LDP_COUNT || !Hist_ldp_in_use(ldp))
        return 0;
    HIST_PAGE_HDR h = Hist_dram_page(ldp - 1)->hdr;
    if (h.ldp != ldp)
        return 0;
    // Back along the chain while each page is an older one of this LDP's configuration; the
    // archive is a ring, so a page may stand for a newer one: the walk is bounded by its size.
    HIST_PAGE_HDR older{};
    for (int32_t steps = 0; steps <= max_flash_hist_pages && Older_archive_page(h.prev, ldp, h, &older); ++steps)
        h = older;
    return h.start;
}

uint8_t Offl_point_subkind(int32_t i)
{
    if (i < 0 || i >= LDP_COUNT)
        return 0;
    const uint16_t pnum = pv::hist_ldp_param_num(i);
    const uint8_t index = pv::hist_ldp_param_args(i, 1);
    switch (pv::hist_ldp_node_type(i)) {
    case BDPT_KIND_59X: return By_parm(SUBKIND_59X, pnum);
    case BDPT_KIND_RT: return By_index(SUBKIND_RT, index);
    case BDPT_KIND_EM: return By_parm(SUBKIND_EM, pnum);
    case BDPT_KIND_LP: return index;
    case BDPT_KIND_RX: return By_parm(SUBKIND_RX, pnum);
    case BDPT_KIND_CM: return By_parm(SUBKIND_CM, pnum);
    case BDPT_KIND_DM: return By_index(SUBKIND_DM, index);
    case BDPT_KIND_CT: return index >= 1 && index <= CT_INDEX_MAX ? index : 0;
    case BDPT_KIND_DC: return By_index(SUBKIND_DC, index);
    case BDPT_KIND_CH: return index;
    default: return 0;
    }
}

void Offl_task(MSG_BUF* m)
{
    Note_task_run(OFFL_ID);
    if (m->kind != MSG_DATA) {
        Release_buffer(m, OFFL_ID);
        return;
    }
    if (m->length > MSG_PAYLOAD_MAX)
        m->length = MSG_PAYLOAD_MAX;
    // A short request reads zeros beyond its length.
    std::memset(m->payload + m->length, 0, MSG_PAYLOAD_MAX - m->length);
    switch (m->code) {
    case UMSG_RUN81:
        // Remote commands list, delete, rename and unpack files: only for the units that may
        // change this one (history reads are served to any).
        if (!Dbif_may_change(m->source >> 8, Msg_port(m), "a remote command (826)")) {
            Release_buffer(m, OFFL_ID);
            return;
        }
        Run81_execute(m);
        Count_msg_done(OFFL_ID);
        Send_task_msg(m);
        return;
    case UMSG_HIST_LDP_LIST:
        Ldp_list(m);
        return;
    case UMSG_HIST_LDP_PAGE:
        Ldp_page(m);
        return;
    default:
        Release_buffer(m, OFFL_ID);
        return;
    }
}

// The controller's OFFL; the front end has none.  Only its row reaches it.
extern "C" void Offl_task_install()
{
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Task_install(OFFL_ID, Offl_task);
}

namespace {
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "system/offl:OFFL", Offl_task_install};
}  // namespace
