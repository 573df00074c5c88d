// Point assignment on the point-list screens: addresses refused by the database with the point
// that holds them (also through the sister channel of a module input), the board checks before
// the put, node addresses checked against the other users of the node network, and what never
// touches the message line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/setfuncs.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "screens/points/bdptputs.h"
#include "screens/common/members.h"
#include "screens/common/pointlist.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

class BdptPuts : public ScreensTest {
protected:
    // A point list of the given points, shown on one page.
    static void List(std::initializer_list<int32_t> points, int32_t list_pnum = list_mmi_bp)
    {
        Db_putval(static_cast<int32_t>(points.size()), list_pnum, 1);
        int32_t i = 2;
        for (int32_t p : points)
            Db_putval(p, list_pnum, i++);
        page_num = 1;
        flds_per_page = 8;
    }
    static int32_t Address(BDPT_KIND kind, int32_t point)
    {
        return Db_getval(POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, point);
    }
    static void Name(BDPT_KIND kind, int32_t point, const char* name)
    {
        Db_puts(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, point);
    }
    static void Text_value(const char* text)
    {
        Field_value_reset(FV_TEXT);
        std::strncpy(field_value.mmi_fld_text, text, FV_TEXT_SIZE);
    }
    // The message line without the blanks that fill it to its width.
    static std::string Message() { return Trimmed(msg_line.text); }
    static std::string Trimmed(std::string m)
    {
        m.erase(m.find_last_not_of(' ') + 1);
        return m;
    }
    // A message left on the line by an earlier put, to see whether a put clears it.
    static void Old_message()
    {
        Show_message_line("old");
        Set_message_timeout(60);
    }
};

// Remote-controller module addresses: device point x 1000 + module x 100 + node.
constexpr int32_t RCO_OI_1 = 1 * 1000 + 2 * 100 + 5;      // node 5, module 2, OI device point 1
constexpr int32_t RCO_SI_17 = 17 * 1000 + 2 * 100 + 5;    // its sister SI channel

TEST_F(BdptPuts, ASisterChannelHeldByAnOnOffInputNamesThatPoint)
{
    const int32_t oi = Plant_free_point(BDPT_KIND_OI);
    Plant_set_address(BDPT_KIND_OI, oi, RCO_OI_1);
    ASSERT_EQ(Address(BDPT_KIND_OI, oi), RCO_OI_1);
    // The module's channel table, as the database's rebuild of its point tables leaves it.
    pv::dbsy_rco_bp_index(5 - 1, 2 - 1, 1 - 1) = static_cast<uint8_t>(oi);
    Name(BDPT_KIND_OI, oi, "Door switch");
    const int32_t si = Plant_free_point(BDPT_KIND_SI);
    const int32_t before = Address(BDPT_KIND_SI, si);
    List({si});
    Focus(dbsy_anlg_si_bdpt_num, 0, 1);
    Int_value(RCO_SI_17);
    Put(PUF_Put_bp_fld);
    EXPECT_EQ(Address(BDPT_KIND_SI, si), before);
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, BDPT_KIND_SI, RCO_SI_17);
    Bdpt_to_text(&rec);
    const std::string expected = std::string(rec.text) + " " + Phrase_text(FPH_used_by) + " OI Door switch";
    EXPECT_EQ(Message(), expected.substr(0, MSG_LINE_WIDTH));
    EXPECT_EQ(std::string(item_put_msg), expected);
    EXPECT_EQ(msg_line.timeout, Db_getval(syst_current_on_sec) + BDPT_MESSAGE_SECONDS);

    // The same address entered again for its own point is accepted and clears the line.
    List({oi});
    Focus(dbsy_digi_oi_bdpt_num, 0, 1);
    Int_value(RCO_OI_1);
    Put(PUF_Put_bp_fld);
    EXPECT_EQ(Address(BDPT_KIND_OI, oi), RCO_OI_1);
    EXPECT_EQ(Message(), "");
}

