// The refrigeration set-up forms: the rules every form shares (ids, whole numbers, values in the
// request's own units, the alarm limit and delay elements with their audit texts).
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "http/xmldoc.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "kernel/util.h"
#include "tests/web/web_world.h"
#include "web/refr/forms.h"
#include "Mmi/audit.h"
#include "control/refr/refr_task.h"
#include "control/refr/staging.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "system/smon.h"
#include "tests/support/refr_plant_model.h"
#include "tests/support/tasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <string>

namespace {
constexpr uint16_t USER_ROW_1 = 0x0103;   // row 1, place 3
// Pressure and temperature units share one numbering, but each has its own setting: 1 and 2 go
// into syst_mmiunits_pres, 3 and 4 into syst_mmiunits_temp.
constexpr int32_t UNITS_PSI = 1, UNITS_BAR = 2, UNITS_DEGF = 3, UNITS_DEGC = 4;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An element as text, without the declaration.
std::string Xml_text(XML_NODE* x)
{
    // The text is allocated by the XML code, so it is copied into a string and then given back
    // under the same memory tag.
    char* t = Xml_toxml(x);
    if (!t)
        return "<no memory>";
    std::string s = t;
    Free_32(XML_MEM_TAG, t);
    // The declaration ends with "?>", and the result begins two characters after it. A text
    // without a declaration is returned whole.
    const size_t at = s.find("?>");
    return at == std::string::npos ? s : s.substr(at + 2);
}

// Calls the form functions directly, without a request going through the server. What the request
// cycle would set up (the user, the units, the argument table, the error of the reply) are globals
// here, so each test sets the ones its calls depend on.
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
        // The slot holds a group number counted from 1, while the pv arrays are indexed from 0.
        // The 4 stored here is therefore the group at index 3, whose circuit count is set below.
        pv::refr_sctn_grp_index(0, 0) = 4;
        pv::refr_sctn_grp_index(0, 1) = 0;
        pv::refr_num_of_sctn_grps_per_rack(2) = 1;
        pv::refr_sctn_grp_index(2, 0) = 2;
        pv::rfct_num_of_circuits(3) = 2;
        // No request signs a user in for these tests, so the user is set by hand.
        xml_auth = USER_ROW_1;
    }
    void TearDown() override
    {
        // The nodes Parse hands out live inside this document, so it is released only after the
        // test body is done with them.
        Xml_free(doc);
        WebWorld::TearDown();
    }
    // The request's root with its attributes loaded as the request cycle loads them.
    XML_NODE* Parse(const std::string& xml)
    {
        // Each call frees the document of the call before, and all node pointers taken from it die
        // with it. The member is overwritten at once, so a text that does not parse leaves a null
        // pointer and not a freed one.
        Xml_free(doc);
        doc = Xml_parse_text(xml.c_str());
        EXPECT_NE(doc, nullptr) << xml;
        // Clears what the previous case left in the argument table, so that an id given there
        // cannot stand in for one missing here.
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
    // The results r, g and c count from 0, and suction_id is a place within the rack, not a group
    // number. For rack_id 1, suction_id 1, circuit_id 2: r is 0, slot (0, 0) holds 4 so g is 3,
    // and c is 1. When an id fails, the levels resolved before it stay filled in and the others
    // stay -1.
    const CASE cases[] = {
        {"", RF_LEVEL_RACK, XE_NO_ID, -1, -1, -1},
        {"rack_id=\"0\"", RF_LEVEL_RACK, XE_BAD_ID, -1, -1, -1},
        {"rack_id=\"x\"", RF_LEVEL_RACK, XE_BAD_ID, -1, -1, -1},
        {"rack_id=\"6\"", RF_LEVEL_RACK, XE_BAD_ID, -1, -1, -1},
        // A deleted rack between two others, and the rack past it, which does exist.
        {"rack_id=\"2\"", RF_LEVEL_RACK, XE_BAD_ID, -1, -1, -1},
        {"rack_id=\"3\"", RF_LEVEL_RACK, 0, 2, -1, -1},
        {"rack_id=\"3\" suction_id=\"1\"", RF_LEVEL_GROUP, 0, 2, 1, -1},
        {"rack_id=\"1\"", RF_LEVEL_GROUP, XE_NO_ID, 0, -1, -1},
        {"rack_id=\"1\" suction_id=\"1\"", RF_LEVEL_GROUP, 0, 0, 3, -1},
        {"rack_id=\"1\" suction_id=\"2\"", RF_LEVEL_GROUP, XE_BAD_ID, 0, -1, -1},
        {"rack_id=\"1\" suction_id=\"3\"", RF_LEVEL_GROUP, XE_BAD_ID, 0, -1, -1},
        // The rack is checked before the group is looked at.
        {"rack_id=\"2\" suction_id=\"x\"", RF_LEVEL_GROUP, XE_BAD_ID, -1, -1, -1},
        {"rack_id=\"1\" suction_id=\"1\"", RF_LEVEL_CIRCUIT, XE_NO_ID, 0, 3, -1},
        {"rack_id=\"1\" suction_id=\"1\" circuit_id=\"2\"", RF_LEVEL_CIRCUIT, 0, 0, 3, 1},
        {"rack_id=\"1\" suction_id=\"1\" circuit_id=\"3\"", RF_LEVEL_CIRCUIT, XE_BAD_ID, 0, 3, -1},
        {"rack_id=\"1\" suction_id=\"1\" circuit_id=\"0\"", RF_LEVEL_CIRCUIT, XE_BAD_ID, 0, 3, -1},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.attrs);
        XML_NODE* root = Parse(std::string("<cmd action=\"read_circuit\" ") + k.attrs + "/>");
        ASSERT_NE(root, nullptr);
        // The error is a global that a successful call has to leave at 0, so the one from the case
        // before is cleared first.
        resp_error = 0;
        // A new form for each case keeps an index resolved earlier from passing as this case's
        // result.
        REFR_FORM form;
        EXPECT_EQ(Refr_form_ids(root, xml_args, k.level, &form), k.error == 0);
        EXPECT_EQ(resp_error, k.error);
        EXPECT_EQ(form.r, k.r);
        EXPECT_EQ(form.g, k.g);
        EXPECT_EQ(form.c, k.c);
    }
}

