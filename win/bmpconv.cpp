#include "win/bmpconv.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Mmi/lcd/lcd.h"
#include "host/host_console.h"
#include "host/host_file.h"
#include "kernel/text.h"
#include "win/sess_parm.h"
#include "win/toolfile.h"
#include "flash/fileio.h"

namespace {

constexpr uint32_t FILE_MODE = 0644;
constexpr int32_t BMP_ROW_ALIGN_BITS = 31;        // rows are padded to whole 32-bit words
constexpr int32_t BMP_ROW_WORD_BYTES = 4;
constexpr int32_t BEST_DISTANCE_START = 196609;   // above any distance of two colours
// The eight-bit icon files' transparent colour at entry 255 (blue, green, red).
constexpr uint8_t L8_KEY_COLOUR[3] = {204, 214, 253};
constexpr int32_t L8_KEY_INDEX = 255;
constexpr int32_t L8_SEARCHED = 248;               // entries 0-247 are the ones chosen from
constexpr int32_t S4_KEY_INDEX = 13;
constexpr int32_t BMP_INFO_MAX = BMP_INFO_HEADER_SIZE + 256 * BMP_PALETTE_ENTRY;
constexpr int32_t BMP_ERROR_SIZE = TEXT_TOKEN_SIZE + 64;   // an error line with a source's name

constexpr LCD_BMP_FORMAT FORMATS[4] = {
    {"s1", 's', 1, 8, 10, 2, BMP_INFO_HEADER_SIZE + 2 * BMP_PALETTE_ENTRY, -1, 0},
    {"s4", 's', 4, 8, 10, 16, BMP_INFO_HEADER_SIZE + 16 * BMP_PALETTE_ENTRY, S4_KEY_INDEX, 16},
    {"l1", 'l', 1, 16, 20, 2, BMP_INFO_HEADER_SIZE + 2 * BMP_PALETTE_ENTRY, -1, 0},
    {"l8", 'l', 8, 16, 20, 256, BMP_INFO_HEADER_SIZE + 256 * BMP_PALETTE_ENTRY, L8_KEY_INDEX,
     L8_SEARCHED},
};

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}


// The destination colours in channel arrays.  The eight-bit palette holds a cube of six levels
// per channel (entries 16-231), whose nearest entry is found channel by channel: the distance is
// a sum over the channels, and no channel value lies half way between two levels (they are 51
// apart), so the cube's nearest entry is the one of the nearest levels and no other entry of the
// cube is as near.  Only the entries outside the cube are tried one by one.
constexpr int32_t CUBE_FIRST = 16, CUBE_LAST = 231;
constexpr int32_t CUBE_STEP = 51, CUBE_HALF_STEP = 25, CUBE_LEVELS = 6;
struct DEST_SEARCH {
    int32_t count;
    bool cube;                   // entries 16-231 are the six-level cube
    int32_t r[256], g[256], b[256];
};
int32_t Cube_entry(int32_t level_r, int32_t level_g, int32_t level_b)
{
    return CUBE_FIRST + CUBE_LEVELS * CUBE_LEVELS * level_g + CUBE_LEVELS * level_r + level_b;
}
void Make_search(DEST_SEARCH* s, const uint8_t* palette, int32_t count)
{
    s->count = count;
    for (int32_t i = 0; i < count; ++i) {
        s->b[i] = palette[i * BMP_PALETTE_ENTRY];
        s->g[i] = palette[i * BMP_PALETTE_ENTRY + 1];
        s->r[i] = palette[i * BMP_PALETTE_ENTRY + 2];
    }
    s->cube = count > CUBE_LAST;
    for (int32_t lr = 0; s->cube && lr < CUBE_LEVELS; ++lr)
        for (int32_t lg = 0; lg < CUBE_LEVELS; ++lg)
            for (int32_t lb = 0; lb < CUBE_LEVELS; ++lb) {
                const int32_t i = Cube_entry(lr, lg, lb);
                if (s->r[i] != lr * CUBE_STEP || s->g[i] != lg * CUBE_STEP || s->b[i] != lb * CUBE_STEP)
                    s->cube = false;
            }
}
// The lowest index of the nearest entries of [first, last) when nearer than *best_distance.
void Nearest_of(const DEST_SEARCH& s, int32_t first, int32_t last, int32_t r, int32_t g, int32_t b,
                int32_t* best, int32_t* best_distance)
{
    for (int32_t i = first; i < last; ++i) {
        const int32_t dr = s.r[i] - r, dg = s.g[i] - g, db = s.b[i] - b;
        const int32_t d = dr * dr + dg * dg + db * db;
        if (d < *best_distance) {
            *best_distance = d;
            *best = i;
        }
    }
}
uint8_t Nearest_in(const DEST_SEARCH& s, int32_t r, int32_t g, int32_t b)
{
    int32_t best = 0, best_distance = BEST_DISTANCE_START;
    if (!s.cube) {
        Nearest_of(s, 0, s.count, r, g, b, &best, &best_distance);
        return static_cast<uint8_t>(best);
    }
    Nearest_of(s, 0, CUBE_FIRST, r, g, b, &best, &best_distance);
    const int32_t lr = (r + CUBE_HALF_STEP) / CUBE_STEP, lg = (g + CUBE_HALF_STEP) / CUBE_STEP,
                  lb = (b + CUBE_HALF_STEP) / CUBE_STEP;
    const int32_t dr = lr * CUBE_STEP - r, dg = lg * CUBE_STEP - g, db = lb * CUBE_STEP - b;
    const int32_t d = dr * dr + dg * dg + db * db;
    if (d < best_distance) {
        best_distance = d;
        best = Cube_entry(lr, lg, lb);
    }
    Nearest_of(s, CUBE_LAST + 1, s.count, r, g, b, &best, &best_distance);
    return static_cast<uint8_t>(best);
}

