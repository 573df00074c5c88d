// By keys from the main menu, the history set-up of field nodes and allocated points:
// Configuration -> History -> a node kind -> a node -> its first value given a sample rate.  Two
// nodes of each kind (other addresses, circuits and HVAC units): the value logged is the chosen
// node's, typed by the list's kind, and the other node logs nothing.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/keycodes.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "nodes/devslot.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t LDPS = 600;
constexpr int32_t RATE_5S = 1;             // the first rate after "Off"
constexpr int32_t KIND_ALLOCATED = 255;
constexpr int32_t CIRCUIT_LIST_CLASS = 1;  // a circuit list's entry class, left behind
constexpr int32_t DEVICE_SLOT = 1, DEVICE_PARMS = 3;
constexpr int32_t NAME_TEXT_SIZE = 24;

// Node slots, network addresses, circuits and HVAC units of the two nodes of a kind.
struct NODE {
    int32_t slot, address, ct, unit;
    const char* name;
};
constexpr NODE NODE_A = {3, 23, 1, 1, "Node Alpha"};
constexpr NODE NODE_B = {5, 25, 2, 2, "Node Bravo"};

// What a kind's node needs for its first value to be offered (its HVAC unit using it, its
// device description).
void No_setup(const NODE&) {}
void Rooftop_unit(const NODE& n)
{
    pv::raw::octl_rtc_ah_num(n.slot - 1) = static_cast<uint8_t>(n.unit);
    pv::raw::rtc_ro_config(n.unit - 1, 0) = 1;
}
void Devuz_unit(const NODE& n)
{
    pv::raw::hvac_ct_ah_num(n.slot - 1) = static_cast<uint8_t>(n.unit);
    pv::raw::hvac_ct_stage_rly(n.unit - 1, 0) = 1;
}
void Carrier_unit(const NODE& n) { pv::raw::hvcr_ah_num(n.slot - 1) = static_cast<uint8_t>(n.unit); }
void Device(const NODE& n)
{
    if (device_slot[DEVICE_SLOT - 1].parm_count == 0) {
        ASSERT_NE(Dev_slot_define(DEVICE_SLOT, "QZ2-HIST", 1, 0), nullptr);
        for (int32_t p = 1; p <= DEVICE_PARMS; ++p)
            Dev_parm_define(DEVICE_SLOT, p, 'F', 1, 0, 0, "value");
    }
    pv::raw::octl_generic_file_idx(n.slot - 1) = DEVICE_SLOT;
}

struct KIND_CASE {
    const char* tag;
    int32_t kind;
    MMI_ID menu, detail;
    void (*setup)(const NODE&);
    int32_t pnum, arg2, arg3;   // the first value the node offers
};
const KIND_CASE KIND_CASES[] = {
    {"Case59x", BDPT_KIND_59X, SCN_09_0414, SCN_09_0424, No_setup, octl_case_temp, 0, 0},
    {"Rooftop", BDPT_KIND_RT, SCN_09_0416, SCN_09_0426, Rooftop_unit, octl_rtc_current_value, 1, 0},
    {"EnergyMeter", BDPT_KIND_EM, SCN_09_0417, SCN_09_0427, No_setup, octl_emon_acc_kwh_hourly, 0, 0},
    {"CompressorModule", BDPT_KIND_CM, SCN_09_0418, SCN_09_0428, No_setup, octl_bitz_comp_status, 0, 0},
    {"RxtDrive", BDPT_KIND_RX, SCN_09_0419, SCN_09_0429, No_setup, octl_rxt_output_pct_in, 0, 0},
    {"Deru", BDPT_KIND_DM, SCN_09_0423, SCN_09_0425, No_setup, octl_dm_current_value, 7, 0},
    {"Ruz", BDPT_KIND_DC, SCN_09_0433, SCN_09_0434, No_setup, octl_dc_status, 1, 0},
    {"Carrier", BDPT_KIND_CR, SCN_09_0435, SCN_09_0437, Carrier_unit, hvcr_nvospacetemp, 0, 0},
    {"Generic", BDPT_KIND_GN, SCN_09_0438, SCN_09_0440, Device, octl_generic_value, 0, 1},
    {"Devuz", BDPT_KIND_CT, SCN_09_0452, SCN_09_0457, Devuz_unit, hvac_ct_nvostatus, 1, 0},
};

class HistoryNodeSetup : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        Hist_chg_services_install();
    }
    static int32_t Ldps()
    {
        int32_t n = 0;
        for (int32_t l = 0; l < LDPS; ++l)
            n += pv::hist_ldp_create_time(l) != 0;
        return n;
    }
    // The first LDP in use; 0 none.
    static int32_t First_ldp()
    {
        for (int32_t l = 0; l < LDPS; ++l)
            if (pv::hist_ldp_create_time(l) != 0)
                return l + 1;
        return 0;
    }
    // On a node menu (one page): Up or Down to the row whose first index is `a1`, then Enter.
    static void Open_row(int32_t a1, MMI_ID lands)
    {
        int32_t row = 0;
        for (int32_t e = 1; e <= pv::list_count() && row == 0; ++e)
            if (pv::list_arg1(e - 1) == a1)
                row = e;
        ASSERT_NE(row, 0) << "no row lists " << a1;
        for (int32_t at = screen_fields[current_location].ordinal; at != row; at += at < row ? 1 : -1)
            Key(at < row ? KEY_DOWN : KEY_UP);
        ASSERT_EQ(screen_fields[current_location].ordinal, row);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, lands);
    }
    // The focused rate field (the first row's, where the screen starts) takes "05 Secs".
    static void First_rate()
    {
        ASSERT_EQ(screen_fields[current_location].put_id, PUF_Put_hist_datapoint_info);
        Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    }
};

