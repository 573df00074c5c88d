// The holiday and general-purpose schedule screens' actions, called as the engine calls them
// through the focused field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/ktimer.h"
#include "nodes/devslot.h"
#include "screens/hvac/sched_actions.h"
#include "tests/screens/screens_test.h"

namespace {

class GspScreens : public ScreensTest {
protected:
    static std::vector<int> On_times(int g, int n)
    {
        std::vector<int> v;
        for (int j = 1; j <= n; ++j)
            v.push_back(Db_getval(gsp_sched_ontime, g, j));
        return v;
    }
    static void Slots(int g, std::vector<int> times)
    {
        Db_putval(static_cast<int>(times.size()), gsp_sched_num, g);
        for (size_t j = 0; j < times.size(); ++j)
            Db_putval(times[j], gsp_sched_ontime, g, static_cast<int>(j + 1));
    }
    // The node list of the schedule screen: nodes 1..n at positions of list_mmi_bp.
    static void List(std::vector<int> nodes)
    {
        pv::set::list_mmi_bp(0, static_cast<uint8_t>(nodes.size()));
        for (size_t i = 0; i < nodes.size(); ++i)
            pv::set::list_mmi_bp(static_cast<int>(i + 1), static_cast<uint8_t>(nodes[i]));
        Db_putval(static_cast<int>(nodes.size()), list_count);
    }
};

TEST_F(GspScreens, NumberOfHolidays)
{
    Focus();
    Int_value(3);
    Set_number_of_holidays();
    for (int h = 1; h <= HOLIDAYS; ++h)
        EXPECT_EQ(Db_getval(syst_hol_config, h), h <= 3 ? 1 : 0) << h;
    EXPECT_EQ(refresh_mode, REFRESH_REDRAW);
    Int_value(9);   // out of range: nothing changes
    Set_number_of_holidays();
    EXPECT_EQ(Db_getval(syst_hol_config, 3), 1);
    EXPECT_EQ(Db_getval(syst_hol_config, 4), 0);
    Init_holidays();
    EXPECT_EQ(flds_per_page, 3);
    EXPECT_EQ(total_pages, 1);
    Int_value(7);
    Set_number_of_holidays();
    Init_holidays();
    EXPECT_EQ(total_pages, 3);
}

TEST_F(GspScreens, CalcDefrostSpreadsTheSlots)
{
    Db_putval(1, gsp_count);
    Db_putval(4, gsp_usage, 1);
    cur_dim[DK_GSP] = 1;
    struct Case {
        std::vector<int> before, after;
    } cases[] = {
        {{600, 0, 0, 600}, {600, 1200, 1800, 0}},
        {{200, 0, 0, 800}, {200, 400, 600, 800}},
        {{2300, 0, 100}, {2300, 0, 100}},
        {{0, 0, 0, 0, 0, 0}, {0, 400, 800, 1200, 1600, 2000}},
    };
    for (const Case& c : cases) {
        Slots(1, c.before);
        GSP_calc_defrost();
        EXPECT_EQ(On_times(1, static_cast<int>(c.after.size())), c.after);
    }
    // The last before the first: nothing written, the user is told.
    Slots(1, {800, 0, 0, 200});
    GSP_calc_defrost();
    EXPECT_EQ(On_times(1, 4), (std::vector<int>{800, 0, 0, 200}));
    EXPECT_NE(std::string(msg_line.text).find("Enter first and last"), std::string::npos);
    // No slots, or no schedule: nothing.
    Slots(1, {});
    GSP_calc_defrost();
    cur_dim[DK_GSP] = 0;
    GSP_calc_defrost();
}

TEST_F(GspScreens, NodeRowsAndTheAllNodesRowLinkAndUnlink)
{
    Db_putval(3, gsp_count);
    Db_putval(1, gsp_usage, 2);   // case lighting
    cur_dim[DK_GSP] = 2;
    List({4, 9, 17});
    flds_per_page = 12;
    Focus(0, 0, 2);
    Set_generic_sched_check();   // row 2: node 9
    EXPECT_EQ(Db_getval(octl_gsp_case_lites, DB_IDX_POINT, 9), 2);
    Set_generic_sched_check();
    EXPECT_EQ(Db_getval(octl_gsp_case_lites, DB_IDX_POINT, 9), 0);
    Focus(0, 0, 5);   // beyond the list
    Set_generic_sched_check();
    Focus(0, 0, 0);   // the "all nodes" row: twice links and unlinks every listed node
    Set_generic_sched_check();
    for (int n : {4, 9, 17})
        EXPECT_EQ(Db_getval(octl_gsp_case_lites, DB_IDX_POINT, n), 2) << n;
    Set_generic_sched_check();
    for (int n : {4, 9, 17})
        EXPECT_EQ(Db_getval(octl_gsp_case_lites, DB_IDX_POINT, n), 0) << n;
    // A schedule of no node usage shows a blank and links nothing.
    Db_putval(0, gsp_usage, 2);
    Set_generic_sched_check();
    EXPECT_EQ(std::string(field_value.mmi_fld_text), " ");
    EXPECT_EQ(Db_getval(octl_gsp_case_lites, DB_IDX_POINT, 4), 0);
}

TEST_F(GspScreens, EnableAllAndListPages)
{
    Db_putval(0, gsp_count);
    Focus(0, 0, 1);
    Enable_disable_all_GSP();   // no schedules: nothing
    Db_putval(31, gsp_count);
    Enable_disable_all_GSP();
    for (int g : {1, 31})
        EXPECT_EQ(Db_getval(gsp_confirmed, g), 1) << g;
    EXPECT_EQ(Db_getval(gsp_confirmed, 32), 0);
    Focus(0, 0, 0);
    Enable_disable_all_GSP();
    EXPECT_EQ(Db_getval(gsp_confirmed, 31), 0);
    Init_GSP_list();
    EXPECT_EQ(flds_per_page, 15);
    EXPECT_EQ(total_pages, 3);
}

}  // namespace

