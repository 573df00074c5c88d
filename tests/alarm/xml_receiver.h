// A receiving server for XML alarm records on the loopback address, for the suites that send
// real records over TCP: it accepts connections, reads what arrives, parses every complete record
// with a strict XML reader (well-formedness, entity references, UTF-8) and answers each record
// the way the test asks.  It runs inside the program's waits (the host's wait hook) and when a
// test polls it, never on a thread of its own, so that every exchange is deterministic under the
// virtual clock.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/host_pump.h"

// One element of a parsed document: its name, attributes, text and children.
struct XML_ELEMENT {
    std::string name;
    std::map<std::string, std::string> attrs;
    std::string text;
    std::vector<XML_ELEMENT> children;

    const XML_ELEMENT* Child(const std::string& n) const
    {
        for (const XML_ELEMENT& c : children)
            if (c.name == n)
                return &c;
        return nullptr;
    }
    std::string Text(const std::string& n) const
    {
        const XML_ELEMENT* c = Child(n);
        return c ? c->text : std::string("<missing " + n + ">");
    }
};

// A strict reader of one document without declaration: elements, attributes in double or single
// quotes, the five named entities and character references; anything else (a raw "<" or "&" in
// text, an unclosed or crossed element, text after the root, bytes that are not UTF-8 or control
// characters XML forbids) is an error.
class STRICT_XML {
public:
    bool Parse(const std::string& doc, XML_ELEMENT* root, std::string* error)
    {
        s_ = doc;
        i_ = 0;
        if (!Valid_utf8()) {
            *error = "not UTF-8 or a forbidden control character";
            return false;
        }
        if (!Element(root, error))
            return false;
        if (i_ != s_.size()) {
            *error = "bytes after the root element";
            return false;
        }
        return true;
    }

private:
    std::string s_;
    size_t i_ = 0;

    bool Valid_utf8() const
    {
        for (size_t i = 0; i < s_.size();) {
            const uint8_t b = static_cast<uint8_t>(s_[i]);
            size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
            if (n == 0 || i + n > s_.size())
                return false;
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
                return false;
            for (size_t j = 1; j < n; ++j)
                if ((static_cast<uint8_t>(s_[i + j]) & 0xC0) != 0x80)
                    return false;
            i += n;
        }
        return true;
    }
    static bool Name_char(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
    }
    bool Name(std::string* out)
    {
        const size_t start = i_;
        while (i_ < s_.size() && Name_char(s_[i_]))
            ++i_;
        *out = s_.substr(start, i_ - start);
        return !out->empty() && !std::isdigit(static_cast<unsigned char>((*out)[0]));
    }
    void Blanks()
    {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }
    // Text up to stop, entities decoded.
    bool Chars(char stop, std::string* out, std::string* error)
    {
        while (i_ < s_.size() && s_[i_] != stop) {
            const char c = s_[i_];
            if (c == '<') {
                *error = "raw < in text";
                return false;
            }
            if (c != '&') {
                out->push_back(c);
                ++i_;
                continue;
            }
            const size_t semi = s_.find(';', i_);
            if (semi == std::string::npos) {
                *error = "unterminated reference";
                return false;
            }
            const std::string ref = s_.substr(i_ + 1, semi - i_ - 1);
            static const std::map<std::string, char> named = {
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            if (named.count(ref)) {
                out->push_back(named.at(ref));
            } else if (ref.size() > 1 && ref[0] == '#') {
                const long code = ref[1] == 'x' ? std::strtol(ref.c_str() + 2, nullptr, 16) : std::strtol(ref.c_str() + 1, nullptr, 10);
                if (code <= 0 || code > 0x7F) {
                    *error = "character reference outside ASCII";
                    return false;
                }
                out->push_back(static_cast<char>(code));
            } else {
                *error = "unknown entity &" + ref + ";";
                return false;
            }
            i_ = semi + 1;
        }
        return true;
    }
    bool Element(XML_ELEMENT* e, std::string* error)
    {
        if (i_ >= s_.size() || s_[i_] != '<') {
            *error = "no element";
            return false;
        }
        ++i_;
        if (!Name(&e->name)) {
            *error = "bad element name";
            return false;
        }
        while (true) {
            Blanks();
            if (i_ >= s_.size()) {
                *error = "unterminated tag";
                return false;
            }
            if (s_.compare(i_, 2, "/>") == 0) {
                i_ += 2;
                return true;
            }
            if (s_[i_] == '>') {
                ++i_;
                break;
            }
            std::string an, av;
            if (!Name(&an) || i_ >= s_.size() || s_[i_] != '=') {
                *error = "bad attribute in " + e->name;
                return false;
            }
            ++i_;
            const char q = i_ < s_.size() ? s_[i_] : 0;
            if (q != '"' && q != '\'') {
                *error = "unquoted attribute";
                return false;
            }
            ++i_;
            if (!Chars(q, &av, error))
                return false;
            if (i_ >= s_.size()) {
                *error = "unterminated attribute";
                return false;
            }
            ++i_;
            if (e->attrs.count(an)) {
                *error = "duplicate attribute";
                return false;
            }
            e->attrs[an] = av;
        }
        while (true) {
            if (!Chars('<', &e->text, error))
                return false;
            if (i_ >= s_.size()) {
                *error = "unclosed " + e->name;
                return false;
            }
            if (s_.compare(i_, 2, "</") == 0) {
                i_ += 2;
                std::string n;
                if (!Name(&n) || n != e->name || i_ >= s_.size() || s_[i_] != '>') {
                    *error = "crossed end tag of " + e->name;
                    return false;
                }
                ++i_;
                return true;
            }
            e->children.emplace_back();
            if (!Element(&e->children.back(), error))
                return false;
        }
    }
};

// The server.
class XML_RECEIVER {
public:
    // What the server answers to a record: bytes to send (empty: nothing).
    std::function<std::string(const XML_ELEMENT&)> answer = [](const XML_ELEMENT& r) {
        return "<ack ref=\"" + r.Text("ref") + "\"/>";
    };
    std::vector<XML_ELEMENT> records;
    std::vector<std::string> raw;
    std::vector<std::string> errors;
    int connections = 0;

