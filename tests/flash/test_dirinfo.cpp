// The directory results of a unit connection: the device files of the directory and of the device
// archive, sorted case-blind, each once, only names the masks take and of at most 20 characters;
// and the date, revision and release flag of a listed file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "flash/dirent.h"
#include "flash/unzip.h"
#include "flash/zipwrite.h"
#include "tests/flash/flash_test.h"

namespace {

constexpr int32_t UCONN = 2;

class DirInfo : public FlashTest {
protected:
    void Make_archive(const std::vector<std::pair<std::string, std::string>>& members)
    {
        ZIP_WRITER* w = Zip_open2(Path("edf.zip").c_str(), ZIP_OPEN_CREATE);
        ASSERT_NE(w, nullptr);
        for (const auto& m : members) {
            ASSERT_EQ(Zip_open_new_file_plain(w, m.first.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 8, 6), ZIP_OK);
            ASSERT_EQ(Zip_write(w, m.second.data(), static_cast<uint32_t>(m.second.size())), ZIP_OK);
        }
        ASSERT_EQ(Zip_close(w, nullptr), ZIP_OK);
    }
    std::string Device_dir() const { return Path("dev/"); }
    void Device_file(const std::string& name, const std::string& bytes) { Write_file(Device_dir() + name, bytes); }
    static std::vector<std::string> Listing()
    {
        std::vector<std::string> names;
        for (int32_t i = 1; i <= Db_getval(octl_dir_result_num, UCONN); ++i) {
            char name[32] = "";
            Db_gets(name, octl_dir_result, i, UCONN);
            names.push_back(name);
        }
        return names;
    }
    static std::string Text(int32_t pnum, int32_t entry)
    {
        char text[32] = "";
        Db_gets(text, pnum, entry, UCONN);
        return text;
    }
    void SetUp() override
    {
        FlashTest::SetUp();
        ASSERT_EQ(::mkdir(Device_dir().c_str(), 0700), 0);
        for (const char* name : {"A.edf", "c.cfx", "logo.lgo", "logo2.lgo", "TX1.UPD", "notes.bin", "abcdefghijklmnopq.edf"})
            Device_file(name, "Revision: 3.2b more\n");
        Device_file("b.udf", "Revision: 1.0\n<UDF_DEVICE_ID>QZ2CC303_010x\n");
        Make_archive({{"A.edf", "Revision: 9.9\n"}, {"z.edf", "Revision: 4.0\n<0013_RELEASED_EDF_FILE>\n"}});
    }
};

TEST_F(DirInfo, TheListingTakesMaskedShortNamesOnceInCaseBlindOrder)
{
    EXPECT_EQ(get_dir_info(UCONN, 0, Device_dir().c_str(), Path("edf.zip").c_str()), 6);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"A.edf", "b.udf", "c.cfx", "logo.lgo", "TX1.UPD", "z.edf"}));

    // A missing archive only loses its names.
    EXPECT_EQ(get_dir_info(UCONN, 0, Device_dir().c_str(), Path("none.zip").c_str()), 5);
    EXPECT_EQ(Listing().back(), "TX1.UPD");

    // The web-file listing only clears the count.
    EXPECT_EQ(get_dir_info(UCONN, 1, Device_dir().c_str(), Path("edf.zip").c_str()), 0);
    EXPECT_EQ(Db_getval(octl_dir_result_num, UCONN), 0);
    EXPECT_EQ(Text(octl_dir_result, 1), "A.edf");
}

