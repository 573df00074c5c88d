#include "host/host_link.h"
#include "host/host_pump.h"
#include "host/host_reset.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace {
enum FRAME_TYPE : uint8_t {
    FRAME_CONNECT = 1,
    FRAME_POKE = 2,         // acknowledgement wanted
    FRAME_POKE_NOACK = 3,
    FRAME_ACK = 4,
};
constexpr uint8_t ACK_HANDLED = 1;
constexpr size_t POKE_FIXED = 2;   // the format word before the item name

constexpr int MAX_INSTANCES = 8;
constexpr int MAX_SERVICES = 32;
constexpr int MAX_CONVS = 64;
constexpr int MAX_WAITS = 8;
// A write that cannot go on for this long ends its conversation (a partner that reads nothing).
constexpr int WRITE_TIMEOUT_MS = 5000;
constexpr mode_t DIR_MODE = 0700;

struct INSTANCE {
    LINK_INST id;   // 0: free
    LINK_CALLBACK callback;
    void* user;
    LINK_DISPATCH mode;
    uint32_t last_error;
    char primary[LINK_NAME_MAX + 1];
};

struct SERVICE {
    LINK_INST inst;   // 0: free
    int fd;
    char name[LINK_NAME_MAX + 1];
    char path[sizeof(sockaddr_un::sun_path)];
};

// A conversation's slot lives until its socket is closed and every request queued for it has
// run, so requests that arrived before the end still reach their callback in order.
struct CONV {
    LINK_HCONV id;   // 0: free
    LINK_INST inst;
    int fd;
    bool open;           // the socket is open
    bool owner_closed;   // ended by this side: no DISCONNECT callback
    int pending;         // requests queued for it
    bool client;
    bool asked;       // the server side got its connect request
    bool confirmed;   // the server side accepted it (client side: always)
    char partner[LINK_NAME_MAX + 1];
    uint8_t rx[LINK_HEADER_SIZE + LINK_FRAME_MAX];
    size_t rx_len;
};

// A request waiting for its callback.
struct EVENT {
    LINK_INST inst;
    LINK_HCONV hconv;
    LINK_XTYP type;
    bool wants_ack;
    uint32_t xact;
    uint16_t format;
    char name[2][LINK_NAME_MAX + 1];   // CONNECT: service, topic; POKE: item
    size_t size;
    uint8_t data[LINK_FRAME_MAX];
};

struct WAIT {
    LINK_HCONV hconv;
    uint32_t xact;
    bool done;
    bool handled;
};

INSTANCE instances[MAX_INSTANCES];
SERVICE services[MAX_SERVICES];
CONV convs[MAX_CONVS];
WAIT waits[MAX_WAITS];
int wait_count = 0;
uint32_t next_id = 1;
uint32_t next_xact = 1;
LINK_WATCH_FN watcher = nullptr;
char dir_setting[sizeof(sockaddr_un::sun_path)] = "";
char dir_in_use[sizeof(sockaddr_un::sun_path)] = "";
// Requests of posted instances, one posted host message each, and of direct instances.
std::deque<EVENT> posted_events;
std::deque<EVENT> direct_events;
bool direct_running = false;
int write_depth = 0;

uint32_t New_id()
{
    if (next_id == 0)
        next_id = 1;
    return next_id++;
}

void Run_posted(void*);

INSTANCE* Find_inst(LINK_INST id)
{
    if (id == 0)
        return nullptr;
    for (INSTANCE& i : instances)
        if (i.id == id)
            return &i;
    return nullptr;
}

// Any slot of the conversation, also one whose socket is closed.
CONV* Find_any_conv(LINK_HCONV id)
{
    if (id == 0)
        return nullptr;
    for (CONV& c : convs)
        if (c.id == id)
            return &c;
    return nullptr;
}

// An open conversation.
CONV* Find_conv(LINK_HCONV id)
{
    CONV* c = Find_any_conv(id);
    return c && c->open ? c : nullptr;
}

