// DBIF: the connect handshake and its refusals, keep-alive and the dropping of silent peers on
// both products, the requests DBIF answers itself, and the logging of messages it cannot place.
#include "tests/link/link_fixture.h"

#include "db/dbput.h"
#include "kernel/datetime.h"
#include "kernel/ktimer.h"

#include <iterator>

namespace {
constexpr uint16_t CTL_DBIF = DBIF_ID;                  // unit 0
uint16_t Fe_dbif(int unit) { return static_cast<uint16_t>(unit << 8 | DBIF_ID); }

std::vector<uint8_t> Version_bytes(int32_t v)
{
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

class Dbif : public LinkTest {};
}  // namespace

TEST_F(Dbif, AcceptedConnectRegistersTheFrontEndAndSendsTheIdentityBlock)
{
    Start_controller();
    pv::syst_81_cpu_type() = 0;
    std::strcpy(pv::quik_s81_fname8(0), "ZZ-00001");
    Receive(UMSG_CONNECT_REQUEST, Fe_dbif(100), CTL_DBIF, CMD_UNIT, Version_bytes(sram.version), 9, 1);

    EXPECT_EQ(pv::syst_uconn_info(1), 1 * 20 + 0);   // unit 100 on Ethernet port 1
    EXPECT_EQ(pv::syst_num_of_connected_units(), 2);
    EXPECT_EQ(xfer_slot, 1);
    const std::vector<MSG_BUF> started = Sent(UMSG_CMD_8008);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].destination, Fe_dbif(100));
    EXPECT_EQ(started[0].tag, 9);
    const std::vector<MSG_BUF> blocks = Sent(UMSG_DB_LOAD_TO_46);
    ASSERT_EQ(blocks.size(), 1u);
    const MSG_BUF& b = blocks[0];
    EXPECT_EQ(b.tag, 1);
    EXPECT_EQ(b.length, XFER_IDENTITY_LEN);
    EXPECT_EQ(b.source, CTL_DBIF);
    EXPECT_EQ(b.destination, Fe_dbif(100));
    EXPECT_EQ(Msg_port(&b), 1);
    EXPECT_EQ(Msg_mode(&b), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(b.payload + 16), "ZZ-00001");
    EXPECT_EQ(b.payload[26], 2);   // the front end's slot + 1

    // Unacknowledged, the block is resent every 20 s three times, then the front end is dropped.
    Clear_sent();
    Run_seconds(61);
    EXPECT_EQ(Sent(UMSG_DB_LOAD_TO_46).size(), 3u);
    Run_seconds(20);
    EXPECT_EQ(Sent(UMSG_DB_LOAD_TO_46).size(), 3u);
    ASSERT_EQ(Sent(UMSG_CMD_ERROR).size(), 1u);
    EXPECT_EQ(Sent(UMSG_CMD_ERROR)[0].payload[0], UERR_LOST_CONNECTION_TO_46);
    EXPECT_EQ(Sent(UMSG_PEER_DISCONNECTED).size(), 1u);
    EXPECT_EQ(pv::syst_uconn_info(1), UCONN_NONE);
    EXPECT_EQ(pv::syst_num_of_connected_units(), 1);
    EXPECT_FALSE(Xfer_running());
}

