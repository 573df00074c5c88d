// The circuit form through the real server: read_circuit of an own-I/O circuit of three sensors
// and set_circuit of its name, manual defrost, temperature control, defrost set-up and schedule
// and case temperature alarms, with the refrigeration task running the circuit on the plant.
#include "tests/web/web_world.h"

#include "control/refr/refr_plant.h"
#include "control/refr/refr_task.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "format/refr_formats.h"
#include "tests/support/tasks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const std::string ROW1 = "acct=\"3\" auth=\"12345\"";
const std::string IDS = " rack_id=\"1\" suction_id=\"1\" circuit_id=\"1\"";
constexpr int32_t G = 1, C = 1, OTHER = 2, SENSORS = 3;
constexpr int32_t NO_SLOT = 0xFFFF;
constexpr int32_t DEFR_ELECTRIC = 4, TERM_SENSOR = 0, TERM_ON_OFF = 2;
constexpr int32_t CONTROL_SOLENOID = 1;
constexpr int32_t MANUAL_ON = 1, MANUAL_OFF = 2;
constexpr int32_t DEFROST_MINUTES = 30;
// Alarm slots (0-based) of the sensors: sensor 1 all four, sensor 2 high and low, sensor 3 high.
constexpr int32_t HI1 = 10, LO1 = 11, HI1_DUAL = 12, LO1_DUAL = 13, HI2 = 14, LO2 = 15, HI3 = 16;

bool Has(const std::string& reply, const std::string& part) { return reply.find(part) != std::string::npos; }

// The "error" of the first element of the reply that starts with `tag` ("" without one).
std::string Error_of(const std::string& reply, const std::string& tag)
{
    const size_t at = reply.find(tag);
    if (at == std::string::npos)
        return "<no " + tag + ">";
    const size_t end = reply.find('>', at);
    const std::string head = reply.substr(at, end - at);
    const size_t e = head.find(" error=\"");
    if (e == std::string::npos)
        return "";
    return head.substr(e + 8, head.find('"', e + 8) - e - 8);
}

