#include "tests/support/web_test.h"

#include "db/dbget.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "http/webver.h"
#include "http/xmlreq.h"
#include "host/host_filestat.h"
#include "host/host_console.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/util.h"

#include <cstdio>
#include <set>
#include <string>

namespace {
const std::string DECL = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
const std::string PLAIN = "HTTP/1.1 200 OK\r\nConnection: close\r\nServer: Windows Web Server\r\n";
const std::string GZIP =
    "HTTP/1.1 200 OK\r\nServer: Windows Web Server\r\nConnection: close\r\nContent-Encoding: gzip\r\n";

std::string Plain_reply(const std::string& body)
{
    return PLAIN + "Content-Length: " + std::to_string(body.size()) + " \r\n\r\n" + body;
}

std::string Error_reply(int code, const std::string& text)
{
    return Plain_reply(DECL + "<resp error=\"" + std::to_string(code) + "\">" + text + "</resp>");
}

// A request whose reply is longer than the compression threshold: the request document itself
// is echoed, with a long text.
std::string Long_request(const char* compress_attr)
{
    return std::string("<cmd action=\"read_webversion\"") + compress_attr + "><pad>" +
           std::string(3000, 'p') + "</pad></cmd>";
}

class XmlRequest : public WebTest {};

// A handler that adds rows until the document's memory is spent, heedless of failures, and
// reports success.
uint8_t Rows_past_the_bound(XML_NODE* root, XML_ARG*)
{
    for (size_t k = 0; k <= XML_DOC_MEMORY_MAX / sizeof(XML_NODE); ++k)
        Xml_add_child(root, "row", 1);
    return 1;
}

// A handler that refuses its request with the code in refusal_code.
int32_t refusal_code = 0;
uint8_t Refuse_with_code(XML_NODE*, XML_ARG*)
{
    resp_error = refusal_code;
    return 0;
}
}

TEST_F(XmlRequest, ReadWebVersionGivesTheExactReply)
{
    Write_version_file("<webver webversion=\"3.1.0\" epoch=\"1293840000\" timestamp=\"ignored\"/>");
    EXPECT_EQ(Request("<cmd action=\"read_webversion\" date_format=\"2\" time_format=\"1\"/>"),
              Plain_reply(DECL + "<resp action=\"read_webversion\" date_format=\"2\" time_format=\"1\" "
                                 "error=\"0\"><operation>Success</operation><version>3.1.0</version>"
                                 "<timestamp>01/01/11 00:00</timestamp></resp>"));
    // The 12-hour clock and the month first.
    EXPECT_EQ(Body_of(Request("<cmd action=\"read_webversion\" date_format=\"0\" time_format=\"0\"/>")),
              DECL + "<resp action=\"read_webversion\" date_format=\"0\" time_format=\"0\" error=\"0\">"
                     "<operation>Success</operation><version>3.1.0</version>"
                     "<timestamp>01/01/11 12:00 AM</timestamp></resp>");

    // Without an epoch the timestamp text stands; a file that is no XML gives an empty pair.
    Write_version_file("<w webversion=\"2.0\" timestamp=\"Jan 5 2010\">");
    EXPECT_EQ(Body_of(Request("<cmd action=\"read_webversion\"/>")),
              DECL + "<resp action=\"read_webversion\" error=\"0\"><operation>Success</operation>"
                     "<version>2.0</version><timestamp>Jan 5 2010</timestamp></resp>");

    Write_version_file(nullptr);
    EXPECT_EQ(Request("<cmd action=\"read_webversion\"/>"),
              Plain_reply(DECL + "<resp action=\"read_webversion\" error=\"0\"><operation>Failed"
                                 "</operation></resp>"));
}

