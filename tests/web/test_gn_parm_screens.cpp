// The measurements and settings tabs of generic nodes (a pack, a case controller, an HVAC unit):
// read_list of the tab and write_list of its rows through the web server on the loopback, rows
// compared field by field.
#include "tests/web/device_world.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_test.h"

#include "Mmi/fieldval.h"
#include "Mmi/phrases.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/nodes/webputs.h"
#include "format/point_formats.h"
#include "web/engine/device_types.h"
#include "web/nodes/gn_parameter_tabs.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "web/engine/selection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {
// A rack's generic pack of our own (slot 5) on suction group 2, and an HVAC unit's (slot 6).
constexpr int32_t RACK_SLOT = 5, RACK_POSITION = 20, RACK_ADDRESS = 30, RACK_SG = 2;
constexpr int32_t HVAC_SLOT = 6, HVAC_POSITION = 21, HVAC_ADDRESS = 31, HVAC_UNIT = 3;
// Parameters of the pack (1-based).
constexpr int32_t P_SETPOINT = 1, P_SUCTION = 2, P_FAN = 3, P_MODE = 4, P_ALARMS = 5, P_HIDDEN = 6, P_BIG = 7;
constexpr int32_t TAB_RACK_SET = 0, TAB_RACK_MSR = 1, TAB_CASE_SET = 2, TAB_HVAC_SET = 3, TAB_HVAC_MSR = 4;
constexpr const char* ROW1 = " acct=\"3\" auth=\"12345\"";

int32_t group_selected = 0;
void Select_rack(DIMS_VECTOR* s)
{
    (*s)[DK_SG] = RACK_SG;
    (*s)[DK_GROUP] = group_selected;
}
void Select_case(DIMS_VECTOR* s)
{
    (*s)[DK_SG] = CC_SG;
    (*s)[DK_CT] = CC_CT;
    (*s)[DK_CA] = 1;
}
void Select_hvac(DIMS_VECTOR* s) { (*s)[DK_AH] = HVAC_UNIT; }

TAB_DEF tabs[5];
PAGE_DEF page;
const PAGE_DEF* pages[1];
// Handles 1 to 5 (5: the generic meter's parameter write, the parameter 1-based).
const ITEM_PUT_FN puts[] = {Put_gn_addr_param_value, Put_field_value_plain, Put_field_value_plain2,
                           Put_gn_node_description, Get_gn_addr_param_value};
WEB_CATALOGUE catalogue;

// One expected row: the columns the builders set.
struct ROW {
    std::string label;
    std::string value;
    ITEM_PUT_FN put;
    uint8_t kind;
    uint16_t pnum;
    uint16_t index1;
    uint16_t index2;
    uint8_t editable;
    uint8_t refresh;
    int32_t ival;
    int32_t min;
    int32_t max;
    uint8_t indent;
    uint32_t access;
};

void Expect_rows(const std::vector<FIELD_CTX>& got, const std::vector<ROW>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        const FIELD_CTX& f = got[k];
        const ROW& w = want[k];
        SCOPED_TRACE("row " + std::to_string(k) + " " + w.label);
        EXPECT_EQ(std::string(f.label_text), w.label);
        EXPECT_EQ(std::string(f.value_text), w.value);
        EXPECT_EQ(f.put, w.put);
        EXPECT_EQ(f.display_kind, w.kind);
        EXPECT_EQ(f.pnum, w.pnum);
        EXPECT_EQ(f.index1, w.index1);
        EXPECT_EQ(f.index2, w.index2);
        EXPECT_EQ(f.editable, w.editable);
        EXPECT_EQ(f.refresh, w.refresh);
        EXPECT_EQ(f.ival, w.ival);
        EXPECT_EQ(f.min, w.min);
        EXPECT_EQ(f.max, w.max);
        EXPECT_EQ(f.indent, w.indent);
        EXPECT_EQ(f.access, w.access);
    }
}