TEST_F(RefrFormRules, ItemNumbersAreWholeTextsOrStoreNothing)
{
    // An item's text is a number only as a whole (blanks around it aside): a float item takes a
    // decimal, an integer item a whole number; anything else is marked "11" and stores nothing.
    constexpr int32_t SLOT = 5;
    // The Db_ calls count alarm slots from 1, the form functions from 0. The same slot is
    // therefore SLOT for the form and k for the database.
    const int32_t k = SLOT + 1;
    // With psi shown and display units requested, a pressure is stored as entered, so the table's
    // value can be compared with the setpoint directly.
    Db_putval(UNITS_PSI, syst_mmiunits_pres);
    xml_units = XML_UNITS_DISPLAY;
    struct CASE {
        const char* text;
        bool limit_ok;   // as the limit (a float)
        bool count_ok;   // as the delay count (an integer)
        double value;
    };
    // The same text is sent as limit and as delay. "12." is a decimal, so only the limit takes it.
    // 99999999999 is a whole number but exceeds the 2147483647 of a 32-bit integer, so the delay
    // refuses it while the limit still reads it as a float. Exponents, hexadecimal, a plus sign
    // and the words nan and inf are refused by both.
    const CASE cases[] = {
        {"2.0", true, false, 2.0},      {" 3.5 ", true, false, 3.5},   {".5", true, false, 0.5},
        {"7", true, true, 7},           {"\n 8\t", true, true, 8},   {"12.", true, false, 12},
        {"-3.5psi", false, false, 0},   {"+4", false, false, 0},       {"4e1", false, false, 0},
        {"7e", false, false, 0},        {"0x10", false, false, 0},     {"", false, false, 0},
        {" ", false, false, 0},         {"abc", false, false, 0},      {"-", false, false, 0},
        {"nan", false, false, 0},       {"inf", false, false, 0},      {"1e39", false, false, 0},
        {" . 5", false, false, 0},      {"99999999999", true, false, 99999999999.0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        // Both values are put back for each case, so finding 300 or 10 afterwards shows that the
        // text stored nothing.
        Db_putfval(300.0, acfg_setpoint, k);
        Db_putval(10, acfg_time_count, k);
        REFR_FORM form;
        XML_NODE* root = Parse(std::string("<cmd><almhi_limit><value>") + c.text +
                               "</value></almhi_limit><almhi_dur><value>" + c.text + "</value></almhi_dur></cmd>");
        ASSERT_NE(root, nullptr);
        Refr_form_set_alarm(&form, root, RF_ALARM_HIGH, SLOT, "High", RF_ROW_PRESSURE, "psi");
        const std::string limit = Error_of(Xml_child(Xml_child(root, "almhi_limit"), "value"));
        const std::string count = Error_of(Xml_child(Xml_child(root, "almhi_dur"), "value"));
        // A number the parameter's limits refuse is the database's refusal ("2"), not a bad text.
        EXPECT_EQ(limit == "11", !c.limit_ok);
        EXPECT_EQ(count, c.count_ok ? "0" : "11");
        // The mark decides what to expect. Only "0" means the number arrived; after "11" (a bad
        // text) or "2" (the database's refusal) the setpoint must still be 300.
        if (limit == "0")
            EXPECT_FLOAT_EQ(Db_getfval(acfg_setpoint, k), static_cast<float>(c.value));
        else
            EXPECT_FLOAT_EQ(Db_getfval(acfg_setpoint, k), 300.0f);
        // An integer item has no such middle way in this table: the count is either marked "0" and
        // stored, or marked "11" and still 10.
        EXPECT_EQ(Db_getval(acfg_time_count, k), c.count_ok ? static_cast<int32_t>(c.value) : 10);
    }
}

TEST_F(RefrFormRules, EnteredValuesAreTakenInTheUnitsTheRequestNames)
{
    struct CASE {
        int32_t pres, temp;   // what the controller shows
        uint8_t mode;         // xml_units
        int32_t row;
        double entered, stored;
    };
    // One bar counts as exactly 14.5 psi, so 2.0 bar is stored as 29.0. A temperature takes the
    // scale and the offset: -2 C gives -2 * 1.8 + 32 = 28.4 F. A temperature difference takes the
    // scale alone: 2.0 gives 3.6. The display mode follows the controller's two unit settings,
    // while US and SI override them.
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
        // The tolerance below is tight enough to tell the factor 14.5 from the more exact 14.5038,
        // which would give 29.0076 for 2.0 bar.
        const double stored = Refr_form_to_stored(k.entered, k.row);
        EXPECT_NEAR(stored, k.stored, 1e-6);
        // A read of the stored value answers what was entered.
        EXPECT_NEAR(Refr_form_to_request(static_cast<float>(stored), k.row), k.entered, 0.01);
    }
    // The unit codes a read names for the temperature difference.
    Db_putval(UNITS_DEGC, syst_mmiunits_temp);
    // The controller shows degrees C, so display units name the Celsius difference, 16. The US
    // mode further down names the Fahrenheit one, 15, although the setting has not changed.
    xml_units = XML_UNITS_DISPLAY;
    EXPECT_EQ(Refr_form_unit_code(RF_ROW_TEMP_DIFF), 16);
    xml_units = XML_UNITS_US;
    EXPECT_EQ(Refr_form_unit_code(RF_ROW_TEMP_DIFF), 15);
}

