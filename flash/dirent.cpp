/*
 * Wraps the host's directory listing in an open, read and close stream, and uses it to fill the
 * directory result rows of a connection in the database. get_dir_info gathers names from an
 * archive and then from the device folder in one sorted pool and writes them out as rows.
 * Get_dir_file_info later finds a name among those rows and adds the file's date, version and beta
 * mark, so it depends on an earlier listing for the same connection. The rows and their count in
 * the database are the only state the two calls share.
 */
#include "flash/dirent.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "flash/filetime.h"
#include "flash/textread.h"
#include "flash/unzip.h"
#include "host/host_file.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "kernel/wildcard.h"

namespace {
constexpr uint8_t DIR_ALLOC_TAG = 0;   // tag of the directory reader's blocks
constexpr uint32_t ATTR_DIRECTORY = 0x10;

bool Ends_in_separator(const char* name, size_t n)
{
    // The colon counts as a separator so that a bare drive such as "C:" becomes "C:*", without a
    // backslash that would change its meaning to the root.
    return n > 0 && (name[n - 1] == '\\' || name[n - 1] == '/' || name[n - 1] == ':');
}

// Reads the host's next entry into `current`: false at the end of the listing (or when the host
// fails to read on).
bool Next_entry(DIR_STREAM* dirp, HOST_DIR* listing)
{
    bool is_dir = false;
    if (Host_dir_read(listing, dirp->current.d_name, sizeof dirp->current.d_name, &is_dir) != 1)
        return false;
    dirp->current.attrib = is_dir ? ATTR_DIRECTORY : 0;
    return true;
}

HOST_DIR* Listing_of(DIR_STREAM* dirp) { return static_cast<HOST_DIR*>(dirp->find_handle); }
}

// Reads the first entry already while opening, so a folder that gives no entry fails here with
// ENOENT, like one that cannot be opened. A stream that is returned must go to Dir_close, which
// frees it and its pattern.
DIR_STREAM* Dir_open(const char* dirname)
{
    if (!dirname) {
        errno = ENOENT;
        return nullptr;
    }
    const size_t n = std::strlen(dirname);
    const bool bare = n == 0 || Ends_in_separator(dirname, n);
    auto* dirp = static_cast<DIR_STREAM*>(Malloc_32(DIR_ALLOC_TAG, sizeof(DIR_STREAM)));
    // Room for a separator, the "*" and the terminator: "abc" becomes "abc\*", 5 characters in 6
    // bytes.
    char* pattern = static_cast<char*>(Malloc_32(DIR_ALLOC_TAG, n + 3));
    // The directory itself for the host: the pattern without its "*" (and "." for none).
    char* host_dir = static_cast<char*>(Malloc_32(DIR_ALLOC_TAG, n + 2));
    if (!dirp || !pattern || !host_dir) {
        Free_32(DIR_ALLOC_TAG, dirp);
        Free_32(DIR_ALLOC_TAG, pattern);
        Free_32(DIR_ALLOC_TAG, host_dir);
        errno = ENOMEM;
        return nullptr;
    }
    std::memcpy(pattern, dirname, n);
    size_t p = n;
    if (!bare)
        pattern[p++] = '\\';
    pattern[p++] = '*';
    pattern[p] = '\0';
    for (size_t i = 0; i < n; ++i)
        host_dir[i] = dirname[i] == '\\' ? '/' : dirname[i];
    host_dir[n] = '\0';
    if (n == 0)
        std::strcpy(host_dir, ".");

    HOST_DIR* d = Host_dir_open(host_dir);
    Free_32(DIR_ALLOC_TAG, host_dir);
    if (!d || !Next_entry(dirp, d)) {
        if (d)
            Host_dir_close(d);
        Free_32(DIR_ALLOC_TAG, pattern);
        Free_32(DIR_ALLOC_TAG, dirp);
        errno = ENOENT;
        return nullptr;
    }
    // The stream owns the pattern from here on; the failure paths above free it themselves.
    dirp->dirname = pattern;
    dirp->find_handle = d;
    dirp->dirent_filled = 1;
    return dirp;
}

