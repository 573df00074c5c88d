// The ZIP reader: archives made by Debian's zip and by Python's zipfile read back byte for byte,
// on disk and in memory; patterns; damaged and hostile archives.
#include "flash/unzip.h"
#include "tests/flash/flash_test.h"
#include "tests/flash/zip_fixtures.h"

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace {
using Unzip = FlashTest;

// Reads the current member in pieces of `chunk`: the bytes, and the read and close results.
struct MemberRead {
    std::string data;
    // Stays 0 when the member was read to its end; otherwise the negative result that stopped the
    // reading.
    int32_t read_error = 0;
    // Kept apart from the read error, because a CRC mismatch shows up only when the member is
    // closed.
    int32_t close_result = 0;
};

// Works on the reader's current entry, so a successful Unzip_first_file, Unzip_next_file or
// position call has to come first. The member is closed even after a failed read, which leaves the
// reader ready for another open.
MemberRead Read_member(ZIP_READER* r, uint32_t chunk = 1000, int32_t raw = 0)
{
    MemberRead m;
    EXPECT_EQ(Unzip_open_member(r, nullptr, nullptr, raw), 0);
    std::vector<char> buf(chunk);
    // Bounds the loop should reads never report an end. With a chunk of 1 it also limits a member
    // to 100,000 bytes; a larger one would come back cut.
    for (int guard = 0; guard < 100000; ++guard) {
        const int32_t n = Unzip_read_member(r, buf.data(), chunk);
        if (n < 0)
            m.read_error = n;
        if (n <= 0)
            break;
        m.data.append(buf.data(), static_cast<size_t>(n));
    }
    m.close_result = Unzip_close_member(r);
    return m;
}

std::string Current_name(ZIP_READER* r)
{
    // Zeroed and one byte longer than the longest name, because the reader writes no terminator
    // when a name fills the buffer.
    char name[ZIP_NAME_MAX + 1] = {};
    EXPECT_EQ(unzGetCurrentFileInfo(r, nullptr, name, sizeof name, nullptr, 0, nullptr, 0), 0);
    return name;
}

// Any nonzero result ends the walk, so a damaged record looks like the end of the list here; tests
// that care check the code themselves. Afterwards the reader has no current entry. A null pattern
// selects every member.
std::vector<std::string> Names(ZIP_READER* r, const char* pattern)
{
    std::vector<std::string> names;
    for (int32_t e = Unzip_first_file(r, pattern); e == 0; e = Unzip_next_file(r, pattern))
        names.push_back(Current_name(r));
    return names;
}

// Each char goes through uint8_t first, since a signed char above 0x7F would spread its sign into
// the higher bytes. The top byte is widened before its shift so that it does not land in the sign
// bit of an int. The bytes 50 4B 01 02 give 0x02014B50.
uint32_t Le32(const std::string& s, size_t at)
{
    return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8) |
           (static_cast<uint8_t>(s[at + 2]) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24);
}
// Overwrites in place and lowest byte first, so the archive keeps its length and all other offsets
// stay true. 0x04034B51 is stored as 51 4B 03 04.
void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (8 * i));
}
void Put16(std::string& s, size_t at, uint16_t v)
{
    s[at] = static_cast<char>(v);
    s[at + 1] = static_cast<char>(v >> 8);
}
// The offset of the central record of the named member.
size_t Central_of(const std::string& zip, const std::string& name)
{
    // A central record has 46 fixed bytes before its name. Only the length of the wanted name is
    // compared, so this is a prefix match and the first hit counts: lib/ finds the directory
    // because it comes before lib/b.edf.
    for (size_t at = zip.find("PK\1\2"); at != std::string::npos; at = zip.find("PK\1\2", at + 1))
        if (zip.compare(at + 46, name.size(), name) == 0)
            return at;
    ADD_FAILURE() << "no central record for " << name;
    return 0;
}
}

