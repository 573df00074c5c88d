// Every reply of the command, set-point, case, history and record sub-codes stays within the
// frame and within payload length 520, whatever the request holds, on a plant whose names fill
// their fields.
#include <cstring>

#include "db/dbpoint.h"
#include "nodes/devslot.h"
#include "tests/support/circuit_plant.h"
#include "tests/vip/vip_fixture.h"

namespace {
// Sends 400 pseudo-random requests to each of 17 sub-codes and checks the size of every reply.
// SetUp first fills the plant with nodes, circuits, log points and zones, so that small random
// numbers often name something that exists and the replies grow long. The generator starts from a
// fixed seed, so a failure comes back at the same sub-code and round.
class VipBounds : public VipTest {
protected:
    void SetUp() override
    {
        VipTest::SetUp();
        // Node messages are captured from here on; TearDown takes them before the base fixture
        // goes down.
        Plant_capture_node_msgs();
        DEVICE_SLOT* d = Dev_slot_define(1, "QZC900_010x", 0x0001, 0x0001);
        for (int p = 1; p <= 20; ++p)
            Dev_parm_define(1, p, 'F', 1, 3, 0, "A long parameter name");
        d->case_temp1 = 1;
        d->case_setpoint[0] = 2;
        d->vip_temp_alarm_lo[0] = DEVICE_NUMBER_LIST{5, {1, 0, 5, 0, 6}};
        for (int n = 1; n <= 10; ++n) {
            Plant_node(BDPT_KIND_GN, n, 40 + n, 1, n);
            pv::raw::octl_generic_file_idx(n - 1) = 1;
            // Every byte of the name is set, which leaves no terminating zero inside the field: a
            // reader has to stop at the field's size.
            std::memset(pv::raw::octl_name(n - 1), 'N', sizeof pv::raw::octl_name(0));
        }
        for (int g = 0; g < 5; ++g) {
            pv::rfct_num_of_circuits(g) = 40;
            pv::rfgn_pack(g) = static_cast<uint8_t>(g + 1);
            for (int c = 0; c < 40; ++c) {
                pv::raw::rfct_type(g, c) = Param_value_member<RFCT_TYPE>(c % Param_value_count<RFCT_TYPE>);
                // Spreads 40 circuits over the ten nodes, so circuits 0, 10, 20 and 30 all point
                // to node 1.
                pv::raw::rfgn_addr(g, c, 0) = static_cast<uint8_t>(1 + c % 10);
                pv::raw::rfct_defr_num_per_day(g, c) = static_cast<uint8_t>(c);
                std::memset(pv::raw::rfct_edited_name(g, c), 'C', sizeof pv::raw::rfct_edited_name(0, 0));
            }
        }
        for (int i = 0; i < 300; ++i) {
            pv::set::hist_ldp_create_time(i, 1000 + i);
            // Odd entries get kind 16 and even ones 0xFF, so both sorts are met in one list.
            pv::set::hist_ldp_node_type(i, Bdpt_kind_from_number(i % 2 ? 16 : 0xFF));
            pv::set::hist_ldp_data_type(i, static_cast<uint8_t>(i % 5));
            pv::set::hist_ldp_param_args(i, 0, static_cast<uint8_t>(1 + i % 10));
            pv::set::hist_ldp_param_args(i, 2, 1);
        }
        pv::hist_num_of_ldps() = 300;
        pv::hvac_num_of_ahu() = 45;
        pv::lite_num_of_zones() = 30;
        for (int z = 0; z < 30; ++z)
            std::memset(pv::raw::lite_zone_edited_name(z), 'Z', sizeof pv::raw::lite_zone_edited_name(0));
    }
    void TearDown() override
    {
        Plant_take_node_msgs();
        VipTest::TearDown();
    }
};
}  // namespace

TEST_F(VipBounds, RepliesStayWithinTheFrame)
{
    static constexpr uint16_t SUBS[] = {13, 14, 22, 24, 25, 26, 28, 29, 30, 31, 32, 35, 36, 37, 38, 41, 42};
    uint32_t seed = 12345;
    auto Next = [&seed] {
        // Unsigned arithmetic wraps by definition. The byte is taken from bits 16 to 23 because
        // the low bits of such a generator repeat after a short period.
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    Console();
    for (uint16_t sub : SUBS)
        for (int k = 0; k < 400; ++k) {
            // Short payloads of the sub-code's own lengths mostly, with small numbers that name
            // objects, and the unit bytes at 0.
            const int len = k % 8 == 0 ? Next() * 2 : 5 + Next() % 16;
            // Every eighth request has an even length from 0 to 510, the others 5 to 20 bytes.
            std::vector<uint8_t> p(static_cast<size_t>(len < 520 ? len : 520));
            for (auto& b : p)
                b = k % 3 == 0 ? Next() : static_cast<uint8_t>(Next() % 8);
            // Odd rounds clear up to four leading bytes; even rounds keep them, so other unit
            // numbers are tried too. The size test covers requests shorter than four bytes.
            for (size_t at : {0u, 1u, 2u, 3u})
                if (at < p.size() && k % 2)
                    p[at] = 0;
            const VIP_REPLY r = Vip_request(sub, p);
            ASSERT_LE(r.len(), VIP_PAYLOAD_MAX) << sub << " " << k;
            ASSERT_EQ(r.total, r.len() + VIP_HEADER) << sub;
            // Checked after each request, so a count above 0 is tied to the request that raised
            // it.
            ASSERT_EQ(vip_reply_clamps, 0u) << sub << " " << k;
        }
    Console();
}