namespace {

// The schedule and holiday screens reached by keys from the main menu's Energy entry.
class GspKeys : public GspScreens {
protected:
    void SetUp() override
    {
        GspScreens::SetUp();
        Set_auth(0);
    }
    static constexpr int ENTRY_METERS = 2, ENTRY_METER_CONFIG = 3, ENTRY_SCHEDULES = 5, ENTRY_HOLIDAYS = 6;

    // Field nodes as the set-up leaves them: the generic nodes of cases 1-4 of suction group 1 in
    // rack 1 (tagged with their rack and group), cases 1-3 with a case controller's device, case 4
    // with a device that takes no schedule commands; and the generic node of HVAC unit 1.
    static constexpr int32_t CASE_SLOT = 1, UNSCHEDULED_SLOT = 2;
    std::vector<int32_t> case_nodes;
    int32_t unscheduled_node = 0, hvac_node = 0;
    void Nodes()
    {
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = 1;
        pv::rfct_num_of_circuits(0) = 4;
        Dev_slot_define(CASE_SLOT, "CASE", DEV_CATEGORY1_EVAPORATOR, 0);
        Dev_slot_define(UNSCHEDULED_SLOT, "IOMOD", DEV_CATEGORY1_PACK, 0);
        for (int32_t c = 1; c <= 4; ++c) {
            ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfgn_addr, 1, c, 1), DB_AOK);
            const int32_t node = Db_getval(rfgn_addr, 1, c, 1);
            ASSERT_GT(node, 0);
            pv::raw::octl_generic_file_idx(node - 1) = static_cast<uint8_t>(c < 4 ? CASE_SLOT : UNSCHEDULED_SLOT);
            if (c < 4)
                case_nodes.push_back(node);
            else
                unscheduled_node = node;
        }
        pv::hvac_num_of_ahu() = 1;
        pv::hvac_ahu_exists(0) = 1;
        ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, hvgn_addr, 1), DB_AOK);
        hvac_node = Db_getval(hvgn_addr, 1);
        ASSERT_GT(hvac_node, 0);
        pv::raw::octl_generic_file_idx(hvac_node - 1) = CASE_SLOT;
    }
    // From the schedule list, schedule g's settings, then its node list.
    static void To_schedule_nodes(int32_t g)
    {
        Energy_entry(ENTRY_SCHEDULES);
        ASSERT_EQ(current_screen_moi, SCN_14_0001);
        for (int32_t i = 0; i < g; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_14_0101);
        constexpr int MAX_FIELDS = 40;
        for (int i = 0; i < MAX_FIELDS && screen_fields[current_location].target_id != SCN_14_0102; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_14_0102);
    }
    static int32_t Link(int32_t pnum, int32_t node) { return Db_getval(pnum, DB_IDX_POINT, node); }
};

