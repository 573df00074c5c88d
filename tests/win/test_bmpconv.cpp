// BMP2BMP: designer bitmaps turned into one LCD icon file, through the Session word as a user
// types it, over files in a scratch folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/win/tool_tree.h"
#include "win/bmpconv.h"
#include "win/session.h"

namespace {

// Reads four bytes low byte first. Each char goes through uint8_t because a plain char may be
// signed, and 0x80 or above would then fill the higher bits with ones. The top byte is widened to
// uint32_t before its shift so that it can't run into the sign bit of an int. The caller must make
// sure that at + 3 lies inside the string.
uint32_t U32(const std::string& s, size_t at)
{
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
           static_cast<uint8_t>(s[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}
// Counterpart of U32: writes v low byte first over four bytes that must already exist, since the
// string is never grown here.
void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        s[at + k] = static_cast<char>(v >> (8 * k));
}

// The standard sixteen colours as 0xRRGGBB.
constexpr uint32_t SIXTEEN[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                  0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                  0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A bottom-up bitmap file: pixel(x, y) gives the index at column x of picture row y (0 the top).
struct BMP_SPEC {
    // Make_bmp packs 8 and 4 specially and treats every other depth as one bit per pixel.
    int bits = 4;
    int width = 40, height = 40;
    std::vector<uint32_t> palette;       // 0xRRGGBB
    // Counts from byte 14, where the info header starts, so it also decides where the palette
    // begins.
    uint32_t header_size = 40;
    bool zero_image_size = false;
};
// Builds the whole file in memory: headers, palette, then the pixel rows. The pixel function is
// called once for each pixel and its result must fit the depth, because a 4-bit index above 15
// would spill into the neighbouring pixel.
std::string Make_bmp(const BMP_SPEC& b, const std::function<int(int, int)>& pixel)
{
    // Rows are padded to whole groups of four bytes: 10 pixels of 4 bits are 40 bits, (40 + 31) /
    // 32 = 2 groups, so 8 bytes.
    const int row = (b.width * b.bits + 31) / 32 * 4;
    const uint32_t palette_at = 14 + b.header_size;
    const uint32_t offset = palette_at + static_cast<uint32_t>(b.palette.size()) * 4;
    // The zero fill matters twice: header fields not set below stay 0, and the 4-bit and 1-bit
    // pixels are ORed into bytes that must start empty.
    std::string s(offset + static_cast<size_t>(row) * b.height, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<uint32_t>(s.size()));
    Put32(s, 10, offset);
    Put32(s, 14, b.header_size);
    Put32(s, 18, static_cast<uint32_t>(b.width));
    Put32(s, 22, static_cast<uint32_t>(b.height));
    s[26] = 1;
    s[28] = static_cast<char>(b.bits);
    Put32(s, 34, b.zero_image_size ? 0 : static_cast<uint32_t>(row * b.height));
    Put32(s, 46, static_cast<uint32_t>(b.palette.size()));
    // An entry is stored blue, green, red and a zero byte, the reverse of how 0xRRGGBB reads.
    for (size_t i = 0; i < b.palette.size(); ++i) {
        s[palette_at + i * 4] = static_cast<char>(b.palette[i]);
        s[palette_at + i * 4 + 1] = static_cast<char>(b.palette[i] >> 8);
        s[palette_at + i * 4 + 2] = static_cast<char>(b.palette[i] >> 16);
    }
    for (int y = 0; y < b.height; ++y) {
        // The bottom picture row comes first in the file, so with a height of 40 row 0 lands in
        // stored row 39.
        const size_t at = offset + static_cast<size_t>(b.height - 1 - y) * row;
        for (int x = 0; x < b.width; ++x) {
            const int v = pixel(x, y);
            // Within a byte the leftmost pixel takes the highest bits: an even x fills the upper
            // half at 4 bits, and x = 0 sets 0x80 at 1 bit.
            if (b.bits == 8)
                s[at + x] = static_cast<char>(v);
            else if (b.bits == 4)
                s[at + x / 2] = static_cast<char>(s[at + x / 2] | (x % 2 ? v : v << 4));
            else if (v)
                s[at + x / 8] = static_cast<char>(s[at + x / 8] | 0x80 >> (x % 8));
        }
    }
    return s;
}

// The depth stays at the default of 4, which matches the sixteen palette entries.
BMP_SPEC Sixteen(int width = 40, int height = 40)
{
    BMP_SPEC b;
    b.width = width;
    b.height = height;
    b.palette.assign(std::begin(SIXTEEN), std::end(SIXTEEN));
    return b;
}

// The index of pixel (x, y) of picture row y (0 the top) of a bottom-up file.
int Pixel_of(const std::string& f, int x, int y)
{
    // Everything needed is taken from the file's own header, so the same function reads both the
    // output of Make_bmp and the converter's files. Only the low byte of the depth is read, enough
    // for 1, 4 and 8.
    const int bits = static_cast<uint8_t>(f[28]);
    const int width = static_cast<int>(U32(f, 18)), height = static_cast<int>(U32(f, 22));
    const int row = (width * bits + 31) / 32 * 4;
    // Starts from the pixel offset stored at byte 10, which keeps this independent of the header
    // and palette sizes.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(f.data()) + U32(f, 10) +
                       static_cast<size_t>(height - 1 - y) * row;
    if (bits == 8)
        return p[x];
    if (bits == 4)
        return x % 2 ? p[x / 2] & 15 : p[x / 2] >> 4;
    return p[x / 8] >> (7 - x % 8) & 1;
}

// Put, Get and Has add the "work/" folder themselves, while the command lines name the same files
// without it.
class Bmp2bmp : public ToolTreeTest {
protected:
    void SetUp() override
    {
        ToolTreeTest::SetUp();
        Make_tree({"work"}, "work");
    }
    bool Run(const std::string& line)
    {
        // The script runner takes a writable, zero-terminated buffer, so the line is copied
        // instead of handing over the string's own data.
        std::vector<char> text(line.begin(), line.end());
        text.push_back('\0');
        // Discards text left from earlier runs, so that the next Console() in a test shows just
        // what this line printed.
        Console();
        return Run_session_script(0, text.data());
    }
    void Put(const std::string& name, const std::string& data) { Write("work/" + name, data); }
    std::string Get(const std::string& name) const { return Read("work/" + name); }
    bool Has(const std::string& name) const { return Exists("work/" + name); }
};

}  // namespace

// With s4 one unit is 8 x 10 pixels, so "2 2" asks for 16 x 20 from each source and two sources
// stack to 16 x 40. Indices 3 and 4 of a.bmp lie outside its top left 16 x 20 and must not show
// up.
TEST_F(Bmp2bmp, TwoFourBitSourcesStackFirstOnTopTakingTheirTopLeft)
{
    // a.bmp: its top half index 1, its bottom half index 3, its right half index 4; b.bmp index 2.
    Put("a.bmp", Make_bmp(Sixteen(), [](int x, int y) { return x >= 16 ? 4 : y < 20 ? 1 : 3; }));
    Put("b.bmp", Make_bmp(Sixteen(), [](int, int) { return 2; }));
    ASSERT_TRUE(Run("BMP2BMP s4_fan 2 2 a.bmp b.bmp"));
    const std::string out = Get("s4_fan");
    // 14 bytes of file header, 40 of info header, 16 x 4 of palette and 40 rows of 8 bytes: 438.
    ASSERT_EQ(out.size(), 438u);
    EXPECT_EQ(Console(), "saved:    438 bytes;  16w  40h  2i  s4_fan\n");
    EXPECT_EQ(U32(out, 2), 438u);
    EXPECT_EQ(U32(out, 10), 14u + 104u);
    EXPECT_EQ(U32(out, 14), 40u);
    EXPECT_EQ(U32(out, 18), 16u);
    EXPECT_EQ(U32(out, 22), 40u);
    EXPECT_EQ(static_cast<uint8_t>(out[28]), 4);
    EXPECT_EQ(U32(out, 34), 2u * 20u * 8u);
    EXPECT_EQ(U32(out, 46), 16u);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(Pixel_of(out, x, y), y < 20 ? 1 : 2) << x << "," << y;
    // The palette is the LCD's sixteen colours.
    for (int i = 0; i < 16; ++i) {
        // The palette starts at 14 + 40 = 54, and its red byte is the third of each entry.
        const size_t at = 54 + i * 4;
        EXPECT_EQ(static_cast<uint32_t>(static_cast<uint8_t>(out[at + 2]) << 16 |
                                        static_cast<uint8_t>(out[at + 1]) << 8 |
                                        static_cast<uint8_t>(out[at])),
                  SIXTEEN[i]);
    }
}

TEST_F(Bmp2bmp, ColoursMoveToTheNearestLcdColourButTheTransparentIndexStays)
{
    // Four-bit: a palette whose entry 13 is green, 5 near-red and 6 exact white.
    BMP_SPEC b = Sixteen(8, 10);
    b.palette[13] = 0x00FF00;
    b.palette[5] = 0xF01010;
    b.palette[6] = 0xFFFFFF;
    Put("c.bmp", Make_bmp(b, [](int x, int) { return x < 3 ? 13 : x < 6 ? 5 : 6; }));
    ASSERT_TRUE(Run("BMP2BMP s4_c 1 1 c.bmp"));
    const std::string s4 = Get("s4_c");
    // The LCD's own entry 13 is magenta and its green is entry 10, so a match by colour would give
    // 10. Getting 13 shows that the index was kept.
    EXPECT_EQ(Pixel_of(s4, 0, 0), 13);
    EXPECT_EQ(Pixel_of(s4, 3, 5), 9);
    EXPECT_EQ(Pixel_of(s4, 7, 9), 15);

    // Eight-bit: 255 stays whatever its colour, every other index goes to the nearest of 0-247
    // (checked against Nearest_palette_index over the destination palette), the lowest of equals.
    std::mt19937 random(7);
    BMP_SPEC e;
    e.bits = 8;
    e.width = 16;
    e.height = 20;
    for (int i = 0; i < 256; ++i)
        e.palette.push_back(random() & 0xFFFFFF);
    e.palette[40] = 0x000000;   // black is entry 0, 232, 248, ... : 0 wins
    // The 320 pixels run through all indices 0-255 once and then 0-63 again, so each palette entry
    // is tried.
    Put("e.bmp", Make_bmp(e, [](int x, int y) { return (y * 16 + x) % 256; }));
    ASSERT_TRUE(Run("BMP2BMP l8_e 1 1 e.bmp"));
    const std::string l8 = Get("l8_e");
    // 1064 is the 40-byte header plus 256 x 4 of palette. The 16-byte rows need no padding, which
    // leaves 20 x 16 = 320 pixel bytes.
    ASSERT_EQ(l8.size(), 14u + 1064u + 320u);
    const uint8_t* dest_palette = reinterpret_cast<const uint8_t*>(l8.data()) + 54;
    // Entry 255 of the destination has a fixed colour of its own, blue 204, green 214, red 253,
    // whatever random colour the source gave it.
    EXPECT_EQ(dest_palette[255 * 4], 204);
    EXPECT_EQ(dest_palette[255 * 4 + 1], 214);
    EXPECT_EQ(dest_palette[255 * 4 + 2], 253);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 16; ++x) {
            const int src = (y * 16 + x) % 256;
            // Passing 248 as the count keeps entries 248-255 out of the expected choice, even
            // where one of them has an equal or nearer colour.
            const int want = src == 255 ? 255 : Nearest_palette_index(dest_palette, 248, e.palette[src]);
            ASSERT_EQ(Pixel_of(l8, x, y), want) << src;
        }
    // Index 40 sits at column 8 of row 2.
    EXPECT_EQ(Pixel_of(l8, 40 % 16, 40 / 16), 0);
}

TEST(NearestPaletteIndex, LowestIndexWinsTiesAndAnExactMatchEndsTheSearch)
{
    // Bytes are in stored order, blue first, so the third one is red: the entries differ only in
    // red, with 10, 30, 20 and 20.
    const uint8_t palette[][4] = {{0, 0, 10, 0}, {0, 0, 30, 0}, {0, 0, 20, 0}, {0, 0, 20, 0}};
    const uint8_t* p = palette[0];
    EXPECT_EQ(Nearest_palette_index(p, 4, 0x140000), 2);   // exact: the first of the two
    // Red 15 is 5 away from entries 0, 2 and 3 alike.
    EXPECT_EQ(Nearest_palette_index(p, 4, 0x0F0000), 0);   // 15: 10 and 20 tie, 0 wins
    EXPECT_EQ(Nearest_palette_index(p, 4, 0xFF0000), 1);
    // A count of 0 must still give a usable index, and 0 is what callers get.
    EXPECT_EQ(Nearest_palette_index(p, 0, 0x123456), 0);
}

TEST(NearestPaletteIndex, TheConverterChoosesAsTheFullSearchDoes)
{
    // Every grey, every colour on and next to the half-way points between the cube's levels, and
    // random colours: the converter's choice equals the entry-by-entry search of 0-247 (0-15).
    std::vector<uint32_t> colours;
    for (uint32_t v = 0; v < 256; ++v)
        colours.push_back(v << 16 | v << 8 | v);
    // The values listed for c surround 25.5, 76.5, 127.5, 178.5 and 229.5, the midpoints between
    // multiples of 51, where a rounding slip would pick the wrong level. They are tried in blue
    // and in red.
    for (uint32_t a = 0; a < 256; a += 5)
        for (uint32_t b = 0; b < 256; b += 51)
            for (uint32_t c : {24u, 25u, 26u, 76u, 77u, 127u, 128u, 178u, 179u, 229u, 230u})
                colours.push_back(a << 16 | b << 8 | c), colours.push_back(c << 16 | a << 8 | b);
    // The fixed seed gives the same colours in each run, so a mismatch can be reproduced.
    std::mt19937 random(3);
    for (int k = 0; k < 100000; ++k)
        colours.push_back(random() & 0xFFFFFF);
    for (int32_t format : {LCD_BMP_S4, LCD_BMP_L8}) {
        const LCD_BMP_FORMAT& f = *Lcd_bmp_format(format);
        // Sized for the larger format: a 40-byte header and 256 entries of 4 bytes. There is no
        // 14-byte file header here, hence the palette at info + 40.
        uint8_t info[40 + 1024];
        Lcd_bmp_info(f, info);
        for (uint32_t c : colours)
            ASSERT_EQ(Lcd_bmp_nearest(f, c), Nearest_palette_index(info + 40, f.searched, c))
                << format << " " << std::hex << c;
    }
}

TEST_F(Bmp2bmp, OneBitSourcesAreCopiedBitForBit)
{
    // Black and white: bit 0 black, 1 white; the destination's 0 is white, so the picture inverts.
    BMP_SPEC b;
    b.bits = 1;
    b.width = 16;
    b.height = 20;
    b.palette = {0x000000, 0xFFFFFF};
    Put("m.bmp", Make_bmp(b, [](int x, int y) { return (x + y) % 3 == 0; }));
    ASSERT_TRUE(Run("BMP2BMP l1_m 1 1 m.bmp"));
    const std::string out = Get("l1_m");
    // 48 is the header plus two palette entries. A row of 16 one-bit pixels fills 2 bytes and is
    // padded to 4.
    ASSERT_EQ(out.size(), 14u + 48u + 20u * 4u);
    EXPECT_EQ(static_cast<uint8_t>(out[54]), 255);   // entry 0 white
    EXPECT_EQ(static_cast<uint8_t>(out[58]), 0);     // entry 1 black
    // Indices are compared, not colours: a source pixel of 1 stays 1 although that entry is white
    // in the source and black in the destination.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(Pixel_of(out, x, y), (x + y) % 3 == 0 ? 1 : 0);
}

TEST_F(Bmp2bmp, ArgumentsAreRefusedWithTheSyntaxAndNoFile)
{
    Put("a.bmp", Make_bmp(Sixteen(), [](int, int) { return 1; }));
    struct CASE {
        const char* line;
        const char* says;
    };
    // The last case works out as 400 x 16 by 400 x 20 pixels, 6400 x 8000 = 51200000 bytes, plus
    // 1078 of headers and palette. Its source is far too small and has the wrong depth, yet the
    // size is what gets reported, so that check has to come first.
    const CASE cases[] = {
        {"BMP2BMP", "Syntax:  BMP2BMP  dest  w  h  source(s)\n"},
        {"BMP2BMP s4_x 2", "Syntax:  BMP2BMP  dest  w  h  source(s)\n"},
        {"BMP2BMP s4_x two 2 a.bmp", "Syntax:  BMP2BMP  dest  w  h  source(s)\n"},
        {"BMP2BMP s4_x 0 2 a.bmp", "Syntax:  BMP2BMP  dest  w  h  source(s)\n"},
        {"BMP2BMP s4_x 2 -1 a.bmp", "Syntax:  BMP2BMP  dest  w  h  source(s)\n"},
        {"BMP2BMP s4_x 2 2", "Syntax:  BMP2BMP  dest  w  h  source(s)\n"},
        {"BMP2BMP x4_x 2 2 a.bmp", "ERROR: Bad dest .bmp fname prefix (must be s1|s4|l1|l8): x4_x\n"},
        {"BMP2BMP s4_x 2 2 a.bmp nothere.bmp", "ERROR: Could not open .bmp input file 2: nothere.bmp\n"},
        {"BMP2BMP l8_x 400 400 a.bmp", "ERROR: l8_x would take 51201078 bytes (more than 4194303)\n"},
    };
    // A destination name longer than a path is refused, not cut to a shorter name.
    const std::string long_name = "s4_" + std::string(400, 'x');
    EXPECT_FALSE(Run("BMP2BMP " + long_name + " 2 2 a.bmp"));
    EXPECT_EQ(Console(), "ERROR: Could not create .bmp output file: " + long_name + "\n");
    for (const CASE& c : cases) {
        EXPECT_FALSE(Run(c.line)) << c.line;
        const std::string said = Console();
        // Just the start is compared, which leaves room for further text after the expected line.
        EXPECT_EQ(said.substr(0, std::strlen(c.says)), c.says) << c.line;
        EXPECT_FALSE(Has("s4_x") || Has("x4_x") || Has("l8_x")) << c.line;
    }
    // Sixteen sources are accepted; a seventeenth is refused before any file is opened.
    std::string sixteen = "BMP2BMP s4_x 1 1", seventeen;
    for (int k = 0; k < 16; ++k)
        sixteen += " a.bmp";
    seventeen = sixteen + " missing.bmp";
    // The extra name doesn't exist, so a complaint about opening it would mean the count was
    // checked too late.
    EXPECT_FALSE(Run(seventeen));
    EXPECT_EQ(Console(), "ERROR: Cannot specify more than 16 Win Source files\n");
    EXPECT_TRUE(Run(sixteen));
    // The same source may be repeated. Each one adds 10 rows of 4 bytes, as 8 pixels at 4 bits
    // need no padding.
    EXPECT_EQ(Get("s4_x").size(), 14u + 104u + 16u * 10u * 4u);
}

TEST_F(Bmp2bmp, TheFormatComesFromTheFilePartWhichIsLowerCased)
{
    std::filesystem::create_directories(here + "/x");
    Put("a.bmp", Make_bmp(Sixteen(), [](int, int) { return 1; }));
    ASSERT_TRUE(Run("BMP2BMP x/S4_FAN.BMP 2 2 a.bmp"));
    EXPECT_TRUE(Has("x/s4_fan.bmp"));
    EXPECT_FALSE(Has("x/S4_FAN.BMP"));
    // The complaint about colour depth shows that a backslash also ends the folder part: S1 was
    // found behind it and taken as the 1-bit format.
    ASSERT_TRUE(Run("BMP2BMP x\\S1_B.BMP 2 2 a.bmp") == false);   // 4-bit source for 1-bit
    EXPECT_EQ(Console(), "ERROR: a.bmp is NOT a 1-bit color Bitmap\n");
}

TEST_F(Bmp2bmp, BadSourcesAreRefusedAndAnEarlierDestinationStays)
{
    Put("good.bmp", Make_bmp(Sixteen(), [](int, int) { return 1; }));
    ASSERT_TRUE(Run("BMP2BMP s4_keep 2 2 good.bmp"));
    const std::string kept = Get("s4_keep");

    const std::string good = Make_bmp(Sixteen(), [](int, int) { return 2; });
    std::string truncated = good;
    // The header still states the full 800 image bytes, so the stated size now reaches past the
    // end of the file.
    truncated.resize(good.size() - 100);
    std::string zero_size = truncated;   // no image size, rows cut short
    Put32(zero_size, 34, 0);
    std::string bad_sig = good;
    bad_sig[0] = 'X';
    std::string far_offset = good;
    // So close to the largest signed 32-bit value that adding the 800 bytes of rows would
    // overflow. The image size is cleared too, so it can't serve as the bound.
    Put32(far_offset, 10, 0x7FFFFFF0);
    Put32(far_offset, 34, 0);
    std::string huge_header = good;
    // Read as a signed number this is -256, which would put the palette before the start of the
    // file.
    Put32(huge_header, 14, 0xFFFFFF00);
    // The command below wants 16 x 20 from each source: this one fails by width alone, the next by
    // height alone.
    std::string narrow = Make_bmp(Sixteen(10, 40), [](int, int) { return 2; });
    std::string low = Make_bmp(Sixteen(40, 12), [](int, int) { return 2; });
    std::string top_down = good;
    // A negative height marks a bitmap stored top row first. The message expected below prints
    // -40, so the field has to be read as signed.
    Put32(top_down, 22, static_cast<uint32_t>(-40));
    struct CASE {
        const char* name;
        std::string data;
        const char* says;
    };
    const CASE cases[] = {
        {"short.bmp", good.substr(0, 57), "ERROR: short.bmp is too small to contain BMP info\n"},
        {"trunc.bmp", truncated, "ERROR: trunc.bmp is NOT a valid Bitmap file\n"},
        {"zero.bmp", zero_size, "ERROR: zero.bmp is NOT a valid Bitmap file\n"},
        {"sig.bmp", bad_sig, "ERROR: sig.bmp is NOT a valid Bitmap file\n"},
        {"far.bmp", far_offset, "ERROR: far.bmp is NOT a valid Bitmap file\n"},
        {"head.bmp", huge_header, "ERROR: head.bmp is NOT a valid Bitmap file\n"},
        {"narrow.bmp", narrow, "ERROR: narrow.bmp pixel width 10 is less than output pixel width 16\n"},
        {"low.bmp", low, "ERROR: low.bmp pixel height 12 is less than output pixel height 20\n"},
        {"down.bmp", top_down, "ERROR: down.bmp pixel height -40 is less than output pixel height 20\n"},
        {"long.bmp", std::string(4194304, 'B'), "ERROR: long.bmp exceeds 4194303 bytes\n"},
    };
    for (const CASE& c : cases) {
        Put(c.name, c.data);
        // The faulty file comes second, after a source that is accepted, so the refusal must also
        // hold once a good picture has been taken.
        EXPECT_FALSE(Run(std::string("BMP2BMP s4_keep 2 2 good.bmp ") + c.name)) << c.name;
        EXPECT_EQ(Console(), c.says) << c.name;
        EXPECT_EQ(Get("s4_keep"), kept) << c.name;
        EXPECT_EQ(Get(c.name), c.data) << c.name;   // the source is never changed
    }
    // No temporary file is left beside the destination.
    int files = 0;
    // Counts names that begin with s4_keep, so the one allowed match is the destination itself.
    for (const auto& e : std::filesystem::directory_iterator(here))
        files += e.path().filename().string().rfind("s4_keep", 0) == 0;
    EXPECT_EQ(files, 1);
}

TEST_F(Bmp2bmp, ThePaletteIsReadAfterTheHeaderTheFileGives)
{
    // A 124-byte header: the palette follows it, not offset 54.  Entry 1 is pure blue there, while
    // the bytes at 54 would say black.
    BMP_SPEC b = Sixteen(8, 10);
    b.header_size = 124;
    b.palette[1] = 0x0000FF;
    Put("v5.bmp", Make_bmp(b, [](int, int) { return 1; }));
    ASSERT_TRUE(Run("BMP2BMP s4_v 1 1 v5.bmp"));
    // 12 is pure blue among the LCD colours. Black from the wrong place would give 0, and an index
    // copied without a colour match would give 1.
    EXPECT_EQ(Pixel_of(Get("s4_v"), 0, 0), 12);
}
