/*
 * Holds the alarm print flag and registers a reset entry that clears it.
 */
#include "screens/alarms/alarmprint.h"

#include "host/host_reset.h"

uint8_t printing_alarms = 0;

void Alarmprint_reset() { printing_alarms = 0; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/alarms/alarmprint", Alarmprint_reset};
}  // namespace
