// Files below one folder reached by descriptor: while a folder is held, no host file call on a
// path inside it goes through a symbolic link or leaves it, whatever the call; paths inside that
// pass no link work as before, and paths outside are not touched.
#include "host/host_beneath.h"
#include "host/host_file.h"
#include "host/host_filestat.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

class HostBeneath : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qz_beneath_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        base = dir + "/base";
        outside = dir + "/outside";
        fs::create_directories(base + "/sub");
        fs::create_directories(outside + "/empty");
        std::ofstream(outside + "/secret") << "secret";
        std::ofstream(base + "/sub/inner") << "inner";
        fs::create_directory_symlink(outside, base + "/link");
        fs::create_symlink(outside + "/secret", base + "/flink");
        Host_beneath_reset();
    }
    void TearDown() override
    {
        Host_beneath_reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Every entry below a folder (links not followed) with a file's bytes and its mode and time.
    static std::map<std::string, std::string> Tree(const std::string& folder)
    {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            struct stat st {};
            lstat(e.path().c_str(), &st);
            std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtime);
            if (e.is_regular_file() && !e.is_symlink()) {
                std::ifstream f(e.path(), std::ios::binary);
                what += " " + std::string(std::istreambuf_iterator<char>(f), {});
            }
            out[fs::relative(e.path(), folder).string()] = what;
        }
        return out;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    std::string dir, base, outside;
};

// A call on a path, its result: 0 done, -1 failed (errno kept).
using CALL = std::function<int(const std::string& base)>;

int Open_close(const std::string& path, uint32_t flags)
{
    const int fd = Host_file_open(path.c_str(), flags, 0644);
    if (fd < 0)
        return -1;
    Host_file_close(fd);
    return 0;
}
}  // namespace

TEST_F(HostBeneath, NoCallGoesThroughALinkOrLeavesTheFolder)
{
    HOST_FILE_STAT st{};
    const struct {
        const char* what;
        CALL call;
        int error;
    } cases[] = {
        {"open to read", [](const std::string& b) { return Open_close(b + "/link/secret", HOST_OPEN_READ); }, ELOOP},
        {"create", [](const std::string& b) { return Open_close(b + "/link/new", HOST_OPEN_WRITE | HOST_OPEN_CREATE); },
         ELOOP},
        {"open the file a link names", [](const std::string& b) { return Open_close(b + "/flink", HOST_OPEN_READ); },
         ELOOP},
        {"remove", [](const std::string& b) { return Host_file_remove((b + "/link/secret").c_str()); }, ELOOP},
        {"rename out", [](const std::string& b) {
             return Host_file_rename((b + "/sub/inner").c_str(), (b + "/link/inner").c_str());
         }, ELOOP},
        {"rename in", [](const std::string& b) {
             return Host_file_rename((b + "/link/secret").c_str(), (b + "/got").c_str());
         }, ELOOP},
        {"make a folder", [](const std::string& b) { return Host_dir_make((b + "/link/made").c_str()); }, ELOOP},
        {"remove a folder", [](const std::string& b) { return Host_dir_remove((b + "/link/empty").c_str()); }, ELOOP},
        {"list", [](const std::string& b) {
             HOST_DIR* d = Host_dir_open((b + "/link/").c_str());
             return d ? Host_dir_close(d) : -1;
         }, ELOOP},
        {"status", [&st](const std::string& b) { return Host_file_stat((b + "/link/secret").c_str(), &st); }, ELOOP},
        {"mode", [](const std::string& b) { return Host_file_set_mode((b + "/link/secret").c_str(), 0777); }, ELOOP},
        {"time", [](const std::string& b) { return Host_file_set_time((b + "/link/secret").c_str(), 1000); }, ELOOP},
        {"replace", [](const std::string& b) { return Host_file_replace((b + "/link/secret").c_str(), "x", 1, 0644); },
         ELOOP},
        {"replace the file a link names", [](const std::string& b) {
             return Host_file_replace((b + "/flink").c_str(), "x", 1, 0644);
         }, ELOOP},
        {"a .. level", [](const std::string& b) { return Open_close(b + "/sub/../../outside/secret", HOST_OPEN_READ); },
         EXDEV},
        {"rename to the outside", [this](const std::string& b) {
             return Host_file_rename((b + "/sub/inner").c_str(), (dir + "/moved").c_str());
         }, EXDEV},
    };
    const auto outside_before = Tree(outside);
    const auto base_before = Tree(base);
    for (bool openat2 : {true, false}) {
        Host_beneath_use_openat2(openat2);
        HOST_BENEATH below;
        ASSERT_EQ(Host_beneath_begin(&below, (base + "/").c_str()), 0);
        for (const auto& c : cases) {
            errno = 0;
            EXPECT_EQ(c.call(base), -1) << c.what << (openat2 ? "" : " (walk)");
            EXPECT_EQ(errno, c.error) << c.what << (openat2 ? "" : " (walk)");
        }
        // A link at the end of a name is acted on as itself: its status is a link's, and its
        // mode and time are not the file's it names.
        ASSERT_EQ(Host_file_stat((base + "/flink").c_str(), &st), 0);
        EXPECT_EQ(st.mode & HOST_MODE_TYPE_MASK, HOST_MODE_LINK);
        Host_file_set_mode((base + "/flink").c_str(), 0777);
        Host_file_set_time((base + "/flink").c_str(), 1000);
        EXPECT_EQ(Tree(outside), outside_before) << (openat2 ? "" : " (walk)");
        EXPECT_EQ(Tree(base).size(), base_before.size());
    }
    // Removing the link removes the link, not the file it names.
    HOST_BENEATH below;
    ASSERT_EQ(Host_beneath_begin(&below, base.c_str()), 0);
    EXPECT_EQ(Host_file_remove((base + "/flink").c_str()), 0);
    EXPECT_EQ(Read(outside + "/secret"), "secret");
}