TEST_F(Unzip, FixturesReadBackByteExact)
{
    // The lists are compared in order and by count, so a fixture rebuilt with its members in
    // another order fails here.
    const struct {
        const char* fixture;
        std::vector<std::string> members;   // in archive order, directories included
    } archives[] = {
        {"cli.zip", {"device.lst", "a.edf", "lib/", "lib/b.edf"}},
        {"py.zip", {"hello.txt", "data.bin", "empty/", "raw.bz2", "x1"}},
        {"stream.zip", {"one.txt", "two.bin"}},
    };
    for (const auto& a : archives) {
        const std::string disk = std::string(QZ_FLASH_DATA) + "/" + a.fixture;
        MemBuf mem(Fixture(a.fixture), -1, MEM_STRICT, a.fixture);
        // First pass by path, second from memory, with the same expectations for both.
        for (int in_memory = 0; in_memory < 2; ++in_memory) {
            ZIP_READER* r = in_memory ? Unzip_open(&mem.mf) : Unzip_open(disk.c_str());
            ASSERT_NE(r, nullptr) << a.fixture;
            EXPECT_EQ(r->bytes_before, 0u);
            EXPECT_EQ(r->entry_count, a.members.size());
            EXPECT_EQ(Names(r, nullptr), a.members) << a.fixture;
            for (const std::string& name : a.members) {
                // Directories have no data to compare, and raw.bz2 is handed out still compressed,
                // so its bytes would not equal the original content.
                if (name.back() == '/' || name == "raw.bz2")
                    continue;
                // Needed again for each member, as listing the names has run the walk past the
                // last entry. The plain name serves as the pattern.
                ASSERT_EQ(Unzip_first_file(r, name.c_str()), 0) << name;
                // One byte at a time, an uneven size and more than the whole member: the result
                // must not depend on how reads are split. Each round opens the same entry anew,
                // and must start at its first byte.
                for (const uint32_t chunk : {1u, 77u, 100000u}) {
                    const MemberRead m = Read_member(r, chunk);
                    EXPECT_EQ(m.data, Fixture_member(name)) << a.fixture << " " << name;
                    EXPECT_EQ(m.read_error, 0);
                    EXPECT_EQ(m.close_result, 0);
                }
                ZIP_ENTRY_INFO info{};
                unzGetCurrentFileInfo(r, &info, nullptr, 0, nullptr, 0, nullptr, 0);
                EXPECT_EQ(info.time.year, 2021);
                EXPECT_EQ(info.time.month, 3);
                EXPECT_EQ(info.time.day, 4);
                EXPECT_EQ(info.time.hour, 5);
                EXPECT_EQ(info.time.minute, 6);
                EXPECT_EQ(info.time.second, 8);
                EXPECT_EQ(info.uncompressed_size, Fixture_member(name).size());
            }
            EXPECT_EQ(Unzip_close(r), 0);
        }
    }
}

TEST_F(Unzip, MethodTwelveIsDeliveredRaw)
{
    MemBuf mem(Fixture("py.zip"));
    ZIP_READER* r = Unzip_open(&mem.mf);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(Unzip_first_file(r, "raw.bz2"), 0);
    int32_t method = 0, level = 0;
    ASSERT_EQ(Unzip_open_member(r, &method, &level, 0), 0);
    // Method 12 is bzip2. The reader passes its bytes through, so the data length matches the
    // compressed size and the text begins with bzip2's own BZh mark.
    EXPECT_EQ(method, 12);
    EXPECT_EQ(level, 6);
    std::string data;
    char buf[16];
    for (int32_t n; (n = Unzip_read_member(r, buf, sizeof buf)) > 0;)
        data.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(data.size(), r->info.compressed_size);
    EXPECT_EQ(data.substr(0, 3), "BZh");
    EXPECT_EQ(Unzip_close_member(r), 0) << "never a CRC error";

    // A deflated member read raw gives its deflate stream.
    ASSERT_EQ(Unzip_first_file(r, "data.bin"), 0);
    // Raw reading returns the compressed bytes. The stored CRC covers the uncompressed content, so
    // closing must not hold it against these.
    const MemberRead raw = Read_member(r, 64, 1);
    EXPECT_EQ(raw.data.size(), r->info.compressed_size);
    EXPECT_EQ(raw.close_result, 0);
    Unzip_close(r);
}

