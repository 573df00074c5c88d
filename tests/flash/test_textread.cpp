// Line and word reader over texts and open files.
#include "flash/textread.h"
#include "tests/support/fixture.h"

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
using TextRead = QzTest;

TEXT_READER reader;   // large: kept out of the test's stack frame

std::vector<std::string> Words(TEXT_READER* r)
{
    std::vector<std::string> words;
    for (const char* w = Text_next_token(r); *w; w = Text_next_token(r))
        words.emplace_back(w);
    return words;
}

std::vector<std::string> Lines(TEXT_READER* r)
{
    std::vector<std::string> lines;
    while (Text_read_line(r))
        lines.emplace_back(r->line);
    return lines;
}
}

TEST_F(TextRead, LinesDropCarriageReturnsAndAreCounted)
{
    Text_reader_init(&reader, -1, "a b\r\n\r\n  c\nlast");
    EXPECT_EQ(Lines(&reader), (std::vector<std::string>{"a b", "", "  c", "last"}));
    EXPECT_EQ(reader.line_count, 4);
    EXPECT_EQ(Text_read_line(&reader), 0);

    Text_reader_init(&reader, -1, "");
    EXPECT_EQ(Text_read_line(&reader), 0);
    Text_reader_init(&reader, -1, "x\n");
    EXPECT_EQ(Lines(&reader), (std::vector<std::string>{"x"}));
}

TEST_F(TextRead, WordsSeparatorsAndQuotes)
{
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"  GET  1000\t2 \v\f", {"GET", "1000", "2"}},
        {"SAVESCREEN 00-0001 .bak \"Zuv 81 000.740\"",
         {"SAVESCREEN", "00-0001", ".bak", "\"Zuv 81 000.740\""}},
        {"a\"b c\"d e", {"a\"b c\"d", "e"}},
        {"'x y'z\"1 2\" w", {"'x y'z\"1 2\"", "w"}},
        {"\"it's\" 'say \"hi\"'", {"\"it's\"", "'say \"hi\"'"}},
        {"\"a\\\" b\" c", {"\"a\\\" b\"", "c"}},
        {"\"\" x", {"\"\"", "x"}},
        {"x \"open to the end  ", {"x", "\"open to the end  "}},
        {"|;,=|", {"|;,=|"}},
        {"", {}},
        {" \t ", {}},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(c.line) + "\n";
        Text_reader_init(&reader, -1, text.c_str());
        ASSERT_TRUE(Text_read_line(&reader)) << c.line;
        EXPECT_EQ(Words(&reader), c.words) << c.line;
        EXPECT_STREQ(Text_next_token(&reader), "") << "stays empty at the end";
    }
}

TEST_F(TextRead, RestOfLineFollowsTheCurrentWordAndItsEdits)
{
    Text_reader_init(&reader, -1, "RUN81  cmd   a,b  \"q r\"\nREAD59X 5,6,7");
    ASSERT_TRUE(Text_read_line(&reader));
    EXPECT_STREQ(Text_next_token(&reader), "RUN81");
    EXPECT_STREQ(Text_rest_of_line(&reader), "RUN81  cmd   a,b  \"q r\"");
    EXPECT_STREQ(Text_next_token(&reader), "cmd");
    EXPECT_STREQ(Text_rest_of_line(&reader), "cmd   a,b  \"q r\"");
    EXPECT_EQ(reader.word_start, 7);

    // Commas turned into blanks from the current word on are seen by the following words.
    ASSERT_TRUE(Text_read_line(&reader));
    EXPECT_STREQ(Text_next_token(&reader), "READ59X");
    for (char* c = Text_rest_of_line(&reader); *c; ++c)
        if (*c == ',')
            *c = ' ';
    EXPECT_EQ(Words(&reader), (std::vector<std::string>{"5", "6", "7"}));
    EXPECT_STREQ(Text_rest_of_line(&reader), "");
}

TEST_F(TextRead, LongestLineIsReadAndALongerOneEndsTheReading)
{
    std::string text(TEXT_LINE_MAX, 'x');
    text += "\nnext\n";
    Text_reader_init(&reader, -1, text.c_str());
    ASSERT_TRUE(Text_read_line(&reader));
    EXPECT_EQ(std::strlen(reader.line), static_cast<size_t>(TEXT_LINE_MAX));
    EXPECT_EQ(std::strlen(Text_next_token(&reader)), static_cast<size_t>(TEXT_LINE_MAX));
    EXPECT_TRUE(Text_read_line(&reader));
    EXPECT_STREQ(reader.line, "next");
    EXPECT_EQ(Console(), "");

    std::string longer = "ok\n" + std::string(TEXT_LINE_MAX + 1, 'y') + "\nnever\n";
    Text_reader_init(&reader, -1, longer.c_str());
    EXPECT_TRUE(Text_read_line(&reader));
    EXPECT_EQ(Text_read_line(&reader), 0);
    EXPECT_EQ(reader.too_long, 1);
    EXPECT_EQ(Text_read_line(&reader), 0);
    EXPECT_STREQ(Text_next_token(&reader), "");
    EXPECT_EQ(Console(), "ERROR: Input Line is too long\n");
}

TEST_F(TextRead, FileAcrossChunkBoundariesWithAnyBytes)
{
    // A pipe stands in for an open file: lines longer than one read chunk and bytes of every value.
    std::string data;
    const std::string long_word(TEXT_FILE_CHUNK + 100, 'L');
    data += "first " + long_word + "\r\n";
    std::string odd;
    for (int b = 1; b < 256; ++b)
        if (b != '\n' && b != '\r')
            odd.push_back(static_cast<char>(b));
    data += odd + "\n";
    data += std::string("nul") + '\0' + "after\nend";
    ASSERT_LT(data.size(), 60000u);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(fds[1]);
    Text_reader_init(&reader, fds[0], nullptr);
    ASSERT_TRUE(Text_read_line(&reader));
    EXPECT_EQ(Words(&reader), (std::vector<std::string>{"first", long_word}));
    ASSERT_TRUE(Text_read_line(&reader));
    EXPECT_EQ(std::string(reader.line), odd);
    const std::vector<std::string> words = Words(&reader);
    EXPECT_FALSE(words.empty());
    ASSERT_TRUE(Text_read_line(&reader));
    EXPECT_EQ(Words(&reader), (std::vector<std::string>{"nul"}));   // a zero byte ends the line's words
    ASSERT_TRUE(Text_read_line(&reader));
    EXPECT_STREQ(reader.line, "end");
    EXPECT_EQ(Text_read_line(&reader), 0);
    EXPECT_EQ(reader.line_count, 4);
    close(fds[0]);

    // No file and no text: nothing to read.
    Text_reader_init(&reader, -1, nullptr);
    EXPECT_EQ(Text_read_line(&reader), 0);
}
