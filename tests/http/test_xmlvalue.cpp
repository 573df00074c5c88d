/*
 * Builds small XML documents from lists of typed items, writes them out and compares the text,
 * which pins number formats, escaping and the placing of elements and attributes. Document cases
 * mostly go through Write, which turns a node into a string without the XML declaration. Several
 * cases read memalloctimes before their first allocation and again after the last release, so a
 * block left behind fails them. The last two cases build no document and check small search, text
 * and alarm-count functions.
 */
#include "tests/support/web_test.h"

#include "http/xmlvalue.h"
#include "kernel/util.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {
class XmlValue : public WebTest {};

std::string Write(XML_NODE* x)
{
    char* t = Xml_toxml(x);
    // Skips the declaration by its length without comparing it, so the result begins at the node's
    // own tag. A declaration of another length would shift every expected text that goes through
    // here.
    std::string s = t + std::strlen("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    // The string holds its own copy by now, so the block can be given back under the tag it
    // belongs to.
    Free_32(XML_MEM_TAG, t);
    return s;
}
}

TEST_F(XmlValue, ElementsOfEveryKind)
{
    const int32_t before = memalloctimes;
    XML_DOC* doc = Xml_new("resp");
    // The suffix of an f item is its number of decimals, and a double item gets two: 1.0 / 3
    // becomes 0.33. Any nonzero yesno is "yes", as 7 shows, and a none item still makes an empty
    // element. 4000000000 is above the signed 32-bit range, so it shows that u32 items stay
    // unsigned. The name "a" comes twice so that the lookups below have a chain to follow.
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
    // The index counts from 0, so 1 is the second "a", the very element the call returned as its
    // last.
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
    // The parent text "xy" is split after its first character. The second call uses the same
    // offset, yet its element goes behind the one already there, so calls keep their order.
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
    // "error" exists already and keeps its place before "id" with the new value; "set" and "t" are
    // new and go to the end. The quote in "t" is stored as given and escaped only on writing.
    EXPECT_TRUE(Xml_set_value_attr(v, {Xml_item_int("error", 0), Xml_item_f1("set", 71.64),
                                       Xml_item_text("t", "a\"b")}));
    // The value replaced here came from a set call, not from the parsed text; the allocation count
    // at the end covers both kinds.
    EXPECT_TRUE(Xml_set_value_attr(v, {Xml_item_int("error", 11)}));
    EXPECT_EQ(Write(v), "<val error=\"11\" id=\"3\" set=\"71.6\" t=\"a&quot;b\"></val>");
    // Unlike an element, an attribute needs a value, so a none item is refused. A null element and
    // an element without a name are refused as well.
    EXPECT_FALSE(Xml_set_value_attr(v, {Xml_item_none("n")}));
    EXPECT_FALSE(Xml_set_value_attr(nullptr, {Xml_item_int("n", 1)}));
    XML_DOC* unnamed = Xml_new(nullptr);
    EXPECT_FALSE(Xml_set_value_attr(&unnamed->root, {Xml_item_int("n", 1)}));
    Xml_free(unnamed);
    Xml_free(doc);
    EXPECT_EQ(memalloctimes, before);
}

TEST_F(XmlValue, AttributesWrittenStraightAreWhatTheWriterWrites)
{
    // Each set of items: set on an element and written, and written straight to text after the
    // same tag; the two texts are the same (numbers of every kind, escaped texts, a long name).
    const std::string long_name(40, 'n');
    // INT32_MIN is spelled as a subtraction because 2147483648 does not fit an int. The text
    // "\xc2\xb0" "F" is split because the hex escape would otherwise take the F as one more digit.
    // The items are given a pointer into long_name, which is declared first and so outlives them.
    const std::vector<std::vector<XML_ITEM>> sets = {
        {Xml_item_int("a", 5), Xml_item_int("b", -2147483647 - 1), Xml_item_u32("c", 4000000000u)},
        {Xml_item_f1("f1", 2.25), Xml_item_f2("f2", -0.126), Xml_item_f3("f3", 1e300), Xml_item_f4("f4", NAN),
         Xml_item_double("d", 1.0 / 3), Xml_item_yesno("y", 3), Xml_item_yesno("n", 0)},
        {Xml_item_text("t", "a&b<c>d\"e\nf\tg\rh"), Xml_item_text("empty", ""), Xml_item_text("plain", "Misc Relay 3")},
        {Xml_item_int(long_name.c_str(), 1), Xml_item_text("u", "\xc2\xb0" "F")},
        {},
    };
    for (const auto& items : sets) {
        XML_DOC* doc = Xml_new("row");
        // An empty set skips the call, leaving a bare element to compare with.
        ASSERT_TRUE(items.empty() || Xml_set_value_attr(&doc->root, items.data(), items.size()));
        const std::string written = Write(&doc->root);
        Xml_free(doc);
        // Read after the document is freed, so the count covers the straight path alone.
        const int32_t before = memalloctimes;
        // The buffer starts at one byte, so the writes below have to enlarge it. Pointer, length
        // and capacity are passed by address because growing can move the block.
        char* text = static_cast<char*>(Malloc_32(XML_MEM_TAG, 1));
        size_t len = 0, max = 1;
        ASSERT_TRUE(Xml_write_markup("<row", 4, &text, &len, &max));
        ASSERT_TRUE(Xml_write_value_attrs(items.data(), items.size(), &text, &len, &max));
        ASSERT_TRUE(Xml_write_markup("></row>", 7, &text, &len, &max));
        EXPECT_EQ(std::string(text, len), written);
        Free_32(XML_MEM_TAG, text);
        EXPECT_EQ(memalloctimes, before);
    }
    char* text = static_cast<char*>(Malloc_32(XML_MEM_TAG, 1));
    size_t len = 0, max = 1;
    // One none item fails the call even after a valid one. The buffer still belongs to the caller,
    // who frees it.
    EXPECT_FALSE(Xml_write_value_attrs({Xml_item_int("a", 1), Xml_item_none("n")}, &text, &len, &max));
    Free_32(XML_MEM_TAG, text);
}

