// HVAC units on field nodes, run by the real HVAC task on the virtual clock with the node traffic
// captured where the I/O network task takes it: the RTC status read-back, safeties and forwarded
// values; the VuzorEZEZ group temperatures and schedule download; the Carrier selectors and
// rotation; the generic node values of the Lennox, Distech, Munters and Carrier UPC families.
#include <cstring>
#include <vector>

#include "control/common/ctllib.h"
#include "control/hvac/hvac_generic.h"
#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_nodes.h"
#include "db/dbpoint.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "tests/control/hvac_fixture.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/tasks.h"

namespace {

constexpr uint16_t IO_NETWORK_RUNNING = 255;
constexpr uint16_t RTC_WRITE_CODE = 254;
constexpr uint16_t SCHEDULE_CODE = 870;
constexpr uint16_t GROUP_TEMPS_CODE = 874;
constexpr uint16_t CARRIER_CODE = 879;
constexpr uint16_t GN_CODE = 890;

// Reads a signed 16-bit value in the host's byte order at any byte offset. The copy is needed
// because forwarded items start at odd offsets such as 3 * i + 1. There is no range check, so a
// caller must first assert the payload's length.
int16_t Word(const std::vector<uint8_t>& p, size_t at)
{
    int16_t v = 0;
    std::memcpy(&v, p.data() + at, 2);
    return v;
}

// Common ground for the node families: it turns the zone plant off, marks the I/O network as
// running and captures what the HVAC task sends to it. A derived fixture calls this SetUp first,
// then puts one unit on a node with Node_unit.
class HvacNodeUnits : public HvacTest {
protected:
    void SetUp() override
    {
        HvacTest::SetUp();
        plant_on = false;
        unit_type = UNIT_TYPE_CONTROLLER;
        pv::syst_81_cpu_type() = 1;
        pv::syst_io_network_status() = IO_NETWORK_RUNNING;
        // The capture sits in the handler of the I/O network task, so a test that installs its own
        // handler for IOID_ID has to call this again before Sent can see messages.
        Plant_capture_node_msgs();
        // Unit 1 (the zone plant's) stays out of the way.
        Plant_store(hvac_ahu_exists, 0, 1);
    }

    // Unit u run by method on the node at table index `index`, network address `address`, online.
    static void Node_unit(int32_t u, HVAC_CNTL_MTHD method, int32_t addr_pnum, BDPT_KIND kind, int32_t index, int32_t address)
    {
        // The unit count is raised but not lowered, so a lower unit number set up later leaves the
        // higher ones counted.
        if (pv::hvac_num_of_ahu() < u)
            Plant_store(hvac_num_of_ahu, u);
        Plant_store(hvac_ahu_exists, 1, u);
        Plant_store(hvac_cntl_mthd, method, u);
        Plant_set_address(kind, index, address);
        // The status table goes by network address, whereas the unit's address parameter below
        // holds the table index. For the RTC unit that means status slot 30 for node 31, and a
        // parameter value of 5.
        pv::dbsy_node_status(kind, address - 1) = 1;
        Plant_store(addr_pnum, index, u);
    }
    // A sensor input point at a board address, with its value; returns the address.
    static int32_t Sensor_at(BDPT_KIND kind, float value)
    {
        // Each call takes another free point, so inputs made one after another do not share one. A
        // kind other than BDPT_KIND_SI is driven as a digital point with the value cut to an
        // integer.
        const int32_t p = Plant_free_point(kind);
        BDPT_REC rec{};
        Bdpt_lookup(&rec, kind, p);
        if (kind == BDPT_KIND_SI)
            Sensor(p, value);
        else
            Set_digital(p, static_cast<int>(value));
        // The receive parameters hold board addresses, not point numbers. A test that wants to
        // change the input later must turn the address back into a point with Bdpt_decode_addr.
        return rec.addr;
    }
    // Empties the whole capture and keeps the messages of one code; the others are lost. Asking
    // for a second code after the same pass therefore finds nothing, and messages left from
    // earlier passes are included unless they were taken first.
    std::vector<NODE_MSG> Sent(uint16_t code)
    {
        std::vector<NODE_MSG> out;
        for (NODE_MSG& m : Plant_take_node_msgs())
            if (m.code == code)
                out.push_back(m);
        return out;
    }
};

}  // namespace

// ------------------------------------------------------------------------------------------------
// RTC (method 2)

namespace {

// The unit, the table index and the network address are three different numbers, so code that
// takes one for another reads a slot the test has not filled.
constexpr int32_t RTC_UNIT = 2, RTC_INDEX = 5, RTC_NODE = 31;

// One RTC unit whose node record is written by hand. Tests change the record with Record, run a
// pass and compare what the HVAC task derived from it.
class RtcUnits : public HvacNodeUnits {
protected:
    void SetUp() override
    {
        HvacNodeUnits::SetUp();
        Node_unit(RTC_UNIT, HVAC_CNTL_MTHD_RTC, rtc_addr, BDPT_KIND_RT, RTC_INDEX, RTC_NODE);
        // Inputs 1 and 2 are the zone temperatures, configured.
        Plant_store(rtc_si1_type_cfg, 3, RTC_UNIT);
        Plant_store(rtc_si2_type_cfg, 4, RTC_UNIT);
        Plant_store(rtc_si_config, 1, RTC_UNIT, 1);
        Plant_store(rtc_si_config, 1, RTC_UNIT, 2);
        Record(6, 2, 752, 768, false);
    }
    // Fills the node's raw record: zone temperatures in tenths at bytes 6 and 8, the damper state
    // in the high half of byte 18, the unit status in the high half of byte 20 and the third
    // cooling output in bit 4 of byte 21. Status 6 is stored as 0x60 and damper 2 as 0x20; a
    // status or damper above 15 would lose its upper bits.
    static void Record(int status, int damper, int16_t z1, int16_t z2, bool cool3)
    {
        uint8_t* r = pv::octl_rtc_current_value(RTC_INDEX - 1);
        std::memcpy(r + 6, &z1, 2);
        std::memcpy(r + 8, &z2, 2);
        r[18] = static_cast<uint8_t>(damper << 4);
        r[20] = static_cast<uint8_t>(status << 4);
        r[21] = cool3 ? 1u << 4 : 0;
    }
    static float Control() { return Tenths(pv::hvac_calc_cool_temp(RTC_UNIT - 1)); }
};

}  // namespace

