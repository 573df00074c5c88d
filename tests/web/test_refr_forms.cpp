// The refrigeration set-up forms: the rules every form shares (ids, lenient numbers, values in the
// request's own units, the alarm limit and delay elements with their audit texts).
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "http/xmldoc.h"
#include "http/xmlkey.h"
#include "kernel/util.h"
#include "tests/web/web_world.h"
#include "web/refrform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {
constexpr uint16_t USER_ROW_1 = 0x0103;   // row 1, place 3
constexpr int32_t UNITS_PSI = 1, UNITS_BAR = 2, UNITS_DEGF = 3, UNITS_DEGC = 4;

// An element as text, without the declaration.
std::string Xml_text(XML_NODE* x)
{
    char* t = Xml_toxml(x);
    if (!t)
        return "<no memory>";
    std::string s = t;
    Free_32(XML_MEM_TAG, t);
    const size_t at = s.find("?>");
    return at == std::string::npos ? s : s.substr(at + 2);
}

class RefrFormRules : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        // Racks 1 and 3 exist, rack 2 was deleted.  Rack 1 holds two groups, the second of which
        // has lost its group (its slot holds 0); its first group has two circuits.
        for (int32_t r = 0; r < 5; ++r)
            pv::refr_rack_exists(r) = r == 0 || r == 2;
        pv::refr_num_of_racks() = 3;
        pv::refr_num_of_sctn_grps_per_rack(0) = 2;
        pv::refr_sctn_grp_index(0, 0) = 4;
        pv::refr_sctn_grp_index(0, 1) = 0;
        pv::refr_num_of_sctn_grps_per_rack(2) = 1;
        pv::refr_sctn_grp_index(2, 0) = 2;
        pv::rfct_num_of_circuits(3) = 2;
        xml_auth = USER_ROW_1;
    }
    void TearDown() override
    {
        Xml_free(doc);
        WebWorld::TearDown();
    }
    // The request's root with its attributes loaded as the request cycle loads them.
    XML_NODE* Parse(const std::string& xml)
    {
        Xml_free(doc);
        doc = Xml_parse_text(xml.c_str());
        EXPECT_NE(doc, nullptr) << xml;
        Xml_clear_args(xml_args, xml_common_clear_list);
        return doc ? &doc->root : nullptr;
    }
    static std::string Error_of(XML_NODE* x)
    {
        const char* e = x ? Xml_attr(x, "error") : nullptr;
        return e ? e : "<none>";
    }
    XML_DOC* doc = nullptr;
};

