// ZIP extraction into directories and in-memory files, its refusals, and the listings.
#include "flash/filetime.h"
#include "flash/unzipx.h"
#include "tests/flash/flash_test.h"
#include "tests/flash/zip_fixtures.h"
#include "tests/support/zip_maker.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {
class UnzipExtract : public FlashTest {
protected:
    void TearDown() override
    {
        Unzip_reset();
        FlashTest::TearDown();
    }
    std::string Data(const std::string& name) const { return std::string(QZ_FLASH_DATA) + "/" + name; }
    // Extracts into the test's directory; the result, the counts in dirs and files.
    int32_t Extract(const std::string& fixture, const char* pattern, uint32_t flags = 0)
    {
        const std::string dest = Path();
        return Unzip_extract(Data(fixture).c_str(), pattern, dest.c_str(), flags, &dirs, &files, 5);
    }
    int32_t dirs = -1, files = -1;
};

uint32_t Fixture_time()
{
    FILE_DATE fd{};
    fd.year = 2021;
    fd.month = 3;
    fd.day = 4;
    fd.hour = 5;
    fd.minute = 6;
    fd.second = 8;
    return Calendar_to_seconds(&fd);
}

// The CRC-32 of a fixture member as the verbose listing prints it.
std::string Crc_text(const std::string& member)
{
    const std::string data = Fixture_member(member);
    char text[16];
    std::snprintf(text, sizeof text, "%8.8lx",
                  crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                        static_cast<uInt>(data.size())));
    return text;
}

// The DOS listing text collected as its calling order prescribes.
std::string Dos_listing(FILE_PATH archive, const char* pattern, int32_t* begin_result = nullptr)
{
    ZIP_READER* r = nullptr;
    const int32_t b = Unzip_list_begin(&r, archive, pattern);
    if (begin_result)
        *begin_result = b;
    if (!r)
        return "<no reader>";
    std::string all;
    int guard = 0;
    do {
        all += Unzip_current_name(r);
        Unzip_clear_name(r);
    } while (Unzip_list_next(r, pattern) == 0 && ++guard < 1000);
    all += Unzip_current_name(r);
    Unzip_close(r);
    return all;
}
}

TEST_F(UnzipExtract, TreeIntoDirectoryWithTimesAndAttributes)
{
    EXPECT_EQ(Extract("cli.zip", nullptr), 0);
    EXPECT_EQ(dirs, 1);
    EXPECT_EQ(files, 3);
    for (const char* name : {"device.lst", "a.edf", "lib/b.edf"}) {
        EXPECT_EQ(Read_file(Path(name)), Fixture_member(name)) << name;
        EXPECT_EQ(File_time_pc(Path(name).c_str()), Fixture_time()) << name;
    }
    EXPECT_EQ(File_mode_bits(Path("lib").c_str()), 'D');
    EXPECT_EQ(File_time_pc(Path("lib").c_str()), Fixture_time()) << "directory time restored";
    EXPECT_EQ(Console(), "");

    // Parents that have no entries of their own are made; a read-only member stays read-only.
    EXPECT_EQ(Extract("tree.zip", nullptr), 0);
    EXPECT_EQ(dirs, 1);
    EXPECT_EQ(files, 2);
    EXPECT_EQ(Read_file(Path("a/b/c.txt")), "abc");
    EXPECT_EQ(File_mode_bits(Path("d").c_str()), 'D');
    EXPECT_EQ(File_mode_bits(Path("ro.txt").c_str()), 'f');
    // Extracting again replaces the read-only file (made writable first), or leaves it with 0x02.
    EXPECT_EQ(Extract("tree.zip", "ro.txt"), 0);
    EXPECT_EQ(files, 1);
    EXPECT_EQ(Extract("tree.zip", "ro.txt", UNZIP_KEEP_READONLY), 0);
    EXPECT_EQ(files, 0);

    // Test only: counted, nothing written.
    const std::string dest = Path("t/");
    EXPECT_EQ(Unzip_extract(Data("cli.zip").c_str(), "**", dest.c_str(), UNZIP_TEST_ONLY, &dirs,
                            &files, 0),
              0);
    EXPECT_EQ(dirs, 1);
    EXPECT_EQ(files, 3);
    EXPECT_FALSE(Exists(Path("t")));

    // Report each member.
    EXPECT_EQ(Extract("cli.zip", "**.edf", UNZIP_REPORT), 0);
    EXPECT_EQ(Console(), " a.edf\n lib/b.edf\n");
}

