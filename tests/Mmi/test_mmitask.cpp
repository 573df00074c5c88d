// The MMI task: start steps, the shift key, timers, idle, disabled keyboard, hidden sequences and
// waits inside the task.
#include <algorithm>
#include <string>
#include <vector>

#include "host/host_clock.h"
#include "host/host_lcd.h"
#include "kernel/ktimer.h"
#include "Mmi/lcd/lcdbox.h"
#include "tests/Mmi/mmi_engine_test.h"
#include "tests/support/tasks.h"

namespace {

std::vector<uint16_t> dbif_codes;   // codes of the requests DBIF received

void Dbif_recorder(MSG_BUF* m)
{
    dbif_codes.push_back(m->code);
    Release_buffer(m, DBIF_ID);
}

// Keys of the hidden hardware-reset sequence, each a shifted F key.
void Shifted(int32_t fkey)
{
    Send_key_msg(KEY_SHIFT);
    Run_all_pending_tasks();
    Send_key_msg(static_cast<uint8_t>(fkey));
    Run_all_pending_tasks();
}

class MmiTaskTest : public MmiEngineTest {
protected:
    void SetUp() override
    {
        MmiEngineTest::SetUp();
        dbif_codes.clear();
        Install_task(DBIF_ID, Dbif_recorder);
    }
};

}  // namespace

TEST_F(MmiTaskTest, TheMmiStartsInTwoStepsAndLaterStartMessagesChangeNothing)
{
    EXPECT_EQ(mmi_init_counter, MMI_UP);
    EXPECT_EQ(mmi_timers_running, 1);
    EXPECT_EQ(keyboard_disabled, 0);
    EXPECT_EQ(cur_dim[DK_RK], 1);
    EXPECT_GE(mmi_shift_timer, 0);
    EXPECT_GE(mmi_tick_timer, 0);
    const int32_t tick = mmi_tick_timer;
    Mmi_start_task();   // two more start messages
    EXPECT_EQ(mmi_init_counter, MMI_UP);
    EXPECT_EQ(mmi_tick_timer, tick);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

TEST_F(MmiTaskTest, ShiftThenAKeyGivesTheShiftedKeyAndShiftAloneTimesOut)
{
    Key(KEY_SHIFT);
    EXPECT_EQ(amxshift_pressed, 1);
    EXPECT_EQ(static_cast<uint8_t>(Row(MSG_LINE_ROW)[39]), 0x80);   // the shift mark
    Key(KEY_F1);
    EXPECT_EQ(key_pressed, KEY_SHIFT_F1);
    EXPECT_EQ(amxshift_pressed, 0);
    EXPECT_EQ(Row(MSG_LINE_ROW)[39], ' ');

    Key(KEY_SHIFT);
    Advance(1900);
    EXPECT_EQ(amxshift_pressed, 1);
    Advance(200);
    EXPECT_EQ(amxshift_pressed, 0);
    EXPECT_EQ(key_pressed, KEY_SHIFT_TIMEOUT);
    EXPECT_EQ(Row(MSG_LINE_ROW)[39], ' ');
    EXPECT_EQ(Mmi_key_shift(KEY_DOWN), KEY_DOWN);
}

TEST_F(MmiTaskTest, TheFrontEndLogsOffAfterItsIdleTimeOutAndTheControllerNever)
{
    ASSERT_EQ(Db_putval(10, syst_display_idle_timeout), DB_AOK);
    Set_auth(0);
    Advance(60000);   // the controller: no idle timer
    EXPECT_EQ(Db_getval(syst_auth_level, Mmi_uconn()), 0);

    unit_type = UNIT_TYPE_FRONT_END;
    Mmi_timers_restart();
    Key(KEY_DOWN);        // every key restarts the idle time
    Advance(9000);
    Key(KEY_DOWN);
    Advance(9000);
    EXPECT_EQ(Db_getval(syst_auth_level, Mmi_uconn()), 0);
    Advance(1100);
    EXPECT_EQ(Db_getval(syst_auth_level, Mmi_uconn()), 7);
    EXPECT_EQ(g_bScreenWentIdle, 1);
    EXPECT_EQ(going_idle, 0);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
    ASSERT_FALSE(dbif_codes.empty());
    EXPECT_EQ(dbif_codes.back(), 0x8005);   // the gateway poll
}

TEST_F(MmiTaskTest, KeysWhileTheKeyboardIsDisabledAreDropped)
{
    keyboard_disabled = 1;
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_F2});
    EXPECT_EQ(current_location, 0);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
    EXPECT_EQ(dialog_screen, 0);
    // The keyboard timer enables it again.
    Mmi_keyboard_timer_start(MMI_KEYBOARD_TICKS);
    Advance(1100);
    EXPECT_EQ(keyboard_disabled, 0);
    Key(KEY_DOWN);
    EXPECT_EQ(current_location, 1);
}

