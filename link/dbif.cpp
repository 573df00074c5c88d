/*
 * Runs the task that links a controller with its front ends: connections, database uploads, global
 * puts, parameter requests and file records. Dbif_task takes each message; Dispatch turns a data
 * message round in its own buffer, calls the case function for the command and product, and uses
 * the CASE_RESULT to decide whether that buffer is sent back, released by the caller or already in
 * other hands. One scheduler timer serves four periodic jobs through sched_due and sched_next, and
 * a second timer flushes global puts. Incoming traffic sets heard_from and the drop job clears it,
 * so a peer silent for a whole period is given up.
 */
#include "link/dbif.h"

#include "db/changes/chg_uconn.h"
#include "db/dbmem.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/startup/dbstartup.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/lang.h"
#include "kernel/router.h"
#include "link/globalput.h"
#include "link/linkmsg.h"
#include "link/linksvc.h"
#include "link/unitcmd.h"
#include "link/vip.h"
#include "link/xfer.h"
#include "host/host_assert.h"
#include "host/host_console.h"
#include "host/host_install.h"
#include "host/host_reset.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// 1 when the peer was heard since the last drop check. Entry 0 is a front end's controller;
// entries 1 to 3 are the controller's connection slots.
uint8_t heard_from[4] = {};
// The second at which each job is due, by DBIF_SLOT number; SCHED_DUE_NEVER parks a job.
int32_t sched_due[DBIF_SCHED_SLOTS] = {SCHED_DUE_NEVER, SCHED_DUE_NEVER, SCHED_DUE_NEVER, SCHED_DUE_NEVER};
// The second the scheduler timer was last set for. Jobs are judged due against this value, not
// against the clock, so the moment at which the timer message is handled does not change which
// jobs run.
int32_t sched_next = SCHED_NEXT_STOPPED;
// Seconds between two runs of each job. Dbif_set_periods may replace single entries; a reset
// brings back DEFAULT_PERIODS.
int32_t sched_period[DBIF_SCHED_SLOTS] = {120, 30, 20, 20};
uint32_t bad_msg_count = 0;
// Set when the controller refuses a connect for a reason that may pass. While it is set and the
// database is not initialized, the front end's scheduler does nothing but repeat the connect
// request.
bool connect_retry = false;
uint32_t refused_changes = 0;
// Both timer ids are -1 until MSG_INITIALIZE creates the timers. Start_timer and Is_timer ignore a
// negative id, so arming a slot earlier is harmless.
int32_t dbif_sched_timer = -1;
int32_t dbif_flush_timer = -1;

namespace {
constexpr int32_t DEFAULT_PERIODS[DBIF_SCHED_SLOTS] = {120, 30, 20, 20};
// Integer division drops the digit: 12345 and 12349 both give 1234 and agree, while 12350 gives
// 1235 and does not.
constexpr int VERSION_DIGITS_IGNORED = 10;   // versions differing only in the last digit agree
constexpr int UNIT_LIST_MAX = 10;
constexpr uint8_t LIST_END = 0xFF;
constexpr int NODE_ENTRIES = DIM_SIZE_OCTL;
constexpr int UNIT_INFO_TEXT_AT = 102;       // the 810 answer's text of peer addresses
constexpr int PEER_ADDR_COUNT = 10;
constexpr size_t PEER_ADDR_SHORT = 7;        // shorter entries are written as one blank
constexpr int HIST_PAGE_COUNT = 60;
// Read and write requests to a node share one message code; Frontend_reply tells their answers
// apart by this tag.
constexpr uint8_t READ_TAG = 1;
// Refused changes logged before only every hundredth is (with the count so far).
constexpr uint32_t REFUSED_LOG_FIRST = 10;
// Refusals 1 to 10 are logged, 11 to 99 are silent, then 100, 200 and so on are logged.
constexpr uint32_t REFUSED_LOG_EVERY = 100;

// What a case did with the message.  A refused request (its sender may not change this unit)
// goes back, when it wants an answer, as having no receiver, and carries nothing back.
enum CASE_RESULT { CASE_DONE, CASE_KEPT, CASE_UNHANDLED, CASE_REFUSED };

// The message as it arrived, before it was turned round.
struct RECEIVED {
    // Unit number in the high byte, task number in the low byte, as Own_dbif builds it.
    uint16_t source;
    uint16_t destination;
    uint8_t tag;
    int port;
    int unit() const { return source >> 8; }
};

bool Controller() { return unit_type == UNIT_TYPE_CONTROLLER; }

// Raises the count before testing it, so the number printed includes the refusal being reported.
void Log_refused(int unit, int port, const char* what)
{
    ++refused_changes;
    if (refused_changes > REFUSED_LOG_FIRST && refused_changes % REFUSED_LOG_EVERY != 0)
        return;
    PcPrintf("Refused %s from unit %d port %d: %s (%u refused so far)\n", what, unit, port,
             Controller() ? "not a connected front end" : "not this unit's controller",
             static_cast<unsigned>(refused_changes));
}
uint16_t Own_dbif() { return static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID); }
int32_t Now() { return pv::syst_current_on_sec(); }
int Connected_units() { return pv::syst_num_of_connected_units(); }

// A log line of a message this task could not place: counted, the first ten printed.
void Log_bad(const char* format, ...)
{
    // The count goes up for unprinted messages too, so bad_msg_count stays a full total.
    if (bad_msg_count++ >= BAD_MSG_LOG_MAX)
        return;
    char line[400];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    // The finished line is passed as an argument, so a '%' that came in with the text is not read
    // as a format.
    PcPrintf("%s", line);
}

// Swaps the addresses so that the same buffer can serve as the answer. From here on m->destination
// is the requester; a case that needs the sender must take it from the returned RECEIVED.
RECEIVED Turn_round(MSG_BUF* m)
{
    // Everything, the port included, is read before the swap below changes the message.
    RECEIVED r{m->source, m->destination, m->tag, Msg_port(m)};
    m->source = r.destination;
    m->destination = r.source;
    return r;
}

// The counter is one byte and goes from 255 back to 0.
void Add_test_flag(int i)
{
    uint8_t& f = pv::info_test_flag(i);
    f = static_cast<uint8_t>(f + 1);
}

void Start_timer(int32_t id, int32_t ticks)
{
    if (id >= 0)
        Timer_start(id, ticks);
}

