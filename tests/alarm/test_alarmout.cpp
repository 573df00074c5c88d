// Alarm outputs: routing by building hours, delays and on-times, restarts, stop modes, repeats,
// and relays shared between units.
#include <vector>

#include "alarm/alarmout.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"

namespace {

constexpr int32_t RELAY_POINT = 5;   // relay A's board point on this unit
constexpr int32_t MINUTE_MS = 60000;

class AlarmOut : public AlarmTaskTest {
protected:
    void SetUp() override
    {
        AlarmTaskTest::SetUp();
        for (int32_t s = 0; s < 4; ++s)
            Alarm_test_slot({.slot = s, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = s + 1, .i2 = 0, .i3 = 0, .level = 2,
                             .setpoint = 200});
    }

    // Routes action 1 to output o with a routing value, delay and on-time in seconds.
    static void Route(int32_t o, int32_t routing, int32_t delay_s = 0, int32_t on_s = 300,
                      int32_t stop = ALARM_STOP_CLEAR)
    {
        pv::acfg_action_sel(o, 0) = static_cast<uint8_t>(routing);
        pv::acfg_action_dly(o) = static_cast<uint16_t>(delay_s);
        pv::acfg_action_dly_uom(o) = 0;
        pv::acfg_action_dur(o) = static_cast<uint16_t>(on_s);
        pv::acfg_action_dur_uom(o) = 0;
        pv::acfg_action_stop(o) = static_cast<uint8_t>(stop);
    }
    static void Trip(int32_t slot)
    {
        Alarm_slot_event_apply(slot, 250, ALARM_CLASS_PRESSURE, 1);
        Run_all_pending_tasks();
    }
    static void Clear(int32_t slot)
    {
        Alarm_slot_event_apply(slot, 0, ALARM_CLASS_PRESSURE, 0);
        Run_all_pending_tasks();
    }
    static void Acknowledge(int32_t entry)
    {
        Gl_putval(0x0301, alog_acknowledge, entry + 1);
        Run_all_pending_tasks();
    }
    static bool Relay_on() { return pv::digi_current_value(RELAY_POINT - 1) != 0; }

    static void Relay_request(int32_t unit, int32_t relay, int32_t state, int32_t reason)
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        const uint8_t p[3] = {static_cast<uint8_t>(relay), static_cast<uint8_t>(state), static_cast<uint8_t>(reason)};
        Fill_data_msg(m, ALRM_ID, p, 3, static_cast<uint16_t>(unit << 8 | ALRM_ID), ALARM_CODE_RELAY, 0, 0, 2, 2);
        ajsend(ALRM_ID, 3, &m);
        Run_all_pending_tasks();
    }
};

}  // namespace

TEST_F(AlarmOut, ARelayFollowsItsAlarmsThroughItsOwnUnit)
{
    pv::glob_alarm_relay(0) = RELAY_POINT;
    pv::acfg_rly_817_addr(0) = 0;
    Route(ALARM_OUT_RELAY_A, ALARM_ROUTE_ALWAYS);
    EXPECT_EQ(Alarm_output_class_count(1), 1);
    Trip(0);
    EXPECT_TRUE(Relay_on());
    EXPECT_EQ(pv::alog_unit_has_alarm(0, 0), 1);
    EXPECT_EQ(pv::acfg_action_comp_state(0), 1);
    EXPECT_EQ(pv::acfg_action_comp_state_save(0), 1);   // the change action keeps its copy
    EXPECT_EQ(pv::alog_alarm_warning(), 1);
    Trip(1);
    EXPECT_FALSE(Relay_on());   // a second trip restarts it 15 seconds later
    Advance(15000);
    EXPECT_TRUE(Relay_on());
    Clear(0);
    EXPECT_TRUE(Relay_on());   // the second alarm still holds it
    Clear(1);
    EXPECT_FALSE(Relay_on());
    EXPECT_EQ(pv::alog_unit_has_alarm(0, 0), 0);
    EXPECT_EQ(pv::acfg_action_comp_state(0), 0);
    EXPECT_EQ(pv::alog_alarm_warning(), 0);
}

TEST_F(AlarmOut, ARelayOfNoUnitAndWithoutAPointIsNotUsable)
{
    pv::acfg_action_sel(ALARM_OUT_LED, 0) = ALARM_ROUTE_NONE;   // routed by default
    Route(ALARM_OUT_RELAY_A, ALARM_ROUTE_ALWAYS);   // relay A: no point, owned by no unit
    EXPECT_FALSE(Alarm_action_has_output(1));
    pv::acfg_rly_817_addr(0) = 4;                   // another unit owns it
    EXPECT_TRUE(Alarm_action_has_output(1));
    pv::acfg_rly_817_addr(0) = 0;
    pv::glob_alarm_relay(0) = RELAY_POINT;
    EXPECT_TRUE(Alarm_action_has_output(1));
}

