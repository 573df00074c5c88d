// Session commands that inspect the database and the service view, run through the interpreter
// as a user types them: the memory tables, the parameter pages and memory map written to files,
// the name search, the service view's text log, the LCD colours and the history set-up.
#include "db/dbinfo.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/startup/dbload.h"
#include "db/dbmem.h"
#include "db/dbver.h"
#include "kernel/kvars.h"
#include "db/dbtypes.h"
#include "db/histcommon.h"
#include "db/parmdef.h"
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "Mmi/altview.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/watch.h"
#include "tests/support/db_fixture.h"
#include "win/sess_inspect.h"
#include "win/session.h"
#include "win/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// The display's views: the normal MMI and the service view.
constexpr uint32_t VIEW_MMI = 0, VIEW_SERVICE = 1;
// Texts of the message boxes shown since the last clear, in order. The list is shared by the tests
// in this file, so SetUp empties it, and loops that expect one box per command clear it before
// each run.
std::vector<std::string> boxes;

// Answers IDOK at once, so a command that shows a box goes on without a user. Only the text is
// kept; the flags and the title are dropped.
int Record_box(HOST_WINDOW, uint32_t, const char*, const char* text)
{
    boxes.emplace_back(text);
    return IDOK;
}

// Splits at '\n' and drops it. A final line that ends in '\n' adds no empty entry after it:
// "a\n\nb\n" gives "a", "" and "b". The size therefore equals the number of printed lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Gives each test a freshly built database and a temporary directory as the working directory.
// Commands that write to default names such as ./pmem.txt therefore leave their files there, and
// Read() and Exists() find them by relative name. TearDown undoes both.
class SessInspect : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        boxes.clear();
        Host_set_message_box(Record_box);
        // A stored database of this build, as the start-up leaves it: the pages show its rows.
        Db_store_reset();
        std::memset(&db_memory, 0, sizeof db_memory.sram);
        sram.size = DB_MEMORY_SIZE;
        Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
        Sram_hdr_init(nullptr, true);
        Db_layout_build();
        // Access is opened only after the header and the layout have been built; TearDown closes
        // it again.
        ok_to_access_db = 1;
        // mkdtemp replaces the six X in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/qz_sess_inspect_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The old directory is noted before the change, because TearDown has to go back to it by
        // an absolute path.
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        // The process leaves the temporary directory before it is deleted; otherwise the next test
        // would start in a working directory that no longer exists.
        EXPECT_EQ(chdir(old_dir), 0);
        Host_set_message_box(nullptr);
        std::system(("rm -rf " + dir).c_str());
        Db_store_reset();
        ok_to_access_db = 0;
        QzDbTest::TearDown();
    }
    // Runs the text as a session script and returns the interpreter's result. The script is copied
    // into a zero-ended buffer of its own, so whatever happens to that buffer leaves the caller's
    // string alone.
    static bool Run(const std::string& script)
    {
        std::vector<char> text(script.begin(), script.end());
        text.push_back('\0');
        return Run_session_script(0, text.data());
    }
    // Binary mode keeps CR LF as two bytes, which the line-end checks rely on. A file that cannot
    // be opened reads as an empty string.
    static std::string Read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static bool Exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }
    std::string dir;
    char old_dir[4096] = "";
};

// The bytes a definition row takes.
int32_t Size_of(int32_t row) { return static_cast<int32_t>(parm_def[row].elem_size * Db_parm_elements(row)); }
}  // namespace

