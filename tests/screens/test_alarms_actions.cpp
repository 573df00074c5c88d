// Alarm routing and the alarm relays by keys: Alarms -> Alarm Configuration -> Alarm Action shows
// one line per alarm output with the actions it follows, Page Down its delays and how it stops;
// Alarms -> Alarm Service -> Alarm Relays lists the ten alarm relays for hand control.
#include <gtest/gtest.h>

#include <string>

#include "db/changes/chg_common.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/mmiid.h"
#include "tests/screens/panel_test.h"

namespace {

constexpr int32_t FOLLOW_X = 1;          // "X" of the list "-", "X", "D", "N"
constexpr int32_t ACTIONS = 8;
constexpr int32_t CONNECTION_OUTPUT = 14, LAST_OUTPUT = 21;
constexpr int32_t OVERRIDE_AUTO = 0, OVERRIDE_MANUAL = 2;

class AlarmActions : public PanelTest {
protected:
    // Alarms -> Alarm Configuration -> Alarm Action.
    static void To_routing()
    {
        Key(KEY_HOME);
        Open(SCN_04_0001);
        Open(SCN_04_0002);
        Open(SCN_04_0301);
    }
    // From the first line's first action: Down to output `output`, Right to action `action`.
    static void Focus_cell(int32_t output, int32_t action)
    {
        for (int32_t i = 1; i < output; ++i)
            Key(KEY_DOWN);
        for (int32_t i = 1; i < action; ++i)
            Key(KEY_RIGHT);
        ASSERT_EQ(screen_fields[current_location].bnum, output);
        ASSERT_EQ(screen_fields[current_location].ordinal, action);
    }
    static bool Shows(const std::string& text)
    {
        for (int32_t r = 0; r < 24; ++r)
            if (Row(r).find(text) != std::string::npos)
                return true;
        return false;
    }
    // The field of parameter pnum on the line of output `output`.
    static int32_t Field_of(uint16_t pnum, int32_t output)
    {
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            if (screen_fields[i].pnum == pnum && screen_fields[i].ordinal == output)
                return i;
        return -1;
    }
};

// Each cell of the routing table sets how its own output follows its own action, and no other.
TEST_F(AlarmActions, ACellChosenRoutesItsOutputForItsAction)
{
    const struct {
        int32_t output, action;
    } cases[] = {{1, 1}, {CONNECTION_OUTPUT, ACTIONS}, {LAST_OUTPUT, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "output " << c.output << " action " << c.action);
        To_routing();
        ASSERT_EQ(current_screen_moi, SCN_04_0301);
        Focus_cell(c.output, c.action);
        int32_t before[LAST_OUTPUT + 1][ACTIONS + 1] = {};
        for (int32_t o = 1; o <= LAST_OUTPUT; ++o)
            for (int32_t a = 1; a <= ACTIONS; ++a)
                before[o][a] = Db_getval(acfg_action_sel, o, a);
        // "+" opens the list, Down moves to "X", Enter takes it.
        Key(KEY_PLUS);
        Key(KEY_DOWN);
        Key(KEY_ENTER);
        EXPECT_EQ(Db_getval(acfg_action_sel, c.output, c.action), FOLLOW_X);
        int32_t changed = 0;
        for (int32_t o = 1; o <= LAST_OUTPUT; ++o)
            for (int32_t a = 1; a <= ACTIONS; ++a)
                changed += Db_getval(acfg_action_sel, o, a) != before[o][a] ? 1 : 0;
        EXPECT_EQ(changed, 1);
        ASSERT_EQ(Db_putval(0, acfg_action_sel, c.output, c.action), DB_AOK);
    }
}

// The second page: a routed dial-out connection is named through its phone entry and may not
// repeat; a delay typed lands on its own output.
TEST_F(AlarmActions, SecondPageNamesConnectionsAndKeepsThemFromRepeating)
{
    ASSERT_EQ(Db_putval(FOLLOW_X, acfg_action_sel, CONNECTION_OUTPUT, 1), DB_AOK);
    ASSERT_EQ(Db_puts("Office", comm_phone_name, CONNECTION_OUTPUT - 12), DB_AOK);
    To_routing();
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_04_0302);
    EXPECT_TRUE(Shows("Office"));
    const int32_t stop_connection = Field_of(acfg_action_stop, CONNECTION_OUTPUT);
    const int32_t stop_last = Field_of(acfg_action_stop, LAST_OUTPUT);
    ASSERT_GE(stop_connection, 0);
    ASSERT_GE(stop_last, 0);
    EXPECT_EQ(screen_fields[stop_connection].phrase_id, LIS_ALARM_ACTION_STOP_NOT_VOZ);
    EXPECT_EQ(screen_fields[stop_last].phrase_id, LIS_ALARM_ACTION_STOP);
    // The routed connection's delay, typed on its own line: Down to the line, Right to the delay.
    for (int32_t i = 0; i < LAST_OUTPUT && screen_fields[current_location].ordinal != CONNECTION_OUTPUT; ++i)
        Key(KEY_DOWN);
    ASSERT_EQ(screen_fields[current_location].ordinal, CONNECTION_OUTPUT);
    Key(KEY_RIGHT);
    ASSERT_EQ(screen_fields[current_location].pnum, acfg_action_dly);
    Key(KEY_ENTER);
    Type("45");
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(acfg_action_dly, CONNECTION_OUTPUT), 45);
    EXPECT_NE(Db_getval(acfg_action_dly, CONNECTION_OUTPUT - 1), 45);
}

