// The plant and device grids: the evaporator, pack and drive lists and the requests they send to
// generic nodes, the device detail grid with its filter, and their header fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/grid.h"
#include "Mmi/msgline.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/refr/get_grids.h"
#include "screens/common/members.h"
#include "screens/common/worklists.h"
#include "tests/screens/getters_test.h"

namespace {

// Fills the global plant values, evaporator list arrays and device slots with known contents, runs
// one getter through Call_get_fn or Text, and checks the rows, messages or field text left in
// globals. The fixtures build on each other: a bare grid, then a circuit on a generic node, then a
// device of 300 parameters. Plant data and list rows are set first, Grid then makes mmi_grids[0]
// the current grid, and the getter runs last. The grid, the selection in cur_dim, the request
// state and the message counter are shared globals, so tests set what they depend on and compare
// counters with an earlier reading.
class Grids : public Getters {
protected:
    GRID_CTX* g = &mmi_grids[0];
    void SetUp() override
    {
        Getters::SetUp();
        // A fixed clock well above zero lets Stamp subtract an age and still get a positive time.
        pv::syst_current_tot_sec() = 100000;
    }
    // A grid of `total` rows, 22 in view from `top`.
    void Grid(int32_t total, int32_t top = 0, int32_t columns = 4)
    {
        Grid_setup(g, 40, GRID_ROWS, GRID_HEADING_NONE, columns, total, 0, 0, 0, 0, 0, 0, 1, nullptr);
        Grid_set_current(g);
        // The first row in view is kept in 16 bits; the largest top used here, 0x7ff0, still fits.
        g->top = static_cast<int16_t>(top);
        Field();
    }
    // Grid row q of the evaporator list shows (sg, ct, ca).
    static void Evap_row(int32_t q, int32_t sg, int32_t ct, int32_t ca, int32_t key, int32_t sections = 0)
    {
        list_sg[q] = static_cast<uint8_t>(sg);
        list_ct[q] = static_cast<uint8_t>(ct);
        list_ca[q] = static_cast<uint8_t>(ca);
        // The key keeps its full width while the other list arrays hold bytes, so group, circuit,
        // case and section numbers must stay within 255.
        list_cnt[q] = key;
        list_mult[q] = static_cast<uint8_t>(sections);
    }
    // Neither index is checked, so row and column must lie inside the grid set up before.
    std::string Cell(int32_t row, int32_t column) const { return g->rows[row].text[column]; }
};

// A circuit of three case sensors under the controller's own control.
TEST_F(Grids, OwnSensorCircuitRows)
{
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    // The pv arrays count from 0 while rack, group, circuit and case numbers count from 1: (0, 0)
    // is circuit 1 of group 1.
    pv::raw::rfct_num_of_sensors_per_circ(0, 0) = 3;
    for (int32_t e = 1; e <= 3; ++e) {
        ASSERT_NE(Plant_point_at(200 + e * 100 + 1, rfct_case_temp, 1, 1, e), 0);
        Evap_row(e - 1, 1, 1, e, e);
    }
    // The board has to count as responding, or the rows would show it as offline instead of a
    // value.
    pv::dbsy_node_status(BDPT_KIND_SI, 0) = 1;
    // The database gives a point number counted from 1, hence the p1 - 1 when its value is stored.
    const int32_t p1 = Db_getval(rfct_case_temp, 1, 1, 1);
    pv::anlg_current_value(p1 - 1) = 410;   // 41.0 F
    // Values are stored in tenths of a degree Fahrenheit: 410 is 41.0 F, and (41 - 32) * 5 / 9
    // gives the 5.0 C expected below.
    Metric(true);
    Grid(3);
    Call_get_fn(GEF_Get_evap_list_grid);
    for (int32_t r = 0; r < 3; ++r) {
        // Each row of the circuit carries the size of the whole group, not just the first one.
        EXPECT_EQ(g->rows[r].group_size, 3) << r;
        EXPECT_EQ(g->rows[r].index1[0], 1);
        EXPECT_EQ(g->rows[r].index2[0], 1);
        EXPECT_EQ(g->rows[r].index3[0], r + 1);
        EXPECT_EQ(g->rows[r].state, 0) << r;
    }
    // The number stands on the group's first row; the rows after it hold a single blank there.
    EXPECT_EQ(Cell(0, 0), "  1");
    EXPECT_EQ(Cell(1, 0), " ");
    EXPECT_EQ(Cell(2, 0), " ");
    EXPECT_TRUE(g->rows[1].grouped);
    const std::string name = Cell(0, 1);
    // Calling back() on an empty string is undefined, so the name is checked before its last
    // letter is read.
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.back(), 'a');
    EXPECT_EQ(Cell(1, 1).back(), 'b');
    EXPECT_EQ(Cell(2, 1).back(), 'c');
    // The literal is split because a hex escape takes in as many hex digits as follow: unsplit,
    // the C would become part of the character code.
    EXPECT_EQ(Cell(0, 2), "   5.0\xB0" "C") << "the value with its unit";
    // The grid keeps the last row's object in the selection.
    EXPECT_EQ(cur_dim[DK_CA], 3);
    EXPECT_EQ(cur_dim[DK_RK], 1);
}

