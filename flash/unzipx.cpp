/*
 * Extracts archive members to disk or into a memory file and lists archives, either as text kept
 * in the reader or through Debug_print. Unzip_extract opens an archive, inflates the matching
 * members once to measure them when real files will be written, then walks the entries again
 * through Unzip_extract_member, which hands each to Extract_file or Extract_dir. Limits and counts
 * live in the ZIP_READER, so they span one open archive, while the progress callback is shared by
 * the whole module. The listings are small state machines on list_state: a header, then entry
 * lines, then a trailer with the totals in list_count.
 */
#include "flash/unzipx.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "flash/filetime.h"
#include "kernel/util.h"
#include "host/host_reset.h"

namespace {
constexpr int32_t COPY_CHUNK = ZIP_READ_BUFFER;   // bytes copied from a member at a time
// Makes the last read for a cutting memory file larger than the space left, so that the write
// comes up short and Copy_member sees that the file is full.
constexpr int32_t CUT_MARGIN = 256;               // a cutting record is offered room + this
constexpr uint8_t UNZIP_ALLOC_TAG = 0;
constexpr int32_t LIST_TEXT_MAX = ZIP_LIST_TEXT_SIZE - 1;
constexpr int32_t FORMAT_MAX = 2000;
// Suffix of the file a disk member is written to before it takes its name.
constexpr char TEMP_SUFFIX[] = ".unz~";

// Hosts whose external attributes are DOS attributes.
constexpr uint32_t HOST_MSDOS = 0, HOST_OS2_HPFS = 7, HOST_VFAT = 11, HOST_WINDOWS_NTFS = 14;
// Keeps bits 0 to 2, 4 and 5 of the external attributes; bit 3 and everything from bit 6 up is
// dropped.
constexpr uint32_t DOS_ATTR_MASK = 0x37;
// Unix hosts store the file mode in the upper 16 bits of external_fa: octal 040000 is 0x4000,
// which shifted by 16 gives 0x40000000. The owner write bit, octal 0200, becomes 0x00800000 in the
// same way.
constexpr uint32_t UNIX_DIR_BIT = 0x40000000;
constexpr uint32_t UNIX_OWNER_WRITE_BIT = 0x00800000;

// Null means that no progress is reported. The pointer is shared by all readers and is dropped by
// Unzip_reset.
UNZIP_PROGRESS_STEP progress_step = nullptr;

bool Ends_in_separator(const char* s, size_t n) { return n > 0 && (s[n - 1] == '/' || s[n - 1] == '\\'); }

}  // namespace