TEST_F(Dbif, ConnectRefusals)
{
    // Front ends of one controller share the address 100 and differ by their link port.
    Start_controller();
    const int32_t v = sram.version;
    struct Case {
        const char* what;
        int port;
        int32_t version;
        uint8_t status;   // 0: accepted
    } cases[] = {
        {"last digit differs", 1, v + 1, 0},
        {"tens digit differs", 2, v + 10, UERR_INCOMPATIBLE_VERSION},
        {"the same front end again", 1, v, UERR_UNIT_ALREADY_CONNECTED},
        {"second front end", 2, v, 0},
        {"third front end", 0, v, 0},
        {"fourth front end", 3, v, UERR_NO_AVAILABLE_CONNECTIONS},
    };
    for (const Case& c : cases) {
        Clear_sent();
        Console();
        Receive(UMSG_CONNECT_REQUEST, Fe_dbif(100), CTL_DBIF, CMD_UNIT, Version_bytes(c.version), 4,
                c.port);
        const std::vector<MSG_BUF> errors = Sent(UMSG_CMD_ERROR);
        if (c.status == 0) {
            EXPECT_TRUE(errors.empty()) << c.what;
            EXPECT_EQ(Sent(UMSG_CMD_8008).size(), 1u) << c.what;
            Ack_upload(100, c.port);
            EXPECT_FALSE(Xfer_running()) << c.what;
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0].payload[0], c.status) << c.what;
        EXPECT_EQ(errors[0].destination, Fe_dbif(100)) << c.what;
        EXPECT_EQ(Msg_port(&errors[0]), c.port) << c.what;
        EXPECT_EQ(errors[0].tag, 4) << c.what;
        const std::string want = c.status == UERR_INCOMPATIBLE_VERSION ? "Error: INCOMPATIBLE_VERSION\n"
                                 : c.status == UERR_UNIT_ALREADY_CONNECTED
                                     ? "Error: UNIT_ALREADY_CONNECTED\n"
                                     : "Error: NO_AVAILABLE_CONNECTIONS\n";
        EXPECT_EQ(Console(), want) << c.what;
    }
    EXPECT_EQ(pv::syst_num_of_connected_units(), 4);
    // A connect while a transfer runs finds no connection either.
    Receive(UMSG_PEER_DISCONNECTED, Fe_dbif(100), CTL_DBIF, CMD_UNIT, {}, 0, 2);
    Receive(UMSG_PEER_DISCONNECTED, Fe_dbif(100), CTL_DBIF, CMD_UNIT, {}, 0, 0);
    EXPECT_EQ(pv::syst_num_of_connected_units(), 2);
    Receive(UMSG_CONNECT_REQUEST, Fe_dbif(100), CTL_DBIF, CMD_UNIT, Version_bytes(v), 0, 2);
    EXPECT_TRUE(Xfer_running());
    Clear_sent();
    Receive(UMSG_CONNECT_REQUEST, Fe_dbif(100), CTL_DBIF, CMD_UNIT, Version_bytes(v), 0, 0);
    ASSERT_EQ(Sent(UMSG_CMD_ERROR).size(), 1u);
    EXPECT_EQ(Sent(UMSG_CMD_ERROR)[0].payload[0], UERR_NO_AVAILABLE_CONNECTIONS);
}

TEST_F(Dbif, ConnectFromAUnitThatIsNoFrontEndChangesNothing)
{
    Start_controller();
    Receive(UMSG_CONNECT_REQUEST, 5 << 8 | DBIF_ID, CTL_DBIF, CMD_UNIT, Version_bytes(sram.version));
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(pv::syst_uconn_info(s), UCONN_NONE);
    EXPECT_FALSE(Xfer_running());
    EXPECT_EQ(bad_msg_count, 1u);
}

TEST_F(Dbif, KeepAliveEveryThirtySecondsAndASilentFrontEndIsDropped)
{
    Start_controller();
    const int slot = Connect_front_end(100, 2);
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(sched_next, pv::syst_current_on_sec() + 30);
    Clear_sent();
    // Heard from at 0 s (the acknowledgement); silent from then on.
    int dropped_at = 0;
    for (int t = 1; t <= 300 && !dropped_at; ++t) {
        Run_seconds(1);
        if (pv::syst_uconn_info(slot) == UCONN_NONE)
            dropped_at = t;
    }
    EXPECT_GE(dropped_at, 120);
    EXPECT_LE(dropped_at, 240);
    EXPECT_EQ(pv::syst_auth_level(slot), AUTH_LEVEL_NONE);
    const std::vector<MSG_BUF> alive = Sent(UMSG_PEER_CONNECTED);
    EXPECT_EQ(static_cast<int>(alive.size()), (dropped_at - 1) / 30);   // none once it is dropped
    for (const MSG_BUF& m : alive) {
        EXPECT_EQ(m.destination, Fe_dbif(100));
        EXPECT_EQ(Msg_port(&m), 2);
        EXPECT_EQ(Msg_mode(&m), 0);
    }
    ASSERT_EQ(Sent(UMSG_CMD_ERROR).size(), 1u);
    EXPECT_EQ(Sent(UMSG_CMD_ERROR)[0].payload[0], UERR_LOST_CONNECTION_TO_46);
    EXPECT_EQ(Sent(UMSG_PEER_DISCONNECTED).size(), 1u);
    // With one unit left, nothing runs any more.
    Clear_sent();
    Run_seconds(300);
    EXPECT_TRUE(link_sent.empty());
    EXPECT_EQ(sched_next, SCHED_NEXT_STOPPED);
}

