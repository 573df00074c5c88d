/*
 * Builds two cross-reference listings of the source tree beside the working directory: where each
 * database parameter is used, and where each MMI phrase or list is used. Both runs share one
 * engine, steered by a SCAN_TOOL row. A run lists the folders, reads their matching files in turn
 * and turns each hit into a fixed-length record, which is appended to a work file and linked by
 * its number into a chain for its key. When the tree is done, the chains are followed key by key
 * and their records fetched back by position into the result file. The run, the scanner state and
 * all tables are file-level variables, so one run at a time can use them. A step that returns
 * false has printed its message, and its callers just pass the false up.
 */
#include "win/srcscan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/mminames.h"
#include "Mmi/phrases.h"
#include "db/parmdef.h"
#include "flash/fileio.h"
#include "flash/textread.h"
#include "host/host_console.h"
#include "host/host_file.h"
#include "host/host_reset.h"
#include "kernel/lang.h"
#include "win/sess_window.h"
#include "win/testtimer.h"
#include "win/toolfile.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The twins' differences

enum SCAN_KIND : uint8_t { SCAN_DB, SCAN_PHR };

// What differs between the two runs as plain data; the rest of the difference is decided by tests
// of kind in the functions. record_len must hold for every record of a run, because a record is
// found again by its number times that length.
struct SCAN_TOOL {
    SCAN_KIND kind;
    const char* word;          // the command word, in the progress and end texts
    const char* folder;        // the tree folder of the work and result files
    const char* work_file;     // as the messages name it
    const char* result_file;
    int32_t record_len;
    int32_t token_keep;        // characters kept of a token
    int32_t name_keep;         // characters kept of a #define name and of the context name
};

// The 27 characters kept of a name are the width of the context column in Format_db_record, so a
// kept name always shows whole.
constexpr SCAN_TOOL DB_TOOL{SCAN_DB, "DBTXT", "Database", "../Database/db~.txt", "../Database/db.txt",
                            DB_RECORD_LEN, 33, 27};
constexpr SCAN_TOOL PHR_TOOL{SCAN_PHR, "PHRTXT", "Mmi", "../Mmi/phr~.txt", "../Mmi/phr.txt",
                             PHR_RECORD_LEN, 41, 41};

constexpr int32_t NAME_SIZE = 42;              // the longest kept token and its terminator
// Record buffers of both tools have this size, so PHR_RECORD_LEN must not be larger than
// DB_RECORD_LEN.
constexpr int32_t RECORD_SIZE = DB_RECORD_LEN + 1;
constexpr int32_t KEY_COUNT = MMI_ID_COUNT;    // chains: parameter rows or MMI ids
// A DBTXT key is a row number of parm_def and indexes the same chain arrays as an MMI id, whose
// count sets their size.
static_assert(PARM_DEF_COUNT <= KEY_COUNT);
// Record numbers start at 1, so arrays filled with zero bytes are empty chains.
constexpr int32_t NO_RECORD = 0;
// Must hold at least one record and its two line-end characters, since Add_record copies a record
// in whole after at most one flush.
constexpr int32_t WORK_BUFFER = 65536;
constexpr uint32_t WORK_FILE_MODE = 0644;

// Files passed over: DBTXT's headers of the database and host interfaces, PHRTXT's id header.
constexpr const char* DB_PASSED_OVER[] = {"DB.H", "PCFACE.H", "MMI-EXT.H", "MO.H", "STDCNVRT.H", "WIN-DEV.H"};
// Compared with the upper-cased file name, so an entry has to be in upper case to match.
constexpr const char* PHR_PASSED_OVER[] = {"MO.H"};

// A file pattern: every name with this extension, or exactly this name; in the named folder only
// when one is given.
struct FILE_PATTERN {
    // May be null only when name is set: Matches takes its length otherwise.
    const char* extension;   // ".C"; null for an exact name
    const char* name;
    const char* only_in;     // folder (upper case), or null for every folder
    bool screen_source;      // read with the screen source reader
};
// The patterns are worked through in this order within a folder, so its .C files are all read
// before its .H files. Records therefore do not arrive sorted by file name, and Add_record has to
// sort them into their chain.
constexpr FILE_PATTERN DB_PATTERNS[] = {
    {".C", nullptr, nullptr, false},
    {".H", nullptr, nullptr, false},
    {".SCR", nullptr, "MMI", true},
};
constexpr FILE_PATTERN PHR_PATTERNS[] = {
    {".C", nullptr, nullptr, false},
    {".H", nullptr, nullptr, false},
    {nullptr, "DB-BUILD.TBL", "DATABASE", false},
    {".SCR", nullptr, "MMI", true},
    {nullptr, "WIN81.RC", "WIN", false},
};

// Source aliases of DBTXT: names the firmware uses for a parameter's storage.
struct SOURCE_ALIAS {
    uint16_t pnum;
    // One of the hit types below: 1 lets the record show the call it stands in and wait for the
    // call's end, 2 writes it at once.
    uint8_t type;
    const char* name;
};
constexpr SOURCE_ALIAS db_source_aliases[] = {
    {1000, 2, "dbparm.addr"},   {1001, 2, "dbparm.count"},    {4554, 1, "ANLG_VAL"},
    {4601, 1, "DIGI_STAT"},     {4607, 1, "DIGI_VAL"},        {4780, 2, "dbparm.number"},
    {4781, 2, "dbparm.dim1"},   {4782, 2, "dbparm.dim2"},     {4783, 2, "dbparm.dim3"},
    {4784, 2, "dbparm.is"},     {4785, 2, "dbparm.esize"},    {4786, 2, "dbparm.eachaddr"},
    {4787, 2, "dbfcache"},      {4854, 2, "BUFSTATS"},        {4854, 2, "WANTSTATS"},
    {4855, 2, "BUFSTATS"},      {4855, 2, "WANTSTATS"},       {9020, 2, "sram_info"},
    {9022, 2, "sram_heap"},     {9030, 2, "dram_info"},       {9031, 2, "dram_page"},
    {9032, 2, "dram_heap"},
};
static_assert(std::size(db_source_aliases) == 22);

// Hit types.
constexpr uint8_t HIT_PREFIXED_DA = 0;
// The only type for which Db_hit looks at the surrounding call: a bare number says little without
// the function it is passed to.
constexpr uint8_t HIT_NUMBER_OR_PN = 1;
constexpr uint8_t HIT_NAME = 2;

// ---------------------------------------------------------------------------------------------
// The run

struct FOLDER_ENTRY {
    // Paths are built from this spelling, as a file system may tell upper from lower case; the
    // pattern's folder test and the messages use the other.
    char name[SOURCE_FOLDER_NAME_MAX + 1];    // as the file system names it
    char upper[SOURCE_FOLDER_NAME_MAX + 1];   // as the tool shows it
};

struct RUN {
    const SCAN_TOOL* tool;
    bool ended;                               // ended early
    // -1 while no work file is open; 0 would be a valid descriptor.
    int work_fd;
    char work_path[TOOL_PATH_SIZE];
    // Bytes waiting in work_buffer that are not yet in the work file.
    int32_t work_len;
    int32_t folder_count;
    int32_t file_count;
    int32_t record_count;
    // Add_record stores this index with each record, so it must be set before a file's first line
    // is scanned.
    int32_t current_file;                     // file-list index of the file being read
    char current_upper[TOOL_PATH_SIZE];       // its name, upper case
};

RUN run;
// A scanner runs: the ESC check lets waiting work in, which may start a scanner again.
bool scanner_running = false;
TOOL_OUT result_out;
char work_buffer[WORK_BUFFER];
FOLDER_ENTRY folders[SOURCE_FOLDERS_MAX];
// The upper-case file name cut to the key length, without its folder. Files of the same name in
// two folders have equal keys and sort as one file.
char file_keys[SOURCE_FILES_MAX][USAGE_FILE_KEY_LEN + 1];
// Per record (1-based): its file, its source line (0 for a screen source line), the next record of
// its key.
uint16_t rec_file[USAGE_RECORDS_MAX + 1];
int32_t rec_line[USAGE_RECORDS_MAX + 1];
// Record numbers are kept in 16 bits here and in the chain ends, so USAGE_RECORDS_MAX must stay at
// or below 65535.
uint16_t rec_next[USAGE_RECORDS_MAX + 1];
uint16_t chain_head[KEY_COUNT];
// The last record of each chain, kept so that a record arriving in order is linked without walking
// the chain.
uint16_t chain_tail[KEY_COUNT];

// The parameter names sorted (rows with equal names in row order) for the name look-up.
int16_t name_order[PARM_DEF_COUNT];
// The order is built once and kept for later runs, unlike the symbol index, which each PHRTXT run
// builds anew.
bool name_order_built = false;

// PHRTXT's symbol index: every named phrase and list symbol, sorted.
struct SYMBOL_ENTRY {
    char symbol[MMI_SYMBOL_SIZE];
    uint16_t id;
};
// Build_symbol_index adds entries without a bounds test, so this must cover every id of the two
// ranges it walks.
constexpr int32_t SYMBOL_INDEX_MAX = MMI_PHRASE_COUNT + MMI_LIST_COUNT;
SYMBOL_ENTRY symbol_index[SYMBOL_INDEX_MAX];
int32_t symbol_count = 0;

// PHRTXT's width tables, per phrase and list id.
struct WIDTHS {
    // Width of the longest line in each language, held at 255 when it is longer.
    uint8_t lang[LANG_COUNT];
    // English width plus the allowance stored with the text: width 12 and allowance 5 give 17. For
    // a list it is the largest limit among its phrases.
    int32_t limit;     // 0: none
    int32_t foreign;   // the widest foreign width
    // Points into the phrase text and is not terminated at the end of its line, so it has to be
    // printed with eng_len as the precision.
    const char* eng;   // the longest English line
    int32_t eng_len;
};
// Indexed by the MMI id itself, for phrases and lists alike.
WIDTHS widths[KEY_COUNT];

