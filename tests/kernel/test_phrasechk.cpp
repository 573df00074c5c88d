// The phrase-file line checker: line classes, phrase structure, texts, columns and comments.
#include "kernel/phrasechk.h"
#include "tests/support/fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
const std::string BOM = "\xEF\xBB\xBF";

class PhraseCheck : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        std::memset(&st, 0, sizeof st);
    }
    // Feeds one line; the line stays alive (the record points into it) until the next call.
    int32_t Line(const std::string& text)
    {
        lines.emplace_back(text.begin(), text.end());
        lines.back().push_back('\0');
        return Check_phrase_line(&st, lines.back().data());
    }
    // Feeds the signature line, then the lines, and returns every result.
    std::vector<int32_t> Feed(const std::vector<std::string>& body)
    {
        std::vector<int32_t> results;
        EXPECT_EQ(Line(BOM), 0);
        for (const std::string& l : body)
            results.push_back(Line(l));
        return results;
    }
    // Multi-line phrases follow the single-line section (lines before the first "FPH_" line are
    // header lines): feeds one single-line phrase first and returns the body's results only.
    std::vector<int32_t> Feed_mph(const std::vector<std::string>& body)
    {
        std::vector<std::string> all = {"FPH_0", "Eng 0", ""};
        all.insert(all.end(), body.begin(), body.end());
        const std::vector<int32_t> r = Feed(all);
        return std::vector<int32_t>(r.begin() + 3, r.end());
    }
    PHRASE_LINE_STATE st;
    std::vector<std::vector<char>> lines;
};
}

