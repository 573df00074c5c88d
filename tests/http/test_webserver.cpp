// The server with real sockets in this process: client threads send requests, this thread is
// the main thread that takes each request over, as the program's main loop does.
#include "tests/support/web_test.h"
#include "tests/support/web_fixture.h"

#include "http/web_server.h"
#include "http/webstart.h"
#include "host/host_net.h"
#include "host/host_paths.h"
#include "host/host_xthread.h"
#include "kernel/util.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
// Tests the web server over real sockets: what it answers to XML requests and plain files, what it
// refuses, and how it copes with slow or many clients. The WebServer tests share one server,
// folder and port for the whole suite, so a file written by one test is still there for the next,
// except webver.xml, which is removed before each. Requests that the main thread must take over
// run inside Serve_while; the slow-client tests do without it. TRICKLE plays the slow clients
// while Read_to_close times an ordinary one. The WebStart tests start their own servers through
// Web_start and check the reported port.
const std::string& DECL = XML_DECL;
constexpr int GIVE_UP_MS = WEB_GIVE_UP_MS;

// Reads everything the connection gives until the server closes it or `give_up_ms` pass; the
// time it took in *took_ms.
std::string Read_to_close(int fd, int give_up_ms, long* took_ms = nullptr)
{
    // A steady clock, so a change of the system's time cannot stretch or cut the limit.
    const auto t0 = std::chrono::steady_clock::now();
    std::string reply;
    char buf[65536];
    for (;;) {
        const long spent = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - t0).count());
        // The limit covers the whole reply, not each wait: with 1000 ms allowed and 300 ms spent,
        // the next poll waits at most 700 ms. Reaching it is not reported apart; the caller gets
        // the text that came so far and a time of about the full limit.
        if (spent >= give_up_ms)
            break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(give_up_ms - spent)) <= 0)
            break;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        // Zero means the server closed its side, below zero an error such as a reset; both end the
        // reply.
        if (n <= 0)
            break;
        reply.append(buf, static_cast<size_t>(n));
    }
    if (took_ms)
        *took_ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - t0).count());
    return reply;
}

// Clients that send their request one byte at a time and never finish it: each open connection
// gets its next byte every `step_ms` until the server closes it.
struct TRICKLE {
    // Filled by Start before the runner begins and left alone until the destructor has joined it,
    // so both threads can read it without a lock. A connection that failed stays in as a negative
    // value, which keeps the indexes in step with closed_after_ms.
    std::vector<int> fds;
    // Atomic because the runner writes the times while the test is reading them.
    std::vector<std::atomic<long>> closed_after_ms;   // -1 while open
    std::thread runner;
    std::atomic<bool> stop{false};

    // Opens the connections before it returns, so they are ahead of any request the test sends
    // afterwards; one thread then feeds them. The request must not be empty, since its size is the
    // divisor that wraps the position, and must hold no blank line, which would complete the head.
    // Call it once per object: assigning to a thread that is still running ends the program.
    void Start(int port, int count, const std::string& request, int step_ms)
    {
        for (int k = 0; k < count; ++k)
            fds.push_back(Connect(port));
        // Atomics can be neither copied nor moved, so the vector cannot be resized; a new one of
        // the right size is moved in whole.
        closed_after_ms = std::vector<std::atomic<long>>(fds.size());
        // A failed connect counts as closed after 0 ms: the runner passes over it, and a test that
        // expects a minimum time open fails on it.
        for (size_t k = 0; k < fds.size(); ++k)
            closed_after_ms[k] = fds[k] < 0 ? 0 : -1;
        runner = std::thread([this, request, step_ms] {
            const auto t0 = std::chrono::steady_clock::now();
            // In one round each open connection gets the same byte. After the last byte the
            // position wraps to the first, so the text just runs on inside the unfinished header.
            for (size_t at = 0; !stop; at = (at + 1) % request.size()) {
                bool any = false;
                for (size_t k = 0; k < fds.size(); ++k) {
                    if (fds[k] < 0 || closed_after_ms[k] >= 0)
                        continue;
                    pollfd p{fds[k], POLLIN, 0};
                    // Readable means a reply or the server's close, and either counts as the end;
                    // nothing is read here. A send on a broken connection fails too, and
                    // MSG_NOSIGNAL makes that an error return instead of a SIGPIPE that would end
                    // the test program.
                    const bool ended = poll(&p, 1, 0) > 0 ||
                                       send(fds[k], &request[at], 1, MSG_NOSIGNAL) != 1;
                    if (ended)
                        closed_after_ms[k] = static_cast<long>(
                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - t0).count());
                    else
                        any = true;
                }
                if (!any)
                    break;
                // poll ignores a negative descriptor, so this is a plain sleep of step_ms.
                pollfd none{-1, 0, 0};
                poll(&none, 1, step_ms);   // the pace of a slow client
            }
        });
    }
    ~TRICKLE()
    {
        // The runner has to be joined before the descriptors are closed: a freed number could go
        // to a new connection, and the runner would send its bytes into that one. The join takes
        // about one step, because stop is looked at once a round.
        stop = true;
        if (runner.joinable())
            runner.join();
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
};

