// The change actions of the I/O points and field nodes, and of the miscellaneous points, signal
// conversions and manual overrides, through puts as the screens, the web and the other unit make
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "db/changes/chg_common.h"
#include "db/changes/chg_iopoints.h"
#include "db/changes/chg_points.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/ioname.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/util.h"
#include "tests/db/chg_support.h"
#include "tests/support/db_fixture.h"

namespace {

constexpr uint16_t NO_SLOT = 65535;

class ChgIoPoints : public ChgTest {
protected:
    void SetUp() override
    {
        ChgTest::SetUp();
        Record_services();
        unit_type = UNIT_TYPE_CONTROLLER;
    }
    static bool Pending(int32_t bit)
    {
        return Get_bit_msb(reinterpret_cast<const uint8_t*>(pv::ptr::dbsy_calc_pt_pending()), bit) != 0;
    }
    // The selection of element [a][b] of a parameter of two dimensions.
    static DIMS_VECTOR* At(int32_t pnum, int32_t a, int32_t b)
    {
        static DIMS_VECTOR v;
        v = DIMS_VECTOR{};
        const int32_t di = Db_parm_index(pnum);
        v[parm_def[di].dim_kind[0]] = a;
        v[parm_def[di].dim_kind[1]] = b;
        return &v;
    }
    static void Clear_pending() { std::memset(pv::ptr::dbsy_calc_pt_pending(), 0, 7 * sizeof(int32_t)); }
};

// A digital point with a cycle-count slot switching off three times: the counts go to the slot's
// ring and the alarm check; a forced "off" on a point already off is no switch.
TEST_F(ChgIoPoints, DigitalSwitchOffsCountCyclesForTheAlarmCheck)
{
    constexpr int32_t SLOT = 40, DEF = 81, LEVEL_CYCLES = 11;
    const int32_t d = New_point(BDPT_KIND_OI, 0);
    Db_putval(1, digi_alarm_count, DB_IDX_POINT, d);
    Db_putval(SLOT, almm_digi_alarm_index, DB_IDX_POINT, d);
    Db_putval(0, acfg_node_type, SLOT + 1);
    Db_putval(LEVEL_CYCLES, acfg_level, SLOT + 1);
    Db_putval(DEF, acfg_lookup, SLOT + 1);
    svc_calls.clear();
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(Db_putval(1, digi_current_value, DB_IDX_POINT, d), DB_AOK);
        ASSERT_EQ(Db_putval(0, digi_current_value, DB_IDX_POINT, d), DB_AOK);
    }
    EXPECT_EQ(pv::almm_digi_cyc_count(d - 1, 0), 3);
    ASSERT_EQ(Calls("alarm_check").size(), 3u);
    EXPECT_EQ(Calls("alarm_check").back(), (SVC_CALL{"alarm_check", {DEF, d, 1, 0, 3}}));
    EXPECT_EQ(pv::digi_stat_cyc_today(d - 1), 3);
    EXPECT_EQ(pv::digi_last_change(d - 1), pv::syst_current_tot_sec());
    // Forced writes of the state the point has: no cycle, no statistics.
    ASSERT_EQ(Db_forceval(0, digi_current_value, DB_IDX_POINT, d), DB_AOK);
    EXPECT_EQ(Calls("alarm_check").size(), 3u);
    EXPECT_EQ(pv::digi_stat_cyc_today(d - 1), 3);
    // The front end counts the statistics but runs no cycle alarm.
    unit_type = UNIT_TYPE_FRONT_END;
    Db_putval(1, digi_current_value, DB_IDX_POINT, d);
    Db_putval(0, digi_current_value, DB_IDX_POINT, d);
    EXPECT_EQ(Calls("alarm_check").size(), 3u);
    EXPECT_EQ(pv::digi_stat_cyc_today(d - 1), 4);
}

