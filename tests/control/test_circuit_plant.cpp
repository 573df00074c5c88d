// A whole simulated day of a store under the refrigeration task: two racks, each with one suction
// group of three compressors and six circuits.  Rack 1 feeds four thermostat circuits (one with a
// door that is left open for two hours, one whose defrost termination sensor is stuck cold), a
// circuit on an evaporator pressure valve and a circuit of two 59x case controllers; rack 2 feeds
// four thermostat circuits (one with a pump-out and equalizing defrost, one watching a leak
// detector that sees a leak for half an hour), a circuit of two Dizavi Zerozo controllers and a
// circuit of one generic case controller held by a defrost schedule.  Every circuit defrosts four
// times.  The plant: display cases that warm toward the store and cool while fed, defrost heaters,
// case controllers that run their own thermostat and defrosts, and per suction group a pressure
// that falls with the running capacity and rises with the cases' refrigeration.  A compressor
// pumps in proportion to the absolute suction pressure and a case's evaporator takes less at a
// higher one, so each number of running compressors has its own equilibrium; the suction header
// moves about 1.4 psi a minute for one compressor's worth of imbalance.  The suction groups are
// set up as a rack would be commissioned: lead rotation, a minimum cycle time of six minutes and
// two minutes in the minus zone before a step down.
//
// Checked over the day: each defrost starts on time and ends by temperature, or by time for the
// stuck sensor; the node circuits' defrost relays follow their nodes; the cases hold their band
// and raise no alarm except the open door's, which comes and clears; the leak outputs and the
// leak shutdown come and go; the suction groups stage down while their circuits defrost and hold
// the suction pressure near its target; no compressor starts more than six times in any hour or
// restarts within two minutes of stopping, and none stops within a minute of starting.
//
// The day runs twice: with the plant built by hand (settings stored as such, points taken one by
// one), and configured only through puts as an installer would: counts, types and options whose
// change actions create the racks, groups, compressors and circuits and allocate their points,
// then addresses written into the address tables for the points the actions allocated.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/dbdevslot.h"
#include "alarm/alarmcheck.h"
#include "control/refr/circuit.h"
#include "control/common/outputs.h"
#include "control/refr/refr_task.h"
#include "control/refr/staging.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "nodes/devslot.h"
#include "tests/support/gn_writes.h"
#include "system/smon.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

