#include "tools/relay.h"

#include "host/host_clock.h"
#include "host/host_link.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <initializer_list>

namespace {
constexpr const char* RELAY_BASE = "ZAR 46";
constexpr int RELAY_DIGITS = 10;            // "ZAR 46" and "ZAR 461" to "ZAR 469"
constexpr const char* TOPIC = "MsgTopic";
constexpr const char* CONTROLLER_SERVICE = "VUD 81";
constexpr const char* FRONT_END_SERVICE = "Zuv 81";
constexpr const char* ITEM_OUT = "Vuzidoz";
constexpr int MAX_PEERS = 16;
constexpr int UNITS = 256;
constexpr int FRONT_END_FIRST = 100;
constexpr size_t MSG_HEADER = 14;           // aux, code, source, destination, ..., length
constexpr size_t MSG_PAYLOAD_MAX = 528;
constexpr size_t AT_CODE = 2, AT_SOURCE = 4, AT_DEST = 6, AT_TAG = 9, AT_FLAGS = 10, AT_CMDRET = 11,
                 AT_LENGTH = 12;
constexpr int PORT_SHIFT = 6;               // flags bits 7-6: the link port
constexpr int PORTS = 4;
constexpr uint16_t CODE_CONNECT_REQUEST = 821;
constexpr uint16_t DBIF_TASK = 200;
constexpr uint16_t UNIT_MASK = 0xFF00;      // the unit byte of a task address
constexpr uint16_t CODE_ERROR_NOTICE = 0x800A;
constexpr uint8_t CMD_NO_ANSWER = 2;
constexpr uint8_t STATUS_ALREADY_CONNECTED = 103;   // the front end's connection is not free yet
constexpr size_t NOTICE_TEXT_MAX = 80;
constexpr size_t REFUSAL_TEXT_MAX = 200;
constexpr int NO_PEER = -1;
constexpr int NO_UNIT = -1;
constexpr int LOAD_DONE_PERCENT = 100;      // "Percentage" at or above: the load ended

// Why a message was not passed on; each kind is logged once per peer, then counted.
enum REFUSAL : int {
    REFUSE_SHORT,
    REFUSE_LONG,
    REFUSE_CONTROLLER_ADDRESS,
    REFUSE_ADDRESS_HELD,
    REFUSE_OTHER_ADDRESS,
    REFUSE_TO_FRONT_END,
    REFUSE_ITEM,
    REFUSE_LOST,
    REFUSE_NOT_FRONT_END,
};

struct PEER {
    bool used;
    bool named;   // its service is one of the programs' own
    char service[LINK_NAME_MAX + 1];
    LINK_HCONV in;       // the peer's conversation into the relay
    LINK_HCONV out;      // the relay's conversation into the peer
    LINK_HCONV to_ctl;   // the relay's conversation into the controller, for this peer's messages
    uint32_t heard_ms;   // host tick of its connection or of its last message
    int unit, port;      // the front-end address it sends from (NO_UNIT before its first message)
    long passed, refused;
    uint32_t logged;     // refusal kinds already logged
    int unrouted_unit, unrouted_port;   // the last destination logged as having no program
};

LINK_INST inst = 0;
FILE* log_to = nullptr;
PEER peers[MAX_PEERS];
// The peer bound to each front-end address and link port (front ends share an address and
// differ by port).
int unit_peer[UNITS][PORTS];
long routed = 0;
long dropped = 0;
uint32_t keep_alive_ms = RELAY_KEEP_ALIVE_MS;

// Refused connections and messages of peers that are not the programs' own: the first is
// logged, the later ones are counted and summed up at most once every RELAY_SUMMARY_MS.
struct REFUSALS {
    long pending;          // refused since the last line
    bool logged;           // a line was written
    uint32_t line_ms;      // host tick of the last line
    char last[REFUSAL_TEXT_MAX];
};
REFUSALS refusals{};
long refused_connections = 0;

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...)
{
    if (!log_to)
        return;
    va_list ap;
    va_start(ap, format);
    std::fputs("relay: ", log_to);
    std::vfprintf(log_to, format, ap);
    va_end(ap);
    std::fflush(log_to);
}

