// The host's directory reader and file status: entry names cut to the caller's room, directories
// told apart from files and from symbolic links, and the end and failures of a listing.
#include "host/host_file.h"
#include "host/host_filestat.h"

#include <gtest/gtest.h>

#include "tests/support/disk_limit.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// Runs the host's file calls against real files in a temporary folder that SetUp builds afresh for
// each test and TearDown deletes. The listing tests read the folder through List, or drive the
// reader directly for its failures. The replacement tests compare file content and folder names
// before and after, so a lost old file or a leftover temporary both show. The last test plants
// leftover names and counts what the clean-up removes.
class HostFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array.
        char tmpl[] = "/tmp/qz_host_file_XXXXXX";
        // A failure here leaves SetUp before dir is set, and gtest then skips the test body.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::ofstream(dir + "/plain") << "x";
        std::ofstream(dir + "/" + long_name) << "y";
        std::filesystem::create_directory(dir + "/sub");
        std::filesystem::create_directory_symlink(dir + "/sub", dir + "/to_sub");
    }
    void TearDown() override
    {
        // The error_code overload reports a failed removal without throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Every entry of the listing read with name_size bytes of room: name -> is a directory.
    std::map<std::string, bool> List(size_t name_size)
    {
        std::map<std::string, bool> entries;
        HOST_DIR* d = Host_dir_open(dir.c_str());
        // EXPECT with a manual return, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_NE(d, nullptr);
        if (!d)
            return entries;
        // The '#' filling exposes a missing terminator: with 8 bytes of room, an unterminated name
        // would give a strlen of at least 8 and fail the check below.
        std::string name(name_size, '#');
        bool is_dir = false;
        int r;
        while ((r = Host_dir_read(d, name.data(), name_size, &is_dir)) == 1) {
            EXPECT_LT(std::strlen(name.c_str()), name_size) << "terminated within its room";
            // The key goes through c_str() so that it ends at the terminator; the string itself is
            // always name_size long.
            entries[name.c_str()] = is_dir;
        }
        EXPECT_EQ(r, 0) << "the end of the listing";
        EXPECT_EQ(Host_dir_read(d, name.data(), name_size, &is_dir), 0) << "and it stays ended";
        EXPECT_EQ(Host_dir_close(d), 0);
        return entries;
    }

    std::string dir;
    // 200 characters fit the 256 bytes of the full listing but not the 8 bytes of the cut one.
    const std::string long_name = std::string(200, 'n');
};
}

TEST_F(HostFile, ListingNamesEntriesAndTellsDirectories)
{
    // to_sub is false although it leads to a directory: the reader describes the link, not its
    // target.
    const std::map<std::string, bool> full = {{".", true},   {"..", true},      {"plain", false},
                                              {"sub", true}, {"to_sub", false}, {long_name, false}};
    EXPECT_EQ(List(256), full);
    const std::map<std::string, bool> cut = {{".", true},   {"..", true},      {"plain", false},
                                             {"sub", true}, {"to_sub", false}, {"nnnnnnn", false}};
    EXPECT_EQ(List(8), cut) << "names cut to seven characters and a terminator";
}

