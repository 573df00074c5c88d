// The lighting task on the virtual clock against the store's lighting: start and stop, schedules,
// photocells, the dimmer, the override chain, relay delays and the lighting panels.
#include <cmath>
#include <vector>

#include "tests/control/lite_fixture.h"

namespace {

// STANDARD takes its on and off values as clock times in hhmm, and 0 with 0 is on all day.
// RELATIVE takes them as signed hhmm offsets from the opening and closing hours, so -100 with
// opening at 0700 means on from 06:00.
constexpr int STANDARD = 10, RELATIVE = 11;
// With SCHD_OR_PHOTO darkness alone is enough to switch the relays on; with SCHD_AND_PHOTO a
// schedule must be active as well.
constexpr int SCHD_OR_PHOTO = 0, SCHD_AND_PHOTO = 1;

// Point numbers count from 1 and the value array from 0, hence the minus one. Values are held in
// tenths in 16 bits, so 34.9 is stored as 349; rounding rather than truncating keeps a product
// just under 349 from becoming 348. The highest reading used here, 3276.0, becomes 32760 and still
// fits.
void Photo(int point, float value) { pv::anlg_current_value(point - 1) = static_cast<int16_t>(std::lround(value * 10.0f)); }

// ---- Start and stop -------------------------------------------------------------------------

TEST_F(LiteTest, StartTakesTwoWakesFirstPassAfterTenSecondsThenEveryInterval)
{
    Relay_zone(1, 1);
    Wake_task(0, LITE_ID);
    EXPECT_EQ(light_init_message_count, CTL_TIMER_CREATED);
    EXPECT_LT(lite_timer_id, 0) << "the first wake only counts";
    Wake_task(0, LITE_ID);
    ASSERT_EQ(light_init_message_count, CTL_RUNNING);
    Seconds(9);
    EXPECT_EQ(lite_pass_count, 0u);
    Seconds(1);
    EXPECT_EQ(lite_pass_count, 1u);
    // Changed after the first pass, when the timer is already running with the old interval. The
    // new value counts only from the next start of the timer, so passes fall at 10, 13 and 18
    // seconds.
    Db_putval(5, syst_lite_algo_interval);
    Seconds(3);   // the interval in force when the timer was started
    EXPECT_EQ(lite_pass_count, 2u);
    Seconds(4);
    EXPECT_EQ(lite_pass_count, 2u);
    Seconds(1);
    EXPECT_EQ(lite_pass_count, 3u);
}

TEST_F(LiteTest, StopLeavesNoPassEvenWithATimerMessageQueuedAndKeepsOutputs)
{
    Relay_zone(1, 1);
    Schedule(1, 1, STANDARD, 0, 0);   // all day
    Start();
    Pass();
    ASSERT_TRUE(Relay_on(1, 1));
    Stop();
    ASSERT_EQ(light_init_message_count, CTL_STOPPED);
    // The message carries the id of the real timer, so only the stopped state can make the task
    // ignore it.
    Send_timer_msg(LITE_ID, lite_timer_id);   // left over from before the stop
    Run_all_pending_tasks();
    const uint32_t passes = lite_pass_count;
    // Taking the schedule away while stopped makes an unwanted pass visible: it would switch relay
    // 1 off. The relay must go off only in the first pass after the restart.
    Db_putval(0, lite_num_of_scheds, 1);
    Seconds(60);
    EXPECT_EQ(lite_pass_count, passes);
    EXPECT_EQ(Timer_read(lite_timer_id), 0) << "the stale timer message started the timer again";
    EXPECT_TRUE(Relay_on(1, 1)) << "outputs keep their values while stopped";
    Start();
    Seconds(10);
    EXPECT_EQ(lite_pass_count, passes + 1);
    EXPECT_FALSE(Relay_on(1, 1));
}

// ---- Schedules ------------------------------------------------------------------------------

TEST_F(LiteTest, StandardScheduleSwitchesAtItsTimes)
{
    Relay_zone(1, 2);
    Schedule(1, 1, STANDARD, 700, 2100);
    At(6, 58);
    Start();
    Pass();
    EXPECT_FALSE(Relay_on(1, 1));
    EXPECT_EQ(Status(1), LZS_OFF);
    // Clock times compare as plain hhmm numbers. The loop ends after the pass that brings the
    // clock to 07:00, so the relay is checked without an extra pass that could hide a late switch.
    while (pv::syst_current_time() < 700)
        Pass();
    EXPECT_TRUE(Relay_on(1, 1));
    EXPECT_TRUE(Relay_on(1, 2));
    EXPECT_EQ(Status(1), LZS_ON);
    EXPECT_EQ(pv::lite_zone_status_hist(0), 1);
    EXPECT_LE(pv::syst_current_time(), 701) << "on at the first pass from 07:00";
    At(20, 59);
    Pass();
    EXPECT_TRUE(Relay_on(1, 1));
    while (pv::syst_current_time() < 2100)
        Pass();
    EXPECT_FALSE(Relay_on(1, 1));
    EXPECT_EQ(Status(1), LZS_OFF);
    EXPECT_EQ(pv::lite_zone_status_hist(0), 0);
}

TEST_F(LiteTest, ScheduleWindows)
{
    Relay_zone(1, 1);
    Db_putval(700, syst_building_hours_open, LITE_TEST_WEEKDAY);
    Db_putval(2000, syst_building_hours_closed, LITE_TEST_WEEKDAY);
    // The following day opens at a different time on purpose. The next day early start cases
    // expect 21:00, which is 0700 less 1000; an opening at 0900 would give 23:00.
    Db_putval(900, syst_building_hours_open, LITE_TEST_WEEKDAY + 1);
    // Only the second holiday gets hours of its own, 0800 to 1800. They apply when it is the sole
    // holiday of the day; with two holidays at once the building hours count again, so 07:30 is
    // then active.
    Db_putval(800, syst_hol_open_time, 2);
    Db_putval(1800, syst_hol_close_time, 2);
    struct CASE {
        const char* what;
        // The weekday mask has one bit per day with Sunday as bit 0, and the holiday mask has one
        // bit per holiday.
        int type, on, off, days, hdays;
        // Today as a bit word: weekdays are in the low byte and holidays in the high byte. 0x0200
        // is thus the second holiday and matches bit 0x02 of the holiday mask, and 0x0600 is the
        // second and third together.
        uint16_t bit_day;
        int hh, mm;
        bool active;
    } cases[] = {
        {"over midnight, evening", STANDARD, 2200, 200, 127, 255, LITE_TEST_WEEKDAY_BIT, 23, 0, true},
        {"over midnight, morning", STANDARD, 2200, 200, 127, 255, LITE_TEST_WEEKDAY_BIT, 1, 0, true},
        {"over midnight, midday", STANDARD, 2200, 200, 127, 255, LITE_TEST_WEEKDAY_BIT, 12, 0, false},
        {"day not selected", STANDARD, 700, 2100, 0x7F & ~LITE_TEST_WEEKDAY_BIT, 255, LITE_TEST_WEEKDAY_BIT, 12, 0, false},
        {"relative -0100 from 0700: 06:00", RELATIVE, -100, 0, 127, 255, LITE_TEST_WEEKDAY_BIT, 6, 0, true},
        {"relative -0100 from 0700: 05:59", RELATIVE, -100, 0, 127, 255, LITE_TEST_WEEKDAY_BIT, 5, 59, false},
        {"relative, off +0030 after 2000", RELATIVE, 0, 30, 127, 255, LITE_TEST_WEEKDAY_BIT, 20, 29, true},
        {"holiday: weekday masks do not count", STANDARD, 0, 0, 127, 0, 0x0100, 12, 0, false},
        {"holiday: its mask counts", STANDARD, 0, 0, 0, 0x01, 0x0100, 12, 0, true},
        {"holiday 2 hours: 08:00", RELATIVE, 0, 0, 0, 0x02, 0x0200, 8, 0, true},
        {"holiday 2 hours: 07:30", RELATIVE, 0, 0, 0, 0x02, 0x0200, 7, 30, false},
        {"two holidays: building hours 07:30", RELATIVE, 0, 0, 0, 0x06, 0x0600, 7, 30, true},
        // 0700 - 1000 = -0300: from 21:00 today when only tomorrow is selected.
        {"next day early start, 21:00", RELATIVE, -1000, 0, 1 << (LITE_TEST_WEEKDAY + 1), 0, LITE_TEST_WEEKDAY_BIT, 21, 0, true},
        {"next day early start, 20:59", RELATIVE, -1000, 0, 1 << (LITE_TEST_WEEKDAY + 1), 0, LITE_TEST_WEEKDAY_BIT, 20, 59, false},
        // Yesterday's 2000 + 0500 = 01:00 today, the last minute included.
        {"previous day late end, 01:00", RELATIVE, 0, 500, 1 << (LITE_TEST_WEEKDAY - 1), 0, LITE_TEST_WEEKDAY_BIT, 1, 0, true},
        {"previous day late end, 01:01", RELATIVE, 0, 500, 1 << (LITE_TEST_WEEKDAY - 1), 0, LITE_TEST_WEEKDAY_BIT, 1, 1, false},
    };
    for (const CASE& c : cases) {
        Schedule(1, 1, c.type, c.on, c.off);
        Db_putval(c.days, lite_sched_days, 1, 1);
        Db_putval(c.hdays, lite_sched_hdays, 1, 1);
        pv::syst_current_bit_day() = c.bit_day;
        At(c.hh, c.mm);
        // The schedule logic is asked directly, so the task need not be started and no relay state
        // carries over from one case to the next. Zero means no schedule is active.
        EXPECT_EQ(Lite_active_schedule(1) != 0, c.active) << c.what;
    }
}

TEST_F(LiteTest, NeighbouringDaysWrapRoundTheWeek)
{
    Relay_zone(1, 1);
    // Every day opens at the same time, so only the choice of the neighbouring day can decide the
    // result.
    for (int d = 1; d <= 7; ++d)
        Db_putval(700, syst_building_hours_open, d);
    // On from 21:00 the evening before a selected day (0700 - 1000).
    Schedule(1, 1, RELATIVE, -1000, 0);
    struct CASE {
        int today, selected;
        bool active;
    } cases[] = {
        {6, 7, true},    // Saturday evening, Sunday selected
        {7, 1, true},    // Sunday evening, Monday selected (the week wraps)
        {7, 6, false},
    };
    for (const CASE& c : cases) {
        Day(c.today);
        // Days run from 1 to 7 with Sunday as 7, but Sunday's mask bit is 0. The remainder folds
        // it: 7 gives bit 0, while Monday gives bit 1.
        Db_putval(1 << (c.selected % 7), lite_sched_days, 1, 1);
        At(22, 0);
        EXPECT_EQ(Lite_active_schedule(1) != 0, c.active) << c.today << " " << c.selected;
    }
    // On a holiday the neighbours come from the date's weekday.
    Day(7);
    // Replaces the weekday bit with a holiday bit alone. With the holiday mask empty and only
    // Monday selected, the schedule can be active only if Sunday is worked out from the date and
    // Monday follows it.
    pv::syst_current_bit_day() = 0x0100;
    Db_putval(1 << 1, lite_sched_days, 1, 1);
    Db_putval(0, lite_sched_hdays, 1, 1);
    EXPECT_NE(Lite_active_schedule(1), 0);
}

TEST_F(LiteTest, ZoneWithoutScheduleOrPhotocellStaysOff)
{
    Relay_zone(1, 2);
    Start();
    Passes(3);
    EXPECT_EQ(Status(1), LZS_OFF);
    EXPECT_FALSE(Relay_on(1, 1));
}

// ---- Photocells -----------------------------------------------------------------------------

TEST_F(LiteTest, PhotocellHysteresisAndMethods)
{
    Relay_zone(1, 1);
    // Trip level 40 with a band of 5 on either side: on below 35, off from 45, unchanged in
    // between.
    Inside_photocell(1, 40, 5, SCHD_OR_PHOTO);
    const int cell = Db_getval(lite_inside_photo, 1);
    Plant_address_point(lite_inside_photo, cell);
    Start();
    struct STEP {
        float light;
        bool on;
    } falling[] = {{50.0f, false}, {35.0f, false}, {34.9f, true}, {40.0f, true}, {44.9f, true}, {45.0f, false}};
    for (const STEP& s : falling) {
        Photo(cell, s.light);
        Pass();
        EXPECT_EQ(Relay_on(1, 1), s.on) << s.light;
    }
    // Schedule and photocell: dark alone does nothing.
    Db_putval(SCHD_AND_PHOTO, lite_cntl_mthd, 1);
    Photo(cell, 10.0f);
    Pass();
    EXPECT_FALSE(Relay_on(1, 1));
    Schedule(1, 1, STANDARD, 0, 0);
    Pass();
    EXPECT_TRUE(Relay_on(1, 1));
    // The schedule is still active here, so it is the bright reading alone that switches the relay
    // off.
    Photo(cell, 90.0f);
    Pass();
    EXPECT_FALSE(Relay_on(1, 1));
    // The fail-safe window counts as dark.
    Db_putval(1, lite_failsafe_enable, 1);
    Db_putval(1100, lite_failsafe_sched_ontime, 1);
    Db_putval(1300, lite_failsafe_sched_offtime, 1);
    Pass();
    EXPECT_TRUE(Relay_on(1, 1));
}

TEST_F(LiteTest, ImplausibleReadingsAreDark)
{
    Relay_zone(1, 1);
    Inside_photocell(1, 40, 0, SCHD_OR_PHOTO);
    const int cell = Db_getval(lite_inside_photo, 1);
    Plant_address_point(lite_inside_photo, cell);
    Start();
    // The plausible readings, 90.0 and 490.0, are far above the trip level of 40 and keep the
    // relay off. Display type 0 accepts 90.0 but not 100.1, and type 1 accepts 490.0 but not
    // 500.1. A rejected high reading must turn the light on, so a broken cell does not leave the
    // zone dark.
    struct CASE {
        int display_type;
        float light;
        bool on;
    } cases[] = {
        {0, 90.0f, false}, {0, 100.1f, true}, {0, -5.0f, true},
        {1, 490.0f, false}, {1, 500.1f, true}, {1, 3276.0f, true},
    };
    for (const CASE& c : cases) {
        Db_putval(c.display_type, lite_photo_display_type);
        Photo(cell, c.light);
        Pass();
        EXPECT_EQ(Relay_on(1, 1), c.on) << c.display_type << " " << c.light;
    }
}

TEST_F(LiteTest, CloudyDayKeepsMinimumOnAndOffTimes)
{
    Relay_zone(1, 3);
    Inside_photocell(1, 40, 5, SCHD_OR_PHOTO);
    // Relays 2 and 3 get trip levels of their own, 30 and 50, so that the three relays do not all
    // switch at the same light.
    Db_putval(30, lite_photo_trip_lvl, 1, 2);
    Db_putval(50, lite_photo_trip_lvl, 1, 3);
    // Both minimum times are in minutes; the log of the plant is checked against them in seconds,
    // 2 minutes being 120.
    Db_putval(2, lite_min_on, 1);
    Db_putval(2, lite_min_off, 1);
    Wire(1);
    plant.zone[0].relay_light = 2.0f;
    plant.cloud_period = 300;
    plant.cloud_length = 200;
    plant.cloud_depth = 0.7f;
    At(5, 0);
    Start();
    // Sixteen hours from 05:00 run to 21:00, so the test covers the whole day's rise and fall of
    // light.
    Seconds(16 * 3600);
    int total = 0;
    for (int r = 0; r < 3; ++r) {
        const LITE_RELAY_LOG& l = plant.zone[0].log[r];
        EXPECT_GE(l.shortest_on, 120) << "relay " << r + 1;
        EXPECT_GE(l.shortest_off, 120) << "relay " << r + 1;
        // At most one switching per two minutes, and clouds make some.
        EXPECT_LE(l.switchings, 16 * 30) << "relay " << r + 1;
        total += l.switchings;
    }
    EXPECT_GT(total, 6) << "the clouds should switch the relays";
}

TEST_F(LiteTest, SharedPhotocellsCombine)
{
    Relay_zone(1, 1);
    Db_putval(LPH_INSIDE, lite_photo_type, 1);
    // The zone now works from the common set of cells instead of a cell of its own.
    Db_putval(1, lite_share_photocells);
    Db_putval(3, lite_num_photocells);
    int cell[3];
    for (int i = 1; i <= 3; ++i) {
        // A point number of 0 means that no point is assigned; one that already exists is kept.
        if (Db_getval(lite_shared_photo, i) == 0)
            Plant_wire(lite_shared_photo, i);
        cell[i - 1] = Db_getval(lite_shared_photo, i);
        Plant_address_point(lite_shared_photo, cell[i - 1]);
    }
    // The values are chosen so that the error cell would show up in the result: with 60.0 included
    // the highest would be 60 instead of 20 and the average 30 instead of 15.
    Photo(cell[0], 10.0f);
    Photo(cell[1], 20.0f);
    Photo(cell[2], 60.0f);
    pv::set::anlg_value_error(cell[2] - 1, 1);   // skipped
    Start();
    struct CASE {
        int method;
        float level;
    } cases[] = {{0, 10.0f}, {1, 20.0f}, {2, 15.0f}, {4, 20.0f}};
    // Method 0 gives the lowest of the two good cells, 1 the highest and 2 their average. The
    // calculated level is held in tenths, hence the division.
    for (const CASE& c : cases) {
        Db_putval(c.method, lite_control_sensor, 1);
        Pass();
        EXPECT_NEAR(pv::lite_calc_level(0) / 10.0, c.level, 0.05) << c.method;
    }
}

// ---- Dimmer ---------------------------------------------------------------------------------

class LiteDimmer : public LiteTest {
protected:
    // Sets up zone 1 with one relay held on all day and a dimmer that regulates to a level of 50.
    // Most tests call it before Start; one calls it while the task is running.
    void Configure()
    {
        Relay_zone(1, 1);
        Schedule(1, 1, STANDARD, 0, 0);
        Db_putval(LPH_INSIDE, lite_photo_type, 1);
        // With the OR method a bright room cannot switch the relay off, so the dimmer is the only
        // thing that moves the light while it settles.
        Db_putval(SCHD_OR_PHOTO, lite_cntl_mthd, 1);   // the schedule keeps the relay on
        if (Db_getval(lite_inside_photo, 1) == 0)
            Plant_wire(lite_inside_photo, 1);
        Db_putval(1, lite_dimmer_enable, 1);
        if (Db_getval(lite_dimmer, 1) == 0)
            Plant_wire(lite_dimmer, 1);
        if (Db_getval(lite_dimmer_feedbk, 1) == 0)
            Plant_wire(lite_dimmer_feedbk, 1);
        Db_putval(50, lite_dimmer_target, 1);
        // Output limits of 10 and 95 and, further down, a largest change of 5 per pass are the
        // figures the dimmer tests check against.
        Db_putval(10, lite_dimmer_min_output, 1);
        Db_putval(95, lite_dimmer_max_output, 1);
        Db_putval(5, lite_dimmer_speed);
        Db_putval(10, lite_dimmer_kp);
        Db_putval(20, lite_dimmer_tn);
        Db_putfval(5.0, lite_dimmer_max_roc, 1);
        Wire(1);
        At(22, 0);   // dark: relay and dimmer light only
    }
    // Reads the dimmer's analog point, stored in tenths under a number that counts from 1. It
    // needs Configure first, which assigns that point.
    float Output() const { return static_cast<float>(pv::anlg_current_value(plant.zone[0].dimmer - 1)) / 10.0f; }
};

TEST_F(LiteDimmer, SettlesAtTargetWithinLimitsAndRateLimit)
{
    Configure();
    Start();
    // The first output is taken as the reference and not checked itself, so the rate limit is
    // measured from the second pass on.
    Pass();
    float last = Output();
    for (int i = 0; i < 400; ++i) {
        Pass();
        const float o = Output();
        EXPECT_GE(o, 10.0f);
        EXPECT_LE(o, 95.0f);
        // The small margin is about half of the tenth in which the output is stored, plus a little
        // for float error.
        EXPECT_LE(std::fabs(o - last), 5.0f + 0.051f) << "pass " << i;
        last = o;
    }
    EXPECT_NEAR(plant.zone[0].level, 50.0f, 1.5f);
    // The 80 is not a setting: it is the output at which the simulated room, with its relay on and
    // no daylight, reaches 50. Changing the plant's light figures moves this number while the
    // level above stays at the target.
    EXPECT_NEAR(Output(), 80.0f, 3.0f);
}

TEST_F(LiteDimmer, RegulatorResumesFromItsStoredStateAfterARestart)
{
    Configure();
    Start();
    Passes(300);
    // The integral part lives in the store, not in the task's memory, and so survives the reset
    // below.
    const int32_t ipart = pv::lite_dimmer_pi_ipart(0);
    const float settled = Output();
    // With a stored part of zero, resuming and starting from nothing would look the same and the
    // test would prove nothing.
    ASSERT_NE(ipart, 0);
    Stop();
    Lite_reset();   // what the task keeps in memory is gone, as after a restart of the program
    // Set back by hand so that Start goes through the full start sequence again instead of
    // restarting a stopped task.
    light_init_message_count = CTL_FRESH;
    Start();
    Pass();
    // The regulator's output is stored in units of 1/100000, so 80.0 is held as 8000000. It is
    // checked after a single pass, before regulation could have made up for a lost state.
    EXPECT_NEAR(pv::lite_dimmer_pi_output(0) / 100000.0, settled, 1.0) << "the regulator should resume, not start from nothing";
    Passes(3);
    EXPECT_NEAR(Output(), settled, 2.0f);
}

TEST_F(LiteDimmer, RateLimitKeepsItsReference)
{
    // The limits are 10 to 95 with a rate of 10. From 50, an input of 80 is cut to 60 and 35 is
    // raised to 40, and the reference follows. 58 is within the rate and passes, but the reference
    // stays at 50. 5 and 99 lie outside the limits and go straight to 10 and 95, whatever the
    // rate.
    struct CASE {
        float last, in, out, last_after;
    } cases[] = {
        {50.0f, 80.0f, 60.0f, 60.0f}, {50.0f, 58.0f, 58.0f, 50.0f}, {50.0f, 35.0f, 40.0f, 40.0f},
        {50.0f, 5.0f, 10.0f, 10.0f}, {50.0f, 99.0f, 95.0f, 95.0f},
    };
    for (const CASE& c : cases) {
        float last = c.last;
        EXPECT_FLOAT_EQ(Lite_dimmer_limit(c.in, 10.0f, 95.0f, 10.0f, &last), c.out) << c.in;
        EXPECT_FLOAT_EQ(last, c.last_after) << c.in;
    }
}

TEST_F(LiteDimmer, FeedbackOutOfRangeRaisesAlarmAfterDelayAndClears)
{
    Configure();
    Alarm_test_slot({.slot = 7, .def = ALARM_DEF_LITE_DIMMER_FAULT, .i1 = 1, .i2 = 0, .i3 = 0, .level = 9});
    // The delay is in minutes, so the alarm is due 120 seconds after the fault is first seen.
    Db_putval(2, alml_zone_dimr_flt_dly, 1);
    const int fb = plant.zone[0].feedback;
    Photo(fb, 5.0f);   // below the minimum output
    Start();
    // Ten seconds pass before the first pass, which leaves 100 of the 120 seconds of delay; the
    // next 30 take it to 130. A negative entry number means no alarm has been logged.
    Seconds(10 + 100);
    Run_all_pending_tasks();
    EXPECT_LT(Alarm_test_entry(ALARM_DEF_LITE_DIMMER_FAULT, 1, 0, 0), 0) << "before the delay";
    Seconds(30);
    Seconds(5);
    const int32_t e = Alarm_test_entry(ALARM_DEF_LITE_DIMMER_FAULT, 1, 0, 0);
    ASSERT_GE(e, 0);
    // A cleared time of 0 marks an alarm that is still active.
    EXPECT_EQ(pv::alog_secs_cleared(e), 0);
    Photo(fb, 50.0f);
    Seconds(10);
    EXPECT_NE(pv::alog_secs_cleared(e), 0) << "cleared when the feedback is back";
}

// The lighting task posts no dimmer alarm event for a zone without an alarm slot, where
// Alarm_post_event would drop it: both must read the slot from the same element.
TEST_F(LiteDimmer, AlarmSlotIsReadWhereTheAlarmDefinitionReadsIt)
{
    const ALARM_DEF* d = Alarm_def(ALARM_DEF_LITE_DIMMER_FAULT);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->slot_parm, alml_zone_dimr_flt);
    // The step visits just the first and the last zone, the two ends where an index off by one
    // would show. It needs LITE_ZONES to be above 1, or the loop would never advance.
    for (int32_t z = 1; z <= LITE_ZONES; z += LITE_ZONES - 1) {
        Db_putval(7, alml_zone_dimr_flt, z);
        int32_t slot = 0;
        ASSERT_TRUE(Alarm_parm_get(d->slot_parm, z, 0, 0, &slot)) << z;
        EXPECT_EQ(slot, 7) << z;
        // Reads the same element directly, counted from 0, where the two lines above used zone
        // numbers from 1.
        EXPECT_EQ(pv::alml_zone_dimr_flt(z - 1), 7) << z;
    }
}