void Sum_up_refusals()
{
    if (refusals.pending == 0)
        return;
    const uint32_t now = Host_tick_ms();
    if (refusals.logged && now - refusals.line_ms < RELAY_SUMMARY_MS)
        return;
    if (refusals.pending == 1)
        Log("refused %s\n", refusals.last);
    else
        Log("refused %ld connections or messages in the last %u s; the last: %s\n", refusals.pending,
            static_cast<unsigned>((now - refusals.line_ms) / 1000), refusals.last);
    refusals.pending = 0;
    refusals.logged = true;
    refusals.line_ms = now;
}

void Log_refusal_v(const char* format, va_list ap) __attribute__((format(printf, 1, 0)));
void Log_refusal_v(const char* format, va_list ap)
{
    std::vsnprintf(refusals.last, sizeof refusals.last, format, ap);
    ++refusals.pending;
    Sum_up_refusals();
}

void Log_refusal(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log_refusal(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    Log_refusal_v(format, ap);
    va_end(ap);
}

// A program's connection refused: counted, and logged as above.
void Refuse_connection(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Refuse_connection(const char* format, ...)
{
    ++refused_connections;
    va_list ap;
    va_start(ap, format);
    Log_refusal_v(format, ap);
    va_end(ap);
}

bool Is_program_name(const char* s)
{
    if (std::strcmp(s, CONTROLLER_SERVICE) == 0)
        return true;
    const size_t n = std::strlen(FRONT_END_SERVICE);
    if (std::strncmp(s, FRONT_END_SERVICE, n) != 0)
        return false;
    return s[n] == '\0' || (s[n] >= '1' && s[n] <= '9' && s[n + 1] == '\0');
}

int Peer_by_conv(LINK_HCONV h)
{
    for (int i = 0; i < MAX_PEERS; ++i)
        if (peers[i].used && (peers[i].in == h || peers[i].out == h || peers[i].to_ctl == h))
            return i;
    return NO_PEER;
}

int Peer_by_service(const char* service)
{
    for (int i = 0; i < MAX_PEERS; ++i)
        if (peers[i].used && std::strcmp(peers[i].service, service) == 0)
            return i;
    return NO_PEER;
}

int Controller_peer() { return Peer_by_service(CONTROLLER_SERVICE); }

void Forget_units(int p)
{
    for (auto& by_port : unit_peer)
        for (int& u : by_port)
            if (u == p)
                u = NO_PEER;
    peers[p].unit = peers[p].port = NO_UNIT;
}

void Drop_peer(int p, const char* why)
{
    PEER& peer = peers[p];
    Log("%s left (%s): %ld messages passed on, %ld not\n", peer.service, why, peer.passed,
        peer.refused);
    for (LINK_HCONV h : {peer.out, peer.in, peer.to_ctl})
        if (h)
            Link_disconnect(h);
    Forget_units(p);
    if (std::strcmp(peer.service, CONTROLLER_SERVICE) == 0)
        for (PEER& other : peers)
            if (other.used && other.to_ctl) {
                Link_disconnect(other.to_ctl);
                other.to_ctl = 0;
            }
    peer = PEER{};
}

// Milliseconds since the peer was last heard from.
uint32_t Silent_ms(const PEER& p) { return Host_tick_ms() - p.heard_ms; }

// A place for a newcomer when every place is taken: a peer that is not one of the programs' own
// services gives way to one that is, and any peer silent for RELAY_IDLE_MS gives way to anyone;
// the controller never does.  Among those that may, one that is not a program's own goes first,
// then the longest silent.  NO_PEER when none may.
int Give_way(bool newcomer_named)
{
    int best = NO_PEER;
    for (int i = 0; i < MAX_PEERS; ++i) {
        const PEER& p = peers[i];
        if (!p.used || std::strcmp(p.service, CONTROLLER_SERVICE) == 0)
            continue;
        if (Silent_ms(p) < RELAY_IDLE_MS && !(newcomer_named && !p.named))
            continue;
        if (best == NO_PEER || (peers[best].named && !p.named) ||
            (peers[best].named == p.named && Silent_ms(p) > Silent_ms(peers[best])))
            best = i;
    }
    if (best != NO_PEER)
        Drop_peer(best, "gave way to a newcomer");
    return best;
}

int New_peer(const char* service)
{
    const bool named = Is_program_name(service);
    int slot = NO_PEER;
    for (int i = 0; i < MAX_PEERS && slot == NO_PEER; ++i)
        if (!peers[i].used)
            slot = i;
    if (slot == NO_PEER)
        slot = Give_way(named);
    if (slot == NO_PEER)
        return NO_PEER;
    PEER& p = peers[slot];
    p = PEER{};
    p.used = true;
    p.named = named;
    std::snprintf(p.service, sizeof p.service, "%s", service);
    p.heard_ms = Host_tick_ms();
    p.unit = p.port = NO_UNIT;
    p.unrouted_unit = p.unrouted_port = NO_UNIT;
    return slot;
}

bool Is_relay_service(const char* s)
{
    if (std::strncmp(s, RELAY_BASE, std::strlen(RELAY_BASE)) != 0)
        return false;
    const char* rest = s + std::strlen(RELAY_BASE);
    return rest[0] == '\0' || (rest[0] >= '1' && rest[0] <= '9' && rest[1] == '\0');
}

// A program connects: it becomes a peer, and the relay connects back into its service.  A peer
// is known by its conversation into the relay.  The service name in its connect request only
// says where to answer, and is taken only when that service belongs to the very program that
// connected (by the credentials of both sockets) and no connected peer holds it: a program that
// names another's service is refused, and the peer holding the name is left alone.
uint32_t On_connect(const LINK_CB_ARGS& a)
{
    if (!Is_relay_service(a.service) || std::strcmp(a.topic, TOPIC) != 0) {
        Refuse_connection("a conversation on %s / %s", a.service, a.topic);
        return 0;
    }
    char partner[LINK_NAME_MAX + 1];
    if (!Link_query_partner(a.hconv, partner, sizeof partner) || !partner[0]) {
        Refuse_connection("a program without a service of its own");
        return 0;
    }
    int p = Peer_by_service(partner);
    if (p != NO_PEER && peers[p].in) {
        Refuse_connection("a program that names %s: that program is connected", partner);
        return 0;
    }
    const bool known = p != NO_PEER;   // reached at the start, not yet connected back
    if (!known)
        p = New_peer(partner);
    if (p == NO_PEER) {
        Refuse_connection("%s: too many programs", partner);
        return 0;
    }
    if (!peers[p].out)
        peers[p].out = Link_connect(inst, partner, TOPIC);
    if (!peers[p].out) {
        Refuse_connection("%s: its service cannot be reached", partner);
        peers[p] = PEER{};
        return 0;
    }
    if (!Link_same_program(a.hconv, peers[p].out)) {
        Refuse_connection("a program that names %s: that service belongs to another program", partner);
        if (!known) {
            Link_disconnect(peers[p].out);
            peers[p] = PEER{};
        }
        return 0;
    }
    peers[p].in = a.hconv;
    peers[p].heard_ms = Host_tick_ms();
    Log("%s connected\n", partner);
    return 1;
}

uint16_t Get16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// A message of the peer's that is not passed on: counted; of a program's own, the first of its
// kind logged; of any other, logged as a refused connection is.
void Refuse(int p, REFUSAL kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Refuse(int p, REFUSAL kind, const char* format, ...)
{
    PEER& peer = peers[p];
    ++dropped;
    ++peer.refused;
    char text[REFUSAL_TEXT_MAX];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (!peer.named) {
        Log_refusal("a message of %s: %s", peer.service, text);
        return;
    }
    const uint32_t bit = 1u << kind;
    if (peer.logged & bit)
        return;
    peer.logged |= bit;
    Log("refused a message of %s: %s (later ones of this kind are counted)\n", peer.service, text);
}

// A front end whose connect request is refused because another peer holds its address is told
// as its controller tells one whose old connection is not yet dropped (error notice 103), from
// the address it asked: it shows the notice and asks again every keep-alive period.
// The telling is logged with the peer's first refusal of its address.
void Tell_address_held(int p, const uint8_t* request, int unit, int port, bool log_it)
{
    if (!peers[p].out)
        return;
    char text[NOTICE_TEXT_MAX];
    const int n = std::snprintf(text, sizeof text, "unit %d port %d is held by another program", unit, port);
    uint8_t notice[MSG_HEADER + 1 + NOTICE_TEXT_MAX] = {};
    const uint16_t code = CODE_ERROR_NOTICE;
    const uint16_t length = static_cast<uint16_t>(n + 2);   // the status, the text and its NUL
    // From the controller's DBIF to the front end's, as the controller sends its notices.
    const uint16_t source = static_cast<uint16_t>((Get16(request + AT_DEST) & UNIT_MASK) | DBIF_TASK);
    const uint16_t destination = static_cast<uint16_t>(unit << 8 | DBIF_TASK);
    std::memcpy(notice + AT_CODE, &code, 2);
    std::memcpy(notice + AT_SOURCE, &source, 2);
    std::memcpy(notice + AT_DEST, &destination, 2);
    notice[AT_TAG] = request[AT_TAG];
    notice[AT_FLAGS] = static_cast<uint8_t>(port << PORT_SHIFT);   // mode 0, as the controller's notices
    notice[AT_CMDRET] = CMD_NO_ANSWER;
    std::memcpy(notice + AT_LENGTH, &length, 2);
    notice[MSG_HEADER] = STATUS_ALREADY_CONNECTED;
    std::memcpy(notice + MSG_HEADER + 1, text, static_cast<size_t>(n) + 1);
    if (Link_poke(peers[p].out, ITEM_OUT, notice, MSG_HEADER + length, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC) &&
        log_it)
        Log("told %s that unit %d port %d is held\n", peers[p].service, unit, port);
}

// A message for a unit that no connected program speaks for: counted; logged when its
// destination differs from the last one logged for this peer.
void No_program(int p, int code, int src, int dst, int port)
{
    PEER& peer = peers[p];
    ++dropped;
    ++peer.refused;
    if (peer.unrouted_unit == dst && peer.unrouted_port == port)
        return;
    peer.unrouted_unit = dst;
    peer.unrouted_port = port;
    Log("no program for unit %d port %d: message %d from unit %d dropped (later ones counted)\n",
        dst, port, code, src);
}

// A front end's source address: bound to its connection by its first message.  False (refused)
// when the address is held by another peer or is not the one bound.  An address whose peer has
// been silent for RELAY_ADDRESS_IDLE_PERIODS keep-alive periods is taken from it.
bool Check_source(int from, const uint8_t* msg, int code, int src, int port)
{
    PEER& peer = peers[from];
    if (peer.unit == NO_UNIT) {
        int holder = unit_peer[src][port];
        if (holder != NO_PEER && holder != from &&
            Silent_ms(peers[holder]) >= RELAY_ADDRESS_IDLE_PERIODS * keep_alive_ms) {
            Log("%s has sent nothing for %u s: unit %d port %d is free\n", peers[holder].service,
                static_cast<unsigned>(Silent_ms(peers[holder]) / 1000), src, port);
            Forget_units(holder);
            holder = NO_PEER;
        }
        if (holder != NO_PEER && holder != from) {
            const bool first = !(peer.logged & 1u << REFUSE_ADDRESS_HELD);
            Refuse(from, REFUSE_ADDRESS_HELD, "it claims unit %d port %d, which %s speaks for", src,
                   port, peers[holder].service);
            if (code == CODE_CONNECT_REQUEST)
                Tell_address_held(from, msg, src, port, first);
            return false;
        }
        peer.unit = src;
        peer.port = port;
        unit_peer[src][port] = from;
        Log("%s speaks for unit %d port %d\n", peer.service, src, port);
        return true;
    }
    if (src != peer.unit || port != peer.port) {
        Refuse(from, REFUSE_OTHER_ADDRESS, "it claims unit %d port %d, but speaks for unit %d port %d",
               src, port, peer.unit, peer.port);
        return false;
    }
    return true;
}

void Route(int from, const LINK_CB_ARGS& a)
{
    PEER& peer = peers[from];
    peer.heard_ms = Host_tick_ms();
    if (a.size < MSG_HEADER) {
        Refuse(from, REFUSE_SHORT, "%u bytes, shorter than a message header",
               static_cast<unsigned>(a.size));
        return;
    }
    if (a.size > MSG_HEADER + MSG_PAYLOAD_MAX) {
        Refuse(from, REFUSE_LONG, "%u bytes, longer than a message", static_cast<unsigned>(a.size));
        return;
    }
    const int code = Get16(a.data + AT_CODE);
    const int src = Get16(a.data + AT_SOURCE) >> 8;
    const int dst = Get16(a.data + AT_DEST) >> 8;
    const int port = a.data[AT_FLAGS] >> PORT_SHIFT;
    LINK_HCONV via = 0;
    if (std::strcmp(peer.service, CONTROLLER_SERVICE) == 0) {
        // The controller reaches the front end bound to the address and port.
        const int to = dst >= FRONT_END_FIRST ? unit_peer[dst][port] : NO_PEER;
        if (to == NO_PEER || !peers[to].out) {
            No_program(from, code, src, dst, port);
            return;
        }
        via = peers[to].out;
    } else {
        // Only the controller speaks for controller addresses and to front ends, and only the
        // programs' own front ends for front ends: no other program can draw the messages meant
        // for the controller or for a front end, or speak for them.
        if (!peer.named) {
            Refuse(from, REFUSE_NOT_FRONT_END, "message %d from unit %d port %d: it is not one of the "
                   "programs' front ends", code, src, port);
            return;
        }
        if (src < FRONT_END_FIRST) {
            Refuse(from, REFUSE_CONTROLLER_ADDRESS, "message %d claims unit %d, a controller's address",
                   code, src);
            return;
        }
        if (!Check_source(from, a.data, code, src, port))
            return;
        if (dst >= FRONT_END_FIRST) {
            Refuse(from, REFUSE_TO_FRONT_END, "message %d for unit %d: only the controller sends to "
                   "front ends", code, dst);
            return;
        }
        if (Controller_peer() == NO_PEER) {
            No_program(from, code, src, dst, port);
            return;
        }
        // The peer's own conversation into the controller: its own queue there.
        if (!peer.to_ctl)
            peer.to_ctl = Link_connect(inst, CONTROLLER_SERVICE, TOPIC);
        via = peer.to_ctl;
    }
    if (!via || !Link_forward(via, ITEM_OUT, a.data, a.size, LINK_CF_TEXT, a.xact)) {
        Refuse(from, REFUSE_LOST, "message %d for unit %d could not be passed on", code, dst);
        return;
    }
    ++routed;
    ++peer.passed;
}

uint32_t On_poke(const LINK_CB_ARGS& a)
{
    const int from = Peer_by_conv(a.hconv);
    if (from == NO_PEER || a.hconv != peers[from].in)
        return 0;
    if (std::strcmp(a.item, "VUD 81 Item") == 0 || std::strcmp(a.item, "Zuv 81 Item") == 0) {
        Route(from, a);
        return LINK_FACK;
    }
    if (std::strcmp(a.item, "Percentage") == 0 && peers[from].named) {
        const int percent = a.size ? a.data[0] : 0;
        if (percent >= LOAD_DONE_PERCENT)
            Log("Percentage %d from %s\n", percent, peers[from].service);
        return LINK_FACK;
    }
    if (std::strcmp(a.item, "Closing Window") == 0) {
        // Nothing more goes to it; its own conversation ends when it disconnects (after this
        // poke is acknowledged).
        Log("%s is closing\n", peers[from].service);
        for (LINK_HCONV* h : {&peers[from].out, &peers[from].to_ctl})
            if (*h) {
                Link_disconnect(*h);
                *h = 0;
            }
        Forget_units(from);
        return LINK_FACK;
    }
    Refuse(from, REFUSE_ITEM, "item \"%s\" is not handled", a.item);
    return 0;
}

// A message the relay passed on was dropped by the program it went to (its queue was full): the
// sender hears of it, under its own transaction number.  Messages into a front end come from
// the controller; messages on a peer's conversation into the controller come from that peer.
void On_dropped(const LINK_CB_ARGS& a)
{
    const int p = Peer_by_conv(a.hconv);
    if (p == NO_PEER)
        return;
    ++dropped;
    int sender = NO_PEER;
    if (a.hconv == peers[p].to_ctl)
        sender = p;
    else if (a.hconv == peers[p].out)
        sender = Controller_peer();
    if (sender != NO_PEER && peers[sender].in)
        Link_tell_dropped(peers[sender].in, a.xact);
}

uint32_t Callback(void*, const LINK_CB_ARGS& a)
{
    switch (a.type) {
    case LINK_XTYP_CONNECT:
        return On_connect(a);
    case LINK_XTYP_POKE:
        return On_poke(a);
    case LINK_XTYP_DROPPED:
        On_dropped(a);
        return 0;
    case LINK_XTYP_DISCONNECT: {
        const int p = Peer_by_conv(a.hconv);
        if (p == NO_PEER)
            return 0;
        // The conversation is gone already: only the others are ended.  The controller ending
        // a peer's conversation into it leaves the peer connected (it is opened again when the
        // peer sends).
        if (peers[p].to_ctl == a.hconv) {
            peers[p].to_ctl = 0;
            return 0;
        }
        if (peers[p].in == a.hconv)
            peers[p].in = 0;
        else
            peers[p].out = 0;
        Drop_peer(p, "conversation ended");
        return 0;
    }
    default:
        return 0;
    }
}

// A controller that runs already is asked to connect by a conversation into its service.
void Reach_running_controller()
{
    DIR* d = ::opendir(Link_dir());
    if (!d)
        return;
    bool found = false;
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, CONTROLLER_SERVICE) == 0)
            found = true;
    ::closedir(d);
    if (!found)
        return;
    const int p = New_peer(CONTROLLER_SERVICE);
    if (p == NO_PEER)
        return;
    peers[p].out = Link_connect(inst, CONTROLLER_SERVICE, TOPIC);
    if (!peers[p].out)
        peers[p] = PEER{};
}
}  // namespace

