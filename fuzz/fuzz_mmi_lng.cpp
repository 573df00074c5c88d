// Language files come from the built-in archive and could be damaged: index any bytes as the
// English file and as a foreign one, and every phrase must come out as a terminated text inside
// its language's area, the English area, or the fixed "?".
#include "Mmi/phrases.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
std::string input;

int32_t Serve(const uint8_t*, int32_t, const char* member, char* area, int32_t capacity)
{
    // English gets the input, Spanish the input from its middle on, the others nothing.
    std::string data;
    if (std::strcmp(member, "eng.lng") == 0)
        data = input;
    else if (std::strcmp(member, "spa.lng") == 0)
        data = input.substr(input.size() / 2);
    else
        return 0;
    const int32_t n = static_cast<int32_t>(data.size()) < capacity
                          ? static_cast<int32_t>(data.size())
                          : capacity;
    std::memcpy(area, data.data(), static_cast<size_t>(n));
    return n;
}

bool Inside(const char* p, const char* area, int32_t size)
{
    return p >= area && p < area + size && std::memchr(p, 0, static_cast<size_t>(area + size - p));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4 * LNG_ENG_SIZE)
        return 0;
    input.assign(reinterpret_cast<const char*>(data), size);
    Phrase_tables_reset();
    Mmi_set_lng_reader(Serve);
    Load_phrase_tables();
    for (int lang = 0; lang < LANG_COUNT; ++lang) {
        const char* area = lang == 0 ? lng_eng : lng_4en + (lang - 1) * LNG_OTHER_SIZE;
        const int32_t area_size = lang == 0 ? LNG_ENG_SIZE : LNG_OTHER_SIZE;
        for (int id = 0; id < MMI_PHRASE_COUNT; ++id) {
            const char* t = Phrase_text_lang(static_cast<uint32_t>(id), lang);
            if (!t)
                std::abort();
            if (std::strcmp(t, "?") == 0 && !Inside(t, area, area_size) &&
                !Inside(t, lng_eng, LNG_ENG_SIZE))
                continue;   // the fixed text
            if (!Inside(t, area, area_size) && !Inside(t, lng_eng, LNG_ENG_SIZE))
                std::abort();
        }
    }
    char utf[64];
    Phrase_copy_utf8(utf, static_cast<uint32_t>(size % MMI_PHRASE_COUNT), LANG_SPANISH, 40);
    return 0;
}
