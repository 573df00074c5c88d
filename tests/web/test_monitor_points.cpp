// The monitoring point requests through the loopback server: read_monitor, read_monitor_summary,
// read_monitor_detail and set_monitor_point over a circuit with its case sensors and its three
// monitoring inputs.
#include "tests/web/device_world.h"

#include "alarm/alarmdef.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/support/circuit_plant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The circuit (suction group 2, circuit 3) and its neighbours in the same group.
constexpr int32_t G = 2, C = 3;
constexpr int32_t C_CLEAN_ONLY = 4, C_GENERIC = 5, C_NO_SENSOR = 6;
constexpr RFCT_TYPE CIRCUIT_GENERIC = RFCT_TYPE_GENERIC;
constexpr int32_t HI_SLOT = 20, LO_SLOT = 21, DEFR_SLOT = 22, DIGI_SLOT = 23;
constexpr int32_t NONE = 0xFFFF;
constexpr int32_t DEF_HIGH_TEMP = 38, DEF_LOW_TEMP = 39, DEF_DIGI_ON = 174;
// Board addresses: 200 + board point x 100 + node; sensors on node 7, the defrost, cleaning and
// digital inputs each on their own node, a relay on node 11.
constexpr int32_t SENSOR_NODE = 7, DEFROST_NODE = 8, CLEAN_NODE = 9, DIGITAL_NODE = 10, RELAY_NODE = 11;
inline int32_t Address(int32_t board_point, int32_t node) { return 200 + board_point * 100 + node; }

// The requester of every change: account 3 with code 12345 (row 1, place 3); account 4 with code
// 444 sits in row 4.
const std::string ROW1 = "acct=\"3\" auth=\"12345\"", ROW4 = "acct=\"4\" auth=\"444\"";

// The error the reply's root carries ("<none>" without one).
std::string Resp_error(const std::string& reply)
{
    const size_t at = reply.find("<resp");
    return at == std::string::npos ? "<none>" : Attr_of(reply.substr(at, reply.find('>', at) - at + 1), "error");
}

class WebMonitorPoints : public WebWorld {
protected:
    int32_t sensor = 0, sensor2 = 0, defrost = 0, clean = 0, digital = 0, clean_only = 0, generic_sensor = 0,
            lonely_clean = 0, suction = 0, relay = 0;

    static void Online(BDPT_KIND kind, int32_t p, int32_t state)
    {
        BDPT_REC rec{};
        Bdpt_lookup(&rec, kind, p);
        pv::dbsy_node_status(kind, rec.node - 1) = static_cast<uint8_t>(state);
    }
    static std::string Where(BDPT_KIND kind, int32_t p)
    {
        BDPT_REC rec{};
        Bdpt_lookup(&rec, kind, p);
        return "nodetype=\"" + std::to_string(Bdpt_kind_number(kind)) + "\" node=\"" + std::to_string(rec.node) + "\" mod=\"" +
               std::to_string(rec.board) + "\" point=\"" + std::to_string(rec.channel) + "\"";
    }
    static int32_t Point(int32_t address, const char* name, int32_t owner, int32_t g, int32_t c, int32_t k = 0)
    {
        const int32_t p = k ? Plant_point_at(address, owner, g, c, k) : Plant_point_at(address, owner, g, c);
        const bool digital = parm_def[Db_parm_index(owner)].point_kind == BDPT_KIND_OI;
        Db_puts(name, digital ? digi_name : anlg_name, DB_IDX_POINT, p);
        return p;
    }
    static void Slot(int32_t slot, int32_t def, float limit, int32_t count, int32_t unit)
    {
        pv::raw::acfg_enable(slot) = 1;
        Db_putval(def, acfg_lookup, slot + 1);
        Db_putfval(limit, acfg_setpoint, slot + 1);
        Db_putval(count, acfg_time_count, slot + 1);
        Db_putval(unit, acfg_time_unit, slot + 1);
    }

