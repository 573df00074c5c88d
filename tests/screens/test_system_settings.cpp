// The system settings by keys from the Configuration Menu: the clock set sent to the clock task
// (with the question of the fall-back hour), the offered and display languages, the display
// formats mirrored into the host's settings file, the colour theme and the maintenance stamp.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mmi/audit.h"
#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmisvc.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "db/dbmem.h"
#include "db_gen/pv.h"
#include "host/host_ini.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/lang.h"
#include "kernel/tzone.h"
#include "screens/common/worklists.h"
#include "screens/system/sysset.h"
#include "system/rtim.h"
#include "tests/screens/panel_test.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/tasks.h"

namespace {

std::vector<MSG_BUF> to_clock;

// The clock task as the program has it, with every message it is sent kept for the test.
void Clock_task(MSG_BUF* m)
{
    if (m->kind == MSG_DATA)
        to_clock.push_back(*m);
    Rtim_task(m);
}

DATE_TIME Record(int year, int month, int day, int hour, int minute)
{
    DATE_TIME dt{};
    dt.minute = static_cast<uint8_t>(minute);
    dt.hour = static_cast<uint8_t>(hour);
    dt.day = static_cast<uint8_t>(day);
    dt.month = static_cast<uint8_t>(month);
    dt.year = static_cast<uint8_t>(year % 100);
    dt.century = static_cast<uint8_t>(year / 100);
    return dt;
}

class SystemSettings : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        std::remove(Ini_file_path(INI_FILE_NAME));
        to_clock.clear();
        Install_task(RTIM_ID, Clock_task);
        ASSERT_TRUE(Initialize_task(RTIM_ID));
        Run_all_pending_tasks();
        Set_auth(0);
    }

    // From the Configuration Menu: System Settings, then entry `entry` of its menu.
    static void To_settings(int32_t entry)
    {
        Screen_goto(SCN_09_0001);
        Mmi_refresh_screen();
        for (int i = 0; i < 6; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_09_0200);
        for (int i = 0; i < entry; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
    }
    // Types a date and time (date order month/day/year, 24-hour clock) into the focused clock
    // field.
    static void Type_time(int month, int day, int year, int hour, int minute)
    {
        pv::syst_mmiunits_time() = 1;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02d%02d%02d%02d%02d", month, day, year % 100, hour, minute);
        for (const char* p = digits; *p; ++p)
            Key(*p);
        Key(KEY_ENTER);
    }
    // The message line without the blanks that fill it.
    static std::string Message()
    {
        std::string s = msg_line.text;
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    static std::string Ini(const char* key)
    {
        char text[32] = "";
        Ini_read_text(INI_SECTION_SHELL, key, "", text, sizeof text);
        return text;
    }
    // The slot of the offered languages after English (1-4) and the display language as the
    // screen's fields.
    SCREEN_FIELD* Language_field(int32_t index)
    {
        field = screen_fields[index];
        global_v_fld = &field;
        return &field;
    }
};

TEST_F(SystemSettings, TheTypedTimeGoesToTheClockTaskAsOneTimeSet)
{
    To_settings(0);
    ASSERT_EQ(current_screen_moi, SCN_09_0201);
    bDbDirty = 0;
    const int32_t before = Audit_newest_entry();
    Type_time(3, 12, 2026, 14, 5);
    ASSERT_EQ(to_clock.size(), 1u);
    const MSG_BUF& m = to_clock[0];
    EXPECT_EQ(m.code, RTIM_SET_TIME);
    EXPECT_EQ(m.source, MMIT_ID);
    EXPECT_EQ(m.destination, RTIM_ID);
    EXPECT_EQ(m.command, 2);
    EXPECT_EQ(m.length, 12);
    DATE_TIME sent{};
    std::memcpy(&sent, m.payload, sizeof sent);
    EXPECT_EQ(sent.second, 0);
    EXPECT_EQ(sent.minute, 5);
    EXPECT_EQ(sent.hour, 14);
    EXPECT_EQ(sent.day, 12);
    EXPECT_EQ(sent.month, 3);
    EXPECT_EQ(sent.year, 26);
    EXPECT_EQ(sent.century, 20);
    for (int k = 8; k < 12; ++k)
        EXPECT_EQ(m.payload[k], 0) << k;
    // The clock has the time; the database is not marked changed; an audit entry is written.
    EXPECT_EQ(pv::syst_current_time(), 1405);
    EXPECT_EQ(pv::syst_current_day(), 12);
    EXPECT_EQ(bDbDirty, 0);
    EXPECT_NE(Audit_newest_entry(), before);
    EXPECT_EQ(pending_system_time, 0);
}

TEST_F(SystemSettings, ATimeInTheFallBackHourAsksWhichSideIsMeant)
{
    pv::syst_dst_enable() = 1;
    // The first minute of November 2026 that lies in the hour before the fall-back.
    DATE_TIME start = Record(2026, 11, 1, 0, 0);
    uint32_t first = 0;
    for (uint32_t s = Time_to_seconds(&start); s < Time_to_seconds(&start) + 30 * 86400; s += 60) {
        DATE_TIME dt{};
        Seconds_to_time(&dt, s);
        if (Is_dst_switch_time(&dt)) {
            first = s;
            break;
        }
    }
    ASSERT_NE(first, 0u);
    DATE_TIME ask{};
    Seconds_to_time(&ask, first + 30 * 60);   // 30 minutes before the fall-back instant

    struct Case {
        int32_t key;
        bool sent;
        int hour_sent;
        int dst_after;
    } cases[] = {
        {'2', true, ask.hour + RTIM_HOUR_NO_DST, 0},
        {'1', true, ask.hour, 1},
        {'3', false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        to_clock.clear();
        const int32_t clock_before = pv::syst_current_time();
        To_settings(0);
        const int32_t audit_before = Audit_newest_entry();
        Type_time(ask.month, ask.day, 2000 + ask.year, ask.hour, ask.minute);
        ASSERT_TRUE(Messagebox_waits_for_key());
        EXPECT_NE(std::string(messagebox_text).find("TIME falls within the"), std::string::npos);
        EXPECT_NE(std::string(messagebox_text).find("To Cancel press key 3."), std::string::npos);
        Key('7');   // not an answer: the box stays
        EXPECT_TRUE(Messagebox_waits_for_key());
        EXPECT_TRUE(to_clock.empty());
        Key(c.key);
        Mmi_refresh_screen();
        EXPECT_FALSE(Messagebox_waits_for_key());
        EXPECT_EQ(pending_system_time, 0);
        if (!c.sent) {
            EXPECT_TRUE(to_clock.empty());
            EXPECT_EQ(Audit_newest_entry(), audit_before);
            EXPECT_EQ(pv::syst_current_time(), clock_before);
            continue;
        }
        ASSERT_EQ(to_clock.size(), 1u);
        EXPECT_EQ(to_clock[0].payload[2], c.hour_sent);
        EXPECT_EQ(pv::syst_current_time(), ask.hour * 100 + ask.minute);
        EXPECT_EQ(pv::syst_dst_active(), c.dst_after);
        EXPECT_NE(Audit_newest_entry(), audit_before);
    }
}

TEST_F(SystemSettings, OfferedLanguageSlotsReplaceWithdrawAndRefuse)
{
    pv::syst_lang_enabl(LANG_ENGLISH) = 1;
    pv::syst_lang_enabl(LANG_SPANISH) = 1;
    To_settings(1);
    ASSERT_EQ(current_screen_moi, SCN_09_0202);
    const std::string spanish = Phrase_text(FPH_Spanish), german = Phrase_text(FPH_German);

    // The first slot after English holds Spanish: German replaces it.
    Language_field(1);
    ASSERT_EQ(field.ordinal, 2);
    Int_value(LANG_GERMAN);
    Put(PUF_Put_language);
    EXPECT_EQ(Message(), spanish + " " + Phrase_text(FPH_replaced_by) + " " + german);
    EXPECT_EQ(pv::syst_lang_enabl(LANG_SPANISH), 0);
    EXPECT_EQ(pv::syst_lang_enabl(LANG_GERMAN), 1);
    EXPECT_EQ(refresh_mode, REFRESH_REDRAW);

    struct Case {
        const char* what;
        int32_t value;
        const char* message;   // null: nothing shown
        uint8_t german;
    } cases[] = {
        {"the same language", LANG_GERMAN, nullptr, 1},
        {"no language", 9, nullptr, 1},
        {"an offered language", LANG_ENGLISH, nullptr, 1},
    };
    for (const Case& c : cases) {
        Msg_line_clear_all();
        Language_field(1);
        Int_value(c.value);
        Put(PUF_Put_language);
        EXPECT_EQ(Message(), "") << c.what;
        EXPECT_EQ(pv::syst_lang_enabl(LANG_GERMAN), c.german) << c.what;
    }

    // "none" withdraws German.
    Language_field(1);
    Int_value(LANG_NONE);
    Put(PUF_Put_language);
    EXPECT_EQ(Message(), std::string(Phrase_text(FPH_Disabled)) + ": " + german);
    EXPECT_EQ(pv::syst_lang_enabl(LANG_GERMAN), 0);

    // A language an alarm channel uses is not withdrawn: both stay as they were.
    pv::syst_lang_enabl(LANG_SPANISH) = 1;
    pv::comm_alarm_language(0) = LANG_SPANISH;
    Language_field(1);
    Int_value(LANG_GERMAN);
    Put(PUF_Put_language);
    EXPECT_EQ(Message(),
              std::string(Phrase_text(FPH_Denied)) + ": " + spanish + " " + Phrase_text(FPH_in_use));
    EXPECT_EQ(pv::syst_lang_enabl(LANG_SPANISH), 1);
    EXPECT_EQ(pv::syst_lang_enabl(LANG_GERMAN), 0);
}

int reloads = 0, retexts = 0;

TEST_F(SystemSettings, TheDisplayLanguageReachesTheHeaderTheSettingsAndTheMenus)
{
    reloads = retexts = 0;
    mmi_services.dev_load_node_devices = [] { ++reloads; };
    mmi_services.retext_menus_for_language = [] { ++retexts; };
    To_settings(1);
    Language_field(5);
    ASSERT_EQ(field.ordinal, 0);
    Int_value(LANG_GERMAN);
    Put(PUF_Put_language);
    EXPECT_EQ(mmi_lang, LANG_GERMAN);
    EXPECT_EQ(sram.language, LANG_GERMAN);
    EXPECT_EQ(mmi_ini_language, LANG_GERMAN);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "Language", -1), LANG_GERMAN);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(retexts, 1);
    EXPECT_EQ(Message(), std::string(Phrase_text(FPH_Display)) + ": " + Phrase_text(FPH_German));

    // A value that is no language changes nothing.
    Int_value(LANG_COUNT);
    Put(PUF_Put_language);
    EXPECT_EQ(mmi_lang, LANG_GERMAN);
    EXPECT_EQ(reloads, 1);
    mmi_lang = LANG_ENGLISH;
}

