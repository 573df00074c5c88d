// ZIP archive reader.  Reads archives on disk or in memory (the built-in "&:edf.zip" and
// "&:lng.zip") through the file interface: members stored (method 0), deflated (8, inflated by
// zlib as raw deflate) or passed through raw (12), checked with CRC-32.  Going to the first and
// next member takes an optional wildcard pattern (kernel/wildcard.h); members that do not match
// are skipped.  Every length and offset read from an archive is checked against the file's size.
#pragma once
#include <cstdint>

#include "flash/fileio.h"
#include "kernel/datetime.h"

// ZIP_RESULT codes.
constexpr int32_t ZIP_OK = 0;
constexpr int32_t ZIP_ERRNO = -1;           // a file read, write or seek failed
constexpr int32_t ZIP_END_OF_LIST = -100;   // no (further) matching entry, or no member open
constexpr int32_t ZIP_USER_QUIT = -101;     // the progress step asked to stop
constexpr int32_t ZIP_PARAM_ERROR = -102;   // bad argument, archive cannot be opened
constexpr int32_t ZIP_BAD_ZIPFILE = -103;   // wrong signature, local header not matching
constexpr int32_t ZIP_INTERNAL_ERROR = -104; // out of memory, member loop overran
constexpr int32_t ZIP_CRC_ERROR = -105;     // CRC-32 mismatch at the end of a member
constexpr int32_t ZIP_CREATE_ERROR = -106;  // output cannot be created, or is not allowed
constexpr int32_t ZIP_TOO_LARGE = -107;     // the archive unpacks to more than a folder may take

// Compression methods.
constexpr uint32_t ZIP_STORED = 0;
constexpr uint32_t ZIP_DEFLATED = 8;
constexpr uint32_t ZIP_RAW_METHOD = 12;

constexpr uint32_t ZIP_FLAG_ENCRYPTED = 0x0001;
constexpr uint32_t ZIP_FLAG_DESCRIPTOR = 0x0008;   // sizes and CRC in a trailing descriptor

constexpr int32_t ZIP_NAME_MAX = 260;           // characters of a member name the reader keeps
constexpr int32_t ZIP_READ_BUFFER = 16384;      // bytes of member data read at a time
constexpr int32_t ZIP_LIST_TEXT_SIZE = 528;     // the listing text: 527 characters and a NUL

// The information about one member.
struct ZIP_ENTRY_INFO {
    uint32_t version;             // version made by (high byte: host system)
    uint32_t version_needed;
    uint32_t flag;
    uint32_t compression_method;
    FILE_DATE time;               // DOS date and time as stored, local seconds, calendar
    uint32_t crc;
    uint32_t compressed_size;
    uint32_t uncompressed_size;
    uint32_t size_filename;
    uint32_t size_file_extra;
    uint32_t size_file_comment;
    uint32_t disk_num_start;
    uint32_t internal_fa;
    uint32_t external_fa;
};

struct ZIP_MEMBER_READER;   // the state of the member being read (flash/unzip.cpp)

// Listing states.
constexpr uint8_t ZIP_LIST_ENTRIES = 0;
constexpr uint8_t ZIP_LIST_HEADER = 1;
constexpr uint8_t ZIP_LIST_TRAILER = 2;

// Listing counters: the DOS listing counts directories, files and bytes; the verbose listing
// members, uncompressed and compressed bytes.
constexpr int ZIP_COUNT_DIRS = 0;
constexpr int ZIP_COUNT_FILES = 1;
constexpr int ZIP_COUNT_BYTES = 2;
constexpr int ZIP_COUNT_MEMBERS = 0;
constexpr int ZIP_COUNT_UNCOMPRESSED = 1;
constexpr int ZIP_COUNT_COMPRESSED = 2;

// One open archive.
struct ZIP_READER {
    FILE_HANDLE file;
    uint32_t bytes_before;        // bytes in front of the archive in the file
    uint32_t entry_index;         // index of the current entry
    uint64_t list_count[3];       // listing counters
    uint8_t list_state;           // ZIP_LIST_*
    uint32_t central_pos;         // the current entry's central record (archive-relative)
    uint8_t entry_valid;          // the current entry is valid
    uint32_t end_pos;             // position of the end record in the file
    uint32_t central_size;
    uint32_t central_offset;
    char list_text[ZIP_LIST_TEXT_SIZE];   // the listing text
    int32_t list_pos;                     // its write position
    uint32_t entry_count;
    uint32_t comment_len;         // archive comment
    ZIP_ENTRY_INFO info;          // the current entry
    uint32_t local_offset;        // its local header (archive-relative)
    ZIP_MEMBER_READER* member;    // the open member, or null
    int64_t file_size;            // bytes of the file
    // What extraction to disk has written from this archive so far (flash/unzipx.h bounds it).
    int64_t written_bytes;
    int32_t written_members;
};

