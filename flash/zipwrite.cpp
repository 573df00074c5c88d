/*
 * Writes a ZIP archive front to back, with all state kept in one ZIP_WRITER. Each member goes out
 * as a local header with empty checksum and sizes, then its data through a shared buffer, stored
 * or deflated; closing the member seeks back to fill in those fields. Its central directory record
 * is built at opening, completed at closing and kept in a chain of memory blocks until Zip_close
 * writes the chain and the end record. The order is therefore open, then for each member start,
 * write and close, then Zip_close, on a file that can seek.
 */
#include "flash/zipwrite.h"

#include <zlib.h>

#include <cstring>

#include "flash/unzip.h"
#include "kernel/util.h"

// Exists only while a deflated member is open. A null stream pointer in the writer is what marks a
// stored member.
struct ZIP_DEFLATE_STATE {
    z_stream zs;
};

namespace {

constexpr uint8_t ZIP_WRITE_TAG = 0;
// Put32 writes the low byte first, so 0x04034B50 becomes 50 4B 03 04, the letters "PK" followed by
// 3 and 4.
constexpr uint32_t SIG_LOCAL = 0x04034B50, SIG_CENTRAL = 0x02014B50, SIG_END = 0x06054B50;
constexpr uint16_t VERSION_NEEDED = 20;
constexpr uint16_t VERSION_MADE_BY = 0;
constexpr int32_t LOCAL_HEADER_SIZE = 30, CENTRAL_HEADER_SIZE = 46, END_RECORD_SIZE = 22;
// Checksum, compressed size and original size are three adjacent 32-bit fields in both headers:
// bytes 14 to 25 in the local one, 16 to 27 in the central one.
constexpr int32_t LOCAL_CRC_OFFSET = 14;
constexpr int32_t CENTRAL_CRC_OFFSET = 16, CENTRAL_INTERNAL_OFFSET = 36;
constexpr int32_t MEM_LEVEL = 8;
constexpr int32_t WINDOW_BITS = 15;
constexpr uint16_t FLAG_MAXIMUM = 0x0002, FLAG_FAST = 0x0004, FLAG_SUPER_FAST = 0x0006;
constexpr uint32_t WIDE_FIELD = 0xFFFF;
constexpr char NO_NAME[] = "-";

// Low byte first. Values too large for the field stick at its maximum instead of wrapping: 70000
// is written as FF FF, not as 4464.
void Put16(uint8_t* p, uint32_t v)
{
    v = v > WIDE_FIELD ? WIDE_FIELD : v;
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<uint8_t>(v >> (8 * k));
}

// Tells a reader how hard the data was compressed; it does not affect inflating. Levels without an
// entry, the default -1 among them, give 0.
uint16_t Flag_of_level(int32_t level)
{
    if (level == 8 || level == 9)
        return FLAG_MAXIMUM;
    if (level == 2)
        return FLAG_FAST;
    if (level == 1)
        return FLAG_SUPER_FAST;
    return 0;
}

// A short write counts as a failure. Length 0 succeeds without looking at data, so callers may
// pass a null comment or extra field.
bool Write_all(FILE_HANDLE f, const void* data, uint32_t length)
{
    return length == 0 || File_write(f, data, static_cast<int32_t>(length)) == static_cast<int32_t>(length);
}

// The buffer counts as empty even after a failed write, so those bytes are lost and the error must
// not be ignored.
int32_t Flush_buffer(ZIP_WRITER* w)
{
    if (w->buffered == 0)
        return ZIP_OK;
    const bool ok = Write_all(w->file, w->buffer, w->buffered);
    w->buffered = 0;
    return ok ? ZIP_OK : ZIP_ERRNO;
}

// Appends bytes to the central directory chain, a new block whenever the last one is full.
int32_t Append_central(ZIP_WRITER* w, const uint8_t* data, uint32_t length)
{
    // Blocks are written out one after another, so a record may be split anywhere: with 20 bytes
    // free, a 50-byte record puts 20 here and 30 into a new block.
    while (length > 0) {
        ZIP_CD_BLOCK* b = w->last_block;
        if (!b || b->free_bytes == 0) {
            auto* n = static_cast<ZIP_CD_BLOCK*>(Malloc_32(ZIP_WRITE_TAG, sizeof(ZIP_CD_BLOCK)));
            if (!n)
                return ZIP_INTERNAL_ERROR;
            n->next = nullptr;
            n->free_bytes = ZIP_CD_BLOCK_DATA;
            n->used_bytes = 0;
            if (b)
                b->next = n;
            else
                w->first_block = n;
            w->last_block = b = n;
        }
        const uint32_t take = length < b->free_bytes ? length : b->free_bytes;
        std::memcpy(b->data + b->used_bytes, data, take);
        b->used_bytes += take;
        b->free_bytes -= take;
        data += take;
        length -= take;
    }
    return ZIP_OK;
}

void Free_blocks(ZIP_WRITER* w)
{
    for (ZIP_CD_BLOCK* b = w->first_block; b;) {
        // The link has to be read before its block is freed.
        ZIP_CD_BLOCK* next = b->next;
        Free_32(ZIP_WRITE_TAG, b);
        b = next;
    }
    w->first_block = w->last_block = nullptr;
}

// deflateEnd is called only if deflateInit2 succeeded. Clearing the pointer matters as well,
// because Zip_write would otherwise send the next stored member through the deflater.
void End_stream(ZIP_WRITER* w)
{
    if (w->stream) {
        if (w->stream_ready)
            deflateEnd(&w->stream->zs);
        Free_32(ZIP_WRITE_TAG, w->stream);
    }
    w->stream = nullptr;
    w->stream_ready = 0;
}

int32_t Position(FILE_HANDLE f) { return File_seek(f, 0, FILE_SEEK_CUR); }

}  // namespace

