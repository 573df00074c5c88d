// Every tab of every page of the program's catalogue, read through the web server on the loopback
// over the largest plant of the tests, as a browser reads it: once without an object, then for each
// object of the plant that the tab's page shows, and once for an object beyond the plant's count.
// Each row is held to what a user needs to read it: a setting row has a label, a value of a unit
// class its unit (once), a choice its list text, a label repeated within a tab names its object,
// a tab shows rows, and a page of an object the plant does not have answers an error.  Every fault
// is named by page, tab, row, parameter and what is wrong, and counted by kind.
#include "tests/web/device_world.h"

#include "tests/Mmi/content_seed.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_device.h"

#include "http/xmlreq.h"
#include "Mmi/audit.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitables.h"
#include "alarm/alarmchan.h"
#include "db/changes/chg_uconn.h"
#include "Mmi/phrases.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dblayout.h"
#include "db/calvocab.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/phrase_ids.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "http/xmltext.h"
#include "mmi_gen/mmi_ids.h"
#include "system/devlib.h"
#include "web/engine/page.h"
#include "web/engine/page_consts.h"
#include "web/points/calc_rows.h"
#include "web/engine/page_requests.h"
#include "web/engine/status_types.h"
#include "format/value_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {
enum FAULT_KIND {
    NO_LABEL,         // a setting row without a label, on an object's page
    NO_UNIT,          // a value of a unit class without its unit
    UNIT_TWICE,       // the unit both in the value and beside it
    UNIT_IN_VALUE,    // a number row whose unit is written into its value, not beside it
    NO_LIST_TEXT,     // a choice row whose value, or one of whose choices, has no text
    REPEATED_LABEL,   // two rows of a tab under one label
    EMPTY_TAB,        // a tab that shows no row
    BEYOND_COUNT,     // a page of an object beyond its count that does not answer an error
    PLAIN_NO_NAME,    // read_list of a tab without an object: a setting row with an empty name
    BLANK_END,        // a tab whose last row shows nothing (a blank line sent for nothing)
    FAULT_KINDS
};
constexpr std::array<const char*, FAULT_KINDS> KIND_NAMES = {
    "setting row without a label", "value without its unit",        "unit shown twice",
    "unit inside a number's value",
    "choice without its text",     "repeated label",                "tab without rows",
    "object beyond its count shown", "empty name without an object", "blank row at the end",
};

// Tabs that rightly show no row on this plant, as the LCD screen they mirror shows none: page,
// tab, why, and the one object it holds for where the tab shows rows for the others.
struct EMPTY_OK {
    const char* page;
    const char* tab;
    const char* why;
    const char* object = nullptr;   // as the walk names it ("object 9:3"); nullptr for every object
};
constexpr EMPTY_OK RIGHTLY_EMPTY[] = {
    {"[All Nodes|Controllers|I/O Boards|Other Nodes]", "Other Nodes",
     "the scan status screen of other nodes lists none on any plant: it shows its placeholder"},
    {"[Controllers]", "Controllers",
     "a schedule's controllers: no link opens this page with a schedule (the schedules page's own "
     "Controllers tab, opened from the schedule list, shows them)"},
    {"[Controllers|QZ-CM|Calculations|Other]", "QZ-CM",
     "the communication alarms of QZ-CM sub-modules: the plant's points sit on boards and nodes, none on a "
     "QZ-CM module"},
    {"[QZ-CM Board]", "QZ-CM Board",
     "one QZ-CM module and its sub-modules: no link or object kind selects a module for this page, and the "
     "plant has no QZ-CM module"},
    {"file management", "Internet Files", "the controller keeps no user web files: its web-file listing holds no names"},
    {"HVAC unit set-up", "Copy", "a unit the controller runs itself has no copy screen; only a generic controller's settings are copied"},
    {"circuit set-up", "Copy", "a circuit the controller runs itself has no copy screen; only a generic controller's settings are copied"},
    {"[Meter Setup|Demand Limiting|Addresses|Alarms|Copy|Upload|Download|Import]", "Alarms",
     "a pulse meter has no power alarms; only a three-phase or generic meter's are listed", "object 9:3"},
    {"[Meter Setup|Demand Limiting|Addresses|Alarms|Copy|Upload|Download|Import]", "Copy",
     "only a generic meter's settings are copied", "object 9:1"},
    {"[Meter Setup|Demand Limiting|Addresses|Alarms|Copy|Upload|Download|Import]", "Copy",
     "only a generic meter's settings are copied", "object 9:3"},
    {"[Meter Setup|Demand Limiting|Addresses|Alarms|Copy|Upload|Download|Import]", "Import",
     "only a generic meter's node has inputs to map", "object 9:1"},
    {"[Meter Setup|Demand Limiting|Addresses|Alarms|Copy|Upload|Download|Import]", "Import",
     "only a generic meter's node has inputs to map", "object 9:3"},
};

// Tabs of the held type that rightly show no row under one configure type of the set-up pages
// that hold them (the object that set-up page edits has no such points): page, tab, type and why.
struct EMPTY_UNDER {
    const char* page;
    const char* tab;
    int32_t held;
    const char* why;
};
constexpr int32_t HELD_HVAC = 5, HELD_ZONE = 7, HELD_RACK = 8, HELD_METER = 9, HELD_LEAK = 12;
constexpr EMPTY_UNDER RIGHTLY_EMPTY_UNDER[] = {
    {"I/O addresses", "Controllers", HELD_HVAC, "the first HVAC unit is run by the controller, by no node"},
    {"I/O addresses", "Controllers", HELD_ZONE, "the first zone is switched by board relays: it has no lighting panel"},
    {"I/O addresses", "Controllers", HELD_RACK,
     "the racks' generic nodes are tagged by their suction group and circuit, none by the rack"},
    {"I/O addresses", "Controllers", HELD_LEAK, "the leak detectors read board sensors: no node runs them"},
    {"I/O addresses", "Sensors", HELD_ZONE, "the first zone has no sensor of its own"},
    {"I/O addresses", "Relays", HELD_METER, "an energy meter has no relay: its points are its inputs and its node"},
    {"I/O addresses", "On/Off Inputs", HELD_METER, "an energy meter counts on sensor inputs: it has no on/off input"},
    {"I/O addresses", "Variable Outputs", HELD_METER, "an energy meter drives no output"},
    {"I/O addresses", "Relays", HELD_LEAK, "a leak detector's points are its sensors"},
    {"I/O addresses", "On/Off Inputs", HELD_LEAK, "a leak detector's points are its sensors"},
    {"I/O addresses", "Variable Outputs", HELD_LEAK, "a leak detector's points are its sensors"},
};

// The weather report keeps one blank line between today's weather and the forecast.
constexpr int32_t WEATHER_BLANK_ROW = 6;
constexpr int32_t WEATHER_ENTRIES = 25;
// The condenser styles of a rack and the pages they show.
constexpr int32_t COND_AIR = 1, COND_EVAPORATIVE = 2, COND_WATER = 3;
constexpr int32_t FIRST_CASE = 1;
// Objects added to the seeded plant: a third lighting zone and points of every kind.
constexpr int32_t ZONES = 3;
constexpr int32_t POINTS_PER_KIND = 2;
// The subnets of the node database: I/O modules and generic devices.
constexpr uint8_t SUBNET_MODULES = 16, SUBNET_DEVICES = 18;
// The configure type of a tab that takes the type of the page holding it.
constexpr int32_t CFGTYPE_HELD = 20;
// The links to one page that the walk follows.
constexpr size_t LINKS_PER_PAGE = 4;
// Logged points: the sample rate index they are logged at, their creation stamps and the first
// allocated other data point.
constexpr int32_t LOG_RATE = 1;
constexpr int32_t LOGGED_SINCE = 1000;
constexpr int32_t FIRST_ODP = 1;
// A calculated point, and the object kind that selects one for its pages.
constexpr int32_t CALC_POINT = 1;
constexpr int32_t COMBO_CALC_POINT = 14;
// The seeded unit of a generic controller, and the node, address and device slot it is given.
constexpr int32_t GN_HVAC_UNIT = 8, GN_HVAC_POSITION = 14, GN_HVAC_ADDRESS = 24, GN_HVAC_SLOT = 5;
// The second case controller and the second drive (of the second suction group).
constexpr int32_t CC2_POSITION = 15, CC2_ADDRESS = 25, DRIVE2_POSITION = 16, DRIVE2_ADDRESS = 26, DRIVE2_GROUP = 2;
// A second unit of a generic controller, and its node; the control method of such units.
constexpr int32_t GN_HVAC_UNIT2 = 9, GN_HVAC2_POSITION = 17, GN_HVAC2_ADDRESS = 27, HVAC_GENERIC_METHOD = 7;
// The seeded generic meter and a fourth meter of its model, their nodes and the meter model's slot.
constexpr int32_t GN_METER = 2, GN_METER2 = 4, GN_METER_POSITION = 18, GN_METER_ADDRESS = 28, GN_METER2_POSITION = 19,
                  GN_METER2_ADDRESS = 29, GN_METER_SLOT = 6;
// A lighting zone of this type reports its breaker's fault.
constexpr int32_t ZONE_WITH_BREAKER = 0;
// The category words the device world loads its drive with.
constexpr int32_t DRIVE_CATEGORY = DEV_CATEGORY1_DRIVE | DEV_CATEGORY1_PACK;
// The board address of a circuit's valve: board point 1 of node 9, which no other point uses.
constexpr int32_t VALVE_ADDRESS = 200 + 1 * 100 + 9;
constexpr int32_t INPUT_TYPE_CLOSED = 14;   // digi_value_type of an on/off input: "Closed"

// One row of a reply: its attributes and the texts of its choices (value -> text).
struct ROW {
    LIST_ROW attrs;
    std::vector<std::pair<std::string, std::string>> choices;
    std::string Get(const std::string& key) const
    {
        const auto it = attrs.find(key);
        return it == attrs.end() ? std::string() : it->second;
    }
    int32_t Pnum() const
    {
        const std::string p = Get("pnum");
        return p.empty() ? 0 : std::stoi(p);
    }
};

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The indexes a row reads its parameter at, as "[index 1/index 2]".
std::string Indexes(const ROW& r) { return "[" + r.Get("bnum") + "/" + r.Get("over") + "]"; }

std::vector<ROW> Rows_with_choices(const std::string& body)
{
    std::vector<ROW> rows;
    static const std::regex attr("(\\w+)=\"([^\"]*)\"");
    static const std::regex choice("<listdata ([^>]*?)(/>|>([^<]*)</listdata>)");
    size_t at = 0;
    while ((at = body.find("<listitem ", at)) != std::string::npos) {
        const size_t close = body.find('>', at);
        ROW row;
        const std::string head = body.substr(at + 10, close - at - 10);
        for (auto a = std::sregex_iterator(head.begin(), head.end(), attr); a != std::sregex_iterator(); ++a)
            row.attrs[(*a)[1]] = (*a)[2];
        size_t next = close + 1;
        if (body[close - 1] != '/') {
            const size_t end = body.find("</listitem>", close);
            const std::string inner = body.substr(close + 1, end - close - 1);
            for (auto c = std::sregex_iterator(inner.begin(), inner.end(), choice); c != std::sregex_iterator(); ++c) {
                const std::string cattrs = (*c)[1];
                std::smatch v;
                std::string value;
                if (std::regex_search(cattrs, v, std::regex("(datavalue|itemindex)=\"([^\"]*)\"")))
                    value = v[2];
                row.choices.emplace_back(value, (*c)[3].matched ? (*c)[3].str() : std::string());
            }
            next = end;
        }
        rows.push_back(row);
        at = next;
    }
    return rows;
}

int32_t Error_of(const std::string& body)
{
    static const std::regex error("<resp[^>]* error=\"([0-9]+)\"");
    std::smatch m;
    return std::regex_search(body, m, error) ? std::stoi(m[1].str()) : -1;
}

// The page a reply shows (the handle of its tab strip); 0 when it names none.
uint32_t Shown_page(const std::string& body)
{
    static const std::regex address("<tabs[^>]*>\\s*<tableaddress>([0-9]+)</tableaddress>");
    std::smatch m;
    return std::regex_search(body, m, address) ? static_cast<uint32_t>(std::stoul(m[1].str())) : 0;
}

bool Starts_numeric(const std::string& v)
{
    const std::string t = Trim(v);
    const size_t k = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    return k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]));
}

// Whether a value ends in something other than its number (a unit or a word).
bool Has_suffix(const std::string& v)
{
    const std::string t = Trim(v);
    return !t.empty() && !std::isdigit(static_cast<unsigned char>(t.back())) && t.back() != '.';
}

bool Only_digits(const std::string& v)
{
    const std::string t = Trim(v);
    if (t.empty() || t == "-")
        return false;
    for (size_t k = 0; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k])) && !(k == 0 && t[k] == '-'))
            return false;
    return true;
}

// Whether a row's domain names a list of texts (a domain may also name a label's phrase).
bool Names_list(const std::string& domain)
{
    if (domain.empty() || !std::isdigit(static_cast<unsigned char>(domain[0])))
        return false;
    const unsigned long id = std::stoul(domain);
    const LIST_TABLE* list = id != 0 && id < ITEM_LIST_FROM_TABLE ? List_table(static_cast<MMI_ID>(id)) : nullptr;
    return list && list->phrase && list->count > 0;
}

