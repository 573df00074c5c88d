// Phrase-file line checker.  Phrase files are UTF-8 text files of translations; the text-update
// reader and the phrase tools hand them to Check_phrase_line one line at a time.  The checker
// checks the line against the file format, converts its text in place to the code page, classes
// the line and leaves its parts in the state record for the caller to read before the next line.
//
// Format: line 1 begins with the UTF-8 signature.  Header lines (free text, optionally after
// "//") run up to the first line beginning "FPH_"; a line beginning "MPH_" before it is header
// text too.  Then phrases: an id line ("FPH_" single-line or "MPH_" multi-line phrase, at most
// 39 characters), its translation lines and a blank or "//" line that ends it; every "FPH_"
// phrase comes before the first "MPH_" phrase.  A table kept in several files is read as one:
// the caller hands the lines of the files after the first to the same record, each file's
// signature checked and taken off its first line, so a file of multi-line phrases alone
// continues the phrases of the files before it.  A translation line
// is a three-letter tag ("Eng", "All" or a language's short name), then a blank and the text, or
// "|" or "//" directly, or nothing.  "..." lines continue the line above in "MPH_" phrases.  On
// the last English line a "|" may mark a column.  "//" starts a comment.
#pragma once
#include <cstdint>

#include "kernel/lang.h"
#include "kernel/utf8.h"

constexpr int32_t PHRASE_ID_SIZE = 40;          // id characters and a terminator
constexpr int32_t PHRASE_TEXT_COPY_MAX = 160;   // bytes of the raw text copy
constexpr int32_t PHRASE_MAX_LINES = 20;        // lines of one language in a phrase
constexpr int32_t PHRASE_MAX_WIDTH = 160;       // converted characters of one line
constexpr int32_t PHRASE_MAX_SIZE = 508;        // converted characters of one language's text
constexpr int32_t PHRASE_BIG_MAX_SIZE = 700;    // the same for "MPH_BIG_" phrases
constexpr int32_t PHRASE_COMMENT_MAX = 120;     // characters of a comment

// Check_phrase_line results.
constexpr int32_t PHRASE_HEADER = 0;      // line 1, a header line, a blank line before any phrase
constexpr int32_t PHRASE_ID = 1;          // an id line
constexpr int32_t PHRASE_TEXT = 2;        // a translation or continuation line
constexpr int32_t PHRASE_END = 3;         // a blank or "//" line after the first phrase
constexpr int32_t PHRASE_BAD_COMMENT = -1;
constexpr int32_t PHRASE_BAD_LINE = -2;

// Checker states.
constexpr int32_t PHRASE_STATE_NONE = 0;     // before the first phrase
constexpr int32_t PHRASE_STATE_ID = 1;       // after an id line
constexpr int32_t PHRASE_STATE_TEXT = 2;     // after a translation or continuation line
constexpr int32_t PHRASE_STATE_ENDED = 3;    // after a phrase ended

// One record per file being read, zeroed by the caller before line 1.
struct PHRASE_LINE_STATE {
    char* line;             // the line being checked; the checker writes into it
    int32_t line_number;    // 1 for the first line
    int32_t state;          // PHRASE_STATE_*
    char* text;             // the text part of the line, trimmed and converted
    char* comment;          // the comment part of the line
    int32_t comment_gap;    // -1 no comment; 0 a line beginning "//"; else blanks before "//"
    int32_t comment_len;    // the comment's length after checking and trimming
    int32_t bar_column;     // column of the English "|" within its text; 0 when none
    int32_t widest_line;    // longest converted line of the current language so far
    int32_t text_size;      // converted lengths of the current language's lines so far
    int32_t fph_count;      // "FPH_" id lines seen
    int32_t fph_all_count;  // "FPH_" phrases tagged "All"
    int32_t mph_count;
    int32_t mph_all_count;
    uint8_t line_lang;      // language of the current translation line (0 for "Eng" and "All")
    uint8_t keep_text;      // set by the caller: keep the raw text of each translation line
    uint8_t caller_mark;    // the caller's own; never touched
    uint8_t phrase_ended;   // set on the line that ends a phrase
    uint8_t line_counts[LANG_COUNT];          // lines of each language in the current phrase
    char current_id[PHRASE_ID_SIZE];          // the open phrase's id; empty when none
    char previous_id[PHRASE_ID_SIZE];         // the id of the phrase that ended last
    char text_copy[PHRASE_TEXT_COPY_MAX + 1]; // with keep_text: the raw UTF-8 text, trimmed
    char message[PHRASE_MSG_SIZE];            // the error found in this line; empty when none
    char blank_text[2];                       // the text " " of an empty "FPH_BLANK" line
};

// Checks one line (zero-terminated, without its line end) and returns PHRASE_*.  On an error the
// message is set; the other fields are then unspecified.  The line counts, previous id and
// phrase-ended flag of the line that ends a phrase stay until the next call.
int32_t Check_phrase_line(PHRASE_LINE_STATE* st, char* line);

// Checks and converts the comment at st->comment for the language, trims it and sets
// st->comment_len.  3 when valid; -1 with a message (unless one is already set) otherwise; a
// comment above PHRASE_COMMENT_MAX characters is cut to that.
int32_t Check_phrase_comment(PHRASE_LINE_STATE* st, int32_t language);