TEST_F(SystemSettings, SetAllToTheDisplayLanguageFillsEveryElement)
{
    mmi_lang = LANG_FRENCH;
    To_settings(1);
    Language_field(6);
    ASSERT_EQ(field.pnum, comm_alarm_language);
    Put(PUF_Set_all_to_sram_language);
    for (int32_t i = 0; i < dim_kind[DK_PN].count; ++i)
        EXPECT_EQ(pv::comm_alarm_language(i), LANG_FRENCH) << i;
    mmi_lang = LANG_ENGLISH;
}

TEST_F(SystemSettings, FormatsReachTheSettingsFileOnlyAsTheDatabaseHoldsThem)
{
    To_settings(2);
    ASSERT_EQ(current_screen_moi, SCN_09_0203);
    // The date format by keys: typed, stored and mirrored.
    Keys({KEY_DOWN, KEY_DOWN, '2', KEY_ENTER});
    EXPECT_EQ(pv::syst_mmiunits_date(), 2);
    EXPECT_EQ(Ini("DateFormat"), "2");
    // A value the database refuses keeps both.
    Keys({'9', KEY_ENTER});
    EXPECT_EQ(pv::syst_mmiunits_date(), 2);
    EXPECT_EQ(Ini("DateFormat"), "2");

    struct Case {
        int32_t index;
        MMI_ID put;
        int32_t value;
        const char* key;
    } cases[] = {
        {0, PUF_Put_pressure_format, 2, "PresFormat"},
        {1, PUF_Put_temperature_format, 4, "TempFormat"},
        {3, PUF_Put_time_format, 1, "TimeFormat"},
    };
    for (const Case& c : cases) {
        Language_field(c.index);
        ASSERT_EQ(field.put_id, c.put);
        Int_value(c.value);
        Put(c.put);
        EXPECT_EQ(Db_getval(field.pnum), c.value) << c.key;
        EXPECT_EQ(Ini(c.key), std::to_string(c.value)) << c.key;
    }
    EXPECT_EQ(pv::syst_mmiunits_temp(), 4);
}

