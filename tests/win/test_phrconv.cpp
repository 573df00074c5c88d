// Phrase table conversion ("PHRCONVERT") of old-form tables made here: the written table against
// a reviewed file, the statistics, and every error with its message box and partial output.
#include "win/phrconv.h"

#include <string>
#include <vector>

#include "host/host_msgbox.h"
#include "tests/win/tool_tree.h"
#include "win/session.h"

#ifndef QZ_TOOLS_EXPECTED
#define QZ_TOOLS_EXPECTED "."
#endif

namespace {
const std::string EXPECTED = QZ_TOOLS_EXPECTED;
const std::string BOM = "\xEF\xBB\xBF";
// The text ends with its own line break, so a further "\n" after RULER in a table makes a blank
// line. The backslash and n before the closing quote are two literal characters of the ruler line.
const std::string RULER = "// **************************************** \"....5...10...15...20...25...30...35.\\n\"";

// Record_box only appends, so this must be emptied before each run whose boxes are counted.
std::vector<std::string> boxes;
// Takes the place of the real message box, so a failing run never waits for a user. IDOK lets the
// caller go on as after a click on OK.
int Record_box(HOST_WINDOW, uint32_t, const char*, const char* text)
{
    boxes.emplace_back(text);
    return IDOK;
}

// An old-form table with every kind of phrase.
const std::string OLD_TABLE = BOM +
    "// Phrase table\n"
    "// header line two\n"
    "\n"
    "Eng FPH_Main_Menu \"Main Menu\" | 0   // the title\n"
    "Spa FPH_Main_Menu \"Menu principal\"\n"
    "Ger FPH_Main_Menu \"Hauptmen\\\"ue\"\n"
    "Fre FPH_Main_Menu \"\"\n"
    "Jap FPH_Main_Menu \"nihon\"\n"
    "\n"
    "// a comment between phrases\n"
    "Eng FPH_Alarms \"Alarms\"\n"
    "Spa FPH_Alarms \"Alarms\"  // same as English\n"
    "Por FPH_Alarms \"Alarmes\"\n"
    "\n"
    "Eng FPH_Ok \"OK\"\n"
    "\n"
    "Eng MPH_Two_lines \"First line\\n\"\n"
    "... \"12345\"\n"
    "Dut MPH_Two_lines \"Eerste regel\\n\"\n"
    "... \"12345\"\n"
    "\n" + RULER + "\n"
    "Eng MPH_Ruled \"Top line\\n\"\n"
    "... \"12345\"\n"
    "Chi MPH_Ruled \"// to do\"\n"
    "\n"
    "Eng FPH_Untranslated \"Nothing else\"\n";

class PhraseConvert : public ToolTreeTest {
protected:
    void SetUp() override
    {
        ToolTreeTest::SetUp();
        boxes.clear();
        Host_set_message_box(Record_box);
        // WIN is the working directory: the tool's "phrases.tbl" is WIN/phrases.tbl and its
        // "../mmi/phrases.tbl" is MMI/phrases.tbl, although the letter case differs.
        Make_tree({"MMI", "WIN"}, "WIN");
    }
    void TearDown() override
    {
        // The recorder is taken out before the tree goes, so a later test of another fixture does
        // not write into boxes.
        Host_set_message_box(nullptr);
        ToolTreeTest::TearDown();
    }
};

TEST_F(PhraseConvert, OldTableBecomesTheCurrentFormWithStatistics)
{
    Write("WIN/phrases.tbl", OLD_TABLE);
    // A return of 1 means converted. On a failure the first recorded box explains why, and the
    // test for empty keeps boxes[0] from being read when there is none.
    ASSERT_EQ(Convert_phrase_table(), 1) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(boxes.empty());
    const std::string out = Read("WIN/phrases.new");
    Expect_matches_file(out, EXPECTED + "/phrconv.new");
    // Chi to Spa missing: bare lines; Spa equal to Eng: bare with its comment; a phrase followed
    // by the next "Eng" line: All; the ruler pads "12345" to a "|" 39 characters on.
    EXPECT_TRUE(Has(out, "FPH_Ok\r\nAll OK\r\n"));
    EXPECT_TRUE(Has(out, "Spa // same as English\r\n"));
    EXPECT_TRUE(Has(out, "FPH_Untranslated\r\nAll Nothing else\r\n"));
    // "12345" and 33 spaces fill 38 characters, so the bar is the 39th character of the text.
    EXPECT_TRUE(Has(out, "... 12345" + std::string(33, ' ') + "|\r\n"));
    EXPECT_FALSE(Has(out, "nihon"));
    // Each full row adds up to the six phrases of OLD_TABLE. Eng has 4 texts plus 2 written as All
    // (FPH_Ok and FPH_Untranslated). Spa has 1 + 2 + 3: only its main menu counts as translated,
    // because its "Alarms" equals the English. The empty Fre text and the Chi text "// to do" do
    // not count as translations either.
    EXPECT_EQ(Console(), "Converted phrases.tbl to phrases.new.\n"
                         "                  need translated  not needed\n"
                         "Lang  translated  (entry missing)  (All/bare)\n"
                         "----  ----------  ---------------  ----------\n"
                         "Eng         4             0              2\n"
                         "Spa         1             2              3\n"
                         "Por         1             2              3\n"
                         "Ger         1             2              3\n"
                         "Fre         0             3              3\n"
                         "Dut         1             2              3\n"
                         "Chi         0             3              3\n"
                         "Jap   (deleted)\n");
}

TEST_F(PhraseConvert, TheTreeTableIsUsedWhenNoneIsHere)
{
    Write("MMI/phrases.tbl", BOM + "\nEng FPH_Ok \"OK\"\n");
    ASSERT_EQ(Convert_phrase_table(), 1);
    // The output goes beside the table that was found, not into the working directory. Line ends
    // change from LF to CRLF, and the blank line after the signature is kept.
    EXPECT_EQ(Read("MMI/phrases.new"), BOM + "\r\nFPH_Ok\r\nAll OK\r\n");
    EXPECT_TRUE(Has(Console(), "Converted phrases.tbl to ../mmi/phrases.new."));
}

struct BAD_TABLE {
    const char* what;
    std::string table;
    std::string box;       // the message box's text
    std::string partial;   // what phrases.new holds afterwards ("-": no file)
};

TEST_F(PhraseConvert, BadTablesStopWithTheirMessage)
{
    // Ends the messages of errors met after phrases.new was begun. The signature error comes
    // before that, so it has no such ending and leaves no file.
    const std::string tail = "\nAborting the creation of file phrases.new.\n";
    const std::string big(50010, 'x');
    // The partial outputs show how far writing lags behind reading. In the sequence case Spa and
    // Ger were read without complaint before Por broke the order, yet only the English line is in
    // the file. In the ruler case even the English text is still held back and only the id is
    // written. The id that is too long has 4 + 36 = 40 characters and is refused before its own
    // line is written.
    const std::vector<BAD_TABLE> cases = {
        {"no signature", "Eng FPH_Ok \"OK\"\n", "ERROR: 1st 3 bytes of phrases.tbl must be UTF8 signature EF BB BF", "-"},
        {"sequence", BOM + "\nEng FPH_A \"A\"\nSpa FPH_A \"a\"\nGer FPH_A \"g\"\nPor FPH_A \"p\"\n",
         "LANGUAGE SEQUENCE ERROR when reading file phrases.tbl\n   lang=Por  id=FPH_A" + tail,
         BOM + "\r\nFPH_A\r\nEng A\r\n"},
        {"empty English", BOM + "\nEng FPH_A \"\"\nSpa FPH_A \"a\"\n",
         "BAD PHRASE SYNTAX when reading file phrases.tbl\n   lang=Eng  id=FPH_A" + tail, BOM + "\r\nFPH_A\r\n"},
        {"id of a foreign line", BOM + "\nEng FPH_A \"A\"\nSpa FPH_B \"a\"\n",
         "Phrase ID error when reading file phrases.tbl\n   Eng ID = FPH_A    Spa ID = FPH_B" + tail,
         BOM + "\r\nFPH_A\r\nEng A\r\n"},
        {"id too long", BOM + "\nEng FPH_" + std::string(36, 'L') + " \"A\"\n",
         "BAD PHRASE ID (too long) when reading file phrases.tbl\n   lang=Eng  id=FPH_" + std::string(36, 'L') + tail,
         BOM + "\r\n"},
        {"ruler after a text without a continuation", BOM + "\nEng FPH_A \"A\"\n" + RULER + "\nSpa FPH_A \"a\"\n",
         "...35.\\n comment problem when reading file phrases.tbl\n   lang=Eng  id=FPH_A" + tail,
         BOM + "\r\nFPH_A\r\n"},
        {"unknown language", BOM + "\nEng FPH_A \"A\"\nXyz FPH_A \"a\"\n",
         "BAD PHRASE SYNTAX when reading file phrases.tbl\n   lang=Xyz  id=FPH_A" + tail,
         BOM + "\r\nFPH_A\r\nEng A\r\n"},
        {"texts beyond the phrase store",
         BOM + "\nEng MPH_A \"" + big.substr(0, 8000) + "\"\n" + [&] {
             // Seven continuation lines join the first line, so one phrase holds 8 * 8000 = 64000
             // characters while no single text is longer than 8000.
             std::string s;
             for (int i = 0; i < 7; ++i)
                 s += "... \"" + big.substr(0, 8000) + "\"\n";
             return s;
         }(),
         "BAD PHRASE SYNTAX when reading file phrases.tbl\n   lang=Eng  id=MPH_A" + tail, BOM + "\r\nMPH_A\r\n"},
    };
    for (const BAD_TABLE& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // Without this, a file left by the case before could pass for this case's partial output.
        std::filesystem::remove(root + "/WIN/phrases.new");
        Write("WIN/phrases.tbl", c.table);
        EXPECT_EQ(Convert_phrase_table(), 0);
        // This must be an ASSERT, because the next line reads boxes[0].
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.box);
        // "-" is kept apart from an empty string, which would mean that the file exists but holds
        // nothing.
        if (c.partial == "-")
            EXPECT_FALSE(Exists("WIN/phrases.new"));
        else
            EXPECT_EQ(Read("WIN/phrases.new"), c.partial);
        // A failed conversion reports through the message box alone and prints no statistics.
        EXPECT_EQ(Console(), "");
    }
    // Neither table: the refusal names both.
    boxes.clear();
    // The last case left its table here; MMI has had none in this test, so now both places are
    // empty.
    std::filesystem::remove(root + "/WIN/phrases.tbl");
    EXPECT_EQ(Convert_phrase_table(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "ERROR: Could not open phrases.tbl or ../mmi/phrases.tbl");
}

TEST_F(PhraseConvert, TheSessionWordRunsIt)
{
    Write("WIN/phrases.tbl", OLD_TABLE);
    // Only signs of a finished conversion are checked here, as the first test compares the
    // contents in full.
    EXPECT_TRUE(Session_command("PHRCONVERT", nullptr));
    EXPECT_TRUE(Has(Console(), "Jap   (deleted)\n"));
    EXPECT_TRUE(Exists("WIN/phrases.new"));
}
}  // namespace