namespace {

constexpr int RACKS = 2;
constexpr int COMPS = 3;
constexpr int CIRCUITS = 6;
constexpr float COMP_CAPACITY = 12.0f;
constexpr float CIRCUIT_LOAD = 5.0f;   // a fully fed circuit's refrigeration
constexpr float BASE_LOAD = 3.0f;
constexpr float TARGET_PSI = 20.0f;
constexpr float ATM_PSI = 14.7f;
// psi per second per unit of imbalance between the cases' refrigeration and the running capacity.
constexpr float HEADER_PSI_RATE = 0.002f;
// Commissioning of the suction groups: minimum cycle time (minutes), seconds in the minus zone.
constexpr int CYCLE_MINUTES = 6;
constexpr int MINUS_ZONE_SECONDS = 120;
// What the compressors must keep to: starts in any hour, seconds off before a restart, seconds on
// before a stop; and how far the suction pressure may stray from its target once running.
constexpr int MAX_STARTS_PER_HOUR = 6;
constexpr int MIN_OFF_SECONDS = 120;
constexpr int MIN_ON_SECONDS = 60;
constexpr float PSI_BAND = 7.0f;
constexpr int DAY = 86400;
constexpr int START_SECOND = 23 * 3600;   // 23:00
constexpr int DEFROST_MINUTES = 40;
// Defrost starts (hhmm) of the suction groups' circuits.
constexpr int STARTS[RACKS][4] = {{100, 700, 1300, 1900}, {400, 1000, 1600, 2200}};
// The events of the day, as seconds after the start.
constexpr int DOOR_OPEN = (9 - 23 + 24) * 3600, DOOR_CLOSED = (11 - 23 + 24) * 3600;
constexpr int LEAK_ON = (17 - 23 + 24) * 3600, LEAK_OFF = LEAK_ON + 1800;
// The part of every defrost over which the suction groups' load and running capacity are compared
// with the hour before: from three minutes in (the suction pressure has followed the load by then)
// to about the end of the defrosts by temperature.
constexpr int DURING_FROM = 180, DURING_TO = 600;
// Settings the configuration through puts gives the circuits.
constexpr int DEFR_ELECTRIC = 4, DEFR_TERM_SENSOR = 0, DM_DEFR_WARM_LIQUID = 3;

// What the circuit is.
enum ROLE { OWN, DOOR, STUCK, VALVE, NODES_59X, PUMP_OUT, LEAK, NODES_DM, NODES_GN };
constexpr ROLE ROLES[RACKS][CIRCUITS] = {
    {OWN, OWN, DOOR, STUCK, VALVE, NODES_59X},
    {OWN, LEAK, PUMP_OUT, OWN, NODES_DM, NODES_GN},
};

struct NODE_CASE {
    int slot = 0;
    CASE_MODEL m;
    bool cooling = false;
};

struct CIRCUIT_PLANT {
    ROLE role = OWN;
    CASE_MODEL m;
    int solenoid = 0, defrost = 0, fans = 0, valve = 0, door = 0;
    std::vector<NODE_CASE> nodes;
    // Observed defrosts: start and end second, and the coil at the end.
    std::vector<int> starts, ends;
    std::vector<float> end_coil;
    int relay_on_at = -1;
    std::vector<int> relay_on, relay_off;
    int solenoid_switches = 0;
    int last_solenoid = 0;
};

class CircuitPlant : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Alarm_test_install();
        Install_task(REFR_ID, Refr_task);
        Install_task(SMON_ID, Smon_task);
        Plant_capture_node_msgs();
        pv::syst_io_network_status() = 0xFF;
        Alarm_test_start();   // the alarm task counts the alarm delays down
    }
    void TearDown() override
    {
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        Plant_take_node_msgs();
        QzDbTest::TearDown();
    }

    static void Send_to_smon(uint16_t code)
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->code = code;
        m->destination = static_cast<uint16_t>(this_unit_addr << 8 | SMON_ID);
        ajsend(SMON_ID, 3, &m);
        Run_all_pending_tasks();
    }

    // A setting: written through the put family (configured through puts), or stored as such
    // (built by hand, where the points are taken one by one below).
    // The circuit's type, the same two ways.
    void Set_circuit_type(RFCT_TYPE type, int32_t sg, int32_t c)
    {
        if (by_puts)
            EXPECT_EQ(Db_putval_of<rfct_type>(type, sg, c), DB_AOK) << rfct_type;
        else
            Plant_store(rfct_type, type, sg, c);
    }
    template <class... I>
    void Set(int32_t pnum, int32_t value, I... idx)
    {
        if (by_puts)
            EXPECT_EQ(Db_putval(value, pnum, idx...), DB_AOK) << pnum;
        else
            Plant_store(pnum, value, idx...);
    }

    // The point of an assignment element with an address: configured through puts, the point
    // the actions allocated; built by hand, a point allocated here.
    template <class... I>
    int Point(int32_t assign_pnum, I... idx)
    {
        if (!by_puts)
            return Plant_point(assign_pnum, idx...);
        const int32_t p = Db_getval(assign_pnum, idx...);
        EXPECT_NE(p, 0) << "no point allocated for " << assign_pnum;
        const BDPT_KIND kind = parm_def[Db_parm_index(assign_pnum)].point_kind;
        return p != 0 ? Plant_assign_address(assign_pnum, p, Plant_next_address(kind)) : 0;
    }

    void Configure_rack(int r)
    {
        const int sg = r;
        if (by_puts) {
            // The rack's first group creates it and takes the lowest free group number.
            ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, r), DB_AOK);
            ASSERT_EQ(pv::refr_sctn_grp_index(r - 1, 0), sg);
        } else {
            pv::refr_rack_exists(r - 1) = 1;
            pv::refr_num_of_sctn_grps_per_rack(r - 1) = 1;
            pv::refr_sctn_grp_index(r - 1, 0) = static_cast<uint8_t>(sg);
        }
        Db_putval(7, refr_refrigerant, r);
        Db_putfval(TARGET_PSI, rfsg_target_psi, sg);
        Db_putfval(2.0, rfsg_neutral_zone_psi, sg);
        Db_putval(MINUS_ZONE_SECONDS, rfsg_minus_zone_secs, sg);
        Db_putval(PROOF_DIGITAL, rfcp_proof_type, sg);
        Set(rfcp_num_of_comp, COMPS, sg);
        for (int c = 1; c <= COMPS; ++c) {
            Db_putfval(COMP_CAPACITY, rfcp_btus, sg, c);
            relay[sg][c] = Point(rfcp_outp, sg, c);
            proof[sg][c] = Point(rfcp_inp, sg, c);
        }
        // Rotation and the minimum running time once the compressors are in: a change of the
        // compressors ends both.
        Db_putval(1, rfcp_rotate_comp_enabl, sg);
        Db_putval(1, rfsg_min_running_time_enabl, sg);
        Db_putval(CYCLE_MINUTES, rfsg_total_cycle_time, sg);
        psi_point[sg] = Point(rfsg_sctn_psi, sg);
        Set(rfct_num_of_circuits, CIRCUITS, sg);
        for (int c = 1; c <= CIRCUITS; ++c)
            Configure_circuit(sg, c);
    }

    // Alarm slots of a case: high above 45.0 and low below 20.0, after a minute.
    void Case_alarms(int sg, int c, int k)
    {
        Alarm_test_slot({.slot = next_slot++, .def = ALARM_DEF_HI_CASE_TEMP, .i1 = sg, .i2 = c, .i3 = k,
                         .level = 2, .setpoint = 450, .delay_seconds = 60});
        Alarm_test_slot({.slot = next_slot++, .def = ALARM_DEF_LO_CASE_TEMP, .i1 = sg, .i2 = c, .i3 = k,
                         .level = 1, .setpoint = 200, .delay_seconds = 60});
    }

    void Defrost_schedule(int sg, int c)
    {
        Set(rfct_defr_num_per_day, 4, sg, c);
        for (int d = 1; d <= 4; ++d)
            Set(rfct_defr_start_time, STARTS[sg - 1][d - 1], sg, c, d);
        Set(rfct_defr_interval, DEFROST_MINUTES, sg, c);
    }

    void Configure_circuit(int sg, int c)
    {
        CIRCUIT_PLANT& p = plant[sg][c];
        p.role = ROLES[sg - 1][c - 1];
        switch (p.role) {
        case NODES_59X: Configure_59x(sg, c); return;
        case NODES_DM: Configure_dm(sg, c); return;
        case NODES_GN: Configure_gn(sg, c); return;
        default: break;
        }
        if (by_puts) {
            // The circuit count made it an own-I/O circuit of one case with a relay: an electric
            // defrost terminated by its defrost sensor.
            Set(rfct_defr_type, DEFR_ELECTRIC, sg, c);
            Set(rfct_defr_term_type, DEFR_TERM_SENSOR, sg, c);
        } else {
            Set_circuit_type(RFCT_TYPE_OWN_SENSORS, sg, c);
            Set(rfct_num_of_sensors_per_circ, 1, sg, c);
        }
        Defrost_schedule(sg, c);
        Db_putfval(50.0, rfct_defr_temp_term_sp, sg, c);
        Set(rfct_fan_control_enable, 1, sg, c);
        if (p.role == VALVE)
            Set(rfct_temp_cntl_enabl, TEMP_CNTL_EEPR_VALVE, sg, c);
        if (p.role == DOOR) {
            Set(rfct_box_door_enable, 1, sg, c);
            Set(rfct_box_door_shutdown, 1, sg, c);
        }
        p.m.temp_point = Point(rfct_case_temp, sg, c, 1);
        p.m.term_point = Point(rfct_anlg_defr_term, sg, c, 1);
        p.defrost = p.m.defrost = Point(rfct_defr, sg, c);
        p.fans = Point(rfct_fan_cntl, sg, c);
        Case_alarms(sg, c, 1);
        if (p.role == VALVE)
            p.valve = p.m.valve = Point(rfct_temp_cntl_vo, sg, c);
        else
            p.solenoid = p.m.solenoid = Point(rfct_temp_cntl, sg, c);
        if (p.role == DOOR) {
            p.door = p.m.door = Point(rfct_box_door, sg, c, 1);
            // The door alarm: a door open for two minutes.
            Alarm_test_slot({.slot = next_slot++, .def = ALARM_DEF_BOX_DOOR_OPEN, .i1 = sg, .i2 = c, .i3 = 1,
                             .level = 9, .delay_seconds = 120});
        }
        if (p.role == STUCK)
            p.m.term_stuck = true;
        if (p.role == PUMP_OUT) {
            Set(rfct_pump_out_enabl, 1, sg, c);
            Set(rfct_defr_pump_out_interval, 5, sg, c);
            Set(rfct_equalize_enabl, 1, sg, c);
            Set(rfct_defr_equalize_interval, 2, sg, c);
            Point(rfct_pump_out_valve, sg, c);
            Point(rfct_equalize_valve, sg, c);
        }
        if (p.role == LEAK) {
            leak_sensor = Plant_point(glob_leak_detect, 1);
            Set(rfct_leak_monitor, 1, sg, c);
            Set(rfct_leak_horn_enable, 1, sg, c);
            Set(rfct_leak_strobe_enable, 1, sg, c);
            horn = Point(rfct_leak_horn_relay, sg, c);
            strobe = Point(rfct_leak_strobe_relay, sg, c);
            Db_putval(1, rfct_leak_shutdown, sg, c);
            Db_putval(2000, rfct_leak_shutd_cutout, sg, c);
            if (by_puts)
                Db_putval(1, glob_leak_number_of_detectors);
            else
                pv::glob_leak_number_of_detectors() = 1;
            Db_putval(1, glob_leak_alarm_relay_enable, 1);
            Db_putval(10, glob_leak_alarm_predelay, 1);
            leak_relay = Plant_point(glob_leak_alarm_relay, 1);
        }
    }

    // A node case: its own thermostat at 33..37 and a defrost of 25 minutes at the circuit's
    // times + 30 minutes.
    NODE_CASE New_node_case(int slot)
    {
        NODE_CASE n;
        n.slot = slot;
        n.m.air = 34.0f + static_cast<float>(slot % 3);
        return n;
    }

    // The nodes of a node circuit: by hand in the given slots; configured through puts, the
    // slots the node count allocated.  Each node is given its address and comes online.
    void Circuit_nodes(BDPT_KIND kind, int32_t ref_pnum, int sg, int c, int first_slot, int address_base)
    {
        CIRCUIT_PLANT& p = plant[sg][c];
        for (int i = 0; i < 2; ++i) {
            int slot = first_slot + i;
            if (by_puts) {
                slot = Db_getval(ref_pnum, sg, c, i + 1);
                ASSERT_NE(slot, 0);
            } else {
                Plant_store(ref_pnum, slot, sg, c, i + 1);
            }
            Plant_node(kind, slot, address_base + slot, sg, c);
            // The case starts as it does in the plant built by hand, whatever slot it took.
            NODE_CASE n = New_node_case(first_slot + i);
            n.slot = slot;
            p.nodes.push_back(n);
        }
    }

    void Configure_59x(int sg, int c)
    {
        CIRCUIT_PLANT& p = plant[sg][c];
        Set_circuit_type(RFCT_TYPE_N59X_CASE_CTRL, sg, c);
        Set(rf59_defr_coord_defr_sp, 1, sg, c);
        Set(rf59_num_of_qzc594s_in_circ, 2, sg, c);
        Db_putfval(35.0, rf59_temp_target_sp, sg, c);
        // The controllers' defrost relay: configured through puts, a hot-gas relay.
        if (by_puts)
            Set(rf59_defr_hot_gas, 1, sg, c);
        p.defrost = Point(rfct_defr, sg, c);
        // Node slots are shared by every node kind: the case controllers of the other circuit
        // take slots 1 and 2.
        Circuit_nodes(BDPT_KIND_59X, rf59_addr, sg, c, 3, 10);
    }

    void Configure_dm(int sg, int c)
    {
        CIRCUIT_PLANT& p = plant[sg][c];
        Set_circuit_type(RFCT_TYPE_DERU, sg, c);
        Set(rfdm_num_of_dm_in_circ, 2, sg, c);
        // The controllers' defrost relay: configured through puts, for a warm-liquid defrost.
        if (by_puts)
            Set(rfdm_defr_type, DM_DEFR_WARM_LIQUID, sg, c);
        p.defrost = Point(rfct_defr, sg, c);
        Circuit_nodes(BDPT_KIND_DM, rfdm_addr, sg, c, 1, 30);
    }

    void Configure_gn(int sg, int c)
    {
        CIRCUIT_PLANT& p = plant[sg][c];
        Set_circuit_type(RFCT_TYPE_GENERIC, sg, c);
        Set(rfgn_num_of_gn_in_circ, 1, sg, c);
        DEVICE_SLOT& d = device_slot[0];
        device_slot_alarms[0].loaded = 1;   // a loaded description: giving it to a node reads no file
        d.case_temp1 = 1;
        d.defrost_relays = 2;
        d.defrost_hold = 3;
        d.valid = 1;
        d.parm_count = 3;
        d.parm[0].type = DEV_PARM_FLOAT;
        d.parm[0].exp_code = 1;
        // The node's address first: an address given restores the node's own settings.
        const int slot = by_puts ? pv::rfgn_addr(sg - 1, c - 1, 0) : 5;
        ASSERT_NE(slot, 0);
        Plant_node(BDPT_KIND_GN, slot, 50, sg, c);
        if (by_puts) {
            Db_putval(1, octl_generic_file_idx, DB_IDX_POINT, slot);
            Db_putval(1, octl_gsp_defrost, DB_IDX_POINT, slot);
            Db_putval(1, gsp_count);
        } else {
            pv::raw::octl_generic_file_idx(slot - 1) = 1;
            pv::raw::rfgn_addr(sg - 1, c - 1, 0) = static_cast<uint8_t>(slot);
            pv::raw::octl_gsp_defrost(slot - 1) = 1;
            pv::gsp_count() = 1;
        }
        Db_putval(5, gsp_usage, 1);
        NODE_CASE n = New_node_case(5);
        n.slot = slot;
        p.nodes.push_back(n);
    }

    // Whether a node case of circuit (sg, c) is in its own defrost at a day second.
    static bool Node_defrost(int sg, int day_second)
    {
        for (int d = 0; d < 4; ++d) {
            const int start = (STARTS[sg - 1][d] / 100 * 60 + STARTS[sg - 1][d] % 100 + 30) * 60;
            if (day_second >= start && day_second < start + 25 * 60)
                return true;
        }
        return false;
    }

    // One second of a node case: its own thermostat and defrost; its records.
    void Node_second(ROLE role, NODE_CASE* n, bool defrost, float share)
    {
        if (n->m.air > 37.0f)
            n->cooling = true;
        if (n->m.air < 33.0f)
            n->cooling = false;
        const bool cools = n->cooling && !defrost;
        const float took = Case_model_second(&n->m, cools ? share : 0.0f, defrost && n->m.coil < 50.0f);
        load[current_sg] += took * CIRCUIT_LOAD / 2.0f;
        const int s = n->slot - 1;
        if (role == NODES_59X) {
            pv::octl_regulator_status(s) = defrost ? 4 : (cools ? 1 : 0);
            pv::octl_case_temp(s) = static_cast<int16_t>(std::lround(n->m.air * 10.0f));
        } else if (role == NODES_DM) {
            uint8_t* cur = pv::octl_dm_current_value(s);
            cur[1] = cools ? 1 : 0;
            cur[5] = defrost ? 3 : 1;
            const uint16_t flags = static_cast<uint16_t>(1 | (defrost ? 0x06 : 0));
            const int16_t t = static_cast<int16_t>(std::lround(n->m.air * 10.0f)), target = 350;
            std::memcpy(cur + 6, &flags, 2);
            std::memcpy(cur + 8, &t, 2);
            std::memcpy(cur + 10, &target, 2);
        } else {
            pv::raw::octl_generic_value(s, 0) = static_cast<int32_t>(std::lround(n->m.air * 10.0f));
            pv::raw::octl_generic_value(s, 1) = defrost ? 1 : 0;
        }
    }

    // One second of the plant before the pass: clock, cases, nodes, compressors, pressures.
    void Plant_second(int t)
    {
        const int day_second = (START_SECOND + t) % DAY;
        pv::syst_current_day_sec() = day_second;
        pv::syst_current_day_min() = static_cast<uint16_t>(day_second / 60);
        pv::syst_current_time() = static_cast<uint16_t>(day_second / 3600 * 100 + day_second / 60 % 60);
        pv::syst_current_tot_sec() = 1800000000 + t;
        pv::syst_current_on_sec() = 100000 + t;
        if (t == DOOR_OPEN || t == DOOR_CLOSED)
            Plant_set_digi(plant[1][3].door, t == DOOR_OPEN);
        Plant_set_anlg(leak_sensor, t >= LEAK_ON && t < LEAK_OFF ? 350.0f : 5.0f);

        for (int sg = 1; sg <= RACKS; ++sg) {
            current_sg = sg;
            load[sg] = BASE_LOAD;
            const float share = std::clamp((40.0f - psi[sg]) / 20.0f, 0.0f, 1.0f);
            for (int c = 1; c <= CIRCUITS; ++c) {
                CIRCUIT_PLANT& p = plant[sg][c];
                if (!p.nodes.empty()) {
                    for (NODE_CASE& n : p.nodes)
                        Node_second(p.role, &n, Node_defrost(sg, day_second), share);
                    continue;
                }
                const bool heater = Plant_digi(p.defrost) != 0;
                load[sg] += Case_model_second(&p.m, Case_model_feed(p.m) * share, heater) * CIRCUIT_LOAD;
                Case_model_publish(p.m);
            }
            float capacity = 0.0f;
            const float per_compressor = COMP_CAPACITY * (psi[sg] + ATM_PSI) / (TARGET_PSI + ATM_PSI);
            for (int c = 1; c <= COMPS; ++c) {
                const bool on = Plant_digi(relay[sg][c]) != 0;
                const bool was = Plant_digi(proof[sg][c]) != 0;
                capacity += on ? per_compressor : 0.0f;
                if (on && !was)
                    comp_on_at[sg][c].push_back(t);
                if (!on && was)
                    comp_off_at[sg][c].push_back(t);
                Plant_set_digi(proof[sg][c], on);
            }
            running[sg] = capacity;
            psi[sg] = std::max(0.0f, psi[sg] + (load[sg] - capacity) * HEADER_PSI_RATE);
            Plant_set_anlg(psi_point[sg], psi[sg]);
        }
    }

    // What the pass did: defrost starts and ends, relays, alarms.
    void Observe(int t)
    {
        for (int sg = 1; sg <= RACKS; ++sg)
            for (int c = 1; c <= CIRCUITS; ++c) {
                CIRCUIT_PLANT& p = plant[sg][c];
                const int relay_now = Plant_digi(p.defrost);
                if (!p.nodes.empty()) {
                    if (relay_now && p.relay_on_at < 0) {
                        p.relay_on_at = t;
                        p.relay_on.push_back(t);
                    } else if (!relay_now && p.relay_on_at >= 0) {
                        p.relay_on_at = -1;
                        p.relay_off.push_back(t);
                    }
                    continue;
                }
                const int st = pv::rfct_algo_status(sg - 1, c - 1);
                const bool defrosting = st == CIRC_DEFROSTING || st == CIRC_PUMP_OUT;
                const bool was = !p.starts.empty() && p.starts.size() > p.ends.size();
                if (defrosting && !was)
                    p.starts.push_back(t);
                if (!defrosting && was) {
                    p.ends.push_back(t);
                    p.end_coil.push_back(p.m.coil);
                }
                if (p.solenoid) {
                    const int s = Plant_digi(p.solenoid);
                    p.solenoid_switches += s != p.last_solenoid;
                    p.last_solenoid = s;
                }
            }
    }

    CIRCUIT_PLANT plant[RACKS + 1][CIRCUITS + 1];
    int relay[RACKS + 1][COMPS + 1] = {};
    int proof[RACKS + 1][COMPS + 1] = {};
    // Seconds at which each compressor started and stopped.
    std::vector<int> comp_on_at[RACKS + 1][COMPS + 1], comp_off_at[RACKS + 1][COMPS + 1];
    int psi_point[RACKS + 1] = {};
    float psi[RACKS + 1] = {0.0f, 30.0f, 30.0f};
    float load[RACKS + 1] = {};
    float running[RACKS + 1] = {};
    int current_sg = 0;
    int next_slot = 10;
    int leak_sensor = 0, horn = 0, strobe = 0, leak_relay = 0;
    bool by_puts = false;

    void Whole_day();
};

