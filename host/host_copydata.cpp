#include "host/host_copydata.h"

#include "host/host_clock.h"
#include "host/host_link.h"
#include "host/host_reset.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MAX_ENDPOINTS = 4;
constexpr int MAX_INCOMING = 8;
constexpr int MAX_PEERS = 4;
constexpr size_t ANSWER_SIZE = 4;
constexpr size_t PATH_SIZE = sizeof(sockaddr_un::sun_path);
constexpr int LISTEN_BACKLOG = 4;
// Bytes read from one connection per turn, so a flooding partner never holds the main loop.
constexpr size_t READ_CHUNK = 65536;
constexpr int READS_PER_TURN = 8;

struct ENDPOINT {
    int fd = -1;
    COPYDATA_RECEIVE receive = nullptr;
    void* user = nullptr;
    char name[COPYDATA_NAME_MAX + 1] = "";
    char path[PATH_SIZE] = "";
};

// A connection that arrived at an endpoint: frames in, answers out.
struct INCOMING {
    int fd = -1;
    int endpoint = -1;
    bool busy = false;   // its receiver runs (a send inside it must not read this one again)
    std::vector<uint8_t> buf;
};

// A connection to another program's endpoint: frames out, answers in.
struct PEER {
    COPYDATA_PEER id = 0;
    int fd = -1;
    char name[COPYDATA_NAME_MAX + 1] = "";
};

ENDPOINT endpoints[MAX_ENDPOINTS];
INCOMING incoming[MAX_INCOMING];
PEER peers[MAX_PEERS];
COPYDATA_PEER next_peer_id = 1;
COPYDATA_WATCH_FN watcher = nullptr;
uint32_t timeouts = 0;
// The names of peers that went silent; cleared when a message arrives at an endpoint.
char silent[MAX_PEERS][COPYDATA_NAME_MAX + 1];

void Watch(int fd, bool on)
{
    if (watcher && fd >= 0)
        watcher(fd, on);
}

void Close_fd(int& fd)
{
    if (fd < 0)
        return;
    Watch(fd, false);
    ::close(fd);
    fd = -1;
}

void Set_nonblocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

bool Name_ok(const char* name)
{
    return name && name[0] && std::strlen(name) <= COPYDATA_NAME_MAX && !std::strchr(name, '/');
}

bool Is_silent(const char* name)
{
    for (const auto& s : silent)
        if (s[0] && std::strcmp(s, name) == 0)
            return true;
    return false;
}

void Mark_silent(const char* name)
{
    if (Is_silent(name))
        return;
    for (auto& s : silent)
        if (!s[0]) {
            std::snprintf(s, sizeof s, "%s", name);
            return;
        }
    std::snprintf(silent[0], sizeof silent[0], "%s", name);
}

void Close_incoming(INCOMING& c)
{
    Close_fd(c.fd);
    c.endpoint = -1;
    c.busy = false;
    c.buf.clear();
    c.buf.shrink_to_fit();
}

void Close_peer(PEER& p)
{
    Close_fd(p.fd);
    p = PEER{};
}