// Works out the expected totals from the definition table first, then parses the printed tables
// and compares. Nothing is hard-coded, so added or removed parameters do not break the test as
// long as the column widths stay.
TEST_F(SessInspect, DbmemPrintsThreeTablesWhoseTotalsAreTheSizes)
{
    int64_t dram = 0, simple = 0, managed = 0, flash = 0;
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const uint8_t s = parm_def[row].store_class;
        const int32_t size = Size_of(row);
        // A row with STORC_S counts as simple only; the continue keeps it out of the dram sum.
        if (s & STORC_S) {
            simple += size;
            continue;
        }
        // All the other rows go into dram. Managed and flash are parts of that sum and not
        // additions to it, and a row with both bits counts as managed.
        dram += size;
        if (s & STORC_HEAP)
            managed += size;
        else if (s & STORC_FLASH)
            flash += size;
    }
    // Console() hands over the output gathered so far and empties it, so this call discards
    // leftovers and the next one returns the command's output alone.
    Console();
    ASSERT_TRUE(Run("DBMEM"));
    const std::vector<std::string> lines = Lines(Console());
    EXPECT_TRUE(boxes.empty());

    // The rows of each table lie between its "--" rule and its total (or the end).
    const auto rows_after = [&](const std::string& heading) {
        auto at = std::find(lines.begin(), lines.end(), heading);
        EXPECT_NE(at, lines.end()) << heading;
        // The rule wanted here starts with "--" and has two blanks somewhere in it, which tells a
        // rule broken into columns from an unbroken line of dashes. rfind with position 0 is a
        // plain "starts with" test.
        at = std::find_if(at, lines.end(), [](const std::string& l) { return l.rfind("--", 0) == 0 && l.find("  ") != std::string::npos; });
        std::vector<std::string> rows;
        // Starts below the rule and stops at an empty line, at a line containing "------" or at
        // the end of the output, so the total line is not taken for a row.
        for (++at; at != lines.end() && !at->empty() && at->find("------") == std::string::npos; ++at)
            rows.push_back(*at);
        return rows;
    };
    const std::vector<std::string> usage = rows_after("Memory by usage code:");
    const std::vector<std::string> prefix = rows_after("Memory by name prefix:");
    const std::vector<std::string> dims = rows_after("Memory by dimension:");
    EXPECT_GE(usage.size(), 2u);
    EXPECT_LE(usage.size(), static_cast<size_t>(DBMEM_USAGE_ROWS));
    EXPECT_GE(prefix.size(), 20u);
    EXPECT_LE(prefix.size(), static_cast<size_t>(DBMEM_PREFIX_ROWS));
    EXPECT_EQ(dims.size(), static_cast<size_t>(DIM_KIND_COUNT));

    // Every definition is counted once in the first two tables: their parameter counts add up to
    // the table's row count, and the totals are the sums of the sizes.
    char expected[80];
    // The two total lines differ only in the blanks after the colon. The label takes 9 characters
    // here, the 2 of the code plus the 7 of the count column, and 11 in the second table, whose
    // name part is two wider.
    std::snprintf(expected, sizeof expected, "TOTAL:   %8d%8d%8d%8d", static_cast<int>(dram), static_cast<int>(simple),
                  static_cast<int>(managed), static_cast<int>(flash));
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    std::snprintf(expected, sizeof expected, "TOTAL:     %8d%8d%8d%8d", static_cast<int>(dram),
                  static_cast<int>(simple), static_cast<int>(managed), static_cast<int>(flash));
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    int32_t counted = 0;
    // In the usage table the count stands in the 7 characters after the two-character code.
    for (const std::string& r : usage)
        counted += std::atoi(r.substr(2, 7).c_str());
    EXPECT_EQ(counted, PARM_DEF_COUNT);
    counted = 0;
    // The count is located from the right end: 39 is its own 7 characters plus four size columns
    // of 8. The name in front of it can then contain anything without upsetting the parse.
    for (const std::string& r : prefix)
        counted += std::atoi(r.substr(r.size() - 39, 7).c_str());
    EXPECT_EQ(counted, PARM_DEF_COUNT);

    // The dimension rows: one per kind in kind order, a parameter counted once per dimension.
    int32_t dim_uses = 0;
    // A parameter with three dimensions adds 3 here, because it appears in the count of three
    // dimension rows.
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
        dim_uses += parm_def[row].num_dims;
    int32_t dim_counted = 0;
    for (size_t k = 0; k < dims.size(); ++k) {
        char name[8];
        std::snprintf(name, sizeof name, "%-5.5s", dim_kind[k].name);
        EXPECT_EQ(dims[k].substr(0, 5), name) << k;
        EXPECT_EQ(std::atoi(dims[k].substr(5, 7).c_str()), dim_kind[k].count) << k;
        dim_counted += std::atoi(dims[k].substr(12, 7).c_str());
    }
    EXPECT_EQ(dim_counted, dim_uses);
}

