// Alarm notification channels: the dispatcher's choice of channel and entry, schedules and
// write-offs, repeats, and the modem and printer drivers against scripted doubles of the
// communication tasks (which answer only what a test tells them to).
#include <cstring>
#include <string>
#include <vector>

#include "alarm/alarmchan.h"
#include "alarm/alarmout.h"
#include "alarm/alarmtext.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/router.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

namespace {

// What the communication tasks received.
struct SENT {
    TASK_ID task;
    // The tests tell messages apart by this: 840 dials, 841 hangs up, 842 carries a report line
    // and 809 opens a printer run.
    uint16_t code;
    // The unit's address is in the high byte and the task in the low one, so 3 << 8 | MODM_ID is
    // the modem task of unit 3.
    uint16_t destination;
    uint8_t cmdret;
    // A copy, because the double releases the message buffer as soon as it has recorded it.
    std::vector<uint8_t> payload;
    // Stops at the first NUL, or takes the whole payload when there is none.
    std::string Text() const { return std::string(payload.begin(), std::find(payload.begin(), payload.end(), 0)); }
};
// Filled by all the doubles in order of arrival. Tests clear it before a step so that sent[0] is
// the first message of that step.
std::vector<SENT> sent;

// The task is a template argument because the installed entry point receives nothing but the
// message; each instance thus knows its own identity for the record and for the release.
template <TASK_ID T>
void Port_double(MSG_BUF* m)
{
    if (m->kind == MSG_DATA)
        sent.push_back({T, m->code, m->destination, m->command, std::vector<uint8_t>(m->payload, m->payload + m->length)});
    // Every kind of message is released, recorded or not, or the buffer count checked in TearDown
    // would not return to zero.
    Release_buffer(m, T);
}

// Channels count from 0 here, while the dial message carries the channel plus one: channel 0 is
// sent as 1.
constexpr int32_t PHONE_1 = 0;
constexpr int32_t NETWORK_1 = 3;

class AlarmChannels : public AlarmTaskTest {
protected:
    void SetUp() override
    {
        // The alarm task has to be running before the doubles replace its partners.
        AlarmTaskTest::SetUp();
        Install_task(MODM_ID, Port_double<MODM_ID>);
        Install_task(R232_ID, Port_double<R232_ID>);
        // Messages for the other units of the installation.
        Install_task(R485_ID, Port_double<R485_ID>);
        Install_task(ETHL_ID, Port_double<ETHL_ID>);
        sent.clear();
        // All seven weekday bits are set, so the outcome does not depend on the day the clock
        // shows.
        pv::syst_current_bit_day() = 0x7F;
        // Repeat delays are measured against this stored time, so it starts level with the clock.
        pv::syst_current_tot_sec() = static_cast<int32_t>(Time_to_seconds());
    }

