// Session commands for files, the unit link and utilities: "TEST", "TESTFILE", "TESTPARAM",
// "FILECMD", "EXEC", "CMDBUF", "UNAUTH", "CLS", "RESET81", "VARS", "LOADPARAMS", "SAVEPARAMS",
// "READ81", "RUN81", "IMPORT", "TIMEIT", "GETSECONDS" and "GETTIME".
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"
#include "flash/textread.h"


// IMPORT files may import further files, this many deep.
constexpr int32_t IMPORT_DEPTH_MAX = 8;

// A unit-link request as a command builds it (the message's addresses, code, command/return code
// and payload), and whether the command waits for a buffer to send it.
struct LINK_REQUEST {
    uint16_t destination;
    uint16_t source;
    uint16_t code;
    uint8_t command;
    bool wait;
    uint16_t length;
    uint8_t payload[MSG_PAYLOAD_MAX];
};
// What a command line gave: a request to send, a command done without one (the help of RUN81), or
// a refusal (shown).
enum LINK_BUILD { LB_SEND, LB_DONE, LB_FAILED };
// The request that one of the link commands ("FILECMD", "RESET81", "LOADPARAMS", "SAVEPARAMS",
// "READ81", "RUN81"; upper-cased word) builds from the arguments of the reader's line.  The
// commands send it only where the unit link serves its code; elsewhere they say that the command
// is not available on the unit link and fail.
LINK_BUILD Sess_link_request(const char* word, TEXT_READER* reader, LINK_REQUEST* request);