TEST_F(AlarmOut, RoutingByBuildingHours)
{
    const int dow = pv::syst_current_dow() % 7;
    pv::syst_building_hours_open(dow) = 800;
    pv::syst_building_hours_closed(dow) = 1700;
    struct Case {
        int32_t routing;
        int32_t minute;
        uint16_t close;
        bool on;
    } cases[] = {
        {ALARM_ROUTE_OPEN_HOURS, 20 * 60, 1700, false},   {ALARM_ROUTE_OPEN_HOURS, 10 * 60, 1700, true},
        {ALARM_ROUTE_OPEN_HOURS, 17 * 60, 1700, true},    {ALARM_ROUTE_CLOSED_HOURS, 20 * 60, 1700, true},
        {ALARM_ROUTE_CLOSED_HOURS, 10 * 60, 1700, false}, {ALARM_ROUTE_OPEN_HOURS, 23 * 60, 0, true},
        {ALARM_ROUTE_OPEN_HOURS, 7 * 60, 0, false},       {7, 10 * 60, 1700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routing << " at minute " << c.minute);
        pv::syst_building_hours_closed(dow) = c.close;
        pv::syst_current_day_min() = static_cast<uint16_t>(c.minute);
        Route(ALARM_OUT_LED, c.routing);
        Trip(0);
        EXPECT_EQ(alarm_led_state, c.on ? 1 : 0);
        Clear(0);
        EXPECT_EQ(alarm_led_state, 0);
    }
}

TEST_F(AlarmOut, AnOnTimeOfZeroNeverSwitches)
{
    pv::glob_alarm_relay(0) = RELAY_POINT;
    pv::acfg_rly_817_addr(0) = 0;
    Route(ALARM_OUT_RELAY_A, ALARM_ROUTE_ALWAYS, 0, 0);
    Route(ALARM_OUT_BUZZER, ALARM_ROUTE_ALWAYS, 0, 0);
    Trip(0);
    Advance(MINUTE_MS);
    EXPECT_FALSE(Relay_on());
    EXPECT_EQ(alarm_buzzer_state, 0);
}

TEST_F(AlarmOut, DelayOnTimeAndTheRestartOfASecondTrip)
{
    Route(ALARM_OUT_LED, ALARM_ROUTE_ALWAYS, 0, 300, ALARM_STOP_TIME);
    Trip(0);
    EXPECT_EQ(alarm_led_state, 1);
    Advance(10000);
    // A second trip while on: off at once, on again 15 seconds later.
    Trip(1);
    EXPECT_EQ(alarm_led_state, 0);
    Advance(14000);
    EXPECT_EQ(alarm_led_state, 0);
    Advance(1000);
    EXPECT_EQ(alarm_led_state, 1);
    // The on-time of 300 s runs out (stop mode Time).
    Advance(299000);
    EXPECT_EQ(alarm_led_state, 1);
    Advance(1000);
    EXPECT_EQ(alarm_led_state, 0);

    // With a delay the output waits for it.
    Route(ALARM_OUT_BUZZER, ALARM_ROUTE_ALWAYS, 20, 300, ALARM_STOP_TIME);
    Trip(2);
    EXPECT_EQ(alarm_buzzer_state, 0);
    Advance(19000);
    EXPECT_EQ(alarm_buzzer_state, 0);
    Advance(1000);
    EXPECT_EQ(alarm_buzzer_state, 1);
}

TEST_F(AlarmOut, NinetyNineMinutesNeverExpire)
{
    Route(ALARM_OUT_LED, ALARM_ROUTE_ALWAYS, 0, ALARM_DUR_FOREVER, ALARM_STOP_TIME);
    pv::acfg_action_dur_uom(ALARM_OUT_LED) = 1;   // minutes
    Trip(0);
    Advance(3 * 99 * MINUTE_MS);
    EXPECT_EQ(alarm_led_state, 1);
    Clear(0);
    EXPECT_EQ(alarm_led_state, 0);
}