TEST_F(Grids, OwnSensorValueFallsBackAndOfflineBoards)
{
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    pv::raw::rfct_num_of_sensors_per_circ(0, 0) = 1;
    Evap_row(0, 1, 1, 1, 1);
    // A case sensor assigned without an address (no node): nothing usable.
    ASSERT_NE(Db_putval(0xffff, rfct_case_temp, 1, 1, 1), 1);
    Grid(1);
    Call_get_fn(GEF_Get_evap_list_grid);
    // Values are right-aligned to eight characters, which explains the differing runs of blanks in
    // this test.
    EXPECT_EQ(Cell(0, 2), "   Uncfg");
    EXPECT_EQ(Cell(0, 3), "Uncfg");
    // A defrost input on a responding board takes its place.
    ASSERT_NE(Plant_point_at(301, rfct_mon_defr_oi, 1, 1), 0);
    // The input is shown in place of the missing sensor once its own board responds, here as
    // "Off".
    pv::dbsy_node_status(BDPT_KIND_OI, 0) = 1;
    Call_get_fn(GEF_Get_evap_list_grid);
    EXPECT_EQ(Cell(0, 2), "     Off");
    // That board stops answering.
    pv::dbsy_node_status(BDPT_KIND_OI, 0) = 0;
    Call_get_fn(GEF_Get_evap_list_grid);
    EXPECT_EQ(Cell(0, 2), "     ***");
    EXPECT_EQ(Cell(0, 3), "Offline");
    // State 1 marks a row whose board does not answer; rows with an answering board had state 0 in
    // the test above.
    EXPECT_EQ(g->rows[0].state, 1);
}

TEST_F(Grids, NoGridTouchesNothing)
{
    // With no current grid a getter has to return before it works on a row.
    grid_current = nullptr;
    Field();
    // A value no list row supplies here: a getter that went on to select a row's object would be
    // likely to overwrite it.
    cur_dim[DK_SG] = 4;
    for (MMI_ID id : {GEF_Get_evap_list_grid, GEF_Get_pack_list_grid, GEF_Get_drive_list_grid, GEF_Get_evap_detail_grid}) {
        Call_get_fn(id);
        EXPECT_EQ(cur_dim[DK_SG], 4);
        EXPECT_EQ(field_value.mmi_fld_text[0], '\0');
    }
}

// A generic-node circuit: node 6 at address 32 with a device whose section 1 reports its status
// in parameter 10 and its temperature in parameter 11.
class GnGrids : public Grids {
protected:
    DEVICE_SLOT* d = nullptr;
    void SetUp() override
    {
        Grids::SetUp();
        Rack(1, RFCT_TYPE_GENERIC);
        pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 1;
        Node(Bdpt_kind_number(BDPT_KIND_GN), 6, 32, 0);
        // The circuit refers to its node by number, 6, not by the network address 32.
        pv::raw::rfgn_addr(0, 0, 0) = 6;
        // Node 6 has index 5 and uses device slot 1; an index of 0 here means that no device is
        // loaded, as HeaderFields shows.
        pv::raw::octl_generic_file_idx(5) = 1;
        d = Dev_slot_define(1, "CASE", 0, 0);
        d->case_status1 = 10;
        d->case_temp1 = 11;
        Evap_row(0, 1, 1, 1, 1);
        Grid(1);
        // A request is sent only while no other is pending, so the tests start from idle.
        node_req.busy = NODE_REQ_IDLE;
    }
    static void Stamp(int32_t p, int32_t age)
    {
        // Parameters count from 1 and their time stamps from 0; an age of 11 is stored as 99989
        // with the fixture's clock.
        pv::octl_generic_timestamp(5, p - 1) = static_cast<int32_t>(pv::syst_current_tot_sec() - age);
    }
};

