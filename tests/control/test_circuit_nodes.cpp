// Circuit load values, the node-kind circuits (59x, JT, Dizavi Zerozo, RUZ and generic nodes with
// the schedule-driven defrost hold), and the store-wide auxiliaries: most-loaded-case statistics,
// case lights, rail heat, leak detectors and the node state of a case.
#include <cmath>
#include <cstring>

#include "db/dbdevslot.h"
#include "control/refr/auxiliaries.h"
#include "control/refr/circuit.h"
#include "control/refr/circuit_loads.h"
#include "control/refr/circuit_nodes.h"
#include "control/common/outputs.h"
#include "control/refr/protect.h"
#include "control/refr/refr_task.h"
#include "control/common/refrigerant.h"
#include "control/refr/staging.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "nodes/devslot.h"
#include "kernel/nodereq.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/gn_writes.h"
#include "tests/support/db_fixture.h"

namespace {

constexpr int SG = 1;

class CircuitNodes : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Plant_capture_node_msgs();
        pv::syst_io_network_status() = 0xFF;
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = SG;
        pv::rfct_num_of_circuits(SG - 1) = 2;
        pv::syst_current_time() = 1200;
        Refr_set_rack(1);
        Refr_set_suction_group(SG);
        Refr_set_circuit(1);
    }
    void TearDown() override
    {
        Plant_take_node_msgs();
        QzDbTest::TearDown();
    }
    static float Load(int ct, int ca) { return Db_getfval(rfct_mlc_loadvalue, SG, ct, ca); }
    static int Load_status(int ct, int ca) { return Db_getval(rfct_mlc_status, SG, ct, ca); }
    static void Tick(int n)
    {
        for (int i = 0; i < n; ++i)
            Refr_tick_countdowns();
    }
    static std::vector<uint8_t> Bytes(std::initializer_list<int> b)
    {
        std::vector<uint8_t> v;
        for (int x : b)
            v.push_back(static_cast<uint8_t>(x));
        return v;
    }
};

// --------------------------------------------------------------------------------------------
// Load values.

TEST_F(CircuitNodes, LoadOfTheBandFilteredOneEleventhAtATime)
{
    // Bottom, middle, top of the band 33..37, one band above, and below it.
    struct Case {
        float t;
        float raw;
    } cases[] = {{33.0f, 0.0f}, {35.0f, 12.5f}, {37.0f, 25.0f}, {41.0f, 50.0f}, {30.0f, -18.75f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.t);
        Db_putfval(11.0, rfct_mlc_loadvalue, SG, 1, 2);
        Circuit_load_compute(2, k.t, 33.0f, 37.0f, 35.0f);
        const float expect = (10.0f * 11.0f + k.raw) / 11.0f;
        EXPECT_NEAR(Load(1, 2), expect, 0.051f);
        EXPECT_NEAR(Db_getfval(rfct_mlc_loadfactor, SG, 1, 2), Load(1, 2) / 25.0f, 0.051f);
        EXPECT_EQ(Load_status(1, 2), 1);
        EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_current, SG, 1, 2), k.t);
        EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_target, SG, 1, 2), 35.0f);
    }
    // Converges to the raw value: the top of the band gives 25.
    for (int i = 0; i < 200; ++i)
        Circuit_load_compute(2, 37.0f, 33.0f, 37.0f, 35.0f);
    EXPECT_NEAR(Load(1, 2), 25.0f, 0.6f);
    // A band without width has no load (it would divide by zero).
    Circuit_load_compute(2, 37.0f, 35.0f, 35.0f, 35.0f);
    EXPECT_FLOAT_EQ(Load(1, 2), 0.0f);
    EXPECT_EQ(Load_status(1, 2), 0);
    EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_current, SG, 1, 2), 37.0f);   // kept
}

TEST_F(CircuitNodes, OwnCircuitLoadOnlyWhileRefrigeratingAndUsable)
{
    Db_putval_of<rfct_type>(RFCT_TYPE_OWN_SENSORS, SG, 1);
    struct Case {
        int status;
        float t;
        bool hold;
        int valid;
    } cases[] = {
        {CIRC_THERMOSTAT_CUTIN, 36.0f, false, 1}, {CIRC_THERMOSTAT_CUTOUT, 36.0f, false, 1},
        {CIRC_MAN_ON, 36.0f, false, 1},           {CIRC_MAN_OFF, 36.0f, false, 0},
        {CIRC_DRIP_DOWN, 36.0f, false, 0},        {CIRC_THERMOSTAT_CUTIN, 36.0f, true, 0},
        {CIRC_THERMOSTAT_CUTIN, 100.0f, false, 0}, {CIRC_THERMOSTAT_CUTIN, -100.0f, false, 0},
        {CIRC_THERMOSTAT_CUTIN, 99.9f, false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.status);
        SCOPED_TRACE(k.t);
        Db_putval(k.status, rfct_algo_status, SG, 1);
        Db_putfval(k.t, rfct_temp_cntl_value, SG, 1);
        *Circuit_countdown(CTT_POST_DEFROST) = k.hold ? 100 : SW_TIMER16_STOPPED;
        Circuit_load_own_io();
        EXPECT_EQ(Load_status(1, 1), k.valid);
        if (k.valid)
            EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_target, SG, 1, 1), 35.0f);
        else
            EXPECT_FLOAT_EQ(Load(1, 1), 0.0f);
    }
}

