// The VuzorEZEZ unit screens' members as the engine calls them: set points kept in order between
// cooling, heat reclaim and heating, channel limits of the smaller model, channel types, output
// overrides in the node's status record, the fan/gas-valve exclusion and the schedule pages.
#include <cstring>

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "screens/hvac/devuz_screens.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

// UNIT and NODE_POS count from 1. The Plant_store and Db_getval calls take them as they are, while
// the pv:: accessors count from 0 and get UNIT - 1 or NODE_POS - 1.
constexpr int32_t UNIT = 3, NODE_POS = 7, NODE_ADDR = 44;
// The system numbers that index hvac_ct_occupied_setpoint within a unit; they also serve as the
// field's ordinal when a set point is entered.
constexpr int32_t COOL = 2, RECLAIM = 4, HEAT = 5;

class DevuzScreens : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        cur_dim[DK_AH] = UNIT;
        Plant_store(hvac_ahu_exists, 1, UNIT);
        Plant_store(hvac_cntl_mthd, 4, UNIT);
        Plant_set_address(BDPT_KIND_CT, NODE_POS, NODE_ADDR);
        Plant_store(hvac_ct_addr, NODE_POS, UNIT);
        Stages(0, 0, 0);
    }
    static void Stages(int cool, int reclaim, int heat)
    {
        Plant_store(hvcl_num_of_cool_stages, cool, UNIT);
        Plant_store(hvht_num_of_htrm_stages, reclaim, UNIT);
        Plant_store(hvht_num_of_aux_heat_stages, heat, UNIT);
    }
    // Writes the three set points straight to the database, past the limiting, so a case can start
    // from values that are not in order.
    static void Setpoints(float c, float r, float h)
    {
        Gl_putfval(c, hvac_ct_occupied_setpoint, UNIT, COOL);
        Gl_putfval(r, hvac_ct_occupied_setpoint, UNIT, RECLAIM);
        Gl_putfval(h, hvac_ct_occupied_setpoint, UNIT, HEAT);
    }
    static float Sp(int32_t sys) { return Db_getfval(hvac_ct_occupied_setpoint, UNIT, sys); }
    // Enters a value as the operator would: the focus names the system, the value goes into the
    // field, and the limiting member then decides whether to store it and which neighbours to
    // move.
    void Enter_setpoint(int32_t sys, double v)
    {
        Focus(hvac_ct_occupied_setpoint, 0, static_cast<uint16_t>(sys));
        Float_value(v);
        Devuz_setpoint_limiting();
    }
};

}  // namespace

TEST_F(DevuzScreens, SetPointsKeepTheirOrder)
{
    struct CASE {
        int cool_st, reclaim_st, heat_st, sys;
        double entered;
        float cool, reclaim, heat;
    };
    // Each case starts from cooling 75, reclaim 70, heating 72. Reclaim begins below heating, and
    // a refused entry leaves all three as they were rather than sorting them. An accepted entry
    // moves its neighbours in steps of one degree: heating 80 gives reclaim 81 and cooling 82.
    const CASE cases[] = {
        {0, 0, 0, COOL, 60.0, 60.0f, 59.0f, 58.0f},      // nothing staged: both pushed down
        {0, 0, 1, COOL, 60.0, 75.0f, 70.0f, 72.0f},      // heating staged: refused (below 72 + 2)
        {0, 0, 0, HEAT, 149.0, 75.0f, 70.0f, 72.0f},     // above 148
        {0, 0, 0, COOL, -39.0, 75.0f, 70.0f, 72.0f},     // below -38
        {1, 0, 0, RECLAIM, 74.0, 75.0f, 74.0f, 72.0f},   // exactly cooling - 1
        {1, 0, 0, RECLAIM, 72.5, 75.0f, 72.5f, 71.5f},   // heating pushed below reclaim
        {1, 0, 0, RECLAIM, 74.5, 75.0f, 70.0f, 72.0f},   // above cooling - 1: refused
        {0, 0, 0, HEAT, 80.0, 82.0f, 81.0f, 80.0f},      // heating pushes both up
    };
    for (const CASE& c : cases) {
        // The stage counts come before the entry because they decide the outcome: cooling 60 is
        // taken with no stages and refused with one heating stage.
        Stages(c.cool_st, c.reclaim_st, c.heat_st);
        Setpoints(75.0f, 70.0f, 72.0f);
        Enter_setpoint(c.sys, c.entered);
        EXPECT_FLOAT_EQ(Sp(COOL), c.cool) << c.sys << " " << c.entered;
        EXPECT_FLOAT_EQ(Sp(RECLAIM), c.reclaim) << c.sys << " " << c.entered;
        EXPECT_FLOAT_EQ(Sp(HEAT), c.heat) << c.sys << " " << c.entered;
    }
}

