#include "http/crosssite.h"

#include <cstring>
#include <strings.h>

namespace {
const char SCHEME_END[] = "://";
const char OWN_SCHEME[] = "http://";   // the server speaks plain HTTP only
// Sec-Fetch-Site values of a request the user's own page (or the user) made.
const char* const own_fetch_sites[] = {"same-origin", "none"};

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
    if (conn->fetch_site[0]) {
        bool own = false;
        for (const char* site : own_fetch_sites)
            own = own || strcasecmp(conn->fetch_site, site) == 0;
        *value = conn->fetch_site;
        if (!own)
            return "Sec-Fetch-Site";
    }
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
