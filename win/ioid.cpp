/*
 * Simulates the field network as one kernel task driven by messages. The first INITIALIZE creates
 * the kernel timer and a later one resets the tables and starts it; from then on a timer message
 * runs the jobs that are due and arms the timer again. The refresh jobs walk the database's module
 * and point lists and write a last-heard time and an online status. A data message is answered, or
 * released without an answer; node parameter requests are walked item by item over an image read
 * from the node's file, which is written back only when the walk succeeded. Between messages the
 * task keeps just its timer id and a first-start flag, the rest being in the database and the
 * image files.
 */
#include "win/ioid.h"

#include <cstdio>
#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/common/iocalc.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "flash/fileio.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "kernel/util.h"
#include "nodes/nodekind.h"
#include "system/byteorder.h"
#include "system/smon.h"

namespace {

struct IOID_STATE {
    int32_t timer_id;
    uint8_t first_init;   // the first INITIALIZE only creates the timer
};
// A timer id below 0 means that no timer exists yet; Ioid_create_timer and Ioid_start_timer both
// test for it.
constexpr IOID_STATE IOID_START{-1, 1};
IOID_STATE ioid = IOID_START;

// ---- Jobs ----

struct JOB_ROW {
    // A function rather than a number, so that the interval is read from the database at each tick
    // and a changed parameter takes effect without a restart.
    int16_t (*interval)();
    void (*run)();
};
void Job_recalc() { Recalc_dirty_points(); }
void Job_watchdog() { Check_io_point_timeouts(); }
void Job_alarm_echelon() {}   // the simulated network has no echelon alarms to poll
// The rows stand in the order of IOID_JOB, because the row's index also selects its element of
// syst_io_countdown.
constexpr JOB_ROW JOBS[IOID_JOB_COUNT] = {
    {[] { return pv::syst_input_node_interval(); }, Ioid_refresh_inputs},
    {[] { return pv::syst_octl_msg_interval(); }, Ioid_refresh_nodes},
    {[] { return pv::syst_calc_point_interval(); }, Job_recalc},
    {[] { return pv::syst_output_node_interval(); }, Ioid_refresh_outputs},
    {[] { return pv::syst_bcast_send_interval(); }, Ioid_refresh_broadcasts},
    {[] { return pv::syst_chk_offline_interval(); }, Job_watchdog},
    {[] { return pv::syst_alm_echelon_interval(); }, Job_alarm_echelon},
};

constexpr uint8_t ONLINE = 1;
constexpr uint8_t RECEIVED_BY_BROADCAST = 2;
constexpr uint8_t CAL_STYLE_DIGITAL = 35, CAL_STYLE_ANALOG = 45;
// Upper bound of the walk over cal_depend_order, which ends earlier at the first 0.
constexpr int32_t CAL_ORDER_MAX = 208;
// Bytes of a point-list entry.
constexpr int PL_KIND = 0, PL_BOARD_POINT = 2, PL_BCAST = 3, PL_NODE = 4, PL_CAL = 6;
// The alarm definitions of the communication alarms, forced clear at start.
constexpr ALARM_DEF_NUM COMM_ALARMS[] = {ALARM_DEF_IO_COMM_ERROR, ALARM_DEF_RCO_COMM_ERROR, ALARM_DEF_RCV_COMM_ERROR,
                                     ALARM_DEF_CAL_COMM_ERROR};
constexpr int32_t ALARM_FORCED_CLEAR = 255;
constexpr char CLEAR_STATUSES[] = "CLEARNODESTATUSES";

int32_t Now() { return pv::syst_current_on_sec(); }

// Heard now: the time, and the status set to online unless it is (a put only on a change).
void Heard_node(BDPT_KIND node_kind, int32_t addr, int32_t now)
{
    // The pv accessors count kinds and addresses from 0, while Gl_putval counts them from 1:
    // address 5 is element 4 here and index 5 in the put. The time is stored directly; only the
    // status goes through Gl_putval.
    const int32_t kind = Bdpt_kind_number(node_kind);   // the row of the per-kind node tables
    pv::dbsy_last_msg_time(node_kind, addr - 1) = now;
    if (pv::dbsy_node_status(node_kind, addr - 1) != ONLINE)
        Gl_putval(ONLINE, dbsy_node_status, kind + 1, addr);
}
void Heard_rco(int32_t addr, int32_t module, int32_t now)
{
    // Both numbers become indexes after subtracting 1, so an RCO list entry without a module byte
    // must stop here.
    if (addr < 1 || module < 1)
        return;
    pv::dbsy_last_msg_time_rco(addr - 1, module - 1) = now;
    if (pv::dbsy_node_status_rco(addr - 1, module - 1) != ONLINE)
        Gl_putval(ONLINE, dbsy_node_status_rco, addr, module);
}
// value_class counts from 1 here: 1 is the analog row 0 of the tables, 2 the digital row 1.
void Heard_rcv(int32_t value_class, int32_t point, int32_t now)
{
    pv::dbsy_last_msg_time_rcv(value_class - 1, point - 1) = now;
    if (pv::dbsy_point_status_rcv(value_class - 1, point - 1) != ONLINE)
        Gl_putval(ONLINE, dbsy_point_status_rcv, value_class, point);
}
void Heard_cal(int32_t point, int32_t now)
{
    pv::dbsy_last_msg_time_cal(point - 1) = now;
    if (pv::dbsy_point_status_cal(point - 1) != ONLINE)
        Gl_putval(ONLINE, dbsy_point_status_cal, point);
}

// The module-list entries of the given I/O kinds (16 GN only with a module byte), and the RCO
// modules, marked heard.
void Refresh_modules(BDPT_KIND kind_a, BDPT_KIND kind_b)
{
    // One time is taken for the whole pass, so that all entries marked by it carry the same
    // second.
    const int32_t now = Now();
    for (int32_t e = 0; e < DBSY_MODULE_LIST_MAX; ++e) {
        const uint8_t(&m)[3] = pv::dbsy_module_list(e);
        const BDPT_KIND kind = Bdpt_kind_from_number(m[0]);
        const int32_t addr = m[1], module = m[2];
        // The list is packed: the first entry with address 0 ends it. This also keeps addr - 1
        // from going below 0 in the calls that follow.
        if (addr == 0)
            break;
        // GN modules and RCO modules are marked whichever pair of kinds is asked for, so both the
        // input job and the output job refresh them.
        if (kind == kind_a || kind == kind_b || (kind == BDPT_KIND_GN && module != 0))
            Heard_node(kind, addr, now);
        else if (kind == BDPT_KIND_RCO)
            Heard_rco(addr, module, now);
    }
}

// ---- Node requests ----

constexpr uint16_t CODE_59X = 255, CODE_RT = 254, CODE_EM = 849, CODE_RX = 850;
constexpr uint16_t CODE_DM = 847, CODE_CT = 870, CODE_DC = 872, CODE_GN = 890;
constexpr uint8_t RC_WRITE_ACK = 0, RC_WRITE_ACK_LONG = 19, RC_READ = 1, RC_READ_LONG = 20, RC_WRITE_QUIET = 2;
constexpr uint8_t SUB_ADDRESS_ALL = 255;
constexpr uint8_t RT_ESCAPE = 254;
constexpr int32_t NODE_TABLE_ENTRIES = DIM_SIZE_OCTL;
constexpr int32_t NODE_ADDR_MAX = 199;

enum REQ_MODE { REQ_NONE, REQ_READ, REQ_WRITE_ACK, REQ_WRITE_QUIET };

REQ_MODE Request_mode(uint8_t rc)
{
    switch (rc) {
    case RC_WRITE_ACK: case RC_WRITE_ACK_LONG: return REQ_WRITE_ACK;
    case RC_READ: case RC_READ_LONG: return REQ_READ;
    case RC_WRITE_QUIET: return REQ_WRITE_QUIET;
    default: return REQ_NONE;
    }
}

// The request sent back to its sender: addresses exchanged, no payload, the return code.
void Answer_with_request(MSG_BUF* m, uint8_t rc)
{
    const uint16_t source = m->source;
    m->source = m->destination;
    m->destination = source;
    m->length = 0;
    m->command = rc;
    Send_task_msg(m);
}

void Empty_reply(MSG_BUF* m)
{
    // The conversion comes first, while the message still has its length and payload; the next
    // call sets the length to 0.
    Swap_msg_byte_order(m, MSG_OUTGOING);
    Answer_with_request(m, IOID_RC_OK);
}

// The address of entry e (0-119) of the kind's node table.
int32_t Node_table_address(BDPT_KIND kind, int32_t e)
{
    switch (kind) {
    case BDPT_KIND_59X: return pv::dbsy_octl_59_bdpt_num(e);
    case BDPT_KIND_RT: return pv::dbsy_octl_rt_bdpt_num(e);
    case BDPT_KIND_EM: return pv::dbsy_octl_em_bdpt_num(e);
    case BDPT_KIND_RX: return pv::dbsy_octl_rx_bdpt_num(e);
    default: return 0;
    }
}

// The state of one request. It is kept across all nodes a group or broadcast write reaches, so the
// status of one node decides whether the next is served. out is null for a quiet write, which has
// no reply; only reads use it, and a read always has one.
struct WALK {
    BDPT_KIND kind;
    int32_t row;        // the kind's row of the node layer's tables (NODE_KIND_DEF, byte order)
    bool read;
    const uint8_t* req;
    int32_t req_len;
    uint8_t* out;       // the reply's payload (reads)
    int32_t out_used;
    uint8_t status;
};

// The item key at *pos: the list index, and the key's bytes; false when it runs past the payload.
bool Read_key(const WALK& w, int32_t* pos, int32_t* index)
{
    const int32_t count = NODE_KIND_DEF[w.row].parm_count;
    if (w.kind == BDPT_KIND_RX) {
        // An RX key is a two-byte number, high byte first, that is looked up among the remote
        // numbers of the parameter list: bytes 1 and 44 mean 300.
        if (*pos + 2 > w.req_len)
            return false;
        const int32_t number = w.req[*pos] << 8 | w.req[*pos + 1];
        *pos += 2;
        *index = count;
        for (int32_t i = 0; i < count; ++i)
            if (NODE_KIND_DEF[w.row].parms[i].remote == number) {
                *index = i;
                break;
            }
        return true;
    }
    // Needs *pos below req_len, which the loop of Walk_items guarantees.
    int32_t n = w.req[(*pos)++];
    // RT numbers from 254 up take a second byte that is added to the first: 254 then 95 gives 349,
    // the last RT slot. Larger sums, up to 510, are refused by the slot check in Walk_items.
    if (w.kind == BDPT_KIND_RT && n >= RT_ESCAPE) {
        if (*pos >= w.req_len)
            return false;
        n += w.req[(*pos)++];
    }
    *index = n;
    return true;
}

// Walks the request's items over one node's image; the status is left 32 or set to the failure.
void Walk_items(WALK& w, uint8_t* image, int32_t slots)
{
    const uint8_t fail = w.read ? IOID_RC_READ_FAILED : IOID_RC_WRITE_FAILED;
    int32_t pos = 0;
    while (pos < w.req_len) {
        // A full reply ends the walk with the status still good, so the sender gets the items that
        // fitted. The test comes before an item: starting at 499 bytes, a two-byte key and a
        // 21-byte value bring the reply to 522 at most.
        if (w.read && w.out_used >= IOID_READ_REPLY_MAX)
            return;
        const int32_t key_at = pos;
        int32_t index = 0;
        if (!Read_key(w, &pos, &index)) {
            w.status = fail;
            return;
        }
        // The index is checked against both the parameter list and the image's slots before it is
        // used, so neither table is read past its end. The size limit of 21 keeps a value inside
        // its 24-byte slot.
        const int32_t size = index < NODE_KIND_DEF[w.row].parm_count && index < slots ? Octl_param_size(w.row, index) : -1;
        if (size < 1 || size > IOID_SLOT_VALUE_MAX) {
            w.status = fail;
            return;
        }
        uint8_t* slot = image + index * IOID_SLOT_BYTES;
        const bool text = NODE_KIND_DEF[w.row].parms[index].dtype == ND_TEXT;
        if (w.read) {
            // The key is echoed in the form it came in, one or two bytes, so that the sender can
            // match each value to its key.
            const int32_t key_len = pos - key_at;
            std::memcpy(w.out + w.out_used, w.req + key_at, static_cast<size_t>(key_len));
            w.out_used += key_len;
            if (text) {
                // The search stops at size - 1, so a slot without a zero still gives a bounded
                // text, and the zero is added afterwards.
                const int32_t n = static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(slot), static_cast<size_t>(size - 1)));
                std::memcpy(w.out + w.out_used, slot, static_cast<size_t>(n));
                w.out[w.out_used + n] = 0;
                w.out_used += n + 1;
            } else {
                // Onto the node network in the link's order; the reply's conversion turns it back.
                std::memcpy(w.out + w.out_used, slot, static_cast<size_t>(size));
                Swap_node_value(w.out + w.out_used, static_cast<size_t>(size), w.kind, index);
                w.out_used += size;
            }
            continue;
        }
        if (text) {
            const void* zero = std::memchr(w.req + pos, 0, static_cast<size_t>(w.req_len - pos));
            if (!zero) {   // a text travels with its zero
                w.status = fail;
                return;
            }
            const int32_t n = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - (w.req + pos));
            // A text too long for its parameter is cut, not refused. With size 21 and 25
            // characters sent, 20 are kept, the zero goes to slot[20], and pos still moves 26
            // bytes on, past the whole text, to the next key.
            const int32_t kept = n < size - 1 ? n : size - 1;
            std::memcpy(slot, w.req + pos, static_cast<size_t>(kept));
            slot[kept] = 0;
            pos += n + 1;
        } else {
            // A value cut off by the end of the payload fails the request. Items before it have
            // changed only the image in memory, which Serve_node then does not write.
            if (pos + size > w.req_len) {
                w.status = fail;
                return;
            }
            // The request came off the node network in the link's order; the node keeps it in
            // the host's.
            std::memcpy(slot, w.req + pos, static_cast<size_t>(size));
            Swap_node_value(slot, static_cast<size_t>(size), w.kind, index);
            pos += size;
        }
    }
}

