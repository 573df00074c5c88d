// The source usage scanners "DBTXT" and "PHRTXT" on trees made here: the result files against
// reviewed expected files, the scanner's rules case by case, the Session command line during a
// run, ESC, and every limit that ends a run.
#include "win/srcscan.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Mmi/mmiid.h"
#include "Mmi/mminames.h"
#include "Mmi/phrases.h"
#include "db/parmdef.h"
#include "host/host_pump.h"
#include "tests/win/tool_tree.h"
#include "win/session.h"

#ifndef QZ_SOURCE_DIR
// Used when the build passes no path: the screen sources are then looked for relative to the
// working directory of the test program.
#define QZ_SOURCE_DIR "."
#endif
#ifndef QZ_TOOLS_EXPECTED
#define QZ_TOOLS_EXPECTED "."
#endif

namespace {
// Folder of the reviewed result files. A change in the scanners' output that is meant to stay has
// to be made in dbtxt_hits.txt and phrtxt_hits.txt there as well.
const std::string EXPECTED = QZ_TOOLS_EXPECTED;
// The end-to-end runs scan real screen sources from this folder, so an edit of 00-0001.scr or
// 01-0102.scr can change the expected hits too.
const std::string CONTENT = std::string(QZ_SOURCE_DIR) + "/Mmi/content/screens/";

// The lines of a result that are hits: not a key without records, not the empty line between keys.
std::vector<std::string> Hit_lines(const std::string& result)
{
    std::vector<std::string> out;
    for (const std::string& line : Lines_of(result))
        if (!line.empty() && !Has(line, "(no references)"))
            out.push_back(line);
    return out;
}

// Ends each line with a newline, so two lists can be compared as one text and a failure shows them
// whole. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

// The tree of the end-to-end runs: the program in ../WIN, sources in three folders.
const char* const DB_BUILD_TBL = "1119 rfsg_name\nPN_RFSG_NAME FPH_Alarms\n";
// Both names stand inside string literals, which are scanned like code. As the only .C file of its
// folder it is also the first file both tools report.
const char* const DBPARM_C =
    "/* Storage access of the parameter table. */\n"
    "#include \"dbparm.h\"\n"
    "\n"
    "int Db_count(void)\n"
    "{\n"
    "\treturn dbparm.count + 1001;\n"
    "}\n"
    "\n"
    "static const char* names[] = {\"rfsg_name\", \"FPH_Alarms\"};\n";
const char* const SCREEN_H =
    "#define SCREEN_TITLE FPH_Main_Menu  // the title phrase\n"
    "#define SG_NAME_PARM PN_RFSG_NAME\n"
    "extern int Show(int list);\n";
// One source for several rules at once: a call that closes on its second line, names inside a
// comment, and an #ifdef with an #else branch, where the same kind of line gets a different build
// mark on each side.
const char* const MAIN_C =
    "#include \"win-dev.h\"\n"
    "// Session start: rfsg_name is shown, AUTO_ON_LISA is not a list here\n"
    "int Win_start(int unit)\n"
    "{\n"
    "    int n = Db_getval(PN_RFSG_NAME, unit,\n"
    "                      1);\n"
    "#ifdef AMX_QZC81\n"
    "    Show(PN_SYST_PARAM_MONITOR_LEVEL);\n"
    "#else\n"
    "    Show(FPH_ALARMS);\n"
    "    n += syst_param_monitor_level;\n"
    "#endif\n"
    "    return n;\n"
    "}\n";
// Resource scripts are among the files PHRTXT reads; its run is expected to show this one on the
// command line.
const char* const WIN81_RC = "STRINGTABLE { FPH_Main_Menu \"Main Menu\" }\n";
// Passed over by both scanners.
const char* const MO_H = "#define FPH_ALARMS 5\n#define PN_RFSG_NAME 1119\n";

// Builds small source trees and runs a scanner over them. The one-file helpers make a new tree on
// each call, so a test that calls them more than once has to call Remove_tree in between;
// otherwise sources of the earlier case would still be there to be scanned.
class SourceScan : public ToolTreeTest {
protected:
    void Make_source_tree()
    {
        // The second argument is the folder the program runs in. The scanners reach the sources
        // from there through "..", which is why the reported paths read ../DATABASE, ../MMI and
        // ../WIN.
        Make_tree({"DATABASE", "MMI", "WIN"}, "WIN");
        Write("DATABASE/DB-BUILD.TBL", DB_BUILD_TBL);
        Write("DATABASE/DBPARM.C", DBPARM_C);
        Write("MMI/SCREEN.H", SCREEN_H);
        Write("MMI/MO.H", MO_H);
        Write("MMI/00-0001.scr", Read_file(CONTENT + "00-0001.scr"));
        Write("MMI/01-0102.scr", Read_file(CONTENT + "01-0102.scr"));
        Write("WIN/MAIN.C", MAIN_C);
        Write("WIN/WIN81.RC", WIN81_RC);
    }

