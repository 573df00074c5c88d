#include "screens/cond_system.h"

#include "kernel/kvars.h"

uint8_t Is_back_door_open() { return back_door_open; }
