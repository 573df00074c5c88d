// The point helpers: address lookup, defrost flags, and the generic-node channels, defrost flag,
// alarm limits and status texts.
#include <cmath>
#include <cstring>

#include "db/dbpoint.h"
#include "nodes/devslot.h"
#include "nodes/gnvalue.h"
#include "tests/support/circuit_plant.h"
#include "tests/vip/vip_fixture.h"
#include "vip/vippoint.h"

namespace {
constexpr int EVAP_SLOT = 1, PACK_SLOT = 2;      // slots 1-10
constexpr int EVAP_NODE = 3, PACK_NODE = 4;      // node positions
constexpr int EVAP_ADDR = 23, PACK_ADDR = 24;    // their network addresses

class VipHelpers : public VipTest {
protected:
    void SetUp() override
    {
        VipTest::SetUp();
        // An evaporator of two sections: case temperature 1 in row 5 ('F', exponent code 3),
        // case status 1 in row 6 with drop list 1, regulation status 1 in row 7 with drop list 2,
        // set-point 1 in row 8 ('F', exponent code 1), an alarm limit in row 9 ('F', 1).
        DEVICE_SLOT* e = Dev_slot_define(EVAP_SLOT, "QZC900_010x", 0x0001, 0x0001);
        Dev_parm_define(EVAP_SLOT, 5, 'F', 3, 3, 0, "Temp 1");
        Dev_parm_define(EVAP_SLOT, 6, 'I', 0, 0, 1, "Status 1");
        Dev_parm_define(EVAP_SLOT, 7, 'I', 0, 0, 2, "Reg 1");
        Dev_parm_define(EVAP_SLOT, 8, 'F', 1, 3, 0, "Setpoint 1");
        Dev_parm_define(EVAP_SLOT, 9, 'F', 1, 3, 0, "Limit");
        e->case_temp1 = 5;
        e->case_status1 = 6;
        e->mlc_reg_status1 = 7;
        e->case_setpoint[0] = 8;
        e->parm[7].min = -100;
        e->parm[7].max = 500;
        const int32_t status_values[] = {0, 1};
        const char* const status_texts[] = {"Cooling", "Defrost"};
        Dev_drop_define(EVAP_SLOT, 1, 2, status_values, status_texts);
        // Regulation states 0 (cooling) and 1 (defrost); place 2 is unused but holds 5.
        Dev_drop_define(EVAP_SLOT, 2, 2, status_values, status_texts);
        e->enums[1].values[2] = 5;
        e->status_mlc_count = 3;
        e->status_mlc_codes[0] = MLC_CLASS_COOLING;
        e->status_mlc_codes[1] = MLC_CLASS_DEFROST;
        e->status_mlc_codes[2] = MLC_CLASS_DEFROST;
        DEVICE_SLOT* p = Dev_slot_define(PACK_SLOT, "QZP100_010x", 0x0002, 0);
        Dev_parm_define(PACK_SLOT, 1, 'F', 1, 1, 0, "Suction");
        p->pack_tag[DEV_TAG_PACK_SUCT_PRESS - DEV_PACK_TAG_FIRST] = 1;
        Plant_set_address(BDPT_KIND_GN, EVAP_NODE, EVAP_ADDR);
        Plant_set_address(BDPT_KIND_GN, PACK_NODE, PACK_ADDR);
        pv::raw::octl_generic_file_idx(EVAP_NODE - 1) = EVAP_SLOT;
        pv::raw::octl_generic_file_idx(PACK_NODE - 1) = PACK_SLOT;
        pv::dbsy_node_status(BDPT_KIND_GN, EVAP_ADDR - 1) = 1;
    }
    static int32_t& Value(int node, int row) { return pv::raw::octl_generic_value(node - 1, row - 1); }
    BDPT_REC Evap() const
    {
        BDPT_REC rec;
        return *Vip_point_lookup(&rec, VIP_POINT_ADDR{Bdpt_kind_number(BDPT_KIND_GN), EVAP_ADDR, 0, 0});
    }
};
}  // namespace

TEST_F(VipHelpers, PointLookup)
{
    BDPT_REC rec;
    EXPECT_EQ(Evap().point, EVAP_NODE);
    EXPECT_EQ(Vip_point_lookup(&rec, VIP_POINT_ADDR{Bdpt_kind_number(BDPT_KIND_GN), 77, 0, 0})->point, 0);
    EXPECT_EQ(Vip_point_lookup(&rec, VIP_POINT_ADDR{17, EVAP_ADDR, 0, 0})->point, 0);
    Plant_set_address(BDPT_KIND_SI, 9, 301);
    EXPECT_EQ(Vip_point_lookup(&rec, VIP_POINT_ADDR{Bdpt_kind_number(BDPT_KIND_SI), 1, 0, 1})->point, 9);
    // A sensor that is no circuit's case sensor is never defrosting.
    pv::rfct_algo_status(0, 0) = 3;
    EXPECT_EQ(Vip_point_defrost_flag(&rec), 0);
    pv::raw::rfct_case_temp(0, 0, 2) = 9;
    EXPECT_EQ(Vip_point_defrost_flag(&rec), 2);
}

