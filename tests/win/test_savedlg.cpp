// The database file dialog's decisions: the list of existing files, the lines that edits select,
// the name and description checks, the overwrite question and the save on OK.
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/startup/dbload.h"
#include "db/dbmem.h"
#include "db/dbver.h"
#include "db/startup/dbwrap.h"
#include "kernel/kvars.h"
#include "Mmi/phrases.h"
#include "tests/Mmi/mmi_test.h"
#include "tests/support/db_fixture.h"
#include "tests/support/ini_env.h"
#include "host/host_msgbox.h"
#include "host/host_paths.h"
#include "win/dbfiles.h"
#include "win/savedlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Each test works in a folder of its own: SetUp makes it and points szDbPath at it before the
// dialog code looks for files, and TearDown deletes it with whatever the test saved there. The
// dialog's choice, mark and last file name are globals outside this class, so a test that depends
// on them sets them or fills the list first.
class SaveDialog : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        ASSERT_TRUE(Test_ini_env_ready());
        char tmpl[] = "/tmp/qz817-savedlg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // szDbPath carries a closing slash and dir does not, which is why Put_file and the stat
        // calls add the slash themselves.
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", tmpl);
        list = std::make_unique<DB_DIALOG_LIST>();
    }
    void TearDown() override
    {
        // This must run while dir still holds the path. The negation with the void cast only
        // quiets the warning about an ignored result, so a failed removal does not fail the test.
        std::string cmd = "rm -rf '" + dir + "'";
        (void)!std::system(cmd.c_str());
        QzDbTest::TearDown();
    }
    // A database file's first bytes: the description, its NUL and a stream header with the
    // version number and the save time.
    void Put_file(const char* file, const std::string& description, uint32_t version, int hour)
    {
        // The file is the description, one NUL and 16 header bytes: "Alpha" gives 5 + 1 + 16 = 22
        // bytes.
        std::string bytes = description;
        // The NUL has to be added as a character of its own, because size() does not count the
        // string's own terminator and fwrite would leave it out.
        bytes.push_back('\0');
        // The version goes in bytes 4 to 7, highest byte first, whatever the byte order of the
        // host. The save time follows as month, day, year, hour and minute, so hour 13 is listed
        // as 03/09/24 01:05 PM.
        const unsigned char header[16] = {0, 0, 0, 0, static_cast<unsigned char>(version >> 24),
                                          static_cast<unsigned char>(version >> 16),
                                          static_cast<unsigned char>(version >> 8),
                                          static_cast<unsigned char>(version), 3, 9, 24,
                                          static_cast<unsigned char>(hour), 5, 0, 0, 0};
        bytes.append(reinterpret_cast<const char*>(header), sizeof header);
        FILE* f = std::fopen((dir + "/" + file).c_str(), "wb");
        // A fatal assertion returns from this helper only, which is also why it must be void; the
        // calling test carries on after it.
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string dir;
    std::unique_ptr<DB_DIALOG_LIST> list;
};

TEST_F(SaveDialog, ListsTheReadableFilesSortedWithTheirVersionAndTime)
{
    // Names are given in mixed case and out of order, so the list has to fold the case before the
    // sorted result can be alpha, newer, store2. Hour 0 checks that midnight is shown as 12 AM.
    Put_file("STORE2.S81", "Second store", DB_BUILD_VERSION, 0);
    Put_file("alpha.s81", "Alpha", DB_BUILD_VERSION, 13);
    Put_file("LONG.S81", std::string(31, 'x'), DB_BUILD_VERSION, 1);      // description too long
    Put_file("NEWER.S81", "From a newer build", DB_BUILD_VERSION + 10, 1);
    Put_file("NOTES.TXT", "Not a database", DB_BUILD_VERSION, 1);
    // A folder with the right extension must not be taken for a database file.
    ASSERT_EQ(mkdir((dir + "/DIR.S81").c_str(), 0755), 0);
    VERSION_REC v{};
    // The expected version text is built from the constant that Put_file wrote, so the test still
    // holds when the build version changes.
    Version_rec_build(&v, VERSION_NONE, DB_BUILD_VERSION);
    const std::string ver = v.text;
    // Six entries are in the folder and three are listed: the 31-character description, the other
    // extension and the folder drop out, while the newer build's file stays because saving may
    // replace it.
    ASSERT_EQ(Db_dialog_fill_list(DB_DIALOG_SAVE, list.get()), 3);
    EXPECT_EQ(std::string(list->lines[0]), "alpha\t" + ver + "\t03/09/24 01:05 PM\tAlpha");
    // Only the name and its tab are compared, since this file's version text differs from ver.
    EXPECT_EQ(std::string(list->lines[1]).substr(0, 6), "newer\t");
    EXPECT_EQ(std::string(list->lines[2]), "store2\t" + ver + "\t03/09/24 12:05 AM\tSecond store");
    // Loading offers nothing written by a newer build.
    EXPECT_EQ(Db_dialog_fill_list(DB_DIALOG_LOAD, list.get()), 2);
}