void Syntax()
{
    PcPrintf("%s",
             "Syntax:  BMP2BMP  dest  w  h  source(s)\n"
             "dest = destination .bmp filename, for AMX compatible icon(s)\n"
             "w    = width  (number of char cells wide, per icon)\n"
             "h    = height (number of char cells high, per icon)\n"
             "source(s) = 1 or more source .bmp filenames\n"
             "  - if multiple sources, dest icons are stacked vertically\n"
             "  - colors are converted to our std AMX palette, as needed\n"
             "  - format is based on 1st 2 chars of dest filename:\n"
             "      's1' = Small 1-bpp (320x240,   2 colors)\n"
             "      's4' = Small 4-bpp (320x240,  16 colors)\n"
             "      'l1' = Large 1-bpp (640x480,   2 colors)\n"
             "      'l8' = Large 8-bpp (640x480, 256 colors)\n");
}

// Where the file part of a name starts: after the last "\" or "/", failing that the last ":".
char* File_part(char* name)
{
    char* part = name;
    for (char* c = name; *c; ++c)
        if (*c == '\\' || *c == '/')
            part = c + 1;
    if (part == name)
        if (char* colon = std::strrchr(name, ':'))
            part = colon + 1;
    return part;
}

struct SOURCES {
    int32_t count = 0;
    FILE_HANDLE fd[BMP_MAX_SOURCES];
    const char* name[BMP_MAX_SOURCES];
    ~SOURCES()
    {
        for (int32_t k = 0; k < count; ++k)
            File_close(fd[k]);
    }
};

// What one source gives: the checks of its header and its rows converted and written.
struct JOB {
    const char* dest;
    const LCD_BMP_FORMAT* f;
    int32_t pixel_w, pixel_h, row_bytes;
    DEST_SEARCH search;
    HOST_FILE_REPLACE out;
};

