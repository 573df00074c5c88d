// The host windows' path helpers: files and directories told apart, paths split, the filter
// entry that matches a name, and the Open dialog without a windowing layer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "tests/support/db_fixture.h"
#include "win/browsedir.h"
#include "win/winpaths.h"

namespace {
// Checks the path helpers against real files, then the filter matching, the Open dialog and the
// folder picker with scripted answers. Each WinPaths test gets its own temporary directory holding
// an empty a.dbf, removed again afterwards. The folder tests use no fixture: they install Pick as
// the service and steer it through pick_answer, while picked_start reports back the folder it was
// given.
class WinPaths : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        char d[] = "/tmp/qzpathsXXXXXX";
        ASSERT_NE(mkdtemp(d), nullptr);
        dir = d;
        FILE* f = std::fopen((dir + "/a.dbf").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    void TearDown() override
    {
        // rmdir removes only an empty directory, so the file has to go first.
        std::remove((dir + "/a.dbf").c_str());
        rmdir(dir.c_str());
        QzDbTest::TearDown();
    }
    std::string dir;
};

TEST_F(WinPaths, FilesDirectoriesAndSplitPaths)
{
    EXPECT_EQ(Directory_exists(dir.c_str()), 1);
    EXPECT_EQ(File_exists(dir.c_str()), 0);
    EXPECT_EQ(File_exists((dir + "/a.dbf").c_str()), 1);
    EXPECT_EQ(Directory_exists((dir + "/a.dbf").c_str()), 0);
    EXPECT_EQ(File_exists((dir + "/none").c_str()), 0);
    EXPECT_EQ(File_exists(""), 0);
    char d[64], n[64];
    // Slash, backslash and colon all end the directory part, and the separators themselves are
    // dropped: "c:file.txt" gives "c" and "file.txt". Without a separator the directory is empty.
    const struct {
        std::string path, directory, name;
    } cases[] = {
        {dir + "//", dir, ""},                     // a directory, its separators cut
        {dir + "/a.dbf", dir, "a.dbf"},
        {"/x/y//file.txt", "/x/y", "file.txt"},
        {"c:file.txt", "c", "file.txt"},
        {"plain.txt", "", "plain.txt"},
        {"sub\\name.dbf", "sub", "name.dbf"},
    };
    for (const auto& c : cases) {
        Split_path(c.path.c_str(), d, n, sizeof d);
        EXPECT_EQ(d, c.directory) << c.path;
        EXPECT_EQ(n, c.name) << c.path;
    }
    // Outputs are cut to their size.
    char small_d[4], small_n[4];
    // Four bytes hold three characters and the terminator, so "/abcdef" becomes "/ab" and "ghijkl"
    // becomes "ghi".
    Split_path("/abcdef/ghijkl", small_d, small_n, sizeof small_d);
    EXPECT_STREQ(small_d, "/ab");
    EXPECT_STREQ(small_n, "ghi");
}

TEST_F(WinPaths, FilterEntryOfAName)
{
    // Entries are pairs of label and patterns, each ended by a NUL, with semicolons between
    // patterns. The explicit last NUL and the literal's own terminator form the empty string that
    // closes the list. Results count pairs from 1, and 0 means no match.
    static const char filter[] = "Databases\0*.dbf;*.l81\0Text\0*.txt\0All\0*.*\0";
    EXPECT_EQ(Find_filter_index(filter, "store.DBF"), 1);
    EXPECT_EQ(Find_filter_index(filter, "x.l81"), 1);
    // "*.*" in entry 3 would match as well; the first matching entry wins.
    EXPECT_EQ(Find_filter_index(filter, "notes.txt"), 2);
    EXPECT_EQ(Find_filter_index(filter, "image.png"), 3);
    static const char only_text[] = "Text\0*.txt\0";
    EXPECT_EQ(Find_filter_index(only_text, "image.png"), 0);
    // The NULs are appended as single characters because a C string would end at the first one. A
    // pattern of 100 characters gives 0, even though it is all asterisks.
    std::string long_filter = std::string("Long") + '\0' + std::string(100, '*') + '\0' + '\0';
    EXPECT_EQ(Find_filter_index(long_filter.c_str(), "a"), 0);
    EXPECT_EQ(Find_filter_index(nullptr, "a"), 0);
}

TEST_F(WinPaths, OpenDialogWithoutAWindowingLayerGivesNothing)
{
    char file[32] = "start.dbf";
    // This call must come before the install below: with no dialog in place the start name is
    // cleared, not kept.
    Open_file_dialog(file, sizeof file, nullptr, "Open");
    EXPECT_STREQ(file, "");
    Open_file_dialog_install([](char* f, size_t size, const char*, const char*) {
        std::snprintf(f, size, "%s", "/chosen.dbf");
    });
    Open_file_dialog(file, sizeof file, nullptr, "Open");
    EXPECT_STREQ(file, "/chosen.dbf");
}
}

