// Database transfers: the upload's stream and its acknowledgements, resends against a silent
// front end, the quick-upload record levels, the front end's checks of the blocks it gets, and
// LOCAL_TO_46 on both sides.
#include "tests/link/link_fixture.h"

#include "db/dbput.h"
#include "db/dbcalcorder.h"
#include "db/startup/dbstream.h"
#include "kernel/util.h"

#include <utility>

namespace {
constexpr uint16_t CTL_DBIF = DBIF_ID;   // unit 0
uint16_t Fe_dbif(int unit) { return static_cast<uint16_t>(unit << 8 | DBIF_ID); }

std::vector<uint8_t> Version_bytes()
{
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &sram.version, 4);
    return b;
}

// A list as another unit sends it: 16-bit words, high byte first.
std::vector<uint8_t> Wire_list(std::initializer_list<uint16_t> words)
{
    std::vector<uint8_t> b;
    for (uint16_t w : words) {
        b.push_back(static_cast<uint8_t>(w >> 8));
        b.push_back(static_cast<uint8_t>(w));
    }
    return b;
}

class Xfer : public LinkTest {
protected:
    // The 822 blocks sent to a front end since the record was cleared.
    // (Front ends of controller 0 are unit 100 on its ports.)
    static std::vector<MSG_BUF> Blocks_to(int port, uint16_t code = UMSG_DB_LOAD_TO_46)
    {
        Run_all_pending_tasks();
        std::vector<MSG_BUF> out;
        for (const MSG_BUF& m : Sent(code))
            if (m.destination >> 8 == 100 && Msg_port(&m) == port)
                out.push_back(m);
        return out;
    }
    static void Ack(uint8_t b, int port = 1, uint16_t code = UMSG_NEXT_BLOCK)
    {
        Receive(code, Fe_dbif(100), CTL_DBIF, CMD_UNIT, {b}, 0, port);
        Run_all_pending_tasks();
    }
    // Starts an upload to `unit` and acknowledges block 1 with record level rl: the final block.
    static int Upload_to(int port, uint16_t rl)
    {
        Clear_sent();
        Receive(UMSG_CONNECT_REQUEST, Fe_dbif(100), CTL_DBIF, CMD_UNIT, Version_bytes(), 0, port);
        Receive(UMSG_NEXT_BLOCK, Fe_dbif(100), CTL_DBIF, CMD_UNIT,
                {1, static_cast<uint8_t>(rl), static_cast<uint8_t>(rl >> 8)}, 0, port);
        Run_all_pending_tasks();
        return final_block;
    }
};
}  // namespace

TEST_F(Xfer, UploadAcknowledgements)
{
    Start_controller();
    Connect_front_end(100, 2);
    const int last = Upload_to(1, 0);
    ASSERT_GT(last, 2);
    ASSERT_LE(last, XFER_MBOX_SIZE);
    std::vector<MSG_BUF> blocks = Blocks_to(1);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].tag, 2);
    EXPECT_EQ(blocks[1].length, MSG_PAYLOAD_MAX);
    EXPECT_EQ(blocks[1].payload[XFER_FINAL_AT], last);   // the final number in byte 1
    Ack(2);
    Ack(2);   // repeated: nothing happens
    EXPECT_EQ(Blocks_to(1).size(), 3u);
    EXPECT_EQ(next_block, 3);
    // An acknowledgement from the other front end is ignored.
    Ack(7, 2);
    EXPECT_TRUE(Xfer_running());
    EXPECT_TRUE(Sent(UMSG_CMD_ERROR).empty());
    // Any other number ends the upload: 107 and the slot freed.
    Ack(9);
    EXPECT_FALSE(Xfer_running());
    ASSERT_EQ(Sent(UMSG_CMD_ERROR).size(), 1u);
    EXPECT_EQ(Sent(UMSG_CMD_ERROR)[0].payload[0], UERR_DATABASE_RETRIEVAL_ERROR);
    EXPECT_EQ(Conn_slot_of(100, 1), 0);
    EXPECT_NE(Conn_slot_of(100, 2), 0);
    EXPECT_EQ(pv::info_test_flag(14), 1);

    // Acknowledged to its end, the upload ends; the last block is the short one.
    const int again = Upload_to(1, 0);
    for (int b = 2; b <= again; ++b)
        Ack(static_cast<uint8_t>(b));
    EXPECT_FALSE(Xfer_running());
    blocks = Blocks_to(1);
    EXPECT_EQ(blocks.back().tag, again);
    EXPECT_LT(blocks.back().length, MSG_PAYLOAD_MAX);
    EXPECT_EQ(pv::quik_upload_info(9), again);
}

