// Phrase tables: the built-in archive, the language files' records and their failures.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "Mmi/mminames.h"
#include "tests/Mmi/mmi_test.h"

namespace {

// A language file: a header, then one text per id (texts beyond the vector are not written).
std::string Lng(const std::vector<std::string>& texts)
{
    std::string out = "xxx phrases.tbl 1.566 0 01-01-24 00:00\n";
    out.push_back('\0');
    for (const std::string& t : texts) {
        out += t;
        out.push_back('\0');
    }
    return out;
}

std::vector<std::string> Numbered(const char* prefix, int count)
{
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) {
        std::string text(prefix);
        text += std::to_string(i);
        v.push_back(text);
    }
    return v;
}

class PhraseFiles : public MmiTest {
protected:
    void Rebuild()
    {
        Mmi_tables_reset();
        Mmi_set_lng_reader(Fake_read_lng_member);
        Mmi_build_tables();
    }
};

}  // namespace

TEST_F(MmiTest, PinnedPhrasesKeepTheirIdsAndTexts)
{
    const struct {
        uint32_t id;
        const char* text;
    } pins[] = {
        {0, "?"}, {1, "^"}, {2, "{"}, {3, "}"}, {4, " "},
        {28, "________________________________________"},
        {2639, "Operation Successful"},
        {3911, "Access Denied! Improper authorization."},
        {3913, "Access Denied! Other user authorized."},
        {1803, "Initialize %s"},
        {3000, "Requires supervisor authorization"},
        {3945, "Operation Failed"},
        {2618, "On/Off Inputs"},
        {3974, "Saved RAM file"},
    };
    for (const auto& p : pins)
        EXPECT_STREQ(Phrase_text(p.id), p.text) << p.id;
    EXPECT_STREQ(mo_id[2639], "Operation_Successful");
    EXPECT_STREQ(mo_id[3911], "Access_Denied_Improper_auth");
}

