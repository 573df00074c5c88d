// Session script runner, command interpreter and help text.
#include "kernel/kvars.h"
#include "tests/support/db_fixture.h"
#include "host/host_msgbox.h"
#include "host/host_paths.h"
#include "host/host_pump.h"
#include "Mmi/fieldedit.h"
#include "win/console.h"
#include "win/mainmenu.h"
#include "win/sess_window.h"
#include "win/session.h"
#include "win/session_commands.h"
#include "win/testtimer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#ifndef QZ_SOURCE_DIR
#define QZ_SOURCE_DIR "."
#endif

namespace {
struct BOX {
    HOST_WINDOW owner;
    uint32_t flags;
    std::string text;
};
std::vector<BOX> boxes;

int Record_box(HOST_WINDOW owner, uint32_t flags, const char*, const char* text)
{
    boxes.push_back({owner, flags, text});
    return IDOK;
}

class Session : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        boxes.clear();
        Host_set_message_box(Record_box);
        test_timer_id = -1;
        session_msgbox_owner = 0;
    }
    void TearDown() override
    {
        if (test_timer_id != -1)
            Stop_test_timer();
        Host_set_message_box(nullptr);
        Host_clear_messages();
        unit_type = UNIT_TYPE_CONTROLLER;
        QzDbTest::TearDown();
    }
    // Runs a script from a copy (the runner changes its text).
    static bool Run(const std::string& script, HOST_WINDOW owner = hwnd_main)
    {
        std::vector<char> text(script.begin(), script.end());
        text.push_back('\0');
        return Run_session_script(owner, text.data());
    }
};

constexpr const char* HEADER =
    "SESSION COMMANDS ------------------------------------------------------------\n\n";
constexpr const char* TAIL =
    "\nNOTES:\n"
    "Arrays require an input per byte of the array to be PUT.\n"
    "If there are less input values on the command line than there are elements\n"
    "to be filled, the final input value will be replicated the rest of the way.\n"
    "If there are no input values, nothing will be written (error msg pops up).\n"
    "-----------------------------------------------------------------------------\n\n";

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
}

TEST_F(Session, HelpForEachProduct)
{
    ASSERT_TRUE(Run("HELP"));
    const std::string help81 = Console();
    ASSERT_EQ(help81.rfind(HEADER, 0), 0u);
    ASSERT_EQ(help81.substr(help81.size() - std::strlen(TAIL)), TAIL);
    EXPECT_TRUE(Has(help81, "ALARM       alm_index dim1 dim2 dim3 val (send test alarm)\n"));
    EXPECT_TRUE(Has(help81, "              - file_range: \"n\" or \"n-n\"  (where n is from 0 to 9)\n"));
    EXPECT_TRUE(Has(help81, "(where n is from 0 to 799)"));
    EXPECT_TRUE(Has(help81, "VIEWNUM     row col fmtstr [int]('_'=>' ', '|'=>'\\n')\n"));
    EXPECT_TRUE(Has(help81, "BMP2ICODATA    (save icodata ..\\Bmp\\*.bmp files as ..\\Mmi\\icodata.h)\n"));
    EXPECT_TRUE(Has(help81, "                        (default filename is \".\\pmem.txt\"\n"));
    EXPECT_FALSE(Has(help81, "READ59X"));
    EXPECT_FALSE(Has(help81, "FILECMD"));

    // The other spellings give the same text.
    ASSERT_TRUE(Run("help;?"));
    EXPECT_EQ(Console(), help81 + help81);

    unit_type = UNIT_TYPE_FRONT_END;
    ASSERT_TRUE(Run("HELP"));
    const std::string help46 = Console();
    EXPECT_TRUE(Has(help46, "READ59X     address  param1  [ param2 .. param22 ]\n"));
    EXPECT_TRUE(Has(help46, "FILECMD     [READ | WRITE | DELETE | DIR | RENAME]  [filename]  [filename]\n"
                            "            (the 46 database path is used for PC files)\n"));
    EXPECT_FALSE(Has(help46, "ALARM"));
    EXPECT_FALSE(Has(help46, "PDFILE"));
    EXPECT_FALSE(Has(help46, "STARTR"));
}

