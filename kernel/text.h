// Text in the system's code page and the string operations every subsystem shares.
//
// Code page: a byte of class 2 or less stands for its ISO 8859-1 character.  A lead byte (class
// above 2) and the byte after it, its trail byte, form one character: the lead byte's class is the
// character's high byte and the trail byte its low byte (the ideographs U+4E00 to U+9FFF).  A
// character whose low byte is 0 is written as 0xFF and its high byte instead.  Scanning a text
// character by character steps 2 bytes over a lead byte and 1 byte otherwise; a lead byte that
// is followed by the terminator stands alone and the scan stops at the terminator.
//
// Lengths are explicit.  A destination given a length `len` holds len + 1 bytes (the text and
// its terminator); a length below 0 gives no room at all.  Sources are zero-terminated unless an
// end is given, and the bounded scanners never look at `end` or beyond it.
#pragma once
#include <cstddef>
#include <cstdint>

// One row of the character table, 16 bytes.
struct CHAR_CLASS_REC {
    uint16_t code[3];        // the byte's own value, three times
    int8_t first_marker;     // 2-25 for 0x84-0x9B, -1 to -7 for 0xA1-0xA7, 0 for 0, else 1
    int8_t second_marker;    // 2-25 for 0xC0-0xD7, -1 to -7 for 0xDD-0xE3, 0 for 0, else 1
    uint32_t languages;      // bit i: the character belongs to language i's repertoire
    uint8_t char_class;      // 0 no text character, 1 reserved, 2 printable, above 2 lead byte
                             // (the high byte it stands for; 0xFF for 0xFF)
    uint8_t lead_byte;       // for the rows 0x4E-0x9F: the lead byte of that high byte, else 0
    uint8_t fold;            // search key: upper-case base letter or digit, blank, 0 for 0
    uint8_t reserved;
};
static_assert(sizeof(CHAR_CLASS_REC) == 16);

constexpr uint8_t CC_NONE = 0;        // not a text character
constexpr uint8_t CC_RESERVED = 1;
constexpr uint8_t CC_PRINTABLE = 2;   // single-byte printable character
constexpr uint8_t CC_ZERO_LOW = 0xFF; // lead byte of the characters whose low byte is 0

// The character table, one row per byte value.
extern const CHAR_CLASS_REC CHAR_CLASS[256];

inline bool Is_lead_byte(uint8_t b) { return CHAR_CLASS[b].char_class > CC_PRINTABLE; }

// Copies that know the code page: at most len bytes of src go to dst and never the lead byte of a
// character whose trail byte did not fit.  Both return the number of bytes kept.
// Str_copy_pad_dbcs fills dst with zeros from the end of the copy up to and including dst[len].
int32_t Str_copy_pad_dbcs(char* dst, const char* src, int32_t len);
// The same with a single terminator after the copy.
int32_t Str_copy_dbcs(char* dst, const char* src, int32_t len);

// Plain bounded copies (bytes only): at most len bytes of src and a terminator.
// Str_copy_bounded returns the number of bytes copied, Str_lcopy the number of bytes of src that
// did not fit (0 when the whole text was copied).
int32_t Str_copy_bounded(char* dst, const char* src, int32_t len);
int32_t Str_lcopy(char* dst, const char* src, int32_t len);

// Copies src to *cursor, stopping when the cursor reaches `end` (the place of the last terminator
// that may be written; none: no bound), writes a terminator and leaves the cursor on it.  Returns
// the number of bytes of src that did not fit.  A cursor already beyond end writes nothing.
int32_t Str_append_cursor(char** cursor, const char* src, const char* end);

