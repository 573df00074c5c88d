// Sub-codes 25 and 26: items read as value, minimum and maximum; case, HVAC and generic-node set
// points written with their audit entries.
#include <cstdio>
#include <string>

#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "mmi_gen/mmi_ids.h"
#include "vip/vipcommon.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "Mmi/audit.h"
#include "nodes/devslot.h"
#include "nodes/gnvalue.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/gn_writes.h"
#include "tests/vip/vip_fixture.h"

namespace {
constexpr int SG = 2, CT = 3;
constexpr int EVAP_SLOT = 1, PACK_SLOT = 2;
constexpr int EVAP_NODE = 5, PACK_NODE = 6, EVAP_ADDR = 25, PACK_ADDR = 26;
constexpr int CASE_SP_ROW = 8, PACK_SP_ROW = 4;
constexpr uint8_t AUTH = 2, ACCT = 9;

std::vector<uint8_t> Item(uint16_t number, uint8_t i1, uint8_t i2, uint8_t i3)
{
    return {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number), i1, i2, i3};
}
std::vector<uint8_t> Item(uint16_t number, uint8_t i1, uint8_t i2, uint8_t i3, int16_t tenths)
{
    std::vector<uint8_t> v = Item(number, i1, i2, i3);
    v.push_back(static_cast<uint8_t>(static_cast<uint16_t>(tenths) >> 8));
    v.push_back(static_cast<uint8_t>(tenths));
    return v;
}

class VipSetpoints : public VipTest {
protected:
    void SetUp() override
    {
        VipTest::SetUp();
        Plant_capture_node_msgs();
        // An evaporator whose set point of section 1 is row 8 ('F', exponent code 1) and a pack
        // whose compressor set point is row 4 ('F', exponent code 2: hundredths).
        DEVICE_SLOT* e = Dev_slot_define(EVAP_SLOT, "QZC900_010x", 0x0001, 0);
        for (int p = 1; p <= 10; ++p)
            Dev_parm_define(EVAP_SLOT, p, 'F', 1, 3, 0, "p");
        e->case_setpoint[0] = CASE_SP_ROW;
        DEVICE_SLOT* k = Dev_slot_define(PACK_SLOT, "QZP100_010x", 0x0002, 0);
        for (int p = 1; p <= 10; ++p)
            Dev_parm_define(PACK_SLOT, p, 'F', p == PACK_SP_ROW ? 2 : 1, 1, 0, "p");
        k->pack_tag[DEV_TAG_PACK_COMP_SETPOINT - DEV_PACK_TAG_FIRST] = PACK_SP_ROW;
        Plant_node(BDPT_KIND_GN, EVAP_NODE, EVAP_ADDR, SG, CT);
        Plant_node(BDPT_KIND_GN, PACK_NODE, PACK_ADDR, SG, 0);
        pv::raw::octl_generic_file_idx(EVAP_NODE - 1) = EVAP_SLOT;
        pv::raw::octl_generic_file_idx(PACK_NODE - 1) = PACK_SLOT;
        pv::raw::rfgn_addr(SG - 1, CT - 1, 0) = EVAP_NODE;
        pv::rfgn_pack(SG - 1) = PACK_NODE;
        Plant_take_node_msgs();
    }
    void TearDown() override
    {
        Plant_take_node_msgs();
        VipTest::TearDown();
    }
    static VIP_REPLY Read(std::vector<uint8_t> one, std::vector<uint8_t> two, uint8_t set = 0)
    {
        std::vector<uint8_t> p = {0, 0x77, set};
        p.insert(p.end(), one.begin(), one.end());
        p.resize(p.size() + 6);
        p.insert(p.end(), two.begin(), two.end());
        p.resize(19);
        return Vip_request(25, p);
    }
    static VIP_REPLY Write(std::vector<uint8_t> one, std::vector<uint8_t> two = {}, uint8_t set = 0, int len = -1)
    {
        std::vector<uint8_t> p = {0, 0, set, AUTH, ACCT};
        p.insert(p.end(), one.begin(), one.end());
        p.push_back(0xEE);
        // Item 2 and its result byte (the frame byte after the payload).
        if (!two.empty())
            p.insert(p.end(), two.begin(), two.end());
        if (len < 0)
            len = static_cast<int>(p.size());
        p.push_back(0xEE);
        return Vip_request(26, p, len);
    }
    static int32_t Audits()
    {
        int32_t n = 0;
        for (int32_t at = Audit_oldest_entry(); at != 0 && n < 3000; at = Audit_next_entry(at)) {
            ++n;
            if (at == Audit_newest_entry())
                break;
        }
        return n;
    }
    static std::string Newest_row(int k)
    {
        char rows[8][AUDIT_LINE_SIZE];
        const int32_t n = Audit_entry_rows(Audit_newest_entry(), 0, rows, 8);
        return k < n ? rows[k] : "";
    }
};
}  // namespace

