// A device's panels from the browser, through the real server on the loopback: the device-model
// choice lists by category, the answer to the device refresh question, the device's alarm-log
// entries and its logged history points.
#include "tests/web/web_world.h"

#include "alarm/alarmdef.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "system/nodemsg.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/hist_folder.h"
#include "nodes/devslot.h"
#include "web/engine/page.h"
#include "web/alarms/device_panels.h"
#include "web/alarms/monitor_requests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {
const std::string ROW1 = "acct=\"3\" auth=\"12345\"";

// Every text of one element name in a reply, in order.
std::vector<std::string> All(const std::string& reply, const std::string& name)
{
    std::vector<std::string> out;
    const std::regex re("<" + name + "(?: [^>]*)?>([^<]*)</" + name + ">");
    for (auto it = std::sregex_iterator(reply.begin(), reply.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}
std::string One(const std::string& reply, const std::string& name)
{
    const std::vector<std::string> all = All(reply, name);
    return all.empty() ? "<none>" : all[0];
}
// The part of a reply inside the first element called name ("<none>" without it; "" when empty).
std::string Inside(const std::string& reply, const std::string& name)
{
    const std::regex re("<" + name + "(?: [^>]*)?(?:/>|>(.*?)</" + name + ">)");
    std::smatch m;
    if (!std::regex_search(reply, m, re))
        return "<none>";
    return m[1];
}
bool Has_error(const std::string& reply, int code)
{
    return reply.find(" error=\"" + std::to_string(code) + "\"") != std::string::npos;
}

std::string Request(const std::string& action, const std::string& attrs)
{
    return "<cmd action=\"" + action + "\" compress=\"0\" " + attrs + "/>";
}

// A world whose page catalogue holds no pages: the requests' selections still run.
class PanelWorld : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        catalogue = WEB_CATALOGUE{};
        Web_set_catalogue(&catalogue);
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    WEB_CATALOGUE catalogue{};
};

// ---- Device-model lists ---------------------------------------------------------------------

void Devlist_entry(int32_t e, const char* name, uint16_t bits, bool hidden, bool shown, bool scanned)
{
    Db_puts(name, octl_generic_devlist_name, e);
    Db_puts("info", octl_generic_devlist_info, e);
    Db_putval(bits, octl_generic_devlist_category, e, 1);
    Db_putval(hidden ? 1 : 0, octl_generic_devlist_category, e, 2);
    Db_putval(shown ? 1 : 0, octl_generic_devlist_show, e);
    Db_putval(scanned ? 1 : 0, octl_generic_devlist_scanned, e);
}

class WebDeviceTypes : public WebWorld {};

TEST_F(WebDeviceTypes, FixedChoicesThenTheModelsOfTheCategory)
{
    Db_putval(5, octl_generic_devlist_num);
    Devlist_entry(1, "HV1", 0x08, false, true, true);
    Devlist_entry(2, "EV1", 0x01, false, true, true);
    Devlist_entry(3, "DRV1", 0x22, true, true, true);   // a drive only the drive list offers
    Devlist_entry(4, "HV2", 0x08, false, false, true);  // not shown
    Devlist_entry(5, "RK1", 0x02, false, true, false);  // not found by the scan

    const std::string hvac = Ask(Request("read_device_type_hvac", ""));
    const std::vector<std::string> h = All(hvac, "listdata");
    ASSERT_EQ(h.size(), 8u) << hvac;
    EXPECT_EQ(h[1], "RTU");
    EXPECT_EQ(h[7], "HV1 info");
    EXPECT_NE(hvac.find("<listdata datavalue=\"7\">HV1 info</listdata>"), std::string::npos) << hvac;
    EXPECT_NE(hvac.find("<devicetype><listdata datavalue=\"0\">AHU</listdata>"), std::string::npos);

    const std::vector<std::string> drive = All(Ask(Request("read_device_type_drive", "")), "listdata");
    EXPECT_EQ(drive, (std::vector<std::string>{"None", "DRV1 info"}));
    const std::vector<std::string> rack = All(Ask(Request("read_device_type_rack", "")), "listdata");
    EXPECT_EQ(rack, (std::vector<std::string>{"QZ-KR", "No compressor", "RK1 info"})) << "the hidden drive is no rack";
    const std::vector<std::string> evap = All(Ask(Request("read_device_type_evap", "")), "listdata");
    EXPECT_EQ(evap.size(), 3u);
    const std::vector<std::string> meter = All(Ask(Request("read_device_type_meter", "")), "listdata");
    ASSERT_EQ(meter.size(), 2u);
    EXPECT_EQ(meter[1], "WN PS/MB") << "the same text as a meter's type row";

    // Only what the scan found, once the controller shows the scanned list.
    Db_putval(1, syst_show_scanned_list);
    EXPECT_EQ(All(Ask(Request("read_device_type_rack", "")), "listdata").size(), 2u);
}

TEST_F(WebDeviceTypes, ALongDeviceListIsCutAtEightHundredChoices)
{
    Db_putval(800, octl_generic_devlist_num);
    for (int32_t e = 1; e <= 800; ++e)
        Devlist_entry(e, "EV", 0x01, false, true, true);
    const std::string r = Ask(Request("read_device_type_evap", ""));
    EXPECT_EQ(All(r, "listdata").size(), 800u);
    EXPECT_NE(r.find("datavalue=\"799\""), std::string::npos);
    EXPECT_EQ(r.find("datavalue=\"800\""), std::string::npos);
    // A stored count above the list's 800 entries is walked within them.
    pv::octl_generic_devlist_num() = 5000;
    EXPECT_EQ(All(Ask(Request("read_device_type_evap", "")), "listdata").size(), 800u);
}

TEST_F(WebDeviceTypes, AnAttributeThatIsNoKeywordIsRefused)
{
    // The request cycle refuses an attribute that is no keyword before the handler runs.
    EXPECT_TRUE(Has_error(Ask(Request("read_device_type_hvac", "bogus_attr=\"1\"")), 2));
}

// ---- The device refresh question -------------------------------------------------------------

class WebDialogBox : public PanelWorld {
protected:
    static std::string Answer(const std::string& attrs)
    {
        return Send(Request("set_dialogbox", "nodetype=\"255\" combo=\"11\" " + attrs));
    }
};

TEST_F(WebDialogBox, TheAnswerIsStoredForTheNode)
{
    struct Case {
        int value, set, written;
    };
    for (const Case c : {Case{1, 1, 3}, Case{1, 0, 2}, Case{0, 1, 0}, Case{0, 0, 1}}) {
        Db_putval(9, octl_generic_ask_refresh_web, DB_IDX_POINT, NODE_POSITION);
        const int32_t audits = Audit_entries();
        const std::string r = Answer(ROW1 + " type=\"1\" arg1=\"" + std::to_string(NODE_POSITION) + "\" value=\"" +
                                     std::to_string(c.value) + "\" set=\"" + std::to_string(c.set) + "\"");
        EXPECT_EQ(One(r, "operation"), "Success") << r;
        EXPECT_EQ(Db_getval(octl_generic_ask_refresh_web, DB_IDX_POINT, NODE_POSITION), c.written) << c.value << c.set;
        EXPECT_EQ(Audit_entries(), audits + 1);
    }
}

TEST_F(WebDialogBox, AYesSendsTheQueuedNodeReads)
{
    Db_putval(255, syst_io_network_status);
    Db_putval(0, octl_generic_chk_ask_refresh);
    pv::syst_current_tot_sec() = 1700000000;   // the node's answers are old
    Plant_capture_node_msgs();
    const std::string node = " type=\"1\" arg1=\"" + std::to_string(NODE_POSITION) + "\" set=\"0\"";
    // A no keeps the collected reads; a yes sends them at once.
    Queue_node_read(NODE_ADDRESS, PARM_SENSOR, NODE_POSITION, false);
    Plant_take_node_msgs();
    EXPECT_EQ(One(Answer(ROW1 + node + " value=\"0\""), "operation"), "Success");
    EXPECT_TRUE(Plant_take_node_msgs().empty());
    EXPECT_EQ(One(Answer(ROW1 + node + " value=\"1\""), "operation"), "Success");
    EXPECT_EQ(Plant_take_node_msgs().size(), 1u);
    // A refused answer sends nothing.
    Queue_node_read(NODE_ADDRESS, PARM_SETPOINT, NODE_POSITION, false);
    EXPECT_TRUE(Has_error(Answer(ROW1 + " type=\"1\" arg1=\"121\" value=\"1\" set=\"0\""), 10));
    EXPECT_TRUE(Plant_take_node_msgs().empty());
}

TEST_F(WebDialogBox, OtherQuestionsAndBadNodesChangeNothing)
{
    Db_putval(9, octl_generic_ask_refresh_web, DB_IDX_POINT, NODE_POSITION);
    const std::string node = " arg1=\"" + std::to_string(NODE_POSITION) + "\" value=\"1\" set=\"1\"";
    const std::string other = Answer(ROW1 + " type=\"2\"" + node);
    EXPECT_FALSE(Has_error(other, 10));
    EXPECT_EQ(One(other, "operation"), "<none>");
    EXPECT_EQ(Db_getval(octl_generic_ask_refresh_web, DB_IDX_POINT, NODE_POSITION), 9);

    // A node outside 1-120 is refused, not answered "Success".
    for (const char* bad : {"0", "121"}) {
        const std::string r = Answer(ROW1 + " type=\"1\" arg1=\"" + bad + "\" value=\"1\" set=\"1\"");
        EXPECT_TRUE(Has_error(r, 10)) << bad << r;
    }
    // The answer changes the node: a request without a user of rows 1-6 is refused.
    EXPECT_TRUE(Has_error(Answer("type=\"1\"" + node), 15));
    EXPECT_EQ(Db_getval(octl_generic_ask_refresh_web, DB_IDX_POINT, NODE_POSITION), 9);
}

// ---- Device alarms --------------------------------------------------------------------------

class WebDeviceAlarms : public PanelWorld {
protected:
    void SetUp() override
    {
        PanelWorld::SetUp();
        // A definition whose source is a generic node (named by the entry's first index), and
        // one whose source is the unit.
        for (int32_t d = 0; d < 250 && (generic_def < 0 || unit_def < 0 || sensor_def < 0); ++d) {
            pv::raw::ptr::alog_lookup()[0] = static_cast<uint8_t>(d);
            pv::raw::alog_arg1(0) = NODE_POSITION;
            pv::raw::alog_config_index(0) = 0xFFFF;
            char text[64];
            int32_t kind = -1;
            uint8_t number = 0;
            Xml_alarm_addr_text(text, sizeof text, &kind, &number, 0, 0);
            if (generic_def < 0 && kind == Bdpt_kind_number(BDPT_KIND_GN) && number == NODE_POSITION)
                generic_def = d;
            if (unit_def < 0 && std::string(text) == "Unit")
                unit_def = d;
            if (sensor_def < 0 && kind == Bdpt_kind_number(BDPT_KIND_SI) && number == NODE_POSITION)
                sensor_def = d;
        }
        ASSERT_GE(generic_def, 0);
        ASSERT_GE(unit_def, 0);
        ASSERT_GE(sensor_def, 0);
    }

    void Entry(int32_t e, int32_t def, int32_t node, int32_t status, int32_t ref, uint32_t secs)
    {
        pv::raw::ptr::alog_lookup()[e] = static_cast<uint8_t>(def);
        pv::raw::alog_arg1(e) = static_cast<uint8_t>(node);
        pv::raw::alog_config_index(e) = 0xFFFF;
        pv::raw::alog_status(e) = static_cast<uint8_t>(status);
        pv::raw::alog_secs_tripped(e) = static_cast<int32_t>(secs);
        pv::raw::web_alog_ref_num(e) = ref;
    }

    static std::string Alarms(int32_t node)
    {
        return Ask(Request("read_device_alarms", "nodetype=\"16\" bpidx=\"" + std::to_string(node - 1) + "\""));
    }

    int32_t generic_def = -1, unit_def = -1, sensor_def = -1;
};

TEST_F(WebDeviceAlarms, ADeviceWithoutEntries)
{
    pv::alog_count() = 1;
    pv::alog_cursor() = 1;
    Entry(0, generic_def, NODE_POSITION + 1, 1, 7, 1000);
    const std::string r = Alarms(NODE_POSITION);
    EXPECT_EQ(Inside(r, "active"), "<total_active>0</total_active>") << r;
    EXPECT_EQ(Inside(r, "cleared"), "<total_cleared>0</total_cleared>");
    EXPECT_EQ(One(r, "total"), "0");
    EXPECT_EQ(Inside(r, "oldest"), "");
    EXPECT_EQ(Inside(r, "newest"), "");
}

TEST_F(WebDeviceAlarms, ActiveAndClearedEntriesWithTheOldestAndNewest)
{
    // Cursor 2 with 6 entries: the walk visits 1, 0, 249, 248, 247, 246.
    pv::alog_count() = 6;
    pv::alog_cursor() = 2;
    const uint32_t t0 = 1700000000;
    Entry(1, generic_def, NODE_POSITION, 1, 40, t0 + 400);       // active, newest
    Entry(0, unit_def, NODE_POSITION, 1, 50, t0 + 500);          // the unit's: never counts
    Entry(249, generic_def, NODE_POSITION, 0, 30, t0 + 300);     // cleared
    Entry(248, generic_def, NODE_POSITION + 1, 1, 5, t0 + 50);   // another node
    Entry(247, generic_def, NODE_POSITION, 2, 10, t0 + 100);     // neither list, but the oldest
    Entry(246, generic_def, NODE_POSITION, 1, 20, t0 + 200);     // active
    const std::string r = Alarms(NODE_POSITION);
    EXPECT_EQ(All(Inside(r, "active"), "ref"), (std::vector<std::string>{"40", "20"})) << r;
    EXPECT_EQ(All(Inside(r, "cleared"), "ref"), (std::vector<std::string>{"30"}));
    EXPECT_EQ(One(r, "total_active"), "2");
    EXPECT_EQ(One(r, "total_cleared"), "1");
    EXPECT_EQ(One(r, "total"), "3");
    EXPECT_NE(Inside(r, "active").find("<ref name=\""), std::string::npos) << "each entry carries the alarm's name";
    EXPECT_EQ(One(Inside(r, "oldest"), "ref"), "10");
    EXPECT_EQ(One(Inside(r, "newest"), "ref"), "40");
    EXPECT_NE(One(Inside(r, "oldest"), "time"), One(Inside(r, "newest"), "time"));
}

TEST_F(WebDeviceAlarms, EndsNameTheDevicesOwnEntryWhenReferencesAreZero)
{
    // The newest slot of the log belongs to another node; the device's only entry has reference 0.
    pv::alog_count() = 2;
    pv::alog_cursor() = 2;
    Entry(1, generic_def, NODE_POSITION + 1, 1, 0, 1700000000);
    Entry(0, generic_def, NODE_POSITION, 1, 0, 1600000000);
    const std::string mine = Alarms(NODE_POSITION);
    const std::string other = Alarms(NODE_POSITION + 1);
    EXPECT_EQ(One(Inside(mine, "newest"), "ref"), "0");
    EXPECT_NE(One(Inside(mine, "newest"), "time"), One(Inside(other, "newest"), "time"))
        << "the newest entry is the device's own, not the log's newest slot";
    EXPECT_EQ(One(Inside(mine, "oldest"), "time"), One(Inside(mine, "newest"), "time"));
}

TEST_F(WebDeviceAlarms, ALeakDetectorIsMatchedAsItsSensor)
{
    pv::alog_count() = 1;
    pv::alog_cursor() = 1;
    Entry(0, sensor_def, NODE_POSITION, 1, 7, 1000);
    const std::string leak = "nodetype=\"255\" combo=\"13\" arg1=\"1\" bpidx=\"" + std::to_string(NODE_POSITION - 1) + "\"";
    Db_putval(0, glob_leak_type, 1);
    EXPECT_EQ(One(Ask(Request("read_device_alarms", leak)), "total"), "1");
    Db_putval(1, glob_leak_type, 1);   // a zoned detector keeps the request's node type
    EXPECT_EQ(One(Ask(Request("read_device_alarms", leak)), "total"), "0");
}

TEST_F(WebDeviceAlarms, ASelectionDoesNotOutliveItsRequest)
{
    pv::alog_count() = 1;
    pv::alog_cursor() = 1;
    Entry(0, generic_def, NODE_POSITION, 1, 7, 1000);
    Db_putval(0, glob_leak_type, 1);
    // A leak detector's panel, then the node's: the node's entry is found by its own node type.
    Ask(Request("read_device_alarms", "nodetype=\"255\" combo=\"13\" arg1=\"1\" bpidx=\"0\""));
    EXPECT_EQ(One(Alarms(NODE_POSITION), "total"), "1");
}

TEST_F(WebDeviceAlarms, BadInput)
{
    pv::alog_count() = 1;
    pv::alog_cursor() = 1;
    Entry(0, generic_def, NODE_POSITION, 1, 7, 1000);
    EXPECT_TRUE(Has_error(Ask(Request("read_device_alarms", "nodetype=\"16\" bogus_attr=\"1\"")), 2));
    for (const char* attrs : {"nodetype=\"16\" bpidx=\"-5\"", "nodetype=\"16\" bpidx=\"900\"", "nodetype=\"272\" bpidx=\"2\""})
        EXPECT_EQ(One(Ask(Request("read_device_alarms", attrs)), "total"), "0") << attrs;
    // Counts and a cursor beyond the log stay within its 250 entries.
    pv::alog_count() = 255;
    pv::alog_cursor() = 255;
    EXPECT_EQ(One(Alarms(NODE_POSITION), "total"), "1");
}

// ---- Device history configuration ------------------------------------------------------------

class WebDeviceHistory : public PanelWorld {
protected:
    static void Define(int32_t ldp, BDPT_KIND kind, int32_t pnum, uint8_t rate, int32_t a0, int32_t a1, int32_t a2)
    {
        constexpr uint8_t DATA_SHORT = 2, TYPE_ROW = 3;   // a short value, of data-type row 3
        Hist_test_define_ldp(ldp, kind, pnum, rate, DATA_SHORT, TYPE_ROW, a0, a1, a2);
    }
    static std::string History(const std::string& attrs) { return Ask(Request("read_device_history_cfg", attrs)); }
};

TEST_F(WebDeviceHistory, NoLoggedPointsAtAll)
{
    EXPECT_EQ(History("stype=\"2\" nodetype=\"16\" bpidx=\"2\""),
              Xml_reply("<resp action=\"read_device_history_cfg\" compress=\"0\" stype=\"2\" nodetype=\"16\" bpidx=\"2\" "
                        "error=\"0\"><total_points>0</total_points></resp>"));
}

TEST_F(WebDeviceHistory, TheLoggedPointsOfAGenericNode)
{
    Define(4, BDPT_KIND_GN, octl_generic_value, 3, NODE_POSITION, 0, PARM_CASE_TEMP);
    Define(9, BDPT_KIND_GN, octl_generic_value, 0, NODE_POSITION, 0, PARM_SETPOINT);
    Define(12, BDPT_KIND_GN, octl_generic_value, 3, NODE_POSITION + 1, 0, PARM_SETPOINT);   // another node
    const std::string r = History("stype=\"2\" nodetype=\"16\" bpidx=\"" + std::to_string(NODE_POSITION - 1) + "\"");
    EXPECT_EQ(All(r, "hist_index"), (std::vector<std::string>{"4", "9"})) << r;
    const DEVICE_PARM* p = device_slot[NODE_SLOT - 1].parm;
    EXPECT_EQ(All(r, "cid"), (std::vector<std::string>{std::to_string(p[PARM_CASE_TEMP - 1].pnum),
                                                       std::to_string(p[PARM_SETPOINT - 1].pnum)}));
    EXPECT_EQ(All(r, "vid"), (std::vector<std::string>{std::to_string(p[PARM_CASE_TEMP - 1].remote),
                                                       std::to_string(p[PARM_SETPOINT - 1].remote)}));
    EXPECT_NE(p[PARM_CASE_TEMP - 1].pnum, 0);
    EXPECT_EQ(All(r, "devicename").size(), 2u);
    EXPECT_EQ(All(r, "actual_sample_rate"), (std::vector<std::string>{"60", "-1"})) << "rate code 0 has no period";
    EXPECT_EQ(One(r, "total_points"), "2");
    EXPECT_EQ(One(r, "unit_addr"), std::to_string(this_81_addr));
    EXPECT_NE(r.find("<current_secs>"), std::string::npos);
}

TEST_F(WebDeviceHistory, AGenericPointWithoutItsDeviceFailsTheRequest)
{
    constexpr int32_t BARE_NODE = 40;   // a node that names no device slot
    Define(7, BDPT_KIND_GN, octl_generic_value, 3, BARE_NODE, 0, 1);
    const std::string r = History("stype=\"3\" nodetype=\"16\" bpidx=\"" + std::to_string(BARE_NODE - 1) + "\"");
    EXPECT_TRUE(Has_error(r, 10)) << r;
    EXPECT_EQ(r.find("history_cfg"), std::string::npos);
}

TEST_F(WebDeviceHistory, SelectionsStopAtTheirLimits)
{
    // 25 logged parameters that every lighting zone's history shows: the group selection lists 5.
    for (int32_t ldp = 1; ldp <= 25; ++ldp)
        Define(ldp, Bdpt_kind_from_number(255), lite_burglar_override, 3, 1, 0, 0);
    const std::string zone = History("stype=\"6\" combo=\"7\" nodetype=\"255\" arg1=\"1\"");
    EXPECT_EQ(One(zone, "total_points"), "5") << zone;
    EXPECT_EQ(All(zone, "hist_index"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    // The same count of dew-point logs by their parameter: at most 20.
    for (int32_t ldp = 31; ldp <= 55; ++ldp)
        Define(ldp, Bdpt_kind_from_number(255), glob_calculated_dewpoint, 3, 0, 0, 0);
    const std::string dew = History("stype=\"27\"");
    EXPECT_EQ(One(dew, "total_points"), "20") << dew;
    EXPECT_EQ(All(dew, "hist_index").front(), "31");

    // A stored count above the 600 slots is walked within them.
    pv::hist_num_of_ldps() = 65535;
    EXPECT_EQ(One(History("stype=\"27\""), "total_points"), "20");

    // A point beyond the point numbers selects nothing.
    EXPECT_EQ(One(History("stype=\"2\" nodetype=\"16\" bpidx=\"300\""), "total_points"), "0");
    EXPECT_TRUE(Has_error(History("stype=\"2\" bogus_attr=\"1\""), 2));
}

TEST_F(WebDeviceHistory, ASensorsSinglePointByWhatItIsAssignedTo)
{
    // Miscellaneous sensor 2 is logged as LDP 3; sensor 1 as LDP 5.
    const int32_t s2 = 17, s1 = 18;
    constexpr uint16_t SENSOR_ADDRESS = 303;   // node 1, board 3, point 1
    pv::set::boot_anlg_pnum(s2 - 1, mis_si);
    pv::set::boot_anlg_dim1(s2 - 1, 2);
    pv::set::boot_anlg_pnum(s1 - 1, mis_si);
    pv::set::boot_anlg_dim1(s1 - 1, 1);
    pv::raw::dbsy_anlg_si_bdpt_num(s2 - 1) = SENSOR_ADDRESS;
    pv::raw::dbsy_anlg_si_bdpt_num(s1 - 1) = SENSOR_ADDRESS + 1;
    Define(3, BDPT_KIND_SI, 0, 3, s2, 0, 0);
    Define(5, BDPT_KIND_SI, 0, 3, s1, 0, 0);
    const std::string r = History("stype=\"18\" singlecfg=\"1\" combo=\"17\" nodetype=\"255\" arg1=\"2\"");
    EXPECT_EQ(All(r, "hist_index"), (std::vector<std::string>{"3"})) << r;
    EXPECT_EQ(All(r, "nodetype"), (std::vector<std::string>{std::to_string(Bdpt_kind_number(BDPT_KIND_SI))}));
}
TEST_F(WebDeviceHistory, ACircuitsPointsFirstPassFirst)
{
    // Circuit 2 of suction group 1: a door input (the second list) and a case sensor (the first);
    // circuit 3's case sensor belongs to another circuit.
    const int32_t door = Plant_free_point(BDPT_KIND_OI);
    pv::set::boot_digi_pnum(door - 1, rfct_box_door);
    pv::set::boot_digi_dim1(door - 1, 1);
    pv::set::boot_digi_dim2(door - 1, 2);
    pv::set::boot_digi_dim3(door - 1, 1);
    const int32_t temp2 = Plant_free_point(BDPT_KIND_SI);
    pv::set::boot_anlg_pnum(temp2 - 1, rfct_case_temp);
    pv::set::boot_anlg_dim1(temp2 - 1, 1);
    pv::set::boot_anlg_dim2(temp2 - 1, 2);
    pv::set::boot_anlg_dim3(temp2 - 1, 1);
    const int32_t temp3 = Plant_free_point(BDPT_KIND_SI);
    pv::set::boot_anlg_pnum(temp3 - 1, rfct_case_temp);
    pv::set::boot_anlg_dim1(temp3 - 1, 1);
    pv::set::boot_anlg_dim2(temp3 - 1, 3);
    pv::set::boot_anlg_dim3(temp3 - 1, 1);
    Define(1, BDPT_KIND_OI, 0, 3, door, 0, 0);
    Define(2, BDPT_KIND_SI, 0, 3, temp2, 0, 0);
    Define(3, BDPT_KIND_SI, 0, 3, temp3, 0, 0);
    const std::string circuit = "combo=\"4\" nodetype=\"255\" arg1=\"1\" arg2=\"2\" arg3=\"1\"";
    const std::string all = History("stype=\"5\" " + circuit);
    EXPECT_EQ(All(all, "hist_index"), (std::vector<std::string>{"2", "1"})) << all;
    // Its single point: the case temperature.
    const std::string single = History("stype=\"5\" singlecfg=\"1\" " + circuit);
    EXPECT_EQ(All(single, "hist_index"), (std::vector<std::string>{"2"})) << single;
}

TEST_F(WebDeviceHistory, AGenericEvaporatorsSinglePoint)
{
    // The world's node serves circuit 2 of suction group 1; its device logs the case temperature.
    pv::raw::rfgn_addr(0, 1, 0) = NODE_POSITION;
    pv::set::boot_octl_pnum(NODE_POSITION - 1, rfgn_addr);
    pv::set::boot_octl_dim1(NODE_POSITION - 1, 1);
    pv::set::boot_octl_dim2(NODE_POSITION - 1, 2);
    pv::set::boot_octl_dim3(NODE_POSITION - 1, 1);
    Define(6, BDPT_KIND_GN, octl_generic_value, 3, NODE_POSITION, 0, PARM_SETPOINT);
    Define(8, BDPT_KIND_GN, octl_generic_value, 3, NODE_POSITION, 0, PARM_CASE_TEMP);
    const std::string single =
        "stype=\"2\" singlecfg=\"1\" combo=\"4\" nodetype=\"255\" arg1=\"1\" arg2=\"2\" arg3=\"1\"";
    // Without a case temperature in its description nothing is selected.
    device_slot[NODE_SLOT - 1].case_temp1 = 0;
    EXPECT_EQ(One(History(single), "total_points"), "0");
    device_slot[NODE_SLOT - 1].case_temp1 = PARM_CASE_TEMP;
    const std::string r = History(single);
    EXPECT_EQ(All(r, "hist_index"), (std::vector<std::string>{"8"})) << r;
    // The device selection lists every point of the node.
    EXPECT_EQ(All(History("stype=\"2\" nodetype=\"16\" bpidx=\"" + std::to_string(NODE_POSITION - 1) + "\""),
                  "hist_index"),
              (std::vector<std::string>{"6", "8"}));
}
}  // namespace
