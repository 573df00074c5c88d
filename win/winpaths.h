// Path helpers of the host windows: whether a path names a file or a directory, a path split into
// directory and name, the file-dialog filter entry that matches a name, and the Open dialog that
// the windowing layer provides.  Paths use "/" ("\" is taken as "/").
#pragma once
#include <cstddef>
#include <cstdint>

// 1 when the path names an existing directory, else 0.
int32_t Directory_exists(const char* path);
// 1 when the path names an existing file that is not a directory, else 0.
int32_t File_exists(const char* path);
// A directory path gives itself without trailing separators and an empty name; else the name is
// the text after the last separator (or, without one, after the last ":") and the directory the
// text before it without trailing separators; neither gives an empty directory and the whole
// path as the name.  Both outputs hold out_size bytes and are always terminated.
void Split_path(const char* path, char* directory, char* name, size_t out_size);
// A file-dialog filter: pairs of description and pattern list, each text ended by a NUL, the
// whole ended by an empty text.  The 1-based number of the first pair whose patterns match the
// name; 0 when none does or a pattern list is 100 characters or longer.
constexpr size_t FILTER_PATTERN_MAX = 100;
int32_t Find_filter_index(const char* filter, const char* name);

// The Open dialog: the buffer holds the starting file and receives the chosen one (empty after
// Cancel).  The windowing layer installs it; without one the buffer is emptied.
using OPEN_FILE_DIALOG_FN = void (*)(char* file, size_t size, const char* filter, const char* title);
void Open_file_dialog_install(OPEN_FILE_DIALOG_FN dialog);
void Open_file_dialog(char* file, size_t size, const char* filter, const char* title);
// The program's test hook: every Open dialog answers with `answer` (copied), '|' standing for the
// NUL between a directory and the names chosen in it; "cancel" or an empty text cancels.
void Open_file_script_install(const char* answer);
