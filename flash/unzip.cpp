/*
 * Opens a ZIP archive, walks its central directory and delivers the data of one member at a time,
 * stored or inflated through zlib. Opening locates the end record and works out how far the
 * archive is shifted within its file; every later read adds that shift. A walk, position or offset
 * call selects the current entry in the ZIP_READER, a member is opened from that entry, then read
 * in pieces and closed, which is when its checksum is judged. File access goes through one
 * bounds-checked read that seeks each time, so calls may be mixed freely. Two buffer-to-buffer
 * zlib helpers stand apart from the archive reader.
 */
#include "flash/unzip.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "host/host_console.h"
#include "kernel/util.h"
#include "kernel/wildcard.h"

struct ZIP_MEMBER_READER {
    uint8_t* read_buffer;         // ZIP_READ_BUFFER bytes of member data
    // Stored and raw members use next_in and avail_in as well, as the cursor into read_buffer;
    // only deflated members that are not read raw set up the inflate state.
    z_stream stream;
    // Archive-relative means that bytes_before of the ZIP_READER must be added to get the place in
    // the file.
    uint32_t pos_in_archive;      // the next member byte to read (archive-relative)
    uint8_t stream_initialised;
    uint32_t local_extra_offset;  // the local extra field (archive-relative)
    uint32_t local_extra_size;
    uint32_t local_extra_pos;
    uint32_t crc32;               // of the data delivered
    uint32_t crc32_wait;          // expected
    // Compressed bytes not yet taken from the file. Bytes waiting in read_buffer are no longer
    // counted here but in stream.avail_in.
    uint32_t rest_compressed;
    uint32_t rest_uncompressed;
    uint32_t total_out;           // uncompressed bytes delivered
    uint32_t method;
    uint8_t raw;
};