void Serve_node(WALK& w, int32_t address)
{
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, w.kind, address);
    // The status stays as it was, so a write to several nodes goes on with the next table entry.
    if (rec.kind == BDPT_KIND_INVALID || rec.point == 0)
        return;   // no such node configured
    // One buffer for all calls, sized for the largest image (RT, 350 slots of 24 bytes) and kept
    // off the task's stack. Ioid_read_image fills it anew for each node, so nothing carries over
    // from the node before.
    static uint8_t image[IOID_IMAGE_MAX];
    const int32_t bytes = Ioid_read_image(w.kind, address, image);
    Walk_items(w, image, bytes / IOID_SLOT_BYTES);
    // A read leaves the file alone, and a write that failed at some item is dropped as a whole for
    // this node.
    if (w.read || w.status != IOID_RC_OK)
        return;
    char name[32];
    Ioid_image_name(name, sizeof name, w.kind, address);
    // Anything but the full byte count is a failed write, which is reported to the sender and ends
    // a write to several nodes.
    if (File_replace(name, image, bytes) != bytes)
        w.status = IOID_RC_WRITE_FAILED;
}

// Owns the message on every path: it is released, or sent back as the answer when no reply buffer
// is free. Read requests and acknowledged writes get a reply; quiet writes get none.
void Node_parm_request(MSG_BUF* m)
{
    const REQ_MODE mode = Request_mode(m->command);
    int32_t row = -1;
    // The row found here is also the kind's number, from which Bdpt_kind_from_number makes the
    // kind below.
    for (int32_t k = 0; k < NODE_KIND_COUNT && row < 0; ++k)
        if (NODE_KIND_DEF[k].msg_code == m->code)
            row = k;
    if (mode == REQ_NONE || row < 0) {
        Release_buffer(m, IOID_ID);
        return;
    }
    const bool read = mode == REQ_READ;
    // The request goes onto the node network (its values in the link's order, and the console's
    // write trace); a read carries keys only, there is nothing to convert.
    if (!read)
        Swap_msg_byte_order(m, MSG_OUTGOING);
    MSG_BUF* reply = nullptr;
    if (mode != REQ_WRITE_QUIET) {
        if (!Get_buffer(POOL_TASK, &reply)) {
            Answer_with_request(m, read ? IOID_RC_READ_FAILED : IOID_RC_WRITE_FAILED);
            return;
        }
        // Copies the header only, so that the reply keeps the request's code and sub-address; then
        // the addresses are exchanged and the length starts at 0.
        std::memcpy(reply, m, offsetof(MSG_BUF, payload));
        reply->source = m->destination;
        reply->destination = m->source;
        reply->length = 0;
    }
    // The sender's length is limited to the payload's size, so the walk cannot read past the
    // message buffer.
    const int32_t len = m->length < MSG_PAYLOAD_MAX ? m->length : static_cast<int32_t>(MSG_PAYLOAD_MAX);
    const BDPT_KIND kind = Bdpt_kind_from_number(row);
    WALK w{kind, row, read, m->payload, len, reply ? reply->payload : nullptr, 0, IOID_RC_OK};
    const uint8_t sub = m->sub_address;
    // Only a quiet write is spread over the whole node table. An acknowledged write or a read with
    // sub-address 255 goes to the one node of its destination.
    if (mode == REQ_WRITE_QUIET && sub == SUB_ADDRESS_ALL) {
        for (int32_t e = 0; e < NODE_TABLE_ENTRIES && w.status == IOID_RC_OK; ++e) {
            const int32_t a = Node_table_address(kind, e);
            // Table entries outside 1 to 199 are skipped, as they name no node the tables have
            // room for.
            if (a >= 1 && a <= NODE_ADDR_MAX)
                Serve_node(w, a);
        }
    } else if (!read && kind == BDPT_KIND_59X && sub != 0 && sub != SUB_ADDRESS_ALL) {
        // A circuit's download goes to its group: every 59X node of that group id.
        for (int32_t e = 0; e < NODE_TABLE_ENTRIES && w.status == IOID_RC_OK; ++e) {
            const int32_t a = Node_table_address(kind, e);
            if (a >= 1 && a <= NODE_ADDR_MAX && pv::octl_group_id(e) == sub)
                Serve_node(w, a);
        }
    } else {
        // The node's address is the low byte of the destination.
        Serve_node(w, m->destination & 0xFF);
    }
    if (reply) {
        reply->command = w.status;
        // The length is set only for a good read; a failed one returns its code with no payload,
        // even if some items were already copied. The conversion needs the final length, so it
        // comes after it.
        if (read && w.status == IOID_RC_OK) {
            reply->length = static_cast<uint16_t>(w.out_used);
            Swap_msg_byte_order(reply, MSG_INCOMING);
        }
        Send_task_msg(reply);
    }
    Release_buffer(m, IOID_ID);
}