// ---- Requests of both products ----

void Unit_info_answer(MSG_BUF* m)
{
    // Only a two-byte request can choose a language, and only with a first byte of 0; its second
    // byte then goes through Check_lang_index. Every other form selects language 0.
    if (m->length == 2)
        vip_lang = m->payload[0] != 0 ? 0 : Check_lang_index(m->payload[1]);
    else
        vip_lang = 0;
    // Byte 2 is echoed, so it is saved before the clearing. In a two-byte request it is 0, because
    // Dispatch has zeroed everything beyond the length.
    const uint8_t as_received = m->payload[2];
    std::memset(m->payload, 0, UNIT_INFO_TEXT_AT);
    m->payload[0] = static_cast<uint8_t>(this_unit_addr);
    m->payload[1] = pv::syst_allow_unauth_man_defr();
    m->payload[2] = as_received;
    size_t at = UNIT_INFO_TEXT_AT;
    for (int i = 0; i < PEER_ADDR_COUNT; ++i) {
        // The length is bounded by the size of the entry, so an address that fills its array
        // without a terminator is still read within it.
        const char* addr = &pv::ethe_peer_ipaddresses(i)[0];
        const size_t len = strnlen(addr, sizeof pv::ethe_peer_ipaddresses(i));
        const char* text = len < PEER_ADDR_SHORT ? " " : addr;
        const size_t n = len < PEER_ADDR_SHORT ? 1 : len;
        // An entry needs its text and a closing '$'. The list ends before the first entry that
        // would not fit whole, so no address is cut. Ten blank entries, if all fit, give a length
        // of 102 + 10 * 2 = 122.
        if (at + n + 1 > MSG_PAYLOAD_MAX)
            break;
        std::memcpy(m->payload + at, text, n);
        at += n;
        m->payload[at++] = '$';
    }
    m->command = CMD_WRITE;
    m->length = static_cast<uint16_t>(at);
}

// Stores addresses until the end mark, the message's length or ten entries, whichever comes first,
// and the count last. An empty list stores a count of 0 and leaves the old addresses in place.
void Unit_list_write(const MSG_BUF* m)
{
    int i = 0;
    while (i < UNIT_LIST_MAX && i < m->length && m->payload[i] != LIST_END) {
        // Gl_putval numbers elements from 1 while the payload starts at 0, hence i + 1.
        Gl_putval(m->payload[i], syst_address_of_qzc81, i + 1);
        ++i;
    }
    Gl_putval(i, syst_num_of_qzc81s);
}

// Answers with the count, the addresses and the end mark: three units give the bytes 3, a, b, c,
// 0xFF and a length of 5. A count of 0 or above ten is answered as having no receiver.
void Unit_list_read(MSG_BUF* m)
{
    const int n = pv::syst_num_of_qzc81s();
    if (n == 0 || n > UNIT_LIST_MAX) {
        m->command = CMD_NO_RECEIVER;
        m->length = 0;
        return;
    }
    m->command = CMD_WRITE;
    m->payload[0] = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i)
        m->payload[1 + i] = pv::syst_address_of_qzc81(i);
    m->payload[n + 1] = LIST_END;
    m->length = static_cast<uint16_t>(n + 2);
}

// Raises the flash-in-progress flag as a side effect; the write of the same message code clears it
// again. The answer is the controller's own unit, the nodes found and the end mark, so two nodes
// give a length of 4.
void Flash_59x_read(MSG_BUF* m)
{
    pv::syst_qzc59x_flash_in_progress() = 1;
    m->command = CMD_REPLY;
    m->payload[0] = static_cast<uint8_t>(this_81_addr);
    int n = 1;
    for (int e = 0; e < NODE_ENTRIES; ++e) {
        BDPT_REC rec{};
        Bdpt_decode_addr(&rec, BDPT_KIND_59X, pv::dbsy_octl_59_bdpt_num(e));
        // An entry counts only if it decodes to a usable kind and a point other than 0, which
        // leaves out unused entries.
        if (rec.kind != BDPT_KIND_OI && rec.kind != BDPT_KIND_INVALID && rec.point != 0)
            m->payload[n++] = rec.node;
    }
    m->payload[n] = LIST_END;
    m->length = static_cast<uint16_t>(n + 1);
}

// A VIP request that changes the controller, from a unit that may not change it, is answered
// as a request that failed the frame checks: an empty reply of sub-code 0.
void Vip_write(MSG_BUF* m, const RECEIVED& r)
{
    constexpr int SUB_CODE_AT = 4;
    // The permission is asked only for requests that change something, so reading requests pass
    // without a refusal being counted. A refused one still runs through Vip_handle_request, which
    // then sees sub-code 0.
    if (Vip_request_changes(m->payload) && !Dbif_may_change(r.unit(), r.port, "a VIP command (880)"))
        m->payload[SUB_CODE_AT] = m->payload[SUB_CODE_AT + 1] = 0;
    m->command = CMD_REPLY;
    // The frame may be shorter than the buffer: what lies beyond its length reads as zeros.
    if (m->length < MSG_PAYLOAD_MAX)
        std::memset(m->payload + m->length, 0, MSG_PAYLOAD_MAX - m->length);
    // The addresses are already turned round, so m->destination names the requester. The return
    // value becomes the length of the answer.
    m->length = Vip_handle_request(m->destination, m->payload);
}

void Vip_read(MSG_BUF* m)
{
    m->command = CMD_REPLY;
    m->length = 3;
    m->payload[0] = 0;
    m->payload[1] = 0;
    m->payload[2] = static_cast<uint8_t>(this_81_addr);
}

// ---- Connections ----

// The first free connection slot 1 to 3, 4 when none is free.
int Free_slot()
{
    for (int s = 1; s <= UCONN_SLOTS; ++s)
        if (pv::syst_uconn_info(s) == UCONN_NONE)
            return s;
    return UCONN_SLOTS + 1;
}