TEST_F(BdptPuts, ComtrolBoardsAboveThirtyOneAreRefusedBeforeThePut)
{
    Gl_putval(2, ecio_legacy_iotype);
    const int32_t oi = Plant_free_point(BDPT_KIND_OI);
    const int32_t before = Address(BDPT_KIND_OI, oi);
    List({oi});
    Focus(dbsy_digi_oi_bdpt_num, 0, 1);
    Int_value(335);
    Put(PUF_Put_bp_fld);
    EXPECT_EQ(Address(BDPT_KIND_OI, oi), before);
    EXPECT_EQ(Message(), "Nodes must be less than 32 for Comtrol!");
    Int_value(331);
    Put(PUF_Put_bp_fld);
    EXPECT_EQ(Address(BDPT_KIND_OI, oi), 331);
    EXPECT_EQ(Message(), "");
    // The second list has no board checks.
    List({oi}, list_mmi_bp2);
    Int_value(335);
    Put(PUF_Put_bp_fld2);
    EXPECT_EQ(Address(BDPT_KIND_OI, oi), 335);
}

TEST_F(BdptPuts, ABoardTooManyIsRefusedWithoutAMessage)
{
    // A point without an address yet: it has no board to give up.
    const int32_t ro = Plant_free_point(BDPT_KIND_RO);
    Plant_set_address(BDPT_KIND_RO, ro, 0);
    const int32_t before = Address(BDPT_KIND_RO, ro);
    pv::dbsy_board_count_total() = 120;
    List({ro});
    Focus(dbsy_digi_ro_bdpt_num, 0, 1);
    Old_message();
    Int_value(377);   // board 77, nobody's yet
    Put(PUF_Put_bp_fld);
    EXPECT_EQ(Address(BDPT_KIND_RO, ro), before);
    EXPECT_EQ(Message(), "");
}

TEST_F(BdptPuts, NamesAndValueTypesNeverTouchTheMessageLine)
{
    const int32_t si = Plant_free_point(BDPT_KIND_SI);
    List({si});
    Old_message();
    Focus(anlg_name, 0, 1);
    Text_value("Suction A");
    Put(PUF_Put_bp_fld);
    char name[32] = {};
    Db_gets(name, anlg_name, DB_IDX_POINT, si);
    EXPECT_STREQ(name, "Suction A");
    Focus(anlg_value_type, 0, 1);
    Int_value(1);
    Put(PUF_Put_bp_fld);
    EXPECT_EQ(Db_getval(anlg_value_type, DB_IDX_POINT, si), 1);
    EXPECT_EQ(Message(), "old");
}

TEST_F(BdptPuts, RowsBeyondTheListAndOtherValueKindsStoreNothing)
{
    const int32_t si = Plant_free_point(BDPT_KIND_SI);
    List({si});
    Focus(anlg_value_type, 0, 2);
    Int_value(5);
    Put(PUF_Put_bp_fld);
    Focus(anlg_value_type, 0, 1);
    Field_value_reset(FV_FORMATTED);
    Put(PUF_Put_bp_fld);
    EXPECT_NE(Db_getval(anlg_value_type, DB_IDX_POINT, si), 5);
    // Row 0 (no row) is no list element either.
    Focus(anlg_value_type, 0, 0);
    Int_value(5);
    Put(PUF_Put_bp_fld);
    EXPECT_NE(Db_getval(anlg_value_type, DB_IDX_POINT, si), 5);
}

TEST_F(BdptPuts, TheOutputRangeNeverSwitchesToOrFromMaxSteps)
{
    const int32_t vo = Plant_free_point(BDPT_KIND_VO);
    List({vo});
    Focus(anlg_value_type, 0, 1);
    Db_putval(91, anlg_value_type, DB_IDX_POINT, vo);
    Int_value(94);
    Put(PUF_Put_VO_range_fld);
    EXPECT_EQ(Db_getval(anlg_value_type, DB_IDX_POINT, vo), 91);
    EXPECT_GE(refresh_mode, REFRESH_REDRAW);
    Int_value(93);
    Put(PUF_Put_VO_range_fld);
    EXPECT_EQ(Db_getval(anlg_value_type, DB_IDX_POINT, vo), 93);
    Db_putval(94, anlg_value_type, DB_IDX_POINT, vo);
    Int_value(92);
    Put(PUF_Put_VO_range_fld);
    EXPECT_EQ(Db_getval(anlg_value_type, DB_IDX_POINT, vo), 94);
}

