// Session commands for device files, files, directories, INI values and the file-taking developer
// tools, run through the interpreter as a user types them, and the device-file dump they write.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "host/host_msgbox.h"
#include "host/host_paths.h"
#include "nodes/devslot.h"
#include "system/devlib.h"
#include "tests/support/fw_image.h"
#include "tests/win/tool_tree.h"
#include "win/devdump.h"
#include "win/fwconv.h"
#include "win/sess_files.h"
#include "win/session.h"
#include "win/settings.h"
#include "win/startup.h"
#include "win/winpaths.h"

#ifndef QZ_SOURCE_DIR
// Used only to find system/devices/qz2cc303.udf for the PDLIST test. With this fallback the path
// is taken from the directory that is current when the file is read, so a build should define the
// macro as the source root.
#define QZ_SOURCE_DIR "."
#endif
#ifndef QZ_TOOLS_EXPECTED
#define QZ_TOOLS_EXPECTED "."
#endif

namespace {
// One message box as the command raised it. The owner window and the caption are dropped; tests
// look at the stop icon in the flags and at the text.
struct BOX {
    uint32_t flags;
    std::string text;
};
// Shared by every test and filled by Record_box. SetUp empties it, and loops empty it again before
// each command, so that a size of 1 proves that this very command raised exactly one box.
std::vector<BOX> boxes;

// Stands in for the real message box. Answering IDOK at once lets the command go on without a
// user, and the text is copied into a string, so the caller's buffer may change afterwards.
int Record_box(HOST_WINDOW, uint32_t flags, const char*, const char* text)
{
    boxes.push_back({flags, text});
    return IDOK;
}

// What the Open dialog answers next: the buffer's bytes (names with their NULs), empty to cancel;
// and what it was given.
std::string dialog_answer;
// SetUp clears dialog_answer only. These and the counter below keep their values from an earlier
// dialog, so a test that counts openings must set dialogs_opened to 0 first.
std::string dialog_start, dialog_title;
std::vector<std::string> dialog_filter;
int dialogs_opened = 0;

// The buffer carries data both ways: on entry it holds the name to start from, on return the
// chosen names. The start must therefore be saved before the buffer is wiped. An empty answer
// leaves only NULs, which the converters take as a cancel; an answer longer than the buffer is cut
// to its size.
void Fake_dialog(char* file, size_t size, const char* filter, const char* title)
{
    ++dialogs_opened;
    dialog_start = file;
    dialog_title = title;
    dialog_filter.clear();
    // The filter is a run of NUL-terminated strings closed by an empty one, so each step skips a
    // string and its NUL. The bytes "A", NUL, "*.a", NUL, NUL give the two entries "A" and "*.a".
    for (const char* p = filter; *p; p += std::strlen(p) + 1)
        dialog_filter.emplace_back(p);
    std::memset(file, 0, size);
    std::memcpy(file, dialog_answer.data(), std::min(size, dialog_answer.size()));
}

// Joins the temporary tool tree with the recording box and the scripted dialog. Commands run with
// WIN as the current directory, which is why a test writes "WIN/a.c" and then types just "a.c".
class SessFiles : public ToolTreeTest {
protected:
    void SetUp() override
    {
        ToolTreeTest::SetUp();
        boxes.clear();
        dialog_answer.clear();
        Host_set_message_box(Record_box);
        Open_file_dialog_install(Fake_dialog);
        // CD overwrites the global database path, so it is kept here and put back in TearDown;
        // otherwise later tests would start with a path into this test's tree.
        std::snprintf(saved_db_path, sizeof saved_db_path, "%s", szDbPath);
        Make_tree({"MMI", "WIN", "data"}, "WIN");
    }
    void TearDown() override
    {
        // The path and both hooks are put back before the base class takes its own set-up down,
        // the reverse of the order in SetUp.
        std::snprintf(szDbPath, sizeof szDbPath, "%s", saved_db_path);
        Open_file_dialog_install(nullptr);
        Host_set_message_box(nullptr);
        ToolTreeTest::TearDown();
    }
    // The interpreter takes a writable, NUL-terminated buffer, so the script is copied and closed
    // with a NUL instead of passing the string's own bytes. The result is false when a command is
    // refused or fails.
    static bool Run(const std::string& script)
    {
        std::vector<char> text(script.begin(), script.end());
        text.push_back('\0');
        return Run_session_script(hwnd_main, text.data());
    }
    // Gives the last box only, and an empty string when there was none, so a comparison fails in
    // the ordinary way where back() on an empty vector would be undefined.
    std::string Box() const { return boxes.empty() ? std::string() : boxes.back().text; }
    // Has the same size as szDbPath, so the copy in SetUp can never be cut.
    char saved_db_path[sizeof szDbPath] = {};
};

// ---------------------------------------------------------------------------------------------
// INI

TEST_F(SessFiles, IniShowsSetsAndRefuses)
{
    *ini_settings[INI_w320].value = 9;
    *ini_settings[INI_h320].value = 17;
    EXPECT_TRUE(Run("INI w320"));
    // Settings are shown in pairs: asking for one key prints its partner too. The next command
    // shows the same for the second key of a pair, and that the case of the typed key does not
    // matter.
    EXPECT_EQ(Console(), "INI w320=9; INI h320=17\n");
    EXPECT_TRUE(Run("ini TENDBOTTOM"));
    EXPECT_TRUE(Has(Console(), "INI TendRight=0; INI TendBottom=0\n"));

    // '=' separates like a blank, with or without blanks around it; a set prints nothing.
    for (const char* line : {"INI h320=12", "INI h320 = 13", "INI h320 14", "INI H320= 15"}) {
        // Reading the console also empties it. The result is thrown away here so that the empty
        // string expected below speaks only for the line about to run.
        Console();
        EXPECT_TRUE(Run(line)) << line;
        EXPECT_EQ(Console(), "") << line;
    }
    *ini_settings[INI_h320].value = 0;
    // The value in memory was set to 0 just above, so 15, the last of the four values typed in the
    // loop, can only have come from the file.
    EXPECT_EQ(Ini_read_setting(ini_settings[INI_h320]), 15);   // written to the file at once

    EXPECT_TRUE(Run("INI TendRight=5"));
    *ini_settings[INI_TendRight].value = 0;
    // This setting is a switch: the typed 5 is stored as 1, unlike the width and height keys,
    // which keep their number.
    EXPECT_EQ(Ini_read_setting(ini_settings[INI_TendRight]), 1);

    // The next command of the line reads '=' as its own token again.
    EXPECT_TRUE(Run("INI w640=3; PUTI 2226 = 5"));
    // Parameter number 2226 has to be that of dlim_average in the parameter table. If the table is
    // renumbered, the script line must change with it.
    EXPECT_EQ(Db_getval(dlim_average), 5);
    EXPECT_EQ(*ini_settings[INI_w640].value, 3);
    EXPECT_TRUE(boxes.empty());

    // Another key, no integer, a negative width or height (a negative font size), extra words.
    for (const char* line : {"INI x=1", "INI h320=abc", "INI w320=-4", "INI h640 -1", "INI w320 1 2", "INI",
                             "INI h320=99999999999"}) {
        boxes.clear();
        EXPECT_FALSE(Run(line)) << line;
        ASSERT_EQ(boxes.size(), 1u) << line;
        EXPECT_EQ(boxes[0].flags & MB_ICONSTOP, MB_ICONSTOP);
        EXPECT_TRUE(Has(boxes[0].text, "Syntax:  INI key[=][newvalue]")) << line;
    }
    EXPECT_EQ(*ini_settings[INI_w320].value, 9);
    EXPECT_EQ(*ini_settings[INI_h640].value, *ini_settings[INI_h640].value);
    // The file still holds the 15 set earlier, so neither "abc" nor 99999999999, which does not
    // fit in 32 bits, got through as a value.
    EXPECT_EQ(Ini_read_setting(ini_settings[INI_h320]), 15);
}

// ---------------------------------------------------------------------------------------------
// CD

TEST_F(SessFiles, CdChangesTheDirectoryAndTheDatabasePath)
{
    // The command reports the resolved directory, so the expected name is resolved as well; the
    // tree's root may itself be reached through a symbolic link.
    const std::string data = std::filesystem::canonical(root + "/data").string();
    EXPECT_TRUE(Run("CD " + root + "/data"));
    EXPECT_EQ(Console(), "CD: " + data + "/\n");
    EXPECT_EQ(std::string(szDbPath), data + "/");
    EXPECT_EQ(std::filesystem::current_path().string(), data);

    // Alone it applies the database path again; a relative path is taken from here.
    ASSERT_EQ(chdir(here.c_str()), 0);
    Console();
    EXPECT_TRUE(Run("CD"));
    EXPECT_EQ(Console(), "CD: " + data + "/\n");
    // A backslash works as a separator here too. The bare CD above left the process in data, so
    // "..\WIN" leads back to the starting folder.
    EXPECT_TRUE(Run("CD ..\\WIN"));
    EXPECT_EQ(std::string(szDbPath), std::filesystem::canonical(here).string() + "/");

    Console();
    EXPECT_FALSE(Run("CD nosuch"));
    EXPECT_EQ(Console(), "CD: invalid path (nosuch)\n");
    EXPECT_EQ(std::string(szDbPath), std::filesystem::canonical(here).string() + "/");
}

TEST_F(SessFiles, CdRefusesADirectoryTheDatabasePathCannotHold)
{
    // A folder whose full name with its "/" is longer than the database path's 259 characters.
    std::string deep = root + "/data";
    // Each pass adds 27 characters, a slash and a 26-letter folder. Every single name is short
    // enough for the file system, and only the whole path outgrows szDbPath.
    while (deep.size() < sizeof szDbPath + 10)
        deep += "/abcdefghijklmnopqrstuvwxyz";
    std::filesystem::create_directories(deep);
    const std::string before = szDbPath;
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_FALSE(Run("CD " + deep));
    EXPECT_TRUE(Has(Console(), "CD: invalid path ("));
    EXPECT_EQ(std::string(szDbPath), before);
    // Both halves of the change must be refused together. Had the process moved while szDbPath
    // stayed, relative names and database files would be looked up in different folders.
    EXPECT_EQ(std::filesystem::current_path().string(), cwd);
}

// ---------------------------------------------------------------------------------------------
// STRIPCOMMENTS

TEST_F(SessFiles, StripCommentsDropsCommentsAndJoinsLines)
{
    const std::string source = "int a; // one\n/* two\n three */int b;\n#define X(y) \\\n  (y)\nint c; /* four */ int d;\n";
    // Only the comment itself goes, not the blanks around it: "int a; " keeps its trailing blank
    // and "int c;  int d;" has two. The #define has three, one before the backslash and two from
    // the next line. The line breaks inside the block comment vanish, and each remaining line ends
    // in CR LF.
    const std::string expected = "int a; \r\nint b;\r\n#define X(y)   (y)\r\nint c;  int d;\r\n";
    Write("WIN/a.c", source);
    EXPECT_TRUE(Run("STRIPCOMMENTS a.c b.c"));
    EXPECT_EQ(Read("WIN/b.c"), expected);
    EXPECT_EQ(Console(), "Stripped comments from a.c (wrote as b.c)\n");

    // One name given twice: the source is read to its end before it is replaced.
    EXPECT_TRUE(Run("STRIPCOMMENTS a.c a.c"));
    EXPECT_EQ(Read("WIN/a.c"), expected);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SessFiles, StripCommentsFailuresKeepTheFiles)
{
    Write("WIN/a.c", "x; // y\n");
    Write("WIN/old.c", "kept\n");
    struct CASE {
        const char* line;
        const char* box;
    };
    // The source is checked before the output: with both names absent the message is about the
    // source, and the output is complained of only once a.c has been opened.
    const CASE cases[] = {
        {"STRIPCOMMENTS", "Cannot open source file: (none)"},
        {"STRIPCOMMENTS nosuch.c old.c", "Cannot open source file: nosuch.c"},
        {"STRIPCOMMENTS a.c", "Cannot create output file: (none)"},
        {"STRIPCOMMENTS a.c nodir/new.c", "Cannot create output file: nodir/new.c"},
    };
    for (const CASE& c : cases) {
        boxes.clear();
        EXPECT_FALSE(Run(c.line)) << c.line;
        EXPECT_EQ(Box(), c.box) << c.line;
    }
    // A line too long to read leaves the old output as it was.
    Write("WIN/long.c", std::string(TEXT_LINE_MAX + 10, 'x') + "\n");
    EXPECT_FALSE(Run("STRIPCOMMENTS long.c old.c"));
    // Two failing commands named old.c as their output, one with a missing source and one with a
    // line that is too long. Neither may empty the file before the source has been read
    // successfully.
    EXPECT_EQ(Read("WIN/old.c"), "kept\n");
    EXPECT_EQ(Read("WIN/a.c"), "x; // y\n");
}

// ---------------------------------------------------------------------------------------------
// SAVESCREEN and SAVEPEG

TEST_F(SessFiles, SaveScreenArguments)
{
    Write("MMI/00-0001.scr", "/*** Generated by test ***/\n");
    EXPECT_TRUE(Run("SAVESCREEN 00-0001 .bak \"Zuv 81 000.740\""));
    const std::string saved = Console();
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(saved.rfind("Saved ", 0), 0u) << saved;
    EXPECT_TRUE(Has(saved, "00-0001.bak\n")) << saved;
    // Either spelling of the folder passes, since the two names are different folders on a
    // case-sensitive file system.
    EXPECT_TRUE(Exists("MMI/00-0001.bak") || Exists("mmi/00-0001.bak"));

    // Refused: a long extension, a short name, a non-letter second character, a further word.
    for (const char* line : {"SAVESCREEN .backup", "SAVESCREEN 0-1", "SAVEPEG 0!-0001", "SAVESCREEN x",
                             "SAVESCREEN 00-00a1", "SAVESCREEN -1-0001"}) {
        boxes.clear();
        EXPECT_FALSE(Run(line)) << line;
        ASSERT_EQ(boxes.size(), 1u) << line;
        // Both commands share one syntax text with their own name filled in, so the expected name
        // is taken from the line typed.
        const std::string word = std::strstr(line, "PEG") ? "SAVEPEG" : "SAVESCREEN";
        EXPECT_EQ(boxes[0].text.rfind("Syntax:  " + word + "  [nn-nnnn | ALL]", 0), 0u) << line;
        EXPECT_TRUE(Has(boxes[0].text, "Example: " + word + "  00-0001")) << line;
    }
    Console();
    // The name has the right form but no such screen exists. That is an error line on the console,
    // not the syntax box of the cases above.
    EXPECT_FALSE(Run("SAVESCREEN 99-9999"));
    EXPECT_EQ(Console(), "ERROR: Invalid screen name: 99-9999\n");
}

TEST_F(SessFiles, SaveScreenAllRunsTheGeneratorForEveryScreen)
{
    EXPECT_TRUE(Run("SAVEPEG ALL .t"));
    int32_t lines = 0;
    // A screen counts whether its file was saved or could not be written, so the test checks that
    // every screen was tried, not that each write succeeded.
    for (const std::string& line : Lines_of(Console()))
        if (line.rfind("Saved ", 0) == 0 || line.rfind("ERROR trying to write: ", 0) == 0)
            ++lines;
    EXPECT_EQ(lines, SCREEN_ID_LAST - SCREEN_ID_FIRST + 1);
    // Pins the number of screens itself. The line above follows the id range wherever it goes;
    // this one has to be edited when a screen is added or removed.
    EXPECT_EQ(lines, 743);
}

// ---------------------------------------------------------------------------------------------
// CSI, MOT and CMOT

TEST_F(SessFiles, ConverterCancelledAndItsDialog)
{
    // Without a name, or with a pattern or a folder to start from, the dialog opens there.
    for (const std::string& start : std::vector<std::string>{"", "d*.mot", "v?.mot", root + "/data"}) {
        dialogs_opened = 0;
        EXPECT_TRUE(Run("CSI " + start));
        // Cancelling is not a failure: the command returns true and says that no files were
        // chosen.
        EXPECT_EQ(Console(), "Running CSI Velmora...\nNo files chosen\n") << start;
        EXPECT_EQ(dialogs_opened, 1) << start;
        EXPECT_EQ(dialog_start, start);
    }
    EXPECT_EQ(dialog_title, fwconv_dialogs[0].title);
    // Each filter gives two strings, its description and its pattern, hence twice the filter
    // count. Index 1 is therefore the pattern of the first filter.
    ASSERT_EQ(dialog_filter.size(), static_cast<size_t>(2 * fwconv_dialogs[0].filter_count));
    EXPECT_EQ(dialog_filter[1], fwconv_dialogs[0].filters[0].pattern);
}

TEST_F(SessFiles, ANamedFileIsConvertedWithoutTheDialog)
{
    Write("data/d1.mot", Fw_test_mot(Fw_test_image_1mb()));
    dialogs_opened = 0;
    EXPECT_TRUE(Run("CSI " + root + "/data/d1.mot"));
    std::string out = Console();
    // The output takes the input's name with the new extension and lands beside it in data, not in
    // the current directory.
    EXPECT_TRUE(Has(out, "App file d1.csi saved")) << out;
    EXPECT_TRUE(Exists("data/d1.csi"));
    // A name of no file, and one of no image kind: the converter's refusal, still no dialog.
    EXPECT_FALSE(Run("MOT " + root + "/data/d9.csi"));
    out = Console();
    EXPECT_TRUE(Has(out, "ERROR: Invalid input file (" + root + "/data/d9.csi).")) << out;
    EXPECT_FALSE(Run("CMOT x.txt"));
    EXPECT_TRUE(Has(Console(), "ERROR: x.txt is not d*.csi, v*.csi, d*.mot, v*.mot"));
    EXPECT_EQ(dialogs_opened, 0);
}

TEST_F(SessFiles, ConvertersRunInTheDialogsOrderUntilEsc)
{
    // Three names in one folder: each fails (no such image), which stops at the first.
    const std::string dir = root + "/data";
    // The length must be given, because a string built from the bare literal would end at its
    // leading NUL. The layout is the folder, then each name, all separated by NULs, with an empty
    // name at the end.
    dialog_answer = dir + std::string("\0a.csi\0b.csi\0c.csi\0\0", 21);
    EXPECT_FALSE(Run("MOT"));
    const std::string out = Console();
    std::vector<std::string> lines = Lines_of(out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Running MOT Velmora...");
    EXPECT_TRUE(Has(out, "a.csi")) << out;
    EXPECT_FALSE(Has(out, "b.csi")) << out;

    // Split_chosen_files visits the names in order; one full path is split at its last separator.
    struct SEEN {
        std::vector<std::string> items;
        int stop_after;
    };
    // A callback result of 0 stops the walk and anything else continues it. With stop_after 2 the
    // first call returns 1 and the second returns 0; the count of 2 returned below thus includes
    // the name that stopped it.
    auto each = [](void* c, const char* d, const char* n) {
        SEEN& s = *static_cast<SEEN*>(c);
        s.items.push_back(std::string(d) + "|" + n);
        return static_cast<int>(s.items.size()) < s.stop_after;
    };
    std::string multi("/x/y\0one\0two\0three\0\0", 21);
    SEEN all{{}, 99};
    EXPECT_EQ(Split_chosen_files(multi.data(), static_cast<int32_t>(multi.size()), each, &all), 3);
    EXPECT_EQ(all.items, (std::vector<std::string>{"/x/y|one", "/x/y|two", "/x/y|three"}));
    SEEN two{{}, 2};
    EXPECT_EQ(Split_chosen_files(multi.data(), static_cast<int32_t>(multi.size()), each, &two), 2);
    // A slash, a backslash or a drive colon can be the separator, and it is dropped from the
    // folder: "c:x.mot" becomes "c" and "x.mot". A bare name gets an empty folder.
    for (const auto& [path, want] : std::vector<std::pair<std::string, std::string>>{
             {"/a/b/c.mot", "/a/b|c.mot"}, {"c:x.mot", "c|x.mot"}, {"x.mot", "|x.mot"}, {"d\\e.mot", "d|e.mot"}}) {
        // The second NUL is the empty name that ends the list, so the buffer reads as one full
        // path and not as a folder followed by names.
        std::string buffer = path + std::string(2, '\0');
        SEEN one{{}, 99};
        EXPECT_EQ(Split_chosen_files(buffer.data(), static_cast<int32_t>(buffer.size()), each, &one), 1);
        EXPECT_EQ(one.items, std::vector<std::string>{want}) << path;
    }
}

TEST_F(SessFiles, ThreeChosenFilesConvertInOrderAndEscStopsTheRest)
{
    const std::string mot = Fw_test_mot(Fw_test_image_1mb());
    for (const char* name : {"d1.mot", "d2.mot", "d3.mot"})
        Write(std::string("data/") + name, mot);
    const std::string dir = root + "/data";
    // The order d3, d1, d2 is not alphabetical, so converting in this order shows that the
    // dialog's list is followed and nothing is sorted.
    dialog_answer = dir + std::string("\0d3.mot\0d1.mot\0d2.mot\0\0", 23);
    // ESC is found typed once the second file of the dialog's order has been written.
    tool_tree::on_poll = [this] {
        if (Exists("data/d1.csi"))
            session_key = 27;
    };
    // The ESC skips d2 but does not make the command fail.
    EXPECT_TRUE(Run("CSI"));   // the last converter's result
    const std::string out = Console();
    const size_t first = out.find("App file d3.csi saved");
    const size_t second = out.find("App file d1.csi saved");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_NE(second, std::string::npos) << out;
    EXPECT_LT(first, second);
    EXPECT_TRUE(Has(out, "Aborted CSI (user hit ESC)")) << out;
    EXPECT_FALSE(Exists("data/d2.csi"));
    // The ESC and the abort mark are globals that outlive the command. Left set, they could end
    // the first command of a later test.
    session_key = 0;
    session_abort = 0;
}

// ---------------------------------------------------------------------------------------------
// S81

TEST_F(SessFiles, S81NamesTheUnitsDatabaseFiles)
{
    EXPECT_TRUE(Run("S81"));
    const std::string out = Console();
    EXPECT_EQ(out.rfind("Load(", 0), 0u) << out;
    EXPECT_TRUE(Has(out, "); rl_46(")) << out;
}

// ---------------------------------------------------------------------------------------------
// PDFILE, PDLIST and the dump

// A slot the dump shows every section of: groups, XML names, parameters (one with a user default
// only, one with a control-character type letter, one changed in X by the user), alarms, a list
// with a user value, special functions, point lists and the evaporator block.
void Make_dump_slot(int32_t slot)
{
    DEVICE_SLOT* s = Dev_slot_define(slot + 1, "QZC900_0100", 1, 0);
    std::snprintf(s->model_name, sizeof s->model_name, "QZC 900");
    std::snprintf(s->file_name, sizeof s->file_name, "qzc900.edf");
    s->group_count = 2;
    s->group_info[0] = 1;
    std::snprintf(s->group_text_base[0], DEV_GROUP_TEXT_SIZE, "Settings");
    std::snprintf(s->group_text[0], DEV_GROUP_TEXT_SIZE, "Settings");
    // The second group's text differs from its base text and the first group's does not, so the
    // dump meets both a renamed and an untouched group.
    std::snprintf(s->group_text_base[1], DEV_GROUP_TEXT_SIZE, "Alarms");
    std::snprintf(s->group_text[1], DEV_GROUP_TEXT_SIZE, "My alarms");
    s->xml_count = 1;
    std::snprintf(s->xml[0].tag, DEVICE_XML_TEXT_SIZE, "case_temp");
    s->xml[0].row = 1;
    std::snprintf(s->xml[0].text, DEVICE_XML_TEXT_SIZE, "Case Temp");
    Dev_parm_define(slot + 1, 1, 'F', 1, DEV_UNIT_DEGF, 0, "Case temp");
    Dev_parm_define(slot + 1, 2, 'I', 0, 0, 1, "Mode");
    Dev_parm_define(slot + 1, 3, '\x01', 0, 0, 0, "Odd type");
    DEVICE_PARM& p1 = s->parm[0];
    // Values are stored as whole numbers with an implied decimal: for a parameter defined with one
    // decimal, 350 stands for 35.0, and the limits -400 and 1200 for -40.0 and 120.0.
    p1.def = p1.user_def = 350;
    p1.min = -400;
    p1.max = 1200;
    p1.pnum = 10;
    p1.remote = 1;
    p1.mtype = 'A';
    p1.group = 1;
    p1.xml = 1;
    p1.scaling = -1;
    DEVICE_PARM& p2 = s->parm[1];
    p2.def = 1;
    p2.user_def = 2;   // the user's description changes the default only
    p2.max = 3;
    p2.pnum = 11;
    p2.remote = 2;
    p2.mtype = 'B';
    p2.log = 2;
    p2.user_log = 2;
    DEVICE_PARM& p3 = s->parm[2];
    p3.pnum = 12;
    p3.hide_base = 1;
    p3.hide = 0;
    p3.flag4 = 1;
    p3.access = DEV_ACCESS_READ;
    // The key packs pnum into the upper 16 bits and remote into the lower 16. For the first
    // parameter that is 10 * 65536 + 1 = 655361.
    s->parm_key[0] = (10u << 16) + 1;
    s->parm_key[1] = (11u << 16) + 2;
    s->parm_key[2] = (12u << 16) + 0;
    std::snprintf(device_slot_names[slot].parm_name[1], DEVSLOT_PARM_NAME_SIZE, "My mode");
    DEVICE_SLOT_ALARMS& a = device_slot_alarms[slot];
    a.alarms_ready = 1;
    a.alarm_count = 2;
    a.qzc_alarm_val1[0] = 5;
    a.qzc_alarm_val2[0] = 6;
    a.alarm_level[0] = 2;
    a.user_alarm_level[0] = 2;
    a.alarm_level[1] = 1;
    // The second alarm differs from its description in both level and text, while the first is the
    // same in both.
    a.user_alarm_level[1] = 3;
    std::snprintf(a.alarm_text[0], DEVSLOT_ALARM_TEXT_SIZE, "High temp");
    std::snprintf(a.user_alarm_text[0], DEVSLOT_ALARM_TEXT_SIZE, "High temp");
    std::snprintf(a.alarm_text[1], DEVSLOT_ALARM_TEXT_SIZE, "Low temp");
    std::snprintf(a.user_alarm_text[1], DEVSLOT_ALARM_TEXT_SIZE, "Too cold");
    a.node_alarm_count = 2;
    a.node_alarms[0] = 1;
    a.node_alarms[1] = 2;
    a.evap_alarm_count[0] = 1;
    a.evap_alarms[0][0] = 1;
    const int32_t values[] = {0, 1, 2};
    const char* const texts[] = {"Off", "On", "Auto"};
    Dev_drop_define(slot + 1, 1, 3, values, texts);
    // The user's changes sit beside the list as defined: the third entry, "Auto", gets the value 7
    // instead of 2, and the second entry's text "On" becomes "Running" a few lines below.
    s->enums[0].user_values[2] = 7;
    std::snprintf(s->enums[0].name, DEVICE_LIST_NAME_SIZE, "Modes");
    std::snprintf(device_slot_names[slot].drop_text[0][1], DEVSLOT_DROP_TEXT_SIZE, "Running");
    s->dynlist_entries = 3;
    s->dynlist_top = 1;
    s->function[DEVF_MAIN_SWITCH] = 2;
    s->function[DEVF_DEFROST] = 2;
    s->service_pin = 1;
    // These lists are filled by position, so a member added or moved in the structures would
    // silently shift the values.
    s->booleanize = {2, 1, 2, {4, 5}, 1};
    s->summary_set = {2, {1, 2}};
    s->oi_points = {1, {1}};
    s->polling_row[0] = 1;
    s->polling_period[0] = 60;
    s->polling_priority[0] = 1;
    s->polling_row[1] = 2;
    s->polling_period[1] = 300;
    s->num_of_sections = 1;
    s->num_of_cases_idx = 2;
    s->status_mlc_count = 101;
    s->status_mlc_codes[0] = 5;
    // A zero lies between two codes. The dump has to print it and still leave out the unused
    // entries after the 7, giving "5 0 7".
    s->status_mlc_codes[1] = 0;
    s->status_mlc_codes[2] = 7;
    s->case_temp1 = 1;
    s->vip_temp_alarm_hi[0] = {2, {1, 30}};
}

// Calls the dump directly, without the command's range check or messages. The file is truncated
// first, so nothing of an earlier dump remains, and is read back as binary to keep the CR LF pairs
// that the tests look for.
std::string Dump(int32_t slot)
{
    const std::string path = std::filesystem::current_path().string() + "/dump.txt";
    const FILE_HANDLE h = File_open_mode(path.c_str(), FILE_WRONLY | FILE_CREAT | FILE_TRUNC);
    EXPECT_GE(h, 0);
    Post_device_file(h, slot);
    File_close(h);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SessFiles, DumpOfATestSlotEqualsTheReviewedFile)
{
    Make_dump_slot(3);
    EXPECT_TRUE(Run("PDFILE 3"));
    EXPECT_EQ(Console(), "values for 1 device file written to ./dfile.txt\n");
    Expect_matches_file(Read("WIN/dfile.txt"), std::string(QZ_TOOLS_EXPECTED) + "/dfile_slot3.txt");
    const std::string text = Read("WIN/dfile.txt");
    EXPECT_TRUE(Has(text, "\r\nstatus_mlc_codes 5 0 7\r\n"));
    EXPECT_TRUE(Has(text, "\r\n003  0 17(16)  0      0    12     0 ? ? ")) << text;   // control type, uX
    EXPECT_TRUE(Has(text, "(           2)")) << text;                                 // the user default
}

TEST_F(SessFiles, DumpOfAnEmptySlotHasEveryCountButNoHeaders)
{
    Dev_slot_define(1, "QZM_0100", DEV_CATEGORY1_METER, 0);
    const std::string text = Dump(0);
    for (const char* line : {"num_group    0\r\n", "xmltag_count 0\r\n", "num_parm 0\r\n", "alarm_info.num_alarm     0\r\n",
                             "num_lists  0\r\nlist_count 0\r\n", "summ_set_list  0\r\n", "vo_bdpt        0\r\n",
                             "polling count  0\r\n"})
        EXPECT_TRUE(Has(text, line)) << line;
    for (const char* header : {"gp  data", " # tag", "RPN  U", "alm   cid", "ls idx", "RPN period", "EVAP:", "HVAC:",
                               "PACK:"})
        EXPECT_FALSE(Has(text, header)) << header;
    // A meter ends after the polling list with the final empty line.
    EXPECT_EQ(text.substr(text.size() - 21), "\npolling count  0\r\n\r\n");
}

TEST_F(SessFiles, DumpFollowsCountsOnlyAsFarAsTheArraysReach)
{
    DEVICE_SLOT* s = Dev_slot_define(1, "QZX_0100", DEV_CATEGORY1_HVAC, 0);
    // Each count is set beyond what its array holds. The dump must stop at the array's end, at
    // parameter 300, alarm 500 and list entry 101, instead of reading on into whatever lies
    // behind.
    s->group_count = 999;
    s->xml_count = 999;
    s->parm_count = 999;
    s->dynlist_top = 255;
    s->enums[0].count = 255;
    s->summary_set.count = 255;
    s->booleanize.count = 255;
    s->oi_points.count = 255;
    device_slot_alarms[0].alarm_count = 9999;
    device_slot_alarms[0].node_alarm_count = 255;
    // Polling has no count to overstate here, so all rows are filled instead. The 50 expected
    // below is the number of rows the dump finds in use.
    for (uint16_t& row : s->polling_row)
        row = 1;
    const std::string text = Dump(0);
    EXPECT_TRUE(Has(text, "\r\n300  0  0")) << "every parameter";
    EXPECT_FALSE(Has(text, "\r\n301  0  0"));
    EXPECT_TRUE(Has(text, "\r\n500     0     0"));
    EXPECT_FALSE(Has(text, "\r\n501 "));
    EXPECT_TRUE(Has(text, "\r\n70:"));
    EXPECT_TRUE(Has(text, "\r\n01 101 "));
    EXPECT_FALSE(Has(text, "\r\n01 102 "));
    EXPECT_TRUE(Has(text, "polling count 50\r\n"));
    EXPECT_TRUE(Has(text, "\r\nHVAC:\r\nstatus_inside_temp  0\r\n"));
}

TEST_F(SessFiles, DeviceValueTextStaysWithinItsField)
{
    Dev_slot_define(1, "QZV_0100", 1, 0);
    Dev_parm_define(1, 1, 'F', 1, 0, 0, "Scaled");
    Dev_parm_define(1, 2, 'I', 0, 0, 0, "Plain");
    Dev_parm_define(1, 3, 'F', 1, DEV_UNIT_DEGF, 0, "Temp");
    struct CASE {
        int32_t slot, parm, raw;
        const char* text;
    };
    // Slots and parameters count from 0 here, though they were defined from 1. An index of -1 or
    // DEV_NO_VALUE gives ERROR. With one decimal 355 becomes 35.5, and -2147483647 becomes
    // -214748364.7, whose 12 characters fill the field completely.
    const CASE cases[] = {
        {-1, 0, 5, "      ERROR"},
        {0, -1, 5, "      ERROR"},
        {0, 0, 355, "        35.5"},
        {0, 1, -2147483647, " -2147483647"},
        {0, 0, -2147483647, "-214748364.7"},
        {0, 2, DEV_NO_VALUE, "      ERROR"},
    };
    for (const CASE& c : cases) {
        char out[DEVICE_VALUE_TEXT_SIZE + 8];
        // The buffer is 8 bytes longer than the field and filled with '#', so a write past the
        // field shows up as a changed mark.
        std::memset(out, '#', sizeof out);
        Device_value_text(out, c.slot, c.parm, c.raw, DEVICE_VALUE_WIDTH);
        EXPECT_STREQ(out, c.text) << c.raw;
        for (size_t i = DEVICE_VALUE_TEXT_SIZE; i < sizeof out; ++i)
            EXPECT_EQ(out[i], '#') << "written past the field";
    }
}

TEST_F(SessFiles, PdfileRangesAndOutfiles)
{
    Make_dump_slot(3);
    Make_dump_slot(4);
    EXPECT_TRUE(Run("PDFILE 3-4 45"));
    EXPECT_EQ(Console(), "values for 2 device files written to 45\n");
    const std::string first = Read("WIN/45");
    Console();
    EXPECT_TRUE(Run("PDFILE 0-9 45"));   // only loaded slots are dumped
    EXPECT_EQ(Console(), "values for 2 device files appended to 45\n");
    // The second range is wider but finds the same two loaded slots, so the file is exactly the
    // first dump twice. A single slot's range that finds nothing, as below, still succeeds with a
    // count of 0.
    EXPECT_EQ(Read("WIN/45"), first + first);
    Console();
    EXPECT_TRUE(Run("PDFILE 0"));
    EXPECT_EQ(Console(), "values for 0 device files written to ./dfile.txt\n");

    // The outfile name 45 was accepted after the range 3-4 but is refused after a lone 3. Slot 10
    // is past the last slot, and 4-3 runs backwards.
    for (const char* line : {"PDFILE 3 45", "PDFILE", "PDFILE 10", "PDFILE 4-3", "PDFILE -1", "PDFILE 1-",
                             "PDFILE 3-4 45 more", "PDFILE x"}) {
        boxes.clear();
        EXPECT_FALSE(Run(line)) << line;
        ASSERT_EQ(boxes.size(), 1u) << line;
        EXPECT_TRUE(Has(boxes[0].text, "Syntax:  PDFILE  file_range  [outfile]\n  file_range: \"n\" or \"n-n\"  "
                                       "(where n is from 0 to 9)")) << line;
    }
    boxes.clear();
    EXPECT_FALSE(Run("PDFILE 3 nodir/out.txt"));
    EXPECT_EQ(Box(), "Cannot open or create outfile: nodir/out.txt");
    // PDFILE and PDLIST are the controller's: the front end does not know them.
    boxes.clear();
    char line[] = "46.3.7.E";
    // Turns the running program into a front end. It comes last because all the commands before it
    // need the controller.
    Parse_unit_command_line(line);
    EXPECT_FALSE(Run("PDFILE 3"));
    EXPECT_EQ(Box(), "Unknown command: PDFILE");
}

TEST_F(SessFiles, PdlistInstallsDeviceListRowsIntoTheLastSlot)
{
    // The device list is cut to 3 rows, so row 5 is valid to ask for but absent: the command
    // succeeds with 0 entries. Only a number above 799 is a syntax error.
    Gl_putval(3, octl_generic_devlist_num);
    EXPECT_TRUE(Run("PDLIST 5"));
    EXPECT_EQ(Console(), "0 DLIST entries installed in device_file[9] and written to ./dlist.txt\n");
    for (const char* line : {"PDLIST 800", "PDLIST 5 7", "PDLIST 2-1"}) {
        boxes.clear();
        EXPECT_FALSE(Run(line)) << line;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(Has(boxes[0].text, "(where n is from 0 to 799)")) << line;
    }

    // The built-in device list: the first two rows installed one after the other.
    Gl_putval(0, octl_generic_devlist_num);
    Dev_build_device_list();
    ASSERT_GE(Db_getval(octl_generic_devlist_num), 2);
    Console();
    // Both rows go through the same slot 9, the second replacing the first. The file therefore
    // holds two dumps, while the slot itself is left with the second row's key, as checked below.
    EXPECT_TRUE(Run("PDLIST 0-1 list.txt"));
    const std::string out = Console();
    EXPECT_TRUE(Has(out, "2 DLIST entries installed in device_file[9] and written to list.txt\n")) << out;
    const std::string text = Read("WIN/list.txt");
    char id0[32] = {}, id1[32] = {};
    // The command counts device list rows from 0 and the database from 1, so rows 0 and 1 are read
    // here as 1 and 2.
    Db_gets(id0, octl_generic_devlist_id, 1);
    Db_gets(id1, octl_generic_devlist_id, 2);
    EXPECT_TRUE(Has(text, std::string("dfile        9\r\ndevice_id    ") + id0 + "\r\n")) << text.substr(0, 400);
    EXPECT_TRUE(Has(text, std::string("dfile        9\r\ndevice_id    ") + id1 + "\r\n"));
    EXPECT_EQ(std::string(device_slot[PDLIST_SLOT].model_key), id1);

    // A user file "<device id>.udf" in the device folder goes over the description it names.
    const std::string udf_id = "QZ2CC303_010x";
    int32_t udf_row = -1;
    // The row is looked up by its id, so the test does not depend on where the device stands in
    // the built-in list.
    for (int32_t r = 0; r < Db_getval(octl_generic_devlist_num); ++r) {
        char id[32] = {};
        Db_gets(id, octl_generic_devlist_id, r + 1);
        if (udf_id == id)
            udf_row = r;
    }
    ASSERT_GE(udf_row, 0);
    Write("WIN/" + udf_id + ".udf", Read_file(std::string(QZ_SOURCE_DIR) + "/system/devices/qz2cc303.udf"));
    EXPECT_TRUE(Run("PDLIST " + std::to_string(udf_row) + " udf.txt"));
    EXPECT_TRUE(Has(Read("WIN/udf.txt"), "(Dairy temperatures)")) << Read("WIN/udf.txt").substr(0, 600);
    char userfile[32] = {};
    Db_gets(userfile, octl_generic_userfile, PDLIST_SLOT + 1);
    EXPECT_EQ(std::string(userfile), udf_id + ".udf");

    // A row whose file cannot be read stops with the box; what was appended stays.
    Db_puts("nosuch.edf", octl_generic_devlist_filename, 1);
    boxes.clear();
    EXPECT_FALSE(Run("PDLIST 0-1 list.txt"));
    EXPECT_EQ(Box(), std::string("Error installing Device ID ") + id0);
    EXPECT_EQ(Read("WIN/list.txt"), text);
}
}
