// The shared change-action routines (count idiom, service-mode guard, link notification), the
// point-number action of the seventeen address tables and the point-assignment actions.
#include <cstring>
#include <map>
#include <string>

#include "db/changes/chg_bpnum.h"
#include "db/changes/chg_common.h"
#include "db/changes/chg_points.h"
#include "db/dbcalcorder.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "tests/db/chg_support.h"

namespace {
class ChgPoints : public ChgTest {
protected:
    void SetUp() override
    {
        ChgTest::SetUp();
        Record_services();
    }
    // The point an assignment element holds.
    template <class... A>
    static int32_t Point_of(int32_t pnum, A... idx)
    {
        return Db_getval(pnum, idx...);
    }
    static uint16_t Address(BDPT_KIND kind, int32_t p)
    {
        return static_cast<const uint16_t*>(parm_def[Db_parm_index(POINT_KIND_DEF[kind].addr_pnum)].storage)[p - 1];
    }
    // Writes an address straight into a kind's table (no action), for set-ups of many points.
    static void Set_address(BDPT_KIND kind, int32_t p, uint16_t a)
    {
        static_cast<uint16_t*>(parm_def[Db_parm_index(POINT_KIND_DEF[kind].addr_pnum)].storage)[p - 1] = a;
    }
    static int32_t Put_address(BDPT_KIND kind, int32_t p, int32_t a)
    {
        return Db_putval(a, POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, p);
    }
    // Suction group g, held by rack g, with n circuits: points go only to objects that exist.
    static void Circuits(int32_t g, int32_t n)
    {
        pv::refr_rack_exists(g - 1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(g - 1) = 1;
        pv::refr_sctn_grp_index(g - 1, 0) = static_cast<uint8_t>(g);
        pv::rfct_num_of_circuits(g - 1) = static_cast<uint8_t>(n);
    }
};
}  // namespace

// ---- Shared routines ------------------------------------------------------------------------

TEST_F(ChgPoints, ZoneSensorCountAllocatesAndFreesTheUnitsSensorsOnly)
{
    ASSERT_EQ(Db_putval(4, hvac_num_zone_sensors, 2), DB_AOK);
    ASSERT_EQ(Db_putval(2, hvac_num_zone_sensors, 3), DB_AOK);
    int32_t p[5] = {};
    for (int s = 1; s <= 4; ++s) {
        p[s] = Point_of(hvac_zone_temp, 2, s);
        EXPECT_NE(p[s], 0) << s;
        EXPECT_EQ(Address(BDPT_KIND_SI, p[s]), BDPT_NOT_CONFIGURED);
    }
    ASSERT_EQ(Db_putval(1, hvac_num_zone_sensors, 2), DB_AOK);
    EXPECT_EQ(Point_of(hvac_zone_temp, 2, 1), p[1]);
    for (int s = 2; s <= 4; ++s) {
        EXPECT_EQ(Point_of(hvac_zone_temp, 2, s), 0) << s;
        EXPECT_EQ(Address(BDPT_KIND_SI, p[s]), BDPT_SLOT_FREE) << s;
    }
    EXPECT_NE(Point_of(hvac_zone_temp, 3, 1), 0);
    EXPECT_NE(Point_of(hvac_zone_temp, 3, 2), 0);
}

TEST_F(ChgPoints, HumiditySensorsAreAllocatedOneByOneInOrder)
{
    ASSERT_EQ(Db_putval(2, hvac_num_humi_sensors), DB_AOK);
    const int32_t a = Point_of(glob_inside_humidity, 1), b = Point_of(glob_inside_humidity, 2);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_LT(a, b);   // sensor 1 took the first free point
    EXPECT_STREQ(pv::dbsy_anlg_si_bdpt_tag(a - 1), "ZZ00RK00AH00HS01");
    EXPECT_EQ(pv::anlg_value_type(a - 1), 11);   // humidity
    ASSERT_EQ(Db_putval(1, hvac_num_humi_sensors), DB_AOK);
    EXPECT_EQ(Point_of(glob_inside_humidity, 2), 0);
    EXPECT_EQ(Point_of(glob_inside_humidity, 1), a);
}

TEST_F(ChgPoints, GuardedTuningValuesChangeOnlyInTheServiceMode)
{
    struct Case {
        int32_t pnum;
        int32_t value;
    } cases[] = {
        {refr_inverter_diff_mult, 5},  {refr_accum_small_diff, 9},  {refr_accum_small_adj, 9},
        {refr_accum_medium_diff, 9},   {refr_accum_medium_adj, 9},  {refr_accum_large_diff, 9},
        {refr_accum_large_adj, 9},     {refr_large_pattern_step, 3}, {rfsg_roc_accum_max, 40},
        {rfcp_max_sensitivity_cntr, 40},
    };
    for (const Case& c : cases) {
        const int32_t di = Db_parm_index(c.pnum);
        EXPECT_EQ(parm_def[di].change_action, &Service_mode_guard) << Db_parm_name(di);
        back_door_open = 0;
        const float before = Db_getfval(c.pnum, 1);
        EXPECT_EQ(Db_putfval(c.value, c.pnum, 1), DB_VAL) << Db_parm_name(di);
        EXPECT_EQ(Db_getfval(c.pnum, 1), before);
        EXPECT_EQ(Db_putfval(before, c.pnum, 1), DB_AOK) << Db_parm_name(di);
        back_door_open = 1;
        EXPECT_EQ(Db_putfval(c.value, c.pnum, 1), DB_AOK) << Db_parm_name(di);
        EXPECT_EQ(Db_getfval(c.pnum, 1), c.value) << Db_parm_name(di);
    }
}

TEST_F(ChgPoints, CloseEvaporatorsStatusIsSentToTheFrontEndsByTheController)
{
    unit_type = UNIT_TYPE_CONTROLLER;
    this_unit_addr = 0;
    ASSERT_EQ(Db_putval(0x4142, rfsg_close_evaps_status, 3, 2), DB_AOK);
    const auto msgs = Take_network_msgs();
    ASSERT_EQ(msgs.size(), 1u);
    const MSG_BUF& m = msgs[0];
    EXPECT_EQ(m.code, 828);
    EXPECT_EQ(m.destination, 0xC8C8);
    EXPECT_EQ(m.source, 201);
    EXPECT_EQ(m.length, 16);
    EXPECT_EQ(m.command, CMD_UNIT);
    EXPECT_EQ(m.flags, 1);
    const uint8_t want[16] = {4, 0, 1178 & 0xFF, 1178 >> 8, 0, 0, 3, 0, 2, 0, 0, 0, 0x42, 0x41, 0, 0};
    EXPECT_EQ(std::memcmp(m.payload, want, sizeof want), 0);
    // Unchanged, written by the unit link itself, or on a front end: nothing.
    ASSERT_EQ(Db_putval(0x4142, rfsg_close_evaps_status, 3, 2), DB_AOK);
    const int32_t v = 7;
    ASSERT_EQ(Gl_hbput(DB_INT, &v, rfsg_close_evaps_status, 3, 2), DB_AOK);
    unit_type = UNIT_TYPE_FRONT_END;
    ASSERT_EQ(Db_putval(9, rfsg_close_evaps_status, 3, 2), DB_AOK);
    EXPECT_TRUE(Take_network_msgs().empty());
}

TEST_F(ChgPoints, LinkNotificationGivesUpAfterTenSecondsWithoutABuffer)
{
    unit_type = UNIT_TYPE_CONTROLLER;
    const int32_t limit = os_buffer_limit;
    os_buffer_limit = os_buffers_out;   // the pool is empty
    ASSERT_EQ(Db_putval(5, rfsg_close_evaps_status, 1, 1), DB_AOK);
    os_buffer_limit = limit;
    EXPECT_EQ(chg_link_notify_dropped, 1u);
    EXPECT_TRUE(Take_network_msgs().empty());
}

TEST_F(ChgPoints, TextIsBlank)
{
    EXPECT_EQ(Text_is_blank(""), 1);
    EXPECT_EQ(Text_is_blank("   "), 1);
    EXPECT_EQ(Text_is_blank(" 5"), 0);
}

// ---- Point-number action --------------------------------------------------------------------

TEST_F(ChgPoints, AnAcceptedAddressIsInThePointTablesAtOnce)
{
    const int32_t p = New_point(BDPT_KIND_SI, 0);
    ASSERT_EQ(Put_address(BDPT_KIND_SI, p, Board(7, 3)), DB_AOK);
    EXPECT_EQ(pv::dbsy_point_count(1, BDPT_KIND_SI, 6), 1);
    const DBSY_POINT_REC r = Db_point_info(VALUE_CLASS_ANALOG, p);
    EXPECT_EQ(r.kind, BDPT_KIND_SI);
    EXPECT_EQ(r.addr, 7);
    EXPECT_EQ(r.pt, 3);
    EXPECT_EQ(pv::dbsy_anlg_si_bp_index(6, 2), p);
}

TEST_F(ChgPoints, UnusableAddressesAreRefusedAndTheOldOneStays)
{
    const int32_t a = New_point(BDPT_KIND_SI, Board(7, 3));
    const int32_t b = New_point(BDPT_KIND_SI, Board(7, 4));
    const int32_t oi = New_point(BDPT_KIND_OI, 1 * 1000 + 2 * 100 + 3);   // RCO node 3, module 2, channel 1
    const int32_t si = New_point(BDPT_KIND_SI, 0);
    struct Case {
        BDPT_KIND kind;
        int32_t point, address, status;
    } cases[] = {
        {BDPT_KIND_SI, b, Board(7, 3), DB_VAL},              // held by another point
        {BDPT_KIND_SI, b, 5, DB_VAL},                        // a node address for a sensor input
        {BDPT_KIND_SI, b, Board(7, 9), DB_VAL},              // no channel 9 on a board
        {BDPT_KIND_SI, b, 12345, DB_VAL},                    // a device point of the wrong kind
        {BDPT_KIND_SI, si, 17 * 1000 + 2 * 100 + 3, DB_VAL}, // the twin of a busy RCO channel
        {BDPT_KIND_SI, 200, Board(9, 1), DB_BPALLO},         // a free entry
    };
    for (const Case& c : cases) {
        const uint16_t before = Address(c.kind, c.point);
        EXPECT_EQ(Put_address(c.kind, c.point, c.address), c.status) << c.address;
        EXPECT_EQ(Address(c.kind, c.point), before) << c.address;
    }
    // The twin's neighbour is free, and the same address again or forced does nothing.
    EXPECT_EQ(Put_address(BDPT_KIND_SI, si, 18 * 1000 + 2 * 100 + 3), DB_AOK);
    EXPECT_EQ(Put_address(BDPT_KIND_SI, a, Board(7, 3)), DB_AOK);
    EXPECT_EQ(Db_forceval(Board(7, 4), dbsy_anlg_si_bdpt_num, DB_IDX_POINT, b), DB_AOK);
    EXPECT_EQ(oi, Db_point_info(VALUE_CLASS_DIGITAL, oi).point);
}

TEST_F(ChgPoints, WithAHundredAndTwentyBoardsANewBoardIsHadOnlyByGivingOneUp)
{
    // Sensor-input boards 1-60 (board 60 with two points) and on/off-input boards 1-60.
    int32_t si[62] = {};
    for (int n = 1; n <= 60; ++n) {
        si[n] = n;
        Set_address(BDPT_KIND_SI, n, static_cast<uint16_t>(Board(n, 1)));
        Set_address(BDPT_KIND_OI, n, static_cast<uint16_t>(Board(n, 1)));
    }
    si[61] = 61;
    Set_address(BDPT_KIND_SI, 61, static_cast<uint16_t>(Board(60, 2)));
    Db_rebuild_point_links();
    ASSERT_EQ(pv::dbsy_board_count_total(), 120);
    EXPECT_EQ(Put_address(BDPT_KIND_SI, si[5], Board(70, 1)), DB_AOK);   // board 5 goes, board 70 comes
    EXPECT_EQ(pv::dbsy_board_count_total(), 120);
    EXPECT_EQ(Put_address(BDPT_KIND_SI, si[61], Board(71, 1)), DB_VAL);  // board 60 keeps a point
    EXPECT_EQ(Put_address(BDPT_KIND_SI, si[61], Board(70, 2)), DB_AOK);  // a board in use
    EXPECT_EQ(pv::dbsy_board_count_total(), 120);
}

TEST_F(ChgPoints, AnEci16BoardWithEightAndSixteenChannelPointsStaysEightChannel)
{
    pv::ecio_legacy_iotype() = 1;
    unit_type = UNIT_TYPE_CONTROLLER;
    // An eight-channel on/off input on expansion board 1, from before the checks.
    Set_address(BDPT_KIND_OI, 1, 29000 + 1 * 100 + 1);
    Db_rebuild_point_links();
    const int32_t si = New_point(BDPT_KIND_SI, 0);
    Console();
    ASSERT_EQ(Put_address(BDPT_KIND_SI, si, 30000 + 9 * 100 + 1), DB_AOK);
    EXPECT_EQ(pv::ecio_cfg16_chan_typ(0), ECI16_EIGHT_CHANNEL);
    EXPECT_NE(Console().find("ECI16 error: CHAN8=1, OI16=0, SI16=1"), std::string::npos);
    // Now a sixteen-channel address on the eight-channel board is refused.
    const int32_t si2 = New_point(BDPT_KIND_SI, 0);
    EXPECT_EQ(Put_address(BDPT_KIND_SI, si2, 30000 + 10 * 100 + 1), DB_VAL);
    // A board of sixteen-channel sensor inputs only: type 2, counted as changed.
    ASSERT_EQ(Put_address(BDPT_KIND_SI, si2, 30000 + 10 * 100 + 2), DB_AOK);
    EXPECT_EQ(pv::ecio_cfg16_chan_typ(1), ECI16_SI_ONLY);
    EXPECT_EQ(pv::ecio_cfg16_counter(0), 1);
    EXPECT_EQ(pv::ecio_cfg16_counters(0, 1), 1);
    // An eight-channel address on it is refused, and so is an on/off input on a channel the
    // sensor inputs use.
    const int32_t oi = New_point(BDPT_KIND_OI, 0);
    EXPECT_EQ(Put_address(BDPT_KIND_OI, oi, 29000 + 1 * 100 + 2), DB_VAL);
    EXPECT_EQ(Put_address(BDPT_KIND_OI, oi, 30000 + 10 * 100 + 2), DB_VAL);
    EXPECT_EQ(Put_address(BDPT_KIND_OI, oi, 30000 + 11 * 100 + 2), DB_AOK);
    EXPECT_EQ(pv::ecio_cfg16_chan_typ(1), ECI16_BOTH);
}

TEST_F(ChgPoints, FreeingANodeRemovesItsLoggedPointsAlarmSlotsAndNodeAlarms)
{
    const int32_t p = New_point(BDPT_KIND_59X, 10);
    const int32_t other = New_point(BDPT_KIND_59X, 11);
    // Logged points: two of this node, one of the other node, one of another kind.
    pv::hist_num_of_ldps() = 4;
    auto ldp = [](int l, BDPT_KIND kind, int point) {
        pv::raw::hist_ldp_create_time(l - 1) = 1000 + l;
        pv::raw::hist_ldp_node_type(l - 1) = kind;
        pv::raw::hist_ldp_param_args(l - 1, 0) = static_cast<uint8_t>(point);
    };
    ldp(3, BDPT_KIND_59X, p);
    ldp(17, BDPT_KIND_59X, p);
    ldp(20, BDPT_KIND_59X, other);
    ldp(25, BDPT_KIND_SI, p);
    // Alarm slots: slot 8 of this node (definition 7, whose slot parameter is per node).
    pv::raw::acfg_node_type(7) = BDPT_KIND_59X;
    pv::raw::acfg_bpindex(7) = static_cast<uint8_t>(p);
    pv::raw::ptr::acfg_lookup()[7] = 7;
    pv::raw::acfg_arg1(7) = static_cast<uint8_t>(p);
    pv::raw::acfg_enable(7) = 3;
    pv::raw::acfg_in_log(7) = 1;
    pv::raw::alma_lo_case_temp(p - 1) = 8;
    pv::raw::acfg_node_type(9) = BDPT_KIND_59X;
    pv::raw::acfg_bpindex(9) = static_cast<uint8_t>(other);
    pv::raw::acfg_enable(9) = 3;
    // Node alarm settings and the node's own values.
    pv::raw::alma_lo_superheat(p - 1) = 5;
    pv::raw::alma_sensor_fail(p - 1) = 6;
    pv::raw::alma_lo_superheat(other - 1) = 5;
    pv::raw::octl_group_id(p - 1) = 9;
    pv::syst_current_tot_sec() = 5000;

    ASSERT_EQ(Db_point_entry_put(DB_POINT_FREE, BDPT_KIND_59X, p), DB_AOK);
    EXPECT_EQ(Calls("hist_delete_point"),
              (std::vector<SVC_CALL>{{"hist_delete_point", {3}}, {"hist_delete_point", {17}}}));
    EXPECT_EQ(pv::acfg_enable(7), 255);
    EXPECT_EQ(pv::acfg_node_type(7), BDPT_KIND_OI);
    EXPECT_EQ(pv::acfg_bpindex(7), 0);
    EXPECT_EQ(pv::ptr::acfg_lookup()[7], 0);
    EXPECT_EQ(pv::acfg_in_log(7), 0);
    EXPECT_EQ(pv::alma_lo_case_temp(p - 1), parm_def[Db_parm_index(alma_lo_case_temp)].default_value);
    EXPECT_EQ(pv::acfg_enable(9), 3);
    EXPECT_EQ(pv::alma_lo_superheat(p - 1), 0);
    EXPECT_EQ(pv::alma_sensor_fail(p - 1), 0);
    EXPECT_EQ(pv::alma_lo_superheat(other - 1), 5);
    EXPECT_EQ(pv::octl_group_id(p - 1), 0);
    EXPECT_EQ(Calls("alarm_reset_group"), (std::vector<SVC_CALL>{{"alarm_reset_group", {1}}}));
    // Another point freed in the same second resets the log no more; in the next one it does.
    ASSERT_EQ(Db_point_entry_put(DB_POINT_FREE, BDPT_KIND_59X, other), DB_AOK);
    EXPECT_EQ(Calls("alarm_reset_group").size(), 1u);
    const int32_t third = New_point(BDPT_KIND_59X, 12);
    pv::syst_current_tot_sec() = 5001;
    ASSERT_EQ(Db_point_entry_put(DB_POINT_FREE, BDPT_KIND_59X, third), DB_AOK);
    EXPECT_EQ(Calls("alarm_reset_group").size(), 2u);
}

TEST_F(ChgPoints, AllocatingAPointRestoresItsOwnSettings)
{
    const int32_t p = New_point(BDPT_KIND_SI, Board(4, 1));
    ASSERT_EQ(Db_point_entry_put(DB_POINT_FREE, BDPT_KIND_SI, p), DB_AOK);
    Circuits(1, 1);
    pv::raw::anlg_calibration(p - 1) = 15;
    pv::raw::anlg_bcast(p - 1) = 2;
    std::strcpy(pv::raw::anlg_name(p - 1), "Old");
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfct_case_temp, 1, 1, 1), DB_AOK);
    ASSERT_EQ(Point_of(rfct_case_temp, 1, 1, 1), p);
    EXPECT_EQ(pv::anlg_calibration(p - 1), 0);
    EXPECT_EQ(pv::anlg_bcast(p - 1), 0);
    EXPECT_STREQ(pv::anlg_name(p - 1), "");
    EXPECT_EQ(pv::anlg_value_type(p - 1), 1);   // set after the defaults
    EXPECT_STREQ(pv::dbsy_anlg_si_bdpt_tag(p - 1), "RK01SG01CT01CA01");
}