// Every cycle-count slot of a digital point, not only the first, stores its count in its own
// element and sends it to the other units under the point and the slot.
TEST_F(ChgIoPoints, CycleCountsOfEverySlotGoToTheOtherUnits)
{
    constexpr int32_t FIRST_SLOT = 40, DEF = 81, LEVEL_CYCLES = 11, SLOTS = 3;
    const int32_t d = New_point(BDPT_KIND_OI, 0);
    Db_putval(SLOTS, digi_alarm_count, DB_IDX_POINT, d);
    for (int32_t k = 1; k <= SLOTS; ++k) {
        const int32_t slot = FIRST_SLOT + k - 1;
        ASSERT_EQ(Db_putval(slot, almm_digi_alarm_index, DB_IDX_POINT, d, k), DB_AOK);
        ASSERT_EQ(pv::almm_digi_alarm_index(d - 1, k - 1), slot);
        Db_putval(0, acfg_node_type, slot + 1);
        Db_putval(LEVEL_CYCLES, acfg_level, slot + 1);
        Db_putval(DEF, acfg_lookup, slot + 1);
    }
    Take_queued();
    svc_calls.clear();
    ASSERT_EQ(Db_putval(1, digi_current_value, DB_IDX_POINT, d), DB_AOK);
    ASSERT_EQ(Db_putval(0, digi_current_value, DB_IDX_POINT, d), DB_AOK);
    const std::vector<QUEUED_PUT> sent = Queued(almm_digi_cyc_count);
    ASSERT_EQ(sent.size(), static_cast<size_t>(SLOTS));
    for (int32_t k = 1; k <= SLOTS; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pv::almm_digi_cyc_count(d - 1, k - 1), 1);
        const QUEUED_PUT& q = sent[static_cast<size_t>(k - 1)];
        ASSERT_EQ(q.count, 3);
        EXPECT_EQ(q.idx[0], DB_IDX_POINT);
        EXPECT_EQ(q.idx[1], d);
        EXPECT_EQ(q.idx[2], k);
        EXPECT_EQ(Calls("alarm_check")[static_cast<size_t>(k - 1)], (SVC_CALL{"alarm_check", {DEF, d, k, 0, 1}}));
    }
}

// Output points mark their node's outputs to send; every value marks its dependents.
TEST_F(ChgIoPoints, OutputWritesMarkTheirNode)
{
    constexpr int32_t NODE = 4;
    const int32_t ro = New_point(BDPT_KIND_RO, Board(NODE, 2));
    const int32_t vo = New_point(BDPT_KIND_VO, Board(NODE + 1, 1));
    ASSERT_EQ(Db_putval(1, digi_current_value, DB_IDX_POINT, ro), DB_AOK);
    EXPECT_EQ(pv::dbsy_ro_node_pending(NODE - 1), 1);
    EXPECT_EQ(pv::dbsy_vo_node_pending(NODE - 1), 0);
    ASSERT_EQ(Db_putfval(50.0, anlg_current_value, DB_IDX_POINT, vo), DB_AOK);
    EXPECT_EQ(pv::dbsy_vo_node_pending(NODE), 1);
    // A dependent's mask is merged into the pending set.
    Clear_pending();
    pv::cal_recalc_per_bpidx(0, vo - 1, 0) = 1 << 30;   // bit 1 of the first byte, big end first
    Db_putfval(60.0, anlg_current_value, DB_IDX_POINT, vo);
    EXPECT_EQ(pv::dbsy_calc_pt_pending(0), 1 << 30);
}

// Lowering an alarm count frees the slots above it, last first, and resets alarm group 1 once.
TEST_F(ChgIoPoints, AlarmCountReleasesTheSlotsAboveIt)
{
    constexpr int32_t A = 9;
    const int32_t slots[3] = {10, 20, 30};
    for (int32_t k = 1; k <= 3; ++k) {
        Chg_point_element_put(almm_anlg_alarm_index, A, k, slots[k - 1]);
        Db_putval(1, acfg_enable, slots[k - 1] + 1);
        Db_putval(7, acfg_bpindex, slots[k - 1] + 1);
    }
    ASSERT_EQ(Db_putval(3, anlg_alarm_count, DB_IDX_POINT, A), DB_AOK);
    svc_calls.clear();
    ASSERT_EQ(Db_putval(1, anlg_alarm_count, DB_IDX_POINT, A), DB_AOK);
    EXPECT_EQ(pv::almm_anlg_alarm_index(A - 1, 0), slots[0]);
    EXPECT_EQ(pv::almm_anlg_alarm_index(A - 1, 1), NO_SLOT);
    EXPECT_EQ(pv::almm_anlg_alarm_index(A - 1, 2), NO_SLOT);
    for (int32_t s : {slots[1], slots[2]}) {
        EXPECT_EQ(pv::acfg_enable(s), 255) << s;
        EXPECT_EQ(pv::acfg_trip_timer(s), 1000000) << s;
        EXPECT_EQ(pv::acfg_bpindex(s), 0) << s;
    }
    EXPECT_EQ(pv::acfg_bpindex(slots[0]), 7);
    EXPECT_EQ(Calls("alarm_reset_group"), (std::vector<SVC_CALL>{{"alarm_reset_group", {1}}}));
    // A forced write does nothing.
    Chg_point_element_put(almm_anlg_alarm_index, A, 2, slots[1]);
    ASSERT_EQ(Db_forceval(0, anlg_alarm_count, DB_IDX_POINT, A), DB_AOK);
    EXPECT_EQ(pv::almm_anlg_alarm_index(A - 1, 1), slots[1]);
}