TEST_F(CircuitNodes, A59xNodeInDefrostHoldsItsLoadUntilThePostDefrostDelay)
{
    Db_putval_of<rfct_type>(RFCT_TYPE_N59X_CASE_CTRL, SG, 1);
    Db_putval(1, rf59_num_of_qzc594s_in_circ, SG, 1);
    Db_putval(1, rfsg_post_defrost_delay, SG);
    Plant_node(BDPT_KIND_59X, 3, 21, SG, 1);
    pv::raw::rf59_addr(0, 0, 0) = 3;
    Db_putfval(37.0, octl_case_temp, DB_IDX_POINT, 3);
    pv::octl_regulator_status(2) = 1;
    Circuit_load_594();
    ASSERT_EQ(Load_status(1, 1), 1);
    ASSERT_GT(Load(1, 1), 0.0f);
    pv::octl_regulator_status(2) = 5;
    for (int s = 0; s < 30; ++s) {
        Tick(1);
        Circuit_load_594();
        EXPECT_EQ(Load_status(1, 1), 0);
        EXPECT_FLOAT_EQ(Load(1, 1), 0.0f);
    }
    // Cooling again: held for one minute after the last pass that reported the defrost.
    pv::octl_regulator_status(2) = 1;
    for (int s = 1; s < 60; ++s) {
        Tick(1);
        Circuit_load_594();
        ASSERT_EQ(Load_status(1, 1), 0) << s;
    }
    Tick(1);
    Circuit_load_594();
    EXPECT_EQ(Load_status(1, 1), 1);
    // Without a delay only the passes that report the defrost hold it.
    Db_putval(0, rfsg_post_defrost_delay, SG);
    pv::octl_regulator_status(2) = 17;
    Circuit_load_594();
    EXPECT_EQ(Load_status(1, 1), 0);
    pv::octl_regulator_status(2) = 1;
    Circuit_load_594();
    EXPECT_EQ(Load_status(1, 1), 1);
    // An offline node leaves its last values.
    const float before = Load(1, 1);
    pv::dbsy_node_status(BDPT_KIND_59X, 20) = 0;
    pv::octl_regulator_status(2) = 5;
    Circuit_load_594();
    EXPECT_EQ(Load_status(1, 1), 1);
    EXPECT_FLOAT_EQ(Load(1, 1), before);
}

TEST_F(CircuitNodes, DizaviZerozoAndRuzCaseLoads)
{
    // Dizavi Zerozo: target 20.0 +- 1.0 from the node's record, valid and refrigerating.
    Db_putval(1, rfdm_num_of_dm_in_circ, SG, 1);
    Plant_node(BDPT_KIND_DM, 4, 30, SG, 1);
    pv::raw::rfdm_addr(0, 0, 0) = 4;
    uint8_t* cur = pv::octl_dm_current_value(3);
    const int16_t temp = 210, target = 200;
    const uint16_t flags = 0x0001;
    std::memcpy(cur + 8, &temp, 2);
    std::memcpy(cur + 10, &target, 2);
    std::memcpy(cur + 6, &flags, 2);
    cur[1] = 1;
    Circuit_load_dm();
    EXPECT_EQ(Load_status(1, 1), 1);
    EXPECT_NEAR(Load(1, 1), 25.0f / 11.0f, 0.06f);   // at the top of 19..21
    const uint16_t defrost = 0x0005;
    std::memcpy(cur + 6, &defrost, 2);
    Circuit_load_dm();
    EXPECT_EQ(Load_status(1, 1), 0);
    // RUZ: band from the circuit's cut-out to cut-in, target from the node's status.
    Refr_set_circuit(2);
    Db_putval(1, rfdc_num_of_dc_in_circ, SG, 2);
    Db_putfval(30.0, rfdc_cutout, SG, 2);
    Db_putfval(40.0, rfdc_cutin, SG, 2);
    Plant_node(BDPT_KIND_DC, 5, 31, SG, 2);
    pv::raw::rfdc_addr(0, 1, 0) = 5;
    uint8_t* st = pv::octl_dc_status(4);
    const int16_t dc_target = 350, dc_temp = 400;
    std::memcpy(st, &dc_target, 2);
    st[18] = 0x01;
    std::memcpy(pv::octl_dc_system_temps(4), &dc_temp, 2);
    Circuit_load_ruz();
    EXPECT_EQ(Load_status(2, 1), 1);
    EXPECT_NEAR(Load(2, 1), 25.0f / 11.0f, 0.06f);
    EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_target, SG, 2, 1), 35.0f);
    // Zero cut-in and cut-out (their defaults) give no band: no load rather than a division by 0.
    Db_putfval(0.0, rfdc_cutout, SG, 2);
    Db_putfval(0.0, rfdc_cutin, SG, 2);
    Circuit_load_ruz();
    EXPECT_EQ(Load_status(2, 1), 0);
}

