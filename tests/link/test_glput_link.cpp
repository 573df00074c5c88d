// Global puts between units and remote parameter access: items received and stored, hostile
// item lists, the flush as code 824 to each peer, relaying between front ends, changes held back
// during a transfer, and code 828 reads and writes.
#include "tests/link/link_fixture.h"

#include "db/dbget.h"
#include "db/dbput.h"

#include <cmath>

namespace {
// The tests play one unit of the link: Receive hands it a message as if from a peer, Run_seconds
// lets its tasks work, and Sent returns what it sent out. Global puts are built as item lists with
// ITEMS, remote accesses with Param_record. Stored values are checked through the database or
// directly in pv, whose indexes start at 0 while those in messages and database calls start at 1.
// Clear_sent must come before a step whose messages are counted, or earlier traffic is counted
// too.
uint16_t Fe_dbif(int unit) { return static_cast<uint16_t>(unit << 8 | DBIF_ID); }

// Builder of item lists.
struct ITEMS {
    std::vector<uint8_t> b;
    // Appends one item and returns the builder for chaining. Neither the value's length nor the
    // index count is checked against the code, which lets the tests build malformed lists. The
    // count shares a byte with the code, so more than 15 indexes would spill into the code.
    ITEMS& Item(uint16_t pnum, uint8_t code, std::vector<uint16_t> idx, std::vector<uint8_t> value)
    {
        b.push_back(static_cast<uint8_t>(pnum));
        b.push_back(static_cast<uint8_t>(pnum >> 8));
        b.push_back(static_cast<uint8_t>(code << 4 | idx.size()));
        for (uint16_t i : idx) {
            b.push_back(static_cast<uint8_t>(i));
            b.push_back(static_cast<uint8_t>(i >> 8));
        }
        b.insert(b.end(), value.begin(), value.end());
        return *this;
    }
};

// The low n bytes of v, low byte first: Le(-123, 2) gives 85 ff. The 64-bit argument keeps the
// shift by 32 defined when five bytes are asked for.
std::vector<uint8_t> Le(int64_t v, int n)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

// A code-828 record.
std::vector<uint8_t> Param_record(uint8_t type, uint16_t pnum, std::vector<uint16_t> sel,
                                  std::vector<uint8_t> value = {})
{
    // Type, a zero byte, the number and four 16-bit selectors make a fixed head of 12 bytes; the
    // value, if there is one, starts at offset 12.
    std::vector<uint8_t> r = {type, 0, static_cast<uint8_t>(pnum), static_cast<uint8_t>(pnum >> 8)};
    // Missing selectors become 0, so the head keeps its length whatever the caller passes.
    sel.resize(4, 0);
    for (uint16_t s : sel) {
        r.push_back(static_cast<uint8_t>(s));
        r.push_back(static_cast<uint8_t>(s >> 8));
    }
    r.insert(r.end(), value.begin(), value.end());
    return r;
}

class GlputLink : public LinkTest {
protected:
    // The controller with a front end 100 on each of the given ports, connected.
    static void Controller_with(std::vector<int> ports)
    {
        Start_controller();
        // The order of the ports matters: the flush test expects its copies in the order of
        // connection.
        for (int p : ports)
            Connect_front_end(100, p);
        Run_seconds(2);   // the registrations reach the front ends
        Clear_sent();
    }
};
}  // namespace

