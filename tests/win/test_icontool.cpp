// The icon tools: built-in icon arrays out to bitmap files and back into the icon source, through
// the Session words in a scratch source tree.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/mminames.h"
#include "tests/win/tool_tree.h"
#include "win/bmpconv.h"
#include "win/icontool.h"
#include "win/session.h"

namespace {

// Runs the icon export and import commands in a scratch tree and checks the files and console text
// they produce. Icons go out as bitmap files under Bmp, and the import turns those files into
// array source in Mmi/icodata.h, which is parsed back and compared with the built-in records. Run
// carries a command line into the session script, and Read, Write and Console reach the results.
// The little-endian reader here picks header fields out of a bitmap, and the tables further down
// give the geometry used to predict array sizes.
uint32_t U32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | static_cast<uint8_t>(s[at + k]);
    return v;
}

class IconTools : public ToolTreeTest {
protected:
    void SetUp() override
    {
        ToolTreeTest::SetUp();
        Make_tree({"Bmp", "Mmi", "win"}, "win");
    }
    bool Run(const std::string& line)
    {
        // The script runner takes a mutable char pointer, so the line is copied and given its own
        // terminator.
        std::vector<char> text(line.begin(), line.end());
        text.push_back('\0');
        // Drops output left by earlier commands, so that the next Console call returns what this
        // line alone printed.
        Console();
        return Run_session_script(0, text.data());
    }
    static const ICON_DEF* Rack() { return Icon_record(Mmi_id_from_symbol("ICO_RACK")); }
};

// The icon whose lower-cased name is the name given.
MMI_ID Id_of_file_name(const std::string& name)
{
    // Both ends of the id range are included. The comparison is in lower case because file and
    // array names are, and 0 is returned when nothing matches.
    for (MMI_ID id = MMI_ICON_FIRST; id <= MMI_ICON_LAST; ++id) {
        char n[MMI_SYMBOL_SIZE];
        Mmi_id_display_name(n, id);
        std::string lower = n;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == name)
            return id;
    }
    return 0;
}

// Formats are numbered 1 to 4, so entry 0 is a filler in all four tables, while an icon's bitmap
// pointers start at 0 and are indexed with f - 1.
constexpr int CELL_W[5] = {0, 8, 8, 16, 16};
constexpr int CELL_H[5] = {0, 10, 10, 20, 20};
constexpr int BITS[5] = {0, 1, 4, 1, 8};
constexpr const char* PREFIX[5] = {"", "s1", "s4", "l1", "l8"};

}  // namespace

