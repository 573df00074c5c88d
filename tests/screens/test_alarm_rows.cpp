// The alarm set-up rows: the output lines with their routing, delay, duration and stop columns,
// output names and labels, the countdowns, the service messages' clear button, and the rows of
// a node's alarm list.
#include "tests/screens/screens_test.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "screens/alarms/alarmrows.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class AlarmRows : public ScreensTest {
protected:
    static FIELD_CTX Row(uint16_t index2, DIMS_VECTOR* sel = nullptr)
    {
        FIELD_CTX f{};
        f.index2 = index2;
        f.selection = sel;
        f.min = FIELD_NO_MIN;
        f.max = FIELD_NO_MAX;
        return f;
    }
    static std::string Text(void (*fn)(FIELD_CTX*), FIELD_CTX f)
    {
        fn(&f);
        return f.value_raw;
    }
    static bool Ends_with(const std::string& s, const std::string& end)
    {
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    }
};
}  // namespace

TEST_F(AlarmRows, OutputLinesAndHeading)
{
    // Output 1 routed by its first action: delay 5 minutes, duration 3 seconds, stop by time.
    Db_putval(1, acfg_action_sel, 1, 1);
    Db_putval(5, acfg_action_dly, 1);
    Db_putval(1, acfg_action_dly_uom, 1);
    Db_putval(3, acfg_action_dur, 1);
    Db_putval(0, acfg_action_dur_uom, 1);
    Db_putval(0, acfg_action_stop, 1);
    const std::string one = Text(Get_alarm_output_line, Row(1));
    EXPECT_TRUE(Ends_with(one, std::string("5") + List_entry_text(LIS_S_M, 1) + "   3" + List_entry_text(LIS_S_M, 0) +
                                   "   " + List_entry_text(LIS_ALARM_ACTION_STOP, 0)))
        << "[" << one << "]";
    EXPECT_EQ(one.rfind(List_entry_text(LIS_DASH_X_D_N, 1), 0), 0u) << one;
    // Stopped by acknowledge: no duration.
    Db_putval(1, acfg_action_stop, 1);
    EXPECT_NE(Text(Get_alarm_output_line, Row(1)).find("5m   ---  "), std::string::npos)
        << Text(Get_alarm_output_line, Row(1));
    // An output routed by nothing: "---" in delay, duration and stop.
    for (int32_t k = 1; k <= 8; ++k)
        Db_putval(0, acfg_action_sel, 2, k);
    EXPECT_TRUE(Ends_with(Text(Get_alarm_output_line, Row(2)), "---  ---  ---")) << Text(Get_alarm_output_line, Row(2));
    // A phone output shows no duration.
    Db_putval(1, acfg_action_sel, 14, 3);
    Db_putval(0, acfg_action_stop, 14);
    EXPECT_NE(Text(Get_alarm_output_line, Row(14)).find("---  " + std::string(List_entry_text(LIS_ALARM_ACTION_STOP, 0))),
              std::string::npos);
    // The heading has the same layout.
    const std::string heading = Text(Get_alarm_output_heading, Row(0));
    const std::string action = Phrase_text(FPH_Action);
    EXPECT_EQ(heading.rfind(action, 0), 0u);
    EXPECT_EQ(heading.find(Phrase_text(FPH_Del)), action.size() < 10 ? 10u : action.size()) << heading;
    // Outputs outside 1-21 show nothing.
    EXPECT_EQ(Text(Get_alarm_output_line, Row(22)), "");
}