    // Channel c takes action 1 all day, its output starting at once; phone and network channels
    // get a number.
    static void Route(int32_t c, const char* number = "5551234")
    {
        pv::acfg_action_sel(ALARM_OUT_FIRST_CHANNEL + c, 0) = 1;
        pv::acfg_action_dly(ALARM_OUT_FIRST_CHANNEL + c) = 0;
        // A schedule row of type 0 is not in use and admits nothing.
        pv::comm_phone_sched_type(c, 0) = 1;
        // The field is zeroed first so that a shorter number leaves no digits of a longer one
        // behind. The number must fit the field with its terminating NUL.
        std::memset(pv::raw::comm_phone_number(c), 0, sizeof pv::raw::comm_phone_number(c));
        std::strcpy(pv::raw::comm_phone_number(c), number);
    }
    // A trip of suction group g's high pressure (slot g, action 1) at a level.
    static int32_t Trip(int32_t g, int32_t level = 2)
    {
        // The set point is in tenths, so 200 means 20.0 and the 25.0 checked below is above it.
        // The parameter sets the action level (critical, log only and so on); the compared level
        // stays 2.
        Alarm_test_slot({.slot = g, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = g, .i2 = 0, .i3 = 0, .level = 2,
                         .setpoint = 200, .action_level = level});
        Alarm_check(ALARM_DEF_HI_SUCTION_PSI, g, 0, 0, 25.0);
        Run_all_pending_tasks();
        // This is -1 if the trip made no log entry.
        return Alarm_test_entry(ALARM_DEF_HI_SUCTION_PSI, g, 0, 0);
    }
    // The dispatcher until it has served channel c (at most one round).
    static void Serve(int32_t c)
    {
        // Each dispatch moves on one channel, so the channels passed on the way get their turn too
        // and may write off entries they cannot send. If the channel is already c, a full round is
        // made before it is served again. The bound also ends the loop when an empty log keeps the
        // channel still.
        for (int i = 0; i < ALARM_CHANNELS; ++i) {
            Alarm_output_dispatch();
            Run_all_pending_tasks();
            if (Alarm_current_channel() == c)
                return;
        }
    }
    // A result letter from a communication task.
    static void Answer(uint8_t letter, TASK_ID from = MODM_ID)
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        // The code is 842 for both drivers; the sending task decides which driver the letter
        // belongs to.
        Fill_data_msg(m, ALRM_ID, nullptr, 0, from, 842, 0, 0, letter, 1);
        ajsend(ALRM_ID, 3, &m);
        Run_all_pending_tasks();
    }
    static std::vector<int32_t> Info_log()
    {
        // Read from index 0 upwards, which is the order of writing only while the ring has not
        // wrapped.
        std::vector<int32_t> codes;
        for (int32_t k = 0; k < pv::almi_count(); ++k)
            codes.push_back(pv::almi_stat(k));
        return codes;
    }
    static int32_t Status_of(ALARM_DEF_NUM def, int32_t i1)
    {
        // Stays 0 if the read stores nothing. The tests below see 1 while the alarm is active and
        // 2 once it has cleared.
        int32_t v = 0;
        Alarm_parm_get(Alarm_def(def)->status_parm, i1, 0, 0, &v);
        return v;
    }
};

TEST_F(AlarmChannels, AnEmptyLogDoesNotAdvanceTheChannel)
{
    const int32_t before = Alarm_current_channel();
    for (int i = 0; i < 3; ++i)
        Alarm_output_dispatch();
    EXPECT_EQ(Alarm_current_channel(), before);
    Trip(1);
    Alarm_output_dispatch();
    // Taken modulo the channel count, since the last channel is followed by channel 0.
    EXPECT_EQ(Alarm_current_channel(), (before + 1) % ALARM_CHANNELS);
}

TEST_F(AlarmChannels, ScheduleRows)
{
    Route(PHONE_1);
    struct CASE {
        int32_t start, stop, now;
        bool admitted;
    };
    // Times are hours and minutes as one number. The start is included and the stop is not: 2200
    // to 600 crosses midnight, admitting 559 but not 600. An equal start and stop mean the whole
    // day.
    const CASE cases[] = {
        {2200, 600, 2300, true}, {2200, 600, 559, true}, {2200, 600, 600, false}, {2200, 600, 1200, false},
        {800, 1700, 800, true},  {800, 1700, 1659, true}, {800, 1700, 1700, false}, {800, 1700, 759, false},
        {1000, 1000, 0, true},   {1000, 1000, 2359, true},
    };
    for (const CASE& k : cases) {
        pv::comm_phone_sched_start(PHONE_1, 0) = static_cast<uint16_t>(k.start);
        pv::comm_phone_sched_stop(PHONE_1, 0) = static_cast<uint16_t>(k.stop);
        pv::syst_current_time() = static_cast<uint16_t>(k.now);
        EXPECT_EQ(Alarm_channel_scheduled(PHONE_1), k.admitted) << k.start << "-" << k.stop << " at " << k.now;
    }
    // Equal times keep the row open all day, so only the day bits decide the next checks.
    pv::comm_phone_sched_start(PHONE_1, 0) = 0;
    pv::comm_phone_sched_stop(PHONE_1, 0) = 0;
    EXPECT_TRUE(Alarm_channel_scheduled(PHONE_1));
    // Not today's day, and no holiday bit: closed; a holiday of the row opens it.
    pv::syst_current_bit_day() = 0x0100 | 0x01;
    // Today's weekday bit is 0x01 and the row asks for 0x02, so they share no bit.
    pv::comm_phone_sched_days(PHONE_1, 0) = 0x02;
    pv::comm_phone_sched_hdays(PHONE_1, 0) = 0x00;
    EXPECT_FALSE(Alarm_channel_scheduled(PHONE_1));
    // Holidays sit in the high byte of the current day, so its 0x0100 matches bit 0x01 of the row.
    pv::comm_phone_sched_hdays(PHONE_1, 0) = 0x01;
    EXPECT_TRUE(Alarm_channel_scheduled(PHONE_1));
    // A pause closes it; a row not in use admits nothing.
    pv::comm_phone_dial_delay(PHONE_1) = 30;
    EXPECT_FALSE(Alarm_channel_scheduled(PHONE_1));
    // 65535 is the value for no pause; any test that needs the channel open again after a pause
    // puts it back.
    pv::comm_phone_dial_delay(PHONE_1) = 65535;
    pv::comm_phone_sched_type(PHONE_1, 0) = 0;
    EXPECT_FALSE(Alarm_channel_scheduled(PHONE_1));
    // The printer needs no number; a phone does.
    pv::comm_phone_sched_type(PHONE_1, 0) = 1;
    pv::raw::comm_phone_number(PHONE_1)[0] = '\0';
    EXPECT_FALSE(Alarm_channel_scheduled(PHONE_1));
    pv::comm_phone_sched_type(ALARM_CHANNEL_PRINTER, 0) = 1;
    EXPECT_TRUE(Alarm_channel_scheduled(ALARM_CHANNEL_PRINTER));
}