TEST_F(RefrFormRules, IdsNameOnlyObjectsThatExist)
{
    struct CASE {
        const char* attrs;
        RF_LEVEL level;
        int32_t error;   // 0: resolved
        int32_t r, g, c;
    };
    const CASE cases[] = {
        {"", RF_LEVEL_RACK, RF_ERR_NO_ID, -1, -1, -1},
        {"rack_id=\"0\"", RF_LEVEL_RACK, RF_ERR_BAD_ID, -1, -1, -1},
        {"rack_id=\"x\"", RF_LEVEL_RACK, RF_ERR_BAD_ID, -1, -1, -1},
        {"rack_id=\"6\"", RF_LEVEL_RACK, RF_ERR_BAD_ID, -1, -1, -1},
        // A deleted rack between two others, and the rack past it, which does exist.
        {"rack_id=\"2\"", RF_LEVEL_RACK, RF_ERR_BAD_ID, -1, -1, -1},
        {"rack_id=\"3\"", RF_LEVEL_RACK, 0, 2, -1, -1},
        {"rack_id=\"3\" suction_id=\"1\"", RF_LEVEL_GROUP, 0, 2, 1, -1},
        {"rack_id=\"1\"", RF_LEVEL_GROUP, RF_ERR_NO_ID, 0, -1, -1},
        {"rack_id=\"1\" suction_id=\"1\"", RF_LEVEL_GROUP, 0, 0, 3, -1},
        {"rack_id=\"1\" suction_id=\"2\"", RF_LEVEL_GROUP, RF_ERR_BAD_ID, 0, -1, -1},
        {"rack_id=\"1\" suction_id=\"3\"", RF_LEVEL_GROUP, RF_ERR_BAD_ID, 0, -1, -1},
        // The rack is checked before the group is looked at.
        {"rack_id=\"2\" suction_id=\"x\"", RF_LEVEL_GROUP, RF_ERR_BAD_ID, -1, -1, -1},
        {"rack_id=\"1\" suction_id=\"1\"", RF_LEVEL_CIRCUIT, RF_ERR_NO_ID, 0, 3, -1},
        {"rack_id=\"1\" suction_id=\"1\" circuit_id=\"2\"", RF_LEVEL_CIRCUIT, 0, 0, 3, 1},
        {"rack_id=\"1\" suction_id=\"1\" circuit_id=\"3\"", RF_LEVEL_CIRCUIT, RF_ERR_BAD_ID, 0, 3, -1},
        {"rack_id=\"1\" suction_id=\"1\" circuit_id=\"0\"", RF_LEVEL_CIRCUIT, RF_ERR_BAD_ID, 0, 3, -1},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.attrs);
        XML_NODE* root = Parse(std::string("<cmd action=\"read_circuit\" ") + k.attrs + "/>");
        ASSERT_NE(root, nullptr);
        resp_error = 0;
        REFR_FORM form;
        EXPECT_EQ(Refr_form_ids(root, xml_args, k.level, &form), k.error == 0);
        EXPECT_EQ(resp_error, k.error);
        EXPECT_EQ(form.r, k.r);
        EXPECT_EQ(form.g, k.g);
        EXPECT_EQ(form.c, k.c);
    }
}

TEST_F(RefrFormRules, NumbersAreReadLenientlyButNeedDigits)
{
    struct CASE {
        const char* text;
        bool ok;
        double real;
        int32_t whole;
    };
    const CASE cases[] = {
        {"2.0", true, 2.0, 2},         {"  -3.5psi", true, -3.5, -3},   {"+4e1x", true, 40.0, 4},
        {".5", true, 0.5, 0},          {"7e", true, 7.0, 7},            {"0x10", true, 0.0, 0},
        {"", false, 0, 0},             {"abc", false, 0, 0},            {"-", false, 0, 0},
        {"nan", false, 0, 0},          {"inf", false, 0, 0},            {" . 5", false, 0, 0},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.text);
        double real = -99;
        int32_t whole = -99;
        EXPECT_EQ(Refr_form_float(k.text, &real), k.ok);
        if (k.ok) {
            EXPECT_DOUBLE_EQ(real, k.real);
        }
        // ".5" has digits for a float, none for an integer.
        EXPECT_EQ(Refr_form_int(k.text, &whole), k.ok && std::strcmp(k.text, ".5") != 0);
        if (k.ok && std::strcmp(k.text, ".5") != 0) {
            EXPECT_EQ(whole, k.whole);
        }
    }
    // A float too large for the stored float, and integers past 32 bits saturate.
    double real = 0;
    EXPECT_FALSE(Refr_form_float("1e39", &real));
    int32_t whole = 0;
    ASSERT_TRUE(Refr_form_int("99999999999", &whole));
    EXPECT_EQ(whole, INT32_MAX);
    ASSERT_TRUE(Refr_form_int("-99999999999", &whole));
    EXPECT_EQ(whole, INT32_MIN);
}