// All cases run under one started task, so each also shows that the previous result is replaced:
// the row with sensor use 0 comes after 76.8 and must still give 0.0.
TEST_F(RtcUnits, StatusDamperAndControlTemperatureFromTheNode)
{
    struct CASE {
        int use, status;
        bool zone2_only;
        float expected;
    };
    const CASE cases[] = {
        {1, 6, false, 76.0f},   // average of 75.2 and 76.8
        {2, 6, false, 76.8f},   // high while cooling
        {2, 9, false, 75.2f},   // the lower while heating
        {3, 6, false, 75.2f},
        {4, 6, false, 76.8f},
        {1, 6, true, 76.8f},    // average with only zone 2 configured
        {0, 6, false, 0.0f},    // no return-air sensor
        {9, 6, false, 0.0f},
    };
    Start();
    for (const CASE& c : cases) {
        Plant_store(hvac_clht_sensor_use, c.use, RTC_UNIT);
        // Only input 1 is switched; input 2 stays configured from SetUp. With input 1 out, the
        // average of use 1 is zone 2 alone, 76.8 instead of 76.0.
        Plant_store(rtc_si_config, c.zone2_only ? 0 : 1, RTC_UNIT, 1);
        Record(c.status, 2, 752, 768, false);
        Pass();
        EXPECT_EQ(Unit_status(RTC_UNIT), c.status) << c.use;
        EXPECT_EQ(pv::hvac_damper_status(RTC_UNIT - 1), 2) << c.use;
        EXPECT_FLOAT_EQ(Control(), c.expected) << c.use << " status " << c.status;
    }
}

TEST_F(RtcUnits, OfflineOrUnaddressedNodeAndTheCo2Damper)
{
    Plant_store(hvac_clht_sensor_use, 1, RTC_UNIT);
    Plant_store(rtc_dmpr_cool3_is_co2_out, 1, RTC_UNIT);
    // With the third cooling output declared as the CO2 output, its bit overrides the damper state
    // in the record: 6 is reported although the record says 2.
    Record(6, 2, 752, 768, true);
    Start();
    Pass();
    EXPECT_EQ(pv::hvac_damper_status(RTC_UNIT - 1), 6) << "CO2 Open";
    Record(6, 2, 752, 768, false);
    Pass();
    EXPECT_EQ(pv::hvac_damper_status(RTC_UNIT - 1), 2);

    // The CO2 bit is left set while the node goes offline, so the damper value 0 below shows that
    // a stale record is not consulted.
    Record(6, 2, 752, 768, true);
    pv::dbsy_node_status(BDPT_KIND_RT, RTC_NODE - 1) = 0;
    Pass();
    EXPECT_EQ(Unit_status(RTC_UNIT), HST_OFFLINE);
    EXPECT_EQ(pv::hvac_damper_status(RTC_UNIT - 1), 0) << "no CO2 override without a record";
    EXPECT_FLOAT_EQ(Control(), 0.0f);

    pv::dbsy_node_status(BDPT_KIND_RT, RTC_NODE - 1) = 1;
    Pass();
    // The unit must be seen back online before its address is removed; otherwise the offline
    // status checked next could be left over from the previous step.
    ASSERT_EQ(Unit_status(RTC_UNIT), 6);
    Plant_store(rtc_addr, 0, RTC_UNIT);
    Pass();
    EXPECT_EQ(Unit_status(RTC_UNIT), HST_OFFLINE);
    EXPECT_EQ(pv::hvac_damper_status(RTC_UNIT - 1), 0);
    EXPECT_FLOAT_EQ(Control(), 0.0f);
}

TEST_F(RtcUnits, SafetiesGoEveryTenPassesOnlyWhileTheNetworkRuns)
{
    const int fire = Plant_wire(hvac_mntr_fire);
    Set_digital(fire, 1);
    Plant_store(hvfn_shtdwn_on_fire_alarm, 1, RTC_UNIT);
    Plant_store(hvac_manager_override, 3, RTC_UNIT);
    Plant_store(hvfn_shtdwn_on_smoke_detect, 1, RTC_UNIT);   // enabled, but no smoke input
    // The loop below depends on this default: twenty passes hold exactly two intervals of ten,
    // wherever in the interval the start falls.
    ASSERT_EQ(pv::rtc_safeties_update_interval(), 10);
    Start();
    // Drops what was captured during the start, so the count covers the twenty passes alone.
    Plant_take_node_msgs();
    int sent_at = -1, count = 0;
    for (int pass = 1; pass <= 20; ++pass) {
        Pass();
        const std::vector<NODE_MSG> m = Sent(RTC_WRITE_CODE);
        for (const NODE_MSG& msg : m) {
            ++count;
            if (sent_at < 0)
                sent_at = pass;
            EXPECT_EQ(msg.destination, (this_81_addr << 8) | RTC_NODE);
            EXPECT_EQ(msg.source, (this_unit_addr << 8) | HVAC_ID);
            EXPECT_EQ(msg.command, 2);
            EXPECT_EQ(msg.tag, 0);
            // Item numbers and values alternate. The 3 is the manager override stored above and
            // the single 1 comes from the fire input; the smoke shut-down, enabled without an
            // input, does not add a second 1.
            const std::vector<uint8_t> want = {206, 3, 138, 1, 137, 0, 139, 0, 140, 0};
            EXPECT_EQ(msg.payload, want);
        }
    }
    EXPECT_EQ(count, 2) << "one message every ten passes";
    EXPECT_GT(sent_at, 0);

    // Any ten passes contain one due safeties message, so an empty capture means it was dropped
    // and not merely late.
    pv::syst_io_network_status() = 254;
    Passes(10);
    EXPECT_TRUE(Sent(RTC_WRITE_CODE).empty()) << "dropped while the network initialises";
}