// The calibration of a point bound to a calculated point adds to the point's value, clamped; an
// overridden point keeps its value.
TEST_F(ChgIoPoints, CalibrationOfACalculatedInput)
{
    constexpr int32_t C = 3;
    const int32_t a = New_point(BDPT_KIND_SI, static_cast<int32_t>(65000 + C));
    ASSERT_EQ(Db_point_info(VALUE_CLASS_ANALOG, a).extra, C);
    pv::raw::cal_point_value(C - 1) = 200;
    ASSERT_EQ(Db_putfval(1.5, anlg_calibration, DB_IDX_POINT, a), DB_AOK);
    EXPECT_EQ(pv::anlg_current_value(a - 1), 215);
    pv::raw::cal_point_value(C - 1) = 32760;
    ASSERT_EQ(Db_putfval(2.5, anlg_calibration, DB_IDX_POINT, a), DB_AOK);
    EXPECT_EQ(pv::anlg_current_value(a - 1), 32767) << "clamped, never wrapped";
    Db_putval(2, anlg_override_status, DB_IDX_POINT, a);
    pv::raw::cal_point_value(C - 1) = 100;
    ASSERT_EQ(Db_putfval(1.0, anlg_calibration, DB_IDX_POINT, a), DB_AOK);
    EXPECT_EQ(pv::anlg_current_value(a - 1), 32767);
    EXPECT_EQ(pv::anlg_calibration(a - 1), 10);
}

// A generic node's channel 9, whose point the node holds, takes module 11, device point 17 for
// an SI point.
TEST_F(ChgIoPoints, GenericNodeChannelPoints)
{
    constexpr int32_t ADDRESS = 33;
    const int32_t n = New_point(BDPT_KIND_GN, ADDRESS);
    const int32_t p = New_point(BDPT_KIND_SI, 0);
    Qz_point_owner(octl_generic_si_bdpt, p, {n, 9});
    Chg_point_element_put(octl_generic_si_bdpt, n, 9, p);
    ASSERT_EQ(pv::octl_generic_si_bdpt(n - 1, 8), p);
    DIMS_VECTOR v{};
    v[DK_OCTL] = n;
    v[DK_GNSI] = 9;
    PARM_CB_ARGS args{};
    args.pnum = octl_generic_si_bdpt_alloc;
    args.def_index = Db_parm_index(octl_generic_si_bdpt_alloc);
    args.dims = &v;
    args.written = 1;
    args.new_value = 1;
    ASSERT_EQ(Chg_octl_generic_si_bdpt_alloc(&args), DB_AOK);
    BDPT_REC r{};
    Bdpt_lookup(&r, BDPT_KIND_SI, p);
    EXPECT_EQ(r.node, ADDRESS);
    EXPECT_EQ(r.board, 11);
    EXPECT_EQ(r.channel, 17);

    // A node that is no generic node is refused.
    v[DK_OCTL] = 100;
    EXPECT_EQ(Chg_octl_generic_si_bdpt_alloc(&args), DB_VAL);
}