// Degrees C chosen by keys on the display screen: a case whose control temperature is 38.0 F
// shows 3.3 on its circuit status.
TEST_F(SystemSettings, CelsiusChosenByKeysShowsACaseAt38FAs3Point3)
{
    constexpr int32_t VALUE_ROW = 6;
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    ASSERT_EQ(Db_putfval(38.0f, rfct_temp_cntl_value, 1, 1), DB_AOK);
    const auto shown = [] {
        Screen_goto(SCN_01_0202);
        Mmi_refresh_screen();
        return Row(VALUE_ROW);
    };
    EXPECT_NE(shown().find("38.0"), std::string::npos) << Row(VALUE_ROW);

    To_settings(2);
    ASSERT_EQ(current_screen_moi, SCN_09_0203);
    Key(KEY_DOWN);
    ASSERT_EQ(current_location, 1);
    // Toggle opens the list of the units, Down moves to degrees C, Enter stores it.
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(pv::syst_mmiunits_temp(), 4);
    EXPECT_EQ(Ini("TempFormat"), "4");
    const std::string row = shown();
    EXPECT_NE(row.find(" 3.3"), std::string::npos) << row;
    EXPECT_EQ(row.find("38.0"), std::string::npos) << row;
}

TEST_F(SystemSettings, TheColourThemeSwitchesThePaletteAndRedrawsInFull)
{
    To_settings(2);
    Language_field(4);
    ASSERT_EQ(field.put_id, PUF_Set_color_theme);
    Int_value(1);
    Put(PUF_Set_color_theme);
    EXPECT_EQ(pv::syst_use_alt_colors(), 1);
    EXPECT_EQ(lcd_color_theme, 1);
    EXPECT_EQ(refresh_mode, REFRESH_ENTER);
    Int_value(0);
    Put(PUF_Set_color_theme);
    EXPECT_EQ(lcd_color_theme, 0);
}

}  // namespace