TEST_F(RefrFormRules, EnteredValuesAreTakenInTheUnitsTheRequestNames)
{
    struct CASE {
        int32_t pres, temp;   // what the controller shows
        uint8_t mode;         // xml_units
        int32_t row;
        double entered, stored;
    };
    const CASE cases[] = {
        {UNITS_BAR, UNITS_DEGF, XML_UNITS_DISPLAY, RF_ROW_PRESSURE, 2.0, 29.0},
        {UNITS_BAR, UNITS_DEGF, XML_UNITS_US, RF_ROW_PRESSURE, 2.0, 2.0},
        {UNITS_BAR, UNITS_DEGF, XML_UNITS_SI, RF_ROW_PRESSURE, 2.0, 29.0},
        // SI requests on a controller that shows psi and degrees F are converted all the same.
        {UNITS_PSI, UNITS_DEGF, XML_UNITS_SI, RF_ROW_PRESSURE, 2.0, 29.0},
        {UNITS_PSI, UNITS_DEGF, XML_UNITS_SI, RF_ROW_TEMP, 10.0, 50.0},
        {UNITS_PSI, UNITS_DEGF, XML_UNITS_SI, RF_ROW_TEMP_DIFF, 2.0, 3.6},
        {UNITS_PSI, UNITS_DEGF, XML_UNITS_DISPLAY, RF_ROW_PRESSURE, 2.0, 2.0},
        {UNITS_PSI, UNITS_DEGF, XML_UNITS_DISPLAY, RF_ROW_TEMP, 10.0, 10.0},
        {UNITS_PSI, UNITS_DEGC, XML_UNITS_DISPLAY, RF_ROW_TEMP, 10.0, 50.0},
        {UNITS_PSI, UNITS_DEGC, XML_UNITS_DISPLAY, RF_ROW_TEMP, -2.0, 28.4},
        {UNITS_PSI, UNITS_DEGC, XML_UNITS_DISPLAY, RF_ROW_TEMP_DIFF, 2.0, 3.6},
        {UNITS_PSI, UNITS_DEGC, XML_UNITS_US, RF_ROW_TEMP_DIFF, 2.0, 2.0},
        {UNITS_PSI, UNITS_DEGC, XML_UNITS_DISPLAY, RF_ROW_PRESSURE, 2.0, 2.0},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(testing::Message() << "pres " << k.pres << " temp " << k.temp << " mode " << int(k.mode)
                                        << " row " << k.row << " entered " << k.entered);
        Db_putval(k.pres, syst_mmiunits_pres);
        Db_putval(k.temp, syst_mmiunits_temp);
        xml_units = k.mode;
        const double stored = Refr_form_to_stored(k.entered, k.row);
        EXPECT_NEAR(stored, k.stored, 1e-6);
        // A read of the stored value answers what was entered.
        EXPECT_NEAR(Refr_form_to_request(static_cast<float>(stored), k.row), k.entered, 0.01);
    }
    // The unit codes a read names for the temperature difference.
    Db_putval(UNITS_DEGC, syst_mmiunits_temp);
    xml_units = XML_UNITS_DISPLAY;
    EXPECT_EQ(Refr_form_unit_code(RF_ROW_TEMP_DIFF), 16);
    xml_units = XML_UNITS_US;
    EXPECT_EQ(Refr_form_unit_code(RF_ROW_TEMP_DIFF), 15);
}