TEST_F(GspKeys, EnergyMenuOpensTheScheduleListAScheduleAndItsNodes)
{
    Db_putval(2, gsp_count);
    Db_putval(1, gsp_usage, 2);
    Energy_entry(ENTRY_SCHEDULES);
    ASSERT_EQ(current_screen_moi, SCN_14_0001);
    EXPECT_TRUE(Screen_shows("Schedule 1"));
    EXPECT_TRUE(Screen_shows("Schedule 2"));
    // The count field first, then the schedules: the second schedule opens its settings.
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_14_0101);
    EXPECT_EQ(cur_dim[DK_GSP], 2);
    EXPECT_TRUE(Screen_shows("Case Light"));
}

TEST_F(GspKeys, DefrostSlotsSpreadByKeys)
{
    Db_putval(1, gsp_count);
    Db_putval(4, gsp_usage, 1);
    Slots(1, {600, 0, 0, 600});
    Energy_entry(ENTRY_SCHEDULES);
    Keys({KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_14_0101);
    // Name, use, control, enabled, slots, stagger, then Calc.
    for (int i = 0; i < 6; ++i)
        Key(KEY_DOWN);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(On_times(1, 4), (std::vector<int>{600, 1200, 1800, 0}));
    EXPECT_TRUE(Screen_shows("Change accepted"));
}

TEST_F(GspKeys, ServiceDialogEnablesAndDisablesEverySchedule)
{
    Db_putval(3, gsp_count);
    Energy_entry(ENTRY_SCHEDULES);
    ASSERT_EQ(current_screen_moi, SCN_14_0001);
    // The Service row is the last field: up from the count field wraps there or, without a wrap,
    // the rows below lead to it.
    for (int i = 0; i < 4; ++i)
        Key(KEY_DOWN);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(dialog_screen, SCN_99_0400);
    Key(KEY_ENTER);   // Enable All
    Mmi_refresh_screen();
    for (int g = 1; g <= 3; ++g)
        EXPECT_EQ(Db_getval(gsp_confirmed, g), 1) << g;
    EXPECT_EQ(dialog_screen, 0);
}

TEST_F(GspKeys, AllNodesRowByKeysLinksThenUnlinksEveryListedNode)
{
    Nodes();
    Db_putval(2, gsp_count);
    Db_putval(1, gsp_usage, 2);   // schedule 2 drives case lighting
    To_schedule_nodes(2);
    // The case controllers are listed; the node whose device takes no commands and the HVAC
    // unit's node are not.
    EXPECT_EQ(Db_getval(list_count), 3);
    EXPECT_EQ(screen_fields[current_location].ordinal, 0) << "the focus starts on All Nodes";
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    for (int32_t node : case_nodes)
        EXPECT_EQ(Link(octl_gsp_case_lites, node), 2) << node;
    EXPECT_EQ(Link(octl_gsp_case_lites, unscheduled_node), 0);
    EXPECT_EQ(Link(octl_gsp_case_lites, hvac_node), 0);
    const std::string linked = Row(6);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    for (int32_t node : case_nodes)
        EXPECT_EQ(Link(octl_gsp_case_lites, node), 0) << node;
    EXPECT_NE(Row(6), linked) << "the node's mark follows its link";
    // A node row links its node alone.
    Keys({KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(Link(octl_gsp_case_lites, case_nodes[0]), 2);
    EXPECT_EQ(Link(octl_gsp_case_lites, case_nodes[1]), 0);
}

TEST_F(GspKeys, NightSetbackNodeListTakesInTheHvacUnits)
{
    Nodes();
    Db_putval(1, gsp_count);
    Db_putval(2, gsp_usage, 1);   // night set-back
    To_schedule_nodes(1);
    EXPECT_EQ(Db_getval(list_count), 5) << "every case's node and the HVAC unit's";
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(Link(octl_gsp_nite_setbk, hvac_node), 1);
    EXPECT_EQ(Link(octl_gsp_nite_setbk, unscheduled_node), 1);
}

TEST_F(GspKeys, HolidaysByKeysConfigureAndClear)
{
    Energy_entry(ENTRY_HOLIDAYS);
    ASSERT_EQ(current_screen_moi, SCN_14_0201);
    Keys({'3', KEY_ENTER});
    Mmi_refresh_screen();
    for (int h = 1; h <= HOLIDAYS; ++h)
        EXPECT_EQ(Db_getval(syst_hol_config, h), h <= 3 ? 1 : 0) << h;
    Keys({'9', KEY_ENTER});   // out of range: nothing changes
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(syst_hol_config, 3), 1);
    EXPECT_EQ(Db_getval(syst_hol_config, 4), 0);
}

// A holiday's dates typed at the keypad as a technician types them: each date is taken and shown
// as typed, and the period is weighed whole when the focus leaves the holiday (Christmas Day to
// Boxing Day typed in field order passes through 25 January to 1 January, which does not stand).
// Holidays 1 and 2 are new: they stand at 1 January to 1 January.
class HolidayKeys : public GspKeys {
protected:
    void SetUp() override
    {
        GspKeys::SetUp();
        Db_putval(1, syst_hol_config, 1);
        Db_putval(1, syst_hol_config, 2);
        Energy_entry(ENTRY_HOLIDAYS);
        ASSERT_EQ(current_screen_moi, SCN_14_0201);
    }
    // The screen's fields: the count, then each holiday's name, start day and month, end day and
    // month (holiday 1's from field 2, holiday 2's from field 10).
    static constexpr uint8_t COUNT = 0, NAME_1 = 2, START_DAY = 3, START_MONTH = 4, END_DAY = 5, END_MONTH = 6,
                             NAME_2 = 10;
    static constexpr int32_t START_ROW = 7, END_ROW = 8, DAY_COL = 18, MONTH_COL = 23, DATE_WIDTH = 3;
    // By the arrows as a technician walks the screen: Up or Down to the field's row, then Left or
    // Right along it.
    static void Move_to(uint8_t field)
    {
        const auto row = [](uint8_t at) { return screen_fields[at].row; };
        const auto col = [](uint8_t at) { return screen_fields[at].col; };
        for (int i = 0; i < 20 && row(current_location) != row(field); ++i)
            Key(row(current_location) < row(field) ? KEY_DOWN : KEY_UP);
        for (int i = 0; i < 20 && col(current_location) != col(field); ++i)
            Key(col(current_location) < col(field) ? KEY_RIGHT : KEY_LEFT);
        ASSERT_EQ(current_location, field);
    }
    // The digits of value and Enter, then the moment in which the focus moves on by itself.
    static void Type_entry(int value)
    {
        for (char c : std::to_string(value))
            Key(c);
        Key(KEY_ENTER);
        Advance(1000);
    }
    static std::vector<int> Stored(int h)
    {
        return {Db_getval(syst_hol_start_day, h), Db_getval(syst_hol_start_month, h), Db_getval(syst_hol_end_day, h),
                Db_getval(syst_hol_end_month, h)};
    }
    static std::vector<int> Shown()
    {
        auto at = [](int32_t row, int32_t col) { return std::stoi(Row(row).substr(col, DATE_WIDTH)); };
        return {at(START_ROW, DAY_COL), at(START_ROW, MONTH_COL), at(END_ROW, DAY_COL), at(END_ROW, MONTH_COL)};
    }
    static std::string Message() { return msg_line.text; }
    static bool Message_empty() { return Message().find_first_not_of(' ') == std::string::npos; }
    static void Store(int h, const std::vector<int>& period)
    {
        const uint16_t pnums[] = {syst_hol_start_day, syst_hol_start_month, syst_hol_end_day, syst_hol_end_month};
        for (size_t i = 0; i < period.size(); ++i)
            ASSERT_EQ(Db_putval(period[i], pnums[i], h), DB_AOK);
    }
    const std::vector<int> NEW_HOLIDAY{1, 1, 1, 1}, CHRISTMAS{25, 12, 26, 12};
};

TEST_F(HolidayKeys, ChristmasAndBoxingDayTypedInFieldOrderAreStoredWhenTheFocusLeavesTheHoliday)
{
    Move_to(START_DAY);
    // 25 Enter, 12, 26, 12: the focus moves on to the next date after each.
    for (int value : CHRISTMAS) {
        Type_entry(value);
        EXPECT_EQ(Message().find_first_not_of(' '), std::string::npos) << "refused " << value << ": " << Message();
    }
    EXPECT_EQ(Shown(), CHRISTMAS) << "the dates show as typed";
    EXPECT_EQ(Stored(1), NEW_HOLIDAY) << "held until the holiday is complete";
    Move_to(NAME_2);
    Mmi_refresh_screen();
    EXPECT_EQ(Stored(1), CHRISTMAS);
    EXPECT_EQ(Shown(), CHRISTMAS);
    EXPECT_EQ(Stored(2), NEW_HOLIDAY);
}

TEST_F(HolidayKeys, DatesTypedInAnyOrderAreStoredWhenTheHolidayIsLeftByAnyWay)
{
    const struct {
        const char* how;
        std::vector<uint8_t> order;   // the fields in the order they are typed
        int32_t leave_key;            // after the last date: Up/Down walk to another holiday, or a key
    } cases[] = {
        {"reverse order, then up to the count", {END_MONTH, END_DAY, START_MONTH, START_DAY}, KEY_UP},
        {"months first, then Esc", {START_MONTH, END_MONTH, END_DAY, START_DAY}, KEY_ESC},
        {"field order, then Home", {START_DAY, START_MONTH, END_DAY, END_MONTH}, KEY_HOME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        for (uint16_t pnum : {syst_hol_start_day, syst_hol_start_month, syst_hol_end_day, syst_hol_end_month})
            Db_putval(1, pnum, 1);
        if (current_screen_moi != SCN_14_0201)
            Energy_entry(ENTRY_HOLIDAYS);
        for (uint8_t field : c.order) {
            Move_to(field);
            Type_entry(CHRISTMAS[field - START_DAY]);
        }
        EXPECT_EQ(Stored(1), NEW_HOLIDAY);
        if (c.leave_key == KEY_UP)
            Move_to(COUNT);
        else
            Key(c.leave_key);
        Mmi_refresh_screen();
        EXPECT_EQ(Stored(1), CHRISTMAS);
    }
}

TEST_F(HolidayKeys, AnImpossiblePeriodIsRefusedWithItsReasonWhenTheHolidayIsLeft)
{
    const struct {
        const char* how;
        std::vector<int> period;
        int32_t leave_key;
        const char* reason;
    } cases[] = {
        {"ends before it starts", {26, 12, 25, 12}, KEY_DOWN, "The holiday must end after it starts"},
        {"31 February", {31, 2, 28, 3}, KEY_ESC, "No such day in the start month"},
        {"31 April", {1, 4, 31, 4}, KEY_PGDN, "No such day in the end month"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Move_to(START_DAY);
        for (int value : c.period)
            Type_entry(value);
        EXPECT_EQ(Shown(), c.period);
        if (c.leave_key == KEY_DOWN)
            Move_to(NAME_2);
        else
            Key(c.leave_key);
        Mmi_refresh_screen();
        EXPECT_EQ(Message().substr(0, std::string(c.reason).size()), c.reason);
        EXPECT_EQ(Stored(1), NEW_HOLIDAY) << "nothing stored";
        EXPECT_EQ(Shown(), NEW_HOLIDAY) << "the stored period shows again";
        EXPECT_EQ(current_screen_moi, SCN_14_0201) << "a refusal keeps the screen, its reason to be read";
        EXPECT_EQ(page_num, 1);
    }
}

// The arrows move by row and along it, as on every screen: Up and Down to the date drawn above or
// below, Left and Right between a date's day and month.  The move after an entry still takes a
// date's day, then its month (the field-order typing above).
TEST_F(HolidayKeys, ArrowsMoveByRowAndAlongTheRow)
{
    const struct {
        uint8_t from;
        int32_t key;
        uint8_t to;
    } cases[] = {
        {START_DAY, KEY_DOWN, END_DAY},      {END_DAY, KEY_UP, START_DAY},       {START_MONTH, KEY_DOWN, END_MONTH},
        {END_MONTH, KEY_UP, START_MONTH},    {START_DAY, KEY_RIGHT, START_MONTH}, {START_MONTH, KEY_LEFT, START_DAY},
        {END_DAY, KEY_RIGHT, END_MONTH},     {END_MONTH, KEY_LEFT, END_DAY},     {START_DAY, KEY_UP, NAME_1},
        {START_DAY, KEY_LEFT, START_DAY},    {START_MONTH, KEY_RIGHT, START_MONTH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "field " << int(c.from) << " key " << c.key);
        Move_to(c.from);
        Key(c.key);
        EXPECT_EQ(current_location, c.to);
    }
    // Up from the end day to mend Christmas's start day: the day typed goes to the start day.
    Store(1, CHRISTMAS);
    Move_to(END_DAY);
    Key(KEY_UP);
    Type_entry(24);
    Move_to(COUNT);
    Mmi_refresh_screen();
    EXPECT_EQ(Stored(1), (std::vector<int>{24, 12, 26, 12}));
}

// Only the dates typed are written when the holiday is left: a date another user stored
// meanwhile (the web's holiday form, the Session) stays, and the period is weighed with it.
TEST_F(HolidayKeys, OnlyTheDatesTypedAreWrittenBesideAnotherUsersChange)
{
    const struct {
        const char* how;
        uint8_t field;                // the one date typed at the keypad
        int value;
        uint16_t other_pnum;          // the date the other user stores meanwhile
        int other_value;
        std::vector<int> stored;      // the period stored after Home
        const char* reason;           // the refusal, null when it stands
    } cases[] = {
        {"start day typed, end day stored by another", START_DAY, 24, syst_hol_end_day, 27, {24, 12, 27, 12}, nullptr},
        {"end day typed, start month stored by another", END_DAY, 28, syst_hol_start_month, 11, {25, 11, 28, 12},
         nullptr},
        {"end day typed that the other's end month lacks", END_DAY, 31, syst_hol_end_month, 11, {25, 12, 26, 11},
         "No such day in the end month"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Store(1, CHRISTMAS);
        Store(2, CHRISTMAS);
        if (current_screen_moi != SCN_14_0201)
            Energy_entry(ENTRY_HOLIDAYS);
        Move_to(c.field);
        Type_entry(c.value);
        ASSERT_EQ(Db_putval(c.other_value, c.other_pnum, 1), DB_AOK);
        Key(KEY_HOME);
        Mmi_refresh_screen();
        EXPECT_EQ(Stored(1), c.stored);
        EXPECT_EQ(Stored(2), CHRISTMAS) << "the next holiday is untouched";
        if (c.reason) {
            EXPECT_EQ(Message().substr(0, std::string(c.reason).size()), c.reason);
        }
    }
}

// The reason a holiday was refused stays while it is read, and goes when the technician moves on
// or types the next date.
TEST_F(HolidayKeys, ARefusalsReasonGoesWhenTheTechnicianMovesOnOrTypesAgain)
{
    const std::string reason = "The holiday must end after it starts";
    const std::vector<int> backwards{26, 12, 25, 12};
    // Left by Down to the next holiday: refused there; Down again to its start day clears it.
    Move_to(START_DAY);
    for (int value : backwards)
        Type_entry(value);
    Move_to(NAME_2);
    Mmi_refresh_screen();
    ASSERT_EQ(Message().substr(0, reason.size()), reason);
    Key(KEY_DOWN);
    Mmi_refresh_screen();
    EXPECT_TRUE(Message_empty()) << Message();
    // 31 February refused by Esc, the focus stays on the holiday's end day: the next date typed
    // there clears it.
    const std::string no_day = "No such day in the start month";
    Move_to(START_DAY);
    for (int value : {31, 2})
        Type_entry(value);
    ASSERT_EQ(current_location, END_DAY);
    Key(KEY_ESC);
    Mmi_refresh_screen();
    ASSERT_EQ(Message().substr(0, no_day.size()), no_day);
    ASSERT_EQ(current_screen_moi, SCN_14_0201);
    ASSERT_EQ(current_location, END_DAY);
    for (char c : std::string("5"))
        Key(c);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_TRUE(Message_empty()) << Message();
}

// What the keypad holds is weighed before the keypad's time-out leaves the screen: the period is
// stored while the user still has the level to store it.
TEST_F(HolidayKeys, TheKeypadsTimeOutStoresTheHeldPeriod)
{
    Move_to(START_DAY);
    for (int value : CHRISTMAS)
        Type_entry(value);
    ASSERT_EQ(Stored(1), NEW_HOLIDAY);
    Send_timer_msg(MMIT_ID, mmi_idle_timer);
    Run_all_pending_tasks();
    EXPECT_EQ(Stored(1), CHRISTMAS);
    EXPECT_EQ(Stored(2), NEW_HOLIDAY);
}

}  // namespace
