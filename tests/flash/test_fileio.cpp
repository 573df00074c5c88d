// The file interface: in-memory files, text mode on disk and in memory, handles, directories.
#include "flash/dirent.h"
#include "flash/fileio.h"
#include "tests/flash/flash_test.h"

#include <cerrno>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {
using FileIo = FlashTest;

// Reads a handle to its end in pieces of `chunk`.
std::string Read_all(FILE_HANDLE h, int32_t chunk)
{
    std::string out;
    std::vector<char> buf(static_cast<size_t>(chunk));
    // Zero (end of text) and -1 (error) both stop the loop, so a failed read shows up as a short
    // text. The bound keeps a read that never reports its end from hanging the test.
    for (int guard = 0; guard < 100000; ++guard) {
        const int32_t n = File_read(h, buf.data(), chunk);
        if (n <= 0)
            break;
        // n can be smaller than the piece asked for, since text mode drops bytes, so the append
        // goes by n.
        out.append(buf.data(), static_cast<size_t>(n));
    }
    return out;
}
}

TEST_F(FileIo, TextModeReadsAlikeOnDiskAndInMemory)
{
    // raw is what is stored, text what a reader must see. In "\r\r\n\n" the first CR is followed
    // by another CR and stays, the second belongs to a pair and goes, and the last LF stands alone
    // and stays.
    const struct {
        std::string raw, text;
    } cases[] = {
        {"A\r\nB", "A\nB"},
        {"A\r\n\r\nB\r\n", "A\n\nB\n"},
        {"A\rB\r", "A\rB\r"},                 // a CR without LF stays
        {"AB\x1AXY\r\nZ", "AB"},              // ^Z ends the text
        {"\r\r\n\n", "\r\n\n"},
        {"", ""},
    };
    const std::string path = Path("t.txt");
    for (const auto& c : cases) {
        // The small pieces split CR LF pairs over two reads. With pieces of 1, the read that meets
        // the CR of "A\r\nB" must still deliver the LF: a result of 0 there would look like the
        // end to Read_all.
        for (const int32_t chunk : {1, 2, 3, 4096}) {
            Write_file(path, c.raw);
            const FILE_HANDLE h = File_open_mode(path.c_str(), FILE_RDONLY);
            ASSERT_GE(h, 0);
            EXPECT_EQ(Read_all(h, chunk), c.text) << "disk, chunk " << chunk;
            char b[4];
            // In the ^Z case bytes are still unread in the file, so the end has to hold across
            // calls and not depend on running out of data.
            EXPECT_EQ(File_read(h, b, sizeof b), 0) << "stays at the end";
            EXPECT_EQ(File_close(h), 0);

            MemBuf m(c.raw);
            const FILE_HANDLE mh = File_open(&m.mf, FILE_RDONLY, 0);
            ASSERT_GE(mh, MEM_HANDLE_BASE);
            EXPECT_EQ(Read_all(mh, chunk), c.text) << "memory, chunk " << chunk;
            EXPECT_EQ(File_read(mh, b, sizeof b), 0);
            EXPECT_EQ(File_close(mh), 0);
        }
    }

    // A read that ends on the CR of a pair leaves it out; the LF comes next.
    MemBuf m("A\r\nB");
    const FILE_HANDLE h = File_open(&m.mf, FILE_RDONLY, 0);
    char b[8] = {};
    // Two raw bytes are asked for, A and CR, but only A is delivered. The next call starts at the
    // LF and returns it with B, so a short count does not mean the end.
    EXPECT_EQ(File_read(h, b, 2), 1);
    EXPECT_EQ(b[0], 'A');
    EXPECT_EQ(File_read(h, b, 8), 2);
    EXPECT_EQ(std::string(b, 2), "\nB");
    // A seek after the ^Z reads the rest again.
    MemBuf z("AB\x1AXY");
    const FILE_HANDLE zh = File_open(&z.mf, FILE_RDONLY, 0);
    EXPECT_EQ(Read_all(zh, 8), "AB");
    // Offsets count raw bytes: 3 is behind A, B and the ^Z, so reading goes on at X.
    EXPECT_EQ(File_seek(zh, 3, FILE_SEEK_SET), 3);
    EXPECT_EQ(Read_all(zh, 8), "XY");
    File_close(zh);
    File_close(h);
}

