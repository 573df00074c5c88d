// Read replies of nodes stored into the working parameters, and the node step entries.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "kernel/nodereq.h"
#include "nodes/nodekind.h"
#include "nodes/nodereply.h"
#include "tests/support/db_fixture.h"

namespace {

// Builds node replies by hand, passes them to Octl_store_reply and reads the working parameters
// back. A payload is a run of items, each a number of one or two bytes followed by its value, so
// one misjudged length would shift the items after it. Item numbers are mostly looked up in the
// kind's map, because a value can be read back only where its working parameter exists.
// jtc_upload_flag serves as the sign of a finished walk: set to 1 beforehand, it is 0 after a
// reply read to its end and still 1 after one that stops early.
class NodeReplyTest : public QzDbTest {
protected:
    // A reply of a kind with the given payload bytes.
    static MSG_BUF Reply(const std::vector<uint8_t>& bytes, uint16_t source = 5)
    {
        // Zeroed first, so payload bytes beyond the given ones are 0. The bytes must fit the
        // payload, as nothing here checks their count.
        MSG_BUF m{};
        m.source = source;
        m.length = static_cast<uint16_t>(bytes.size());
        // An empty vector may give a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (!bytes.empty())
            std::memcpy(m.payload, bytes.data(), bytes.size());
        return m;
    }
    static void Append(std::vector<uint8_t>& p, const void* v, size_t n)
    {
        // The value goes in byte by byte as the host holds it in memory.
        const auto* b = static_cast<const uint8_t*>(v);
        p.insert(p.end(), b, b + n);
    }
    // The first entry of a kind with a data type and divisor whose working parameter exists.
    static int32_t Entry(BDPT_KIND kind, uint8_t dtype, uint16_t scale)
    {
        const NODE_KIND_REC& k = NODE_KIND_DEF[Bdpt_kind_number(kind)];
        // Numbers stop at 253 because 254 and 255 in the number byte announce a second byte.
        for (int32_t i = 0; i < k.parm_count && i < 254; ++i)
            if (k.parms[i].dtype == dtype && k.parms[i].scale == scale && Db_parm_index(k.first_parm + i) >= 0)
                return i;
        return -1;
    }
};

}  // namespace

