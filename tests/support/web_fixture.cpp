/*
 * Sends HTTP requests over loopback sockets and collects whole replies while the test's own thread
 * serves them. Get and Post_form build the request text for Exchange, which opens a socket through
 * Connect and reads until the server closes. These calls block, so a request that needs the test's
 * thread belongs inside the function given to Serve_while, whose loop runs the work handed over.
 */
#include "tests/support/web_fixture.h"

#include "host/host_xthread.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
constexpr int WAIT_MS = 200;   // one wait of the serving loop for a wake-up
constexpr size_t RECEIVE_BUFFER = 65536;
}

int Connect(int port, const char* source)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (source) {
        // The port stays 0, so the system picks a free one and just the address is fixed.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (inet_pton(AF_INET, source, &from.sin_addr) != 1 ||
            bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            close(fd);
            return -1;
        }
    }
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

std::string Exchange(int port, const std::string& request, const char* source)
{
    const int fd = Connect(port, source);
    if (fd < 0)
        return "<no connection>";
    for (size_t sent = 0; sent < request.size();) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that would end the
        // test process. After a failed send the reply is still read.
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    std::string reply;
    // On the heap: a thread-local buffer would sit in every thread's static TLS block, the web
    // server's small worker stacks included, and leave them too little room.
    std::vector<char> buf(RECEIVE_BUFFER);
    for (;;) {
        // Zero means the server closed its side, so a request without "Connection: close" could
        // wait here for long.
        const ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        if (n <= 0)
            break;
        reply.append(buf.data(), static_cast<size_t>(n));
    }
    close(fd);
    return reply;
}

std::string Url_encode(const std::string& s)
{
    std::string out;
    char hex[4];
    // Unsigned, as isalnum is undefined for most negative values and a sign-extended byte would
    // overrun two hex digits: a space gives %20, byte 0xE9 gives %E9.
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

void Serve_while(const std::function<void()>& client)
{
    const int finished = eventfd(0, EFD_CLOEXEC);
    std::thread t([&] {
        client();
        const uint64_t one = 1;
        (void)!write(finished, &one, sizeof one);
    });
    bool done = false;
    int waited = 0;
    while (!done && waited < WEB_GIVE_UP_MS) {
        pollfd p[2] = {{Host_xthread_wake_fd(), POLLIN, 0}, {finished, POLLIN, 0}};
        // Only idle waits count, so a client that keeps this thread busy is not cut off: giving up
        // takes 60000 / 200 = 300 of them.
        if (poll(p, 2, WAIT_MS) == 0)
            waited += WAIT_MS;
        done = p[1].revents & POLLIN;
        // Cleared before the run, so that a wake-up raised during it still ends the next poll.
        Host_xthread_clear_wake();
        Host_xthread_run_pending();
    }
    t.join();
    close(finished);
    EXPECT_TRUE(done) << "the client got no answer in time";
}
