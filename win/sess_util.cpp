// Files, unit-link requests and utilities of the Session console.
#include "win/sess_util.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "db/changes/chg_uconn.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "flash/fileio.h"
#include "flash/textread.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "host/host_spawn.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "kernel/text.h"
#include "kernel/tzone.h"
#include "Mmi/mmitask.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "win/sess_args.h"
#include "win/sess_window.h"
#include "win/session.h"
#include "win/session_commands.h"

namespace {
// Nesting level of IMPORT: an imported line may itself be an IMPORT, so Import_cmd can be active
// several times at once. It is compared with IMPORT_DEPTH_MAX before a file is opened, and 0 means
// that no import is running.
int32_t import_depth = 0;

void Sess_util_reset()
{
    import_depth = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/sess_util", Sess_util_reset};

// Unit-link request messages.
constexpr uint8_t REQUEST_MODE = 3;
constexpr uint16_t CODE_READ_PARAMS = 831;
constexpr uint16_t CODE_RUN_REMOTE = 826;
constexpr uint16_t CODE_FILE_CMD = 863;
constexpr uint16_t CODE_SAVE_PARAMS = 902;
constexpr uint16_t CODE_LOAD_PARAMS = 903;
constexpr int32_t BUFFER_WAIT_TICKS = 1;   // 0.1 s between tries for a buffer

constexpr int32_t RESET_REASON_SESSION = 12;

// The unit goes in the high byte and the task in the low one, each cut to 8 bits: unit 2 and task
// 5 give 0x0205.
uint16_t Address(int32_t unit, int32_t task)
{
    return static_cast<uint16_t>((unit & 0xFF) << 8 | (task & 0xFF));
}

// Routes a request: tries again every 0.1 s until a pool-0 buffer is free when it waits, else
// gives up at once.  False when no buffer was taken.
bool Send_request(const LINK_REQUEST& r)
{
    MSG_BUF* m = nullptr;
    while (!Get_buffer(POOL_TASK, &m)) {
        if (!r.wait)
            return false;
        Task_delay(0, 0, BUFFER_WAIT_TICKS);
    }
    // The message is filled completely before Send_task_msg passes it on. True therefore means
    // that a buffer was found and handed over, not that the receiver has acted on it.
    Fill_data_msg(m, r.destination, r.payload, r.length, r.source, r.code, 0, 0, r.command, REQUEST_MODE);
    Send_task_msg(m);
    return true;
}

// Sends the request of the command being run.
bool Send_link_request(const LINK_REQUEST& r)
{
    // A request with `wait` set stays inside Send_request until a buffer is free, so this message
    // can appear only for one that cleared the flag, as File_request does.
    if (!Send_request(r)) {
        PcPrintf("ERROR unable to get buffer\n");
        return false;
    }
    return true;
}

// Builds a request that waits for a buffer; a caller that must not wait clears `wait` afterwards.
// The length is limited to the payload's size without an error, so callers keep their data within
// it themselves. The data may be null, as for LOADPARAMS, which sends no payload.
LINK_REQUEST Request(uint16_t destination, uint16_t source, uint16_t code, uint8_t command,
                     const void* data, size_t length)
{
    LINK_REQUEST r{};
    r.destination = destination;
    r.source = source;
    r.code = code;
    r.command = command;
    r.wait = true;
    r.length = static_cast<uint16_t>(length < sizeof r.payload ? length : sizeof r.payload);
    if (data && r.length)
        std::memcpy(r.payload, data, r.length);
    return r;
}

// ---------------------------------------------------------------------------------------------

bool Test_cmd(TEXT_READER* reader)
{
    int32_t err = 0;
    // The number and its error flag are both ignored, so the command succeeds whatever follows it.
    Sess_next_int(reader, &err);
    return true;
}

// Opens a file named by the user for reading; names longer than a controller path are not
// opened.
FILE_HANDLE Open_named(const char* name)
{
    // A name of exactly FILE_PATH_MAX characters is still accepted; the terminating zero is not
    // counted.
    if (name[0] == '\0' || std::strlen(name) > static_cast<size_t>(FILE_PATH_MAX))
        return FILE_NO_HANDLE;
    return File_open_mode(name, FILE_RDONLY);
}

bool Test_file(TEXT_READER* reader)
{
    const char* name = Text_next_token(reader);
    const FILE_HANDLE h = Open_named(name);
    if (h < 0) {
        Sess_stop_box("Cannot open source file: %s", name[0] ? name : "(none)");
        return false;
    }
    auto file_reader = std::make_unique<TEXT_READER>();
    Text_reader_init(file_reader.get(), h, nullptr);
    int32_t lines = 0;
    // Adds what Text_read_line returns instead of one per pass, so a call that reports several
    // lines counts them all. A return of zero ends the loop.
    while (int32_t n = Text_read_line(file_reader.get()))
        lines += n;
    File_close(h);
    PcPrintf("Number of lines in %s: %d\n", name, lines);
    return true;
}

// The definition row of pnum or, when it is not defined, the next one above (upward) or
// below it.
int32_t Row_near(int32_t pnum, bool upward)
{
    // For an undefined number Db_parm_index returns the complement of the insertion row. If that
    // row is 40, the result is -41, and ~(-41) gives 40 again: upward picks row 40, downward row
    // 39. Beyond the ends of the table this can give PARM_DEF_COUNT or -1, so a caller must check
    // the row before indexing with it.
    const int32_t idx = Db_parm_index(pnum);
    if (idx >= 0)
        return idx;
    const int32_t insertion = ~idx;   // the row that would follow pnum
    return upward ? insertion : insertion - 1;
}

constexpr int32_t PNUM_LIST_FIRST = 1000;
constexpr int32_t PNUM_LIST_LAST = 9899;

// Lists the definitions whose default value lies outside their own minimum and maximum. Both
// limits of the number range are inclusive. A minimum below 1000 starts at the first row, and a
// maximum of 0 or above 9899 runs to the last one. A minimum above 9899, or a nonzero maximum
// below 1000, prints nothing and still succeeds.
bool Test_param(TEXT_READER* reader)
{
    int32_t err = 0;
    const int32_t min = Sess_next_int(reader, &err);
    const int32_t max = Sess_next_int(reader, &err);
    int32_t first = 0;
    int32_t last = PARM_DEF_COUNT - 1;
    if (min > PNUM_LIST_LAST)
        return true;
    if (min >= PNUM_LIST_FIRST)
        first = Row_near(min, true);
    if (max != 0) {
        if (max < PNUM_LIST_FIRST)
            return true;
        if (max <= PNUM_LIST_LAST)
            last = Row_near(max, false);
    }
    // When no definition lies between the two numbers, first ends up one above last, for example
    // 40 and 39, and the loop does not run.
    for (int32_t row = first; row <= last && row < PARM_DEF_COUNT; ++row) {
        const PARM_DEF& def = parm_def[row];
        if (def.point_role == 0 || def.point_role == 1)
            continue;
        // A default equal to a limit is in range: with limits 0 and 10, a default of 10 is skipped
        // and one of 11 is printed.
        if (def.default_value >= def.min_value && def.default_value <= def.max_value)
            continue;
        char name[64], d1[16], d2[16], d3[16];
        Db_parm_info(DBI_NAME, def.pnum, 0, name, sizeof name);
        Db_parm_info(DBI_DIM_NAME, def.pnum, 1, d1, sizeof d1);
        Db_parm_info(DBI_DIM_NAME, def.pnum, 2, d2, sizeof d2);
        Db_parm_info(DBI_DIM_NAME, def.pnum, 3, d3, sizeof d3);
        PcPrintf("%d %c%c %-30.30s %-5.5s %-5.5s %-5.5s %11d %11d %11d\n", def.pnum,
                 Db_memory_letter(def), Db_storage_letter(def), name, d1, d2, d3, def.min_value,
                 def.max_value, def.default_value);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// FILECMD: file transfers between the front end and its unit.

struct FILE_OP {
    const char* word;
    // Goes into the first payload byte and tells the receiver which operation is meant; several
    // operations share the same `command`, so that field alone does not tell them apart.
    uint8_t code;
    uint8_t command;
    bool needs_name;
    // Only when this is set is a second name read from the line and added to the payload.
    bool needs_new_name;
};
constexpr FILE_OP FILE_OPS[] = {
    {"WRITE", 3, CMD_WRITE, true, false},
    {"DELETE", 18, CMD_WRITE, true, false},
    {"READ", 8, CMD_READ, true, false},
    {"DIR", 13, CMD_READ, false, false},
    {"RENAME", 21, CMD_WRITE, true, true},
};
constexpr int32_t FILE_OP_HEADER = 4;   // operation code and three zero bytes

// Builds the FILECMD payload: the operation code, three zero bytes, the name with its terminating
// zero and, for RENAME, the new name with its own. "DELETE a.txt" gives 18, 0, 0, 0, then the six
// bytes of the name, 10 bytes in all. Nothing is written to `out` unless the result is LB_SEND.
LINK_BUILD File_request(TEXT_READER* reader, LINK_REQUEST* out)
{
    char word[SESSION_CMD_WORD_MAX + 1];
    std::snprintf(word, sizeof word, "%s", Text_next_token(reader));
    if (word[0] == '\0') {
        PcPrintf("ERRO missing command\n");
        return LB_FAILED;
    }
    const FILE_OP* op = nullptr;
    for (const FILE_OP& o : FILE_OPS)
        if (Sess_same_word(o.word, word))
            op = &o;
    if (!op) {
        PcPrintf("Invalid command format.");
        return LB_FAILED;
    }
    const char* name = Text_next_token(reader);
    const char* new_name = op->needs_new_name ? Text_next_token(reader) : "";
    // DIR may come without a name; one that is given is still sent. The other operations are
    // refused here when a name they need is empty.
    if ((op->needs_name && name[0] == '\0') || (op->needs_new_name && new_name[0] == '\0')) {
        PcPrintf("ERROR filename missing\n");
        return LB_FAILED;
    }
    const size_t name_len = std::strlen(name);
    const size_t new_len = std::strlen(new_name);
    // Both lengths are checked before anything is copied. The payload array has room for exactly
    // two names of FILE_PATH_MAX characters with their terminators, so the copies below rely on
    // this test.
    if (name_len > static_cast<size_t>(FILE_PATH_MAX) || new_len > static_cast<size_t>(FILE_PATH_MAX)) {
        PcPrintf("filepath exceeds limit of %d\n", FILE_PATH_MAX);
        return LB_FAILED;
    }
    uint8_t payload[FILE_OP_HEADER + 2 * (FILE_PATH_MAX + 1)] = {};
    static_assert(sizeof payload <= MSG_PAYLOAD_MAX);
    payload[0] = op->code;
    size_t length = FILE_OP_HEADER;
    // The terminating zero is copied too, because it separates the names. DIR without a name
    // therefore sends one zero byte after the header, 5 bytes in all.
    std::memcpy(payload + length, name, name_len + 1);
    length += name_len + 1;
    if (op->needs_new_name) {
        std::memcpy(payload + length, new_name, new_len + 1);
        length += new_len + 1;
    }
    // Source and destination are the same task of this unit: the request goes to the local DBIF_ID
    // task, not straight to another unit.
    const uint16_t dbif = Address(this_unit_addr, DBIF_ID);
    *out = Request(dbif, dbif, CODE_FILE_CMD, op->command, payload, length);
    // This is the one link command that does not wait: without a free buffer it fails at once and
    // Send_link_request shows the error.
    out->wait = false;
    return LB_SEND;
}

// ---------------------------------------------------------------------------------------------

constexpr int32_t EXEC_ARGS_MAX = 50;

bool Exec_cmd(TEXT_READER* reader)
{
    // Room for the program, 50 arguments and the closing null pointer. The array holds pointers
    // and not copies, so the tokens must stay valid until Exec_program has been called.
    const char* argv[EXEC_ARGS_MAX + 2] = {};
    argv[0] = Text_next_token(reader);
    if (argv[0][0] == '\0') {
        Sess_stop_box("Syntax:  EXEC  filepath  [arg(s)]");
        return false;
    }
    int32_t n = 1;
    for (const char* t = Text_next_token(reader); t[0] != '\0'; t = Text_next_token(reader)) {
        // n counts the program as well. The 50th argument is stored at index 50 and leaves n at
        // 51, so one more token is refused and index 51, the last, stays free for the null
        // pointer.
        if (n > EXEC_ARGS_MAX) {
            PcPrintf("ERROR attempting \"%s\":\n  ", reader->line);
            PcPrintf("Arg list exceeds 50 elements\n");
            return false;
        }
        argv[n++] = t;
    }
    argv[n] = nullptr;
    // Started as an argument list, never through a shell.
    return Exec_program(argv) == 0;
}

bool Cmdbuf_cmd(TEXT_READER*)
{
    Show_command_buffer();
    return true;
}

constexpr int32_t AUTH_LEVEL_NONE = 7;
constexpr int32_t AUTH_ACCT_UNAUTHORISED = 257;
constexpr uint32_t ALL_ELEMENTS = 0xffff;

bool Unauth_cmd(TEXT_READER*)
{
    // The level is written with ALL_ELEMENTS as its element, while the account level is written
    // just for the element of this connection, this_uconn.
    Gl_putval(AUTH_LEVEL_NONE, syst_auth_level, ALL_ELEMENTS);
    Gl_putval(AUTH_ACCT_UNAUTHORISED, syst_auth_acct_level, this_uconn);
    return true;
}

bool Cls_cmd(TEXT_READER*)
{
    // Still reports success when there is no window to clear, since Session_clear_output then does
    // nothing.
    Session_clear_output();
    return true;
}

// "A" restarts the unit into the application, "B" into the boot loader.  The MMI's reset
// request shows the front end's notice, records the reason on every unit and asks the
// controller (this_81_addr) to restart.
LINK_BUILD Reset_request(TEXT_READER* reader, LINK_REQUEST*)
{
    // Only the first character counts, so "APPL" acts like "A". An empty argument gives a zero
    // character, and whatever is neither 'A' nor 'B' is passed on as 0.
    const char mode = Text_next_token(reader)[0];
    Request_hardware_reset(mode == 'A' || mode == 'B' ? mode : 0, RESET_REASON_SESSION);
    return LB_DONE;
}

bool Vars_cmd(TEXT_READER*)
{
    PcPrintf("unit_type          = %d\n", unit_type);
    PcPrintf("this_uconn         = %d\n", this_uconn);
    PcPrintf("this_unit_addr     = %d\n", this_unit_addr);
    PcPrintf("this_81_addr       = %d\n", this_81_addr);
    PcPrintf("this_81_connport   = %d\n", this_81_connport);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parameter lists of SAVEPARAMS and READ81.

constexpr int32_t PARAM_LIST_MAX = 255;
// Stands for the word THRU among the numbers of a list. It is below PARAM_NUM_FIRST, so it cannot
// be mistaken for a parameter number.
constexpr uint16_t PARAM_THRU = 99;
constexpr int32_t PARAM_NUM_FIRST = 1000;
constexpr int32_t PARAM_NUM_LAST = 9999;
// Below PARAM_NUM_FIRST, so a leading 817 can be told from the first number of a parameter list.
constexpr int32_t TARGET_81 = 817;

// Reads the list from `token` on; the entry count, or -1 for a list that is wrong or empty.
int32_t Read_param_list(TEXT_READER* reader, const char* token, uint16_t* list)
{
    // "9000 THRU 9156" becomes the three entries 9000, 99, 9156; the range is not expanded here.
    // THRU is refused as the first entry, straight after another THRU and as the last entry, so
    // each marker has a number on both sides.
    int32_t n = 0;
    // The caller's array must have PARAM_LIST_MAX elements; the count in this condition keeps the
    // writes within it.
    for (; token[0] != '\0' && n < PARAM_LIST_MAX; token = Text_next_token(reader)) {
        int32_t err = 0;
        const int32_t v = Sess_int(token, &err);
        if (!err && v >= PARAM_NUM_FIRST && v <= PARAM_NUM_LAST)
            list[n++] = static_cast<uint16_t>(v);
        else if (Sess_same_word(token, "THRU") && n > 0 && list[n - 1] != PARAM_THRU)
            list[n++] = PARAM_THRU;
        else
            return -1;
    }
    // An empty list, or one that ends in an open range such as "9000 THRU", is refused. Testing n
    // first keeps list[n - 1] from reading before the array.
    if (n == 0 || list[n - 1] == PARAM_THRU)
        return -1;
    return n;
}

bool Is_817(const char* token)
{
    int32_t err = 0;
    // The comparison must stand first: the call sets err, and && makes sure that it is read only
    // afterwards.
    return Sess_int(token, &err) == TARGET_81 && !err;
}

LINK_BUILD Load_params_request(TEXT_READER* reader, LINK_REQUEST* out)
{
    const char* t = Text_next_token(reader);
    int32_t target = this_unit_addr;
    // Without 817 the request stays on this unit. With it, the same request goes to the
    // controller, and the next token must then be the end of the line.
    if (Is_817(t)) {
        target = this_81_addr;
        t = Text_next_token(reader);
    }
    if (t[0] != '\0') {
        Sess_stop_box("Syntax:  LOADPARAMS  [817]\n"
                      "        (load parameter(s) to DB from file params.p81)\n");
        return LB_FAILED;
    }
    *out = Request(Address(target, DBIF_ID), Address(this_unit_addr, MMIT_ID), CODE_LOAD_PARAMS,
                   CMD_WRITE, nullptr, 0);
    return LB_SEND;
}

LINK_BUILD Save_params_request(TEXT_READER* reader, LINK_REQUEST* out)
{
    const char* t = Text_next_token(reader);
    int32_t target = this_unit_addr;
    // When the first token is not 817 it already belongs to the list. That is why Read_param_list
    // takes a token to start from instead of fetching its first one itself.
    if (Is_817(t)) {
        target = this_81_addr;
        t = Text_next_token(reader);
    }
    uint16_t list[PARAM_LIST_MAX];
    // The list is sent as 16-bit entries with no count in front, so the message length alone tells
    // how many there are: "9000 THRU 9156" is 6 bytes.
    const int32_t n = Read_param_list(reader, t, list);
    if (n < 0) {
        Sess_stop_box(
            "Syntax:  SAVEPARAMS  [817]  param_num(s)..\n"
            "        - parameter numbers must be between 1000 and 9999\n"
            "        - \"xxxx THRU yyyy\" sub-series requests are allowed\n"
            "        - non-existent pnums are ignored\n"
            "        - saves parameter(s) from DB to file params.p81\n"
            "        Example:  SAVEPARAMS  9000  THRU  9156\n");
        return LB_FAILED;
    }
    *out = Request(Address(target, DBIF_ID), Address(this_unit_addr, MMIT_ID), CODE_SAVE_PARAMS,
                   CMD_WRITE, list, static_cast<size_t>(n) * sizeof list[0]);
    return LB_SEND;
}

constexpr int32_t READ81_ADDRESS_LIMIT = 10;

LINK_BUILD Read81_request(TEXT_READER* reader, LINK_REQUEST* out)
{
    const char* t = Text_next_token(reader);
    int32_t err = 0;
    int32_t unit = Sess_int(t, &err);
    // The size of the first number decides what it is. "READ81 3 4900" addresses unit 3 and reads
    // 4900; in "READ81 4900" the number is not below 10, so the controller is addressed and 4900
    // stays the first list entry.
    if (unit < READ81_ADDRESS_LIMIT) {
        t = Text_next_token(reader);   // an address (a word that is no number reads as 0)
    } else {
        unit = this_81_addr;
    }
    uint16_t list[PARAM_LIST_MAX];
    const int32_t n = Read_param_list(reader, t, list);
    // A negative first number also passes the address test above and is refused here, before it
    // can be packed into an address.
    if (n < 0 || unit < 0) {
        Sess_stop_box(
            "Syntax:  READ81  [ address ]  param_num(s)..\n"
            "        - parameter numbers must be between 1000 and 9999\n"
            "        - \"xxxx THRU yyyy\" sub-series requests are allowed\n"
            "        - only is.local & is.independent params will actually be read\n"
            "          (but all parm_.. and [PARAM] parameters will be ignored)\n"
            "        Example:  READ81  4900  THRU  4999\n");
        return LB_FAILED;
    }
    *out = Request(Address(unit, DBIF_ID), Address(this_unit_addr, DBIF_ID), CODE_READ_PARAMS,
                   CMD_UNIT, list, static_cast<size_t>(n) * sizeof list[0]);
    return LB_SEND;
}

// Counts the terminating zero, so a command of up to 527 characters fits.
constexpr int32_t RUN81_TEXT_MAX = 528;

constexpr const char* RUN81_HELP =
    "RUN81 command [args..]  (run a command on the 817)\n\nAllowable RUN81 commands:\n"
    " RUN81 FILECMD DEL    wildcards  [basedir]   (delete file(s))\n"
    " RUN81 FILECMD DIR   [wildcards  [basedir]]  (directory listing)\n"
    " RUN81 FILECMD MD     dirname         (make directory)\n"
    " RUN81 FILECMD RD     dirname         (remove dir; dir must be empty)\n"
    " RUN81 FILECMD REN    oldname newname (rename and/or move file)\n"
    " RUN81 FILECMD UNZIP  zipfilename  [wildcards  [destdir]]    (unzip file(s))\n"
    " RUN81 FILECMD ZDIR   zipfilename  [wildcards]  (dir list of zipped file(s))\n"
    " RUN81 FILECMD ZIP    zipfilename  [wildcards  [basedir]]      (zip file(s))\n"
    " RUN81 READHIST       first_page  num_of_pages  (read history pages)\n"
    " RUN81 TEST ...                       (some test commands for developers)\n\n"
    "FILECMD directories:\n In  QZ817, default directory is '/User/'.\n"
    " In Sim817, default directory is szDbPath\n"
    " (you may use Session Window 'CD' cmd to report/change szDbPath).\n\n"
    "FILECMD wildcards, (such as '*.edf|*.lst'):\n"
    "  You may use either '\\' or '/' in wildcard path specifications.\n"
    "  Wildcard * stops at \\ or /.  Use ** to indicate all subdirectories\n"
    "    Ex 1: '*.txt' matches 'test.txt' but not 'dir1\\test.txt'.\n"
    "    Ex 2: '**.txt' matches 'test.txt' and 'dir1\\test.txt'.\n"
    "    Ex 3: '*' matches 'test.txt' but not 'dir1\\' or 'dir1\\test.txt'.\n"
    "  Default wildcard = **  (all subdirectories and files)\n"
    "  Separate multi-specs with '|', NOT blanks ('*.txt|dir1\\*.exe').\n\n"
    "FILECMD UNZIP and FILECMD ZIP:\n\n"
    "  In  QZ817, (re)stores original relative paths, timestamps.\n"
    "  In Sim817, (re)stores original relative paths, timestamps, attributes.\n\n"
    "READHIST:\n Reads history pages to PC, viewable in backdoor parameter 0004.\n"
    " Page numbering:  1-600 = RAM pages, 2001-18000 = Flash pages.\n"
    " Example:  RUN81 READHIST 598 12  (get hist pages 598-600,2001-2009)\n";

LINK_BUILD Run81_request(TEXT_READER* reader, LINK_REQUEST* out)
{
    // This token only shows whether the line has any text at all. What is sent is taken unsplit
    // from Text_rest_of_line, so the blanks between the arguments reach the other side.
    const char* first = Text_next_token(reader);
    const char* text = first[0] ? Text_rest_of_line(reader) : "";
    const size_t len = std::strlen(text);
    if (len + 1 > static_cast<size_t>(RUN81_TEXT_MAX)) {
        Sess_stop_box("Error:  RUN81 command + args exceeds max of %d chars", RUN81_TEXT_MAX);
        return LB_FAILED;
    }
    // Help is handled before the unit type is checked, so it can be shown on units that may not
    // send the command. It gives LB_DONE, which Link_cmd counts as success without sending
    // anything.
    if (text[0] == '\0' || Sess_same_word(text, "HELP")) {
        PcPrintf("%s", RUN81_HELP);
        PcPrintf("\n");
        return LB_DONE;
    }
    // The controller's own OFFL runs no remote commands: only a front end sends them.
    if (unit_type != UNIT_TYPE_FRONT_END) {
        Sess_stop_box("RUN81 may only be run from the ZAR 46\n");
        return LB_FAILED;
    }
    static_assert(RUN81_TEXT_MAX <= MSG_PAYLOAD_MAX);
    *out = Request(Address(this_81_addr, OFFL_ID), Address(this_unit_addr, DBIF_ID), CODE_RUN_REMOTE,
                   CMD_UNIT, text, len + 1);
    return LB_SEND;
}

// ---------------------------------------------------------------------------------------------
// The commands that send unit-link requests.

struct LINK_COMMAND {
    const char* word;
    // Fills the request only when it returns LB_SEND; after LB_DONE or LB_FAILED the request is
    // left untouched and must not be read.
    LINK_BUILD (*build)(TEXT_READER* reader, LINK_REQUEST* out);
};
constexpr LINK_COMMAND LINK_COMMANDS[] = {
    {"FILECMD", File_request},      {"RESET81", Reset_request},         {"LOADPARAMS", Load_params_request},
    {"SAVEPARAMS", Save_params_request}, {"READ81", Read81_request}, {"RUN81", Run81_request},
};

// The comparison is exact, so the word must arrive in upper case. A word that is not in the table
// gives null.
const LINK_COMMAND* Link_command(const char* word)
{
    for (const LINK_COMMAND& c : LINK_COMMANDS)
        if (std::strcmp(c.word, word) == 0)
            return &c;
    return nullptr;
}

bool Link_cmd(TEXT_READER* reader)
{
    // A handler receives only the reader, not its own name, so the command is found through the
    // global session_cmd_word. That word must still be the one of the command being run.
    const LINK_COMMAND* c = Link_command(session_cmd_word);
    LINK_REQUEST r;
    const LINK_BUILD built = c ? c->build(reader, &r) : LB_FAILED;
    // r has no initial values and is used only after LB_SEND. Of the other two results, LB_DONE
    // counts as success and LB_FAILED as failure, whose message the builder has already shown.
    if (built != LB_SEND)
        return built == LB_DONE;
    return Send_link_request(r);
}

bool Import_cmd(TEXT_READER* reader)
{
    char name[TEXT_TOKEN_SIZE];
    // The name is copied because another token is read before it is used to open the file and in
    // the messages.
    std::snprintf(name, sizeof name, "%s", Text_next_token(reader));
    if (name[0] == '\0') {
        Sess_stop_box("No file name specified for IMPORT");
        return false;
    }
    if (Text_next_token(reader)[0] != '\0') {
        Sess_stop_box("Extra text after IMPORT filename");
        return false;
    }
    if (import_depth >= IMPORT_DEPTH_MAX) {
        // A file that imports itself, directly or through others, would never end.
        Sess_stop_box("IMPORT files nested more than %d deep: %s", IMPORT_DEPTH_MAX, name);
        return false;
    }
    const FILE_HANDLE h = Open_named(name);
    if (h < 0) {
        Sess_stop_box("Cannot open IMPORT file %s", name);
        return false;
    }
    // Each nesting level has its own reader, allocated on the heap, so nested imports do not put
    // several of them on the stack.
    auto file_reader = std::make_unique<TEXT_READER>();
    Text_reader_init(file_reader.get(), h, nullptr);
    // There is no return between here and the decrement, also when a line fails. One added in
    // between would leave the count too high and make later imports reach the limit early.
    ++import_depth;
    bool ok = true;
    while (ok && Text_read_line(file_reader.get())) {
        // Lines without a word are skipped and do not end the import.
        if (Text_next_token(file_reader.get())[0] == '\0')
            continue;
        // The first command that fails stops the file: the lines after it are not run, and nothing
        // here undoes the earlier ones. The failure is returned, so it stops the importing files
        // as well.
        ok = Session_command(nullptr, file_reader.get());
    }
    --import_depth;
    // A line too long to read ended the file early: the import failed.
    if (file_reader->too_long)
        ok = false;
    File_close(h);
    return ok;
}

bool Timeit_cmd(TEXT_READER* reader)
{
    int32_t err = 0;
    int32_t n = Sess_next_int(reader, &err);
    // A count that is unreadable, zero or negative is replaced by one run.
    if (err || n < 1)
        n = 1;
    const uint32_t start = Host_tick_ms();
    for (int32_t i = 0; i < n; ++i)
        asm volatile("" ::: "memory");   // the empty loop stays a loop
    const uint32_t stop = Host_tick_ms();
    // The unsigned difference stays right when the tick counter wraps once: from 0xFFFFFFF0 to
    // 0x10 is 32 ms.
    PcPrintf("Milliseconds for %d runs: %lu\n", n, static_cast<unsigned long>(stop - start));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Times.

constexpr const char* WEEKDAY_NAMES[] = {"***", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// Last valid index of WEEKDAY_NAMES, where 1 is Monday and 7 is Sunday. Entry 0 is shown for a day
// that is not known.
constexpr int32_t WEEKDAY_LAST = 7;
constexpr int32_t DATE_FIELD_MAX = 255;        // each field of the record is one byte
constexpr int32_t CENTURY_YEARS = 100;
// The arguments of GETSECONDS, in their order.
enum DATE_ARG : int32_t { DA_MONTH, DA_DAY, DA_YEAR, DA_HOUR, DA_MINUTE, DA_SECOND, DATE_ARGS };

void Print_time(const DATE_TIME& dt)
{
    PcPrintf("Seconds since 1970  : %u\n", Time_to_seconds(&dt));
    PcPrintf("mm/dd/ccyy hh:mm:sec: %02d/%02d/%02d%02d %02d:%02d:%02d\n", dt.month, dt.day,
             dt.century, dt.year, dt.hour, dt.minute, dt.second);
    // A weekday above 7 is shown as "***", which keeps the index within the table; the number in
    // brackets is still the one from the record.
    PcPrintf("Day of Week         : %s (%d)\n",
             WEEKDAY_NAMES[dt.weekday <= WEEKDAY_LAST ? dt.weekday : 0], dt.weekday);
}

bool Get_seconds(TEXT_READER* reader)
{
    DATE_TIME dt{};
    const char* t = Text_next_token(reader);
    if (t[0] == '\0') {
        Get_clock(&dt);
    } else {
        int32_t v[DATE_ARGS];
        bool bad = false;
        // All six fields are read even after a bad one, so a single test after the loop covers
        // them all.
        for (int32_t i = 0; i < DATE_ARGS; ++i) {
            int32_t err = 0;
            v[i] = Sess_int(t, &err);
            // A field that a byte of the record cannot hold would be cut to another date.
            const int32_t limit = i == DA_YEAR ? DATE_FIELD_MAX * CENTURY_YEARS + CENTURY_YEARS - 1
                                               : DATE_FIELD_MAX;
            // The year is split into a century byte and a year byte, so its limit is 255 * 100 +
            // 99 = 25599; the other fields stop at 255. The narrowing casts below rely on these
            // limits.
            if (err || v[i] < 0 || v[i] > limit)
                bad = true;
            t = Text_next_token(reader);
        }
        // The year needs its century: 24 gives 24 / 100 = 0 and is refused, while 2024 is split
        // into 20 and 24.
        if (bad || v[DA_YEAR] / CENTURY_YEARS == 0) {
            Sess_stop_box("Syntax:  GETSECONDS  month  day  year(CCYY)  hour  minute  second\n"
                          "   (if date/time is not specified, uses current time)");
            return false;
        }
        dt.month = static_cast<uint8_t>(v[DA_MONTH]);
        dt.day = static_cast<uint8_t>(v[DA_DAY]);
        dt.century = static_cast<uint8_t>(v[DA_YEAR] / CENTURY_YEARS);
        dt.year = static_cast<uint8_t>(v[DA_YEAR] % CENTURY_YEARS);
        dt.hour = static_cast<uint8_t>(v[DA_HOUR]);
        dt.minute = static_cast<uint8_t>(v[DA_MINUTE]);
        dt.second = static_cast<uint8_t>(v[DA_SECOND]);
        // The user gives no weekday, so it is found by converting the date to seconds and back.
        // Only the weekday is taken from the result; the other fields are printed as typed.
        const uint32_t s = Time_to_seconds(&dt);
        DATE_TIME back{};
        Seconds_to_time(&back, s);
        dt.weekday = back.weekday;
        // Zero seconds can be the real start of 1970 or the result of a date that has no count.
        // Check_date_time tells the two apart, and for an invalid date the weekday is cleared so
        // that "***" is shown.
        if (s == 0 && !Check_date_time(&dt))
            dt.weekday = 0;
    }
    Print_time(dt);
    return true;
}

bool Get_time(TEXT_READER* reader)
{
    const char* t = Text_next_token(reader);
    uint32_t s = 0;
    if (t[0] != '\0') {
        int32_t err = 0;
        s = Sess_uint(t, &err);
        // The number must be the only argument; anything after it is refused with the same help
        // text.
        if (err || Text_next_token(reader)[0] != '\0') {
            Sess_stop_box("Syntax:  GETTIME  [seconds-since-1970]\n"
                          "   (if seconds not requested, uses current time)");
            return false;
        }
    } else {
        s = Time_to_seconds();
    }
    DATE_TIME dt{};
    // A count that cannot be converted is reported, and the record is cleared so that no
    // half-filled date is printed.
    if (Seconds_to_time(&dt, s) != 0) {
        PcPrintf("ERROR:\n");
        dt = DATE_TIME{};
    }
    Print_time(dt);
    PcPrintf("Within fallback hour: %s\n", Is_dst_switch_time(&dt) ? "YES" : "NO");
    return true;
}

}

// Uses the same builders as Link_cmd but takes the word as an argument and leaves the sending to
// the caller, who must look at request->wait. It is not free of effects: RESET81 asks for the
// restart while it is being built and returns LB_DONE, and refusals and the RUN81 help are shown
// at once. An unknown word gives LB_FAILED without a message.
LINK_BUILD Sess_link_request(const char* word, TEXT_READER* reader, LINK_REQUEST* request)
{
    const LINK_COMMAND* c = Link_command(word);
    return c ? c->build(reader, request) : LB_FAILED;
}

// These functions give the handlers above, which are local to this source, their outside names.
// The six link commands all lead to Link_cmd, which tells them apart by session_cmd_word.
bool Sess_test(TEXT_READER* reader) { return Test_cmd(reader); }
bool Sess_testfile(TEXT_READER* reader) { return Test_file(reader); }
bool Sess_testparam(TEXT_READER* reader) { return Test_param(reader); }
bool Sess_filecmd(TEXT_READER* reader) { return Link_cmd(reader); }
bool Sess_exec(TEXT_READER* reader) { return Exec_cmd(reader); }
bool Sess_cmdbuf(TEXT_READER* reader) { return Cmdbuf_cmd(reader); }
bool Sess_unauth(TEXT_READER* reader) { return Unauth_cmd(reader); }
bool Sess_cls(TEXT_READER* reader) { return Cls_cmd(reader); }
bool Sess_reset81(TEXT_READER* reader) { return Link_cmd(reader); }
bool Sess_vars(TEXT_READER* reader) { return Vars_cmd(reader); }
bool Sess_loadparams(TEXT_READER* reader) { return Link_cmd(reader); }
bool Sess_saveparams(TEXT_READER* reader) { return Link_cmd(reader); }
bool Sess_read81(TEXT_READER* reader) { return Link_cmd(reader); }
bool Sess_run81(TEXT_READER* reader) { return Link_cmd(reader); }
bool Sess_import(TEXT_READER* reader) { return Import_cmd(reader); }
bool Sess_timeit(TEXT_READER* reader) { return Timeit_cmd(reader); }
bool Sess_getseconds(TEXT_READER* reader) { return Get_seconds(reader); }
bool Sess_gettime(TEXT_READER* reader) { return Get_time(reader); }