TEST_F(RtcUnits, ForwardedValuesEveryGlobalUpdate)
{
    // The set-point pot; seven "Rec" temperature inputs (six fill a message); a type-11 input;
    // two "Rec" on/off inputs.
    Plant_store(rtc_safeties_update_interval, 255);
    const int pot = Plant_wire(rtc_target_adjust_pot, RTC_UNIT);
    Sensor(pot, 2.5f);
    // The item number sent follows the input's type, not its position: types 3, 4, 5, 2, 1 and 6
    // on inputs 1 to 6 go out as items 75, 76, 77, 78, 79 and 72.
    const int32_t types[8] = {3, 4, 5, 2, 1, 6, 11, 7};
    const int32_t type_parms[8] = {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg, rtc_si4_type_cfg,
                                   rtc_si5_type_cfg, rtc_si6_type_cfg, rtc_si7_type_cfg, rtc_ra8_type_cfg};
    // Input s reads 70 + s degrees, which lets each forwarded value be traced to its input: 710 is
    // input 1 and 780 is input 8. The setting 2 replaces the 1 that SetUp gave inputs 1 and 2.
    for (int s = 1; s <= 8; ++s) {
        Plant_store(type_parms[s - 1], types[s - 1], RTC_UNIT);
        Plant_store(rtc_si_config, 2, RTC_UNIT, s);
        Plant_store(rtc_si_recv_bdpt_config, Sensor_at(BDPT_KIND_SI, 70.0f + s), RTC_UNIT, s);
    }
    for (int k = 1; k <= 2; ++k) {
        Plant_store(rtc_oi_config, 2, RTC_UNIT, k);
        Plant_store(rtc_oi_recv_bdpt_config, Sensor_at(BDPT_KIND_OI, 1), RTC_UNIT, k);
    }
    Start();
    // The first update a minute after the start, the next a minute later.
    const auto next_update = [this](int* seconds) {
        // Steps one second at a time and stops at the first second that sent something, leaving
        // the wait in *seconds. If nothing comes within 120 seconds the result is empty, which the
        // size checks of the callers catch.
        for (*seconds = 1; *seconds <= 120; ++*seconds) {
            Seconds(1);
            std::vector<NODE_MSG> m = Sent(RTC_WRITE_CODE);
            if (!m.empty())
                return m;
        }
        return std::vector<NODE_MSG>{};
    };
    int waited = 0;
    const std::vector<NODE_MSG> m = next_update(&waited);
    // The first wait has a second of slack either way because the start is not aligned with the
    // update. The second is counted from an update and must be exactly 60.
    EXPECT_GE(waited, 59);
    EXPECT_LE(waited, 61);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_FLOAT_EQ(Tenths(pv::rtc_target_adjust_value(RTC_UNIT - 1)), 2.5f);
    // An item number that does not fit below 254 is sent as 254 and the remainder: 254 + 62 = 316.
    // The value 25, low byte first, is 2.5 in tenths.
    const std::vector<uint8_t> adjust = {254, 62, 25, 0};   // item 316 alone, tenths
    EXPECT_EQ(m[0].payload, adjust);
    // Each item takes three bytes, its number and a 16-bit value, so six make 18. Asserted because
    // the loop below reads up to the last byte.
    ASSERT_EQ(m[1].payload.size(), 18u) << "six temperature or humidity items";
    const uint8_t first_items[6] = {75, 76, 77, 78, 79, 72};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m[1].payload[3 * i], first_items[i]);
        EXPECT_EQ(Word(m[1].payload, 3 * i + 1), 710 + 10 * i) << i;
    }
    // The seventh (type 7 on input 8) starts a new message; type 11 is never forwarded; the
    // on/off inputs follow as items 80 and 81.
    const std::vector<uint8_t> rest = {73, 0x0C, 0x03, 80, 1, 81, 1};
    // 0x0C, 0x03 with the low byte first is 0x030C = 780, the 78.0 of input 8. An on/off item
    // takes two bytes, its number and its state.
    EXPECT_EQ(m[2].payload, rest);
    // The inputs have not changed since the first update, yet all three messages go again: the
    // values are sent by time, not on change.
    EXPECT_EQ(next_update(&waited).size(), 3u);
    EXPECT_EQ(waited, 60) << "again a minute later";
}

// ------------------------------------------------------------------------------------------------
// VuzorEZEZ (methods 4 and 5)

namespace {

constexpr int32_t CT_UNIT = 3, CT_INDEX = 7, CT_NODE = 44;

// One unit on a CT node with a fixed date. The date matters because the schedule download is tied
// to the day: a test gets a new download by moving the day or by clearing the date stored for the
// unit.
class DevuzUnits : public HvacNodeUnits {
protected:
    void SetUp() override
    {
        HvacNodeUnits::SetUp();
        Node_unit(CT_UNIT, HVAC_CNTL_MTHD_CT_DASH_65, hvac_ct_addr, BDPT_KIND_CT, CT_INDEX, CT_NODE);
        pv::syst_current_year() = 2026;
        pv::syst_current_month() = 12;
        pv::syst_current_day() = 9;
        // The group temperature message carries this index, 17, in its first byte, in place of the
        // unit or the node address.
        pv::raw::ndb_node_to_idx(13, CT_NODE - 1) = 17;
    }
    // Sets the on and off times of one day; period, row and day count from 1. Times are written as
    // hours and minutes, 700 for 07:00. Row 1 is the ordinary week, the following rows belong to
    // the holidays, and a period other than 1 goes to the second tables.
    static void Times(int32_t period, int32_t row, int32_t day, int16_t on, int16_t off)
    {
        if (period == 1) {
            pv::raw::hvac_ct_schedule1_on_times(CT_UNIT - 1, row - 1, day - 1) = on;
            pv::raw::hvac_ct_schedule1_off_times(CT_UNIT - 1, row - 1, day - 1) = off;
        } else {
            pv::raw::hvac_ct_schedule2_on_times(CT_UNIT - 1, row - 1, day - 1) = on;
            pv::raw::hvac_ct_schedule2_off_times(CT_UNIT - 1, row - 1, day - 1) = off;
        }
    }
    // Joins two payload bytes, low byte first, independent of the host's byte order. The result is
    // unsigned, so a temperature that may be negative has to be cast by the caller: -52 would
    // otherwise read as 65484.
    static uint16_t Le(const std::vector<uint8_t>& p, size_t at) { return static_cast<uint16_t>(p[at] | p[at + 1] << 8); }
};

}  // namespace