TEST_F(Dbif, AFrontEndThatKeepsTalkingStaysConnected)
{
    Start_controller();
    const int slot = Connect_front_end(100);
    for (int t = 0; t < 20; ++t) {
        Run_seconds(30);
        Receive(UMSG_PEER_CONNECTED, Fe_dbif(100), CTL_DBIF, CMD_UNIT, {}, 0, 1);
    }
    EXPECT_EQ(pv::syst_uconn_info(slot), Uconn_code(100, 1));
    EXPECT_TRUE(Sent(UMSG_PEER_DISCONNECTED).empty());
}

TEST_F(Dbif, WithOneUnitNoTimerRuns)
{
    Start_controller();
    Run_seconds(600);
    EXPECT_TRUE(link_sent.empty());
    EXPECT_EQ(sched_next, SCHED_NEXT_STOPPED);
    EXPECT_EQ(Timer_read(dbif_flush_timer), 0);
    EXPECT_EQ(Timer_read(dbif_sched_timer), 0);
}

TEST_F(Dbif, FrontEndConnectsOnTheIdentityBlockAndLeavesWhenTheControllerFallsSilent)
{
    Start_front_end(100, 1);
    std::vector<uint8_t> block(XFER_IDENTITY_LEN, 0);
    std::memcpy(block.data() + 16, "ZZ-00007", 9);
    block[25] = 0;   // a simulator
    block[26] = 3;   // slot 2
    const DATE_TIME when{5, 4, 3, 2, 1, 26, 5, 20};
    std::memcpy(block.data() + 27, &when, sizeof when);
    const int final_block = Feed_upload(block, 1);
    EXPECT_GT(final_block, 2);
    EXPECT_EQ(db_is_initialized, 1);

    EXPECT_EQ(this_uconn, 3);
    EXPECT_EQ(pv::syst_uconn_info(2), Uconn_code(100, 1));
    EXPECT_EQ(pv::syst_num_of_connected_units(), 2);
    EXPECT_STREQ(pv::quik_s81_fname8(0), "ZZ-00007");
    const std::vector<MSG_BUF> acks = Sent(UMSG_NEXT_BLOCK);
    ASSERT_EQ(acks.size(), static_cast<size_t>(final_block));
    for (int b = 2; b <= final_block; ++b)
        EXPECT_EQ(Bytes_of(acks[b - 1]), std::vector<uint8_t>{static_cast<uint8_t>(b)});
    EXPECT_EQ(Bytes_of(acks[0]), (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(acks[0].destination, CTL_DBIF);
    ASSERT_EQ(rtim_received.size(), 1u);
    EXPECT_EQ(rtim_received[0].code, UMSG_SET_TIME);
    EXPECT_EQ(std::memcmp(rtim_received[0].payload, &when, sizeof when), 0);

    // Keep-alive to the controller every 30 s; the controller's messages keep it connected.
    Clear_sent();
    for (int t = 0; t < 8; ++t) {
        Run_seconds(30);
        Receive(UMSG_PEER_CONNECTED, CTL_DBIF, Fe_dbif(100), CMD_UNIT, {}, 0, 1);
    }
    EXPECT_EQ(Sent(UMSG_PEER_CONNECTED).size(), 8u);
    EXPECT_EQ(link_exits, 0);
    // Silent: after at most two checks the front end tells itself and ends.
    Run_seconds(240);
    EXPECT_EQ(link_exits, 1);
    const std::vector<MSG_BUF> notice = Sent(UMSG_CMD_ERROR);
    ASSERT_EQ(notice.size(), 0u);   // addressed to its own unit: it stays here
}

TEST_F(Dbif, FrontEndEndsOnADisconnectFromItsController)
{
    Start_front_end();
    // From another front end or another controller: not its controller's word.
    Receive(UMSG_PEER_DISCONNECTED, Fe_dbif(101), Fe_dbif(100), CMD_UNIT, {}, 0, 1);
    Receive(UMSG_PEER_DISCONNECTED, static_cast<uint16_t>(3 << 8 | DBIF_ID), Fe_dbif(100), CMD_UNIT, {}, 0, 1);
    EXPECT_EQ(link_exits, 0);
    Receive(UMSG_PEER_DISCONNECTED, CTL_DBIF, Fe_dbif(100), CMD_UNIT);
    EXPECT_EQ(link_exits, 1);
}

TEST_F(Dbif, UnitListWriteAndRead)
{
    Start_controller();
    pv::syst_uconn_info(1) = Uconn_code(100, 0);   // the writer holds a connection
    Receive(UMSG_UNIT_LIST, 100 << 8 | MMIT_ID, CTL_DBIF, CMD_UNIT, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(pv::syst_num_of_qzc81s(), 10);
    EXPECT_EQ(pv::syst_address_of_qzc81(9), 10);
    // A short list without its end mark stores what it carries.
    Receive(UMSG_UNIT_LIST, 100 << 8 | MMIT_ID, CTL_DBIF, CMD_UNIT, {4, 5});
    EXPECT_EQ(pv::syst_num_of_qzc81s(), 2);
    Receive(UMSG_UNIT_LIST, 100 << 8 | MMIT_ID, CTL_DBIF, CMD_UNIT, {7, 0xFF, 9});
    EXPECT_EQ(pv::syst_num_of_qzc81s(), 1);
    Receive(UMSG_UNIT_LIST, 100 << 8 | MMIT_ID, CTL_DBIF, CMD_READ);
    std::vector<MSG_BUF> answers = Sent(UMSG_UNIT_LIST);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].destination, 100 << 8 | MMIT_ID);
    EXPECT_EQ(answers[0].command, CMD_WRITE);
    EXPECT_EQ(Bytes_of(answers[0]), (std::vector<uint8_t>{1, 7, 0xFF}));
    pv::syst_num_of_qzc81s() = 0;
    Receive(UMSG_UNIT_LIST, 100 << 8 | MMIT_ID, CTL_DBIF, CMD_READ);
    answers = Sent(UMSG_UNIT_LIST);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].command, CMD_NO_RECEIVER);
    EXPECT_EQ(answers[1].length, 0);
}

