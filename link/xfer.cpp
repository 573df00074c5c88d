#include "link/xfer.h"

#include "db/chg_uconn.h"
#include "db/dbput.h"
#include "db/dbstartup.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/ktimer.h"
#include "kernel/router.h"
#include "link/dbif.h"
#include "link/dde.h"
#include "link/globalput.h"
#include "link/linkmsg.h"
#include "link/linksvc.h"
#include "link/unitcmd.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "host/host_window.h"

#include <cstring>

int32_t xfer_slot = 0;
int32_t xfer_code = 0;
uint16_t xfer_retries = 0;
uint8_t xfer_tag = 0;
uint8_t next_block = XFER_NO_BLOCK;
uint8_t final_block = XFER_NO_BLOCK;
MAILBOX block_mbox;
MAILBOX glput_mbox;
uint8_t last_block = 0;
uint8_t ctl_cpu_type = 2;

namespace {
constexpr int IDENTITY_LEN = 16;
constexpr int FNAME_LEN = 9;
constexpr int AT_FNAME = IDENTITY_LEN;
constexpr int AT_CPU = AT_FNAME + FNAME_LEN;
constexpr int AT_SLOT = AT_CPU + 1;
constexpr int AT_TIME = AT_SLOT + 1;
static_assert(AT_TIME + UNIT_SET_TIME_LEN == XFER_IDENTITY_LEN);
constexpr int32_t BUFFER_RETRY_MS = 100;
constexpr uint8_t CPU_SIMULATOR = 0;
constexpr int32_t LOAD_FAILED = 16;       // status reported for a block out of order
constexpr int32_t PCT_FAILED_BASE = 100;  // percent 100 + status reports a failed load
constexpr int PCT_DONE = 100;
// Origin of a front end's connection by its port: 2 local port, 3 modem, 4 Ethernet.
constexpr int32_t ORIGIN_LOCAL = 2, ORIGIN_MODEM = 3, ORIGIN_ETHERNET = 4;

bool Trace() { return Link_trace_on("Mon46Load"); }

MSG_BUF* Wait_for_buffer()
{
    MSG_BUF* m = nullptr;
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, Ms_to_ticks(BUFFER_RETRY_MS));
    return m;
}

void Drain(MAILBOX* mb)
{
    MSG_BUF* m = nullptr;
    while (Mailbox_get(mb, &m) == 0) {
        Count_task_msg(m, DBIF_ID);
        Release_buffer(m, DBIF_ID);
    }
}

// Sends the head block and keeps a copy of it queued for a resend.
void Send_head()
{
    MSG_BUF* head = nullptr;
    if (Mailbox_get(&block_mbox, &head) != 0)
        return;
    MSG_BUF* copy = Wait_for_buffer();
    std::memcpy(copy, head, sizeof(MSG_BUF));
    Mailbox_put_front(&block_mbox, copy);
    Send_task_msg(head);
    Dbif_sched_arm(DBIF_SLOT_RESEND);
}

uint16_t Head_length()
{
    return block_mbox.head >= 0 ? block_mbox.slot[block_mbox.head]->length : 0;
}

void Give_up(int slot, uint8_t status)
{
    const uint8_t code = pv::syst_uconn_info(slot);
    Send_unit_cmd(UMSG_CMD_ERROR, &status, static_cast<uint16_t>(Uconn_peer_unit(code)), xfer_tag,
                  static_cast<uint8_t>(Uconn_peer_port(code)), DBIF_ID, DBIF_ID);
    Broadcast_to_units(UMSG_PEER_DISCONNECTED, nullptr, static_cast<uint16_t>(slot), DBIF_ID,
                       DBIF_ID);
    Xfer_end();
}

void Add_test_flag(int i)
{
    uint8_t& f = pv::info_test_flag(i);
    f = static_cast<uint8_t>(f + 1);
}

void Exit_program()
{
    if (link_services.exit_program)
        link_services.exit_program();
}

// The front end's connection is complete: its slot, the scheduler and the flush timer.
void Load_finish_46()
{
    ok_to_access_db = 1;
    Accumulate_msg_stats();
    Gl_putval(Uconn_code(this_unit_addr, this_81_connport), syst_uconn_info, this_uconn);
    if (link_services.wake_task) {
        link_services.wake_task(RTIM_ID);
        link_services.wake_task(MMIT_ID);
    }
    Dbif_flush_rearm();
    Dbif_sched_arm(DBIF_SLOT_DROP);
    Dbif_sched_arm(DBIF_SLOT_KEEPALIVE);
    heard_from[0] = 1;
    const int32_t origin = this_81_connport == 0   ? ORIGIN_LOCAL
                           : this_81_connport == 3 ? ORIGIN_MODEM
                                                   : ORIGIN_ETHERNET;
    Gl_putval(origin, syst_connect_origin, this_uconn);
    Gl_putval(static_cast<int32_t>(link_services.software_time), syst_software_time, this_uconn);
    db_is_initialized = 1;
    Restore_main_window();
}
}  // namespace