class CircuitForm : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        Install_task(REFR_ID, Refr_task);
        pv::syst_io_network_status() = 0xFF;
        Db_putval(1, syst_circ_algo_interval);   // the circuits step every second
        // Rack 1 with suction group 1 of two own-I/O circuits, configured through puts.
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, G), DB_AOK);
        ASSERT_EQ(Db_putval(SENSORS, rfct_num_of_sensors_per_circ, G, C), DB_AOK);
        Db_puts("7", refr_racks_id, 1);
        Circuit_settings();
        for (int32_t t = 1; t <= SENSORS; ++t) {
            temp[t] = Point(rfct_case_temp, G, C, t);
            Plant_set_anlg(temp[t], 36.0f);
            char name[20];
            std::snprintf(name, sizeof name, "CASE %d", t);
            Db_puts(name, anlg_name, DB_IDX_POINT, temp[t]);
            // The defrost termination sensors read a cold coil.
            Plant_set_anlg(Point(rfct_anlg_defr_term, G, C, t), 20.0f);
        }
        solenoid = Point(rfct_temp_cntl, G, C);
        defrost = Point(rfct_defr, G, C);
        // Case alarm slots: high 45.0, low 25.0 (dual: 10.0 and 0.0), a minute's delay.
        const struct {
            int32_t slot;
            ALARM_DEF_NUM def;
            int32_t sensor, setpoint;
        } slots[] = {
            {HI1, ALARM_DEF_HI_CASE_TEMP, 1, 450}, {LO1, ALARM_DEF_LO_CASE_TEMP, 1, 250},
            {HI1_DUAL, ALARM_DEF_HI_CASE_DUAL, 1, 100}, {LO1_DUAL, ALARM_DEF_LO_CASE_DUAL, 1, 0},
            {HI2, ALARM_DEF_HI_CASE_TEMP, 2, 450}, {LO2, ALARM_DEF_LO_CASE_TEMP, 2, 250},
            {HI3, ALARM_DEF_HI_CASE_TEMP, 3, 450},
        };
        for (int32_t parm : {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual, almr_lo_case_dual})
            for (int32_t t = 1; t <= SENSORS; ++t)
                Db_putval(NO_SLOT, parm, G, C, t);
        for (const auto& s : slots)
            Alarm_test_slot({.slot = s.slot, .def = s.def, .i1 = G, .i2 = C, .i3 = s.sensor, .level = 2,
                             .setpoint = s.setpoint, .delay_seconds = 60});
        pv::syst_current_time() = 1200;
        pv::syst_current_day_min() = 720;
    }
    void TearDown() override
    {
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        WebWorld::TearDown();
    }

    // The settings the cases change, for both circuits: a solenoid holding 35.0 +/- 2.0, an
    // electric defrost of 30 minutes ended by its sensor at 50.0, four a day.
    static void Circuit_settings()
    {
        for (int32_t c : {C, OTHER}) {
            Db_putval(CONTROL_SOLENOID, rfct_temp_cntl_enabl, G, c);
            Db_putfval(35.0, rfct_target_temp, G, c);
            Db_putfval(2.0, rfct_temp_range, G, c);
            Db_putval(DEFR_ELECTRIC, rfct_defr_type, G, c);
            Db_putval(TERM_SENSOR, rfct_defr_term_type, G, c);
            Db_putfval(50.0, rfct_defr_temp_term_sp, G, c);
            Db_putval(DEFROST_MINUTES, rfct_defr_interval, G, c);
            Db_putval(0, rfct_min_defr_enable, G, c);
            Db_putval(10, rfct_min_defr_time, G, c);
            Db_putval(4, rfct_defr_num_per_day, G, c);
        }
        const int32_t starts[] = {130, 730, 1330, 1930};
        for (int32_t d = 1; d <= 4; ++d) {
            Db_putval(starts[d - 1], rfct_defr_start_time, G, C, d);
            Db_putval(starts[d - 1] + 200, rfct_defr_start_time, G, OTHER, d);
        }
    }

    // The point of an assignment element: the one the configuration allocated, else a new one,
    // with an address.
    template <class... I>
    static int32_t Point(int32_t assign_pnum, I... idx)
    {
        const int32_t p = Db_getval(assign_pnum, idx...);
        if (p == 0)
            return Plant_point(assign_pnum, idx...);
        const BDPT_KIND kind = parm_def[Db_parm_index(assign_pnum)].point_kind;
        return Plant_assign_address(assign_pnum, p, Plant_next_address(kind));
    }

    // The refrigeration task started by its two INITIALIZE messages, as the console starts it.
    static void Start_task()
    {
        for (int i = 0; i < 2; ++i) {
            MSG_BUF* m = nullptr;
            ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
            m->kind = MSG_INITIALIZE;
            m->source = static_cast<uint16_t>(this_unit_addr << 8 | MAST_ID);
            ajsend(REFR_ID, 3, &m);
            Run_all_pending_tasks();
        }
        ASSERT_EQ(init_message_count, REFR_RUNNING);
    }
    // The task's passes over n seconds of the plant at time of day hhmm.
    static void Seconds_at(int32_t hhmm, int n)
    {
        pv::syst_current_time() = static_cast<uint16_t>(hhmm);
        pv::syst_current_day_min() = static_cast<uint16_t>(hhmm / 100 * 60 + hhmm % 100);
        Advance(static_cast<uint32_t>(n) * 1000);
    }

    static std::string Set(const std::string& items, const std::string& attrs = "")
    {
        return Send("<cmd action=\"set_circuit\" " + ROW1 + IDS + attrs + ">" + items + "</cmd>");
    }
    static std::string Read(const std::string& attrs = "")
    {
        return Ask("<cmd action=\"read_circuit\"" + IDS + attrs + " compress=\"0\"/>");
    }
    static float Setpoint(int32_t slot) { return Db_getfval(acfg_setpoint, slot + 1); }

    int32_t temp[SENSORS + 1] = {};
    int32_t solenoid = 0, defrost = 0;
};

}  // namespace

