// The Session's commands: the one list of their words, their handlers and their help lines.
// The interpreter (win/session.cpp) recognises the words of this list, the help command prints
// its help lines in this order, the handlers are declared from it, and a test holds the fuzz
// target's dictionary to its words.  The handlers live in the modules of their subjects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "flash/textread.h"
#include "win/sess_files.h"
#include "win/sess_task.h"
#include "win/session.h"

// Where a command word is recognised.
enum SESS_PRODUCT : uint8_t {
    SESS_BOTH = 0,
    SESS_81 = 1,          // recognised only in the controller simulator
    SESS_46 = 2,          // recognised only in the front end
    SESS_46_ONLY = 3,     // recognised in both, refused with a box in the controller simulator
};

// A command: runs with the reader positioned after the command word and returns true unless it
// failed (a refusal shows a stop box).
using SESS_HANDLER = bool (*)(TEXT_READER* reader);

// The commands, in the order of the help text.  A row
//   CMD("WORD", product, handler, help)            is a command and its help line(s), which start
//                                                  with the word;
//   CMD_N("WORD", product, handler, help, number)  likewise, with a help text whose one %d shows
//                                                  the number;
//   UNLISTED("WORD", product, handler)             is a word the help does not show: "?" (which
//                                                  HELP's line names), the developer tools
//                                                  PHRCONVERT and HISTAUTOCONFIG, LOAD (a
//                                                  start-up command), and LOADDBPATH and '"',
//                                                  accepted and ignored for old scripts;
//   FAMILY(product, help)                          is the help of the parameter-access words that
//                                                  sess_parm classifies by their form (the get
//                                                  and put families), which have no row each.
// Words are in capitals (the interpreter upper-cases what is typed) and appear once.  The help
// of a command shows where the command is recognised; a SESS_46_ONLY command's help only in the
// front end.
#define SESSION_COMMAND_LIST(CMD, CMD_N, UNLISTED, FAMILY) \
    CMD("ALARM", SESS_81, Sess_alarm, \
        "ALARM       alm_index dim1 dim2 dim3 val (send test alarm)\n") \
    CMD("ALARM59", SESS_81, Sess_alarm59, \
        "ALARM59     fcode address status (send test QZC59x alarm)\n") \
    CMD("ALARMB", SESS_81, Sess_alarmb, \
        "ALARMB      bpidx flags (send test Bitzer alarm)\n") \
    CMD("ALARMQZ2", SESS_81, Sess_alarmqz2, \
        "ALARMQZ2    bpidx num status (send test QZ2 alarm)\n") \
    CMD("ALARMJTC", SESS_81, Sess_alarmjtc, \
        "ALARMJTC    bpidx num status (send test JTC alarm)\n") \
    CMD("ALARMDM", SESS_81, Sess_alarmdm, \
        "ALARMDM     bpidx flags snsr (send test Dizavi Zerozo alarm)\n") \
    CMD("ALARMDC", SESS_81, Sess_alarmdc, \
        "ALARMDC     bpidx flags snsr (send test RUZ alarm)\n") \
    CMD("ALARMRTC", SESS_81, Sess_alarmrtc, \
        "ALARMRTC    address alarmcode status val(send test RTC alarm)\n") \
    CMD("ALARMCT", SESS_81, Sess_alarmct, \
        "ALARMCT     bpidx flags (send test Vuzorezez alarm)\n") \
    CMD("ALARMCR", SESS_81, Sess_alarmcr, \
        "ALARMCR     bpidx flags (send test Carrier alarm)\n") \
    CMD("ALARMS", SESS_81, Sess_alarms, \
        "ALARMS      alm_index dim1 dim2 dim3 val (send test sys-alarm)\n") \
    CMD("ALARMFILLS", SESS_81, Sess_alarmfills, \
        "ALARMFILLS  alm_index dim1 dim2 dim3 count (send many simple test alarms)\n") \
    CMD("ALARMFILLC", SESS_81, Sess_alarmfillc, \
        "ALARMFILLC  alm_index dim1 dim2 dim3 count (send many complex test alarms)\n") \
    CMD("ASCIIUSAGE", SESS_BOTH, Sess_asciiusage, \
        "ASCIIUSAGE  (ASCII char usage (total for all phrases), per language)\n") \
    CMD("BMP2BMP", SESS_BOTH, Sess_bmp2bmp, \
        "BMP2BMP     dest  w  h  source(s)  (save .bmp(s) as an AMX compatible .bmp)\n" \
        "            dest = destination .bmp filename, for AMX compatible icon(s)\n" \
        "            w    = width  (number of char cells wide, per icon)\n" \
        "            h    = height (number of char cells high, per icon)\n" \
        "            source(s) = 1 or more source .bmp filenames\n" \
        "              - if multiple sources, dest icons are stacked vertically\n" \
        "              - colors are converted to our std AMX palette, as needed\n" \
        "              - format is based on 1st 2 chars of dest filename:\n" \
        "                  's1' = Small 1-bpp (320x240,   2 colors)\n" \
        "                  's4' = Small 4-bpp (320x240,  16 colors)\n" \
        "                  'l1' = Large 1-bpp (640x480,   2 colors)\n" \
        "                  'l8' = Large 8-bpp (640x480, 256 colors)\n") \
    CMD("BMP2ICODATA", SESS_BOTH, Sess_bmp2icodata, \
        "BMP2ICODATA    (save icodata ..\\Bmp\\*.bmp files as ..\\Mmi\\icodata.h)\n") \
    CMD("BROWSEPARAM", SESS_BOTH, Sess_browseparam, \
        "BROWSEPARAM    (display data for param selected in param browser)\n") \
    CMD("CANCELALTMODE", SESS_BOTH, Sess_cancelaltmode, \
        "CANCELALTMODE  (call MMI function Cancel_alt_mode)\n") \
    CMD("CD", SESS_BOTH, Sess_cd, \
        "CD          [path]  (report/change Current Directory)\n" \
        "  Run SetCurrentDirectory(path); use existing szDbPath if path not given.\n" \
        "  If SetCurrentDirectory(path) succeeds, set szDbPath = current dir.\n" \
        "  The resulting szDbPath will always end with a backslash (\\).\n" \
        "  Report the new szDbPath/CurrentDirectory setting.\n" \
        "  Use CD to point to the proper path before running other file cmds.\n") \
    CMD("CHECKBP", SESS_BOTH, Sess_checkbp, \
        "CHECKBP     param_num  dimension_info..\n") \
    CMD("CLS", SESS_BOTH, Sess_cls, \
        "CLS        (clear all text in session window)\n") \
    CMD("CMDBUF", SESS_BOTH, Sess_cmdbuf, \
        "CMDBUF     (display command buffer list)\n") \
    CMD("CMOT", SESS_BOTH, Sess_cmot, \
        "CMOT        [filename]  (create Compressed Mot (.cmot) S-record file)\n") \
    CMD("CSI", SESS_BOTH, Sess_csi, \
        "CSI         [filename]  (create Compressed Software Image (.csi) file)\n") \
    CMD("DBMEM", SESS_BOTH, Sess_dbmem, \
        "DBMEM      (display database memory usage)\n") \
    CMD("DBTXT", SESS_BOTH, Sess_dbtxt, \
        "DBTXT      (create ..\\Database\\db.txt param usage info file)\n") \
    CMD("DIMLIST", SESS_BOTH, Sess_dimlist, \
        "DIMLIST     dimension_name  new_dimension_index\n" \
        "DIMLIST  PRINT  [dimension_name]\n") \
    CMD("EXEC", SESS_BOTH, Sess_exec, \
        "EXEC        filepath  [arg(s)]  (execute an external program)\n") \
    CMD("FASTALGO", SESS_81, Sess_fastalgo, \
        "FASTALGO   (set control algo timing to 1 second interval)\n") \
    CMD("FILECMD", SESS_46_ONLY, Sess_filecmd, \
        "FILECMD     [READ | WRITE | DELETE | DIR | RENAME]  [filename]  [filename]\n" \
        "            (the 46 database path is used for PC files)\n") \
    CMD("FONT_FILTER", SESS_BOTH, Sess_font_filter, \
        "FONT_FILTER (create ..\\make817\\fontfilt.txt for PEG font capture app.)\n") \
    CMD("GARBAGECOLLECT", SESS_BOTH, Sess_garbagecollect, \
        "GARBAGECOLLECT  (do DB Heap Garbage Collection)\n") \
    FAMILY(SESS_BOTH, \
        "[A|C]GET[B|W|F|T|I|S|A]  param_num  dimension_info..\n" \
        "or   GET[F]VAL           param_num  dimension_info..\n") \
    CMD("GETBP", SESS_BOTH, Sess_getbp, \
        "GETBP       node_type [search_tag_fmt][0_to_10_numeric_args..]\n") \
    CMD("GETSECONDS", SESS_BOTH, Sess_getseconds, \
        "GETSECONDS  [MO DY CNYR  HR MN SX] (else current time)\n") \
    CMD("GETTIME", SESS_BOTH, Sess_gettime, \
        "GETTIME     [num-seconds-since-1970] (else current time)\n") \
    CMD("HELP", SESS_BOTH, Sess_help, \
        "HELP or ?  (this help screen)\n") \
    UNLISTED("?", SESS_BOTH, Sess_help) \
    CMD("ICON2BMP", SESS_BOTH, Icon2bmp_command, \
        "ICON2BMP    iconname  (save icon bitmap array as ..\\Bmp\\[iconname].bmp)\n" \
        "            iconname must be of form [s1|s4|l1|l8]_[icon]\n") \
    CMD("IMPORT", SESS_BOTH, Sess_import, \
        "IMPORT      filename  (import from file; default dir is \".\\\")\n") \
    CMD("INI", SESS_BOTH, Sess_ini, \
        "INI         key[=][newvalue]  (set or view .INI value on the fly)\n" \
        "            key: h320, h640, TendRight, TendBottom, w320, w640\n") \
    CMD("KILLRAM", SESS_BOTH, Sess_killram, \
        "KILLRAM    (delete WIN81.RAM database file)\n") \
    CMD("L1_ASCII", SESS_BOTH, Sess_l1_ascii, \
        "L1_ASCII   (create ..\\win\\l1_ascii.tmp for charset.h, from font/size)\n") \
    CMD("L1_ASIAN", SESS_BOTH, Sess_l1_asian, \
        "L1_ASIAN   (create ..\\win\\l1_asian.tmp for charset.h, from font/size)\n") \
    CMD("LISTPARAM", SESS_BOTH, Sess_listparam, \
        "LISTPARAM  (list starting at param selected in param browser)\n") \
    CMD("LISTSCREEN", SESS_BOTH, Sess_listscreen, \
        "LISTSCREEN (list starting at screen selected in screen browser)\n") \
    CMD("LOADPARAMS", SESS_BOTH, Sess_loadparams, \
        "LOADPARAMS  [817]  (load parameter(s) to DB from file params.p81)\n") \
    CMD("LOGOFF", SESS_BOTH, Sess_logoff, \
        "LOGOFF     (exit the application)\n") \
    CMD("MON", SESS_BOTH, Set_parameter_monitor_levels, \
        "MON         level [ALL | param_list..]\n") \
    CMD("MOT", SESS_BOTH, Sess_mot, \
        "MOT         [filename]  (create Motorola (.mot) S-record file)\n") \
    CMD_N("PDFILE", SESS_81, Sess_pdfile, \
        "PDFILE      file_range  [outfile]  (post device_file info to a file)\n" \
        "              - file_range: \"n\" or \"n-n\"  (where n is from 0 to %d)\n" \
        "              - outfile:    default is \".\\dfile.txt\"\n" \
        "                (posted text is appended if outfile already exists)\n", PDFILE_SLOT_MAX) \
    CMD_N("PDLIST", SESS_81, Sess_pdlist, \
        "PDLIST      list_range  [outfile]  (install/post device list entries)\n" \
        "              - list_range: \"n\" or \"n-n\"  (where n is from 0 to %d)\n" \
        "              - outfile:    default is \".\\dlist.txt\"\n" \
        "                (posted text is appended if outfile already exists)\n" \
        "                (device_file[9] is used for each device installed here)\n" \
        "                (if file <DeviceID>.udf exists, apply UDF to that install)\n", PDLIST_ROW_MAX) \
    CMD("PHRTXT", SESS_BOTH, Sess_phrtxt, \
        "PHRTXT     (create ..\\Mmi\\phr.txt phrase usage info file)\n") \
    CMD("PIDX", SESS_BOTH, Sess_pidx, \
        "PIDX        param_num (print index for param_num)\n") \
    CMD("PMEM", SESS_BOTH, Sess_pmem, \
        "PMEM        [filename]  (post parameter memory info to a file)\n" \
        "                        (default filename is \".\\pmem.txt\"\n") \
    FAMILY(SESS_BOTH, \
        "   [GL|81]PUT[B|W|F|T|I|S|A]  param_num  dimen_info.. = value(s)\n" \
        "or [GL|81]PUT[F]VAL           param_num  dimen_info.. = value\n" \
        "or         FORCEVAL           param_num  dimen_info.. = value\n" \
        "or        PUTDEFAULT          param_num  dimen_info..\n") \
    CMD("PVAL", SESS_BOTH, Sess_pval, \
        "PVAL        param_range  [hdr_cols]  [outfile]  (post param vals to a file)\n" \
        "              - param_range: \"nnnn\" or \"nnnn-nnnn\" or pnumfile\n" \
        "                (pnumfile contains parameter numbers, one per row)\n" \
        "              - hdr_cols:    row 1 cols to show (0-40; default=40)\n" \
        "              - outfile:     default is \".\\pval.txt\"\n" \
        "                (posted text is appended if outfile already exists)\n") \
    CMD("READ81", SESS_46_ONLY, Sess_read81, \
        "READ81      [ address ]  param_num(s)..\n" \
        "            - parameter numbers must be between 1000 and 9999\n" \
        "            - \"xxxx THRU yyyy\" sub-series requests are allowed\n" \
        "            - only is.local & is.independent params will actually be read\n" \
        "              (but all parm_.. and [PARAM] parameters will be ignored)\n" \
        "            Example:  READ81  4900  THRU  4999\n") \
    CMD_N("READ59X", SESS_46, Sess_read59x, \
        "READ59X     address  param1  [ param2 .. param%d ]\n", NODE_READ_PARMS_MAX) \
    CMD_N("READRTC", SESS_46, Sess_readrtc, \
        "READRTC     address  param1  [ param2 .. param%d ]\n", NODE_READ_PARMS_MAX) \
    CMD("READTIMER", SESS_BOTH, Sess_readtimer, \
        "READTIMER  (read  test timer)\n") \
    CMD("RESET81", SESS_BOTH, Sess_reset81, \
        "RESET81     [A|B]  (reset 817; optionally force reboot into App|Boot817)\n") \
    CMD("RGB", SESS_BOTH, Sess_rgb, \
        "RGB         Red#  Green#  Blue#  ScrnAttr\n" \
        "            ScrnAttr: BGMMI, BGALT, FGMMI, FGALT\n") \
    CMD("RUN81", SESS_BOTH, Sess_run81, \
        "RUN81       command [args..]  (run a command on the 817)\n" \
        "            (enter RUN81 HELP to see available commands)\n") \
    CMD("S1_ASCII", SESS_BOTH, Sess_s1_ascii, \
        "S1_ASCII   (create ..\\win\\s1_ascii.tmp for charset.h, from font/size)\n") \
    CMD("S1ICON2BMP", SESS_BOTH, S1icon2bmp_command, \
        "S1ICON2BMP  iconname  (convert S1 icon and save as ..\\Bmp\\[iconname].bmp)\n" \
        "            iconname must be of form [s1|s4|l1|l8]_[icon]\n") \
    CMD("S81", SESS_BOTH, Sess_s81, \
        "S81        (print info about .S81 files)\n") \
    CMD("SAVEPARAMS", SESS_BOTH, Sess_saveparams, \
        "SAVEPARAMS  [ 817 ]  param_num(s)..\n" \
        "            - parameter numbers must be between 1000 and 9999\n" \
        "            - \"xxxx THRU yyyy\" sub-series requests are allowed\n" \
        "            - non-existent pnums are ignored\n" \
        "            - saves parameter(s) from DB to file params.p81\n" \
        "            Example:  SAVEPARAMS  9000  THRU  9156\n") \
    CMD("SAVERAM", SESS_BOTH, Sess_saveram, \
        "SAVERAM    (save non-Runtime DB to WIN81.RAM; loads at WIN81 startup)\n") \
    CMD("SAVESCREEN", SESS_BOTH, Sess_savescreen, \
        "SAVESCREEN  [nn-nnnn | ALL]  [.ext]  [\"gen_by\"]\n" \
        "            saves screen source code to ..\\mmi\\nn-nnnn.ext\n" \
        "            default is current RAM screen\n" \
        "            default output filename extension (.ext) is .tmp\n" \
        "            default to original .scr \"generated by ..\" text\n" \
        "            Example:  SAVESCREEN  00-0001  .bak  \"Zuv 81 000.740\"\n") \
    CMD("SAVEPEG", SESS_BOTH, Sess_savepeg, \
        "SAVEPEG     [nn-nnnn | ALL]  [.ext]  [\"gen_by\"]\n" \
        "            saves screen source code to ..\\mmi\\nn-nnnn.ext in PEG format\n" \
        "            default is current RAM screen\n" \
        "            default output filename extension (.ext) is .tmp\n" \
        "            default to original .scr \"generated by ..\" text\n" \
        "            Example:  SAVEPEG  00-0001  .bak  \"Zuv 81 000.740\"\n") \
    CMD("SEARCH", SESS_BOTH, Sess_search, \
        "SEARCH s   (search for string 's' in database names)\n") \
    CMD("STARTB", SESS_81, Sess_startb, \
        "STARTB     (start bool task)\n") \
    CMD("STARTH", SESS_81, Sess_starth, \
        "STARTH     (start hvac task)\n") \
    CMD("STARTL", SESS_81, Sess_startl, \
        "STARTL     (start lighting task)\n") \
    CMD("STARTR", SESS_81, Sess_startr, \
        "STARTR     (start refrigeration task)\n") \
    CMD("STARTTIMER", SESS_BOTH, Start_test_timer, \
        "STARTTIMER  1/10 seconds (start test timer)\n") \
    CMD("STOPB", SESS_81, Sess_stopb, \
        "STOPB      (stop bool task)\n") \
    CMD("STOPH", SESS_81, Sess_stoph, \
        "STOPH      (stop hvac task)\n") \
    CMD("STOPL", SESS_81, Sess_stopl, \
        "STOPL      (stop lighting task)\n") \
    CMD("STOPR", SESS_81, Sess_stopr, \
        "STOPR      (stop refrigeration task)\n") \
    CMD("STOPTIMER", SESS_BOTH, Sess_stoptimer, \
        "STOPTIMER  (stop test timer)\n") \
    CMD("STRIPCOMMENTS", SESS_BOTH, Sess_stripcomments, \
        "STRIPCOMMENTS  [oldfile]  [newfile]  (remove all comments)\n") \
    CMD("TEST", SESS_BOTH, Sess_test, \
        "TEST        ...       (test code)\n") \
    CMD("TESTFILE", SESS_BOTH, Sess_testfile, \
        "TESTFILE    [filepath] ...  (test file filter code)\n") \
    CMD("TESTPARAM", SESS_BOTH, Sess_testparam, \
        "TESTPARAM   [min_pnum  [max_pnum]]   (test parameter filter code)\n") \
    CMD("TIMEIT", SESS_BOTH, Sess_timeit, \
        "TIMEIT     (time some code)\n") \
    CMD("UNAUTH", SESS_BOTH, Sess_unauth, \
        "UNAUTH     (reset authorization of all users on this unit)\n") \
    CMD("VARS", SESS_BOTH, Sess_vars, \
        "VARS       (display system vars)\n") \
    CMD("VIEW", SESS_BOTH, Sess_view, \
        "VIEW       (display View Output Buffer)\n") \
    CMD("VIEWNUM", SESS_BOTH, Sess_viewnum, \
        "VIEWNUM     row col fmtstr [int]('_'=>' ', '|'=>'\\n')\n") \
    CMD("VIEWSTR", SESS_BOTH, Sess_viewstr, \
        "VIEWSTR     row col fmtstr [str]('_'=>' ', '|'=>'\\n')\n") \
    CMD("WRITE59X", SESS_46, Sess_write59x, \
        "WRITE59X    address  param_num  =  value\n") \
    CMD("WRITERTC", SESS_46, Sess_writertc, \
        "WRITERTC    address  param_num  =  value\n") \
    UNLISTED("PHRCONVERT", SESS_BOTH, Sess_phrconvert) \
    UNLISTED("HISTAUTOCONFIG", SESS_BOTH, Sess_histautoconfig) \
    UNLISTED("LOAD", SESS_BOTH, Sess_load) \
    UNLISTED("LOADDBPATH", SESS_BOTH, Sess_ignore_line) \
    UNLISTED("\"", SESS_BOTH, Sess_ignore_line) \