// The second after the start at which a time of day (hhmm) falls.
int At(int hhmm)
{
    const int s = (hhmm / 100 * 60 + hhmm % 100) * 60;
    return (s - START_SECOND + DAY) % DAY;
}

void CircuitPlant::Whole_day()
{
    if (!by_puts)
        pv::refr_num_of_racks() = RACKS;
    for (int r = 1; r <= RACKS; ++r)
        Configure_rack(r);
    ASSERT_EQ(pv::refr_num_of_racks(), RACKS);
    Send_to_smon(SMON_START_CONTROL);
    ASSERT_EQ(init_message_count, 2);

    // Running capacity of each suction group in the hour before each defrost and during it.
    double before[RACKS + 1][4] = {}, during[RACKS + 1][4] = {};
    double load_before[RACKS + 1][4] = {}, load_during[RACKS + 1][4] = {};
    int door_alarm_raised = -1, door_alarm_cleared = -1, door_shutdown = 0;
    int horn_on = 0, horn_off_after = -1, leak_shutdown = 0, leak_relay_on = 0;
    float band_lo = 1e9f, band_hi = -1e9f;
    float psi_lo[RACKS + 1] = {}, psi_hi[RACKS + 1] = {};
    for (int sg = 1; sg <= RACKS; ++sg)
        psi_lo[sg] = psi_hi[sg] = TARGET_PSI;
    for (int t = 1; t <= DAY; ++t) {
        Plant_second(t);
        Advance(1000);
        Observe(t);
        if (t > 3600)
            for (int sg = 1; sg <= RACKS; ++sg) {
                psi_lo[sg] = std::fmin(psi_lo[sg], psi[sg]);
                psi_hi[sg] = std::fmax(psi_hi[sg], psi[sg]);
            }

        for (int sg = 1; sg <= RACKS; ++sg)
            for (int d = 0; d < 4; ++d) {
                const int start = At(STARTS[sg - 1][d]);
                if (t >= start - 3600 && t < start) {
                    before[sg][d] += running[sg];
                    load_before[sg][d] += load[sg];
                }
                if (t >= start + DURING_FROM && t < start + DURING_TO) {
                    during[sg][d] += running[sg];
                    load_during[sg][d] += load[sg];
                }
            }
        // The door case: shut down while its door is open, alarmed high, cleared once cool again.
        const int32_t hi = Alarm_test_entry(ALARM_DEF_HI_CASE_TEMP, 1, 3, 1);
        if (hi >= 0 && pv::alog_status(hi) == 1 && door_alarm_raised < 0)
            door_alarm_raised = t;
        if (hi >= 0 && pv::alog_status(hi) == 0 && door_alarm_raised >= 0 && door_alarm_cleared < 0)
            door_alarm_cleared = t;
        door_shutdown += pv::rfct_algo_status(0, 2) == CIRC_SHUTDOWN;
        // The leak.
        if (Plant_digi(horn))
            ++horn_on;
        else if (horn_on && horn_off_after < 0)
            horn_off_after = t;
        leak_shutdown += pv::rfct_algo_status(1, 1) == CIRC_SHUTDOWN;
        leak_relay_on += Plant_digi(leak_relay);
        // Band of an ordinary circuit outside its defrosts and their recovery.
        const CIRCUIT_PLANT& ordinary = plant[1][1];
        const int since = ordinary.ends.empty() ? t : t - ordinary.ends.back();
        const bool in_defrost = ordinary.starts.size() > ordinary.ends.size();
        if (t > 3600 && !in_defrost && since > 1800) {
            band_lo = std::fmin(band_lo, ordinary.m.air);
            band_hi = std::fmax(band_hi, ordinary.m.air);
        }
    }

    // Own-I/O circuits: four defrosts, each started within one circuit interval of its time,
    // ended by temperature well inside the window, or at the window's end for the stuck sensor.
    for (int sg = 1; sg <= RACKS; ++sg)
        for (int c = 1; c <= CIRCUITS; ++c) {
            const CIRCUIT_PLANT& p = plant[sg][c];
            if (!p.nodes.empty())
                continue;
            SCOPED_TRACE(sg * 10 + c);
            ASSERT_EQ(p.starts.size(), 4u);
            ASSERT_EQ(p.ends.size(), 4u);
            for (int d = 0; d < 4; ++d) {
                SCOPED_TRACE(d);
                const int start = At(STARTS[sg - 1][d]);
                EXPECT_GE(p.starts[d], start);
                EXPECT_LE(p.starts[d], start + pv::syst_circ_algo_interval());
                const int window_end = start + 60 * (DEFROST_MINUTES + (p.role == PUMP_OUT ? 5 : 0));
                if (p.role == STUCK) {
                    EXPECT_GE(p.ends[d], window_end);
                    EXPECT_LE(p.ends[d], window_end + pv::syst_circ_algo_interval());
                } else {
                    EXPECT_LT(p.ends[d], window_end - 600);
                    EXPECT_GT(p.end_coil[d], 50.0f);
                }
            }
            if (p.role != DOOR) {
                EXPECT_EQ(Alarm_test_entries(ALARM_DEF_HI_CASE_TEMP, sg, c, 1), 0);
                EXPECT_EQ(Alarm_test_entries(ALARM_DEF_LO_CASE_TEMP, sg, c, 1), 0);
            }
        }
    // Node circuits: the defrost relay followed the nodes' four defrosts.
    for (int sg = 1; sg <= RACKS; ++sg)
        for (int c = 1; c <= CIRCUITS; ++c) {
            const CIRCUIT_PLANT& p = plant[sg][c];
            if (p.nodes.empty() || p.role == NODES_GN)
                continue;
            SCOPED_TRACE(sg * 10 + c);
            ASSERT_EQ(p.relay_on.size(), 4u);
            ASSERT_EQ(p.relay_off.size(), 4u);
            for (int d = 0; d < 4; ++d) {
                const int start = At(STARTS[sg - 1][d]) + 1800;
                EXPECT_GE(p.relay_on[d], start);
                EXPECT_LE(p.relay_on[d], start + pv::syst_circ_algo_interval());
                EXPECT_GE(p.relay_off[d], start + 1500);
                EXPECT_LE(p.relay_off[d], start + 1500 + pv::syst_circ_algo_interval());
            }
        }
    // The generic node's defrosts held its schedule group: hold on and off, four times.
    int holds_on = 0, holds_off = 0;
    for (const GN_SENT_WRITE& w : Gn_sent_writes())
        (w.value ? holds_on : holds_off) += w.parm == 3;
    EXPECT_EQ(holds_on, 4);
    EXPECT_EQ(holds_off, 4);

    // The ordinary case held its band; its solenoid cycled without short cycles, and so did the
    // compressors through the load changes of the defrosts.
    EXPECT_GT(band_lo, 31.0f);
    EXPECT_LT(band_hi, 39.0f);
    const int cycles_per_hour = plant[1][1].solenoid_switches / 2 / 24;
    EXPECT_GE(cycles_per_hour, 2);
    EXPECT_LE(cycles_per_hour, 8);
    for (int sg = 1; sg <= RACKS; ++sg) {
        for (int c = 1; c <= COMPS; ++c) {
            SCOPED_TRACE(sg * 10 + c);
            const std::vector<int>& on = comp_on_at[sg][c];
            const std::vector<int>& off = comp_off_at[sg][c];
            EXPECT_GT(on.size(), 24u);   // it does cycle with the load
            // The most starts in any hour, the shortest time off before a restart and the
            // shortest run before a stop.
            size_t first = 0, most = 0;
            for (size_t i = 0; i < on.size(); ++i) {
                while (on[i] - on[first] >= 3600)
                    ++first;
                most = std::max(most, i - first + 1);
            }
            int shortest_off = DAY, shortest_on = DAY;
            for (const int stop : off) {
                const auto next = std::upper_bound(on.begin(), on.end(), stop);
                if (next != on.end())
                    shortest_off = std::min(shortest_off, *next - stop);
            }
            for (const int start : on) {
                const auto next = std::upper_bound(off.begin(), off.end(), start);
                if (next != off.end())
                    shortest_on = std::min(shortest_on, *next - start);
            }
            EXPECT_LE(most, static_cast<size_t>(MAX_STARTS_PER_HOUR));
            EXPECT_GE(shortest_off, MIN_OFF_SECONDS);
            EXPECT_GE(shortest_on, MIN_ON_SECONDS);
        }
        EXPECT_GT(psi_lo[sg], TARGET_PSI - PSI_BAND) << sg;
        EXPECT_LT(psi_hi[sg], TARGET_PSI + PSI_BAND) << sg;
    }

    // The open door: the circuit shut down for the two hours, its case alarmed high, and the
    // alarm cleared after the door closed and the case cooled.
    EXPECT_GE(door_shutdown, DOOR_CLOSED - DOOR_OPEN - pv::syst_circ_algo_interval());
    EXPECT_LE(door_shutdown, DOOR_CLOSED - DOOR_OPEN + pv::syst_circ_algo_interval());
    EXPECT_GT(door_alarm_raised, DOOR_OPEN);
    EXPECT_LT(door_alarm_raised, DOOR_CLOSED);
    EXPECT_GT(door_alarm_cleared, DOOR_CLOSED);
    EXPECT_LT(door_alarm_cleared, DOOR_CLOSED + 3600);
    EXPECT_EQ(Alarm_test_entries(ALARM_DEF_HI_CASE_TEMP, 1, 3, 1), 1);
    const int32_t door = Alarm_test_entry(ALARM_DEF_BOX_DOOR_OPEN, 1, 3, 1);
    ASSERT_GE(door, 0);
    EXPECT_EQ(Alarm_test_entries(ALARM_DEF_BOX_DOOR_OPEN, 1, 3, 1), 1);
    EXPECT_EQ(pv::alog_status(door), 0);
    EXPECT_NEAR(pv::alog_secs_cleared(door) - pv::alog_secs_tripped(door), DOOR_CLOSED - DOOR_OPEN - 120, 2);

    // The leak: horn and shutdown for its half hour, the detector's relay after its delay.
    EXPECT_NEAR(horn_on, LEAK_OFF - LEAK_ON, 2);
    EXPECT_GE(horn_off_after, LEAK_OFF);
    EXPECT_NEAR(leak_shutdown, LEAK_OFF - LEAK_ON, pv::syst_circ_algo_interval() + 1);
    EXPECT_NEAR(leak_relay_on, LEAK_OFF - LEAK_ON - 10, pv::syst_refr_algo_interval() + 1);
    EXPECT_EQ(Plant_digi(horn), 0);

    // The suction groups saw the load fall while their circuits defrosted (rack 2 keeps its node
    // circuits and a pump-out running at the start).
    for (int sg = 1; sg <= RACKS; ++sg)
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE(sg * 10 + d);
            const double b = before[sg][d] / 3600.0, w = during[sg][d] / (DURING_TO - DURING_FROM);
            const double lb = load_before[sg][d] / 3600.0, lw = load_during[sg][d] / (DURING_TO - DURING_FROM);
            EXPECT_LT(lw, lb * 0.8);   // the circuits' refrigeration fell ...
            EXPECT_LT(w, b * 0.8);     // ... and the compressors followed it
        }
    EXPECT_EQ(os_buffers_out, 0);
}

TEST_F(CircuitPlant, AWholeDayOfDefrostsDoorsAndALeak) { Whole_day(); }

TEST_F(CircuitPlant, TheSameDayConfiguredOnlyThroughPuts)
{
    by_puts = true;
    Whole_day();
}

}  // namespace
