// ZIP archive writer: creates an archive through the file interface (flash/fileio.h) and adds
// members to it, each deflated as raw deflate by zlib (or stored), with its CRC-32.  The central
// directory grows in memory in a chain of fixed blocks until the archive is closed; the local
// header of each member is patched with its CRC-32 and sizes when the member is closed.
//
// Zip_open with ZIP_OPEN_CREATE (or a missing or empty file) starts an archive; without the
// opening bits an existing archive is extended: its central directory is read into the chain and
// new members overwrite it and the end record.  The file is cut where Zip_close ends, so nothing
// of an older, longer end stays behind.  The build tools make their built-in archives with it.
//
// Records are little-endian; a value too large for its field is written as all 0xFF bytes.
#pragma once
#include <cstdint>

#include "flash/fileio.h"
#include "kernel/datetime.h"

// Opening modes.
constexpr int32_t ZIP_OPEN_CREATE = 0x01;   // start a new archive (an existing file is truncated)
constexpr int32_t ZIP_OPEN_APPEND = 0x02;   // the archive follows the existing contents of the file

constexpr int32_t ZIP_WRITE_BUFFER = 16384;   // compressed output passes through this buffer
constexpr int32_t ZIP_CD_BLOCK_DATA = 4080;   // data bytes of one central directory block
constexpr int32_t ZIP_DEFAULT_LEVEL = -1;     // zlib's default compression level

// What the caller gives for a new member: its date (the DOS word is computed from the calendar
// fields when it is 0) and its attributes.
struct ZIP_FILE_INFO {
    FILE_DATE date;
    uint32_t internal_attributes;
    uint32_t external_attributes;
};

struct ZIP_CD_BLOCK {
    ZIP_CD_BLOCK* next;
    uint32_t free_bytes;
    uint32_t used_bytes;
    uint8_t data[ZIP_CD_BLOCK_DATA];
};

struct ZIP_DEFLATE_STATE;   // the zlib stream of the open member (flash/zipwrite.cpp)

// One archive being written.
struct ZIP_WRITER {
    FILE_HANDLE file;
    ZIP_CD_BLOCK* first_block;
    ZIP_CD_BLOCK* last_block;
    uint8_t member_open;
    ZIP_DEFLATE_STATE* stream;       // the member's deflate stream, null for a stored member
    uint8_t stream_ready;
    uint32_t buffered;               // bytes waiting in the write buffer
    uint32_t local_header_pos;       // file position of the open member's local header
    uint8_t* central_record;         // the open member's central record under construction
    uint32_t central_size;
    uint16_t flag;                   // the member's general flag
    uint16_t method;
    uint8_t raw;
    uint32_t dos_time;
    uint32_t crc;                    // running CRC-32 of the open member
    uint32_t stored_bytes;           // bytes copied into a stored member
    uint32_t input_bytes;            // uncompressed bytes of the open member
    uint32_t start_pos;
    uint32_t bytes_before;           // bytes before the archive in the file
    uint32_t members;
    char* comment;                   // the archive comment read from an existing archive, or null
    uint8_t buffer[ZIP_WRITE_BUFFER];
};

// Opens the archive (modes above; 0 extends an existing archive or starts one in a missing or
// empty file): the writer, or null when the file cannot be opened or holds data that is not an
// archive.  *comment (when given) receives the archive comment read, or null; the writer owns it.
ZIP_WRITER* Zip_open(FILE_PATH path, int32_t mode, const char** comment);
ZIP_WRITER* Zip_open2(FILE_PATH path, int32_t mode);
// Opens a member: method ZIP_STORED or ZIP_DEFLATED (flash/unzip.h), level -1 to 9; a raw member
// takes its data as it is (already compressed) and its sizes and CRC-32 at close.  0, or a
// ZIP_RESULT (-102 bad argument, -1 a failed write, -104 no memory) or a zlib code.
int32_t Zip_open_new_file(ZIP_WRITER* w, const char* name, const ZIP_FILE_INFO* info, const void* local_extra,
                          uint16_t local_extra_size, const void* global_extra, uint16_t global_extra_size,
                          const char* comment, int32_t method, int32_t level, int32_t raw, int32_t window_bits,
                          int32_t mem_level, int32_t strategy, uint16_t version_made_by, uint16_t base_flag);