TEST_F(XmlValue, RawElementGoesOutAsItStands)
{
    // A raw element stands in its place among its siblings; its own attributes and children are
    // not written, nor is its text escaped.
    const int32_t before = memalloctimes;
    XML_DOC* doc = Xml_parse_text("<r>x</r>");
    Xml_add_value_elem(&doc->root, {Xml_item_int("a", 1)});
    XML_NODE* raw = Xml_add_child(&doc->root, "items", 1);
    ASSERT_NE(raw, nullptr);
    const char markup[] = "<items><listitem name=\"a&amp;b\"></listitem></items>";
    // The size leaves out the terminator. The markup brings its own <items> tags, because for a
    // raw element the text stands for the whole element.
    Xml_set_txt(raw, Xml_doc_copy(raw, markup, sizeof markup - 1));
    Xml_set_flag(raw, XML_RAW);
    ASSERT_TRUE(Xml_set_value_attr(raw, {Xml_item_int("hidden", 1)}));
    Xml_add_value_elem(raw, {Xml_item_int("hidden", 2)});
    Xml_add_value_elem(&doc->root, {Xml_item_int("b", 2)});
    EXPECT_EQ(Write(&doc->root), "<r>x<a>1</a>" + std::string(markup) + "<b>2</b></r>");
    Xml_free(doc);
    EXPECT_EQ(memalloctimes, before);
}

TEST_F(XmlValue, RepeatedNamesAreWrittenOnce)
{
    // Names set by value are never repeated, and the writer takes them as they stand; pairs
    // appended unchecked afterwards make the writer look for repeats again (the first is written).
    XML_DOC* doc = Xml_new("row");
    XML_NODE* x = &doc->root;
    std::vector<XML_ITEM> items;
    std::vector<std::string> names;
    constexpr int PAIRS = 20;   // past the length from which the writer keeps a table of names
    // All names are stored before the first c_str() is taken. Growing the vector can move the
    // strings, and pointers taken earlier would then dangle.
    for (int k = 0; k < PAIRS; ++k)
        names.push_back("n" + std::to_string(k));
    for (int k = 0; k < PAIRS; ++k)
        items.push_back(Xml_item_int(names[k].c_str(), k));
    // A repeat within the same call: n3 keeps its fourth place and ends as 33, not 3.
    items.push_back(Xml_item_int("n3", 33));
    ASSERT_TRUE(Xml_set_value_attr(x, items.data(), items.size()));
    ASSERT_TRUE(Xml_set_value_attr(x, {Xml_item_int("n5", 55)}));
    std::string want = "<row";
    for (int k = 0; k < PAIRS; ++k)
        want += " n" + std::to_string(k) + "=\"" + std::to_string(k == 3 ? 33 : k == 5 ? 55 : k) + "\"";
    EXPECT_EQ(Write(x), want + "></row>");
    // Name and value are stack arrays, hence the XML_OWN_NONE mark, and they must stay in scope
    // until Xml_free. The element now holds n7 twice, and the text must still show 7, not 77.
    char name[] = "n7";
    char value[] = "77";
    char* const pair[] = {name, value};
    const char marks[] = {XML_OWN_NONE};
    ASSERT_NE(Xml_append_attrs(x, pair, marks, 1), nullptr);
    EXPECT_EQ(Write(x), want + "></row>");
    Xml_free(doc);
}

