// Browsers known to an account.  A right log-in (getauth with an account and its code) gives the
// browser a device cookie that names the account and the authorization row it logged in at: a
// random id of WEB_DEVICE_ID_BYTES bytes and an HMAC-SHA-256 over the account, the row and the id
// under a secret key the program draws from the system's random source (/dev/urandom) at start.
// The cookie lasts WEB_DEVICE_LIFE_S (long after the log-in session), is sent with no page of
// another site (SameSite=Strict) and is read by no page script (HttpOnly); it holds no code.  A
// cookie whose signature is not the program's (forged, altered, signed before the program last
// started, or of the earlier form that named no row) names no device.
//
// The guessing limit (http/loginlimit.h) gives a browser known to the account tried an allowance
// of wrong codes of the row it logged in at: while strangers guessing from many addresses have
// spent the account's allowance, the person who logged in from this browser before still logs in,
// and the browsers of one row spend nothing of another row's.  A cookie for another account gives
// nothing for this one.  Each row's log-ins get at most WEB_DEVICE_MINT_BURST new cookies at once
// and one more each WEB_DEVICE_MINT_LEAK_MS: a log-in past that allowance is taken as ever but its
// browser is not made known.
//
// Requests are handled one at a time on the main thread: the request cycle names the request's
// device cookie (Web_device_request_begin), the guessing limit asks for it, getauth asks for a
// cookie, and the reply carries the Set-Cookie value.
#pragma once
#include <cstddef>
#include <cstdint>

#include "http/webconn.h"

constexpr size_t WEB_DEVICE_ID_BYTES = 16;                           // 128 random bits
constexpr size_t WEB_DEVICE_ID_TEXT = 2 * WEB_DEVICE_ID_BYTES + 1;   // hexadecimal and its end
constexpr size_t WEB_DEVICE_KEY_BYTES = 32;                          // the signing key
constexpr size_t WEB_DEVICE_MAC_BYTES = 32;                          // HMAC-SHA-256
// A year: a browser used now and then stays known.
constexpr uint32_t WEB_DEVICE_LIFE_S = 365 * 24 * 60 * 60;
constexpr const char* WEB_DEVICE_COOKIE = "qz817_device";
// The new cookies of one row's log-ins: this many at once, one more each WEB_DEVICE_MINT_LEAK_MS
// (a person's few browsers, never thousands an hour).
constexpr int32_t WEB_DEVICE_MINT_BURST = 8;
constexpr uint32_t WEB_DEVICE_MINT_LEAK_MS = 15 * 60 * 1000;
// The cookie's value: "<account>-<row>-<id>-<signature>", the account in decimal (1 to 3 digits),
// the row one digit (1 to 7), the id and the signature in lower-case hexadecimal, and its end.
constexpr size_t WEB_DEVICE_VALUE_TEXT = 3 + 1 + 1 + 1 + (WEB_DEVICE_ID_TEXT - 1) + 1 + 2 * WEB_DEVICE_MAC_BYTES + 1;
static_assert(WEB_DEVICE_VALUE_TEXT <= WEB_DEVICE_ROOM, "a request carries a whole device cookie");

// The device cookie's value a Cookie header names, unchecked but bounded ("" when none, or when it
// is longer than a value can be): into value (room WEB_DEVICE_VALUE_TEXT).
void Web_device_of_cookie(const char* cookie_header, char* value);

// The request cycle, around each request: the device cookie's value ("" when none, or when the
// request's credentials are not taken); its signature is checked here.
void Web_device_request_begin(const char* value);
void Web_device_request_end();
// The id of the request's device when its cookie is the program's own and names `account`; null
// otherwise.
const char* Web_device_known(int32_t account);
// The row the request's known device logged in at (0 when it has none).
int32_t Web_device_row();
// A right log-in to `account` at `row`: unless the request's device is known to the account at that
// row already, the reply sets a new device cookie naming them.  False when the row's allowance of
// new cookies is spent, or no key or no random id could be had.
bool Web_device_issue(int32_t account, int32_t row);
// The Set-Cookie value the request's reply carries: false when it sets none.
bool Web_device_set_cookie(char* out, size_t size);
// The signed value of a cookie for `account`, `row` and the id (32 hexadecimal digits): false when
// it does not fit or the program has no key.
bool Web_device_value(int32_t account, int32_t row, const char* id, char* out, size_t size);
