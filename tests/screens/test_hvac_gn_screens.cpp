// The generic HVAC node screens' members: the list builders (positions per device family, the
// node asked on entry and every 15th refresh, settings lists never), the puts that write single
// values to the node (captured as the node messages), and the unit keys that step between units
// of method 7.
#include <cstring>
#include <string>

#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/hvac/gn_hvac_screens.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t UNIT = 4, NODE_POS = 9, NODE_ADDR = 60, SLOT = 2;

class GnHvacScreens : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Gn_msg_reset();
        node_req.busy = NODE_REQ_IDLE;
        Plant_store(hvac_num_of_ahu, 6);
        for (int u = 1; u <= 6; ++u) {
            Plant_store(hvac_ahu_exists, 1, u);
            Plant_store(hvac_cntl_mthd, 0, u);
        }
        Plant_store(hvac_cntl_mthd, 7, UNIT);
        Plant_set_address(BDPT_KIND_GN, NODE_POS, NODE_ADDR);
        pv::dbsy_node_status(BDPT_KIND_GN, NODE_ADDR - 1) = 1;
        Plant_store(hvgn_addr, NODE_POS, UNIT);
        pv::raw::octl_generic_file_idx(NODE_POS - 1) = SLOT;
        cur_dim[DK_AH] = UNIT;
        cur_dim[DK_DFILE] = SLOT;
        Model("MUN168_010x");
    }
    static void Model(const char* key)
    {
        DEVICE_SLOT& d = device_slot[SLOT - 1];
        std::memset(d.model_key, 0, sizeof d.model_key);
        std::strncpy(d.model_key, key, sizeof d.model_key - 1);
        d.valid = 1;
        d.parm_count = 120;
        for (int k = 0; k < 120; ++k) {
            d.parm[k].min = -1000;
            d.parm[k].max = 1000;
            d.parm[k].type = 'I';
        }
    }
    static int32_t Count() { return pv::octl_generic_num_param_list(); }
    static int32_t V(int32_t k) { return pv::octl_generic_value(NODE_POS - 1, k - 1); }
    // The value and the 0-based parameter index of the last write to the node.
    static int32_t Last_write_value() { return Gn_msg_write_value(*Gn_msg_at(gn_msg_count - 2)); }
    static int32_t Last_write_parm()
    {
        const GN_MSG_SENT& m = *Gn_msg_at(gn_msg_count - 2);
        return m.payload[2] << 8 | m.payload[3];
    }
};

}  // namespace

TEST_F(GnHvacScreens, ListPositionsPerFamily)
{
    const struct {
        const char* model;
        void (*build)();
        int32_t count;
    } cases[] = {
        {"DT001216_001x", Init_generic_hvac_list, 27}, {"DT000016_000x", Init_generic_hvac_list, 25},
        {"MUN168_010x", Init_munter_hvac_list, 27},    {"LENNOX_010x", Init_lennox_hvac_list_pg2, 16},
        {"CARRIER_010x", Init_carrier_hvac_list, 25},  {"CARRIER_010x", Init_carrier_hvac_list_p2, 25},
        {"CARRIER_010x", Init_carrier_hvac_list_p3, 18},
    };
    for (const auto& c : cases) {
        Model(c.model);
        refresh_mode = REFRESH_ENTER;
        c.build();
        EXPECT_EQ(Count(), c.count) << c.model;
    }
    EXPECT_EQ(pv::octl_generic_param_list(17), 14) << "the last Carrier page lists 14 twice";
    // A slot outside 1-10 keeps the previous list.
    cur_dim[DK_DFILE] = 11;
    Init_munter_hvac_list();
    EXPECT_EQ(Count(), 18);
    EXPECT_EQ(pv::octl_generic_param_list(0), 22);
}

TEST_F(GnHvacScreens, StatusListsAskOnEntryAndEveryFifteenthRefreshSettingsNever)
{
    int asked = 0;
    for (int call = 0; call < 31; ++call) {
        refresh_mode = call == 0 ? REFRESH_ENTER : REFRESH_PERIODIC;
        const int32_t before = gn_msg_count;
        Init_munter_hvac_list();
        if (gn_msg_count > before) {
            EXPECT_TRUE(call == 0 || call == 15 || call == 30) << call;
            ++asked;
        }
    }
    EXPECT_EQ(asked, 3);
    const int32_t before = gn_msg_count;
    for (int call = 0; call < 20; ++call) {
        refresh_mode = call == 0 ? REFRESH_ENTER : REFRESH_PERIODIC;
        Init_munter_hvac_setting_list();
    }
    EXPECT_EQ(gn_msg_count, before);
    EXPECT_EQ(Count(), 19);
}

