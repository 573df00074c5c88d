// A load client for the web server (used by bench_web.sh and a program test).  All requests are
// read_webversion over loopback, one connection per request (no keep-alive).
//
//   web_load <port> [seconds] [threads] [pad bytes]
//       threads send requests one after the other for the given time; prints the requests
//       answered per second and the slowest answer.  With a pad size the request carries an
//       element of that many bytes, which the reply echoes (compressed): a heavier request for
//       the main thread.
//   web_load slow <port> <slow connections> [seconds]
//       opens connections that send their request one byte per second and never finish it, then
//       sends normal requests one at a time for the given time; prints the slowest answer.
//   web_load mix <port> [seconds] [threads]
//       as the first form with a mix of a right log-in (getauth), read_date_time and read_misc,
//       each answer counted only when it served its request: error="0" at its root and on every
//       element inside, and a log-in that was not refused.
//   web_load send <port> <seconds> <threads> <xml>
//       as the mix with the one given request (its XML text, sent by GET), each answer counted
//       only when it served its request, as in the mix.
//   web_load burst <port> <connections> [text]
//       opens that many connections and sends every request before reading any reply; prints
//       how many were answered (with the text in the reply, when one is given).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

const char REQUEST[] =
    "GET /html/xml.cgi?xml=%3Ccmd%20action%3D%22read_webversion%22%2F%3E HTTP/1.1\r\n"
    "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";
constexpr int GIVE_UP_MS = 60000;

// Set when the server refuses connections (it has ended): every thread stops.
std::atomic<bool> server_gone{false};

double Ms_since(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The request with a pad element of `pad` bytes (none: the plain request).
std::string Request_text(size_t pad)
{
    if (pad == 0)
        return REQUEST;
    return "GET /html/xml.cgi?xml=%3Ccmd%20action%3D%22read_webversion%22%3E%3Cp%3E" +
           std::string(pad, 'p') + "%3C%2Fp%3E%3C%2Fcmd%3E HTTP/1.1\r\n"
           "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

int Connect(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (errno == ECONNREFUSED)
            server_gone = true;
        close(fd);
        return -1;
    }
    return fd;
}

bool Answered(const std::string& reply)
{
    return reply.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 && reply.size() > 100;
}

std::string Read_all(int fd)
{
    char buf[4096];
    std::string reply;
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;)
        reply.append(buf, static_cast<size_t>(n));
    return reply;
}

// True when an XML reply served its request: the root carries error="0", no element inside it
// carries another error code (read_val answers a missing value with error="0" at the root and
// the value's own error), and a log-in was not refused (getauth answers a wrong code with
// error="0" and an empty access level).
bool Served(const std::string& reply)
{
    const size_t root = reply.find("<resp ");
    const size_t end = reply.find('>', root);
    if (root == std::string::npos || end == std::string::npos ||
        reply.substr(root, end - root).find(" error=\"0\"") == std::string::npos)
        return false;
    static const char ERROR_ATTR[] = " error=\"";
    for (size_t at = reply.find(ERROR_ATTR, root); at != std::string::npos; at = reply.find(ERROR_ATTR, at + 1))
        if (reply.compare(at + sizeof ERROR_ATTR - 1, 2, "0\"") != 0)
            return false;
    return reply.find("<access></access>", root) == std::string::npos;
}

// One request on a new connection; true when the reply is a successful reply (and one that
// served its request, when served is asked for).
bool One_request(int port, const std::string& request, bool served = false)
{
    const int fd = Connect(port);
    if (fd < 0)
        return false;
    bool ok = false;
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        const std::string reply = Read_all(fd);
        ok = Answered(reply) && (!served || Served(reply));
    }
    close(fd);
    return ok;
}