bool Convert_source(JOB& job, FILE_HANDLE fd, const char* name)
{
    const LCD_BMP_FORMAT& f = *job.f;
    BMP_SOURCE bmp;
    char error[BMP_ERROR_SIZE];
    if (!Bmp_read_source(fd, name, f.bits, &bmp, error, BMP_ERROR_SIZE)) {
        PcPrintf("%s", error);
        return false;
    }
    uint8_t* buf = reinterpret_cast<uint8_t*>(temp_buf);
    const int64_t len = bmp.length, offset = bmp.pixel_offset;
    const int32_t bits = bmp.bits, width = bmp.width, height = bmp.height;
    if (width < job.pixel_w) {
        PcPrintf("ERROR: %s pixel width %d is less than output pixel width %d\n", name, width,
                 job.pixel_w);
        return false;
    }
    if (height < job.pixel_h) {
        PcPrintf("ERROR: %s pixel height %d is less than output pixel height %d\n", name, height,
                 job.pixel_h);
        return false;
    }
    // The rows must lie within the bytes read, whatever the image-size field says, and so must
    // the palette, which follows the info header of the size the file gives.
    const int64_t src_row = (static_cast<int64_t>(width) * bits + BMP_ROW_ALIGN_BITS) /
                            (BMP_ROW_ALIGN_BITS + 1) * BMP_ROW_WORD_BYTES;
    const int64_t palette_at = BMP_FILE_HEADER_SIZE + bmp.header_size;
    const int64_t palette_len = f.searched ? (int64_t{1} << bits) * BMP_PALETTE_ENTRY : 0;
    if (offset < BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE || offset > len ||
        src_row * height > len - offset || palette_at + palette_len > len) {
        PcPrintf("ERROR: %s is NOT a valid Bitmap file\n", name);
        return false;
    }
    // The source's colours mapped to the destination's, each worked out when first met.
    uint8_t map[256];
    bool known[256] = {};
    const uint8_t* palette = buf + palette_at;
    auto mapped = [&](int32_t index) {
        if (!known[index]) {
            const uint8_t* e = palette + index * BMP_PALETTE_ENTRY;
            map[index] = Nearest_in(job.search, e[2], e[1], e[0]);
            known[index] = true;
        }
        return map[index];
    };
    // Each row converted in place, then moved down to follow the one before, so that the icon's
    // rows go out in one write (a row never moves past its own start: it is at most as long as
    // the source row).
    uint8_t* row = buf + offset + (height - job.pixel_h) * src_row;
    uint8_t* packed = row;
    for (int32_t y = 0; y < job.pixel_h; ++y, row += src_row, packed += job.row_bytes) {
        if (f.bits == 4) {
            for (int32_t k = 0; k < job.row_bytes; ++k) {
                int32_t hi = row[k] >> 4, lo = row[k] & 0x0F;
                if (hi != f.key)
                    hi = mapped(hi);
                if (lo != f.key)
                    lo = mapped(lo);
                row[k] = static_cast<uint8_t>(hi << 4 | lo);
            }
        } else if (f.bits == 8) {
            for (int32_t k = 0; k < job.row_bytes; ++k)
                if (row[k] != f.key)
                    row[k] = mapped(row[k]);
        }
        std::memmove(packed, row, static_cast<size_t>(job.row_bytes));
    }
    const uint8_t* first = buf + offset + (height - job.pixel_h) * src_row;
    if (Host_file_replace_write(&job.out, first, static_cast<size_t>(packed - first)) != 0) {
        PcPrintf("ERROR: Could not write .bmp output file: %s\n", job.dest);
        return false;
    }
    return true;
}

}  // namespace

bool Bmp_read_source(FILE_HANDLE fd, const char* name, int32_t bits, BMP_SOURCE* bmp, char* error,
                     int32_t error_size)
{
    uint8_t* buf = reinterpret_cast<uint8_t*>(temp_buf);
    const size_t size = static_cast<size_t>(error_size);
    // Asking for the whole buffer: a file that fills it is too long.
    int64_t got = 0;
    while (got < TEMP_BUF_SIZE) {
        const int32_t n = File_read(fd, buf + got, static_cast<int32_t>(TEMP_BUF_SIZE - got));
        if (n <= 0)
            break;
        got += n;
    }
    if (got >= TEMP_BUF_SIZE) {
        std::snprintf(error, size, "ERROR: %s exceeds %d bytes\n", name, BMP_MAX_FILE);
        return false;
    }
    if (got < BMP_MIN_FILE) {
        std::snprintf(error, size, "ERROR: %s is too small to contain BMP info\n", name);
        return false;
    }
    bmp->bytes = buf;
    bmp->length = got;
    bmp->pixel_offset = Get32(buf + BMP_AT_PIXEL_OFFSET);
    bmp->image_size = Get32(buf + BMP_AT_IMAGE_SIZE);
    bmp->header_size = Get32(buf + BMP_AT_HEADER_SIZE);
    bmp->bits = Get16(buf + BMP_AT_BITS);
    bmp->width = static_cast<int32_t>(Get32(buf + BMP_AT_WIDTH));
    bmp->height = static_cast<int32_t>(Get32(buf + BMP_AT_HEIGHT));
    if (buf[0] != 'B' || buf[1] != 'M' ||
        (bmp->image_size != 0 && bmp->image_size != got - bmp->pixel_offset) ||
        bmp->header_size < BMP_INFO_HEADER_SIZE || BMP_FILE_HEADER_SIZE + bmp->header_size > got) {
        std::snprintf(error, size, "ERROR: %s is NOT a valid Bitmap file\n", name);
        return false;
    }
    if (bmp->bits != bits) {
        std::snprintf(error, size, "ERROR: %s is NOT a %d-bit color Bitmap\n", name, bits);
        return false;
    }
    return true;
}