class GnParmScreens : public WebDevices {
protected:
    void SetUp() override
    {
        WebDevices::SetUp();
        group_selected = 0;
        tabs[TAB_RACK_SET] = TAB_DEF{554, 0, 1, 0, nullptr, nullptr, 0, Select_rack, nullptr, 0, 40};
        tabs[TAB_RACK_MSR] = TAB_DEF{516, 0, 1, 0, nullptr, nullptr, 0, Select_rack, nullptr, 0, 40};
        tabs[TAB_CASE_SET] = TAB_DEF{555, 0, 1, 0, nullptr, nullptr, 0, Select_case, nullptr, 0, 40};
        tabs[TAB_HVAC_SET] = TAB_DEF{556, 0, 1, 0, nullptr, nullptr, 0, Select_hvac, nullptr, 0, 40};
        tabs[TAB_HVAC_MSR] = TAB_DEF{519, 0, 1, 0, nullptr, nullptr, 0, Select_hvac, nullptr, 0, 40};
        page = PAGE_DEF{5, {&tabs[0], &tabs[1], &tabs[2], &tabs[3], &tabs[4]}, {},
                        {FPH_Settings, FPH_Status, FPH_Settings, FPH_Settings, FPH_Status}, {}};
        pages[0] = &page;
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 1;
        catalogue.puts = puts;
        catalogue.put_count = 5;
        Web_set_catalogue(&catalogue);
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        Db_putval(12345, syst_auth_codes, 1);
        Db_putval(3, syst_acct_codes, 1, 3);

        DEVICE_SLOT& d = *Dev_slot_define(RACK_SLOT, "QZR9_010x", DEV_CATEGORY1_PACK, 0);
        const struct {
            int32_t parm;
            char type;
            uint8_t exp;
            uint8_t unit;
            char access;
            uint8_t group;
            int32_t min, max;
            const char* name;
        } parms[] = {
            {P_SETPOINT, 'F', 2, 0, 'W', 1, 0, 5000, "Setpoint"},
            {P_SUCTION, 'I', 0, 0, 'R', 1, 0, 1000, "Suction"},
            {P_FAN, 'B', 0, 0, 'W', 3, 0, 1, "Fan"},
            {P_MODE, 'I', 0, 0, 'W', 16, 0, 10, "Mode"},
            {P_ALARMS, 'I', 0, 0, 'R', 3, 0, 99, "Alarms"},
            {P_HIDDEN, 'I', 0, 0, 'W', 3, 0, 99, "Hidden"},
            // Limits as far as a device may give them: times ten they leave the 32-bit range.
            {P_BIG, 'F', 1, 0, 'W', 0, -INT32_MAX, INT32_MAX, "Big"},
        };
        for (const auto& p : parms) {
            Dev_parm_define(RACK_SLOT, p.parm, p.type, p.exp, p.unit, 0, p.name);
            DEVICE_PARM& r = d.parm[p.parm - 1];
            r.access = p.access;
            r.group = p.group;
            r.min = p.min;
            r.max = p.max;
            r.pnum = static_cast<uint16_t>(p.parm);
        }
        d.parm[P_HIDDEN - 1].hide = d.parm[P_HIDDEN - 1].hide_base = 1;
        d.summary_set = DEVICE_SUMMARY{4, {P_SETPOINT, P_SUCTION, P_BIG, P_HIDDEN}};
        d.summary_msr = DEVICE_SUMMARY{3, {P_SUCTION, P_SETPOINT, P_ALARMS}};
        Gn_node(RACK_POSITION, RACK_ADDRESS, RACK_SLOT, rfgn_pack, RACK_SG, 0);
        pv::rfgn_pack(RACK_SG - 1) = RACK_POSITION;
        Db_puts("Low temp", octl_description, DB_IDX_POINT, RACK_POSITION, 1);
        pv::raw::octl_generic_value(RACK_POSITION - 1, P_SETPOINT - 1) = 1250;
        pv::raw::octl_generic_value(RACK_POSITION - 1, P_SUCTION - 1) = 42;
        // Every value was read just now.
        Db_putval(100000, syst_current_tot_sec);
        for (int32_t p = 0; p < DEVICE_PARM_COUNT; ++p) {
            pv::octl_generic_timestamp(RACK_POSITION - 1, p) = 100000;
            pv::octl_generic_timestamp(HVAC_POSITION - 1, p) = 100000;
            pv::octl_generic_timestamp(CC_POSITION - 1, p) = 100000;
        }
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebDevices::TearDown();
    }
    static std::vector<FIELD_CTX> Read(int32_t tab)
    {
        const std::string body = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"1\" index=\"" +
                                     std::to_string(tab) + "\" page=\"0\"/>");
        const int32_t n = Count_of(body, "<listitem ");
        return std::vector<FIELD_CTX>(web_rows, web_rows + n);
    }
    // The reply of a tab's read_list and the attributes of its row of one label ("" when the reply
    // has no such row).
    static std::string Tab_body(int32_t tab)
    {
        return Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"1\" index=\"" + std::to_string(tab) +
                   "\" page=\"0\"/>");
    }
    static std::string Item_of(const std::string& body, const char* label)
    {
        const size_t at = body.find(std::string("name=\"") + label + "\"");
        if (at == std::string::npos)
            return "";
        const size_t start = body.rfind("<listitem ", at);
        return body.substr(start, body.find('>', at) - start);
    }
    static std::vector<std::string> Labels(const std::vector<FIELD_CTX>& rows)
    {
        std::vector<std::string> out;
        for (const FIELD_CTX& f : rows)
            out.emplace_back(f.label_text);
        return out;
    }
    void Hvac_node(const char* model_key)
    {
        DEVICE_SLOT& h = *Dev_slot_define(HVAC_SLOT, model_key, DEV_CATEGORY1_HVAC, 0);
        for (int32_t p = 1; p <= 60; ++p) {
            Dev_parm_define(HVAC_SLOT, p, 'I', 0, 0, 0, "Stage");
            h.parm[p - 1].max = 9;
            h.parm[p - 1].access = 'R';
        }
        Gn_node(HVAC_POSITION, HVAC_ADDRESS, HVAC_SLOT, hvgn_addr, HVAC_UNIT, 0);
        pv::hvgn_addr(HVAC_UNIT - 1) = HVAC_POSITION;
        Db_puts("Roof 3", hvac_unit_name, HVAC_UNIT);
    }
};
}  // namespace