TEST_F(LiteDimmer, ZoneAddedWhileRunningRegulates)
{
    Start();
    Pass();
    // The task has already made a pass without this zone, so it must pick up the relay, the
    // schedule and the dimmer without a restart.
    Configure();
    Passes(200);
    EXPECT_NEAR(plant.zone[0].level, 50.0f, 2.0f);
}

// ---- Overrides ------------------------------------------------------------------------------

TEST_F(LiteTest, DemandLimitShedsRelaysByTheirOwnLevels)
{
    Relay_zone(1, 3);
    Schedule(1, 1, STANDARD, 0, 0);
    // The unit number serves directly as the index of the step below, without the minus one that
    // zones and points need.
    Db_putval(2, lite_demand_limit_unit, 1);
    // Relay 1 sheds at step 3 and relay 2 at step 5, or at step 4 in an emergency. Relay 3 gets no
    // level and stays on at step 3.
    Db_putval(3, lite_demand_limit_level, 1, 1);
    Db_putval(5, lite_demand_limit_level, 1, 2);
    Db_putval(4, lite_demand_limit_emer_level, 1, 2);
    Start();
    Pass();
    ASSERT_TRUE(Relay_on(1, 1) && Relay_on(1, 2) && Relay_on(1, 3));
    pv::dlim_current_step(2) = 3;
    Pass();
    EXPECT_EQ(Status(1), LZS_DEMAND_LIMIT);
    EXPECT_FALSE(Relay_on(1, 1));
    EXPECT_TRUE(Relay_on(1, 2)) << "a relay below its own level keeps its state";
    EXPECT_TRUE(Relay_on(1, 3));
    EXPECT_EQ(pv::lite_relay_status(0, 0) & LITE_RELAY_SHED, LITE_RELAY_SHED);
    EXPECT_EQ(pv::lite_relay_status(0, 1) & LITE_RELAY_SHED, 0);
    // The top bit marks the emergency and the rest is the step. Step 4 is below relay 2's normal
    // level of 5, so only its emergency level of 4 can shed it.
    pv::dlim_current_step(2) = 0x80 | 4;   // emergency: relay 2's emergency level
    Pass();
    EXPECT_FALSE(Relay_on(1, 2));
    pv::dlim_current_step(2) = 0;
    Pass();
    EXPECT_EQ(Status(1), LZS_ON);
    EXPECT_TRUE(Relay_on(1, 1) && Relay_on(1, 2));
}