TEST_F(HostBeneath, PlainPathsInsideWorkAndTheOutsideIsUntouched)
{
    for (bool openat2 : {true, false}) {
        Host_beneath_use_openat2(openat2);
        HOST_BENEATH below;
        ASSERT_EQ(Host_beneath_begin(&below, base.c_str()), 0);
        const std::string file = base + "/sub/new";
        const int fd = Host_file_open(file.c_str(), HOST_OPEN_WRITE | HOST_OPEN_CREATE, 0644);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(Host_file_write(fd, "abc", 3), 3);
        Host_file_close(fd);
        EXPECT_EQ(Host_file_rename(file.c_str(), (base + "/renamed").c_str()), 0);
        HOST_FILE_STAT st{};
        ASSERT_EQ(Host_file_stat((base + "/renamed").c_str(), &st), 0);
        EXPECT_EQ(st.size, 3);
        EXPECT_EQ(Host_file_set_mode((base + "/renamed").c_str(), 0600), 0);
        EXPECT_EQ(Host_file_set_time((base + "/renamed").c_str(), 1000000), 0);
        ASSERT_EQ(Host_file_stat((base + "/./renamed").c_str(), &st), 0);
        EXPECT_EQ(st.mode & HOST_MODE_PERMISSIONS, 0600u);
        EXPECT_EQ(st.mtime, 1000000);
        EXPECT_EQ(Host_dir_make((base + "/sub/d").c_str()), 0);
        HOST_DIR* d = Host_dir_open((base + "/sub/").c_str());
        ASSERT_NE(d, nullptr);
        std::map<std::string, bool> names;
        char name[64];
        bool is_dir = false;
        while (Host_dir_read(d, name, sizeof name, &is_dir) == 1)
            names[name] = is_dir;
        Host_dir_close(d);
        EXPECT_EQ(names, (std::map<std::string, bool>{{".", true}, {"..", true}, {"d", true}, {"inner", false}}));
        EXPECT_EQ(Host_dir_remove((base + "/sub/d").c_str()), 0);
        EXPECT_EQ(Host_file_replace((base + "/sub/inner").c_str(), "new", 3, 0644), 0);
        EXPECT_EQ(Read(base + "/sub/inner"), "new");
        EXPECT_EQ(Host_file_remove((base + "/renamed").c_str()), 0);
        // The folder itself, and a path outside it through a link of its own, as before.
        ASSERT_EQ(Host_file_stat(base.c_str(), &st), 0);
        EXPECT_EQ(st.mode & HOST_MODE_TYPE_MASK, HOST_MODE_DIRECTORY);
        fs::create_symlink(outside + "/secret", dir + "/outlink");
        ASSERT_EQ(Host_file_stat((dir + "/outlink").c_str(), &st), 0);
        EXPECT_EQ(st.mode & HOST_MODE_TYPE_MASK, HOST_MODE_REGULAR);
        fs::remove(dir + "/outlink");
    }
    // Once the record ends the folder is a folder like any other.
    HOST_FILE_STAT st{};
    EXPECT_EQ(Host_file_stat((base + "/link/secret").c_str(), &st), 0);
}