TEST_F(Session, ScriptLinesPromptsAndBlankLines)
{
    // ';' splits commands, also inside quotes; '>' prompts and empty lines are passed over.
    EXPECT_TRUE(Run("\r\n>HELP\r\n\n   \n>\n> ?\r\nLOAD something else;LOADDBPATH x;\""));
    const std::string out = Console();
    EXPECT_EQ(out.find(HEADER, 1) != std::string::npos, true);
    EXPECT_EQ(out.find(HEADER, out.find(HEADER, 1) + 1), std::string::npos);
    EXPECT_TRUE(boxes.empty());

    EXPECT_FALSE(Run("LOAD \"a;xyz\";HELP", 7));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unknown command: XYZ\"");
    EXPECT_EQ(boxes[0].owner, 7u);
    EXPECT_EQ(boxes[0].flags & 0xF0, MB_ICONSTOP);
    EXPECT_EQ(session_msgbox_owner, 7u);
    // LOAD ran (it says where it works) and the line stopped at the unknown word.
    EXPECT_EQ(Console().rfind("LOAD works only at start", 0), 0u);
    EXPECT_EQ(Console().find(HEADER), std::string::npos);

    EXPECT_TRUE(Run(""));
    EXPECT_TRUE(Run(" ; ;\n"));
}

// A line read from standard input (a script, a terminal) says its refusal on standard error, not
// in a box on the desktop, and the next line runs; a question still asks over the main window.
TEST_F(Session, StandardInputRefusalsGoToStandardError)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Run("GETBX 1015", SESSION_STDIN_OWNER));
    EXPECT_FALSE(Run("NOSUCHWORD", SESSION_STDIN_OWNER));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(err.find("Unknown command: NOSUCHWORD\n"), std::string::npos) << err;
    EXPECT_TRUE(Run("GETB 1015", SESSION_STDIN_OWNER));
    EXPECT_NE(Console().find("(1015) = "), std::string::npos);
    EXPECT_EQ(Sim_message_box(SESSION_STDIN_OWNER, MB_YESNO | MB_ICONQUESTION, "@Q\nsure?"), IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, hwnd_main);
}

// A text read back ends where the text ends: texts are parted by "\0", the mark a text put takes
// between them, and none follows the last, so that the line pasted after "PUTS ... =" writes the
// same texts.
TEST_F(Session, GetsShowsTheTextsWithoutATrailingMark)
{
    struct CASE {
        const char* put;
        const char* get;
        const char* shown;
    } cases[] = {
        {"PUTS 4829 = Corner Store", "GETS 4829", "GETS(4829) = Corner Store\n"},
        {"PUTS 4901 RANGE 1 2 = Ann\\0 Bob", "GETS 4901 RANGE 1 2", " = Ann\\0 Bob\n"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.put);
        Run(c.put);
        Console();
        EXPECT_TRUE(Run(c.get));
        const std::string out = Console();
        EXPECT_NE(out.find(c.shown), std::string::npos) << out;
        EXPECT_EQ(out.find("\\0\n"), std::string::npos) << out;
    }
}

