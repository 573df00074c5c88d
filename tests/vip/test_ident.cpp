// Sub-codes 1, 8, 9, 10, 39 and 40: identity, authorisation, user codes, contacts and the clock.
#include <cstring>

#include "db/dbput.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "screens/common/worklists.h"
#include "tests/vip/vip_fixture.h"

namespace {
// Checks what single requests get back: the reply's bytes, its length and any effect on the clock.
// Where an answer depends on stored data, the test plants it first, then passes a sub-code and
// payload to Vip_request and reads the reply from byte 8. Lengths are not counted alike: sub-codes
// 1, 8 and 39 count the data alone, while 9 and 10 count from the frame's start. Setting the clock
// takes effect in a later task, so that test runs the pending tasks before it looks.
class VipIdent : public VipTest {};

void Set_text(char* dst, size_t size, const char* text)
{
    std::memset(dst, 0, size);
    // A text as long as the slot or longer is cut at size and leaves no NUL behind it.
    std::strncpy(dst, text, size);
}

std::vector<uint8_t> Ascii(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }
}  // namespace

TEST_F(VipIdent, VersionAndNames)
{
    // The version is printed in six digits, so 4123 must come back as 004123.
    sram.version = 4123;
    Set_text(pv::syst_store_name(), sizeof pv::syst_store_name(), "Corner Store");
    Set_text(pv::syst_qzc81_name(), sizeof pv::syst_qzc81_name(), "Unit A");
    const VIP_REPLY r = Vip_request(1, {});
    const std::string want = "version<004123> store<Corner Store> unit<Unit A>";
    EXPECT_EQ(r.Text(8), want);
    EXPECT_EQ(r.len(), want.size() + 1);
    EXPECT_EQ(r.sub(), 1);
}

TEST_F(VipIdent, AuthorisationLevelWithItsName)
{
    pv::syst_auth_level(0) = 3;
    const VIP_REPLY r = Vip_request(8, {});
    EXPECT_EQ(r.Text(8), "auth:3 Refrig Set");
    EXPECT_EQ(r.len(), std::strlen("auth:3 Refrig Set") + 1);
}

TEST_F(VipIdent, AccessCodeAndAccountCheck)
{
    // Code 12345 at levels 2 and 5; account 7 listed only at level 5 (place 3); level 1 has 54321
    // with account 9 in place 1.
    pv::syst_auth_codes(1) = 12345;
    // The first index is the level less one, so index 4 is level 5, and the second index below is
    // the place less one. Account 7 at (4, 2) therefore answers "0503": level 05, place 03.
    pv::syst_auth_codes(4) = 12345;
    pv::syst_auth_codes(0) = 54321;
    pv::syst_acct_codes(1, 0) = 8;
    pv::syst_acct_codes(4, 2) = 7;
    pv::syst_acct_codes(0, 0) = 9;
    struct Case {
        const char* payload;
        int len;
        const char* text;
        // 18 is 8 header bytes, the 9 characters of "auth:0503" and the NUL. A pair that matches
        // nothing still gets this full reply with zeros; only a wrong length gets none.
        uint16_t reply_len;
    } cases[] = {
        {"12345007", 8, "auth:0503", 18},
        {"12345008", 8, "auth:0201", 18},
        {"54321009", 8, "auth:0101", 18},
        {"54321  9", 8, "auth:0000", 18},      // the account's digits start at byte 13
        {"00000007", 8, "auth:0000", 18},      // a zero code never matches
        {"12345000", 8, "auth:0000", 18},
        {"99999007", 8, "auth:0000", 18},
        {"1234500", 7, "", 0},                  // a wrong length
        {"123450070", 9, "", 0},
    };
    for (const Case& c : cases) {
        const VIP_REPLY r = Vip_request(9, Ascii(c.payload), c.len);
        EXPECT_EQ(r.len(), c.reply_len) << c.payload;
        if (c.reply_len) {
            EXPECT_EQ(r.Text(8), c.text) << c.payload;
        }
    }
    EXPECT_EQ(Console(), "");
}