// The server is given root_dir/html as its folder, so the two secret.txt files lie one and two
// levels above what it may serve. A reply that contains SECRET therefore shows that a request got
// out.
class WebServer : public WebTest {
protected:
    // One server for the suite (starting and stopping civetweb's threads takes a while), with a
    // short request-read time so that slow clients are dropped quickly.
    static constexpr uint32_t READ_MS = 400;
    // The slow-client test counts on this number: half of it, 8 connections, leaves workers free,
    // and twice it, 32, keeps them all busy.
    static constexpr int WORKERS = 16;

    static void SetUpTestSuite()
    {
        char dir[] = "/tmp/qz_webserver_XXXXXX";
        suite_dir = mkdtemp(dir);
        root_dir = suite_dir + "/site";
        std::filesystem::create_directories(root_dir + "/html/sub");
        Write(root_dir + "/html/index.htm", "<html>index page</html>");
        Write(root_dir + "/secret.txt", "SECRET beside the web folder");
        Write(suite_dir + "/secret.txt", "SECRET");
        // The script libraries' folder, beside the site as the system's is.
        library_dir = suite_dir + "/javascript";
        std::filesystem::create_directories(library_dir + "/chart");
        Write(library_dir + "/chart/chart.js", "var chart = 1;");
        Host_xthread_open();
        const std::string folder = root_dir + "/html";
        // Port "0" lets the system pick a free one, so the real number has to be read back with
        // Web_server_port. The config holds bare pointers, which is why the folder is a named
        // string that lives past the start call.
        WEB_SERVER_CONFIG config{folder.c_str(), WEB_LOOPBACK_ADDRESS, "0", READ_MS, WORKERS};
        config.library_folder = library_dir.c_str();
        server = Web_server_start(config);
        port = Web_server_port(server);
    }
    static void TearDownTestSuite()
    {
        Host_xthread_close();   // a worker still waiting gives up
        Web_server_stop(server);
        // Opened again so that tests running later in this process do not find it closed.
        Host_xthread_open();
        std::filesystem::remove_all(suite_dir);
    }
    void SetUp() override
    {
        WebTest::SetUp();
        // A server that failed to start in SetUpTestSuite is reported here by each test, before
        // any of them tries to connect.
        ASSERT_NE(server, nullptr);
        ASSERT_GT(port, 0);
        std::snprintf(web_root_dir, sizeof web_root_dir, "%s", root_dir.c_str());
        // Tests that need this file write their own, with versions such as 3.1.0, 1 and 7; one
        // left behind would answer for another test.
        std::remove((root_dir + "/html/webver.xml").c_str());
    }
    // Replaces an earlier file of the same name; the folder must exist already. Binary mode keeps
    // the bytes as given, which the tests that compare whole bodies need.
    static void Write(const std::string& path, const std::string& text)
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Fetches an address while this thread goes on serving. Calling Get directly would block this
    // thread, and an XML request would then find nobody to take it over.
    std::string Served_get(const std::string& target)
    {
        std::string r;
        Serve_while([&] { r = Get(port, target); });
        return r;
    }

    static std::string suite_dir;
    static std::string root_dir;
    static std::string library_dir;
    static WEB_SERVER* server;
    static int port;
};
std::string WebServer::suite_dir;
std::string WebServer::root_dir;
std::string WebServer::library_dir;
WEB_SERVER* WebServer::server = nullptr;
int WebServer::port = 0;

// The first line of a reply.
std::string Status_of(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }
}