namespace {
constexpr uint32_t SIG_END = 0x06054B50;
constexpr uint32_t SIG_CENTRAL = 0x02014B50;
constexpr uint32_t SIG_LOCAL = 0x04034B50;
constexpr int32_t END_RECORD_SIZE = 22;
constexpr int32_t CENTRAL_RECORD_SIZE = 46;
constexpr int32_t LOCAL_HEADER_SIZE = 30;
constexpr int64_t END_SEARCH_MAX = 0xFFFF;   // the end record lies within this many last bytes
constexpr int32_t END_SEARCH_STEP = 1024;
// The 4 bytes above the step make neighbouring reads overlap, so a signature that straddles a step
// boundary is seen whole in one of them.
constexpr int32_t END_SEARCH_READ = END_SEARCH_STEP + 4;
// zlib takes a negative window size as raw deflate without header or trailer, which is how ZIP
// members are stored; adding 16 makes it expect a gzip wrapper instead.
constexpr int32_t RAW_DEFLATE_BITS = -MAX_WBITS;
constexpr int32_t ZLIB_BITS = MAX_WBITS;
constexpr int32_t GZIP_BITS = MAX_WBITS + 16;
constexpr uint8_t ZIP_ALLOC_TAG = 0;

// ZIP numbers are little-endian: the bytes 34 12 give 0x1234. Assembling them bytewise works at
// odd addresses and on any host byte order.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads exactly n bytes at an absolute file position: 0, or -1 when they lie (partly) beyond the
// file or the read fails.
int32_t Read_at(const ZIP_READER* r, int64_t pos, void* buffer, uint32_t n)
{
    // The sum is made in 64 bits, so large offsets taken from the archive cannot wrap around and
    // pass the check.
    if (pos < 0 || pos + static_cast<int64_t>(n) > r->file_size)
        return ZIP_ERRNO;
    if (n == 0)
        return ZIP_OK;
    // A position that does not survive the cast to int32_t no longer equals pos and ends here as
    // an error.
    if (File_seek(r->file, static_cast<int32_t>(pos), FILE_SEEK_SET) != pos)
        return ZIP_ERRNO;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    // File_read may deliver less than asked, so it is repeated until all n bytes are in; no
    // progress counts as failure.
    while (done < n) {
        const int32_t got = File_read(r->file, out + done, static_cast<int32_t>(n - done));
        if (got <= 0)
            return ZIP_ERRNO;
        done += static_cast<uint32_t>(got);
    }
    return ZIP_OK;
}

// Reads `n` bytes of a variable field at `pos` into a buffer of `size` bytes: the part that
// fits.  With terminate, a field shorter than the buffer is terminated.
int32_t Read_field(const ZIP_READER* r, int64_t pos, uint32_t n, void* buffer, uint32_t size,
                   bool terminate)
{
    if (!buffer || size == 0)
        return ZIP_OK;
    // A field of size bytes or more fills the buffer completely and gets no terminator, so a
    // caller needing a string must offer more room than the field or terminate it itself.
    const uint32_t take = n < size ? n : size;
    if (Read_at(r, pos, buffer, take) != ZIP_OK)
        return ZIP_ERRNO;
    if (terminate && n < size)
        static_cast<char*>(buffer)[n] = '\0';
    return ZIP_OK;
}

// Reads the central record at the reader's central position into `info` and the buffers given.
int32_t Read_entry(ZIP_READER* r, ZIP_ENTRY_INFO* info, uint32_t* local_offset, char* name,
                   uint32_t name_size, void* extra, uint32_t extra_size, char* comment,
                   uint32_t comment_size)
{
    const int64_t pos = static_cast<int64_t>(r->bytes_before) + r->central_pos;
    uint8_t h[CENTRAL_RECORD_SIZE];
    if (Read_at(r, pos, h, sizeof h) != ZIP_OK)
        return ZIP_ERRNO;
    if (Get32(h) != SIG_CENTRAL)
        return ZIP_BAD_ZIPFILE;
    // The record is collected in a local copy and handed out only after all fields were read;
    // after a failure *info and *local_offset keep their former values, though the text buffers
    // may already be partly filled.
    ZIP_ENTRY_INFO e{};
    e.version = Get16(h + 4);
    e.version_needed = Get16(h + 6);
    e.flag = Get16(h + 8);
    e.compression_method = Get16(h + 10);
    e.time.dos = Get32(h + 12);
    Dos_time_unpack(&e.time);
    e.crc = Get32(h + 16);
    e.compressed_size = Get32(h + 20);
    e.uncompressed_size = Get32(h + 24);
    e.size_filename = Get16(h + 28);
    e.size_file_extra = Get16(h + 30);
    e.size_file_comment = Get16(h + 32);
    e.disk_num_start = Get16(h + 34);
    e.internal_fa = Get16(h + 36);
    e.external_fa = Get32(h + 38);
    const uint32_t local = Get32(h + 42);

    int64_t at = pos + CENTRAL_RECORD_SIZE;
    if (Read_field(r, at, e.size_filename, name, name_size, true) != ZIP_OK)
        return ZIP_ERRNO;
    // The step uses the stated length, not the number of bytes that fitted, so a shortened name
    // does not shift the extra field or the comment.
    at += e.size_filename;
    if (Read_field(r, at, e.size_file_extra, extra, extra_size, false) != ZIP_OK)
        return ZIP_ERRNO;
    at += e.size_file_extra;
    if (Read_field(r, at, e.size_file_comment, comment, comment_size, true) != ZIP_OK)
        return ZIP_ERRNO;
    if (info)
        *info = e;
    if (local_offset)
        *local_offset = local;
    return ZIP_OK;
}

// Reads the current entry into the reader with its name; the name goes to `name`
// (ZIP_NAME_MAX + 1 bytes), always terminated.
int32_t Read_current(ZIP_READER* r, char* name)
{
    name[0] = '\0';
    // One byte less than the buffer holds is offered, which leaves the last byte for the
    // terminator set below; longer names are cut to ZIP_NAME_MAX characters.
    const int32_t err = Read_entry(r, &r->info, &r->local_offset, name, ZIP_NAME_MAX, nullptr, 0,
                                   nullptr, 0);
    name[ZIP_NAME_MAX] = '\0';
    // This flag guards r->info: after a failed read info still describes an earlier entry, and the
    // other methods refuse to use it.
    r->entry_valid = err == ZIP_OK ? 1 : 0;
    return err;
}

// A null pattern accepts every name.
bool Matches(const char* pattern, const char* name)
{
    return !pattern || Wildcard_match(pattern, name) == WILD_MATCH;
}

void Free_member(ZIP_MEMBER_READER* m)
{
    // inflateEnd is due only after a successful inflateInit2; stored and raw members, and one
    // whose initialisation failed, have nothing to release there.
    if (m->stream_initialised)
        inflateEnd(&m->stream);
    Free_32(ZIP_ALLOC_TAG, m->read_buffer);
    Free_32(ZIP_ALLOC_TAG, m);
}

// Finds the end record: its position, or -1.  Searches back from the end in steps, each reading
// at most END_SEARCH_READ bytes; the hit nearest the end wins.
int64_t Find_end_record(const ZIP_READER* r)
{
    const int64_t size = r->file_size;
    const int64_t max_back = size < END_SEARCH_MAX ? size : END_SEARCH_MAX;
    uint8_t buf[END_SEARCH_READ];
    int64_t back = 4;
    while (back < max_back) {
        // With a file of 5000 bytes, back goes 4, 1028, 2052 and so on; the reads of 1028 bytes
        // start at 3972 and then 2948, sharing 4 bytes. The last step is cut to max_back. A file
        // of 4 bytes or less is never searched.
        back = back + END_SEARCH_STEP > max_back ? max_back : back + END_SEARCH_STEP;
        const int64_t read_pos = size - back;
        const uint32_t read_size =
            static_cast<uint32_t>(back < END_SEARCH_READ ? back : END_SEARCH_READ);
        if (Read_at(r, read_pos, buf, read_size) != ZIP_OK)
            return -1;
        // Scanning downwards makes the last signature in the block win, which matters when the
        // same four bytes also occur earlier in the data.
        for (int64_t i = static_cast<int64_t>(read_size) - 4; i >= 0; --i)
            if (Get32(buf + i) == SIG_END)
                return read_pos + i;
    }
    return -1;
}

// On entry *dest_len is the capacity of dest, on success the number of bytes produced; after an
// error it is unchanged. The whole input must be present, since inflate is called just once with
// Z_FINISH.
int32_t Inflate_whole(uint8_t* dest, uint32_t* dest_len, const uint8_t* source,
                      uint32_t source_len, int32_t window_bits)
{
    if (!dest || !dest_len || !source)
        return Z_STREAM_ERROR;
    z_stream s;
    // Zeroed allocator fields make zlib use its own default memory functions.
    std::memset(&s, 0, sizeof s);
    s.next_in = const_cast<Bytef*>(source);
    s.avail_in = source_len;
    s.next_out = dest;
    s.avail_out = *dest_len;
    char text[64];
    int err = inflateInit2(&s, window_bits);
    if (err != Z_OK) {
        std::snprintf(text, sizeof text, "init err = %d", err);
        Host_debug_output(text);
        return err;
    }
    err = inflate(&s, Z_FINISH);
    if (err == Z_STREAM_END) {
        *dest_len = static_cast<uint32_t>(s.total_out);
        return inflateEnd(&s);
    }
    const bool input_left = s.avail_in > 0;
    inflateEnd(&s);
    if (err == Z_NEED_DICT || (err == Z_BUF_ERROR && input_left)) {
        std::snprintf(text, sizeof text, "err1=%d\n", err);
        Host_debug_output(text);
        return Z_DATA_ERROR;
    }
    // A stream that ends early is never a success: Z_OK here means the input ran out.
    return err == Z_OK ? Z_BUF_ERROR : err;
}
}

