/*
 * Asks generic nodes for fresh parameter values, one at a time with a limit on repeats or gathered
 * into batches, and sends single 32-bit parameter writes to RTC nodes. Both read paths need the
 * network up and node, parameter and slot in range, weigh the age of the last answer, and end in
 * Send_read_request. The single path remembers its requests in recent_requests; the batch path
 * collects in read_batch, which goes out when full or flushed, so a caller has to finish with a
 * flush. Neither path waits for the answer.
 */
#include "system/nodemsg.h"

#include <cstring>

#include "db/dbinfo.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/router.h"
#include "nodes/nodekind.h"
#include "host/host_console.h"
#include "db/changes/chg_services.h"
#include "host/host_install.h"
#include "host/host_reset.h"

uint8_t web_change_active = 0;
int32_t g_iLastRequestedOctl = 0;
int32_t g_iLastRequestedParm = 0;

namespace {

constexpr uint16_t READ_REQUEST_CODE = 890;   // generic-node parameter request
constexpr uint8_t READ_REQUEST_KIND = 2;      // payload byte 0 of a read request
constexpr int32_t GN_SLOTS = DIM_SIZE_OCTL;
constexpr int32_t GN_PARMS = 300;
constexpr int32_t GN_POLLED = 50;
constexpr int32_t NODE_ADDR_LAST = 199;
constexpr int32_t NODE_TABLE_SIZE = DIM_SIZE_NODE;
constexpr int32_t NODE_TABLE_SUBNET = 17;     // the node-table index row of the node network
constexpr uint8_t PHYS_CHANNEL_NO_READS = 4;  // nodes on this channel are not asked
constexpr uint16_t NETWORK_UP = 255;

// ---------------------------------------------------------------------------------------------
// Read requests

struct RECENT_REQUEST {
    int32_t node;
    int32_t parm;
    int32_t second;
    // Tells a real entry from a zeroed one. An entry is live for 15 seconds after `second`; then
    // its place can be reused.
    uint8_t used;
};
constexpr int RECENT_REQUESTS = 100;
RECENT_REQUEST recent_requests[RECENT_REQUESTS];

struct QUEUED_READ {
    int32_t node;
    int32_t parm;
};
constexpr int READ_BATCH_MAX = 30;
QUEUED_READ read_batch[READ_BATCH_MAX];
int32_t read_batch_len = 0;

int64_t Now_sec() { return pv::syst_current_tot_sec(); }

// Seconds since the node's last answer for the parameter (slot and parameter checked).
int64_t Answer_age(int32_t slot, int32_t parm)
{
    return Now_sec() - pv::octl_generic_timestamp(slot - 1, parm - 1);
}

// The arrays read after this check are indexed with slot - 1 and parm - 1, so a 0 or a value past
// the end must be stopped here.
bool Valid_request(int32_t node, int32_t parm, int32_t slot)
{
    return node >= 1 && node <= NODE_ADDR_LAST && parm >= 1 && parm <= GN_PARMS && slot >= 1 &&
           slot <= GN_SLOTS;
}

// Sends a read request for `count` parameters to a node, unless the node sits on the channel
// whose nodes are not asked.
void Send_read_request(int32_t node, const int32_t* parms, int32_t count)
{
    const uint8_t idx = pv::ndb_node_to_idx(NODE_TABLE_SUBNET, node - 1);
    if (idx < NODE_TABLE_SIZE && pv::ndb_phys_chann(idx) == PHYS_CHANNEL_NO_READS)
        return;
    uint8_t payload[2 + 2 * READ_BATCH_MAX];
    payload[0] = READ_REQUEST_KIND;
    payload[1] = static_cast<uint8_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        // High byte first: parameter 300 goes out as 1, 44.
        payload[2 + 2 * i] = static_cast<uint8_t>(parms[i] >> 8);
        payload[3 + 2 * i] = static_cast<uint8_t>(parms[i]);
    }
    Send_data_msg(static_cast<uint16_t>((this_81_addr << 8) | node), payload,
                  static_cast<uint8_t>(2 * count + 2),
                  static_cast<uint16_t>((this_unit_addr << 8) | MMIT_ID), READ_REQUEST_CODE, 0,
                  CMD_WRITE);
}

// One read request per run of consecutive entries for the same node; the batch is emptied.
void Send_read_batch()
{
    // Only neighbours are joined: entries for nodes 5, 5, 7, 5 make three messages, two of them to
    // node 5.
    int32_t i = 0;
    while (i < read_batch_len) {
        int32_t parms[READ_BATCH_MAX];
        int32_t n = 0;
        const int32_t node = read_batch[i].node;
        while (i < read_batch_len && read_batch[i].node == node)
            parms[n++] = read_batch[i++].parm;
        Send_read_request(node, parms, n);
    }
    read_batch_len = 0;
}

}  // namespace