TEST_F(GnParmScreens, RackSettingsHeaderAndList)
{
    const ITEM_PUT_FN put = Put_gn_addr_param_value;
    ASSERT_EQ(web_gn_parm_callbacks.parm_value, put) << "the screens install the parameter write";
    const ITEM_PUT_FN plain = Put_field_value_plain;
    const ITEM_PUT_FN userfile = Put_gn_userfile_select;
    const ITEM_PUT_FN description = Put_gn_node_description;
    const uint16_t sg = RACK_SG;
    // With the float off: name, suction optimization, user file; then the settings list without
    // its read-only and hidden entries, a float's limits in hundredths and the 32-bit range kept.
    Expect_rows(Read(TAB_RACK_SET),
                {{"Name", "Low temp", description, DKIND_TEXT, octl_description, RACK_POSITION, 1, 1, 0, 0, FIELD_NO_MIN,
                  FIELD_NO_MAX, 0, 4},
                 {"Suction Optimization", "No", plain, DKIND_LIST, rfsg_voz_use_suct_float, sg, 0, 1, 1, 0, 0, 255, 0,
                  4},
                 {"User file", "None", userfile, DKIND_LIST_CB, octl_generic_ivar, 0, RACK_SLOT, 1, 0, 0, 0, 255, 0,
                  2},
                 {"Setpoint", "12.50", put, DKIND_FLOAT, rfgn_pack, P_SETPOINT - 1, 0, 1, 0, 1250, 0, 5000, 0, 4},
                 {"Big", "0.0", put, DKIND_FLOAT, rfgn_pack, P_BIG - 1, 0, 1, 0, 0, INT32_MIN, INT32_MAX, 0, 4}});
    EXPECT_EQ(web_rows[3].value_kind, 0x202);
    EXPECT_EQ(web_page_dim[DK_DFILE], RACK_SLOT);
    // The name row edits the node's description.
    const std::string name = std::string("<cmd action=\"write_list\"") + ROW1 +
                             " tableaddress=\"1\" index=\"0\" enterfunc=\"4\" pnum=\"" +
                             std::to_string(octl_description) + "\" bnum=\"" + std::to_string(RACK_POSITION) +
                             "\" over=\"1\" token=\"0\" type=\"0\" value=\"High temp\"/>";
    EXPECT_NE(Send(name).find("<operation>Success</operation>"), std::string::npos);
    EXPECT_STREQ(Read(TAB_RACK_SET)[0].value_text, "High temp");

    // With the float on: its rows, the action only above "Log Only".
    Db_putval(1, rfsg_voz_use_suct_float, RACK_SG);
    Db_putval(3, rfsg_post_defrost_delay, RACK_SG);
    Db_putval(2, rfsg_num_cases_off_for_no_po, RACK_SG);
    Db_putval(5, rfsg_offline_dly_for_no_po, RACK_SG);
    Db_putval(1, almr_mlc_no_float, RACK_SG);
    const std::vector<std::string> log_only = {"Name", "Suction Optimization", "  Max Float", "  Post defrost delay",
                                               "  Stop suction optimization when",
                                               "    Number of case controllers offline", "    Post delay",
                                               "    Offlines No Float alarm", "User file", "Setpoint", "Big"};
    EXPECT_EQ(Labels(Read(TAB_RACK_SET)), log_only);
    Db_putval(3, almr_mlc_no_float, RACK_SG);
    Db_putval(4, almr_mlc_no_float_action, RACK_SG);
    const std::vector<FIELD_CTX> on = Read(TAB_RACK_SET);
    ASSERT_EQ(on.size(), log_only.size() + 1);
    Expect_rows({on.begin() + 3, on.begin() + 9},
                {{"  Post defrost delay", "3 min", plain, DKIND_INTEGER, rfsg_post_defrost_delay, sg, 0, 1, 0, 3, 0, 99,
                  1, 4},
                 {"  Stop suction optimization when", " ", nullptr, DKIND_TEXT, 0, sg, 0, 0, 0, 0, FIELD_NO_MIN,
                  FIELD_NO_MAX, 1, 0},
                 {"    Number of case controllers offline", "2", plain, DKIND_INTEGER, rfsg_num_cases_off_for_no_po, sg,
                  0, 1, 0, 2, 0, 99, 2, 4},
                 {"    Post delay", "5 min", plain, DKIND_INTEGER, rfsg_offline_dly_for_no_po, sg, 0, 1, 0, 5, 0, 99, 2,
                  4},
                 {"    Offlines No Float alarm", "Severe", plain, DKIND_LIST, almr_mlc_no_float, sg, 0, 1, 1, 3, 0, 255,
                  2, 4},
                 {"      Action", "4", plain, DKIND_INTEGER, almr_mlc_no_float_action, sg, 0, 1, 0, 4, 1, 8, 3, 4}});
}

