/*
 * Appends reply bytes to a connection's growing buffer: Web_printf formats into a local line and
 * hands it to Web_write, which makes room through Reserve. One failed allocation sets out_failed,
 * and later writes then return 0.
 */
#include "http/webconn.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t FIRST_CAPACITY = 4096;

// Room for `more` bytes; a first buffer gets `first` bytes (or more when more are asked).
bool Reserve(WEB_CONN* conn, size_t more, size_t first = FIRST_CAPACITY)
{
    if (conn->out_failed)
        return false;
    if (conn->out_len + more <= conn->out_cap)
        return true;
    size_t cap = conn->out_cap ? conn->out_cap : first;
    // Doubling continues until the total fits: 4000 written and 5000 more asked turn 4096 into
    // 16384.
    while (cap < conn->out_len + more)
        cap *= 2;
    // Kept apart from conn->out, because a failed realloc leaves the old block allocated and still
    // to be freed.
    auto* grown = static_cast<char*>(std::realloc(conn->out, cap));
    if (!grown) {
        conn->out_failed = true;
        return false;
    }
    conn->out = grown;
    conn->out_cap = cap;
    return true;
}
}

bool Web_reserve(WEB_CONN* conn, size_t more) { return conn && more && Reserve(conn, more, more); }

int Web_write(WEB_CONN* conn, const void* data, size_t len)
{
    if (!conn || !Reserve(conn, len))
        return 0;
    if (len)
        std::memcpy(conn->out + conn->out_len, data, len);
    conn->out_len += len;
    return static_cast<int>(len);
}

int Web_printf(WEB_CONN* conn, const char* format, ...)
{
    char line[512];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    // A text of 512 bytes or more is dropped whole, not cut.
    if (n < 0 || static_cast<size_t>(n) >= sizeof line)
        return 0;
    return Web_write(conn, line, static_cast<size_t>(n));
}

void Web_conn_release(WEB_CONN* conn)
{
    std::free(conn->out);
    conn->out = nullptr;
    conn->out_len = conn->out_cap = 0;
}