TEST_F(AlarmChannels, APhoneWithoutNumberWritesItsEntriesOffUnlessItPauses)
{
    Route(PHONE_1, "");
    const int32_t e = Trip(1);
    pv::comm_phone_dial_delay(PHONE_1) = 20;   // a pause: nothing is written off
    Serve(PHONE_1);
    EXPECT_EQ(pv::alog_dial_status(e, PHONE_1), 0);
    pv::comm_phone_dial_delay(PHONE_1) = 65535;
    Serve(PHONE_1);
    EXPECT_EQ(pv::alog_dial_status(e, PHONE_1), 1);
    // A write-off leaves the time at 0, unlike a delivery, which stamps it. Both the trip message
    // and the cleared message are written off.
    EXPECT_EQ(pv::alog_secs_dialed(e, PHONE_1), 0);
    EXPECT_EQ(pv::alog_dial_status_c(e, PHONE_1), 1);
    EXPECT_EQ(pv::alog_secs_dialed_c(e, PHONE_1), 0);
    EXPECT_TRUE(sent.empty());
    // Written off for good: a number now sends nothing.
    Route(PHONE_1);
    Serve(PHONE_1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(AlarmChannels, LogOnlyNeverGoesAndLevelSixIsSkipped)
{
    Route(PHONE_1);
    const int32_t log_only = Trip(1, ALARM_LEVEL_LOG_ONLY);
    // The entry is already marked as done for the channel when it is logged, so there is nothing
    // to send.
    EXPECT_EQ(pv::alog_dial_status(log_only, PHONE_1), 1);
    pv::raw::alog_dial_status(log_only, PHONE_1) = 0;   // even pending it is not chosen
    EXPECT_EQ(Alarm_channel_next_entry(PHONE_1), -1);
    const int32_t normal = Trip(2);
    EXPECT_EQ(Alarm_channel_next_entry(PHONE_1), normal);
    // The choice looks at the slot's present level, so switching slot 2 off withdraws an entry
    // that was logged before.
    pv::raw::acfg_enable(2) = ALARM_LEVEL_OFF;
    EXPECT_EQ(Alarm_channel_next_entry(PHONE_1), -1);
}

TEST_F(AlarmChannels, CriticalEntriesRepeatUntilAcknowledged)
{
    Route(PHONE_1);
    pv::acfg_action_stop(ALARM_OUT_FIRST_CHANNEL + PHONE_1) = ALARM_STOP_CLEAR;
    const int32_t e = Trip(1, ALARM_LEVEL_CRITICAL);
    ASSERT_EQ(Alarm_channel_next_entry(PHONE_1), e);
    // The last argument is false for the trip message and true for the cleared one; each has its
    // own status and time.
    Alarm_mark_delivered(e, PHONE_1, false);
    EXPECT_EQ(Alarm_channel_next_entry(PHONE_1), -1);
    const int32_t sent_at = pv::alog_secs_dialed(e, PHONE_1);
    // The delay is in minutes, hence the factor 60.
    pv::syst_current_tot_sec() = sent_at + 60 * pv::acfg_critical_repeat_dly();
    EXPECT_EQ(Alarm_channel_next_entry(PHONE_1), -1);   // not yet: strictly after the delay
    pv::syst_current_tot_sec() += 1;
    EXPECT_EQ(Alarm_channel_next_entry(PHONE_1), e);
    Alarm_mark_delivered(e, PHONE_1, false);
    // Acknowledged: no more repeats, unless the output repeats by its stop mode while active.
    pv::raw::alog_acknowledge(e) = 0x0101;
    // One second past the critical delay, where the entry was due again before, so the
    // acknowledgement alone holds it back.
    pv::syst_current_tot_sec() = pv::alog_secs_dialed(e, PHONE_1) + 60 * pv::acfg_critical_repeat_dly() + 1;
    EXPECT_EQ(Alarm_channel_next_entry(PHONE_1), -1);
    pv::acfg_action_stop(ALARM_OUT_FIRST_CHANNEL + PHONE_1) = ALARM_STOP_ACK_REP;
    // The repeat by stop mode runs on the output's own delay, not on the critical one.
    pv::syst_current_tot_sec() = pv::alog_secs_dialed(e, PHONE_1) + 60 * pv::acfg_action_repeat_dly() + 1;
    EXPECT_EQ(Alarm_channel_next_entry(PHONE_1), e);
}

TEST_F(AlarmChannels, AClearedEntryGoesOnceMoreWhenTheChannelAsks)
{
    Route(PHONE_1);
    const int32_t e = Trip(1);
    Alarm_mark_delivered(e, PHONE_1, false);
    // 10.0 is below the set point of 20.0, so the alarm clears.
    Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 10.0);
    Run_all_pending_tasks();
    ASSERT_EQ(pv::alog_status(e), 0);
    // Having been delivered as a trip, the entry has nothing more to send until the channel asks
    // for cleared alarms.
    EXPECT_EQ(Alarm_channel_next_entry(PHONE_1), -1);
    pv::comm_phone_dial_cleared(PHONE_1) = 1;
    EXPECT_EQ(Alarm_channel_next_entry(PHONE_1), e);
    Alarm_mark_delivered(e, PHONE_1, true);
    EXPECT_EQ(pv::alog_dial_status_c(e, PHONE_1), 1);
    EXPECT_EQ(Alarm_channel_next_entry(PHONE_1), -1);
}

TEST_F(AlarmChannels, OneCallSendsEveryPendingEntryNewestFirst)
{
    Route(PHONE_1);
    pv::comm_modem_unit_addr() = 3;
    const int32_t older = Trip(1);
    const int32_t newer = Trip(2);
    pv::acfg_action_dly(ALARM_OUT_FIRST_CHANNEL + PHONE_1) = 2;   // the pause after a call, minutes
    Serve(PHONE_1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 840);
    EXPECT_EQ(sent[0].destination, 3 << 8 | MODM_ID);   // the modem unit's MODM, through the unit network
    EXPECT_EQ(sent[0].payload, std::vector<uint8_t>{1});
    Answer('@');
    // sent[0] is the dial request, so after n lines the size is n + 1. Each '0' brings out the
    // next line, and the loop ends when an answer brings none; 20 only guards against an endless
    // report.
    for (size_t lines = 1; lines < 20 && sent.size() == lines + 1; ++lines) {
        // Eight lines make up one entry. The newer one is marked once its eighth line has gone
        // out, before that line is answered.
        if (lines == 8) {
            EXPECT_EQ(pv::alog_dial_status(newer, PHONE_1), 1);
            EXPECT_EQ(pv::alog_dial_status(older, PHONE_1), 0);
        }
        Answer('0');
    }
    // One dial request and 2 entries of 8 lines: 1 + 16 = 17.
    EXPECT_EQ(sent.size(), 17u);
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_EQ(sent[i].code, 842);
    EXPECT_EQ(pv::alog_dial_status(older, PHONE_1), 1);
    EXPECT_NE(sent[1].Text().find(Alarm_phrase(ALARM_PHRASE_REPORT_HEADING)), std::string::npos);
    // No more lines: the call ends 5 s later with the hang-up and the channel's pause.
    sent.clear();
    Advance(5000);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].code, 841);
    EXPECT_EQ(sent[0].cmdret, 2);
    // The pause is kept in seconds: 2 minutes give 120.
    EXPECT_EQ(pv::comm_phone_dial_delay(PHONE_1), 120);
    EXPECT_EQ(Info_log(), (std::vector<int32_t>{1, 5}));
}

