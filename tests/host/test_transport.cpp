// The link transport: the frame reader, conversations between a program (posted callbacks) and
// a peer (direct callbacks) in one process, acknowledgements and their failures, hostile frames
// from a raw socket, and the service names in the rendezvous directory.
#include "tests/support/link_dir.h"

#include "host/host_pump.h"

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <vector>

namespace {
struct RECORD {
    LINK_XTYP type;
    LINK_HCONV hconv;
    std::string text;   // CONNECT: service/topic; POKE: item=data; DROPPED: the transaction
};

// A side of a conversation: what its callback saw, and how it answers.
struct SIDE {
    std::vector<RECORD> seen;
    uint32_t poke_answer = LINK_FACK;
    std::string accept_topic = "MsgTopic";
    void (*on_poke)(SIDE*, const LINK_CB_ARGS&) = nullptr;
    LINK_INST inst = 0;
    LINK_HCONV out = 0;
};

uint32_t Callback(void* user, const LINK_CB_ARGS& a)
{
    SIDE* s = static_cast<SIDE*>(user);
    switch (a.type) {
    case LINK_XTYP_CONNECT:
        s->seen.push_back({a.type, a.hconv, std::string(a.service) + "/" + a.topic});
        return a.topic == s->accept_topic;
    case LINK_XTYP_POKE:
        s->seen.push_back({a.type, a.hconv,
                           std::string(a.item) + "=" +
                               std::string(reinterpret_cast<const char*>(a.data), a.size)});
        if (s->on_poke)
            s->on_poke(s, a);
        return s->poke_answer;
    case LINK_XTYP_DROPPED:
        s->seen.push_back({a.type, a.hconv, std::to_string(a.xact)});
        return 0;
    default:
        s->seen.push_back({a.type, a.hconv, ""});
        return 0;
    }
}

class Transport : public QzHostTest {
protected:
    LinkDir dir;
    SIDE program, peer;

    void SetUp() override
    {
        QzHostTest::SetUp();
        program.inst = Link_initialize(Callback, &program, LINK_DISPATCH_POSTED);
        peer.inst = Link_initialize(Callback, &peer, LINK_DISPATCH_DIRECT);
        ASSERT_TRUE(Link_name_service(program.inst, "Prog 1", true));
        ASSERT_TRUE(Link_name_service(peer.inst, "Peer 1", true));
    }
    // The program opens a conversation with the peer, which accepts it.
    LINK_HCONV Program_to_peer()
    {
        const LINK_HCONV h = Link_connect(program.inst, "Peer 1", "MsgTopic");
        Settle_link();
        return h;
    }
    // A raw socket connected to the program's service.
    int Raw_client()
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s/Prog 1", dir.Path().c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        return fd;
    }
};

std::vector<uint8_t> Frame(uint16_t len, uint8_t type, std::vector<uint8_t> body)
{
    std::vector<uint8_t> f = {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8), type, 0, 7, 0, 0, 0};
    f.reserve(f.size() + body.size());
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

std::vector<uint8_t> Text(const char* s, size_t n) { return std::vector<uint8_t>(s, s + n); }
}  // namespace

TEST(LinkFrame, Reader)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        long result;
    } cases[] = {
        {"connect", Frame(7, 1, Text("S\0T\0Pa\0", 7)), 15},
        {"poke", Frame(6, 2, Text("\1\0I\0xy", 6)), 14},
        {"poke without data", Frame(4, 3, Text("\1\0I\0", 4)), 12},
        {"acknowledgement", Frame(0, 4, {}), 8},
        {"header not complete", {9, 0, 1, 0}, 0},
        {"body not complete", Frame(9, 1, Text("S\0T", 3)), 0},
        {"longer than 4096", Frame(4097, 2, {}), -1},
        {"type 0", Frame(0, 0, {}), -1},
        {"type 5", Frame(0, 5, {}), -1},
        {"connect without its third name", Frame(4, 1, Text("S\0T\0", 4)), -1},
        {"connect with bytes after its names", Frame(7, 1, Text("S\0T\0P\0x", 7)), -1},
        {"poke shorter than its fixed part", Frame(2, 2, Text("\1\0", 2)), -1},
        {"poke item without terminator", Frame(4, 2, Text("\1\0Ix", 4)), -1},
        {"acknowledgement with a body", Frame(1, 4, {0}), -1},
    };
    for (const Case& c : cases) {
        LINK_FRAME f{};
        EXPECT_EQ(Link_parse_frame(c.bytes.data(), c.bytes.size(), &f), c.result) << c.what;
    }
    // A name of 256 characters is too long.
    std::vector<uint8_t> body = {1, 0};
    body.insert(body.end(), 256, 'n');
    body.push_back(0);
    const std::vector<uint8_t> long_item = Frame(static_cast<uint16_t>(body.size()), 2, body);
    LINK_FRAME f{};
    EXPECT_EQ(Link_parse_frame(long_item.data(), long_item.size(), &f), -1);
}

