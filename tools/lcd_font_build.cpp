// Build tool: renders the LCD's three glyph fonts from freely licensed outline fonts.
//
//   lcd_font_build --latin FONT --cjk FONT --out DIR [PHRASE_SOURCE ...]
//
// The single-byte font (the printable characters of the code page and the four arrows 127-130)
// comes from the Latin font, rendered without anti-aliasing at the size of each cell: 8 x 10
// pixels (records of 12 bytes: code, 10 rows, 0) and 16 x 20 pixels (records of 42 bytes: the code
// as two bytes, 20 rows of two bytes).  The arrows and the underscore (which spans its cell, so
// that a row of them is one unbroken line) are drawn here, not taken from the font.  The
// double-width font (records of 82 bytes: lead byte, trail byte, 20 rows of four bytes) holds 744
// ideographs from the CJK font: first every ideograph the Chinese texts of the phrase sources
// use, then the lowest code points of the ideograph block not yet taken, sorted by their code.
// The 16 x 10 placeholder that the small types draw for every double-width character ("??") is
// drawn here too.  Writes DIR/lcd_fonts.cpp.  A glyph the font lacks stays blank; a font that
// cannot be opened, or too few ideographs, stops the build.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/text.h"

namespace {

constexpr int SB_GLYPH_COUNT = 147;
constexpr int DB_GLYPH_COUNT = 744;
constexpr uint32_t CJK_FIRST = 0x4E00;
constexpr uint32_t CJK_LAST = 0x9FFF;
constexpr uint8_t ZERO_LOW_LEAD = 0xFF;
constexpr int ARROW_FIRST = 127;
constexpr int ARROW_LAST = 130;

// A glyph as rows of pixels, 1 = ink.
struct BITMAP {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> px;
    BITMAP(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height)) {}
    uint8_t& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
    uint8_t at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

// The single-byte characters with a glyph, in byte order: 32-130, 176 and the accented letters
// of the languages (the division sign excluded), exactly as the firmware's code map counts them.
std::vector<uint8_t> Sb_codes()
{
    std::vector<uint8_t> codes;
    for (int c = 32; c <= 130; ++c)
        codes.push_back(static_cast<uint8_t>(c));
    codes.push_back(176);
    for (int c = 192; c <= 252; ++c) {
        if (c != 247 && CHAR_CLASS[c].languages != 0)
            codes.push_back(static_cast<uint8_t>(c));
    }
    return codes;
}

// Renders one character with the face at pixel size px into a cell of w x h with the baseline
// at row base; false when the glyph does not fit the cell (the caller tries a smaller size).
bool Render(FT_Face face, uint32_t ch, int px, int w, int h, int base, BITMAP* out, bool must)
{
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0)
        return false;
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return false;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    const int advance = static_cast<int>(g->advance.x >> 6);
    const int left = (w - std::max(advance, static_cast<int>(bm.width))) / 2 +
                     std::max(0, static_cast<int>(g->bitmap_left));
    const int top = base - g->bitmap_top;
    const bool fits = top >= 0 && top + static_cast<int>(bm.rows) <= h && left >= 0 &&
                      left + static_cast<int>(bm.width) <= w;
    if (!fits && !must)
        return false;
    *out = BITMAP(w, h);
    for (int y = 0; y < static_cast<int>(bm.rows); ++y) {
        for (int x = 0; x < static_cast<int>(bm.width); ++x) {
            const uint8_t byte = bm.buffer[y * bm.pitch + (x >> 3)];
            if (!(byte & (0x80 >> (x & 7))))
                continue;
            const int fx = left + x, fy = top + y;
            if (fx >= 0 && fx < w && fy >= 0 && fy < h)
                out->at(fx, fy) = 1;
        }
    }
    return true;
}

// The largest size at or below px at which the character fits; at the smallest it is cut.
BITMAP Fit(FT_Face face, uint32_t ch, int px, int min_px, int w, int h, int base)
{
    BITMAP out(w, h);
    if (FT_Get_Char_Index(face, ch) == 0)
        return out;
    for (int size = px; size >= min_px; --size) {
        if (Render(face, ch, size, w, h, base, &out, size == min_px))
            return out;
    }
    return out;
}

