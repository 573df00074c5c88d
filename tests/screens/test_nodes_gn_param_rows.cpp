// The generic-node parameter rows and device texts, by id through Call_get_fn, on a node with a
// loaded device slot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/scrstack.h"
#include "db/dbdevslot.h"
#include "nodes/devslot.h"
#include "tests/screens/getters_test.h"

namespace {

// Reads the texts and numbers that generic-node getters produce for one node and compares them
// with fixed expectations. The fixture ties node 5 to device slot 2 and selects both. Each test
// then defines what it needs in the slot, puts parameters on list rows, stores values with a
// chosen age and picks a row with Field before it calls a getter. The database, cur_dim and the
// slot are shared by these steps, so a later read sees what an earlier step left.
constexpr int32_t NODE = 5, SLOT = 2, UNIT = 3, ADDRESS = 21;

class GnValues : public Getters {
protected:
    DEVICE_SLOT* d = nullptr;
    void SetUp() override
    {
        Getters::SetUp();
        // Node 5 at address 21 serves HVAC unit 3; its device is loaded in slot 2.
        Node(Bdpt_kind_number(BDPT_KIND_GN), NODE, ADDRESS, hvgn_addr, UNIT);
        // The pv arrays count from 0, so node 5 is entry 4, while the Db_ and Dev_ calls take the
        // numbers from 1.
        pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
        d = Dev_slot_define(SLOT, "HVAC", DEV_CATEGORY1_HVAC, 0);
        cur_dim[DK_OCTL] = NODE;
        cur_dim[DK_DFILE] = SLOT;
        cur_dim[DK_AH] = UNIT;
        // A fixed clock makes ages exact: a value of age 61 gets the timestamp 99939.
        pv::syst_current_tot_sec() = 100000;
        Page(1, 10);
    }
    // Row e of the node's parameter list shows device parameter p.
    static void List_row(int32_t e, int32_t p)
    {
        // The count only grows, so rows can be listed in any order without cutting off a higher
        // one.
        Db_putval(std::max<int32_t>(e, Db_getval(octl_generic_num_param_list)), octl_generic_num_param_list);
        Db_putval(p, octl_generic_param_list, e);
    }
    static void Value(int32_t p, int32_t v, int32_t age)
    {
        pv::raw::octl_generic_value(NODE - 1, p - 1) = v;
        // The age is taken from the clock at this moment, so the clock must be set first.
        pv::octl_generic_timestamp(NODE - 1, p - 1) = static_cast<int32_t>(pv::syst_current_tot_sec() - age);
    }
};

TEST_F(GnValues, StaleValuesAreMarkedExceptOnTheScreensThatShowNoMark)
{
    Dev_parm_define(SLOT, 7, 'I', 0, 0, 0, "Fan stage");
    List_row(1, 7);
    Field(0, 0, 1);
    struct CASE {
        int32_t age;
        MMI_ID screen;
        const char* text;
    };
    // The mark needs an age above 60 seconds: 61 gives "*3" and 60 gives "3". The two screens
    // without a mark pad the number to eight characters instead.
    const CASE cases[] = {{61, 0, "*3"}, {60, 0, "3"}, {61, 6969, "       3"}, {61, 7323, "       3"}};
    for (const CASE& c : cases) {
        Value(7, 3, c.age);
        current_screen_moi = c.screen;
        EXPECT_EQ(Text(GEF_Get_generic_value), c.text) << c.age << " " << c.screen;
        EXPECT_EQ(field_value.mmi_fld_kind, FV_TEXT);
    }
    // Past the list: nothing.
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_generic_value), "");
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_generic_value_name), "Fan stage");
}

TEST_F(GnValues, DropListValues)
{
    const int32_t values[] = {0, 1, 2};
    const char* texts[] = {"Auto", "Heat", "Cool"};
    Dev_drop_define(SLOT, 4, 3, values, texts);
    Dev_parm_define(SLOT, 9, 'I', 0, 0, 4, "Mode");
    Dev_parm_define(SLOT, 10, 'I', 0, 0, 4, "Logged mode");
    // Entry 9 is parameter 10, the one on row 2.
    d->parm[9].access = DEV_ACCESS_LOG;
    List_row(1, 9);
    List_row(2, 10);
    for (int32_t e : {1, 2}) {
        // List_row stores only the parameter number, so the row's drop list is named here by slot
        // and list number.
        Db_putval(SLOT, octl_generic_drop_list_file, e);
        Db_putval(4, octl_generic_drop_list_idx, e);
    }
    Field(0, 0, 1);
    Value(9, 2, 0);
    EXPECT_EQ(Text(GEF_Get_generic_lvalue), "Cool");
    EXPECT_EQ(field_value.mmi_fld_value.i, 2);
    Value(9, 7, 0);   // in no entry
    EXPECT_EQ(Text(GEF_Get_generic_lvalue), "erx");
    EXPECT_EQ(field_value.mmi_fld_value.i, 0x7fff);
    Value(9, 1, 100);
    EXPECT_EQ(Text(GEF_Get_generic_lvalue), "*Heat");
    // A logged parameter is never marked.
    Field(0, 0, 2);
    Value(10, 1, 100);
    EXPECT_EQ(Text(GEF_Get_generic_lvalue), "Heat");
}