// Takes over the message: each path either passes it on or reaches the release at the end. A case
// that returns early has already given the message away.
void Data_message(MSG_BUF* m)
{
    switch (m->code) {
    case CODE_59X: case CODE_RT: case CODE_EM: case CODE_RX:
        Node_parm_request(m);
        return;
    case CODE_DM: case CODE_CT: case CODE_DC:
        if (m->command == RC_WRITE_ACK || m->command == RC_WRITE_ACK_LONG) {
            Empty_reply(m);
            return;
        }
        break;
    case SMON_REINIT_DONE:
        // The system monitor passes on a complete rescan: every configured node is found again.
        Ioid_reset_io_tables();
        // The reset sets online only the kinds whose time-out is 0; this call puts the node kinds
        // online at once instead of at the next run of their job.
        Ioid_refresh_nodes();
        break;
    case CODE_GN: {
        // An empty payload counts as command 0, which gets no reply.
        const uint8_t cmd = m->length > 0 ? m->payload[0] : 0;
        if (cmd == 1 || cmd == 3 || cmd == 5) {   // upload, init list, init write
            Empty_reply(m);
            return;
        }
        break;
    }
    default:
        break;
    }
    Release_buffer(m, IOID_ID);
}

void On_initialize()
{
    if (ioid.first_init) {
        ioid.first_init = 0;
        Ioid_create_timer();
        return;
    }
    Ioid_clear_node_statuses();
    Ioid_reset_io_tables();
    // The countdowns start at the full interval, so no job runs at the first tick unless its
    // interval is 7 or less.
    for (int32_t j = 0; j < IOID_JOB_COUNT; ++j)
        pv::syst_io_countdown(j) = JOBS[j].interval();
    Ioid_start_timer(IOID_TICK);
}

}  // namespace

