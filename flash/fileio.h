// The file interface: every subsystem opens, reads, writes, seeks and closes files through these
// calls, over disk files and over in-memory files (flash/memfile.h) alike.
//
// Handles (FILE_HANDLE): a value below 10000 (and -1) is a host descriptor; 10000 and above is an
// open in-memory file of the handle table.  Any other value fails with errno 9 (EBADF).
//
// Open flags keep the values of the controller's run-time library; without FILE_BINARY a file is
// in text mode, on disk exactly as in memory: reading turns each CR LF into LF (a read that ends
// on the CR of a pair leaves it out, the LF follows) and a ^Z (0x1A) ends the text; writing turns
// each LF into CR LF.  So files written here are byte for byte those the controller writes.
//
// Failures return -1 (or null) and set errno: 2 ENOENT, 9 EBADF, 22 EINVAL, 28 ENOSPC, and the
// host's own codes for disk files.  Paths accept "\" as "/".
#pragma once
#include <cstdint>

#include "flash/memfile.h"

using FILE_HANDLE = int32_t;

constexpr FILE_HANDLE FILE_NO_HANDLE = -1;
constexpr int32_t FILE_HOST_HANDLE_LIMIT = MEM_HANDLE_BASE;   // host descriptors lie below

// Open flags.
constexpr int32_t FILE_RDONLY = 0x0000;
constexpr int32_t FILE_WRONLY = 0x0001;
constexpr int32_t FILE_RDWR = 0x0002;
constexpr int32_t FILE_ACCESS_MASK = 0x0003;
constexpr int32_t FILE_APPEND = 0x0008;
constexpr int32_t FILE_CREAT = 0x0100;
constexpr int32_t FILE_TRUNC = 0x0200;
constexpr int32_t FILE_EXCL = 0x0400;
constexpr int32_t FILE_BINARY = 0x8000;

// Create permissions.
constexpr int32_t FILE_PERM_READ = 0x100;
constexpr int32_t FILE_PERM_WRITE = 0x080;
constexpr int32_t FILE_PERM_RW = FILE_PERM_READ | FILE_PERM_WRITE;

// Seek origins.
constexpr int32_t FILE_SEEK_SET = 0;
constexpr int32_t FILE_SEEK_CUR = 1;
constexpr int32_t FILE_SEEK_END = 2;

// The text-mode end-of-file character.
constexpr char FILE_CTRL_Z = 0x1A;

// File type codes of File_mode_bits.
constexpr uint8_t FILE_TYPE_FILE = 'F';
constexpr uint8_t FILE_TYPE_DIR = 'D';
constexpr uint8_t FILE_TYPE_RO_FILE = 'f';
constexpr uint8_t FILE_TYPE_RO_DIR = 'd';

// Host attributes as the controller keeps them (extracted files get these).
constexpr uint32_t FILE_ATTR_READONLY = 0x01;
constexpr uint32_t FILE_ATTR_HIDDEN = 0x02;
constexpr uint32_t FILE_ATTR_SYSTEM = 0x04;
constexpr uint32_t FILE_ATTR_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTR_ARCHIVE = 0x20;

constexpr int32_t FILE_PATH_MAX = 260;   // characters of a controller path

// A disk path or an in-memory file record, wherever the interface takes a file by name.  A path
// that begins "&:" names a registered record (flash/memfile.h).
struct FILE_PATH {
    const char* path = nullptr;
    MEM_FILE* mem = nullptr;
    FILE_PATH(const char* p) : path(p) {}   // NOLINT: paths convert implicitly
    FILE_PATH(MEM_FILE* m) : mem(m) {}      // NOLINT: records convert implicitly
    FILE_PATH(decltype(nullptr)) {}         // NOLINT: none
    bool none() const { return !path && !mem; }
};

// The in-memory record the argument stands for, or null for a disk path (or none).
MEM_FILE* File_mem_of(FILE_PATH where);
// True when the argument stands for an in-memory file (a record, or a path beginning "&:").
bool File_is_mem(FILE_PATH where);
// A printable name: the path, or the record's name.
const char* File_name_of(FILE_PATH where);