TEST_F(Transport, ConnectPokeAndAcknowledge)
{
    const LINK_HCONV h = Program_to_peer();
    ASSERT_NE(h, 0u);
    ASSERT_EQ(peer.seen.size(), 1u);
    EXPECT_EQ(peer.seen[0].text, "Peer 1/MsgTopic");
    char partner[64];
    ASSERT_TRUE(Link_query_partner(peer.seen[0].hconv, partner, sizeof partner));
    EXPECT_STREQ(partner, "Prog 1");

    EXPECT_TRUE(Link_poke(h, "Item", "ab", 2, LINK_CF_TEXT, 1000));
    EXPECT_EQ(peer.seen.back().text, "Item=ab");
    peer.poke_answer = 0;
    EXPECT_FALSE(Link_poke(h, "Item", "cd", 2, LINK_CF_TEXT, 1000));
    EXPECT_EQ(Link_get_last_error(program.inst), LINK_ERR_NOTPROCESSED);
    EXPECT_EQ(Link_get_last_error(program.inst), 0u);
    EXPECT_TRUE(Link_poke(h, "Item", "ef", 2, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC));
    Settle_link();
    EXPECT_EQ(peer.seen.back().text, "Item=ef");
    // Data that would not fit a frame is refused before anything is written.
    std::vector<uint8_t> big(LINK_FRAME_MAX, 1);
    EXPECT_FALSE(Link_poke(h, "Item", big.data(), big.size(), LINK_CF_TEXT, LINK_TIMEOUT_ASYNC));
    EXPECT_EQ(Link_get_last_error(program.inst), LINK_ERR_INVALIDPARAMETER);
}

TEST_F(Transport, ARefusedConversationEnds)
{
    const LINK_HCONV h = Link_connect(peer.inst, "Prog 1", "Other");
    ASSERT_NE(h, 0u);
    Settle_link();
    ASSERT_EQ(program.seen.size(), 1u);
    EXPECT_EQ(program.seen[0].text, "Prog 1/Other");
    ASSERT_EQ(peer.seen.size(), 1u);
    EXPECT_EQ(peer.seen[0].type, LINK_XTYP_DISCONNECT);
    EXPECT_EQ(peer.seen[0].hconv, h);
    EXPECT_FALSE(Link_poke(h, "Item", "x", 1, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC));
}

TEST_F(Transport, NoProgramHoldsTheService)
{
    EXPECT_EQ(Link_connect(program.inst, "Nobody", "MsgTopic"), 0u);
    EXPECT_EQ(Link_get_last_error(program.inst), LINK_ERR_NO_CONV_ESTABLISHED);
    EXPECT_EQ(Link_connect(program.inst, "a/b", "MsgTopic"), 0u);
}

TEST_F(Transport, PostedRequestsWaitForTheMainLoopAndKeepTheirOrder)
{
    // The peer pokes the program twice while the program waits for its own acknowledgement,
    // then ends its conversation: the program sees both pokes and then the end, in order, and
    // only from the main loop.
    peer.out = Link_connect(peer.inst, "Prog 1", "MsgTopic");
    Settle_link();
    const LINK_HCONV h = Program_to_peer();
    peer.on_poke = [](SIDE* s, const LINK_CB_ARGS&) {
        Link_poke(s->out, "One", "1", 1, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC);
        Link_poke(s->out, "Two", "2", 1, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC);
        Link_disconnect(s->out);
    };
    program.seen.clear();
    EXPECT_TRUE(Link_poke(h, "Go", "", 0, LINK_CF_TEXT, 1000));
    EXPECT_TRUE(program.seen.empty());
    Settle_link();
    ASSERT_EQ(program.seen.size(), 3u);
    EXPECT_EQ(program.seen[0].text, "One=1");
    EXPECT_EQ(program.seen[1].text, "Two=2");
    EXPECT_EQ(program.seen[2].type, LINK_XTYP_DISCONNECT);
}