bool Relay_start(FILE* log, uint32_t keep_alive)
{
    log_to = log;
    keep_alive_ms = keep_alive ? keep_alive : RELAY_KEEP_ALIVE_MS;
    refusals = REFUSALS{};
    refused_connections = 0;
    for (PEER& p : peers)
        p = PEER{};
    for (auto& by_port : unit_peer)
        for (int& u : by_port)
            u = NO_PEER;
    routed = dropped = 0;
    inst = Link_initialize(Callback, nullptr, LINK_DISPATCH_DIRECT);
    if (!inst)
        return false;
    for (int digit = 0; digit < RELAY_DIGITS; ++digit) {
        char name[16];
        if (digit == 0)
            std::snprintf(name, sizeof name, "%s", RELAY_BASE);
        else
            std::snprintf(name, sizeof name, "%s%d", RELAY_BASE, digit);
        if (!Link_name_service(inst, name, true)) {
            Log("cannot register %s in %s: %s\n", name, Link_dir(), Link_problem());
            Relay_stop();
            return false;
        }
    }
    Reach_running_controller();
    Log("ready in %s\n", Link_dir());
    return true;
}

void Relay_tick() { Sum_up_refusals(); }

void Relay_stop()
{
    if (inst)
        Link_uninitialize(inst);
    inst = 0;
    for (PEER& p : peers)
        p = PEER{};
}

int Relay_peer_count()
{
    int n = 0;
    for (const PEER& p : peers)
        if (p.used && p.in)
            ++n;
    return n;
}

long Relay_routed() { return routed; }
long Relay_dropped() { return dropped; }
long Relay_refused_connections() { return refused_connections; }