TEST_F(IconTools, Icon2bmpWritesTheArrayBottomUpWhateverTheCaseOfTheName)
{
    const ICON_DEF* rack = Rack();
    ASSERT_NE(rack, nullptr);
    ASSERT_NE(rack->bitmap[1], nullptr);
    ASSERT_TRUE(Run("ICON2BMP S4_RACK"));
    const std::string upper = Read("Bmp/s4_rack.bmp");
    EXPECT_EQ(Console(), "saved:    278 bytes;  16w  20h  1i  ../Bmp/s4_rack.bmp\n");
    ASSERT_TRUE(Run("icon2bmp s4_rack"));
    EXPECT_EQ(Read("Bmp/s4_rack.bmp"), upper);
    // 14 bytes of file header, then 40 of info header plus 16 palette entries of 4 bytes, then 20
    // rows of 16 pixels at 4 bits, 8 bytes a row: 278 in all.
    ASSERT_EQ(upper.size(), 14u + 104u + 20u * 8u);
    // A bitmap header keeps the width at byte 18, the height at 22 and the size of the pixel data
    // at 34.
    EXPECT_EQ(U32(upper, 18), 16u);
    EXPECT_EQ(U32(upper, 22), 20u);
    EXPECT_EQ(U32(upper, 34), 160u);
    // Array row 0 is at 118 + 19 * 8 = 270, the last 8 bytes of the file.
    for (int y = 0; y < 20; ++y)   // file row 19 - y is array row y
        EXPECT_EQ(upper.compare(118 + (19 - y) * 8, 8,
                                reinterpret_cast<const char*>(rack->bitmap[1]) + y * 8, 8), 0);

    struct CASE {
        const char* line;
        const char* says;
    };
    // A name without an underscore passes the prefix check but leaves an empty icon part, hence
    // the bare "ICO_" in the fourth message.
    const CASE refused[] = {
        {"ICON2BMP", "Syntax:  ICON2BMP  iconname\n         iconname must be of form [s1|s4|l1|l8]_[icon]\n"},
        {"S1ICON2BMP", "Syntax:  S1ICON2BMP  iconname\n         iconname must be of form [s1|s4|l1|l8]_[icon]\n"},
        {"ICON2BMP x1_rack", "ERROR: Bad iconname prefix (must be s1|s4|l1|l8): x1_rack\n"},
        {"ICON2BMP s1", "Invalid iconname (ICO_ is not a valid Icon)\n"},
        {"ICON2BMP s1_no_such_icon", "Invalid iconname (ICO_NO_SUCH_ICON is not a valid Icon)\n"},
    };
    for (const CASE& c : refused) {
        EXPECT_FALSE(Run(c.line)) << c.line;
        EXPECT_EQ(Console(), c.says) << c.line;
    }
    EXPECT_EQ(Icon_to_bmp(1234, 1), std::string("ERROR: invalid ICO MOI: 1234\n"));
    EXPECT_EQ(Icon_to_bmp(Mmi_id_from_symbol("ICO_RACK"), 5),
              std::string("ERROR: Bad type (must be LCDTYPE_[S1|S4|L1|L8]): 5\n"));
    // Without the folder the file cannot be made.
    std::filesystem::remove_all(root + "/Bmp");
    EXPECT_FALSE(Run("ICON2BMP s4_rack"));
    EXPECT_EQ(Console(), "ERROR: Could not create .bmp output file: ../Bmp/s4_rack.bmp\n");
}

TEST_F(IconTools, S1icon2bmpDrawsEverySmallPixelAsATwoByTwoBlock)
{
    const ICON_DEF* rack = Rack();
    ASSERT_NE(rack->bitmap[0], nullptr);
    ASSERT_TRUE(Run("S1ICON2BMP l8_rack"));
    const std::string l8 = Read("Bmp/l8_rack.bmp");
    // Width and height count character cells, and the frames are stacked downwards in one tall
    // bitmap.
    const int w = rack->width, h = rack->height * rack->frames;
    // The 1064 bytes are the 40-byte info header and 256 palette entries of 4 bytes. Rows are
    // multiples of 16 bytes, so they need no padding.
    ASSERT_EQ(l8.size(), 14u + 1064u + static_cast<size_t>(16 * w * 20 * h));
    EXPECT_EQ(U32(l8, 18), static_cast<uint32_t>(16 * w));
    EXPECT_EQ(U32(l8, 22), static_cast<uint32_t>(20 * h));
    const int row = 16 * w, rows = 20 * h;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < row; ++x) {
            // A small cell is 8 pixels wide, one byte per row, leftmost pixel in the top bit. For
            // x = 18, y = 3 the source is byte w + 1, bit 6: small pixel 9 of row 1.
            const uint8_t s1 = rack->bitmap[0][(y / 2) * w + x / 16];
            const bool ink = s1 >> (7 - (x / 2) % 8) & 1;
            // Pixels start at 14 + 1064 = 1078 and the bottom row comes first, so the row index is
            // reversed.
            ASSERT_EQ(static_cast<uint8_t>(l8[1078 + (rows - 1 - y) * row + x]), ink ? 12 : 255)
                << x << "," << y;
        }
    ASSERT_TRUE(Run("S1ICON2BMP s4_rack"));
    const std::string s4 = Read("Bmp/s4_rack.bmp");
    // The file begins with the bottom row, so its first pixel byte answers to the last S1 row. S4
    // has the same pixel size as S1: the high half of the byte is the leftmost pixel, the low half
    // the next.
    const uint8_t first = rack->bitmap[0][(10 * rack->height - 1) * w];   // the last S1 row
    const uint8_t b0 = static_cast<uint8_t>(s4[118]);
    EXPECT_EQ(b0 >> 4, (first & 0x80) ? 12 : 13);
    EXPECT_EQ(b0 & 15, (first & 0x40) ? 12 : 13);
}