TEST_F(HostBeneath, WhichPathsAreInsideAndTheCheckOfTheirLevels)
{
    HOST_BENEATH below;
    ASSERT_EQ(Host_beneath_begin(&below, (base + "//").c_str()), 0);
    const struct {
        std::string path;
        bool inside;
        int check;   // 0, or the errno of a refusal
    } cases[] = {
        {base, true, 0},
        {base + "/sub/inner", true, 0},
        {base + "/missing/x", true, 0},
        {base + "/sub/inner/x", true, 0},
        {base + "/link", true, ELOOP},
        {base + "/link/secret", true, ELOOP},
        {base + "/flink", true, ELOOP},
        {base + "/sub/../x", true, EXDEV},
        {base + "x", false, EXDEV},
        {outside + "/secret", false, EXDEV},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Host_beneath_holds(c.path.c_str()), c.inside) << c.path;
        errno = 0;
        EXPECT_EQ(Host_beneath_check(c.path.c_str()), c.check ? -1 : 0) << c.path;
        if (c.check) {
            EXPECT_EQ(errno, c.check) << c.path;
        }
    }
    // The current directory, as the program names its database folder by default: every
    // relative path, with or without "./", is inside.
    HOST_BENEATH here;
    ASSERT_EQ(Host_beneath_begin(&here, "./"), 0);
    EXPECT_TRUE(Host_beneath_holds("a/b"));
    EXPECT_TRUE(Host_beneath_holds("./a"));
    EXPECT_FALSE(Host_beneath_holds("/a"));
    Host_beneath_end(&here);
    Host_beneath_end(&below);
    EXPECT_FALSE(Host_beneath_holds((base + "/sub/inner").c_str()));
}