// The program's standard output and error redirected into the device folder are its own files,
// not device files: the listing leaves them out while they are in use, and lists a user's text
// file beside them (and the same files once the program writes elsewhere).
TEST_F(DirInfo, TheProgramsOwnOutputIsNoDeviceFile)
{
    Device_file("notes.txt", "a user's notes\n");
    Device_file("out.txt", "");
    Device_file("err.txt", "");
    struct STREAM {
        int fd;
        const char* name;
    };
    const STREAM streams[] = {{STDOUT_FILENO, "out.txt"}, {STDERR_FILENO, "err.txt"}};
    int saved[2] = {-1, -1};
    std::fflush(stdout);
    std::fflush(stderr);
    for (int k = 0; k < 2; ++k) {
        saved[k] = ::dup(streams[k].fd);
        const int fd = ::open((Device_dir() + streams[k].name).c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_GE(saved[k], 0);
        ASSERT_EQ(::dup2(fd, streams[k].fd), streams[k].fd);
        ::close(fd);
    }
    // The device folder named without its separator and with one.
    const std::string folder = Device_dir();
    const int32_t bare = get_dir_info(UCONN, 0, folder.substr(0, folder.size() - 1).c_str(), nullptr);
    const std::vector<std::string> bare_names = Listing();
    const int32_t with_separator = get_dir_info(UCONN, 0, folder.c_str(), nullptr);
    const std::vector<std::string> names = Listing();
    for (int k = 0; k < 2; ++k) {
        ::dup2(saved[k], streams[k].fd);
        ::close(saved[k]);
    }
    EXPECT_EQ(bare, 6);
    EXPECT_EQ(bare_names, names);
    EXPECT_EQ(with_separator, 6);
    EXPECT_EQ(names, (std::vector<std::string>{"A.edf", "b.udf", "c.cfx", "logo.lgo", "notes.txt", "TX1.UPD"}));
    EXPECT_EQ(get_dir_info(UCONN, 0, folder.c_str(), nullptr), 8);
}

TEST_F(DirInfo, AFullListingStopsAtTwoHundredWithADebugLine)
{
    for (int i = 0; i < 210; ++i)
        Device_file("f" + std::to_string(1000 + i) + ".txt", "x");
    EXPECT_EQ(get_dir_info(UCONN, 0, Device_dir().c_str(), nullptr), DIR_RESULT_FILES);
    EXPECT_EQ(Db_getval(octl_dir_result_num, UCONN), DIR_RESULT_FILES);
    EXPECT_NE(Console().find("Error 99; get_dir_info; fcount=200\n"), std::string::npos);
}

TEST_F(DirInfo, DetailsGiveTheRevisionAndTheReleaseFlag)
{
    get_dir_info(UCONN, 0, Device_dir().c_str(), Path("edf.zip").c_str());
    const std::string archive = Path("edf.zip");
    struct Case {
        const char* name;
        int32_t entry;
        const char* ver;
        int32_t beta;
    } cases[] = {
        {"A.edf", 1, "3.2b", 1},   // the disk copy is newer than the archive's
        {"b.udf", 2, "1.0", 0},    // a user file is never marked
        {"z.edf", 6, "4.0", 0},    // from the archive, released
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Get_dir_file_info(UCONN, c.name, 0, Device_dir().c_str(), archive.c_str(), ""), c.entry);
        EXPECT_EQ(Text(octl_dir_result_ver, c.entry), c.ver);
        EXPECT_EQ(Db_getval(octl_dir_result_beta, c.entry, UCONN), c.beta);
    }
    // The disk files carry their time (the archive's members here were written without one).
    EXPECT_NE(Db_getval(octl_dir_result_date, 1, UCONN), 0);
    EXPECT_NE(Db_getval(octl_dir_result_date, 2, UCONN), 0);
    // The names are matched exactly: nothing is stored for another spelling or an unlisted name.
    EXPECT_EQ(Get_dir_file_info(UCONN, "a.EDF", 0, Device_dir().c_str(), archive.c_str(), ""), 0);
    EXPECT_EQ(Get_dir_file_info(UCONN, "notes.bin", 0, Device_dir().c_str(), archive.c_str(), ""), 0);
}

TEST_F(DirInfo, TheReleaseMarkCountsOnlyWithinTheFirst500Bytes)
{
    Device_file("late.edf", std::string(480, ' ') + "<0013_RELEASED_EDF_FILE>");
    Device_file("early.edf", "Revision: 1\n<0013_RELEASED_EDF_FILE>");
    get_dir_info(UCONN, 0, Device_dir().c_str(), nullptr);
    const int32_t early = Get_dir_file_info(UCONN, "early.edf", 0, Device_dir().c_str(), nullptr, "");
    const int32_t late = Get_dir_file_info(UCONN, "late.edf", 0, Device_dir().c_str(), nullptr, "");
    ASSERT_NE(early, 0);
    ASSERT_NE(late, 0);
    EXPECT_EQ(Db_getval(octl_dir_result_beta, early, UCONN), 0);
    EXPECT_EQ(Db_getval(octl_dir_result_beta, late, UCONN), 1);
}

}  // namespace
