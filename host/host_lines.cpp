/*
 * Cuts arriving chunks into lines; the splitter carries the unfinished one between feeds, so a
 * chunk may end anywhere.
 */
#include "host/host_lines.h"

#include <utility>

namespace {
void Emit(HOST_LINE_SPLITTER* s, HOST_LINE_FN emit, void* ctx)
{
    const bool too_long = s->overlong;
    // The state is cleared before the callback runs, so the splitter is ready for a new line by
    // then.
    std::string line = std::move(s->pending);
    s->pending.clear();
    s->overlong = false;
    if (too_long)
        line.clear();
    emit(std::move(line), too_long, ctx);
}
}

void Host_lines_feed(HOST_LINE_SPLITTER* s, const char* data, size_t n, HOST_LINE_FN emit, void* ctx)
{
    for (size_t i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '\n') {
            Emit(s, emit, ctx);
            continue;
        }
        if (c == '\r' || s->overlong)
            continue;
        // With max_line 3, "abc" passes whole and a fourth character trips this.
        if (s->pending.size() >= s->max_line) {
            // Too long: the rest of the line is skipped, and the line goes on without its text.
            s->overlong = true;
            s->pending.clear();
            continue;
        }
        s->pending.push_back(c);
    }
}

void Host_lines_end(HOST_LINE_SPLITTER* s, HOST_LINE_FN emit, void* ctx)
{
    // Input ending in a line feed yields no extra empty line.
    if (!s->pending.empty() || s->overlong)
        Emit(s, emit, ctx);
}
