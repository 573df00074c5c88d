// A load client for the web server (used by bench_web.sh and a program test): several threads
// send read_webversion requests over loopback, one connection per request (no keep-alive), for a
// given time, and the program prints the requests answered per second.  With a pad size the
// request carries an element of that many bytes, which the reply echoes (compressed): a heavier
// request for the main thread.
//
//   web_load <port> [seconds] [threads] [pad bytes]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
const char REQUEST[] =
    "GET /html/xml.cgi?xml=%3Ccmd%20action%3D%22read_webversion%22%2F%3E HTTP/1.1\r\n"
    "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";

// The request with a pad element of `pad` bytes (none: the plain request).
std::string Request_text(size_t pad)
{
    if (pad == 0)
        return REQUEST;
    return "GET /html/xml.cgi?xml=%3Ccmd%20action%3D%22read_webversion%22%3E%3Cp%3E" +
           std::string(pad, 'p') + "%3C%2Fp%3E%3C%2Fcmd%3E HTTP/1.1\r\n"
           "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// Set when the server refuses connections (it has ended): every thread stops.
std::atomic<bool> server_gone{false};

// One request on a new connection; true when the reply is a successful XML reply.
bool One_request(int port, const std::string& request)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    const int connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (connected != 0 && errno == ECONNREFUSED)
        server_gone = true;
    if (connected == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buf[4096];
        std::string reply;
        for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;)
            reply.append(buf, static_cast<size_t>(n));
        ok = reply.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 && reply.size() > 100;
    }
    close(fd);
    return ok;
}
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: web_load <port> [seconds] [threads] [pad bytes]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 8;
    const std::string request = Request_text(argc > 4 ? static_cast<size_t>(std::atol(argv[4])) : 0);
    std::atomic<long> answered{0}, failed{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> pool;
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            while (!stop && !server_gone)
                (One_request(port, request) ? answered : failed)++;
        });
    const auto until = start + std::chrono::duration<double>(seconds);
    while (!server_gone && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    for (auto& t : pool)
        t.join();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("read_webversion over loopback, no keep-alive, %d clients: %.0f requests/s "
                "(%ld answered, %ld failed in %.1f s)\n",
                threads, static_cast<double>(answered) / took, answered.load(), failed.load(), took);
    return failed == 0 && answered > 0 ? 0 : 1;
}