TEST_F(Xfer, ASilentFrontEndGetsThreeResendsThenIsDroppedAndHeldPutsLeave)
{
    Start_controller();
    Connect_front_end(100, 2);
    Upload_to(1, 0);
    Ack(2);
    Ack(3);
    Gl_putval(6, syst_uconn_vals, 2, 1);
    Gl_putval(7, syst_uconn_vals, 2, 2);
    Clear_sent();
    Run_seconds(3 * 20 + 19);
    const std::vector<MSG_BUF> resent = Blocks_to(1);
    ASSERT_EQ(resent.size(), 3u);
    for (const MSG_BUF& m : resent)
        EXPECT_EQ(m.tag, 4);
    EXPECT_TRUE(Blocks_to(2, UMSG_GLPUT).empty());   // held while the transfer runs
    Run_seconds(1);
    EXPECT_FALSE(Xfer_running());
    EXPECT_EQ(pv::info_test_flag(17), 1);
    ASSERT_EQ(Sent(UMSG_CMD_ERROR).size(), 1u);
    EXPECT_EQ(Sent(UMSG_CMD_ERROR)[0].payload[0], UERR_LOST_CONNECTION_TO_46);
    EXPECT_EQ(Blocks_to(1, UMSG_PEER_DISCONNECTED).size(), 1u);
    EXPECT_EQ(Conn_slot_of(100, 1), 0);
    const std::vector<MSG_BUF> puts = Blocks_to(2, UMSG_GLPUT);
    ASSERT_FALSE(puts.empty());
    Run_seconds(2);
}

// A transfer shows its notice on the controller's own display while its stream is prepared:
// 256 with the text when the upload or LOCAL_TO_46 starts, 257 once the stream is queued, or
// when the transfer ends before that (a front end that never acknowledges block 1).
TEST_F(Xfer, TheControllersDisplayShowsTheNoticeWhileTheStreamIsPrepared)
{
    constexpr uint16_t OWN_MMI = MMIT_ID;   // unit 0
    Start_controller();
    Connect_front_end(100, 2);
    auto notices = [](uint16_t code) {
        std::vector<MSG_BUF> out;
        for (const MSG_BUF& m : Sent(code))
            if (m.destination == OWN_MMI)
                out.push_back(m);
        return out;
    };
    // A front end that never acknowledges block 1: the notice ends with the transfer.
    Clear_sent();
    Receive(UMSG_CONNECT_REQUEST, Fe_dbif(100), CTL_DBIF, CMD_UNIT, Version_bytes(), 0, 3);
    Run_all_pending_tasks();
    ASSERT_TRUE(Xfer_running());
    ASSERT_EQ(notices(UMSG_UPLOAD_NOTICE).size(), 1u);
    EXPECT_TRUE(notices(UMSG_UPLOAD_DONE).empty());
    Run_seconds(4 * 20);
    ASSERT_FALSE(Xfer_running());
    EXPECT_EQ(notices(UMSG_UPLOAD_DONE).size(), 1u);

    Clear_sent();
    Receive(UMSG_CONNECT_REQUEST, Fe_dbif(100), CTL_DBIF, CMD_UNIT, Version_bytes(), 0, 1);
    Run_all_pending_tasks();
    ASSERT_TRUE(Xfer_running());
    std::vector<MSG_BUF> start = notices(UMSG_UPLOAD_NOTICE);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].source, CTL_DBIF);
    EXPECT_EQ(start[0].payload[0], 8);
    EXPECT_EQ(start[0].payload[1], 11);
    int32_t kind = 0;
    std::memcpy(&kind, start[0].payload + 4, sizeof kind);
    EXPECT_EQ(kind, -1);
    const std::string text(reinterpret_cast<const char*>(start[0].payload + 8));
    EXPECT_EQ(text, "A remote QZA 46 is retrieving...");
    EXPECT_EQ(start[0].length, 8 + text.size());
    EXPECT_TRUE(notices(UMSG_UPLOAD_DONE).empty()) << "shown while block 1 waits";
    Ack(1);
    std::vector<MSG_BUF> done = notices(UMSG_UPLOAD_DONE);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].command, 2);
    EXPECT_EQ(done[0].length, 0);
    for (int b = 2; b <= final_block; ++b)
        Ack(static_cast<uint8_t>(b));
    EXPECT_FALSE(Xfer_running());
    EXPECT_EQ(notices(UMSG_UPLOAD_NOTICE).size(), 1u);
    EXPECT_EQ(notices(UMSG_UPLOAD_DONE).size(), 1u) << "ended once";

    // LOCAL_TO_46: the same notice while its blocks are prepared.
    Clear_sent();
    Receive(UMSG_REQUEST_81, Fe_dbif(100), CTL_DBIF, CMD_UNIT, Wire_list({9000, 99, 9156}), 5, 2);
    Run_all_pending_tasks();
    ASSERT_TRUE(Xfer_running());
    EXPECT_EQ(notices(UMSG_UPLOAD_NOTICE).size(), 1u);
    EXPECT_EQ(notices(UMSG_UPLOAD_DONE).size(), 1u);
}