TEST_F(XmlRequest, TheVersionFileIsReadOnceAndAgainOnlyWhenItChanges)
{
    const std::string path = root + "/html/webver.xml";
    constexpr int64_t FILE_TIME = 1700000000;   // file times set apart, as the file system keeps them
    auto Version_of = [](const std::string& reply) {
        const size_t at = reply.find("<version>");
        return at == std::string::npos ? std::string("none")
                                       : reply.substr(at + 9, reply.find("</version>") - at - 9);
    };
    const std::string ask = "<cmd action=\"read_webversion\"/>";
    Write_version_file("<w webversion=\"1.0\"/>");
    ASSERT_EQ(Host_file_set_time(path.c_str(), FILE_TIME), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Version_of(Request(ask)), "1.0") << k;
    EXPECT_EQ(Web_version_file_reads(), 1u);

    struct {
        const char* what;
        const char* text;   // none: the file is removed
        bool replaced;      // written as a new file renamed over the old one
        int64_t time;
        const char* version;
    } steps[] = {
        {"rewritten in place, same size", "<w webversion=\"2.0\"/>", false, FILE_TIME + 1, "2.0"},
        {"replaced whole, same size and time", "<w webversion=\"3.0\"/>", true, FILE_TIME + 1, "3.0"},
        {"removed", nullptr, false, 0, "none"},
        {"written again", "<w webversion=\"4.0\"/>", false, FILE_TIME, "4.0"},
    };
    uint32_t reads = 1;
    for (const auto& step : steps) {
        if (!step.text)
            Write_version_file(nullptr);
        else if (step.replaced) {
            const std::string next = path + ".new";
            FILE* f = std::fopen(next.c_str(), "wb");
            ASSERT_TRUE(f);
            std::fputs(step.text, f);
            std::fclose(f);
            ASSERT_EQ(Host_file_set_time(next.c_str(), step.time), 0);
            ASSERT_EQ(std::rename(next.c_str(), path.c_str()), 0);
        } else {
            Write_version_file(step.text);
            ASSERT_EQ(Host_file_set_time(path.c_str(), step.time), 0);
        }
        if (step.text)
            ++reads;
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(Version_of(Request(ask)), step.version) << step.what;
        EXPECT_EQ(Web_version_file_reads(), reads) << step.what;
    }
}

TEST_F(XmlRequest, ErrorRepliesCarryNumberAndText)
{
    struct {
        const char* xml;
        int code;
        const char* text;
    } cases[] = {
        {"<cmd action=\"read_webversion\" foo=\"1\"/>", 2, "Error in XML Attributes"},
        {"<nokeyword action=\"read_webversion\"/>", 2, "Error in XML Attributes"},
        {"not xml at all", 2, "Error in XML Attributes"},
        {"<cmd lang=\"e\"/>", 11, "Error in XML Attribute Value"},
        {"<cmd action=\"foo\"/>", 11, "Error in XML Attribute Value"},
        {"<cmd action=\"name\"/>", 10, "Error in Data Access"},          // a keyword, no request
        {"<cmd action=\"abort_query\"/>", 10, "Error in Data Access"},   // always refused
        {"<cmd action=\"read_refrigeration\"/>", 3, "Error in XML Command"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Request(c.xml), Error_reply(c.code, c.text)) << c.xml;
        EXPECT_EQ(resp_error, 0) << c.xml;
        EXPECT_EQ(in_xml_request, 0) << c.xml;
    }
    EXPECT_STREQ(Xml_error_text(52), "Error: INV HOLIDAYS");
    EXPECT_STREQ(Xml_error_text(65), "Error: Invalid index");
    EXPECT_STREQ(Xml_error_text(67), "Error: String Length of Name is too long");
    EXPECT_STREQ(Xml_error_text(68), "Error: Too Many Wrong Codes, Try Again Later");
    EXPECT_STREQ(Xml_error_text(69), "Error: Change Asked by a Page of Another Site");
    EXPECT_STREQ(Xml_error_text(70), "Error: Send Changes by POST, Not by GET");
    EXPECT_STREQ(Xml_error_text(71), "The plant changed since this page was read: reload");
    EXPECT_STREQ(Xml_error_text(72), "Error: Point Shut Down or Locked by Control");
    EXPECT_STREQ(Xml_error_text(73), "");
}

