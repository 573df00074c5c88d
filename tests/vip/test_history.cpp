// Sub-codes 22 and 24: the logged data points of a point or node, and the samples of one over a
// time span, as the history pages give them.
#include <cstring>
#include <string>

#include "db/dbpoint.h"
#include "db/histcommon.h"
#include "flash/histcode.h"
#include "flash/histdefs.h"
#include "flash/histread.h"
#include "flash/histwrite.h"
#include "kernel/datetime.h"
#include "nodes/devslot.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/hist_folder.h"
#include "tests/vip/vip_fixture.h"
#include "vip/viphist.h"

namespace {
constexpr uint8_t RATE_30MIN = 6;
constexpr uint32_t DAY = 86400, HALF_HOUR = 1800;
constexpr int SENSOR = 3;   // node 1, board point 1

class VipHistory : public VipTest {
protected:
    static void Define_ldp(int32_t ldp, uint8_t kind, int32_t pnum, uint8_t rate, uint8_t data_type, int32_t idx1 = 0,
                           int32_t idx2 = 0, int32_t idx3 = 0)
    {
        Hist_test_define_ldp(ldp, Bdpt_kind_from_number(kind), pnum, rate, data_type, 0, idx1, idx2, idx3);
    }
    static VIP_REPLY Samples(int ldp, uint8_t rate, uint32_t start, uint32_t end, int len = 18)
    {
        std::vector<uint8_t> p = {0, 0, 0, static_cast<uint8_t>(ldp), static_cast<uint8_t>(ldp >> 8), 0, 0, 0, rate, 0};
        for (uint32_t v : {start, end})
            for (int k = 0; k < 4; ++k)
                p.push_back(static_cast<uint8_t>(v >> (8 * k)));
        return Vip_request(24, p, len);
    }
    static uint32_t Le32(const VIP_REPLY& r, int at)
    {
        return r.b[at] | r.b[at + 1] << 8 | r.b[at + 2] << 16 | static_cast<uint32_t>(r.b[at + 3]) << 24;
    }
    // LDP `ldp` logged every half hour for a day from t0, value k * step at sample k.
    static void Log_day(int ldp, uint8_t type, uint32_t t0, int32_t step)
    {
        Define_ldp(ldp, 0xFF, hist_state, RATE_30MIN, type);
        for (uint32_t k = 0; k <= DAY / HALF_HOUR; ++k) {
            Hist_store_sample(ldp - 1, t0 + k * HALF_HOUR, static_cast<int32_t>(k) * step, RATE_30MIN, type, 0);
            Hist_start_new_pages();
        }
    }
};
}  // namespace

TEST_F(VipHistory, OneDayOfSamples)
{
    const uint32_t now = Time_to_seconds();
    const uint32_t t0 = (now - 2 * DAY) / HALF_HOUR * HALF_HOUR;
    Log_day(1, HIST_TYPE_INT, t0, 1000);
    Log_day(2, HIST_TYPE_WORD, t0, 3);
    // Asked at 5 s, a 4-byte LDP is coarsened to 30 minutes: 49 samples.
    VIP_REPLY r = Samples(1, 1, t0, t0 + DAY);
    ASSERT_EQ(r.b[26], 49);
    EXPECT_EQ(r.b[17], RATE_30MIN);
    EXPECT_EQ(r.b[27], HIST_TYPE_INT);
    EXPECT_EQ(r.len(), 28 + 49 * 4);
    // The samples are those the history page gives at those times.
    MSG_BUF m{};
    const HIST_REQUEST q{now, t0, t0 + DAY, 1, RATE_30MIN, 0};
    const uint32_t stamp = pv::hist_ldp_create_time(0);
    std::memcpy(m.payload, &q, sizeof q);
    std::memcpy(m.payload + sizeof q, &stamp, sizeof stamp);
    m.length = HIST_REQUEST_LENGTH;
    Hist_page_fetch(&m, HIST_SAMPLES_WEB);
    int32_t expect[49];
    HIST_REQUEST h;
    std::memcpy(&h, m.payload + HIST_PAGE_DATA, sizeof h);
    Hist_decode_samples(m.payload, h.rate, HIST_TYPE_INT, t0, HALF_HOUR, 49, expect);
    for (int k = 0; k < 49; ++k) {
        EXPECT_EQ(static_cast<int32_t>(Le32(r, 28 + 4 * k)), expect[k]) << k;
        EXPECT_EQ(expect[k], k * 1000) << k;
    }
    // A 2-byte LDP asked the same way would need 17281 samples.
    EXPECT_EQ(Samples(2, 1, t0, t0 + DAY).len(), 5);
    // Times before the page are zero samples.
    r = Samples(2, RATE_30MIN, t0 - 3 * HALF_HOUR, t0 + 2 * HALF_HOUR);
    ASSERT_EQ(r.b[26], 6);
    EXPECT_EQ(r.Bytes(28, 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 6, 0}));
    // An end in the future stops at the aligned present.
    r = Samples(2, RATE_30MIN, now - 3 * HALF_HOUR, now + DAY);
    const uint32_t present = (now - 5) / HALF_HOUR * HALF_HOUR + (now - 3 * HALF_HOUR) % HALF_HOUR;
    EXPECT_EQ(Le32(r, 22), present);
    EXPECT_EQ(Samples(2, RATE_30MIN, now + DAY, now + 2 * DAY).len(), 3);
    // A negative span.
    EXPECT_EQ(Samples(2, RATE_30MIN, t0 + HALF_HOUR, t0).len(), 5);
}

