// Adding files to a ZIP archive: one file or directory, a walk of a directory tree by pattern,
// and a list of names.  The writer is flash/zipwrite.cpp.
#include <cerrno>
#include <cstring>

#include "flash/dirent.h"
#include "flash/filetime.h"
#include "flash/zipwrite.h"
#include "flash/unzip.h"
#include "kernel/datetime.h"
#include "kernel/util.h"
#include "kernel/wildcard.h"

namespace {

constexpr uint8_t ZIP_ADD_TAG = 0;
constexpr uint32_t MEM_FILE_ATTRIBUTES = 0x80;
// Picks the bits that Zip_open2 understands out of the callers' flags; the ZIP_ADD_* bits are used
// by Zip_add_file and must not reach it.
constexpr int32_t OPEN_MODE_BITS = ZIP_OPEN_CREATE | ZIP_OPEN_APPEND;
constexpr int32_t ZIP_MEMBER_LEVEL = -1;
// By zlib's convention a negative window size asks for raw deflate data without the zlib header
// and trailer, which is the form a ZIP member has.
constexpr int32_t ZIP_MEMBER_WINDOW = -15;
constexpr int32_t ZIP_MEMBER_MEM_LEVEL = 8;

bool Is_sep(char c) { return c == '/' || c == '\\'; }
bool Is_dir_type(int32_t t) { return t == FILE_TYPE_DIR || t == FILE_TYPE_RO_DIR; }

// Puts the file layer's error number in place of the general ZIP_ERRNO. The result is used in
// messages only; callers still get the unconverted code.
int32_t Errno_or(int32_t code) { return code == ZIP_ERRNO ? File_errno() : code; }

// True when a level of the name is "..".
bool Leaves_base(const char* name)
{
    // Goes level by level with both kinds of slash as separators. Only a level of exactly two dots
    // counts: "a/../b" returns true, while "a..b" and "..." are ordinary levels. Doubled slashes
    // give empty levels, which pass too.
    for (const char* p = name; *p;) {
        const char* e = p;
        while (*e && !Is_sep(*e))
            ++e;
        if (e - p == 2 && p[0] == '.' && p[1] == '.')
            return true;
        p = *e ? e + 1 : e;
    }
    return false;
}

void Report(int32_t err, const char* archive)
{
    if (err == ZIP_USER_QUIT)
        Debug_print("user quit processing zip file %s\n", archive);
    else if (err != ZIP_OK)
        Debug_print("error %d processing zip file %s\n", err, archive);
}

// An earlier error wins over a failed close, which is then only printed. Zip_close frees the
// writer, so w must not be used after this call.
int32_t Close_archive(ZIP_WRITER* w, const char* archive, int32_t err)
{
    const int32_t c = Zip_close(w, nullptr);
    if (c != ZIP_OK) {
        Debug_print("error %d closing zip file %s\n", Errno_or(c), archive);
        if (err == ZIP_OK)
            err = c;
    }
    return err;
}

// Opens the archive and takes the copy buffer (messages as the drivers print them).
ZIP_WRITER* Open_for_adding(const char* archive, int32_t flags, uint8_t** buffer)
{
    ZIP_WRITER* w = Zip_open2(archive, flags & OPEN_MODE_BITS);
    if (!w) {
        Debug_print("Cannot create or open %s\n", archive);
        return nullptr;
    }
    *buffer = static_cast<uint8_t*>(Malloc_32(ZIP_ADD_TAG, ZIP_COPY_BUFFER));
    // The writer is open by now, so it has to be closed here or its file handle and memory would
    // stay taken.
    if (!*buffer) {
        Debug_print("error allocating memory for zip\n");
        Zip_close(w, nullptr);
        return nullptr;
    }
    return w;
}

// Clears the caller's counts and opens the archive for adding; null when it cannot be opened.
ZIP_WRITER* Start_adding(const char* archive, int32_t flags, uint8_t** buffer, int32_t* dirs, int32_t* files)
{
    // The counts are cleared before the archive is opened, so they read 0 after a failed opening
    // as well.
    if (dirs)
        *dirs = 0;
    if (files)
        *files = 0;
    return Open_for_adding(archive, flags, buffer);
}

}  // namespace