// True when the request became the first block of an upload (the buffer is then in use).
bool Connect_request(MSG_BUF* m, const RECEIVED& r)
{
    for (int i = 0; i < 3; ++i)
        pv::info_test_flag(i) = 0;
    xfer_tag = r.tag;
    int32_t version = 0;
    // Copied rather than read through a cast, since payload bytes need not be aligned for an
    // int32_t. A request shorter than four bytes reads as zeros in the rest, because Dispatch
    // cleared it.
    std::memcpy(&version, m->payload, sizeof version);
    const int unit = r.unit();
    if (version / VERSION_DIGITS_IGNORED != sram.version / VERSION_DIGITS_IGNORED) {
        const uint8_t status = UERR_INCOMPATIBLE_VERSION;
        Send_unit_cmd(UMSG_CMD_ERROR, &status, static_cast<uint16_t>(unit), r.tag,
                      static_cast<uint8_t>(r.port), DBIF_ID, DBIF_ID);
        PcPrintf("Error: INCOMPATIBLE_VERSION\n");
        return false;
    }
    if (unit < FRONT_END_ADDR_FIRST || unit > FRONT_END_ADDR_LAST) {
        // Only a front end can hold a connection slot: a code of another unit would name a
        // front end that does not exist.
        Log_bad("Error: connect request from unit %d refused: not a front end\n", unit);
        return false;
    }
    // A connect needs a free slot and an idle transfer, because the xfer state describes a single
    // transfer at a time.
    const int slot = Free_slot();
    const bool free_now = slot <= UCONN_SLOTS && !Xfer_running();
    if (free_now && Conn_slot_of(unit, r.port) == 0) {
        Xfer_upload_start(m, slot, unit, r.port);
        return true;
    }
    // If free_now holds here, the slot lookup above must have found this unit and port, so it is
    // already connected. In all other cases the answer is that no connection is available, even to
    // a unit that already has one. Error_notice makes the front end ask again after either status,
    // but not after a version error.
    const uint8_t status = free_now ? UERR_UNIT_ALREADY_CONNECTED : UERR_NO_AVAILABLE_CONNECTIONS;
    Send_unit_cmd(UMSG_CMD_ERROR, &status, static_cast<uint16_t>(unit), xfer_tag,
                  static_cast<uint8_t>(r.port), DBIF_ID, DBIF_ID);
    PcPrintf(status == UERR_UNIT_ALREADY_CONNECTED ? "Error: UNIT_ALREADY_CONNECTED\n"
                                                   : "Error: NO_AVAILABLE_CONNECTIONS\n");
    return false;
}

// Frees the slot of a front end that has gone. An unknown sender changes nothing, though waiting
// puts are flushed all the same.
void Peer_disconnected(const RECEIVED& r)
{
    const int slot = Conn_slot_of(r.unit(), r.port);
    if (slot != 0) {
        // The authorization level goes back to none before the slot is freed, so the next holder
        // of the slot does not start with the level of the previous one. The slot index counts
        // from 0 and Gl_putval elements from 1, hence slot + 1.
        Gl_putval(AUTH_LEVEL_NONE, syst_auth_level, slot + 1);
        Gl_putval(UCONN_NONE, syst_uconn_info, slot + 1);
        if (slot == xfer_slot)
            Xfer_end();
    }
    // Sends the changes now instead of waiting for the flush timer.
    Global_put_flush();
}

// Messages that change the front end's database or end it are taken from its controller only:
// another front end could otherwise send them through the relay.
bool From_controller(const RECEIVED& r) { return r.unit() == this_81_addr; }

// ---- Parameter files and file commands (served in the system tasks' folder) ----

// 902 and 903 on either product: the answer (text and status) goes back in the message.
CASE_RESULT Params_request(MSG_BUF* m, const RECEIVED& r)
{
    if (!Dbif_may_change(r.unit(), r.port, "a parameter file request"))
        return CASE_REFUSED;
    int32_t (*serve)(MSG_BUF*) =
        m->code == UMSG_DB_SAVE_PARAMS ? link_services.params_save : link_services.params_load;
    if (!serve)
        return CASE_UNHANDLED;
    // A negative result counts as unhandled, so a request that wants an answer is returned as
    // having no receiver.
    if (serve(m) < 0)
        return CASE_UNHANDLED;
    // The destination is the requester by now: the text is shown here only when the request came
    // from another unit.
    if ((m->destination >> 8) != this_unit_addr)
        PcPrintf("%s\n", reinterpret_cast<const char*>(m->payload));
    return CASE_DONE;
}

// File records go back by the file-command ends themselves: they are requests (command/return
// code 0 or 1) to the other DBIF, which the frame does not send as answers.
CASE_RESULT File_record(MSG_BUF* m, int32_t (*serve)(MSG_BUF*), int* answer)
{
    // Cleared first, so a read that finds no service installed gets no reply at all. The write
    // cases pass no pointer and leave the decision to Dispatch.
    if (answer)
        *answer = 0;
    if (!serve)
        return CASE_UNHANDLED;
    // A result of 0 means there is nothing to send. The buffer is released here, and CASE_KEPT
    // stops the caller from releasing it a second time.
    if (!serve(m)) {
        Release_buffer(m, DBIF_ID);   // nothing goes back
        return CASE_KEPT;
    }
    // Sent from here rather than through Dispatch, whose last check would hold back a read or
    // write addressed to another DBIF.
    Count_msg_done(DBIF_ID);
    Send_task_msg(m);
    return CASE_KEPT;
}

// The controller's file-command server, for connected front ends only.
CASE_RESULT File_request(MSG_BUF* m, const RECEIVED& r, int* answer = nullptr)
{
    const int slot = Conn_slot_of(r.unit(), r.port);
    if (slot == 0) {
        Log_bad("File command from unit %d refused: not a connected front end\n", r.unit());
        if (answer)
            *answer = 0;
        return CASE_DONE;
    }
    // File traffic counts as a sign of life, so a front end busy with a long copy is not dropped
    // as silent.
    heard_from[slot] = 1;
    return File_record(m, link_services.fcmd_server, answer);
}

// The front end's end: the controller's replies and its own start records.
CASE_RESULT File_reply(MSG_BUF* m, const RECEIVED& r, int* answer = nullptr)
{
    // The sender must be the controller or this unit itself, whose own start records arrive by the
    // same way.
    if (!From_controller(r) && r.unit() != this_unit_addr) {
        if (answer)
            *answer = 0;
        return CASE_DONE;
    }
    return File_record(m, link_services.fcmd_client, answer);
}