class GenericNodes : public CircuitNodes {
protected:
    // Device slot 1: a single-evaporator case controller; slot 2: a three-evaporator one.
    // Parameters: 1 status (list 1: 0 cooling, 1 defrost, 2 off), 2-4 temperatures, 5-7 cut-in,
    // 8-10 cut-out, 11 number of evaporators, 12 injection, 13 defrost relays, 14 defrost hold.
    void SetUp() override
    {
        CircuitNodes::SetUp();
        for (int f = 0; f < 2; ++f) {
            DEVICE_SLOT& d = device_slot[f];
            d.mlc_reg_status1 = d.mlc_reg_status2 = d.mlc_reg_status3 = 1;
            d.case_temp1 = 2, d.case_temp2 = 3, d.case_temp3 = 4;
            d.case_cutin1 = 5, d.case_cutin2 = 6, d.case_cutin3 = 7;
            d.case_cutout1 = 8, d.case_cutout2 = 9, d.case_cutout3 = 10;
            d.function[DEVF_SHUTDOWN] = 12;
            d.defrost_relays = 13;
            d.defrost_hold = 14;
            d.valid = 1;           // loaded, with 14 parameters
            d.parm_count = 14;
            for (int p = 1; p <= 14; ++p) {
                d.parm[p - 1].type = DEV_PARM_FLOAT;
                d.parm[p - 1].exp_code = 1;
                d.parm[p - 1].max = 100;
            }
            d.parm[0].type = DEV_PARM_INT;
            d.parm[0].exp_code = 0;
            d.parm[0].enum_list = 1;
            d.enums[0].count = 3;
            d.enums[0].values[0] = 0, d.enums[0].values[1] = 1, d.enums[0].values[2] = 2;
            d.status_mlc_codes[0] = MLC_CLASS_COOLING;
            d.status_mlc_codes[1] = MLC_CLASS_DEFROST;
            d.status_mlc_codes[2] = MLC_CLASS_NONE;
            d.parm[10].type = DEV_PARM_INT;
            d.parm[10].exp_code = 0;
        }
        device_slot_alarms[1].subcategory = DEV_CATEGORY2_MULTI_EVAP;
        device_slot[1].num_of_cases_idx = 11;
        Db_putval_of<rfct_type>(RFCT_TYPE_GENERIC, SG, 1);
    }
    // Node slot `slot` at address `node` with device slot f, cooling at 36.0 in a 34..38 band.
    void Node(int position, int slot, int node, int f)
    {
        Plant_node(BDPT_KIND_GN, slot, node, SG, 1);
        pv::raw::rfgn_addr(0, 0, position - 1) = static_cast<uint8_t>(slot);
        pv::raw::octl_generic_file_idx(slot - 1) = static_cast<uint8_t>(f);
        for (int e = 0; e < 3; ++e) {
            pv::raw::octl_generic_value(slot - 1, 1 + e) = 360;
            pv::raw::octl_generic_value(slot - 1, 4 + e) = 380;
            pv::raw::octl_generic_value(slot - 1, 7 + e) = 340;
        }
        pv::raw::octl_generic_value(slot - 1, 10) = 3;
    }
};

TEST_F(GenericNodes, EvaporatorsTakeTheNextCasesAndTheIndexStopsAtTheLastCase)
{
    // Fourteen nodes, the second of them with three evaporators: 16 evaporators for 15 cases.
    // (Without a post-defrost delay a defrosting evaporator holds only its own case.)
    Db_putval(0, rfsg_post_defrost_delay, SG);
    // The multi-evaporator device's second and third sections report their own states.
    device_slot[1].mlc_reg_status2 = 15;
    device_slot[1].mlc_reg_status3 = 16;
    device_slot[1].parm[14] = device_slot[1].parm[15] = device_slot[1].parm[0];
    Db_putval(14, rfgn_num_of_gn_in_circ, SG, 1);
    for (int i = 1; i <= 14; ++i)
        Node(i, 10 + i, 50 + i, i == 2 ? 2 : 1);
    pv::raw::octl_generic_value(11, 0) = 1;   // node 2 (slot 12): its first evaporator defrosts
    Circuit_load_generic();
    for (int ca = 1; ca <= 15; ++ca) {
        SCOPED_TRACE(ca);
        EXPECT_EQ(Load_status(1, ca), ca == 2 ? 0 : 1);
        if (ca != 2) {
            EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_target, SG, 1, ca), 36.0f);
        }
    }
    EXPECT_EQ(pv::index_faults, 0u);
    // A node that is not fully online reports no load.
    pv::dbsy_node_status(BDPT_KIND_GN, 50) = 2;
    Circuit_load_generic();
    EXPECT_EQ(Load_status(1, 1), 0);
}