    // DBTXT over a tree of one source file: its hit lines.
    std::vector<std::string> Db_hits_of(const std::string& name, const std::string& text)
    {
        Make_tree({"DATABASE", "MMI", "WIN"}, "WIN");
        Write("MMI/" + name, text);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The console text is fetched only when the check fails.
        EXPECT_TRUE(Make_db_usage_file()) << Console();
        return Hit_lines(Read("DATABASE/db.txt"));
    }
    std::vector<std::string> Phr_hits_of(const std::string& name, const std::string& text)
    {
        Make_tree({"DATABASE", "MMI", "WIN"}, "WIN");
        Write("MMI/" + name, text);
        EXPECT_TRUE(Make_phrase_usage_file()) << Console();
        return Hit_lines(Read("MMI/phr.txt"));
    }
};

// Checks db.txt twice: its hits against the reviewed file, and its whole text against one rebuilt
// here from parm_def. The second check proves the order of the keys, the lines for parameters
// without uses, the empty line between keys and the CR LF line ends.
TEST_F(SourceScan, DbtxtWritesEveryParameterWithItsUsesInChainOrder)
{
    Make_source_tree();
    ASSERT_TRUE(Make_db_usage_file());
    EXPECT_EQ(Console(), "DBTXT is running.. (press ESC to abort)\n"
                         "DBTXT completed successfully (created ../Database/db.txt)\n");
    const std::string result = Read("DATABASE/db.txt");
    // The hits against the reviewed file; every other parameter has its line of its own.
    Expect_matches_file(Joined(Hit_lines(result)), EXPECTED + "/dbtxt_hits.txt");
    std::string expected;
    const std::vector<std::string> hits = Hit_lines(result);
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        char key[8];
        // Four digits and the blank, so 1119 becomes "1119 ". With the blank included the prefix
        // can match only a complete key.
        std::snprintf(key, sizeof key, "%04d ", parm_def[row].pnum);
        bool any = false;
        for (const std::string& h : hits)
            if (h.rfind(key, 0) == 0) {
                // Hits are collected per parameter in table order and keep their own order within
                // it. A hit written under the wrong place in db.txt, or for a number not in
                // parm_def, therefore makes the two texts differ.
                expected += h + "\r\n";
                any = true;
            }
        if (!any) {
            char line[200];
            std::snprintf(line, sizeof line, "%04d (NO FILE)  00000   (no references)             %s\r\n",
                          parm_def[row].pnum, Db_parm_name(row));
            expected += line;
        }
        // The empty line stands between keys only, so the last parameter has none after it.
        if (row + 1 < PARM_DEF_COUNT)
            expected += "\r\n";
    }
    // Compared as a bool, so a failure prints this message instead of two complete files.
    EXPECT_TRUE(result == expected) << "db.txt differs from the hits and the lines of the other parameters";
    // The work file is deleted only when a run succeeds; the tests of ESC and of the limits expect
    // it to stay.
    EXPECT_FALSE(Exists("DATABASE/db~.txt"));
    // The command line showed each file and each key, and was emptied at the end.
    const auto& texts = tool_tree::command_texts;
    // Fatal, since the checks below index the first entry and read the last one.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "DBTXT: dir 1 of 3; file ../DATABASE/DBPARM.C");
    // The file was written as 00-0001.scr; the command line shows names in upper case.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "DBTXT: dir 2 of 3; file ../MMI/00-0001.SCR"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "DBTXT: dir 3 of 3; file ../WIN/MAIN.C"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "DBTXT: writing sorted output for param 1119"), texts.end());
    EXPECT_EQ(texts.back(), "");
}