void Free_if_done(CONV& c)
{
    if (c.id != 0 && !c.open && c.pending <= 0) {
        c = CONV{};
        c.fd = -1;
    }
}

void Set_error(LINK_INST inst, uint32_t e)
{
    if (INSTANCE* i = Find_inst(inst))
        i->last_error = e;
}

bool Copy_name(char* out, const char* name)
{
    if (!name)
        return false;
    const size_t n = strnlen(name, LINK_NAME_MAX + 1);
    if (n > LINK_NAME_MAX)
        return false;
    std::memcpy(out, name, n);
    out[n] = '\0';
    return true;
}

void Watch(int fd, bool on)
{
    if (watcher && fd >= 0)
        watcher(fd, on);
}

int32_t Now_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

int Remaining(int32_t deadline)
{
    const int32_t left = deadline - Now_ms();
    return left > 0 ? left : 0;
}

// ---- The rendezvous directory ----

const char* Resolve_dir()
{
    const char* env = std::getenv("QZ817_LINK_DIR");
    if (env && *env)
        std::snprintf(dir_in_use, sizeof dir_in_use, "%s", env);
    else if (dir_setting[0])
        std::snprintf(dir_in_use, sizeof dir_in_use, "%s", dir_setting);
    else if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        std::snprintf(dir_in_use, sizeof dir_in_use, "%s/qz817-link", run);
    else
        std::snprintf(dir_in_use, sizeof dir_in_use, "/tmp/qz817-link-%u",
                      static_cast<unsigned>(getuid()));
    return dir_in_use;
}

// The socket address of a service; false when the path does not fit.
bool Service_address(const char* service, sockaddr_un* sa, bool create_dir)
{
    const char* dir = Resolve_dir();
    if (create_dir)
        ::mkdir(dir, DIR_MODE);
    std::memset(sa, 0, sizeof *sa);
    sa->sun_family = AF_UNIX;
    const int n = std::snprintf(sa->sun_path, sizeof sa->sun_path, "%s/%s", dir, service);
    return n > 0 && static_cast<size_t>(n) < sizeof sa->sun_path;
}