    void SetUp() override
    {
        WebWorld::SetUp();
        Db_putval(444, syst_auth_codes, 4);
        Db_putval(4, syst_acct_codes, 4, 1);
        // One rack with suction group 2 of six circuits.
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = G;
        pv::rfct_num_of_circuits(G - 1) = 6;
        for (int32_t c = 1; c <= 6; ++c) {
            pv::raw::rfct_type(G - 1, c - 1) = c == C_GENERIC ? CIRCUIT_GENERIC : RFCT_TYPE_OWN_SENSORS;
            for (int32_t k = 1; k <= 15; ++k)
                for (int32_t p : {almr_hi_case_temp, almr_lo_case_temp})
                    Db_putval(NONE, p, G, c, k);
            Db_putval(NONE, almr_mon_defr, G, c);
            Db_putval(NONE, almr_mon_oi, G, c);
        }
        sensor = Point(Address(1, SENSOR_NODE), "Case 1", rfct_case_temp, G, C, 1);
        sensor2 = Point(Address(2, SENSOR_NODE), "Case 2", rfct_case_temp, G, C, 2);
        defrost = Point(Address(1, DEFROST_NODE), "Defrost in", rfct_mon_defr_oi, G, C);
        clean = Point(Address(1, CLEAN_NODE), "Clean in", rfct_clean_oi, G, C);
        digital = Point(Address(1, DIGITAL_NODE), "Door in", rfct_mon_digi_oi, G, C);
        clean_only = Point(Address(2, CLEAN_NODE), "Clean 4", rfct_clean_oi, G, C_CLEAN_ONLY);
        generic_sensor = Point(Address(3, SENSOR_NODE), "Generic", rfct_case_temp, G, C_GENERIC, 1);
        lonely_clean = Point(Address(3, CLEAN_NODE), "Clean 6", rfct_clean_oi, G, C_NO_SENSOR);
        suction = Plant_point_at(Address(4, SENSOR_NODE), rfsg_sctn_psi, G);
        relay = Plant_point_at(Address(1, RELAY_NODE), rfct_defr, G, C);
        ASSERT_NE(sensor * sensor2 * defrost * clean * digital * clean_only * generic_sensor * lonely_clean, 0);
        ASSERT_NE(suction * relay, 0);
        pv::raw::rfct_num_of_sensors_per_circ(G - 1, C - 1) = 2;
        pv::raw::rfct_num_of_sensors_per_circ(G - 1, C_GENERIC - 1) = 1;
        for (int32_t c : {C, C_CLEAN_ONLY, C_NO_SENSOR})
            pv::raw::rfct_clean_oi_enab(G - 1, c - 1) = 1;
        pv::raw::rfct_mon_defr_oi_enab(G - 1, C - 1) = 1;
        pv::raw::rfct_digital_oi_enab(G - 1, C - 1) = 1;
        Db_putval(1, anlg_value_type, DB_IDX_POINT, sensor);   // a temperature
        Online(BDPT_KIND_SI, sensor, 1);
        Online(BDPT_KIND_OI, defrost, 1);
        Plant_set_anlg(sensor, 35.0f);
        Plant_set_anlg(sensor2, 36.0f);
        // Case 1: high alarm at 45.0 after 5 minutes, low at 20.0 after 2 hours; the digital input
        // alarms when on; the defrost input has no alarm.
        Db_putval(HI_SLOT, almr_hi_case_temp, G, C, 1);
        Db_putval(LO_SLOT, almr_lo_case_temp, G, C, 1);
        Db_putval(DIGI_SLOT, almr_mon_oi, G, C);
        Slot(HI_SLOT, DEF_HIGH_TEMP, 45.0f, 5, 1);
        Slot(LO_SLOT, DEF_LOW_TEMP, 20.0f, 2, 2);
        Slot(DIGI_SLOT, DEF_DIGI_ON, 0.0f, 30, 0);
        Db_putval(1, acfg_level, DIGI_SLOT + 1);
    }

    std::string Detail(const std::string& attrs) { return Ask("<cmd action=\"read_monitor_detail\" compress=\"0\" " + attrs + "/>"); }
    std::string Set(const std::string& user, const std::string& children)
    {
        return Send("<cmd action=\"set_monitor_point\" " + user + " " + Where(BDPT_KIND_SI, sensor).substr(13) + ">" +
                    children + "</cmd>");
    }
    static std::string Audit_text()
    {
        std::string all;
        for (const std::string& row : Newest_audit_rows())
            all += row + "|";
        return all;
    }
};
}  // namespace