// The handlers, one declaration a row (a handler that serves several words is declared again).
#define SESSION_DECLARE_HANDLER(word, product, handler, ...) bool handler(TEXT_READER* reader);
#define SESSION_NO_HANDLER(product, ...)
SESSION_COMMAND_LIST(SESSION_DECLARE_HANDLER, SESSION_DECLARE_HANDLER, SESSION_DECLARE_HANDLER,
                     SESSION_NO_HANDLER)
#undef SESSION_DECLARE_HANDLER
#undef SESSION_NO_HANDLER

// One row of the list.
struct SESSION_COMMAND {
    const char* word;     // null: a family's help line
    uint8_t product;      // SESS_PRODUCT
    SESS_HANDLER run;     // null: a family's help line
    const char* help;     // null: an unlisted word
    int32_t help_number;  // non-zero: the number the help's %d shows
};

#define SESSION_CMD_ROW(word, product, handler, help) {word, product, handler, help, 0},
#define SESSION_CMD_N_ROW(word, product, handler, help, number) {word, product, handler, help, number},
#define SESSION_UNLISTED_ROW(word, product, handler) {word, product, handler, nullptr, 0},
#define SESSION_FAMILY_ROW(product, help) {nullptr, product, nullptr, help, 0},
inline constexpr SESSION_COMMAND SESSION_COMMANDS[] = {
    SESSION_COMMAND_LIST(SESSION_CMD_ROW, SESSION_CMD_N_ROW, SESSION_UNLISTED_ROW, SESSION_FAMILY_ROW)
};
#undef SESSION_CMD_ROW
#undef SESSION_CMD_N_ROW
#undef SESSION_UNLISTED_ROW
#undef SESSION_FAMILY_ROW
constexpr int32_t SESSION_COMMAND_COUNT = static_cast<int32_t>(std::size(SESSION_COMMANDS));

