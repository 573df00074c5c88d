// Shared set-up of the web suites: a database at its defaults, the keyword table sorted, the
// request state cleared, a scratch web root, and a way to run one request through the cycle.
#pragma once
#include "tests/support/db_fixture.h"

#include <map>
#include <string>
#include <vector>

class WebTest : public QzDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the request cycle with the variable "xml" (none: the request has no variable);
    // returns every byte of the reply.
    static std::string Request(const std::string& xml);
    static std::string Request_none();
    // Writes html/webver.xml in the scratch web root (none: removes it).
    void Write_version_file(const char* text);

    std::string root;   // the scratch web root (web_root_dir)
};

// The body of a reply (after the blank line of the headers).
std::string Body_of(const std::string& reply);
// The headers of a reply, with the blank line.
std::string Headers_of(const std::string& reply);
// A gzip stream inflated; "<bad gzip>" when it is not one.
std::string Gunzip(const std::string& data);
// Runs the request cycle with the variable "xml"; returns every byte of the reply.
std::string Request_reply(const std::string& xml);
// The XML document of a reply: its body, inflated when it came compressed.
std::string Reply_xml(const std::string& reply);
// Request_reply's document.
std::string Request_xml(const std::string& xml);
// The rows (<listitem .../>) of a read_list document, each as its attributes by name.
using LISTITEM = std::map<std::string, std::string>;
std::vector<LISTITEM> Listitems_of(const std::string& body);
