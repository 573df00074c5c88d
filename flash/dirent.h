// Directory reader over the host's directory listing: Dir_open, then Dir_read until it gives
// null, then Dir_close.  The entries "." and ".." come like any others.
#pragma once
#include <cstdint>

#include "flash/dirstream.h"

// Opens the listing of a directory ("" is the current one): the stream with the first entry
// found, or null with errno 2 when the directory cannot be listed.
DIR_STREAM* Dir_open(const char* dirname);
// The next entry, or null: errno 2 after the last entry, errno 9 for no stream or a finished one.
DIR_ENTRY* Dir_read(DIR_STREAM* dirp);
// Ends the listing and frees the stream: 0, or -1 with errno 9 for no stream.
int32_t Dir_close(DIR_STREAM* dirp);

// The directory results of a unit connection (octl_dir_result_num and octl_dir_result etc. at
// connection `uconn`): the device files the unit holds, as the file screens, the BOOL task and the
// web pages list them.
constexpr int32_t DIR_RESULT_FILES = 200;        // entries of one listing
constexpr int32_t DIR_RESULT_NAME_MAX = 20;      // characters of a listed name
constexpr int32_t DIR_RESULT_VER_MAX = 8;        // characters of a listed revision
constexpr int32_t DIR_DETAIL_BYTES = 500;        // bytes of a file read for its details
// The names the listing takes (';'-separated, case-blind wildcards).
constexpr char DIR_RESULT_MASKS[] = "*.emf;*.edf;*.udf;*.lst;logo.lgo;tx*.upd;*.txt;*.cfx";
// Debug status of a full pool.
constexpr int32_t DIR_POOL_FULL_ARCHIVE = 98;

// Lists the device files into the results of `uconn`: h = 1 (the web-file listing) only clears
// the count; h = 0 takes the names of the archive (null or "": none) and those of device_dir that
// match the masks, names of at most 20 characters, sorted case-blind, each once, at most 200.
// Returns the count.
int32_t get_dir_info(int32_t uconn, int32_t h, const char* device_dir, const char* archive);
// Stores the date, revision and release flag of the listed file `name` (exactly as listed) in the
// results of `uconn`: h = 1 the date of the file in web_dir, h = 0 the first 500 bytes of the
// file in device_dir (or of the archive's member when that is newer or the file is missing).  A
// name that is not listed stores nothing; a file of which no byte is read keeps its revision and
// release flag.  Returns the entry (1-200), 0 when the name is not listed.
// The folder of the web files (relative to the program's folder).
inline constexpr char DIR_WEB_FOLDER[] = "html/";
int32_t Get_dir_file_info(int32_t uconn, const char* name, int32_t h, const char* device_dir,
                          const char* archive, const char* web_dir);
