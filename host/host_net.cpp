/*
 * Learns network facts about this PC and keeps them in global text buffers. Ports are tested by
 * really connecting to them: a connection that succeeds means a server is there. The PC's own
 * address is looked up on the first test that needs it and then kept, and Find_free_web_port
 * builds on these tests to choose a port. The kept address, the texts and the probe hook are plain
 * globals without a lock, and Host_net_reset restores them together.
 */
#include "host/host_net.h"
#include "host/host_reset.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

char web_port_text[8] = "8080";
char LocalWebAddress[64] = "http://localhost:";
char own_ip_text[16] = "";
char mac_address_text[18] = "00-00-00-00-00-00";

namespace {
constexpr int32_t FIRST_WEB_PORT = 8080;
constexpr int32_t LAST_WEB_PORT = 8480;
constexpr int MAX_HOST_ADDRESSES = 10;
constexpr int CONNECT_WAIT_MS = 1000;

bool own_address_known = false;
in_addr own_address{};
PORT_PROBE_FN port_probe = nullptr;

// The address is 127.x.x.x or belongs to one of this PC's interfaces.
bool Is_own_address(in_addr a)
{
    if ((ntohl(a.s_addr) >> 24) == 127)
        return true;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool own = false;
    // An interface without an address has a null ifa_addr, so that is tested before the family.
    for (ifaddrs* i = list; i && !own; i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET)
            own = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr == a.s_addr;
    ::freeifaddrs(list);
    return own;
}

// Dotted IPv4 text to an address; false for anything else.
bool Parse_dotted(const char* dotted, in_addr* a)
{
    return dotted && ::inet_pton(AF_INET, dotted, a) == 1;
}

// Looks up the host name's IPv4 addresses and keeps the first of at most 10 that is this PC's own.
bool Find_own_address()
{
    char name[256] = "";
    // A cut-off name may come back unterminated; the byte held back stays zero and ends it.
    if (::gethostname(name, sizeof name - 1) != 0)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type, which
    // would use up the limit of 10.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0)
        return false;
    int seen = 0;
    for (addrinfo* i = found; i && seen < MAX_HOST_ADDRESSES && !own_address_known;
         i = i->ai_next, ++seen) {
        const in_addr a = reinterpret_cast<sockaddr_in*>(i->ai_addr)->sin_addr;
        if (Is_own_address(a)) {
            own_address = a;
            own_address_known = true;
        }
    }
    ::freeaddrinfo(found);
    return own_address_known;
}

// 1 connected, 0 refused or no answer in time, -1 no socket.
int32_t Connect_to(in_addr a, int32_t port)
{
    // Checked before the cast to 16 bits, where 65616 would turn into port 80.
    if (port < 1 || port > 65535)
        return 0;
    // Non-blocking, so connect returns at once and the poll below limits the wait to
    // CONNECT_WAIT_MS.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr = a;
    int32_t result = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        result = 1;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        // A socket also becomes ready when the connection fails, so only SO_ERROR being 0 proves
        // that it was made.
        if (::poll(&p, 1, CONNECT_WAIT_MS) == 1 &&
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
            result = 1;
    }
    ::close(fd);
    return result;
}
}

int32_t Tcp_port_in_use(int32_t port)
{
    // A failed lookup is not remembered; the next call tries again.
    if (!own_address_known && !Find_own_address())
        return -1;
    if (!own_ip_text[0])
        ::inet_ntop(AF_INET, &own_address, own_ip_text, sizeof own_ip_text);
    return Connect_to(own_address, port);
}

int32_t Tcp_connect_test(int32_t port, const char* dotted)
{
    in_addr a{};
    if (!Parse_dotted(dotted, &a) || !Is_own_address(a))
        return 0;
    return Connect_to(a, port) == 1 ? 1 : 0;
}

namespace {
// A port is taken when a server answers on the loopback address, where the web server listens
// unless the settings name another, or on this PC's own address.
int32_t Web_port_in_use(int32_t port)
{
    in_addr loopback{};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    // Only a success settles the matter here. A 0 or -1 from loopback leaves the answer to the
    // second test, whose -1 is passed on.
    if (Connect_to(loopback, port) == 1)
        return 1;
    return Tcp_port_in_use(port);
}
}

void Find_free_web_port()
{
    const PORT_PROBE_FN probe = port_probe ? port_probe : Web_port_in_use;
    // With 8080 and 8081 taken and 8082 free, the third probe returns 0 and the text becomes
    // "8082".
    for (int32_t port = FIRST_WEB_PORT;; ++port) {
        const int32_t r = probe(port);
        if (r == 0) {
            std::snprintf(web_port_text, sizeof web_port_text, "%d", static_cast<int>(port));
            return;
        }
        // A probe error ends the search at once, since trying further ports would not make its
        // answers reliable.
        if (r != 1 || port >= LAST_WEB_PORT)
            break;
    }
    std::snprintf(web_port_text, sizeof web_port_text, "%d", static_cast<int>(FIRST_WEB_PORT));
    std::snprintf(LocalWebAddress, sizeof LocalWebAddress, "%s", LOCAL_WEB_ADDRESS_START);
}

void Read_mac_address()
{
    std::snprintf(mac_address_text, sizeof mac_address_text, "00-00-00-00-00-00");
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // The list holds an entry per interface and address family; only AF_PACKET entries carry
        // the hardware address.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
        if (ll->sll_halen != 6)
            continue;
        const unsigned char* b = ll->sll_addr;
        if ((b[0] | b[1] | b[2] | b[3] | b[4] | b[5]) == 0)
            continue;
        // Six pairs and five dashes make 17 characters, which with the terminator exactly fill the
        // 18 bytes.
        std::snprintf(mac_address_text, sizeof mac_address_text, "%02X-%02X-%02X-%02X-%02X-%02X",
                      b[0], b[1], b[2], b[3], b[4], b[5]);
        break;
    }
    ::freeifaddrs(list);
}

void Host_net_reset()
{
    own_address_known = false;
    own_address = in_addr{};
    port_probe = nullptr;
    std::snprintf(web_port_text, sizeof web_port_text, "%d", static_cast<int>(FIRST_WEB_PORT));
    std::snprintf(LocalWebAddress, sizeof LocalWebAddress, "%s", LOCAL_WEB_ADDRESS_START);
    own_ip_text[0] = '\0';
    std::snprintf(mac_address_text, sizeof mac_address_text, "00-00-00-00-00-00");
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/net", Host_net_reset};
}

void Host_net_set_own_address(const char* dotted)
{
    in_addr a{};
    // Cleared so that the next Tcp_port_in_use writes the text for the new address. If the address
    // is rejected, that call looks one up from the host name again.
    own_ip_text[0] = '\0';
    own_address_known = Parse_dotted(dotted, &a) && Is_own_address(a);
    own_address = own_address_known ? a : in_addr{};
}

void Host_net_set_port_probe(PORT_PROBE_FN probe) { port_probe = probe; }
