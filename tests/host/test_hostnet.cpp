// The web port probe, the own-address connection test, the adapter address, and starting
// programs.  Connections go only to a listening socket the test opens on 127.0.0.1.
#include "tests/support/host_fixture.h"
#include "host/host_net.h"
#include "host/host_spawn.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <regex>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
class HostNet : public QzHostTest {
protected:
    void SetUp() override
    {
        QzHostTest::SetUp();
        Host_net_reset();
    }
    void TearDown() override
    {
        Host_net_reset();
        QzHostTest::TearDown();
    }
};
using Exec = QzHostTest;

// A socket listening on 127.0.0.1 at a port the system chooses; -1 on failure.
int Listen_loopback(int32_t* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

// Port probe of the tests: the ports in busy answer 1, the rest 0; fail_at answers -1.
std::set<int32_t> busy;
int32_t fail_at = 0;
std::vector<int32_t> probed;
int32_t Fake_probe(int32_t port)
{
    probed.push_back(port);
    if (port == fail_at)
        return -1;
    return busy.count(port) ? 1 : 0;
}
}

TEST_F(HostNet, ProbeSeesAListenerOnTheOwnAddress)
{
    int32_t port = 0;
    const int fd = Listen_loopback(&port);
    ASSERT_GE(fd, 0);
    Host_net_set_own_address("127.0.0.1");
    EXPECT_EQ(Tcp_port_in_use(port), 1);
    EXPECT_STREQ(own_ip_text, "127.0.0.1");
    EXPECT_EQ(Tcp_connect_test(port, "127.0.0.1"), 1);
    ::close(fd);
    EXPECT_EQ(Tcp_port_in_use(port), 0);
    EXPECT_EQ(Tcp_connect_test(port, "127.0.0.1"), 0);
}

TEST_F(HostNet, ConnectTestRefusesTextsAndOtherMachines)
{
    for (const char* text : {"", "localhost", "127.0.0", "256.1.1.1", "8.8.8.8", "192.0.2.1"})
        EXPECT_EQ(Tcp_connect_test(80, text), 0) << text;
    EXPECT_EQ(Tcp_connect_test(80, nullptr), 0);
    EXPECT_EQ(Tcp_connect_test(0, "127.0.0.1"), 0);
    EXPECT_EQ(Tcp_connect_test(70000, "127.0.0.1"), 0);
}

TEST_F(HostNet, WebPortIsTheFirstFreeOneOrTheFallback)
{
    Host_net_set_port_probe(Fake_probe);
    struct CASE {
        int32_t busy_to;   // ports 8080 .. busy_to are in use (none when below 8080)
        int32_t fail;      // this probe fails
        const char* want;
        size_t probes;
        bool reset_address;
    };
    const CASE cases[] = {
        {0, 0, "8080", 1, false},
        {8085, 0, "8086", 7, false},
        {8479, 0, "8480", 401, false},
        {8480, 0, "8080", 401, true},
        {8090, 8083, "8080", 4, true},
    };
    for (const CASE& c : cases) {
        busy.clear();
        for (int32_t p = 8080; p <= c.busy_to; ++p)
            busy.insert(p);
        fail_at = c.fail;
        probed.clear();
        std::snprintf(web_port_text, sizeof web_port_text, "1");
        std::snprintf(LocalWebAddress, sizeof LocalWebAddress, "changed");
        Find_free_web_port();
        EXPECT_STREQ(web_port_text, c.want) << c.busy_to;
        EXPECT_EQ(probed.size(), c.probes) << c.busy_to;
        EXPECT_STREQ(LocalWebAddress, c.reset_address ? "http://localhost:" : "changed");
    }
}

TEST_F(HostNet, WebPortProbeSeesAServerOnTheLoopbackAddressOnly)
{
    // The web server listens on the loopback address: a port taken there is not free, although
    // nothing answers on the PC's other address.
    ifaddrs* list = nullptr;
    ASSERT_EQ(::getifaddrs(&list), 0);
    char other[INET_ADDRSTRLEN] = "";
    for (ifaddrs* i = list; i; i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            const in_addr a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
            if ((ntohl(a.s_addr) >> 24) != 127)
                ::inet_ntop(AF_INET, &a, other, sizeof other);
        }
    ::freeifaddrs(list);
    if (!other[0])
        GTEST_SKIP() << "this PC has no address but loopback";
    int fd = -1;
    int32_t taken = 0;
    for (int32_t port = 8080; port <= 8480 && fd < 0; ++port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0) {
            taken = port;
        } else {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        GTEST_SKIP() << "no port from 8080 to 8480 is free";
    Host_net_set_own_address(other);
    Find_free_web_port();
    EXPECT_STRNE(web_port_text, std::to_string(taken).c_str());
    ::close(fd);
}

TEST_F(HostNet, MacAddressIsSixUpperCaseHexPairs)
{
    Read_mac_address();
    EXPECT_TRUE(std::regex_match(mac_address_text, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}")))
        << mac_address_text;
}

TEST_F(Exec, FailuresArePrintedWithTheirReason)
{
    char dir[] = "/tmp/qz817-exec-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string garbage = std::string(dir) + "/garbage";
    const std::string private_file = std::string(dir) + "/private";
    for (const std::string& name : {garbage, private_file}) {
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("\x7f\x01\x02 not a program\n", f);
        std::fclose(f);
    }
    ::chmod(garbage.c_str(), 0755);
    ::chmod(private_file.c_str(), 0644);
    struct CASE {
        std::string program;
        int32_t want;
        const char* reason;
    };
    const CASE cases[] = {
        {"qz817-no-such-program", 2, "File or Path not found\n"},
        {std::string(dir) + "/missing", 2, "File or Path not found\n"},
        {garbage, 8, "File is not executable\n"},
        {private_file, 13, "errno = 13\n"},
    };
    for (const CASE& c : cases) {
        const char* argv[] = {c.program.c_str(), "arg", nullptr};
        EXPECT_EQ(Exec_program(argv), c.want) << c.program;
        EXPECT_EQ(Console(), "ERROR attempting \"" + c.program + "\":\n  " + c.reason);
    }
    const char* none[] = {nullptr};
    EXPECT_EQ(Exec_program(none), 22);
    EXPECT_EQ(Console(), "ERROR attempting \"\":\n  errno = 22\n");
    std::remove(garbage.c_str());
    std::remove(private_file.c_str());
    ::rmdir(dir);
}

TEST_F(Exec, AProgramOnThePathStartsWithoutWaiting)
{
    const char* argv[] = {"true", "ignored argument", nullptr};
    EXPECT_EQ(Exec_program(argv), 0);
    EXPECT_EQ(Console(), "");
}

// A started program gets standard input, output and error only: a descriptor of ours (here a
// pipe the program could write into, as the signal pipe once was) is closed in the child.
TEST_F(Exec, AProgramGetsNoDescriptorOfOurs)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);   // without close-on-exec, as any descriptor a library opens
    const std::string script = "exec 2>/dev/null; echo leaked >&" + std::to_string(fds[1]);
    const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
    EXPECT_EQ(Exec_program(argv), 0);
    ::close(fds[1]);
    // Ends when the last writer is gone: at once without the child, at its end with it.
    std::string got;
    char buf[64];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    EXPECT_EQ(got, "");
    EXPECT_EQ(Console(), "");
}
