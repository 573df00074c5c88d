#include "http/xmldoc.h"
#include "kernel/util.h"
#include "tests/support/fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
const std::string DECL = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

class XmlDoc : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        blocks_at_start = memalloctimes;
    }
    void TearDown() override
    {
        // Every document released gives back every block it took.
        EXPECT_EQ(memalloctimes, blocks_at_start);
        QzTest::TearDown();
    }
    int32_t blocks_at_start = 0;
};

// The text a document writes, released.
std::string Write(XML_NODE* x)
{
    char* t = Xml_toxml(x);
    std::string s = t ? t : "<null>";
    Free_32(XML_MEM_TAG, t);
    return s;
}

std::string Round_trip(const std::string& in)
{
    XML_DOC* doc = Xml_parse_text_n(in.data(), in.size());
    std::string out = Write(&doc->root);
    Xml_free(doc);
    return out;
}

char* Heap_text(const char* s)
{
    auto* p = static_cast<char*>(Malloc_32(XML_MEM_TAG, std::strlen(s) + 1));
    std::strcpy(p, s);
    return p;
}
}

TEST_F(XmlDoc, SelfClosingRootEndingTheText)
{
    XML_DOC* doc = Xml_parse_text("<cmd action=\"read_val\"/>");
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(doc->root.name, "cmd");
    EXPECT_STREQ(Xml_attr(&doc->root, "action"), "read_val");
    EXPECT_EQ(doc->root.child, nullptr);
    EXPECT_STREQ(Xml_error(doc), "");
    Xml_free(doc);
}

TEST_F(XmlDoc, StopsEarlyAndKeepsThePartialTree)
{
    struct {
        const char* text;
        const char* root;   // name of the root afterwards (null: none)
        const char* error;  // start of the recorded error
    } cases[] = {
        {"<cmd action=\"x\"><val a=\"1\">", "cmd", "unclosed tag <val>"},
        {"<cmd action=\"x", nullptr, "missing \""},   // quote never closed: no root opened
        {"no markup at all", nullptr, "root tag missing"},
        {"", nullptr, "root tag missing"},
        {"<a></b>", "a", "unexpected closing tag </b>"},
        {"<a/><b/>", "a", "markup outside of root element"},
        {"<a><!-- x </a>", "a", "unclosed <!--"},
        {"<a><![CDATA[x</a>", "a", "unclosed <![CDATA["},
        {"<a>< b/></a>", "a", "unexpected <"},
        {"<a b=\"1\"/x></a>", nullptr, "missing > after /"},
        {"<a><?pi never</a>", "a", "unclosed <?"},
    };
    for (const auto& c : cases) {
        XML_DOC* doc = Xml_parse_text(c.text);
        ASSERT_NE(doc, nullptr) << c.text;
        if (c.root)
            EXPECT_STREQ(doc->root.name, c.root) << c.text;
        else
            EXPECT_EQ(doc->root.name, nullptr) << c.text;
        EXPECT_NE(Xml_error(doc)[0], '\0') << c.text;
        if (c.error) {
            EXPECT_EQ(std::string(Xml_error(doc)).rfind(c.error, 0), 0u)
                << c.text << ": " << Xml_error(doc);
        }
        Xml_free(doc);
    }
    // A root never closed keeps its attributes.
    XML_DOC* doc = Xml_parse_text("<cmd action=\"read_val\" lang=\"e\">");
    EXPECT_STREQ(Xml_attr(&doc->root, "lang"), "e");
    Xml_free(doc);
}

TEST_F(XmlDoc, TextAroundChildrenKeepsOffsets)
{
    XML_DOC* doc = Xml_parse_text("<a>1<b/>2</a>");
    EXPECT_STREQ(doc->root.txt, "12");
    XML_NODE* b = Xml_child(&doc->root, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->off, 1u);
    EXPECT_EQ(Write(&doc->root), DECL + "<a>1<b></b>2</a>");
    Xml_free(doc);

    // Line breaks between elements are dropped; leading blanks of a text stay.
    doc = Xml_parse_text("<a>\r\n  <b>  x</b>\n</a>");
    EXPECT_STREQ(Xml_child(&doc->root, "b")->txt, "  x");
    EXPECT_STREQ(doc->root.txt, "");
    Xml_free(doc);
}