TEST_F(PhraseCheck, SignatureHeaderAndPhraseStructure)
{
    EXPECT_EQ(Line("FPH_A"), -2);
    EXPECT_STREQ(st.message, "1st 3 bytes must be UTF8 signature EF BB BF");

    std::memset(&st, 0, sizeof st);
    // Up to the first "FPH_" line everything is header, a line holding only an "MPH_" id too.
    EXPECT_EQ(Feed({"Header text", "MPH_X", "FPH_A"}), (std::vector<int32_t>{0, 0, 1}));
    std::memset(&st, 0, sizeof st);
    EXPECT_EQ(Feed({"Header text", "MPH_ phrases follow", "// note", "", "FPH_A"}),
              (std::vector<int32_t>{0, 0, 0, 0, 1}));

    std::memset(&st, 0, sizeof st);
    EXPECT_EQ(Feed({"FPH_A", "Eng Hello", "Ger Hallo"}), (std::vector<int32_t>{1, 2, 2}));
    EXPECT_STREQ(st.text, "Hallo");
    EXPECT_EQ(st.line_lang, LANG_GERMAN);
    EXPECT_EQ(Line(""), 3);
    EXPECT_STREQ(st.previous_id, "FPH_A");
    EXPECT_STREQ(st.current_id, "");
    EXPECT_EQ(st.phrase_ended, 1);
    EXPECT_EQ(st.line_counts[LANG_ENGLISH], 1);
    EXPECT_EQ(st.line_counts[LANG_GERMAN], 1);
    EXPECT_EQ(Line(""), 3);   // the next call clears the counts
    EXPECT_EQ(st.phrase_ended, 0);
    EXPECT_EQ(st.line_counts[LANG_ENGLISH], 0);
    EXPECT_EQ(st.line_number, 6);

    // A "//" line ends a phrase as well, and a line of blanks is a blank line.
    std::memset(&st, 0, sizeof st);
    EXPECT_EQ(Feed({"FPH_A", "Eng x", "// done", "FPH_B", "Eng y", "   ", "FPH_C"}),
              (std::vector<int32_t>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(st.fph_count, 3);
}

// A table kept in two files: the second, of multi-line phrases alone, is read by handing its
// lines to the record of the first (its signature taken off its first line), so its phrases are
// phrases, not header, and their foreign lines are checked in their own language.  Alone, its
// id lines would be header text.
TEST_F(PhraseCheck, AFileOfMultiLinePhrasesContinuesTheRecordOfTheFileBefore)
{
    EXPECT_EQ(Feed({"FPH_A", "Eng a", ""}), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Line("// Menu texts"), 3);
    EXPECT_EQ(Line("MPH_ID_Refrig_Task"), 1);
    EXPECT_EQ(Line("Eng &Refrig Task"), 2);
    EXPECT_EQ(Line("... Toggle Refrigeration algorithm"), 2);
    EXPECT_EQ(Line("Ger &K\xC3\xA4lte-Task"), 2);
    EXPECT_EQ(Line("... K\xC3\xA4ltealgorithmus ein- oder ausschalten"), 2);
    EXPECT_STREQ(st.message, "");
    EXPECT_EQ(st.line_lang, LANG_GERMAN);
    EXPECT_STREQ(st.text, "\nK\xE4ltealgorithmus ein- oder ausschalten");
    EXPECT_EQ(st.mph_count, 1);
    EXPECT_EQ(Line(""), 3);
    EXPECT_STREQ(st.previous_id, "MPH_ID_Refrig_Task");
    EXPECT_EQ(st.line_counts[LANG_GERMAN], 2);
    // The table's order holds across the files: a single-line phrase after them is refused.
    EXPECT_EQ(Line("FPH_B"), -2);
    EXPECT_STREQ(st.message, "FPH_.. ID found in MPH_.. section");

    std::memset(&st, 0, sizeof st);
    EXPECT_EQ(Feed({"// Menu texts", "MPH_ID_Refrig_Task", "Eng &Refrig Task"}),
              (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(st.mph_count, 0);
}

TEST_F(PhraseCheck, LineErrors)
{
    struct Case {
        std::vector<std::string> body;   // the last line fails
        int32_t result;
        const char* message;
    };
    const Case cases[] = {
        {{"FPH_A", ""}, -2, "Line after FPH_A must be a translation"},
        {{"FPH_A", "// c"}, -2, "Line after FPH_A must be a translation"},
        {{"FPH_A", "Eng x", "FPH_B"}, -2, "Line preceding FPH_B must be blank"},
        {{"FPH_A", "English x"}, -2, "Invalid text at front of line"},
        {{"FPH_A", "Eng/x"}, -2, "Invalid text at front of line"},
        {{"FPH_A", "Xyz x"}, -2, "Invalid text at front of line"},
        {{"FPH_A", "Eng\tx"}, -2, "Invalid whitespace char (9) in 4th column"},
        {{"FPH_A // note"}, -2, "Unexpected text at end of FPH_A line"},
        {{"FPH_A", "Eng x", " Eng x"}, -2, "Whitespace not allowed at front of line"},
        {{"FPH_A", "Eng x", "\t"}, -2, "Whitespace not allowed at front of line"},
        {{"FPH_A", "Eng x", "/x"}, -2, "Invalid text at front of line: /x"},
        {{"FPH_A", "Eng a", "Ger a", "Ger b"}, -2, "Foreign Lang (Ger) appears twice for this phrase"},
        {{"FPH_A", "Eng a", "... b"}, -2, "FPH_.. phrases cannot have more than 1 line"},
        {{"FPH_A", "Eng a", "...b"}, -2, "Invalid character in column after '...'"},
        {{"FPH_A", "Eng a", "", "... b"}, -2, "Unexpected '...' continuation line"},
        {{"FPH_A", "Eng a", "Eng b"}, -2, "Unexpected English line (Eng)"},
        {{"FPH_A", "Eng a", "", "Ger b"}, -2, "Unexpected Foreign Language line (Ger)"},
        {{"FPH_A", "Eng a", "", "MPH_B", "Eng b", "", "FPH_C"}, -2, "FPH_.. ID found in MPH_.. section"},
        {{"FPH_A", "Eng a", "", "FPH_B", "All b"}, -2,
         "FPH_.. 'All' phrases must come before all other phrases"},
        {{"FPH_0", "Eng 0", "", "MPH_A", "All a", "", "MPH_B", "Eng b"}, -2,
         "MPH_.. 'Eng' phrases must be before MPH_.. 'All' phrases"},
        {{"FPH_A", "All a", "Ger b"}, -2, "Foreign Lang (Ger) not allowed in \"All\" section"},
        {{"FPH_0", "Eng 0", "", "MPH_A", "All a", "Spa b"}, -2, "Foreign Lang (Spa) not allowed in \"All\" section"},
        {{"FPH_A", "Eng a | b"}, -2, "Invalid text at end of line"},
        {{"FPH_A", "Eng a", "Ger a | b"}, -2, "'|' is not allowed on a Foreign Language line"},
        {{"FPH_0", "Eng 0", "", "MPH_A", "Eng a |", "... b"}, -2, "Eng '|' specifier is not on final line of phrase"},
        {{"FPH_0", "Eng 0", "", "MPH_A", "Eng a // c", "... b"}, -2, "Eng '//' comment is not on final line of phrase"},
        {{"FPH_A", "Eng a", "Ger \xC3\xB1"}, -2, "Invalid German character"},
        {{"FPH_A", "Eng a // \t"}, -1, "In comment: Invalid character (Tab not allowed)"},
        {{"FPH_" + std::string(36, 'X')}, -2,
         "Phrase ID (FPH_XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX) exceeds 39 chars"},
    };
    for (const Case& c : cases) {
        std::memset(&st, 0, sizeof st);
        const std::vector<int32_t> results = Feed(c.body);
        for (size_t i = 0; i + 1 < results.size(); ++i)
            EXPECT_GE(results[i], 0) << c.body.back() << " line " << i;
        EXPECT_EQ(results.back(), c.result) << c.body.back();
        EXPECT_STREQ(st.message, c.message) << c.body.back();
    }
}

TEST_F(PhraseCheck, EmptyTextsBarColumnAndComments)
{
    for (const char* l : {"Eng", "Eng|", "Eng//note"}) {
        std::memset(&st, 0, sizeof st);
        EXPECT_EQ(Feed({"FPH_A", l}).back(), 2) << l;
        EXPECT_STREQ(st.text, "") << l;
    }
    EXPECT_STREQ(st.comment, "note");
    EXPECT_EQ(st.comment_gap, 0);

    std::memset(&st, 0, sizeof st);
    EXPECT_EQ(Feed({"FPH_A", "Eng Total   | // c"}).back(), 2);
    EXPECT_STREQ(st.text, "Total");
    EXPECT_EQ(st.bar_column, 8);
    EXPECT_STREQ(st.comment, " c");
    EXPECT_EQ(st.comment_gap, 1);
    EXPECT_EQ(st.comment_len, 2);

    // The bar column counts converted characters.
    std::memset(&st, 0, sizeof st);
    EXPECT_EQ(Feed({"FPH_A", "Eng 5\xC2\xB0" "C|"}).back(), 2);
    EXPECT_EQ(st.bar_column, 3);

    std::memset(&st, 0, sizeof st);
    EXPECT_EQ(Feed({"FPH_A", "Eng x  // note"}).back(), 2);
    EXPECT_EQ(st.comment_gap, 2);

    std::memset(&st, 0, sizeof st);
    st.keep_text = 1;
    EXPECT_EQ(Feed({"FPH_BLANK", "Eng"}).back(), 2);
    EXPECT_STREQ(st.text, " ");
    EXPECT_STREQ(st.text_copy, " ");
    EXPECT_EQ(st.text_size, 1);

    std::memset(&st, 0, sizeof st);
    st.keep_text = 1;
    EXPECT_EQ(Feed({"FPH_A", "Eng x", "Ger Gr\xC3\xBC\xC3\x9F" "e  "}).back(), 2);
    EXPECT_STREQ(st.text_copy, "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_STREQ(st.text, "Gr\xFC\xDF" "e");

    // A comment of 121 characters is cut to 120.
    std::memset(&st, 0, sizeof st);
    EXPECT_EQ(Feed({"FPH_A", "Eng x //" + std::string(121, 'c')}).back(), -1);
    EXPECT_STREQ(st.message, "Comment exceeds maximum size of 120 chars");
    EXPECT_EQ(st.comment_len, 120);
    EXPECT_EQ(std::strlen(st.comment), 120u);
}

TEST_F(PhraseCheck, MultiLinePhrases)
{
    EXPECT_EQ(Feed_mph({"MPH_A", "Eng one", "... two", "..."}), (std::vector<int32_t>{1, 2, 2, 2}));
    EXPECT_STREQ(st.text, "\n");
    EXPECT_EQ(st.line_counts[LANG_ENGLISH], 3);
    EXPECT_EQ(st.text_size, 3 + 4 + 1);
    EXPECT_EQ(st.widest_line, 4);

    std::memset(&st, 0, sizeof st);
    Feed_mph({"MPH_A", "Eng one", "... two"});
    EXPECT_STREQ(st.text, "\ntwo");

    // The 21st line of a language fails.
    std::memset(&st, 0, sizeof st);
    std::vector<std::string> body = {"MPH_A", "Eng 1"};
    for (int i = 2; i <= 21; ++i)
        body.push_back("... " + std::to_string(i));
    const std::vector<int32_t> r = Feed_mph(body);
    EXPECT_EQ(r[20], 2);
    EXPECT_EQ(r[21], -2);
    EXPECT_STREQ(st.message, "Phrase exceeds maximum of 20 lines");

    // A foreign second line where English has one line.
    std::memset(&st, 0, sizeof st);
    EXPECT_EQ(Feed_mph({"MPH_A", "Eng one", "Ger eins", "... zwei"}).back(), -2);
    EXPECT_STREQ(st.message, "This phrase must contain only 1 line");

    // Translations of a multi-line phrase follow its English lines.
    std::memset(&st, 0, sizeof st);
    EXPECT_EQ(Feed_mph({"MPH_A", "Eng a", "... b", "... c", "Ger x", "... y", "Ger z"}),
              (std::vector<int32_t>{1, 2, 2, 2, 2, 2, -2}));
    EXPECT_STREQ(st.message, "Foreign Lang (Ger) appears twice for this phrase");
}

TEST_F(PhraseCheck, WidthAndSizeLimits)
{
    Feed({"FPH_A"});
    EXPECT_EQ(Line("Eng " + std::string(161, 'w')), -2);
    EXPECT_STREQ(st.message, "Phrase exceeds maximum line width of 160 chars");

    // 508 characters in a multi-line phrase pass, 509 fail; "MPH_BIG_" phrases allow 700.
    const auto Sized = [&](const char* id, int total) {
        std::memset(&st, 0, sizeof st);
        lines.clear();
        std::vector<std::string> body = {id, "Eng " + std::string(100, 'a')};
        int size = 100;
        while (size < total) {
            const int n = std::min(100, total - size - 1);   // the newline counts too
            body.push_back("... " + std::string(n, 'b'));
            size += n + 1;
        }
        return Feed_mph(body).back();
    };
    EXPECT_EQ(Sized("MPH_A", 508), 2);
    EXPECT_EQ(Sized("MPH_A", 509), -2);
    EXPECT_STREQ(st.message, "Phrase exceeds maximum size of 508 chars");
    EXPECT_EQ(Sized("MPH_BIG_A", 700), 2);
    EXPECT_EQ(Sized("MPH_BIG_A", 701), -2);
    EXPECT_STREQ(st.message, "MPH_BIG_.. phrase exceeds maximum size of 700 chars");
}

// A file whose single-line phrases are all tagged "All", followed by English multi-line phrases
// with translations: the multi-line phrases lie outside any "All" section, so their foreign lines
// are accepted.
TEST_F(PhraseCheck, ForeignLinesOutsideAllSections)
{
    EXPECT_EQ(Feed({"FPH_A", "All a", "", "MPH_B", "Eng b", "Fre c", ""}),
              (std::vector<int32_t>{1, 2, 3, 1, 2, 2, 3}));
    std::memset(&st, 0, sizeof st);
    EXPECT_EQ(Feed({"FPH_A", "All a", "", "MPH_B", "Eng b", "", "MPH_C", "All c", "Ger d"}).back(),
              -2);
    EXPECT_STREQ(st.message, "Foreign Lang (Ger) not allowed in \"All\" section");
}