TEST_F(LiteTest, OverrideChain)
{
    Relay_zone(1, 1);
    Start();
    Pass();
    ASSERT_EQ(Status(1), LZS_OFF);

    // Manager override.
    pv::lite_manager_override(0) = 1;
    Pass();
    EXPECT_EQ(Status(1), LZS_MANAGER);
    EXPECT_TRUE(Relay_on(1, 1));
    pv::lite_manager_override(0) = 0;
    Pass();
    EXPECT_EQ(Status(1), LZS_OFF);

    // Switch override held 0002 after release.
    Db_putval(1, lite_override_switch_enabl, 1);
    const int sw = Input(lite_switch_override, 1);
    // The interval is in hhmm, so 2 is two minutes. The checks at 117 and 123 seconds leave 3
    // seconds on either side of 120, because the task acts only at its passes.
    Db_putval(2, lite_override_interval, 1);
    Set_digital(sw, 1);
    Pass();
    EXPECT_EQ(Status(1), LZS_OVERRIDE_SWITCH);
    Set_digital(sw, 0);
    Seconds(117);
    EXPECT_EQ(Status(1), LZS_OVERRIDE_SWITCH);
    Seconds(6);
    EXPECT_EQ(Status(1), LZS_OFF);

    // Fire.
    Db_putval(1, lite_override_fire_enabl, 1);
    // The fire input has no zone number, unlike the switch; each zone chooses by its own enable
    // flag whether to follow it. It has no hold, so the zone is off again one pass after release.
    const int fire = Input(lite_fire_override);
    Set_digital(fire, 1);
    Pass();
    EXPECT_EQ(Status(1), LZS_FIRE);
    Set_digital(fire, 0);
    Pass();
    EXPECT_EQ(Status(1), LZS_OFF);

    // Burglar after its pre-delay.
    Db_putval(1, lite_override_burglar_enabl, 1);
    const int burglar = Input(lite_burglar_override);
    Db_putval(1, lite_burglar_predelay_interval, 1);
    Set_digital(burglar, 1);
    // The one minute of pre-delay is checked at 57 and 63 seconds.
    Seconds(57);
    EXPECT_EQ(Status(1), LZS_OFF);
    Seconds(6);
    EXPECT_EQ(Status(1), LZS_BURGLAR);
    Set_digital(burglar, 0);
    Pass();
    EXPECT_EQ(Status(1), LZS_OFF);
}

