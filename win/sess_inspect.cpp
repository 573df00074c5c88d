/*
 * Carries out the Session commands that inspect parameter definitions, parameter values, history
 * sampling, the view buffer and the LCD colours. A command takes its arguments token by token from
 * the reader, refuses bad ones with a stop box, and then prints to the console or writes a report
 * file. The listings and reports are built in the shared scratch buffer temp_buf, so each text
 * must be printed or written before the next one is made. The DBMEM tables and the pnumfile reader
 * are static work areas that are set up anew by the command using them and cleared by the reset
 * entry.
 */
#include "win/sess_inspect.h"

#include <cstdio>
#include <cstring>

#include "db/dbheap.h"
#include "db/dbinfo.h"
#include "db/dbtypes.h"
#include "db/histcommon.h"
#include "db/parmdef.h"
#include "flash/fileio.h"
#include "flash/histcfg.h"
#include "flash/textread.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "Mmi/altview.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/svcpages.h"
#include "Mmi/watch.h"
#include "win/console.h"
#include "win/lcdcolours.h"
#include "win/sess_args.h"
#include "win/sess_parm.h"
#include "win/sess_window.h"
#include "win/session_commands.h"
#include "win/settings.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Facts of one definition row.

// The four memory columns of the budget tables.
struct MEM_SUMS {
    // Counts definition rows; the other fields add up bytes.
    int32_t parms;
    int32_t dram;
    int32_t simple_sram;
    int32_t managed_sram;
    int32_t flash;
};

// A simple SRAM parameter counts in that column alone. Any other counts in DRAM and, when it is
// also kept on the heap or in flash, a second time there: 100 bytes with STORC_HEAP add 100 to
// dram and 100 to managed_sram. The heap flag is tested before the flash flag, so a row with both
// adds nothing to flash.
void Add_parm(MEM_SUMS& s, const PARM_DEF& def, int32_t size)
{
    ++s.parms;
    if (def.store_class & STORC_S) {
        s.simple_sram += size;
        return;
    }
    s.dram += size;
    if (def.store_class & STORC_HEAP)
        s.managed_sram += size;
    else if (def.store_class & STORC_FLASH)
        s.flash += size;
}

int32_t Parm_size(int32_t row)
{
    return static_cast<int32_t>(parm_def[row].elem_size * Db_parm_elements(row));
}

// The kind of dimension n (0-2) of a row: 0 ("NONE") for a dimension it does not have.
int32_t Dim_kind_of(const PARM_DEF& def, int32_t n)
{
    // A stored kind outside the table also becomes 0, so callers can index dim_kind and dbmem.dim
    // with the result without a check of their own.
    const int32_t kind = n < def.num_dims ? def.dim_kind[n] : 0;
    return kind >= 0 && kind < DIM_KIND_COUNT ? kind : 0;
}

// A type without a name, or a row past the type table, gives an empty text instead of a null
// pointer, so the result can go straight to a %s.
const char* Type_name(const PARM_DEF& def)
{
    return def.type_row < DB_TYPE_COUNT && db_type_def[def.type_row].name ? db_type_def[def.type_row].name : "";
}

// Prints a long text in pieces that the console's print buffer takes whole.
constexpr int32_t PRINT_PIECE = 2000;
void Print_long_text(const char* text, int32_t len)
{
    for (int32_t at = 0; at < len; at += PRINT_PIECE) {
        // The precision in the format bounds each piece, so the pieces need no NUL of their own:
        // 4500 characters go out as 2000, 2000 and 500.
        const int32_t n = len - at < PRINT_PIECE ? len - at : PRINT_PIECE;
        PcPrintf("%.*s", static_cast<int>(n), text + at);
    }
}

// ---------------------------------------------------------------------------------------------
// DBMEM

struct USAGE_ROW {
    // The memory letter and the storage letter, without a NUL; they are compared and printed one
    // by one and must not be used as a string.
    char code[2];
    MEM_SUMS sums;
};
struct PREFIX_ROW {
    // Ends in a NUL, and a name shorter than the prefix leaves zeros behind it.
    char prefix[DBMEM_PREFIX_LEN + 1];
    MEM_SUMS sums;
};
// The work area of DBMEM. Usage and prefix rows stand in the order in which their codes and
// prefixes first turn up in parm_def, and only the first usage_count and prefix_count rows are in
// use.
struct DBMEM_TABLES {
    USAGE_ROW usage[DBMEM_USAGE_ROWS];
    int32_t usage_count;
    PREFIX_ROW prefix[DBMEM_PREFIX_ROWS];
    int32_t prefix_count;
    int32_t last_prefix;   // the row the last definition was counted in
    // Indexed directly by dimension kind, so unlike the two tables above it needs no search and no
    // count.
    MEM_SUMS dim[DIM_KIND_COUNT];
};
DBMEM_TABLES dbmem;

