// The put callbacks of web rows that check, change or follow up a value: racks and groups,
// condenser fans, humidity sensors, lockout bits, schedules, the clock, and one edit of the real
// catalogue through write_list.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

#include "Mmi/mmisvc.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "host/host_clock.h"
#include "mmi_gen/mmi_ids.h"
#include "kernel/nodereq.h"
#include "db/dbpoint.h"
#include "nodes/devslot.h"
#include "format/point_formats.h"
#include "screens/common/worklists.h"
#include "screens/hvac/webputs.h"
#include "screens/nodes/webputs.h"
#include "screens/refr/webputs.h"
#include "screens/system/webputs.h"
#include "web/engine/page_requests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// Each test builds a row with Row, hands it to a put callback and reads the database back. A put
// reports twice, by its return value and in the global item_put_status: mostly 0 when the value is
// taken and 6 when it is refused. The object or unit a put works on comes from sel, which the
// tests fill by dimension (DK_RK, DK_AH and so on).
class WebPuts : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Xml_keywords_init();
        Xml_request_reset();
        // A failed ASSERT in SetUp makes gtest skip the test body, so no put runs without its
        // buffers.
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        // The status is a global that outlives a test, so it is cleared here to keep an earlier
        // refusal from being read as this test's.
        item_put_status = 0;
    }
    // Builds an integer row with its limits open, so that a refusal comes from the callback's own
    // check. index1 and the other fields not set here stay zero; a test that needs one sets it
    // afterwards. Some puts take an object number from index2 or width, which is why both are
    // parameters.
    FIELD_CTX Row(int32_t pnum, int32_t ival, int32_t index2 = 0, int32_t width = 0)
    {
        FIELD_CTX f{};
        f.min = FIELD_NO_MIN;
        f.max = FIELD_NO_MAX;
        f.pnum = static_cast<uint16_t>(pnum);
        f.ival = ival;
        f.index2 = static_cast<uint16_t>(index2);
        f.width = static_cast<uint8_t>(width);
        f.value_kind = VK_INT;
        // The row points at the fixture's vector and holds no copy, so a selection made after Row
        // still counts: the lockout loop sets sel[DK_AH] once its row is built.
        f.selection = &sel;
        return f;
    }
    // Returns a std::string so that EXPECT_EQ compares the letters and not two addresses.
    static std::string Rack_id(int32_t rack)
    {
        char id[4] = "";
        Db_gets(id, refr_racks_id, rack);
        return id;
    }
    DIMS_VECTOR sel{};
};
}  // namespace

TEST_F(WebPuts, RackCountGrowsWithLettersOrDigitsAndShrinksFromTheTop)
{
    // Racks are made by giving them suction groups: with groups on racks 1 and 2, the rack count
    // reads 2 without being written.
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 2);
    Db_puts("A", refr_racks_id, 1);
    Db_puts("B", refr_racks_id, 2);
    ASSERT_EQ(Db_getval(refr_num_of_racks), 2);
    // Growing from 2 to 4 gives each new rack one group, so the groups go from 1 + 2 to 1 + 2 + 1
    // + 1 = 5.
    FIELD_CTX f = Row(refr_num_of_racks, 4);
    EXPECT_EQ(Put_rack_count(&f), 0);
    EXPECT_EQ(Db_getval(refr_num_of_racks), 4);
    EXPECT_EQ(Rack_id(3), "C");
    EXPECT_EQ(Rack_id(4), "D");
    EXPECT_EQ(Db_getval(refr_num_of_sctn_grps_per_rack, 3), 1);
    EXPECT_EQ(Db_getval(refr_num_of_sctn_grps_per_rack, 4), 1);
    // Down to one: racks 4, 3 and 2 lose their groups.
    f = Row(refr_num_of_racks, 1);
    EXPECT_EQ(Put_rack_count(&f), 0);
    EXPECT_EQ(Db_getval(refr_num_of_racks), 1);
    // Of the five groups, racks 4 and 3 gave up one each and rack 2 its two, which leaves the
    // single group of rack 1.
    EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 1);
    // A rack with a digit id: new racks get digits too, counted from "0" as letters from "A".
    Db_puts("0", refr_racks_id, 1);
    f = Row(refr_num_of_racks, 2);
    EXPECT_EQ(Put_rack_count(&f), 0);
    EXPECT_EQ(Rack_id(2), "1");
    // Outside 0-5: refused, nothing changes.
    for (int32_t bad : {6, -1, 255}) {
        // Cleared on each pass, or the 6 of the previous refusal would satisfy the status check
        // below.
        item_put_status = 0;
        f = Row(refr_num_of_racks, bad);
        EXPECT_EQ(Put_rack_count(&f), 6) << bad;
        EXPECT_EQ(item_put_status, 6) << bad;
    }
    EXPECT_EQ(Db_getval(refr_num_of_racks), 2);
}