void Set_nonblocking(int fd)
{
    const int fl = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, fl | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// ---- Events ----

bool Queue_event(const EVENT& ev)
{
    INSTANCE* inst = Find_inst(ev.inst);
    if (!inst)
        return false;
    try {
        if (inst->mode == LINK_DISPATCH_DIRECT)
            direct_events.push_back(ev);
        else
            posted_events.push_back(ev);
    } catch (const std::bad_alloc&) {
        std::fputs("link: out of memory, a request is lost\n", stderr);
        return false;
    }
    if (inst->mode == LINK_DISPATCH_POSTED && !Host_post_call(Run_posted, nullptr)) {
        posted_events.pop_back();
        std::fputs("link: out of memory, a request is lost\n", stderr);
        return false;
    }
    if (CONV* c = Find_any_conv(ev.hconv))
        ++c->pending;
    return true;
}

// Closes the socket.  by_partner: the partner ended it (or it failed), and the instance is told
// once the requests before the end have run; else this side ended it.
void Close_conv(CONV& c, bool by_partner)
{
    if (c.id == 0 || !c.open)
        return;
    Watch(c.fd, false);
    ::close(c.fd);
    c.fd = -1;
    c.open = false;
    c.rx_len = 0;
    for (int w = 0; w < wait_count; ++w)
        if (waits[w].hconv == c.id && !waits[w].done) {
            waits[w].done = true;
            waits[w].handled = false;
        }
    if (by_partner) {
        EVENT ev{};
        ev.inst = c.inst;
        ev.hconv = c.id;
        ev.type = LINK_XTYP_DISCONNECT;
        Queue_event(ev);
    } else
        c.owner_closed = true;
    Free_if_done(c);
}

// ---- Writing ----

void Handle_input(int fd);
int Poll_and_handle(int timeout_ms, int write_fd, bool* writable);

// Writes all of buf, reading (never dispatching) whatever arrives while the partner's socket is
// full.  False when the conversation ended or the partner read nothing for too long.
bool Write_all(LINK_HCONV id, const uint8_t* buf, size_t len)
{
    const int32_t deadline = Now_ms() + WRITE_TIMEOUT_MS;
    ++write_depth;
    bool ok = true;
    size_t done = 0;
    while (done < len) {
        CONV* c = Find_conv(id);
        if (!c) {
            ok = false;
            break;
        }
        const ssize_t n = ::send(c->fd, buf + done, len - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int left = Remaining(deadline);
            if (left == 0) {
                Close_conv(*c, true);
                ok = false;
                break;
            }
            bool writable = false;
            Poll_and_handle(left, c->fd, &writable);
            continue;
        }
        Close_conv(*c, true);
        ok = false;
        break;
    }
    --write_depth;
    return ok;
}

bool Send_frame(LINK_HCONV id, uint8_t type, uint8_t flag, uint32_t xact, const uint8_t* body,
                size_t body_len)
{
    if (body_len > LINK_FRAME_MAX)
        return false;
    uint8_t frame[LINK_HEADER_SIZE + LINK_FRAME_MAX];
    const uint16_t n = static_cast<uint16_t>(body_len);
    std::memcpy(frame, &n, 2);
    frame[2] = type;
    frame[3] = flag;
    std::memcpy(frame + 4, &xact, 4);
    if (body_len)
        std::memcpy(frame + LINK_HEADER_SIZE, body, body_len);
    return Write_all(id, frame, LINK_HEADER_SIZE + body_len);
}

// ---- Reading ----

void Frame_arrived(CONV& c, const LINK_FRAME& f)
{
    switch (f.type) {
    case FRAME_ACK:
        for (int w = 0; w < wait_count; ++w)
            if (waits[w].hconv == c.id && waits[w].xact == f.xact && !waits[w].done) {
                waits[w].done = true;
                waits[w].handled = f.flag == ACK_HANDLED;
            }
        return;
    case FRAME_CONNECT: {
        if (c.client || c.asked) {
            Close_conv(c, true);   // only a new server-side conversation asks to connect, once
            return;
        }
        c.asked = true;
        Copy_name(c.partner, f.name[2]);
        EVENT ev{};
        ev.inst = c.inst;
        ev.hconv = c.id;
        ev.type = LINK_XTYP_CONNECT;
        Copy_name(ev.name[0], f.name[0]);
        Copy_name(ev.name[1], f.name[1]);
        Queue_event(ev);
        return;
    }
    default: {
        if (!c.client && !c.asked) {
            Close_conv(c, true);   // a poke before the connect request
            return;
        }
        EVENT ev{};
        ev.inst = c.inst;
        ev.hconv = c.id;
        ev.type = LINK_XTYP_POKE;
        ev.wants_ack = f.type == FRAME_POKE;
        ev.xact = f.xact;
        ev.format = f.format;
        Copy_name(ev.name[0], f.name[0]);
        ev.size = f.size;
        std::memcpy(ev.data, f.data, f.size);
        Queue_event(ev);
        return;
    }
    }
}

void Read_conv(CONV& c)
{
    const LINK_HCONV id = c.id;
    for (;;) {
        CONV* cp = Find_conv(id);
        if (!cp)
            return;
        const ssize_t n = ::recv(cp->fd, cp->rx + cp->rx_len, sizeof cp->rx - cp->rx_len, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Close_conv(*cp, true);
            return;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        cp->rx_len += static_cast<size_t>(n);
        size_t at = 0;
        for (;;) {
            LINK_FRAME f{};
            const long used = Link_parse_frame(cp->rx + at, cp->rx_len - at, &f);
            if (used < 0) {
                Close_conv(*cp, true);
                return;
            }
            if (used == 0)
                break;
            Frame_arrived(*cp, f);
            if (!Find_conv(id))
                return;
            at += static_cast<size_t>(used);
        }
        if (at > 0) {
            std::memmove(cp->rx, cp->rx + at, cp->rx_len - at);
            cp->rx_len -= at;
        }
    }
}

void Accept_on(SERVICE& s)
{
    for (;;) {
        const int fd = ::accept(s.fd, nullptr, nullptr);
        if (fd < 0)
            return;
        CONV* slot = nullptr;
        for (CONV& c : convs)
            if (c.id == 0) {
                slot = &c;
                break;
            }
        if (!slot) {
            ::close(fd);
            continue;
        }
        Set_nonblocking(fd);
        *slot = CONV{};
        slot->id = New_id();
        slot->inst = s.inst;
        slot->fd = fd;
        slot->open = true;
        Watch(fd, true);
    }
}

void Handle_input(int fd)
{
    for (SERVICE& s : services)
        if (s.inst && s.fd == fd) {
            Accept_on(s);
            return;
        }
    for (CONV& c : convs)
        if (c.id && c.open && c.fd == fd) {
            Read_conv(c);
            return;
        }
}

// Polls every socket (and write_fd for room to write) and reads what arrived.
int Poll_and_handle(int timeout_ms, int write_fd, bool* writable)
{
    pollfd fds[MAX_SERVICES + MAX_CONVS];
    int n = 0;
    for (const SERVICE& s : services)
        if (s.inst)
            fds[n++] = pollfd{s.fd, POLLIN, 0};
    for (const CONV& c : convs)
        if (c.id && c.open)
            fds[n++] = pollfd{c.fd, static_cast<short>(POLLIN | (c.fd == write_fd ? POLLOUT : 0)), 0};
    const int r = ::poll(fds, static_cast<nfds_t>(n), timeout_ms);
    if (r <= 0)
        return 0;
    int handled = 0;
    for (int i = 0; i < n; ++i) {
        if (fds[i].fd == write_fd && (fds[i].revents & POLLOUT))
            *writable = true;
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
            Handle_input(fds[i].fd);
            ++handled;
        }
    }
    return handled;
}

// ---- Running callbacks ----

void Run_callback(const EVENT& ev)
{
    INSTANCE* inst = Find_inst(ev.inst);
    CONV* c = Find_any_conv(ev.hconv);
    if (!inst || !c || c->inst != ev.inst)
        return;
    LINK_CB_ARGS a{};
    a.type = ev.type;
    a.hconv = ev.hconv;
    switch (ev.type) {
    case LINK_XTYP_DISCONNECT:
        if (!c->owner_closed && c->confirmed)
            inst->callback(inst->user, a);
        return;
    case LINK_XTYP_CONNECT: {
        a.service = ev.name[0];
        a.topic = ev.name[1];
        const uint32_t ok = inst->callback(inst->user, a);
        if (CONV* again = Find_any_conv(ev.hconv)) {
            if (ok)
                again->confirmed = true;
            else
                Close_conv(*again, false);
        }
        return;
    }
    default: {
        if (!c->confirmed)
            return;   // a poke on a conversation that was never accepted
        a.item = ev.name[0];
        a.format = ev.format;
        a.data = ev.data;
        a.size = ev.size;
        const uint32_t r = inst->callback(inst->user, a);
        if (ev.wants_ack && Find_conv(ev.hconv))
            Send_frame(ev.hconv, FRAME_ACK, r == LINK_FACK ? ACK_HANDLED : 0, ev.xact, nullptr, 0);
        return;
    }
    }
}

void Run_event(const EVENT& ev)
{
    Run_callback(ev);
    if (CONV* c = Find_any_conv(ev.hconv)) {
        --c->pending;
        Free_if_done(*c);
    }
}

void Run_direct_events()
{
    if (direct_running || write_depth > 0)
        return;
    direct_running = true;
    while (!direct_events.empty()) {
        const EVENT ev = direct_events.front();
        direct_events.pop_front();
        Run_event(ev);
    }
    direct_running = false;
}

// One posted host message runs the oldest posted request.
void Run_posted(void*)
{
    if (posted_events.empty())
        return;
    const EVENT ev = posted_events.front();
    posted_events.pop_front();
    Run_event(ev);
}
}  // namespace