TEST_F(GnParmScreens, ListsGroupsAndLetters)
{
    // Measurements: the list without its writable entry.
    EXPECT_EQ(Labels(Read(TAB_RACK_MSR)), (std::vector<std::string>{"Suction", "Alarms"}));
    // The case controller whose columns follow its modes: a measurement is shown while the mode
    // of its column group shows its column (parameter index 1: group mode 1 or 2 at index 3).
    DEVICE_SLOT& d = device_slot[RACK_SLOT - 1];
    std::snprintf(d.model_key, sizeof d.model_key, "%s", DEV_SPECIAL_MODEL1_KEY);
    pv::raw::octl_generic_value(RACK_POSITION - 1, 3) = 1;
    EXPECT_EQ(Labels(Read(TAB_RACK_MSR)), (std::vector<std::string>{"Suction"}));
    pv::raw::octl_generic_value(RACK_POSITION - 1, 3) = 4;
    EXPECT_EQ(Read(TAB_RACK_MSR)[0].put, nullptr) << "the placeholder";
    // Its settings are listed as any device's.
    EXPECT_EQ(Read(TAB_RACK_SET).size(), 5u);
    std::snprintf(d.model_key, sizeof d.model_key, "QZR9_010x");
    // A list that claims 60 entries: only its first 48 are looked at.
    d.summary_msr.count = 60;
    for (uint16_t& p : d.summary_msr.parm)
        p = P_SUCTION;
    EXPECT_EQ(Read(TAB_RACK_MSR).size(), 48u);
    // Entries outside the device's parameters show nothing.
    d.summary_msr = DEVICE_SUMMARY{3, {0, 301, 9}};
    EXPECT_EQ(Read(TAB_RACK_MSR).size(), 1u);
    EXPECT_EQ(web_rows[0].put, nullptr) << "the placeholder";

    // A group: no header, group 16 first, then the group, letters and hidden flags as ever.
    const struct {
        int32_t group;
        int32_t tab;
        std::vector<std::string> labels;
    } cases[] = {
        {3, TAB_RACK_SET, {"Mode", "Fan"}},
        {3, TAB_RACK_MSR, {"Alarms"}},
        {1, TAB_RACK_SET, {"Mode", "Setpoint"}},
        {16, TAB_RACK_SET, {"Mode"}},
    };
    for (const auto& c : cases) {
        group_selected = c.group;
        EXPECT_EQ(Labels(Read(c.tab)), c.labels) << "group " << c.group << " tab " << c.tab;
    }
    // No list at all: every parameter in order.
    group_selected = 0;
    d.summary_set.count = 0;
    EXPECT_EQ(Labels(Read(TAB_RACK_SET)),
              (std::vector<std::string>{"Name", "Suction Optimization", "User file", "Setpoint", "Fan", "Mode", "Big"}));
}

TEST_F(GnParmScreens, OldValuesAndNodesWithoutSlot)
{
    pv::octl_generic_timestamp(RACK_POSITION - 1, P_SUCTION - 1) = 100000 - 61;
    pv::octl_generic_timestamp(RACK_POSITION - 1, P_ALARMS - 1) = 100000 - 60;
    const std::vector<FIELD_CTX> rows = Read(TAB_RACK_MSR);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].old, 1);
    EXPECT_EQ(rows[1].old, 0);
    EXPECT_STREQ(rows[0].value_text, "42");
    // A node without a slot, or a slot out of range: one row that says the node has no device,
    // on the settings and the measurements alike, nothing to edit.
    for (int slot : {0, 11}) {
        pv::set::octl_generic_file_idx(RACK_POSITION - 1, static_cast<uint8_t>(slot));
        for (const int32_t tab : {TAB_RACK_SET, TAB_RACK_MSR}) {
            SCOPED_TRACE("slot " + std::to_string(slot) + " tab " + std::to_string(tab));
            const std::vector<FIELD_CTX> none = Read(tab);
            ASSERT_EQ(none.size(), 1u);
            EXPECT_EQ(none[0].put, nullptr);
            EXPECT_EQ(none[0].editable, 0);
            EXPECT_STREQ(none[0].label_text, Phrase_text(FPH_Device));
            EXPECT_STREQ(none[0].value_text, Phrase_text(FPH_Not_configured));
        }
    }
    // No node addressed at all: nothing to say about a device, the placeholder.
    pv::rfgn_pack(RACK_SG - 1) = 0;
    const std::vector<FIELD_CTX> unaddressed = Read(TAB_RACK_SET);
    ASSERT_EQ(unaddressed.size(), 1u);
    EXPECT_STREQ(unaddressed[0].label_text, Phrase_text(FPH_No_data__or_not_authorized_));
}

