/*
 * Carries out the file interface over two kinds of file: calls on in-memory files go to the record
 * functions, the rest to the host layer. Calls that take a handle look for an open record first,
 * then check the descriptor's range, then its arguments. File_open notes in disk_files whether a
 * descriptor is in text mode; reads, writes and seeks consult that entry, and File_close clears
 * it. Text reads may hold one byte ahead of the reader, so writes and seeks give it back before
 * they touch the host's position. Path calls turn the name into host form in a local buffer first.
 */
#include "flash/fileio.h"
#include "host/host_reset.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/host_file.h"
#include "host/host_filestat.h"

namespace {
// Text-mode state of a host descriptor opened through File_open.  Descriptors opened elsewhere
// (pipes, standard streams) are binary.
struct DISK_FILE {
    uint8_t open;       // opened through File_open
    uint8_t text;       // text mode
    uint8_t ctrl_z;     // a ^Z was read: the text has ended until the next seek
    uint8_t has_peek;   // a byte read ahead (to see what follows a CR) waits to be read
    char peek;
};
// Indexed by host descriptor. A cleared entry makes Disk_state return null, and reads and writes
// then pass the bytes through unconverted.
DISK_FILE disk_files[FILE_HOST_HANDLE_LIMIT] = {};

constexpr int32_t TEXT_WRITE_CHUNK = 4096;   // bytes of converted text written at a time
constexpr int HOST_PATH_SIZE = 4096;         // room for a path handed to the host
constexpr uint32_t MODE_READ_ONLY = HOST_MODE_READ_ALL;
constexpr uint32_t MODE_READ_WRITE = HOST_MODE_READ_ALL | HOST_MODE_WRITE_ALL;

// The -1 serves as a failed count, position or handle alike, since FILE_NO_HANDLE has the same
// value.
int32_t Fail(int code)
{
    errno = code;
    return -1;
}

// Gives a nonzero result even when errno was left at 0, so a failure can't read as success.
// Callers set errno to 0 beforehand to keep an older code out of the result.
int32_t Errno_result() { return errno != 0 ? errno : -1; }

// The path with every "\" as "/", for the host; false (errno ENAMETOOLONG or EINVAL) when it
// does not fit or there is none.
bool Host_path(const char* path, char* out)
{
    if (!path) {
        errno = EINVAL;
        return false;
    }
    size_t n = 0;
    for (; path[n]; ++n) {
        // Keeps the last byte for the terminator: 4095 characters fit, the 4096th fails.
        if (n + 1 >= static_cast<size_t>(HOST_PATH_SIZE)) {
            errno = ENAMETOOLONG;
            return false;
        }
        out[n] = path[n] == '\\' ? '/' : path[n];
    }
    out[n] = '\0';
    return true;
}

// Null for -1, for numbers outside the table and for descriptors that File_open didn't open;
// callers take null as binary.
DISK_FILE* Disk_state(FILE_HANDLE h)
{
    return h >= 0 && h < FILE_HOST_HANDLE_LIMIT && disk_files[h].open ? &disk_files[h] : nullptr;
}

// Gives back a byte read ahead, so the host's position is the reader's again.
void Disk_sync(FILE_HANDLE h, DISK_FILE* df)
{
    if (df && df->has_peek) {
        df->has_peek = 0;
        // The host stands one byte past the reader while a byte is held, so one step back brings
        // both together.
        Host_file_seek(h, -1, HOST_SEEK_CUR);
    }
}

// Reads up to count bytes and converts them in place in dst, so fewer bytes than asked doesn't
// mean the end; only 0 does. Needs count of at least 1, because a held byte is stored without
// looking at count.
int32_t Disk_text_read(FILE_HANDLE h, DISK_FILE* df, char* dst, int32_t count)
{
    if (df->ctrl_z)
        return 0;
    for (;;) {
        int32_t got = 0;
        if (df->has_peek) {
            dst[got++] = df->peek;
            df->has_peek = 0;
        }
        if (got < count) {
            const int64_t r = Host_file_read(h, dst + got, static_cast<size_t>(count - got));
            // With a held byte already in dst, a failed host read isn't reported here: the byte is
            // handed out first.
            if (r < 0 && got == 0)
                return -1;
            if (r > 0)
                got += static_cast<int32_t>(r);
        }
        if (got == 0)
            return 0;
        const void* z = std::memchr(dst, FILE_CTRL_Z, static_cast<size_t>(got));
        char following = 0;
        if (z) {
            const int32_t at = static_cast<int32_t>(static_cast<const char*>(z) - dst);
            df->ctrl_z = 1;
            // With 10 bytes got and the ^Z at index 4, the host steps back 6 bytes. Later reads
            // return 0 through ctrl_z until a seek clears it.
            Host_file_seek(h, -static_cast<int64_t>(got - at), HOST_SEEK_CUR);   // rest on the ^Z
            got = at;
        } else if (dst[got - 1] == '\r') {
            // Whether a final CR belongs to a pair depends on a byte that dst may have no room
            // for. That byte is kept in peek and opens the next round or call, whatever it is.
            char next;
            if (Host_file_read(h, &next, 1) == 1) {
                df->peek = next;
                df->has_peek = 1;
                following = next;
            }
        }
        // For CR LF read with count 1, the first round gets the CR, holds the LF and keeps 0
        // bytes; the second round delivers the LF.
        const int32_t kept = Text_crlf_to_lf(dst, dst + got, following);
        // Only a lone CR before its LF leaves nothing: read on, the LF follows.
        if (kept > 0 || z)
            return kept;
    }
}

// Converts and writes chunk by chunk, counting progress in source bytes, not in the bytes that
// went out.
int32_t Disk_text_write(FILE_HANDLE h, const char* src, int32_t count)
{
    char out[TEXT_WRITE_CHUNK];
    int32_t consumed = 0;
    while (consumed < count) {
        int32_t n = 0;
        int32_t taken = 0;
        // Room for two bytes is required before each character, so a CR LF pair is never split
        // between chunks.
        while (consumed + taken < count && n + 2 <= TEXT_WRITE_CHUNK) {
            const char c = src[consumed + taken++];
            if (c == '\n')
                out[n++] = '\r';
            out[n++] = c;
        }
        const int64_t w = Host_file_write(h, out, static_cast<size_t>(n));
        if (w == n) {
            consumed += taken;
            continue;
        }
        // Count the source bytes whose whole output went out.
        int32_t done = 0;
        // If "a", LF, "b" goes out as 4 bytes and the host takes 2, the "a" ends at 1 and the LF
        // at 3, so one source byte counts. A failed write (-1) counts none.
        for (int32_t o = 0, i = 0; i < taken; ++i) {
            o += src[consumed + i] == '\n' ? 2 : 1;
            if (o > w)
                break;
            done = i + 1;
        }
        consumed += done;
        // Bytes consumed by earlier chunks are reported even when this chunk failed; -1 means that
        // nothing was consumed.
        return consumed > 0 ? consumed : -1;
    }
    return consumed;
}

// The host's open flags for the controller's.
uint32_t Host_open_flags(int32_t flags)
{
    uint32_t f = HOST_OPEN_READ;
    switch (flags & FILE_ACCESS_MASK) {
    case FILE_WRONLY: f = HOST_OPEN_WRITE; break;
    case FILE_RDWR: f = HOST_OPEN_READ_WRITE; break;
    default: break;
    }
    if (flags & FILE_APPEND)
        f |= HOST_OPEN_APPEND;
    if (flags & FILE_CREAT)
        f |= HOST_OPEN_CREATE;
    if (flags & FILE_TRUNC)
        f |= HOST_OPEN_TRUNCATE;
    if (flags & FILE_EXCL)
        f |= HOST_OPEN_EXCLUSIVE;
    return f;
}

int32_t Disk_seek(FILE_HANDLE h, int64_t offset, int origin)
{
    DISK_FILE* df = Disk_state(h);
    // Must come before the seek: an offset from the current position would otherwise start one
    // byte too far.
    Disk_sync(h, df);
    if (df)
        df->ctrl_z = 0;
    const int64_t p = Host_file_seek(h, offset, origin);
    if (p < 0)
        return -1;
    // The host has already moved by now; only the result fails, as the position doesn't fit in 32
    // bits.
    if (p > INT32_MAX)
        return Fail(EOVERFLOW);
    return static_cast<int32_t>(p);
}

// Given a status that doesn't follow links, this is false for a symbolic link, so callers leave
// the mode alone there.
bool Is_regular(const HOST_FILE_STAT& st)
{
    return (st.mode & HOST_MODE_TYPE_MASK) == HOST_MODE_REGULAR;
}

// Lets -1 through to the host call. Callers ask Mem_file_of_handle first, so a number at or above
// the limit that gets here belongs to no open record.
bool Is_bad_handle(FILE_HANDLE h) { return h >= FILE_HOST_HANDLE_LIMIT || h < FILE_NO_HANDLE; }
}