TEST_F(LiteTest, TimedOnEndsAtItsStop)
{
    Relay_zone(1, 1);
    Start();
    Pass();
    Db_putval(0, lite_timed_on_unit, 1);
    Db_putval(30, lite_timed_on_count, 1);
    // Unit and count must be in place before this write, because storing the status is what loads
    // the stop time: it is read on the next line with no pass in between. Unit 0 counts seconds,
    // so the stop is 30 seconds ahead.
    Db_putval(LZS_TIMED_ON, lite_zone_status, 1);
    const int32_t stop = Db_getval(lite_timed_on_stop, 1);
    EXPECT_NEAR(stop, pv::syst_current_tot_sec() + 30, 1);
    Pass();
    EXPECT_EQ(Status(1), LZS_TIMED_ON);
    EXPECT_TRUE(Relay_on(1, 1));
    while (pv::syst_current_tot_sec() < stop)
        Seconds(1);
    Pass();
    EXPECT_EQ(pv::lite_timed_on_stop(0), 0) << "cleared in the pass that ends it";
    EXPECT_EQ(Status(1), LZS_OFF);
    EXPECT_FALSE(Relay_on(1, 1));
}

TEST_F(LiteTest, ShutdownInputLatchesAfterItsDelayAndTimedShutdownHolds)
{
    Relay_zone(1, 1);
    Schedule(1, 1, STANDARD, 0, 0);
    Db_putval(1, lite_shutdown_input_enabl, 1);
    const int in = Input(lite_shutdown_input, 1);
    Db_putval(1, lite_shtdwn_predelay_interval, 1);
    Start();
    Pass();
    ASSERT_TRUE(Relay_on(1, 1));
    Set_digital(in, 1);
    Seconds(57);
    EXPECT_TRUE(Relay_on(1, 1));
    Seconds(6);
    EXPECT_EQ(Status(1), LZS_OFF_SHUTDOWN);
    EXPECT_FALSE(Relay_on(1, 1));
    // The input is released only after the latch is set, which shows what ends the latch when no
    // timed shutdown is enabled.
    Set_digital(in, 0);
    Pass();
    EXPECT_EQ(Status(1), LZS_ON) << "without a timed shutdown the latch ends with the input";

    // A timed shutdown of 20 hours: longer than 16-bit seconds hold.
    Db_putval(1, lite_timed_shutdown_enable, 1);
    // 2000 is hhmm, so 20 hours or 72000 seconds. Cut to 16 bits that would be 6464, less than two
    // hours, and the check after 19 hours would fail.
    Db_putval(2000, lite_duration_interval, 1);
    Set_digital(in, 1);
    Seconds(70);
    ASSERT_EQ(Status(1), LZS_OFF_SHUTDOWN);
    Set_digital(in, 0);
    Seconds(19 * 3600);
    EXPECT_EQ(Status(1), LZS_OFF_SHUTDOWN) << "the hold ended early";
    Seconds(3600 + 10);
    EXPECT_EQ(Status(1), LZS_ON);
}