// An archive that would write more than a folder of the controller takes, counted as its
// members inflate: refused before anything is written, an existing file of a member's name kept.
// A member that declares less than it holds gives only what it declares, and fails its check.
TEST_F(UnzipExtract, AnArchivePastTheLimitsWritesNothing)
{
    const std::string zeros(1 << 20, '\0');
    const int64_t past_limit_mib = (UNZIP_BYTES_MAX >> 20) + 1;
    std::vector<ZIP_MEMBER> many;
    for (int i = 0; i <= UNZIP_MEMBERS_MAX; ++i)
        many.push_back({"m" + std::to_string(i), "x"});
    const struct {
        std::vector<ZIP_MEMBER> members;
        int32_t result;
    } cases[] = {
        {{{"a.txt", "a"}, {"big.bin", zeros, past_limit_mib}}, ZIP_TOO_LARGE},
        {many, ZIP_TOO_LARGE},
        {{{"big.bin", zeros, past_limit_mib, 1}}, ZIP_CRC_ERROR},
    };
    const std::string archive = Path("bomb.zip"), dest = Path("out/");
    ASSERT_TRUE(std::filesystem::create_directories(dest));
    Write_file(dest + "a.txt", "mine");
    for (const auto& c : cases) {
        Write_file(archive, Zip_of(c.members));
        Console();
        EXPECT_EQ(Unzip_extract(archive.c_str(), nullptr, dest.c_str(), 0, &dirs, &files, 0), c.result);
        EXPECT_EQ(files, 0);
        if (c.result == ZIP_TOO_LARGE) {
            EXPECT_EQ(Console(), "zip file refused: it unpacks to more than " + std::to_string(UNZIP_BYTES_MAX) +
                                     " bytes or " + std::to_string(UNZIP_MEMBERS_MAX) + " files\n");
        }
        EXPECT_EQ(Read_file(dest + "a.txt"), "mine");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dest), {}), 1);
    }
}

TEST_F(UnzipExtract, DestinationMistakesAndOccupiedPaths)
{
    const std::string no_sep = Path("out");
    EXPECT_EQ(Unzip_extract(Data("cli.zip").c_str(), nullptr, no_sep.c_str(), 0, &dirs, &files, 0),
              -102);
    EXPECT_EQ(Console(), "destination path must end with / or \\\n"
                         "error -102 while processing zip file\n");
    EXPECT_FALSE(Exists(Path("device.lst")));
    EXPECT_FALSE(Exists(no_sep));

    const std::string long_dest = std::string(300, 'x') + "/";
    EXPECT_EQ(Unzip_extract(Data("cli.zip").c_str(), nullptr, long_dest.c_str(), 0, &dirs, &files,
                            0),
              -102);
    EXPECT_EQ(Console(), "destination path is too long\nerror -102 while processing zip file\n");

    EXPECT_EQ(Unzip_extract(Path("none.zip").c_str(), nullptr, Path().c_str(), 0, &dirs, &files, 0),
              -102);
    EXPECT_EQ(Console(), "Cannot open " + Path("none.zip") + "\n");
    EXPECT_EQ(dirs, 0);
    EXPECT_EQ(files, 0);

    // A file member whose path is a directory, a directory member whose path is a file.
    ASSERT_EQ(Dir_make_path(Path("a.edf/").c_str()), 0);
    EXPECT_EQ(Extract("cli.zip", "a.edf"), -106);
    EXPECT_EQ(Console(), "can't overwrite dir with file " + Path("a.edf") +
                             "\nerror -106 while processing zip file\n");
    Write_file(Path("lib"), "a file");
    EXPECT_EQ(Extract("cli.zip", "lib/"), -106);
    EXPECT_EQ(Console(), "cannot overwrite regular file with a directory\n"
                         "error -106 while processing zip file\n");
}

