// In-memory file records and file time stamps and status over host files and in-memory files.
#include "flash/filetime.h"
#include "flash/memfile.h"
#include "kernel/tzone.h"
#include "tests/support/fixture.h"
#include "host/host_zone.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
// Sets up a host file of five bytes and a record of three bytes under a virtual host zone. The
// record is not registered here; tests that reach it by name do that first.
class FlashFileTime : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        Host_zone_use_virtual(-5 * 3600, true);
        // mkstemp replaces the X characters in place, so the name must be a writable array. It
        // also creates the file, which makes the name unique among test runs.
        char name[] = "/tmp/qz_filetime_XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "hello", 5), 5);
        close(fd);
        path = name;
        std::memset(&mf, 0, sizeof mf);
        std::snprintf(mf.name, sizeof mf.name, "&:edf.zip");
        mf.buffer = data;
        // The length differs from the capacity of 8, so a size of 3 can only come from the length.
        mf.length = 3;
        mf.capacity = sizeof data;
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        // The register holds the address of mf, a member of this fixture, so it must be emptied
        // before the object goes.
        Mem_file_reset();
        Host_zone_use_real();
        QzTest::TearDown();
    }
    std::string path;
    MEM_FILE mf;
    uint8_t data[8] = {1, 2, 3};
};

// 2024-07-01 12:00:00 as seconds since 1970.
constexpr uint32_t JULY_NOON = 1719835200;
}

TEST(MemFile, RegisterFindAndRefuse)
{
    Mem_file_reset();
    MEM_FILE a{}, b{};
    std::strcpy(a.name, "&:a.zip");
    std::strcpy(b.name, "c:/not/in/memory");
    EXPECT_EQ(Mem_file_register(&a), 0);
    EXPECT_EQ(Mem_file_register(&a), 0);   // again: no second entry
    EXPECT_EQ(Mem_file_find("&:a.zip"), &a);
    EXPECT_EQ(Mem_file_find("&:b.zip"), nullptr);
    // The prefix is part of the name, so the bare file name finds nothing.
    EXPECT_EQ(Mem_file_find("a.zip"), nullptr);
    EXPECT_EQ(Mem_file_register(&b), -1);
    std::memset(b.name, 'x', sizeof b.name);   // no terminator within the field
    b.name[0] = '&';
    // The prefix is right now, which leaves the missing terminator as the reason for the refusal.
    b.name[1] = ':';
    EXPECT_EQ(Mem_file_register(&b), -1);
    Mem_file_unregister(&a);
    EXPECT_EQ(Mem_file_find("&:a.zip"), nullptr);

    MEM_FILE many[MEM_FILE_MAX + 1]{};
    // The last round is one entry too many. The limit is met exactly because a was entered once, b
    // was refused and a was removed again.
    for (int i = 0; i <= MEM_FILE_MAX; ++i) {
        std::snprintf(many[i].name, sizeof many[i].name, "&:%d", i);
        EXPECT_EQ(Mem_file_register(&many[i]), i < MEM_FILE_MAX ? 0 : -1) << i;
    }
    // The records are local to this test, so the register must let go of them before it returns.
    Mem_file_reset();
}

TEST_F(FlashFileTime, InMemoryStampIsKeptUnconverted)
{
    ASSERT_EQ(Mem_file_register(&mf), 0);
    EXPECT_EQ(Set_file_time_unit("&:edf.zip", JULY_NOON), 0);
    // All three readings give the same number: a record has no zone, while a disk file's stamp is
    // shifted for the unit and pc calls.
    EXPECT_EQ(File_time_unit("&:edf.zip"), JULY_NOON);
    EXPECT_EQ(File_time_pc("&:edf.zip"), JULY_NOON);
    EXPECT_EQ(File_time_raw("&:edf.zip"), JULY_NOON);
    EXPECT_EQ(mf.stamp.year, 2024);
    EXPECT_EQ(mf.stamp.month, 7);
    EXPECT_EQ(mf.stamp.hour, 12);
    EXPECT_NE(mf.stamp.dos, 0u);

    EXPECT_EQ(Set_file_time_pc("&:edf.zip", JULY_NOON + 60), 0);
    EXPECT_EQ(File_time_raw("&:edf.zip"), JULY_NOON + 60);

    // 0 and a time the record cannot hold are refused and leave the stamp alone.
    EXPECT_EQ(Set_file_time_raw("&:edf.zip", 0), -1);
    EXPECT_EQ(Set_file_time_raw("&:edf.zip", TIME_SECONDS_LAST + 1), -1);
    EXPECT_EQ(File_time_raw("&:edf.zip"), JULY_NOON + 60);

    uint32_t t = 0;
    int32_t size = 0;
    EXPECT_EQ(File_stat_info("&:edf.zip", &t, &size), 0x8000u);
    EXPECT_EQ(t, JULY_NOON + 60);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(File_size("&:edf.zip"), 3);
}

