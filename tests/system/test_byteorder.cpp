// Link byte order: the swaps by message code, parameter records and value messages, node
// parameter items by their kind's list, the request copy to DBIF, the node traces, the unit
// identity, and payloads whose lengths or contents do not fit.
#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db_gen/pv.h"
#include "system/byteorder.h"
#include "kernel/kernel.h"
#include "nodes/nodekind.h"
#include "tests/support/fixture.h"
#include "tests/support/tasks.h"
#include "host/host_console.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

std::vector<MSG_BUF> to_dbif;

void Dbif_body(MSG_BUF* m)
{
    to_dbif.push_back(*m);
    Release_buffer(m, DBIF_ID);
}

// The payload 1, 2, 3, ... of n bytes.
Bytes Counting(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i + 1);
    return b;
}

// b with the fields (offset, width) reversed.
Bytes Swapped(Bytes b, const std::vector<std::pair<size_t, size_t>>& fields)
{
    for (auto [at, width] : fields) {
        for (size_t i = 0; i < width / 2; ++i)
            std::swap(b[at + i], b[at + width - 1 - i]);
    }
    return b;
}

template <class T>
void Put(Bytes* b, T v)
{
    uint8_t raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    b->insert(b->end(), raw, raw + sizeof v);
}

class ByteOrder : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            Db_set_row_default(i, DB_RESET_PLAIN);
        Db_bind_kernel_vars();
        to_dbif.clear();
        Install_task(DBIF_ID, Dbif_body);
        Task_system_init();
    }
    void TearDown() override
    {
        QzTest::TearDown();
        EXPECT_EQ(os_buffers_out, 0);
    }
    // A message on the heap, so that a walk past its end is caught.
    static std::unique_ptr<MSG_BUF> Msg(uint16_t code, const Bytes& payload, uint8_t tag = 0,
                                        uint8_t command = CMD_UNIT, uint16_t destination = 0x00C8)
    {
        auto m = std::make_unique<MSG_BUF>();
        std::memset(m.get(), 0, sizeof(MSG_BUF));
        m->kind = MSG_DATA;
        m->code = code;
        m->tag = tag;
        m->command = command;
        m->destination = destination;
        m->source = 12;   // node 12 of this unit, the sender of reads
        m->length = static_cast<uint16_t>(payload.size());
        std::memcpy(m->payload, payload.data(), payload.size());
        return m;
    }
    static Bytes Payload(const MSG_BUF& m, size_t n) { return Bytes(m.payload, m.payload + n); }
    static Bytes Converted(uint16_t code, const Bytes& in, int direction, uint8_t tag = 0,
                           uint8_t command = CMD_UNIT, uint16_t destination = 0x00C8)
    {
        auto m = Msg(code, in, tag, command, destination);
        Swap_msg_byte_order(m.get(), direction);
        return Payload(*m, in.size());
    }
};
}  // namespace

TEST_F(ByteOrder, PlainSwapsAndLayouts)
{
    uint8_t w[2] = {1, 2};
    Byte_swap_16(w);
    EXPECT_EQ(Bytes(w, w + 2), (Bytes{2, 1}));
    uint8_t l[4] = {1, 2, 3, 4};
    EXPECT_EQ(Byte_swap_32(l), l);
    EXPECT_EQ(Bytes(l, l + 4), (Bytes{4, 3, 2, 1}));
    Byte_swap_float(l);
    EXPECT_EQ(Bytes(l, l + 4), (Bytes{1, 2, 3, 4}));

    // A word, a byte, a long, an unknown code (neither swaps nor advances), a word.
    const uint8_t layout[] = {5, 2, 1, 4, 9, 2};
    Bytes r = Counting(9);
    Swap_by_layout(r.data(), r.size(), layout);
    EXPECT_EQ(r, Swapped(Counting(9), {{0, 2}, {3, 4}, {7, 2}}));
    // A field that does not lie within the record ends the walk.
    r = Counting(9);
    Swap_by_layout(r.data(), 8, layout);
    EXPECT_EQ(r, Swapped(Counting(9), {{0, 2}, {3, 4}}));
}