TEST_F(GenericNodes, TheRackShutsDownForDefrostOnceEveryEvaporatorDefrosts)
{
    // A rack whose only circuit holds a single-evaporator node and a three-evaporator node: the
    // rack stops for defrost when every section's regulator state is of the defrost class by the
    // device description, and not while any section cools, is off, or its node is offline.
    pv::refr_shut_on_defrost(0) = 1;
    pv::rfct_num_of_circuits(SG - 1) = 1;
    device_slot[1].mlc_reg_status2 = 15;
    device_slot[1].mlc_reg_status3 = 16;
    device_slot[1].parm[14] = device_slot[1].parm[15] = device_slot[1].parm[0];
    Db_putval(2, rfgn_num_of_gn_in_circ, SG, 1);
    Node(1, 11, 51, 1);
    Node(2, 12, 52, 2);
    struct Case {
        const char* what;
        int first, second[3];
        int online;
        bool shut;
    } cases[] = {
        {"all defrost", 1, {1, 1, 1}, 1, true},
        {"one section cools", 1, {1, 0, 1}, 1, false},
        {"one section off", 1, {1, 1, 2}, 1, false},
        {"the single node cools", 0, {1, 1, 1}, 1, false},
        {"a node starting up", 1, {1, 1, 1}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pv::raw::octl_generic_value(10, 0) = c.first;
        pv::raw::octl_generic_value(11, 0) = c.second[0];
        pv::raw::octl_generic_value(11, 14) = c.second[1];
        pv::raw::octl_generic_value(11, 15) = c.second[2];
        pv::dbsy_node_status(BDPT_KIND_GN, 51) = static_cast<uint8_t>(c.online);
        rack_shutdown = 0;
        Defrost_shutdown_check();
        EXPECT_EQ(rack_shutdown, c.shut ? 1 : 0);
    }
    // A node without a device description cannot say it defrosts.
    pv::dbsy_node_status(BDPT_KIND_GN, 51) = 1;
    pv::raw::octl_generic_file_idx(10) = 0;
    rack_shutdown = 0;
    Defrost_shutdown_check();
    EXPECT_EQ(rack_shutdown, 0);
}

TEST_F(GenericNodes, CaseCloseValveAndTheScheduleDefrostHold)
{
    Db_putval(2, rfgn_num_of_gn_in_circ, SG, 1);
    Node(1, 21, 61, 1);
    Node(2, 22, 62, 1);
    Circuit_nodes_init();
    // The suction group is asked to close its evaporators (entry of unit 1: rack "A", group 3).
    std::strcpy(pv::refr_racks_id(0), "A");
    Db_putval(3, rfsg_sctn_grps_id, SG);
    Db_putval(1, rfsg_close_evaps_on_shutdown, SG);
    Db_putval(0, rfsg_close_evaps_address, SG);
    pv::rfsg_close_evaps_status(0, 2) = static_cast<uint16_t>('A' << 8 | 3);
    Case_close_valve_step();
    Case_close_valve_step();   // a change is sent once
    std::vector<GN_SENT_WRITE> w = Gn_sent_writes();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].position, 20);
    EXPECT_EQ(w[0].parm, 12);
    EXPECT_EQ(w[0].value, 100);   // the injection parameter's maximum
    EXPECT_EQ(pv::octl_case_close_valve(20), 1);
    pv::rfsg_close_evaps_status(0, 2) = 0;
    Case_close_valve_step();
    w = Gn_sent_writes();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[3].value, 0);
    EXPECT_EQ(pv::octl_case_close_valve(21), 0);

    // Schedule 4 groups both nodes; one of them defrosting holds both, once.
    pv::raw::octl_gsp_defrost(20) = 4;
    pv::raw::octl_gsp_defrost(21) = 4;
    pv::raw::octl_generic_value(20, 12) = 1;
    Defrost_hold_group_step(4);
    Defrost_hold_group_step(4);
    w = Gn_sent_writes();
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[4].parm, 14);
    EXPECT_EQ(w[4].value, 1);
    EXPECT_EQ(w[5].position, 21);
    pv::raw::octl_generic_value(20, 12) = 0;
    // A screen's request waits: the control's commands still go out, and leave it waiting.
    node_req.busy = NODE_REQ_WAITING;
    const NODE_REQ waiting = node_req;
    Defrost_hold_group_step(4);
    EXPECT_EQ(node_req.seq, waiting.seq);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    node_req.busy = NODE_REQ_IDLE;
    w = Gn_sent_writes();
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(w[7].value, 0);
    Defrost_hold_group_step(5);   // an empty group
    EXPECT_EQ(Gn_sent_writes().size(), 8u);
}

// --------------------------------------------------------------------------------------------
// 59x, JT, Dizavi Zerozo and RUZ coordination.

TEST_F(CircuitNodes, ShutdownInputGoesToThe59xNodesOnTwoPasses)
{
    Db_putval_of<rfct_type>(RFCT_TYPE_N59X_CASE_CTRL, SG, 1);
    Plant_node(BDPT_KIND_59X, 1, 11, SG, 1);
    Plant_node(BDPT_KIND_59X, 2, 12, SG, 1);
    const int input = Plant_point(rfct_shutdown_circ, SG, 1);
    Circuit_nodes_init();
    Plant_set_digi(input, 1);
    const auto sent = [&] {
        int n = 0;
        for (const NODE_MSG& m : Plant_take_node_msgs())
            if (m.payload == Bytes({106, 1}) || m.payload == Bytes({106, 0}))
                ++n;
        return n;
    };
    Circuit_59x_step(0);
    EXPECT_EQ(sent(), 2);   // one to each node
    Circuit_59x_step(0);
    EXPECT_EQ(sent(), 2);
    Circuit_59x_step(0);
    EXPECT_EQ(sent(), 0);
    Plant_set_digi(input, 0);
    Circuit_59x_step(0);
    const std::vector<NODE_MSG> off = Plant_take_node_msgs();
    ASSERT_EQ(off.size(), 2u);
    EXPECT_EQ(off[0].payload, Bytes({106, 0}));
    EXPECT_EQ(off[0].destination, 11);
    EXPECT_EQ(off[0].source, REFR_ID);
    EXPECT_EQ(off[0].code, 255);
    EXPECT_EQ(off[0].tag, 23);
}

