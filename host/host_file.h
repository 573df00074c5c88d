// Host files and directories: descriptors of the PC's disk files, their paths, and directory
// listings.  Paths are the host's own ("/" separated).  A failure returns -1 (or null) and leaves
// the host's error number in errno, so callers report the codes they always did; calls that the
// host interrupts by a signal are repeated.
#pragma once
#include <cstddef>
#include <cstdint>

// While a folder is reached by descriptor on the calling thread (host/host_beneath.h), the calls
// below resolve a path inside it level by level from the folder's descriptor and never follow a
// symbolic link there (Host_file_stat then reports a link as a link).
//
// Open flags of Host_file_open (one access mode, any of the others).
constexpr uint32_t HOST_OPEN_READ = 0x00;
constexpr uint32_t HOST_OPEN_WRITE = 0x01;
constexpr uint32_t HOST_OPEN_READ_WRITE = 0x02;
constexpr uint32_t HOST_OPEN_ACCESS_MASK = 0x03;
constexpr uint32_t HOST_OPEN_APPEND = 0x04;
constexpr uint32_t HOST_OPEN_CREATE = 0x08;
constexpr uint32_t HOST_OPEN_TRUNCATE = 0x10;
constexpr uint32_t HOST_OPEN_EXCLUSIVE = 0x20;   // with HOST_OPEN_CREATE: fail when it exists

// Seek origins of Host_file_seek.
constexpr int HOST_SEEK_SET = 0;
constexpr int HOST_SEEK_CUR = 1;
constexpr int HOST_SEEK_END = 2;

// Opens a file: the descriptor (0 or more), or -1.  `mode` gives a created file's permission
// bits (HOST_MODE_* of host/host_filestat.h, less the host's mask).  The descriptor is not
// handed on to started programs.
int Host_file_open(const char* path, uint32_t flags, uint32_t mode);
// Bytes read into dst (at most count), 0 at the end, -1 on error.
int64_t Host_file_read(int fd, void* dst, size_t count);
// Reads until count bytes are in or the file ends: the bytes read, -1 on a read error.
int64_t Host_file_read_full(int fd, void* dst, size_t count);
// Writes all count bytes unless the host fails: the bytes written (fewer when it failed on the
// way), or -1 when none could be.
int64_t Host_file_write(int fd, const void* src, size_t count);
// Moves the position (HOST_SEEK_* origin): the new position, or -1.
int64_t Host_file_seek(int fd, int64_t offset, int origin);
// 0, or -1.
int Host_file_close(int fd);
// Sets the file's size, adding zero bytes or dropping its tail: 0, or -1.
int Host_file_truncate(int fd, int64_t size);