// A listing's entries looked at by the listing's own descriptor (one look per entry, as the
// remote directory walk does): each is the entry of the folder that was opened, a link is shown
// as a link, and a name that would reach elsewhere is refused.  A folder on the way swapped for a
// link to the outside after the opening changes nothing: the entries are still the folder's.
TEST_F(HostBeneath, AListingsEntriesAreLookedAtInTheFolderThatWasOpened)
{
    std::ofstream(outside + "/inner") << "outside, longer";
    HOST_BENEATH below;
    ASSERT_EQ(Host_beneath_begin(&below, base.c_str()), 0);
    HOST_DIR* top = Host_dir_open(base.c_str());
    HOST_DIR* sub = Host_dir_open((base + "/sub").c_str());
    ASSERT_NE(top, nullptr);
    ASSERT_NE(sub, nullptr);
    fs::rename(base + "/sub", base + "/sub_was");
    fs::create_directory_symlink(outside, base + "/sub");
    struct CASE {
        HOST_DIR* dir;
        const char* name;
        int rc;
        uint32_t type;   // HOST_MODE_* of a look that succeeds, else the errno
        int64_t size;
    };
    const CASE cases[] = {
        {sub, "inner", 0, HOST_MODE_REGULAR, 5},      // the opened folder's, not the outside's
        {top, "link", 0, HOST_MODE_LINK, -1},         // a link to a folder outside, not followed
        {top, "flink", 0, HOST_MODE_LINK, -1},        // a link to a file outside
        {top, "sub_was", 0, HOST_MODE_DIRECTORY, -1},
        {sub, "..", -1, EINVAL, -1},
        {top, "sub/inner", -1, EINVAL, -1},
        {top, "", -1, EINVAL, -1},
        {nullptr, "inner", -1, EBADF, -1},
        {sub, "missing", -1, ENOENT, -1},
    };
    for (const CASE& c : cases) {
        HOST_FILE_STAT st{};
        errno = 0;
        EXPECT_EQ(Host_dir_entry_stat(c.dir, c.name, &st), c.rc) << c.name;
        if (c.rc == 0) {
            EXPECT_EQ(st.mode & HOST_MODE_TYPE_MASK, c.type) << c.name;
            if (c.size >= 0) {
                EXPECT_EQ(st.size, c.size) << c.name;
            }
        } else {
            EXPECT_EQ(errno, static_cast<int>(c.type)) << c.name;
        }
    }
    // By its path the entry is now behind a link, and refused.
    HOST_FILE_STAT st{};
    EXPECT_EQ(Host_file_link_stat((base + "/sub/inner").c_str(), &st), -1);
    EXPECT_EQ(errno, ELOOP);
    Host_dir_close(top);
    Host_dir_close(sub);
}

// The program's standard output and error, when they are files of a listed folder, are told
// from the other entries by one look at the streams for the whole listing.
TEST_F(HostBeneath, AListingTellsTheProgramsOwnOutputFiles)
{
    std::ofstream(base + "/out.txt") << "";
    std::ofstream(base + "/notes.txt") << "";
    fs::create_hard_link(base + "/out.txt", base + "/same.txt");
    fs::create_symlink(base + "/out.txt", base + "/link.txt");
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int fd = ::open((base + "/out.txt").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(saved, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, STDOUT_FILENO), STDOUT_FILENO);
    ::close(fd);
    HOST_OWN_OUTPUT own;
    Host_own_output_find(&own);
    std::map<std::string, bool> seen;
    for (const bool held : {false, true}) {
        HOST_BENEATH below;
        if (held) {
            ASSERT_EQ(Host_beneath_begin(&below, base.c_str()), 0);
        }
        HOST_DIR* d = Host_dir_open(base.c_str());
        ASSERT_NE(d, nullptr);
        char name[64];
        bool is_dir = false;
        while (Host_dir_read(d, name, sizeof name, &is_dir) == 1)
            if (std::strstr(name, ".txt"))
                seen[std::string(held ? "held " : "") + name] = Host_dir_last_is_own_output(d, &own);
        Host_dir_close(d);
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    EXPECT_GE(own.count, 1);
    // A link to the file is followed outside a held folder only, as every host call does.
    EXPECT_EQ(seen, (std::map<std::string, bool>{{"notes.txt", false}, {"out.txt", true}, {"same.txt", true},
                                                 {"link.txt", true}, {"held notes.txt", false},
                                                 {"held out.txt", true}, {"held same.txt", true},
                                                 {"held link.txt", false}}));
    HOST_OWN_OUTPUT none;
    Host_own_output_find(&none);
    HOST_DIR* d = Host_dir_open(base.c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(Host_dir_last_is_own_output(d, &none)) << "nothing read yet";
    Host_dir_close(d);
}
