// Alarm screens a technician met on a controller commissioned by keys (rack A, suction group AA of
// two compressors, circuit Dairy).  A compressor's Proof type on the Compressors set-up page makes
// the modules that Alarms -> Alarm Configuration -> Refrigeration -> Compressor Modules lists, and
// the list says so while it is empty; a module's alarm list shows only what a module alarm keeps
// (its priority: no delay, no action); the alarm transmission log says when it is empty; and the
// status of a watched circuit, opened from the evaporator overview, shows its cleaning row only
// with its state.  Every step is a key from the main menu; the database is read afterwards.
#include <gtest/gtest.h>

#include <string>

#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "tests/screens/commissioned_test.h"

namespace {

constexpr int32_t COMPRESSORS = 2, OTHER_GROUP = 2;
constexpr int32_t PROOF_NONE = 0, PROOF_BITZER = 3;
constexpr int32_t BITZER_DOWNS = 3;   // the list's None, Input, CT, Bitzer
constexpr int32_t FIRST_ALARM_ROW = 2, ROWS_PER_ALARM = 5, ALARMS_A_PAGE = 4;

class AlarmKeys : public Commissioned {
protected:
    // The suction group's set-up pages by PgDn, to the Compressors page (count and type).
    static void To_compressors_page()
    {
        Go("Configuration|Refrigeration|Rack A|Suction AA");
        for (int32_t n = 0; n < SCREEN_STACK_SIZE && current_screen_moi != SCN_01_0927; ++n)
            Press(KEY_PGDN);
        ASSERT_EQ(current_screen_moi, SCN_01_0927) << Lcd();
        ASSERT_TRUE(Screen_shows("Compressor type")) << Lcd();
    }
    // The Proof type row of the Compressors page reached by Down; false when the page has none.
    static bool Focus_proof_type()
    {
        for (int32_t i = 0; i <= cur_screen_def.field_count; ++i) {
            if (screen_fields[current_location].pnum == rfcp_proof_type)
                return true;
            Press(KEY_DOWN);
        }
        return false;
    }
    // The Bitzer proof chosen from the row's list, as a technician picks it.
    static void Make_modules_by_keys()
    {
        To_compressors_page();
        ASSERT_TRUE(Focus_proof_type()) << "the Compressors page has no Proof type\n" << Lcd();
        Press(KEY_PLUS);
        Press(KEY_DOWN, BITZER_DOWNS);
        Press(KEY_ENTER);
    }
    static void To_module_list() { Go("Alarms|Alarm Configuration|Refrigeration|Compressor Modules"); }
    // The alarm list of module `n` (1 or 2) of the Compressor Modules list.
    static void To_module_alarms(int32_t n)
    {
        To_module_list();
        ASSERT_EQ(current_screen_moi, SCN_04_1112) << Lcd();
        for (int32_t k = 1; k < n; ++k)
            Press(KEY_DOWN);
        Press(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_04_1100) << Lcd();
    }
    static int32_t Module(int32_t cp) { return Db_getval(rfcp_bitz, GROUP, cp); }
    // The alarm list's rows of its shown page, one text.
    static std::string Alarm_rows()
    {
        std::string s;
        for (int32_t r = FIRST_ALARM_ROW; r < FIRST_ALARM_ROW + ROWS_PER_ALARM * ALARMS_A_PAGE; ++r)
            s += Row(r) + "\n";
        return s;
    }
    // The configuration slots in use (an enable that is neither 0 nor 255).
    static int32_t Slots_in_use()
    {
        int32_t n = 0;
        for (int32_t s = 1; s <= dim_kind[DK_ACIDX].count; ++s) {
            const int32_t e = Db_getval(acfg_enable, s);
            n += e != 0 && e != 255;
        }
        return n;
    }
};

}  // namespace

// The Proof type picked on the Compressors page makes each compressor's module, stored for this
// group alone; the Compressor Modules list, which said where modules come from, lists both.
TEST_F(AlarmKeys, AProofTypeTypedOnTheCompressorsPageMakesTheModulesTheListShows)
{
    To_module_list();
    ASSERT_EQ(current_screen_moi, SCN_04_1112) << Lcd();
    EXPECT_GE(Row_of("No compressor modules yet."), 0) << Lcd();
    EXPECT_GE(Row_of("Proof type Bitzer"), 0) << Lcd();
    EXPECT_GE(Row_of("Compressors page"), 0) << Lcd();

    const int32_t compressors = Db_getval(rfcp_num_of_comp, GROUP);
    const int32_t type = Db_getval(rfcp_type, GROUP);
    ASSERT_EQ(compressors, COMPRESSORS);
    Make_modules_by_keys();
    EXPECT_EQ(Db_getval(rfcp_proof_type, GROUP), PROOF_BITZER);
    EXPECT_EQ(Db_getval(rfcp_proof_type, OTHER_GROUP), PROOF_NONE);
    EXPECT_EQ(Db_getval(rfcp_num_of_comp, GROUP), compressors);
    EXPECT_EQ(Db_getval(rfcp_type, GROUP), type);
    EXPECT_GE(Row_of("Bitzer"), 0) << Lcd();
    ASSERT_GT(Module(1), 0);
    ASSERT_GT(Module(2), 0);
    ASSERT_NE(Module(1), Module(2));

    To_module_list();
    EXPECT_EQ(Row_of("No compressor modules yet."), -1) << Lcd();
    for (int32_t cp = 1; cp <= COMPRESSORS; ++cp) {
        char name[32] = {};
        Db_gets(name, octl_name, DB_IDX_POINT, Module(cp));
        ASSERT_NE(name[0], '\0');
        EXPECT_GE(Row_of(name), 0) << name << "\n" << Lcd();
    }
}

