// Text from files, links and the Session console reaches the text helpers with any bytes: run the
// number parsers, the bounded scanners and the copies over it and check that each stays inside
// the lengths it is given (every buffer below is a heap block of exactly its size) and keeps its
// promises.
#include "kernel/text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

std::unique_ptr<char[]> Block(size_t size)
{
    return std::unique_ptr<char[]>(new char[size]);
}

// A terminated copy of [data, data + size).
std::unique_ptr<char[]> Terminated(const uint8_t* data, size_t size)
{
    auto p = Block(size + 1);
    std::memcpy(p.get(), data, size);
    p[size] = 0;
    return p;
}

bool Inside(const char* p, const char* begin, const char* end)
{
    return !p || (p >= begin && p <= end);
}

// No kept text ends in a lead byte whose trail byte was left behind.
bool Whole(const char* s, int32_t n)
{
    int32_t i = 0;
    while (i < n)
        i += Is_lead_byte(static_cast<uint8_t>(s[i])) ? 2 : 1;
    return i == n;
}

void Numbers(const char* text)
{
    int32_t error = 7;
    int32_t i = Parse_int(text, &error);
    Check(error == 0 || (error == 1 && i == 0));
    uint32_t u = Parse_uint(text, &error);
    Check(error == 0 || (error == 1 && u == 0));
    double r = Parse_real(text, &error);
    Check(error == 0 || (error == 1 && r == 0.0));
    Check(std::isfinite(r));   // an overflow is an error, never an infinity or NaN
}

void Scanners(const uint8_t* data, size_t size, int32_t max)
{
    // The text block itself, with no terminator behind it.
    auto block = Block(size ? size : 1);
    std::memcpy(block.get(), data, size);
    const char* t = block.get();
    const char* e = t + size;
    auto dst = Block(static_cast<size_t>(max) + 1);
    char pattern[4] = {};
    std::memcpy(pattern, data, size < 3 ? size : 3);

    Check(Inside(Skip_blanks(t, e), t, e - 1));
    Check(Inside(Find_word_end(t, e), t, e - 1));
    Check(Inside(Find_char_dbcs(t, e, size ? data[size / 2] : 'a'), t, e));
    Check(Inside(Str_find_bounded(t, e, pattern), t, e - 1));
    Check(Inside(Str_find_end_bounded(t, e, pattern), t, e - 1));
    Check(Inside(Find_after_keyword(t, e, pattern), t, e - 1));
    const char* v = Get_keyword_value(dst.get(), t, e, max, pattern);
    Check(Inside(v, t, e - 1));
    if (v)
        Check(std::strlen(dst.get()) <= static_cast<size_t>(max));
    v = Get_token_bounded(dst.get(), t, e, max);
    Check(Inside(v, t, e - 1));
    if (v)
        Check(std::strlen(dst.get()) <= static_cast<size_t>(max));
}

void Copies(const char* src, int32_t len)
{
    size_t src_len = std::strlen(src);
    auto dst = Block(static_cast<size_t>(len) + 1);
    int32_t n = Str_copy_dbcs(dst.get(), src, len);
    Check(n >= 0 && n <= len && dst[n] == 0 && std::memcmp(dst.get(), src, n) == 0);
    Check(n == static_cast<int32_t>(src_len) || Whole(dst.get(), n));
    int32_t m = Str_copy_pad_dbcs(dst.get(), src, len);
    Check(m == n);
    for (int32_t i = m; i <= len; ++i)
        Check(dst[i] == 0);
    n = Str_copy_bounded(dst.get(), src, len);
    Check(n <= len && dst[n] == 0);
    int32_t rest = Str_lcopy(dst.get(), src, len);
    Check(static_cast<size_t>(rest) + std::strlen(dst.get()) == src_len);

    auto buf = Block(static_cast<size_t>(len) + 1);
    char* cursor = buf.get();
    int32_t left = Str_append_cursor(&cursor, src, buf.get() + len);
    left = Str_append_cursor(&cursor, src, buf.get() + len);
    Check(cursor <= buf.get() + len && *cursor == 0 && left >= 0);

    int32_t size = len - 3;
    auto out = Block(size > 0 ? static_cast<size_t>(size) + 1 : 1);
    Format_prefixed(out.get(), size, src, "%s|%d", src + src_len / 2, len);
    Check(std::strlen(out.get()) <= static_cast<size_t>(size > 0 ? size : 0));
}

void Edits(const char* text, size_t size)
{
    auto a = Terminated(reinterpret_cast<const uint8_t*>(text), size);
    auto b = Terminated(reinterpret_cast<const uint8_t*>(text), size);
    Str_lower(b.get());
    Check(Str_icmp(a.get(), b.get()) == 0);
    const char* half = text + size / 2;
    int32_t x = Str_icmp(a.get(), half), y = Str_icmp(half, a.get());
    Check((x > 0) - (x < 0) == (y < 0) - (y > 0));

    char* cursor = a.get() + size;
    Trim_right(a.get(), &cursor);
    Check(cursor >= a.get() && cursor <= a.get() + size && *cursor == 0);
    Strip_chars(b.get(), half);
    Check(std::strlen(b.get()) <= size);

    // Tokens of the text into a small sorted pool.
    auto pool = Block(48);
    char* pc = pool.get();
    *pc = 0;
    int32_t count = 0;
    char* cur = b.get();
    for (int guard = 0; guard < 64; ++guard) {
        char* token = Next_token(&cur);
        Check(token && cur >= b.get() && cur <= b.get() + size);
        if (*token == 0)
            break;
        char* got = Insert_sorted_string(token, &count, &pc, pool.get(), pool.get() + 47);
        if (got)
            Check(Str_icmp(got, token) == 0);
    }
    int32_t seen = 0;
    const char* prev = nullptr;
    for (const char* p = pool.get(); p < pc; p += std::strlen(p) + 1, ++seen) {
        if (prev)
            Check(Str_icmp(prev, p) < 0);
        prev = p;
    }
    Check(seen == count && *pc == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    int32_t len = data[0] % 48;
    int32_t max = data[1] % 24;
    data += 2;
    size -= 2;

    auto text = Terminated(data, size);
    Numbers(text.get());
    Scanners(data, size, max);
    Copies(text.get(), len);
    Edits(text.get(), std::strlen(text.get()));
    return 0;
}