TEST_F(GnGrids, RequestsOnEveryFifteenthCallForOldValues)
{
    Stamp(10, 11);   // asked
    Stamp(11, 10);   // exactly 10 s: not asked
    // The message counter is global, so later checks are made relative to this reading.
    const int32_t sent = gn_msg_count;
    // The loop stops one call short of the interval, so that the single call after it is the one
    // that sends.
    for (int32_t call = 1; call < GRID_REQUEST_EVERY; ++call)
        Call_get_fn(GEF_Get_evap_list_grid);
    EXPECT_EQ(gn_msg_count, sent);
    Call_get_fn(GEF_Get_evap_list_grid);
    ASSERT_EQ(gn_msg_count, sent + 1);
    EXPECT_EQ(gn_msg_last.length, 4);
    // The second byte counts the parameters asked for, and each follows as two bytes: here one
    // parameter, 0 and 10. Parameter 11 is missing because its value is exactly 10 s old.
    const uint8_t expected[] = {2, 1, 0, 10};
    EXPECT_EQ(std::memcmp(gn_msg_last.payload, expected, sizeof expected), 0);
    EXPECT_EQ(gn_msg_last.purpose, 1);
    // The position is the node's index, 5 for node 6.
    EXPECT_EQ(gn_msg_last.position, 5);
    EXPECT_EQ(gn_msg_last.mode, 0);
    EXPECT_NE(std::string(msg_line.text).find("Wait...reading data from Generic"), std::string::npos);
    // Both old, asked at once after update_qz2_now, big-endian.
    Stamp(11, 11);
    // A number above 255 shows the byte order: 0x123 must go out as 0x01, 0x23.
    d->case_temp1 = 0x123;
    Stamp(0x123, 11);
    // This flag makes the next call ask without waiting for the fifteenth, and the getter clears
    // it again, so one setting gives one early request.
    update_qz2_now = 1;
    Call_get_fn(GEF_Get_evap_list_grid);
    ASSERT_EQ(gn_msg_count, sent + 2);
    const uint8_t both[] = {2, 2, 0, 10, 0x01, 0x23};
    EXPECT_EQ(gn_msg_last.length, 6);
    EXPECT_EQ(std::memcmp(gn_msg_last.payload, both, sizeof both), 0);
    EXPECT_EQ(update_qz2_now, 0);
}

TEST_F(GnGrids, RefusedRequestWaitsForTheNextFifteenthCall)
{
    Stamp(10, 11);
    node_req.busy = NODE_REQ_WAITING;
    const int32_t sent = gn_msg_count;
    // Unlike the loop in the test above, this one includes the fifteenth call, whose request is
    // refused because the node request is still waiting.
    for (int32_t call = 1; call <= GRID_REQUEST_EVERY; ++call)
        Call_get_fn(GEF_Get_evap_list_grid);
    EXPECT_EQ(gn_msg_count, sent);
    node_req.busy = NODE_REQ_IDLE;
    // The refusal has used up its turn: going idle does not send at once, and another fourteen
    // calls pass silently before the next one asks.
    for (int32_t call = 1; call < GRID_REQUEST_EVERY; ++call)
        Call_get_fn(GEF_Get_evap_list_grid);
    EXPECT_EQ(gn_msg_count, sent);
    Call_get_fn(GEF_Get_evap_list_grid);
    EXPECT_EQ(gn_msg_count, sent + 1);
}

// The detail grid of a device of 300 parameters.
class DetailGrid : public GnGrids {
protected:
    void SetUp() override
    {
        GnGrids::SetUp();
        for (int32_t p = 1; p <= 300; ++p) {
            char name[16];
            std::snprintf(name, sizeof name, "P%d", static_cast<int>(p));
            Dev_parm_define(1, p, 'I', 0, 0, 0, name);
            // Parameters divisible by 3 can be written, the others only read, so each view has
            // both passing and rejected entries.
            d->parm[p - 1].access = p % 3 == 0 ? DEV_ACCESS_WRITE : DEV_ACCESS_READ;
            // Parameters 1 to 10 are in group 16, 11 to 20 in group 5 and the rest in group 1.
            d->parm[p - 1].group = static_cast<uint8_t>(p <= 10 ? 16 : p <= 20 ? 5 : 1);
        }
        // The detail grid takes its device from the current selection, not from a list row.
        cur_dim[DK_SG] = 1;
        cur_dim[DK_CT] = 1;
        cur_dim[DK_CA] = 1;
        Grid(300, 0, 2);
    }
    // The device parameters (1-based) of the filled rows, up to the end flag.
    std::vector<int32_t> Rows() const
    {
        std::vector<int32_t> out;
        // Reading stops at the end flag because rows after it may hold values left from an earlier
        // fill.
        for (int32_t r = 0; r < GRID_ROWS && !g->rows[r].end_marker; ++r)
            out.push_back(g->rows[r].value[1] + 1);
        return out;
    }
};