// ---- Point-assignment actions ---------------------------------------------------------------

TEST_F(ChgPoints, TheValueTypeListHoldsTheMembersByCode)
{
    std::map<std::pair<int32_t, int32_t>, int32_t> count;
    for (int i = 0; i < POINT_VALUE_TYPE_COUNT; ++i) {
        const POINT_VALUE_TYPE& e = point_value_type[i];
        const int32_t di = Db_parm_index(e.pnum);
        ASSERT_GE(di, 0);
        EXPECT_EQ(parm_def[di].change_action, &Chg_point_value_type) << Db_parm_name(di);
        EXPECT_EQ(parm_def[di].point_role, POINT_ROLE_ASSIGN);
        if (i > 0) {
            EXPECT_LT(point_value_type[i - 1].pnum, e.pnum);
        }
        ++count[{e.type_pnum, e.type_pnum == digi_value_type ? e.code : (e.code == 1 ? 1 : 0)}];
    }
    // The plant's assignments, and the five of the miscellaneous points and manager overrides
    // (mis_oi 11, mis_ro 14, movr_oi_index 13, mis_si 1, mis_vo 91), and the five of the rail
    // heaters and the global alarm relays (rail_heat_relay and glob_alarm_relay 13,
    // rail_temperature 1, rail_dewpoint 9, rail_humidity 11).
    EXPECT_EQ(POINT_VALUE_TYPE_COUNT, 189 + 5 + 5);
    EXPECT_EQ((count[{digi_value_type, 11}]), 59 + 1);
    EXPECT_EQ((count[{digi_value_type, 13}]), 12 + 1 + 2);
    EXPECT_EQ((count[{digi_value_type, 14}]), 51 + 1);
    EXPECT_EQ((count[{anlg_value_type, 1}]), 32 + 1 + 1);
    EXPECT_EQ((count[{anlg_value_type, 0}]), 35 + 1 + 2);
}