// Null stands both for a disk path and for an "&:" path without a record; File_is_mem tells the
// two apart.
MEM_FILE* File_mem_of(FILE_PATH where)
{
    if (where.mem)
        return where.mem;
    return Is_mem_file_path(where.path) ? Mem_file_find(where.path) : nullptr;
}

bool File_is_mem(FILE_PATH where) { return where.mem || Is_mem_file_path(where.path); }

const char* File_name_of(FILE_PATH where)
{
    if (where.mem)
        return where.mem->name;
    return where.path ? where.path : "";
}

FILE_HANDLE File_open(FILE_PATH where, int32_t flags, int32_t permission)
{
    if (File_is_mem(where)) {
        MEM_FILE* mf = File_mem_of(where);
        if (!mf)
            return Fail(ENOENT);
        return Mem_file_open(mf, flags);
    }
    char path[HOST_PATH_SIZE];
    if (!Host_path(where.path, path))
        return -1;
    const uint32_t mode = (permission & FILE_PERM_WRITE) ? MODE_READ_WRITE : MODE_READ_ONLY;
    const int fd = Host_file_open(path, Host_open_flags(flags), mode);
    if (fd < 0)
        return -1;
    // Such a number would index past disk_files and fall among the in-memory handles. Closing
    // comes before Fail so that errno ends as EMFILE.
    if (fd >= FILE_HOST_HANDLE_LIMIT) {
        Host_file_close(fd);
        return Fail(EMFILE);
    }
    // Overwrites the whole entry, so a reused descriptor number starts with no held byte and no ^Z
    // mark.
    disk_files[fd] = DISK_FILE{1, static_cast<uint8_t>((flags & FILE_BINARY) ? 0 : 1), 0, 0, 0};
    return fd;
}

