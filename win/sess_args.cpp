/*
 * Reads typed command arguments as numbers and shows the stop box that refuses bad ones. Sess_int
 * and Sess_uint take the value from the kernel parser and look at the text a second time only when
 * that value sits at the end of its range, because a clamped number and a real limit look alike
 * there. The other number helpers build on Sess_int, so they share its idea of an error.
 */
#include "win/sess_args.h"

#include <cstdarg>
#include <cstdio>

#include "host/host_msgbox.h"
#include "kernel/text.h"
#include "win/console.h"
#include "win/session.h"

namespace {
// True when the decimal text (after blanks and one sign) has a magnitude above `limit`.  Only
// asked about texts that Parse_int / Parse_uint took as numbers at their range's end.
bool Magnitude_above(const char* text, uint64_t limit)
{
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // v is at most limit before each step and limit fits 32 bits, so the 64-bit product cannot
        // overflow however many digits follow.
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        if (v > limit)
            return true;
    }
    return false;
}

bool Is_negative(const char* text)
{
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    return *p == '-';
}
}

int32_t Sess_int(const char* token, int32_t* error)
{
    int32_t err = 0;
    const int32_t v = Parse_int(token, &err);
    if (err == 0 && (v == INT32_MAX || v == INT32_MIN)) {
        // The negative range reaches one further: -2147483648 is accepted, while -2147483649 has a
        // magnitude above 2147483648 and is refused.
        const uint64_t limit = v == INT32_MAX ? static_cast<uint64_t>(INT32_MAX)
                                              : static_cast<uint64_t>(INT32_MAX) + 1;
        if (Magnitude_above(token, limit))
            err = 1;
    }
    if (error)
        *error = err;
    return err ? 0 : v;
}

bool Sess_int_too_wide(const char* token)
{
    int32_t parsed = 0, checked = 0;
    Parse_int(token, &parsed);
    Sess_int(token, &checked);
    // Only a range error separates the two parsers, so a token that Parse_int takes and Sess_int
    // refuses is a number that is too wide.
    return parsed == 0 && checked != 0;
}

uint32_t Sess_uint(const char* token, int32_t* error)
{
    int32_t err = 0;
    uint32_t v = Parse_uint(token, &err);
    if (err == 0 && (Is_negative(token) || (v == UINT32_MAX && Magnitude_above(token, UINT32_MAX))))
        err = 1;   // a negative count of seconds or one beyond 32 bits is no number here
    if (error)
        *error = err;
    return err ? 0 : v;
}

int32_t Sess_next_int(TEXT_READER* reader, int32_t* error)
{
    return Sess_int(Text_next_token(reader), error);
}

void Sess_stop_box(const char* format, ...)
{
    char text[2000];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Sim_message_box(session_msgbox_owner, MB_ICONSTOP, "%s", text);
}

bool Sess_same_word(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}