void Ioid_run_jobs()
{
    for (int32_t j = 0; j < IOID_JOB_COUNT; ++j) {
        const int16_t interval = JOBS[j].interval();
        // A job that is switched off keeps its countdown where it was and goes on from there when
        // its interval is set again.
        if (interval == 0)
            continue;
        int16_t& countdown = pv::syst_io_countdown(j);
        countdown = static_cast<int16_t>(countdown - IOID_TICK);
        // The remainder is dropped at the reload, so a job runs at whole ticks only. An interval
        // of 10 counts 10, 3, -4 and runs every second tick, that is every 14 tenths of a second,
        // not 10.
        if (countdown <= 0) {
            JOBS[j].run();
            countdown = interval;
        }
    }
}

void Ioid_task(MSG_BUF* msg)
{
    Note_task_run(IOID_ID);
    if (!msg)
        return;
    // On a front end every message is just released. INITIALIZE does nothing there either, so the
    // timer is not created.
    if (unit_type == UNIT_TYPE_FRONT_END) {
        Release_buffer(msg, IOID_ID);
        return;
    }
    switch (msg->kind) {
    case MSG_INITIALIZE:
        On_initialize();
        break;
    case MSG_TIMER:
        Ioid_run_jobs();
        // The task arms the timer itself after the jobs, so their running time adds to the period
        // and ticks do not pile up behind a slow job.
        Ioid_start_timer(IOID_TICK);
        break;
    case MSG_DATA:
        Data_message(msg);
        // Returns without the release below, because Data_message has already disposed of the
        // message.
        return;
    default:
        break;
    }
    Release_buffer(msg, IOID_ID);
}