// The result points into the stream and is overwritten by the next read, so a caller that needs
// the name longer must copy it.
DIR_ENTRY* Dir_read(DIR_STREAM* dirp)
{
    if (!dirp || !dirp->find_handle) {
        errno = EBADF;
        return nullptr;
    }
    // Hands out the entry that Dir_open read ahead, without moving the host listing on.
    if (dirp->dirent_filled) {
        dirp->dirent_filled = 0;
        return &dirp->current;
    }
    if (Next_entry(dirp, Listing_of(dirp)))
        return &dirp->current;
    // The listing is closed at its end and the handle cleared, so Dir_close does not close it
    // again. A further read then reports EBADF instead of ENOENT.
    Host_dir_close(Listing_of(dirp));
    dirp->find_handle = nullptr;
    errno = ENOENT;
    return nullptr;
}

int32_t Dir_close(DIR_STREAM* dirp)
{
    if (!dirp) {
        errno = EBADF;
        return -1;
    }
    int32_t result = 0;
    Free_32(DIR_ALLOC_TAG, dirp->dirname);
    if (dirp->find_handle && Host_dir_close(Listing_of(dirp)) != 0) {
        errno = EBADF;
        result = -1;
    }
    std::memset(dirp, 0, sizeof *dirp);
    Free_32(DIR_ALLOC_TAG, dirp);
    return result;
}

namespace {
// Holds the full number of names at their greatest length, each with its terminator, and one byte
// more.
constexpr int32_t DIR_POOL_BYTES = DIR_RESULT_FILES * (DIR_RESULT_NAME_MAX + 1) + 1;   // 4201
constexpr int32_t ZIP_NAME_BUFFER = 22;
constexpr int32_t ZIP_END_OF_DIRECTORY = -100;
constexpr int32_t DIR_NAME_BUFFER = 32;
constexpr char RELEASE_MARK[] = "<0013_RELEASED_EDF_FILE>";
constexpr char REVISION_KEYWORD[] = "Revision:";
constexpr char DEVICE_FILE_TYPE[] = ".edf";

// The names stand back to back, each with its terminator. Insert_sorted_string is given the
// addresses of cursor and count, so the pool has to be set up empty before the first name.
struct NAME_POOL {
    char bytes[DIR_POOL_BYTES];
    char* cursor;
    int32_t count;
};

// Longer names are left out, not cut: Get_dir_file_info compares whole names, and a cut one would
// not match its file.
bool Fits(const char* name) { return name[0] != '\0' && std::strlen(name) <= DIR_RESULT_NAME_MAX; }

// The names of the archive; a full pool ends the walk with its own status.
void Pool_archive(NAME_POOL& pool, const char* archive)
{
    if (!archive || !archive[0])
        return;
    ZIP_READER* r = Unzip_open(archive);
    if (!r)
        return;
    int32_t status = Unzip_first_file(r, nullptr);
    // walked limits the entries looked at, including those whose names do not fit, so an archive
    // with many unusable names still ends the loop.
    for (int32_t walked = 0; status == 0 && walked < DIR_RESULT_FILES && pool.count < DIR_RESULT_FILES; ++walked) {
        // One byte longer than the size passed on, and zeroed, so a name that fills all 22 bytes
        // is still terminated.
        char name[ZIP_NAME_BUFFER + 1] = {};
        ZIP_ENTRY_INFO info{};
        if (unzGetCurrentFileInfo(r, &info, name, ZIP_NAME_BUFFER, nullptr, 0, nullptr, 0) == 0 && Fits(name) &&
            !Insert_sorted_string(name, &pool.count, &pool.cursor, pool.bytes, pool.bytes + DIR_POOL_BYTES - 1)) {
            status = DIR_POOL_FULL_ARCHIVE;
            break;
        }
        status = Unzip_next_file(r, nullptr);
    }
    Unzip_close(r);
    // Status 0 means the walk stopped at a limit and the end status is the normal finish; others
    // are only logged, and the names gathered so far stay in the pool.
    if (status != ZIP_END_OF_DIRECTORY && status != 0)
        Debug_print("Error %d; get_dir_info; fcount=%d\n", static_cast<int>(status), static_cast<int>(pool.count));
}

void Pool_directory(NAME_POOL& pool, const char* device_dir)
{
    DIR_STREAM* d = Dir_open(device_dir ? device_dir : "");
    if (!d)
        return;
    // The program's standard output and error redirected into the device folder are text files
    // by their names but no device files: looked at once, each entry then by its file number.
    HOST_OWN_OUTPUT own;
    Host_own_output_find(&own);
    while (pool.count < DIR_RESULT_FILES) {
        const DIR_ENTRY* e = Dir_read(d);
        if (!e)
            break;
        // The own-output test asks about the entry the host listing gave last. That is the one in
        // e, since Dir_read reads no further ahead than the entry it returns.
        if ((e->attrib & ATTR_DIRECTORY) || !Fits(e->d_name) || Wildcard_match(DIR_RESULT_MASKS, e->d_name) != WILD_MATCH ||
            Host_dir_last_is_own_output(Listing_of(d), &own))
            continue;
        Insert_sorted_string(e->d_name, &pool.count, &pool.cursor, pool.bytes, pool.bytes + DIR_POOL_BYTES - 1);
    }
    // One more read tells whether the folder goes on behind a full pool; the entry counts even if
    // it would have been passed over.
    if (pool.count >= DIR_RESULT_FILES && Dir_read(d))
        Debug_print("Error 99; get_dir_info; fcount=%d\n", static_cast<int>(pool.count));
    Dir_close(d);
}
}  // namespace

