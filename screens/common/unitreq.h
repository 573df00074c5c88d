// The read of parameters from the linked unit that a screen sends through the pending node
// request `node_req` (kernel/nodereq.h, armed by Node_req_arm_to of nodes/nodecmds.h).  The MMI
// task watches the record for the reply and the time-out and shows the outcome.
#pragma once
#include <cstdint>

// Asks unit `unit` for the parameters listed in `pnums` (`bytes` bytes of 16-bit parameter
// numbers, low byte first on the link) with a unit request (code 831) to its database interface
// task, the reply expected as code 833 within `timeout` MMI ticks; the message line says that
// data is being read.  While a request is already pending nothing is armed or sent (the screen's
// init runs again later).  Returns 1 when sent; 0 when a request was pending, the list was empty
// or too long, or no message buffer was free (then nothing waits for a reply).
int32_t Unit_param_request(const uint16_t* pnums, int32_t bytes, int32_t unit, int32_t timeout);