// A remembered entry.
struct ZIP_POS {
    uint32_t central_pos;
    uint32_t entry_index;
};

// The end record of an archive, as the reader finds it (the writer extends archives from it).
struct ZIP_END_RECORD {
    int64_t pos;                  // position in the file
    uint16_t disk;
    uint16_t central_disk;
    uint16_t entries_here;
    uint16_t entries;
    uint32_t central_size;
    uint32_t central_offset;
    uint16_t comment_len;
};
// Finds and reads the end record of the open file of `file_size` bytes (searching back over at
// most its last 0xFFFF bytes): 0, or -1 when there is none.
int32_t Zip_read_end_record(FILE_HANDLE file, int64_t file_size, ZIP_END_RECORD* end);

// Opens the archive and goes to its first entry: the reader, or null when the file cannot be
// opened or holds no valid end record (within its last 0xFFFF bytes, not at offset 0, one disk,
// consistent counts).
ZIP_READER* Unzip_open(FILE_PATH archive);
// Closes an open member, the file, and frees the reader: 0, or -102 for none.
int32_t Unzip_close(ZIP_READER* r);
// Goes to the first (next) entry whose name matches the pattern (any entry for none): 0, or
// -100 when there is none (the current entry is then invalid), or the error of a bad record.
int32_t Unzip_first_file(ZIP_READER* r, const char* pattern);
int32_t Unzip_next_file(ZIP_READER* r, const char* pattern);
// The current entry's information and, for each buffer given, its name (terminated when shorter
// than the buffer, else cut to the buffer without terminator), extra field and comment.
int32_t unzGetCurrentFileInfo(ZIP_READER* r, ZIP_ENTRY_INFO* info, char* name, uint32_t name_size,
                              void* extra, uint32_t extra_size, char* comment,
                              uint32_t comment_size);
// Starts reading the current entry after checking its local header against the central record
// (-103 on a mismatch or a member that runs past the file).  Method 12 is always read raw.
int32_t Unzip_open_member(ZIP_READER* r, int32_t* method, int32_t* level, int32_t raw);
// Bytes delivered, 0 at the end of the member, negative on error (-1 read error, zlib codes: -3
// bad data, -5 data cut short).
int32_t Unzip_read_member(ZIP_READER* r, void* buffer, uint32_t length);
// Ends the member: 0; -105 when all of it was read (not raw) and the CRC-32 differs; -102 for
// none open.
int32_t Unzip_close_member(ZIP_READER* r);
// The first entry matching the pattern: 0 and its information, else -102 and the info zeroed.
int32_t Unzip_find_info(FILE_PATH archive, const char* pattern, ZIP_ENTRY_INFO* info);
// Remember and return to an entry.
int32_t Unzip_get_pos(ZIP_READER* r, ZIP_POS* pos);
int32_t Unzip_goto_pos(ZIP_READER* r, const ZIP_POS* pos);
// The current entry's central position (0 when none); moving to a central position (the entry
// index then counts as the entry count).
uint32_t Unzip_get_offset(ZIP_READER* r);
int32_t Unzip_set_offset(ZIP_READER* r, uint32_t central_pos);
// Uncompressed bytes delivered from the open member; 1 when it is used up (-102 for none open).
int32_t Unzip_tell(ZIP_READER* r);
int32_t Unzip_eof(ZIP_READER* r);
// Reads the open member's local extra field; its unread size for a null buffer.
int32_t Unzip_local_extra(ZIP_READER* r, void* buffer, uint32_t length);
// Reads the archive comment (terminated when there is room): bytes read, or -1.
int32_t Unzip_global_comment(ZIP_READER* r, char* buffer, uint32_t size);

// Inflates one complete zlib (gzip) stream: zlib's result; *dest_len receives the length.
int32_t Zlib_uncompress(uint8_t* dest, uint32_t* dest_len, const uint8_t* source,
                        uint32_t source_len);
int32_t Zlib_uncompress_gzip(uint8_t* dest, uint32_t* dest_len, const uint8_t* source,
                             uint32_t source_len);
