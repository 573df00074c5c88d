// Texts of generic-node rows: the overview parameter's name, the mismatch mark, and a node's
// output value when the device has no such output.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "screens/nodes/gntexts.h"
#include "screens/nodes/webputs.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <string>

TEST_F(ScreensTest, GenericNodeRowTexts)
{
    constexpr int32_t NODE = 4, SLOT = 3;
    DEVICE_SLOT* d = Dev_slot_define(SLOT, "CASE_0101", 1, 0);
    ASSERT_NE(d, nullptr);
    Dev_parm_define(SLOT, 1, 'F', 1, 3, 0, "Temp");
    Dev_parm_define(SLOT, 2, 'I', 0, 0, 0, "Mode");
    if (d->parm_count < 2)
        d->parm_count = 2;
    Plant_node(BDPT_KIND_GN, NODE, 40, 1, 1);
    pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
    DIMS_VECTOR sel{};
    sel[DK_OCTL] = NODE;
    FIELD_CTX f{};
    f.selection = &sel;
    // The overview parameter: position 0 is "Default"; position 2 names the slot's "Mode".
    Get_gn_overview_param_text(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_Default));
    EXPECT_EQ(sel[DK_DFILE], SLOT);
    pv::raw::octl_status_overview_val(NODE - 1, 0) = 2;
    f = FIELD_CTX{};
    f.selection = &sel;
    Get_gn_overview_param_text(&f);
    EXPECT_STREQ(f.value_raw, "Mode");
    EXPECT_EQ(f.ival, 2);
    // A node without a device slot.
    pv::raw::octl_generic_file_idx(NODE - 1) = 0;
    f = FIELD_CTX{};
    f.selection = &sel;
    Get_gn_overview_param_text(&f);
    EXPECT_STREQ(f.value_raw, "not cfg");
    EXPECT_EQ(sel[DK_DFILE], 0);
    // An output the device does not have gives the value 0, and no read past the slot.
    pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
    f = FIELD_CTX{};
    f.selection = &sel;
    f.index2 = 0;   // output kind code 12: past the slot's two parameters
    f.fval = 99;
    Get_gn_value_unit_text(&f);
    EXPECT_EQ(f.fval, 0.0);
    EXPECT_EQ(std::string(f.value_raw).rfind("0.0", 0), 0u) << f.value_raw;
    // The mismatch mark of a drive's name.
    Db_putval(1, refr_num_of_racks);
    pv::rfgn_drive(0, 0) = NODE;
    pv::octl_generic_mismatch(NODE - 1) = 1;
    f = FIELD_CTX{};
    f.width = 1;
    f.index2 = 1;
    Get_drive_name_mismatch(&f);
    const std::string name = f.value_raw;
    const std::string mark = std::string(" *") + Phrase_text(FPH_Mismatch) + "*";
    ASSERT_GT(name.size(), mark.size());
    EXPECT_EQ(name.substr(name.size() - mark.size()), mark) << name;
}

TEST_F(ScreensTest, GenericMeterParameterRowShowsItsNodesValue)
{
    // A generic meter's parameter row (display kind 5) is formatted by the node's current value
    // of parameter index1, with the node's slot as the row's list.
    constexpr int32_t SLOT = 2, node = 6;
    Plant_node(BDPT_KIND_GN, node, 41, 1, 1);
    pv::emgn_addr(0) = node;
    DEVICE_SLOT* d = Dev_slot_define(SLOT, "METER_01", 1, 0);
    ASSERT_NE(d, nullptr);
    Dev_parm_define(SLOT, 1, 'I', 0, 0, 0, "Demand");
    if (d->parm_count < 1)
        d->parm_count = 1;
    pv::raw::octl_generic_file_idx(node - 1) = SLOT;
    pv::raw::octl_generic_value(node - 1, 0) = 42;
    DIMS_VECTOR sel{};
    sel[DK_EM] = 1;
    const auto row = [&](int32_t index1, uint8_t kind) {
        FIELD_CTX f{};
        f.selection = &sel;
        f.pnum = emgn_addr;
        f.display_kind = kind;
        f.index1 = static_cast<uint16_t>(index1);
        f.put = Get_gn_addr_param_value;
        Format_field_value(&f);
        return f;
    };
    FIELD_CTX f = row(0, DKIND_LIST_CB);
    EXPECT_STREQ(f.value_raw, "42");
    EXPECT_EQ(f.ival, 42);
    EXPECT_EQ(f.domain, SLOT - 1);
    // A parameter past the device's count reads "Err" with no read outside the slot; other
    // display kinds are left to their own formatting.
    f = row(1, DKIND_LIST_CB);
    EXPECT_STREQ(f.value_raw, "Err");
    f = row(0, DKIND_TEXT);
    EXPECT_EQ(f.domain, 0);
    EXPECT_STREQ(f.value_raw, "");
    // A node without a slot leaves the row alone.
    pv::raw::octl_generic_file_idx(node - 1) = 0;
    f = row(0, DKIND_LIST_CB);
    EXPECT_EQ(f.domain, 0);
    EXPECT_STREQ(f.value_raw, "");
}