void Run_posted(void*)
{
    if (posted_events.empty())
        return;
    const EVENT ev = posted_events.front();
    posted_events.pop_front();
    Run_event(ev);
}

long Link_parse_frame(const uint8_t* bytes, size_t len, LINK_FRAME* out)
{
    if (len < LINK_HEADER_SIZE)
        return 0;
    uint16_t body = 0;
    std::memcpy(&body, bytes, 2);
    const uint8_t type = bytes[2];
    if (body > LINK_FRAME_MAX || type < FRAME_CONNECT || type > FRAME_ACK)
        return -1;
    if (len < LINK_HEADER_SIZE + body)
        return 0;
    *out = LINK_FRAME{};
    out->type = type;
    out->flag = bytes[3];
    std::memcpy(&out->xact, bytes + 4, 4);
    const uint8_t* p = bytes + LINK_HEADER_SIZE;
    const uint8_t* end = p + body;
    // A name: at most LINK_NAME_MAX characters and its terminator, wholly inside the body.
    auto take_name = [&](const char** name) {
        const size_t room = static_cast<size_t>(end - p);
        const void* nul = std::memchr(p, 0, room < LINK_NAME_MAX + 1 ? room : LINK_NAME_MAX + 1);
        if (!nul)
            return false;
        *name = reinterpret_cast<const char*>(p);
        p = static_cast<const uint8_t*>(nul) + 1;
        return true;
    };
    switch (type) {
    case FRAME_ACK:
        if (body != 0)
            return -1;
        break;
    case FRAME_CONNECT:
        for (const char*& name : out->name)
            if (!take_name(&name))
                return -1;
        if (p != end)
            return -1;
        break;
    default:
        if (body < POKE_FIXED + 1)
            return -1;
        std::memcpy(&out->format, p, 2);
        p += POKE_FIXED;
        if (!take_name(&out->name[0]))
            return -1;
        out->data = p;
        out->size = static_cast<size_t>(end - p);
        break;
    }
    return static_cast<long>(LINK_HEADER_SIZE + body);
}