TEST_F(WebServer, XmlRequestByGetAndByPost)
{
    // The webversion attribute of this file comes back as the version element of the reply, and
    // timestamp under its own name.
    Write(root_dir + "/html/webver.xml", "<w webversion=\"3.1.0\" timestamp=\"today\"/>");
    const std::string body = DECL + "<resp action=\"read_webversion\" error=\"0\"><operation>Success"
                                    "</operation><version>3.1.0</version><timestamp>today</timestamp></resp>";
    // The whole reply is compared, so the order of the headers and the space after the length are
    // fixed here too. The length counts the XML declaration as part of the body.
    const std::string want = "HTTP/1.1 200 OK\r\nConnection: close\r\nServer: Windows Web Server\r\n"
                             "Content-Length: " + std::to_string(body.size()) + " \r\n\r\n" + body;
    const std::string xml = "xml=" + Url_encode("<cmd action=\"read_webversion\"/>");
    EXPECT_EQ(Served_get("/html/xml.cgi?" + xml), want);
    std::string posted;
    // The variable stands second in the form, so it has to be found by its name and not by its
    // place.
    Serve_while([&] { posted = Post_form(port, "other=1&" + xml); });
    EXPECT_EQ(posted, want);
    // No variable, or an empty one: error 4, by GET and by POST.
    const std::string no_input = DECL + "<resp error=\"4\">Error in CGI Input</resp>";
    const std::string refused = "HTTP/1.1 200 OK\r\nConnection: close\r\nServer: Windows Web Server\r\n"
                                "Content-Length: " + std::to_string(no_input.size()) + " \r\n\r\n" + no_input;
    EXPECT_EQ(Served_get("/html/xml.cgi"), refused);
    EXPECT_EQ(Served_get("/html/xml.cgi?xml="), refused);
    EXPECT_EQ(Served_get("/html/xml.cgi?other=1"), refused);
    Serve_while([&] { posted = Post_form(port, "other=1"); });
    EXPECT_EQ(posted, refused);
    // Only the address itself is the request entry.
    EXPECT_EQ(Served_get("/html/xml.cgi/more?" + xml).rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
}

// A form posted whole with its head is, once the head is read, mostly held by the library, which
// gives such bytes one per read while the socket is empty.  A look at the socket before each of
// those reads made a system call per byte: tens of thousands for a large form.  The same request
// by GET, whose bytes are all in the head, is the yardstick: the form costs about as much system
// time, not that and a call per byte.
TEST_F(WebServer, AFormThatCameWholeIsTakenWithoutACallPerByte)
{
    constexpr int REQUESTS = 8;
    constexpr size_t PAD = 60000;                  // its form nearly fills the head's buffer
    // Eight forms of 60000 bytes make 480000 bytes, so a call per byte would have to cost about
    // half a microsecond or less to stay under this limit.
    constexpr long EXTRA_SYSTEM_US_MAX = 250000;   // for all the requests together
    const std::string xml = "xml=" + Url_encode("<cmd action=\"read_webversion\" compress=\"0\"><p>" +
                                                std::string(PAD, 'p') + "</p></cmd>");
    // Keeps 200 bytes of the 65536 for the request line and the headers. The padding is a letter
    // that needs no escaping, so encoding adds only the little that the markup around it takes.
    ASSERT_LT(xml.size() + 200, static_cast<size_t>(65536));
    // Gives the system time that REQUESTS rounds cost the whole process, client threads included.
    // That is why a single figure says little and the GET run is needed: it carries the same
    // client and socket costs.
    const auto system_us = [&](const std::function<std::string()>& ask) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        for (int k = 0; k < REQUESTS; ++k) {
            std::string reply;
            Serve_while([&] { reply = ask(); });
            EXPECT_EQ(Status_of(reply), "HTTP/1.1 200 OK") << reply.substr(0, 200);
        }
        getrusage(RUSAGE_SELF, &after);
        // The microsecond difference may be negative and still add up: from 1.9 s to 2.1 s gives
        // 1000000 + (100000 - 900000) = 200000.
        return (after.ru_stime.tv_sec - before.ru_stime.tv_sec) * 1000000L +
               (after.ru_stime.tv_usec - before.ru_stime.tv_usec);
    };
    const long by_get = system_us([&] { return Get(port, "/html/xml.cgi?" + xml); });
    const long by_post = system_us([&] { return Post_form(port, xml); });
    EXPECT_LT(by_post, by_get + EXTRA_SYSTEM_US_MAX) << "GET " << by_get << " us, POST " << by_post << " us";
}

TEST_F(WebServer, ARequestTheMainThreadRefusesIsAnsweredBusy)
{
    // The main thread is held where no request may start (a dialog in the middle of firmware
    // work): the waiting request is answered at once, and the next one is served again.
    const std::string xml = "xml=" + Url_encode("<cmd action=\"read_webversion\"/>");
    std::string reply;
    // A thread of its own instead of Serve_while, because here the request must stay waiting and
    // not be served.
    std::thread client([&] { reply = Get(port, "/html/xml.cgi?" + xml); });
    for (int waited = 0; Host_xthread_waiting() == 0 && waited < GIVE_UP_MS; waited += 10) {
        // Waits for the request to arrive, looking again at least every 10 ms. The wake has to be
        // cleared each round, or the descriptor would stay readable and the loop would use up its
        // rounds without waiting.
        pollfd p{Host_xthread_wake_fd(), POLLIN, 0};
        poll(&p, 1, 10);
        Host_xthread_clear_wake();
    }
    // The result must be 1, for the one request that is waiting.
    EXPECT_EQ(Host_xthread_refuse_waiting(), 1);
    // The client thread writes reply, so it may be read only after the join.
    client.join();
    EXPECT_EQ(reply, "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 0\r\n"
                     "Connection: close\r\n\r\n");
    EXPECT_EQ(Status_of(Served_get("/html/xml.cgi?" + xml)), "HTTP/1.1 200 OK");
}

TEST_F(WebServer, OversizedVariableIsRefused)
{
    // The padding alone is as long as the limit, so the markup around it takes the variable over.
    const std::string big = "xml=" + Url_encode("<cmd action=\"read_webversion\"><p>" +
                                                std::string(WEB_XML_VAR_MAX, 'p') + "</p></cmd>");
    std::string reply;
    Serve_while([&] { reply = Post_form(port, big); });
    EXPECT_NE(reply.find("<resp error=\"13\">Error in CGI input, too long</resp>"), std::string::npos)
        << reply.substr(0, 200);
    // Just under the limit it is taken.
    const std::string fits = "<cmd action=\"read_webversion\" compress=\"0\"><p>" +
                             std::string(WEB_XML_VAR_MAX - 100, 'p') + "</p></cmd>";
    // The markup is 56 characters, so before encoding the variable is 56 + WEB_XML_VAR_MAX - 100,
    // which is 44 under the limit.
    Serve_while([&] { reply = Post_form(port, "xml=" + Url_encode(fits)); });
    EXPECT_NE(reply.find("error=\"0\""), std::string::npos) << reply.substr(0, 200);
}

