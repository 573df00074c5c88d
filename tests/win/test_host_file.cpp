// The host's directory reader and file status: entry names cut to the caller's room, directories
// told apart from files and from symbolic links, and the end and failures of a listing.
#include "host/host_file.h"
#include "host/host_filestat.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {
// Builds a scratch directory holding a short-named file, a 200-character-named file, a
// subdirectory and a symbolic link to that subdirectory, then checks the host layer's listing and
// status calls against it. List opens the directory, reads it to the end with a given room for
// names, closes it and returns a map that the tests compare whole. The remaining tests drive the
// open, read, close and status calls directly and check errno as well as the result.
class HostFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/qz_host_file_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything lists it.
        std::ofstream(dir + "/plain") << "x";
        std::ofstream(dir + "/" + long_name) << "y";
        std::filesystem::create_directory(dir + "/sub");
        std::filesystem::create_directory_symlink(dir + "/sub", dir + "/to_sub");
    }
    void TearDown() override
    {
        // With an error code remove_all reports failure without throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Every entry of the listing read with name_size bytes of room: name -> is a directory.
    std::map<std::string, bool> List(size_t name_size)
    {
        std::map<std::string, bool> entries;
        HOST_DIR* d = Host_dir_open(dir.c_str());
        EXPECT_NE(d, nullptr);
        if (!d)
            return entries;
        // The '#' filling exposes a missing terminator: strlen would then run to the string's own
        // null and give name_size, which fails the check below.
        std::string name(name_size, '#');
        bool is_dir = false;
        int r;
        while ((r = Host_dir_read(d, name.data(), name_size, &is_dir)) == 1) {
            EXPECT_LT(std::strlen(name.c_str()), name_size) << "terminated within its room";
            entries[name.c_str()] = is_dir;
        }
        EXPECT_EQ(r, 0) << "the end of the listing";
        EXPECT_EQ(Host_dir_read(d, name.data(), name_size, &is_dir), 0) << "and it stays ended";
        EXPECT_EQ(Host_dir_close(d), 0);
        return entries;
    }

    std::string dir;
    const std::string long_name = std::string(200, 'n');
};
}

TEST_F(HostFile, ListingNamesEntriesAndTellsDirectories)
{
    const std::map<std::string, bool> full = {{".", true},   {"..", true},      {"plain", false},
                                              {"sub", true}, {"to_sub", false}, {long_name, false}};
    EXPECT_EQ(List(256), full);
    // With 8 bytes of room the 200 n's come back as 7 and a null; "to_sub" has 6 and still fits.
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
        // Cleared in each round so that an error left by the previous path cannot satisfy the
        // check.
        errno = 0;
        EXPECT_EQ(Host_dir_open(c.path.c_str()), nullptr) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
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
    EXPECT_EQ(Host_file_link_stat("", &itself), -1);
    EXPECT_EQ(errno, ENOENT);
    // The earlier successful call left the link's mode in here, so a zero shows that the failing
    // call cleared it.
    EXPECT_EQ(itself.mode, 0u) << "status zeroed on failure";
}
