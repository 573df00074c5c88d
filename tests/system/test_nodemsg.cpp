// Node parameter messages: payload items by node kind, the senders and the generic-node read
// requests.
#include "system/nodemsg.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "nodes/nodekind.h"
#include "tests/support/fixture.h"
#include "tests/support/tasks.h"

namespace {

// Holds its own copy of a message, so tests can inspect it after the pool buffer has gone back.
struct SENT {
    MSG_BUF head;   // header and payload as received
};
// Lives at file level because the installed task handler is a plain function with no fixture to
// reach. The fixture's SetUp empties it, so a test counts its own messages from zero.
std::vector<SENT> sent;

// Copies the message by value before the release, since the buffer may not be read once it is
// given back. Without the release the buffer count checked in TearDown would not return to 0.
void Io_receiver(MSG_BUF* m)
{
    sent.push_back({*m});
    Release_buffer(m, IOID_ID);
}

// The database at its defaults (every row as a clear leaves it), bound to the kernel, and the I/O
// network task recording what it gets.
class NodeMsg : public QzTest {
protected:
    // The base set-up comes first, and the kernel variables are bound before the network status is
    // written through kp. Status 255 lets read requests go out; one test sets 253 to stop them.
    // The clock starts at 1,000,000 so that times such as now - 60 stay positive.
    void SetUp() override
    {
        QzTest::SetUp();
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            Db_set_row_default(i, DB_RESET_PLAIN);
        Db_bind_kernel_vars();
        sent.clear();
        Install_task(IOID_ID, Io_receiver);
        Task_system_init();
        ok_to_access_db = 1;
        *kp.syst_io_network_status = 255;
        pv::syst_current_tot_sec() = 1'000'000;
    }
    // Adds a leak check to each test built on this fixture: a message buffer still out after the
    // base tear-down fails the test, whatever the test itself looked at.
    void TearDown() override
    {
        QzTest::TearDown();
        EXPECT_EQ(os_buffers_out, 0);
    }
    // The braces build the vector from a pointer range, as pointers cannot convert to uint8_t
    // elements. A length of 0, as from a refused first item, gives an empty vector.
    static std::vector<uint8_t> Bytes(const uint8_t* p, int32_t n) { return {p, p + n}; }
    static std::vector<uint8_t> Payload(const SENT& s)
    {
        // The length field counts payload bytes alone, without the header, so it bounds the copy
        // as it stands.
        return Bytes(s.head.payload, s.head.length);
    }
};

// ---------------------------------------------------------------------------------------------
// Item sizes

TEST_F(NodeMsg, OctlParamSize)
{
    struct Case { int32_t kind, index, size; };
    // The size is that of the value alone, without the item's parameter number. Lookups that find
    // nothing give -1 rather than 0, including negative or too large kinds and indexes.
    const Case cases[] = {
        {Bdpt_kind_number(BDPT_KIND_59X), 33, 1},    // byte
        {Bdpt_kind_number(BDPT_KIND_59X), 35, 2},    // word
        {Bdpt_kind_number(BDPT_KIND_59X), 36, 4},    // float
        {Bdpt_kind_number(BDPT_KIND_RT), 28, 2},     // signed word
        {Bdpt_kind_number(BDPT_KIND_EM), 3, 4},      // integer
        {Bdpt_kind_number(BDPT_KIND_59X), 164, 21},  // text: its working parameter's size
        {Bdpt_kind_number(BDPT_KIND_59X), 72, 6},    // record: its working parameter's size
        {Bdpt_kind_number(BDPT_KIND_59X), 165, 3},
        {Bdpt_kind_number(BDPT_KIND_RT), 46, 6},     // record named by the list entry
        {Bdpt_kind_number(BDPT_KIND_59X), 0, -1},    // no parameter mirrors it
        {Bdpt_kind_number(BDPT_KIND_59X), 255, -1},  // beyond the list
        {Bdpt_kind_number(BDPT_KIND_59X), -1, -1},
        {Bdpt_kind_number(BDPT_KIND_JT), 2, -1},     // no list
        {Bdpt_kind_number(BDPT_KIND_OI), 0, -1},
        {-1, 0, -1},
        {17, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Octl_param_size(c.kind, c.index), c.size) << c.kind << "/" << c.index;
}

// ---------------------------------------------------------------------------------------------
// Append_octl

TEST_F(NodeMsg, EveryTableEntryWithASizeFitsAnItem)
{
    // Walks the real node tables, so a parameter added later that is too large for a message fails
    // here. The tightest item seen in these tests is text 164: 1 number byte and 21 text bytes
    // make 22, exactly the limit.
    for (int kind = 0; kind < NODE_KIND_COUNT; ++kind) {
        for (int i = 0; i < NODE_KIND_DEF[kind].parm_count; ++i) {
            const int32_t z = Octl_param_size(kind, i);
            if (z > 0) {
                // One byte is added for the parameter number, or two for "RT" numbers from 254 up,
                // which need the escape byte as well.
                EXPECT_LE(z + (kind == Bdpt_kind_number(BDPT_KIND_RT) && i >= 254 ? 2 : 1), OCTL_PAYLOAD_MAX)
                    << "kind " << kind << " index " << i;
            }
        }
    }
}

// Each item is appended to an empty payload, so the returned length is the whole item: the
// parameter number, then the value with its low byte first. The node's parameter type sets the
// width, not the type of the value passed in.
TEST_F(NodeMsg, ConvertsToTheNodeType)
{
    // vtype decides which of ival and fval is used; the other is only a filler.
    struct Case {
        BDPT_KIND kind;
        int32_t index;
        int32_t vtype;
        int32_t ival;
        float fval;
        std::vector<uint8_t> item;
    };
    // Halves round away from zero: 6.5 gives 7, and -3.5 gives -4, which is FC FF as a word.
    // Scaling comes before rounding: -1.25 times 10 is -12.5, sent as -13, or F3 FF. Integers that
    // are too wide lose their high bits, so 0x12345 as a word leaves 0x2345. Parameter 300 is
    // split into 254 and 46.
    const Case cases[] = {
        // A float into a node integer keeps its full rounded 32-bit value.
        {BDPT_KIND_EM, 3, OV_FLOAT, 0, 3.5f, {3, 4, 0, 0, 0}},
        {BDPT_KIND_EM, 3, OV_FLOAT, 0, -3.5f, {3, 0xFC, 0xFF, 0xFF, 0xFF}},
        {BDPT_KIND_EM, 4, OV_FLOAT, 0, 70000.4f, {4, 0x70, 0x11, 0x01, 0x00}},
        {BDPT_KIND_EM, 4, OV_INT, -2, 0, {4, 0xFE, 0xFF, 0xFF, 0xFF}},
        // Words and bytes: low bits of integers, rounded floats.
        {BDPT_KIND_59X, 35, OV_FLOAT, 0, -3.5f, {35, 0xFC, 0xFF}},
        {BDPT_KIND_59X, 35, OV_FLOAT, 0, 2.49f, {35, 2, 0}},
        {BDPT_KIND_59X, 35, OV_INT, 0x12345, 0, {35, 0x45, 0x23}},
        {BDPT_KIND_59X, 33, OV_INT, 0x1FF, 0, {33, 0xFF}},
        {BDPT_KIND_59X, 33, OV_FLOAT, 0, 6.5f, {33, 7}},
        {BDPT_KIND_59X, 33, OV_BYTE, 200, 0, {33, 200}},
        // A float node parameter takes integers as their value.
        {BDPT_KIND_59X, 36, OV_INT, 3, 0, {36, 0x00, 0x00, 0x40, 0x40}},
        {BDPT_KIND_59X, 36, OV_FLOAT, 0, 3.0f, {36, 0x00, 0x00, 0x40, 0x40}},
        // Scale 10: floats as floats, integers as integers; a signed word takes it as 16 bits.
        {BDPT_KIND_RT, 147, OV_FLOAT, 0, 72.5f, {147, 0xD5, 0x02}},
        {BDPT_KIND_RT, 147, OV_FLOAT, 0, -1.25f, {147, 0xF3, 0xFF}},
        {BDPT_KIND_RT, 28, OV_INT, 7, 0, {28, 70, 0}},
        // "RT" parameters from 254 up: the escape byte and the rest.
        {BDPT_KIND_RT, 300, OV_INT, 5, 0, {254, 46, 5, 0, 0, 0}},
        {BDPT_KIND_RT, 254, OV_FLOAT, 0, 1.5f, {254, 0, 15, 0}},
        // NaN goes out as 0; a float beyond 32 bits as the nearest 32-bit value.
        {BDPT_KIND_EM, 3, OV_FLOAT, 0, std::numeric_limits<float>::quiet_NaN(), {3, 0, 0, 0, 0}},
        {BDPT_KIND_EM, 3, OV_FLOAT, 0, 1e20f, {3, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        uint8_t payload[OCTL_PAYLOAD_MAX] = {};
        const void* value = c.vtype == OV_FLOAT ? static_cast<const void*>(&c.fval)
                                                 : static_cast<const void*>(&c.ival);
        // OV_BYTE is given a real one-byte object, so the case does not depend on where the low
        // byte of an int32_t lies in memory.
        uint8_t b = static_cast<uint8_t>(c.ival);
        if (c.vtype == OV_BYTE)
            value = &b;
        const int32_t n = Append_octl(c.vtype, payload, 0, Bdpt_kind_number(c.kind), c.index, value);
        EXPECT_EQ(Bytes(payload, n), c.item) << "kind " << c.kind << " index " << c.index;
    }
    // A refused item prints an error line, so an empty console shows that no case took that path.
    EXPECT_EQ(Console(), "");
}

// The same bits, FE FF, widen differently by source type: as OV_WORD they are 65534 and the upper
// bytes are 0, as OV_SWORD they are -2 and the upper bytes are FF.
TEST_F(NodeMsg, SmallIntegerTypesAreWidened)
{
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    const uint16_t w = 0xFFFE;
    const int16_t t = -2;
    int32_t n = Append_octl(OV_WORD, payload, 0, Bdpt_kind_number(BDPT_KIND_EM), 3, &w);     // word: zero-extended
    // Passing the returned length back in places this item right behind the first, so the two
    // five-byte items end at 10.
    n = Append_octl(OV_SWORD, payload, n, Bdpt_kind_number(BDPT_KIND_EM), 4, &t);            // time: sign-extended
    EXPECT_EQ(Bytes(payload, n),
              (std::vector<uint8_t>{3, 0xFE, 0xFF, 0, 0, 4, 0xFE, 0xFF, 0xFF, 0xFF}));
}

// Append_octl_native takes no value type: the caller must already hold the value in the node's own
// format and scale.
TEST_F(NodeMsg, NativeValuesAreNotScaled)
{
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    // The clock item of a case controller: time and day code, three bytes as they are.
    const uint8_t clock[3] = {0x34, 0x12, 5};
    int32_t n = Append_octl_native(payload, 0, Bdpt_kind_number(BDPT_KIND_59X), 165, clock);
    // A scaled signed word given natively goes out unscaled.
    const int16_t tenths = 725;
    // 725 is 0x02D5 and goes out as D5 02. The converting call would multiply by this parameter's
    // scale of 10, so 72.5 passed there gives the same bytes.
    n = Append_octl_native(payload, n, Bdpt_kind_number(BDPT_KIND_RT), 147, &tenths);
    EXPECT_EQ(Bytes(payload, n), (std::vector<uint8_t>{165, 0x34, 0x12, 5, 147, 0xD5, 0x02}));
}

TEST_F(NodeMsg, TextsTravelWithTheirTerminatorOnly)
{
    uint8_t payload[OCTL_PAYLOAD_MAX];
    // The 0xAA fill shows which bytes were written: the byte just past the returned length must
    // still hold it.
    std::memset(payload, 0xAA, sizeof payload);
    const char text[] = "V4";   // shorter than the 21-byte field: never read beyond it
    const int32_t n = Append_octl(OV_TEXT, payload, 0, Bdpt_kind_number(BDPT_KIND_59X), 164, text);
    EXPECT_EQ(Bytes(payload, n), (std::vector<uint8_t>{164, 'V', '4', 0}));
    EXPECT_EQ(payload[n], 0xAA);

    // A text as long as the field is cut to leave room for the terminator.
    char full[32];
    // No terminator anywhere in the source, so only the field size can stop the copy.
    std::memset(full, 'x', sizeof full);
    const int32_t m = Append_octl(OV_TEXT, payload, 0, Bdpt_kind_number(BDPT_KIND_59X), 164, full);
    // One number byte and the full 21-byte field: 20 characters in bytes 1 to 20 and the
    // terminator in byte 21.
    EXPECT_EQ(m, 1 + 21);
    EXPECT_EQ(payload[20], 'x');
    EXPECT_EQ(payload[21], 0);
}

// A record is passed with the same OV_TEXT type as a text, but goes out at its full size with no
// terminator added: one number byte and six data bytes make 7.
TEST_F(NodeMsg, RecordsAreCopiedAsTheyAre)
{
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    const uint8_t sched[6] = {1, 2, 3, 4, 5, 6};
    const int32_t n = Append_octl(OV_TEXT, payload, 0, Bdpt_kind_number(BDPT_KIND_59X), 72, sched);
    EXPECT_EQ(Bytes(payload, n), (std::vector<uint8_t>{72, 1, 2, 3, 4, 5, 6}));
}

// An item is accepted or refused as a whole against the 22-byte limit. The returned length is the
// only sign to the caller: unchanged means refused, and the next append can carry on from it.
TEST_F(NodeMsg, AppendsUpToTheLimit)
{
    uint8_t payload[OCTL_PAYLOAD_MAX];
    std::memset(payload, 0xAA, sizeof payload);
    int32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n = Append_octl_float(payload, n, Bdpt_kind_number(BDPT_KIND_59X), 36, 1.0f);   // 5 bytes each
    ASSERT_EQ(n, 20);
    EXPECT_EQ(Console(), "");
    // A float item would make it 25 bytes, a word item 23: both refused, length kept.
    EXPECT_EQ(Append_octl_float(payload, n, Bdpt_kind_number(BDPT_KIND_59X), 36, 2.0f), 20);
    EXPECT_EQ(Append_octl_long(payload, n, Bdpt_kind_number(BDPT_KIND_59X), 35, 1), 20);
    // The printed dtype is the value type that the wrapper passes on: 2 from the float call, 4
    // from the long call. Reading the console also empties it for later checks.
    EXPECT_EQ(Console(), "Append_octl() ERROR:  dtype=2, datidx=20, ntype=4, oidx=36\n"
                         "Append_octl() ERROR:  dtype=4, datidx=20, ntype=4, oidx=35\n");
    // Not even the parameter number of a refused item may be left behind.
    EXPECT_EQ(payload[20], 0xAA);
    EXPECT_EQ(payload[21], 0xAA);
    // A byte item fills it exactly.
    EXPECT_EQ(Append_octl_long(payload, n, Bdpt_kind_number(BDPT_KIND_59X), 33, 9), 22);
    EXPECT_EQ(payload[20], 33);
    EXPECT_EQ(payload[21], 9);
}

// Each case spoils one thing in a call and expects three results: the length comes back as given,
// even when it is itself invalid, one error line names the arguments, and the payload stays
// untouched.
TEST_F(NodeMsg, RefusesItemsWithoutSizeOrType)
{
    uint8_t payload[OCTL_PAYLOAD_MAX];
    std::memset(payload, 0xAA, sizeof payload);
    const int32_t v = 1;
    struct Case { int32_t vtype, length, kind, index; const void* value; uint8_t* out; };
    const Case cases[] = {
        {OV_INT, 3, Bdpt_kind_number(BDPT_KIND_59X), 0, &v, payload},     // no parameter mirrors it
        {OV_INT, 3, Bdpt_kind_number(BDPT_KIND_59X), 255, &v, payload},   // beyond the list
        {OV_INT, 3, Bdpt_kind_number(BDPT_KIND_GN), 1, &v, payload},      // kind without a list
        {OV_INT, 3, 17, 1, &v, payload},         // no such kind
        {7, 3, Bdpt_kind_number(BDPT_KIND_59X), 35, &v, payload},         // no such value type
        {-1, 3, Bdpt_kind_number(BDPT_KIND_59X), 35, &v, payload},
        {OV_INT, -1, Bdpt_kind_number(BDPT_KIND_59X), 35, &v, payload},   // no such length
        {OV_INT, 23, Bdpt_kind_number(BDPT_KIND_59X), 35, &v, payload},
        {OV_INT, 3, Bdpt_kind_number(BDPT_KIND_59X), 35, nullptr, payload},
        {OV_INT, 3, Bdpt_kind_number(BDPT_KIND_59X), 35, &v, nullptr},
        {OV_INT, 3, Bdpt_kind_number(BDPT_KIND_JT), 0x10000, &v, payload},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Append_octl(c.vtype, c.out, c.length, c.kind, c.index, c.value), c.length);
        char line[128];
        std::snprintf(line, sizeof line,
                      "Append_octl() ERROR:  dtype=%d, datidx=%d, ntype=%d, oidx=%d\n", c.vtype,
                      c.length, c.kind, c.index);
        // An exact match works inside the loop because each read of the console returns only what
        // was printed since the last one.
        EXPECT_EQ(Console(), line);
    }
    for (uint8_t b : payload)
        EXPECT_EQ(b, 0xAA);
}

// "JT" parameters have no list to give a size, so each value goes out as a 16-bit word behind a
// two-byte number, low byte first: 0x0203 becomes 03 02, and 0x10005 is cut to 05 00. Floats are
// rounded, 2.5 to 3.
TEST_F(NodeMsg, JtItemsUseTwoByteNumbersAndTwoHundredBytes)
{
    uint8_t payload[OCTL_PAYLOAD_MAX_JT] = {};
    int32_t n = Append_octl_long(payload, 0, Bdpt_kind_number(BDPT_KIND_JT), 0x0203, 0x10005);
    EXPECT_EQ(Bytes(payload, n), (std::vector<uint8_t>{0x03, 0x02, 0x05, 0x00}));
    n = Append_octl_float(payload, n, Bdpt_kind_number(BDPT_KIND_JT), 4, 2.5f);
    EXPECT_EQ(Bytes(payload + 4, 4), (std::vector<uint8_t>{4, 0, 3, 0}));
    for (int i = 0; i < 48; ++i)
        n = Append_octl_long(payload, n, Bdpt_kind_number(BDPT_KIND_JT), 10, i);
    // Two items before the loop and 48 in it make 50 items of 4 bytes, which is exactly 200, so
    // the next one must be refused.
    EXPECT_EQ(n, 200);
    EXPECT_EQ(Append_octl_long(payload, n, Bdpt_kind_number(BDPT_KIND_JT), 10, 1), 200);
    EXPECT_NE(Console(), "");
}

// ---------------------------------------------------------------------------------------------
// Senders

TEST_F(NodeMsg, SendersBuildTheirHeaders)
{
    // The senders take no port argument; the port checked in each header below comes from this
    // global.
    this_81_connport = 1;
    const uint8_t p[3] = {1, 2, 3};
    EXPECT_EQ(Send_octl_msg(0x0005, p, 3, 0x00CD, 7), 1);
    EXPECT_EQ(Send_octl_msg_sub(0x0006, 0x41, p, 3, 0x00C9, 8), 1);
    EXPECT_EQ(Send_octl_msg_ch2(0x0001, p, 3, 0x00CF), 1);
    EXPECT_EQ(Send_octl_848(0x0009, 3, p, 3, 0x00C9, 9), 1);
    EXPECT_EQ(Send_octl_msg_long(0x000A, p, 3, 0x00C9, 10), 1);
    // The messages are already recorded when the send calls return, so the tests need no waiting
    // step.
    ASSERT_EQ(sent.size(), 5u);
    struct Want { uint16_t dest, code, source; uint8_t sub, tag, command; };
    // The senders differ in the fields they fix themselves: the ch2 sender sets sub-address 255,
    // tag 23 and command 2, the 848 sender changes the code, and the long sender uses command 20.
    // The rest comes from the arguments.
    const Want want[] = {
        {0x0005, 255, 0x00CD, 0, 7, 0},
        {0x0006, 255, 0x00C9, 0x41, 8, 0},
        {0x0001, 255, 0x00CF, 255, 23, 2},
        {0x0009, 848, 0x00C9, 3, 9, 0},
        {0x000A, 255, 0x00C9, 0, 10, 20},
    };
    for (size_t i = 0; i < sent.size(); ++i) {
        const MSG_BUF& m = sent[i].head;
        SCOPED_TRACE(i);
        EXPECT_EQ(m.kind, MSG_DATA);
        EXPECT_EQ(m.aux, 0);
        EXPECT_EQ(m.destination, want[i].dest);
        EXPECT_EQ(m.code, want[i].code);
        EXPECT_EQ(m.source, want[i].source);
        EXPECT_EQ(m.sub_address, want[i].sub);
        EXPECT_EQ(m.tag, want[i].tag);
        EXPECT_EQ(m.command, want[i].command);
        EXPECT_EQ(Msg_port(&m), 1);
        EXPECT_EQ(Msg_mode(&m), 2);
        EXPECT_EQ(Payload(sent[i]), (std::vector<uint8_t>{1, 2, 3}));
    }
}

// The length is checked only after a buffer has been taken, so each refusal has to return that
// buffer. Negative lengths and a null payload with a length are refused in the same way.
TEST_F(NodeMsg, SendersRefuseLongPayloadsAndGiveTheBufferBack)
{
    *kp.syst_bufstats_enable_pc = 1;
    uint8_t p[OCTL_PAYLOAD_MAX_LONG + 1] = {};
    EXPECT_EQ(Send_octl_msg(0x0005, p, 23, 0x00CD, 1), 0);
    EXPECT_EQ(Send_octl_msg_sub(0x0005, 1, p, 23, 0x00CD, 1), 0);
    EXPECT_EQ(Send_octl_msg_ch2(0x0005, p, 23, 0x00CD), 0);
    EXPECT_EQ(Send_octl_848(0x0005, 1, p, 23, 0x00CD, 1), 0);
    EXPECT_EQ(Send_octl_msg_long(0x0005, p, 101, 0x00CD, 1), 0);
    EXPECT_EQ(Send_octl_msg(0x0005, p, -1, 0x00CD, 1), 0);
    EXPECT_EQ(Send_octl_msg(0x0005, nullptr, 4, 0x00CD, 1), 0);
    EXPECT_EQ(sent.size(), 0u);
    EXPECT_EQ(os_buffers_out, 0);
    // Each was taken from pool 0 and given back.
    EXPECT_EQ(kp.info_pool_buffers[POOL_TASK * 4 + POOL_GETS], 7);
    EXPECT_EQ(kp.info_pool_buffers[POOL_TASK * 4 + POOL_FREES], 7);

    // At their limits they are sent.
    EXPECT_EQ(Send_octl_msg(0x0005, p, 22, 0x00CD, 1), 1);
    EXPECT_EQ(Send_octl_msg_long(0x0005, p, 100, 0x00CD, 1), 1);
    EXPECT_EQ(sent.size(), 2u);
}

// With the limit at 0 no buffer can be had, and the sender reports 0 as it does for a bad length.
TEST_F(NodeMsg, SenderWithoutBufferSendsNothing)
{
    os_buffer_limit = 0;
    const uint8_t p[1] = {1};
    EXPECT_EQ(Send_octl_msg(0x0005, p, 1, 0x00CD, 1), 0);
    EXPECT_EQ(sent.size(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Read requests

class NodeRead : public NodeMsg {
protected:
    void SetUp() override
    {
        NodeMsg::SetUp();
        // No node sits on the channel whose nodes are not asked.
        for (int a = 0; a < 199; ++a)
            pv::raw::ndb_node_to_idx(17, a) = 255;
        // Status 0 means offline, and queued reads for an offline node are dropped. The second
        // index is the node number less one.
        for (int a = 0; a < 199; ++a)
            pv::dbsy_node_status(BDPT_KIND_GN, a) = 1;
    }
    // Moves the database clock, which the request and answer ages are measured by, so no test has
    // to sleep.
    static void Advance_sec(int32_t s) { pv::syst_current_tot_sec() += s; }
    // Builds the expected request payload: a 2, the number of parameters, then each parameter with
    // its high byte first, unlike the items above. For 260 alone this is 2, 1, 1, 4.
    static std::vector<uint8_t> Request(std::initializer_list<int> parms)
    {
        std::vector<uint8_t> r{2, static_cast<uint8_t>(parms.size())};
        for (int p : parms) {
            r.push_back(static_cast<uint8_t>(p >> 8));
            r.push_back(static_cast<uint8_t>(p));
        }
        return r;
    }
};

// The return value says whether the stored value may be shown, not whether a request went out, so
// it is false both when the request is sent and when it is held back. The repeat is held back at
// 14 seconds and sent at 15.
TEST_F(NodeRead, RequestIsSentOncePerFifteenSeconds)
{
    this_81_addr = 0;
    EXPECT_FALSE(Request_node_param(5, 260, 3));
    ASSERT_EQ(sent.size(), 1u);
    const MSG_BUF& m = sent[0].head;
    EXPECT_EQ(m.code, 890);
    EXPECT_EQ(m.destination, 0x0005);
    EXPECT_EQ(m.source, 0x00C9);
    EXPECT_EQ(m.command, 0);
    EXPECT_EQ(m.tag, 0);
    EXPECT_EQ(Msg_mode(&m), 2);
    EXPECT_EQ(Payload(sent[0]), Request({260}));

    Advance_sec(14);
    EXPECT_FALSE(Request_node_param(5, 260, 3));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(Request_node_param(6, 260, 3));   // another node is another request
    EXPECT_EQ(sent.size(), 2u);
    Advance_sec(1);
    EXPECT_FALSE(Request_node_param(5, 260, 3));
    EXPECT_EQ(sent.size(), 3u);
}

// Age decides two things: below 30 seconds a value is shown without asking, from 30 to 59 it is
// shown and asked for, and from 60 it is not shown. A parameter in the slot's polling list is
// shown without asking, too.
TEST_F(NodeRead, FreshOrPolledValuesAreShownWithoutAsking)
{
    const int32_t now = pv::syst_current_tot_sec();
    pv::octl_generic_timestamp(2, 9) = now - 29;   // slot 3, parameter 10
    EXPECT_TRUE(Request_node_param(5, 10, 3));
    pv::octl_generic_polling(2, 0) = 40;
    pv::octl_generic_polling(2, 1) = 11;
    // Entry 2 is left at 0, which ends the list, so parameter 12 behind it does not count as
    // polled.
    pv::octl_generic_polling(2, 3) = 12;   // after the end of the list
    EXPECT_TRUE(Request_node_param(5, 11, 3));
    EXPECT_EQ(sent.size(), 0u);
    EXPECT_FALSE(Request_node_param(5, 12, 3));
    EXPECT_EQ(sent.size(), 1u);

    // An answer 30 to 59 seconds old is asked for again and still shown.
    pv::octl_generic_timestamp(2, 9) = now - 30;
    EXPECT_TRUE(Request_node_param(5, 10, 3));
    EXPECT_EQ(sent.size(), 2u);
    pv::octl_generic_timestamp(2, 9) = now - 60;
    // Parameter 10 was asked for just above, so without these 15 seconds the repeat would be held
    // back and the count would stay at 2.
    Advance_sec(15);
    EXPECT_FALSE(Request_node_param(5, 10, 3));
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(NodeRead, NothingWithoutNetworkOrArguments)
{
    *kp.syst_io_network_status = 253;
    EXPECT_FALSE(Request_node_param(5, 10, 3));
    Queue_node_read(5, 10, 3, false);
    Queue_node_read(0, 0, 0, true);
    *kp.syst_io_network_status = 255;
    // Shows that the read queued while the network was down was dropped, not kept until it came
    // back.
    Queue_node_read(0, 0, 0, true);   // nothing was queued
    struct Case { int32_t node, parm, slot; };
    // Each case takes the valid call 5, 10, 3 and spoils one argument, first with 0 and then with
    // a value above its range.
    const Case bad[] = {{0, 10, 3}, {5, 0, 3}, {5, 10, 0}, {200, 10, 3}, {5, 301, 3}, {5, 10, 121}};
    for (const Case& c : bad) {
        EXPECT_FALSE(Request_node_param(c.node, c.parm, c.slot));
        Queue_node_read(c.node, c.parm, c.slot, false);
    }
    Queue_node_read(0, 0, 0, true);
    EXPECT_EQ(sent.size(), 0u);
}

TEST_F(NodeRead, NodesOnTheUnaskedChannelAreNotAsked)
{
    pv::raw::ndb_node_to_idx(17, 4) = 7;   // node 5 is entry 7 of the node table
    pv::raw::ndb_phys_chann(7) = 4;
    EXPECT_FALSE(Request_node_param(5, 10, 3));
    EXPECT_EQ(sent.size(), 0u);
    pv::raw::ndb_phys_chann(7) = 1;
    // A different parameter is used so that the result cannot depend on whether the first, unsent
    // request was remembered.
    EXPECT_FALSE(Request_node_param(5, 11, 3));
    EXPECT_EQ(sent.size(), 1u);
}

// The list of recent requests holds 100. When it is full a request is still sent, at the price of
// repeats: parameter 101 goes out twice, making 102. After 15 seconds parameter 102 goes out only
// once, making 103.
TEST_F(NodeRead, RecentListFullSendsWithoutRemembering)
{
    for (int p = 1; p <= 100; ++p)
        Request_node_param(5, p, 3);
    EXPECT_EQ(sent.size(), 100u);
    // The list is full of young entries: the request goes out but is not remembered.
    Request_node_param(5, 101, 3);
    Request_node_param(5, 101, 3);
    EXPECT_EQ(sent.size(), 102u);
    // Once the entries are 15 seconds old the next request takes one and is remembered.
    Advance_sec(15);
    Request_node_param(5, 102, 3);
    Request_node_param(5, 102, 3);
    EXPECT_EQ(sent.size(), 103u);
}

TEST_F(NodeRead, ThirtiethQueuedReadSendsTheBatchByNode)
{
    this_81_addr = 0;
    Queue_node_read(5, 1, 3, false);
    Queue_node_read(5, 2, 3, false);
    Queue_node_read(7, 3, 4, false);
    // If this counted, the batch would fill one read early and the last parameter, 30, would miss
    // it.
    Queue_node_read(5, 1, 3, false);   // already queued
    EXPECT_EQ(sent.size(), 0u);
    // Parameters 4 to 30 are 27 reads, and with the three distinct ones before them they make 30,
    // so the last call of the loop sends the batch without a flush.
    for (int p = 4; p <= 30; ++p)
        Queue_node_read(9, p, 5, false);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].head.destination, 5);
    EXPECT_EQ(Payload(sent[0]), Request({1, 2}));
    EXPECT_EQ(sent[1].head.destination, 7);
    EXPECT_EQ(Payload(sent[1]), Request({3}));
    EXPECT_EQ(sent[2].head.destination, 9);
    // Two bytes for each of the 27 parameters and two leading bytes: 56.
    EXPECT_EQ(sent[2].head.length, 2 * 27 + 2);
    EXPECT_EQ(sent[2].head.code, 890);
    EXPECT_EQ(sent[2].head.source, 0x00C9);
    // The batch is empty again.
    Queue_node_read(0, 0, 0, true);
    EXPECT_EQ(sent.size(), 3u);
}

// Only neighbouring reads of one node share a message. The queue is not sorted, so the order 5, 5,
// 7, 5 gives three messages, two of them to node 5.
TEST_F(NodeRead, FlushSendsRunsOfOneNode)
{
    Queue_node_read(5, 1, 3, false);
    Queue_node_read(5, 2, 3, false);
    Queue_node_read(7, 3, 4, false);
    Queue_node_read(5, 4, 3, false);
    Queue_node_read(0, 0, 0, true);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Payload(sent[0]), Request({1, 2}));
    EXPECT_EQ(Payload(sent[1]), Request({3}));
    EXPECT_EQ(sent[2].head.destination, 5);
    EXPECT_EQ(Payload(sent[2]), Request({4}));
}

// Of three queued reads one survives: the offline node's read is dropped, and so is the one
// answered 14 seconds ago, while an answer 15 seconds old is asked for again.
TEST_F(NodeRead, QueuedReadsAreFiltered)
{
    const int32_t now = pv::syst_current_tot_sec();
    pv::dbsy_node_status(BDPT_KIND_GN, 5) = 0;          // node 6 offline
    Queue_node_read(6, 1, 3, false);
    pv::octl_generic_timestamp(2, 1) = now - 14;  // slot 3, parameter 2 answered 14 s ago
    Queue_node_read(5, 2, 3, false);
    pv::octl_generic_timestamp(2, 2) = now - 15;
    Queue_node_read(5, 3, 3, false);
    Queue_node_read(0, 0, 0, true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Payload(sent[0]), Request({3}));
}

// Modes 0 and 1 drop the read, 2 and 3 queue it and remember its slot and parameter, and 4 queues
// it without remembering. During a web request the mode is checked even with the check flag at 0.
TEST_F(NodeRead, RefreshModeDecides)
{
    struct Case { uint8_t web, chk, mode_web, mode; bool queued; int32_t last_slot; };
    const Case cases[] = {
        {0, 0, 0, 0, true, 0},   // no mode check
        {0, 1, 0, 1, false, 0},  // outside web requests the screen's mode
        {0, 1, 0, 0, false, 0},
        {0, 1, 0, 2, true, 3},
        {0, 1, 0, 3, true, 3},
        {1, 0, 1, 3, false, 0},  // during a web request the web's mode
        {1, 1, 3, 0, true, 3},
        {1, 0, 2, 0, true, 3},
        {0, 1, 0, 4, true, 0},   // other modes go on without being remembered
    };
    for (const Case& c : cases) {
        // The remembered slot and parameter would otherwise carry over from one case to the next,
        // and the cases expecting 0 after a remembered one would fail.
        Node_msg_reset();
        sent.clear();
        web_change_active = c.web;
        pv::octl_generic_chk_ask_refresh() = c.chk;
        pv::octl_generic_ask_refresh_web(2) = c.mode_web;
        pv::octl_generic_ask_refresh(2) = c.mode;
        Queue_node_read(5, 10, 3, false);
        Queue_node_read(0, 0, 0, true);
        EXPECT_EQ(sent.size(), c.queued ? 1u : 0u);
        EXPECT_EQ(g_iLastRequestedOctl, c.last_slot);
        EXPECT_EQ(g_iLastRequestedParm, c.last_slot ? 10 : 0);
    }
}

}  // namespace