// The mix of the web client's most frequent requests, each one that the default store serves: a
// right log-in of the cleared database's user, the clock and the plant menu's miscellaneous points.
const char* const MIX_REQUESTS[] = {
    // A log-in is posted (the server refuses it by GET).
    "POST /html/xml.cgi HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 80\r\n\r\n"
    "xml=%3Ccmd%20action%3D%22getauth%22%20acct%3D%2250%22%20auth%3D%2293516%22%2F%3E",
    "GET /html/xml.cgi?xml=%3Ccmd%20action%3D%22read_date_time%22%2F%3E HTTP/1.1\r\n"
    "Host: 127.0.0.1\r\nConnection: close\r\n\r\n",
    "GET /html/xml.cgi?xml=%3Ccmd%20action%3D%22read_misc%22%2F%3E HTTP/1.1\r\n"
    "Host: 127.0.0.1\r\nConnection: close\r\n\r\n",
};
constexpr int MIX_COUNT = 3;

// Runs THREADS clients for SECONDS (or until the server goes away), each calling one(t, k) for its
// k-th request from k = t on, and gives the seconds taken.
template <typename ONE> double Run_clients(double seconds, int threads, ONE one)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> pool;
    const auto start = Clock::now();
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (long k = t; !stop && !server_gone; ++k)
                one(t, k);
        });
    const auto until = start + std::chrono::duration<double>(seconds);
    while (!server_gone && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    for (auto& t : pool)
        t.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int Mix(int port, double seconds, int threads)
{
    std::atomic<long> answered{0}, failed{0};
    const double took = Run_clients(seconds, threads, [&](int, long k) {
        (One_request(port, MIX_REQUESTS[k % MIX_COUNT], true) ? answered : failed)++;
    });
    std::printf("getauth, read_date_time and read_misc over loopback, no keep-alive, %d clients: %.0f "
                "requests/s (%ld served, %ld refused or not answered in %.1f s)\n",
                threads, static_cast<double>(answered) / took, answered.load(), failed.load(), took);
    return failed == 0 && answered > 0 ? 0 : 1;
}

// A GET of "/html/xml.cgi" with the XML text form-encoded.
std::string Get_request(const char* xml)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string q;
    for (const char* c = xml; *c; ++c) {
        const auto b = static_cast<unsigned char>(*c);
        if (std::isalnum(b) || b == '-' || b == '_' || b == '.')
            q += static_cast<char>(b);
        else {
            q += '%';
            q += HEX[b >> 4];
            q += HEX[b & 15];
        }
    }
    return "GET /html/xml.cgi?xml=" + q + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

int Send(int port, double seconds, int threads, const char* xml)
{
    const std::string request = Get_request(xml);
    std::atomic<long> answered{0}, failed{0};
    const double took =
        Run_clients(seconds, threads, [&](int, long) { (One_request(port, request, true) ? answered : failed)++; });
    std::printf("%s over loopback, no keep-alive, %d clients: %.0f requests/s (%ld served, "
                "%ld refused or not answered in %.1f s)\n",
                xml, threads, static_cast<double>(answered) / took, answered.load(), failed.load(), took);
    return failed == 0 && answered > 0 ? 0 : 1;
}

void Raise_file_limit(rlim_t want)
{
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    if (lim.rlim_cur < want) {
        lim.rlim_cur = lim.rlim_max < want ? lim.rlim_max : want;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
}

int Load(int port, double seconds, int threads, size_t pad)
{
    const std::string request = Request_text(pad);
    std::atomic<long> answered{0}, failed{0};
    std::vector<double> slowest(static_cast<size_t>(threads), 0.0);
    const double took = Run_clients(seconds, threads, [&](int t, long) {
        const auto t0 = Clock::now();
        (One_request(port, request) ? answered : failed)++;
        slowest[static_cast<size_t>(t)] = std::max(slowest[static_cast<size_t>(t)], Ms_since(t0));
    });
    std::printf("read_webversion over loopback, no keep-alive, %d clients%s: %.0f requests/s, slowest "
                "answer %.0f ms (%ld answered, %ld failed in %.1f s)\n",
                threads, pad ? ", padded" : "", static_cast<double>(answered) / took,
                *std::max_element(slowest.begin(), slowest.end()), answered.load(), failed.load(), took);
    return failed == 0 && answered > 0 ? 0 : 1;
}

int Slow(int port, int count, double seconds)
{
    Raise_file_limit(static_cast<rlim_t>(count) + 64);
    std::vector<int> slow;
    for (int k = 0; k < count; ++k)
        slow.push_back(Connect(port));
    std::atomic<bool> stop{false};
    std::atomic<int> closed{0};
    // One byte per second on each slow connection until the server closes it.
    std::thread trickle([&] {
        const std::string head = "GET /html/webver.xml HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " +
                                 std::string(1000, 's');
        for (size_t at = 0; !stop; ++at) {
            for (int& fd : slow) {
                if (fd < 0)
                    continue;
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 0) > 0 || send(fd, &head[at % head.size()], 1, MSG_NOSIGNAL) != 1) {
                    close(fd);
                    fd = -1;
                    ++closed;
                }
            }
            for (int ms = 0; ms < 1000 && !stop; ms += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    double slowest = 0.0;
    long answered = 0, failed = 0;
    const auto start = Clock::now();
    while (Ms_since(start) < seconds * 1000.0 && !server_gone) {
        const auto t0 = Clock::now();
        (One_request(port, REQUEST) ? answered : failed)++;
        slowest = std::max(slowest, Ms_since(t0));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop = true;
    trickle.join();
    for (int fd : slow)
        if (fd >= 0)
            close(fd);
    std::printf("%d connections sending one byte per second: slowest of %ld other requests %.0f ms "
                "(%ld failed); %d slow connections closed by the server in %.0f s\n",
                count, answered + failed, slowest, failed, closed.load(), seconds);
    return failed == 0 && answered > 0 ? 0 : 1;
}

int Burst(int port, int count, const char* text)
{
    Raise_file_limit(static_cast<rlim_t>(count) * 2 + 64);
    const auto start = Clock::now();
    std::vector<pollfd> open;
    for (int k = 0; k < count; ++k) {
        const int fd = Connect(port);
        if (fd >= 0 && send(fd, REQUEST, sizeof REQUEST - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof REQUEST - 1))
            open.push_back(pollfd{fd, POLLIN, 0});
        else if (fd >= 0)
            close(fd);
    }
    std::vector<std::string> replies(open.size());
    size_t left = open.size();
    while (left > 0 && poll(open.data(), open.size(), GIVE_UP_MS) > 0) {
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
    for (const pollfd& p : open)
        if (p.fd >= 0)
            close(p.fd);
    const long answered = std::count_if(replies.begin(), replies.end(), [text](const std::string& r) {
        return Answered(r) && (!text || r.find(text) != std::string::npos);
    });
    std::printf("%d connections at once, every request sent before any reply is read: %ld answered "
                "in %.0f ms\n", count, answered, Ms_since(start));
    return answered == count ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "slow") == 0)
        return Slow(std::atoi(argv[2]), std::atoi(argv[3]), argc > 4 ? std::atof(argv[4]) : 5.0);
    if (argc >= 3 && std::strcmp(argv[1], "mix") == 0)
        return Mix(std::atoi(argv[2]), argc > 3 ? std::atof(argv[3]) : 3.0, argc > 4 ? std::atoi(argv[4]) : 8);
    if (argc >= 6 && std::strcmp(argv[1], "send") == 0)
        return Send(std::atoi(argv[2]), std::atof(argv[3]), std::atoi(argv[4]), argv[5]);
    if (argc >= 4 && std::strcmp(argv[1], "burst") == 0)
        return Burst(std::atoi(argv[2]), std::atoi(argv[3]), argc > 4 ? argv[4] : nullptr);
    if (argc < 2 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: web_load <port> [seconds] [threads] [pad bytes]\n"
                             "       web_load mix <port> [seconds] [threads]\n"
                             "       web_load slow <port> <slow connections> [seconds]\n"
                             "       web_load burst <port> <connections> [text]\n");
        return 2;
    }
    return Load(std::atoi(argv[1]), argc > 2 ? std::atof(argv[2]) : 3.0, argc > 3 ? std::atoi(argv[3]) : 8,
                argc > 4 ? static_cast<size_t>(std::atol(argv[4])) : 0);
}
