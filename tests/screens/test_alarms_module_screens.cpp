// Two alarm screens reached by keys from the main menu.  Alarms -> Alarm Configuration ->
// Refrigeration -> Compressor Modules lists the rack's compressor modules; a module opens its own
// eight alarms, whose priority chosen there is the module's alone.  While the service mode is
// open (F7 and the day's code) the main menu shows Service, whose Send Test Alarm sends the test
// alarm.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Mmi/altview.h"
#include "Mmi/audit.h"
#include "Mmi/condfn.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/datetime.h"
#include "tests/screens/panel_test.h"

namespace {

constexpr int32_t RACK = 1, SG = 1, COMPRESSORS = 2, PROOF_BITZER = 3;
constexpr int32_t MODULE_ALARMS = 8, FIRST_MODULE_DEF = 118;
constexpr int32_t PRIORITY_NORMAL = 2, PRIORITY_DISABLED = 0;

class ModuleAlarmScreens : public PanelTest {
protected:
    // Rack A, one suction group of two compressors proved by compressor modules.
    static void Plant()
    {
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(COMPRESSORS, rfcp_num_of_comp, SG), DB_AOK);
        ASSERT_EQ(Db_putval(PROOF_BITZER, rfcp_proof_type, SG), DB_AOK);
    }
    static int32_t Module(int32_t cp)
    {
        const int32_t node = Db_getval(rfcp_bitz, SG, cp);
        EXPECT_GT(node, 0) << "compressor " << cp;
        return node;
    }
    // Down until the focused field is of parameter pnum on list row `ordinal`.
    static void Focus_row(uint16_t pnum, int32_t ordinal)
    {
        for (int32_t i = 0; i <= cur_screen_def.field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[current_location];
            if (f.pnum == pnum && f.ordinal == ordinal)
                return;
            Key(KEY_DOWN);
        }
        FAIL() << "Down does not reach parameter " << pnum << " on row " << ordinal;
    }
    static int32_t Todays_code()
    {
        DATE_TIME now{};
        Get_clock(&now);
        return Svc_date_code(now.century * 100 + now.year, now.month, now.day);
    }
};

}  // namespace

// Each module of the rack has its line; the second module opens a list of its eight alarms, a
// priority chosen for its motor overload is stored for that module and no other, and the list
// shows it when opened again.
TEST_F(ModuleAlarmScreens, AModulesAlarmPriorityIsSetByKeys)
{
    Plant();
    const int32_t first = Module(1), second = Module(2);
    ASSERT_NE(first, second);
    ASSERT_EQ(Db_puts("Module One", octl_name, DB_IDX_POINT, first), DB_AOK);
    ASSERT_EQ(Db_puts("Module Two", octl_name, DB_IDX_POINT, second), DB_AOK);
    const int32_t def = FIRST_MODULE_DEF + 1;   // the motor overload, the module's second alarm
    const auto open_second = [&] {
        Key(KEY_HOME);
        Open(SCN_04_0001);
        Open(SCN_04_0002);
        Open(SCN_01_0914);   // a unit of one rack: that rack's alarm classes
        Open(SCN_04_1112);
        Mmi_refresh_screen();
        std::string lines;
        for (int32_t r = 5; r < 7; ++r)
            lines += Row(r) + "\n";
        EXPECT_NE(lines.find("Module One"), std::string::npos) << lines;
        EXPECT_NE(lines.find("Module Two"), std::string::npos) << lines;
        // The modules stand by name: Down to the second line, Enter.
        Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].ordinal, 2);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_04_1100);
    };
    open_second();
    ASSERT_EQ(pv::list_count(), MODULE_ALARMS);
    for (int32_t r = 0; r < MODULE_ALARMS; ++r) {
        EXPECT_EQ(pv::list_lkup(r), FIRST_MODULE_DEF + r) << "row " << r + 1;
        EXPECT_EQ(pv::list_arg1(r), second) << "row " << r + 1;
    }
    Focus_row(list_enable, def - FIRST_MODULE_DEF + 1);
    Pick(PRIORITY_NORMAL);
    EXPECT_EQ(Db_getval(almb_motor_overload, DB_IDX_POINT, second), PRIORITY_NORMAL);
    EXPECT_EQ(Db_getval(almb_motor_overload, DB_IDX_POINT, first), PRIORITY_DISABLED);
    EXPECT_EQ(Db_getval(almb_dirty_filter, DB_IDX_POINT, second), PRIORITY_DISABLED);

    open_second();
    EXPECT_EQ(pv::list_enable(def - FIRST_MODULE_DEF), PRIORITY_NORMAL);
}

// The main menu offers Service only while the service mode is open; its Send Test Alarm sends
// the test alarm and leaves its audit entry.
TEST_F(ModuleAlarmScreens, SendTestAlarmFromTheServiceScreen)
{
    Key(KEY_HOME);
    Mmi_refresh_screen();
    int32_t service = -1;
    for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
        if (screen_fields[i].target_id == SCN_00_0002)
            service = i;
    ASSERT_GE(service, 0) << "the main menu has no Service entry";
    EXPECT_FALSE(Condition_true(service)) << "Service shows while the service mode is closed";

    // F7 and the day's code open the service mode; F7 alone returns to the screens.
    Key(SVC_SEQ_FIRST_FULL);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(Todays_code()));
    Type(digits);
    ASSERT_EQ(back_door_open, 1);
    Key(SVC_SEQ_FIRST_FULL);
    Key(KEY_HOME);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_MAIN);
    Open(SCN_00_0002);
    Mmi_refresh_screen();
    EXPECT_NE(Row(5).find("Send Test Alarm"), std::string::npos) << Row(5);
    const int32_t before = Audit_newest_entry();
    Key(KEY_ENTER);
    ASSERT_NE(Audit_newest_entry(), before) << "no audit entry";
    char rows[8][AUDIT_LINE_SIZE] = {};
    ASSERT_GE(Audit_entry_rows(Audit_newest_entry(), 0, rows, 8), 2);
    EXPECT_STREQ(rows[1], "Send Test Alarm");
}