// Every channel of a generic node gets a point of its own by a put of the channel's allocation,
// as the node's set-up makes it: the point is counted, owned by the channel's element and placed
// at the channel's module and device point; a 0 gives it back; another element's point is
// refused; unloading the node's device file gives every channel's point back.
TEST_F(ChgIoPoints, GenericNodeChannelsAllocateAndFreeTheirOwnPoints)
{
    constexpr int32_t ADDRESS = 33, DEVICE_SLOT = 1;
    const int32_t n = New_point(BDPT_KIND_GN, ADDRESS);
    const POINT_CENSUS before = Qz_point_census();
    const std::string owners_before = Qz_point_owners();
    struct Case {
        int32_t alloc_pnum, points_pnum;
        BDPT_KIND kind;
        int32_t channel, module, device_point;
    } const cases[] = {
        {octl_generic_si_bdpt_alloc, octl_generic_si_bdpt, BDPT_KIND_SI, 1, 10, 17},
        {octl_generic_si_bdpt_alloc, octl_generic_si_bdpt, BDPT_KIND_SI, 2, 10, 18},
        {octl_generic_si_bdpt_alloc, octl_generic_si_bdpt, BDPT_KIND_SI, 9, 11, 17},
        {octl_generic_si_bdpt_alloc, octl_generic_si_bdpt, BDPT_KIND_SI, 16, 11, 24},
        {octl_generic_oi_bdpt_alloc, octl_generic_oi_bdpt, BDPT_KIND_OI, 1, 10, 1},
        {octl_generic_oi_bdpt_alloc, octl_generic_oi_bdpt, BDPT_KIND_OI, 12, 11, 4},
    };
    std::set<std::pair<BDPT_KIND, int32_t>> points;
    int32_t allocated = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " channel " << c.channel);
        ASSERT_EQ(Db_putval(1, c.alloc_pnum, DB_IDX_POINT, n, c.channel), DB_AOK);
        const int32_t p = Db_getval(c.points_pnum, DB_IDX_POINT, n, c.channel);
        ASSERT_GT(p, 0);
        EXPECT_TRUE(points.insert({c.kind, p}).second) << "a point of its own";
        ++allocated;
        EXPECT_EQ(Qz_point_census().total, before.total + allocated);
        const int32_t cls = c.kind == BDPT_KIND_SI ? VALUE_CLASS_ANALOG : VALUE_CLASS_DIGITAL;
        const int32_t owner = cls == VALUE_CLASS_ANALOG ? boot_anlg_pnum : boot_digi_pnum;
        EXPECT_EQ(Db_getval(owner, DB_IDX_POINT, p), c.points_pnum);
        EXPECT_EQ(Db_getval(owner + 1, DB_IDX_POINT, p), n);
        EXPECT_EQ(Db_getval(owner + 2, DB_IDX_POINT, p), c.channel);
        EXPECT_EQ(pv::dbsy_nclass_ntype(cls, p - 1), c.kind);
        BDPT_REC r{};
        Bdpt_lookup(&r, c.kind, p);
        EXPECT_EQ(r.node, ADDRESS);
        EXPECT_EQ(r.board, c.module);
        EXPECT_EQ(r.channel, c.device_point);
        // The point learns what it carries.
        if (c.kind == BDPT_KIND_SI)
            EXPECT_EQ(pv::anlg_value_type(p - 1), 1);
        else
            EXPECT_EQ(pv::digi_value_type(p - 1), 11);
        // The same allocation written again keeps the point.
        ASSERT_EQ(Db_forceval(1, c.alloc_pnum, DB_IDX_POINT, n, c.channel), DB_AOK);
        EXPECT_EQ(Db_getval(c.points_pnum, DB_IDX_POINT, n, c.channel), p);
        EXPECT_EQ(Qz_point_census().total, before.total + allocated);
    }
    // Another channel's point, and 0 over a channel's own, are refused as plain numbers.
    const int32_t si2 = pv::octl_generic_si_bdpt(n - 1, 1), si9 = pv::octl_generic_si_bdpt(n - 1, 8);
    EXPECT_EQ(Db_putval(si2, octl_generic_si_bdpt, DB_IDX_POINT, n, 9), DB_VAL);
    EXPECT_EQ(Db_putval(0, octl_generic_si_bdpt, DB_IDX_POINT, n, 9), DB_VAL);
    EXPECT_EQ(pv::octl_generic_si_bdpt(n - 1, 8), si9);

    // Channel 9 emptied: its point is given back and is the next one handed out.
    ASSERT_EQ(Db_putval(0, octl_generic_si_bdpt_alloc, DB_IDX_POINT, n, 9), DB_AOK);
    EXPECT_EQ(pv::octl_generic_si_bdpt(n - 1, 8), 0);
    EXPECT_EQ(Qz_point_census().total, before.total + allocated - 1);
    EXPECT_EQ(pv::dbsy_nclass_ntype(VALUE_CLASS_ANALOG, si9 - 1), BDPT_KIND_INVALID);
    EXPECT_EQ(Db_getval(boot_anlg_pnum, DB_IDX_POINT, si9), 0);
    ASSERT_EQ(Db_putval(1, octl_generic_si_bdpt_alloc, DB_IDX_POINT, n, 9), DB_AOK);
    EXPECT_EQ(pv::octl_generic_si_bdpt(n - 1, 8), si9);
    EXPECT_EQ(Qz_point_census().total, before.total + allocated);

    // The node's device file unloaded: every channel gives its point back.
    pv::set::octl_generic_file_idx(n - 1, DEVICE_SLOT);
    ASSERT_EQ(Db_putval(0, octl_generic_file_idx, DB_IDX_POINT, n), DB_AOK);
    EXPECT_EQ(Qz_point_census().total, before.total) << Qz_point_census();
    EXPECT_EQ(Qz_point_owners(), owners_before);
    for (const Case& c : cases)
        EXPECT_EQ(Db_getval(c.points_pnum, DB_IDX_POINT, n, c.channel), 0) << c.channel;
}