// Same tree and same form of check as for DBTXT, but here only the hit lines are compared as a
// whole; of the lines without references one sample is checked.
TEST_F(SourceScan, PhrtxtWritesEveryPhraseAndListWithWidths)
{
    Make_source_tree();
    ASSERT_TRUE(Make_phrase_usage_file());
    EXPECT_EQ(Console(), "PHRTXT is running.. (press ESC to abort)\n"
                         "PHRTXT completed successfully (created ../Mmi/phr.txt)\n");
    const std::string result = Read("MMI/phr.txt");
    Expect_matches_file(Joined(Hit_lines(result)), EXPECTED + "/phrtxt_hits.txt");
    EXPECT_FALSE(Exists("MMI/phr~.txt"));
    // A phrase without records: its line of its own, with its widths and language flags.
    EXPECT_TRUE(Has(result, "FPH_ASH_Duty                             \"ASH Duty\" w=.. l=.. e=08 f="));
    const auto& texts = tool_tree::command_texts;
    ASSERT_FALSE(texts.empty());
    // DBPARM.C comes before DB-BUILD.TBL although the names sort the other way, so the files of a
    // folder are not taken in plain name order.
    EXPECT_EQ(texts[0], "PHRTXT: dir 1 of 3; file ../DATABASE/DBPARM.C");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "PHRTXT: dir 1 of 3; file ../DATABASE/DB-BUILD.TBL"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "PHRTXT: dir 3 of 3; file ../WIN/WIN81.RC"), texts.end());
    // The total 4557 is part of the expected text and has to be changed here when the number of
    // phrases and lists changes.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "PHRTXT: writing sorted output for Phrase/List 0005 of 4557"),
              texts.end());
    EXPECT_EQ(texts.back(), "");
}

// One source text, the records DBTXT makes of it.
struct DB_CASE {
    const char* what;
    const char* file;
    const char* text;
    std::vector<std::string> records;   // the hit lines, trailing blanks dropped
};

