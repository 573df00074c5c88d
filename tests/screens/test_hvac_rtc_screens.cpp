// The rooftop-controller (RTC) screens' members as the engine calls them, against a unit whose RTC
// node is on the field network and a capture of the messages that go to it: overrides and their
// masks, sensor resets, the status reads by node version, settings writes into the unit, the
// checks of the configuration fields and the initialisation codes and range.
#include <cstring>
#include <string>
#include <vector>

#include "Mmi/fieldedit.h"
#include "Mmi/msgbox.h"
#include "Mmi/mmisvc.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "screens/hvac/rtc_screens.h"
#include "screens/nodes/nodelists.h"
#include "system/nodesteps.h"
#include "tests/screens/node_screens_test.h"

namespace {

constexpr int32_t UNIT = 2, RTC_POINT = 5, RTC_NET = 31;
constexpr int32_t HVAC_RTC = 2;
constexpr uint8_t RTC_CODE_BYTE = 254;

class RtcScreens : public NodeScreensTest {
protected:
    void SetUp() override
    {
        NodeScreensTest::SetUp();
        Plant_store(hvac_num_of_ahu, 2);
        Plant_store(hvac_ahu_exists, 1, UNIT);
        Plant_store(hvac_cntl_mthd, HVAC_RTC, UNIT);
        Plant_set_address(BDPT_KIND_RT, RTC_POINT, RTC_NET);
        Plant_store(rtc_addr, RTC_POINT, UNIT);
        cur_dim[DK_AH] = UNIT;
        Version(116);
    }
    static void Version(uint16_t v) { std::memcpy(pv::octl_rtc_current_value2(RTC_POINT - 1) + 10, &v, 2); }
    static std::vector<uint8_t> Bytes(const MSG_BUF& m) { return {m.payload, m.payload + m.length}; }
    // The one message sent since the last look.
    static MSG_BUF One()
    {
        const std::vector<MSG_BUF> m = Sent();
        EXPECT_EQ(m.size(), 1u);
        return m.empty() ? MSG_BUF{} : m[0];
    }
    void Row_int(uint16_t pnum, uint16_t row, int32_t v)
    {
        Focus(pnum, 0, row);
        Int_value(v);
    }
};

}  // namespace

TEST_F(RtcScreens, RelayOverridesSetTheMaskAndTheState)
{
    // "Manual Off" on relay 3: bit 2 of mask 2, cooling 1 off, items 71 and 88 in one write.
    Row_int(0, 3, 2);
    Put_RTC_ro_auto_man();
    EXPECT_EQ(pv::wkrt_mode_params2(), 4);
    EXPECT_EQ(Db_getval(rtc_init_mode_params2, UNIT), 4);
    EXPECT_EQ(pv::wkrt_cool1(), 0);
    MSG_BUF m = One();
    EXPECT_EQ(m.code, 254);
    EXPECT_EQ(m.command, 0);
    EXPECT_EQ(m.destination & 0xFF, RTC_NET);
    const std::vector<uint8_t> b = Bytes(m);
    ASSERT_GE(b.size(), 2u);
    EXPECT_EQ(b[0], 71);
    const size_t mask_item = b.size() - 2;   // the state item is a byte item at the end
    EXPECT_EQ(b[mask_item], 88);
    EXPECT_EQ(b.back(), 0);
    EXPECT_EQ(node_req.purpose, NODE_REQ_COMMAND);
    EXPECT_EQ(node_req.timeout, NODE_REQ_TIMEOUT_TICKS);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    Reply();

    // "Auto" on relay 2 sends the mask alone; relay 3 stays manual.
    Row_int(0, 2, 0);
    Put_RTC_ro_auto_man();
    m = One();
    EXPECT_EQ(Bytes(m)[0], 71);
    EXPECT_EQ(m.length, mask_item);
    EXPECT_EQ(pv::wkrt_mode_params2(), 4);
    Reply();

    // Rows outside 1-8 send and store nothing.
    for (uint16_t r : {0, 9}) {
        Row_int(0, r, 1);
        Put_RTC_ro_auto_man();
        EXPECT_TRUE(Sent().empty()) << r;
    }
    EXPECT_EQ(pv::wkrt_mode_params2(), 4);
}