TEST_F(AlarmRows, OutputNamesLabelsAndCountdowns)
{
    Db_puts("Siren", acfg_action_use, 3);
    EXPECT_EQ(Text(Get_alarm_output_name, Row(3)), "Siren");
    EXPECT_EQ(Text(Label_alarm_output_use, Row(3)), "Siren");
    // A relay given no use is named by its letter, so that its row never goes unlabelled.
    Db_puts("", acfg_action_use, 2);
    EXPECT_EQ(Text(Label_alarm_output_use, Row(2)), Text(Label_relay_letter, Row(2)));
    EXPECT_NE(Text(Label_alarm_output_use, Row(2)), "");
    // By the vector's output when the row names none.
    DIMS_VECTOR sel{};
    sel[DK_AACMP] = 3;
    EXPECT_EQ(Text(Get_alarm_output_name, Row(0, &sel)), "Siren");
    // Unnamed phone 14, network 17, printer, internal relay; a named phone.
    EXPECT_EQ(Text(Get_alarm_output_name, Row(14)), "Phone 2");
    EXPECT_EQ(Text(Get_alarm_output_name, Row(17)), std::string(Phrase_text(FPH_Network_PCTD)).replace(
                                                         std::string(Phrase_text(FPH_Network_PCTD)).find("%d"), 2, "2"));
    EXPECT_EQ(Text(Get_alarm_output_name, Row(20)), Phrase_text(FPH_Printer));
    EXPECT_EQ(Text(Get_alarm_output_name, Row(21)), Phrase_text(FPH_Int_relay));
    Db_puts("Manager", comm_phone_name, 1);
    EXPECT_EQ(Text(Get_alarm_output_name, Row(13)), "Manager");
    EXPECT_EQ(Text(Get_alarm_output_name, Row(22)), "");
    EXPECT_EQ(Text(Get_alarm_output_name, Row(0)), "");
    // Relay letters.
    EXPECT_EQ(Text(Label_relay_letter, Row(1)), "Relay A");
    sel[DK_AACMP] = 2;
    EXPECT_EQ(Text(Label_relay_letter_vec, Row(0, &sel)), "Relay B");
    FIELD_CTX phone = Row(15);
    phone.domain = FPH_Phone_PCTD;
    EXPECT_EQ(Text(Label_phone_output, phone), "Phone 3");
    // The countdowns: stopped shows nothing; 125 s of suspension shows 02:05.
    pv::acfg_suspend_timer() = 1000000;
    EXPECT_EQ(Text(Label_alarm_suspend_countdown, Row(0)), "");
    pv::acfg_suspend_timer() = 125;
    EXPECT_EQ(Text(Label_alarm_suspend_countdown, Row(0)), std::string(Phrase_text(FPH_Suspended)) + " 02:05");
    pv::acfg_test_timer() = 3725;
    EXPECT_EQ(Text(Label_test_alarm_countdown, Row(0)), std::string(Phrase_text(FPH_Next_alarm)) + " 01:02:05");
    pv::acfg_test_timer() = 1000000;
    EXPECT_EQ(Text(Label_test_alarm_countdown, Row(0)), "");
    // The clear button empties the ten service messages.
    for (int32_t k = 1; k <= 10; ++k)
        Db_puts("Call service", comm_service_msg, k);
    FIELD_CTX button = Row(0);
    EXPECT_EQ(Put_clear_service_messages(&button), 0);
    char text[64] = "x";
    for (int32_t k = 1; k <= 10; ++k) {
        Db_gets(text, comm_service_msg, k);
        EXPECT_STREQ(text, "") << k;
    }
}

TEST_F(AlarmRows, NodeAlarmListRows)
{
    Db_putval(2, list_count);
    Db_putval(12, list_level, 1);
    Db_putval(0, list_nodetype, 1);
    FIELD_CTX f = Row(1);
    Get_list_level(&f);
    EXPECT_EQ(f.ival, 3);
    EXPECT_EQ(f.max, 255);
    // Node kinds 1 to 3 and an unknown kind.
    const int32_t lowered[] = {6, 12, 10, 0};
    for (int32_t kind = 1; kind <= 4; ++kind) {
        Db_putval(kind, list_nodetype, 1);
        f = Row(1);
        Get_list_level(&f);
        EXPECT_EQ(f.ival, lowered[kind - 1]) << kind;
    }
    Db_putval(4, list_action, 2);
    f = Row(2);
    Get_list_action(&f);
    EXPECT_EQ(f.ival, 4);
    EXPECT_EQ(f.min, 1);
    EXPECT_EQ(f.max, 8);
    // Entries beyond the list read 0.
    Db_putval(7, list_cycles, 3);
    f = Row(3);
    Get_list_cycles(&f);
    EXPECT_EQ(f.ival, 0);
    // A set point of kind 180 is shown whole in tenths.
    Db_putval(180, list_lkup, 1);
    Db_putfval(7.26f, list_setpoint, 1);
    f = Row(1);
    Get_list_setpoint(&f);
    EXPECT_EQ(f.ival, 73);
    EXPECT_EQ(f.value_kind, VK_INT);
    EXPECT_EQ(f.display_kind, DKIND_INTEGER);
    EXPECT_EQ(f.max, 0x7fffffff);
    // Any other kind is a float.
    Db_putval(3, list_lkup, 1);
    f = Row(1);
    Get_list_setpoint(&f);
    EXPECT_EQ(f.value_kind, VK_FLOAT);
    EXPECT_NEAR(f.fval, 7.3, 0.01);   // stored in tenths
    EXPECT_EQ(f.min, -32768);
    // The range of the row's list.
    f = Row(1);
    f.domain = LIS_RELAY;
    Get_list_range_value(&f);
    EXPECT_EQ(f.min, 13);
    EXPECT_EQ(f.max, 14);
    EXPECT_EQ(f.ival, 13);
}
