#include "tools/relay.h"

#include "host/host_link.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <dirent.h>

namespace {
constexpr const char* RELAY_BASE = "ZAR 46";
constexpr int RELAY_DIGITS = 10;            // "ZAR 46" and "ZAR 461" to "ZAR 469"
constexpr const char* TOPIC = "MsgTopic";
constexpr const char* CONTROLLER_SERVICE = "VUD 81";
constexpr const char* ITEM_OUT = "Vuzidoz";
constexpr int MAX_PEERS = 16;
constexpr int UNITS = 256;
constexpr int FRONT_END_FIRST = 100;
constexpr size_t MSG_HEADER = 14;           // aux, code, source, destination, ..., length
constexpr size_t AT_CODE = 2, AT_SOURCE = 4, AT_DEST = 6, AT_FLAGS = 10;
constexpr int PORTS = 4;
constexpr int NO_PEER = -1;

struct PEER {
    bool used;
    char service[LINK_NAME_MAX + 1];
    LINK_HCONV in;    // the peer's conversation into the relay
    LINK_HCONV out;   // the relay's conversation into the peer
};

LINK_INST inst = 0;
FILE* log_to = nullptr;
PEER peers[MAX_PEERS];
// Learned from the messages: the peer that sent from a unit over a link port.  Front ends share
// an address and differ by port (a controller tells them apart by both).
int unit_peer[UNITS][PORTS];
long routed = 0;
long dropped = 0;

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

int Peer_by_conv(LINK_HCONV h)
{
    for (int i = 0; i < MAX_PEERS; ++i)
        if (peers[i].used && (peers[i].in == h || peers[i].out == h))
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

int New_peer(const char* service)
{
    for (int i = 0; i < MAX_PEERS; ++i)
        if (!peers[i].used) {
            peers[i] = PEER{};
            peers[i].used = true;
            std::snprintf(peers[i].service, sizeof peers[i].service, "%s", service);
            return i;
        }
    return NO_PEER;
}

void Forget_units(int p)
{
    for (auto& by_port : unit_peer)
        for (int& u : by_port)
            if (u == p)
                u = NO_PEER;
}

void Drop_peer(int p, const char* why)
{
    PEER& peer = peers[p];
    Log("%s dropped (%s)\n", peer.service, why);
    if (peer.out)
        Link_disconnect(peer.out);
    if (peer.in)
        Link_disconnect(peer.in);
    Forget_units(p);
    peer = PEER{};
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
        Log("refused a conversation on %s / %s\n", a.service, a.topic);
        return 0;
    }
    char partner[LINK_NAME_MAX + 1];
    if (!Link_query_partner(a.hconv, partner, sizeof partner) || !partner[0]) {
        Log("refused a program without a service of its own\n");
        return 0;
    }
    int p = Peer_by_service(partner);
    if (p != NO_PEER && peers[p].in) {
        Log("refused a program that names %s: that program is connected\n", partner);
        return 0;
    }
    const bool known = p != NO_PEER;   // reached at the start, not yet connected back
    if (!known)
        p = New_peer(partner);
    if (p == NO_PEER) {
        Log("refused %s: too many programs\n", partner);
        return 0;
    }
    if (!peers[p].out)
        peers[p].out = Link_connect(inst, partner, TOPIC);
    if (!peers[p].out) {
        Log("cannot reach the service of %s\n", partner);
        peers[p] = PEER{};
        return 0;
    }
    if (!Link_same_program(a.hconv, peers[p].out)) {
        Log("refused a program that names %s: that service belongs to another program\n", partner);
        if (!known) {
            Link_disconnect(peers[p].out);
            peers[p] = PEER{};
        }
        return 0;
    }
    peers[p].in = a.hconv;
    Log("%s connected\n", partner);
    return 1;
}

uint16_t Get16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Route(int from, const LINK_CB_ARGS& a)
{
    if (a.size < MSG_HEADER) {
        ++dropped;
        Log("short message of %u bytes from %s dropped\n", static_cast<unsigned>(a.size),
            peers[from].service);
        return;
    }
    const uint16_t code = Get16(a.data + AT_CODE);
    const int src = Get16(a.data + AT_SOURCE) >> 8;
    const int dst = Get16(a.data + AT_DEST) >> 8;
    const int port = a.data[AT_FLAGS] >> 6;
    // Only the controller speaks for controller addresses: no other program can draw the
    // messages meant for the controller by naming its address.
    if (src < FRONT_END_FIRST && std::strcmp(peers[from].service, CONTROLLER_SERVICE) != 0) {
        ++dropped;
        Log("message %d from %s claims unit %d, a controller's address: dropped\n", code,
            peers[from].service, src);
        return;
    }
    unit_peer[src][port] = from;
    int to = unit_peer[dst][port];
    if (to == NO_PEER && dst < FRONT_END_FIRST)
        to = Peer_by_service(CONTROLLER_SERVICE);
    if (to == NO_PEER || !peers[to].out) {
        ++dropped;
        Log("no program for unit %d port %d: message %d from unit %d dropped\n", dst, port, code,
            src);
        return;
    }
    if (!Link_poke(peers[to].out, ITEM_OUT, a.data, a.size, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC)) {
        ++dropped;
        Log("message %d to %s lost\n", code, peers[to].service);
        return;
    }
    ++routed;
    Log("%d unit %d -> unit %d port %d (%s)\n", code, src, dst, port, peers[to].service);
}

uint32_t On_poke(const LINK_CB_ARGS& a)
{
    const int from = Peer_by_conv(a.hconv);
    if (from == NO_PEER)
        return 0;
    if (std::strcmp(a.item, "VUD 81 Item") == 0 || std::strcmp(a.item, "Zuv 81 Item") == 0) {
        Route(from, a);
        return LINK_FACK;
    }
    if (std::strcmp(a.item, "Percentage") == 0) {
        Log("Percentage %d from %s\n", a.size ? a.data[0] : 0, peers[from].service);
        return LINK_FACK;
    }
    if (std::strcmp(a.item, "Closing Window") == 0) {
        // Nothing more goes to it; its own conversation ends when it disconnects (after this
        // poke is acknowledged).
        Log("%s is closing\n", peers[from].service);
        if (peers[from].out)
            Link_disconnect(peers[from].out);
        peers[from].out = 0;
        Forget_units(from);
        return LINK_FACK;
    }
    Log("item \"%s\" from %s not handled\n", a.item, peers[from].service);
    return 0;
}

uint32_t Callback(void*, const LINK_CB_ARGS& a)
{
    switch (a.type) {
    case LINK_XTYP_CONNECT:
        return On_connect(a);
    case LINK_XTYP_POKE:
        return On_poke(a);
    case LINK_XTYP_DISCONNECT: {
        const int p = Peer_by_conv(a.hconv);
        if (p != NO_PEER) {
            // The conversation is gone already: only the other one is ended.
            if (peers[p].in == a.hconv)
                peers[p].in = 0;
            else
                peers[p].out = 0;
            Drop_peer(p, "conversation ended");
        }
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

bool Relay_start(FILE* log)
{
    log_to = log;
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
