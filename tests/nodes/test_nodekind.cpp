// The node-kind table: codes, list lengths, mirrored blocks, and entries every item can be
// built from.
#include "db/dbinfo.h"
#include "db_gen/parm_table.h"
#include "nodes/nodekind.h"
#include "tests/support/db_fixture.h"

namespace {

class NodeKindTable : public QzDbTest {};

TEST_F(NodeKindTable, MessageCodesAndBlocks)
{
    // The count is the length of the kind's parameter list, and first and last bound its mirrored
    // block, both ends included: 6000 to 6254 is 255 parameters and 2300 to 2649 is 350. A kind
    // can have a list without a block, as the meter does with 5 entries.
    struct Row { int kind; uint16_t code; uint16_t count; uint16_t first; uint16_t last; };
    const Row rows[] = {
        {Bdpt_kind_number(BDPT_KIND_OI), 0, 0, 0, 0},       {Bdpt_kind_number(BDPT_KIND_VO), 0, 0, 0, 0},
        {Bdpt_kind_number(BDPT_KIND_59X), 255, 255, 6000, 6254}, {Bdpt_kind_number(BDPT_KIND_RT), 254, 350, 2300, 2649},
        {Bdpt_kind_number(BDPT_KIND_EM), 849, 5, 0, 0},     {Bdpt_kind_number(BDPT_KIND_LP), 851, 0, 0, 0},  {Bdpt_kind_number(BDPT_KIND_RX), 850, 1, 0, 0},
        {Bdpt_kind_number(BDPT_KIND_CM), 852, 0, 0, 0},     {Bdpt_kind_number(BDPT_KIND_JT), 848, 0, 0, 0},  {Bdpt_kind_number(BDPT_KIND_DM), 847, 0, 0, 0},
        {Bdpt_kind_number(BDPT_KIND_CT), 870, 0, 0, 0},     {Bdpt_kind_number(BDPT_KIND_DC), 872, 0, 0, 0},  {Bdpt_kind_number(BDPT_KIND_CH), 875, 0, 0, 0},
        {Bdpt_kind_number(BDPT_KIND_CR), 879, 0, 0, 0},     {Bdpt_kind_number(BDPT_KIND_GN), 890, 0, 0, 0},
    };
    for (const Row& r : rows) {
        const NODE_KIND_REC& k = NODE_KIND_DEF[r.kind];
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(k.msg_code, r.code);
        EXPECT_EQ(k.parm_count, r.count);
        // The list pointer is null exactly when the count is 0, so code that loops by the count
        // never touches a null list.
        EXPECT_EQ(k.parms != nullptr, r.count > 0);
        EXPECT_EQ(k.first_parm, r.first);
        EXPECT_EQ(k.last_parm, r.last);
    }
}

// The columns the senders and downloads read: names, address and time-stamp parameters, and the
// download plans, whose rows name only entries of the kind's list.
TEST_F(NodeKindTable, NamesAddressesAndPlans)
{
    // The last two columns differ in use: plan_rows is the value in the table, while rows is how
    // many plan rows this test walks. A plan is expected only where rows is above 0, so DM, CT and
    // DC have a plan_rows of 11, 13 and 12 with a null plan.
    struct Row { int kind; uint16_t phrase; const char* name; uint16_t addr; uint16_t stamp; uint16_t plan_rows; int rows; };
    const Row rows[] = {
        {Bdpt_kind_number(BDPT_KIND_OI), 568, "Unit", 0, 0, 0, 0},
        {Bdpt_kind_number(BDPT_KIND_59X), 440, "QZC 59x", rf59_addr, 0, 8, QZC59X_PLAN_ROWS},
        {Bdpt_kind_number(BDPT_KIND_RT), 0, "RTC", rtc_addr, 0, 34, RTC_PLAN_ROWS},
        {Bdpt_kind_number(BDPT_KIND_EM), 582, "Utility Meter", emon_addr, 0, 1, EMON_PLAN_ROWS},
        {Bdpt_kind_number(BDPT_KIND_LP), 3345, "Dererezid", lite_panel_addr, 0, 0, 0},
        {Bdpt_kind_number(BDPT_KIND_RX), 3726, "RXT", rfcp_rxt_comp, 0, 0, 0},
        {Bdpt_kind_number(BDPT_KIND_CM), 568, "Unit", rfcp_bitz, 0, 0, 0},
        {Bdpt_kind_number(BDPT_KIND_DM), 0, "Rad Edediv", rfdm_addr, 0, 11, 0},
        {Bdpt_kind_number(BDPT_KIND_CT), 0, "CT", hvac_ct_addr, 0, 13, 0},
        {Bdpt_kind_number(BDPT_KIND_DC), 119, "RUZ", rfdc_addr, 0, 12, 0},
        {Bdpt_kind_number(BDPT_KIND_CH), 113, "Cutler/Siemens", lite_ch_addr, 0, 0, 0},
        {Bdpt_kind_number(BDPT_KIND_CR), 0, "Carrier", hvcr_addr, hvcr_param_timestamp, 0, 0},
        {Bdpt_kind_number(BDPT_KIND_GN), 236, "Generic", rfgn_addr, octl_generic_timestamp, 0, 0},
    };
    for (const Row& r : rows) {
        const NODE_KIND_REC& k = NODE_KIND_DEF[r.kind];
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(k.name_phrase, r.phrase);
        EXPECT_STREQ(k.name, r.name);
        EXPECT_EQ(k.addr_parm, r.addr);
        EXPECT_EQ(k.stamp_parm, r.stamp);
        EXPECT_EQ(k.plan_rows, r.plan_rows);
        EXPECT_EQ(k.plan != nullptr, r.rows > 0);
        for (int row = 0; row < r.rows; ++row) {
            int n = 0;
            // Counts the leading items that are valid list indexes and checks that each has a
            // size. The step of n inside the assertion is sound because the macro evaluates its
            // arguments once.
            while (n < NODE_PLAN_ROW_ITEMS && k.plan[row][n] < k.parm_count)
                EXPECT_GE(Octl_param_size(r.kind, k.plan[row][n++]), 1) << "row " << row;
            // From the first item that is not an index, the rest of the row must be end markers. A
            // gap in the middle or an index past the list therefore fails here, and a full row
            // skips this loop.
            for (int i = n; i < NODE_PLAN_ROW_ITEMS; ++i)
                EXPECT_EQ(k.plan[row][i], NODE_PLAN_END) << "row " << row << " place " << i;
        }
    }
    // The RTC plan's last row and the meter's only row.
    EXPECT_EQ(NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_RT)].plan[34][5], 349);
    EXPECT_EQ(NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_EM)].plan[0][2], 2);
    // This kind has no list of its own, with a count of 0, but does have extra entries.
    EXPECT_EQ(NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_GN)].extra_count, 300);
}