TEST_F(Dbif, UnitInfoAnswerAndTheVipLanguage)
{
    Start_controller();
    pv::syst_allow_unauth_man_defr() = 1;
    struct Case {
        std::vector<uint8_t> request;
        uint8_t lang;
    } cases[] = {{{0, 3}, 3}, {{0, 9}, 0}, {{1, 3}, 0}, {{0, 3, 7}, 0}};
    for (const Case& c : cases) {
        vip_lang = 5;
        Clear_sent();
        Receive(UMSG_UNIT_INFO, 100 << 8 | MMIT_ID, CTL_DBIF, CMD_READ, c.request, 6, 1);
        EXPECT_EQ(vip_lang, c.lang);
        const std::vector<MSG_BUF> a = Sent(UMSG_UNIT_INFO);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].command, CMD_WRITE);
        EXPECT_EQ(a[0].tag, 6);
        ASSERT_EQ(a[0].length, 102 + 20);
        EXPECT_EQ(a[0].payload[0], 0);
        EXPECT_EQ(a[0].payload[1], 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(a[0].payload + 102), 20),
                  " $ $ $ $ $ $ $ $ $ $");
    }
    std::strcpy(pv::raw::ethe_peer_ipaddresses(0), "10.0.0.17");
    Clear_sent();
    Receive(UMSG_UNIT_INFO, 100 << 8 | MMIT_ID, CTL_DBIF, CMD_READ, {0, 0});
    const MSG_BUF a = Sent(UMSG_UNIT_INFO).at(0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.payload + 102), a.length - 102),
              "10.0.0.17$ $ $ $ $ $ $ $ $ $");
}