TEST_F(RefrFormRules, AlarmElementsStoreEachChildAndAuditIt)
{
    constexpr int32_t SLOT = 7;
    const int32_t k = SLOT + 1;
    Db_putfval(300.0, acfg_setpoint, k);
    Db_putval(1, acfg_enable, k);
    Db_putval(4, acfg_action, k);
    Db_putval(10, acfg_time_count, k);
    Db_putval(0, acfg_time_unit, k);
    Db_putval(UNITS_PSI, syst_mmiunits_pres);
    xml_units = XML_UNITS_DISPLAY;
    REFR_FORM form;
    std::snprintf(form.object, sizeof form.object, "%s", "Rack A");
    XML_NODE* root = Parse("<cmd><almhi_limit><value>310.5</value><routingAction>7</routingAction>"
                           "<action_index>3</action_index></almhi_limit>"
                           "<almhi_dur><value>15</value><units_index>3</units_index></almhi_dur>"
                           "<almlo_limit><value>1.0</value></almlo_limit></cmd>");
    ASSERT_NE(root, nullptr);
    const int32_t before = Audit_entries();
    Refr_form_set_alarm(&form, root, RF_ALARM_HIGH, SLOT, "High Pressure", RF_ROW_PRESSURE, "psi");
    Refr_form_set_alarm(&form, root, RF_ALARM_LOW, RF_NO_ALARM_SLOT, "Low Pressure", RF_ROW_PRESSURE, "psi");
    EXPECT_FALSE(form.failed);
    XML_NODE* limit = Xml_child(root, "almhi_limit");
    XML_NODE* dur = Xml_child(root, "almhi_dur");
    XML_NODE* low = Xml_child(root, "almlo_limit");
    for (const char* child : {"value", "routingAction", "action_index"})
        EXPECT_EQ(Error_of(Xml_child(limit, child)), "0") << child;
    for (const char* child : {"value", "units_index"})
        EXPECT_EQ(Error_of(Xml_child(dur, child)), "0") << child;
    EXPECT_EQ(Error_of(limit), "<none>");
    // No slot: the element is marked, its children are not looked at.
    EXPECT_EQ(Error_of(low), "12");
    EXPECT_EQ(Error_of(Xml_child(low, "value")), "<none>");

    EXPECT_FLOAT_EQ(Db_getfval(acfg_setpoint, k), 310.5f);
    EXPECT_EQ(Db_getval(acfg_action, k), 7);
    EXPECT_EQ(Db_getval(acfg_enable, k), 2);
    EXPECT_EQ(Db_getval(acfg_time_count, k), 15);
    EXPECT_EQ(Db_getval(acfg_time_unit, k), 2);
    EXPECT_EQ(Audit_entries() - before, 5);
    const std::vector<std::string> rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Rack A (via Web/XML)");
    EXPECT_EQ(rows[1], "High Pressure From 15sec To 15hour");

    // The read answers the slot as stored; "action_index" counted as the form says.
    XML_NODE* reply = Parse("<resp/>");
    ASSERT_TRUE(Refr_form_add_alarm(reply, RF_ALARM_HIGH, SLOT, RF_ROW_PRESSURE, 1));
    ASSERT_TRUE(Refr_form_add_alarm(reply, RF_ALARM_LOW, RF_NO_ALARM_SLOT, RF_ROW_PRESSURE, 1));
    EXPECT_EQ(Xml_text(reply), "<resp><almhi_limit action=\"Normal\" action_index=\"3\" routingAction=\"7\" units=\"psi\" "
                   "units_index=\"1\">310.5</almhi_limit><almhi_dur units=\"hour\" units_index=\"2\">15</almhi_dur>"
                   "</resp>");
}

TEST_F(RefrFormRules, AlarmIndexesOutsideTheirListsStoreNothing)
{
    constexpr int32_t SLOT = 3;
    const int32_t k = SLOT + 1;
    Db_putval(2, acfg_enable, k);
    Db_putval(1, acfg_time_unit, k);
    Db_putval(5, acfg_time_count, k);
    REFR_FORM form;
    // 0 would store -1 and 256 the unconfigured mark; a text without digits stores nothing.
    for (const char* bad : {"0", "7", "256", "x", ""}) {
        SCOPED_TRACE(bad);
        XML_NODE* root = Parse(std::string("<cmd><almhi_limit><action_index>") + bad +
                               "</action_index></almhi_limit><almhi_dur><value>" + bad +
                               "</value><units_index>" + bad + "</units_index></almhi_dur></cmd>");
        ASSERT_NE(root, nullptr);
        const int32_t before = Audit_entries();
        Refr_form_set_alarm(&form, root, RF_ALARM_HIGH, SLOT, "High", RF_ROW_PRESSURE, "psi");
        EXPECT_EQ(Error_of(Xml_child(Xml_child(root, "almhi_limit"), "action_index")), "11");
        EXPECT_EQ(Error_of(Xml_child(Xml_child(root, "almhi_dur"), "units_index")), "11");
        EXPECT_EQ(Db_getval(acfg_enable, k), 2);
        EXPECT_EQ(Db_getval(acfg_time_unit, k), 1);
        const bool number = std::strlen(bad) && bad[0] != 'x';
        EXPECT_EQ(Error_of(Xml_child(Xml_child(root, "almhi_dur"), "value")), number ? "0" : "11");
        EXPECT_EQ(Audit_entries() - before, number ? 1 : 0);
        Db_putval(5, acfg_time_count, k);
    }
}
}  // namespace