TEST_F(WebPuts, RackCountStopsAtFiveGroupsAndSaysSo)
{
    // Four groups on rack 1 and one on rack 2 use up all five. A third rack would need a sixth
    // group, so the count is refused although 3 is a valid number of racks.
    Db_putval(4, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 2);
    ASSERT_EQ(Db_getval(refr_num_of_sctn_groups), 5);
    FIELD_CTX f = Row(refr_num_of_racks, 3);
    EXPECT_EQ(Put_rack_count(&f), 6);
    EXPECT_EQ(item_put_status, 6);
    EXPECT_EQ(Db_getval(refr_num_of_racks), 2);
}

TEST_F(WebPuts, ObjectNumbersOutsideTheirRangeStoreNothing)
{
    // Rack 1 has exactly two groups, so position 3 fails for want of a group, while position 6 and
    // racks 0 and 6 are outside the numbering itself.
    Db_putval(2, refr_num_of_sctn_grps_per_rack, 1);
    // The index function counts rack and position from 0, so (0, 1) is rack 1, position 2: the one
    // pair in the cases below that is accepted.
    const int32_t sg = pv::refr_sctn_grp_index(0, 1);
    const int32_t before = Db_getval(rfct_num_of_circuits, sg);
    struct CASE {
        int32_t rack, position, status;
    };
    for (const CASE c : {CASE{0, 1, 6}, CASE{1, 0, 6}, CASE{6, 1, 6}, CASE{1, 6, 6}, CASE{1, 3, 6}, CASE{1, 2, 0}}) {
        item_put_status = 0;
        // The rack travels in index2 and the position in width.
        FIELD_CTX f = Row(rfct_num_of_circuits, 7, c.rack, c.position);
        EXPECT_EQ(Put_circuit_count(&f), c.status) << c.rack << "/" << c.position;
        EXPECT_EQ(item_put_status, c.status);
    }
    EXPECT_EQ(Db_getval(rfct_num_of_circuits, sg), 7);
    // Shows that the 7 came from the put and was not already there.
    EXPECT_NE(before, 7);
    // The group row of the rack overview, the same numbers.
    FIELD_CTX row = Row(rfct_num_of_circuits, 5, 1, 9);
    EXPECT_EQ(Put_sctn_grp_row(&row), 6);
    // Lockout rows are numbered 1 to 4, so these are the numbers just outside each end and one
    // further off.
    for (int32_t index2 : {0, 5, 9}) {
        FIELD_CTX lock = Row(hvdm_amb_lockout_enable, 1, index2);
        sel[DK_AH] = 1;
        EXPECT_EQ(Put_lockout_bit(&lock), 6) << index2;
    }
    EXPECT_EQ(Db_getval(hvdm_amb_lockout_enable, 1), 0);
}

TEST_F(WebPuts, LockoutRowsSetAndClearTheirOwnBit)
{
    sel[DK_AH] = 1;
    Db_putval(0, hvdm_amb_lockout_enable, 1);
    // Row k owns the bit worth 2 to the power k - 1; row 3, for example, owns 4.
    const int32_t bits[] = {1, 2, 4, 8};
    for (int32_t k = 1; k <= 4; ++k) {
        FIELD_CTX f = Row(hvdm_amb_lockout_enable, 1, k);
        EXPECT_EQ(Put_lockout_bit(&f), 0);
        EXPECT_EQ(Db_getval(hvdm_amb_lockout_enable, 1) & bits[k - 1], bits[k - 1]) << k;
    }
    // 1 + 2 + 4 + 8: each put kept the bits set by the rows before it.
    EXPECT_EQ(Db_getval(hvdm_amb_lockout_enable, 1), 15);
    FIELD_CTX off = Row(hvdm_amb_lockout_enable, 0, 2);
    EXPECT_EQ(Put_lockout_bit(&off), 0);
    // Clearing row 2 takes away only its 2: 15 - 2 = 13.
    EXPECT_EQ(Db_getval(hvdm_amb_lockout_enable, 1), 13);
}