TEST_F(LiteTest, LongSwitchOverrideHoldsItsWholeTime)
{
    Relay_zone(1, 1);
    Db_putval(1, lite_override_switch_enabl, 1);
    const int sw = Input(lite_switch_override, 1);
    // 23 hours 59 minutes, or 86340 seconds. The checks come at 23:50, still held, and at 24:00,
    // one minute past the end.
    Db_putval(2359, lite_override_interval, 1);
    Start();
    Set_digital(sw, 1);
    Passes(2);
    Set_digital(sw, 0);
    Seconds(23 * 3600 + 50 * 60);
    EXPECT_EQ(Status(1), LZS_OVERRIDE_SWITCH);
    Seconds(10 * 60);
    EXPECT_EQ(Status(1), LZS_OFF);
}

TEST_F(LiteTest, ManualStatusesStayAndForceTheRelays)
{
    Relay_zone(1, 2);
    Start();
    Db_putval(LZS_MANUAL_ON, lite_zone_status, 1);
    Passes(2);
    EXPECT_EQ(Status(1), LZS_MANUAL_ON);
    EXPECT_TRUE(Relay_on(1, 1) && Relay_on(1, 2));
    Db_putval(LZS_MANUAL_OFF, lite_zone_status, 1);
    // An all-day schedule would call for the relays, so their staying off shows that the manual
    // status wins over it.
    Schedule(1, 1, STANDARD, 0, 0);
    Passes(2);
    EXPECT_EQ(Status(1), LZS_MANUAL_OFF);
    EXPECT_FALSE(Relay_on(1, 1) || Relay_on(1, 2));
}

