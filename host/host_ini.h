// Private-profile INI files: integer and text keys in named sections, read with a default and
// written in place.
//
// The file is a text file of section headers ("[name]") and key lines ("key=value"); lines that
// are neither (blank lines, ";" comments, anything else) are kept as they are.  Section and key
// names compare without regard to ASCII case and to blanks around them; values lose the blanks
// around them and one pair of matching enclosing quotes.  The first section of a name and the
// first key of a name in it count.  Reading drops the carriage returns at line ends; writing gives
// every line a carriage return + line feed.  A UTF-8 byte-order mark at the start of the file is not
// part of its first line (and stays in place when the file is written).  A missing file, section
// or key reads as the caller's default.
//
// A file is read from disk once and kept parsed; it is read again when it has changed (another
// inode, size or modification time; a file changed within the last 2 seconds is read again each
// time, since file times move in coarse steps).  Writes go to disk at once (unless held, below), by
// an atomic replace, and the kept copy becomes the text written.
//
// The host's settings file is "QZA46.INI" (INI_FILE_NAME).  By default it lies in the current
// directory at the first INI call; the environment variable QZ817_INI names another file (tests
// and several installations use it).  The variable is read once, at the first INI call, and the
// path is made absolute then, so a later change of the current directory does not move the file.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr const char* INI_FILE_NAME = "QZA46.INI";
// The section of the host's own settings in it.
constexpr const char* INI_SECTION_SHELL = "Zuv 81";
// Files larger than this are read only up to it, and are never rewritten.
constexpr size_t INI_MAX_FILE_BYTES = 4u << 20;

// Every call takes the file name last; it defaults to the host's settings file.
//
// The path that a file name stands for: INI_FILE_NAME (any case) is the host's settings file
// (see above); any other name is used as given.
const char* Ini_file_path(const char* file);

// Copies the key's value, or the default when the file, section or key is missing, into buf
// (size bytes, always terminated; longer texts are cut).  Returns the number of characters copied.
size_t Ini_read_text(const char* section, const char* key, const char* def, char* buf, size_t size,
                     const char* file = INI_FILE_NAME);

// The key's decimal value (optional sign, digits; what follows is ignored; a
// value without digits reads as 0; values beyond the 32-bit range are held at its ends), or def
// when the file, section or key is missing.
int32_t Ini_read_int(const char* section, const char* key, int32_t def,
                     const char* file = INI_FILE_NAME);

// Sets the key to the value, keeping every other line of the file.  A missing key is added after
// the section's last key, a missing section at the end of the file, a missing file is created.
// A key that holds exactly that value already leaves the file untouched.  Returns 1 when written
// (or already so), 0 when refused: a section, key or value that holds a line end (it would
// break the file into other lines), an empty key, a key that holds "=" or starts with "[" or ";",
// a section that holds "]", a file that exists but cannot be read, a file that is or would grow
// beyond INI_MAX_FILE_BYTES, or a file that cannot be written.  The file is replaced as a whole
// (written beside it, then renamed over it), so a failed write leaves the old file intact.
int Ini_write_text(const char* section, const char* key, const char* value,
                   const char* file = INI_FILE_NAME);
// The value as decimal text, with a minus sign when negative.
int Ini_write_int(const char* section, const char* key, int32_t value,
                  const char* file = INI_FILE_NAME);

// Holding writes: from Ini_hold_writes on, a write changes the kept text at once (reads see it)
// and is recorded; Ini_release_writes applies the recorded changes, in order, to each file as it
// is then and writes each changed file once (a change another program made meanwhile is kept).
// The start-up holds its many settings writes so that a start that changes nothing writes nothing
// and one that changes something writes the file once.  Ini_release_writes returns 0 when a file
// could not be read or written, else 1; it does nothing when nothing is held.
void Ini_hold_writes();
int Ini_release_writes();

// How many times a settings file has been read from disk, or written, so far (tests and
// measurements).
size_t Ini_file_reads();
size_t Ini_file_writes();
