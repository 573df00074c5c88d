// The server with real sockets in this process: client threads send requests, this thread is
// the main thread that takes each request over, as the program's main loop does.
#include "tests/http/web_test.h"

#include "http/web_server.h"
#include "http/webstart.h"
#include "host/host_xthread.h"
#include "kernel/util.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
const std::string DECL = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr int WAIT_MS = 200;              // one wait of the serving loop for a wake-up
constexpr int GIVE_UP_MS = 60000;         // a test that gets no answer fails instead of hanging

int Connect(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One exchange: the raw request out, everything up to the server's close back.
std::string Exchange(int port, const std::string& request)
{
    const int fd = Connect(port);
    if (fd < 0)
        return "<no connection>";
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    std::string reply;
    char buf[65536];
    for (;;) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        reply.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return reply;
}

std::string Url_encode(const std::string& s)
{
    std::string out;
    char hex[4];
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string Get(int port, const std::string& target)
{
    return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
}

std::string Post_form(int port, const std::string& form)
{
    return Exchange(port, "POST /html/xml.cgi HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                              std::to_string(form.size()) + "\r\n\r\n" + form);
}

class WebServer : public WebTest {
protected:
    // One server for the suite (starting and stopping civetweb's threads takes a while).
    static void SetUpTestSuite()
    {
        char dir[] = "/tmp/qz_webserver_XXXXXX";
        suite_dir = mkdtemp(dir);
        root_dir = suite_dir + "/site";
        std::filesystem::create_directories(root_dir + "/html/sub");
        Write(root_dir + "/html/index.htm", "<html>index page</html>");
        Write(suite_dir + "/secret.txt", "SECRET");
        Host_xthread_open();
        server = Web_server_start(root_dir.c_str(), WEB_INDEX_FILE, "0");
        port = Web_server_port(server);
    }
    static void TearDownTestSuite()
    {
        Host_xthread_close();   // a worker still waiting gives up
        Web_server_stop(server);
        Host_xthread_open();
        std::filesystem::remove_all(suite_dir);
    }
    void SetUp() override
    {
        WebTest::SetUp();
        ASSERT_NE(server, nullptr);
        ASSERT_GT(port, 0);
        std::snprintf(web_root_dir, sizeof web_root_dir, "%s", root_dir.c_str());
        std::remove((root_dir + "/html/webver.xml").c_str());
    }
    static void Write(const std::string& path, const std::string& text)
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Runs the client on its own thread while this thread serves requests as the main loop does:
    // it waits for a hand-over or for the client's end, and runs what was handed over.
    static void Serve_while(const std::function<void()>& client)
    {
        const int finished = eventfd(0, EFD_CLOEXEC);
        std::thread t([&] {
            client();
            const uint64_t one = 1;
            (void)!write(finished, &one, sizeof one);
        });
        bool done = false;
        int waited = 0;
        while (!done && waited < GIVE_UP_MS) {
            pollfd p[2] = {{Host_xthread_wake_fd(), POLLIN, 0}, {finished, POLLIN, 0}};
            if (poll(p, 2, WAIT_MS) == 0)
                waited += WAIT_MS;
            done = p[1].revents & POLLIN;
            Host_xthread_clear_wake();
            Host_xthread_run_pending();
        }
        t.join();
        close(finished);
        EXPECT_TRUE(done) << "the client got no answer in time";
    }
    std::string Served_get(const std::string& target)
    {
        std::string r;
        Serve_while([&] { r = Get(port, target); });
        return r;
    }

    static std::string suite_dir;
    static std::string root_dir;
    static WEB_SERVER* server;
    static int port;
};
std::string WebServer::suite_dir;
std::string WebServer::root_dir;
WEB_SERVER* WebServer::server = nullptr;
int WebServer::port = 0;
}

TEST_F(WebServer, XmlRequestByGetAndByPost)
{
    Write(root_dir + "/html/webver.xml", "<w webversion=\"3.1.0\" timestamp=\"today\"/>");
    const std::string body = DECL + "<resp action=\"read_webversion\" error=\"0\"><operation>Success"
                                    "</operation><version>3.1.0</version><timestamp>today</timestamp></resp>";
    const std::string want = "HTTP/1.1 200 OK\r\nConnection: close\r\nServer: Windows Web Server\r\n"
                             "Content-Length: " + std::to_string(body.size()) + " \r\n\r\n" + body;
    const std::string xml = "xml=" + Url_encode("<cmd action=\"read_webversion\"/>");
    EXPECT_EQ(Served_get("/html/xml.cgi?" + xml), want);
    std::string posted;
    Serve_while([&] { posted = Post_form(port, "other=1&" + xml); });
    EXPECT_EQ(posted, want);
    // No variable, or an empty one: the connection closes with no bytes.
    EXPECT_EQ(Served_get("/html/xml.cgi"), "");
    EXPECT_EQ(Served_get("/html/xml.cgi?xml="), "");
    // Only the address itself is the request entry.
    EXPECT_EQ(Served_get("/html/xml.cgi/more?" + xml).rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
}

TEST_F(WebServer, OversizedVariableIsRefused)
{
    const std::string big = "xml=" + Url_encode("<cmd action=\"read_webversion\"><p>" +
                                                std::string(WEB_XML_VAR_MAX, 'p') + "</p></cmd>");
    std::string reply;
    Serve_while([&] { reply = Post_form(port, big); });
    EXPECT_NE(reply.find("<resp error=\"13\">Error in CGI input, too long</resp>"), std::string::npos)
        << reply.substr(0, 200);
    // Just under the limit it is taken.
    const std::string fits = "<cmd action=\"read_webversion\" compress=\"0\"><p>" +
                             std::string(WEB_XML_VAR_MAX - 100, 'p') + "</p></cmd>";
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
    const std::string absolute = "/" + suite_dir + "/secret.txt";
    const std::string escapes[] = {
        "/../secret.txt", "/html/../../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
        "/html/..%2f..%2fsecret.txt", "/html/%2e%2e/%2e%2e/secret.txt", "//secret.txt",
        "/..\\secret.txt", "/html/sub/../../../secret.txt", absolute,
    };
    for (const std::string& target : escapes) {
        const std::string r = Served_get(target);
        EXPECT_EQ(r.find("SECRET"), std::string::npos) << target;
        EXPECT_EQ(r.rfind("HTTP/1.1 200", 0), std::string::npos) << target << ": " << r.substr(0, 80);
    }
    // Folders are never listed.
    for (const char* dir : {"/html/", "/html/sub/", "/html"}) {
        const std::string r = Served_get(dir);
        EXPECT_EQ(r.find("index.htm\""), std::string::npos) << dir;
        EXPECT_EQ(r.find("Index of"), std::string::npos) << dir;
    }
}

TEST_F(WebServer, ThousandConcurrentConnections)
{
    constexpr int CLIENTS = 1000;
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    const rlim_t need = 3 * CLIENTS;
    if (lim.rlim_cur < need) {
        lim.rlim_cur = lim.rlim_max < need ? lim.rlim_max : need;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    if (lim.rlim_cur < need)
        GTEST_SKIP() << "too few file descriptors for this process";
    Write(root_dir + "/html/webver.xml", "<w webversion=\"7\"/>");
    const std::string request =
        "GET /html/xml.cgi?xml=" + Url_encode("<cmd action=\"read_webversion\"/>") +
        " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    int answered = 0;
    int well_formed = 0;
    const int32_t before = memalloctimes;
    Serve_while([&] {
        // Every connection opened and its request sent before any reply is read.
        std::vector<int> fds;
        for (int k = 0; k < CLIENTS; ++k) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
                fds.push_back(fd);
            else if (fd >= 0)
                close(fd);
        }
        std::vector<std::string> replies(fds.size());
        std::vector<pollfd> open;
        for (int fd : fds)
            open.push_back(pollfd{fd, POLLIN, 0});
        size_t left = fds.size();
        while (left > 0) {
            if (poll(open.data(), open.size(), GIVE_UP_MS) <= 0)
                break;
            for (size_t k = 0; k < open.size(); ++k) {
                if (open[k].fd < 0 || !(open[k].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buf[4096];
                const ssize_t n = recv(open[k].fd, buf, sizeof buf, 0);
                if (n > 0) {
                    replies[k].append(buf, static_cast<size_t>(n));
                    continue;
                }
                close(open[k].fd);
                open[k].fd = -1;
                --left;
            }
        }
        for (auto& p : open)
            if (p.fd >= 0)
                close(p.fd);
        well_formed = static_cast<int>(fds.size());
        for (const auto& r : replies)
            if (r.find("<version>7</version>") != std::string::npos)
                ++answered;
    });
    EXPECT_EQ(well_formed, CLIENTS);
    EXPECT_EQ(answered, well_formed);
    EXPECT_EQ(memalloctimes, before);
}