bool Write_answer(int fd, uint32_t value)
{
    uint8_t b[ANSWER_SIZE];
    std::memcpy(b, &value, sizeof b);
    size_t done = 0;
    // Four bytes always fit a socket that reads nothing else from us.
    while (done < sizeof b) {
        const ssize_t n = ::send(fd, b + done, sizeof b - done, MSG_NOSIGNAL);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}

// Hands every complete frame of the connection to its receiver.  The connection may be closed
// by the time this returns.
void Run_frames(int index)
{
    INCOMING& c = incoming[index];
    size_t taken = 0;
    while (c.fd >= 0) {
        COPYDATA_FRAME f;
        const long n = Copydata_parse_frame(c.buf.data() + taken, c.buf.size() - taken, &f);
        if (n < 0) {
            Close_incoming(c);
            return;
        }
        if (n == 0)
            break;
        // The frame's bytes stay where they are while the receiver runs: this connection is not
        // read again until it returns.
        for (auto& s : silent)
            s[0] = '\0';
        const ENDPOINT& e = endpoints[c.endpoint];
        int64_t answer = 0;
        if (e.receive) {
            c.busy = true;
            answer = e.receive(e.user, f.code, f.data, f.size);
            c.busy = false;
        }
        taken += static_cast<size_t>(n);
        if (c.fd >= 0 && answer != COPYDATA_NO_ANSWER &&
            !Write_answer(c.fd, static_cast<uint32_t>(answer))) {
            Close_incoming(c);
            return;
        }
    }
    if (c.fd >= 0 && taken)
        c.buf.erase(c.buf.begin(), c.buf.begin() + static_cast<long>(taken));
}

void Read_incoming(int index)
{
    INCOMING& c = incoming[index];
    if (c.busy)
        return;
    for (int turn = 0; turn < READS_PER_TURN && c.fd >= 0; ++turn) {
        // Never hold more than one whole frame and a header.
        const size_t room = COPYDATA_HEADER_SIZE * 2 + COPYDATA_MAX_BYTES - c.buf.size();
        const size_t want = room < READ_CHUNK ? room : READ_CHUNK;
        if (want == 0) {
            Close_incoming(c);
            return;
        }
        const size_t old = c.buf.size();
        c.buf.resize(old + want);
        const ssize_t n = ::recv(c.fd, c.buf.data() + old, want, 0);
        if (n <= 0) {
            c.buf.resize(old);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                break;
            Close_incoming(c);   // the partner ended (or failed)
            return;
        }
        c.buf.resize(old + static_cast<size_t>(n));
        Run_frames(index);
        if (static_cast<size_t>(n) < want)
            break;
    }
}

void Accept_on(int endpoint)
{
    const int fd = ::accept(endpoints[endpoint].fd, nullptr, nullptr);
    if (fd < 0)
        return;
    for (INCOMING& c : incoming)
        if (c.fd < 0) {
            Set_nonblocking(fd);
            c.fd = fd;
            c.endpoint = endpoint;
            c.busy = false;
            c.buf.clear();
            Watch(fd, true);
            return;
        }
    ::close(fd);   // no room: the partner finds it closed
}

// Handles one readable socket of the transport; false when the descriptor is none of ours.
bool Handle_fd(int fd)
{
    for (int i = 0; i < MAX_ENDPOINTS; ++i)
        if (endpoints[i].fd >= 0 && endpoints[i].fd == fd) {
            Accept_on(i);
            return true;
        }
    for (int i = 0; i < MAX_INCOMING; ++i)
        if (incoming[i].fd >= 0 && incoming[i].fd == fd) {
            Read_incoming(i);
            return true;
        }
    return false;
}

// The descriptors the transport waits on (endpoints and idle incoming connections).
int Collect_fds(pollfd* fds, int max)
{
    int n = 0;
    for (const ENDPOINT& e : endpoints)
        if (e.fd >= 0 && n < max)
            fds[n++] = pollfd{e.fd, POLLIN, 0};
    for (const INCOMING& c : incoming)
        if (c.fd >= 0 && !c.busy && n < max)
            fds[n++] = pollfd{c.fd, POLLIN, 0};
    return n;
}

PEER* Find_peer(COPYDATA_PEER id)
{
    if (!id)
        return nullptr;
    for (PEER& p : peers)
        if (p.id == id && p.fd >= 0)
            return &p;
    return nullptr;
}

// True while the connection is open and the partner has not gone (an unread answer or end of
// file means it left or misbehaved).
bool Peer_alive(const PEER& p)
{
    pollfd fd{p.fd, POLLIN, 0};
    if (::poll(&fd, 1, 0) < 0)
        return false;
    return (fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0;
}

int32_t Ms_left(uint32_t start)
{
    const uint32_t spent = Host_tick_ms() - start;
    return spent >= COPYDATA_WAIT_MS ? 0 : static_cast<int32_t>(COPYDATA_WAIT_MS - spent);
}

}  // namespace

long Copydata_parse_frame(const uint8_t* bytes, size_t len, COPYDATA_FRAME* out)
{
    if (!bytes || len < COPYDATA_HEADER_SIZE)
        return 0;
    uint32_t code, size;
    std::memcpy(&code, bytes, sizeof code);
    std::memcpy(&size, bytes + 4, sizeof size);
    if (size > COPYDATA_MAX_BYTES)
        return -1;
    if (len - COPYDATA_HEADER_SIZE < size)
        return 0;
    if (out)
        *out = COPYDATA_FRAME{code, size, bytes + COPYDATA_HEADER_SIZE};
    return static_cast<long>(COPYDATA_HEADER_SIZE + size);
}

bool Copydata_listen(const char* name, COPYDATA_RECEIVE receive, void* user)
{
    if (!Name_ok(name) || !receive)
        return false;
    ENDPOINT* slot = nullptr;
    for (ENDPOINT& e : endpoints) {
        if (e.fd >= 0 && std::strcmp(e.name, name) == 0)
            return false;
        if (e.fd < 0 && !slot)
            slot = &e;
    }
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    if (!slot || !Link_endpoint_path(name, sa.sun_path, sizeof sa.sun_path, true))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    Set_nonblocking(fd);
    bool live = false;
    if (Link_bind_endpoint(fd, &sa, &live) != 0) {
        ::close(fd);
        return false;
    }
    if (::listen(fd, LISTEN_BACKLOG) != 0) {
        ::close(fd);
        ::unlink(sa.sun_path);
        return false;
    }
    slot->fd = fd;
    slot->receive = receive;
    slot->user = user;
    std::snprintf(slot->name, sizeof slot->name, "%s", name);
    std::snprintf(slot->path, sizeof slot->path, "%s", sa.sun_path);
    Watch(fd, true);
    return true;
}

void Copydata_unlisten(const char* name)
{
    for (int i = 0; i < MAX_ENDPOINTS; ++i) {
        ENDPOINT& e = endpoints[i];
        if (e.fd < 0 || !name || std::strcmp(e.name, name) != 0)
            continue;
        for (INCOMING& c : incoming)
            if (c.fd >= 0 && c.endpoint == i)
                Close_incoming(c);
        Close_fd(e.fd);
        ::unlink(e.path);
        e = ENDPOINT{};
    }
}

COPYDATA_PEER Copydata_find(const char* name)
{
    if (!Name_ok(name) || Is_silent(name))
        return 0;
    for (PEER& p : peers)
        if (p.fd >= 0 && std::strcmp(p.name, name) == 0) {
            if (Peer_alive(p))
                return p.id;
            Close_peer(p);
        }
    PEER* slot = nullptr;
    for (PEER& p : peers)
        if (p.fd < 0) {
            slot = &p;
            break;
        }
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    if (!slot || !Link_endpoint_path(name, sa.sun_path, sizeof sa.sun_path, false))
        return 0;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return 0;
    }
    Set_nonblocking(fd);
    slot->fd = fd;
    slot->id = next_peer_id++;
    if (next_peer_id == 0)
        next_peer_id = 1;
    std::snprintf(slot->name, sizeof slot->name, "%s", name);
    return slot->id;
}

