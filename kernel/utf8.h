// UTF-8 at the edges of the system: phrase files, loaded text files, XML and web texts are UTF-8,
// all text inside is in the code page of kernel/text.h.  The conversions work in place within the
// caller's buffer; the phrase-text check also tests every character against the repertoire of
// its language.
#pragma once
#include <cstddef>
#include <cstdint>

// The UTF-8 signature (byte-order mark) that phrase files begin with.
constexpr uint8_t UTF8_BOM[3] = {0xEF, 0xBB, 0xBF};
constexpr int32_t UTF8_BOM_LEN = 3;

// Room of a phrase-check message: 100 characters and a terminator.
constexpr int32_t PHRASE_MSG_SIZE = 101;

// Writes the 16-bit code as UTF-8 (1 byte below 0x80, 2 below 0x800, else 3); returns the count.
int32_t Utf8_put_char(char* buffer, uint16_t code);

// Converts the first `length` bytes of UTF-8 in place to the code page, writing at most
// `capacity` bytes; a leading signature is dropped and carriage returns are dropped.  Invalid
// sequences and characters the code page cannot write become '~' (two for a character that needs
// two bytes).  Returns the new length, or -1 for a negative length (nothing changed).  Writes no
// terminator.
int32_t Utf8_to_dbcs(char* buffer, int32_t length, int32_t capacity);

// Converts the first `length` bytes of code-page text in place to UTF-8 within `capacity` bytes
// (the buffer holds capacity bytes).  A leading signature is kept; a lead byte without its trail
// byte ends the conversion; the output holds only whole characters.  Returns the new length (0
// when length or capacity is below 1).  Writes no terminator.
int32_t Dbcs_to_utf8(char* buffer, int32_t length, int32_t capacity);

// printf into out (size bytes) for a UTF-8 text: a text longer than out holds is cut at a whole
// character, never within one, and always terminated.  Returns out.
char* Format_utf8(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Converts a zero-terminated UTF-8 phrase text in place to the code page and terminates it,
// checking each character for the language (0 to 7; 8 and above check only that the code page can
// write it).  With allow_tabs "\t" (backslash, t) becomes a tab, with allow_newlines "\n" a
// newline; a real tab or newline that is not allowed becomes '?'.  Every refused character
// becomes '?' (two for a two-byte character); the first problem's message goes to `message`
// (PHRASE_MSG_SIZE bytes; cleared first; may be null).  Returns the new length.
int32_t Phrase_text_check(char* text, int32_t language, bool allow_tabs, bool allow_newlines,
                          char* message);