TEST_F(RtcScreens, SensorOverridesUseTheMaskOfTheirType)
{
    Plant_store(rtc_si1_type_cfg, 3, UNIT);   // zone 1 temperature: bit 3 of mask 1
    Plant_store(rtc_si2_type_cfg, 9, UNIT);   // CO2: bit 10 of mask 2
    struct CASE {
        uint16_t input;
        int32_t mask1, mask2;
        uint8_t item;
    };
    const CASE cases[] = {{1, 1 << 3, 0, 70}, {2, 1 << 3, 1 << 10, 71}};
    for (const CASE& c : cases) {
        Row_int(0, c.input, 1);
        Put_RTC_si_auto_man();
        EXPECT_EQ(pv::wkrt_mode_params1(), c.mask1) << c.input;
        EXPECT_EQ(pv::wkrt_mode_params2(), c.mask2) << c.input;
        EXPECT_EQ(Bytes(One())[0], c.item) << c.input;
        Reply();
    }
    // An input without a type has no bit: zone 1 humidity's bit 0 is not touched.
    Row_int(0, 3, 1);
    Put_RTC_si_auto_man();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(pv::wkrt_mode_params1(), 1 << 3);
}

TEST_F(RtcScreens, ResetsKeepWhatTheControllerFeeds)
{
    // Inputs: 4 is "Zone 2 Temp" fed by the controller ("Rec"), 1 zone 1 temperature, 2 CO2 not fed.
    Plant_store(rtc_si1_type_cfg, 3, UNIT);
    Plant_store(rtc_si2_type_cfg, 9, UNIT);
    Plant_store(rtc_si4_type_cfg, 4, UNIT);
    Plant_store(rtc_si_config, 2, UNIT, 4);
    pv::wkrt_mode_params1() = static_cast<uint16_t>((1 << 3) | (1 << 4) | (1 << 9) | 0x3000);
    pv::wkrt_mode_params2() = static_cast<uint16_t>((1 << 10) | 1);
    Focus();
    Reset_RTC_si_auto_man();
    EXPECT_EQ(pv::wkrt_mode_params1(), (1 << 4) | (1 << 9));   // Rec kept, on/off input 2 kept
    EXPECT_EQ(pv::wkrt_mode_params2(), 1);                     // CO2 back to automatic, relays kept
    EXPECT_EQ(Db_getval(rtc_init_mode_params2, UNIT), 1);
    const std::vector<uint8_t> b = Bytes(One());
    EXPECT_EQ(b[0], 70);
    Reply();

    // The inputs screen's reset clears the on/off input bits 8-11 and keeps the sensors'.
    Reset_RTC_oi_auto_man();
    EXPECT_EQ(pv::wkrt_mode_params1(), 1 << 4);
    Reply();
}

TEST_F(RtcScreens, StatusReadsAlternateByNodeVersion)
{
    const auto first_items = [](const MSG_BUF& m, size_t n) {
        return std::vector<uint8_t>(m.payload, m.payload + std::min<size_t>(n, m.length));
    };
    comm_toggle = 0;
    Read_cool_status_data_from_RTC();
    MSG_BUF m = One();
    EXPECT_EQ(m.code, 254);
    EXPECT_EQ(m.command, 20);
    EXPECT_EQ(m.length, 21);
    EXPECT_EQ(first_items(m, 3), (std::vector<uint8_t>{101, 102, 103}));
    EXPECT_EQ(m.payload[20], 164);
    EXPECT_EQ(node_req.refresh_delay, 10);
    Reply();
    Read_cool_status_data_from_RTC();
    m = One();
    EXPECT_EQ(first_items(m, 4), (std::vector<uint8_t>{254, 305 - 254, 254, 283 - 254}));
    Reply();

    // Heating at 1.16 gets the short extra list.
    comm_toggle = 1;
    Read_heat_status_data_from_RTC();
    EXPECT_EQ(Bytes(One()), (std::vector<uint8_t>{RTC_CODE_BYTE, 29, RTC_CODE_BYTE, 30, RTC_CODE_BYTE, 31}));
    Reply();

    // 1.10 always gets the main list.
    Version(110);
    for (int i = 0; i < 2; ++i) {
        Read_cool_status_data_from_RTC();
        EXPECT_EQ(One().payload[0], 101) << i;
        Reply();
    }
    // Settings pages read once.
    Read_cl_set_data_from_RTC();
    EXPECT_EQ(One().payload[0], 147);
    EXPECT_EQ(node_req.refresh_delay, 0);
}