TEST_F(NodeKindTable, EntriesAreWellFormed)
{
    // Kinds with a count of 0 skip the inner loop, so their null list is not read.
    for (int kind = 0; kind < NODE_KIND_COUNT; ++kind) {
        const NODE_KIND_REC& k = NODE_KIND_DEF[kind];
        for (int i = 0; i < k.parm_count; ++i) {
            const NODE_PARM_MAP& e = k.parms[i];
            SCOPED_TRACE(testing::Message() << "kind " << kind << " index " << i);
            EXPECT_LE(e.dtype, ND_ARRAY);
            EXPECT_TRUE(e.scale == 1 || e.scale == 10);
            // For these two kinds the index doubles as the remote number, so inserting or removing
            // an entry in the middle would shift all that follow. Other kinds are free to differ.
            if (kind == Bdpt_kind_number(BDPT_KIND_59X) || kind == Bdpt_kind_number(BDPT_KIND_RT)) {
                EXPECT_EQ(e.remote, i);   // entry n is the node's parameter n
            }
            // A parameter number of 0 means that the entry mirrors nothing. Any other must be
            // defined in the database, which an element size of at least 1 shows.
            if (e.pnum) {
                EXPECT_GE(Db_parm_info(DBI_ELEM_SIZE, e.pnum), 1) << "named parameter undefined";
            }
        }
    }
}

TEST_F(NodeKindTable, EntriesAndMirrors)
{
    // A null comes back for a kind just outside either end of the table, for a kind without a
    // list, and for an index just outside the list: 59X has indexes 0 to 254, so 255 is the first
    // one refused.
    EXPECT_EQ(Node_parm_entry(-1, 0), nullptr);
    EXPECT_EQ(Node_parm_entry(NODE_KIND_COUNT, 0), nullptr);
    EXPECT_EQ(Node_parm_entry(Bdpt_kind_number(BDPT_KIND_JT), 2), nullptr);
    EXPECT_EQ(Node_parm_entry(Bdpt_kind_number(BDPT_KIND_59X), 255), nullptr);
    EXPECT_EQ(Node_parm_entry(Bdpt_kind_number(BDPT_KIND_59X), -1), nullptr);
    // The highest RTC index is still inside the list; the test stops here if it is not, before
    // entries 48 and 147 are dereferenced below.
    ASSERT_NE(Node_parm_entry(Bdpt_kind_number(BDPT_KIND_RT), 349), nullptr);

    EXPECT_EQ(Node_parm_mirror(Bdpt_kind_number(BDPT_KIND_59X), 36), rf59_temp_target_sp);   // named by the download
    EXPECT_EQ(Node_parm_mirror(Bdpt_kind_number(BDPT_KIND_59X), 165), wk59_other_real_time_clock);
    EXPECT_EQ(Node_parm_mirror(Bdpt_kind_number(BDPT_KIND_RT), 243), wkrt_store_hours);
    EXPECT_EQ(Node_parm_mirror(Bdpt_kind_number(BDPT_KIND_RT), 46), rtc_init_sched);
    EXPECT_EQ(Node_parm_entry(Bdpt_kind_number(BDPT_KIND_RT), 48)->detail, 2);
    EXPECT_EQ(Node_parm_entry(Bdpt_kind_number(BDPT_KIND_RT), 147)->scale, 10);
    // Where there is no entry the mirror is 0, the same value as for an entry that names no
    // parameter.
    EXPECT_EQ(Node_parm_mirror(Bdpt_kind_number(BDPT_KIND_JT), 2), 0);
}

}  // namespace