FILE_HANDLE File_open_mode(FILE_PATH where, int32_t flags)
{
    int32_t permission = 0;
    if (flags & FILE_CREAT) {
        switch (flags & FILE_ACCESS_MASK) {
        case FILE_RDWR: permission = FILE_PERM_RW; break;
        case FILE_WRONLY: permission = FILE_PERM_WRITE; break;
        default: permission = FILE_PERM_READ; break;
        }
    }
    return File_open(where, flags, permission);
}

FILE_HANDLE File_create(FILE_PATH where, int32_t flags)
{
    return File_open(where, flags | FILE_CREAT, FILE_PERM_RW);
}

FILE_HANDLE File_create_trunc(FILE_PATH where, int32_t flags)
{
    return File_open(where, flags | FILE_CREAT | FILE_TRUNC, FILE_PERM_RW);
}

int32_t File_replace(const char* path, const void* data, int32_t length)
{
    if (length < 0 || (!data && length > 0))
        return Fail(EINVAL);
    if (Is_mem_file_path(path)) {
        const FILE_HANDLE h = File_create_trunc(path, FILE_BINARY | FILE_WRONLY);
        if (h == FILE_NO_HANDLE)
            return -1;
        const int32_t w = length > 0 ? File_write(h, data, length) : 0;
        // Closes even after a failed write, so the handle isn't left open. A short count from a
        // record that cuts its data is returned as it is.
        const int32_t closed = File_close(h);
        return w < 0 || closed != 0 ? -1 : w;
    }
    char p[HOST_PATH_SIZE];
    if (!Host_path(path, p))
        return -1;
    if (Host_file_replace(p, data, static_cast<size_t>(length), MODE_READ_WRITE) != 0)
        return -1;
    return length;
}

