// The VIP request frame: the checks that turn a request into sub-code 0, the sub-codes without a
// function, the language rule and the reply tail.
#include "tests/link/link_fixture.h"

namespace {
// Request and reply share these bytes: Vip_handle_request writes its answer over the request, so
// the tests read b again after the call. Words are stored low byte first, with the sub-code at 4,
// the payload length at 6 and the payload from 8.
struct FRAME {
    uint8_t b[VIP_FRAME_SIZE] = {};
    FRAME(uint8_t unit, uint16_t sub, uint16_t payload_len, uint8_t byte1 = 0)
    {
        b[0] = unit;
        b[1] = byte1;
        b[2] = 0xEE;   // the request's total length is not used
        b[4] = static_cast<uint8_t>(sub);
        b[5] = static_cast<uint8_t>(sub >> 8);
        b[6] = static_cast<uint8_t>(payload_len);
        b[7] = static_cast<uint8_t>(payload_len >> 8);
    }
    uint16_t W(int at) const { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
};

// The unit number goes in the high byte of an address and the task in the low byte.
constexpr uint16_t LOCAL_REQUESTER = 100 << 8 | DBIF_ID;

class Vip : public LinkTest {};

void Echo_two_bytes(VIP_REQUEST* r) { r->reply_len = 2; }
// With the 8 header bytes this would make a reply of 608, more than a frame holds, which forces
// the clamp.
void Too_long(VIP_REQUEST* r) { r->reply_len = 600; }
}  // namespace

TEST_F(Vip, FrameChecks)
{
    this_unit_addr = 3;
    struct Case {
        const char* what;
        uint8_t unit;
        uint16_t sub;
        uint16_t payload_len;
        uint16_t reply_sub;
        // Exact console text, empty when the request must be answered silently.
        const char* console;
    } cases[] = {
        {"another unit", 4, 1, 0, 0, ""},
        {"payload of 520", 3, 21, 520, 21, ""},
        {"payload of 521", 3, 21, 521, 0, ""},
        {"sub-code 43", 3, 43, 0, 0, ""},
        {"sub-code 0xFFFF", 3, 0xFFFF, 0, 0, ""},
        {"sub-code 0", 3, 0, 0, 0, ""},
        {"sub-code 12", 3, 12, 0, 12, "Db Interface received unknown VIP sub-code:12\n"},
        {"sub-code 15", 3, 15, 4, 15, "Db Interface received unknown VIP sub-code:15\n"},
        {"sub-code 19", 3, 19, 0, 19, "Db Interface received unknown VIP sub-code:19\n"},
        {"a sub-code without its function yet", 3, 27, 0, 27, ""},
    };
    for (const Case& c : cases) {
        FRAME f(c.unit, c.sub, c.payload_len, 0x5C);
        // Drops text left by the previous case, so that the comparison below sees this case's
        // output alone.
        Console();
        // Refused or not, the reply is a bare header of 8 bytes, and its length replaces the 0xEE
        // set by the constructor.
        EXPECT_EQ(Vip_handle_request(LOCAL_REQUESTER, f.b), 8) << c.what;
        EXPECT_EQ(f.b[0], c.unit) << c.what;
        EXPECT_EQ(f.b[1], 0x5C) << c.what;
        EXPECT_EQ(f.W(2), 8) << c.what;
        EXPECT_EQ(f.W(4), c.reply_sub) << c.what;
        EXPECT_EQ(f.W(6), 0) << c.what;
        EXPECT_EQ(Console(), c.console) << c.what;
    }
}

TEST_F(Vip, LanguageFollowsTheRequester)
{
    // Requester units 110 and 0 leave vip_lang as it was; 111, 100 and 200 put it back to 0.
    struct Case {
        uint8_t before;
        int requester_unit;
        uint8_t after;
    } cases[] = {{3, 110, 3}, {3, 111, 0}, {7, 0, 7}, {9, 100, 0}, {5, 200, 0}};
    for (const Case& c : cases) {
        vip_lang = c.before;
        FRAME f(0, 21, 0);
        Vip_handle_request(static_cast<uint16_t>(c.requester_unit << 8 | DBIF_ID), f.b);
        EXPECT_EQ(vip_lang, c.after) << c.requester_unit;
    }
}

TEST_F(Vip, ReplyTailOfASubCodeWithAFunction)
{
    Vip_set_handler(13, Echo_two_bytes);
    Vip_set_handler(11, Too_long);
    Vip_set_handler(12, Echo_two_bytes);   // the unused sub-codes keep their message
    FRAME f(0, 13, 4);
    f.b[8] = 6;   // the controller named in the payload becomes the reply's unit byte
    // 8 header bytes plus the 2 that Echo_two_bytes reports; the request's own payload length of 4
    // plays no part.
    EXPECT_EQ(Vip_handle_request(LOCAL_REQUESTER, f.b), 10);
    EXPECT_EQ(f.b[0], 6);
    EXPECT_EQ(f.W(2), 10);
    EXPECT_EQ(f.W(4), 13);
    EXPECT_EQ(f.W(6), 2);
    FRAME g(0, 11, 0);
    EXPECT_EQ(vip_reply_clamps, 0u);
    EXPECT_EQ(Vip_handle_request(LOCAL_REQUESTER, g.b), VIP_FRAME_SIZE);
    EXPECT_EQ(vip_reply_clamps, 1u);   // counted: the fuzz target of the handlers fails on it
    FRAME h(0, 12, 0);
    // 8 and not 10 shows that the function installed for 12 was not run.
    EXPECT_EQ(Vip_handle_request(LOCAL_REQUESTER, h.b), 8);
    EXPECT_EQ(Console(), "Db Interface received unknown VIP sub-code:12\n");
}
