/*
 * Builds the short messages between a controller and its front ends and hands them to the router.
 * A sender takes a pool buffer, has the common header filled in, then adjusts the code, mode and
 * payload for the message at hand before sending it. The broadcast path runs on the controller and
 * takes its destinations from the connection table, while the gateway path runs on a front end and
 * takes its one destination from the stored controller address and port. Error notices also carry
 * readable text, looked up by number in a small phrase table.
 */
#include "link/unitcmd.h"

#include "db/dbmem.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/router.h"
#include "kernel/text.h"
#include "link/globalput.h"

#include <cstring>

namespace {
constexpr int32_t BUFFER_RETRY_MS = 100;

struct UNIT_ERROR_PHRASE {
    uint8_t error;          // 0: the phrase that is followed by the number
    const char* name;       // the phrase's name in the phrase table
    const char* english;    // built-in text while no phrase table is installed
};

// The row with error 0 must stay last: the look-up stops before it and uses it as the fallback for
// numbers not listed here.
constexpr UNIT_ERROR_PHRASE error_phrases[] = {
    {UERR_NO_AVAILABLE_CONNECTIONS, "ERR_NO_AVAILABLE_CONNECTIONS", "No available connections"},
    {UERR_UNCONNECTED_46, "ERR_UNCONNECTED_46", "Front end not connected"},
    {UERR_UNIT_ALREADY_CONNECTED, "ERR_UNIT_ALREADY_CONNECTED", "Unit already connected"},
    {UERR_INCOMPATIBLE_VERSION, "ERR_INCOMPATIBLE_VERSION", "Incompatible version"},
    {UERR_LOST_CONNECTION_TO_81, "ERR_LOST_CONNECTION_TO_81", "Lost connection to controller"},
    {UERR_LOST_CONNECTION_TO_46, "ERR_LOST_CONNECTION_TO_46", "Lost connection to front end"},
    {UERR_DATABASE_RETRIEVAL_ERROR, "ERR_DATABASE_RETRIEVAL_ERROR", "Database retrieval error"},
    {0, "ERR_BY_NUMBER", "Error number "},
};
// Index of the last row, which is also the count of rows with a number of their own: 8 rows give
// 7.
constexpr int ERROR_BY_NUMBER_ROW = sizeof error_phrases / sizeof error_phrases[0] - 1;

// The phrase's text through the MMI's look-up (db/dbphrase.h), else the built-in English text.
const char* Phrase(const UNIT_ERROR_PHRASE& p, uint8_t lang)
{
    const char* t = Db_phrase_text_of_name(p.name, lang);
    return t ? t : p.english;
}

// A pool-0 buffer; the command must not be lost, so wait in task delays until one is free.
MSG_BUF* Wait_for_buffer()
{
    // There is no limit on the wait, so the calling task stays here until a buffer comes free, and
    // callers use the result without a null check.
    MSG_BUF* m = nullptr;
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, Ms_to_ticks(BUFFER_RETRY_MS));
    return m;
}

// The common header: kind 0, aux 0, sub-address 0, command code 2.
void Fill_header(MSG_BUF* m, uint16_t code, uint16_t source, uint16_t destination, uint8_t tag,
                 int port, int mode)
{
    m->kind = MSG_DATA;
    m->aux = 0;
    m->code = code;
    m->source = source;
    m->destination = destination;
    m->sub_address = 0;
    m->tag = tag;
    Msg_set_port_mode(m, port, mode);
    m->command = CMD_UNIT;
    // Codes without data leave with this zero length, so payload and length must be set after the
    // header is filled.
    m->length = 0;
}

// A task address holds the unit in the high byte and the task in the low byte: unit 100, task 200
// gives 100 * 256 + 200 = 25800.
uint16_t Own_task_addr(TASK_ID task) { return static_cast<uint16_t>(this_unit_addr << 8 | (task & 0xFF)); }
uint16_t Unit_task_addr(int unit, TASK_ID task) { return static_cast<uint16_t>(unit << 8 | (task & 0xFF)); }

