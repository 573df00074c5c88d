#include "screens/nodes/webputs.h"

#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "Mmi/audit.h"
#include "nodes/nodecmds.h"
#include "screens/nodes/rescan.h"
#include "web/engine/item_callbacks.h"
#include "format/point_formats.h"

#include <cstdio>

namespace {
constexpr uint16_t BAUD_RATE_CODE = 849;
constexpr uint8_t BAUD_RATE_REQUEST = 5;
constexpr uint16_t SUCCESS_NOTHING_SHOWN = 4;
constexpr int32_t CONTROLLER_ITSELF = 0;
}  // namespace

int32_t Put_node_baud_rate(FIELD_CTX* f)
{
    const int32_t current = Db_getval(mbus_jtc_or_jtcslv);
    if (f->ival == current)
        return Web_put_outcome(0);
    // A request already waits for its reply: arming again would orphan it.
    if (node_req.busy != NODE_REQ_IDLE) {
        std::snprintf(item_put_msg, sizeof item_put_msg, "%s", Phrase_text(FPH_Busy));
        item_put_msg_kind = PUT_MSG_BUSY;
        return Web_put_outcome(PUT_NODE_REQ_BUSY);
    }
    const uint8_t seq = Node_req_arm({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, SUCCESS_NOTHING_SHOWN, BAUD_RATE_CODE,
                                      NODE_REQ_COMMAND, 0, NODE_REQ_WAITING, BDPT_KIND_OI},
                                     CONTROLLER_ITSELF);
    const uint8_t payload[] = {BAUD_RATE_REQUEST, static_cast<uint8_t>(current)};
    if (!Send_data_msg(Node_req_destination(CONTROLLER_ITSELF), payload, sizeof payload, Node_req_source(),
                       BAUD_RATE_CODE, seq, CMD_WRITE)) {
        // No buffer: nothing went out, so nothing is awaited either.
        node_req.busy = NODE_REQ_IDLE;
        return Web_put_outcome(PUT_NODE_REQ_BUSY);
    }
    return Web_put_outcome(0);
}

int32_t Put_rescan_network(FIELD_CTX*)
{
    bool any = false;
    for (int32_t r = 1; r <= RESCAN_CHANNELS; ++r)
        any = any || Db_getval(rscn_channel_select, r) != 0;
    if (!any)
        return Web_put_refused();
    // The web request's thread must come back: the wait for a buffer is bounded, and the audit
    // entry is written only for a rescan that was sent.
    if (!Send_rescan_request_within(RESCAN_BUFFER_WAIT_MS)) {
        std::snprintf(item_put_msg, sizeof item_put_msg, "%s", Phrase_text(FPH_Busy));
        item_put_msg_kind = PUT_MSG_BUSY;
        return Web_put_outcome(PUT_RESCAN_NOT_SENT);
    }
    Audit_phrase_entry(FPH_Rescan_Network, "", "");
    return Web_put_outcome(0);
}