TEST_F(NodeReplyTest, IntegersKeepTheirTypeOrBecomeTenthsAndAllOnesRealsStoreZero)
{
    const int32_t scaled = Entry(BDPT_KIND_RT, ND_SWORD, 10);
    const int32_t plain = Entry(BDPT_KIND_RT, ND_WORD, 1);
    const int32_t real = Entry(BDPT_KIND_59X, ND_FLOAT, 1);
    // Stops the test on -1, which as a byte would be 255 and read as an escape.
    ASSERT_GE(scaled, 0);
    ASSERT_GE(plain, 0);
    ASSERT_GE(real, 0);
    std::vector<uint8_t> p;
    // With divisor 10, a raw 215 is stored as 21.5; the same 215 with divisor 1 stays 215.
    const int16_t tenths = 215;
    p.push_back(static_cast<uint8_t>(scaled));
    Append(p, &tenths, 2);
    const uint16_t word = 215;
    p.push_back(static_cast<uint8_t>(plain));
    Append(p, &word, 2);
    jtc_upload_flag = 1;
    const MSG_BUF rt = Reply(p);
    Octl_store_reply(Bdpt_kind_number(BDPT_KIND_RT), &rt);
    EXPECT_FLOAT_EQ(Db_getfval(2300 + scaled), 21.5f);
    EXPECT_EQ(Db_getval(2300 + plain), 215);
    EXPECT_EQ(jtc_upload_flag, 0);

    std::vector<uint8_t> q;
    const float f = 12.5f;
    // The old value 7.0 makes the later 0.0 proof that a zero was written, not that the item was
    // skipped.
    Db_putfval(7.0, 6000 + real);
    q.push_back(static_cast<uint8_t>(real));
    q.insert(q.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    const MSG_BUF ones = Reply(q);
    Octl_store_reply(Bdpt_kind_number(BDPT_KIND_59X), &ones);
    EXPECT_FLOAT_EQ(Db_getfval(6000 + real), 0.0f);
    // The same item with an ordinary real shows that the zero came from the all-ones bytes alone.
    q.clear();
    q.push_back(static_cast<uint8_t>(real));
    Append(q, &f, 4);
    const MSG_BUF value = Reply(q);
    Octl_store_reply(Bdpt_kind_number(BDPT_KIND_59X), &value);
    EXPECT_FLOAT_EQ(Db_getfval(6000 + real), 12.5f);
}

TEST_F(NodeReplyTest, RooftopNumbersAboveTwoHundredFiftyThreeTakeASecondByte)
{
    // A rooftop parameter beyond 253 whose working parameter exists, as an integer of its own.
    int32_t number = -1;
    // The second byte carries the number less 254: item 300, for example, would go out as 254, 46.
    for (int32_t i = 254; i < 350 && number < 0; ++i) {
        const NODE_PARM_MAP* e = Node_parm_entry(Bdpt_kind_number(BDPT_KIND_RT), i);
        if (e && e->scale == 1 && (e->dtype == ND_BYTE || e->dtype == ND_WORD) && Db_parm_index(2300 + i) >= 0)
            number = i;
    }
    ASSERT_GE(number, 0);
    std::vector<uint8_t> p = {254, static_cast<uint8_t>(number - 254), 9};
    // A two-byte item needs its high byte too, or the payload would end inside it.
    if (Octl_param_size(Bdpt_kind_number(BDPT_KIND_RT), number) == 2)
        p.push_back(0);
    const MSG_BUF m = Reply(p);
    jtc_upload_flag = 1;
    Octl_store_reply(Bdpt_kind_number(BDPT_KIND_RT), &m);
    EXPECT_EQ(jtc_upload_flag, 0);
    EXPECT_EQ(Db_getval(2300 + number), 9);
}

TEST_F(NodeReplyTest, TextsTakeTheirOwnLengthAndTheVersionGoesToTheNode)
{
    const int32_t plain = Entry(BDPT_KIND_RT, ND_WORD, 1);
    ASSERT_GE(plain, 0);
    std::vector<uint8_t> p = {static_cast<uint8_t>(NODE_ITEM_VERSION)};
    const std::string version = "V1.23 ABCDEF";
    p.reserve(p.size() + version.size());
    p.insert(p.end(), version.begin(), version.end());
    // The zero byte ends the text; the next item's number follows directly.
    p.push_back(0);
    const uint16_t word = 77;
    p.push_back(static_cast<uint8_t>(plain));
    Append(p, &word, 2);
    const MSG_BUF m = Reply(p, 3);
    Octl_store_reply(Bdpt_kind_number(BDPT_KIND_RT), &m);
    char text[64] = {};
    Db_gets(text, 2300 + NODE_ITEM_VERSION);
    EXPECT_STREQ(text, "V1.23 AB DEF");   // the ninth character is a blank
    EXPECT_EQ(Db_getval(2300 + plain), 77);   // the item after the text was read in step
}

TEST_F(NodeReplyTest, TheWalkStopsAtItemsItCannotRead)
{
    struct CASE {
        const char* what;
        BDPT_KIND kind;
        std::vector<uint8_t> payload;
    };
    const int32_t plain = Entry(BDPT_KIND_RT, ND_WORD, 1);
    ASSERT_GE(plain, 0);
    // The cut item is a two-byte word with only one byte left.
    const CASE cases[] = {
        {"a number beyond the map", BDPT_KIND_EM, {200, 0, 0, 0, 0}},
        {"an item cut by the end", BDPT_KIND_RT, {static_cast<uint8_t>(plain), 1}},
        {"an escape without its second byte", BDPT_KIND_RT, {255}},
        {"a text without its terminator", BDPT_KIND_RT, {static_cast<uint8_t>(NODE_ITEM_VERSION), 'a', 'b'}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, so an earlier one cannot decide the result.
        jtc_upload_flag = 1;
        const MSG_BUF m = Reply(c.payload);
        Octl_store_reply(Bdpt_kind_number(c.kind), &m);
        EXPECT_EQ(jtc_upload_flag, 1);
    }
    // Kinds without a map store nothing and leave the flag.
    for (const BDPT_KIND kind : {BDPT_KIND_JT, BDPT_KIND_DM, BDPT_KIND_CT, BDPT_KIND_GN}) {
        jtc_upload_flag = 1;
        const MSG_BUF m = Reply({1, 2, 3});
        Octl_store_reply(Bdpt_kind_number(kind), &m);
        EXPECT_EQ(jtc_upload_flag, 1) << int(kind);
    }
    // A length beyond the payload is read only up to the payload.
    MSG_BUF big = Reply({});
    // Reply takes the length from the bytes given, so the oversized one is set by hand.
    big.length = 0xFFFF;
    std::memset(big.payload, 0, sizeof big.payload);
    Octl_store_reply(Bdpt_kind_number(BDPT_KIND_59X), &big);
}

