// Session commands for device files, files, directories, INI values and the developer tools that
// take file arguments: "PDFILE", "PDLIST", "S81", "INI", "SAVESCREEN", "SAVEPEG",
// "STRIPCOMMENTS", "CSI", "MOT", "CMOT" and "CD".
//
// Each command's arguments are read by a parser of its own that only reads the line and fills a
// plain record (the fuzz target runs them on any bytes); the command then acts on the record.
#pragma once
#include <cstdint>

#include "flash/textread.h"


// ---- PDFILE and PDLIST.
constexpr int32_t PDFILE_SLOT_MAX = 9;
constexpr int32_t PDLIST_ROW_MAX = 799;
constexpr int32_t SESS_FILE_NAME_SIZE = 260;
inline constexpr const char PDFILE_DEFAULT_OUT[] = "./dfile.txt";
inline constexpr const char PDLIST_DEFAULT_OUT[] = "./dlist.txt";
// The slot the device list entries are installed into.
constexpr int32_t PDLIST_SLOT = 9;

struct DEV_RANGE_ARGS {
    int32_t first, last;
    char outfile[SESS_FILE_NAME_SIZE];
};
// "n" or "n-m" (0 <= n <= m <= max) and an optional outfile (default_out); after a single number
// an outfile of digits only is refused (a mistyped range), as is a further token.  True when
// the arguments are good.
bool Parse_dev_range(TEXT_READER* reader, int32_t max, const char* default_out, DEV_RANGE_ARGS* args);

// ---- INI.
struct INI_ARGS {
    int32_t row;        // INI_ROW of the key
    bool has_value;
    int32_t value;      // what is written (TendRight and TendBottom: 0 or 1)
};
// key[=][newvalue]: '=' separates like a blank.  False for another key, a value that is no
// integer, a negative width or height, or a further token.
bool Parse_ini_args(TEXT_READER* reader, INI_ARGS* args);

// ---- SAVESCREEN and SAVEPEG.
constexpr int32_t SCREEN_ID_FIRST = 6632;
constexpr int32_t SCREEN_ID_LAST = 7374;
constexpr int32_t SCREEN_GEN_BY_SIZE = 256;
struct SCREEN_ARGS {
    bool all;
    int32_t key;        // group x 10000 + number of an "nn-nnnn" token, -1 none (the RAM screen)
    char ext[4];
    char gen_by[SCREEN_GEN_BY_SIZE];
    char name[8];       // the "nn-nnnn" token as given (lower-cased)
};
bool Parse_screen_args(TEXT_READER* reader, SCREEN_ARGS* args);

// ---- STRIPCOMMENTS, CD and the converters take file names as they stand.

// ---- CSI, MOT and CMOT: the converter file buffer and its split into a directory and names.
constexpr int32_t CONVERT_FILE_BUFFER_SIZE = 32767;
constexpr int32_t CONVERT_MSG_SIZE = 310;
// The names of the buffer the Open dialog filled: a directory followed by NUL-ended names and
// an empty name, or one full path (split at its last '/', '\' or ':').  Calls `each` with the
// directory and each name in order until it returns false; the number of names visited.  The
// buffer must end in two NUL bytes.
int32_t Split_chosen_files(char* buffer, int32_t size, bool (*each)(void* context, const char* dir, const char* name),
                           void* context);