void Xfer_init()
{
    Mailbox_init(&block_mbox, MAILBOX_KIND, XFER_MBOX_SIZE);
    Mailbox_init(&glput_mbox, MAILBOX_KIND, XFER_MBOX_SIZE);
}

bool Xfer_running() { return xfer_slot != 0; }

void Xfer_upload_start(MSG_BUF* m, int slot, int unit, int port)
{
    Global_put_flush();
    Drain(&block_mbox);
    Drain(&glput_mbox);
    pv::info_test_flag(0) = 1;
    xfer_retries = 0;
    xfer_slot = slot;
    xfer_code = UMSG_CONNECT_REQUEST;
    Gl_putval(Uconn_code(unit, port), syst_uconn_info, slot + 1);
    if (Trace())
        PcPrintf("Sending QZA46_START_DATAFLOW\n");
    Send_unit_cmd(UMSG_CMD_8008, nullptr, static_cast<uint16_t>(unit), xfer_tag,
                  static_cast<uint8_t>(port), DBIF_ID, DBIF_ID);

    // Block 1: the identity record.  The source stays the controller's DBIF (the request's
    // destination).
    m->code = UMSG_DB_LOAD_TO_46;
    m->destination = static_cast<uint16_t>(unit << 8 | DBIF_ID);
    m->sub_address = 0;
    m->tag = 1;
    Msg_set_port_mode(m, port, 1);
    m->command = CMD_UNIT;
    std::memset(m->payload, 0, XFER_IDENTITY_LEN);
    if (link_services.get_unit_identity)
        link_services.get_unit_identity(m->payload);
    std::memcpy(m->payload + AT_FNAME, pv::quik_s81_fname8(0), FNAME_LEN);
    m->payload[AT_CPU] = pv::syst_81_cpu_type();
    m->payload[AT_SLOT] = static_cast<uint8_t>(slot + 1);
    DATE_TIME now{};
    Get_time_of_day(&now);
    std::memcpy(m->payload + AT_TIME, &now, sizeof now);
    m->length = XFER_IDENTITY_LEN;
    if (Trace())
        PcPrintf("Queueing   1st block (%3d) for 46; len=%d\n", 1, m->length);
    Mailbox_put(&block_mbox, m);
    next_block = 1;
    final_block = 1;
    if (Trace())
        PcPrintf("Sending    1st block (%3d) to  46; len=%d; rl_81=%d\n", 1, m->length,
                 pv::quik_rl_81());
    Send_head();
}

void Xfer_upload_ack(const MSG_BUF* msg, int slot)
{
    if (slot == 0 || slot != xfer_slot)
        return;
    heard_from[slot] = 1;
    const uint8_t b = msg->payload[0];
    if (b == next_block && b == final_block) {
        next_block = final_block = XFER_NO_BLOCK;
        Xfer_end();
        if (pv::syst_num_of_connected_units() == 2) {
            Dbif_flush_rearm();
            Dbif_sched_arm(DBIF_SLOT_DROP);
            Dbif_sched_arm(DBIF_SLOT_KEEPALIVE);
        }
        return;
    }
    if (b == next_block) {
        MSG_BUF* done = nullptr;
        if (Mailbox_get(&block_mbox, &done) == 0) {
            Count_task_msg(done, DBIF_ID);
            Release_buffer(done, DBIF_ID);
        }
        if (Trace())
            PcPrintf("Sending   next block (%3d) to  46; len=%d\n", b + 1, Head_length());
        Send_head();
        ++next_block;
        xfer_retries = 0;
        return;
    }
    if (b != 0 && b == static_cast<uint8_t>(next_block - 1))
        return;   // a repeated acknowledgement
    Add_test_flag(14);
    PcPrintf("Error: Unexpected DB_LOAD_TO_46 block: %d (s.b. %d)\n", b, next_block);
    Give_up(slot, UERR_DATABASE_RETRIEVAL_ERROR);
}

