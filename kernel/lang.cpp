/*
 * Keeps the language table and answers look-ups by index, by short name and by position in a
 * displayed list. Both list functions share one walk over the table, so counting, listing and
 * picking the nth entry agree.
 */
#include "kernel/lang.h"

#include <cstring>

#include "kernel/text.h"

// The row number is the language index, but listorder belongs to the list position: row 1 is
// Spanish, yet its listorder 4 puts Chinese second in lists.
constexpr LANG_INFO lang_info[LANG_COUNT] = {
    {"Eng", "English", 'e', "eng", 0, 0, {0x00, 0x00}, 0, {0, 0, 0}},
    {"Spa", "Spanish", 's', "spa", 0, 0, {0xA1, 0xDD}, 4, {0, 0, 0}},
    {"Por", "Portuguese", 'p', "por", 0, 0, {0xA2, 0xDE}, 5, {0, 0, 0}},
    {"Ger", "German", 'g', "ger", 0, 0, {0xA3, 0xDF}, 6, {0, 0, 0}},
    {"Chi", "Chinese", 'c', "chi", 0, 1, {0xA4, 0xE0}, 3, {0, 0, 0}},
    {"Dut", "Dutch", 'd', "dut", 0, 0, {0xA5, 0xE1}, 7, {0, 0, 0}},
    {"Fre", "French", 'f', "fre", 0, 0, {0xA6, 0xE2}, 2, {0, 0, 0}},
    {"Ita", "Italian", 'i', "ita", 0, 0, {0xA7, 0xE3}, 1, {0, 0, 0}},
};

namespace {
// The list order is a permutation of the eight languages.
constexpr bool List_order_is_permutation()
{
    unsigned seen = 0;
    for (const LANG_INFO& l : lang_info)
        seen |= 1u << l.listorder;
    // Eight rows fill bits 0 to 7 only if each value occurs once; a duplicate leaves a gap and a
    // value of 8 sets a higher bit.
    return seen == 0xFFu && lang_info[0].listorder == LANG_ENGLISH;
}
static_assert(List_order_is_permutation());
}

uint8_t Check_lang_index(int32_t index)
{
    return index >= 0 && index < LANG_COUNT ? static_cast<uint8_t>(index) : LANG_ENGLISH;
}

uint8_t Lang_by_name(const char* text)
{
    if (!text)
        return LANG_NONE;
    for (uint8_t i = 0; i < LANG_COUNT; ++i)
        if (std::strcmp(text, lang_info[i].short_name) == 0)
            return i;
    return LANG_NONE;
}

uint8_t Lang_by_name_nocase(const char* text)
{
    if (!text)
        return LANG_NONE;
    for (uint8_t i = 0; i < LANG_COUNT; ++i)
        if (Str_icmp(text, lang_info[i].short_name) == 0)
            return i;
    return LANG_NONE;
}

int32_t List_langs_by_flag(int32_t* out, const uint8_t* flags, uint8_t flag, int32_t extra)
{
    int32_t count = 0;
    for (const LANG_INFO& row : lang_info) {
        uint8_t lang = row.listorder;
        // One test for both reasons, so an extra language that is also flagged is listed once.
        // Without flags only the extra one can match.
        if ((flags && flags[lang] == flag) || lang == extra) {
            if (out)
                out[count] = lang;
            ++count;
        }
    }
    return count;
}

uint8_t Nth_lang_by_flag(int32_t n, const uint8_t* flags, uint8_t flag, int32_t extra)
{
    int32_t list[LANG_COUNT];
    int32_t count = List_langs_by_flag(list, flags, flag, extra);
    return n >= 0 && n < count ? static_cast<uint8_t>(list[n]) : LANG_NONE;
}