TEST_F(AlarmChannels, NetworkModemChannelsDialTheirUnit)
{
    pv::comm_modem_unit_addr() = 2;
    pv::comm_netmo_unit_addr() = 4;
    for (int32_t c : {3, 4, 5, 6}) {
        Route(c);
        pv::comm_ethernet_type(c) = 1;
    }
    Trip(1);
    for (int32_t c : {3, 4, 5, 6}) {
        sent.clear();
        Serve(c);
        ASSERT_EQ(sent.size(), 1u) << c;
        // Channels 3 and 4 go through the modem unit at address 2, channels 5 and 6 through the
        // network modem unit at address 4.
        EXPECT_EQ(sent[0].destination >> 8, c >= 5 ? 4 : 2) << c;
        EXPECT_EQ(sent[0].payload[0], c + 1);
        // The call must be over before the next channel can be served, as only one call or run is
        // under way at a time.
        Answer('C');   // busy: the call ends at once
    }
}

TEST_F(AlarmChannels, FailuresPostTheirAlarmsPauseAndLogTheirCodes)
{
    Route(PHONE_1);
    pv::alms_modem_fail() = ALARM_LEVEL_NORMAL;
    pv::alms_no_dialtone() = ALARM_LEVEL_NORMAL;
    const int32_t e = Trip(1);
    struct CASE {
        uint8_t letter;
        int32_t info;
        int32_t fault;
        int32_t pause;
    };
    // Route left the channel's own pause at 0, so the 300 seconds come from the failure itself.
    // 'B' is the exception and sets no pause, leaving 65535.
    const CASE cases[] = {{'A', 6, 5, 300}, {'B', 8, 6, 65535}, {'C', 11, 4, 300},
                          {'D', 12, 4, 300}, {'E', 14, 4, 300}, {'G', 13, 4, 300}, {'Z', 10, 4, 300}};
    for (const CASE& k : cases) {
        // The pause from the previous case would close the schedule and nothing would be dialled.
        pv::comm_phone_dial_delay(PHONE_1) = 65535;
        // Empties the information log so that it holds the codes of this call alone; its cursor
        // counts from 1.
        pv::almi_count() = 0;
        pv::almi_cursor() = 1;
        sent.clear();
        Serve(PHONE_1);
        ASSERT_EQ(sent.size(), 1u) << k.letter;
        Answer(k.letter);
        EXPECT_EQ(Info_log(), (std::vector<int32_t>{1, k.info})) << k.letter;
        EXPECT_EQ(pv::erro_alarm_fault(), k.fault) << k.letter;
        EXPECT_EQ(pv::comm_phone_dial_delay(PHONE_1), k.pause) << k.letter;
        EXPECT_EQ(alarm_channel_busy, 0) << k.letter;
        // A failed call delivers nothing, which is also why every case can dial for the same
        // entry.
        EXPECT_EQ(pv::alog_dial_status(e, PHONE_1), 0) << k.letter;   // still pending
    }
    EXPECT_EQ(Status_of(ALARM_DEF_SEND_FAILED, 0), 1);
    EXPECT_EQ(Status_of(ALARM_DEF_NO_DIAL_TONE, 0), 1);
    // The next line that goes out clears both.
    pv::comm_phone_dial_delay(PHONE_1) = 65535;
    Serve(PHONE_1);
    Answer('@');
    EXPECT_EQ(Status_of(ALARM_DEF_SEND_FAILED, 0), 2);
    EXPECT_EQ(Status_of(ALARM_DEF_NO_DIAL_TONE, 0), 2);
}