const LCD_BMP_FORMAT* Lcd_bmp_format(int32_t number)
{
    return number >= LCD_BMP_S1 && number <= LCD_BMP_L8 ? &FORMATS[number - 1] : nullptr;
}

int32_t Lcd_bmp_format_of(const char* name)
{
    for (int32_t k = 0; k < 4; ++k)
        if (std::strncmp(name, FORMATS[k].prefix, 2) == 0)
            return k + 1;
    return 0;
}

int32_t Lcd_bmp_row_bytes(const LCD_BMP_FORMAT& f, int32_t w)
{
    const int32_t pixel_bits = w * f.cell_w * f.bits;
    return (pixel_bits + BMP_ROW_ALIGN_BITS) / (BMP_ROW_ALIGN_BITS + 1) * BMP_ROW_WORD_BYTES;
}

void Lcd_bmp_info(const LCD_BMP_FORMAT& f, uint8_t* out)
{
    // The LCD's own headers: one bit for both one-bit formats, four bits, eight bits.
    const LCD_BITMAP_INFO* lcd_headers[4] = {&lcd_bmi_mono, &lcd_bmi_c16, &lcd_bmi_mono,
                                             &lcd_bmi_c256};
    std::memcpy(out, lcd_headers[&f - FORMATS], static_cast<size_t>(f.header_size));
    if (f.bits == 8)
        std::memcpy(out + BMP_INFO_HEADER_SIZE + L8_KEY_INDEX * BMP_PALETTE_ENTRY, L8_KEY_COLOUR,
                    sizeof L8_KEY_COLOUR);
}

int32_t Lcd_bmp_headers(uint8_t* out, const LCD_BMP_FORMAT& f, int32_t pixel_w, int32_t rows,
                        int32_t image_size)
{
    const int32_t pixels_at = BMP_FILE_HEADER_SIZE + f.header_size;
    std::memset(out, 0, BMP_FILE_HEADER_SIZE);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out + BMP_AT_FILE_SIZE, static_cast<uint32_t>(image_size + pixels_at));
    Put32(out + BMP_AT_PIXEL_OFFSET, static_cast<uint32_t>(pixels_at));
    Lcd_bmp_info(f, out + BMP_FILE_HEADER_SIZE);
    Put32(out + BMP_AT_WIDTH, static_cast<uint32_t>(pixel_w));
    Put32(out + BMP_AT_HEIGHT, static_cast<uint32_t>(rows));
    Put32(out + BMP_AT_IMAGE_SIZE, static_cast<uint32_t>(image_size));
    return pixels_at;
}

