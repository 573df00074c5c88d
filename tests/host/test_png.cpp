// The PNG writer and reader behind LCD screenshots: round trips, the row filters other writers
// use, and damaged or hostile files refused without reading or writing out of bounds.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/host_png.h"

namespace {

// The buffer starts at the writer's upper bound and is cut to the size it reports, so callers may
// take png.size() as the file length. EXPECT rather than ASSERT, because gtest's ASSERT macros
// need a function that returns void.
std::vector<uint8_t> Encode_rgb(const std::vector<uint8_t>& rgb, int32_t w, int32_t h)
{
    std::vector<uint8_t> png(static_cast<size_t>(Png_encode_bound(w, h)));
    int32_t size = 0;
    EXPECT_EQ(Png_encode_rgb(rgb.data(), w, h, png.data(), static_cast<int32_t>(png.size()), &size), PNG_OK);
    png.resize(static_cast<size_t>(size));
    return png;
}

void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    // Most significant byte first, as PNG stores its integers. s must be signed: the loop ends
    // when it steps from 0 to -8.
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(static_cast<uint8_t>(x >> s));
}

// A PNG written the way other encoders do: every row with its own filter.
std::vector<uint8_t> Filtered_png(const std::vector<uint8_t>& rgb, int32_t w, int32_t h)
{
    const size_t row = static_cast<size_t>(w) * 3;
    std::vector<uint8_t> raw;
    for (int32_t y = 0; y < h; ++y) {
        // Rows 0 to 4 take the filters none, left, up, average and Paeth, then the cycle repeats,
        // so an image needs at least five rows to use them all.
        const uint8_t filter = static_cast<uint8_t>(y % 5);
        raw.push_back(filter);
        const uint8_t* cur = rgb.data() + y * row;
        const uint8_t* up = y ? cur - row : nullptr;
        for (size_t i = 0; i < row; ++i) {
            // Neighbours come from the unfiltered pixels: a is the same channel one pixel to the
            // left, b the byte above, c the one above a. Outside the image they count as 0.
            const int a = i >= 3 ? cur[i - 3] : 0, b = up ? up[i] : 0, c = (up && i >= 3) ? up[i - 3] : 0;
            int pred = 0;
            if (filter == 1) pred = a;
            if (filter == 2) pred = b;
            // The sum is taken as int and does not wrap at 256: 200 and 100 give 150.
            if (filter == 3) pred = (a + b) / 2;
            if (filter == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                // The nearest to p wins, and ties go to a, then b, then c; a reader must use the
                // same order. With a=10, b=20, c=12, p is 18 and the distances are 8, 2 and 6, so
                // b is chosen.
                pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            // The difference is kept modulo 256: 5 - 10 is stored as 251, and adding 10 again
            // gives 5.
            raw.push_back(static_cast<uint8_t>(cur[i] - pred));
        }
    }
    // n goes into compress as the room available and comes back as the length used.
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(n);
    compress(z.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(n);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length counts the body alone, while the checksum covers the type and the body.
    auto chunk = [&png](const char* type, const std::vector<uint8_t>& body) {
        Put32(png, static_cast<uint32_t>(body.size()));
        std::vector<uint8_t> t(type, type + 4);
        t.insert(t.end(), body.begin(), body.end());
        png.insert(png.end(), t.begin(), t.end());
        Put32(png, static_cast<uint32_t>(crc32(0, t.data(), static_cast<uInt>(t.size()))));
    };
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(w));
    Put32(ihdr, static_cast<uint32_t>(h));
    // Eight bits per channel, colour type 2 (RGB), then standard compression, standard filtering
    // and no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("tEXt", {'a', 0, 'b'});   // an ancillary chunk is skipped
    // One zlib stream cut in two at an arbitrary byte: the reader has to join the IDAT bodies
    // before or while inflating.
    chunk("IDAT", std::vector<uint8_t>(z.begin(), z.begin() + static_cast<long>(z.size() / 2)));
    chunk("IDAT", std::vector<uint8_t>(z.begin() + static_cast<long>(z.size() / 2), z.end()));
    chunk("IEND", {});
    return png;
}

std::vector<uint8_t> Pattern(int32_t w, int32_t h)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
    // The i / 7 term keeps the bytes from simply repeating every 256.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 37 + i / 7);
    return rgb;
}

