// Text-update files: a site corrects or adds translations without a new program.  At the MMI's
// second start step the file "tx%02d_%03d.upd" of the software version (in the database folder)
// is read in the phrase-source grammar, and the phrase entries of languages 1 to 7 are pointed at
// its texts, which are kept in the text-update area mo_buffer.  English and "All" lines are
// checked but change nothing.
#pragma once
#include <cstddef>
#include <cstdint>

// The last bytes of the text-update area stay free: no text passes this mark.
constexpr int32_t MO_BUFFER_RESERVE = 824;
constexpr size_t TEXT_UPDATE_NAME_SIZE = 16;
constexpr size_t TEXT_UPDATE_PATH_SIZE = 300;

// The file name of a version number (1 to 99,999), else the empty text; returns buffer.
char* Text_update_filename(char* buffer, int32_t number);
// The database folder followed by that name, or the empty text; returns buffer.
char* Text_update_path(char* buffer, int32_t number);
// Reads the file of this software version and applies it (see the file comment).
void Text_update_load();
// Stores the file's time (0 for an empty file) and size (-1 when it does not exist) into
// syst_uconn_vals elements 3 and 4 of this unit's connection.
void Text_update_fileinfo();
