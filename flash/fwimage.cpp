/*
 * Builds a firmware image in the caller's buffer from S-record text or a ready binary, and saves
 * the boot logo. All build state sits in the single build record: Image_load_begin claims it,
 * Image_load_srec feeds it, and Image_load_finish writes the header and releases it. Text passes
 * from Srec_chunk to Srec_decode_line and Srec_handle_record, which place the data behind a header
 * gap, while binary input is copied as it stands, header included. Errors met on the way are
 * remembered in build.failed, so the outcome is known at the finish even if a caller ignores
 * earlier answers.
 */
#include "flash/fwimage.h"

#include <cstdio>
#include <cstring>

#include "flash/fileio.h"
#include "flash/filetime.h"
#include "flash/nand.h"
#include "host/host_reset.h"
#include "kernel/units.h"
#include "kernel/util.h"

const char* image_load_caller_name = nullptr;
uint8_t boot_logo_in_flash = 0;
char boot_logo_path[260] = "";

namespace {

constexpr int32_t ADDR_BYTES_16 = 2, ADDR_BYTES_24 = 3, ADDR_BYTES_32 = 4;
constexpr int32_t SREC_MIN_CHARS = 10;
// The checksum byte of an S-record is the ones' complement of the sum of count, address and data,
// so adding it to that sum gives 0xFF in the low byte.
constexpr uint8_t SREC_SUM_OK = 0xFF;
constexpr uint32_t BOOT_LOGO_INVALID_SIZE = 0xFFFFFFFF;

// State of the one build. A non-null start is what marks a build as under way, so every path that
// ends a build has to clear it.
struct FW_BUILD {
    uint8_t* start;            // the image start: set while a build is under way
    uint32_t limit;
    uint32_t fed;              // input bytes fed
    int32_t lines;             // S-record line counter
    // Rises as data is stored and includes the header, so the finish subtracts the header size
    // from it to get the data length.
    int64_t wpos;              // end of the data loaded so far (offset from start)
    uint32_t type;
    uint8_t srec;              // the input is S-record text
    uint8_t data_started;
    uint8_t failed;            // a decode, length or record error was met
    uint32_t hdr_size;         // where data starts after the header
    // Signed and 64 bits wide because it is usually negative: with a 32-byte header and a load
    // address of 0x10000 it is 32 - 65536 = -65504, which puts the first byte at offset 32.
    int64_t place_offset;      // buffer offset = record address + place_offset
    uint32_t cur_addr;
    int64_t end_limit;         // an address for types 1 and 2, a buffer offset otherwise
    int64_t buf_end;           // end of the buffer for binary input
    // Collects one line across chunk borders and is then decoded in place, so between decoding and
    // handling it holds an SREC_RECORD and no text.
    char line[SREC_LINE_MAX + 1];
    int32_t fill;
};

FW_BUILD build;
FW_IMAGE_SERVICES services{};

// Puts the module back to its start state, the installed services included, so the program has to
// call Image_set_services again after a reset.
void Fw_image_reset()
{
    build = FW_BUILD{};
    services = FW_IMAGE_SERVICES{};
    image_load_caller_name = nullptr;
    boot_logo_in_flash = 0;
    boot_logo_path[0] = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/fwimage", Fw_image_reset};

// Little-endian whatever the host's byte order. The top byte is cast before its shift because
// shifting a byte of 0x80 or more by 24 would overflow a signed int.
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
// The counterpart of Get32: 0x12345678 is stored as 78 56 34 12.
void Put32(uint8_t* p, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<uint8_t>(v >> (8 * k));
}
// Header words are read and written in the image buffer itself, so build.start must be set.
uint32_t Hdr(int32_t word) { return Get32(build.start + 4 * word); }
void Set_hdr(int32_t word, uint32_t v) { Put32(build.start + 4 * word, v); }

// Asked of build.type once the input is known to be S-record text; a binary input has had its type
// changed to FW_TYPE_APP by then.
bool Two_part_type(uint32_t t) { return t == FW_TYPE_APP_SREC || t == FW_TYPE_APP_NOSUM; }

uint32_t Default_limit(uint32_t t)
{
    switch (t) {
    case FW_TYPE_APP_SREC:
    case FW_TYPE_APP: return FW_LIMIT_APP;
    case FW_TYPE_APP_NOSUM: return FW_LIMIT_APP_NOSUM;
    case FW_TYPE_BOOT_SREC: return FW_LIMIT_BOOT_SREC;
    case FW_TYPE_BOOT: return FW_LIMIT_BOOT;
    default: return FW_LIMIT_OTHER;
    }
}

bool Known_type(uint32_t t)
{
    return t == FW_TYPE_APP_SREC || t == FW_TYPE_APP_NOSUM || t == FW_TYPE_BOOT_SREC || t == FW_TYPE_APP ||
           t == FW_TYPE_BOOT || t == FW_TYPE_BLOB;
}

// Hex digit values, -1 for any other character.
struct HEX_TABLE {
    int8_t value[256];
};
// Evaluated at compile time, so Hex is a table look-up with no branches for each character of the
// input.
constexpr HEX_TABLE Make_hex_table()
{
    HEX_TABLE t{};
    for (int c = 0; c < 256; ++c)
        t.value[c] = c >= '0' && c <= '9' ? static_cast<int8_t>(c - '0')
                     : c >= 'A' && c <= 'F' ? static_cast<int8_t>(c - 'A' + 10)
                     : c >= 'a' && c <= 'f' ? static_cast<int8_t>(c - 'a' + 10)
                                            : static_cast<int8_t>(-1);
    return t;
}
constexpr HEX_TABLE HEX_DIGITS = Make_hex_table();

// The cast matters: a plain char may be signed, and a byte above 0x7F would then index before the
// table.
inline int Hex(char c) { return HEX_DIGITS.value[static_cast<uint8_t>(c)]; }

// A record error: its message, the progress line's phrase, and the build marked failed.
int32_t Record_error(const char* format, uint32_t a, uint32_t b)
{
    char text[80];
    std::snprintf(text, sizeof text, format, a, b);
    Debug_print("%s\n", text);
    if (services.upload_failed)
        services.upload_failed();
    // The answer stays 0, so Srec_chunk carries on with the following lines; the failure reaches
    // the caller through build.failed, as -1 from Image_load_srec and 0 from Image_load_finish.
    build.failed = 1;
    return 0;
}

int32_t Sum_of(int64_t offset, int64_t length)
{
    return Byte_sum(build.start + offset, static_cast<size_t>(length));
}

// Looks at the first chunk alone, so that chunk must carry at least four characters to be taken
// for S-record text; a shorter one counts as binary.
bool Starts_srec(const char* chunk, int32_t length)
{
    // "S003" as every writer here starts, or any other S0 record (a named header line).
    return length >= 4 && chunk[0] == 'S' && chunk[1] == '0' && Hex(chunk[2]) >= 0 && Hex(chunk[3]) >= 0;
}

// Places one record of a two-part image. Both parts lie back to back after the 32-byte header,
// whatever the distance between their addresses, and cur_addr holds the address expected next.
int32_t Data_two_part(uint32_t addr, uint32_t len, const uint8_t* data)
{
    if (!build.data_started) {
        // The lower bound also keeps cur_addr away from 0, which serves below as the mark that
        // loading has ended.
        if (addr < FW_MIN_LOAD_ADDRESS)
            return Record_error("SREC: Bad address (%08X)", addr, 0);
        build.data_started = 1;
        build.hdr_size = FW_HDR_APP_SIZE;
        Set_hdr(FW_HDR_LOAD1, addr);
        Set_hdr(FW_HDR_LEN1, 0);
        Set_hdr(FW_HDR_LOAD2, 0);
        Set_hdr(FW_HDR_LEN2, 0);
        build.cur_addr = addr;
        build.place_offset = static_cast<int64_t>(FW_HDR_APP_SIZE) - addr;
        // The highest end address that still fits: with load address 0x10000 and limit 0x300000 it
        // is 0x30FFE0, because the header takes 32 bytes of the limit.
        build.end_limit = static_cast<int64_t>(addr) + build.limit - FW_HDR_APP_SIZE;
        build.wpos = FW_HDR_APP_SIZE;
    }
    if (build.cur_addr == 0)
        return 0;   // loading ended
    const uint32_t load = Hdr(FW_HDR_LOAD1);
    if (addr > build.cur_addr) {
        const uint32_t jump = addr - build.cur_addr;
        bool part2_address = false;
        for (uint32_t a : FW_PART2_ADDRESSES)
            part2_address = part2_address || a == addr;
        // A second part begins once at most, and needs a listed address and a large enough jump.
        // Any other jump forward is a gap inside the current part, and its bytes keep what the
        // caller's clearing left there.
        if (Hdr(FW_HDR_LOAD2) == 0 && jump >= FW_PART2_MIN_JUMP && part2_address) {
            const uint32_t len1 = build.cur_addr - load;
            Set_hdr(FW_HDR_LEN1, len1);
            Set_hdr(FW_HDR_LOAD2, addr);
            // Packs the second part right behind the first. With part one from 0x10000 to 0x20000
            // and part two at 0x310000, len1 is 0x10000 and the new data lands at offset 0x10020;
            // end_limit grows by the jump of 0x2F0000 to match.
            build.place_offset = static_cast<int64_t>(FW_HDR_APP_SIZE) + len1 - addr;
            build.end_limit += jump;
        }
        build.cur_addr = addr;
    } else if (addr < build.cur_addr) {
        // For this type, a return to the load address before a second part ends the data: the
        // length is fixed, and later data records are ignored through cur_addr 0.
        if (build.type == FW_TYPE_APP_SREC && Hdr(FW_HDR_LOAD2) == 0 && addr == load) {
            Set_hdr(FW_HDR_LEN1, build.cur_addr - load);
            build.cur_addr = 0;
            return 0;
        }
        return Record_error("SREC: Bad sequence (%08x,%08X)", build.cur_addr, addr);
    }
    const int64_t place = static_cast<int64_t>(addr) + build.place_offset;
    // The sums are done in 64 bits, so an address near the top of the 32-bit range cannot wrap
    // round and pass the check.
    if (static_cast<int64_t>(addr) + len > build.end_limit || place < FW_HDR_APP_SIZE ||
        place + len > static_cast<int64_t>(build.limit))
        return Record_error("SREC: Bad addr,len (%08X,%08X)", build.cur_addr, len);
    std::memcpy(build.start + place, data, len);
    build.cur_addr += len;
    build.wpos = place + len;
    return 0;
}

// Places one record of a single-part image behind the 20-byte header. The first record's address
// becomes the load address and maps to offset 20.
int32_t Data_one_part(uint32_t addr, uint32_t len, const uint8_t* data)
{
    if (!build.data_started) {
        build.data_started = 1;
        build.hdr_size = FW_HDR_BOOT_SIZE;
        Set_hdr(FW_HDR_LOAD1, addr);
        Set_hdr(FW_HDR_LEN1, 0);
        build.place_offset = static_cast<int64_t>(FW_HDR_BOOT_SIZE) - addr;
        build.end_limit = static_cast<int64_t>(build.limit) - FW_HDR_BOOT_SIZE;
        build.wpos = FW_HDR_BOOT_SIZE;
    }
    const int64_t place = static_cast<int64_t>(addr) + build.place_offset;
    // Starting below wpos would overwrite data already loaded, so records must ascend; gaps
    // between them are allowed.
    if (place < build.wpos || place + len > build.end_limit)
        return Record_error("SREC: Bad addr,len (%08X,%08X)", addr, len);
    std::memcpy(build.start + place, data, len);
    build.wpos = place + len;
    return 0;
}

// Appends a chunk of a ready image from offset 0, so the header fields the input brings are in
// place when Image_load_finish reads them.
void Binary_chunk(const char* chunk, int32_t length)
{
    // Image_load_srec has already added this chunk to fed, so the two are equal on the first chunk
    // that holds data.
    if (build.fed == static_cast<uint32_t>(length)) {   // the first chunk
        build.wpos = 0;
        build.buf_end = build.limit;
    }
    if (build.wpos + length > build.buf_end) {
        Debug_print("LOAD: Bad addr,len (%08X,%08X)\n", static_cast<uint32_t>(build.wpos),
                    static_cast<uint32_t>(length));
        build.failed = 1;
        return;
    }
    std::memcpy(build.start + build.wpos, chunk, static_cast<size_t>(length));
    build.wpos += length;
}

// Cuts text into lines that may be split anywhere between chunks: a line started in one chunk
// waits in build.line until a later one brings its end. A last line without a line end is
// therefore never decoded.
void Srec_chunk(const char* chunk, int32_t length)
{
    int32_t i = 0;
    while (i < length) {
        const char c = chunk[i];
        if (c == '\r' || c == '\n') {
            ++i;
            // Skips blank lines and the second character of a CR LF pair, so neither raises the
            // line counter.
            if (build.fill == 0)
                continue;
            ++build.lines;
            const int32_t err = Srec_decode_line(build.line, build.fill);
            if (err != 0) {
                Debug_print("ERROR decoding S-rec %d\n", build.lines);
                build.failed = 1;
                return;
            }
            const int32_t r = Srec_handle_record(reinterpret_cast<const SREC_RECORD*>(build.line));
            build.fill = 0;
            // An end record stops the reading of this chunk, and whatever follows it there is
            // dropped.
            if (r == 1)
                return;
            continue;
        }
        if (build.fill == 0 && c != 'S') {   // text before a record is skipped
            ++i;
            continue;
        }
        // The rest of the line up to its end (or the chunk's) at once.
        int32_t end = i;
        while (end < length && chunk[end] != '\r' && chunk[end] != '\n')
            ++end;
        const int32_t take = end - i;
        if (build.fill + take > SREC_LINE_MAX) {
            // The line in hand has not been counted yet, hence the plus one.
            Debug_print("ERROR, S-rec %d too long\n", build.lines + 1);
            build.failed = 1;
            return;
        }
        std::memcpy(build.line + build.fill, chunk + i, static_cast<size_t>(take));
        build.fill += take;
        i = end;
    }
}

}  // namespace

// The record is copied, so the caller's need not outlive the call; null removes both callbacks.
void Image_set_services(const FW_IMAGE_SERVICES* s) { services = s ? *s : FW_IMAGE_SERVICES{}; }

int32_t Image_load_begin(uint32_t type, uint8_t* buffer, uint32_t limit)
{
    // The running build is left untouched when a second one is refused.
    if (build.start)
        return 0;
    build = FW_BUILD{};
    Image_load_srec(nullptr, 0);
    build.type = type;
    // A limit of 0 asks for the type's default. The value must not exceed the real buffer, as the
    // bounds checks rest on it alone.
    build.limit = limit ? limit : Default_limit(type);
    build.start = buffer;
    return buffer ? 1 : 0;
}

int32_t Image_load_srec(const char* chunk, int32_t length)
{
    if (!chunk) {
        build.fill = 0;
        return 0;
    }
    if (!build.start || length < 0)
        return -1;
    // The first chunk with data settles the input form for the whole build. Binary input for an
    // S-record type takes on the matching binary type, which is also the one written to the
    // header; FW_TYPE_BLOB is not tested and is always binary.
    if (build.fed == 0 && length > 0) {
        const uint32_t t = build.type;
        if (t == FW_TYPE_APP_SREC || t == FW_TYPE_APP_NOSUM || t == FW_TYPE_BOOT_SREC || t == FW_TYPE_APP ||
            t == FW_TYPE_BOOT) {
            build.srec = Starts_srec(chunk, length) ? 1 : 0;
            if (!build.srec) {
                if (t == FW_TYPE_APP_SREC || t == FW_TYPE_APP_NOSUM)
                    build.type = FW_TYPE_APP;
                else if (t == FW_TYPE_BOOT_SREC)
                    build.type = FW_TYPE_BOOT;
            }
        }
    }
    build.fed += static_cast<uint32_t>(length);
    if (length > 0) {
        if (build.srec)
            Srec_chunk(chunk, length);
        else
            Binary_chunk(chunk, length);
    }
    return build.failed ? -1 : 0;
}

int32_t Image_load_finish(int32_t ok)
{
    const uint32_t t = build.type;
    const int64_t loaded = build.wpos;
    bool sound = build.start && !build.failed;
    if (ok && sound && !Known_type(t))
        sound = false;
    if (build.start && !Known_type(t)) {
        if (services.status_text) {
            char text[48];
            std::snprintf(text, sizeof text, "ERR Unknwn Img Type 0x%x:", t);
            services.status_text(text);
        }
        Debug_print("ERROR, Unknown Image Type 0x%x:\n", t);
        Debug_print("Valid Image Type 0x%x: 0x%x: 0x%x \n", FW_TYPE_APP, FW_TYPE_BOOT, FW_TYPE_BLOB);
    } else if (ok && sound) {
        if (t == FW_TYPE_APP_SREC || t == FW_TYPE_APP_NOSUM || t == FW_TYPE_APP) {
            const int64_t len = loaded - FW_HDR_APP_SIZE;
            // S-record loading leaves this 0 unless a second part or a return to the load address
            // fixed it; a binary input brings its own value. The guard avoids reading a header
            // that was not loaded completely.
            uint32_t len1 = loaded >= FW_HDR_APP_SIZE ? Hdr(FW_HDR_LEN1) : 0;
            const bool part2 = loaded >= FW_HDR_APP_SIZE && Hdr(FW_HDR_LOAD2) != 0;
            // No data at all, or lengths (a binary input's own among them) past the bytes loaded.
            if (len <= 0 || len1 > len) {
                sound = false;
            } else {
                // A length of 0 means one part that takes all the data. With a second part, LEN2
                // is the remainder: 0x10500 bytes loaded and len1 0x10000 give 0x500.
                if (len1 == 0) {
                    len1 = static_cast<uint32_t>(len);
                    Set_hdr(FW_HDR_LEN1, len1);
                } else if (part2) {
                    Set_hdr(FW_HDR_LEN2, static_cast<uint32_t>(len - len1));
                }
                if (!part2)
                    Set_hdr(FW_HDR_LEN2, 0);
                const uint32_t len2 = Hdr(FW_HDR_LEN2);
                // Catches a binary input whose LEN1 is 0 while it names a second part: its own
                // LEN2 was kept and would reach past the data.
                if (static_cast<int64_t>(len1) + len2 > len) {
                    sound = false;
                } else {
                    Set_hdr(FW_HDR_TYPE, t);
                    Set_hdr(FW_HDR_SIZE, FW_HDR_APP_SIZE);
                    if (t != FW_TYPE_APP_NOSUM) {
                        Set_hdr(FW_HDR_SUM1, static_cast<uint32_t>(Sum_of(FW_HDR_APP_SIZE, len1)));
                        Set_hdr(FW_HDR_SUM2, static_cast<uint32_t>(Sum_of(FW_HDR_APP_SIZE + len1, len2)));
                    }
                }
            }
        } else if (t == FW_TYPE_BOOT_SREC || t == FW_TYPE_BOOT) {
            const int64_t len = loaded - FW_HDR_BOOT_SIZE;
            if (len <= 0) {
                sound = false;
            } else {
                Set_hdr(FW_HDR_TYPE, t);
                Set_hdr(FW_HDR_SIZE, FW_HDR_BOOT_SIZE);
                Set_hdr(FW_HDR_LEN1, static_cast<uint32_t>(len));
                Set_hdr(FW_HDR_SUM1, static_cast<uint32_t>(Sum_of(FW_HDR_BOOT_SIZE, len)));
            }
        } else {   // FW_TYPE_BLOB
            // A blob states its data length in header word 2. Input longer than that is accepted,
            // and the sum covers the stated length.
            const uint32_t len = loaded >= FW_HDR_BLOB_SIZE ? Hdr(2) : 0;
            if (loaded < FW_HDR_BLOB_SIZE || static_cast<int64_t>(len) > loaded - FW_HDR_BLOB_SIZE) {
                sound = false;
            } else {
                Set_hdr(FW_HDR_TYPE, t);
                Set_hdr(FW_HDR_SIZE, FW_HDR_BLOB_SIZE);
                Put32(build.start + 12, static_cast<uint32_t>(Sum_of(FW_HDR_BLOB_SIZE, len)));
            }
        }
    }
    // Releases the build on success and failure alike; until this happens Image_load_begin refuses
    // a new one.
    build.start = nullptr;
    // Success hands back the caller's own non-zero value, which need not be 1.
    return ok && sound ? ok : 0;
}

// Checks one S-record line and replaces it with an SREC_RECORD, or answers an SREC_ERR code and
// leaves the line as it was. Characters before the first S are skipped.
int32_t Srec_decode_line(char* line, int32_t length)
{
    if (!line || length <= 0)
        return SREC_ERR_NO_S;
    int32_t s = 0;
    while (s < length && line[s] != 'S')
        ++s;
    if (s == length)
        return SREC_ERR_NO_S;
    const char* p = line + s;
    const int32_t n = length - s;
    if (n % 2 != 0)
        return SREC_ERR_ODD;
    if (n < SREC_MIN_CHARS)
        return SREC_ERR_SHORT;
    if (n > SREC_LINE_MAX)   // longer than any line the loader takes
        return SREC_ERR_COUNT;
    const char type = p[1];
    uint8_t bytes[SREC_LINE_MAX / 2];
    const int32_t count_bytes = (n - 2) / 2;   // count, address, data, checksum
    uint32_t sum = 0;
    int bad = 0;
    for (int32_t i = 0; i < count_bytes; ++i) {
        const int hi = Hex(p[2 + 2 * i]), lo = Hex(p[3 + 2 * i]);
        // Hex gives -1 for a bad character, so one bad digit makes the collected value negative
        // and a single test after the loop is enough.
        bad |= hi | lo;
        bytes[i] = static_cast<uint8_t>((hi & 0xF) << 4 | (lo & 0xF));
        sum += bytes[i];
    }
    if (bad < 0)
        return SREC_ERR_HEX;
    // The count covers the bytes after itself. "S9030000FC" has 10 characters, so 10 / 2 - 2 = 3;
    // its bytes 03 00 00 FC add up to 0xFF, and 3 - 2 - 1 leaves no data.
    if (bytes[0] != n / 2 - 2)
        return SREC_ERR_COUNT;
    int32_t addr_bytes;
    switch (type) {
    case '0': case '1': case '5': case '9': addr_bytes = ADDR_BYTES_16; break;
    case '2': case '8': addr_bytes = ADDR_BYTES_24; break;
    case '3': case '7': addr_bytes = ADDR_BYTES_32; break;
    default: return SREC_ERR_TYPE;
    }
    const int32_t data_len = bytes[0] - addr_bytes - 1;
    if (data_len < 0)
        return SREC_ERR_COUNT;
    if ((sum & 0xFF) != SREC_SUM_OK)
        return SREC_ERR_HEX;
    uint32_t addr = 0;
    for (int32_t i = 0; i < addr_bytes; ++i)
        addr = addr << 8 | bytes[1 + i];
    // The decoded record is shorter than the line it replaces.
    line[0] = type;
    line[1] = static_cast<char>(data_len);
    for (int k = 0; k < 4; ++k)
        line[2 + k] = static_cast<char>(addr >> (8 * k));
    // The data comes from the separate byte array, since the head written above may already have
    // overwritten digits of the line.
    std::memcpy(line + SREC_RECORD_HEAD, bytes + 1 + addr_bytes, static_cast<size_t>(data_len));
    return 0;
}

// Sends data records to the placing routine for the image type and reports an end record with 1.
// Header and count records change nothing.
int32_t Srec_handle_record(const SREC_RECORD* rec)
{
    if (!rec || !build.start)
        return 0;
    switch (rec->type) {
    case '1': case '2': case '3': {
        const uint32_t addr = Get32(rec->address);
        const uint8_t* data = reinterpret_cast<const uint8_t*>(rec) + SREC_RECORD_HEAD;
        return Two_part_type(build.type) ? Data_two_part(addr, rec->length, data)
                                         : Data_one_part(addr, rec->length, data);
    }
    case '7': case '8': case '9':
        // An end record with no data before it is an error and not an end, so the answer is 0 and
        // the build is marked failed.
        if (!build.data_started)
            return Record_error("SREC ERROR: no data records", 0, 0);
        return 1;
    default: return 0;
    }
}

// The three outcomes return different things: the flash writer's result, the file writer's result,
// or the size of the deleted file.
int32_t Boot_logo_save()
{
    if (boot_logo_in_flash)
        return Flash_write_changed_blocks(boot_logo_buf, BOOT_LOGO_FIRST_BLOCK, BOOT_LOGO_LAST_BLOCK);
    const uint32_t size = Get32(boot_logo_buf + 4);
    if (Get32(boot_logo_buf) == BOOT_LOGO_MAGIC && size != 0 && size != BOOT_LOGO_INVALID_SIZE)
        return File_write_changed(boot_logo_buf, boot_logo_path, 0, BOOT_LOGO_FILE_SIZE);
    // The size has to be read before the file is deleted; it is -1 when there was none.
    const int32_t old = File_size(boot_logo_path);
    File_unlink(boot_logo_path);
    return old;
}