// A number row of a node carries the number alone in its value and the device's unit in the
// row's unit text: the browser's number editor keeps the value as the number to store, so a unit
// written into the value would be lost there.  An edit stores the number typed and leaves the
// node's other parameters as they were.
TEST_F(GnParmScreens, ValueRowsCarryTheDevicesUnitBesideTheNumber)
{
    constexpr uint8_t UNIT_NONE = 0, UNIT_PERCENT = 5, UNIT_HERTZ = 11;
    DEVICE_SLOT& d = device_slot[RACK_SLOT - 1];
    const struct {
        int32_t tab;
        int32_t parm;
        const char* label;
        uint8_t unit;
        const char* value;
        const char* units;
    } cases[] = {
        {TAB_RACK_SET, P_SETPOINT, "Setpoint", DEV_UNIT_PSI, "12.50", "psi"},   // a setting of two decimals
        {TAB_RACK_SET, P_SETPOINT, "Setpoint", UNIT_PERCENT, "12.50", "%"},
        {TAB_RACK_MSR, P_SUCTION, "Suction", UNIT_HERTZ, "42", "Hz"},          // a whole measurement
        {TAB_RACK_MSR, P_SUCTION, "Suction", UNIT_NONE, "42", ""},            // none: no unit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("parameter " + std::to_string(c.parm) + " unit " + std::to_string(c.unit));
        d.parm[c.parm - 1].unit_class = c.unit;
        const std::string body = Tab_body(c.tab);
        const std::string item = Item_of(body, c.label);
        ASSERT_FALSE(item.empty()) << body;
        EXPECT_EQ(Attr_of(item, "value"), c.value) << item;
        EXPECT_EQ(Attr_of(item, "units"), c.units) << item;
    }

    // The setting edited as the browser sends it back: the number typed, the row's unit beside it.
    d.parm[P_SETPOINT - 1].unit_class = DEV_UNIT_PSI;
    const int32_t suction = pv::octl_generic_value(RACK_POSITION - 1, P_SUCTION - 1);
    const int32_t big = pv::octl_generic_value(RACK_POSITION - 1, P_BIG - 1);
    const std::string reply = Send(std::string("<cmd action=\"write_list\"") + ROW1 +
                                   " tableaddress=\"1\" index=\"0\" enterfunc=\"1\" pnum=\"" +
                                   std::to_string(rfgn_pack) + "\" bnum=\"" + std::to_string(P_SETPOINT - 1) +
                                   "\" token=\"7\" type=\"514\" units=\"psi\" fval=\"20.25\" value=\"20.25\"/>");
    EXPECT_EQ(Text_of(reply, "operation"), "Success") << reply;
    EXPECT_EQ(pv::octl_generic_value(RACK_POSITION - 1, P_SETPOINT - 1), 2025);
    EXPECT_EQ(pv::octl_generic_value(RACK_POSITION - 1, P_SUCTION - 1), suction);
    EXPECT_EQ(pv::octl_generic_value(RACK_POSITION - 1, P_BIG - 1), big);
    const std::vector<FIELD_CTX> rows = Read(TAB_RACK_SET);
    bool found = false;
    for (const FIELD_CTX& f : rows) {
        if (std::string(f.label_text) != "Setpoint")
            continue;
        found = true;
        EXPECT_STREQ(f.value_text, "20.25");
        EXPECT_STREQ(f.unit_text, "psi");
    }
    EXPECT_TRUE(found);
}