LINK_INST Link_initialize(LINK_CALLBACK callback, void* user, LINK_DISPATCH mode)
{
    if (!callback)
        return 0;
    for (INSTANCE& i : instances)
        if (i.id == 0) {
            i = INSTANCE{};
            i.id = New_id();
            i.callback = callback;
            i.user = user;
            i.mode = mode;
            return i.id;
        }
    return 0;
}

void Link_uninitialize(LINK_INST inst)
{
    INSTANCE* i = Find_inst(inst);
    if (!i)
        return;
    for (CONV& c : convs)
        if (c.id && c.inst == inst)
            Close_conv(c, false);
    // Requests still queued for it are dropped when they come to run.
    for (SERVICE& s : services)
        if (s.inst == inst)
            Link_name_service(inst, s.name, false);
    *i = INSTANCE{};
}

bool Link_name_service(LINK_INST inst, const char* service, bool register_it)
{
    INSTANCE* i = Find_inst(inst);
    char name[LINK_NAME_MAX + 1];
    if (!i || !Copy_name(name, service) || !name[0] || std::strchr(name, '/')) {
        Set_error(inst, LINK_ERR_INVALIDPARAMETER);
        return false;
    }
    if (!register_it) {
        for (SERVICE& s : services)
            if (s.inst == inst && std::strcmp(s.name, name) == 0) {
                Watch(s.fd, false);
                ::close(s.fd);
                ::unlink(s.path);
                s = SERVICE{};
                return true;
            }
        return false;
    }
    SERVICE* slot = nullptr;
    for (SERVICE& s : services)
        if (s.inst == 0) {
            slot = &s;
            break;
        }
    sockaddr_un sa;
    if (!slot || !Service_address(name, &sa, true)) {
        Set_error(inst, LINK_ERR_INVALIDPARAMETER);
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    Set_nonblocking(fd);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        // A name left behind: nobody answers on it any more.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        const bool left_behind = !live && errno == ECONNREFUSED;
        if (probe >= 0)
            ::close(probe);
        if (!left_behind || ::unlink(sa.sun_path) != 0 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            ::close(fd);
            Set_error(inst, LINK_ERR_INVALIDPARAMETER);
            return false;
        }
    }
    if (::listen(fd, 16) != 0) {
        ::close(fd);
        ::unlink(sa.sun_path);
        return false;
    }
    *slot = SERVICE{};
    slot->inst = inst;
    slot->fd = fd;
    std::memcpy(slot->name, name, sizeof name);
    std::memcpy(slot->path, sa.sun_path, sizeof slot->path);
    if (!i->primary[0])
        std::memcpy(i->primary, name, sizeof name);
    Watch(fd, true);
    return true;
}

