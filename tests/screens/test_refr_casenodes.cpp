// Node initialisation and upload lists, and the JTC, DERU and RUZ case controller screens: the
// circuit node lists, the generic nodes' mark lists, what a line sends, the sensor channels and
// the service overrides.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/condfn.h"
#include "Mmi/fieldedit.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/setfuncs.h"
#include "nodes/nodereply.h"
#include "system/nodesteps.h"
#include "screens/refr/casenodes.h"
#include "screens/common/members.h"
#include "screens/nodes/nodelists.h"
#include "screens/common/pointlist.h"
#include "tests/screens/node_screens_test.h"

namespace {

class CaseNodes : public NodeScreensTest {
protected:
    static std::vector<uint16_t> Items16(const MSG_BUF& m)
    {
        std::vector<uint16_t> v(m.length / 2);
        std::memcpy(v.data(), m.payload, v.size() * 2);
        return v;
    }
    // The case list's row o on page 1 is focused.
    SCREEN_FIELD* Row(uint16_t o)
    {
        page_num = 1;
        flds_per_page = 8;
        return Focus(0, 0, o);
    }
};

TEST_F(CaseNodes, CircuitNodeListsByCircuitType)
{
    Plant({1, 2}, {RFCT_TYPE_N59X_CASE_CTRL, RFCT_TYPE_RUZ, RFCT_TYPE_DERU});
    for (int32_t g = 0; g < 2; ++g) {
        pv::raw::rf59_num_of_qzc594s_in_circ(g, 0) = 3;
        pv::raw::rfdc_num_of_dc_in_circ(g, 1) = 2;
        pv::raw::rfdm_num_of_dm_in_circ(g, 2) = 1;
    }
    Init(ENF_Init_smart_case_list);
    ASSERT_EQ(bdpt_list_len, 6);
    const uint8_t marks[] = {1, 0, 0, 1, 0, 0};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(bdpt_list[i].pnum, static_cast<uint32_t>(rf59_addr));
        EXPECT_EQ(bdpt_list[i].index[0], i < 3 ? 1 : 2);
        EXPECT_EQ(bdpt_list[i].index[1], 1);
        EXPECT_EQ(bdpt_list[i].index[2], i % 3 + 1);
        EXPECT_EQ(Bdpt_kind_number(bdpt_list[i].kind), marks[i]) << i;
    }
    EXPECT_EQ(flds_per_page, 8);

    // RUZ controllers with auxiliary control appear twice on the evaporators screen only.
    pv::raw::rfdc_aux_refr_control(0, 1) = 1;
    Init(ENF_Init_RUZ_case_list);
    EXPECT_EQ(bdpt_list_len, 4);
    Show(SCN_01_0201);
    Init(ENF_Init_RUZ_case_list);
    ASSERT_EQ(bdpt_list_len, 6);
    EXPECT_EQ(bdpt_list[0].index[2], 1);
    EXPECT_EQ(bdpt_list[1].index[2], 1);
    EXPECT_EQ(bdpt_list[2].index[2], 2);
    EXPECT_EQ(bdpt_list[4].index[0], 2);

    // JTC circuits list their assigned controllers.
    pv::raw::rfct_type(0, 2) = RFCT_TYPE_NOT_AVAILABLE;
    Node(rfjt_addr, 1, 3, 1, 61);
    Node(rfjt_addr, 1, 3, 2, 62);
    cur_screen_def.next_page = SCN_12_0001;
    Init(ENF_Init_JTC_case_list);
    EXPECT_EQ(bdpt_list_len, 2);
    EXPECT_EQ(bdpt_list[1].pnum, static_cast<uint32_t>(rfjt_addr));
    EXPECT_EQ(cur_screen_def.next_page, 0);   // one page holds them

