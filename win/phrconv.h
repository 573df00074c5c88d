// Phrase table conversion ("PHRCONVERT"): "phrases.tbl" of the older quoted form (every language
// line repeats the phrase id and holds its text in double quotes; languages Eng, Spa, Por, Ger,
// Fre, Dut, Chi, Jap) into the current line form (the id alone on its line, then "Eng" or "All"
// and the foreign lines Chi, Dut, Fre, Ger, Por, Spa with their texts bare), written beside the
// input as "phrases.new", with translation statistics on the console.  Japanese is dropped; a
// foreign text equal to the English one, or missing, becomes a bare line (no translation needed).
#pragma once
#include <cstdint>

#include "flash/textread.h"

constexpr int32_t PHRASE_CONV_ID_MAX = 39;         // characters of a phrase id
constexpr int32_t PHRASE_CONV_STORE = 50000;       // bytes of a phrase's texts, and of its comments
constexpr int32_t PHRASE_RULER_COLUMN = 39;        // the "|" after the blank behind "..."
constexpr int32_t PHRASE_RULER_TEXT_MAX = 37;      // characters a ruled line's text may take

// Converts "phrases.tbl" (else "../mmi/phrases.tbl") into "phrases.new" beside it: 1 when it was
// written completely, else 0 after a message box (a partly written "phrases.new" stays).
int32_t Convert_phrase_table();

// A bounded write position: text goes to *cursor, never at or past end - 1 (the room of a
// terminator); a text that does not fit is refused whole.
struct PHRASE_STORE {
    char* cursor;
    char* end;
    bool full;    // something did not fit
};

// When the reader's current word is a complete double-quoted text: writes a blank, the text
// without its quotes (\" as a quote, a final \n dropped), the rest of the raw line after the
// closing quote without trailing blanks and tabs, and a line end; 1.  Otherwise writes only a
// line end and returns 0.  A text that does not fit sets `full` and returns 0.
int32_t Copy_phrase_string(PHRASE_STORE* out, TEXT_READER* reader);
// Reads lines until one whose first word does not begin with "//": an empty line sets a pending
// flag, a ruler line is dropped, any other comment line is appended to the store as it stood and
// a line end (after one extra line end when empty lines came before it).  The first other line
// stays current in the reader (its first word read); at the end of the file the current word is
// empty.  1 when a ruler line was among the lines read.
int32_t Read_phrase_comments(PHRASE_STORE* comments, TEXT_READER* reader);
