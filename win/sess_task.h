// Session commands that drive the firmware from the console: starting and stopping the control
// tasks ("STARTR" .. "STOPB"), "FASTALGO", the test alarms ("ALARM" and its kin, the node alarm
// messages "ALARM59" .. "ALARMCR") and direct reads and writes of field-node parameters
// ("READ59X", "READRTC", "WRITE59X", "WRITERTC").
#pragma once

#include "flash/textread.h"

// A command of this module: runs with the reader positioned after the command word and returns
// true unless it failed (a refusal shows a stop box).
using SESS_HANDLER = bool (*)(TEXT_READER* reader);

// The handler of an upper-cased command word of this module, or null.
SESS_HANDLER Sess_task_handler(const char* word);