// Data byte 0 when data is given, else nothing.
void Put_optional_byte(MSG_BUF* m, const uint8_t* data)
{
    if (data) {
        m->payload[0] = data[0];
        m->length = 1;
    }
}

void Put_set_time(MSG_BUF* m, const uint8_t* data)
{
    std::memcpy(m->payload, data, UNIT_SET_TIME_LEN);
    m->length = UNIT_SET_TIME_LEN;
}
}  // namespace

int Unit_is_81() { return unit_type == UNIT_TYPE_CONTROLLER ? 1 : 0; }

// The limit len leaves out the terminator, so out needs len + 1 bytes. A listed error gives its
// phrase alone; an unlisted one such as 108 gives, with the built-in text, "Error number 108". A
// null out or negative len writes nothing and returns 0.
int32_t Unit_error_text(char* out, int32_t len, uint8_t error, uint8_t lang)
{
    if (!out || len < 0)
        return 0;
    for (int i = 0; i < ERROR_BY_NUMBER_ROW; ++i) {
        if (error_phrases[i].error == error)
            return Str_copy_dbcs(out, Phrase(error_phrases[i], lang), len);
    }
    // The phrase, then the number; the phrase gives way when both do not fit.
    Format_prefixed(out, len, Phrase(error_phrases[ERROR_BY_NUMBER_ROW], lang), "%d", error);
    return static_cast<int32_t>(std::strlen(out));
}

void Broadcast_to_units(uint16_t code, const uint8_t* data, uint16_t which, TASK_ID source_task,
                        TASK_ID dest_task)
{
    if (!Unit_is_81() || pv::syst_num_of_connected_units() < 2)
        return;
    if (code == UMSG_SET_TIME && !data)
        return;
    // Connection 1 is never addressed.
    for (int c = 2; c <= UCONN_COUNT; ++c) {
        // The selector counts connection slots from 1, the loop counts table elements from 1 with
        // this unit first, so selector 1 matches c = 2.
        if (which != UNIT_ALL && which != c - 1)
            continue;
        // The read accessor counts from 0, whereas the global puts below take the element number c
        // itself; the two must not be mixed.
        const uint8_t peer = pv::syst_uconn_info(c - 1);
        if (peer == UCONN_NONE)
            continue;
        MSG_BUF* m = Wait_for_buffer();
        const int mode = code == UMSG_SET_TIME || code == UMSG_PEER_DISCONNECTED ||
                                 code == UMSG_PEER_CONNECTED
                             ? 0
                             : 1;
        // The connection code yields both unit and port: 45 is unit 105 on port 2, and 83 is unit
        // 103 on port 0, since 83 / 20 = 4 is masked to 0.
        Fill_header(m, code, Own_task_addr(source_task),
                    Unit_task_addr(Uconn_peer_unit(peer), dest_task), 0, Uconn_peer_port(peer),
                    mode);
        if (code == UMSG_SET_TIME)
            Put_set_time(m, data);
        else if (code != UMSG_PEER_DISCONNECTED && code != UMSG_PEER_CONNECTED)
            Put_optional_byte(m, data);
        Send_task_msg(m);
        if (code == UMSG_PEER_DISCONNECTED) {
            // The peer is gone: free its connection on every unit of the link.
            Gl_putval(AUTH_LEVEL_NONE, syst_auth_level, c);
            // This overwrites the code the destination was derived from, so the disconnect message
            // is built and sent first.
            Gl_putval(UCONN_NONE, syst_uconn_info, c);
            Global_put_flush();
        }
    }
}

