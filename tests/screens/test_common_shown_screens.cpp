// Screens that the running tasks draw anew while they are shown, on the virtual clock: the case
// alarm suspension screens when a suspension runs out, the exhaust fan status screens when fast
// recovery switches itself off, the dynamic suction float screen after the case statistics ran,
// and the alarm log when a repeat takes an acknowledgement back.  A redraw is seen as it is on the
// LCD: a mark left in a cell the screen keeps blank is gone only when the screen was cleared and
// drawn anew (the periodic refresh never clears the screen).  Also the day bars of the defrost
// map.
#include <gtest/gtest.h>

#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdgraph.h"
#include "alarm/alarmout.h"
#include "control/refr/refr_task.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "tests/Mmi/content_seed.h"
#include "tests/alarm/alarm_test.h"
#include "tests/screens/screens_test.h"
#include "tests/support/tasks.h"

namespace {

constexpr uint16_t MARK = '#';
constexpr int32_t SECOND_MS = 1000;

class ShownScreens : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_MAIN);
    }
    void TearDown() override
    {
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        ScreensTest::TearDown();
    }

    // Rack 1 with suction group 1 and three circuits, and the refrigeration task started as the
    // Session console starts it.
    static void Start_refrigeration()
    {
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = 1;
        pv::rfcp_num_of_comp(0) = 1;
        pv::rfct_num_of_circuits(0) = 3;
        Install_task(REFR_ID, Refr_task);
        for (int step = 0; step < 2; ++step) {
            MSG_BUF* m = nullptr;
            ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
            m->kind = MSG_INITIALIZE;
            m->source = static_cast<uint16_t>(this_unit_addr << 8 | MAST_ID);
            ajsend(REFR_ID, 3, &m);
            Run_all_pending_tasks();
        }
        ASSERT_EQ(init_message_count, 2);
    }
    static void Seconds(int32_t n) { Advance(static_cast<uint32_t>(n) * SECOND_MS); }

    // Shows the screen as a member opens it, and marks a cell that it keeps blank.
    void Show_marked(MMI_ID screen)
    {
        Screen_goto(screen);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, screen);
        Mark();
    }
    // The first cell of the screen's body that no field and no fixed text covers.
    void Mark()
    {
        for (int32_t r = 2; r < MSG_LINE_ROW; ++r)
            for (int32_t c = 0; c < LCD_COLUMNS; ++c)
                if (Free(r, c)) {
                    mark_row = r;
                    mark_col = c;
                    lcd.active->cells[r][c].code = MARK;
                    return;
                }
        FAIL() << "no free cell on screen " << current_screen_moi;
    }
    bool Marked() const { return lcd.active->cells[mark_row][mark_col].code == MARK; }

private:
    static bool Free(int32_t r, int32_t c)
    {
        if (lcd.active->cells[r][c].code != 0 && lcd.active->cells[r][c].code != ' ')
            return false;
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[i];
            if (f.row == r && c >= f.col && c < f.col + f.width)
                return false;
        }
        for (int32_t i = 0; i < cur_screen_def.text_count; ++i) {
            const SCREEN_TEXT& t = screen_texts[i];
            if (t.row == r && c >= t.col && c < t.col + t.width)
                return false;
        }
        return true;
    }
    int32_t mark_row = 0, mark_col = 0;
};

}  // namespace

TEST_F(ShownScreens, ACaseSuspensionScreenIsRedrawnWhenItsSuspensionRunsOut)
{
    Start_refrigeration();
    const struct {
        MMI_ID screen;
        bool redrawn;
    } cases[] = {{SCN_01_0237, true}, {SCN_01_0238, true}, {SCN_MAIN, false}};
    for (const auto& c : cases) {
        Key(KEY_HOME);
        pv::raw::rfct_soft_alarm_duration(0, 1, 4) = 1;   // minutes
        pv::raw::rfct_soft_alarm_override(0, 1, 4) = 3;   // start
        Seconds(1);
        ASSERT_EQ(pv::rfct_soft_alarm_override(0, 1, 4), 1);
        Show_marked(c.screen);
        Seconds(30);
        EXPECT_TRUE(Marked()) << c.screen << ": redrawn while the suspension runs";
        Seconds(31);
        ASSERT_EQ(pv::rfct_soft_alarm_override(0, 1, 4), 0);
        EXPECT_EQ(!Marked(), c.redrawn) << c.screen;
        EXPECT_EQ(current_screen_moi, c.screen);
    }
}