TEST_F(Unzip, JunkInFrontAndBareEndRecord)
{
    MemBuf junk(std::string(1000, 'J') + Fixture("cli.zip"));
    ZIP_READER* r = Unzip_open(&junk.mf);
    ASSERT_NE(r, nullptr);
    // Offsets inside the archive count from its own start. The reader finds the 1,000 extra bytes
    // and has to add them to each offset, for the central records as well as the local headers
    // behind the two reads below.
    EXPECT_EQ(r->bytes_before, 1000u);
    ASSERT_EQ(Unzip_first_file(r, "a.edf"), 0);
    EXPECT_EQ(Read_member(r).data, Fixture_member("a.edf"));
    ASSERT_EQ(Unzip_first_file(r, "lib/b.edf"), 0);
    EXPECT_EQ(Read_member(r).data, Fixture_member("lib/b.edf"));
    Unzip_close(r);

    // 22 bytes is the full length of an end record without a comment; here all its counts and
    // offsets are zero.
    std::string bare(22, '\0');
    bare.replace(0, 4, "PK\5\6");
    // Covers an end record at offset 0, inputs too short for one, a file without the signature,
    // and records cut off after it. The same bare record is accepted further down once bytes stand
    // before it.
    const std::string not_archives[] = {
        bare, "", "PK", std::string(5000, 'x'), "PK\5\6" + std::string(10, '\0'),
        std::string(100, 'j') + bare.substr(0, 10)};
    for (const std::string& bad : not_archives) {
        MemBuf m(bad);
        EXPECT_EQ(Unzip_open(&m.mf), nullptr) << bad.size();
    }
    // Only an end record, but with junk in front: opens and has no entries.
    MemBuf empty(std::string(10, 'j') + bare);
    r = Unzip_open(&empty.mf);
    ASSERT_NE(r, nullptr);
    // -100 means that the list has ended, and -102 that there is no entry to open.
    EXPECT_EQ(Unzip_first_file(r, nullptr), -100);
    EXPECT_EQ(Unzip_open_member(r, nullptr, nullptr, 0), -102);
    Unzip_close(r);

    // Two disks, or counts that disagree.
    std::string zip = Fixture("cli.zip");
    // Searched from the back, since the end record is the last structure in the archive.
    const size_t end = zip.rfind("PK\5\6");
    // Offsets 4 and 6 hold the disk numbers and 8 the entry count for this disk. A 1 there
    // contradicts a single-disk archive, or the total of 4 entries at offset 10.
    for (const size_t field : {4u, 6u, 8u}) {
        std::string bad = zip;
        Put16(bad, end + field, 1);
        MemBuf m(bad);
        EXPECT_EQ(Unzip_open(&m.mf), nullptr) << field;
    }
    EXPECT_EQ(Unzip_open(Path("missing.zip").c_str()), nullptr);
    EXPECT_EQ(Unzip_open("&:no-record"), nullptr);
    EXPECT_EQ(Unzip_open(nullptr), nullptr);
    // Closing null gives an error code and nothing more; the truncation loop below relies on this
    // when it closes a reader that did not open.
    EXPECT_EQ(Unzip_close(nullptr), -102);
}