    // The list holds 255 entries; the rest are dropped.
    constexpr RFCT_TYPE N59X = RFCT_TYPE_N59X_CASE_CTRL;
    std::initializer_list<RFCT_TYPE> types = {N59X, N59X, N59X, N59X, N59X, N59X, N59X, N59X, N59X, N59X,
                                              N59X, N59X, N59X, N59X, N59X, N59X, N59X, N59X, N59X, N59X};
    Plant({1, 2, 3, 4, 5}, types);
    for (int32_t g = 0; g < 5; ++g)
        for (int32_t c = 0; c < 20; ++c)
            pv::raw::rf59_num_of_qzc594s_in_circ(g, c) = 15;
    Init(ENF_Init_smart_case_list);
    EXPECT_EQ(bdpt_list_len, 255);
    EXPECT_EQ(bdpt_list[254].index[0], 1 + 254 / 300);
}

TEST_F(CaseNodes, MarkListsOfferOnlyReachableGenericNodesAndToggle)
{
    Plant({1}, {RFCT_TYPE_GENERIC});
    pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 3;
    const int32_t a = Node(rfgn_addr, 1, 1, 1, 41);
    const int32_t b = Node(rfgn_addr, 1, 1, 2, 42);          // no device file
    ASSERT_EQ(Db_putval(0xffff, rfgn_addr, 1, 1, 3), 0);    // no network address
    const int32_t c = Db_getval(rfgn_addr, 1, 1, 3);
    pv::raw::octl_generic_file_idx(a - 1) = 1;
    pv::raw::octl_generic_file_idx(c - 1) = 1;
    ASSERT_GT(b, 0);
    refresh_mode = REFRESH_ENTER;
    page_num = 1;
    Init(ENF_Init_init_node_list);
    ASSERT_EQ(pv::list_count(), 1);
    EXPECT_EQ(pv::raw::list_mmi_bp(0), 1);
    EXPECT_EQ(pv::raw::list_mmi_bp(1), a);
    EXPECT_EQ(flds_per_page, 13);
    EXPECT_EQ(total_pages, 1);
    EXPECT_EQ(Db_getval(octl_init_type_n_count) >> 8, 1);

    // The header marks every row, twice leaves none; a row toggles itself.
    for (int32_t round = 0; round < 2; ++round) {
        Focus(0, 0, 0);
        Put(PUF_Set_generic_init_check);
        EXPECT_EQ(Db_getval(octl_init_list, DB_IDX_POINT, 1), round == 0 ? a : 0);
    }
    Focus(0, 0, 1);
    Put(PUF_Set_generic_init_check);
    EXPECT_EQ(Db_getval(octl_init_list, DB_IDX_POINT, 1), a);
    Put(PUF_Set_generic_init_check);
    EXPECT_EQ(Db_getval(octl_init_list, DB_IDX_POINT, 1), 0);

    // The node chosen before is marked when the list is built.
    cur_dim[DK_OCTL] = a;
    Focus();
    Put(PUF_Set_upload_check_flag);
    Init(ENF_Init_upload_node_list);
    EXPECT_EQ(Db_getval(octl_upload_list, DB_IDX_POINT, 1), a);
}

TEST_F(CaseNodes, StartsAreRefusedWhileARequestWaits)
{
    Plant({1}, {RFCT_TYPE_GENERIC});
    pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 1;
    Node(rfgn_addr, 1, 1, 1, 41);
    Init(ENF_Init_Generic_case_list);
    ASSERT_EQ(bdpt_list_len, 1);
    gn_node_rec = BDPT_REC{};
    node_req.busy = NODE_REQ_WAITING;
    Row(1);
    Put(PUF_Init_GN);
    EXPECT_EQ(gn_node_rec.node, 0);
    EXPECT_NE(std::string(msg_line.text).find("Operation Failed"), std::string::npos);
    Focus();
    Put(PUF_Init_GN_alt);
    EXPECT_EQ(gn_init_pos, 0);
    node_req.busy = NODE_REQ_IDLE;
    Row(1);
    Put(PUF_Init_GN);
    EXPECT_EQ(gn_node_rec.node, 41);   // the node's own download ran
    Focus();
    Put(PUF_Init_GN_alt);
    EXPECT_EQ(gn_init_pos, GN_LIST_NONE);   // the all-nodes run found no listed node
    EXPECT_EQ(pv::syst_node_stat_display(), 22);
}

