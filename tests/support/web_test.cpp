/*
 * Drives the request cycle in this process, without a socket, and takes its replies apart.
 * Request_reply hands a connection holding the XML to get_xml_data and copies the raw reply;
 * Reply_xml cuts off the headers and inflates the body where needed, and Listitems_of turns the
 * document into rows. The fixture's SetUp prepares the database and request state these calls work
 * on.
 */
#include "tests/support/web_test.h"

#include "http/webconn.h"
#include "http/webstart.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

void WebTest::SetUp()
{
    QzDbTest::SetUp();
    Xml_keywords_init();
    Xml_request_reset();
    char dir[] = "/tmp/qz_web_XXXXXX";
    root = mkdtemp(dir);
    std::filesystem::create_directories(root + "/html");
    std::snprintf(web_root_dir, sizeof web_root_dir, "%s", root.c_str());
}

void WebTest::TearDown()
{
    std::filesystem::remove_all(root);
    QzDbTest::TearDown();
}

std::string Request_reply(const std::string& xml)
{
    WEB_CONN conn{};
    conn.xml = xml.data();
    conn.xml_len = xml.size();
    get_xml_data(&conn);
    // Copied by length, as a compressed body may hold zero bytes, and before the connection is
    // released.
    std::string out(conn.out ? conn.out : "", conn.out_len);
    Web_conn_release(&conn);
    return out;
}

std::string Reply_xml(const std::string& reply)
{
    const std::string body = Body_of(reply);
    // A body that does not start with an XML declaration is taken as gzip, so an empty or
    // plain-text one comes back as "<bad gzip>".
    return body.rfind("<?xml", 0) == 0 ? body : Gunzip(body);
}

std::string Request_xml(const std::string& xml) { return Reply_xml(Request_reply(xml)); }

std::vector<LISTITEM> Listitems_of(const std::string& body)
{
    std::vector<LISTITEM> rows;
    static const std::regex item("<listitem ([^>]*?)/?>");
    static const std::regex attr("(\\w+)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), item); it != std::sregex_iterator(); ++it) {
        // A named copy, because the attribute iterator keeps referring to the text it searches.
        const std::string text = (*it)[1];
        LISTITEM row;
        for (auto a = std::sregex_iterator(text.begin(), text.end(), attr); a != std::sregex_iterator(); ++a)
            row[(*a)[1]] = (*a)[2];
        rows.push_back(row);
    }
    return rows;
}

std::string WebTest::Request(const std::string& xml) { return Request_reply(xml); }

std::string WebTest::Request_none()
{
    // xml stays null here, whereas Request("") passes a non-null pointer with length 0.
    WEB_CONN conn{};
    get_xml_data(&conn);
    std::string out(conn.out ? conn.out : "", conn.out_len);
    Web_conn_release(&conn);
    return out;
}

void WebTest::Write_version_file(const char* text)
{
    const std::string path = root + "/html/webver.xml";
    if (!text) {
        std::remove(path.c_str());
        return;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(text, f);
    std::fclose(f);
}

std::string Body_of(const std::string& reply)
{
    const size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? "" : reply.substr(at + 4);
}

std::string Headers_of(const std::string& reply)
{
    const size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? reply : reply.substr(0, at + 4);
}

std::string Gunzip(const std::string& data)
{
    z_stream zs{};
    // 31 is 15 + 16: the largest window plus a gzip wrapper, so a bare zlib stream is refused.
    if (inflateInit2(&zs, 31) != Z_OK)
        return "<bad gzip>";
    std::string out;
    char buf[65536];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    int z;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        // Z_OK asks for another pass with an emptied buffer. A truncated stream runs out of input
        // with Z_BUF_ERROR, and the part already inflated is dropped for "<bad gzip>".
        z = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
    } while (z == Z_OK);
    inflateEnd(&zs);
    return z == Z_STREAM_END ? out : "<bad gzip>";
}