bool Copydata_send(COPYDATA_PEER id, uint32_t code, const void* data, uint32_t size, uint32_t* answer)
{
    PEER* p = Find_peer(id);
    if (!p || size > COPYDATA_MAX_BYTES || (size && !data))
        return false;
    uint8_t header[COPYDATA_HEADER_SIZE];
    std::memcpy(header, &code, 4);
    std::memcpy(header + 4, &size, 4);
    const uint8_t* body = static_cast<const uint8_t*>(data);
    const size_t total = COPYDATA_HEADER_SIZE + size;
    size_t written = 0;
    uint8_t reply[ANSWER_SIZE];
    size_t got = 0;
    const uint32_t start = Host_tick_ms();
    constexpr int MAX_FDS = 1 + MAX_ENDPOINTS + MAX_INCOMING;
    for (;;) {
        // The connection may be closed by a receiver that ran meanwhile: look it up again.
        p = Find_peer(id);
        if (!p)
            return false;
        pollfd fds[MAX_FDS];
        fds[0] = pollfd{p->fd, static_cast<short>(written < total ? POLLOUT : POLLIN), 0};
        const int n = 1 + Collect_fds(fds + 1, MAX_FDS - 1);
        const int32_t left = Ms_left(start);
        // On the virtual clock nothing is waited for in real time: what a partner in this
        // process answers is already there, and a missing answer lets the clock run out.
        const int wait = Host_clock_is_virtual() ? 0 : left;
        const int ready = ::poll(fds, static_cast<nfds_t>(n), wait);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0) {
            const short rev = fds[0].revents;
            if (written < total && (rev & POLLOUT)) {
                const uint8_t* from = written < COPYDATA_HEADER_SIZE ? header + written
                                                                     : body + (written - COPYDATA_HEADER_SIZE);
                const size_t len = written < COPYDATA_HEADER_SIZE ? COPYDATA_HEADER_SIZE - written
                                                                  : total - written;
                const ssize_t w = ::send(p->fd, from, len, MSG_NOSIGNAL);
                if (w > 0)
                    written += static_cast<size_t>(w);
                else if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    Close_peer(*p);
                    return false;
                }
            } else if (written >= total && (rev & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t r = ::recv(p->fd, reply + got, sizeof reply - got, 0);
                if (r > 0) {
                    got += static_cast<size_t>(r);
                    if (got == sizeof reply) {
                        if (answer)
                            std::memcpy(answer, reply, sizeof reply);
                        return true;
                    }
                } else if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    Close_peer(*p);   // the partner went away before it answered
                    return false;
                }
            } else if (rev & (POLLHUP | POLLERR)) {
                Close_peer(*p);
                return false;
            }
            for (int i = 1; i < n; ++i)
                if (fds[i].revents)
                    Handle_fd(fds[i].fd);
            continue;
        }
        if (left <= 0 || Ms_left(start) <= 0) {
            // No answer in time: the peer is silent.  Its connection ends here, so a late answer
            // can never be taken for the answer to a later message.
            ++timeouts;
            if ((p = Find_peer(id)) != nullptr) {
                Mark_silent(p->name);
                Close_peer(*p);
            }
            return false;
        }
        // The virtual clock jumps to the end of the wait (timers due meanwhile run afterwards,
        // from the main loop).
        if (Host_clock_is_virtual())
            Host_clock_advance(static_cast<uint32_t>(Ms_left(start)));
    }
}