void Ioid_timer_callback(int32_t timer_id) { Send_timer_msg(IOID_ID, timer_id); }

void Ioid_create_timer()
{
    // A repeated call keeps the timer it has and creates no second one.
    if (ioid.timer_id < 0)
        Timer_create(&ioid.timer_id, 0, Ioid_timer_callback);
}

void Ioid_start_timer(int32_t ticks)
{
    if (ioid.timer_id >= 0)
        Timer_start(ioid.timer_id, ticks);
}

void Ioid_clear_node_statuses()
{
    Gl_puts(CLEAR_STATUSES, dbsy_simple_global_command);
    for (ALARM_DEF_NUM def : COMM_ALARMS)
        Alarm_post_event(def, 0, 0, 0, ALARM_FORCED_CLEAR);
}

void Ioid_reset_io_tables()
{
    // All times are cleared first, so that entries no longer in the lists keep no old time; the
    // walks below then stamp the configured ones.
    std::memset(pv::ptr::dbsy_last_msg_time(), 0, sizeof(int32_t) * NODE_KIND_COUNT * NODE_ADDR_MAX);
    for (int32_t a = 0; a < 99; ++a)
        for (int32_t m = 0; m < 9; ++m)
            pv::dbsy_last_msg_time_rco(a, m) = 0;
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t p = 0; p < 255; ++p)
            pv::dbsy_last_msg_time_rcv(c, p) = 0;
    for (int32_t p = 0; p < CAL_POINTS; ++p)
        pv::dbsy_last_msg_time_cal(p) = 0;
    const int32_t now = Now();
    for (int32_t e = 0; e < DBSY_MODULE_LIST_MAX; ++e) {
        const uint8_t(&m)[3] = pv::dbsy_module_list(e);
        const BDPT_KIND kind = Bdpt_kind_from_number(m[0]);
        const int32_t addr = m[1], module = m[2];
        if (addr == 0)
            break;
        if (kind == BDPT_KIND_RCO) {
            // Without a module number there is no table element for the entry; the walk goes on
            // with the next one.
            if (module < 1)
                continue;
            pv::dbsy_last_msg_time_rco(addr - 1, module - 1) = now;
            if (pv::syst_comm_timeout_rco() == 0 && pv::dbsy_node_status_rco(addr - 1, module - 1) != ONLINE)
                Gl_putval(ONLINE, dbsy_node_status_rco, addr, module);
        } else if (kind <= BDPT_KIND_LAST) {
            pv::dbsy_last_msg_time(kind, addr - 1) = now;
            if (pv::syst_comm_timeout_std(kind) == 0 && pv::dbsy_node_status(kind, addr - 1) != ONLINE)
                Gl_putval(ONLINE, dbsy_node_status, Bdpt_kind_number(kind) + 1, addr);
        }
    }
    for (int32_t e = 0; e < DBSY_POINT_LIST_MAX; ++e) {
        const uint8_t(&p)[8] = pv::dbsy_point_list(e);
        const int32_t cal = p[PL_CAL], bp = p[PL_BOARD_POINT];
        if (cal == 0)
            break;
        // An entry with node byte 0 concerns the calculated point itself. The list is bounded by a
        // byte, so its number is checked against the table's size.
        if (p[PL_NODE] == 0 && cal <= CAL_POINTS) {
            pv::dbsy_last_msg_time_cal(cal - 1) = now;
            if (p[PL_BCAST] == RECEIVED_BY_BROADCAST && pv::syst_comm_timeout_rcv() == 0 &&
                pv::dbsy_point_status_cal(cal - 1) != ONLINE)
                Gl_putval(ONLINE, dbsy_point_status_cal, cal);
        }
        const BDPT_KIND kind = Bdpt_kind_from_number(p[PL_KIND]);
        if (bp != 0 && p[PL_BCAST] == RECEIVED_BY_BROADCAST && POINT_KIND_DEF.Has(kind)) {
            const int32_t c = POINT_KIND_DEF[kind].value_class;
            // The received-point tables have two rows, value classes 0 and 1; other classes have
            // no place in them.
            if (c > 1)
                continue;
            pv::dbsy_last_msg_time_rcv(c, bp - 1) = now;
            if (pv::syst_comm_timeout_rcv() == 0 && pv::dbsy_point_status_rcv(c, bp - 1) != ONLINE)
                Gl_putval(ONLINE, dbsy_point_status_rcv, c + 1, bp);
        }
    }
    uint8_t* pending = reinterpret_cast<uint8_t*>(pv::ptr::dbsy_calc_pt_pending());
    for (int32_t e = 0; e < CAL_ORDER_MAX; ++e) {
        const int32_t n = pv::cal_depend_order(e);
        if (n == 0)
            break;
        // Point n has bit n - 1, so point 10 sets bit 9. A number above CAL_POINTS would set a bit
        // outside the map.
        if (n <= CAL_POINTS)
            Set_bit_msb(pending, static_cast<uint32_t>(n - 1));
    }
}

