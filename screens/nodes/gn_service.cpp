/*
 * Turns a row of a status page, or a key pressed in a confirmation box, into a command to a
 * generic node. Confirmed commands find the node from the current selection and direct puts from
 * the current evaporator line; both test that the node can take the command before anything is
 * stored or sent. The main-switch boxes go through Send_generic_node_cmd instead, with the device
 * slot of the selection. The focused field's row chooses on, off or automatic and is read when the
 * key arrives, so the field that opened the box must still have the focus then.
 */
#include "screens/nodes/gn_service.h"

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/evaplist.h"
#include "screens/nodes/gn_bind.h"
#include "screens/nodes/node_cmd.h"

namespace {
// The authorization level that allows nothing.
constexpr int32_t AUTH_LEVEL_NOBODY = 7;

constexpr int32_t CONFIRM_KEY = '1';
constexpr int32_t CANCEL_KEY = '2';
constexpr int32_t BOX_MESSAGE_SECONDS = 3;
// Rows of the command fields and boxes, and the manual settings they store.
constexpr int32_t ROW_MANUAL_ON = 1, ROW_MANUAL_OFF = 2, ROW_AUTOMATIC = 3;
// Row numbers and stored settings agree for on and off but not for automatic: row 3 stores 0.
constexpr int32_t MANUAL_AUTO = 0, MANUAL_ON = 1, MANUAL_OFF = 2;
constexpr int32_t GN_NODES = DIM_SIZE_OCTL;

// Closes a confirmation box after key 1 or 2.
void Close_box()
{
    Set_message_timeout(BOX_MESSAGE_SECONDS);
    erase_messagebox = 1;
}

// Without a focused field the row is 0, which matches no command row.
int32_t Field_row() { return global_v_fld ? global_v_fld->ordinal : 0; }

// The node an address parameter names: position 1-120 and network address, 0 when none.
struct NODE_AT {
    int32_t node = 0;
    int32_t addr = 0;
};
// A failed read or a point outside 1 to GN_NODES gives node 0, so callers that have tested the
// node can use node - 1 as a position. A valid node can still come back with address 0.
template <typename... A>
NODE_AT Node_at(int32_t pnum, A... idx)
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, pnum, idx...) != DB_AOK || rec.point < 1 || rec.point > GN_NODES)
        return {};
    return {rec.point, rec.addr};
}

// The node takes a command now: it exists, has a network address and no request waits.
bool Node_takes_command(const NODE_AT& n)
{
    return n.node != 0 && n.addr != 0 && node_req.busy == NODE_REQ_IDLE;
}

void Show_refused()
{
    Show_message_phrase_centered(MPH_Operation_Failed);
}

// A command of a confirmation box with a manual setting (setting_pnum 0: none kept) or a plain
// command: row 1 on, row 2 off, row 3 automatic (only with a setting).
using NODE_COMMAND = void (*)(int32_t position, int32_t value);
int32_t Confirmed_command(int32_t key, int32_t setting_pnum, NODE_COMMAND command, MMI_ID phrase, bool sent_first)
{
    // Cancel is handled before the row and node are looked up, so it works whatever is selected.
    if (key == CANCEL_KEY) {
        Show_message_phrase_centered(FPH_Operation_Cancelled);
        Close_box();
        return 0;
    }
    if (key != CONFIRM_KEY)
        return 0;
    const int32_t row = Field_row();
    const NODE_AT n = Node_at(rfgn_addr, DB_IDX_VECTOR, &cur_dim);
    const bool sends = row == ROW_MANUAL_ON || row == ROW_MANUAL_OFF;
    const bool automatic = row == ROW_AUTOMATIC && setting_pnum != 0;
    if (!sends && !automatic) {
        Close_box();   // a row that commands nothing writes nothing
        return 0;
    }
    // Row 3 sends nothing, so it needs only an existing node and goes through while a request
    // waits. On and off must pass the full test before the setting is written, or a refused
    // command would leave a setting the node never received.
    if (n.node == 0 || (sends && !Node_takes_command(n))) {
        Show_refused();
        Close_box();
        return 0;
    }
    if (setting_pnum != 0)
        Gl_putval(row == ROW_MANUAL_ON ? MANUAL_ON : row == ROW_MANUAL_OFF ? MANUAL_OFF : MANUAL_AUTO, setting_pnum,
                  DB_IDX_POINT, n.node);
    // Points count from 1 and command positions from 0: row 2 on node 5 stores setting 2 and calls
    // the command with 4 and 0.
    if (sends)
        command(n.node - 1, row == ROW_MANUAL_ON ? 1 : 0);
    // Exactly one of the two tests shows the phrase; the flag only decides whether it comes before
    // or after the command result.
    if (sent_first)
        Show_message_phrase_centered(FPH_Command_sent);
    Show_node_cmd_result(rfgn_addr, n.node, cur_dim[DK_CA], phrase, row);
    if (!sent_first)
        Show_message_phrase_centered(FPH_Command_sent);
    Close_box();
    return 0;
}