// Whether a parameter is a flag: a whole number that holds 0 or 1 and has no unit, which reads as
// No or Yes (or as the text of its own list).
bool Is_flag(int32_t pnum)
{
    const int32_t type = Db_parm_info(DBI_ELEM_TYPE, pnum);
    return type >= 0 && type != DB_STRING && type != DB_ARRAY && type != DB_FLOAT &&
           Db_parm_info(DBI_MIN, pnum) == 0 && Db_parm_info(DBI_MAX, pnum) == 1 && Xml_parm_unit_index(nullptr, pnum) == 0;
}

// The selection of a request: the object kind (combo), its numbers, set-up or object page.
struct SELECTION {
    int32_t combo = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t isconfigure = 0;
    int32_t c = 0;   // a circuit's case
    // The selection a link row hands the page it opens, as the client sends it.
    std::string parent = std::string();
    int32_t held = 0;     // the configure type a tab of the held type stands for (0: none sent)
    std::string Text() const
    {
        if (!parent.empty())
            return parent;
        if (combo == 0)
            return held ? " old_cfgtype=\"" + std::to_string(held) + "\"" : "";
        return " nodetype=\"255\" combo=\"" + std::to_string(combo) + "\" arg1=\"" + std::to_string(a) +
               "\" arg2=\"" + std::to_string(b) + "\"" + (c ? " arg3=\"" + std::to_string(c) + "\"" : "") +
               " isconfigure=\"" + std::to_string(isconfigure) + "\"";
    }
    std::string Name() const
    {
        if (!parent.empty())
            return "linked:" + parent;
        if (combo == 0)
            return held ? "no object, type " + std::to_string(held) : "no object";
        return "object " + std::to_string(combo) + ":" + std::to_string(a) + (b ? "/" + std::to_string(b) : "");
    }
};

