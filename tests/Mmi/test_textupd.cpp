// Text-update files: the file of the software version in the database folder, read through the
// file interface, points the translations at its texts.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "Mmi/mminames.h"
#include "Mmi/mmisvc.h"
#include "Mmi/refresh.h"
#include "Mmi/textupd.h"
#include "db/changes/chg_syst.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbver.h"
#include "db_gen/parm_table.h"
#include "flash/filetime.h"
#include "host/host_paths.h"
#include "tests/Mmi/mmi_test.h"
#include "tests/support/mmi_files.h"

namespace {

constexpr char BOM[] = "\xEF\xBB\xBF";
constexpr int32_t VERSION = 2155;
constexpr uint8_t SPA = 1, GER = 3, FRE = 6;

class TextUpdateTest : public MmiTest {
protected:
    char dir[64] = "/tmp/qz_txupd_XXXXXX";

    void SetUp() override
    {
        MmiTest::SetUp();
        ASSERT_NE(::mkdtemp(dir), nullptr);
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir);
        this_compile_ver.number = VERSION;
        Mmi_set_services(Qz_mmi_file_services());
    }
    void TearDown() override
    {
        std::remove(Path().c_str());
        ::rmdir(dir);
        MmiTest::TearDown();
    }
    std::string Path() const { return std::string(dir) + "/tx02_155.upd"; }
    void Write(const std::string& text) const
    {
        std::ofstream f(Path(), std::ios::binary);
        f << text;
    }
    // Loads a file and returns what the console showed.
    std::string Load(const std::string& text)
    {
        Write(text);
        Console();
        Text_update_load();
        return Console();
    }
    static std::string Name(int32_t id) { return mo_id[id]; }
    // A phrase of the first list whose text in the language is a translation of its own.
    static int32_t Translated(uint8_t lang)
    {
        for (int32_t id = 5; id < 3910; ++id)
            if (Name(id).rfind("Spare_", 0) != 0 && Phrase_text_lang(id, lang) != Phrase_text_lang(id, 0))
                return id;
        return 0;
    }
    static int32_t Uconn(int32_t element) { return Db_getval(syst_uconn_vals, Mmi_uconn(), element); }
};

}  // namespace

TEST_F(TextUpdateTest, TheFileIsNamedAfterTheVersion)
{
    char name[TEXT_UPDATE_NAME_SIZE];
    EXPECT_STREQ(Text_update_filename(name, 2155), "tx02_155.upd");
    EXPECT_STREQ(Text_update_filename(name, 1), "tx00_001.upd");
    EXPECT_STREQ(Text_update_filename(name, 99999), "tx99_999.upd");
    EXPECT_STREQ(Text_update_filename(name, 0), "");
    EXPECT_STREQ(Text_update_filename(name, 100000), "");
    char path[TEXT_UPDATE_PATH_SIZE];
    EXPECT_EQ(std::string(Text_update_path(path, 2155)), Path());
}

TEST_F(TextUpdateTest, AGermanLineChangesTheGermanTextAndIsReported)
{
    mmi_lang = GER;
    refresh_mode = REFRESH_NONE;
    const std::string out = Load(std::string(BOM) + "// site texts\n\nFPH_Access_accepted\nEng Access accepted\n"
                                 "Ger Zugriff erlaubt  // with a comment\n");
    EXPECT_EQ(out, "Text Update changes:\n  Ger: 1\n");
    EXPECT_STREQ(Phrase_text_lang(9, GER), "Zugriff erlaubt");
    EXPECT_STREQ(Phrase_text(9), "Zugriff erlaubt");
    EXPECT_GE(Phrase_text_lang(9, GER), mo_buffer);
    EXPECT_LT(Phrase_text_lang(9, GER), mo_buffer + MO_BUFFER_SIZE);
    EXPECT_STREQ(Phrase_text_lang(9, 0), "Access accepted");
    EXPECT_EQ(refresh_mode, REFRESH_REDRAW);
    EXPECT_EQ(Uconn(4), static_cast<int32_t>(File_size(Path().c_str())));
    EXPECT_EQ(static_cast<uint32_t>(Uconn(3)), File_time_unit(Path().c_str()));
    // The same text again changes nothing and reports nothing.
    EXPECT_EQ(Load(std::string(BOM) + "\nFPH_Access_accepted\nGer Zugriff erlaubt\n"), "");
}

TEST_F(TextUpdateTest, FilesThatChangeNothing)
{
    const int32_t size_before = Uconn(4);
    Text_update_load();   // no file: nothing at all
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(Uconn(4), size_before);

    const char* german = Phrase_text_lang(9, GER);
    EXPECT_EQ(Load("FPH_Access_accepted\nGer Zugriff erlaubt\n"),
              "ERROR parsing Text Updates, line 1:\n1st 3 bytes must be UTF8 signature EF BB BF\n");
    EXPECT_EQ(Phrase_text_lang(9, GER), german);
    EXPECT_EQ(Uconn(4), static_cast<int32_t>(File_size(Path().c_str())));   // the file was read

    // Multi-line phrases before any single-line one are header text.
    EXPECT_EQ(Load(std::string(BOM) + "MPH_Operation_Failed\nGer Vorgang fehlgeschlagen\n"), "");
    EXPECT_STREQ(Phrase_text_lang(3945, GER), Phrase_text_lang(3945, 0));
    // A name the table does not hold is checked and skipped.
    EXPECT_EQ(Load(std::string(BOM) + "\nFPH_No_such_phrase_here\nGer Nichts\n"), "");
}