TEST_F(Xfer, RecordLevels)
{
    Start_controller();
    pv::quik_rl_81() = 0xFFFF;
    pv::quik_prl(5) = 9;
    const int full = Upload_to(1, 0);
    EXPECT_NE(pv::quik_prl(5), 9);   // 0xFFFF reset the quick rows
    Receive(UMSG_PEER_DISCONNECTED, Fe_dbif(100), CTL_DBIF, CMD_UNIT, {}, 0, 1);
    ASSERT_FALSE(Xfer_running());
    const uint16_t level = pv::quik_rl_81();
    // A level not below the controller's gets everything.
    EXPECT_EQ(Upload_to(1, static_cast<uint16_t>(level + 5)), full);
    EXPECT_EQ(pv::quik_upload_info(5), 0);
    Receive(UMSG_PEER_DISCONNECTED, Fe_dbif(100), CTL_DBIF, CMD_UNIT, {}, 0, 1);
    // The level of the last upload: only the rows changed since.
    const int quick = Upload_to(1, pv::quik_rl_81());
    EXPECT_LT(quick, full);
    EXPECT_GE(quick, 2);
}

// A front end that loaded the controller's database derives what the loaded rows imply: the
// calculation order and the dependencies of the calculated points, and the points' tags.
TEST_F(Xfer, TheLoadedDatabaseRebuildsItsPointLinks)
{
    constexpr uint8_t OP_OI = 72, UNITS_DIGITAL = 2;
    Start_front_end(100, 1);
    // The controller's formulas: calculated point 1 uses point 2, point 2 uses point 3.
    for (int32_t c = 1; c <= 3; ++c)
        ASSERT_EQ(Db_putval(UNITS_DIGITAL, cal_formula_units, c), DB_AOK);
    for (const auto& [c, uses] : {std::pair<int32_t, int16_t>{1, -2}, {2, -3}}) {
        uint8_t line[8] = {OP_OI};
        std::memcpy(line + 2, &uses, sizeof uses);
        ASSERT_EQ(Db_puta(line, cal_formula_line, c, 1), DB_AOK);
    }
    // What the front end derived before: nothing.
    std::memset(pv::ptr::cal_depend_order(), 0, CMOPT_COUNT);
    std::memset(pv::ptr::cal_depend_per_calpt(), 0, 96 * 7 * sizeof(int32_t));
    std::vector<uint8_t> identity(XFER_IDENTITY_LEN, 0);
    identity[26] = 2;
    static int failures_shown = 0;
    failures_shown = 0;
    link_services.device_load_failures_show = [] { ++failures_shown; };
    Feed_upload(identity, 1);
    ASSERT_EQ(db_is_initialized, 1);
    EXPECT_EQ(failures_shown, 1) << "device files that did not load are reported once the list is built";
    std::vector<int> order;
    for (int32_t i = 0; i < CMOPT_COUNT && pv::cal_depend_order(i) != 0; ++i)
        order.push_back(pv::cal_depend_order(i));
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(Get_bit_msb(reinterpret_cast<const uint8_t*>(&pv::cal_depend_per_calpt(1, 0)), 0));
    EXPECT_TRUE(Get_bit_msb(reinterpret_cast<const uint8_t*>(&pv::cal_depend_per_calpt(2, 0)), 1));
}