TEST_F(Dbif, VipRequestsAsUnitLinkMessages)
{
    Start_controller();
    // Write: the frame is answered in place.
    std::vector<uint8_t> frame = {0, 0x5A, 0, 0, 15, 0, 0, 0};
    Receive(UMSG_VIP, 100 << 8 | DBIF_ID, CTL_DBIF, CMD_WRITE, frame, 2, 1);
    std::vector<MSG_BUF> a = Sent(UMSG_VIP);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].command, CMD_REPLY);
    EXPECT_EQ(Bytes_of(a[0]), (std::vector<uint8_t>{0, 0x5A, 8, 0, 15, 0, 0, 0}));
    EXPECT_EQ(Console(), "Db Interface received unknown VIP sub-code:15\n");
    // Read: this controller's address.
    Receive(UMSG_VIP, 100 << 8 | DBIF_ID, CTL_DBIF, CMD_READ, {}, 3, 1);
    a = Sent(UMSG_VIP);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].command, CMD_REPLY);
    EXPECT_EQ(Bytes_of(a[1]), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(Dbif, UnlistedMessagesAreCountedAndTheFirstTenLogged)
{
    Start_controller();
    for (int i = 0; i < 12; ++i)
        Receive(777, 100 << 8 | MMIT_ID, CTL_DBIF, CMD_UNIT, {}, static_cast<uint8_t>(i), 1);
    Receive(777, 100 << 8 | MMIT_ID, CTL_DBIF, CMD_READ, {}, 1, 1);
    Receive(777, 100 << 8 | MMIT_ID, CTL_DBIF, 99, {}, 1, 1);
    EXPECT_EQ(bad_msg_count, 14u);
    const std::string out = Console();
    size_t lines = 0;
    for (char ch : out)
        lines += ch == '\n';
    EXPECT_EQ(lines, 10u);
    EXPECT_NE(out.find("UNKNOWN WRITE FNC CODE (777) #=0: sndr=25801 rcvr=200, len=0\n"),
              std::string::npos);
    // Only the read went back (writes without an answer and replies do not).
    ASSERT_EQ(Sent(777).size(), 1u);
    EXPECT_EQ(Sent(777)[0].command, CMD_NO_RECEIVER);

    // An unhandled write that wants an answer goes back turned round, marked as having found no
    // receiver, so that the sender does not answer it in turn.
    bad_msg_count = 0;
    Clear_sent();
    Receive(777, 100 << 8 | MMIT_ID, CTL_DBIF, CMD_WRITE, {1, 2, 3}, 8, 1);
    const std::vector<MSG_BUF> back = Sent(777);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].destination, 100 << 8 | MMIT_ID);
    EXPECT_EQ(back[0].source, CTL_DBIF);
    EXPECT_EQ(back[0].command, CMD_NO_RECEIVER);
    EXPECT_EQ(Bytes_of(back[0]), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Console(), "UNKNOWN WRITE FNC CODE (777) #=8: sndr=25801 rcvr=200, len=3\n");
    Receive(UMSG_GLPUT, 100 << 8 | DBIF_ID, CTL_DBIF, CMD_NO_RECEIVER, {}, 4, 1);
    EXPECT_EQ(Console(), "Got a NO_RECEIVER msg: #=4: sndr=25800 rcvr=200, len=0\n");
    // One that claims to come from this DBIF itself is answered once, not for ever.
    bad_msg_count = 0;
    Clear_sent();
    Receive(777, CTL_DBIF, CTL_DBIF, CMD_WRITE, {}, 0, 0);
    EXPECT_TRUE(link_sent.empty());
    EXPECT_EQ(bad_msg_count, 2u);
    EXPECT_EQ(Console(), "UNKNOWN WRITE FNC CODE (777) #=0: sndr=200 rcvr=200, len=0\n"
                         "Got a NO_RECEIVER msg: #=0: sndr=200 rcvr=200, len=0\n");
}