TEST_F(GlputLink, ReceivedItemsAreStoredByTheirCode)
{
    Start_front_end();
    // -5 arrives as fb ff and must be sign-extended, while 40000 in the same width must not turn
    // negative; only the code tells them apart.
    struct Case {
        int32_t value;
        uint8_t code;
        int width;
    } ints[] = {{200, GP_BYTE, 1}, {-5, GP_SWORD, 2}, {40000, GP_WORD, 2}, {70000, GP_INT, 4}};
    for (const Case& c : ints) {
        ITEMS it;
        it.Item(erro_total_count, c.code, {}, Le(c.value, c.width));
        Receive(UMSG_GLPUT, DBIF_ID, Fe_dbif(100), CMD_UNIT, it.b);
        EXPECT_EQ(Db_getval(erro_total_count), c.value);
    }
    // Two items in one message: the second is found only if the first is consumed at its exact
    // length of 7 bytes.
    ITEMS it;
    it.Item(rfsg_temp_target, GP_TENTHS2, {3}, Le(-123, 2))
        .Item(rfsg_edited_name, GP_TEXT, {2}, {2, 'A', 'B'});
    Receive(UMSG_GLPUT, DBIF_ID, Fe_dbif(100), CMD_UNIT, it.b);
    EXPECT_NEAR(Db_getfval(rfsg_temp_target, 3), -12.3, 1e-4);
    EXPECT_STREQ(pv::rfsg_edited_name(1), "AB");
    // A received change is stored locally: nothing is queued to be sent on.
    EXPECT_EQ(gp_buf_len, 0);
}

TEST_F(GlputLink, AGlobalPutReachesTheOtherUnitUnchanged)
{
    // The sender's flushed buffer, received by a unit whose values differ.
    Controller_with({1});
    // One integer with two indexes, one float and one text cover three different value layouts in
    // a single message.
    EXPECT_EQ(Gl_putval(70000, syst_uconn_vals, 3, 2), DB_AOK);
    EXPECT_EQ(Gl_putfval(-12.3, rfsg_temp_target, 2), DB_AOK);
    char name[11] = "Low temp";
    EXPECT_EQ(Gl_puts(name, rfsg_edited_name, 4), DB_AOK);
    // No explicit flush: the queued changes leave by themselves while the time passes, gathered
    // into one message.
    Run_seconds(2);
    const std::vector<MSG_BUF> out = Sent(UMSG_GLPUT);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].destination, Fe_dbif(100));
    EXPECT_EQ(Msg_port(&out[0]), 1);
    EXPECT_EQ(out[0].source, DBIF_ID);
    // Clear the three elements directly, so that only the received message can bring the values
    // back.
    pv::syst_uconn_vals(2, 1) = 0;
    pv::rfsg_temp_target(1) = 0;
    pv::rfsg_edited_name(3)[0] = '\0';
    // Glput_receive takes a non-const message, and the list of sent ones is const.
    MSG_BUF copy = out[0];
    Glput_receive(&copy);
    EXPECT_EQ(pv::syst_uconn_vals(2, 1), 70000);
    EXPECT_NEAR(Db_getfval(rfsg_temp_target, 2), -12.3, 1e-4);
    EXPECT_STREQ(pv::rfsg_edited_name(3), "Low temp");
}