TEST_F(WebMonitorPoints, ReadMonitorAnswersThroughTheCircuitsFirstSensor)
{
    const std::string by_sensor = Ask("<cmd action=\"read_monitor\" " + Where(BDPT_KIND_SI, sensor) + "/>");
    ASSERT_EQ(Resp_error(by_sensor), "0") << by_sensor;
    EXPECT_EQ(Text_of(by_sensor, "temperature").substr(0, 4), "35.0") << by_sensor;
    EXPECT_NE(Text_of(by_sensor, "alarm_high"), "") << by_sensor;
    EXPECT_NE(Text_of(by_sensor, "alarm_low"), "") << by_sensor;
    EXPECT_EQ(Text_of(by_sensor, "defrost_delay"), "30 min") << by_sensor;
    EXPECT_EQ(Text_of(by_sensor, "clean_delay"), "15 min") << by_sensor;
    EXPECT_NE(Text_of(by_sensor, "alarm_digital"), "") << by_sensor;
    EXPECT_EQ(Text_of(by_sensor, "alarm_defrost"), "") << by_sensor;   // no slot
    // The elements in their order.
    const char* order[] = {"<status>", "<temperature>", "<defrost_delay>", "<alarm_high>", "<alarm_low>",
                           "<inhibit", "<showstart>", "<showcancel>", "<alm>", "<clean_delay>", "<alarm_defrost",
                           "<alarm_digital>", "<defrostinput>", "<cleaninput>", "<digitalinput>"};
    size_t at = 0;
    for (const char* e : order) {
        const size_t next = by_sensor.find(e, at);
        ASSERT_NE(next, std::string::npos) << e << " " << by_sensor;
        at = next;
    }
    // The cleaning input answers with the circuit's first case sensor.
    const std::string by_clean = Ask("<cmd action=\"read_monitor\" " + Where(BDPT_KIND_OI, clean) + "/>");
    for (const char* e : {"temperature", "alarm_high", "alarm_low", "status", "defrostinput"})
        EXPECT_EQ(Text_of(by_clean, e), Text_of(by_sensor, e)) << e << " " << by_clean;
    // The silent node of the cleaning and digital inputs.
    EXPECT_EQ(Text_of(by_clean, "cleaninput"), "***");
    // An input of a circuit without a first case sensor has no temperature and no alarms.
    Db_putval(HI_SLOT, almr_hi_case_temp, G, C_NO_SENSOR, 1);
    const std::string lonely = Ask("<cmd action=\"read_monitor\" " + Where(BDPT_KIND_OI, lonely_clean) + "/>");
    ASSERT_EQ(Resp_error(lonely), "0") << lonely;
    EXPECT_EQ(Text_of(lonely, "temperature"), "") << lonely;
    EXPECT_EQ(Text_of(lonely, "alarm_high"), "") << lonely;
    EXPECT_EQ(Text_of(lonely, "alm"), "0") << lonely;

    // Points that are no monitoring point, and node types the request does not take.
    struct CASE {
        std::string where;
        const char* error;
    };
    const CASE refused[] = {
        {"nodetype=\"2\" node=\"99\" mod=\"9\" point=\"9\"", "14"},   // nothing there
        {Where(BDPT_KIND_SI, suction), "14"},                         // another owner's sensor
        {"nodetype=\"0\" node=\"" + std::to_string(CLEAN_NODE) + "\" mod=\"1\" point=\"300\"", "14"},
        {Where(BDPT_KIND_RO, relay), "11"},
    };
    for (const CASE& c : refused) {
        const std::string r = Ask("<cmd action=\"read_monitor\" " + c.where + "/>");
        EXPECT_EQ(Resp_error(r), c.error) << c.where << " " << r;
        EXPECT_EQ(r.find("<status>"), std::string::npos) << r;
    }
}

