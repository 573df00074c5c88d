#include "link/xfer.h"

#include "db/changes/chg_uconn.h"
#include "db/dbcalcorder.h"
#include "db/dbphrase.h"
#include "db/startup/dbpointrefs.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbstream.h"
#include "db/startup/dbwrap.h"
#include "db/startup/dbstartup.h"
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

#include <cstdio>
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
uint8_t reack_error = 0;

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
constexpr int32_t STATUS_OUT_OF_ORDER = 999999;
constexpr int32_t STATUS_CODE_MAX = 155;  // statuses reported as they are
constexpr int32_t PCT_FAILED_BASE = 100;  // percent 100 + status reports a failed load
constexpr int PCT_DONE = 100;
constexpr uint8_t FIRST_UPLOAD_PCT_BLOCKS = 100;   // percent base until block 2 names the final
constexpr uint16_t QUIK_RL_RESET = 0xFFFF;
constexpr uint16_t PARAM_THRU = 99;
constexpr uint16_t PNUM_DIRECT_LAST = 9899;   // numbers above run to the last row
// Class bits of the rows a LOCAL_TO_46 transfer takes.
constexpr uint8_t LOCAL_ROW_MEM = MEMC_LOCAL | MEMC_I;
// Origin of a front end's connection by its port: 2 local port, 3 modem, 4 Ethernet.
constexpr int32_t ORIGIN_LOCAL = 2, ORIGIN_MODEM = 3, ORIGIN_ETHERNET = 4;
constexpr int MODEM_PORT = 3;

// The controller's writer and the front end's reader, each with its block buffer.  The parameter
// file shares neither: it has its own.
DB_STREAM out_stream;
unsigned char out_block[MSG_PAYLOAD_MAX];
DB_STREAM in_stream;
unsigned char in_block[MSG_PAYLOAD_MAX];
// LOCAL_TO_46: the request's source word and tag, and the list (count, then numbers).
uint16_t xfer_requester = 0;
uint8_t xfer_req_tag = 0;
uint16_t local_list[XFER_LIST_MAX + 1];
// The prepared end of the transfer notice on the own display (code 257), none when no notice is
// shown.
MSG_BUF* xfer_notice = nullptr;

// The transfer notice: a message box that holds the keyboard (code 256: byte 0 the box's row, byte
// 1 its column, bytes 4-7 the kind -1, the text from byte 8).
constexpr uint8_t NOTICE_ROW = 8, NOTICE_COLUMN = 11;
constexpr int NOTICE_KIND_AT = 4, NOTICE_TEXT_AT = 8;
constexpr int32_t NOTICE_KIND = -1;
constexpr uint8_t NOTICE_CMDRET = 2;
constexpr char NOTICE_PHRASE[] = "A_remote_QZA_46_is_retrieving_ETC";
constexpr char NOTICE_TEXT[] = "A remote QZA 46 is retrieving...";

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

void Drop_head()
{
    MSG_BUF* done = nullptr;
    if (Mailbox_get(&block_mbox, &done) == 0) {
        Count_task_msg(done, DBIF_ID);
        Release_buffer(done, DBIF_ID);
    }
}

MSG_BUF* Head() { return block_mbox.head >= 0 ? block_mbox.slot[block_mbox.head] : nullptr; }

// A message from DBIF to the own MMI task.
void To_own_mmi(MSG_BUF* m, uint16_t code)
{
    std::memset(m, 0, sizeof(MSG_BUF) - MSG_PAYLOAD_MAX);
    m->kind = MSG_DATA;
    m->code = code;
    m->source = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
    m->destination = static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID);
    m->command = NOTICE_CMDRET;
}

// Ends the transfer notice on the own display, when one is shown.
void Xfer_notice_end()
{
    MSG_BUF* m = xfer_notice;
    xfer_notice = nullptr;
    if (m)
        Send_task_msg(m);
}

