#include "web/common/end_blanks.h"

#include <cctype>
#include <cstring>

namespace {
// The text without the blanks at its ends: where it starts, and its length in *n.
const char* Trimmed(const char* s, size_t* n)
{
    while (*s == ' ')
        ++s;
    size_t k = std::strlen(s);
    while (k > 0 && s[k - 1] == ' ')
        --k;
    *n = k;
    return s;
}
}  // namespace

bool Same_but_end_blanks(const char* a, const char* b, bool ignore_case)
{
    size_t na = 0, nb = 0;
    const char* x = Trimmed(a, &na);
    const char* y = Trimmed(b, &nb);
    if (na != nb)
        return false;
    if (!ignore_case)
        return std::strncmp(x, y, na) == 0;
    for (size_t k = 0; k < na; ++k)
        if (std::tolower(static_cast<unsigned char>(x[k])) != std::tolower(static_cast<unsigned char>(y[k])))
            return false;
    return true;
}
