// Session commands that drive the firmware from the console: starting and stopping the control
// tasks ("STARTR" .. "STOPB"), "FASTALGO", the test alarms ("ALARM" and its kin, the node alarm
// messages "ALARM59" .. "ALARMCR") and direct reads and writes of field-node parameters
// ("READ59X", "READRTC", "WRITE59X", "WRITERTC").
#pragma once

#include <cstdint>

// The handlers are declared with the command list (win/session_commands.h).

// "READ59X" and "READRTC" read at most this many parameters of a node at once.
constexpr int32_t NODE_READ_PARMS_MAX = 22;
