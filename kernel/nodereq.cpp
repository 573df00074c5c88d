/*
 * Keeps the single pending-request record with its countdown, sequence flags and message counter,
 * and registers a reset that puts them all back to the values they have at program load.
 */
#include "kernel/nodereq.h"

#include "host/host_reset.h"

namespace {
constexpr uint8_t SEQ_FIRST = 1;
constexpr uint8_t SEQ_LAST = 15;
constexpr NODE_REQ NODE_REQ_START{PHRASE_OPERATION_FAILED, PHRASE_OPERATION_FAILED,
                                  PHRASE_OPERATION_SUCCESSFUL, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

NODE_REQ node_req = NODE_REQ_START;
int32_t node_req_countdown = 0;
int32_t octl_init_seq_flag = OCTL_SEQ_IDLE;
int32_t octl_upload_flag = OCTL_SEQ_IDLE;
// Starting at the last number makes the first Next_msg_seq_num call wrap and hand out 1.
uint8_t msg_seq_num = SEQ_LAST;
uint8_t comm_toggle = 0;

uint8_t Next_msg_seq_num()
{
    msg_seq_num = (msg_seq_num >= SEQ_FIRST && msg_seq_num < SEQ_LAST) ? msg_seq_num + 1 : SEQ_FIRST;
    return msg_seq_num;
}

void Node_req_timeout_reset() { node_req.timeout = NODE_REQ_TIMEOUT_TICKS; }

void Nodereq_reset()
{
    node_req = NODE_REQ_START;
    node_req_countdown = 0;
    octl_init_seq_flag = OCTL_SEQ_IDLE;
    octl_upload_flag = OCTL_SEQ_IDLE;
    msg_seq_num = SEQ_LAST;
    comm_toggle = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_KERNEL, "kernel/nodereq", Nodereq_reset};
}
