// Justifying texts into fields, formatting field values by field type, unit names.
#include <cstring>
#include <string>

#include "Mmi/drawtext.h"
#include "Mmi/fieldval.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "db/dbput.h"
#include "tests/Mmi/mmi_test.h"

namespace {

// Checks the path from a field's value to the text on the display. Justify runs the justification
// alone, while the value tests load the shared field_value, call Field_format_value and read the
// result from fld_disp_text. Unit names and the header are tested against database settings
// written just before each call. The header test also swaps entries of the global phrase table and
// puts them back at the end.
std::string Justify(const char* text, uint8_t code, int32_t width)
{
    char out[DISP_TEXT_SIZE + 8];
    // The filler makes leftovers visible: a terminator set too late would let '#' characters into
    // the returned string.
    std::memset(out, '#', sizeof out);
    Text_justify(out, text, code, width);
    return out;
}

}  // namespace

TEST_F(MmiTest, TextJustifyPlacesTheTextAndItsMarkInExactlyTheWidth)
{
    const struct {
        const char* text;
        uint8_t code;
        int32_t width;
        const char* out;
    } cases[] = {
        {"Temp", JUSTIFY_CENTRE, 6, " Temp "},
        {"Temp", JUSTIFY_RIGHT, 6, "  Temp"},
        {"Temp", JUSTIFY_DOTS_QUERY, 6, "Temp.?"},
        {"Temp", JUSTIFY_COLON_AFTER, 6, "Temp: "},
        {"Temp", JUSTIFY_LEFT, 6, "Temp  "},
        {"Temp", JUSTIFY_COLON_END, 6, "Temp :"},
        {"Temp", JUSTIFY_QUERY_AFTER, 6, "Temp? "},
        {"Temp", JUSTIFY_BOX, 7, " Temp  "},          // the extra blank goes to the right
        {"Temp", JUSTIFY_FRAME, 5, "Temp "},
        {"Temperature", JUSTIFY_LEFT, 6, "Temper"},    // cut to the width
        {"Temperature", JUSTIFY_COLON_AFTER, 6, "Tempe:"},   // full text: the mark takes the end
        {"Temp ", JUSTIFY_RIGHT, 6, "  Temp"},        // one trailing blank is dropped
        {"", JUSTIFY_DOTS_QUERY, 4, "...?"},
        {"ABC", JUSTIFY_LEFT, 0, "A"},                 // widths below 1 count as 1
        {nullptr, JUSTIFY_CENTRE, 3, "   "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Justify(c.text, c.code, c.width), c.out)
            << (c.text ? c.text : "(null)") << " code " << int(c.code) << " width " << c.width;
    // Widths above 40 write 40 characters and the terminator, nothing more.
    const std::string wide = Justify("x", JUSTIFY_LEFT, 200);
    // The requested 200 is cut to 40, so the string is one 'x' and 39 blanks.
    EXPECT_EQ(wide.size(), 40u);
}

TEST_F(MmiTest, FieldValuesAreFormattedByFieldType)
{
    SCREEN_FIELD f{};
    f.width = 8;
    f.justify = JUSTIFY_LEFT;
    // Durations and times are packed as hours * 100 + minutes, so -130 reads -01:30 and 905 reads
    // 09:05. The float kind also carries the decimals: 0x202 shows two and 0x204 four, while
    // FV_FLOAT shows one. -0.25 is an exact tie in binary and comes out as -0.2. The lowest
    // integer is written as a subtraction because 2147483648 does not fit an int.
    const struct {
        uint8_t type;
        int32_t kind;
        int32_t value;
        double fvalue;
        int32_t width;
        const char* text;
    } cases[] = {
        {FT_DU, FV_INT, -130, 0, 6, "-01:30"},
        {FT_DU, FV_INT, 45, 0, 6, "+00:45"},
        {FT_STAR, FV_INT, 1234, 0, 4, "****"},
        {FT_STAR, FV_INT, -56, 0, 3, "***"},
        {FT_IN, FV_INT, -2147483647 - 1, 0, 11, "-2147483648"},
        {FT_FL, 0x202, 0, 3.14159, 6, "3.14  "},
        {FT_FL, FV_FLOAT, 0, -0.25, 6, "-0.2  "},
        {FT_FL, 0x204, 0, 1.0, 6, "1.0000"},
        {FT_TI, FV_INT, 905, 0, 5, "09:05"},
    };
    for (const auto& c : cases) {
        Field_value_reset(c.kind);
        // The kind must be masked before the comparison, since 0x202 and 0x204 carry decimals
        // besides their class; unmasked, they would be loaded as integers.
        if ((c.kind & FV_KIND_CLASS) == FV_FLOAT)
            field_value.mmi_fld_value.d = c.fvalue;
        else
            field_value.mmi_fld_value.i = c.value;
        f.type = c.type;
        f.width = static_cast<uint8_t>(c.width);
        Field_format_value(&f);
        EXPECT_STREQ(fld_disp_text, c.text) << "type " << int(c.type) << " value " << c.value;
    }
}

TEST_F(MmiTest, ListFieldsShowTheirListTextAndTextFieldsTheGetterText)
{
    SCREEN_FIELD f{};
    f.width = 12;
    f.type = FT_LI;
    f.phrase_id = MMI_LIST_FIRST;   // the first list table
    const LIST_TABLE* list = List_table(MMI_LIST_FIRST);
    ASSERT_NE(list, nullptr);
    Field_value_reset(FV_INT);
    // The list's first value pairs with phrase[0], so this value must show that phrase's text.
    field_value.mmi_fld_value.i = list->first;
    Field_format_value(&f);
    char expect[DISP_TEXT_SIZE];
    // The expected text comes from the phrase table, so the check holds whatever the phrase says,
    // even if it is longer than 12 characters and gets cut.
    Text_justify(expect, Phrase_text(list->phrase[0]), JUSTIFY_LEFT, 12);
    EXPECT_STREQ(fld_disp_text, expect);

    f.type = FT_ST;
    Field_value_reset(FV_TEXT);
    std::strcpy(field_value.mmi_fld_text, "Suction");
    f.justify = JUSTIFY_RIGHT;
    Field_format_value(&f);
    // "Suction" has 7 characters, so right justification in 12 positions puts 5 blanks in front.
    EXPECT_STREQ(fld_disp_text, "     Suction");
}

TEST_F(MmiTest, UnitNamesFollowTheDisplayUnitsForPressureAndTemperature)
{
    char name[16];
    Units_name(name, 1);
    EXPECT_STREQ(name, "psi");
    Units_name(name, 3);
    // \260 is the degree sign in Latin-1. An octal escape ends after three digits, so the F stays
    // a letter; a hex escape would swallow it.
    EXPECT_STREQ(name, "\260F");
    // Db_putval takes the value first and the parameter second. Unit numbers 1 and 3 stay the same
    // below; only the settings turn psi into Bar and F into C.
    ASSERT_EQ(Db_putval(2, syst_mmiunits_pres), DB_AOK);
    ASSERT_EQ(Db_putval(4, syst_mmiunits_temp), DB_AOK);
    Units_name(name, 1);
    EXPECT_STREQ(name, "Bar");
    Units_name(name, 3);
    EXPECT_STREQ(name, "\260C");
    // The valid numbers run from 1 to 24. The name is preset to "x" to prove that a bad number
    // writes an empty string instead of leaving the old text.
    for (int32_t bad : {0, 25, -1, 1000}) {
        std::strcpy(name, "x");
        Units_name(name, bad);
        EXPECT_STREQ(name, "") << bad;
    }
    Units_name(name, 24);
    EXPECT_STREQ(name, "RPM");
}

// The header's network phrases take the number they are given; a phrase changed into something
// else (a text-update file can change any phrase) is never a format that reads what is not
// there: it shows the number alone.
TEST_F(MmiTest, HeaderPhrasesAreNeverFormatsThatReadMoreThanTheirNumber)
{
    // Draws the header and reads it back from the active screen's cells. Cells with code 0 count
    // as blanks, and trailing blanks are cut; for an all-blank row npos + 1 wraps to 0, which
    // gives an empty string.
    auto header = [] {
        Mmi_draw_header();
        std::string row;
        for (const LCD_CELL& c : lcd.active->cells[MMI_HEADER_ROW])
            row.push_back(c.code ? static_cast<char>(c.code) : ' ');
        return row.substr(0, row.find_last_not_of(' ') + 1);
    };
    ASSERT_EQ(Db_putval(5, syst_io_network_status), DB_AOK);
    EXPECT_EQ(header(), "Scanning, No. of Nodes: 5");
    // A status of 1000 + n selects the verifying phrase and passes n, so 1007 shows node 7, while
    // the plain 5 above is a node count.
    ASSERT_EQ(Db_putval(1007, syst_io_network_status), DB_AOK);
    EXPECT_EQ(header(), "Verifying Node: 7");

    // These are references into the phrase table, which holds one block of MMI_PHRASE_COUNT
    // entries per language, so assigning to them changes what the header draws.
    const char*& scanning = mo_phrase[LANG_ENGLISH * MMI_PHRASE_COUNT + 3976];
    const char*& verifying = mo_phrase[LANG_ENGLISH * MMI_PHRASE_COUNT + 3986];
    const char* kept[2] = {scanning, verifying};
    // The last two phrases are still used as formats because they take exactly one plain int: %%
    // consumes no argument and a width of 3 is acceptable. The four before them fall back to the
    // bare number.
    struct CASE {
        const char* phrase;
        const char* shown;
    } cases[] = {
        {"%s%s%s%n", "5"},                // texts and a store where one number is given
        {"Nodes %d of %d", "5"},          // two numbers
        {"%999999999d nodes", "5"},       // wider than any line
        {"%ld nodes", "5"},               // another width of argument
        {"100%% of %d nodes", "100% of 5 nodes"},
        {"Nodes:%3d", "Nodes:  5"},
    };
    for (const CASE& c : cases) {
        scanning = c.phrase;
        ASSERT_EQ(Db_putval(5, syst_io_network_status), DB_AOK);
        EXPECT_EQ(header(), c.shown) << c.phrase;
        verifying = c.phrase;
        ASSERT_EQ(Db_putval(1005, syst_io_network_status), DB_AOK);
        EXPECT_EQ(header(), c.shown) << c.phrase;
    }
    // The table is global, so the saved pointers go back for whatever draws these phrases next.
    scanning = kept[0];
    verifying = kept[1];
}
