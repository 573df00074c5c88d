#include "tests/support/web_test.h"

#include "http/xmlvalue.h"
#include "kernel/util.h"

#include <cstring>
#include <string>

namespace {
class XmlValue : public WebTest {};

std::string Write(XML_NODE* x)
{
    char* t = Xml_toxml(x);
    std::string s = t + std::strlen("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    Free_32(XML_MEM_TAG, t);
    return s;
}
}

TEST_F(XmlValue, ElementsOfEveryKind)
{
    const int32_t before = memalloctimes;
    XML_DOC* doc = Xml_new("resp");
    XML_NODE* last = Xml_add_value_elem(
        &doc->root, {Xml_item_int("a", 5), Xml_item_f1("b", 2.5), Xml_item_yesno("c", 0),
                     Xml_item_yesno("d", 7), Xml_item_double("e", 1.0 / 3), Xml_item_text("f", "x<y"),
                     Xml_item_none("g"), Xml_item_u32("h", 4000000000u), Xml_item_f2("i", -0.126),
                     Xml_item_f3("j", 2.0), Xml_item_f4("k", 3.14159265), Xml_item_int("a", -7)});
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->name, "a");
    EXPECT_EQ(Write(&doc->root),
              "<resp><a>5</a><b>2.5</b><c>no</c><d>yes</d><e>0.33</e><f>x&lt;y</f><g></g>"
              "<h>4000000000</h><i>-0.13</i><j>2.000</j><k>3.1416</k><a>-7</a></resp>");
    // Elements are found by their names, and repeated names chain.
    EXPECT_STREQ(Xml_child(&doc->root, "h")->txt, "4000000000");
    EXPECT_EQ(Xml_idx(Xml_child(&doc->root, "a"), 1), last);
    EXPECT_EQ(Xml_count_children(&doc->root, "a"), 2);
    EXPECT_EQ(Xml_count_children(&doc->root, "zz"), 0);
    EXPECT_EQ(Xml_add_value_elem(nullptr, {Xml_item_int("a", 1)}), nullptr);
    Xml_free(doc);
    EXPECT_EQ(memalloctimes, before);
}

TEST_F(XmlValue, ElementsGoAtOffsetOneOfTheParentText)
{
    XML_DOC* doc = Xml_parse_text("<r>xy</r>");
    Xml_add_value_elem(&doc->root, {Xml_item_int("a", 1)});
    Xml_add_value_elem(&doc->root, {Xml_item_int("b", 2)});
    EXPECT_EQ(Write(&doc->root), "<r>x<a>1</a><b>2</b>y</r>");
    Xml_free(doc);
}

TEST_F(XmlValue, AttributesReplaceAndOwn)
{
    const int32_t before = memalloctimes;
    XML_DOC* doc = Xml_parse_text("<val error=\"9\" id=\"3\"/>");
    XML_NODE* v = &doc->root;
    EXPECT_TRUE(Xml_set_value_attr(v, {Xml_item_int("error", 0), Xml_item_f1("set", 71.64),
                                       Xml_item_text("t", "a\"b")}));
    EXPECT_TRUE(Xml_set_value_attr(v, {Xml_item_int("error", 11)}));
    EXPECT_EQ(Write(v), "<val error=\"11\" id=\"3\" set=\"71.6\" t=\"a&quot;b\"></val>");
    EXPECT_FALSE(Xml_set_value_attr(v, {Xml_item_none("n")}));
    EXPECT_FALSE(Xml_set_value_attr(nullptr, {Xml_item_int("n", 1)}));
    XML_DOC* unnamed = Xml_new(nullptr);
    EXPECT_FALSE(Xml_set_value_attr(&unnamed->root, {Xml_item_int("n", 1)}));
    Xml_free(unnamed);
    Xml_free(doc);
    EXPECT_EQ(memalloctimes, before);
}

TEST_F(XmlValue, SmallValueFunctions)
{
    const uint32_t sorted[] = {2, 5, 9, 40, 41};
    EXPECT_EQ(Find_u32_sorted(sorted, 5, 2), 1);
    EXPECT_EQ(Find_u32_sorted(sorted, 5, 41), 5);
    EXPECT_EQ(Find_u32_sorted(sorted, 5, 10), -1);
    EXPECT_EQ(Find_u32_sorted(sorted, 0, 2), -1);
    EXPECT_EQ(Find_u32_sorted(nullptr, 0, 2), -1);

    char text[] = " 1 2 ";
    EXPECT_EQ(Blanks_to_zeros(text), 5);
    EXPECT_STREQ(text, "01020");
    EXPECT_EQ(Count_words_before_gap("  two blanks"), 1);
    EXPECT_EQ(Count_words_before_gap("letter"), 0);
    EXPECT_EQ(Count_words_before_gap(""), 0);
}

TEST_F(XmlValue, PointAlarmCountsOfUnknownPointsAreZero)
{
    // Points that are not set up read as their default, and kinds outside 0 to 4 count nothing.
    for (int32_t kind = -1; kind <= 5; ++kind)
        EXPECT_EQ(Xml_point_alarm_count(kind, 4), 0) << kind;
    EXPECT_EQ(Xml_point_alarm_count(0, 100000), 0);
}