// Adds one parameter to the row of its two-letter code and opens a new row when the code has not
// been seen yet.
void Count_usage(const PARM_DEF& def, int32_t size)
{
    const char code[2] = {Db_memory_letter(def), Db_storage_letter(def)};
    int32_t i = 0;
    while (i < dbmem.usage_count && (dbmem.usage[i].code[0] != code[0] || dbmem.usage[i].code[1] != code[1]))
        ++i;
    if (i == dbmem.usage_count) {
        if (i < DBMEM_USAGE_ROWS)
            ++dbmem.usage_count;
        else
            i = DBMEM_USAGE_ROWS - 1;   // the last row collects every further code
    }
    // For a known code this changes nothing. Once the table is full, the collecting row takes on
    // the code counted in it last, while its sums keep everything added before.
    std::memcpy(dbmem.usage[i].code, code, sizeof code);
    Add_parm(dbmem.usage[i].sums, def, size);
}

void Count_prefix(const PARM_DEF& def, const char* name, int32_t size)
{
    // Zero-filled, so a name shorter than DBMEM_PREFIX_LEN still gives a terminated text for
    // strcmp and defined bytes for the copy of the whole array.
    char prefix[DBMEM_PREFIX_LEN + 1] = {};
    for (int32_t n = 0; n < DBMEM_PREFIX_LEN && name[n]; ++n)
        prefix[n] = name[n];
    // Names of one family follow one another: the row of the last prefix is tried first.
    const int32_t last = dbmem.last_prefix;
    // On the first call both last_prefix and prefix_count are 0, and the comparison of the two
    // keeps the empty table from being looked at. When the hint does not match, the search starts
    // at row 0 and either finds the prefix or ends at prefix_count, which means it is new.
    int32_t i = last < dbmem.prefix_count && std::strcmp(dbmem.prefix[last].prefix, prefix) == 0 ? last : 0;
    while (i < dbmem.prefix_count && std::strcmp(dbmem.prefix[i].prefix, prefix) != 0)
        ++i;
    if (i == dbmem.prefix_count) {
        if (i < DBMEM_PREFIX_ROWS)
            ++dbmem.prefix_count;
        else
            i = DBMEM_PREFIX_ROWS - 1;
    }
    // As in Count_usage, the last row of a full table collects all further prefixes and shows the
    // newest of them.
    std::memcpy(dbmem.prefix[i].prefix, prefix, sizeof prefix);
    Add_parm(dbmem.prefix[i].sums, def, size);
    dbmem.last_prefix = i;
}

void Compute_db_memory()
{
    // Without this a second DBMEM would add its sums to those of the first. It also sets the row
    // counts and the last_prefix hint back to 0.
    std::memset(&dbmem, 0, sizeof dbmem);
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const PARM_DEF& def = parm_def[row];
        const int32_t size = Parm_size(row);
        Count_usage(def, size);
        Count_prefix(def, Db_parm_name(row), size);
        // A parameter counts with its full size under each of its dimensions: 400 bytes with two
        // dimensions add 400 to both kinds, or twice to one kind when the two are equal. One
        // without dimensions appears in none of these rows.
        for (int32_t n = 0; n < def.num_dims && n < DB_DIMS_MAX; ++n)
            Add_parm(dbmem.dim[Dim_kind_of(def, n)], def, size);
    }
}

// Leaves parms out, because the TOTAL lines show only the four memory columns.
void Add_sums(MEM_SUMS& total, const MEM_SUMS& s)
{
    total.dram += s.dram;
    total.simple_sram += s.simple_sram;
    total.managed_sram += s.managed_sram;
    total.flash += s.flash;
}

// A byte count per entry of a dimension; a dimension of no entries shows 0.
int32_t Per_entry(int32_t bytes, int32_t entries) { return entries > 0 ? bytes / entries : 0; }

bool Dbmem_cmd(TEXT_READER*)
{
    Print_db_memory_tables();
    return true;
}

// ---------------------------------------------------------------------------------------------
// PVAL

constexpr char PVAL_SYNTAX[] =
    "Syntax:  PVAL  param_range  [hdr_cols]  [outfile]\n"
    "  param_range:  \"nnnn\" or \"nnnn-nnnn\" or pnumfile\n"
    "  (pnumfile contains parameter numbers, one per row)\n"
    "  hdr_cols:     row 1 cols to show (0-40; default=40)\n"
    "  outfile:      default is \".\\pval.txt\"\n"
    "  (posted text is appended if outfile already exists)";