TEST_F(UnzipExtract, NamesLeavingTheDestinationAreRefused)
{
    ASSERT_EQ(Dir_make_path(Path("dest/").c_str()), 0);
    ASSERT_EQ(Dir_make_path(Path("outside/").c_str()), 0);
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("dest/link").c_str()), 0);
    const std::string dest = Path("dest/");
    for (const char* name : {"../x.txt", "/abs.txt", "\\back.txt", "C:x.txt", "a/../../y.txt",
                             "link/inner.txt"}) {
        EXPECT_EQ(Unzip_extract(Data("evil.zip").c_str(), name, dest.c_str(), 0, &dirs, &files, 0),
                  -106)
            << name;
        const std::string text = Console();
        EXPECT_NE(text.find("member name not allowed: "), std::string::npos) << text;
        EXPECT_EQ(files, 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(Path("outside")));
    EXPECT_FALSE(Exists(Path("x.txt")));
    EXPECT_FALSE(Exists("/abs.txt") && Read_file("/abs.txt") == "bad");
    EXPECT_EQ(Unzip_extract(Data("evil.zip").c_str(), "good.txt", dest.c_str(), 0, &dirs, &files,
                            0),
              0);
    EXPECT_EQ(Read_file(Path("dest/good.txt")), "bad");
}

TEST_F(UnzipExtract, IntoAnInMemoryFile)
{
    // Stops after the first extracted file; the record takes the member's name and time.
    MemBuf out("", 8000, MEM_STRICT, "scratch");
    EXPECT_EQ(Unzip_extract(Data("cli.zip").c_str(), "**.edf", &out.mf, 0, &dirs, &files, 1), 0);
    EXPECT_EQ(files, 1);
    EXPECT_EQ(dirs, 0);
    EXPECT_STREQ(out.mf.name, "&:a.edf");
    EXPECT_EQ(out.Contents(), Fixture_member("a.edf"));
    EXPECT_EQ(out.mf.stamp.seconds, Fixture_time());
    EXPECT_EQ(out.mf.stamp.minute, 6);

    // From an in-memory archive into a record named by its path.
    MemBuf zip(Fixture("cli.zip"), -1, MEM_STRICT, "edf.zip");
    ASSERT_EQ(Mem_file_register(&out.mf), 0);
    EXPECT_EQ(Unzip_extract(&zip.mf, "lib/b.edf", "&:a.edf", 0, &dirs, &files, 0), 0);
    EXPECT_EQ(out.Contents(), Fixture_member("lib/b.edf"));
    EXPECT_STREQ(out.mf.name, "&:lib/b.edf");
    EXPECT_EQ(Unzip_extract(&zip.mf, nullptr, "&:nothing", 0, &dirs, &files, 0), -106);
    Console();

    // Too small: a strict record fails, a cutting one is cut silently.
    MemBuf strict("", 100);
    EXPECT_EQ(Unzip_extract(&zip.mf, "a.edf", &strict.mf, 0, &dirs, &files, 0), -1);
    EXPECT_EQ(Console(), "error writing extracted file a.edf\nerror -1 while processing zip file\n");
    EXPECT_EQ(files, 0);
    MemBuf cut("", 100, MEM_CUT);
    EXPECT_EQ(Unzip_extract(&zip.mf, "a.edf", &cut.mf, 0, &dirs, &files, 0), 0);
    EXPECT_EQ(cut.Contents(), Fixture_member("a.edf").substr(0, 100));
    EXPECT_EQ(cut.mf.overflow, MEM_CUT_DONE);
    EXPECT_EQ(cut.data[100], 0xEE);
    EXPECT_EQ(Console(), "");
}