// Brings the file's state back to that of program start. It closes no file, so it must not be
// called in the middle of a run.
void Srcscan_reset()
{
    std::memset(&run, 0, sizeof run);
    // Set after the fill, which left a 0 that would pass for an open file.
    run.work_fd = -1;
    result_out.length = 0;
    result_out.failed = false;
    std::memset(chain_head, 0, sizeof chain_head);
    std::memset(chain_tail, 0, sizeof chain_tail);
    name_order_built = false;
    symbol_count = 0;
    scanner_running = false;
    std::memset(widths, 0, sizeof widths);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/srcscan", Srcscan_reset};

// These character tests are plain range comparisons: the result does not depend on the locale, and
// a byte above 127, negative where char is signed, simply matches nothing.
bool Is_ident(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool Is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool Is_digit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Cuts the text to size - 1 characters and always terminates it; size must be at least 1.
void Copy_upper(char* dst, const char* src, int32_t size)
{
    int32_t i = 0;
    for (; i < size - 1 && src[i]; ++i)
        dst[i] = Upper(src[i]);
    dst[i] = '\0';
}

// Whether an id stands for a phrase or list in use. A negative id arrives here as a very large
// number and fails the range test, so mo_id is not read outside its bounds.
bool Named(uint32_t id)
{
    const char* name = id < static_cast<uint32_t>(MMI_ID_COUNT) ? mo_id[id] : nullptr;
    return name && name[0] && std::strncmp(name, "Spare_", 6) != 0;
}

// Ends the run early (the message was printed).
bool End_early()
{
    run.ended = true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Work file and chains

bool Flush_work()
{
    // A short write counts as a failure. The buffer is marked empty in that case too, so the last
    // flush in Run_scan does not write the same bytes again.
    if (run.work_len > 0 && Host_file_write(run.work_fd, work_buffer, static_cast<size_t>(run.work_len)) != run.work_len) {
        run.work_len = 0;
        return false;
    }
    run.work_len = 0;
    return true;
}

// Whether record r goes after the new one (file key, then line when `by_line`).
bool Goes_after(int32_t r, int32_t file, int32_t line, bool by_line)
{
    // The file key decides first; lines are compared only between records whose keys are equal.
    const int32_t c = std::strncmp(file_keys[rec_file[r]], file_keys[file], USAGE_FILE_KEY_LEN);
    if (c != 0)
        return c > 0;
    // Strictly greater, so a new record goes behind those of the same line and hits of one line
    // keep the order they were found in.
    return by_line && rec_line[r] > line;
}

// Appends a record to the work file and links it into the key's chain before the first record
// that goes after it.
bool Add_record(int32_t key, const char* text, int32_t line, bool by_line)
{
    // Numbers run from 1 to USAGE_RECORDS_MAX; the arrays have one element more because element 0
    // is not used.
    if (run.record_count >= USAGE_RECORDS_MAX) {
        PcPrintf("ERROR: too many Output Lines (limit is %d)\n", USAGE_RECORDS_MAX);
        return End_early();
    }
    const int32_t len = run.tool->record_len;
    // The 2 is for CR and LF. Every record takes exactly len + 2 bytes in the file, which is what
    // Read_record counts on.
    if (run.work_len + len + 2 > WORK_BUFFER && !Flush_work()) {
        PcPrintf("ERROR: Could not write file %s\n", run.tool->work_file);
        return End_early();
    }
    // Copies the full length whatever the text holds, so the caller must pass a record already
    // padded by Fit_record.
    std::memcpy(work_buffer + run.work_len, text, static_cast<size_t>(len));
    run.work_len += len;
    work_buffer[run.work_len++] = '\r';
    work_buffer[run.work_len++] = '\n';

    // The number is also the record's place in the work file, so the count may go up only together
    // with the bytes appended above.
    const int32_t r = ++run.record_count;
    rec_file[r] = static_cast<uint16_t>(run.current_file);
    rec_line[r] = line;
    rec_next[r] = NO_RECORD;
    const int32_t tail = chain_tail[key];
    if (tail == NO_RECORD) {
        chain_head[key] = chain_tail[key] = static_cast<uint16_t>(r);
        return true;
    }
    // Files come mostly in order: the end of the chain is the usual place.
    if (!Goes_after(tail, run.current_file, line, by_line)) {
        rec_next[tail] = static_cast<uint16_t>(r);
        chain_tail[key] = static_cast<uint16_t>(r);
        return true;
    }
    int32_t prev = NO_RECORD;
    int32_t at = chain_head[key];
    while (at != NO_RECORD && !Goes_after(at, run.current_file, line, by_line)) {
        prev = at;
        at = rec_next[at];
    }
    rec_next[r] = static_cast<uint16_t>(at);
    if (prev == NO_RECORD)
        chain_head[key] = static_cast<uint16_t>(r);
    else
        rec_next[prev] = static_cast<uint16_t>(r);
    return true;
}

// A record text of exactly the tool's length: the formatted text padded with blanks or cut.
void Fit_record(char* record, int32_t formatted)
{
    // The caller passes the formatted length already limited to the record length, since snprintf
    // returns the length it would have needed. Padding starts on the terminator of a shorter text
    // and so overwrites it; a negative result gives a blank record.
    const int32_t len = run.tool->record_len;
    if (formatted < 0)
        formatted = 0;
    for (int32_t i = formatted; i < len; ++i)
        record[i] = ' ';
    record[len] = '\0';
}

// ---------------------------------------------------------------------------------------------
// Look-ups

void Build_name_order()
{
    if (name_order_built)
        return;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        name_order[i] = static_cast<int16_t>(i);
    // A stable sort keeps rows of equal name in row order, on which Row_of_name relies to return
    // the first of them.
    std::stable_sort(name_order, name_order + PARM_DEF_COUNT, [](int16_t a, int16_t b) {
        return std::strcmp(Db_parm_name(a), Db_parm_name(b)) < 0;
    });
    name_order_built = true;
}

// The first row whose name equals the candidate, or -1.
int32_t Row_of_name(const char* candidate)
{
    // Binary search on a half-open range: every name before lo is smaller than the candidate and
    // every name from hi on is not, so lo ends on the first possible match. Build_name_order must
    // have run.
    int32_t lo = 0, hi = PARM_DEF_COUNT;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (std::strcmp(Db_parm_name(name_order[mid]), candidate) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < PARM_DEF_COUNT && std::strcmp(Db_parm_name(name_order[lo]), candidate) == 0)
        return name_order[lo];
    return -1;
}

// Collects the symbols of phrases, messages and lists in rising id order and sorts them for
// Id_of_symbol. Spare ids with a name are taken in as well; it is Write_phr_result that leaves
// them out.
void Build_symbol_index()
{
    symbol_count = 0;
    const auto add = [](uint32_t first, uint32_t last) {
        for (uint32_t id = first; id <= last; ++id) {
            // An id without a name has no symbol to look for; an empty entry would only take space
            // in the index.
            if (!mo_id[id] || !mo_id[id][0])
                continue;
            SYMBOL_ENTRY& e = symbol_index[symbol_count++];
            Mmi_id_symbol(e.symbol, id);
            e.id = static_cast<uint16_t>(id);
        }
    };
    add(MMI_PHRASE_FIRST, MMI_MESSAGE_LAST);
    add(MMI_LIST_FIRST, MMI_LIST_LAST);
    std::stable_sort(symbol_index, symbol_index + symbol_count, [](const SYMBOL_ENTRY& a, const SYMBOL_ENTRY& b) {
        return std::strcmp(a.symbol, b.symbol) < 0;
    });
}

// The phrase or list id of a symbol, or 0.
int32_t Id_of_symbol(const char* symbol)
{
    // The index must have been built in this run. lower_bound gives the first entry not smaller
    // than the symbol, which still has to be compared for equality, and may be the end.
    const SYMBOL_ENTRY* begin = symbol_index;
    const SYMBOL_ENTRY* end = symbol_index + symbol_count;
    const SYMBOL_ENTRY* at = std::lower_bound(begin, end, symbol, [](const SYMBOL_ENTRY& e, const char* s) {
        return std::strcmp(e.symbol, s) < 0;
    });
    return at != end && std::strcmp(at->symbol, symbol) == 0 ? at->id : 0;
}

// ---------------------------------------------------------------------------------------------
// PHRTXT widths

// The longest line of a text: its width, and where it starts.
int32_t Longest_line(const char* text, const char** start)
{
    // The terminator is treated like a line end, so the last line counts too. For "AB\nCDEF\nGH"
    // the result is 4 with start at "CDEF". Of several lines of equal length the first is kept; an
    // empty text gives 0 and its own start.
    int32_t best = 0;
    *start = text;
    const char* line = text;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == '\0') {
            const int32_t n = static_cast<int32_t>(p - line);
            if (n > best) {
                best = n;
                *start = line;
            }
            if (*p == '\0')
                break;
            line = p + 1;
        }
    }
    return best;
}

// The allowance after an English text stored in the English area: '|' and '0' to 'b' after its
// terminator; -1 when there is none.
int32_t Allowance_of(const char* text)
{
    // Only a text stored inside lng_eng can have a mark behind it. For any other pointer the bytes
    // after the terminator belong to something else and must not be read.
    if (text < lng_eng || text >= lng_eng + LNG_ENG_SIZE)
        return -1;
    const char* nul = static_cast<const char*>(std::memchr(text, 0, static_cast<size_t>(lng_eng + LNG_ENG_SIZE - text)));
    // Both bytes after the terminator are read below, so they have to lie inside the area as well.
    if (!nul || nul + 2 >= lng_eng + LNG_ENG_SIZE)
        return -1;
    if (static_cast<uint8_t>(nul[1]) != LNG_ATTRIBUTE_MARK || nul[2] < '0' || nul[2] > 'b')
        return -1;
    // The character is an offset from '0': '0' gives 0, '5' gives 5 and 'b', the highest accepted,
    // gives 50. An allowance of 0 is a real limit, hence -1 for none.
    return nul[2] - '0';
}

// Measures every text once before the scan, so that a hit only has to format numbers. Phrases come
// first because a list takes its widths from the phrases it contains.
void Fill_widths()
{
    std::memset(widths, 0, sizeof widths);
    for (uint32_t id = MMI_PHRASE_FIRST; id <= MMI_MESSAGE_LAST; ++id) {
        WIDTHS& w = widths[id];
        const char* english = Phrase_text_lang(id, LANG_ENGLISH);
        const char* start = english;
        int32_t e = Longest_line(english, &start);
        // The table holds bytes, so longer lines are entered as 255; eng_len keeps the full length
        // for Phrase_column.
        w.lang[LANG_ENGLISH] = static_cast<uint8_t>(e > 255 ? 255 : e);
        w.eng = e > 0 ? start : "";
        w.eng_len = e;
        for (int32_t lang = 1; lang < LANG_COUNT; ++lang) {
            const char* text = Phrase_text_lang(id, lang);
            const char* ignored = nullptr;
            // When a language returns the very pointer of the English text, the width is already
            // known and not measured again.
            const int32_t n = text == english ? e : Longest_line(text, &ignored);
            w.lang[lang] = static_cast<uint8_t>(n > 255 ? 255 : n);
            if (w.lang[lang] > w.foreign)
                w.foreign = w.lang[lang];
        }
        const int32_t allowance = Allowance_of(english);
        w.limit = allowance >= 0 ? w.lang[LANG_ENGLISH] + allowance : 0;
    }
    for (uint32_t id = MMI_LIST_FIRST; id <= MMI_LIST_LAST; ++id) {
        WIDTHS& w = widths[id];
        // Set before the table test, so a list without a table or without phrases still has a
        // valid, empty text.
        w.eng = "";
        const LIST_TABLE* list = List_table(static_cast<MMI_ID>(id));
        if (!list || !list->phrase)
            continue;
        for (int32_t k = 0; k < list->count; ++k) {
            const uint32_t p = list->phrase[k];
            // 0 and the message numbers are passed over. What is left is below MMI_MESSAGE_FIRST,
            // so it indexes a phrase entry filled by the loop above.
            if (p == 0 || p >= MMI_MESSAGE_FIRST)
                continue;
            const WIDTHS& pw = widths[p];
            for (int32_t lang = 0; lang < LANG_COUNT; ++lang)
                if (pw.lang[lang] > w.lang[lang]) {
                    // The English text shown for a list is that of its widest phrase, so text and
                    // length change together with the English width.
                    if (lang == LANG_ENGLISH) {
                        w.eng = pw.eng;
                        w.eng_len = pw.eng_len;
                    }
                    w.lang[lang] = pw.lang[lang];
                }
            // The largest limit wins: of phrases with the limits 0, 14 and 17 the list gets 17,
            // and it has none only when no phrase has one.
            w.limit = std::max(w.limit, pw.limit);
            w.foreign = std::max(w.foreign, pw.foreign);
        }
    }
}

// Two characters of a width: two digits, or the first two of a longer number.
void Two_chars(char* out, int32_t value)
{
    // 7 becomes "07", 42 stays "42" and 123 becomes "12", so the column keeps its width.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    out[0] = text[0];
    out[1] = text[1];
    out[2] = '\0';
}

// The 8 language flags against the reference width.
void Language_flags(char* out, const WIDTHS& w, int32_t reference)
{
    // Strictly wider sets the letter. With the English width as the reference, English itself is
    // therefore always '.'; with a screen field's width as the reference it can be flagged like
    // the others.
    for (int32_t lang = 0; lang < LANG_COUNT; ++lang)
        out[lang] = w.lang[lang] > reference ? Upper(lang_info[lang].letter) : '.';
    out[LANG_COUNT] = '\0';
}

// Column 1 of PHRTXT: the symbol and the English text (51 characters and the terminator).
void Phrase_column(char* out, const char* symbol, const WIDTHS& w)
{
    // Both layouts fill the same 51 columns. A symbol of 20 and a text of 10 characters get 19
    // blanks between them: 20 + 19 + 10 and two quotes. If the text is 40 long no blank would be
    // left, so it is cut to 46 - 20 = 26 characters and followed by "..": 20 + 2 + 26 + 3. The
    // symbol must be no longer than 46 characters.
    const int32_t s = static_cast<int32_t>(std::strlen(symbol));
    const int32_t e = w.eng_len;
    const char* eng = w.eng ? w.eng : "";
    if (49 - s - e >= 1)
        std::snprintf(out, 52, "%s%*s\"%.*s\"", symbol, 49 - s - e, "", e, eng);
    else
        std::snprintf(out, 52, "%s \"%-*.*s\"..", symbol, 46 - s, std::min(46 - s, e), eng);
}

// ---------------------------------------------------------------------------------------------
// The source scanner

struct PENDING {
    char text[RECORD_SIZE];
    // The parenthesis depth of the hit. The record waits until the ")" that closes this depth, and
    // each line read meanwhile is added to its text.
    int32_t level;       // 0: the slot is free
    int32_t row;
    // The line of the hit, not of the closing ")"; the chain is sorted by it although the record
    // is added late.
    int32_t line;
};

// State of the source scanner, cleared as a whole for each file, so zero has to be the right start
// value of every field. Comment, literal and bracket state carry over from line to line; the
// fields from text on are set anew for each line.
struct SCAN_STATE {
    // A token goes either here or into com_name. Neither is cleared when the token ends, so
    // Take_context can still read the last name when blanks stand before the bracket.
    char tkn_name[NAME_SIZE];
    int32_t tkn_len;
    char com_name[NAME_SIZE];
    int32_t com_len;
    bool token;                 // an identifier is being collected
    bool token_in_comment;
    bool token_in_literal;
    bool tkn_file_level;        // the token in tkn_name began at file level
    int32_t token_start;        // where it began in the line
    int32_t token_depth;        // the parenthesis depth it began at (DBTXT)
    char def_name[NAME_SIZE];
    char obj_name[NAME_SIZE];
    int32_t braces, parens, brackets;
    bool block_comment, line_comment, string, character, define_line;
    // DBTXT
    char fnc_name[DB_PAREN_LEVELS][NAME_SIZE];
    // The line on which the name kept for each depth was read; 0 means that depth has no candidate
    // for a function name.
    int32_t fnc_lnum[DB_PAREN_LEVELS];
    // Parameters already recorded for this line, negated when found in a comment.
    int32_t line_params[DB_LINE_PARAMS_MAX];
    int32_t line_param_count;
    int32_t level;                     // #if nesting
    // Each holds the #if level of its region. The region is open as long as the nesting level has
    // not fallen below that number.
    int32_t amx, windows, not_amx, not_windows;   // where a marked region began; 0 none
    PENDING pending[DB_PENDING_MAX];
    // the line
    char* text;                        // from its first non-blank character
    int32_t len;
    int32_t line;                      // reader's count
    int32_t excerpt_n;                 // -1 until the line's first hit
    int32_t excerpt_start;
    bool excerpt_moved;
};

SCAN_STATE scan;

bool In_literal() { return scan.string || scan.character; }
bool In_comment() { return scan.block_comment || scan.line_comment; }

// The build a line belongs to: 'A' inside an AMX_QZC81 region or one that excludes WINDOWS_QZC81,
// 'W' the other way round. A region begun at level 2 still counts at level 3, where further
// conditions are nested in it. When regions of both sorts are open, 'A' wins because it is tested
// first.
char Build_mark()
{
    const auto open = [](int32_t at) { return at > 0 && scan.level >= at; };
    if (open(scan.amx) || open(scan.not_windows))
        return 'A';
    if (open(scan.windows) || open(scan.not_amx))
        return 'W';
    return ' ';
}

// The name shown as the place of a hit: the macro on a #define line, else the function or object
// last opened at file level.
const char* Context_name()
{
    if (scan.define_line)
        return scan.def_name;
    return scan.obj_name[0] ? scan.obj_name : "(global)";
}

// The line excerpt of a hit (DBTXT): start and length within the line, and the tail.
void Excerpt(int32_t prefix_len, int32_t token_start, int32_t token_end, int32_t* start, int32_t* length,
             char* tail)
{
    // Worked out at the first hit of a line and kept for its later hits, so that they share one
    // excerpt. A line too long for the column first loses its trailing whitespace.
    if (scan.excerpt_n < 0) {
        int32_t n = scan.len;
        if (n + prefix_len >= 160)
            while (n > 0 && Is_space(scan.text[n - 1]))
                --n;
        scan.excerpt_n = n;
        scan.excerpt_start = 0;
    }
    const int32_t n = scan.excerpt_n;
    int32_t len = n - scan.excerpt_start;
    // The excerpt normally starts at the line's beginning. It is moved, at most once per line,
    // when the line is too long and the hit ends at column 151 or later, where it would be cut
    // off.
    if (!scan.excerpt_moved && n + prefix_len >= 160 && token_end - scan.excerpt_start >= 151) {
        // First choice is the end of the line. With 400 characters, no prefix and a token at 180
        // that is column 241, past the token, so the start becomes 180 - 100 = 80 and the token
        // stands 100 columns into the excerpt.
        int32_t at = scan.excerpt_start + n + prefix_len - 159;
        len = 159 - prefix_len;
        if (token_start - 1 < at) {
            at = token_start - 100;
            if (at < 0)
                at = 0;
            len = n - at;
        }
        scan.excerpt_start = at;
        scan.excerpt_moved = true;
        // Marks the cut by writing into the line itself. These characters have been scanned
        // already and the token was copied while it was collected, so the scan is not disturbed.
        for (int32_t i = 0; i < 3 && at + i < scan.len; ++i)
            scan.text[at + i] = ".. "[i];
    } else if (scan.excerpt_moved) {
        len = n - scan.excerpt_start;
    }
    *start = scan.excerpt_start;
    *length = len < 0 ? 0 : len;
    // The excerpt column is 156 wide and the tail adds 3. Without a prefix, a line of 158
    // characters has its last two in the tail; from 160 on the tail shows that something was cut.
    if (n < 157)
        std::strcpy(tail, "   ");
    else if (n < 160)
        std::snprintf(tail, 4, "%-3.3s", scan.excerpt_start + 156 < scan.len ? scan.text + scan.excerpt_start + 156 : "");
    else
        std::strcpy(tail, " ..");
}

// Formats a DBTXT record of the current line.
void Format_db_record(char* record, int32_t row, const char* matched, bool from_comment, const char* prefix,
                      int32_t token_start, int32_t token_end)
{
    const int32_t p = static_cast<int32_t>(std::strlen(prefix));
    int32_t start = 0, length = 0;
    char tail[4];
    Excerpt(p, token_start, token_end, &start, &length, tail);
    // The prefix takes its room from the excerpt, so the columns stay in place: 81 characters up
    // to here for a four-digit number, 156 for prefix and excerpt, 3 for the tail.
    const int32_t width = 156 - p;
    const int n = std::snprintf(record, RECORD_SIZE, "%04d %-10.10s %05d%c%c%c%-27.27s %-28.28s %s%-*.*s%-3.3s",
                                parm_def[row].pnum, file_keys[run.current_file], scan.line % 100000,
                                scan.define_line ? '#' : ' ', Build_mark(), from_comment ? '/' : ' ',
                                Context_name(), matched, prefix, width, std::min(width, length),
                                scan.text + start, tail);
    // snprintf returns the length before cutting, which may exceed the record.
    Fit_record(record, std::min(n, DB_RECORD_LEN));
}

// A waiting record takes the line (without its trailing whitespace) after its text.
void Append_to_pending(PENDING& pd)
{
    // The text ends at its last non-blank character; the new line goes one blank behind it.
    int32_t end = DB_RECORD_LEN;
    while (end > 0 && pd.text[end - 1] == ' ')
        --end;
    int32_t n = scan.len;
    while (n > 0 && Is_space(scan.text[n - 1]))
        --n;
    int32_t at = end + 1;
    const int32_t room = DB_RECORD_LEN - at;
    // The rest of the record is blank already, so a line that fits needs no padding.
    if (room >= n) {
        if (n > 0)
            std::memcpy(pd.text + at, scan.text, static_cast<size_t>(n));
        return;
    }
    if (room > 0)
        std::memcpy(pd.text + at, scan.text, static_cast<size_t>(room));
    // The end mark makes the record full. Later lines of the same call then find no room and just
    // write the same mark again.
    std::memcpy(pd.text + DB_RECORD_LEN - 3, " ..", 3);
}

bool Complete_pending(int32_t depth)
{
    // Adds the records waiting for the ")" of this depth; those of outer calls keep waiting. The
    // slot is freed before the record is added.
    for (PENDING& pd : scan.pending) {
        if (pd.level == 0 || pd.level != depth)
            continue;
        pd.level = 0;
        if (!Add_record(pd.row, pd.text, pd.line, true))
            return false;
    }
    return true;
}

// A DBTXT hit of the ended token.
bool Db_hit(int32_t row, uint8_t type, const char* matched, bool from_comment, int32_t token_start,
            int32_t token_end, char ending)
{
    // One record per parameter and line: a second mention is dropped. The sign keeps code and
    // comment apart, so a number used in the code and named again in the comment behind it gives
    // two records.
    const int32_t number = from_comment ? -parm_def[row].pnum : parm_def[row].pnum;
    for (int32_t i = 0; i < scan.line_param_count; ++i)
        if (scan.line_params[i] == number)
            return true;
    if (scan.line_param_count >= DB_LINE_PARAMS_MAX) {
        PcPrintf("ERROR: Exceeded limit of %d Parameters Per Line\n", DB_LINE_PARAMS_MAX);
        return End_early();
    }
    scan.line_params[scan.line_param_count++] = number;

    char prefix[NAME_SIZE + 8] = "";
    const int32_t d = scan.parens;
    // Inside a function body, outside a macro and within at least one parenthesis: there a number
    // is most likely an argument.
    const bool in_call = type == HIT_NUMBER_OR_PN && scan.braces > 0 && !scan.define_line && d > 0;
    if (in_call) {
        // The name before the "(" of depth d was read at depth d - 1 and is kept under that index.
        const int32_t dc = std::min(d, DB_PAREN_LEVELS - 1);
        if (scan.fnc_lnum[dc - 1] != scan.line) {
            int32_t j = dc - 1;
            while (j > 0 && scan.fnc_lnum[j] == 0)
                --j;
            if (scan.fnc_lnum[j] != scan.line)
                std::snprintf(prefix, sizeof prefix, "%s(.. ", scan.fnc_lnum[j] != 0 ? scan.fnc_name[j] : "");
        }
    }
    char record[RECORD_SIZE];
    Format_db_record(record, row, matched, from_comment, prefix, token_start, token_end);
    // A record waits only while its call is still open. When ")" ended the token, Scan_line has
    // already completed the records of this depth, so this one must be added directly or it would
    // wait for some later ")".
    if (in_call && ending != ')' && !In_comment() && !In_literal()) {
        for (PENDING& pd : scan.pending) {
            if (pd.level != 0)
                continue;
            std::memcpy(pd.text, record, sizeof record);
            pd.level = d;
            pd.row = row;
            pd.line = scan.line;
            return true;
        }
        PcPrintf("ERROR: Exceeded limit of %d Pending Out Lines\n", DB_PENDING_MAX);
        return End_early();
    }
    return Add_record(row, record, scan.line, true);
}

// Tries a token as a parameter number, then as an alias, then as a parameter name. A true result
// means only that the scan goes on, whether or not there was a hit.
bool Evaluate_db_token(const char* t, bool from_comment, int32_t token_start, int32_t token_end, char ending)
{
    const int32_t len = static_cast<int32_t>(std::strlen(t));
    // Exactly four digits. A number no parameter has falls through and is dropped by the length
    // test below.
    if (len == 4 && Is_digit(t[0]) && Is_digit(t[1]) && Is_digit(t[2]) && Is_digit(t[3])) {
        const int32_t row = Db_parm_index(std::atoi(t));
        if (row >= 0)
            return Db_hit(row, HIT_NUMBER_OR_PN, t, from_comment, token_start, token_end, ending);
    }
    for (const SOURCE_ALIAS& a : db_source_aliases) {
        // The first characters are compared before the strings, as this loop runs for nearly every
        // token of the tree.
        if (a.name[0] != t[0] || std::strcmp(a.name, t) != 0)
            continue;
        const int32_t row = Db_parm_index(a.pnum);
        if (row < 0)
            return true;
        return Db_hit(row, a.type, a.name, from_comment, token_start, token_end, ending);
    }
    if (len < 5)
        return true;
    char candidate[NAME_SIZE];
    uint8_t type = HIT_NAME;
    // A name counts only with an underscore at index 2, 3 or 4. With it at 3 or 4 the whole token
    // is looked up in lower case, so the spelling in capitals is found too.
    if (t[2] != '_') {
        if (t[3] != '_' && t[4] != '_')
            return true;
        for (int32_t i = 0; i <= len; ++i)
            candidate[i] = Lower(t[i]);
    } else if (t[0] == 'd' && t[1] == 'a') {
        // Drops "da_"; the len - 2 bytes are the remaining len - 3 characters and the terminator.
        std::memcpy(candidate, t + 3, static_cast<size_t>(len - 2));
        type = HIT_PREFIXED_DA;
    } else if (t[0] == 'P' && t[1] == 'N') {
        // After "PN_" there must be no lower-case letter. "PN_AB_COUNT" is then looked up as
        // "ab_count".
        for (int32_t i = 3; i < len; ++i)
            if (t[i] >= 'a' && t[i] <= 'z')
                return true;
        for (int32_t i = 3; i <= len; ++i)
            candidate[i - 3] = Lower(t[i]);
        type = HIT_NUMBER_OR_PN;
    } else {
        std::memcpy(candidate, t, static_cast<size_t>(len + 1));
    }
    // Tested again because dropping a prefix may have left fewer than five characters: "PN_ABCD"
    // leaves four.
    if (std::strlen(candidate) < 5)
        return true;
    const int32_t row = Row_of_name(candidate);
    if (row < 0)
        return true;
    return Db_hit(row, type, t, from_comment, token_start, token_end, ending);
}

bool Evaluate_phr_token(const char* t, bool from_comment)
{
    int32_t id = Id_of_symbol(t);
    const int32_t len = static_cast<int32_t>(std::strlen(t));
    // A name ending in "_LISA" stands for the list symbol with "LIS_" in front: "ALARM_LISA" is
    // looked up as "LIS_ALARM". LISTS.H is left out of this rule. At most 40 characters are
    // accepted because a name of 41 may be one that Collect has cut.
    if (id == 0 && len >= 6 && len <= 40 && std::strcmp(t + len - 5, "_LISA") == 0 &&
        std::strcmp(run.current_upper, "LISTS.H") != 0) {
        char symbol[NAME_SIZE + 8];
        std::snprintf(symbol, sizeof symbol, "LIS_%.*s", len - 5, t);
        id = Id_of_symbol(symbol);
    }
    const bool phrase = id >= MMI_PHRASE_FIRST && id <= MMI_MESSAGE_LAST;
    const bool list = id >= MMI_LIST_FIRST && id <= MMI_LIST_LAST;
    if (!phrase && !list)
        return true;
    const WIDTHS& w = widths[id];
    char column[52], l[3] = "..", e[3], f[3], flags[LANG_COUNT + 1];
    Phrase_column(column, t, w);
    if (w.limit != 0)
        Two_chars(l, w.limit);
    Two_chars(e, w.lang[LANG_ENGLISH]);
    Two_chars(f, w.foreign);
    // Source code tells nothing about the field the text is shown in, so the flags mark languages
    // wider than English and the w= column stays open.
    Language_flags(flags, w, w.lang[LANG_ENGLISH]);
    char record[RECORD_SIZE];
    const int n = std::snprintf(record, RECORD_SIZE, "%-51.51s w=.. l=%-2.2s e=%-2.2s f=%-2.2s %-8.8s%c%-10.10s %05d %-62.62s",
                                column, l, e, f, flags, from_comment ? '/' : ' ', file_keys[run.current_file],
                                scan.line % 100000, Context_name());
    Fit_record(record, std::min(n, PHR_RECORD_LEN));
    // No PHRTXT record waits for a later line, so within a file the order of arrival is already
    // the line order and no line comparison is needed.
    return Add_record(id, record, scan.line, false);
}

// The token being collected has ended; the character that ended it (or 0 at the line's end).
bool End_token(int32_t at, char ending)
{
    // May be called for any character that is not part of an identifier; without a token it does
    // nothing.
    if (!scan.token)
        return true;
    scan.token = false;
    // Collect clears both names at a token's start and fills one of them, so a non-empty com_name
    // tells where the token stood.
    const bool from_comment = scan.com_len > 0;
    const char* t = from_comment ? scan.com_name : scan.tkn_name;
    if (run.tool->kind == SCAN_DB)
        return Evaluate_db_token(t, from_comment, scan.token_start, at, ending);
    return Evaluate_phr_token(t, from_comment);
}

// An identifier character at `at` (into com_name inside a comment, else tkn_name).
void Collect(char c, int32_t at, bool comment, bool literal)
{
    // The first character of a token: note where it began and in what surroundings, since the
    // brackets may have changed by the time it is evaluated.
    if (!scan.token) {
        scan.token = true;
        scan.tkn_len = scan.com_len = 0;
        scan.tkn_name[0] = scan.com_name[0] = '\0';
        scan.token_start = at;
        scan.token_in_comment = comment;
        scan.token_in_literal = literal;
        // Such a name may become the context name if a bracket follows; Take_context tests this
        // flag.
        scan.tkn_file_level = !comment && !literal && scan.braces == 0 && scan.parens == 0 &&
                              scan.brackets == 0 && !scan.define_line;
        scan.token_depth = scan.parens;
        // Any word in code may turn out to be a function name, which shows only at a following
        // "(". It is therefore entered as the candidate of its depth right away.
        if (run.tool->kind == SCAN_DB && !comment && !literal && scan.parens < DB_PAREN_LEVELS) {
            scan.fnc_lnum[scan.parens] = scan.line;
            scan.fnc_name[scan.parens][0] = '\0';
        }
    }
    const int32_t keep = run.tool->token_keep;
    char* name = comment ? scan.com_name : scan.tkn_name;
    int32_t& len = comment ? scan.com_len : scan.tkn_len;
    // Characters beyond the limit are dropped but still belong to the token, so the rest of a long
    // name is not taken for a new one.
    if (len < keep) {
        name[len++] = c;
        name[len] = '\0';
        if (run.tool->kind == SCAN_DB && !comment && !literal && scan.token_depth < DB_PAREN_LEVELS &&
            scan.token_depth == scan.parens)
            std::memcpy(scan.fnc_name[scan.token_depth], scan.tkn_name, static_cast<size_t>(len + 1));
    }
}

// Preprocessor lines: the #define name and (DBTXT) the conditional-compilation levels.
bool Word_at(const char* p, const char* word, bool end_allowed)
{
    // Whitespace must follow the word, so "#if" does not match "#ifdef" or "#ifndef".
    const size_t n = std::strlen(word);
    if (std::strncmp(p, word, n) != 0)
        return false;
    return Is_space(p[n]) || (end_allowed && p[n] == '\0');
}

// Runs before Scan_line looks at the same line, so a hit on a #define line already shows the
// macro's name, and one inside a condition the right build mark.
void Preprocessor_line()
{
    const char* t = scan.text;
    if (Word_at(t, "#define", false)) {
        scan.define_line = true;
        const char* p = t + 7;
        while (Is_space(*p))
            ++p;
        int32_t n = 0;
        while (Is_ident(p[n]) && n < run.tool->name_keep) {
            scan.def_name[n] = p[n];
            ++n;
        }
        scan.def_name[n] = '\0';
    }
    if (run.tool->kind != SCAN_DB)
        return;
    const auto name_after = [](const char* p, const char* name) {
        while (Is_space(*p))
            ++p;
        return Word_at(p, name, true);
    };
    if (Word_at(t, "#ifdef", false)) {
        ++scan.level;
        // The mark is set only when it is 0: the outermost region of a kind decides, and an equal
        // condition nested in it must not move the mark inward, where the inner #endif would clear
        // it.
        if (name_after(t + 6, "AMX_QZC81") && scan.amx == 0)
            scan.amx = scan.level;
        else if (name_after(t + 6, "WINDOWS_QZC81") && scan.windows == 0)
            scan.windows = scan.level;
    } else if (Word_at(t, "#ifndef", false)) {
        ++scan.level;
        if (name_after(t + 7, "AMX_QZC81") && scan.not_amx == 0)
            scan.not_amx = scan.level;
        else if (name_after(t + 7, "WINDOWS_QZC81") && scan.not_windows == 0)
            scan.not_windows = scan.level;
    } else if (Word_at(t, "#if", false)) {
        // Other conditions are only counted, so that their #endif is not taken for that of a
        // marked region.
        ++scan.level;
    } else if (Word_at(t, "#endif", true)) {
        if (scan.level > 0)
            --scan.level;
        // Clears the mark of the level just closed. An #if line sets at most one mark, so the
        // first one found is the only one.
        for (int32_t* mark : {&scan.not_windows, &scan.windows, &scan.not_amx, &scan.amx})
            if (*mark > scan.level) {
                *mark = 0;
                break;
            }
    } else if (Word_at(t, "#else", true)) {
        // #else turns the region of this level into its opposite: "#ifdef AMX_QZC81" at level 1
        // sets amx to 1, and its #else moves the 1 to not_amx, which changes the build mark from
        // 'A' to 'W'. The level itself stays the same.
        if (scan.not_windows == scan.level && scan.level > 0) {
            scan.windows = scan.not_windows;
            scan.not_windows = 0;
        } else if (scan.windows == scan.level && scan.level > 0) {
            scan.not_windows = scan.windows;
            scan.windows = 0;
        } else if (scan.not_amx == scan.level && scan.level > 0) {
            scan.amx = scan.not_amx;
            scan.not_amx = 0;
        } else if (scan.amx == scan.level && scan.level > 0) {
            scan.not_amx = scan.amx;
            scan.amx = 0;
        }
    }
}

bool Is_operator(char c)
{
    // strchr also finds the terminator of its own list, so '\0' has to be ruled out first.
    return c != '\0' && std::strchr("-+/*<>%.", c) != nullptr;
}

// An operator that the arithmetic rule passes over.
bool Passable_operator(int32_t k)
{
    const char* t = scan.text;
    if (k >= scan.len || !Is_operator(t[k]))
        return false;
    // The beginnings and ends of comments consist of operator characters too. Passing over them
    // would leave the comment state wrong for everything that follows.
    if (t[k] == '/' && (t[k + 1] == '/' || t[k + 1] == '*'))
        return false;
    if (t[k] == '*' && t[k + 1] == '/')
        return false;
    return true;
}

// DBTXT's arithmetic runs: the place of the character the scanner classifies next.
int32_t Pass_arithmetic(int32_t i)
{
    // Keeps the numbers of a calculation from being taken for parameter numbers. Of "+ 1000;" only
    // the last digit is handed on, and a lone "0" matches nothing; of "1000 + x" the scanner goes
    // on at the blank before x. The result is never before i nor beyond the line's last character.
    const char* t = scan.text;
    const auto blank = [&](int32_t k) { return k < scan.len && (t[k] == ' ' || t[k] == '\t'); };
    int32_t op;
    // While a token is being collected, a run can begin only with an operator right here. In
    // "p->x" it covers "->", and the ">" returned ends the token p.
    if (scan.token) {
        if (!Passable_operator(i))
            return i;
        op = i;
    } else {
        if (Is_space(t[i]))
            return i;
        // With no token open, a number and blanks may come before the first operator, as in "1000
        // + x".
        int32_t k = i;
        while (k < scan.len && Is_digit(t[k]))
            ++k;
        while (blank(k))
            ++k;
        if (!Passable_operator(k))
            return i;
        op = k;
    }
    int32_t last = op;
    for (;;) {
        int32_t k = op + 1;
        // Takes in the second character of operators such as "+=" or "<=".
        if (k < scan.len && t[k] == '=')
            ++k;
        while (blank(k))
            ++k;
        while (k < scan.len && Is_digit(t[k]))
            ++k;
        while (blank(k))
            ++k;
        last = k - 1;
        if (!Passable_operator(k))
            break;
        op = k;
    }
    return last;
}

void Reset_line_comment_state(bool continued)
{
    // A backslash at the line's end carries a line comment, a literal and a #define over to the
    // next line. A block comment is not touched here, as it ends only at its own mark.
    if (!continued) {
        scan.line_comment = false;
        scan.string = false;
        scan.character = false;
        scan.define_line = false;
    }
}

// The context name at an opening "(", "[" or "{".
void Take_context(char c)
{
    if (scan.define_line)
        return;
    // tkn_name still holds the last word before the bracket, and the flag tells whether that word
    // began outside all brackets.
    const bool last_file_level = scan.tkn_file_level && scan.tkn_name[0];
    // The counters were raised before this call, so 1 means the outermost bracket. For "int F(int
    // a) {" the "(" takes F, and the "{" finds the name set and leaves it; for "struct S {" no
    // name is set and the "{" takes S.
    if (c == '(' && scan.parens == 1 && scan.braces == 0 && scan.brackets == 0 && last_file_level)
        std::snprintf(scan.obj_name, sizeof scan.obj_name, "%.*s", run.tool->name_keep, scan.tkn_name);
    else if (c == '[' && scan.brackets == 1 && scan.braces == 0 && scan.parens == 0 && last_file_level)
        std::snprintf(scan.obj_name, sizeof scan.obj_name, "%.*s", run.tool->name_keep, scan.tkn_name);
    else if (c == '{' && scan.braces == 1 && scan.obj_name[0] == '\0' && last_file_level)
        std::snprintf(scan.obj_name, sizeof scan.obj_name, "%.*s", run.tool->name_keep, scan.tkn_name);
}

// Scans the current line; false when the run ended.
bool Scan_line()
{
    const bool db = run.tool->kind == SCAN_DB;
    char* t = scan.text;
    const int32_t len = scan.len;
    const bool continued = len > 0 && t[len - 1] == '\\';
    // Runs one step past the last character, so a word at the line's end is evaluated too. No
    // token goes on into the next line.
    for (int32_t i = 0; i <= len; ++i) {
        if (i == len) {
            if (!End_token(i, '\0'))
                return false;
            break;
        }
        // Whitespace is replaced in the line itself because the line is copied into records, where
        // a tab would upset the columns.
        if (Is_space(t[i]))
            t[i] = ' ';
        if (db) {
            // The place may have moved forward, so the character found there needs the same
            // replacement.
            i = Pass_arithmetic(i);
            if (Is_space(t[i]))
                t[i] = ' ';
        }
        const char c = t[i];
        const char next = i + 1 < len ? t[i + 1] : '\0';
        // Words in comments are collected like those in code, so parameters and phrases named
        // there are listed as well, marked with '/'.
        if (scan.block_comment) {
            if (c == '*' && next == '/') {
                scan.block_comment = false;
                if (!End_token(i, c))
                    return false;
                // Steps over the "/" so that it is not read as the start of another comment.
                ++i;
            } else if (Is_ident(c)) {
                Collect(c, i, true, false);
            } else if (!End_token(i, c)) {
                return false;
            }
            continue;
        }
        if (scan.line_comment) {
            if (Is_ident(c))
                Collect(c, i, true, false);
            else if (!End_token(i, c))
                return false;
            continue;
        }
        if (In_literal()) {
            // Only the quote that opened the literal closes it; an apostrophe within a string is
            // plain text.
            if ((c == '"' && scan.string) || (c == '\'' && scan.character)) {
                scan.string = scan.character = false;
                if (!End_token(i, c))
                    return false;
            } else if (c == '\\') {
                // Ends the word and skips the escaped character: \" does not close the string, and
                // in "\nABC" the n does not become part of ABC.
                if (!End_token(i, c))
                    return false;
                if (i + 1 < len)
                    ++i;
            } else if (Is_ident(c)) {
                Collect(c, i, false, true);
            } else if (!End_token(i, c)) {
                return false;
            }
            continue;
        }
        if (Is_ident(c)) {
            Collect(c, i, false, false);
            continue;
        }
        // Code: the character takes its effect, then the token it ended is evaluated.
        int32_t depth_after_close = -1;
        switch (c) {
        case '"': scan.string = true; break;
        case '\'': scan.character = true; break;
        case '/':
            if (next == '*') {
                scan.block_comment = true;
                ++i;
            } else if (next == '/') {
                scan.line_comment = true;
                ++i;
            }
            break;
        case '(':
            // DBTXT keeps a function name for each depth in an array of this size; PHRTXT has no
            // such array and needs no limit.
            if (db && scan.parens + 1 >= DB_PAREN_LEVELS) {
                PcPrintf("ERROR: Exceeded limit of %d Levels of Parentheses\n", DB_PAREN_LEVELS);
                return End_early();
            }
            ++scan.parens;
            Take_context(c);
            break;
        case ')':
            // Must run while parens still has the depth of the call being closed, for waiting
            // records are matched by it.
            if (db && !Complete_pending(scan.parens))
                return false;
            // If a word ends at this ")", the depth is lowered only after it was evaluated: in
            // F(1000) the number has to be seen at depth 1, inside the call. The count does not go
            // below 0 when the source has a ")" too many.
            depth_after_close = scan.parens > 0 ? scan.parens - 1 : 0;
            if (!scan.token)
                scan.parens = depth_after_close;
            break;
        case '[':
            ++scan.brackets;
            Take_context(c);
            break;
        case ']':
            if (scan.brackets > 0)
                --scan.brackets;
            break;
        case '{':
            ++scan.braces;
            Take_context(c);
            break;
        case '}':
            if (scan.braces > 0)
                --scan.braces;
            // The outermost "}" ends the function or object. Braces of a macro do not count here,
            // as they say nothing about the code around it.
            if (scan.braces == 0 && !scan.define_line)
                scan.obj_name[0] = '\0';
            break;
        default: break;
        }
        // Call context: any character but a blank ends the candidate name of its depth (for ")"
        // the lowered depth, once the token it ended has been evaluated).
        const bool resets = db && c != ' ' && !(c == '\\' && i == len - 1);
        // For "(" this is the new, inner depth, so the function name kept at the outer depth
        // survives. A blank or a backslash at the line's end does not reset, so a name may be
        // separated from its "(" by either.
        if (resets && depth_after_close < 0 && scan.parens < DB_PAREN_LEVELS)
            scan.fnc_lnum[scan.parens] = 0;
        if (!End_token(i, c))
            return false;
        if (depth_after_close >= 0) {
            scan.parens = depth_after_close;
            if (resets)
                scan.fnc_lnum[depth_after_close] = 0;
        }
    }
    Reset_line_comment_state(continued);
    return true;
}

// Reads a source file with the source scanner.
bool Scan_source(TEXT_READER* reader)
{
    // Each file starts with no open comment, bracket or condition, whatever the file before it
    // left behind.
    std::memset(&scan, 0, sizeof scan);
    while (Text_read_line(reader) > 0) {
        char* line = reader->line;
        int32_t start = 0;
        while (line[start] && Is_space(line[start]))
            ++start;
        // Points into the reader's line buffer, which Scan_line and Excerpt change; it is valid
        // until the next line is read.
        scan.text = line + start;
        scan.len = static_cast<int32_t>(std::strlen(scan.text));
        scan.line = reader->line_count;
        scan.line_param_count = 0;
        scan.excerpt_n = -1;
        scan.excerpt_moved = false;
        // A "#" inside a comment, a literal or a continued #define begins no directive.
        if (scan.text[0] == '#' && !scan.block_comment && !In_literal() && !scan.define_line)
            Preprocessor_line();
        // Done before the line is scanned: records waiting from earlier lines receive it,
        // including the line with their ")", while a record made on this line holds it already.
        if (run.tool->kind == SCAN_DB)
            for (PENDING& pd : scan.pending)
                if (pd.level != 0)
                    Append_to_pending(pd);
        if (!Scan_line())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Screen sources

// The position of `word` in the line at or after `from`, or -1.
int32_t Find(const char* line, const char* word, int32_t from)
{
    // A failed search can be used as the start of the next one and fails again, so after a chain
    // of searches testing the last result is enough.
    if (from < 0)
        return -1;
    const char* at = std::strstr(line + from, word);
    return at ? static_cast<int32_t>(at - line) : -1;
}

// n characters of the line from `at` (fewer at its end) into out.
void Take(char* out, const char* line, int32_t at, int32_t n)
{
    // A position of -1 gives an empty text. out needs room for n + 1 characters.
    int32_t k = 0;
    if (at >= 0) {
        const int32_t len = static_cast<int32_t>(std::strlen(line));
        for (; k < n && at + k < len; ++k)
            out[k] = line[at + k];
    }
    out[k] = '\0';
}

// Takes the parameters from the p= and b= fields of a screen line that starts with 'v'; any other
// line is passed over without a message.
bool Db_screen_line(const char* line)
{
    if (line[0] != 'v')
        return true;
    const int32_t p_at = Find(line, "p=", 0);
    const int32_t b_at = Find(line, "b=", p_at);
    if (p_at < 0 || b_at < 0)
        return true;
    char number[5];
    int32_t rows[2];
    Take(number, line, p_at + 2, 4);
    rows[0] = Db_parm_index(std::atoi(number));
    Take(number, line, b_at + 2, 4);
    rows[1] = Db_parm_index(std::atoi(number));
    const int32_t r_at = Find(line, "r=", 0);
    const int32_t c_at = Find(line, "c=", r_at);
    const int32_t w_at = Find(line, "w=", c_at);
    const int32_t j_at = Find(line, "j=", w_at);
    const int32_t d_at = Find(line, "d=", b_at);
    // j_at is found only after r=, c= and w= in this order, and d_at only after b=, so these two
    // tests cover the whole chain.
    if (j_at < 0 || d_at < 0)
        return true;
    char label[13], r[3], c[3], w[3], j[19], p[21];
    Take(label, line, 0, 12);
    Take(r, line, r_at + 2, 2);
    Take(c, line, c_at + 2, 2);
    Take(w, line, w_at + 2, 2);
    Take(j, line, j_at, 18);
    Take(p, line, p_at, 20);
    const char* ids = "";
    // The text after the first blank behind d= goes into the column where a source record has its
    // excerpt; both begin 81 characters into the record.
    if (const char* blank = std::strchr(line + d_at, ' ')) {
        ids = blank;
        while (*ids == ' ')
            ++ids;
    }
    // Both fields get a record of their own. A number no parameter has gives a negative row and is
    // left out.
    for (const int32_t row : rows) {
        if (row < 0)
            continue;
        char record[RECORD_SIZE];
        const int n = std::snprintf(record, RECORD_SIZE,
                                    "%04d %-12.12s r%-2.2s   c%-2.2s w%-2.2s %-18.18s  %-20.20s         %-159.159s",
                                    parm_def[row].pnum, label, r, c, w, j, p, ids);
        Fit_record(record, std::min(n, DB_RECORD_LEN));
        // Screen lines carry no line number, so they are kept in the order they were read.
        if (!Add_record(row, record, 0, false))
            return false;
    }
    return true;
}

// Finds the phrase or list symbol of a screen field and compares its texts with the width of that
// field, which a hit in source code cannot do.
bool Phr_screen_line(const char* line)
{
    if (line[0] != 'f' && line[0] != 'v')
        return true;
    int32_t sym_at = Find(line, " FPH_", 0);
    if (sym_at < 0)
        sym_at = Find(line, " LIS_", 0);
    if (sym_at < 0)
        return true;
    const int32_t r_at = Find(line, "r=", 0);
    const int32_t w_at = Find(line, "w=", r_at);
    const int32_t j_at = Find(line, "j=", w_at);
    if (j_at < 0)
        return true;
    char symbol[NAME_SIZE];
    int32_t n = 0;
    for (const char* s = line + sym_at + 1; *s && *s != ' ' && n < NAME_SIZE - 1; ++s)
        symbol[n++] = *s;
    symbol[n] = '\0';
    const int32_t id = Id_of_symbol(symbol);
    if (id == 0)
        return true;
    char wtext[3];
    Take(wtext, line, w_at + 2, 2);
    int32_t width = std::atoi(wtext);
    // Some justify characters leave less room for the text: with w=20, j=: gives 19 and j=O gives
    // 18. If the line ends after "j=", the terminator is read here and matches none of them.
    const char justify = line[j_at + 2];
    if (justify == '.' || justify == ':' || justify == ';' || justify == '?')
        width -= 1;
    else if (justify == 'O')
        width -= 2;
    char gef[NAME_SIZE] = "", type[5] = "", p[21] = "";
    // These fields are optional; what is missing stays blank in the record.
    const int32_t t_at = Find(line, "t=", j_at);
    if (t_at >= 0) {
        Take(type, line, t_at, 4);
        const int32_t p_at = Find(line, "p=", t_at);
        if (p_at >= 0) {
            Take(p, line, p_at, 20);
            const int32_t g_at = Find(line, " GEF_", p_at);
            if (g_at >= 0) {
                int32_t k = 0;
                for (const char* s = line + g_at + 5; *s && *s != ' ' && k < NAME_SIZE - 1; ++s)
                    gef[k++] = *s;
                gef[k] = '\0';
            }
        }
    }
    char label[13], r[3];
    Take(label, line, 0, 12);
    Take(r, line, r_at + 2, 2);
    const WIDTHS& w = widths[id];
    char column[52], l[3] = "..", e[3], f[3], flags[LANG_COUNT + 1];
    Phrase_column(column, symbol, w);
    if (w.limit != 0)
        Two_chars(l, w.limit);
    Two_chars(e, w.lang[LANG_ENGLISH]);
    Two_chars(f, w.foreign);
    // Here the reference is the field's usable width, so the letters name the languages whose text
    // does not fit this field.
    Language_flags(flags, w, width);
    char record[RECORD_SIZE];
    const int len = std::snprintf(record, RECORD_SIZE,
                                  "%-51.51s w=%02d l=%-2.2s e=%-2.2s f=%-2.2s %-8.8s %-12.12s r%-2.2s %-35.35s %-4.4s %-20.20s ",
                                  column, width, l, e, f, flags, label, r, gef, type, p);
    Fit_record(record, std::min(len, PHR_RECORD_LEN));
    return Add_record(id, record, 0, false);
}

bool Scan_screen_source(TEXT_READER* reader)
{
    while (Text_read_line(reader) > 0) {
        const bool ok = run.tool->kind == SCAN_DB ? Db_screen_line(reader->line) : Phr_screen_line(reader->line);
        if (!ok)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Folder walk

bool Matches(const FILE_PATTERN& pattern, const char* upper)
{
    if (pattern.name)
        return std::strcmp(upper, pattern.name) == 0;
    const size_t n = std::strlen(upper), e = std::strlen(pattern.extension);
    // The name must be longer than the extension, so a file called just ".C" is no match.
    return n > e && std::strcmp(upper + n - e, pattern.extension) == 0;
}

bool Passed_over(const char* upper)
{
    if (run.tool->kind == SCAN_DB) {
        for (const char* name : DB_PASSED_OVER)
            if (std::strcmp(upper, name) == 0)
                return true;
        return false;
    }
    for (const char* name : PHR_PASSED_OVER)
        if (std::strcmp(upper, name) == 0)
            return true;
    return false;
}

// The entries of a folder, sorted case-blind (the order the listing is read in).
constexpr int32_t LISTING_MAX = 4096;
constexpr int32_t LISTING_NAME_SIZE = 256;
struct LISTING_ENTRY {
    char name[LISTING_NAME_SIZE];
    bool is_dir;
};
// One listing for all callers: each Read_listing replaces it, so a caller has to copy what it
// needs beyond the next call.
LISTING_ENTRY listing[LISTING_MAX];

// Returns the number of entries, or -1 when the folder cannot be opened. On overflow the entries
// read so far stay valid, and the folder is closed in any case.
int32_t Read_listing(const char* folder, bool* overflow)
{
    *overflow = false;
    HOST_DIR* dir = Host_dir_open(folder);
    if (!dir)
        return -1;
    int32_t n = 0;
    char name[LISTING_NAME_SIZE];
    bool is_dir = false;
    while (Host_dir_read(dir, name, sizeof name, &is_dir) == 1) {
        if (n == LISTING_MAX) {
            *overflow = true;
            break;
        }
        std::memcpy(listing[n].name, name, sizeof name);
        listing[n].is_dir = is_dir;
        ++n;
    }
    Host_dir_close(dir);
    // Names that differ only in case are ordered by strcmp, so the result does not depend on the
    // order in which the file system delivers them.
    std::sort(listing, listing + n, [](const LISTING_ENTRY& a, const LISTING_ENTRY& b) {
        const int32_t c = Tool_compare_nocase(a.name, b.name);
        return c != 0 ? c < 0 : std::strcmp(a.name, b.name) < 0;
    });
    return n;
}

// One source file: checks, opens, reads.  False when the run ended.
bool Read_source_file(int32_t folder, const char* name, bool screen_source)
{
    char upper[LISTING_NAME_SIZE];
    Copy_upper(upper, name, sizeof upper);
    if (Passed_over(upper))
        return true;
    const FOLDER_ENTRY& f = folders[folder];
    char shown[TOOL_PATH_SIZE], path[TOOL_PATH_SIZE];
    const int n = std::snprintf(path, sizeof path, "../%s/%s", f.name, name);
    // The 3 is for "../" and the 1 for the slash. snprintf returns the uncut length, so a path
    // that was cut is noticed here and not opened.
    if (3 + std::strlen(f.upper) + 1 + std::strlen(upper) > static_cast<size_t>(SOURCE_PATH_MAX) || n < 0 ||
        n > SOURCE_PATH_MAX) {
        PcPrintf("ERROR: Source FilePath (../%s/%s) exceeds %d characters\n", f.upper, upper, SOURCE_PATH_MAX);
        return End_early();
    }
    std::snprintf(shown, sizeof shown, "../%s/%s", f.upper, upper);
    const FILE_HANDLE h = File_open_mode(path, FILE_RDONLY);
    if (h < 0) {
        PcPrintf("ERROR: Could not open Source File %s\n", shown);
        return End_early();
    }
    if (run.file_count >= SOURCE_FILES_MAX) {
        File_close(h);
        PcPrintf("ERROR: too many Source Files (limit is %d)\n", SOURCE_FILES_MAX);
        return End_early();
    }
    // The index is taken only after the file was opened and the limit checked, so every index
    // below file_count has a key.
    run.current_file = run.file_count++;
    std::snprintf(file_keys[run.current_file], sizeof file_keys[0], "%.*s", USAGE_FILE_KEY_LEN, upper);
    std::snprintf(run.current_upper, sizeof run.current_upper, "%s", upper);
    Session_set_command_text("%s: dir %d of %d; file %s", run.tool->word, folder + 1, run.folder_count, shown);
    // Asked once per file, before its first line is read; the open file has to be closed on the
    // way out.
    if (Check_escape_abort()) {
        File_close(h);
        return End_early();
    }
    // Static to keep it off the stack, which is possible because files are read one after the
    // other and Run_scanner lets no second run in.
    static TEXT_READER reader;
    Text_reader_init(&reader, h, nullptr);
    const bool ok = screen_source ? Scan_screen_source(&reader) : Scan_source(&reader);
    File_close(h);
    return ok;
}

bool Walk_folder(int32_t folder)
{
    const FILE_PATTERN* patterns = run.tool->kind == SCAN_DB ? DB_PATTERNS : PHR_PATTERNS;
    const int32_t pattern_count = run.tool->kind == SCAN_DB ? static_cast<int32_t>(std::size(DB_PATTERNS))
                                                             : static_cast<int32_t>(std::size(PHR_PATTERNS));
    char path[TOOL_PATH_SIZE];
    std::snprintf(path, sizeof path, "../%s", folders[folder].name);
    for (int32_t k = 0; k < pattern_count; ++k) {
        const FILE_PATTERN& pattern = patterns[k];
        if (pattern.only_in && std::strcmp(folders[folder].upper, pattern.only_in) != 0)
            continue;
        bool overflow = false;
        // A folder that cannot be opened gives -1, the loop below then does nothing, and the walk
        // goes on with the next one.
        const int32_t n = Read_listing(path, &overflow);
        // Kept by name: a later listing would overwrite the one being walked.
        static char names[LISTING_MAX][LISTING_NAME_SIZE];
        int32_t count = 0;
        for (int32_t i = 0; i < n; ++i) {
            char upper[LISTING_NAME_SIZE];
            Copy_upper(upper, listing[i].name, sizeof upper);
            if (!listing[i].is_dir && Matches(pattern, upper))
                std::memcpy(names[count++], listing[i].name, LISTING_NAME_SIZE);
        }
        if (overflow || count > SOURCE_FILES_MAX) {
            PcPrintf("ERROR: too many Source Files (limit is %d)\n", SOURCE_FILES_MAX);
            return End_early();
        }
        for (int32_t i = 0; i < count; ++i)
            if (!Read_source_file(folder, names[i], pattern.screen_source))
                return false;
    }
    return true;
}

// The folders of "..": false when the run ended.
bool List_folders()
{
    bool overflow = false;
    const int32_t n = Read_listing("..", &overflow);
    run.folder_count = 0;
    // After an overflow the loop goes one step past the last entry, so the limit is reported there
    // unless an earlier entry has already ended the run.
    for (int32_t i = 0; i < n || overflow; ++i) {
        if (i >= n) {
            PcPrintf("ERROR: Exceeded limit of %d Source Directories\n", SOURCE_FOLDERS_MAX);
            return End_early();
        }
        // The leading dot rules out "." and ".." and with them a walk outside the list, and also
        // hidden folders.
        if (!listing[i].is_dir || listing[i].name[0] == '.')
            continue;
        if (run.folder_count == SOURCE_FOLDERS_MAX) {
            PcPrintf("ERROR: Exceeded limit of %d Source Directories\n", SOURCE_FOLDERS_MAX);
            return End_early();
        }
        char upper[LISTING_NAME_SIZE];
        Copy_upper(upper, listing[i].name, sizeof upper);
        if (std::strlen(upper) > static_cast<size_t>(SOURCE_FOLDER_NAME_MAX)) {
            PcPrintf("ERROR: Source Directory name (%s) exceeds %d characters\n", upper, SOURCE_FOLDER_NAME_MAX);
            return End_early();
        }
        FOLDER_ENTRY& f = folders[run.folder_count++];
        std::snprintf(f.name, sizeof f.name, "%.*s", SOURCE_FOLDER_NAME_MAX, listing[i].name);
        std::snprintf(f.upper, sizeof f.upper, "%.*s", SOURCE_FOLDER_NAME_MAX, upper);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The result

bool Read_record(int32_t r, char* record)
{
    const int32_t len = run.tool->record_len;
    // Record 1 is at offset 0. With 240 characters and 2 for the line end, record 3 starts at 2 *
    // 242 = 484. The buffer must have been flushed first, as this reads the file itself.
    const int64_t at = static_cast<int64_t>(r - 1) * (len + 2);
    if (Host_file_seek(run.work_fd, at, HOST_SEEK_SET) != at)
        return false;
    if (Host_file_read_full(run.work_fd, record, static_cast<size_t>(len)) != len)
        return false;
    record[len] = '\0';
    return true;
}

// Follows one chain from its head, which is already in output order, and writes its records
// without their trailing blanks.
bool Write_chain(int32_t key)
{
    char record[RECORD_SIZE];
    for (int32_t r = chain_head[key]; r != NO_RECORD; r = rec_next[r]) {
        if (!Read_record(r, record)) {
            PcPrintf("ERROR: Could not read file %s\n", run.tool->work_file);
            return End_early();
        }
        int32_t n = run.tool->record_len;
        while (n > 0 && record[n - 1] == ' ')
            --n;
        // Takes the place of a blank or of the terminator, so it fits even after a full record.
        record[n++] = '\n';
        // The result is not tested at each write; Run_scan learns of a failure from
        // Tool_out_close.
        Tool_out_write(&result_out, record, n);
    }
    return true;
}

bool Write_db_result()
{
    // Every parameter gets a block, in row order; one without a chain gets a single line saying
    // so.
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        Session_set_command_text("DBTXT: writing sorted output for param %d", parm_def[row].pnum);
        if (Check_escape_abort())
            return End_early();
        if (chain_head[row] == NO_RECORD)
            Tool_out_printf(&result_out, "%04d %-10.10s %05d   %-27.27s %s\n", parm_def[row].pnum, "(NO FILE)", 0,
                            "(no references)", Db_parm_name(row));
        else if (!Write_chain(row))
            return false;
        // A blank line between two blocks, none after the last.
        if (row + 1 < PARM_DEF_COUNT)
            Tool_out_text(&result_out, "\n");
    }
    return true;
}

bool Write_phr_result()
{
    // Phrases and lists are numbered in one sequence of places: up to MMI_MESSAGE_LAST the place
    // is the id, and the next place is MMI_LIST_FIRST.
    constexpr int32_t KEYS = MMI_MESSAGE_LAST + MMI_LIST_COUNT;
    // The program's phrases and lists: the spare ids name nothing.
    int32_t last = 0;
    // The last place in use has to be known before writing, since spare ids may follow it and the
    // last block gets no blank line.
    for (int32_t place = 1; place <= KEYS; ++place) {
        const int32_t id = place <= MMI_MESSAGE_LAST ? place : MMI_LIST_FIRST + place - MMI_MESSAGE_LAST - 1;
        if (Named(static_cast<uint32_t>(id)))
            last = place;
    }
    for (int32_t place = 1; place <= last; ++place) {
        const int32_t id = place <= MMI_MESSAGE_LAST ? place : MMI_LIST_FIRST + place - MMI_MESSAGE_LAST - 1;
        if (!Named(static_cast<uint32_t>(id)))
            continue;
        Session_set_command_text("PHRTXT: writing sorted output for Phrase/List %04d of %04d", place, KEYS);
        if (Check_escape_abort())
            return End_early();
        if (chain_head[id] == NO_RECORD) {
            const WIDTHS& w = widths[id];
            char symbol[MMI_SYMBOL_SIZE], column[52], l[3] = "..", flags[LANG_COUNT + 1];
            Mmi_id_symbol(symbol, static_cast<uint32_t>(id));
            Phrase_column(column, symbol, w);
            if (w.limit != 0)
                Two_chars(l, w.limit);
            Language_flags(flags, w, w.lang[LANG_ENGLISH]);
            Tool_out_printf(&result_out, "%-51.51s w=.. l=%-2.2s e=%02d f=%02d %-8.8s (NO FILE)  00000 (no references)\n",
                            column, l, w.lang[LANG_ENGLISH], w.foreign, flags);
        } else if (!Write_chain(id)) {
            return false;
        }
        if (place < last)
            Tool_out_text(&result_out, "\n");
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// A run

bool Run_scan(const SCAN_TOOL& tool);

bool Run_scanner(const SCAN_TOOL& tool)
{
    if (scanner_running) {
        PcPrintf("ERROR: %s cannot start while %s is running\n", tool.word, run.tool ? run.tool->word : "");
        return false;
    }
    // Nothing returns between setting and clearing the flag; Run_scan with its many exits is a
    // function of its own for that reason.
    scanner_running = true;
    const bool ok = Run_scan(tool);
    scanner_running = false;
    return ok;
}

bool Run_scan(const SCAN_TOOL& tool)
{
    std::memset(&run, 0, sizeof run);
    run.tool = &tool;
    run.work_fd = -1;

    bool overflow = false;
    // Checked before any file is created, so a start in the wrong place does not truncate an
    // earlier result.
    if (Read_listing("..", &overflow) <= 0) {
        PcPrintf("ERROR: Could not find any ../ Source Directories\n");
        return false;
    }
    char path[TOOL_PATH_SIZE];
    Tool_tree_path(run.work_path, sizeof run.work_path, tool.work_file);
    run.work_fd = Host_file_open(run.work_path, HOST_OPEN_READ_WRITE | HOST_OPEN_CREATE | HOST_OPEN_TRUNCATE,
                                 WORK_FILE_MODE);
    if (run.work_fd < 0) {
        PcPrintf("ERROR: Could not create file %s\n", tool.work_file);
        return false;
    }
    if (!Tool_out_create(&result_out, Tool_tree_path(path, sizeof path, tool.result_file))) {
        PcPrintf("ERROR: Could not create file %s\n", tool.result_file);
        // From here on the work file is open, so this exit has to close it itself; later failures
        // all reach the common end below.
        Host_file_close(run.work_fd);
        run.work_fd = -1;
        return false;
    }
    PcPrintf("%s is running.. (press ESC to abort)\n", tool.word);
    // The look-up tables must be complete before the first file is read, as the hits are resolved
    // during the scan.
    if (tool.kind == SCAN_PHR) {
        Build_symbol_index();
        Fill_widths();
    } else {
        Build_name_order();
    }
    // Clearing the chain ends is enough: the arrays per record are written when a record is added,
    // and are reached only through a chain.
    std::memset(chain_head, 0, sizeof chain_head);
    std::memset(chain_tail, 0, sizeof chain_tail);

    bool ok = List_folders();
    for (int32_t k = 0; ok && k < run.folder_count; ++k)
        ok = Walk_folder(k);
    // The last records are still in the buffer, and Write_chain reads them back from the file.
    if (ok && !Flush_work()) {
        PcPrintf("ERROR: Could not write file %s\n", tool.work_file);
        ok = End_early();
    }
    if (ok)
        ok = tool.kind == SCAN_DB ? Write_db_result() : Write_phr_result();

    // Writes what is left after an early end, so that the work file, which stays on disk then,
    // holds the records found so far. After a good run the buffer is empty and this does nothing.
    Flush_work();
    Host_file_close(run.work_fd);
    run.work_fd = -1;
    if (ok) {
        // A write that failed earlier shows up here at the latest, so success is reported only
        // after a good close.
        if (!Tool_out_close(&result_out)) {
            PcPrintf("ERROR: Could not write file %s\n", tool.result_file);
            ok = false;
        }
    } else {
        Tool_out_abandon(&result_out);
    }
    Session_set_command_text("%s", "");
    if (!ok)
        return false;
    // Reached only after complete success; in every other case the work file is left in place.
    Host_file_remove(run.work_path);
    PcPrintf("%s completed successfully (created %s)\n", tool.word, tool.result_file);
    return true;
}

}  // namespace

// True only when the result file was written completely and closed; in all other cases a message
// has been printed or the user has aborted.
bool Make_db_usage_file() { return Run_scanner(DB_TOOL); }
bool Make_phrase_usage_file() { return Run_scanner(PHR_TOOL); }