TEST_F(CircuitNodes, DewPointToThe59xNodesOnceAMinuteAndNotAtZero)
{
    Db_putval_of<rfct_type>(RFCT_TYPE_N59X_CASE_CTRL, SG, 1);
    for (float d : {0.0f, 0.4f}) {
        Db_putfval(d, glob_calculated_dewpoint);
        pv::syst_current_time() = static_cast<uint16_t>(1200 + static_cast<int>(d * 10));
        Circuit_59x_step(1);
        EXPECT_TRUE(Plant_take_node_msgs().empty()) << d;
    }
    Db_putfval(50.7, glob_calculated_dewpoint);
    pv::syst_current_time() = 1210;
    Circuit_59x_step(1);
    Circuit_59x_step(1);   // the same minute: once
    std::vector<NODE_MSG> m = Plant_take_node_msgs();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].payload, Bytes({159, 50, 0}));
    EXPECT_EQ(m[0].destination, 1);
    EXPECT_EQ(m[0].command, 2);
    EXPECT_EQ(m[0].sub_address, 255);
}

TEST_F(CircuitNodes, SaturationTemperaturesToTheNodes)
{
    Db_putval_of<rfct_type>(RFCT_TYPE_N59X_CASE_CTRL, SG, 1);
    Db_putval(2, rf59_type, SG, 1);
    Plant_node(BDPT_KIND_59X, 1, 11, SG, 1);
    pv::octl_qzc596_ver(0) = 1;
    Circuit_nodes_init();
    // The suction sensor named by its address; the discharge one not used (200.0: "none").
    const int psi = Plant_point(rfsg_sctn_psi, SG);
    Plant_set_anlg(psi, 30.0f);
    Db_putval(1, rf59_use_suction_pressure, SG, 1);
    Db_putval(pv::dbsy_anlg_si_bdpt_num(psi - 1), rf59_suction_bdpt, SG, 1);
    Circuit_59x_step(0);
    const std::vector<NODE_MSG> m = Plant_take_node_msgs();
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].payload.size(), 9u);
    EXPECT_EQ(m[0].payload[0], 238);
    EXPECT_EQ(m[0].payload[1], 1);
    EXPECT_EQ(m[0].payload[2], 20);
    float t = 0.0f;
    std::memcpy(&t, &m[0].payload[3], 4);
    EXPECT_NEAR(t, Refr_psig_to_temp(pv::refr_refrigerant(0), 30.0f), 0.01f);
    EXPECT_EQ(m[0].payload[7], 240);
    EXPECT_EQ(m[0].payload[8], 0);
}

TEST_F(CircuitNodes, CoordinatedDefrostOfTwo59xCircuitsOnOneMasterValve)
{
    const int master = Plant_point(rfct_defr_mast_hot_gas_vlv, 1);
    int relay[3] = {};
    for (int c = 1; c <= 2; ++c) {
        Db_putval_of<rfct_type>(RFCT_TYPE_N59X_CASE_CTRL, SG, c);
        Db_putval(1, rf59_defr_hot_gas, SG, c);
        Db_putval(1, rf59_defr_coord_defr_sp, SG, c);
        relay[c] = Plant_point(rfct_defr, SG, c);
        Plant_node(BDPT_KIND_59X, c, 10 + c, SG, c);
        pv::octl_an_qzc596(c - 1) = 1;
        pv::raw::octl_group_id(c - 1) = static_cast<uint8_t>(40 + c);
        pv::octl_regulator_status(c - 1) = 1;
    }
    const auto step = [&](int c) {
        Refr_set_circuit(c);
        Circuit_59x_step(c == 1);
    };
    pv::octl_regulator_status(0) = 4;
    step(1);
    step(2);
    EXPECT_EQ(Plant_digi(relay[1]), 1);
    EXPECT_EQ(Plant_digi(master), 1);
    pv::octl_regulator_status(1) = 17;
    step(1);
    step(2);
    EXPECT_EQ(Plant_digi(relay[2]), 1);
    EXPECT_EQ(number_of_hot_gas_defrosts[0], 2);
    pv::octl_regulator_status(0) = 1;
    step(1);
    step(2);
    EXPECT_EQ(Plant_digi(relay[1]), 0);
    EXPECT_EQ(Plant_digi(master), 1);   // the second still defrosts
    pv::octl_regulator_status(1) = 5;   // waiting
    step(1);
    step(2);
    EXPECT_EQ(Plant_digi(relay[2]), 0);
    EXPECT_EQ(Plant_digi(master), 0);
    bool told_to_wait = false;
    for (const NODE_MSG& m : Plant_take_node_msgs())
        told_to_wait |= m.payload == Bytes({104, 1}) && m.destination == 12 && m.sub_address == 42 &&
                        m.tag == 24;
    EXPECT_TRUE(told_to_wait);
    // Every node ready to skip: the first ready one is told.
    pv::octl_ready_to_skip_defr(0) = 1;
    pv::octl_regulator_status(1) = 1;
    step(1);
    const std::vector<NODE_MSG> m = Plant_take_node_msgs();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].payload, Bytes({105, 1}));
    EXPECT_EQ(m[0].destination, 11);
    EXPECT_EQ(m[0].sub_address, 41);
}