// Database staging, taken only from a connected front end (the body says so otherwise).
CASE_RESULT Staging_request(MSG_BUF* m, const RECEIVED& r)
{
    if (!link_services.staging_request)
        return CASE_UNHANDLED;
    // A slot of 0 is passed on as it is: the service has to tell an unconnected sender so. Its
    // result says whether it kept the buffer.
    const int slot = Conn_slot_of(r.unit(), r.port);
    if (slot)
        heard_from[slot] = 1;
    return link_services.staging_request(m, slot) ? CASE_KEPT : CASE_DONE;
}

// ---- The controller's cases ----

CASE_RESULT Controller_write(MSG_BUF* m, const RECEIVED& r)
{
    switch (m->code) {
    case UMSG_PEER_DISCONNECTED:
        Peer_disconnected(r);
        return CASE_DONE;
    case UMSG_UNIT_LIST:
        if (!Dbif_may_change(r.unit(), r.port, "a unit list (815)"))
            return CASE_REFUSED;
        Unit_list_write(m);
        return CASE_DONE;
    case UMSG_59X_FLASH:
        if (!Dbif_may_change(r.unit(), r.port, "a flash flag (818)"))
            return CASE_REFUSED;
        pv::syst_qzc59x_flash_in_progress() = 0;
        return CASE_DONE;
    case UMSG_PEER_CONNECTED:
        // Slots are numbered from 1, so the 0 of an unknown sender makes the condition false and
        // leaves heard_from alone. The other cases of this form rely on the same rule.
        if (const int slot = Conn_slot_of(r.unit(), r.port))
            heard_from[slot] = 1;
        return CASE_DONE;
    case UMSG_CONNECT_REQUEST:
        return Connect_request(m, r) ? CASE_KEPT : CASE_DONE;
    case UMSG_NEXT_BLOCK:
        if (const int slot = Conn_slot_of(r.unit(), r.port))
            Xfer_upload_ack(m, slot);
        return CASE_DONE;
    case UMSG_GLPUT:
        if (const int slot = Conn_slot_of(r.unit(), r.port)) {
            // Puts are accepted from connected front ends only. They are received here first and
            // then passed on together with the sender's slot.
            heard_from[slot] = 1;
            Glput_receive(m);
            Glput_pass_on(m, slot);
            return CASE_DONE;
        }
        Log_refused(r.unit(), r.port, "global puts (824)");
        return CASE_REFUSED;
    case UMSG_GLPUT_LOCAL:
        // The whole source is compared, unit and task, so only this unit's own DBIF can have its
        // put buffer sent out.
        if (r.source != Own_dbif())
            return CASE_UNHANDLED;   // the buffer of another unit is not passed on
        Glput_send(m);
        return CASE_KEPT;
    case UMSG_PARAM:
        if (!Dbif_may_change(r.unit(), r.port, "a parameter write (828)"))
            return CASE_REFUSED;
        Param_write_remote(m);
        return CASE_DONE;
    case UMSG_VIP:
        Vip_write(m, r);
        return CASE_DONE;
    // Accepted without action; otherwise it would be logged as an unknown code.
    case UMSG_FILECMD_REPLY:
        return CASE_DONE;
    case UMSG_CMD_8005:
        PcPrintf("Error: QZA46_IDLE_NOTIFICATION in 81\n");
        return CASE_DONE;
    case UMSG_REQUEST_81:
        // LOCAL_TO_46 serves connected front ends only.
        if (const int slot = Conn_slot_of(r.unit(), r.port)) {
            Xfer_local_request(m, slot);
            return CASE_KEPT;
        }
        return CASE_UNHANDLED;
    case UMSG_LOCAL_TO_46_ACK:
        // A true result means the transfer has taken the buffer over, so it must not be answered
        // or released here.
        if (const int slot = Conn_slot_of(r.unit(), r.port))
            return Xfer_local_ack(m, slot) ? CASE_KEPT : CASE_DONE;
        return CASE_DONE;
    case UMSG_DB_SAVE_PARAMS:
    case UMSG_DB_LOAD_PARAMS:
        return Params_request(m, r);
    case UMSG_FILECMD:
        return File_request(m, r);
    case UMSG_DB_LOAD_REQUEST:
    case UMSG_DB_LOAD_TO_81:
    case UMSG_DB_LOAD_RESET:
        return Staging_request(m, r);
    case UMSG_RESET:
    case UMSG_DB_CLEAR:
        // The service is looked for before the permission, so a program without it answers as
        // unhandled and counts no refusal.
        if (!link_services.remote_reset)
            return CASE_UNHANDLED;
        if (!Dbif_may_change(r.unit(), r.port,
                             m->code == UMSG_RESET ? "a restart (830)" : "a database clear (825)"))
            return CASE_REFUSED;
        link_services.remote_reset(m, r.unit());
        return CASE_KEPT;
    default:
        return CASE_UNHANDLED;
    }
}

// Takes the answer flag by pointer because a file request can withdraw the reply that a read
// normally gets.
CASE_RESULT Controller_read(MSG_BUF* m, const RECEIVED& r, int* answer)
{
    switch (m->code) {
    case UMSG_UNIT_INFO:
        Unit_info_answer(m);
        return CASE_DONE;
    case UMSG_UNIT_LIST:
        Unit_list_read(m);
        return CASE_DONE;
    case UMSG_59X_FLASH:
        // The read sets the flag.
        if (!Dbif_may_change(r.unit(), r.port, "a flash flag (818)"))
            return CASE_REFUSED;
        Flash_59x_read(m);
        return CASE_DONE;
    case UMSG_PARAM:
        Param_read_remote(m);
        return CASE_DONE;
    case UMSG_VIP:
        Vip_read(m);
        return CASE_DONE;
    case UMSG_HIST_PAGE:
        if (!link_services.hist_page_fetch)
            return CASE_UNHANDLED;
        link_services.hist_page_fetch(m, HIST_PAGE_COUNT);
        return CASE_DONE;
    case UMSG_HIST_STATS:
        if (!link_services.hist_stats_fetch)
            return CASE_UNHANDLED;
        link_services.hist_stats_fetch(m);
        return CASE_DONE;
    case UMSG_FILECMD_REPLY:
        return CASE_DONE;
    case UMSG_FILECMD:
        return File_request(m, r, answer);
    default:
        return CASE_UNHANDLED;
    }
}

// ---- The front end's cases ----

