// The front end's receiver of the replies to its remote commands (code 827 from the controller's
// OFFL task): tag 254 carries the command text and starts a reply, tags 0, 1, ... carry its data
// in order, tag 255 ends it.  "READHIST" pages go into the front end's history (RAM pages 1 to
// 600, archive pages from 2001; a reply that starts at or below page 600 moves pages above 600 to
// the archive, 601 becoming 2001); "FILECMD" and "TEST" replies are printed.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

constexpr uint8_t RUN81_TAG_TEXT = 254;
constexpr uint8_t RUN81_TAG_END = 255;

void Run81_reply_receive(const MSG_BUF* msg);
// No reply in progress (the reply text emptied).
void Run81_reply_reset();
