/*
 * Converts firmware images between S-record text (.mot), a compressed binary form (.csi) and
 * S-records that carry the compressed sections (.cmot). Convert classifies the input by its name,
 * opens a replacement output file, builds the whole result in memory and writes it only if that
 * succeeds. Srec_to_csi loads and compresses, Csi_to_srec uncompresses and prints records, and
 * Csi_to_cmot prints the compressed bytes as they are; going between the two text forms passes
 * through a CSI image in memory. CSI header words are big-endian in the file and are swapped for
 * use. The abort flag is polled between the long steps.
 */
#include "win/fwconv.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "flash/fileio.h"
#include "flash/filetime.h"
#include "flash/fwimage.h"
#include "flash/unzip.h"
#include "flash/zipwrite.h"
#include "host/host_file.h"
#include "kernel/units.h"
#include "kernel/util.h"
#include "kernel/wildcard.h"
#include "system/byteorder.h"
#include "win/testtimer.h"

namespace {

constexpr uint32_t APP_CSI_ROOM = 0x300000;
constexpr uint32_t BOOT_CSI_ROOM = 0x80000;
constexpr uint32_t APP_WORK = 0x11F0000;
constexpr uint32_t BOOT_WORK = 0xFFF14;
// APP_CSI_ROOM less the eight header words: 0x300000 - 0x20 = 0x2FFFE0. Compressed text and data
// share this room.
constexpr uint32_t APP_TEXT_ROOM = 0x2FFFE0;
// BOOT_CSI_ROOM less the five header words: 0x80000 - 0x14 = 0x7FFEC.
constexpr uint32_t BOOT_ZROOM = 0x7FFEC;
constexpr uint32_t APP_MOT_ROOM = 0x1900000;
// Enough for a full boot work area: 0xFFF14 bytes make 52417 records of 56 characters, 2935352 of
// the 3145728 available.
constexpr uint32_t BOOT_MOT_ROOM = 0x300000;
// A CSI of 0x300000 bytes needs about 157287 records of 56 characters, some 8.8 million, which
// fits the 10485760 here.
constexpr uint32_t CMOT_ROOM = 0xA00000;
constexpr uint32_t READ_CHUNK = 0x100000;
constexpr int32_t APP_WORDS = 8, BOOT_WORDS = 5;
// The longest S3 record and its terminating zero: 2 characters for the type, 2 for the count, 8
// for the address, 40 for the data, 2 for the checksum, 2 for the line end and 1 for the zero.
constexpr uint32_t SREC_RESERVE = 57;
constexpr uint32_t SREC_LINE_DATA = 20;
constexpr uint32_t SREC_S3_OVERHEAD = 5;   // address bytes and checksum in the count
// The count is 3 and both address bytes are 0, so the checksum is the complement of 03, which is
// FC.
constexpr char SREC_HEADER[] = "S0030000FC\r\n";
constexpr char SREC_TRAILER[] = "S00000000000000000000000000000000000000000000000000000";
constexpr uint32_t OUT_FILE_MODE = 0644;
// Adding half a kilobyte before the division rounds to the nearest: 1535 bytes show as 1K, 1536 as
// 2K.
constexpr uint32_t KILO = 1024, KILO_ROUND = 512;

// Header words of an App CSI.
enum CSI_WORD : int32_t { W_MAGIC, W_HDR, W_LOAD, W_TSIZE, W_TSUM, W_DADDR, W_DSIZE, W_DSUM };

const FWCONV_FILTER CSI_FILTERS[] = {
    {"Application Files (d*.mot;v*.mot;d*.cmot;v*.cmot)", "d*.mot;v*.mot;d*.cmot;v*.cmot"},
    {"Application  .mot Files (d*.mot;v*.mot)", "d*.mot;v*.mot"},
    {"Application .cmot Files (d*.cmot;v*.cmot)", "d*.cmot;v*.cmot"},
    {"Boot Files (b*.mot)", "b*.mot"},
    {"All Files (*.*)", "*.*"},
};
const FWCONV_FILTER MOT_FILTERS[] = {
    {"Application Files (d*.csi;v*.csi;d*.cmot;v*.cmot)", "d*.csi;v*.csi;d*.cmot;v*.cmot"},
    {"Application  .csi Files (d*.csi;v*.csi)", "d*.csi;v*.csi"},
    {"Application .cmot Files (d*.cmot;v*.cmot)", "d*.cmot;v*.cmot"},
    {"Boot Files (b*.csi)", "b*.csi"},
    {"All Files (*.*)", "*.*"},
};
const FWCONV_FILTER CMOT_FILTERS[] = {
    {"Application Files (d*.csi;v*.csi;d*.mot;v*.mot)", "d*.csi;v*.csi;d*.mot;v*.mot"},
    {"Application .csi Files (d*.csi;v*.csi)", "d*.csi;v*.csi"},
    {"Application .mot Files (d*.mot;v*.mot)", "d*.mot;v*.mot"},
    {"All Files (*.*)", "*.*"},
};

// Which input a converter takes: the pattern list and what it is.
enum INPUT_KIND { IN_APP_MOT, IN_CMOT, IN_BOOT_MOT, IN_APP_CSI, IN_BOOT_CSI };
struct INPUT_CLASS {
    const char* patterns;
    INPUT_KIND kind;
};
// The kind comes from the name alone; the content is tested later, while it is converted.
constexpr INPUT_CLASS CSI_INPUTS[] = {{"d*.mot;v*.mot", IN_APP_MOT}, {"d*.cmot;v*.cmot", IN_CMOT}, {"b*.mot", IN_BOOT_MOT}};
constexpr INPUT_CLASS MOT_INPUTS[] = {{"d*.csi;v*.csi", IN_APP_CSI}, {"d*.cmot;v*.cmot", IN_CMOT}, {"b*.csi", IN_BOOT_CSI}};
// There is no boot entry, because a .cmot is made from App images only.
constexpr INPUT_CLASS CMOT_INPUTS[] = {{"d*.csi;v*.csi", IN_APP_CSI}, {"d*.mot;v*.mot", IN_APP_MOT}};

constexpr char HEX[] = "0123456789ABCDEF";

// msg must hold FWCONV_MSG_SIZE bytes; a text that does not fit, for instance with a long path, is
// cut.
void Msg(char* msg, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Msg(char* msg, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(msg, FWCONV_MSG_SIZE, format, ap);
    va_end(ap);
}

// Alloc and Release use the same tag. The conversions hand out buffers from Alloc, so their
// callers have to free them with that tag too.
uint8_t* Alloc(uint32_t size) { return static_cast<uint8_t*>(Malloc_32(FWCONV_TAG, size)); }
void Release(void* p) { Free_32(FWCONV_TAG, p); }

// The top byte is widened before the shift, since a byte of 0x80 or more moved up 24 bits does not
// fit a signed int.
uint32_t Get_le(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
// The header's words from the file's big-endian order into the computer's (and back).
void Swap_words(uint8_t* p, int32_t words)
{
    // The swap is done in place and a second call undoes the first, so a header must pass through
    // here once on its way in or out.
    for (int32_t i = 0; i < words; ++i)
        Byte_swap_32(p + 4 * i);
}
// Copying with memcpy reads the word whatever the alignment of p.
uint32_t Word(const uint8_t* p, int32_t i)
{
    uint32_t v;
    std::memcpy(&v, p + 4 * i, 4);
    return v;
}
void Set_word(uint8_t* p, int32_t i, uint32_t v) { std::memcpy(p + 4 * i, &v, 4); }

// Polls for a cancel and then reads the shared flag. Steps that find it set skip their work, and
// each conversion turns it into its Canceled message at the end.
bool Escape()
{
    Check_escape_abort();
    return session_abort != 0;
}

// Only the low byte is used, so an address can be passed shifted but unmasked: 0x12345678 >> 16
// writes 34.
inline char* Put_hex(char* o, uint32_t byte)
{
    o[0] = HEX[(byte >> 4) & 0xF];
    o[1] = HEX[byte & 0xF];
    return o + 2;
}

// Reads a whole binary file of at most `room` bytes into a new buffer.
uint8_t* Read_binary(const char* path, uint32_t room, uint32_t* got, char* msg)
{
    const FILE_HANDLE f = File_open_mode(path, FILE_BINARY | FILE_RDONLY);
    if (f == FILE_NO_HANDLE) {
        Msg(msg, "ERROR: Could not open input file (%s).", path);
        return nullptr;
    }
    uint8_t* buf = Alloc(room);
    if (!buf) {
        File_close(f);
        Msg(msg, "ERROR: Cannot allocate enough memory.");
        return nullptr;
    }
    // One read may deliver less than was asked for, so reading goes on until the room is full or
    // nothing more comes.
    uint32_t total = 0;
    while (total < room) {
        const int32_t n = File_read(f, buf + total, static_cast<int32_t>(room - total));
        if (n <= 0)
            break;
        total += static_cast<uint32_t>(n);
    }
    File_close(f);
    // The App header size is the minimum for Boot files too, so the header words are present
    // before the caller swaps them.
    if (total < CSI_APP_HEADER) {
        Release(buf);
        Msg(msg, "ERROR: Could not read header of file (%s).", path);
        return nullptr;
    }
    *got = total;
    return buf;
}

// Checks an App CSI header (already in the computer's order) against the bytes it came in; sizes
// are added in 64 bits so that wrapping sizes cannot pass.
bool App_csi_valid(const uint8_t* h, uint32_t bytes)
{
    // The sizes must account for the input's length exactly, so header size plus tsize can later
    // serve as an offset into the buffer. Data address and data size must be both zero or both
    // set.
    const uint32_t tsize = Word(h, W_TSIZE), daddr = Word(h, W_DADDR), dsize = Word(h, W_DSIZE);
    return Word(h, W_MAGIC) == CSI_APP_MAGIC && Word(h, W_HDR) == CSI_APP_HEADER && Word(h, W_LOAD) != 0 &&
           tsize > CSI_MIN_COMPRESSED && (daddr == 0) == (dsize == 0) &&
           uint64_t{CSI_APP_HEADER} + tsize + dsize == bytes;
}

// Takes the source (a file, or an image in memory) into a buffer with its header words turned
// to the computer's order; null with the message set.
uint8_t* Take_app_source(const char* path, uint8_t* image, uint32_t image_size, uint32_t room, uint32_t* bytes,
                         char* msg)
{
    // An image in memory is taken over, not copied: the same pointer is returned, or the image is
    // released when it is too short for a header. The words are still in file order on return, and
    // the callers swap them.
    uint8_t* src = image;
    if (image) {
        *bytes = image_size;
        if (image_size < CSI_APP_HEADER) {
            Release(image);
            Msg(msg, "ERROR: Invalid App CSI (%s).", "image");
            return nullptr;
        }
    } else {
        src = Read_binary(path, room, bytes, msg);
        if (!src)
            return nullptr;
    }
    return src;
}

}  // namespace

// The number in each row is the length of its filter array and has to change with it.
const FWCONV_DIALOG fwconv_dialogs[3] = {
    {"CSI", CSI_FILTERS, 5, "CSI Velmora: Will convert chosen .mot or .cmot files to .csi"},
    {"MOT", MOT_FILTERS, 5, "MOT Velmora: Will convert chosen .csi or .cmot files to .mot"},
    {"CMOT", CMOT_FILTERS, 4, "CMOT Velmora: Will convert chosen .csi or .mot files to .cmot"},
};

// Writes data as S3 records and returns the text length without the terminating zero, so a second
// call at out plus that length continues the same text. The flags add the opening record and the
// closing line, and a nonzero end_addr adds an S7 record. The result is 0 when the text does not
// fit, but also when there was nothing to write, so a caller that tests for 0 must ask for at
// least one record.
uint32_t Write_srec_records(char* out, uint32_t room, const uint8_t* data, uint32_t length, bool zero_skip,
                            uint32_t start_addr, bool header, uint32_t end_addr, bool trailer)
{
    if (!out || room < SREC_RESERVE) {
        if (out && room > 0)
            out[0] = 0;
        return 0;
    }
    char* o = out;
    // Below limit there is room for one full record and its terminating zero, so a single test
    // before each record is enough and nothing is checked inside it.
    char* const limit = out + room - SREC_RESERVE;
    auto fail = [&]() -> uint32_t {
        out[0] = 0;
        return 0;
    };
    if (header) {
        std::memcpy(o, SREC_HEADER, sizeof SREC_HEADER - 1);
        o += sizeof SREC_HEADER - 1;
    }
    uint32_t i = 0, addr = start_addr;
    while (i < length) {
        if (o >= limit)
            return fail();
        // Zeros at the start of a record are left out and the address jumps over them, which
        // relies on the reader loading into cleared memory. Zeros inside a record stay. The first
        // byte is written even if it is zero, so the text begins at start_addr. With 20 nonzero
        // bytes, 100 zeros and then more data, the second record starts at start_addr + 120.
        if (zero_skip && data[i] == 0 && i != 0) {
            const uint32_t from = i;
            while (i < length && data[i] == 0)
                ++i;
            // When the zeros run to the end, the last one is still written as a one-byte record,
            // so the records reach the final address of the data.
            if (i == length)
                --i;
            addr += i - from;
        }
        const uint32_t n = length - i < SREC_LINE_DATA ? length - i : SREC_LINE_DATA;
        // The count covers the address, data and checksum bytes: a full record gives 20 + 5 = 25,
        // written as 19 in hex.
        const uint32_t count = n + SREC_S3_OVERHEAD;
        uint32_t sum = count + (addr >> 24) + ((addr >> 16) & 0xFF) + ((addr >> 8) & 0xFF) + (addr & 0xFF);
        *o++ = 'S';
        *o++ = '3';
        o = Put_hex(o, count);
        o = Put_hex(o, addr >> 24);
        o = Put_hex(o, addr >> 16);
        o = Put_hex(o, addr >> 8);
        o = Put_hex(o, addr);
        for (uint32_t k = 0; k < n; ++k) {
            sum += data[i + k];
            o = Put_hex(o, data[i + k]);
        }
        // The checksum is the complement of the low byte of the sum over count, address and data.
        o = Put_hex(o, ~sum & 0xFF);
        *o++ = '\r';
        *o++ = '\n';
        i += n;
        addr += n;
    }
    // An end_addr of 0 means no S7 record. For 0x00100000 the sum is 5 + 0x10 = 0x15 and the
    // record reads S70500100000EA.
    if (end_addr != 0) {
        if (o >= limit)
            return fail();
        const uint32_t sum = SREC_S3_OVERHEAD + (end_addr >> 24) + ((end_addr >> 16) & 0xFF) +
                             ((end_addr >> 8) & 0xFF) + (end_addr & 0xFF);
        *o++ = 'S';
        *o++ = '7';
        o = Put_hex(o, SREC_S3_OVERHEAD);
        o = Put_hex(o, end_addr >> 24);
        o = Put_hex(o, end_addr >> 16);
        o = Put_hex(o, end_addr >> 8);
        o = Put_hex(o, end_addr);
        o = Put_hex(o, ~sum & 0xFF);
        *o++ = '\r';
        *o++ = '\n';
    }
    if (trailer) {
        if (o >= limit)
            return fail();
        std::memcpy(o, SREC_TRAILER, sizeof SREC_TRAILER - 1);
        o += sizeof SREC_TRAILER - 1;
    }
    *o = 0;
    return static_cast<uint32_t>(o - out);
}

// Returns a CSI image in a new buffer that the caller releases, or null with the reason in msg.
// Records of a .cmot already hold the compressed sections and load straight into the result; the
// other forms load into a work area and are compressed from there.
uint8_t* Srec_to_csi(uint32_t* out_size, const char* path, char* msg, int32_t form)
{
    *out_size = 0;
    msg[0] = 0;
    uint32_t result_room, work_room = 0;
    switch (form) {
    case FW_FORM_CMOT: result_room = APP_CSI_ROOM; break;
    case FW_FORM_APP_MOT: result_room = APP_CSI_ROOM, work_room = APP_WORK; break;
    case FW_FORM_BOOT_MOT: result_room = BOOT_CSI_ROOM, work_room = BOOT_WORK; break;
    default: Msg(msg, "ERROR: Invalid image type (%d).", form); return nullptr;
    }
    const FILE_HANDLE f = File_open_mode(path, FILE_RDONLY);
    if (f == FILE_NO_HANDLE) {
        Msg(msg, "ERROR: Could not open input file (%s).", path);
        return nullptr;
    }
    uint8_t* result = Alloc(result_room);
    uint8_t* chunk = Alloc(READ_CHUNK);
    uint8_t* work = work_room ? Alloc(work_room) : nullptr;
    if (!result || !chunk || (work_room && !work)) {
        Release(result);
        Release(chunk);
        Release(work);
        File_close(f);
        Msg(msg, "ERROR: Cannot allocate enough memory.");
        return nullptr;
    }
    uint8_t* target = form == FW_FORM_CMOT ? result : work;
    const uint32_t target_room = form == FW_FORM_CMOT ? result_room : work_room;
    bool ok = false;
    if (!Image_load_begin(static_cast<uint32_t>(form), target, target_room)) {
        Msg(msg, "ERROR: Could not prepare Image buffer.");
    } else {
        image_load_caller_name = path;   // the target is fresh from Malloc_32, so already cleared
        ok = true;
        Escape();
        // The flag tested here is refreshed by the Escape call before the loop and the one after
        // each chunk.
        while (!session_abort) {
            const int32_t n = File_read(f, chunk, static_cast<int32_t>(READ_CHUNK));
            if (n <= 0)
                break;
            // A chunk ends at a byte count and not at a line end, so a record may be split between
            // two calls.
            if (Image_load_srec(reinterpret_cast<const char*>(chunk), n) != 0) {
                Msg(msg, "Error processing S-record stream.");
                ok = false;
                break;
            }
            Escape();
        }
        if (ok) {
            if (Escape()) {
                Msg(msg, "Canceled!");
                ok = false;
            } else {
                // An empty msg means that no reason has been given yet, which the test after the
                // finish relies on.
                msg[0] = 0;
            }
        }
        // Also called after an error or a cancel, then with 0, to end the load that
        // Image_load_begin started.
        ok = Image_load_finish(ok ? 1 : 0) != 0;
        // The path belongs to the caller, so the global pointer to it is not left set after the
        // load.
        image_load_caller_name = nullptr;
        if (!ok && msg[0] == 0)
            Msg(msg, "Error finishing up.");
    }
    File_close(f);
    Release(chunk);

    uint32_t size = 0;
    if (ok && form == FW_FORM_CMOT) {
        // The loaded compressed sections already carry their header words.
        size = CSI_APP_HEADER + Word(result, W_TSIZE) + Word(result, W_DSIZE);
    } else if (ok && form == FW_FORM_APP_MOT) {
        // The loaded image begins with a little-endian header of its own. The text follows at
        // FW_HDR_APP_SIZE and the data directly behind the text.
        const uint32_t tlen = Get_le(work + 4 * FW_HDR_LEN1), dlen = Get_le(work + 4 * FW_HDR_LEN2);
        const uint32_t daddr = Get_le(work + 4 * FW_HDR_LOAD2);
        Set_word(result, W_HDR, CSI_APP_HEADER);
        Set_word(result, W_LOAD, Get_le(work + 4 * FW_HDR_LOAD1));
        Set_word(result, W_DADDR, daddr);
        // Goes in as the room for the compressed text and comes back as its size.
        uint32_t tz = APP_TEXT_ROOM;
        if (Zlib_compress(result + CSI_APP_HEADER, &tz, work + FW_HDR_APP_SIZE, tlen, ZIP_DEFAULT_LEVEL) != 0) {
            Msg(msg, "Error compressing App Image text%s.", daddr == 0 ? " & data" : "");
            ok = false;
        } else {
            Set_word(result, W_TSIZE, tz);
            Set_word(result, W_TSUM, static_cast<uint32_t>(Byte_sum(result + CSI_APP_HEADER, tz)));
            // With a data address of 0 there is no separate data section: dz stays 0, and so do
            // the size and sum words, the pairing App_csi_valid demands.
            uint32_t dz = 0;
            if (daddr != 0) {
                // The data gets what the text left of the shared room and is placed directly
                // behind it.
                dz = APP_TEXT_ROOM - tz;
                if (Zlib_compress(result + CSI_APP_HEADER + tz, &dz, work + FW_HDR_APP_SIZE + tlen, dlen,
                                  ZIP_DEFAULT_LEVEL) != 0) {
                    Msg(msg, "Error compressing App Image data.");
                    ok = false;
                }
            }
            Set_word(result, W_DSIZE, dz);
            Set_word(result, W_DSUM, dz ? static_cast<uint32_t>(Byte_sum(result + CSI_APP_HEADER + tz, dz)) : 0);
            size = CSI_APP_HEADER + tz + dz;
        }
    } else if (ok) {   // Boot
        // Boot has one section and five header words; the data address, size and sum do not exist.
        const uint32_t len = Get_le(work + 4 * FW_HDR_LEN1);
        Set_word(result, W_HDR, CSI_BOOT_HEADER);
        Set_word(result, W_LOAD, Get_le(work + 4 * FW_HDR_LOAD1));
        uint32_t z = BOOT_ZROOM;
        if (Zlib_compress(result + CSI_BOOT_HEADER, &z, work + FW_HDR_BOOT_SIZE, len, ZIP_DEFAULT_LEVEL) != 0) {
            Msg(msg, "Error compressing Boot Image.");
            ok = false;
        } else {
            Set_word(result, W_TSIZE, z);
            Set_word(result, W_TSUM, static_cast<uint32_t>(Byte_sum(result + CSI_BOOT_HEADER, z)));
            size = CSI_BOOT_HEADER + z;
        }
    }
    if (ok) {
        const bool boot = form == FW_FORM_BOOT_MOT;
        Msg(msg, boot ? "Boot Image created (%dK)." : "App Image created (%dK).",
            static_cast<int>((size + KILO_ROUND) / KILO));
        // The swap to file order comes last because the steps above read and write the words in
        // the computer's order.
        Set_word(result, W_MAGIC, boot ? CSI_BOOT_MAGIC : CSI_APP_MAGIC);
        Swap_words(result, boot ? BOOT_WORDS : APP_WORDS);
        if (Escape()) {
            Msg(msg, "Canceled!");
            ok = false;
        }
    }
    Release(work);
    if (!ok) {
        Release(result);
        return nullptr;
    }
    *out_size = size;
    return result;
}

// Returns S-record text in a new buffer, or null with msg set. A source_image, accepted for App
// only, is taken over on success and on failure alike, so the caller must not use or release it
// afterwards.
char* Csi_to_srec(uint32_t* out_size, const char* source_path, uint8_t* source_image, uint32_t image_size,
                  char* msg, int32_t kind)
{
    *out_size = 0;
    uint32_t out_room, area_room, src_room;
    if (kind == FW_KIND_APP) {
        out_room = APP_MOT_ROOM, area_room = APP_WORK, src_room = APP_CSI_ROOM;
    } else if (kind == FW_KIND_BOOT && !source_image) {
        out_room = BOOT_MOT_ROOM, area_room = BOOT_WORK, src_room = BOOT_CSI_ROOM;
    } else {
        Release(source_image);
        Msg(msg, "ERROR: Invalid image type (%d).", kind);
        return nullptr;
    }
    uint32_t bytes = 0;
    uint8_t* src = Take_app_source(source_path, source_image, image_size, src_room, &bytes, msg);
    if (!src)
        return nullptr;
    const char* name = source_path ? source_path : "image";
    // The header is checked whole before the large work areas are taken.
    bool valid;
    if (kind == FW_KIND_APP) {
        Swap_words(src, APP_WORDS);
        valid = App_csi_valid(src, bytes);
    } else {
        Swap_words(src, BOOT_WORDS);
        const uint32_t zsize = Word(src, W_TSIZE);
        valid = Word(src, W_MAGIC) == CSI_BOOT_MAGIC && Word(src, W_HDR) == CSI_BOOT_HEADER && Word(src, W_LOAD) != 0 &&
                zsize > CSI_MIN_COMPRESSED && uint64_t{CSI_BOOT_HEADER} + zsize == bytes;
    }
    if (!valid) {
        Release(src);
        Msg(msg, kind == FW_KIND_APP ? "ERROR: Invalid App CSI (%s)." : "ERROR: Invalid Boot CSI (%s).", name);
        return nullptr;
    }
    char* out = reinterpret_cast<char*>(Alloc(out_room));
    uint8_t* area = Alloc(area_room);
    if (!out || !area) {
        Release(out);
        Release(area);
        Release(src);
        Msg(msg, "ERROR: Cannot allocate enough memory.");
        return nullptr;
    }
    bool ok = true;
    uint32_t len = 0;
    if (!Escape()) {
        if (kind == FW_KIND_APP) {
            const uint32_t load = Word(src, W_LOAD), tsize = Word(src, W_TSIZE);
            const uint32_t daddr = Word(src, W_DADDR), dsize = Word(src, W_DSIZE);
            // Goes in as the free room in area and comes back as the uncompressed length.
            uint32_t tlen = area_room - CSI_APP_HEADER;
            if (Zlib_uncompress(area, &tlen, src + CSI_APP_HEADER, tsize) != 0) {
                Msg(msg, "Error uncompressing App Image text%s.", daddr == 0 ? " & data" : "");
                ok = false;
            }
            if (ok && !Escape()) {
                // The end address is 0 here because the S7 record must follow the data records,
                // which the next call writes.
                len = Write_srec_records(out, out_room, area, tlen, true, load, true, 0, false);
                if (len == 0) {
                    Msg(msg, "Error building App .mot text%s.", daddr == 0 ? " & data" : "");
                    ok = false;
                }
            }
            if (ok && !Escape()) {
                uint32_t dlen = 0;
                if (daddr != 0) {
                    // The data is unpacked behind the text to share one work area; its records
                    // take their addresses from daddr, not from this position.
                    dlen = area_room - CSI_APP_HEADER - tlen;
                    if (Zlib_uncompress(area + tlen, &dlen, src + CSI_APP_HEADER + tsize, dsize) != 0) {
                        Msg(msg, "Error uncompressing App Image data.");
                        ok = false;
                    }
                }
                if (ok && !Escape()) {
                    // Without a data section dlen is 0 and this call writes just the S7 record
                    // with the load address. The header check ensured that load is not 0, so a
                    // result of 0 means the text did not fit.
                    const uint32_t more =
                        Write_srec_records(out + len, out_room - len, area + tlen, dlen, true, daddr, false, load, false);
                    if (more == 0) {
                        Msg(msg, "Error building App .mot data.");
                        ok = false;
                    }
                    len += more;
                }
            }
        } else {
            const uint32_t load = Word(src, W_LOAD), zsize = Word(src, W_TSIZE);
            uint32_t blen = area_room - CSI_BOOT_HEADER;
            if (Zlib_uncompress(area, &blen, src + CSI_BOOT_HEADER, zsize) != 0) {
                Msg(msg, "Error uncompressing Boot Image.");
                ok = false;
            }
            if (ok && !Escape()) {
                // With a single section, the opening record, the data and the S7 record come from
                // one call.
                len = Write_srec_records(out, out_room, area, blen, true, load, true, load, false);
                if (len == 0) {
                    Msg(msg, "Error building App .mot.");
                    ok = false;
                }
            }
        }
    }
    // An abort skips the steps above without clearing ok, so this test has to follow them;
    // otherwise a partial text would be returned. An earlier error keeps its own message.
    if (Escape() && ok) {
        Msg(msg, "Canceled!");
        ok = false;
    }
    Release(src);
    Release(area);
    if (!ok) {
        Release(out);
        return nullptr;
    }
    *out_size = len;
    return out;
}

// Prints the sections without uncompressing them, the text from the load address and the data from
// daddr. As in Csi_to_srec, source_image is taken over in each case and the caller releases the
// returned buffer.
char* Csi_to_cmot(uint32_t* out_size, const char* source_path, uint8_t* source_image, uint32_t image_size, char* msg)
{
    *out_size = 0;
    // The image is still in file order, so its big-endian magic, read as little-endian, equals the
    // byte-swapped constant: bytes 11 22 33 44 read as 0x44332211, the swap of 0x11223344.
    if (source_image && image_size >= 4 && Get_le(source_image) == __builtin_bswap32(CSI_BOOT_MAGIC)) {
        Release(source_image);
        Msg(msg, "ERROR: Expecting App code but this is Boot code.");
        return nullptr;
    }
    uint32_t bytes = 0;
    uint8_t* src = Take_app_source(source_path, source_image, image_size, APP_CSI_ROOM, &bytes, msg);
    if (!src)
        return nullptr;
    const char* name = source_path ? source_path : "image";
    Swap_words(src, APP_WORDS);
    if (!App_csi_valid(src, bytes)) {
        Release(src);
        Msg(msg, "ERROR: Invalid App CSI (%s).", name);
        return nullptr;
    }
    char* out = reinterpret_cast<char*>(Alloc(CMOT_ROOM));
    if (!out) {
        Release(src);
        Msg(msg, "ERROR: Cannot allocate enough memory.");
        return nullptr;
    }
    bool ok = true;
    uint32_t len = 0;
    const uint32_t load = Word(src, W_LOAD), tsize = Word(src, W_TSIZE);
    const uint32_t daddr = Word(src, W_DADDR), dsize = Word(src, W_DSIZE);
    if (ok && !Escape()) {
        // Zero skipping is off, so each byte of the compressed stream appears in the records.
        len = Write_srec_records(out, CMOT_ROOM, src + CSI_APP_HEADER, tsize, false, load, true, 0, false);
        if (len == 0) {
            Msg(msg, "Error building App .cmot text%s.", daddr == 0 ? " & data" : "");
            ok = false;
        }
    }
    if (ok && !Escape()) {
        // This also runs when dsize is 0; it then writes only the S7 record and the closing line,
        // so more is still not 0.
        const uint32_t more = Write_srec_records(out + len, CMOT_ROOM - len, src + CSI_APP_HEADER + tsize, dsize,
                                                 false, daddr, false, load, true);
        if (more == 0) {
            Msg(msg, "Error building App .cmot data.");
            ok = false;
        }
        len += more;
    }
    if (Escape() && ok) {
        Msg(msg, "Canceled!");
        ok = false;
    }
    Release(src);
    if (!ok) {
        Release(out);
        return nullptr;
    }
    *out_size = len;
    return out;
}

namespace {

// The values index TABLE in Convert, so both must keep the same order.
enum TARGET { TO_CSI, TO_MOT, TO_CMOT };

// Returns 1 once the output is committed and 0 otherwise, with the text for the user in msg. The
// output goes to the same directory under the input's name with a new extension.
int32_t Convert(TARGET target, const char* dir, const char* name, char* msg)
{
    static const struct {
        const INPUT_CLASS* inputs;
        int32_t count;
        const char* refusal;
        const char* ext_lower;
        const char* ext_upper;
    } TABLE[] = {
        {CSI_INPUTS, 3, "ERROR: %s is not d*mot, v*mot, b*.mot", "csi", "CSI"},
        {MOT_INPUTS, 3, "ERROR: %s is not d*.csi, v*.csi, d*.cmot, v*.cmot, b*.csi", "mot", "MOT"},
        {CMOT_INPUTS, 2, "ERROR: %s is not d*.csi, v*.csi, d*.mot, v*.mot", "cmot", "CMOT"},
    };
    const auto& row = TABLE[target];
    msg[0] = 0;
    const char* dot = std::strrchr(name, '.');
    int32_t found = -1;
    // A name without a dot finds no match and is refused, so dot is not null in the code below.
    for (int32_t i = 0; dot && i < row.count && found < 0; ++i)
        if (Wildcard_match(row.inputs[i].patterns, name) == WILD_MATCH)
            found = i;
    if (found < 0) {
        Msg(msg, row.refusal, name);
        return 0;
    }
    const INPUT_KIND kind = row.inputs[found].kind;
    const size_t dlen = std::strlen(dir);
    // A colon counts as a separator: C: and v1.mot join as C:v1.mot.
    const char* sep = (dlen == 0 || dir[dlen - 1] == '/' || dir[dlen - 1] == '\\' || dir[dlen - 1] == ':') ? "" : "/";
    char in_path[FILE_PATH_MAX + 1], out_path[FILE_PATH_MAX + 1];
    // Upper-case extensions stay upper case; any lower-case letter in the old one ("mot", "Mot")
    // gives a lower-case new one.
    bool lower = false;
    for (const char* e = dot + 1; *e; ++e)
        lower = lower || (*e >= 'a' && *e <= 'z');
    const int n_in = std::snprintf(in_path, sizeof in_path, "%s%s%s", dir, sep, name);
    // Only the part after the last dot is replaced: v1.2.mot becomes v1.2.csi.
    const int n_out = std::snprintf(out_path, sizeof out_path, "%s%s%.*s.%s", dir, sep, static_cast<int>(dot - name),
                                    name, lower ? row.ext_lower : row.ext_upper);
    // The length test comes first, so a path that was cut is refused without being looked up.
    if (n_in < 0 || n_in >= static_cast<int>(sizeof in_path) || File_mode_bits(in_path) == 0) {
        Msg(msg, "ERROR: Invalid input file (%s).", in_path);
        return 0;
    }
    HOST_FILE_REPLACE out;
    // The output is begun before the conversion, so a place that cannot be written is reported
    // before the long work. From here on each exit has to commit or abort it.
    if (n_out < 0 || n_out >= static_cast<int>(sizeof out_path) ||
        Host_file_replace_begin(&out, out_path, OUT_FILE_MODE) != 0) {
        Msg(msg, "ERROR: Could not create output file (%s).", out_path);
        return 0;
    }
    void* result = nullptr;
    uint32_t size = 0;
    bool boot = false;
    if (target == TO_CSI) {
        const int32_t form = kind == IN_APP_MOT ? FW_FORM_APP_MOT : kind == IN_CMOT ? FW_FORM_CMOT : FW_FORM_BOOT_MOT;
        boot = form == FW_FORM_BOOT_MOT;
        result = Srec_to_csi(&size, in_path, msg, form);
    } else if (target == TO_MOT) {
        if (kind == IN_CMOT) {
            uint8_t* image = Srec_to_csi(&size, in_path, msg, FW_FORM_CMOT);
            // The size is passed by value beside its own address, so the callee can zero its
            // output and still know the image length. The callee also releases image.
            if (image)
                result = Csi_to_srec(&size, nullptr, image, size, msg, FW_KIND_APP);
        } else {
            boot = kind == IN_BOOT_CSI;
            result = Csi_to_srec(&size, in_path, nullptr, 0, msg, boot ? FW_KIND_BOOT : FW_KIND_APP);
        }
    } else {
        if (kind == IN_APP_MOT) {
            uint8_t* image = Srec_to_csi(&size, in_path, msg, FW_FORM_APP_MOT);
            if (image)
                result = Csi_to_cmot(&size, nullptr, image, size, msg);
        } else {
            result = Csi_to_cmot(&size, in_path, nullptr, 0, msg);
        }
    }
    // The converter has already put its reason into msg.
    if (!result) {
        Host_file_replace_abort(&out);
        return 0;
    }
    const char* file_part = out_path + dlen + std::strlen(sep);
    // The commit is tried only after the write succeeded, and a failure of either one leads to the
    // abort below.
    const bool written = Host_file_replace_write(&out, result, size) == 0 && Host_file_replace_commit(&out) == 0;
    Release(result);
    if (!written) {
        Host_file_replace_abort(&out);
        Msg(msg, "Error writing file (%s).", out_path);
        return 0;
    }
    const int kb = static_cast<int>((size + KILO_ROUND) / KILO);
    if (target == TO_CMOT)
        Msg(msg, "App file %s saved (%dK).", file_part, kb);
    else
        Msg(msg, "%s file %s saved (%dK).", boot ? "Boot" : "App", file_part, kb);
    // Reached only after the commit, so a failed conversion does not get this far.
    Copy_file_time(in_path, out_path);
    return 1;
}

}  // namespace

// In these three entry points dir may be empty or end with a separator, and msg must hold
// FWCONV_MSG_SIZE bytes.
int32_t Convert_to_csi(const char* dir, const char* name, char* msg) { return Convert(TO_CSI, dir, name, msg); }
int32_t Convert_to_mot(const char* dir, const char* name, char* msg) { return Convert(TO_MOT, dir, name, msg); }
int32_t Convert_to_cmot(const char* dir, const char* name, char* msg) { return Convert(TO_CMOT, dir, name, msg); }
