// The ZIP writer extending archives and the drivers that add trees and lists of files, read back
// by the reader and by Python's zipfile.
#include "flash/unzip.h"
#include "flash/zipwrite.h"
#include "tests/flash/flash_test.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ZipWrite = FlashTest;

// Every member of the archive: name -> contents, checked by the reader (CRC-32 and sizes).
std::map<std::string, std::string> Members(const std::string& archive)
{
    std::map<std::string, std::string> out;
    ZIP_READER* r = Unzip_open(archive.c_str());
    if (!r)
        return out;
    for (int32_t e = Unzip_first_file(r, nullptr); e == ZIP_OK; e = Unzip_next_file(r, nullptr)) {
        char name[ZIP_NAME_MAX + 1] = {};
        ZIP_ENTRY_INFO info{};
        unzGetCurrentFileInfo(r, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string data;
        EXPECT_EQ(Unzip_open_member(r, nullptr, nullptr, 0), ZIP_OK) << name;
        char buf[4096];
        int32_t n;
        while ((n = Unzip_read_member(r, buf, sizeof buf)) > 0)
            data.append(buf, static_cast<size_t>(n));
        EXPECT_EQ(n, 0) << name;
        EXPECT_EQ(Unzip_close_member(r), ZIP_OK) << name;
        EXPECT_EQ(data.size(), info.uncompressed_size) << name;
        out[name] = data;
    }
    Unzip_close(r);
    return out;
}

// Python's zipfile tests every member's CRC-32 and compares local headers with central records.
int Python_check(const std::string& archive)
{
    const std::string cmd =
        "python3 - '" + archive + "' >/dev/null <<'EOF'\n"
        "import sys, zipfile, struct\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "for i in z.infolist():\n"
        "    h = raw[i.header_offset:i.header_offset + 30]\n"
        "    sig, ver, flag, meth, dt, crc, cs, us, nl, el = struct.unpack('<IHHHIIIIHH', h)\n"
        "    assert sig == 0x04034b50 and crc == i.CRC and cs == i.compress_size and us == i.file_size, i.filename\n"
        "    assert flag == i.flag_bits and meth == i.compress_type, i.filename\n"
        "print(len(z.infolist()))\n"
        "EOF\n";
    return std::system(cmd.c_str());
}

}  // namespace

TEST_F(ZipWrite, TreeByPatternThenExtendedLater)
{
    Dir_make_path(Path("src/a/b").c_str());
    Write_file(Path("src/a/x.txt"), "x text\n");
    Write_file(Path("src/a/b/y.txt"), std::string(5000, 'y'));
    Write_file(Path("src/a/b/z.dat"), "not matched");
    const std::string zip = Path("t.zip");
    int32_t dirs = -1, files = -1;
    ASSERT_EQ(Zip_add_tree(zip.c_str(), "**.txt", Path("src/").c_str(), 0, &dirs, &files), ZIP_OK);
    EXPECT_EQ(dirs, 0);
    EXPECT_EQ(files, 2);
    auto m = Members(zip);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m["a/x.txt"], "x text\n");
    EXPECT_EQ(m["a/b/y.txt"], std::string(5000, 'y'));
    EXPECT_EQ(Python_check(zip), 0);

    // A later file keeps both members; the end record counts 3.
    Write_file(Path("src/c.txt"), "c");
    ASSERT_EQ(Zip_add_tree(zip.c_str(), "c.txt", Path("src/").c_str(), 0, &dirs, &files), ZIP_OK);
    m = Members(zip);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m["c.txt"], "c");
    EXPECT_EQ(m["a/x.txt"], "x text\n");
    const std::string bytes = Read_file(zip);
    EXPECT_EQ(static_cast<uint8_t>(bytes[bytes.size() - 12]), 3);   // total members of the end record
    EXPECT_EQ(Python_check(zip), 0);

    // A single "*" stays within one level: only the base's own files match.
    const std::string top = Path("top.zip");
    ASSERT_EQ(Zip_add_tree(top.c_str(), "*.txt", Path("src/").c_str(), 0, &dirs, &files), ZIP_OK);
    m = Members(top);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m.count("c.txt"), 1u);

    // Last names only; directories are members where their own path matches.
    const std::string flat = Path("flat.zip");
    ASSERT_EQ(Zip_add_tree(flat.c_str(), "a/b/y.txt;a/b/", Path("src/").c_str(), ZIP_ADD_LAST_NAME, &dirs, &files),
              ZIP_OK);
    EXPECT_EQ(dirs, 1);
    EXPECT_EQ(files, 1);
    m = Members(flat);
    EXPECT_EQ(m.count("y.txt"), 1u);
    EXPECT_EQ(m.count("b/"), 1u);
    EXPECT_EQ(Python_check(flat), 0);
}

TEST_F(ZipWrite, CommentsAndTheEndAreCutWhereCloseEnded)
{
    const std::string zip = Path("c.zip");
    ZIP_WRITER* w = Zip_open2(zip.c_str(), ZIP_OPEN_CREATE);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Zip_open_new_file_plain(w, "one", nullptr, nullptr, 0, nullptr, 0, nullptr, 8, 6), ZIP_OK);
    ASSERT_EQ(Zip_write(w, "1111", 4), ZIP_OK);
    ASSERT_EQ(Zip_close(w, "a rather long archive comment"), ZIP_OK);
    const char* comment = nullptr;
    w = Zip_open(zip.c_str(), 0, &comment);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(comment, "a rather long archive comment");
    ASSERT_EQ(Zip_close(w, "short"), ZIP_OK);
    const std::string bytes = Read_file(zip);
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "short");
    EXPECT_EQ(Members(zip).size(), 1u);
    EXPECT_EQ(Python_check(zip), 0);
    // Null keeps the comment read.
    w = Zip_open(zip.c_str(), 0, nullptr);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Zip_close(w, nullptr), ZIP_OK);
    EXPECT_EQ(Read_file(zip), bytes);
}