bool Request_node_param(int32_t node, int32_t parm, int32_t slot)
{
    if (*kp.syst_io_network_status != NETWORK_UP || !Valid_request(node, parm, slot))
        return false;

    // The polling list ends at its first 0. A polled parameter gives true whatever the age of its
    // value.
    for (int32_t k = 0; k < GN_POLLED; ++k) {
        const uint16_t polled = pv::octl_generic_polling(slot - 1, k);
        if (polled == 0)
            break;
        if (polled == parm)
            return true;
    }
    const int64_t age = Answer_age(slot, parm);
    if (age < 30)
        return true;

    // A live entry stops a second message, and the held value still counts up to an age of 59
    // seconds. With an answer 45 seconds old and a request 5 seconds ago, the result is true and
    // nothing is sent.
    const int64_t now = Now_sec();
    for (const RECENT_REQUEST& r : recent_requests)
        if (r.used && r.node == node && r.parm == parm && now - r.second < 15)
            return age < 60;

    // Takes the first place that is unused or expired. If all 100 are live, the request still goes
    // out but is not remembered.
    for (RECENT_REQUEST& r : recent_requests)
        if (!r.used || now - r.second >= 15) {
            r = {node, parm, static_cast<int32_t>(now), 1};
            break;
        }
    Send_read_request(node, &parm, 1);
    return age < 60;
}

void Queue_node_read(int32_t node, int32_t parm, int32_t slot, bool flush)
{
    // With the network down even a flush leaves the batch as it is, so its entries wait for a
    // later call.
    if (*kp.syst_io_network_status != NETWORK_UP)
        return;
    if (flush) {
        if (read_batch_len > 0)
            Send_read_batch();
        return;
    }
    if (!Valid_request(node, parm, slot) || pv::dbsy_node_status(BDPT_KIND_GN, node - 1) == 0)
        return;

    // Modes 0 and 1 queue nothing, while -1 and the others go on. The web flag is looked at first,
    // so the general refresh check does not matter while it is set.
    int32_t mode = -1;   // no refresh-mode check
    if (web_change_active)
        mode = pv::octl_generic_ask_refresh_web(slot - 1);
    else if (pv::octl_generic_chk_ask_refresh())
        mode = pv::octl_generic_ask_refresh(slot - 1);
    if (mode == 0 || mode == 1)
        return;

    if (Answer_age(slot, parm) < 15)
        return;
    for (int32_t i = 0; i < read_batch_len; ++i)
        if (read_batch[i].node == node && read_batch[i].parm == parm)
            return;

    if (read_batch_len < READ_BATCH_MAX) {
        read_batch[read_batch_len++] = {node, parm};
        if (mode == 2 || mode == 3) {
            g_iLastRequestedOctl = slot;
            g_iLastRequestedParm = parm;
        }
    }
    // Sending as soon as the batch is full keeps room for the next entry and keeps a run within
    // the payload's 30 parameters.
    if (read_batch_len == READ_BATCH_MAX)
        Send_read_batch();
}

void Node_msg_reset()
{
    std::memset(recent_requests, 0, sizeof recent_requests);
    std::memset(read_batch, 0, sizeof read_batch);
    read_batch_len = 0;
    g_iLastRequestedOctl = 0;
    g_iLastRequestedParm = 0;
    web_change_active = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "system/nodemsg", Node_msg_reset};
// The change action of an RTC's data update time writes the new value to the node at once: one
// 32-bit node parameter of the RTC kind, code 254, command 2.
constexpr uint16_t RTC_MESSAGE_CODE = 254;
constexpr uint8_t RTC_WRITE_COMMAND = 2;
int32_t Rtc_parm_send_long(int32_t node, int32_t index, int32_t value)
{
    uint8_t payload[OCTL_PAYLOAD_MAX];
    // A length of 0 or less means no item was built: nothing is sent and the caller gets 0.
    const int32_t length = Append_octl_long(payload, 0, Bdpt_kind_number(BDPT_KIND_RT), index, value);
    if (length <= 0)
        return 0;
    return Send_data_msg(static_cast<uint16_t>((this_81_addr << 8) | node), payload, static_cast<uint8_t>(length),
                         static_cast<uint16_t>((this_unit_addr << 8) | MMIT_ID), RTC_MESSAGE_CODE, 0,
                         RTC_WRITE_COMMAND);
}
void Node_msg_services_install() { chg_services.rtc_parm_send_long = Rtc_parm_send_long; }
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "system/nodemsg", Node_msg_services_install};
}
