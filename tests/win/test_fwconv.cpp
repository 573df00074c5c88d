// The firmware image converters: .mot, .csi and .cmot files, read back by zlib and objcopy.
#include "flash/unzip.h"
#include "kernel/units.h"
#include "tests/support/fixture.h"
#include "tests/support/fw_image.h"
#include "win/fwconv.h"
#include "win/testtimer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the firmware converters on real files in a scratch directory and checks both the bytes they
// write and the message they leave. The fixture gives every test its own directory and cleared
// session flags, and its helpers write inputs and read outputs whole. Conversions are chained, so
// the output of one becomes the input of the next, and results are compared with the starting
// image, with zlib and with objcopy. Because a converter picks its output name from its input
// name, earlier files are renamed before the reverse conversion. The dialog table test needs no
// files and stands outside the fixture.
class FwConv : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/qz_fwconv_XXXXXX";
        dir = mkdtemp(tmpl);
        session_abort = 0;
        session_key = 0;
    }
    void TearDown() override
    {
        const std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        // The ESC case leaves a key in session_key, so the globals are cleared here as well as in
        // SetUp, and nothing carries over to tests that do not use this fixture.
        session_abort = 0;
        session_key = 0;
        QzTest::TearDown();
    }
    std::string P(const std::string& name) const { return dir + "/" + name; }
    static void Put(const std::string& path, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a converter opens the file. An existing file is truncated.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened comes back as an empty string, so a missing output shows up as
    // a failed comparison.
    static std::string Get(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    static bool Exists(const std::string& path)
    {
        struct stat st {};
        return stat(path.c_str(), &st) == 0;
    }
    std::string dir;
    // Overwritten by each conversion, so its text has to be checked before the next call.
    char msg[FWCONV_MSG_SIZE] = {};
};

// Reads a big-endian header word by index, not by byte offset: word 3 is bytes 12 to 15, and 00 00
// 27 10 there gives 10000. The caller must make sure the string is long enough.
uint32_t Be(const std::string& b, int word)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.data()) + 4 * word;
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

std::vector<uint8_t> Inflate(const std::string& b, size_t from, size_t len)
{
    // The buffer bounds the unpacked section at 2 MB. out_len goes in as that capacity and comes
    // back as the real length, to which the vector is then cut.
    std::vector<uint8_t> out(0x200000);
    uint32_t out_len = static_cast<uint32_t>(out.size());
    EXPECT_EQ(Zlib_uncompress(out.data(), &out_len, reinterpret_cast<const uint8_t*>(b.data()) + from,
                              static_cast<uint32_t>(len)),
              0);
    out.resize(out_len);
    return out;
}

int Sum(const std::string& b, size_t from, size_t len)
{
    return Byte_sum(reinterpret_cast<const uint8_t*>(b.data()) + from, len);
}

// Splits on CRLF. A final CRLF adds no empty line, so back() is the last record: "a\r\nb\r\n"
// gives "a" and "b". Text after the last CRLF is kept as a line of its own.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t e = text.find("\r\n", at);
        if (e == std::string::npos)
            e = text.size();
        out.push_back(text.substr(at, e - at));
        at = e + 2;
    }
    return out;
}

}  // namespace