class WebWalk : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        Install_page_catalogue();
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        Largest_plant();
        Input_types();
        Name_pages();
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }

    // The seeded plant of the content tests (two racks, three suction groups, eight HVAC units of
    // every control method, lighting zones, meters, a leak detector, a schedule, logged alarms),
    // the field devices of the device suites (a circuit and a rack of generic nodes, a drive), a
    // third lighting zone and points of every kind.
    void Largest_plant()
    {
        Content_seed_plant();
        Web_devices_install();
        pv::lite_num_of_zones() = ZONES;
        Db_puts("Deli", lite_zone_edited_name, ZONES);
        // Points of every kind, each given a board point with its address and a name.
        pv::mis_oi_count() = pv::mis_ro_count() = pv::mis_si_count() = pv::mis_vo_count() = POINTS_PER_KIND;
        const struct {
            uint16_t assign, name;
            const char* text;
        } kinds[] = {{mis_oi, digi_name, "Door"}, {mis_ro, digi_name, "Fan"}, {mis_si, anlg_name, "Outdoor"},
                     {mis_vo, anlg_name, "Valve"}};
        for (const auto& k : kinds)
            for (int32_t n = 1; n <= POINTS_PER_KIND; ++n) {
                const int32_t point = Plant_point(k.assign, n);
                ASSERT_NE(point, 0) << k.text;
                Db_puts((std::string(k.text) + " " + std::to_string(n)).c_str(), k.name, DB_IDX_POINT, point);
            }
        // A weather report has come in: its rows are labelled by its lines, each line its own.
        Db_putval(1, wthr_time);
        for (int32_t k = 1; k <= WEATHER_ENTRIES; ++k)
            Db_puts(("Clear " + std::to_string(60 + k) + "F").c_str(), wthr_text, k);
        Logged_use();
        Rail_and_floating_suction();
        Controller_files();
        Calculated_point();
        Generic_nodes_with_alarms();
        Wire_status_points();
        Alarm_relay();
        Network_found();
        Object_points();
        Point_inventory();
        Logged_points();
        Logged_node_values();
    }

    // A calculated point as a user enters it, with a line of each kind its pages show: two
    // numbers, their average (an input line), their sum (a datapoint logic line), a weekday
    // schedule, and after the separator the sum as the output (a condition line).
    static void Calculated_point()
    {
        constexpr uint8_t CLS_DIGITAL = 2, CLS_NUMBER = 4, UNITS_DEGF = 7;
        constexpr uint8_t T_ADD = 245;
        constexpr int16_t A_LINE1 = 181, A_TRUE = 195;
        constexpr uint8_t T_LINE2 = 202;
        constexpr uint8_t WEEKDAYS = 0x3E;
        constexpr int16_t OPEN = 800, CLOSE = 1700;
        const CAL_TOKEN lines[] = {
            {CAL_OP_NUMBER_DEGF, CLS_NUMBER, 350, {0, 0, 0, 0}},
            {CAL_OP_NUMBER_DEGF, CLS_NUMBER, 380, {0, 0, 0, 0}},
            {CAL_OP_AVG, CLS_NUMBER, A_LINE1, {T_LINE2, 0, 0, 0}},
            {CAL_OP_CALC, CLS_NUMBER, A_LINE1, {T_ADD, T_LINE2, 0, 0}},
            {CAL_OP_SCHED, CLS_DIGITAL, OPEN, {0, WEEKDAYS, 0, 0}},
            {CAL_OP_SCHED_PAIR, CLS_DIGITAL, CLOSE, {0, 0, 0, 0}},
            {CAL_OP_SEPARATOR, 0, 0, {0, 0, 0, 0}},
            {CAL_OP_OUT_FIRST + 3, CLS_NUMBER, A_TRUE, {0, 0, 0, 0}},
        };
        Db_putval(UNITS_DEGF, cal_formula_units, CALC_POINT);
        Db_putval(CAL_STYLE_A_GENERIC, cal_formula_style, CALC_POINT);
        Db_puts("Case average", cal_formula_desc, CALC_POINT);
        for (size_t l = 0; l < std::size(lines); ++l)
            std::memcpy(pv::cal_formula_line(CALC_POINT - 1, static_cast<int32_t>(l)), &lines[l], sizeof lines[l]);
    }

    // What use leaves in the logs: beside the seed's active alarms one acknowledged and one
    // acknowledged and cleared, a configured alarm slot, a line of the alarm information log and
    // an entry of the audit trail.
    static void Logged_use()
    {
        constexpr int32_t ACKED = 3, CLEARED = 4, ENTRIES = 5;
        constexpr int32_t ACK_LEVEL_7_ACCOUNT_1 = 0x0701;
        constexpr int32_t TRIPPED = 1700000600;
        Db_putval(ENTRIES, alog_count);
        Db_putval(ENTRIES, alog_cursor);
        for (const int32_t e : {ACKED, CLEARED}) {
            Db_putval(1, alog_lookup, e + 1);
            Db_putval(e == ACKED ? 1 : 0, alog_status, e + 1);
            Db_putval(TRIPPED + e * 60, alog_secs_tripped, e + 1);
            Db_putval(ACK_LEVEL_7_ACCOUNT_1, alog_acknowledge, e + 1);
            Db_putval(TRIPPED + e * 60 + 30, alog_secs_acked, e + 1);
        }
        Db_putval(TRIPPED + CLEARED * 60 + 40, alog_secs_cleared, CLEARED + 1);
        Db_putval(TRIPPED + CLEARED * 60 + 50, alog_secs_man_cleared, CLEARED + 1);
        constexpr ALARM_DEF_NUM SENSOR_HIGH = ALARM_DEF_HI_SENSOR_VALUE;
        constexpr int32_t LEVEL_ABOVE = 2, SLOT = 20;
        Alarm_test_slot({.slot = SLOT, .def = SENSOR_HIGH, .i1 = 1, .i2 = 1, .i3 = 0, .level = LEVEL_ABOVE,
                         .setpoint = 200});
        const char info[] = "Dial-out to the service center answered";
        Alarm_info_text_add(info, static_cast<int32_t>(sizeof info - 1));
        // The trail shows the entries after the one it stands on: two entries show one.
        Audit_text_entry("Store opened", "Doors unlocked", "", "", "");
        Audit_text_entry("Settings reviewed", "Case temperatures checked", "", "", "");
    }

    // A rail heat relay, and every suction group on floating suction (its optimisation view).
    static void Rail_and_floating_suction()
    {
        Db_putval(1, rail_relay_count);
        ASSERT_NE(Plant_point(rail_heat_relay, 1), 0);
        for (const int32_t g : Groups())
            Db_putval(1, rfsg_float_on_type, g);
    }

    // The controller's files: its own connection as its link gives it at start (the device files
    // of the device world are listed on it), and the device list it reads from its device folder.
    static void Controller_files()
    {
        this_uconn = 1;
        ASSERT_TRUE(Install_device_list_entry("QZCC2", "010x", "Case controller", "qzcc2.edf", 1, 1, ""));
        ASSERT_TRUE(Install_device_list_entry("QZP2", "010x", "Pack controller", "qzp2.edf", 2, 0, ""));
    }

    // The generic field nodes serve objects and report alarms: the drive runs the first suction
    // group's drive, the seeded generic HVAC unit has a controller of its own, and the lighting
    // zones watch their breakers, so that their set-up pages and alarm tabs show real rows.
    static void Generic_nodes_with_alarms()
    {
        pv::rfgn_drive(0, 0) = static_cast<uint8_t>(DRIVE_POSITION);
        pv::rfct_num_of_drives(0) = 1;   // the group's one drive (a drive beyond the count is missing)
        ASSERT_EQ(Web_device_load(DRIVE_SLOT, device_file_dir, "qzd102.edf", "QZD-102_010x", DRIVE_CATEGORY, 0,
                                  web_models::Drive("2,\n1, 2, Overcurrent,\n2, 3, Overheat,\n")),
                  DEV_LOAD_OK);
        const std::string alarms = "2,\n1, 2, Supply air high,\n2, 3, Fan failure,\n";
        const std::string rows = web_models::Temp_row(1, "Supply air") + web_models::Temp_row(2, "Return air") +
                                 web_models::Int_row(3, "Cooling stages");
        ASSERT_EQ(Web_device_load(GN_HVAC_SLOT, device_file_dir, "qzh1.edf", "QZH1_010x", DEV_CATEGORY1_HVAC, 0,
                                  web_models::Edf("QZH1", DEV_CATEGORY1_HVAC, 0, 0, rows, 3, "", alarms)),
                  DEV_LOAD_OK);
        WebDevices::Gn_node(GN_HVAC_POSITION, GN_HVAC_ADDRESS, GN_HVAC_SLOT, hvgn_addr, GN_HVAC_UNIT, 0);
        pv::hvgn_addr(GN_HVAC_UNIT - 1) = static_cast<uint8_t>(GN_HVAC_POSITION);
        for (int32_t z = 1; z <= ZONES; ++z)
            pv::lite_zone_type(z - 1) = ZONE_WITH_BREAKER;
        Copy_targets();
        Second_generic_hvac();
        Generic_meters();
    }

    // A second unit run by a generic controller of the first one's model: the units' copy tabs
    // list each other.
    static void Second_generic_hvac()
    {
        pv::hvac_num_of_ahu() = GN_HVAC_UNIT2;
        Db_puts("HVAC 9", hvac_unit_name, GN_HVAC_UNIT2);
        Db_putval(HVAC_GENERIC_METHOD, hvac_cntl_mthd, GN_HVAC_UNIT2);
        WebDevices::Gn_node(GN_HVAC2_POSITION, GN_HVAC2_ADDRESS, GN_HVAC_SLOT, hvgn_addr, GN_HVAC_UNIT2, 0);
        pv::hvgn_addr(GN_HVAC_UNIT2 - 1) = static_cast<uint8_t>(GN_HVAC2_POSITION);
    }

    // The seeded generic meter has a node of a meter model, and a fourth meter of the same model
    // another: their import tabs map the nodes' inputs and their copy tabs list each other.
    static void Generic_meters()
    {
        const std::string rows = web_models::Int_row(1, "Energy kWh") + web_models::Int_row(2, "Demand kW");
        ASSERT_EQ(Web_device_load(GN_METER_SLOT, device_file_dir, "qzm1.edf", "QZM1_010x", DEV_CATEGORY1_METER,
                                  0, web_models::Edf("QZM1", DEV_CATEGORY1_METER, 0, 0, rows, 2, "")),
                  DEV_LOAD_OK);
        pv::emon_num_of_meters() = GN_METER2;
        pv::emon_is_an_emon(GN_METER2 - 1) = pv::emon_is_an_emon(GN_METER - 1);
        const int32_t meters[][3] = {{GN_METER, GN_METER_POSITION, GN_METER_ADDRESS},
                                     {GN_METER2, GN_METER2_POSITION, GN_METER2_ADDRESS}};
        for (const auto& [meter, position, address] : meters) {
            WebDevices::Gn_node(position, address, GN_METER_SLOT, emgn_addr, meter, 0);
            pv::emgn_addr(meter - 1) = static_cast<uint8_t>(position);
        }
    }

    // A second node of the case controller's and of the drive's model, each serving an object of
    // its kind (the generic circuit's second case, the second suction group's drive): the copy
    // tabs list them as targets.
    static void Copy_targets()
    {
        WebDevices::Gn_node(CC2_POSITION, CC2_ADDRESS, CC_SLOT, rfgn_addr, CC_SG, CC_CT);
        pv::raw::rfgn_addr(CC_SG - 1, CC_CT - 1, 1) = static_cast<uint8_t>(CC2_POSITION);
        WebDevices::Gn_node(DRIVE2_POSITION, DRIVE2_ADDRESS, DRIVE_SLOT, rfgn_drive, DRIVE2_GROUP, 1);
        pv::rfgn_drive(DRIVE2_GROUP - 1, 0) = static_cast<uint8_t>(DRIVE2_POSITION);
        pv::rfct_num_of_drives(DRIVE2_GROUP - 1) = 1;
    }

    // The points the status tabs show beside one another, wired on the first HVAC unit, suction
    // group, rack and circuit, so that the walk reads each point row under its point's name: the
    // unit's return and supply air sensors and its coils' leaving air, the group's suction and
    // desuperheat points, the condenser's temperatures and the circuit's refrigeration relay,
    // defrost relay, and another circuit's valve.
    void Wire_status_points()
    {
        const int32_t group = pv::refr_sctn_grp_index(0, 0), rack = 1, unit = 1, circuit = 1;
        const auto wire = [](uint16_t assign, auto... idx) { ASSERT_NE(Plant_point(assign, idx...), 0) << assign; };
        for (int32_t n = 1; n <= 2; ++n) {
            wire(hvac_return_air_snsr, unit, n);
            wire(hvac_supply_air_snsr, unit, n);
            wire(hvcl_coil_temp, unit, n);
        }
        for (uint16_t p : {rfsg_sctn_psi, rfsg_current_sctn_temp, rfsg_despht_temp, rfsg_despht_in, rfsg_despht_out,
                           rfsg_despht_relay})
            wire(p, group);
        for (uint16_t p : {rfcd_cond_temp, rfcd_inlet_temp, rfcd_dleg_temp})
            wire(p, rack);
        for (uint16_t p : {rfct_temp_cntl, rfct_defr})
            wire(p, group, circuit);
        // A circuit that holds its temperature with a valve rather than a relay, the next group's,
        // at an address of its own: the next free one of its kind is refused on this plant.
        ASSERT_NE(Plant_point_at(VALVE_ADDRESS, rfct_temp_cntl_vo, pv::refr_sctn_grp_index(0, 1), circuit), 0);
    }

    // The on/off inputs have their value type, as a point set up has, so that their type rows
    // show a choice (a point not set up shows none).
    static void Input_types()
    {
        for (int32_t n = 1; n <= POINTS_PER_KIND; ++n)
            ASSERT_EQ(Db_putval(INPUT_TYPE_CLOSED, digi_value_type, DB_IDX_POINT, Db_getval(mis_oi, n)), DB_AOK) << n;
    }

    // Points of the first object of each kind a set-up page edits, which the I/O address page
    // under it lists: the first zone's relay, shutdown input and dimmer, the
    // first meter's pulse input and node, the first rack's inverter and the first unit's bypass
    // damper.
    static void Object_points()
    {
        ASSERT_NE(Plant_point(lite_zone_relays, 1, 1), 0);
        for (const uint16_t zone_point : {lite_shutdown_input, lite_dimmer})
            ASSERT_NE(Plant_point(zone_point, 1), 0) << zone_point;
        ASSERT_NE(Plant_point(emon_pulse_input, 1), 0);
        ASSERT_NE(Plant_point(emon_addr, 1), 0);
        ASSERT_NE(Plant_point(rfcd_inv, 1), 0);
        ASSERT_NE(Plant_point(hvac_bypass_damper, 1), 0);
    }

    // What the last scan of the network found: two generic devices on the device subnet, and two
    // I/O modules answering at one address (the network's duplicates).
    static void Network_found()
    {
        const struct {
            uint8_t subnet, address;
            const char* model;
            const char* version;
        } found[] = {{SUBNET_DEVICES, 7, "QZCC2", "0102"},
                     {SUBNET_DEVICES, 3, "QZP2", "0100"},
                     {SUBNET_MODULES, 5, "", ""},
                     {SUBNET_MODULES, 5, "", ""}};
        pv::ndb_no_nodes() = static_cast<uint8_t>(std::size(found));
        for (size_t i = 0; i < std::size(found); ++i) {
            pv::set::ndb_subnet(static_cast<int32_t>(i), found[i].subnet);
            pv::set::ndb_addr(static_cast<int32_t>(i), found[i].address);
            Db_puts(found[i].model, ndb_generic_model_id, static_cast<int32_t>(i) + 1);
            Db_puts(found[i].version, ndb_generic_model_version, static_cast<int32_t>(i) + 1);
        }
    }

    // The first alarm relay of the alarm outputs, named (the alarm configuration lists its point).
    static void Alarm_relay()
    {
        const int32_t relay = Plant_point(glob_alarm_relay, 1);
        ASSERT_NE(relay, 0);
        Db_puts("Alarm horn", digi_name, DB_IDX_POINT, relay);
    }

    // History logs one point of every kind and the first other data point: the history selection
    // page lists the logged ones of each kind.
    static void Logged_points()
    {
        const struct {
            uint16_t assign, value;
            BDPT_KIND kind;
        } logged[] = {{mis_oi, digi_current_value, BDPT_KIND_OI}, {mis_ro, digi_current_value, BDPT_KIND_RO},
                      {mis_si, anlg_current_value, BDPT_KIND_SI}, {mis_vo, anlg_current_value, BDPT_KIND_VO}};
        int32_t stamp = LOGGED_SINCE;
        for (const auto& l : logged)
            ASSERT_EQ(Hist_ldp_create(l.value, Bdpt_kind_number(l.kind), LOG_RATE, Db_getval(l.assign, 1), 0, 0, ++stamp, 0), 1);
        ASSERT_GT(Db_getval(odp_num_of_allocated_odps), 0);
        ASSERT_EQ(Hist_ldp_create(FIRST_ODP, HIST_KIND_PARAM, LOG_RATE, 0, 0, 0, ++stamp, 0), 1);
    }

    // History logs a value of a meter and of a generic node: the first meter's load under the
    // meter kind, the first generic HVAC controller's supply air under its node (its record
    // written as a stored history configuration holds it: the history task takes a generic
    // node's value only from a device library).  The history selection page lists them on its
    // Energy and Controllers tabs.
    static void Logged_node_values()
    {
        const int32_t meter_node = Db_getval(emon_addr, 1);
        ASSERT_GE(meter_node, 1);
        ASSERT_EQ(Hist_ldp_create(octl_emon_cur_kw, Bdpt_kind_number(BDPT_KIND_EM), LOG_RATE, meter_node, 0, 0, LOGGED_SINCE + 10, 0), 1);
        constexpr int32_t SUPPLY_AIR_PARM = 1, TENTHS = 2;
        int32_t ldp = 1;
        while (Db_getval(hist_ldp_create_time, ldp) != 0)
            ++ldp;
        Db_putval(LOGGED_SINCE + 11, hist_ldp_create_time, ldp);
        Db_putval(LOG_RATE, hist_ldp_samp_rate, ldp);
        Db_putval(Bdpt_kind_number(BDPT_KIND_GN), hist_ldp_node_type, ldp);
        Db_putval(TENTHS, hist_ldp_data_type, ldp);
        Db_putval(octl_generic_value, hist_ldp_param_num, ldp);
        const int32_t args[] = {GN_HVAC_POSITION, 0, SUPPLY_AIR_PARM};
        for (int32_t k = 0; k < 3; ++k)
            Db_putval(args[k], hist_ldp_param_args, ldp, k + 1);
        Db_putval(Db_getval(hist_num_of_ldps) + 1, hist_num_of_ldps);
    }

    // The inventory of boards, nodes and points, rebuilt from the address tables as the program
    // rebuilds it once its database has started (the rebuild is refused before): the node lists
    // and the point lists of a group read it.
    static void Point_inventory()
    {
        const auto started = dbparm.bNewDB;
        dbparm.bNewDB = 1;
        Db_rebuild_node_points();
        dbparm.bNewDB = started;
    }

    // Names of the pages: the role the engine knows a page by, else its tab strip.
    void Name_pages()
    {
        const WEB_CATALOGUE& c = *web_catalogue;
        page_names.assign(static_cast<size_t>(c.page_count) + 1, "");
        const auto name = [&](const PAGE_DEF* page, const std::string& role) {
            const uint32_t h = Page_handle(page);
            if (h && page_names[h].empty())
                page_names[h] = role;
        };
        static const char* const BY_NAME[9] = {"circuit",          "generic circuit", "alarms",
                                               "alarm routing",    "configuration",   "file management",
                                               "messages",         "alarm status",    "calibration"};
        for (int32_t k = 0; k < 9; ++k)
            name(c.by_name[k], BY_NAME[k]);
        const std::pair<const PAGE_DEF* const*, const char*> pairs[] = {
            {c.air_condenser, "air condenser"},     {c.evap_condenser, "evaporative condenser"},
            {c.water_condenser, "water condenser"}, {c.suction_group, "suction group"},
            {c.generic_pack, "generic pack"},       {c.circuit, "circuit"},
            {c.generic_circuit, "generic circuit"}, {c.hvac, "HVAC unit"},
            {c.generic_hvac, "generic HVAC"},       {c.leak, "leak detector"},
            {c.leak_zone, "leak zone"},             {c.generic_drive, "generic drive"},
        };
        for (const auto& [pages, role] : pairs) {
            name(pages[0], role);
            name(pages[1], std::string(role) + " set-up");
        }
        static const char* const POINTS[4] = {"on/off input", "relay output", "sensor", "variable output"};
        for (int32_t k = 0; k < 4; ++k) {
            name(c.point_pages[k], POINTS[k]);
            name(c.point_detail_pages[k], std::string(POINTS[k]) + " point");
        }
        name(c.lighting_zone_page, "lighting zone");
        name(c.energy_meter_page, "energy meter");
        name(c.rail_page, "rail");
        name(c.io_address_page, "I/O addresses");
        name(c.history_config_page, "history configuration");
        name(c.history_select_page, "history select");
        name(c.history_other_page, "history other");
        name(c.schedules_page, "schedules");
        for (int32_t p = 1; p <= c.page_count; ++p)
            if (page_names[static_cast<size_t>(p)].empty()) {
                const PAGE_DEF* page = c.pages[p - 1];
                std::string strip;
                for (uint32_t s = 0; s < page->tab_count && s < PAGE_TAB_SLOTS; ++s)
                    strip += (s ? "|" : "") + std::string(Phrase_text(page->tab_labels[s]));
                page_names[static_cast<size_t>(p)] = "[" + strip + "]";
            }
    }

    // The object kind a page's tab shows: the tab's own, that of its configure type, else that of
    // the object page pair the page belongs to (isconfigure 1 for the second of the pair).
    // A tab read without an object, and with the first object of its kind where it has one (its
    // kind in *combo when asked).
    std::vector<SELECTION> Unselected_and_first(const PAGE_DEF* page, int32_t slot, int32_t* combo = nullptr) const
    {
        int32_t isconfigure = 0;
        const int32_t kind = Combo_of(page, slot, &isconfigure);
        if (combo)
            *combo = kind;
        std::vector<SELECTION> objects{SELECTION{}};
        if (kind != 0) {
            SELECTION beyond;
            const std::vector<SELECTION> all = Objects(kind, isconfigure, &beyond);
            if (!all.empty())
                objects.push_back(all.front());
        }
        return objects;
    }
    int32_t Combo_of(const PAGE_DEF* page, int32_t slot, int32_t* isconfigure) const
    {
        const WEB_CATALOGUE& c = *web_catalogue;
        *isconfigure = 0;
        int32_t pair_combo = 0;
        const std::pair<const PAGE_DEF* const*, int32_t> pairs[] = {
            {c.air_condenser, 1},   {c.evap_condenser, 1}, {c.water_condenser, 1}, {c.suction_group, 2},
            {c.generic_pack, 2},    {c.circuit, 4},        {c.generic_circuit, 4}, {c.hvac, 6},
            {c.generic_hvac, 6},    {c.leak, 13},          {c.leak_zone, 13},      {c.generic_drive, 24},
        };
        for (const auto& [pages, combo] : pairs)
            for (int32_t k = 0; k < 2; ++k)
                if (pages[k] == page && !pair_combo) {
                    *isconfigure = k;
                    pair_combo = combo;
                }
        const TAB_DEF* tab = page->tabs[slot];
        if (!tab->items && tab->count >= DYN_CALC_FORMULA_EDITOR && tab->count <= DYN_CALC_INPUT_LINES)
            return COMBO_CALC_POINT;
        if (tab->combo)
            return tab->combo;
        if (const int32_t combo = Tab_combo(page->tab_types[slot]))
            return combo;
        if (pair_combo)
            return pair_combo;
        for (int32_t k = 0; k < 4; ++k)
            if (c.point_pages[k] == page)
                return 15 + k;
        if (page == c.lighting_zone_page)
            return 7;
        if (page == c.energy_meter_page)
            return 9;
        return 0;
    }
    // The condenser style whose pages a page is one of; 0 for any other page.
    int32_t Condenser_style(const PAGE_DEF* page) const
    {
        const WEB_CATALOGUE& c = *web_catalogue;
        for (int32_t k = 0; k < 2; ++k) {
            if (page == c.air_condenser[k])
                return COND_AIR;
            if (page == c.evap_condenser[k])
                return COND_EVAPORATIVE;
            if (page == c.water_condenser[k])
                return COND_WATER;
        }
        return 0;
    }
    // The condenser style of the rack that holds a suction group (air for any but the other two).
    static int32_t Rack_style(int32_t group)
    {
        for (int32_t r = 0; r < pv::refr_num_of_racks(); ++r)
            for (int32_t k = 0; k < pv::refr_num_of_sctn_grps_per_rack(r); ++k)
                if (pv::refr_sctn_grp_index(r, k) == group) {
                    const int32_t style = Db_getval(rfcd_cond_style, r + 1);
                    return style == COND_EVAPORATIVE || style == COND_WATER ? style : COND_AIR;
                }
        return 0;
    }
    // The configure types of the tabs and the object kinds they select.
    static int32_t Tab_combo(int32_t type)
    {
        switch (type) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 4;
        case 4: return 5;
        case 5: return 6;
        case 7: return 7;
        case 8: return 8;
        case 9: return 9;
        case 12: return 13;
        case 18: return 24;
        default: return 0;
        }
    }

    // The plant's suction groups, in rack order.
    static std::vector<int32_t> Groups()
    {
        std::vector<int32_t> groups;
        for (int32_t r = 0; r < pv::refr_num_of_racks(); ++r)
            for (int32_t k = 0; k < pv::refr_num_of_sctn_grps_per_rack(r); ++k)
                groups.push_back(pv::refr_sctn_grp_index(r, k));
        return groups;
    }
    static std::vector<int32_t> Range(int32_t count)
    {
        std::vector<int32_t> out;
        for (int32_t k = 1; k <= count; ++k)
            out.push_back(k);
        return out;
    }
    // Every object of a kind the plant has, and one beyond its count.
    static std::vector<SELECTION> Objects(int32_t combo, int32_t isconfigure, SELECTION* beyond)
    {
        std::vector<SELECTION> out;
        const auto one = [&](int32_t a, int32_t b = 0) { out.push_back(SELECTION{combo, a, b, isconfigure}); };
        const std::vector<int32_t> groups = Groups();
        *beyond = SELECTION{combo, 0, 0, isconfigure};
        switch (combo) {
        case 1:
        case 2:
        case 26:
            for (int32_t g : groups)
                one(g);
            beyond->a = static_cast<int32_t>(groups.size()) + 1;
            break;
        case 24:   // the drive of the device world, on the first group
            one(1, 1);
            beyond->a = static_cast<int32_t>(groups.size()) + 1;
            beyond->b = 1;
            break;
        case 4:
        case 5:
            // A circuit is shown with its first case, as the LCD opens it.
            for (int32_t g : groups)
                for (int32_t ct = 1; ct <= pv::rfct_num_of_circuits(g - 1); ++ct)
                    out.push_back(SELECTION{combo, g, ct, isconfigure, FIRST_CASE});
            beyond->a = groups.front();
            beyond->b = pv::rfct_num_of_circuits(groups.front() - 1) + 1;
            break;
        case 6:
            for (int32_t u : Range(pv::hvac_num_of_ahu()))
                one(u);
            beyond->a = pv::hvac_num_of_ahu() + 1;
            break;
        case 7:
            for (int32_t z : Range(pv::lite_num_of_zones()))
                one(z);
            beyond->a = pv::lite_num_of_zones() + 1;
            break;
        case 8:
            for (int32_t s : Range(pv::gsp_count()))
                one(s);
            beyond->a = pv::gsp_count() + 1;
            break;
        case 9:
            for (int32_t m : Range(pv::emon_num_of_meters()))
                one(m);
            beyond->a = pv::emon_num_of_meters() + 1;
            break;
        case 13:
            for (int32_t d : Range(pv::glob_leak_number_of_detectors()))
                one(d);
            beyond->a = pv::glob_leak_number_of_detectors() + 1;
            break;
        case 15:
        case 16:
        case 17:
        case 18:
            for (int32_t p : Range(POINTS_PER_KIND))
                one(p);
            beyond->a = POINTS_PER_KIND + 1;
            break;
        case COMBO_CALC_POINT:   // its slots are not counted: none lies beyond
            one(CALC_POINT);
            beyond->combo = 0;
            break;
        default:
            beyond->combo = 0;
            break;
        }
        return out;
    }

    // The configure type a page's slot stands for, for the tabs below it: its own, else that of
    // the first tab of its page that has one (the set-up page's object), as the client holds it.
    static int32_t Held_type(const PAGE_DEF* page, int32_t slot)
    {
        const auto own = [](int32_t type) { return type != 0 && type != CFGTYPE_HELD; };
        if (own(page->tab_types[slot]))
            return page->tab_types[slot];
        for (uint32_t k = 0; k < page->tab_count && k < PAGE_TAB_SLOTS; ++k)
            if (own(page->tab_types[k]))
                return page->tab_types[k];
        return 0;
    }
    // The selections without an object a tab is read with: none, or for a tab of the held type one
    // per configure type of the pages that hold its page.
    std::vector<SELECTION> Plain_selections(const PAGE_DEF* page, int32_t slot) const
    {
        if (page->tab_types[slot] != CFGTYPE_HELD)
            return {SELECTION{}};
        std::set<int32_t> types;
        const WEB_CATALOGUE& c = *web_catalogue;
        for (int32_t p = 0; p < c.page_count; ++p)
            for (int32_t k = 0; k < static_cast<int32_t>(c.pages[p]->tab_count) && k < PAGE_TAB_SLOTS; ++k)
                if (c.pages[p]->subpages[k] == page && !c.pages[p]->tabs[k])
                    types.insert(Held_type(c.pages[p], k));
        if (types.empty())
            return {SELECTION{}};
        std::vector<SELECTION> out;
        for (const int32_t t : types) {
            SELECTION s;
            s.held = t;
            out.push_back(s);
        }
        return out;
    }

    std::string Read(uint32_t handle, int32_t slot, const SELECTION& s)
    {
        ++requests;
        const PAGE_DEF* page = Page_of_handle(handle);
        const int32_t type = Xml_kr_cfgtype_out(page->tab_types[slot]);
        return Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" + std::to_string(handle) +
                    "\" index=\"" + std::to_string(slot) + "\" configuretype=\"" + std::to_string(type) + "\"" +
                    s.Text() + "/>");
    }

    void Fault(FAULT_KIND kind, uint32_t handle, const std::string& tab, const SELECTION& s, int32_t row,
               int32_t pnum, const std::string& what)
    {
        const std::string& page = page_names[handle];
        ++counts[kind];
        const int32_t def = pnum ? Db_parm_index(pnum) : -1;
        faults.push_back(page + " / " + tab + " (" + s.Name() + ") row " + std::to_string(row) + " " +
                         std::to_string(pnum) + (def >= 0 ? " " + std::string(Db_parm_name(def)) : "") + ": " +
                         KIND_NAMES[kind] + (what.empty() ? "" : " (" + what + ")"));
    }

    // What a reply is held to: only its names (a tab of an object read without one), or every
    // rule, read without an object (a tab of no object) or with one.
    enum CHECK { NAMES_ONLY, ALL_PLAIN, ALL_OBJECT };
    void Check_rows(uint32_t handle, const TAB_DEF* tab, const std::string& tab_name, const SELECTION& s,
                    const std::string& body, CHECK check)
    {
        const bool plain = check != ALL_OBJECT;
        const std::vector<ROW> rows = Rows_with_choices(body);
        Collect_links(rows);
        const std::string placeholder = Phrase_text(FPH_No_data__or_not_authorized_);
        if (rows.empty() || (rows.size() == 1 && Trim(rows[0].Get("name")) == placeholder)) {
            bool ok = false;
            for (size_t k = 0; k < std::size(RIGHTLY_EMPTY); ++k) {
                const EMPTY_OK& e = RIGHTLY_EMPTY[k];
                const bool excused = page_names[handle] == e.page && tab_name == e.tab && (!e.object || s.Name() == e.object);
                ok |= excused;
                excused_ok[k] |= excused;
            }
            for (size_t k = 0; k < std::size(RIGHTLY_EMPTY_UNDER); ++k) {
                const EMPTY_UNDER& e = RIGHTLY_EMPTY_UNDER[k];
                const bool excused = page_names[handle] == e.page && tab_name == e.tab && s.held == e.held;
                ok |= excused;
                excused_under[k] |= excused;
            }
            // A page that link rows open is judged by what it shows for them (below).
            if (!ok && check == ALL_PLAIN)
                plain_empty.push_back({handle, tab_name});
            else if (!ok && check != NAMES_ONLY)
                Fault(EMPTY_TAB, handle, tab_name, s, 0, 0, "");
            return;
        }
        const bool files = !tab->items && tab->count == DYN_NODE_FILE_LIST;
        // (An alarm log entry is an editable row named by its number alone: no blank line.)
        if (const ROW& last = rows.back(); last.Pnum() == 0 && last.Get("editable") != "1" &&
                                           Trim(last.Get("name")).empty() && Trim(last.Get("value")).empty())
            Fault(BLANK_END, handle, tab_name, s, static_cast<int32_t>(rows.size()), 0, "");
        // A label counts as repeated within its section: under the same heading and the same
        // rows of smaller indent ("Stage 2" above "Pre delay").
        std::map<std::string, int32_t> seen;
        std::string heading;
        std::vector<std::string> parents;
        for (size_t k = 0; k < rows.size(); ++k) {
            const ROW& r = rows[k];
            const int32_t pnum = r.Pnum();
            const int32_t n = static_cast<int32_t>(k) + 1;
            const std::string name = Trim(r.Get("name"));
            const std::string indent_text = r.Get("indent");
            const size_t indent = indent_text.empty() ? 0 : static_cast<size_t>(std::stoi(indent_text));
            parents.resize(indent);
            std::string section = heading;
            for (const std::string& up : parents)
                section += "/" + up;
            parents.push_back(name);
            if (pnum == 0) {
                if (indent == 0) {
                    heading = name;
                    parents.clear();
                }
                continue;
            }
            ++setting_rows;
            if (name.empty()) {
                if (!(pnum == wthr_text && r.Get("over") == std::to_string(WEATHER_BLANK_ROW)))
                    Fault(plain ? PLAIN_NO_NAME : NO_LABEL, handle, tab_name, s, n, pnum, "");
                continue;
            }
            if (check == NAMES_ONLY)
                continue;
            if (check == ALL_OBJECT)
                object_rows[pnum] = r;
            const std::string value = r.Get("value");
            const std::string units = Trim(r.Get("units"));
            const std::string token = r.Get("token");
            // A number of a unit class carries its unit whatever kind of row shows it (a status
            // row as much as a setting); a time or a date is no such number.
            const bool timed = token == "9" || token == "10" || token == "11" || token == "13";
            // A number row's editor keeps the number of its value and takes the unit from the
            // row's unit: a unit written into the value is lost there.
            const bool number_row = token == "6" || token == "7";
            if (number_row && units.empty() && Starts_numeric(value) && Has_suffix(value))
                Fault(UNIT_IN_VALUE, handle, tab_name, s, n, pnum, "\"" + value + "\"");
            if (!timed && Starts_numeric(value)) {
                const uint8_t code = Xml_parm_unit_index(nullptr, pnum);
                const std::string unit_text = code ? Trim(List_entry_text(LIS_UNITS, code)) : "";
                if (!unit_text.empty() && units.empty() && !Has_suffix(value))
                    Fault(NO_UNIT, handle, tab_name, s, n, pnum, "\"" + value + "\", unit " + unit_text);
                if (!units.empty() && Has_suffix(value) && Trim(value).size() >= units.size() &&
                    Trim(value).compare(Trim(value).size() - units.size(), units.size(), units) == 0)
                    Fault(UNIT_TWICE, handle, tab_name, s, n, pnum, "\"" + value + "\" beside \"" + units + "\"");
            }
            // A value of a list (the row's domain names one, or its parameter has one) shows its
            // text, never its code.
            if (Only_digits(value) && (Names_list(r.Get("domain")) || Db_list_id_of(pnum, 1) != 0 || Is_flag(pnum)))
                Fault(NO_LIST_TEXT, handle, tab_name, s, n, pnum, "code \"" + Trim(value) + "\" of its list");
            else if ((token == "4" || token == "5") && !r.choices.empty()) {
                if (Trim(value).empty() || Only_digits(value))
                    Fault(NO_LIST_TEXT, handle, tab_name, s, n, pnum, "value \"" + value + "\"");
                int32_t blank = 0;
                for (const auto& c : r.choices)
                    blank += Trim(c.second).empty();
                if (blank)
                    Fault(NO_LIST_TEXT, handle, tab_name, s, n, pnum,
                          std::to_string(blank) + " of " + std::to_string(r.choices.size()) + " choices");
            }
            const std::string key = section + "/" + name;
            if (!files && seen.count(key))
                Fault(REPEATED_LABEL, handle, tab_name, s, n, pnum,
                      "\"" + name + "\" " + Indexes(r) + " as row " + std::to_string(seen[key]) + " " +
                          Indexes(rows[static_cast<size_t>(seen[key] - 1)]));
            seen.emplace(key, n);
        }
    }

    // Calls fn(page, slot) for every tab of items or of a dynamic type of every page.
    template <typename FN>
    static void Each_tab(FN fn)
    {
        const WEB_CATALOGUE& c = *web_catalogue;
        for (int32_t p = 0; p < c.page_count; ++p)
            for (int32_t slot = 0; slot < static_cast<int32_t>(c.pages[p]->tab_count) && slot < PAGE_TAB_SLOTS; ++slot)
                if (c.pages[p]->tabs[slot])
                    fn(c.pages[p], slot);
    }

    // The labels of a page's tab (by its label) read for an object, as the walk reads it; with a
    // configure type when one is given.
    static std::vector<std::string> Tab_labels(const PAGE_DEF* page, const char* tab, const SELECTION& s,
                                               int32_t configuretype = 0)
    {
        for (int32_t slot = 0; slot < static_cast<int32_t>(page->tab_count) && slot < PAGE_TAB_SLOTS; ++slot) {
            if (std::string(Phrase_text(page->tab_labels[slot])) != tab)
                continue;
            const std::string cfg = configuretype ? " configuretype=\"" + std::to_string(configuretype) + "\"" : "";
            const std::string body = Ask("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" +
                                         std::to_string(Page_handle(page)) + "\" index=\"" + std::to_string(slot) +
                                         "\"" + s.Text() + cfg + "/>");
            std::vector<std::string> labels;
            for (const ROW& r : Rows_with_choices(body))
                labels.push_back(Trim(r.Get("name")));
            return labels;
        }
        ADD_FAILURE() << "no tab " << tab;
        return {};
    }

    // The link rows of the replies: each opens a page with the selection the client sends for it
    // (the row's parameter, indexes, group and position as its parent, its list position apart from
    // the object kind of the selection).  A page is
    // walked for the first LINKS_PER_PAGE different links to it.
    void Collect_links(const std::vector<ROW>& rows)
    {
        for (const ROW& r : rows) {
            const std::string address = r.Get("listtabaddr");
            if (address.empty() || address == "0")
                continue;
            const uint32_t target = static_cast<uint32_t>(std::stoul(address));
            const std::string parent = " useparent=\"1\" parentpnum=\"" + r.Get("pnum") + "\" parentbnum=\"" +
                                       r.Get("bnum") + "\" parentgroup=\"" + r.Get("group") +
                                       "\" parentlistindex=\"" + r.Get("listindex") + "\" calptindex=\"" +
                                       r.Get("calptindex") + "\" listcombo=\"" + r.Get("combo") + "\"";
            std::set<std::string>& known_links = links[target];
            if (known_links.size() < LINKS_PER_PAGE)
                known_links.insert(parent);
        }
    }
    // The tabs of a page a link opens, and of its sub-pages, read with the link's selection.
    void Walk_links()
    {
        for (const auto& [target, parents] : links) {
            const PAGE_DEF* page = Page_of_handle(target);
            if (!page)
                continue;
            for (const std::string& parent : parents) {
                SELECTION s;
                s.parent = parent;
                Walk_linked_page(page, s);
            }
        }
        for (const auto& [handle, tab_name] : plain_empty)
            if (!links.count(handle))
                Fault(EMPTY_TAB, handle, tab_name, SELECTION{}, 0, 0, "");
    }
    void Walk_linked_page(const PAGE_DEF* page, const SELECTION& s)
    {
        const uint32_t handle = Page_handle(page);
        for (int32_t slot = 0; slot < static_cast<int32_t>(page->tab_count) && slot < PAGE_TAB_SLOTS; ++slot) {
            const TAB_DEF* tab = page->tabs[slot];
            if (!tab) {
                if (const PAGE_DEF* sub = page->subpages[slot]; sub && sub != page) {
                    links.try_emplace(Page_handle(sub));
                    Walk_linked_page(sub, s);
                }
                continue;
            }
            const std::string body = Read(handle, slot, s);
            if (Error_of(body) != 0)
                continue;
            EXPECT_EQ(Page_of_handle(Shown_page(body)), page) << page_names[handle] << " opened " << s.Name();
            ++linked_reads;
            Check_rows(handle, tab, Phrase_text(page->tab_labels[slot]), s, body, ALL_OBJECT);
        }
    }

    std::vector<std::string> page_names;
    // Which entries of the lists of rightly empty tabs excused a tab of the walk.
    std::array<bool, std::size(RIGHTLY_EMPTY)> excused_ok{};
    std::array<bool, std::size(RIGHTLY_EMPTY_UNDER)> excused_under{};
    std::map<uint32_t, std::set<std::string>> links;
    std::vector<std::pair<uint32_t, std::string>> plain_empty;   // tabs without rows read without an object
    int32_t linked_reads = 0;
    std::array<int32_t, FAULT_KINDS> counts{};
    std::vector<std::string> faults;
    // The rows of an object's page by parameter, as the walk read them last.
    std::map<int32_t, ROW> object_rows;
    int32_t requests = 0, setting_rows = 0, tabs = 0, object_reads = 0, other_page_reads = 0, refused_reads = 0,
            beyond_reads = 0;
};
}  // namespace