// A member name that would leave the destination: absolute, with a drive, or with a ".." level.
// Backslashes are already turned into slashes.
bool Name_escapes(const char* name)
{
    // name[1] is looked at only when name[0] is not the terminator, so an empty name is not read
    // past its end.
    if (name[0] == '/' || (name[0] != '\0' && name[1] == ':'))
        return true;
    // Compares whole path levels, not substrings: "a/../b" is caught at its second level, while
    // "a/..b" passes because that level has three characters. Empty levels, as in "a//b", have
    // length 0 and pass.
    for (const char* p = name; *p;) {
        const char* end = std::strchr(p, '/');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == 2 && p[0] == '.' && p[1] == '.')
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

namespace {

// Expects backslashes already turned into slashes. "a/b.txt" gives "b.txt", a name without a slash
// is returned whole, and "a/" gives an empty string.
const char* Last_component(const char* name)
{
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

// The member's attributes, with a name ending in "/" counted as a directory.
uint32_t Member_attr(const ZIP_ENTRY_INFO* info, const char* name)
{
    uint32_t attr = Unzip_entry_attr(info);
    // The stored attributes may lack the directory bit. A member "docs/" with external_fa 0 is
    // still handled as a directory because of its final slash.
    if (Ends_in_separator(name, std::strlen(name)))
        attr |= FILE_ATTR_DIRECTORY;
    return attr;
}

// Appends at list_pos and drops what does not fit. With list_pos at 520, a text of 20 characters
// keeps its first 7, and the terminator lands at index 527, the last of the buffer. The caller
// must have checked that list_pos is within 0 to LIST_TEXT_MAX.
void Append_text(ZIP_READER* r, const char* text)
{
    while (*text && r->list_pos < LIST_TEXT_MAX)
        r->list_text[r->list_pos++] = *text++;
    r->list_text[r->list_pos] = '\0';
}

// Percentage saved by compression: 200 bytes packed into 50 give 100 - 25 = 75. An empty member,
// which would divide by zero, and a member that grew both give 0.
unsigned long Ratio(uint64_t uncompressed, uint64_t compressed)
{
    if (uncompressed == 0 || uncompressed < compressed)
        return 0;
    return static_cast<unsigned long>(100 - compressed * 100 / uncompressed);
}

const char* Method_text(const ZIP_ENTRY_INFO& info)
{
    switch (info.compression_method) {
    case ZIP_STORED: return "Sto";
    case ZIP_DEFLATED:
        // Bits 1 and 2 of the flag word record the deflate setting used by the packer. A flag of
        // 0x0A shifts to 5, masks to 1 and shows as "DfX".
        switch ((info.flag >> 1) & 3) {
        case 0: return "DfN";
        case 1: return "DfX";
        case 2:
        case 3: return "DfF";
        default: return "Df?";
        }
    case ZIP_RAW_METHOD: return "BZ2";
    default: return "Unk";
    }
}

// Copies the open member to the output; 0 or a ZIP_RESULT.  A disk output counts its bytes
// against what the archive may write (ZIP_TOO_LARGE past it, the bytes past it not written).
int32_t Copy_member(ZIP_READER* r, FILE_HANDLE out, MEM_FILE* mem, uint8_t* buffer,
                    const char* display)
{
    for (;;) {
        int32_t chunk = COPY_CHUNK;
        // For a memory file that may cut, the read shrinks to the space left plus CUT_MARGIN. With
        // capacity 1000 and position 0 the chunk is 1256; with the file already full it is 256.
        // The bounds keep it between CUT_MARGIN and the size of the buffer. A strict memory file
        // is offered full chunks.
        if (mem && mem->overflow != MEM_STRICT && mem->capacity - mem->position < chunk) {
            chunk = mem->capacity - mem->position + CUT_MARGIN;
            if (chunk < CUT_MARGIN)
                chunk = CUT_MARGIN;
            if (chunk > COPY_CHUNK)
                chunk = COPY_CHUNK;
        }
        const int32_t n = Unzip_read_member(r, buffer, static_cast<uint32_t>(chunk));
        if (n == 0)
            return ZIP_OK;
        // Read and zlib errors all become ZIP_BAD_ZIPFILE for the caller; the exact code appears
        // only in the debug text.
        if (n < 0) {
            Debug_print("error %d reading current file in zip file\n", n);
            return ZIP_BAD_ZIPFILE;
        }
        // Counting comes before the write, so the block that crosses the limit is not written. The
        // total runs over all members of the archive, not just this one.
        if (!mem) {
            r->written_bytes += n;
            if (r->written_bytes > UNZIP_BYTES_MAX) {
                Debug_print("zip file unpacks to more than %lld bytes\n", static_cast<long long>(UNZIP_BYTES_MAX));
                return ZIP_TOO_LARGE;
            }
        }
        const int32_t w = File_write(out, buffer, n);
        if (w != n) {
            if (mem && mem->overflow == MEM_CUT_DONE)
                return ZIP_OK;   // a cutting record took what it could
            Debug_print("error writing extracted file %s\n", display);
            return ZIP_ERRNO;
        }
    }
}

// Whether the archive may still write a file or folder to disk.
bool Member_room(const ZIP_READER* r)
{
    // The comparison is strict because the member about to be written is not counted yet: the last
    // one allowed brings the count to exactly UNZIP_MEMBERS_MAX.
    if (r->written_members < UNZIP_MEMBERS_MAX)
        return true;
    Debug_print("zip file unpacks to more than %d files\n", static_cast<int>(UNZIP_MEMBERS_MAX));
    return false;
}

// Inflates every member matching the pattern without writing it, as extraction to disk would
// read it: ZIP_TOO_LARGE when the members pass a limit (counted as they inflate, whatever their
// records declare; the reading stops there), else ZIP_OK.  A damaged member counts what it gave
// before the damage: the extraction reports it.
int32_t Measure(ZIP_READER* r, const char* pattern, uint8_t* buffer)
{
    int64_t bytes = 0;
    int32_t members = 0;
    int32_t err = Unzip_first_file(r, pattern);
    // The counter bounds the walk by the entry count, so it ends even if the step to the next
    // entry keeps succeeding.
    for (uint32_t counter = 1; err == ZIP_OK && counter <= r->entry_count; ++counter) {
        // Directories count as members too, and exactly UNZIP_MEMBERS_MAX of them still pass.
        if (++members > UNZIP_MEMBERS_MAX)
            return ZIP_TOO_LARGE;
        // A name that fills its buffer comes back without a terminator. Offering one byte less
        // than the zeroed array leaves a final NUL in place.
        char name[ZIP_NAME_MAX + 1] = "";
        ZIP_ENTRY_INFO info{};
        if (unzGetCurrentFileInfo(r, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) == ZIP_OK &&
            !(Member_attr(&info, name) & FILE_ATTR_DIRECTORY) && Unzip_open_member(r, nullptr, nullptr, 0) == ZIP_OK) {
            // Stops at 0, the end of the member, and at any negative error, so the bytes delivered
            // before the damage stay in the total.
            for (int32_t n; (n = Unzip_read_member(r, buffer, COPY_CHUNK)) > 0;) {
                bytes += n;
                if (bytes > UNZIP_BYTES_MAX) {
                    Unzip_close_member(r);
                    return ZIP_TOO_LARGE;
                }
            }
            Unzip_close_member(r);
        }
        err = Unzip_next_file(r, pattern);
    }
    // An entry walk that ended on an error also gives ZIP_OK here; the extraction walks the same
    // entries and returns that error itself.
    return ZIP_OK;
}

// Refuses a disk output that leaves the destination or passes a symbolic link below it.
bool Output_refused(const char* out, int32_t base_len, const char* member)
{
    // The member's full name is tested even when only its last component will be used as output.
    // base_len tells the link check where the destination ends and the member's own path begins.
    if (Name_escapes(member) || File_has_link_below(out, base_len)) {
        Debug_print("member name not allowed: %s\n", member);
        return true;
    }
    return false;
}

// Writes one file member to a memory file or to disk. Once the member is open, every way out has
// to close it, and an early error is kept in err so that the shared closing steps below still run.
int32_t Extract_file(ZIP_READER* r, char* out, int32_t base_len, char* member, MEM_FILE* mem,
                     bool to_disk, uint32_t* flags, int32_t* file_count, int32_t mode,
                     const ZIP_ENTRY_INFO& info, uint8_t* buffer)
{
    const bool junk = (*flags & UNZIP_JUNK_DIRS) != 0;
    const char* display = junk ? Last_component(member) : member;
    // With UNZIP_JUNK_DIRS the output path is the bare last component with no destination in
    // front, which is why the link check above then starts at offset 0.
    const char* output = junk ? display : out;
    if (!mem && Output_refused(junk ? display : out, junk ? 0 : base_len, member))
        return ZIP_CREATE_ERROR;
    // A kept file ends the call with success but does not raise file_count.
    if (Unzip_keep_existing(*flags, output, &info))
        return ZIP_OK;
    int32_t err = Unzip_open_member(r, nullptr, nullptr, 0);
    if (err != ZIP_OK) {
        Debug_print("error %d opening zipped file %s", err, display);
        return err;
    }
    bool leave_alone = false;
    bool written = false;   // a disk member went to its temporary file
    if (to_disk) {
        const uint8_t type = File_mode_bits(output);
        if (type == FILE_TYPE_DIR || type == FILE_TYPE_RO_DIR) {
            Debug_print("can't overwrite dir with file %s\n", output);
            Unzip_close_member(r);
            return ZIP_CREATE_ERROR;
        }
        // Leaving the existing file alone is not an error: the member is closed unread, and the
        // call returns success without counting it. A type of 0 means that nothing exists at the
        // path.
        leave_alone = (type == FILE_TYPE_RO_FILE && (*flags & UNZIP_KEEP_READONLY)) ||
                      (type != 0 && (*flags & UNZIP_KEEP_EXISTING));
    }
    if (!leave_alone) {
        if (*flags & UNZIP_REPORT)
            Debug_print(" %s%s\n", mem ? "&:" : "", display);
        // A test run counts the member without reading its data, so its CRC is not compared.
        if (*flags & UNZIP_TEST_ONLY) {
            ++*file_count;
        } else if (to_disk && !Member_room(r)) {
            err = ZIP_TOO_LARGE;
        } else {
            // A disk file is written beside its place and renamed over it only once the member
            // has been read whole and its check passed: an existing file stays as it was when
            // the member turns out damaged or the disk fills.
            char temp[FILE_PATH_MAX + sizeof TEMP_SUFFIX];
            // "out/a.txt" is written as "out/a.txt.unz~". The array has room for the longest path,
            // the suffix and the terminator, so the name is not cut.
            std::snprintf(temp, sizeof temp, "%s%s", output, TEMP_SUFFIX);
            FILE_PATH target = mem ? FILE_PATH(mem) : FILE_PATH(to_disk ? temp : output);
            // Keeps the first two characters of the memory file's name and replaces the rest with
            // the member's name, before the progress step gets to see the record.
            if (mem)
                std::snprintf(mem->name + 2, sizeof mem->name - 2, "%s", display);
            // Runs before anything is created, so a step that returns an error such as
            // ZIP_USER_QUIT leaves no new file behind. Mode 0 switches it off.
            if (mode != 0 && progress_step) {
                const UNZIP_PROGRESS p{display, output, &info, mem, mode};
                err = progress_step(&p);
            }
            FILE_HANDLE h = FILE_NO_HANDLE;
            if (err == ZIP_OK) {
                h = File_create_trunc(target, FILE_BINARY | FILE_WRONLY);
                const char* slash = std::strrchr(output, '/');
                // An archive may hold "a/b.txt" without an entry for "a/". The folders are made
                // only after a first create has failed, and then the create is tried once more.
                if (h == FILE_NO_HANDLE && to_disk && !junk && std::strchr(member, '/') && slash) {
                    char dir[FILE_PATH_MAX + 1];
                    std::snprintf(dir, sizeof dir, "%.*s", static_cast<int>(slash - output),
                                  output);
                    Dir_make_path(dir);
                    h = File_create_trunc(target, FILE_BINARY | FILE_WRONLY);
                }
                if (h == FILE_NO_HANDLE) {
                    Debug_print("error trying to create %s\n", output);
                    err = ZIP_CREATE_ERROR;
                }
            }
            if (h != FILE_NO_HANDLE) {
                err = Copy_member(r, h, mem, buffer, display);
                // Buffered data may reach the disk only at the close, so a failing close counts as
                // a write error, unless an earlier error is already set.
                if (File_close(h) != 0 && err == ZIP_OK && to_disk) {
                    Debug_print("error writing extracted file %s\n", display);
                    err = ZIP_ERRNO;
                }
                // A memory output is counted here, before the CRC comparison at the member's
                // close. A mismatch can therefore come back as an error together with a raised
                // file_count, so callers need to look at the result as well.
                if (err == ZIP_OK && !to_disk) {
                    Unzip_set_file_attr(target, &info);
                    ++*file_count;
                }
                // Set even when the copy failed, so that the temporary file is removed below.
                written = to_disk;
            }
        }
    }
    // Closing reports a CRC mismatch only for a member read to its end, so a member cut by a full
    // memory file is not reported as damaged. An error from the copy takes precedence over one
    // from the close.
    const int32_t closed = Unzip_close_member(r);
    if (err == ZIP_OK && closed != ZIP_OK) {
        Debug_print("error %d in zip file after handling zipped file %s\n", closed, display);
        err = closed;
    }
    if (written) {
        char temp[FILE_PATH_MAX + sizeof TEMP_SUFFIX];
        std::snprintf(temp, sizeof temp, "%s%s", output, TEMP_SUFFIX);
        if (err == ZIP_OK) {
            // A read-only file in the way is made writable, as an overwrite in place would.
            File_set_attributes(output, 0);
            // The rename comes after both the output and the member are closed, since only the
            // close gives the result of the CRC check.
            if (File_rename_over(temp, output) != 0) {
                Debug_print("error trying to create %s\n", output);
                err = ZIP_CREATE_ERROR;
            }
        }
        // Tested again because the rename may have failed. Only a file that has reached its final
        // name gets its time and attributes and is counted; otherwise the temporary file is
        // deleted.
        if (err == ZIP_OK) {
            Unzip_set_file_attr(output, &info);
            ++*file_count;
            ++r->written_members;
        } else {
            File_unlink(temp);
        }
    }
    return err;
}

// Creates one folder, or reuses an existing one, which then gets the member's time and attributes
// and is counted just the same.
int32_t Extract_dir(ZIP_READER* r, char* out, int32_t base_len, const char* member, uint32_t flags,
                    int32_t* dir_count, const ZIP_ENTRY_INFO& info)
{
    if (Output_refused(out, base_len, member))
        return ZIP_CREATE_ERROR;
    if (Unzip_keep_existing(flags, out, &info))
        return ZIP_OK;
    if (flags & UNZIP_REPORT)
        Debug_print(" %s\n", member);
    if (flags & UNZIP_TEST_ONLY) {
        ++*dir_count;
        return ZIP_OK;
    }
    if (!Member_room(r))
        return ZIP_TOO_LARGE;
    // The type of the path without its final separator: a file named so must be seen.
    char bare[FILE_PATH_MAX + 1];
    std::snprintf(bare, sizeof bare, "%s", out);
    // Strips every trailing separator, so "out/docs//" becomes "out/docs", but stops at one
    // character so that "/" remains itself.
    for (size_t n = std::strlen(bare); n > 1 && Ends_in_separator(bare, n); --n)
        bare[n - 1] = '\0';
    const uint8_t type = File_mode_bits(bare);
    if (type == FILE_TYPE_FILE || type == FILE_TYPE_RO_FILE) {
        Debug_print("cannot overwrite regular file with a directory\n");
        return ZIP_CREATE_ERROR;
    }
    if (type == 0) {
        const int32_t made = Dir_make_path(out);
        if (made != 0) {
            Debug_print("error %d trying to create directory\n", made);
            return ZIP_CREATE_ERROR;
        }
    }
    // Files extracted into this folder later change its time again, so Unzip_extract finishes with
    // Unzip_fix_dir_times.
    Unzip_set_file_attr(out, &info);
    ++*dir_count;
    ++r->written_members;
    return ZIP_OK;
}
}

// Replaces the callback for all later extractions; null turns progress off.
void Unzip_set_progress_step(UNZIP_PROGRESS_STEP step) { progress_step = step; }

void Unzip_reset() { progress_step = nullptr; }

namespace {
// Registers Unzip_reset with the host's reset list, so that a callback does not outlive a reset.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/unzipx", Unzip_reset};
}

uint32_t Unzip_entry_attr(const ZIP_ENTRY_INFO* info)
{
    if (!info)
        return 0;
    // The high byte names the system that made the entry: version 0x0314 gives host 3, which takes
    // the Unix branch below. There, 0x81A40000 has no directory bit but has the owner write bit,
    // so the result is FILE_ATTR_ARCHIVE alone.
    const uint32_t host = info->version >> 8;
    if (host == HOST_MSDOS || host == HOST_OS2_HPFS || host == HOST_VFAT ||
        host == HOST_WINDOWS_NTFS)
        return info->external_fa & DOS_ATTR_MASK;
    uint32_t attr = FILE_ATTR_ARCHIVE;
    if (info->external_fa & UNIX_DIR_BIT)
        attr |= FILE_ATTR_DIRECTORY;
    if (!(info->external_fa & UNIX_OWNER_WRITE_BIT))
        attr |= FILE_ATTR_READONLY;
    return attr;
}

// A memory file keeps the whole date record in its stamp, while a disk file is given the seconds
// value. A null info or a destination without a path changes nothing.
void Unzip_set_file_time(FILE_PATH output, const ZIP_ENTRY_INFO* info)
{
    if (!info)
        return;
    if (MEM_FILE* mf = File_mem_of(output)) {
        mf->stamp = info->time;
        return;
    }
    if (output.path && !File_is_mem(output))
        Set_file_time_pc(output.path, info->time.seconds);
}

void Unzip_set_file_attr(FILE_PATH output, const ZIP_ENTRY_INFO* info)
{
    // The time goes first because the attributes may make the file read-only, after which some
    // systems refuse to change its time.
    Unzip_set_file_time(output, info);
    if (info && output.path && !File_is_mem(output))
        File_set_attributes(output.path, Unzip_entry_attr(info));
}

// Returns 1 when the file on disk should stay. Take a file time of 1000: a member time of 1001
// keeps the file under either flag, 900 keeps it only under UNZIP_KEEP_NEWER, and 1100 replaces
// it.
int32_t Unzip_keep_existing(uint32_t flags, const char* path, const ZIP_ENTRY_INFO* info)
{
    if (!(flags & (UNZIP_KEEP_SAME_TIME | UNZIP_KEEP_NEWER)) || !info)
        return 0;
    const uint32_t file_time = File_time_pc(path);
    const uint32_t member_time = info->time.seconds;
    // A time of 0 on either side means there is nothing to compare, so the member is extracted.
    if (file_time == 0 || member_time == 0)
        return 0;
    // DOS times are stored in steps of two seconds, so equal times may differ slightly after a
    // round trip.
    if (Times_within_2s(file_time, member_time))
        return 1;
    return (flags & UNZIP_KEEP_NEWER) && member_time < file_time ? 1 : 0;
}

// Extracts the reader's current entry. The counters are added to, not reset, so one pair can run
// over a whole archive.
int32_t Unzip_extract_member(ZIP_READER* r, FILE_PATH destination, uint32_t* flags,
                             int32_t* dir_count, int32_t* file_count, int32_t progress_mode)
{
    if (!r || !flags || !dir_count || !file_count)
        return ZIP_PARAM_ERROR;
    MEM_FILE* mem = File_is_mem(destination) ? File_mem_of(destination) : nullptr;
    if (File_is_mem(destination) && !mem) {
        Debug_print("error trying to create %s\n", File_name_of(destination));
        return ZIP_CREATE_ERROR;
    }
    const bool to_disk = !mem;

    char out[FILE_PATH_MAX + 1];
    int32_t base_len = 0;
    if (mem) {
        std::strcpy(out, "&:");
        base_len = 2;
    } else if (destination.path) {
        const size_t n = std::strlen(destination.path);
        if (n > static_cast<size_t>(FILE_PATH_MAX)) {
            Debug_print("destination path is too long\n");
            return ZIP_PARAM_ERROR;
        }
        // The member name is appended directly, so "out" would turn "a.txt" into "outa.txt". An
        // empty destination is accepted and leaves the member's name as a relative path.
        if (n > 0 && !Ends_in_separator(destination.path, n)) {
            Debug_print("destination path must end with / or \\\n");
            return ZIP_PARAM_ERROR;
        }
        std::memcpy(out, destination.path, n);
        base_len = static_cast<int32_t>(n);
    }
    out[base_len] = '\0';
    const uint32_t room = static_cast<uint32_t>(FILE_PATH_MAX - base_len);
    ZIP_ENTRY_INFO info{};
    // The name goes straight behind the destination; room + 1 is exactly the rest of the array. A
    // name that fills it gets no terminator, hence the NUL stored at the last index afterwards.
    int32_t err = unzGetCurrentFileInfo(r, &info, out + base_len, room + 1, nullptr, 0, nullptr, 0);
    if (err != ZIP_OK) {
        Debug_print("error %d retrieving info from zip file\n", err);
        return err;
    }
    out[FILE_PATH_MAX] = '\0';
    char* member = out + base_len;
    // Must happen before the name is examined: the checks for escaping names, the last component
    // and the parent folders look for "/" only.
    for (char* p = member; *p; ++p)
        if (*p == '\\')
            *p = '/';
    // A name cut to fit would create a different file, so it is refused for disk. A memory output
    // accepts the shortened name.
    if (to_disk && info.size_filename > room) {
        Debug_print("member name not allowed: %s\n", member);
        return ZIP_CREATE_ERROR;
    }

    uint8_t* buffer = static_cast<uint8_t*>(Malloc_32(UNZIP_ALLOC_TAG, COPY_CHUNK));
    if (!buffer) {
        Debug_print("error allocating memory for unzip\n");
        return ZIP_INTERNAL_ERROR;
    }
    const uint32_t attr = Member_attr(&info, member);
    // A directory bound for a memory file, or met with UNZIP_JUNK_DIRS, falls through both
    // branches: the result is success and no count is raised.
    if (!(attr & FILE_ATTR_DIRECTORY))
        err = Extract_file(r, out, base_len, member, mem, to_disk, flags, file_count,
                           progress_mode, info, buffer);
    else if (to_disk && !(*flags & UNZIP_JUNK_DIRS))
        err = Extract_dir(r, out, base_len, member, *flags, dir_count, info);
    Free_32(UNZIP_ALLOC_TAG, buffer);
    return err;
}

// Walks the matching entries a second time and sets only folder times. It has to run after all
// files are written, because creating a file inside a folder updates the folder's own time.
void Unzip_fix_dir_times(ZIP_READER* r, const char* pattern, const char* destination)
{
    if (!r || !destination)
        return;
    const size_t n = std::strlen(destination);
    if (n > static_cast<size_t>(FILE_PATH_MAX) || (n > 0 && !Ends_in_separator(destination, n)))
        return;
    char out[FILE_PATH_MAX + 1];
    std::memcpy(out, destination, n);
    const uint32_t room = static_cast<uint32_t>(FILE_PATH_MAX - n);
    for (int32_t err = Unzip_first_file(r, pattern); err == ZIP_OK;
         err = Unzip_next_file(r, pattern)) {
        ZIP_ENTRY_INFO info{};
        if (unzGetCurrentFileInfo(r, &info, out + n, room + 1, nullptr, 0, nullptr, 0) != ZIP_OK)
            continue;
        out[FILE_PATH_MAX] = '\0';
        for (char* p = out + n; *p; ++p)
            if (*p == '\\')
                *p = '/';
        // Repeats the name check of the extraction, since this walk builds its paths from the
        // archive again. Only folders that exist and have no link below the destination are
        // touched.
        if (!(Member_attr(&info, out + n) & FILE_ATTR_DIRECTORY) || Name_escapes(out + n))
            continue;
        const uint8_t type = File_mode_bits(out);
        if ((type == FILE_TYPE_DIR || type == FILE_TYPE_RO_DIR) &&
            !File_has_link_below(out, static_cast<int32_t>(n)))
            Unzip_set_file_time(out, &info);
    }
}

int32_t Unzip_extract(FILE_PATH archive, const char* pattern, FILE_PATH destination,
                      uint32_t flags, int32_t* dir_count, int32_t* file_count,
                      int32_t progress_mode)
{
    int32_t dirs = 0, files = 0;
    if (dir_count)
        *dir_count = 0;
    if (file_count)
        *file_count = 0;
    const bool in_memory = File_is_mem(destination);
    ZIP_READER* r = Unzip_open(archive);
    if (!r) {
        Debug_print("Cannot open %s\n", File_name_of(archive));
        return ZIP_PARAM_ERROR;
    }
    // An archive for the disk is measured whole before anything of it is written.
    int32_t err = ZIP_OK;
    // Memory output and test runs skip the measuring pass, as neither writes to disk.
    if (!in_memory && !(flags & UNZIP_TEST_ONLY)) {
        uint8_t* buffer = static_cast<uint8_t*>(Malloc_32(UNZIP_ALLOC_TAG, COPY_CHUNK));
        err = buffer ? Measure(r, pattern, buffer) : ZIP_INTERNAL_ERROR;
        Free_32(UNZIP_ALLOC_TAG, buffer);
        // The limits on written bytes and members start from zero for the real pass.
        r->written_bytes = 0;
        r->written_members = 0;
    }
    // Measuring has moved the reader through the entries, so the walk starts over. If nothing
    // matches, this gives ZIP_END_OF_LIST, which ends as success with both counts 0.
    if (err == ZIP_OK)
        err = Unzip_first_file(r, pattern);
    for (uint32_t counter = 1; err == ZIP_OK && counter <= r->entry_count; ++counter) {
        err = Unzip_extract_member(r, destination, &flags, &dirs, &files, progress_mode);
        // A memory file holds one member, so the walk stops after the first file extracted;
        // directories in front of it are passed over.
        if (err == ZIP_OK && in_memory && files > 0) {
            err = ZIP_END_OF_LIST;
            break;
        }
        if (err == ZIP_OK)
            err = Unzip_next_file(r, pattern);
    }
    // Reaching the end of the list is the normal way out. Leaving the loop with ZIP_OK instead
    // means the entries outran the count: with entry_count 3, a fourth entry was found after the
    // third member.
    if (err == ZIP_END_OF_LIST) {
        err = ZIP_OK;
        if (dirs > 0 && !in_memory && destination.path &&
            !(flags & (UNZIP_JUNK_DIRS | UNZIP_TEST_ONLY)))
            Unzip_fix_dir_times(r, pattern, destination.path);
    } else {
        if (err == ZIP_OK)
            err = ZIP_INTERNAL_ERROR;   // the member loop ran past the entry count
        if (err == ZIP_USER_QUIT)
            Debug_print("user quit processing the zip file\n");
        else if (err == ZIP_TOO_LARGE)
            Debug_print("zip file refused: it unpacks to more than %lld bytes or %d files\n",
                        static_cast<long long>(UNZIP_BYTES_MAX), static_cast<int>(UNZIP_MEMBERS_MAX));
        else
            Debug_print("error %d while processing zip file\n", err);
    }
    Unzip_close(r);
    // The counts are handed back on failure too, and tell what was done before the error.
    if (dir_count)
        *dir_count = dirs;
    if (file_count)
        *file_count = files;
    return err;
}

// Returns the listing text gathered so far, not the name of the current entry. The pointer leads
// into the reader and ends with it.
const char* Unzip_current_name(ZIP_READER* r) { return r ? r->list_text : ""; }

// Call this between listing lines; otherwise new lines are appended to the old ones until the
// buffer is full.
char* Unzip_clear_name(ZIP_READER* r)
{
    if (!r)
        return nullptr;
    r->list_text[0] = '\0';
    r->list_pos = 0;
    return r->list_text;
}

void Unzip_text_printf(ZIP_READER* r, const char* format, ...)
{
    if (!r || !format || r->list_pos < 0 || r->list_pos > LIST_TEXT_MAX)
        return;
    va_list ap;
    va_start(ap, format);
    // A plain "%s" and a format without any "%" are appended directly, so they are not held to
    // FORMAT_MAX. Other formats pass through the stack buffer first. In all cases Append_text cuts
    // the result to the listing buffer.
    if (std::strcmp(format, "%s") == 0) {
        const char* s = va_arg(ap, const char*);
        Append_text(r, s ? s : "");
    } else if (!std::strchr(format, '%')) {
        Append_text(r, format);
    } else {
        char text[FORMAT_MAX];
        std::vsnprintf(text, sizeof text, format, ap);
        Append_text(r, text);
    }
    va_end(ap);
}

// Appends one piece of the DOS-style listing, chosen by list_state. The header and trailer states
// fall back to ZIP_LIST_ENTRIES after one call; an entry line adds to the totals that the trailer
// prints.
int32_t Unzip_list_line(ZIP_READER* r)
{
    if (!r)
        return ZIP_PARAM_ERROR;
    if (r->list_state == ZIP_LIST_HEADER) {
        Unzip_text_printf(r, "\n");
        r->list_state = ZIP_LIST_ENTRIES;
        return ZIP_OK;
    }
    if (r->list_state == ZIP_LIST_TRAILER) {
        const uint64_t bytes = r->list_count[ZIP_COUNT_BYTES];
        Unzip_text_printf(r, "%5d Dir(s)  -----------\n%5d File(s) %11lu byte%s\n",
                          static_cast<int>(r->list_count[ZIP_COUNT_DIRS]),
                          static_cast<int>(r->list_count[ZIP_COUNT_FILES]),
                          static_cast<unsigned long>(bytes), bytes == 1 ? "" : "s");
        r->list_state = ZIP_LIST_ENTRIES;
        return ZIP_OK;
    }
    ZIP_ENTRY_INFO info{};
    char name[ZIP_NAME_MAX + 1];
    const int32_t err = unzGetCurrentFileInfo(r, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    if (err != ZIP_OK) {
        Unzip_text_printf(r, "error %d with zipfile in unzGetCurrentFileInfo\n", err);
        return err;
    }
    // The whole array was offered above, so a name of 261 characters or more comes back
    // unterminated and loses its last kept character here.
    name[ZIP_NAME_MAX] = '\0';
    const bool dir = (Member_attr(&info, name) & FILE_ATTR_DIRECTORY) != 0;
    ++r->list_count[dir ? ZIP_COUNT_DIRS : ZIP_COUNT_FILES];
    r->list_count[ZIP_COUNT_BYTES] += info.uncompressed_size;
    const FILE_DATE& t = info.time;
    // Month 3, day 7, year 2024 at 9:05 prints as "03-07-24 09:05".
    Unzip_text_printf(r, "%2.2lu-%2.2lu-%2.2lu %2.2lu:%2.2lu", static_cast<unsigned long>(t.month),
                      static_cast<unsigned long>(t.day), static_cast<unsigned long>(t.year % 100),
                      static_cast<unsigned long>(t.hour), static_cast<unsigned long>(t.minute));
    // Both forms take 11 columns, so the names line up behind them.
    if (dir)
        Unzip_text_printf(r, "  <DIR>    ");
    else
        Unzip_text_printf(r, "%11lu", static_cast<unsigned long>(info.uncompressed_size));
    Unzip_text_printf(r, " %s\n", name);
    return ZIP_OK;
}

// On success the caller owns the reader and has to close it with Unzip_close. The text then
// already holds the header and the first entry's line, or only the "No Matching File" message,
// which also counts as success.
int32_t Unzip_list_begin(ZIP_READER** out, FILE_PATH archive, const char* pattern)
{
    if (!out)
        return ZIP_PARAM_ERROR;
    *out = nullptr;
    ZIP_READER* r = Unzip_open(archive);
    if (!r)
        return ZIP_PARAM_ERROR;
    int32_t err = Unzip_first_file(r, pattern);
    if (err == ZIP_END_OF_LIST) {
        Unzip_text_printf(r, "\nNo Matching File\n");
        *out = r;
        return ZIP_OK;
    }
    if (err == ZIP_OK) {
        r->list_state = ZIP_LIST_HEADER;
        // The first call prints the header and resets the state, so the second prints the first
        // entry.
        err = Unzip_list_line(r);
        if (err == ZIP_OK)
            err = Unzip_list_line(r);
    }
    if (err != ZIP_OK) {
        Unzip_close(r);
        return err;
    }
    *out = r;
    return ZIP_OK;
}

int32_t Unzip_list_next(ZIP_READER* r, const char* pattern)
{
    if (!r)
        return ZIP_PARAM_ERROR;
    // entry_index counts from 0: with 3 entries, index 2 still goes on and index 3 ends the
    // listing.
    if (r->entry_count < r->entry_index + 1)
        return ZIP_END_OF_LIST;
    const int32_t err = Unzip_next_file(r, pattern);
    // Running out of matches produces the totals line and returns success, so the caller still
    // gets a text to show.
    if (err == ZIP_END_OF_LIST) {
        r->list_state = ZIP_LIST_TRAILER;
        return Unzip_list_line(r);
    }
    if (err == ZIP_OK)
        return Unzip_list_line(r);
    // Moves the index to the end, so that the next call stops with ZIP_END_OF_LIST instead of
    // parsing the bad record again.
    r->entry_index = r->entry_count;
    Unzip_text_printf(r, "error %d parsing zip file\n", err);
    return err;
}

// Works through the same states as Unzip_list_line but prints through Debug_print. It gives the
// slots of list_count another meaning, so mixing both listings on one reader would mix up the
// totals.
int32_t Unzip_list_verbose_line(ZIP_READER* r)
{
    if (!r)
        return ZIP_PARAM_ERROR;
    static const char* const RULE =
        " --------- ---- -------- ---- -------- ----- -------- --- ------------\n";
    if (r->list_state == ZIP_LIST_HEADER) {
        Debug_print("    Length Mthd     Size Rtio     Date  Time   CRC-32 Att Name\n");
        Debug_print("%s", RULE);
        r->list_state = ZIP_LIST_ENTRIES;
        return ZIP_OK;
    }
    if (r->list_state == ZIP_LIST_TRAILER) {
        const uint64_t un = r->list_count[ZIP_COUNT_UNCOMPRESSED];
        const uint64_t co = r->list_count[ZIP_COUNT_COMPRESSED];
        Debug_print("%s", RULE);
        Debug_print("%10lu     %9lu%4lu%%                             %lu\n",
                    static_cast<unsigned long>(un), static_cast<unsigned long>(co), Ratio(un, co),
                    static_cast<unsigned long>(r->list_count[ZIP_COUNT_MEMBERS]));
        r->list_state = ZIP_LIST_ENTRIES;
        return ZIP_OK;
    }
    ZIP_ENTRY_INFO info{};
    char name[ZIP_NAME_MAX + 1];
    const int32_t err = unzGetCurrentFileInfo(r, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    if (err != ZIP_OK) {
        Debug_print("error %d with zipfile in unzGetCurrentFileInfo\n", err);
        return err;
    }
    name[ZIP_NAME_MAX] = '\0';
    ++r->list_count[ZIP_COUNT_MEMBERS];
    r->list_count[ZIP_COUNT_UNCOMPRESSED] += info.uncompressed_size;
    r->list_count[ZIP_COUNT_COMPRESSED] += info.compressed_size;
    const uint32_t attr = Member_attr(&info, name);
    const FILE_DATE& t = info.time;
    // A "*" after the method marks an encrypted member. The three attribute characters show
    // hidden, read-only or writable, and directory.
    Debug_print("%10lu %3s%c%9lu%4lu%% %2.2lu-%2.2lu-%2.2lu %2.2lu:%2.2lu %8.8lx %c%c%c %s\n",
                static_cast<unsigned long>(info.uncompressed_size), Method_text(info),
                (info.flag & ZIP_FLAG_ENCRYPTED) ? '*' : ' ',
                static_cast<unsigned long>(info.compressed_size),
                Ratio(info.uncompressed_size, info.compressed_size),
                static_cast<unsigned long>(t.month), static_cast<unsigned long>(t.day),
                static_cast<unsigned long>(t.year % 100), static_cast<unsigned long>(t.hour),
                static_cast<unsigned long>(t.minute), static_cast<unsigned long>(info.crc),
                (attr & FILE_ATTR_HIDDEN) ? 'h' : '-', (attr & FILE_ATTR_READONLY) ? 'r' : 'w',
                (attr & FILE_ATTR_DIRECTORY) ? 'D' : '-', name);
    return ZIP_OK;
}

int32_t Unzip_list_verbose(FILE_PATH archive, const char* pattern)
{
    ZIP_READER* r = Unzip_open(archive);
    if (!r) {
        Debug_print("Cannot open %s\n", File_name_of(archive));
        return ZIP_PARAM_ERROR;
    }
    int32_t err = Unzip_first_file(r, pattern);
    if (err == ZIP_END_OF_LIST) {
        Debug_print("\nNo Matching File\n");
        Unzip_close(r);
        return ZIP_OK;
    }
    if (err == ZIP_OK) {
        r->list_state = ZIP_LIST_HEADER;
        Unzip_list_verbose_line(r);
        // With two entries the loop prints a line, steps, prints a line, steps, and gets
        // ZIP_END_OF_LIST, which leads to the trailer. More lines than entry_count end it with
        // ZIP_INTERNAL_ERROR, and any real error skips the trailer.
        for (uint32_t counter = 1; err == ZIP_OK; ++counter) {
            if (counter > r->entry_count) {
                err = ZIP_INTERNAL_ERROR;
                break;
            }
            err = Unzip_list_verbose_line(r);
            if (err == ZIP_OK)
                err = Unzip_next_file(r, pattern);
        }
        if (err == ZIP_END_OF_LIST) {
            r->list_state = ZIP_LIST_TRAILER;
            Unzip_list_verbose_line(r);
            err = ZIP_OK;
        }
    }
    if (err != ZIP_OK)
        Debug_print("error %d parsing zip file\n", err);
    Unzip_close(r);
    return err;
}

// Extracts one member from an archive in memory into the caller's area. This overload opens and
// closes its own reader, unlike the one that reads an open member in pieces.
int32_t Unzip_read_member(const uint8_t* archive, int32_t size, const char* member, char* area,
                          int32_t capacity)
{
    MEM_FILE zip, out;
    Mem_file_init(&zip, "lng.zip", const_cast<uint8_t*>(archive), size, size, MEM_STRICT);
    // The output may cut: a member larger than capacity fills the area and still counts as
    // extracted, instead of failing.
    Mem_file_init(&out, "", reinterpret_cast<uint8_t*>(area), capacity, 0, MEM_CUT);
    int32_t files = 0;
    const int32_t rc = Unzip_extract(&zip, member, &out, 0, nullptr, &files, 0);
    // Unzip_extract also succeeds when nothing matched, so the file count is checked as well. A
    // result of 0 stands for an error, no match or an empty member alike.
    return rc == ZIP_OK && files == 1 ? out.length : 0;
}