TEST_F(CaseNodes, StatusListTypeAndUnknownNodes)
{
    pv::syst_node_stat_display() = 3;
    pv::syst_init_stat_display() = 2;
    page_num = 1;
    struct CASE {
        int32_t value, stored, init_stat;
    } cases[] = {{16, 3, 2}, {10, 10, 2}, {19, 19, 2}, {5, 5, 0}};
    for (const CASE& c : cases) {
        Focus(syst_node_stat_display);
        Int_value(c.value);
        Put(PUF_Set_node_list_type);
        EXPECT_EQ(pv::syst_node_stat_display(), c.stored) << c.value;
        EXPECT_EQ(pv::syst_init_stat_display(), c.init_stat) << c.value;
    }
    pv::ndb_no_nodes() = 4;
    for (int32_t i = 0; i < 4; ++i)
        pv::raw::ndb_board_type(i) = i % 2 ? 255 : 3;
    Init(ENF_Init_unknown_node_id);
    EXPECT_EQ(pv::list_count(), 2);
    EXPECT_EQ(pv::raw::list_arg1(0), 1);
    EXPECT_EQ(pv::raw::list_arg1(1), 3);
}

TEST_F(CaseNodes, ReadsUploadsWinksAndLocatesOfALine)
{
    Plant({1}, {RFCT_TYPE_NOT_AVAILABLE, RFCT_TYPE_DERU, RFCT_TYPE_RUZ});
    pv::raw::rfdm_num_of_dm_in_circ(0, 1) = 1;
    pv::raw::rfdc_num_of_dc_in_circ(0, 2) = 1;
    const int32_t jt = Node(rfjt_addr, 1, 1, 1, 61);
    const int32_t dm = Node(rfdm_addr, 1, 2, 1, 62);
    Node(rfdc_addr, 1, 3, 1, 63);
    std::strcpy(pv::raw::octl_name(dm - 1), "Deli case");
    ASSERT_GT(jt, 0);

    // Status reads with each kind's code.
    struct READ {
        int32_t ct;
        MMI_ID init;
        uint16_t code;
        size_t items;
    } reads[] = {{1, ENF_Read_status_data_from_JTC, 848, 12}, {1, ENF_Read_settings2_data_from_JTC, 848, 5}};
    for (const READ& r : reads) {
        cur_dim[DK_CT] = r.ct;
        Init(r.init);
        const std::vector<MSG_BUF> m = Sent();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].code, r.code);
        EXPECT_EQ(m[0].command, 20);
        EXPECT_EQ(m[0].destination, 61);
        EXPECT_EQ(Items16(m[0]).size(), r.items);
        EXPECT_EQ(node_req.purpose, NODE_REQ_READ);
    }

    // The JTC upload of the first line reads 37 parameters; DERU and RUZ uploads read two.
    Init(ENF_Init_JTC_case_list);
    jtc_upload_flag = 0;
    Row(1);
    Put(PUF_Upload_jtc_case);
    std::vector<MSG_BUF> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(Items16(m[0]).size(), 37u);
    EXPECT_EQ(Items16(m[0])[0], 109);
    EXPECT_EQ(Items16(m[0])[36], 2021);
    EXPECT_EQ(jtc_upload_flag, 1);
    Init(ENF_Init_RUZ_case_list);
    Row(1);
    Put(PUF_Upload_RUZ);
    m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 872);
    EXPECT_EQ(Items16(m[0]), (std::vector<uint16_t>{109, 110}));

    // Winks: the JTC's waits for its answer, the DERU's goes to every controller.
    Init(ENF_Init_JTC_case_list);
    node_req = NODE_REQ{};
    Row(1);
    Put(PUF_Wink_jtc_case);
    m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 848);
    EXPECT_EQ(m[0].command, 3);
    EXPECT_EQ(m[0].length, 0);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_EQ(node_req.node_kind, 10);
    Init(ENF_Init_DERU_case_list);
    node_req = NODE_REQ{};
    Row(1);
    Put(PUF_Wink_DERU_case);
    m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 847);
    EXPECT_EQ(m[0].destination & 0xFF, 1);
    EXPECT_EQ(m[0].sub_address, 255);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);

    // Locate: the service-pin request and its box.
    Row(1);
    Put(PUF_Locate_DERU);
    m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 859);
    EXPECT_EQ(m[0].destination, 62);
    EXPECT_NE(std::string(messagebox_text).find("Deli case"), std::string::npos);

    // A line without a node sends nothing.
    Row(5);
    for (MMI_ID put : {PUF_Wink_DERU_case, PUF_Locate_DERU, PUF_Upload_DERU})
        Put(put);
    EXPECT_TRUE(Sent().empty());

    // JTC fields have no mirrored parameters: nothing is stored or sent.
    Focus(rfdm_num_of_defr);
    Int_value(4);
    edit_value = field_value;
    Put(PUF_Put_jtc_fld);
    Put(PUF_Start_jtc_defrost);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(pv::raw::rfdm_num_of_defr(0, 0), 0);
}

