// The unit link between programs: a controller of this process talks through the relay (run in
// this process too) with a front end played by the test, and hostile pokes reach its callback.
#include "tests/support/link_dir.h"
#include "tests/support/tasks.h"
#include "tests/link/link_fixture.h"
#include "tests/link/raw_link.h"
#include "tools/relay.h"

#include "db/dbput.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
uint16_t Fe_dbif(int unit) { return static_cast<uint16_t>(unit << 8 | DBIF_ID); }

// A program played by the test: its service, its conversation out, and what was poked to it.
struct PLAYER {
    LINK_INST inst = 0;
    LINK_HCONV out = 0;
    std::vector<std::string> items;
    std::vector<std::vector<uint8_t>> data;
    std::vector<MSG_BUF> messages;   // "Vuzidoz" pokes as messages
    bool disconnected = false;
};

uint32_t Player_callback(void* user, const LINK_CB_ARGS& a)
{
    PLAYER* p = static_cast<PLAYER*>(user);
    switch (a.type) {
    case LINK_XTYP_CONNECT:
        return 1;
    case LINK_XTYP_POKE: {
        p->items.push_back(a.item);
        p->data.emplace_back(a.data, a.data + a.size);
        if (std::strcmp(a.item, "Vuzidoz") == 0 && a.size >= DDE_MSG_HEADER) {
            MSG_BUF m{};
            std::memcpy(reinterpret_cast<uint8_t*>(&m) + 2, a.data,
                        a.size < sizeof m - 2 ? a.size : sizeof m - 2);
            p->messages.push_back(m);
        }
        return LINK_FACK;
    }
    default:
        p->disconnected = true;
        return 0;
    }
}

void Player_start(PLAYER* p, const char* service)
{
    p->inst = Link_initialize(Player_callback, p, LINK_DISPATCH_DIRECT);
    ASSERT_TRUE(Link_name_service(p->inst, service, true));
}

// A unit-link message as it travels: from its aux field on.
std::vector<uint8_t> Wire(uint16_t code, uint16_t source, uint16_t destination, uint8_t command,
                          std::vector<uint8_t> payload, int port = 1, uint8_t tag = 0)
{
    MSG_BUF m{};
    m.code = code;
    m.source = source;
    m.destination = destination;
    m.tag = tag;
    Msg_set_port_mode(&m, port, 1);
    m.command = command;
    m.length = static_cast<uint16_t>(payload.size());
    if (!payload.empty())
        std::memcpy(m.payload, payload.data(), payload.size());
    const uint8_t* from = reinterpret_cast<const uint8_t*>(&m) + 2;
    return std::vector<uint8_t>(from, from + DDE_MSG_HEADER + payload.size());
}

std::vector<MSG_BUF> Of_code(const PLAYER& p, uint16_t code)
{
    std::vector<MSG_BUF> out;
    for (const MSG_BUF& m : p.messages)
        if (m.code == code)
            out.push_back(m);
    return out;
}

class Dde : public LinkTest {
protected:
    LinkDir dir;
    PLAYER fe, vip, relay;

    void SetUp() override
    {
        LinkTest::SetUp();
        for (TASK_ID t : {R232_ID, MODM_ID, ETHR_ID})
            Install_task(t, Link_task);
    }
    void TearDown() override
    {
        Relay_stop();
        LinkTest::TearDown();
    }
    // The controller with its link to the relay, as the program starts it.
    void Controller_up(uint8_t sim_to_vip = 0)
    {
        Dde_configure(0, sim_to_vip);
        Dde_init();
        Start_controller();
        Settle_link();
    }
    void Fe_poke(const std::vector<uint8_t>& wire)
    {
        ASSERT_TRUE(Link_poke(fe.out, "Zuv 81 Item", wire.data(), wire.size(), LINK_CF_TEXT,
                              LINK_TIMEOUT_ASYNC));
        Settle_link();
    }
    // Lets seconds pass while the programs keep reading their sockets.
    void Run_linked(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            Run_seconds(1);
            Settle_link();
        }
    }
};
}  // namespace

