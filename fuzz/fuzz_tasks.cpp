// Messages from links reach the real firmware tasks: the program starts as the controller or as a
// front end (the input's first bytes), the system monitor runs the start-up, and then the input
// is a script of steps:
//   - a message arrives from a link: its header and payload from the input, converted from the
//     peer's byte order as the link task does, and routed (the clock task's time set 790, the
//     system monitor's 860 and 861, route learning 828, ...);
//   - time passes (the tasks' timers run: clock ticks, minute, unit-time and node jobs) or the
//     host clock jumps;
//   - a parameter the tasks read is set (connected units, network status, holidays, ...);
//   - the commands between units and the node parameter messages are built from input values.
// Every buffer must come back and no task may be left waiting.
#include "db/dbput.h"
#include "db/parmdef.h"
#include "fuzz/fuzz_world.h"
#include "host/host_clock.h"
#include "host/host_pump.h"
#include "host/host_zone.h"
#include "kernel/kernel.h"
#include "kernel/router.h"
#include "nodes/nodekind.h"
#include "system/byteorder.h"
#include "system/nodemsg.h"
#include "link/unitcmd.h"

#include <cstdlib>
#include <cstring>

namespace {
// Message codes the tasks, the router and the byte-order walk know; the rest come raw.
constexpr uint16_t CODES[] = {790, 860, 861, 853, 854, 828, 815, 254, 255, 256, 848, 849, 850,
                              851, 814, 820, 821, 822, 823, 824, 825, 829, 830, 831, 259, 260,
                              890, 900, 901, 902, 0x8005, 0x8006, 0x8007, 0x8008, 0x8009, 0x800A};
constexpr size_t CODE_COUNT = sizeof CODES / sizeof CODES[0];

constexpr TASK_ID DEST_TASKS[] = {RTIM_ID, SMON_ID, REFR_ID, DBIF_ID, IOID_ID, MMIT_ID,
                                  R485_ID, ETHR_ID, ETHL_ID, R232_ID, MODM_ID, HVAC_ID};
constexpr size_t DEST_TASK_COUNT = sizeof DEST_TASKS / sizeof DEST_TASKS[0];

constexpr uint8_t COMMANDS[] = {CMD_UNIT, CMD_WRITE, CMD_READ, CMD_LONG_NODE, CMD_REPLY,
                                CMD_NO_RECEIVER};

// Parameters whose values steer the tasks' handlers; other rows are reached by number.
constexpr int32_t GATES[] = {
    syst_io_network_status,  syst_num_of_connected_units, syst_uconn_info,
    syst_auth_level,         syst_hol_config,             syst_hol_start_month,
    syst_hol_start_day,      syst_hol_end_month,          syst_hol_end_day,
    syst_dst_active,         syst_stat_day,               rfct_temp_cntl_vo,
    rfct_algo_status,        rfct_num_of_circuits,        refr_num_of_sctn_groups,
    refr_num_of_racks,       hvac_num_of_ahu,             hvac_cntl_mthd,
    rf59_addr,               ndb_phys_chann,              ndb_node_to_idx,
    octl_generic_polling,    octl_generic_ask_refresh,    dbsy_node_status,
    ethe_ntp,                digi_current_value,          anlg_current_value,
    lite_zone_status,        mis_ro_end_of_delay,         syst_utc_time_zone_offset,
    syst_dst_sf_month,       syst_dst_fb_month,           syst_bufstats_enable_pc,
};
constexpr size_t GATE_COUNT = sizeof GATES / sizeof GATES[0];

struct HOST_ZONE {
    int32_t east_seconds;
    bool keeps_dst;
};
constexpr HOST_ZONE HOST_ZONES[] = {
    {0, false}, {-5 * 3600, true}, {-5 * 3600, false}, {3600, true},
    {19800, false}, {-10 * 3600, false}, {13 * 3600, true}, {-8 * 3600, true},
};
constexpr size_t HOST_ZONE_COUNT = sizeof HOST_ZONES / sizeof HOST_ZONES[0];

// A message whose kind, header and payload come from the input, as a link hands it on.
void Link_message(FUZZ_READER* in)
{
    const uint8_t how = in->Byte();
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        return;
    // Mostly data messages; now and then a timer, an initialisation or any kind.
    switch (how & 7) {
    case 5: m->kind = MSG_TIMER; break;
    case 6: m->kind = MSG_INITIALIZE; break;
    case 7: m->kind = in->Byte(); break;
    default: m->kind = MSG_DATA; break;
    }
    const uint8_t code_pick = in->Byte();
    m->code = code_pick < CODE_COUNT ? CODES[code_pick] : in->Word();
    // Destination: a task of this unit, of its controller, of all controllers, or any address.
    const uint8_t dest = in->Byte();
    const TASK_ID task = DEST_TASKS[(dest & 0x0F) % DEST_TASK_COUNT];
    switch (dest >> 4) {
    case 0: case 1: case 2: case 3: case 4: case 5:
        m->destination = static_cast<uint16_t>(this_unit_addr << 8 | task);
        break;
    case 6: case 7:
        m->destination = static_cast<uint16_t>(this_81_addr << 8 | task);
        break;
    case 8:
        m->destination = static_cast<uint16_t>(0xC8 << 8 | task);
        break;
    default:
        m->destination = in->Word();
        break;
    }
    m->source = in->Word();
    m->sub_address = in->Byte();
    m->tag = in->Byte();
    const uint8_t command = in->Byte();
    m->command = command < 0xC0 ? COMMANDS[command % sizeof COMMANDS] : command;
    m->flags = in->Byte();
    m->aux = 0;
    // The stated length is the input's; the payload holds what the input still has for it.
    m->length = in->Word();
    const size_t want = (m->length & 0x3FF) < MSG_PAYLOAD_MAX ? (m->length & 0x3FF) : MSG_PAYLOAD_MAX;
    in->Bytes(m->payload, want);
    if (how & 8)
        Swap_msg_byte_order(m, MSG_INCOMING);
    if (how & 0x10) {
        // Straight into the task's queue, as the kernel's send does for local senders.
        Count_task_msg(m, task);
        ajsend(task, Msg_mode(m), &m);
    } else {
        Send_task_msg(m);
    }
    Run_all_pending_tasks();
}

void Let_time_pass(FUZZ_READER* in)
{
    // Up to 25.5 s in tenths: the tasks' ticks, their jobs and the timers' order.
    const uint32_t ms = static_cast<uint32_t>(in->Byte()) * 100;
    Host_run_until(Host_tick_ms() + ms);
}

void Jump_clock(FUZZ_READER* in)
{
    // The host slept (up to about 48 days): the clock task sees a jump at its next tick.
    const uint32_t seconds = in->Long() % (1u << 22);
    Host_clock_advance(seconds * 1000);
    Host_run_until(Host_tick_ms() + 1000);
}

void Set_parameter(FUZZ_READER* in)
{
    const uint8_t pick = in->Byte();
    int32_t pnum;
    if (pick < GATE_COUNT * 4)
        pnum = GATES[pick % GATE_COUNT];
    else
        pnum = parm_def[in->Word() % PARM_DEF_COUNT].pnum;
    const int32_t row = Db_parm_index(pnum);
    if (row < 0)
        return;
    const PARM_DEF& def = parm_def[row];
    // Indexes inside each dimension (1-based), or every element.
    int32_t idx[3] = {1, 1, 1};
    for (int d = 0; d < def.num_dims && d < 3; ++d) {
        const uint8_t b = in->Byte();
        const int32_t count = dim_kind[def.dim_kind[d]].count;
        idx[d] = b == 0xFF ? static_cast<int32_t>(DB_IDX_ALL) : 1 + b % (count ? count : 1);
    }
    const int32_t value = static_cast<int32_t>(in->Long());
    switch (def.num_dims) {
    case 0: Db_putval(value, pnum); break;
    case 1: Db_putval(value, pnum, idx[0]); break;
    case 2: Db_putval(value, pnum, idx[0], idx[1]); break;
    default: Db_putval(value, pnum, idx[0], idx[1], idx[2]); break;
    }
    Run_all_pending_tasks();
}

void Unit_command(FUZZ_READER* in)
{
    const uint8_t which = in->Byte();
    const uint8_t code_pick = in->Byte();
    const uint16_t code = code_pick < CODE_COUNT ? CODES[code_pick] : in->Word();
    uint8_t data[MSG_PAYLOAD_MAX] = {};
    const uint8_t length = in->Byte();
    in->Bytes(data, length);
    const uint8_t* d = (which & 0x80) ? nullptr : data;
    const TASK_ID src = DEST_TASKS[(which >> 3) % DEST_TASK_COUNT];
    const TASK_ID dst = DEST_TASKS[in->Byte() % DEST_TASK_COUNT];
    switch (which & 7) {
    case 0:
        Broadcast_to_units(code, d, (which & 0x40) ? UNIT_ALL : (which >> 4) & 3, src, dst);
        break;
    case 1: {
        const uint8_t peer = in->Byte();
        const uint8_t tag = in->Byte();
        Send_unit_cmd(code, d, static_cast<uint16_t>(peer), tag, in->Byte() & 3, src, dst);
        break;
    }
    case 2:
        Send_gateway_msg(code, d, src, dst);
        break;
    case 3: {
        const uint16_t to = in->Word();
        const uint16_t from = in->Word();
        Send_unit_request_831(to, d, length, from, in->Byte());
        break;
    }
    case 4: {
        char text[MSG_PAYLOAD_MAX + 1];
        const int32_t len = length % (MSG_PAYLOAD_MAX + 1);
        std::memset(text, 0x7F, sizeof text);
        const int32_t n = Unit_error_text(text, len, data[0], in->Byte());
        if (n < 0 || n > len || text[n] != '\0')
            std::abort();
        break;
    }
    default:
        First_linked_port();
        break;
    }
    Run_all_pending_tasks();
}

void Node_messages(FUZZ_READER* in)
{
    const uint8_t which = in->Byte();
    switch (which & 7) {
    case 0:
    case 1: {
        // Items of any kind, index and value type into a payload of the kind's limit; what does
        // not fit is refused and leaves the payload as it was.
        uint8_t payload[OCTL_PAYLOAD_MAX_JT + 8];
        std::memset(payload, 0xA5, sizeof payload);
        int32_t length = 0;
        for (int items = in->Byte() % 12; items > 0 && in->More(); --items) {
            const int32_t kind = in->Byte() % 20;
            const int32_t index = in->Word() % 400;
            uint8_t value[256] = {};   // the largest element any node parameter mirrors
            in->Bytes(value, 8);
            const int32_t vtype = in->Byte() % 8;
            // One payload takes items of several kinds: an item either is refused (the length
            // stays) or ends within its own kind's limit.
            const int32_t limit = kind == Bdpt_kind_number(BDPT_KIND_JT) ? OCTL_PAYLOAD_MAX_JT : OCTL_PAYLOAD_MAX;
            const int32_t before = length;
            length = Append_octl(vtype, payload, length, kind, index, value);
            if (length != before && (length < before || length > limit))
                std::abort();
            Octl_param_size(kind, index);
        }
        for (size_t k = OCTL_PAYLOAD_MAX_JT; k < sizeof payload; ++k)
            if (payload[k] != 0xA5)
                std::abort();
        const uint16_t dest = in->Word();
        const uint16_t src = in->Word();
        switch (which >> 5) {
        case 0: Send_octl_msg(dest, payload, length, src, in->Byte()); break;
        case 1: Send_octl_msg_sub(dest, in->Byte(), payload, length, src, in->Byte()); break;
        case 2: Send_octl_msg_ch2(dest, payload, length, src); break;
        case 3: Send_octl_848(dest, in->Byte(), payload, length, src, in->Byte()); break;
        default: Send_octl_msg_long(dest, payload, length, src, in->Byte()); break;
        }
        break;
    }
    case 2:
    case 3: {
        const int32_t node = in->Byte();
        const int32_t parm = in->Word() % 320;
        const int32_t slot = in->Byte();
        web_change_active = (which >> 4) & 1;
        Request_node_param(node, parm, slot);
        web_change_active = 0;
        break;
    }
    default: {
        const int32_t node = in->Byte();
        const int32_t parm = in->Word() % 320;
        const int32_t slot = in->Byte();
        Queue_node_read(node, parm, slot, (which >> 3) & 1);
        break;
    }
    }
    Run_all_pending_tasks();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_READER in{data, size, 0};
    Fuzz_world_reset();
    Fuzz_set_product_from(&in);
    // The host's own zone, with or without daylight saving; the controller's clock must keep its
    // own zone whatever the host's is.
    const HOST_ZONE& zone = HOST_ZONES[in.Byte() % HOST_ZONE_COUNT];
    Host_zone_use_virtual(zone.east_seconds, zone.keeps_dst);
    Fuzz_install_tasks();
    Task_system_init();
    Run_all_pending_tasks();

    for (int steps = 0; in.More() && steps < 256; ++steps) {
        switch (in.Byte() % 10) {
        case 0: case 1: case 2: case 3: Link_message(&in); break;
        case 4: case 5: Let_time_pass(&in); break;
        case 6: Jump_clock(&in); break;
        case 7: Set_parameter(&in); break;
        case 8: Unit_command(&in); break;
        default: Node_messages(&in); break;
        }
    }
    Queue_node_read(0, 0, 0, true);
    Host_run_until(Host_tick_ms() + 1000);
    Run_all_pending_tasks();
    if (task_queue_len != 0 || os_buffers_out != 0)
        std::abort();   // a message was kept or lost
    return 0;
}