// The controller's error notice: shown; a connect refused for want of a free connection (101)
// or because the old one is not yet dropped (103) is asked again every keep-alive period.
void Error_notice(MSG_BUF* m)
{
    const uint8_t status = m->payload[0];
    // Byte 0 is the status and the text starts at byte 1. Shorter texts end at the zeros Dispatch
    // wrote; this byte bounds a text that fills the whole payload.
    m->payload[MSG_PAYLOAD_MAX - 1] = '\0';
    PcPrintf("Error notice %d: %s\n", status, reinterpret_cast<const char*>(m->payload + 1));
    // With the database already in place there is no connect to repeat, so the notice is only
    // shown.
    if (db_is_initialized)
        return;
    if (status == UERR_NO_AVAILABLE_CONNECTIONS || status == UERR_UNIT_ALREADY_CONNECTED) {
        connect_retry = true;
        // The keep-alive slot doubles as the retry clock: Dbif_frontend_timeout sends the connect
        // request when it comes due.
        Dbif_sched_arm(DBIF_SLOT_KEEPALIVE);
    }
}


void Exit_program()
{
    if (link_services.exit_program)
        link_services.exit_program();
}

// Hands the notice on to each occupied connection slot, taking unit and port out of the slot's
// code.
void Pass_idle_notification()
{
    for (int s = 1; s <= UCONN_SLOTS; ++s) {
        const uint8_t code = pv::syst_uconn_info(s);
        if (code != UCONN_NONE)
            Send_unit_cmd(UMSG_CMD_8005, nullptr, static_cast<uint16_t>(Uconn_peer_unit(code)), 0,
                          static_cast<uint8_t>(Uconn_peer_port(code)), DBIF_ID, 0);
    }
}

CASE_RESULT Frontend_write(MSG_BUF* m, const RECEIVED& r)
{
    switch (m->code) {
    case UMSG_PEER_DISCONNECTED:
        // Only the front end's own controller ends its connection.
        if (!From_controller(r)) {
            Log_bad("Disconnect from unit %d ignored: not this unit's controller\n", r.unit());
            return CASE_DONE;
        }
        Exit_program();
        return CASE_DONE;
    case UMSG_PEER_CONNECTED:
        heard_from[0] = 1;
        return CASE_DONE;
    case UMSG_CMD_8005:
        Pass_idle_notification();
        return CASE_DONE;
    case UMSG_CMD_8008:
        connect_retry = false;   // the connect was accepted: the upload follows
        return CASE_DONE;
    case UMSG_CMD_ERROR:
        // This unit is accepted besides the controller because Dbif_frontend_timeout addresses its
        // lost-connection notice to itself.
        if (!From_controller(r) && r.unit() != this_unit_addr)
            return CASE_DONE;
        Error_notice(m);
        return CASE_DONE;
    case UMSG_DB_LOAD_TO_46:
        if (!From_controller(r))
            return CASE_DONE;
        Xfer_upload_receive(m);
        return CASE_KEPT;
    case UMSG_DB_LOCAL_TO_46:
        if (!From_controller(r))
            return CASE_DONE;
        Xfer_local_receive(m);
        return CASE_KEPT;
    case UMSG_REQUEST_81:
        // The own READ81 command resets the reception before it asks the controller.
        if (r.source >> 8 != this_unit_addr)
            return CASE_UNHANDLED;
        Xfer_local_reset();
        return CASE_DONE;
    case UMSG_GLPUT:
        if (!From_controller(r))
            return CASE_DONE;
        Glput_receive(m);
        return CASE_DONE;
    case UMSG_FILECMD_REPLY:
        return File_reply(m, r);
    case UMSG_RUN81_REPLY:
        if (!link_services.run81_reply)
            return CASE_UNHANDLED;
        // A reply from any other unit is dropped quietly and still counts as handled.
        if (From_controller(r))
            link_services.run81_reply(m);
        return CASE_DONE;
    case UMSG_DB_SAVE_PARAMS:
    case UMSG_DB_LOAD_PARAMS:
        return Params_request(m, r);
    case UMSG_GLPUT_LOCAL:
        if (r.source != Own_dbif())
            return CASE_UNHANDLED;
        Glput_send(m);
        return CASE_KEPT;
    case UMSG_PARAM:
        if (!Dbif_may_change(r.unit(), r.port, "a parameter write (828)"))
            return CASE_REFUSED;
        Param_write_remote(m);
        return CASE_DONE;
    case UMSG_RESET_NOTICE:
    case UMSG_DB_CLEAR_NOTICE:
        // Only a front end of a desktop controller restarts with it.
        if (!link_services.reset_notice || pv::syst_81_cpu_type() != 0)
            return CASE_UNHANDLED;
        if (!From_controller(r))
            return CASE_DONE;
        link_services.reset_notice(m);
        return CASE_KEPT;
    case UMSG_DB_LOAD_READY:
    case UMSG_DB_STAGED:
    case UMSG_DB_LOAD_RESULT:
        if (!link_services.staging_reply)
            return CASE_UNHANDLED;
        if (!From_controller(r))
            return CASE_DONE;
        link_services.staging_reply(m);
        return CASE_KEPT;
    default:
        return CASE_UNHANDLED;
    }
}

CASE_RESULT Frontend_read(MSG_BUF* m, const RECEIVED& r, int* answer)
{
    switch (m->code) {
    case UMSG_FILECMD_REPLY:
        return File_reply(m, r, answer);
    case UMSG_FILECMD:
        PcPrintf("READ FILECMD_TO_817 in 46\n");
        *answer = 0;
        return CASE_DONE;
    case UMSG_PARAM:
        Param_read_remote(m);
        return CASE_DONE;
    default:
        return CASE_UNHANDLED;
    }
}