TEST_F(Transport, AcknowledgementFailures)
{
    // A posted program answers only from its main loop: a peer that waits for it times out.
    peer.out = Link_connect(peer.inst, "Prog 1", "MsgTopic");
    Settle_link();
    EXPECT_FALSE(Link_poke(peer.out, "Item", "x", 1, LINK_CF_TEXT, 20));
    EXPECT_EQ(Link_get_last_error(peer.inst), LINK_ERR_POKEACKTIMEOUT);
    Settle_link();

    // A partner that ends the conversation instead of answering.
    const LINK_HCONV h = Program_to_peer();
    peer.on_poke = [](SIDE* s, const LINK_CB_ARGS& a) { Link_disconnect(a.hconv); (void)s; };
    EXPECT_FALSE(Link_poke(h, "Item", "x", 1, LINK_CF_TEXT, 1000));
    EXPECT_EQ(Link_get_last_error(program.inst), LINK_ERR_SERVER_DIED);
    Settle_link();
    EXPECT_EQ(program.seen.back().type, LINK_XTYP_DISCONNECT);
    EXPECT_EQ(program.seen.back().hconv, h);
}

TEST_F(Transport, HostileFramesEndTheirConversation)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"oversized", Frame(5000, 2, {})},
        {"unknown type", Frame(0, 9, {})},
        {"short connect", Frame(2, 1, Text("S\0", 2))},
        {"a second connect", Frame(17, 1, Text("Prog 1\0MsgTopic\0\0", 17))},
        {"short poke", Frame(1, 2, {1})},
        {"a poke before the connect request", Frame(4, 2, Text("\1\0I\0", 4))},
    };
    for (const Case& c : cases) {
        program.seen.clear();
        const int fd = Raw_client();
        const bool greet = std::strcmp(c.what, "a poke before the connect request") != 0;
        const std::vector<uint8_t> hello = Frame(17, 1, Text("Prog 1\0MsgTopic\0\0", 17));
        if (greet) {
            ASSERT_EQ(write(fd, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
        }
        ASSERT_EQ(write(fd, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
        Settle_link();
        char b;
        EXPECT_EQ(read(fd, &b, 1), 0) << c.what;   // closed by the program
        if (greet) {
            ASSERT_GE(program.seen.size(), 1u) << c.what;
            EXPECT_EQ(program.seen.back().type, LINK_XTYP_DISCONNECT) << c.what;
        } else
            EXPECT_TRUE(program.seen.empty()) << c.what;
        close(fd);
    }
}

TEST_F(Transport, ServiceNames)
{
    EXPECT_EQ(std::string(Link_dir()), dir.Path());
    // A name that a running program holds is refused; one left behind is taken over.
    const LINK_INST other = Link_initialize(Callback, &peer, LINK_DISPATCH_DIRECT);
    EXPECT_FALSE(Link_name_service(other, "Prog 1", true));
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s/Gone 1", dir.Path().c_str());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    close(stale);
    EXPECT_TRUE(Link_name_service(other, "Gone 1", true));
    EXPECT_FALSE(Link_name_service(other, "a/b", true));
    EXPECT_TRUE(Link_name_service(other, "Gone 1", false));
    EXPECT_NE(access(sa.sun_path, F_OK), 0);
}

TEST_F(Transport, TheMainLoopIsToldOfEverySocket)
{
    static std::vector<std::pair<int, bool>> watched;
    watched.clear();
    Link_set_watcher([](int fd, bool on) { watched.push_back({fd, on}); });
    EXPECT_EQ(watched.size(), 2u);   // the two services
    const LINK_HCONV h = Link_connect(program.inst, "Peer 1", "MsgTopic");
    ASSERT_NE(h, 0u);
    const int client_fd = watched.back().first;
    EXPECT_TRUE(watched.back().second);
    // Readiness reported by the main loop reads that socket.
    for (const auto& [fd, on] : std::vector<std::pair<int, bool>>(watched))
        if (on)
            Link_readable(fd);
    Settle_link();
    EXPECT_EQ(peer.seen.size(), 1u);
    Link_disconnect(h);
    EXPECT_EQ(watched.back(), std::make_pair(client_fd, false));
}

TEST_F(Transport, IdleConnectionsNeverKeepAProgramOut)
{
    // Silent connections in every conversation slot of this process but one (which the peer's
    // own side of its conversation takes, since both programs run in this process).
    constexpr int IDLE = 63;
    std::vector<int> idle;
    for (int k = 0; k < IDLE; ++k) {
        idle.push_back(Raw_client());
        Link_poll(0);   // the program accepts
    }
    Settle_link();
    // A program that says who it is still gets its conversation.
    peer.out = Link_connect(peer.inst, "Prog 1", "MsgTopic");
    ASSERT_NE(peer.out, 0u);
    Settle_link();
    ASSERT_FALSE(program.seen.empty());
    EXPECT_EQ(program.seen[0].text, "Prog 1/MsgTopic");
    EXPECT_TRUE(Link_poke(peer.out, "Item", "x", 1, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC));
    Settle_link();
    EXPECT_EQ(program.seen.back().text, "Item=x");
    // The silent ones are closed once their time to identify themselves is over.
    Host_clock_advance(LINK_IDENTIFY_MS);
    Settle_link();
    int closed = 0;
    for (int fd : idle) {
        char b;
        closed += recv(fd, &b, 1, MSG_DONTWAIT) == 0;
        close(fd);
    }
    EXPECT_EQ(closed, IDLE);
    // The identified conversation lives on.
    EXPECT_TRUE(Link_poke(peer.out, "Item", "y", 1, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC));
    Settle_link();
    EXPECT_EQ(program.seen.back().text, "Item=y");
}

// A partner that said who it is in time keeps its conversation even when the program was too
// busy to read it within the time to identify itself (a loaded machine, a long start-up step):
// what waits on the connection is read before an idle one is closed.
TEST_F(Transport, AConnectRequestThatArrivedInTimeIsReadBeforeTheIdleCheck)
{
    peer.out = Link_connect(peer.inst, "Prog 1", "MsgTopic");   // written at once
    ASSERT_NE(peer.out, 0u);
    Link_poll(0);   // the program accepts the connection, but reads nothing yet
    ASSERT_TRUE(program.seen.empty());
    Host_clock_advance(LINK_IDENTIFY_MS + 1000);   // the program's main loop was busy
    Settle_link();
    ASSERT_EQ(program.seen.size(), 1u);
    EXPECT_EQ(program.seen[0].text, "Prog 1/MsgTopic");
    EXPECT_TRUE(Link_poke(peer.out, "Item", "x", 1, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC));
    Settle_link();
    EXPECT_EQ(program.seen.back().text, "Item=x");
    for (const RECORD& r : peer.seen)
        EXPECT_NE(r.type, LINK_XTYP_DISCONNECT);
}

TEST_F(Transport, AFloodingPartnerCostsBoundedMemory)
{
    // The peer pokes far more than the program's main loop takes in one turn: the newest
    // LINK_QUEUE_MAX wait for the program, the older ones are dropped and counted, and the peer
    // is told which of its pokes were dropped.
    peer.out = Link_connect(peer.inst, "Prog 1", "MsgTopic");
    Settle_link();
    program.seen.clear();
    peer.seen.clear();
    Console();
    constexpr int SENT = 1000;
    std::vector<std::string> xacts;
    for (int k = 0; k < SENT; ++k) {
        const std::string data = std::to_string(k);
        uint32_t xact = 0;
        ASSERT_TRUE(Link_poke(peer.out, "N", data.data(), data.size(), LINK_CF_TEXT, LINK_TIMEOUT_ASYNC, &xact));
        xacts.push_back(std::to_string(xact));
    }
    while (Link_poll(0) > 0) {
        // everything read before the program's main loop runs once
    }
    Settle_link();
    ASSERT_EQ(program.seen.size(), LINK_QUEUE_MAX);
    EXPECT_EQ(program.seen.front().text, "N=" + std::to_string(SENT - static_cast<int>(LINK_QUEUE_MAX)));
    EXPECT_EQ(program.seen.back().text, "N=" + std::to_string(SENT - 1));
    EXPECT_EQ(Link_dropped_requests(), SENT - LINK_QUEUE_MAX);
    EXPECT_NE(Console().find("sends faster than it is served"), std::string::npos);
    std::vector<std::string> told;
    for (const RECORD& r : peer.seen)
        if (r.type == LINK_XTYP_DROPPED) {
            EXPECT_EQ(r.hconv, peer.out);
            told.push_back(r.text);
        }
    EXPECT_EQ(told, std::vector<std::string>(xacts.begin(), xacts.end() - LINK_QUEUE_MAX));
    // Once served, the conversation carries on as before.
    EXPECT_TRUE(Link_poke(peer.out, "N", "z", 1, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC));
    Settle_link();
    EXPECT_EQ(program.seen.back().text, "N=z");
}

TEST_F(Transport, TheRendezvousFolderIsTheUsersOwn)
{
    // A folder others may enter is not used: not for a service, not to reach one.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    EXPECT_FALSE(Link_name_service(program.inst, "Prog 2", true));
    EXPECT_NE(std::string(Link_problem()).find("is open to other users (mode 0777)"), std::string::npos)
        << Link_problem();
    EXPECT_EQ(Link_connect(program.inst, "Peer 1", "MsgTopic"), 0u);
    EXPECT_NE(std::string(Link_problem()).find("open to other users"), std::string::npos);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0700), 0);
    EXPECT_TRUE(Link_name_service(program.inst, "Prog 2", true));
    EXPECT_STREQ(Link_problem(), "");

    // Nor a symbolic link, even to a folder of this user's alone: whoever made the link could
    // point it elsewhere later.
    const std::string real = dir.Path() + "/real";
    const std::string link = dir.Path() + "/link";
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    setenv("QZ817_LINK_DIR", link.c_str(), 1);
    EXPECT_FALSE(Link_name_service(program.inst, "Prog 7", true));
    EXPECT_NE(std::string(Link_problem()).find("is a symbolic link"), std::string::npos) << Link_problem();
    EXPECT_EQ(Link_connect(program.inst, "Peer 1", "MsgTopic"), 0u);
    EXPECT_NE(std::string(Link_problem()).find("is a symbolic link"), std::string::npos) << Link_problem();
    EXPECT_NE(access((real + "/Prog 7").c_str(), F_OK), 0);
    unlink(link.c_str());
    rmdir(real.c_str());
    setenv("QZ817_LINK_DIR", dir.Path().c_str(), 1);

    // Nor one of another user.
    const std::string other = dir.Path() + "/other";
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(other.c_str(), 65534, 65534), 0);
        setenv("QZ817_LINK_DIR", other.c_str(), 1);
    } else
        setenv("QZ817_LINK_DIR", "/", 1);   // the system's
    EXPECT_FALSE(Link_name_service(program.inst, "Prog 3", true));
    EXPECT_NE(std::string(Link_problem()).find("belongs to another user"), std::string::npos)
        << Link_problem();

    // A missing folder is made for this user alone, whatever the umask.
    const std::string made = dir.Path() + "/made";
    setenv("QZ817_LINK_DIR", made.c_str(), 1);
    const mode_t mask = umask(0);
    EXPECT_TRUE(Link_name_service(program.inst, "Prog 4", true)) << Link_problem();
    umask(mask);
    struct stat st{};
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // A path too long for a socket says so.
    const std::string deep = dir.Path() + "/" + std::string(100, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    setenv("QZ817_LINK_DIR", deep.c_str(), 1);
    EXPECT_FALSE(Link_name_service(program.inst, "Prog 5", true));
    EXPECT_NE(std::string(Link_problem()).find("is too long for a socket"), std::string::npos)
        << Link_problem();

    // A folder this user may not write in says so (root may write anywhere).
    if (geteuid() != 0) {
        const std::string locked = dir.Path() + "/locked";
        ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
        setenv("QZ817_LINK_DIR", locked.c_str(), 1);
        EXPECT_FALSE(Link_name_service(program.inst, "Prog 6", true));
        EXPECT_NE(std::string(Link_problem()).find("Permission denied"), std::string::npos)
            << Link_problem();
        chmod(locked.c_str(), 0700);
    }
    setenv("QZ817_LINK_DIR", dir.Path().c_str(), 1);
    if (geteuid() == 0)
        chown(other.c_str(), 0, 0);
    rmdir(other.c_str());
    rmdir(deep.c_str());
    unlink((made + "/Prog 4").c_str());
    rmdir(made.c_str());
    rmdir((dir.Path() + "/locked").c_str());
}
