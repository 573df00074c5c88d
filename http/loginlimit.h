// The guessing limit of the web's user checks.  Every request that names a user (an account and
// an access code, as getauth and every changing request do) has the pair looked up in the user
// table; without a limit a client tries every five-digit code of a known account in a minute.
//
// Wrong codes are counted three ways.  Each account has an hourly allowance of wrong codes,
// whatever address they come from: WEB_LOGIN_ACCOUNT_BURST at once, then one more each
// WEB_LOGIN_ACCOUNT_LEAK_MS, so an account takes at most WEB_LOGIN_ACCOUNT_HOURLY_MAX wrong codes
// an hour however many addresses guess, and its 99,999 codes take weeks.  While the allowance is
// spent, no code of the account is looked at.  Besides, each client address, and each account from
// each address, counts its wrong codes in a row: after a few the next try is taken only after a
// pause that doubles with each further wrong code, and after more the address is locked (for the
// account, or for every account) for a while, so one address cannot spend an account's allowance
// or try a few codes on every account.  A right code forgets the wrong ones of its address, not
// the account's spent allowance (a guesser could otherwise renew it by the real user's log-ins).
//
// A try of (account, code) is a try of the code of every authorization row that lists the account,
// so a row that lists many accounts would give its one code an allowance for each.  Each row has
// an allowance of its own, of the account's size: a wrong code is spent on every row looked at that
// lists its account, and a row whose allowance is spent is not looked at (its code is looked at
// from sessions and browsers known to it only).  Whatever accounts share a row, its code takes at
// most WEB_LOGIN_ALL_HOURLY_MAX wrong codes an hour.  A code not found while a row that lists the
// account was passed over is no answer: the try is refused.
//
// A client that logged in rightly before holds a session (http/websession.h).  The code it logged
// in with is no guess: it is always looked up, so the client keeps its access while others guess.
// Its other codes of that account (a typo, or another user of the same account) are counted on the
// session, as a client's in a row but never forgotten by a right code, and each wrong one spends
// the account's allowance too: neither its address's lock nor the spent allowance binds it while
// the allowance's reserve of WEB_LOGIN_SESSION_RESERVE lasts, which only sessions can spend.  So a
// typo costs it nothing, while the wrong codes of all clients together, logged in or not, stay
// within WEB_LOGIN_SESSION_HOURLY_MAX an hour per account.
//
// A browser known to the account (a device cookie signed by the program, given at a right log-in:
// http/webdevice.h) has its own allowance at the row it logged in at: there the spent account and
// row allowances, the address's lock and the pair's lock do not bind it, so strangers guessing from
// many addresses lock out strangers only.  Its wrong codes are counted on its own track (the same
// pauses and lock as an address's, forgotten by a right code), and together with those of its
// row's other known browsers within that row's known browsers' allowance (WEB_LOGIN_DEVICE_BURST
// at once, one more each WEB_LOGIN_DEVICE_LEAK_MS): a person with one right code, who is given
// cookies, still guesses no faster, and the browsers of one row (a colleague who shares the
// supervisor's account number) spend nothing of another row's.  The other rows it tries as a
// stranger, and while its row's allowance is spent, all of them.
//
// A try within a pause is refused without looking at its code (the request answers
// XE_LOGIN_PAUSED); a right code after the pause is taken as ever.  Requests are handled one at a
// time on the main thread, so a pause delays nobody: it is a time before which tries are refused,
// read from the host clock.  A page of another site, and any request by GET (which cannot carry
// a change, and which a page of another site makes a browser send with an image), gets no user
// at all: its credentials are neither looked up nor counted, so no foreign page can lock a user
// out.  The tables are arrays of fixed size.
#pragma once
#include <cstdint>

#include "db/authcode.h"
#include "http/webconn.h"