// Works in either role, as the caller names the peer and port. The header starts with the given
// code and mode 1; the cases below override what differs.
void Send_unit_cmd(uint16_t code, const uint8_t* data, uint16_t peer_unit, uint8_t tag,
                   uint8_t port, TASK_ID source_task, TASK_ID dest_task)
{
    // A reset or clear must not overtake the changes queued before it.
    if (code == UMSG_CMD_RESET || code == UMSG_CMD_DB_CLEAR)
        Global_put_flush();
    MSG_BUF* m = Wait_for_buffer();
    Fill_header(m, code, Own_task_addr(source_task), Unit_task_addr(peer_unit, dest_task), tag,
                port, 1);
    switch (code) {
    case UMSG_CMD_RESET:
    case UMSG_CMD_DB_CLEAR:
        // The 0x8006 and 0x8007 codes serve only as selectors here; the peer receives 259 or 260.
        m->code = code == UMSG_CMD_RESET ? UMSG_RESET_NOTICE : UMSG_DB_CLEAR_NOTICE;
        Msg_set_port_mode(m, port, 0);
        m->payload[0] = data ? data[0] : 0;
        m->length = 1;
        break;
    case UMSG_CMD_PARM_CHANGED:
        if (data)
            std::memcpy(m->payload, data, 2);
        m->length = 2;
        break;
    case UMSG_CMD_ERROR: {
        Msg_set_port_mode(m, port, 0);
        const uint8_t error = data ? data[0] : 0;
        m->payload[0] = error;
        // Byte 0 the number, then the text and its terminator, all within the payload.
        const int32_t n = Unit_error_text(reinterpret_cast<char*>(m->payload + 1),
                                          static_cast<int32_t>(MSG_PAYLOAD_MAX) - 2, error,
                                          mmi_lang);
        // Counts the number byte, the text and its terminator: "Unit already connected" has 22
        // characters, so the length is 24. The limit of two below the payload size keeps this sum
        // within it.
        m->length = static_cast<uint16_t>(n + 2);
        break;
    }
    default:
        Put_optional_byte(m, data);
        break;
    }
    Send_task_msg(m);
}

// Does nothing on a controller, which has no controller of its own to address.
void Send_gateway_msg(uint16_t code, const uint8_t* data, TASK_ID source_task, TASK_ID dest_task)
{
    if (Unit_is_81())
        return;
    if (code == UMSG_SET_TIME && !data)
        return;
    MSG_BUF* m = Wait_for_buffer();
    Fill_header(m, code, Own_task_addr(source_task), Unit_task_addr(this_81_addr, dest_task), 0,
                this_81_connport, 1);
    switch (code) {
    case UMSG_SET_TIME:
        Msg_set_port_mode(m, this_81_connport, 0);
        Put_set_time(m, data);
        break;
    case UMSG_PEER_DISCONNECTED:
    case UMSG_PEER_CONNECTED:
    case UMSG_RESET:
    case UMSG_DB_CLEAR:
        Msg_set_port_mode(m, this_81_connport, 0);
        break;
    case UMSG_CONNECT_REQUEST:
        std::memcpy(m->payload, &sram.version, sizeof sram.version);
        m->length = sizeof sram.version;
        break;
    case UMSG_NEXT_BLOCK:
        // A first byte of 1 means two more bytes follow, so the caller must then supply three
        // readable bytes; with another value one is enough.
        if (data && data[0] == 1) {
            std::memcpy(m->payload, data, 3);
            m->length = 3;
        } else
            Put_optional_byte(m, data);
        break;
    default:
        Put_optional_byte(m, data);
        break;
    }
    Send_task_msg(m);
}

// Unlike the other senders, source and destination are complete task addresses, unit in the high
// byte. On 0 nothing was sent, and a retry is up to the caller.
int Send_unit_request_831(uint16_t destination, const uint8_t* data, uint8_t length,
                          uint16_t source, uint8_t tag)
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        return 0;
    Fill_header(m, UMSG_REQUEST_81, source, destination, tag, this_81_connport, 1);
    if (data) {
        std::memcpy(m->payload, data, length);
        m->length = length;
    }
    Send_task_msg(m);
    return 1;
}

// The result is a connection number counted from 1, not a link port, and the search includes
// element 1, this unit's own.
int First_linked_port()
{
    for (int c = 1; c <= UCONN_COUNT; ++c) {
        // Both fields are tested because a disconnect frees them with two separate puts, level
        // first; either one already marks the connection as unlinked.
        if (pv::syst_uconn_info(c - 1) != UCONN_NONE && pv::syst_auth_level(c - 1) != AUTH_LEVEL_NONE)
            return c;
    }
    return 0;
}
