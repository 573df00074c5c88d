// ZIP archive writer: creates an archive through the file interface (flash/fileio.h) and adds
// members to it, each deflated as raw deflate by zlib (or stored), with its CRC-32.  The central
// directory grows in memory in a chain of fixed blocks until the archive is closed; the local
// header of each member is patched with its CRC-32 and sizes when the member is closed.
//
// This is the writer's form for new archives: Zip_open with ZIP_OPEN_CREATE (or a missing or
// empty file) starts an archive; adding members to an archive already on disk is refused (null).
// The build tools make their built-in archives with it.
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
    uint8_t buffer[ZIP_WRITE_BUFFER];
};

// Opens (creates) the archive: the writer, or null when the file cannot be created or already
// holds data to add to (not supported by this form).
ZIP_WRITER* Zip_open2(FILE_PATH path, int32_t mode);
// Opens a member: method ZIP_STORED or ZIP_DEFLATED (flash/unzip.h), level -1 to 9.  0, or a
// ZIP_RESULT (-102 bad argument, -1 a failed write, -104 no memory) or a zlib code.
int32_t Zip_open_new_file_plain(ZIP_WRITER* w, const char* name, const ZIP_FILE_INFO* info, const void* local_extra,
                                uint16_t local_extra_size, const void* global_extra, uint16_t global_extra_size,
                                const char* comment, int32_t method, int32_t level);
int32_t Zip_write(ZIP_WRITER* w, const void* data, uint32_t length);
int32_t Zip_close_file(ZIP_WRITER* w);
// Closes the open member, writes the central directory and the end record, closes the file and
// frees the writer (always).
int32_t Zip_close(ZIP_WRITER* w, const char* comment);