ZIP_WRITER* Zip_open2(FILE_PATH path, int32_t mode)
{
    constexpr int32_t FLAGS = FILE_BINARY | FILE_RDWR;
    // Creating empties the file; any other mode keeps what is there.
    const FILE_HANDLE f = (mode & ZIP_OPEN_CREATE) ? File_create_trunc(path, FLAGS) : File_create(path, FLAGS);
    if (f == FILE_NO_HANDLE)
        return nullptr;
    // Besides giving the size, this leaves the file position at the end, where the first local
    // header will go.
    const int32_t size = File_seek(f, 0, FILE_SEEK_END);
    // Adding members to an archive already in the file is not this writer's.
    if (size < 0 || (size > 0 && !(mode & (ZIP_OPEN_CREATE | ZIP_OPEN_APPEND)))) {
        File_close(f);
        return nullptr;
    }
    auto* w = static_cast<ZIP_WRITER*>(Malloc_32(ZIP_WRITE_TAG, sizeof(ZIP_WRITER)));
    if (!w) {
        File_close(f);
        return nullptr;
    }
    w->file = f;
    w->start_pos = (mode & ZIP_OPEN_APPEND) ? static_cast<uint32_t>(size) : 0;
    return w;
}

// Prepares the central record in memory and writes the local header, name and extra field to the
// file. info, name, comment and both extra fields may be null. A member still open is closed
// first, and if that fails no new one is started.
int32_t Zip_open_new_file_plain(ZIP_WRITER* w, const char* name, const ZIP_FILE_INFO* info, const void* local_extra,
                                uint16_t local_extra_size, const void* global_extra, uint16_t global_extra_size,
                                const char* comment, int32_t method, int32_t level)
{
    if (!w || (method != static_cast<int32_t>(ZIP_STORED) && method != static_cast<int32_t>(ZIP_DEFLATED)))
        return ZIP_PARAM_ERROR;
    if (w->member_open) {
        const int32_t err = Zip_close_file(w);
        if (err != ZIP_OK)
            return err;
    }
    if (!name)
        name = NO_NAME;
    const uint32_t name_len = static_cast<uint32_t>(std::strlen(name));
    const uint32_t comment_len = comment ? static_cast<uint32_t>(std::strlen(comment)) : 0;
    // A size without data is dropped, so that the lengths in the headers agree with the bytes that
    // follow them.
    if (!local_extra)
        local_extra_size = 0;
    if (!global_extra)
        global_extra_size = 0;
    FILE_DATE date{};
    if (info)
        date = info->date;
    // A packed DOS time supplied by the caller wins; otherwise the calendar fields are packed, and
    // without info the time is 0.
    w->dos_time = date.dos != 0 ? date.dos : (info ? Dos_time_pack(&date) : 0);
    w->flag = Flag_of_level(level);
    w->method = static_cast<uint16_t>(method);
    w->raw = 0;
    w->crc = 0;
    w->stored_bytes = 0;
    w->input_bytes = 0;
    const int32_t pos = Position(w->file);
    w->local_header_pos = pos < 0 ? 0 : static_cast<uint32_t>(pos);

    // The variable parts follow the 46 fixed bytes in the order name, extra field, comment. A name
    // of 3 bytes with nothing else takes 49.
    w->central_size = CENTRAL_HEADER_SIZE + name_len + global_extra_size + comment_len;
    w->central_record = static_cast<uint8_t*>(Malloc_32(ZIP_WRITE_TAG, w->central_size));
    if (!w->central_record)
        return ZIP_INTERNAL_ERROR;
    uint8_t* c = w->central_record;
    Put32(c, SIG_CENTRAL);
    Put16(c + 4, VERSION_MADE_BY);
    Put16(c + 6, VERSION_NEEDED);
    Put16(c + 8, w->flag);
    Put16(c + 10, w->method);
    // One 32-bit write fills two neighbouring fields, the time in the low half and the date in the
    // high half.
    Put32(c + 12, w->dos_time);
    Put16(c + 28, name_len);
    Put16(c + 30, global_extra_size);
    Put16(c + 32, comment_len);
    Put16(c + 34, 0);
    // The internal attributes field is only two bytes wide, so this write runs over the first two
    // bytes of the external attributes at 38. The next line must come after it, or it would wipe
    // their low half.
    Put32(c + CENTRAL_INTERNAL_OFFSET, info ? info->internal_attributes : 0);
    Put32(c + 38, info ? info->external_attributes : 0);
    Put32(c + 42, w->local_header_pos - w->bytes_before);
    std::memcpy(c + CENTRAL_HEADER_SIZE, name, name_len);
    if (global_extra_size)
        std::memcpy(c + CENTRAL_HEADER_SIZE + name_len, global_extra, global_extra_size);
    if (comment_len)
        std::memcpy(c + CENTRAL_HEADER_SIZE + name_len + global_extra_size, comment, comment_len);

    // The checksum and sizes are not known yet and stay zero until Zip_close_file patches them.
    uint8_t local[LOCAL_HEADER_SIZE] = {};
    Put32(local, SIG_LOCAL);
    Put16(local + 4, VERSION_NEEDED);
    Put16(local + 6, w->flag);
    Put16(local + 8, w->method);
    Put32(local + 10, w->dos_time);
    Put16(local + 26, name_len);
    Put16(local + 28, local_extra_size);
    if (!Write_all(w->file, local, sizeof local) || !Write_all(w->file, name, name_len) ||
        !Write_all(w->file, local_extra, local_extra_size)) {
        Free_32(ZIP_WRITE_TAG, w->central_record);
        w->central_record = nullptr;
        return ZIP_ERRNO;
    }
    w->buffered = 0;
    if (w->method == ZIP_DEFLATED) {
        w->stream = static_cast<ZIP_DEFLATE_STATE*>(Malloc_32(ZIP_WRITE_TAG, sizeof(ZIP_DEFLATE_STATE)));
        if (!w->stream) {
            Free_32(ZIP_WRITE_TAG, w->central_record);
            w->central_record = nullptr;
            return ZIP_INTERNAL_ERROR;
        }
        // The negative window size makes zlib emit raw deflate data, as ZIP requires. A failure
        // returns zlib's own code, so callers can meet values from outside the ZIP_* set.
        const int err = deflateInit2(&w->stream->zs, level, Z_DEFLATED, -WINDOW_BITS, MEM_LEVEL, Z_DEFAULT_STRATEGY);
        if (err != Z_OK) {
            End_stream(w);
            Free_32(ZIP_WRITE_TAG, w->central_record);
            w->central_record = nullptr;
            return err;
        }
        w->stream_ready = 1;
    }
    // Set last, so a failure above leaves no half-prepared member for Zip_close_file to work on.
    w->member_open = 1;
    return ZIP_OK;
}