TEST_F(Dde, AControllerAndAFrontEndThroughTheRelay)
{
    ASSERT_TRUE(Relay_start(nullptr));
    Controller_up();
    EXPECT_NE(Console().find("81 to 46 started HCONV:"), std::string::npos);
    EXPECT_EQ(Relay_peer_count(), 1);

    Player_start(&fe, "Zuv 81");
    fe.out = Link_connect(fe.inst, "ZAR 46", "MsgTopic");
    ASSERT_NE(fe.out, 0u);
    Settle_link();
    EXPECT_EQ(Relay_peer_count(), 2);

    std::vector<uint8_t> version(4);
    std::memcpy(version.data(), &sram.version, 4);
    Fe_poke(Wire(UMSG_CONNECT_REQUEST, Fe_dbif(100), DBIF_ID, CMD_UNIT, version, 1, 7));
    ASSERT_EQ(Of_code(fe, UMSG_CMD_8008).size(), 1u);
    const std::vector<MSG_BUF> blocks = Of_code(fe, UMSG_DB_LOAD_TO_46);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].length, XFER_IDENTITY_LEN);
    Fe_poke(Wire(UMSG_NEXT_BLOCK, Fe_dbif(100), DBIF_ID, CMD_UNIT, {1, 0, 0}));
    // The database stream, a block at a time, each acknowledged.
    for (int guard = 0; Xfer_running() && guard < XFER_MBOX_SIZE; ++guard)
        Fe_poke(Wire(UMSG_NEXT_BLOCK, Fe_dbif(100), DBIF_ID, CMD_UNIT,
                     {Of_code(fe, UMSG_DB_LOAD_TO_46).back().tag}));
    EXPECT_FALSE(Xfer_running());
    EXPECT_GT(Of_code(fe, UMSG_DB_LOAD_TO_46).back().tag, 2);
    EXPECT_EQ(pv::syst_num_of_connected_units(), 2);

    // A change on the controller reaches the front end within 2 s; one of the front end's
    // reaches the controller.
    fe.messages.clear();
    Gl_putval(4321, syst_uconn_vals, 2, 3);
    Run_linked(2);
    const std::vector<MSG_BUF> puts = Of_code(fe, UMSG_GLPUT);
    ASSERT_FALSE(puts.empty());
    const MSG_BUF& last = puts.back();
    EXPECT_EQ(last.destination, Fe_dbif(100));
    const std::vector<uint8_t> item = {static_cast<uint8_t>(syst_uconn_vals & 0xFF),
                                       static_cast<uint8_t>(syst_uconn_vals >> 8),
                                       GP_SWORD << 4 | 2, 2, 0, 3, 0, 0xE1, 0x10};
    const std::vector<uint8_t> got(last.payload, last.payload + last.length);
    EXPECT_NE(std::search(got.begin(), got.end(), item.begin(), item.end()), got.end());
    Fe_poke(Wire(UMSG_GLPUT, Fe_dbif(100), DBIF_ID, CMD_UNIT,
                 {static_cast<uint8_t>(syst_uconn_vals & 0xFF), static_cast<uint8_t>(syst_uconn_vals >> 8),
                  GP_INT << 4 | 2, 2, 0, 4, 0, 0x70, 0x11, 0x01, 0x00}));
    EXPECT_EQ(pv::syst_uconn_vals(1, 3), 70000);

    // Keep-alive both ways, and the controller drops a front end that falls silent.
    fe.messages.clear();
    Run_linked(30);
    EXPECT_EQ(Of_code(fe, UMSG_PEER_CONNECTED).size(), 1u);
    Run_linked(240);
    EXPECT_EQ(pv::syst_uconn_info(1), UCONN_NONE);
    ASSERT_FALSE(Of_code(fe, UMSG_PEER_DISCONNECTED).empty());

    // The controller's shutdown tells the relay, which lets it go.
    Dde_shutdown();
    Settle_link();
    EXPECT_EQ(Relay_peer_count(), 1);
}

TEST_F(Dde, ARelayThatStartsLaterIsConnectedAndItsEndEndsTheController)
{
    Controller_up();
    EXPECT_EQ(hconv_46, 0u);
    EXPECT_EQ(Console().find("81 to 46 started"), std::string::npos);
    ASSERT_TRUE(Relay_start(nullptr));
    Settle_link();
    EXPECT_NE(hconv_46, 0u);
    EXPECT_NE(Console().find("81 to 46 started HCONV:"), std::string::npos);
    EXPECT_EQ(Relay_peer_count(), 1);
    Relay_stop();
    Settle_link();
    EXPECT_NE(Console().find("QZA46 Server has disconnected from 81."), std::string::npos);
    EXPECT_EQ(link_exits, 1);
    EXPECT_EQ(hconv_46, 0u);
}

TEST_F(Dde, HostilePokes)
{
    Player_start(&relay, "ZAR 46");
    Controller_up();
    Player_start(&fe, "Zuv 81");
    fe.out = Link_connect(fe.inst, "VUD 81", "MsgTopic");
    Settle_link();
    Console();
    const std::vector<uint8_t> too_long = Wire(UMSG_PEER_CONNECTED, Fe_dbif(100), DBIF_ID, CMD_UNIT, {});
    std::vector<uint8_t> w = too_long;
    w[12] = 0x58;   // length 600
    w[13] = 0x02;
    const std::vector<uint8_t> cut = Wire(UMSG_GLPUT, Fe_dbif(100), DBIF_ID, CMD_UNIT, {1, 2, 3, 4});
    struct Case {
        const char* what;
        const char* item;
        uint16_t format;
        std::vector<uint8_t> data;
        const char* console;
    } cases[] = {
        {"length over 528", "Vuzidoz", LINK_CF_TEXT, w,
         "ERROR: DDE message dropped: length 600 is over 528\n"},
        {"shorter than its header says", "Vuzidoz", LINK_CF_TEXT,
         std::vector<uint8_t>(too_long.begin(), too_long.begin() + 10),
         "ERROR: DDE message dropped: 10 bytes, its header says 14\n"},
        {"data cut short", "Vuzidoz", LINK_CF_TEXT,
         std::vector<uint8_t>(cut.begin(), cut.begin() + 16), "ERROR: DDE message dropped: 16 bytes, its header says 18\n"},
        {"not in the item table", "Foo", LINK_CF_TEXT, {1}, "UnHandled OR Bad INDEX (-1): Foo\n"},
        {"an item this program only sends", "Percentage", LINK_CF_TEXT, {1},
         "UnHandled OR Bad INDEX (2): Percentage\n"},
        {"another format", "Vuzidoz", 2, {1}, "ERROR: Not CF_TEXT type \n"},
        {"a unit selection", "Unit", LINK_CF_TEXT, {1, 2, 3},
         "SIZE: 3  SIZEOF: 3\nNew UNIT selected --> Connected TO: 1  Talk TO: 2  VIA:Modem\n"},
        {"a short unit selection", "Unit", LINK_CF_TEXT, {4},
         "SIZE: 1  SIZEOF: 3\nNew UNIT selected --> Connected TO: 4  Talk TO: 0  VIA:Local port\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Link_poke(fe.out, c.item, c.data.data(), c.data.size(), c.format,
                              LINK_TIMEOUT_ASYNC));
        Settle_link();
        EXPECT_EQ(Console(), c.console) << c.what;
    }
    EXPECT_EQ(os_buffers_out, 0);
}