TEST_F(Session, FailureStopsTheScript)
{
    struct Case {
        int32_t unit;
        const char* script;
        const char* box;       // "" when none
        const char* printed;
    };
    constexpr const char* PVAL_SYNTAX = "Syntax:  PVAL  param_range  [hdr_cols]  [outfile]\n"
         "  param_range:  \"nnnn\" or \"nnnn-nnnn\" or pnumfile\n"
         "  (pnumfile contains parameter numbers, one per row)\n"
         "  hdr_cols:     row 1 cols to show (0-40; default=40)\n"
         "  outfile:      default is \".\\pval.txt\"\n"
         "  (posted text is appended if outfile already exists)";
    const Case cases[] = {
        {81, "xyz; HELP", "Unknown command: XYZ", ""},
        {46, "STARTR;HELP", "Unknown command: STARTR", ""},
        {81, "READ59X 5 1000;HELP", "Unknown command: READ59X", ""},
        {46, "PDFILE 1;HELP", "Unknown command: PDFILE", ""},
        {81, "FILECMD DIR;HELP", "FILECMD may only be run from the ZAR 46\n", ""},
        {81, "read81 4900;HELP", "READ81 may only be run from the ZAR 46\n", ""},
        {46, "PVAL;HELP", PVAL_SYNTAX, ""},
        {81, "vars;pval 999;cmdbuf", PVAL_SYNTAX,
         "unit_type          = 81\nthis_uconn         = 0\nthis_unit_addr     = 0\n"
         "this_81_addr       = 0\nthis_81_connport   = 0\n"},
        {81, "PDFILE 3 45;HELP",
         "Syntax:  PDFILE  file_range  [outfile]\n  file_range: \"n\" or \"n-n\"  (where n is from 0 to 9)\n"
         "  outfile:    default is \".\\dfile.txt\"\n  (posted text is appended if outfile already exists)",
         ""},
        {46, "viewnum x 1 %d;HELP", "VIEWNUM row col fmtstr [int] ('_'=>' ', '|'=>'\\n')", ""},
    };
    for (const Case& c : cases) {
        unit_type = c.unit;
        boxes.clear();
        EXPECT_FALSE(Run(c.script)) << c.script;
        if (c.box[0]) {
            ASSERT_EQ(boxes.size(), 1u) << c.script;
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].flags & 0xF0, MB_ICONSTOP);
        } else {
            EXPECT_TRUE(boxes.empty()) << c.script;
        }
        EXPECT_EQ(Console(), c.printed) << c.script;
    }
}

