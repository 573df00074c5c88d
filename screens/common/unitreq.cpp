#include "screens/common/unitreq.h"

#include "Mmi/mmireply.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "link/unitcmd.h"
#include "nodes/nodecmds.h"
#include "mmi_gen/mmi_ids.h"

namespace {

constexpr uint16_t CODE_UNIT_REPLY = 833;
// Send_unit_request_831 carries at most 255 bytes of data.
constexpr int32_t UNIT_REQUEST_BYTES_MAX = 254;
// A unit is no field node: a failure of the request names no node kind.
constexpr BDPT_KIND UNIT_REQUEST_NO_NODE_KIND = BDPT_KIND_INVALID;
// Gn_select_list_node: fields waiting for unit data show a blank; Enter does not act on them.
constexpr int32_t WAIT_FIELD_CHAR = ' ';

}  // namespace

int32_t Unit_param_request(const uint16_t* pnums, int32_t bytes, int32_t unit, int32_t timeout)
{
    if (node_req.busy != NODE_REQ_IDLE)
        return 0;
    if (!pnums || bytes <= 0 || bytes > UNIT_REQUEST_BYTES_MAX)
        return 0;
    Show_message_phrase(FPH_Wait___reading_data_from_QZ2_SC817);
    if (Shown_screen() != previous_screen)
        Gn_select_list_node(WAIT_FIELD_CHAR, 0);
    const int32_t count = bytes / 2;
    uint8_t data[UNIT_REQUEST_BYTES_MAX] = {};
    for (int32_t i = 0; i < count; ++i) {
        data[2 * i] = static_cast<uint8_t>(pnums[i] & 0xFF);
        data[2 * i + 1] = static_cast<uint8_t>(pnums[i] >> 8);
    }
    const uint8_t seq = Next_msg_seq_num();
    const uint16_t source = Node_req_source();
    const auto destination = static_cast<uint16_t>(unit << 8 | DBIF_ID);
    // A unit, not a node: the record's node kind stays as it stands.
    Node_req_arm_to({FPH_Operation_Failed_QZ2_SC817_time_out, FPH_Operation_Failed_QZ817_input_denied,
                     FPH_Operation_Successful, CODE_UNIT_REPLY, NODE_REQ_READ, 0, NODE_REQ_WAITING, UNIT_REQUEST_NO_NODE_KIND},
                    destination, seq, static_cast<uint16_t>(timeout));
    if (Send_unit_request_831(destination, data, static_cast<uint8_t>(count * 2), source, seq))
        return 1;
    // Without a buffer no reply can come: nothing waits, and the user learns it failed.
    node_req.busy = NODE_REQ_IDLE;
    Show_message_phrase(MPH_Operation_Failed);
    return 0;
}
