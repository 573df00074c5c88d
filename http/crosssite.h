// Requests that a page of another site makes a browser send.  A page the technician opens on
// any site can make the browser post a form (or fetch without reading the answer) to the
// controller's address, with the browser's own headers; the controller must not carry out a
// change such a request asks for.  A browser names the page that asks in Origin (every POST,
// every fetch across origins), else in Referer, and tells in Sec-Fetch-Site how the page stands
// to the address it asks (on the loopback and secure addresses).  Tools that are no browser send
// none of them.
//
// A page of another site can also reach the server under a name of its own: its name first points
// at the other site, then (once the page is loaded) at the server's address, and the browser takes
// the server for that site (DNS rebinding).  Such a request names the other site in Host, and so
// does its Origin.  So a request is answered only when its Host is a name or address the server
// is reached by: a loopback name or address, the address it listens on, the PC's own addresses
// and its host name.
#pragma once
#include <cstddef>
#include <cstdint>

#include "http/webconn.h"

// The scheme and host of a URL ("http://host:port" of "http://host:port/path?query"): into out,
// false when it does not fit.  A text without "://" is taken whole (an Origin of "null").
bool Web_origin_of_url(const char* url, char* out, size_t size);

// The header that shows the request comes from a page of another site, for the console line
// (*value its text); none when it does not: no Sec-Fetch-Site, or "same-origin" or "none" (typed
// by the user), and an Origin (without it a Referer) that names this server as the request's
// Host does ("http://" and the Host), or neither header (a tool).  A header that did not fit
// cannot be weighed: the request is taken as foreign.
const char* Web_foreign_page(const WEB_CONN* conn, const char** value);

// The names a request's Host may give the server (beside the loopback and interface addresses,
// which are told from the address itself).
constexpr int32_t WEB_HOST_NAMES_MAX = 4;
constexpr size_t WEB_HOST_NAME_SIZE = 256;   // a DNS name's longest text and its end
struct WEB_HOST_NAMES {
    int32_t count;
    char name[WEB_HOST_NAMES_MAX][WEB_HOST_NAME_SIZE];
};
// "localhost", the address the server listens on (unless it listens on every interface: "0.0.0.0"),
// the PC's host name and, when that has dots, its first label.
void Web_host_names_take(WEB_HOST_NAMES* names, const char* listen_address);

// Whether a request with this Host (a name or an address, with or without ":port") reaches the
// server by a name or address of its own: one of `names` (compared without case, a closing dot
// ignored), a loopback address (127.0.0.0/8, [::1]), or an address of one of the PC's interfaces.
// A request without Host (HTTP/1.0 tools; browsers always send it) is taken.  A port that is no
// number, or a Host that is no name, is not.
bool Web_host_allowed(const char* host, const WEB_HOST_NAMES* names);