TEST_F(WebServer, StaticFilesStayInsideTheRoot)
{
    EXPECT_NE(Served_get("/").find("<html>index page</html>"), std::string::npos);
    const std::string missing = Served_get("/html/missing.htm");
    EXPECT_EQ(missing.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << missing;
    EXPECT_NE(missing.find("\r\n\r\nOops. File not found! This is a custom error handler."),
              std::string::npos);
    // suite_dir starts with a slash itself, so this address begins with two: a full path on the
    // disk, offered as if it were under the root.
    const std::string absolute = "/" + suite_dir + "/secret.txt";
    // The climbs come plain, percent-encoded in either case (%2e is a dot, %2f a slash), with a
    // backslash and with doubled slashes. The last few need no trick: the file is really there
    // beside the html folder, and it must be out of reach even by its direct name.
    const std::string escapes[] = {
        "/../secret.txt", "/html/../../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
        "/html/..%2f..%2fsecret.txt", "/html/%2e%2e/%2e%2e/secret.txt", "//secret.txt",
        "/..\\secret.txt", "/html/sub/../../../secret.txt", absolute, "/secret.txt",
        "/site/secret.txt", "/html/../secret.txt",
    };
    for (const std::string& target : escapes) {
        const std::string r = Served_get(target);
        EXPECT_EQ(r.find("SECRET"), std::string::npos) << target;
        // The text alone would not be enough: a 200 reply with other content would also mean that
        // the address was accepted.
        EXPECT_EQ(r.rfind("HTTP/1.1 200", 0), std::string::npos) << target << ": " << r.substr(0, 80);
    }
    // Folders are never listed.
    for (const char* dir : {"/html/", "/html/sub/", "/html"}) {
        const std::string r = Served_get(dir);
        // The quote after the name matches a link in a listing. The index page's own text does not
        // contain it, so answering with that page passes.
        EXPECT_EQ(r.find("index.htm\""), std::string::npos) << dir;
        EXPECT_EQ(r.find("Index of"), std::string::npos) << dir;
    }
}

TEST_F(WebServer, TheIconIsTheWebFoldersIcon)
{
    // Every browser asks for /favicon.ico: without an icon in the web folder it is not found,
    // with one it is served as the image it is.
    EXPECT_EQ(Status_of(Served_get("/favicon.ico")), "HTTP/1.1 404 Not Found");
    const std::string icon = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    // Has to come after the first request, which expects no icon. The file then stays in the
    // folder for the rest of the suite.
    Write(root_dir + "/html/favicon.svg", icon);
    const std::string r = Served_get("/favicon.ico");
    EXPECT_EQ(Status_of(r), "HTTP/1.1 200 OK");
    // The type follows the svg file that is sent, not the .ico ending of the address.
    EXPECT_NE(r.find("Content-Type: image/svg+xml"), std::string::npos) << r.substr(0, 200);
    EXPECT_EQ(Body_of(r), icon);
}

TEST_F(WebServer, FilesAreServedAsTheyAreAndNeverRun)
{
    // Scripts and server-side includes in the web folder are plain files: their bytes are sent.
    const struct {
        const char* name;
        const char* text;
    } files[] = {
        {"t.cgi", "#!/bin/sh\nprintf 'Content-Type: text/plain\\n\\nRAN-CGI'\n"},
        {"t.pl", "#!/usr/bin/perl\nprint \"Content-Type: text/plain\\n\\nRAN-PERL\";\n"},
        {"t.php", "<?php echo 'RAN-PHP'; ?>"},
        {"t.shtml", "<!--#exec cmd=\"echo RAN-SSI\" --><!--#include file=\"../../secret.txt\" -->"},
        {"t.shtm", "<!--#exec cmd=\"id\" -->"},
    };
    for (const auto& f : files) {
        const std::string path = root_dir + "/html/" + f.name;
        Write(path, f.text);
        // Made executable so that file rights are not what keeps a script from running.
        chmod(path.c_str(), 0755);
        const std::string r = Served_get(std::string("/html/") + f.name);
        EXPECT_EQ(Status_of(r), "HTTP/1.1 200 OK") << f.name;
        // Equality with the source text is the real proof: the output of a script or an include
        // would replace it.
        EXPECT_EQ(Body_of(r), f.text) << f.name;
        // "uid=" is how the output of the id command begins, which the .shtm file asks for.
        EXPECT_EQ(r.find("uid="), std::string::npos) << f.name;
    }
}

TEST_F(WebServer, MethodsThatWriteAreRefusedAndHeadHasNoBody)
{
    const std::string index = root_dir + "/html/index.htm";
    const std::string created = root_dir + "/html/new.txt";
    const struct {
        const char* request;
        const char* allow;
    } refused[] = {
        {"PUT /html/new.txt HTTP/1.1\r\nHost: localhost\r\nContent-Length: 3\r\n\r\nnew", "GET, HEAD"},
        {"DELETE /html/index.htm HTTP/1.1\r\nHost: localhost\r\n\r\n", "GET, HEAD"},
        {"POST /html/index.htm HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1\r\n\r\nx", "GET, HEAD"},
        {"OPTIONS /html/index.htm HTTP/1.1\r\nHost: localhost\r\n\r\n", "GET, HEAD"},
        {"PATCH /html/index.htm HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1\r\n\r\nx", "GET, HEAD"},
        {"MKCOL /html/dir HTTP/1.1\r\nHost: localhost\r\n\r\n", "GET, HEAD"},
        {"PROPFIND /html/ HTTP/1.1\r\nHost: localhost\r\n\r\n", "GET, HEAD"},
        {"HEAD /html/xml.cgi?xml=%3Ccmd%20action%3D%22read_webversion%22%2F%3E HTTP/1.1\r\nHost: localhost\r\n\r\n",
         "GET, POST"},
        {"PUT /html/xml.cgi HTTP/1.1\r\nHost: localhost\r\nContent-Length: 3\r\n\r\nxml", "GET, POST"},
    };
    for (const auto& c : refused) {
        std::string r;
        // Exchange is given the request text itself, so methods and lengths go out exactly as the
        // table has them.
        Serve_while([&] { r = Exchange(port, c.request); });
        EXPECT_EQ(Status_of(r), "HTTP/1.1 405 Method Not Allowed") << c.request;
        EXPECT_NE(r.find(std::string("\r\nAllow: ") + c.allow + "\r\n"), std::string::npos) << r;
        EXPECT_EQ(Body_of(r), "") << c.request;
    }
    // A 405 could still hide a change on the disk, so the disk is checked: stat fails for the file
    // and the folder that must not have been made, and succeeds for the page that must not have
    // been deleted.
    struct stat st{};
    EXPECT_NE(stat(created.c_str(), &st), 0);
    EXPECT_EQ(stat(index.c_str(), &st), 0);
    EXPECT_NE(stat((root_dir + "/html/dir").c_str(), &st), 0);

    std::string head;
    Serve_while([&] { head = Exchange(port, "HEAD /html/index.htm HTTP/1.1\r\nHost: localhost\r\n\r\n"); });
    EXPECT_EQ(Status_of(head), "HTTP/1.1 200 OK");
    // HEAD names the length the body would have: "<html>index page</html>" is 6 + 10 + 7 = 23
    // bytes.
    EXPECT_NE(head.find("\r\nContent-Length: 23\r\n"), std::string::npos) << head;
    EXPECT_EQ(Body_of(head), "");
    Serve_while([&] { head = Exchange(port, "HEAD /html/missing.htm HTTP/1.1\r\nHost: localhost\r\n\r\n"); });
    EXPECT_EQ(Status_of(head), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(Body_of(head), "");
}

TEST_F(WebServer, NoCrossOriginHeaders)
{
    Write(root_dir + "/html/webver.xml", "<w webversion=\"1\"/>");
    const std::string xml = "xml=" + Url_encode("<cmd action=\"read_webversion\"/>");
    for (const std::string& target : {std::string("/"), std::string("/html/index.htm"),
                                      std::string("/html/webver.xml"), "/html/xml.cgi?" + xml}) {
        std::string r;
        Serve_while([&] {
            // The Origin header matters: a server may send its Access-Control headers only in
            // answer to a request that carries one.
            r = Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: localhost\r\nOrigin: http://elsewhere\r\n\r\n");
        });
        EXPECT_EQ(Status_of(r), "HTTP/1.1 200 OK") << target;
        EXPECT_EQ(Headers_of(r).find("Access-Control"), std::string::npos) << target << ": " << r;
    }
}

TEST_F(WebServer, SymbolicLinksLeadingOutOfTheWebFolderAreRefused)
{
    const std::string html = root_dir + "/html/";
    std::filesystem::create_directories(suite_dir + "/outside");
    Write(suite_dir + "/outside/x.txt", "SECRET outside");
    // Creating a link fails with an exception if the name is taken, so old ones are cleared first.
    // remove takes away the link and not what it points to, and a missing name is no error.
    std::filesystem::remove(html + "out");
    std::filesystem::remove(html + "up.txt");
    std::filesystem::remove(html + "abs.txt");
    std::filesystem::remove(html + "in.txt");
    std::filesystem::remove(html + "insub");
    std::filesystem::create_directory_symlink(suite_dir + "/outside", html + "out");
    // A relative link is followed from the folder it lies in: from html two levels up is
    // suite_dir, where a secret.txt exists. The target is real, so a 404 means refused and not
    // missing.
    std::filesystem::create_symlink("../../secret.txt", html + "up.txt");
    std::filesystem::create_symlink(suite_dir + "/secret.txt", html + "abs.txt");
    std::filesystem::create_symlink("index.htm", html + "in.txt");
    Write(html + "sub/page.htm", "sub page");
    // An absolute link that ends inside the web folder. Together with abs.txt it shows that the
    // place a link leads to decides, not how the link is written.
    std::filesystem::create_directory_symlink(html + "sub", html + "insub");
    for (const char* target : {"/html/out/x.txt", "/html/up.txt", "/html/abs.txt", "/html/out/"}) {
        const std::string r = Served_get(target);
        EXPECT_EQ(Status_of(r), "HTTP/1.1 404 Not Found") << target;
        EXPECT_EQ(r.find("SECRET"), std::string::npos) << target;
    }
    // Links that stay inside the web folder lead where they point.
    EXPECT_EQ(Body_of(Served_get("/html/in.txt")), "<html>index page</html>");
    EXPECT_EQ(Body_of(Served_get("/html/insub/page.htm")), "sub page");
}

TEST_F(WebServer, LibraryFilesAreServedReadOnlyAndStayInsideTheirFolder)
{
    const std::string js = Served_get("/javascript/chart/chart.js");
    EXPECT_EQ(Status_of(js), "HTTP/1.1 200 OK") << js;
    EXPECT_EQ(Body_of(js), "var chart = 1;");
    EXPECT_NE(Headers_of(js).find("javascript"), std::string::npos) << Headers_of(js);

    // Links out of the folder, and links that stay inside it.
    std::filesystem::create_directories(suite_dir + "/outside");
    Write(suite_dir + "/outside/x.txt", "SECRET outside");
    for (const char* name : {"/out", "/up.js", "/abs.js", "/in.js"})
        std::filesystem::remove(library_dir + name);
    std::filesystem::create_directory_symlink(suite_dir + "/outside", library_dir + "/out");
    // One level up from the library folder is suite_dir, so this link and the absolute one below
    // both reach files that exist.
    std::filesystem::create_symlink("../secret.txt", library_dir + "/up.js");
    std::filesystem::create_symlink(root_dir + "/secret.txt", library_dir + "/abs.js");
    std::filesystem::create_symlink("chart/chart.js", library_dir + "/in.js");
    // Here each address must give 404 and not merely fail to show the text. One of them aims at
    // index.htm, which may be served under its own address but not by way of the library's.
    const std::string escapes[] = {
        "/javascript/../secret.txt", "/javascript/%2e%2e/secret.txt", "/javascript/%2E%2E%2Fsecret.txt",
        "/javascript/chart/..%2f..%2fsecret.txt", "/javascript/chart/../../secret.txt",
        "/javascript/..\\secret.txt", "/javascript//secret.txt", "/javascript/out/x.txt", "/javascript/up.js",
        "/javascript/abs.js", "/javascript/../site/html/index.htm",
        "/javascript" + suite_dir + "/secret.txt",
    };
    for (const std::string& target : escapes) {
        const std::string r = Served_get(target);
        EXPECT_EQ(r.find("SECRET"), std::string::npos) << target;
        EXPECT_EQ(Status_of(r), "HTTP/1.1 404 Not Found") << target << ": " << r.substr(0, 80);
    }
    EXPECT_EQ(Body_of(Served_get("/javascript/in.js")), "var chart = 1;");
    // Folders are never listed; nothing is written.
    for (const char* dir : {"/javascript/", "/javascript/chart/", "/javascript", "/javascript/chart"}) {
        const std::string r = Served_get(dir);
        // A listing would name chart.js or the chart folder's content; the second check also rules
        // out an empty page sent with 200.
        EXPECT_EQ(r.find("chart.js"), std::string::npos) << dir;
        EXPECT_EQ(r.rfind("HTTP/1.1 200", 0), std::string::npos) << dir;
    }
    std::string put;
    Serve_while([&] {
        put = Exchange(port, "PUT /javascript/chart/new.js HTTP/1.1\r\nHost: localhost\r\nContent-Length: 3\r\n\r\nnew");
    });
    EXPECT_EQ(Status_of(put), "HTTP/1.1 405 Method Not Allowed");
    EXPECT_FALSE(std::filesystem::exists(library_dir + "/chart/new.js"));
    // A folder that is not there serves nothing.
    const std::string html = root_dir + "/html";
    WEB_SERVER_CONFIG none{html.c_str(), WEB_LOOPBACK_ADDRESS, "0", READ_MS, 2};
    const std::string gone = suite_dir + "/no-such-folder";
    none.library_folder = gone.c_str();
    // The start itself must succeed without the library folder, as only requests under /javascript
    // are affected. This second server runs beside the suite's own, on a port the system picks,
    // and is stopped at the end of the test.
    WEB_SERVER* other = Web_server_start(none);
    ASSERT_NE(other, nullptr);
    const int other_port = Web_server_port(other);
    std::string r;
    Serve_while([&] { r = Get(other_port, "/javascript/chart/chart.js"); });
    EXPECT_EQ(Status_of(r), "HTTP/1.1 404 Not Found");
    Web_server_stop(other);
}

TEST_F(WebServer, ListensOnTheLoopbackAddressOnly)
{
    // Another address of this PC, if it has one, gets no connection.
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    // Stays zero if nothing but loopback is found, and the test is then skipped. With several
    // addresses the last one found is used.
    in_addr other{};
    for (ifaddrs* i = list; i; i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            const in_addr a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
            if ((ntohl(a.s_addr) >> 24) != 127)
                other = a;
        }
    // The list can go now because the address was copied out of it by value.
    freeifaddrs(list);
    if (other.s_addr == 0)
        GTEST_SKIP() << "this PC has no address but loopback";
    const auto reaches = [&](int p) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(p));
        a.sin_addr = other;
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        return ok;
    };
    EXPECT_FALSE(reaches(port));
    // The settings may name every interface.
    const std::string folder = root_dir + "/html";
    // Also the counter-check for the probe: the same address is reached when the server listens on
    // every interface, so the failure above comes from the listening address and not from the
    // network.
    WEB_SERVER* all = Web_server_start(WEB_SERVER_CONFIG{folder.c_str(), "0.0.0.0", "0", READ_MS, 2});
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(reaches(Web_server_port(all)));
    Web_server_stop(all);
}