TEST_F(CircuitForm, ReadAnswersTheCircuitInTheRequestsUnits)
{
    Db_putval(4, syst_mmiunits_temp);   // the controller shows degrees C
    Db_puts("Deli", rfct_edited_name, G, C);
    const std::string r = Read();
    EXPECT_TRUE(Has(r, "<name name_index=\"13\" fix_type=\"Box\" fix_type_index=\"0\">Deli 7A1</name>")) << r;
    EXPECT_TRUE(Has(r, "<status status_id=\"0\">Thermostat Cutin</status>")) << r;
    // The edited name also names the circuit's points.
    EXPECT_TRUE(Has(r, "<values count=\"3\"><value name=\"Deli 7A1a\" units=\"degc\" units_index=\"4\">2.2</value>")) << r;
    EXPECT_TRUE(Has(r, "<temp_control index=\"1\">Solenoid</temp_control>")) << r;
    EXPECT_TRUE(Has(r, "<temp_target units=\"degc\" units_index=\"4\">1.7</temp_target>")) << r;
    EXPECT_TRUE(Has(r, "<temp_range units=\"defcd\" units_index=\"16\">1.1</temp_range>")) << r;
    EXPECT_TRUE(Has(r, "<defrosts type=\"Electric\" type_index=\"4\"><term type=\"Defrost sensor\" type_index=\"0\">"
                       "<value units=\"degc\" units_index=\"4\">10.0</value></term>")) << r;
    EXPECT_TRUE(Has(r, "<defrost_loop num_defrosts=\"4\"><defrost num=\"1\"><hour>1</hour><minute>30</minute></defrost>")) << r;
    // Sensor 1 lists its four alarms; action_index is the stored action; delays count from 0.
    EXPECT_TRUE(Has(r, "<alarm sensor_num=\"1\"><almhi_limit action=\"Normal\" action_index=\"2\" routingAction=\"1\" "
                       "units=\"degc\" units_index=\"4\">7.2</almhi_limit><almhi_dur units=\"sec\" units_index=\"0\">60"
                       "</almhi_dur>")) << r;
    EXPECT_TRUE(Has(r, "<almlo_limit_dual")) << r;
    // Sensor 2 has no dual alarms, sensor 3 only its high alarm.
    const std::string s2 = r.substr(r.find("<alarm sensor_num=\"2\">"));
    EXPECT_EQ(s2.find("dual"), std::string::npos) << s2;
    const std::string s3 = r.substr(r.find("<alarm sensor_num=\"3\">"));
    EXPECT_TRUE(Has(s3, "<almhi_limit")) << s3;
    EXPECT_FALSE(Has(s3, "<almlo_limit")) << s3;

    // In US units; without temperature control neither target nor range.
    Db_putval(0, rfct_temp_cntl_enabl, G, C);
    const std::string us = Read(" units=\"US\"");
    EXPECT_TRUE(Has(us, "<value name=\"Deli 7A1c\" units=\"degf\" units_index=\"3\">36.0</value>")) << us;
    EXPECT_FALSE(Has(us, "<temp_target")) << us;
    // A sensor whose point was taken away reads no value (not that of point 0).
    ASSERT_EQ(Db_putval(DB_POINT_FREE, rfct_case_temp, G, C, 3), DB_AOK);
    const std::string freed = Read(" units=\"US\"");
    EXPECT_TRUE(Has(freed, "<value name=\"\" units=\"degf\" units_index=\"3\"></value></values>")) << freed;
    // A circuit of another type has no form: the read fails (10).
    pv::raw::rfct_type(G - 1, C - 1) = RFCT_TYPE_N59X_CASE_CTRL;
    EXPECT_TRUE(Has(Read(), "<resp error=\"10\">"));
}