TEST_F(RtcScreens, SettingsGoToTheNodeAndTheUnit)
{
    // Stage-2 cooling target: the node item of working parameter 2448, then hvcl_target of stage 2.
    Focus(wkrt_cool2_tgt, 0, 2);
    Float_value(75.0);
    edit_value = field_value;
    Write_RTC_cool_target();
    EXPECT_FLOAT_EQ(Db_getfval(hvcl_target, UNIT, 2), 75.0f);
    EXPECT_EQ(global_v_fld->pnum, hvcl_target);
    const MSG_BUF m = One();
    EXPECT_EQ(m.code, 254);
    EXPECT_EQ(m.command, 0);
    EXPECT_EQ(m.payload[0], 148);
    EXPECT_EQ(node_req.purpose, NODE_REQ_COMMAND);
    Reply();

    // The humidity set-back offset is kept as entered, in whole percent.
    Plant_store(hvdh_type, 1, UNIT);
    Plant_store(hvdh_cntl_mthd, 0, UNIT);
    Focus(wkrt_dehum_night_setback, 0, 0);
    Int_value(5);
    edit_value = field_value;
    Write_RTC_dehumid_nsbk_ofs();
    EXPECT_EQ(Db_getval(hvdh_humid_nsetbk_offset, UNIT), 5);
    EXPECT_EQ(One().payload[0], wkrt_dehum_night_setback - 2300);
    Reply();

    // The target goes to the humidity or the dew-point target as the unit dehumidifies.
    struct TARGET {
        int32_t method, pnum;
    };
    for (const TARGET& t : {TARGET{0, hvdh_humid_target}, TARGET{2, hvdh_dewpt_target}}) {
        Plant_store(hvdh_cntl_mthd, t.method, UNIT);
        Focus(t.method ? wkrt_dehum_dp_target : wkrt_dehum_target, 0, 1);
        if (t.method)
            Float_value(48.0);
        else
            Int_value(48);
        edit_value = field_value;
        Write_RTC_dehumid_target();
        EXPECT_FLOAT_EQ(Db_getfval(t.pnum, UNIT, 1), 48.0f) << t.method;
        EXPECT_EQ(One().payload[0], (t.method ? wkrt_dehum_dp_target : wkrt_dehum_target) - 2300) << t.method;
        Reply();
    }

    // Leaving a settings screen stores the node's settings: item 163 = 1, command 2, nothing armed.
    node_req.busy = NODE_REQ_IDLE;
    Update_rtc_eeprom();
    const MSG_BUF e = One();
    EXPECT_EQ(e.command, 2);
    EXPECT_EQ(e.payload[0], 163);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    // A unit without a node sends nothing.
    Plant_store(rtc_addr, 0, UNIT);
    Update_rtc_eeprom();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RtcScreens, ConfigurationChecks)
{
    // Heating lock-out: above 0 and at most 100.
    for (const auto& [v, stored] : std::vector<std::pair<double, float>>{{0.0, 50.0f}, {100.1, 50.0f}, {100.0, 100.0f}}) {
        Gl_putfval(50.0, hvht_aux_amb_lockout_sp, UNIT);
        Focus(hvht_aux_amb_lockout_sp);
        Float_value(v);
        Put_RTC_heat_lockout();
        EXPECT_FLOAT_EQ(Db_getfval(hvht_aux_amb_lockout_sp, UNIT), stored) << v;
    }
    // A third cooling stage while its relay is the CO2 output is refused.
    Plant_store(rtc_dmpr_cool3_is_co2_out, 1, UNIT);
    Plant_store(hvcl_num_of_cool_stages, 2, UNIT);
    Focus(hvcl_num_of_cool_stages);
    Int_value(3);
    Put_rtc_stages();
    EXPECT_EQ(Db_getval(hvcl_num_of_cool_stages, UNIT), 2);
    // CO2 only on input 2, and only once.
    Row_int(rtc_si5_type_cfg, 5, 9);
    Save_RTC_SI_type_cfg();
    EXPECT_EQ(Db_getval(rtc_si5_type_cfg, UNIT), 0);
    Row_int(rtc_si2_type_cfg, 2, 9);
    Save_RTC_SI_type_cfg();
    EXPECT_EQ(Db_getval(rtc_si2_type_cfg, UNIT), 9);
}