TEST_F(WebMonitorPoints, DetailValidOnlyAndQueriesOfTheirOwn)
{
    // valid_only hides readings at the sensor's limits and those of a silent node.
    struct CASE {
        float value;
        int32_t online;
        const char* text;
        const char* units;
    };
    const CASE cases[] = {
        {-50.0f, 1, "NaN", ""}, {248.0f, 1, "NaN", ""}, {-49.9f, 1, "-49.9", "degf"},
        {247.9f, 1, "247.9", "degf"}, {35.0f, 0, "*", "degf"},
    };
    for (const CASE& c : cases) {
        Plant_set_anlg(sensor, c.value);
        Online(BDPT_KIND_SI, sensor, c.online);
        const std::string r = Detail("valid_only=\"1\" " + Where(BDPT_KIND_SI, sensor));
        EXPECT_EQ(Text_of(r, "temp_value"), c.text) << c.value << " " << r;
        const std::string units = Attr_of(r.substr(r.find("<temp_value")), "units");
        EXPECT_EQ(units, c.units) << r;
        EXPECT_EQ(Attr_of(r.substr(r.find("<temp_value")), "statcode"), std::to_string(c.online + 1)) << r;
    }
    Online(BDPT_KIND_SI, sensor, 1);
    Plant_set_anlg(sensor, -50.0f);
    // Three queries, the second of no point: only it carries an error; a relay gets 11.  valid_only
    // given on a query holds from the next one on.
    const std::string s = "<monitor " + Where(BDPT_KIND_SI, sensor);
    const std::string r = Ask("<cmd action=\"read_monitor_detail\" compress=\"0\">" + s + "/>" +
                              "<monitor nodetype=\"2\" node=\"99\" mod=\"9\" point=\"9\"/>" + s +
                              " valid_only=\"1\"/>" + s + "/><monitor " +
                              Where(BDPT_KIND_RO, relay) + "/></cmd>");
    ASSERT_EQ(Resp_error(r), "0") << r;
    std::vector<std::string> answers;
    for (size_t at = r.find("<monitor "); at != std::string::npos; at = r.find("<monitor ", at + 1))
        answers.push_back(r.substr(at, r.find("</monitor>", at) == std::string::npos ? std::string::npos
                                                                                      : r.find("</monitor>", at) - at));
    ASSERT_EQ(answers.size(), 5u) << r;
    EXPECT_EQ(Attr_of(answers[0], "error"), "<none>") << r;
    EXPECT_EQ(Text_of(answers[0], "temp_value"), "-50.0") << r;
    EXPECT_EQ(Attr_of(answers[1].substr(0, answers[1].find('>')), "error"), "14") << r;
    EXPECT_EQ(answers[1].find("<temp_value"), std::string::npos) << r;
    EXPECT_EQ(Text_of(answers[2], "temp_value"), "-50.0") << r;
    EXPECT_EQ(Text_of(answers[3], "temp_value"), "NaN") << r;
    EXPECT_EQ(Attr_of(answers[4].substr(0, answers[4].find('>')), "error"), "11") << r;
    // A single query of no point fails the request.
    EXPECT_EQ(Resp_error(Detail("nodetype=\"2\" node=\"99\" mod=\"9\" point=\"9\"")), "14");
}