int32_t Zip_read_end_record(FILE_HANDLE file, int64_t file_size, ZIP_END_RECORD* end)
{
    // Only file and file_size are filled in, because the search and Read_at need nothing else of a
    // reader. *end is written only on success.
    ZIP_READER probe{};
    probe.file = file;
    probe.file_size = file_size;
    const int64_t pos = file_size > 0 ? Find_end_record(&probe) : -1;
    uint8_t e[END_RECORD_SIZE];
    if (pos < 0 || Read_at(&probe, pos, e, sizeof e) != ZIP_OK)
        return ZIP_ERRNO;
    end->pos = pos;
    end->disk = Get16(e + 4);
    end->central_disk = Get16(e + 6);
    end->entries_here = Get16(e + 8);
    end->entries = Get16(e + 10);
    end->central_size = Get32(e + 12);
    end->central_offset = Get32(e + 16);
    end->comment_len = Get16(e + 20);
    return ZIP_OK;
}

// On success the reader owns the file handle until Unzip_close; each failure path closes it and
// gives null. The first entry is already current on return. An archive without entries opens too,
// but has no valid entry.
ZIP_READER* Unzip_open(FILE_PATH archive)
{
    if (archive.none())
        return nullptr;
    const FILE_HANDLE h = File_open_mode(archive, FILE_RDONLY | FILE_BINARY);
    if (h == FILE_NO_HANDLE)
        return nullptr;
    auto* r = static_cast<ZIP_READER*>(Malloc_32(ZIP_ALLOC_TAG, sizeof(ZIP_READER)));
    if (!r) {
        File_close(h);
        return nullptr;
    }
    std::memset(r, 0, sizeof *r);
    r->file = h;
    r->file_size = File_seek(h, 0, FILE_SEEK_END);

    ZIP_END_RECORD e{};
    bool ok = r->file_size > 0 && Zip_read_end_record(h, r->file_size, &e) == ZIP_OK && e.pos > 0;
    if (ok) {
        r->central_size = e.central_size;
        r->central_offset = e.central_offset;
        r->comment_len = e.comment_len;
        const int64_t central_end = static_cast<int64_t>(r->central_offset) + r->central_size;
        // Only archives in a single volume are accepted, and the directory must end at or before
        // the end record, so the difference taken below cannot be negative.
        ok = e.disk == 0 && e.central_disk == 0 && e.entries_here == e.entries && e.pos >= central_end;
        if (ok) {
            r->entry_count = e.entries;
            r->end_pos = static_cast<uint32_t>(e.pos);
            // Data may precede the archive in the file. With a directory at offset 1000, size 200,
            // and the end record at 1500, bytes_before is 300, and a member stated at offset 0
            // really starts at 300.
            r->bytes_before = static_cast<uint32_t>(e.pos - central_end);
        }
    }
    if (!ok) {
        File_close(h);
        Free_32(ZIP_ALLOC_TAG, r);
        return nullptr;
    }
    Unzip_first_file(r, nullptr);
    return r;
}