// May be called any number of times for a member. The checksum and input_bytes cover the data
// before compression. Success does not mean the bytes are in the file: they may wait in the buffer
// or inside zlib until the member is closed.
int32_t Zip_write(ZIP_WRITER* w, const void* data, uint32_t length)
{
    if (!w || !w->member_open)
        return ZIP_PARAM_ERROR;
    if (length == 0)
        return ZIP_OK;
    w->crc = static_cast<uint32_t>(crc32(w->crc, static_cast<const Bytef*>(data), length));
    w->input_bytes += length;
    if (!w->stream) {
        const auto* p = static_cast<const uint8_t*>(data);
        while (length > 0) {
            // Only a full buffer is written out, so many small writes become few large ones.
            if (w->buffered == ZIP_WRITE_BUFFER && Flush_buffer(w) != ZIP_OK)
                return ZIP_ERRNO;
            const uint32_t take = length < ZIP_WRITE_BUFFER - w->buffered ? length : ZIP_WRITE_BUFFER - w->buffered;
            std::memcpy(w->buffer + w->buffered, p, take);
            w->buffered += take;
            w->stored_bytes += take;
            p += take;
            length -= take;
        }
        return ZIP_OK;
    }
    z_stream& zs = w->stream->zs;
    zs.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(data));
    zs.avail_in = length;
    while (zs.avail_in > 0) {
        // Room is made before deflate runs, since with no output space it could make no progress.
        // The drop in avail_out then tells how many bytes it produced.
        if (w->buffered == ZIP_WRITE_BUFFER && Flush_buffer(w) != ZIP_OK)
            return ZIP_ERRNO;
        zs.next_out = w->buffer + w->buffered;
        zs.avail_out = ZIP_WRITE_BUFFER - w->buffered;
        const uInt before = zs.avail_out;
        const int err = deflate(&zs, Z_NO_FLUSH);
        w->buffered += before - zs.avail_out;
        if (err != Z_OK)
            return err;
    }
    return ZIP_OK;
}