TEST_F(WebMonitorPoints, DetailAlarmsDelaysAndInputs)
{
    const std::string r = Detail(Where(BDPT_KIND_OI, digital));
    ASSERT_EQ(Resp_error(r), "0") << r;
    EXPECT_EQ(Text_of(r, "temp_name"), "Case 1") << r;
    EXPECT_EQ(Text_of(r, "almhi_limit"), "45.0") << r;
    EXPECT_EQ(Text_of(r, "almlo_limit"), "20.0") << r;
    // Each delay names its slot's own unit.
    EXPECT_EQ(Attr_of(r.substr(r.find("<almhi_dur")), "units"), "min") << r;
    EXPECT_EQ(Text_of(r, "almhi_dur"), "5") << r;
    EXPECT_EQ(Attr_of(r.substr(r.find("<almlo_dur")), "units"), "hr") << r;
    EXPECT_EQ(Attr_of(r.substr(r.find("<dig_alm_dur")), "units"), "sec") << r;
    EXPECT_EQ(Text_of(r, "dig_alm_dur"), "30") << r;
    EXPECT_EQ(Text_of(r, "dig_alm_cond"), "1") << r;
    EXPECT_EQ(Text_of(r, "def_name"), "Defrost in") << r;
    EXPECT_EQ(Attr_of(r.substr(r.find("<defrost_delay")), "units"), "min") << r;
    EXPECT_EQ(Text_of(r, "clean_name"), "Clean in") << r;
    EXPECT_EQ(r.find("<def_alm_cond"), std::string::npos) << r;   // no defrost alarm slot
    // The order of the answer.
    const char* order[] = {"<temp_name>", "<temp_value", "<temp_alm_state>", "<almhi_limit>", "<almhi_dur",
                           "<almlo_limit>", "<almlo_dur", "<inhibit", "<showstart>", "<showcancel>", "<def_name>",
                           "<def_value", "<defrost_delay", "<clean_name>", "<clean_value", "<clean_delay",
                           "<dig_name>", "<dig_value", "<dig_alm_state>", "<dig_alm_cond>", "<dig_alm_dur"};
    size_t at = 0;
    for (const char* e : order) {
        const size_t next = r.find(e, at);
        ASSERT_NE(next, std::string::npos) << e << " " << r;
        at = next;
    }
    // In SI units the limit reads in degrees C.
    EXPECT_EQ(Text_of(Detail("units=\"SI\" " + Where(BDPT_KIND_SI, sensor)), "almhi_limit"), "7.2");
    // A disabled slot and disabled inputs leave their elements out.
    pv::raw::acfg_enable(HI_SLOT) = 0;
    pv::raw::rfct_clean_oi_enab(G - 1, C - 1) = 0;
    const std::string less = Detail(Where(BDPT_KIND_SI, sensor));
    EXPECT_EQ(less.find("<almhi_limit"), std::string::npos) << less;
    EXPECT_EQ(less.find("<clean_name"), std::string::npos) << less;
    EXPECT_NE(less.find("<almlo_limit"), std::string::npos) << less;
}

TEST_F(WebMonitorPoints, SummaryListsTheControlledCircuitsAssignedInputs)
{
    pv::raw::rfct_mon_defr_oi_enab(G - 1, C_GENERIC - 1) = 1;
    const std::string r = Ask("<cmd action=\"read_monitor_summary\" compress=\"0\"/>");
    ASSERT_EQ(Resp_error(r), "0") << r;
    EXPECT_NE(Text_of(r, "software"), "<none>") << r;
    // Circuit 3: its first sensor and its three inputs; circuit 4: its cleaning input alone;
    // circuit 6 the same; the generic circuit 5 never.
    EXPECT_EQ(Count_of(r, "<monitor>"), 3) << r;
    EXPECT_EQ(Count_of(r, "<input>"), 6) << r;
    EXPECT_EQ(Count_of(r, "<type>MoniClean</type>"), 3) << r;
    EXPECT_EQ(Count_of(r, "<type>Monitoring</type>"), 1) << r;
    EXPECT_EQ(r.find("Generic"), std::string::npos) << r;
    EXPECT_EQ(r.find("Case 2"), std::string::npos) << r;
    const size_t first = r.find("<monitor>");
    const std::string c3 = r.substr(first, r.find("</monitor>", first) - first);
    const char* order[] = {"<name>Case 1</name><type>Monitoring</type><nodetype>2</nodetype>",
                           "<type>MoniDefrost</type><nodetype>0</nodetype>", "<type>MoniClean</type>",
                           "<type>MoniDigi</type>"};
    size_t at = 0;
    for (const char* e : order) {
        const size_t next = c3.find(e, at);
        ASSERT_NE(next, std::string::npos) << e << " " << c3;
        at = next;
    }
    // The address the summary gives is the one the reads take back.
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_OI, clean_only);
    const std::string c4 = r.substr(r.find("<monitor>", first + 1));
    EXPECT_NE(c4.find("<name>Clean 4</name><type>MoniClean</type><nodetype>0</nodetype><node>" +
                      std::to_string(rec.node) + "</node><mod>" + std::to_string(rec.board) + "</mod><point>" +
                      std::to_string(rec.channel) + "</point>"),
              std::string::npos)
        << c4;
}

