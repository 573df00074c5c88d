// Copy-data messages between programs on one desktop.  A program's window that takes such
// messages is a named endpoint: a Unix-domain socket in the link's rendezvous directory (with its
// owner and mode checks, host/host_link.h).  A message is one frame {32-bit code, 32-bit byte
// count, the bytes} (host byte order) written on a connection to the endpoint, and its answer is
// one 32-bit value written back on the same connection.
//
// Sending is synchronous like the platform's: the sender waits for the answer, at most
// COPYDATA_WAIT_MS.  While it waits, messages that arrive at this program's own endpoints are
// handled (two programs that send to each other at once cannot deadlock).  A peer that does not
// answer in time is taken as silent: its connection is closed and it counts as absent (find
// gives 0) until a message arrives at one of this program's endpoints again, so a hung peer costs
// one time-out and the program runs on.
//
// Frames are bounded: a count above COPYDATA_MAX_BYTES closes the connection unanswered, and so
// does a connection that is gone in the middle of a frame.
//
// The main loop watches the sockets through the watcher hook and calls Copydata_readable; programs
// without such a loop call Copydata_poll.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t COPYDATA_MAX_BYTES = 1u << 20;   // bytes of one message
constexpr uint32_t COPYDATA_WAIT_MS = 2000;          // longest wait for an answer
constexpr size_t COPYDATA_HEADER_SIZE = 8;
constexpr size_t COPYDATA_NAME_MAX = 63;             // characters of an endpoint's name
// A receiver's result that writes no answer (a stand-in peer that plays a hung program).
constexpr int64_t COPYDATA_NO_ANSWER = -1;

// A connection to another program's endpoint; 0 none.
using COPYDATA_PEER = uint32_t;

// Handles one message that arrived at an endpoint: the answer (0 to 0xFFFFFFFF), or
// COPYDATA_NO_ANSWER.
using COPYDATA_RECEIVE = int64_t (*)(void* user, uint32_t code, const uint8_t* data, uint32_t size);

// Opens this program's endpoint under the name (at most 4 at once).  A name that a running
// program holds fails; one left behind by a program that ended is taken over.  False with the
// reason in Link_problem.
bool Copydata_listen(const char* name, COPYDATA_RECEIVE receive, void* user);
// Closes the endpoint and the connections that arrived at it.
void Copydata_unlisten(const char* name);

// The connection to the program whose endpoint has that name, made when needed; 0 when no
// program listens there (or the one there was found silent, see above).
COPYDATA_PEER Copydata_find(const char* name);
// Sends a message and waits for its answer: true with *answer (may be null) when answered;
// false when the peer is gone, the message is too large, or no answer came in time.
bool Copydata_send(COPYDATA_PEER peer, uint32_t code, const void* data, uint32_t size,
                   uint32_t* answer);
// Messages that went unanswered since the start (time-outs).
uint32_t Copydata_timeouts();

// Main-loop watching: the hook is told of every socket opened (watch true) and closed (false).
using COPYDATA_WATCH_FN = void (*)(int fd, bool watch);
void Copydata_set_watcher(COPYDATA_WATCH_FN watch);
void Copydata_readable(int fd);
// Waits up to timeout_ms (-1 for ever) for any socket of the transport and handles what
// arrived: the number of sockets handled.
int Copydata_poll(int timeout_ms);

// The frame reader's view of one message.
struct COPYDATA_FRAME {
    uint32_t code;
    uint32_t size;
    const uint8_t* data;
};
// Reads one frame from bytes received: the bytes it takes (> 0), 0 when more bytes are needed,
// -1 when the bytes are no valid frame (a count above COPYDATA_MAX_BYTES).
long Copydata_parse_frame(const uint8_t* bytes, size_t len, COPYDATA_FRAME* out);
