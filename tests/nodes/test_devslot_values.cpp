// Device-parameter values in display units, the special drive model, and the lines of the list of
// nodes sharing an address.
#include <cstring>

#include "db_gen/pv.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "nodes/devslot.h"
#include "nodes/duplist.h"
#include "tests/support/db_fixture.h"

namespace {

class DevslotValues : public QzDbTest {};

TEST_F(DevslotValues, ValuesInDisplayUnitsByClassAndExponent)
{
    // Definitions count slots and parameters from 1, but the format calls below count from 0: slot
    // 2, parameter 1 is read as 1, 0.
    Dev_slot_define(2, "CASE100", 1, 0);
    Dev_parm_define(2, 1, 'F', 1, DEV_UNIT_DEGF, 0, "Case temp");
    Dev_parm_define(2, 2, 'F', 3, 0, 0, "Flow");
    Dev_parm_define(2, 3, 'I', 0, DEV_UNIT_PSI, 0, "Pressure");
    Db_putval(4, syst_mmiunits_temp);
    Db_putval(2, syst_mmiunits_pres);
    char text[16];
    // Goes in as the field width and comes back as the number of decimals, so it must be set again
    // before each call that relies on it.
    int32_t width = 8;
    // 500 with one decimal is 50.0 degrees F, shown as 10.0 degrees C.
    EXPECT_NEAR(Dev_parm_format(500, 1, 0, DEV_UNITS_DISPLAY, text, sizeof text, &width), 10.0, 1e-6);
    EXPECT_EQ(width, 1);
    EXPECT_STREQ(text, "    10.0");
    width = 8;
    EXPECT_NEAR(Dev_parm_format(12345, 1, 1, DEV_UNITS_DISPLAY, text, sizeof text, &width), 12.345, 1e-6);
    EXPECT_EQ(width, 3);
    EXPECT_STREQ(text, "  12.345");
    // The device's decimals always: a value wider than the field widens it.
    width = 5;
    Dev_parm_format(123456, 1, 1, DEV_UNITS_DISPLAY, text, sizeof text, &width);
    EXPECT_EQ(width, 3);
    EXPECT_STREQ(text, "123.456");
    width = 8;
    // INT32_MIN stands for no value, reported by -1 in place of the decimals.
    Dev_parm_format(INT32_MIN, 1, 0, DEV_UNITS_DISPLAY, text, sizeof text, &width);
    EXPECT_EQ(width, -1);
    // Integers in display units, rounded.
    EXPECT_EQ(Dev_parm_int_to_display(145, 1, 2, DEV_UNITS_DISPLAY), 10);
    EXPECT_EQ(Dev_parm_int_to_display(145, 1, 2, DEV_UNITS_STORED), 145);
    EXPECT_EQ(Dev_parm_int_to_display(7, 10, 2, DEV_UNITS_DISPLAY), 7);   // no such slot: as it is
}

TEST_F(DevslotValues, SpecialDriveModelByName)
{
    Dev_slot_define(3, "DRV", 0, 0);
    // Written straight into the slot, after the define. The match is found inside a longer name,
    // not only at its start.
    std::strcpy(device_slot[2].model_name, "Fan QZD-102 A");
    EXPECT_EQ(Dev_is_special_drive(3), 1);
    std::strcpy(device_slot[2].model_name, "Other drive");
    EXPECT_EQ(Dev_is_special_drive(3), 0);
    EXPECT_EQ(Dev_is_special_drive(0), 0);
    EXPECT_EQ(Dev_is_special_drive(11), 0);
}

TEST_F(DevslotValues, DuplicateItemsTakeTheirTimeByBoardType)
{
    // The second number is the node address, the third the node's row in ndb_board_type, set below
    // to the same type as the item.
    DUP_NODE_ITEM list[3] = {};
    list[0] = DUP_NODE_ITEM{2, 7, 4, '1', 1, {}};
    list[1] = DUP_NODE_ITEM{2, 9, 5, 'C', 0, {}};
    list[2] = DUP_NODE_ITEM{18, 3, 6, '>', 1, "ab:cd:ef"};
    pv::raw::ndb_board_type(4) = '1';
    pv::raw::ndb_board_type(5) = 'C';
    pv::raw::ndb_board_type(6) = '>';
    // Addresses count from 1 and the time tables from 0, so address 7 is read at 6 and node 9 at
    // 8.
    pv::dbsy_last_msg_time(BDPT_KIND_59X, 6) = 1111;         // kind 4 (59X), address 7
    pv::dbsy_last_msg_time_rco(8, 0) = 2222;     // RCO node 9, module 1
    // The '>' item takes its time from here, not from a table by address.
    pv::syst_rscn_last_sec() = 3333;
    DUP_NODE_LINE line{};
    ASSERT_TRUE(Get_duplicate_node_item(list, 3, 0, &line));
    EXPECT_EQ(line.time, 1111u);
    EXPECT_EQ(line.owner, 1);
    ASSERT_TRUE(Get_duplicate_node_item(list, 3, 1, &line));
    EXPECT_EQ(line.time, 2222u);
    ASSERT_TRUE(Get_duplicate_node_item(list, 3, 2, &line));
    EXPECT_EQ(line.time, 3333u);
    EXPECT_STREQ(line.text, "ab:cd:ef");
    // An index equal to the count is refused, and the time left in line from the call before is
    // cleared.
    EXPECT_FALSE(Get_duplicate_node_item(list, 3, 3, &line));
    EXPECT_EQ(line.time, 0u);
    // 120 is below the stated count but far past the three items that exist, so it must be refused
    // before the list is read.
    EXPECT_FALSE(Get_duplicate_node_item(list, 200, 120, &line));
    EXPECT_EQ(Dup_board_kind('E'), BDPT_KIND_EM);
    EXPECT_EQ(Dup_board_kind('3'), BDPT_KIND_OI);
    EXPECT_EQ(Dup_board_kind('N'), BDPT_KIND_GN);
}

}  // namespace
