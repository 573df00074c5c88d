/*
 * Builds and searches the id-name table. Build_id_names formats the screen names, then fills mo_id
 * range by range with pointers into the packed lists or into mmi_screen_names, so no name is
 * copied and those arrays must stay in place. Translation between ids and symbols goes through
 * named_ranges, which pairs a prefix with its id range. Searches by name need the table built
 * first; they are linear and return the lowest matching id.
 */
#include "Mmi/mminames.h"

#include <cstdio>
#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "kernel/text.h"
#include "host/host_reset.h"

const char* mo_id[MMI_ID_COUNT];
char mmi_screen_names[MMI_SCREEN_COUNT][SCREEN_NAME_SIZE];

namespace {

// Both ends of the range are inclusive. The screens have no packed list, and their list_index of
// -1 must not be used as an index; Build_id_names tests list first.
struct NAMED_RANGE {
    const char* prefix;
    MMI_ID first;
    MMI_ID last;
    const char* list;     // packed names; null for the screens
    int list_index;       // its size in mmi_name_list_size
};

// In id order; the phrase list starts at id 0, whose symbol no prefix finds.
const NAMED_RANGE named_ranges[] = {
    {"FPH_", 0, MMI_PHRASE_LAST, mmi_phrase_names, 0},
    {"MPH_", MMI_MESSAGE_FIRST, MMI_MESSAGE_LAST, mmi_message_names, 1},
    {"VIF_", MMI_COND_FIRST, MMI_COND_LAST, mmi_cond_names, 2},
    {"GEF_", MMI_GET_FIRST, MMI_GET_LAST, mmi_get_names, 3},
    {"PUF_", MMI_PUT_FIRST, MMI_PUT_LAST, mmi_put_names, 4},
    {"ICO_", MMI_ICON_FIRST, MMI_ICON_LAST, mmi_icon_names, 5},
    {"SCN_", MMI_SCREEN_FIRST, MMI_SCREEN_LAST, nullptr, -1},
    {"LIS_", MMI_LIST_FIRST, MMI_LIST_LAST, mmi_list_names, 6},
    {"ARF_", MMI_SET_FIRST, MMI_SET_LAST, mmi_set_names, 7},
    {"ENF_", MMI_INIT_FIRST, MMI_INIT_LAST, mmi_init_names, 8},
    {"KEF_", MMI_KEY_FIRST, MMI_KEY_LAST, mmi_key_names, 9},
    {"EXF_", MMI_BUTTON_FIRST, MMI_BUTTON_LAST, mmi_button_names, 10},
};

const NAMED_RANGE* Range_of(uint32_t id)
{
    for (const NAMED_RANGE& r : named_ranges) {
        if (id >= r.first && id <= r.last)
            return &r;
    }
    return nullptr;
}

// Covers ids past the table and slots not yet filled, so callers can compare or print the result
// without a null check.
const char* Name_of(uint32_t id)
{
    const char* name = id < static_cast<uint32_t>(MMI_ID_COUNT) ? mo_id[id] : nullptr;
    return name ? name : "";
}

}  // namespace

// Empty names take a slot too: the 5 bytes A, NUL, NUL, B, NUL give "A", "" and "B", and the
// result is 3. A last name without its NUL inside size is dropped, since reading it as a string
// would run past the list.
int32_t Build_name_table(const char** names, int32_t count, const char* list, int32_t size)
{
    int32_t found = 0;
    int32_t pos = 0;
    while (found < count && list && pos < size) {
        const void* nul = std::memchr(list + pos, 0, static_cast<size_t>(size - pos));
        if (!nul)
            break;
        names[found++] = list + pos;
        pos = static_cast<int32_t>(static_cast<const char*>(nul) - list) + 1;
    }
    for (int32_t i = found; i < count; ++i)
        names[i] = "";
    return found;
}