// A locate while another request waits is refused: no message, no box, the request untouched.
TEST_F(CaseNodes, ALocateWhileARequestWaitsIsRefused)
{
    Plant({1}, {RFCT_TYPE_NOT_AVAILABLE, RFCT_TYPE_DERU, RFCT_TYPE_RUZ});
    pv::raw::rfdm_num_of_dm_in_circ(0, 1) = 1;
    Node(rfdm_addr, 1, 2, 1, 62);
    Init(ENF_Init_DERU_case_list);
    node_req = NODE_REQ{};
    node_req.busy = NODE_REQ_WAITING;
    node_req.seq = 7;
    Row(1);
    Put(PUF_Locate_DERU);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(Messagebox_waits_for_key());
    EXPECT_EQ(std::string(msg_line.text).find("Operation Failed"), 0u) << msg_line.text;
    EXPECT_EQ(node_req.seq, 7);

    node_req = NODE_REQ{};
    Row(1);
    Put(PUF_Locate_DERU);
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(node_req.timeout, 601);
}

TEST_F(CaseNodes, RuzChannels)
{
    Plant({1}, {RFCT_TYPE_RUZ});
    const auto channel = [](int32_t row) { return pv::raw::rfdc_sensor_channel(0, 0, row - 1); };
    const auto type = [](int32_t ch) { return pv::raw::rfdc_sensor_type(0, 0, ch - 1); };
    const auto enter = [this](uint16_t row, int32_t v) {
        Focus(rfdc_sensor_channel, 0, row);
        Int_value(v);
        Put(PUF_Put_RUZ_Channel_Num);
    };
    enter(3, 4);
    EXPECT_EQ(channel(3), 4);
    // Row 17 needs a channel of its own.
    enter(17, 4);
    EXPECT_EQ(channel(17), 0);
    enter(17, 7);
    EXPECT_EQ(channel(17), 7);
    EXPECT_EQ(type(7), 2);
    // A shared row may not take row 17's channel.
    enter(2, 7);
    EXPECT_EQ(channel(2), 0);
    // Row 5 moves from channel 4 to 6: with no other user of 4 its type goes back to 0.
    pv::raw::rfdc_sensor_channel(0, 0, 2) = 0;
    enter(5, 4);
    pv::raw::rfdc_sensor_type(0, 0, 3) = 3;
    enter(5, 6);
    EXPECT_EQ(channel(5), 6);
    EXPECT_EQ(type(4), 0);
    // While another row uses it, the channel keeps its type.
    enter(3, 6);
    enter(8, 6);
    pv::raw::rfdc_sensor_type(0, 0, 5) = 3;
    enter(5, 9);
    EXPECT_EQ(type(6), 3);

    // The type goes to the row's channel, not to the row.
    Focus(rfdc_sensor_type, 0, 3);
    Int_value(4);
    Put(PUF_Put_RUZ_Channel_Type);
    EXPECT_EQ(type(6), 4);
    Focus(rfdc_sensor_type, 0, 10);   // no channel
    Int_value(4);
    Put(PUF_Put_RUZ_Channel_Type);
    EXPECT_EQ(field_value.mmi_fld_value.i, 0);
}