TEST_F(HostFile, ListingFailures)
{
    struct CASE {
        std::string path;
        int error;
    } cases[] = {{dir + "/missing", ENOENT}, {dir + "/plain", ENOTDIR}};
    for (const CASE& c : cases) {
        // Cleared on each pass, so an error left by the previous case cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(Host_dir_open(c.path.c_str()), nullptr) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
    // A null path is refused like a missing one, with ENOENT.
    errno = 0;
    EXPECT_EQ(Host_dir_open(nullptr), nullptr);
    EXPECT_EQ(errno, ENOENT);

    HOST_DIR* d = Host_dir_open(dir.c_str());
    ASSERT_NE(d, nullptr);
    char name[16];
    bool is_dir = false;
    EXPECT_EQ(Host_dir_read(d, name, 0, &is_dir), -1) << "no room for a name";
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(Host_dir_read(nullptr, name, sizeof name, &is_dir), -1);
    EXPECT_EQ(Host_dir_close(d), 0);
    EXPECT_EQ(Host_dir_close(nullptr), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST_F(HostFile, LinkStatusTellsTheLinkItself)
{
    HOST_FILE_STAT followed{}, itself{};
    ASSERT_EQ(Host_file_stat((dir + "/to_sub").c_str(), &followed), 0);
    ASSERT_EQ(Host_file_link_stat((dir + "/to_sub").c_str(), &itself), 0);
    EXPECT_EQ(followed.mode & HOST_MODE_TYPE_MASK, HOST_MODE_DIRECTORY);
    EXPECT_EQ(itself.mode & HOST_MODE_TYPE_MASK, HOST_MODE_LINK);

    errno = 0;
    // itself still holds the link's mode from the successful call above, so the zero checked below
    // must come from this failing call.
    EXPECT_EQ(Host_file_link_stat("", &itself), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(itself.mode, 0u) << "status zeroed on failure";
}

namespace {
std::string Content(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}

TEST_F(HostFile, AReplacementTakesTheOldFilesPlaceOnlyWhenComplete)
{
    const std::string path = dir + "/plain";
    // 0640 differs from the 0600 given to the replacement, so the later mode check can tell the
    // old file's permissions from the requested ones.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::vector<std::string> before = Folder_names(dir);

    // Written in pieces: the old content stays until the commit.
    HOST_FILE_REPLACE r;
    ASSERT_EQ(Host_file_replace_begin(&r, path.c_str(), 0600), 0);
    ASSERT_EQ(Host_file_replace_write(&r, "new ", 4), 0);
    ASSERT_EQ(Host_file_replace_write(&r, "content", 7), 0);
    // Both writes have succeeded by now, yet a reader of the path still gets the old content.
    EXPECT_EQ(Content(path), "x");
    ASSERT_EQ(Host_file_replace_commit(&r), 0);
    EXPECT_EQ(Content(path), "new content");
    EXPECT_EQ(Folder_names(dir), before) << "no temporary file is left";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file keeps its permissions";

    // Abandoned (explicitly, or by leaving scope): the old content stays, nothing is left.
    ASSERT_EQ(Host_file_replace_begin(&r, path.c_str(), 0600), 0);
    ASSERT_EQ(Host_file_replace_write(&r, "half", 4), 0);
    Host_file_replace_abort(&r);
    {
        // No commit or abort is called on this one; the end of the block has to discard it.
        HOST_FILE_REPLACE dropped;
        ASSERT_EQ(Host_file_replace_begin(&dropped, path.c_str(), 0600), 0);
        ASSERT_EQ(Host_file_replace_write(&dropped, "half", 4), 0);
    }
    EXPECT_EQ(Content(path), "new content");
    EXPECT_EQ(Folder_names(dir), before);

    // A link is replaced at its file and stays a link; a new file is created.
    std::filesystem::create_symlink(path, dir + "/link");
    ASSERT_EQ(Host_file_replace((dir + "/link").c_str(), "via link", 8, 0644), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link"));
    EXPECT_EQ(Content(path), "via link");
    // Zero bytes still make a complete replacement, so an empty file appears.
    ASSERT_EQ(Host_file_replace((dir + "/fresh").c_str(), "", 0, 0644), 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/fresh"));

    // A folder that is missing: nothing to begin.
    errno = 0;
    EXPECT_EQ(Host_file_replace((dir + "/none/file").c_str(), "x", 1, 0644), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(HostFile, AReplacementThatCannotBeWrittenLeavesTheOldFile)
{
    const std::string path = dir + "/plain";
    const std::string old(5000, 'o');
    ASSERT_EQ(Host_file_replace(path.c_str(), old.data(), old.size(), 0644), 0);
    const std::vector<std::string> before = Folder_names(dir);
    const std::string fresh(9000, 'n');
    // The 9000 new bytes exceed every limit. Limits 0 and 1 are already below the first piece of
    // 4000; 4096 has room for that piece but not for the 5000 that follow; 8999 is a single byte
    // short.
    for (size_t limit : {size_t{0}, size_t{1}, size_t{4096}, fresh.size() - 1}) {
        // The results are carried out of the lambda and checked once With_disk_limit has returned.
        // Starting begun at -1 makes a lambda that never ran fail the check for 0.
        int begun = -1, wrote = -1, rest = -1;
        const int committed = With_disk_limit(limit, [&] {
            HOST_FILE_REPLACE r;
            begun = Host_file_replace_begin(&r, path.c_str(), 0644);
            wrote = Host_file_replace_write(&r, fresh.data(), 4000);
            rest = Host_file_replace_write(&r, fresh.data() + 4000, fresh.size() - 4000);
            // Commit is called even though a write has failed: it must then return -1, keep the
            // old file and leave no temporary behind.
            return Host_file_replace_commit(&r);
        });
        EXPECT_EQ(begun, 0) << limit;
        EXPECT_TRUE(wrote != 0 || rest != 0) << limit;
        EXPECT_EQ(committed, -1) << limit;
        EXPECT_EQ(Content(path), old) << limit;
        EXPECT_EQ(Folder_names(dir), before) << limit;
    }
}

// Temporary files of interrupted replacements are removed only for the files the caller names as
// its own: a user's file of the same name form stays.
TEST_F(HostFile, TheCleanUpTakesOnlyTheTemporariesOfOwnFiles)
{
    // The first two are an own file's name plus a dot, six digits and a tilde. mydata has that
    // form but is not an own file, WIN81.RAM.12345~ has only five digits, and notes.S81 has no
    // such ending.
    for (const char* name : {"WIN81.RAM.123456~", "STORE1.S81.000001~", "mydata.000002~", "WIN81.RAM.12345~",
                             "notes.S81"})
        std::ofstream(dir + "/" + name) << "x";
    // The names compared here carry no suffix, so for WIN81.RAM.123456~ the predicate has to be
    // asked about WIN81.RAM.
    const auto own = [](const char* name) {
        return std::strcmp(name, "WIN81.RAM") == 0 || std::strcmp(name, "STORE1.S81") == 0;
    };
    EXPECT_EQ(Host_file_replace_clean(dir.c_str(), own), 2);
    EXPECT_FALSE(std::filesystem::exists(dir + "/WIN81.RAM.123456~"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/STORE1.S81.000001~"));
    for (const char* kept : {"mydata.000002~", "WIN81.RAM.12345~", "notes.S81"})
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + kept)) << kept;
}
