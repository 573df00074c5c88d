/*
 * Checks the language table and the lookups built on it: by index, by name and by enable flag. The
 * first test compares each row with a literal copy and ties its audit markers to the character
 * table. The later tests build on the same row numbers, which serve as language indexes, and on
 * the list order stored in the table. The tests only read the table, so they can run in any order.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/lang.h"
#include "kernel/text.h"
#include "tests/support/fixture.h"

using Lang = QzTest;

TEST_F(Lang, TableRows)
{
    struct ROW {
        const char* short_name;
        const char* full_name;
        char letter;
        const char* code;
        uint8_t asian;
        uint8_t marker0, marker1;
    };
    const ROW rows[LANG_COUNT] = {
        {"Eng", "English", 'e', "eng", 0, 0x00, 0x00},
        {"Spa", "Spanish", 's', "spa", 0, 0xA1, 0xDD},
        {"Por", "Portuguese", 'p', "por", 0, 0xA2, 0xDE},
        {"Ger", "German", 'g', "ger", 0, 0xA3, 0xDF},
        {"Chi", "Chinese", 'c', "chi", 1, 0xA4, 0xE0},
        {"Dut", "Dutch", 'd', "dut", 0, 0xA5, 0xE1},
        {"Fre", "French", 'f', "fre", 0, 0xA6, 0xE2},
        {"Ita", "Italian", 'i', "ita", 0, 0xA7, 0xE3},
    };
    for (int i = 0; i < LANG_COUNT; ++i) {
        const LANG_INFO& l = lang_info[i];
        // Four bytes take in the terminating zero as well as the three letters.
        EXPECT_EQ(std::string(l.short_name, 4), std::string(rows[i].short_name, 4)) << i;
        EXPECT_STREQ(l.full_name, rows[i].full_name);
        // The rest of the name field must be zero, not just the byte that ends the text.
        for (size_t k = std::strlen(l.full_name); k < sizeof l.full_name; ++k)
            EXPECT_EQ(l.full_name[k], 0);
        EXPECT_EQ(l.letter, rows[i].letter);
        EXPECT_EQ(std::string(l.code, 4), std::string(rows[i].code, 4));
        EXPECT_EQ(l.asian, rows[i].asian);
        EXPECT_EQ(l.audit_marker[0], rows[i].marker0);
        EXPECT_EQ(l.audit_marker[1], rows[i].marker1);
        EXPECT_EQ(l.reserved1, 0);
        EXPECT_EQ(l.reserved2[0] | l.reserved2[1] | l.reserved2[2], 0);
        // The character table decodes the audit markers back to this language.
        if (i > 0) {
            // The character table holds the negated index: for Spanish, row 1, both 0xA1 and 0xDD
            // lead to -1. English is skipped because its markers are 0.
            EXPECT_EQ(CHAR_CLASS[l.audit_marker[0]].first_marker, -i);
            EXPECT_EQ(CHAR_CLASS[l.audit_marker[1]].second_marker, -i);
        }
    }
}

TEST_F(Lang, ListOrderIsEnglishThenAlphabetical)
{
    std::vector<std::string> others;
    for (int i = 1; i < LANG_COUNT; ++i)
        others.emplace_back(lang_info[i].full_name);
    std::sort(others.begin(), others.end());
    EXPECT_EQ(lang_info[0].listorder, LANG_ENGLISH);
    // The listorder of row r is the index of the language shown at place r, not the place of
    // language r. Place 1 is Chinese, so lang_info[1].listorder must be 4.
    for (int r = 1; r < LANG_COUNT; ++r)
        EXPECT_EQ(lang_info[lang_info[r].listorder].full_name, others[r - 1]) << r;
}

TEST_F(Lang, CheckIndexAndNames)
{
    // An index outside 0 to 7 falls back to 0, English.
    EXPECT_EQ(Check_lang_index(9), 0);
    EXPECT_EQ(Check_lang_index(-1), 0);
    EXPECT_EQ(Check_lang_index(8), 0);
    EXPECT_EQ(Check_lang_index(4), 4);
    EXPECT_EQ(Check_lang_index(7), 7);

    // Expected index for the exact and the case-blind lookup; 8 means no match. Only the whole
    // short name counts, so "Sp", "Spanish" and "Eng " with its trailing blank fail in both.
    struct CASE {
        const char* text;
        uint8_t exact, nocase;
    };
    const CASE cases[] = {
        {"Spa", 1, 1}, {"spa", 8, 1},     {"Spanish", 8, 8}, {"Eng", 0, 0},
        {"ITA", 8, 7}, {"Chi", 4, 4},     {"", 8, 8},        {"Sp", 8, 8},
        {"eng", 8, 0}, {"Eng ", 8, 8},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(Lang_by_name(c.text), c.exact) << c.text;
        EXPECT_EQ(Lang_by_name_nocase(c.text), c.nocase) << c.text;
    }
    EXPECT_EQ(Lang_by_name(nullptr), LANG_NONE);
}

TEST_F(Lang, ListsByFlag)
{
    uint8_t flags[LANG_COUNT] = {};
    flags[LANG_ENGLISH] = flags[LANG_GERMAN] = flags[LANG_SPANISH] = 1;
    int32_t list[LANG_COUNT];
    // The -1 filling shows that nothing is written past the four entries returned.
    std::fill(std::begin(list), std::end(list), -1);
    ASSERT_EQ(List_langs_by_flag(list, flags, 1, LANG_FRENCH), 4);
    // French has flag 0 and gets in only as the extra language, sorted into its place. The result
    // follows list order: Spanish is row 1 but comes last.
    EXPECT_EQ(std::vector<int32_t>(list, list + 5),
              (std::vector<int32_t>{LANG_ENGLISH, LANG_FRENCH, LANG_GERMAN, LANG_SPANISH, -1}));
    const uint8_t want[] = {LANG_ENGLISH, LANG_FRENCH, LANG_GERMAN, LANG_SPANISH, LANG_NONE};
    // Must agree with the list above entry by entry; n = 4 is past its end and gives LANG_NONE.
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(Nth_lang_by_flag(n, flags, 1, LANG_FRENCH), want[n]) << n;
    EXPECT_EQ(Nth_lang_by_flag(-1, flags, 1, LANG_FRENCH), LANG_NONE);

    // An extra language that is enabled anyway appears once; no extra language.
    EXPECT_EQ(List_langs_by_flag(list, flags, 1, LANG_GERMAN), 3);
    EXPECT_EQ(List_langs_by_flag(list, flags, 1, LANG_NONE), 3);
    // Every language with flag 0 (the others), in list order.
    ASSERT_EQ(List_langs_by_flag(list, flags, 0, LANG_NONE), 5);
    // The three flagged languages drop out of the eight, and English, being flagged, no longer
    // leads.
    EXPECT_EQ(std::vector<int32_t>(list, list + 5),
              (std::vector<int32_t>{LANG_CHINESE, LANG_DUTCH, LANG_FRENCH, LANG_ITALIAN,
                                    LANG_PORTUGUESE}));
}
