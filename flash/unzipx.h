// ZIP extraction and listings on top of the reader (flash/unzip.h): extracting the members that
// match a pattern into a directory tree or into one in-memory file, a DOS-style listing produced
// line by line into the reader's listing text, and a verbose listing on the console.
//
// Extraction never writes outside its destination: members named absolutely ("/x", "\x"), with a
// drive ("C:x") or with a ".." level are refused, and no symbolic link below the destination is
// followed.
//
// An archive extracted into a folder may write at most UNZIP_BYTES_MAX bytes in at most
// UNZIP_MEMBERS_MAX files and folders, counted as its members inflate, whatever their records
// declare.  Before anything is written every matching member is inflated once and counted; an
// archive past a limit is refused (ZIP_TOO_LARGE) with nothing written.  The writing itself
// counts again and stops at a limit, so an archive that changes meanwhile cannot pass them
// either.
#pragma once
#include <cstdint>

#include "flash/dirent.h"
#include "flash/fwimage.h"
#include "flash/unzip.h"

// The controller's flash storage takes device descriptions, logos, text updates and firmware
// images; the largest of them, an application image without byte sums, is at most
// FW_LIMIT_APP_NOSUM bytes (about 18 MB).  32 MiB takes that image with room to spare, while an
// archive that unpacks to hundreds of megabytes would fill the storage.  The controller's file
// listings show DIR_RESULT_FILES (200) files; 1,000 files and folders is five times that.
constexpr int64_t UNZIP_BYTES_MAX = int64_t{32} << 20;
constexpr int32_t UNZIP_MEMBERS_MAX = 1000;
static_assert(UNZIP_BYTES_MAX > FW_LIMIT_APP_NOSUM && UNZIP_MEMBERS_MAX > DIR_RESULT_FILES);

// A name that would leave the folder it is taken in: absolute ("/x"), with a drive ("C:x") or
// with a ".." level.  Backslashes must be turned into slashes first.
bool Name_escapes(const char* name);

// Extraction flags.
constexpr uint32_t UNZIP_JUNK_DIRS = 0x01;       // name outputs by the last name component
constexpr uint32_t UNZIP_KEEP_READONLY = 0x02;   // leave an existing read-only file alone
constexpr uint32_t UNZIP_KEEP_EXISTING = 0x04;   // leave any existing file alone
constexpr uint32_t UNZIP_TEST_ONLY = 0x08;       // count the matching members, write nothing
constexpr uint32_t UNZIP_REPORT = 0x10;          // report each member on the console
constexpr uint32_t UNZIP_KEEP_SAME_TIME = 0x20;  // leave a file alone whose time is the member's
constexpr uint32_t UNZIP_KEEP_NEWER = 0x40;      // ... or which is newer than the member

// What the progress step is shown before each file member is written.
struct UNZIP_PROGRESS {
    const char* display_name;     // the member's name as shown
    const char* output_path;      // where it goes
    const ZIP_ENTRY_INFO* info;
    MEM_FILE* destination;        // the in-memory destination, or null
    int32_t mode;                 // the progress mode of the caller
};
// The progress step: 0 to go on, any other value ends the extraction with that value.  A higher
// layer installs it; while none is installed extraction goes on.
using UNZIP_PROGRESS_STEP = int32_t (*)(const UNZIP_PROGRESS* progress);
void Unzip_set_progress_step(UNZIP_PROGRESS_STEP step);
// Removes the progress step (program start and tests).
void Unzip_reset();

// Extracts every member matching the pattern (all for null) into the destination: a directory
// path ending in "/" (or "\"), an in-memory record (extraction then stops after the first file,
// and the record's name becomes "&:" and the member's name), or none (the current directory).
// 0, or a ZIP_RESULT; the counts are set to 0 first and may be null.
int32_t Unzip_extract(FILE_PATH archive, const char* pattern, FILE_PATH destination,
                      uint32_t flags, int32_t* dir_count, int32_t* file_count,
                      int32_t progress_mode);
// Reads one member of an archive held in memory into the area, as the MMI reads its language
// files: the member's length (a longer member is cut at the area's end), 0 when the archive is
// damaged or holds no such member.
int32_t Unzip_read_member(const uint8_t* archive, int32_t size, const char* member, char* area,
                          int32_t capacity);
// Extracts the current member.
int32_t Unzip_extract_member(ZIP_READER* r, FILE_PATH destination, uint32_t* flags,
                             int32_t* dir_count, int32_t* file_count, int32_t progress_mode);
// Gives an extracted file or directory the member's time and host attributes.
void Unzip_set_file_attr(FILE_PATH output, const ZIP_ENTRY_INFO* info);
void Unzip_set_file_time(FILE_PATH output, const ZIP_ENTRY_INFO* info);
// The host attributes of a member (FILE_ATTR_* bits).
uint32_t Unzip_entry_attr(const ZIP_ENTRY_INFO* info);
// 1 when flags 0x20 / 0x40 say to leave the existing file alone.
int32_t Unzip_keep_existing(uint32_t flags, const char* path, const ZIP_ENTRY_INFO* info);
// Gives the extracted directories their members' times again.
void Unzip_fix_dir_times(ZIP_READER* r, const char* pattern, const char* destination);

// DOS listing: Unzip_list_begin, then take the text (Unzip_current_name), empty it
// (Unzip_clear_name) and call Unzip_list_next until it returns non-zero; take the text a last time
// (the trailer) and Unzip_close the reader.
int32_t Unzip_list_begin(ZIP_READER** out, FILE_PATH archive, const char* pattern);
int32_t Unzip_list_next(ZIP_READER* r, const char* pattern);
const char* Unzip_current_name(ZIP_READER* r);
char* Unzip_clear_name(ZIP_READER* r);
// Appends to the listing text, cut at its 527th character.
void Unzip_text_printf(ZIP_READER* r, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Appends the header, the trailer or the current entry's line.
int32_t Unzip_list_line(ZIP_READER* r);

// Verbose listing on the console: 0 or a ZIP_RESULT.
int32_t Unzip_list_verbose(FILE_PATH archive, const char* pattern);
int32_t Unzip_list_verbose_line(ZIP_READER* r);
