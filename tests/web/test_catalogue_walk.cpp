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

#include "Mmi/audit.h"
#include "Mmi/mmiid.h"
#include "alarm/alarmchan.h"
#include "db/chg_uconn.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/calvocab.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmltext.h"
#include "mmi_gen/mmi_ids.h"
#include "system/devlib.h"
#include "web/engine/page.h"
#include "web/points/calc_rows.h"
#include "web/engine/page_requests.h"

#include <gtest/gtest.h>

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
    NO_LIST_TEXT,     // a choice row whose value, or one of whose choices, has no text
    REPEATED_LABEL,   // two rows of a tab under one label
    EMPTY_TAB,        // a tab that shows no row
    BEYOND_COUNT,     // a page of an object beyond its count that does not answer an error
    PLAIN_NO_NAME,    // read_list of a tab without an object: a setting row with an empty name
    FAULT_KINDS
};
constexpr std::array<const char*, FAULT_KINDS> KIND_NAMES = {
    "setting row without a label", "value without its unit",        "unit shown twice",
    "choice without its text",     "repeated label",                "tab without rows",
    "object beyond its count shown", "empty name without an object",
};

// Faults known when the walk was written, each left to the change that mends it: page, tab ("" for
// any), parameter (0 for any) and kind.  An entry is removed when its fault is mended; the table
// never holds a whole kind.
struct KNOWN_FAULT {
    const char* page;
    const char* tab;
    int32_t pnum;
    FAULT_KIND kind;
};
constexpr KNOWN_FAULT KNOWN_FAULTS[] = {
    // Choices whose value or one of whose choices has no text: the lists these parameters name
    // still lack entries:
    {"[Relays|Sensors|On/Off Inputs|Variable Outputs|Conv Factors|Calculations]", "On/Off Inputs", 4617, NO_LIST_TEXT},  // digi_value_type
    {"[Relays|Sensors|On/Off Inputs|Variable Outputs|Conv Factors|Calculations]", "Relays", 4617, NO_LIST_TEXT},  // digi_value_type
    {"[Relays|Sensors|On/Off Inputs|Variable Outputs|Conv Factors|Calculations]", "Relays", 5513, NO_LIST_TEXT},  // mis_ro_oi_control_point
    {"[System]", "System", 4801, NO_LIST_TEXT},  // syst_mmiunits_pres
    {"[System]", "System", 4802, NO_LIST_TEXT},  // syst_mmiunits_temp
    {"on/off input", "Settings", 4617, NO_LIST_TEXT},  // digi_value_type
    {"on/off input point", "On/Off Input", 4617, NO_LIST_TEXT},  // digi_value_type
    {"relay output", "Settings", 5513, NO_LIST_TEXT},  // mis_ro_oi_control_point
    {"relay output point", "Relay", 4617, NO_LIST_TEXT},  // digi_value_type
    {"sensor point", "Sensor", 4551, NO_LIST_TEXT},  // anlg_override_status
    // Status rows repeated under one name that do not yet name what they show:
    {"HVAC unit", "Status", 3205, REPEATED_LABEL},  // hvcl_target
    {"HVAC unit", "Status", 3405, REPEATED_LABEL},  // hvht_aux_target
    {"HVAC unit", "Status", 4554, REPEATED_LABEL},  // anlg_current_value
    {"air condenser", "Status", 1510, REPEATED_LABEL},  // rfcd_target_dsch_psi_sp
    {"air condenser", "Status", 1542, REPEATED_LABEL},  // rfcd_fan_status
    {"air condenser", "Status", 4554, REPEATED_LABEL},  // anlg_current_value
    {"circuit", "Status", 4610, REPEATED_LABEL},  // digi_stat_runtime_today
    {"circuit", "Status", 4611, REPEATED_LABEL},  // digi_stat_runtime_yesterday
    {"circuit", "Status", 4612, REPEATED_LABEL},  // digi_stat_total_runtime
    {"evaporative condenser", "Status", 1510, REPEATED_LABEL},  // rfcd_target_dsch_psi_sp
    {"evaporative condenser", "Status", 1542, REPEATED_LABEL},  // rfcd_fan_status
    {"evaporative condenser", "Status", 4554, REPEATED_LABEL},  // anlg_current_value
    {"suction group", "Status", 1257, REPEATED_LABEL},  // rfcp_status
    {"suction group", "Status", 4554, REPEATED_LABEL},  // anlg_current_value
    // Rows an array holds twice at one index, both shown on this plant; which of the screens'
    // conditions tells the two apart is still open:
    {"HVAC unit", "Cooling", 2655, REPEATED_LABEL},  // rtc_low_humidity_setpoint
    {"HVAC unit set-up", "Cooling", 2655, REPEATED_LABEL},  // rtc_low_humidity_setpoint
    {"[Fan|Cooling|Heating|Dehumidify]", "Cooling", 2655, REPEATED_LABEL},  // rtc_low_humidity_setpoint
    {"HVAC unit set-up", "Other", 3705, REPEATED_LABEL},  // hvdm_num_of_scheds
    {"[Fan|Cooling|Heating|Dehumidify]", "Dehumidify", 3705, REPEATED_LABEL},  // hvdm_num_of_scheds
    {"suction group", "Settings", 1234, REPEATED_LABEL},  // rfcp_proof_type
    {"suction group set-up", "Compressor", 1234, REPEATED_LABEL},  // rfcp_proof_type
    // Tabs without rows on this plant, to be reviewed against the LCD screens they mirror:
    {"HVAC unit set-up", "Alarms", 0, EMPTY_TAB},
    {"HVAC unit set-up", "Copy", 0, EMPTY_TAB},
    {"I/O addresses", "Controllers", 0, EMPTY_TAB},
    {"I/O addresses", "On/Off Inputs", 0, EMPTY_TAB},
    {"I/O addresses", "Relays", 0, EMPTY_TAB},
    {"I/O addresses", "Sensors", 0, EMPTY_TAB},
    {"I/O addresses", "Variable Outputs", 0, EMPTY_TAB},
    {"[All Nodes|Controllers|I/O Boards|Other Nodes]", "All Nodes", 0, EMPTY_TAB},
    {"[All Nodes|Controllers|I/O Boards|Other Nodes]", "Controllers", 0, EMPTY_TAB},
    {"[All Nodes|Controllers|I/O Boards|Other Nodes]", "Other Nodes", 0, EMPTY_TAB},
    {"[Connections|Service|Alarm Routing|Relays|System|I/O Comm]", "Relays", 0, EMPTY_TAB},
    {"[Connections|Service|Alarm Routing|Relays|System|I/O Comm]", "System", 0, EMPTY_TAB},
    {"[Controllers]", "Controllers", 0, EMPTY_TAB},
    {"[Controllers|QZ-CM|Calculations|Other]", "Calculations", 0, EMPTY_TAB},
    {"[Controllers|QZ-CM|Calculations|Other]", "Controllers", 0, EMPTY_TAB},
    {"[Controllers|QZ-CM|Calculations|Other]", "Other", 0, EMPTY_TAB},
    {"[Controllers|QZ-CM|Calculations|Other]", "QZ-CM", 0, EMPTY_TAB},
    {"[Energy|Other Datapoints]", "Energy", 0, EMPTY_TAB},
    {"[Energy|Other Datapoints]", "Other Datapoints", 0, EMPTY_TAB},
    {"[Lighting|Addresses|Alarms]", "Alarms", 0, EMPTY_TAB},
    {"[Meter Setup|Demand Limiting|Addresses|Alarms|Copy|Upload|Download|Import]", "Alarms", 0, EMPTY_TAB},
    {"[Meter Setup|Demand Limiting|Addresses|Alarms|Copy|Upload|Download|Import]", "Copy", 0, EMPTY_TAB},
    {"[Meter Setup|Demand Limiting|Addresses|Alarms|Copy|Upload|Download|Import]", "Import", 0, EMPTY_TAB},
    {"[Node Overview|Points|Scan Status|Config Status|Duplicates|Upload|Download]", "Config Status", 0, EMPTY_TAB},
    {"[Node Overview|Points|Scan Status|Config Status|Duplicates|Upload|Download]", "Duplicates", 0, EMPTY_TAB},
    {"[QZ-CM Board]", "QZ-CM Board", 0, EMPTY_TAB},
    {"[Relays|Sensors|On/Off Inputs|Variable Outputs]", "On/Off Inputs", 0, EMPTY_TAB},
    {"[Relays|Sensors|On/Off Inputs|Variable Outputs]", "Relays", 0, EMPTY_TAB},
    {"[Relays|Sensors|On/Off Inputs|Variable Outputs]", "Sensors", 0, EMPTY_TAB},
    {"[Relays|Sensors|On/Off Inputs|Variable Outputs]", "Variable Outputs", 0, EMPTY_TAB},
    {"air condenser set-up", "Alarms", 0, EMPTY_TAB},
    {"circuit set-up", "Alarms", 0, EMPTY_TAB},
    {"circuit set-up", "Copy", 0, EMPTY_TAB},
    {"evaporative condenser set-up", "Alarms", 0, EMPTY_TAB},
    {"generic HVAC", "Settings", 0, EMPTY_TAB},
    {"generic HVAC", "Status", 0, EMPTY_TAB},
    {"generic HVAC set-up", "Alarms", 0, EMPTY_TAB},
    {"generic HVAC set-up", "HVAC", 0, EMPTY_TAB},
    {"generic HVAC set-up", "Import OI", 0, EMPTY_TAB},
    {"generic HVAC set-up", "Import SI", 0, EMPTY_TAB},
    {"generic circuit set-up", "Alarms", 0, EMPTY_TAB},
    {"generic circuit set-up", "Copy", 0, EMPTY_TAB},
    {"generic drive", "Settings", 0, EMPTY_TAB},
    {"generic drive", "Status", 0, EMPTY_TAB},
    {"generic drive set-up", "Alarms", 0, EMPTY_TAB},
    {"generic drive set-up", "Copy", 0, EMPTY_TAB},
    {"generic drive set-up", "Drive", 0, EMPTY_TAB},
    {"generic drive set-up", "Import OI", 0, EMPTY_TAB},
    {"generic drive set-up", "Import SI", 0, EMPTY_TAB},
    {"history configuration", "Controllers", 0, EMPTY_TAB},
    {"history other", "Energy", 0, EMPTY_TAB},
    {"history select", "Controllers", 0, EMPTY_TAB},
    {"history select", "On/Off Inputs", 0, EMPTY_TAB},
    {"history select", "Relays", 0, EMPTY_TAB},
    {"history select", "Sensors", 0, EMPTY_TAB},
    {"history select", "Variable Outputs", 0, EMPTY_TAB},
    {"leak detector set-up", "Alarms", 0, EMPTY_TAB},
    {"schedules", "Controllers", 0, EMPTY_TAB},
    {"suction group set-up", "Alarms", 0, EMPTY_TAB},
};