int32_t Unzip_close(ZIP_READER* r)
{
    if (!r)
        return ZIP_PARAM_ERROR;
    // The member must go first, as its buffers hang on the reader; its checksum result is dropped
    // here. Call Unzip_close_member beforehand to learn it.
    if (r->member)
        Unzip_close_member(r);
    File_close(r->file);
    Free_32(ZIP_ALLOC_TAG, r);
    return ZIP_OK;
}

// Restarts the walk and stops at the first matching entry. A member already open is not disturbed,
// since it keeps its own position and sizes.
int32_t Unzip_first_file(ZIP_READER* r, const char* pattern)
{
    if (!r)
        return ZIP_PARAM_ERROR;
    r->central_pos = r->central_offset;
    r->entry_index = 0;
    std::memset(r->list_count, 0, sizeof r->list_count);
    r->list_state = ZIP_LIST_ENTRIES;
    r->list_text[0] = '\0';
    r->list_pos = 0;
    r->entry_valid = 0;
    if (r->entry_count == 0)
        return ZIP_END_OF_LIST;
    char name[ZIP_NAME_MAX + 1];
    const int32_t err = Read_current(r, name);
    if (err == ZIP_OK && !Matches(pattern, name))
        return Unzip_next_file(r, pattern);
    return err;
}

