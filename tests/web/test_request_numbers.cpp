// Every number of every request, malformed: through the real request cycle, each request of the
// keyword table that reads a number is sent once with every number valid (it must be taken) and
// then with each malformed value in the place of one number.  Each must be refused with the
// request's own error for that number, change nothing in the database (an independent read of
// the whole database memory), and never answer "Success".
//
// Which numbers a request reads is not taken on trust: the reader writes each number it reads on
// the debugger output, and a request whose valid form reads a number the table does not list
// fails, as does a request of the keyword table that the table does not name at all.
#include "tests/web/device_world.h"

#include "Mmi/lcd/lcd.h"
#include "db/dbget.h"
#include "db/dbmem.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "alarm/alarmtext.h"
#include "db/changes/chg_services.h"
#include "db/dbtypes.h"
#include "http/hq.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/hist_folder.h"
#include "tests/support/web_test.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "web/refr/forms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
// How a refusal shows.
constexpr uint8_t ON_ROOT = 0;      // the reply is the error reply with the row's code
constexpr uint8_t ON_ELEMENT = 1;   // the reply succeeds; the row's element carries error="code"
constexpr uint8_t NO_USER = 2;      // getauth: the reply names no user ("authorization" 0)
constexpr uint8_t ON_TEXT = 3;      // the reply succeeds; the row's element has the row's text
constexpr uint8_t ON_EMPTY = 4;     // the reply succeeds; the row's element is left without answer
// Flags of a row.
constexpr uint8_t DECIMAL = 1;         // a decimal: "1.5" is one
constexpr uint8_t EMPTY_IS_ZERO = 2;   // an empty attribute reads as 0 (the client echoes empty ones)

const std::string USER = "acct=\"3\" auth=\"12345\"";   // row 1, place 3

// One number of one request.
struct ROW {
    std::string request;   // the request with every number valid
    std::string name;      // the number: the first attribute or element text of that name...
    std::string after;     // ...after this text ("" from the start)
    int32_t code;          // the request's error for a bad value of it
    uint8_t shows;         // ON_ROOT, ON_ELEMENT, NO_USER
    std::string element;   // ON_ELEMENT, ON_TEXT: the element that carries the error or the text
    uint8_t flags;
    std::string text;                         // ON_TEXT: the element's text of a refusal
    std::function<void()> before = nullptr;   // run before each request of the row
};

ROW Root(const std::string& request, const std::string& name, int32_t code, uint8_t flags = 0,
         const std::string& after = "")
{
    return ROW{request, name, after, code, ON_ROOT, "", flags, "", nullptr};
}
ROW Elem(const std::string& request, const std::string& name, const std::string& element, int32_t code,
         uint8_t flags = 0, const std::string& after = "")
{
    return ROW{request, name, after, code, ON_ELEMENT, element, flags, "", nullptr};
}
ROW Text(const std::string& request, const std::string& name, const std::string& element, const std::string& text,
         uint8_t flags = 0)
{
    return ROW{request, name, "", 0, ON_TEXT, element, flags, text, nullptr};
}
ROW Empty(const std::string& request, const std::string& name, const std::string& element,
          const std::string& after = "")
{
    return ROW{request, name, after, 0, ON_EMPTY, element, 0, "", nullptr};
}

// The malformed values every number is tried with; "1.5" and a number past 64 bits only where a
// whole number is asked (for a decimal they are numbers, which the parameter's limits judge).
std::vector<std::string> Malformed(bool decimal)
{
    std::vector<std::string> v = {"", " ", "12x", "0x10", "1e3", "-", "+5", "nan", "inf", std::string(300, '7')};
    if (!decimal) {
        v.push_back("1.5");
        v.push_back("99999999999999999999");
    }
    return v;
}
const std::string LONG_NUMBER(300, '7');

std::string Action_of(const std::string& request)
{
    const size_t at = request.find("action=\"");
    if (at == std::string::npos)
        return "";
    const size_t start = at + 8;
    return request.substr(start, request.find('"', start) - start);
}

// The request as a template: "$" in the place of the number's value; the valid value out.
bool Template_of(const ROW& r, std::string* templ, std::string* valid)
{
    const size_t from = r.after.empty() ? 0 : r.request.find(r.after);
    if (from == std::string::npos)
        return false;
    const size_t attr = r.request.find(" " + r.name + "=\"", from);
    size_t elem = r.request.find("<" + r.name + ">", from);
    const size_t with_attrs = r.request.find("<" + r.name + " ", from);
    if (with_attrs < elem)
        elem = with_attrs;
    size_t start = 0, end = 0;
    if (attr != std::string::npos && (elem == std::string::npos || attr < elem)) {
        start = attr + r.name.size() + 3;
        end = r.request.find('"', start);
    } else if (elem != std::string::npos) {
        start = r.request.find('>', elem) + 1;
        end = r.request.find('<', start);
    } else {
        return false;
    }
    *valid = r.request.substr(start, end - start);
    *templ = r.request.substr(0, start) + "$" + r.request.substr(end);
    return true;
}

std::string Filled(const std::string& templ, const std::string& value)
{
    const size_t at = templ.find('$');
    return templ.substr(0, at) + value + templ.substr(at + 1);
}

// The reply document of a request through the request cycle.
std::string Reply_of(const std::string& xml)
{
    WEB_CONN conn{};
    conn.xml = xml.data();
    conn.xml_len = xml.size();
    get_xml_data(&conn);
    const std::string out(conn.out ? conn.out : "", conn.out_len);
    Web_conn_release(&conn);
    const size_t at = out.find("\r\n\r\n");
    const std::string body = at == std::string::npos ? out : out.substr(at + 4);
    if (body.rfind("<?xml", 0) == 0)
        return body;
    const std::string inflated = Gunzip(body);
    return inflated == "<bad gzip>" ? body : inflated;
}

// The code of the reply's root (0 for a reply of success).
int32_t Root_error(const std::string& reply)
{
    const size_t at = reply.find("<resp");
    if (at == std::string::npos)
        return -1;
    const size_t gt = reply.find('>', at);
    const std::string tag = reply.substr(at, gt - at);
    const size_t e = tag.rfind(" error=\"");
    return e == std::string::npos ? -1 : std::atoi(tag.c_str() + e + 8);
}

// The "error" of the first element of that name ("" when it has none, "<none>" without element).
std::string Element_error(const std::string& reply, const std::string& element)
{
    size_t at = reply.find("<" + element + " ");
    if (at == std::string::npos)
        at = reply.find("<" + element + ">");
    if (at == std::string::npos)
        return "<none>";
    const std::string tag = reply.substr(at, reply.find('>', at) - at);
    const size_t e = tag.find(" error=\"");
    return e == std::string::npos ? "" : tag.substr(e + 8, tag.find('"', e + 8) - e - 8);
}

bool Names_no_user(const std::string& reply)
{
    return reply.find("<authorization>0</authorization>") != std::string::npos;
}

// The text of the first element of that name.
std::string Element_text(const std::string& reply, const std::string& element)
{
    size_t at = reply.find("<" + element + " ");
    if (at == std::string::npos)
        at = reply.find("<" + element + ">");
    if (at == std::string::npos)
        return "<none>";
    const size_t gt = reply.find('>', at);
    return reply.substr(gt + 1, reply.find('<', gt) - gt - 1);
}

// Whether the first element of that name holds elements of its own.
bool Element_has_children(const std::string& reply, const std::string& element)
{
    size_t at = reply.find("<" + element + " ");
    if (at == std::string::npos)
        at = reply.find("<" + element + ">");
    if (at == std::string::npos)
        return false;
    const size_t gt = reply.find('>', at);
    return reply[gt - 1] != '/' && reply.compare(gt + 1, 2, "</") != 0 &&
           reply.find('<', gt) < reply.find("</" + element, gt);
}

// A raw reply (the data of a query), not an XML document.
bool Raw(const std::string& reply) { return reply.rfind("<?xml", 0) != 0; }

// Whether an element of the reply (not its root) carries an error other than 0.
bool Any_element_error(const std::string& reply)
{
    const size_t root_end = reply.find('>', reply.find("<resp"));
    for (size_t at = reply.find(" error=\"", root_end); at != std::string::npos; at = reply.find(" error=\"", at + 1))
        if (reply.compare(at + 8, 2, "0\"") != 0)
            return true;
    return false;
}

// Whether the reply takes the request as the row asks: the root succeeds and the element, when
// the row names one, carries no error.
bool Taken(const ROW& r, const std::string& reply)
{
    if (Raw(reply))
        return !reply.empty();
    if (Root_error(reply) != 0)
        return false;
    if (r.shows == ON_ELEMENT) {
        const std::string e = Element_error(reply, r.element);
        return e == "" || e == "0";
    }
    if (r.shows == ON_TEXT)
        return Element_text(reply, r.element) != r.text;
    if (r.shows == ON_EMPTY)
        return Element_has_children(reply, r.element);
    return r.shows != NO_USER || !Names_no_user(reply);
}

// Whether the reply refuses the number in some way (an attribute too long for its slot is
// refused where the attributes are loaded, with that place's code).
bool Refused_somehow(const ROW& r, const std::string& reply)
{
    if (Root_error(reply) != 0 || Any_element_error(reply))
        return true;
    if (r.shows == ON_TEXT)
        return Element_text(reply, r.element) == r.text;
    return r.shows == NO_USER && Names_no_user(reply);
}

