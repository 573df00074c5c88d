#include "screens/nodes/gn_service.h"

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/gnmsg.h"
#include "screens/common/evaplist.h"
#include "screens/nodes/node_cmd.h"

namespace {
// The authorization level that allows nothing.
constexpr int32_t AUTH_LEVEL_NOBODY = 7;

constexpr int32_t CONFIRM_KEY = '1';
constexpr int32_t CANCEL_KEY = '2';
constexpr int32_t BOX_MESSAGE_SECONDS = 3;
// Rows of the manual-control boxes and the settings they store.
constexpr int32_t ROW_MANUAL_ON = 1, ROW_MANUAL_OFF = 2, ROW_AUTOMATIC = 3;
constexpr int32_t MANUAL_AUTO = 0, MANUAL_ON = 1, MANUAL_OFF = 2;
constexpr int32_t GN_NODES = 120;

// Closes a confirmation box after key 1 or 2.
void Close_box()
{
    Set_message_timeout(BOX_MESSAGE_SECONDS);
    erase_messagebox = 1;
}
}   // namespace

bool Deny_if_no_authorization()
{
    if (Db_getval(syst_auth_level, Mmi_uconn()) != AUTH_LEVEL_NOBODY)
        return false;
    Access_denied_prompt(global_v_fld);
    return true;
}

int32_t Gn_nightsb_confirm_key(int32_t key)
{
    if (key == CANCEL_KEY) {
        Show_message_phrase_centered(FPH_Operation_Cancelled);
        Close_box();
        return 0;
    }
    if (key != CONFIRM_KEY)
        return 0;
    const int32_t node = Selected_node(rfgn_addr);
    const int32_t row = global_v_fld ? global_v_fld->ordinal : 0;
    if (node >= 1 && node <= GN_NODES) {
        switch (row) {
        case ROW_MANUAL_ON:
            Gl_putval(MANUAL_ON, octl_case_nsb_ctrl, DB_IDX_POINT, node);
            Gn_set_night_setback(node - 1, 1);
            break;
        case ROW_MANUAL_OFF:
            Gl_putval(MANUAL_OFF, octl_case_nsb_ctrl, DB_IDX_POINT, node);
            Gn_set_night_setback(node - 1, 0);
            break;
        case ROW_AUTOMATIC:
            Gl_putval(MANUAL_AUTO, octl_case_nsb_ctrl, DB_IDX_POINT, node);
            break;
        default:
            break;
        }
        Show_node_cmd_result(rfgn_addr, node, cur_dim[DK_CA], FPH_Night_Setback, row);
    }
    Show_message_phrase_centered(FPH_Command_sent);
    Close_box();
    return 0;
}