int32_t File_read(FILE_HANDLE h, void* dst, int32_t count)
{
    // Must precede the range check, which would refuse every in-memory handle.
    if (MEM_FILE* mf = Mem_file_of_handle(h))
        return Mem_file_read(mf, dst, count);
    if (Is_bad_handle(h))
        return Fail(EBADF);
    if (!dst || count < 0)
        return Fail(EINVAL);
    // Also keeps a count of 0 away from Disk_text_read, which could store a held byte in dst.
    if (count == 0)
        return 0;
    DISK_FILE* df = Disk_state(h);
    if (df && df->text)
        return Disk_text_read(h, df, static_cast<char*>(dst), count);
    const int64_t r = Host_file_read(h, dst, static_cast<size_t>(count));
    return r < 0 ? -1 : static_cast<int32_t>(r);
}

int32_t File_write(FILE_HANDLE h, const void* src, int32_t count)
{
    if (MEM_FILE* mf = Mem_file_of_handle(h))
        return Mem_file_write(mf, src, count);
    if (Is_bad_handle(h))
        return Fail(EBADF);
    if (!src || count < 0)
        return Fail(EINVAL);
    if (count == 0)
        return 0;
    DISK_FILE* df = Disk_state(h);
    // Without this the data would land one byte after the place the reader has reached.
    Disk_sync(h, df);
    if (df && df->text)
        return Disk_text_write(h, static_cast<const char*>(src), count);
    const int64_t w = Host_file_write(h, src, static_cast<size_t>(count));
    return w < 0 ? -1 : static_cast<int32_t>(w);
}

int32_t File_close(FILE_HANDLE h)
{
    if (MEM_FILE* mf = Mem_file_of_handle(h))
        return Mem_file_close(mf);
    if (Is_bad_handle(h))
        return Fail(EBADF);
    // Cleared before the host close, since the host may give out the number again afterwards. The
    // handle -1 has no entry to clear.
    if (h >= 0)
        disk_files[h] = DISK_FILE{};
    return Host_file_close(h);
}

int32_t File_seek(FILE_HANDLE h, int32_t offset, int32_t origin)
{
    if (MEM_FILE* mf = Mem_file_of_handle(h))
        return Mem_file_seek(mf, offset, origin);
    if (Is_bad_handle(h))
        return Fail(EBADF);
    int host_origin;
    switch (origin) {
    case FILE_SEEK_SET: host_origin = HOST_SEEK_SET; break;
    case FILE_SEEK_CUR: host_origin = HOST_SEEK_CUR; break;
    case FILE_SEEK_END: host_origin = HOST_SEEK_END; break;
    default: return Fail(EINVAL);
    }
    return Disk_seek(h, offset, host_origin);
}

int32_t File_seek_extend(FILE_HANDLE h, int32_t position)
{
    if (MEM_FILE* mf = Mem_file_of_handle(h))
        return Mem_file_seek_extend(mf, position);
    if (Is_bad_handle(h))
        return Fail(EBADF);
    if (position < 0)
        return Fail(EINVAL);
    // Going to the end yields the current size, and from there the file is either long enough or
    // must grow.
    const int32_t end = Disk_seek(h, 0, HOST_SEEK_END);
    if (end < 0)
        return -1;
    if (end >= position)
        return end > position ? Disk_seek(h, position, HOST_SEEK_SET) : end;
    // For a file of 100 bytes and position 300, the size becomes 300 and the seek to the end
    // returns 300.
    if (Host_file_truncate(h, position) != 0)
        return -1;
    return Disk_seek(h, 0, HOST_SEEK_END);
}

int32_t File_set_size(FILE_HANDLE h, int32_t size)
{
    if (Mem_file_of_handle(h) || Is_bad_handle(h))
        return Fail(EBADF);
    if (size < 0)
        return Fail(EINVAL);
    const int32_t end = Disk_seek(h, 0, HOST_SEEK_END);
    if (end < 0 || end == size)
        return end;
    // Shortens as well as extends: any size other than the current end comes here, and the
    // descriptor is left at the new end.
    if (Host_file_truncate(h, size) != 0)
        return -1;
    return Disk_seek(h, 0, HOST_SEEK_END);
}