// A module alarm keeps its priority alone: its list offers no delay and no action, so a delay
// typed on the second module's alarm can neither be stored in no alarm nor show on the first's.
TEST_F(AlarmKeys, AModuleAlarmListShowsOnlyWhatAModuleAlarmKeeps)
{
    Make_modules_by_keys();
    const int32_t slots = Slots_in_use();
    To_module_alarms(2);
    const std::string second = Alarm_rows();
    // Every field Down reaches on the list: none of them is a delay or an action.
    bool typed = false;
    for (int32_t i = 0; i <= cur_screen_def.field_count; ++i) {
        const int32_t p = screen_fields[current_location].pnum;
        EXPECT_NE(p, list_time_count) << "a delay field takes the focus\n" << Lcd();
        EXPECT_NE(p, list_time_unit) << "a delay unit takes the focus\n" << Lcd();
        EXPECT_NE(p, list_action) << "an action takes the focus\n" << Lcd();
        if (p == list_time_count && !typed) {   // as a technician would: 5 Enter
            Press('5');
            Press(KEY_ENTER);
            typed = true;
        }
        Press(KEY_DOWN);
    }
    EXPECT_EQ(second.find(" for "), std::string::npos) << second;
    EXPECT_EQ(second.find("Action"), std::string::npos) << second;
    EXPECT_NE(second.find("Disabled"), std::string::npos) << second;

    To_module_alarms(1);
    const std::string first = Alarm_rows();
    EXPECT_EQ(first.find(" for "), std::string::npos) << first;
    EXPECT_EQ(first.find("sec"), std::string::npos) << first;
    EXPECT_EQ(first.find("Action"), std::string::npos) << first;
    EXPECT_EQ(Slots_in_use(), slots);
    EXPECT_EQ(Db_getval(almb_dirty_filter, DB_IDX_POINT, Module(1)), 0);
    EXPECT_EQ(Db_getval(almb_dirty_filter, DB_IDX_POINT, Module(2)), 0);
}

// The alarm transmission log: while empty it says so; an attempt logged shows as its line.
TEST_F(AlarmKeys, TheAlarmTransmissionLogSaysWhenItIsEmpty)
{
    constexpr int32_t CONNECT_OK = 5;
    Go("Alarms|Alarm Transmissions");
    ASSERT_EQ(current_screen_moi, SCN_04_0003) << Lcd();
    EXPECT_GE(Row_of("No alarm transmissions yet."), 0) << Lcd();

    Alarm_info_log_add(CONNECT_OK);
    Go("Alarms|Alarm Transmissions");
    EXPECT_EQ(Row_of("No alarm transmissions yet."), -1) << Lcd();
    EXPECT_GE(Row_of("Connect OK"), 0) << Lcd();
}

// The status of the watched circuit opened from the evaporator overview: its cleaning row shows
// with the cleaning's state, never as a label without one.
TEST_F(AlarmKeys, TheCircuitStatusFromTheEvapOverviewShowsCleanWithItsState)
{
    constexpr int32_t CLEAN_ACTIVE = 3, LABEL_END = 20;
    struct Case {
        int32_t state;
        const char* shows;   // nullptr: no cleaning row
    };
    const Case cases[] = {{0, nullptr}, {CLEAN_ACTIVE, "Active"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_EQ(Db_putval(c.state, rfct_clean_oi_active, GROUP, 1), DB_AOK);
        Go("Refrigeration|Evap Overview");
        ASSERT_EQ(current_screen_moi, SCN_01_0280) << Lcd();
        Press(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_01_0267) << Lcd();
        int32_t row = -1;
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            if (Row(r).find("Clean") != std::string::npos && Row(r).find("Cleaning") == std::string::npos)
                row = r;
        if (!c.shows) {
            EXPECT_EQ(row, -1) << Lcd();
            continue;
        }
        ASSERT_GE(row, 0) << Lcd();
        EXPECT_NE(Row(row).find(c.shows, LABEL_END), std::string::npos) << Lcd();
    }
}