TEST_F(GlputLink, HostileItemListsStopWithoutHarm)
{
    Start_front_end();
    // Most cases put a good item before the odd one and another after it, each with its own total.
    // The total left at the end shows whether the walk stopped or went on: in the first case 11
    // means it stopped at the unlisted code, 12 would mean it went past it. Where the bad item is
    // the last one, the total shows that the earlier item was kept.
    struct Case {
        const char* what;
        ITEMS items;
        int32_t total_after;   // erro_total_count once the walk ended
    } cases[] = {
        {"unlisted type code ends the walk",
         ITEMS{}.Item(erro_total_count, GP_INT, {}, Le(11, 4)).Item(erro_total_count, 7, {}, {})
             .Item(erro_total_count, GP_INT, {}, Le(12, 4)),
         11},
        {"more than four indexes end the walk",
         ITEMS{}.Item(erro_total_count, GP_INT, {}, Le(21, 4))
             .Item(erro_total_count, GP_BYTE, {1, 1, 1, 1, 1}, {9})
             .Item(erro_total_count, GP_INT, {}, Le(22, 4)),
         21},
        {"a value beyond the end is not read",
         ITEMS{}.Item(erro_total_count, GP_INT, {}, Le(31, 4)).Item(erro_total_count, GP_INT, {}, {1, 2}),
         31},
        {"a text longer than the message is not read",
         ITEMS{}.Item(erro_total_count, GP_INT, {}, Le(41, 4)).Item(rfsg_edited_name, GP_TEXT, {1}, {200, 'x'}),
         41},
        {"a record of the wrong size is skipped",
         ITEMS{}.Item(refr_suct_dewpt, GP_RECORD, {}, {3, 1, 2, 3}).Item(erro_total_count, GP_INT, {}, Le(51, 4)),
         51},
        {"an index marker instead of an index is skipped",
         ITEMS{}.Item(erro_total_count, GP_INT, {0xffff}, Le(71, 4))
             .Item(erro_total_count, GP_INT, {0xfff9, 0x40}, Le(72, 4))
             .Item(erro_total_count, GP_INT, {}, Le(73, 4)),
         73},
        {"four indexes are read, and the walk goes on",
         ITEMS{}.Item(erro_total_count, GP_BYTE, {1, 2, 3, 4}, {0}).Item(erro_total_count, GP_INT, {}, Le(61, 4)),
         61},
    };
    for (const Case& c : cases) {
        // Start from 0, so that a total left by the previous case cannot pass for this one's.
        pv::erro_total_count() = 0;
        Receive(UMSG_GLPUT, DBIF_ID, Fe_dbif(100), CMD_UNIT, c.items.b);
        EXPECT_EQ(pv::erro_total_count(), c.total_after) << c.what;
    }
    // A payload length beyond the buffer is bounded by it.
    MSG_BUF m{};
    // No expectation follows: the call only has to return without reading outside the message.
    m.length = 0xFFFF;
    std::memset(m.payload, 0xFF, sizeof m.payload);
    Glput_receive(&m);
}

// A point-indexed element sent in the point form (the marker, the point, and its place in the
// point's row) is stored at that element; a marker where a point or an element index belongs
// selects several elements and is skipped.
TEST_F(GlputLink, PointFormItemsReachTheirElement)
{
    // D is a point number counted from 1, so its row in pv is D - 1; POINT is the marker that
    // announces the point form.
    constexpr uint16_t D = 12, POINT = 0xfffc;
    Start_front_end();
    struct Case {
        const char* what;
        std::vector<uint16_t> idx;
        int32_t element;   // 0-based in the point's row, -1 none stored
    } const cases[] = {
        {"the point alone: its first element", {POINT, D}, 0},
        {"the third slot of the point", {POINT, D, 3}, 2},
        {"every point: skipped", {POINT, 0xffff}, -1},
        {"every slot of the point: skipped", {POINT, D, 0xffff}, -1},
        {"the marker out of first place: skipped", {D, POINT}, -1},
    };
    for (const Case& c : cases) {
        // Clear all three slots, so that a value stored in the wrong one shows up as well.
        for (int32_t k = 0; k < 3; ++k)
            pv::almm_digi_cyc_count(D - 1, k) = 0;
        pv::erro_total_count() = 0;
        // The second item of the same message sets the total to 5, which proves that a skipped
        // item was still measured correctly.
        Receive(UMSG_GLPUT, DBIF_ID, Fe_dbif(100), CMD_UNIT,
                ITEMS{}.Item(almm_digi_cyc_count, GP_BYTE, c.idx, {7}).Item(erro_total_count, GP_INT, {}, Le(5, 4)).b);
        // With element -1 no slot matches, so all three must stay 0.
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(pv::almm_digi_cyc_count(D - 1, k), k == c.element ? 7 : 0) << c.what << ", slot " << k + 1;
        EXPECT_EQ(pv::erro_total_count(), 5) << c.what << ": the walk goes on";
    }
}

