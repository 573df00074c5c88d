// OFFL (task 214), the controller's service task for requests of other units of the installation:
// the list of logged data points with the time span each covers (920, answered by 921), one
// history page of a point (922, answered by 923) and remote commands (826, run by Run81_execute,
// system/run81exec.h), which it runs only for the controller itself and the front ends that hold
// a connection slot.  Every request is answered at once in its own buffer; nothing is kept
// between requests.  The task runs only in the controller (its row of the install table installs
// it there).
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

// 921 record: oldest 4, newest 4, LDP 2, kind, data type, parameter type, rate, point 4 bytes,
// sub-kind, 0, then the name and its NUL.
constexpr int32_t OFFL_RECORD_FIXED = 20;
constexpr int32_t OFFL_LIST_FULL = 480;   // a reply stops once it holds more than this
// 922 request: the 16 bytes of a page header (stamp ignored, start, end, LDP, page to start at).
constexpr int32_t OFFL_PAGE_REQUEST_LEN = 16;
constexpr uint16_t OFFL_LINK_NONE = 0xFFFF;   // a next-page link that cannot be followed

void Offl_task(MSG_BUF* msg);
// Turns the request into its reply (code, length; back to the requester from task 214) and sends it.
void Offl_reply(MSG_BUF* msg, uint16_t code, uint16_t length);
// The start time of the oldest page in the LDP's chain; 0 when the LDP is not in use or its RAM
// page belongs to another.
uint32_t Offl_oldest_sample_time(int32_t ldp);
// The sub-kind code of LDP index 0 to 599: what the logged value is, for the receiver.
uint8_t Offl_point_subkind(int32_t index);