TEST_F(RtcScreens, AnalogControlAsksFirst)
{
    Plant_store(hvcl_num_of_cool_stages, 2, UNIT);
    Focus(rtc_temp_cntl);
    Int_value(1);
    Save_RTC_temp_cntl();
    ASSERT_TRUE(draw_messagebox);
    EXPECT_NE(std::string(messagebox_text).find("analog control"), std::string::npos);
    EXPECT_EQ(messagebox_key_cb('7'), 0);   // other keys are ignored
    ASSERT_NE(messagebox_key_cb, nullptr);
    messagebox_key_cb('2');
    EXPECT_EQ(Db_getval(rtc_temp_cntl), 0);
    EXPECT_EQ(Db_getval(hvcl_num_of_cool_stages, UNIT), 2);
    Save_RTC_temp_cntl();
    messagebox_key_cb('1');
    EXPECT_EQ(Db_getval(rtc_temp_cntl), 1);
    EXPECT_EQ(Db_getval(hvcl_num_of_cool_stages, UNIT), 0);   // the action takes the stages away
    // Digital is stored at once.
    Int_value(0);
    Save_RTC_temp_cntl();
    EXPECT_EQ(Db_getval(rtc_temp_cntl), 0);
}

TEST_F(RtcScreens, SetpointAdjustInputNotOnASensorInUse)
{
    // The unit dehumidifies on humidity from zone 2: input 2 is in use.
    Plant_store(hvdh_type, 1, UNIT);
    Plant_store(hvdh_cntl_mthd, 0, UNIT);
    Plant_store(hvdh_sensor_use, 1, UNIT);
    Focus(rtc_target_adjust_input);
    Int_value(2);
    Save_RTC_remote_setpoint_adj();
    EXPECT_EQ(Db_getval(rtc_target_adjust_input, UNIT), 0);
    EXPECT_EQ(std::string(msg_line.text).rfind("Sensor in use", 0), 0u);
    Plant_store(hvdh_sensor_use, 2, UNIT);
    Save_RTC_remote_setpoint_adj();
    EXPECT_EQ(Db_getval(rtc_target_adjust_input, UNIT), 2);
}

TEST_F(RtcScreens, InitCodesAndRange)
{
    struct CASE {
        int32_t method, econ, co2, version, code;
    };
    const CASE cases[] = {
        {2, 3, 0, 118, 10}, {2, 3, 0, 117, 2}, {2, 2, 0, 117, 8}, {2, 2, 0, 116, 2}, {2, 1, 0, 110, 3},
        {3, 0, 1, 116, 4},  {3, 0, 1, 117, 9}, {0, 0, 1, 115, 0}, {0, 0, 1, 116, 4}, {1, 0, 0, 120, 1},
        {7, 0, 0, 120, 66},
    };
    for (const CASE& c : cases) {
        Plant_store(hvdm_cntl_mthd, c.method, UNIT);
        Plant_store(hvdm_econ_cntl_mthd, c.econ, UNIT);
        Plant_store(hvdm_co2_override, c.co2, UNIT);
        EXPECT_EQ(Rtc_damper_code(UNIT, c.version), c.code) << c.method << " " << c.econ << " " << c.version;
    }
    // Init this RTC writes the code for the node's own version.
    Plant_store(hvdm_cntl_mthd, 2, UNIT);
    Plant_store(hvdm_econ_cntl_mthd, 3, UNIT);
    Plant_store(hvdm_co2_override, 0, UNIT);
    Version(118);
    Focus();
    Init_rtc();
    EXPECT_EQ(Db_getval(rtc_init_damp_cntl_mthd, UNIT), 10);
    EXPECT_EQ(pv::wkrt_clear_eeprom(), 1);
    // Unaddressed: nothing written.
    Plant_store(rtc_addr, 0, UNIT);
    Plant_store(rtc_init_damp_cntl_mthd, 0, UNIT);
    Init_rtc();
    EXPECT_EQ(Db_getval(rtc_init_damp_cntl_mthd, UNIT), 0);

    // The range: First and Last pull each other along and stay within the units.
    Plant_store(hvac_num_of_ahu, 10);
    Plant_store(octl_init_start, 1);
    Plant_store(octl_init_stop, 3);
    Int_value(12);
    Set_RTC_init_start();
    EXPECT_EQ(Db_getval(octl_init_start), 10);
    EXPECT_EQ(Db_getval(octl_init_stop), 10);
    Int_value(0);
    Set_RTC_init_stop();
    EXPECT_EQ(Db_getval(octl_init_stop), 1);
    EXPECT_EQ(Db_getval(octl_init_start), 1);
    Plant_store(hvac_num_of_ahu, 12);
    Plant_store(octl_init_stop, 30);
    Plant_store(octl_init_start, 20);
    Init_RTC_init_dialog();
    EXPECT_EQ(Db_getval(octl_init_stop), 12);
    EXPECT_EQ(Db_getval(octl_init_start), 12);
}