TEST_F(TextUpdateTest, ARequestInTheConnectionValuesReadsTheFileInformationAgain)
{
    // As the program installs it: the request code written into element 2 of the connection's
    // values refreshes the file's time and size; other codes leave them.
    syst_services.text_update_fileinfo = Text_update_fileinfo;
    constexpr int32_t REQUEST = 41300;
    const int32_t uconn = Mmi_uconn();
    Text_update_fileinfo();
    EXPECT_EQ(Uconn(4), -1);
    EXPECT_EQ(Uconn(3), 0);
    Write(std::string(BOM) + "\nFPH_Access_accepted\nGer Zugriff erlaubt\n");
    ASSERT_EQ(Db_putval(REQUEST + 1, syst_uconn_vals, uconn, 2), DB_AOK);
    EXPECT_EQ(Uconn(4), -1);
    ASSERT_EQ(Db_putval(REQUEST, syst_uconn_vals, uconn, 2), DB_AOK);
    EXPECT_EQ(Uconn(4), static_cast<int32_t>(File_size(Path().c_str())));
    EXPECT_EQ(static_cast<uint32_t>(Uconn(3)), File_time_unit(Path().c_str()));
    // The request only reads the information: the texts stay as they were.
    EXPECT_STREQ(Phrase_text_lang(9, GER), Phrase_text_lang(9, 0));
}

TEST_F(TextUpdateTest, EmptyContinuedAndRepeatedTranslations)
{
    const int32_t id = Translated(SPA);
    ASSERT_NE(id, 0);
    const std::string out = Load(std::string(BOM) + "\nFPH_" + Name(id) + "\nSpa\n\n" +
                                 "MPH_Operation_Failed\nFre Echec\n... de l'operation\n");
    EXPECT_EQ(Phrase_text_lang(id, SPA), Phrase_text_lang(id, 0));   // the very English pointer
    EXPECT_STREQ(Phrase_text_lang(3945, FRE), "Echec\nde l'operation");
    EXPECT_EQ(out, "Text Update changes:\n  Fre: 1\n  Spa: 1\n");   // alphabetical by language name

    const std::string twice = Load(std::string(BOM) + "\nFPH_Access_accepted\nIta Accesso\nIta Accesso 2\n");
    EXPECT_NE(twice.find("ERROR parsing Text Updates, line 4:\nForeign Lang (Ita) appears twice for this phrase\n"),
              std::string::npos);
    // The text the error interrupted was never finished: nothing changed.
    EXPECT_EQ(Phrase_text_lang(9, 7), Phrase_text_lang(9, 0));
}

TEST_F(TextUpdateTest, BadLinesStopTheReading)
{
    struct CASE {
        std::string line;
        const char* message;
    } cases[] = {
        {" Ger text", "Whitespace not allowed at front of line"},
        {"Ger \xC3\x28", "Invalid character"},
        {"Xyz text", "Invalid text at front of line"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string out = Load(std::string(BOM) + "\nFPH_Access_accepted\nEng Access accepted\n" + c.line + "\n");
        EXPECT_NE(out.find(std::string("ERROR parsing Text Updates, line 4:\n") + c.message), std::string::npos) << out;
    }
    // A line of blanks ends the phrase.
    EXPECT_EQ(Load(std::string(BOM) + "\nFPH_Access_accepted\nDut Toegang\n   \nFPH_Account\nDut Rekening\n"),
              "Text Update changes:\n  Dut: 2\n");
    // A line beyond what the reader takes ends the reading there; what came before stays.
    const std::string out = Load(std::string(BOM) + "\nFPH_Access_accepted\nPor Acesso\n\nFPH_Account\nPor " +
                                 std::string(9000, 'x') + "\n");
    EXPECT_NE(out.find("ERROR: Input Line is too long"), std::string::npos);
    EXPECT_NE(out.find("  Por: 1"), std::string::npos);
    EXPECT_STREQ(Phrase_text_lang(9, 2), "Acesso");
}

TEST_F(TextUpdateTest, AFullAreaStopsWithItsMessageAndNothingPassesTheMark)
{
    std::string file = std::string(BOM) + "\n";
    int32_t phrases = 0;
    for (int32_t id = 10; id < 3910 && phrases < 400; ++id) {
        const std::string name = Name(id);
        if (name.empty() || name.rfind("Spare_", 0) == 0)
            continue;
        file += "FPH_" + name + "\n";
        for (const char* tag : {"Spa", "Por", "Ger", "Dut", "Fre", "Ita"})
            file += std::string(tag) + " " + std::to_string(id) + std::string(150, 'x') + "\n";
        file += "\n";
        ++phrases;
    }
    ASSERT_EQ(phrases, 400);   // 400 x 6 x 155 bytes: more than the area holds
    const std::string out = Load(file);
    EXPECT_NE(out.find("ERROR: Out of room for Text Updates.\n"), std::string::npos);
    EXPECT_NE(out.find("Text Update changes:"), std::string::npos);
    EXPECT_LE(mo_bufloc, mo_bufend - MO_BUFFER_RESERVE + 256);
    // Every text in the area ends before the mark.
    for (int32_t lang = 1; lang < LANG_COUNT; ++lang)
        for (int32_t id = 0; id < MMI_PHRASE_COUNT; ++id) {
            const char* t = Phrase_text_lang(id, lang);
            if (t >= mo_buffer && t < mo_buffer + MO_BUFFER_SIZE) {
                ASSERT_LE(t + std::strlen(t), mo_bufend - MO_BUFFER_RESERVE);
            }
        }
}