TEST_F(AlarmChannels, AStreamErrorEndsTheCallByItsTimeOut)
{
    Route(PHONE_1);
    Trip(1);
    Serve(PHONE_1);
    Answer('@');
    sent.clear();
    Answer('2');
    EXPECT_EQ(pv::erro_alarm_fault(), 7);
    // The error is recorded at once but the line is not hung up yet; the channel stays busy until
    // the 5 s time-out.
    EXPECT_EQ(alarm_channel_busy, 1);
    EXPECT_TRUE(sent.empty());
    Advance(5000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 841);
    EXPECT_EQ(alarm_channel_busy, 0);
}

TEST_F(AlarmChannels, SilentTasksEndTheirCallAndRunByTimeOut)
{
    Route(PHONE_1);
    // The printer's schedule is open from the start, or its turns would write the entry off.
    pv::comm_phone_sched_type(ALARM_CHANNEL_PRINTER, 0) = 1;
    const int32_t e = Trip(1);
    pv::acfg_action_dly(ALARM_OUT_FIRST_CHANNEL + PHONE_1) = 1;
    Serve(PHONE_1);
    // A dialled call without any answer is given up after 240 s: at 239 s it still stands, and the
    // next second sends the hang-up.
    Advance(239000);
    EXPECT_EQ(sent.size(), 1u);   // nothing yet
    Advance(1000);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].code, 841);
    // A range, because the countdown may already have taken a second off within the same advance.
    EXPECT_GE(pv::comm_phone_dial_delay(PHONE_1), 59);   // the pause of a minute, counting down
    EXPECT_LE(pv::comm_phone_dial_delay(PHONE_1), 60);
    EXPECT_EQ(pv::alog_dial_status(e, PHONE_1), 0);
    pv::acfg_action_sel(ALARM_OUT_FIRST_CHANNEL + ALARM_CHANNEL_PRINTER, 0) = 1;
    Alarm_output_start(ALARM_OUT_PRINTER);   // releases the entry for the printer
    pv::acfg_action_dly(ALARM_OUT_FIRST_CHANNEL + ALARM_CHANNEL_PRINTER) = 3;
    pv::comm_phone_dial_delay(PHONE_1) = 1000;   // the phone stays quiet meanwhile
    sent.clear();
    Serve(ALARM_CHANNEL_PRINTER);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 809);
    // A silent printer is given up after 60 s, sooner than a silent modem.
    Advance(59000);
    EXPECT_EQ(alarm_channel_busy, 1);
    Advance(1000);
    EXPECT_EQ(alarm_channel_busy, 0);
    // 3 minutes are 180 s, again with one second of tolerance for the countdown.
    EXPECT_GE(pv::comm_phone_dial_delay(ALARM_CHANNEL_PRINTER), 179);
    EXPECT_LE(pv::comm_phone_dial_delay(ALARM_CHANNEL_PRINTER), 180);
    EXPECT_EQ(pv::alog_dial_status(e, ALARM_CHANNEL_PRINTER), 0);
}