// A phrase whose name says where a value goes ("PCTd" a number, "PCTs" a text, "PCTc" a
// character) holds those conversions in that order in its English text; a name cut short
// ("_ETC") may be followed by further conversions.
TEST_F(MmiTest, PhraseNamesWithAValueHoldItsConversion)
{
    int checked = 0;
    for (uint32_t id = 1; id < MMI_PHRASE_COUNT; ++id) {
        const char* name = mo_id[id];
        if (!name || !std::strstr(name, "PCT"))
            continue;
        std::string wanted, found;
        for (const char* p = std::strstr(name, "PCT"); p; p = std::strstr(p + 3, "PCT"))
            if (p[3])
                wanted += static_cast<char>(std::tolower(static_cast<unsigned char>(p[3])));
        for (const char* t = Phrase_text_lang(id, 0); *t; ++t) {
            if (*t != '%')
                continue;
            ++t;
            while (*t && std::strchr("-+ #0123456789.", *t))
                ++t;
            if (*t && *t != '%')
                found += *t;
            if (!*t)
                break;
        }
        EXPECT_EQ(found.substr(0, wanted.size()), wanted) << name << ": " << Phrase_text_lang(id, 0);
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST_F(MmiTest, LookupsOutOfRangeGiveTheUnknownTextAndEnglish)
{
    EXPECT_STREQ(Phrase_text(4230), "?");
    EXPECT_STREQ(Phrase_text(0xFFFF), "?");
    EXPECT_EQ(Phrase_text_lang(5, 8), Phrase_text_lang(5, LANG_ENGLISH));
    EXPECT_EQ(Phrase_text_lang(5, -1), Phrase_text_lang(5, LANG_ENGLISH));
    // Every id of every language has a text once the tables are built.
    for (int lang = 0; lang < LANG_COUNT; ++lang)
        for (uint32_t id = 0; id < MMI_PHRASE_COUNT; ++id)
            ASSERT_NE(mo_phrase[lang * MMI_PHRASE_COUNT + id], nullptr);
    // English has no empty text.
    for (uint32_t id = 0; id < MMI_PHRASE_COUNT; ++id)
        EXPECT_NE(Phrase_text_lang(id, LANG_ENGLISH)[0], '\0') << id;
}

TEST_F(MmiTest, UntranslatedPhrasesShowTheEnglishTextItself)
{
    const MMI_ID menu = Phrase_id_of_name("Main_Menu");
    const MMI_ID online = Phrase_id_of_name("Operation_Successful");
    ASSERT_NE(menu, 0);
    EXPECT_STREQ(Phrase_text_lang(menu, LANG_GERMAN), "Hauptmen\xFC");
    EXPECT_EQ(Phrase_text_lang(online, LANG_SPANISH), Phrase_text_lang(online, LANG_ENGLISH));
    mmi_lang = LANG_FRENCH;
    EXPECT_STREQ(Phrase_text(menu), "Menu principal");
    mmi_lang = LANG_ENGLISH;
    // Chinese is read in its double-byte code.
    const MMI_ID yes = Phrase_id_of_name("Yes");
    EXPECT_EQ(std::strlen(Phrase_text_lang(yes, LANG_CHINESE)), 2u);
}

TEST_F(MmiTest, UtfCopyConvertsOnlyTextsBeyondAscii)
{
    char out[64];
    const MMI_ID menu = Phrase_id_of_name("Main_Menu");
    // "Menú principal": 14 characters, the accented one as two UTF-8 bytes.
    EXPECT_EQ(Phrase_copy_utf8(out, menu, LANG_SPANISH, 40), 15);
    EXPECT_STREQ(out, "Men\xC3\xBA principal");
    EXPECT_EQ(Phrase_copy_utf8(out, menu, LANG_ENGLISH, 40), 9);
    EXPECT_STREQ(out, "Main Menu");
    // Only max bytes are copied before the conversion, which keeps whole characters within max.
    EXPECT_EQ(Phrase_copy_utf8(out, menu, LANG_SPANISH, 5), 5);
    EXPECT_STREQ(out, "Men\xC3\xBA");
    EXPECT_EQ(Phrase_copy_utf8(out, menu, LANG_SPANISH, 4), 3);
    EXPECT_STREQ(out, "Men");
    EXPECT_EQ(Phrase_copy_utf8(out, menu, LANG_ENGLISH, 4), 4);
    EXPECT_STREQ(out, "Main");
    EXPECT_EQ(Phrase_copy_utf8(out, 5000, 12, 10), 1);
    EXPECT_STREQ(out, "?");
}

TEST_F(PhraseFiles, ForeignFileEndingEarlyShowsEnglishForTheRestSilently)
{
    Fake_members()["eng.lng"] = Lng(Numbered("e", MMI_PHRASE_COUNT));
    std::vector<std::string> spa = Numbered("s", 101);
    spa[0] = "";
    spa[50] = "";
    Fake_members()["spa.lng"] = Lng(spa);
    Rebuild();
    EXPECT_EQ(Console(), "");
    EXPECT_STREQ(Phrase_text_lang(100, LANG_SPANISH), "s100");
    EXPECT_EQ(Phrase_text_lang(50, LANG_SPANISH), Phrase_text_lang(50, LANG_ENGLISH));
    EXPECT_EQ(Phrase_text_lang(0, LANG_SPANISH), Phrase_text_lang(0, LANG_ENGLISH));
    EXPECT_EQ(Phrase_text_lang(101, LANG_SPANISH), Phrase_text_lang(101, LANG_ENGLISH));
    EXPECT_EQ(Phrase_text_lang(4229, LANG_SPANISH), Phrase_text_lang(4229, LANG_ENGLISH));
    // Missing members: every other language shows English.
    EXPECT_EQ(Phrase_text_lang(7, LANG_ITALIAN), Phrase_text_lang(7, LANG_ENGLISH));
}

TEST_F(PhraseFiles, ForeignFileOverflowingItsAreaFallsBackToEnglishWithOneMessage)
{
    Fake_members()["eng.lng"] = Lng(Numbered("e", MMI_PHRASE_COUNT));
    // Texts of 30 bytes: the area of 67,586 bytes ends within id 2180 or so.
    std::vector<std::string> spa;
    for (int i = 0; i < MMI_PHRASE_COUNT; ++i)
        spa.push_back(std::string(29, 'a' + i % 26) + char('A' + i % 26));
    Fake_members()["spa.lng"] = Lng(spa);
    Rebuild();
    const std::string out = Console();
    EXPECT_EQ(out.rfind("Error building Spa phrases; died at Phrase ID ", 0), 0u) << out;
    EXPECT_EQ(out.find('\n'), std::string::npos);
    EXPECT_EQ(Phrase_text_lang(10, LANG_SPANISH), Phrase_text_lang(10, LANG_ENGLISH));
    EXPECT_EQ(Phrase_text_lang(4000, LANG_SPANISH), Phrase_text_lang(4000, LANG_ENGLISH));
}

TEST_F(PhraseFiles, EnglishFileCutAtItsAreaKeepsWhatItReadAndShowsUnknownForTheRest)
{
    // Texts sized so that the area of 101,714 bytes ends inside the record of id 4000.
    std::vector<std::string> eng = Numbered("e", MMI_PHRASE_COUNT);
    const size_t header = Lng({}).size();
    size_t used = header;
    for (int i = 0; i < 4000; ++i)
        used += eng[i].size() + 1;
    eng[0] += std::string(LNG_ENG_SIZE - used - 1, 'x');   // the NUL of id 3999 is the last byte
    Fake_members()["eng.lng"] = Lng(eng);
    Rebuild();
    EXPECT_EQ(Console(), "Error building Eng phrases; died at Phrase ID 4000");
    EXPECT_STREQ(Phrase_text_lang(3999, LANG_ENGLISH), "e3999");
    EXPECT_STREQ(Phrase_text_lang(4000, LANG_ENGLISH), "?");
    EXPECT_STREQ(Phrase_text_lang(4229, LANG_ENGLISH), "?");
    EXPECT_STREQ(Phrase_text_lang(4000, LANG_GERMAN), "?");
}

TEST_F(PhraseFiles, AttributeAndCommentBytesBelongToTheirRecord)
{
    std::string eng = Lng({"zero", "one"});
    eng.pop_back();   // drop the NUL after "one": rebuild record 1 by hand
    eng += std::string("\0|A`a comment\0two\0", 18);
    eng += Lng(Numbered("t", MMI_PHRASE_COUNT - 3)).substr(Lng({}).size());
    Fake_members()["eng.lng"] = eng;
    // In a foreign file a '|' is text, a comment is skipped.
    Fake_members()["ger.lng"] = Lng({"", "eins"}).append(std::string("`x\0zwei\0", 8));
    Rebuild();
    EXPECT_EQ(Console(), "");
    EXPECT_STREQ(Phrase_text_lang(1, LANG_ENGLISH), "one");
    EXPECT_STREQ(Phrase_text_lang(2, LANG_ENGLISH), "two");
    EXPECT_STREQ(Phrase_text_lang(3, LANG_ENGLISH), "t0");
    EXPECT_STREQ(Phrase_text_lang(1, LANG_GERMAN), "eins");
    EXPECT_STREQ(Phrase_text_lang(2, LANG_GERMAN), "zwei");
}

TEST_F(PhraseFiles, MissingEnglishShowsUnknownEverywhere)
{
    Rebuild();
    EXPECT_EQ(Console(), "");
    for (uint32_t id : {0u, 1u, 2639u, 4229u}) {
        EXPECT_STREQ(Phrase_text_lang(id, LANG_ENGLISH), "?");
        EXPECT_STREQ(Phrase_text_lang(id, LANG_DUTCH), "?");
    }
}

TEST_F(MmiTest, DamagedMemberInTheArchiveReadsAsMissing)
{
    // Corrupt the deflated data of spa.lng in a copy of the archive: the member fails its check,
    // and Spanish shows English throughout instead of what inflated before the damage.
    std::vector<uint8_t> zip(lng_zip_data, lng_zip_data + lng_zip_size);
    const std::string name = "spa.lng";
    size_t local = 0;
    for (size_t i = 0; i + 30 + name.size() < zip.size(); ++i) {
        if (zip[i] == 0x50 && zip[i + 1] == 0x4B && zip[i + 2] == 3 && zip[i + 3] == 4 &&
            std::memcmp(&zip[i + 30], name.data(), name.size()) == 0) {
            local = i;
            break;
        }
    }
    ASSERT_NE(local, 0u);
    const size_t data = local + 30 + name.size();
    for (size_t k = 20; k < 40; ++k)
        zip[data + k] ^= 0x5A;
    char area[LNG_OTHER_SIZE];
    static std::vector<uint8_t> damaged;
    damaged = zip;
    Mmi_tables_reset();
    Mmi_set_lng_reader([](const uint8_t*, int32_t, const char* member, char* a, int32_t cap) {
        return Unzip_read_member(damaged.data(), static_cast<int32_t>(damaged.size()), member,
                                    a, cap);
    });
    Mmi_build_tables();
    EXPECT_EQ(Unzip_lng_member(area, LANG_SPANISH, LNG_OTHER_SIZE), 0);
    const MMI_ID menu = Phrase_id_of_name("Main_Menu");
    EXPECT_EQ(Phrase_text_lang(menu, LANG_SPANISH), Phrase_text_lang(menu, LANG_ENGLISH));
    EXPECT_STREQ(Phrase_text_lang(menu, LANG_GERMAN), "Hauptmen\xFC");
}

TEST_F(MmiTest, BuildingTwiceChangesNothing)
{
    const char* before = Phrase_text(2639);
    const char* name = mo_id[6071];
    mo_bufloc = mo_buffer + 10;
    Mmi_build_tables();
    EXPECT_EQ(Phrase_text(2639), before);
    EXPECT_EQ(mo_id[6071], name);
    EXPECT_EQ(mo_bufchg, mo_buffer);
}