// Opens a disk file or an in-memory file: the handle, or -1.  An in-memory open rewinds the
// record, takes binary from the flags and empties it with FILE_TRUNC; it keeps the data otherwise.
// An "&:" path that names no record fails with errno 2.
FILE_HANDLE File_open(FILE_PATH where, int32_t flags, int32_t permission);
// File_open with the create permission derived from the access: read-write 0x180, write-only
// 0x80, else 0x100; 0 without FILE_CREAT.
FILE_HANDLE File_open_mode(FILE_PATH where, int32_t flags);
// File_open with FILE_CREAT (and FILE_TRUNC) added and permission 0x180.
FILE_HANDLE File_create(FILE_PATH where, int32_t flags);
FILE_HANDLE File_create_trunc(FILE_PATH where, int32_t flags);
// Writes a whole binary file of `length` bytes: a disk file through the host's whole-file
// replacement (the old file stays as it was unless every byte got to the disk), an in-memory
// file emptied and filled.  The bytes written, or -1.
int32_t File_replace(const char* path, const void* data, int32_t length);

// Bytes read (after text conversion), 0 at the end, -1 on error.
int32_t File_read(FILE_HANDLE h, void* dst, int32_t count);
// Source bytes consumed (an LF written as CR LF counts once), -1 on error.  A strict in-memory
// file that fills up keeps what fitted and fails with errno 28; a cut one returns the count that
// fitted and records the cut (MEM_CUT_DONE).
int32_t File_write(FILE_HANDLE h, const void* src, int32_t count);
// The host close result; 0 for an in-memory file.
int32_t File_close(FILE_HANDLE h);
// New position or -1.  An in-memory file may be positioned at 0..capacity; a failed seek keeps
// the out-of-range position, and reads and writes fail until a good seek.
int32_t File_seek(FILE_HANDLE h, int32_t offset, int32_t origin);
// Seeks to an absolute position, first extending a shorter file with zero bytes: position or -1.
int32_t File_seek_extend(FILE_HANDLE h, int32_t position);
// Sets a disk file's size (zero bytes added): the new end position, or -1.
int32_t File_set_size(FILE_HANDLE h, int32_t size);

// Converts [start, end) in place: each CR LF becomes LF, a CR at the end is dropped when
// `following` (the byte after end) is LF, and a ^Z ends the text.  Returns the bytes kept.
int32_t Text_crlf_to_lf(char* start, char* end, char following);

// Deletes a file, read-only ones too: 0, else the errno value (-1 when errno is 0).
int32_t File_unlink(const char* path);
// Renames a file; an existing target is not replaced.  0 or -1.
int32_t File_rename(const char* old_path, const char* new_path);
// Renames a disk file over `new_path`, replacing a file there in one step (the last step of a
// whole-file replacement): 0, or -1 with errno set.
int32_t File_rename_over(const char* old_path, const char* new_path);
// 'F', 'D', 'f' (read-only file), 'd' (read-only directory) or 0 when the path does not exist.
uint8_t File_mode_bits(const char* path);
// Gives an existing disk file the host attributes (only read-only has a meaning here, and not for
// directories): 0 or -1.
int32_t File_set_attributes(const char* path, uint32_t attributes);
// Creates the directory and every missing parent: 0; -1 when a file is in the way or the path is
// longer than FILE_PATH_MAX; else the errno of the failed creation.
int32_t Dir_make_path(const char* path);
// True when a level of the path after its first base_len characters exists and is a symbolic
// link (the levels below an extraction's destination are checked so that none is followed).
bool File_has_link_below(const char* path, int32_t base_len);
// True when both paths name one existing disk file (through links or different spellings).
bool File_same(const char* a, const char* b);
// Removes an empty directory: 0, else the errno value (-1 when errno is 0).
int32_t Dir_remove(const char* path);
// The current directory into buffer (size bytes): buffer, or null.
char* Dir_getcwd(char* buffer, int32_t size);

int32_t File_errno();
void File_set_errno(int32_t code);

// Forgets the text-mode state of the disk files opened through File_open (program start, tests).
void File_io_reset();