TEST_F(VipSetpoints, ReadItems)
{
    pv::raw::rfct_target_temp(SG - 1, CT - 1) = 355;
    VIP_REPLY r = Read(Item(rfct_target_temp, SG, CT, 0), Item(rfct_temp_range, SG, CT, 0));
    EXPECT_EQ(r.len(), 25);
    EXPECT_EQ(r.b[9], 0x77);
    EXPECT_EQ(r.Be16(16), 355);
    EXPECT_EQ(static_cast<int16_t>(r.Be16(18)), static_cast<int16_t>(Db_parm_info(DBI_MIN, rfct_target_temp)));
    EXPECT_EQ(static_cast<int16_t>(r.Be16(20)), static_cast<int16_t>(Db_parm_info(DBI_MAX, rfct_target_temp)));
    EXPECT_EQ(static_cast<int16_t>(r.Be16(27)), static_cast<int16_t>(pv::rfct_temp_range(SG - 1, CT - 1)));

    // A pack item first makes the request's value set 1: the circuit's differential of set 1.
    r = Read(Item(20002, SG, 0, 0), Item(20001, SG, CT, 1), 27);
    EXPECT_EQ(r.Be16(16), static_cast<uint16_t>(Gn_channel_value(PACK_NODE, 8)));
    EXPECT_EQ(r.Be16(18), static_cast<uint16_t>(Gn_channel_value(PACK_NODE, 10)));
    EXPECT_EQ(r.Be16(27), static_cast<uint16_t>(Gn_channel_value(EVAP_NODE, 52)));
    EXPECT_EQ(r.Be16(29), static_cast<uint16_t>(Gn_channel_value(EVAP_NODE, 56)));
    EXPECT_EQ(r.Be16(31), static_cast<uint16_t>(Gn_channel_value(EVAP_NODE, 60)));
    // Set 3 (code 27) on the circuit's node: channels 42, 46, 50.
    pv::raw::octl_generic_value(EVAP_NODE - 1, CASE_SP_ROW - 1) = 123;
    r = Read(Item(20000, SG, CT, 1), Item(20003, SG, 0, 0), 27);
    EXPECT_EQ(r.Be16(16), static_cast<uint16_t>(Gn_channel_value(EVAP_NODE, 42)));
    EXPECT_EQ(Read(Item(1306, SG, CT, 0), {}, 0).len(), 25);
    EXPECT_EQ(Vip_request(25, {0, 0, 0}, 18).len(), 0);
    EXPECT_EQ(Vip_request(25, {4, 0, 0}, 19).len(), 0);
}

TEST_F(VipSetpoints, CaseTargetAndRange)
{
    pv::raw::rfct_target_temp(SG - 1, CT - 1) = 350;
    pv::raw::rfct_temp_range(SG - 1, CT - 1) = 20;
    const int32_t audits = Audits();
    // Unchanged in tenths: 0xFF and no audit entry, for both items.
    VIP_REPLY r = Write(Item(1306, SG, CT, 1, 350), Item(1308, SG, CT, 1, 20));
    EXPECT_EQ(r.len(), 21);
    EXPECT_EQ(r.b[20], 0xFF);
    EXPECT_EQ(r.b[28], 0xFF);
    EXPECT_EQ(Audits(), audits);
    // -0.5 sent as -5 compares as -5 tenths.
    pv::raw::rfct_target_temp(SG - 1, CT - 1) = -5;
    EXPECT_EQ(Write(Item(1306, SG, CT, 1, -5)).b[20], 0xFF);
    r = Write(Item(1306, SG, CT, 1, -15), Item(1308, SG, CT, 1, 25));
    EXPECT_EQ(r.b[20], 0);
    EXPECT_EQ(r.b[28], 0);
    EXPECT_EQ(pv::rfct_target_temp(SG - 1, CT - 1), -15);
    EXPECT_EQ(pv::rfct_temp_range(SG - 1, CT - 1), 25);
    EXPECT_EQ(Audits(), audits + 2);
    EXPECT_EQ(Newest_row(1).rfind("VIP set from 2.0", 0), 0u) << Newest_row(1);
    // A 13-byte request carries item 1 alone: the bytes after it are not read.
    r = Write(Item(1306, SG, CT, 1, 300), Item(1308, SG, CT, 1, 40), 0, 13);
    EXPECT_EQ(r.len(), 13);
    EXPECT_EQ(pv::rfct_target_temp(SG - 1, CT - 1), 300);
    EXPECT_EQ(pv::rfct_temp_range(SG - 1, CT - 1), 25);
    EXPECT_EQ(Write(Item(1306, SG, CT, 1, 300), {}, 0, 14).len(), 0);
    EXPECT_EQ(Write(Item(9999, SG, CT, 1, 300)).b[20], 0xFF);
}