TEST_F(AlarmOut, StopModesAckAndClear)
{
    // Ack with the on-time its change action gives it (99 minutes): the acknowledgement of the
    // last unacknowledged alarm switches the output off.
    Route(ALARM_OUT_BUZZER, ALARM_ROUTE_ALWAYS, 0, 0, ALARM_STOP_CLEAR);
    ASSERT_EQ(Db_putval(ALARM_STOP_ACK, acfg_action_stop, ALARM_OUT_BUZZER + 1), DB_AOK);
    ASSERT_EQ(pv::acfg_action_dur(ALARM_OUT_BUZZER), ALARM_DUR_FOREVER);
    ASSERT_EQ(pv::acfg_action_dur_uom(ALARM_OUT_BUZZER), 1);
    // Clear: acknowledgements leave the LED on, the clear switches it off.
    Route(ALARM_OUT_LED, ALARM_ROUTE_ALWAYS, 0, 300, ALARM_STOP_CLEAR);
    Trip(0);
    Trip(1);
    Advance(15000);   // the restart of the second trip
    EXPECT_EQ(alarm_buzzer_state, 1);
    Acknowledge(0);
    EXPECT_EQ(alarm_buzzer_state, 1);   // entry 1 is unacknowledged
    Acknowledge(1);
    EXPECT_EQ(alarm_buzzer_state, 0);
    EXPECT_EQ(alarm_led_state, 1);
    Clear(0);
    EXPECT_EQ(alarm_led_state, 1);
    Clear(1);
    EXPECT_EQ(alarm_led_state, 0);
}

TEST_F(AlarmOut, AckRepeatTakesTheAcknowledgementBack)
{
    static int32_t taken_back;
    taken_back = 0;
    alarm_output_services.acknowledgement_taken_back = [] { ++taken_back; };
    pv::acfg_action_repeat_dly() = 1;   // minutes
    Route(ALARM_OUT_LED, ALARM_ROUTE_ALWAYS, 0, 300, ALARM_STOP_ACK_REP);
    Trip(0);
    EXPECT_EQ(alarm_led_state, 1);
    Acknowledge(0);
    EXPECT_EQ(alarm_led_state, 0);
    EXPECT_EQ(pv::alog_acknowledge(0), 0x0301);
    Advance(MINUTE_MS);
    EXPECT_EQ(pv::alog_acknowledge(0), 0);
    EXPECT_EQ(pv::alog_alarm_warning(), 1);
    EXPECT_EQ(alarm_led_state, 1);
    EXPECT_EQ(taken_back, 1) << "the display hears of it once";
    // A repeat of the stop mode Time/Rep takes nothing back, and the display hears nothing.
    Route(ALARM_OUT_LED, ALARM_ROUTE_ALWAYS, 0, 1, ALARM_STOP_TIME_REP);
    Acknowledge(0);
    Alarm_output_repeat(ALARM_OUT_LED);
    EXPECT_NE(pv::alog_acknowledge(0), 0);
    EXPECT_EQ(taken_back, 1);
}

TEST_F(AlarmOut, ARelayRequestedByTwoUnitsStaysOnUntilBothRelease)
{
    pv::glob_alarm_relay(2) = RELAY_POINT;   // relay C
    Relay_request(1, 3, 1, ALARM_REASON_NONE);
    Relay_request(2, 3, 1, ALARM_REASON_NONE);
    EXPECT_TRUE(Relay_on());
    Relay_request(1, 3, 0, ALARM_REASON_CLEARED);
    EXPECT_TRUE(Relay_on());
    EXPECT_EQ(pv::acfg_action_comp_state(2), 1);
    // A momentary off before a restart switches the point without forgetting the requests.
    Relay_request(2, 3, 0, ALARM_REASON_RESTART);
    EXPECT_FALSE(Relay_on());
    EXPECT_EQ(pv::alog_unit_has_alarm(2, 2), 1);
    Relay_request(2, 3, 1, ALARM_REASON_NONE);
    EXPECT_TRUE(Relay_on());
    Relay_request(2, 3, 0, ALARM_REASON_ACKED);
    EXPECT_FALSE(Relay_on());
    EXPECT_EQ(pv::acfg_action_comp_state(2), 0);
    // Requests from unit 10, for relay 11 or of the wrong length are refused.
    Relay_request(10, 3, 1, ALARM_REASON_NONE);
    Relay_request(1, 11, 1, ALARM_REASON_NONE);
    EXPECT_FALSE(Relay_on());
    // An overridden point is left alone.
    pv::raw::digi_override_status(RELAY_POINT - 1) = 1;
    Relay_request(1, 3, 1, ALARM_REASON_NONE);
    EXPECT_FALSE(Relay_on());
}

TEST_F(AlarmOut, TheRefreshRestoresTheOutputsEveryTwentySeconds)
{
    Route(ALARM_OUT_LED, ALARM_ROUTE_ALWAYS);
    Trip(0);
    alarm_led_state = 0;   // the hardware lost it
    Advance(22000);
    EXPECT_EQ(alarm_led_state, 1);
    // Silence switches the local outputs off only where no active alarm holds them.
    Alarm_silence_outputs();
    EXPECT_EQ(alarm_led_state, 1);
    Clear(0);
    EXPECT_EQ(alarm_led_state, 0);
}