namespace {
// A row an engineer reads first on an object's pages: its parameter, the object its page shows
// (none: a page of no object), and the unit code its value shows with (0: a coded value, shown by
// its list text).
struct FIRST_ROW {
    uint16_t pnum;
    int32_t combo;
    int32_t unit;
    uint16_t index1 = 0;   // the point parameter of a point's value; 0: any row of the parameter
};
constexpr int32_t COMBO_GROUP = 2, COMBO_RACK = 1, COMBO_METER = 9, COMBO_SENSOR = 17, COMBO_NONE = 0,
                  COMBO_CIRCUIT_PAGE = 5, COMBO_ZONE_PAGE = 7, COMBO_LEAK = 13, COMBO_SCHEDULE = 8;
constexpr FIRST_ROW FIRST_ROWS[] = {
    {rfsg_algo_sctn_status, COMBO_GROUP, 0},   {rfsg_algo_reference, COMBO_GROUP, UNIT_PSI},
    {rfsg_superheat, COMBO_GROUP, UNIT_DEGFD},   {rfsg_night_setbk_active, COMBO_GROUP, 0},
    {rfcd_algo_status, COMBO_RACK, 0},          {octl_emon_acc_kwh, COMBO_METER, UNIT_KWH},
    {anlg_value_type, COMBO_SENSOR, 0},         {refr_refrigerant, COMBO_NONE, 0},
    {refr_mntr_phloss_enabl, COMBO_NONE, 0},
    // A condenser's discharge pressure, in the unit of its sensor; its flags and a sensor's
    // failure action by their list texts.
    {anlg_current_value, COMBO_RACK, UNIT_PSI, rfcd_dsch_psi},
    {rfcd_mntr_dleg_temp_sp, COMBO_RACK, 0},    {rfcd_auto_rotate, COMBO_RACK, 0},
    {almn_anlg_sensor_fail_act, COMBO_SENSOR, 0},
    // A group's compressor proof, a sensor's failure alarm, a circuit's shutdown input and the
    // sensor its temperature control follows by their texts; a zone's run times of today and
    // yesterday as hours and minutes.
    {rfcp_proof_type, COMBO_GROUP, 0},         {almm_anlg_sensor_fail, COMBO_SENSOR, 0},
    {rfct_shutdown_oi_type, COMBO_CIRCUIT_PAGE, 0}, {rfct_temp_cntl_method, COMBO_CIRCUIT_PAGE, 0},
    {lite_zstat_runtime_today, COMBO_ZONE_PAGE, 0}, {lite_zstat_runtime_yesterday, COMBO_ZONE_PAGE, 0},
    // A zone's name by its list text and the times it last switched on and off as times of day;
    // the store's suction group letters, shared lighting inputs, IP network and last network scan;
    // a group's compressor drive and suction temperature monitoring; a leak detector's refrigerant.
    {lite_zone_name_type, COMBO_ZONE_PAGE, 0},      {lite_zstat_last_on_time, COMBO_ZONE_PAGE, 0},
    {lite_zstat_last_off_time, COMBO_ZONE_PAGE, 0}, {rfsg_sctn_grps_id, COMBO_NONE, 0},
    {lite_share_photocells, COMBO_NONE, 0},         {lite_zone_share_shtdwn_enabl, COMBO_NONE, 0},
    {ethe_use_internet, COMBO_NONE, 0},             {syst_io_network_status, COMBO_NONE, 0},
    {rfcp_inv_cntl_type, COMBO_GROUP, 0},           {rfsg_mntr_sctn_temp_enabl, COMBO_GROUP, 0},
    {glob_leak_refrig_type, COMBO_LEAK, 0},
};
}  // namespace