TEST_F(XmlDoc, DecodesReferencesAndWhiteSpace)
{
    XML_DOC* doc = Xml_parse_text("<a v=\"x &lt; y &#x41;\" w=\"&nope; &#0; &#65\" t=\"a\tb\nc\">"
                                  "&amp;lt; &#169;&#x1F600;\r\nz<![CDATA[&lt;]]></a>");
    EXPECT_STREQ(Xml_attr(&doc->root, "v"), "x < y A");
    EXPECT_STREQ(Xml_attr(&doc->root, "w"), "&nope; &#0; &#65");
    EXPECT_STREQ(Xml_attr(&doc->root, "t"), "a b c");
    EXPECT_STREQ(doc->root.txt, "&lt; \xC2\xA9\xF0\x9F\x98\x80\nz&lt;");
    Xml_free(doc);
}

TEST_F(XmlDoc, DocumentTypeDeclarations)
{
    XML_DOC* doc = Xml_parse_text(
        "<!DOCTYPE cmd [\n"
        "<!ENTITY who \"world &amp; &more;\">\n"
        "<!ENTITY more \"more\">\n"
        "<!ATTLIST val mode CDATA \"r\" kind (a|b) \" a  b \" note CDATA #IMPLIED>\n"
        "]>\n"
        "<cmd><val x=\"&who;\"/><val mode=\"w\" kind=\"  p   q \"/></cmd>");
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(Xml_error(doc), "");
    XML_NODE* v0 = Xml_get(&doc->root, "val", 0);
    XML_NODE* v1 = Xml_get(&doc->root, "val", 1);
    ASSERT_NE(v1, nullptr);
    EXPECT_STREQ(Xml_attr(v0, "mode"), "r");   // the declared default
    EXPECT_STREQ(Xml_attr(v0, "kind"), "a b"); // normalised
    EXPECT_EQ(Xml_attr(v0, "note"), nullptr);
    EXPECT_STREQ(Xml_attr(v0, "x"), "world & more");
    EXPECT_STREQ(Xml_attr(v1, "mode"), "w");
    EXPECT_STREQ(Xml_attr(v1, "kind"), "p q");
    // Defaults the element lacks are written.
    EXPECT_EQ(Write(v0), DECL + "<val x=\"world &amp; more\" mode=\"r\" kind=\"a b\"></val>");
    Xml_free(doc);
}

TEST_F(XmlDoc, CircularAndRunawayEntitiesStop)
{
    const char* circular[] = {
        "<!DOCTYPE a [<!ENTITY e \"x&e;\">]><a>&e;</a>",
        "<!DOCTYPE a [<!ENTITY b \"&c;\"><!ENTITY c \"&b;\">]><a>&b;</a>",
        "<!DOCTYPE a [<!ENTITY % p \"%p;\">]><a/>",
    };
    for (const char* text : circular) {
        XML_DOC* doc = Xml_parse_text(text);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(std::string(Xml_error(doc)).rfind("circular entity declaration", 0), 0u)
            << text << ": " << Xml_error(doc);
        EXPECT_EQ(doc->root.name, nullptr) << text;   // the parse stopped in the subset
        Xml_free(doc);
    }
    // Ten levels of ten references each would expand to 10^10 bytes: the decoder stops at its
    // budget and leaves the rest of the references as they are.
    std::string text = "<!DOCTYPE a [<!ENTITY e0 \"0123456789\">";
    for (int k = 1; k <= 10; ++k) {
        text += "<!ENTITY e" + std::to_string(k) + " \"";
        for (int r = 0; r < 10; ++r)
            text += "&e" + std::to_string(k - 1) + ";";
        text += "\">";
    }
    text += "]><a>&e10;</a>";
    XML_DOC* doc = Xml_parse_text(text.c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::string(Xml_error(doc)).rfind("entity expansion limit", 0), 0u) << Xml_error(doc);
    EXPECT_LE(std::strlen(doc->root.txt), 8u * 1024 * 1024);
    Xml_free(doc);
}