void Ioid_refresh_inputs() { Refresh_modules(BDPT_KIND_OI, BDPT_KIND_SI); }

void Ioid_refresh_outputs() { Refresh_modules(BDPT_KIND_RO, BDPT_KIND_VO); }

void Ioid_refresh_nodes()
{
    const int32_t now = Now();
    for (int32_t e = 0; e < DBSY_MODULE_LIST_MAX; ++e) {
        const uint8_t(&m)[3] = pv::dbsy_module_list(e);
        const BDPT_KIND kind = Bdpt_kind_from_number(m[0]);
        const int32_t addr = m[1];
        if (addr == 0)
            break;
        if (kind <= BDPT_KIND_LAST && Point_kind_class(kind) == VALUE_CLASS_NODE)
            Heard_node(kind, addr, now);
    }
}

// Marks the points that arrive by broadcast. A calculated point must have the formula style that
// matches its kind; a point of a node must be flagged as received in its own digital or analog
// record. Entries that fail the test are passed over.
void Ioid_refresh_broadcasts()
{
    const int32_t now = Now();
    constexpr int32_t CLASS_ANALOG = 1, CLASS_DIGITAL = 2;
    for (int32_t e = 0; e < DBSY_POINT_LIST_MAX; ++e) {
        const uint8_t(&p)[8] = pv::dbsy_point_list(e);
        const int32_t cal = p[PL_CAL], bp = p[PL_BOARD_POINT];
        const BDPT_KIND kind = Bdpt_kind_from_number(p[PL_KIND]);
        if (cal == 0)
            break;
        if (p[PL_BCAST] != RECEIVED_BY_BROADCAST)
            continue;
        int32_t c = 0;
        if (p[PL_NODE] == 0) {
            if (cal > CAL_POINTS)
                continue;
            const uint8_t style = pv::cal_formula_style(cal - 1);
            if ((kind == BDPT_KIND_OI || kind == BDPT_KIND_RO) && style == CAL_STYLE_DIGITAL)
                c = CLASS_DIGITAL;
            else if (kind == BDPT_KIND_SI && style == CAL_STYLE_ANALOG)
                c = CLASS_ANALOG;
            else
                continue;
            // The calculated point is marked even when its board point is 0; the received-point
            // tables below need a board point as well.
            Heard_cal(cal, now);
        } else if (bp != 0) {
            if ((kind == BDPT_KIND_OI || kind == BDPT_KIND_RO) && pv::digi_bcast(bp - 1) == RECEIVED_BY_BROADCAST)
                c = CLASS_DIGITAL;
            else if (kind == BDPT_KIND_SI && pv::anlg_bcast(bp - 1) == RECEIVED_BY_BROADCAST)
                c = CLASS_ANALOG;
            else
                continue;
        }
        if (c != 0 && bp != 0)
            Heard_rcv(c, bp, now);
    }
}