// A time of 0 is taken as no such file: the date is cleared and the result is 0. Otherwise the
// result is only directory or plain file; being read-only shows in the attributes alone.
int32_t Zip_file_info(FILE_PATH path, ZIP_FILE_INFO* info)
{
    info->external_attributes = 0;
    info->date.seconds = File_time_pc(path);
    if (info->date.seconds == 0) {
        info->date = FILE_DATE{};
        return 0;
    }
    Seconds_to_calendar(&info->date);
    // An in-memory file is answered before the mode lookup below, which goes by the path text.
    if (File_is_mem(path)) {
        info->external_attributes = MEM_FILE_ATTRIBUTES;
        return FILE_TYPE_FILE;
    }
    const uint8_t type = File_mode_bits(path.path);
    if (Is_dir_type(type))
        info->external_attributes |= FILE_ATTR_DIRECTORY;
    if (type == FILE_TYPE_RO_FILE || type == FILE_TYPE_RO_DIR)
        info->external_attributes |= FILE_ATTR_READONLY;
    return (info->external_attributes & FILE_ATTR_DIRECTORY) ? FILE_TYPE_DIR : FILE_TYPE_FILE;
}

// Reads from path but stores under name, so a caller can keep its source directory out of the
// archive. The buffer must hold buffer_size bytes and is not touched for a directory. The counts
// may be null; they are added to and not cleared, so they run on over many calls.
int32_t Zip_add_file(ZIP_WRITER* w, const char* path, const char* name, int32_t flags, uint8_t* buffer,
                     int32_t buffer_size, int32_t* dirs, int32_t* files)
{
    ZIP_FILE_INFO info{};
    const int32_t type = Zip_file_info(path, &info);
    const bool dir = Is_dir_type(type);
    // Stored names are relative: "/a/b" goes in as "a/b".
    while (Is_sep(*name))
        ++name;
    if (flags & ZIP_ADD_LAST_NAME) {
        const size_t len = std::strlen(name);
        for (size_t i = len >= 2 ? len - 2 : 0; i > 0; --i)
            if (Is_sep(name[i - 1])) {
                name += i;
                break;
            }
    }
    // A directory member has no data, so it is stored; files are deflated.
    int32_t err = Zip_open_new_file_full(w, name, &info, nullptr, 0, nullptr, 0, nullptr,
                                         dir ? static_cast<int32_t>(ZIP_STORED) : static_cast<int32_t>(ZIP_DEFLATED),
                                         ZIP_MEMBER_LEVEL, 0, ZIP_MEMBER_WINDOW, ZIP_MEMBER_MEM_LEVEL, 0);
    if (err != ZIP_OK) {
        Debug_print("Error %d preparing to zip %s\n", Errno_or(err), path);
        return err;
    }
    if (flags & ZIP_ADD_REPORT)
        Debug_print(" %s\n", name);
    if (!dir) {
        const FILE_HANDLE f = File_open_mode(path, FILE_BINARY | FILE_RDONLY);
        if (f == FILE_NO_HANDLE) {
            Debug_print("error %d opening %s for reading\n", File_errno(), path);
            err = ZIP_ERRNO;
        } else {
            for (;;) {
                const int32_t n = File_read(f, buffer, buffer_size);
                if (n == 0)
                    break;
                if (n < 0) {
                    Debug_print("error %d reading %s\n", File_errno(), path);
                    err = ZIP_ERRNO;
                    break;
                }
                const int32_t z = Zip_write(w, buffer, static_cast<uint32_t>(n));
                if (z != ZIP_OK) {
                    Debug_print("error %d zipping %s\n", Errno_or(z), path);
                    err = z;
                    break;
                }
            }
            File_close(f);
        }
    }
    // The member is open whatever happened while reading, so it is closed after a failure too. The
    // first error is the one returned, and only a member without any error is counted below.
    const int32_t c = Zip_close_file(w);
    if (c != ZIP_OK) {
        Debug_print("error %d closing %s in the zipfile\n", c, path);
        if (err == ZIP_OK)
            err = c;
    }
    if (err == ZIP_OK) {
        if (dir && dirs)
            ++*dirs;
        else if (!dir && files)
            ++*files;
    }
    return err;
}