// The miscellaneous points and the manager overrides' switch inputs are point assignments: a
// point allocated through them carries their value type, and the override's input is read
// through its assignment.
TEST_F(ChgPoints, MiscellaneousAndOverrideInputsAreAssignments)
{
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, mis_oi, 1), DB_AOK);
    EXPECT_EQ(pv::digi_value_type(Point_of(mis_oi, 1) - 1), 11);
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, mis_ro, 2), DB_AOK);
    EXPECT_EQ(pv::digi_value_type(Point_of(mis_ro, 2) - 1), 14);
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, mis_si, 1), DB_AOK);
    EXPECT_EQ(pv::anlg_value_type(Point_of(mis_si, 1) - 1), 1);
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, mis_vo, 1), DB_AOK);
    EXPECT_EQ(pv::anlg_value_type(Point_of(mis_vo, 1) - 1), 91);
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, movr_oi_index, 3), DB_AOK);
    const int32_t p = Point_of(movr_oi_index, 3);
    EXPECT_EQ(pv::digi_value_type(p - 1), 13);
    pv::digi_current_value(p - 1) = 1;
    uint8_t v = 0;
    EXPECT_EQ(Db_agetb(&v, digi_current_value, movr_oi_index, 3), p);
    EXPECT_EQ(v, 1);
}