TEST_F(WebPuts, FansAndSensorsFollowWhatTheUnitHas)
{
    sel[DK_RK] = 1;
    Db_putval(0, rfcd_air_paired_fans, 1);
    Db_putval(0, rfcd_air_monitor_fans, 1);
    FIELD_CTX f = Row(rfcd_air_monitor_fans, 1);
    EXPECT_EQ(Put_fan_monitoring_row(&f), 6);   // Paired proofs on unpaired fans: refused
    EXPECT_STREQ(item_put_msg, "Paired proofs need paired fans");
    EXPECT_EQ(Db_getval(rfcd_air_monitor_fans, 1), 0);
    // The two sensor counts share one total. With 10 dew point sensors, 40 humidity sensors are
    // refused and 35 are taken (45 together); after that an eleventh dew point sensor, making 46,
    // is refused. The last check therefore depends on the 35 stored before it.
    Db_putval(10, hvac_num_dept_sensors);
    Db_putval(3, hvac_num_humi_sensors);
    FIELD_CTX humi = Row(hvac_num_humi_sensors, 40);
    EXPECT_EQ(Put_humi_sensor_count(&humi), 6);
    EXPECT_EQ(item_put_status, 6);
    EXPECT_EQ(Db_getval(hvac_num_humi_sensors), 3);
    humi = Row(hvac_num_humi_sensors, 35);
    EXPECT_EQ(Put_humi_sensor_count(&humi), 0);
    EXPECT_EQ(Db_getval(hvac_num_humi_sensors), 35);
    FIELD_CTX dew = Row(hvac_num_dept_sensors, 11);
    EXPECT_EQ(Put_dewpt_sensor_count(&dew), 6);
    EXPECT_EQ(Db_getval(hvac_num_dept_sensors), 10);
}

TEST_F(WebPuts, OnTimesSpreadOverTheDayOrBetweenFirstAndLast)
{
    sel[DK_GSP] = 1;
    // A refused case wants the same times it started with.
    struct CASE {
        std::vector<int32_t> times, want;
        int32_t status;
    };
    // Times are written as hours times 100 plus minutes. When the last on-time equals the first,
    // the whole day is divided: four times lie 6 hours apart, three lie 8 hours apart, so 2000 is
    // followed by 400 and 1200. When they differ, the times between are spaced evenly: 600 to 1200
    // over two gaps puts the middle one at 900.
    const CASE cases[] = {
        {{600, 600, 600, 600}, {600, 1200, 1800, 2400}, 0},   // the whole day; 24:00 stays
        {{2000, 2000, 2000}, {2000, 400, 1200}, 0},           // past midnight into the morning
        {{600, 0, 1200}, {600, 900, 1200}, 0},                // first to last
        {{1200, 0, 600}, {1200, 0, 600}, 6},                  // last before first
        {{700}, {700}, 6},                                    // one on-time stays
    };
    for (const CASE& c : cases) {
        item_put_status = 0;
        Db_putval(static_cast<int32_t>(c.times.size()), gsp_sched_num, 1);
        for (size_t i = 0; i < c.times.size(); ++i)
            Db_putval(c.times[i], gsp_sched_ontime, 1, static_cast<int32_t>(i + 1));
        // The row carries neither parameter nor value; the schedule comes from sel[DK_GSP].
        FIELD_CTX f = Row(0, 0);
        EXPECT_EQ(Put_gsp_spread_times(&f), c.status) << c.times[0];
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(Db_getval(gsp_sched_ontime, 1, static_cast<int32_t>(i + 1)), c.want[i]) << c.times[0] << " #" << i;
    }
}

TEST_F(WebPuts, TheClockTakesOnlyTimesItCanHold)
{
    pending_system_time = 0;
    FIELD_CTX f = Row(syst_current_time, -5);
    EXPECT_EQ(Put_system_time(&f), 6);
    EXPECT_EQ(item_put_status, 6);
    // The most negative 32-bit value has no positive counterpart, so a check that negated the
    // number first could not be relied on here.
    f = Row(syst_current_time, INT32_MIN);
    EXPECT_EQ(Put_system_time(&f), 6);
    // Holidays: 0 to 8 only.
    for (int32_t h = 1; h <= 8; ++h)
        Db_putval(0, syst_hol_config, h);
    FIELD_CTX hol = Row(0, 9);
    EXPECT_EQ(Put_holiday_count(&hol), 6);
    hol = Row(0, 3);
    // A count of 3 switches on holidays 1 to 3 and leaves 4 to 8 off. All eight were zeroed above,
    // so the ones found below are the work of this put.
    EXPECT_EQ(Put_holiday_count(&hol), 0);
    for (int32_t h = 1; h <= 8; ++h)
        EXPECT_EQ(Db_getval(syst_hol_config, h), h <= 3 ? 1 : 0) << h;
}