// A node's RTC record redraws a shown RTC status screen (re-reading its record) when byte 8 of
// the record changes, on every write; other screens and other bytes redraw nothing.
TEST_F(ChgIoPoints, RtcRecordRedrawsItsStatusScreens)
{
    constexpr int32_t N = 6, RTC_GROUP = 2, RELOAD = 5, FLAG_BYTE = 8, RECORD = 9;
    struct Case {
        const char* what;
        int32_t group, number;
        int32_t changed_byte;
        size_t redraws;
    } const cases[] = {
        {"status screen 131, byte 8", RTC_GROUP, 131, FLAG_BYTE, 1},
        {"status screen 231, byte 8", RTC_GROUP, 231, FLAG_BYTE, 1},
        {"status screen 331, byte 8", RTC_GROUP, 331, FLAG_BYTE, 1},
        {"status screen 303, byte 8", RTC_GROUP, 303, FLAG_BYTE, 1},
        {"status screen 304, byte 8", RTC_GROUP, 304, FLAG_BYTE, 1},
        {"status screen 131, another byte", RTC_GROUP, 131, 2, 0},
        {"status screen 131, nothing changed", RTC_GROUP, 131, -1, 0},
        {"another screen of the group", RTC_GROUP, 132, FLAG_BYTE, 0},
        {"the number in another group", 3, 131, FLAG_BYTE, 0},
    };
    for (const Case& c : cases) {
        uint8_t rec[RECORD];
        std::memcpy(rec, pv::octl_rtc_current_value3(N - 1), RECORD);
        if (c.changed_byte >= 0)
            rec[c.changed_byte] = static_cast<uint8_t>(rec[c.changed_byte] + 1);
        shown_screen_group = c.group;
        shown_screen_number = c.number;
        svc_calls.clear();
        ASSERT_EQ(Db_puta(rec, octl_rtc_current_value3, DB_IDX_POINT, N), DB_AOK) << c.what;
        EXPECT_EQ(pv::octl_rtc_current_value3(N - 1)[c.changed_byte < 0 ? 0 : c.changed_byte],
                  rec[c.changed_byte < 0 ? 0 : c.changed_byte]) << c.what;
        const std::vector<SVC_CALL> redraws = Calls("mmi_refresh");
        ASSERT_EQ(redraws.size(), c.redraws) << c.what;
        if (c.redraws) {
            EXPECT_EQ(redraws[0].args, std::vector<int32_t>{RELOAD}) << c.what;
        }
    }
}