TEST_F(GnValues, IntegerValuesInDisplayUnits)
{
    Dev_parm_define(SLOT, 3, 'I', 0, DEV_UNIT_DEGF, 0, "Room temp");
    Dev_parm_define(SLOT, 4, 'I', 0, DEV_UNIT_PSI, 0, "Pressure");
    List_row(1, 3);
    List_row(2, 4);
    // 50 degrees F is (50 - 32) * 5 / 9 = 10 degrees C.
    Value(3, 50, 0);
    // 29 psi is about 1.9995 bar, so the expected 2 also shows rounding rather than truncation.
    Value(4, 29, 0);
    Metric(true);
    Field(0, 0, 1);
    EXPECT_EQ(Int(GEF_Get_generic_ivalue), 10);
    Field(0, 0, 2);
    EXPECT_EQ(Int(GEF_Get_generic_ivalue), 2);
    // The stored 29 was not changed by the metric reading; units are converted only when read.
    Metric(false);
    EXPECT_EQ(Int(GEF_Get_generic_ivalue), 29);
    EXPECT_EQ(Int(GEF_Get_generic_bvalue), 29);
}

TEST_F(GnValues, DeviceIdAndVersion)
{
    // The first four characters are the id, the next four the version, and the rest is dropped.
    Db_puts("AB12v3.4xyz", octl_generic_device_id, SLOT);
    Db_puts("CD34", octl_generic_device_id, 4);
    Field(0, 0, 0);   // row 0: the selected slot
    EXPECT_EQ(Text(GEF_Get_generic_id), "AB12");
    EXPECT_EQ(Text(GEF_Get_generic_version), "v3.4");
    Field(0, 0, 4);
    EXPECT_EQ(Text(GEF_Get_generic_id), "CD34");
    EXPECT_EQ(Text(GEF_Get_generic_version), "");
    // Row 11 lies past the ten slots and gives one space, not an empty text.
    Field(0, 0, 11);
    EXPECT_EQ(Text(GEF_Get_generic_id), " ");
    // A slot is in use while a node names it.
    Field(0, 0, SLOT);
    EXPECT_EQ(Int(GEF_Get_file_in_use), 1);
    Field(0, 0, 3);
    EXPECT_EQ(Int(GEF_Get_file_in_use), 0);
}

TEST_F(GnValues, HumiditySensorChoice)
{
    d->humidity_inside = 12;
    Dev_parm_define(SLOT, 12, 'I', 0, 0, 0, "Hum sensor");
    // Choices number the humidity sensors first and the dewpoint sensors after them: with 3 and 2,
    // choice 4 is dewpoint sensor 1 and choice 6 is past the last, 5.
    Db_putval(3, hvac_num_humi_sensors);
    Db_putval(2, hvac_num_dept_sensors);
    const int32_t p = Plant_point(glob_dewpoint_sensor, 1);
    ASSERT_NE(p, 0);
    Db_puts("Dew 1", anlg_name, DB_IDX_POINT, p);
    Field(1);   // the field's parameter number: 1 the inside sensor
    Value(12, 4, 0);
    EXPECT_EQ(Text(GEF_Get_gn_hvac_hum_snsr), "Dew 1");
    Value(12, 6, 0);
    EXPECT_EQ(Text(GEF_Get_gn_hvac_hum_snsr), "None");
    EXPECT_EQ(pv::octl_generic_value(NODE - 1, 11), 0);   // the choice that no longer exists is cleared
    cur_dim[DK_DFILE] = 0;
    EXPECT_EQ(Text(GEF_Get_gn_hvac_hum_snsr), "not cfg");
}

TEST_F(GnValues, MainSwitchAndGroupTexts)
{
    Field();
    EXPECT_EQ(Text(GEF_Get_qz2_main_switch_name), "not cfg");
    // The function table holds a parameter number, through which the getter finds the name.
    d->function[DEVF_MAIN_SWITCH] = 20;
    Dev_parm_define(SLOT, 20, 'B', 0, 0, 0, "Main switch");
    EXPECT_EQ(Text(GEF_Get_qz2_main_switch_name), "Main switch");
    std::snprintf(d->group_text[SLOT - 1], DEV_GROUP_TEXT_SIZE, "%s", "Fans");
    std::snprintf(d->group_text_base[SLOT - 1], DEV_GROUP_TEXT_SIZE, "%s", "Fans");
    EXPECT_EQ(Text(GEF_Get_generic_grp_name), "Fans");
    cur_dim[DK_DFILE] = 11;
    EXPECT_EQ(Text(GEF_Get_generic_grp_name), "not cfg");
}

}  // namespace