TEST(LcdPng, RgbAndIndexedImagesRoundTrip)
{
    for (const auto& [w, h] : {std::pair{1, 1}, {3, 2}, {17, 9}, {320, 240}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const std::vector<uint8_t> rgb = Pattern(w, h);
        const std::vector<uint8_t> png = Encode_rgb(rgb, w, h);
        std::vector<uint8_t> back(rgb.size());
        int32_t bw = 0, bh = 0;
        ASSERT_EQ(Png_decode_rgb(png.data(), static_cast<int32_t>(png.size()), back.data(),
                                 static_cast<int32_t>(back.size()), &bw, &bh), PNG_OK);
        EXPECT_EQ(bw, w);
        EXPECT_EQ(bh, h);
        EXPECT_EQ(back, rgb);
    }
    const uint8_t palette[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const uint8_t index[] = {0, 1, 2, 2, 1, 0};
    std::vector<uint8_t> png(static_cast<size_t>(Png_encode_bound(3, 2)));
    int32_t size = 0;
    ASSERT_EQ(Png_encode_indexed(index, 3, 2, palette, 3, png.data(), static_cast<int32_t>(png.size()), &size), PNG_OK);
    uint8_t rgb[18];
    int32_t w = 0, h = 0;
    ASSERT_EQ(Png_decode_rgb(png.data(), size, rgb, sizeof rgb, &w, &h), PNG_OK);
    EXPECT_EQ(rgb[3 * 3 + 2], 255);   // pixel 3 is index 2, blue
    EXPECT_EQ(rgb[5 * 3 + 0], 255);
    // Three palette entries allow the indices 0 to 2, so 3 is just past the end.
    const uint8_t bad_index[] = {0, 3};
    EXPECT_EQ(Png_encode_indexed(bad_index, 2, 1, palette, 3, png.data(), static_cast<int32_t>(png.size()), &size), PNG_ERR_ARGS);
}

TEST(LcdPng, RowFiltersOfOtherEncodersAreUndone)
{
    // Eleven rows go through the five filters twice, and the last row has filter 0 again.
    const std::vector<uint8_t> rgb = Pattern(13, 11);
    const std::vector<uint8_t> png = Filtered_png(rgb, 13, 11);
    std::vector<uint8_t> back(rgb.size());
    int32_t w = 0, h = 0;
    ASSERT_EQ(Png_decode_rgb(png.data(), static_cast<int32_t>(png.size()), back.data(),
                             static_cast<int32_t>(back.size()), &w, &h), PNG_OK);
    EXPECT_EQ(back, rgb);
}

TEST(LcdPng, DamagedFilesAreRefused)
{
    const std::vector<uint8_t> rgb = Pattern(8, 6);
    const std::vector<uint8_t> good = Encode_rgb(rgb, 8, 6);
    std::vector<uint8_t> out(rgb.size());
    int32_t w = 0, h = 0;
    // Every truncation fails (the reader never looks past the end it is given).
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_NE(Png_decode_rgb(cut.data(), static_cast<int32_t>(n), out.data(), static_cast<int32_t>(out.size()), &w, &h), PNG_OK) << n;
    }
    struct CASE {
        const char* what;
        // Offset of the byte to damage. The signature takes bytes 0 to 7, the IHDR length 8 to 11,
        // its type and body 12 to 28, its checksum 29 to 32. An empty IEND takes the last 12
        // bytes, so size - 13 is the last checksum byte of the chunk before it.
        size_t at;
        PNG_RESULT result;
    };
    const CASE cases[] = {
        {"signature", 1, PNG_ERR_FORMAT},
        {"header checksum", 29, PNG_ERR_FORMAT},
        {"chunk length beyond the file", 8, PNG_ERR_FORMAT},
        {"image data checksum", good.size() - 13, PNG_ERR_FORMAT},
    };
    for (const CASE& c : cases) {
        std::vector<uint8_t> bad = good;
        // Flipping a bit always changes the byte; at offset 8 it adds 0x40000000 to the length.
        bad[c.at] ^= 0x40;
        EXPECT_EQ(Png_decode_rgb(bad.data(), static_cast<int32_t>(bad.size()), out.data(), static_cast<int32_t>(out.size()), &w, &h), c.result) << c.what;
    }
    // A buffer too small for the pixels, and sizes the reader does not take.
    EXPECT_EQ(Png_decode_rgb(good.data(), static_cast<int32_t>(good.size()), out.data(), 8 * 6 * 3 - 1, &w, &h), PNG_ERR_ROOM);
    std::vector<uint8_t> huge = Filtered_png(Pattern(2, 2), 2, 2);
    huge[16] = 0x10;   // width 0x10000002
    // The checksum is made to match the new width again, over the 4 type and 13 body bytes, so
    // that the size is what gets refused and not the checksum.
    const uLong crc = crc32(0, huge.data() + 12, 17);
    for (int k = 0; k < 4; ++k)
        huge[29 + static_cast<size_t>(k)] = static_cast<uint8_t>(crc >> (24 - 8 * k));
    EXPECT_EQ(Png_decode_size(huge.data(), static_cast<int32_t>(huge.size()), &w, &h), PNG_ERR_UNSUPPORTED);
    EXPECT_EQ(Png_decode_rgb(nullptr, 0, out.data(), 10, &w, &h), PNG_ERR_ARGS);
    // w only serves as the place for the encoded size here.
    EXPECT_EQ(Png_encode_rgb(rgb.data(), 0, 6, out.data(), 100, &w), PNG_ERR_ARGS);
    EXPECT_EQ(Png_encode_rgb(rgb.data(), 8, 6, out.data(), 10, &w), PNG_ERR_ROOM);
}

}  // namespace