// A user-point's type clears the point chosen for it, whenever it is written (forced too), and
// only its own element.
TEST_F(ChgIoPoints, UserPointTypeClearsItsPoint)
{
    constexpr int32_t U = 4, OTHER = 5;
    pv::mis_ucs_bp_index(U - 1) = 7;
    pv::mis_ucs_bp_index(OTHER - 1) = 9;
    ASSERT_EQ(Db_putval(2, mis_ucs_point_type, U), DB_AOK);
    EXPECT_EQ(pv::mis_ucs_point_type(U - 1), 2);
    EXPECT_EQ(pv::mis_ucs_bp_index(U - 1), 0);
    EXPECT_EQ(pv::mis_ucs_bp_index(OTHER - 1), 9);
    // The same type written again is no change; forced, it clears again.
    pv::mis_ucs_bp_index(U - 1) = 7;
    ASSERT_EQ(Db_putval(2, mis_ucs_point_type, U), DB_AOK);
    EXPECT_EQ(pv::mis_ucs_bp_index(U - 1), 7);
    ASSERT_EQ(Db_forceval(2, mis_ucs_point_type, U), DB_AOK);
    EXPECT_EQ(pv::mis_ucs_bp_index(U - 1), 0);
    // A type outside its limits is refused and clears nothing.
    pv::mis_ucs_bp_index(U - 1) = 7;
    EXPECT_NE(Db_putval(6, mis_ucs_point_type, U), DB_AOK);
    EXPECT_EQ(pv::mis_ucs_point_type(U - 1), 2);
    EXPECT_EQ(pv::mis_ucs_bp_index(U - 1), 7);
}

// Leaving Rec is refused when the node's type has no point count left and the board table is
// full; otherwise the received status is reset.
TEST_F(ChgIoPoints, BroadcastRoles)
{
    const int32_t a = New_point(BDPT_KIND_SI, Board(6, 1));
    ASSERT_EQ(Db_putval(2, anlg_bcast, DB_IDX_POINT, a), DB_AOK);
    EXPECT_EQ(pv::anlg_override_status(a - 1), 4);
    EXPECT_EQ(pv::dbsy_point_status_rcv(0, a - 1), 2);
    const DBSY_POINT_REC r = Db_point_info(VALUE_CLASS_ANALOG, a);
    pv::dbsy_board_count_total() = 120;
    pv::dbsy_point_count(1, r.iotyp, r.addr - 1) = 0;
    EXPECT_EQ(Db_putval(0, anlg_bcast, DB_IDX_POINT, a), DB_VAL);
    EXPECT_EQ(pv::anlg_bcast(a - 1), 2);
    pv::dbsy_board_count_total() = 3;
    ASSERT_EQ(Db_putval(0, anlg_bcast, DB_IDX_POINT, a), DB_AOK);
    EXPECT_EQ(pv::anlg_override_status(a - 1), 0);
}

// Miscellaneous relay outputs: the count allocates and frees, resetting the settings; a delay
// requests the output's recalculation on the controller only; the next end of delay follows.
TEST_F(ChgIoPoints, MiscRelayOutputs)
{
    const POINT_CENSUS before = Qz_point_census();
    ASSERT_EQ(Db_putval(2, mis_ro_count), DB_AOK);
    EXPECT_NE(pv::mis_ro(0), 0);
    EXPECT_NE(pv::mis_ro(1), 0);
    Db_putval(5, mis_ro_predelay, 3);
    Db_putval(1200, mis_ro_end_of_delay, 3);
    ASSERT_EQ(Db_putval(4, mis_ro_count), DB_AOK);
    for (int32_t i : {3, 4}) {
        EXPECT_NE(pv::mis_ro(i - 1), 0) << i;
        EXPECT_EQ(pv::mis_ro_predelay(i - 1), 0) << i;
        EXPECT_EQ(pv::mis_ro_end_of_delay(i - 1), 0) << i;
        EXPECT_EQ(pv::mis_ro_oi_control_point(i - 1), 0) << i;
        EXPECT_EQ(pv::digi_value_type(pv::mis_ro(i - 1) - 1), 14) << i;
    }
    // Pending ends 0, 1200 and 900 give 900.
    Db_putval(1200, mis_ro_end_of_delay, 2);
    Db_putval(900, mis_ro_end_of_delay, 3);
    EXPECT_EQ(pv::mis_ro_next_end_of_delay(), 900);
    Db_putval(0, mis_ro_end_of_delay, 2);
    Db_putval(0, mis_ro_end_of_delay, 3);
    EXPECT_EQ(pv::mis_ro_next_end_of_delay(), 0);
    ASSERT_EQ(Db_putval(2, mis_ro_count), DB_AOK);
    EXPECT_EQ(pv::mis_ro(2), 0);
    EXPECT_EQ(pv::mis_ro(3), 0);
    ASSERT_EQ(Db_putval(0, mis_ro_count), DB_AOK);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();

    ASSERT_EQ(Db_putval(5, mis_ro_count), DB_AOK);
    Clear_pending();
    Db_putval(2, mis_ro_predelay, 5);
    EXPECT_TRUE(Pending(100));
    Db_putval(3, mis_vo_count);
    Db_putval(100, mis_vo_si_lo_limit, 2);
    EXPECT_TRUE(Pending(161));
    unit_type = UNIT_TYPE_FRONT_END;
    Clear_pending();
    Db_putval(4, mis_ro_predelay, 5);
    EXPECT_FALSE(Pending(100));
    unit_type = UNIT_TYPE_CONTROLLER;
    Db_putval(0, mis_ro_count);
    Db_putval(0, mis_vo_count);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}