TEST_F(RefrFormRules, AlarmElementsStoreEachChildAndAuditIt)
{
    constexpr int32_t SLOT = 7;
    const int32_t k = SLOT + 1;
    // Each starting value differs from what the request sends, so a child that was not stored
    // shows up in the checks.
    Db_putfval(300.0, acfg_setpoint, k);
    Db_putval(1, acfg_enable, k);
    Db_putval(4, acfg_action, k);
    Db_putval(10, acfg_time_count, k);
    Db_putval(0, acfg_time_unit, k);
    Db_putval(UNITS_PSI, syst_mmiunits_pres);
    xml_units = XML_UNITS_DISPLAY;
    REFR_FORM form;
    // The object's name becomes the heading of each audit entry the form writes, here "Rack A (via
    // Web/XML)".
    std::snprintf(form.object, sizeof form.object, "%s", "Rack A");
    XML_NODE* root = Parse("<cmd><almhi_limit><value>310.5</value><routingAction>7</routingAction>"
                           "<action_index>3</action_index></almhi_limit>"
                           "<almhi_dur><value>15</value><units_index>3</units_index></almhi_dur>"
                           "<almlo_limit><value>1.0</value></almlo_limit></cmd>");
    ASSERT_NE(root, nullptr);
    // The trail may already hold entries, so only the difference is checked.
    const int32_t before = Audit_entries();
    Refr_form_set_alarm(&form, root, RF_ALARM_HIGH, SLOT, "High Pressure", RF_ROW_PRESSURE, "psi");
    // The same request is applied a second time for the low alarm, which has no slot. Its element
    // is in the request, so it has to be marked, not passed over.
    Refr_form_set_alarm(&form, root, RF_ALARM_LOW, RF_NO_ALARM_SLOT, "Low Pressure", RF_ROW_PRESSURE, "psi");
    EXPECT_FALSE(form.failed);
    XML_NODE* limit = Xml_child(root, "almhi_limit");
    XML_NODE* dur = Xml_child(root, "almhi_dur");
    XML_NODE* low = Xml_child(root, "almlo_limit");
    for (const char* child : {"value", "routingAction", "action_index"})
        EXPECT_EQ(Error_of(Xml_child(limit, child)), "0") << child;
    for (const char* child : {"value", "units_index"})
        EXPECT_EQ(Error_of(Xml_child(dur, child)), "0") << child;
    // With a slot present only the children carry marks; the element around them stays unmarked.
    EXPECT_EQ(Error_of(limit), "<none>");
    // No slot: the element is marked, its children are not looked at.
    EXPECT_EQ(Error_of(low), "12");
    EXPECT_EQ(Error_of(Xml_child(low, "value")), "<none>");

    EXPECT_FLOAT_EQ(Db_getfval(acfg_setpoint, k), 310.5f);
    EXPECT_EQ(Db_getval(acfg_action, k), 7);
    // The request counts the action from 1 and the database from 0: action_index 3 is stored as 2.
    // The delay's units_index follows the same rule, so 3 is stored as 2, the hour.
    EXPECT_EQ(Db_getval(acfg_enable, k), 2);
    EXPECT_EQ(Db_getval(acfg_time_count, k), 15);
    EXPECT_EQ(Db_getval(acfg_time_unit, k), 2);
    // Three children of the limit and two of the delay make five entries. The low alarm without a
    // slot writes none.
    EXPECT_EQ(Audit_entries() - before, 5);
    const std::vector<std::string> rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Rack A (via Web/XML)");
    // The children are stored one after the other. The count had already gone from 10 to 15 when
    // the unit changed, so this last entry shows 15 on both sides.
    EXPECT_EQ(rows[1], "High Pressure From 15sec To 15hour");

    // The read answers the slot as stored; "action_index" counted as the form says.
    XML_NODE* reply = Parse("<resp/>");
    // The last argument is the number the action is counted from: stored 2 plus 1 reads as
    // action_index 3. The delay's unit is answered as stored, so the hour that was set as 3 reads
    // back as 2.
    ASSERT_TRUE(Refr_form_add_alarm(reply, RF_ALARM_HIGH, SLOT, RF_ROW_PRESSURE, 1));
    // Without a slot the call succeeds and adds no element, as the expected text shows.
    ASSERT_TRUE(Refr_form_add_alarm(reply, RF_ALARM_LOW, RF_NO_ALARM_SLOT, RF_ROW_PRESSURE, 1));
    EXPECT_EQ(Xml_text(reply), "<resp><almhi_limit action=\"Normal\" action_index=\"3\" routingAction=\"7\" units=\"psi\" "
                   "units_index=\"1\">310.5</almhi_limit><almhi_dur units=\"hour\" units_index=\"2\">15</almhi_dur>"
                   "</resp>");
}

TEST_F(RefrFormRules, AlarmIndexesOutsideTheirListsStoreNothing)
{
    constexpr int32_t SLOT = 3;
    const int32_t k = SLOT + 1;
    // Valid values to start from, which each refused index must leave as they are.
    Db_putval(2, acfg_enable, k);
    Db_putval(1, acfg_time_unit, k);
    Db_putval(5, acfg_time_count, k);
    REFR_FORM form;
    // 0 would store -1 and 256 the unconfigured mark; a text without digits stores nothing.
    for (const char* bad : {"0", "7", "256", "x", ""}) {
        SCOPED_TRACE(bad);
        // The same bad text goes to both indexes and to the delay's count, where "0", "7" and
        // "256" are good numbers. One refused child must not keep the one beside it from being
        // stored.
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
        // The length is tested first because the first character of an empty text is the
        // terminator, which is not 'x' and would pass for a number.
        const bool number = std::strlen(bad) && bad[0] != 'x';
        EXPECT_EQ(Error_of(Xml_child(Xml_child(root, "almhi_dur"), "value")), number ? "0" : "11");
        // Only the delay count can be stored in these cases, so there is one entry when it is a
        // number and none otherwise.
        EXPECT_EQ(Audit_entries() - before, number ? 1 : 0);
        // Puts the count back, so that each case starts from 5.
        Db_putval(5, acfg_time_count, k);
    }
}
}  // namespace

// ---- The forms through the loopback server, against the refrigeration task and its plant --------

namespace {
constexpr int DAY_SEC_AT_START = 6 * 3600;
constexpr int R404A = 20;
constexpr float TARGET_PSI = 20.0f;
// A group of two compressors whose load needs both at its target.
constexpr float GROUP_LOAD = 1.6f, GROUP_VOLUME = 20.0f, LOAD_SLOPE = 0.01f;
// The four values fit together: with the fans off the coil alone rejects the heat at 70 + 500 / 20
// = 95 F, which is the starting temperature below. Change one and the condenser no longer starts
// settled.
constexpr float OUTDOOR_F = 70.0f, COND_HEAT = 500.0f, UA_COIL = 20.0f, UA_PER_FAN = 15.0f;
constexpr float COND_LAG_S = 60.0f, COND_START_F = 95.0f;
// Slots counted from 0, as the almr_ fields hold them. They differ so that each alarm's settings
// can be changed without touching another's.
constexpr int32_t HIGH_SLOT = 20, LOW_SLOT = 21, COND_HIGH_SLOT = 22;
constexpr int32_t ACTION_LOG_ONLY = 1;
const char* const USER = "acct=\"3\" auth=\"12345\"";

// Sends the forms through the server while the refrigeration task controls a simulated rack. SetUp
// builds one rack with one suction group and an air cooled condenser, wires their points and
// starts control. Run then moves the plant and the kernel's clock forward together, so a test can
// store a setpoint with a request and watch the plant react to it.
class RefrForms : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        Install_task(REFR_ID, Refr_task);
        Install_task(SMON_ID, Smon_task);
        Plant_init(&plant, DAY_SEC_AT_START);
        // The controller's time of day has to be the one the plant model was started with.
        pv::syst_current_on_sec() = 1000000;
        pv::syst_current_day_sec() = DAY_SEC_AT_START;
        // Users at the edge of the set requests' threshold: row 6 may set, row 7 may not.
        Db_putval(606, syst_auth_codes, 6);
        // Account 61 with code 606 and account 71 with code 707 are the two users the preamble
        // test sends: the first is let in, the second gets error 15.
        Db_putval(61, syst_acct_codes, 6, 66);
        Db_putval(707, syst_auth_codes, 7);
        Db_putval(71, syst_acct_codes, 7, 1);