TEST_F(CircuitForm, ItemsStoreWhereTheyApplyAndAnswer11WhereNot)
{
    struct CASE {
        const char* what;
        std::string items;
        const char* tag;      // the element whose "error" is checked
        const char* error;    // "" : no "error" attribute
        int32_t pnum, d3;     // a setting and its third index (0: none) ...
        float expect;         // ... and its value afterwards
    } cases[] = {
        {"control and target together", "<temp_control>2</temp_control><temp_target>30.0</temp_target>", "<temp_target",
         "0", rfct_target_temp, 0, 30.0f},
        {"target without temperature control", "<temp_control>0</temp_control><temp_target>30.0</temp_target>",
         "<temp_target", "11", rfct_target_temp, 0, 35.0f},
        {"control outside 0-2 is passed over", "<temp_control>7</temp_control>", "<temp_control", "",
         rfct_temp_cntl_enabl, 0, 1.0f},
        {"no digits", "<temp_control>x</temp_control>", "<temp_control", "11", rfct_temp_cntl_enabl, 0, 1.0f},
        {"range only with a solenoid", "<temp_control>2</temp_control><temp_range>3.0</temp_range>", "<temp_range", "11",
         rfct_temp_range, 0, 2.0f},
        {"range", "<temp_range>3.0</temp_range>", "<temp_range", "0", rfct_temp_range, 0, 3.0f},
        {"termination value on an on/off input",
         "<defrosts><term><type_index>2</type_index><value>60.0</value></term></defrosts>", "<value", "11",
         rfct_defr_temp_term_sp, 0, 50.0f},
        {"minimum time only when used", "<defrosts><use_min>0</use_min><min_defrost>20</min_defrost></defrosts>",
         "<min_defrost", "11", rfct_min_defr_time, 0, 10.0f},
        {"minimum time once used", "<defrosts><use_min>1</use_min><min_defrost>20</min_defrost></defrosts>",
         "<min_defrost", "0", rfct_min_defr_time, 0, 20.0f},
        {"a fifth defrost of four", "<defrosts><defrost_loop><defrost num=\"5\"><hour>3</hour></defrost></defrost_loop></defrosts>",
         "<defrost num", "11", rfct_defr_start_time, 4, 1930.0f},
        {"a defrost without num", "<defrosts><defrost_loop><defrost><hour>3</hour></defrost></defrost_loop></defrosts>",
         "<defrost error", "11", rfct_defr_start_time, 1, 130.0f},
        {"hour 24", "<defrosts><defrost_loop><defrost num=\"1\"><hour>24</hour></defrost></defrost_loop></defrosts>",
         "<defrost num", "11", rfct_defr_start_time, 1, 130.0f},
        {"minute 60", "<defrosts><defrost_loop><defrost num=\"1\"><minute>60</minute></defrost></defrost_loop></defrosts>",
         "<defrost num", "11", rfct_defr_start_time, 1, 130.0f},
        {"num_defrosts first raises the bound",
         "<defrosts><num_defrosts>5</num_defrosts><defrost_loop><defrost num=\"5\"><hour>22</hour><minute>5</minute>"
         "</defrost></defrost_loop></defrosts>",
         "<defrost num", "0", rfct_defr_start_time, 5, 2205.0f},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.what);
        Circuit_settings();
        const std::string r = Set(k.items);
        EXPECT_EQ(Error_of(r, k.tag), k.error) << r;
        const float v = k.d3 ? static_cast<float>(Db_getval(k.pnum, G, C, k.d3))
                        : parm_def[Db_parm_index(k.pnum)].elem_type == DB_FLOAT ? Db_getfval(k.pnum, G, C)
                                                                                : static_cast<float>(Db_getval(k.pnum, G, C));
        EXPECT_FLOAT_EQ(v, k.expect);
    }
    // Without a defrost the defrost items do not apply: "term" and the schedule answer 11.
    const std::string r = Set("<defrosts><type_index>0</type_index><term><type_index>1</type_index></term>"
                              "<drip_delay>5</drip_delay><defrost_loop><defrost num=\"1\"><hour>4</hour></defrost>"
                              "</defrost_loop></defrosts>");
    EXPECT_EQ(Error_of(r, "<type_index"), "0") << r;
    EXPECT_EQ(Error_of(r, "<term"), "11") << r;
    EXPECT_EQ(Error_of(r, "<drip_delay"), "11") << r;
    EXPECT_EQ(Error_of(r, "<defrost_loop"), "11") << r;
    EXPECT_NE(Db_getval(rfct_defr_term_type, G, C), 1);
    EXPECT_EQ(Db_getval(rfct_defr_start_time, G, C, 1), 130);
}

