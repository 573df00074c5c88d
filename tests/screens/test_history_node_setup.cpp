// By keys from the main menu, the history set-up of field nodes and allocated points:
// Configuration -> History -> a node kind -> a node -> its first value given a sample rate.  Two
// nodes of each kind (other addresses, circuits and HVAC units): the value logged is the chosen
// node's, typed by the list's kind, and the other node logs nothing.  Also by keys: the set-up
// screen's two clear entries, and the parameters a generic node offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Mmi/keycodes.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histdefs.h"
#include "flash/histwrite.h"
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
    BDPT_KIND kind;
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
    EXPECT_EQ(Bdpt_kind_number(pv::hist_ldp_node_type(l)), KIND_ALLOCATED);
    EXPECT_EQ(pv::hist_ldp_param_num(l), rfct_mlc_target);
    EXPECT_EQ(pv::hist_ldp_param_args(l, 0), 1);
    EXPECT_EQ(pv::hist_ldp_param_args(l, 1), 2);
    EXPECT_EQ(pv::hist_ldp_param_args(l, 2), 1);
    EXPECT_EQ(pv::list_ldp(0), 0) << "the first point is not logged";
    EXPECT_EQ(pv::list_ldp(1), l + 1);
}

// The set-up screen's two clear entries, each through the same two questions: "Log" empties
// the logged samples and keeps every point being logged; "Configuration" removes the points too.
TEST_F(HistoryNodeSetup, ClearEntriesClearTheLogAloneOrTheConfigurationToo)
{
    constexpr uint32_t SAMPLE_TIME = 1000;
    constexpr int32_t SAMPLE = 7;
    constexpr int32_t CELL_OPTION = 2;
    const struct {
        const char* name;
        int32_t option;   // the entry's first index: 1 the configuration and the log, 0 the log
        bool configuration_kept;
    } cases[] = {{"Clear History Log", 0, true}, {"Clear History Configuration", 1, false}};
    ASSERT_EQ(Odp_list_update(ODP_ADD, rfct_mlc_target, 1, 1, 1), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Hist_cmd_set_point(1, KIND_ALLOCATED, RATE_5S, 0, 0, 0, SAMPLE_TIME), DB_AOK);
        const int32_t l = First_ldp();
        ASSERT_NE(l, 0);
        Hist_store_sample(l - 1, SAMPLE_TIME, SAMPLE, RATE_5S, pv::hist_ldp_data_type(l - 1), 0);
        ASSERT_EQ(+Hist_dram_page(l - 1)->hdr.ldp, l);
        // An option left behind by the automatic configuration's rate.
        Mmi_cell_set(CELL_OPTION, 5);

        Screen_goto(SCN_MAIN);
        Mmi_refresh_screen();
        Open(SCN_09_0001);
        Open(SCN_09_0401);
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[current_location];
            if (f.put_id == PUF_Set_mmi_cell_to_board_num && f.bnum == c.option)
                break;
            Key(KEY_DOWN);
        }
        const SCREEN_FIELD& entry = screen_fields[current_location];
        ASSERT_EQ(entry.put_id, PUF_Set_mmi_cell_to_board_num) << "no entry " << c.name;
        ASSERT_EQ(entry.bnum, c.option);
        EXPECT_TRUE(Screen_shows(c.name));
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_09_0430);
        Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});   // "Yes"
        Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].put_id, PUF_Do_hist_clear_if_yes);
        Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});   // "Are you sure?" "Yes"

        EXPECT_EQ(+Hist_dram_page(l - 1)->hdr.ldp, 0) << "the samples are gone";
        EXPECT_EQ(Ldps(), c.configuration_kept ? 1 : 0);
        EXPECT_EQ(pv::hist_ldp_create_time(l - 1) != 0, c.configuration_kept);
        // The next case starts from no point logged.
        Hist_cmd_clear(1);
    }
}

// A generic node's values on its history set-up are the device parameters its lists show: a
// parameter flagged hidden, in the copy that the node's user setting chooses, has no row.
TEST_F(HistoryNodeSetup, GenericNodeOffersOnlyItsListedParameters)
{
    constexpr int32_t PARMS = 4, HIDDEN_BY_DESCRIPTION = 2, HIDDEN_BY_USER_FILE = 3;
    const struct {
        const char* name;
        int32_t user_enable;
        std::vector<int32_t> rows;   // the device parameters listed, in order
    } cases[] = {{"as described", 0, {1, 3, 4}}, {"as the user file changes it", 1, {1, 2, 4}}};
    Plant_node(BDPT_KIND_GN, NODE_A.slot, NODE_A.address, 1, NODE_A.ct);
    ASSERT_NE(Dev_slot_define(DEVICE_SLOT, "QZ2-HIST", 1, 0), nullptr);
    static const char* const NAMES[PARMS] = {"Parm one", "Parm two", "Parm three", "Parm four"};
    for (int32_t p = 1; p <= PARMS; ++p)
        Dev_parm_define(DEVICE_SLOT, p, 'F', 1, 0, 0, NAMES[p - 1]);
    auto& slot = device_slot[DEVICE_SLOT - 1];
    slot.parm[HIDDEN_BY_DESCRIPTION - 1].hide_base = 1;
    slot.parm[HIDDEN_BY_USER_FILE - 1].hide = 1;
    pv::raw::octl_generic_file_idx(NODE_A.slot - 1) = DEVICE_SLOT;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pv::octl_gn_user_enable() = static_cast<uint8_t>(c.user_enable);
        Screen_goto(SCN_MAIN);
        Mmi_refresh_screen();
        Open(SCN_09_0001);
        Open(SCN_09_0401);
        Open(SCN_09_0438);
        Open_row(NODE_A.slot, SCN_09_0440);
        ASSERT_EQ(pv::list_count(), static_cast<int32_t>(c.rows.size()));
        for (size_t k = 0; k < c.rows.size(); ++k) {
            const int32_t e = static_cast<int32_t>(k);
            EXPECT_EQ(pv::list_arg2(e) << 8 | pv::list_arg3(e), c.rows[k]) << "row " << e + 1;
            EXPECT_TRUE(Screen_shows(NAMES[c.rows[k] - 1])) << NAMES[c.rows[k] - 1];
        }
        for (int32_t p = 1; p <= PARMS; ++p) {
            if (std::find(c.rows.begin(), c.rows.end(), p) == c.rows.end()) {
                EXPECT_FALSE(Screen_shows(NAMES[p - 1])) << NAMES[p - 1];
            }
        }
        // The second row logs the parameter it shows.
        Key(KEY_DOWN);
        First_rate();
        ASSERT_EQ(Ldps(), 1);
        const int32_t l = First_ldp() - 1;
        EXPECT_EQ(pv::hist_ldp_param_args(l, 1) << 8 | pv::hist_ldp_param_args(l, 2), c.rows[1]);
        Hist_cmd_clear(1);
    }
}

}  // namespace