TEST_F(WebMonitorPoints, SetMonitorPointRefusesBeforeWriting)
{
    const int32_t audits = Audit_entries();
    struct CASE {
        std::string user;
        std::string children;
        const char* error;
    };
    const CASE refused[] = {
        {"", "<temp_name>New</temp_name>", "15"},
        {ROW4, "<temp_name>New</temp_name>", "15"},
        {ROW1, "<temp_name>New</temp_name><delay_units>3</delay_units>", "11"},
        {ROW1, "<temp_name>New</temp_name><delay_units>x</delay_units>", "11"},
    };
    for (const CASE& c : refused) {
        const std::string r = Set(c.user, c.children);
        EXPECT_EQ(Resp_error(r), c.error) << c.children << r;
    }
    // A silent sensor node, and a sensor that no case owns.
    Online(BDPT_KIND_SI, sensor, 0);
    EXPECT_EQ(Resp_error(Set(ROW1, "<temp_name>New</temp_name>")), "63");
    Online(BDPT_KIND_SI, sensor, 1);
    const std::string other = Send("<cmd action=\"set_monitor_point\" " + ROW1 + " " +
                                   Where(BDPT_KIND_SI, suction).substr(13) + "><almhi_limit>1</almhi_limit></cmd>");
    EXPECT_EQ(Resp_error(other), "14") << other;
    char name[32] = {};
    Db_gets(name, anlg_name, DB_IDX_POINT, sensor);
    EXPECT_STREQ(name, "Case 1");
    EXPECT_EQ(Audit_entries(), audits);
}