TEST_F(Xfer, FrontEndChecksTheBlocksItGets)
{
    Start_front_end(100, 1);
    std::vector<uint8_t> identity(XFER_IDENTITY_LEN, 0);
    identity[25] = 1;   // not a simulator: a failed load reports and ends the program
    identity[26] = 2;
    struct Case {
        const char* what;
        uint8_t tag;
        uint8_t final_number;
    } cases[] = {
        {"final number 0", 2, 0},
        {"final number below the block", 2, 1},
        {"block out of order", 3, 9},
    };
    for (const Case& c : cases) {
        Start_front_end(100, 1);
        link_exits = 0;
        Clear_sent();
        Receive(UMSG_DB_LOAD_TO_46, CTL_DBIF, Fe_dbif(100), CMD_UNIT, identity, 1, 1);
        std::vector<uint8_t> block(MSG_PAYLOAD_MAX, 0);
        block[XFER_FINAL_AT] = c.final_number;
        Receive(UMSG_DB_LOAD_TO_46, CTL_DBIF, Fe_dbif(100), CMD_UNIT, block, c.tag, 1);
        const std::vector<MSG_BUF> acks = Sent(UMSG_NEXT_BLOCK);
        ASSERT_EQ(acks.size(), 2u) << c.what;
        EXPECT_EQ(acks[1].payload[0], 0) << c.what;
        EXPECT_EQ(link_exits, 1) << c.what;
        EXPECT_EQ(db_is_initialized, 0) << c.what;
    }
    // Blocks, disconnects and global puts from another unit than its controller are ignored.
    Start_front_end(100, 1);
    link_exits = 0;
    Clear_sent();
    const uint8_t before = last_block;
    for (uint16_t code : {UMSG_DB_LOAD_TO_46, UMSG_DB_LOCAL_TO_46, UMSG_PEER_DISCONNECTED})
        Receive(code, Fe_dbif(101), Fe_dbif(100), CMD_UNIT, identity, 1, 1);
    EXPECT_TRUE(link_sent.empty());
    EXPECT_EQ(link_exits, 0);
    EXPECT_EQ(last_block, before);
}

TEST_F(Xfer, LocalToFrontEndOnTheController)
{
    Start_controller();
    Connect_front_end(100, 1);
    Clear_sent();
    // History rows are local to each unit; the request comes from the front end's DBIF, tag 5.
    Receive(UMSG_REQUEST_81, Fe_dbif(100), CTL_DBIF, CMD_UNIT, Wire_list({9000, 99, 9156}), 5, 1);
    ASSERT_TRUE(Xfer_running());
    EXPECT_EQ(xfer_code, UMSG_REQUEST_81);
    std::vector<MSG_BUF> blocks = Sent(UMSG_DB_LOCAL_TO_46);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].tag, 1);
    EXPECT_EQ(blocks[0].destination, Fe_dbif(100));
    EXPECT_EQ(blocks[0].sub_address, DBIF_ID);
    EXPECT_EQ((blocks[0].flags >> 2) & 0x0F, 5);
    const int last = final_block;
    EXPECT_EQ(blocks[0].payload[XFER_FINAL_AT], last);
    for (int b = 1; b <= last; ++b)
        Ack(static_cast<uint8_t>(b), 1, UMSG_LOCAL_TO_46_ACK);
    EXPECT_FALSE(Xfer_running());

    // Texts: no local rows, and another transfer running.
    struct Case {
        std::vector<uint8_t> list;
        bool busy;
        const char* text;
    } cases[] = {
        {Wire_list({1010, 99, 1020}), false, "Error: No valid parameters in LOCAL_TO_46 request list"},
        {Wire_list({9000}), true, "Error: Another 46 is uploading"},
    };
    Connect_front_end(100, 2);
    for (const Case& c : cases) {
        if (c.busy) {
            Clear_sent();
            Receive(UMSG_CONNECT_REQUEST, Fe_dbif(100), CTL_DBIF, CMD_UNIT, Version_bytes(), 0, 3);
            ASSERT_TRUE(Xfer_running());
        }
        Clear_sent();
        Receive(UMSG_REQUEST_81, Fe_dbif(100), CTL_DBIF, CMD_UNIT, c.list, 3, 1);
        const std::vector<MSG_BUF> out = Blocks_to(1, UMSG_DB_LOCAL_TO_46);
        ASSERT_EQ(out.size(), 1u) << c.text;
        EXPECT_EQ(out[0].tag, XFER_ERROR_BLOCK);
        EXPECT_STREQ(reinterpret_cast<const char*>(out[0].payload), c.text);
        EXPECT_EQ(out[0].length, std::strlen(c.text) + 1);
    }
    Receive(UMSG_PEER_DISCONNECTED, Fe_dbif(100), CTL_DBIF, CMD_UNIT, {}, 0, 3);
    ASSERT_FALSE(Xfer_running());

    // A wrong acknowledgement: the error text is resent until 254 comes back.
    Receive(UMSG_REQUEST_81, Fe_dbif(100), CTL_DBIF, CMD_UNIT, Wire_list({1000, 99, 9999}), 0, 1);
    ASSERT_TRUE(Xfer_running());
    Clear_sent();
    Ack(7, 1, UMSG_LOCAL_TO_46_ACK);
    blocks = Blocks_to(1, UMSG_DB_LOCAL_TO_46);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].tag, XFER_ERROR_BLOCK);
    Run_seconds(20);
    EXPECT_EQ(Blocks_to(1, UMSG_DB_LOCAL_TO_46).size(), 2u);
    Ack(XFER_ERROR_BLOCK, 1, UMSG_LOCAL_TO_46_ACK);
    EXPECT_FALSE(Xfer_running());
}