TEST_F(Dbif, FrontEndRepliesToItsOwnRequests)
{
    Start_front_end();
    struct Case {
        uint16_t code;
        uint8_t command;
        uint8_t tag;
        std::vector<uint8_t> payload;
        const char* line;
    } cases[] = {
        {UMSG_NODE_RTC, CMD_REPLY, 2, {}, "WRITERTC request was successful\n"},
        {UMSG_NODE_59X, CMD_NODE_ACK, 2, {}, "WRITE59X request was successful\n"},
        {UMSG_NODE_RTC, 5, 1, {}, "ERROR from RTC (READRTC denied): 5\n"},
        {UMSG_NODE_59X, 7, 3, {}, "ERROR from QZC59X (WRITE59X denied): 7\n"},
        {UMSG_LOCAL_TO_46_ACK, CMD_REPLY, 0, {}, "READ81 request to Unit 0 was successfully returned\n"},
        {UMSG_LOCAL_TO_46_ACK, CMD_REPLY_TEXT, 0, {'N', 'o', '!', 'x'},
         "ERROR:  READ81 request to Unit 0 was denied:\n   No!"},
        {UMSG_LOCAL_TO_46_ACK, CMD_REPLY_TEXT, 0, {}, "ERROR:  READ81 request to Unit 0 was denied:\n   "},
        {UMSG_GLPUT, CMD_REPLY, 0, {}, "UNKNOWN CMDRET CODE(32): fnc=824 #=0: sndr=200 rcvr=25800, len=0\n"},
    };
    for (const Case& c : cases) {
        Console();
        Receive(c.code, CTL_DBIF, Fe_dbif(100), c.command, c.payload, c.tag, 1);
        EXPECT_EQ(Console(), c.line);
    }
    EXPECT_TRUE(link_sent.empty());
}

namespace {
// What the stand-ins of the controller's services did: one count for each request they served.
int served_requests = 0;
void Count_reset(MSG_BUF* m, int)
{
    ++served_requests;
    Release_buffer(m, DBIF_ID);
}
int32_t Count_params(MSG_BUF* m)
{
    ++served_requests;
    m->length = 0;
    return 0;
}
void Count_vip(VIP_REQUEST* r)
{
    ++served_requests;
    r->reply_len = 0;
}

// A code-828 write of a 4-byte integer parameter without indexes.
std::vector<uint8_t> Int_write(uint16_t pnum, int32_t value)
{
    constexpr uint8_t TYPE_INT = 4;
    constexpr size_t VALUE_AT = 12;   // the value follows the twelve bytes of the header
    std::vector<uint8_t> r(VALUE_AT + sizeof value, 0);
    r[0] = TYPE_INT;
    r[2] = static_cast<uint8_t>(pnum);
    r[3] = static_cast<uint8_t>(pnum >> 8);
    for (size_t i = 0; i < sizeof value; ++i)
        r[VALUE_AT + i] = static_cast<uint8_t>(value >> (8 * i));
    return r;
}
}  // namespace