TEST_F(XmlDoc, Utf16WithByteOrderMark)
{
    const std::string utf8 = "<a v=\"\xC3\xA9\">\xF0\x9F\x98\x80</a>";
    for (bool big : {false, true}) {
        std::string in = big ? "\xFE\xFF" : "\xFF\xFE";
        auto unit = [&](uint16_t u) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            in += big ? std::string{hi, lo} : std::string{lo, hi};
        };
        for (char c : std::string("<a v=\""))
            unit(static_cast<uint8_t>(c));
        unit(0xE9);
        for (char c : std::string("\">"))
            unit(static_cast<uint8_t>(c));
        unit(0xD83D);
        unit(0xDE00);
        for (char c : std::string("</a>"))
            unit(static_cast<uint8_t>(c));
        in += big ? "" : "";
        XML_DOC* doc = Xml_parse_text_n(in.data(), in.size());
        ASSERT_NE(doc, nullptr);
        EXPECT_STREQ(Xml_error(doc), "") << big;
        EXPECT_EQ(Write(&doc->root), DECL + utf8) << big;
        Xml_free(doc);
    }
    // An odd byte at the end and a lone surrogate are read no further than the text.
    const char odd[] = "\xFF\xFE<\0a\0/\0>\0\x3C";
    XML_DOC* doc = Xml_parse_text_n(odd, sizeof odd - 1);
    EXPECT_STREQ(doc->root.name, "a");
    Xml_free(doc);
}

TEST_F(XmlDoc, WriterIsByteExact)
{
    XML_DOC* doc = Xml_new("resp");
    Xml_set_attr(&doc->root, const_cast<char*>("action"), const_cast<char*>("read_val"));
    Xml_set_attr(&doc->root, const_cast<char*>("error"), const_cast<char*>("0"));
    XML_NODE* val = Xml_add_child(&doc->root, "val", 0);
    Xml_set_txt(val, const_cast<char*>("12.5"));
    Xml_add_child(&doc->root, "x", 0);
    EXPECT_EQ(Write(&doc->root),
              DECL + "<resp action=\"read_val\" error=\"0\"><val>12.5</val><x></x></resp>");

    // Escaping: attribute values escape the double quote, line feed and tab; text keeps them;
    // both escape the carriage return; the apostrophe never.
    XML_NODE* e = Xml_add_child(&doc->root, "e", 0);
    Xml_set_attr(e, const_cast<char*>("v"), const_cast<char*>("a\"b<c'\n\t\r>&"));
    Xml_set_txt(e, const_cast<char*>("a\"b<c'\n\t\r>&"));
    EXPECT_EQ(Write(e), DECL + "<e v=\"a&quot;b&lt;c'&#xA;&#x9;&#xD;&gt;&amp;\">a\"b&lt;c'\n\t&#xD;&gt;&amp;</e>");
    Xml_free(doc);
}

TEST_F(XmlDoc, WriterSkipsLaterDuplicateAttributes)
{
    EXPECT_EQ(Round_trip("<a b=\"1\" c=\"2\" b=\"3\"></a>"), DECL + "<a b=\"1\" c=\"2\"></a>");
    // Long attribute lists take the same rule.
    std::string in = "<a";
    std::string want = "<a";
    for (int k = 0; k < 40; ++k) {
        in += " n" + std::to_string(k) + "=\"" + std::to_string(k) + "\"";
        want += " n" + std::to_string(k) + "=\"" + std::to_string(k) + "\"";
    }
    for (int k = 0; k < 40; ++k)
        in += " n" + std::to_string(k) + "=\"dup\"";
    in += "/>";
    want += "></a>";
    EXPECT_EQ(Round_trip(in), DECL + want);
}

TEST_F(XmlDoc, ProcessingInstructionsKeepTheirPlace)
{
    EXPECT_EQ(Round_trip("<?xml version=\"1.0\"?><?style a b?><?style c?><r/><?after?>"),
              DECL + "<?style a b?>\n<?style c?>\n<r></r>\n<?after?>");
}

TEST_F(XmlDoc, ReplyLongerThanOneGrowthStep)
{
    XML_DOC* doc = Xml_new("resp");
    std::string big(100000, 'x');
    Xml_set_txt(&doc->root, big.data());
    char* t = Xml_toxml(&doc->root);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::strlen(t), DECL.size() + 100000 + 13);
    Free_32(XML_MEM_TAG, t);
    Xml_free(doc);
}