TEST_F(FileIo, TextModeWritesCrLfOnDiskAndInMemory)
{
    const std::string path = Path("w.txt");
    const FILE_HANDLE h = File_create_trunc(path.c_str(), FILE_WRONLY);
    ASSERT_GE(h, 0);
    // The result counts the caller's bytes, 4, although 6 are stored. Callers can compare it with
    // the length they passed.
    EXPECT_EQ(File_write(h, "a\nb\n", 4), 4);
    EXPECT_EQ(File_close(h), 0);
    EXPECT_EQ(Read_file(path), "a\r\nb\r\n");

    // A long text crosses the converter's chunks.
    std::string big;
    // 6000 bytes go in and 9000 must come out, in one write call.
    for (int i = 0; i < 3000; ++i)
        big += "x\n";
    const FILE_HANDLE hb = File_create_trunc(path.c_str(), FILE_WRONLY);
    EXPECT_EQ(File_write(hb, big.data(), static_cast<int32_t>(big.size())),
              static_cast<int32_t>(big.size()));
    File_close(hb);
    std::string crlf;
    for (int i = 0; i < 3000; ++i)
        crlf += "x\r\n";
    EXPECT_EQ(Read_file(path), crlf);

    MemBuf m("", 16);
    const FILE_HANDLE mh = File_open(&m.mf, FILE_WRONLY | FILE_TRUNC, 0);
    EXPECT_EQ(File_write(mh, "a\nb\n", 4), 4);
    File_close(mh);
    EXPECT_EQ(m.Contents(), "a\r\nb\r\n");

    // Binary leaves LF alone.
    const FILE_HANDLE bin = File_create_trunc(path.c_str(), FILE_WRONLY | FILE_BINARY);
    EXPECT_EQ(File_write(bin, "a\nb", 3), 3);
    File_close(bin);
    // The exact match also shows that creating the file again emptied the 9000 bytes left from
    // above.
    EXPECT_EQ(Read_file(path), "a\nb");
}

TEST_F(FileIo, InMemoryFullRecordStrictAndCut)
{
    // X, LF in text mode into room for two: X, CR stored, the LF neither stored nor counted.
    MemBuf strict("", 2);
    FILE_HANDLE h = File_open(&strict.mf, FILE_WRONLY, 0);
    errno = 0;
    // The -1 does not mean that nothing was written: the two bytes that fitted stay in the record.
    EXPECT_EQ(File_write(h, "X\n", 2), -1);
    EXPECT_EQ(errno, 28);
    EXPECT_EQ(strict.Contents(), "X\r");
    EXPECT_EQ(strict.data[2], 0xEE) << "nothing beyond the capacity";
    File_close(h);

    MemBuf cut("", 2, MEM_CUT);
    h = File_open(&cut.mf, FILE_WRONLY, 0);
    // In cut mode the same overflow is no error. The result is the caller's bytes that were taken,
    // 1 for the X, and the record's overflow field tells that output was cut.
    EXPECT_EQ(File_write(h, "X\n", 2), 1);
    EXPECT_EQ(cut.mf.overflow, MEM_CUT_DONE);
    File_close(h);

    MemBuf bin("", 4);
    h = File_open(&bin.mf, FILE_WRONLY | FILE_BINARY, 0);
    EXPECT_EQ(File_write(h, "123456", 6), -1);
    EXPECT_EQ(errno, 28);
    // Binary mode keeps what fits as well: four of the six bytes are stored although the call
    // returned -1.
    EXPECT_EQ(bin.Contents(), "1234");
    File_close(h);

    // A record without buffer in cut mode only records that output was lost.
    MEM_FILE sink;
    Mem_file_init(&sink, "sink", nullptr, 0, 0, MEM_CUT);
    h = File_open(&sink, FILE_WRONLY, 0);
    // The result is 0 and not -1, so a caller learns of the loss only from the overflow field.
    EXPECT_EQ(File_write(h, "abc", 3), 0);
    EXPECT_EQ(sink.overflow, MEM_CUT_DONE);
    File_close(h);
}