TEST_F(BdptPuts, ADisplayUnitAddressHeldByAnEmonMeterNodeIsRefusedFirst)
{
    constexpr int32_t NODE = 40;
    const int32_t em = 3;
    Plant_set_address(BDPT_KIND_EM, em, NODE);
    Db_puts("Main meter", octl_name, DB_IDX_POINT, em);
    pv::raw::emon_octl_to_emon(em - 1) = 2;
    pv::emon_is_an_emon(2 - 1) = EMON_IS_AN_EMON_WN_PLUS;
    pv::emon_wnp_comm_type(2 - 1) = 1;
    cur_dim[DK_RK] = 2;
    Focus(disp_addr, 0, 2);
    const int32_t before = Db_getval(disp_addr, 5);
    Int_value(NODE);
    Put(PUF_Put_octl_addr_via_index);
    EXPECT_EQ(Db_getval(disp_addr, 5), before);
    char name[64];
    Node_name_text(name, sizeof name, BDPT_KIND_EM, em);
    EXPECT_EQ(Message(), Trimmed("Address used by " + std::string(name)));
    // Another communication type does not hold the address: display 2 of rack 2 takes it.
    pv::emon_wnp_comm_type(2 - 1) = 0;
    Put(PUF_Put_octl_addr_via_index);
    EXPECT_EQ(Db_getval(disp_addr, 5), NODE);
    // A second display at the same address names the first one.
    Focus(disp_addr, 0, 3);
    Put(PUF_Put_octl_addr_via_index);
    EXPECT_EQ(Message(), "Address used by display unit 5");
}

TEST_F(BdptPuts, ANodeAddressInUseNamesTheNode)
{
    const int32_t a = 7, b = 8;
    Plant_set_address(BDPT_KIND_RT, a, 21);
    Plant_set_address(BDPT_KIND_RT, b, 22);
    List({a, b});
    Focus(dbsy_octl_rt_bdpt_num, 0, 2);
    Int_value(21);
    Put(PUF_Put_octl_addr_via_list_mmi_bp);
    EXPECT_EQ(Address(BDPT_KIND_RT, b), 22);
    char name[64];
    Node_name_text(name, sizeof name, BDPT_KIND_RT, a);
    EXPECT_EQ(Message(), Trimmed("Address used by " + std::string(name)));
    Int_value(23);
    Put(PUF_Put_octl_addr_via_list_mmi_bp);
    EXPECT_EQ(Address(BDPT_KIND_RT, b), 23);
    EXPECT_EQ(Message(), "");
}

TEST_F(BdptPuts, HistoryCellsTakeTheFirstIndexOnlyWithinTheirRows)
{
    Focus(0, 1234, 75);
    Put(PUF_Set_mmi_cell_to_board_num);
    EXPECT_EQ(Mmi_cell(75), 1234);
    Focus(0, 999, 76);
    Put(PUF_Set_mmi_cell_to_board_num);
    EXPECT_EQ(Mmi_cell(76), 0);
}

TEST_F(BdptPuts, DescribeIsFalseForFreeAndInvalidAddresses)
{
    EXPECT_FALSE(Bdpt_describe(Bdpt_kind_number(BDPT_KIND_SI), 0));
    EXPECT_FALSE(Bdpt_describe(Bdpt_kind_number(BDPT_KIND_SI), 65000));
    EXPECT_FALSE(Bdpt_describe(Bdpt_kind_number(BDPT_KIND_RO), 377));
    EXPECT_FALSE(Bdpt_describe(Bdpt_kind_number(BDPT_KIND_59X), 5));
    const int32_t ro = Plant_free_point(BDPT_KIND_RO);
    Plant_set_address(BDPT_KIND_RO, ro, 377);
    Name(BDPT_KIND_RO, ro, "Fan 1");
    EXPECT_TRUE(Bdpt_describe(Bdpt_kind_number(BDPT_KIND_RO), 377));
    EXPECT_NE(std::string(item_put_msg).find("RO Fan 1"), std::string::npos);
}