class HistoryNodeKinds : public HistoryNodeSetup, public ::testing::WithParamInterface<KIND_CASE> {};

TEST_P(HistoryNodeKinds, ANodesFirstValueIsLoggedForThatNodeOnly)
{
    const KIND_CASE& c = GetParam();
    for (const NODE& n : {NODE_A, NODE_B}) {
        Plant_node(c.kind, n.slot, n.address, 1, n.ct);
        ASSERT_EQ(Db_puts(n.name, octl_name, DB_IDX_POINT, n.slot), DB_AOK);
        c.setup(n);
    }
    // A circuit list seen before leaves its entries' class behind.
    for (int32_t e = 1; e <= 3; ++e)
        ASSERT_EQ(Db_putval(CIRCUIT_LIST_CLASS, list_type, e), DB_AOK);
    Open(SCN_09_0001);
    Open(SCN_09_0401);
    Open_via(c.menu, c.menu);
    ASSERT_EQ(pv::list_count(), 2);
    EXPECT_FALSE(Screen_shows("?"));
    // Each row names its node as the node lists do, not a circuit.
    for (const NODE& n : {NODE_A, NODE_B}) {
        char name[NAME_TEXT_SIZE];
        Node_name_text(name, sizeof name, c.kind, n.slot);
        ASSERT_NE(name[0], 0);
        EXPECT_TRUE(Screen_shows(name)) << name;
    }

    Open_row(NODE_B.slot, c.detail);
    EXPECT_EQ(cur_dim[DK_OCTL], NODE_B.slot);
    EXPECT_EQ(pv::list_nodetype(0), c.kind);
    First_rate();

    ASSERT_EQ(Ldps(), 1) << "one value logged, of one node";
    const int32_t l = First_ldp() - 1;
    EXPECT_EQ(pv::hist_ldp_node_type(l), c.kind);
    EXPECT_EQ(pv::hist_ldp_param_num(l), c.pnum);
    EXPECT_EQ(pv::hist_ldp_param_args(l, 0), NODE_B.slot);
    EXPECT_EQ(pv::hist_ldp_param_args(l, 1), c.arg2);
    EXPECT_EQ(pv::hist_ldp_param_args(l, 2), c.arg3);
    EXPECT_EQ(pv::hist_ldp_samp_rate(l), RATE_5S);
    // The detail screen shows the new LDP on its row; back on the menu the other node is
    // offered its own values, none logged.
    EXPECT_EQ(pv::list_ldp(0), l + 1);
    Key(KEY_ESC);
    ASSERT_EQ(current_screen_moi, c.menu);
    Open_row(NODE_A.slot, c.detail);
    EXPECT_EQ(pv::list_arg1(0), NODE_A.slot);
    EXPECT_EQ(pv::list_ldp(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HistoryNodeKinds, ::testing::ValuesIn(KIND_CASES),
                         [](const ::testing::TestParamInfo<KIND_CASE>& info) { return std::string(info.param.tag); });

TEST_F(HistoryNodeSetup, AnAllocatedPointIsLoggedByItsOwnIndexes)
{
    // Two allocated points of one parameter, told apart by their second index.
    ASSERT_EQ(Odp_list_update(ODP_ADD, rfct_mlc_target, 1, 1, 1), 0);
    ASSERT_EQ(Odp_list_update(ODP_ADD, rfct_mlc_target, 1, 2, 1), 0);
    Open(SCN_09_0001);
    Open(SCN_09_0401);
    Open(SCN_09_0415);
    ASSERT_EQ(pv::list_count(), 2);
    EXPECT_FALSE(Screen_shows("?"));
    Key(KEY_DOWN);
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    ASSERT_EQ(Ldps(), 1);
    const int32_t l = First_ldp() - 1;
    EXPECT_EQ(pv::hist_ldp_node_type(l), KIND_ALLOCATED);
    EXPECT_EQ(pv::hist_ldp_param_num(l), rfct_mlc_target);
    EXPECT_EQ(pv::hist_ldp_param_args(l, 0), 1);
    EXPECT_EQ(pv::hist_ldp_param_args(l, 1), 2);
    EXPECT_EQ(pv::hist_ldp_param_args(l, 2), 1);
    EXPECT_EQ(pv::list_ldp(0), 0) << "the first point is not logged";
    EXPECT_EQ(pv::list_ldp(1), l + 1);
}

}  // namespace
