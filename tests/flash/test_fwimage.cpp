// The firmware image loader (S-records and binary input) and the boot logo save.
#include "flash/fwimage.h"
#include "flash/nand.h"
#include "kernel/units.h"
#include "tests/flash/flash_test.h"
#include "tests/support/nand_model.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Only the low byte is printed, so callers can pass a shifted address or a complemented sum as it
// is.
std::string Hex2(uint32_t v)
{
    char b[3];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

// One S3 record of the bytes at addr (checksum right unless `bad_sum`).
std::string S3(uint32_t addr, const std::vector<uint8_t>& data, bool bad_sum = false)
{
    // The count covers the data, four address bytes and the checksum byte: 16 data bytes give 21,
    // written 15 in hex.
    const uint32_t count = static_cast<uint32_t>(data.size()) + 5;
    uint32_t sum = count;
    std::string s = "S3" + Hex2(count);
    for (int k = 3; k >= 0; --k) {
        s += Hex2(addr >> (8 * k));
        sum += (addr >> (8 * k)) & 0xFF;
    }
    for (uint8_t b : data) {
        s += Hex2(b);
        sum += b;
    }
    // The checksum is the complement of the sum's low byte. Adding 1 makes it wrong for any data.
    return s + Hex2(~sum + (bad_sum ? 1 : 0)) + "\r\n";
}

// Records covering `len` bytes of value `v + offset` from addr, 16 bytes each.
std::string Range(uint32_t addr, uint32_t len, uint8_t v)
{
    std::string s;
    // Whole records of 16 bytes are written, so len should be a multiple of 16 to be met exactly.
    // The values wrap at 256.
    for (uint32_t o = 0; o < len; o += 16) {
        std::vector<uint8_t> d(16);
        for (uint32_t i = 0; i < 16; ++i)
            d[i] = static_cast<uint8_t>(v + o + i);
        s += S3(addr + o, d);
    }
    return s;
}

// Checksums by hand: 03 complements to FC here, and in S7 05 + 30 = 35 complements to CA.
const std::string S0 = "S0030000FC\r\n";
const std::string S7 = "S70500300000CA\r\n";

uint32_t W(const std::vector<uint8_t>& b, int word)
{
    // word is an index of 32-bit words, not of bytes. memcpy reads them in host byte order without
    // asking for alignment.
    uint32_t v;
    std::memcpy(&v, b.data() + 4 * word, 4);
    return v;
}

class FwImage : public FlashTest {
protected:
    void SetUp() override
    {
        FlashTest::SetUp();
        failed = 0;
        // The table is static because the loader is given its address and works on after SetUp has
        // returned. The lambda has no capture, so that it can be a plain function pointer, and
        // hence the counter is static too.
        static constexpr FW_IMAGE_SERVICES lines{[] { ++failed; }, nullptr};
        Image_set_services(&lines);
    }
    void TearDown() override
    {
        // This runs after each test here, though only the logo test installs the model.
        Nand_model_remove();
        FlashTest::TearDown();
    }
    // Loads the text in chunks of `chunk` characters: the finish result.
    int32_t Load(uint32_t type, const std::string& text, size_t chunk = 7, int32_t* srec_result = nullptr)
    {
        // A fresh zeroed buffer keeps bytes of an earlier load from satisfying a check, and makes
        // unwritten gaps visible.
        buf.assign(0x300000, 0);
        EXPECT_EQ(Image_load_begin(type, buf.data(), static_cast<uint32_t>(buf.size())), 1);
        int32_t r = 0;
        // Pieces of 7 characters are shorter than a record line, so the loader has to join lines
        // across calls. Feeding goes on after an error, and r keeps any nonzero result for the
        // caller.
        for (size_t i = 0; i < text.size(); i += chunk)
            r |= Image_load_srec(text.data() + i, static_cast<int32_t>(std::min(chunk, text.size() - i)));
        if (srec_result)
            *srec_result = r;
        return Image_load_finish(1);
    }
    std::vector<uint8_t> buf;
    static int failed;
};
int FwImage::failed = 0;

}  // namespace

TEST_F(FwImage, TwoPartsWhenTheSecondStartsAtAPartAddress)
{
    // The first range ends at 0x310000 and the second starts at 0x410000. The 0x100000 addresses
    // between them take no room in the image.
    const std::string text = S0 + Range(0x300000, 0x10000, 1) + Range(0x410000, 0x100, 9) + S7;
    ASSERT_EQ(Load(1, text, 1000), 1);
    EXPECT_EQ(W(buf, FW_HDR_TYPE), 1u);
    EXPECT_EQ(W(buf, FW_HDR_SIZE), 32u);
    EXPECT_EQ(W(buf, FW_HDR_LOAD1), 0x300000u);
    EXPECT_EQ(W(buf, FW_HDR_LEN1), 0x10000u);
    EXPECT_EQ(W(buf, FW_HDR_LOAD2), 0x410000u);
    EXPECT_EQ(W(buf, FW_HDR_LEN2), 0x100u);
    EXPECT_EQ(buf[32 + 0x10000], 9);   // part 2 directly after part 1
    EXPECT_EQ(W(buf, FW_HDR_SUM1), static_cast<uint32_t>(Byte_sum(buf.data() + 32, 0x10000)));
    EXPECT_EQ(W(buf, FW_HDR_SUM2), static_cast<uint32_t>(Byte_sum(buf.data() + 32 + 0x10000, 0x100)));
    EXPECT_EQ(failed, 0);
}