TEST_F(WebServer, SlowClientsCostOnlyTheirOwnConnections)
{
    // Fewer slow clients than workers: every other request is answered at once.
    {
        TRICKLE slow;
        // Eight clients at one byte every 20 ms send about 20 bytes in the 400 ms read time, not
        // even the whole request line. The block ends their connections before the next part
        // starts.
        slow.Start(port, WORKERS / 2, "GET /html/index.htm HTTP/1.1\r\nHost: localhost\r\nX-Pad: " +
                                          std::string(200, 'p'), 20);
        long took = 0;
        const int fd = Connect(port);
        const std::string req = "GET /html/index.htm HTTP/1.1\r\nHost: localhost\r\n\r\n";
        ASSERT_EQ(send(fd, req.data(), req.size(), MSG_NOSIGNAL), static_cast<ssize_t>(req.size()));
        // This request is not wrapped in Serve_while, so the file has to be answered without the
        // main thread. It does not ask for the connection to be closed either, so the time also
        // shows that the server closes it by itself.
        const std::string r = Read_to_close(fd, GIVE_UP_MS, &took);
        close(fd);
        EXPECT_EQ(Body_of(r), "<html>index page</html>");
        // The slow clients are dropped after READ_MS at the earliest, so a reply quicker than that
        // cannot have waited for them.
        EXPECT_LT(took, static_cast<long>(READ_MS));
        // Each slow connection is closed once the request-read time is over.
        for (int waited = 0; waited < 10 * static_cast<int>(READ_MS); waited += 50) {
            bool all = true;
            for (const auto& c : slow.closed_after_ms)
                all = all && c >= 0;
            if (all)
                break;
            pollfd none{-1, 0, 0};
            poll(&none, 1, 50);
        }
        for (const auto& c : slow.closed_after_ms) {
            // The runner's clock starts after the last connect, while the server may have begun
            // counting earlier, hence the 50 ms of slack. A connection still open holds -1 and
            // fails here as well.
            EXPECT_GE(c, static_cast<long>(READ_MS) - 50);
            EXPECT_LT(c, 10L * READ_MS);
        }
    }
    // Twice as many slow clients as workers: the others wait at most about the request-read
    // time, never for the slow clients to finish.
    {
        TRICKLE slow;
        // 32 slow clients fill the 16 workers twice, so at 400 ms each an ordinary request may
        // wait about 800 ms. The limit below is 3200 ms, while sending 2000 bytes at this pace
        // once would take 40 s.
        slow.Start(port, 2 * WORKERS, "GET /html/index.htm HTTP/1.1\r\nHost: localhost\r\nX-Pad: " +
                                          std::string(2000, 'p'), 20);
        long took = 0;
        const int fd = Connect(port);
        const std::string req = "GET /html/index.htm HTTP/1.1\r\nHost: localhost\r\n\r\n";
        ASSERT_EQ(send(fd, req.data(), req.size(), MSG_NOSIGNAL), static_cast<ssize_t>(req.size()));
        const std::string r = Read_to_close(fd, GIVE_UP_MS, &took);
        close(fd);
        EXPECT_EQ(Body_of(r), "<html>index page</html>");
        EXPECT_LT(took, 8L * READ_MS);
    }
    // A body sent one byte at a time keeps its worker no longer than the request-read time; the
    // client is told why before the connection is closed.
    {
        // TRICKLE does not fit here, because it stops at the first sign of a reply without reading
        // it, and the text of the reply is what this part checks.
        const int fd = Connect(port);
        const std::string head = "POST /html/xml.cgi HTTP/1.1\r\nHost: localhost\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: 100000\r\n\r\nxml=";
        ASSERT_EQ(send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
        const auto t0 = std::chrono::steady_clock::now();
        bool closed = false;
        std::string got;
        // Whole, the body would take 100000 times 20 ms, over half an hour. The loop gives up
        // after 8 s so that a server that does not close fails the test instead of hanging it.
        while (!closed && std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(20 * READ_MS)) {
            pollfd p{fd, POLLIN, 0};
            // The poll both sets the pace and watches for the reply: a byte goes out only when 20
            // ms pass with nothing to read. The loop goes on after the reply's text until the
            // close itself is seen.
            if (poll(&p, 1, 20) > 0) {
                char b[256];
                const ssize_t n = recv(fd, b, sizeof b, 0);
                closed = n <= 0;
                if (n > 0)
                    got.append(b, static_cast<size_t>(n));
            } else
                closed = send(fd, "p", 1, MSG_NOSIGNAL) != 1;
        }
        const long took = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - t0).count());
        close(fd);
        EXPECT_TRUE(closed);
        EXPECT_LT(took, 6L * READ_MS);
        EXPECT_EQ(got.rfind("HTTP/1.1 408 Request Timeout\r\n", 0), 0u) << got;
    }
}