// ---- Delays ---------------------------------------------------------------------------------

TEST_F(LiteTest, MinimumOnHoldsARelayCommandedOffAPassLater)
{
    Relay_zone(1, 1);
    Db_putval(2, lite_min_on, 1);
    Start();
    // The relay is off for a pass first, so the next one makes a real switch from off to on, which
    // is what the minimum on time belongs to.
    Pass();
    ASSERT_FALSE(Relay_on(1, 1));
    Schedule(1, 1, STANDARD, 0, 0);
    Pass();
    ASSERT_TRUE(Relay_on(1, 1));
    Db_putval(0, lite_num_of_scheds, 1);
    Pass();
    EXPECT_TRUE(Relay_on(1, 1));
    EXPECT_EQ(Status(1), LZS_ON_MIN_ON);
    // The time left is given in minutes, while the countdown itself runs in seconds.
    EXPECT_EQ(pv::lite_delay_time_left(0), 2);
    Seconds(120);
    EXPECT_FALSE(Relay_on(1, 1));
    EXPECT_EQ(Status(1), LZS_OFF);
}

TEST_F(LiteTest, RelayForcedByHandStopsTheZonesCountdowns)
{
    Relay_zone(1, 2);
    Db_putval(2, lite_min_on, 1);
    Start();
    Pass();
    Schedule(1, 1, STANDARD, 0, 0);
    Pass();
    Db_putval(0, lite_num_of_scheds, 1);
    Pass();
    // Guards the test: without a running countdown the zero expected after the override would mean
    // nothing.
    ASSERT_GT(Lite_zone_timer_left(1, LT_MIN_ON), 0);
    // Marks relay 2 as forced by hand. The countdown checked belongs to relay 1, so the override
    // of one relay must stop those of the whole zone. The first pass after it clears them and the
    // second switches relay 1 off.
    pv::set::digi_override_status(Db_getval(lite_zone_relays, 1, 2) - 1, 2);
    Pass();
    EXPECT_EQ(Lite_zone_timer_left(1, LT_MIN_ON), 0);
    Pass();
    EXPECT_FALSE(Relay_on(1, 1)) << "relay 1 no longer held by its minimum on";
}

