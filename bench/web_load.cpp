// A load client for the web server (used by bench_web.sh): several threads send read_webversion
// requests over loopback, one connection per request (no keep-alive), for a given time, and the
// program prints the requests answered per second.
//
//   web_load <port> [seconds] [threads]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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

// One request on a new connection; true when the reply is a successful XML reply.
bool One_request(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        send(fd, REQUEST, sizeof REQUEST - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof REQUEST - 1)) {
        char buf[4096];
        std::string reply;
        for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;)
            reply.append(buf, static_cast<size_t>(n));
        ok = reply.find("error=\"0\"") != std::string::npos;
    }
    close(fd);
    return ok;
}
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: web_load <port> [seconds] [threads]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 8;
    std::atomic<long> answered{0}, failed{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> pool;
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            while (!stop)
                (One_request(port) ? answered : failed)++;
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : pool)
        t.join();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("read_webversion over loopback, no keep-alive, %d clients: %.0f requests/s "
                "(%ld answered, %ld failed in %.1f s)\n",
                threads, static_cast<double>(answered) / took, answered.load(), failed.load(), took);
    return failed == 0 && answered > 0 ? 0 : 1;
}