TEST_F(SourceScan, DbtxtScannerRules)
{
    // Start of a record: the parameter number, a blank and the file name filled to 11 characters.
    // After it come the line number, three mark columns ("#" for a #define, "A" or "W" for the
    // build, "/" for a comment), the enclosing function or macro, the token as spelled, and the
    // source text.
    const std::string S = "1119 SCAN.C     ";
    // The marks and names follow the position of the token, not of the line. In the first case the
    // code hit belongs to f, but the comment behind the closing brace is already "(global)". A
    // call over several lines is recorded at the line of its parameter, 3 in the second case and 4
    // in the third. "PN_RFSG_NAME+1" without blanks is a single token that matches no name, so
    // only the spaced form is found.
    const std::vector<DB_CASE> cases = {
        {"a parameter twice on a line is one record; in a comment once more, a second marked \"/\"",
         "SCAN.C", "int f(void) { return rfsg_name + RFSG_NAME; } // rfsg_name\n",
         {S + "00001   f                           rfsg_name                    int f(void) { return rfsg_name + RFSG_NAME; } // rfsg_name",
          S + "00001  /(global)                    rfsg_name                    int f(void) { return rfsg_name + RFSG_NAME; } // rfsg_name"}},
        {"a call over three lines is written at its \")\", the lines joined",
         "SCAN.C", "void f(void)\n{\n    x = Db_getval(PN_RFSG_NAME,\n                  1,\n                  2);\n}\n",
         {S + "00003   f                           PN_RFSG_NAME                 x = Db_getval(PN_RFSG_NAME, 1, 2);"}},
        {"a call named on an earlier line starts with its name",
         "SCAN.C", "void f(void)\n{\n    x = Db_getval(\n        PN_RFSG_NAME, 1);\n}\n",
         {S + "00004   f                           PN_RFSG_NAME                 Db_getval(.. PN_RFSG_NAME, 1);"}},
        {"an operator run without blanks continues the token; with blanks it does not",
         "SCAN.C", "void f(void)\n{\n    a = PN_RFSG_NAME+1;\n    b = PN_RFSG_NAME + 1;\n}\n",
         {S + "00004   f                           PN_RFSG_NAME                 b = PN_RFSG_NAME + 1;"}},
        {"plain, upper-case and da_ names are hits, PN_ with lower case is not",
         "SCAN.C", "x = rfsg_name;\ny = RFSG_NAME;\nz = da_rfsg_name;\nw = PN_rfsg_name;\n",
         {S + "00001   (global)                    rfsg_name                    x = rfsg_name;",
          S + "00002   (global)                    RFSG_NAME                    y = RFSG_NAME;",
          S + "00003   (global)                    da_rfsg_name                 z = da_rfsg_name;"}},
        {"a parameter number is a hit in code, comment and string",
         "SCAN.C", "n = 1000;\n// 1000\ns = \"1000\";\n",
         {"1000 SCAN.C     00001   (global)                    1000                         n = 1000;",
          "1000 SCAN.C     00002  /(global)                    1000                         // 1000",
          "1000 SCAN.C     00003   (global)                    1000                         s = \"1000\";"}},
        {"the build marks: \"A\" before #else, \"W\" after it",
         "SCAN.C", "#ifdef AMX_QZC81\nx = rfsg_name;\n#else\ny = rfsg_name;\n#endif\nz = rfsg_name;\n",
         {S + "00002 A (global)                    rfsg_name                    x = rfsg_name;",
          S + "00004 W (global)                    rfsg_name                    y = rfsg_name;",
          S + "00006   (global)                    rfsg_name                    z = rfsg_name;"}},
        {"a #define line is marked and named after its macro",
         "SCAN.C", "#define SG_NAME  PN_RFSG_NAME\n",
         {S + "00001#  SG_NAME                     PN_RFSG_NAME                 #define SG_NAME  PN_RFSG_NAME"}},
        {"a screen field with the same parameter as p and b gives two records",
         "99-0001.SCR",
         "v99-0001.000 r=05 c=02 w=03 j=L g=N t=IN +E +N p=4851 b=4851 o=0000 d=255,255,255,255  GEF_Get_x  PUF_Put_x\n"
         "f99-0001.000 r=02 c=04 w=30 j=L g=N  FPH_Main_Menu\n",
         {"4851 v99-0001.000 r05   c02 w03 j=L g=N t=IN +E +N  p=4851 b=4851 o=0000         GEF_Get_x  PUF_Put_x",
          "4851 v99-0001.000 r05   c02 w03 j=L g=N t=IN +E +N  p=4851 b=4851 o=0000         GEF_Get_x  PUF_Put_x"}},
    };
    for (const DB_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared in order and in number, so a surplus record fails a case just as a missing one
        // does.
        EXPECT_EQ(Joined(Db_hits_of(c.file, c.text)), Joined(c.records));
        // Takes the source and db.txt of this case away before the next tree is made.
        Remove_tree();
    }
}

// A long source line is shown as a window of 159 characters, in which ".. " and " .." replace the
// first and last three. That leaves 153 characters of source.
TEST_F(SourceScan, DbtxtLongLinesAreCutAroundTheHit)
{
    const std::string head = "1119 LONG.C     00001   (global)                    rfsg_name                    ";
    // A hit near the end of a long line: the excerpt is its last 159 characters, marked "..", of
    // which 156 fit.
    const std::string near_end = "a = " + std::string(170, 'x') + " + rfsg_name;";
    std::vector<std::string> hits = Db_hits_of("LONG.C", near_end + "\n");
    ASSERT_EQ(hits.size(), 1u);
    // near_end has 187 characters, so the window starts at 28 and the text shown runs from 31 to
    // 183. The token stands at 177 to 185, so its last two letters fall under the closing mark.
    const size_t from = near_end.size() - 159;
    EXPECT_EQ(hits[0], head + ".. " + near_end.substr(from + 3, 153) + " ..");
    Remove_tree();
    // A hit with a long line after it: the excerpt starts 100 characters before the token.
    const std::string mid = "a = " + std::string(160, 'x') + " + rfsg_name + " + std::string(200, 'y') + ";";
    hits = Db_hits_of("LONG.C", mid + "\n");
    ASSERT_EQ(hits.size(), 1u);
    // The token starts at 167, so the window starts at 67 and shows the characters 70 to 222, with
    // the token complete.
    const size_t start = mid.find("rfsg_name") - 100;
    EXPECT_EQ(hits[0], head + ".. " + mid.substr(start + 3, 153) + " ..");
}