TEST_F(SaveDialog, LastFileFillsTheFormAndEditsSelectOnlyAnExactDescription)
{
    Put_file("PLANT.S81", "Main plant", DB_BUILD_VERSION, 9);
    // This has to be set before the list is filled, because filling looks up the last file and
    // copies its name and description into the form.
    std::snprintf(last_db_file, sizeof last_db_file, "plant");
    Db_dialog_fill_list(DB_DIALOG_SAVE, list.get());
    EXPECT_STREQ(db_file_choice.name, "plant");
    EXPECT_STREQ(db_file_choice.description, "Main plant");
    EXPECT_EQ(Db_dialog_find_line(list.get(), "PLANT"), 0);
    // The name is compared without regard to case but in full, so a leading part of it finds
    // nothing.
    EXPECT_EQ(Db_dialog_find_line(list.get(), "plan"), -1);
    EXPECT_EQ(Db_dialog_match(list.get(), "plant", "Main plant"), 0);
    // The description must agree to the character: a trailing blank or another case selects no
    // line.
    EXPECT_EQ(Db_dialog_match(list.get(), "plant", "Main plant "), -1);
    EXPECT_EQ(Db_dialog_match(list.get(), "plant", "main plant"), -1);
    // Taking a line splits it at its tabs and puts the name in upper case, so the choice changes
    // from plant to PLANT.
    Db_dialog_take_line(list->lines[0]);
    EXPECT_STREQ(db_file_choice.name, "PLANT");
    EXPECT_STREQ(db_file_choice.date_saved, "03/09/24 09:05 AM");
    EXPECT_STREQ(db_file_choice.description, "Main plant");
}

TEST_F(SaveDialog, NameRulesOfBothModes)
{
    // Eight characters pass and nine fail in both modes. Saving is stricter about the characters:
    // capitals, a dot, an inner blank or a leading minus are refused there, yet loading accepts
    // them.
    struct CASE {
        const char* name;
        bool save_ok, load_ok;
    } cases[] = {
        {"st-1_ab", true, true},
        {"  lead", true, true},
        {"-minus", false, true},
        {"a b", false, true},
        {"UPPER", false, true},
        {"abcdefgh", true, true},
        {"abcdefghi", false, false},
        {"", false, false},
        {"   ", false, false},
        {"a.b", false, true},
    };
    Host_set_message_box_script("ok");
    for (const CASE& c : cases) {
        for (uint32_t mode : {DB_DIALOG_SAVE, DB_DIALOG_LOAD}) {
            const bool ok = mode == DB_DIALOG_SAVE ? c.save_ok : c.load_ok;
            testing::internal::CaptureStdout();
            // With the focus in the name, a good name only moves on to the description, so the
            // accepted result here is DBOK_TO_DESCRIPTION and not DBOK_DONE.
            const DB_DIALOG_OK r = Db_dialog_ok(mode, c.name, "A description", true);
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(r, ok ? DBOK_TO_DESCRIPTION : DBOK_BAD_NAME) << "'" << c.name << "' mode " << mode;
            // The message box text arrives on stdout. Comparing both sides as booleans checks that
            // the box appears on a refusal and also that it stays away otherwise.
            EXPECT_EQ(out.find("[Input Error] Invalid File Name") != std::string::npos, !ok) << c.name;
        }
    }
}

