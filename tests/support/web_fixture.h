// A real HTTP client on the loopback for the suites that drive the web server in this process:
// raw exchanges, GET and form POST of "/html/xml.cgi", and the serving loop that lets this thread
// take each request over while a client thread waits for its answer, as the program's main loop
// does.
#pragma once
#include <functional>
#include <string>

// The XML declaration every XML reply begins with.
inline const std::string XML_DECL = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// A test that gets no answer in this time fails instead of hanging.
constexpr int WEB_GIVE_UP_MS = 60000;

// A connection to the loopback port, -1 when refused; from a loopback address of the client's
// choice (127.0.0.2, ...) when `source` names one.
int Connect(int port, const char* source = nullptr);
// One exchange: the raw request out, everything up to the server's close back.
std::string Exchange(int port, const std::string& request, const char* source = nullptr);
// Form encoding of a text (letters, digits and "-_." as they are).
std::string Url_encode(const std::string& s);
// GET of a target, and POST of a form to "/html/xml.cgi".
std::string Get(int port, const std::string& target);
std::string Post_form(int port, const std::string& form);
// Runs the client on a thread of its own while this thread serves: it waits for a hand-over or
// for the client's end and runs what was handed over.
void Serve_while(const std::function<void()>& client);