TEST_F(VipIdent, ServiceContacts)
{
    Set_text(pv::raw::comm_contact_name(0), 32, "Ann");
    Set_text(pv::raw::comm_contact_phone(0), 32, "555-0100");
    Set_text(pv::raw::comm_contact_address(0), 32, "1 Main St");
    VIP_REPLY r = Vip_request(10, {1});
    EXPECT_EQ(r.b[8], 1);
    EXPECT_EQ(r.Text(9), "name:Ann\nphon:555-0100\naddr:1 Main St\n");
    EXPECT_EQ(r.len(), 9 + std::strlen("name:Ann\nphon:555-0100\naddr:1 Main St\n") + 1);
    // Nothing was planted for contact 4, yet the labels stay: 9 + 18 characters + the NUL make 28.
    r = Vip_request(10, {4});
    EXPECT_EQ(r.Text(9), "name:\nphon:\naddr:\n");
    EXPECT_EQ(r.len(), 28);
    // A full 31-character text (no terminator in its slot) stays whole and bounded.
    std::memset(pv::raw::comm_contact_name(1), 'x', 32);
    r = Vip_request(10, {2});
    EXPECT_EQ(r.Text(9).substr(0, 5 + 32 + 1), "name:" + std::string(32, 'x') + "\n");
    // Contacts run from 1 to 4 and the payload is exactly one byte; anything else gets no reply.
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{0}, {5}, {255}, {1, 0}, {}})
        EXPECT_EQ(Vip_request(10, bad).len(), 0) << bad.size();
}

TEST_F(VipIdent, ReadTheClock)
{
    pv::syst_current_tot_sec() = 1293840000;   // 2011-01-01 00:00:00
    pv::syst_dst_active() = 1;
    VIP_REPLY r = Vip_request(39, {});
    // 1293840000 is 0x4D1E6E80, sent high byte first, with the daylight-saving flag behind it.
    EXPECT_EQ(r.Bytes(8, 5), (std::vector<uint8_t>{0x4D, 0x1E, 0x6E, 0x80, 1}));
    EXPECT_EQ(r.len(), 5);
    pv::syst_current_day() = 24;
    pv::syst_current_month() = 12;
    pv::syst_current_year() = 2026;
    pv::syst_current_time() = 1437;
    // One payload byte selects the date form: day, month, year without its century, hour, minute,
    // flag. The time 1437 is hours times 100 plus minutes, so it splits into 14 and 37.
    r = Vip_request(39, {0});
    EXPECT_EQ(r.Bytes(8, 6), (std::vector<uint8_t>{24, 12, 26, 14, 37, 1}));
    EXPECT_EQ(r.len(), 6);
}

TEST_F(VipIdent, SetTheClockSendsTheTimeSet)
{
    struct Case {
        // Six bytes are day, month, year, hour, minute and second; four bytes are seconds.
        // Two-digit years turn at 70: 69 is 2069 and 70 is 1970.
        std::vector<uint8_t> payload;
        uint16_t reply_len;
        int year;   // of the time sent; 0: nothing sent
    } cases[] = {
        {{1, 1, 69, 0, 0, 0}, 14, 2069},
        {{1, 1, 70, 0, 0, 0}, 14, 1970},
        {{15, 6, 26, 12, 30, 15}, 14, 2026},
        {{31, 2, 26, 0, 0, 0}, 14, 0},        // no such date: no time set, no jump to 1970
        {{1, 13, 26, 0, 0, 0}, 14, 0},
        {{0x4D, 0x1E, 0x6E, 0x80}, 4, 2011},   // seconds, stored as sent
        {{0, 0, 0, 0}, 4, 0},                  // a time of 0 is no time
    };
    for (const Case& c : cases) {
        rtim_received.clear();
        const VIP_REPLY r = Vip_request(40, c.payload);
        // The request only leaves work for a task, so the queue is run until it is empty before
        // the checks.
        while (Run_pending_task() != 0) {
        }
        EXPECT_EQ(r.len(), c.reply_len);
        EXPECT_EQ(r.Bytes(8, static_cast<int>(c.payload.size())), c.payload);   // the request stays
        EXPECT_EQ(pending_system_time, 0);
        // A refused date gets the same reply length as a good one, so only the absence of a sent
        // time shows the refusal.
        if (c.year == 0) {
            EXPECT_TRUE(rtim_received.empty()) << int(c.payload[0]) << "/" << int(c.payload[1]);
            continue;
        }
        ASSERT_EQ(rtim_received.size(), 1u) << int(c.payload[2]);
        DATE_TIME dt{};
        std::memcpy(&dt, rtim_received[0].payload, sizeof dt);
        EXPECT_EQ(dt.century * 100 + dt.year, c.year);
    }
}