TEST_F(SaveDialog, DescriptionRulesAndTheOverwriteQuestion)
{
    // The limit is 30 characters: the third row has exactly 30 and passes, the fourth has 31 and
    // is refused.
    struct CASE {
        const char* description;
        DB_DIALOG_OK result;
    } cases[] = {
        {"", DBOK_BAD_DESCRIPTION},
        {"   ", DBOK_BAD_DESCRIPTION},
        {"123456789012345678901234567890", DBOK_DONE},
        {"1234567890123456789012345678901", DBOK_BAD_DESCRIPTION},
    };
    Host_set_message_box_script("ok");
    for (const CASE& c : cases) {
        testing::internal::CaptureStdout();
        // No file is called fresh, so the overwrite question cannot interfere with the
        // description's result.
        EXPECT_EQ(Db_dialog_ok(DB_DIALOG_SAVE, "fresh", c.description, false), c.result) << c.description;
        testing::internal::GetCapturedStdout();
    }
    // Loading takes any description.
    EXPECT_EQ(Db_dialog_ok(DB_DIALOG_LOAD, "fresh", "", false), DBOK_DONE);
    Put_file("TAKEN.S81", "Kept", DB_BUILD_VERSION, 1);
    // The answers are used in order: the first OK meets cancel and stays in the form, the second
    // meets ok and finishes.
    Host_set_message_box_script("cancel,ok");
    testing::internal::CaptureStdout();
    EXPECT_EQ(Db_dialog_ok(DB_DIALOG_SAVE, "taken", "New", false), DBOK_STAY);
    EXPECT_EQ(Db_dialog_ok(DB_DIALOG_SAVE, "taken", "New", false), DBOK_DONE);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Save Database to Disk File: TAKEN] OK to overwrite existing file: TAKEN"),
              std::string::npos)
        << out;
    EXPECT_STREQ(db_file_choice.name, "TAKEN");
    EXPECT_STREQ(db_file_choice.description, "New");
}

// Enter or OK on the form, one key after the other as the user types: each refusal marks the
// edit to mend, an edit of that field takes the mark away, and a form that passes has none.
TEST_F(SaveDialog, ARefusedFieldIsMarkedUntilItIsEdited)
{
    // The rows form one sequence, each starting from the mark the row before it left, so they
    // cannot be reordered. In a row with an edited field only that field and the mark are used;
    // its name, description and result are not read.
    struct STEP {
        const char* what;
        DB_DIALOG_FIELD edited;     // the edit typed in before OK (none: no typing)
        const char* name;
        const char* description;
        bool name_has_focus;
        DB_DIALOG_OK result;
        DB_DIALOG_FIELD mark;       // after OK, or after the edit when result is none
    } steps[] = {
        {"Enter in an empty name", DBF_NONE, "", "", true, DBOK_BAD_NAME, DBF_NAME},
        {"typing the name", DBF_NAME, "plant", "", true, DBOK_BAD_NAME, DBF_NONE},
        {"Enter in the name", DBF_NONE, "plant", "", true, DBOK_TO_DESCRIPTION, DBF_DESCRIPTION},
        {"Enter in the empty description", DBF_NONE, "plant", "", false, DBOK_BAD_DESCRIPTION, DBF_DESCRIPTION},
        {"typing the name again", DBF_NAME, "plant", "", false, DBOK_BAD_DESCRIPTION, DBF_DESCRIPTION},
        {"a bad name while the description is marked", DBF_NONE, "Pl nt", "", true, DBOK_BAD_NAME, DBF_NAME},
        {"Enter in a name fixed", DBF_NONE, "plant", "Dairy", true, DBOK_TO_DESCRIPTION, DBF_NONE},
        {"Enter in a blank description", DBF_NONE, "plant", "   ", false, DBOK_BAD_DESCRIPTION, DBF_DESCRIPTION},
        {"typing the description", DBF_DESCRIPTION, "plant", "Dairy", false, DBOK_BAD_DESCRIPTION, DBF_NONE},
        {"Enter in the description", DBF_NONE, "plant", "Dairy", false, DBOK_DONE, DBF_NONE},
    };
    Host_set_message_box_script("ok");
    DB_DIALOG_LIST* l = list.get();
    Db_dialog_fill_list(DB_DIALOG_SAVE, l);
    EXPECT_EQ(db_dialog_mark, DBF_NONE) << "a form opens unmarked";
    for (const STEP& s : steps) {
        if (s.edited != DBF_NONE) {
            // An edit clears the mark only on its own field: typing the name again leaves the
            // description marked.
            Db_dialog_edited(s.edited);
            EXPECT_EQ(db_dialog_mark, s.mark) << s.what;
            continue;
        }
        testing::internal::CaptureStdout();
        EXPECT_EQ(Db_dialog_ok(DB_DIALOG_SAVE, s.name, s.description, s.name_has_focus), s.result) << s.what;
        testing::internal::GetCapturedStdout();
        // Two rows return DBOK_TO_DESCRIPTION with different marks: with an empty description that
        // field is marked, with "Dairy" nothing is.
        EXPECT_EQ(db_dialog_mark, s.mark) << s.what;
    }
    // Loading marks nothing: its edits are read-only and a bad name sends the focus to the list.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Db_dialog_ok(DB_DIALOG_LOAD, "", "", false), DBOK_BAD_NAME);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(db_dialog_mark, DBF_NONE);
    // A mark left at a cancel is gone when the form opens again.
    testing::internal::CaptureStdout();
    Db_dialog_ok(DB_DIALOG_SAVE, "", "", true);
    testing::internal::GetCapturedStdout();
    Db_dialog_fill_list(DB_DIALOG_SAVE, l);
    EXPECT_EQ(db_dialog_mark, DBF_NONE);
}