bool Refused_as_asked(const ROW& r, const std::string& reply)
{
    switch (r.shows) {
    case ON_ROOT:
        return Root_error(reply) == r.code;
    case ON_ELEMENT:
        return Root_error(reply) == 0 && Element_error(reply, r.element) == std::to_string(r.code);
    case ON_TEXT:
        return Root_error(reply) == 0 && Element_text(reply, r.element) == r.text;
    case ON_EMPTY:
        return Root_error(reply) == 0 && !Element_has_children(reply, r.element);
    default:
        return Names_no_user(reply);
    }
}

// The database as a request may change it: the whole memory and the working rows.
struct DB_IMAGE {
    std::unique_ptr<unsigned char[]> memory{new unsigned char[sizeof db_memory]};
    std::unique_ptr<unsigned char[]> work{new unsigned char[DB_WORK_SIZE]};
};
void Take_image(DB_IMAGE* image)
{
    std::memcpy(image->memory.get(), &db_memory, sizeof db_memory);
    std::memcpy(image->work.get(), db_work, DB_WORK_SIZE);
}
// The parameter whose storage holds a byte.
std::string Parameter_at(const unsigned char* byte)
{
    for (int32_t k = 0; k < PARM_DEF_COUNT; ++k) {
        const PARM_DEF& d = parm_def[k];
        size_t size = d.elem_size;
        for (int32_t n = 0; n < d.num_dims; ++n)
            size *= dim_kind[d.dim_kind[n]].count;
        const auto* first = static_cast<const unsigned char*>(d.storage);
        if (first && byte >= first && byte < first + size)
            return Db_parm_name(k);
    }
    return "no parameter";
}
// The counts a request keeps whatever it does: the level the last user check found (recorded
// also for a user it refuses), the profiler's counts of parameter uses, and the longest reply.
void Restore_counts(const DB_IMAGE& image)
{
    for (int32_t k = 0; k < PARM_DEF_COUNT; ++k) {
        const PARM_DEF& d = parm_def[k];
        if (!d.storage || (d.pnum != syst_xml_auth_acct_level && d.pnum != quik_prc && d.pnum != web_max_xml_size))
            continue;
        auto* at = static_cast<unsigned char*>(d.storage);
        const size_t n = static_cast<size_t>(Db_parm_elements(k)) * d.elem_size;
        auto* memory = reinterpret_cast<unsigned char*>(&db_memory);
        if (at >= memory && at < memory + sizeof db_memory)
            std::memcpy(at, image.memory.get() + (at - memory), n);
        else if (at >= db_work && at < db_work + DB_WORK_SIZE)
            std::memcpy(at, image.work.get() + (at - db_work), n);
    }
}
// The first byte that differs ("" when none), named by its parameter.
std::string Image_difference(const DB_IMAGE& image)
{
    const auto* memory = reinterpret_cast<const unsigned char*>(&db_memory);
    if (std::memcmp(memory, image.memory.get(), sizeof db_memory) != 0)
        for (size_t k = 0; k < sizeof db_memory; ++k)
            if (memory[k] != image.memory[k])
                return "database memory byte " + std::to_string(k) + " (" + Parameter_at(memory + k) + ")";
    if (std::memcmp(db_work, image.work.get(), DB_WORK_SIZE) != 0)
        for (size_t k = 0; k < DB_WORK_SIZE; ++k)
            if (db_work[k] != image.work[k])
                return "working row byte " + std::to_string(k) + " (" + Parameter_at(db_work + k) + ")";
    return "";
}

// The numbers a request read, as the reader wrote them on the debugger output.
std::set<std::string> Numbers_read(const std::string& xml, std::string* reply)
{
    FILE* f = std::tmpfile();
    Host_set_debug_stream(f);
    *reply = Reply_of(xml);
    Host_set_debug_stream(nullptr);
    std::set<std::string> names;
    std::rewind(f);
    char line[512];
    const std::string head = "Web request " + Action_of(xml) + ": number ";
    while (std::fgets(line, sizeof line, f)) {
        const std::string l = line;
        if (l.rfind(head, 0) != 0)
            continue;
        const size_t from = head.size();
        names.insert(l.substr(from, l.find_first_of("= ", from) - from));
    }
    std::fclose(f);
    return names;
}

// The numbers every request may read without a row of its own: the request context's formats
// (a malformed one falls back to the controller's own, as one out of range does; tested with
// the context) and the user's account and code (a malformed one names no user, tested by rows
// derived from each request that checks its user).
bool Common_number(const std::string& name)
{
    return name == "time_format" || name == "date_format" || name == "acct" || name == "auth" || name == "user" ||
           name == "password";
}

// The requests that take numbers, by the test that sends them, and those that take none.
const std::map<std::string, std::set<std::string>> number_requests = {
    {"PointsAndNodes",
     {"read_val",
      "write_val",
      "read_input",
      "read_relay",
      "read_sensor",
      "read_var_out",
      "set_offset",
      "read_device",
      "read_device_params",
      "read_device_value",
      "read_device_group",
      "set_inhibit",
      "read_generic_alarms",
      "read_device_summary",
      "read_parm_info",
      "read_database_parms",
      "set_defrost",
      "set_light",
      "set_main_switch",
      "set_cleaning",
      "set_shutdown",
      "set_night_setback",
      "read_device_schedules",
      "write_digi_op",
      "sim_write_misc_value",
      "sim_enable_task",
      "getauth",
      "write_unit",
      "read_info",
      "read_meter",
      "set_zone_override"}},
    {"ClockAndSchedules",
     {"write_store_schedule", "set_store_time", "schedule_detail", "write_schedule_times", "write_holiday_sch"}},
    {"HvacAndLighting",
     {"read_hvac_unit", "read_hvac_service", "set_hvac_service", "write_hvac_unit", "write_hvac_setback",
      "read_lighting_zone", "write_lighting_zone"}},
    {"LanguagesAndStatistics", {"write_language", "set_din_lang", "clear_prof_stats"}},
    {"Alarms",
     {"alarm_summary", "alarm_detail", "alarm_detail_group", "write_alarm_ack", "clear_alarms", "write_alarm_clear"}},
    {"History", {"read_history", "read_history_cfg", "start_history_query", "read_monitor_history_cfg"}},
    {"HistoryQueries", {"read_query_status", "read_query_data"}},
    {"Monitoring", {"read_monitor", "read_monitor_detail", "set_monitor_point"}},
    {"RefrigerationForms",
     {"read_suction_group", "set_suction_group", "read_circuit", "set_circuit", "read_condenser", "set_condenser"}},
    {"Pages",
     {"read_table", "read_list", "read_status", "read_kr_device_value", "write_list", "set_dialogbox",
      "read_device_alarms", "read_device_history_cfg"}},
};

// The requests of the keyword table that read no number of their own (the request context's
// formats and the user's account and code aside).
const std::set<std::string> no_number_requests = {
    "read_units",
    "read_date_time",
    "read_parm_versions",
    "read_dyn_list_info",
    "read_menu_groups",
    "read_store_schedule",
    "read_hvacs",
    "read_meters",
    "read_report",
    "get_users",
    "write_sys_notes",
    "read_sys_notes",
    "read_software",
    "read_webversion",
    "read_alarm_relays",
    "read_inputs",
    "read_relays",
    "read_sensors",
    "read_var_outs",
    "read_monitor_summary",
    "read_holidays",
    "schedule_summary",
    "read_devices",
    "read_generic",
    "read_lighting",
    "read_hvac",
    "read_misc",
    "read_others",
    "read_schedule",
    "read_points_oi",
    "read_points_ro",
    "read_points_si",
    "read_points_vo",
    "read_device_type_evap",
    "read_device_type_rack",
    "read_device_type_hvac",
    "read_device_type_meter",
    "read_device_type_drive",
    "update_code",
    "save_database",
    "load_database",
    "force_reset",
    "read_directory",
    "check_db_upload_status",
    "check_update_status",
    "write_history",
    "read_ftp_status",
    "abort_query",
    "get_list",
    "read_ffs_files",
    "delete_ffs_files",
    "read_refrigeration",
    "win_savedatabase",
    "win_loaddatabase",
    "win_opendirectory",
    "sim_read_task",
    "rename_file",
    "delete_files",
    "read_viz_value",
    "read_viz_file",
    "win_update_viz_status",
};

class RequestNumbers : public WebDevices {
protected:
    void TearDown() override
    {
        Host_set_debug_stream(nullptr);
        WebDevices::TearDown();
    }

    // Runs every row of the test `group`: the rows must name exactly the group's requests.
    void Run(const char* group, const std::vector<ROW>& rows)
    {
        std::set<std::string> actions;
        std::map<std::string, std::set<std::string>> listed;   // action -> names with rows
        for (const ROW& r : rows) {
            actions.insert(Action_of(r.request));
            listed[Action_of(r.request)].insert(r.name);
        }
        EXPECT_EQ(actions, number_requests.at(group));
        // Rows for the user of each request that checks one: a malformed account or code names no
        // user, and the request refuses as for a wrong one.
        std::vector<ROW> all = rows;
        std::set<std::string> users;
        for (const ROW& r : rows) {
            const std::string action = Action_of(r.request);
            if (r.request.find(USER) == std::string::npos || users.count(action))
                continue;
            // Only where the request checks its user at all.
            std::string reply;
            if (r.before)
                r.before();
            if (!Numbers_read(r.request, &reply).count("acct"))
                continue;
            users.insert(action);
            const uint8_t shows = action == "getauth" ? NO_USER : ON_ROOT;
            all.push_back(ROW{r.request, "acct", "", XE_USER, shows, "", 0, "", r.before});
            all.push_back(ROW{r.request, "auth", "", XE_USER, shows, "", 0, "", r.before});
        }
        DB_IMAGE image;
        for (const ROW& r : all)
            Run_row(r, listed[Action_of(r.request)], &image);
    }