TEST_F(GlputLink, TheFlushGoesToEveryFrontEndAndTheirChangesToTheOthers)
{
    // All three front ends have unit number 100, so only the port tells their connections apart.
    // The count of 4 includes the controller itself.
    Controller_with({1, 2, 0});
    EXPECT_EQ(pv::syst_num_of_connected_units(), 4);
    Gl_putval(5, syst_uconn_vals, 1, 1);
    Run_seconds(2);
    std::vector<MSG_BUF> out = Sent(UMSG_GLPUT);
    ASSERT_EQ(out.size(), 3u);
    std::vector<int> ports;
    for (const MSG_BUF& m : out) {
        EXPECT_EQ(m.destination, Fe_dbif(100));
        ports.push_back(Msg_port(&m));
        EXPECT_EQ(Bytes_of(m), Bytes_of(out[0]));
    }
    EXPECT_EQ(ports, (std::vector<int>{1, 2, 0}));

    // A front end's change is stored and passed to the two others.
    Clear_sent();
    ITEMS it;
    it.Item(erro_total_count, GP_BYTE, {}, {77});
    // The last argument is the port of arrival. The change came in on port 2, so the copies go to
    // ports 1 and 0 only, unchanged and without waiting for a timed flush.
    Receive(UMSG_GLPUT, Fe_dbif(100), DBIF_ID, CMD_UNIT, it.b, 0, 2);
    EXPECT_EQ(pv::erro_total_count(), 77);
    out = Sent(UMSG_GLPUT);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(Msg_port(&out[0]), 1);
    EXPECT_EQ(Msg_port(&out[1]), 0);
    EXPECT_EQ(Bytes_of(out[0]), it.b);
    // One from a front end that holds no connection is ignored.
    Receive(UMSG_GLPUT, Fe_dbif(100), DBIF_ID, CMD_UNIT, ITEMS{}.Item(erro_total_count, GP_BYTE, {}, {88}).b,
            0, 3);
    EXPECT_EQ(pv::erro_total_count(), 77);
    Run_seconds(2);
}

TEST_F(GlputLink, ChangesMadeDuringATransferWaitForItsEnd)
{
    Controller_with({1});
    std::vector<uint8_t> version(4);
    std::memcpy(version.data(), &sram.version, 4);
    // A second front end asks to connect on port 2 with the controller's own version, which starts
    // the transfer to it.
    Receive(UMSG_CONNECT_REQUEST, Fe_dbif(100), DBIF_ID, CMD_UNIT, version, 0, 2);
    ASSERT_TRUE(Xfer_running());
    Gl_putval(6, syst_uconn_vals, 2, 1);
    // Twice the time in which the other tests see a flush go out, so an empty list means the
    // change is being held.
    Run_seconds(4);
    EXPECT_TRUE(Sent(UMSG_GLPUT).empty());
    Ack_upload(100, 2);
    EXPECT_FALSE(Xfer_running());
    EXPECT_GE(Sent(UMSG_GLPUT).size(), 2u);   // one copy to each front end
}

TEST_F(GlputLink, FrontEndSendsItsChangesToItsController)
{
    Start_front_end(100, 3);
    // Set by hand, because a flush with fewer than two units drops the queued changes.
    pv::syst_num_of_connected_units() = 2;
    Gl_putval(9, syst_uconn_vals, 1, 1);
    Global_put_flush();
    const std::vector<MSG_BUF> out = Sent(UMSG_GLPUT);
    ASSERT_EQ(out.size(), 1u);
    // The controller's unit byte is 0, so its address is the bare task number, while the front end
    // puts its own unit in the source.
    EXPECT_EQ(out[0].destination, DBIF_ID);
    EXPECT_EQ(out[0].source, Fe_dbif(100));
    EXPECT_EQ(Msg_port(&out[0]), 3);
    EXPECT_EQ(out[0].command, CMD_UNIT);
}