LINK_HCONV Link_connect(LINK_INST inst, const char* service, const char* topic)
{
    INSTANCE* i = Find_inst(inst);
    char svc[LINK_NAME_MAX + 1], top[LINK_NAME_MAX + 1];
    if (!i || !Copy_name(svc, service) || !Copy_name(top, topic) || !svc[0] || std::strchr(svc, '/')) {
        Set_error(inst, LINK_ERR_INVALIDPARAMETER);
        return 0;
    }
    CONV* slot = nullptr;
    for (CONV& c : convs)
        if (c.id == 0) {
            slot = &c;
            break;
        }
    sockaddr_un sa;
    if (!slot || !Service_address(svc, &sa, false)) {
        Set_error(inst, LINK_ERR_NO_CONV_ESTABLISHED);
        return 0;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (fd >= 0)
            ::close(fd);
        Set_error(inst, LINK_ERR_NO_CONV_ESTABLISHED);
        return 0;
    }
    Set_nonblocking(fd);
    *slot = CONV{};
    slot->id = New_id();
    slot->inst = inst;
    slot->fd = fd;
    slot->open = true;
    slot->client = true;
    slot->confirmed = true;
    std::memcpy(slot->partner, svc, sizeof svc);
    const LINK_HCONV id = slot->id;
    Watch(fd, true);
    uint8_t body[3 * (LINK_NAME_MAX + 1)];
    size_t n = 0;
    const char* names[3] = {svc, top, i->primary};
    for (const char* s : names) {
        const size_t len = std::strlen(s) + 1;
        std::memcpy(body + n, s, len);
        n += len;
    }
    if (!Send_frame(id, FRAME_CONNECT, 0, 0, body, n)) {
        if (CONV* c = Find_conv(id))
            Close_conv(*c, false);
        Set_error(inst, LINK_ERR_NO_CONV_ESTABLISHED);
        return 0;
    }
    return id;
}

bool Link_disconnect(LINK_HCONV hconv)
{
    CONV* c = Find_conv(hconv);
    if (!c)
        return false;
    Close_conv(*c, false);
    return true;
}