TEST_F(CircuitForm, EnteredTemperaturesAreStoredInDegreesFAndAuditedInTheRequestsUnits)
{
    Db_putval(4, syst_mmiunits_temp);
    // Display units: termination 10.0 C is 50.0 F, a low alarm of -2.0 C is 28.4 F.
    Db_putfval(40.0, rfct_defr_temp_term_sp, G, C);
    std::string r = Set("<defrosts><term><value>10.0</value></term></defrosts>"
                        "<alarms><alarm sensor_num=\"1\"><almlo_limit><value>-2.0</value></almlo_limit></alarm></alarms>");
    EXPECT_FLOAT_EQ(Db_getfval(rfct_defr_temp_term_sp, G, C), 50.0f);
    EXPECT_NEAR(Setpoint(LO1), 28.4f, 0.05f);
    std::vector<std::string> rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "CASE 1 (via Web/XML)");
    EXPECT_EQ(rows[1], "Low Temp From -3.9\xB0" "C To -2.0\xB0" "C");
    // A metric request on a controller in F converts from C as well; a US request stores as given.
    Db_putval(3, syst_mmiunits_temp);
    r = Set("<temp_target>2.0</temp_target>", " units=\"SI\"");
    EXPECT_NEAR(Db_getfval(rfct_target_temp, G, C), 35.6f, 0.01f);
    rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1], "Temp Target From 1.7\xB0" "C To 2.0\xB0" "C");
    r = Set("<temp_range>2.0</temp_range>", " units=\"SI\"");
    EXPECT_NEAR(Db_getfval(rfct_temp_range, G, C), 3.6f, 0.01f);
    EXPECT_EQ(Newest_audit_rows().at(1), "+/- Range From 1.1defcd To 2.0defcd");
    r = Set("<temp_target>33.0</temp_target>", " units=\"US\"");
    EXPECT_FLOAT_EQ(Db_getfval(rfct_target_temp, G, C), 33.0f);
    // With the alternate set selected the target in use is the alternate one.
    const int32_t dual = Point(rfct_dual_temp, G, C);
    Db_putval(1, rfct_dual_temp_enable, G, C);
    Plant_set_digi(dual, 1);
    Set("<temp_target>20.0</temp_target>", " units=\"US\"");
    EXPECT_FLOAT_EQ(Db_getfval(rfct_alt_target_temp, G, C), 20.0f);
    EXPECT_FLOAT_EQ(Db_getfval(rfct_target_temp, G, C), 33.0f);
}

TEST_F(CircuitForm, NameItemTakesTheFixtureNameAndItsTypeTogether)
{
    Db_putval(1, rfct_fixture_type_num, G, C);   // a multi-deck circuit: "User Def." is name 25
    ASSERT_EQ(Db_getval(rfct_fixture_name_num, G, C), 25);
    Db_puts("Old", rfct_edited_name, G, C);
    const int32_t audits = Audit_entries();
    struct CASE {
        const char* what;
        std::string item;
        const char* error;
        int32_t name, type;
        const char* edited;
    } cases[] = {
        {"a list name outside the list", "<name name_index=\"99\"/>", "11", 25, 1, "Old"},
        {"no number and no text", "<name/>", "11", 25, 1, "Old"},
        {"no number and an empty text", "<name><value></value></name>", "11", 25, 1, "Old"},
        {"a user's name needs its text", "<name name_index=\"13\"/>", "11", 25, 1, "Old"},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Error_of(Set(k.item), "<name"), k.error);
        EXPECT_EQ(Db_getval(rfct_fixture_name_num, G, C), k.name);
        EXPECT_EQ(Db_getval(rfct_fixture_type_num, G, C), k.type);
        char edited[16] = "";
        Db_gets(edited, rfct_edited_name, G, C);
        EXPECT_STREQ(edited, k.edited);
    }
    EXPECT_EQ(Audit_entries(), audits);

    // Name 13 of the box group with a text: the name, the text and the box type; later items
    // name the circuit by its new name.
    std::string r = Set("<name name_index=\"13\"><value>Fish</value></name><temp_target>34.0</temp_target>");
    EXPECT_EQ(Error_of(r, "<name"), "0") << r;
    EXPECT_EQ(Db_getval(rfct_fixture_name_num, G, C), 13);
    EXPECT_EQ(Db_getval(rfct_fixture_type_num, G, C), 0);
    std::vector<std::string> rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 1u);
    EXPECT_EQ(rows[0], "Fish 7A1 (via Web/XML)");
    EXPECT_TRUE(Has(Read(), ">Fish 7A1</name>"));
    // A list name: its text in the circuit name.
    r = Set("<name name_index=\"0\"/>");
    EXPECT_EQ(Error_of(r, "<name"), "0") << r;
    rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1], "Circuit From Fish 7A1 To Meat Box 7A1");
    // Without a number: the text under the "User Def." name of the circuit's type.
    EXPECT_EQ(Error_of(Set("<name><value>Beef</value></name>"), "<name"), "0");
    EXPECT_EQ(Db_getval(rfct_fixture_name_num, G, C), 13);
    char edited[16] = "";
    Db_gets(edited, rfct_edited_name, G, C);
    EXPECT_STREQ(edited, "Beef");
}