// Whole-file replacement.  A file the program rewrites whole is written to a temporary file in
// the target's folder, flushed to the disk and renamed over the target only once the last byte
// is in; until then, and after any failure or an interruption of the process, the target stays
// exactly as it was.  The temporary file is named after the target, "<target>.NNNNNN~" (six
// digits), and its writer holds a lock on it while it exists, so that one left behind by an
// interrupted process can be told from one that is being written (Host_file_replace_clean).  A target reached through a symbolic link is replaced at the link's file;
// an existing target keeps its permission bits, a new one gets `mode` less the host's mask.
// Begin, write any number of times, then commit (or abort); the record aborts what it holds when
// it goes out of scope.  Every call keeps the host's error number of a failure in errno.
constexpr size_t HOST_REPLACE_PATH_SIZE = 4096;
struct HOST_FILE_REPLACE {
    int fd = -1;
    bool failed = false;                      // a write failed: commit refuses
    char target[HOST_REPLACE_PATH_SIZE] = {};
    char temp[HOST_REPLACE_PATH_SIZE] = {};
    HOST_FILE_REPLACE() = default;
    HOST_FILE_REPLACE(const HOST_FILE_REPLACE&) = delete;
    HOST_FILE_REPLACE& operator=(const HOST_FILE_REPLACE&) = delete;
    ~HOST_FILE_REPLACE();
};
// Creates the temporary file for `path`: 0, or -1 (nothing created).
int Host_file_replace_begin(HOST_FILE_REPLACE* r, const char* path, uint32_t mode);
// Appends count bytes to the new content: 0 when all were written, else -1 (the replacement
// has failed and only abort is left).
int Host_file_replace_write(HOST_FILE_REPLACE* r, const void* src, size_t count);
// Flushes the new content to the disk and renames it over the target: 0, or -1 with the target
// unchanged and the temporary file removed.
int Host_file_replace_commit(HOST_FILE_REPLACE* r);
// Drops an unfinished replacement: the temporary file is closed and removed.
void Host_file_replace_abort(HOST_FILE_REPLACE* r);
// The whole content in one call: 0, or -1 with the target unchanged.
int Host_file_replace(const char* path, const void* data, size_t size, uint32_t mode);
// Whether a file of this name (no folder) is one the program itself replaces whole.
using HOST_REPLACE_OWN = bool (*)(const char* name);
// Removes the temporary files of replacements that were interrupted (the process ended before
// its commit or abort) from `folder`: regular files named "<name>.NNNNNN~" that no writer holds,
// where `own` says that <name> is a file the program replaces.  A file of that form is no proof
// that the program made it (a user may name a file so), hence the caller's list of its own
// files.  Other files, and temporaries of replacements still being written, are left alone.
// Returns how many were removed, -1 when the folder cannot be listed.
int Host_file_replace_clean(const char* folder, HOST_REPLACE_OWN own);

// Deletes a file (not a directory): 0, or -1.
int Host_file_remove(const char* path);
// Renames a file or directory, replacing an existing target as the host does: 0, or -1.
int Host_file_rename(const char* old_path, const char* new_path);

// Creates one directory (every permission the host's mask allows): 0, or -1.
int Host_dir_make(const char* path);
// Removes an empty directory: 0, or -1.
int Host_dir_remove(const char* path);
// The process's current directory into buffer (size bytes): buffer, or null.
char* Host_dir_current(char* buffer, size_t size);
// Makes path the process's current directory: 0, or -1 (the current directory unchanged).
int Host_dir_change(const char* path);

// A directory listing: Host_dir_open, Host_dir_read until it gives 0, Host_dir_close.  The
// entries "." and ".." come like any others, in the host's order.
struct HOST_DIR;
// The listing of a directory, or null (errno ENOENT, ENOTDIR, EACCES, ...).
HOST_DIR* Host_dir_open(const char* path);
// 1 and the next entry: its name (cut to name_size - 1 characters, always terminated) and
// whether it is a directory (a symbolic link is not, wherever it points); 0 after the last entry;
// -1 when the host fails to read on (errno set).
int Host_dir_read(HOST_DIR* dir, char* name, size_t name_size, bool* is_dir);
// Ends the listing: 0, or -1 (errno EBADF for none).
int Host_dir_close(HOST_DIR* dir);
// The descriptor of the listed folder, for calls on its entries by name (-1 for no listing).
// The entries so reached are those of the folder that was opened, whatever its path has become
// meanwhile, and their names are not resolved again level by level.
int Host_dir_fd(HOST_DIR* dir);

// The program's own output files: its standard output and error where they are regular files (a
// redirection into a file of a folder the program lists).  Such a file is the program's own,
// never one of the user's.  They are looked at once for a whole listing.
constexpr int HOST_OWN_OUTPUTS = 2;
struct HOST_OWN_OUTPUT {
    int count = 0;                              // of them regular files
    uint64_t device[HOST_OWN_OUTPUTS] = {};
    uint64_t inode[HOST_OWN_OUTPUTS] = {};
};
void Host_own_output_find(HOST_OWN_OUTPUT* own);
// Whether the entry Host_dir_read gave last is one of them (a link to one of them too, outside a
// held folder: there a link is followed as every host call follows it).  Nothing is looked at
// when the program writes into no file; a regular file is looked at only when the listing gives
// it the file number of one of them (then its device decides).
bool Host_dir_last_is_own_output(HOST_DIR* dir, const HOST_OWN_OUTPUT* own);