        // Rack 1 with suction group 1: two compressors with proofs and the suction sensor.
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
        // Storing the group count made the group, so its number can only be read afterwards. It
        // counts from 1: the Db_ calls take sg, the pv arrays and the plant's group array take sg
        // - 1.
        sg = pv::refr_sctn_grp_index(0, 0);
        // Zero would mean an empty place, and sg - 1 would then index before the start of the
        // arrays.
        ASSERT_GT(sg, 0);
        ASSERT_EQ(Db_putval(R404A, refr_refrigerant, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(TARGET_PSI, rfsg_target_psi, sg), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, sg), DB_AOK);
        ASSERT_EQ(Db_putval(PROOF_DIGITAL, rfcp_proof_type, sg), DB_AOK);
        ASSERT_GT(Plant_wire(rfsg_sctn_psi, sg), 0);
        // Each compressor gives 1.0 against a load of 1.6, so one cannot carry it and two can.
        // Each needs its own output and its own proof input, because the proof type is set to
        // digital above.
        for (int c = 1; c <= 2; ++c) {
            ASSERT_EQ(Db_putfval(1.0, rfcp_btus, sg, c), DB_AOK);
            ASSERT_GT(Plant_wire(rfcp_outp, sg, c), 0);
            ASSERT_GT(Plant_wire(rfcp_inp, sg, c), 0);
        }
        Plant_add_group(&plant, sg, TARGET_PSI, GROUP_LOAD, GROUP_VOLUME, TARGET_PSI);
        plant.group[sg - 1].load_slope = LOAD_SLOPE;
        // The group's pressure alarms in slots of their own.
        pv::almr_hi_suction_psi(sg - 1) = HIGH_SLOT;
        // Both alarms start as Log Only with a delay of 30 seconds, which is what the audit and
        // read checks later take as the old values.
        pv::almr_lo_suction_psi(sg - 1) = LOW_SLOT;
        Slot(HIGH_SLOT, 50.0f);
        Slot(LOW_SLOT, 5.0f);
        // Its condenser: air cooled, two fans cut in and out on the discharge pressure.
        ASSERT_EQ(Db_putval(1, rfcd_cond_style, 1), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfcd_fan_style, 1), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfcd_cntl_sensor_type, 1), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfcd_cntl_mthd, 1), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfcd_num_of_fans, 1), DB_AOK);
        ASSERT_GT(Plant_wire(rfcd_dsch_psi, 1), 0);
        // This id is the letter in "Condenser A", the name the replies and audit entries are
        // checked for.
        ASSERT_EQ(Db_puts("A", refr_racks_id, 1), DB_AOK);
        pv::almr_hi_dsch_psi(0) = COND_HIGH_SLOT;
        // The condenser has a high pressure alarm only; the low one is left without a slot.
        pv::almr_lo_dsch_psi(0) = RF_NO_ALARM_SLOT;
        Slot(COND_HIGH_SLOT, 350.0f);
        // Two fan stages cut in and out by the discharge pressure; the plant's condenser rejects
        // the rack's heat, settled at 95 F with every fan off.
        ASSERT_EQ(Db_putval(0, rfcd_air_paired_fans, 1), DB_AOK);
        ASSERT_EQ(Db_putval(2, syst_cond_algo_interval), DB_AOK);
        for (int fan = 1; fan <= 2; ++fan) {
            ASSERT_GT(Plant_wire(rfcd_fan_outp, 1, fan), 0);
            // Both fans cut in at 400 psi and out at 380, above the pressure the plant settles at,
            // so no fan runs until a test lowers these setpoints.
            ASSERT_EQ(Db_putfval(400.0, rfcd_fan_ci_sp, 1, fan), DB_AOK);
            ASSERT_EQ(Db_putfval(380.0, rfcd_fan_co_sp, 1, fan), DB_AOK);
        }
        Plant_add_condenser(&plant, 1, OUTDOOR_F, COND_HEAT, UA_COIL, UA_PER_FAN, COND_LAG_S, COND_START_F);
        // Control starts last, when the points are wired and the setpoints are stored. If an
        // assertion above fails, the test body is not run, but TearDown still is.
        ASSERT_TRUE(Plant_start_control());
    }
    void TearDown() override
    {
        // SetUp may have stopped before the task made its timer, in which case the id is negative
        // and there is nothing to delete.
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        WebWorld::TearDown();
    }
    // Gives an alarm slot its limit, the Log Only action and a delay of 30 seconds (unit 0). The
    // slot counts from 0 and becomes k, counted from 1, for the database. A failing assertion
    // leaves only this helper; the caller goes on.
    static void Slot(int32_t slot, float setpoint)
    {
        const int32_t k = slot + 1;
        ASSERT_EQ(Db_putfval(setpoint, acfg_setpoint, k), DB_AOK);
        ASSERT_EQ(Db_putval(ACTION_LOG_ONLY, acfg_enable, k), DB_AOK);
        ASSERT_EQ(Db_putval(0, acfg_time_unit, k), DB_AOK);
        ASSERT_EQ(Db_putval(30, acfg_time_count, k), DB_AOK);
    }
    void Run(int seconds)
    {
        // The plant moves first, then the kernel gets 1000 ms, so in each simulated second the
        // control tasks read sensor values that are already up to date.
        for (int s = 0; s < seconds; ++s) {
            Plant_second(&plant);
            Advance(1000);
        }
    }
    // The detail rows of the audit entries written after `before` entries, oldest first.
    static std::vector<std::string> Audits_since(int32_t before)
    {
        std::vector<std::string> out;
        int32_t n = 0;
        // Walks from the oldest entry and skips the first `before` of them. That is right only
        // while the trail drops no old entry in between, since the count would then no longer line
        // up. A handle of 0 means there is no entry.
        for (int32_t at = Audit_oldest_entry(); at != 0; at = Audit_next_entry(at)) {
            if (n++ >= before) {
                char rows[AUDIT_LINES * 2][AUDIT_LINE_SIZE];
                const int32_t count = Audit_entry_rows(at, LANG_ENGLISH, rows, AUDIT_LINES * 2);
                std::string text;
                // The rows of an entry are joined with " | ", so one search can cover the heading
                // and the detail together.
                for (int32_t k = 0; k < count; ++k)
                    text += (k ? " | " : "") + std::string(rows[k]);
                out.push_back(text);
            }
            // Ends the walk after the newest entry without asking for the one that follows it.
            if (at == Audit_newest_entry())
                break;
        }
        return out;
    }
    // Builds a request signed by the standard user. The extra attributes are appended right after
    // the ids, so they have to begin with a space of their own, as in " units=\"SI\"".
    static std::string Form(const char* action, const std::string& ids, const std::string& items,
                            const std::string& extra = "")
    {
        return std::string("<cmd action=\"") + action + "\" " + USER + " " + ids + extra + ">" + items + "</cmd>";
    }
    PLANT_MODEL plant;
    // The number of the suction group, counted from 1; 0 until SetUp has made the group.
    int32_t sg = 0;
};

