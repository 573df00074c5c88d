#include "win/session.h"

#include <cstring>

#include "kernel/kvars.h"
#include "kernel/text.h"
#include "win/bmpconv.h"
#include "win/charset.h"
#include "win/console.h"
#include "win/icontool.h"
#include "host/host_console.h"
#include "win/monlevel.h"
#include "win/phrconv.h"
#include "win/sess_db.h"
#include "win/sess_files.h"
#include "win/sess_inspect.h"
#include "win/sess_parm.h"
#include "win/sess_task.h"
#include "win/sess_util.h"
#include "win/srcscan.h"
#include "win/startup.h"
#include "win/testtimer.h"
#include "host/host_reset.h"

char session_cmd_word[SESSION_CMD_WORD_MAX + 1] = "";
HOST_WINDOW session_msgbox_owner = 0;

namespace {
void Session_reset()
{
    session_cmd_word[0] = '\0';
    session_msgbox_owner = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/session", Session_reset};
}

namespace {
// Where a command word is recognised.
enum SESS_PRODUCT : uint8_t {
    SESS_BOTH = 0,
    SESS_81 = 1,          // recognised only in the controller simulator
    SESS_46 = 2,          // recognised only in the front end
    SESS_46_ONLY = 3,     // recognised in both, refused with a box in the controller simulator
};

// What runs a recognised command.
enum SESS_ACTION : uint8_t {
    SA_HELP = 0,
    SA_MON,
    SA_PARM,              // the parameter-access commands decide themselves
    SA_START_TIMER,
    SA_READ_TIMER,
    SA_STOP_TIMER,
    SA_LOGOFF,
    SA_ACCEPT,            // accepted and ignored with whatever follows on the line
    SA_TASK,              // control tasks, test alarms, field nodes (win/sess_task.h)
    SA_UTIL,              // files, unit link, utilities (win/sess_util.h)
    SA_DB_FILE,           // the RAM image commands (win/sess_db.h)
    SA_TOOL,              // developer tools that take no arguments (their words below)
    SA_FILES,             // device files, files, directories, INI values (win/sess_files.h)
    SA_INSPECT,           // database inspection and listings (win/sess_inspect.h)
    SA_ARG_TOOL,          // developer tools that read their own arguments (their words below)
};

struct SESSION_CMD {
    const char* word;     // null: the parameter-access families, classified by their handler
    uint8_t product;      // SESS_PRODUCT
    uint8_t action;       // SESS_ACTION
};

// The interpreter tests the words in this order; the first match runs.
constexpr SESSION_CMD SESSION_COMMANDS[] = {
    {"?", SESS_BOTH, SA_HELP},
    {"HELP", SESS_BOTH, SA_HELP},
    {"SAVERAM", SESS_BOTH, SA_DB_FILE},
    {"KILLRAM", SESS_BOTH, SA_DB_FILE},
    {"TEST", SESS_BOTH, SA_UTIL},
    {"TESTFILE", SESS_BOTH, SA_UTIL},
    {"TESTPARAM", SESS_BOTH, SA_UTIL},
    {"FILECMD", SESS_46_ONLY, SA_UTIL},
    {"EXEC", SESS_BOTH, SA_UTIL},
    {"MON", SESS_BOTH, SA_MON},
    {"READ59X", SESS_46, SA_TASK},
    {"READRTC", SESS_46, SA_TASK},
    {"WRITE59X", SESS_46, SA_TASK},
    {"WRITERTC", SESS_46, SA_TASK},
    {"STOPR", SESS_81, SA_TASK},
    {"STARTR", SESS_81, SA_TASK},
    {"STOPH", SESS_81, SA_TASK},
    {"STARTH", SESS_81, SA_TASK},
    {"STOPL", SESS_81, SA_TASK},
    {"STARTL", SESS_81, SA_TASK},
    {"STOPB", SESS_81, SA_TASK},
    {"STARTB", SESS_81, SA_TASK},
    {"FASTALGO", SESS_81, SA_TASK},
    {"ALARM", SESS_81, SA_TASK},
    {"ALARMFILLC", SESS_81, SA_TASK},
    {"ALARMFILLS", SESS_81, SA_TASK},
    {"ALARMS", SESS_81, SA_TASK},
    {"ALARM59", SESS_81, SA_TASK},
    {"ALARMJTC", SESS_81, SA_TASK},
    {"ALARMQZ2", SESS_81, SA_TASK},
    {"ALARMB", SESS_81, SA_TASK},
    {"ALARMDM", SESS_81, SA_TASK},
    {"ALARMDC", SESS_81, SA_TASK},
    {"ALARMRTC", SESS_81, SA_TASK},
    {"ALARMCT", SESS_81, SA_TASK},
    {"ALARMCR", SESS_81, SA_TASK},
    {"CMDBUF", SESS_BOTH, SA_UTIL},
    {"UNAUTH", SESS_BOTH, SA_UTIL},
    {"CLS", SESS_BOTH, SA_UTIL},
    {"RESET81", SESS_BOTH, SA_UTIL},
    {"VARS", SESS_BOTH, SA_UTIL},
    {"LOADPARAMS", SESS_BOTH, SA_UTIL},
    {"SAVEPARAMS", SESS_BOTH, SA_UTIL},
    {"READ81", SESS_46_ONLY, SA_UTIL},
    {"RUN81", SESS_BOTH, SA_UTIL},
    {"IMPORT", SESS_BOTH, SA_UTIL},
    {"TIMEIT", SESS_BOTH, SA_UTIL},
    {"GETSECONDS", SESS_BOTH, SA_UTIL},
    {"GETTIME", SESS_BOTH, SA_UTIL},
    {"DBMEM", SESS_BOTH, SA_INSPECT},
    {"RGB", SESS_BOTH, SA_INSPECT},
    {"DIMLIST", SESS_BOTH, SA_PARM},
    {"CANCELALTMODE", SESS_BOTH, SA_INSPECT},
    {nullptr, SESS_BOTH, SA_PARM},   // CHECKBP, the get family, GETBP, the put family
    {"STARTTIMER", SESS_BOTH, SA_START_TIMER},
    {"READTIMER", SESS_BOTH, SA_READ_TIMER},
    {"STOPTIMER", SESS_BOTH, SA_STOP_TIMER},
    {"PIDX", SESS_BOTH, SA_PARM},
    {"VIEWNUM", SESS_BOTH, SA_INSPECT},
    {"VIEWSTR", SESS_BOTH, SA_INSPECT},
    {"VIEW", SESS_BOTH, SA_INSPECT},
    {"BROWSEPARAM", SESS_BOTH, SA_INSPECT},
    {"LISTPARAM", SESS_BOTH, SA_INSPECT},
    {"LISTSCREEN", SESS_BOTH, SA_INSPECT},
    {"PVAL", SESS_BOTH, SA_INSPECT},
    {"PMEM", SESS_BOTH, SA_INSPECT},
    {"DBTXT", SESS_BOTH, SA_TOOL},
    {"SEARCH", SESS_BOTH, SA_INSPECT},
    {"PDFILE", SESS_81, SA_FILES},
    {"PDLIST", SESS_81, SA_FILES},
    {"PHRTXT", SESS_BOTH, SA_TOOL},
    {"PHRCONVERT", SESS_BOTH, SA_TOOL},
    {"S81", SESS_BOTH, SA_FILES},
    {"HISTAUTOCONFIG", SESS_BOTH, SA_INSPECT},
    {"BMP2BMP", SESS_BOTH, SA_ARG_TOOL},
    {"BMP2ICODATA", SESS_BOTH, SA_TOOL},
    {"ICON2BMP", SESS_BOTH, SA_ARG_TOOL},
    {"S1ICON2BMP", SESS_BOTH, SA_ARG_TOOL},
    {"ASCIIUSAGE", SESS_BOTH, SA_TOOL},
    {"S1_ASCII", SESS_BOTH, SA_TOOL},
    {"L1_ASCII", SESS_BOTH, SA_TOOL},
    {"L1_ASIAN", SESS_BOTH, SA_TOOL},
    {"FONT_FILTER", SESS_BOTH, SA_TOOL},
    {"INI", SESS_BOTH, SA_FILES},
    {"SAVESCREEN", SESS_BOTH, SA_FILES},
    {"SAVEPEG", SESS_BOTH, SA_FILES},
    {"STRIPCOMMENTS", SESS_BOTH, SA_FILES},
    {"GARBAGECOLLECT", SESS_BOTH, SA_INSPECT},
    {"CSI", SESS_BOTH, SA_FILES},
    {"MOT", SESS_BOTH, SA_FILES},
    {"CMOT", SESS_BOTH, SA_FILES},
    {"CD", SESS_BOTH, SA_FILES},
    {"LOGOFF", SESS_BOTH, SA_LOGOFF},
    {"LOAD", SESS_BOTH, SA_DB_FILE},
    {"LOADDBPATH", SESS_BOTH, SA_ACCEPT},
    {"\"", SESS_BOTH, SA_ACCEPT},
};

// One line of the help text; a non-zero number fills the line's %d.
struct HELP_LINE {
    uint8_t product;      // SESS_BOTH, SESS_81 or SESS_46
    const char* text;
    int32_t number;
};

constexpr HELP_LINE HELP_LINES[] = {
    {SESS_81,
     "ALARM       alm_index dim1 dim2 dim3 val (send test alarm)\n", 0},
    {SESS_81,
     "ALARM59     fcode address status (send test QZC59x alarm)\n", 0},
    {SESS_81,
     "ALARMB      bpidx flags (send test Bitzer alarm)\n", 0},
    {SESS_81,
     "ALARMQZ2    bpidx num status (send test QZ2 alarm)\n", 0},
    {SESS_81,
     "ALARMJTC    bpidx num status (send test JTC alarm)\n", 0},
    {SESS_81,
     "ALARMDM     bpidx flags snsr (send test Dizavi Zerozo alarm)\n", 0},
    {SESS_81,
     "ALARMDC     bpidx flags snsr (send test RUZ alarm)\n", 0},
    {SESS_81,
     "ALARMRTC    address alarmcode status val(send test RTC alarm)\n", 0},
    {SESS_81,
     "ALARMCT     bpidx flags (send test Vuzorezez alarm)\n", 0},
    {SESS_81,
     "ALARMCR     bpidx flags (send test Carrier alarm)\n", 0},
    {SESS_81,
     "ALARMS      alm_index dim1 dim2 dim3 val (send test sys-alarm)\n", 0},
    {SESS_81,
     "ALARMFILLS  alm_index dim1 dim2 dim3 count (send many simple test alarms)\n", 0},
    {SESS_81,
     "ALARMFILLC  alm_index dim1 dim2 dim3 count (send many complex test alarms)\n", 0},
    {SESS_BOTH,
     "ASCIIUSAGE  (ASCII char usage (total for all phrases), per language)\n", 0},
    {SESS_BOTH,
     "BMP2BMP     dest  w  h  source(s)  (save .bmp(s) as an AMX compatible .bmp)\n"
     "            dest = destination .bmp filename, for AMX compatible icon(s)\n"
     "            w    = width  (number of char cells wide, per icon)\n"
     "            h    = height (number of char cells high, per icon)\n"
     "            source(s) = 1 or more source .bmp filenames\n"
     "              - if multiple sources, dest icons are stacked vertically\n"
     "              - colors are converted to our std AMX palette, as needed\n"
     "              - format is based on 1st 2 chars of dest filename:\n"
     "                  's1' = Small 1-bpp (320x240,   2 colors)\n"
     "                  's4' = Small 4-bpp (320x240,  16 colors)\n"
     "                  'l1' = Large 1-bpp (640x480,   2 colors)\n"
     "                  'l8' = Large 8-bpp (640x480, 256 colors)\n", 0},
    {SESS_BOTH,
     "BMP2ICODATA    (save icodata ..\\Bmp\\*.bmp files as ..\\Mmi\\icodata.h)\n", 0},
    {SESS_BOTH,
     "BROWSEPARAM    (display data for param selected in param browser)\n", 0},
    {SESS_BOTH,
     "CANCELALTMODE  (call MMI function Cancel_alt_mode)\n", 0},
    {SESS_BOTH,
     "CD          [path]  (report/change Current Directory)\n"
     "  Run SetCurrentDirectory(path); use existing szDbPath if path not given.\n"
     "  If SetCurrentDirectory(path) succeeds, set szDbPath = current dir.\n"
     "  The resulting szDbPath will always end with a backslash (\\).\n"
     "  Report the new szDbPath/CurrentDirectory setting.\n"
     "  Use CD to point to the proper path before running other file cmds.\n", 0},
    {SESS_BOTH,
     "CHECKBP     param_num  dimension_info..\n", 0},
    {SESS_BOTH,
     "CLS        (clear all text in session window)\n", 0},
    {SESS_BOTH,
     "CMDBUF     (display command buffer list)\n", 0},
    {SESS_BOTH,
     "CMOT        [filename]  (create Compressed Mot (.cmot) S-record file)\n", 0},
    {SESS_BOTH,
     "CSI         [filename]  (create Compressed Software Image (.csi) file)\n", 0},
    {SESS_BOTH,
     "DBMEM      (display database memory usage)\n", 0},
    {SESS_BOTH,
     "DBTXT      (create ..\\Database\\db.txt param usage info file)\n", 0},
    {SESS_BOTH,
     "DIMLIST     dimension_name  new_dimension_index\n", 0},
    {SESS_BOTH,
     "DIMLIST  PRINT  [dimension_name]\n", 0},
    {SESS_BOTH,
     "EXEC        filepath  [arg(s)]  (execute an external program)\n", 0},
    {SESS_81,
     "FASTALGO   (set control algo timing to 1 second interval)\n", 0},
    {SESS_46,
     "FILECMD     [READ | WRITE | DELETE | DIR | RENAME]  [filename]  [filename]\n"
     "            (the 46 database path is used for PC files)\n", 0},
    {SESS_BOTH,
     "FONT_FILTER (create ..\\make817\\fontfilt.txt for PEG font capture app.)\n", 0},
    {SESS_BOTH,
     "GARBAGECOLLECT  (do DB Heap Garbage Collection)\n", 0},
    {SESS_BOTH,
     "[A|C]GET[B|W|F|T|I|S|A]  param_num  dimension_info..\n"
     "or   GET[F]VAL           param_num  dimension_info..\n", 0},
    {SESS_BOTH,
     "GETBP       node_type [search_tag_fmt][0_to_10_numeric_args..]\n", 0},
    {SESS_BOTH,
     "GETSECONDS  [MO DY CNYR  HR MN SX] (else current time)\n", 0},
    {SESS_BOTH,
     "GETTIME     [num-seconds-since-1970] (else current time)\n", 0},
    {SESS_BOTH,
     "HELP or ?  (this help screen)\n", 0},
    {SESS_BOTH,
     "ICON2BMP    iconname  (save icon bitmap array as ..\\Bmp\\[iconname].bmp)\n"
     "            iconname must be of form [s1|s4|l1|l8]_[icon]\n", 0},
    {SESS_BOTH,
     "IMPORT      filename  (import from file; default dir is \".\\\")\n", 0},
    {SESS_BOTH,
     "INI         key[=][newvalue]  (set or view .INI value on the fly)\n"
     "            key: h320, h640, TendRight, TendBottom, w320, w640\n", 0},
    {SESS_BOTH,
     "KILLRAM    (delete WIN81.RAM database file)\n", 0},
    {SESS_BOTH,
     "L1_ASCII   (create ..\\win\\l1_ascii.tmp for charset.h, from font/size)\n", 0},
    {SESS_BOTH,
     "L1_ASIAN   (create ..\\win\\l1_asian.tmp for charset.h, from font/size)\n", 0},
    {SESS_BOTH,
     "LISTPARAM  (list starting at param selected in param browser)\n", 0},
    {SESS_BOTH,
     "LISTSCREEN (list starting at screen selected in screen browser)\n", 0},
    {SESS_BOTH,
     "LOADPARAMS  [817]  (load parameter(s) to DB from file params.p81)\n", 0},
    {SESS_BOTH,
     "LOGOFF     (exit the application)\n", 0},
    {SESS_BOTH,
     "MON         level [ALL | param_list..]\n", 0},
    {SESS_BOTH,
     "MOT         [filename]  (create Motorola (.mot) S-record file)\n", 0},
    {SESS_81,
     "PDFILE      file_range  [outfile]  (post device_file info to a file)\n"
     "              - file_range: \"n\" or \"n-n\"  (where n is from 0 to %d)\n"
     "              - outfile:    default is \".\\dfile.txt\"\n"
     "                (posted text is appended if outfile already exists)\n", 9},
    {SESS_81,
     "PDLIST      list_range  [outfile]  (install/post device list entries)\n"
     "              - list_range: \"n\" or \"n-n\"  (where n is from 0 to %d)\n"
     "              - outfile:    default is \".\\dlist.txt\"\n"
     "                (posted text is appended if outfile already exists)\n"
     "                (device_file[9] is used for each device installed here)\n"
     "                (if file <DeviceID>.udf exists, apply UDF to that install)\n", 799},
    {SESS_BOTH,
     "PHRTXT     (create ..\\Mmi\\phr.txt phrase usage info file)\n", 0},
    {SESS_BOTH,
     "PIDX        param_num (print index for param_num)\n", 0},
    {SESS_BOTH,
     "PMEM        [filename]  (post parameter memory info to a file)\n"
     "                        (default filename is \".\\pmem.txt\"\n", 0},
    {SESS_BOTH,
     "   [GL|81]PUT[B|W|F|T|I|S|A]  param_num  dimen_info.. = value(s)\n"
     "or [GL|81]PUT[F]VAL           param_num  dimen_info.. = value\n"
     "or         FORCEVAL           param_num  dimen_info.. = value\n"
     "or        PUTDEFAULT          param_num  dimen_info..\n", 0},
    {SESS_BOTH,
     "PVAL        param_range  [hdr_cols]  [outfile]  (post param vals to a file)\n"
     "              - param_range: \"nnnn\" or \"nnnn-nnnn\" or pnumfile\n"
     "                (pnumfile contains parameter numbers, one per row)\n"
     "              - hdr_cols:    row 1 cols to show (0-40; default=40)\n"
     "              - outfile:     default is \".\\pval.txt\"\n"
     "                (posted text is appended if outfile already exists)\n", 0},
    {SESS_46,
     "READ81      [ address ]  param_num(s)..\n"
     "            - parameter numbers must be between 1000 and 9999\n"
     "            - \"xxxx THRU yyyy\" sub-series requests are allowed\n"
     "            - only is.local & is.independent params will actually be read\n"
     "              (but all parm_.. and [PARAM] parameters will be ignored)\n"
     "            Example:  READ81  4900  THRU  4999\n", 0},
    {SESS_46,
     "READ59X     address  param1  [ param2 .. param%d ]\n", 22},
    {SESS_46,
     "READRTC     address  param1  [ param2 .. param%d ]\n", 22},
    {SESS_BOTH,
     "READTIMER  (read  test timer)\n", 0},
    {SESS_BOTH,
     "RESET81     [A|B]  (reset 817; optionally force reboot into App|Boot817)\n", 0},
    {SESS_BOTH,
     "RGB         Red#  Green#  Blue#  ScrnAttr\n"
     "            ScrnAttr: BGMMI, BGALT, FGMMI, FGALT\n", 0},
    {SESS_BOTH,
     "RUN81       command [args..]  (run a command on the 817)\n"
     "            (enter RUN81 HELP to see available commands)\n", 0},
    {SESS_BOTH,
     "S1_ASCII   (create ..\\win\\s1_ascii.tmp for charset.h, from font/size)\n", 0},
    {SESS_BOTH,
     "S1ICON2BMP  iconname  (convert S1 icon and save as ..\\Bmp\\[iconname].bmp)\n"
     "            iconname must be of form [s1|s4|l1|l8]_[icon]\n", 0},
    {SESS_BOTH,
     "S81        (print info about .S81 files)\n", 0},
    {SESS_BOTH,
     "SAVEPARAMS  [ 817 ]  param_num(s)..\n"
     "            - parameter numbers must be between 1000 and 9999\n"
     "            - \"xxxx THRU yyyy\" sub-series requests are allowed\n"
     "            - non-existent pnums are ignored\n"
     "            - saves parameter(s) from DB to file params.p81\n"
     "            Example:  SAVEPARAMS  9000  THRU  9156\n", 0},
    {SESS_BOTH,
     "SAVERAM    (save non-Runtime DB to WIN81.RAM; loads at WIN81 startup)\n", 0},
    {SESS_BOTH,
     "SAVESCREEN  [nn-nnnn | ALL]  [.ext]  [\"gen_by\"]\n"
     "            saves screen source code to ..\\mmi\n"
     "n-nnnn.ext\n"
     "            default is current RAM screen\n"
     "            default output filename extension (.ext) is .tmp\n"
     "            default to original .scr \"generated by ..\" text\n"
     "            Example:  SAVESCREEN  00-0001  .bak  \"Zuv 81 000.740\"\n", 0},
    {SESS_BOTH,
     "SAVEPEG     [nn-nnnn | ALL]  [.ext]  [\"gen_by\"]\n"
     "            saves screen source code to ..\\mmi\n"
     "n-nnnn.ext in PEG format\n"
     "            default is current RAM screen\n"
     "            default output filename extension (.ext) is .tmp\n"
     "            default to original .scr \"generated by ..\" text\n"
     "            Example:  SAVEPEG  00-0001  .bak  \"Zuv 81 000.740\"\n", 0},
    {SESS_BOTH,
     "SEARCH s   (search for string 's' in database names)\n", 0},
    {SESS_81,
     "STARTB     (start bool task)\n", 0},
    {SESS_81,
     "STARTH     (start hvac task)\n", 0},
    {SESS_81,
     "STARTL     (start lighting task)\n", 0},
    {SESS_81,
     "STARTR     (start refrigeration task)\n", 0},
    {SESS_BOTH,
     "STARTTIMER  1/10 seconds (start test timer)\n", 0},
    {SESS_81,
     "STOPB      (stop bool task)\n", 0},
    {SESS_81,
     "STOPH      (stop hvac task)\n", 0},
    {SESS_81,
     "STOPL      (stop lighting task)\n", 0},
    {SESS_81,
     "STOPR      (stop refrigeration task)\n", 0},
    {SESS_BOTH,
     "STOPTIMER  (stop test timer)\n", 0},
    {SESS_BOTH,
     "STRIPCOMMENTS  [oldfile]  [newfile]  (remove all comments)\n", 0},
    {SESS_BOTH,
     "TEST        ...       (test code)\n", 0},
    {SESS_BOTH,
     "TESTFILE    [filepath] ...  (test file filter code)\n", 0},
    {SESS_BOTH,
     "TESTPARAM   [min_pnum  [max_pnum]]   (test parameter filter code)\n", 0},
    {SESS_BOTH,
     "TIMEIT     (time some code)\n", 0},
    {SESS_BOTH,
     "UNAUTH     (reset authorization of all users on this unit)\n", 0},
    {SESS_BOTH,
     "VARS       (display system vars)\n", 0},
    {SESS_BOTH,
     "VIEW       (display View Output Buffer)\n", 0},
    {SESS_BOTH,
     "VIEWNUM     row col fmtstr [int]('_'=>' ', '|'=>'\\n')\n", 0},
    {SESS_BOTH,
     "VIEWSTR     row col fmtstr [str]('_'=>' ', '|'=>'\\n')\n", 0},
    {SESS_46,
     "WRITE59X    address  param_num  =  value\n", 0},
    {SESS_46,
     "WRITERTC    address  param_num  =  value\n", 0},
};
static_assert(sizeof HELP_LINES / sizeof HELP_LINES[0] == 94);

constexpr const char* HELP_HEADER =
    "SESSION COMMANDS ------------------------------------------------------------\n\n";
constexpr const char* HELP_NOTES =
    "\nNOTES:\n"
    "Arrays require an input per byte of the array to be PUT.\n"
    "If there are less input values on the command line than there are elements\n"
    "to be filled, the final input value will be replicated the rest of the way.\n"
    "If there are no input values, nothing will be written (error msg pops up).\n";
constexpr const char* HELP_FOOTER =
    "-----------------------------------------------------------------------------\n\n";

// The developer tools that the words start; further words on the line are ignored.
struct SESSION_TOOL {
    const char* word;
    bool (*run)();
};
constexpr SESSION_TOOL SESSION_TOOLS[] = {
    {"DBTXT", Make_db_usage_file},
    {"PHRTXT", Make_phrase_usage_file},
    {"PHRCONVERT", [] { return Convert_phrase_table() != 0; }},
    {"BMP2ICODATA", Bmp2icodata_command},
    {"ASCIIUSAGE", [] { return Ascii_usage_report() != 0; }},
    {"S1_ASCII", [] { return Make_s1_ascii_table() != 0; }},
    {"L1_ASCII", [] { return Make_l1_ascii_table() != 0; }},
    {"L1_ASIAN", [] { return Make_l1_asian_table() != 0; }},
    {"FONT_FILTER", [] { return Make_font_filter() != 0; }},
};

// The developer tools that read their own arguments from the rest of the line.
struct SESSION_ARG_TOOL {
    const char* word;
    bool (*run)(TEXT_READER* reader);
};
constexpr SESSION_ARG_TOOL SESSION_ARG_TOOLS[] = {
    {"BMP2BMP", [](TEXT_READER* reader) { return Convert_bmp_for_lcd(reader) != 0; }},
    {"ICON2BMP", Icon2bmp_command},
    {"S1ICON2BMP", S1icon2bmp_command},
};

bool Product_has(uint8_t product)
{
    switch (product) {
    case SESS_81: return unit_type == UNIT_TYPE_CONTROLLER;
    case SESS_46: return unit_type == UNIT_TYPE_FRONT_END;
    default: return true;
    }
}

bool Show_help()
{
    PcPrintf("%s", HELP_HEADER);
    for (const HELP_LINE& line : HELP_LINES) {
        if (!Product_has(line.product))
            continue;
        if (line.number != 0)
            PcPrintf(line.text, line.number);
        else
            PcPrintf("%s", line.text);
    }
    PcPrintf("%s", HELP_NOTES);
    PcPrintf("%s", HELP_FOOTER);
    return true;
}

bool Not_built()
{
    PcPrintf("%s is not available in this build\n", session_cmd_word);
    return false;
}

bool Run_tool(const char* word)
{
    for (const SESSION_TOOL& tool : SESSION_TOOLS)
        if (std::strcmp(tool.word, word) == 0)
            return tool.run();
    return Not_built();
}

bool Run_arg_tool(const char* word, TEXT_READER* reader)
{
    for (const SESSION_ARG_TOOL& tool : SESSION_ARG_TOOLS)
        if (std::strcmp(tool.word, word) == 0)
            return tool.run(reader);
    return Not_built();
}

// The parameter-access commands: *handled tells whether the word was one of theirs.
bool Parm_command(TEXT_READER* reader, bool* handled)
{
    return Sess_parm_command(session_cmd_word, reader, handled);
}

void Set_cmd_word(const char* word)
{
    int32_t n = 0;
    for (; n < SESSION_CMD_WORD_MAX && word[n] != '\0'; ++n) {
        const char c = word[n];
        session_cmd_word[n] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    session_cmd_word[n] = '\0';
}

bool Run_handler(SESS_HANDLER handler, TEXT_READER* reader)
{
    return handler ? handler(reader) : Not_built();
}

bool Run_action(const SESSION_CMD& cmd, TEXT_READER* reader)
{
    if (cmd.product == SESS_46_ONLY && unit_type != UNIT_TYPE_FRONT_END) {
        Sim_message_box(session_msgbox_owner, MB_ICONSTOP, "%s may only be run from the ZAR 46\n",
                        cmd.word);
        return false;
    }
    switch (cmd.action) {
    case SA_HELP: return Show_help();
    case SA_MON: return Set_parameter_monitor_levels(reader);
    case SA_PARM: {
        bool handled = false;
        const bool ok = Parm_command(reader, &handled);
        return handled ? ok : Not_built();
    }
    case SA_START_TIMER: return Start_test_timer(reader);
    case SA_READ_TIMER: return Read_test_timer();
    case SA_STOP_TIMER: return Stop_test_timer();
    case SA_LOGOFF: Logoff_simulator(); return true;
    case SA_ACCEPT: return true;
    case SA_TASK: return Run_handler(Sess_task_handler(session_cmd_word), reader);
    case SA_UTIL: return Run_handler(Sess_util_handler(session_cmd_word), reader);
    case SA_DB_FILE: return Sess_db_command(cmd.word, reader);
    case SA_TOOL: return Run_tool(cmd.word);
    case SA_FILES: return Run_handler(Sess_files_handler(session_cmd_word), reader);
    case SA_INSPECT: return Run_handler(Sess_inspect_handler(session_cmd_word), reader);
    case SA_ARG_TOOL: return Run_arg_tool(cmd.word, reader);
    default: return Not_built();
    }
}
}

bool Session_command(const char* word, TEXT_READER* reader)
{
    // Direct callers give the word alone: their commands read an empty argument list.
    TEXT_READER* args = reader;
    TEXT_READER no_arguments;
    if (word || !reader) {
        Text_reader_init(&no_arguments, -1, "");
        args = &no_arguments;
    }
    Set_cmd_word(word ? word : reader ? reader->word : "");

    for (const SESSION_CMD& cmd : SESSION_COMMANDS) {
        if (!Product_has(cmd.product))
            continue;
        if (!cmd.word) {
            bool handled = false;
            const bool ok = Parm_command(args, &handled);
            if (handled)
                return ok;
            continue;
        }
        if (std::strcmp(session_cmd_word, cmd.word) == 0)
            return Run_action(cmd, args);
    }
    Sim_message_box(session_msgbox_owner, MB_ICONSTOP, "Unknown command: %s", session_cmd_word);
    return false;
}

bool Run_session_script(HOST_WINDOW owner, char* text)
{
    session_msgbox_owner = owner;
    if (!text)
        return true;
    Strip_chars(text, "\r");
    for (char* c = text; *c; ++c)
        if (*c == ';')
            *c = '\n';

    TEXT_READER reader;
    Text_reader_init(&reader, -1, text);
    while (Text_read_line(&reader)) {
        const char* word = Text_next_token(&reader);
        if (word[0] == '>') {
            // The echo prompt: drop it from the word and from the line.
            std::memmove(reader.word, reader.word + 1, std::strlen(reader.word));
            ++reader.word_start;
            if (reader.word[0] == '\0')
                word = Text_next_token(&reader);
        }
        if (word[0] == '\0')
            continue;
        if (!Session_command(nullptr, &reader))
            return false;
    }
    return reader.too_long == 0;
}