TEST_F(Dde, VipRequestsOverTheLink)
{
    Player_start(&vip, "VIP");
    Controller_up(1);
    EXPECT_NE(Console().find("81 to VIP DDE conversation started HCONV:"), std::string::npos);
    vip.out = Link_connect(vip.inst, "VUD 81", "MsgTopic");
    Settle_link();
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
        std::vector<uint8_t> reply;
    } cases[] = {
        {"a foreign unit byte", {7, 1, 0, 0, 21, 0, 0, 0}, {7, 1, 8, 0, 0, 0, 0, 0}},
        {"a short poke reads as zeros", {0, 9}, {0, 9, 8, 0, 0, 0, 0, 0}},
        {"payload length 520", {0, 0, 0, 0, 21, 0, 0x08, 0x02}, {0, 0, 8, 0, 21, 0, 0, 0}},
        {"payload length 521", {0, 0, 0, 0, 21, 0, 0x09, 0x02}, {0, 0, 8, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        vip.data.clear();
        ASSERT_TRUE(Link_poke(vip.out, "VIP Item", c.frame.data(), c.frame.size(), LINK_CF_TEXT,
                              LINK_TIMEOUT_ASYNC));
        Settle_link();
        ASSERT_EQ(vip.data.size(), 1u) << c.what;
        EXPECT_EQ(vip.items.back(), "VIP Item") << c.what;
        EXPECT_EQ(vip.data[0], c.reply) << c.what;
    }
}

TEST_F(Dde, MessagesLeaveAsPokesOfTheOwnItem)
{
    Player_start(&relay, "ZAR 46");
    Controller_up();
    MSG_BUF* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_TASK, &m));
    m->code = 999;
    m->destination = Fe_dbif(100);
    m->length = 600;
    Console();
    SendViaDDE(m, R232_ID);
    Settle_link();
    EXPECT_EQ(Console(), "Message (fc=999) length changed from 600 to 528\n");
    ASSERT_EQ(relay.items.size(), 1u);
    EXPECT_EQ(relay.items[0], "VUD 81 Item");
    EXPECT_EQ(relay.data[0].size(), DDE_MSG_HEADER + MSG_PAYLOAD_MAX);
    EXPECT_EQ(os_buffers_out, 0);
}

TEST_F(Dde, NamesFollowTheProductAndTheInstanceDigit)
{
    struct Case {
        int32_t type;
        int32_t digit;
        const char* own;
        const char* relay;
    } cases[] = {
        {81, 0, "VUD 81", "ZAR 46"},
        {46, 0, "Zuv 81", "ZAR 46"},
        {46, 2, "Zuv 812", "ZAR 462"},
    };
    for (const Case& c : cases) {
        unit_type = c.type;
        Dde_configure(c.digit, 0);
        EXPECT_STREQ(Dde_own_service(), c.own);
        EXPECT_STREQ(Dde_relay_service(), c.relay);
    }
}

TEST_F(Dde, ErrorTexts)
{
    Dde_error_text(0, "quiet");
    Dde_error_text(LINK_ERR_NO_CONV_ESTABLISHED, "After x");
    Dde_error_text(0x4000, "first");
    Dde_error_text(0x4011, "last");
    Dde_error_text(0x5000, "other");
    EXPECT_EQ(Console(), "DDE Error: NO_CONV_ESTABLISHED After x\n"
                         "DDE Error: ADVACKTIMEOUT       first\n"
                         "DDE Error: UNFOUND_QUEUE_ID    last\n"
                         "DDE Error: 0x5000 other\n");
}

namespace {
// True when the peer closed the raw connection (nothing more to read).
bool Closed_by_peer(int fd)
{
    char b;
    return recv(fd, &b, 1, MSG_DONTWAIT) == 0;
}
}  // namespace

TEST_F(Dde, ANameInAFrameNeverDropsAPeer)
{
    ASSERT_TRUE(Relay_start(nullptr));
    Controller_up();
    ASSERT_NE(hconv_46, 0u);
    ASSERT_EQ(Relay_peer_count(), 1);
    // Another program of this user names the controller's service in its 31-byte connect
    // request: it is refused, and the controller stays connected.
    const std::vector<uint8_t> frame = Connect_frame("ZAR 46", "MsgTopic", "VUD 81");
    ASSERT_EQ(frame.size(), 31u);
    const int fd = Raw_connect(dir.Path(), "ZAR 46");
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, frame.data(), frame.size()), 31);
    Settle_link();
    EXPECT_TRUE(Closed_by_peer(fd));
    close(fd);
    Settle_link();
    EXPECT_EQ(Relay_peer_count(), 1);
    EXPECT_NE(hconv_46, 0u);
    EXPECT_EQ(link_exits, 0);
    EXPECT_EQ(Console().find("QZA46 Server has disconnected"), std::string::npos);
}