// The status and settings rows an engineer looks at first show a coded value by its list text and
// a value of a unit class with its unit, in the units the controller shows: every page and tab
// that holds such a row, for the first object of its kind, in psi and degrees F and in bar and
// degrees C (a suction group's target converted with its unit).
TEST_F(WebWalk, FirstRowsShowCodesByTextAndValuesWithUnits)
{
    const int32_t group = Groups().front();
    constexpr float TARGET_PSI = 100.0f;
    ASSERT_EQ(Db_putfval(TARGET_PSI, rfsg_algo_reference, group), DB_AOK);
    // The condensers' control runs: each shows a status of its own.
    constexpr int32_t MAINTAINING = 2;
    for (int32_t rack = 1; rack <= pv::refr_num_of_racks(); ++rack)
        pv::rfcd_algo_status(rack - 1) = MAINTAINING;
    // The group's first circuit controls its temperature on the second of three sensors; its
    // compressors are proved by current transducers.
    constexpr int32_t CIRCUIT = 1, SENSORS = 3, SECOND_SENSOR = 4, PROOF_CT = 2;
    ASSERT_EQ(Db_putval(SENSORS, rfct_num_of_sensors_per_circ, group, CIRCUIT), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_temp_cntl_enabl, group, CIRCUIT), DB_AOK);
    ASSERT_EQ(Db_putval(SECOND_SENSOR, rfct_temp_cntl_method, group, CIRCUIT), DB_AOK);
    ASSERT_EQ(Db_putval(PROOF_CT, rfcp_proof_type, group), DB_AOK);
    // A zone that has run 2 hours 5 minutes today.
    constexpr int32_t RUN_MINUTES = 125;
    pv::lite_zstat_runtime_today(0) = RUN_MINUTES;
    // It last switched on at 13:10 and off at 07:45 (hours x 100 + minutes); the store has a leak
    // detector.
    constexpr int32_t LAST_ON = 1310, LAST_OFF = 745;
    pv::lite_zstat_last_on_time(0) = LAST_ON;
    pv::lite_zstat_last_off_time(0) = LAST_OFF;
    ASSERT_EQ(Db_putval(1, glob_leak_number_of_detectors), DB_AOK);
    constexpr int32_t PSI = 1, BAR = 2, DEG_F = 3, DEG_C = 4;
    for (const bool metric : {false, true}) {
        Db_putval(metric ? BAR : PSI, syst_mmiunits_pres);
        Db_putval(metric ? DEG_C : DEG_F, syst_mmiunits_temp);
        std::set<uint16_t> found;
        Each_tab([&](const PAGE_DEF* page, int32_t slot) {
            int32_t isconfigure = 0;
            const int32_t combo = Combo_of(page, slot, &isconfigure);
            const bool wanted = std::any_of(std::begin(FIRST_ROWS), std::end(FIRST_ROWS),
                                            [&](const FIRST_ROW& f) { return f.combo == combo; });
            if (!wanted)
                return;
            SELECTION s{combo, combo == COMBO_GROUP || combo == COMBO_CIRCUIT_PAGE ? group : 1,
                        combo == COMBO_CIRCUIT_PAGE ? CIRCUIT : 0, isconfigure};
            if (combo == COMBO_NONE)
                s = SELECTION{};
            const std::string body = Read(Page_handle(page), slot, s);
            const std::string where = page_names[Page_handle(page)] + " / " +
                                      Phrase_text(page->tab_labels[slot]) + (metric ? " (metric)" : "");
            for (const ROW& r : Rows_with_choices(body))
                for (const FIRST_ROW& f : FIRST_ROWS) {
                    if (r.Pnum() != f.pnum || f.combo != combo ||
                        (f.index1 != 0 && r.Get("bnum") != std::to_string(f.index1)))
                        continue;
                    found.insert(f.pnum);
                    const std::string value = Trim(r.Get("value")), name = Trim(r.Get("name"));
                    if (f.pnum == lite_zstat_runtime_today && s.a == 1) {
                        EXPECT_EQ(value, "02:05") << where << ": " << name;
                    }
                    if (f.pnum == rfcp_proof_type && s.a == group) {
                        EXPECT_EQ(value, "CT") << where << ": " << name;
                    }
                    if ((f.pnum == lite_zstat_last_on_time || f.pnum == lite_zstat_last_off_time) && s.a == 1) {
                        EXPECT_NE(value.find(':'), std::string::npos) << where << ": " << name << " " << value;
                    }
                    if (f.unit == 0) {
                        EXPECT_FALSE(Only_digits(value) || value.empty()) << where << ": " << name << " " << value;
                        continue;
                    }
                    int32_t shown = f.unit;
                    if (metric && f.unit == UNIT_PSI)
                        shown = UNIT_BAR;
                    if (metric && (f.unit == UNIT_DEGF || f.unit == UNIT_DEGFD))
                        shown = UNIT_DEGC;
                    char unit[XML_TEXT_SIZE] = {};
                    std::snprintf(unit, sizeof unit, "%s", List_entry_text(XML_LIST_UNITS, shown));
                    Xml_text_to_utf8(unit);
                    EXPECT_EQ(Trim(r.Get("units")), Trim(unit)) << where << ": " << name << " " << value;
                    // 6.9 bar typed back would be 100.05 psi, stored as 100.1: the value shows
                    // the decimals that store it unchanged.
                    if (f.pnum == rfsg_algo_reference) {
                        EXPECT_EQ(value, metric ? "6.897" : "100.0") << where << ": " << name;
                    }
                }
        });
        for (const FIRST_ROW& f : FIRST_ROWS)
            EXPECT_TRUE(found.count(f.pnum)) << "no page shows parameter " << f.pnum;
    }
}

namespace {
// The bytes a parameter keeps, every element of it: what a write must leave as it was.
std::vector<uint8_t> Parameter_bytes(int32_t pnum)
{
    void* storage = nullptr;
    if (Db_parm_info(DBI_STORAGE, pnum, 0, &storage, sizeof storage) != 0 || !storage)
        return {};
    size_t size = static_cast<size_t>(std::max(Db_parm_info(DBI_ELEM_SIZE, pnum), 0));
    for (int32_t d = 1; d <= Db_parm_info(DBI_NUM_DIMS, pnum); ++d)
        size *= static_cast<size_t>(std::max(Db_parm_info(DBI_DIM_COUNT, pnum, d), 1));
    const uint8_t* bytes = static_cast<const uint8_t*>(storage);
    return std::vector<uint8_t>(bytes, bytes + size);
}
}  // namespace