bool Link_poke(LINK_HCONV hconv, const char* item, const void* data, size_t size,
               uint16_t format, uint32_t timeout_ms)
{
    CONV* c = Find_conv(hconv);
    if (!c)
        return false;
    const LINK_INST inst = c->inst;
    char name[LINK_NAME_MAX + 1];
    if (!Copy_name(name, item) || (size > 0 && !data)) {
        Set_error(inst, LINK_ERR_INVALIDPARAMETER);
        return false;
    }
    const size_t name_len = std::strlen(name) + 1;
    if (POKE_FIXED + name_len + size > LINK_FRAME_MAX) {
        Set_error(inst, LINK_ERR_INVALIDPARAMETER);
        return false;
    }
    uint8_t body[LINK_FRAME_MAX];
    std::memcpy(body, &format, 2);
    std::memcpy(body + POKE_FIXED, name, name_len);
    if (size)
        std::memcpy(body + POKE_FIXED + name_len, data, size);
    const size_t body_len = POKE_FIXED + name_len + size;
    const bool async = timeout_ms == LINK_TIMEOUT_ASYNC;
    const uint32_t xact = next_xact++;
    if (!Send_frame(hconv, async ? FRAME_POKE_NOACK : FRAME_POKE, 0, xact, body, body_len)) {
        Set_error(inst, LINK_ERR_SERVER_DIED);
        return false;
    }
    if (async)
        return true;
    if (wait_count >= MAX_WAITS) {
        Set_error(inst, LINK_ERR_POKEACKTIMEOUT);
        return false;
    }
    const int me = wait_count++;
    waits[me] = WAIT{hconv, xact, false, false};
    const int32_t deadline = Now_ms() + static_cast<int32_t>(timeout_ms);
    while (!waits[me].done) {
        const int left = Remaining(deadline);
        if (left == 0)
            break;
        bool writable = false;
        Poll_and_handle(left, -1, &writable);
        Run_direct_events();
    }
    const WAIT w = waits[me];
    --wait_count;
    if (!w.done) {
        Set_error(inst, LINK_ERR_POKEACKTIMEOUT);
        return false;
    }
    if (!w.handled) {
        Set_error(inst, Find_conv(hconv) ? LINK_ERR_NOTPROCESSED : LINK_ERR_SERVER_DIED);
        return false;
    }
    return true;
}

uint32_t Link_get_last_error(LINK_INST inst)
{
    INSTANCE* i = Find_inst(inst);
    if (!i)
        return 0;
    const uint32_t e = i->last_error;
    i->last_error = 0;
    return e;
}

bool Link_query_partner(LINK_HCONV hconv, char* out, size_t out_size)
{
    CONV* c = Find_conv(hconv);
    if (!c || !out || out_size == 0)
        return false;
    std::snprintf(out, out_size, "%s", c->partner);
    return true;
}

void Link_set_dir(const char* path)
{
    std::snprintf(dir_setting, sizeof dir_setting, "%s", path ? path : "");
}

const char* Link_dir() { return Resolve_dir(); }

void Link_set_watcher(LINK_WATCH_FN watch)
{
    watcher = watch;
    for (const SERVICE& s : services)
        if (s.inst)
            Watch(s.fd, true);
    for (const CONV& c : convs)
        if (c.id && c.open)
            Watch(c.fd, true);
}

void Link_readable(int fd)
{
    Handle_input(fd);
    Run_direct_events();
}

int Link_poll(int timeout_ms)
{
    bool writable = false;
    Run_direct_events();
    const int n = Poll_and_handle(timeout_ms, -1, &writable);
    Run_direct_events();
    return n;
}

namespace {
// Every conversation, service and instance closed, queued requests dropped, the watcher and the
// directory setting cleared.
void Link_reset()
{
    for (CONV& c : convs)
        if (c.id)
            Close_conv(c, false);
    for (INSTANCE& i : instances)
        if (i.id)
            Link_uninitialize(i.id);
    for (CONV& c : convs) {
        c = CONV{};
        c.fd = -1;
    }
    wait_count = 0;
    posted_events.clear();
    direct_events.clear();
    direct_running = false;
    write_depth = 0;
    watcher = nullptr;
    dir_setting[0] = '\0';
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/host_link", Link_reset};
}  // namespace