// Alarm Relays lists the alarm relays by name; a relay set to manual there is under hand
// control, and All to Auto gives every relay back.
TEST_F(AlarmActions, AlarmRelaysTakeHandControlAndGiveItBack)
{
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, glob_alarm_relay, 1), DB_AOK);
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, glob_alarm_relay, 2), DB_AOK);
    const int32_t horn = Db_getval(glob_alarm_relay, 1), light = Db_getval(glob_alarm_relay, 2);
    ASSERT_GT(horn, 0);
    ASSERT_GT(light, 0);
    ASSERT_EQ(Db_puts("Horn", digi_name, DB_IDX_POINT, horn), DB_AOK);
    ASSERT_EQ(Db_puts("Beacon", digi_name, DB_IDX_POINT, light), DB_AOK);
    Key(KEY_HOME);
    Open(SCN_04_0001);
    Open(SCN_04_0201);
    Open(SCN_04_0202);
    EXPECT_TRUE(Shows("Horn"));
    EXPECT_TRUE(Shows("Beacon"));
    // The second relay's line: "+" opens the list, Down to manual, Enter.
    Key(KEY_DOWN);
    Key(KEY_PLUS);
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, horn), OVERRIDE_AUTO);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, light), OVERRIDE_MANUAL);
    // All to Auto, below the list.
    for (int32_t i = 0; i < 12; ++i)
        Key(KEY_DOWN);
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, light), OVERRIDE_AUTO);
}

// The alarm outputs' enable inputs beside the relays: each input listed by name, and one set to
// Manual Off there is the only one under hand control.
TEST_F(AlarmActions, AlarmEnableInputsTakeHandControlOneByOne)
{
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, glob_oab_enable_oi, 1), DB_AOK);
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, glob_oab_enable_oi, 2), DB_AOK);
    const int32_t key_switch = Db_getval(glob_oab_enable_oi, 1), door = Db_getval(glob_oab_enable_oi, 2);
    ASSERT_GT(key_switch, 0);
    ASSERT_GT(door, 0);
    ASSERT_EQ(Db_puts("Key switch", digi_name, DB_IDX_POINT, key_switch), DB_AOK);
    ASSERT_EQ(Db_puts("Back door", digi_name, DB_IDX_POINT, door), DB_AOK);
    Key(KEY_HOME);
    Open(SCN_04_0001);
    Open(SCN_04_0201);
    Open(SCN_04_0203);
    EXPECT_TRUE(Shows("Key switch"));
    EXPECT_TRUE(Shows("Back door"));
    // The first input: "+" opens the list, Down twice to Manual Off, Enter.
    Keys({KEY_PLUS, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, key_switch), OVERRIDE_MANUAL);
    EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, key_switch), 0);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, door), OVERRIDE_AUTO);
}

}  // namespace