TEST_F(DevuzScreens, ChannelLimitsOfTheSmallerModel)
{
    const struct {
        int method, channel;
        bool stored;
    } cases[] = {{4, 6, false}, {4, 5, true}, {5, 6, true}};
    for (const auto& c : cases) {
        Plant_store(hvac_cntl_mthd, c.method, UNIT);
        // Set back to 0 so that a refused channel reads as 0 and not as the channel of the case
        // before.
        Plant_store(hvac_ct_stage_rly, 0, UNIT, 1);
        Focus(hvac_ct_stage_rly, 0, 1);
        Int_value(c.channel);
        Devuz_channel_assign_limit();
        EXPECT_EQ(Db_getval(hvac_ct_stage_rly, UNIT, 1), c.stored ? c.channel : 0) << c.method << "," << c.channel;
    }
}

TEST_F(DevuzScreens, ChannelTypesOnOffRowsTakeOnlyOi)
{
    // Configuration row 16 is served by channel 4 and row 2 by channel 3. The type is stored under
    // the channel, which is why the check below reads c.channel and not c.row.
    Plant_store(hvac_ct_chan_for_cfg_type, 4, UNIT, 16);
    Plant_store(hvac_ct_chan_for_cfg_type, 3, UNIT, 2);
    // Row 16 refuses entry 1 and takes 3, while row 2 takes 1. The refused entry comes first,
    // while channel 4 has not yet been given a type by this test.
    const struct {
        int row, entry, channel, stored;
    } cases[] = {{16, 1, 4, 0}, {16, 3, 4, 3}, {2, 1, 3, 1}};
    for (const auto& c : cases) {
        Focus(hvac_ct_channel_type, 0, static_cast<uint16_t>(c.row));
        Int_value(c.entry);
        Put_DEVUZ_channel_type();
        EXPECT_EQ(Db_getval(hvac_ct_channel_type, UNIT, c.channel), c.stored) << c.row << "," << c.entry;
    }
}

TEST_F(DevuzScreens, OutputOverridesInTheNodesStatusRecord)
{
    // Output n has bit (n - 1) % 8 of byte (n - 1) / 8 in each group of the record: enable from
    // byte 9, value from byte 12, hardware hold from byte 15. Output 3 is therefore bit 2 of bytes
    // 9 and 12, and output 10 is bit 1 of bytes 10, 13 and 16.
    uint8_t* rec = pv::hvac_ct_nvostatus(NODE_POS - 1);
    std::memset(rec, 0, 24);
    rec[15 + 1] = 1u << 1;   // output 10 is held by hardware
    const auto put = [this](int out, int entry) {
        Focus(0, 0, static_cast<uint16_t>(out));
        Int_value(entry);
        Put_DEVUZ_output_override();
    };
    put(10, 1);
    EXPECT_EQ(rec[9 + 1], 0) << "a hardware-held output keeps its record";
    put(3, 1);
    EXPECT_EQ(rec[9], 1u << 2);
    EXPECT_EQ(rec[12], 1u << 2);
    put(3, 2);
    EXPECT_EQ(rec[9], 1u << 2) << "Off: enable only";
    EXPECT_EQ(rec[12], 0);
    put(3, 3);
    EXPECT_EQ(rec[9], 1u << 2) << "Hrd changes nothing";
    // Entry 0 gives the output back by clearing the enable bit that Off had left set.
    put(3, 0);
    EXPECT_EQ(rec[9], 0);
    // 25 and 0 lie just outside the range on either side. The loop stops before byte 15 because
    // the hardware hold of output 10 is still set there.
    put(25, 1);
    put(0, 1);
    for (int i = 9; i < 15; ++i)
        EXPECT_EQ(rec[i], 0) << "channels outside 1-24 do nothing";
}

TEST_F(DevuzScreens, VariableFanAndGasValveExcludeEachOther)
{
    Plant_store(hvac_ct_gas_valve_enable, 1, UNIT);
    Focus(hvac_ct_air_flow_control, 0, 0);
    field.bnum = UNIT;
    Int_value(1);
    Devuz_no_gas_valve();
    EXPECT_EQ(pv::hvac_ct_air_flow_control(UNIT - 1), 0);
    Plant_store(hvac_ct_gas_valve_enable, 0, UNIT);
    // The entry is still 1 from before; only the gas valve has changed, so the same value that was
    // refused is now stored.
    Devuz_no_gas_valve();
    EXPECT_EQ(pv::hvac_ct_air_flow_control(UNIT - 1), 1);

    // The reverse direction depends on the step above having left the variable air flow at 1.
    Focus(hvac_ct_gas_valve_enable, 0, 0);
    field.bnum = UNIT;
    Int_value(1);
    Devuz_no_var_fan();
    EXPECT_EQ(pv::hvac_ct_gas_valve_enable(UNIT - 1), 0) << "Variable VO air flow refuses the gas valve";
}