int32_t Text_crlf_to_lf(char* start, char* end, char following)
{
    if (!start || !end || end <= start)
        return 0;
    // The write position never passes the read position, so converting in place can't overwrite
    // bytes still to be read.
    char* out = start;
    for (char* in = start; in < end; ++in) {
        const char c = *in;
        if (c == FILE_CTRL_Z)
            break;
        if (c == '\r') {
            // Only the CR directly before an LF goes: CR CR LF becomes CR LF. At the last byte
            // `following` stands in for the unseen one.
            const char next = in + 1 < end ? in[1] : following;
            if (next == '\n')
                continue;
        }
        *out++ = c;
    }
    return static_cast<int32_t>(out - start);
}

int32_t File_unlink(const char* path)
{
    char p[HOST_PATH_SIZE];
    if (Is_mem_file_path(path)) {
        errno = EINVAL;
        return EINVAL;
    }
    errno = 0;
    if (!Host_path(path, p))
        return Errno_result();
    HOST_FILE_STAT st;
    // Gives the owner write permission first so that a read-only file can go too. The result isn't
    // checked, as the removal below decides the outcome.
    if (Host_file_link_stat(p, &st) == 0 && Is_regular(st))
        Host_file_set_mode(p, st.mode | HOST_MODE_OWNER_WRITE);
    if (Host_file_remove(p) != 0)
        return Errno_result();
    return 0;
}

namespace {
// The host paths of a rename's two names: 0, or the failure (names of memory files are refused).
int32_t Rename_paths(const char* old_path, const char* new_path, char* from, char* to)
{
    if (Is_mem_file_path(old_path) || Is_mem_file_path(new_path))
        return Fail(EINVAL);
    if (!Host_path(old_path, from) || !Host_path(new_path, to))
        return -1;
    return 0;
}
}  // namespace

int32_t File_rename(const char* old_path, const char* new_path)
{
    char from[HOST_PATH_SIZE], to[HOST_PATH_SIZE];
    if (const int32_t r = Rename_paths(old_path, new_path, from, to); r != 0)
        return r;
    HOST_FILE_STAT st;
    // The host rename replaces an existing target, as File_rename_over relies on, so this test is
    // what refuses one. A symbolic link counts as a target even if it leads nowhere.
    if (Host_file_link_stat(to, &st) == 0)
        return Fail(EEXIST);
    return Host_file_rename(from, to);
}

int32_t File_rename_over(const char* old_path, const char* new_path)
{
    char from[HOST_PATH_SIZE], to[HOST_PATH_SIZE];
    if (const int32_t r = Rename_paths(old_path, new_path, from, to); r != 0)
        return r;
    return Host_file_rename(from, to);
}

uint8_t File_mode_bits(const char* path)
{
    char p[HOST_PATH_SIZE];
    HOST_FILE_STAT st;
    if (Is_mem_file_path(path) || !Host_path(path, p) || Host_file_stat(p, &st) != 0)
        return 0;
    // Builds the letter from bits: 0x44 is 'D', adding 0x02 gives 0x46 'F', and adding 0x20 makes
    // either lower case for read-only. Whatever isn't a directory counts as a file.
    uint8_t code = 0x40 | 0x04;
    if ((st.mode & HOST_MODE_TYPE_MASK) != HOST_MODE_DIRECTORY)
        code |= 0x02;
    if (!(st.mode & HOST_MODE_OWNER_WRITE))
        code |= 0x20;
    return code;
}

int32_t File_set_attributes(const char* path, uint32_t attributes)
{
    char p[HOST_PATH_SIZE];
    HOST_FILE_STAT st;
    if (Is_mem_file_path(path) || !Host_path(path, p) || Host_file_link_stat(p, &st) != 0)
        return -1;
    if (!Is_regular(st))
        return 0;   // directories stay writable: their files must be creatable
    // Read-only takes away every write permission, while clearing it gives write permission back
    // to the owner alone.
    const uint32_t mode = (attributes & FILE_ATTR_READONLY) ? (st.mode & ~HOST_MODE_WRITE_ALL)
                                                            : (st.mode | HOST_MODE_OWNER_WRITE);
    return Host_file_set_mode(p, mode);
}