int32_t Unzip_next_file(ZIP_READER* r, const char* pattern)
{
    if (!r)
        return ZIP_PARAM_ERROR;
    char name[ZIP_NAME_MAX + 1];
    // The loop needs a valid current entry because the next record is found from its lengths. A
    // failed read clears entry_valid, so the following call reports the end instead of walking on
    // from stale lengths.
    while (r->entry_valid && r->entry_index + 1 < r->entry_count) {
        // Records have no links; the next starts after the fixed part and three variable fields.
        // From 1000 with a 10-byte name, no extra field and a 4-byte comment, it is 1060.
        const uint64_t next = static_cast<uint64_t>(r->central_pos) + CENTRAL_RECORD_SIZE +
                              r->info.size_filename + r->info.size_file_extra +
                              r->info.size_file_comment;
        if (next > UINT32_MAX) {
            r->entry_valid = 0;
            return ZIP_BAD_ZIPFILE;
        }
        r->central_pos = static_cast<uint32_t>(next);
        ++r->entry_index;
        const int32_t err = Read_current(r, name);
        if (err != ZIP_OK || Matches(pattern, name))
            return err;
    }
    r->entry_index = r->entry_count;
    r->entry_valid = 0;
    return ZIP_END_OF_LIST;
}

// Reads the record again from the file, as the reader keeps neither extra field nor comment. Null
// buffers are skipped. Name and comment are terminated only when shorter than their buffers.
int32_t unzGetCurrentFileInfo(ZIP_READER* r, ZIP_ENTRY_INFO* info, char* name, uint32_t name_size,
                              void* extra, uint32_t extra_size, char* comment,
                              uint32_t comment_size)
{
    if (!r)
        return ZIP_PARAM_ERROR;
    if (!r->entry_valid)
        return ZIP_END_OF_LIST;
    return Read_entry(r, info, nullptr, name, name_size, extra, extra_size, comment, comment_size);
}