// A few mistyped codes cost nothing.
constexpr int32_t WEB_LOGIN_FREE_FAILURES = 5;
// The wrong code after the free ones opens a pause of 1 s, each further one twice the last
// (1, 2, 4, 8 s): a person who mistypes waits a moment, a guessing loop crawls.
constexpr uint32_t WEB_LOGIN_FIRST_PAUSE_MS = 1000;
// From this many wrong codes in a row on, each wrong code locks for WEB_LOGIN_LOCK_MS: after the
// first lock an address gets one try per lock, 96 a day.
constexpr int32_t WEB_LOGIN_LOCK_FAILURES = 10;
constexpr uint32_t WEB_LOGIN_LOCK_MS = 15 * 60 * 1000;
// Wrong codes are forgotten a day after the last one (and at once by a right code).
constexpr uint32_t WEB_LOGIN_FORGET_MS = 24 * 60 * 60 * 1000;
// The pause that the wrong code number `failures` in a row opens.
constexpr uint32_t Web_login_pause_after(int32_t failures)
{
    if (failures <= WEB_LOGIN_FREE_FAILURES)
        return 0;
    if (failures >= WEB_LOGIN_LOCK_FAILURES)
        return WEB_LOGIN_LOCK_MS;
    return WEB_LOGIN_FIRST_PAUSE_MS << (failures - WEB_LOGIN_FREE_FAILURES - 1);
}
// An account's allowance of wrong codes from all addresses together: this many at once, and one
// more each WEB_LOGIN_ACCOUNT_LEAK_MS after.  At most WEB_LOGIN_ACCOUNT_HOURLY_MAX an hour, so
// trying the 99,999 codes of one account takes about five weeks.
constexpr int32_t WEB_LOGIN_ACCOUNT_BURST = 30;
constexpr uint32_t WEB_LOGIN_ACCOUNT_LEAK_MS = 30 * 1000;
constexpr uint32_t WEB_LOGIN_HOUR_MS = 60 * 60 * 1000;
constexpr int32_t WEB_LOGIN_ACCOUNT_HOURLY_MAX =
    WEB_LOGIN_ACCOUNT_BURST + static_cast<int32_t>(WEB_LOGIN_HOUR_MS / WEB_LOGIN_ACCOUNT_LEAK_MS);
// Beyond the burst, the allowance holds a reserve that only the wrong codes of clients logged in to
// the account can spend: their typos are looked at while others' guesses have spent the burst.
constexpr int32_t WEB_LOGIN_SESSION_RESERVE = 10;
constexpr int32_t WEB_LOGIN_SESSION_HOURLY_MAX = WEB_LOGIN_ACCOUNT_HOURLY_MAX + WEB_LOGIN_SESSION_RESERVE;
// The known browsers' allowance of an account: this many wrong codes at once, one more each
// WEB_LOGIN_DEVICE_LEAK_MS.
constexpr int32_t WEB_LOGIN_DEVICE_BURST = 10;
constexpr uint32_t WEB_LOGIN_DEVICE_LEAK_MS = 60 * 1000;
constexpr int32_t WEB_LOGIN_DEVICE_HOURLY_MAX =
    WEB_LOGIN_DEVICE_BURST + static_cast<int32_t>(WEB_LOGIN_HOUR_MS / WEB_LOGIN_DEVICE_LEAK_MS);
// All clients together, strangers, sessions and known browsers, take no more wrong codes of an
// account an hour.
constexpr int32_t WEB_LOGIN_ALL_HOURLY_MAX = WEB_LOGIN_SESSION_HOURLY_MAX + WEB_LOGIN_DEVICE_HOURLY_MAX;
// Client addresses, and accounts of a client address, tracked at once; when all places are taken,
// the one that failed longest ago (outside a pause where it can) gives its place, so a flood of
// addresses takes no more memory (the account's allowance holds whatever an address forgets).
constexpr int32_t WEB_LOGIN_CLIENTS = 64;
constexpr int32_t WEB_LOGIN_PAIRS = 256;
// Known browsers with wrong codes tracked at once (the one that failed longest ago gives its place).
constexpr int32_t WEB_LOGIN_DEVICES = 64;
// Accounts are compared as bytes: only 1 to 255 can ever match, only those are tracked.
constexpr int32_t WEB_LOGIN_ACCOUNTS = 256;