TEST_F(GnHvacScreens, CarrierSettingsListTakesWritableGroupOneParameters)
{
    Model("CARRIER_010x");
    DEVICE_SLOT& d = device_slot[SLOT - 1];
    for (int k = 0; k < 120; ++k) {
        d.parm[k].group = static_cast<uint8_t>(k % 3 == 0 ? 1 : 2);
        d.parm[k].access = k % 2 ? DEV_ACCESS_WRITE : DEV_ACCESS_READ;
    }
    d.parm[6].access = DEV_ACCESS_LOG;
    d.parm[9].hide_base = 1;   // parameter 10 hidden
    Init_carrier_hvac_setting_list();
    // Group 1 is every third parameter from the first; of those the odd indexes are writable,
    // index 6 by its log access; parameter 10 is hidden.
    EXPECT_EQ(Count(), 20);
    EXPECT_EQ(pv::octl_generic_param_list(0), 4);
    EXPECT_EQ(pv::octl_generic_param_list(1), 7);
    EXPECT_EQ(pv::octl_generic_param_list(2), 16);
    EXPECT_EQ(flds_per_page, 12);
}

TEST_F(GnHvacScreens, PutsWriteTheirParameters)
{
    // Mode rows 1-4 write 0, 1, 3, 6 to parameter index 3.
    const int32_t modes[] = {0, 1, 3, 6};
    for (int r = 1; r <= 4; ++r) {
        Focus(0, 0, static_cast<uint16_t>(r));
        Put_GN_hvac_mode();
        EXPECT_EQ(Last_write_value(), modes[r - 1]) << r;
        EXPECT_EQ(refresh_mode, REFRESH_REDRAW);
    }
    device_slot[SLOT - 1].parm[35].pnum = 36;
    Clear_munter_fault();
    EXPECT_EQ(Last_write_value(), 1);
    EXPECT_EQ(Last_write_parm(), 36);
    Model("LENNOX_020x");
    device_slot[SLOT - 1].parm[98].pnum = 99;
    Send_lennox_reset();
    EXPECT_EQ(Last_write_value(), 254);
    EXPECT_EQ(Last_write_parm(), 99);
}

TEST_F(GnHvacScreens, MuntersFanControlAutoWithoutOverrideWritesNothing)
{
    Show(SCN_02_1069);   // "Munters HVAC Settings"
    Focus(0, 0, 19);
    Int_value(0);
    const int32_t before = gn_msg_count;
    Put_munter_fan_control();
    EXPECT_EQ(gn_msg_count, before);
    EXPECT_EQ(V(50), 0);
    Int_value(1);
    Put_munter_fan_control();
    EXPECT_EQ(V(50), 1);
    EXPECT_EQ(V(29), 1);
    EXPECT_EQ(field_value.mmi_fld_value.i, 1);
    Int_value(0);
    Put_munter_fan_control();
    EXPECT_EQ(V(50), 0);
}

TEST_F(GnHvacScreens, LocateNothingOnACarrierUpc)
{
    Model("CARRIER_010x");
    node_req.code = 0;
    Show_pin_msg_hvac_gn();
    EXPECT_EQ(node_req.code, 0);
    Model("MUN168_010x");
    Show_pin_msg_hvac_gn();
    EXPECT_EQ(node_req.code, 897);
}

TEST_F(GnHvacScreens, UnitKeysSkipOtherMethodsAndStopAfterOneRound)
{
    Plant_store(hvac_cntl_mthd, 7, 2);
    Screen_show(SCN_02_1065);
    cur_dim[DK_AH] = UNIT;
    EXPECT_EQ(Keypress_qz2_hvac_detail(14), 1);
    EXPECT_EQ(cur_dim[DK_AH], 2) << "units 5 and 6 skipped, wrapped to 2";
    EXPECT_EQ(Keypress_qz2_hvac_detail(13), 1);
    EXPECT_EQ(cur_dim[DK_AH], UNIT);
    // The method changed under the screen: no unit of method 7 left.
    Plant_store(hvac_cntl_mthd, 0, 2);
    Plant_store(hvac_cntl_mthd, 0, UNIT);
    EXPECT_EQ(Keypress_qz2_hvac_detail(14), 1) << "the key is consumed";
    EXPECT_EQ(cur_dim[DK_AH], UNIT) << "and the screen stays on its unit";
    EXPECT_EQ(Keypress_qz2_hvac_detail(5), 0);
}

