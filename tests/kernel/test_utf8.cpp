// UTF-8 to code page and back, and the phrase-text check.
#include "kernel/lang.h"
#include "kernel/utf8.h"
#include "tests/support/fixture.h"

#include <cstring>
#include <string>

namespace {
using Utf8 = QzTest;

std::string To_dbcs(const std::string& in, int32_t capacity = -1)
{
    std::string buf = in;
    const int32_t n = Utf8_to_dbcs(buf.data(), static_cast<int32_t>(buf.size()),
                                   capacity < 0 ? static_cast<int32_t>(buf.size()) : capacity);
    EXPECT_GE(n, 0);
    return buf.substr(0, n < 0 ? 0 : n);
}

std::string To_utf8(const std::string& in, int32_t capacity)
{
    std::string buf = in;
    buf.resize(std::max<size_t>(buf.size(), static_cast<size_t>(capacity)), '#');
    const int32_t n = Dbcs_to_utf8(buf.data(), static_cast<int32_t>(in.size()), capacity);
    return buf.substr(0, n);
}

struct CheckResult {
    std::string text;
    std::string message;
};

CheckResult Check(const std::string& in, int32_t lang, bool tabs = false, bool newlines = false)
{
    std::string buf = in;
    buf.push_back('\0');
    char message[PHRASE_MSG_SIZE];
    const int32_t n = Phrase_text_check(buf.data(), lang, tabs, newlines, message);
    EXPECT_EQ(buf[n], '\0');
    return {buf.substr(0, n), message};
}
}

TEST_F(Utf8, PutCharByRange)
{
    char b[3];
    EXPECT_EQ(Utf8_put_char(b, 0x41), 1);
    EXPECT_EQ(std::string(b, 1), "A");
    EXPECT_EQ(Utf8_put_char(b, 0xE9), 2);
    EXPECT_EQ(std::string(b, 2), "\xC3\xA9");
    EXPECT_EQ(Utf8_put_char(b, 0x7FF), 2);
    EXPECT_EQ(Utf8_put_char(b, 0x4E2D), 3);
    EXPECT_EQ(std::string(b, 3), "\xE4\xB8\xAD");
}

TEST_F(Utf8, FormatCutsAtAWholeCharacter)
{
    // "ab" then e-acute (2 bytes), a CJK character (3 bytes) and a 4-byte character, cut at each
    // room from none to all: the result is the longest run of whole characters that fits.
    const std::string text = "ab\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z";
    const struct {
        size_t size;
        const char* expected;
    } cases[] = {
        {1, ""},
        {3, "ab"},
        {4, "ab"},                      // one byte of the e-acute would fit
        {5, "ab\xC3\xA9"},
        {6, "ab\xC3\xA9"},
        {7, "ab\xC3\xA9"},              // two bytes of the CJK character
        {8, "ab\xC3\xA9\xE4\xB8\xAD"},
        {11, "ab\xC3\xA9\xE4\xB8\xAD"},  // three bytes of the 4-byte one
        {12, "ab\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {13, "ab\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z"},
        {64, "ab\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z"},
    };
    for (const auto& c : cases) {
        char out[64];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(std::string(Format_utf8(out, c.size, "%s", text.c_str())), c.expected) << c.size;
    }
    char out[16];
    EXPECT_STREQ(Format_utf8(out, sizeof out, "%d %s", 42, "kWh"), "42 kWh");
}

TEST_F(Utf8, ToCodePage)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"\xEF\xBB\xBF" "A\r\n", "A\n"},
        {"\xC3\xA9", "\xE9"},
        {"\xC2\xA0", "~"},                 // A0 is a lead byte
        {"\xE4\xB8\xAD", "\x08\x2D"},      // U+4E2D
        {"\xE4\xB8\x80", "\xFF\x4E"},      // U+4E00: low byte 0
        {"\xCE\xA9", "~~"},                // U+03A9: no lead byte for 0x03
        {"\xF0\x9F\x98\x80", "~"},         // four bytes, one character
        {"x\xE4\xB8", "x~~"},              // cut off
        {"\x80" "a\xC0\xAF", "~a~~"},      // stray continuation, C0
        {"a\xF8\x88\x80\x80\x80" "b", "a~b"},
        {"a\xF0\x9F", "a"},                // a skip past the end ends the text
        {"\xFE\xFF" "z", "~~z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(To_dbcs(c.in), c.out) << c.in;

    // No room for a pair: it is skipped and a later single byte still fits.
    EXPECT_EQ(To_dbcs("a\xE4\xB8\xAD" "b", 2), "ab");
    std::string neg = "abc";
    EXPECT_EQ(Utf8_to_dbcs(neg.data(), -1, 3), -1);
    EXPECT_EQ(neg, "abc");
}