TEST_F(Unzip, PatternsSelectMembers)
{
    MemBuf mem(Fixture("cli.zip"));
    ZIP_READER* r = Unzip_open(&mem.mf);
    ASSERT_NE(r, nullptr);
    // A single star does not cross a slash, so only the top level matches; two stars reach into
    // directories as well.
    ASSERT_EQ(Unzip_first_file(r, "*.edf"), 0);
    EXPECT_EQ(Current_name(r), "a.edf") << "device.lst skipped";
    EXPECT_EQ(Unzip_next_file(r, "*.edf"), -100) << "lib/b.edf is one level down";
    EXPECT_EQ(Unzip_next_file(r, "*.edf"), -100);
    EXPECT_EQ(Unzip_open_member(r, nullptr, nullptr, 0), -102) << "no current entry";
    EXPECT_EQ(Names(r, "**.edf"), (std::vector<std::string>{"a.edf", "lib/b.edf"}));
    // The semicolon separates alternatives and the bar does not. Case is ignored, so *.LST finds
    // device.lst.
    EXPECT_EQ(Names(r, "*.LST|*.xyz"), (std::vector<std::string>{}));
    EXPECT_EQ(Names(r, "*.LST;*.xyz"), (std::vector<std::string>{"device.lst"}));
    EXPECT_EQ(Unzip_first_file(r, "*.xyz"), -100);
    EXPECT_FALSE(r->entry_valid);

    ZIP_ENTRY_INFO info{};
    // Takes the memory file itself, so the lookup leaves the walk of the open reader alone.
    EXPECT_EQ(Unzip_find_info(&mem.mf, "lib/*.edf", &info), 0);
    EXPECT_EQ(info.uncompressed_size, 5000u);
    EXPECT_EQ(info.compression_method, 8u);
    EXPECT_EQ(Unzip_find_info(&mem.mf, "nothing", &info), -102);
    // The previous lookup left 5,000 here, so the zero shows that a failed one clears the
    // structure.
    EXPECT_EQ(info.uncompressed_size, 0u);
    EXPECT_EQ(info.time.seconds, 0u);

    // Remembered positions.
    ASSERT_EQ(Unzip_first_file(r, "lib/"), 0);
    ZIP_POS pos{};
    ASSERT_EQ(Unzip_get_pos(r, &pos), 0);
    const uint32_t offset = Unzip_get_offset(r);
    EXPECT_NE(offset, 0u);
    // Moves away first; otherwise the return to the saved position would prove nothing.
    Unzip_first_file(r, nullptr);
    ASSERT_EQ(Unzip_goto_pos(r, &pos), 0);
    EXPECT_EQ(Current_name(r), "lib/");
    Unzip_first_file(r, nullptr);
    ASSERT_EQ(Unzip_set_offset(r, offset), 0);
    EXPECT_EQ(Current_name(r), "lib/");
    // Jumping by offset does not tell the reader which index the entry has, so it can be read but
    // its offset cannot be asked for again.
    EXPECT_EQ(Unzip_get_offset(r), 0u) << "the index counts as the entry count";
    char comment[8];
    EXPECT_EQ(Unzip_global_comment(r, comment, sizeof comment), 0);
    EXPECT_STREQ(comment, "");
    Unzip_close(r);
}