TEST_F(BdptPuts, ModuleInputsBeyondTheWiredOnesOfA4AIAOModuleAreRefused)
{
    // Node 6, module 3 is a module whose type record holds the word 0x3030 at positions 1 and 2.
    pv::raw::ndb_rco_module_index(6 - 1, 3 - 1) = 4;
    pv::raw::ndb_rco_mdidx_type_string(4 - 1, 1) = 0x30;
    pv::raw::ndb_rco_mdidx_type_string(4 - 1, 2) = 0x30;
    const int32_t si = Plant_free_point(BDPT_KIND_SI);
    const int32_t before = Address(BDPT_KIND_SI, si);
    List({si});
    Focus(dbsy_anlg_si_bdpt_num, 0, 1);
    Int_value(21 * 1000 + 3 * 100 + 6);   // SI device point 21
    Put(PUF_Put_bp_fld);
    EXPECT_EQ(Address(BDPT_KIND_SI, si), before);
    EXPECT_EQ(Message(), "Pt must be less than 5 for 4AIAO module!");
    Int_value(20 * 1000 + 3 * 100 + 6);   // device point 20 is wired
    Put(PUF_Put_bp_fld);
    EXPECT_EQ(Address(BDPT_KIND_SI, si), 20 * 1000 + 3 * 100 + 6);
}

TEST_F(BdptPuts, EciBoardsNameTheirChannelRule)
{
    Gl_putval(1, ecio_legacy_iotype);
    // Board 5 takes 8 channels; a 16-channel address on it breaks the rule.
    pv::ecio_cfg16_chan_typ(5 - 1) = 1;
    BDPT_REC rec{};
    Bdpt_encode_addr(&rec, BDPT_KIND_SI, 5, 0, 12);
    ASSERT_NE(rec.kind, BDPT_KIND_INVALID);
    ASSERT_EQ(rec.expansion, 1);
    EXPECT_TRUE(Bdpt_describe(Bdpt_kind_number(BDPT_KIND_SI), rec.addr));
    EXPECT_NE(Message().find("ECI-8 Bd"), std::string::npos);
    EXPECT_NE(Message().find("Pt must be 1 digit"), std::string::npos);
    EXPECT_EQ(std::string(item_put_msg), Message());
}

TEST_F(BdptPuts, NodeNamesAndAddressesThroughTheRowList)
{
    // Row 1 of the list names the 59x controller of circuit (1, 2), by its indexes.
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 2;
    const int32_t node = Plant_point(rf59_addr, 1, 2, 1);
    ASSERT_NE(node, 0);
    bdpt_list_len = 1;
    bdpt_list[0] = BDPT_LIST_ENTRY{};
    bdpt_list[0].pnum = rf59_addr;
    bdpt_list[0].index[0] = 1;
    bdpt_list[0].index[1] = 2;
    bdpt_list[0].index[2] = 1;
    page_num = 1;
    flds_per_page = 8;
    Focus(octl_name, 0, 1);
    Text_value("Deli case");
    Put(PUF_Put_bdpt_name);
    char name[32] = {};
    Db_gets(name, octl_name, DB_IDX_POINT, node);
    EXPECT_STREQ(name, "Deli case");
    // Its address: one that another 59x node holds is refused with that node's name.
    Plant_set_address(BDPT_KIND_59X, 40, 77);
    Focus(rf59_addr, 0, 1);
    Int_value(77);
    Put(PUF_Put_octl_addr_via_bdpt_list);
    EXPECT_NE(Address(BDPT_KIND_59X, node), 77);
    char other[64];
    Node_name_text(other, sizeof other, BDPT_KIND_59X, 40);
    EXPECT_EQ(Message(), Trimmed("Address used by " + std::string(other)));
    Int_value(78);
    Put(PUF_Put_octl_addr_via_bdpt_list);
    EXPECT_EQ(Address(BDPT_KIND_59X, node), 78);
    EXPECT_EQ(Message(), "");
}

TEST_F(BdptPuts, AMeterAddressHeldByALightingPanelIsRefusedOnTheMeterScreen)
{
    // Channel node 3 at address 50 belongs to panel 2 with a cutler controller.
    Plant_set_address(BDPT_KIND_CH, 3, 50);
    Qz_point_owner(lite_ch_addr, 3, {2});
    ASSERT_EQ(Gl_putval(3, lite_ch_addr, 2), DB_AOK);
    Gl_putval(1, lite_cutlr_siem_type, 2);
    Show(7316);   // "Configure E-MON Meter"
    cur_dim[DK_EM] = 1;
    const int32_t before = Db_getval(emon_addr, 1);
    Focus(emon_addr, 0, 0);
    Int_value(50);
    Put(PUF_Put_octl_addr_via_cur_dim);
    EXPECT_EQ(Db_getval(emon_addr, 1), before);
    EXPECT_EQ(Message().rfind("Address used by", 0), 0u);
}

}  // namespace