int32_t Zip_close_file(ZIP_WRITER* w)
{
    if (!w || !w->member_open)
        return ZIP_PARAM_ERROR;
    int32_t err = ZIP_OK;
    uint32_t compressed = w->stored_bytes;
    bool text = false;
    if (w->stream) {
        z_stream& zs = w->stream->zs;
        zs.avail_in = 0;
        // zlib may hold back more output than the buffer takes, so Z_FINISH is repeated, with a
        // flush whenever the buffer is full, until Z_STREAM_END. Z_OK and Z_BUF_ERROR only mean
        // that it needs another turn.
        for (;;) {
            if (w->buffered == ZIP_WRITE_BUFFER && Flush_buffer(w) != ZIP_OK) {
                err = ZIP_ERRNO;
                break;
            }
            zs.next_out = w->buffer + w->buffered;
            zs.avail_out = ZIP_WRITE_BUFFER - w->buffered;
            const uInt before = zs.avail_out;
            const int r = deflate(&zs, Z_FINISH);
            w->buffered += before - zs.avail_out;
            if (r == Z_STREAM_END)
                break;
            if (r != Z_OK && r != Z_BUF_ERROR) {
                err = r;
                break;
            }
        }
        compressed = static_cast<uint32_t>(zs.total_out);
        text = zs.data_type == Z_TEXT;
    }
    // The last part-filled buffer must be written before the position is taken below, and
    // total_out had to be read before End_stream frees the stream.
    if (Flush_buffer(w) != ZIP_OK && err == ZIP_OK)
        err = ZIP_ERRNO;
    End_stream(w);
    uint8_t* c = w->central_record;
    Put32(c + CENTRAL_CRC_OFFSET, w->crc);
    Put32(c + CENTRAL_CRC_OFFSET + 4, compressed);
    Put32(c + CENTRAL_CRC_OFFSET + 8, w->input_bytes);
    if (text)
        Put32(c + CENTRAL_INTERNAL_OFFSET, 1);
    if (err == ZIP_OK)
        err = Append_central(w, c, w->central_size);
    Free_32(ZIP_WRITE_TAG, c);
    w->central_record = nullptr;
    if (err == ZIP_OK) {
        // For a local header at 100 the twelve bytes go to 114 to 125. The position is then
        // restored, as the next header would otherwise land on this member's data.
        const int32_t here = Position(w->file);
        uint8_t patch[12];
        Put32(patch, w->crc);
        Put32(patch + 4, compressed);
        Put32(patch + 8, w->input_bytes);
        if (here < 0 ||
            File_seek(w->file, static_cast<int32_t>(w->local_header_pos) + LOCAL_CRC_OFFSET, FILE_SEEK_SET) < 0 ||
            !Write_all(w->file, patch, sizeof patch) || File_seek(w->file, here, FILE_SEEK_SET) < 0)
            err = ZIP_ERRNO;
    }
    ++w->members;
    w->member_open = 0;
    return err;
}