void Build_id_names()
{
    for (int32_t k = 0; k < MMI_SCREEN_COUNT; ++k) {
        const SCREEN_DEF& s = mmi_screen_table[k];
        // The remainders limit the name to two and four digits, which with the underscore and NUL
        // fill the 8 bytes. Group 2, number 101 gives "02_0101".
        std::snprintf(mmi_screen_names[k], SCREEN_NAME_SIZE, "%02d_%04d", s.group % 100,
                      s.number % 10000);
    }
    for (const NAMED_RANGE& r : named_ranges) {
        const int32_t count = r.last - r.first + 1;
        if (r.list)
            Build_name_table(mo_id + r.first, count, r.list, mmi_name_list_size[r.list_index]);
        else
            for (int32_t k = 0; k < count; ++k)
                mo_id[r.first + k] = mmi_screen_names[k];
    }
}

const char* Mmi_id_prefix(uint32_t id)
{
    if (id == 0)
        return "";
    const NAMED_RANGE* r = Range_of(id);
    return r ? r->prefix : "";
}

char* Mmi_id_symbol(char* buffer, uint32_t id)
{
    if (id == 0)
        buffer[0] = '\0';
    else if (id > MMI_ID_LAST)
        std::snprintf(buffer, MMI_SYMBOL_SIZE, "?");
    else if (id >= MMI_SCREEN_FIRST && id <= MMI_SCREEN_LAST) {
        // Formatted from the screen record instead of mo_id, so screen symbols are available
        // before the names are built.
        const SCREEN_DEF& s = mmi_screen_table[id - MMI_SCREEN_FIRST];
        std::snprintf(buffer, MMI_SYMBOL_SIZE, "SCN_%02d_%04d", s.group % 100, s.number % 10000);
    } else
        std::snprintf(buffer, MMI_SYMBOL_SIZE, "%s%s", Mmi_id_prefix(id), Name_of(id));
    return buffer;
}

char* Mmi_id_display_name(char* buffer, uint32_t id)
{
    if (id == 0)
        std::snprintf(buffer, MMI_SYMBOL_SIZE, "(none)");
    else if (id <= MMI_MESSAGE_LAST)
        Str_copy_dbcs(buffer, Phrase_text(id), MMI_SYMBOL_SIZE - 1);
    else if (id <= MMI_ID_LAST) {
        char symbol[MMI_SYMBOL_SIZE];
        Mmi_id_symbol(symbol, id);
        // Ids in this branch lie in the ranges after the phrases, whose prefixes are four
        // characters long, so the offset lands on the name.
        std::snprintf(buffer, MMI_SYMBOL_SIZE, "%s", symbol + MMI_PREFIX_LEN);
    } else
        std::snprintf(buffer, MMI_SYMBOL_SIZE, "?");
    return buffer;
}

MMI_ID Mmi_id_from_symbol(const char* name)
{
    // The length test comes first so that name[3] lies inside the string. The underscore is
    // checked here, which is why three characters are enough to compare with the prefix below.
    if (!name || std::strlen(name) < MMI_PREFIX_LEN || name[3] != '_')
        return 0;
    for (const NAMED_RANGE& r : named_ranges) {
        if (std::strncmp(name, r.prefix, 3) != 0)
            continue;
        const char* rest = name + MMI_PREFIX_LEN;
        // The phrase list's id 0 ("?") has no symbol.
        const uint32_t first = r.first == 0 ? 1 : r.first;
        for (uint32_t id = first; id <= r.last; ++id) {
            if (std::strcmp(Name_of(id), rest) == 0)
                return static_cast<MMI_ID>(id);
        }
        // No two ranges share a prefix, so a miss in this one settles the search.
        return 0;
    }
    return 0;
}

MMI_ID Phrase_id_of_name(const char* name)
{
    // An empty name is refused because unfilled slots read as "" and would match it.
    if (!name || !name[0])
        return 0;
    for (uint32_t id = MMI_PHRASE_FIRST; id <= MMI_MESSAGE_LAST; ++id) {
        if (std::strcmp(Name_of(id), name) == 0)
            return static_cast<MMI_ID>(id);
    }
    return 0;
}

namespace {
void Id_names_reset()
{
    // Pointers and screen names are cleared together; until the next build Name_of answers "" for
    // every id.
    std::memset(mo_id, 0, sizeof mo_id);
    std::memset(mmi_screen_names, 0, sizeof mmi_screen_names);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/mminames", Id_names_reset};
}  // namespace