    void Run_row(const ROW& r, const std::set<std::string>& listed, DB_IMAGE* image)
    {
        const std::string action = Action_of(r.request);
        SCOPED_TRACE(action + " " + r.name + ": " + r.request);
        std::string templ, valid;
        ASSERT_TRUE(Template_of(r, &templ, &valid)) << "the request holds no number " << r.name;
        // The valid request is taken, reads this number, and reads no number the table leaves out.
        auto ask = [&r](const std::string& xml) {
            if (r.before)
                r.before();
            return Reply_of(xml);
        };
        std::string reply;
        if (r.before)
            r.before();
        const std::set<std::string> read = Numbers_read(r.request, &reply);
        ASSERT_TRUE(Taken(r, reply)) << "the valid request is refused: " << reply.substr(0, 600);
        EXPECT_TRUE(read.count(r.name)) << "the request does not read " << r.name;
        for (const std::string& n : read)
            EXPECT_TRUE(listed.count(n) || Common_number(n))
                << action << " reads the number " << n << ", which the table does not try";
        // Blanks around the number change nothing in how it is read.
        for (const std::string& blank : {" " + valid, valid + " "}) {
            const std::string again = ask(Filled(templ, blank));
            EXPECT_TRUE(Taken(r, again)) << "\"" << blank << "\": " << again.substr(0, 600);
        }
        for (const std::string& bad : Malformed(r.flags & DECIMAL)) {
            const std::string shown = bad.size() > 20 ? bad.substr(0, 20) + "..." : bad;
            SCOPED_TRACE("value \"" + shown + "\"");
            const bool empty = bad.find_first_not_of(' ') == std::string::npos;
            if (empty && (r.flags & EMPTY_IS_ZERO) && r.request.find(" " + r.name + "=\"") != std::string::npos) {
                // Read as 0, as the client's echoed empty attributes are: answered as "0" is.
                EXPECT_EQ(Root_error(ask(Filled(templ, bad))), Root_error(ask(Filled(templ, "0"))));
                continue;
            }
            if (r.before)
                r.before();
            Take_image(image);
            const std::string refused = Reply_of(Filled(templ, bad));
            Restore_counts(*image);
            // A value too long for its slot is refused where the attributes are loaded, as each
            // request refuses attributes it cannot load (a child element is then left as it is).
            if (bad != LONG_NUMBER) {
                EXPECT_TRUE(Refused_as_asked(r, refused)) << refused.substr(0, 600);
            } else if (templ.find('$') < templ.find('>')) {
                EXPECT_TRUE(Refused_somehow(r, refused)) << refused.substr(0, 600);
            }
            EXPECT_EQ(refused.find(">Success<"), std::string::npos) << refused.substr(0, 600);
            EXPECT_EQ(Image_difference(*image), "");
        }
    }
};
}   // namespace

TEST_F(RequestNumbers, PointsAndNodes)
{
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case 1", rfct_case_temp, CC_SG, CC_CT);
    const int32_t input = Io_point(Bdpt_kind_number(BDPT_KIND_OI), "Defrost 1", rfct_mon_defr_oi, CC_SG, CC_CT);
    const int32_t relay = Io_point(Bdpt_kind_number(BDPT_KIND_RO), "Fan", rfct_fan_cntl, CC_SG, CC_CT);
    const int32_t output = Io_point(Bdpt_kind_number(BDPT_KIND_VO), "Valve", mis_vo, 1, 0);
    Db_putval(1, anlg_value_type, DB_IDX_POINT, sensor);
    const std::string si = Where(Bdpt_kind_number(BDPT_KIND_SI), sensor), oi = Where(Bdpt_kind_number(BDPT_KIND_OI), input),
                      ro = Where(Bdpt_kind_number(BDPT_KIND_RO), relay), vo = Where(Bdpt_kind_number(BDPT_KIND_VO), output);
    // The attributes of a point without its kind.
    auto place = [](const std::string& where) { return where.substr(where.find(" node=") + 1); };
    const std::string gn = "nodetype=\"16\" node=\"" + std::to_string(NODE_ADDRESS) + "\"";
    const std::string cc = "nodetype=\"16\" node=\"" + std::to_string(CC_ADDRESS) + "\" mod=\"0\" point=\"0\"";
    auto val = [&](const std::string& root, const std::string& attrs) {
        return "<cmd action=\"" + root + "\"><val " + attrs + "/></cmd>";
    };
    std::vector<ROW> rows = {
        // Generic-node values: the root's flags, and each element's node and parameter.
        Root("<cmd action=\"read_val\" num_only=\"1\"><val " + gn + " tag=\"CaseTemp\"/></cmd>", "num_only", 11),
        Root("<cmd action=\"read_val\" valid_only=\"1\"><val " + gn + " tag=\"CaseTemp\"/></cmd>", "valid_only", 11),
        Root(val("read_val", gn + " tag=\"CaseTemp\""), "nodetype", 10),
        Elem(val("read_val", gn + " tag=\"CaseTemp\""), "node", "val", 2),
        Elem(val("read_val", gn + " cid=\"1\" vid=\"101\""), "cid", "val", 2),
        Elem(val("read_val", gn + " cid=\"1\" vid=\"101\""), "vid", "val", 2),
        // A value the writer refuses is answered in the element's text.
        Text("<cmd action=\"write_val\" " + USER + "><val " + gn + " tag=\"Setpoint\" set=\"36.5\"/></cmd>", "set",
             "val", "Data Access Err", DECIMAL),
        Text("<cmd action=\"write_val\" " + USER + "><val " + gn + " tag=\"Fans\" set=\"1\"/></cmd>", "set", "val",
             "Data Access Err"),
        Elem("<cmd action=\"write_val\" " + USER + "><val " + gn + " tag=\"Setpoint\" set=\"36.5\"/></cmd>", "nodetype",
             "val", 2),
        Elem("<cmd action=\"write_val\" " + USER + "><val " + gn + " tag=\"Setpoint\" set=\"36.5\"/></cmd>", "node",
             "val", 2),
        Elem("<cmd action=\"write_val\" " + USER + "><val " + gn + " cid=\"1\" vid=\"102\" set=\"36.5\"/></cmd>", "cid",
             "val", 2),
        Elem("<cmd action=\"write_val\" " + USER + "><val " + gn + " cid=\"1\" vid=\"102\" set=\"36.5\"/></cmd>", "vid",
             "val", 2),
    };
    // The I/O point reads: the root's flags and each child's address.
    struct POINT_READ {
        const char* action;
        const char* element;
        std::string where;
    };
    for (const POINT_READ& p :
         {POINT_READ{"read_input", "input", oi}, POINT_READ{"read_relay", "relay", ro},
          POINT_READ{"read_sensor", "sensor", si}, POINT_READ{"read_var_out", "var_output", vo}}) {
        const std::string child = std::string("<") + p.element + " " + place(p.where) + "/>";
        const std::string head = std::string("<cmd action=\"") + p.action + "\"";
        rows.push_back(Root(head + " num_only=\"1\">" + child + "</cmd>", "num_only", 11));
        rows.push_back(Root(head + " valid_only=\"0\">" + child + "</cmd>", "valid_only", 11));
        for (const char* field : {"node", "mod", "point"})
            rows.push_back(Elem(head + ">" + child + "</cmd>", field, p.element, 2));
    }
    // A sensor's offset.
    for (const char* field : {"nodetype", "node", "mod", "point"})
        rows.push_back(Root("<cmd action=\"set_offset\" " + USER + " " + si + " value=\"1.5\"/>", field, 23));
    rows.push_back(Root("<cmd action=\"set_offset\" " + USER + " " + si + " value=\"1.5\"/>", "value", 11, DECIMAL));
    // Devices.
    for (const char* field : {"nodetype", "node", "mod", "point", "sect"})
        rows.push_back(Root("<cmd action=\"read_device\" " + si + " sect=\"1\"/>", field, 14));
    rows.push_back(Root("<cmd action=\"read_device_params\" " + cc + "/>", "node", 11));
    for (const char* field : {"mod", "point"})
        rows.push_back(Root("<cmd action=\"read_device_params\" " + cc + "/>", field, 14));
    rows.push_back(Root("<cmd action=\"read_device_value\"><dev " + cc + " sect=\"1\"/></cmd>", "nodetype", 10));
    for (const char* field : {"node", "mod", "point", "sect"})
        rows.push_back(Elem("<cmd action=\"read_device_value\"><dev " + cc + " sect=\"1\"/></cmd>", field, "dev", 2));
    for (const char* field : {"nodetype", "node", "mod", "point", "sect"})
        rows.push_back(Elem("<cmd action=\"read_device_group\"><dev " + si + " sect=\"1\"/></cmd>", field, "dev", 2));
    for (const char* field : {"nodetype", "node", "mod", "point"})
        rows.push_back(Root("<cmd action=\"set_inhibit\" " + USER + " " + si + " operation=\"1\"/>", field, 14));
    rows.push_back(Root("<cmd action=\"set_inhibit\" " + USER + " " + si + " operation=\"1\"/>", "operation", 11));
    for (const char* field : {"nodetype", "node", "mod", "point"})
        rows.push_back(Root("<cmd action=\"read_generic_alarms\" " + cc + "/>", field, 10));
    for (const char* field : {"node", "mod", "point"})
        rows.push_back(Root("<cmd action=\"read_device_summary\" " + place(cc) + "/>", field, 11));
    rows.push_back(
        Root("<cmd action=\"read_parm_info\" device_id=\"CASE_010x\" tag=\"1\" num_only=\"0\"/>", "tag", 11));
    rows.push_back(
        Root("<cmd action=\"read_parm_info\" device_id=\"CASE_010x\" tag=\"1\" num_only=\"0\"/>", "num_only", 11));
    rows.push_back(
        Elem("<cmd action=\"read_database_parms\"><index arg1=\"1\">4807</index></cmd>", "index", "index", 11));
    for (const char* field : {"arg1", "arg2", "arg3"})
        rows.push_back(
            Elem("<cmd action=\"read_database_parms\"><index arg1=\"1\" arg2=\"0\" arg3=\"0\">4807</index></cmd>",
                 field, "index", 11));
    // The services of a generic node.
    for (const char* action :
         {"set_defrost", "set_light", "set_main_switch", "set_cleaning", "set_shutdown", "set_night_setback"}) {
        const std::string request =
            std::string("<cmd action=\"") + action + "\" " + USER + " " + cc + " operation=\"1\"/>";
        rows.push_back(Root(request, "nodetype", 11));
        rows.push_back(Root(request, "operation", 11));
        for (const char* field : {"node", "mod", "point"})
            rows.push_back(Root(request, field, 14));
    }
    rows.push_back(Root("<cmd action=\"read_device_schedules\" " + cc + "/>", "nodetype", 11));
    for (const char* field : {"node", "mod", "point"})
        rows.push_back(Root("<cmd action=\"read_device_schedules\" " + cc + "/>", field, 14));
    for (const char* field : {"node", "mod", "point", "op_mode"})
        rows.push_back(Elem("<cmd action=\"write_digi_op\" " + USER + "><relays><relay " + place(ro) +
                                " op_mode=\"2\"/></relays></cmd>",
                            field, "relay", 2));
    // The simulator's requests.
    for (const char* field : {"nodetype", "node", "mod", "point", "ival"})
        rows.push_back(Root("<cmd action=\"sim_write_misc_value\" " + USER + " " + oi + " ival=\"1\"/>", field, 11));
    rows.push_back(
        Root("<cmd action=\"sim_write_misc_value\" " + USER + " " + si + " fval=\"40.5\"/>", "fval", 11, DECIMAL));
    rows.push_back(Root("<cmd action=\"sim_enable_task\" " + USER + " taskname=\"MISC\" status=\"0\"/>", "status", 11));
    // Energy meters: a generic node and a meter node.
    constexpr int32_t METER_POSITION = 14, METER_ADDRESS = 24, EM_POSITION = 1, EM_ADDRESS = 30;
    Plant_node(BDPT_KIND_GN, METER_POSITION, METER_ADDRESS, 0, 0);
    Plant_node(BDPT_KIND_EM, EM_POSITION, EM_ADDRESS, 0, 0);
    pv::emon_num_of_meters() = 2;
    pv::emon_is_an_emon(0) = EMON_IS_AN_EMON_GENERIC;
    pv::emgn_addr(0) = METER_POSITION;
    pv::emon_is_an_emon(1) = EMON_IS_AN_EMON_E_MON;
    pv::emon_addr(1) = EM_POSITION;
    rows.push_back(Elem("<cmd action=\"read_meter\"><meter id=\"2\" type=\"1\"/></cmd>", "id", "meter", 39));
    rows.push_back(Elem("<cmd action=\"read_meter\"><meter id=\"2\" type=\"1\"/></cmd>", "type", "meter", 11));
    // A lighting zone with a relay, overridden.
    pv::lite_num_of_zones() = 2;
    pv::lite_num_of_relays(0) = 2;
    const int32_t light = Io_point(Bdpt_kind_number(BDPT_KIND_RO), "Lights 1", mis_ro, 1, 0);
    pv::raw::lite_zone_relays(0, 0) = static_cast<uint8_t>(light);
    pv::lite_zone_status(0) = 1;
    const std::string zone = "<cmd action=\"set_zone_override\" " + USER;
    rows.push_back(Root(zone + " index=\"1\" relay=\"1\" state=\"1\"/>", "index", 65));
    rows.push_back(Root(zone + " index=\"1\" relay=\"1\" state=\"1\"/>", "relay", 65));
    rows.push_back(Root(zone + " index=\"1\" relay=\"1\" state=\"1\"/>", "state", 3));
    rows.push_back(Root(zone + " index=\"1\" state=\"3\" time=\"15\" units=\"1\"/>", "time", 29));
    rows.push_back(Root(zone + " index=\"1\" state=\"3\" time=\"15\" units=\"1\"/>", "units", 2));
    // The user alone, and the page of controller information.
    rows.push_back(ROW{"<cmd action=\"getauth\" " + USER + "/>", "acct", "", 0, NO_USER, "", 0, "", nullptr});
    rows.push_back(Root("<cmd action=\"write_unit\" " + USER + "><store_name>Store</store_name></cmd>", "acct", 15));
    rows.push_back(Root("<cmd action=\"read_info\" info_index=\"2\"/>", "info_index", 11));
    rows.push_back(Root("<cmd action=\"read_info\" info_index=\"1\" page=\"0\"/>", "page", 11));
    Run("PointsAndNodes", rows);
}