TEST_F(RefrForms, SuctionTargetInBarIsStoredInPsiAndTheGroupControlsToIt)
{
    Db_putval(UNITS_BAR, syst_mmiunits_pres);
    // Lets control run for half a minute at the old target. The audit count is taken after it, so
    // entries written in that time are not mistaken for the request's.
    Run(30);
    const int32_t before = Audit_entries();
    const std::string reply = Send(Form("set_suction_group", "rack_id=\"1\" suction_id=\"1\"",
                                        "<suction_target>2.0</suction_target>"
                                        "<suction_control><value>5</value><temp_target>10.0</temp_target>"
                                        "</suction_control><auto_schedule>1</auto_schedule>"));
    EXPECT_TRUE(Has(reply, "<suction_target error=\"0\">2.0</suction_target>")) << reply;
    // Control type 5 is refused, yet temp_target in the same element is stored: each item stands
    // for itself.
    EXPECT_TRUE(Has(reply, "<value error=\"11\">5</value>")) << reply;
    EXPECT_TRUE(Has(reply, "<temp_target error=\"0\">10.0</temp_target>")) << reply;
    EXPECT_TRUE(Has(reply, "<auto_schedule error=\"0\">1</auto_schedule>")) << reply;
    // 2.0 bar * 14.5 = 29.0 psi.
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_target_psi, sg), 29.0f);
    EXPECT_EQ(Db_getval(rfsg_float_on_type, sg), 0);
    EXPECT_EQ(Db_getval(rfct_defr_auto_sched_enable, sg), 1);
    const std::vector<std::string> audits = Audits_since(before);
    // Target, temperature target and auto schedule write one entry each; the refused control type
    // writes none.
    ASSERT_EQ(audits.size(), 3u);
    // The old target is shown in the displayed unit too: 20 psi / 14.5 = 1.38, printed as 1.4.
    EXPECT_TRUE(Has(audits[0], "PSIG target From 1.4Bar To 2.0Bar")) << audits[0];
    EXPECT_TRUE(Has(audits[2], "Auto Defrost: From Disabled To Enabled")) << audits[2];

    // The group's next pass controls to the new target, and the plant follows it up.
    int waited = 0;
    // The group takes up the new target on a later pass of the task, so the test waits second by
    // second, up to 60, until the reference is within 0.05 of 29.
    while (waited < 60 && std::fabs(Db_getfval(rfsg_algo_reference, sg) - 29.0f) > 0.05f)
        Run(1), ++waited;
    EXPECT_NEAR(Db_getfval(rfsg_algo_reference, sg), 29.0f, 0.05f) << "after " << waited << " s";
    Run(600);
    // Ten more minutes let the suction pressure rise from 20 towards 29. Passing 25 shows that the
    // plant follows, without asking that it has settled.
    EXPECT_GT(plant.group[sg - 1].psi, 25.0f);

    const std::string read = Ask("<cmd compress=\"0\" action=\"read_suction_group\" rack_id=\"1\" suction_id=\"1\"/>");
    EXPECT_TRUE(Has(read, "<suction_target units=\"bar\" units_index=\"2\">2.0</suction_target>")) << read;
}

TEST_F(RefrForms, PreambleChecksTheUserThenTheIdsBeforeAnyItem)
{
    struct CASE {
        const char* action;
        const char* attrs;   // user and ids
        int32_t error;       // 0: success
    };
    // Error 15 is a refused user, 38 an id that is missing and 39 an id that names nothing. The
    // user comes first: without "acct" even rack_id "x" answers 15 and not 39. An empty rack_id is
    // present, so it answers 39. The two reads carry no user and are judged by their ids alone.
    const CASE cases[] = {
        {"set_suction_group", "acct=\"61\" auth=\"606\" rack_id=\"1\" suction_id=\"1\"", 0},
        {"set_suction_group", "acct=\"71\" auth=\"707\" rack_id=\"1\" suction_id=\"1\"", 15},
        {"set_suction_group", "acct=\"3\" auth=\"999\" rack_id=\"1\" suction_id=\"1\"", 15},
        // Without "acct" the request is refused before its ids are looked at.
        {"set_suction_group", "auth=\"12345\" rack_id=\"x\"", 15},
        {"set_condenser", "auth=\"12345\" rack_id=\"1\"", 15},
        {"set_suction_group", "acct=\"3\" auth=\"12345\" rack_id=\"0\" suction_id=\"1\"", 39},
        {"set_suction_group", "acct=\"3\" auth=\"12345\" rack_id=\"2\" suction_id=\"1\"", 39},
        {"set_suction_group", "acct=\"3\" auth=\"12345\" rack_id=\"x\" suction_id=\"1\"", 39},
        {"set_suction_group", "acct=\"3\" auth=\"12345\" suction_id=\"1\"", 38},
        {"set_suction_group", "acct=\"3\" auth=\"12345\" rack_id=\"1\"", 38},
        {"set_suction_group", "acct=\"3\" auth=\"12345\" rack_id=\"1\" suction_id=\"2\"", 39},
        {"set_condenser", "acct=\"3\" auth=\"12345\" rack_id=\"1\"", 0},
        {"set_condenser", "acct=\"3\" auth=\"12345\" rack_id=\"6\"", 39},
        {"set_condenser", "acct=\"3\" auth=\"12345\"", 38},
        {"read_suction_group", "rack_id=\"1\" suction_id=\"9\"", 39},
        {"read_condenser", "rack_id=\"\"", 39},
        {"read_condenser", "", 38},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(testing::Message() << k.action << " " << k.attrs);
        const int32_t before = Audit_entries();
        const std::string request = std::string("<cmd action=\"") + k.action + "\" " + k.attrs + "/>";
        const std::string reply = Send(request);
        if (k.error == 0) {
            // A request without items succeeds and does nothing, so the whole reply can be
            // compared: the request's own attributes in their order, then the error of 0.
            EXPECT_EQ(reply, Xml_reply(std::string("<resp action=\"") + k.action + "\" " + k.attrs +
                                       " error=\"0\"></resp>"));
        } else {
            EXPECT_TRUE(Has(reply, "<resp error=\"" + std::to_string(k.error) + "\"")) << reply;
        }
        // Neither a refusal nor a request without items leaves an audit entry.
        EXPECT_EQ(Audit_entries(), before);
    }
    // Refused requests store none of their items.
    const std::string reply = Send(
        "<cmd action=\"set_suction_group\" acct=\"71\" auth=\"707\" rack_id=\"1\" suction_id=\"1\">"
        "<suction_target>35.0</suction_target></cmd>");
    EXPECT_TRUE(Has(reply, "<resp error=\"15\"")) << reply;
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_target_psi, sg), TARGET_PSI);
    // So do requests with an attribute that is no keyword.
    const std::string odd = Send(
        "<cmd action=\"set_suction_group\" acct=\"3\" auth=\"12345\" rack_id=\"1\" suction_id=\"1\" "
        "colour=\"red\"><suction_target>35.0</suction_target></cmd>");
    // Only the presence of an error is checked, not its number. What matters is that the item is
    // not stored, so the target stays at 20.
    EXPECT_TRUE(Has(odd, "<resp error=")) << odd;
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_target_psi, sg), TARGET_PSI);
}