TEST_F(VipHistory, BadSampleRequests)
{
    Console();
    EXPECT_EQ(Samples(1, 1, 0, 0, 17).len(), 0);
    EXPECT_EQ(Console(), "VIP_SAMPLES length wrong: 17\n");
    EXPECT_EQ(Samples(1, 1, 0, 0).len(), 2);   // no LDPs
    Define_ldp(1, 0xFF, hist_state, 1, HIST_TYPE_WORD);
    EXPECT_EQ(Samples(0, 1, 0, 0).len(), 2);
    EXPECT_EQ(Samples(601, 1, 0, 0).len(), 2);
    std::vector<uint8_t> p(18, 0);
    p[2] = 4;
    EXPECT_EQ(Vip_request(24, p).len(), 1);
}

TEST_F(VipHistory, LoggedPointsOfASensor)
{
    auto Cfg = [](std::vector<uint8_t> addr, uint8_t related, int len = 8) {
        std::vector<uint8_t> p = {0, 1, 0};
        p.insert(p.end(), addr.begin(), addr.end());
        p.push_back(related);
        return Vip_request(22, p, len);
    };
    Plant_set_address(BDPT_KIND_SI, SENSOR, 301);
    EXPECT_EQ(Cfg({2, 1, 0, 1}, 1).len(), 1);   // no LDPs at all
    // The sensor is the case sensor of circuit (1, 2, 1); its circuit's target and nine more
    // parameters of the circuit are logged, and an unrelated one.
    pv::raw::boot_anlg_pnum(SENSOR - 1) = rfct_case_temp;
    pv::raw::boot_anlg_dim1(SENSOR - 1) = 1;
    pv::raw::boot_anlg_dim2(SENSOR - 1) = 2;
    pv::raw::boot_anlg_dim3(SENSOR - 1) = 1;
    for (int k = 1; k <= 10; ++k)
        Define_ldp(k, 0xFF, rfct_target_temp, 1, HIST_TYPE_TENTHS16, 1, 2, 0);
    Define_ldp(11, 0xFF, rfct_target_temp, 1, HIST_TYPE_TENTHS16, 1, 3, 0);
    Define_ldp(12, Bdpt_kind_number(BDPT_KIND_SI), anlg_current_value, 1, HIST_TYPE_TENTHS16, SENSOR);
    VIP_REPLY r = Cfg({2, 1, 0, 1}, 1);
    EXPECT_EQ(r.b[15], 8);
    EXPECT_EQ(r.b[16] | r.b[17] << 8, 12);   // its own first
    EXPECT_EQ(vip_sel_dim2, 2);
    int at = 16, last = 0;
    for (int k = 0; k < 8; ++k) {
        last = r.b[at] | r.b[at + 1] << 8;
        at += 5 + static_cast<int>(r.Text(at + 5).size()) + 1;
    }
    EXPECT_EQ(last, 7);
    EXPECT_EQ(r.len(), at + 10);
    // Without the related flag: its own alone.
    r = Cfg({2, 1, 0, 1}, 0);
    EXPECT_EQ(r.b[15], 1);
    EXPECT_EQ(Ldp_related_to_selection(10, 1), 0);   // another circuit
    EXPECT_EQ(Ldp_related_to_selection(0, 1), 1);
    Console();
    EXPECT_EQ(Cfg({2, 1, 0, 1}, 0, 7).len(), 0);
    EXPECT_EQ(Console(), "VIP_HIST_CFG length wrong: 7\n");
    EXPECT_EQ(Cfg({6, 1, 0, 0}, 0).len(), 0);
}

TEST_F(VipHistory, GenericNodeListingStaysWithinTheFrame)
{
    constexpr int SLOT = 1, NODE = 4, ADDR = 24, ROW = 7;
    DEVICE_SLOT* d = Dev_slot_define(SLOT, "QZC900_010x", 0x0001, 0);
    for (int p = 1; p <= 10; ++p)
        Dev_parm_define(SLOT, p, 'F', 1, 3, 0, "p");
    d->case_temp1 = ROW;
    Plant_node(BDPT_KIND_GN, NODE, ADDR, 1, 1);
    pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
    // Far more LDPs of the row than a frame holds.
    for (int k = 1; k <= 120; ++k)
        Define_ldp(k, Bdpt_kind_number(BDPT_KIND_GN), octl_generic_value, 1, HIST_TYPE_TENTHS16, NODE, 0, ROW);
    VIP_REPLY r = Vip_request(22, {0, 1, 0, 16, ADDR, 0, 0, 1});
    ASSERT_GT(r.b[15], 0);
    EXPECT_LE(r.len(), 520);
    int at = 16;
    for (int k = 0; k < r.b[15]; ++k)
        at += 5 + static_cast<int>(r.Text(at + 5).size()) + 1;
    EXPECT_EQ(r.len(), at + 10);
    EXPECT_LE(at, 510);
}