namespace {

class MaintenanceStamp : public ScreensTest {};

TEST_F(MaintenanceStamp, ClearingAFanStampsTodayAndClearsItsCounter)
{
    cur_dim[DK_RK] = 1;
    ASSERT_NE(Plant_point(rffn_fan_outp, 3), 0);
    ASSERT_NE(Plant_point(rfcd_fan_outp, 1, 3), 0);
    ASSERT_EQ(Db_putval(500, digi_stat_maint_mins, rffn_fan_outp, 3), DB_AOK);
    ASSERT_EQ(Db_putval(700, digi_stat_maint_mins, rfcd_fan_outp, 1, 3), DB_AOK);
    pv::syst_current_month() = 3;
    pv::syst_current_day() = 7;
    pv::syst_current_year() = 2011;

    // Reached from the condenser's service screen: the exhaust fan's point takes the stamp.
    Show(SCN_01_0312);
    screen_stack[0].screen = SCN_01_1308;
    scr_depth = 1;
    Focus(digi_maint_last_cleared_date, rfcd_fan_outp, 3);
    Put(PUF_Put_last_cleared_date);
    EXPECT_EQ(Db_getval(digi_maint_last_cleared_date, rffn_fan_outp, 3), 30711);
    EXPECT_EQ(Db_getval(digi_stat_maint_mins, rffn_fan_outp, 3), 0);
    EXPECT_EQ(Db_getval(digi_stat_maint_mins, rfcd_fan_outp, 1, 3), 700);

    // Without the service screen on the stack the field's own point does.
    scr_depth = 0;
    Focus(digi_maint_last_cleared_date, rfcd_fan_outp, 3);
    Put(PUF_Put_last_cleared_date);
    EXPECT_EQ(Db_getval(digi_maint_last_cleared_date, rfcd_fan_outp, 1, 3), 30711);
    EXPECT_EQ(Db_getval(digi_stat_maint_mins, rfcd_fan_outp, 1, 3), 0);
}

}  // namespace

namespace {

class MaintenanceStampByKeys : public PanelTest {};

// From the condenser's configuration, Maintenance Hours, then Enter on fan 3's cleared date: the
// date of today goes to the condenser fan's point and its counter starts again.
TEST_F(MaintenanceStampByKeys, EnterOnAFansClearedDateStampsTodayAndClearsItsCounter)
{
    constexpr int32_t FANS = 3;
    constexpr int32_t MAINTENANCE_HOURS_ENTRY = 3;   // of the condenser screen
    constexpr int32_t FAN3_DATE_FIELD = 30;
    cur_dim[DK_RK] = 1;
    ASSERT_EQ(Db_puts("A", refr_racks_id, 1), DB_AOK);
    ASSERT_EQ(Db_putval(FANS, rfcd_num_of_fans, 1), DB_AOK);
    ASSERT_NE(Plant_point(rfcd_fan_outp, 1, FANS), 0);
    ASSERT_EQ(Db_putval(700, digi_stat_maint_mins, rfcd_fan_outp, 1, FANS), DB_AOK);
    pv::syst_current_month() = 3;
    pv::syst_current_day() = 7;
    pv::syst_current_year() = 2011;

    Screen_goto(SCN_01_0308);
    Mmi_refresh_screen();
    while (current_location < MAINTENANCE_HOURS_ENTRY)
        Key(KEY_DOWN);
    ASSERT_EQ(current_location, MAINTENANCE_HOURS_ENTRY);
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, SCN_01_0312);
    Keys({KEY_RIGHT, KEY_DOWN, KEY_DOWN});
    ASSERT_EQ(current_location, FAN3_DATE_FIELD);
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(digi_maint_last_cleared_date, rfcd_fan_outp, 1, FANS), 30711);
    EXPECT_EQ(Db_getval(digi_stat_maint_mins, rfcd_fan_outp, 1, FANS), 0);
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    EXPECT_NE(Row(7).find("3/07/11"), std::string::npos) << Row(7);
}

}  // namespace
