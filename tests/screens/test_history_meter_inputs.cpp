// A meter's sensor inputs by keys: Energy, Meter Config, the meter, then its Sensor Inputs entry.
// On a plant of three pulse meters the list shows the meter's own inputs only, and an address
// typed there is stored with that meter's point.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/bdptedit.h"
#include "db/dbget.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t METERS = 3;
constexpr int32_t ENTRY_METER_CONFIG = 3;
constexpr int32_t FIRST_LIST_ROW = 5, NAME_COL = 1, ADDRESS_COL = 18;
constexpr int32_t METER_TYPE_PULSE = 2;

constexpr int32_t Board_address(int32_t board, int32_t point) { return 200 + 100 * point + board; }

class MeterInputs : public PanelTest {
protected:
    int32_t pulse[METERS] = {};

    void SetUp() override
    {
        PanelTest::SetUp();
        dbparm.bNewDB = 1;
        ASSERT_EQ(Db_putval(BDPT_TYPE_BOARD, dbsy_bp_iotyp), DB_AOK);
        ASSERT_EQ(Db_putval(METERS, emon_num_of_meters), DB_AOK);
        for (int32_t m = 1; m <= METERS; ++m) {
            ASSERT_EQ(Db_putval(METER_TYPE_PULSE, emon_is_an_emon, m), DB_AOK);
            pulse[m - 1] = Plant_point_at(Board_address(4, m), emon_pulse_input, m);
            ASSERT_GT(pulse[m - 1], 0) << m;
            const std::string name = "Meter " + std::to_string(m) + " pulse";
            ASSERT_EQ(Db_puts(name.c_str(), anlg_name, DB_IDX_POINT, pulse[m - 1]), DB_AOK);
        }
    }
    static bool Listed(const char* name)
    {
        for (int32_t r = FIRST_LIST_ROW; r < LCD_ROWS; ++r)
            if (Row(r).substr(NAME_COL).find(name) == 0)
                return true;
        return false;
    }
};

TEST_F(MeterInputs, AMetersInputsAreItsOwnAndTakeAnAddress)
{
    Energy_entry(ENTRY_METER_CONFIG);
    ASSERT_EQ(current_screen_moi, SCN_12_0512);
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});   // past the meter count to the second meter
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_12_0502);
    ASSERT_EQ(cur_dim[DK_EM], 2);
    Open(SCN_12_0504);
    Mmi_refresh_screen();
    EXPECT_TRUE(Listed("Meter 2 pulse")) << Row(FIRST_LIST_ROW);
    EXPECT_FALSE(Listed("Meter 1 pulse"));
    EXPECT_FALSE(Listed("Meter 3 pulse"));
    Key(KEY_RIGHT);
    ASSERT_EQ(screen_fields[current_location].col, ADDRESS_COL);
    Type("087");
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(pv::dbsy_anlg_si_bdpt_num(pulse[1] - 1), Board_address(8, 7));
    EXPECT_EQ(pv::dbsy_anlg_si_bdpt_num(pulse[0] - 1), Board_address(4, 1));
    EXPECT_EQ(pv::dbsy_anlg_si_bdpt_num(pulse[2] - 1), Board_address(4, 3));
}

}  // namespace
