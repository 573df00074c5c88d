/*
 * Stands in for the field hardware of the refrigeration suites: it gives database points
 * addresses, records node messages in place of the I/O network task, and steps the temperatures of
 * a display case. Points are allocated and addressed first; their values are then read and written
 * straight in the current-value arrays, at the point number minus one. A model second runs as
 * feed, step, publish, so that the sensors follow the outputs. The address counters and the
 * recorded messages are shared by the whole process until the registered reset clears them.
 */
#include "tests/support/circuit_plant.h"
#include "tests/support/tasks.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "db/changes/chg_refr_util.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "nodes/gnmsg.h"
#include "host/host_reset.h"

namespace {
BDPT_KIND_TABLE<int32_t, POINT_KIND_COUNT> next_address;
std::vector<NODE_MSG> node_msgs;

// After a reset each kind's addresses start at 301 again and no earlier message can turn up in the
// next take.
void Circuit_plant_reset()
{
    next_address = {};
    node_msgs.clear();
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "tests/circuit_plant", Circuit_plant_reset};

// The fields and payload are copied out before the buffer is released, since it must not be read
// afterwards. A null message is ignored.
void Capture_ioid(MSG_BUF* m)
{
    if (!m)
        return;
    NODE_MSG n;
    n.destination = m->destination;
    n.source = m->source;
    n.code = m->code;
    n.sub_address = m->sub_address;
    n.tag = m->tag;
    n.command = m->command;
    n.flags = m->flags;
    n.payload.assign(m->payload, m->payload + m->length);
    node_msgs.push_back(n);
    Release_buffer(m, IOID_ID);
}
}   // namespace

int32_t Plant_next_address(BDPT_KIND kind)
{
    // Board addresses: board points 1 to 8 of nodes 1 up, one kind after another.
    const int32_t k = next_address[kind]++;
    // The eighth point of a kind (k = 7) is node 1, point 8, address 1001; the ninth (k = 8) is
    // node 2, point 1, address 302.
    const int32_t node = 1 + k / 8, point = 1 + k % 8;
    return 200 + point * 100 + node;
}

namespace {
// The kind's point index table names the point at an entry, as the point inventory keeps it.
void Index_entry(BDPT_KIND kind, int64_t entry, int32_t point)
{
    const POINT_KIND_REC& k = POINT_KIND_DEF[kind];
    const int32_t di = Db_parm_index(k.index_pnum);
    // A kind without a known index table, or an entry beyond its end, leaves the table as it was.
    if (di < 0 || entry < 0 || entry >= Db_parm_elements(di))
        return;
    static_cast<uint8_t*>(parm_def[di].storage)[entry] = static_cast<uint8_t>(point);
}
}

void Plant_store(int32_t pnum, int32_t value, int32_t i1, int32_t i2, int32_t i3)
{
    Chg_store_direct(pnum, value, i1, i2, i3);
}

void Plant_set_address(BDPT_KIND kind, int32_t point, int32_t address)
{
    // A free entry is allocated first, as the database allocates one: an address is only given
    // to an allocated point.
    if (Db_getval(POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, point) == BDPT_SLOT_FREE)
        Db_point_entry_put(BDPT_NOT_CONFIGURED, kind, point);
    Db_putval(address, POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, point);
    // Board addresses (301-1099) of the I/O kinds: entry (node - 1) x points per node + point.
    if (kind <= BDPT_KIND_VO && address >= 301 && address <= 1099) {
        // Address 402 splits into node 2 and board point 2. With 8 points per node, taken from the
        // low byte of the kind's flags, its zero-based entry is (2 - 1) x 8 + 2 - 1 = 9.
        const int32_t node = address % 100, board_point = (address - 200) / 100;
        const int32_t per_node = static_cast<int32_t>(POINT_KIND_DEF[kind].flags & 0xff);
        Index_entry(kind, static_cast<int64_t>(node - 1) * per_node + board_point - 1, point);
    } else if (kind > BDPT_KIND_VO && address >= 1 && address <= 199) {
        Index_entry(kind, address - 1, point);
    }
}

int32_t Plant_assign_address(int32_t assign_pnum, int32_t point, int32_t address)
{
    const BDPT_KIND kind = parm_def[Db_parm_index(assign_pnum)].point_kind;
    // A point number of 0 from an assignment that gave none is passed on as 0, before any table is
    // touched.
    if (point <= 0 || kind > BDPT_KIND_LAST)
        return 0;
    Plant_set_address(kind, point, address);
    return point;
}

int32_t Plant_free_point(BDPT_KIND kind)
{
    // A slot is taken in its value class when any kind of that class has an address for it.
    const bool digital = kind == BDPT_KIND_OI || kind == BDPT_KIND_RO;
    // The two kinds of a class share one slot numbering, so a slot held by an input cannot also be
    // handed out as a relay. Both address tables must show it free.
    const BDPT_KIND pair[2] = {digital ? BDPT_KIND_OI : BDPT_KIND_SI, digital ? BDPT_KIND_RO : BDPT_KIND_VO};
    for (int32_t p = 255; p >= 1; --p) {
        bool free = true;
        for (const BDPT_KIND k : pair) {
            const int32_t di = Db_parm_index(POINT_KIND_DEF[k].addr_pnum);
            free &= static_cast<const uint16_t*>(parm_def[di].storage)[p - 1] == BDPT_SLOT_FREE;
        }
        if (free) {
            Plant_set_address(kind, p, Plant_next_address(kind));
            return p;
        }
    }
    return 0;
}

