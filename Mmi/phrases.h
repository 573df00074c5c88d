// Phrase tables.  Every text the MMI shows is a phrase: an id from 0 to 4229 whose text is looked
// up in the current language `mmi_lang`.  The texts of the eight languages come from the
// language files ("eng.lng" ... "ita.lng") of the built-in archive "&:lng.zip", one text area per
// language; the phrase store only points into those areas (or at the English entry of the same
// id, or at "?"), so a lookup is one index into a fixed table.
//
// Language file: a header line, a NUL, then one record per id 0-4229: the text and its NUL; in
// English an optional '|' and one attribute byte; in any language an optional comment, a '`'
// and bytes up to a NUL.  An empty text means "not translated" and shows the English text.
#pragma once
#include <cstdint>

#include "Mmi/mmitables.h"
#include "kernel/lang.h"

constexpr int32_t LNG_ENG_SIZE = 101714;     // bytes of the English text area
constexpr int32_t LNG_OTHER_SIZE = 67586;    // bytes of the text area of each other language
constexpr uint8_t LNG_ATTRIBUTE_MARK = 0x7C; // '|' and one attribute byte after an English text
constexpr uint8_t LNG_COMMENT_MARK = 0x60;   // '`' and a comment up to a NUL

// The text areas and the phrase store (language-major: entry = language x 4230 + id).
extern char lng_eng[LNG_ENG_SIZE];
extern char lng_4en[(LANG_COUNT - 1) * LNG_OTHER_SIZE];
extern const char* mo_phrase[LANG_COUNT * MMI_PHRASE_COUNT];

// Reads the member of the built-in archive into an area of `capacity` bytes: the member's length
// when exactly one member was extracted without error, else 0.  The archive is read through the
// file interface, which sits beside the MMI; the program installs the reader at start.  While
// none is installed every language reads as missing.
using LNG_MEMBER_READER = int32_t (*)(const uint8_t* archive, int32_t archive_size,
                                      const char* member, char* area, int32_t capacity);
void Mmi_set_lng_reader(LNG_MEMBER_READER reader);

// The built-in archive "&:lng.zip" (generated at build time from Mmi/content/phrases/).
extern const uint8_t lng_zip_data[];
extern const int32_t lng_zip_size;

// Extracts the language's member "%s.lng" into the area; 0 when it could not be read whole.
int32_t Unzip_lng_member(char* area, uint8_t language, int32_t capacity);

// Loads all eight languages into their areas and points the store at their texts.  A language
// file that does not hold its 4230 records within its area prints "Error building %s phrases;
// died at Phrase ID %d": English keeps what it read and shows "?" for the rest, any other
// language shows English throughout.  A member that cannot be read whole reads as missing:
// English shows "?" everywhere, another language English.
void Load_phrase_tables();

// The text of a phrase in `mmi_lang`; an id above 4229 gives "?".  Never null.
const char* Phrase_text(uint32_t id);
// The same in a given language; a language above 7 means English.
const char* Phrase_text_lang(uint32_t id, int32_t language);
// Copies the phrase into dst (max + 1 bytes), converted to UTF-8 where it holds any byte beyond
// ASCII; returns the length.
int32_t Phrase_copy_utf8(char* dst, uint32_t id, int32_t language, int32_t max);

// The text-update area that later phrase texts are written into, and its marks.
constexpr int32_t MO_BUFFER_SIZE = 300000;
extern char mo_buffer[MO_BUFFER_SIZE];
extern char* mo_bufloc;   // write position
extern char* mo_bufend;   // end of the area
extern char* mo_bufchg;   // start of the texts that count as changed

// Empties the areas and the store (program start and tests; Mmi_build_tables fills them).
void Phrase_tables_reset();