// A conversion's unit: bar and °C are refused; with display units other than psi and °F the
// range keeps the numbers the user sees.
TEST_F(ChgIoPoints, ConversionUnits)
{
    ASSERT_EQ(Db_putval(1, mis_conv_count), DB_AOK);
    for (int32_t bad : {2, 4})
        EXPECT_EQ(Db_putval(bad, mis_conv_dbunits, 1), DB_VAL) << bad;
    ASSERT_EQ(Db_putval(1, mis_conv_dbunits, 1), DB_AOK);
    ASSERT_EQ(Db_putfval(14.5, mis_conv_min_value, 1), DB_AOK);
    const float psi = Db_getfval(mis_conv_min_value, 1);
    // psi and °F shown: nothing converted.
    ASSERT_EQ(Db_putval(3, mis_conv_dbunits, 1), DB_AOK);
    EXPECT_FLOAT_EQ(Db_getfval(mis_conv_min_value, 1), psi);
    ASSERT_EQ(Db_putval(1, mis_conv_dbunits, 1), DB_AOK);
    // Pressures shown in bar: 14.5 psi shows about 1.0; as °F it still shows about 1.0.
    Db_putval(2, syst_mmiunits_pres);
    ASSERT_EQ(Db_putval(3, mis_conv_dbunits, 1), DB_AOK);
    EXPECT_NEAR(Db_getfval(mis_conv_min_value, 1), 1.0, 0.05);
    // The names of new conversions are restored to their default.
    Db_puts("Tank", mis_conv_name, 2);
    ASSERT_EQ(Db_putval(2, mis_conv_count), DB_AOK);
    char name[16] = {};
    Db_gets(name, mis_conv_name, 2);
    EXPECT_NE(std::string(name), "Tank");
}

// New manual overrides are named with their number and get a switch input each.
TEST_F(ChgIoPoints, ManualOverrides)
{
    const POINT_CENSUS before = Qz_point_census();
    ASSERT_EQ(Db_putval(2, movr_number_of_overrides), DB_AOK);
    for (int32_t o : {1, 2}) {
        char name[20] = {};
        Db_gets(name, movr_name, o);
        EXPECT_EQ(std::string(name), "Override " + std::to_string(o));
        EXPECT_NE(pv::movr_oi_index(o - 1), 0) << o;
    }
    Db_putval(5, lite_num_of_zones);
    ASSERT_EQ(Db_putval(1, movr_all_zones_enable, 2), DB_AOK);
    EXPECT_EQ(pv::movr_zones_selected(1, 4), 1);
    EXPECT_EQ(pv::movr_zones_selected(1, 5), 0);
    ASSERT_EQ(Db_putval(0, movr_number_of_overrides), DB_AOK);
    Db_putval(0, lite_num_of_zones);   // the zones' relays go with them
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}