TEST_F(RequestNumbers, ClockAndSchedules)
{
    // Schedule 1 (of general purpose, on and off times) and holiday 1 set up.
    pv::gsp_count() = 1;
    Db_putval(0, gsp_usage, 1);
    Db_putval(1, syst_hol_config, 1);
    Db_puts("Easter", syst_hol_name, 1);
    const std::string hours =
        "<open><hour>8</hour><minute>30</minute></open><close><hour>21</hour><minute>0</minute></close>";
    const std::string store = "<cmd action=\"write_store_schedule\" " + USER + " id=\"2\">" + hours + "</cmd>";
    const std::string gsp =
        "<cmd action=\"write_schedule_times\" " + USER +
        " id=\"1\"><sch_number>1</sch_number><sch_detail><on_time><hour>6</hour><minute>0</minute>"
        "</on_time><off_time><hour>22</hour><minute>15</minute></off_time><weekdays>MTWRF</weekdays>"
        "<holidays>1</holidays></sch_detail></cmd>";
    const std::string days = "<start><day>24</day><month>12</month></start><end><day>26</day><month>12</month></end>";
    const std::string holiday =
        "<cmd action=\"write_holiday_sch\" " + USER + " id=\"1\"><desc>Xmas</desc>" + days + hours + "</cmd>";
    const std::string fresh =
        "<cmd action=\"write_holiday_sch\" " + USER + " new=\"1\"><desc>New</desc>" + days + hours + "</cmd>";
    const std::string clock = "<cmd action=\"set_store_time\" " + USER + ">";
    std::vector<ROW> rows = {
        Root(store, "id", 39),
        Root(store, "hour", 60),
        Root(store, "minute", 60),
        Root(store, "hour", 61, 0, "<close>"),
        Root(store, "minute", 61, 0, "<close>"),
        Root("<cmd action=\"schedule_detail\" id=\"1\"/>", "id", 11),
        Root(gsp, "id", 39),
        Root(gsp, "sch_number", 41),
        Root(gsp, "hour", 45),
        Root(gsp, "minute", 47),
        Root(gsp, "hour", 45, 0, "<off_time>"),
        Root(gsp, "minute", 47, 0, "<off_time>"),
        Root(holiday, "id", 39),
        Root(fresh, "new", 40),
        Root(holiday, "day", 53),
        Root(holiday, "month", 53),
        Root(holiday, "day", 54, 0, "<end>"),
        Root(holiday, "month", 54, 0, "<end>"),
        Root(holiday, "hour", 55),
        Root(holiday, "minute", 55),
        Root(holiday, "hour", 56, 0, "<close>"),
        Root(holiday, "minute", 56, 0, "<close>"),
    };
    // The clock's children: a malformed value refuses the child (error="2"); one out of its
    // field's range is passed over, as the clock's rules ask.
    const std::string date = clock + "<date year=\"24\" month=\"5\" day=\"10\" hour=\"8\" minute=\"30\"/></cmd>";
    for (const char* field : {"year", "month", "day", "hour", "minute"})
        rows.push_back(Elem(date, field, "date", 2));
    const std::string spring = clock + "<spring month=\"3\" week=\"2\" day=\"7\" hour=\"2\" minute=\"0\"/></cmd>";
    for (const char* field : {"month", "week", "day", "hour", "minute"})
        rows.push_back(Elem(spring, field, "spring", 2));
    rows.push_back(Elem(clock + "<fall month=\"11\" week=\"1\"/></cmd>", "week", "fall", 2));
    rows.push_back(Elem(clock + "<time_zone value=\"-500\"/></cmd>", "value", "time_zone", 2));
    rows.push_back(Elem(clock + "<daylight_savings value=\"1\"/></cmd>", "value", "daylight_savings", 2));
    Run("ClockAndSchedules", rows);
}

namespace {
void Tag(char (&field)[17], const char* text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::strlen(text));
}
}   // namespace

