#include "nodes/gnmsg.h"

#include <cstring>

#include "db/dbpoint.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"

namespace {

constexpr int32_t GN_POSITIONS = 120;
constexpr int32_t GN_PAYLOAD_MAX = 255;          // the length travels in one byte
constexpr uint16_t PHRASE_BLANK = 4;             // nothing to show on a good reply
constexpr uint16_t GN_REFRESH_TICKS = 10;        // the screen is read again 10 ticks after the reply

void Note_sent(const uint8_t* payload, int32_t length, int32_t purpose, int32_t position, int32_t mode)
{
    gn_msg_last = GN_MSG_SENT{};
    std::memcpy(gn_msg_last.payload, payload, static_cast<size_t>(length < GN_MSG_LOG_BYTES ? length : GN_MSG_LOG_BYTES));
    gn_msg_last.length = length;
    gn_msg_last.purpose = purpose;
    gn_msg_last.position = position;
    gn_msg_last.mode = mode;
    ++gn_msg_count;
}

const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "nodes/gnmsg", Gn_msg_reset};

}  // namespace

GN_MSG_SENT gn_msg_last = {};
int32_t gn_msg_count = 0;

void Gn_msg_reset()
{
    gn_msg_last = GN_MSG_SENT{};
    gn_msg_count = 0;
}

uint8_t Gn_send_msg(const uint8_t* payload, int32_t length, int32_t purpose, int32_t position, int32_t mode)
{
    if (node_req.busy != NODE_REQ_IDLE)
        return node_req.busy;
    if (!payload || position < 0 || position >= GN_POSITIONS || length < 0 || length > GN_PAYLOAD_MAX)
        return 0;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_GN, position + 1);
    if (rec.kind == BDPT_KIND_INVALID || rec.node == 0)
        return 0;
    node_req.seq = Next_msg_seq_num();
    node_req.timeout_phrase = PHRASE_TIMEOUT;
    node_req.refused_phrase = PHRASE_INPUT_DENIED;
    node_req.success_phrase = PHRASE_BLANK;
    node_req.code = GN_MSG_CODE;
    node_req.source = static_cast<uint16_t>((this_unit_addr << 8) | MMIT_ID);
    node_req.destination = static_cast<uint16_t>((this_81_addr << 8) | rec.node);
    node_req.timeout = NODE_REQ_TIMEOUT_TICKS;
    node_req.refresh_delay = GN_REFRESH_TICKS;
    node_req.purpose = static_cast<uint8_t>(purpose);
    node_req.busy = NODE_REQ_IDLE;
    node_req.node_kind = BDPT_KIND_GN;
    node_req_countdown = GN_REFRESH_TICKS;
    Note_sent(payload, length, purpose, position, mode);
    return static_cast<uint8_t>(Send_data_msg_mode(node_req.destination, payload, static_cast<uint8_t>(length), node_req.source,
                                                   GN_MSG_CODE, node_req.seq, 0, static_cast<uint8_t>(mode)));
}
