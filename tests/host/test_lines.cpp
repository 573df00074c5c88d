// Lines of the program's standard input: split at line feeds, never cut, bounded.
#include "host/host_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Each line as text, or "<too long>".
void Collect(std::string&& line, bool too_long, void* ctx)
{
    // ctx is the vector that Split passes as &lines. The marker takes the place of the text, so a
    // line over the bound shows up as one entry in its proper position.
    static_cast<std::vector<std::string>*>(ctx)->push_back(too_long ? "<too long>" : line);
}

std::vector<std::string> Split(size_t max_line, const std::vector<std::string>& chunks, bool end)
{
    std::vector<std::string> lines;
    // One splitter serves all chunks of a call, since it carries an unfinished line from one chunk
    // to the next.
    HOST_LINE_SPLITTER s;
    s.max_line = max_line;
    for (const std::string& c : chunks)
        Host_lines_feed(&s, c.data(), c.size(), Collect, &lines);
    // Without the end call, a last line that has no line feed is not handed on.
    if (end)
        Host_lines_end(&s, Collect, &lines);
    return lines;
}
}

TEST(Lines, SplitAtLineFeedsAndBoundedWithoutCutting)
{
    const std::string at_max(8, 'x');
    const std::string over_max(9, 'y');
    struct CASE {
        const char* name;
        std::vector<std::string> chunks;
        bool end;
        // The bound is 8 characters. "yyyy", "yyyyy" and "yyy" make one line of 12, reported once
        // as too long, and "ok" after it is whole again. Eight characters and a carriage return
        // still fit.
        std::vector<std::string> lines;
    } cases[] = {
        {"lines across chunks", {"GET", "B 1", "5\nHE", "LP\n"}, false, {"GETB 15", "HELP"}},
        {"carriage returns dropped, empty lines kept", {"A\r\n\r\nB\n"}, false, {"A", "", "B"}},
        {"a line of the bound is whole", {at_max + "\n"}, false, {at_max}},
        {"one character more is too long", {over_max + "\nnext\n"}, false, {"<too long>", "next"}},
        {"too long across chunks", {"yyyy", "yyyyy", "yyy\nok\n"}, false, {"<too long>", "ok"}},
        {"a carriage return does not count", {at_max + "\r\n"}, false, {at_max}},
        {"unfinished line waits for more", {"HEL"}, false, {}},
        {"the end hands on the last line", {"HEL"}, true, {"HEL"}},
        {"the end hands on a too long last line", {over_max}, true, {"<too long>"}},
        {"nothing at the end after a line feed", {"A\n"}, true, {"A"}},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(Split(at_max.size(), c.chunks, c.end), c.lines) << c.name;
}