TEST_F(SourceScan, PhrtxtScannerRules)
{
    // A list named AUTO_ON, and a phrase with an allowance, a translation and an untranslated text.
    int32_t list = 0;
    // Takes the first list that has entries, because the record of a list shows its longest entry.
    // The loop stops as soon as list is set.
    for (int32_t id = MMI_LIST_FIRST; id <= MMI_LIST_LAST && !list; ++id)
        if (List_table(static_cast<MMI_ID>(id)) && List_table(static_cast<MMI_ID>(id))->count > 0)
            list = id;
    ASSERT_NE(list, 0);
    // The scanner sees the name with "_LISA" behind it, so AUTO_ON_LISA in the source leads to
    // this list.
    mo_id[list] = "AUTO_ON";
    // Looked up without the FPH_ prefix that the source text carries.
    const uint32_t phrase = Phrase_id_of_name("Refrigeration");
    ASSERT_NE(phrase, 0u);
    // The English text stored with its allowance '|' '3' behind its terminator, at the end of the
    // English area; German translated wider, Spanish left untranslated.
    char* english = lng_eng + LNG_ENG_SIZE - 32;
    // Exactly 16 bytes: 13 letters, the terminator, '|' and '3'. A string copy would stop at the
    // inner terminator and lose the allowance.
    std::memcpy(english, "Refrigeration\0|3", 16);
    mo_phrase[phrase] = english;
    // mo_phrase holds one block of MMI_PHRASE_COUNT entries per language, with English first.
    // Spanish gets the very same pointer as English, which makes it an untranslated text.
    mo_phrase[LANG_SPANISH * MMI_PHRASE_COUNT + phrase] = english;
    mo_phrase[LANG_GERMAN * MMI_PHRASE_COUNT + phrase] = "Kaelteanlagen und Kuehlung";

    const std::vector<std::string> hits =
        Phr_hits_of("SCAN.C", "x = AUTO_ON_LISA;\ny = FPH_Refrigeration; // FPH_Refrigeration\n");
    ASSERT_EQ(hits.size(), 3u) << Joined(hits);
    // The phrase twice on a line gives two records: limit = English width + 3, the widest foreign
    // text German's, Spanish at the English width.
    const std::string column = "FPH_Refrigeration" + std::string(19, ' ') + "\"Refrigeration\"";
    // w=.. because a C source gives no field width. The limit is 13 + 3 = 16, and the German text
    // of 26 characters exceeds it, so its letter is set.
    EXPECT_EQ(hits[0], column + " w=.. l=16 e=13 f=26 ...G...I SCAN.C     00002 (global)");
    // Same columns as the record before, except for the "/" that marks a use inside a comment.
    EXPECT_EQ(hits[1], column + " w=.. l=16 e=13 f=26 ...G...I/SCAN.C     00002 (global)");
    // AUTO_ON_LISA outside LISTS.H is the list AUTO_ON, shown with its longest English entry.
    EXPECT_TRUE(hits[2].rfind("AUTO_ON_LISA", 0) == 0) << hits[2];
    EXPECT_TRUE(Has(hits[2], "SCAN.C     00001 (global)")) << hits[2];
    Remove_tree();

    // Inside LISTS.H the token is no list; a text line of a screen: its width lowered by 1 for ".".
    const std::vector<std::string> in_lists = Phr_hits_of("LISTS.H", "x = AUTO_ON_LISA;\n");
    EXPECT_TRUE(in_lists.empty()) << Joined(in_lists);
    Remove_tree();
    // The same phrase in a field too narrow for it and in one wide enough, so only the width
    // columns and the language letters differ.
    const std::vector<std::string> screen = Phr_hits_of("77-0001.SCR",
                                                        "f77-0001.000 r=05 c=06 w=13 j=. g=N  FPH_Refrigeration\n"
                                                        "f77-0001.001 r=06 c=06 w=30 j=O g=N  FPH_Refrigeration\n");
    ASSERT_EQ(screen.size(), 2u);
    // The field is narrower than the English text and the texts as wide or wider.
    EXPECT_EQ(screen[0], column + " w=12 l=16 e=13 f=26 ES.GC.FI f77-0001.000 r05");
    // With j=O the width is lowered by 2, from 30 to 28. That still holds the longest text of 26,
    // so no letter is set.
    EXPECT_EQ(screen[1], column + " w=28 l=16 e=13 f=26 ........ f77-0001.001 r06");
}

