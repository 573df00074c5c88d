/*
 * Writes 8-bit RGB and palette pictures as PNG, and reads grey, RGB, RGBA and palette files back
 * as 3-byte RGB, with zlib doing the compression and checksums. For writing, the public encoders
 * check their arguments and Encode lays out the rows, packs them and wraps them in chunks. For
 * reading, Parse checks the chunks and collects header, palette and packed data in a PNG_INFO,
 * from which Png_decode_rgb inflates the rows, undoes their filters and expands the pixels. The
 * file functions wrap the memory ones. Nothing is kept between calls, and sizes are handed back
 * only on success.
 */
#include "host/host_png.h"
#include "host/host_file.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int32_t CHUNK_OVERHEAD = 12;   // length, type, CRC
constexpr int32_t IHDR_SIZE = 13;
constexpr uint32_t PNG_FILE_MODE = 0644;   // a new picture file's permissions before the mask
constexpr uint8_t COLOUR_GREY = 0, COLOUR_RGB = 2, COLOUR_PALETTE = 3, COLOUR_RGBA = 6;
constexpr int32_t MAX_PALETTE = 256;

// Each byte is widened before shifting, because a byte of 0x80 or more shifted by 24 would not fit
// a signed int.
uint32_t Be32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void Put_be32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void Put_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t n)
{
    Put_be32(out, static_cast<uint32_t>(n));
    // The checksum covers the type and the data but not the length, so its start is noted after
    // the length is written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (n)
        out.insert(out.end(), data, data + n);
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(n + 4));
    Put_be32(out, static_cast<uint32_t>(crc));
}

bool Side_ok(int32_t w, int32_t h) { return w > 0 && h > 0 && w <= PNG_MAX_SIDE && h <= PNG_MAX_SIDE; }

// Builds the PNG of rows that are already laid out (channels bytes per pixel).
PNG_RESULT Encode(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels,
                  uint8_t colour_type, const uint8_t* palette, int32_t colours, uint8_t* out,
                  int32_t capacity, int32_t* size)
{
    const size_t row = static_cast<size_t>(width) * static_cast<size_t>(channels);
    // Each row gets one extra byte in front for its filter type: an RGB row 3 pixels wide takes 1
    // + 9 = 10 bytes.
    std::vector<uint8_t> raw(static_cast<size_t>(height) * (row + 1));
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* r = raw.data() + static_cast<size_t>(y) * (row + 1);
        r[0] = 0;   // no filter
        std::memcpy(r + 1, pixels + static_cast<size_t>(y) * row, row);
    }
    // Starts as the worst-case size for the buffer; compress2 replaces it with the real length,
    // which the IDAT chunk then uses.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return PNG_ERR_ZLIB;

    std::vector<uint8_t> png(SIGNATURE, SIGNATURE + sizeof SIGNATURE);
    // Bytes 10 to 12 (compression, filter method, interlace) stay zero, the values Parse accepts.
    uint8_t ihdr[IHDR_SIZE] = {};
    for (int32_t k = 0; k < 4; ++k) {
        // Highest byte first: a width of 800 (0x320) gives 0, 0, 3, 0x20.
        ihdr[k] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * k));
        ihdr[4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * k));
    }
    ihdr[8] = 8;   // bit depth
    ihdr[9] = colour_type;
    Put_chunk(png, "IHDR", ihdr, sizeof ihdr);
    if (palette)
        Put_chunk(png, "PLTE", palette, static_cast<size_t>(colours) * 3);
    Put_chunk(png, "IDAT", packed.data(), packed_size);
    Put_chunk(png, "IEND", nullptr, 0);
    // The picture is built completely before its size is compared, so when room is short neither
    // out nor size has been touched.
    if (png.size() > static_cast<size_t>(capacity))
        return PNG_ERR_ROOM;
    std::memcpy(out, png.data(), png.size());
    *size = static_cast<int32_t>(png.size());
    return PNG_OK;
}

// What Parse learns from a file. The pixel data in idat is still compressed, and colours stays 0
// until a palette chunk is read.
struct PNG_INFO {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t depth = 0;
    uint8_t colour = 0;
    uint8_t palette[MAX_PALETTE][3] = {};
    int32_t colours = 0;
    std::vector<uint8_t> idat;
};