TEST_F(FileIo, InMemorySeekGapOpenAndClose)
{
    MemBuf m("abc", 10);
    FILE_HANDLE h = File_open(&m.mf, FILE_RDWR | FILE_BINARY, 0);
    EXPECT_EQ(File_seek(h, 10, FILE_SEEK_SET), 10);   // exactly the capacity
    errno = 0;
    EXPECT_EQ(File_seek(h, 1, FILE_SEEK_CUR), -1);
    EXPECT_EQ(errno, 22);
    // The record's position counts from 1 and seek results count from 0, so offset 10 is position
    // 11.
    EXPECT_EQ(m.mf.position, 11) << "the failed seek keeps the position";
    // Standing at the capacity is allowed, but there is no room for a byte: the write fails, while
    // the read below just reports the end.
    EXPECT_EQ(File_write(h, "z", 1), -1);
    EXPECT_EQ(errno, 22);
    char b[4];
    EXPECT_EQ(File_read(h, b, 4), 0);
    EXPECT_EQ(File_seek(h, 0, 3), -1) << "bad origin";
    EXPECT_EQ(errno, 22);
    EXPECT_EQ(m.mf.position, 11);
    // The length is still 3, since a seek alone does not change it; 3 - 2 gives offset 1.
    EXPECT_EQ(File_seek(h, -2, FILE_SEEK_END), 1);
    EXPECT_EQ(File_seek(h, -2, FILE_SEEK_SET), -1);

    // A write beyond the length zero-fills the gap.
    EXPECT_EQ(File_seek(h, 6, FILE_SEEK_SET), 6);
    EXPECT_EQ(File_write(h, "Z", 1), 1);
    // The data ended at 3, so offsets 3 to 5 become zero and Z lands at 6. The explicit 7 is
    // needed because a plain literal would end at its first zero byte.
    EXPECT_EQ(m.Contents(), std::string("abc\0\0\0Z", 7));
    // Unlike File_seek, this call moves the length itself, from 7 to 9 without a write. The
    // capacity of 10 still bounds it, so 11 is refused below.
    EXPECT_EQ(File_seek_extend(h, 9), 9);
    EXPECT_EQ(m.mf.length, 9);
    EXPECT_EQ(File_seek_extend(h, 11), -1);
    EXPECT_EQ(File_close(h), 0);

    // Reopening keeps the data and rewinds; truncation empties.
    h = File_open(&m.mf, FILE_RDONLY | FILE_BINARY, 0);
    EXPECT_EQ(File_read(h, b, 3), 3);
    EXPECT_EQ(std::string(b, 3), "abc");
    // The record's binary field follows the flags of the latest open: 1 here, and 0 after the open
    // without FILE_BINARY below.
    EXPECT_EQ(m.mf.binary, 1);
    File_close(h);
    h = File_open(&m.mf, FILE_WRONLY | FILE_TRUNC, 0);
    EXPECT_EQ(m.mf.length, 0);
    EXPECT_EQ(m.mf.binary, 0);
    m.mf.length = 50;   // set beyond the capacity by its user
    // Closing brings a length beyond the capacity back to the capacity, here from 50 to 10.
    EXPECT_EQ(File_close(h), 0);
    EXPECT_EQ(m.mf.length, 10);

    // Reading with a null destination.
    h = File_open(&m.mf, FILE_RDONLY, 0);
    // The record holds 10 bytes by now, so the -1 comes from the null pointer and not from the end
    // of the data.
    EXPECT_EQ(File_read(h, nullptr, 2), -1);
    EXPECT_EQ(errno, 22);
    File_close(h);
}