TEST_F(FwConv, TwoPartImageRoundTripsThroughCsiMotAndCmot)
{
    const auto image = Fw_test_image_1mb();
    Put(P("d1.mot"), Fw_test_mot(image));
    ASSERT_EQ(Convert_to_csi(dir.c_str(), "d1.mot", msg), 1) << msg;
    const std::string csi = Get(P("d1.csi"));
    // Adding 512 before dividing rounds to the nearest K: 1535 bytes report 1K and 1536 report 2K.
    EXPECT_STREQ(msg, ("App file d1.csi saved (" + std::to_string((csi.size() + 512) / 1024) + "K).").c_str());
    ASSERT_GE(csi.size(), 32u);
    EXPECT_EQ(csi.substr(0, 4), std::string("\xA7\x74\xEA\xDE"));
    EXPECT_EQ(Be(csi, 1), 32u);
    EXPECT_EQ(Be(csi, 2), FW_TEST_PART1);
    // Words 2 to 4 hold the first section's address, packed size and sum, and words 5 to 7 hold
    // the same for the second. The packed sections follow the 32-byte header back to back.
    const uint32_t tsize = Be(csi, 3), dsize = Be(csi, 6);
    EXPECT_EQ(Be(csi, 5), FW_TEST_PART2);
    EXPECT_EQ(csi.size(), 32u + tsize + dsize);
    // The sums cover the compressed bytes as stored, not the unpacked image.
    EXPECT_EQ(Be(csi, 4), static_cast<uint32_t>(Sum(csi, 32, tsize)));
    EXPECT_EQ(Be(csi, 7), static_cast<uint32_t>(Sum(csi, 32 + tsize, dsize)));
    EXPECT_EQ(Inflate(csi, 32, tsize), image[0].bytes);
    EXPECT_EQ(Inflate(csi, 32 + tsize, dsize), image[1].bytes);

    // MOT of it: the header first, at most 20 data bytes a line, the end line last, and a section
    // ending in zeros ends with a one-byte line of 00.
    ASSERT_EQ(std::rename(P("d1.mot").c_str(), P("orig.mot").c_str()), 0);
    ASSERT_EQ(Convert_to_mot(dir.c_str(), "d1.csi", msg), 1) << msg;
    const std::string mot = Get(P("d1.mot"));
    const auto lines = Lines(mot);
    // The checksum is the complement of the byte sum: 03 + 00 + 00 gives FC.
    EXPECT_EQ(lines.front(), "S0030000FC");
    EXPECT_EQ(lines.back().substr(0, 12), "S70500300000");
    size_t one_zero = 0;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        // Counted in characters: type 2, length 2, address 8, twenty data bytes 40, checksum 2, so
        // 54 at most.
        ASSERT_LE(lines[i].size(), 2u + 2 + 8 + 40 + 2) << lines[i];
        if (lines[i].size() == 2 + 2 + 8 + 2 + 2 && lines[i].substr(12, 2) == "00")
            ++one_zero;
    }
    EXPECT_GE(one_zero, 1u);
    // The length byte counts address, data and checksum: 4 + 20 + 1 is 25, or hex 19, which marks
    // a full line.
    EXPECT_NE(mot.find("S319"), std::string::npos);
    EXPECT_EQ(mot, Get(P("orig.mot")));
    // objcopy reads the bytes back, the gap between the parts filled with zeros.
    const std::string cmd = "objcopy -I srec -O binary '" + P("d1.mot") + "' '" + P("d1.bin") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string bin = Get(P("d1.bin"));
    // The binary starts at the lowest address, so the second part lies at the distance between the
    // two part addresses.
    ASSERT_EQ(bin.size(), FW_TEST_PART2 - FW_TEST_PART1 + image[1].bytes.size());
    EXPECT_EQ(0, std::memcmp(bin.data(), image[0].bytes.data(), image[0].bytes.size()));
    EXPECT_EQ(0, std::memcmp(bin.data() + (FW_TEST_PART2 - FW_TEST_PART1), image[1].bytes.data(),
                             image[1].bytes.size()));

    // CMOT, then CSI again: the same sections, sums computed again.
    ASSERT_EQ(Convert_to_cmot(dir.c_str(), "d1.csi", msg), 1) << msg;
    EXPECT_EQ(std::string(msg).rfind("App file d1.cmot saved (", 0), 0u) << msg;
    ASSERT_EQ(std::rename(P("d1.csi").c_str(), P("first.csi").c_str()), 0);
    ASSERT_EQ(Convert_to_csi(dir.c_str(), "d1.cmot", msg), 1) << msg;
    EXPECT_EQ(Get(P("d1.csi")), csi);
}