TEST_F(WebPuts, BaudRateAsksTheControllerOnlyWhenNoRequestWaits)
{
    Db_putval(0, mbus_jtc_or_jtcslv);
    // The same value: nothing to ask.
    FIELD_CTX f = Row(mbus_jtc_or_jtcslv, 0);
    EXPECT_EQ(Put_node_baud_rate(&f), 0);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    // A request in flight stays as it is; the user is told the link is busy.
    node_req.busy = NODE_REQ_WAITING;
    // The code and sequence number are planted only to be found again: the refused put must not
    // overwrite a request that still awaits its reply.
    node_req.code = 848;
    node_req.seq = 7;
    item_put_msg_kind = 0;
    f = Row(mbus_jtc_or_jtcslv, 1);
    EXPECT_EQ(Put_node_baud_rate(&f), PUT_NODE_REQ_BUSY);
    EXPECT_EQ(item_put_status, PUT_NODE_REQ_BUSY);
    EXPECT_EQ(item_put_msg_kind, PUT_MSG_BUSY);
    EXPECT_STRNE(item_put_msg, "");
    EXPECT_EQ(node_req.code, 848);
    EXPECT_EQ(node_req.seq, 7);
    // Idle: the request is armed for the controller's reply; the setting waits for it.
    node_req = NODE_REQ{};
    item_put_msg_kind = 0;
    // The same row, still asking for 1, is put again; only the state of the link has changed.
    EXPECT_EQ(Put_node_baud_rate(&f), 0);
    EXPECT_EQ(item_put_msg_kind, 0);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_EQ(node_req.code, 849);
    EXPECT_EQ(node_req.timeout, NODE_REQ_TIMEOUT_TICKS);
    // A return of 0 means here that the request was armed, not that the value was stored: the old
    // setting is still in place.
    EXPECT_EQ(Db_getval(mbus_jtc_or_jtcslv), 0);
}