TEST_F(UnzipExtract, ProgressStepAndDamagedMembers)
{
    static std::string seen;
    seen.clear();
    Unzip_set_progress_step([](const UNZIP_PROGRESS* p) -> int32_t {
        seen += std::string(p->display_name) + "@" + std::to_string(p->mode) + ";";
        return std::string(p->display_name) == "a.edf" ? ZIP_USER_QUIT : 0;
    });
    EXPECT_EQ(Extract("cli.zip", nullptr), -101);
    EXPECT_EQ(seen, "device.lst@5;a.edf@5;");
    EXPECT_EQ(Console(), "user quit processing the zip file\n");
    EXPECT_EQ(Read_file(Path("device.lst")), Fixture_member("device.lst")) << "extracted stays";
    EXPECT_FALSE(Exists(Path("a.edf")));
    Unzip_set_progress_step(nullptr);

    // A deflate stream cut short: an error, never a short file reported as extracted.
    std::string zip = Fixture("cli.zip");
    const size_t central = zip.find(std::string("PK\1\2", 4) + "", zip.find("PK\1\2") + 1);
    ASSERT_NE(central, std::string::npos);
    ASSERT_EQ(zip.compare(central + 46, 5, "a.edf"), 0);
    const uint32_t csize = static_cast<uint8_t>(zip[central + 20]) |
                           (static_cast<uint8_t>(zip[central + 21]) << 8);
    const uint32_t half = csize / 2;
    for (const size_t at : {central + 20, size_t{58 + 18}}) {
        zip[at] = static_cast<char>(half);
        zip[at + 1] = static_cast<char>(half >> 8);
    }
    MemBuf bad(zip);
    EXPECT_EQ(Unzip_extract(&bad.mf, "a.edf", Path().c_str(), 0, &dirs, &files, 0), -103);
    EXPECT_EQ(files, 0);
    EXPECT_EQ(Console(), "error -5 reading current file in zip file\n"
                         "error -103 while processing zip file\n");

    // A CRC mismatch is found on close.
    zip = Fixture("cli.zip");
    zip[zip.find("lib/b.edf\r\n")] ^= 0x20;
    MemBuf crc(zip);
    EXPECT_EQ(Unzip_extract(&crc.mf, "device.lst", Path().c_str(), 0, &dirs, &files, 0), -105);
    EXPECT_EQ(Console(), "error -105 in zip file after handling zipped file device.lst\n"
                         "error -105 while processing zip file\n");
    // Neither damaged member took a file's place: the good copy extracted before stays, and
    // nothing is left beside it.
    EXPECT_EQ(Read_file(Path("device.lst")), Fixture_member("device.lst"));
    EXPECT_FALSE(Exists(Path("a.edf")));
    EXPECT_FALSE(Exists(Path("device.lst.unz~")));
    EXPECT_FALSE(Exists(Path("a.edf.unz~")));
}

TEST_F(UnzipExtract, KeepExistingByTime)
{
    ZIP_ENTRY_INFO info{};
    info.time.seconds = Fixture_time();
    const std::string path = Path("f.txt");
    Write_file(path, "x");
    const struct {
        int32_t file_offset;   // the file's time relative to the member's
        uint32_t flags;
        int32_t keep;
    } cases[] = {
        {0, 0, 0}, {2, UNZIP_KEEP_SAME_TIME, 1}, {-2, UNZIP_KEEP_SAME_TIME, 1},
        {3, UNZIP_KEEP_SAME_TIME, 0}, {3, UNZIP_KEEP_NEWER, 1}, {-3, UNZIP_KEEP_NEWER, 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Set_file_time_pc(path.c_str(), Fixture_time() + c.file_offset), 0);
        EXPECT_EQ(Unzip_keep_existing(c.flags, path.c_str(), &info), c.keep)
            << c.file_offset << " " << c.flags;
    }
    EXPECT_EQ(Unzip_keep_existing(UNZIP_KEEP_NEWER, Path("none").c_str(), &info), 0);

    // Attributes by the member's host.
    ZIP_ENTRY_INFO dos{};
    dos.version = 0x0014;
    dos.external_fa = 0xFF;
    EXPECT_EQ(Unzip_entry_attr(&dos), 0x37u);
    ZIP_ENTRY_INFO unx{};
    unx.version = 0x031E;
    unx.external_fa = 0x41ED0010;   // drwxr-xr-x
    EXPECT_EQ(Unzip_entry_attr(&unx), 0x30u);
    unx.external_fa = 0x81240000;   // -r--r--r--
    EXPECT_EQ(Unzip_entry_attr(&unx), 0x21u);
}