// Another program on the link can name any front-end address that no front end holds: the
// controller serves it nothing that changes it, and says so once per request in its log; the same
// requests from the front end that holds a connection are served.
TEST_F(Dbif, ChangesAreServedOnlyForAFrontEndThatHoldsAConnection)
{
    Start_controller();
    pv::syst_uconn_info(1) = Uconn_code(100, 1);
    served_requests = 0;
    link_services.remote_reset = Count_reset;
    link_services.params_save = Count_params;
    link_services.params_load = Count_params;
    Vip_set_handler(32, Count_vip);
    // A lighting-zone command: zone 1 timed on, by a level and account the frame claims.
    const std::vector<uint8_t> lighting = {0, 0, 15, 0, 32, 0, 7, 0, 0, 0, 0, 1, 7, 3, 4};
    const std::vector<uint8_t> put = {static_cast<uint8_t>(erro_total_count & 0xFF),
                                      static_cast<uint8_t>(erro_total_count >> 8), GP_INT << 4, 0x39, 0x30, 0, 0};
    struct Case {
        const char* what;
        uint16_t code;
        uint8_t command;
        std::vector<uint8_t> payload;
        bool stand_in;   // served by a stand-in that counts
    } cases[] = {
        {"a parameter write (828)", UMSG_PARAM, CMD_WRITE, Int_write(erro_total_count, 1234), false},
        {"global puts (824)", UMSG_GLPUT, CMD_UNIT, put, false},
        {"a unit list (815)", UMSG_UNIT_LIST, CMD_WRITE, {1, 2, 0xFF}, false},
        {"a flash flag (818)", UMSG_59X_FLASH, CMD_READ, {}, false},
        {"a parameter file request", UMSG_DB_SAVE_PARAMS, CMD_WRITE, {0x76, 0x13}, true},
        {"a parameter file request", UMSG_DB_LOAD_PARAMS, CMD_WRITE, {}, true},
        {"a restart (830)", UMSG_RESET, CMD_WRITE, {}, true},
        {"a database clear (825)", UMSG_DB_CLEAR, CMD_WRITE, {}, true},
        {"a VIP command (880)", UMSG_VIP, CMD_WRITE, lighting, true},
    };
    // Unit 150 on the local port, and unit 100 on port 2 beside the connected one on port 1.
    const int strangers[][2] = {{150, 0}, {100, 2}};
    const int controllers = pv::syst_num_of_qzc81s();
    constexpr uint32_t LOGGED_FIRST = 10;   // then only every hundredth refusal is logged
    for (const auto& s : strangers) {
        for (const Case& c : cases) {
            Clear_sent();
            Console();
            Receive(c.code, Fe_dbif(s[0]), CTL_DBIF, c.command, c.payload, 0, s[1]);
            const std::string line = std::string("Refused ") + c.what + " from unit " + std::to_string(s[0]) +
                                     " port " + std::to_string(s[1]) + ": not a connected front end";
            EXPECT_EQ(Console().find(line) != std::string::npos, refused_changes <= LOGGED_FIRST) << line;
            // Answers reach a unit the router knows (not unit 150).
            const std::vector<MSG_BUF> back = Sent(c.code);
            if (s[0] != 100)
                EXPECT_TRUE(back.empty()) << c.what;
            else if (c.code == UMSG_VIP) {
                // Answered as a request that failed the frame checks: sub-code 0, no payload.
                ASSERT_EQ(back.size(), 1u);
                EXPECT_EQ(Bytes_of(back[0]), (std::vector<uint8_t>{0, 0, 8, 0, 0, 0, 0, 0}));
            } else if (c.command != CMD_UNIT) {
                // Told that nothing served it, with nothing carried back.
                ASSERT_EQ(back.size(), 1u) << c.what;
                EXPECT_EQ(back[0].command, CMD_NO_RECEIVER) << c.what;
                EXPECT_EQ(back[0].length, 0) << c.what;
            } else
                EXPECT_TRUE(back.empty()) << c.what;
        }
    }
    EXPECT_EQ(served_requests, 0);
    EXPECT_EQ(pv::erro_total_count(), 0);
    EXPECT_EQ(pv::syst_num_of_qzc81s(), controllers);
    EXPECT_EQ(pv::syst_qzc59x_flash_in_progress(), 0);
    EXPECT_EQ(refused_changes, 2 * std::size(cases));

    // VIP requests that only read are served for anyone.
    Clear_sent();
    Receive(UMSG_VIP, Fe_dbif(100), CTL_DBIF, CMD_WRITE, {0, 0, 8, 0, 21, 0, 0, 0}, 0, 2);
    ASSERT_EQ(Sent(UMSG_VIP).size(), 1u);
    EXPECT_EQ(Sent(UMSG_VIP)[0].payload[4], 21);

    // The connected front end is served.
    int stand_ins = 0;
    for (const Case& c : cases) {
        Receive(c.code, Fe_dbif(100), CTL_DBIF, c.command, c.payload, 0, 1);
        stand_ins += c.stand_in;
    }
    EXPECT_EQ(served_requests, stand_ins);
    EXPECT_EQ(pv::erro_total_count(), 12345);   // the global put came after the write
    EXPECT_EQ(pv::syst_num_of_qzc81s(), 2);
    EXPECT_EQ(pv::syst_qzc59x_flash_in_progress(), 1);
    EXPECT_EQ(refused_changes, 2 * std::size(cases));
}

// A front end takes a parameter write only from its controller and from itself.
TEST_F(Dbif, AFrontEndTakesChangesOnlyFromItsController)
{
    Start_front_end();
    Receive(UMSG_PARAM, Fe_dbif(101), Fe_dbif(100), CMD_UNIT, Int_write(erro_total_count, 99), 0, 1);
    EXPECT_EQ(pv::erro_total_count(), 0);
    EXPECT_NE(Console().find("Refused a parameter write (828) from unit 101 port 1: not this unit's controller"),
              std::string::npos);
    Receive(UMSG_PARAM, CTL_DBIF, Fe_dbif(100), CMD_UNIT, Int_write(erro_total_count, 77), 0, 1);
    EXPECT_EQ(pv::erro_total_count(), 77);
}
