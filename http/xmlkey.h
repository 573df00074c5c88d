// The web XML vocabulary and the request dispatcher.  Every element, attribute and request name
// is a keyword with a fixed code; the codes index the argument table into which handlers load
// the attributes they read, and the code of the request named in the root's "action" attribute
// selects its handler.  The request context (language, units, date and time formats) comes from
// the root's attributes and holds for one request.
#pragma once
#include <cstdint>

#include "http/xmldoc.h"

// ---- Keywords --------------------------------------------------------------------------------

constexpr int XML_KEYWORD_NAME_SIZE = 280;
struct XML_KEYWORD {
    char name[XML_KEYWORD_NAME_SIZE];
    int32_t code;
    uint8_t changes = 0;   // XML_CHANGES: a request that changes the controller's state
};
// The mark of the requests that change something: writes, sets, deletes, acknowledgements and
// clears, loads, saves and resets, the desktop's commands, the queries and dialogs they open,
// and the log-in (each wrong code counts against the guessing limit).  The request cycle refuses
// them when a page of another site asks (http/crosssite.h) and when they come by GET (a link or
// an image of any page may send a GET): this mark is the one list of them.
constexpr uint8_t XML_CHANGES = 1;
// The records, then one with an empty name and code 0.  Not in name order until sorted.
constexpr int XML_KEYWORD_RECORDS = 325;
extern XML_KEYWORD xml_keywords[XML_KEYWORD_RECORDS + 1];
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