TEST_F(UnzipExtract, DosListingTextsAndCounts)
{
    int32_t begin = -1;
    EXPECT_EQ(Dos_listing(Data("cli.zip").c_str(), nullptr, &begin),
              "\n"
              "03-04-21 05:06         18 device.lst\n"
              "03-04-21 05:06       3690 a.edf\n"
              "03-04-21 05:06  <DIR>     lib/\n"
              "03-04-21 05:06       5000 lib/b.edf\n"
              "    1 Dir(s)  -----------\n"
              "    3 File(s)        8708 bytes\n");
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(Dos_listing(Data("py.zip").c_str(), "x1"),
              "\n03-04-21 05:06          1 x1\n    0 Dir(s)  -----------\n    1 File(s)           1 byte\n");
    EXPECT_EQ(Dos_listing(Data("cli.zip").c_str(), "*.xyz", &begin), "\nNo Matching File\n");
    EXPECT_EQ(begin, 0);

    ZIP_READER* r = reinterpret_cast<ZIP_READER*>(1);
    EXPECT_EQ(Unzip_list_begin(&r, Path("none.zip").c_str(), nullptr), -102);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(Unzip_list_next(nullptr, nullptr), -102);
    EXPECT_STREQ(Unzip_current_name(nullptr), "");

    // The text holds at most 527 characters.
    ASSERT_EQ(Unzip_list_begin(&r, Data("cli.zip").c_str(), "*.xyz"), 0);
    Unzip_clear_name(r);
    Unzip_text_printf(r, "%s", std::string(400, 'a').c_str());
    Unzip_text_printf(r, "%d%s", 7, std::string(400, 'b').c_str());
    Unzip_text_printf(r, "more");
    EXPECT_EQ(std::string(Unzip_current_name(r)), std::string(400, 'a') + "7" + std::string(126, 'b'));
    Unzip_close(r);
    EXPECT_EQ(Console(), "");
}

TEST_F(UnzipExtract, VerboseListing)
{
    EXPECT_EQ(Unzip_list_verbose(Data("py.zip").c_str(), nullptr), 0);
    EXPECT_EQ(Console(),
              "    Length Mthd     Size Rtio     Date  Time   CRC-32 Att Name\n"
              " --------- ---- -------- ---- -------- ----- -------- --- ------------\n"
              "        13 Sto        13   0% 03-04-21 05:06 " + Crc_text("hello.txt") + " -w- hello.txt\n"
              "      3000 DfN       299  91% 03-04-21 05:06 " + Crc_text("data.bin") + " -w- data.bin\n"
              "         0 Sto         0   0% 03-04-21 05:06 00000000 -wD empty/\n"
              "       600 BZ2        55  91% 03-04-21 05:06 " + Crc_text("raw.bz2") + " -w- raw.bz2\n"
              "         1 Sto         1   0% 03-04-21 05:06 " + Crc_text("x1") + " -w- x1\n"
              " --------- ---- -------- ---- -------- ----- -------- --- ------------\n"
              "      3614           368  90%                             5\n");
    EXPECT_EQ(Unzip_list_verbose(Data("py.zip").c_str(), "*.none"), 0);
    EXPECT_EQ(Console(), "\nNo Matching File\n");
    EXPECT_EQ(Unzip_list_verbose(Path("none.zip").c_str(), nullptr), -102);
    EXPECT_EQ(Console(), "Cannot open " + Path("none.zip") + "\n");
}
