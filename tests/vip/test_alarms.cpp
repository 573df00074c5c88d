// Sub-codes 5, 6, 7, 23, 33 and 34: alarm-log summaries, report texts, acknowledgement, the group
// reset and the pressure alarm set points.
#include <cstring>

#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "tests/support/circuit_plant.h"
#include "tests/vip/vip_fixture.h"

namespace {
class VipAlarms : public VipTest {
protected:
    // Three entries, the newest (2) and the oldest (0) active, the newest acknowledged.
    void Three_entries()
    {
        Plant_set_address(BDPT_KIND_RO, 1, 505);
        for (int e = 0; e < 3; ++e)
            Vip_test_alarm(e, e, BDPT_KIND_RO, 1);
        pv::raw::alog_status(1) = 0;
        pv::raw::alog_acknowledge(2) = 77;
    }
};
}  // namespace

TEST_F(VipAlarms, Summaries)
{
    Three_entries();
    for (uint16_t sub : {6, 7}) {
        const VIP_REPLY r = Vip_request(sub, {0xFF});
        EXPECT_EQ(r.len(), 103) << sub;
        EXPECT_EQ(r.Bytes(8, 6), (std::vector<uint8_t>{2, 3, 3, 1, 0, 1})) << sub;
    }
    for (uint16_t sub : {33, 34}) {
        const VIP_REPLY r = Vip_request(sub, {0xFF});
        EXPECT_EQ(r.len(), 203) << sub;
        EXPECT_EQ(r.Bytes(8, 9), (std::vector<uint8_t>{2, 3, 3, 1, 0, 1, 1, 0, 0})) << sub;
    }
    // The walk wraps: cursor 0 with a full log starts at entry 249.
    pv::alog_cursor() = 0;
    pv::alog_count() = 250;
    pv::raw::alog_status(249) = 1;
    pv::raw::alog_status(248) = 0;
    const VIP_REPLY r = Vip_request(6, {0xFF});
    EXPECT_EQ(r.Bytes(8, 5), (std::vector<uint8_t>{3, 0, 250, 1, 0}));
    // Wrong lengths and values answer nothing.
    for (uint16_t sub : {6, 7, 33, 34}) {
        EXPECT_EQ(Vip_request(sub, {0xFF, 0}).len(), 0) << sub;
        EXPECT_EQ(Vip_request(sub, {}).len(), 0) << sub;
    }
    EXPECT_EQ(Vip_request(7, {3}).len(), 0);
    EXPECT_EQ(Vip_request(33, {1}).len(), 0);
    EXPECT_EQ(Vip_request(6, {0}).len(), 0);
    EXPECT_EQ(Vip_request(6, {251}).len(), 0);
}

TEST_F(VipAlarms, ReportTexts)
{
    Three_entries();
    VIP_REPLY r = Vip_request(6, {1});
    const std::string newest = r.Text(9);
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(r.b[8], 1);
    EXPECT_EQ(r.len(), newest.size() + 2 == 103 || newest.size() + 2 == 203 ? newest.size() + 3 : newest.size() + 2);
    // Two texts in 250-byte slots from byte 12; the unit byte comes from the payload.
    r = Vip_request(34, {0, 2, 1, 3}, -1, 0);
    EXPECT_EQ(r.len(), 500);
    EXPECT_EQ(r.b[9], 2);
    EXPECT_EQ(r.Text(12), newest);
    EXPECT_EQ(r.Text(262), Vip_request(6, {3}).Text(9));
    // A first entry number of 0: length 1, no text.
    r = Vip_request(34, {0, 2, 0, 1});
    EXPECT_EQ(r.len(), 1);
    EXPECT_EQ(r.b[12], 0);
    // An empty first text (no such entry) is skipped: the second takes the first slot.
    r = Vip_request(34, {0, 2, 200, 1});
    EXPECT_EQ(r.len(), 250);
    EXPECT_EQ(r.b[9], 1);
    EXPECT_EQ(r.Text(12), newest);
    EXPECT_EQ(r.b[262], 0);
    // The unit byte of the four-byte form names another unit: that byte goes back.
    r = Vip_request(34, {9, 1, 1, 0});
    EXPECT_EQ(r.b[0], 9);
}

TEST_F(VipAlarms, Acknowledge)
{
    Three_entries();
    Console();
    Vip_request(5, {0x12, 0x34, 1});
    EXPECT_EQ(pv::alog_acknowledge(1), 0x1234);
    EXPECT_EQ(Console(), "VIP ALARM ACK\n");
    Vip_request(5, {0, 0, 0});
    EXPECT_EQ(pv::alog_acknowledge(0), 0);
    EXPECT_EQ(Console(), "VIP ALARM ACK\n");
    // Entries 250 and up change nothing.
    const std::vector<uint8_t> before(pv::raw::ptr::alog_acknowledge(), pv::raw::ptr::alog_acknowledge() + 250);
    const VIP_REPLY r = Vip_request(5, {0x12, 0x34, 250});
    EXPECT_EQ(r.len(), 0);
    EXPECT_EQ(std::vector<uint8_t>(pv::raw::ptr::alog_acknowledge(), pv::raw::ptr::alog_acknowledge() + 250), before);
    EXPECT_EQ(pv::index_faults, 0u);
}

TEST_F(VipAlarms, PressureAlarmSetpoints)
{
    Plant_set_address(BDPT_KIND_SI, 5, 301);
    Plant_set_address(BDPT_KIND_SI, 6, 401);
    pv::raw::boot_anlg_pnum(4) = rfsg_sctn_psi;
    pv::raw::boot_anlg_dim1(4) = 2;
    pv::almr_lo_suction_psi(1) = 10;
    pv::almr_hi_suction_psi(1) = 0xFFFF;
    pv::raw::acfg_setpoint(10) = 155;
    const std::vector<uint8_t> items = {1, 2, 1, 0, 1, 0, 2, 2, 1, 0, 2, 0, 3, 2, 9, 0, 1, 0};
    const VIP_REPLY r = Vip_request(23, items);
    EXPECT_EQ(r.len(), 10);
    EXPECT_EQ(r.Bytes(8, 10), (std::vector<uint8_t>{1, 0, 155, 0, 0, 2, 0, 0, 0, 0}));
}