TEST_F(CircuitNodes, JtcDefrostStartOncePerMatchingMinute)
{
    Db_putval_of<rfct_type>(RFCT_TYPE_NOT_AVAILABLE, SG, 1);
    Db_putval(1, rf59_defr_cntl, SG, 1);
    Db_putval(2, rf59_defr_num_per_day_sp, SG, 1);
    Plant_node(BDPT_KIND_JT, 2, 40, SG, 1);
    pv::raw::octl_group_id(1) = 9;
    DATE_TIME now;
    Get_time_of_day(&now);
    Db_putval(now.hour * 100 + now.minute, rf59_defr_start_time_sp, SG, 1, 2);
    Jtc_defrost_start(1);
    Jtc_defrost_start(1);   // the same minute: handled
    const std::vector<NODE_MSG> m = Plant_take_node_msgs();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 848);
    EXPECT_EQ(m[0].destination, 40);
    EXPECT_EQ(m[0].sub_address, 9);
    EXPECT_EQ(m[0].payload, Bytes({0xF5, 0x03, 0x01, 0x00}));
}

TEST_F(CircuitNodes, DizaviZerozoLineUpTimeAndValve)
{
    Db_putval_of<rfct_type>(RFCT_TYPE_DERU, SG, 1);
    const int valve = Plant_point(rfdm_refrig_valve, SG, 1);
    Plant_node(BDPT_KIND_DM, 1, 21, SG, 1);
    const auto lineup = [](int slot) {
        int16_t v = 0;
        std::memcpy(&v, pv::octl_dm_update_value(slot - 1) + 2, 2);
        return v;
    };
    const auto set_temp = [](int slot, int16_t t, int refrig) {
        std::memcpy(pv::octl_dm_current_value(slot - 1) + 8, &t, 2);
        pv::octl_dm_current_value(slot - 1)[1] = static_cast<uint8_t>(refrig);
    };
    set_temp(1, 350, 0);
    Dm_circuit_step(1);
    EXPECT_EQ(lineup(1), 0x7FFF);   // one node: no line-up
    EXPECT_EQ(Plant_digi(valve), 0);
    // Two nodes averaged: 35.0 and 37.0 F give 36.0 F, 2.22 C in hundredths.
    Plant_node(BDPT_KIND_DM, 2, 22, SG, 1);
    set_temp(2, 370, 1);
    Dm_circuit_step(1);
    EXPECT_EQ(lineup(1), 222);
    EXPECT_EQ(lineup(2), 222);
    EXPECT_FLOAT_EQ(Db_getfval(rfdm_cntl_temp, SG, 1), 36.0f);
    EXPECT_EQ(Plant_digi(valve), 1);
    // No node reports a temperature: the line-up is "none", not an average of nothing.
    set_temp(1, 0x7FFF, 0);
    set_temp(2, 0x7FFF, 0);
    Dm_circuit_step(1);
    EXPECT_EQ(lineup(1), 0x7FFF);
    EXPECT_EQ(lineup(2), 0x7FFF);
    // Every node offline: the refrigeration valve opens.
    pv::dbsy_node_status(BDPT_KIND_DM, 20) = 0;
    pv::dbsy_node_status(BDPT_KIND_DM, 21) = 0;
    Dm_circuit_step(1);
    EXPECT_EQ(Plant_digi(valve), 1);
}

TEST_F(CircuitNodes, RuzNodesGetTheTimeAndTheEvaporatorClose)
{
    Db_putval_of<rfct_type>(RFCT_TYPE_RUZ, SG, 1);
    Plant_node(BDPT_KIND_DC, 1, 31, SG, 1);
    pv::syst_current_day_min() = 725;
    pv::syst_current_dow() = 7;
    uint8_t* r = pv::octl_dc_status_out(0);
    const uint16_t asks = 1500;
    std::memcpy(r + 4, &asks, 2);
    Ruz_status_step(0);
    uint16_t minutes = 0;
    std::memcpy(&minutes, r + 4, 2);
    EXPECT_EQ(minutes, 725);
    EXPECT_EQ(r[6], 0);   // Sunday
    EXPECT_EQ(r[0], 1);
    Ruz_status_step(0);
    std::memcpy(&minutes, r + 4, 2);
    EXPECT_EQ(minutes, 0x7FFF);
    Ruz_status_step(RUZ_CLOSE_EVAPS);
    EXPECT_EQ(r[7] & 0x40, 0x40);
    Ruz_status_step(0);
    EXPECT_EQ(r[7] & 0x41, 0x01);
}

// --------------------------------------------------------------------------------------------
// Auxiliaries.

TEST_F(CircuitNodes, RailHeatDutyFollowsTheDewPoint)
{
    pv::rail_relay_count() = 1;
    Db_putfval(60.0, rail_dew_spoint, 1);
    Db_putfval(50.0, rail_dew_spoint2, 1);
    Db_putval(20, rail_duty_cycle, 1);
    Db_putval(80, rail_duty_cycle2, 1);
    Db_putval(2, rail_dewpoint_method);   // allocates the dew-point sensor
    const int sensor = Plant_point(rail_dewpoint);
    struct Case {
        float dew;
        int duty;
    } cases[] = {{40.0f, 20}, {50.0f, 20}, {52.5f, 35}, {60.0f, 80}, {70.0f, 100}};
    for (const Case& k : cases) {
        Plant_set_anlg(sensor, k.dew);
        for (int i = 0; i < 6; ++i)   // recomputed every sixth pass
            Rail_heat_step();
        EXPECT_EQ(pv::rail_current_duty(0), k.duty) << k.dew;
        EXPECT_FLOAT_EQ(Db_getfval(rail_current_dewpoint), k.dew);
    }
    // Equal dew points: a range of 1.0.
    Db_putfval(50.0, rail_dew_spoint, 1);
    Plant_set_anlg(sensor, 50.5f);
    for (int i = 0; i < 6; ++i)
        Rail_heat_step();
    EXPECT_EQ(pv::rail_current_duty(0), 50);
}