TEST_F(FileIo, HandlesAndRecordNames)
{
    char b[4];
    errno = 0;
    EXPECT_EQ(File_read(9999, b, 1), -1) << "a host descriptor: the host refuses it";
    EXPECT_EQ(errno, EBADF);
    for (const FILE_HANDLE h : {10000, 10063, 123456, -1, -7}) {
        // Resetting errno for each number makes sure that the EBADF seen below was set by this
        // read.
        errno = 0;
        EXPECT_EQ(File_read(h, b, 1), -1) << h;
        EXPECT_EQ(errno, EBADF) << h;
        EXPECT_EQ(File_write(h, b, 1), -1) << h;
        EXPECT_EQ(File_close(h), -1) << h;
    }

    MemBuf a("data", -1, MEM_STRICT, "a.zip");
    const FILE_HANDLE h1 = File_open(&a.mf, FILE_RDONLY, 0);
    const FILE_HANDLE h2 = File_open(&a.mf, FILE_RDONLY, 0);
    EXPECT_EQ(h1, h2) << "one record, one handle";
    // Opens of a record are counted, and a close takes back one of them. As both users hold the
    // same number, one close too many by either would end the other's access.
    EXPECT_EQ(File_close(h1), 0);
    EXPECT_EQ(File_read(h2, b, 1), 1) << "the second open is still open";
    EXPECT_EQ(File_close(h2), 0);
    EXPECT_EQ(File_read(h1, b, 1), -1) << "closed";
    EXPECT_EQ(errno, EBADF);

    // By name: only registered records.
    errno = 0;
    EXPECT_EQ(File_open("&:a.zip", FILE_RDONLY, 0), -1);
    EXPECT_EQ(errno, ENOENT);
    ASSERT_EQ(Mem_file_register(&a.mf), 0);
    const FILE_HANDLE h3 = File_open("&:a.zip", FILE_RDONLY | FILE_BINARY, 0);
    ASSERT_GE(h3, MEM_HANDLE_BASE);
    EXPECT_EQ(File_read(h3, b, 4), 4);
    File_close(h3);
    // The record's own name field is the record.
    EXPECT_EQ(File_mem_of(a.mf.name), &a.mf);

    // The handle table is bounded.
    std::vector<std::unique_ptr<MemBuf>> many;
    int opened = 0;
    for (int i = 0; i < MEM_HANDLE_MAX + 1; ++i) {
        // Growing the vector moves only the pointers. The records stay at their addresses, which
        // the open handles depend on.
        many.push_back(std::make_unique<MemBuf>("x"));
        if (File_open(&many.back()->mf, FILE_RDONLY, 0) >= 0)
            ++opened;
    }
    // The count comes out because the closes above gave back the handle of a. The one open too
    // many is the last, so its EMFILE is what errno holds.
    EXPECT_EQ(opened, MEM_HANDLE_MAX);
    EXPECT_EQ(errno, EMFILE);
}

TEST_F(FileIo, DiskSeekExtendSetSizeAndCreatePermission)
{
    const std::string path = Path("d.bin");
    const FILE_HANDLE h = File_create(path.c_str(), FILE_RDWR | FILE_BINARY);
    ASSERT_GE(h, 0);
    EXPECT_EQ(File_write(h, "abc", 3), 3);
    EXPECT_EQ(File_seek_extend(h, 6), 6);
    EXPECT_EQ(File_seek(h, 0, FILE_SEEK_CUR), 6);
    // Offset 2 lies inside the file, so this only moves and does not shorten it. File_set_size
    // does cut, from 6 to 4, which leaves abc and one zero of the extension.
    EXPECT_EQ(File_seek_extend(h, 2), 2);
    EXPECT_EQ(File_set_size(h, 4), 4);
    EXPECT_EQ(File_seek(h, 0, FILE_SEEK_END), 4);
    EXPECT_EQ(File_seek(h, 0, 7), -1);
    EXPECT_EQ(File_close(h), 0);
    EXPECT_EQ(Read_file(path), std::string("abc\0", 4));
    EXPECT_EQ(File_mode_bits(path.c_str()), 'F');

    // Created read-only (permission read only): 'f'; unlink removes it all the same.
    const std::string ro = Path("ro.txt");
    const FILE_HANDLE r = File_open_mode(ro.c_str(), FILE_RDONLY | FILE_CREAT);
    ASSERT_GE(r, 0);
    File_close(r);
    EXPECT_EQ(File_mode_bits(ro.c_str()), 'f');
    EXPECT_EQ(File_unlink(ro.c_str()), 0);
    EXPECT_EQ(File_mode_bits(ro.c_str()), 0);
    // The result is the error number itself, not -1 with errno; Dir_remove below works the same
    // way.
    EXPECT_EQ(File_unlink(ro.c_str()), ENOENT);
    EXPECT_EQ(File_mode_bits(Path().c_str()), 'D');
    EXPECT_EQ(File_open(Path("missing").c_str(), FILE_RDONLY, 0), -1);
}

TEST_F(FileIo, RenameNeverReplaces)
{
    Write_file(Path("a"), "A");
    Write_file(Path("b"), "B");
    // A plain POSIX rename would replace b without a word. The refusal must also leave a in place,
    // as the next rename still needs it.
    EXPECT_EQ(File_rename(Path("a").c_str(), Path("b").c_str()), -1);
    EXPECT_EQ(Read_file(Path("b")), "B");
    EXPECT_EQ(File_rename(Path("a").c_str(), Path("c").c_str()), 0);
    EXPECT_EQ(Read_file(Path("c")), "A");
    EXPECT_FALSE(Exists(Path("a")));
}