TEST_F(WebPuts, RooftopStagesDelaysAndTargetInput)
{
    Db_putval(1, hvac_num_of_ahu);
    sel[DK_AH] = 1;
    // A third stage only while the damper does not take its output.
    const struct {
        // blocker is the parameter that can take the third output and blocked is the value it is
        // given. Two stages pass even when blocked, three depend on the blocker, and four are
        // refused with it off.
        int32_t pnum, blocker, value, blocked, status;
    } stages[] = {{hvcl_num_of_cool_stages, rtc_dmpr_cool3_is_co2_out, 2, 1, 0},
                  {hvcl_num_of_cool_stages, rtc_dmpr_cool3_is_co2_out, 3, 1, 6},
                  {hvcl_num_of_cool_stages, rtc_dmpr_cool3_is_co2_out, 3, 0, 0},
                  {hvcl_num_of_cool_stages, rtc_dmpr_cool3_is_co2_out, 4, 0, 6},
                  {hvht_num_of_aux_heat_stages, rtc_dmpr_use_night_mode, 3, 1, 6}};
    for (const auto& c : stages) {
        // Starting from 1 on each pass makes a refusal visible: the count must still be 1
        // afterwards, whatever the case before it stored.
        Db_putval(1, c.pnum, 1);
        Db_putval(c.blocked, c.blocker, 1);
        item_put_status = 0;
        FIELD_CTX f = Row(c.pnum, c.value);
        EXPECT_EQ(Put_stage_count_rtc(&f), c.status) << c.pnum << " " << c.value << " " << c.blocked;
        EXPECT_EQ(item_put_status, c.status);
        EXPECT_EQ(Db_getval(c.pnum, 1), c.status == 0 ? c.value : 1);
    }
    // Two stages and one outside-air coil: the coil's row (1) is stored after the stages (3).
    Db_putval(0, rtc_dmpr_cool3_is_co2_out, 1);
    Db_putval(2, hvcl_num_of_cool_stages, 1);
    Db_putval(1, hvcl_num_precond_coils, 1);
    FIELD_CTX delay = Row(hvcl_predelay_interval, 17, 1);
    EXPECT_EQ(Put_cool_stage_delay(&delay), 0);
    EXPECT_EQ(Db_getval(hvcl_predelay_interval, 1, 2), 17);
    EXPECT_NE(Db_getval(hvcl_predelay_interval, 1, 1), 17);
    // The value went to another index than the row's own, yet the row must come back with the
    // index2 it was given.
    EXPECT_EQ(delay.index2, 1);
    delay = Row(hvcl_predelay_interval, 19, 2);
    EXPECT_EQ(Put_cool_stage_delay(&delay), 0);
    EXPECT_EQ(Db_getval(hvcl_predelay_interval, 1, 2), 19);
    // The target input: In 5 refused while the cooling/heating sensor uses it, with the reason.
    Db_putval(0, rtc_target_adjust_input, 1);
    Db_putval(2, hvac_clht_sensor_use, 1);
    item_put_msg_kind = 0;
    FIELD_CTX input = Row(rtc_target_adjust_input, 1);
    EXPECT_EQ(Put_rtc_target_input(&input), 6);
    EXPECT_NE(item_put_msg_kind, 0);
    EXPECT_STREQ(item_put_msg, Phrase_text(FPH_Sensor_in_use));
    EXPECT_EQ(Db_getval(rtc_target_adjust_input, 1), 0);
    Db_putval(0, hvac_clht_sensor_use, 1);
    // The refused row is put again unchanged; with the sensor use back at 0 the same request is
    // stored.
    EXPECT_EQ(Put_rtc_target_input(&input), 0);
    EXPECT_EQ(Db_getval(rtc_target_adjust_input, 1), 1);
    // In 2 while the damper runs on CO2: refused; once it does not, stored.
    pv::hvdm_damper_enabled(0) = 1;
    // The pv accessors count units from 0, so index 0 is the unit that sel[DK_AH] = 1 selects.
    pv::hvdm_co2_override(0) = 1;
    input = Row(rtc_target_adjust_input, 2);
    EXPECT_EQ(Put_rtc_target_input(&input), 6);
    EXPECT_EQ(Db_getval(rtc_target_adjust_input, 1), 1);
    pv::hvdm_co2_override(0) = 0;
    EXPECT_EQ(Put_rtc_target_input(&input), 0);
    EXPECT_EQ(Db_getval(rtc_target_adjust_input, 1), 2);
}