TEST_F(CircuitNodes, RailHeatRelaysAreStaggeredAcrossTheCycle)
{
    pv::rail_relay_count() = 2;
    Db_putval(10, rail_cycle_time);
    Db_putval(0, rail_dewpoint_method);   // no dew point: every relay at rail_duty_cycle
    int relay[2];
    for (int i = 0; i < 2; ++i) {
        Db_putval(50, rail_duty_cycle, i + 1);
        relay[i] = Plant_point(rail_heat_relay, i + 1);
    }
    std::vector<int> on[2], off[2];
    int last[2] = {0, 0};
    for (int clock = 0; clock <= 1000; ++clock) {
        ASSERT_EQ(rail_heat_time, static_cast<uint32_t>(clock));
        Rail_heat_step();
        for (int i = 0; i < 2; ++i) {
            const int v = Plant_digi(relay[i]);
            if (v != last[i])
                (v ? on[i] : off[i]).push_back(clock);
            last[i] = v;
        }
    }
    EXPECT_EQ(on[0], (std::vector<int>{1, 601}));
    EXPECT_EQ(off[0], (std::vector<int>{302, 902}));
    EXPECT_EQ(on[1], (std::vector<int>{301, 901}));
    EXPECT_EQ(off[1], (std::vector<int>{602}));
    // A relay under any override is not written.
    pv::raw::digi_override_status(relay[0] - 1) = OVR_LOCKED;
    const int held = Plant_digi(relay[0]);
    for (int i = 0; i < 700; ++i)
        Rail_heat_step();
    EXPECT_EQ(Plant_digi(relay[0]), held);
}

TEST_F(CircuitNodes, CaseLightsOverrideStatesAndTimeout)
{
    const int on = Plant_point(refr_case_lights_on);
    const int off = Plant_point(refr_case_lights_off);
    const auto state = [&] {
        const std::vector<NODE_MSG> m = Plant_take_node_msgs();
        return m.empty() ? -1 : m.back().payload[2];
    };
    Db_putval(0, refr_case_lights_timed);
    Plant_store(refr_case_lights_ovr_switch, 2);   // on/auto (both inputs kept, as taken above)
    Plant_set_digi(off, 1);
    Case_lights_override_step();
    EXPECT_EQ(state(), LIGHTS_AUTO);
    Plant_set_digi(on, 1);
    Case_lights_override_step();
    EXPECT_EQ(state(), LIGHTS_ON);
    Plant_store(refr_case_lights_ovr_switch, 1);   // on/off: neither input is off
    Plant_set_digi(on, 0);
    Plant_set_digi(off, 0);
    Case_lights_override_step();
    EXPECT_EQ(state(), LIGHTS_OFF);
    Case_lights_override_step();
    EXPECT_EQ(state(), -1);   // nothing changed, nothing sent

    // A timed override of 2,000 minutes (beyond a 16-bit count of seconds) ends on time while
    // the input stays on.
    Db_putval(1, refr_case_lights_timed);
    Db_putval(2000, refr_case_lights_timeout);
    Plant_set_digi(on, 1);
    Refr_tick_countdowns();
    Case_lights_override_step();
    EXPECT_EQ(state(), LIGHTS_ON);
    for (int s = 1; s < 2000 * 60; ++s) {
        Refr_tick_countdowns();
        Case_lights_override_step();
    }
    EXPECT_EQ(state(), -1);
    Refr_tick_countdowns();
    Case_lights_override_step();
    EXPECT_EQ(state(), LIGHTS_AUTO);
    // Switched off: automatic once more.
    Db_putval(0, refr_case_lights_ovr_switch);
    Case_lights_override_step();
    const std::vector<NODE_MSG> m = Plant_take_node_msgs();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].payload, Bytes({99, 0, 0}));
    EXPECT_EQ(m[0].destination, 1);
}

TEST_F(CircuitNodes, LeakDetectorRelaysWithDelays)
{
    pv::glob_leak_number_of_detectors() = 1;
    const int sensor = Plant_point(glob_leak_detect, 1);
    const int alarm = Plant_point(glob_leak_alarm_relay, 1);
    const int shunt = Plant_point(glob_leak_shunt_relay, 1, 1);
    Db_putval(1, glob_leak_alarm_relay_enable, 1);
    Db_putval(1, glob_leak_num_of_shunt_relay, 1);
    Db_putval(5, glob_leak_alarm_predelay, 1);
    Db_putval(3, glob_leak_alarm_pstdelay, 1);
    const auto run = [&](float reading, int seconds) {
        Plant_set_anlg(sensor, reading);
        for (int s = 0; s < seconds; ++s) {
            Refr_tick_countdowns();
            Leak_detector_step();
        }
    };
    run(100.0f, 20);   // exactly at the cut-in (1000): no delay starts
    EXPECT_EQ(refr_countdowns.leak[0][LKT_ALARM_ON], SW_TIMER16_STOPPED);
    run(100.1f, 5);
    EXPECT_EQ(Plant_digi(alarm), 0);
    run(100.1f, 1);
    EXPECT_EQ(Plant_digi(alarm), 1);
    EXPECT_EQ(Plant_digi(shunt), 0);
    run(300.1f, 1);
    EXPECT_EQ(Plant_digi(shunt), 1);
    run(90.0f, 10);   // exactly at the cut-out: nothing
    EXPECT_EQ(Plant_digi(alarm), 1);
    run(89.9f, 3);
    EXPECT_EQ(Plant_digi(alarm), 1);
    run(89.9f, 1);
    EXPECT_EQ(Plant_digi(alarm), 0);
    EXPECT_EQ(Plant_digi(shunt), 0);
}