TEST_F(CircuitForm, ManualDefrostKeepsToTheRacksLimitAndRunsOnTheNextPass)
{
    Start_task();
    // Auto scheduling with at most one electric defrost at a time (it spreads the schedules);
    // ten minutes into the other circuit's first defrost.
    Db_putval(1, rfct_defr_auto_sched_enable, G);
    Db_putval(1, rfct_defr_auto_sched_max, G);
    Db_putval(20, rfct_manual_defr_interval, G, C);
    const int32_t other = Db_getval(rfct_defr_start_time, G, OTHER, 1);
    Seconds_at(other + 10, 1);
    const int32_t audits = Audit_entries();
    // The stored state again changes nothing, whatever else the element holds.
    std::string r = Set("<man_defrost defrost=\"0\" max_time=\"45\"/>");
    EXPECT_EQ(Error_of(r, "<man_defrost"), "") << r;
    EXPECT_EQ(Db_getval(rfct_manual_defr_interval, G, C), 20);
    EXPECT_EQ(Audit_entries(), audits);
    // A start beside the other circuit's defrost exceeds the limit: refused.
    r = Set("<man_defrost defrost=\"1\"/>");
    EXPECT_EQ(Error_of(r, "<man_defrost"), "2") << r;
    EXPECT_EQ(Db_getval(rfct_manual_defr_state, G, C), 0);
    // A stop while nothing defrosts is refused; a state outside the list is no choice.
    EXPECT_EQ(Error_of(Set("<man_defrost defrost=\"2\"/>"), "<man_defrost"), "2");
    EXPECT_EQ(Error_of(Set("<man_defrost defrost=\"5\"/>"), "<man_defrost"), "11");
    EXPECT_EQ(Error_of(Set("<man_defrost max_time=\"5\"/>"), "<man_defrost"), "11");
    EXPECT_EQ(Db_getval(rfct_manual_defr_state, G, C), 0);

    // An hour after the other circuit's defrost began it has ended: the start is stored, and the
    // circuit defrosts on the next pass.
    const int32_t after = other + 100;
    Seconds_at(after, 1);
    r = Set("<man_defrost defrost=\"1\" allow_term=\"0\" max_time=\"25\"/>");
    EXPECT_EQ(Error_of(r, "<man_defrost"), "0") << r;
    EXPECT_EQ(Db_getval(rfct_manual_defr_state, G, C), MANUAL_ON);
    EXPECT_EQ(Db_getval(rfct_manual_defr_interval, G, C), 25);
    EXPECT_EQ(Newest_audit_rows().at(1), "Manual Defrost From Auto To Manual On");
    Seconds_at(after, 2);
    EXPECT_EQ(pv::rfct_algo_status(G - 1, C - 1), CIRC_MANUAL_DEFROST);
    EXPECT_EQ(Plant_digi(defrost), 1);
    // Now a stop is taken.
    EXPECT_EQ(Error_of(Set("<man_defrost defrost=\"2\"/>"), "<man_defrost"), "0");
    EXPECT_EQ(Db_getval(rfct_manual_defr_state, G, C), MANUAL_OFF);
}