// The folder picker of the web's folder request, scripted as the user answers it.
namespace {
std::string picked_start;
const char* pick_answer = nullptr;
bool Pick(const char* start, const char* title, char* out, size_t size)
{
    picked_start = start;
    EXPECT_STREQ(title, "Please Select a Destination Directory");
    if (!pick_answer)
        return false;
    std::snprintf(out, size, "%s", pick_answer);
    return true;
}
}  // namespace

TEST(BrowseForDirectory, ChosenFolderGetsItsSeparatorAndCancelLeavesThePath)
{
    Browse_set_services(BROWSE_SERVICES{Pick});
    char out[BROWSE_PATH_SIZE] = "unchanged";
    // The path with its NUL exactly fills the buffer, so one more separator cannot fit and the
    // answer is treated like a cancel.
    const std::string long_path = "/" + std::string(BROWSE_PATH_SIZE - 2, 'a');   // 259 characters
    struct CASE {
        const char* answer;
        const char* path;   // null: cancelled
        const char* display;
    } cases[] = {
        {"/tmp/x", "/tmp/x/", "x"},
        {"/tmp/x/", "/tmp/x/", "x"},
        {"C:\\data\\db", "C:\\data\\db\\", "db"},
        {"/", "/", "/"},
        {nullptr, nullptr, nullptr},
        {long_path.c_str(), nullptr, nullptr},   // no room for its separator
    };
    for (const CASE& c : cases) {
        std::snprintf(out, sizeof out, "unchanged");
        // This buffer works both ways: it passes the start folder in and, after a choice, holds
        // the display name, so it is set again for each case.
        std::snprintf(browse_folder_name, sizeof browse_folder_name, "/start");
        pick_answer = c.answer;
        char* end = Browse_for_directory(out);
        EXPECT_EQ(picked_start, "/start");
        if (!c.path) {
            EXPECT_EQ(end, nullptr);
            EXPECT_STREQ(out, "unchanged");
            continue;
        }
        ASSERT_NE(end, nullptr) << c.answer;
        EXPECT_STREQ(out, c.path);
        // The returned pointer stands on the terminating NUL, ready for a file name to be
        // appended.
        EXPECT_EQ(end, out + std::strlen(c.path));
        EXPECT_STREQ(browse_folder_name, c.display);
    }
    // Without a picker the request counts as cancelled.
    Browse_set_services(BROWSE_SERVICES{});
    EXPECT_EQ(Browse_for_directory(out), nullptr);
    // With no picker installed, this variable supplies the answer: a path is taken as chosen, and
    // "cancel" gives null.
    setenv("QZ817_FOLDER_DIALOG", "/tmp/scripted", 1);
    EXPECT_NE(Browse_for_directory(out), nullptr);
    EXPECT_STREQ(out, "/tmp/scripted/");
    setenv("QZ817_FOLDER_DIALOG", "cancel", 1);
    EXPECT_EQ(Browse_for_directory(out), nullptr);
    unsetenv("QZ817_FOLDER_DIALOG");
}