// Stops a run at two points by choosing the ESC check that sees the key: the second check falls
// while files are read, the twentieth while the result is written. An aborted run returns false,
// prints the abort line and leaves its work file behind.
TEST_F(SourceScan, EscStopsTheRunLeavingTheWorkFileAndThePartialResult)
{
    Make_source_tree();
    // ESC at the checks of the files: the run stops at once, db.txt is empty.
    tool_tree::esc_at_poll = 2;
    session_cmd_word[0] = '\0';
    std::strcpy(session_cmd_word, "DBTXT");
    EXPECT_FALSE(Make_db_usage_file());
    EXPECT_EQ(Console(), "DBTXT is running.. (press ESC to abort)\nAborted DBTXT (user hit ESC)\n");
    // The work file stays on disk after an abort; this is also what allows the record layout to be
    // examined below.
    EXPECT_TRUE(Exists("DATABASE/db~.txt"));
    EXPECT_EQ(Read("DATABASE/db.txt"), "");
    // The command line is emptied on this way out too, not only after a complete run.
    EXPECT_EQ(tool_tree::command_texts.back(), "");

    // ESC while the result is written: the records on disk are 242 bytes, db.txt is partial.
    session_key = 0;
    // The counter goes on from the run before. It has to start at 0 again for the 20 to count the
    // checks of this run.
    tool_tree::polls = 0;
    tool_tree::esc_at_poll = 20;
    EXPECT_FALSE(Make_db_usage_file());
    const std::string work = Read("DATABASE/db~.txt");
    ASSERT_FALSE(work.empty());
    // A record is 240 characters and CR LF. A remainder would mean that a record was written only
    // in part or with another line end.
    EXPECT_EQ(work.size() % 242, 0u);
    EXPECT_EQ(work.substr(240, 2), "\r\n");
    const std::string partial = Read("DATABASE/db.txt");
    EXPECT_TRUE(Has(partial, "(no references)"));
    // The complete file has at least one line for each parameter, so a short one proves that the
    // writing stopped early.
    EXPECT_LT(Lines_of(partial).size(), 30u);

    // PHRTXT the same way: its records on disk are 162 bytes.
    session_key = 0;
    tool_tree::polls = 0;
    tool_tree::esc_at_poll = 20;
    std::strcpy(session_cmd_word, "PHRTXT");
    EXPECT_FALSE(Make_phrase_usage_file());
    EXPECT_TRUE(Has(Console(), "Aborted PHRTXT (user hit ESC)\n"));
    const std::string phr_work = Read("MMI/phr~.txt");
    ASSERT_FALSE(phr_work.empty());
    // 160 characters and CR LF, in the same fixed form as the records of DBTXT.
    EXPECT_EQ(phr_work.size() % 162, 0u);
    EXPECT_EQ(phr_work.substr(160, 2), "\r\n");
    EXPECT_TRUE(Has(Read("MMI/phr.txt"), "(no references)"));
}

// A limit that ends the run: what makes it, and the line printed.
struct LIMIT_CASE {
    const char* what;
    std::function<void(ToolTreeTest&)> make;
    const char* line;
};

// Makes Write public, so that the lambdas can call it through a reference to this class; protected
// access would not allow that from the test class derived from it.
class SourceScanLimits : public SourceScan {
public:
    using ToolTreeTest::Write;
};