TEST_F(ChgPoints, EveryMemberSetsItsCodeAlsoThroughTheAllocateMark)
{
    Circuits(1, 1);
    Circuits(2, 3);
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfsg_sctn_psi, 1), DB_AOK);
    EXPECT_EQ(pv::anlg_value_type(Point_of(rfsg_sctn_psi, 1) - 1), 5);
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfcp_outp, 1, 2), DB_AOK);
    EXPECT_EQ(pv::digi_value_type(Point_of(rfcp_outp, 1, 2) - 1), 14);
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, glob_leak_shunt_relay, 3, 2), DB_AOK);
    EXPECT_EQ(pv::digi_value_type(Point_of(glob_leak_shunt_relay, 3, 2) - 1), 13);
    // A point the element does not own is not assigned by its number, nor its own point cleared
    // by 0; a forced write of its own point sets the value type again.
    const int32_t other = New_point(BDPT_KIND_SI, 0);
    EXPECT_EQ(Db_putval(other, rfct_case_temp, 2, 3, 1), DB_VAL);
    EXPECT_EQ(Point_of(rfct_case_temp, 2, 3, 1), 0);
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfct_case_temp, 2, 3, 1), DB_AOK);
    const int32_t p = Point_of(rfct_case_temp, 2, 3, 1);
    EXPECT_EQ(pv::anlg_value_type(p - 1), 1);
    pv::raw::anlg_value_type(p - 1) = 9;
    EXPECT_EQ(Db_putval(0, rfct_case_temp, 2, 3, 1), DB_VAL);
    EXPECT_EQ(Point_of(rfct_case_temp, 2, 3, 1), p);
    EXPECT_EQ(pv::anlg_value_type(p - 1), 9);
    ASSERT_EQ(Db_forceval(p, rfct_case_temp, 2, 3, 1), DB_AOK);
    EXPECT_EQ(pv::anlg_value_type(p - 1), 1);
}