TEST_F(XmlDoc, InsertKeepsDocumentOrderAndNameChains)
{
    XML_DOC* doc = Xml_new("r");
    XML_NODE* r = &doc->root;
    XML_NODE* a1 = Xml_add_child(r, "a", 5);
    XML_NODE* b1 = Xml_add_child(r, "b", 5);
    XML_NODE* a0 = Xml_add_child(r, "a", 2);   // before everything
    XML_NODE* c = Xml_add_child(r, "c", 7);
    XML_NODE* b0 = Xml_add_child(r, "b", 3);   // new head of b, before b1
    EXPECT_EQ(r->child, a0);
    EXPECT_EQ(a0->ordered, b0);
    EXPECT_EQ(b0->ordered, a1);
    EXPECT_EQ(a1->ordered, b1);
    EXPECT_EQ(b1->ordered, c);
    EXPECT_EQ(Xml_child(r, "a"), a0);
    EXPECT_EQ(Xml_idx(a0, 1), a1);
    EXPECT_EQ(Xml_child(r, "b"), b0);
    EXPECT_EQ(Xml_idx(b0, 1), b1);
    EXPECT_EQ(Xml_child(r, "c"), c);
    EXPECT_EQ(Xml_get(r, "b", 1), b1);
    EXPECT_EQ(Xml_get(r, "b", -1, "x", 0), b0);
    EXPECT_EQ(Xml_get(r, "zz", 0), nullptr);
    Xml_free(doc);

    // A parsed tree links the same chains.
    doc = Xml_parse_text("<r><a/><b/><a/><c/><b/></r>");
    r = &doc->root;
    EXPECT_EQ(Xml_idx(Xml_child(r, "a"), 1), r->child->ordered->ordered);
    EXPECT_EQ(Xml_idx(Xml_child(r, "b"), 1), r->child->ordered->ordered->ordered->ordered);
    EXPECT_EQ(Xml_child(r, "c"), r->child->ordered->ordered->ordered);
    Xml_free(doc);
}

// Appending goes straight after the last child; the chains stay as a walk would make them, after
// a parse, after an insert in the middle, and for repeated and new names alike.
TEST_F(XmlDoc, AppendsAfterParsesAndMiddleInsertsKeepTheChains)
{
    XML_DOC* doc = Xml_parse_text("<r><a/><b/></r>");
    XML_NODE* r = &doc->root;
    XML_NODE* a0 = r->child;
    XML_NODE* b0 = a0->ordered;
    XML_NODE* a1 = Xml_add_child(r, "a", 10);   // appended after the parse
    XML_NODE* c0 = Xml_add_child(r, "c", 10);   // a new name appended at the same offset
    XML_NODE* m = Xml_add_child(r, "b", 0);     // after the parsed ones at offset 0: not last
    XML_NODE* c1 = Xml_add_child(r, "c", 12);
    XML_NODE* c2 = Xml_add_child(r, "c", 12);   // same name as the last child
    XML_NODE* a2 = Xml_add_child(r, "a", 12);
    const std::vector<XML_NODE*> order{a0, b0, m, a1, c0, c1, c2, a2};
    XML_NODE* n = r->child;
    for (XML_NODE* want : order) {
        ASSERT_EQ(n, want);
        n = n->ordered;
    }
    EXPECT_EQ(n, nullptr);
    EXPECT_EQ(r->last, a2);
    EXPECT_EQ(Xml_child(r, "a"), a0);
    EXPECT_EQ(Xml_idx(a0, 1), a1);
    EXPECT_EQ(Xml_idx(a0, 2), a2);
    EXPECT_EQ(Xml_idx(a0, 3), nullptr);
    EXPECT_EQ(Xml_child(r, "b"), b0);
    EXPECT_EQ(Xml_idx(b0, 1), m);
    EXPECT_EQ(Xml_child(r, "c"), c0);
    EXPECT_EQ(Xml_idx(c0, 1), c1);
    EXPECT_EQ(Xml_idx(c0, 2), c2);
    Xml_free(doc);
}

TEST_F(XmlDoc, AttributeOwnership)
{
    XML_DOC* doc = Xml_new("r");
    XML_NODE* r = &doc->root;
    Xml_set_flag(r, XML_DUP);
    Xml_set_attr(r, Heap_text("a"), Heap_text("1"));
    Xml_set_flag(r, XML_DUP);
    Xml_set_attr(r, Heap_text("a"), Heap_text("2"));   // replaces; the handed-in name goes
    Xml_set_attr(r, const_cast<char*>("b"), const_cast<char*>("3"));
    EXPECT_STREQ(Xml_attr(r, "a"), "2");
    Xml_set_attr(r, const_cast<char*>("a"), nullptr);   // removes a and releases its texts
    EXPECT_EQ(Xml_attr(r, "a"), nullptr);
    EXPECT_STREQ(Xml_attr(r, "b"), "3");
    Xml_set_attr(r, const_cast<char*>("b"), nullptr);
    EXPECT_EQ(r->attr[0], nullptr);
    Xml_set_txt(r, Heap_text("owned"));
    Xml_set_flag(r, XML_TXTM);
    Xml_set_txt(r, const_cast<char*>("plain"));   // releases the owned text
    Xml_free(doc);
}

