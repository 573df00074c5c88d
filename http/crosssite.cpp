/*
 * Judges a request by its headers in two independent checks: whether a page of another site sent
 * it, and whether its Host names this server. Web_foreign_page compares Origin or Referer whole
 * with the Host, so a Referer passes only when already cut to its origin, the form
 * Web_origin_of_url makes. Web_host_allowed strips the port, tries the caller's name list, then
 * parses the text as an address. That list must first be filled by Web_host_names_take; nothing is
 * kept here between calls.
 */
#include "http/crosssite.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
const char SCHEME_END[] = "://";
const char OWN_SCHEME[] = "http://";   // the server speaks plain HTTP only
// Sec-Fetch-Site values of a request the user's own page (or the user) made.
const char* const own_fetch_sites[] = {"same-origin", "none"};

const char LOOPBACK_NAME[] = "localhost";
const char EVERY_INTERFACE[] = "0.0.0.0";
constexpr uint32_t LOOPBACK_NET = 127;   // the first byte of every IPv4 loopback address
constexpr int IPV4_NET_SHIFT = 24;
constexpr size_t PORT_DIGITS_MAX = 5;

// An address of one of the PC's interfaces (the list is read afresh: addresses come and go).
bool Is_interface_address(int family, const void* address)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool own = false;
    for (const ifaddrs* i = list; i && !own; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != family)
            continue;
        // Both sides are in network byte order, so the raw bytes compare without conversion.
        if (family == AF_INET)
            own = std::memcmp(&reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, address,
                              sizeof(in_addr)) == 0;
        else
            own = std::memcmp(&reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr, address,
                              sizeof(in6_addr)) == 0;
    }
    ::freeifaddrs(list);
    return own;
}

// The name of a Host without its port: false when the port is no number.
bool Split_host(const char* host, char* name, size_t size)
{
    const char* end = nullptr;
    // An IPv6 address holds colons itself, so the port is sought only after the bracket:
    // "[::1]:8080" gives "[::1]", brackets kept for Web_host_allowed to recognise.
    if (host[0] == '[') {
        end = std::strchr(host, ']');
        if (!end)
            return false;
        ++end;
    } else {
        end = std::strchr(host, ':');
        if (!end)
            end = host + std::strlen(host);
    }
    if (*end == ':') {
        const size_t digits = std::strlen(end + 1);
        if (digits == 0 || digits > PORT_DIGITS_MAX || std::strspn(end + 1, "0123456789") != digits)
            return false;
    } else if (*end) {
        return false;
    }
    const auto n = static_cast<size_t>(end - host);
    if (n == 0 || n >= size)
        return false;
    std::memcpy(name, host, n);
    name[n] = '\0';
    if (n > 1 && name[n - 1] == '.' && name[0] != '[')
        name[n - 1] = '\0';   // "localhost." is "localhost"
    return true;
}

// Whether `origin` names this server: "http://" followed by the request's Host.
bool Is_own_origin(const char* origin, const char* host)
{
    if (!host[0])
        return false;
    const size_t scheme = sizeof OWN_SCHEME - 1;
    return strncasecmp(origin, OWN_SCHEME, scheme) == 0 && strcasecmp(origin + scheme, host) == 0;
}
}  // namespace

bool Web_origin_of_url(const char* url, char* out, size_t size)
{
    const char* scheme_end = std::strstr(url, SCHEME_END);
    size_t n = std::strlen(url);
    if (scheme_end) {
        const char* host = scheme_end + sizeof SCHEME_END - 1;
        n = static_cast<size_t>(host - url) + std::strcspn(host, "/?#");
    }
    if (n >= size)
        return false;
    std::memcpy(out, url, n);
    out[n] = '\0';
    return true;
}

const char* Web_foreign_page(const WEB_CONN* conn, const char** value)
{
    *value = "";
    if (conn->header_too_long)
        return "a header too long to weigh";
    // A foreign value ends the check, but an own one does not: Origin or Referer must still agree.
    if (conn->fetch_site[0]) {
        bool own = false;
        for (const char* site : own_fetch_sites)
            own = own || strcasecmp(conn->fetch_site, site) == 0;
        *value = conn->fetch_site;
        if (!own)
            return "Sec-Fetch-Site";
    }
    // When Origin is present it decides alone; "null" lacks the scheme and counts as foreign.
    if (conn->origin[0]) {
        *value = conn->origin;
        return Is_own_origin(conn->origin, conn->host) ? nullptr : "Origin";
    }
    if (conn->referer[0]) {
        *value = conn->referer;
        return Is_own_origin(conn->referer, conn->host) ? nullptr : "Referer";
    }
    return nullptr;
}

void Web_host_names_take(WEB_HOST_NAMES* names, const char* listen_address)
{
    *names = WEB_HOST_NAMES{};
    auto add = [names](const char* name, size_t n) {
        if (n == 0 || n >= WEB_HOST_NAME_SIZE || names->count >= WEB_HOST_NAMES_MAX)
            return;
        std::memcpy(names->name[names->count], name, n);
        names->name[names->count][n] = '\0';
        ++names->count;
    };
    add(LOOPBACK_NAME, sizeof LOOPBACK_NAME - 1);
    if (listen_address && std::strcmp(listen_address, EVERY_INTERFACE) != 0)
        add(listen_address, std::strlen(listen_address));
    char own[WEB_HOST_NAME_SIZE] = "";
    // The size passed is one short, so the zeroed last byte still ends a name that gethostname
    // cuts.
    if (::gethostname(own, sizeof own - 1) == 0 && own[0]) {
        add(own, std::strlen(own));
        if (const char* dot = std::strchr(own, '.'))
            add(own, static_cast<size_t>(dot - own));
    }
}

bool Web_host_allowed(const char* host, const WEB_HOST_NAMES* names)
{
    if (!host[0])
        return true;
    char name[WEB_HOST_NAME_SIZE];
    if (!Split_host(host, name, sizeof name))
        return false;
    for (int32_t k = 0; k < names->count; ++k)
        if (strcasecmp(name, names->name[k]) == 0)
            return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, name, &v4) == 1)
        return (ntohl(v4.s_addr) >> IPV4_NET_SHIFT) == LOOPBACK_NET || Is_interface_address(AF_INET, &v4);
    const size_t n = std::strlen(name);
    // Split_host never yields an empty name, so n - 1 is a valid index.
    if (name[0] == '[' && name[n - 1] == ']') {
        name[n - 1] = '\0';
        in6_addr v6{};
        if (::inet_pton(AF_INET6, name + 1, &v6) != 1)
            return false;
        return IN6_IS_ADDR_LOOPBACK(&v6) || Is_interface_address(AF_INET6, &v6);
    }
    return false;
}
