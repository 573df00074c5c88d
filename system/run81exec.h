// The controller's executor of remote commands (826 to OFFL, the front end's Session command
// "RUN81"): "FILECMD" (file operations below the database folder), "READHIST" (raw history pages)
// and "TEST" (flash and error-correction tests).  The answer is a stream of 827 messages: an echo
// of the command (tag 254), numbered data messages (tags 0 to 253) and the final message (tag
// 255), which is the request buffer itself, sent by the task.
//
// Every text of a reply is bounded to 527 characters and its NUL.  FILECMD acts only below the
// database folder: absolute and drive names, ".." levels, paths longer than 260 characters and
// names with a symbolic link on their way or at their end are refused with the reason, and every
// file the command touches is reached from the folder's descriptor without following a link
// (host/host_beneath.h), so the directory walks and the archives never pass one either.  UNZIP
// refuses an archive that would write more than the controller's storage holds
// (flash/unzipx.h).
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

constexpr uint8_t RUN81_TAG_ECHO = 254;
constexpr uint8_t RUN81_TAG_FINAL = 255;
constexpr int32_t RUN81_DATA_MAX = 254;       // data messages 0 to 253
constexpr int32_t RUN81_TEXT_LIMIT = MSG_PAYLOAD_MAX - 1;   // 527 characters and a NUL
constexpr int32_t RUN81_WALK_DEPTH = 5;       // open directories: the base and four levels
constexpr int32_t READHIST_COUNT_MAX = 100;
// The result a refused path reports (" Error %d: <name> <reason>\n").
constexpr int32_t FILECMD_PATH_REFUSED = -1;

extern char run81_cmd_text[MSG_PAYLOAD_MAX];

// What a command's parts share: where the replies go and the output gathered so far (in the
// request's payload).
struct RUN81_CTX {
    MSG_BUF* request;
    uint16_t source;        // the address the request was sent to
    uint16_t destination;   // the requester
    int port;
    int32_t trans_no;       // the next data message's number
    char* cursor;           // end of the output gathered in the request payload
    bool limit_reached;
    char* args;             // the command text after the words read so far
};

// Runs one command; leaves the final message in the request buffer for the task to send.
void Run81_execute(MSG_BUF* request);
// A pool-0 buffer (waiting 100 ms between tries) with the reply header: code 827, tag, from
// `source` to `destination` over `port`, command/return code 2.
MSG_BUF* Run81_new_reply(uint8_t trans, uint16_t source, uint16_t destination, int port);
// Sends the gathered output as the next data message and empties it.
void Run81_flush(RUN81_CTX* c);
// Appends a text to the output; when it does not fit, the output is flushed first, and once 254
// data messages are out the limit text ends the output.  False once the limit is reached.
bool Run81_append(RUN81_CTX* c, const char* text);
// Appends a formatted text, cut to what fits.
void Run81_printf(RUN81_CTX* c, const char* format, ...) __attribute__((format(printf, 2, 3)));

void Filecmd_execute(RUN81_CTX* c);
void Run81_readhist(RUN81_CTX* c);
// The flash test commands (system/run81test.cpp).
void Run81_test(RUN81_CTX* c);
void Run81_test_misc(RUN81_CTX* c);
void Run81_test_ecc(RUN81_CTX* c);
void Run81_test_fbs(RUN81_CTX* c);