TEST_F(FwImage, OtherJumpsLeaveAGapAndAReturnEndsTheImage)
{
    ASSERT_EQ(Load(1, S0 + Range(0x300000, 0x10000, 1) + Range(0x420000, 0x100, 9) + S7, 333), 1);
    EXPECT_EQ(W(buf, FW_HDR_LOAD2), 0u);
    // One part spans both ranges: 0x420000 - 0x300000 + 0x100 = 0x120100, gap included.
    EXPECT_EQ(W(buf, FW_HDR_LEN1), 0x120100u);
    EXPECT_EQ(buf[32 + 0x120000], 9);
    EXPECT_EQ(buf[32 + 0x10000], 0);
    // Records that return to the load address end the image; later ones are ignored.
    ASSERT_EQ(Load(1, S0 + Range(0x300000, 0x40, 1) + Range(0x300000, 0x40, 7) + Range(0x300040, 0x40, 3) + S7), 1);
    EXPECT_EQ(W(buf, FW_HDR_LEN1), 0x40u);
    EXPECT_EQ(buf[32], 1);
    // The third range would have put a 3 here if loading had gone on.
    EXPECT_EQ(buf[32 + 0x40], 0);
}

TEST_F(FwImage, BinaryInputCarriesItsOwnHeader)
{
    std::vector<uint8_t> in(20 + 300);
    for (size_t i = 20; i < in.size(); ++i)
        in[i] = static_cast<uint8_t>(i);
    // The address is stored low byte first. The other header bytes stay zero in the input, so
    // type, size, length and sum in the result are filled in by the loader.
    in[8] = 0x00, in[9] = 0x10;   // load address 0x1000
    std::string text(in.begin(), in.end());
    ASSERT_EQ(Load(3, text, 50), 1);
    EXPECT_EQ(W(buf, FW_HDR_TYPE), FW_TYPE_BOOT);
    EXPECT_EQ(W(buf, FW_HDR_SIZE), 20u);
    EXPECT_EQ(W(buf, FW_HDR_LOAD1), 0x1000u);
    EXPECT_EQ(W(buf, FW_HDR_LEN1), 300u);
    EXPECT_EQ(W(buf, FW_HDR_SUM1), static_cast<uint32_t>(Byte_sum(in.data() + 20, 300)));
    // An App binary whose own part lengths exceed what was loaded fails.
    std::vector<uint8_t> app(32 + 100, 1);
    std::memset(app.data(), 0, 32);
    app[12] = 200;   // part 1 length 200 of 100 loaded
    EXPECT_EQ(Load(1, std::string(app.begin(), app.end())), 0);
}

TEST_F(FwImage, BrokenInputFailsWithItsMessage)
{
    struct CASE {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"checksum of line 7", S0 + Range(0x300000, 80, 1) + S3(0x300050, {1, 2}, true) + S7, "ERROR decoding S-rec 7"},
        {"low address", S0 + S3(0x8000, {1, 2, 3}) + S7, "SREC: Bad address (00008000)"},
        {"no data", S0 + S7, "SREC ERROR: no data records"},
        {"odd line", S0 + "S3070030000001020\r\n" + S7, "ERROR decoding S-rec 2"},
        {"short line", S0 + "S30500\r\n" + S7, "ERROR decoding S-rec 2"},
        {"non-hex", S0 + "S3070030000001G2C3\r\n" + S7, "ERROR decoding S-rec 2"},
        {"too long", S0 + "S3" + std::string(70, '0') + "\r\n" + S7, "ERROR, S-rec 2 too long"},
        {"out of order", S0 + Range(0x300100, 16, 1) + Range(0x300010, 16, 1) + S7, "SREC: Bad sequence (00300110,00300010)"},
        {"past the limit", S0 + Range(0x300000, 16, 1) + S3(0x300000 + 0x300000 - 40, {1, 2, 3, 4, 5, 6, 7, 8, 9}) + S7,
         "SREC: Bad addr,len"},
    };
    for (const auto& k : cases) {
        // Reading the console here drops earlier output, so a message left by the previous case
        // cannot match.
        Console();
        failed = 0;
        int32_t r = 0;
        EXPECT_EQ(Load(1, k.text, 5, &r), 0) << k.what;
        // A failure shows twice: while feeding, as a nonzero result, and at the end, as 0 from the
        // finish call.
        EXPECT_NE(r, 0) << k.what;
        const std::string out = Console();
        EXPECT_NE(out.find(k.message), std::string::npos) << k.what << ": " << out;
    }
    // A line longer than the loader's, handed to the decoder directly, is refused.
    std::string long_line = "S3" + std::string(98, 'F');
    EXPECT_EQ(Srec_decode_line(long_line.data(), static_cast<int32_t>(long_line.size())), SREC_ERR_COUNT);
    // Empty input and a lone header line: no header is written.
    buf.assign(64, 0xEE);
    ASSERT_EQ(Image_load_begin(1, buf.data(), 64), 1);
    EXPECT_EQ(Image_load_finish(1), 0);
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(Load(1, S0), 0);
}