TEST_F(Unzip, NameBufferCutOrTerminated)
{
    MemBuf mem(Fixture("cli.zip"));
    ZIP_READER* r = Unzip_open(&mem.mf);
    ASSERT_NE(r, nullptr);
    char name[12];
    // The filler makes a stray terminator visible: with a size of 3, the fourth byte must still be
    // #.
    std::memset(name, '#', sizeof name);
    EXPECT_EQ(unzGetCurrentFileInfo(r, nullptr, name, 3, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(std::string(name, 4), "dev#") << "cut to the buffer, no terminator";
    EXPECT_EQ(unzGetCurrentFileInfo(r, nullptr, name, sizeof name, nullptr, 0, nullptr, 0), 0);
    EXPECT_STREQ(name, "device.lst");
    Unzip_close(r);
}

TEST_F(Unzip, FlippedDataByteGivesCrcErrorOnClose)
{
    std::string zip = Fixture("cli.zip");
    // The line end in the search text matters: the name also occurs in the headers, but there no
    // carriage return follows it.
    const size_t at = zip.find("lib/b.edf\r\n");   // inside the stored device.lst
    ASSERT_NE(at, std::string::npos);
    // Turns l into L. Sizes and structure stay intact, so only the CRC can reveal the change.
    zip[at] ^= 0x20;
    MemBuf mem(zip);
    ZIP_READER* r = Unzip_open(&mem.mf);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(Unzip_first_file(r, "device.lst"), 0);
    const MemberRead m = Read_member(r);
    EXPECT_EQ(m.data.size(), 18u) << "reads to its end";
    EXPECT_EQ(m.read_error, 0);
    EXPECT_EQ(m.close_result, -105);

    // Closed before its end: no check.
    ASSERT_EQ(Unzip_open_member(r, nullptr, nullptr, 0), 0);
    char b[4];
    EXPECT_EQ(Unzip_read_member(r, b, 4), 4);
    EXPECT_EQ(Unzip_tell(r), 4);
    EXPECT_EQ(Unzip_eof(r), 0);
    EXPECT_EQ(Unzip_close_member(r), 0);
    // No member is open any more, so a second close and a read both give -102.
    EXPECT_EQ(Unzip_close_member(r), -102);
    EXPECT_EQ(Unzip_read_member(r, b, 4), -102);
    Unzip_close(r);
}

TEST_F(Unzip, LocalHeaderMustAgreeWithCentralRecord)
{
    const std::string zip = Fixture("cli.zip");
    // device.lst's local header is at 0: method (8), CRC (14), sizes (18, 22), name length (26).
    const struct {
        size_t field;
        uint32_t value;
        int width;
    } cases[] = {{0, 0x04034B51, 4}, {8, 8, 2}, {14, 1, 4}, {18, 19, 4}, {22, 17, 4}, {26, 9, 2}};
    for (const auto& c : cases) {
        std::string bad = zip;
        if (c.width == 4)
            Put32(bad, c.field, c.value);
        else
            Put16(bad, c.field, static_cast<uint16_t>(c.value));
        MemBuf mem(bad);
        ZIP_READER* r = Unzip_open(&mem.mf);
        ASSERT_NE(r, nullptr);
        // Finding the entry still works, because the walk uses only the central records; the local
        // header is checked when the member is opened.
        ASSERT_EQ(Unzip_first_file(r, "device.lst"), 0);
        EXPECT_EQ(Unzip_open_member(r, nullptr, nullptr, 0), -103) << c.field;
        Unzip_close(r);
    }
    // A central record with a bad signature ends the walk with -103.
    std::string bad = zip;
    Put32(bad, Central_of(zip, "lib/"), 0x02014B51);
    MemBuf mem(bad);
    ZIP_READER* r = Unzip_open(&mem.mf);
    ASSERT_NE(r, nullptr);
    // The two records before it are passed over as not matching, then the damaged one stops the
    // walk. The code must differ from the -100 of an ordinary end.
    EXPECT_EQ(Unzip_first_file(r, "lib*"), -103);
    Unzip_close(r);
}

TEST_F(Unzip, DamagedSizesAndDataNeverGiveSuccess)
{
    const std::string zip = Fixture("cli.zip");
    const size_t central = Central_of(zip, "a.edf");
    // In a central record, offset 42 holds the position of the local header and offset 20 the
    // compressed size.
    const uint32_t local = Le32(zip, central + 42);
    const uint32_t csize = Le32(zip, central + 20);

    // Sizes that run past the file.
    for (const size_t field : {20u, 42u}) {
        std::string bad = zip;
        Put32(bad, central + field, 0x7FFFFFF0);
        MemBuf mem(bad);
        ZIP_READER* r = Unzip_open(&mem.mf);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(Unzip_first_file(r, "a.edf"), 0);
        EXPECT_LT(Unzip_open_member(r, nullptr, nullptr, 0), 0) << field;
        Unzip_close(r);
    }

    // A deflate stream cut short (its stated sizes cut in both headers): an error, not a short
    // success.
    {
        std::string bad = zip;
        // Both copies of the size are changed alike. If only one were, opening would fail on the
        // mismatch and the inflater would never see the short stream.
        Put32(bad, central + 20, csize / 2);
        Put32(bad, local + 18, csize / 2);
        MemBuf mem(bad);
        ZIP_READER* r = Unzip_open(&mem.mf);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(Unzip_first_file(r, "a.edf"), 0);
        EXPECT_LT(Read_member(r).read_error, 0);
        Unzip_close(r);
    }
    // A stated uncompressed size larger than the stream.
    {
        std::string bad = zip;
        Put32(bad, central + 24, 5000);
        Put32(bad, local + 22, 5000);
        MemBuf mem(bad);
        ZIP_READER* r = Unzip_open(&mem.mf);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(Unzip_first_file(r, "a.edf"), 0);
        // The stream ends before the stated 5,000 bytes have come out, and -3 is the value of
        // zlib's Z_DATA_ERROR.
        EXPECT_EQ(Read_member(r).read_error, -3);
        Unzip_close(r);
    }
    // Every single flipped byte of the deflated data: a read error or a CRC error, or the
    // right bytes.
    for (uint32_t i = 0; i < csize; i += 7) {
        // Takes every seventh byte, with a fresh copy each time so that damage does not add up.
        std::string bad = zip;
        // The data begins after 30 fixed header bytes and the 5 letters of a.edf. An extra field
        // in the fixture's local header would shift this.
        bad[local + 30 + 5 + i] ^= 0x55;
        MemBuf mem(bad);
        ZIP_READER* r = Unzip_open(&mem.mf);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(Unzip_first_file(r, "a.edf"), 0);
        const MemberRead m = Read_member(r, 512);
        // A changed bit may leave the output as it was, so success is allowed, but only with the
        // right bytes.
        if (m.read_error == 0 && m.close_result == 0) {
            EXPECT_EQ(m.data, Fixture_member("a.edf")) << i;
        }
        Unzip_close(r);
    }
    // Every truncation of the file: never opens with wrong data.
    for (size_t n = 0; n < zip.size(); n += 13) {
        MemBuf mem(zip.substr(0, n));
        ZIP_READER* r = Unzip_open(&mem.mf);
        // The end record stands at the very end, and the loop stops short of the full length, so
        // each cut removes part of it.
        EXPECT_EQ(r, nullptr) << n;
        Unzip_close(r);
    }
}

TEST_F(Unzip, OneShotInflate)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "word " + std::to_string(i % 37) + " ";
    std::vector<uint8_t> z(compressBound(static_cast<uLong>(text.size())));
    // Goes in as the room available and comes back as the length used.
    uLongf zlen = z.size();
    ASSERT_EQ(compress2(z.data(), &zlen, reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), 6),
              Z_OK);
    // Ten spare bytes, so that a length left at the capacity would not pass for the right one.
    std::vector<uint8_t> out(text.size() + 10);
    uint32_t out_len = static_cast<uint32_t>(out.size());
    EXPECT_EQ(Zlib_uncompress(out.data(), &out_len, z.data(), static_cast<uint32_t>(zlen)), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), out_len), text);

    // Cut short, or too little room: errors.
    out_len = static_cast<uint32_t>(out.size());
    // Half a stream must be an error, even though much of the text could be inflated from it.
    EXPECT_LT(Zlib_uncompress(out.data(), &out_len, z.data(), static_cast<uint32_t>(zlen / 2)), 0);
    out_len = 100;
    EXPECT_LT(Zlib_uncompress(out.data(), &out_len, z.data(), static_cast<uint32_t>(zlen)), 0);
    out_len = static_cast<uint32_t>(out.size());
    EXPECT_EQ(Zlib_uncompress_gzip(out.data(), &out_len, z.data(), static_cast<uint32_t>(zlen)),
              Z_DATA_ERROR) << "zlib framing is no gzip";

    // gzip framing.
    z_stream s{};
    // Window bits of 31 are 15 for the largest window plus 16, which makes zlib write a gzip
    // wrapper.
    ASSERT_EQ(deflateInit2(&s, 1, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Sized from deflateBound so that the single deflate call with Z_FINISH can complete and
    // return Z_STREAM_END.
    std::vector<uint8_t> gz(deflateBound(&s, static_cast<uLong>(text.size())) + 32);
    s.next_in = reinterpret_cast<Bytef*>(text.data());
    s.avail_in = static_cast<uInt>(text.size());
    s.next_out = gz.data();
    s.avail_out = static_cast<uInt>(gz.size());
    ASSERT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    const uint32_t gz_len = static_cast<uint32_t>(s.total_out);
    deflateEnd(&s);
    out_len = static_cast<uint32_t>(out.size());
    EXPECT_EQ(Zlib_uncompress_gzip(out.data(), &out_len, gz.data(), gz_len), 0);
    EXPECT_EQ(out_len, text.size());
}
