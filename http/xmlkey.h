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
// The vocabulary, in code order: the one list of keywords.  A row KEY(ID, "name", code) is the
// keyword "name" and its code; a row CHANGE(ID, "name", code) is a request that changes
// something, marked XML_CHANGES in the table.  ID is the name in capitals, and the enum member
// XK_ID names the code.  The codes go on the wire to the web clients: a code never changes.  A row
// AGAIN(ID, "name", code) is a second, unmarked record of a keyword listed before it, and names no
// member: the table holds "type" twice, and its lookups answer alike whichever of the two they
// find.
#define XML_KEYWORD_LIST(KEY, CHANGE, AGAIN) \
    KEY(CMD, "cmd", 1) \
    KEY(RESP, "resp", 2) \
    KEY(VAL, "val", 3) \
    KEY(ACTION, "action", 16) \
    KEY(LANG, "lang", 17) \
    KEY(DATE_FORMAT, "date_format", 18) \
    KEY(TIME_FORMAT, "time_format", 19) \
    KEY(UNITS, "units", 20) \
    KEY(NUM_ONLY, "num_only", 21) \
    KEY(VALID_ONLY, "valid_only", 22) \
    KEY(FORCE_AUTH, "force_auth", 23) \
    KEY(DAYLIGHT_SAVINGS, "daylight_savings", 24) \
    KEY(RANGE, "range", 25) \
    KEY(OFFSET, "offset", 26) \
    KEY(NUM_SCHEDS, "num_scheds", 27) \
    KEY(SCH_TYPE, "sch_type", 28) \
    KEY(RELAY, "relay", 29) \
    KEY(HUMIDITY, "humidity", 30) \
    KEY(NODETYPE, "nodetype", 32) \
    KEY(NODE, "node", 33) \
    KEY(VID, "vid", 34) \
    KEY(CID, "cid", 35) \
    KEY(FIELD, "field", 36) \
    KEY(NAME, "name", 37) \
    KEY(MIN, "min", 38) \
    KEY(MAX, "max", 39) \
    KEY(DEFAULT, "default", 40) \
    KEY(ALL, "all", 41) \
    KEY(TAG, "tag", 42) \
    KEY(SET, "set", 43) \
    KEY(NODETYPE_MONITOR, "nodetype_monitor", 44) \
    KEY(NODE_MONITOR, "node_monitor", 45) \
    KEY(MOD_MONITOR, "mod_monitor", 46) \
    KEY(POINT_MONITOR, "point_monitor", 47) \
    KEY(ONLY, "only", 48) \
    KEY(TIME, "time", 49) \
    KEY(BEFORE, "before", 50) \
    KEY(AFTER, "after", 51) \
    KEY(CURRENT, "current", 52) \
    KEY(NEWEST, "newest", 53) \
    KEY(OLDEST, "oldest", 54) \
    KEY(EXPANDED, "expanded", 55) \
    KEY(DAY, "day", 56) \
    KEY(AHINDEX, "ahindex", 57) \
    KEY(NEW, "new", 58) \
    KEY(MONTH, "month", 59) \
    KEY(WEEK, "week", 60) \
    KEY(HOUR, "hour", 61) \
    KEY(MINUTE, "minute", 62) \
    KEY(YEAR, "year", 63) \
    KEY(ID, "id", 64) \
    KEY(ADDR, "addr", 65) \
    KEY(MOD, "mod", 66) \
    KEY(POINT, "point", 67) \
    KEY(SECT, "sect", 68) \
    CHANGE(GETAUTH, "getauth", 80) \
    KEY(ACCT, "acct", 81) \
    KEY(AUTH, "auth", 82) \
    KEY(FILENAMEEXTENSION, "filenameextension", 83) \
    KEY(DIRECTORY, "directory", 84) \
    KEY(USER, "user", 85) \
    KEY(PASSWORD, "password", 86) \
    KEY(ACTIVE, "active", 96) \
    KEY(ATTR, "attr", 97) \
    KEY(CASETEMP, "casetemp", 98) \
    KEY(CLASSNAME, "classname", 99) \
    KEY(CLEARDATE, "cleardate", 100) \
    KEY(CLEARTIME, "cleartime", 101) \
    KEY(DEC, "dec", 102) \
    KEY(REV, "rev", 103) \
    KEY(DEVICE, "device", 104) \
    KEY(GROUP, "group", 105) \
    KEY(LIGHTSTATUS, "lightstatus", 106) \
    KEY(MODEL, "model", 107) \
    KEY(OCCURDATE, "occurdate", 108) \
    KEY(OCCURTIME, "occurtime", 109) \
    KEY(REF, "ref", 110) \
    KEY(RESULT, "result", 111) \
    KEY(RW, "rw", 112) \
    KEY(STATE, "state", 113) \
    KEY(STATUS, "status", 114) \
    KEY(STORENAME, "storename", 115) \
    KEY(TOTAL, "total", 116) \
    KEY(TYPE, "type", 117) \
    AGAIN(TYPE, "type", 117) \
    KEY(UNITNAME, "unitname", 118) \
    KEY(UNITNUMBER, "unitnumber", 119) \
    KEY(VERSION, "version", 120) \
    KEY(SAMPLE_RATE, "sample_rate", 121) \
    KEY(STARTTIME, "starttime", 122) \
    KEY(SAMPLE_NUMBER, "sample_number", 123) \
    KEY(ARG1, "arg1", 124) \
    KEY(ARG2, "arg2", 125) \
    KEY(ARG3, "arg3", 126) \
    KEY(FILENAME, "filename", 127) \
    KEY(START_POINT, "start_point", 128) \
    KEY(HIST_INDEX, "hist_index", 129) \
    KEY(TARGET_FILENAME, "target_filename", 130) \
    KEY(COMPRESS, "compress", 131) \
    KEY(AVERAGED_OVER, "averaged_over", 132) \
    KEY(START_EPOCH, "start_epoch", 133) \
    KEY(STOP_EPOCH, "stop_epoch", 134) \
    KEY(QUERY_ID, "query_id", 135) \
    KEY(WIDTH, "width", 136) \
    KEY(IOTYPE, "iotype", 137) \
    KEY(COOLING, "cooling", 138) \
    KEY(AUX_HEAT, "aux_heat", 139) \
    KEY(HEAT_RECLAIM, "heat_reclaim", 140) \
    KEY(HEATING, "heating", 141) \
    KEY(PAGE, "page", 142) \
    KEY(HIST_FILE, "hist_file", 143) \
    KEY(ACKED, "acked", 144) \
    KEY(ANY, "any", 146) \
    KEY(ALARM_DETAIL, "alarm_detail", 147) \
    KEY(ALARM_SUMMARY, "alarm_summary", 149) \
    KEY(UNACKED, "unacked", 150) \
    KEY(FALSE, "false", 151) \
    KEY(POLLING, "polling", 152) \
    KEY(READ_VAL, "read_val", 153) \
    KEY(READ_DEVICE, "read_device", 154) \
    KEY(READ_DEVICES, "read_devices", 155) \
    KEY(READ_INPUT, "read_input", 156) \
    KEY(READ_INPUTS, "read_inputs", 157) \
    KEY(READ_RELAY, "read_relay", 158) \
    KEY(READ_RELAYS, "read_relays", 159) \
    KEY(READ_SENSOR, "read_sensor", 160) \
    KEY(READ_SENSORS, "read_sensors", 161) \
    KEY(READ_DEVICE_SUMMARY, "read_device_summary", 162) \
    KEY(READ_VAR_OUT, "read_var_out", 163) \
    KEY(READ_VAR_OUTS, "read_var_outs", 164) \
    KEY(READ_UNITS, "read_units", 165) \
    KEY(TRUE, "true", 166) \
    KEY(SCHEDULE_DETAIL, "schedule_detail", 167) \
    KEY(SCHEDULE_SUMMARY, "schedule_summary", 168) \
    KEY(READ_HOLIDAYS, "read_holidays", 169) \
    KEY(READ_GENERIC_ALARMS, "read_generic_alarms", 170) \
    KEY(READ_DEVICE_ALARMS, "read_device_alarms", 171) \
    KEY(READ_HISTORY, "read_history", 172) \
    KEY(READ_HISTORY_CFG, "read_history_cfg", 173) \
    KEY(READ_DEVICE_HISTORY_CFG, "read_device_history_cfg", 174) \
    KEY(READ_DEVICE_SCHEDULES, "read_device_schedules", 175) \
    KEY(READ_SYS_NOTES, "read_sys_notes", 176) \
    CHANGE(SET_DEFROST, "set_defrost", 177) \
    CHANGE(SET_LIGHT, "set_light", 178) \
    CHANGE(SET_MAIN_SWITCH, "set_main_switch", 179) \
    CHANGE(SET_CLEANING, "set_cleaning", 180) \
    CHANGE(SET_SHUTDOWN, "set_shutdown", 181) \
    CHANGE(SET_NIGHT_SETBACK, "set_night_setback", 182) \
    KEY(READ_DEVICE_PARAMS, "read_device_params", 183) \
    KEY(READ_DEVICE_VALUE, "read_device_value", 184) \
    KEY(READ_DEVICE_GROUP, "read_device_group", 185) \
    KEY(ALARM_DETAIL_GROUP, "alarm_detail_group", 186) \
    KEY(READ_MONITOR, "read_monitor", 187) \
    CHANGE(START_HISTORY_QUERY, "start_history_query", 188) \
    KEY(READ_QUERY_STATUS, "read_query_status", 189) \
    KEY(READ_QUERY_DATA, "read_query_data", 190) \
    CHANGE(ABORT_QUERY, "abort_query", 191) \
    KEY(READ_VIZ_VALUE, "read_viz_value", 192) \
    KEY(READ_DIRECTORY, "read_directory", 193) \
    KEY(CHECK_UPDATE_STATUS, "check_update_status", 194) \
    KEY(READ_SOFTWARE, "read_software", 195) \
    KEY(GET_USERS, "get_users", 196) \
    KEY(BPIDX, "bpidx", 197) \
    KEY(READ_DATE_TIME, "read_date_time", 198) \
    KEY(READ_PARM_VERSIONS, "read_parm_versions", 199) \
    KEY(READ_PARM_INFO, "read_parm_info", 200) \
    KEY(DEVICE_ID, "device_id", 201) \
    KEY(READ_DYN_LIST_INFO, "read_dyn_list_info", 202) \
    KEY(CHECK_DB_UPLOAD_STATUS, "check_db_upload_status", 203) \
    KEY(READ_WEBVERSION, "read_webversion", 204) \
    CHANGE(CLEAR_ALARMS, "clear_alarms", 205) \
    KEY(READ_REPORT, "read_report", 206) \
    KEY(READ_GENERIC, "read_generic", 207) \
    KEY(READ_MENU_GROUPS, "read_menu_groups", 208) \
    KEY(READ_ALARM_RELAYS, "read_alarm_relays", 209) \
    KEY(READ_METERS, "read_meters", 210) \
    KEY(READ_MONITOR_SUMMARY, "read_monitor_summary", 211) \
    KEY(READ_MONITOR_DETAIL, "read_monitor_detail", 212) \
    CHANGE(WRITE_SCHEDULE_TIMES, "write_schedule_times", 213) \
    CHANGE(WRITE_HOLIDAY_SCH, "write_holiday_sch", 214) \
    KEY(OPTIMIZATION, "optimization", 215) \
    KEY(READ_MONITOR_HISTORY_CFG, "read_monitor_history_cfg", 216) \
    KEY(READ_VIZ_FILE, "read_viz_file", 217) \
    KEY(READ_STORE_SCHEDULE, "read_store_schedule", 218) \
    CHANGE(WRITE_STORE_SCHEDULE, "write_store_schedule", 219) \
    KEY(READ_HVAC_UNIT, "read_hvac_unit", 220) \
    KEY(READ_LIGHTING_ZONE, "read_lighting_zone", 221) \
    CHANGE(SET_ZONE_OVERRIDE, "set_zone_override", 222) \
    CHANGE(SET_STORE_TIME, "set_store_time", 223) \
    CHANGE(WRITE_DIGI_OP, "write_digi_op", 224) \
    CHANGE(WRITE_VAL, "write_val", 225) \
    CHANGE(WRITE_ALARM_ACK, "write_alarm_ack", 226) \
    CHANGE(WRITE_SYS_NOTES, "write_sys_notes", 227) \
    KEY(OP_MODE, "op_mode", 228) \
    KEY(OPERATION, "operation", 230) \
    CHANGE(WRITE_ALARM_CLEAR, "write_alarm_clear", 231) \
    CHANGE(WRITE_HVAC_UNIT, "write_hvac_unit", 232) \
    CHANGE(WRITE_HVAC_SETBACK, "write_hvac_setback", 234) \
    CHANGE(WRITE_LIGHTING_ZONE, "write_lighting_zone", 235) \
    CHANGE(WRITE_UNIT, "write_unit", 236) \
    CHANGE(SET_OFFSET, "set_offset", 237) \
    KEY(READ_METER, "read_meter", 238) \
    CHANGE(SET_DIN_LANG, "set_din_lang", 239) \
    CHANGE(UPDATE_CODE, "update_code", 240) \
    CHANGE(SAVE_DATABASE, "save_database", 241) \
    CHANGE(LOAD_DATABASE, "load_database", 242) \
    CHANGE(FORCE_RESET, "force_reset", 243) \
    KEY(DESCRIPTION, "description", 244) \
    CHANGE(CLEAR_PROF_STATS, "clear_prof_stats", 248) \
    CHANGE(SET_INHIBIT, "set_inhibit", 250) \
    KEY(LIST_NAME, "list_name", 256) \
    KEY(TABLE_NAME, "table_name", 257) \
    KEY(GET_LIST, "get_list", 320) \
    KEY(SYSTEM_CONFIGURE, "system_configure", 321) \
    KEY(AUTH_CONFIGURE, "auth_configure", 322) \
    KEY(TIME_CONFIGURE, "time_configure", 323) \
    KEY(COMM_CONFIGURE, "comm_configure", 324) \
    KEY(ALARMSYS_CONFIGURE, "alarmsys_configure", 325) \
    KEY(MIS_CONFIGURE, "mis_configure", 326) \
    KEY(CONTROL_CONFIGURE, "control_configure", 327) \
    KEY(SUCTION_CONFIGURE, "suction_configure", 328) \
    KEY(CONDENSER_CONFIGURE, "condenser_configure", 329) \
    KEY(EVAPORATOR_CONFIGURE, "evaporator_configure", 330) \
    KEY(SCHEDULE_CONFIGURE, "schedule_configure", 331) \
    KEY(HVAC_CONFIGURE, "hvac_configure", 332) \
    KEY(LIGHT_CONFIGURE, "light_configure", 333) \
    KEY(ENERGY_CONFIGURE, "energy_configure", 334) \
    CHANGE(SET_MONITOR_POINT, "set_monitor_point", 335) \
    KEY(READ_LIST, "read_list", 336) \
    KEY(INDEX, "index", 337) \
    KEY(TABLEADDRESS, "tableaddress", 338) \
    KEY(CONFIGURETYPE, "configuretype", 339) \
    KEY(LISTTABNAME, "listtabname", 340) \
    KEY(COMBO, "combo", 341) \
    KEY(LISTINDEX, "listindex", 342) \
    KEY(ISCONFIGURE, "isconfigure", 343) \
    KEY(LISTCOMBO, "listcombo", 344) \
    KEY(OLD_CFGTYPE, "old_cfgtype", 345) \
    KEY(LISTGROUP, "listgroup", 346) \
    KEY(READ_INFO, "read_info", 347) \
    KEY(INFO_INDEX, "info_index", 348) \
    KEY(CALPTINDEX, "calptindex", 349) \
    KEY(DOMAIN, "domain", 350) \
    CHANGE(WRITE_LIST, "write_list", 352) \
    KEY(ENTERFUNC, "enterfunc", 353) \
    KEY(PNUM, "pnum", 354) \
    KEY(BNUM, "bnum", 355) \
    KEY(OVER, "over", 356) \
    KEY(TOKEN, "token", 357) \
    KEY(IVAL, "ival", 358) \
    KEY(FVAL, "fval", 359) \
    KEY(VALUE, "value", 360) \
    KEY(PARENTPNUM, "parentpnum", 361) \
    KEY(PARENTBNUM, "parentbnum", 362) \
    KEY(PARENTGROUP, "parentgroup", 363) \
    KEY(PARENTLISTINDEX, "parentlistindex", 364) \
    KEY(USEPARENT, "useparent", 365) \
    KEY(AUTHTYPE, "authtype", 366) \
    KEY(AUTHTYPETAB, "authtypetab", 367) \
    KEY(READ_STATUS, "read_status", 368) \
    KEY(STYPE, "stype", 369) \
    KEY(READ_KR_DEVICE_VALUE, "read_kr_device_value", 370) \
    KEY(SINGLECFG, "singlecfg", 371) \
    CHANGE(WRITE_LANGUAGE, "write_language", 372) \
    CHANGE(WRITE_HISTORY, "write_history", 373) \
    KEY(READ_FFS_FILES, "read_ffs_files", 374) \
    CHANGE(DELETE_FFS_FILES, "delete_ffs_files", 375) \
    CHANGE(SET_DIALOGBOX, "set_dialogbox", 376) \
    KEY(READ_FTP_STATUS, "read_ftp_status", 377) \
    KEY(READ_TABLE, "read_table", 384) \
    KEY(EVAP, "evap", 385) \
    KEY(EVAP_GENERIC, "evap_generic", 386) \
    KEY(ALARMS, "alarms", 387) \
    KEY(ALARM_ROUTE, "alarm_route", 388) \
    KEY(SETUP_MISC_RO, "setup_misc_ro", 389) \
    KEY(SETUP_MISC_OI, "setup_misc_oi", 390) \
    KEY(SETUP_MISC_SI, "setup_misc_si", 391) \
    KEY(SETUP_MISC_VO, "setup_misc_vo", 392) \
    KEY(CONFIGURE, "configure", 393) \
    KEY(FILEMANAGEMENT, "filemanagement", 394) \
    KEY(MESSAGES, "messages", 395) \
    KEY(ALARM_STATUS, "alarm_status", 396) \
    KEY(READ_HVAC_SERVICE, "read_hvac_service", 397) \
    KEY(READ_HVACS, "read_hvacs", 398) \
    CHANGE(SET_HVAC_SERVICE, "set_hvac_service", 399) \
    KEY(READ_REFRIGERATION, "read_refrigeration", 400) \
    KEY(READ_HVAC, "read_hvac", 401) \
    KEY(READ_LIGHTING, "read_lighting", 402) \
    KEY(READ_MISC, "read_misc", 403) \
    KEY(READ_SCHEDULE, "read_schedule", 404) \
    KEY(READ_OTHERS, "read_others", 405) \
    KEY(READ_POINTS_OI, "read_points_oi", 406) \
    KEY(READ_POINTS_RO, "read_points_ro", 407) \
    KEY(READ_POINTS_SI, "read_points_si", 408) \
    KEY(READ_POINTS_VO, "read_points_vo", 409) \
    KEY(READ_DEVICE_TYPE_EVAP, "read_device_type_evap", 410) \
    KEY(READ_DEVICE_TYPE_RACK, "read_device_type_rack", 411) \
    KEY(READ_DEVICE_TYPE_HVAC, "read_device_type_hvac", 412) \
    KEY(READ_DEVICE_TYPE_METER, "read_device_type_meter", 413) \
    KEY(READ_DEVICE_TYPE_DRIVE, "read_device_type_drive", 414) \
    KEY(AUDIT1, "audit1", 416) \
    KEY(AUDIT2, "audit2", 417) \
    KEY(AUDIT3, "audit3", 418) \
    KEY(AUDIT4, "audit4", 419) \
    CHANGE(RENAME_FILE, "rename_file", 420) \
    CHANGE(DELETE_FILES, "delete_files", 421) \
    KEY(READ_DATABASE_PARMS, "read_database_parms", 422) \
    CHANGE(SIM_WRITE_MISC_VALUE, "sim_write_misc_value", 432) \
    CHANGE(SIM_ENABLE_TASK, "sim_enable_task", 433) \
    CHANGE(WIN_SAVEDATABASE, "win_savedatabase", 434) \
    CHANGE(WIN_LOADDATABASE, "win_loaddatabase", 435) \
    KEY(CALTABLE, "caltable", 436) \
    CHANGE(WIN_OPENDIRECTORY, "win_opendirectory", 437) \
    CHANGE(WIN_UPDATE_VIZ_STATUS, "win_update_viz_status", 438) \
    KEY(SIM_READ_TASK, "sim_read_task", 439) \
    KEY(TASKNAME, "taskname", 464) \
    KEY(READ_SUCTION_GROUP, "read_suction_group", 480) \
    CHANGE(SET_SUCTION_GROUP, "set_suction_group", 481) \
    KEY(READ_CONDENSER, "read_condenser", 482) \
    CHANGE(SET_CONDENSER, "set_condenser", 483) \
    KEY(READ_CIRCUIT, "read_circuit", 484) \
    CHANGE(SET_CIRCUIT, "set_circuit", 485) \
    KEY(SUCTION_ID, "suction_id", 486) \
    KEY(RACK_ID, "rack_id", 487) \
    KEY(CIRCUIT_ID, "circuit_id", 488) \
    KEY(LAYOUT, "layout", 489)

// Keyword codes the request cycle and its handlers name: XK_ and the keyword in capitals, one
// member a keyword of the list.
#define XML_KEYWORD_MEMBER(id, name, code) XK_##id = (code),
#define XML_KEYWORD_NO_MEMBER(id, name, code)
enum XML_KEYWORD_CODE : int32_t {
    XML_KEYWORD_LIST(XML_KEYWORD_MEMBER, XML_KEYWORD_MEMBER, XML_KEYWORD_NO_MEMBER)
};
#undef XML_KEYWORD_MEMBER
#undef XML_KEYWORD_NO_MEMBER

// The rows of the list, second records too, in its order: the keyword table is built from them.
#define XML_KEYWORD_ROW_OF(id, name, code) {name, code},
#define XML_KEYWORD_CHANGE_ROW_OF(id, name, code) {name, code, XML_CHANGES},
inline constexpr XML_KEYWORD_ROW XML_KEYWORD_ROWS[] = {
    XML_KEYWORD_LIST(XML_KEYWORD_ROW_OF, XML_KEYWORD_CHANGE_ROW_OF, XML_KEYWORD_ROW_OF)
};
#undef XML_KEYWORD_ROW_OF
#undef XML_KEYWORD_CHANGE_ROW_OF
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