TEST_F(RequestNumbers, HvacAndLighting)
{
    // Air handler 1: two cooling stages and a night set-back of two schedules; a relay and a
    // sensor of its service view.
    Db_putval(1, hvac_num_of_ahu);
    Db_putval(1, hvac_ahu_exists, 1);
    Db_putval(0, hvac_cntl_mthd, 1);
    Db_puts("Sales Floor", hvac_unit_name, 1);
    Db_putval(2, hvcl_num_of_cool_stages, 1);
    Db_putval(1, hvcl_nsetbk_enable, 1);
    Db_putval(2, hvcl_nsetbk_num_of_scheds, 1);
    const int32_t relay = Io_point(Bdpt_kind_number(BDPT_KIND_RO), "AH01 Fan", mis_ro, 1, 0);
    Tag(pv::dbsy_digi_ro_bdpt_tag(relay - 1), "AH01 FAN");
    const int32_t supply = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "AH01 Supply", mis_si, 1, 0);
    Tag(pv::dbsy_anlg_si_bdpt_tag(supply - 1), "AH01 SUPPLY");
    Db_putval(1, anlg_value_type, DB_IDX_POINT, supply);
    // Lighting zone 1 with two schedules.
    Db_putval(1, lite_num_of_zones);
    Db_putval(2, lite_num_of_scheds, 1);

    const std::string unit = "<cmd action=\"write_hvac_unit\" " + USER + " ahindex=\"1\">";
    const std::string service = "<cmd action=\"set_hvac_service\" " + USER + " ahindex=\"1\">";
    const std::string relays =
        service + "<relays><relay id=\"" + std::to_string(relay) + "\" status=\"1\"/></relays></cmd>";
    const std::string sensors = service + "<sensors><sensor id=\"" + std::to_string(supply) +
                                "\" status=\"1\" value=\"68.5\"/></sensors></cmd>";
    // The set-back's own numbers, and one schedule's with no other change in the request.
    const std::string setback =
        "<cmd action=\"write_hvac_setback\" " + USER + " ahindex=\"1\"><nightsetback type=\"cooling\" ";
    const std::string schedule = setback + "value=\"1\"><schedule index=\"1\" sch_type=\"0\">";
    const std::string zone = "<cmd action=\"write_lighting_zone\" " + USER + " index=\"1\"";
    const std::string zone_schedule = zone + "><schedule index=\"1\" sch_type=\"1\">";
    std::vector<ROW> rows = {
        Root("<cmd action=\"read_hvac_unit\" ahindex=\"1\"/>", "ahindex", 65),
        Root("<cmd action=\"read_hvac_service\" ahindex=\"1\"/>", "ahindex", 65),
        Root(relays, "ahindex", 65),
        Elem(relays, "id", "relay", 11),
        Elem(relays, "status", "relay", 11),
        Elem(sensors, "id", "sensor", 11),
        Elem(sensors, "status", "sensor", 11),
        Elem(sensors, "value", "sensor", 11, DECIMAL),
        Root(unit + "<val type=\"cooling\" stype=\"0\" index=\"1\" set=\"74.5\"/></cmd>", "ahindex", 65),
        Elem(unit + "<val type=\"cooling\" stype=\"0\" index=\"1\" set=\"74.5\"/></cmd>", "set", "val", 11, DECIMAL),
        Elem(unit + "<val type=\"cooling\" stype=\"1\" index=\"2\" set=\"5\"/></cmd>", "set", "val", 11),
        Elem(unit + "<val type=\"cooling\" stype=\"1\" index=\"2\" set=\"5\"/></cmd>", "stype", "val", 11),
        Elem(unit + "<val type=\"cooling\" stype=\"1\" index=\"2\" set=\"5\"/></cmd>", "index", "val", 11),
        Root(setback + "value=\"1\" offset=\"2.5\" num_scheds=\"2\"/></cmd>", "ahindex", 65),
        Root(setback + "value=\"1\" offset=\"2.5\" num_scheds=\"2\"/></cmd>", "value", 11),
        Root(setback + "value=\"1\" offset=\"2.5\" num_scheds=\"2\"/></cmd>", "offset", 11, DECIMAL),
        Root(setback + "value=\"1\" offset=\"2.5\" num_scheds=\"2\"/></cmd>", "num_scheds", 11),
        Root(schedule + "<start>2200</start></schedule></nightsetback></cmd>", "index", 65, 0, "<schedule"),
        Root(schedule + "<start>2200</start></schedule></nightsetback></cmd>", "sch_type", 11),
        Elem(schedule + "<start>2200</start></schedule></nightsetback></cmd>", "start", "start", 11),
        Elem(schedule + "<stop>0600</stop></schedule></nightsetback></cmd>", "stop", "stop", 11),
        Root("<cmd action=\"read_lighting_zone\" index=\"1\"/>", "index", 65),
        Root(zone + " num_scheds=\"2\"/>", "index", 65),
        Root(zone + " num_scheds=\"2\"/>", "num_scheds", 2),
        Elem(zone_schedule + "<start>-0030</start></schedule></cmd>", "index", "schedule", 65, 0, "<schedule"),
        Elem(zone_schedule + "<start>-0030</start></schedule></cmd>", "sch_type", "schedule", 11),
        Elem(zone_schedule + "<start>-0030</start></schedule></cmd>", "start", "start", 11),
        Elem(zone_schedule + "<stop>2100</stop></schedule></cmd>", "stop", "stop", 11),
    };
    Run("HvacAndLighting", rows);
}

TEST_F(RequestNumbers, LanguagesAndStatistics)
{
    lcd.type = 0xFF;   // a controller with the display whose language the web may set
    std::vector<ROW> rows = {
        Root("<cmd action=\"write_language\" " + USER + " index=\"101\"><spanish><t>hola</t></spanish></cmd>", "index",
             10),
        Root("<cmd action=\"set_din_lang\" " + USER + " index=\"0\"/>", "index", 3),
        Root("<cmd action=\"clear_prof_stats\" " + USER + " value=\"1\"/>", "value", 10),
    };
    Run("LanguagesAndStatistics", rows);
}

TEST_F(RequestNumbers, Alarms)
{
    constexpr ALARM_DEF_NUM SENSOR_HIGH = ALARM_DEF_HI_SENSOR_VALUE;
    constexpr int32_t LEVEL_ABOVE = 2;
    unit_type = UNIT_TYPE_CONTROLLER;
    Alarm_test_install();
    Alarm_test_start();
    Alarm_chg_services_install();
    // Two sensors whose high alarms tripped: the older a, the newer b.
    int32_t entries[2] = {};
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t p = Io_point(Bdpt_kind_number(BDPT_KIND_SI), k ? "Case B" : "Case A", mis_si, k + 1, 0);
        Db_putval(1, anlg_value_type, DB_IDX_POINT, p);
        const int32_t slot = 20 + k;
        Alarm_test_slot(
            {.slot = slot, .def = SENSOR_HIGH, .i1 = p, .i2 = 1, .i3 = 0, .level = LEVEL_ABOVE, .setpoint = 200});
        pv::raw::acfg_bpindex(slot) = static_cast<uint8_t>(p);
        pv::raw::acfg_node_type(slot) = BDPT_KIND_SI;
        ASSERT_EQ(Alarm_check(SENSOR_HIGH, p, 1, 0, 25.0), 1);
        Run_all_pending_tasks();
        Advance(1000);
        entries[k] = Alarm_test_entry(SENSOR_HIGH, p, 1, 0);
        ASSERT_GE(entries[k], 0);
    }
    const std::string a = std::to_string(pv::web_alog_ref_num(entries[0]));
    const std::string b = std::to_string(pv::web_alog_ref_num(entries[1]));
    const std::string detail = "<cmd action=\"alarm_detail\" ";
    std::vector<ROW> rows = {
        Root("<cmd action=\"alarm_summary\" day=\"1\"/>", "day", 11),
        Root(detail + "current=\"" + a + "\" expanded=\"2\"/>", "current", 12),
        Root(detail + "current=\"" + a + "\" expanded=\"2\"/>", "expanded", 11),
        Root(detail + "before=\"" + b + "\"/>", "before", 12),
        Root(detail + "after=\"" + a + "\"/>", "after", 12),
        // Each "alm" is answered as a detail of its own; one that cannot be is left without one.
        Empty("<cmd action=\"alarm_detail_group\"><alm current=\"" + a + "\" expanded=\"1\"/></cmd>", "current", "alm"),
        Empty("<cmd action=\"alarm_detail_group\"><alm current=\"" + a + "\" expanded=\"1\"/></cmd>", "expanded",
              "alm"),
        Root("<cmd action=\"write_alarm_ack\" " + USER + " ref=\"" + a + "\"/>", "ref", 12),
        Root("<cmd action=\"clear_alarms\" " + USER + " ref=\"" + a + "\"/>", "ref", 12),
        Root("<cmd action=\"write_alarm_clear\" " + USER + " ref=\"" + b + "\"/>", "ref", 12),
    };
    Run("Alarms", rows);
    Run_all_pending_tasks();
}

