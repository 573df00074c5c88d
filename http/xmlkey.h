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
