// Splits a byte stream (a program's standard input) into lines of bounded length.  Lines end at a
// line feed; carriage returns are dropped.  A line longer than the bound is not cut: it is handed
// on as too long, without its text, so that nothing of it runs.
#pragma once
#include <cstddef>
#include <string>

struct HOST_LINE_SPLITTER {
    size_t max_line = 0;        // the longest line handed on with its text
    std::string pending;        // the unfinished line
    bool overlong = false;      // the unfinished line is already longer than max_line
};

// Receiver of one complete line: its text (empty when too long) and whether it was too long.
using HOST_LINE_FN = void (*)(std::string&& line, bool too_long, void* ctx);

// Takes n bytes of the stream and hands on every line they complete, in order.
void Host_lines_feed(HOST_LINE_SPLITTER* s, const char* data, size_t n, HOST_LINE_FN emit, void* ctx);
// The end of the stream: an unfinished last line is handed on.
void Host_lines_end(HOST_LINE_SPLITTER* s, HOST_LINE_FN emit, void* ctx);