TEST_F(CaseNodes, ServiceOverridesUpdateTheRecordOnce)
{
    Plant({1}, {RFCT_TYPE_RUZ, RFCT_TYPE_DERU});
    const int32_t dc = Node(rfdc_addr, 1, 1, 1, 63);
    const int32_t dm = Node(rfdm_addr, 1, 2, 1, 62);
    const auto dc_word = [dc] { return pv::octl_dc_status_out(dc - 1)[0] | pv::octl_dc_status_out(dc - 1)[1] << 8; };
    cur_dim[DK_CT] = 1;
    Focus(0, 0, 2);
    Int_value(1);
    Put(PUF_Put_RUZ_service);
    EXPECT_EQ(dc_word(), 1);
    EXPECT_EQ(pv::octl_dc_status_out(dc - 1)[13], 0xE4);
    std::memset(pv::octl_dc_status_out(dc - 1), 0, 2);   // the node code sent it
    Put(PUF_Put_RUZ_service);                                // the same value again
    EXPECT_EQ(dc_word(), 0);
    struct CASE {
        uint16_t row;
        int32_t value;
        int32_t at, byte;   // -1: nothing stored
    } cases[] = {{0, 40, 8, 40 | 0x80}, {0, 0, 8, 0},  {1, 101, -1, 0}, {7, 3, 7, 8},
                 {7, 9, -1, 0},         {6, 1000, -1, 0}, {6, 500, 2, 500 & 0xFF}};
    for (const CASE& c : cases) {
        std::memset(pv::octl_dc_status_out(dc - 1), 0, 2);
        Focus(0, 0, c.row);
        Int_value(c.value);
        Put(PUF_Put_RUZ_service);
        EXPECT_EQ(dc_word(), c.at < 0 ? 0 : 1) << c.row << "/" << c.value;
        if (c.at >= 0) {
            EXPECT_EQ(pv::octl_dc_status_out(dc - 1)[c.at], c.byte) << c.row << "/" << c.value;
        }
    }

    // DERU: row 6 never asks for an update.
    cur_dim[DK_CT] = 2;
    const auto dm_word = [dm] { return pv::octl_dm_update_value(dm - 1)[0] | pv::octl_dm_update_value(dm - 1)[1] << 8; };
    Focus(0, 0, 6);
    Int_value(1);
    Put(PUF_Put_DERU_service);
    EXPECT_EQ(dm_word(), 0);
    Focus(0, 0, 5);
    Int_value(2);
    Put(PUF_Put_DERU_service);
    EXPECT_EQ(dm_word(), 1);
    EXPECT_EQ(pv::octl_dm_update_value(dm - 1)[13], 0x80);
}

TEST_F(CaseNodes, RuzServiceScreenShowsTheNodesOverrides)
{
    Plant({1}, {RFCT_TYPE_RUZ});
    const int32_t dc = Node(rfdc_addr, 1, 1, 1, 63);
    uint8_t* s = pv::octl_dc_status(dc - 1);
    s[3] = 0x04 | 0x80;   // output 2 on, output 5 overridden
    s[20 + 5] = 0x80 | 30;
    ruz_ovrds[6] = 9;
    Init(ENF_Init_RUZ_Service);
    EXPECT_EQ(ruz_ovrds[2], 1);
    EXPECT_EQ(ruz_ovrds[3], 0);
    EXPECT_EQ(ruz_ovrds[5], 30);
    EXPECT_EQ(ruz_ovrds[6], 0);
    // The next RUZ page depends on the circuit's defrosts.
    pv::raw::rfdm_num_of_defr(0, 0) = 2;
    Button(EXF_Set_ruz_screen);
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_1090);
    pv::raw::rfdm_num_of_defr(0, 0) = 0;
    Button(EXF_Set_ruz_screen);
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_1092);
}

}  // namespace