// Each input goes just past one limit and stays under the others. The folder name has 13 letters
// against 12, and the path has 7 characters for "../MMI/", 22 letters and ".C", 31 against 30.
TEST_F(SourceScanLimits, EveryLimitEndsTheRunWithItsLine)
{
    const std::vector<LIMIT_CASE> cases = {
        {"folder name", [](ToolTreeTest& t) { static_cast<SourceScanLimits&>(t).Write("ABCDEFGHIJKLM/X.C", ""); },
         "ERROR: Source Directory name (ABCDEFGHIJKLM) exceeds 12 characters\n"},
        {"folders",
         [](ToolTreeTest& t) {
             // 98 folders and the three made with the tree are 101, one over the limit.
             for (int i = 0; i < 98; ++i)
                 static_cast<SourceScanLimits&>(t).Write("D" + std::to_string(i) + "/X.C", "");
         },
         "ERROR: Exceeded limit of 100 Source Directories\n"},
        {"path", [](ToolTreeTest& t) { static_cast<SourceScanLimits&>(t).Write("MMI/ABCDEFGHIJKLMNOPQRSTUV.C", ""); },
         "ERROR: Source FilePath (../MMI/ABCDEFGHIJKLMNOPQRSTUV.C) exceeds 30 characters\n"},
        {"files",
         [](ToolTreeTest& t) {
             // The files are empty, as their number alone must end the run.
             for (int i = 0; i < 2001; ++i)
                 static_cast<SourceScanLimits&>(t).Write("MMI/F" + std::to_string(i) + ".C", "");
         },
         "ERROR: too many Source Files (limit is 2000)\n"},
        {"records",
         [](ToolTreeTest& t) {
             std::string text;
             // 1000 is a parameter number and each line gives one record, so 50001 lines exceed
             // the limit by one.
             for (int i = 0; i < 50001; ++i)
                 text += "1000\n";
             static_cast<SourceScanLimits&>(t).Write("MMI/MANY.C", text);
         },
         "ERROR: too many Output Lines (limit is 50000)\n"},
        {"parentheses", [](ToolTreeTest& t) { static_cast<SourceScanLimits&>(t).Write("MMI/P.C", "x = ((((((((((1));\n"); },
         "ERROR: Exceeded limit of 10 Levels of Parentheses\n"},
        {"parameters per line",
         [](ToolTreeTest& t) {
             std::string text = "x = ";
             // 21 different parameters on one line. Repeating a single one would not do, because a
             // parameter found twice on a line in code gives only one record.
             for (int row = 0; row < 21; ++row)
                 text += std::to_string(parm_def[row].pnum) + " ";
             static_cast<SourceScanLimits&>(t).Write("MMI/L.C", text + "\n");
         },
         "ERROR: Exceeded limit of 20 Parameters Per Line\n"},
        {"waiting records",
         [](ToolTreeTest& t) {
             // The call stays open over all the lines that follow. Records inside it have to wait
             // for the closing parenthesis, and the eleventh is one more than can wait.
             std::string text = "void f(void)\n{\n x = g(";
             for (int row = 0; row < 11; ++row) {
                 std::string name = Db_parm_name(row);
                 // A PN_ name is a hit only in upper case. The cast is needed because toupper is
                 // undefined for a negative char.
                 for (char& ch : name)
                     ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                 text += "PN_" + name + ",\n";
             }
             static_cast<SourceScanLimits&>(t).Write("MMI/W.C", text + "0);\n}\n");
         },
         "ERROR: Exceeded limit of 10 Pending Out Lines\n"},
    };
    for (const LIMIT_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        Make_tree({"DATABASE", "MMI", "WIN"}, "WIN");
        c.make(*this);
        // Console returns the text since its last call, so this drops what came before and out
        // holds only the output of the run below.
        Console();
        EXPECT_FALSE(Make_db_usage_file());
        const std::string out = Console();
        EXPECT_TRUE(Has(out, c.line)) << out;
        EXPECT_FALSE(Has(out, "completed successfully"));
        // A run ended by a limit leaves its work file, as one ended by ESC does.
        EXPECT_TRUE(Exists("DATABASE/db~.txt"));
        Remove_tree();
    }
}

TEST_F(SourceScan, AnOverLongLineEndsItsFileOnly)
{
    Make_tree({"DATABASE", "MMI", "WIN"}, "WIN");
    Write("MMI/A.C", "x = rfsg_name;\n" + std::string(8200, 'y') + "\nz = 1000;\n");
    Write("MMI/B.C", "w = 1000;\n");
    EXPECT_TRUE(Make_db_usage_file());
    EXPECT_TRUE(Has(Console(), "ERROR: Input Line is too long"));
    const std::string hits = Joined(Hit_lines(Read("DATABASE/db.txt")));
    EXPECT_TRUE(Has(hits, "1119 A.C        00001"));
    EXPECT_FALSE(Has(hits, "1000 A.C"));
    EXPECT_TRUE(Has(hits, "1000 B.C        00001"));
}

