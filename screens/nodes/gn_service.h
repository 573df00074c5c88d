// Hand commands to generic nodes from the screens: the authorization check that the confirmed
// commands make before they open their box, and the key callbacks of those boxes.
#pragma once
#include <cstdint>

// Refuses a command to a user with no authorization: clears the focused field's menu target (so
// that no screen opens), shows the access-denied phrase and asks for the authorization prompt.
// Returns true when the command is refused.
bool Deny_if_no_authorization();

// Key callback of the night set-back box (the row of the field that opened it: 1 manual on,
// 2 manual off, 3 back to automatic).  Key '1' stores the node's manual setting
// (`octl_case_nsb_ctrl`) and sends the command (nothing for row 3) and shows "Command sent"; key
// '2' shows "Operation Cancelled" and sends nothing; either closes the box.  Other keys are
// ignored and the box stays.
int32_t Gn_nightsb_confirm_key(int32_t key);
