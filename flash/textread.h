// Text readers and file loading.
//
// TEXT_READER delivers a file (through the file interface) or a zero-terminated text line by line
// and splits each line into tokens.  Lines end at LF; CRs are dropped.  Tokens are separated by
// the delimiters (blank, tab, LF, CR, VT, FF); a single or double quote that is not preceded by a
// backslash opens a quoted part, in which delimiters and the other kind of quote do not count,
// until the same quote closes it; the quotes stay in the token.  Tokens of a line are copied one
// after another into the token buffer and stay valid until the next line is read.
//
// The raw line stays as it was read, so a caller can take the rest of the line exactly as typed
// from the start of the current token (Text_rest_of_line), and may change the raw line from the
// current token on (turn commas into blanks); later tokens are read from the line as it stands.
//
// File_load loads a whole file into a caller's buffer, taking the member of the same name from a
// ZIP archive instead when the disk copy is missing or not newer; File_save writes one.
#pragma once
#include <cstdint>
#include <cstdio>

#include "flash/fileio.h"

constexpr int32_t TEXT_INPUT_SIZE = 8096;    // bytes of source taken into the reader at a time
constexpr int32_t TEXT_LINE_MAX = 8095;      // characters of one logical line
constexpr int32_t TEXT_TOKEN_SIZE = 8096;    // bytes of the tokens of one line, terminators too
constexpr int32_t FILE_XFER_SIZE = 512000;   // capacity of file_xfer_buf

constexpr char TEXT_DELIMITERS[] = " \t\n\r\v\f";

// Reader modes.
constexpr uint8_t TEXT_MODE_PLAIN = 0;      // plain lines
constexpr uint8_t TEXT_MODE_EXTENDED = 1;   // backslash continuations and // and /* */ comments

struct TEXT_READER {
    FILE_HANDLE file;                  // source handle, or -1 over a text
    const char* text;                  // string cursor: the next unread character of the text
    const char* base;                  // where the text in `input` was taken from
    const char* line_pos;              // where the current line starts in the text
    int32_t line_count;                // physical lines read so far
    uint8_t flag;                      // cleared on every refill
    uint8_t too_long;                  // reading stopped at an over-long line
    uint8_t at_end;                    // the source is used up
    uint8_t mode;                      // TEXT_MODE_*; all users leave it plain
    char input[TEXT_INPUT_SIZE + 2];   // source bytes and two zero bytes
    int32_t input_len;                 // source bytes in `input`
    int32_t input_pos;                 // the next unread byte of `input`
    char line_lead;                    // a zero byte before the line
    char line[TEXT_LINE_MAX + 1];      // the current logical line
    int32_t line_end;                  // length of the line
    int32_t word_start;                // where the current token starts in the line
    int32_t scan;                      // where the next token search starts in the line
    char token_lead;                   // a zero byte before the tokens
    char tokens[TEXT_TOKEN_SIZE];      // the tokens of the line, each zero-terminated
    int32_t token_pos;                 // bytes of `tokens` in use
    char* word;                        // the current token
    const char* delimiters;            // TEXT_DELIMITERS
    const char* single_chars;          // characters that form a token alone; "" for none
};

// Prepares the reader over a handle (text ignored) or, with handle -1, over a zero-terminated
// text, and takes in the first piece.  The reader keeps the text pointer: the text must outlive
// the reading.
void Text_reader_init(TEXT_READER* reader, FILE_HANDLE handle, const char* text);

// Reads the next line: the physical lines it took (at least 1), or 0 at the end of the source.
// A line longer than TEXT_LINE_MAX prints "ERROR: Input Line is too long", sets too_long and
// gives 0; the reading of that source ends there.
int32_t Text_read_line(TEXT_READER* reader);

// The next token of the current line, or an empty text when none is left (again and again).
// reader->word_start is set to the place where it starts in reader->line.
const char* Text_next_token(TEXT_READER* reader);

// The raw line from the start of the current token on, exactly as read.
char* Text_rest_of_line(TEXT_READER* reader);

// 1 when the current token and those after it equal the words (split at the delimiters), the
// reader then positioned after them; else 0 and the reader unchanged.
int32_t Text_match_words(TEXT_READER* reader, const char* words);
// Reads lines until one whose first tokens equal the words: the physical lines consumed, 0 at
// the end of the source.
int32_t Text_find_line(TEXT_READER* reader, const char* words);
// Reads lines until one has a token: the physical lines consumed, 0 at the end.
int32_t Text_skip_blank_lines(TEXT_READER* reader);
// For a text source: the place in the text of the character at `place` in the current line.
// *out is left alone for a place outside the line.
void Text_source_offset(const char** out, const TEXT_READER* reader, const char* place);
// Writes the text from *cursor up to the start of the reader's current line to the stream and
// moves the cursor there (nothing when the cursor is not before it).
void Text_copy_to_line(const char** cursor, const TEXT_READER* reader, std::FILE* out);
// Writes the rest of the cursor's text line (with its LF when with_newline) to the stream and
// moves the cursor past it.
void Text_copy_line(const char** cursor, std::FILE* out, bool with_newline);
// Moves the cursor to the end of its text line (past the LF with with_newline).
void Text_skip_line(const char** cursor, bool with_newline);

// Text_utf8_bom: when the buffer begins with the UTF-8 signature, *signature_len := length and
// the text is converted in place to the code page; the new length.  Otherwise *signature_len := 0
// and the length is returned.  signature_len may be null.
int32_t Text_utf8_bom(char* buffer, int32_t length, int32_t* signature_len);
// Reads up to capacity bytes from the handle and applies Text_utf8_bom: the text length, or -1
// when the read failed.
int32_t Text_read_utf8(FILE_HANDLE handle, char* buffer, int32_t capacity, int32_t* signature_len);
// Converts the code-page text in place to UTF-8 (within capacity bytes) and writes it: bytes
// written or -1.
int32_t Text_write_utf8(FILE_HANDLE handle, char* text, int32_t length, int32_t capacity);

// Loads directory/name into buffer (capacity + 1 bytes): the text length, or -1 when neither the
// archive copy nor the disk file can be read.  With an archive holding a member of the name's
// last component, the member is taken unless the disk file is more than 2 seconds newer.  With
// signature_len given the text is terminated, its line ends made LF and a UTF-8 signature
// converted.  out_time and out_size receive the copy's local time and size, out_source the
// archive's name or the directory.  Every out argument may be null.
int32_t File_load(char* buffer, const char* directory, const char* name, int32_t* signature_len,
                  int32_t capacity, uint32_t* out_time, int32_t* out_size, FILE_PATH archive,
                  const char** out_source);
// File_load into file_xfer_buf with capacity FILE_XFER_SIZE and no archive.
int32_t File_load_parse_buf(const char* directory, const char* name, int32_t* signature_len);
// Creates or truncates the file and writes length bytes of data in binary; when the write did
// not fail and time_stamp is not 0, sets the file's time (host local time).  The write result;
// -1 for a negative length or a failed open.
int32_t File_save(const void* data, const char* path, uint32_t time_stamp, int32_t length);

// The shared load and transfer buffer (FILE_XFER_SIZE bytes and a terminator).
extern char file_xfer_buf[FILE_XFER_SIZE + 1];