TEST_F(LiteTest, KeepARelayOnRotatesOnceADayInEveryZone)
{
    // Two zones are used so that a rotation done for the first zone cannot use up the change of
    // day for the second.
    for (int z = 1; z <= 2; ++z) {
        Relay_zone(z, 3);
        Db_putval(1, lite_keep_a_relay_on, z);
        Db_putval(1, lite_auto_rotate, z);
    }
    Start();
    Pass();
    EXPECT_TRUE(Relay_on(1, 1) && Relay_on(2, 1));
    EXPECT_FALSE(Relay_on(1, 2));
    // The remainder gives the relay that should be on: 2 on day 1, 3 on day 2 and back to 1 on day
    // 3.
    for (int day = 1; day <= 3; ++day) {
        Day(LITE_TEST_WEEKDAY + day);
        Pass();
        for (int z = 1; z <= 2; ++z)
            for (int r = 1; r <= 3; ++r)
                EXPECT_EQ(Relay_on(z, r), r == day % 3 + 1) << "zone " << z << " relay " << r << " day " << day;
        // A second pass on the same day must not rotate again; if it did, the next day's check
        // would find the wrong relay on.
        Pass();
    }
}

// ---- Panels ---------------------------------------------------------------------------------

TEST_F(LiteTest, PanelCircuitsFollowTheirZonesAndOverrides)
{
    pv::lite_num_of_panels() = 1;
    pv::lite_num_of_cutlers() = 1;
    Db_putval(2, lite_num_of_zones);
    pv::lite_zone_type(0) = LZK_PANEL;
    pv::lite_num_of_relays(0) = 2;
    pv::lite_zone_type(1) = LZK_CUTLER;
    pv::lite_num_of_relays(1) = 1;
    Schedule(1, 1, STANDARD, 0, 0);
    // A circuit names its relay as zone * 8 + relay, so 9 is relay 1 of zone 1.
    pv::set::lite_dererezid_zone(0, 0, 1 * 8 + 1);
    pv::set::lite_dererezid_zone(0, 1, 1 * 8 + 2);
    pv::set::lite_dererezid_zone(0, 2, 1 * 8 + 3);   // no relay 3: skipped
    pv::set::lite_dererezid_zone(0, 3, 2 * 8 + 1);   // not a panel zone: skipped
    // The same relay as the first circuit, but with override 2, which forces the circuit off while
    // its relay is on.
    pv::set::lite_dererezid_zone(0, 4, 1 * 8 + 1);
    pv::set::lite_dererezid_ovr(0, 4, 2);
    pv::set::lite_cutler_zone(0, 0, 2 * 8 + 1);
    pv::set::lite_cutler_zone(0, 1, 2 * 8 + 1);
    // Override 1 forces the circuit on. Zone 2 has no schedule, so the first circuit, on the same
    // relay without an override, stays off.
    pv::set::lite_cutler_ovr(0, 1, 1);
    pv::set::lite_cutler_zone(0, 2, 31 * 8 + 1);     // beyond the zones: skipped
    Start();
    Pass();
    EXPECT_EQ(pv::lite_control_point(0, 0), 1);
    EXPECT_EQ(pv::lite_dererezid_state(0, 0), 1);
    EXPECT_EQ(pv::lite_dererezid_state(0, 1), 1);
    EXPECT_EQ(pv::lite_dererezid_state(0, 2), 0);
    EXPECT_EQ(pv::lite_dererezid_state(0, 3), 0);
    EXPECT_EQ(pv::lite_dererezid_state(0, 4), 0);
    EXPECT_EQ(pv::lite_cutler_state(0, 0), 0);
    EXPECT_EQ(pv::lite_cutler_state(0, 1), 1);
    EXPECT_EQ(pv::lite_cutler_state(0, 2), 0);
}