TEST_F(FlashFileTime, UnregisteredInMemoryNameIsMissing)
{
    // Starting from 7 shows that the zeros below were written by the call.
    uint32_t t = 7;
    int32_t size = 7;
    EXPECT_EQ(File_time_raw("&:none"), 0u);
    // A missing file has size -1, since 0 is a possible length. For times 0 is the answer, which
    // fits with 0 being refused as a stamp.
    EXPECT_EQ(File_size("&:none"), -1);
    EXPECT_EQ(File_stat_info("&:none", &t, &size), 0u);
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(Set_file_time_raw("&:none", JULY_NOON), -1);
}

TEST_F(FlashFileTime, DiskStampsInEveryLocalTime)
{
    const char* p = path.c_str();
    EXPECT_EQ(Set_file_time_raw(p, JULY_NOON), 0);
    EXPECT_EQ(File_time_raw(p), JULY_NOON);
    // Host zone: Eastern with daylight saving; unit zone -500 with the default rule.
    EXPECT_EQ(File_time_pc(p), JULY_NOON - 4 * 3600);
    EXPECT_EQ(File_time_unit(p), JULY_NOON - 4 * 3600);

    *tp.syst_utc_time_zone_offset = 100;   // unit one hour east of UTC, still on the rule
    // Offset 100 is one hour east, and the daylight rule adds another. Local noon is therefore
    // stored as 10:00, and reading it back adds the 2 hours again.
    EXPECT_EQ(Set_file_time_unit(p, JULY_NOON), 0);
    EXPECT_EQ(File_time_raw(p), JULY_NOON - 2 * 3600);
    EXPECT_EQ(File_time_unit(p), JULY_NOON);

    EXPECT_EQ(Set_file_time_pc(p, JULY_NOON), 0);
    EXPECT_EQ(File_time_raw(p), JULY_NOON + 4 * 3600);
    EXPECT_EQ(Set_file_time_pc(p, 0), -1);

    uint32_t t = 0;
    int32_t size = 0;
    const uint32_t mode = File_stat_info(p, &t, &size);
    EXPECT_EQ(mode & 0xF000u, 0x8000u);
    // The status time is in host local time: the raw stamp is noon plus 4 hours, and noon comes
    // back.
    EXPECT_EQ(t, JULY_NOON);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(File_size(p), 5);
}

TEST_F(FlashFileTime, MissingDiskFile)
{
    const std::string missing = path + ".missing";
    uint32_t t = 7;
    int32_t size = 7;
    EXPECT_EQ(File_size(missing.c_str()), -1);
    EXPECT_EQ(File_time_raw(missing.c_str()), 0u);
    EXPECT_EQ(File_time_pc(missing.c_str()), 0u);
    EXPECT_EQ(File_time_unit(missing.c_str()), 0u);
    EXPECT_EQ(File_stat_info(missing.c_str(), &t, &size), 0u);
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(Set_file_time_raw(missing.c_str(), JULY_NOON), -1);
    EXPECT_EQ(Copy_file_time(missing.c_str(), path.c_str()), -1);
}

TEST_F(FlashFileTime, CopyFileTimeBetweenDiskAndMemory)
{
    ASSERT_EQ(Mem_file_register(&mf), 0);
    const char* p = path.c_str();
    ASSERT_EQ(Set_file_time_raw(p, JULY_NOON), 0);
    // The copy carries the raw seconds in both directions; a conversion on the disk side would
    // show as a shift of 4 hours.
    EXPECT_EQ(Copy_file_time(p, "&:edf.zip"), 0);
    EXPECT_EQ(File_time_raw("&:edf.zip"), JULY_NOON);
    ASSERT_EQ(Set_file_time_raw("&:edf.zip", JULY_NOON + 3600), 0);
    EXPECT_EQ(Copy_file_time("&:edf.zip", p), 0);
    EXPECT_EQ(File_time_raw(p), JULY_NOON + 3600);
}
