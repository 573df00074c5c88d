// The source usage scanners "DBTXT" and "PHRTXT": cross-references of the firmware's source tree
// against the program's own tables.  The program runs in a folder beside the source folders:
// ".." is the root of the tree and each of its folders is a source folder.  "DBTXT" writes
// "../Database/db.txt", every source line and screen field that names each database parameter,
// with the function it lies in and the call it is an argument of; "PHRTXT" writes "../Mmi/phr.txt",
// every source line and screen item that uses each phrase and list, with the widths of its texts
// in the eight languages, so that translations too wide for their fields can be found.
//
// Both walk the folders, scan every "*.C" and "*.H" (and their tool's other files) line by line,
// append one fixed-length record per hit to a work file ("../Database/db~.txt",
// "../Mmi/phr~.txt"; 240 or 160 characters and the line end) and chain the records by key in
// memory; the result is the records read back in chain order.  Folder and file names are matched
// case-blind and shown in upper case.  Progress shows in the Session window's command line, and
// ESC there stops a run (the work file and the result written so far stay).
#pragma once
#include <cstdint>

constexpr int32_t SOURCE_FOLDERS_MAX = 100;
constexpr int32_t SOURCE_FOLDER_NAME_MAX = 12;
constexpr int32_t SOURCE_PATH_MAX = 30;
constexpr int32_t SOURCE_FILES_MAX = 2000;
constexpr int32_t USAGE_RECORDS_MAX = 50000;
constexpr int32_t USAGE_FILE_KEY_LEN = 10;         // characters of a file name kept and compared
constexpr int32_t DB_RECORD_LEN = 240;
constexpr int32_t PHR_RECORD_LEN = 160;
constexpr int32_t DB_PAREN_LEVELS = 10;            // parenthesis depths 0-9
constexpr int32_t DB_LINE_PARAMS_MAX = 20;
constexpr int32_t DB_PENDING_MAX = 10;

// "DBTXT": true when "../Database/db.txt" was written completely.
bool Make_db_usage_file();
// "PHRTXT": true when "../Mmi/phr.txt" was written completely.
bool Make_phrase_usage_file();

