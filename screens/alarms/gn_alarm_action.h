// The action of a generic node's alarm on the node's alarm set-up page (the row's device
// parameter at its place in the node's alarm list), under the action rule of the alarm set-up.
#pragma once

// Put member: an action beyond the rule's highest is refused (the row is redrawn), a row whose
// parameter raises no alarm stores nothing, and the action of an alarm active at that moment is
// not changed ("Can't change" box).
void Put_gn_alrm_action();