TEST_F(DevuzUnits, GroupTemperaturesOncePerRequestAndKeptWithoutABuffer)
{
    // The record holds five temperatures in tenths from byte 2 and a validity flag in byte 18. The
    // flag governs the first four; the fifth goes out unchanged either way.
    uint8_t* rec = pv::hvac_ct_nvotemps(CT_INDEX - 1);
    const int16_t temps[5] = {701, -52, 688, 700, 123};
    std::memcpy(rec + 2, temps, sizeof temps);
    rec[18] = 1;
    pv::syst_current_day_min() = 605;
    pv::syst_current_dow() = 7;
    Start();
    // The first pass also sends the day's schedules. They are taken out here, before the request
    // flag is raised.
    Pass();
    Plant_take_node_msgs();
    Plant_store(hvac_ct_group_temp_update, 1, CT_UNIT);
    Pass();
    std::vector<NODE_MSG> m = Sent(GROUP_TEMPS_CODE);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].destination, (this_81_addr << 8) | IOID_ID) << "to the I/O network task itself";
    EXPECT_EQ(m[0].source, (this_81_addr << 8) | HVAC_ID);
    EXPECT_EQ(m[0].tag, 12);
    EXPECT_EQ(m[0].command, 4);
    EXPECT_EQ(m[0].flags, 3);
    ASSERT_EQ(m[0].payload.size(), 34u);
    EXPECT_EQ(m[0].payload[0], 17);
    EXPECT_EQ(static_cast<int16_t>(Le(m[0].payload, 2)), 701);
    EXPECT_EQ(static_cast<int16_t>(Le(m[0].payload, 4)), -52);
    EXPECT_EQ(static_cast<int16_t>(Le(m[0].payload, 10)), 123);
    // 605 minutes after midnight, 10:05, from the current minute of the day.
    EXPECT_EQ(Le(m[0].payload, 12), 605);
    EXPECT_EQ(m[0].payload[14], 0) << "Sunday (7) modulo 7";
    EXPECT_EQ(m[0].payload[15], 1);
    EXPECT_EQ(pv::hvac_ct_group_temp_update(CT_UNIT - 1), 0);
    Pass();
    EXPECT_TRUE(Sent(GROUP_TEMPS_CODE).empty()) << "once per raised flag";

    // Invalid readings go out as 0x7fff.
    rec[18] = 0;
    Plant_store(hvac_ct_group_temp_update, 1, CT_UNIT);
    Pass();
    m = Sent(GROUP_TEMPS_CODE);
    ASSERT_EQ(m.size(), 1u);
    for (size_t at : {2u, 4u, 6u, 8u})
        EXPECT_EQ(Le(m[0].payload, at), 0x7fff) << at;
    EXPECT_EQ(static_cast<int16_t>(Le(m[0].payload, 10)), 123) << "the fifth value is copied as it is";

    // Without a free buffer the flag stays and the next pass sends.
    Plant_store(hvac_ct_group_temp_update, 1, CT_UNIT);
    std::vector<MSG_BUF*> taken;
    // Takes buffers until the pool has none left and keeps the pointers, since each must go back
    // before the next pass can build a message.
    for (MSG_BUF* b = nullptr; Get_buffer(POOL_TASK, &b);)
        taken.push_back(b);
    Seconds(static_cast<int>(pv::syst_hvac_algo_interval()));
    // The flag is cleared only once the message has gone, so a request made during a shortage is
    // delayed, not lost.
    EXPECT_EQ(pv::hvac_ct_group_temp_update(CT_UNIT - 1), 1);
    for (MSG_BUF* b : taken)
        Release_buffer(b, HVAC_ID);
    Pass();
    EXPECT_EQ(Sent(GROUP_TEMPS_CODE).size(), 1u);
    EXPECT_EQ(pv::hvac_ct_group_temp_update(CT_UNIT - 1), 0);
}

TEST_F(DevuzUnits, ScheduleDownloadOncePerDayAndAfterAnInitialisation)
{
    Times(1, 1, 1, 700, 2200);
    // Day 3 is chosen to check the position within the payload. Each day takes four bytes after a
    // two-byte head, so its on time lies at 2 + 8 and its off time at 4 + 8; seven days give 2 + 7
    // * 4 = 30 bytes.
    Times(2, 1, 3, 0, 2359);
    Start();
    Pass();
    std::vector<NODE_MSG> m = Sent(SCHEDULE_CODE);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].destination, (this_81_addr << 8) | CT_NODE);
    ASSERT_EQ(m[0].payload.size(), 30u);
    EXPECT_EQ(m[0].payload[0], 2);
    EXPECT_EQ(m[0].payload[1], 188);
    EXPECT_EQ(m[1].payload[1], 198);
    // Times are sent as minutes after midnight: 700 becomes 7 * 60 = 420, 2200 becomes 1320 and
    // 2359 becomes 1439.
    EXPECT_EQ(Le(m[0].payload, 2), 420);
    EXPECT_EQ(Le(m[0].payload, 4), 1320);
    EXPECT_EQ(Le(m[1].payload, 2 + 8), 0);
    EXPECT_EQ(Le(m[1].payload, 4 + 8), 1439);
    EXPECT_EQ(pv::hvac_ct_year(CT_UNIT - 1), 2026);
    Passes(3);
    EXPECT_TRUE(Sent(SCHEDULE_CODE).empty()) << "once a day";

    pv::syst_current_day() = 10;
    Pass();
    EXPECT_EQ(Sent(SCHEDULE_CODE).size(), 2u) << "the first pass of a new day";
    pv::hvac_ct_year(CT_UNIT - 1) = 0;   // as the initialisation leaves it
    pv::hvac_ct_month(CT_UNIT - 1) = 0;
    pv::hvac_ct_day(CT_UNIT - 1) = 0;
    Pass();
    EXPECT_EQ(Sent(SCHEDULE_CODE).size(), 2u);
}