TEST_F(ShownScreens, TheExhaustFanStatusIsRedrawnWhenFastRecoverySwitchesItselfOff)
{
    pv::rffn_exhaust_fan_enabl() = 1;
    pv::rffn_num_of_fans() = 2;
    const struct {
        MMI_ID screen;
        bool redrawn;
    } cases[] = {{SCN_01_1301, true}, {SCN_01_1304, true}, {SCN_MAIN, false}};
    bool started = false;
    for (const auto& c : cases) {
        Key(KEY_HOME);
        Show_marked(c.screen);
        // No rack has a drop-leg sensor: the next condenser pass switches fast recovery off.
        pv::rffn_fast_recovery_enabl() = 1;
        if (!started) {
            Start_refrigeration();
            started = true;
        }
        Seconds(2);
        EXPECT_EQ(pv::rffn_fast_recovery_enabl(), 0);
        EXPECT_EQ(!Marked(), c.redrawn) << c.screen;
        // Switched off for good: no further redraw.
        Mark();
        Seconds(3);
        EXPECT_TRUE(Marked()) << c.screen;
    }
}

TEST_F(ShownScreens, TheDynamicFloatScreenIsRedrawnAfterEveryRunOfTheCaseStatistics)
{
    pv::syst_current_tot_sec() = 1772384400;
    pv::syst_io_network_status() = 0xFF;   // the node network is up
    Show_marked(SCN_01_0266);
    Start_refrigeration();
    Seconds(2);
    EXPECT_FALSE(Marked()) << "the first run asks for the redraw";
    Mark();
    Seconds(30);
    EXPECT_TRUE(Marked()) << "the statistics run once a minute";
    pv::syst_current_tot_sec() += 60;
    Seconds(2);
    EXPECT_FALSE(Marked());
    // Another screen shown: the request passes it by.
    Key(KEY_HOME);
    Show_marked(SCN_01_0237);
    pv::syst_current_tot_sec() += 60;
    Seconds(2);
    EXPECT_TRUE(Marked());
}

namespace {

// Two alarms routed to the front LED, which repeats after a minute until acknowledged: the repeat
// takes the acknowledgements back.
class AlarmRepeat : public ShownScreens {
protected:
    void SetUp() override
    {
        ShownScreens::SetUp();
        Alarm_test_install();
        Alarm_test_start();
        for (int32_t s = 0; s < 2; ++s)
            Alarm_test_slot({.slot = s, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = s + 1, .i2 = 0, .i3 = 0, .level = 2,
                             .setpoint = 200});
        pv::acfg_action_repeat_dly() = 1;   // minutes
        pv::acfg_action_sel(ALARM_OUT_LED, 0) = ALARM_ROUTE_ALWAYS;
        pv::acfg_action_dur(ALARM_OUT_LED) = 300;
        pv::acfg_action_dur_uom(ALARM_OUT_LED) = 0;
        pv::acfg_action_stop(ALARM_OUT_LED) = ALARM_STOP_ACK_REP;
        for (int32_t s = 0; s < 2; ++s) {
            Alarm_slot_event_apply(s, 250, ALARM_CLASS_PRESSURE, 1);
            Run_all_pending_tasks();
            entry[s] = Alarm_test_entry(ALARM_DEF_HI_SUCTION_PSI, s + 1, 0, 0);
            ASSERT_GE(entry[s], 0);
        }
    }
    void Acknowledge(int32_t e)
    {
        Gl_putval(0x0301, alog_acknowledge, e + 1);
        Run_all_pending_tasks();
        ASSERT_NE(pv::alog_acknowledge(e), 0);
    }
    void Acknowledge_both()
    {
        for (int32_t e : entry)
            Acknowledge(e);
    }
    // Past the repeat delay: both acknowledgements are taken back.
    void Repeat()
    {
        Seconds(61);
        for (int32_t e : entry)
            ASSERT_EQ(pv::alog_acknowledge(e), 0);
    }
    int32_t entry[2] = {};
};

}  // namespace