float Plant_anlg(int32_t p) { return static_cast<float>(pv::anlg_current_value(p - 1)) / 10.0f; }
void Plant_set_anlg(int32_t p, float v)
{
    // Values are stored in tenths and rounded to the nearest: 35.96 becomes 360 and reads back as
    // 36.0.
    pv::anlg_current_value(p - 1) = static_cast<int16_t>(std::lround(v * 10.0f));
}
int32_t Plant_digi(int32_t p) { return pv::digi_current_value(p - 1); }
void Plant_set_digi(int32_t p, int32_t v) { pv::digi_current_value(p - 1) = static_cast<uint8_t>(v); }

void Plant_node(BDPT_KIND kind, int32_t slot, int32_t node, int32_t sg, int32_t ct)
{
    const POINT_KIND_REC& k = POINT_KIND_DEF[kind];
    // Addressing comes first because it also allocates a free slot, which the tag is then written
    // to.
    Plant_set_address(kind, slot, node);
    char tag[18];
    std::snprintf(tag, sizeof tag, "SG%02dCT%02d", sg, ct);
    Db_puts(tag, k.tag_pnum, DB_IDX_POINT, slot);
    pv::dbsy_node_status(kind, node - 1) = 1;
}

void Plant_capture_node_msgs()
{
    Install_task(IOID_ID, Capture_ioid);
    node_msgs.clear();
}

std::vector<NODE_MSG> Plant_take_node_msgs()
{
    // Messages still queued reach the capture only when its task runs, so pending tasks are run
    // before the list is emptied.
    Run_all_pending_tasks();
    std::vector<NODE_MSG> out;
    out.swap(node_msgs);
    return out;
}

float Case_model_feed(const CASE_MODEL& m)
{
    // A valve takes precedence over a solenoid. Its value is in tenths of a percent, so 1000 is
    // fully open and gives 1.0.
    if (m.valve)
        return static_cast<float>(pv::anlg_current_value(m.valve - 1)) / 1000.0f;
    return m.solenoid && pv::digi_current_value(m.solenoid - 1) ? 1.0f : 0.0f;
}

float Case_model_second(CASE_MODEL* m, float feed, bool heater)
{
    feed = feed < 0.0f ? 0.0f : (feed > 1.0f ? 1.0f : feed);
    const bool door = m->door && pv::digi_current_value(m->door - 1);
    const bool heating = heater && m->coil < m->heater_limit;
    // With the default rates, air at 36, coil at 10 and full feed, the coil gains 0.26 from the
    // air and loses 0.25, ending at 10.01. The heater adds nothing once the coil has reached its
    // limit.
    m->coil += (m->air - m->coil) * m->coil_exchange - feed * m->cool_rate + (heating ? m->heat_rate : 0.0f);
    if (m->coil < -30.0f)
        m->coil = -30.0f;
    // The air exchanges with the coil temperature just computed, so the order matters. Continuing
    // the example, it gains 0.018 from the store and loses about 0.052 to the coil, a fall of
    // about 2 degrees a minute.
    m->air += (m->store - m->air) * (m->warm_rate + (door ? m->door_rate : 0.0f)) +
              (m->coil - m->air) * m->air_exchange;
    return feed;
}

void Case_model_publish(const CASE_MODEL& m)
{
    if (m.temp_point)
        Plant_set_anlg(m.temp_point, m.air);
    if (m.term_point) {
        Plant_set_anlg(m.term_point, m.term_stuck ? m.term_stuck_at : m.coil);
        // The error flag is written on every publish, so clearing term_failed also clears the
        // error. The temperature is stored even while the sensor counts as failed.
        pv::raw::anlg_value_error(m.term_point - 1) = m.term_failed ? 1 : 0;
    }
}

bool Plant_generic_empty_reply(const NODE_MSG& sent, MSG_BUF* reply)
{
    constexpr uint8_t EMPTY_REPLY = 32;
    // An empty payload counts as command 0 and gets no reply. The reply buffer is written only
    // when the function returns true.
    const uint8_t cmd = sent.payload.empty() ? 0 : sent.payload[0];
    if (sent.code != GN_MSG_CODE || (cmd != 1 && cmd != 3 && cmd != 5))
        return false;
    *reply = MSG_BUF{};
    reply->kind = MSG_DATA;
    reply->code = sent.code;
    // Source and destination are swapped and the tag is kept, so the reply goes back to the sender
    // and can be matched to its request.
    reply->source = sent.destination;
    reply->destination = sent.source;
    reply->tag = sent.tag;
    reply->command = EMPTY_REPLY;
    return true;
}