// While the period messages cannot be handed over (no free buffer) the day's date is not stored:
// the next pass with buffers sends both periods, and only then is the date kept.
TEST_F(DevuzUnits, ScheduleDateStoredOnlyWhenThePeriodsWent)
{
    Times(1, 1, 1, 700, 2200);
    Start();
    Pass();
    ASSERT_EQ(Sent(SCHEDULE_CODE).size(), 2u);
    // Clearing the day alone is enough to make the stored date differ from today's and the
    // download due again.
    pv::hvac_ct_day(CT_UNIT - 1) = 0;   // as an initialisation leaves it
    std::vector<MSG_BUF*> taken;
    for (MSG_BUF* b = nullptr; Get_buffer(POOL_TASK, &b);)
        taken.push_back(b);
    // Called directly while the buffers are held, so the failed hand-over is seen by itself,
    // before a pass can repeat it.
    Devuz_send_schedules(CT_UNIT, CT_NODE);
    for (MSG_BUF* b : taken)
        Release_buffer(b, HVAC_ID);
    EXPECT_TRUE(Sent(SCHEDULE_CODE).empty());
    EXPECT_EQ(pv::hvac_ct_day(CT_UNIT - 1), 0) << "nothing went: the date waits";
    Pass();
    const std::vector<NODE_MSG> m = Sent(SCHEDULE_CODE);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].payload[1], 188);
    EXPECT_EQ(m[1].payload[1], 198);
    EXPECT_EQ(pv::hvac_ct_day(CT_UNIT - 1), 9);
    Pass();
    EXPECT_TRUE(Sent(SCHEDULE_CODE).empty());
}

// The network takes the first period message and then no buffer is left for the second: the day's
// date is not kept, and the next pass re-sends both periods and keeps it.
namespace {
// These two are globals because the handler is installed as a plain function and has no access to
// the test object. They outlive a test, so the test clears them before use.
std::vector<uint8_t> taken_periods;      // the period ids the network took
std::vector<MSG_BUF*> held_buffers;      // every free buffer, held after the first period
// Stands in for the I/O network task: it notes the period, then leaves the pool empty for the
// sender's next request. A call without a message does nothing.
void Take_first_period_then_starve(MSG_BUF* m)
{
    if (!m)
        return;
    if (m->code == SCHEDULE_CODE)
        taken_periods.push_back(m->payload[1]);
    // The message is released before the pool is drained, so its own buffer is taken too. In the
    // other order one buffer would be free again and the second period could go out.
    Release_buffer(m, IOID_ID);
    for (MSG_BUF* b = nullptr; Get_buffer(POOL_TASK, &b);)
        held_buffers.push_back(b);
}
}  // namespace

TEST_F(DevuzUnits, ScheduleDateWaitsWhenOnlyOnePeriodWent)
{
    Times(1, 1, 1, 700, 2200);
    Start();
    Pass();
    ASSERT_EQ(Sent(SCHEDULE_CODE).size(), 2u);
    pv::hvac_ct_day(CT_UNIT - 1) = 0;   // as an initialisation leaves it
    taken_periods.clear();
    held_buffers.clear();
    // Replaces the capturing handler. The expected single 188 needs the handler to run between the
    // two sends; if both periods were queued first, it would note 188 and 198.
    Install_task(IOID_ID, Take_first_period_then_starve);
    Devuz_send_schedules(CT_UNIT, CT_NODE);
    Run_all_pending_tasks();
    // The buffers go back and the capture is reinstalled before the next pass; that pass needs
    // free buffers to send both periods, and Sent needs the capture to find them.
    for (MSG_BUF* b : held_buffers)
        Release_buffer(b, HVAC_ID);
    Plant_capture_node_msgs();
    EXPECT_EQ(taken_periods, std::vector<uint8_t>{188});
    EXPECT_EQ(pv::hvac_ct_day(CT_UNIT - 1), 0) << "one period went: the date waits";
    Pass();
    const std::vector<NODE_MSG> both = Sent(SCHEDULE_CODE);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].payload[1], 188);
    EXPECT_EQ(both[1].payload[1], 198);
    EXPECT_EQ(pv::hvac_ct_day(CT_UNIT - 1), 9);
}