// Checks the local header against the central record of the current entry before allocating
// anything. r->member is set last, so after a failure no member is open, not even one that was
// open before.
int32_t Unzip_open_member(ZIP_READER* r, int32_t* method, int32_t* level, int32_t raw)
{
    if (!r || !r->entry_valid)
        return ZIP_PARAM_ERROR;
    if (r->member)
        Unzip_close_member(r);

    const ZIP_ENTRY_INFO& e = r->info;
    const int64_t local = static_cast<int64_t>(r->bytes_before) + r->local_offset;
    uint8_t h[LOCAL_HEADER_SIZE];
    if (Read_at(r, local, h, sizeof h) != ZIP_OK)
        return ZIP_ERRNO;
    const uint16_t local_flag = Get16(h + 6);
    const uint16_t local_method = Get16(h + 8);
    const bool descriptor = (local_flag & ZIP_FLAG_DESCRIPTOR) != 0;
    const uint16_t name_len = Get16(h + 26);
    const uint16_t extra_len = Get16(h + 28);
    bool ok = Get32(h) == SIG_LOCAL && local_method == e.compression_method &&
              (local_method == ZIP_STORED || local_method == ZIP_DEFLATED ||
               local_method == ZIP_RAW_METHOD) &&
              name_len == e.size_filename;
    // With a data descriptor the local header need not carry the checksum and sizes, as they
    // follow the data, so just the central values are used.
    if (ok && !descriptor)
        ok = Get32(h + 14) == e.crc && Get32(h + 18) == e.compressed_size &&
             Get32(h + 22) == e.uncompressed_size;
    const bool read_raw = raw != 0 || e.compression_method == ZIP_RAW_METHOD;
    // The data must lie within the file, and a stored member holds exactly its bytes.
    const int64_t data = static_cast<int64_t>(r->local_offset) + LOCAL_HEADER_SIZE + name_len +
                         extra_len;
    // The upper limit on data is needed because pos_in_archive holds only 32 bits.
    if (ok)
        ok = r->bytes_before + data + e.compressed_size <= r->file_size && data <= UINT32_MAX;
    if (ok && e.compression_method == ZIP_STORED && !read_raw)
        ok = e.compressed_size == e.uncompressed_size;
    if (!ok)
        return ZIP_BAD_ZIPFILE;

    auto* m = static_cast<ZIP_MEMBER_READER*>(Malloc_32(ZIP_ALLOC_TAG, sizeof(ZIP_MEMBER_READER)));
    uint8_t* buffer = static_cast<uint8_t*>(Malloc_32(ZIP_ALLOC_TAG, ZIP_READ_BUFFER));
    if (!m || !buffer) {
        Free_32(ZIP_ALLOC_TAG, m);
        Free_32(ZIP_ALLOC_TAG, buffer);
        return ZIP_INTERNAL_ERROR;
    }
    std::memset(m, 0, sizeof *m);
    m->read_buffer = buffer;
    if (method)
        *method = static_cast<int32_t>(e.compression_method);
    if (level) {
        // Bits 1 and 2 of the flags tell which deflate setting the packer used; it is mapped to a
        // level for information only. A flag value of 0x0A, masked to 2, gives 9.
        switch (e.flag & 0x06) {
        case 2: *level = 9; break;
        case 4: *level = 2; break;
        case 6: *level = 1; break;
        default: *level = 6; break;
        }
    }
    m->method = e.compression_method;
    m->raw = read_raw ? 1 : 0;
    if (m->method == ZIP_DEFLATED && !m->raw) {
        const int err = inflateInit2(&m->stream, RAW_DEFLATE_BITS);
        if (err != Z_OK) {
            Free_member(m);
            return err;
        }
        m->stream_initialised = 1;
    }
    m->crc32_wait = e.crc;
    m->rest_compressed = e.compressed_size;
    m->rest_uncompressed = e.uncompressed_size;
    m->pos_in_archive = static_cast<uint32_t>(data);
    m->local_extra_offset = static_cast<uint32_t>(r->local_offset + LOCAL_HEADER_SIZE + name_len);
    m->local_extra_size = extra_len;
    r->member = m;
    return ZIP_OK;
}

