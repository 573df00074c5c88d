// HVAC units on field nodes driven by keys from the main menu: a Carrier unit's status read, its
// settings and configuration "Init" rows, and a VuzorEZEZ unit's output overrides, with the node
// traffic captured where the I/O network task takes it.
#include <string>
#include <vector>

#include "Mmi/keycodes.h"
#include "Mmi/msgline.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t DEVUZ_UNIT = 1, CARRIER_UNIT = 2;
constexpr int32_t METHOD_DEVUZ = 4, METHOD_CARRIER = 6;
constexpr int32_t CT_POS = 9, CT_ADDR = 61, CR_POS = 11, CR_ADDR = 52;
constexpr uint16_t CARRIER_CODE = 879;
// The node's status record: override-enable bits from byte 9, override values from 12, outputs
// the node holds by hardware from 15.
constexpr int32_t ST_ENABLE = 9, ST_VALUE = 12, ST_HARDWARE = 15;

class HvacNodeKeys : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Set_auth(0);
        ASSERT_EQ(Db_putval(2, hvac_num_of_ahu), DB_AOK);
        ASSERT_EQ(Db_puts("Vuz", hvac_unit_name, DEVUZ_UNIT), DB_AOK);
        ASSERT_EQ(Db_puts("Carrier", hvac_unit_name, CARRIER_UNIT), DB_AOK);
        ASSERT_EQ(Db_putval(METHOD_DEVUZ, hvac_cntl_mthd, DEVUZ_UNIT), DB_AOK);
        ASSERT_EQ(Db_putval(METHOD_CARRIER, hvac_cntl_mthd, CARRIER_UNIT), DB_AOK);
        pv::syst_io_network_status() = 255;
        Plant_capture_node_msgs();
        Plant_set_address(BDPT_KIND_CT, CT_POS, CT_ADDR);
        Plant_store(hvac_ct_addr, CT_POS, DEVUZ_UNIT);
        Plant_set_address(BDPT_KIND_CR, CR_POS, CR_ADDR);
        Plant_store(hvcr_addr, CR_POS, CARRIER_UNIT);
        node_req.busy = NODE_REQ_IDLE;
    }
    // Main menu, HVAC, the unit's row, Enter: the unit's HVAC menu.
    static void Hvac_menu_of(int32_t unit)
    {
        Screen_goto(SCN_MAIN);
        Mmi_refresh_screen();
        Keys({KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        Mmi_refresh_screen();
        for (int32_t k = 1; k < unit; ++k)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
    }
    static void Down_enter(int32_t downs)
    {
        for (int32_t k = 0; k < downs; ++k)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
    }
    static std::vector<uint8_t> Selectors()
    {
        std::vector<uint8_t> s;
        for (const NODE_MSG& m : Plant_take_node_msgs())
            if (m.code == CARRIER_CODE && m.payload.size() == 1)
                s.push_back(m.payload[0]);
        return s;
    }
};

}  // namespace

// The Carrier unit's status asks the node (selector 9) on entry; "Init" on its settings sends
// selector 2 and on its configuration selector 1, each reported as sent.
TEST_F(HvacNodeKeys, CarrierStatusAndInitRowsByKeys)
{
    Hvac_menu_of(CARRIER_UNIT);
    ASSERT_EQ(current_screen_moi, SCN_02_1225);
    Selectors();
    Down_enter(0);
    ASSERT_EQ(current_screen_moi, SCN_02_1226);
    EXPECT_EQ(Selectors(), std::vector<uint8_t>{9});
    EXPECT_TRUE(Screen_shows("Wait...reading data from Carrier"));

    const struct {
        void (*to_screen)();
        MMI_ID screen;
        int32_t downs;
        uint8_t selector;
    } cases[] = {
        {[] { Hvac_menu_of(CARRIER_UNIT); Down_enter(1); }, SCN_02_1227, 4, 2},
        {[] {
             Screen_goto(SCN_02_0002);
             Mmi_refresh_screen();
             Down_enter(2 + CARRIER_UNIT);
             Down_enter(3);
         },
         SCN_02_1052, 0, 1},
    };
    for (const auto& c : cases) {
        Key(KEY_HOME);
        c.to_screen();
        ASSERT_EQ(current_screen_moi, c.screen);
        Selectors();
        msg_line.text[0] = 0;
        Down_enter(c.downs);
        EXPECT_EQ(Selectors(), std::vector<uint8_t>{c.selector}) << c.screen;
        EXPECT_NE(std::string(msg_line.text).find("Operation Successful"), std::string::npos) << msg_line.text;
    }
}

// Output overrides typed on the VuzorEZEZ unit's overview: "On" sets the output's enable and
// value bits, "Off" the enable bit only; an output the node holds by hardware keeps its record.
TEST_F(HvacNodeKeys, VuzorezezOutputOverridesByKeys)
{
    uint8_t* rec = pv::hvac_ct_nvostatus(CT_POS - 1);
    rec[ST_HARDWARE] = 0x04;   // output 3
    const struct {
        int32_t output, presses;   // steps down the list from "No": 1 "On", 2 "Off"
        uint8_t enable, value;
    } cases[] = {{1, 1, 0x01, 0x01}, {2, 2, 0x03, 0x01}, {3, 1, 0x03, 0x01}};
    for (const auto& c : cases) {
        Hvac_menu_of(DEVUZ_UNIT);
        ASSERT_EQ(current_screen_moi, SCN_02_1220);
        Down_enter(0);
        ASSERT_EQ(current_screen_moi, SCN_02_1223);
        for (int32_t k = 1; k < c.output; ++k)
            Key(KEY_DOWN);
        Key(KEY_TOGGLE);   // opens the list
        for (int32_t k = 0; k < c.presses; ++k)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
        EXPECT_EQ(rec[ST_ENABLE], c.enable) << c.output;
        EXPECT_EQ(rec[ST_VALUE], c.value) << c.output;
        Key(KEY_HOME);
    }
}

// The previous and next keys on a generic node unit's status and set-up step to the next unit of
// method 7, skipping the others, and keep the screen.
TEST_F(HvacNodeKeys, GenericUnitKeysSkipOtherMethods)
{
    ASSERT_EQ(Db_putval(3, hvac_num_of_ahu), DB_AOK);
    ASSERT_EQ(Db_putval(7, hvac_cntl_mthd, 1), DB_AOK);
    ASSERT_EQ(Db_putval(7, hvac_cntl_mthd, 3), DB_AOK);
    Hvac_menu_of(1);
    ASSERT_EQ(current_screen_moi, SCN_02_1065);
    const struct {
        int32_t key, unit;
    } steps[] = {{KEY_NEXT, 3}, {KEY_NEXT, 1}, {KEY_PREVIOUS, 3}};
    for (const auto& s : steps) {
        Key(s.key);
        Mmi_refresh_screen();
        EXPECT_EQ(current_screen_moi, SCN_02_1065);
        EXPECT_EQ(cur_dim[DK_AH], s.unit);
    }
    Key(KEY_HOME);
    Screen_goto(SCN_02_0002);
    Mmi_refresh_screen();
    Down_enter(3);
    ASSERT_EQ(current_screen_moi, SCN_02_1060);
    ASSERT_EQ(cur_dim[DK_AH], 1);
    Key(KEY_NEXT);
    Mmi_refresh_screen();
    EXPECT_EQ(current_screen_moi, SCN_02_1060);
    EXPECT_EQ(cur_dim[DK_AH], 3);
}