// Answers to this front end's own requests (node requests and READ81).
void Frontend_reply(MSG_BUF* m, const RECEIVED& r)
{
    // Either command reports success; any other value is shown as the reason for the denial.
    const bool ok = m->command == CMD_REPLY || m->command == CMD_NODE_ACK;
    const bool read = r.tag == READ_TAG;
    switch (m->code) {
    case UMSG_NODE_RTC:
    case UMSG_NODE_59X: {
        const bool rtc = m->code == UMSG_NODE_RTC;
        if (ok && read) {
            // An answer to a read carries data and goes to the store service, with the kind number
            // of its node type. Without that service it is dropped.
            if (link_services.octl_store_reply)
                link_services.octl_store_reply(rtc ? Bdpt_kind_number(BDPT_KIND_RT) : Bdpt_kind_number(BDPT_KIND_59X), m);
        } else if (ok)
            PcPrintf(rtc ? "WRITERTC request was successful\n" : "WRITE59X request was successful\n");
        else if (rtc)
            PcPrintf(read ? "ERROR from RTC (READRTC denied): %d\n"
                          : "ERROR from RTC (WRITERTC denied): %d\n", m->command);
        else
            PcPrintf(read ? "ERROR from QZC59X (READ59X denied): %d\n"
                          : "ERROR from QZC59X (WRITE59X denied): %d\n", m->command);
        return;
    }
    case UMSG_LOCAL_TO_46_ACK:
        if (r.unit() != this_81_addr)
            return;
        if (ok) {
            PcPrintf("READ81 request to Unit %d was successfully returned\n", r.unit());
        } else {
            // The terminator replaces the last character of the text: a length of 20 writes at
            // index 19, and a length of 0 writes at index 0 and prints an empty text.
            const size_t len = m->length < MSG_PAYLOAD_MAX ? m->length : MSG_PAYLOAD_MAX;
            m->payload[len > 0 ? len - 1 : 0] = '\0';
            PcPrintf("ERROR:  READ81 request to Unit %d was denied:\n   %s", r.unit(),
                     reinterpret_cast<const char*>(m->payload));
        }
        return;
    default:
        Log_bad("UNKNOWN CMDRET CODE(%d): fnc=%d #=%d: sndr=%d rcvr=%d, len=%d\n", m->command,
                m->code, r.tag, r.source, r.destination, m->length);
        return;
    }
}

// ---- The common frame ----

int Dispatch(MSG_BUF* m, bool controller)
{
    // Tested before anything else, because the subtraction in the clearing below would wrap to a
    // huge size for a longer length. A result of 1 tells Dbif_task to release the buffer; 0 means
    // it has already gone elsewhere.
    if (m->length > MSG_PAYLOAD_MAX) {
        Log_bad("Message of %d bytes dropped: fnc=%d #=%d: sndr=%d rcvr=%d\n", m->length, m->code,
                m->tag, m->source, m->destination);
        return 1;
    }
    // A short message reads zeros beyond its length, never the bytes of an earlier one.
    std::memset(m->payload + m->length, 0, MSG_PAYLOAD_MAX - m->length);
    const RECEIVED r = Turn_round(m);
    // Any message from the controller, whatever its code, proves the connection alive.
    if (!controller && r.unit() == this_81_addr)
        heard_from[0] = 1;
    int answer = 1;
    CASE_RESULT result = CASE_DONE;
    switch (m->command) {
    // Handled exactly like a write, except that no answer goes back.
    case CMD_UNIT:
        answer = 0;
        [[fallthrough]];
    case CMD_WRITE:
        result = controller ? Controller_write(m, r) : Frontend_write(m, r);
        if (result == CASE_UNHANDLED)
            Log_bad("UNKNOWN WRITE FNC CODE (%d) #=%d: sndr=%d rcvr=%d, len=%d\n", m->code, r.tag,
                    r.source, r.destination, m->length);
        break;
    case CMD_READ:
        result = controller ? Controller_read(m, r, &answer) : Frontend_read(m, r, &answer);
        if (result == CASE_UNHANDLED)
            Log_bad("UNKNOWN READ FNC CODE (%d) #=%d: sndr=%d rcvr=%d, len=%d\n", m->code, r.tag,
                    r.source, r.destination, m->length);
        break;
    case CMD_NO_RECEIVER:
        // Not answered, since a reply to such a notice could start an exchange without end.
        answer = 0;
        Log_bad("Got a NO_RECEIVER msg: #=%d: sndr=%d rcvr=%d, len=%d\n", r.tag, r.source,
                r.destination, m->length);
        break;
    default:
        answer = 0;
        if (controller)
            Log_bad("UNKNOWN CMDRET CODE(%d): fnc=%d #=%d: sndr=%d rcvr=%d, len=%d\n", m->command,
                    m->code, r.tag, r.source, r.destination, m->length);
        else
            Frontend_reply(m, r);
        break;
    }
    // Comes before every other use of m: a kept buffer may already have been sent or released, so
    // it must not be touched again.
    if (result == CASE_KEPT)
        return 0;
    // The length is set to 0 so that nothing of the request goes back. An unhandled message, in
    // contrast, keeps its payload and changes only its command.
    if (result == CASE_REFUSED) {
        m->command = CMD_NO_RECEIVER;
        m->length = 0;
    }
    // What no case handled goes back marked as having no receiver: sent back as it came, a
    // request would be a request again at its sender, and two units (or a unit and itself)
    // would pass it to and fro for ever.
    if (answer && result == CASE_UNHANDLED)
        m->command = CMD_NO_RECEIVER;
    // An answer to a DBIF that would read as a request there is not sent: that DBIF would answer
    // it in turn.  Requests that want an answer come from the other tasks.
    if (answer && (m->destination & 0xFF) == DBIF_ID &&
        (m->command == CMD_WRITE || m->command == CMD_READ)) {
        Log_bad("Answer to a DBIF not sent: fnc=%d cmdret=%d #=%d: sndr=%d rcvr=%d, len=%d\n",
                m->code, m->command, r.tag, r.source, r.destination, m->length);
        answer = 0;
    }
    if (answer) {
        Count_msg_done(DBIF_ID);
        Send_task_msg(m);
        return 0;
    }
    return 1;
}

// Starts the scheduler timer for sched_next.
void Start_sched_timer(int32_t now)
{
    // Finds the earliest due second. At 1000, with jobs due at 1120, 1030 and 1020, sched_next
    // becomes 1020 and the timer runs for 20 * 1000 ms.
    int32_t next = SCHED_DUE_NEVER;
    for (int s = 0; s < DBIF_SCHED_SLOTS; ++s) {
        // Without a transfer the resend job has nothing to do, so it must not wake the task.
        if (s == DBIF_SLOT_RESEND && xfer_slot == 0)
            continue;
        if (sched_due[s] < next)
            next = sched_due[s];
    }
    // An overdue job would give a negative wait; it is moved to the present and run after one
    // tick.
    if (next < now)
        next = now;
    sched_next = next;
    Start_timer(dbif_sched_timer, next == now ? 1 : Ms_to_ticks((next - now) * 1000));
}

