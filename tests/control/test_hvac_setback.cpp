// Night set-back: schedules relative to the opening hours raise the cooling targets while in
// force; the shared override input suspends each unit that allows it for its own duration; the
// manager's override suspends everything; and the schedule test of the HVAC units.
#include "control/hvac/hvac_nodes.h"
#include "tests/control/hvac_fixture.h"

namespace {

constexpr int32_t SCHED_STANDARD = 10;
constexpr int32_t SCHED_RELATIVE = 11;

class HvacSetback : public HvacTest {
protected:
    void SetUp() override
    {
        HvacTest::SetUp();
        Zone_configure(&zone, 1, false);
        plant_on = false;
        ASSERT_EQ(Db_putval(0, hvcl_predelay_interval, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvcl_cool_stages_inp, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_inp, 1), DB_AOK);
        // Open 07:00 to 21:00 today.
        ASSERT_EQ(Db_putval(0, syst_building_hours_closed, HVAC_TEST_WEEKDAY), DB_AOK);
        ASSERT_EQ(Db_putval(700, syst_building_hours_open, HVAC_TEST_WEEKDAY), DB_AOK);
        ASSERT_EQ(Db_putval(2100, syst_building_hours_closed, HVAC_TEST_WEEKDAY), DB_AOK);
        Sensor(zone.io.zone_sensor[0], 70.0f);
        Sensor(zone.io.zone_sensor[1], 70.0f);
    }
    // One schedule of each function of unit u.
    static void Schedule(int u, int type, int on, int off)
    {
        const int32_t sets[3][5] = {
            {hvcl_nsetbk_num_of_scheds, hvcl_nsetbk_sched_type, hvcl_nsetbk_on_time, hvcl_nsetbk_off_time, 0},
            {hvht_nsetbk_num_of_scheds, hvht_nsetbk_sched_type, hvht_nsetbk_on_time, hvht_nsetbk_off_time, 0},
            {hvdh_nsetbk_num_of_scheds, hvdh_nsetbk_sched_type, hvdh_nsetbk_on_time, hvdh_nsetbk_off_time, 0},
        };
        for (const auto& f : sets) {
            ASSERT_EQ(Db_putval(1, f[0], u), DB_AOK);
            ASSERT_EQ(Db_putval(type, f[1], u, 1), DB_AOK);
            ASSERT_EQ(Db_putval(on, f[2], u, 1), DB_AOK);
            ASSERT_EQ(Db_putval(off, f[3], u, 1), DB_AOK);
        }
    }
    // The pass that follows hh:mm.
    void At(int hhmm)
    {
        const int32_t s = hhmm / 100 * 3600 + hhmm % 100 * 60;
        pv::syst_current_day_sec() = s;
        pv::syst_current_day_min() = static_cast<uint16_t>(s / 60);
        pv::syst_current_time() = static_cast<uint16_t>(hhmm);
        Pass();
    }
    static int Flags(int u = 1)
    {
        return pv::hvcl_nsetbk_active(u - 1) * 100 + pv::hvht_nsetbk_active(u - 1) * 10 + pv::hvdh_nsetbk_active(u - 1);
    }
};

}  // namespace

TEST_F(HvacSetback, RelativeScheduleAroundTheOpeningHoursRaisesTheTargets)
{
    Schedule(1, SCHED_RELATIVE, -100, 100);   // 06:00 to 22:00
    Start();
    struct Case {
        int now;
        int flags;
    };
    for (const Case& c : {Case{559, 0}, Case{600, 111}, Case{2159, 111}, Case{2200, 0}}) {
        At(c.now);
        EXPECT_EQ(Flags(), c.flags) << c.now;
    }
    // In force the cooling target of 74.0 rises by the offset of 5.0: wanted from 80.0.
    At(1200);
    ASSERT_EQ(Flags(), 111);
    Sensor(zone.io.zone_sensor[0], 79.9f);
    Passes(3);
    EXPECT_EQ(Cool_status(1), CLS_OFF);
    Sensor(zone.io.zone_sensor[0], 80.0f);
    Pass();
    EXPECT_EQ(Cool_status(1), CLS_DESIRED);
    // Out of force at 22:00: the stage is kept down to 73.0 as usual.
    Sensor(zone.io.zone_sensor[0], 73.0f);
    At(2200);
    At(2200);
    At(2200);
    EXPECT_EQ(Cool_status(1), CLS_ON);
    // The offset changed under the running task to 2.0: in force again at noon the stage is kept
    // down to 74.0 + 2.0 - 1.0 and shed below it.
    ASSERT_EQ(Db_putfval(2.0, hvcl_nsetbk_offset, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvcl_postdelay_interval, 1, 1), DB_AOK);
    Sensor(zone.io.zone_sensor[0], 75.0f);
    At(1200);
    EXPECT_EQ(Cool_status(1), CLS_ON);
    Sensor(zone.io.zone_sensor[0], 74.9f);
    At(1200);
    EXPECT_EQ(Cool_status(1), CLS_OFF_VERIFYING);
}

