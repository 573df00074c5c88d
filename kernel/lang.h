// The eight languages of the system.  The language index 0 to 7 is the same everywhere (phrase
// tables, the MMI language, the language bits of the character table, the language parameters);
// lists shown to the user put English first and the others in alphabetical order.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint8_t LANG_ENGLISH = 0;
constexpr uint8_t LANG_SPANISH = 1;
constexpr uint8_t LANG_PORTUGUESE = 2;
constexpr uint8_t LANG_GERMAN = 3;
constexpr uint8_t LANG_CHINESE = 4;
constexpr uint8_t LANG_DUTCH = 5;
constexpr uint8_t LANG_FRENCH = 6;
constexpr uint8_t LANG_ITALIAN = 7;
constexpr int LANG_COUNT = 8;
constexpr uint8_t LANG_NONE = 8;   // "no language": a failed look-up, or no extra language

// One row of the language table, 28 bytes.
struct LANG_INFO {
    char short_name[4];      // "Eng", "Spa", ...: three letters and a terminator
    char full_name[11];      // English name of the language, zero-padded
    char letter;             // one lower-case letter
    char code[4];            // "eng", ...: names the language's phrase file
    uint8_t reserved1;
    uint8_t asian;           // 1: two-byte characters and wide glyphs (Chinese)
    uint8_t audit_marker[2]; // code-page bytes that tag text of this language in the audit trail
    uint8_t listorder;       // the language shown at position r of a language list (r: this row)
    uint8_t reserved2[3];
};
static_assert(sizeof(LANG_INFO) == 28);
static_assert(offsetof(LANG_INFO, full_name) == 4);
static_assert(offsetof(LANG_INFO, letter) == 15);
static_assert(offsetof(LANG_INFO, code) == 16);
static_assert(offsetof(LANG_INFO, asian) == 21);
static_assert(offsetof(LANG_INFO, audit_marker) == 22);
static_assert(offsetof(LANG_INFO, listorder) == 24);

extern const LANG_INFO lang_info[LANG_COUNT];

// The index when it is 0 to 7, else English.
uint8_t Check_lang_index(int32_t index);
// The language whose short name equals the text exactly (or case-blind), LANG_NONE when none does.
uint8_t Lang_by_name(const char* text);
uint8_t Lang_by_name_nocase(const char* text);
// Walks the eight list positions in order and appends to `out` (room for 8 entries) each language
// whose entry in flags (one byte per language index) equals flag, or which is the extra language
// (LANG_NONE: none).  Returns how many were appended.
int32_t List_langs_by_flag(int32_t* out, const uint8_t* flags, uint8_t flag, int32_t extra);
// The language List_langs_by_flag would put at position n (from 0), or LANG_NONE.
uint8_t Nth_lang_by_flag(int32_t n, const uint8_t* flags, uint8_t flag, int32_t extra);