TEST_F(CircuitForm, ANewStartTimeKeepsItsMinutesAndTheCircuitDefrostsThen)
{
    Start_task();
    Db_putval(1, syst_mmiunits_time);   // 24-hour times in the audit
    const std::string r = Set("<defrosts><defrost_loop><defrost num=\"1\"><hour>6</hour></defrost>"
                              "<stage num=\"2\"><hour>9</hour></stage></defrost_loop></defrosts>");
    EXPECT_EQ(Error_of(r, "<defrost num"), "0") << r;
    EXPECT_EQ(Db_getval(rfct_defr_start_time, G, C, 1), 630);
    EXPECT_EQ(Db_getval(rfct_defr_start_time, G, C, 2), 730);   // other elements are no defrosts
    EXPECT_EQ(Newest_audit_rows().at(1), "Defrost#1: From 01:30 To 06:30");
    // No defrost at the old time, one at the new.
    Seconds_at(131, 2);
    EXPECT_NE(pv::rfct_algo_status(G - 1, C - 1), CIRC_DEFROSTING);
    EXPECT_EQ(Plant_digi(defrost), 0);
    Seconds_at(631, 2);
    EXPECT_EQ(pv::rfct_algo_status(G - 1, C - 1), CIRC_DEFROSTING);
    EXPECT_EQ(Plant_digi(defrost), 1);
}

TEST_F(CircuitForm, CaseAlarmsPerSensorAndForAllSensors)
{
    // Per sensor: a sensor outside the circuit, a sensor without the alarm, and one that has it.
    std::string r = Set("<alarms><alarm sensor_num=\"4\"><almhi_limit><value>50.0</value></almhi_limit></alarm>"
                        "<alarm sensor_num=\"3\"><almlo_limit><value>20.0</value></almlo_limit></alarm>"
                        "<alarm><almhi_limit><value>50.0</value></almhi_limit></alarm>"
                        "<alarm sensor_num=\"2\"><almhi_limit><value>48.0</value><action_index>3</action_index>"
                        "<routingAction>4</routingAction></almhi_limit><almhi_dur><value>5</value>"
                        "<units_index>2</units_index></almhi_dur></alarm></alarms>",
                        " units=\"US\"");
    EXPECT_TRUE(Has(r, "<alarm sensor_num=\"4\" error=\"11\">")) << r;
    EXPECT_TRUE(Has(r, "<almlo_limit error=\"12\">")) << r;
    EXPECT_TRUE(Has(r, "<alarm error=\"11\">")) << r;
    EXPECT_FLOAT_EQ(Setpoint(HI1), 45.0f);
    EXPECT_FLOAT_EQ(Setpoint(HI2), 48.0f);
    EXPECT_EQ(Db_getval(acfg_enable, HI2 + 1), 2);
    EXPECT_EQ(Db_getval(acfg_action, HI2 + 1), 4);
    EXPECT_EQ(Db_getval(acfg_time_count, HI2 + 1), 5);
    EXPECT_EQ(Db_getval(acfg_time_unit, HI2 + 1), 1);
    EXPECT_EQ(Newest_audit_rows().at(0), "CASE 2 (via Web/XML)");

    // All sensors: one element without sensor_num sets every sensor that has the alarm, and
    // passes over sensor 3's missing low alarm without an error.
    const int32_t audits = Audit_entries();
    r = Set("<alarms><alarm><almhi_limit><value>40.0</value></almhi_limit><almlo_limit><value>22.0</value>"
            "</almlo_limit></alarm><alarm sensor_num=\"1\"><almhi_limit><value>60.0</value></almhi_limit></alarm></alarms>",
            " units=\"US\"");
    for (int32_t slot : {HI1, HI2, HI3})
        EXPECT_FLOAT_EQ(Setpoint(slot), 40.0f) << slot;
    for (int32_t slot : {LO1, LO2})
        EXPECT_FLOAT_EQ(Setpoint(slot), 22.0f) << slot;
    EXPECT_FLOAT_EQ(Setpoint(HI1_DUAL), 10.0f);
    EXPECT_FALSE(Has(r, "error=\"12\"")) << r;
    EXPECT_EQ(Audit_entries(), audits + 5);   // one per sensor and item
    // An empty "alarms" is no request.
    EXPECT_EQ(Error_of(Set("<alarms/>"), "<alarms"), "11");
}