TEST_F(ZipWrite, ManyMembersSpanSeveralDirectoryBlocks)
{
    const std::string zip = Path("many.zip");
    ZIP_WRITER* w = Zip_open2(zip.c_str(), ZIP_OPEN_CREATE);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 200; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "member_%03d_padded_to_thirty___", i);
        ASSERT_EQ(std::strlen(name), 30u);
        ASSERT_EQ(Zip_open_new_file_plain(w, name, nullptr, nullptr, 0, nullptr, 0, nullptr, 8, -1), ZIP_OK);
        const std::string data = "data of " + std::to_string(i);
        ASSERT_EQ(Zip_write(w, data.data(), static_cast<uint32_t>(data.size())), ZIP_OK);
    }
    EXPECT_NE(w->first_block, w->last_block);
    ASSERT_EQ(Zip_close(w, nullptr), ZIP_OK);
    ZIP_READER* r = Unzip_open(zip.c_str());
    ASSERT_NE(r, nullptr);
    int i = 0;
    for (int32_t e = Unzip_first_file(r, nullptr); e == ZIP_OK; e = Unzip_next_file(r, nullptr), ++i) {
        char name[64] = {}, want[40];
        std::snprintf(want, sizeof want, "member_%03d_padded_to_thirty___", i);
        unzGetCurrentFileInfo(r, nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
        EXPECT_STREQ(name, want);
    }
    Unzip_close(r);
    EXPECT_EQ(i, 200);
    EXPECT_EQ(Python_check(zip), 0);
}

TEST_F(ZipWrite, BadInputReadsNothingOutsideAndChangesNothing)
{
    // A file that is not an archive stays as it was.
    Write_file(Path("notzip.zip"), "plain text, not an archive");
    Console();
    int32_t dirs = 0, files = 0;
    Dir_make_path(Path("src").c_str());
    Write_file(Path("src/a.txt"), "a");
    EXPECT_EQ(Zip_add_tree(Path("notzip.zip").c_str(), "*", Path("src/").c_str(), 0, &dirs, &files), ZIP_PARAM_ERROR);
    EXPECT_NE(Console().find("Cannot create or open " + Path("notzip.zip")), std::string::npos);
    EXPECT_EQ(Read_file(Path("notzip.zip")), "plain text, not an archive");

    // A link to a folder outside, and the archive inside the tree: neither is read.
    Dir_make_path(Path("outside").c_str());
    Write_file(Path("outside/secret.txt"), "secret");
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("src/link").c_str()), 0);
    ASSERT_EQ(symlink(Path("outside/secret.txt").c_str(), Path("src/s.txt").c_str()), 0);
    const std::string own = Path("src/own.zip");
    ASSERT_EQ(Zip_add_tree(own.c_str(), "**", Path("src/").c_str(), 0, &dirs, &files), ZIP_OK);
    auto m = Members(own);
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(m.count("a.txt"), 1u);

    // A list name with "..", and one through the link.
    const std::string list_zip = Path("list.zip");
    const char names[] = "a.txt\0../outside/secret.txt\0link/secret.txt\0";
    ASSERT_EQ(Zip_add_list(list_zip.c_str(), names, Path("src/").c_str(), 0, &dirs, &files), ZIP_OK);
    m = Members(list_zip);
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(m.count("a.txt"), 1u);

    // A tree deeper than five levels is walked down to the fifth open directory.
    Dir_make_path(Path("deep/1/2/3/4/5/6").c_str());
    for (const char* d : {"1", "1/2", "1/2/3", "1/2/3/4", "1/2/3/4/5", "1/2/3/4/5/6"})
        Write_file(Path("deep/") + d + "/f.txt", d);
    ASSERT_EQ(Zip_add_tree(Path("deep.zip").c_str(), "**.txt", Path("deep/").c_str(), 0, &dirs, &files), ZIP_OK);
    EXPECT_EQ(files, 4);
    m = Members(Path("deep.zip"));
    EXPECT_EQ(m.count("1/2/3/4/f.txt"), 1u);
    EXPECT_EQ(m.count("1/2/3/4/5/f.txt"), 0u);
}

TEST_F(ZipWrite, AFailedMemberLeavesAReadableArchive)
{
    const std::string zip = Path("half.zip");
    ZIP_WRITER* w = Zip_open2(zip.c_str(), ZIP_OPEN_CREATE);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Zip_open_new_file_plain(w, "good", nullptr, nullptr, 0, nullptr, 0, nullptr, 8, -1), ZIP_OK);
    ASSERT_EQ(Zip_write(w, "good data", 9), ZIP_OK);
    ASSERT_EQ(Zip_open_new_file_plain(w, "big", nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0), ZIP_OK);
    ASSERT_EQ(Zip_write(w, "some", 4), ZIP_OK);
    w->input_bytes = 0xFFFFFFF8u;   // as if the member had grown near 4 GiB
    EXPECT_EQ(Zip_write(w, "more than fits", 14), ZIP_PARAM_ERROR);
    w->input_bytes = 4;
    ASSERT_EQ(Zip_close(w, nullptr), ZIP_OK);
    const auto m = Members(zip);
    EXPECT_EQ(m.at("good"), "good data");
    EXPECT_EQ(m.at("big"), "some");
}
