// The web XML vocabulary and the request dispatcher.  Every element, attribute and request name
// is a keyword with a fixed code; the codes index the argument table into which handlers load
// the attributes they read, and the code of the request named in the root's "action" attribute
// selects its handler.  The request context (language, units, date and time formats) comes from
// the root's attributes and holds for one request.
#pragma once
#include <array>
#include <cstdint>
#include <iterator>

#include "http/xmldoc.h"

// ---- Keywords --------------------------------------------------------------------------------

// The mark of the requests that change something: writes, sets, deletes, acknowledgements and
// clears, loads, saves and resets, the desktop's commands, the queries and dialogs they open,
// and the log-in (each wrong code counts against the guessing limit).  The request cycle refuses
// them when a page of another site asks (http/crosssite.h) and when they come by GET (a link or
// an image of any page may send a GET): this mark is the one list of them.
constexpr uint8_t XML_CHANGES = 1;

// One keyword: its name, its code and its mark.
struct XML_KEYWORD_ROW {
    const char* name;
    int32_t code;
    uint8_t changes = 0;   // XML_CHANGES: a request that changes the controller's state
};
// The vocabulary, in code order: the one list of keyword names and codes.  The enum below takes
// its codes from these rows and the keyword table is built from them.  The codes go on the wire
// to the web clients: a code never changes.  "type" is there twice.
inline constexpr XML_KEYWORD_ROW XML_KEYWORD_ROWS[] = {
    {"cmd", 1}, {"resp", 2}, {"val", 3}, {"action", 16}, {"lang", 17}, {"date_format", 18},
    {"time_format", 19}, {"units", 20}, {"num_only", 21}, {"valid_only", 22}, {"force_auth", 23},
    {"daylight_savings", 24}, {"range", 25}, {"offset", 26}, {"num_scheds", 27}, {"sch_type", 28},
    {"relay", 29}, {"humidity", 30}, {"nodetype", 32}, {"node", 33}, {"vid", 34}, {"cid", 35},
    {"field", 36}, {"name", 37}, {"min", 38}, {"max", 39}, {"default", 40}, {"all", 41},
    {"tag", 42}, {"set", 43}, {"nodetype_monitor", 44}, {"node_monitor", 45}, {"mod_monitor", 46},
    {"point_monitor", 47}, {"only", 48}, {"time", 49}, {"before", 50}, {"after", 51},
    {"current", 52}, {"newest", 53}, {"oldest", 54}, {"expanded", 55}, {"day", 56}, {"ahindex", 57},
    {"new", 58}, {"month", 59}, {"week", 60}, {"hour", 61}, {"minute", 62}, {"year", 63},
    {"id", 64}, {"addr", 65}, {"mod", 66}, {"point", 67}, {"sect", 68},
    {"getauth", 80, XML_CHANGES}, {"acct", 81}, {"auth", 82}, {"filenameextension", 83},
    {"directory", 84}, {"user", 85}, {"password", 86}, {"active", 96}, {"attr", 97},
    {"casetemp", 98}, {"classname", 99}, {"cleardate", 100}, {"cleartime", 101}, {"dec", 102},
    {"rev", 103}, {"device", 104}, {"group", 105}, {"lightstatus", 106}, {"model", 107},
    {"occurdate", 108}, {"occurtime", 109}, {"ref", 110}, {"result", 111}, {"rw", 112},
    {"state", 113}, {"status", 114}, {"storename", 115}, {"total", 116}, {"type", 117},
    {"type", 117}, {"unitname", 118}, {"unitnumber", 119}, {"version", 120}, {"sample_rate", 121},
    {"starttime", 122}, {"sample_number", 123}, {"arg1", 124}, {"arg2", 125}, {"arg3", 126},
    {"filename", 127}, {"start_point", 128}, {"hist_index", 129}, {"target_filename", 130},
    {"compress", 131}, {"averaged_over", 132}, {"start_epoch", 133}, {"stop_epoch", 134},
    {"query_id", 135}, {"width", 136}, {"iotype", 137}, {"cooling", 138}, {"aux_heat", 139},
    {"heat_reclaim", 140}, {"heating", 141}, {"page", 142}, {"hist_file", 143}, {"acked", 144},
    {"any", 146}, {"alarm_detail", 147}, {"alarm_summary", 149}, {"unacked", 150}, {"false", 151},
    {"polling", 152}, {"read_val", 153}, {"read_device", 154}, {"read_devices", 155},
    {"read_input", 156}, {"read_inputs", 157}, {"read_relay", 158}, {"read_relays", 159},
    {"read_sensor", 160}, {"read_sensors", 161}, {"read_device_summary", 162},
    {"read_var_out", 163}, {"read_var_outs", 164}, {"read_units", 165}, {"true", 166},
    {"schedule_detail", 167}, {"schedule_summary", 168}, {"read_holidays", 169},
    {"read_generic_alarms", 170}, {"read_device_alarms", 171}, {"read_history", 172},
    {"read_history_cfg", 173}, {"read_device_history_cfg", 174}, {"read_device_schedules", 175},
    {"read_sys_notes", 176}, {"set_defrost", 177, XML_CHANGES}, {"set_light", 178, XML_CHANGES},
    {"set_main_switch", 179, XML_CHANGES}, {"set_cleaning", 180, XML_CHANGES},
    {"set_shutdown", 181, XML_CHANGES}, {"set_night_setback", 182, XML_CHANGES},
    {"read_device_params", 183}, {"read_device_value", 184}, {"read_device_group", 185},
    {"alarm_detail_group", 186}, {"read_monitor", 187}, {"start_history_query", 188, XML_CHANGES},
    {"read_query_status", 189}, {"read_query_data", 190}, {"abort_query", 191, XML_CHANGES},
    {"read_viz_value", 192}, {"read_directory", 193}, {"check_update_status", 194},
    {"read_software", 195}, {"get_users", 196}, {"bpidx", 197}, {"read_date_time", 198},
    {"read_parm_versions", 199}, {"read_parm_info", 200}, {"device_id", 201},
    {"read_dyn_list_info", 202}, {"check_db_upload_status", 203}, {"read_webversion", 204},
    {"clear_alarms", 205, XML_CHANGES}, {"read_report", 206}, {"read_generic", 207},
    {"read_menu_groups", 208}, {"read_alarm_relays", 209}, {"read_meters", 210},
    {"read_monitor_summary", 211}, {"read_monitor_detail", 212},
    {"write_schedule_times", 213, XML_CHANGES}, {"write_holiday_sch", 214, XML_CHANGES},
    {"optimization", 215}, {"read_monitor_history_cfg", 216}, {"read_viz_file", 217},
    {"read_store_schedule", 218}, {"write_store_schedule", 219, XML_CHANGES},
    {"read_hvac_unit", 220}, {"read_lighting_zone", 221}, {"set_zone_override", 222, XML_CHANGES},
    {"set_store_time", 223, XML_CHANGES}, {"write_digi_op", 224, XML_CHANGES},
    {"write_val", 225, XML_CHANGES}, {"write_alarm_ack", 226, XML_CHANGES},
    {"write_sys_notes", 227, XML_CHANGES}, {"op_mode", 228}, {"operation", 230},
    {"write_alarm_clear", 231, XML_CHANGES}, {"write_hvac_unit", 232, XML_CHANGES},
    {"write_hvac_setback", 234, XML_CHANGES}, {"write_lighting_zone", 235, XML_CHANGES},
    {"write_unit", 236, XML_CHANGES}, {"set_offset", 237, XML_CHANGES}, {"read_meter", 238},
    {"set_din_lang", 239, XML_CHANGES}, {"update_code", 240, XML_CHANGES},
    {"save_database", 241, XML_CHANGES}, {"load_database", 242, XML_CHANGES},
    {"force_reset", 243, XML_CHANGES}, {"description", 244}, {"clear_prof_stats", 248, XML_CHANGES},
    {"set_inhibit", 250, XML_CHANGES}, {"list_name", 256}, {"table_name", 257}, {"get_list", 320},
    {"system_configure", 321}, {"auth_configure", 322}, {"time_configure", 323},
    {"comm_configure", 324}, {"alarmsys_configure", 325}, {"mis_configure", 326},
    {"control_configure", 327}, {"suction_configure", 328}, {"condenser_configure", 329},
    {"evaporator_configure", 330}, {"schedule_configure", 331}, {"hvac_configure", 332},
    {"light_configure", 333}, {"energy_configure", 334}, {"set_monitor_point", 335, XML_CHANGES},
    {"read_list", 336}, {"index", 337}, {"tableaddress", 338}, {"configuretype", 339},
    {"listtabname", 340}, {"combo", 341}, {"listindex", 342}, {"isconfigure", 343},
    {"listcombo", 344}, {"old_cfgtype", 345}, {"listgroup", 346}, {"read_info", 347},
    {"info_index", 348}, {"calptindex", 349}, {"domain", 350}, {"write_list", 352, XML_CHANGES},
    {"enterfunc", 353}, {"pnum", 354}, {"bnum", 355}, {"over", 356}, {"token", 357}, {"ival", 358},
    {"fval", 359}, {"value", 360}, {"parentpnum", 361}, {"parentbnum", 362}, {"parentgroup", 363},
    {"parentlistindex", 364}, {"useparent", 365}, {"authtype", 366}, {"authtypetab", 367},
    {"read_status", 368}, {"stype", 369}, {"read_kr_device_value", 370}, {"singlecfg", 371},
    {"write_language", 372, XML_CHANGES}, {"write_history", 373, XML_CHANGES},
    {"read_ffs_files", 374}, {"delete_ffs_files", 375, XML_CHANGES},
    {"set_dialogbox", 376, XML_CHANGES}, {"read_ftp_status", 377}, {"read_table", 384},
    {"evap", 385}, {"evap_generic", 386}, {"alarms", 387}, {"alarm_route", 388},
    {"setup_misc_ro", 389}, {"setup_misc_oi", 390}, {"setup_misc_si", 391}, {"setup_misc_vo", 392},
    {"configure", 393}, {"filemanagement", 394}, {"messages", 395}, {"alarm_status", 396},
    {"read_hvac_service", 397}, {"read_hvacs", 398}, {"set_hvac_service", 399, XML_CHANGES},
    {"read_refrigeration", 400}, {"read_hvac", 401}, {"read_lighting", 402}, {"read_misc", 403},
    {"read_schedule", 404}, {"read_others", 405}, {"read_points_oi", 406}, {"read_points_ro", 407},
    {"read_points_si", 408}, {"read_points_vo", 409}, {"read_device_type_evap", 410},
    {"read_device_type_rack", 411}, {"read_device_type_hvac", 412}, {"read_device_type_meter", 413},
    {"read_device_type_drive", 414}, {"audit1", 416}, {"audit2", 417}, {"audit3", 418},
    {"audit4", 419}, {"rename_file", 420, XML_CHANGES}, {"delete_files", 421, XML_CHANGES},
    {"read_database_parms", 422}, {"sim_write_misc_value", 432, XML_CHANGES},
    {"sim_enable_task", 433, XML_CHANGES}, {"win_savedatabase", 434, XML_CHANGES},
    {"win_loaddatabase", 435, XML_CHANGES}, {"caltable", 436},
    {"win_opendirectory", 437, XML_CHANGES}, {"win_update_viz_status", 438, XML_CHANGES},
    {"sim_read_task", 439}, {"taskname", 464}, {"read_suction_group", 480},
    {"set_suction_group", 481, XML_CHANGES}, {"read_condenser", 482},
    {"set_condenser", 483, XML_CHANGES}, {"read_circuit", 484}, {"set_circuit", 485, XML_CHANGES},
    {"suction_id", 486}, {"rack_id", 487}, {"circuit_id", 488},
};
constexpr int XML_KEYWORD_RECORDS = static_cast<int>(std::size(XML_KEYWORD_ROWS));