int32_t Dir_make_path(const char* path)
{
    if (!path || Is_mem_file_path(path))
        return -1;
    char work[FILE_PATH_MAX + 1];
    const size_t len = std::strlen(path);
    if (len > static_cast<size_t>(FILE_PATH_MAX))
        return -1;
    for (size_t i = 0; i <= len; ++i)
        work[i] = path[i] == '\\' ? '/' : path[i];
    if (len == 0)
        return -1;
    // Succeeds at once when only the last level is missing. A failure, including one because the
    // directory exists, is sorted out level by level below.
    if (Host_dir_make(work) == 0)
        return 0;

    // Make (or find) a directory at the prefix ending before `at`.
    auto level = [&](size_t at) -> int32_t {
        const char saved = work[at];
        work[at] = '\0';
        int32_t result = 0;
        const uint8_t type = File_mode_bits(work);
        // An existing directory, read-only or not, matches neither branch and leaves the result at
        // 0.
        if (type == FILE_TYPE_FILE || type == FILE_TYPE_RO_FILE) {
            result = -1;
        } else if (type == 0) {
            errno = 0;
            if (Host_dir_make(work) != 0)
                result = Errno_result();
        }
        work[at] = saved;
        return result;
    };
    // For "C:/a//b" the separator after the colon and the second of the doubled pair are skipped,
    // so "C:/a" is handled here and the full path after the loop. Starting at 1 skips a leading
    // root.
    for (size_t i = 1; i < len; ++i) {
        if (work[i] != '/' || work[i - 1] == ':' || work[i - 1] == '/')
            continue;
        const int32_t r = level(i);
        if (r != 0)
            return r;
    }
    // A path ending in a separator had its last level made in the loop.
    if (work[len - 1] != '/')
        return level(len);
    return 0;
}

bool File_has_link_below(const char* path, int32_t base_len)
{
    char p[HOST_PATH_SIZE];
    if (!Host_path(path, p))
        return false;
    const int32_t len = static_cast<int32_t>(std::strlen(p));
    // Running up to len includes the full path as the last level. For "out/a/b" and base_len 4,
    // "out/a" and "out/a/b" are looked at; with 3, "out" itself would be too.
    for (int32_t i = base_len < 0 ? 0 : base_len; i <= len; ++i) {
        if (i < len && p[i] != '/')
            continue;
        if (i == 0 || p[i - 1] == '/')
            continue;
        const char saved = p[i];
        p[i] = '\0';
        HOST_FILE_STAT st;
        const int r = Host_file_link_stat(p, &st);
        p[i] = saved;
        if (r != 0)
            return false;   // a missing level: nothing below it exists
        if ((st.mode & HOST_MODE_TYPE_MASK) == HOST_MODE_LINK)
            return true;
    }
    return false;
}

bool File_same(const char* a, const char* b)
{
    char pa[HOST_PATH_SIZE], pb[HOST_PATH_SIZE];
    HOST_FILE_STAT sa, sb;
    if (!a || !b || !Host_path(a, pa) || !Host_path(b, pb) || Host_file_stat(pa, &sa) != 0 ||
        Host_file_stat(pb, &sb) != 0)
        return false;
    // An inode number is unique only within its device, so both must agree.
    return sa.device == sb.device && sa.inode == sb.inode;
}

int32_t Dir_remove(const char* path)
{
    char p[HOST_PATH_SIZE];
    errno = 0;
    // A name of an in-memory file leaves errno at 0 and so returns -1.
    if (Is_mem_file_path(path) || !Host_path(path, p))
        return Errno_result();
    return Host_dir_remove(p) == 0 ? 0 : Errno_result();
}

char* Dir_getcwd(char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return nullptr;
    return Host_dir_current(buffer, static_cast<size_t>(size));
}

int32_t File_errno() { return errno; }

void File_set_errno(int32_t code) { errno = code; }

// Closes nothing: a descriptor still open afterwards is read and written as binary.
void File_io_reset() { std::memset(disk_files, 0, sizeof disk_files); }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/fileio", File_io_reset};
}