TEST_F(HvacSetback, SharedOverrideInputSuspendsEachUnitForItsOwnDuration)
{
    ZONE_PLANT zone2{}, zone3{};
    Zone_init(&zone2, 2, HVAC_NOON);
    Zone_init(&zone3, 3, HVAC_NOON);
    Zone_configure(&zone2, 1, false);
    Zone_configure(&zone3, 1, false);
    const int button = Plant_wire(hvac_nsetbk_override);
    const int minutes[3] = {10, 20, 0};
    for (int u = 1; u <= 3; ++u) {
        Schedule(u, SCHED_STANDARD, 0, 0);   // all day
        for (int32_t pnum : {hvcl_nsetbk_override_enable, hvht_nsetbk_override_enable, hvdh_nsetbk_override_enable})
            ASSERT_EQ(Db_putval(u == 3 ? 0 : 1, pnum, u), DB_AOK);
        for (int32_t pnum : {hvcl_nsetbk_override_dur, hvht_nsetbk_override_dur, hvdh_nsetbk_override_dur})
            ASSERT_EQ(Db_putval(minutes[u - 1], pnum, u), DB_AOK);
    }
    // Unit 2's heating override lasts longer than 16 bits of seconds hold.
    ASSERT_EQ(Db_putval(1200, hvht_nsetbk_override_dur, 2), DB_AOK);
    Start();
    Pass();
    for (int u = 1; u <= 3; ++u)
        EXPECT_EQ(Flags(u), 111) << u;
    // One press.
    Set_digital(button, 1);
    Pass();
    Set_digital(button, 0);
    EXPECT_EQ(Flags(1), 0);
    EXPECT_EQ(Flags(2), 0);
    EXPECT_EQ(Flags(3), 111);
    int t = 0;
    for (; t < 590; t += 3)
        Pass();
    EXPECT_EQ(Flags(1), 0);
    for (; t < 606; t += 3)
        Pass();
    EXPECT_EQ(Flags(1), 111);
    EXPECT_EQ(Flags(2), 0);
    for (; t < 1206; t += 3)
        Pass();
    EXPECT_EQ(Flags(1), 111);
    EXPECT_EQ(Flags(2), 101);   // heating still suspended, cooling and dehumidification back
    for (; t < 1100 * 60; t += 3)
        Pass();
    EXPECT_EQ(Flags(2), 101);
    for (; t < 1200 * 60 + 6; t += 3)
        Pass();
    EXPECT_EQ(Flags(2), 111);
}

TEST_F(HvacSetback, ManagerOverrideAndAZeroDurationOverride)
{
    Schedule(1, SCHED_STANDARD, 0, 0);
    const int button = Plant_wire(hvac_nsetbk_override);
    ASSERT_EQ(Db_putval(1, hvcl_nsetbk_override_enable, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvcl_nsetbk_override_dur, 1), DB_AOK);
    Start();
    Set_digital(button, 1);
    Passes(3);
    EXPECT_EQ(Flags(), 111);   // an override of 0 minutes never takes effect
    ASSERT_EQ(Db_putval(1, hvac_manager_override, 1), DB_AOK);
    Pass();
    EXPECT_EQ(Flags(), 0);
    ASSERT_EQ(Db_putval(0, hvac_manager_override, 1), DB_AOK);
    Pass();
    EXPECT_EQ(Flags(), 111);
}

TEST_F(HvacSetback, ScheduleWindows)
{
    Start();
    Pass();
    struct Case {
        int type, on, off;
        int now;
        bool active;
    };
    const Case cases[] = {
        {SCHED_STANDARD, 900, 900, 300, true},      // equal times: all day
        {SCHED_STANDARD, 2200, 600, 2200, true},    {SCHED_STANDARD, 2200, 600, 559, true},
        {SCHED_STANDARD, 2200, 600, 600, false},    {SCHED_STANDARD, 2200, 600, 2159, false},
        {SCHED_STANDARD, 2300, 2400, 2359, true},   // a time of day past 23:59 is not cut back
        {SCHED_RELATIVE, 0, 300, 2358, true},       // 07:00 to 24:00, cut back to 23:59
        {SCHED_RELATIVE, 0, 300, 2359, false},
        {SCHED_RELATIVE, -800, -2000, 0, true},     // -01:00 taken as 00:00, to 01:00
        {SCHED_RELATIVE, -800, -2000, 100, false},
    };
    for (const Case& c : cases) {
        Schedule(1, c.type, c.on, c.off);
        At(c.now);
        EXPECT_EQ(pv::hvcl_nsetbk_active(0), c.active ? 1 : 0) << c.type << " " << c.on << "-" << c.off << " at " << c.now;
    }
    // Another day of the week, or a holiday the schedule leaves out.
    Schedule(1, SCHED_STANDARD, 0, 0);
    ASSERT_EQ(Db_putval(HVAC_TEST_WEEKDAY_BIT ^ 0x7F, hvcl_nsetbk_days, 1, 1), DB_AOK);
    At(1200);
    EXPECT_EQ(pv::hvcl_nsetbk_active(0), 0);
    pv::syst_current_bit_day() = HVAC_TEST_WEEKDAY_BIT | (1u << 8);   // holiday 1
    At(1200);
    EXPECT_EQ(pv::hvcl_nsetbk_active(0), 1);
    ASSERT_EQ(Db_putval(0xFE, hvcl_nsetbk_hdays, 1, 1), DB_AOK);
    At(1200);
    EXPECT_EQ(pv::hvcl_nsetbk_active(0), 0);
}