// A message's code has 16 bits, so the id is narrowed in the same way before the comparison.
bool Is_timer(const MSG_BUF* m, int32_t id) { return id >= 0 && m->code == static_cast<uint16_t>(id); }

// A flag found set is cleared and the slot gets one more period; a flag found clear means a whole
// period of silence. With a period of 120 s, a front end is therefore given up between about 120
// and 240 s after its last message.
void Drop_silent_front_ends()
{
    for (int s = 1; s <= UCONN_SLOTS; ++s) {
        // The slot of a running transfer is not judged here.
        if (s == xfer_slot)
            continue;
        if (heard_from[s]) {
            heard_from[s] = 0;
            continue;
        }
        const uint8_t code = pv::syst_uconn_info(s);
        if (code == UCONN_NONE)
            continue;
        Add_test_flag(18);
        const uint8_t status = UERR_LOST_CONNECTION_TO_46;
        // The front end itself is told first, then the disconnect goes out with the slot number.
        // The slot is not freed here; that is the work of Peer_disconnected.
        Send_unit_cmd(UMSG_CMD_ERROR, &status, static_cast<uint16_t>(Uconn_peer_unit(code)),
                      xfer_tag, static_cast<uint8_t>(Uconn_peer_port(code)), DBIF_ID, DBIF_ID);
        Broadcast_to_units(UMSG_PEER_DISCONNECTED, nullptr, static_cast<uint16_t>(s), DBIF_ID,
                           DBIF_ID);
    }
}

void Keep_alive_front_ends()
{
    for (int s = 1; s <= UCONN_SLOTS; ++s) {
        if (pv::syst_uconn_info(s) == UCONN_NONE)
            continue;
        // A front end still receiving its connect upload gets no keep-alive.
        if (s == xfer_slot && xfer_code == UMSG_CONNECT_REQUEST)
            continue;
        Broadcast_to_units(UMSG_PEER_CONNECTED, nullptr, static_cast<uint16_t>(s), DBIF_ID, DBIF_ID);
    }
}
}  // namespace

// Each path disposes of the message exactly once: released here, or handed on by a dispatch that
// returns 0.
void Dbif_task(MSG_BUF* msg)
{
    Note_task_run(DBIF_ID);
    switch (msg->kind) {
    case MSG_INITIALIZE:
        // Read before the release, after which the payload is no longer this task's to use.
        this_unit_addr = msg->payload[0];
        Release_buffer(msg, DBIF_ID);
        std::memset(heard_from, 0, sizeof heard_from);
        this_uconn = Controller() ? 1 : 0;
        if (link_services.run81_reset)
            link_services.run81_reset();
        gp_buf_len = 0;
        // A repeated initialization keeps the existing timer instead of creating another.
        if (dbif_sched_timer < 0)
            Timer_create(&dbif_sched_timer, 0, Dbif_timer_callback);
        if (dbif_flush_timer < 0)
            Timer_create(&dbif_flush_timer, 0, Dbif_timer_callback);
        Xfer_init();
        break;
    case MSG_TIMER:
        if (Controller())
            Dbif_controller_timeout(msg);
        else
            Dbif_frontend_timeout(msg);
        Release_buffer(msg, DBIF_ID);
        break;
    case MSG_DATA:
        if (Controller() ? Dbif_controller_dispatch(msg) : Dbif_frontend_dispatch(msg))
            Release_buffer(msg, DBIF_ID);
        break;
    default:
        Release_buffer(msg, DBIF_ID);
        break;
    }
    QZ_ASSERT(Dbif_sane());
}

bool Dbif_sane()
{
    for (uint8_t h : heard_from)
        if (h > 1)
            return false;
    if (xfer_slot < 0 || xfer_slot > UCONN_SLOTS)
        return false;
    // A slot in use must belong to one of the two kinds of transfer, the connect upload or the
    // local request.
    if (xfer_slot != 0 && xfer_code != UMSG_CONNECT_REQUEST && xfer_code != UMSG_REQUEST_81)
        return false;
    // Half of SCHED_DUE_NEVER is the upper limit, so that now + period stays below the parked
    // value as long as the clock is in the lower half too. Dbif_set_periods keeps to the same
    // range.
    for (int32_t p : sched_period)
        if (p < 1 || p > SCHED_DUE_NEVER / 2)
            return false;
    // Every slot free or holding a code within the table's limits, as every write of it is.
    const int32_t row = Db_parm_index(syst_uconn_info);
    if (row < 0)
        return false;
    for (int s = 1; s <= UCONN_SLOTS; ++s) {
        const int32_t code = pv::syst_uconn_info(s);
        if (code != UCONN_NONE && (code < parm_def[row].min_value || code > parm_def[row].max_value))
            return false;
    }
    return true;
}

// Only posts a message, so the timed work runs inside the DBIF task, in turn with its other
// messages.
void Dbif_timer_callback(int32_t id) { Send_timer_msg(DBIF_ID, id); }

int Dbif_controller_dispatch(MSG_BUF* msg) { return Dispatch(msg, true); }

int Dbif_frontend_dispatch(MSG_BUF* msg) { return Dispatch(msg, false); }

void Dbif_controller_timeout(MSG_BUF* msg)
{
    if (Is_timer(msg, dbif_flush_timer)) {
        Global_put_flush();
        Dbif_flush_rearm();
        return;
    }
    if (!Is_timer(msg, dbif_sched_timer))
        return;
    // All four tests read the same sched_next, so several jobs due together run in one pass.
    // Dbif_sched_rearm must come last, because it changes the values they compare.
    if (Dbif_sched_due(DBIF_SLOT_DROP))
        Drop_silent_front_ends();
    if (Dbif_sched_due(DBIF_SLOT_KEEPALIVE))
        Keep_alive_front_ends();
    if (Dbif_sched_due(DBIF_SLOT_RESEND) && Xfer_running())
        Xfer_timeout();
    if (Dbif_sched_due(DBIF_SLOT_FILE) && link_services.fcmd_timeout)
        link_services.fcmd_timeout();
    Dbif_sched_rearm();
}