// Shows the transfer notice on the own display, with its end prepared.  The text is the MMI's
// phrase in the display's language (its own English while the MMI has no phrases installed).
void Xfer_notice_start()
{
    Xfer_notice_end();
    MSG_BUF* end = Wait_for_buffer();
    To_own_mmi(end, UMSG_UPLOAD_DONE);
    xfer_notice = end;
    MSG_BUF* m = Wait_for_buffer();
    To_own_mmi(m, UMSG_UPLOAD_NOTICE);
    std::memset(m->payload, 0, NOTICE_TEXT_AT);
    m->payload[0] = NOTICE_ROW;
    m->payload[1] = NOTICE_COLUMN;
    const int32_t kind = NOTICE_KIND;
    std::memcpy(m->payload + NOTICE_KIND_AT, &kind, sizeof kind);
    const char* text = Db_phrase_text_of_name(NOTICE_PHRASE, mmi_lang);
    if (!text)
        text = NOTICE_TEXT;
    const size_t n = strnlen(text, MSG_PAYLOAD_MAX - NOTICE_TEXT_AT - 1);
    std::memcpy(m->payload + NOTICE_TEXT_AT, text, n);
    m->payload[NOTICE_TEXT_AT + n] = '\0';
    m->length = static_cast<uint16_t>(NOTICE_TEXT_AT + n);
    Send_task_msg(m);
}

uint16_t Head_length()
{
    const MSG_BUF* h = Head();
    return h ? h->length : 0;
}

// Block b was acknowledged: it leaves the queue and the next one goes out with a fresh retry count.
void Send_next_block(uint8_t b)
{
    Drop_head();
    if (Trace())
        PcPrintf("Sending   next block (%3d) to  46; len=%d\n", b + 1, Head_length());
    Send_head();
    ++next_block;
    xfer_retries = 0;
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

void Set_row_default(uint16_t pnum)
{
    const int32_t row = Db_parm_index(pnum);
    if (row >= 0)
        Db_set_row_default(row, DB_RESET_UNTRACKED);
}

// The quick-upload counters at the start of an upload: a new record level, and every row used
// since the last one stamped with it.
void Quick_upload_start()
{
    uint32_t uses = 0;
    if (pv::quik_rl_81() == QUIK_RL_RESET) {
        for (uint16_t p : {quik_prc, quik_prl, quik_rl_81, quik_new_db_time, quik_first_46_time})
            Set_row_default(p);
    } else {
        pv::quik_rl_81() = static_cast<uint16_t>(pv::quik_rl_81() + 1);
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
            if (pv::quik_prl(i) == 0 || pv::quik_prc(i) == 0)
                continue;
            uses += pv::quik_prc(i);
            pv::quik_prl(i) = pv::quik_rl_81();
            pv::quik_prc(i) = 0;
        }
    }
    DATE_TIME now{};
    Get_time_of_day(&now);
    pv::quik_upload_info(0) = pv::quik_upload_info(2);
    pv::quik_upload_info(1) = pv::quik_upload_info(3);
    pv::quik_upload_info(2) = now.month * 10000 + now.day * 100 + now.year % 100;
    pv::quik_upload_info(3) = pv::syst_current_time() * 100 + pv::syst_current_min_sec();
    pv::quik_upload_info(4) = static_cast<int32_t>(uses);
    pv::quik_upload_info(5) = 0;
    pv::quik_upload_info(6) = pv::quik_rl_81();
    pv::quik_upload_info(7) = -pv::syst_current_on_sec();
    pv::quik_upload_info(8) = -pv::syst_current_on_sec();
    pv::quik_upload_info(9) = 0;
    if (pv::quik_first_46_time() == 0)
        pv::quik_first_46_time() = static_cast<int32_t>(Time_to_seconds(nullptr));
}

// A transfer starts: pending global puts leave first, both queues are empty.
void Transfer_begin(int slot, int32_t code)
{
    Db_lock_all();
    Global_put_flush();
    Drain(&block_mbox);
    Drain(&glput_mbox);
    pv::info_test_flag(0) = 1;
    xfer_retries = 0;
    xfer_slot = slot;
    xfer_code = code;
}