constexpr char PVAL_DEFAULT_FILE[] = "./pval.txt";
constexpr int32_t PVAL_RANGE_LEN = 9;       // "nnnn-nnnn"
// The index of the dash and also the number of digits on either side of it.
constexpr int32_t PVAL_RANGE_DASH = 4;
// A longer token in this place is taken as the outfile, not as a column count.
constexpr int32_t PVAL_HDR_COLS_TOKEN_MAX = 2;
constexpr int32_t PVAL_MISTYPED_RANGE_LEN = 4;

TEXT_READER pnum_reader;   // the pnumfile (large: kept out of the stack)

// True for a length of 0; the caller must keep len within the text.
bool All_digits(const char* s, int32_t len)
{
    for (int32_t i = 0; i < len; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Writes one page and the line breaks that leave exactly one empty line after it.
int32_t Write_pval_page(FILE_HANDLE out, int32_t pnum, int32_t hdr_cols)
{
    // PVAL passes its own array of ones where BROWSEPARAM passes alt_browse_dim, so its pages do
    // not depend on the dimension entries chosen for browsing.
    int32_t all_ones[WATCH_KIND_COUNT];
    for (int32_t& d : all_ones)
        d = 1;
    Svc_param_browser(temp_buf, -1, "Param:", pnum, 10000, 4000, TEMP_BUF_SIZE, all_ones);
    const char* page = temp_buf;
    int32_t len = static_cast<int32_t>(std::strlen(page));
    int32_t written = 0;
    // Shortens only the first row. With hdr_cols 10 and a first row of 35 characters, 10 are
    // written and page moves on to the line break, so the rows below follow unchanged. The default
    // count or a larger one leaves the first row whole, whatever its length.
    if (hdr_cols < PVAL_HDR_COLS_DEFAULT) {
        const char* eol = std::strchr(page, '\n');
        const int32_t row = eol ? static_cast<int32_t>(eol - page) : len;
        written += File_write(out, page, row < hdr_cols ? row : hdr_cols);
        page += row;
        len -= row;
    }
    written += File_write(out, page, len);
    const int32_t all = static_cast<int32_t>(std::strlen(temp_buf));
    // Looks at temp_buf from its start, since page and len may have moved past the first row. A
    // page ending in "abc" gets two line breaks, "abc\n" gets one and "abc\n\n" none; the length
    // tests keep a very short page from being read before its start.
    const char* ending = all >= 2 && temp_buf[all - 1] == '\n' && temp_buf[all - 2] == '\n' ? ""
                         : all >= 1 && temp_buf[all - 1] == '\n'                          ? "\n"
                                                                                          : "\n\n";
    File_write(out, ending, static_cast<int32_t>(std::strlen(ending)));
    return written;
}

// Takes the pnumfile handle so that a refusal after the file was opened also closes it. The result
// is false, so callers can return it directly.
bool Pval_refuse(FILE_HANDLE pnumfile)
{
    if (pnumfile != FILE_NO_HANDLE)
        File_close(pnumfile);
    Sess_stop_box("%s", PVAL_SYNTAX);
    return false;
}

// Works through all arguments before the outfile is opened, so a refused command neither creates
// nor touches it. From there on, both ways of naming parameters share the page step below.
bool Pval_cmd(TEXT_READER* reader)
{
    char range[FILE_PATH_MAX + 1];
    std::snprintf(range, sizeof range, "%s", Text_next_token(reader));
    const int32_t range_len = static_cast<int32_t>(std::strlen(range));
    int32_t first = 0, last = 0;
    FILE_HANDLE pnumfile = FILE_NO_HANDLE;
    int32_t error = 0;
    if (range_len == 0)
        return Pval_refuse(pnumfile);
    // Only the exact nine-character form is a range: "0100-0250" gives 100 to 250. Any other shape
    // goes to the branch below, as a single number or else as the name of a pnumfile.
    if (range_len == PVAL_RANGE_LEN && range[PVAL_RANGE_DASH] == '-' && All_digits(range, PVAL_RANGE_DASH) &&
        All_digits(range + PVAL_RANGE_DASH + 1, PVAL_RANGE_DASH)) {
        // The zero fill supplies the NUL after the four copied digits; the second half ends at the
        // NUL of range itself.
        char a[PVAL_RANGE_DASH + 1] = {};
        std::memcpy(a, range, PVAL_RANGE_DASH);
        first = Sess_int(a, &error);
        last = Sess_int(range + PVAL_RANGE_DASH + 1, &error);
    } else {
        first = last = Sess_int(range, &error);
        if (error) {
            // A number too wide for 32 bits, such as 99999999999, is a mistyped parameter number
            // and is refused here instead of being tried as a file name.
            if (Sess_int_too_wide(range))
                return Pval_refuse(pnumfile);
            pnumfile = File_open(range, FILE_RDONLY, 0);
            if (pnumfile == FILE_NO_HANDLE) {
                Sess_stop_box("Cannot open pnumfile: %s", range);
                return false;
            }
            first = last = PVAL_PNUMFILE_MARK;
        }
    }
    // The limits apply to typed numbers only. With a pnumfile first and last hold just the mark,
    // and the numbers in the file are sifted one by one later.
    if (pnumfile == FILE_NO_HANDLE &&
        (error || first < PVAL_PNUM_FIRST || last > PVAL_PNUM_LAST || first > last))
        return Pval_refuse(pnumfile);

    int32_t hdr_cols = PVAL_HDR_COLS_DEFAULT;
    char outfile[FILE_PATH_MAX + 1];
    std::snprintf(outfile, sizeof outfile, "%s", PVAL_DEFAULT_FILE);
    const char* token = Text_next_token(reader);
    const int32_t token_len = static_cast<int32_t>(std::strlen(token));
    // In "PVAL 1000 20 out.txt" the 20 becomes the column count and out.txt is fetched as the next
    // token. A short token that is no number, such as "ab", stays in token and is used as the
    // outfile name.
    if (token_len >= 1 && token_len <= PVAL_HDR_COLS_TOKEN_MAX) {
        int32_t bad = 0;
        const int32_t cols = Sess_int(token, &bad);
        if (!bad) {
            if (cols < 0)
                return Pval_refuse(pnumfile);   // a negative count would cut the row before its start
            hdr_cols = cols;
            token = Text_next_token(reader);
        }
    }
    if (token[0]) {
        const int32_t len = static_cast<int32_t>(std::strlen(token));
        // A name that is too long would be cut by the copy below and lead to another file. Four
        // digits here are most likely the second half of a range typed with a blank, as in "PVAL
        // 1000 1200", and would otherwise become a file named 1200.
        if (len > FILE_PATH_MAX || (len == PVAL_MISTYPED_RANGE_LEN && All_digits(token, len)))
            return Pval_refuse(pnumfile);
        std::snprintf(outfile, sizeof outfile, "%s", token);
        if (Text_next_token(reader)[0])
            return Pval_refuse(pnumfile);
    }

    const FILE_HANDLE out = File_open(outfile, FILE_WRONLY | FILE_APPEND | FILE_CREAT, FILE_PERM_RW);
    if (out == FILE_NO_HANDLE) {
        if (pnumfile != FILE_NO_HANDLE)
            File_close(pnumfile);
        Sess_stop_box("Cannot open or create outfile: %s", outfile);
        return false;
    }
    // Only chooses between "appended" and "written" in the closing message; the append flag
    // already keeps the earlier text.
    const bool had_text = File_seek(out, 0, FILE_SEEK_END) > 0;

    int32_t pages = 0;
    // Numbers without a definition are skipped silently, so a range may span gaps and pages counts
    // only the parameters that were written.
    const auto page = [&](int32_t pnum) {
        if (Db_parm_index(pnum) < 0)
            return;
        Write_pval_page(out, pnum, hdr_cols);
        ++pages;
    };
    if (pnumfile != FILE_NO_HANDLE) {
        Text_reader_init(&pnum_reader, pnumfile, nullptr);
        pnum_reader.mode = TEXT_MODE_EXTENDED;
        // Only the first word of each line counts. Empty lines and words that are no number are
        // passed over without a message.
        while (Text_read_line(&pnum_reader)) {
            const char* word = Text_next_token(&pnum_reader);
            if (!word[0])
                continue;
            int32_t bad = 0;
            const int32_t pnum = Parse_int(word, &bad);
            if (!bad)
                page(pnum);
        }
        File_close(pnumfile);
    } else {
        for (int32_t pnum = first; pnum <= last; ++pnum)
            page(pnum);
    }
    File_close(out);
    PcPrintf("values for %d parameter%s %s to %s\n", pages, pages == 1 ? "" : "s",
             had_text ? "appended" : "written", outfile);
    return true;
}

// ---------------------------------------------------------------------------------------------
// PMEM

constexpr char PMEM_DEFAULT_FILE[] = "./pmem.txt";
// The size given to snprintf for one line, its NUL included, and the room that must be left before
// another line is begun.
constexpr int32_t PMEM_LINE_MAX = 160;

bool Pmem_cmd(TEXT_READER* reader)
{
    const char* name = Text_next_token(reader);
    char file[FILE_PATH_MAX + 1];
    std::snprintf(file, sizeof file, "%s", name[0] ? name : PMEM_DEFAULT_FILE);
    // The length is tested before the next token is read, and a name that the copy above had to
    // cut is refused, so no file with a shortened name is created.
    if (std::strlen(name) > FILE_PATH_MAX || Text_next_token(reader)[0]) {
        Sess_stop_box("Syntax:  PMEM  [filename]");
        return false;
    }
    // Replaces an earlier report, whereas PVAL appends to its file.
    const FILE_HANDLE out = File_create_trunc(file, FILE_WRONLY);
    if (out == FILE_NO_HANDLE) {
        Sess_stop_box("Cannot create file: %s", file);
        return false;
    }
    // The lines are gathered in the scratch buffer and written in one go.
    int32_t used = 0;
    // Stops early when less than a full line of room is left, so the report then ends with a
    // complete line instead of overrunning temp_buf.
    for (int32_t row = 0; row < PARM_DEF_COUNT && used + PMEM_LINE_MAX < TEMP_BUF_SIZE; ++row) {
        const PARM_DEF& def = parm_def[row];
        const char* dims[DB_DIMS_MAX];
        // A dimension that the parameter lacks shows as "*" here, while SEARCH prints the name of
        // kind 0 for it.
        for (int32_t n = 0; n < DB_DIMS_MAX; ++n)
            dims[n] = n < def.num_dims ? dim_kind[Dim_kind_of(def, n)].name : "*";
        used += std::snprintf(temp_buf + used, PMEM_LINE_MAX, "%6d  %c%c  %-7.7s  %4d  %-5.5s  %-5.5s  %-5.5s  %s\n",
                              Parm_size(row), Db_memory_letter(def), Db_storage_letter(def), Type_name(def),
                              def.pnum, dims[0], dims[1], dims[2], Db_parm_name(row));
        // snprintf returns the length a line would have needed, not what it stored, so the cap
        // keeps the next write position and the final length inside the buffer.
        if (used > TEMP_BUF_SIZE - 1)
            used = TEMP_BUF_SIZE - 1;
    }
    // A short write counts as a failure too. The file is closed before the result is looked at, so
    // both outcomes leave no open handle.
    const bool ok = File_write(out, temp_buf, used) == used;
    File_close(out);
    if (!ok) {
        Sess_stop_box("Cannot create file: %s", file);
        return false;
    }
    PcPrintf("parameter memory info written to %s\n", file);
    return true;
}

// ---------------------------------------------------------------------------------------------
// SEARCH

constexpr int32_t SEARCH_TEXT_MAX = 64;

// Matches the typed text anywhere in a name. Only the typed text is lowered; the names are
// compared as they stand. An empty text is found in every name, so SEARCH without an argument
// lists the whole table, and finding nothing still counts as success.
bool Search_cmd(TEXT_READER* reader)
{
    char wanted[SEARCH_TEXT_MAX + 1];
    std::snprintf(wanted, sizeof wanted, "%s", Text_next_token(reader));
    Str_lower(wanted);
    int32_t found = 0;
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const char* name = Db_parm_name(row);
        if (!std::strstr(name, wanted))
            continue;
        const PARM_DEF& def = parm_def[row];
        PcPrintf("%d %c%c %-30.30s %-5.5s %-5.5s %-5.5s %11d %11d %11d\n", def.pnum, Db_memory_letter(def),
                 Db_storage_letter(def), name, dim_kind[Dim_kind_of(def, 0)].name,
                 dim_kind[Dim_kind_of(def, 1)].name, dim_kind[Dim_kind_of(def, 2)].name, def.min_value,
                 def.max_value, def.default_value);
        ++found;
    }
    if (!found)
        PcPrintf("Nothing found\n");
    return true;
}

// ---------------------------------------------------------------------------------------------
// BROWSEPARAM, LISTPARAM, LISTSCREEN

constexpr int32_t LISTING_LINES = 10000;   // no line limit on the console
constexpr int32_t LISTING_WIDTH = 4000;

// The second half of the three listing commands: each fills temp_buf and then comes here to print
// it.
bool Print_listing()
{
    // Ends the text inside the buffer even if the listing filled it completely, so strlen cannot
    // run past the end.
    temp_buf[TEMP_BUF_SIZE - 1] = '\0';
    Print_long_text(temp_buf, static_cast<int32_t>(std::strlen(temp_buf)));
    PcPrintf("\n");
    return true;
}

// This command and the two after it ignore typed arguments; what they show is chosen by the
// alt_browse globals.
bool Browseparam_cmd(TEXT_READER*)
{
    Svc_param_browser(temp_buf, -1, "Browse param", alt_browse_pnum, LISTING_LINES, LISTING_WIDTH, TEMP_BUF_SIZE,
                      alt_browse_dim);
    return Print_listing();
}

bool Listparam_cmd(TEXT_READER*)
{
    Svc_db_table_dump(temp_buf, nullptr, alt_browse_pnum, LISTING_LINES, TEMP_BUF_SIZE);
    return Print_listing();
}

bool Listscreen_cmd(TEXT_READER*)
{
    Svc_screen_dump(temp_buf, -1, alt_browse_snum, LISTING_LINES, TEMP_BUF_SIZE);
    return Print_listing();
}

// ---------------------------------------------------------------------------------------------
// VIEWNUM, VIEWSTR, VIEW

void View_replacements(char* s)
{
    // One character replaces one, so the text is changed in place and keeps its length.
    for (; *s; ++s) {
        if (*s == '_')
            *s = ' ';
        else if (*s == '|')
            *s = '\n';
    }
}

// Serves VIEWNUM and VIEWSTR, which differ in the kind of conversion allowed and in how the
// argument is read. Nothing reaches the view until the position, the format and the number of
// tokens have all been accepted.
bool View_write_cmd(TEXT_READER* reader, bool text)
{
    const char* syntax = text ? "VIEWSTR row col fmtstr [str] ('_'=>' ', '|'=>'\\n')"
                              : "VIEWNUM row col fmtstr [int] ('_'=>' ', '|'=>'\\n')";
    // Two flags, because Sess_next_int overwrites its error on each call; with one flag a good
    // column would hide a bad row.
    int32_t bad_row = 0, bad_col = 0;
    const int32_t row = Sess_next_int(reader, &bad_row);
    const int32_t col = Sess_next_int(reader, &bad_col);
    char format[ALT_VIEW_WRITE_MAX + 1];
    std::snprintf(format, sizeof format, "%s", Text_next_token(reader));
    View_replacements(format);
    char argument[ALT_VIEW_WRITE_MAX + 1];
    std::snprintf(argument, sizeof argument, "%s", Text_next_token(reader));
    const bool extra = Text_next_token(reader)[0] != '\0';
    // The typed text is a format only with at most one conversion of the argument's kind (no %c).
    if (bad_row || bad_col || extra || !Format_takes(format, text ? 's' : 'i')) {
        Sess_stop_box("%s", syntax);
        return false;
    }
    char out[ALT_VIEW_WRITE_MAX + 1];
    if (text) {
        View_replacements(argument);
        Format_phrase_text(out, sizeof out, format, argument);
    } else {
        // The number is optional and a bad one is not refused: "VIEWNUM 1 2 %d" writes 0, because
        // the empty token counts as an error.
        int32_t bad = 0;
        int32_t value = Sess_int(argument, &bad);
        if (bad)
            value = 0;
        Format_phrase_int(out, sizeof out, format, value);
    }
    Alt_view_write(row, col, out);
    return true;
}

bool Viewnum_cmd(TEXT_READER* reader) { return View_write_cmd(reader, false); }
bool Viewstr_cmd(TEXT_READER* reader) { return View_write_cmd(reader, true); }

constexpr char VIEW_RULE[] = "-------------------------------------\n";

bool View_cmd(TEXT_READER* reader)
{
    const char* token = Text_next_token(reader);
    int32_t offset = 0;
    if (token[0]) {
        int32_t bad = 0;
        offset = Sess_int(token, &bad);
        if (bad || Text_next_token(reader)[0]) {
            Sess_stop_box("Syntax:  VIEW  [offset]");
            return false;
        }
    }
    if (offset < 0)
        offset = 0;
    // The stored length is brought into 0 to ALT_VIEW_BUF_MAX for the printing below, while the
    // "len" line shows alt_view_len as it is.
    int32_t len = alt_view_len;
    if (len < 0)
        len = 0;
    if (len > ALT_VIEW_BUF_MAX)
        len = ALT_VIEW_BUF_MAX;
    // Sets the byte behind the longest text, so the strlen below ends within the buffer.
    alt_view_buf[ALT_VIEW_BUF_MAX] = '\0';
    PcPrintf("%s", VIEW_RULE);
    PcPrintf("View Buffer, starting at offset %d\n", offset);
    PcPrintf("len      = %d\nstrlen() = %d\n", alt_view_len, static_cast<int>(std::strlen(alt_view_buf)));
    PcPrintf("%s", VIEW_RULE);
    // An offset at or past the end prints only the heading and the rules.
    if (offset < len) {
        // The text may end before the stored length: with len 50 and offset 20 at most 30
        // characters are looked at, and the first NUL among them ends the output.
        const int32_t text_len = static_cast<int32_t>(strnlen(alt_view_buf + offset, len - offset));
        Print_long_text(alt_view_buf + offset, text_len);
    }
    PcPrintf("%s", VIEW_RULE);
    return true;
}

// ---------------------------------------------------------------------------------------------
// RGB

constexpr char RGB_SYNTAX[] =
    "Syntax:  RGB  Red#  Green#  Blue#  ScrnAttr\n"
    "    where ScrnAttr is one of:\n"
    "      BGMMI BGALT\n"
    "      FGMMI FGALT";

struct RGB_TARGET {
    const char* name;
    // Points at the live colour setting, which RGB overwrites directly.
    COLORREF* colour;
};
const RGB_TARGET RGB_TARGETS[] = {
    {"BGMMI", &crBgMmi}, {"FGMMI", &crFgMmi}, {"BGALT", &crBgAlt}, {"FGALT", &crFgAlt}};

constexpr uint32_t COLOUR_BYTE = 0xFF;

bool Rgb_cmd(TEXT_READER* reader)
{
    int32_t bad = 0;
    // Red, green and blue in the order typed. They are packed with red in the lowest byte, as
    // COLORREF expects: 255 128 0 becomes 0x0080FF.
    uint32_t part[3];
    for (uint32_t& p : part) {
        int32_t e = 0;
        // Only the low eight bits count, so 300 becomes 44 and -1 becomes 255 without a refusal.
        p = static_cast<uint32_t>(Sess_next_int(reader, &e)) & COLOUR_BYTE;
        // Collects the errors while all three numbers are still read, so the attribute is taken
        // from the fourth token even after a bad number.
        bad |= e;
    }
    const char* attr = Text_next_token(reader);
    COLORREF* target = nullptr;
    // A name that matches no row leaves target null, which is refused together with bad numbers
    // before any colour changes.
    for (const RGB_TARGET& t : RGB_TARGETS)
        if (Sess_same_word(attr, t.name))
            target = t.colour;
    if (bad || !target) {
        // The result stays true: a script goes on after a mistyped colour.
        Sess_stop_box("%s", RGB_SYNTAX);
        return true;
    }
    *target = part[0] | (part[1] << 8) | (part[2] << 16);
    // The new colour must be stored before this point, since the scheme and the backgrounds are
    // renewed from here on.
    Apply_lcd_colour_scheme();
    lcd.full_redraw = 1;
    Refresh_main_background();
    Refresh_session_background();
    return true;
}

// ---------------------------------------------------------------------------------------------
// GARBAGECOLLECT, CANCELALTMODE, HISTAUTOCONFIG

bool Garbage_collect_cmd(TEXT_READER*)
{
    Db_heap_compact();
    return true;
}

bool Cancel_alt_mode_cmd(TEXT_READER*)
{
    Display_reset_home();   // the MMI's Cancel_alt_mode
    return true;
}

bool Hist_autoconfig_cmd(TEXT_READER* reader)
{
    const char* token = Text_next_token(reader);
    // A missing argument is an error from the start; otherwise Sess_int sets the flag.
    int32_t bad = token[0] == '\0';
    // Compared as an unsigned number: a negative count asks for the longest interval.
    const uint32_t seconds = bad ? 0 : static_cast<uint32_t>(Sess_int(token, &bad));
    if (bad || Text_next_token(reader)[0]) {
        Sess_stop_box("Syntax:  HISTAUTOCONFIG  seconds");
        return false;
    }
    // Remains when the request is below every interval in the table, as with 0 seconds, so the
    // shortest listed rate is used instead of a refusal.
    int32_t rate = 1;
    // Goes from the highest index down and stops at the first interval that is not above the
    // request. If the table held 10, 30 and 60, a request for 45 would give 30.
    for (int32_t r = HIST_DISPLAY_RATE_MAX; r >= 1; --r) {
        if (sample_rates[r] <= seconds) {
            rate = r;
            break;
        }
    }
    Hist_cmd_autoconfig(rate, static_cast<int32_t>(Time_to_seconds()));
    // Reports the interval chosen from the table, which can differ from the number typed.
    PcPrintf("History Auto Configured for samples every %d seconds\n", static_cast<int>(sample_rates[rate]));
    return true;
}

// The working tables and the pnumfile reader hold nothing between commands.
void Sess_inspect_reset()
{
    std::memset(&dbmem, 0, sizeof dbmem);
    std::memset(&pnum_reader, 0, sizeof pnum_reader);
    // Set after the clearing, so the idle reader holds the no-file mark and not a handle value of
    // 0.
    pnum_reader.file = FILE_NO_HANDLE;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/sess_inspect", Sess_inspect_reset};

}  // namespace

// Counts everything afresh on each call. Every parameter falls into exactly one usage row and one
// prefix row, and full tables still collect the rest, so the totals of the first two tables agree.
void Print_db_memory_tables()
{
    Compute_db_memory();

    MEM_SUMS total{};
    PcPrintf("Memory by usage code:\n"
             "-----------------------------------------\n"
             "                   Simple  Managed\n"
             "UC  Parms    DRAM    SRAM    SRAM   Flash\n"
             "--  -----  ------  ------  ------  ------\n");
    for (int32_t i = 0; i < dbmem.usage_count; ++i) {
        const USAGE_ROW& r = dbmem.usage[i];
        PcPrintf("%c%c%7d%8d%8d%8d%8d\n", r.code[0], r.code[1], r.sums.parms, r.sums.dram, r.sums.simple_sram,
                 r.sums.managed_sram, r.sums.flash);
        Add_sums(total, r.sums);
    }
    PcPrintf("           ------  ------  ------  ------\nTOTAL:   %8d%8d%8d%8d\n\n", total.dram, total.simple_sram,
             total.managed_sram, total.flash);

    // Starts again from zero, or the prefix total would include the usage total.
    total = MEM_SUMS{};
    PcPrintf("Memory by name prefix:\n"
             "-------------------------------------------\n"
             "                     Simple  Managed\n"
             "Name  Parms    DRAM    SRAM    SRAM   Flash\n"
             "----  -----  ------  ------  ------  ------\n");
    for (int32_t i = 0; i < dbmem.prefix_count; ++i) {
        const PREFIX_ROW& r = dbmem.prefix[i];
        PcPrintf("%s%7d%8d%8d%8d%8d\n", r.prefix, r.sums.parms, r.sums.dram, r.sums.simple_sram,
                 r.sums.managed_sram, r.sums.flash);
        Add_sums(total, r.sums);
    }
    PcPrintf("             ------  ------  ------  ------\nTOTAL:     %8d%8d%8d%8d\n\n", total.dram,
             total.simple_sram, total.managed_sram, total.flash);

    PcPrintf("Memory by dimension:\n"
             "-----------------------------------------------------------------------\n"
             "       Dimen                 Simple   Simple   Managed  Managed\n"
             "Dimen    Len  Parms    DRAM    SRAM  SRAM-per    SRAM  SRAM-per   Flash\n"
             "-----  -----  -----  ------  ------  --------  ------  --------  ------\n");
    // Has no TOTAL line, because a parameter with several dimensions is counted in more than one
    // place here.
    for (int32_t k = 0; k < DIM_KIND_COUNT; ++k) {
        const MEM_SUMS& s = dbmem.dim[k];
        const int32_t len = dim_kind[k].count;
        // The per-entry columns divide in whole numbers: 1000 bytes over 32 entries show as 31.
        PcPrintf("%-5.5s%7d%7d%8d%8d%10d%8d%10d%8d\n", dim_kind[k].name, len, s.parms, s.dram, s.simple_sram,
                 Per_entry(s.simple_sram, len), s.managed_sram, Per_entry(s.managed_sram, len), s.flash);
    }
}

// The command bodies above are local to their namespace; these functions give them names that can
// be called from elsewhere and pass the result on unchanged.
bool Sess_dbmem(TEXT_READER* reader) { return Dbmem_cmd(reader); }
bool Sess_pval(TEXT_READER* reader) { return Pval_cmd(reader); }
bool Sess_pmem(TEXT_READER* reader) { return Pmem_cmd(reader); }
bool Sess_search(TEXT_READER* reader) { return Search_cmd(reader); }
bool Sess_browseparam(TEXT_READER* reader) { return Browseparam_cmd(reader); }
bool Sess_listparam(TEXT_READER* reader) { return Listparam_cmd(reader); }
bool Sess_listscreen(TEXT_READER* reader) { return Listscreen_cmd(reader); }
bool Sess_viewnum(TEXT_READER* reader) { return Viewnum_cmd(reader); }
bool Sess_viewstr(TEXT_READER* reader) { return Viewstr_cmd(reader); }
bool Sess_view(TEXT_READER* reader) { return View_cmd(reader); }
bool Sess_rgb(TEXT_READER* reader) { return Rgb_cmd(reader); }
bool Sess_garbagecollect(TEXT_READER* reader) { return Garbage_collect_cmd(reader); }
bool Sess_cancelaltmode(TEXT_READER* reader) { return Cancel_alt_mode_cmd(reader); }
bool Sess_histautoconfig(TEXT_READER* reader) { return Hist_autoconfig_cmd(reader); }