namespace {

// The generic units' puts reached by keys from the main menu: HVAC, the unit's row, its status
// page, and for the settings the page's own row.
class GnHvacByKeys : public GnHvacScreens {
protected:
    void SetUp() override
    {
        GnHvacScreens::SetUp();
        Set_auth(0);
        for (int u = 1; u <= 6; ++u)
            ASSERT_EQ(Db_puts(u == UNIT ? "Gen" : "Own", hvac_unit_name, u), DB_AOK);
    }
    static void Refresh()
    {
        Mmi_refresh_screen();
        Run_all_pending_tasks();
    }
    static void Status_of_unit()
    {
        Key(KEY_HOME);
        Screen_goto(SCN_MAIN);
        Refresh();
        Keys({KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        Refresh();
        for (int32_t k = 1; k < UNIT; ++k)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Refresh();
    }
    // Moves the focus down to field `index` of the shown screen; false when it is never reached.
    static bool Focus_field(int32_t index)
    {
        for (int32_t k = 0; k < 120 && current_location != index; ++k)
            Key(KEY_DOWN);
        return current_location == index;
    }
};

}  // namespace

// Distech: the mode row "Heat" writes 1, "Off" 6; Munters: "Clear Fault" on the settings writes 1
// to parameter 36; Lennox: "Reset" on the second status page writes 254 to parameter 99.
TEST_F(GnHvacByKeys, DistechMuntersAndLennoxPutsByKeys)
{
    const struct {
        const char* model;
        MMI_ID status;
        int32_t enter_row;   // a field of the status page opening the page of the put; -1 none
        MMI_ID page;
        int32_t field, parm_index, value;
    } cases[] = {
        {"DT001216_001x", SCN_02_1064, -1, SCN_02_1064, 56, 4, 1},
        {"DT000016_000x", SCN_02_1064, -1, SCN_02_1064, 58, 4, 6},
        {"MUN168_010x", SCN_02_1067, 60, SCN_02_1069, 89, 36, 1},
        {"LENNOX_020x", SCN_02_1068, -2, SCN_02_1072, 60, 99, 254},
    };
    for (const auto& c : cases) {
        Model(c.model);
        device_slot[SLOT - 1].parm[3].pnum = 4;
        device_slot[SLOT - 1].parm[35].pnum = 36;
        device_slot[SLOT - 1].parm[98].pnum = 99;
        Status_of_unit();
        ASSERT_EQ(current_screen_moi, c.status) << c.model;
        if (c.enter_row >= 0) {
            ASSERT_TRUE(Focus_field(c.enter_row));
            Key(KEY_ENTER);
            Refresh();
        } else if (c.enter_row == -2) {
            Key(KEY_PGDN);
            Refresh();
        }
        ASSERT_EQ(current_screen_moi, c.page) << c.model;
        ASSERT_TRUE(Focus_field(c.field)) << c.model;
        const int32_t before = gn_msg_count;
        Key(KEY_ENTER);
        Refresh();
        ASSERT_GT(gn_msg_count, before) << c.model;
        EXPECT_EQ(Last_write_value(), c.value) << c.model;
        EXPECT_EQ(Last_write_parm(), c.parm_index) << c.model;
    }
}

// Munters settings by keys: the fan control's "Auto" while the node has no override (v[50] 0)
// writes nothing; "Manual" writes the override.
TEST_F(GnHvacByKeys, MuntersFanControlByKeys)
{
    constexpr int32_t STATUS_SETTINGS_ROW = 60, FAN_CONTROL_FIELD = 55;
    for (int32_t steps : {0, 1}) {
        Status_of_unit();
        ASSERT_EQ(current_screen_moi, SCN_02_1067);
        ASSERT_TRUE(Focus_field(STATUS_SETTINGS_ROW));
        Key(KEY_ENTER);
        Refresh();
        ASSERT_EQ(current_screen_moi, SCN_02_1069);
        ASSERT_TRUE(Focus_field(FAN_CONTROL_FIELD));
        const int32_t before = gn_msg_count;
        Key(KEY_TOGGLE);
        for (int32_t k = 0; k < steps; ++k)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Refresh();
        if (steps == 0) {
            EXPECT_EQ(gn_msg_count, before);
            EXPECT_EQ(V(50), 0);
        } else {
            EXPECT_GT(gn_msg_count, before);
            EXPECT_EQ(V(50), 1);
        }
    }
}
