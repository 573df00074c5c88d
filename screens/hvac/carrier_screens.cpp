#include "screens/hvac/carrier_screens.h"

#include <cstdint>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmireply.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/gnmsg.h"
#include "screens/refr/casenodes.h"

namespace {

// Selectors the screens send, and the request mode of each.
constexpr uint8_t SEL_INIT = 1, SEL_SETTINGS = 2, SEL_STATUS = 9;
constexpr uint16_t CARRIER_LOCATE_CODE = 878;
// The status read: on entry, then every 15th refresh; the wait text goes at the 5th.
constexpr int32_t STATUS_READ_EVERY = 15;
constexpr int32_t WAIT_TEXT_REFRESHES = 5;
constexpr int32_t NODE_LIST_CARRIER = 42;

int32_t status_refreshes = 0;   // refreshes of the status screen since its last read

void Carrier_screens_reset() { status_refreshes = 0; }
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/hvac/carrier_screens", Carrier_screens_reset};

int32_t Unit() { return cur_dim[DK_AH]; }

void Redraw_hook() { refresh_mode = REFRESH_REDRAW; }

}  // namespace

void Send_carrier_msg()
{
    const int32_t row = global_v_fld ? global_v_fld->ordinal : 0;
    uint8_t sent = 0;
    if (row == 1)
        sent = Carrier_send_msg(Unit(), SEL_INIT, NODE_REQ_INIT);
    else if (row == 2)
        sent = Carrier_send_msg(Unit(), SEL_SETTINGS, NODE_REQ_COMMAND);
    else
        return;
    // Success only for a selector that went: without a node or a buffer nothing did.
    Show_message_phrase(sent ? FPH_Operation_Successful : MPH_Operation_Failed);
}

void Read_carrier_status()
{
    Gn_select_list_node(NODE_LIST_CARRIER, 1);
    if (refresh_mode == REFRESH_ENTER || status_refreshes >= STATUS_READ_EVERY) {
        status_refreshes = 0;
        Carrier_send_msg(Unit(), SEL_STATUS, NODE_REQ_READ);
        Show_message_phrase_phrase(MPH_Wait___reading_data_from_PCTs, FPH_Carrier);
    }
    if (status_refreshes == WAIT_TEXT_REFRESHES)
        Show_message_phrase(FPH_BLANK);
    if (dialog_screen == 0)
        refresh_hook = Redraw_hook;
    ++status_refreshes;
}

void Show_pin_msg_carrier()
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, hvcr_addr, Unit()) != DB_AOK || rec.point == 0 || rec.addr < 1 || rec.addr > 199)
        return;
    char name[24] = "";
    Db_gets(name, hvac_unit_name, Unit());
    Node_service_pin_request(rec.addr, CARRIER_LOCATE_CODE, BDPT_KIND_CR, name);
}
