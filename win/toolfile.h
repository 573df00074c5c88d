// Files of the developer tools: paths into the source tree beside the program's folder, found
// case-blind (the tree's folders are named in upper case on one machine and in mixed case on
// another), and buffered text output with CR LF line ends, either straight into the file (a tool
// stopped half-way leaves what it wrote) or through the whole-file replacement (the old file
// stays until the new one is complete).
#pragma once
#include <cstdint>

#include "flash/fileio.h"
#include "host/host_file.h"

constexpr int32_t TOOL_PATH_SIZE = 300;   // a path of the tools and its terminator

// The path with each component after the leading "../" and "./" taken as it stands when it
// exists, else as the entry of its folder whose name equals it case-blind (the first such in the
// listing), else as it stands.  "/" separates the components.  Returns out.
char* Tool_tree_path(char* out, int32_t size, const char* path);

// Case-blind comparison of two texts: <0, 0 or >0 as strcmp of their upper-case forms.
int32_t Tool_compare_nocase(const char* a, const char* b);

constexpr int32_t TOOL_OUT_BUFFER = 65536;

// A text file being written.  Line ends (LF) are written as CR LF.
struct TOOL_OUT {
    bool replace = false;          // through the whole-file replacement
    bool failed = false;           // a write failed: nothing more is written
    FILE_HANDLE handle = FILE_NO_HANDLE;
    HOST_FILE_REPLACE replacement;
    int32_t length = 0;            // bytes waiting in buffer
    char buffer[TOOL_OUT_BUFFER];
};

// Creates (empties) the file for writing: true, or false when it cannot be created.
bool Tool_out_create(TOOL_OUT* out, const char* path);
// Starts a whole-file replacement of the file: true, or false when it cannot be started.
bool Tool_out_replace(TOOL_OUT* out, const char* path);
// Appends text; false once a write has failed.
bool Tool_out_write(TOOL_OUT* out, const char* text, int32_t length);
bool Tool_out_text(TOOL_OUT* out, const char* text);
bool Tool_out_printf(TOOL_OUT* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes what waits and closes the file; a replacement then takes the target's place.  True
// when every byte got to the file (a replacement that failed leaves the target as it was).
bool Tool_out_close(TOOL_OUT* out);
// Stops without completing: a straight file keeps what was written so far (what waits in the
// buffer is written too); a replacement leaves the target as it was.
void Tool_out_abandon(TOOL_OUT* out);