// Formats the arguments (at most FORMAT_PREFIXED_MAX characters), then writes as much of the
// prefix as leaves room for the whole formatted text within `size` characters, then the formatted
// text cut at the room left, then a terminator: out holds size + 1 bytes.  A size above
// FORMAT_PREFIXED_MAX counts as that; a size of 0 or less gives an empty text.  Neither cut ends
// between the two bytes of a character.  The prefix may be out itself.  Returns out.
constexpr int32_t FORMAT_PREFIXED_MAX = 2000;
char* Format_prefixed(char* out, int32_t size, const char* prefix, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Compares character by character with ASCII letters lower-cased; the difference of the first
// pair of bytes that differs (as unsigned values), or 0.  Trail bytes compare as they are.
int32_t Str_icmp(const char* a, const char* b);
// Lower-cases the ASCII letters of text in place (trail bytes stay as they are); returns text.
char* Str_lower(char* text);

// Adds text to a sorted pool of names: [begin, *cursor) holds zero-terminated texts in ascending
// Str_icmp order and *cursor a zero byte; end is the last byte the pool may use.  Returns the
// pooled copy: the one already there when a text equal to it (case-blind) is pooled, else the new
// copy (count + 1, cursor moved behind it, the later texts moved up).  None for an empty text, an
// inconsistent pool (cursor outside [begin, end], the byte before a cursor above begin not 0,
// begin not below end) or too little room (fewer than length + 1 bytes from cursor to end).
char* Insert_sorted_string(const char* text, int32_t* count, char** cursor, char* begin, char* end);

// Whitespace: blank, tab, newline, carriage return, vertical tab, form feed.
inline bool Is_text_space(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// *cursor is one past the end of a text that begins at start.  Moves it back over trailing
// whitespace and zero bytes (never before start, never into a two-byte character), writes a
// terminator there and leaves the cursor on it.  Returns cursor.
char** Trim_right(char* start, char** cursor);
// Removes every character of set from text in place.  Nothing happens for a missing argument.
void Strip_chars(char* text, const char* set);
// Skips whitespace, terminates the token that follows at its first whitespace, skips the
// whitespace behind it and leaves the cursor on what follows.  Returns the token (empty at the
// end of the text).  A lead byte and its trail byte are one character and never whitespace, even
// where the bytes alone would be (0x0B, 0x0C, a trail byte 0x20).
char* Next_token(char** cursor);

// Bounded scanning of [text, end), which may also end earlier at a zero byte.  A printable
// character is one of class 2 or a lead byte.
// The first printable non-blank character, or none.
const char* Skip_blanks(const char* text, const char* end);
// The blank or non-printable character that ends the word starting at text, or none when the
// word runs into end or the terminator.
const char* Find_word_end(const char* text, const char* end);
// The position just after the first ch (stepping over two-byte characters, passing zero bytes);
// end when there is none; none when ch is itself a lead byte.
const char* Find_char_dbcs(const char* text, const char* end, uint8_t ch);
// The start of (or the position just after) the first occurrence of pattern that is followed by
// at least one more character before end and the terminator, or none.
const char* Str_find_bounded(const char* text, const char* end, const char* pattern);
const char* Str_find_end_bounded(const char* text, const char* end, const char* pattern);
// Skip_blanks of the position after the first occurrence of keyword, or none.
const char* Find_after_keyword(const char* text, const char* end, const char* keyword);
// Finds keyword, takes the word after it and, when the word is at most max bytes long, copies it
// to dst (max + 1 bytes) with a terminator.  Returns the position after the word, or none (dst
// then left alone).
const char* Get_keyword_value(char* dst, const char* text, const char* end, int32_t max,
                              const char* keyword);
// The same for the first word of the text.
const char* Get_token_bounded(char* dst, const char* text, const char* end, int32_t max);

// Numbers.  *error is set to 1 when the text is not wholly a number (the value is then 0), else
// to 0.  A result of 0 is accepted only from a text of zeros (with at most one decimal point for
// Parse_real), so "", "-0" and " 0" are errors.
// Decimal, leading whitespace and a sign allowed, clamped to the range of the type.
int32_t Parse_int(const char* text, int32_t* error);
// The same unsigned; a negative text wraps as in 32-bit arithmetic ("-1" gives 4294967295).
uint32_t Parse_uint(const char* text, int32_t* error);
// A decimal number with optional fraction and exponent, or a fraction "a/b": a is read by
// Parse_real itself (up to the first slash), b must be a plain number other than 0.  A number or
// quotient beyond the range of a double is an error, never an infinity.
double Parse_real(const char* text, int32_t* error);

// Texts used as formats.  A phrase is content (a text-update file can change it), so a phrase
// or any other text that does not come from the code is a format only when Format_takes allows
// it: at most one conversion, of the kind given ('s' a text; 'd' a number: d i u x X c; 'i' the
// same without c; 'f' a real: f e E g G), with flags and at most two digits of width and precision.
bool Format_takes(const char* format, char kind);
// As Format_takes, and the phrase holds exactly one conversion (the argument is put in).
bool Format_takes_one(const char* format, char kind);
// The phrase with the argument put in: the phrase as the format when Format_takes (phrase, kind
// of the argument) allows it, else the plain conversion ("%d", "%s", "%.1f").  The result is
// always terminated within size and never ends between the two bytes of a character.
void Format_phrase_int(char* out, size_t size, const char* phrase, int32_t number);
void Format_phrase_text(char* out, size_t size, const char* phrase, const char* text);
void Format_phrase_real(char* out, size_t size, const char* phrase, double value);

// printf into out (size bytes): the text is cut at a whole character and always terminated, so a
// line formatted into a field never ends in half of a double-byte character.  Returns out.
constexpr int32_t FORMAT_TEXT_MAX = 512;
char* Format_text(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The phrase with texts put in for its "%s" conversions, in order, without taking the phrase as a
// format: "%%" gives "%", any other "%" stands as it is, a "%s" beyond the texts given gives "".
// Always terminated within size.
void Phrase_put_texts(char* out, size_t size, const char* phrase, const char* const* texts,
                      int32_t count);

// printf's "%*d": value right-aligned in at least `width` characters (width below 0: left-
// aligned).  Always terminated within size; returns out.
char* Format_int(char* out, size_t size, int32_t width, int32_t value);
// printf's "%*.*f", byte for byte (the exact binary value rounded half to even, a negative sign
// kept, "-0.0"), without the C library for 0 to 3 decimals and magnitudes below 1e15 where long
// double is wide enough to hold ten to the decimals times a double exactly; the C library
// formats the rest.  Always terminated within size; returns out.
char* Format_fixed(char* out, size_t size, int32_t width, int32_t decimals, double value);