// Walks the tree depth first with its own stack instead of recursion. Names are put directly
// behind source_dir, so a source_dir that is not empty must end in a separator.
int32_t Zip_add_tree(const char* archive, const char* pattern, const char* source_dir, int32_t flags, int32_t* dirs,
                     int32_t* files)
{
    uint8_t* buffer = nullptr;
    ZIP_WRITER* w = Start_adding(archive, flags, &buffer, dirs, files);
    if (!w)
        return ZIP_PARAM_ERROR;
    char path[FILE_PATH_MAX + 1];
    const size_t base = std::strlen(source_dir);
    // One open directory for each level being walked. Going back up needs no repair of path,
    // because the next name is written at that level's own start.
    struct LEVEL {
        DIR_STREAM* dir;
        size_t at;   // where its names start in path
    } stack[ZIP_TREE_DEPTH];
    int32_t depth = 0;
    int32_t err = ZIP_OK;
    // The length is tested first, since path has room for FILE_PATH_MAX characters and the final
    // null.
    if (base > FILE_PATH_MAX || !(stack[0].dir = Dir_open(source_dir))) {
        Debug_print("Error opening directory %s\n", source_dir);
        Free_32(ZIP_ADD_TAG, buffer);
        Zip_close(w, nullptr);
        return ZIP_PARAM_ERROR;
    }
    std::memcpy(path, source_dir, base + 1);
    stack[0].at = base;
    depth = 1;
    while (depth > 0 && err == ZIP_OK) {
        LEVEL& top = stack[depth - 1];
        const DIR_ENTRY* e = Dir_read(top.dir);
        if (!e) {
            Dir_close(top.dir);
            --depth;
            continue;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        const size_t len = std::strlen(e->d_name);
        if (top.at + len > FILE_PATH_MAX)
            continue;
        // With source_dir "in/" (base 3), directory "a" makes path "in/a/" and is stored as "a/".
        // Its names then start at 5, so "x" gives "in/a/x", stored as "a/x".
        std::memcpy(path + top.at, e->d_name, len + 1);
        size_t end = top.at + len;
        // Neither a symbolic link (it could lead outside the tree) nor the archive itself.
        if (File_has_link_below(path, static_cast<int32_t>(base)) || File_same(path, archive))
            continue;
        const uint8_t type = File_mode_bits(path);
        const bool dir = Is_dir_type(type);
        // The slash marks the member as a directory, is seen by the pattern, and lets the names
        // inside be appended directly.
        if (dir && !Is_sep(path[end - 1])) {
            if (end + 1 > FILE_PATH_MAX)
                continue;
            path[end++] = '/';
            path[end] = 0;
        }
        const char* stored = path + base;
        const int32_t m = Wildcard_match(pattern, stored);
        // A directory that does not match is not entered, so everything below it is left out. Any
        // result other than WILD_NO_MATCH and WILD_MATCH adds nothing but still lets the walk go
        // down.
        if (m == WILD_NO_MATCH)
            continue;
        if (m == WILD_MATCH)
            err = Zip_add_file(w, path, stored, flags, buffer, ZIP_COPY_BUFFER, dirs, files);
        // A directory at the depth limit, or one that cannot be opened, may itself be added, but
        // its contents are passed over without an error.
        if (err == ZIP_OK && dir && depth < ZIP_TREE_DEPTH) {
            DIR_STREAM* d = Dir_open(path);
            if (d) {
                stack[depth].dir = d;
                stack[depth].at = end;
                ++depth;
            }
        }
    }
    // Directories are still open here only when an error ended the loop early.
    while (depth > 0)
        Dir_close(stack[--depth].dir);
    Report(err, archive);
    err = Close_archive(w, archive, err);
    Free_32(ZIP_ADD_TAG, buffer);
    return err;
}

// The names lie one after another, each ended by a null, and an empty name ends the list:
// "a\0b\0\0" holds two. A null list adds nothing. Each name is both appended to base_dir for
// reading and stored in the archive.
int32_t Zip_add_list(const char* archive, const char* names, const char* base_dir, int32_t flags, int32_t* dirs,
                     int32_t* files)
{
    uint8_t* buffer = nullptr;
    ZIP_WRITER* w = Start_adding(archive, flags, &buffer, dirs, files);
    if (!w)
        return ZIP_PARAM_ERROR;
    char path[FILE_PATH_MAX + 1];
    const size_t base = std::strlen(base_dir);
    int32_t err = ZIP_OK;
    for (const char* n = names; n && *n && err == ZIP_OK; n += std::strlen(n) + 1) {
        const size_t len = std::strlen(n);
        if (base + len > FILE_PATH_MAX)
            continue;
        std::memcpy(path, base_dir, base);
        std::memcpy(path + base, n, len + 1);
        // A refused name leaves err alone, so the rest of the list is still added; an error from
        // Zip_add_file ends it.
        if (Leaves_base(n) || File_has_link_below(path, static_cast<int32_t>(base))) {
            Debug_print("error %d opening %s for reading\n", EACCES, path);
            continue;
        }
        err = Zip_add_file(w, path, n, flags, buffer, ZIP_COPY_BUFFER, dirs, files);
    }
    Report(err, archive);
    err = Close_archive(w, archive, err);
    Free_32(ZIP_ADD_TAG, buffer);
    return err;
}