TEST_F(GlputLink, RemoteParameterWrites)
{
    Start_controller();
    pv::syst_uconn_info(1) = Uconn_code(100, 1);   // the writer holds a connection
    // The cases run in order: the first writes 1234, and each refused one after it must leave that
    // value standing. The value must have exactly the length of the type, so 5 bytes are refused
    // just as 2 are.
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        uint8_t status;
        int32_t total_after;
    } cases[] = {
        {"a matching length writes", Param_record(DB_INT, erro_total_count, {}, Le(1234, 4)), DB_AOK, 1234},
        {"a longer message writes nothing", Param_record(DB_INT, erro_total_count, {}, Le(99, 5)), DB_VAL, 1234},
        {"a shorter message writes nothing", Param_record(DB_INT, erro_total_count, {}, Le(99, 2)), DB_VAL, 1234},
        {"an unknown number", Param_record(DB_INT, 9998, {}, Le(99, 4)), DB_PNUM, 1234},
        {"a selector that would be a pointer", Param_record(DB_INT, erro_total_count, {0, 0xfff9, 4}, Le(99, 4)),
         DB_DIM, 1234},
        {"an unknown type", Param_record(9, erro_total_count, {}, Le(99, 4)), DB_TYPE, 1234},
    };
    for (const Case& c : cases) {
        Clear_sent();
        Receive(UMSG_PARAM, 100 << 8 | MMIT_ID, DBIF_ID, CMD_WRITE, c.record, 5, 1);
        const std::vector<MSG_BUF> a = Sent(UMSG_PARAM);
        ASSERT_EQ(a.size(), 1u) << c.what;
        // The answer carries the status in its command field and goes back to the task that asked.
        EXPECT_EQ(a[0].command, c.status) << c.what;
        EXPECT_EQ(a[0].destination, 100 << 8 | MMIT_ID) << c.what;
        EXPECT_EQ(pv::erro_total_count(), c.total_after) << c.what;
    }
}

TEST_F(GlputLink, RemoteParameterReads)
{
    Start_front_end();
    pv::erro_total_count() = 4321;
    // Stored in tenths at pv index 2; the read by index 3 must return it as the float -5.5.
    pv::rfsg_temp_target(2) = -55;
    sram.ver_ext = 0x01020304;
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        uint8_t status;
        // An empty value with DB_AOK marks the float case, which is compared with a tolerance
        // instead of byte by byte.
        std::vector<uint8_t> value;
    } cases[] = {
        {"an integer", Param_record(DB_INT, erro_total_count, {}), DB_AOK, Le(4321, 4)},
        {"a float by its index", Param_record(DB_FLOAT, rfsg_temp_target, {0, 3}), DB_AOK, {}},
        {"the layout version", Param_record(DB_INT, 1001, {}), DB_AOK, Le(0x01020304, 4)},
        {"an unknown number", Param_record(DB_INT, 9998, {}), DB_PNUM, {}},
        {"a selection larger than the message", Param_record(DB_INT, 7652, {0, 0xffff}), DB_BUFLEN, {}},
        {"a selector that would be a pointer", Param_record(DB_INT, erro_total_count, {0xfffb}), DB_DIM, {}},
    };
    for (const Case& c : cases) {
        Clear_sent();
        Receive(UMSG_PARAM, MMIT_ID, Fe_dbif(100), CMD_READ, c.record, 1, 1);
        const std::vector<MSG_BUF> a = Sent(UMSG_PARAM);
        ASSERT_EQ(a.size(), 1u) << c.what;
        EXPECT_EQ(a[0].command, c.status) << c.what;
        // A refused read answers with the status alone, without even the 12-byte head.
        if (c.status != DB_AOK) {
            EXPECT_EQ(a[0].length, 0) << c.what;
            continue;
        }
        if (c.value.empty()) {
            ASSERT_EQ(a[0].length, 16) << c.what;
            float f;
            std::memcpy(&f, a[0].payload + 12, 4);
            EXPECT_NEAR(f, -5.5, 1e-4) << c.what;
            continue;
        }
        // The value follows a 12-byte head, so an integer answer has 16 bytes.
        EXPECT_EQ(a[0].length, 12 + c.value.size()) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(a[0].payload + 12, a[0].payload + a[0].length), c.value) << c.what;
    }
}