TEST_F(AlarmChannels, APrinterRun)
{
    Route(ALARM_CHANNEL_PRINTER);
    pv::acfg_printer_addr() = 1;
    pv::comm_phone_baud(ALARM_CHANNEL_PRINTER) = 4;
    const int32_t e = Trip(1);
    Serve(ALARM_CHANNEL_PRINTER);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 809);
    EXPECT_EQ(sent[0].destination, 1 << 8 | R232_ID);
    // The first byte is the channel's baud setting from above.
    EXPECT_EQ(sent[0].payload, (std::vector<uint8_t>{4, 7}));
    pv::comm_start_printing() = 1;
    Answer('R', R232_ID);
    // 'R' brings out the first line and seven of the 'S' answers the other seven. The eighth 'S'
    // finds no line left, so the total is 1 + 8 = 9 messages.
    for (int i = 0; i < 8; ++i)
        Answer('S', R232_ID);
    EXPECT_EQ(sent.size(), 9u);
    EXPECT_EQ(pv::alog_dial_status(e, ALARM_CHANNEL_PRINTER), 1);
    EXPECT_EQ(pv::comm_start_printing(), 0);
    EXPECT_EQ(Info_log(), (std::vector<int32_t>{3, 5}));
    // Busy printer: a minute's pause.
    pv::raw::alog_dial_status(e, ALARM_CHANNEL_PRINTER) = 0;
    Advance(5000);
    pv::comm_phone_dial_delay(ALARM_CHANNEL_PRINTER) = 65535;
    sent.clear();
    Serve(ALARM_CHANNEL_PRINTER);
    ASSERT_EQ(sent.size(), 1u);
    Answer('Q', R232_ID);
    // The busy answer sets this pause itself, since the channel's own delay is 0.
    EXPECT_EQ(pv::comm_phone_dial_delay(ALARM_CHANNEL_PRINTER), 60);
    EXPECT_EQ(alarm_channel_busy, 0);
    EXPECT_EQ(Info_log().back(), 11);
}