    // A receiver that listens at once; with `up` false its port is taken but nothing listens on it
    // (a connection is refused) until Up().
    explicit XML_RECEIVER(int backlog = 8, bool up = true) : backlog_(backlog)
    {
        Bind(0);
        if (up)
            Up();
    }
    ~XML_RECEIVER()
    {
        for (CONN& c : conns_)
            ::close(c.fd);
        ::close(listen_);
    }
    XML_RECEIVER(const XML_RECEIVER&) = delete;
    XML_RECEIVER& operator=(const XML_RECEIVER&) = delete;

    uint16_t port = 0;

    // Takes connections and bytes that have arrived; answers every complete record.
    void Poll()
    {
        for (int fd; (fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
            conns_.push_back({fd, ""});
            ++connections;
        }
        for (CONN& c : conns_) {
            char buf[4096];
            for (ssize_t n; (n = ::recv(c.fd, buf, sizeof buf, 0)) > 0;)
                c.in.append(buf, static_cast<size_t>(n));
            for (size_t end; (end = c.in.find("</alarm>")) != std::string::npos;) {
                const std::string doc = c.in.substr(0, end + 8);
                c.in.erase(0, end + 8);
                raw.push_back(doc);
                XML_ELEMENT root;
                std::string error;
                if (!STRICT_XML().Parse(doc, &root, &error)) {
                    errors.push_back(error);
                    continue;
                }
                records.push_back(root);
                Send(c.fd, answer(root));
            }
        }
    }
    // The server comes up: connections are accepted from now on.
    void Up() { ::listen(listen_, backlog_); }
    // The server goes down: its connections are dropped and a new connection is refused; the port
    // stays its own.
    void Down()
    {
        for (CONN& c : conns_)
            ::close(c.fd);
        conns_.clear();
        ::close(listen_);
        Bind(port);
    }

    // Sends bytes on the newest connection.
    void Send_last(const std::string& bytes)
    {
        if (!conns_.empty())
            Send(conns_.back().fd, bytes);
    }

private:
    struct CONN {
        int fd;
        std::string in;
    };
    int listen_ = -1;
    int backlog_ = 8;
    std::vector<CONN> conns_;

    // A socket bound to the port on the loopback address (0: a free port), not yet listening.
    void Bind(uint16_t at)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int on = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(at);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }

    static void Send(int fd, const std::string& bytes)
    {
        if (!bytes.empty())
            (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
};

// The receivers the program's waits poll.
inline std::vector<XML_RECEIVER*>& Polled_receivers()
{
    static std::vector<XML_RECEIVER*> list;
    return list;
}
inline void Poll_receivers()
{
    for (XML_RECEIVER* r : Polled_receivers())
        r->Poll();
}