TEST_F(DevuzUnits, RelativeTimesHolidaysAndTimesThatAreNoMinuteOfTheDay)
{
    // Type 11: offsets from the opening hours; 1440 and beyond, or below 0, go out as 0.
    Plant_store(hvac_ct_sched_type, 11, CT_UNIT, 1, 1);
    pv::syst_building_hours_open(0) = 800;
    pv::syst_building_hours_closed(0) = 2100;
    pv::syst_building_hours_open(1) = 800;
    pv::syst_building_hours_closed(1) = 2300;
    // Offsets are signed hours and minutes. On day 1, 08:00 less 30 minutes is 07:30 or 450, and
    // 21:00 plus 1:00 is 22:00 or 1320.
    Times(1, 1, 1, -30, 100);    // 07:30 and 22:00
    // 08:00 less nine hours is -60 minutes, and 23:00 plus two hours is 1500; neither is a minute
    // of the day, so both are sent as 0.
    Times(1, 1, 2, -900, 200);   // below zero, and 25:00
    // Row 2 is holiday 1's.
    Times(1, 2, 1, 600, 700);
    Start();
    Pass();
    std::vector<NODE_MSG> m = Sent(SCHEDULE_CODE);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(Le(m[0].payload, 2), 450);
    EXPECT_EQ(Le(m[0].payload, 4), 1320);
    EXPECT_EQ(Le(m[0].payload, 6), 0) << "below midnight";
    EXPECT_EQ(Le(m[0].payload, 8), 0) << "past the day's last minute";

    // One holiday bit: that holiday's row; two bits: the ordinary-day rows.
    Plant_store(hvac_ct_sched_type, 10, CT_UNIT, 2, 1);
    struct CASE {
        uint16_t bits;
        uint16_t on_day1;
    } cases[] = {{HVAC_TEST_WEEKDAY_BIT | 1u << 8, 360}, {HVAC_TEST_WEEKDAY_BIT | 3u << 8, 450}};
    // The day moves on with each case, since a second pass on the same date would send no schedule
    // to look at.
    int day = 10;
    for (const CASE& c : cases) {
        pv::syst_current_bit_day() = c.bits;
        pv::syst_current_day() = static_cast<uint8_t>(day++);
        Pass();
        m = Sent(SCHEDULE_CODE);
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(Le(m[0].payload, 2), c.on_day1) << c.bits;
    }
}

// ------------------------------------------------------------------------------------------------
// Carrier (method 6)

namespace {

constexpr int32_t CR_UNIT = 2, CR_INDEX = 11, CR_NODE = 52;

class CarrierUnits : public HvacNodeUnits {
protected:
    void SetUp() override
    {
        HvacNodeUnits::SetUp();
        Node_unit(CR_UNIT, HVAC_CNTL_MTHD_CARRIER, hvcr_addr, BDPT_KIND_CR, CR_INDEX, CR_NODE);
        Plant_store(syst_hvac_algo_interval, 3);
        Plant_store(hvcr_si_config, 1, CR_UNIT, 1);
        Plant_store(hvcr_si_recv_bdpt_config, Sensor_at(BDPT_KIND_SI, 71.5f), CR_UNIT, 1);
        // If this 40.0 were averaged in, the space temperature would be 55.75 and not the 71.5
        // expected below.
        Plant_store(hvcr_si_config, 0, CR_UNIT, 2);   // addressed but not configured
        Plant_store(hvcr_si_recv_bdpt_config, Sensor_at(BDPT_KIND_SI, 40.0f), CR_UNIT, 2);
        Plant_store(hvcr_oi_config, 1, CR_UNIT, 1);
        Plant_store(hvcr_oi_recv_bdpt_config, Sensor_at(BDPT_KIND_OI, 1), CR_UNIT, 1);
        Plant_store(hvcr_oi_config, 1, CR_UNIT, 2);
        // Kept as a board address, the form the parameter takes; the occupancy test decodes it to
        // find the point to switch.
        occupancy_input = Sensor_at(BDPT_KIND_OI, 1);
        Plant_store(hvcr_oi_recv_bdpt_config, occupancy_input, CR_UNIT, 2);
    }
    int32_t occupancy_input = 0;
};

}  // namespace

TEST_F(CarrierUnits, SelectorsAtTheirTicksAndTheRotation)
{
    Start();
    std::vector<uint32_t> ticks;
    std::vector<std::vector<uint8_t>> selectors;
    while (hvac_tick_count < 90) {
        Seconds(1);
        const std::vector<NODE_MSG> m = Sent(CARRIER_CODE);
        if (m.empty())
            continue;
        ticks.push_back(hvac_tick_count);
        std::vector<uint8_t> s;
        // Starting from 0 means that a first tag of 0 fails as well. Only neighbouring messages
        // are compared.
        uint8_t last_tag = 0;
        for (const NODE_MSG& msg : m) {
            EXPECT_EQ(msg.destination, (this_81_addr << 8) | CR_NODE);
            EXPECT_EQ(msg.payload.size(), 1u);
            EXPECT_NE(msg.tag, last_tag) << "each with its own sequence number";
            last_tag = msg.tag;
            s.push_back(msg.payload[0]);
        }
        selectors.push_back(s);
    }
    EXPECT_EQ(ticks, (std::vector<uint32_t>{30, 60, 90}));
    ASSERT_EQ(selectors.size(), 3u);
    // Unit 2's rotation turn comes at ticks 30 to 59 (u - 1 = tick / 30 mod 45).
    EXPECT_EQ(selectors[0], (std::vector<uint8_t>{3, 6, 7, 10, 1}));
    // At tick 60 the turn is 60 / 30 = 2, which is unit 3's, so selector 1 is missing here. Unit 2
    // is next due at 46 * 30 = tick 1380.
    EXPECT_EQ(selectors[1], (std::vector<uint8_t>{3, 6, 7, 10}));
    EXPECT_FLOAT_EQ(Tenths(pv::hvcr_nvispacetemp(CR_UNIT - 1)), 71.5f);
    EXPECT_EQ(pv::hvcr_nvidiscrete(CR_UNIT - 1, 0), 1);
    EXPECT_EQ(pv::hvcr_nvidiscrete(CR_UNIT - 1, 1), 1) << "occupancy from on/off input 2";
}