// Lower-case names on disk must be found as if they were upper-case, both for the folders that
// receive the results and for the files that are passed over.
TEST_F(SourceScan, FolderAndFileNamesMatchCaseBlind)
{
    Make_tree({"Database", "mmi", "win"}, "win");
    Write("mmi/screen.h", "x = rfsg_name;\n");
    Write("mmi/mo.h", "y = rfsg_name;\n");
    Write("mmi/00-0001.scr", Read_file(CONTENT + "00-0001.scr"));
    EXPECT_TRUE(Make_db_usage_file());
    EXPECT_TRUE(Exists("Database/db.txt"));
    // Exactly one hit: mo.h holds the same name, so a second record would mean that it was not
    // recognised as MO.H.
    EXPECT_EQ(Joined(Hit_lines(Read("Database/db.txt"))),
              "1119 SCREEN.H   00001   (global)                    rfsg_name                    x = rfsg_name;\n");
    // The names are shown in upper case whatever their case on disk. The folder is number 2
    // because Database counts even though it holds no source here. SCREEN.H comes before
    // 00-0001.SCR, again not in name order.
    EXPECT_EQ(tool_tree::command_texts[0], "DBTXT: dir 2 of 3; file ../MMI/SCREEN.H");
    EXPECT_EQ(tool_tree::command_texts[1], "DBTXT: dir 2 of 3; file ../MMI/00-0001.SCR");
    EXPECT_TRUE(Make_phrase_usage_file());
    EXPECT_TRUE(Exists("mmi/phr.txt"));
}

TEST_F(SourceScan, MissingTreeFoldersAreReported)
{
    // Only the program's own folder exists. The work file is opened before anything else is
    // reported, so its error is the only line, without the usual line that the tool is running.
    Make_tree({"WIN"}, "WIN");
    EXPECT_FALSE(Make_db_usage_file());
    EXPECT_EQ(Console(), "ERROR: Could not create file ../Database/db~.txt\n");
    EXPECT_FALSE(Make_phrase_usage_file());
    EXPECT_EQ(Console(), "ERROR: Could not create file ../Mmi/phr~.txt\n");
}

// The two scanners cannot overlap. The second start is refused with an error line, and the first
// run must still finish.
TEST_F(SourceScan, AScannerStartedInsideTheEscCheckIsRefused)
{
    Make_source_tree();
    // A Session line that waited for the main loop runs inside the ESC check.
    bool nested = false;
    tool_tree::on_poll = [&] {
        // Set before the inner call, so only the first ESC check starts the other scanner. Without
        // it each later check would add another refusal to the output.
        if (nested)
            return;
        nested = true;
        EXPECT_FALSE(Make_phrase_usage_file());
    };
    EXPECT_TRUE(Make_db_usage_file());
    const std::string out = Console();
    EXPECT_TRUE(Has(out, "ERROR: PHRTXT cannot start while DBTXT is running\n")) << out;
    EXPECT_TRUE(Has(out, "DBTXT completed successfully"));
    // The refusal comes before any result is created, so PHRTXT leaves no file.
    EXPECT_FALSE(Exists("MMI/phr.txt"));
}

// The same tools started by their Session words, without an argument. Both results are on the
// console right after the calls, so the command returns only when the run has ended.
TEST_F(SourceScan, SessionWordsRunTheTools)
{
    Make_source_tree();
    EXPECT_TRUE(Session_command("DBTXT", nullptr));
    EXPECT_TRUE(Session_command("PHRTXT", nullptr));
    const std::string out = Console();
    EXPECT_TRUE(Has(out, "DBTXT completed successfully (created ../Database/db.txt)"));
    EXPECT_TRUE(Has(out, "PHRTXT completed successfully (created ../Mmi/phr.txt)"));
    EXPECT_FALSE(Has(out, "not available"));
}
}  // namespace
