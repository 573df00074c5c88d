// Conversations between programs on one desktop: the link transport.  A program registers named
// services, connects to another program's service on a topic, pokes named items with binary data
// into a conversation and ends it.  Each service is a Unix-domain socket in the rendezvous
// directory; each conversation is one socket connection.
//
// Callbacks run only on the main thread, from the host's main loop: in the posted dispatch mode
// every received request becomes a posted host message that runs the instance's callback (so it
// also runs inside nested pumps, never inside a transport call); in the direct mode (programs
// without a host pump, such as the relay) the callback runs at once when the main loop reads the
// request, but never nested inside another direct callback or a blocked write.
//
// A poke with a time-out waits for the partner's acknowledgement and only for it: every other
// request that arrives meanwhile is queued, so two single-threaded programs that poke each other
// cannot deadlock.  A poke with LINK_TIMEOUT_ASYNC is written and not acknowledged.
//
// Frames: an 8-byte header (body length, type, flag, transaction number; host byte order), then
// the body, at most LINK_FRAME_MAX bytes.  A frame that is oversized, of an unknown type or
// shorter than its type requires closes its conversation.
//
// A partner is known by the connection it arrived on.  A connection that has not sent its
// connect request within LINK_IDENTIFY_MS of its accept is closed (what it sent is read first, so
// a request the program was too busy to read still counts), and when every conversation slot is
// taken the oldest such connection gives way to a new one.  Each conversation queues at most
// LINK_QUEUE_MAX pokes for its callback; a poke beyond that drops the oldest one queued (counted,
// and reported once per conversation on the console), and the partner is told which of its
// pokes was dropped: its callback gets LINK_XTYP_DROPPED with that poke's transaction number (a
// poke that waits for its acknowledgement fails with LINK_ERR_BUSY instead).  A readable socket
// is read a bounded number of times per call, so a flooding partner never holds the main loop.
//
// The rendezvous directory: the environment variable QZ817_LINK_DIR when set, else the directory
// given with Link_set_dir (the settings file's key), else "$XDG_RUNTIME_DIR/qz817-link", else
// "/tmp/qz817-link-<uid>".  It is created (mode 0700) when missing.  A directory that belongs to
// another user, or that the group or others may enter, is never used: whoever can write in it
// could stand in for any service.  Nor is a symbolic link, whatever it points to: the folder
// itself is checked, on a descriptor opened without following a link.
#pragma once
#include <cstddef>
#include <cstdint>

struct sockaddr_un;

using LINK_INST = uint32_t;    // a transport instance; 0 none
using LINK_HCONV = uint32_t;   // a conversation; 0 none

enum LINK_XTYP : uint32_t {
    LINK_XTYP_CONNECT = 1,      // a client asks for a conversation on service and topic
    LINK_XTYP_POKE = 2,         // an item with data arrives
    LINK_XTYP_DISCONNECT = 3,   // the partner ended the conversation
    LINK_XTYP_DROPPED = 4,      // the partner dropped a poke of this program's (args.xact)
};

// A callback's answer to a poke that it handled.
constexpr uint32_t LINK_FACK = 0x8000;
// Clipboard format of the pokes.
constexpr uint16_t LINK_CF_TEXT = 1;
// Time-out value of a poke that waits for nothing.
constexpr uint32_t LINK_TIMEOUT_ASYNC = 0xFFFFFFFF;

// Last-error numbers.
constexpr uint32_t LINK_ERR_BUSY = 0x4001;              // the partner dropped the poke: too busy
constexpr uint32_t LINK_ERR_INVALIDPARAMETER = 0x4006;
constexpr uint32_t LINK_ERR_NOTPROCESSED = 0x4009;      // the partner did not handle the poke
constexpr uint32_t LINK_ERR_NO_CONV_ESTABLISHED = 0x400A;
constexpr uint32_t LINK_ERR_POKEACKTIMEOUT = 0x400B;
constexpr uint32_t LINK_ERR_SERVER_DIED = 0x400E;       // the conversation ended during a poke

constexpr size_t LINK_FRAME_MAX = 4096;   // body bytes of a frame
constexpr uint32_t LINK_IDENTIFY_MS = 2000;   // a new connection's time to send its connect request
constexpr size_t LINK_QUEUE_MAX = 256;        // pokes queued per conversation
constexpr size_t LINK_NOTICES_MAX = 64;       // drop notices waiting to be written per conversation
constexpr size_t LINK_DROPPED_MAX = 1024;     // drop notices queued for the callback per conversation
constexpr size_t LINK_HEADER_SIZE = 8;
constexpr size_t LINK_NAME_MAX = 255;     // characters of a service, topic or item name

// What a callback receives.  Texts are terminated; data is valid during the call only.
struct LINK_CB_ARGS {
    LINK_XTYP type;
    LINK_HCONV hconv;
    const char* service;   // CONNECT: the service asked for
    const char* topic;     // CONNECT: the topic asked for
    const char* item;      // POKE
    uint16_t format;       // POKE
    const uint8_t* data;   // POKE
    size_t size;           // POKE
    uint32_t xact;         // POKE: the partner's transaction number; DROPPED: this program's
};
// CONNECT: non-zero accepts.  POKE: LINK_FACK when handled, 0 when not.  DISCONNECT and DROPPED:
// ignored.
using LINK_CALLBACK = uint32_t (*)(void* user, const LINK_CB_ARGS& args);