TEST_F(SessInspect, PmemWritesOneLinePerDefinition)
{
    ASSERT_TRUE(Run("PMEM"));
    EXPECT_EQ(Console(), "parameter memory info written to ./pmem.txt\n");
    const std::string text = Read("pmem.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), PARM_DEF_COUNT);
    // As many CR as LF, and as many of both as there are definitions, shows one text-mode line end
    // per row.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), PARM_DEF_COUNT);   // text mode: CR LF
    // A parameter without dimensions shows "*" for each.
    int32_t row = 0;
    // Looks for the first row without dimensions, since its line can be written out with fixed "*"
    // columns. The assertion after the loop stops the test if there is no such row.
    while (row < PARM_DEF_COUNT && parm_def[row].num_dims != 0)
        ++row;
    ASSERT_LT(row, PARM_DEF_COUNT);
    char line[160];
    std::snprintf(line, sizeof line, "%6d  %c%c  %-7.7s  %4d  *      *      *      %s\r\n", Size_of(row),
                  Db_memory_letter(parm_def[row]), Db_storage_letter(parm_def[row]),
                  db_type_def[parm_def[row].type_row].name, parm_def[row].pnum, Db_parm_name(row));
    EXPECT_NE(text.find(line), std::string::npos) << line;

    // A file name changes only the target: the content must equal that of the default file byte
    // for byte.
    ASSERT_TRUE(Run("PMEM other.txt"));
    EXPECT_EQ(Read("other.txt"), text);
    EXPECT_FALSE(Run("PMEM no/such/dir/x.txt"));
    // The list was not cleared since SetUp, so a size of 1 also shows that the two successful runs
    // raised no box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Cannot create file: no/such/dir/x.txt");
}

TEST_F(SessInspect, PvalWritesPagesAndReportsWrittenThenAppended)
{
    ASSERT_TRUE(Run("PVAL 4900"));
    EXPECT_EQ(Console(), "values for 1 parameter written to ./pval.txt\n");
    const std::string one = Read("pval.txt");
    EXPECT_NE(one.find("Param:"), std::string::npos);
    EXPECT_NE(one.find("syst_hierarchical_nav"), std::string::npos);
    // Exactly one empty line closes the page.
    ASSERT_GE(one.size(), 4u);
    // The last text line's CR LF plus one empty line make these four bytes. The next check looks
    // at the two bytes before them: a further CR LF there would mean a second empty line.
    EXPECT_EQ(one.substr(one.size() - 4), "\r\n\r\n");
    EXPECT_NE(one.substr(one.size() - 6, 2), "\r\n");

    int32_t defined = 0;
    // Db_parm_index is negative for a number without a definition, so the comparison adds 1 for
    // defined numbers only and gaps in the range do not count.
    for (int32_t p = 4900; p <= 4999; ++p)
        defined += Db_parm_index(p) >= 0;
    ASSERT_TRUE(Run("PVAL 4900-4999 20 out.txt"));
    EXPECT_EQ(Console(), "values for " + std::to_string(defined) + " parameters written to out.txt\n");
    const std::string out = Read("out.txt");
    // The first rows are cut to 20 columns (the full row of 4900 is longer).
    ASSERT_GT(one.find("\r\n"), 20u);
    EXPECT_EQ(out.find("\r\n"), 20u);
    EXPECT_EQ(out.substr(0, 20), one.substr(0, 20));
    // The same command on a file that now exists adds to its end. The message changes to
    // "appended" and the content is the first output twice.
    ASSERT_TRUE(Run("PVAL 4900-4999 20 out.txt"));
    EXPECT_EQ(Console(), "values for " + std::to_string(defined) + " parameters appended to out.txt\n");
    EXPECT_EQ(Read("out.txt"), out + out);
    EXPECT_TRUE(boxes.empty());

    // A pnumfile: comments removed, undefined numbers skipped and not counted.
    {
        std::ofstream f("pnums.txt");
        // Number 4941 lies inside a comment that runs over a line end, while 4900 follows the
        // closing mark on the same line and must be read. With 9999 undefined, 1000 and 4900
        // remain: two pages.
        f << "// numbers to dump\n1000\n\n/* 4941\n */ 4900 // the navigation\n9999\n";
    }
    ASSERT_TRUE(Run("PVAL pnums.txt p.txt"));
    EXPECT_EQ(Console(), "values for 2 parameters written to p.txt\n");
    const std::string p = Read("p.txt");
    size_t pages = 0;
    for (size_t at = p.find("Param:"); at != std::string::npos; at = p.find("Param:", at + 1))
        ++pages;
    EXPECT_EQ(pages, 2u);
    ASSERT_TRUE(Run("PVAL 4900 0 q.txt"));
    EXPECT_EQ(Read("q.txt").find("\r\n"), 0u);   // hdr_cols 0: the first row is empty
}

TEST_F(SessInspect, PvalRefusalsShowTheSyntaxAndWriteNothing)
{
    const char* refused[] = {
        "PVAL",                   // no range
        "PVAL 4900 4999",         // a four-digit outfile is a mistyped range
        "PVAL 4999-4900",         // backwards
        "PVAL 999",               // below the parameters
        "PVAL 99999",             // the pnumfile mark typed
        "PVAL 12345",
        "PVAL 4900 -5",           // a negative header width
        "PVAL 4900 -1 x.txt",
        "PVAL 4900 20 x.txt extra",
        "PVAL 99999999999",
    };
    // Only the first line of the box is compared, so the rest of the help text may change freely.
    for (const char* cmd : refused) {
        boxes.clear();
        EXPECT_FALSE(Run(cmd)) << cmd;
        ASSERT_EQ(boxes.size(), 1u) << cmd;
        EXPECT_EQ(boxes[0].rfind("Syntax:  PVAL  param_range  [hdr_cols]  [outfile]\n", 0), 0u) << cmd;
    }
    EXPECT_FALSE(Exists("pval.txt"));
    EXPECT_FALSE(Exists("x.txt"));
    // If the second number of "PVAL 4900 4999" were taken as the outfile, a file of this name
    // would appear.
    EXPECT_FALSE(Exists("4999"));
    boxes.clear();
    // A word that is not a number is taken as the name of a pnumfile, so the message names the
    // file instead of showing the syntax.
    EXPECT_FALSE(Run("PVAL missing.txt"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Cannot open pnumfile: missing.txt");
    boxes.clear();
    EXPECT_FALSE(Run("PVAL 4900 no/such/dir.txt"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Cannot open or create outfile: no/such/dir.txt");
}

TEST_F(SessInspect, SearchIgnoresCaseAndSaysWhenNothingMatched)
{
    Console();
    ASSERT_TRUE(Run("SEARCH RFSG"));
    const std::string upper = Console();
    ASSERT_TRUE(Run("SEARCH rfsg"));
    EXPECT_EQ(Console(), upper);
    ASSERT_TRUE(Run("SEARCH hierarchical_nav"));
    const int32_t row = Db_parm_index(4900);
    // The expected line prints NONE for the second and third dimension and takes the first from
    // dim_kind[0], which holds only for a parameter with exactly one dimension.
    ASSERT_EQ(parm_def[row].num_dims, 1);
    char line[200];
    std::snprintf(line, sizeof line, "4900 %c%c %-30.30s %-5.5s NONE  NONE  %11d %11d %11d\n",
                  Db_memory_letter(parm_def[row]), Db_storage_letter(parm_def[row]), Db_parm_name(row),
                  dim_kind[parm_def[row].dim_kind[0]].name, parm_def[row].min_value, parm_def[row].max_value, parm_def[row].default_value);
    // The whole output is compared, so this also shows that the pattern matched one parameter and
    // no more.
    EXPECT_EQ(Console(), line);
    ASSERT_TRUE(Run("SEARCH no_such_name_anywhere"));
    EXPECT_EQ(Console(), "Nothing found\n");
    // Without a pattern the search lists the entire definition table, one line per row.
    ASSERT_TRUE(Run("SEARCH"));
    EXPECT_EQ(Lines(Console()).size(), static_cast<size_t>(PARM_DEF_COUNT));
}

TEST_F(SessInspect, ViewWritesAreBoundedFormats)
{
    Alt_view_write(-1, -1, "");
    // In the format '|' becomes a line end and '_' a blank. In the next command the argument is
    // converted as well: a_b turns into "a b" and %-6s pads it to six characters.
    ASSERT_TRUE(Run("VIEWNUM 0 0 count=%05d| 42"));
    ASSERT_TRUE(Run("VIEWSTR 0 0 [%-6s] a_b"));
    ASSERT_TRUE(Run("VIEWNUM 0 0 100%%_x%X 255"));
    ASSERT_TRUE(Run("VIEWNUM 0 0 none=%d"));   // a missing number is 0
    EXPECT_EQ(std::string(alt_view_buf, alt_view_len), "count=00042\n[a b   ]100% xFFnone=0");
    EXPECT_TRUE(boxes.empty());

    // Formats that would read or write beyond their one argument, or of the other kind.
    const char* refused[] = {
        "VIEWNUM 0 0 %s%s%n 1", "VIEWNUM 0 0 %n 1",   "VIEWNUM 0 0 %d%d 1", "VIEWNUM 0 0 %s 1",
        "VIEWNUM 0 0 %ld 1",    "VIEWNUM 0 0 %c 65",  "VIEWNUM 0 0 %999d 1", "VIEWSTR 0 0 %d x",
        "VIEWSTR 0 0 %s%s x",   "VIEWSTR 0 0 %p x",   "VIEWSTR 0 0 %",       "VIEWNUM x 0 %d 1",
        "VIEWNUM 0 y %d 1",     "VIEWNUM 0 0 %d 1 2", "VIEWNUM",
    };
    for (const char* cmd : refused) {
        boxes.clear();
        EXPECT_FALSE(Run(cmd)) << cmd;
        ASSERT_EQ(boxes.size(), 1u) << cmd;
        const bool str = std::strncmp(cmd, "VIEWSTR", 7) == 0;
        EXPECT_EQ(boxes[0], str ? "VIEWSTR row col fmtstr [str] ('_'=>' ', '|'=>'\\n')"
                                : "VIEWNUM row col fmtstr [int] ('_'=>' ', '|'=>'\\n')")
            << cmd;
    }
    // The same text as before the loop: a refused command adds nothing to the buffer.
    EXPECT_EQ(std::string(alt_view_buf, alt_view_len), "count=00042\n[a b   ]100% xFFnone=0");

    // VIEW: a negative offset starts at 0; one past the text prints the headers only.
    const std::string rule = "-------------------------------------\n";
    // The length adds up as 12 for "count=00042" with its line end, 8 for "[a b   ]", 8 for "100%
    // xFF" and 6 for "none=0", together 34.
    const std::string head = "len      = 34\nstrlen() = 34\n";
    Console();
    ASSERT_TRUE(Run("VIEW -5"));
    EXPECT_EQ(Console(), rule + "View Buffer, starting at offset 0\n" + head + rule +
                             "count=00042\n[a b   ]100% xFFnone=0" + rule);
    ASSERT_TRUE(Run("VIEW 99999"));
    EXPECT_EQ(Console(), rule + "View Buffer, starting at offset 99999\n" + head + rule + rule);
    // Offset 28 is the first letter of "none=0", so 30 leaves "ne=0". The closing rule follows
    // directly, because no line end is added after the text.
    ASSERT_TRUE(Run("VIEW 30"));
    EXPECT_EQ(Console(), rule + "View Buffer, starting at offset 30\n" + head + rule + "ne=0" + rule);
}

TEST_F(SessInspect, RgbSetsOneColourAndRefusesBadArguments)
{
    // With the MMI view active, a change of crFgMmi must also reach crFg, the colour in use. Both
    // start at the same value, so the copy is visible below.
    lcd.view = VIEW_MMI;
    crFgMmi = crFg = 0xFFFFFF;
    crBgMmi = crBg = 0;
    ASSERT_TRUE(Run("RGB 200 0 0 FGMMI"));
    // Red occupies the lowest byte of the colour, so 200 0 0 is plain 200.
    EXPECT_EQ(crFgMmi, 200u);
    EXPECT_EQ(crFg, 200u);   // the LCD's text is dark red from the next redraw on
    EXPECT_EQ(lcd.full_redraw, 1);
    ASSERT_TRUE(Run("RGB 0 256 513 bgalt"));   // only the low 8 bits count
    // 256 keeps 0 and 513 keeps 1 of their low 8 bits. Blue sits in the third byte, which gives
    // 0x010000. crBg stays 0, since the view being shown is not the one this attribute belongs to.
    EXPECT_EQ(crBgAlt, 0x010000u);
    EXPECT_EQ(crBg, 0u);
    EXPECT_TRUE(boxes.empty());

    for (const char* cmd : {"RGB 200 0 0 XX", "RGB 200 0 FGMMI", "RGB red 0 0 FGMMI", "RGB"}) {
        boxes.clear();
        EXPECT_TRUE(Run(cmd)) << cmd;   // a script goes on
        ASSERT_EQ(boxes.size(), 1u) << cmd;
        EXPECT_EQ(boxes[0].rfind("Syntax:  RGB  Red#  Green#  Blue#  ScrnAttr\n", 0), 0u);
    }
    EXPECT_EQ(crFgMmi, 200u);
    EXPECT_EQ(crFg, 200u);
}

TEST_F(SessInspect, HistAutoconfigTakesTheRateAtOrBelowTheSeconds)
{
    struct CASE {
        const char* seconds;
        const char* printed;
    };
    // 100 falls to 60 and 3600 is met exactly. 0 and 4 lie below the shortest rate and get 5, and
    // -1 gives 86400.
    const CASE cases[] = {{"0", "5"}, {"4", "5"}, {"100", "60"}, {"-1", "86400"}, {"3600", "3600"}};
    for (const CASE& c : cases) {
        Console();
        ASSERT_TRUE(Run(std::string("HISTAUTOCONFIG ") + c.seconds)) << c.seconds;
        EXPECT_EQ(Console(), std::string("History Auto Configured for samples every ") + c.printed + " seconds\n");
    }
    // A missing number, a word in its place and a surplus argument each fail with a single box.
    for (const char* cmd : {"HISTAUTOCONFIG", "HISTAUTOCONFIG ten", "HISTAUTOCONFIG 5 6"}) {
        boxes.clear();
        EXPECT_FALSE(Run(cmd)) << cmd;
        EXPECT_EQ(boxes.size(), 1u) << cmd;
    }
}

TEST_F(SessInspect, ListingsAndActionsRun)
{
    alt_browse_pnum = 4900;
    Console();
    ASSERT_TRUE(Run("BROWSEPARAM"));
    const std::string page = Console();
    EXPECT_EQ(page.rfind("Browse", 0), 0u);
    EXPECT_NE(page.find("syst_hierarchical_nav"), std::string::npos);
    ASSERT_TRUE(Run("LISTPARAM"));
    EXPECT_NE(Console().find("QZC81 Database Table - "), std::string::npos);
    alt_browse_snum = -1;   // the whole list
    ASSERT_TRUE(Run("LISTSCREEN"));
    const std::string screens = Console();
    EXPECT_NE(screens.find("QZC81 Screens - "), std::string::npos);
    EXPECT_GT(screens.size(), 2000u);   // printed whole, in pieces
    EXPECT_EQ(screens.back(), '\n');
    EXPECT_TRUE(Run("GARBAGECOLLECT"));
    // The service view has to be active first, or the command would have nothing to cancel and the
    // check of lcd.view would prove little.
    lcd.view = VIEW_SERVICE;
    lcd.active = &lcd.service;
    EXPECT_TRUE(Run("CANCELALTMODE"));
    EXPECT_EQ(lcd.view, VIEW_MMI);
    EXPECT_TRUE(boxes.empty());
}