TEST_F(ByteOrder, UnitIdentityTravelsAsItsFourParameters)
{
    pv::quik_rl_81() = 0x1234;
    pv::quik_new_db_time() = 0x01020304;
    pv::quik_first_46_time() = -2;
    for (int i = 0; i < 6; ++i)
        pv::quik_81_neuron_id(i) = static_cast<uint8_t>(0xA0 + i);
    uint8_t rec[16];
    EXPECT_EQ(Get_unit_identity(rec), 16);
    EXPECT_EQ(Bytes(rec, rec + 16), (Bytes{0x34, 0x12, 4, 3, 2, 1, 0xfe, 0xff, 0xff, 0xff, 0xA0,
                                          0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
    rec[0] = 0x99;
    rec[15] = 0x11;
    rec[6] = 7;
    EXPECT_EQ(Set_unit_identity(rec), 16);
    EXPECT_EQ(pv::quik_rl_81(), 0x1299);
    EXPECT_EQ(pv::quik_first_46_time(), static_cast<int32_t>(0xffffff07));
    EXPECT_EQ(pv::quik_81_neuron_id(5), 0x11);
    EXPECT_EQ(Get_unit_identity(nullptr), 0);
    EXPECT_EQ(Set_unit_identity(nullptr), 0);
}

TEST_F(ByteOrder, OnlyDataMessagesWithAPayloadAreTouched)
{
    auto m = Msg(902, Counting(8));
    m->kind = MSG_TIMER;
    Swap_msg_byte_order(m.get(), MSG_OUTGOING);
    EXPECT_EQ(Payload(*m, 8), Counting(8));
    m->kind = MSG_DATA;
    m->length = 0;
    Swap_msg_byte_order(m.get(), MSG_OUTGOING);
    EXPECT_EQ(Payload(*m, 8), Counting(8));
    m->length = 8;
    Swap_msg_byte_order(m.get(), 2);   // no such direction
    EXPECT_EQ(Payload(*m, 8), Counting(8));
    Swap_msg_byte_order(nullptr, MSG_OUTGOING);
}

TEST_F(ByteOrder, FixedFieldsByCode)
{
    struct Case {
        uint16_t code;
        size_t length;
        uint8_t tag;
        int first_byte;   // -1: the counting payload's own
        bool outgoing_only;
        std::vector<std::pair<size_t, size_t>> fields;
    } cases[] = {
        {256, 8, 0, -1, false, {{4, 4}}},
        {821, 4, 0, -1, false, {{0, 4}}},
        {822, 39, 1, -1, false, {{0, 2}, {2, 4}, {6, 4}}},
        {822, 39, 0, -1, false, {}},
        {823, 3, 0, 1, false, {{1, 2}}},
        {823, 3, 0, 0, false, {}},
        {900, 20, 0, -1, false, {{0, 4}, {4, 4}, {8, 4}, {12, 2}, {16, 4}}},
        {901, 528, 0, -1, false, {{512, 4}, {516, 4}, {520, 4}, {524, 2}}},
        // Other lengths: the header, then every whole 32-bit number from 16 on.
        {900, 26, 0, -1, false, {{0, 4}, {4, 4}, {8, 4}, {12, 2}, {16, 4}, {20, 4}}},
        {900, 10, 0, -1, false, {{0, 4}, {4, 4}}},
        {902, 7, 0, -1, true, {{0, 2}, {2, 2}, {4, 2}}},
        {0x8009, 2, 0, -1, false, {{0, 2}}},
        {700, 8, 0, -1, false, {}},
    };
    for (const Case& c : cases) {
        Bytes in = Counting(c.length);
        if (c.first_byte >= 0)
            in[0] = static_cast<uint8_t>(c.first_byte);
        const Bytes want = Swapped(in, c.fields);
        EXPECT_EQ(Converted(c.code, in, MSG_OUTGOING, c.tag), want) << c.code << "/" << c.length;
        EXPECT_EQ(Converted(c.code, in, MSG_INCOMING, c.tag), c.outgoing_only ? in : want)
            << c.code << "/" << c.length;
    }
}

TEST_F(ByteOrder, LengthBeyondThePayloadIsBoundedByIt)
{
    auto m = Msg(902, Counting(MSG_PAYLOAD_MAX));
    m->length = 4000;
    Swap_msg_byte_order(m.get(), MSG_OUTGOING);
    Bytes want = Counting(MSG_PAYLOAD_MAX);
    for (size_t i = 0; i < want.size(); i += 2)
        std::swap(want[i], want[i + 1]);
    EXPECT_EQ(Payload(*m, MSG_PAYLOAD_MAX), want);
    m->code = 900;
    Swap_msg_byte_order(m.get(), MSG_INCOMING);   // the 528-byte form: header at 512
}

TEST_F(ByteOrder, ParameterRecords)
{
    Bytes host;
    // A word with two indexes.
    Put<uint16_t>(&host, 4806);
    host.push_back(1 << 4 | 2);
    Put<uint16_t>(&host, 3);
    Put<uint16_t>(&host, 0x0102);
    Put<uint16_t>(&host, 0xA1B2);
    // A byte, a text and an int.
    Put<uint16_t>(&host, 4809);
    host.push_back(0 << 4);
    host.push_back(0x77);
    Put<uint16_t>(&host, 1234);
    host.push_back(5 << 4);
    host.insert(host.end(), {3, 'a', 'b', 'c'});
    Put<uint16_t>(&host, 1235);
    host.push_back(15 << 4);
    Put<int32_t>(&host, -5);
    // A schedule record (two words and two bytes) and a record with no value bytes.
    Put<uint16_t>(&host, rtc_init_sched);
    host.push_back(6 << 4 | 1);
    Put<uint16_t>(&host, 2);
    host.push_back(6);
    Put<uint16_t>(&host, 480);
    Put<uint16_t>(&host, 1020);
    host.insert(host.end(), {1, 2});
    Put<uint16_t>(&host, 1236);
    host.push_back(9 << 4);

    const Bytes wire = Swapped(host, {{0, 2}, {3, 2}, {5, 2}, {7, 2}, {9, 2}, {13, 2}, {20, 2},
                                      {23, 4}, {27, 2}, {30, 2}, {33, 2}, {35, 2}, {39, 2}});
    EXPECT_EQ(Converted(824, host, MSG_OUTGOING), wire);
    // Incoming, the number that chooses the record's layout is read after its swap.
    EXPECT_EQ(Converted(824, wire, MSG_INCOMING), host);

    // A record cut short: the ones before it are converted, its partial value is left alone.
    Bytes cut(host.begin(), host.begin() + 24);
    EXPECT_EQ(Converted(824, cut, MSG_OUTGOING),
              Swapped(cut, {{0, 2}, {3, 2}, {5, 2}, {7, 2}, {9, 2}, {13, 2}, {20, 2}}));
    // A text whose length runs past the end.
    Bytes text = {0xD2, 0x04, 5 << 4, 200, 'x', 0x10, 0x20};
    EXPECT_EQ(Converted(824, text, MSG_OUTGOING), Swapped(text, {{0, 2}}));
}

TEST_F(ByteOrder, ParameterValueMessages)
{
    struct Case {
        uint8_t type;
        uint16_t pnum;
        size_t length;
        std::vector<std::pair<size_t, size_t>> value_fields;
    } cases[] = {
        {1, 1500, 18, {{12, 2}, {14, 2}, {16, 2}}},
        {3, 1500, 17, {{12, 2}, {14, 2}}},
        {2, 1500, 22, {{12, 4}, {16, 4}}},
        {4, 1500, 20, {{12, 4}, {16, 4}}},
        {15, 1500, 16, {{12, 4}}},
        {6, rtc_init_sched, 18, {{12, 2}, {14, 2}}},
        {5, 1500, 20, {}},
        {1, 1001, 16, {{12, 4}}},   // the version report: one 32-bit number whatever the type
    };
    for (const Case& c : cases) {
        Bytes host = Counting(c.length);
        host[0] = c.type;
        std::memcpy(&host[2], &c.pnum, 2);
        auto fields = c.value_fields;
        for (size_t at = 2; at <= 10; at += 2)
            fields.push_back({at, 2});
        const Bytes wire = Swapped(host, fields);
        EXPECT_EQ(Converted(828, host, MSG_OUTGOING), wire) << int(c.type) << "/" << c.pnum;
        EXPECT_EQ(Converted(828, wire, MSG_INCOMING), host) << int(c.type) << "/" << c.pnum;
    }
    // Shorter than its fixed words: only the whole ones.
    const Bytes shorty = Counting(5);
    EXPECT_EQ(Converted(828, shorty, MSG_OUTGOING), Swapped(shorty, {{2, 2}}));
}

TEST_F(ByteOrder, OutgoingRequestCopiesItselfToDbifFirst)
{
    this_unit_addr = 0;
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    m->kind = MSG_DATA;
    m->code = 831;
    m->source = 0x6400 | MMIT_ID;
    m->destination = 0x0000 | DBIF_ID;
    m->tag = 9;
    m->command = 0;
    Msg_set_port_mode(m, 2, 1);
    m->length = 5;
    const Bytes p = Counting(5);
    std::memcpy(m->payload, p.data(), p.size());

    Swap_msg_byte_order(m, MSG_OUTGOING);
    ASSERT_EQ(to_dbif.size(), 1u);
    const MSG_BUF& c = to_dbif[0];
    EXPECT_EQ(c.code, 831);
    EXPECT_EQ(c.destination, DBIF_ID);
    EXPECT_EQ(c.source, 0x6400 | MMIT_ID);
    EXPECT_EQ(c.tag, 9);
    EXPECT_EQ(c.command, CMD_UNIT);
    EXPECT_EQ(Msg_port(&c), 0);
    EXPECT_EQ(Msg_mode(&c), 1);
    EXPECT_EQ(c.length, 0);
    EXPECT_EQ(Payload(c, 5), p);   // unconverted
    EXPECT_EQ(Payload(*m, 5), Swapped(p, {{0, 2}, {2, 2}}));

    // Incoming: nothing, and no copy.
    Swap_msg_byte_order(m, MSG_INCOMING);
    EXPECT_EQ(to_dbif.size(), 1u);
    EXPECT_EQ(Payload(*m, 5), Swapped(p, {{0, 2}, {2, 2}}));
    Release_buffer(m, MMIT_ID);
}

TEST_F(ByteOrder, NodeItemsFollowTheirKindsList)
{
    // Kind "59X": a byte (9), a word (19), a float (20), a text (164) and another float (21).
    Bytes host = {9, 0x05, 19};
    Put<uint16_t>(&host, 0x1234);
    host.push_back(20);
    Put<float>(&host, 2.5f);
    host.push_back(164);
    host.insert(host.end(), {'V', '1', '.', '2', 0});
    host.push_back(21);
    Put<float>(&host, -1.0f);
    const Bytes wire = Swapped(host, {{3, 2}, {6, 4}, {17, 4}});
    EXPECT_EQ(Converted(255, host, MSG_OUTGOING, 0, CMD_WRITE, 12), wire);
    EXPECT_EQ(Converted(255, wire, MSG_INCOMING, 0, CMD_WRITE, 12), host);

    // Kind "RT": index 300 (an int) behind its escape, and a schedule record at 46.
    Bytes rt = {254, 46};
    Put<int32_t>(&rt, 100000);
    rt.push_back(46);
    Put<uint16_t>(&rt, 480);
    Put<uint16_t>(&rt, 1020);
    rt.insert(rt.end(), {1, 2});
    EXPECT_EQ(Converted(254, rt, MSG_OUTGOING, 0, CMD_WRITE, 12),
              Swapped(rt, {{2, 4}, {7, 2}, {9, 2}}));

    // "JT" is whole words in either form; the long form of other kinds is left alone.
    const Bytes jt = Counting(7);
    const Bytes jt_wire = Swapped(jt, {{0, 2}, {2, 2}, {4, 2}});
    EXPECT_EQ(Converted(848, jt, MSG_OUTGOING, 0, CMD_WRITE, 12), jt_wire);
    EXPECT_EQ(Converted(848, jt, MSG_INCOMING, 0, CMD_LONG_NODE, 12), jt_wire);
    EXPECT_EQ(Converted(255, jt, MSG_OUTGOING, 0, CMD_LONG_NODE, 12), jt);
    // A kind with no list, and a code no kind writes with.
    EXPECT_EQ(Converted(851, jt, MSG_OUTGOING, 0, CMD_WRITE, 12), jt);
    EXPECT_EQ(Converted(853, jt, MSG_OUTGOING, 0, CMD_WRITE, 12), jt);
    EXPECT_EQ(Console(), "");
}

TEST_F(ByteOrder, NodeItemsThatCannotBeSizedStopTheWalk)
{
    struct Case {
        uint16_t code;
        Bytes host;
        std::vector<std::pair<size_t, size_t>> fields;
        std::string console;
    } cases[] = {
        // Index 0 of "59X" is a record of no parameter: no size.
        {255, {19, 0x34, 0x12, 0, 0x56, 0x78}, {{1, 2}},
         "ERROR: OCTL EXTRACT data type unknown for pnum 0\n"},
        // Beyond the list of "EM".
        {849, {3, 1, 2, 3, 4, 7, 1, 2}, {{1, 4}}, "ERROR: OCTL EXTRACT data type unknown for pnum 7\n"},
        // "RT" escape: 255 + 200 lies beyond its 350 entries.
        {254, {255, 200, 1, 2}, {}, "ERROR: OCTL EXTRACT data type unknown for pnum 455\n"},
        // Cut items: an escape without its second byte, a word without its second byte, a text
        // without its terminator.
        {254, {254}, {}, ""},
        {255, {20, 0, 0, 0x20, 0x40, 19, 1}, {{1, 4}}, ""},
        {255, {164, 'a', 'b'}, {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Converted(c.code, c.host, MSG_OUTGOING, 0, CMD_WRITE, 12),
                  Swapped(c.host, c.fields))
            << c.code;
        EXPECT_EQ(Console(), c.console) << c.code;
    }
}

// The expected trace line: prefix, the remote number, the name padded to 32, the value.
static std::string Line(const std::string& prefix, const std::string& number,
                        const std::string& name, const std::string& value)
{
    return prefix + "[" + number + "] " + name + std::string(32 - name.size(), ' ') + "=" + value +
           "\n";
}

TEST_F(ByteOrder, TraceLines)
{
    const Bytes word = {0x34, 0x12};
    Bytes flt;
    Put<float>(&flt, -2.5f);
    Bytes sched;
    Put<uint16_t>(&sched, 480);
    Put<uint16_t>(&sched, 1020);
    sched.insert(sched.end(), {1, 2});
    const Bytes text = {'V', '1', 0, 'x'};
    struct Case {
        BDPT_KIND kind;
        int index;
        int sub;
        int node;
        Bytes value;
        char rw;
        std::string want;
    } cases[] = {
        {BDPT_KIND_59X, 19, 0, 12, word, 'W', Line("WR-59(# 12)", "019", "wk59_reg_valve_od", " 4660")},
        {BDPT_KIND_59X, 19, 69, 12, word, 'W', Line("WR-59(2,05)", "019", "wk59_reg_valve_od", " 4660")},
        {BDPT_KIND_59X, 19, 255, 12, word, 'W', Line("WR-59(glob)", "019", "wk59_reg_valve_od", " 4660")},
        {BDPT_KIND_59X, 19, 69, 7, word, 'R', Line("RD-59(# 07)", "019", "wk59_reg_valve_od", " 4660")},
        {BDPT_KIND_59X, 20, 0, 3, flt, 'R', Line("RD-59(# 03)", "020", "wk59_reg_liquid_temp", " -2.5")},
        {BDPT_KIND_59X, 164, 0, 3, text, 'R', Line("RD-59(# 03)", "164", "wk59_version", " V1")},
        // Not a parameter at base + index: the entry's own; a record field by field.
        {BDPT_KIND_RT, 46, 0, 40, sched, 'W', Line("WR-RT(# 40)", "046", "rtc_init_sched", " 480 1020 1 2")},
        // "RX" numbers take four digits.
        {BDPT_KIND_RX, 0, 0, 45, word, 'R', Line("RD-RX(# 45)", "0000", "?????", " 4660")},
    };
    for (const Case& c : cases) {
        Octl_trace_print(c.value.data(), c.kind, c.index, c.sub, c.node,
                         static_cast<int>(c.value.size()), c.rw);
        EXPECT_EQ(Console(), c.want);
    }
    // No such entry: nothing.
    Octl_trace_print(word.data(), BDPT_KIND_OI, 0, 0, 1, 2, 'R');
    Octl_trace_print(word.data(), BDPT_KIND_59X, 255, 0, 1, 2, 'R');
    EXPECT_EQ(Console(), "");
}

TEST_F(ByteOrder, WalkPrintsTracesByTheSwitches)
{
    Bytes host = {19};
    Put<uint16_t>(&host, 0x1234);
    // Writes are traced with both switches on, to field nodes only, values in host order.
    mon_octl = 0;
    Converted(255, host, MSG_OUTGOING, 0, CMD_WRITE, 12);
    EXPECT_EQ(Console(), "");
    mon_octl = 1;
    Converted(255, host, MSG_OUTGOING, 0, CMD_WRITE, 200);
    EXPECT_EQ(Console(), "");
    Converted(255, host, MSG_OUTGOING, 0, CMD_WRITE, 12);
    EXPECT_EQ(Console(), Line("WR-59(# 12)", "019", "wk59_reg_valve_od", " 4660"));
    mon_writes = 0;
    Converted(255, host, MSG_OUTGOING, 0, CMD_WRITE, 12);
    EXPECT_EQ(Console(), "");

    // Reads, values after their swap: with both switches, or always for DBIF.
    const Bytes wire = Swapped(host, {{1, 2}});
    Converted(255, wire, MSG_INCOMING, 0, CMD_REPLY, 0x0100 | MMIT_ID);
    EXPECT_EQ(Console(), Line("RD-59(# 12)", "019", "wk59_reg_valve_od", " 4660"));
    mon_octl = 0;
    Converted(255, wire, MSG_INCOMING, 0, CMD_REPLY, 0x0100 | MMIT_ID);
    EXPECT_EQ(Console(), "");
    Converted(255, wire, MSG_INCOMING, 0, CMD_REPLY, 0x0100 | DBIF_ID);
    EXPECT_EQ(Console(), Line("RD-59(# 12)", "019", "wk59_reg_valve_od", " 4660"));
}