// Arrows, drawn on a 7 x 7 grid centred in the cell and scaled by the cell's size.
const char* const ARROW_ART[4][7] = {
    {"...#...", "..##...", ".######", "#######", ".######", "..##...", "...#..."},   // left
    {"...#...", "..###..", ".#####.", "#######", "..###..", "..###..", "..###.."},   // up
    {"...#...", "...##..", "######.", "#######", "######.", "...##..", "...#..."},   // right
    {"..###..", "..###..", "..###..", "#######", ".#####.", "..###..", "...#..."},   // down
};

// The underscore spans its whole cell, so that a row of them draws one unbroken line.
BITMAP Underscore(int w, int h, int scale)
{
    BITMAP out(w, h);
    for (int y = h - scale; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            out.at(x, y) = 1;
    }
    return out;
}

BITMAP Arrow(int which, int w, int h, int scale)
{
    BITMAP out(w, h);
    const int ox = (w - 7 * scale) / 2, oy = (h - 7 * scale) / 2;
    for (int y = 0; y < 7 * scale; ++y) {
        for (int x = 0; x < 7 * scale; ++x) {
            if (ARROW_ART[which][y / scale][x / scale] == '#')
                out.at(ox + x, oy + y) = 1;
        }
    }
    return out;
}

// The placeholder of double-width characters in the small types: "??" in 16 x 10.
const char* const PLACEHOLDER_ART[10] = {
    "................",
    "..####....####..",
    ".##..##..##..##.",
    ".....##......##.",
    "....##......##..",
    "...##......##...",
    "...##......##...",
    "................",
    "...##......##...",
    "................",
};

void Rows_to_bytes(const BITMAP& b, std::vector<uint8_t>* out)
{
    for (int y = 0; y < b.h; ++y) {
        for (int x0 = 0; x0 < b.w; x0 += 8) {
            uint8_t byte = 0;
            for (int x = 0; x < 8; ++x) {
                if (b.at(x0 + x, y))
                    byte = static_cast<uint8_t>(byte | (0x80 >> x));
            }
            out->push_back(byte);
        }
    }
}

// UTF-8 to code points (invalid bytes skipped).
std::vector<uint32_t> Decode_utf8(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
            ++i;
            continue;
        }
        uint32_t v = n == 1 ? b : b & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k)
            v = (v << 6) | (static_cast<uint8_t>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(v);
        i += static_cast<size_t>(n);
    }
    return out;
}

// The code-page code (lead x 256 + trail) of an ideograph.
uint16_t Dbcs_code(uint32_t ch)
{
    const uint8_t high = static_cast<uint8_t>(ch >> 8), low = static_cast<uint8_t>(ch);
    if (low == 0)
        return static_cast<uint16_t>(ZERO_LOW_LEAD * 256 + high);
    return static_cast<uint16_t>(CHAR_CLASS[high].lead_byte * 256 + low);
}

void Emit(std::ostringstream& o, const char* decl, const std::vector<std::vector<uint8_t>>& rows)
{
    o << decl << " = {\n";
    for (const auto& r : rows) {
        o << "    {";
        for (size_t i = 0; i < r.size(); ++i)
            o << (i ? "," : "") << static_cast<int>(r[i]);
        o << "},\n";
    }
    o << "};\n\n";
}

int Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "lcd_font_build: %s%s\n", what, detail.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string latin_path, cjk_path, out_dir;
    std::vector<std::string> phrase_files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--latin" && i + 1 < argc)
            latin_path = argv[++i];
        else if (a == "--cjk" && i + 1 < argc)
            cjk_path = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out_dir = argv[++i];
        else
            phrase_files.push_back(a);
    }
    if (latin_path.empty() || cjk_path.empty() || out_dir.empty())
        return Fail("usage: lcd_font_build --latin FONT --cjk FONT --out DIR [PHRASES ...]", "");

    FT_Library lib;
    FT_Face latin, cjk;
    if (FT_Init_FreeType(&lib) != 0)
        return Fail("cannot start FreeType", "");
    if (FT_New_Face(lib, latin_path.c_str(), 0, &latin) != 0)
        return Fail("cannot open the font ", latin_path);
    if (FT_New_Face(lib, cjk_path.c_str(), 0, &cjk) != 0)
        return Fail("cannot open the font ", cjk_path);

    // Single-byte fonts.
    const std::vector<uint8_t> sb = Sb_codes();
    if (static_cast<int>(sb.size()) != SB_GLYPH_COUNT)
        return Fail("the code page does not give 147 single-byte glyphs", "");
    std::vector<std::vector<uint8_t>> small, large;
    for (uint8_t c : sb) {
        const bool arrow = c >= ARROW_FIRST && c <= ARROW_LAST;
        const uint32_t uni = c;   // the code page is ISO 8859-1 for these bytes
        const BITMAP b8 = arrow        ? Arrow(c - ARROW_FIRST, 8, 10, 1)
                          : c == '_' ? Underscore(8, 10, 1)
                                     : Fit(latin, uni, 10, 7, 8, 10, 8);
        const BITMAP b16 = arrow        ? Arrow(c - ARROW_FIRST, 16, 20, 2)
                           : c == '_' ? Underscore(16, 20, 2)
                                      : Fit(latin, uni, 19, 14, 16, 20, 16);
        std::vector<uint8_t> r8{c};
        Rows_to_bytes(b8, &r8);
        r8.push_back(0);
        small.push_back(r8);
        std::vector<uint8_t> r16{0, c};
        Rows_to_bytes(b16, &r16);
        large.push_back(r16);
    }

    // Double-width font: the ideographs of the Chinese texts, then the block from its start.
    std::set<uint32_t> chosen;
    for (const std::string& path : phrase_files) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return Fail("cannot read ", path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.compare(0, 3, "Chi") != 0)
                continue;
            for (uint32_t ch : Decode_utf8(line)) {
                if (ch >= CJK_FIRST && ch <= CJK_LAST && FT_Get_Char_Index(cjk, ch) != 0 &&
                    static_cast<int>(chosen.size()) < DB_GLYPH_COUNT)
                    chosen.insert(ch);
            }
        }
    }
    for (uint32_t ch = CJK_FIRST; ch <= CJK_LAST && static_cast<int>(chosen.size()) < DB_GLYPH_COUNT;
         ++ch) {
        if (FT_Get_Char_Index(cjk, ch) != 0)
            chosen.insert(ch);
    }
    if (static_cast<int>(chosen.size()) != DB_GLYPH_COUNT)
        return Fail("the CJK font has too few ideographs", "");
    std::vector<std::pair<uint16_t, uint32_t>> by_code;
    for (uint32_t ch : chosen)
        by_code.emplace_back(Dbcs_code(ch), ch);
    std::sort(by_code.begin(), by_code.end());
    std::vector<std::vector<uint8_t>> wide;
    std::ostringstream codes;
    for (const auto& [code, ch] : by_code) {
        const BITMAP b = Fit(cjk, ch, 18, 14, 32, 20, 17);
        std::vector<uint8_t> r{static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
        Rows_to_bytes(b, &r);
        wide.push_back(r);
        codes << "    0x" << std::hex << code << std::dec << ",\n";
    }

    std::vector<std::vector<uint8_t>> placeholder;
    for (const char* row : PLACEHOLDER_ART) {
        uint8_t l = 0, r = 0;
        for (int x = 0; x < 8; ++x) {
            if (row[x] == '#')
                l = static_cast<uint8_t>(l | (0x80 >> x));
            if (row[8 + x] == '#')
                r = static_cast<uint8_t>(r | (0x80 >> x));
        }
        placeholder.push_back({l, r});
    }

    std::ostringstream o;
    o << "// Generated by tools/lcd_font_build from the fonts named in the README; do not edit.\n"
      << "#include \"Mmi/lcd/lcdfont.h\"\n\n";
    Emit(o, "const uint8_t lcd_font_8x10[LCD_SB_GLYPHS][LCD_FONT_8X10_RECORD]", small);
    Emit(o, "const uint8_t lcd_font_16x20[LCD_SB_GLYPHS][LCD_FONT_16X20_RECORD]", large);
    Emit(o, "const uint8_t lcd_font_32x20[LCD_DB_GLYPHS][LCD_FONT_32X20_RECORD]", wide);
    Emit(o, "const uint8_t lcd_dbcs_placeholder[LCD_CELL_ROWS_SMALL][2]", placeholder);
    o << "const uint16_t lcd_db_glyph_codes[LCD_DB_GLYPHS] = {\n" << codes.str() << "};\n";

    const std::string path = out_dir + "/lcd_fonts.cpp";
    std::string old;
    {
        std::ifstream in(path, std::ios::binary);
        if (in)
            old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (old != o.str()) {
        std::ofstream out(path, std::ios::binary);
        out << o.str();
        if (!out)
            return Fail("cannot write ", path);
    }
    FT_Done_Face(latin);
    FT_Done_Face(cjk);
    FT_Done_FreeType(lib);
    return 0;
}
