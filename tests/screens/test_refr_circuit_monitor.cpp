// The status of a circuit whose cases the controller watches with its own sensors and inputs
// (screen "Circuit status"): the case state, its points with address and value in their units,
// the alarms of those points, and Start and Cancel of the monitoring alarms' inhibit, by keys.
#include <gtest/gtest.h>

#include <string>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/keycodes.h"
#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t SG = 1, CT = 1, CA = 1;
constexpr int32_t INHIBIT_NONE = 0, INHIBIT_WAIT = 2;
// A list field's choice is taken and the focus moves on a moment after Enter.
constexpr int32_t LIST_CHOICE_SETTLE_MS = 1000;

class CircuitMonitor : public PanelTest {
protected:
    // Rack A, one suction group, one circuit of the controller's own I/O named "Dairy" with its
    // case sensor at 38 degrees and a defrost monitoring input; the circuit's screen open.
    void Open_status()
    {
        ASSERT_EQ(Db_puts("A", refr_racks_id, 1), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, SG), DB_AOK);
        ASSERT_EQ(Db_putval(0, rfct_type, SG, CT), DB_AOK);
        ASSERT_EQ(Db_puts("Dairy", rfct_edited_name, SG, CT), DB_AOK);
        pv::raw::rfct_num_of_sensors_per_circ(SG - 1, CT - 1) = 1;
        case_temp = Plant_point(rfct_case_temp, SG, CT, CA);
        defrost_input = Plant_point(rfct_mon_defr_oi, SG, CT);
        ASSERT_NE(case_temp, 0);
        ASSERT_NE(defrost_input, 0);
        Plant_set_anlg(case_temp, 38.0f);
        cur_dim[DK_RK] = 1;
        cur_dim[DK_SG] = SG;
        cur_dim[DK_CT] = CT;
        cur_dim[DK_CA] = CA;
        Show(SCN_01_0267);
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_01_0267);
    }
    static std::string Lcd()
    {
        std::string all;
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            all += Row(r) + "\n";
        return all;
    }
    // Enter on the button that reads `text`, reached by keys from the focus; false when the keys
    // do not reach it.
    static bool Press_button(const char* text)
    {
        for (int32_t key : {KEY_NONE, KEY_UP, KEY_UP, KEY_UP, KEY_RIGHT, KEY_LEFT}) {
            if (key != KEY_NONE) {
                Key(key);
                Mmi_refresh_screen();
            }
            if (Row_at_focus().find(text) != std::string::npos) {
                Key(KEY_ENTER);
                Mmi_refresh_screen();
                return true;
            }
        }
        return false;
    }
    static std::string Row_at_focus()
    {
        const SCREEN_FIELD& f = screen_fields[current_location];
        return Row(f.row).substr(f.col, f.width);
    }
    int32_t case_temp = 0, defrost_input = 0;
};

TEST_F(CircuitMonitor, ShowsTheCircuitsStateItsPointsAndTheirAlarms)
{
    Open_status();
    const std::string lcd = Lcd();
    for (const char* text : {"Dairy", "Status", "Case temp", "38.0", "Monitor defrost input", "Action"})
        EXPECT_NE(lcd.find(text), std::string::npos) << "no \"" << text << "\"\n" << lcd;
    EXPECT_EQ(lcd.find("Uncfg"), std::string::npos) << "the circuit has points\n" << lcd;
    EXPECT_NE(lcd.find("High Temperature"), std::string::npos) << "the case sensor's alarms\n" << lcd;
}

TEST_F(CircuitMonitor, StartAndCancelTheMonitoringAlarmsInhibit)
{
    Open_status();
    EXPECT_EQ(Lcd().find("Start"), std::string::npos) << "no case alarm to inhibit yet\n" << Lcd();
    // The case's High Temperature alarm (the second row of the alarm list) set to Normal.
    Key(KEY_DOWN);
    for (int32_t key : {KEY_TOGGLE, KEY_DOWN, KEY_DOWN, KEY_ENTER})
        Key(key);
    Advance(LIST_CHOICE_SETTLE_MS);
    Refresh_request(REFRESH_REDRAW);
    Mmi_refresh_screen();
    ASSERT_NE(Lcd().find("High Temperature   Normal"), std::string::npos) << Lcd();
    ASSERT_EQ(pv::rfct_mon_pt_alrm_inhibit(SG - 1, CT - 1), INHIBIT_NONE);
    ASSERT_NE(Lcd().find("Start"), std::string::npos) << Lcd();
    EXPECT_EQ(Lcd().find("Cancel"), std::string::npos) << "nothing to cancel yet\n" << Lcd();
    ASSERT_TRUE(Press_button("Start")) << Lcd();
    EXPECT_EQ(pv::rfct_mon_pt_alrm_inhibit(SG - 1, CT - 1), INHIBIT_WAIT);
    Refresh_request(REFRESH_REDRAW);
    Mmi_refresh_screen();
    EXPECT_NE(Lcd().find("Inhibit wait"), std::string::npos) << Lcd();
    ASSERT_TRUE(Press_button("Cancel")) << Lcd();
    EXPECT_EQ(pv::rfct_mon_pt_alrm_inhibit(SG - 1, CT - 1), INHIBIT_NONE);
}

}  // namespace
