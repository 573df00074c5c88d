// Hand commands to generic nodes from the screens: the direct puts of the generic evaporator
// status page, the authorization check that the confirmed commands make before they open their
// box, and the key callbacks of those boxes.
//
// A command the node cannot take now (no node, no network address, a node request still
// waiting, whose writer would drop the command) is not reported as sent: the screen shows
// "Operation Failed" and neither the audit entry nor the manual setting is written.
#pragma once
#include <cstdint>

// Refuses a command to a user with no authorization: clears the focused field's menu target (so
// that no screen opens), shows the access-denied phrase and asks for the authorization prompt.
// Returns true when the command is refused.
bool Deny_if_no_authorization();

// Direct puts of the status page (the focused field's row: 1 on, 2 off; other rows do nothing),
// on the node of the current evaporator line.
void Put_GN_defrost_service();
void Put_GN_nightsb_service();
void Put_GN_shutdown_service();
void Put_GN_main_switch_service();

// Key callbacks of the confirmation boxes (the row of the field that opened the box: 1 manual on,
// 2 manual off, 3 back to automatic where the node keeps a manual setting).  Key '1' stores the
// node's manual setting and sends the command (nothing for row 3) and shows "Command sent"; key
// '2' shows "Operation Cancelled" and sends nothing; either closes the box.  Other keys are
// ignored and the box stays.  (The light box's callback is the lighting screens'.)
int32_t Gn_nightsb_confirm_key(int32_t key);
int32_t Gn_inject_confirm_key(int32_t key);
int32_t Gn_defrost_confirm_key(int32_t key);
int32_t Gn_clean_confirm_key(int32_t key);
// The main switch of the case node (rfgn_addr) or pack node (rfgn_pack) at the selection, through
// Send_generic_node_cmd: row 1 on, row 2 off.
int32_t Gn_shutdown_confirm_key(int32_t key);
int32_t Gn_shutpack_confirm_key(int32_t key);