TEST_F(Xfer, ParameterListRanges)
{
    // An undefined number as a bound: the defined rows between the two numbers.
    int undefined = 0;
    for (int p = 1001; p < 2000 && !undefined; ++p)
        if (Db_parm_index(p) < 0 && Db_parm_index(p - 1) >= 0)
            undefined = p;
    ASSERT_NE(undefined, 0);
    uint16_t out[XFER_LIST_MAX];
    const uint16_t from_undefined[] = {static_cast<uint16_t>(undefined), 99, static_cast<uint16_t>(undefined + 40)};
    int n = Xfer_param_list(from_undefined, 3, out, XFER_LIST_MAX, nullptr);
    ASSERT_GT(n, 0);
    EXPECT_GT(out[0], undefined);
    EXPECT_LE(out[n - 1], undefined + 40);
    const uint16_t to_undefined[] = {1000, 99, static_cast<uint16_t>(undefined)};
    n = Xfer_param_list(to_undefined, 3, out, XFER_LIST_MAX, nullptr);
    ASSERT_GT(n, 0);
    EXPECT_EQ(out[n - 1], undefined - 1);
    // 1000 THRU 9999 takes every row from 1000 on, once; duplicates and loose 99s add nothing.
    const uint16_t all[] = {1000, 99, 9999, 1010, 99};
    n = Xfer_param_list(all, 5, out, XFER_LIST_MAX, nullptr);
    EXPECT_EQ(n, PARM_DEF_COUNT - Db_parm_index(1000));
    for (int i = 1; i < n; ++i)
        EXPECT_LT(out[i - 1], out[i]);
}

TEST_F(Xfer, LocalToFrontEndOnTheFrontEnd)
{
    Start_front_end(100, 1);
    // The controller's blocks, made here from a list of history rows.
    static DB_STREAM stream;
    static unsigned char block[MSG_PAYLOAD_MAX];
    static uint16_t list[XFER_LIST_MAX + 1];
    const uint16_t words[] = {9000, 99, 9156};
    list[0] = static_cast<uint16_t>(Xfer_param_list(words, 3, list + 1, XFER_LIST_MAX, Xfer_local_row));
    ASSERT_GT(list[0], 0);
    ASSERT_EQ(Db_prepare_to_save(&stream, block, MSG_PAYLOAD_MAX, DB_SAVE_LIST, list), DB_AOK);
    std::vector<std::vector<uint8_t>> blocks;
    int32_t st;
    do {
        st = Db_save(&stream);
        blocks.emplace_back(block, block + (st == DB_STREAM_DONE ? stream.last_len : MSG_PAYLOAD_MAX));
    } while (st == DB_STREAM_MORE);
    blocks[0][XFER_FINAL_AT] = static_cast<uint8_t>(blocks.size());
    const uint16_t ldps = pv::hist_num_of_ldps();
    pv::hist_num_of_ldps() = static_cast<uint16_t>(ldps + 3);   // changed here, restored by the read
    Receive(UMSG_REQUEST_81, Fe_dbif(100), Fe_dbif(100), CMD_UNIT, {}, 0, 0);   // the local reset
    for (size_t i = 0; i < blocks.size(); ++i) {
        MSG_BUF* m = nullptr;
        ASSERT_TRUE(Get_buffer(POOL_TASK, &m));
        m->kind = MSG_DATA;
        m->code = UMSG_DB_LOCAL_TO_46;
        m->source = CTL_DBIF;
        m->destination = Fe_dbif(100);
        m->sub_address = DBIF_ID;
        m->tag = static_cast<uint8_t>(i + 1);
        m->flags = static_cast<uint8_t>(1 << 6 | 6 << 2 | 1);
        m->command = CMD_UNIT;
        m->length = static_cast<uint16_t>(blocks[i].size());
        std::memcpy(m->payload, blocks[i].data(), blocks[i].size());
        Send_task_msg(m);
    }
    Run_all_pending_tasks();
    EXPECT_EQ(pv::hist_num_of_ldps(), ldps);
    const std::vector<MSG_BUF> acks = Sent(UMSG_LOCAL_TO_46_ACK);
    ASSERT_EQ(acks.size(), blocks.size());
    EXPECT_EQ(acks.back().payload[0], blocks.size());
    EXPECT_NE(Console().find("READ81 request to Unit 0 was successfully returned\n"), std::string::npos);
}