namespace {

class RtcScreensByKeys : public RtcScreens {
protected:
    void SetUp() override
    {
        RtcScreens::SetUp();
        Set_auth(0);
        ASSERT_EQ(Db_puts("Unit 1", hvac_unit_name, 1), DB_AOK);
        ASSERT_EQ(Db_puts("Roof 2", hvac_unit_name, UNIT), DB_AOK);
        Plant_store(hvcl_num_of_cool_stages, 2, UNIT);
    }
    static void Refresh()
    {
        Mmi_refresh_screen();
        Run_all_pending_tasks();
    }
    // From a list of units, the row of unit 2, then Enter.
    static void Second_row_of(MMI_ID list)
    {
        Screen_goto(list);
        Refresh();
        Key(KEY_DOWN);
        if (list == SCN_02_0002)
            Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN});
        Key(KEY_ENTER);
        Refresh();
    }
};

}  // namespace

// HVAC_SCRN → the RTC unit's cooling status reads the node; its settings write a stage target to
// the node and the unit; leaving the settings has the node store them.
TEST_F(RtcScreensByKeys, CoolingStatusAndSettingsFromTheUnitList)
{
    Second_row_of(SCN_02_0001);
    ASSERT_EQ(current_screen_moi, SCN_02_0131);
    EXPECT_TRUE(Screen_shows("Cooling"));
    MSG_BUF m = One();
    EXPECT_EQ(m.command, 20);
    EXPECT_EQ(m.payload[0], 101);
    Reply();

    Keys({KEY_DOWN, KEY_ENTER});   // Clear, then Settings
    Refresh();
    ASSERT_EQ(current_screen_moi, SCN_02_0132);
    std::vector<MSG_BUF> sent_now = Sent();
    ASSERT_FALSE(sent_now.empty());
    EXPECT_EQ(sent_now.back().payload[0], 147);
    Reply();

    Keys({KEY_DOWN, '7', '5', '0', KEY_ENTER});   // stage 2's target, 75.0
    Refresh();
    EXPECT_FLOAT_EQ(Db_getfval(hvcl_target, UNIT, 2), 75.0f);
    m = One();
    EXPECT_EQ(m.command, 0);
    EXPECT_EQ(m.payload[0], 148);
    Reply();

    Key(KEY_ESC);
    Refresh();
    bool stored = false;
    for (const MSG_BUF& s : Sent())
        stored = stored || (s.command == 2 && s.payload[0] == 163);
    EXPECT_TRUE(stored);
}

// HVAC Config Summary → the RTC unit's configuration menu: sensor inputs refuse a second CO2,
// the init page initialises this node, and "Init all RTCs" opens the range dialog.
TEST_F(RtcScreensByKeys, ConfigurationMenuFromTheSummary)
{
    Second_row_of(SCN_02_0002);
    ASSERT_EQ(current_screen_moi, SCN_02_1026);
    EXPECT_TRUE(Screen_shows("Sensor Inputs"));

    // The MMI runs the download's next part on each answer, as the program installs it.
    MMI_SERVICES services = mmi_services;
    services.node_init_step = Node_init_step;
    Mmi_set_services(services);

    // Init: this RTC, then the dialog of all.
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    Refresh();
    ASSERT_EQ(current_screen_moi, SCN_02_1038);
    Plant_store(hvdm_cntl_mthd, 3, UNIT);
    Version(117);
    Key(KEY_ENTER);
    Refresh();
    EXPECT_EQ(Db_getval(rtc_init_damp_cntl_mthd, UNIT), 9);
    // The download runs with the keys held back until its node has answered every part.
    for (int32_t part = 0; part < 100 && node_req.busy != NODE_REQ_IDLE; ++part) {
        Sent();
        Reply();
    }
    ASSERT_EQ(node_req.busy, NODE_REQ_IDLE);
    Plant_store(octl_init_stop, 30);
    Keys({KEY_DOWN, KEY_ENTER});
    Refresh();
    EXPECT_EQ(Db_getval(octl_init_stop), 2);
}