TEST_F(RefrForms, SuctionGroupItemsAreConvertedStoredAndAuditedEachOnItsOwn)
{
    struct CASE {
        const char* name;
        int32_t pres, temp;
        const char* units;   // the request's units attribute
        const char* items;
        const char* mark;    // the marked element in the reply
        // Checks the stored value and is given the group's number, because the table's lambdas do
        // not capture the fixture.
        std::function<void(int32_t sg)> check;
        const char* audit;   // in the newest entry; null: none written
    };
    const int32_t high = HIGH_SLOT + 1;
    // The cases run in order on the same group and build on each other: "text after a float"
    // expects the 3.5 that the case before it stored. In "limit in bar" the audit shows the old 50
    // psi as 50 / 14.5 = 3.4 bar, and the new 4.0 bar is stored as 58.0. In "action", index 3 is
    // stored as 2.
    const CASE cases[] = {
        // SI on a controller that shows psi: the entered bar are converted all the same.
        {"si cutout", UNITS_PSI, UNITS_DEGF, "SI", "<suction_cutout>2.0</suction_cutout>",
         "<suction_cutout error=\"0\">2.0</suction_cutout>",
         [](int32_t g) { EXPECT_FLOAT_EQ(Db_getfval(rfsg_psi_target_co_sp, g), 29.0f); }, "PSIG Safety cutout From 0.0Bar To 2"},
        {"celsius range", UNITS_PSI, UNITS_DEGC, "", "<suction_control><temp_range>2.0</temp_range></suction_control>",
         "<temp_range error=\"0\">2.0</temp_range>",
         [](int32_t g) { EXPECT_NEAR(Db_getfval(rfsg_temp_range, g), 3.6f, 0.05f); }, "To 2.0defcd"},
        {"blanks around a float", UNITS_PSI, UNITS_DEGF, "",
         "<suction_control><max_pressure_float> 3.5 </max_pressure_float></suction_control>",
         "<max_pressure_float error=\"0\"> 3.5 </max_pressure_float>",
         [](int32_t g) { EXPECT_FLOAT_EQ(Db_getfval(rfsg_max_psi_variance, g), 3.5f); }, "Max Float From"},
        // Text after the number is no number: nothing is stored (the value of the case before stays).
        {"text after a float", UNITS_PSI, UNITS_DEGF, "",
         "<suction_control><max_pressure_float>4.5psi</max_pressure_float></suction_control>",
         "<max_pressure_float error=\"11\">4.5psi</max_pressure_float>",
         [](int32_t g) { EXPECT_FLOAT_EQ(Db_getfval(rfsg_max_psi_variance, g), 3.5f); }, nullptr},
        {"post delay", UNITS_PSI, UNITS_DEGF, "",
         "<suction_control><post_defrost_delay>15</post_defrost_delay></suction_control>",
         "<post_defrost_delay error=\"0\">15</post_defrost_delay>",
         [](int32_t g) { EXPECT_EQ(Db_getval(rfsg_post_defrost_delay, g), 15); }, "To 15min"},
        {"no digits", UNITS_PSI, UNITS_DEGF, "", "<suction_target>high</suction_target>",
         "<suction_target error=\"11\">high</suction_target>",
         [](int32_t g) { EXPECT_FLOAT_EQ(Db_getfval(rfsg_target_psi, g), TARGET_PSI); }, nullptr},
        {"action", UNITS_PSI, UNITS_DEGF, "", "<almhi_limit><action_index>3</action_index></almhi_limit>",
         "<action_index error=\"0\">3</action_index>",
         [high](int32_t) { EXPECT_EQ(Db_getval(acfg_enable, high), 2); }, "From Log Only To Normal"},
        {"limit in bar", UNITS_BAR, UNITS_DEGF, "", "<almhi_limit><value>4.0</value></almhi_limit>",
         "<value error=\"0\">4.0</value>",
         [high](int32_t) { EXPECT_FLOAT_EQ(Db_getfval(acfg_setpoint, high), 58.0f); }, "High Pressure From 3.4Bar To 4.0Bar"},
        {"schedule out of its list", UNITS_PSI, UNITS_DEGF, "", "<auto_schedule>2</auto_schedule>",
         "<auto_schedule error=\"11\">2</auto_schedule>",
         [](int32_t g) { EXPECT_EQ(Db_getval(rfct_defr_auto_sched_enable, g), 0); }, nullptr},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.name);
        // Both display units are set for each case, since they stay as the case before left them.
        Db_putval(k.pres, syst_mmiunits_pres);
        Db_putval(k.temp, syst_mmiunits_temp);
        const int32_t before = Audit_entries();
        // An empty text leaves the attribute out of the request, and the values are then taken in
        // the units the controller shows.
        const std::string units = *k.units ? std::string(" units=\"") + k.units + "\"" : "";
        const std::string reply =
            Send(Form("set_suction_group", "rack_id=\"1\" suction_id=\"1\"", k.items, units));
        EXPECT_TRUE(Has(reply, k.mark)) << reply;
        k.check(sg);
        if (k.audit) {
            // Exactly one entry must be new before the newest rows are read; otherwise they could
            // belong to an earlier case.
            ASSERT_EQ(Audit_entries(), before + 1);
            const std::vector<std::string> rows = Newest_audit_rows();
            ASSERT_GE(rows.size(), 2u);
            EXPECT_TRUE(Has(rows[0], "(via Web/XML)")) << rows[0];
            EXPECT_TRUE(Has(rows[1], k.audit)) << rows[1];
        } else {
            EXPECT_EQ(Audit_entries(), before);
        }
    }
    // An alarm without a slot: "12" on the element, its children untouched and unmarked.
    pv::almr_lo_suction_psi(sg - 1) = RF_NO_ALARM_SLOT;
    // Limit and delay belong to the same alarm, so both elements have to be marked when the slot
    // is missing.
    const std::string reply = Send(Form("set_suction_group", "rack_id=\"1\" suction_id=\"1\"",
                                        "<almlo_limit><value>1.0</value></almlo_limit>"
                                        "<almlo_dur><value>5</value></almlo_dur>"));
    EXPECT_TRUE(Has(reply, "<almlo_limit error=\"12\"><value>1.0</value></almlo_limit>")) << reply;
    EXPECT_TRUE(Has(reply, "<almlo_dur error=\"12\"><value>5</value></almlo_dur>")) << reply;
}