TEST_F(Session, CommandWordIsUpperCasedAndCutAt50)
{
    const std::string word(60, 'q');
    EXPECT_FALSE(Run(word + " Arg"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unknown command: " + std::string(50, 'Q'));
    EXPECT_STREQ(session_cmd_word, std::string(50, 'Q').c_str());

    // A word whose first 50 characters are a command is that command.
    boxes.clear();
    EXPECT_TRUE(Run("LOAD" + std::string(46, ' ') + "x"));
    EXPECT_TRUE(Run(std::string("loadDBpath")));
    EXPECT_TRUE(boxes.empty());
}

// "LOAD name" loads a database only as the start's first command; typed while the program runs it
// changes nothing, says so and where it works, and the commands after it run.  Every line of the
// reply is seen whole in a Session window of the default width, the folder on lines of its own
// however long it is.
TEST_F(Session, LoadWhileRunningSaysItWorksOnTheCommandLine)
{
    const std::string sentence = "LOAD works only at start, as the first command of the program's command line: "
                                 "qz817 \"LOAD name\" starts from name.S81 in the database folder,";
    const std::string long_folder = "/" + std::string(SESSION_TEXT_COLUMNS + 20, 'f') + "/";
    for (const std::string& folder : {std::string("./"), long_folder}) {
        std::snprintf(szDbPath, sizeof szDbPath, "%s", folder.c_str());
        for (const char* line : {"LOAD plant;GETVAL 1008", "load PLANT.S81;GETVAL 1008", "LOAD;GETVAL 1008"}) {
            Console();
            EXPECT_TRUE(Run(line)) << line;
            const std::string out = Console();
            const size_t answer = out.find("GEIV(1008) = ");
            EXPECT_NE(answer, std::string::npos) << line << ": " << out;
            const std::string reply = out.substr(0, out.rfind('\n', answer) + 1);
            // The sentence's lines joined by a blank, then the folder's lines joined as they are.
            std::string said, where;
            bool folder_lines = false;
            size_t start = 0;
            for (size_t nl = reply.find('\n'); nl != std::string::npos; start = nl + 1, nl = reply.find('\n', start)) {
                const std::string row = reply.substr(start, nl - start);
                EXPECT_LE(row.size(), static_cast<size_t>(SESSION_TEXT_COLUMNS)) << line << ": " << row;
                if (folder_lines) {
                    where += row;
                } else {
                    said += (said.empty() ? "" : " ") + row;
                    folder_lines = said.size() >= sentence.size();
                }
            }
            EXPECT_EQ(said, sentence) << line << ": " << out;
            EXPECT_EQ(where, folder) << line << ": " << out;
        }
    }
    std::snprintf(szDbPath, sizeof szDbPath, "%s", "./");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Session, DirectCallersGiveTheWordAlone)
{
    EXPECT_TRUE(Session_command("help", nullptr));
    EXPECT_EQ(Console().rfind(HEADER, 0), 0u);
    // A command that reads arguments reads none (MON refuses and, as always, succeeds).
    EXPECT_TRUE(Session_command("MON", nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Syntax:  MON level [ALL | param_list..]");
    boxes.clear();
    EXPECT_FALSE(Session_command("PVAL", nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("Syntax:  PVAL  param_range", 0), 0u);
    EXPECT_EQ(Console(), "");
    EXPECT_TRUE(Session_command("STARTR", nullptr));
}

TEST_F(Session, ParameterCommandsAreHandedOn)
{
    for (const char* script : {"PIDX 4851", "DIMLIST PRINT", "GETB 4851 1", "CHECKBP 4851"}) {
        boxes.clear();
        Run(script);
        for (const BOX& b : boxes)
            EXPECT_EQ(b.text.find("Unknown command"), std::string::npos) << script;
        EXPECT_FALSE(Has(Console(), "not available")) << script;
    }
}

TEST_F(Session, OverlongLineFailsTheScript)
{
    EXPECT_FALSE(Run("HELP\n" + std::string(TEXT_LINE_MAX + 1, 'x') + "\nLOAD"));
    const std::string out = Console();
    EXPECT_EQ(out.rfind(HEADER, 0), 0u);
    EXPECT_TRUE(Has(out, "ERROR: Input Line is too long\n"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Session, LogoffEndsTheProgram)
{
    EXPECT_TRUE(Run("HELP;LOGOFF"));
    bool quit = false;
    HOST_MSG msg{};
    while (Host_peek_message(&msg))
        if (msg.kind == HOST_MSG_QUIT) {
            quit = true;
            EXPECT_EQ(msg.id, 0u);
        }
    EXPECT_TRUE(quit);
    Console();
}

// LOGOFF after a change that no save has kept: on a desktop (boxes a user sees) it asks as File,
// Exit does, and Cancel keeps the program running with the change; without a display, where no
// one can answer, it ends at once and says that the change was not kept.
TEST_F(Session, LogoffAfterAChangeAsksOnADesktopAndSaysWhatItDropsHeadless)
{
    static int answer = IDOK;
    static std::string asked;
    struct CASE {
        bool desktop;
        int answer;
        bool quits, asks, says_dropped;
    } cases[] = {
        {true, IDCANCEL, false, true, false},
        {true, IDNO, true, true, false},
        {false, IDOK, true, false, true},
    };
    Main_set_state_hooks(MAIN_STATE_HOOKS{nullptr, [] { return bDbDirty != 0; }});
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.desktop ? "desktop" : "headless");
        bDbDirty = 1;
        asked.clear();
        answer = c.answer;
        Host_set_message_box(c.desktop ? +[](HOST_WINDOW, uint32_t, const char* caption, const char*) {
            asked = caption;
            return answer;
        }
                                       : nullptr);
        Host_clear_messages();
        Console();
        EXPECT_TRUE(Run("LOGOFF"));
        bool quit = false;
        HOST_MSG msg{};
        while (Host_peek_message(&msg))
            quit = quit || msg.kind == HOST_MSG_QUIT;
        EXPECT_EQ(quit, c.quits);
        EXPECT_EQ(asked == "Database Warning", c.asks) << asked;
        EXPECT_EQ(Has(Console(), "LOGOFF: the database changes since the last save were not kept"), c.says_dropped);
    }
    bDbDirty = 0;
}

// The row checks of the command list catch each kind of fault and let sound look-alikes through.
namespace {
bool Sess_row_test_handler(TEXT_READER*) { return true; }

struct ROW_CASE {
    SESSION_COMMAND rows[2];   // the row under test is the second; the first is a sound neighbour
    SESSION_ROW_FAULT fault;
};
constexpr SESSION_COMMAND NEIGHBOUR = {"LIST", SESS_BOTH, Sess_row_test_handler, "LIST  (a list)\n", 0};
}

TEST(SessionCommands, RowChecksCatchFaults)
{
    const std::string long_word(SESSION_CMD_WORD_MAX + 1, 'W');
    const std::string longest_word(SESSION_CMD_WORD_MAX, 'W');
    const ROW_CASE caught[] = {
        {{NEIGHBOUR, {"", SESS_BOTH, Sess_row_test_handler, nullptr, 0}}, SRF_WORD_EMPTY},
        {{NEIGHBOUR, {"Show", SESS_BOTH, Sess_row_test_handler, "Show  (it)\n", 0}}, SRF_WORD_LOWER_CASE},
        {{NEIGHBOUR, {long_word.c_str(), SESS_BOTH, Sess_row_test_handler, nullptr, 0}}, SRF_WORD_TOO_LONG},
        {{NEIGHBOUR, {"LIST", SESS_81, Sess_row_test_handler, nullptr, 0}}, SRF_WORD_TWICE},
        {{NEIGHBOUR, {"SHOW", SESS_BOTH, Sess_row_test_handler, "", 0}}, SRF_HELP_EMPTY},
        {{NEIGHBOUR, {"SHOW", SESS_BOTH, Sess_row_test_handler, "LIST  (a copied line)\n", 0}},
         SRF_HELP_NOT_WORD},
        {{NEIGHBOUR, {"SHOW", SESS_BOTH, Sess_row_test_handler, "SHOWALL  (a longer word)\n", 0}},
         SRF_HELP_NOT_WORD},
        {{NEIGHBOUR, {"SHOW", SESS_BOTH, Sess_row_test_handler, "SHOW  (no line end)", 0}}, SRF_HELP_LINE_END},
        {{NEIGHBOUR, {"SHOW", SESS_BOTH, Sess_row_test_handler, "SHOW  n (0 to %d)\n", 0}}, SRF_HELP_NUMBER},
        {{NEIGHBOUR, {"SHOW", SESS_BOTH, Sess_row_test_handler, "SHOW  n (0 to 9)\n", 9}}, SRF_HELP_NUMBER},
        {{NEIGHBOUR, {"SHOW", SESS_BOTH, Sess_row_test_handler, "SHOW  %d to %d\n", 9}}, SRF_HELP_NUMBER},
        {{NEIGHBOUR, {"SHOW", SESS_BOTH, Sess_row_test_handler, "SHOW  100% of %d\n", 9}}, SRF_HELP_NUMBER},
        {{NEIGHBOUR, {"SHOW", SESS_BOTH, Sess_row_test_handler, "SHOW  100%\n", 0}}, SRF_HELP_NUMBER},
        {{NEIGHBOUR, {nullptr, SESS_BOTH, Sess_row_test_handler, "[X]SHOW  (a family)\n", 0}}, SRF_FAMILY_WORD},
        {{NEIGHBOUR, {nullptr, SESS_BOTH, nullptr, nullptr, 0}}, SRF_HELP_EMPTY},
    };
    for (const ROW_CASE& c : caught) {
        EXPECT_EQ(int{Session_row_fault(c.rows, 1)}, int{c.fault}) << (c.rows[1].word ? c.rows[1].word : "(family)");
        EXPECT_EQ(Session_first_fault_row(c.rows, 2), 1);
    }

    const ROW_CASE look_alikes[] = {
        // A word the help does not show, and one of signs alone.
        {{NEIGHBOUR, {"SHOW", SESS_BOTH, Sess_row_test_handler, nullptr, 0}}, SRF_NONE},
        {{NEIGHBOUR, {"\"", SESS_BOTH, Sess_row_test_handler, nullptr, 0}}, SRF_NONE},
        // A word that starts like another, and the longest word the interpreter keeps.
        {{NEIGHBOUR, {"LISTS", SESS_BOTH, Sess_row_test_handler, "LISTS  (more)\n", 0}}, SRF_NONE},
        {{NEIGHBOUR, {longest_word.c_str(), SESS_BOTH, Sess_row_test_handler, nullptr, 0}},
         SRF_NONE},
        // Several help lines, small letters after the word, a number shown by its one %d.
        {{NEIGHBOUR, {"SHOW", SESS_BOTH, Sess_row_test_handler, "SHOW  x\n  - x: a name\n", 0}}, SRF_NONE},
        {{NEIGHBOUR, {"SHOW1", SESS_81, Sess_row_test_handler, "SHOW1 n (0 to %d)\n", 799}}, SRF_NONE},
        // A family's help line starts with its pattern.
        {{NEIGHBOUR, {nullptr, SESS_BOTH, nullptr, "   [X]SHOW  (a family)\n", 0}}, SRF_NONE},
    };
    for (const ROW_CASE& c : look_alikes) {
        EXPECT_EQ(int{Session_row_fault(c.rows, 1)}, int{SRF_NONE}) << (c.rows[1].word ? c.rows[1].word : "(family)");
        EXPECT_EQ(Session_first_fault_row(c.rows, 2), -1);
    }
}

// The Session fuzz target's dictionary offers every word of the command list.
TEST(SessionCommands, FuzzDictionaryHoldsEveryWord)
{
    std::ifstream in(std::string(QZ_SOURCE_DIR) + "/fuzz/dict/session.dict");
    ASSERT_TRUE(in.good());
    std::set<std::string> entries;
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 2 || line.front() != '"' || line.back() != '"')
            continue;
        std::string entry;
        for (size_t i = 1; i + 1 < line.size(); ++i) {
            if (line.compare(i, 4, "\\x22") == 0) {
                entry += '"';
                i += 3;
            } else if (line[i] == '\\' && i + 2 < line.size()) {
                entry += line[++i];
            } else {
                entry += line[i];
            }
        }
        entries.insert(entry);
    }
    for (const SESSION_COMMAND& cmd : SESSION_COMMANDS) {
        if (cmd.word) {
            EXPECT_EQ(entries.count(cmd.word), 1u) << cmd.word << " is not in fuzz/dict/session.dict";
        }
    }
}

// A command's help lines after its first are indented under it or show another form of the same
// word: a line that starts otherwise is a text cut in two (a "\n" written inside a path), which
// the help shows as a stray line.
TEST(SessionCommands, EveryFurtherHelpLineIsIndented)
{
    for (const SESSION_COMMAND& cmd : SESSION_COMMANDS) {
        if (!cmd.word || !cmd.help)
            continue;
        const std::string help = cmd.help;
        for (size_t at = help.find('\n'); at != std::string::npos && at + 1 < help.size(); at = help.find('\n', at + 1))
            EXPECT_TRUE(help[at + 1] == ' ' || help.compare(at + 1, std::strlen(cmd.word), cmd.word) == 0) << cmd.word << ": " << help.substr(at + 1, help.find('\n', at + 1) - at - 1);
    }
}