TEST_F(XmlDoc, DeepAndWideTreesNeedNoDeepStack)
{
    // 100,000 siblings and nesting down to the depth limit are written and released.
    std::string wide = "<r>";
    for (int k = 0; k < 100000; ++k)
        wide += "<i>x</i>";
    wide += "</r>";
    EXPECT_EQ(Round_trip(wide).size(), DECL.size() + wide.size());

    std::string deep;
    for (int k = 0; k < 300; ++k)
        deep += "<d>";
    XML_DOC* doc = Xml_parse_text(deep.c_str());
    EXPECT_EQ(std::string(Xml_error(doc)), "elements nested too deeply");
    Xml_free(doc);
}

TEST_F(XmlDoc, Utf8CheckAndReferencesToNoCharacter)
{
    struct CASE {
        const char* text;
        bool utf8;
    } cases[] = {
        {"plain", true},           {"\xC3\xA9", true},          {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true}, {"\xF4\x8F\xBF\xBF", true},  {"\xFF", false},
        {"\xC3", false},           {"\xC3(", false},             {"\xC0\xAF", false},
        {"\xE0\x80\xAF", false},   {"\xED\xA0\x80", false},      {"\xF4\x90\x80\x80", false},
        {"\xF8\x88\x80\x80\x80", false}, {"\x80", false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(Xml_utf8_valid(c.text, std::strlen(c.text)), c.utf8) << c.text;
    // References to a surrogate or beyond U+10FFFF stay as written; the writer escapes them.
    XML_DOC* doc = Xml_parse_text("<a v=\"&#xD800;&#xe9;\">&#x110000;&#55296;&#x10FFFF;</a>");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Write(&doc->root), DECL + "<a v=\"&amp;#xD800;\xC3\xA9\">&amp;#x110000;&amp;#55296;\xF4\x8F\xBF\xBF</a>");
    Xml_free(doc);
    // A surrogate of UTF-16 text outside a pair becomes U+FFFD; a pair stays one character.
    const char utf16[] = "\xFF\xFE<\0a\0>\0\x00\xD8x\0\x3D\xD8\x00\xDE\x00\xDC<\0/\0a\0>\0";
    doc = Xml_parse_text_n(utf16, sizeof utf16 - 1);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Write(&doc->root), DECL + "<a>\xEF\xBF\xBDx\xF0\x9F\x98\x80\xEF\xBF\xBD</a>");
    Xml_free(doc);
}

TEST_F(XmlDoc, DocumentMemoryHasABoundAndSaysSo)
{
    // Elements are added until the document's memory is spent: the add that does not fit is
    // refused, the document says why, and it is still written and released whole.
    XML_DOC* doc = Xml_new("resp");
    ASSERT_NE(doc, nullptr);
    const size_t most = XML_DOC_MEMORY_MAX / sizeof(XML_NODE);
    size_t added = 0;
    while (added <= most && Xml_add_child(&doc->root, "row", 1))
        ++added;
    EXPECT_GT(added, most / 2);
    EXPECT_LE(added, most);
    EXPECT_TRUE(doc->arena.exhausted);
    EXPECT_LE(doc->arena.taken, XML_DOC_MEMORY_MAX);
    EXPECT_EQ(std::string(Xml_error(doc)).rfind("document larger than", 0), 0u) << Xml_error(doc);
    char* text = Xml_toxml(&doc->root);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::strlen(text), DECL.size() + std::strlen("<resp>") + added * std::strlen("<row></row>") +
                                     std::strlen("</resp>"));
    Free_32(XML_MEM_TAG, text);
    Xml_free(doc);

    // Documents that live at the same time each have their own memory; one released lets the
    // next take the shared region again.
    XML_DOC* a = Xml_parse_text("<a x=\"1\">one</a>");
    XML_DOC* b = Xml_parse_text("<b y=\"2\">two</b>");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Xml_add_child(&b->root, "c", 3);
    EXPECT_EQ(Write(&a->root), DECL + "<a x=\"1\">one</a>");
    EXPECT_EQ(Write(&b->root), DECL + "<b y=\"2\">two<c></c></b>");
    Xml_free(a);
    Xml_free(b);
    EXPECT_EQ(Round_trip("<r><s t=\"&amp;\"/></r>"), DECL + "<r><s t=\"&amp;\"></s></r>");
}
