// The one reader of a request's numbers: what it takes as a whole number or a decimal, what it
// refuses, that it never cuts a number to its range, and the line it leaves for each read.
#include "tests/support/web_test.h"

#include "host/host_console.h"
#include "http/xmldoc.h"
#include "http/xmlkey.h"
#include "http/xmlnum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {
class XmlNumber : public WebTest {};

// The two verdicts a plain text can get here. XML_NUM_ABSENT stays spelled out below, since it
// takes a missing attribute, element or slot to produce it.
constexpr XML_NUM OK = XML_NUM_OK, BAD = XML_NUM_BAD;
}   // namespace

// Each text goes through both readers, so a row also shows where they part: "1.5" is refused as a
// whole number and taken as a decimal.
TEST_F(XmlNumber, TextsAreWholeNumbersOrDecimalsOrNothing)
{
    // The value beside a BAD verdict is filler and is not compared; the loop then expects the
    // output untouched.
    struct CASE {
        const char* text;
        XML_NUM whole;
        int64_t whole_value;
        XML_NUM decimal;
        double decimal_value;
    };
    // About 7.8e299: a double could hold it, but it lies beyond the 1e30 bound passed below, so
    // the decimal read must refuse it too. The string has to outlive cases, which keeps only its
    // c_str() pointer.
    const std::string long_number(300, '7');
    const CASE cases[] = {
        {"12", OK, 12, OK, 12},
        {"-7", OK, -7, OK, -7},
        {"0", OK, 0, OK, 0},
        {"007", OK, 7, OK, 7},
        {" 12", OK, 12, OK, 12},
        {"12 ", OK, 12, OK, 12},
        {"\t12\r\n", OK, 12, OK, 12},
        {"1.5", BAD, 0, OK, 1.5},
        {".5", BAD, 0, OK, 0.5},
        {"5.", BAD, 0, OK, 5},
        {"-0.25", BAD, 0, OK, -0.25},
        {"", BAD, 0, BAD, 0},
        {" ", BAD, 0, BAD, 0},
        {"12x", BAD, 0, BAD, 0},
        {"0x10", BAD, 0, BAD, 0},
        {"1e3", BAD, 0, BAD, 0},
        {"-", BAD, 0, BAD, 0},
        {"+5", BAD, 0, BAD, 0},
        {"nan", BAD, 0, BAD, 0},
        {"inf", BAD, 0, BAD, 0},
        {"-inf", BAD, 0, BAD, 0},
        {"1 2", BAD, 0, BAD, 0},
        {".", BAD, 0, BAD, 0},
        {"--1", BAD, 0, BAD, 0},
        {"1,5", BAD, 0, BAD, 0},
        {"١٢", BAD, 0, BAD, 0},
        // Beyond 64 bits, and beyond the range asked: refused, not cut to the limit.
        {"99999999999999999999", BAD, 0, OK, 99999999999999999999.0},
        {long_number.c_str(), BAD, 0, BAD, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // No row expects -99, so a reader that stored something while refusing would be caught.
        int64_t whole = -99;
        double decimal = -99;
        // With the full 64-bit range allowed, only the spelling or an overflow can refuse. Twenty
        // nines exceed INT64_MAX (about 9.2e18) and fail here, yet pass as a decimal because 1e20
        // is well inside 1e30.
        EXPECT_EQ(Xml_int_text("n", c.text, INT64_MIN, INT64_MAX, &whole), c.whole);
        EXPECT_EQ(whole, c.whole == OK ? c.whole_value : -99);
        EXPECT_EQ(Xml_decimal_text("n", c.text, -1e30, 1e30, &decimal), c.decimal);
        EXPECT_DOUBLE_EQ(decimal, c.decimal == OK ? c.decimal_value : -99);
    }
}

TEST_F(XmlNumber, RangesRefuseAndNeverSaturate)
{
    int32_t v = -1;
    EXPECT_EQ(Xml_int_text("n", "45", 1, 45, &v), OK);
    EXPECT_EQ(v, 45);
    // A clamping reader would answer "46" with 45 and "0" with 1. Setting v back to -1 before each
    // read makes any such store visible.
    for (const char* text : {"46", "0", "-1", "2147483648", "-2147483649", "99999999999"}) {
        v = -1;
        EXPECT_EQ(Xml_int_text("n", text, 1, 45, &v), BAD) << text;
        EXPECT_EQ(v, -1) << text;
    }
    EXPECT_EQ(Xml_int_text("n", "2147483647", INT32_MIN, INT32_MAX, &v), OK);
    EXPECT_EQ(v, INT32_MAX);
    EXPECT_EQ(Xml_int_text("n", "-2147483648", INT32_MIN, INT32_MAX, &v), OK);
    EXPECT_EQ(v, INT32_MIN);
    // One past INT32_MAX. Cut to 32 bits it would wrap to INT32_MIN, which is inside the range
    // asked, so the range check has to come before the narrowing.
    EXPECT_EQ(Xml_int_text("n", "2147483648", INT32_MIN, INT32_MAX, &v), BAD);
    int64_t u = 0;
    // The bounds are int64_t like u, because 4294967295 does not fit an int32_t.
    EXPECT_EQ(Xml_int_text("n", "4294967295", int64_t{0}, int64_t{UINT32_MAX}, &u), OK);
    EXPECT_EQ(u, UINT32_MAX);
    EXPECT_EQ(Xml_int_text("n", "4294967296", int64_t{0}, int64_t{UINT32_MAX}, &u), BAD);
    double d = 0;
    EXPECT_EQ(Xml_decimal_text("n", "3.5", -XML_FLOAT_LIMIT, XML_FLOAT_LIMIT, &d), OK);
    // Too large for the limit though a double can hold it; d keeps the 3.5 of the read before.
    EXPECT_EQ(Xml_decimal_text("n", "1000000000000000000000000000000000000000", -XML_FLOAT_LIMIT, XML_FLOAT_LIMIT, &d),
              BAD);
    EXPECT_DOUBLE_EQ(d, 3.5);
}

TEST_F(XmlNumber, AttributesSlotsAndElementTextsAreReadAlike)
{
    // The index is good, node is malformed and empty is given without a value; offset is a number
    // but not a whole one.
    XML_DOC* doc = Xml_parse_text("<cmd action=\"read_x\" index=\"12\" node=\"12x\" empty=\"\">"
                                  "<hour> 7 </hour><minute></minute><offset>-1.5</offset></cmd>");
    ASSERT_NE(doc, nullptr);
    XML_NODE* root = &doc->root;
    int32_t v = -1;
    EXPECT_EQ(Xml_attr_int(root, "index", 0, 100, &v), OK);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(Xml_attr_int(root, "node", 0, 100, &v), BAD);
    // Given but empty is refused, while a name that is not there is absent, so a caller can apply
    // a default to the second without hiding the first.
    EXPECT_EQ(Xml_attr_int(root, "empty", 0, 100, &v), BAD);
    EXPECT_EQ(Xml_attr_int(root, "missing", 0, 100, &v), XML_NUM_ABSENT);
    EXPECT_EQ(Xml_attr_int(nullptr, "index", 0, 100, &v), XML_NUM_ABSENT);
    // Still the 12 of the first read: neither the refused nor the absent reads wrote to v.
    EXPECT_EQ(v, 12);
    EXPECT_EQ(Xml_child_int(root, "hour", 0, 23, &v), OK);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(Xml_child_int(root, "minute", 0, 59, &v), BAD);   // an element without text
    EXPECT_EQ(Xml_child_int(root, "second", 0, 59, &v), XML_NUM_ABSENT);
    double d = 0;
    EXPECT_EQ(Xml_text_decimal(Xml_child(root, "offset"), -10, 10, &d), OK);
    EXPECT_DOUBLE_EQ(d, -1.5);
    // -1.5 lies within -10 to 10, so it is the fraction that gets it refused, not the range.
    EXPECT_EQ(Xml_text_int(Xml_child(root, "offset"), -10, 10, &v), BAD);

    // The argument table: a slot without its flag is absent, whatever text it holds.
    Xml_clear_args(xml_args, xml_common_clear_list);
    ASSERT_EQ(Xml_load_args(root, xml_args), 0);   // "empty" is no keyword: index and node loaded
    EXPECT_EQ(Xml_arg_int(xml_args, XK_INDEX, 0, 100, &v), OK);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(Xml_arg_int(xml_args, XK_NODE, 0, 100, &v), BAD);
    xml_args[XK_NODE].set = 0;
    EXPECT_EQ(Xml_arg_int(xml_args, XK_NODE, 0, 100, &v), XML_NUM_ABSENT);
    EXPECT_EQ(Xml_arg_decimal(xml_args, XK_INDEX, 0, 100, &d), OK);
    EXPECT_DOUBLE_EQ(d, 12);
    EXPECT_STREQ(Xml_keyword_name(XK_AHINDEX), "ahindex");
    EXPECT_STREQ(Xml_keyword_name(117), "type");
    // Code 0 belongs to no keyword and gives an empty string rather than null; EXPECT_STREQ tells
    // the two apart.
    EXPECT_STREQ(Xml_keyword_name(0), "");
    Xml_free(doc);
}

TEST_F(XmlNumber, EachReadLeavesALineForWhoeverWatches)
{
    XML_DOC* doc = Xml_parse_text("<cmd action=\"read_hvac_unit\" ahindex=\"12x\" index=\"3\"/>");
    ASSERT_NE(doc, nullptr);
    // The argument table is shared between tests, and a flag left over from another one could turn
    // the absent node below into a number.
    Xml_clear_args(xml_args, xml_common_clear_list);
    ASSERT_EQ(Xml_load_args(&doc->root, xml_args), 1);
    int32_t v = 0;
    // Nobody watches: nothing is written.
    testing::internal::CaptureStderr();
    Xml_arg_int(xml_args, XK_AHINDEX, 1, 45, &v);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // From here on stderr is the watched stream. The capture redirects the descriptor underneath,
    // so the same FILE pointer serves.
    Host_set_debug_stream(stderr);
    testing::internal::CaptureStderr();
    Xml_arg_int(xml_args, XK_AHINDEX, 1, 45, &v);
    Xml_arg_int(xml_args, XK_INDEX, 1, 45, &v);
    Xml_arg_int(xml_args, XK_NODE, 1, 45, &v);
    // This read gets neither table nor node, yet its line names read_hvac_unit: the action comes
    // from state shared since the request was loaded.
    Xml_int_text("hour", "24", 0, 23, &v);
    double d = 0;
    Xml_decimal_text("offset", "1e3", -10, 10, &d);
    // Sixty digits, of which the line quotes the first 40 and puts "..." after the closing quote,
    // keeping a long value from flooding the output.
    Xml_int_text("note", std::string(60, '9').c_str(), 0, 9, &v);
    // One line per read, in call order. Only a refusal states the range, and it says "whole
    // number" or "number" according to the reader used.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Web request read_hvac_unit: number ahindex=\"12x\" refused: not a whole number from 1 to 45\n"
              "Web request read_hvac_unit: number index=\"3\" taken\n"
              "Web request read_hvac_unit: number node absent\n"
              "Web request read_hvac_unit: number hour=\"24\" refused: not a whole number from 0 to 23\n"
              "Web request read_hvac_unit: number offset=\"1e3\" refused: not a number from -10 to 10\n"
              "Web request read_hvac_unit: number note=\"" +
                  std::string(40, '9') + "\"... refused: not a whole number from 0 to 9\n");
    Xml_free(doc);
}