// The log of unacknowledged alarms redraws itself on every refresh; entered anew it starts again
// on its first alarm, the one whose acknowledgement was taken back among them.
TEST_F(AlarmRepeat, TheAlarmLogIsEnteredAnew)
{
    Acknowledge(entry[1]);
    Gl_putval(0, list_dim1);   // the unacknowledged alarms: only the first
    Show_marked(SCN_04_1000);
    const uint8_t start = current_location;
    Key(KEY_DOWN);             // past the only alarm shown, to the buttons
    ASSERT_NE(current_location, start);
    Seconds(30);
    ASSERT_NE(current_location, start);
    Repeat();
    EXPECT_EQ(current_screen_moi, SCN_04_1000);
    EXPECT_EQ(current_location, start) << "entered anew, the log starts on its first alarm";
}

TEST_F(AlarmRepeat, TheDetailsOfAnAlarmDropTheAcknowledgementTakenBack)
{
    constexpr int32_t ACKNOWLEDGED_ROW = 13, BUTTON_ROW = 18;
    Acknowledge_both();
    Gl_putval(254, list_dim1);   // the acknowledged alarms: the details stay open
    Gl_putval(entry[0], alog_alarm_detail);
    Show_marked(SCN_04_1007);
    ASSERT_NE(Row(ACKNOWLEDGED_ROW).find_first_not_of(' '), std::string::npos) << "the acknowledgement shown";
    Seconds(30);
    ASSERT_NE(Row(ACKNOWLEDGED_ROW).find_first_not_of(' '), std::string::npos);
    Repeat();
    EXPECT_EQ(current_screen_moi, SCN_04_1007);
    EXPECT_EQ(Row(ACKNOWLEDGED_ROW).find_first_not_of(' '), std::string::npos) << Row(ACKNOWLEDGED_ROW);
    EXPECT_NE(Row(BUTTON_ROW).find("Acknowledge"), std::string::npos) << Row(BUTTON_ROW);
    EXPECT_FALSE(Marked());
}

TEST_F(AlarmRepeat, OtherScreensAreLeftAlone)
{
    Acknowledge_both();
    Show_marked(SCN_MAIN);
    Repeat();
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
    EXPECT_TRUE(Marked());
    EXPECT_EQ(extra_refresh, REFRESH_NONE);
}

// The defrost map of a rack's suction group, reached by keys, draws each circuit's defrosts as
// filled stretches of its day bar (graphic style: the bars are pixels of the overlay).
TEST_F(ShownScreens, TheDefrostMapDrawsTheDefrostsOfEachCircuitOnItsDayBar)
{
    constexpr int32_t BAR_ROW = 5, BAR_COL = 2, BAR_WIDTH = 36;   // the first circuit's bar field
    Content_seed_plant();
    // Rack B's only group holds one RUZ circuit: one defrost a day from 02:00 for 30 minutes.
    Db_putval(1, rfdm_num_of_defr, 3, 1);
    Db_putval(200, rfdc_start_time, 3, 1, 1);
    Db_putval(30, rfdc_max_time, 3, 1);
    Db_putval(0, rfdc_drip_down_delay, 3, 1);
    lcd.type = LCD_MODE_C16;
    bAmxStyle = 1;
    Lcd_init(lcd_video_buf);
    Key(KEY_HOME);
    Keys({KEY_ENTER, KEY_DOWN, KEY_ENTER});   // the refrigeration menu, rack B
    ASSERT_EQ(current_screen_moi, SCN_01_0002);
    for (int32_t i = 0; i < 7; ++i)
        Key(KEY_DOWN);
    Key(KEY_ENTER);                            // Defrost Map
    ASSERT_EQ(current_screen_moi, SCN_01_0256);
    // The bar's pixels: minute m of the day lies at x0 + m x w / 1440.
    const int32_t x0 = BAR_COL * lcd.chr.x + 2, w = BAR_WIDTH * lcd.chr.x;
    const int32_t y = BAR_ROW * lcd.chr.y + lcd.chr.y / 2;
    auto x_of = [&](int32_t minute) { return x0 + minute * w / 1440; };
    EXPECT_NE(Lcd_overlay_get(x_of(120) + 1, y), 0) << "02:00 to 02:30 filled";
    EXPECT_NE(Lcd_overlay_get(x_of(150) - 2, y), 0);
    EXPECT_EQ(Lcd_overlay_get(x_of(60), y), 0) << "01:00 not";
    EXPECT_EQ(Lcd_overlay_get(x_of(200), y), 0) << "03:20 not";
    EXPECT_NE(Lcd_overlay_get(x_of(720), y), 0) << "the noon mark";
}