TEST_F(FwImage, OneBuildAtATimeAndUnknownTypes)
{
    std::vector<uint8_t> a(0x1000), b(0x1000);
    ASSERT_EQ(Image_load_begin(3, a.data(), 0x1000), 1);
    // There is one build state for the whole loader. The refused begin must not disturb the
    // running build, so the record below still lands in a.
    EXPECT_EQ(Image_load_begin(1, b.data(), 0x1000), 0);
    const std::string text = S0 + S3(0x10000, {1, 2, 3, 4}) + S7;
    Image_load_srec(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(Image_load_finish(1), 1);
    EXPECT_EQ(W(a, FW_HDR_LEN1), 4u);
    EXPECT_EQ(Image_load_begin(0, nullptr, 0), 0);
    Console();
    // An unknown type passes the begin call and fails only later, so a result of 1 here does not
    // vouch for the type. 77 is the 0x4d of the message.
    ASSERT_EQ(Image_load_begin(77, a.data(), 0x1000), 1);
    Image_load_srec("abc", 3);
    EXPECT_EQ(Image_load_finish(1), 0);
    const std::string out = Console();
    EXPECT_NE(out.find("ERROR, Unknown Image Type 0x4d:"), std::string::npos);
    EXPECT_NE(out.find("Valid Image Type 0xa774eade: 0xb004eade: 0xde11655c"), std::string::npos);
}

TEST_F(FwImage, NamedHeaderLinesAreSrecords)
{
    // objcopy names its S0 record after the file.
    const std::string named = "S0080000642E62696E2C\r\n";   // "d.bin"
    // The decoder takes the bare line, so CR and LF are cut off. The count 08 stands for two
    // address bytes, the five letters and the checksum.
    ASSERT_EQ(Srec_decode_line(std::string(named.substr(0, named.size() - 2)).data(),
                               static_cast<int32_t>(named.size() - 2)),
              0);
    ASSERT_EQ(Load(1, named + Range(0x300000, 64, 5) + S7), 1);
    EXPECT_EQ(W(buf, FW_HDR_TYPE), 1u);
    EXPECT_EQ(W(buf, FW_HDR_LEN1), 64u);
}

TEST_F(FwImage, BootLogoSavesOnlyWhatChanged)
{
    // In flash: the second save rewrites nothing.
    Nand_model_install();
    Flash_ram_init();
    boot_logo_in_flash = 1;
    boot_logo_buf[5] = 0x12;
    EXPECT_EQ(Boot_logo_save(), 1);
    EXPECT_EQ(Boot_logo_save(), 0);
    // A block has 32 pages, so this is the first page of the logo's first block, and byte 5 of the
    // buffer is byte 5 of that page.
    EXPECT_EQ(Nand_model_page(BOOT_LOGO_FIRST_BLOCK * 32)[5], 0x12);
    // As a file: only the changed span.
    boot_logo_in_flash = 0;
    std::snprintf(boot_logo_path, sizeof boot_logo_path, "%s", Path("logo.lgo").c_str());
    const uint32_t magic = BOOT_LOGO_MAGIC, size = 1000;
    // The first two words, magic and size, make the buffer a valid logo. No file exists yet, so
    // the first save writes it whole.
    std::memcpy(boot_logo_buf, &magic, 4);
    std::memcpy(boot_logo_buf + 4, &size, 4);
    EXPECT_EQ(Boot_logo_save(), BOOT_LOGO_FILE_SIZE);
    boot_logo_buf[100] ^= 1, boot_logo_buf[109] ^= 1;
    // Two bytes changed, but the span from 100 to 109 is written in one piece, which makes 10. The
    // file keeps its full size.
    EXPECT_EQ(Boot_logo_save(), 10);
    EXPECT_EQ(Read_file(Path("logo.lgo")).size(), static_cast<size_t>(BOOT_LOGO_FILE_SIZE));
    // No valid logo: the file goes, and its size is the result.
    const uint32_t none = 0xFFFFFFFF;
    std::memcpy(boot_logo_buf + 4, &none, 4);
    // A positive result therefore does not prove that something was written: here it reports the
    // size of the file just removed.
    EXPECT_EQ(Boot_logo_save(), BOOT_LOGO_FILE_SIZE);
    EXPECT_FALSE(Exists(Path("logo.lgo")));
}