// Queues the stream's blocks from block `first` on, each a copy of `like` with the block in its
// payload; the number of the final block, or 0 when the stream failed (status in *status) or
// did not fit the queue (*status 0).
uint8_t Queue_stream(const MSG_BUF& like, uint8_t first, int32_t* status)
{
    *status = 0;
    for (int n = first;; ++n) {
        const int32_t st = Db_save(&out_stream);
        if (st != DB_STREAM_MORE && st != DB_STREAM_DONE) {
            *status = st;
            return 0;
        }
        if (n > XFER_MBOX_SIZE)
            return 0;
        MSG_BUF* b = Wait_for_buffer();
        std::memcpy(b, &like, sizeof(MSG_BUF) - MSG_PAYLOAD_MAX);
        b->tag = static_cast<uint8_t>(n);
        b->length = static_cast<uint16_t>(st == DB_STREAM_DONE ? out_stream.last_len : MSG_PAYLOAD_MAX);
        std::memcpy(b->payload, out_block, b->length);
        if (Trace())
            PcPrintf("Queueing %s block (%3d) for 46; len=%d\n", st == DB_STREAM_DONE ? "final" : " next",
                     n, b->length);
        if (Mailbox_put(&block_mbox, b) != 0) {
            Release_buffer(b, DBIF_ID);
            return 0;
        }
        if (st == DB_STREAM_DONE)
            return static_cast<uint8_t>(n);
    }
}

// The front end's connection is complete: its cached copy, its slot, the scheduler and the
// flush timer.
void Load_finish_46()
{
    if (link_services.cached_db_save)
        link_services.cached_db_save();
    ok_to_access_db = 1;
    Accumulate_msg_stats();
    if (link_services.clock_refresh)
        link_services.clock_refresh();
    // The loaded rows were stored as they came: the points' references and tags, and the
    // calculation order and dependencies, are derived from them again.
    Db_rebuild_point_refs(1);
    Db_rebuild_point_links();
    Gl_putval(Uconn_code(this_unit_addr, this_81_connport), syst_uconn_info, this_uconn);
    if (link_services.wake_task) {
        link_services.wake_task(RTIM_ID);
        link_services.wake_task(MMIT_ID);
    }
    Dbif_flush_rearm();
    Dbif_sched_arm(DBIF_SLOT_DROP);
    Dbif_sched_arm(DBIF_SLOT_KEEPALIVE);
    heard_from[0] = 1;
    if (link_services.hist_archive_limit_refresh)
        link_services.hist_archive_limit_refresh();
    const int32_t origin = this_81_connport == 0            ? ORIGIN_LOCAL
                           : this_81_connport == MODEM_PORT ? ORIGIN_MODEM
                                                            : ORIGIN_ETHERNET;
    Gl_putval(origin, syst_connect_origin, this_uconn);
    Gl_putval(static_cast<int32_t>(link_services.software_time), syst_software_time, this_uconn);
    if (db_startup_services.dev_build_device_list)
        db_startup_services.dev_build_device_list();
    db_is_initialized = 1;
    Restore_main_window();
    if (link_services.device_load_failures_show)
        link_services.device_load_failures_show();
}

// Front end: loads an accepted stream block (block `b`, from the first stream block on) and
// returns the stream's status: 0 more to come, 1 complete, else an error.
int32_t Load_block(const MSG_BUF* m, uint8_t b)
{
    std::memset(in_block, 0, sizeof in_block);
    std::memcpy(in_block, m->payload, m->length);
    in_stream.data_len = m->length == 0 ? Db_file_block_len(in_block, 0) : m->length;
    int32_t st;
    while ((st = Db_load(&in_stream)) == DB_STREAM_CHAINED) {
    }
    if (st == DB_STREAM_MORE && b == final_block) {
        // The final block was a full one: the reader gets the end of the stream.
        in_stream.data_len = Db_file_block_len(in_block, 0);
        st = Db_load(&in_stream);
        if (st == DB_STREAM_MORE)
            st = LOAD_FAILED;
    }
    return st;
}

