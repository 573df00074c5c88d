// The guessing limit of the web's user checks.  Every request that names a user (an account and
// an access code, as getauth and every changing request do) has the pair looked up in the user
// table; without a limit a client tries every five-digit code of a known account in a minute.
// So wrong codes are counted three ways: for the account from the client's address, for the
// address (whatever account it names), and for the account (from whatever address).  After a few
// in a row, the next try is taken only after a pause that doubles with each further wrong code,
// and after more the account is locked for that address, or the address for every account, for
// a while.  The account's own count slows the account as a whole, but only for the addresses
// that sent a wrong code themselves: an address that sent none is never refused, so a guesser
// cannot lock the real user out from another address.  A try within a pause is refused without
// looking at its code (the request answers XE_LOGIN_PAUSED); a right code after the pause is
// taken as ever and forgets the wrong ones of its account and of its address.
//
// Requests are handled one at a time on the main thread, so a pause delays nobody: it is a time
// before which tries are refused, read from the host clock.  A page of another site gets no user
// at all: its credentials are neither looked up nor counted (a foreign page cannot lock a user
// out).
#pragma once
#include <cstdint>

#include "http/webconn.h"

// A few mistyped codes cost nothing.
constexpr int32_t WEB_LOGIN_FREE_FAILURES = 5;
// The wrong code after the free ones opens a pause of 1 s, each further one twice the last
// (1, 2, 4, 8 s): a person who mistypes waits a moment, a guessing loop crawls.
constexpr uint32_t WEB_LOGIN_FIRST_PAUSE_MS = 1000;
// From this many wrong codes in a row on, each wrong code locks for WEB_LOGIN_LOCK_MS: after the
// first lock an account or address gets one try per lock, 96 a day, so trying the 99,999 codes of
// one account would take nearly three years.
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
// Client addresses, and accounts of a client address, tracked at once; when all places are taken,
// the one that failed longest ago (outside a pause where it can) gives its place, so a flood of
// addresses takes no more memory.  Accounts are tracked each.
constexpr int32_t WEB_LOGIN_CLIENTS = 64;
constexpr int32_t WEB_LOGIN_PAIRS = 256;
// Accounts are compared as bytes: only 1 to 255 can ever match, only those are tracked.
constexpr int32_t WEB_LOGIN_ACCOUNTS = 256;

// The wrong codes in a row of one account or one client address.
struct WEB_LOGIN_TRACK {
    int32_t failures;        // wrong codes in a row, at most WEB_LOGIN_LOCK_FAILURES
    uint32_t last_failure;   // host tick of the last one
    uint32_t until;          // host tick before which no try is taken: the last one and its pause
    int32_t refused;         // tries refused within the pause since the last console line
};
struct WEB_CLIENT_TRACK {
    bool taken;                          // the place holds a client with wrong codes
    char address[WEB_CLIENT_TEXT_SIZE];
    int32_t account;                     // the account of a pair's place; 0 in an address's place
    WEB_LOGIN_TRACK track;
};
// The tracks: one per account (place 0 unused: account 0 never matches), the client addresses
// with wrong codes, and the pairs of an account and a client address with wrong codes.
extern WEB_LOGIN_TRACK web_login_account_tracks[WEB_LOGIN_ACCOUNTS];
extern WEB_CLIENT_TRACK web_login_client_tracks[WEB_LOGIN_CLIENTS];
extern WEB_CLIENT_TRACK web_login_pair_tracks[WEB_LOGIN_PAIRS];

// The request cycle, around each request: the client's address ("" when unknown), and whether its
// credentials are taken at all (false for a page of another site).
void Web_login_request_begin(const char* client, bool credentials_taken);
void Web_login_request_end();

// The user checks: whether the pair of `account` may be looked up now.  False when the request's
// credentials are not taken, or the account for this client, or the client, is within a pause, or
// the account is within a pause and this client sent wrong codes itself (the try is refused and
// noted for Web_login_refused).
bool Web_login_may_try(int32_t account);
// The outcome of a lookup that Web_login_may_try let through.  A request counts one wrong code
// at most, however many checks it makes.
void Web_login_outcome(int32_t account, bool found);
// Whether a check of the current request was refused within a pause.
bool Web_login_refused();

// The tracks are consistent: counts in range, a track without wrong codes empty, each pause the
// one its count opens (so a lock ends no later than WEB_LOGIN_LOCK_MS after the wrong code that
// opened it), client and pair places taken exactly while they hold wrong codes, each address a
// terminated text, each address (and each pair) held by one place only, an address's place of
// account 0 and a pair's of a tracked account.  Asserted (host/host_assert.h) after each check the tracks take.
bool Web_login_sane();