namespace {
// The history of one sensor (LDP 1, every 60 s) and of the world's generic node's case
// temperature (LDP 2), kept in a folder of the test's own.
class HistoryWorld {
public:
    explicit HistoryWorld(int32_t sensor)
    {
        constexpr uint8_t RATE_60 = 3, DATA_SHORT = 2;
        EXPECT_TRUE(Hist_test_folder_open(&folder, "qz_numbers_hist"));
        Hq_init();
        Hist_test_define_ldp(1, BDPT_KIND_SI, anlg_current_value, RATE_60, DATA_SHORT, DBT_F2DEGF, sensor, 0, 0);
        Hist_test_define_ldp(2, BDPT_KIND_GN, octl_generic_value, RATE_60, DATA_SHORT, DBT_F2DEGF, NODE_POSITION, 0,
                             PARM_CASE_TEMP);
        pv::hist_samp_rate_1st_ldp(0) = 0xFFFF;
    }
    ~HistoryWorld() { Hist_test_folder_close(&folder); }

private:
    HIST_TEST_FOLDER folder;
};

// A span of logged time before now as the query requests give it.
std::string Epochs()
{
    const uint32_t now = Time_to_seconds();
    return "start_epoch=\"" + std::to_string(now - 3600) + "\" stop_epoch=\"" + std::to_string(now - 600) + "\"";
}

// The children of a time element for a moment before now.
std::string Time_children(uint32_t seconds)
{
    DATE_TIME dt{};
    Seconds_to_time(&dt, seconds);
    return "<year>" + std::to_string(dt.year) + "</year><month>" + std::to_string(dt.month) + "</month><day>" +
           std::to_string(dt.day) + "</day><hour>" + std::to_string(dt.hour) + "</hour><minute>" +
           std::to_string(dt.minute) + "</minute><second>" + std::to_string(dt.second) + "</second>";
}
}   // namespace

TEST_F(RequestNumbers, History)
{
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case 1", rfct_case_temp, CC_SG, CC_CT);
    HistoryWorld history(sensor);
    const std::string si = Where(Bdpt_kind_number(BDPT_KIND_SI), sensor);
    const std::string gn = "nodetype=\"16\" node=\"" + std::to_string(NODE_ADDRESS) + "\" mod=\"0\" point=\"0\"";
    const std::string pnum = " pnum=\"" + std::to_string(anlg_current_value) + "\"";
    const uint32_t now = Time_to_seconds();
    const std::string times =
        "<starttime>" + Time_children(now - 3600) + "</starttime><stoptime>" + Time_children(now - 600) + "</stoptime>";
    // The engine keeps one query: the one before is taken, so that the next one may start.
    auto taken = [] { hq_state.taken = 1; };
    const std::string query = "<cmd action=\"start_history_query\" hist_file=\"0\" ";
    std::vector<ROW> rows = {
        Root("<cmd action=\"read_history\" hist_index=\"1\" sample_rate=\"60\"/>", "hist_index", 10),
        Root("<cmd action=\"read_history\" hist_index=\"1\" sample_rate=\"60\"/>", "sample_rate", 17),

        Root("<cmd action=\"read_history\" " + gn + " cid=\"1\" vid=\"101\" sample_rate=\"60\"/>", "cid", 10),
        Root("<cmd action=\"read_history\" " + gn + " cid=\"1\" vid=\"101\" sample_rate=\"60\"/>", "vid", 10),
        Root("<cmd action=\"read_history_cfg\" start_point=\"0\"/>", "start_point", 10),
        Root("<cmd action=\"read_history_cfg\" hist_index=\"1\"/>", "hist_index", 22),
        Root("<cmd action=\"read_history_cfg\" " + gn + " cid=\"1\" vid=\"101\"/>", "cid", 24),
        Root("<cmd action=\"read_history_cfg\" " + gn + " cid=\"1\" vid=\"101\"/>", "vid", 24),
        Root("<cmd action=\"read_history_cfg\" " + si + pnum + "/>", "pnum", 24),
        Root("<cmd action=\"read_monitor_history_cfg\" " + si + "/>", "nodetype", 14),
    };
    for (const char* field : {"nodetype", "node", "mod", "point"}) {
        rows.push_back(Root("<cmd action=\"read_history\" " + si + pnum + " sample_rate=\"60\"/>", field, 10));
        rows.push_back(Root("<cmd action=\"read_history_cfg\" " + si + "/>", field, 23));
        rows.push_back(Root("<cmd action=\"read_monitor_history_cfg\" " + si + "/>", field, 14));
    }
    rows.push_back(Root("<cmd action=\"read_history\" " + si + pnum + " sample_rate=\"60\"/>", "pnum", 10));
    // A start time that is no time: no page of samples.
    for (const char* field : {"year", "month", "day", "hour", "minute", "second"})
        rows.push_back(
            Root("<cmd action=\"read_history\" hist_index=\"1\" sample_rate=\"60\">" + times + "</cmd>", field, 17));
    std::vector<ROW> queries = {
        Root(query + "hist_index=\"1\" sample_rate=\"60\" " + Epochs() + "/>", "hist_file", 11),
        Root(query + "hist_index=\"1\" sample_rate=\"60\" " + Epochs() + "/>", "hist_index", 22),
        Root(query + "hist_index=\"1\" sample_rate=\"60\" " + Epochs() + "/>", "sample_rate", 34),
        Root(query + "hist_index=\"1\" sample_rate=\"60\" averaged_over=\"120\" " + Epochs() + "/>", "averaged_over",
             35),
        Root(query + "hist_index=\"1\" sample_rate=\"60\" " + Epochs() + "/>", "start_epoch", 28),
        Root(query + "hist_index=\"1\" sample_rate=\"60\" " + Epochs() + "/>", "stop_epoch", 28),
        Root(query + "hist_index=\"1\" sample_rate=\"60\">" + times + "</cmd>", "year", 29),
        Root(query + "hist_index=\"1\" sample_rate=\"60\">" + times + "</cmd>", "month", 29),
        Root(query + "hist_index=\"1\" sample_rate=\"60\">" + times + "</cmd>", "day", 29),
        Root(query + "hist_index=\"1\" sample_rate=\"60\">" + times + "</cmd>", "hour", 29),
        Root(query + "hist_index=\"1\" sample_rate=\"60\">" + times + "</cmd>", "minute", 29),
        Root(query + "hist_index=\"1\" sample_rate=\"60\">" + times + "</cmd>", "second", 29, 0, "<stoptime>"),
        Root(query + si + pnum + " sample_rate=\"60\" " + Epochs() + "/>", "pnum", 24),
        Root(query + gn + " cid=\"1\" vid=\"101\" sample_rate=\"60\" " + Epochs() + "/>", "cid", 24),
        Root(query + gn + " cid=\"1\" vid=\"101\" sample_rate=\"60\" " + Epochs() + "/>", "vid", 24),
    };
    for (const char* field : {"nodetype", "node", "mod", "point"})
        queries.push_back(Root(query + si + " sample_rate=\"60\" " + Epochs() + "/>", field, 23));
    // The file form: each point is marked on its own (a good point after it keeps the query).
    const std::string file = "<cmd action=\"start_history_query\" hist_file=\"1\" " + Epochs() + "><points>";
    const std::string good = "<hist_point hist_index=\"2\"/></points></cmd>";
    queries.push_back(Elem(file + "<hist_point hist_index=\"1\"/>" + good, "hist_index", "hist_point", 22));
    for (const char* field : {"nodetype", "node", "mod", "point"})
        queries.push_back(Elem(file + "<hist_point " + si + "/>" + good, field, "hist_point", 23));
    queries.push_back(Elem(file + "<hist_point " + si + pnum + "/>" + good, "pnum", "hist_point", 24));
    for (ROW& q : queries) {
        q.before = taken;
        rows.push_back(q);
    }
    Run("History", rows);
}

TEST_F(RequestNumbers, HistoryQueries)
{
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case 1", rfct_case_temp, CC_SG, CC_CT);
    HistoryWorld history(sensor);
    const std::string started =
        Reply_of("<cmd action=\"start_history_query\" compress=\"false\" hist_index=\"1\" sample_rate=\"60\" " +
                 Epochs() + "/>");
    const size_t at = started.find("<query_id>");
    ASSERT_NE(at, std::string::npos) << started;
    const std::string id = started.substr(at + 10, started.find('<', at + 10) - at - 10);
    std::vector<ROW> rows = {
        Root("<cmd action=\"read_query_status\" query_id=\"" + id + "\"/>", "query_id", 32),
        Root("<cmd action=\"read_query_data\" compress=\"false\" query_id=\"" + id + "\"/>", "query_id", 32),
    };
    Run("HistoryQueries", rows);
}