// Walks the chunks; with want_data false it stops after the header.
PNG_RESULT Parse(const uint8_t* data, int32_t length, bool want_data, PNG_INFO* info)
{
    if (!data || length < static_cast<int32_t>(sizeof SIGNATURE))
        return PNG_ERR_ARGS;
    if (std::memcmp(data, SIGNATURE, sizeof SIGNATURE) != 0)
        return PNG_ERR_FORMAT;
    // 64 bits wide, so adding a chunk length taken from the file cannot overflow.
    int64_t at = sizeof SIGNATURE;
    bool header = false, end = false;
    while (!end) {
        // Even an empty chunk needs 12 bytes, so data that stops before IEND ends here as a format
        // error.
        if (at + CHUNK_OVERHEAD > length)
            return PNG_ERR_FORMAT;
        const uint32_t n = Be32(data + at);
        // The length is limited before it is used to find the checksum or is added to 4, which
        // could wrap for a huge value.
        if (n > static_cast<uint32_t>(length) || at + CHUNK_OVERHEAD + static_cast<int64_t>(n) > length)
            return PNG_ERR_FORMAT;
        const uint8_t* type = data + at + 4;
        const uint8_t* body = type + 4;
        const uLong crc = crc32(0L, type, static_cast<uInt>(n + 4));
        if (Be32(body + n) != static_cast<uint32_t>(crc))
            return PNG_ERR_FORMAT;
        // The header has to be the first chunk, so the later branches can rely on its fields being
        // set.
        if (!header && std::memcmp(type, "IHDR", 4) != 0)
            return PNG_ERR_FORMAT;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (header || n != IHDR_SIZE)
                return PNG_ERR_FORMAT;
            header = true;
            const uint32_t w = Be32(body), h = Be32(body + 4);
            // Compared while still unsigned; a side of 0x80000000 or more would turn negative in
            // the int32_t fields.
            if (w == 0 || h == 0 || w > PNG_MAX_SIDE || h > PNG_MAX_SIDE)
                return PNG_ERR_UNSUPPORTED;
            info->width = static_cast<int32_t>(w);
            info->height = static_cast<int32_t>(h);
            info->depth = body[8];
            info->colour = body[9];
            if (body[10] != 0 || body[11] != 0)
                return PNG_ERR_FORMAT;
            if (body[12] != 0)
                return PNG_ERR_UNSUPPORTED;   // interlaced
            const bool ok = (info->colour == COLOUR_RGB && info->depth == 8) ||
                            (info->colour == COLOUR_RGBA && info->depth == 8) ||
                            (info->colour == COLOUR_GREY && info->depth == 8) ||
                            (info->colour == COLOUR_PALETTE &&
                             (info->depth == 1 || info->depth == 2 || info->depth == 4 ||
                              info->depth == 8));
            if (!ok)
                return PNG_ERR_UNSUPPORTED;
            // A size query ends here, so damage after the header goes unnoticed until the picture
            // is decoded.
            if (!want_data)
                return PNG_OK;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (n % 3 != 0 || n / 3 > MAX_PALETTE || n == 0)
                return PNG_ERR_FORMAT;
            info->colours = static_cast<int32_t>(n / 3);
            std::memcpy(info->palette, body, n);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // One compressed stream may be split over several IDAT chunks, at any byte. The pieces
            // are joined in file order and inflated together.
            info->idat.insert(info->idat.end(), body, body + n);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            end = true;
        } else if (!(type[0] & 0x20)) {
            // Bit 0x20 is the lower-case bit of a letter. An upper-case first letter marks a chunk
            // the picture depends on; others, such as tEXt, are skipped after their checksum has
            // matched.
            return PNG_ERR_UNSUPPORTED;   // a critical chunk this reader does not know
        }
        // The header chunk at offset 8 has 13 data bytes, so the next chunk starts at 8 + 12 + 13
        // = 33.
        at += CHUNK_OVERHEAD + n;
    }
    if (info->idat.empty() || (info->colour == COLOUR_PALETTE && info->colours == 0))
        return PNG_ERR_FORMAT;
    return PNG_OK;
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. With 50, 60
// and 40 the estimate is 70, the distances are 20, 10 and 30, and the result is 60. Ties go to a,
// then b; another order would decode wrong pixels. The estimate can leave the byte range, so it is
// an int.
uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c)
{
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

// Worst-case file size for either encoder: three bytes per pixel also covers the indexed form's
// one, and the fixed part allows for the signature, four chunks and a full palette, 8 + 48 + 13 +
// 768 = 837 bytes. Returns 0 for bad sides or a bound beyond int32_t, so callers must test for it.
int32_t Png_encode_bound(int32_t width, int32_t height)
{
    if (!Side_ok(width, height))
        return 0;
    const uint64_t raw = static_cast<uint64_t>(height) * (static_cast<uint64_t>(width) * 3 + 1);
    const uint64_t bound = compressBound(static_cast<uLong>(raw)) + 8 + 4 * CHUNK_OVERHEAD +
                           IHDR_SIZE + MAX_PALETTE * 3;
    return bound > 0x7FFFFFFF ? 0 : static_cast<int32_t>(bound);
}

PNG_RESULT Png_encode_rgb(const uint8_t* rgb, int32_t width, int32_t height, uint8_t* out,
                          int32_t capacity, int32_t* size)
{
    if (!rgb || !out || !size || !Side_ok(width, height) || capacity <= 0)
        return PNG_ERR_ARGS;
    return Encode(rgb, width, height, 3, COLOUR_RGB, nullptr, 0, out, capacity, size);
}

PNG_RESULT Png_encode_indexed(const uint8_t* index, int32_t width, int32_t height,
                              const uint8_t* palette, int32_t colours, uint8_t* out,
                              int32_t capacity, int32_t* size)
{
    if (!index || !palette || !out || !size || !Side_ok(width, height) || capacity <= 0 ||
        colours < 1 || colours > MAX_PALETTE)
        return PNG_ERR_ARGS;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // An index outside the palette would make a file that Png_decode_rgb itself rejects, so every
    // pixel is checked first.
    for (size_t i = 0; i < n; ++i) {
        if (index[i] >= colours)
            return PNG_ERR_ARGS;
    }
    // Pixels are stored one byte each at depth 8, however few colours there are.
    return Encode(index, width, height, 1, COLOUR_PALETTE, palette, colours, out, capacity, size);
}

PNG_RESULT Png_decode_size(const uint8_t* data, int32_t length, int32_t* width, int32_t* height)
{
    if (!width || !height)
        return PNG_ERR_ARGS;
    PNG_INFO info;
    const PNG_RESULT r = Parse(data, length, false, &info);
    if (r != PNG_OK)
        return r;
    *width = info.width;
    *height = info.height;
    return PNG_OK;
}

PNG_RESULT Png_decode_rgb(const uint8_t* data, int32_t length, uint8_t* rgb, int32_t capacity,
                          int32_t* width, int32_t* height)
{
    if (!rgb || !width || !height)
        return PNG_ERR_ARGS;
    PNG_INFO info;
    PNG_RESULT r = Parse(data, length, true, &info);
    if (r != PNG_OK)
        return r;
    // Computed in 64 bits and checked before inflating, so a buffer that is too small costs no
    // decompression.
    const int64_t need = static_cast<int64_t>(info.width) * info.height * 3;
    if (need > capacity)
        return PNG_ERR_ROOM;
    // Grey and palette pixels have a single sample.
    const int32_t channels = info.colour == COLOUR_RGB ? 3 : info.colour == COLOUR_RGBA ? 4 : 1;
    const int32_t bits = info.depth * channels;
    // Rounded up to whole bytes: 10 pixels at 1 bit need (10 + 7) / 8 = 2.
    const size_t row = (static_cast<size_t>(info.width) * static_cast<size_t>(bits) + 7) / 8;
    // Distance in bytes to the left neighbour that the filters use. Below 8 bits per pixel it is
    // the previous byte, hence at least 1.
    const size_t bpp = static_cast<size_t>(bits < 8 ? 1 : bits / 8);
    std::vector<uint8_t> raw(static_cast<size_t>(info.height) * (row + 1));

    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return PNG_ERR_ZLIB;
    z.next_in = info.idat.data();
    z.avail_in = static_cast<uInt>(info.idat.size());
    z.next_out = raw.data();
    z.avail_out = static_cast<uInt>(raw.size());
    const int zr = inflate(&z, Z_FINISH);
    // The stream must end and fill the buffer exactly. Too few rows leave avail_out above 0, and
    // too many keep the stream from reaching its end.
    const bool complete = zr == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    if (!complete)
        return PNG_ERR_ZLIB;

    // The filters treat the row above the first one as zeros.
    std::vector<uint8_t> prev(row, 0);
    for (int32_t y = 0; y < info.height; ++y) {
        uint8_t* line = raw.data() + static_cast<size_t>(y) * (row + 1);
        const uint8_t filter = line[0];
        uint8_t* cur = line + 1;
        for (size_t i = 0; i < row; ++i) {
            // Left neighbours come from cur, where they are already restored, so the bytes must be
            // processed from left to right.
            const uint8_t a = i >= bpp ? cur[i - bpp] : 0, b = prev[i],
                          c = i >= bpp ? prev[i - bpp] : 0;
            switch (filter) {
            case 0: break;
            // The cast keeps the sum modulo 256, as the filters require: 200 + 100 gives 44.
            case 1: cur[i] = static_cast<uint8_t>(cur[i] + a); break;
            case 2: cur[i] = static_cast<uint8_t>(cur[i] + b); break;
            // The sum is an int, so it keeps its ninth bit until it has been halved.
            case 3: cur[i] = static_cast<uint8_t>(cur[i] + ((a + b) >> 1)); break;
            case 4: cur[i] = static_cast<uint8_t>(cur[i] + Paeth(a, b, c)); break;
            // Rows before this one are already in rgb, so on an error the caller's buffer may be
            // partly filled.
            default: return PNG_ERR_FORMAT;
            }
        }
        uint8_t* out = rgb + static_cast<size_t>(y) * static_cast<size_t>(info.width) * 3;
        for (int32_t x = 0; x < info.width; ++x, out += 3) {
            if (info.colour == COLOUR_RGB || info.colour == COLOUR_RGBA) {
                // Copies three bytes of each pixel; for RGBA the alpha byte is dropped, not
                // blended.
                std::memcpy(out, cur + static_cast<size_t>(x) * static_cast<size_t>(channels), 3);
            } else if (info.colour == COLOUR_GREY) {
                out[0] = out[1] = out[2] = cur[x];
            } else {
                const int32_t per_byte = 8 / info.depth;
                const uint8_t byte = cur[x / per_byte];
                // The leftmost pixel sits in the highest bits. At depth 2, pixel 1 has shift 8 - 2
                // * 2 = 4, so a byte of 0xB4 gives (0xB4 >> 4) & 3 = 3.
                const int32_t shift = 8 - info.depth * (x % per_byte + 1);
                const int32_t k = (byte >> shift) & ((1 << info.depth) - 1);
                if (k >= info.colours)
                    return PNG_ERR_FORMAT;
                std::memcpy(out, info.palette[k], 3);
            }
        }
        // The next row's filters refer to the restored bytes, so the row is saved after filtering
        // is undone.
        std::memcpy(prev.data(), cur, row);
    }
    *width = info.width;
    *height = info.height;
    return PNG_OK;
}

PNG_RESULT Png_write_file(const char* path, const uint8_t* rgb, int32_t width, int32_t height)
{
    if (!path)
        return PNG_ERR_ARGS;
    // The buffer is sized for the worst case, so the encoder does not run out of room. A null rgb
    // is left for Png_encode_rgb to reject.
    const int32_t bound = Png_encode_bound(width, height);
    if (bound <= 0)
        return PNG_ERR_ARGS;
    std::vector<uint8_t> png(static_cast<size_t>(bound));
    int32_t size = 0;
    const PNG_RESULT r = Png_encode_rgb(rgb, width, height, png.data(), bound, &size);
    if (r != PNG_OK)
        return r;
    // A picture that cannot be written whole leaves the old file as it was.
    return Host_file_replace(path, png.data(), static_cast<size_t>(size), PNG_FILE_MODE) == 0 ? PNG_OK : PNG_ERR_IO;
}

PNG_RESULT Png_read_file(const char* path, uint8_t* rgb, int32_t capacity, int32_t* width,
                         int32_t* height)
{
    if (!path)
        return PNG_ERR_ARGS;
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return PNG_ERR_IO;
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // Checked before appending, so no more than PNG_MAX_FILE bytes are ever kept, whatever the
        // file's length.
        if (data.size() + n > static_cast<size_t>(PNG_MAX_FILE)) {
            std::fclose(f);
            return PNG_ERR_ARGS;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    // fread returns 0 both at the end and on an error; only ferror tells a cut-off read from a
    // complete one. It must be asked before the file is closed.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return PNG_ERR_IO;
    // An empty file reaches Parse with length 0 and gives PNG_ERR_ARGS.
    return Png_decode_rgb(data.data(), static_cast<int32_t>(data.size()), rgb, capacity, width,
                          height);
}