// Tabs that rightly show no row on this plant, as the LCD screen they mirror shows none: page,
// tab and why.
struct EMPTY_OK {
    const char* page;
    const char* tab;
    const char* why;
};
constexpr EMPTY_OK RIGHTLY_EMPTY[] = {
    {"file management", "Internet Files", "the controller keeps no user web files: its web-file listing holds no names"},
};

// The weather report keeps one blank line between today's weather and the forecast.
constexpr int32_t WEATHER_BLANK_ROW = 6;
constexpr int32_t WEATHER_ENTRIES = 25;
// The condenser styles of a rack and the pages they show.
constexpr int32_t COND_AIR = 1, COND_EVAPORATIVE = 2, COND_WATER = 3;
constexpr int32_t ERR_BAD_OBJECT = 65;
constexpr int32_t FIRST_CASE = 1;
// Objects added to the seeded plant: a third lighting zone and points of every kind.
constexpr int32_t ZONES = 3;
constexpr int32_t POINTS_PER_KIND = 2;
// A calculated point, and the object kind that selects one for its pages.
constexpr int32_t CALC_POINT = 1;
constexpr int32_t COMBO_CALC_POINT = 14;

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

// The selection of a request: the object kind (combo), its numbers, set-up or object page.
struct SELECTION {
    int32_t combo = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t isconfigure = 0;
    int32_t c = 0;   // a circuit's case
    std::string Text() const
    {
        if (combo == 0)
            return "";
        return " nodetype=\"255\" combo=\"" + std::to_string(combo) + "\" arg1=\"" + std::to_string(a) +
               "\" arg2=\"" + std::to_string(b) + "\"" + (c ? " arg3=\"" + std::to_string(c) + "\"" : "") +
               " isconfigure=\"" + std::to_string(isconfigure) + "\"";
    }
    std::string Name() const
    {
        if (combo == 0)
            return "no object";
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
        constexpr int32_t SENSOR_HIGH = 73, LEVEL_ABOVE = 2, SLOT = 20;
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
        for (size_t e = 0; e < std::size(KNOWN_FAULTS); ++e) {
            const KNOWN_FAULT& k = KNOWN_FAULTS[e];
            if (k.kind == kind && (!*k.page || page == k.page) && (!*k.tab || tab == k.tab) &&
                (k.pnum == 0 || k.pnum == pnum)) {
                ++known[kind];
                known_used.insert(e);
                return;
            }
        }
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
        const std::string placeholder = Phrase_text(FPH_No_data__or_not_authorized_);
        if (rows.empty() || (rows.size() == 1 && Trim(rows[0].Get("name")) == placeholder)) {
            bool ok = false;
            for (const EMPTY_OK& e : RIGHTLY_EMPTY)
                ok |= page_names[handle] == e.page && tab_name == e.tab;
            if (!ok && check != NAMES_ONLY)
                Fault(EMPTY_TAB, handle, tab_name, s, 0, 0, "");
            return;
        }
        const bool files = !tab->items && tab->count == DYN_NODE_FILE_LIST;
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
            const std::string value = r.Get("value");
            const std::string units = Trim(r.Get("units"));
            const std::string token = r.Get("token");
            if ((token == "6" || token == "7") && Starts_numeric(value)) {
                const uint8_t code = Xml_parm_unit_index(nullptr, pnum);
                const std::string unit_text = code ? Trim(List_entry_text(LIS_UNITS, code)) : "";
                if (!unit_text.empty() && units.empty() && !Has_suffix(value))
                    Fault(NO_UNIT, handle, tab_name, s, n, pnum, "\"" + value + "\", unit " + unit_text);
                if (!units.empty() && Has_suffix(value) && Trim(value).size() >= units.size() &&
                    Trim(value).compare(Trim(value).size() - units.size(), units.size(), units) == 0)
                    Fault(UNIT_TWICE, handle, tab_name, s, n, pnum, "\"" + value + "\" beside \"" + units + "\"");
            }
            if ((token == "4" || token == "5") && !r.choices.empty()) {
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

    std::vector<std::string> page_names;
    std::array<int32_t, FAULT_KINDS> counts{};
    std::array<int32_t, FAULT_KINDS> known{};
    std::vector<std::string> faults;
    std::set<size_t> known_used;   // the entries of KNOWN_FAULTS that excused a fault
    int32_t requests = 0, setting_rows = 0, tabs = 0, object_reads = 0, other_page_reads = 0, refused_reads = 0,
            beyond_reads = 0;
};
}  // namespace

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
            // Without an object, as a tool reading every tab asks.
            const SELECTION none{};
            const std::string plain = Read(handle, slot, none);
            int32_t isconfigure = 0;
            const int32_t combo = Combo_of(page, slot, &isconfigure);
            if (Error_of(plain) == 0)
                Check_rows(handle, tab, tab_name, none, plain, combo == 0 ? ALL_PLAIN : NAMES_ONLY);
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
                if (error != ERR_BAD_OBJECT)
                    Fault(BEYOND_COUNT, handle, tab_name, beyond, 0, 0, "error " + std::to_string(error));
            }
        }
    }
    std::string counted;
    int32_t total = 0;
    for (int32_t k = 0; k < FAULT_KINDS; ++k) {
        counted += "  " + std::string(KIND_NAMES[static_cast<size_t>(k)]) + ": " + std::to_string(counts[k]) +
                   (known[k] ? " (and " + std::to_string(known[k]) + " known)" : "") + "\n";
        total += counts[k];
    }
    std::printf("Walked %d tabs of %d pages: %d requests, %d object reads (%d shown on another page, %d refused), "
                "%d setting rows, %d reads of objects beyond their count.\nFaults by kind:\n%s",
                tabs, c.page_count, requests, object_reads, other_page_reads, refused_reads, setting_rows, beyond_reads,
                counted.c_str());
    std::string list;
    for (const std::string& f : faults)
        list += f + "\n";
    EXPECT_GT(setting_rows, 0);
    EXPECT_GT(beyond_reads, 0);
    EXPECT_EQ(total, 0) << list << counted;
    // An entry that excuses nothing any more names a mended fault: it goes, so that the fault
    // cannot come back unseen.
    std::string stale;
    for (size_t e = 0; e < std::size(KNOWN_FAULTS); ++e)
        if (!known_used.count(e))
            stale += std::string(KNOWN_FAULTS[e].page) + " / " + KNOWN_FAULTS[e].tab + " " +
                     std::to_string(KNOWN_FAULTS[e].pnum) + ": " + KIND_NAMES[KNOWN_FAULTS[e].kind] + "\n";
    EXPECT_TRUE(stale.empty()) << "known faults no longer found:\n" << stale;
}