int32_t Nearest_palette_index(const uint8_t* palette, int32_t count, uint32_t colour)
{
    const int32_t r = static_cast<int32_t>(colour >> 16 & 0xFF);
    const int32_t g = static_cast<int32_t>(colour >> 8 & 0xFF);
    const int32_t b = static_cast<int32_t>(colour & 0xFF);
    int32_t best = 0, best_distance = BEST_DISTANCE_START;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* e = palette + i * BMP_PALETTE_ENTRY;
        const int32_t db = e[0] - b, dg = e[1] - g, dr = e[2] - r;
        const int32_t d = dr * dr + dg * dg + db * db;
        if (d < best_distance) {
            best_distance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

int32_t Lcd_bmp_nearest(const LCD_BMP_FORMAT& f, uint32_t colour)
{
    if (!f.searched)
        return 0;
    uint8_t info[BMP_INFO_MAX];
    Lcd_bmp_info(f, info);
    DEST_SEARCH search;
    Make_search(&search, info + BMP_INFO_HEADER_SIZE, f.searched);
    return Nearest_in(search, static_cast<int32_t>(colour >> 16 & 0xFF),
                      static_cast<int32_t>(colour >> 8 & 0xFF), static_cast<int32_t>(colour & 0xFF));
}

int32_t Convert_bmp_for_lcd(TEXT_READER* reader)
{
    // A name too long for the path buffer is refused below rather than cut to another name.
    const char* dest_token = Text_next_token(reader);
    const bool dest_fits = std::strlen(dest_token) < static_cast<size_t>(TOOL_PATH_SIZE);
    char dest[TOOL_PATH_SIZE];
    Str_copy_bounded(dest, dest_token, TOOL_PATH_SIZE - 1);
    int32_t error = 0;
    const int32_t w = Parse_int(Text_next_token(reader), &error);
    int32_t h = 0;
    if (!error)
        h = Parse_int(Text_next_token(reader), &error);
    // Cell counts of 0 or less would make sizes of no pixels or negative lengths.
    if (error || w <= 0 || h <= 0) {
        Syntax();
        return 0;
    }
    SOURCES src;
    const char* names[BMP_MAX_SOURCES];
    int32_t count = 0;
    for (const char* t = Text_next_token(reader); t[0] != '\0'; t = Text_next_token(reader)) {
        if (count == BMP_MAX_SOURCES) {
            PcPrintf("ERROR: Cannot specify more than %d Win Source files\n", BMP_MAX_SOURCES);
            return 0;
        }
        names[count++] = t;
    }
    if (count == 0) {
        Syntax();
        return 0;
    }
    for (char* c = dest; *c; ++c)
        if (*c == '\\')
            *c = '/';
    if (!dest_fits) {
        PcPrintf("ERROR: Could not create .bmp output file: %s\n", dest_token);
        return 0;
    }
    char* part = File_part(dest);
    for (char* c = part; *c; ++c)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    const LCD_BMP_FORMAT* f = Lcd_bmp_format(Lcd_bmp_format_of(part));
    if (!f) {
        PcPrintf("ERROR: Bad dest .bmp fname prefix (must be s1|s4|l1|l8): %s\n", dest);
        return 0;
    }
    const int64_t pixel_w = int64_t{w} * f->cell_w, pixel_h = int64_t{h} * f->cell_h;
    const int64_t row_bytes = (pixel_w * f->bits + BMP_ROW_ALIGN_BITS) / (BMP_ROW_ALIGN_BITS + 1) *
                              BMP_ROW_WORD_BYTES;
    const int64_t image = count * pixel_h * row_bytes;
    const int64_t file_size = image + BMP_FILE_HEADER_SIZE + f->header_size;
    if (file_size > BMP_MAX_FILE) {
        PcPrintf("ERROR: %s would take %lld bytes (more than %d)\n", dest,
                 static_cast<long long>(file_size), BMP_MAX_FILE);
        return 0;
    }

    for (int32_t k = 0; k < count; ++k) {
        const FILE_HANDLE fd = File_open_mode(names[k], FILE_RDONLY | FILE_BINARY);
        if (fd < 0) {
            PcPrintf("ERROR: Could not open .bmp input file %d: %s\n", k + 1, names[k]);
            return 0;
        }
        src.fd[src.count] = fd;
        src.name[src.count++] = names[k];
    }
    JOB job;
    job.dest = dest;
    job.f = f;
    job.pixel_w = static_cast<int32_t>(pixel_w);
    job.pixel_h = static_cast<int32_t>(pixel_h);
    job.row_bytes = static_cast<int32_t>(row_bytes);
    if (f->searched) {
        uint8_t info[BMP_INFO_MAX];
        Lcd_bmp_info(*f, info);
        Make_search(&job.search, info + BMP_INFO_HEADER_SIZE, f->searched);
    }
    // The destination is written beside its old self and takes its place only when complete.
    if (Host_file_replace_begin(&job.out, dest, FILE_MODE) != 0) {
        PcPrintf("ERROR: Could not create .bmp output file: %s\n", dest);
        return 0;
    }
    uint8_t headers[BMP_FILE_HEADER_SIZE + BMP_INFO_MAX];
    const int32_t head = Lcd_bmp_headers(headers, *f, job.pixel_w,
                                         static_cast<int32_t>(count * pixel_h),
                                         static_cast<int32_t>(image));
    bool ok = Host_file_replace_write(&job.out, headers, static_cast<size_t>(head)) == 0;
    if (!ok)
        PcPrintf("ERROR: Could not write .bmp output file: %s\n", dest);
    // The last source first: rows are stored bottom-up, so the first source ends on top.
    for (int32_t k = count - 1; ok && k >= 0; --k)
        ok = Convert_source(job, src.fd[k], src.name[k]);
    if (ok && Host_file_replace_commit(&job.out) != 0) {
        PcPrintf("ERROR: Could not write .bmp output file: %s\n", dest);
        ok = false;
    }
    if (!ok) {
        Host_file_replace_abort(&job.out);
        return 0;
    }
    PcPrintf("saved:%7d bytes; %3dw %3dh %2di  %s\n", static_cast<int32_t>(file_size),
             job.pixel_w, static_cast<int32_t>(count * pixel_h), count, dest);
    return 1;
}