TEST_F(IconTools, Icon2bmpThenBmp2icodataReproducesEveryArray)
{
    // Every icon's every format out to its file.
    int arrays = 0;
    for (MMI_ID id = MMI_ICON_FIRST; id <= MMI_ICON_LAST; ++id) {
        const ICON_DEF* icon = Icon_record(id);
        ASSERT_NE(icon, nullptr);
        // An icon may lack a format. Counting the ones present gives the number of arrays the
        // import has to write.
        for (int f = 1; f <= 4; ++f)
            if (icon->bitmap[f - 1]) {
                ASSERT_EQ(std::strncmp(Icon_to_bmp(id, f), "saved:", 6), 0) << id << " " << f;
                ++arrays;
            }
    }
    // The import keeps the text above the marker line and replaces everything from the marker on,
    // whatever version the marker names.
    Write("Mmi/icodata.h", "/* our header\r\n * kept as it is */\r\n/**** Generated by Bmp2Icodata 0.9 ****/\r\nold arrays\r\n");
    ASSERT_TRUE(Run("BMP2ICODATA"));
    const std::string said = Console();
    EXPECT_NE(said.find("../Mmi/icodata.h was built successfully\n"), std::string::npos);
    // "old arrays" with its CR and LF is 12 characters, so this position means the backup still
    // ends with the old contents.
    EXPECT_EQ(Read("Mmi/icodata.bkp").find("old arrays"), Read("Mmi/icodata.bkp").size() - 12);
    const std::string text = Read("Mmi/icodata.h");
    const std::string head = "/* our header\r\n * kept as it is */\r\n/**** Generated by Bmp2Icodata 1.0 "
                             "*********************************************/\r\n\r\n";
    ASSERT_EQ(text.substr(0, head.size()), head);

    // Parse the arrays back and compare them with the built-in ones.
    const std::vector<std::string> lines = Lines_of(text);
    int found = 0;
    // The groups are size letter, depth, icon name, byte count and hexadecimal base. The last
    // three must be present as numbers but are not compared.
    const std::regex start(R"(const BYTE ([sl])(\d)_(\w+)\[(\d+)\] = // 0x([0-9a-f]{4}) w=(\d+) h=(\d+) count=(\d+))");
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(lines[i], m, start))
            continue;
        ++found;
        int f = 0;
        for (int k = 1; k <= 4; ++k)
            if (m[1].str() + m[2].str() == PREFIX[k])
                f = k;
        ASSERT_NE(f, 0);
        const std::string symbol = m[3].str();
        const ICON_DEF* icon = Icon_record(Id_of_file_name(symbol));
        ASSERT_NE(icon, nullptr) << symbol;
        // Bytes in one pixel row across the icon: an S4 icon 2 cells wide has 2 * 8 * 4 / 8 = 8.
        const int row_bytes = icon->width * CELL_W[f] * BITS[f] / 8;
        const int rows = icon->frames * icon->height * CELL_H[f];
        ASSERT_EQ(std::stoi(m[4].str()), row_bytes * rows);
        ASSERT_EQ(std::stoi(m[5].str(), nullptr, 16), icon->base);
        ASSERT_EQ(lines[i + 1], "{");
        std::vector<uint8_t> bytes;
        // One text line holds one pixel row, top row first as in the built-in array, and the final
        // row alone ends without a comma.
        for (int r = 0; r < rows; ++r) {
            const std::string& l = lines[i + 2 + r];
            ASSERT_EQ(l[0], ' ');
            const bool last = r == rows - 1;
            ASSERT_EQ(l.back() == ',', !last) << symbol << " row " << r;
            // After the leading space an entry takes five characters, "0x", two digits and a
            // comma, so the digits are at p + 2.
            for (size_t p = 1; p < l.size(); p += 5)
                bytes.push_back(static_cast<uint8_t>(std::stoi(l.substr(p + 2, 2), nullptr, 16)));
        }
        ASSERT_EQ(lines[i + 2 + rows], "};");
        ASSERT_EQ(bytes.size(), static_cast<size_t>(row_bytes * rows));
        ASSERT_EQ(std::memcmp(bytes.data(), icon->bitmap[f - 1], bytes.size()), 0) << symbol << " " << f;
    }
    // Equal counts show that no exported array was dropped on the way back.
    EXPECT_EQ(found, arrays);
}