TEST_F(WebServer, ThousandConcurrentConnections)
{
    // The load client opens every connection and sends every request before it reads a reply.
    Write(root_dir + "/html/webver.xml", "<w webversion=\"7\"/>");
    // The expected text is quoted because popen hands the command to a shell, which would take <
    // and > for redirections.
    const std::string command = std::string(WEB_LOAD_CLIENT) + " burst " + std::to_string(port) +
                                " 1000 '<version>7</version>'";
    std::string said;
    // The counter must stand at the same value after the thousand requests as before them.
    const int32_t before = memalloctimes;
    Serve_while([&] {
        FILE* out = popen(command.c_str(), "r");
        char line[512];
        while (out && std::fgets(line, sizeof line, out))
            said += line;
        if (out)
            pclose(out);
    });
    // If the load client cannot be started, nothing was collected and this check fails.
    EXPECT_NE(said.find(": 1000 answered"), std::string::npos) << said;
    EXPECT_EQ(memalloctimes, before);
}

// The program's start of the server: whichever port it listens on, web_port_text names it (the
// XML alarm records and the program's own web address take the port from there).
class WebStart : public WebTest {};

TEST_F(WebStart, TheWebPortTextNamesThePortTheServerListensOn)
{
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", root.c_str());
    // A port that is free now, and any port the system gives.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, so bind picks a free one and getsockname tells which. The probe
    // does not listen and is closed before the server asks for that port.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string free_port = std::to_string(ntohs(a.sin_port));
    close(probe);
    for (const std::string& asked : {free_port, std::string("0")}) {
        // A different text is put in before each start, so a value left from the round before
        // cannot pass the check.
        std::snprintf(web_port_text, sizeof web_port_text, "8080");
        ASSERT_EQ(setenv("QZ817_WEB_PORT", asked.c_str(), 1), 0);
        void* context = Web_start();
        // Taken back before the checks, since a failed ASSERT leaves the test at once and would
        // leave the variable set for others.
        unsetenv("QZ817_WEB_PORT");
        ASSERT_NE(context, nullptr) << asked;
        const int listening = Web_server_port(static_cast<WEB_SERVER*>(context));
        EXPECT_GT(listening, 0);
        // With "0" asked for, the text must hold the number the system gave and not "0"; with a
        // fixed port it must be that port, which is checked below.
        EXPECT_STREQ(web_port_text, std::to_string(listening).c_str()) << asked;
        if (asked != "0") {
            EXPECT_EQ(web_port_text, asked);
        }
        const int fd = Connect(listening);
        EXPECT_GE(fd, 0) << "it listens there";
        if (fd >= 0)
            close(fd);
        Web_stop(context);
    }
}