TEST_F(FileIo, MakePathAndRemove)
{
    EXPECT_EQ(Dir_make_path(Path("a/b/c/").c_str()), 0);
    EXPECT_EQ(File_mode_bits(Path("a").c_str()), 'D');
    EXPECT_EQ(File_mode_bits(Path("a/b").c_str()), 'D');
    EXPECT_EQ(File_mode_bits(Path("a/b/c").c_str()), 'D');
    EXPECT_EQ(Dir_make_path(Path("a/b/c/").c_str()), 0) << "existing";
    EXPECT_EQ(Dir_make_path(Path("x\\y\\z").c_str()), 0) << "no final separator, backslashes";
    EXPECT_EQ(File_mode_bits(Path("x/y/z").c_str()), 'D');
    EXPECT_EQ(Dir_make_path(Path("x/y/z").c_str()), 0);

    Write_file(Path("f"), "file");
    EXPECT_EQ(Dir_make_path(Path("f/g/").c_str()), -1) << "a file in the way";
    // A single name of 300 characters is beyond the 255 bytes that common file systems allow.
    EXPECT_EQ(Dir_make_path((Path() + std::string(300, 'n') + "/").c_str()), -1);

    EXPECT_EQ(Dir_remove(Path("a/b/c").c_str()), 0);
    // Only c is gone; a still holds b.
    EXPECT_EQ(Dir_remove(Path("a").c_str()), ENOTEMPTY);
    EXPECT_EQ(Dir_remove(Path("nothing").c_str()), ENOENT);
}

TEST_F(FileIo, DirectoryListing)
{
    Write_file(Path("f1"), "1");
    Write_file(Path("f2"), "2");
    ASSERT_EQ(Dir_make_path(Path("sub/").c_str()), 0);

    for (const std::string& name : {dir, dir + "/"}) {
        DIR_STREAM* d = Dir_open(name.c_str());
        ASSERT_NE(d, nullptr) << name;
        // dirname is the search pattern: a name without a final separator gets a backslash and the
        // star, a name with one gets just the star.
        EXPECT_EQ(std::string(d->dirname), name == dir ? dir + "\\*" : dir + "/*");
        std::set<std::string> names;
        for (DIR_ENTRY* e = Dir_read(d); e; e = Dir_read(d))
            names.insert(e->d_name);
        // The end is reported once, as null with ENOENT. Reading on gives EBADF, yet the stream
        // still has to be closed, and that succeeds.
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(Dir_read(d), nullptr);
        EXPECT_EQ(errno, EBADF);
        // A set is compared because the host lists entries in no fixed order.
        EXPECT_EQ(names, (std::set<std::string>{".", "..", "f1", "f2", "sub"}));
        EXPECT_EQ(Dir_close(d), 0);
    }
    errno = 0;
    EXPECT_EQ(Dir_open(Path("missing").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(Dir_open(Path("f1").c_str()), nullptr) << "a file is no directory";
    // An empty name stands for the current directory, and its pattern is the star alone.
    DIR_STREAM* cwd = Dir_open("");
    ASSERT_NE(cwd, nullptr);
    EXPECT_STREQ(cwd->dirname, "*");
    EXPECT_EQ(Dir_close(cwd), 0);
    EXPECT_EQ(Dir_read(nullptr), nullptr);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(Dir_close(nullptr), -1);
    EXPECT_EQ(errno, EBADF);

    char buf[8];
    // Even the root path needs two bytes with its terminator, so a size of 1 cannot hold a result.
    EXPECT_EQ(Dir_getcwd(buf, 1), nullptr);
}

TEST_F(FileIo, CrLfConversionRules)
{
    // following is the byte that comes after the block. It decides about a CR at the block's end:
    // dropped before an LF, which the next block will bring, and kept before anything else.
    const struct {
        std::string in;
        char following;
        std::string out;
    } cases[] = {
        {"A\r\nB", 0, "A\nB"},
        {"A\r", '\n', "A"},
        {"A\r", 'x', "A\r"},
        {"A\r", 0, "A\r"},
        {"AB\x1AXY", 0, "AB"},
        {"\x1A", 0, ""},
    };
    for (const auto& c : cases) {
        std::string b = c.in;
        // The conversion works in place and returns the new length. The string keeps its old size,
        // so only the first n characters count.
        const int32_t n = Text_crlf_to_lf(b.data(), b.data() + b.size(), c.following);
        EXPECT_EQ(b.substr(0, static_cast<size_t>(n)), c.out);
    }
}