// ---- The zones' invariant --------------------------------------------------------------------

// The zones' invariant holds through a start, passes, a stop and a restart, and with the longest
// hold a delay can load (a burglar pre-delay of 65535 minutes); a flag, a latch or a countdown the
// task never sets is caught: a zone's after its pass, the rest when the task has taken its message.
TEST_F(LiteTest, CorruptZoneStateIsCaughtAtTheNextTransition)
{
    Relay_zone(1, 2);
    Schedule(1, 1, STANDARD, 0, 0);
    Db_putval(1, lite_override_burglar_enabl, 1);
    // 65535 minutes are 3932100 seconds, far more than 16 bits hold. The input set below makes the
    // first pass load this delay, and the check must accept the full value.
    Db_putval(0xFFFF, lite_burglar_predelay_interval, 1);
    Set_digital(Input(lite_burglar_override), 1);
    EXPECT_TRUE(Lite_sane());
    Start();
    Pass();
    EXPECT_EQ(lite_zone_timers[0].timer[LT_BURGLAR_DELAY], LITE_TIMER_LONGEST);
    Pass();
    Stop();
    Start();
    Pass();
    ASSERT_TRUE(Lite_sane());
    // Zone numbers run from 1 to LITE_ZONES, so the number just outside either end is refused.
    EXPECT_FALSE(Lite_zone_sane(0));
    EXPECT_FALSE(Lite_zone_sane(LITE_ZONES + 1));
    struct CASE {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing; they reach the task's
        // state as globals.
        void (*corrupt)();
    };
    // Being a compile-time constant it can be used in the lambdas without a capture. Corrupting
    // the last zone and last relay shows that the checks run to the end of their arrays.
    constexpr int32_t LAST = LITE_ZONES - 1;
    const CASE cases[] = {
        {"unknown start state", [] { light_init_message_count = CTL_STOPPED + 1; }},
        {"pre-delay armed neither 0 nor 1", [] { lite_zone_state[0].armed_pre[0] = 2; }},
        {"post-delay armed neither 0 nor 1", [] { lite_zone_state[LAST].armed_post[LITE_RELAYS - 1] = 2; }},
        {"minimum off armed neither 0 nor 1", [] { lite_zone_state[LAST].armed_min_off[2] = 0xFF; }},
        {"minimum on armed neither 0 nor 1", [] { lite_zone_state[LAST].armed_min_on[3] = 3; }},
        {"shut-down latch neither 0 nor 1", [] { lite_zone_state[LAST].shutdown_latched = 2; }},
        {"dimmer fault delay past the longest", [] { lite_zone_state[LAST].dimmer_alarm_timer = LITE_TIMER_LONGEST + 1; }},
        {"override hold past the longest", [] { lite_zone_timers[0].timer[LT_SWITCH_HOLD] = LITE_TIMER_LONGEST + 1; }},
        {"relay countdown past the longest", [] { lite_zone_timers[LAST].timer[LT_MIN_ON + LITE_RELAYS - 1] = LITE_TIMER_STOPPED - 1; }},
    };
    for (const CASE& c : cases) {
        // Saves everything the cases may touch. Each case then starts from sane state, and its
        // failure can come only from its own change; a new case that corrupts another zone or
        // variable must be saved and restored here too.
        const uint8_t state = light_init_message_count;
        const LITE_ZONE_STATE first = lite_zone_state[0], last = lite_zone_state[LAST];
        const LITE_ZONE_TIMERS first_timers = lite_zone_timers[0], last_timers = lite_zone_timers[LAST];
        c.corrupt();
        EXPECT_FALSE(Lite_sane()) << c.what;
        lite_zone_state[0] = first;
        lite_zone_state[LAST] = last;
        lite_zone_timers[0] = first_timers;
        lite_zone_timers[LAST] = last_timers;
        light_init_message_count = state;
    }
    // Confirms that the restoring was complete before the death tests build on this state.
    ASSERT_TRUE(Lite_sane());
#if QZ_ASSERTS_ACTIVE
    // Relay 6 of zone 1 does not exist, so its flag stays as set until the check at the zone's pass;
    // a start state is caught at the next message, which leaves it alone.
    EXPECT_DEATH((lite_zone_state[0].armed_pre[LITE_RELAYS - 1] = 2, Pass()), "QZ_ASSERT failed: Lite_zone_sane\\(z\\)");
    EXPECT_DEATH((light_init_message_count = CTL_STOPPED + 1, Wake_task(0, LITE_ID)), "QZ_ASSERT failed: Lite_sane\\(\\)");
#endif
}

}  // namespace