TEST_F(RequestNumbers, Monitoring)
{
    // Suction group 2 of rack 1, circuit 3: a case sensor, a defrost, a cleaning and a digital
    // input; the sensor's high and low alarms, the digital input's and the defrost input's.
    constexpr int32_t G = 2, C = 3, NONE = 0xFFFF;
    constexpr int32_t HI_SLOT = 20, LO_SLOT = 21, DEFR_SLOT = 22, DIGI_SLOT = 23;
    constexpr int32_t DEF_HIGH_TEMP = 38, DEF_LOW_TEMP = 39, DEF_DIGI_ON = 174;
    pv::refr_num_of_racks() = 1;
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = G;
    pv::rfct_num_of_circuits(G - 1) = 4;
    for (int32_t k = 1; k <= 15; ++k)
        for (int32_t p : {almr_hi_case_temp, almr_lo_case_temp})
            Db_putval(NONE, p, G, C, k);
    auto point = [&](int32_t address, const char* name, int32_t owner, int32_t k) {
        const int32_t p = k ? Plant_point_at(address, owner, G, C, k) : Plant_point_at(address, owner, G, C);
        const bool digital = parm_def[Db_parm_index(owner)].point_kind == BDPT_KIND_OI;
        Db_puts(name, digital ? digi_name : anlg_name, DB_IDX_POINT, p);
        BDPT_REC rec{};
        Bdpt_lookup(&rec, digital ? BDPT_KIND_OI : BDPT_KIND_SI, p);
        pv::dbsy_node_status(digital ? BDPT_KIND_OI : BDPT_KIND_SI, rec.node - 1) = 1;
        return p;
    };
    const int32_t sensor = point(200 + 100 + 7, "Case 1", rfct_case_temp, 1);
    point(200 + 100 + 8, "Defrost in", rfct_mon_defr_oi, 0);
    point(200 + 100 + 9, "Clean in", rfct_clean_oi, 0);
    point(200 + 100 + 10, "Door in", rfct_mon_digi_oi, 0);
    pv::raw::rfct_num_of_sensors_per_circ(G - 1, C - 1) = 1;
    pv::raw::rfct_clean_oi_enab(G - 1, C - 1) = 1;
    pv::raw::rfct_mon_defr_oi_enab(G - 1, C - 1) = 1;
    pv::raw::rfct_digital_oi_enab(G - 1, C - 1) = 1;
    Db_putval(1, anlg_value_type, DB_IDX_POINT, sensor);
    auto slot = [](int32_t s, int32_t def, float limit, int32_t count, int32_t unit) {
        pv::raw::acfg_enable(s) = 1;
        Db_putval(def, acfg_lookup, s + 1);
        Db_putfval(limit, acfg_setpoint, s + 1);
        Db_putval(count, acfg_time_count, s + 1);
        Db_putval(unit, acfg_time_unit, s + 1);
    };
    Db_putval(HI_SLOT, almr_hi_case_temp, G, C, 1);
    Db_putval(LO_SLOT, almr_lo_case_temp, G, C, 1);
    Db_putval(DIGI_SLOT, almr_mon_oi, G, C);
    Db_putval(DEFR_SLOT, almr_mon_defr, G, C);
    slot(HI_SLOT, DEF_HIGH_TEMP, 45.0f, 5, 1);
    slot(LO_SLOT, DEF_LOW_TEMP, 20.0f, 2, 2);
    slot(DIGI_SLOT, DEF_DIGI_ON, 0.0f, 30, 0);
    slot(DEFR_SLOT, DEF_DIGI_ON, 0.0f, 30, 0);

    const std::string si = Where(Bdpt_kind_number(BDPT_KIND_SI), sensor);
    const std::string set = "<cmd action=\"set_monitor_point\" " + USER + " " + si.substr(si.find(" node=") + 1) + ">";
    std::vector<ROW> rows = {
        Root("<cmd action=\"read_monitor_detail\" valid_only=\"1\" " + si + "/>", "valid_only", 11),
        Root(set + "<almhi_limit>45.5</almhi_limit></cmd>", "node", 14),
        Root(set + "<almhi_limit>45.5</almhi_limit></cmd>", "mod", 14),
        Root(set + "<almhi_limit>45.5</almhi_limit></cmd>", "point", 14),
        Root(set + "<delay_units>1</delay_units><almhi_dur>5</almhi_dur></cmd>", "delay_units", 11),
        Elem(set + "<almhi_limit>45.5</almhi_limit></cmd>", "almhi_limit", "almhi_limit", 11, DECIMAL),
        Elem(set + "<almlo_limit>20.5</almlo_limit></cmd>", "almlo_limit", "almlo_limit", 11, DECIMAL),
        Elem(set + "<almhi_dur>5</almhi_dur></cmd>", "almhi_dur", "almhi_dur", 11),
        Elem(set + "<almlo_dur>2</almlo_dur></cmd>", "almlo_dur", "almlo_dur", 11),
        Elem(set + "<dig_alm_cond>1</dig_alm_cond></cmd>", "dig_alm_cond", "dig_alm_cond", 11),
        Elem(set + "<dig_alm_dur>30</dig_alm_dur></cmd>", "dig_alm_dur", "dig_alm_dur", 11),
        Elem(set + "<def_alm_cond>0</def_alm_cond></cmd>", "def_alm_cond", "def_alm_cond", 11),
        Elem(set + "<def_alm_dur>30</def_alm_dur></cmd>", "def_alm_dur", "def_alm_dur", 11),
        Elem(set + "<def_delay>20</def_delay></cmd>", "def_delay", "def_delay", 11),
        Elem(set + "<clean_delay>10</clean_delay></cmd>", "clean_delay", "clean_delay", 11),
    };
    for (const char* field : {"nodetype", "node", "mod", "point"}) {
        rows.push_back(Root("<cmd action=\"read_monitor\" " + si + "/>", field, 14));
        rows.push_back(Root("<cmd action=\"read_monitor_detail\" " + si + "/>", field, 14));
    }
    Run("Monitoring", rows);
}

TEST_F(RequestNumbers, RefrigerationForms)
{
    // Rack 1 with suction group 1 (its pressure alarms in slots 20 and 21), its circuit 1 (which
    // defrosts twice a day and has one case sensor with a high alarm in slot 24) and its air
    // cooled condenser of two fans (its high alarm in slot 22).
    constexpr int32_t HIGH = 20, LOW = 21, COND_HIGH = 22, CASE_HIGH = 24;
    pv::refr_num_of_racks() = 1;
    pv::refr_rack_exists(0) = 1;
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    ASSERT_GT(sg, 0);
    ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, sg), DB_AOK);
    auto slot = [](int32_t s, float limit) {
        Db_putfval(limit, acfg_setpoint, s + 1);
        Db_putval(1, acfg_enable, s + 1);
        Db_putval(0, acfg_time_unit, s + 1);
        Db_putval(30, acfg_time_count, s + 1);
    };
    pv::almr_hi_suction_psi(sg - 1) = HIGH;
    pv::almr_lo_suction_psi(sg - 1) = LOW;
    slot(HIGH, 50.0f);
    slot(LOW, 5.0f);
    Db_putval(1, rfcd_cond_style, 1);
    Db_putval(1, rfcd_fan_style, 1);
    Db_putval(1, rfcd_cntl_sensor_type, 1);
    Db_putval(1, rfcd_cntl_mthd, 1);
    Db_putval(2, rfcd_num_of_fans, 1);
    pv::almr_hi_dsch_psi(0) = COND_HIGH;
    pv::almr_lo_dsch_psi(0) = RF_NO_ALARM_SLOT;
    slot(COND_HIGH, 350.0f);
    Db_putval(1, rfct_defr_type, sg, 1);
    Db_putval(2, rfct_defr_num_per_day, sg, 1);
    Db_putval(1, rfct_temp_cntl_enabl, sg, 1);
    pv::raw::rfct_num_of_sensors_per_circ(sg - 1, 0) = 1;
    Db_putval(CASE_HIGH, almr_hi_case_temp, sg, 1, 1);
    slot(CASE_HIGH, 45.0f);

    const std::string group = "rack_id=\"1\" suction_id=\"1\"";
    const std::string circuit = group + " circuit_id=\"1\"";
    auto form = [](const char* action, const std::string& ids, const std::string& items) {
        return std::string("<cmd action=\"") + action + "\" " + USER + " " + ids + ">" + items + "</cmd>";
    };
    std::vector<ROW> rows = {
        Root("<cmd action=\"read_condenser\" rack_id=\"1\"/>", "rack_id", 39),
        Root(form("set_condenser", "rack_id=\"1\"", "<min_cond>70.5</min_cond>"), "rack_id", 39),
        Elem(form("set_suction_group", group, "<suction_target>21.5</suction_target>"), "suction_target",
             "suction_target", 11, DECIMAL),
        Elem(form("set_suction_group", group, "<auto_schedule>1</auto_schedule>"), "auto_schedule", "auto_schedule",
             11),
        Elem(form("set_suction_group", group,
                  "<suction_control><post_defrost_delay>15</post_defrost_delay></suction_control>"),
             "post_defrost_delay", "post_defrost_delay", 11),
        // An alarm's limit, routing, action, delay and delay unit.
        Elem(form("set_suction_group", group, "<almhi_limit><value>55.5</value></almhi_limit>"), "value", "value", 11,
             DECIMAL),
        Elem(form("set_suction_group", group, "<almhi_limit><routingAction>7</routingAction></almhi_limit>"),
             "routingAction", "routingAction", 11),
        Elem(form("set_suction_group", group, "<almhi_limit><action_index>3</action_index></almhi_limit>"),
             "action_index", "action_index", 11),
        Elem(form("set_suction_group", group, "<almhi_dur><value>15</value></almhi_dur>"), "value", "value", 11),
        Elem(form("set_suction_group", group, "<almhi_dur><units_index>2</units_index></almhi_dur>"), "units_index",
             "units_index", 11),
        Elem(form("set_circuit", circuit, "<name name_index=\"13\"><value>Dairy</value></name>"), "name_index", "name",
             11),
        Elem(form("set_circuit", circuit, "<man_defrost defrost=\"0\" allow_term=\"1\" max_time=\"30\"/>"), "defrost",
             "man_defrost", 11),
        Elem(form("set_circuit", circuit, "<man_defrost defrost=\"0\" allow_term=\"1\" max_time=\"30\"/>"),
             "allow_term", "man_defrost", 11),
        Elem(form("set_circuit", circuit, "<man_defrost defrost=\"0\" allow_term=\"1\" max_time=\"30\"/>"), "max_time",
             "man_defrost", 11),
        Elem(form("set_circuit", circuit, "<temp_control>1</temp_control>"), "temp_control", "temp_control", 11),
        Elem(form("set_circuit", circuit, "<temp_target>35.5</temp_target>"), "temp_target", "temp_target", 11,
             DECIMAL),
        Elem(form("set_circuit", circuit, "<defrosts><defrost_dur>40</defrost_dur></defrosts>"), "defrost_dur",
             "defrost_dur", 11),
        Elem(
            form("set_circuit", circuit,
                 "<defrosts><defrost_loop><defrost num=\"1\"><hour>6</hour><minute>30</minute></defrost></defrost_loop>"
                 "</defrosts>"),
            "num", "defrost", 11),
        Elem(
            form("set_circuit", circuit,
                 "<defrosts><defrost_loop><defrost num=\"1\"><hour>6</hour><minute>30</minute></defrost></defrost_loop>"
                 "</defrosts>"),
            "hour", "defrost", 11),
        Elem(
            form("set_circuit", circuit,
                 "<defrosts><defrost_loop><defrost num=\"1\"><hour>6</hour><minute>30</minute></defrost></defrost_loop>"
                 "</defrosts>"),
            "minute", "defrost", 11),
        Elem(form("set_circuit", circuit,
                  "<alarms><alarm sensor_num=\"1\"><almhi_limit><value>46.5</value></almhi_limit></alarm></alarms>"),
             "sensor_num", "alarm", 11),
        Elem(form("set_circuit", circuit,
                  "<alarms><alarm sensor_num=\"1\"><almhi_limit><value>46.5</value></almhi_limit></alarm></alarms>"),
             "value", "value", 11, DECIMAL),
        Elem(form("set_condenser", "rack_id=\"1\"", "<min_cond>70.5</min_cond>"), "min_cond", "min_cond", 11, DECIMAL),
        Elem(form("set_condenser", "rack_id=\"1\"", "<control_method>1</control_method>"), "control_method",
             "control_method", 11),
        // A fan stage names its fan in "num": one that is no fan is marked 39 (38 when missing).
        Elem(form("set_condenser", "rack_id=\"1\"", "<stage_cutin><stage num=\"1\">410.5</stage></stage_cutin>"), "num",
             "stage", 39),
        Elem(form("set_condenser", "rack_id=\"1\"", "<stage_cutin><stage num=\"1\">410.5</stage></stage_cutin>"),
             "stage", "stage", 11, DECIMAL),
    };
    // The ids, each refused as one that names no object.
    for (const char* id : {"rack_id", "suction_id"}) {
        rows.push_back(Root("<cmd action=\"read_suction_group\" " + group + "/>", id, 39));
        rows.push_back(Root(form("set_suction_group", group, "<suction_target>21.5</suction_target>"), id, 39));
    }
    for (const char* id : {"rack_id", "suction_id", "circuit_id"}) {
        rows.push_back(Root("<cmd action=\"read_circuit\" " + circuit + "/>", id, 39));
        rows.push_back(Root(form("set_circuit", circuit, "<temp_target>35.5</temp_target>"), id, 39));
    }
    Run("RefrigerationForms", rows);
}