TEST_F(WebPuts, ScheduleNodesAndLightingRelays)
{
    sel[DK_GSP] = 3;
    Db_putval(4, gsp_usage, 3);
    // Node 5: a suction group's case controller, which a defrost schedule may drive; node 6 is
    // tagged likewise but has no device slot, so no defrost schedule offers it.
    Plant_node(BDPT_KIND_GN, 5, 15, 1, 5);
    Plant_node(BDPT_KIND_GN, 6, 16, 1, 6);
    Dev_slot_define(2, "CASE_010x", 0x0001, 0);
    // Index 4 is node 5, counted from 0, and 2 is the slot defined just above. The two slot
    // numbers must agree, or node 5 would be refused as node 6 is.
    pv::raw::octl_generic_file_idx(4) = 2;
    FIELD_CTX other = Row(octl_gsp_defrost, 6);
    EXPECT_EQ(Put_gsp_node_assign(&other), 6);
    EXPECT_EQ(Db_getval(octl_gsp_defrost, DB_IDX_POINT, 6), 0);
    FIELD_CTX f = Row(octl_gsp_defrost, 5);
    EXPECT_EQ(Put_gsp_node_assign(&f), 0);
    // The node keeps the number of the schedule that drives it, here the selected schedule 3; 0
    // means none.
    EXPECT_EQ(Db_getval(octl_gsp_defrost, DB_IDX_POINT, 5), 3);
    EXPECT_EQ(Put_gsp_node_assign(&f), 0);   // a second time gives it up
    EXPECT_EQ(Db_getval(octl_gsp_defrost, DB_IDX_POINT, 5), 0);
    Db_putval(0, gsp_usage, 3);
    EXPECT_EQ(Put_gsp_node_assign(&f), 6);
    f = Row(octl_gsp_defrost, 0);
    // The usage is put back first, so that the refusal below is due to node 0 alone and not to the
    // schedule's usage.
    Db_putval(4, gsp_usage, 3);
    EXPECT_EQ(Put_gsp_node_assign(&f), 6);
    // Relays of the zones of the first panel's type: zone 1 has two, zone 3 one.
    Db_putval(3, lite_num_of_zones);
    // Zone 2 has another type than the panel, so its four relays are left out of the choices and
    // must not shift the numbering.
    const int32_t types[] = {0, 2, 0}, relays[] = {2, 4, 1};
    for (int32_t z = 1; z <= 3; ++z) {
        pv::lite_zone_type(z - 1) = static_cast<uint8_t>(types[z - 1]);   // as stored, no change action
        Db_putval(relays[z - 1], lite_num_of_relays, z);
    }
    Db_putval(1, lite_num_of_panels);
    // Choices run over the relays of the matching zones: 1 and 2 are zone 1's, 3 is zone 3's. The
    // stored value is zone times 8 plus relay, so choice 2 gives 10 and choice 3 gives 25. Choice
    // 4 lies past the end and stores 0, no relay.
    sel[DK_LP] = 1;
    for (const auto& [choice, stored] : {std::pair{2, 1 * 8 + 2}, std::pair{3, 3 * 8 + 1}, std::pair{4, 0}}) {
        FIELD_CTX relay = Row(lite_dererezid_zone, choice, 1);
        EXPECT_EQ(Put_lite_relay_select(&relay), 0) << choice;
        EXPECT_EQ(Db_getval(lite_dererezid_zone, 1, 1), stored) << choice;
    }
    // Only a breaker 1-42 of a zone parameter.
    using PB = std::pair<int32_t, int32_t>;
    // 0 and 43 are the breakers just outside the range; the last pair has a valid breaker but a
    // parameter that is no zone parameter.
    for (const auto& [pnum, breaker] : {PB{lite_dererezid_zone, 0}, PB{lite_dererezid_zone, 43}, PB{gsp_count, 1}}) {
        FIELD_CTX relay = Row(pnum, 2, breaker);
        EXPECT_EQ(Put_lite_relay_select(&relay), 6) << pnum << " " << breaker;
    }
}

TEST_F(WebPuts, RescanNeedsAChannelAndFanSetPointsFollowTheSensor)
{
    // With no channel selected on any of the four, there is nothing to rescan and the put is
    // refused.
    for (int32_t r = 1; r <= 4; ++r)
        Db_putval(0, rscn_channel_select, r);
    FIELD_CTX f = Row(0, 0, 1);
    EXPECT_EQ(Put_rescan_network(&f), 6);
    // Fan cut-in by pressure, or by drop-leg temperature.
    Db_putval(1, refr_num_of_racks);
    sel[DK_RK] = 1;
    for (const auto& [sensor, pressure] : {std::pair{1, true}, std::pair{2, false}}) {
        Db_putval(sensor, rfcd_cntl_sensor_type, 1);
        // Both set points are seeded again for each sensor, so the one that should stay untouched
        // can be told from the one that takes 80.
        Db_putfval(100.0f, rfcd_fan_ci_sp, 1, 2);
        Db_putfval(60.0f, rfcd_fan_ci_sp_dleg, 1, 2);
        FIELD_CTX fan = Row(rfcd_fan_ci_sp, 0, 2);
        fan.value_kind = VK_FLOAT;
        fan.fval = 80.0;
        EXPECT_EQ(Put_fan_cutin_sp(&fan), 0) << sensor;
        // The row keeps the pressure parameter even when the value was stored in the drop-leg one.
        EXPECT_EQ(fan.pnum, rfcd_fan_ci_sp);
        EXPECT_NEAR(Db_getfval(rfcd_fan_ci_sp, 1, 2), pressure ? 80.0f : 100.0f, 1e-3) << sensor;
        EXPECT_NEAR(Db_getfval(rfcd_fan_ci_sp_dleg, 1, 2), pressure ? 60.0f : 80.0f, 1e-3) << sensor;
    }
}

namespace {
// The services are plain function pointers and cannot capture a test's locals, so the recorders
// report through these variables.
int32_t retexts = 0;
// -1 is no language, so it shows that the tool has not been told anything yet.
int32_t told_language = -1;
void Record_retext() { ++retexts; }
void Record_tool(int32_t code, int32_t value)
{
    if (code == VARNEX_DATA_LANGUAGE)
        told_language = value;
}
}  // namespace