TEST_F(GnParmScreens, WriteListWritesTheNodeParameterAndSendsIt)
{
    Plant_capture_node_msgs();
    Plant_take_node_msgs();
    const std::string setpoint = std::string("<cmd action=\"write_list\"") + ROW1 +
                                 " tableaddress=\"1\" index=\"0\" enterfunc=\"1\" pnum=\"" + std::to_string(rfgn_pack) +
                                 "\" bnum=\"" + std::to_string(P_SETPOINT - 1) + "\" token=\"7\" fval=\"";
    EXPECT_NE(Send(setpoint + "20.25\"/>").find("<operation>Success</operation>"), std::string::npos);
    EXPECT_EQ(pv::octl_generic_value(RACK_POSITION - 1, P_SETPOINT - 1), 2025);
    uint8_t expected[GN_WRITE_MSG_BYTES];
    Gn_write_payload(expected, GN_CMD_WRITE, RACK_SLOT - 1, P_SETPOINT - 1, 2025);
    int32_t writes = 0;
    for (const NODE_MSG& m : Plant_take_node_msgs())
        if ((m.destination & 0xFF) == RACK_ADDRESS && m.payload.size() >= GN_WRITE_MSG_BYTES &&
            std::memcmp(m.payload.data(), expected, GN_WRITE_MSG_BYTES) == 0)
            ++writes;
    EXPECT_EQ(writes, 1);
    // Outside the limits, or a parameter index past the device's: refused, nothing sent.
    for (const std::string& bad :
         {setpoint + "50.01\"/>", setpoint.substr(0, setpoint.find(" bnum")) + " bnum=\"7\" token=\"7\" fval=\"1\"/>",
          setpoint.substr(0, setpoint.find(" bnum")) + " bnum=\"299\" token=\"6\" ival=\"1\"/>"}) {
        EXPECT_NE(Send(bad).find("<operation>Failed</operation>"), std::string::npos) << bad;
        EXPECT_EQ(pv::octl_generic_value(RACK_POSITION - 1, P_SETPOINT - 1), 2025);
    }
    EXPECT_TRUE(Plant_take_node_msgs().empty());
}

TEST_F(GnParmScreens, ReadOnlyParametersAreShownAsTheyStandAndTakeNoWrite)
{
    // Beside the pack's read-only and writable parameters: one logged (writable) and one
    // volatile (read only), each in a list.
    constexpr int32_t P_LOGGED = 8, P_VOLATILE = 9, PARMS = 9;
    DEVICE_SLOT& d = device_slot[RACK_SLOT - 1];
    for (const auto& [parm, letter, name] :
         {std::tuple{P_LOGGED, DEV_ACCESS_LOG, "Logged"}, std::tuple{P_VOLATILE, DEV_ACCESS_VOLATILE, "Volatile"}}) {
        Dev_parm_define(RACK_SLOT, parm, 'I', 0, 0, 0, name);
        d.parm[parm - 1].access = letter;
        d.parm[parm - 1].max = 100;
        d.parm[parm - 1].pnum = static_cast<uint16_t>(parm);
    }
    d.summary_msr = DEVICE_SUMMARY{3, {P_SUCTION, P_LOGGED, P_ALARMS}};
    d.summary_set = DEVICE_SUMMARY{3, {P_SETPOINT, P_VOLATILE, P_BIG}};
    int32_t stored[PARMS] = {1250, 42, 0, 0, 3, 0, 0, 7, 5};
    for (int32_t p = 0; p < PARMS; ++p)
        pv::raw::octl_generic_value(RACK_POSITION - 1, p) = stored[p];

    // Each list row is editable exactly where its parameter is writable, in the rows and in the
    // reply the browser reads.
    const struct {
        int32_t tab;
        const char* label;
        const char* editable;
    } shown[] = {{TAB_RACK_MSR, "Suction", "0"},  {TAB_RACK_MSR, "Logged", "1"},   {TAB_RACK_MSR, "Alarms", "0"},
                 {TAB_RACK_SET, "Setpoint", "1"}, {TAB_RACK_SET, "Volatile", "0"}, {TAB_RACK_SET, "Big", "1"}};
    for (const auto& c : shown) {
        SCOPED_TRACE(c.label);
        const std::string body = Tab_body(c.tab);
        const std::string item = Item_of(body, c.label);
        ASSERT_FALSE(item.empty()) << body;
        EXPECT_EQ(Attr_of(item, "editable"), c.editable) << item;
        const FIELD_CTX* row = nullptr;
        for (int32_t k = 0; k < Count_of(body, "<listitem "); ++k)
            if (std::string(web_rows[k].label_text) == c.label)
                row = &web_rows[k];
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->editable, c.editable[0] - '0');
        EXPECT_EQ(row->access, 4u) << "the object's access word stays";
    }

    // A write to a read-only parameter is refused with its reason whatever the client sends,
    // through the row's put and the meter's alike: nothing stored, nothing sent.  A write to a
    // writable one lands on that parameter alone.
    Plant_capture_node_msgs();
    const struct {
        int32_t handle;
        int32_t parm;
        const char* value;   // the row's value attributes
        int32_t raw;         // stored when accepted
        bool accepted;
    } writes[] = {
        {1, P_SUCTION, "token=\"6\" ival=\"99\"", 99, false},
        {5, P_SUCTION, "token=\"6\" ival=\"99\"", 99, false},
        {1, P_ALARMS, "token=\"6\" ival=\"1\"", 1, false},
        {1, P_VOLATILE, "token=\"6\" ival=\"9\"", 9, false},
        {1, P_LOGGED, "token=\"6\" ival=\"9\"", 9, true},
        {5, P_LOGGED, "token=\"6\" ival=\"11\"", 11, true},
        {1, P_SETPOINT, "token=\"7\" fval=\"30.0\"", 3000, true},
    };
    constexpr int32_t METER_PUT = 5;
    for (const auto& w : writes) {
        SCOPED_TRACE("put " + std::to_string(w.handle) + " parameter " + std::to_string(w.parm));
        Plant_take_node_msgs();
        const int32_t bnum = w.handle == METER_PUT ? w.parm : w.parm - 1;
        // Each row is written on the tab that shows it.
        const int32_t tab = w.parm == P_SETPOINT || w.parm == P_VOLATILE ? TAB_RACK_SET : TAB_RACK_MSR;
        const std::string reply = Send(std::string("<cmd action=\"write_list\"") + ROW1 +
                                       " tableaddress=\"1\" index=\"" + std::to_string(tab) + "\" enterfunc=\"" +
                                       std::to_string(w.handle) + "\" pnum=\"" + std::to_string(rfgn_pack) +
                                       "\" bnum=\"" + std::to_string(bnum) + "\" " + w.value + "/>");
        std::string operation = Text_of(reply, "operation"), message = Text_of(reply, "message");
        if (w.handle == METER_PUT) {
            // The rack's tabs show no meter's row: write_list refuses it before the put.  The
            // meter's put itself is called as write_list calls it, on the rack's selection.
            EXPECT_EQ(operation, "Failed") << reply;
            EXPECT_EQ(message, "The page does not show this row") << reply;
            Tab_body(tab);
            FIELD_CTX f{};
            f.pnum = rfgn_pack;
            f.index1 = static_cast<uint16_t>(bnum);
            const std::string number = w.value;
            f.display_kind = static_cast<uint8_t>(std::stoi(number.substr(number.find("token=\"") + 7)));
            f.ival = std::stoi(number.substr(number.find("ival=\"") + 6));
            Web_selection_bind_row(&f);
            item_put_status = 0;
            item_put_msg[0] = '\0';
            web_put_active = 1;
            Get_gn_addr_param_value(&f);
            web_put_active = 0;
            operation = item_put_status == 0 ? "Success" : "Failed";
            message = item_put_msg;
        }
        if (w.accepted) {
            EXPECT_EQ(operation, "Success") << reply;
            stored[w.parm - 1] = w.raw;
        } else {
            EXPECT_EQ(operation, "Failed") << reply;
            EXPECT_EQ(message, GN_READ_ONLY_TEXT) << reply;
        }
        for (int32_t p = 0; p < PARMS; ++p)
            EXPECT_EQ(pv::octl_generic_value(RACK_POSITION - 1, p), stored[p]) << "parameter " << p + 1;
        int32_t sent = 0;
        for (const NODE_MSG& m : Plant_take_node_msgs())
            sent += (m.destination & 0xFF) == RACK_ADDRESS ? 1 : 0;
        EXPECT_EQ(sent >= 1, w.accepted) << sent;
    }
}