// Delivers up to length bytes and continues where the last call stopped; 0 means that nothing is
// left. An error code replaces the count even if earlier passes of the loop already filled part of
// the buffer.
int32_t Unzip_read_member(ZIP_READER* r, void* buffer, uint32_t length)
{
    if (!r || !r->member)
        return ZIP_PARAM_ERROR;
    ZIP_MEMBER_READER* m = r->member;
    if (!m->read_buffer)
        return ZIP_END_OF_LIST;
    if (length == 0 || !buffer)
        return 0;
    // The count is returned as int32_t, so a single call may not deliver more than that can hold.
    if (length > static_cast<uint32_t>(INT32_MAX))
        length = INT32_MAX;
    uint32_t room = length;
    if (!m->raw) {
        // Capping room here means inflate can never produce more than the stated size, so the
        // subtraction from rest_uncompressed below cannot wrap. With 30 bytes left, a request for
        // 100 gets 30.
        if (room > m->rest_uncompressed)
            room = m->rest_uncompressed;
    } else {
        // A raw read delivers the compressed bytes, so the limit is what is still in the file plus
        // what waits in read_buffer.
        const uint64_t left = static_cast<uint64_t>(m->rest_compressed) + m->stream.avail_in;
        if (room > left)
            room = static_cast<uint32_t>(left);
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t delivered = 0;
    while (delivered < room) {
        // The buffer is refilled only when fully consumed, since next_in points into it and unread
        // input would be overwritten.
        if (m->stream.avail_in == 0 && m->rest_compressed > 0) {
            const uint32_t chunk = m->rest_compressed < static_cast<uint32_t>(ZIP_READ_BUFFER)
                                       ? m->rest_compressed
                                       : static_cast<uint32_t>(ZIP_READ_BUFFER);
            if (Read_at(r, static_cast<int64_t>(r->bytes_before) + m->pos_in_archive,
                        m->read_buffer, chunk) != ZIP_OK)
                return ZIP_ERRNO;
            m->pos_in_archive += chunk;
            m->rest_compressed -= chunk;
            m->stream.next_in = m->read_buffer;
            m->stream.avail_in = chunk;
        }
        if (m->method == ZIP_STORED || m->raw) {
            if (m->stream.avail_in == 0)
                break;
            uint32_t n = room - delivered;
            if (n > m->stream.avail_in)
                n = m->stream.avail_in;
            std::memcpy(out + delivered, m->stream.next_in, n);
            m->crc32 = static_cast<uint32_t>(crc32(m->crc32, out + delivered, n));
            m->stream.next_in += n;
            m->stream.avail_in -= n;
            // Raw data can be longer than the uncompressed size, so the subtraction stops at 0
            // instead of wrapping.
            m->rest_uncompressed -= n < m->rest_uncompressed ? n : m->rest_uncompressed;
            m->total_out += n;
            delivered += n;
            continue;
        }
        m->stream.next_out = out + delivered;
        m->stream.avail_out = room - delivered;
        // When the compressed data runs out too early, inflate can make no progress and reports
        // Z_BUF_ERROR, which leaves through the check below rather than looping forever.
        int err = inflate(&m->stream, Z_SYNC_FLUSH);
        if (err >= 0 && m->stream.msg)
            err = Z_DATA_ERROR;
        const uint32_t produced = room - delivered - m->stream.avail_out;
        m->crc32 = static_cast<uint32_t>(crc32(m->crc32, out + delivered, produced));
        m->rest_uncompressed -= produced;
        m->total_out += produced;
        delivered += produced;
        if (err == Z_STREAM_END)
            // The stream must end exactly where the stated size does.
            return m->rest_uncompressed == 0 ? static_cast<int32_t>(delivered) : Z_DATA_ERROR;
        if (err != Z_OK)
            return err;
    }
    return static_cast<int32_t>(delivered);
}

int32_t Unzip_close_member(ZIP_READER* r)
{
    if (!r || !r->member)
        return ZIP_PARAM_ERROR;
    ZIP_MEMBER_READER* m = r->member;
    int32_t result = ZIP_OK;
    // The checksum can be judged only when all data was delivered; closing after a partial read
    // gives ZIP_OK. Raw reads are exempt because their running checksum covers compressed bytes.
    // An empty member passes unread when its stated checksum is 0.
    if (m->rest_uncompressed == 0 && !m->raw && m->crc32 != m->crc32_wait)
        result = ZIP_CRC_ERROR;
    Free_member(m);
    r->member = nullptr;
    return result;
}

// Opens the archive just for this query and closes it again. Every failure, including no matching
// name, gives ZIP_PARAM_ERROR and a zeroed *info.
int32_t Unzip_find_info(FILE_PATH archive, const char* pattern, ZIP_ENTRY_INFO* info)
{
    ZIP_ENTRY_INFO found{};
    int32_t result = ZIP_PARAM_ERROR;
    if (ZIP_READER* r = Unzip_open(archive)) {
        if (Unzip_first_file(r, pattern) == ZIP_OK &&
            unzGetCurrentFileInfo(r, &found, nullptr, 0, nullptr, 0, nullptr, 0) == ZIP_OK)
            result = ZIP_OK;
        Unzip_close(r);
    }
    if (result != ZIP_OK)
        found = ZIP_ENTRY_INFO{};
    if (info)
        *info = found;
    return result;
}

int32_t Unzip_get_pos(ZIP_READER* r, ZIP_POS* pos)
{
    if (!r || !pos)
        return ZIP_PARAM_ERROR;
    if (!r->entry_valid)
        return ZIP_END_OF_LIST;
    pos->central_pos = r->central_pos;
    pos->entry_index = r->entry_index;
    return ZIP_OK;
}

// The position must come from Unzip_get_pos on the same archive. Since the index is restored along
// with the offset, Unzip_next_file can go on from there.
int32_t Unzip_goto_pos(ZIP_READER* r, const ZIP_POS* pos)
{
    if (!r || !pos)
        return ZIP_PARAM_ERROR;
    r->central_pos = pos->central_pos;
    r->entry_index = pos->entry_index;
    char name[ZIP_NAME_MAX + 1];
    return Read_current(r, name);
}

uint32_t Unzip_get_offset(ZIP_READER* r)
{
    if (!r || !r->entry_valid || r->entry_index == r->entry_count)
        return 0;
    return r->central_pos;
}

int32_t Unzip_set_offset(ZIP_READER* r, uint32_t central_pos)
{
    if (!r)
        return ZIP_PARAM_ERROR;
    r->central_pos = central_pos;
    // An offset alone does not tell the entry's index, so it is set to the count. The entry can be
    // queried and opened, but Unzip_next_file then reports the end of the list and
    // Unzip_get_offset gives 0.
    r->entry_index = r->entry_count;
    char name[ZIP_NAME_MAX + 1];
    return Read_current(r, name);
}

int32_t Unzip_tell(ZIP_READER* r)
{
    if (!r || !r->member)
        return ZIP_PARAM_ERROR;
    // The mask keeps the sign bit clear: a total of 0x80000005 is reported as 5.
    return static_cast<int32_t>(r->member->total_out & INT32_MAX);
}

int32_t Unzip_eof(ZIP_READER* r)
{
    if (!r || !r->member)
        return ZIP_PARAM_ERROR;
    return r->member->rest_uncompressed == 0 ? 1 : 0;
}

// Without a buffer it tells how many bytes remain; with one it copies and advances. A 20-byte
// field read in pieces of 12 gives 12, 8, then 0. Reading the member's data is not affected.
int32_t Unzip_local_extra(ZIP_READER* r, void* buffer, uint32_t length)
{
    if (!r || !r->member)
        return ZIP_PARAM_ERROR;
    ZIP_MEMBER_READER* m = r->member;
    const uint32_t left = m->local_extra_size - m->local_extra_pos;
    if (!buffer)
        return static_cast<int32_t>(left);
    const uint32_t n = length < left ? length : left;
    const int64_t pos =
        static_cast<int64_t>(r->bytes_before) + m->local_extra_offset + m->local_extra_pos;
    if (Read_at(r, pos, buffer, n) != ZIP_OK)
        return ZIP_ERRNO;
    m->local_extra_pos += n;
    return static_cast<int32_t>(n);
}

// Returns the bytes copied. The text is terminated only if the comment is shorter than size, so a
// comment that fills the buffer exactly has no terminator.
int32_t Unzip_global_comment(ZIP_READER* r, char* buffer, uint32_t size)
{
    if (!r || !buffer)
        return ZIP_PARAM_ERROR;
    const uint32_t n = r->comment_len < size ? r->comment_len : size;
    if (Read_at(r, static_cast<int64_t>(r->end_pos) + END_RECORD_SIZE, buffer, n) != ZIP_OK)
        return ZIP_ERRNO;
    if (n < size)
        buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

// Expects a complete zlib stream, header and trailing check value included; a gzip stream needs
// the sibling below.
int32_t Zlib_uncompress(uint8_t* dest, uint32_t* dest_len, const uint8_t* source,
                        uint32_t source_len)
{
    return Inflate_whole(dest, dest_len, source, source_len, ZLIB_BITS);
}

int32_t Zlib_uncompress_gzip(uint8_t* dest, uint32_t* dest_len, const uint8_t* source,
                             uint32_t source_len)
{
    return Inflate_whole(dest, dest_len, source, source_len, GZIP_BITS);
}