TEST_F(SaveDialog, OkSavesTheDatabaseUnderTheChosenName)
{
    // A database of defaults with the build's layout, open for use.
    Db_store_reset();
    // The size, header and layout have to be in place before ok_to_access_db opens the database.
    sram.size = DB_MEMORY_SIZE;
    Sram_hdr_init(nullptr, true);
    Db_layout_build();
    ok_to_access_db = 1;
    // This function stands in for the form on screen: it returns 1 when OK goes through and 0 for
    // a cancel.
    Db_dialog_set_ui([](uint32_t mode) {
        EXPECT_EQ(mode, DB_DIALOG_SAVE);
        return Db_dialog_ok(mode, "night", "Night settings", false) == DBOK_DONE ? 1 : 0;
    });
    // The return value is 1 after a save and after a cancel alike, so the file and last_db_file
    // show what happened.
    EXPECT_EQ(Save_database_dialog(hwnd_main), 1);
    struct stat st {};
    ASSERT_EQ(stat((dir + "/NIGHT.S81").c_str(), &st), 0);
    EXPECT_GT(st.st_size, 16);
    EXPECT_STREQ(last_db_file, "NIGHT");
    // Cancelled: nothing is written.
    Db_dialog_set_ui([](uint32_t) { return 0; });
    EXPECT_EQ(Save_database_dialog(hwnd_main), 1);
    EXPECT_NE(stat((dir + "/CANCEL.S81").c_str(), &st), 0);
    // The store and the access flag are global, so they are put back for the tests that run later
    // in this process.
    Db_store_reset();
    ok_to_access_db = 0;
}
}

// The dialog's caption and heading come from phrases, which a text-update file can change: a
// phrase that asks for more than the one value it is given shows the value alone.
namespace {
class SaveDialogTexts : public MmiTest {};
}

TEST_F(SaveDialogTexts, PhrasesTakeOnlyTheValueTheyAreGiven)
{
    this_81_addr = 3;
    DB_DIALOG_TEXTS t;
    Db_dialog_texts(DB_DIALOG_SAVE, &t);
    EXPECT_STREQ(t.caption, "Save Database to Disk File from QZ2-SC817 Unit 3");
    // These are references into the phrase table, so assigning to them changes what the dialog
    // reads. A phrase's index is its language times the phrases per language, plus its number.
    const char*& save = mo_phrase[LANG_ENGLISH * MMI_PHRASE_COUNT + 482];
    const char*& step = mo_phrase[LANG_ENGLISH * MMI_PHRASE_COUNT + 515];
    const char*& files = mo_phrase[LANG_ENGLISH * MMI_PHRASE_COUNT + 213];
    const char* kept[3] = {save, step, files};
    // Handed to printf with a single value, these formats would read arguments that are not there,
    // and %n would write through one. The unit number alone, "3", is expected instead.
    save = step = "%s%s%n Unit %d";
    files = "Version %s of %s %n";
    Db_dialog_texts(DB_DIALOG_SAVE, &t);
    EXPECT_STREQ(t.caption, "3");
    Db_dialog_texts(DB_DIALOG_LOAD, &t);
    EXPECT_STREQ(t.caption, "3");
    EXPECT_STREQ(t.heading, this_compile_ver.text);
    // The table is shared by the whole process and must be restored. The checks above are EXPECT,
    // which do not return, so a failure still reaches these lines.
    save = kept[0];
    step = kept[1];
    files = kept[2];
}