uint32_t Copydata_timeouts() { return timeouts; }

void Copydata_set_watcher(COPYDATA_WATCH_FN watch) { watcher = watch; }

void Copydata_readable(int fd) { Handle_fd(fd); }

int Copydata_poll(int timeout_ms)
{
    constexpr int MAX_FDS = MAX_ENDPOINTS + MAX_INCOMING;
    pollfd fds[MAX_FDS];
    const int n = Collect_fds(fds, MAX_FDS);
    if (n == 0)
        return 0;
    if (::poll(fds, static_cast<nfds_t>(n), timeout_ms) <= 0)
        return 0;
    int handled = 0;
    for (int i = 0; i < n; ++i)
        if (fds[i].revents && Handle_fd(fds[i].fd))
            ++handled;
    return handled;
}

namespace {
void Copydata_reset()
{
    for (PEER& p : peers)
        Close_peer(p);
    for (INCOMING& c : incoming)
        Close_incoming(c);
    for (ENDPOINT& e : endpoints) {
        if (e.fd >= 0) {
            Close_fd(e.fd);
            ::unlink(e.path);
        }
        e = ENDPOINT{};
    }
    for (auto& s : silent)
        s[0] = '\0';
    next_peer_id = 1;
    watcher = nullptr;
    timeouts = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/host_copydata", Copydata_reset};
}  // namespace