TEST_F(WebMonitorPoints, SetMonitorPointWritesAndAuditsEachSetting)
{
    // The high delay in seconds: count and unit written, the audit shows both units.
    std::string r = Set(ROW1, "<almhi_dur>10</almhi_dur><delay_units>0</delay_units>");
    ASSERT_EQ(Resp_error(r), "0") << r;
    EXPECT_NE(r.find("<almhi_dur error=\"0\">10</almhi_dur>"), std::string::npos) << r;
    EXPECT_EQ(Db_getval(acfg_time_count, HI_SLOT + 1), 10);
    EXPECT_EQ(Db_getval(acfg_time_unit, HI_SLOT + 1), 0);
    EXPECT_NE(Audit_text().find("Alarm delay: From 5min To 10sec"), std::string::npos) << Audit_text();
    EXPECT_NE(Audit_text().find("High Temp: Case 1 (via Web/XML)"), std::string::npos) << Audit_text();

    // The digital input's condition: 0 alarms on an inactive input, any other value on an active one.
    Online(BDPT_KIND_OI, digital, 1);
    struct COND {
        const char* value;
        int32_t def, level;
        const char* read_back;
        const char* audit;
    };
    // (An audit row holds 40 characters.)
    const COND conds[] = {{"0", 175, 10, "0", "Digital input: From Input ON To Input OF"},
                          {"1", 174, 9, "1", "Digital input: From Input OFF To Input O"}};
    for (const COND& c : conds) {
        r = Set(ROW1, std::string("<dig_alm_cond>") + c.value + "</dig_alm_cond>");
        EXPECT_NE(r.find("<dig_alm_cond error=\"0\">"), std::string::npos) << r;
        EXPECT_EQ(Db_getval(acfg_lookup, DIGI_SLOT + 1), c.def);
        EXPECT_EQ(Db_getval(acfg_level, DIGI_SLOT + 1), c.level);
        EXPECT_EQ(Text_of(Detail(Where(BDPT_KIND_SI, sensor)), "dig_alm_cond"), c.read_back);
        EXPECT_NE(Audit_text().find(c.audit), std::string::npos) << Audit_text();
    }

    // Every outcome in one request: a missing slot, a silent input node, a disabled input, a
    // refused value, a text without a number; the others are written.
    Online(BDPT_KIND_OI, digital, 0);
    pv::raw::rfct_clean_oi_enab(G - 1, C - 1) = 0;
    const int32_t defrost_delay = Db_getval(almr_defrost_delay, G, C);
    Db_putval(NONE, almr_lo_case_temp, G, C, 1);
    r = Set(ROW1, "<almlo_limit>10</almlo_limit><clean_name>Wash</clean_name><def_delay>500</def_delay>"
                  "<almhi_limit>abc</almhi_limit><dig_alm_dur>5</dig_alm_dur><dig_name>Door 2</dig_name>"
                  "<def_name>Defrost 2</def_name>");
    ASSERT_EQ(Resp_error(r), "0") << r;
    EXPECT_NE(r.find("<almlo_limit error=\"62\">"), std::string::npos) << r;
    EXPECT_NE(r.find("<clean_name>Wash</clean_name>"), std::string::npos) << r;
    EXPECT_NE(r.find("<def_delay error=\"2\">"), std::string::npos) << r;
    EXPECT_NE(r.find("<almhi_limit error=\"11\">"), std::string::npos) << r;
    EXPECT_NE(r.find("<dig_alm_dur error=\"63\">"), std::string::npos) << r;
    EXPECT_NE(r.find("<dig_name error=\"63\">"), std::string::npos) << r;
    EXPECT_NE(r.find("<def_name error=\"0\">"), std::string::npos) << r;
    EXPECT_EQ(Db_getval(almr_defrost_delay, G, C), defrost_delay);
    EXPECT_EQ(Db_getval(acfg_time_count, DIGI_SLOT + 1), 30);
    EXPECT_NE(Audit_text().find("Name: From Defrost in To Defrost 2"), std::string::npos) << Audit_text();
    Online(BDPT_KIND_OI, digital, 1);
    r = Set(ROW1, "<dig_name>Door 2</dig_name><dig_alm_dur>2</dig_alm_dur><delay_units>2</delay_units>");
    EXPECT_NE(r.find("<dig_name error=\"0\">"), std::string::npos) << r;
    EXPECT_NE(Audit_text().find("Monitor digital input: Door 2"), std::string::npos) << Audit_text();
    EXPECT_NE(Audit_text().find("From 30sec To 2hr"), std::string::npos) << Audit_text();

    // A rename and a limit in a metric request: two entries, the second naming the new name; the
    // limit is stored in degrees F.
    const int32_t audits = Audit_entries();
    r = Send("<cmd action=\"set_monitor_point\" units=\"SI\" " + ROW1 + " " + Where(BDPT_KIND_SI, sensor).substr(13) +
             "><temp_name>Deli</temp_name><almhi_limit>5.0</almhi_limit></cmd>");
    EXPECT_NE(r.find("<temp_name error=\"0\">"), std::string::npos) << r;
    EXPECT_NE(r.find("<almhi_limit error=\"0\">"), std::string::npos) << r;
    EXPECT_EQ(Audit_entries(), audits + 2);
    EXPECT_NEAR(Db_getfval(acfg_setpoint, HI_SLOT + 1), 41.0, 0.05);
    EXPECT_NE(Audit_text().find("High Temp: Deli"), std::string::npos) << Audit_text();
    EXPECT_NE(Audit_text().find("Alarm if above: From 7.2 To 5.0"), std::string::npos) << Audit_text();
    char name[32] = {};
    Db_gets(name, anlg_name, DB_IDX_POINT, sensor);
    EXPECT_STREQ(name, "Deli");

    // A controller showing degrees C: a request in its units writes and reads the limit in C.
    Db_putval(4, syst_mmiunits_temp);
    r = Set(ROW1, "<almhi_limit>-2.0</almhi_limit>");
    EXPECT_NE(r.find("<almhi_limit error=\"0\">"), std::string::npos) << r;
    EXPECT_NEAR(Db_getfval(acfg_setpoint, HI_SLOT + 1), 28.4, 0.05);
    EXPECT_EQ(Text_of(Detail(Where(BDPT_KIND_SI, sensor)), "almhi_limit"), "-2.0");
}