TEST_F(IconTools, Bmp2icodataRefusesAMissingMarkerAndStopsAtABadBitmap)
{
    EXPECT_FALSE(Run("BMP2ICODATA"));
    EXPECT_EQ(Console(), "ERROR: Could not open original file to get PVCS header: ../Mmi/icodata.h\n");
    // The marker text is present, but 5000 characters into the line, and it counts as missing.
    Write("Mmi/icodata.h", std::string(5000, '/') + "**** Generated by Bmp2Icodata 0.9\n");
    EXPECT_FALSE(Run("BMP2ICODATA"));
    EXPECT_EQ(Console(), "ERROR: Could not find '**** Generated by Bmp2Icodata ' marker in original ../Mmi/icodata.h\n");
    // Both refusals come before the old file is backed up.
    EXPECT_FALSE(Exists("Mmi/icodata.bkp"));

    // The first icon's file is of another size: the run stops there and says so.
    Write("Mmi/icodata.h", "/**** Generated by Bmp2Icodata 0.9 ****/\n");
    const MMI_ID first = MMI_ICON_FIRST;
    const ICON_DEF* icon = Icon_record(first);
    ASSERT_NE(icon->bitmap[0], nullptr);
    ASSERT_EQ(std::strncmp(Icon_to_bmp(first, 1), "saved:", 6), 0);
    char name[MMI_SYMBOL_SIZE];
    Mmi_id_display_name(name, first);
    std::string file = "s1_" + std::string(name) + ".bmp";
    for (char& c : file)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    file = "Bmp/" + file;
    std::string bmp = Read(file);
    ASSERT_GT(bmp.size(), 58u);
    // Byte 22 is the low byte of the height, so the header now disagrees with the icon while the
    // pixel data is unchanged.
    bmp[22] = static_cast<char>(bmp[22] + 1);   // one row more than the icon has
    Write(file, bmp);
    EXPECT_FALSE(Run("BMP2ICODATA"));
    const std::string said = Console();
    EXPECT_NE(said.find("pixel height"), std::string::npos) << said;
    EXPECT_NE(said.find("ERROR: ../Mmi/icodata.h was only partially built\n"), std::string::npos);
    // Unlike the refusals above, this run had already saved the old file when it stopped.
    EXPECT_TRUE(Exists("Mmi/icodata.bkp"));

    // Files that are not bitmaps of the icon are refused before any byte is read past them.
    for (const std::string& data : {std::string("BM"), std::string(60, 'B'), std::string(100, '\0')}) {
        Write(file, data);
        static TOOL_OUT out;
        ASSERT_TRUE(Tool_out_create(&out, (root + "/out.txt").c_str()));
        EXPECT_EQ(std::strncmp(Icon_bmp_to_icodata(&out, first, 1), "ERROR:", 6), 0);
        Tool_out_close(&out);
    }
    // The icon's own file with another depth, or with its rows cut short.
    ASSERT_EQ(std::strncmp(Icon_to_bmp(first, 1), "saved:", 6), 0);
    const std::string good = Read(file);
    std::string deeper = good, cut = good.substr(0, good.size() - 1);
    // Byte 28 holds the bits per pixel, which is 1 for this format.
    deeper[28] = 4;
    const std::string named = "ERROR: ../" + file;
    for (const auto& [data, says] : {std::pair{deeper, named + " is NOT a 1-bit color Bitmap\n"},
                                     std::pair{cut, named + " is NOT a valid Bitmap file\n"}}) {
        Write(file, data);
        static TOOL_OUT out;
        ASSERT_TRUE(Tool_out_create(&out, (root + "/out.txt").c_str()));
        EXPECT_EQ(Icon_bmp_to_icodata(&out, first, 1), says);
        Tool_out_close(&out);
    }
}