TEST_F(MmiTaskTest, TheFirstKeyBeforeTheTimersRunOnlyStartsThem)
{
    mmi_timers_running = 0;
    Key(KEY_DOWN);
    EXPECT_EQ(mmi_timers_running, 1);
    EXPECT_EQ(current_location, 0);
    Key(KEY_DOWN);
    EXPECT_EQ(current_location, 1);
}

TEST_F(MmiTaskTest, ARefreshInsideARefreshIsNotRun)
{
    static int hook_runs = 0;
    static int nested_done = 0;
    hook_runs = nested_done = 0;
    refresh_hook = [] {
        ++hook_runs;
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();   // returns at once
        nested_done = refresh_mode == REFRESH_ENTER;
    };
    Refresh_request(REFRESH_PERIODIC);
    Mmi_refresh_screen();
    EXPECT_EQ(hook_runs, 1);
    EXPECT_EQ(nested_done, 1);
    EXPECT_FALSE(Refresh_running());
}

TEST_F(MmiTaskTest, EveryRefreshPushesThePictureToTheHost)
{
    static int flushes = 0;
    flushes = 0;
    LCD_PAINTERS painters{};
    painters.flush = [] { ++flushes; };
    Host_set_lcd_painters(&painters);
    Refresh_request(REFRESH_REDRAW);
    Mmi_refresh_screen();
    EXPECT_EQ(flushes, 1);
    Key(KEY_DOWN);
    EXPECT_EQ(flushes, 2);
}

TEST_F(MmiTaskTest, TheHiddenSequenceAsksForAHardwareResetAndAnyOtherKeyRestartsIt)
{
    for (int32_t k : {KEY_F4, KEY_F4, KEY_F1, KEY_F4})
        Shifted(k);
    Key(KEY_DOWN);   // breaks the sequence
    EXPECT_TRUE(dbif_codes.empty());
    for (int32_t k : {KEY_F4, KEY_F4, KEY_F1, KEY_F4, KEY_F4})
        Shifted(k);
    ASSERT_EQ(dbif_codes.size(), 1u);
    EXPECT_EQ(dbif_codes[0], 830);
    EXPECT_EQ(Db_getval(rese_last_reset_cause), 1);
}