TEST_F(WebStart, AServerStartedOnItsOwnThreadIsTakenByTheMainLoop)
{
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", root.c_str());
    std::snprintf(web_port_text, sizeof web_port_text, "8080");
    // The loop below uses the wake descriptor and the pending work, so this has to be open before
    // the background start.
    Host_xthread_open();
    ASSERT_EQ(setenv("QZ817_WEB_PORT", "0", 1), 0);
    Web_listen_in_background();
    // The rest of the start goes on without waiting for the server, and starts no second one.
    EXPECT_EQ(Web_start(), nullptr);
    unsetenv("QZ817_WEB_PORT");
    EXPECT_STREQ(web_port_text, "8080") << "the port is taken only by the main loop";
    // The main loop takes the started server.
    constexpr int LOOP_WAIT_MS = 200;
    void* context = nullptr;
    // Does what the main loop does: wait for a wake, clear it, run what is pending, then ask
    // Web_start again. A null result here means not ready yet and not failed; only running out of
    // rounds is a failure.
    for (int waited = 0; !context && waited < WEB_GIVE_UP_MS; waited += LOOP_WAIT_MS) {
        pollfd p{Host_xthread_wake_fd(), POLLIN, 0};
        poll(&p, 1, LOOP_WAIT_MS);
        Host_xthread_clear_wake();
        Host_xthread_run_pending();
        context = Web_start();
    }
    ASSERT_NE(context, nullptr);
    const int listening = Web_server_port(static_cast<WEB_SERVER*>(context));
    EXPECT_GT(listening, 0);
    EXPECT_STREQ(web_port_text, std::to_string(listening).c_str());
    // Once the server is taken, a further call hands back the same context, so a single Web_stop
    // ends it.
    EXPECT_EQ(Web_start(), context) << "one server";
    const int fd = Connect(listening);
    EXPECT_GE(fd, 0) << "it listens there";
    if (fd >= 0)
        close(fd);
    Web_stop(context);
}