int32_t Ioid_image_slots(BDPT_KIND kind)
{
    switch (kind) {
    case BDPT_KIND_RT: return IOID_RT_SLOTS;
    case BDPT_KIND_59X: case BDPT_KIND_EM: case BDPT_KIND_RX: return IOID_SLOTS;
    default: return 0;
    }
}

void Ioid_image_name(char* out, size_t size, BDPT_KIND kind, int32_t address)
{
    const char* code = POINT_KIND_DEF.Has(kind) ? POINT_KIND_DEF[kind].code : "";
    // The code is padded or cut to exactly two characters: a code AB with address 12 gives
    // OCTL-AB.12, and a one-letter code is followed by a space. Changing the format would cut the
    // link to image files already written.
    std::snprintf(out, size, "%s%-2.2s.%d", IOID_IMAGE_PREFIX, code, address);
}

// out must hold the kind's whole image; IOID_IMAGE_MAX bytes are enough for any kind.
int32_t Ioid_read_image(BDPT_KIND kind, int32_t address, uint8_t* out)
{
    const int32_t bytes = Ioid_image_slots(kind) * IOID_SLOT_BYTES;
    std::memset(out, 0, static_cast<size_t>(bytes));
    char name[32];
    Ioid_image_name(name, sizeof name, kind, address);
    const FILE_HANDLE h = File_open(name, FILE_RDONLY | FILE_BINARY, 0);
    if (h == FILE_NO_HANDLE)
        return bytes;
    int32_t got = 0;
    // A read may deliver less than was asked for, so it is repeated until the image is full or the
    // file ends or fails.
    while (got < bytes) {
        const int32_t n = File_read(h, out + got, bytes - got);
        if (n <= 0)
            break;
        got += n;
    }
    uint8_t extra = 0;
    // One more byte is tried after a full image, which tells a longer file from one of exactly the
    // right size.
    const bool longer = got == bytes && File_read(h, &extra, 1) > 0;
    File_close(h);
    // Cleared again, because the reads above have already put part of the file into out.
    if (got != bytes || longer)   // a file of another size is no image
        std::memset(out, 0, static_cast<size_t>(bytes));
    return bytes;
}

void Ioid_install() { Task_install(IOID_ID, Ioid_task); }

// Back to the start state, so the next INITIALIZE counts as the first again and creates a timer.
void Ioid_reset() { ioid = IOID_START; }

namespace {
// These two objects register the task's install and reset functions as the program starts, so no
// other call to them is needed here.
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "win/ioid:IOID", Ioid_install};
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/ioid", Ioid_reset};
}  // namespace