TEST_F(VipHelpers, ChannelValues)
{
    struct Case {
        int node, channel, raw_row, raw;
        int32_t want;
    } cases[] = {
        {PACK_NODE, 19, 0, 0, 2},           // not a pack channel
        {EVAP_NODE, 0, 0, 0, 3},            // not an evaporator channel
        {EVAP_NODE, 25, 5, 12345, 123},     // 'F' exponent 3: tenths, rounded
        {EVAP_NODE, 25, 5, 12350, 124},     // half away from zero
        {EVAP_NODE, 25, 5, -12350, -124},
        {EVAP_NODE, 26, 0, 0, 4},           // section 2 has no temperature row
        {EVAP_NODE, 21, 6, 1, 1},
        {EVAP_NODE, 40, 8, 350, 350},
        {EVAP_NODE, 44, 0, 0, -100},        // set-point 1's minimum and maximum
        {EVAP_NODE, 48, 0, 0, 500},
        {EVAP_NODE, 100, 0, 0, 2},          // multi-section evaporator
        {PACK_NODE, 100, 0, 0, 1},          // pack, single
        {PACK_NODE, 0, 1, 1234, 1234},
        {0, 0, 0, 0, 0},                    // no node
        {5, 0, 0, 0, 1},                    // no slot
    };
    for (const Case& c : cases) {
        if (c.raw_row)
            Value(c.node, c.raw_row) = c.raw;
        EXPECT_EQ(Gn_channel_value(c.node, c.channel), c.want) << c.node << "/" << c.channel;
    }
}

TEST_F(VipHelpers, DefrostFlagReadsTheListsOwnEntries)
{
    const BDPT_REC rec = Evap();
    Value(EVAP_NODE, 7) = 1;   // the defrost state
    EXPECT_EQ(Gn_defrost_flag(&rec, 25), 2);
    EXPECT_EQ(Gn_defrost_flag(&rec, 21), 2);
    EXPECT_EQ(Gn_defrost_flag(&rec, 22), 0);   // section 2 has no regulation row
    EXPECT_EQ(Gn_defrost_flag(&rec, 29), 0);
    Value(EVAP_NODE, 7) = 0;
    EXPECT_EQ(Gn_defrost_flag(&rec, 25), 0);
    // 5 sits only in an unused place of the list: no state, no flag.
    Value(EVAP_NODE, 7) = 5;
    EXPECT_EQ(Gn_defrost_flag(&rec, 25), 0);
    // Offline: no flag whatever the state.
    Value(EVAP_NODE, 7) = 1;
    pv::dbsy_node_status(BDPT_KIND_GN, EVAP_ADDR - 1) = 0;
    EXPECT_EQ(Gn_defrost_flag(&rec, 25), 0);
}

TEST_F(VipHelpers, AlarmLimits)
{
    Value(EVAP_NODE, 9) = 410;
    EXPECT_DOUBLE_EQ(Gn_alarm_limit_value(EVAP_SLOT - 1, EVAP_NODE, 1, 9, 0), 41.0);
    EXPECT_DOUBLE_EQ(Gn_alarm_limit_value(EVAP_SLOT - 1, EVAP_NODE, 1, 9, 1), 5.0);
    EXPECT_DOUBLE_EQ(Gn_alarm_limit_value(EVAP_SLOT - 1, EVAP_NODE, 1, 0, 0), 0.0);
    // Relative limits: the set-point (35.0, stored in tenths) is added in degrees.
    device_slot[EVAP_SLOT - 1].alm_set_type = 1;
    Value(EVAP_NODE, 8) = 350;
    Value(EVAP_NODE, 9) = 50;
    EXPECT_DOUBLE_EQ(Gn_alarm_limit_value(EVAP_SLOT - 1, EVAP_NODE, 1, 9, 0), 40.0);
}

TEST_F(VipHelpers, StatusTexts)
{
    char text[32];
    Value(EVAP_NODE, 6) = 1;
    EXPECT_STREQ(Gn_status_item_text(text, sizeof text, EVAP_NODE, 5), "err");
    EXPECT_STREQ(Gn_status_item_text(text, sizeof text, PACK_NODE, 21), "err");
    EXPECT_STREQ(Gn_status_item_text(text, sizeof text, 0, 21), "?");
    EXPECT_STREQ(Gn_status_item_text(text, sizeof text, 5, 21), "??");
    EXPECT_STRNE(Gn_status_item_text(text, sizeof text, EVAP_NODE, 21), "err");
}
