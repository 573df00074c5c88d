#include "kernel/wildcard.h"

#include <cstring>

namespace {
constexpr char LIST_SEPARATOR = ';';
constexpr char LIST_BAR = '|';

bool Is_sep(char c) { return c == '/' || c == '\\'; }

char Fold(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    return c == '\\' ? '/' : c;
}

// Matches the pattern [p, pend) against the whole name.  The star met last is the only return
// point: on a mismatch after it, it takes one more name character and the text after it is tried
// again.  A single star never takes a separator.
int32_t Match_one(const char* p, const char* pend, const char* name)
{
    const char* pi = p;
    const char* ni = name;
    const char* star_p = nullptr;      // pattern text after the last star
    const char* star_n = nullptr;      // name position where that star's take ends
    const char* star_first = nullptr;  // the star's first '*'
    bool star_double = false;

    for (;;) {
        if (*ni == '\0') {
            const char* rest = pi;
            while (rest < pend && *rest == '*')
                ++rest;
            if (rest == pend)
                return WILD_MATCH;
            // The name ran out first: a directory on the way to matching names.
            return ni > name && Is_sep(ni[-1]) ? WILD_DIRECTORY : WILD_NO_MATCH;
        }
        if (pi == pend) {
            if (star_p == pend && pi == star_p) {
                // A star ends the pattern and takes the rest of the name.
                if (star_double)
                    return WILD_MATCH;
                const char* sep = ni;
                while (*sep && !Is_sep(*sep))
                    ++sep;
                if (*sep == '\0')
                    return WILD_MATCH;
                const bool leads = star_first == p || star_first[-1] == '?';
                return sep[1] == '\0' && leads ? WILD_DIRECTORY : WILD_NO_MATCH;
            }
        } else if (*pi == '*') {
            star_first = pi;
            int stars = 0;
            while (pi < pend && *pi == '*') {
                ++pi;
                ++stars;
            }
            star_double = stars >= 2;
            star_p = pi;
            star_n = ni;
            continue;
        } else if (*pi == '?' || Fold(*pi) == Fold(*ni)) {
            ++pi;
            ++ni;
            continue;
        }
        // Mismatch, or the pattern ended before the name: the last star takes one more character.
        if (!star_p || *star_n == '\0')
            return WILD_NO_MATCH;
        if (!star_double && Is_sep(*star_n))
            return WILD_NO_MATCH;
        ++star_n;
        ni = star_n;
        pi = star_p;
    }
}
}

int32_t Wildcard_match(const char* patterns, const char* name)
{
    if (!patterns || !name)
        return WILD_NO_MATCH;
    int32_t result = WILD_NO_MATCH;
    const char* p = patterns;
    while (*p) {
        const char* end = std::strchr(p, LIST_SEPARATOR);
        if (!end)
            end = p + std::strlen(p);
        if (end > p) {
            const int32_t r = Match_one(p, end, name);
            if (r == WILD_MATCH)
                return WILD_MATCH;
            if (r == WILD_DIRECTORY)
                result = WILD_DIRECTORY;
        }
        if (*end == '\0')
            break;
        p = end + 1;
    }
    return result;
}

char* Normalize_pattern_list(char* list)
{
    if (!list)
        return nullptr;
    char* out = list;
    bool after_separator = true;   // the start of the list counts as after a separator
    for (const char* in = list; *in; ++in) {
        char c = *in;
        if (c == LIST_BAR) {
            while (out > list && out[-1] == ' ')
                --out;
            c = LIST_SEPARATOR;
        }
        if (c == ' ' && after_separator)
            continue;
        *out++ = c;
        after_separator = c == LIST_SEPARATOR;
    }
    while (out > list && out[-1] == ' ')
        --out;
    *out = '\0';
    return out;
}

char* Path_join(char* out, const char* directory, const char* name, bool trailing_separator)
{
    if (!out)
        return nullptr;
    if (!directory)
        directory = "";
    if (!name)
        name = "";
    int32_t n = 0;
    auto put = [&](char c) {
        if (n < PATH_JOIN_MAX)
            out[n++] = c == '\\' ? '/' : c;
    };
    auto close_level = [&]() {
        if (n > 0 && out[n - 1] != '/')
            put('/');
    };
    const bool name_stands_alone = name[0] != '\0' && (Is_sep(name[0]) || name[1] == ':');
    if (!name_stands_alone)
        for (const char* d = directory; *d; ++d)
            put(*d);
    close_level();
    for (const char* s = name; *s; ++s)
        put(*s);
    if (trailing_separator)
        close_level();
    out[n] = '\0';

    int32_t skip = 0;
    while (out[skip] == '.' && out[skip + 1] == '/')
        skip += 2;
    if (skip > 0)
        std::memmove(out, out + skip, static_cast<size_t>(n - skip + 1));
    if (out[0] == '\0')
        std::strcpy(out, "./");
    return out;
}
