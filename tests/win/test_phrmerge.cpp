// The phrase merge on test-made phrases.bse, phrases.upd and phrases.tbl: phrases.new and
// phrases.log against reviewed files, the summary, and every error that stops the merge.
#include "win/phrmerge.h"

#include <map>
#include <string>
#include <vector>

#include "Mmi/mmiboot.h"
#include "Mmi/mmiid.h"
#include "Mmi/mminames.h"
#include "host/host_msgbox.h"
#include "tests/win/tool_tree.h"

#ifndef QZ_TOOLS_EXPECTED
#define QZ_TOOLS_EXPECTED "."
#endif

namespace {
const std::string EXPECTED = QZ_TOOLS_EXPECTED;
const std::string BOM = "\xEF\xBB\xBF";
const std::string HEAD = BOM + "// Phrase table for the merge\n\n";

std::vector<std::string> boxes;
int Record_box(HOST_WINDOW, uint32_t, const char*, const char* text)
{
    boxes.emplace_back(text);
    return IDOK;
}

// The program's named phrase ids in id order (the merge's memory order).
std::vector<uint32_t> Named_ids()
{
    std::vector<uint32_t> ids;
    // Both ends of the range are included. Ids with no name, an empty name or a name starting with
    // "Spare_" are left out; rfind with position 0 matches only at the start. The ascending order
    // matters, because the merge refuses a phrases.tbl whose phrases are not in memory order.
    for (uint32_t id = MMI_PHRASE_FIRST; id <= MMI_MESSAGE_LAST; ++id)
        if (mo_id[id] && mo_id[id][0] && std::string(mo_id[id]).rfind("Spare_", 0) != 0)
            ids.push_back(id);
    return ids;
}

std::string Symbol(uint32_t id)
{
    char b[MMI_SYMBOL_SIZE];
    // The result is a std::string with its own text, so nothing refers to the local buffer after
    // the return.
    return Mmi_id_symbol(b, id);
}

// A phrase: its id line and the given language lines.
std::string Phrase(const std::string& id, const std::string& lines) { return id + "\n" + lines + "\n"; }

class PhraseMerge : public ToolTreeTest {
protected:
    std::vector<uint32_t> named;
    void SetUp() override
    {
        ToolTreeTest::SetUp();
        boxes.clear();
        Host_set_message_box(Record_box);
        Make_tree({"MMI", "WIN"}, "WIN");
        // The merge refuses to run while this is 1, as a later test shows, so it is set for all
        // tests here.
        mmi_init_counter = 2;
        named = Named_ids();
        // The tests use places 0 to 4 and the last one. More than ten names keep the last place
        // apart from those five, and a failure here stops the test body from running.
        ASSERT_GT(named.size(), 10u);
    }
    void TearDown() override
    {
        Host_set_message_box(nullptr);
        ToolTreeTest::TearDown();
    }
    // The argument is a place in named, not a phrase id.
    std::string Id(size_t place) const { return Symbol(named[place]); }
    // A table of every named phrase in memory order, English "T<id>", with other lines for some.
    std::string Full_table(const std::map<size_t, std::string>& lines) const
    {
        std::string t = HEAD;
        for (size_t i = 0; i < named.size(); ++i) {
            // Lines given for a place replace the default completely, so they must bring their own
            // English or All line.
            const auto it = lines.find(i);
            t += Phrase(Id(i), it != lines.end() ? it->second : "Eng T" + std::to_string(named[i]) + "\n");
        }
        return t;
    }
};

TEST_F(PhraseMerge, TranslationsComeIntoTheMasterTable)
{
    const size_t last = named.size() - 1;
    // Must be built just as Full_table builds its default, so that the last phrase has the same
    // English in all three files.
    const std::string last_eng = "Eng T" + std::to_string(named[last]) + "\n";
    // The merge carries over what changed from bse to upd. The English of a phrase must therefore
    // be the same in these two files, while phrases.tbl may differ from both.
    Write("WIN/phrases.bse",
          HEAD + Phrase(Id(0), "Eng A4\n") + Phrase(Id(1), "Eng A2\n") + Phrase(Id(2), "Eng A3\nSpa s3\n") +
              Phrase(Id(3), "Eng A1\nGer g1\nSpa s1\n") + Phrase(Id(4), "Eng A5\nFre f5 // c\n") +
              Phrase(Id(last), last_eng) + Phrase("MPH_Not_in_the_program", "Eng N\n"));
    Write("WIN/phrases.upd",
          HEAD + Phrase(Id(0), "Eng A4\nGer g4\n") + Phrase(Id(1), "Eng A2\nSpa new2\n") +
              Phrase(Id(2), "Eng A3\nSpa\n") + Phrase(Id(3), "Eng A1\nGer g1\nSpa s1\n") +
              Phrase(Id(4), "Eng A5\nFre f5x // c2\n") + Phrase(Id(last), last_eng + "Ita i\n") +
              Phrase("MPH_Not_in_the_program", "Eng N\nSpa n\n"));
    // Place 0 has an All line, so the Ger added in upd does not reach the output. Place 4 has
    // another English text than upd, which is only logged while the Fre change is still taken. The
    // map's order does not matter, as Full_table goes through the places in memory order.
    Write("WIN/phrases.tbl", Full_table({{3, "Eng A1\nDut d1\nSpa other1\n"},
                                         {1, "Eng A2\nGer g2\n"},
                                         {2, "Eng A3\nFre f3\nSpa s3\n"},
                                         {0, "All A4\n"},
                                         {4, "Eng B5\nFre f5 // c\n"}}));
    EXPECT_EQ(Merge_phrase_files(), 0);
    // The streamed part is evaluated only when the check fails, and then boxes has an entry to
    // read.
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    // Fre counts place 4, Ita the last phrase, and Spa the text added at place 1 and the one
    // deleted at place 2. The Ger of place 0 and the Spa of the unknown phrase change nothing in
    // phrases.new, so they are not counted.
    const std::string summary = "\nMerged phrases.bse/upd to phrases.tbl/new.\nSee phrases.log for details.\n"
                                "Number of altered phrases in phrases.new:\n"
                                "  Chi: 0\n  Dut: 0\n  Fre: 1\n  Ger: 0\n  Ita: 1\n  Por: 0\n  Spa: 2\n";
    EXPECT_EQ(Console(), summary);
    const std::string log = Read("WIN/phrases.log");
    Expect_matches_file(log, EXPECTED + "/phrmerge.log");
    EXPECT_EQ(log.rfind("\xEF\xBB\xBF(this file must begin", 0), 0u);
    const std::string out = Read("WIN/phrases.new");
    Expect_matches_file(out, EXPECTED + "/phrmerge.new");
    // Equal texts keep the tbl lines; a Spa added is written; a Spa blanked is deleted; All stays.
    EXPECT_TRUE(Has(out, Id(3) + "\r\nEng A1\r\nDut d1\r\nSpa other1\r\n\r\n"));
    EXPECT_TRUE(Has(out, Id(1) + "\r\nEng A2\r\nGer g2\r\nSpa new2\r\n\r\n"));
    EXPECT_TRUE(Has(out, Id(2) + "\r\nEng A3\r\nFre f3\r\n\r\n"));
    EXPECT_TRUE(Has(out, Id(0) + "\r\nAll A4\r\n\r\n"));
    EXPECT_TRUE(Has(out, Id(4) + "\r\nEng B5\r\nFre f5x // c2\r\n\r\n"));
    EXPECT_TRUE(Has(log, "Spa: add " + Id(1) + "\r\n"));
    EXPECT_TRUE(Has(log, "*** " + Id(2) + " Spa blanked in upd, deleting tbl entry ***"));
    EXPECT_TRUE(Has(log, "*** Eng text differs, Foreign updated; verify " + Id(4) + " ***"));
    EXPECT_TRUE(Has(log, "*** " + Id(4) + " Fre comment changed in upd ***"));
    // After the program's last phrase, an id of upd is no phrase of the program.
    EXPECT_TRUE(Has(log, "*** MPH_Not_in_the_program not in tbl, but Spa added to upd ***"));
    // The log has CRLF line ends and the console summary has LF. Each pass erases the CR of the
    // first pair left, so the loop ends when no pair remains.
    std::string log_lf = log;
    for (size_t at; (at = log_lf.find("\r\n")) != std::string::npos;)
        log_lf.erase(at, 1);
    EXPECT_TRUE(Has(log_lf, "\n******************\n" + summary));
}

struct MERGE_ERROR {
    const char* what;
    std::string bse, upd, tbl;
    std::string message;
};

TEST_F(PhraseMerge, ErrorsStopTheMergeWithTheirMessage)
{
    const std::string tbl = Full_table({});
    const std::string p0 = Phrase(Id(0), "Eng A\nSpa s\n");
    const std::vector<MERGE_ERROR> cases = {
        {"a phrase of upd missing from bse", HEAD + p0, HEAD + p0 + Phrase(Id(1), "Eng B\nSpa b\n"), tbl,
         "\nERROR: " + Id(1) + " is in phrases.upd but not in bse\n"},
        {"an upd English text differing from bse", HEAD + p0, HEAD + Phrase(Id(0), "Eng A2\nSpa s\n"), tbl,
         "\nERROR: " + Id(0) + " Eng text in phrases.bse differs from upd\n"},
        {"two tbl phrases swapped", HEAD + p0, HEAD + p0,
         HEAD + Phrase(Id(1), "Eng B\n") + Phrase(Id(0), "Eng A\n"),
         "\nERROR: " + Id(1) + " in phrases.tbl is not in same order as in memory.\n"
         "To merge, phrases.tbl must be exact file built into win817.exe\n"},
        {"a line longer than 330 characters", HEAD + p0, HEAD + Phrase(Id(0), "Eng A\nSpa " + std::string(330, 's') + "\n"),
         tbl, "\nERROR: line 5 of phrases.upd is longer than 330 characters\n"},
        {"a checker error", HEAD + p0, HEAD + Phrase(Id(0), "Eng A\nSpa s\nXyz g\n"), tbl,
         "\nERROR parsing phrases.upd, line 6:\n"},
    };
    for (const MERGE_ERROR& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        std::filesystem::remove(root + "/WIN/phrases.new");
        Write("WIN/phrases.bse", c.bse);
        Write("WIN/phrases.upd", c.upd);
        Write("WIN/phrases.tbl", c.tbl);
        Merge_phrase_files();
        // Read once and kept, because Console gives only what was printed since the last call.
        // That is also why each message can be expected at the very start.
        const std::string out = Console();
        EXPECT_EQ(out.rfind(c.message, 0), 0u) << out;
        EXPECT_FALSE(Has(out, "Merged phrases"));
        ASSERT_EQ(boxes.size(), 1u);
        // The box shows all the console output except its leading line break, so nothing else may
        // be printed on a failure.
        EXPECT_EQ(boxes[0], out.substr(1));
        // Skipping the line break and taking 30 characters stays within the message's first line,
        // so the log's CRLF line ends do not matter.
        EXPECT_TRUE(Has(Read("WIN/phrases.log"), c.message.substr(1, 30)));
    }
    // The last case wrote this same default table, and the failed merge must leave it as it was.
    EXPECT_EQ(Read("WIN/phrases.tbl"), tbl);
}

TEST_F(PhraseMerge, FilesAreFoundInTheTreeOrRefused)
{
    // Nothing here and nothing in ../mmi: the refusal names both.
    Merge_phrase_files();
    EXPECT_EQ(Console(), "ERROR: could not open phrases.upd or ../mmi/phrases.upd\n");
    // All three in ../mmi: the outputs go there too.
    const std::string p0 = Phrase(Id(0), "Eng A\nSpa s\n");
    Write("MMI/phrases.bse", HEAD + p0);
    Write("MMI/phrases.upd", HEAD + Phrase(Id(0), "Eng A\nSpa s2\n"));
    Write("MMI/phrases.tbl", Full_table({}));
    Merge_phrase_files();
    EXPECT_TRUE(Has(Console(), "See ../mmi/phrases.log for details.\nNumber of altered phrases in ../mmi/phrases.new:\n"));
    // The table had no Spa here, and its English differs from upd. The new Spa is added all the
    // same and the table's English is kept.
    EXPECT_TRUE(Has(Read("MMI/phrases.new"), Id(0) + "\r\nEng T" + std::to_string(named[0]) + "\r\nSpa s2\r\n"));
}

TEST_F(PhraseMerge, BeforeTheMmiIsUpOnlyTheRefusalAppears)
{
    mmi_init_counter = 1;
    // With phrases.upd in place, the refusal can come only from the counter and not from a file
    // that was not found.
    Write("WIN/phrases.upd", HEAD);
    Merge_phrase_files();
    EXPECT_EQ(Console(), "cannot merge to phrases.new until MMI Initialization is done\n");
    ASSERT_EQ(boxes.size(), 1u);
    // The refusal comes before the log is opened.
    EXPECT_FALSE(Exists("WIN/phrases.log"));
}

TEST_F(PhraseMerge, ManyUnknownPhrasesStopAtTheAreasEnd)
{
    // Short unknown ids: their records and texts take more than three times their file size.
    std::string upd = HEAD;
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The file must pass the size check and still overflow the area once its records are stored. A
    // phrase adds 17 bytes, or 51 after the factor of 3, which is less than the margin of 64, so
    // the last one added cannot push the product past the area size.
    for (int32_t n = 0; static_cast<int32_t>(upd.size()) * MERGE_UPD_FACTOR < MERGE_AREA_SIZE - 64; ++n) {
        // Writes n as four digits in base 36, so 37 gives "0011". This allows 1679616 different
        // names, far more than the loop needs, so no id appears twice.
        const char name[] = {digits[n / 46656 % 36], digits[n / 1296 % 36], digits[n / 36 % 36], digits[n % 36], 0};
        upd += "FPH_X" + std::string(name) + "\nEng a\n\n";
    }
    Write("WIN/phrases.upd", upd);
    Write("WIN/phrases.bse", HEAD);
    Merge_phrase_files();
    // No phrases.tbl was written, yet the only message is about phrases.upd: its texts are loaded
    // before the table is missed.
    EXPECT_EQ(Console(), "\nERROR: temp_buf[4194304] is too small for the texts of phrases.upd\n");
    ASSERT_EQ(boxes.size(), 1u);
    // A phrases.upd of more than a third of the area is refused before it is read.
    Write("WIN/phrases.upd", upd + std::string(MERGE_AREA_SIZE / MERGE_UPD_FACTOR, '\n'));
    Merge_phrase_files();
    EXPECT_TRUE(Has(Console(), "ERROR: temp_buf[4194304] is less that 3 times the size of phrases.upd ("));
}
}  // namespace