TEST_F(Dde, AServiceNameIsTakenOnlyFromItsOwnProgram)
{
    ASSERT_TRUE(Relay_start(nullptr));
    Player_start(&fe, "Zuv 81");
    Settle_link();
    // Another process names the service "Zuv 81" of this one: refused.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = Raw_connect(dir.Path(), "ZAR 46");
        const std::vector<uint8_t> frame = Connect_frame("ZAR 46", "MsgTopic", "Zuv 81");
        if (fd < 0 || write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
            _exit(2);
        char b;
        _exit(read(fd, &b, 1) == 0 ? 0 : 1);   // 0: the relay closed the connection
    }
    int status = -1;
    bool ended = false;
    for (int round = 0; round < 5000 && !ended; ++round) {
        Link_poll(1);
        ended = waitpid(child, &status, WNOHANG) == child;
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Settle_link();
    EXPECT_EQ(Relay_peer_count(), 0);
    // The program itself connects under its name.
    fe.out = Link_connect(fe.inst, "ZAR 46", "MsgTopic");
    Settle_link();
    EXPECT_EQ(Relay_peer_count(), 1);
}

TEST_F(Dde, OnlyTheControllerSpeaksForControllerAddresses)
{
    ASSERT_TRUE(Relay_start(nullptr));
    Player_start(&fe, "Zuv 81");
    fe.out = Link_connect(fe.inst, "ZAR 46", "MsgTopic");
    Settle_link();
    ASSERT_EQ(Relay_peer_count(), 1);
    // A front end that sends from unit 0 draws nothing meant for unit 0.
    const long dropped = Relay_dropped();
    Fe_poke(Wire(UMSG_PEER_CONNECTED, static_cast<uint16_t>(0 << 8 | DBIF_ID), DBIF_ID, CMD_UNIT, {}));
    EXPECT_EQ(Relay_dropped(), dropped + 1);
    EXPECT_TRUE(fe.messages.empty());
}

TEST_F(Dde, ARendezvousFolderThatCannotHoldTheServiceSaysWhy)
{
    const std::string deep = dir.Path() + "/" + std::string(110, 'd');
    setenv("QZ817_LINK_DIR", deep.c_str(), 1);
    Controller_up();
    const std::string out = Console();
    EXPECT_NE(out.find("ERROR: DDE service \"VUD 81\" cannot be registered: the path"), std::string::npos) << out;
    EXPECT_NE(out.find("is too long for a socket"), std::string::npos) << out;
    EXPECT_EQ(out.find("held by another program"), std::string::npos) << out;
    setenv("QZ817_LINK_DIR", dir.Path().c_str(), 1);
    rmdir(deep.c_str());
}

namespace {
// The raw bytes of an asynchronous poke frame of the link transport.
std::vector<uint8_t> Poke_frame(const char* item, const std::vector<uint8_t>& data, uint32_t xact)
{
    std::vector<uint8_t> body = {LINK_CF_TEXT, 0};
    body.insert(body.end(), item, item + std::strlen(item) + 1);
    body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> f = {static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8), 3, 0,
                              static_cast<uint8_t>(xact), static_cast<uint8_t>(xact >> 8), 0, 0};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

// A program of this user in a process of its own, made of raw sockets: it registers its own
// service `self`, connects to the relay under that name and writes `count` pokes of `wire`, then
// waits until the relay lets it go.  Returns its process id.
pid_t Hostile_peer(const std::string& dir, const char* self, const std::vector<uint8_t>& wire, int count)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s/%s", dir.c_str(), self);
    if (bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(listener, 4) != 0)
        _exit(2);
    const int fd = Raw_connect(dir, "ZAR 46");
    const std::vector<uint8_t> hello = Connect_frame("ZAR 46", "MsgTopic", self);
    if (fd < 0 || write(fd, hello.data(), hello.size()) != static_cast<ssize_t>(hello.size()))
        _exit(2);
    for (int k = 0; k < count; ++k) {
        const std::vector<uint8_t> f = Poke_frame("Zuv 81 Item", wire, static_cast<uint32_t>(k + 1));
        if (write(fd, f.data(), f.size()) != static_cast<ssize_t>(f.size()))
            _exit(3);
    }
    unlink(sa.sun_path);
    _exit(0);
}

// The item bytes that a global put queues (taken from the buffer before it leaves).
std::vector<uint8_t> Queued_item(const std::function<void()>& put)
{
    Global_put_flush();
    put();
    return std::vector<uint8_t>(gp_buf, gp_buf + gp_buf_len);
}

// The elements of syst_uconn_vals that the k-th change writes: connection slots 2 to 4 (1-based).
int Slot_of(int k) { return 2 + (k - 1) % 3; }
int Value_of(int k) { return 1 + (k - 1) / 3; }

bool Carried(const std::vector<MSG_BUF>& puts, const std::vector<uint8_t>& item)
{
    for (const MSG_BUF& m : puts) {
        const std::vector<uint8_t> got(m.payload, m.payload + m.length);
        if (std::search(got.begin(), got.end(), item.begin(), item.end()) != got.end())
            return true;
    }
    return false;
}
}  // namespace