TEST_F(GnParmScreens, HvacHeaderStagesAreTheUnitsNodeValues)
{
    Hvac_node("MUN168_010x");
    pv::raw::octl_generic_value(HVAC_POSITION - 1, GN_HVAC_COOL_STAGES_PARM - 1) = 4;
    pv::raw::octl_generic_value(HVAC_POSITION - 1, GN_HVAC_HEAT_STAGES_PARM - 1) = 2;
    // The values of the node the single index would name hold something else.
    pv::raw::octl_generic_value(GN_HVAC_COOL_STAGES_PARM - 1, 0) = 7;
    Db_putval(1, hvac_mntr_phloss_enabl, HVAC_UNIT);
    const ITEM_PUT_FN put = Put_gn_addr_param_value;
    const uint16_t ah = HVAC_UNIT;
    const std::string write = std::string("<cmd action=\"write_list\"") + ROW1 +
                              " tableaddress=\"1\" index=\"3\" enterfunc=\"1\" pnum=\"" + std::to_string(hvgn_addr) +
                              "\" bnum=\"" + std::to_string(GN_HVAC_COOL_STAGES_PARM - 1) +
                              "\" token=\"6\" type=\"256\" ival=\"3\" value=\"3\"/>";
    Plant_capture_node_msgs();
    // The stage counts follow their parameters' letters: read only as the device gives them, a
    // write refused and nothing sent; writable, edited and sent to the unit's node.
    const struct {
        char letter;
        size_t rows;   // writable stage parameters are listed with the settings too
        uint8_t editable;
        int32_t stored;
    } cases[] = {{DEV_ACCESS_READ, 12, 0, 4}, {DEV_ACCESS_WRITE, 14, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("letter ") + c.letter);
        DEVICE_SLOT& h = device_slot[HVAC_SLOT - 1];
        h.parm[GN_HVAC_COOL_STAGES_PARM - 1].access = c.letter;
        h.parm[GN_HVAC_HEAT_STAGES_PARM - 1].access = c.letter;
        const std::vector<FIELD_CTX> rows = Read(TAB_HVAC_SET);
        ASSERT_EQ(rows.size(), c.rows);
        Expect_rows({rows.begin() + 9, rows.begin() + 12},
                    {{"Cooling Stages", "4", put, DKIND_INTEGER, hvgn_addr, GN_HVAC_COOL_STAGES_PARM - 1, 0,
                      c.editable, 0, 4, 0, 9, 0, 8},
                     {"Heating Stages", "2", put, DKIND_INTEGER, hvgn_addr, GN_HVAC_HEAT_STAGES_PARM - 1, 0,
                      c.editable, 0, 2, 0, 9, 0, 8},
                     {"Send Outside Temp", "No", Put_field_value_plain2, DKIND_LIST, hvac_out_temp_enable, ah, 0, 1,
                      0, 0, 0, 255, 0, 8}});
        EXPECT_EQ(Labels({rows.begin(), rows.begin() + 9}),
                  (std::vector<std::string>{"Name", "Monitor phase loss", "  Which phase loss monitor",
                                            "  Shut down phase loss", "Shut down smoke detector",
                                            "Shut down fire alarm", "Zone Temp", "Outside Humidity", "Outside Dew"}));
        EXPECT_STREQ(rows[0].value_text, "Roof 3");
        EXPECT_STREQ(rows[2].value_text, "Not configured");
        EXPECT_EQ(rows[2].index1, hvac_mntr_phloss);
        EXPECT_EQ(rows[2].pnum, digi_name);

        // A stage row written through write_list lands on the unit's node and is sent to it.
        Plant_take_node_msgs();
        const std::string reply = Send(write);
        EXPECT_NE(reply.find(c.editable ? "<operation>Success</operation>" : "<operation>Failed</operation>"),
                  std::string::npos)
            << reply;
        EXPECT_EQ(pv::octl_generic_value(HVAC_POSITION - 1, GN_HVAC_COOL_STAGES_PARM - 1), c.stored);
        EXPECT_EQ(pv::octl_generic_value(GN_HVAC_COOL_STAGES_PARM - 1, 0), 7);
        int32_t sent = 0;
        for (const NODE_MSG& m : Plant_take_node_msgs())
            sent += (m.destination & 0xFF) == HVAC_ADDRESS ? 1 : 0;
        EXPECT_EQ(sent >= 1, c.editable == 1) << sent;
    }

    // Another model has no stage rows; the measurements list every read-only parameter.
    Hvac_node("OTHER_010x");
    Db_putval(0, hvac_mntr_phloss_enabl, HVAC_UNIT);
    EXPECT_EQ(Read(TAB_HVAC_SET).size(), 5u);
    EXPECT_EQ(Read(TAB_HVAC_MSR).size(), 60u);
    EXPECT_EQ(web_rows[0].access, 8u);
}