TEST_F(AlarmChannels, ResultLettersWhileNothingIsUnderWayChangeNothing)
{
    Route(PHONE_1);
    Trip(1);
    for (uint8_t letter : {'@', '0', 'A', 'B', '1'})
        Answer(letter);
    for (uint8_t letter : {'R', 'S', 'Q'})
        Answer(letter, R232_ID);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(Info_log().empty());
    // Still no pause, so a stray failure letter does not hold the channel back.
    EXPECT_EQ(pv::comm_phone_dial_delay(PHONE_1), 65535);
    EXPECT_EQ(alarm_channel_busy, 0);
    // A printer letter during a modem call does not drive the call.
    Serve(PHONE_1);
    Answer('S', R232_ID);
    EXPECT_EQ(sent.size(), 1u);
    // Ends the open call so that the test leaves none under way.
    Answer('C');
}

TEST_F(AlarmChannels, ALineWithoutABufferLeavesItsEntryPending)
{
    Route(PHONE_1);
    const int32_t e = Trip(1);
    Serve(PHONE_1);
    sent.clear();
    // Every buffer taken but the answer's own: the line cannot go out.
    const int32_t limit = os_buffer_limit;
    // The one buffer still allowed goes to the answer, so the line it calls for cannot get one.
    os_buffer_limit = os_buffers_out + 1;
    Answer('@');
    // Restored before time advances, since the end of the call needs buffers again and the limit
    // is shared by all tests.
    os_buffer_limit = limit;
    EXPECT_TRUE(sent.empty());
    Advance(5000);   // the call ends
    EXPECT_EQ(pv::alog_dial_status(e, PHONE_1), 0);
    EXPECT_GT(alarm_msgs_dropped, 0u);
}

TEST_F(AlarmChannels, InformationRing)
{
    std::string text(96, 'x');
    text += "\r\n";
    Alarm_info_text_add(text.c_str(), static_cast<int32_t>(text.size()));
    // The 98 characters fill two lines of 49. The carriage return and line feed count as
    // characters and are stored as blanks.
    EXPECT_EQ(pv::alog_info_count(), 2);
    // The cursor names the next line to write, counted from 1, so it is one past the count until
    // the ring wraps.
    EXPECT_EQ(pv::alog_info_cursor(), 3);
    EXPECT_EQ(std::string(pv::alog_info(0)), std::string(49, 'x'));
    EXPECT_EQ(std::string(pv::alog_info(1)), std::string(47, 'x') + "  ");
    EXPECT_EQ(text.substr(96), "\r\n");   // the caller's text is left as it was

    const std::string long_text(2049, 'y');
    Alarm_info_text_add(long_text.c_str(), 2049);
    EXPECT_EQ(pv::alog_info_count(), 2 + 42);   // 2048 characters: 41 full lines and one of 39
    // The last of the 44 lines is at index 43. It holds 2048 - 41 * 49 = 39 characters, so the
    // 2049th was cut off.
    EXPECT_EQ(std::strlen(pv::alog_info(43)), 2048u - 41 * 49);

    // An empty text or a negative length adds no line.
    Alarm_info_text_add("", 0);
    Alarm_info_text_add("abc", -1);
    EXPECT_EQ(pv::alog_info_count(), 44);
    Gl_putval(100, alog_info_cursor);
    Alarm_info_text_add("last", 4);
    EXPECT_EQ(pv::alog_info_cursor(), 1);
    EXPECT_STREQ(pv::alog_info(99), "last");
}

}  // namespace
