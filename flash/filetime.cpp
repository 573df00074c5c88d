/*
 * Reads and sets modification times in three forms: UTC, the PC's local time and the unit's local
 * time, and looks up mode and size along the way. Disk files are kept in UTC by the host, so the
 * local forms convert around File_time_raw and Set_file_time_raw. In-memory records hold plain
 * seconds that are returned and stored without conversion, whichever form is asked for. A time of
 * 0 means that there is none, and the setters refuse it.
 */
#include "flash/filetime.h"

#include <cstdint>

#include "flash/dirstream.h"
#include "flash/memfile.h"
#include "kernel/tzone.h"
#include "host/host_filestat.h"

namespace {
constexpr uint32_t MODE_REGULAR = 0x8000;

// The host's UTC time as seconds since 1970, or 0 when it lies outside 32 bits.
uint32_t Host_seconds(int64_t t)
{
    // Times before 1970 and those above 4294967295 seconds become 0 rather than wrapping to a
    // wrong date.
    if (t <= 0 || t > static_cast<int64_t>(UINT32_MAX))
        return 0;
    return static_cast<uint32_t>(t);
}

// Stores an in-memory stamp: -1 for 0 seconds or a time the record cannot hold.
int Set_mem_stamp(FILE_PATH path, uint32_t seconds)
{
    if (seconds == 0 || seconds > TIME_SECONDS_LAST)
        return -1;
    MEM_FILE* mf = File_mem_of(path);
    if (!mf)
        return -1;
    // The seconds go in first because the calendar fields of the same stamp are worked out from
    // them; changing one without the other would leave the stamp contradicting itself.
    mf->stamp.seconds = seconds;
    Seconds_to_calendar(&mf->stamp);
    return 0;
}

uint32_t Mem_stamp(FILE_PATH path)
{
    const MEM_FILE* mf = File_mem_of(path);
    return mf ? mf->stamp.seconds : 0;
}
}

uint32_t File_time_raw(FILE_PATH path)
{
    if (File_is_mem(path))
        return Mem_stamp(path);
    HOST_FILE_STAT st;
    if (Host_file_stat(path.path, &st) != 0)
        return 0;
    return Host_seconds(st.mtime);
}

int Set_file_time_raw(FILE_PATH path, uint32_t utc_seconds)
{
    if (File_is_mem(path))
        return Set_mem_stamp(path, utc_seconds);
    if (utc_seconds == 0)
        return -1;
    return Host_file_set_time(path.path, utc_seconds);
}

uint32_t File_time_pc(FILE_PATH path)
{
    if (File_is_mem(path))
        return Mem_stamp(path);
    return Utc_to_local_pc(File_time_raw(path));
}

int Set_file_time_pc(FILE_PATH path, uint32_t local_seconds)
{
    if (File_is_mem(path))
        return Set_mem_stamp(path, local_seconds);
    // The test for 0 lies in Set_file_time_raw, so for a disk file it applies to the converted
    // time.
    return Set_file_time_raw(path, Local_to_utc_pc(local_seconds));
}

uint32_t File_time_unit(FILE_PATH path)
{
    if (File_is_mem(path))
        return Mem_stamp(path);
    return Utc_to_unit_local(File_time_raw(path));
}

int Set_file_time_unit(FILE_PATH path, uint32_t unit_seconds)
{
    if (File_is_mem(path))
        return Set_mem_stamp(path, unit_seconds);
    return Set_file_time_raw(path, Unit_local_to_utc(unit_seconds));
}

// Returns mode 0 when the file is missing, with time and size stored as 0. A disk time is given in
// the PC's local time, a record's as it stands; either pointer may be null.
uint32_t File_stat_info(FILE_PATH path, uint32_t* local_time, int32_t* size)
{
    uint32_t t = 0, mode = 0;
    int32_t n = 0;
    if (File_is_mem(path)) {
        if (const MEM_FILE* mf = File_mem_of(path)) {
            mode = MODE_REGULAR;
            t = mf->stamp.seconds;
            n = mf->length;
        }
    } else {
        HOST_FILE_STAT st;
        if (Host_file_stat(path.path, &st) == 0) {
            mode = st.mode;
            t = Utc_to_local_pc(Host_seconds(st.mtime));
            // A file of 3000000000 bytes is reported as 2147483647 instead of turning negative.
            n = st.size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.size);
        }
    }
    if (local_time)
        *local_time = t;
    if (size)
        *size = n;
    return mode;
}

namespace {
// The mode, time and size of a status looked at (rc 0), or 0, 0 and 0.
uint32_t Link_stat_info(int rc, const HOST_FILE_STAT& st, uint32_t* utc_time, int32_t* size)
{
    if (utc_time)
        *utc_time = rc == 0 ? Host_seconds(st.mtime) : 0;
    if (size)
        *size = rc != 0 ? 0 : st.size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.size);
    return rc == 0 ? st.mode : 0;
}
}

// Looks at a symbolic link itself, not at its target, and gives UTC where File_stat_info gives
// local time.
uint32_t File_link_stat_info(const char* path, uint32_t* utc_time, int32_t* size)
{
    HOST_FILE_STAT st{};
    const int rc = path ? Host_file_link_stat(path, &st) : -1;
    return Link_stat_info(rc, st, utc_time, size);
}

// Looks up the entry handed out last by its name within the open listing, so it belongs between
// one Dir_read and the next. After the listing has finished, the handle is null and all results
// are 0.
uint32_t Dir_entry_stat_info(DIR_STREAM* dirp, uint32_t* utc_time, int32_t* size)
{
    HOST_FILE_STAT st{};
    const int rc = dirp && dirp->find_handle
                       ? Host_dir_entry_stat(static_cast<HOST_DIR*>(dirp->find_handle), dirp->current.d_name, &st)
                       : -1;
    return Link_stat_info(rc, st, utc_time, size);
}

// Gives -1 for a missing file, so that an empty one can be told apart by its 0.
int32_t File_size(FILE_PATH path)
{
    if (File_is_mem(path)) {
        const MEM_FILE* mf = File_mem_of(path);
        return mf ? mf->length : -1;
    }
    HOST_FILE_STAT st;
    if (Host_file_stat(path.path, &st) != 0)
        return -1;
    return st.size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.size);
}

int Copy_file_time(FILE_PATH source, FILE_PATH target)
{
    // Both sides use the unconverted form, so no time zone enters a copy between disk files. A
    // source without a time leaves the target untouched.
    const uint32_t t = File_time_raw(source);
    if (t == 0)
        return -1;
    return Set_file_time_raw(target, t);
}