TEST_F(FwConv, ImageWithoutDataSectionAndObjcopyInput)
{
    const auto bytes = Fw_test_bytes(0x40000, 5, 24);
    Put(P("img.bin"), std::string(bytes.begin(), bytes.end()));
    const std::string cmd = "cd '" + dir + "' && objcopy -I binary -O srec --srec-forceS3 --change-addresses 0x300000 "
                            "img.bin v2.mot";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_EQ(Convert_to_csi(dir.c_str(), "v2.mot", msg), 1) << msg;
    const std::string csi = Get(P("v2.csi"));
    EXPECT_EQ(Be(csi, 2), FW_TEST_PART1);
    // With no second section its address, size and sum are all zero, yet the header keeps its 32
    // bytes, so the packed data still starts at offset 32.
    EXPECT_EQ(Be(csi, 5), 0u);
    EXPECT_EQ(Be(csi, 6), 0u);
    EXPECT_EQ(Be(csi, 7), 0u);
    EXPECT_EQ(Inflate(csi, 32, Be(csi, 3)), bytes);
    ASSERT_EQ(Convert_to_mot(dir.c_str(), "v2.csi", msg), 1) << msg;
    const auto lines = Lines(Get(P("v2.mot")));
    EXPECT_EQ(lines.back(), "S70500300000CA");
    // The section's trailing zeros end with a one-byte line holding its last zero.
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 14), "S3060033FFFF00");
}

TEST_F(FwConv, BootImagesAndNames)
{
    std::vector<FW_TEST_SECTION> boot{{0x20000, Fw_test_bytes(0x30000, 9)}};
    Put(P("b1.mot"), Fw_test_mot(boot));
    ASSERT_EQ(Convert_to_csi(dir.c_str(), "b1.mot", msg), 1) << msg;
    const std::string csi = Get(P("b1.csi"));
    EXPECT_EQ(csi.substr(0, 4), std::string("\xB0\x04\xEA\xDE"));
    // A boot header has no words for a second section and ends after five words, so the packed
    // data starts at offset 20.
    EXPECT_EQ(Be(csi, 1), 20u);
    EXPECT_EQ(csi.size(), 20u + Be(csi, 3));
    EXPECT_STREQ(msg, ("Boot file b1.csi saved (" + std::to_string((csi.size() + 512) / 1024) + "K).").c_str());
    ASSERT_EQ(std::rename(P("b1.mot").c_str(), P("b0.mot").c_str()), 0);
    ASSERT_EQ(Convert_to_mot(dir.c_str(), "b1.csi", msg), 1) << msg;
    EXPECT_EQ(Get(P("b1.mot")), Get(P("b0.mot")));

    const std::string mot = Fw_test_mot({{FW_TEST_PART1, Fw_test_bytes(0x4000, 3)}});
    Put(P("D1.MOT"), mot);
    Put(P("d2.Mot"), mot);
    Put(P("x.mot"), mot);
    ASSERT_EQ(Convert_to_csi(dir.c_str(), "D1.MOT", msg), 1) << msg;
    // The output extension follows the case of the input's: MOT gives CSI, while the mixed Mot
    // gives lower-case csi.
    EXPECT_TRUE(Exists(P("D1.CSI")));
    ASSERT_EQ(Convert_to_csi(dir.c_str(), "d2.Mot", msg), 1) << msg;
    EXPECT_TRUE(Exists(P("d2.csi")));
    // The file exists and holds a valid image, so the refusal rests on the name alone.
    EXPECT_EQ(Convert_to_csi(dir.c_str(), "x.mot", msg), 0);
    EXPECT_STREQ(msg, "ERROR: x.mot is not d*mot, v*mot, b*.mot");
    EXPECT_EQ(Convert_to_mot(dir.c_str(), "x.mot", msg), 0);
    EXPECT_STREQ(msg, "ERROR: x.mot is not d*.csi, v*.csi, d*.cmot, v*.cmot, b*.csi");
    EXPECT_EQ(Convert_to_cmot(dir.c_str(), "b1.csi", msg), 0);
    EXPECT_STREQ(msg, "ERROR: b1.csi is not d*.csi, v*.csi, d*.mot, v*.mot");
    // This name fits the pattern but the file was never written, so the error is about the input
    // and shows the full path.
    EXPECT_EQ(Convert_to_csi(dir.c_str(), "d9.mot", msg), 0);
    EXPECT_STREQ(msg, ("ERROR: Invalid input file (" + P("d9.mot") + ").").c_str());
}