TEST_F(DetailGrid, SummarySkipsByTopAndFiltersByView)
{
    view_qz2_rw = 0;   // measurements: never a 'W'
    group_selection = 0;
    d->summary_msr.count = 6;
    // Entries 0 and 301 lie outside the device's 1 to 300 and parameter 3 is writable, so 1, 2 and
    // 4 remain.
    const uint16_t list[] = {1, 0, 3, 301, 2, 4};
    std::memcpy(d->summary_msr.parm, list, sizeof list);
    Call_get_fn(GEF_Get_evap_detail_grid);
    EXPECT_EQ(Rows(), (std::vector<int32_t>{1, 2, 4}));
    // The top counts entries that pass the filter, not positions in the list: skipping 1 and 2
    // leaves 4 as the first row.
    g->top = 2;   // the first two passing entries are not shown
    Call_get_fn(GEF_Get_evap_detail_grid);
    EXPECT_EQ(g->rows[0].value[1] + 1, 4);
}

TEST_F(DetailGrid, GroupListsGroupSixteenFirst)
{
    view_qz2_rw = 1;   // settings: never an 'R'
    group_selection = 5;
    Call_get_fn(GEF_Get_evap_detail_grid);
    // The writable ones of group 16 are 3, 6 and 9; those of the chosen group 5 are 12, 15 and 18.
    // Parameters of group 1 stay out.
    EXPECT_EQ(Rows(), (std::vector<int32_t>{3, 6, 9, 12, 15, 18}));
    EXPECT_TRUE(g->rows[6].end_marker);
    // The focused row's value, ready for editing.
    g->selected = 1;
    pv::raw::octl_generic_value(5, 5) = 42;
    SCREEN_FIELD* f = Field();
    EXPECT_EQ(Text(GEF_Get_grid_value), "42");
    EXPECT_EQ(f->pnum, octl_generic_value);
    EXPECT_EQ(f->row, 6);
    // A scrollable grid gives up one column of the field's width.
    EXPECT_EQ(f->width, g->width - (g->scrollable ? 1 : 0));
    EXPECT_EQ(grid_process_keys, 1);
    EXPECT_EQ(std::string(msg_line.text).substr(0, 4), "Min:");   // the range, for a while
}

TEST_F(GnGrids, HeaderFields)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CA] = 1;
    group_selection = 3;
    Field();
    EXPECT_EQ(Text(GEF_Get_group_name), "");
    // Group 3 has index 2; until its text is set, the name comes out empty.
    std::snprintf(d->group_text[2], DEV_GROUP_TEXT_SIZE, "%s", "Defrost");
    std::snprintf(d->group_text_base[2], DEV_GROUP_TEXT_SIZE, "%s", "Defrost");
    EXPECT_EQ(Text(GEF_Get_group_name), "Defrost");
    pv::raw::octl_generic_file_idx(5) = 0;
    EXPECT_EQ(Text(GEF_Get_group_name), "not cfg");
    // Group 0 is the summary and has a fixed title, shown even though the node has no device at
    // this point.
    group_selection = 0;
    EXPECT_EQ(Text(GEF_Get_group_name), "Evap Summary");
    // No node: "Error".
    pv::raw::rfgn_addr(0, 0, 0) = 0;
    EXPECT_EQ(Text(GEF_Get_multi_evap_info), "Error");
}

TEST_F(GnGrids, MultiEvapInfoOfAnUnnamedSection)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CA] = 1;
    Node_name(6, "Case ctrl");
    Db_putval(1, octl_generic_category, 1, 2);
    Field(0, 0, 2);   // section 2
    const std::string t = Text(GEF_Get_multi_evap_info);
    // The nine letters of the node name are followed by the section's letter, b for section 2;
    // blanks follow where a section name would stand.
    EXPECT_EQ(t.substr(0, 10), "Case ctrlb") << t;
    EXPECT_EQ(t.substr(10, 3), "   ") << t;
}

}  // namespace