// Window bits -15, memory level 8, strategy 0, version made by 0, base flag 0.
int32_t Zip_open_new_file_raw(ZIP_WRITER* w, const char* name, const ZIP_FILE_INFO* info, const void* local_extra,
                              uint16_t local_extra_size, const void* global_extra, uint16_t global_extra_size,
                              const char* comment, int32_t method, int32_t level, int32_t raw);
// Version made by 0, base flag 0.
int32_t Zip_open_new_file_full(ZIP_WRITER* w, const char* name, const ZIP_FILE_INFO* info, const void* local_extra,
                               uint16_t local_extra_size, const void* global_extra, uint16_t global_extra_size,
                               const char* comment, int32_t method, int32_t level, int32_t raw, int32_t window_bits,
                               int32_t mem_level, int32_t strategy);
// Not raw, otherwise as the raw form.
int32_t Zip_open_new_file_plain(ZIP_WRITER* w, const char* name, const ZIP_FILE_INFO* info, const void* local_extra,
                                uint16_t local_extra_size, const void* global_extra, uint16_t global_extra_size,
                                const char* comment, int32_t method, int32_t level);
// Adds data to the open member; a member would reach 4 GiB (no ZIP64 here): -102.
int32_t Zip_write(ZIP_WRITER* w, const void* data, uint32_t length);
// Closes the member; the sizes and CRC-32 given are used for raw members only.
int32_t Zip_close_file_raw(ZIP_WRITER* w, uint32_t uncompressed_size, uint32_t crc);
int32_t Zip_close_file(ZIP_WRITER* w);
// Closes the open member, writes the central directory and the end record (with `comment`, or
// the comment read at opening when null), cuts the file there, closes it and frees the writer
// (always).
int32_t Zip_close(ZIP_WRITER* w, const char* comment);

// Adding files (flash/zipadd.cpp).  Driver flags: the opening bits above, and these.
constexpr int32_t ZIP_ADD_LAST_NAME = 0x04;   // store each file under its last name component only
constexpr int32_t ZIP_ADD_REPORT = 0x08;      // report each added name on the console
constexpr int32_t ZIP_TREE_DEPTH = 5;         // open directories of a walk at most
constexpr int32_t ZIP_COPY_BUFFER = 16384;

// The file's time and attributes: 'F', 'D' or 0 (missing).
int32_t Zip_file_info(FILE_PATH path, ZIP_FILE_INFO* info);
// Adds one file or directory, stored under `name`: 0 or a result; the counts grow.
int32_t Zip_add_file(ZIP_WRITER* w, const char* path, const char* name, int32_t flags, uint8_t* buffer,
                     int32_t buffer_size, int32_t* dirs, int32_t* files);
// Adds every entry below `source_dir` (ending in a separator) whose path there matches the
// pattern.  Symbolic links are not followed and the archive's own file is not added.
int32_t Zip_add_tree(const char* archive, const char* pattern, const char* source_dir, int32_t flags, int32_t* dirs,
                     int32_t* files);
// Adds the NUL-separated names (ending with an empty one) below `base_dir`; a name that leaves
// the base directory (a ".." level, a symbolic link) is refused.
int32_t Zip_add_list(const char* archive, const char* names, const char* base_dir, int32_t flags, int32_t* dirs,
                     int32_t* files);

// One-shot zlib compression of a whole buffer (a zlib stream with its header) at `level`:
// zlib's result; *dest_len holds the room on entry and the length written on return.
int32_t Zlib_compress(uint8_t* dest, uint32_t* dest_len, const uint8_t* source, uint32_t source_len, int32_t level);
