// The hand-written condition members of the system screens: the rows of
// screens/conditions/system.txt marked hand.
#include "kernel/kvars.h"
#include "screens_gen/cond_members.h"

uint8_t Is_back_door_open() { return back_door_open; }