TEST_F(XmlRequest, EveryCodeIsAnsweredWithItsOwnText)
{
    // Each code a handler may refuse with comes back under its number with its row's text; the
    // texts are all there and none stands for two codes.
    const XML_HANDLER_ROW row{Xml_keyword_code("read_status"), Refuse_with_code};
    ASSERT_EQ(Xml_install_handlers(&row, 1), 1);
    std::set<std::string> seen;
    for (int32_t code = 1; code <= XML_ERROR_LAST; ++code) {
        refusal_code = code;
        const std::string text = Xml_error_text(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_TRUE(seen.insert(text).second) << code << " repeats " << text;
        EXPECT_EQ(Request("<cmd action=\"read_status\"/>"), Error_reply(code, text)) << code;
        EXPECT_EQ(resp_error, 0) << code;
    }
    EXPECT_EQ(XML_ERROR_ROW_COUNT, XML_ERROR_LAST);
    // Numbers that are no code have no text.
    for (const int32_t none : {0, -1, XML_ERROR_LAST + 1, 1000})
        EXPECT_STREQ(Xml_error_text(none), "") << none;
}

TEST_F(XmlRequest, MissingEmptyOrOversizedVariable)
{
    // No variable, or an empty one, asks for nothing: it is told so.
    EXPECT_EQ(Request_none(), Error_reply(4, "Error in CGI Input"));
    EXPECT_EQ(Request(""), Error_reply(4, "Error in CGI Input"));
    WEB_CONN conn{};
    conn.xml_too_long = true;
    get_xml_data(&conn);
    EXPECT_EQ(std::string(conn.out, conn.out_len), Error_reply(13, "Error in CGI input, too long"));
    Web_conn_release(&conn);
}

TEST_F(XmlRequest, LongRepliesAreCompressedUnlessRefused)
{
    const std::string plain = Request(Long_request(" compress=\"0\""));
    ASSERT_EQ(Headers_of(plain).rfind(PLAIN, 0), 0u);
    const std::string body = Body_of(plain);
    EXPECT_GT(body.size(), 1024u);
    EXPECT_NE(body.find("<pad>ppp"), std::string::npos);

    for (const char* attr : {"", " compress=\"1\"", " compress=\"1yes\""}) {
        const std::string packed = Request(Long_request(attr));
        const std::string head = Headers_of(packed);
        const std::string gz = Body_of(packed);
        EXPECT_EQ(head, GZIP + "Content-Length: " + std::to_string(gz.size()) + " \r\n\r\n") << attr;
        EXPECT_LT(gz.size(), body.size());
        // The same body the uncompressed request gives, apart from the compress attribute.
        std::string want = body;
        want.replace(want.find(" compress=\"0\""), 13, attr);
        EXPECT_EQ(Gunzip(gz), want) << attr;
    }
    // Short replies are never compressed.
    EXPECT_EQ(Headers_of(Request("<cmd action=\"read_webversion\"/>")).rfind(PLAIN, 0), 0u);
    // The longest reply is remembered (the one with compress="1yes").
    EXPECT_EQ(pv::web_max_xml_size(), static_cast<int32_t>(body.size() + 3));
}

TEST_F(XmlRequest, RequestContextAppliedAndRestored)
{
    mmi_lang = LANG_FRENCH;
    Write_version_file("<w webversion=\"1\"/>");
    for (const char* xml : {"<cmd action=\"read_webversion\" lang=\"GER\"/>",
                            "<cmd action=\"foo\" lang=\"GER\"/>",
                            "<cmd action=\"read_webversion\" lang=\"GER\" bad=\"1\"/>"}) {
        Request(xml);
        EXPECT_EQ(xml_lang, LANG_GERMAN) << xml;
        EXPECT_EQ(mmi_lang, LANG_FRENCH) << xml;
        EXPECT_EQ(in_xml_request, 0) << xml;
        EXPECT_EQ(web_user_index, XML_NO_USER) << xml;
    }
}

TEST_F(XmlRequest, ThousandMixedRequestsKeepTheMemoryCount)
{
    Write_version_file("<w webversion=\"9\" epoch=\"1293840000\"/>");
    const std::string mix[] = {
        "<cmd action=\"read_webversion\"/>",
        Long_request(""),
        Long_request(" compress=\"0\""),
        "<cmd action=\"read_webversion\" foo=\"1\"/>",
        "<cmd action=\"zzz\"/>",
        "<cmd action=\"read_refrigeration\"/>",
        "<!DOCTYPE cmd [<!ENTITY e \"&e;\">]><cmd action=\"read_webversion\"/>",
        "<cmd action=\"read_webversion\"><a x=\"&lt;&#x41;\">t<![CDATA[c]]></a><?pi x?></cmd>",
        "<cmd action=\"read_webversion\"",
        "",
    };
    const int32_t before = memalloctimes;
    for (int k = 0; k < 1000; ++k) {
        Request(mix[k % (sizeof mix / sizeof mix[0])]);
        ASSERT_EQ(memalloctimes, before) << k;
        ASSERT_EQ(in_xml_request, 0) << k;
    }
}

TEST_F(XmlRequest, ADocumentPastItsMemoryIsRefusedWhole)
{
    Write_version_file("<w webversion=\"9\"/>");
    const std::string memory = Error_reply(7, "Error in Memory Overflow");
    // A request of the largest size taken, made of tiny elements and an attribute that expands
    // to the entity budget, needs more memory than a document may hold.
    std::string hostile = "<!DOCTYPE cmd [<!ENTITY e0 \"0123456789\">";
    for (int k = 1; k <= 7; ++k) {
        hostile += "<!ENTITY e" + std::to_string(k) + " \"";
        for (int r = 0; r < 10; ++r)
            hostile += "&e" + std::to_string(k - 1) + ";";
        hostile += "\">";
    }
    hostile += "]><cmd action=\"read_webversion\" name=\"&e6;&e6;&e6;&e6;\">";
    while (hostile.size() + 16 < WEB_XML_VAR_MAX)
        hostile += "<a/>";
    hostile += "</cmd>";
    const int32_t before = memalloctimes;
    EXPECT_EQ(Request(hostile), memory);
    // A handler's reply that does not fit is no success, though the handler says so.
    const XML_HANDLER_ROW row{Xml_keyword_code("read_status"), Rows_past_the_bound};
    ASSERT_EQ(Xml_install_handlers(&row, 1), 1);
    EXPECT_EQ(Request("<cmd action=\"read_status\"/>"), memory);
    EXPECT_EQ(memalloctimes, before);
    EXPECT_EQ(in_xml_request, 0);
    // The next request is answered as ever.
    EXPECT_EQ(Body_of(Request("<cmd action=\"read_webversion\"/>")),
              DECL + "<resp action=\"read_webversion\" error=\"0\"><operation>Success</operation>"
                     "<version>9</version><timestamp></timestamp></resp>");
}

TEST_F(XmlRequest, TheTraceGoesOnlyToAWatchedDebuggerOutput)
{
    // A running program writes nothing per request on standard error.
    testing::internal::CaptureStderr();
    for (int k = 0; k < 3; ++k)
        Request("<cmd action=\"read_webversion\"/>");
    Request("<cmd action=\"read_webversion\" foo=\"1\"/>");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Watched, each request leaves its trace line, after the lines of the numbers it read (the
    // request context's formats, here absent).
    Host_set_debug_stream(stderr);
    testing::internal::CaptureStderr();
    Request("<cmd action=\"read_webversion\"/>");
    Request("<cmd action=\"read_webversion\" foo=\"1\"/>");
    const std::string formats = "Web request read_webversion: number time_format absent\n"
                                "Web request read_webversion: number date_format absent\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              formats + "This is the ---ENDING--- of get_xml_data: Memory allocated: 0\n" + formats +
                  "This is the ERROR-ENDING--- of get_xml_data: Memory allocated: 0\n");
}

TEST_F(XmlRequest, NotFoundIsStatus404)
{
    WEB_CONN conn{};
    Web_not_found(&conn);
    const std::string body = "Oops. File not found! This is a custom error handler.";
    EXPECT_EQ(std::string(conn.out, conn.out_len),
              "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    Web_conn_release(&conn);
}

TEST_F(XmlRequest, DeclaredDefaultsFollowTheRootsNewName)
{
    // The root is renamed resp before its attributes are read and written: a default declared
    // for cmd no longer applies, one declared for resp does.
    const std::string pad = "<pad>" + std::string(3000, 'p') + "</pad>";
    const std::string for_cmd = "<!DOCTYPE cmd [<!ATTLIST cmd compress CDATA \"0\">]>"
                                "<cmd action=\"read_webversion\">" + pad + "</cmd>";
    const std::string packed = Request(for_cmd);
    EXPECT_EQ(Headers_of(packed).rfind(GZIP, 0), 0u);
    EXPECT_EQ(Gunzip(Body_of(packed)).find("compress"), std::string::npos);

    const std::string for_resp = "<!DOCTYPE cmd [<!ATTLIST resp compress CDATA \"0\">]>"
                                 "<cmd action=\"read_webversion\">" + pad + "</cmd>";
    const std::string plain = Request(for_resp);
    EXPECT_EQ(Headers_of(plain).rfind(PLAIN, 0), 0u);
    EXPECT_NE(Body_of(plain).find("<resp action=\"read_webversion\" error=\"0\" compress=\"0\">"),
              std::string::npos);
}

TEST_F(XmlRequest, ChangesAndLogInsAreNotTakenByGet)
{
    // Whatever page sent it, a GET changes nothing and logs nobody in: the request is refused
    // before its handler runs (its codes are never looked at).  Reads are answered by GET.
    auto by_get = [](const std::string& xml) {
        WEB_CONN conn{};
        conn.xml = xml.data();
        conn.xml_len = xml.size();
        conn.by_get = true;
        get_xml_data(&conn);
        std::string out(conn.out ? conn.out : "", conn.out_len);
        Web_conn_release(&conn);
        return out;
    };
    for (const char* xml : {"<cmd action=\"write_unit\" acct=\"3\" auth=\"12345\"/>",
                            "<cmd action=\"set_store_time\"/>", "<cmd action=\"getauth\" acct=\"3\" auth=\"1\"/>",
                            "<cmd action=\"write_list\"/>", "<cmd action=\"delete_files\"/>"})
        EXPECT_EQ(by_get(xml), Error_reply(XE_POST_ONLY, "Error: Send Changes by POST, Not by GET")) << xml;
    EXPECT_EQ(by_get("<cmd action=\"read_webversion\"/>").find("error=\"70\""), std::string::npos);
    EXPECT_EQ(Request("<cmd action=\"getauth\" acct=\"3\" auth=\"1\"/>").find("error=\"70\""), std::string::npos);
}