// A setting shown in bar or degrees C and saved as shown stays what it was: every editable number
// row in those units, on every tab, for the first object of each kind (and without one), is
// written back with the number it shows, and its parameter must hold the same tenths after.
// Values chosen where one decimal of bar or of a degree is too coarse: a neutral zone of 2.0 psi
// (0.1 bar would store 1.5), 275.0 psi (19.0 bar, 275.5), 35.0 degrees F (1.7 C, 35.1), 115.0 psi
// (7.9 bar, 114.6), a sensor's offset of 1.0 degree F (0.6 C, 1.1).  Then again with each of
// those settings at its minimum and at its maximum, where a value shown with more decimals than its
// limits once was refused as outside them: every such row is taken.
TEST_F(WebWalk, MetricSettingsSavedAsShownStayUnchanged)
{
    constexpr int32_t BAR = 2, DEG_C = 4;
    ASSERT_EQ(Db_putval(BAR, syst_mmiunits_pres), DB_AOK);
    ASSERT_EQ(Db_putval(DEG_C, syst_mmiunits_temp), DB_AOK);
    const int32_t group = Groups().front();
    // The second rack's condenser is evaporative, its louvers run on the discharge pressure.
    constexpr int32_t EVAP_RACK = 2, ON_DISCHARGE_PSI = 1;
    pv::rfcd_cond_style(EVAP_RACK - 1) = RFCD_COND_STYLE_EVAPORATIVE;
    pv::rfcd_evap_louver_cntl_enabl(EVAP_RACK - 1) = 1;
    pv::rfcd_cntl_sensor_type(EVAP_RACK - 1) = ON_DISCHARGE_PSI;
    const struct {
        const char* what;
        float neutral_zone, high_limit, target_f, cut_in;
    } settings[] = {
        {"between the limits", 2.0f, 275.0f, 35.0f, 115.0f},
        {"at the minimums", 0.1f, 0.0f, -50.0f, 115.0f},
        {"at the maximums", 150.0f, 2300.0f, 100.0f, 115.0f},
    };
    for (const auto& v : settings) {
    SCOPED_TRACE(v.what);
    ASSERT_EQ(Db_putfval(v.neutral_zone, rfsg_neutral_zone_psi, group), DB_AOK);
    ASSERT_EQ(Db_putfval(v.high_limit, rfcd_high_pressure_sp, 1), DB_AOK);
    ASSERT_EQ(Db_putfval(v.target_f, rfct_target_temp, group, 1), DB_AOK);
    ASSERT_EQ(Db_putfval(v.cut_in, rfcd_evap_louver_ci_sp, EVAP_RACK), DB_AOK);
    // Every sensor is offset by 1.0 (0.56 degrees C, 0.069 bar).
    constexpr float OFFSET = 1.0f;
    constexpr int32_t POINTS = 255;
    for (int32_t point = 1; point <= POINTS; ++point)
        Db_putfval(OFFSET, anlg_calibration, DB_IDX_POINT, point);
    auto unit_of = [](int32_t code) {
        char unit[XML_TEXT_SIZE] = {};
        std::snprintf(unit, sizeof unit, "%s", List_entry_text(XML_LIST_UNITS, code));
        Xml_text_to_utf8(unit);
        return Trim(unit);
    };
    const std::set<std::string> metric_units = {unit_of(UNIT_BAR), unit_of(UNIT_DEGC)};
    static const std::regex number("^\\s*(-?[0-9]+(\\.[0-9]+)?)");
    std::set<int32_t> written;
    std::vector<std::string> moved, refused_rows;
    int32_t refused = 0;
    Each_tab([&](const PAGE_DEF* page, int32_t slot) {
        int32_t isconfigure = 0;
        const int32_t combo = Combo_of(page, slot, &isconfigure);
        std::vector<SELECTION> objects{SELECTION{}};
        if (combo != 0) {
            // The first object the page shows (a condenser page the racks of its style).
            SELECTION beyond;
            const int32_t style = Condenser_style(page);
            objects.clear();
            for (const SELECTION& s : Objects(combo, isconfigure, &beyond))
                if (objects.empty() && !(style && combo == 1 && Rack_style(s.a) != style))
                    objects.push_back(s);
        }
        for (const SELECTION& s : objects) {
            const uint32_t handle = Page_handle(page);
            const std::string body = Read(handle, slot, s);
            if (Error_of(body) != 0)
                continue;
            for (const ROW& r : Rows_with_choices(body)) {
                std::smatch m;
                const std::string value = r.Get("value");
                if (r.Get("editable") != "1" || r.Get("enterfunc").empty() || r.Get("enterfunc") == "0" ||
                    r.Get("token") != "7" || !metric_units.count(Trim(r.Get("units"))) ||
                    !std::regex_search(value, m, number))
                    continue;
                const int32_t pnum = r.Pnum();
                const std::vector<uint8_t> before = Parameter_bytes(pnum);
                const std::string shown = m[1];
                const std::string reply = Send(
                    "<cmd action=\"write_list\" tableaddress=\"" + std::to_string(handle) + "\" index=\"" +
                    std::to_string(slot) + "\"" + s.Text() + " enterfunc=\"" + r.Get("enterfunc") + "\" pnum=\"" +
                    r.Get("pnum") + "\" bnum=\"" + r.Get("bnum") + "\" over=\"" + r.Get("over") + "\" token=\"" +
                    r.Get("token") + "\" type=\"" + r.Get("type") + "\" width=\"" + r.Get("width") +
                    "\" domain=\"" + r.Get("domain") + "\" units=\"" + r.Get("units") + "\" ival=\"0\" fval=\"" +
                    shown + "\" value=\"" + shown + "\" acct=\"3\" auth=\"12345\"/>");
                written.insert(pnum);
                if (reply.find("<operation>Success</operation>") == std::string::npos) {
                    ++refused;   // a tab read without its object writes none
                    if (pnum == rfsg_neutral_zone_psi || pnum == rfcd_high_pressure_sp || pnum == rfct_target_temp)
                        refused_rows.push_back(Trim(r.Get("name")) + " (" + std::to_string(pnum) + ") shown " +
                                               shown + " " + Trim(r.Get("units")) + ": " + reply);
                }
                if (Parameter_bytes(pnum) != before)
                    moved.push_back(page_names[handle] + " / " + Phrase_text(page->tab_labels[slot]) + " / " +
                                    Trim(r.Get("name")) + " (" + std::to_string(pnum) + ") shown " + shown + " " +
                                    Trim(r.Get("units")));
            }
        }
    });
    std::string list;
    for (const std::string& m : moved)
        list += m + "\n";
    EXPECT_TRUE(moved.empty()) << moved.size() << " settings moved when saved as shown:\n" << list;
    for (const int32_t pnum : {rfsg_neutral_zone_psi, rfcd_high_pressure_sp, rfct_target_temp, rfcd_evap_louver_ci_sp})
        EXPECT_TRUE(written.count(pnum)) << "no metric row of parameter " << pnum << " was written";
    std::string refusals;
    for (const std::string& m : refused_rows)
        refusals += m + "\n";
    EXPECT_TRUE(refused_rows.empty()) << "refused as shown:\n" << refusals;
    std::printf("Wrote back %zu parameters' metric rows, %d refused.\n", written.size(), refused);
    }
}

// On a 12-hour clock every time of day a tab shows carries its AM or PM, whatever width its row
// has: "01:00" of a schedule stored as 13:00 reads as one in the morning, and its editor then
// starts there.  Every tab, for the first object of each kind and without one.
TEST_F(WebWalk, TimesOfDayShowAmOrPmOnATwelveHourClock)
{
    constexpr int32_t CLOCK_12_HOURS = 0;
    ASSERT_EQ(Db_putval(CLOCK_12_HOURS, syst_mmiunits_time), DB_AOK);
    // The schedule of the seed has one period, switched on at 1:00 PM.
    constexpr int32_t ONE_PM = 1300, BY_TIME = 0;
    ASSERT_EQ(Db_putval(1, gsp_sched_num, 1), DB_AOK);
    ASSERT_EQ(Db_putval(BY_TIME, gsp_sched_ctrl, 1), DB_AOK);
    ASSERT_EQ(Db_putval(ONE_PM, gsp_sched_ontime, 1, 1), DB_AOK);
    static const std::regex time_of_day("^\\s*[0-9]{1,2}:[0-9]{2}");
    static const std::regex marked("^\\s*[0-9]{1,2}:[0-9]{2}\\s*(AM|PM)\\s*$");
    int32_t times = 0;
    std::set<std::string> bare;
    bool one_pm = false;
    Each_tab([&](const PAGE_DEF* page, int32_t slot) {
        std::vector<SELECTION> objects = Unselected_and_first(page, slot);
        // The schedules' page shows the schedule its request names, as the link to it does.
        if (page == web_catalogue->schedules_page)
            objects.push_back(SELECTION{COMBO_SCHEDULE, 1});
        for (const SELECTION& s : objects) {
            const std::string body = Read(Page_handle(page), slot, s);
            for (const ROW& r : Rows_with_choices(body)) {
                const std::string token = r.Get("token"), value = r.Get("value");
                const std::string width = r.Get("width");
                if ((token != "9" && token != "13") || (!width.empty() && std::stoi(width) > 8) ||
                    !std::regex_search(value, time_of_day))
                    continue;
                ++times;
                one_pm |= r.Pnum() == gsp_sched_ontime && Trim(value) == "01:00 PM";
                if (!std::regex_match(value, marked))
                    bare.insert(page_names[Page_handle(page)] + " / " + Phrase_text(page->tab_labels[slot]) + " / " +
                                Trim(r.Get("name")) + " (" + std::to_string(r.Pnum()) + ", width " + width + "): \"" +
                                value + "\"");
            }
        }
    });
    std::string list;
    for (const std::string& b : bare)
        list += b + "\n";
    EXPECT_GT(times, 0);
    EXPECT_TRUE(bare.empty()) << bare.size() << " times of day without AM or PM:\n" << list;
    EXPECT_TRUE(one_pm) << "the schedule's on time is not shown as 01:00 PM";
}

// An HVAC unit's dead bands are temperature differences: in degrees C a 1.8 degrees F band is
// 1.0 (5/9 of it, no 32 taken away), shown with its unit, and a band saved in degrees C is stored
// as its difference in degrees F.
TEST_F(WebWalk, HvacDeadBandsAreTemperatureDifferencesWithTheirUnit)
{
    constexpr int32_t PSI = 1, BAR = 2, DEG_F = 3, DEG_C = 4;
    constexpr int32_t COMBO_HVAC = 6;
    constexpr float ZONE_BAND_F = 1.8f, OUTSIDE_BAND_F = 3.6f;
    for (int32_t u = 1; u <= pv::hvac_num_of_ahu(); ++u)
        ASSERT_EQ(Db_putfval(ZONE_BAND_F, hvac_zone_deadband, u), DB_AOK);
    ASSERT_EQ(Db_putfval(OUTSIDE_BAND_F, hvac_outside_deadband), DB_AOK);
    const struct {
        bool metric;
        const char* zone;
        const char* outside;
        int32_t unit;
    } cases[] = {{false, "1.8", "3.6", UNIT_DEGF}, {true, "1.0", "2.0", UNIT_DEGC}};
    for (const auto& c : cases) {
        ASSERT_EQ(Db_putval(c.metric ? BAR : PSI, syst_mmiunits_pres), DB_AOK);
        ASSERT_EQ(Db_putval(c.metric ? DEG_C : DEG_F, syst_mmiunits_temp), DB_AOK);
        char unit[XML_TEXT_SIZE] = {};
        std::snprintf(unit, sizeof unit, "%s", List_entry_text(XML_LIST_UNITS, c.unit));
        Xml_text_to_utf8(unit);
        std::set<int32_t> seen;
        Each_tab([&](const PAGE_DEF* page, int32_t slot) {
            int32_t isconfigure = 0;
            if (Combo_of(page, slot, &isconfigure) != COMBO_HVAC)
                return;
            SELECTION beyond;
            for (const SELECTION& s : Objects(COMBO_HVAC, isconfigure, &beyond)) {
                const std::string body = Read(Page_handle(page), slot, s);
                for (const ROW& r : Rows_with_choices(body)) {
                    if (r.Pnum() != hvac_zone_deadband && r.Pnum() != hvac_outside_deadband)
                        continue;
                    seen.insert(r.Pnum());
                    const std::string where = page_names[Page_handle(page)] + " / " + Phrase_text(page->tab_labels[slot]) +
                                              " / " + s.Name() + " / " + Trim(r.Get("name"));
                    EXPECT_EQ(Trim(r.Get("value")), r.Pnum() == hvac_zone_deadband ? c.zone : c.outside) << where;
                    EXPECT_EQ(Trim(r.Get("units")), Trim(unit)) << where;
                    if (!c.metric || r.Pnum() != hvac_zone_deadband || r.Get("editable") != "1")
                        continue;
                    // 1.5 degrees C written back is a band of 2.7 degrees F.
                    const std::string reply = Send(
                        "<cmd action=\"write_list\" tableaddress=\"" + std::to_string(Page_handle(page)) +
                        "\" index=\"" + std::to_string(slot) + "\"" + s.Text() + " enterfunc=\"" + r.Get("enterfunc") +
                        "\" pnum=\"" + r.Get("pnum") + "\" bnum=\"" + r.Get("bnum") + "\" over=\"" + r.Get("over") +
                        "\" token=\"" + r.Get("token") + "\" type=\"" + r.Get("type") + "\" width=\"" + r.Get("width") +
                        "\" ival=\"0\" fval=\"1.5\" value=\"1.5\" acct=\"3\" auth=\"12345\"/>");
                    EXPECT_NE(reply.find("<operation>Success</operation>"), std::string::npos) << where << reply;
                    EXPECT_FLOAT_EQ(Db_getfval(hvac_zone_deadband, s.a), 2.7f) << where;
                    ASSERT_EQ(Db_putfval(ZONE_BAND_F, hvac_zone_deadband, s.a), DB_AOK);
                }
            }
        });
        EXPECT_EQ(seen.size(), 2u) << (c.metric ? "metric" : "US");
    }
}