TEST_F(CarrierUnits, OccupancyFromTheSchedulesBeforeTheInput)
{
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, BDPT_KIND_OI, occupancy_input);
    // Input 2 stays off for the rest of the test, so the occupancy of 1 seen after the schedule is
    // stored can come only from the schedule.
    Set_digital(rec.point, 0);
    Start();
    while (hvac_tick_count < 30)
        Seconds(1);
    EXPECT_EQ(pv::hvcr_nvidiscrete(CR_UNIT - 1, 1), 0);
    // A schedule with equal on and off times is active all day.
    Plant_store(rtc_num_of_scheds, 1, CR_UNIT);
    Plant_store(rtc_sched_type, 10, CR_UNIT, 1);
    Plant_store(rtc_sched_ontime, 600, CR_UNIT, 1);
    Plant_store(rtc_sched_offtime, 600, CR_UNIT, 1);
    Plant_store(rtc_sched_days, HVAC_TEST_WEEKDAY_BIT, CR_UNIT, 1);
    while (hvac_tick_count < 60)
        Seconds(1);
    EXPECT_EQ(pv::hvcr_nvidiscrete(CR_UNIT - 1, 1), 1);
    // Without a node address nothing goes.
    Plant_store(hvcr_addr, 0, CR_UNIT);
    // The messages of the earlier ticks were not taken in the waiting loops. Left in the capture,
    // they would make the final check fail.
    Plant_take_node_msgs();
    while (hvac_tick_count < 90)
        Seconds(1);
    EXPECT_TRUE(Sent(CARRIER_CODE).empty());
}

// ------------------------------------------------------------------------------------------------
// Generic nodes (method 7)

namespace {

constexpr int32_t GN_UNIT = 4, GN_INDEX = 9, GN_NODE = 60;

// One generic node whose behaviour is selected by the model key in its device slot. Tests set the
// node's values, run a pass and read what the HVAC task wrote back.
class GenericUnits : public HvacNodeUnits {
protected:
    void SetUp() override
    {
        HvacNodeUnits::SetUp();
        Node_unit(GN_UNIT, HVAC_CNTL_MTHD_GENERIC, hvgn_addr, BDPT_KIND_GN, GN_INDEX, GN_NODE);
        // The file index counts from 1, so 1 selects device_slot[0], the slot Model fills.
        pv::raw::octl_generic_file_idx(GN_INDEX - 1) = 1;
    }
    static void Model(const char* key)
    {
        // The key is cleared first, so a shorter key leaves no tail of the previous one, and
        // copying one byte less than the size keeps the terminator.
        std::memset(device_slot[0].model_key, 0, sizeof device_slot[0].model_key);
        std::strncpy(device_slot[0].model_key, key, sizeof device_slot[0].model_key - 1);
    }
    // Gives a reference into the live value table, so tests both set inputs and read results
    // through it. Value numbers count from 1.
    static int32_t& V(int32_t k) { return pv::raw::octl_generic_value(GN_INDEX - 1, k - 1); }
    // The unit shut down by its smoke input.
    static void Smoke(int point, bool on) { Set_digital(point, on ? 1 : 0); }
};

}  // namespace

TEST_F(GenericUnits, LennoxEconomiserNightSetBackAndRunPermission)
{
    Model("LENNOX_010x");
    const int outside = Plant_wire(glob_outside_air_temp);
    Sensor(outside, 95.0f);
    const int smoke = Plant_wire(hvac_mntr_smoke, GN_UNIT);
    Plant_store(hvfn_shtdwn_on_smoke_detect, 1, GN_UNIT);
    V(75) = 1;
    V(76) = 3;
    V(77) = 1;
    V(78) = 900;
    V(79) = 0;
    V(85) = 2;
    V(1) = 3;
    // The night set-back state is passed on to value 4 while the set-back is enabled: 1 here, 0
    // after the state is cleared below.
    pv::raw::octl_gsp_nite_setbk(GN_INDEX - 1) = 1;
    pv::octl_gsp_nite_setbk_state(GN_INDEX - 1) = 1;
    Start();
    Pass();
    EXPECT_EQ(V(64), 0) << "outside air above the band";
    EXPECT_EQ(V(4), 1);
    EXPECT_EQ(V(69), 3);
    V(77) = 0;
    pv::octl_gsp_nite_setbk_state(GN_INDEX - 1) = 0;
    Smoke(smoke, true);
    Pass();
    EXPECT_EQ(V(64), 1) << "no outside band: no dew-point sensor either";
    EXPECT_EQ(V(4), 0);
    EXPECT_EQ(V(69), 6) << "shut down";
    const struct {
        int32_t mode, expected;
    } modes[] = {{0, 1}, {1, 0}, {2, 2}};
    // The smoke shut-down is still in force in these passes, so the economiser choice does not
    // depend on the unit being allowed to run.
    for (const auto& c : modes) {
        V(76) = c.mode;
        Pass();
        EXPECT_EQ(V(64), c.expected) << c.mode;
        EXPECT_EQ(Gn_lennox_economiser(GN_INDEX), c.expected);
    }
    // The last mode gave 2, so the 0 after this pass comes from switching value 75 off.
    V(75) = 0;
    Pass();
    EXPECT_EQ(V(64), 0);
}

TEST_F(GenericUnits, DistechRunPermissionByFamily)
{
    // Value 104 is the run permission of the first family and the hold of the second, so each
    // round sets its own hold before its first pass. Without a hold the run permission follows
    // value 4; with one it is 6.
    const struct {
        const char* key;
        int32_t hold, run;
    } families[] = {{"DT000016_000x", 102, 104}, {"DT001216_001x", 104, 106}};
    Start();
    for (const auto& f : families) {
        Model(f.key);
        V(4) = 2;
        V(f.hold) = 0;
        Pass();
        EXPECT_EQ(V(f.run), 2) << f.key;
        V(f.hold) = 1;
        Pass();
        EXPECT_EQ(V(f.run), 6) << f.key;
        V(f.run) = 0;
    }
}

