// I/O assignment by keys: from the main menu through Configuration, Refrigeration and the rack's
// configuration menu to the list of its sensor inputs (or relay outputs), where a technician types
// each point's address.  An address is stored with its point; one that another point holds is
// refused with that point's name on the message line, and the stored address stays.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/bdptedit.h"
#include "Mmi/msgline.h"
#include "db/dbget.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "screens/common/worklists.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RACK = 1, GROUP = 1;
constexpr int32_t NAME_COL = 1, ADDRESS_COL = 18, ADDRESS_WIDTH = 9;
constexpr int32_t FIRST_LIST_ROW = 5, LIST_ROWS = 8;
constexpr int32_t MESSAGE_ROW = 22;

// A board address: 200 + 100 x point + board.
constexpr int32_t Board_address(int32_t board, int32_t point) { return 200 + 100 * point + board; }

class BdptAssign : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // As the program stands after its database start-up: the point links follow each change.
        dbparm.bNewDB = 1;
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(BDPT_TYPE_BOARD, dbsy_bp_iotyp), DB_AOK);
    }
    // A new point of the rack's suction group through its assignment parameter, named.
    static int32_t New_point(int32_t assign_pnum, const char* name)
    {
        EXPECT_EQ(Db_putval(0xffff, assign_pnum, GROUP), DB_AOK);
        const int32_t p = Db_getval(assign_pnum, GROUP);
        const BDPT_KIND kind = parm_def[Db_parm_index(assign_pnum)].point_kind;
        EXPECT_EQ(Db_puts(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, p), DB_AOK);
        return p;
    }
    // Main menu, Configuration, Refrigeration, rack A's configuration, then the list.
    static void To_list(MMI_ID list)
    {
        Key(KEY_HOME);
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_01_0906);
        Open(list);
    }
    // The list row (1-based) that shows the point's name; 0 none.
    static int32_t Row_of(const char* name)
    {
        for (int32_t r = 0; r < LIST_ROWS; ++r)
            if (Row(FIRST_LIST_ROW + r).substr(NAME_COL, 16).find(name) == 0)
                return r + 1;
        return 0;
    }
    // The address field of list row `row` focused by arrows from the first row's name, the
    // digits typed and Enter.
    static void Type_address(int32_t row, const char* digits)
    {
        ASSERT_GE(row, 1);
        ASSERT_EQ(screen_fields[current_location].ordinal, 1);
        for (int32_t r = 1; r < row; ++r)
            Key(KEY_DOWN);
        Key(KEY_RIGHT);
        ASSERT_EQ(screen_fields[current_location].col, ADDRESS_COL);
        ASSERT_EQ(screen_fields[current_location].ordinal, row);
        Type(digits);
        Key(KEY_ENTER);
    }
    static std::string Address_text(int32_t row) { return Row(FIRST_LIST_ROW + row - 1).substr(ADDRESS_COL, ADDRESS_WIDTH); }
};

TEST_F(BdptAssign, TypedAddressesAreStoredAndAHeldAddressIsRefused)
{
    const int32_t suction = New_point(rfsg_sctn_psi, "Suction A1");
    const int32_t discharge = New_point(rfcd_dsch_psi, "Discharge A");
    ASSERT_NE(suction, 0);
    ASSERT_NE(discharge, 0);
    const struct {
        const char* point;
        const char* digits;
        int32_t stored_suction, stored_discharge;
        bool refused;
    } cases[] = {
        {"Suction A1", "011", Board_address(1, 1), 0, false},
        {"Discharge A", "012", Board_address(1, 1), Board_address(1, 2), false},
        // The suction sensor's address is held by the suction point: refused, both kept.
        {"Discharge A", "011", Board_address(1, 1), Board_address(1, 2), true},
        // Moved to a free address.
        {"Suction A1", "034", Board_address(3, 4), Board_address(1, 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point << " <- " << c.digits);
        To_list(SCN_01_0916);
        const int32_t row = Row_of(c.point);
        ASSERT_NE(row, 0) << Row(FIRST_LIST_ROW) << "\n" << Row(FIRST_LIST_ROW + 1);
        Type_address(row, c.digits);
        const int32_t s = pv::dbsy_anlg_si_bdpt_num(suction - 1), d = pv::dbsy_anlg_si_bdpt_num(discharge - 1);
        EXPECT_EQ(s == BDPT_SLOT_FREE ? 0 : s, c.stored_suction);
        EXPECT_EQ(d == BDPT_SLOT_FREE ? 0 : d, c.stored_discharge);
        if (c.refused) {
            EXPECT_TRUE(Screen_shows("used by")) << Row(MESSAGE_ROW);
            EXPECT_TRUE(Screen_shows("Suction A1"));
        }
        // The row shows the stored address.
        BDPT_REC rec{};
        Bdpt_decode_addr(&rec, BDPT_KIND_SI, c.stored_discharge);
        Bdpt_to_text(&rec);
        EXPECT_NE(Address_text(Row_of("Discharge A")).find(rec.text), std::string::npos)
            << Address_text(Row_of("Discharge A")) << " / " << rec.text;
    }
}

TEST_F(BdptAssign, EachKindHasItsListAndThePointsMenuSensorListTakesAddresses)
{
    ASSERT_EQ(Db_putval(1, rfcp_num_of_comp, GROUP), DB_AOK);
    ASSERT_EQ(Db_putval(0xffff, rfcp_outp, GROUP, 1), DB_AOK);
    const int32_t relay = Db_getval(rfcp_outp, GROUP, 1);
    ASSERT_NE(relay, 0);
    ASSERT_EQ(Db_puts("Comp 1 relay", digi_name, DB_IDX_POINT, relay), DB_AOK);
    To_list(SCN_01_0915);
    ASSERT_NE(Row_of("Comp 1 relay"), 0) << Row(FIRST_LIST_ROW);
    Type_address(Row_of("Comp 1 relay"), "021");
    EXPECT_EQ(pv::dbsy_digi_ro_bdpt_num(relay - 1), Board_address(2, 1));
    for (MMI_ID list : {SCN_01_0917, SCN_01_0918}) {
        To_list(list);
        EXPECT_EQ(current_screen_moi, list);
    }
    // The sensor list of the points menu takes an address too.
    const int32_t suction = New_point(rfsg_sctn_psi, "Suction A1");
    Key(KEY_HOME);
    Open(SCN_08_0001);
    Open(SCN_08_0104);
    ASSERT_NE(Row_of("Suction A1"), 0) << Row(FIRST_LIST_ROW);
    Type_address(Row_of("Suction A1"), "057");
    EXPECT_EQ(pv::dbsy_anlg_si_bdpt_num(suction - 1), Board_address(5, 7));
}

}  // namespace