namespace {

// The configuration pages of the RTC unit, opened by keys from its configuration menu.
class RtcConfigByKeys : public RtcScreensByKeys {
protected:
    // HVAC Config Summary → the RTC unit's configuration menu → the row `downs` below the first.
    static void Config_row(int32_t downs)
    {
        Key(KEY_HOME);
        Second_row_of(SCN_02_0002);
        ASSERT_EQ(current_screen_moi, SCN_02_1026);
        for (int32_t k = 0; k < downs; ++k)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Refresh();
    }
    // Focus moved down `downs` fields, the list opened, `steps` values down (up when negative),
    // Enter.
    static void Choose(int32_t downs, int32_t steps)
    {
        for (int32_t k = 0; k < downs; ++k)
            Key(KEY_DOWN);
        Key(KEY_TOGGLE);
        for (int32_t k = 0; k < (steps < 0 ? -steps : steps); ++k)
            Key(steps < 0 ? KEY_UP : KEY_DOWN);
        Key(KEY_ENTER);
        Refresh();
    }
    // The shown field of parameter `pnum` and row ordinal `ordinal`; null when none.
    static const SCREEN_FIELD* Shown_field(uint16_t pnum, int32_t ordinal)
    {
        for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i)
            if (screen_fields[i].pnum == pnum && screen_fields[i].ordinal == ordinal)
                return &screen_fields[i];
        return nullptr;
    }
};

}  // namespace

// Every row of the configuration menu opens its page, with the page's content shown.
TEST_F(RtcConfigByKeys, MenuRowsOpenTheirPages)
{
    const struct {
        int32_t downs;
        MMI_ID screen;
        const char* shows;
    } rows[] = {
        {5, SCN_02_1037, "On/Off Inputs"}, {6, SCN_02_1043, "Address"},    {7, SCN_02_1032, "Sensor on 817"},
        {8, SCN_02_1034, "Relay Output"},  {9, SCN_02_1040, "Start"}, {10, SCN_04_1111, "Action"},
    };
    for (const auto& r : rows) {
        Config_row(r.downs);
        EXPECT_EQ(current_screen_moi, r.screen) << r.downs;
        EXPECT_TRUE(Screen_shows(r.shows)) << r.shows;
    }
    // The alarms page lists the unit's alarms of the rooftop class, four a page.
    EXPECT_EQ(pv::list_class(), 15);
    EXPECT_EQ(pv::list_dim1(), UNIT);
    EXPECT_EQ(flds_per_page, 4);
}

// The set-point adjustment input refuses an input whose sensor is in use, from the menu and from
// the analog cooling page.
TEST_F(RtcConfigByKeys, SetpointAdjustInputByKeys)
{
    // The unit dehumidifies on humidity from zone 2: "RTC In 2" is in use.
    Plant_store(hvdh_type, 1, UNIT);
    Plant_store(hvdh_cntl_mthd, 0, UNIT);
    Plant_store(hvdh_sensor_use, 1, UNIT);
    Config_row(7);
    ASSERT_EQ(current_screen_moi, SCN_02_1032);
    Choose(0, 2);
    EXPECT_EQ(Db_getval(rtc_target_adjust_input, UNIT), 0);
    EXPECT_TRUE(Screen_shows("Sensor in use"));
    Choose(0, 1);   // "RTC In 5": zone 2 is not used for the target
    EXPECT_EQ(Db_getval(rtc_target_adjust_input, UNIT), 1);

    // Analog control: the analog cooling page leads to the second page of the same choice.
    Plant_store(rtc_temp_cntl, 1);
    Plant_store(hvac_clht_sensor_use, 1, UNIT);
    Plant_store(rtc_target_adjust_input, 0, UNIT);
    Config_row(0);
    ASSERT_EQ(current_screen_moi, SCN_02_1023);
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
    Refresh();
    ASSERT_EQ(current_screen_moi, SCN_02_1033);
    Choose(0, 1);   // "RTC In 5" while zone 2 feeds the target
    EXPECT_EQ(Db_getval(rtc_target_adjust_input, UNIT), 0);
    Plant_store(hvdh_sensor_use, 2, UNIT);
    Choose(0, 2);
    EXPECT_EQ(Db_getval(rtc_target_adjust_input, UNIT), 2);
}

