/*
 * Unpacks the phrase texts of each language into fixed memory and answers lookups by id with
 * pointers into that memory. Load_phrase_tables takes the languages in index order: it clears the
 * area, has Unzip_lng_member fill it through the installed reader, and lets Index_language cut it
 * into records. English must come first, because the other languages borrow its pointers where
 * they have no text of their own. Refilling or resetting the areas changes what pointers handed
 * out earlier show.
 */
#include "Mmi/phrases.h"

#include <cstdio>
#include <cstring>

#include "kernel/kvars.h"
#include "kernel/text.h"
#include "kernel/utf8.h"
#include "kernel/util.h"
#include "host/host_reset.h"

char lng_eng[LNG_ENG_SIZE];
char lng_4en[(LANG_COUNT - 1) * LNG_OTHER_SIZE];
const char* mo_phrase[LANG_COUNT * MMI_PHRASE_COUNT];
char mo_buffer[MO_BUFFER_SIZE];
char* mo_bufloc = mo_buffer;
char* mo_bufend = mo_buffer + MO_BUFFER_SIZE;
char* mo_bufchg = mo_buffer;

namespace {

const char UNKNOWN_TEXT[] = "?";
constexpr int MEMBER_NAME_SIZE = 16;
LNG_MEMBER_READER lng_reader = nullptr;

char* Area_of(uint8_t language)
{
    // This needs English at index 0: language 1 then starts at offset 0 of lng_4en, and language 3
    // at 2 x 67586 = 135172.
    return language == LANG_ENGLISH ? lng_eng : lng_4en + (language - 1) * LNG_OTHER_SIZE;
}

int32_t Capacity_of(uint8_t language)
{
    return language == LANG_ENGLISH ? LNG_ENG_SIZE : LNG_OTHER_SIZE;
}

// The position after the NUL that ends the bytes from pos, or -1 when the area ends first.
int32_t Past_nul(const char* area, int32_t pos, int32_t capacity)
{
    if (pos >= capacity)
        return -1;
    const void* nul = std::memchr(area + pos, 0, static_cast<size_t>(capacity - pos));
    return nul ? static_cast<int32_t>(static_cast<const char*>(nul) - area) + 1 : -1;
}

// Points the store at one language's texts; returns the id at which the area ran out, or
// MMI_PHRASE_COUNT when every record was read.
int32_t Index_language(uint8_t language)
{
    const char* area = Area_of(language);
    const int32_t capacity = Capacity_of(language);
    const char** entry = mo_phrase + language * MMI_PHRASE_COUNT;
    int32_t pos = Past_nul(area, 0, capacity);
    // With no NUL after the header there are no records; pos at the end makes the first Past_nul
    // fail, and the result is 0.
    if (pos < 0)
        pos = capacity;
    // An area of zeros passes this loop whole: the first byte ends the header and each following
    // byte is one empty record, so a missing language returns MMI_PHRASE_COUNT and prints no
    // error.
    for (int32_t id = 0; id < MMI_PHRASE_COUNT; ++id) {
        const int32_t next = Past_nul(area, pos, capacity);
        if (next < 0)
            return id;   // the area ends before this record does
        if (area[pos] != '\0')
            entry[id] = area + pos;
        else
            entry[id] = language == LANG_ENGLISH ? UNKNOWN_TEXT : mo_phrase[id];
        pos = next;
        // The attribute byte may have any value, so it is skipped by count. The step can pass the
        // end of the area, which the test below and Past_nul catch.
        if (language == LANG_ENGLISH && pos < capacity &&
            static_cast<uint8_t>(area[pos]) == LNG_ATTRIBUTE_MARK)
            pos += 2;
        if (pos < capacity && static_cast<uint8_t>(area[pos]) == LNG_COMMENT_MARK) {
            // A comment without its NUL uses up the area: a following record fails, but after the
            // last record the language still counts as complete.
            const int32_t after = Past_nul(area, pos, capacity);
            pos = after < 0 ? capacity : after;
        }
    }
    return MMI_PHRASE_COUNT;
}

}  // namespace