TEST_F(VipSetpoints, NodeSetpointsTakeTheRowsOwnScale)
{
    pv::syst_mmiunits_pres() = UNIT_BAR;
    const int32_t audits = Audits();
    // 12.5 psi into a row of hundredths: raw 1250, written to the node with its read-back.
    VIP_REPLY r = Write(Item(20002, SG, 0, 0, 125), Item(1308, SG, CT, 1, 99));
    EXPECT_EQ(r.len(), 13);
    EXPECT_EQ(r.b[20], 0);
    EXPECT_EQ(pv::octl_generic_value(PACK_NODE - 1, PACK_SP_ROW - 1), 1250);
    const std::vector<GN_SENT_WRITE> w = Gn_sent_writes();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].position, PACK_NODE - 1);
    EXPECT_EQ(w[0].parm, PACK_SP_ROW);
    EXPECT_EQ(w[0].value, 1250);
    EXPECT_NE(pv::rfct_temp_range(SG - 1, CT - 1), 99);
    ASSERT_EQ(Audits(), audits + 1);
    // The audit shows the new value in the unit it names (bar, converted as a pressure).
    char expect[64];
    std::snprintf(expect, sizeof expect, "to %.1f%s", static_cast<double>(Units_to_display(12.51f, 17)),
                  Vip_list_text(LIS_UNITS, Units_setting_of(17)));
    EXPECT_NE(Newest_row(1).find(expect), std::string::npos) << Newest_row(1);

    // A case set point of an exponent-1 row stores the tenths.
    r = Write(Item(20000, SG, CT, 1, 351));
    EXPECT_EQ(r.b[20], 0);
    EXPECT_EQ(pv::octl_generic_value(EVAP_NODE - 1, CASE_SP_ROW - 1), 351);
    // Value set 2 has no parameter on this device: answered 0, nothing written.
    Plant_take_node_msgs();
    const int32_t before = Audits();
    r = Write(Item(20000, SG, CT, 1, 400), {}, 26);
    EXPECT_EQ(r.b[20], 0);
    EXPECT_EQ(Audits(), before);
    EXPECT_TRUE(Plant_take_node_msgs().empty());
    // No node on the circuit: 0xFF.
    EXPECT_EQ(Write(Item(20000, SG, CT + 1, 1, 400)).b[20], 0xFF);
}

TEST_F(VipSetpoints, HvacStageOneMovesTheOthers)
{
    constexpr int U = 2;
    for (int k = 1; k <= 6; ++k)
        Plant_store(hvcl_target, 700 + 20 * (k - 1), U, k);
    VIP_REPLY r = Write(Item(3205, U, 1, 0, 680), Item(1308, SG, CT, 1, 99));
    EXPECT_EQ(r.len(), 13);
    EXPECT_EQ(r.b[20], 0);
    for (int k = 1; k <= 6; ++k)
        EXPECT_NEAR(Db_getfval(hvcl_target, U, k), 68.0 + 2.0 * (k - 1), 0.05) << k;
    // Another stage is written alone.
    r = Write(Item(3205, U, 3, 0, 730));
    EXPECT_EQ(r.b[20], 0);
    EXPECT_NEAR(Db_getfval(hvcl_target, U, 3), 73.0, 0.05);
    EXPECT_NEAR(Db_getfval(hvcl_target, U, 4), 74.0, 0.05);
    EXPECT_NEAR(Db_getfval(hvcl_target, U, 6), 78.0, 0.05);
    // A refused put (no unit 46) answers its status and moves nothing.
    r = Write(Item(3205, 46, 1, 0, 500));
    EXPECT_NE(r.b[20], 0);
    EXPECT_NE(r.b[20], 0xFF);
    EXPECT_NEAR(Db_getfval(hvcl_target, U, 1), 68.0, 0.05);
    EXPECT_NEAR(Db_getfval(hvcl_target, U, 2), 70.0, 0.05);
}