TEST_F(RefrForms, SuctionGroupReadShowsTheValuesItsControlTypeUses)
{
    struct CASE {
        int32_t type;
        bool temps, max_float, delay;
    };
    // The temperature items go with types 1 to 3, the maximum float with 1 to 4, and the post
    // defrost delay with 1, 2 and 4. Type 0 uses none of them, and neither does 9, a code outside
    // the list.
    const CASE cases[] = {
        {0, false, false, false}, {1, true, true, true},   {2, true, true, true},
        {3, true, true, false},   {4, false, true, true},  {9, false, false, false},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.type);
        // Written straight into storage because the form would not take 9: it already refuses 5.
        pv::rfsg_float_on_type(sg - 1) = static_cast<uint8_t>(k.type);
        const std::string read = Ask("<cmd compress=\"0\" action=\"read_suction_group\" rack_id=\"1\" suction_id=\"1\"/>");
        // The type is answered as stored, even when it is not in the list. An assertion, because
        // the checks below mean nothing for another type.
        ASSERT_TRUE(Has(read, "type_id=\"" + std::to_string(k.type) + "\"")) << read;
        EXPECT_EQ(Has(read, "<temp_target"), k.temps) << read;
        EXPECT_EQ(Has(read, "<temp_range"), k.temps) << read;
        EXPECT_EQ(Has(read, "<max_pressure_float"), k.max_float) << read;
        EXPECT_EQ(Has(read, "<post_defrost_delay units=\"min\" units_index=\"17\">"), k.delay) << read;
    }
    // The reply in its order, the high alarm's action counted from 1; a group without a suction
    // sensor has no "addr".
    std::string read = Ask("<cmd compress=\"0\" action=\"read_suction_group\" rack_id=\"1\" suction_id=\"1\"/>");
    EXPECT_TRUE(Has(read, "<addr>")) << read;
    EXPECT_FALSE(Has(read, "<addr>00-0.0</addr>")) << read;
    // A missing element gives npos, the largest size_t, which is not less than anything. The chain
    // of comparisons below therefore also proves that each element is there; only the last one,
    // the low alarm, needs its own check against npos.
    const size_t name = read.find("<name>"), value = read.find("<value units=\"psi\""),
                 circuits = read.find("<num_circuits>"), target = read.find("<suction_target"),
                 cutout = read.find("<suction_cutout"), control = read.find("<suction_control"),
                 schedule = read.find("<auto_schedule>0</auto_schedule>"), high = read.find("<almhi_limit"),
                 high_delay = read.find("<almhi_dur units=\"sec\" units_index=\"0\">30</almhi_dur>"),
                 low = read.find("<almlo_limit");
    EXPECT_TRUE(name < value && value < circuits && circuits < target && target < cutout && cutout < control &&
                control < schedule && schedule < high && high < high_delay && high_delay < low &&
                low != std::string::npos)
        << read;
    // The suction group's form counts the action from 1, so the stored 1, Log Only, reads as 2.
    EXPECT_TRUE(Has(read, "<almhi_limit action=\"Log Only\" action_index=\"2\" routingAction=")) << read;
    // A pressure point whose slot is taken but has no address is no sensor either.
    const int32_t point = pv::rfsg_sctn_psi(sg - 1);
    ASSERT_GT(point, 0);
    // The point number stays above 0 here and only its board address is cleared, so the two ways
    // of having no sensor are tested apart.
    pv::raw::dbsy_anlg_si_bdpt_num(point - 1) = 0;
    read = Ask("<cmd compress=\"0\" action=\"read_suction_group\" rack_id=\"1\" suction_id=\"1\"/>");
    EXPECT_FALSE(Has(read, "<addr>")) << read;
    pv::rfsg_sctn_psi(sg - 1) = 0;
    read = Ask("<cmd compress=\"0\" action=\"read_suction_group\" rack_id=\"1\" suction_id=\"1\"/>");
    EXPECT_FALSE(Has(read, "<addr>")) << read;
    // Without a sensor the value element is still sent, as 0.0; only the address is left out.
    EXPECT_TRUE(Has(read, "<value units=\"psi\" units_index=\"1\">0.0</value>")) << read;
}

TEST_F(RefrForms, CondenserStagesFollowTheFanCountAndSensorTheRequestStored)
{
    // The controller shows bar; the request raises the fan count from 2 and sends four cut-ins.
    Db_putval(UNITS_BAR, syst_mmiunits_pres);
    const int32_t before = Audit_entries();
    // The fan count has to be stored before the stages are looked at: with the old count of 2,
    // stages 3 and 4 would be out of range. Of the odd items, numbers 0 and 5 lie outside 1 to 4
    // and answer 39, a stage without a number answers 38, and an element of another name is left
    // as it is.
    const std::string reply = Send(Form("set_condenser", "rack_id=\"1\"",
                                        "<num_fans>4</num_fans><control_sensor>1</control_sensor>"
                                        "<stage_cutin><stage num=\"1\">10.0</stage><stage num=\"2\">11.0</stage>"
                                        "<stage num=\"3\">12.0</stage><stage num=\"4\">13.0</stage>"
                                        "<stage num=\"0\">14.0</stage><stage>15.0</stage>"
                                        "<stage num=\"5\">16.0</stage><other num=\"1\">1.0</other></stage_cutin>"
                                        "<stage_cutout><stage num=\"4\">9.0</stage></stage_cutout>"));
    EXPECT_TRUE(Has(reply, "<num_fans error=\"0\">4</num_fans>")) << reply;
    for (int fan = 1; fan <= 4; ++fan) {
        SCOPED_TRACE(fan);
        EXPECT_TRUE(Has(reply, "<stage num=\"" + std::to_string(fan) + "\" error=\"0\">")) << reply;
        // The cut-ins sent are 10.0 to 13.0 bar, which is 9 plus the fan's number: fan 4 gives
        // 13.0 * 14.5 = 188.5 psi.
        EXPECT_FLOAT_EQ(Db_getfval(rfcd_fan_ci_sp, 1, fan), (9.0f + static_cast<float>(fan)) * 14.5f);
    }
    EXPECT_FLOAT_EQ(Db_getfval(rfcd_fan_ci_sp, 1, 1), 145.0f);
    EXPECT_TRUE(Has(reply, "<stage num=\"0\" error=\"39\">14.0</stage>")) << reply;
    EXPECT_TRUE(Has(reply, "<stage error=\"38\">15.0</stage>")) << reply;
    EXPECT_TRUE(Has(reply, "<stage num=\"5\" error=\"39\">16.0</stage>")) << reply;
    EXPECT_TRUE(Has(reply, "<other num=\"1\">1.0</other>")) << reply;
    EXPECT_FLOAT_EQ(Db_getfval(rfcd_fan_co_sp, 1, 4), 130.5f);
    const std::vector<std::string> audits = Audits_since(before);
    // One entry for the fan count, one for the sensor although it is sent with the value it
    // already had, four for the cut-ins and one for the cut-out. The three misnumbered stages
    // write none.
    ASSERT_EQ(audits.size(), 7u);
    EXPECT_TRUE(Has(audits[0], "Condenser A (via Web/XML) | Number of fans From 2 To 4")) << audits[0];
    EXPECT_TRUE(Has(audits[2], "Cutin 1 From")) << audits[2];
    EXPECT_TRUE(Has(audits[2], "To 10.0bar")) << audits[2];
    EXPECT_TRUE(Has(audits[6], "Cutout 4 From")) << audits[6];

    // The read answers the four stages in bar, each with its fan's number first.
    const std::string read = Ask("<cmd compress=\"0\" action=\"read_condenser\" rack_id=\"1\"/>");
    EXPECT_TRUE(Has(read, "<stage_cutin><stage num=\"1\" units=\"bar\" units_index=\"2\">10.0</stage>")) << read;
    EXPECT_TRUE(Has(read, "<stage num=\"4\" units=\"bar\" units_index=\"2\">9.0</stage></stage_cutout>")) << read;
    EXPECT_TRUE(Has(read, "<fans type=\"Multi. Fan\" type_index=\"1\" num_fans=\"4\"></fans>")) << read;
}