namespace {

// The grid members under grids whose rows, key bytes, window and lists name what does not exist.
TEST_F(Grids, GridMembersSurviveRowsAndKeysThatNameNothing)
{
    const MMI_ID ids[] = {GEF_Get_evap_list_grid, GEF_Get_pack_list_grid,   GEF_Get_drive_list_grid,
                          GEF_Get_evap_detail_grid, GEF_Get_pack_detail_grid, GEF_Get_drive_detail_grid,
                          GEF_Get_grid_value,      GEF_Get_qz2_device_name,  GEF_Get_multi_evap_info,
                          GEF_Get_pack_info,       GEF_Get_drive_info,       GEF_Get_group_name};
    // A device whose summaries and groups name parameters past the device.
    DEVICE_SLOT* d = Dev_slot_define(10, "QZC900_010x", 0xffff, 0xffff);
    std::memset(d->parm, 0xff, sizeof d->parm);
    // The count, the 0xffff entries of one summary and the zeros of the other lie beyond both ends
    // of the parameter range.
    d->summary_set.count = d->summary_msr.count = 0xff;
    std::memset(d->summary_set.parm, 0xff, sizeof d->summary_set.parm);
    std::memset(d->summary_msr.parm, 0x00, sizeof d->summary_msr.parm);
    // The fault counter is read before the loops; an index out of range in a getter would raise
    // it.
    const auto faults = pv::index_faults;
    for (uint8_t byte : {0x00, 0x7f, 0xff}) {
        std::memset(list_sg, byte, sizeof list_sg);
        std::memset(list_ct, byte, sizeof list_ct);
        std::memset(list_ca, byte, sizeof list_ca);
        std::memset(list_cnt, byte, sizeof list_cnt);
        std::memset(list_mult, byte, sizeof list_mult);
        for (int32_t node : {1, 120}) {
            pv::raw::octl_generic_file_idx(node - 1) = 10;
            pv::raw::rfgn_addr(4, 39, 14) = pv::rfgn_pack(4) = pv::rfgn_drive(4, 2) = static_cast<uint8_t>(node);
            pv::raw::octl_status_overview_val(node - 1, 0) = 0xffff;
        }
        for (int32_t total : {0, 1, 376, 0x7fff}) {
            for (int32_t top : {-5, 0, 370, 0x7ff0}) {
                Grid(total, top);
                // The rows are overwritten after Grid has set them up, so the getters meet these
                // bytes and not fresh rows.
                for (GRID_ROW& row : g->rows) {
                    std::memset(row.index1, byte, sizeof row.index1);
                    std::memset(row.index2, byte, sizeof row.index2);
                    std::memset(row.index3, byte, sizeof row.index3);
                    std::memset(row.value, byte, sizeof row.value);
                }
                // The sum may leave the 16-bit range on purpose: 0x7ff0 + 0x7f is 32879, which is
                // stored as -32657.
                g->selected = static_cast<int16_t>(top + byte);
                for (int32_t group : {0, 5, 16, 255}) {
                    group_selection = group;
                    // Groups 5 and 255 are odd and run with the settings view, 0 and 16 with the
                    // measurements view.
                    view_qz2_rw = static_cast<uint8_t>(group & 1);
                    for (int32_t v : {0, 5, 0x7fff}) {
                        for (int32_t& dim : cur_dim.v)
                            dim = v;
                        // Set again for each selection, since a getter that sends a request clears
                        // it.
                        update_qz2_now = 1;
                        for (MMI_ID id : ids) {
                            Field(0, 0, static_cast<uint16_t>(byte));
                            Call_get_fn(id);
                            // Whatever the input, the text must end within its buffer.
                            ASSERT_NE(std::memchr(field_value.mmi_fld_text, 0, FV_TEXT_SIZE), nullptr) << id;
                            ASSERT_EQ(pv::index_faults, faults) << id << " total " << total << " top " << top;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(Grids, PackPositionsWithoutPackFillNoRow)
{
    // Packs of suction groups 2 and 4 have loaded devices; group 1's node has none.
    for (int32_t sg : {1, 2, 4}) {
        Node(Bdpt_kind_number(BDPT_KIND_GN), sg, 30 + sg, 0);
        pv::rfgn_pack(sg - 1) = static_cast<uint8_t>(sg);
        // Group 1 has a pack node without a device, and group 3 has no pack at all.
        pv::raw::octl_generic_file_idx(sg - 1) = sg == 1 ? 0 : 1;
    }
    Dev_slot_define(1, "PACK", 2, 0);
    Grid(5, 0, 5);
    Call_get_fn(GEF_Get_pack_list_grid);
    // Rows close up: groups 2 and 4 take the first two rows, with no gaps left for 1 and 3, and
    // the third stays unfilled.
    EXPECT_EQ(g->rows[0].index1[0], 2);
    EXPECT_EQ(g->rows[1].index1[0], 4);
    EXPECT_EQ(g->rows[2].index1[0], 0);
}

}  // namespace