// The damper page: a variable output only under digital control; its second page sets one
// lock-out bit a row.
TEST_F(RtcConfigByKeys, DamperOutputAndLockoutsByKeys)
{
    Plant_store(rtc_temp_cntl, 1);
    Config_row(8);
    ASSERT_EQ(current_screen_moi, SCN_02_1034);
    Choose(0, 1);
    EXPECT_EQ(Db_getval(rtc_damper_ctrl_by, UNIT), 0);
    Plant_store(rtc_temp_cntl, 0);
    Choose(0, 1);
    EXPECT_EQ(Db_getval(rtc_damper_ctrl_by, UNIT), 1);
    EXPECT_TRUE(Screen_shows("Vari. Output"));

    // Lock-outs: each choice on the page opened afresh, from its first field (two fields a row).
    const struct {
        int32_t downs, steps, mask;
    } rows[] = {{4, 1, 0x4}, {0, 1, 0x5}, {6, 1, 0xD}, {4, -1, 0x9}};
    for (const auto& r : rows) {
        Config_row(8);
        Key(KEY_PGDN);
        Refresh();
        ASSERT_EQ(current_screen_moi, SCN_02_1041);
        Choose(r.downs, r.steps);
        EXPECT_EQ(Db_getval(hvdm_amb_lockout_enable, UNIT), r.mask) << r.downs;
    }
}

// The schedule pages edit a relative schedule's times as signed durations of width 6.
TEST_F(RtcConfigByKeys, RelativeSchedulesEditAsDurations)
{
    constexpr int32_t RELATIVE = 11, STANDARD = 10;
    Plant_store(rtc_num_of_scheds, 12, UNIT);
    for (int32_t s = 1; s <= 12; ++s)
        Plant_store(rtc_sched_type, s == 2 || s == 8 ? RELATIVE : STANDARD, UNIT, s);
    Config_row(9);
    ASSERT_EQ(current_screen_moi, SCN_02_1040);
    const struct {
        MMI_ID screen;
        int32_t relative, standard;
    } pages[] = {{SCN_02_1040, 2, 1}, {SCN_02_1075, 8, 7}};
    for (const auto& p : pages) {
        ASSERT_EQ(current_screen_moi, p.screen);
        for (uint16_t pnum : {uint16_t(rtc_sched_ontime), uint16_t(rtc_sched_offtime)}) {
            const SCREEN_FIELD* rel = Shown_field(pnum, p.relative);
            const SCREEN_FIELD* std_ = Shown_field(pnum, p.standard);
            ASSERT_TRUE(rel && std_);
            EXPECT_EQ(rel->type, FT_DU);
            EXPECT_EQ(rel->width, 6);
            EXPECT_EQ(std_->type, FT_TI);
        }
        Key(KEY_PGDN);
        Refresh();
    }
}

// Options of the HVAC set-up: analog control is asked for first; key 2 keeps digital control,
// key 1 takes it and the unit's stages go.
TEST_F(RtcConfigByKeys, RtcControlRowAsksBeforeAnalog)
{
    for (int32_t key : {'2', '1'}) {
        Key(KEY_HOME);
        Screen_goto(SCN_02_0002);
        Refresh();
        Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        Refresh();
        ASSERT_EQ(current_screen_moi, SCN_02_0005);
        EXPECT_TRUE(Screen_shows("Digital"));
        Choose(4, 1);
        ASSERT_TRUE(draw_messagebox) << char(key);
        Key(key);
        Refresh();
        EXPECT_FALSE(draw_messagebox);
        EXPECT_EQ(Db_getval(rtc_temp_cntl), key == '1' ? 1 : 0);
        EXPECT_EQ(Db_getval(hvcl_num_of_cool_stages, UNIT), key == '1' ? 0 : 2);
    }
    EXPECT_TRUE(Screen_shows("Analog"));
}

