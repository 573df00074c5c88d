// Requests that a page of another site makes a browser send.  A page the technician opens on
// any site can make the browser post a form (or fetch without reading the answer) to the
// controller's address, with the browser's own headers; the controller must not carry out a
// change such a request asks for.  A browser names the page that asks in Origin (every POST,
// every fetch across origins), else in Referer, and tells in Sec-Fetch-Site how the page stands
// to the address it asks (on the loopback and secure addresses).  Tools that are no browser send
// none of them.
#pragma once
#include <cstddef>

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