// Another program of the user, under a front end's name (the relay carries nothing for other
// names), floods the controller through the relay while a front end makes its changes: the
// flood fills only its own queue at the controller, and every change of the front end arrives.
TEST_F(Dde, AFloodThroughTheRelayLeavesAFrontEndsPutsAlone)
{
    ASSERT_TRUE(Relay_start(nullptr));
    Controller_up();
    Player_start(&fe, "Zuv 81");
    fe.out = Link_connect(fe.inst, "ZAR 46", "MsgTopic");
    Settle_link();
    std::vector<uint8_t> version(4);
    std::memcpy(version.data(), &sram.version, 4);
    Fe_poke(Wire(UMSG_CONNECT_REQUEST, Fe_dbif(100), DBIF_ID, CMD_UNIT, version, 1, 7));
    Fe_poke(Wire(UMSG_NEXT_BLOCK, Fe_dbif(100), DBIF_ID, CMD_UNIT, {1, 0, 0}));
    ASSERT_EQ(pv::syst_uconn_info(1), Uconn_code(100, 1));

    // The relay passes on between about 1,300 and all of the flood (its own queue for the flood
    // drops the rest): the changes are made among the first 500, so that far more of the flood
    // than the controller's queue holds follows each of them.
    constexpr int FLOOD = 3000, CHANGES = 5, EVERY = 100;
    const pid_t child = Hostile_peer(dir.Path(), "Zuv 815",
                                     Wire(UMSG_PEER_CONNECTED, Fe_dbif(105), DBIF_ID, CMD_UNIT, {}, 2), FLOOD);
    ASSERT_GT(child, 0);
    // The controller's main loop is slow: the sockets are read, nothing is served until the end.
    // The flooding process may end while much of its flood still waits in the relay's socket:
    // the changes go on until the last one is made.
    int made = 0;
    bool ended = false;
    int status = -1;
    for (int round = 0; round < 200000 && !(ended && made == CHANGES); ++round) {
        Link_poll(1);
        if (made < CHANGES && Relay_routed() >= (made + 1) * EVERY) {
            ++made;
            const std::vector<uint8_t> put = Wire(
                UMSG_GLPUT, Fe_dbif(100), DBIF_ID, CMD_UNIT,
                {static_cast<uint8_t>(syst_uconn_vals & 0xFF), static_cast<uint8_t>(syst_uconn_vals >> 8),
                 GP_BYTE << 4 | 2, static_cast<uint8_t>(Slot_of(made)), 0,
                 static_cast<uint8_t>(Value_of(made)), 0, static_cast<uint8_t>(made)});
            ASSERT_TRUE(Link_poke(fe.out, "Zuv 81 Item", put.data(), put.size(), LINK_CF_TEXT, LINK_TIMEOUT_ASYNC));
        }
        ended = ended || waitpid(child, &status, WNOHANG) == child;
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(made, CHANGES);
    while (Link_poll(0) > 0) {
    }
    EXPECT_GT(Link_dropped_requests(), 0u);   // the flood overflowed its own queue
    Settle_link();
    for (int k = 1; k <= CHANGES; ++k)
        EXPECT_EQ(pv::syst_uconn_vals(Slot_of(k) - 1, Value_of(k) - 1), k) << "change " << k;
}

// A front end sends more changes than its controller's queue for it holds before the controller
// serves them: the oldest are dropped there, the front end is told which, and it sends the
// elements they carried again with their present values, so that both units agree.
TEST_F(Dde, AFrontEndWhosePutsAreDroppedIsToldAndSendsThemAgain)
{
    ASSERT_TRUE(Relay_start(nullptr));
    // The controller: a program whose main loop is slow (posted callbacks).
    PLAYER ctl;
    ctl.inst = Link_initialize(Player_callback, &ctl, LINK_DISPATCH_POSTED);
    ASSERT_TRUE(Link_name_service(ctl.inst, "VUD 81", true));
    ctl.out = Link_connect(ctl.inst, "ZAR 46", "MsgTopic");
    Settle_link();
    // This program is the front end 100 on port 1, connected.
    Start_front_end(100, 1);
    Dde_configure(0, 0);
    Dde_init();
    Settle_link();
    ASSERT_NE(hconv_46, 0u);
    pv::syst_num_of_connected_units() = 2;

    // Early changes of their own elements, then many of one element.
    std::vector<std::vector<uint8_t>> early;
    early.push_back(Queued_item([] { Gl_putval(70000, syst_uconn_vals, 3, 2); }));
    early.push_back(Queued_item([] { Gl_putfval(-12.3, rfsg_temp_target, 2); }));
    early.push_back(Queued_item([] { char n[] = "Dairy"; Gl_puts(n, rfsg_edited_name, 4); }));
    for (const std::vector<uint8_t>& item : early)
        ASSERT_FALSE(item.empty());
    Global_put_flush();
    constexpr int LATER = 400;
    for (int k = 1; k <= LATER; ++k) {
        Gl_putval(k, syst_uconn_vals, 1, 1);
        Global_put_flush();
        Link_poll(0);
    }
    while (Link_poll(0) > 0) {
    }
    Console();
    Settle_link();
    const std::string out = Console();
    EXPECT_NE(out.find("ERROR: global puts to unit 0 were dropped on the way (the link was busy)"),
              std::string::npos) << out;
    const std::vector<MSG_BUF> puts = Of_code(ctl, UMSG_GLPUT);
    for (size_t i = 0; i < early.size(); ++i)
        EXPECT_TRUE(Carried(puts, early[i])) << "early change " << i;
    // The element changed last arrives with its last value.
    const std::vector<uint8_t> last = {static_cast<uint8_t>(syst_uconn_vals & 0xFF),
                                       static_cast<uint8_t>(syst_uconn_vals >> 8), GP_SWORD << 4 | 2, 1, 0, 1, 0,
                                       static_cast<uint8_t>(LATER & 0xFF), static_cast<uint8_t>(LATER >> 8)};
    EXPECT_TRUE(Carried(puts, last));
    Link_uninitialize(ctl.inst);
}

// The relay logs who connects and what it refuses, and counts what it passes on: a busy link
// writes no line per message.
TEST_F(Dde, TheRelayLogsConnectionsAndRefusalsAndCountsMessages)
{
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(Relay_start(log));
    Controller_up();
    Player_start(&fe, "Zuv 81");
    fe.out = Link_connect(fe.inst, "ZAR 46", "MsgTopic");
    Settle_link();
    constexpr int SENT = 500;
    const long routed = Relay_routed(), dropped = Relay_dropped();
    for (int k = 0; k < SENT; ++k)
        Fe_poke(Wire(UMSG_PEER_CONNECTED, Fe_dbif(100), DBIF_ID, CMD_UNIT, {}));
    for (int k = 0; k < SENT; ++k)
        Fe_poke(Wire(UMSG_PEER_CONNECTED, Fe_dbif(101), DBIF_ID, CMD_UNIT, {}));
    EXPECT_EQ(Relay_routed(), routed + SENT);
    EXPECT_EQ(Relay_dropped(), dropped + SENT);
    Link_disconnect(fe.out);
    Settle_link();
    std::rewind(log);
    std::string text;
    char line[512];
    int lines = 0;
    while (std::fgets(line, sizeof line, log)) {
        text += line;
        ++lines;
    }
    std::fclose(log);
    EXPECT_LE(lines, 8) << text;
    EXPECT_NE(text.find("relay: Zuv 81 connected\n"), std::string::npos) << text;
    EXPECT_NE(text.find("relay: Zuv 81 speaks for unit 100 port 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("relay: refused a message of Zuv 81: it claims unit 101 port 1, but speaks for unit "
                        "100 port 1 (later ones of this kind are counted)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("relay: Zuv 81 left (conversation ended): 500 messages passed on, 500 not\n"),
              std::string::npos)
        << text;
}

namespace {
// A silent peer of the relay made of raw sockets of this process: its service `name` (never
// served) and its connection into the relay.
struct RAW_PEER {
    int listener = -1;
    int fd = -1;
};
RAW_PEER Raw_peer(const std::string& dir, const std::string& name)
{
    RAW_PEER p;
    p.listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s/%s", dir.c_str(), name.c_str());
    if (bind(p.listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(p.listener, 4) != 0)
        return p;
    p.fd = Raw_connect(dir, "ZAR 46");
    const std::vector<uint8_t> hello = Connect_frame("ZAR 46", "MsgTopic", name.c_str());
    if (p.fd >= 0 && write(p.fd, hello.data(), hello.size()) != static_cast<ssize_t>(hello.size()))
        p.fd = -1;
    return p;
}
}  // namespace

// Every place of the relay taken by silent peers: one of the programs' own services gets in at
// once, another program only when a peer has been silent for RELAY_IDLE_MS.
TEST_F(Dde, WhenTheRelayIsFullIdlePeersGiveWay)
{
    ASSERT_TRUE(Relay_start(nullptr));
    constexpr int PLACES = 16;
    std::vector<RAW_PEER> raw;
    for (int k = 1; k <= PLACES; ++k) {
        raw.push_back(Raw_peer(dir.Path(), "Idle " + std::to_string(k)));
        ASSERT_GE(raw.back().fd, 0);
        Settle_link();
    }
    ASSERT_EQ(Relay_peer_count(), PLACES);
    // Another program that is not one of the simulators' own is refused while all are fresh.
    raw.push_back(Raw_peer(dir.Path(), "Other 1"));
    Settle_link();
    char b;
    EXPECT_EQ(recv(raw.back().fd, &b, 1, MSG_DONTWAIT), 0);   // refused: closed
    // A front end gets in: the longest silent of the others gives way.
    Player_start(&fe, "Zuv 81");
    fe.out = Link_connect(fe.inst, "ZAR 46", "MsgTopic");
    Settle_link();
    EXPECT_EQ(Relay_peer_count(), PLACES);
    EXPECT_EQ(recv(raw[0].fd, &b, 1, MSG_DONTWAIT), 0);      // "Idle 1" gave way
    EXPECT_LT(recv(raw[1].fd, &b, 1, MSG_DONTWAIT), 0);      // "Idle 2" stays
    Fe_poke(Wire(UMSG_PEER_CONNECTED, Fe_dbif(100), DBIF_ID, CMD_UNIT, {}));
    // Silent long enough, any peer but a busy one gives way to any newcomer.
    Host_clock_advance(RELAY_IDLE_MS);
    Fe_poke(Wire(UMSG_PEER_CONNECTED, Fe_dbif(100), DBIF_ID, CMD_UNIT, {}));
    raw.push_back(Raw_peer(dir.Path(), "Other 2"));
    Settle_link();
    EXPECT_EQ(Relay_peer_count(), PLACES);
    EXPECT_LT(recv(raw.back().fd, &b, 1, MSG_DONTWAIT), 0);   // accepted: open
    EXPECT_EQ(recv(raw[1].fd, &b, 1, MSG_DONTWAIT), 0);      // "Idle 2" gave way
    EXPECT_FALSE(fe.disconnected);
    for (const RAW_PEER& p : raw) {
        close(p.fd);
        close(p.listener);
    }
}

// A front end that speaks before the controller is there: its messages are counted and go
// nowhere; once the controller has started, its next message opens its conversation into the
// controller and is served.  When the controller ends and starts again, the same happens.
TEST_F(Dde, AFrontEndReachesAControllerThatStartsLater)
{
    ASSERT_TRUE(Relay_start(nullptr));
    Player_start(&fe, "Zuv 81");
    fe.out = Link_connect(fe.inst, "ZAR 46", "MsgTopic");
    Settle_link();
    std::vector<uint8_t> version(4);
    std::memcpy(version.data(), &sram.version, 4);
    const std::vector<uint8_t> request = Wire(UMSG_CONNECT_REQUEST, Fe_dbif(100), DBIF_ID, CMD_UNIT, version, 1, 7);
    const long dropped = Relay_dropped();
    Fe_poke(request);
    EXPECT_EQ(Relay_dropped(), dropped + 1);
    EXPECT_TRUE(fe.messages.empty());

    Controller_up();
    Fe_poke(request);
    EXPECT_EQ(Of_code(fe, UMSG_CMD_8008).size(), 1u);
    EXPECT_EQ(Of_code(fe, UMSG_DB_LOAD_TO_46).size(), 1u);

    // The controller's link ends and starts again: the front end's next request opens a new
    // conversation into it and is answered (the controller of this process keeps its connection
    // table, so the answer is that no connection is free).
    Dde_shutdown();
    Settle_link();
    EXPECT_FALSE(fe.disconnected);
    fe.messages.clear();
    Controller_up();
    Fe_poke(request);
    ASSERT_EQ(fe.messages.size(), 1u);
    EXPECT_EQ(fe.messages[0].destination, Fe_dbif(100));
    EXPECT_NE(Console().find("Error: NO_AVAILABLE_CONNECTIONS"), std::string::npos);
    EXPECT_FALSE(fe.disconnected);
}

namespace {
// A program of this process joined to the relay under `service`.
void Join(PLAYER* p, const char* service)
{
    Player_start(p, service);
    p->out = Link_connect(p->inst, "ZAR 46", "MsgTopic");
    Settle_link();
}

void Poke_as(const PLAYER& p, const std::vector<uint8_t>& wire)
{
    ASSERT_TRUE(Link_poke(p.out, "Zuv 81 Item", wire.data(), wire.size(), LINK_CF_TEXT, LINK_TIMEOUT_ASYNC));
    Settle_link();
}

std::string Read_log(FILE* log)
{
    std::fflush(log);
    std::rewind(log);
    std::string text;
    char line[512];
    while (std::fgets(line, sizeof line, log))
        text += line;
    return text;
}

size_t Count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
}  // namespace

// A program that joins the relay under a service name of its own is carried nothing: it cannot
// speak for an unused front-end address (unit 150 on the local port, or unit 100 on port 2 beside
// a front end on port 1).  A program under a front end's name reaches the controller.
TEST_F(Dde, OnlyTheProgramsFrontEndsSpeakForFrontEnds)
{
    ASSERT_TRUE(Relay_start(nullptr));
    PLAYER ctl, evil, other;
    Join(&ctl, "VUD 81");
    Join(&fe, "Zuv 81");
    Join(&evil, "Evil 1");
    Fe_poke(Wire(UMSG_PEER_CONNECTED, Fe_dbif(100), DBIF_ID, CMD_UNIT, {}, 1));
    ASSERT_EQ(Of_code(ctl, UMSG_PEER_CONNECTED).size(), 1u);
    const long dropped = Relay_dropped();
    Poke_as(evil, Wire(UMSG_PARAM, Fe_dbif(150), DBIF_ID, CMD_WRITE, {4, 0, 0x76, 0x13}, 0));
    Poke_as(evil, Wire(UMSG_DB_CLEAR, Fe_dbif(100), DBIF_ID, CMD_WRITE, {}, 2));
    Poke_as(evil, Wire(UMSG_RUN81, Fe_dbif(150), OFFL_ID, CMD_UNIT, {'D', 'I', 'R', 0}, 0));
    const uint8_t percent = 100;
    ASSERT_TRUE(Link_poke(evil.out, "Percentage", &percent, 1, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC));
    Settle_link();
    EXPECT_EQ(Relay_dropped(), dropped + 4);
    EXPECT_EQ(ctl.messages.size(), 1u);
    // Under a front end's name the relay carries it; the controller decides what it serves.
    Join(&other, "Zuv 817");
    Poke_as(other, Wire(UMSG_PEER_CONNECTED, Fe_dbif(100), DBIF_ID, CMD_UNIT, {}, 2));
    EXPECT_EQ(Of_code(ctl, UMSG_PEER_CONNECTED).size(), 2u);
    for (PLAYER* p : {&ctl, &evil, &other})
        Link_uninitialize(p->inst);
}

// A program of the user takes a front end's address and falls silent: the front end is refused
// it, is told so (and asks again every keep-alive period), and gets it once the program has said
// nothing for two keep-alive periods.
TEST_F(Dde, AnAddressWhoseProgramFallsSilentIsFreedAndARefusedFrontEndIsTold)
{
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(Relay_start(log));
    PLAYER ctl, squatter;
    Join(&ctl, "VUD 81");
    Join(&squatter, "Zuv 817");
    Poke_as(squatter, Wire(UMSG_PEER_CONNECTED, Fe_dbif(100), DBIF_ID, CMD_UNIT, {}, 1));
    Join(&fe, "Zuv 81");
    std::vector<uint8_t> version(4);
    std::memcpy(version.data(), &sram.version, 4);
    // The program sends its connect request from its system monitor.
    const uint16_t smon = 100 << 8 | SMON_ID;
    const std::vector<uint8_t> request = Wire(UMSG_CONNECT_REQUEST, smon, DBIF_ID, CMD_UNIT, version, 1, 7);
    ctl.messages.clear();
    Fe_poke(request);
    EXPECT_TRUE(ctl.messages.empty());
    // Told as the controller tells a front end whose connection is not free yet: DBIF to DBIF.
    std::vector<MSG_BUF> told = Of_code(fe, UMSG_CMD_ERROR);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].source, DBIF_ID);
    EXPECT_EQ(told[0].destination, Fe_dbif(100));
    EXPECT_EQ(told[0].tag, 7);
    EXPECT_EQ(Msg_port(&told[0]), 1);
    EXPECT_EQ(told[0].payload[0], UERR_UNIT_ALREADY_CONNECTED);
    EXPECT_STREQ(reinterpret_cast<const char*>(told[0].payload + 1), "unit 100 port 1 is held by another program");
    EXPECT_EQ(told[0].length, std::strlen("unit 100 port 1 is held by another program") + 2);

    // Silent for a little less than two periods the program keeps the address; then not.
    Host_clock_advance(RELAY_ADDRESS_IDLE_PERIODS * RELAY_KEEP_ALIVE_MS - 1);
    Fe_poke(request);
    EXPECT_TRUE(ctl.messages.empty());
    EXPECT_EQ(Of_code(fe, UMSG_CMD_ERROR).size(), 2u);
    Host_clock_advance(1);
    Fe_poke(request);
    ASSERT_EQ(Of_code(ctl, UMSG_CONNECT_REQUEST).size(), 1u);
    EXPECT_EQ(Of_code(ctl, UMSG_CONNECT_REQUEST)[0].source, smon);
    // The program that spoke again finds the address taken; the controller answers the front end.
    Poke_as(squatter, Wire(UMSG_PEER_CONNECTED, Fe_dbif(100), DBIF_ID, CMD_UNIT, {}, 1));
    EXPECT_TRUE(Of_code(ctl, UMSG_PEER_CONNECTED).empty());
    const std::vector<uint8_t> keep_alive = Wire(UMSG_PEER_CONNECTED, DBIF_ID, Fe_dbif(100), CMD_UNIT, {}, 1);
    ASSERT_TRUE(Link_poke(ctl.out, "VUD 81 Item", keep_alive.data(), keep_alive.size(), LINK_CF_TEXT,
                          LINK_TIMEOUT_ASYNC));
    Settle_link();
    EXPECT_EQ(Of_code(fe, UMSG_PEER_CONNECTED).size(), 1u);
    EXPECT_TRUE(Of_code(squatter, UMSG_PEER_CONNECTED).empty());
    const std::string text = Read_log(log);
    std::fclose(log);
    EXPECT_NE(text.find("relay: told Zuv 81 that unit 100 port 1 is held\n"), std::string::npos) << text;
    EXPECT_NE(text.find("relay: Zuv 817 has sent nothing for 60 s: unit 100 port 1 is free\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("relay: refused a message of Zuv 817: it claims unit 100 port 1, which Zuv 81 speaks for"),
              std::string::npos) << text;
    for (PLAYER* p : {&ctl, &squatter})
        Link_uninitialize(p->inst);
}

// Refused connections are counted: the first is logged, then at most one line a minute sums up
// those since.
TEST_F(Dde, TheRelaySumsUpRefusedConnectionsOnceAMinute)
{
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(Relay_start(log));
    constexpr int REFUSED = 300;
    const std::vector<uint8_t> frame = Connect_frame("ZAR 46", "Other topic", "Other 1");
    for (int k = 0; k < REFUSED; ++k) {
        const int fd = Raw_connect(dir.Path(), "ZAR 46");
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
        Settle_link();
        close(fd);
    }
    Settle_link();
    EXPECT_EQ(Relay_refused_connections(), REFUSED);
    Host_clock_advance(RELAY_SUMMARY_MS - 1);
    Relay_tick();
    std::string text = Read_log(log);
    EXPECT_EQ(Count_of(text, "relay: refused "), 1u) << text;
    EXPECT_NE(text.find("relay: refused a conversation on ZAR 46 / Other topic\n"), std::string::npos) << text;
    Host_clock_advance(1);
    Relay_tick();
    text = Read_log(log);
    EXPECT_NE(text.find("relay: refused 299 connections or messages in the last 60 s; the last: a conversation on "
                        "ZAR 46 / Other topic\n"),
              std::string::npos)
        << text;
    // Nothing refused since: no more lines.
    Host_clock_advance(RELAY_SUMMARY_MS);
    Relay_tick();
    EXPECT_EQ(Count_of(Read_log(log), "relay: refused "), 2u);
    std::fclose(log);
}

// On the controller, a program that holds no connection reaches only DBIF and OFFL (which serve
// it what they serve an unconnected front end); no other task takes its messages, nor does a
// message of the link speak for the controller itself.
TEST_F(Dde, AnUnconnectedFrontEndReachesOnlyTheLinkTasks)
{
    ASSERT_TRUE(Relay_start(nullptr));
    Controller_up();
    Join(&fe, "Zuv 81");
    std::vector<uint8_t> set_time(12, 0);
    Console();
    Fe_poke(Wire(UMSG_SET_TIME, Fe_dbif(100), RTIM_ID, CMD_UNIT, set_time, 1));
    EXPECT_TRUE(rtim_received.empty());
    EXPECT_NE(Console().find("ERROR: DDE message 790 from unit 100 port 1 to 207 refused: only a connected front "
                             "end reaches that task"),
              std::string::npos);
    // Connected, it reaches the clock task.
    pv::syst_uconn_info(1) = Uconn_code(100, 1);
    Fe_poke(Wire(UMSG_SET_TIME, Fe_dbif(100), RTIM_ID, CMD_UNIT, set_time, 1));
    EXPECT_EQ(rtim_received.size(), 1u);
}