TEST_F(FwConv, BadCsiIsRefusedWholeAndKeepsTheEarlierOutput)
{
    Put(P("d1.mot"), Fw_test_mot(Fw_test_image_1mb()));
    ASSERT_EQ(Convert_to_csi(dir.c_str(), "d1.mot", msg), 1) << msg;
    const std::string csi = Get(P("d1.csi"));
    ASSERT_EQ(std::rename(P("d1.mot").c_str(), P("keep.mot").c_str()), 0);
    // Marker content: if a refused conversion opened its output for writing too early, this text
    // would be lost.
    Put(P("d1.mot"), "earlier");
    struct CASE {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one byte too long", csi + "x"},
        {"one byte short", csi.substr(0, csi.size() - 1)},
        {"text of 10000 bytes", [&] {
             // The first size is set to 0x2710, or 10000, and the second section's address and
             // size are zeroed. The file length then agrees with the header, so a length check
             // alone would let this text through.
             std::string b = csi.substr(0, 32) + std::string(10000, 'z');
             b[12] = 0, b[13] = 0, b[14] = 0x27, b[15] = 0x10;
             b[20] = b[21] = b[22] = b[23] = 0;
             b[24] = b[25] = b[26] = b[27] = 0;
             return b;
         }()},
        {"wrapping sizes", [&] {
             std::string b = csi;
             // The second size becomes 0xFFFFFFF0. Added to the 32-byte header in 32 bits it wraps
             // to 16, so a total computed that way would look smaller than the file.
             b[24] = '\xFF', b[25] = '\xFF', b[26] = '\xFF', b[27] = '\xF0';
             return b;
         }()},
        {"header only", csi.substr(0, 31)},
    };
    for (const auto& k : cases) {
        Put(P("d1.csi"), k.bytes);
        EXPECT_EQ(Convert_to_mot(dir.c_str(), "d1.csi", msg), 0) << k.what;
        const std::string m = msg;
        EXPECT_TRUE(m.rfind("ERROR: Invalid App CSI (", 0) == 0 || m.rfind("ERROR: Could not read header", 0) == 0)
            << k.what << ": " << m;
        EXPECT_EQ(Get(P("d1.mot")), "earlier") << k.what;
    }
    // A broken S-record file makes no CSI and leaves the earlier one.
    Put(P("d1.csi"), csi);
    std::string broken = Get(P("keep.mot"));
    // G is not a hex digit, so it cannot belong to a valid record.
    broken[1000] = 'G';
    Put(P("d1.mot"), broken);
    EXPECT_EQ(Convert_to_csi(dir.c_str(), "d1.mot", msg), 0);
    EXPECT_STREQ(msg, "Error processing S-record stream.");
    EXPECT_EQ(Get(P("d1.csi")), csi);
    // ESC during the load.
    Put(P("d1.mot"), Get(P("keep.mot")));
    // 27 is the ESC code. It is set before the call, so the converter finds the key already
    // waiting while it loads.
    session_key = 27;
    EXPECT_EQ(Convert_to_csi(dir.c_str(), "d1.mot", msg), 0);
    EXPECT_STREQ(msg, "Canceled!");
    EXPECT_EQ(Get(P("d1.csi")), csi);
}

TEST(FwConvDialogs, EachFilterPatternIsTheTextInItsParentheses)
{
    const char* commands[] = {"CSI", "MOT", "CMOT"};
    for (int d = 0; d < 3; ++d) {
        EXPECT_STREQ(fwconv_dialogs[d].command, commands[d]);
        EXPECT_EQ(std::string(fwconv_dialogs[d].title).rfind(std::string(commands[d]) + " Velmora: Will convert", 0), 0u);
        for (int f = 0; f < fwconv_dialogs[d].filter_count; ++f) {
            const std::string text = fwconv_dialogs[d].filters[f].description;
            // The first opening and the last closing parenthesis bound the pattern. For "Name
            // (*.x)" they are at 5 and 9, so three characters from 6 give "*.x".
            const size_t open = text.find('('), close = text.rfind(')');
            ASSERT_NE(open, std::string::npos);
            EXPECT_EQ(text.substr(open + 1, close - open - 1), fwconv_dialogs[d].filters[f].pattern) << text;
        }
    }
}