// Front end: the block number rules of both transfers: 0 accept, 1 a repeat, -1 out of order.
int Block_order(uint8_t b)
{
    if (b != 0 && b == last_block)
        return 1;
    return b == static_cast<uint8_t>(last_block + 1) ? 0 : -1;
}

// Front end: the first stream block names the final block in its byte 1, which the stream reads
// back as its save type.  A final number of 0, or below this block, fails the transfer.
bool Take_final_block(MSG_BUF* m, uint8_t b, uint8_t save_type)
{
    if (m->length <= XFER_FINAL_AT)
        return false;
    const uint8_t f = m->payload[XFER_FINAL_AT];
    m->payload[XFER_FINAL_AT] = save_type;
    if (f == 0 || f < b)
        return false;
    final_block = f;
    return true;
}

// The LOCAL_TO_46 answer with a text, in the request's buffer: to the requesting task through
// its front end's DBIF, tag 254.
void Local_error(MSG_BUF* m, const char* text)
{
    const uint16_t requester = xfer_code == UMSG_REQUEST_81 && xfer_slot ? xfer_requester : m->destination;
    const uint8_t tag = xfer_code == UMSG_REQUEST_81 && xfer_slot ? xfer_req_tag : m->tag;
    m->code = UMSG_DB_LOCAL_TO_46;
    m->destination = static_cast<uint16_t>((requester & 0xFF00) | DBIF_ID);
    m->sub_address = static_cast<uint8_t>(requester & 0xFF);
    m->tag = XFER_ERROR_BLOCK;
    m->flags = static_cast<uint8_t>((m->flags & 0xC0) | ((tag & 0x0F) << 2) | 1);
    m->command = CMD_UNIT;
    const size_t n = strnlen(text, MSG_PAYLOAD_MAX - 1);
    std::memcpy(m->payload, text, n);
    m->payload[n] = '\0';
    m->length = static_cast<uint16_t>(n + 1);
    PcPrintf("%s\n", text);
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
    Db_lock_all();
    Quick_upload_start();
    Db_unlock_all();
    Transfer_begin(slot, UMSG_CONNECT_REQUEST);
    Gl_putval(Uconn_code(unit, port), syst_uconn_info, slot + 1);
    Db_unlock_all();
    if (Trace())
        PcPrintf("Sending QZA46_START_DATAFLOW\n");
    Send_unit_cmd(UMSG_CMD_8008, nullptr, static_cast<uint16_t>(unit), xfer_tag,
                  static_cast<uint8_t>(port), DBIF_ID, DBIF_ID);
    Xfer_notice_start();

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
    final_block = XFER_NO_BLOCK;
    if (Trace())
        PcPrintf("Sending    1st block (%3d) to  46; len=%d; rl_81=%d\n", 1, m->length,
                 pv::quik_rl_81());
    Send_head();
}

namespace {
// Block 1 acknowledged: the stream of the rows changed since the front end's record level.
void Upload_stream(const MSG_BUF* msg, int slot)
{
    uint16_t rl = 0;
    if (msg->length >= 3)
        std::memcpy(&rl, msg->payload + 1, sizeof rl);
    if (pv::quik_rl_81() <= rl)
        rl = 0;
    pv::quik_upload_info(5) = rl;
    const MSG_BUF* head = Head();
    if (!head) {
        Xfer_end();
        return;
    }
    MSG_BUF like = *head;
    like.length = 0;
    Db_lock();
    int32_t st = Db_prepare_to_save(&out_stream, out_block, MSG_PAYLOAD_MAX, DB_SAVE_CHANGED, &rl);
    if (st != DB_AOK) {
        Db_unlock();
        Add_test_flag(16);
        PcPrintf("Error %d attempting Db_prepare_to_save\n", st);
        Give_up(slot, UERR_DATABASE_RETRIEVAL_ERROR);
        return;
    }
    const uint8_t last = Queue_stream(like, XFER_FIRST_STREAM_BLOCK, &st);
    Db_unlock();
    if (last == 0) {
        Add_test_flag(15);
        if (st != 0)
            PcPrintf("Error %d attempting Db_save\n", st);
        else
            PcPrintf("Error: database upload exceeds %d blocks\n", XFER_MBOX_SIZE);
        Give_up(slot, UERR_DATABASE_RETRIEVAL_ERROR);
        return;
    }
    next_block = XFER_FIRST_STREAM_BLOCK;
    final_block = last;
    pv::quik_upload_info(7) += pv::syst_current_on_sec();
    pv::quik_upload_info(9) = last;
    Xfer_notice_end();
    Drop_head();
    if (MSG_BUF* h = Head())
        h->payload[XFER_FINAL_AT] = last;
    if (Trace())
        PcPrintf("Sending   next block (%3d) to  46; len=%d\n", XFER_FIRST_STREAM_BLOCK, Head_length());
    Send_head();
}
}  // namespace