TEST_F(GenericUnits, MuntersDewPointsAndRunFlag)
{
    Model("MUN168_010x");
    // Names the value that holds the inside selection, hence V(12) below. A 0 means the device has
    // no such value, so the outside dew point in V(57) must keep its 77.
    device_slot[0].humidity_inside = 12;
    device_slot[0].humidity_outside = 0;
    // This count divides the selections: 1 to 3 choose a humidity sensor, whose dew point is
    // calculated with the zone temperature, and from 4 on a dew-point sensor is read directly, 4
    // being sensor 1.
    Plant_store(hvac_num_humi_sensors, 3);
    const int zone = Plant_wire(hvac_zone_temp, GN_UNIT, 1);
    Sensor(zone, 70.0f);
    const int hum2 = Plant_wire(glob_inside_humidity, 2);
    Sensor(hum2, 50.0f);
    const int dew1 = Plant_wire(glob_dewpoint_sensor, 1);
    Sensor(dew1, 12.3f);
    V(12) = 2;
    V(57) = 77;
    Start();
    Pass();
    EXPECT_EQ(V(56), Hvac_tenths(Dew_point_degf(70.0f, 50.0f)));
    EXPECT_EQ(V(57), 77) << "the device has no outside tag";
    EXPECT_EQ(V(29), 1);
    V(12) = 4;
    Pass();
    EXPECT_EQ(V(56), 123) << "dew-point sensor 1";
    V(12) = 0;
    Pass();
    EXPECT_EQ(V(56), 0);

    // No reading, or a selection outside the sensor tables: the last value stays.
    const int32_t kept = 555;
    const int32_t selections[] = {-1, 3 + 46};
    for (int32_t w : selections) {
        // Written before each pass so that an untouched value can be told from one set to 0, which
        // is what selection 0 gives.
        V(56) = kept;
        V(12) = w;
        Pass();
        EXPECT_EQ(V(56), kept) << w;
    }
    V(12) = 2;
    Sensor_fault(hum2, true);
    Pass();
    EXPECT_EQ(V(56), kept) << "humidity sensor without a reading";

    // The run flag: stop forces 0, force 1 and 2 win over everything.
    const struct {
        // Force 1 runs the unit even against a stop, and force 2 holds it off without one. The
        // last row shows that the flag returns to 1 once both are cleared.
        int32_t stop, force, expected;
    } runs[] = {{1, 0, 0}, {1, 1, 1}, {0, 2, 0}, {0, 0, 1}};
    for (const auto& r : runs) {
        V(49) = r.stop;
        V(50) = r.force;
        Pass();
        EXPECT_EQ(V(29), r.expected) << r.stop << "," << r.force;
    }
}

TEST(GenericDewPointTenths, HalvesAwayFromZero)
{
    const struct {
        float d;
        // -3.46 is -34.6 tenths and must give -35, where cutting off would give -34; 12.35 is
        // 123.5 tenths and goes up to 124.
        int32_t tenths;
    } cases[] = {{-3.46f, -35}, {12.34f, 123}, {12.35f, 124}, {0.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Hvac_tenths(c.d), c.tenths) << c.d;
}

TEST_F(GenericUnits, CarrierUpcOccupancyEveryTenSecondsUnlessARequestWaits)
{
    Model("CARRIER_010x");
    device_slot[0].parm_count = 20;
    // The parameter table counts from 0, so entry 10 describes value 11, the one written to the
    // node and read back as V(11).
    device_slot[0].parm[10].pnum = 0x0123;
    device_slot[0].parm[10].remote = 0x0045;
    device_slot[0].parm[10].type = 'I';
    device_slot[0].parm[10].unit_class = 7;
    Plant_store(syst_hvac_algo_interval, 1);
    Start();
    Plant_take_node_msgs();
    Seconds(10);
    std::vector<NODE_MSG> m = Sent(GN_CODE);
    ASSERT_EQ(m.size(), 1u);
    // The parameter number and the remote number go high byte first, 0x0123 as 0x01, 0x23, unlike
    // the low-byte-first values of the RTC and CT messages. Type and unit class follow, and the
    // last four bytes carry the value, 0.
    const std::vector<uint8_t> want = {6, 1, 0x01, 0x23, 0x00, 0x45, 0, 'I', 7, 0, 0, 0, 0};
    EXPECT_EQ(m[0].payload, want);
    EXPECT_EQ(m[0].destination, (this_81_addr << 8) | GN_NODE);
    EXPECT_EQ(m[0].source, (this_unit_addr << 8) | HVAC_ID);
    EXPECT_EQ(node_req.code, GN_CODE);
    // The shared request record holds the code and the sequence number of the message just sent.
    EXPECT_EQ(node_req.seq, m[0].tag);
    EXPECT_EQ(V(11), 0);

    node_req.busy = NODE_REQ_WAITING;
    Seconds(10);
    EXPECT_TRUE(Sent(GN_CODE).empty()) << "a pending request skips the write";
    node_req.busy = NODE_REQ_IDLE;
    Seconds(10);
    // Exactly one message: the write skipped during the pending request is not made up for
    // afterwards.
    EXPECT_EQ(Sent(GN_CODE).size(), 1u);
}

// The smoke input is active from the start, so the model key alone decides: with an unknown key
// the safety is not evaluated and value 69 keeps its 42, and one pass after a known key is set the
// unit shows the smoke shut-down.
TEST_F(GenericUnits, OtherModelsAreLeftAloneWithoutASafetyCheck)
{
    Model("SOMETHING_01x");
    const int smoke = Plant_wire(hvac_mntr_smoke, GN_UNIT);
    Plant_store(hvfn_shtdwn_on_smoke_detect, 1, GN_UNIT);
    Smoke(smoke, true);
    V(69) = 42;
    Start();
    Passes(2);
    EXPECT_EQ(V(69), 42);
    EXPECT_NE(Unit_status(GN_UNIT), HST_DOWN_SMOKE);
    Model("LENNOX_010x");
    Pass();
    EXPECT_EQ(Unit_status(GN_UNIT), HST_DOWN_SMOKE);
}