// Ends an open member, then writes the central directory, the end record and the comment. The
// writer is freed and its file closed even when an error is returned, so w is gone either way.
int32_t Zip_close(ZIP_WRITER* w, const char* comment)
{
    if (!w)
        return ZIP_PARAM_ERROR;
    int32_t err = w->member_open ? Zip_close_file(w) : ZIP_OK;
    // The central directory begins where the last member ended, so this must be read before any
    // block is written.
    const int32_t pos = Position(w->file);
    const uint32_t central_pos = pos < 0 ? 0 : static_cast<uint32_t>(pos);
    uint32_t central_size = 0;
    for (const ZIP_CD_BLOCK* b = w->first_block; b; b = b->next) {
        if (err == ZIP_OK && !Write_all(w->file, b->data, b->used_bytes))
            err = ZIP_ERRNO;
        central_size += b->used_bytes;
    }
    Free_blocks(w);
    const uint32_t comment_len = comment ? static_cast<uint32_t>(std::strlen(comment)) : 0;
    uint8_t end[END_RECORD_SIZE] = {};
    Put32(end, SIG_END);
    // The two counts are the members on this disk and in total, equal because the archive is a
    // single file.
    Put16(end + 8, w->members);
    Put16(end + 10, w->members);
    Put32(end + 12, central_size);
    Put32(end + 16, central_pos - w->bytes_before);
    Put16(end + 20, comment_len);
    // After an error in the steps above no end record is written, and the first error is the one
    // returned.
    if (err == ZIP_OK && (!Write_all(w->file, end, sizeof end) || !Write_all(w->file, comment, comment_len)))
        err = ZIP_ERRNO;
    if (File_close(w->file) != 0 && err == ZIP_OK)
        err = ZIP_ERRNO;
    Free_32(ZIP_WRITE_TAG, w);
    return err;
}
