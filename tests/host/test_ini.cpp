// Private-profile INI files: reads with defaults, writes that keep every other line.
#include "tests/support/host_fixture.h"
#include "host/host_ini.h"

#include "tests/support/ini_env.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {
// The one settings file these tests write, read and delete. The path is asked for again at each
// use, and INI_FILE_NAME is a name that Ini_file_path maps to the file of the QZ817_INI variable.
std::string Ini_path() { return Ini_file_path(INI_FILE_NAME); }

// Binary mode and an explicit length bring line ends and NUL bytes to disk exactly as given. An
// existing file is emptied and rewritten in place, not replaced, and the change tests below build
// on that difference.
void Put_file(const std::string& bytes)
{
    FILE* f = std::fopen(Ini_path().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Reads the disk directly, past the Ini_ functions, so a test can tell what is stored from what
// they answer. A missing file gives the same empty string as an empty one.
std::string File_bytes()
{
    std::string s;
    if (FILE* f = std::fopen(Ini_path().c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

// The default "DEF" tells a missing key from an empty value: "Empty=" reads as "", an absent key
// as "DEF".
std::string Text(const char* section, const char* key, const char* def = "DEF")
{
    char buf[256];
    Ini_read_text(section, key, def, buf, sizeof buf);
    return buf;
}

// Each test starts without a settings file, so one that needs content puts it there first.
class Ini : public QzHostTest {
protected:
    void SetUp() override
    {
        QzHostTest::SetUp();
        // Must come before the removal: when the environment is not ready, the fatal failure
        // leaves SetUp here and the test body does not run.
        ASSERT_TRUE(Test_ini_env_ready());
        std::remove(Ini_path().c_str());
    }
    void TearDown() override
    {
        std::remove(Ini_path().c_str());
        QzHostTest::TearDown();
    }
};
}

TEST_F(Ini, PathComesFromTheVariable)
{
    EXPECT_EQ(Ini_path(), std::getenv("QZ817_INI"));
    // Two names lead to the same settings file; a name that is neither, as in the next check,
    // comes back unchanged.
    EXPECT_STREQ(Ini_file_path("qza46.ini"), Ini_file_path(INI_FILE_NAME));
    EXPECT_STREQ(Ini_file_path("other.ini"), "other.ini");
    // An absolute path does not depend on the working directory.
    EXPECT_EQ(Ini_path().front(), '/');
}

TEST_F(Ini, MissingFileSectionOrKeyReadsTheDefault)
{
    // SetUp removed the file, so these two reads meet no file at all.
    EXPECT_EQ(Ini_read_int("Zuv 81", "MonReads", 17), 17);
    EXPECT_EQ(Text("Zuv 81", "MonReads"), "DEF");
    // MonReads stands only in [Other], so a search that ran past its own section would find 5
    // instead of the default 17.
    Put_file("[Other]\r\nMonReads=5\r\n[Zuv 81]\r\nMonWrites=3\r\n");
    EXPECT_EQ(Ini_read_int("Zuv 81", "MonReads", 17), 17);
    EXPECT_EQ(Ini_read_int("Nowhere", "MonWrites", -4), -4);
    EXPECT_EQ(Ini_read_int("Zuv 81", "MonWrites", 17), 3);
    EXPECT_EQ(Text("Zuv 81", "Missing", "a default"), "a default");
}

TEST_F(Ini, NamesIgnoreCaseAndBlanksValuesLoseBlanksQuotesAndCarriageReturns)
{
    Put_file("top=before any section\n"
             "; a comment=not a key\n"
             "[  zuv 81 ]\r\n"
             "  sessionwin = 1 \r\r\n"
             "Path= \"C:\\data dir\" \n"
             "Single='x'\n"
             "Odd=\"x'\n"
             "Empty=\n"
             "no equals sign here\n"
             "[ZUV 81]\n"
             "Later=second section of the same name\n"
             "[Next]\n"
             "SessionWin=9\n");
    struct CASE {
        const char* section;
        const char* key;
        const char* want;
    };
    // Blanks go first, then one matching pair of quotes: the blank inside "C:\data dir" stays, and
    // the mixed pair in Odd is kept whole. Only the first section of a name is searched, so Later
    // is not found, and an empty section name does not reach the lines above the first header.
    const CASE cases[] = {
        {"Zuv 81", "SessionWin", "1"},     {"ZUV 81", "SESSIONWIN", "1"},
        {"Zuv 81", "Path", "C:\\data dir"}, {"Zuv 81", "single", "x"},
        {"Zuv 81", "Odd", "\"x'"},         {"Zuv 81", "Empty", ""},
        {"Zuv 81", "; a comment", "DEF"},  {"Zuv 81", "no equals sign here", "DEF"},
        {"Zuv 81", "Later", "DEF"},        {"Next", "SessionWin", "9"},
        {"", "top", "DEF"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(Text(c.section, c.key), c.want) << c.section << "/" << c.key;
}

TEST_F(Ini, IntegersAreDecimalWithSignAndHeldInRange)
{
    struct CASE {
        const char* text;
        int32_t want;
    };
    // Reading stops at the first character that is no digit: "42abc" gives 42 and "0x10" gives 0.
    // A key that is present but holds no number gives 0, not the default 555. Values beyond 32
    // bits stop at the nearest limit instead of wrapping.
    const CASE cases[] = {
        {"12", 12},        {"-99", -99},       {"+7", 7},
        {"42abc", 42},     {"abc", 0},         {"", 0},
        {"0x10", 0},       {"2147483647", INT32_MAX}, {"99999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN}, {"-99999999999999999999", INT32_MIN},
    };
    for (const CASE& c : cases) {
        Put_file(std::string("[S]\r\nK=") + c.text + "\r\n");
        EXPECT_EQ(Ini_read_int("S", "K", 555), c.want) << c.text;
    }
}

TEST_F(Ini, TextsAreCutToTheBuffer)
{
    Put_file("[S]\r\nK=abcdef\r\n");
    char buf[4];
    // The result counts the characters stored, without the terminator: four bytes hold "abc" and 3
    // comes back, not the full length 6. A default is cut in the same way.
    EXPECT_EQ(Ini_read_text("S", "K", "", buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(Ini_read_text("S", "Missing", "uvwxyz", buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "uvw");
    // A buffer of one byte has room for the terminator only. The 'x' put there first shows that
    // the byte really is written.
    char one[1] = {'x'};
    EXPECT_EQ(Ini_read_text("S", "K", "", one, sizeof one), 0u);
    EXPECT_EQ(one[0], '\0');
}

TEST_F(Ini, WritingCreatesTheFileWithCarriageReturns)
{
    // No file exists yet, so this single write has to make the file, the section and the key.
    ASSERT_EQ(Ini_write_int("Zuv 81", "WatchOption", -1), 1);
    EXPECT_EQ(File_bytes(), "[Zuv 81]\r\nWatchOption=-1\r\n");
    ASSERT_EQ(Ini_write_text("ZAR 46", "DbPath", "D:\\sites"), 1);
    EXPECT_EQ(File_bytes(), "[Zuv 81]\r\nWatchOption=-1\r\n[ZAR 46]\r\nDbPath=D:\\sites\r\n");
    EXPECT_EQ(Ini_read_int("Zuv 81", "WatchOption", 0), -1);
    EXPECT_EQ(Text("ZAR 46", "DbPath"), "D:\\sites");
}

TEST_F(Ini, WritingKeepsEveryOtherLine)
{
    // The input mixes both line ends and its last line has none; after the writes every line ends
    // in a carriage return and line feed.
    Put_file("; settings\n"
             "[Zuv 81]\n"
             "MonReads=1\n"
             "  weird line\n"
             "MonWrites = 1\n"
             "\n"
             "[81 Options]\r\n"
             "crGraph=0\r\n"
             "[zuv 81]\n"
             "MonReads=7");
    ASSERT_EQ(Ini_write_int("ZUV 81", "monwrites", 0), 1);    // replaced, spelling kept
    ASSERT_EQ(Ini_write_int("Zuv 81", "SessionWin", 1), 1);   // after the last key
    ASSERT_EQ(Ini_write_text("DefMap", "x", "y"), 1);         // a new section at the end
    // "MonWrites = 1" keeps the file's spelling but loses the blanks around the equals sign.
    // SessionWin goes in behind the last key of the first [Zuv 81], before the empty line, and the
    // second section of that name stays as it was.
    EXPECT_EQ(File_bytes(), "; settings\r\n"
                            "[Zuv 81]\r\n"
                            "MonReads=1\r\n"
                            "  weird line\r\n"
                            "MonWrites=0\r\n"
                            "SessionWin=1\r\n"
                            "\r\n"
                            "[81 Options]\r\n"
                            "crGraph=0\r\n"
                            "[zuv 81]\r\n"
                            "MonReads=7\r\n"
                            "[DefMap]\r\n"
                            "x=y\r\n");
    // The first of the two sections still answers; the second would give 7.
    EXPECT_EQ(Ini_read_int("Zuv 81", "MonReads", 0), 1);
}

TEST_F(Ini, WritesThatWouldBreakTheFileAreRefused)
{
    const std::string before = "[S]\r\nK=1\r\n";
    Put_file(before);
    struct CASE {
        const char* section;
        const char* key;
        const char* value;
    };
    // A line break would start a line of its own, a key such as "[K" or ";K" would look like a
    // header or a comment, and one with an equals sign could not be told from its value. A key of
    // blanks counts as empty, and a null argument is refused too.
    const CASE cases[] = {
        {"S", "K", "2\r\nInjected=1"}, {"S", "K", "2\n[Other]"}, {"S\n", "K", "2"},
        {"S", "K\r", "2"},             {"S", "", "2"},           {"S", "   ", "2"},
        {"S", "A=B", "2"},             {"S", "[K", "2"},         {"S", ";K", "2"},
        {"S]", "K", "2"},              {nullptr, "K", "2"},      {"S", nullptr, "2"},
        {"S", "K", nullptr},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(Ini_write_text(c.section, c.key, c.value), 0)
            << (c.section ? c.section : "null") << "/" << (c.key ? c.key : "null");
    EXPECT_EQ(File_bytes(), before);
}

TEST_F(Ini, AnyBytesInTheFileAreSafe)
{
    std::string bytes = "[S]\nA=x";
    // Added apart because a NUL inside the literal would end the text there.
    bytes.push_back('\0');
    bytes += "y\n\xff\xfe=\x80\n[unclosed\nB=";
    bytes += std::string(100000, 'z');
    bytes += "\n[S\x01]\nC=3";
    Put_file(bytes);
    char buf[8];   // "[unclosed" is no header: B still belongs to S
    // The line holds 100000 characters; 7 of them and the terminator fill the buffer.
    EXPECT_EQ(Ini_read_text("S", "B", "", buf, sizeof buf), 7u);
    EXPECT_STREQ(buf, "zzzzzzz");
    EXPECT_EQ(Ini_read_int("S\x01", "C", 0), 3);
    ASSERT_EQ(Ini_write_int("S", "D", 4), 1);
    const std::string after = File_bytes();
    // The length 7 is given because the text holds a NUL: three characters, the NUL, 'y' and the
    // two line end bytes.
    EXPECT_NE(after.find(std::string("A=x\0y\r\n", 7)), std::string::npos);
    EXPECT_NE(after.find("\xff\xfe=\x80\r\n"), std::string::npos);
    // D follows B, the last key of [S], and the long line comes through the rewrite uncut.
    EXPECT_NE(after.find(std::string(100000, 'z') + "\r\nD=4\r\n[S\x01]"), std::string::npos);
}

TEST_F(Ini, OversizedFilesAreReadInPartAndNeverRewritten)
{
    std::string bytes = "[S]\nK=1\n";
    // The filler takes the file 10 bytes over the limit, while the section and key stay at its
    // start, within the part that is read.
    bytes.resize(INI_MAX_FILE_BYTES + 10, ';');
    Put_file(bytes);
    EXPECT_EQ(Ini_read_int("S", "K", 0), 1);
    // Refused, since a rewrite from the part that was read would lose the rest.
    EXPECT_EQ(Ini_write_int("S", "K", 2), 0);
    EXPECT_EQ(File_bytes().size(), bytes.size());
}

TEST_F(Ini, AByteOrderMarkIsNotPartOfTheFirstSection)
{
    Put_file("\xEF\xBB\xBF[Zuv 81]\r\nSessionWin=1\r\n[ZAR 46]\r\nDbPath=x\r\n");
    EXPECT_EQ(Ini_read_int("Zuv 81", "SessionWin", 0), 1);
    EXPECT_EQ(Text("ZAR 46", "DbPath"), "x");
    // A write finds the first section and keeps the mark where it is.
    ASSERT_EQ(Ini_write_int("Zuv 81", "MonReads", 0), 1);
    EXPECT_EQ(File_bytes(),
              "\xEF\xBB\xBF[Zuv 81]\r\nSessionWin=1\r\nMonReads=0\r\n[ZAR 46]\r\nDbPath=x\r\n");
    // Only at the start of the file is it a mark.
    Put_file("[A]\r\n\xEF\xBB\xBF[Zuv 81]\r\nSessionWin=2\r\n");
    // Here the line starts with the mark's bytes, not with a bracket, so it is no header:
    // SessionWin belongs to [A] and the default 0 comes back.
    EXPECT_EQ(Ini_read_int("Zuv 81", "SessionWin", 0), 0);
}

namespace {
// Gives the settings file a modification time seconds_ago in the past (a file nobody is writing).
void Age_file(int seconds_ago, long nanoseconds = 0)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The first entry is the access time, the second the modification time. With nanoseconds left
    // at 0, two files aged alike within one second get the same time.
    const timespec times[2] = {{now.tv_sec - seconds_ago, nanoseconds},
                               {now.tv_sec - seconds_ago, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, Ini_path().c_str(), times, 0), 0);
}

// Puts back an exact time, so that a changed file cannot be told by its time.
void Set_file_time(const timespec& t)
{
    const timespec times[2] = {t, t};
    ASSERT_EQ(utimensat(AT_FDCWD, Ini_path().c_str(), times, 0), 0);
}

timespec File_time()
{
    struct stat st {};
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failed
    // stat the time is zero.
    EXPECT_EQ(stat(Ini_path().c_str(), &st), 0);
    return st.st_mtim;
}
}

TEST_F(Ini, TheFileIsReadOnceUntilItChanges)
{
    Put_file("[Zuv 81]\r\nA=1\r\nB=2\r\n");
    // A file changed moments ago is read again at each call, which would spoil the count below.
    Age_file(100);
    // The counts are compared with this starting value, so earlier reads do not matter.
    const size_t reads = Ini_file_reads();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Ini_read_int("Zuv 81", "A", 0), 1);
        EXPECT_EQ(Text("Zuv 81", "B"), "2");
        EXPECT_EQ(Ini_read_int("Zuv 81", "Missing", 7), 7);
    }
    // 150 lookups, the 50 for a missing key among them, cost one read of the file.
    EXPECT_EQ(Ini_file_reads(), reads + 1);

    // Our own write goes to disk and needs no new read.
    ASSERT_EQ(Ini_write_int("Zuv 81", "A", 5), 1);
    EXPECT_EQ(File_bytes(), "[Zuv 81]\r\nA=5\r\nB=2\r\n");
    EXPECT_EQ(Ini_read_int("Zuv 81", "A", 0), 5);
    EXPECT_EQ(Ini_file_reads(), reads + 1);
}

TEST_F(Ini, ChangesByOthersAreSeen)
{
    // Rewritten in place with another size.
    Put_file("[S]\r\nK=1\r\n");
    Age_file(100);
    EXPECT_EQ(Ini_read_int("S", "K", 0), 1);
    // Both versions are aged alike and may carry the same time; the size, one byte more, still
    // gives the change away.
    Put_file("[S]\r\nK=22\r\n");
    Age_file(100);
    EXPECT_EQ(Ini_read_int("S", "K", 0), 22);

    // Replaced by another file of the same size and time.
    const timespec old_time = File_time();
    // The new file lies beside the old one, so the rename stays within one file system and puts a
    // different inode under the path.
    const std::string other = Ini_path() + ".new";
    FILE* f = std::fopen(other.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("[S]\r\nK=33\r\n", f);
    std::fclose(f);
    ASSERT_EQ(std::rename(other.c_str(), Ini_path().c_str()), 0);
    // Size and time now match the old file, which leaves the inode to show the change.
    Set_file_time(old_time);
    EXPECT_EQ(Ini_read_int("S", "K", 0), 33);

    // Rewritten in place, same size, same time: a file changed so recently is read each time.
    Put_file("[S]\r\nK=44\r\n");
    const timespec fresh = File_time();
    EXPECT_EQ(Ini_read_int("S", "K", 0), 44);
    Put_file("[S]\r\nK=55\r\n");
    // Inode, size and time are all as before; a reader that went by these alone would still answer
    // 44.
    Set_file_time(fresh);
    EXPECT_EQ(Ini_read_int("S", "K", 0), 55);

    // A file removed reads as missing.
    std::remove(Ini_path().c_str());
    EXPECT_EQ(Ini_read_int("S", "K", 0), 0);
}

// A write of the value a key holds leaves the file alone (same inode, time and bytes); held
// writes (the program's start and exit) reach the file once, after a change another program made
// meanwhile, and not at all when they change nothing.
TEST_F(Ini, UnchangedWritesLeaveTheFileAndHeldWritesGoOnce)
{
    Put_file("[Zuv 81]\r\nLCDstyle=0\r\nw320=0\r\n[81 Options]\r\nlfHeight=16\r\n");
    // With the time set well back, even a rewrite of identical bytes would show in the comparison
    // below.
    Age_file(100);
    struct stat before {};
    ASSERT_EQ(stat(Ini_path().c_str(), &before), 0);
    const std::string bytes = File_bytes();
    const size_t writes = Ini_file_writes();
    // The result 1 means that the file holds the value, not that anything was written.
    EXPECT_EQ(Ini_write_int("Zuv 81", "LCDstyle", 0), 1);
    EXPECT_EQ(Ini_write_text("81 Options", "lfHeight", "16"), 1);
    EXPECT_EQ(Ini_file_writes(), writes);
    struct stat after {};
    ASSERT_EQ(stat(Ini_path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(File_bytes(), bytes);

    // Twenty writes held, as a start makes them: nothing changes, nothing is written.
    Ini_hold_writes();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Ini_write_int("Zuv 81", "LCDstyle", 0), 1);
        EXPECT_EQ(Ini_write_int("81 Options", "lfHeight", 16), 1);
    }
    // Releasing succeeds also when the held writes leave nothing to store.
    EXPECT_EQ(Ini_release_writes(), 1);
    EXPECT_EQ(Ini_file_writes(), writes);
    EXPECT_EQ(File_bytes(), bytes);

    // One row changes among them, twice over, and a new one is added: read back at once, on disk
    // once they are let go, beside a line another program wrote meanwhile.
    Ini_hold_writes();
    for (int i = 0; i < 10; ++i) {
        // The value goes from 0 to 1 and then to 2; the last one counts.
        EXPECT_EQ(Ini_write_int("Zuv 81", "LCDstyle", i < 5 ? 1 : 2), 1);
        EXPECT_EQ(Ini_write_int("81 Options", "lfHeight", 16), 1);
        EXPECT_EQ(Ini_write_int("81 Options", "lfWidth", 8), 1);
    }
    // Reads see the held values although the file, checked next, still has its old bytes.
    EXPECT_EQ(Ini_read_int("Zuv 81", "LCDstyle", -1), 2);
    EXPECT_EQ(Ini_read_int("81 Options", "lfWidth", -1), 8);
    EXPECT_EQ(File_bytes(), bytes);
    // Stands for another program adding a section during the hold. The release must apply the held
    // keys to this newer content; writing back the text known before would drop [Other].
    Put_file(bytes + "[Other]\r\nKey=7\r\n");
    EXPECT_EQ(Ini_file_writes(), writes);
    EXPECT_EQ(Ini_release_writes(), 1);
    // Thirty calls end in one write.
    EXPECT_EQ(Ini_file_writes(), writes + 1);
    EXPECT_EQ(File_bytes(), "[Zuv 81]\r\nLCDstyle=2\r\nw320=0\r\n[81 Options]\r\nlfHeight=16\r\nlfWidth=8\r\n"
                            "[Other]\r\nKey=7\r\n");
    EXPECT_EQ(Ini_read_int("Other", "Key", 0), 7);
    // Without a hold a change goes to disk at once.
    EXPECT_EQ(Ini_write_int("Zuv 81", "w320", 9), 1);
    EXPECT_EQ(Ini_file_writes(), writes + 2);
    // With no hold open, a release does nothing and still answers 1.
    EXPECT_EQ(Ini_release_writes(), 1);
    EXPECT_EQ(Ini_file_writes(), writes + 2);
}
