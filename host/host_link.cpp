#include "host/host_link.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_pump.h"
#include "host/host_reset.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>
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
constexpr uint8_t ACK_DROPPED = 2;   // a drop notice: the poke was dropped from a full queue
constexpr size_t POKE_FIXED = 2;   // the format word before the item name

constexpr int MAX_INSTANCES = 8;
constexpr int MAX_SERVICES = 32;
constexpr int MAX_CONVS = 64;
constexpr int MAX_WAITS = 8;
// A write that cannot go on for this long ends its conversation (a partner that reads nothing).
constexpr int WRITE_TIMEOUT_MS = 5000;
constexpr mode_t DIR_MODE = 0700;
constexpr mode_t OTHERS_BITS = 0077;   // group and others
// Receive calls per readable socket before the main loop gets its turn again.
constexpr int READS_PER_TURN = 16;
constexpr size_t PROBLEM_SIZE = 320;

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

// A request waiting for its callback.
struct EVENT {
    LINK_INST inst;
    LINK_XTYP type;
    bool wants_ack;
    uint32_t xact;
    uint16_t format;
    std::string name[2];         // CONNECT: service, topic; POKE: item
    std::vector<uint8_t> data;   // POKE
};

// A conversation's slot lives until its socket is closed and every request queued for it has
// run, so requests that arrived before the end still reach their callback in order.  Its queue
// holds at most LINK_QUEUE_MAX pokes (the oldest give way, counted).
struct CONV {
    LINK_HCONV id;   // 0: free
    LINK_INST inst;
    int fd;
    bool open;           // the socket is open
    bool owner_closed;   // ended by this side: no DISCONNECT callback
    bool client;
    bool asked;       // the server side got its connect request
    bool confirmed;   // the server side accepted it (client side: always)
    uint32_t opened_ms;   // host tick of the accept (server side)
    uint32_t dropped;     // pokes dropped from its full queue
    uint32_t notices_lost;   // drop notices that found no room to wait for the socket
    bool writing;         // a frame is being written: notices wait for its end
    std::deque<EVENT> queue;
    size_t pokes_queued;     // LINK_XTYP_POKE events in the queue
    size_t notices_queued;   // LINK_XTYP_DROPPED events in the queue
    char partner[LINK_NAME_MAX + 1];
    uint8_t rx[LINK_HEADER_SIZE + LINK_FRAME_MAX];
    size_t rx_len;
    // Drop notices not yet written (whole frames, except that the first may be partly written).
    uint8_t tx[LINK_NOTICES_MAX * LINK_HEADER_SIZE];
    size_t tx_len;
};

struct WAIT {
    LINK_HCONV hconv;
    uint32_t xact;
    bool done;
    bool handled;
    bool dropped;
};

INSTANCE instances[MAX_INSTANCES];
SERVICE services[MAX_SERVICES];
CONV convs[MAX_CONVS];
WAIT waits[MAX_WAITS];
int wait_count = 0;
uint32_t next_id = 1;
uint32_t next_xact = 1;
LINK_WATCH_FN watcher = nullptr;
// Longer than a socket path may be, so that a folder too long for one is reported as such, never
// cut to another folder's name.
constexpr size_t DIR_TEXT = 1024;
char dir_setting[DIR_TEXT] = "";
char dir_in_use[DIR_TEXT] = "";
// The order in which queued requests run: one entry per request, naming its conversation, whose
// queue gives the request (posted instances: one posted host message each).
std::deque<LINK_HCONV> posted_order;
std::deque<LINK_HCONV> direct_order;
uint32_t dropped_total = 0;
// Why the last registration or connection failed.
char problem[PROBLEM_SIZE] = "";
bool direct_running = false;
int write_depth = 0;
// Server-side conversations whose partner has not yet said who it is, and whether some
// conversation may hold drop notices not yet written: the main loop's checks of them cost
// nothing while there are none.
int unidentified_count = 0;
bool notices_may_wait = false;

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
    if (c.id != 0 && !c.open && c.queue.empty()) {
        c = CONV{};
        c.fd = -1;
    }
}