// Row numbers start at 1, and the count is set to 0 first and to its real value only after the
// rows are written, so it does not announce rows still being replaced. With h equal to 1 the list
// is just emptied.
int32_t get_dir_info(int32_t uconn, int32_t h, const char* device_dir, const char* archive)
{
    Db_putval(0, octl_dir_result_num, uconn);
    if (h == 1)
        return 0;
    NAME_POOL pool;
    pool.bytes[0] = '\0';
    pool.cursor = pool.bytes;
    pool.count = 0;
    Pool_archive(pool, archive);
    Pool_directory(pool, device_dir);
    const char* p = pool.bytes;
    for (int32_t i = 1; i <= pool.count; ++i) {
        Db_puts(p, octl_dir_result, i, uconn);
        p += std::strlen(p) + 1;
    }
    Db_putval(pool.count, octl_dir_result_num, uconn);
    return pool.count;
}

// Returns the row number of the file, or 0 when the name is empty or not among the listed rows.
int32_t Get_dir_file_info(int32_t uconn, const char* name, int32_t h, const char* device_dir,
                          const char* archive, const char* web_dir)
{
    if (!name || !name[0])
        return 0;
    int32_t n = Db_getval(octl_dir_result_num, uconn);
    // Keeps the row numbers used below within the result table, whatever count the database holds.
    n = n < 0 ? 0 : n > DIR_RESULT_FILES ? DIR_RESULT_FILES : n;
    int32_t entry = 0;
    for (int32_t i = 1; i <= n && entry == 0; ++i) {
        char listed[DIR_NAME_BUFFER] = "";
        Db_gets(listed, octl_dir_result, i, uconn);
        if (std::strcmp(listed, name) == 0)
            entry = i;
    }
    if (entry == 0)
        return 0;
    if (h == 1) {
        char path[FILE_PATH_MAX + 1];
        // The folder and the name are joined as they are, so web_dir has to end in a separator.
        // This path sets only the date; version and beta mark keep their values.
        std::snprintf(path, sizeof path, "%s%s", web_dir ? web_dir : "", name);
        Db_putval(static_cast<int32_t>(File_time_unit(path)), octl_dir_result_date, entry, uconn);
        return entry;
    }
    char bytes[DIR_DETAIL_BYTES + 1] = {};
    uint32_t time = 0;
    const int32_t got = File_load(bytes, device_dir ? device_dir : "", name, nullptr, DIR_DETAIL_BYTES, &time, nullptr,
                                  archive && archive[0] ? archive : nullptr, nullptr);
    // A failed load stores date 0. An empty file gets its date but leaves version and beta mark as
    // they were.
    Db_putval(static_cast<int32_t>(got >= 0 ? time : 0), octl_dir_result_date, entry, uconn);
    if (got > 0) {
        // Tags are looked for only within the bytes read: they carry no terminator of their own.
        const char* end = bytes + got;
        char ver[DIR_RESULT_VER_MAX + 1] = "";
        Get_keyword_value(ver, bytes, end, DIR_RESULT_VER_MAX, REVISION_KEYWORD);
        Db_puts(ver, octl_dir_result_ver, entry, uconn);
        const bool device_file = std::strstr(name, DEVICE_FILE_TYPE) != nullptr;
        const bool released = Str_find_bounded(bytes, end, RELEASE_MARK) != nullptr ||
                              (got >= static_cast<int32_t>(sizeof RELEASE_MARK - 1) &&
                               std::memcmp(end - (sizeof RELEASE_MARK - 1), RELEASE_MARK, sizeof RELEASE_MARK - 1) == 0);
        Db_putval(device_file && !released ? 1 : 0, octl_dir_result_beta, entry, uconn);
    }
    return entry;
}
