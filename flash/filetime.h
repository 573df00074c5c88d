// File time stamps and status, for disk files (stamps kept in UTC by the host) and in-memory
// files (records, or paths beginning "&:"; stamps kept unconverted).  Times are seconds since 1970; 0 means
// no time (a missing file).
#pragma once
#include <cstdint>

#include "flash/fileio.h"

// Modification time in UTC; 0 when the file does not exist.  In-memory: the stamp.
uint32_t File_time_raw(FILE_PATH path);
// Sets access and modification time: 0, -1 for 0 seconds or when the host refuses.
int Set_file_time_raw(FILE_PATH path, uint32_t utc_seconds);
// The same in the host's local time.
uint32_t File_time_pc(FILE_PATH path);
int Set_file_time_pc(FILE_PATH path, uint32_t local_seconds);
// The same in the unit's local time.
uint32_t File_time_unit(FILE_PATH path);
int Set_file_time_unit(FILE_PATH path, uint32_t unit_seconds);
// The mode bits, the time in host local time and the size; 0, 0 and 0 when the file does not
// exist.  An in-memory file answers 0x8000 (regular file), its stamp and its length.
uint32_t File_stat_info(FILE_PATH path, uint32_t* local_time, int32_t* size);
// The mode bits, the time (UTC, seconds since 1970) and the size of the path itself: a symbolic
// link is not followed, its mode is that of a link (0120000).  0, 0 and 0 when it does not exist.
uint32_t File_link_stat_info(const char* path, uint32_t* utc_time, int32_t* size);
// File_link_stat_info of the entry Dir_read handed out last (flash/dirent.h), looked at by the
// listing's own descriptor: the entry of the folder that was opened, never followed when a link,
// and its path not resolved again (a listing of a folder below another reached by descriptor
// stays inside it, at one look per entry).
struct DIR_STREAM;
uint32_t Dir_entry_stat_info(DIR_STREAM* dirp, uint32_t* utc_time, int32_t* size);
// Bytes, or -1 when the file does not exist.
int32_t File_size(FILE_PATH path);
// Gives target the source's time: as Set_file_time_raw, -1 when the source has no time.
int Copy_file_time(FILE_PATH source, FILE_PATH target);