TEST_F(XmlValue, FixedPointTextsAreWhatTheFormattedPrintGives)
{
    // Ties (exact and near), negatives that round to zero, the sign of zero, large values, values
    // past the fast range and values that are no numbers, then a sweep of values of every size.
    std::vector<double> values = {0.0,      -0.0,      0.125,     0.375,   2.5,       -2.5,     0.05,
                                  0.15,     1.005,     1.0049999, 12.3456, -0.004,    -0.04,    99.995,
                                  1e14,     123456789012.345,     1e15,    1e100,     -1e20,    5e-324,
                                  0.00005,  0.00015,   71.64,     -0.126,  3.14159265};
    values.push_back(std::numeric_limits<double>::infinity());
    values.push_back(-std::numeric_limits<double>::infinity());
    values.push_back(std::numeric_limits<double>::quiet_NaN());
    // A fixed seed gives the same sweep on each run; the unsigned product wraps modulo 2^64 by
    // definition.
    uint64_t seed = 12345;
    for (int k = 0; k < 3000; ++k) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        // Shifting by 11 leaves 53 bits, which a double holds exactly, so the mantissa lies from 0
        // up to but not including 1. The exponent below runs from -12 to 11.
        const double mantissa = static_cast<double>(seed >> 11) / static_cast<double>(1ull << 53);
        const int exponent = static_cast<int>((seed >> 3) % 24) - 12;
        values.push_back((seed & 1 ? -1 : 1) * mantissa * std::pow(10.0, exponent));
        // The same value rounded to float precision. The cast makes a temporary, so the push does
        // not refer to an element that growth could move.
        values.push_back(static_cast<double>(static_cast<float>(values.back())));
    }
    const int32_t before = memalloctimes;
    XML_DOC* doc = Xml_new("val");
    for (double v : values) {
        // The same five attributes are replaced for each value, so the allocation check after the
        // loop also covers thousands of replacements.
        ASSERT_TRUE(Xml_set_value_attr(&doc->root, {Xml_item_f1("a", v), Xml_item_f2("b", v), Xml_item_f3("c", v),
                                                    Xml_item_f4("d", v), Xml_item_double("e", v)}));
        const char* names[] = {"a", "b", "c", "d", "e"};
        const int decimals[] = {1, 2, 3, 4, 2};
        for (int k = 0; k < 5; ++k) {
            // The longest text here is 1e100 with four decimals: 101 digits, the point and 4 more.
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*f", decimals[k], v);
            ASSERT_STREQ(Xml_own_attr(&doc->root, names[k]), expected) << "value " << v << " kind " << names[k];
        }
    }
    Xml_free(doc);
    EXPECT_EQ(memalloctimes, before);
}

TEST_F(XmlValue, ALongRowOfAttributesKeepsItsOrderAndReplacesRepeats)
{
    // More attributes than one step stages, a name repeated within the call and one the element
    // already has: each name once, where it first came, with its last value.
    const int32_t before = memalloctimes;
    XML_DOC* doc = Xml_parse_text("<row old=\"1\"/>");
    std::vector<std::string> names;
    std::vector<XML_ITEM> items;
    for (int k = 0; k < 40; ++k)
        names.push_back("n" + std::to_string(k));
    for (int k = 0; k < 40; ++k)
        items.push_back(Xml_item_int(names[k].c_str(), k));
    // A repeat may change the kind of the value: n3 turns from a number into text and n39 into
    // 1.50. "old" stays first because the element had it before the call.
    items.push_back(Xml_item_text("n3", "again"));
    items.push_back(Xml_item_text("old", "2"));
    items.push_back(Xml_item_f2("n39", 1.5));
    ASSERT_TRUE(Xml_set_value_attr(&doc->root, items.data(), items.size()));
    std::string expected = "<row old=\"2\"";
    for (int k = 0; k < 40; ++k)
        expected += " n" + std::to_string(k) + "=\"" + (k == 3 ? "again" : k == 39 ? "1.50" : std::to_string(k)) + "\"";
    EXPECT_EQ(Write(&doc->root), expected + "></row>");
    Xml_free(doc);
    EXPECT_EQ(memalloctimes, before);
}

TEST_F(XmlValue, SmallValueFunctions)
{
    // A hit gives the position counted from 1, so 2 is found at 1 and 41 at 5; a miss gives -1. 10
    // falls in the gap between 9 and 40. With a count of 0 even a null array is accepted.
    const uint32_t sorted[] = {2, 5, 9, 40, 41};
    EXPECT_EQ(Find_u32_sorted(sorted, 5, 2), 1);
    EXPECT_EQ(Find_u32_sorted(sorted, 5, 41), 5);
    EXPECT_EQ(Find_u32_sorted(sorted, 5, 10), -1);
    EXPECT_EQ(Find_u32_sorted(sorted, 0, 2), -1);
    EXPECT_EQ(Find_u32_sorted(nullptr, 0, 2), -1);

    // The text is changed in place, so it must be a writable array. The result 5 is the length of
    // the text, not the three blanks replaced.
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