// Whether two keyword names are the same, at compile time.
constexpr bool Xml_row_names_equal(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
// Not constexpr: reached only for a name without a row, so an enum member naming one does not
// compile.
int32_t Xml_keyword_without_row();
// The code of the row of a name, at compile time.
consteval int32_t Xml_row_code(const char* name)
{
    for (const XML_KEYWORD_ROW& row : XML_KEYWORD_ROWS)
        if (Xml_row_names_equal(row.name, name))
            return row.code;
    return Xml_keyword_without_row();
}

// The keyword table: the rows with their names in place, sorted by name at start for lookups.
constexpr int XML_KEYWORD_NAME_SIZE = 280;
struct XML_KEYWORD {
    char name[XML_KEYWORD_NAME_SIZE];
    int32_t code;
    uint8_t changes = 0;   // XML_CHANGES: a request that changes the controller's state
};
// The records, then one with an empty name and code 0.  In the rows' order until sorted.
extern std::array<XML_KEYWORD, XML_KEYWORD_RECORDS + 1> xml_keywords;
// The number of records once counted and sorted (0 before).
extern int32_t xml_keyword_count;

// Shell sort by name in byte order (equal names keep their order within a pass).
void Xml_sort_keywords(XML_KEYWORD* table, int32_t count);
// Counts and sorts the table, once per process run (the first server start does it).
void Xml_keywords_init();
// The code of a keyword, -1 for a name that is none (or no name).
int32_t Xml_keyword_code(const char* name);
// Whether the request of a code is marked XML_CHANGES in the table.
bool Xml_request_changes(int32_t code);
// The first record of the table (in its present order) with this code and a name, or none.
const XML_KEYWORD* Xml_keyword_of_code(int32_t code);

// Keyword codes the request cycle and its handlers name: each member is XK_ and its keyword in
// capitals, and takes its code from the keyword's row (a name without a row does not compile).
enum XML_KEYWORD_CODE : int32_t {
    XK_CMD = Xml_row_code("cmd"), XK_RESP = Xml_row_code("resp"), XK_VAL = Xml_row_code("val"),
    XK_ACTION = Xml_row_code("action"), XK_LANG = Xml_row_code("lang"),
    XK_DATE_FORMAT = Xml_row_code("date_format"), XK_TIME_FORMAT = Xml_row_code("time_format"),
    XK_UNITS = Xml_row_code("units"), XK_NUM_ONLY = Xml_row_code("num_only"),
    XK_VALID_ONLY = Xml_row_code("valid_only"), XK_FORCE_AUTH = Xml_row_code("force_auth"),
    XK_NODETYPE = Xml_row_code("nodetype"), XK_NODE = Xml_row_code("node"),
    XK_NAME = Xml_row_code("name"), XK_DAY = Xml_row_code("day"),
    XK_AHINDEX = Xml_row_code("ahindex"), XK_ACCT = Xml_row_code("acct"),
    XK_AUTH = Xml_row_code("auth"), XK_USER = Xml_row_code("user"),
    XK_PASSWORD = Xml_row_code("password"), XK_VERSION = Xml_row_code("version"),
    XK_COMPRESS = Xml_row_code("compress"), XK_INDEX = Xml_row_code("index"),
    XK_AUTHTYPE = Xml_row_code("authtype"), XK_SUCTION_ID = Xml_row_code("suction_id"),
    XK_RACK_ID = Xml_row_code("rack_id"), XK_CIRCUIT_ID = Xml_row_code("circuit_id"),
    XK_VID = Xml_row_code("vid"), XK_CID = Xml_row_code("cid"), XK_FIELD = Xml_row_code("field"),
    XK_MIN = Xml_row_code("min"), XK_MAX = Xml_row_code("max"),
    XK_DEFAULT = Xml_row_code("default"), XK_ALL = Xml_row_code("all"),
    XK_TAG = Xml_row_code("tag"), XK_SET = Xml_row_code("set"), XK_MOD = Xml_row_code("mod"),
    XK_POINT = Xml_row_code("point"), XK_SECT = Xml_row_code("sect"),
    XK_DEVICE_ID = Xml_row_code("device_id"), XK_ARG1 = Xml_row_code("arg1"),
    XK_ARG2 = Xml_row_code("arg2"), XK_ARG3 = Xml_row_code("arg3"),
    // Requests.
    XK_GETAUTH = Xml_row_code("getauth"), XK_READ_VAL = Xml_row_code("read_val"),
    XK_READ_DEVICE_SUMMARY = Xml_row_code("read_device_summary"),
    XK_READ_UNITS = Xml_row_code("read_units"), XK_READ_DATE_TIME = Xml_row_code("read_date_time"),
    XK_READ_PARM_VERSIONS = Xml_row_code("read_parm_versions"),
    XK_READ_PARM_INFO = Xml_row_code("read_parm_info"),
    XK_READ_DYN_LIST_INFO = Xml_row_code("read_dyn_list_info"),
    XK_READ_MENU_GROUPS = Xml_row_code("read_menu_groups"),
    XK_WRITE_VAL = Xml_row_code("write_val"), XK_WRITE_UNIT = Xml_row_code("write_unit"),
    XK_READ_DATABASE_PARMS = Xml_row_code("read_database_parms"),
    XK_ABORT_QUERY = Xml_row_code("abort_query"),
    XK_READ_WEBVERSION = Xml_row_code("read_webversion"), XK_GET_LIST = Xml_row_code("get_list"),
    XK_READ_FFS_FILES = Xml_row_code("read_ffs_files"),
    XK_DELETE_FFS_FILES = Xml_row_code("delete_ffs_files"),
    XK_READ_REFRIGERATION = Xml_row_code("read_refrigeration"),
    // The alarm and I/O point requests and their arguments.
    XK_ONLY = Xml_row_code("only"), XK_TIME = Xml_row_code("time"),
    XK_BEFORE = Xml_row_code("before"), XK_AFTER = Xml_row_code("after"),
    XK_CURRENT = Xml_row_code("current"), XK_NEWEST = Xml_row_code("newest"),
    XK_OLDEST = Xml_row_code("oldest"), XK_EXPANDED = Xml_row_code("expanded"),
    XK_REF = Xml_row_code("ref"), XK_VALUE = Xml_row_code("value"),
    XK_ALARM_DETAIL = Xml_row_code("alarm_detail"),
    XK_ALARM_SUMMARY = Xml_row_code("alarm_summary"), XK_READ_INPUT = Xml_row_code("read_input"),
    XK_READ_INPUTS = Xml_row_code("read_inputs"), XK_READ_RELAY = Xml_row_code("read_relay"),
    XK_READ_RELAYS = Xml_row_code("read_relays"), XK_READ_SENSOR = Xml_row_code("read_sensor"),
    XK_READ_SENSORS = Xml_row_code("read_sensors"), XK_READ_VAR_OUT = Xml_row_code("read_var_out"),
    XK_READ_VAR_OUTS = Xml_row_code("read_var_outs"),
    XK_READ_GENERIC_ALARMS = Xml_row_code("read_generic_alarms"),
    XK_ALARM_DETAIL_GROUP = Xml_row_code("alarm_detail_group"),
    XK_CLEAR_ALARMS = Xml_row_code("clear_alarms"),
    XK_READ_ALARM_RELAYS = Xml_row_code("read_alarm_relays"),
    XK_WRITE_ALARM_ACK = Xml_row_code("write_alarm_ack"),
    XK_WRITE_ALARM_CLEAR = Xml_row_code("write_alarm_clear"),
    XK_SET_OFFSET = Xml_row_code("set_offset"),
    // The page requests' selection of a page, a tab and the object it shows.
    XK_LIST_NAME = Xml_row_code("list_name"), XK_TABLE_NAME = Xml_row_code("table_name"),
    XK_GROUP = Xml_row_code("group"), XK_PAGE = Xml_row_code("page"),
    XK_BPIDX = Xml_row_code("bpidx"), XK_TABLEADDRESS = Xml_row_code("tableaddress"),
    XK_CONFIGURETYPE = Xml_row_code("configuretype"), XK_COMBO = Xml_row_code("combo"),
    XK_ISCONFIGURE = Xml_row_code("isconfigure"), XK_OLD_CFGTYPE = Xml_row_code("old_cfgtype"),
    XK_CALPTINDEX = Xml_row_code("calptindex"), XK_PARENTPNUM = Xml_row_code("parentpnum"),
    XK_PARENTBNUM = Xml_row_code("parentbnum"), XK_PARENTGROUP = Xml_row_code("parentgroup"),
    XK_PARENTLISTINDEX = Xml_row_code("parentlistindex"), XK_USEPARENT = Xml_row_code("useparent"),
    XK_STYPE = Xml_row_code("stype"), XK_IOTYPE = Xml_row_code("iotype"),
    // The edited row write_list sends back: its parameter, indexes, kinds, put and value, and the
    // texts of its audit entry.
    XK_TYPE = Xml_row_code("type"), XK_WIDTH = Xml_row_code("width"),
    XK_DOMAIN = Xml_row_code("domain"), XK_ENTERFUNC = Xml_row_code("enterfunc"),
    XK_PNUM = Xml_row_code("pnum"), XK_BNUM = Xml_row_code("bnum"), XK_OVER = Xml_row_code("over"),
    XK_TOKEN = Xml_row_code("token"), XK_IVAL = Xml_row_code("ival"),
    XK_FVAL = Xml_row_code("fval"), XK_AUDIT1 = Xml_row_code("audit1"),
    XK_AUDIT2 = Xml_row_code("audit2"), XK_AUDIT3 = Xml_row_code("audit3"),
    XK_AUDIT4 = Xml_row_code("audit4"),
    // The rest of the page requests' argument slots, the page requests themselves and the tables
    // a page request names.
    XK_SYSTEM_CONFIGURE = Xml_row_code("system_configure"),
    XK_LISTTABNAME = Xml_row_code("listtabname"), XK_LISTINDEX = Xml_row_code("listindex"),
    XK_LISTCOMBO = Xml_row_code("listcombo"), XK_LISTGROUP = Xml_row_code("listgroup"),
    XK_AUTHTYPETAB = Xml_row_code("authtypetab"), XK_READ_LIST = Xml_row_code("read_list"),
    XK_WRITE_LIST = Xml_row_code("write_list"), XK_READ_STATUS = Xml_row_code("read_status"),
    XK_READ_KR_DEVICE_VALUE = Xml_row_code("read_kr_device_value"),
    XK_READ_TABLE = Xml_row_code("read_table"), XK_EVAP = Xml_row_code("evap"),
    XK_EVAP_GENERIC = Xml_row_code("evap_generic"), XK_ALARMS = Xml_row_code("alarms"),
    XK_ALARM_ROUTE = Xml_row_code("alarm_route"), XK_CONFIGURE = Xml_row_code("configure"),
    XK_FILEMANAGEMENT = Xml_row_code("filemanagement"), XK_MESSAGES = Xml_row_code("messages"),
    XK_ALARM_STATUS = Xml_row_code("alarm_status"), XK_CALTABLE = Xml_row_code("caltable"),
    // The schedule requests' arguments.
    XK_RANGE = Xml_row_code("range"), XK_OFFSET = Xml_row_code("offset"),
    XK_NUM_SCHEDS = Xml_row_code("num_scheds"), XK_SCH_TYPE = Xml_row_code("sch_type"),
    XK_HUMIDITY = Xml_row_code("humidity"), XK_NEW = Xml_row_code("new"),
    XK_MONTH = Xml_row_code("month"), XK_WEEK = Xml_row_code("week"),
    XK_HOUR = Xml_row_code("hour"), XK_MINUTE = Xml_row_code("minute"),
    XK_YEAR = Xml_row_code("year"), XK_ID = Xml_row_code("id"), XK_STATUS = Xml_row_code("status"),
    // The history, device panel and file requests' arguments.
    XK_DIRECTORY = Xml_row_code("directory"), XK_SAMPLE_RATE = Xml_row_code("sample_rate"),
    XK_STARTTIME = Xml_row_code("starttime"), XK_FILENAME = Xml_row_code("filename"),
    XK_START_POINT = Xml_row_code("start_point"), XK_HIST_INDEX = Xml_row_code("hist_index"),
    XK_AVERAGED_OVER = Xml_row_code("averaged_over"), XK_START_EPOCH = Xml_row_code("start_epoch"),
    XK_STOP_EPOCH = Xml_row_code("stop_epoch"), XK_QUERY_ID = Xml_row_code("query_id"),
    XK_HIST_FILE = Xml_row_code("hist_file"), XK_OPTIMIZATION = Xml_row_code("optimization"),
    XK_DESCRIPTION = Xml_row_code("description"), XK_INFO_INDEX = Xml_row_code("info_index"),
    XK_SINGLECFG = Xml_row_code("singlecfg"), XK_TASKNAME = Xml_row_code("taskname"),
    // The requests of the feature folders' handlers.
    XK_SCHEDULE_DETAIL = Xml_row_code("schedule_detail"),
    XK_SCHEDULE_SUMMARY = Xml_row_code("schedule_summary"),
    XK_READ_HOLIDAYS = Xml_row_code("read_holidays"),
    XK_READ_DEVICE_ALARMS = Xml_row_code("read_device_alarms"),
    XK_READ_HISTORY = Xml_row_code("read_history"),
    XK_READ_HISTORY_CFG = Xml_row_code("read_history_cfg"),
    XK_READ_DEVICE_HISTORY_CFG = Xml_row_code("read_device_history_cfg"),
    XK_READ_DEVICE_SCHEDULES = Xml_row_code("read_device_schedules"),
    XK_READ_SYS_NOTES = Xml_row_code("read_sys_notes"),
    XK_SET_DEFROST = Xml_row_code("set_defrost"), XK_SET_LIGHT = Xml_row_code("set_light"),
    XK_SET_MAIN_SWITCH = Xml_row_code("set_main_switch"),
    XK_SET_CLEANING = Xml_row_code("set_cleaning"), XK_SET_SHUTDOWN = Xml_row_code("set_shutdown"),
    XK_SET_NIGHT_SETBACK = Xml_row_code("set_night_setback"),
    XK_READ_DEVICE = Xml_row_code("read_device"), XK_READ_DEVICES = Xml_row_code("read_devices"),
    XK_READ_DEVICE_PARAMS = Xml_row_code("read_device_params"),
    XK_READ_DEVICE_VALUE = Xml_row_code("read_device_value"),
    XK_READ_DEVICE_GROUP = Xml_row_code("read_device_group"),
    XK_READ_MONITOR = Xml_row_code("read_monitor"),
    XK_START_HISTORY_QUERY = Xml_row_code("start_history_query"),
    XK_READ_QUERY_STATUS = Xml_row_code("read_query_status"),
    XK_READ_QUERY_DATA = Xml_row_code("read_query_data"),
    XK_READ_VIZ_VALUE = Xml_row_code("read_viz_value"),
    XK_READ_DIRECTORY = Xml_row_code("read_directory"),
    XK_CHECK_UPDATE_STATUS = Xml_row_code("check_update_status"),
    XK_READ_SOFTWARE = Xml_row_code("read_software"), XK_GET_USERS = Xml_row_code("get_users"),
    XK_CHECK_DB_UPLOAD_STATUS = Xml_row_code("check_db_upload_status"),
    XK_READ_REPORT = Xml_row_code("read_report"), XK_READ_GENERIC = Xml_row_code("read_generic"),
    XK_READ_METERS = Xml_row_code("read_meters"),
    XK_READ_MONITOR_SUMMARY = Xml_row_code("read_monitor_summary"),
    XK_READ_MONITOR_DETAIL = Xml_row_code("read_monitor_detail"),
    XK_WRITE_SCHEDULE_TIMES = Xml_row_code("write_schedule_times"),
    XK_WRITE_HOLIDAY_SCH = Xml_row_code("write_holiday_sch"),
    XK_READ_MONITOR_HISTORY_CFG = Xml_row_code("read_monitor_history_cfg"),
    XK_READ_VIZ_FILE = Xml_row_code("read_viz_file"),
    XK_READ_STORE_SCHEDULE = Xml_row_code("read_store_schedule"),
    XK_WRITE_STORE_SCHEDULE = Xml_row_code("write_store_schedule"),
    XK_READ_HVAC_UNIT = Xml_row_code("read_hvac_unit"),
    XK_READ_LIGHTING_ZONE = Xml_row_code("read_lighting_zone"),
    XK_SET_ZONE_OVERRIDE = Xml_row_code("set_zone_override"),
    XK_SET_STORE_TIME = Xml_row_code("set_store_time"),
    XK_WRITE_DIGI_OP = Xml_row_code("write_digi_op"),
    XK_WRITE_SYS_NOTES = Xml_row_code("write_sys_notes"),
    XK_WRITE_HVAC_UNIT = Xml_row_code("write_hvac_unit"),
    XK_WRITE_HVAC_SETBACK = Xml_row_code("write_hvac_setback"),
    XK_WRITE_LIGHTING_ZONE = Xml_row_code("write_lighting_zone"),
    XK_READ_METER = Xml_row_code("read_meter"), XK_SET_DIN_LANG = Xml_row_code("set_din_lang"),
    XK_UPDATE_CODE = Xml_row_code("update_code"), XK_SAVE_DATABASE = Xml_row_code("save_database"),
    XK_LOAD_DATABASE = Xml_row_code("load_database"), XK_FORCE_RESET = Xml_row_code("force_reset"),
    XK_CLEAR_PROF_STATS = Xml_row_code("clear_prof_stats"),
    XK_SET_INHIBIT = Xml_row_code("set_inhibit"),
    XK_SET_MONITOR_POINT = Xml_row_code("set_monitor_point"),
    XK_READ_INFO = Xml_row_code("read_info"), XK_WRITE_LANGUAGE = Xml_row_code("write_language"),
    XK_WRITE_HISTORY = Xml_row_code("write_history"),
    XK_SET_DIALOGBOX = Xml_row_code("set_dialogbox"),
    XK_READ_FTP_STATUS = Xml_row_code("read_ftp_status"),
    XK_READ_HVAC_SERVICE = Xml_row_code("read_hvac_service"),
    XK_READ_HVACS = Xml_row_code("read_hvacs"),
    XK_SET_HVAC_SERVICE = Xml_row_code("set_hvac_service"),
    XK_READ_HVAC = Xml_row_code("read_hvac"), XK_READ_LIGHTING = Xml_row_code("read_lighting"),
    XK_READ_MISC = Xml_row_code("read_misc"), XK_READ_SCHEDULE = Xml_row_code("read_schedule"),
    XK_READ_OTHERS = Xml_row_code("read_others"),
    XK_READ_POINTS_OI = Xml_row_code("read_points_oi"),
    XK_READ_POINTS_RO = Xml_row_code("read_points_ro"),
    XK_READ_POINTS_SI = Xml_row_code("read_points_si"),
    XK_READ_POINTS_VO = Xml_row_code("read_points_vo"),
    XK_READ_DEVICE_TYPE_EVAP = Xml_row_code("read_device_type_evap"),
    XK_READ_DEVICE_TYPE_RACK = Xml_row_code("read_device_type_rack"),
    XK_READ_DEVICE_TYPE_HVAC = Xml_row_code("read_device_type_hvac"),
    XK_READ_DEVICE_TYPE_METER = Xml_row_code("read_device_type_meter"),
    XK_READ_DEVICE_TYPE_DRIVE = Xml_row_code("read_device_type_drive"),
    XK_RENAME_FILE = Xml_row_code("rename_file"), XK_DELETE_FILES = Xml_row_code("delete_files"),
    XK_SIM_WRITE_MISC_VALUE = Xml_row_code("sim_write_misc_value"),
    XK_SIM_ENABLE_TASK = Xml_row_code("sim_enable_task"),
    XK_WIN_SAVEDATABASE = Xml_row_code("win_savedatabase"),
    XK_WIN_LOADDATABASE = Xml_row_code("win_loaddatabase"),
    XK_WIN_OPENDIRECTORY = Xml_row_code("win_opendirectory"),
    XK_WIN_UPDATE_VIZ_STATUS = Xml_row_code("win_update_viz_status"),
    XK_SIM_READ_TASK = Xml_row_code("sim_read_task"),
    XK_READ_SUCTION_GROUP = Xml_row_code("read_suction_group"),
    XK_SET_SUCTION_GROUP = Xml_row_code("set_suction_group"),
    XK_READ_CONDENSER = Xml_row_code("read_condenser"),
    XK_SET_CONDENSER = Xml_row_code("set_condenser"),
    XK_READ_CIRCUIT = Xml_row_code("read_circuit"), XK_SET_CIRCUIT = Xml_row_code("set_circuit"),
};

// ---- Arguments --------------------------------------------------------------------------------

struct XML_ARG {
    uint8_t set;                          // the attribute was given (perhaps empty)
    char text[XML_KEYWORD_NAME_SIZE];     // its value, at most 279 characters
};
constexpr int XML_ARG_SLOTS = 513;
extern XML_ARG xml_args[XML_ARG_SLOTS];

// Clear lists: a count, then that many keyword codes.
constexpr int XML_COMMON_CLEAR_COUNT = 24;
extern const uint16_t xml_common_clear_list[XML_COMMON_CLEAR_COUNT + 1];

// Clears the flag and the text of every listed slot below 513; returns the list's count.
int32_t Xml_clear_args(XML_ARG* args, const uint16_t* list);
// Copies each attribute of x into the slot of its name's code (trailing blanks removed) and sets
// its flag.  0 when x is missing, when a name is not a keyword, or when a value does not fit its
// slot (slots loaded before stay loaded); 1 otherwise.
int32_t Xml_load_args(const XML_NODE* x, XML_ARG* args);

// ---- Request context --------------------------------------------------------------------------

// Unit systems of a request.
constexpr uint8_t XML_UNITS_US = 0;       // psi and degrees F, as stored
constexpr uint8_t XML_UNITS_SI = 1;       // bar and degrees C
constexpr uint8_t XML_UNITS_DISPLAY = 2;  // as the controller shows them

extern uint8_t xml_lang;            // the request's language
extern int32_t xml_current_lang;    // the MMI language before the request
extern uint8_t xml_time_format;     // 0 or 1
extern uint8_t xml_date_format;     // 0 to 5
extern uint8_t xml_units;
extern uint8_t xml_versioninfo;
extern uint16_t xml_auth;           // user level word stored by handlers that check the user
extern uint8_t in_xml_request;      // 1 while a handler runs
// The web user of audit entries: 0 once the request's user check found its user, 20 (none)
// otherwise; the dispatcher sets it back to 20 after every request.
extern int32_t web_user_index;
constexpr int32_t XML_NO_USER = 20;

// Sets the context from the slots lang, date_format, time_format, units and version, and
// switches the MMI language to the request's (the request cycle switches it back).
void Xml_set_request_context(const XML_ARG* args);

// ---- Dispatcher -------------------------------------------------------------------------------

// The reply error code of the request (an XML_ERROR code, or a DB_STATUS a handler stored); 0 none.
extern int32_t resp_error;

// Compression modes of a raw-data reply.
constexpr uint8_t XML_RAW_COMPRESS_LONG = 0;    // when longer than 1024 bytes
constexpr uint8_t XML_RAW_COMPRESS_NEVER = 1;
constexpr uint8_t XML_RAW_COMPRESS_ALWAYS = 2;
// A reply of raw data instead of XML, filled only by the handlers that answer that way.
struct XML_RAW_REPLY {
    char* data;            // owned by the handler
    int32_t length;        // 0: an XML reply; -1: no data
    uint8_t compress_mode;
};
extern XML_RAW_REPLY xml_raw_reply;

// A request handler: reads its arguments, appends its reply to the root (already named resp)
// and returns 1 on success, 0 on failure (perhaps with resp_error set; else the reply is 10).
using XML_ACTION = uint8_t (*)(XML_NODE* root, XML_ARG* args);

// The handlers of the requests are installed at start by the folders that answer them (the
// request handlers and the page engine), each as a table of rows; the dispatcher keeps one table
// by code.  This folder's own rows (the version file, the requests this system refuses) are
// built in.
struct XML_HANDLER_ROW {
    int32_t code;          // a keyword code below XML_ARG_SLOTS
    XML_ACTION handler;
};
// Merges the rows into the dispatcher's table by code.  A row whose code already has a handler
// (built in, or installed by an earlier row), whose code is outside 0 to 512, or that has no
// handler is not taken and is reported on the console as a fault of the program's build.  Returns
// the number of rows taken.
int32_t Xml_install_handlers(const XML_HANDLER_ROW* rows, int32_t count);
// The handler of a request code, null when it has none.
XML_ACTION Xml_handler_of(int32_t code);

// Runs the handler of the root's "action".  11 in resp_error when the action is missing or no
// keyword; a keyword without a handler fails (answered with 10).
uint8_t Xml_dispatch(XML_NODE* root, XML_ARG* args, XML_RAW_REPLY* raw);

// Sets bit n of *mask for each character of text found at position n of the alphabet (others are
// ignored).  0 (mask untouched) when text or alphabet is longer than 8 characters or a character
// of the alphabet comes twice; 1 otherwise.
int32_t Xml_weekday_mask(const char* text, const char* alphabet, uint8_t* mask);

// The request state back to its start (program start and tests).  The keyword table stays sorted
// and the installed handlers stay installed.
void Xml_request_reset();