namespace {
// The numbers of the page requests: the page, the object and the selection, one rule for all (an
// empty one reads as 0, since the client sends back the attributes a reply gave it).
const char* const page_numbers[] = {
    "tableaddress", "index",      "page",          "nodetype",    "stype",           "combo",      "bpidx",
    "isconfigure",  "group",      "configuretype", "old_cfgtype", "useparent",       "arg1",       "arg2",
    "arg3",         "parentpnum", "parentbnum",    "parentgroup", "parentlistindex", "calptindex", "iotype",
    "node",         "mod",        "point",         "singlecfg",   "optimization",
};

// The request with one more attribute on its root.
std::string With(const std::string& request, const std::string& name, const std::string& value)
{
    if (request.find(" " + name + "=\"") != std::string::npos)
        return request;
    const size_t end = request.find('>');
    const size_t at = request[end - 1] == '/' ? end - 1 : end;
    return request.substr(0, at) + " " + name + "=\"" + value + "\"" + request.substr(at);
}

// A row for each page number the request reads, refused with `code` (the page handle of the page
// requests themselves with `handle_code`).
void Add_page_rows(std::vector<ROW>* rows, const std::string& request, int32_t code, int32_t handle_code,
                   const std::function<void()>& before = nullptr)
{
    std::string reply;
    if (before)
        before();
    const std::set<std::string> read = Numbers_read(request, &reply);
    for (const char* name : page_numbers) {
        if (!read.count(name))
            continue;
        ROW r = Root(With(request, name, "0"), name, std::string(name) == "tableaddress" ? handle_code : code,
                     EMPTY_IS_ZERO);
        r.before = before;
        rows->push_back(r);
    }
}
}   // namespace

TEST_F(RequestNumbers, Pages)
{
    Install_page_catalogue();
    Plant_objects(CC_CT, 1, CC_SG);
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case 1", rfct_case_temp, CC_SG, CC_CT);
    HistoryWorld history(sensor);
    // The put callback of the rows that store a value as it stands.
    int32_t put = 0;
    for (int32_t k = 0; k < web_catalogue->put_count; ++k)
        if (web_catalogue->puts[k] == Put_field_value)
            put = k + 1;
    ASSERT_NE(put, 0);
    const std::string kp =
        "<cmd action=\"write_list\" " + USER + " tableaddress=\"1\" index=\"0\" enterfunc=\"" + std::to_string(put) +
        "\" pnum=\"" + std::to_string(rfct_mlc_kp) +
        "\" bnum=\"1\" over=\"1\" token=\"7\" type=\"513\" width=\"8\" domain=\"0\" ival=\"0\" fval=\"2.5\" "
        "value=\"2.5\"/>";
    std::vector<ROW> rows;
    // The row's own numbers; the handle of its put callback that names none is refused with 10.
    for (const char* name : {"pnum", "bnum", "over", "token", "type", "width", "domain", "ival"})
        rows.push_back(Root(kp, name, 11, EMPTY_IS_ZERO));
    rows.push_back(Root(kp, "fval", 11, EMPTY_IS_ZERO | DECIMAL));
    rows.push_back(Root(kp, "enterfunc", 10, EMPTY_IS_ZERO));
    Add_page_rows(&rows, kp, 11, 11);
    Add_page_rows(&rows, "<cmd action=\"read_table\" tableaddress=\"1\"/>", 11, 10);
    Add_page_rows(&rows, "<cmd action=\"read_list\" tableaddress=\"9\" index=\"1\" page=\"0\"/>", 11, 10);
    Add_page_rows(&rows,
                  "<cmd action=\"read_list\" tableaddress=\"9\" index=\"1\" nodetype=\"255\" combo=\"16\" arg1=\"1\" "
                  "useparent=\"1\" parentpnum=\"" +
                      std::to_string(cal_formula_style) + "\"/>",
                  11, 10);
    const std::string relay_status = "stype=\"17\" nodetype=\"255\" combo=\"16\" arg1=\"1\"";
    Add_page_rows(&rows, "<cmd action=\"read_status\" " + relay_status + "/>", 11, 11);
    Add_page_rows(&rows, "<cmd action=\"read_kr_device_value\" " + relay_status + " node=\"1\" mod=\"0\" point=\"1\"/>",
                  11, 11);
    const std::string dialog =
        "<cmd action=\"set_dialogbox\" " + USER + " nodetype=\"255\" combo=\"11\" type=\"0\" value=\"0\" set=\"0\"/>";
    for (const char* name : {"type", "value", "set"})
        rows.push_back(Root(dialog, name, 11));
    Add_page_rows(&rows, dialog, 11, 11);
    Add_page_rows(&rows, "<cmd action=\"read_device_alarms\" nodetype=\"16\" bpidx=\"2\"/>", 11, 11);
    Add_page_rows(&rows,
                  "<cmd action=\"read_device_history_cfg\" stype=\"2\" nodetype=\"16\" bpidx=\"2\" singlecfg=\"1\"/>",
                  11, 11);
    Run("Pages", rows);
}

// Every request of the keyword table is named above: with its numbers, or among those that read
// none; and those read no number of their own.
TEST_F(RequestNumbers, EveryRequestOfTheKeywordTableIsTried)
{
    std::set<std::string> with_numbers;
    for (const auto& [group, actions] : number_requests)
        with_numbers.insert(actions.begin(), actions.end());
    // Every name listed is a request that has its handler.
    for (const std::set<std::string>* listed :
         {static_cast<const std::set<std::string>*>(&with_numbers), &no_number_requests})
        for (const std::string& action : *listed)
            EXPECT_NE(Xml_handler_of(Xml_keyword_code(action.c_str())), nullptr) << action << " is no request";
    for (int32_t k = 0; k < xml_keyword_count; ++k) {
        const XML_KEYWORD& w = xml_keywords[k];
        if (!Xml_handler_of(w.code))
            continue;
        const std::string action = w.name;
        SCOPED_TRACE(action);
        const bool tried = with_numbers.count(action) != 0;
        const bool none = no_number_requests.count(action) != 0;
        EXPECT_TRUE(tried != none) << "list the request with its numbers or among those that read none";
        if (!none)
            continue;
        std::string reply;
        for (const std::string& n : Numbers_read("<cmd action=\"" + action + "\" " + USER + "/>", &reply))
            EXPECT_TRUE(Common_number(n)) << action << " reads the number " << n << ": try it in a test above";
    }
}