// The predefined output type clears the written point's predefined value; the stepper rows set
// their flag only when written.
TEST_F(ChgIoPoints, AnalogOutputSettings)
{
    constexpr int32_t A = 12, OTHER = 13;
    Db_putval(40, anlg_ao_predef_value, DB_IDX_POINT, A);
    Db_putval(50, anlg_ao_predef_value, DB_IDX_POINT, OTHER);
    pv::raw::list_mmi_bp(0) = OTHER;   // the MMI's current list row names another point
    AoPredefParmChngd = 0;
    ASSERT_EQ(Db_putval(1, anlg_ao_predef_type, DB_IDX_POINT, A), DB_AOK);
    EXPECT_EQ(pv::anlg_ao_predef_value(A - 1), 0);
    EXPECT_EQ(pv::anlg_ao_predef_value(OTHER - 1), 50);
    EXPECT_EQ(AoPredefParmChngd, 1);
    stepParmChngd = 0;
    Db_putval(Db_getval(anlg_step_soft_land, DB_IDX_POINT, A), anlg_step_soft_land, DB_IDX_POINT, A);
    EXPECT_EQ(stepParmChngd, 0);
    Db_putval(Db_getval(anlg_step_soft_land, DB_IDX_POINT, A) == 0 ? 1 : 0, anlg_step_soft_land, DB_IDX_POINT, A);
    EXPECT_EQ(stepParmChngd, 1);
}

// Field-node actions: a description's first section names the node, history values mark their
// data received.
TEST_F(ChgIoPoints, FieldNodeNamesAndHistory)
{
    constexpr int32_t N = 8;
    ASSERT_EQ(Db_puts("Produce 3", octl_description, DB_IDX_POINT, N, 1), DB_AOK);
    char name[20] = {};
    std::memcpy(name, pv::raw::octl_name(N - 1), 16);
    EXPECT_EQ(std::string(name), "Produce 3");
    PARM_CB_ARGS other{};
    DIMS_VECTOR second{};
    second[DK_OCTL] = N;
    second[DK_SECT] = 2;
    other.pnum = octl_description;
    other.dims = &second;
    other.written = 1;
    std::memcpy(other.new_bytes, "Other", 6);
    Chg_octl_description(&other);
    std::memcpy(name, pv::raw::octl_name(N - 1), 16);
    EXPECT_EQ(std::string(name), "Produce 3");
    Db_putfval(12.0, octl_hist_liq_temp, DB_IDX_POINT, N);
    EXPECT_EQ(pv::octl_hist_data_received(N - 1), 1);
}

// Names of calculated points: the address text, then the description, the bound point's name
// with the mode set, or the kind and style in parentheses.
TEST_F(ChgIoPoints, CalculatedPointNames)
{
    char text[48];
    Get_io_point_name(text, sizeof text, 1, 0);
    EXPECT_EQ(std::string(text), "Ca-01") << "not configured";
    pv::cal_formula_units(0) = 2;
    pv::cal_formula_style(0) = 33;
    Get_io_point_name(text, sizeof text, 1, 0);
    EXPECT_EQ(std::string(text), "Ca-01 (OI Latch)");
    pv::cal_formula_style(0) = 31;
    Get_io_point_name(text, sizeof text, 1, 1);
    EXPECT_EQ(std::string(text), "Ca-01 (OI)");
    pv::cal_formula_style(0) = 250;
    Get_io_point_name(text, sizeof text, 1, 0);
    EXPECT_EQ(std::string(text), "Ca-01 (OI ?)");
    Db_puts("Flow", cal_formula_desc, 1);
    Get_io_point_name(text, sizeof text, 1, 0);
    EXPECT_EQ(std::string(text), "Ca-01  Flow");
    // Bound to an I/O point: with the mode set, that point's name.
    const int32_t a = New_point(BDPT_KIND_SI, 65001);
    Db_puts("Tank level", anlg_name, DB_IDX_POINT, a);
    ASSERT_EQ(pv::dbsy_cal_bp_index(0), a);
    Get_io_point_name(text, sizeof text, 1, 1);
    EXPECT_EQ(std::string(text), "Ca-01  Tank level");
    Get_io_point_name(text, sizeof text, 1, 0);
    EXPECT_EQ(std::string(text), "Ca-01  Flow");
    for (int32_t bad : {0, 97, -1}) {
        Get_io_point_name(text, sizeof text, bad, 0);
        EXPECT_EQ(std::string(text), "") << bad;
    }
}

}  // namespace
