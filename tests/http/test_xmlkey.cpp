#include "tests/support/web_test.h"

#include "db/dbget.h"
#include "http/xmlkey.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {
class XmlKey : public WebTest {
protected:
    // The context of a root carrying these attributes.
    static void Context_of(const char* xml)
    {
        XML_DOC* doc = Xml_parse_text(xml);
        Xml_clear_args(xml_args, xml_common_clear_list);
        ASSERT_EQ(Xml_load_args(&doc->root, xml_args), 1);
        Xml_set_request_context(xml_args);
        mmi_lang = static_cast<uint8_t>(xml_current_lang);
        Xml_free(doc);
    }
};
}

TEST_F(XmlKey, TableIsCountedSortedAndSearched)
{
    EXPECT_EQ(xml_keyword_count, XML_KEYWORD_RECORDS);
    for (int k = 1; k < xml_keyword_count; ++k)
        ASSERT_LE(std::strcmp(xml_keywords[k - 1].name, xml_keywords[k].name), 0) << k;
    EXPECT_EQ(xml_keywords[xml_keyword_count].name[0], '\0');
    struct {
        const char* name;
        int32_t code;
    } cases[] = {
        {"abort_query", 191}, {"type", 117}, {"zzz", -1}, {"~", -1}, {"", -1}, {"action", 16},
        {"circuit_id", 488}, {"cmd", 1}, {"acct", 81}, {"read_webversion", 204}, {"Action", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Xml_keyword_code(c.name), c.code) << c.name;
    EXPECT_EQ(Xml_keyword_code(nullptr), -1);
    // Every record is found by its own name.
    for (int k = 0; k < xml_keyword_count; ++k)
        ASSERT_EQ(Xml_keyword_code(xml_keywords[k].name), xml_keywords[k].code) << xml_keywords[k].name;
}

TEST_F(XmlKey, TableHoldsTheVocabulary)
{
    // The table holds every row once ("type" twice, as its rows give it) and nothing else.
    std::vector<std::pair<int32_t, std::string>> want;
    for (const XML_KEYWORD_ROW& row : XML_KEYWORD_ROWS)
        want.emplace_back(row.code, row.name);
    std::vector<std::pair<int32_t, std::string>> have;
    for (int k = 0; k < xml_keyword_count; ++k)
        have.emplace_back(xml_keywords[k].code, xml_keywords[k].name);
    std::sort(want.begin(), want.end());
    std::sort(have.begin(), have.end());
    EXPECT_EQ(have, want);
    // The codes go on the wire to the web clients, which know them by number: the vocabulary
    // ("code name" lines in code order) keeps its digest, so a code changed in its row fails
    // here.  A keyword added to the rows changes the digest too: take the new one then.
    constexpr uint32_t VOCABULARY_DIGEST = 0x449d6383u;
    std::string vocabulary;
    for (const auto& [code, name] : want)
        vocabulary += std::to_string(code) + " " + name + "\n";
    uint32_t digest = 2166136261u;   // FNV-1a
    for (const char c : vocabulary)
        digest = (digest ^ static_cast<unsigned char>(c)) * 16777619u;
    EXPECT_EQ(digest, VOCABULARY_DIGEST) << vocabulary;
}

// The codes the handlers name read the attribute of their name (each member of XML_KEYWORD_CODE
// takes its code from its keyword's row): every row's code leads back to its name, and its name
// to its code.
TEST_F(XmlKey, NamedCodesAreTheirKeywords)
{
    for (const XML_KEYWORD_ROW& row : XML_KEYWORD_ROWS) {
        EXPECT_EQ(Xml_keyword_code(row.name), row.code) << row.name;
        const XML_KEYWORD* k = Xml_keyword_of_code(row.code);
        ASSERT_NE(k, nullptr) << row.name;
        EXPECT_STREQ(k->name, row.name);
        EXPECT_EQ(Xml_request_changes(row.code), row.changes == XML_CHANGES) << row.name;
    }
}

TEST_F(XmlKey, ArgumentsLoadAndClear)
{
    XML_DOC* doc = Xml_parse_text("<cmd action=\"read_val\" lang=\" e  \" units=\"\" ahindex=\"x\"/>");
    ASSERT_EQ(Xml_load_args(&doc->root, xml_args), 1);
    EXPECT_STREQ(xml_args[XK_LANG].text, " e");   // trailing blanks go, leading ones stay
    EXPECT_EQ(xml_args[XK_UNITS].set, 1);           // empty but given
    EXPECT_STREQ(xml_args[XK_UNITS].text, "");
    xml_args[XK_CMD].set = 1;                        // not in the common list
    EXPECT_EQ(Xml_clear_args(xml_args, xml_common_clear_list), 24);
    EXPECT_EQ(xml_args[XK_LANG].set, 0);
    EXPECT_EQ(xml_args[XK_AHINDEX].set, 0);
    EXPECT_EQ(xml_args[XK_CMD].set, 1);
    Xml_free(doc);

    // A name that is no keyword, or a value too long for its slot, fails the load.
    doc = Xml_parse_text("<cmd lang=\"e\" foo=\"1\"/>");
    EXPECT_EQ(Xml_load_args(&doc->root, xml_args), 0);
    EXPECT_EQ(xml_args[XK_LANG].set, 1);   // loaded before the failure
    Xml_free(doc);
    const std::string long_value = "<cmd name=\"" + std::string(280, 'n') + "\"/>";
    doc = Xml_parse_text(long_value.c_str());
    EXPECT_EQ(Xml_load_args(&doc->root, xml_args), 0);
    Xml_free(doc);
    EXPECT_EQ(Xml_load_args(nullptr, xml_args), 0);
}

TEST_F(XmlKey, RequestContextFromTheRootAttributes)
{
    mmi_lang = LANG_FRENCH;
    struct {
        const char* xml;
        uint8_t lang;
    } langs[] = {
        {"<cmd lang=\"GER\"/>", LANG_GERMAN}, {"<cmd lang=\"x\"/>", LANG_ENGLISH},
        {"<cmd lang=\"german\"/>", LANG_FRENCH}, {"<cmd lang=\"Sp\"/>", LANG_SPANISH},
        {"<cmd lang=\"\"/>", LANG_FRENCH}, {"<cmd/>", LANG_FRENCH}, {"<cmd lang=\"xyz\"/>", LANG_ENGLISH},
    };
    for (const auto& c : langs) {
        Context_of(c.xml);
        EXPECT_EQ(xml_lang, c.lang) << c.xml;
        EXPECT_EQ(xml_current_lang, LANG_FRENCH) << c.xml;
    }
    const auto own_time = static_cast<uint8_t>(Db_getval(syst_mmiunits_time));
    const auto own_date = static_cast<uint8_t>(Db_getval(syst_mmiunits_date));
    Context_of("<cmd time_format=\"7\" date_format=\"5\" units=\"SI\" version=\"3\"/>");
    EXPECT_EQ(xml_time_format, own_time);
    EXPECT_EQ(xml_date_format, 5);
    EXPECT_EQ(xml_units, XML_UNITS_SI);
    EXPECT_EQ(xml_versioninfo, 1);
    Context_of("<cmd time_format=\"1\" date_format=\"6\" units=\"us\"/>");
    EXPECT_EQ(xml_time_format, 1);
    EXPECT_EQ(xml_date_format, own_date);
    EXPECT_EQ(xml_units, XML_UNITS_US);
    Context_of("<cmd units=\"metric\"/>");
    EXPECT_EQ(xml_units, XML_UNITS_DISPLAY);
    Context_of("<cmd/>");
    EXPECT_EQ(xml_units, XML_UNITS_DISPLAY);
    // A format that is no whole number counts as one out of range: the controller's own (a number
    // is never cut to a byte: 257 is not 1).
    ASSERT_NE(own_time, 1);
    ASSERT_NE(own_date, 1);
    for (const char* bad : {"1x", "257", "", " ", "1.0", "+1", "0x1", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        Context_of((std::string("<cmd time_format=\"") + bad + "\" date_format=\"" + bad + "\"/>").c_str());
        EXPECT_EQ(xml_time_format, own_time);
        EXPECT_EQ(xml_date_format, own_date);
    }
    Context_of("<cmd time_format=\" 1\" date_format=\"2 \"/>");
    EXPECT_EQ(xml_time_format, 1);
    EXPECT_EQ(xml_date_format, 2);
}

TEST_F(XmlKey, WeekdayMask)
{
    struct {
        const char* text;
        const char* alphabet;
        int32_t ok;
        uint8_t mask;
    } cases[] = {
        {"MTWRF", "SMTWRFA", 1, 62}, {"SA", "SMTWRFA", 1, 65}, {"S-x A", "SMTWRFA", 1, 65},
        {"", "SMTWRFA", 1, 0}, {"MM", "SMTWRFA", 0, 0xEE}, {"123456789", "12345678", 0, 0xEE},
        {"18", "12345678", 1, 0x81}, {"1", "123456789", 0, 0xEE},
    };
    for (const auto& c : cases) {
        uint8_t mask = 0xEE;
        EXPECT_EQ(Xml_weekday_mask(c.text, c.alphabet, &mask), c.ok) << c.text;
        EXPECT_EQ(mask, c.mask) << c.text;
    }
}