TEST_F(MmiTaskTest, WaitsInsideTheTaskDoNotRunItAgain)
{
    // The front end waits 2 s before its reset request leaves; the tick timer expires meanwhile
    // and a key arrives.  Both wait their turn: the task never runs inside itself.
    unit_type = UNIT_TYPE_FRONT_END;
    static int mmit_on_stack_max = 0;
    mmit_on_stack_max = 0;
    static int32_t probe = -1;
    Timer_create(&probe, 0, [](int32_t) {
        int on_stack = 0;
        for (int i = 0; i < task_stack_len; ++i)
            on_stack += task_stack[i].row == MMIT_ID - 199;
        mmit_on_stack_max = std::max(mmit_on_stack_max, on_stack);
        Send_key_msg(KEY_DOWN);
        for (int i = 0; i < task_stack_len; ++i)
            on_stack -= task_stack[i].row == MMIT_ID - 199;
        EXPECT_EQ(on_stack, 0);
    });
    for (int32_t k : {KEY_F4, KEY_F4, KEY_F1, KEY_F4})
        Shifted(k);
    Send_key_msg(KEY_SHIFT);
    Run_all_pending_tasks();
    Timer_start(probe, 5);   // half a second into the wait
    Send_key_msg(KEY_F4);
    Run_all_pending_tasks();
    EXPECT_EQ(mmit_on_stack_max, 1);
    ASSERT_EQ(dbif_codes.size(), 1u);
    EXPECT_EQ(dbif_codes[0], 830);
    EXPECT_GE(Host_tick_ms(), 3000u);   // the clock started at 1000 ms
    // The key sent during the wait was handled afterwards.
    EXPECT_EQ(task_queue_len, 0);
    EXPECT_EQ(current_location, 1);
    Timer_delete(probe);
    top_line_msg[0] = '\0';
}

TEST_F(MmiTaskTest, TheClearDatabaseSequenceAsksOnlyASupervisorOnTheControllerScreen)
{
    const auto sequence = [] {
        for (int32_t k : {KEY_F4, KEY_F1, KEY_F1, KEY_F4, KEY_F1, KEY_F4})
            Shifted(k);
    };
    Set_auth(0);
    sequence();   // not on the controller information screen: nothing
    EXPECT_EQ(draw_messagebox, 0);
    Screen_show(7144);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Set_auth(3);
    sequence();
    EXPECT_EQ(draw_messagebox, 0);
    Set_auth(0);
    sequence();
    ASSERT_EQ(draw_messagebox, 1);
    Key('7');   // neither answer: the box stays
    EXPECT_EQ(draw_messagebox, 1);
    Key('2');
    EXPECT_EQ(draw_messagebox, 0);
    EXPECT_TRUE(dbif_codes.empty());
    sequence();
    Key('1');
    ASSERT_EQ(dbif_codes.size(), 1u);
    EXPECT_EQ(dbif_codes[0], 825);
    EXPECT_EQ(Db_getval(rese_last_reset_cause), 14);
}

TEST_F(MmiTaskTest, RepliesOfOtherTasksRedrawTheValues)
{
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    m->kind = MSG_DATA;
    m->code = 1234;
    ajsend(MMIT_ID, 3, &m);
    EXPECT_EQ(refresh_mode, REFRESH_NONE);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

TEST_F(MmiTaskTest, TheKeypadTestSucceedsOnceAllItsKeysWerePressed)
{
    // The controller information menu, its keypad test entry.
    Keys({KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    ASSERT_EQ(current_screen_moi, Screen_id(7, 900));
    EXPECT_EQ(test_process_keys, 1);
    const int32_t keys[] = {1,  2,  3,  4,  13, 14, 15, 16, 17, 18, 20, 21, 22, 23,
                            24, 25, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 127};
    static_assert(sizeof keys / sizeof keys[0] == 27);
    for (int32_t k : keys) {
        EXPECT_EQ(Row(MSG_LINE_ROW).find("Operation Successful"), std::string::npos) << k;
        Key(k);
        ASSERT_EQ(current_screen_moi, Screen_id(7, 900)) << k;   // every key is the test's
        EXPECT_EQ(test_keys[k], 1) << k;
    }
    // The last key was the shift key: its mark shows in the last column.
    EXPECT_EQ(Row(MSG_LINE_ROW).substr(0, 39), "          Operation Successful         ");
    Advance(3000);   // the shift of the last key times out
    // Esc twice leaves the test; the marks stay until the screen's set function clears them.
    Keys({KEY_ESC, KEY_ESC});
    EXPECT_EQ(current_screen_moi, Screen_id(7, 101));
    EXPECT_EQ(test_process_keys, 0);
}