TEST_F(CircuitNodes, MostLoadedCaseStatistics)
{
    Db_putval(4, rfsg_float_on_type, SG);
    for (int c = 1; c <= 2; ++c) {
        Db_putval_of<rfct_type>(RFCT_TYPE_SUBCOOLER, SG, c);   // no load function: loads as set here
        Db_putval(1, rfct_mlc_status, SG, c, 3);
        Db_putfval(1.2, rfct_mlc_loadfactor, SG, c, 3);
    }
    pv::syst_current_tot_sec() = 100000;
    pv::syst_current_day_min() = 601;
    Mlc_load_statistics();
    // Equal load factors: the lower circuit wins.
    EXPECT_EQ(pv::rfct_mlc_circuit(0), 1);
    EXPECT_EQ(pv::rfct_mlc_case(0), 3);
    EXPECT_EQ(pv::rfct_mlc_today_min(0, 0, 2), 1);
    EXPECT_EQ(float_ctl[0].state, 3);
    // 150 s later: two minutes more; not yet a minute later: nothing.
    pv::syst_current_tot_sec() = 100059;
    Mlc_load_statistics();
    EXPECT_EQ(pv::rfct_mlc_today_min(0, 0, 2), 1);
    pv::syst_current_tot_sec() = 100150;
    pv::syst_current_day_min() = 603;
    Mlc_load_statistics();
    EXPECT_EQ(pv::rfct_mlc_today_min(0, 0, 2), 3);
    // The chosen case loses its load: none is chosen and the minutes go to "all ok".
    Db_putval(0, rfct_mlc_status, SG, 1, 3);
    Db_putval(0, rfct_mlc_status, SG, 2, 3);
    pv::syst_current_tot_sec() = 100210;
    pv::syst_current_day_min() = 604;
    Mlc_load_statistics();
    EXPECT_EQ(pv::rfct_mlc_circuit(0), 0);
    EXPECT_EQ(pv::rfct_mlc_today_min_all_ok(0), 1);
    // The day rolls over: averages take today's minutes in.
    pv::raw::rfct_mlc_week_avg(0, 0, 2) = 70;
    pv::syst_current_tot_sec() = 100270;
    pv::syst_current_day_min() = 0;
    Mlc_load_statistics();
    EXPECT_EQ(pv::rfct_mlc_week_avg(0, 0, 2), (6 * 70 + 3) / 7);
    EXPECT_EQ(pv::rfct_mlc_month_avg(0, 0, 2), 3 / 30);
    EXPECT_EQ(pv::rfct_mlc_today_min(0, 0, 2), 0);
    EXPECT_EQ(pv::rfct_mlc_today_min_all_ok(0), 0);
    EXPECT_EQ(pv::rfct_mlc_week_avg_all_ok(0), 2 / 7);
    // The node network down: nothing runs.
    pv::syst_io_network_status() = 0;
    pv::syst_current_tot_sec() = 200000;
    Mlc_load_statistics();
    EXPECT_EQ(pv::rfct_mlc_today_min_all_ok(0), 0);
}

TEST_F(CircuitNodes, NodeStateOfACase)
{
    Db_putval_of<rfct_type>(RFCT_TYPE_N59X_CASE_CTRL, SG, 1);
    Plant_node(BDPT_KIND_59X, 7, 17, SG, 1);
    pv::raw::rf59_addr(0, 0, 1) = 7;
    EXPECT_EQ(Circuit_node_status(SG, 1, 2), 1);
    EXPECT_EQ(Circuit_node_status(SG, 1, 1), -1);   // no node
    pv::dbsy_node_status(BDPT_KIND_59X, 16) = 2;
    EXPECT_EQ(Circuit_node_status(SG, 1, 2), 2);
    pv::dbsy_node_status(BDPT_KIND_59X, 16) = 3;
    EXPECT_EQ(Circuit_node_status(SG, 1, 2), -1);
    // An own-I/O case: the node of its temperature sensor's board.
    Db_putval_of<rfct_type>(RFCT_TYPE_OWN_SENSORS, SG, 2);
    const int sensor = Plant_point_at(200 + 300 + 9, rfct_case_temp, SG, 2, 1);
    ASSERT_GT(sensor, 0);
    pv::dbsy_node_status(BDPT_KIND_SI, 8) = 1;
    EXPECT_EQ(Circuit_node_status(SG, 2, 1), 1);
    // On a remote I/O module: the module's state.
    pv::raw::dbsy_anlg_si_bdpt_num(sensor - 1) = 3000 + 200 + 9;   // device point 3, module 2, node 9
    pv::dbsy_node_status_rco(8, 1) = 0;
    EXPECT_EQ(Circuit_node_status(SG, 2, 1), 0);
}

}  // namespace