TEST_F(ChgPoints, MembersWithMoreToDo)
{
    // A leak detector of type 3.
    pv::glob_leak_type(4) = GLOB_LEAK_TYPE_OTHER;
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, glob_leak_detect, 5), DB_AOK);
    EXPECT_EQ(pv::anlg_value_type(Point_of(glob_leak_detect, 5) - 1), 42);
    // A meter's node, then its kW input: the meter starts afresh and its node's peak is cleared.
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, emon_addr, 3), DB_AOK);
    const int32_t node = Point_of(emon_addr, 3);
    ASSERT_NE(node, 0);
    EXPECT_EQ(pv::emon_octl_to_emon(node - 1), 3);
    pv::raw::octl_emon_peak_kw(node - 1) = 4567;
    pv::raw::emon_samples(2, 10) = 77;
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, emon_eci_kw_input, 3), DB_AOK);
    EXPECT_EQ(pv::anlg_value_type(Point_of(emon_eci_kw_input, 3) - 1), 43);
    EXPECT_EQ(pv::emon_last_sample(2), 65537);
    EXPECT_EQ(pv::emon_samples(2, 10), 0);
    EXPECT_EQ(pv::octl_emon_peak_kw(node - 1), 0);
    // A pulse input of a meter of kind 6 keeps the peak.
    pv::raw::octl_emon_peak_kw(node - 1) = 4567;
    pv::emon_is_an_emon(2) = EMON_IS_AN_EMON_PULSE_VOL;
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, emon_pulse_input, 3), DB_AOK);
    EXPECT_EQ(pv::anlg_value_type(Point_of(emon_pulse_input, 3) - 1), 24);
    EXPECT_EQ(pv::octl_emon_peak_kw(node - 1), 4567);
    // An HVAC unit's rooftop node learns its unit.
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, hvac_ct_addr, 6), DB_AOK);
    EXPECT_EQ(pv::hvac_ct_ah_num(Point_of(hvac_ct_addr, 6) - 1), 6);
    // A generic node that loses its assignment keeps no device slot (the pack node of rack 2).
    pv::refr_rack_exists(1) = 1;
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfgn_pack, 2), DB_AOK);
    const int32_t gn = Point_of(rfgn_pack, 2);
    pv::raw::octl_generic_file_idx(gn - 1) = 4;
    ASSERT_EQ(Db_putval(DB_POINT_FREE, rfgn_pack, 2), DB_AOK);
    EXPECT_EQ(pv::octl_generic_file_idx(gn - 1), 0);
}