void Xfer_timeout()
{
    const int slot = xfer_slot;
    if (pv::syst_uconn_info(slot) == UCONN_NONE) {
        Xfer_end();
        return;
    }
    if (xfer_retries++ < XFER_RESENDS) {
        if (Trace())
            PcPrintf("Resending same block (%3d) to  46; len=%d\n", next_block, Head_length());
        Send_head();
        Add_test_flag(2);
        return;
    }
    Add_test_flag(17);
    Give_up(slot, UERR_LOST_CONNECTION_TO_46);
}

void Xfer_end()
{
    const int slot = xfer_slot;
    if (slot != 0 && pv::syst_uconn_info(slot) != UCONN_NONE)
        heard_from[slot] = 1;
    xfer_slot = 0;
    pv::info_test_flag(0) = 0;
    xfer_retries = 0;
    Drain(&block_mbox);
    MSG_BUF* m = nullptr;
    while (Mailbox_get(&glput_mbox, &m) == 0)
        Send_task_msg(m);
    Dbif_sched_disarm(DBIF_SLOT_RESEND);
}

void Xfer_hold_glput(MSG_BUF* msg)
{
    // A full queue sends the changes at once rather than lose them.
    if (Mailbox_put(&glput_mbox, msg) != 0)
        Send_task_msg(msg);
}

void Xfer_upload_receive(MSG_BUF* m)
{
    const uint8_t b = m->tag;
    int32_t status;
    bool set_time = false;
    uint8_t ack[3] = {b, 0, 0};
    if (b == 0 || b != last_block)
        status = b == last_block + 1 ? 0 : -1;
    else
        status = 0;   // a repeat: acknowledged again, nothing loaded
    if (status == 0 && b == 1 && last_block == 0) {
        if (link_services.set_unit_identity)
            link_services.set_unit_identity(m->payload);
        char* fname = pv::quik_s81_fname8(1);
        std::memcpy(fname, m->payload + AT_FNAME, FNAME_LEN);
        fname[FNAME_LEN - 1] = '\0';
        ctl_cpu_type = m->payload[AT_CPU];
        this_uconn = m->payload[AT_SLOT];
        // The record level of a cached database file: none is kept, so everything is new.
        const uint16_t rl = 0;
        std::memcpy(ack + 1, &rl, sizeof rl);
        final_block = 1;
        set_time = true;
        status = 1;   // the identity block completes the upload
    }
    int percent = 0;
    if (status == 1) {
        percent = PCT_DONE;
        if (Trace())
            PcPrintf("Loaded final block (%3d); len=%2d; pct=%d\n", b, m->length, percent);
        last_block = b;
        Load_finish_46();
    } else if (status == 0) {
        percent = final_block ? b * PCT_DONE / final_block : 0;
        if (percent > PCT_DONE - 1)
            percent = PCT_DONE - 1;
        if (Trace())
            PcPrintf("Loaded  next block (%3d); len=%d; pct=%d\n", b, m->length, percent);
        last_block = b;
    } else {
        PcPrintf("Error: Got LOAD_TO_46 block %d, expecting block %d\n", b, last_block + 1);
        percent = PCT_FAILED_BASE + LOAD_FAILED;
        ack[0] = 0;
    }
    Send_gateway_msg(UMSG_NEXT_BLOCK, ack, DBIF_ID, DBIF_ID);
    if (ack[0] != 0 || ctl_cpu_type != CPU_SIMULATOR) {
        SendDdePct(percent);
        if (ack[0] == 0)
            Exit_program();
    }
    if (!set_time) {
        Release_buffer(m, DBIF_ID);
        return;
    }
    // The controller's time goes to the own clock task.
    uint8_t record[UNIT_SET_TIME_LEN];
    std::memcpy(record, m->payload + AT_TIME, sizeof record);
    m->code = UMSG_SET_TIME;
    m->source = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
    m->destination = static_cast<uint16_t>(this_unit_addr << 8 | RTIM_ID);
    m->flags = 0;
    m->command = CMD_UNIT;
    std::memcpy(m->payload, record, sizeof record);
    m->length = UNIT_SET_TIME_LEN;
    Send_task_msg(m);
}

namespace {
// No transfer, empty queues, the front end's reception at its start.
void Xfer_reset()
{
    xfer_slot = 0;
    xfer_code = 0;
    xfer_retries = 0;
    xfer_tag = 0;
    next_block = XFER_NO_BLOCK;
    final_block = XFER_NO_BLOCK;
    Mailbox_init(&block_mbox, MAILBOX_KIND, XFER_MBOX_SIZE);
    Mailbox_init(&glput_mbox, MAILBOX_KIND, XFER_MBOX_SIZE);
    last_block = 0;
    ctl_cpu_type = 2;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "link/xfer", Xfer_reset};
}  // namespace