// ---- The checks the list is held to at compile time ---------------------------------------

// What can be wrong with a row of the list.
enum SESSION_ROW_FAULT : uint8_t {
    SRF_NONE = 0,
    SRF_WORD_EMPTY,        // a command with an empty word
    SRF_WORD_LOWER_CASE,   // a small letter: typed words are upper-cased, it never matches
    SRF_WORD_TOO_LONG,     // longer than the interpreter keeps of a typed word
    SRF_WORD_TWICE,        // a second row of the same word (the first would always run)
    SRF_HELP_EMPTY,        // a help text that is empty
    SRF_HELP_NOT_WORD,     // a command's help that does not start with its word and a blank
    SRF_HELP_LINE_END,     // a help text that does not end its line
    SRF_HELP_NUMBER,       // a %d without a number, a number without one %d, or another %
    SRF_FAMILY_WORD,       // a family's help row that names a word or a handler
};

constexpr bool Session_words_equal(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr size_t Session_text_length(const char* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// The fault of the help text of a row: ends its line, and holds one "%d" exactly when the row
// has a number (and no other '%').
constexpr SESSION_ROW_FAULT Session_help_fault(const char* help, int32_t number)
{
    const size_t n = Session_text_length(help);
    if (n == 0)
        return SRF_HELP_EMPTY;
    if (help[n - 1] != '\n')
        return SRF_HELP_LINE_END;
    int32_t percents = 0;
    int32_t numbers = 0;
    for (size_t i = 0; i < n; ++i)
        if (help[i] == '%') {
            ++percents;
            numbers += help[i + 1] == 'd' ? 1 : 0;
        }
    const bool wants_number = number != 0;
    if (percents != numbers || numbers != (wants_number ? 1 : 0))
        return SRF_HELP_NUMBER;
    return SRF_NONE;
}

// The fault of row `index` of `rows` (the rows before it are compared with it), SRF_NONE when it
// is sound.
constexpr SESSION_ROW_FAULT Session_row_fault(const SESSION_COMMAND* rows, int32_t index)
{
    const SESSION_COMMAND& row = rows[index];
    if (!row.word) {
        if (row.run)
            return SRF_FAMILY_WORD;
        return row.help ? Session_help_fault(row.help, row.help_number) : SRF_HELP_EMPTY;
    }
    const size_t length = Session_text_length(row.word);
    if (length == 0)
        return SRF_WORD_EMPTY;
    if (length > static_cast<size_t>(SESSION_CMD_WORD_MAX))
        return SRF_WORD_TOO_LONG;
    for (size_t i = 0; i < length; ++i)
        if (row.word[i] >= 'a' && row.word[i] <= 'z')
            return SRF_WORD_LOWER_CASE;
    for (int32_t other = 0; other < index; ++other)
        if (rows[other].word && Session_words_equal(rows[other].word, row.word))
            return SRF_WORD_TWICE;
    if (!row.help)
        return SRF_NONE;
    if (!row.help[0])
        return SRF_HELP_EMPTY;
    for (size_t i = 0; i < length; ++i)
        if (row.help[i] != row.word[i])
            return SRF_HELP_NOT_WORD;
    if (row.help[length] != ' ')
        return SRF_HELP_NOT_WORD;
    return Session_help_fault(row.help, row.help_number);
}

// The index of the first row with a fault, -1 when every row is sound.
constexpr int32_t Session_first_fault_row(const SESSION_COMMAND* rows, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (Session_row_fault(rows, i) != SRF_NONE)
            return i;
    return -1;
}

static_assert(Session_first_fault_row(SESSION_COMMANDS, SESSION_COMMAND_COUNT) == -1,
              "a row of SESSION_COMMAND_LIST is unsound: see Session_row_fault");