TEST_F(Utf8, FromCodePageInPlace)
{
    EXPECT_EQ(To_utf8("\x08\x2D", 8), "\xE4\xB8\xAD");
    EXPECT_EQ(To_utf8("\xE9", 8), "\xC3\xA9");
    EXPECT_EQ(To_utf8("\xFF\x4E", 8), "\xE4\xB8\x80");
    EXPECT_EQ(To_utf8("ab\x08", 8), "ab");                       // lone lead byte lost
    EXPECT_EQ(To_utf8("\xEF\xBB\xBF" "a", 8), "\xEF\xBB\xBF" "a");   // signature kept
    EXPECT_EQ(To_utf8("a\xE9", 2), "a");                         // E9 needs two more bytes
    EXPECT_EQ(To_utf8("a\xE9", 3), "a\xC3\xA9");
    EXPECT_EQ(To_utf8("", 4), "");
    EXPECT_EQ(Dbcs_to_utf8(nullptr, 3, 3), 0);

    // A long text of growing characters converted in place equals a round trip.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += (i % 3 == 0) ? std::string("\xE9") : (i % 3 == 1) ? std::string("\x08\x2D") : "q";
    std::string utf8 = To_utf8(text, 2000);
    EXPECT_EQ(To_dbcs(utf8), text);
    // Cut by the capacity: only whole characters, the same as a separate buffer would hold.
    const std::string cut = To_utf8(text, 101);
    EXPECT_EQ(cut, utf8.substr(0, cut.size()));
    EXPECT_GE(cut.size(), 99u);
    EXPECT_LE(cut.size(), 101u);
}

TEST_F(Utf8, PhraseTextCheckByLanguage)
{
    const std::string spanish = "Ca\xC3\xB1" "a";
    EXPECT_EQ(Check(spanish, LANG_SPANISH).text, "Ca\xF1" "a");
    EXPECT_EQ(Check(spanish, LANG_SPANISH).message, "");
    const CheckResult ger = Check(spanish, LANG_GERMAN);
    EXPECT_EQ(ger.text, "Ca?a");
    EXPECT_EQ(ger.message, "Invalid German character");

    struct Case {
        std::string in;
        int32_t lang;
        std::string text, message;
    };
    const Case cases[] = {
        {"|x", LANG_ENGLISH, "?x", "First character cannot be ` or | or ~"},
        {"|x", LANG_NONE, "|x", ""},
        {"a\rb", LANG_ENGLISH, "a?b", "Invalid ASCII character"},
        {"\xE4\xB8\xAD", LANG_CHINESE, "\x08\x2D", ""},
        {"\xE4\xB8\xAD", LANG_ENGLISH, "??", "Invalid English character"},
        {"\xCE\xA9", LANG_ENGLISH, "??", "Unsupported Asian character"},
        {"a\x80" "b", LANG_ENGLISH, "a?b", "Invalid character"},
        {"\xC2\xB0" "C", LANG_GERMAN, "\xB0" "C", ""},   // degree sign: every language
        {"a\xF0\x9F", LANG_ENGLISH, "a?", "Invalid character"},
        // Latin-1 characters whose bytes are lead bytes are refused in Chinese too.
        {"\xC2\xA0", LANG_CHINESE, "?", "Invalid Chinese character"},
        {"\xC2\xA0", LANG_NONE, "?", "Invalid character"},
        // Only the first problem keeps its message.
        {"\r\xCE\xA9", LANG_ENGLISH, "???", "Invalid ASCII character"},
    };
    for (const Case& c : cases) {
        const CheckResult r = Check(c.in, c.lang);
        EXPECT_EQ(r.text, c.text) << c.in;
        EXPECT_EQ(r.message, c.message) << c.in;
    }
}

TEST_F(Utf8, PhraseTextTabsAndNewlines)
{
    EXPECT_EQ(Check("one\\ntwo", LANG_ENGLISH, false, true).text, "one\ntwo");
    EXPECT_EQ(Check("one\\ntwo", LANG_ENGLISH).text, "one\\ntwo");
    EXPECT_EQ(Check("a\\tb", LANG_ENGLISH, true, false).text, "a\tb");
    const CheckResult nl = Check("one\ntwo", LANG_ENGLISH);
    EXPECT_EQ(nl.text, "one?two");
    EXPECT_EQ(nl.message, "Invalid character (Newline not allowed)");
    const CheckResult tab = Check("a\tb", LANG_ENGLISH);
    EXPECT_EQ(tab.text, "a?b");
    EXPECT_EQ(tab.message, "Invalid character (Tab not allowed)");
    EXPECT_EQ(Check("one\ntwo", LANG_ENGLISH, false, true).message, "");
}