void Xfer_upload_ack(const MSG_BUF* msg, int slot)
{
    if (slot == 0 || slot != xfer_slot || xfer_code != UMSG_CONNECT_REQUEST)
        return;
    heard_from[slot] = 1;
    const uint8_t b = msg->payload[0];
    if (b == 1 && next_block == 1) {
        Upload_stream(msg, slot);
        return;
    }
    if (b == next_block && b == final_block) {
        next_block = final_block = XFER_NO_BLOCK;
        Xfer_end();
        pv::quik_upload_info(8) += pv::syst_current_on_sec();
        if (pv::syst_num_of_connected_units() == 2) {
            Dbif_flush_rearm();
            Dbif_sched_arm(DBIF_SLOT_DROP);
            Dbif_sched_arm(DBIF_SLOT_KEEPALIVE);
        }
        return;
    }
    if (b == next_block && b != XFER_NO_BLOCK) {
        Send_next_block(b);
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
    if (xfer_code == UMSG_REQUEST_81) {
        MSG_BUF* m = Wait_for_buffer();
        const uint8_t code = pv::syst_uconn_info(slot);
        m->kind = MSG_DATA;
        m->aux = 0;
        m->source = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
        m->flags = static_cast<uint8_t>(Uconn_peer_port(code) << 6);
        Local_error(m, "Error: DB_LOCAL_TO_46 request timed out");
        Xfer_end();
        Send_task_msg(m);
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
    Xfer_notice_end();
    Db_lock_all();
    xfer_slot = 0;
    pv::info_test_flag(0) = 0;
    xfer_retries = 0;
    Drain(&block_mbox);
    MSG_BUF* m = nullptr;
    while (Mailbox_get(&glput_mbox, &m) == 0)
        Send_task_msg(m);
    Db_unlock_all();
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
    const int order = Block_order(b);
    if (order < 0) {
        status = STATUS_OUT_OF_ORDER;
    } else if (order > 0) {
        status = 0;   // a repeat: acknowledged again, nothing loaded
    } else if (b == 1) {
        if (link_services.set_unit_identity)
            link_services.set_unit_identity(m->payload);
        char* fname = pv::quik_s81_fname8(0);
        std::memcpy(fname, m->payload + AT_FNAME, FNAME_LEN);
        fname[FNAME_LEN - 1] = '\0';
        ctl_cpu_type = m->payload[AT_CPU];
        this_uconn = m->payload[AT_SLOT];
        const uint16_t rl = link_services.cached_db_load ? link_services.cached_db_load() : 0;
        // The cached copy holds the identity it was saved with: the controller's is the one kept.
        if (link_services.set_unit_identity)
            link_services.set_unit_identity(m->payload);
        std::memcpy(ack + 1, &rl, sizeof rl);
        final_block = FIRST_UPLOAD_PCT_BLOCKS;
        status = Db_prepare_to_load(&in_stream, in_block, MSG_PAYLOAD_MAX, DB_LOAD_TRANSFER, nullptr);
        if (status == DB_AOK) {
            if (Trace())
                PcPrintf("Db_prepare_to_load: rl_81=%d; rl_46=%d\n", pv::quik_rl_81(), rl);
        } else {
            PcPrintf("Error %d attempting Db_prepare_to_load\n", status);
        }
        set_time = true;
    } else if (b == XFER_FIRST_STREAM_BLOCK && !Take_final_block(m, b, DB_SAVE_CHANGED)) {
        status = LOAD_FAILED;
    } else {
        status = Load_block(m, b);
    }
    int percent = 0;
    if (status == DB_STREAM_DONE) {
        percent = PCT_DONE;
        if (Trace())
            PcPrintf("Loaded final block (%3d); len=%2d; pct=%d\n", b, m->length, percent);
        last_block = b;
        Load_finish_46();
    } else if (status == DB_STREAM_MORE) {
        percent = final_block ? b * PCT_DONE / final_block : 0;
        if (percent > PCT_DONE - 1)
            percent = PCT_DONE - 1;
        if (Trace())
            PcPrintf("Loaded  next block (%3d); len=%d; pct=%d\n", b, m->length, percent);
        last_block = b;
    } else {
        if (status == STATUS_OUT_OF_ORDER)
            PcPrintf("Error: Got LOAD_TO_46 block %d, expecting block %d\n", b, last_block + 1);
        else
            PcPrintf("Error %d attempting Db_load of block %d\n", status, b);
        const int32_t code = status >= 1 && status <= STATUS_CODE_MAX ? status : LOAD_FAILED;
        percent = PCT_FAILED_BASE + code;
        ack[0] = 0;
        set_time = false;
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

// ---- LOCAL_TO_46 ----

int Xfer_list_words(const MSG_BUF* m, bool remote, uint16_t* out)
{
    const int count = (m->length < MSG_PAYLOAD_MAX ? m->length : MSG_PAYLOAD_MAX) / 2;
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = m->payload + 2 * i;
        out[i] = remote ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[0] | p[1] << 8);
    }
    return count;
}

bool Xfer_local_row(int32_t row)
{
    const PARM_DEF& d = parm_def[row];
    return (d.store_class & STORC_TRANSFER) && (d.mem_class & LOCAL_ROW_MEM);
}

int Xfer_param_list(const uint16_t* words, int count, uint16_t* out, int out_max,
                    bool (*take)(int32_t row))
{
    static uint8_t chosen[PARM_DEF_COUNT];
    std::memset(chosen, 0, sizeof chosen);
    auto Choose = [&](int32_t from, int32_t to) {
        for (int32_t r = from < 0 ? 0 : from; r <= to && r < PARM_DEF_COUNT; ++r)
            if (!take || take(r))
                chosen[r] = 1;
    };
    for (int i = 0; i < count; ++i) {
        const bool range = words[i] == PARAM_THRU && i > 0 && i + 1 < count &&
                           words[i - 1] != PARAM_THRU && words[i + 1] != PARAM_THRU;
        if (range) {
            // The defined rows between the two numbers: an undefined bound moves inwards.
            const int32_t lo = Db_parm_index(words[i - 1]);
            const int32_t hi = words[i + 1] > PNUM_DIRECT_LAST ? PARM_DEF_COUNT - 1
                                                                : Db_parm_index(words[i + 1]);
            const int32_t from = lo >= 0 ? lo : ~lo;
            const int32_t to = hi >= 0 ? hi : ~hi - 1;
            Choose(from, to);
            continue;
        }
        const int32_t row = Db_parm_index(words[i]);
        if (row >= 0)
            Choose(row, row);
    }
    int n = 0;
    for (int32_t r = 0; r < PARM_DEF_COUNT && n < out_max; ++r)
        if (chosen[r])
            out[n++] = parm_def[r].pnum;
    return n;
}

void Xfer_local_request(MSG_BUF* m, int slot)
{
    for (int i = 0; i < 3; ++i)
        pv::info_test_flag(i) = 0;
    heard_from[slot] = 1;
    if (Xfer_running()) {
        Local_error(m, "Error: Another 46 is uploading");
        Send_task_msg(m);
        return;
    }
    uint16_t words[MSG_PAYLOAD_MAX / 2];
    const int count = Xfer_list_words(m, true, words);
    const int n = Xfer_param_list(words, count, local_list + 1, XFER_LIST_MAX, Xfer_local_row);
    local_list[0] = static_cast<uint16_t>(n);
    if (n == 0) {
        Local_error(m, "Error: No valid parameters in LOCAL_TO_46 request list");
        Send_task_msg(m);
        return;
    }
    char text[80];
    Db_lock();
    int32_t st = Db_prepare_to_save(&out_stream, out_block, MSG_PAYLOAD_MAX, DB_SAVE_LIST, local_list);
    if (st != DB_AOK) {
        Db_unlock();
        std::snprintf(text, sizeof text, "Error %d attempting LOCAL_TO_46 Db_prepare_to_save", st);
        Local_error(m, text);
        Send_task_msg(m);
        return;
    }
    const uint16_t requester = m->destination;
    const uint8_t req_tag = m->tag;
    Transfer_begin(slot, UMSG_REQUEST_81);
    xfer_requester = requester;
    xfer_req_tag = req_tag;
    Db_unlock_all();
    if (Trace())
        PcPrintf("Loading %d LOCAL param(s) to the 46 (%d..%d)..\n", n, local_list[1], local_list[n]);
    Xfer_notice_start();
    MSG_BUF like = *m;
    like.code = UMSG_DB_LOCAL_TO_46;
    like.destination = static_cast<uint16_t>((requester & 0xFF00) | DBIF_ID);
    like.sub_address = static_cast<uint8_t>(requester & 0xFF);
    like.flags = static_cast<uint8_t>((m->flags & 0xC0) | ((req_tag & 0x0F) << 2) | 1);
    like.command = CMD_UNIT;
    const uint8_t last = Queue_stream(like, 1, &st);
    Db_unlock();
    if (last == 0) {
        if (st != 0)
            std::snprintf(text, sizeof text, "Error %d attempting LOCAL_TO_46 Db_save", st);
        else
            std::snprintf(text, sizeof text, "Error: LOCAL_TO_46 list exceeds %d blocks", XFER_MBOX_SIZE);
        Local_error(m, text);
        Xfer_end();
        Send_task_msg(m);
        return;
    }
    Release_buffer(m, DBIF_ID);
    next_block = 1;
    final_block = last;
    Xfer_notice_end();
    if (MSG_BUF* h = Head())
        h->payload[XFER_FINAL_AT] = last;
    if (Trace())
        PcPrintf("Sending    1st block (%3d) to  46; len=%d\n", 1, Head_length());
    Send_head();
}

bool Xfer_local_ack(MSG_BUF* m, int slot)
{
    if (slot == 0 || slot != xfer_slot || xfer_code != UMSG_REQUEST_81)
        return false;
    heard_from[slot] = 1;
    const uint8_t b = m->length > 0 ? m->payload[0] : 0;
    if (b == next_block || b == XFER_ERROR_BLOCK) {
        if (b == final_block || b == XFER_ERROR_BLOCK) {
            next_block = final_block = XFER_NO_BLOCK;
            Xfer_end();
            return false;
        }
        Send_next_block(b);
        return false;
    }
    if (b != 0 && b == static_cast<uint8_t>(next_block - 1))
        return false;
    char text[80];
    std::snprintf(text, sizeof text, "Error: Unexpected DB_LOCAL_TO_46 block: %d (s.b. %d)", b, next_block);
    // The error text is resent until the front end acknowledges it with 254.
    m->source = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
    Local_error(m, text);
    Drain(&block_mbox);
    Mailbox_put(&block_mbox, m);
    Send_head();
    next_block = XFER_ERROR_BLOCK;
    return true;
}

void Xfer_local_reset()
{
    last_block = 0;
    final_block = XFER_NO_BLOCK;
}

void Xfer_local_receive(MSG_BUF* m)
{
    const uint8_t b = m->tag;
    const uint8_t requester = m->sub_address;
    const uint8_t nibble = static_cast<uint8_t>((m->flags >> 2) & 0x0F);
    const uint16_t controller = m->destination;   // turned round: the controller's address word
    int32_t status;
    const int order = b == XFER_ERROR_BLOCK ? -1 : Block_order(b);
    if (order < 0) {
        status = STATUS_OUT_OF_ORDER;
    } else if (order > 0) {
        status = 0;
    } else {
        status = 0;
        if (b == 1) {
            reack_error = 0;
            if (!Take_final_block(m, b, DB_SAVE_LIST)) {
                status = LOAD_FAILED;
            } else {
                status = Db_prepare_to_load(&in_stream, in_block, MSG_PAYLOAD_MAX, DB_LOAD_TRANSFER, nullptr);
                if (status == DB_AOK) {
                    if (Trace())
                        PcPrintf("Db_prepare_to_load was successful\n");
                } else {
                    PcPrintf("Error %d attempting Db_prepare_to_load\n", status);
                }
            }
        }
        if (status == DB_AOK && !reack_error)
            status = Load_block(m, b);
    }
    if (status == DB_STREAM_MORE) {
        if (Trace()) {
            if (reack_error)
                PcPrintf("Re-ACK-ing block %d error\n", b);
            else
                PcPrintf("Loaded  next block (%3d); len=%d\n", b, m->length);
        }
    } else if (status == DB_STREAM_DONE) {
        if (Trace())
            PcPrintf("Loaded final block (%3d); len=%d\n", b, m->length);
    } else {
        reack_error = 1;
    }
    if (status != DB_STREAM_MORE) {
        MSG_BUF* r = Wait_for_buffer();
        r->kind = MSG_DATA;
        r->aux = 0;
        r->code = UMSG_LOCAL_TO_46_ACK;
        r->source = controller;
        r->destination = static_cast<uint16_t>(this_unit_addr << 8 | requester);
        r->sub_address = 0;
        r->tag = nibble;
        r->flags = 1;
        char* text = reinterpret_cast<char*>(r->payload);
        if (status == DB_STREAM_DONE) {
            r->command = CMD_REPLY;
            r->length = 0;
        } else {
            r->command = CMD_REPLY_TEXT;
            if (status == STATUS_OUT_OF_ORDER && b == XFER_ERROR_BLOCK) {
                // The controller's error text, cut inside what arrived.
                const size_t n = m->length > 0 ? m->length - 1u : 0u;
                std::memcpy(text, m->payload, n);
                text[n] = '\0';
            } else if (status == STATUS_OUT_OF_ORDER) {
                std::snprintf(text, MSG_PAYLOAD_MAX, "Error: ZAR 46 got LOCAL_TO_46 block %d, expecting block %d", b,
                              last_block + 1);
            } else {
                std::snprintf(text, MSG_PAYLOAD_MAX, "Error: ZAR 46 error %d during LOCAL_TO_46 Load of block %d\n",
                              status, b);
            }
            r->length = static_cast<uint16_t>(std::strlen(text) + 1);
            PcPrintf("%s", text);
            if (text[0] && text[std::strlen(text) - 1] != '\n')
                PcPrintf("\n");
        }
        Send_task_msg(r);
    }
    // The acknowledgement, in the received message.
    m->code = UMSG_LOCAL_TO_46_ACK;
    m->command = CMD_UNIT;
    m->sub_address = 0;
    m->length = 1;
    m->payload[0] = reack_error ? XFER_ERROR_BLOCK : b;
    last_block = b;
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
    reack_error = 0;
    xfer_requester = 0;
    xfer_req_tag = 0;
    xfer_notice = nullptr;   // the buffer pools are reset with the kernel
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "link/xfer", Xfer_reset};
}  // namespace