// Keyword codes the request cycle and its handlers name.
enum XML_KEYWORD_CODE : int32_t {
    XK_CMD = 1, XK_RESP = 2, XK_VAL = 3, XK_ACTION = 16, XK_LANG = 17, XK_DATE_FORMAT = 18,
    XK_TIME_FORMAT = 19, XK_UNITS = 20, XK_NUM_ONLY = 21, XK_VALID_ONLY = 22, XK_FORCE_AUTH = 23,
    XK_NODETYPE = 32, XK_NODE = 33, XK_NAME = 37, XK_DAY = 56, XK_AHINDEX = 57, XK_ACCT = 81,
    XK_AUTH = 82, XK_USER = 85, XK_PASSWORD = 86, XK_VERSION = 120, XK_COMPRESS = 131,
    XK_INDEX = 337, XK_AUTHTYPE = 366, XK_SUCTION_ID = 486, XK_RACK_ID = 487,
    XK_CIRCUIT_ID = 488, XK_VID = 34, XK_CID = 35, XK_FIELD = 36, XK_MIN = 38, XK_MAX = 39,
    XK_DEFAULT = 40, XK_ALL = 41, XK_TAG = 42, XK_SET = 43, XK_MOD = 66, XK_POINT = 67,
    XK_SECT = 68, XK_DEVICE_ID = 201, XK_ARG1 = 124, XK_ARG2 = 125, XK_ARG3 = 126,
    // Requests.
    XK_GETAUTH = 80, XK_READ_VAL = 153, XK_READ_DEVICE_SUMMARY = 162, XK_READ_UNITS = 165,
    XK_READ_DATE_TIME = 198, XK_READ_PARM_VERSIONS = 199, XK_READ_PARM_INFO = 200,
    XK_READ_DYN_LIST_INFO = 202, XK_READ_MENU_GROUPS = 208, XK_WRITE_VAL = 225,
    XK_WRITE_UNIT = 236, XK_READ_DATABASE_PARMS = 422,
    XK_ABORT_QUERY = 191, XK_READ_WEBVERSION = 204, XK_GET_LIST = 320, XK_READ_FFS_FILES = 374,
    XK_DELETE_FFS_FILES = 375, XK_READ_REFRIGERATION = 400,
    // The alarm and I/O point requests and their arguments.
    XK_ONLY = 48, XK_TIME = 49, XK_BEFORE = 50, XK_AFTER = 51, XK_CURRENT = 52, XK_NEWEST = 53,
    XK_OLDEST = 54, XK_EXPANDED = 55, XK_REF = 110, XK_VALUE = 360,
    XK_ALARM_DETAIL = 147, XK_ALARM_SUMMARY = 149, XK_READ_INPUT = 156, XK_READ_INPUTS = 157,
    XK_READ_RELAY = 158, XK_READ_RELAYS = 159, XK_READ_SENSOR = 160, XK_READ_SENSORS = 161,
    XK_READ_VAR_OUT = 163, XK_READ_VAR_OUTS = 164, XK_READ_GENERIC_ALARMS = 170,
    XK_ALARM_DETAIL_GROUP = 186, XK_CLEAR_ALARMS = 205, XK_READ_ALARM_RELAYS = 209,
    XK_WRITE_ALARM_ACK = 226, XK_WRITE_ALARM_CLEAR = 231, XK_SET_OFFSET = 237,
    // The page requests' selection of a page, a tab and the object it shows.
    XK_LIST_NAME = 256, XK_TABLE_NAME = 257, XK_GROUP = 105, XK_PAGE = 142, XK_BPIDX = 197,
    XK_TABLEADDRESS = 338, XK_CONFIGURETYPE = 339, XK_COMBO = 341, XK_ISCONFIGURE = 343,
    XK_OLD_CFGTYPE = 345, XK_CALPTINDEX = 349, XK_PARENTPNUM = 361, XK_PARENTBNUM = 362,
    XK_PARENTGROUP = 363, XK_PARENTLISTINDEX = 364, XK_USEPARENT = 365, XK_STYPE = 369,
    XK_IOTYPE = 137,
    // The edited row write_list sends back: its parameter, indexes, kinds, put and value, and the
    // texts of its audit entry.
    XK_TYPE = 117, XK_WIDTH = 136, XK_DOMAIN = 350, XK_ENTERFUNC = 353, XK_PNUM = 354, XK_BNUM = 355,
    XK_OVER = 356, XK_TOKEN = 357, XK_IVAL = 358, XK_FVAL = 359, XK_AUDIT1 = 416, XK_AUDIT2 = 417,
    XK_AUDIT3 = 418, XK_AUDIT4 = 419,
    // The rest of the page requests' argument slots, the page requests themselves and the tables
    // a page request names.
    XK_SYSTEM_CONFIGURE = 321, XK_LISTTABNAME = 340, XK_LISTINDEX = 342, XK_LISTCOMBO = 344,
    XK_LISTGROUP = 346, XK_AUTHTYPETAB = 367, XK_READ_LIST = 336, XK_WRITE_LIST = 352,
    XK_READ_STATUS = 368, XK_READ_KR_DEVICE_VALUE = 370, XK_READ_TABLE = 384, XK_EVAP = 385,
    XK_EVAP_GENERIC = 386, XK_ALARMS = 387, XK_ALARM_ROUTE = 388, XK_CONFIGURE = 393,
    XK_FILEMANAGEMENT = 394, XK_MESSAGES = 395, XK_ALARM_STATUS = 396, XK_CALTABLE = 436,
    // The schedule requests' arguments.
    XK_RANGE = 25, XK_OFFSET = 26, XK_NUM_SCHEDS = 27, XK_SCH_TYPE = 28, XK_HUMIDITY = 30,
    XK_NEW = 58, XK_MONTH = 59, XK_WEEK = 60, XK_HOUR = 61, XK_MINUTE = 62, XK_YEAR = 63,
    XK_ID = 64, XK_STATUS = 114,
    // The history, device panel and file requests' arguments.
    XK_DIRECTORY = 84, XK_SAMPLE_RATE = 121, XK_STARTTIME = 122, XK_FILENAME = 127,
    XK_START_POINT = 128, XK_HIST_INDEX = 129, XK_AVERAGED_OVER = 132, XK_START_EPOCH = 133,
    XK_STOP_EPOCH = 134, XK_QUERY_ID = 135, XK_HIST_FILE = 143, XK_OPTIMIZATION = 215,
    XK_DESCRIPTION = 244, XK_INFO_INDEX = 348, XK_SINGLECFG = 371, XK_TASKNAME = 464,
    // The requests of the feature folders' handlers.
    XK_SCHEDULE_DETAIL = 167, XK_SCHEDULE_SUMMARY = 168, XK_READ_HOLIDAYS = 169,
    XK_READ_DEVICE_ALARMS = 171, XK_READ_HISTORY = 172, XK_READ_HISTORY_CFG = 173,
    XK_READ_DEVICE_HISTORY_CFG = 174, XK_READ_DEVICE_SCHEDULES = 175, XK_READ_SYS_NOTES = 176,
    XK_SET_DEFROST = 177, XK_SET_LIGHT = 178, XK_SET_MAIN_SWITCH = 179, XK_SET_CLEANING = 180,
    XK_SET_SHUTDOWN = 181, XK_SET_NIGHT_SETBACK = 182, XK_READ_DEVICE = 154, XK_READ_DEVICES = 155,
    XK_READ_DEVICE_PARAMS = 183, XK_READ_DEVICE_VALUE = 184, XK_READ_DEVICE_GROUP = 185,
    XK_READ_MONITOR = 187, XK_START_HISTORY_QUERY = 188, XK_READ_QUERY_STATUS = 189,
    XK_READ_QUERY_DATA = 190, XK_READ_VIZ_VALUE = 192, XK_READ_DIRECTORY = 193,
    XK_CHECK_UPDATE_STATUS = 194, XK_READ_SOFTWARE = 195, XK_GET_USERS = 196,
    XK_CHECK_DB_UPLOAD_STATUS = 203, XK_READ_REPORT = 206, XK_READ_GENERIC = 207,
    XK_READ_METERS = 210, XK_READ_MONITOR_SUMMARY = 211, XK_READ_MONITOR_DETAIL = 212,
    XK_WRITE_SCHEDULE_TIMES = 213, XK_WRITE_HOLIDAY_SCH = 214, XK_READ_MONITOR_HISTORY_CFG = 216,
    XK_READ_VIZ_FILE = 217, XK_READ_STORE_SCHEDULE = 218, XK_WRITE_STORE_SCHEDULE = 219,
    XK_READ_HVAC_UNIT = 220, XK_READ_LIGHTING_ZONE = 221, XK_SET_ZONE_OVERRIDE = 222,
    XK_SET_STORE_TIME = 223, XK_WRITE_DIGI_OP = 224, XK_WRITE_SYS_NOTES = 227,
    XK_WRITE_HVAC_UNIT = 232, XK_WRITE_HVAC_SETBACK = 234, XK_WRITE_LIGHTING_ZONE = 235,
    XK_READ_METER = 238, XK_SET_DIN_LANG = 239, XK_UPDATE_CODE = 240, XK_SAVE_DATABASE = 241,
    XK_LOAD_DATABASE = 242, XK_FORCE_RESET = 243, XK_CLEAR_PROF_STATS = 248, XK_SET_INHIBIT = 250,
    XK_SET_MONITOR_POINT = 335, XK_READ_INFO = 347, XK_WRITE_LANGUAGE = 372, XK_WRITE_HISTORY = 373,
    XK_SET_DIALOGBOX = 376, XK_READ_FTP_STATUS = 377, XK_READ_HVAC_SERVICE = 397, XK_READ_HVACS = 398,
    XK_SET_HVAC_SERVICE = 399, XK_READ_HVAC = 401, XK_READ_LIGHTING = 402, XK_READ_MISC = 403,
    XK_READ_SCHEDULE = 404, XK_READ_OTHERS = 405, XK_READ_POINTS_OI = 406, XK_READ_POINTS_RO = 407,
    XK_READ_POINTS_SI = 408, XK_READ_POINTS_VO = 409, XK_READ_DEVICE_TYPE_EVAP = 410,
    XK_READ_DEVICE_TYPE_RACK = 411, XK_READ_DEVICE_TYPE_HVAC = 412, XK_READ_DEVICE_TYPE_METER = 413,
    XK_READ_DEVICE_TYPE_DRIVE = 414, XK_RENAME_FILE = 420, XK_DELETE_FILES = 421,
    XK_SIM_WRITE_MISC_VALUE = 432, XK_SIM_ENABLE_TASK = 433, XK_WIN_SAVEDATABASE = 434,
    XK_WIN_LOADDATABASE = 435, XK_WIN_OPENDIRECTORY = 437, XK_WIN_UPDATE_VIZ_STATUS = 438,
    XK_SIM_READ_TASK = 439, XK_READ_SUCTION_GROUP = 480, XK_SET_SUCTION_GROUP = 481,
    XK_READ_CONDENSER = 482, XK_SET_CONDENSER = 483, XK_READ_CIRCUIT = 484, XK_SET_CIRCUIT = 485,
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
