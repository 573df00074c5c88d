// A generic case controller whose description comes from the built-in device archive, as the
// evaporator list shows it: the node is given its device slot by a put, as the Session or the
// node screens do, and its case temperature shows in the display units with the device's
// decimals.
#include <gtest/gtest.h>

#include <string>

#include "db/dbput.h"
#include "db/dbdevslot.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "screens/common/evaplist.h"
#include "screens/refr/get_evap.h"
#include "tests/Mmi/content_seed.h"
#include "tests/screens/getters_test.h"

namespace {

constexpr int32_t NODE = 7, ADDRESS = 21;
constexpr int32_t CIRCUIT_GENERIC = 6;

class DevlibEvaporators : public Getters {
protected:
    static int32_t Find_row(const char* text)
    {
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            if (Row(r).find(text) != std::string::npos)
                return r;
        return -1;
    }
    static std::string Screen_text()
    {
        std::string s;
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            s += Row(r) + "\n";
        return s;
    }
    static std::string Line(int32_t entry)
    {
        char out[FV_TEXT_SIZE];
        return Format_evaporator_line(out, sizeof out, entry);
    }
};

TEST_F(DevlibEvaporators, TheArchivedCaseControllerIsListedInDisplayUnits)
{
    Rack(1, RFCT_TYPE_GENERIC);
    pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 1;
    Node(Bdpt_kind_number(BDPT_KIND_GN), NODE, ADDRESS, 0);
    pv::raw::rfgn_addr(0, 0, 0) = NODE;
    // Before the node has a device, the circuit has no evaporator to list.
    Init(ENF_Prepare_evaporator_list);
    EXPECT_EQ(evap_num - 1, 0);

    Db_puts("QZ2CC303_010x", octl_generic_device_id, 1);
    Db_puts("qz2cc303.edf", octl_generic_filename, 1);
    ASSERT_EQ(Db_putval(1, octl_generic_file_idx, DB_IDX_POINT, NODE), DB_AOK);
    ASSERT_EQ(device_slot_alarms[0].loaded, 1);
    EXPECT_EQ(pv::octl_generic_value(NODE - 1, device_slot[0].case_temp1 - 1), 380);

    Init(ENF_Prepare_evaporator_list);
    ASSERT_EQ(evap_num - 1, 1);
    Metric(false);
    const std::string fahrenheit = Line(1);
    EXPECT_NE(fahrenheit.find(" 38.0"), std::string::npos) << fahrenheit;
    Metric(true);
    const std::string celsius = Line(1);
    EXPECT_NE(celsius.find("  3.3"), std::string::npos) << celsius;
}

// The same controller as a user meets it: from the main menu by keys to rack A's evaporator list,
// whose line of the generic circuit shows the case temperature from the device's defaults, in
// degrees Fahrenheit and, after a switch of the display units, in degrees Celsius.
TEST_F(DevlibEvaporators, TheEvaporatorListReachedByKeysShowsTheDevicesValues)
{
    constexpr int32_t EVAPORATORS_ENTRY = 4;   // the rack menu's fifth entry
    constexpr int32_t SUPERVISOR = 0;          // the access level of a logged-on supervisor
    Db_puts("A", refr_racks_id, 1);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_puts("Low Temp", rfsg_name, 1);
    Db_putval(1, rfct_num_of_circuits, 1);
    Db_putval(CIRCUIT_GENERIC, rfct_type, 1, 1);
    Db_putval(1, rfgn_num_of_gn_in_circ, 1, 1);
    Node(Bdpt_kind_number(BDPT_KIND_GN), NODE, ADDRESS, rfgn_addr, 1, 1, 1);
    Db_puts("QZ2CC303_010x", octl_generic_device_id, 1);
    Db_puts("qz2cc303.edf", octl_generic_filename, 1);
    ASSERT_EQ(Db_putval(1, octl_generic_file_idx, DB_IDX_POINT, NODE), DB_AOK);
    ASSERT_EQ(device_slot_alarms[0].loaded, 1);
    // The refrigeration menu's cells as its start-up fills them: rack A and its group on line 1.
    Mmi_cell_set(1, 1);
    Mmi_cell_set(16, 1);
    Set_auth(SUPERVISOR);
    Metric(false);

    Screen_stack_reset();
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_MAIN);
    Key(KEY_ENTER);
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, SCN_01_0002);
    for (int32_t i = 0; i < EVAPORATORS_ENTRY; ++i)
        Key(KEY_DOWN);
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, SCN_01_0201);
    const int32_t row = Find_row(" 38.0");
    ASSERT_GE(row, 0) << Screen_text();

    Metric(true);
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    EXPECT_NE(Row(row).find("  3.3"), std::string::npos) << Screen_text();
}

}  // namespace