void Set_problem(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Set_problem(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(problem, sizeof problem, format, ap);
    va_end(ap);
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

// The rendezvous directory may be used: a directory of this user that no one else may enter
// (anyone who can write in it could stand in for any service).  The folder itself is checked,
// never what a symbolic link of that name points to (whoever made the link could point it
// elsewhere later): the name must not be a link, and the checks are made on a descriptor opened
// without following one, which must be the very folder the name showed.  With `create` a missing
// one is made, mode 0700.  False, with the problem text, otherwise.
bool Dir_usable(const char* dir, bool create)
{
    const bool made = create && ::mkdir(dir, DIR_MODE) == 0;
    if (create && !made && errno != EEXIST) {
        Set_problem("cannot make the rendezvous folder %s: %s", dir, std::strerror(errno));
        return false;
    }
    struct stat named{};
    if (::lstat(dir, &named) != 0) {
        if (create)
            Set_problem("cannot use the rendezvous folder %s: %s", dir, std::strerror(errno));
        else
            Set_problem("no program holds the service (no rendezvous folder %s)", dir);
        return false;
    }
    if (S_ISLNK(named.st_mode)) {
        Set_problem("the rendezvous folder %s is a symbolic link: not used", dir);
        return false;
    }
    if (!S_ISDIR(named.st_mode)) {
        Set_problem("the rendezvous folder %s is not a folder", dir);
        return false;
    }
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        Set_problem("cannot open the rendezvous folder %s: %s", dir, std::strerror(errno));
        return false;
    }
    if (made)
        ::fchmod(fd, DIR_MODE);   // whatever the umask
    struct stat st{};
    const bool have = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!have || !S_ISDIR(st.st_mode) || st.st_dev != named.st_dev || st.st_ino != named.st_ino) {
        Set_problem("the rendezvous folder %s changed while it was checked: not used", dir);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        Set_problem("the rendezvous folder %s belongs to another user (uid %u): not used", dir,
                    static_cast<unsigned>(st.st_uid));
        return false;
    }
    if (st.st_mode & OTHERS_BITS) {
        Set_problem("the rendezvous folder %s is open to other users (mode %04o): not used", dir,
                    static_cast<unsigned>(st.st_mode & 07777));
        return false;
    }
    return true;
}

// The socket address of a service in a usable rendezvous directory; false (with the problem
// text) when the directory may not be used or the path does not fit a socket address.
bool Service_address(const char* service, sockaddr_un* sa, bool create_dir)
{
    const char* dir = Resolve_dir();
    if (!Dir_usable(dir, create_dir))
        return false;
    std::memset(sa, 0, sizeof *sa);
    sa->sun_family = AF_UNIX;
    const int n = std::snprintf(sa->sun_path, sizeof sa->sun_path, "%s/%s", dir, service);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof sa->sun_path) {
        Set_problem("the path %s/%s is too long for a socket (at most %u characters)", dir, service,
                    static_cast<unsigned>(sizeof sa->sun_path - 1));
        return false;
    }
    return true;
}