TEST_F(WebPuts, LanguageRowsChangeOnlyWhatTheyMayAndTheWebFollowsTheDisplay)
{
    // English (0) and language 3 offered: slots 1 and 2; slot 3 empty.
    for (int32_t lang = 1; lang <= 8; ++lang)
        Db_putval(lang == 1 || lang == 4 ? 1 : 0, syst_lang_enabl, lang);
    struct CASE {
        int32_t slot, value, status;
    };
    // The slot's own language changes nothing and is taken; one offered elsewhere is refused.
    for (const CASE c : {CASE{2, 3, 0}, CASE{3, 3, 6}, CASE{3, 0, 6}, CASE{3, 9, 6}, CASE{3, 5, 0}}) {
        item_put_status = 0;
        FIELD_CTX f = Row(0, c.value);
        // A slot number in index1 makes this a row of the list of offered languages. Row leaves
        // index1 at 0, which is the Display row used further down.
        f.index1 = static_cast<uint16_t>(c.slot);
        EXPECT_EQ(Put_language_row(&f), c.status) << c.slot << "/" << c.value;
        EXPECT_EQ(item_put_status, c.status);
        // Enable flags are counted from 1 and languages from 0, so language 5 has flag 6 and
        // language 3 has flag 4.
        EXPECT_EQ(Db_getval(syst_lang_enabl, 6), c.value == 5 ? 1 : 0) << c.slot << "/" << c.value;
        EXPECT_EQ(Db_getval(syst_lang_enabl, 4), 1);
    }
    // The Display row: the MMI, its menus and the tool follow; so do the web pages.
    MMI_SERVICES services = mmi_services;
    // Only these two entries of the copy are replaced; the other services stay as they were
    // installed.
    services.retext_menus_for_language = Record_retext;
    services.varnex_send_data = Record_tool;
    Mmi_set_services(services);
    retexts = 0;
    web_disp_lang = -1;
    FIELD_CTX display = Row(0, 3);
    EXPECT_EQ(Put_language_row(&display), 0);
    EXPECT_EQ(mmi_lang, 3);
    EXPECT_EQ(xml_current_lang, 3);
    EXPECT_EQ(web_disp_lang, 3);
    EXPECT_EQ(retexts, 1);
    EXPECT_EQ(told_language, 3);
    web_disp_lang = -1;
    display = Row(0, 8);
    EXPECT_EQ(Put_language_row(&display), 6);
    EXPECT_EQ(mmi_lang, 3);
    // The refused language leaves the web's marker at the -1 set just before, and no further menu
    // change is counted.
    EXPECT_EQ(web_disp_lang, -1);
    EXPECT_EQ(retexts, 1);
    // The display language is a global; back at English, it does not carry over into tests that
    // compare phrases.
    mmi_lang = 0;
}

TEST_F(WebPuts, ModemSetUpWaitsForABufferTenSecondsAtMost)
{
    FIELD_CTX f = Row(comm_modem_brand, 1);
    EXPECT_EQ(Put_modem_brand_row(&f), 0);
    EXPECT_EQ(Db_getval(comm_modem_brand), 1);
    // No buffer comes: the setting stays, the put gives up after 10 s of the clock and says so.
    const int32_t limit = os_buffer_limit;
    // With the limit lowered to the number of buffers already out, no further buffer can be had,
    // which forces the wait.
    os_buffer_limit = os_buffers_out;
    const uint32_t start = Host_tick_ms();
    f = Row(comm_init_string, 0);
    f.value_kind = VK_TEXT;
    std::snprintf(f.value_raw, sizeof f.value_raw, "%s", "ATZ");
    EXPECT_EQ(Put_modem_init_string_row(&f), PUT_MODEM_NOT_TOLD);
    const uint32_t waited = Host_tick_ms() - start;
    // Restored as soon as the put is over, since the limit is a global that later tests share.
    os_buffer_limit = limit;
    EXPECT_EQ(item_put_status, PUT_MODEM_NOT_TOLD);
    EXPECT_GE(waited, static_cast<uint32_t>(MODEM_BUFFER_WAIT_MS));
    EXPECT_LT(waited, static_cast<uint32_t>(MODEM_BUFFER_WAIT_MS + 1000));
    char text[40] = "";
    Db_gets(text, comm_init_string, 2);
    // The text is stored although the modem was not told: PUT_MODEM_NOT_TOLD reports the missing
    // follow-up, not a refused value.
    EXPECT_STREQ(text, "ATZ");
}