TEST_F(ChgPoints, CaseControllerCountRegroupsAndRenamesTheCircuitsNodes)
{
    pv::refr_sctn_grp_index(0, 1) = 2;   // rack 1 holds suction group 2
    std::strcpy(pv::refr_racks_id(0), "C");
    pv::rfsg_sctn_grps_id(1) = 1;         // group letter "B"
    pv::raw::rfct_type(1, 2) = RFCT_TYPE_RUZ;
    pv::rfct_num_of_circuits(1) = 3;
    ASSERT_EQ(Db_putval(3, rfdc_num_of_dc_in_circ, 2, 3), DB_AOK);
    ASSERT_EQ(Db_putval(2, rfdc_num_of_dc_in_circ, 2, 3), DB_AOK);
    const int32_t a = Point_of(rfdc_addr, 2, 3, 1), b = Point_of(rfdc_addr, 2, 3, 2);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(Point_of(rfdc_addr, 2, 3, 3), 0);
    for (int32_t n : {a, b}) {
        EXPECT_EQ(pv::octl_group_id(n - 1), 53);
        EXPECT_EQ(pv::octl_group_size(n - 1), 2);
        EXPECT_EQ(pv::octl_init_flag(n - 1), 1);
    }
    EXPECT_STREQ(pv::octl_name(a - 1), " CB3a");
    EXPECT_STREQ(pv::octl_name(b - 1), " CB3b");
    // An empty rack identifier gives the rack's own letter, as the circuit's name and the LCD
    // show it: neither a blank nor the end of the name.
    pv::refr_racks_id(0)[0] = 0;
    ASSERT_EQ(Db_putval(1, rfdc_num_of_dc_in_circ, 2, 3), DB_AOK);
    EXPECT_STREQ(pv::octl_name(Point_of(rfdc_addr, 2, 3, 1) - 1), " AB3");
}