// A unit of the third method (smart coil) with cooling, heating and dehumidification: its status
// pages and its settings pages follow each other by PgDn from the unit list.
TEST_F(RtcScreensByKeys, SmartCoilPagesFollowByPageDown)
{
    constexpr int32_t SMART_COIL = 3;
    Plant_store(hvac_cntl_mthd, SMART_COIL, UNIT);
    Plant_store(hvht_num_of_aux_heat_stages, 2, UNIT);
    Plant_store(hvdh_type, 1, UNIT);
    Plant_store(hvdh_num_stages, 1, UNIT);
    const struct {
        int32_t settings_downs;   // -1: the status chain from the unit list, else through Settings
        std::vector<MMI_ID> chain;
        const char* shows;   // on the second page
    } chains[] = {
        {-1, {SCN_02_0101, SCN_02_0706, SCN_02_0707}, "Stage 2"},
        {1, {SCN_02_0710, SCN_02_0709, SCN_02_0702}, "Lockout"},
    };
    for (const auto& c : chains) {
        Key(KEY_HOME);
        Second_row_of(SCN_02_0001);
        ASSERT_EQ(current_screen_moi, SCN_02_0101);
        if (c.settings_downs >= 0) {
            Key(KEY_PGDN);   // the heating page's Settings row
            Refresh();
            constexpr int32_t SETTINGS_FIELD = 14;
            for (int32_t k = 0; k < 20 && current_location != SETTINGS_FIELD; ++k)
                Key(KEY_DOWN);
            ASSERT_EQ(current_location, SETTINGS_FIELD);
            Key(KEY_ENTER);
            Refresh();
        }
        for (size_t i = 0; i < c.chain.size(); ++i) {
            EXPECT_EQ(current_screen_moi, c.chain[i]) << i;
            if (i == 1) {
                EXPECT_TRUE(Screen_shows(c.shows)) << c.shows;
            }
            Key(KEY_PGDN);
            Refresh();
        }
    }
}

// "RTC Cooling Status" stays on the screen while the virtual clock runs: the reply to the main
// list brings the long extra list at the next MMI tick (node at 1.16), the reply to that the main
// list again 10 MMI ticks on, and so on in turn.
TEST_F(RtcScreensByKeys, StatusReadsAlternateOnTheMmiTick)
{
    comm_toggle = 0;
    Second_row_of(SCN_02_0001);
    ASSERT_EQ(current_screen_moi, SCN_02_0131);
    ASSERT_EQ(One().payload[0], 101);
    constexpr uint32_t STEP_MS = 50, LIMIT_MS = 15000;
    constexpr uint32_t MMI_TICK_MS = 1000;   // MMI_TICK_TICKS kernel ticks of 100 ms
    constexpr uint32_t REFRESH_TICKS = 10;
    // Time from the reply to the next read, and the read's first item bytes.
    const auto next_read = []() {
        Reply();
        uint32_t waited = 0;
        std::vector<MSG_BUF> m;
        while (m.empty() && waited < LIMIT_MS) {
            Advance(STEP_MS);
            waited += STEP_MS;
            m = Sent();
        }
        EXPECT_EQ(m.size(), 1u);
        return std::make_pair(waited, m.empty() ? std::vector<uint8_t>{} : Bytes(m[0]));
    };
    const auto extra = next_read();
    ASSERT_GE(extra.second.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(extra.second.begin(), extra.second.begin() + 4),
              (std::vector<uint8_t>{RTC_CODE_BYTE, 305 - RTC_CODE_BYTE, RTC_CODE_BYTE, 283 - RTC_CODE_BYTE}));
    EXPECT_LE(extra.first, MMI_TICK_MS);
    const auto main = next_read();
    ASSERT_FALSE(main.second.empty());
    EXPECT_EQ(main.second[0], 101);
    EXPECT_GT(main.first, (REFRESH_TICKS - 1) * MMI_TICK_MS);
    EXPECT_LE(main.first, REFRESH_TICKS * MMI_TICK_MS);
    const auto extra2 = next_read();
    ASSERT_FALSE(extra2.second.empty());
    EXPECT_EQ(extra2.second[0], RTC_CODE_BYTE);
    EXPECT_LE(extra2.first, MMI_TICK_MS);
}

// "Start" on the range dialog of "Init all RTCs" opens "IO Comm Status" with the rooftop
// controllers' downloads asked for.
TEST_F(RtcScreensByKeys, StartOpensTheCommunicationStatus)
{
    Second_row_of(SCN_02_0002);
    ASSERT_EQ(current_screen_moi, SCN_02_1026);
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    Refresh();
    ASSERT_EQ(current_screen_moi, SCN_02_1038);
    Keys({KEY_DOWN, KEY_ENTER});   // Init all RTCs: the range dialog
    Refresh();
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});   // Start
    Refresh();
    EXPECT_EQ(current_screen_moi, SCN_08_0203);
    // The status screen took the request: every RTC's download started, the node told to clear
    // its stored settings first.
    EXPECT_NE(multi_node_init, 5);
    EXPECT_EQ(Db_getval(wkrt_clear_eeprom), 1);
    EXPECT_EQ(Db_getval(syst_init_stat_display), 1);
    EXPECT_EQ(Db_getval(syst_node_stat_display), 11);
    EXPECT_TRUE(Screen_shows("Comm"));
}