void Set_nonblocking(int fd)
{
    const int fl = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, fl | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// ---- Drop notices ----

// Keeps the conversation's counts of queued pokes and drop notices.
void Count_queued(CONV& c, LINK_XTYP type, bool added)
{
    size_t* n = type == LINK_XTYP_POKE ? &c.pokes_queued
                : type == LINK_XTYP_DROPPED ? &c.notices_queued : nullptr;
    if (n)
        *n = added ? *n + 1 : *n - 1;
}

// Writes the conversation's waiting drop notices as far as its socket takes them now, never
// waiting and never in the middle of another frame: a partner that reads nothing costs at most
// LINK_NOTICES_MAX notices, the later ones are counted as lost.
void Try_flush_notices(CONV& c)
{
    while (c.open && !c.writing && c.tx_len > 0) {
        const ssize_t n = ::send(c.fd, c.tx, c.tx_len, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;   // full (later), or failed (the reading side sees the end)
        c.tx_len -= static_cast<size_t>(n);
        std::memmove(c.tx, c.tx + n, c.tx_len);
    }
}

// Tells the partner that its poke `xact` was dropped.
void Notice_dropped(CONV& c, uint32_t xact)
{
    if (c.tx_len + LINK_HEADER_SIZE > sizeof c.tx) {
        ++c.notices_lost;
        return;
    }
    uint8_t* f = c.tx + c.tx_len;
    const uint16_t no_body = 0;
    std::memcpy(f, &no_body, 2);
    f[2] = FRAME_ACK;
    f[3] = ACK_DROPPED;
    std::memcpy(f + 4, &xact, 4);
    c.tx_len += LINK_HEADER_SIZE;
    notices_may_wait = true;
    Try_flush_notices(c);
}

void Flush_all_notices()
{
    if (!notices_may_wait)
        return;
    notices_may_wait = false;
    for (CONV& c : convs)
        if (c.id && c.tx_len) {
            Try_flush_notices(c);
            notices_may_wait = notices_may_wait || c.tx_len > 0;
        }
}

// ---- Events ----

// Queues a request of the conversation for its instance's callback.  A poke that finds the queue
// full takes the place of the oldest queued poke, which is dropped and counted, and its sender
// is told (a drop notice with its transaction number): a peer that sends faster than this
// program handles its requests costs bounded memory, the newest state it sent is kept, and the
// peer knows what did not arrive.  Drop notices of this program's own pokes have a bound of their
// own (LINK_DROPPED_MAX), so that a flood of pokes never pushes them out; beyond it they are
// lost, counted.
bool Queue_event(CONV& c, EVENT&& ev)
{
    INSTANCE* inst = Find_inst(c.inst);
    if (!inst)
        return false;
    if (ev.type == LINK_XTYP_DROPPED && c.notices_queued >= LINK_DROPPED_MAX) {
        ++c.notices_lost;
        return false;
    }
    if (ev.type == LINK_XTYP_POKE && c.pokes_queued >= LINK_QUEUE_MAX) {
        auto oldest = c.queue.begin();
        while (oldest->type != LINK_XTYP_POKE)
            ++oldest;
        const uint32_t xact = oldest->xact;
        c.queue.erase(oldest);
        if (c.dropped++ == 0)
            PcPrintf("ERROR: link conversation %u sends faster than it is served: its oldest "
                     "requests are dropped\n", static_cast<unsigned>(c.id));
        ++dropped_total;
        c.queue.push_back(std::move(ev));   // it takes the dropped request's turn
        Notice_dropped(c, xact);
        return true;
    }
    std::deque<LINK_HCONV>& order = inst->mode == LINK_DISPATCH_DIRECT ? direct_order : posted_order;
    bool queued = false;
    const LINK_XTYP type = ev.type;
    try {
        c.queue.push_back(std::move(ev));
        queued = true;
        order.push_back(c.id);
    } catch (const std::bad_alloc&) {
        if (queued)
            c.queue.pop_back();
        std::fputs("link: out of memory, a request is lost\n", stderr);
        return false;
    }
    if (inst->mode == LINK_DISPATCH_POSTED && !Host_post_call(Run_posted, nullptr)) {
        c.queue.pop_back();
        order.pop_back();
        std::fputs("link: out of memory, a request is lost\n", stderr);
        return false;
    }
    Count_queued(c, type, true);
    return true;
}

bool Unidentified(const CONV& c);

// Closes the socket.  by_partner: the partner ended it (or it failed), and the instance is told
// once the requests before the end have run; else this side ended it.
void Close_conv(CONV& c, bool by_partner)
{
    if (c.id == 0 || !c.open)
        return;
    if (Unidentified(c))
        --unidentified_count;
    Watch(c.fd, false);
    ::close(c.fd);
    c.fd = -1;
    c.open = false;
    c.rx_len = 0;
    c.tx_len = 0;
    c.writing = false;
    for (int w = 0; w < wait_count; ++w)
        if (waits[w].hconv == c.id && !waits[w].done) {
            waits[w].done = true;
            waits[w].handled = false;
        }
    if (by_partner) {
        EVENT ev{};
        ev.inst = c.inst;
        ev.type = LINK_XTYP_DISCONNECT;
        Queue_event(c, std::move(ev));
    } else
        c.owner_closed = true;
    Free_if_done(c);
}

// ---- Writing ----

void Handle_input(int fd);
int Poll_and_handle(int timeout_ms, int write_fd, bool* writable);

// Writes all of buf, reading (never dispatching) whatever arrives while the partner's socket is
// full.  False when the conversation ended or the partner read nothing for too long.  Drop
// notices that arise meanwhile wait for the end of the frame.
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
        c->writing = true;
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
    if (CONV* c = Find_conv(id)) {
        c->writing = false;
        Try_flush_notices(*c);
    }
    return ok;
}

bool Send_frame(LINK_HCONV id, uint8_t type, uint8_t flag, uint32_t xact, const uint8_t* body,
                size_t body_len)
{
    CONV* c = Find_conv(id);
    if (body_len > LINK_FRAME_MAX || !c)
        return false;
    // The drop notices still waiting go first, so that no frame is cut by one.
    uint8_t out[sizeof c->tx + LINK_HEADER_SIZE + LINK_FRAME_MAX];
    const size_t before = c->tx_len;
    std::memcpy(out, c->tx, before);
    c->tx_len = 0;
    uint8_t* frame = out + before;
    const uint16_t n = static_cast<uint16_t>(body_len);
    std::memcpy(frame, &n, 2);
    frame[2] = type;
    frame[3] = flag;
    std::memcpy(frame + 4, &xact, 4);
    if (body_len)
        std::memcpy(frame + LINK_HEADER_SIZE, body, body_len);
    return Write_all(id, out, before + LINK_HEADER_SIZE + body_len);
}

// ---- Reading ----

void Frame_arrived(CONV& c, const LINK_FRAME& f)
{
    switch (f.type) {
    case FRAME_ACK: {
        bool awaited = false;
        for (int w = 0; w < wait_count; ++w)
            if (waits[w].hconv == c.id && waits[w].xact == f.xact && !waits[w].done) {
                waits[w].done = true;
                waits[w].handled = f.flag == ACK_HANDLED;
                waits[w].dropped = f.flag == ACK_DROPPED;
                awaited = true;
            }
        if (!awaited && f.flag == ACK_DROPPED) {
            // A poke that nobody waits for was dropped: the program hears of it.
            EVENT ev{};
            ev.inst = c.inst;
            ev.type = LINK_XTYP_DROPPED;
            ev.xact = f.xact;
            Queue_event(c, std::move(ev));
        }
        return;
    }
    case FRAME_CONNECT: {
        if (c.client || c.asked) {
            Close_conv(c, true);   // only a new server-side conversation asks to connect, once
            return;
        }
        c.asked = true;
        --unidentified_count;
        Copy_name(c.partner, f.name[2]);
        EVENT ev{};
        ev.inst = c.inst;
        ev.type = LINK_XTYP_CONNECT;
        ev.name[0] = f.name[0];
        ev.name[1] = f.name[1];
        Queue_event(c, std::move(ev));
        return;
    }
    default: {
        if (!c.client && !c.asked) {
            Close_conv(c, true);   // a poke before the connect request
            return;
        }
        EVENT ev{};
        ev.inst = c.inst;
        ev.type = LINK_XTYP_POKE;
        ev.wants_ack = f.type == FRAME_POKE;
        ev.xact = f.xact;
        ev.format = f.format;
        ev.name[0] = f.name[0];
        ev.data.assign(f.data, f.data + f.size);
        Queue_event(c, std::move(ev));
        return;
    }
    }
}

void Read_conv(CONV& c)
{
    const LINK_HCONV id = c.id;
    for (int reads = 0; reads < READS_PER_TURN; ++reads) {
        CONV* cp = Find_conv(id);
        if (!cp)
            return;
        const size_t room = sizeof cp->rx - cp->rx_len;
        const ssize_t n = ::recv(cp->fd, cp->rx + cp->rx_len, room, 0);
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
        // Less than there was room for: the socket held no more just now, and another receive
        // would only say so (the main loop is woken again for what comes next).
        if (static_cast<size_t>(n) < room)
            return;
    }
}

// A server-side conversation whose partner has not yet said who it is.
bool Unidentified(const CONV& c) { return c.id && c.open && !c.client && !c.asked; }

// Ends the unidentified conversations that have been silent for LINK_IDENTIFY_MS.  Silent means
// the partner sent nothing: what waits on the connection is read first, since a program whose
// main loop was busy (a loaded machine, a long start-up step) may not have looked at a request
// that arrived in time.
void Close_idle_unidentified()
{
    if (unidentified_count == 0)
        return;
    const uint32_t now = Host_tick_ms();
    for (CONV& c : convs) {
        if (!Unidentified(c) || now - c.opened_ms < LINK_IDENTIFY_MS)
            continue;
        Read_conv(c);
        if (Unidentified(c))
            Close_conv(c, false);
    }
}

// A slot for a new conversation (accepted or opened).  When every slot is taken, what the
// unidentified conversations sent is read first (a partner whose connect request waits becomes
// identified), then the oldest of those still unidentified gives way: idle connections never
// keep a program out.
CONV* Free_slot()
{
    for (CONV& c : convs)
        if (c.id == 0)
            return &c;
    for (CONV& c : convs)
        if (Unidentified(c))
            Read_conv(c);
    CONV* oldest = nullptr;
    for (CONV& c : convs) {
        if (c.id == 0)
            return &c;
        if (Unidentified(c) && (!oldest || static_cast<int32_t>(c.opened_ms - oldest->opened_ms) < 0))
            oldest = &c;
    }
    if (!oldest)
        return nullptr;
    Close_conv(*oldest, false);
    for (CONV& c : convs)
        if (c.id == 0)
            return &c;
    return nullptr;
}

void Accept_on(SERVICE& s)
{
    for (;;) {
        const int fd = ::accept(s.fd, nullptr, nullptr);
        if (fd < 0)
            return;
        Close_idle_unidentified();
        CONV* slot = Free_slot();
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
        slot->opened_ms = Host_tick_ms();
        ++unidentified_count;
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

void Run_callback(const EVENT& ev, LINK_HCONV hconv)
{
    INSTANCE* inst = Find_inst(ev.inst);
    CONV* c = Find_any_conv(hconv);
    if (!inst || !c || c->inst != ev.inst)
        return;
    LINK_CB_ARGS a{};
    a.type = ev.type;
    a.hconv = hconv;
    switch (ev.type) {
    case LINK_XTYP_DISCONNECT:
        if (!c->owner_closed && c->confirmed)
            inst->callback(inst->user, a);
        return;
    case LINK_XTYP_CONNECT: {
        a.service = ev.name[0].c_str();
        a.topic = ev.name[1].c_str();
        const uint32_t ok = inst->callback(inst->user, a);
        if (CONV* again = Find_any_conv(hconv)) {
            if (ok)
                again->confirmed = true;
            else
                Close_conv(*again, false);
        }
        return;
    }
    case LINK_XTYP_DROPPED:
        if (c->confirmed) {
            a.xact = ev.xact;
            inst->callback(inst->user, a);
        }
        return;
    default: {
        if (!c->confirmed)
            return;   // a poke on a conversation that was never accepted
        a.xact = ev.xact;
        a.item = ev.name[0].c_str();
        a.format = ev.format;
        static const uint8_t no_data = 0;
        a.data = ev.data.empty() ? &no_data : ev.data.data();
        a.size = ev.data.size();
        const uint32_t r = inst->callback(inst->user, a);
        if (ev.wants_ack && Find_conv(hconv))
            Send_frame(hconv, FRAME_ACK, r == LINK_FACK ? ACK_HANDLED : 0, ev.xact, nullptr, 0);
        return;
    }
    }
}

// Runs the request whose turn is first in `order`: the oldest queued request of the
// conversation named there.
void Run_next(std::deque<LINK_HCONV>& order)
{
    const LINK_HCONV id = order.front();
    order.pop_front();
    CONV* c = Find_any_conv(id);
    if (!c || c->queue.empty())
        return;
    const EVENT ev = std::move(c->queue.front());
    c->queue.pop_front();
    Count_queued(*c, ev.type, false);
    Run_callback(ev, id);
    if (CONV* again = Find_any_conv(id))
        Free_if_done(*again);
}

void Run_direct_events()
{
    if (direct_running || write_depth > 0)
        return;
    direct_running = true;
    while (!direct_order.empty())
        Run_next(direct_order);
    direct_running = false;
}

// One posted host message runs the oldest posted request.
void Run_posted(void*)
{
    if (!posted_order.empty())
        Run_next(posted_order);
}
}  // namespace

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
    problem[0] = '\0';
    if (!i || !Copy_name(name, service) || !name[0] || std::strchr(name, '/')) {
        Set_problem("not a service name");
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
    if (!slot)
        Set_problem("too many services in this program");
    if (!slot || !Service_address(name, &sa, true)) {
        Set_error(inst, LINK_ERR_INVALIDPARAMETER);
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        Set_problem("no socket: %s", std::strerror(errno));
        return false;
    }
    Set_nonblocking(fd);
    bool live = false;
    if (const int bind_error = Link_bind_endpoint(fd, &sa, &live); bind_error != 0) {
        if (bind_error == EADDRINUSE)
            Set_problem(live ? "it is held by another program"
                             : "its socket %s is in the way and cannot be taken over", sa.sun_path);
        else
            Set_problem("cannot make the socket %s: %s", sa.sun_path, std::strerror(bind_error));
        ::close(fd);
        Set_error(inst, LINK_ERR_INVALIDPARAMETER);
        return false;
    }
    if (::listen(fd, 16) != 0) {
        Set_problem("cannot listen on %s: %s", sa.sun_path, std::strerror(errno));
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
    problem[0] = '\0';
    if (!i || !Copy_name(svc, service) || !Copy_name(top, topic) || !svc[0] || std::strchr(svc, '/')) {
        Set_problem("not a service name");
        Set_error(inst, LINK_ERR_INVALIDPARAMETER);
        return 0;
    }
    Close_idle_unidentified();
    CONV* slot = Free_slot();
    sockaddr_un sa;
    if (!slot)
        Set_problem("too many conversations in this program");
    if (!slot || !Service_address(svc, &sa, false)) {
        Set_error(inst, LINK_ERR_NO_CONV_ESTABLISHED);
        return 0;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        Set_problem("no program holds the service (%s)", std::strerror(errno));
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

namespace {
// Writes a poke frame; false (with the instance's last error) when it could not be written.
bool Write_poke(CONV& c, const char* item, const void* data, size_t size, uint16_t format,
                uint8_t type, uint32_t xact)
{
    const LINK_HCONV hconv = c.id;
    const LINK_INST inst = c.inst;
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
    if (!Send_frame(hconv, type, 0, xact, body, POKE_FIXED + name_len + size)) {
        Set_error(inst, LINK_ERR_SERVER_DIED);
        return false;
    }
    return true;
}
}  // namespace

bool Link_poke(LINK_HCONV hconv, const char* item, const void* data, size_t size,
               uint16_t format, uint32_t timeout_ms, uint32_t* xact_out)
{
    CONV* c = Find_conv(hconv);
    if (!c)
        return false;
    const LINK_INST inst = c->inst;
    const bool async = timeout_ms == LINK_TIMEOUT_ASYNC;
    if (next_xact == 0)
        next_xact = 1;   // 0 names no poke
    const uint32_t xact = next_xact++;
    if (xact_out)
        *xact_out = xact;
    if (!Write_poke(*c, item, data, size, format, async ? FRAME_POKE_NOACK : FRAME_POKE, xact))
        return false;
    if (async)
        return true;
    if (wait_count >= MAX_WAITS) {
        Set_error(inst, LINK_ERR_POKEACKTIMEOUT);
        return false;
    }
    const int me = wait_count++;
    waits[me] = WAIT{hconv, xact, false, false, false};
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
        Set_error(inst, w.dropped ? LINK_ERR_BUSY
                                  : Find_conv(hconv) ? LINK_ERR_NOTPROCESSED : LINK_ERR_SERVER_DIED);
        return false;
    }
    return true;
}

bool Link_forward(LINK_HCONV hconv, const char* item, const void* data, size_t size,
                  uint16_t format, uint32_t xact)
{
    CONV* c = Find_conv(hconv);
    return c && Write_poke(*c, item, data, size, format, FRAME_POKE_NOACK, xact);
}

bool Link_tell_dropped(LINK_HCONV hconv, uint32_t xact)
{
    CONV* c = Find_conv(hconv);
    if (!c)
        return false;
    Notice_dropped(*c, xact);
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

bool Link_endpoint_path(const char* name, char* out, size_t size, bool create_dir)
{
    problem[0] = '\0';
    sockaddr_un sa;
    if (!out || size == 0 || !name || !name[0] || std::strchr(name, '/')) {
        Set_problem("not a service name");
        return false;
    }
    if (!Service_address(name, &sa, create_dir))
        return false;
    const int n = std::snprintf(out, size, "%s", sa.sun_path);
    return n > 0 && static_cast<size_t>(n) < size;
}

int Link_bind_endpoint(int fd, const sockaddr_un* sa, bool* live)
{
    *live = false;
    const auto* addr = reinterpret_cast<const sockaddr*>(sa);
    if (::bind(fd, addr, sizeof *sa) == 0)
        return 0;
    const int bind_error = errno;
    if (bind_error != EADDRINUSE)
        return bind_error;
    // A name left behind by a program that ended: nobody answers on it any more.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM, 0);
    *live = probe >= 0 && ::connect(probe, addr, sizeof *sa) == 0;
    const bool left_behind = !*live && errno == ECONNREFUSED;
    if (probe >= 0)
        ::close(probe);
    if (left_behind && ::unlink(sa->sun_path) == 0 && ::bind(fd, addr, sizeof *sa) == 0)
        return 0;
    return bind_error;
}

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
    Close_idle_unidentified();
    Handle_input(fd);
    Run_direct_events();
    Flush_all_notices();
}

int Link_poll(int timeout_ms)
{
    bool writable = false;
    Run_direct_events();
    Close_idle_unidentified();
    // An unidentified conversation is ended in time even when nothing else happens.
    const uint32_t now = unidentified_count > 0 ? Host_tick_ms() : 0;
    for (const CONV& c : convs) {
        if (unidentified_count == 0)
            break;
        if (Unidentified(c)) {
            const uint32_t age = now - c.opened_ms;
            const int left = age < LINK_IDENTIFY_MS ? static_cast<int>(LINK_IDENTIFY_MS - age) : 0;
            if (timeout_ms < 0 || left < timeout_ms)
                timeout_ms = left;
        }
    }
    Flush_all_notices();
    const int n = Poll_and_handle(timeout_ms, -1, &writable);
    Close_idle_unidentified();
    Run_direct_events();
    Flush_all_notices();
    return n;
}

const char* Link_problem() { return problem; }

uint32_t Link_dropped_requests() { return dropped_total; }

bool Link_same_program(LINK_HCONV a, LINK_HCONV b)
{
    const CONV* ca = Find_conv(a);
    const CONV* cb = Find_conv(b);
    ucred ra{}, rb{};
    socklen_t la = sizeof ra, lb = sizeof rb;
    return ca && cb && ::getsockopt(ca->fd, SOL_SOCKET, SO_PEERCRED, &ra, &la) == 0 &&
           ::getsockopt(cb->fd, SOL_SOCKET, SO_PEERCRED, &rb, &lb) == 0 && ra.pid > 0 &&
           ra.pid == rb.pid;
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
    posted_order.clear();
    direct_order.clear();
    dropped_total = 0;
    problem[0] = '\0';
    direct_running = false;
    write_depth = 0;
    unidentified_count = 0;
    notices_may_wait = false;
    watcher = nullptr;
    dir_setting[0] = '\0';
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/host_link", Link_reset};
}  // namespace