enum LINK_DISPATCH : uint8_t { LINK_DISPATCH_POSTED, LINK_DISPATCH_DIRECT };

// Instances (at most 8 at once).  0 when none is free or no callback is given.
LINK_INST Link_initialize(LINK_CALLBACK callback, void* user, LINK_DISPATCH mode);
// Ends every conversation and service of the instance.
void Link_uninitialize(LINK_INST inst);

// Registers (or removes) a service.  Registering a name that a running program holds fails; a
// name left behind by a program that ended is taken over.  The first service an instance
// registers names it to the partners it connects to.  A failure says why in Link_problem.
bool Link_name_service(LINK_INST inst, const char* service, bool register_it);

// Opens a conversation with the program that registered `service`.  The partner's callback
// decides on it later: a refusal ends the conversation (LINK_XTYP_DISCONNECT).  0 when no program
// holds the service (last error LINK_ERR_NO_CONV_ESTABLISHED).
LINK_HCONV Link_connect(LINK_INST inst, const char* service, const char* topic);
// Ends a conversation; the partner gets LINK_XTYP_DISCONNECT, this side no callback.
bool Link_disconnect(LINK_HCONV hconv);

// Pokes an item: with a time-out in ms, waits for the acknowledgement (true when the partner
// handled it); with LINK_TIMEOUT_ASYNC, true once written.  Data of at most
// LINK_FRAME_MAX - 3 - item length bytes.  `xact`, when given, receives the poke's transaction
// number (the one a later LINK_XTYP_DROPPED names).
bool Link_poke(LINK_HCONV hconv, const char* item, const void* data, size_t size,
               uint16_t format, uint32_t timeout_ms, uint32_t* xact = nullptr);
// Passes a partner's poke on without waiting, under that poke's transaction number (args.xact),
// so that a drop further on names the partner's transaction: a relay tells the sender with
// Link_tell_dropped.  False when the conversation is gone or the data does not fit.
bool Link_forward(LINK_HCONV hconv, const char* item, const void* data, size_t size,
                  uint16_t format, uint32_t xact);
// Tells the partner that its poke `xact` on this conversation was dropped (a relay that could not
// pass it on).  False when the conversation is gone.
bool Link_tell_dropped(LINK_HCONV hconv, uint32_t xact);

// The instance's last error, then cleared; 0 when none.
uint32_t Link_get_last_error(LINK_INST inst);
// Why the last registration or connection failed, as a text for the user ("" after a success):
// the name is held by another program, the rendezvous folder may not be used (and why), the
// socket path is too long, the folder cannot be written...
const char* Link_problem();
// Pokes dropped from full queues since the start.
uint32_t Link_dropped_requests();
// True when the programs at the far ends of both conversations are one and the same process
// (by the credentials of their sockets): a name a partner gives can be checked against the
// program that holds that service.
bool Link_same_program(LINK_HCONV a, LINK_HCONV b);

// The name of the service the partner registered first (empty when it registered none).
bool Link_query_partner(LINK_HCONV hconv, char* out, size_t out_size);

// Rendezvous directory (see above); null or empty: the default.
void Link_set_dir(const char* path);
// The directory in use now.
const char* Link_dir();
// The socket path of a named endpoint in the rendezvous directory, into out (size bytes), after
// the directory's checks above (with create_dir a missing one is made).  False, with the reason
// in Link_problem, when the directory may not be used or the path does not fit a socket address.
bool Link_endpoint_path(const char* name, char* out, size_t size, bool create_dir);
// Binds the socket fd to the endpoint sa.  A name left behind by a program that ended (nobody
// answers on it) is removed and bound again.  0 when bound; else the bind's error number, with
// *live telling whether another program answers on the name.
int Link_bind_endpoint(int fd, const sockaddr_un* sa, bool* live);

// Main-loop watching: the hook is told of every socket the transport opens (watch true) and
// closes (false); the main loop calls Link_readable when one of them can be read.  Programs
// without such a loop call Link_poll, which waits up to timeout_ms (-1 for ever) for any socket
// and handles what arrived; it returns the number of sockets handled.
using LINK_WATCH_FN = void (*)(int fd, bool watch);
void Link_set_watcher(LINK_WATCH_FN watch);
void Link_readable(int fd);
int Link_poll(int timeout_ms);

// The frame reader's view of one frame.
struct LINK_FRAME {
    uint8_t type;
    uint8_t flag;
    uint32_t xact;
    const char* name[3];     // CONNECT: service, topic, partner; POKE: item in name[0]
    uint16_t format;         // POKE
    const uint8_t* data;     // POKE
    size_t size;             // POKE
};
// Reads one frame from bytes received: the bytes it takes (> 0), 0 when more bytes are needed,
// -1 when the bytes are not a valid frame.
long Link_parse_frame(const uint8_t* bytes, size_t len, LINK_FRAME* out);