// The store's Control tab lists a leak detector's type for each detector the store has, none for
// the others.
TEST_F(WebWalk, TheControlTabListsOneTypeRowPerLeakDetector)
{
    for (const int32_t detectors : {0, 2}) {
        ASSERT_EQ(Db_putval(detectors, glob_leak_number_of_detectors), DB_AOK);
        int32_t control_tabs = 0;
        Each_tab([&](const PAGE_DEF* page, int32_t slot) {
            const std::vector<ROW> rows = Rows_with_choices(Read(Page_handle(page), slot, SELECTION{}));
            if (std::none_of(rows.begin(), rows.end(), [](const ROW& r) { return r.Pnum() == glob_leak_number_of_detectors; }))
                return;
            ++control_tabs;
            EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const ROW& r) { return r.Pnum() == glob_leak_type; }),
                      detectors)
                << page_names[Page_handle(page)];
        });
        EXPECT_GT(control_tabs, 0) << detectors;
    }
}

// What the last network scan found (its status and counts) is shown on the network page, never
// offered for editing.
TEST_F(WebWalk, ScanCountsAreShownNotEdited)
{
    std::set<int32_t> found;
    Each_tab([&](const PAGE_DEF* page, int32_t slot) {
        for (const ROW& r : Rows_with_choices(Read(Page_handle(page), slot, SELECTION{})))
            if (r.Pnum() == syst_io_network_status || r.Pnum() == syst_no_nodes || r.Pnum() == dbsy_board_count_total) {
                found.insert(r.Pnum());
                EXPECT_EQ(r.Get("editable"), "0") << Trim(r.Get("name"));
            }
    });
    EXPECT_EQ(found.size(), 3u);
}

TEST_F(WebWalk, EveryTabOfEveryPageSaysWhatItShows)
{
    const WEB_CATALOGUE& c = *web_catalogue;
    std::set<std::pair<uint32_t, int32_t>> beyond_done;
    for (int32_t p = 0; p < c.page_count; ++p) {
        const PAGE_DEF* page = c.pages[p];
        const uint32_t handle = static_cast<uint32_t>(p) + 1;
        if (Page_handle(page) != handle)
            continue;   // a page the catalogue lists twice is walked once
        for (int32_t slot = 0; slot < static_cast<int32_t>(page->tab_count) && slot < PAGE_TAB_SLOTS; ++slot) {
            const TAB_DEF* tab = page->tabs[slot];
            if (!tab)
                continue;   // a sub-page: walked as its own page
            ++tabs;
            const std::string tab_name = Phrase_text(page->tab_labels[slot]);
            // Without an object, as a tool reading every tab asks; a tab of the held type as the
            // client reads it under each page that holds it.
            int32_t isconfigure = 0;
            const int32_t combo = Combo_of(page, slot, &isconfigure);
            for (const SELECTION& none : Plain_selections(page, slot)) {
                const std::string plain = Read(handle, slot, none);
                if (Error_of(plain) == 0)
                    Check_rows(handle, tab, tab_name, none, plain, combo == 0 ? ALL_PLAIN : NAMES_ONLY);
            }
            if (combo == 0)
                continue;
            SELECTION beyond;
            const int32_t style = Condenser_style(page);
            for (const SELECTION& s : Objects(combo, isconfigure, &beyond)) {
                if (style && combo == 1 && Rack_style(s.a) != style)
                    continue;   // the condenser of another style has its own page
                const std::string body = Read(handle, slot, s);
                // An object that another page shows (a circuit of generic nodes on the circuit
                // page) is walked there.
                if (Error_of(body) != 0) {
                    ++refused_reads;
                    continue;
                }
                if (Page_of_handle(Shown_page(body)) != page) {
                    ++other_page_reads;
                    continue;
                }
                ++object_reads;
                Check_rows(handle, tab, tab_name, s, body, ALL_OBJECT);
            }
            if (beyond.combo != 0) {
                ++beyond_reads;
                const int32_t error = Error_of(Read(handle, slot, beyond));
                if (error != XE_BAD_INDEX)
                    Fault(BEYOND_COUNT, handle, tab_name, beyond, 0, 0, "error " + std::to_string(error));
            }
        }
    }
    Walk_links();
    std::string counted;
    int32_t total = 0;
    for (int32_t k = 0; k < FAULT_KINDS; ++k) {
        counted += "  " + std::string(KIND_NAMES[static_cast<size_t>(k)]) + ": " + std::to_string(counts[k]) + "\n";
        total += counts[k];
    }
    std::printf("Walked %d tabs of %d pages: %d requests, %d object reads (%d shown on another page, %d refused), "
                "%d reads through links to %zu pages, %d setting rows, %d reads of objects beyond their count.\n"
                "Faults by kind:\n%s",
                tabs, c.page_count, requests, object_reads, other_page_reads, refused_reads, linked_reads, links.size(),
                setting_rows, beyond_reads, counted.c_str());
    std::string list;
    for (const std::string& f : faults)
        list += f + "\n";
    EXPECT_GT(setting_rows, 0);
    EXPECT_GT(beyond_reads, 0);
    // Settings that are set or not show No and Yes, a coded setting its list's texts; the fan's
    // heating speed limits are in percent as its cooling ones.
    const struct {
        int32_t pnum;
        const char* units;   // nullptr: a choice of the list
        MMI_ID list = LIS_NO_YES;
    } shown[] = {{rfsg_capacity_as_percentage, nullptr}, {rfcp_oil_mntr_enabl, nullptr},
                 {rfcp_mntr_indv_dsch_temp, nullptr},    {rfcp_dsch_psi_sfty_enabl, nullptr},
                 {hvac_mntr_phloss_enabl, nullptr},      {hvfn_shtdwn_on_digi_input, nullptr},
                 {hvfn_shtdwn_on_smoke_detect, nullptr}, {hvht_fan_speed_min, "%"},
                 {hvht_fan_speed_max, "%"},              {hvcl_fan_speed_min, "%"},
                 {rfsg_mntr_sctn_temp_enabl, nullptr},   {rfcd_evap_daily_rotation_enabl, nullptr},
                 {rfcd_inv_cntl_type, nullptr, LIS_INVERTER_TYPE},
                 {rfcp_inv_cntl_type, nullptr, LIS_INVERTER_TYPE},
                 {rfcd_air_monitor_fans, nullptr, LIS_FAN_MONITORING},
                 {glob_leak_refrig_type, nullptr, LIS_REFRIGERANT}};
    for (const auto& w : shown) {
        const auto it = object_rows.find(w.pnum);
        if (it == object_rows.end()) {
            ADD_FAILURE() << "no object page shows parameter " << w.pnum;
            continue;
        }
        const ROW& r = it->second;
        if (w.units) {
            EXPECT_EQ(Trim(r.Get("units")), w.units) << w.pnum;
            continue;
        }
        const LIST_TABLE* list = List_table(w.list);
        ASSERT_NE(list, nullptr) << w.pnum;
        ASSERT_EQ(r.choices.size(), static_cast<size_t>(list->count)) << w.pnum;
        for (size_t k = 0; k < r.choices.size(); ++k)
            EXPECT_EQ(Trim(r.choices[k].second), Trim(List_entry_text(w.list, list->first + static_cast<int32_t>(k)))) << w.pnum;
        const std::string value = Trim(r.Get("value"));
        EXPECT_TRUE(std::any_of(r.choices.begin(), r.choices.end(), [&](const auto& c) { return Trim(c.second) == value; }))
            << w.pnum << " " << value;
    }
    EXPECT_EQ(total, 0) << list << counted;
    // An entry of the lists of rightly empty tabs that excused no tab excuses nothing: the tab
    // shows rows now, or the entry names a tab that is not there.
    for (size_t k = 0; k < std::size(RIGHTLY_EMPTY); ++k)
        EXPECT_TRUE(excused_ok[k]) << "rightly empty, yet excusing nothing: " << RIGHTLY_EMPTY[k].page << " / "
                                   << RIGHTLY_EMPTY[k].tab << (RIGHTLY_EMPTY[k].object ? " " : "")
                                   << (RIGHTLY_EMPTY[k].object ? RIGHTLY_EMPTY[k].object : "");
    for (size_t k = 0; k < std::size(RIGHTLY_EMPTY_UNDER); ++k)
        EXPECT_TRUE(excused_under[k]) << "rightly empty, yet excusing nothing: " << RIGHTLY_EMPTY_UNDER[k].page
                                      << " / " << RIGHTLY_EMPTY_UNDER[k].tab << " type " << RIGHTLY_EMPTY_UNDER[k].held;
}

namespace {
bool Has_label(const std::vector<std::string>& labels, const std::string& start)
{
    for (const std::string& l : labels)
        if (l.compare(0, start.size(), start) == 0)
            return true;
    return false;
}
}  // namespace

// An "Alarms" tab of a set-up page lists the alarms the LCD lists for its object, whether or not
// the request names the tab's configure type: a zone, rooftop or Carrier unit its controller's, a
// DERU or RUZ circuit its case nodes', a lighting zone its breaker's.
TEST_F(WebWalk, AnAlarmsTabListsWhatTheLcdListsForItsObject)
{
    const WEB_CATALOGUE& c = *web_catalogue;
    const struct {
        const PAGE_DEF* page;
        SELECTION object;
        int32_t configuretype;
        const char* first;
    } cases[] = {
        {c.hvac[1], {6, 5, 0, 1}, 5, "Sensor discard: HVAC 5"},
        {c.hvac[1], {6, 6, 0, 1}, 5, "High zone temp: HVAC 6"},
        {c.hvac[1], {6, 7, 0, 1}, 5, "Carrier: "},
        {c.circuit[1], {5, 2, 1, 1, FIRST_CASE}, 4, "High case temp: Circuit AB1"},
        {c.circuit[1], {5, 3, 1, 1, FIRST_CASE}, 4, "High case temp: Circuit BA1"},
        {c.lighting_setup_page, {7, 1, 0, 0}, 7, "Breaker fault"},
    };
    for (const auto& k : cases) {
        const std::vector<std::string> plain = Tab_labels(k.page, "Alarms", k.object);
        ASSERT_FALSE(plain.empty()) << k.first;
        EXPECT_EQ(plain.front().compare(0, std::strlen(k.first), k.first), 0) << plain.front();
        EXPECT_EQ(Tab_labels(k.page, "Alarms", k.object, k.configuretype), plain) << k.first;
    }
}

// A generic object's address parameter holds its node's position, not the node's network
// address (every node here has an address of its own): the set-up pages of the object find the
// node, and a drive's copy list holds the other drive of its model, never circuits.
TEST_F(WebWalk, AGenericObjectsSetUpPagesFindItsNode)
{
    const WEB_CATALOGUE& c = *web_catalogue;
    const SELECTION circuit{5, CC_SG, CC_CT, 1, FIRST_CASE}, unit{6, GN_HVAC_UNIT, 0, 1}, drive{24, 1, 1, 1};
    EXPECT_TRUE(Has_label(Tab_labels(c.generic_circuit[1], "Alarms", circuit), "Enable All"));
    EXPECT_TRUE(Has_label(Tab_labels(c.generic_hvac[1], "Alarms", unit), "Enable All"));
    EXPECT_TRUE(Has_label(Tab_labels(c.generic_hvac[1], "Import SI", unit), "Import #1"));
    // The drive's whole alarm list holds every alarm its model defines.
    const std::vector<std::string> alarms = Tab_labels(c.generic_drive[1], "Alarms", drive);
    EXPECT_TRUE(Has_label(alarms, "Overcurrent") && Has_label(alarms, "Overheat"));
    const std::vector<std::string> copy = Tab_labels(c.generic_drive[1], "Copy", drive);
    EXPECT_TRUE(Has_label(copy, "Press to copy to selection"));
    EXPECT_EQ(copy.size(), 5u) << "the commands, a blank row and the one other drive";
}

namespace {
// The other-points page under the history selection page's "Other" tab; null without one.
const PAGE_DEF* History_select_other()
{
    const PAGE_DEF* select = web_catalogue ? web_catalogue->history_select_page : nullptr;
    const PAGE_DEF* other = nullptr;
    for (int32_t k = 0; select && k < PAGE_TAB_SLOTS; ++k)
        if (select->subpages[k])
            other = select->subpages[k];
    return other;
}
}  // namespace