TEST_F(CircuitForm, ACircuitOfAnotherTypeIsRefusedWithNothingWritten)
{
    pv::raw::rfct_type(G - 1, C - 1) = RFCT_TYPE_N59X_CASE_CTRL;
    const int32_t audits = Audit_entries();
    EXPECT_TRUE(Has(Set("<temp_control>0</temp_control><defrosts><type_index>0</type_index></defrosts>"),
                    "<resp error=\"10\">"));
    EXPECT_EQ(Db_getval(rfct_temp_cntl_enabl, G, C), CONTROL_SOLENOID);
    EXPECT_EQ(Db_getval(rfct_defr_type, G, C), DEFR_ELECTRIC);
    EXPECT_EQ(Audit_entries(), audits);
}

TEST_F(CircuitForm, RequestsFailBeforeTheirItemsOnUserAndIds)
{
    const int32_t audits = Audit_entries();
    const std::string item = "<temp_control>0</temp_control>";
    struct CASE {
        std::string attrs;
        const char* reply;
    } cases[] = {
        {IDS, "<resp error=\"15\">"},                                           // no user
        {" acct=\"3\" auth=\"999\"" + IDS, "<resp error=\"15\">"},             // a code that is no user's
        {" " + ROW1 + " rack_id=\"1\" suction_id=\"1\"", "<resp error=\"38\">"},
        {" " + ROW1 + " rack_id=\"1\" suction_id=\"1\" circuit_id=\"3\"", "<resp error=\"39\">"},
        {" " + ROW1 + " rack_id=\"2\" suction_id=\"1\" circuit_id=\"1\"", "<resp error=\"39\">"},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.attrs);
        EXPECT_TRUE(Has(Send("<cmd action=\"set_circuit\"" + k.attrs + ">" + item + "</cmd>"), k.reply));
    }
    EXPECT_EQ(Db_getval(rfct_temp_cntl_enabl, G, C), CONTROL_SOLENOID);
    // A request without items succeeds and changes nothing.
    EXPECT_TRUE(Has(Set(""), "error=\"0\">")) << Set("");
    EXPECT_EQ(Audit_entries(), audits);
}

TEST_F(CircuitForm, TheManualDefrostRuleOfTheFormAndTheRow)
{
    // Without automatic scheduling a start needs no limit; a stop needs a running defrost.
    struct CASE {
        RFCT_TYPE type;
        int32_t algo, state;
        bool allowed;
    } cases[] = {
        {RFCT_TYPE_OWN_SENSORS, CIRC_THERMOSTAT_CUTIN, MANUAL_DEFROST_AUTO, true},
        {RFCT_TYPE_OWN_SENSORS, CIRC_THERMOSTAT_CUTIN, MANUAL_DEFROST_START, true},
        {RFCT_TYPE_OWN_SENSORS, CIRC_THERMOSTAT_CUTIN, MANUAL_DEFROST_STOP, false},
        {RFCT_TYPE_OWN_SENSORS, CIRC_DRIP_DOWN, MANUAL_DEFROST_STOP, false},
        {RFCT_TYPE_OWN_SENSORS, CIRC_DEFROSTING, MANUAL_DEFROST_STOP, true},
        {RFCT_TYPE_OWN_SENSORS, CIRC_MANUAL_DEFROST, MANUAL_DEFROST_STOP, true},
        {RFCT_TYPE_OWN_SENSORS, CIRC_THERMOSTAT_CUTIN, 3, false},
        {RFCT_TYPE_N59X_CASE_CTRL, CIRC_DEFROSTING, MANUAL_DEFROST_STOP, true},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(testing::Message() << Param_value_name(k.type) << "/" << k.algo << "/" << k.state);
        pv::raw::rfct_type(G - 1, C - 1) = k.type;
        pv::rfct_algo_status(G - 1, C - 1) = static_cast<uint8_t>(k.algo);
        EXPECT_EQ(Manual_defrost_state_allowed(1, G, C, k.state), k.allowed);
    }
    EXPECT_FALSE(Manual_defrost_state_allowed(1, G, REFR_CIRCUITS + 1, MANUAL_DEFROST_AUTO));
}