TEST_F(RefrForms, CondenserReadFollowsTypeFansSensorAndMode)
{
    struct CASE {
        const char* name;
        RFCD_COND_STYLE style;
        int32_t fan_type, sensor, method, mode;
        std::vector<std::string> has, lacks;
    };
    // Each case lists parts the reply must have and parts it must not. The sensor decides the unit
    // of the stages (0 gives degrees F) or, at 3, replaces them with the condensing limits.
    // Evaporative ends right after the condenser type. Two-speed fans go straight on to the alarm,
    // whose action is answered as stored: Log Only is 1 here, not 2 as in the suction group's
    // form.
    const CASE cases[] = {
        {"rate of change", RFCD_COND_STYLE_AIR_COOLED, 1, 1, 2, 3,
         {"<control_type index=\"3\">Rate of change</control_type>",
          "<control_method type=\"Target\" type_index=\"2\"><target units=\"psi\"", "<almhi_limit"},
         {"<stage_cutin", "<min_cond"}},
        {"neutral zone 1", RFCD_COND_STYLE_AIR_COOLED, 0, 0, 1, 1,
         {"<control_type index=\"1\">Neutral Zone</control_type>", "<stage_cutin><stage num=\"1\" units=\"degf\""},
         {"<target"}},
        {"neutral zone 2", RFCD_COND_STYLE_AIR_COOLED, 1, 4, 2, 2, {"<control_type index=\"2\">Neutral Zone</control_type>"}, {}},
        {"condensing limits", RFCD_COND_STYLE_AIR_COOLED, 1, 3, 1, 1,
         {"<min_cond units=", "<max_cond units=", "<cond_delta units=\"degfd\" units_index=\"15\">"},
         {"<control_method"}},
        {"evaporative", RFCD_COND_STYLE_EVAPORATIVE, 1, 1, 1, 1, {"<cond_type index=\"2\">Evaporative</cond_type></resp>"}, {"<fans"}},
        {"two-speed", RFCD_COND_STYLE_AIR_COOLED, 2, 1, 1, 1,
         {"<fans type=\"2-Speed\" type_index=\"2\"></fans><almhi_limit action=\"Log Only\" action_index=\"1\""},
         {"num_fans", "<control_sensor"}},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.name);
        // All five settings are written for each case, so nothing carries over from the case
        // before.
        pv::rfcd_cond_style(0) = k.style;
        pv::rfcd_fan_style(0) = static_cast<uint8_t>(k.fan_type);
        pv::rfcd_cntl_sensor_type(0) = static_cast<uint8_t>(k.sensor);
        pv::rfcd_cntl_mthd(0) = static_cast<uint8_t>(k.method);
        pv::rfcd_target_mode(0) = static_cast<uint8_t>(k.mode);
        const std::string read = Ask("<cmd compress=\"0\" action=\"read_condenser\" rack_id=\"1\"/>");
        // The name and the value come first whatever the condenser's type.
        EXPECT_TRUE(Has(read, "rack_id=\"1\" error=\"0\"><name>Condenser A</name><value units="))
            << read;
        for (const std::string& part : k.has)
            EXPECT_TRUE(Has(read, part)) << part << "\n" << read;
        for (const std::string& part : k.lacks)
            EXPECT_FALSE(Has(read, part)) << part << "\n" << read;
    }
}

TEST_F(RefrForms, CondenserFansFollowTheCutInsTheFormStores)
{
    // Cut-ins far above the discharge pressure keep the fans off.
    Run(120);
    EXPECT_EQ(Plant_running_fans(&plant, 1), 0.0f);
    const float psi = plant.rack[0].psi;
    // The pressure lies well below the 380 psi cut-out of SetUp, so it is the stored setpoints
    // that keep the fans off.
    ASSERT_LT(psi, 350.0f);
    // The form puts both stages' cut-ins below it: the condenser control starts the fans.
    char items[256];
    // Each cut-out stays 40 psi below its cut-in. At 250 psi, for example, fan 1 would start at
    // 230 and stop at 190, fan 2 at 240 and 200, so both are due at once. With three digits before
    // the point the text has 168 characters and fits the buffer.
    std::snprintf(items, sizeof items,
                  "<stage_cutin><stage num=\"1\">%.1f</stage><stage num=\"2\">%.1f</stage></stage_cutin>"
                  "<stage_cutout><stage num=\"1\">%.1f</stage><stage num=\"2\">%.1f</stage></stage_cutout>",
                  psi - 20.0, psi - 10.0, psi - 60.0, psi - 50.0);
    // The plant's pressure is in psi, so the request names US units and does not depend on what
    // the controller shows.
    const std::string reply = Send(Form("set_condenser", "rack_id=\"1\"", items, " units=\"US\""));
    // Error 2 would be the database refusing a setpoint, and the wait below would then fail for a
    // reason unrelated to control.
    EXPECT_FALSE(Has(reply, "error=\"2\"")) << reply;
    int waited = 0;
    // The control acts on its own interval, so the test allows up to 300 simulated seconds and
    // stops at the first running fan.
    while (waited < 300 && Plant_running_fans(&plant, 1) < 1.0f)
        Run(1), ++waited;
    EXPECT_GE(Plant_running_fans(&plant, 1), 1.0f) << "after " << waited << " s, " << plant.rack[0].psi << " psi";
}
}  // namespace
