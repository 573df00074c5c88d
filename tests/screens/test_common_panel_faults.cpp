// Drawing and label faults of the panel found when it was tried by hand, each by keys from the
// main menu: field underlines in text style, and labels that stood without their values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mmi/lcd/lcd.h"
#include "Mmi/setfuncs.h"
#include "control/staging.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "screens/common/get_drawing.h"
#include "tests/support/circuit_plant.h"
#include "host/host_lcd.h"
#include "tests/screens/panel_test.h"

namespace {

struct LINE {
    int32_t x, y, width;
};
std::vector<LINE>& Lines()
{
    static std::vector<LINE> lines;
    return lines;
}

class PanelDrawing : public PanelTest {
protected:
    void TearDown() override
    {
        Host_set_lcd_painters(nullptr);
        PanelTest::TearDown();
    }
    static void Record_lines()
    {
        Lines().clear();
        static LCD_PAINTERS painters{};
        painters.draw_polyline = [](const LCD_PLOT* p) { Lines().push_back({p->x, p->y, p->width}); };
        Host_set_lcd_painters(&painters);
    }
};

}  // namespace

// In text style the host's font sets the cell; the E-Mail Recipients screen drew the underlines
// of its empty address fields by the graphic cell, across other rows and columns, and the edit
// cursor's line stayed behind under a title.
TEST_F(PanelDrawing, UnderlinesInTextStyleLieUnderTheirFieldsCells)
{
    constexpr int32_t CW = 9, CH = 16;   // the host's font
    lcd.chr = {CW, CH};
    Open(SCN_08_0001);
    Record_lines();
    Open(SCN_08_0600);
    ASSERT_FALSE(Lines().empty());
    for (const LINE& l : Lines()) {
        bool under_a_field = false;
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[i];
            under_a_field = under_a_field || (l.x == f.col * CW && l.width == f.width * CW && l.y >= f.row * CH &&
                                              l.y < (f.row + 1) * CH);
        }
        EXPECT_TRUE(under_a_field) << "a line at " << l.x << "," << l.y << " width " << l.width;
    }
    // Editing the first address: the cursor's line lies in the edited row.
    Lines().clear();
    Key(KEY_ENTER);
    Key('7');
    const SCREEN_FIELD& f = screen_fields[current_location];
    for (const LINE& l : Lines())
        if (l.width <= 2 * CW) {
            EXPECT_TRUE(l.y >= f.row * CH && l.y < (f.row + 1) * CH) << l.y;
        }
}

namespace {
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
}  // namespace

// Hardware Information showed a lone "RAM disk full action 0": the processor, the RAM disk, the
// flash memories and the adapter's address stand each beside its label.
TEST_F(PanelDrawing, HardwareInformationShowsEachLabelWithItsValue)
{
    Open(SCN_07_0101);
    Open(SCN_07_0105);
    for (const int32_t r : {5, 6, 7, 12, 14})
        EXPECT_FALSE(Blank(Row(r).substr(22))) << Row(r);
    EXPECT_NE(Row(10).find("Device ID"), std::string::npos) << Row(10);
    EXPECT_NE(Row(11).find("Device ID"), std::string::npos) << Row(11);
}

// The controller list showed a bare "128": its columns have their headings; the I/O
// communication alarm menu cut "Variable Output Boa" and "59X Case Controller".
TEST_F(PanelDrawing, ListsAndMenusShowWholeLabels)
{
    Open(SCN_08_0001);
    Open(SCN_08_0101);
    EXPECT_NE(Row(4).find("Addr"), std::string::npos) << Row(4);
    EXPECT_NE(Row(4).find("Name"), std::string::npos) << Row(4);
    Key(KEY_HOME);
    Open(SCN_04_0001);
    Open(SCN_04_0405);
    std::string all;
    for (int32_t r = 5; r < 14; ++r)
        all += Row(r) + "\n";
    EXPECT_NE(all.find("Variable Outputs "), std::string::npos) << all;
    EXPECT_NE(all.find("59X Case Controllers"), std::string::npos) << all;
}

// The rack overview drew every compressor alike, running or stopped: a running compressor's icon
// turns (its second frame on alternate seconds), a stopped one stays at rest.
TEST_F(PanelDrawing, RackOverviewTellsRunningFromStoppedCompressors)
{
    constexpr int32_t RACK = 1, GROUP = 1;
    ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, GROUP), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcd_cond_style, RACK), DB_AOK);   // air-cooled, fans in pairs
    ASSERT_EQ(Db_putval(1, rfcd_air_paired_fans, RACK), DB_AOK);
    pv::rfcp_status(GROUP - 1, 0) = CP_ON;
    pv::rfcp_status(GROUP - 1, 1) = CP_OFF;
    ASSERT_TRUE(Mmi_cell_set(1, RACK));
    Open(SCN_01_0001);
    Open(SCN_01_0002);
    Open(SCN_01_0801);
    pv::syst_current_min_sec() = 1;   // an odd second: a turning icon shows its second frame
    int32_t frames[3] = {-1, -1, -1};
    for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        if (f.phrase_id != ICO_COMPRESSOR || f.ordinal < 1 || f.ordinal > 2)
            continue;
        global_v_fld = &f;
        Field_value_reset(FV_INT);
        Animate_icon_if_on();
        frames[f.ordinal] = field_value.mmi_fld_value.i;
    }
    EXPECT_EQ(frames[1], 1) << "the running compressor";
    EXPECT_EQ(frames[2], 0) << "the stopped compressor";
}

// The suction pressure and its target on the rack overview stood without their unit.
TEST_F(PanelDrawing, RackOverviewGivesTheSuctionPressureItsUnit)
{
    constexpr int32_t RACK = 1, GROUP = 1;
    ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcd_cond_style, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcd_air_paired_fans, RACK), DB_AOK);
    ASSERT_GT(Plant_point(rfsg_sctn_psi, GROUP), 0);
    ASSERT_TRUE(Mmi_cell_set(1, RACK));
    Open(SCN_01_0001);
    Open(SCN_01_0002);
    Open(SCN_01_0801);
    EXPECT_NE(Row(3).find("psi"), std::string::npos) << Row(3);
    EXPECT_NE(Row(4).find("psi"), std::string::npos) << Row(4);
}
