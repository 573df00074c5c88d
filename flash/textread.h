// Line and word reader over a zero-terminated text or an open file.
//
// Lines end at a line feed; carriage returns are dropped.  Words are separated by blank, tab,
// line feed, carriage return, vertical tab and form feed.  A word that holds a double or single
// quote runs from that quote to the matching quote that is not preceded by a backslash (or to the
// end of the line) and then on to the next separator; the quotes stay part of the word.
//
// The raw line stays as it was read, so a caller can take "the rest of the line" exactly as
// typed from the start of the current word (`word_start`).  A caller may also change the raw
// line from the current word on (for example turn commas into blanks); later words are read from
// the line as it then stands.
#pragma once
#include <cstdint>

constexpr int32_t TEXT_LINE_MAX = 8096;        // characters of one line
constexpr int32_t TEXT_FILE_CHUNK = 4096;      // bytes read from a file at a time

// Option bits.  0 reads lines plainly.
constexpr uint8_t TEXT_OPT_NONE = 0;

struct TEXT_READER {
    int32_t file;                     // open file descriptor, or -1 over a text
    const char* text;                 // the text (null over a file)
    int32_t text_pos;                 // next byte of the text to read
    char chunk[TEXT_FILE_CHUNK];      // bytes read from the file, not yet taken into lines
    int32_t chunk_len;
    int32_t chunk_pos;
    uint8_t at_end;                   // the source is exhausted (or failed)
    uint8_t too_long;                 // reading stopped at a line longer than TEXT_LINE_MAX
    uint8_t options;                  // TEXT_OPT_* bits
    int32_t line_count;               // number of the line just read (0 before the first)
    char line[TEXT_LINE_MAX + 1];     // the raw line, zero-terminated
    int32_t line_len;
    int32_t scan;                     // where the search for the next word starts in line
    int32_t word_start;               // where the current word starts in line
    char word[TEXT_LINE_MAX + 1];     // the current word, zero-terminated
};

// Prepares the reader over an open file descriptor (text null) or over a zero-terminated text
// (file -1).  The reader keeps the text pointer: the text must outlive the reading.
void Text_reader_init(TEXT_READER* reader, int32_t file, const char* text);

// Reads the next line into reader->line and counts it.  Returns 0 at the end of the source, else
// non-zero.  A line longer than TEXT_LINE_MAX prints "ERROR: Input Line is too long", sets
// reader->too_long and returns 0: the reading of that source ends there.
int Text_read_line(TEXT_READER* reader);

// The next word of the current line, copied into reader->word; an empty text after the last one.
// reader->word_start is set to the place where the word starts in reader->line (the end of the
// line when there is none).  The word stays valid until the next call.
const char* Text_next_token(TEXT_READER* reader);

// The raw line from the start of the current word to its end, exactly as read.
char* Text_rest_of_line(TEXT_READER* reader);
