/*
 * Passes a message buffer to the task that its destination selects, or releases it. Send_task_msg
 * reads the high byte as a unit and the low byte as a task or node, tries this unit's own tasks
 * first and then picks a link by unit number. For units reached through this one, Learn_unit_route
 * may record the sender's version and port, or set the message's port from that record. A non-null
 * message ends in exactly one Deliver or Drop, so the caller must not use it afterwards.
 */
#include "kernel/router.h"
#include "kernel/kernel.h"

#include <cstring>

namespace {
void Deliver(MSG_BUF* msg, TASK_ID task)
{
    // Counted before the send, since the receiving task may already be working on the buffer after
    // it.
    Count_task_msg(msg, task);
    ajsend(task, Msg_mode(msg), &msg);
}

void Drop(MSG_BUF* msg, TASK_ID under)
{
    Release_buffer(msg, under);
}

// Unit-network traffic goes to R485, or to ETHL when the network runs over Ethernet.
void To_unit_network(MSG_BUF* msg)
{
    Deliver(msg, rs485_or_eth485 ? R485_ID : ETHL_ID);
}

// Link tasks by port: 0 serial, 1 and 2 Ethernet, 3 modem.
void To_link_by_port(MSG_BUF* msg)
{
    switch (Msg_port(msg)) {
    case 0:
        Deliver(msg, R232_ID);
        break;
    case 3:
        Deliver(msg, MODM_ID);
        break;
    default:
        Deliver(msg, ETHR_ID);
        break;
    }
}

// Three entries per unit: the version, the port learned from ports 0 and 1, and the one from ports
// 2 and 3.
int32_t& Version_info(int unit, int field) { return kp.syst_81_version_info[unit * 3 + field]; }
}

void Learn_unit_route(MSG_BUF* msg)
{
    const int su = msg->source >> 8;
    if (su >= KP_UNITS)
        return;
    uint16_t word2 = 0;
    std::memcpy(&word2, msg->payload + 2, sizeof word2);
    if (msg->code == 828 && word2 == 1001 && msg->length == 16) {
        uint32_t raw = 0;
        std::memcpy(&raw, msg->payload + 12, sizeof raw);
        // Only the last five decimal digits count: 301850 gives 1850, which is below 2000, so the
        // port is recorded.
        const int32_t v = static_cast<int32_t>(raw % 100000);
        Version_info(su, 0) = v;
        const int p = Msg_port(msg);
        if (v < 2000) {
            if (p <= 1)
                Version_info(su, 1) = p;
            else
                Version_info(su, 2) = p;
        } else {
            // From 2000 up no port is kept, and the test further down leaves such a unit's
            // messages unchanged.
            Version_info(su, 1) = 0;
            Version_info(su, 2) = 0;
        }
        return;
    }
    if (Version_info(su, 0) < 2000) {
        const int p = Msg_port(msg);
        const int learned = (p & 2) == 0 ? Version_info(su, 1) : Version_info(su, 2);
        Msg_set_port_mode(msg, learned, Msg_mode(msg));
    }
}

void Send_task_msg(MSG_BUF* msg)
{
    if (!msg) {
        Release_buffer(nullptr, 0);
        return;
    }
    const int dest = msg->destination;
    const int unit = dest >> 8;
    // Within this unit the result is the low byte. Other units fall below 0 or above 255: for unit
    // 3, 0x0305 gives 5 and 0x0405 gives 261.
    int local = dest - this_unit_addr * 256;
    const bool front_end = unit_type == UNIT_TYPE_FRONT_END;

    if (front_end && (local < 200 || local > 237)) {
        if (unit == 200)
            Drop(msg, dest & 0xFF);
        else
            To_link_by_port(msg);
        return;
    }
    if (local >= 0 && local <= 199)
        local = IOID_ID;
    switch (local) {
    case 200: case 201: case 203: case 204: case 205: case 206: case 207: case 208: case 209:
    case 210: case 212: case 214: case 215: case 216: case 218: case 233: case 235: case 236:
        Deliver(msg, local);
        return;
    case KEYB_ID:
        Count_task_msg(msg, KEYB_ID);
        Drop(msg, KEYB_ID);
        return;
    case R485_ID:
    case ETHL_ID:
        To_unit_network(msg);
        return;
    case IOID_ID: {
        const uint16_t net = *kp.syst_io_network_status;
        if (net == 255 || net == 253)
            Deliver(msg, IOID_ID);
        else {
            Count_task_msg(msg, IOID_ID);
            Drop(msg, IOID_ID);
        }
        return;
    }
    default:
        break;
    }

    if (front_end) {
        Drop(msg, dest & 0xFF);
        return;
    }
    if (unit < 10) {
        To_unit_network(msg);
        return;
    }
    if (dest == 0xC900) {
        Deliver(msg, DBIF_ID);
        return;
    }
    if (dest == 0xCA00 || dest == 0xCB00) {
        const int port = Msg_port(msg);
        if (port == 1 || port == 2 || dest == 0xCB00)
            Deliver(msg, ETHR_ID);
        else
            To_link_by_port(msg);
        return;
    }
    if (unit >= 100 && unit <= 129) {
        // Units 105 and 125 both belong to address 5; the first leaves by port, the second through
        // ETHR_ID. Other addresses are reached over the unit network.
        if (this_81_addr == unit % 20) {
            if ((msg->source >> 8) != this_81_addr && msg->code != 815)
                Learn_unit_route(msg);
            if (unit >= 120)
                Deliver(msg, ETHR_ID);
            else
                To_link_by_port(msg);
        } else
            To_unit_network(msg);
        return;
    }
    if (unit == 200) {
        To_unit_network(msg);
        return;
    }
    if (*kp.syst_bufstats_enable_pc && ok_to_access_db)
        ++*kp.info_msg_trashed_by_router;
    Drop(msg, local);
}