// The wrong codes in a row of one client address, of an account from one address, or of a
// session (whose right codes forget none).
struct WEB_LOGIN_TRACK {
    int32_t failures;        // wrong codes in a row, at most WEB_LOGIN_LOCK_FAILURES
    uint32_t last_failure;   // host tick of the last one
    uint32_t until;          // host tick before which no try is taken: the last one and its pause
    int32_t refused;         // tries refused within the pause since the last console line
};
struct WEB_CLIENT_TRACK {
    bool taken;                          // the place holds a client with wrong codes
    char address[WEB_CLIENT_TEXT_SIZE];  // the address, or a known browser's device id
    int32_t account;                     // the account of a pair's or browser's place; 0 in an address's place
    WEB_LOGIN_TRACK track;
};
// An account's spent allowance: the wrong codes not yet paid back, the tick from which the next
// one is paid back, and the tries refused while it was all spent since the last console line.
struct WEB_LOGIN_ALLOWANCE {
    int32_t spent;       // 0 to WEB_LOGIN_ACCOUNT_BURST and the reserve
    uint32_t since;      // 0 while nothing is spent
    int32_t refused;
};
// The tables: one allowance per account (place 0 unused: account 0 never matches), the client
// addresses with wrong codes, and the pairs of an account and a client address with wrong codes.
extern WEB_LOGIN_ALLOWANCE web_login_allowances[WEB_LOGIN_ACCOUNTS];
// The allowance of each authorization row (place 0 unused: rows count from 1).
extern WEB_LOGIN_ALLOWANCE web_login_row_allowances[AUTH_ROWS + 1];
extern WEB_CLIENT_TRACK web_login_client_tracks[WEB_LOGIN_CLIENTS];
extern WEB_CLIENT_TRACK web_login_pair_tracks[WEB_LOGIN_PAIRS];
// The known browsers' allowance of each row they logged in at, and the known browsers with wrong
// codes.
extern WEB_LOGIN_ALLOWANCE web_login_device_allowances[AUTH_ROWS + 1];

// An allowance paid back by time: one wrong code each `leak_ms` since it was last spent.
void Web_allowance_pay_back(WEB_LOGIN_ALLOWANCE& a, uint32_t now, uint32_t leak_ms);
// One more spent, up to `most` (the burst, or for a session the burst and the reserve).
void Web_allowance_spend(WEB_LOGIN_ALLOWANCE& a, uint32_t now, int32_t most);
extern WEB_CLIENT_TRACK web_login_device_tracks[WEB_LOGIN_DEVICES];

// The request cycle, around each request: the client's address ("" when unknown), and whether its
// credentials are taken at all (false for a page of another site and for a GET).  The request's
// session is the one http/websession.h names.
void Web_login_request_begin(const char* client, bool credentials_taken);
void Web_login_request_end();

// The user checks: the authorization rows (bit `row`, db/authcode.h) whose codes the pair of
// `account` and `code` may be looked up in now, none when it may not.  None when the request's
// credentials are not taken; every row for the account and code the request's session logged in
// with; for another code of the session's account, none when the session is within a pause of its
// own or the allowance and its reserve are spent, else the rows whose reserve lasts; from a browser
// known to the account, none when it is within a pause of its own, its row while its row's known
// browsers' allowance lasts; and, as a stranger's, none when the account's allowance is spent, or
// the account for this client, or the client, is within a pause, else the rows whose allowance
// lasts (a try refused is noted for Web_login_refused).
uint32_t Web_login_may_try(int32_t account, int32_t code);
// The outcome of a lookup that Web_login_may_try let through.  A request counts one wrong code
// at most, however many checks it makes.  A code not found while a row that lists the account was
// passed over leaves the try refused.
void Web_login_outcome(int32_t account, bool found);
// Whether a check of the current request was refused within a pause.
bool Web_login_refused();

// A track is sound: its count in range, empty without wrong codes, its pause the one its count
// opens (so a lock ends no later than WEB_LOGIN_LOCK_MS after the wrong code that opened it).
bool Web_login_track_sane(const WEB_LOGIN_TRACK& t);
// The tables are consistent: each track sound, each allowance spent within the burst and its
// reserve and empty when nothing is spent (the rows' too), client and pair places taken exactly while they hold
// wrong codes, each address a terminated text, each address (and each pair) held by one place
// only, an address's place of account 0 and a pair's or known browser's of a tracked account, the
// known browsers' allowances within their burst; and the sessions' table sound (Web_session_sane).  Asserted (host/host_assert.h) after each check the tables take.
bool Web_login_sane();