void Nightsb(int32_t p, int32_t v) { Gn_set_night_setback(p, v); }
void Injection(int32_t p, int32_t v) { Gn_set_injection(p, v); }
// Defrost has separate start and stop calls, so the value picks one; the other wrappers pass it
// on.
void Defrost(int32_t p, int32_t v)
{
    if (v)
        Gn_start_defrost(p);
    else
        Gn_stop_defrost(p);
}
void Clean(int32_t p, int32_t v) { Gn_set_case_clean(p, v); }
void Main_switch(int32_t p, int32_t v) { Gn_set_main_switch(p, v); }

// A direct put of the status page on the node of the current evaporator line.
void Direct_command(NODE_COMMAND command, MMI_ID phrase)
{
    const int32_t row = Field_row();
    const EVAP_ENTRY* e = Current_evap_entry();
    if (!e || (row != ROW_MANUAL_ON && row != ROW_MANUAL_OFF))
        return;
    const NODE_AT n = Node_at(rfgn_addr, e->sg, e->ct, e->ca);
    if (n.node == 0 || n.addr == 0)
        return;
    // Node and address have been tested above, so only a waiting request can fail here.
    if (!Node_takes_command(n)) {
        Show_refused();
        return;
    }
    command(n.node - 1, row == ROW_MANUAL_ON ? 1 : 0);
    Show_node_cmd_result(rfgn_addr, n.node, e->ca, phrase, row);
    refresh_mode = REFRESH_REDRAW;
}

// The main-switch boxes: the case or pack node at the selection.
int32_t Main_switch_key(int32_t key, int32_t addr_pnum)
{
    if (key != CONFIRM_KEY && key != CANCEL_KEY)
        return 0;
    // The selection counts slots from 1, so an unset slot 0 becomes -1 and the range test below
    // closes the box.
    const int32_t slot = cur_dim[DK_DFILE] - 1;
    const bool pack = addr_pnum == rfgn_pack;
    // A pack is addressed by its suction group alone, so its other two indices stay 0.
    const int32_t i1 = cur_dim[DK_SG], i2 = pack ? 0 : cur_dim[DK_CT], i3 = pack ? 0 : cur_dim[DK_CA];
    const NODE_AT n = pack ? Node_at(addr_pnum, i1) : Node_at(addr_pnum, i1, i2, i3);
    if (n.addr == 0 || slot < 0 || slot >= DEVICE_SLOT_COUNT) {
        Close_box();
        return 0;
    }
    if (key == CANCEL_KEY) {
        Show_message_phrase_centered(FPH_Operation_Cancelled);
        Close_box();
        return 0;
    }
    const int32_t row = Field_row();
    if (row == ROW_MANUAL_ON || row == ROW_MANUAL_OFF) {
        // Tested apart from the send, so a waiting request shows "Operation Failed" and a failed
        // send shows the error phrase.
        if (node_req.busy != NODE_REQ_IDLE) {
            Show_refused();
            Close_box();
            return 0;
        }
        if (!Send_generic_node_cmd(slot, addr_pnum, i1, i2, i3, row == ROW_MANUAL_ON ? 1 : 0, true)) {
            Show_message_phrase_centered(FPH_Error);
            Close_box();
            return 0;
        }
    }
    Show_message_phrase_centered(FPH_Command_sent);
    Close_box();
    return 0;
}
}   // namespace

bool Deny_if_no_authorization()
{
    // Only the exact level 7 of this connection's user is refused; other levels pass.
    if (Db_getval(syst_auth_level, Mmi_uconn()) != AUTH_LEVEL_NOBODY)
        return false;
    Access_denied_prompt(global_v_fld);
    return true;
}

void Put_GN_defrost_service() { Direct_command(Defrost, FPH_Defrost); }
void Put_GN_nightsb_service() { Direct_command(Nightsb, FPH_Night_Setback); }
void Put_GN_shutdown_service() { Direct_command(Injection, FPH_Shutdown); }
void Put_GN_main_switch_service() { Direct_command(Main_switch, FPH_Main_Switch); }

int32_t Gn_nightsb_confirm_key(int32_t key)
{
    return Confirmed_command(key, octl_case_nsb_ctrl, Nightsb, FPH_Night_Setback, false);
}
int32_t Gn_inject_confirm_key(int32_t key)
{
    return Confirmed_command(key, octl_case_inj_ctrl, Injection, FPH_Shutdown, false);
}
// Defrost and cleaning pass no setting parameter, so row 3 just closes their boxes.
int32_t Gn_defrost_confirm_key(int32_t key) { return Confirmed_command(key, 0, Defrost, FPH_Defrost, true); }
int32_t Gn_clean_confirm_key(int32_t key) { return Confirmed_command(key, 0, Clean, FPH_Cleaning, false); }
int32_t Gn_shutdown_confirm_key(int32_t key) { return Main_switch_key(key, rfgn_addr); }
int32_t Gn_shutpack_confirm_key(int32_t key) { return Main_switch_key(key, rfgn_pack); }
