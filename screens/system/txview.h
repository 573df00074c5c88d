// The text viewer's state: the loaded file and the part of it in view.  The file screens' init and
// key members load a file and scroll it; the viewer's get member draws its lines.
//
// The text and its line table share one buffer: the text from the start, the line start offsets
// (32-bit, from 0) from the end down, line 1 in the last four bytes of the usable capacity and
// each further line four bytes lower.
#pragma once
#include <cstdint>

constexpr int32_t TXVIEW_BUF_SIZE = 100000;
constexpr int32_t TXVIEW_CAPACITY = TXVIEW_BUF_SIZE - 1;
constexpr int32_t TXVIEW_PATH_SIZE = 260;
constexpr int32_t TXVIEW_ROWS = 20;     // text rows of the viewer
constexpr int32_t TXVIEW_COLUMNS = 40;

struct TXVIEW {
    char path[TXVIEW_PATH_SIZE];   // the loaded file
    char* buf;                     // txview_buf
    int32_t capacity;              // usable bytes of the buffer
    int32_t length;                // bytes of text loaded
    int32_t first_line;            // first line shown, from 0
    int32_t first_col;             // first column shown, from 0
    int32_t lines;                 // lines of the text
    int32_t max_width;             // columns of the longest line
};

extern char txview_buf[TXVIEW_BUF_SIZE];
extern TXVIEW txview;

// The start offset of line k (1-based) as the line table holds it, or -1 when line k's entry
// does not lie inside the buffer above the loaded text.
int32_t Txview_line_offset(int32_t k);
// Stores the start offset of line k (1-based) in the line table; false when the entry would not
// lie inside the buffer above the loaded text.
bool Txview_set_line_offset(int32_t k, int32_t offset);

// The user directory that file paths are shown without.
constexpr int32_t USER_DIR_SIZE = 64;
extern char user_dir_str[USER_DIR_SIZE];

// Empty viewer (capacity set, no path, no text) and the user directory.
void Txview_reset();