TEST_F(ChgPoints, DefrostInfoOfAPlainCircuit)
{
    pv::raw::rfct_type(0, 1) = RFCT_TYPE_OWN_SENSORS;
    pv::raw::rfct_defr_type(0, 1) = 4;
    pv::raw::rfct_defr_num_per_day(0, 1) = 3;
    pv::raw::rfct_defr_interval(0, 1) = 20;
    pv::raw::rfct_pump_out_enabl(0, 1) = 1;
    pv::raw::rfct_defr_pump_out_interval(0, 1) = 2;
    pv::rfct_defr_auto_include_drip(0) = 1;
    pv::raw::rfct_defr_dripdown_interval(0, 1) = 300;
    int32_t kind = -1, per_day = -1, minutes = -1, start = -1;
    Get_circuit_defrost_info(0, 1, &kind, &per_day, &minutes, &start);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(per_day, 3);
    EXPECT_EQ(minutes, 27);
    EXPECT_EQ(start, rfct_defr_start_time);
    // A circuit without points gives no defrost and leaves the rest alone.
    pv::raw::rfct_type(0, 2) = RFCT_TYPE_NOT_AVAILABLE;
    minutes = start = -1;
    Get_circuit_defrost_info(0, 2, &kind, &per_day, &minutes, &start);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(per_day, 0);
    EXPECT_EQ(minutes, -1);
    EXPECT_EQ(start, -1);
}