void Dbif_frontend_timeout(MSG_BUF* msg)
{
    if (Is_timer(msg, dbif_flush_timer)) {
        Global_put_flush();
        Dbif_flush_rearm();
        return;
    }
    if (!Is_timer(msg, dbif_sched_timer))
        return;
    // Handled apart from the normal jobs: Dbif_sched_rearm stops the schedule while fewer than two
    // units are connected, which would end the retries. The slot is therefore armed directly.
    if (connect_retry && !db_is_initialized) {
        // Not connected yet: the connect request again, until it is accepted.
        if (Dbif_sched_due(DBIF_SLOT_KEEPALIVE)) {
            PcPrintf("Connecting to unit %d again\n", this_81_addr);
            Send_gateway_msg(UMSG_CONNECT_REQUEST, nullptr, DBIF_ID, DBIF_ID);
        }
        Dbif_sched_arm(DBIF_SLOT_KEEPALIVE);
        return;
    }
    if (Dbif_sched_due(DBIF_SLOT_DROP)) {
        if (!heard_from[0]) {
            const uint8_t status = UERR_LOST_CONNECTION_TO_81;
            // The notice is addressed to this unit, so it is shown through Error_notice like one
            // from the controller. The return after it leaves the schedule unarmed, since the
            // program is ending.
            Send_unit_cmd(UMSG_CMD_ERROR, &status, static_cast<uint16_t>(this_unit_addr), 0,
                          static_cast<uint8_t>(this_81_connport), DBIF_ID, DBIF_ID);
            Exit_program();
            return;
        }
        heard_from[0] = 0;
    }
    if (Dbif_sched_due(DBIF_SLOT_KEEPALIVE))
        Send_gateway_msg(UMSG_PEER_CONNECTED, nullptr, DBIF_ID, DBIF_ID);
    if (Dbif_sched_due(DBIF_SLOT_FILE) && link_services.fcmd_timeout)
        link_services.fcmd_timeout();
    Dbif_sched_rearm();
}

// Puts one job a full period ahead of now and sets the timer again, since this job may have become
// the earliest. The other due times stay as they are.
void Dbif_sched_arm(int slot)
{
    if (slot < 0 || slot >= DBIF_SCHED_SLOTS)
        return;
    const int32_t now = Now();
    sched_due[slot] = now + sched_period[slot];
    Start_sched_timer(now);
}

void Dbif_sched_rearm()
{
    // With fewer than two units there is no peer to watch. The schedule stays stopped until
    // something arms a slot or calls this again with a peer connected.
    if (Connected_units() < 2) {
        sched_next = SCHED_NEXT_STOPPED;
        for (int32_t& d : sched_due)
            d = SCHED_DUE_NEVER;
        return;
    }
    const int32_t now = Now();
    // Jobs that were due move one period on from now, not from their old due time, so a late run
    // is not followed by catch-up runs. At 1020 with sched_next 1020, a 20 s job due at 1020 moves
    // to 1040, while one due at 1030 stays and becomes the next.
    for (int s = 0; s < DBIF_SCHED_SLOTS; ++s)
        if (sched_due[s] <= sched_next)
            sched_due[s] = now + sched_period[s];
    Start_sched_timer(now);
}

// Leaves a timer that is already running alone: it still fires, and the remaining jobs are then
// tested as usual.
void Dbif_sched_disarm(int slot)
{
    if (slot >= 0 && slot < DBIF_SCHED_SLOTS)
        sched_due[slot] = SCHED_DUE_NEVER;
}

bool Dbif_sched_due(int slot)
{
    return slot >= 0 && slot < DBIF_SCHED_SLOTS && sched_due[slot] <= sched_next;
}

void Dbif_flush_rearm()
{
    // Not restarted without a peer, so flushing stops by itself and has to be started again
    // through this function after a connect.
    if (Connected_units() >= 2)
        Start_timer(dbif_flush_timer, Ms_to_ticks(DBIF_FLUSH_MS));
}

// This unit may change itself. Beyond that, a controller accepts the unit and port of an occupied
// slot, and a front end accepts its own controller on any port. A refusal is counted and logged
// here, so callers need not report it.
bool Dbif_may_change(int unit, int port, const char* what)
{
    if (unit == this_unit_addr)
        return true;
    if (Controller() ? Conn_slot_of(unit, port) != 0 : unit == this_81_addr)
        return true;
    Log_refused(unit, port, what);
    return false;
}

int Conn_slot_of(int unit, int port)
{
    // Checked before the code is built, because unit and port are packed into one byte and a value
    // out of range could look like another pair. 0 means no slot and can be tested as false.
    if (unit < FRONT_END_ADDR_FIRST || unit > FRONT_END_ADDR_LAST || port < 0 || port > LINK_PORT_MAX)
        return 0;
    const uint8_t code = Uconn_code(unit, port);
    for (int s = 1; s <= UCONN_SLOTS; ++s)
        if (pv::syst_uconn_info(s) == code)
            return s;
    return 0;
}

// Reads up to four numbers separated by commas; a missing or out-of-range entry leaves its slot as
// it was. "60,,15" sets slot 0 to 60, keeps slot 1, sets slot 2 to 15 and does not reach slot 3.
void Dbif_set_periods(const char* text)
{
    if (!text)
        return;
    const char* p = text;
    for (int s = 0; s < DBIF_SCHED_SLOTS && *p; ++s) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end != p && v >= 1 && v <= SCHED_DUE_NEVER / 2)
            sched_period[s] = static_cast<int32_t>(v);
        // Steps past a comma, or stays at the end of a number that has none after it. A character
        // that cannot be read is skipped and uses up its slot, which also makes sure that the loop
        // moves on.
        p = end && *end == ',' ? end + 1 : (end && end != p ? end : p + 1);
    }
}

namespace {
// No timers, no peers heard, default periods, counters 0.
void Dbif_reset()
{
    std::memset(heard_from, 0, sizeof heard_from);
    for (int s = 0; s < DBIF_SCHED_SLOTS; ++s) {
        sched_due[s] = SCHED_DUE_NEVER;
        sched_period[s] = DEFAULT_PERIODS[s];
    }
    sched_next = SCHED_NEXT_STOPPED;
    bad_msg_count = 0;
    connect_retry = false;
    refused_changes = 0;
    // Back to -1, so the next MSG_INITIALIZE creates both timers anew.
    dbif_sched_timer = -1;
    dbif_flush_timer = -1;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "link/dbif", Dbif_reset};
// The task's body, installed once the start-up database is in place.
void Dbif_task_install() { Task_install(DBIF_ID, Dbif_task); }
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "link/dbif:DBIF", Dbif_task_install};
}  // namespace