void Mmi_set_lng_reader(LNG_MEMBER_READER reader) { lng_reader = reader; }

int32_t Unzip_lng_member(char* area, uint8_t language, int32_t capacity)
{
    if (!lng_reader || !area || capacity <= 0 || language >= LANG_COUNT)
        return 0;
    char member[MEMBER_NAME_SIZE];
    std::snprintf(member, sizeof member, "%s.lng", lang_info[language].code);
    const int32_t length = lng_reader(lng_zip_data, lng_zip_size, member, area, capacity);
    return length > 0 && length <= capacity ? length : 0;
}

void Load_phrase_tables()
{
    for (uint8_t language = 0; language < LANG_COUNT; ++language) {
        char* area = Area_of(language);
        const int32_t capacity = Capacity_of(language);
        std::memset(area, 0, static_cast<size_t>(capacity));
        // A member that could not be read whole (damaged or cut short in the archive) is not
        // indexed in part: its area is left empty, so the language reads as missing.
        if (Unzip_lng_member(area, language, capacity) == 0)
            std::memset(area, 0, static_cast<size_t>(capacity));
        const int32_t died = Index_language(language);
        if (died == MMI_PHRASE_COUNT)
            continue;
        Debug_print("Error building %s phrases; died at Phrase ID %d", lang_info[language].short_name,
                    died);
        const char** entry = mo_phrase + language * MMI_PHRASE_COUNT;
        // If English stops at id 100, ids 0 to 99 keep their texts and the rest get "?". Another
        // language stopping there gives up its first 100 as well.
        if (language == LANG_ENGLISH) {
            for (int32_t id = died; id < MMI_PHRASE_COUNT; ++id)
                entry[id] = UNKNOWN_TEXT;
        } else {
            for (int32_t id = 0; id < MMI_PHRASE_COUNT; ++id)
                entry[id] = mo_phrase[id];
        }
    }
}

const char* Phrase_text(uint32_t id)
{
    return Phrase_text_lang(id, mmi_lang);
}

const char* Phrase_text_lang(uint32_t id, int32_t language)
{
    // An id out of range reads phrase 0, which keeps the index inside the language's row.
    if (id >= static_cast<uint32_t>(MMI_PHRASE_COUNT))
        id = 0;
    if (language < 0 || language >= LANG_COUNT)
        language = LANG_ENGLISH;
    const char* text = mo_phrase[language * MMI_PHRASE_COUNT + id];
    return text ? text : UNKNOWN_TEXT;
}

int32_t Phrase_copy_utf8(char* dst, uint32_t id, int32_t language, int32_t max)
{
    if (!dst)
        return 0;
    // The NUL is written even when there is no room for text, so dst must hold at least one byte.
    if (max <= 0) {
        dst[0] = '\0';
        return 0;
    }
    const char* text = Phrase_text_lang(id, language);
    int32_t len = 0;
    bool convert = false;
    while (len < max && text[len] != '\0') {
        const uint8_t b = static_cast<uint8_t>(text[len]);
        if (b >= 0x80 || Is_lead_byte(b))
            convert = true;
        dst[len] = text[len];
        ++len;
    }
    if (convert)
        len = Dbcs_to_utf8(dst, len, max);
    dst[len] = '\0';
    return len;
}

// With the store zeroed, lookups return "?" until the next load. The write marks go back to the
// start of mo_buffer, but its bytes and the installed reader stay.
void Phrase_tables_reset()
{
    Reset_zero(lng_eng, sizeof lng_eng);
    Reset_zero(lng_4en, sizeof lng_4en);
    Reset_zero(mo_phrase, sizeof mo_phrase);
    mo_bufloc = mo_buffer;
    mo_bufchg = mo_buffer;
}

namespace {
// No texts loaded and no reader installed, as at program start.
void Phrases_reset()
{
    Phrase_tables_reset();
    lng_reader = nullptr;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/phrases", Phrases_reset};
}  // namespace