TEST_F(GnParmScreens, CaseSettingsStartWithTheEvaporatorHeader)
{
    Db_puts("Dairy", octl_name, DB_IDX_POINT, CC_POSITION);
    Db_putval(1, rfsg_voz_use_suct_float, CC_SG);
    Db_putval(0, rfct_mlc_include_circuit, CC_SG, CC_CT);
    const std::vector<FIELD_CTX> rows = Read(TAB_CASE_SET);
    ASSERT_GE(rows.size(), 3u);
    Expect_rows({rows.begin(), rows.begin() + 2},
                {{"Name", "Dairy", Put_field_value_plain, DKIND_TEXT, octl_name, 0xFFFC, CC_POSITION, 1, 129, 0,
                  FIELD_NO_MIN, FIELD_NO_MAX, 0, 32},
                 {"Suction Optimization", "No", Put_field_value_plain, DKIND_LIST, rfct_mlc_include_circuit, CC_SG,
                  CC_CT, 1, 1, 0, 0, 255, 0, 4}});
    EXPECT_STREQ(rows[2].label_text, "User file");
    EXPECT_EQ(web_page_dim[DK_DFILE], CC_SLOT);
    // The rest are the controller's writable parameters (temperatures and switches).
    for (size_t k = 3; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].pnum, rfgn_addr);
        EXPECT_EQ(rows[k].access, 4u);
        EXPECT_EQ(rows[k].domain, CC_SLOT - 1);
        const char letter = device_slot[CC_SLOT - 1].parm[rows[k].index1].access;
        EXPECT_NE(letter, 'R') << rows[k].label_text;
    }
}