// The other-points page under the history selection page's "Other" tab lists, as its twin under
// the history configuration page, the logged other data points on its second tab: never the logged
// points of the kind a request without a node type leaves (the on/off inputs).
TEST_F(WebWalk, HistorySelectionOtherDataPointsAreTheLoggedDataPoints)
{
    const PAGE_DEF* other = History_select_other();
    ASSERT_NE(other, nullptr);
    constexpr int32_t OTHER_DATA_POINTS_TAB = 1;
    const std::vector<ROW> rows = Rows_with_choices(Read(Page_handle(other), OTHER_DATA_POINTS_TAB, SELECTION{}));
    ASSERT_EQ(rows.size(), 1u);
    const std::string name = rows[0].Get("name");
    EXPECT_EQ(name.find("Door"), std::string::npos) << name;
    EXPECT_NE(name.find("Suction"), std::string::npos) << name;
}

namespace {
bool Any_name_holds(const std::vector<ROW>& rows, const std::string& part)
{
    for (const ROW& r : rows)
        if (r.Get("name").find(part) != std::string::npos)
            return true;
    return false;
}
}  // namespace

// A history tab read without a node or meter lists the values of every node (or meter) of its
// kind, as the LCD's history display list of that kind does, whatever node or meter an earlier
// request selected; one read with a node lists that node's only.  The selection page lists an
// ordinary meter's logged values on its Energy tab.
TEST_F(WebWalk, HistoryTabsWithoutAnObjectListEveryNode)
{
    const WEB_CATALOGUE& c = *web_catalogue;
    const PAGE_DEF* select = c.history_select_page;
    const PAGE_DEF* select_other = History_select_other();
    ASSERT_NE(select_other, nullptr);
    constexpr int32_t CONTROLLERS_TAB = 1, ENERGY_TAB = 0, COMBO_NODE = 11, COMBO_METER = 9;
    const SELECTION hvac_node{COMBO_NODE, GN_HVAC_POSITION}, other_node{COMBO_NODE, GN_HVAC2_POSITION},
        generic_meter{COMBO_METER, GN_METER}, none{};
    const auto rows = [&](const PAGE_DEF* page, int32_t tab, const SELECTION& s) {
        return Rows_with_choices(Read(Page_handle(page), tab, s));
    };
    // The logged supply air of the first generic unit's node: listed for its node, not for
    // another, and without a node after either.
    EXPECT_TRUE(Any_name_holds(rows(select, CONTROLLERS_TAB, hvac_node), "Supply air"));
    EXPECT_FALSE(Any_name_holds(rows(select, CONTROLLERS_TAB, other_node), "Supply air"));
    EXPECT_TRUE(Any_name_holds(rows(select, CONTROLLERS_TAB, none), "Supply air"));
    // The first meter's load, logged under the meter kind: listed without a meter, even after a
    // request for the generic meter, and for its own meter.
    const std::string load = Phrase_text(PHRASE_ID_Curr_KW_Load);
    EXPECT_FALSE(Any_name_holds(rows(select_other, ENERGY_TAB, generic_meter), load));
    EXPECT_TRUE(Any_name_holds(rows(select_other, ENERGY_TAB, none), load));
    EXPECT_TRUE(Any_name_holds(rows(select_other, ENERGY_TAB, SELECTION{COMBO_METER, 1}), load));
    // The loggable values of the configuration page: one node's for a node; without one those
    // of every node from the first (here the drive's fill the page's rows), never only the node
    // an earlier request selected.
    const PAGE_DEF* config = c.history_config_page;
    ASSERT_NE(config, nullptr);
    const std::vector<ROW> one = rows(config, CONTROLLERS_TAB, hvac_node);
    EXPECT_TRUE(Any_name_holds(one, "Supply air"));
    EXPECT_FALSE(Any_name_holds(one, "Drive value"));
    const std::vector<ROW> every = rows(config, CONTROLLERS_TAB, none);
    EXPECT_TRUE(Any_name_holds(every, "Drive value"));
    EXPECT_TRUE(Any_name_holds(every, "Suction"));
}

// Configuration > History > Controllers and the history selection's Controllers tab name a
// generic node's value by the node's whole name and the value's ("Drive North Drive value 1"),
// never by the last four characters the keypad's list keeps of the name ("orth Drive value 1").
TEST_F(WebWalk, HistoryControllersNameAValueByItsNodesWholeName)
{
    constexpr int32_t CONTROLLERS_TAB = 1;
    ASSERT_EQ(Db_puts("Drive North", octl_name, DB_IDX_POINT, DRIVE_POSITION), DB_AOK);
    ASSERT_EQ(Db_puts("Rooftop North", octl_name, DB_IDX_POINT, GN_HVAC_POSITION), DB_AOK);
    const struct {
        const PAGE_DEF* page;
        std::vector<std::string> names;   // values the tab lists (the selection tab the logged ones)
    } pages[] = {{web_catalogue->history_config_page, {"Drive North Drive value 1"}},
                 {web_catalogue->history_select_page, {"Rooftop North Supply air"}}};
    for (const auto& p : pages) {
        ASSERT_NE(p.page, nullptr);
        SCOPED_TRACE(page_names[Page_handle(p.page)]);
        const std::vector<ROW> rows = Rows_with_choices(Read(Page_handle(p.page), CONTROLLERS_TAB, SELECTION{}));
        for (const std::string& name : p.names)
            EXPECT_TRUE(Any_name_holds(rows, name)) << name;
        for (const ROW& r : rows)
            EXPECT_NE(Trim(r.Get("name")).rfind("orth ", 0), 0u) << r.Get("name");
    }
}

namespace {
// A number with a unit written straight after it: "161.5psi", "0.0°F", "Output 0% at".
bool Glued(const std::string& text)
{
    static const std::regex glued("(^|[\\s(])[-+]?[0-9]+(\\.[0-9]+)?(°|psi|Bar|%|ppm|V\\b|Amp|kw|Hz|R\\b)");
    return std::regex_search(text, glued);
}
}  // namespace

// A person reads a number and its unit apart, one blank between them, on every tab (the point
// lists of Network nodes > Points, a sensor's status, a calculation's line, a variable output's
// rows) and in every object's summary line of the store overview, though the lines the LCD
// shares with the pages glue them to fit its columns; the columns keep their place.  A
// compressor's capacity carries the store's capacity unit.
TEST_F(WebWalk, NumbersAndTheirUnitsAreReadApart)
{
    const std::string deg = Trim(List_entry_text(LIS_UNITS, UNIT_DEGF));
    const struct {
        std::string text;
        std::string spaced;
    } cases[] = {
        {"161.5psi", "161.5 psi"},
        {" 0.0psi   0.0psi   0000.0V ", " 0.0 psi  0.0 psi  0000.0 V "},
        {"OffLn 0.0" + deg + "       0.0R", "OffLn 0.0 " + deg + "      0.0 R"},
        {"Output 0% at", "Output 0 % at"},
        {"(-5.0" + deg + ")", "(-5.0 " + deg + ")"},
        {"12 ppm", "12 ppm"},
        // Not a number and its unit: a refrigerant, a version, a time, a word.
        {"R404A", "R404A"},
        {"2.0b", "2.0b"},
        {"10:00 PM", "10:00 PM"},
        {"2nd stage", "2nd stage"},
    };
    for (const auto& c : cases) {
        char text[XML_TEXT_SIZE];
        std::snprintf(text, sizeof text, "%s", c.text.c_str());
        Space_number_units(text, sizeof text);
        EXPECT_EQ(std::string(text), c.spaced) << c.text;
    }
    // The first sensor reads a voltage: its value and its offset are in volts.
    constexpr int32_t TYPE_VOLTS = 49;
    const int32_t volt_point = Plant_point(mis_si, 1);
    ASSERT_NE(volt_point, 0);
    ASSERT_EQ(Db_putval(TYPE_VOLTS, anlg_value_type, DB_IDX_POINT, volt_point), DB_AOK);
    const std::string volts = Trim(List_entry_text(LIS_UNITS, UNIT_V));
    int32_t offsets = 0;
    std::set<std::string> glued;
    int32_t values = 0, capacities = 0;
    constexpr int32_t CAPACITY_KW = 2;
    ASSERT_EQ(Db_putval(CAPACITY_KW, rfsg_capacity_type), DB_AOK);
    const std::string capacity_unit = Trim(List_entry_text(LIS_CAPACITY_TYPE, CAPACITY_KW));
    ASSERT_FALSE(capacity_unit.empty());
    Each_tab([&](const PAGE_DEF* page, int32_t slot) {
        int32_t combo = 0;
        const std::vector<SELECTION> objects = Unselected_and_first(page, slot, &combo);
        for (const SELECTION& s : objects)
            for (const ROW& r : Rows_with_choices(Read(Page_handle(page), slot, s))) {
                // The offset of the sensor page's own point, or of that point among a list's.
                if (combo == COMBO_SENSOR && r.Pnum() == anlg_calibration && s.a == 1 &&
                    (r.Get("over") == "0" || r.Get("over") == std::to_string(volt_point))) {
                    ++offsets;
                    EXPECT_EQ(Trim(r.Get("units")), volts) << page_names[Page_handle(page)] << " / " << Trim(r.Get("name"));
                }
                // A compressor's capacity is in the store's capacity unit.
                if (r.Pnum() == rfcp_btus && Starts_numeric(r.Get("value"))) {
                    ++capacities;
                    EXPECT_EQ(Trim(r.Get("units")), capacity_unit) << page_names[Page_handle(page)] << " " << r.Get("name");
                }
                for (const char* k : {"value", "name"}) {
                    ++values;
                    // A weather report's lines are its own text.
                    if (r.Pnum() != wthr_text && Glued(r.Get(k)))
                        glued.insert(page_names[Page_handle(page)] + " / " + Phrase_text(page->tab_labels[slot]) +
                                     " / " + k + " of " + std::to_string(r.Pnum()) + ": \"" + r.Get(k) + "\"");
                }
            }
    });
    EXPECT_GT(capacities, 0);
    EXPECT_GT(offsets, 0);
    // The summary line of the first object of each kind that the store overview lists.
    const struct {
        int32_t stype, combo;
    } summaries[] = {{STYPE_CONDENSER, 1}, {STYPE_GROUP, 2},     {STYPE_GENERIC_PACK, 2}, {STYPE_CIRCUIT, 4},
                     {STYPE_GENERIC_CIRCUIT, 4}, {STYPE_HVAC, 6}, {STYPE_ZONE, 7},        {STYPE_METER, 9},
                     {STYPE_LEAK, 13},     {STYPE_INPUT, 15},    {STYPE_RELAY, 16},       {STYPE_SENSOR, 17},
                     {STYPE_OUTPUT, 18},   {STYPE_DRIVE, 24}};
    for (const auto& k : summaries) {
        SELECTION beyond;
        const std::vector<SELECTION> all = Objects(k.combo, 0, &beyond);
        const SELECTION s = all.empty() ? SELECTION{k.combo, 1, 0, 0} : all.front();
        const std::string body = Send("<cmd action=\"read_kr_device_value\" stype=\"" + std::to_string(k.stype) + "\"" +
                                      s.Text() + "/>");
        for (const ROW& r : Rows_with_choices(std::regex_replace(body, std::regex("<devicevalue "), "<listitem ")))
            for (const char* key : {"value", "status", "setpoint", "name"}) {
                ++values;
                if (Glued(r.Get(key)))
                    glued.insert("summary of status type " + std::to_string(k.stype) + " / " + key + ": \"" +
                                 r.Get(key) + "\"");
            }
    }
    std::string list;
    for (const std::string& g : glued)
        list += g + "\n";
    EXPECT_GT(values, 0);
    EXPECT_TRUE(glued.empty()) << glued.size() << " numbers glued to their units:\n" << list;
}

// The drive of the built-in device library wrote the seconds of its times into their labels
// ("Ramp up time s 20.00"): on the drive's pages each such row carries its unit beside its
// number, and no label ends in a unit.  Its reference limits carry their hertz beside them too.
TEST_F(WebWalk, ADrivesTimesCarryTheirSecondsBesideThem)
{
    constexpr int32_t DRIVE_KIND = 24;   // the object kind of a generic drive's pages
    // The drive's own description, read from the built-in archive (the test's model file gone).
    std::remove((std::string(device_file_dir) + "qzd102.edf").c_str());
    Dev_slot_clear(DRIVE_SLOT - 1);
    ASSERT_EQ(Dev_load_device_file(DRIVE_SLOT - 1), DEV_LOAD_OK);
    const std::string sec = Trim(List_entry_text(LIS_UNITS, UNIT_SEC));
    const std::string hz = Trim(List_entry_text(LIS_UNITS, UNIT_HZ));
    const std::map<std::string, std::string> units = {{"Ramp up time", sec},
                                                      {"Ramp down time", sec},
                                                      {"Minimum reference", hz},
                                                      {"Maximum reference", hz}};
    std::map<std::string, std::set<std::string>> shown;
    std::set<std::string> in_label;
    Each_tab([&](const PAGE_DEF* page, int32_t slot) {
        int32_t combo = 0;
        for (const SELECTION& s : Unselected_and_first(page, slot, &combo)) {
            if (combo != DRIVE_KIND || s.combo == 0)
                continue;
            for (const ROW& r : Rows_with_choices(Read(Page_handle(page), slot, s))) {
                const std::string name = Trim(r.Get("name"));
                if (Starts_numeric(r.Get("value")) && name.size() > 2 && name.compare(name.size() - 2, 2, " s") == 0)
                    in_label.insert(page_names[Page_handle(page)] + " / " + name);
                if (units.count(name) && Starts_numeric(r.Get("value")))
                    shown[name].insert(Trim(r.Get("units")));
            }
        }
    });
    EXPECT_TRUE(in_label.empty()) << *in_label.begin();
    for (const auto& [name, unit] : units) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(shown[name].empty()) << "no page shows the drive's " << name;
        EXPECT_EQ(shown[name], std::set<std::string>{unit});
    }
}
