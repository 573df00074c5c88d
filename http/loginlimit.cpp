#include "http/loginlimit.h"

#include "host/host_assert.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "http/webconn.h"
#include "kernel/text.h"

#include <cstdio>
#include <cstring>

WEB_LOGIN_TRACK web_login_account_tracks[WEB_LOGIN_ACCOUNTS];
WEB_CLIENT_TRACK web_login_client_tracks[WEB_LOGIN_CLIENTS];
WEB_CLIENT_TRACK web_login_pair_tracks[WEB_LOGIN_PAIRS];

namespace {
constexpr uint32_t MS_PER_S = 1000;

// The request being handled.
char request_client[WEB_CLIENT_TEXT_SIZE];
bool request_credentials_taken = true;
bool request_counted = false;   // it counted its wrong code
bool request_refused = false;   // a check of it was refused within a pause

// Within the pause: the time left is counted on the wrapping tick, and is never longer than the
// longest pause (a track left for weeks whose tick came round is not taken as paused).
bool Paused(const WEB_LOGIN_TRACK& t, uint32_t now)
{
    const uint32_t left = t.until - now;
    return t.failures > WEB_LOGIN_FREE_FAILURES && left != 0 && left <= WEB_LOGIN_LOCK_MS;
}

// A track whose last wrong code is older than the forgetting time starts afresh.
void Age(WEB_LOGIN_TRACK& t, uint32_t now)
{
    if (t.failures > 0 && now - t.last_failure >= WEB_LOGIN_FORGET_MS)
        t = WEB_LOGIN_TRACK{};
}

WEB_LOGIN_TRACK* Account_track(int32_t account)
{
    return account >= 1 && account < WEB_LOGIN_ACCOUNTS ? &web_login_account_tracks[account] : nullptr;
}

// The place of an address (account 0) or of an account and an address in a table of places.
WEB_CLIENT_TRACK* Place_of(WEB_CLIENT_TRACK* places, int32_t count, const char* address, int32_t account)
{
    for (int32_t k = 0; k < count; ++k)
        if (places[k].taken && places[k].account == account && std::strcmp(places[k].address, address) == 0)
            return &places[k];
    return nullptr;
}

// The place, taken when there is none: a free place, else the one whose last wrong code is
// oldest, outside a pause where there is such.
WEB_CLIENT_TRACK* Place_taken(WEB_CLIENT_TRACK* places, int32_t count, const char* address, int32_t account,
                              uint32_t now)
{
    if (WEB_CLIENT_TRACK* c = Place_of(places, count, address, account))
        return c;
    WEB_CLIENT_TRACK* pick = nullptr;
    for (int32_t k = 0; k < count; ++k) {
        WEB_CLIENT_TRACK& c = places[k];
        if (!c.taken) {
            pick = &c;
            break;
        }
        if (!pick)
            pick = &c;
        const bool paused = Paused(c.track, now);
        const bool pick_paused = Paused(pick->track, now);
        const bool older = now - c.track.last_failure > now - pick->track.last_failure;
        if ((pick_paused && !paused) || (paused == pick_paused && older))
            pick = &c;
    }
    *pick = WEB_CLIENT_TRACK{};
    pick->taken = true;
    pick->account = account;
    std::snprintf(pick->address, sizeof pick->address, "%s", address);
    return pick;
}

// A place whose wrong codes are forgotten (aged out) is given back; none stays none.
WEB_CLIENT_TRACK* Aged_place(WEB_CLIENT_TRACK* c, uint32_t now)
{
    if (!c)
        return nullptr;
    Age(c->track, now);
    if (c->track.failures == 0) {
        *c = WEB_CLIENT_TRACK{};
        return nullptr;
    }
    return c;
}

WEB_CLIENT_TRACK* Client_track(const char* address)
{
    return Place_of(web_login_client_tracks, WEB_LOGIN_CLIENTS, address, 0);
}

// The pair's place (none for an account that is not tracked: it never matches).
WEB_CLIENT_TRACK* Pair_track(const char* address, int32_t account)
{
    return Account_track(account) ? Place_of(web_login_pair_tracks, WEB_LOGIN_PAIRS, address, account) : nullptr;
}

uint32_t Longer(uint32_t a, uint32_t b) { return a > b ? a : b; }

void Count_failure(WEB_LOGIN_TRACK& t, uint32_t now)
{
    if (t.failures < WEB_LOGIN_LOCK_FAILURES)
        ++t.failures;
    t.last_failure = now;
    t.until = now + Web_login_pause_after(t.failures);
}

bool Track_sane(const WEB_LOGIN_TRACK& t)
{
    if (t.failures == 0)
        return t.last_failure == 0 && t.until == 0 && t.refused == 0;
    return t.failures > 0 && t.failures <= WEB_LOGIN_LOCK_FAILURES && t.refused >= 0 &&
           t.until - t.last_failure == Web_login_pause_after(t.failures) &&
           (t.refused == 0 || t.failures > WEB_LOGIN_FREE_FAILURES);
}

// One console line for a wrong code that opens a pause for its address, with the tries refused
// since the last.
void Report_pause(int32_t account, WEB_LOGIN_TRACK* a, WEB_CLIENT_TRACK& c, WEB_CLIENT_TRACK* p)
{
    const uint32_t pause = Longer(Longer(a ? Web_login_pause_after(a->failures) : 0,
                                         p ? Web_login_pause_after(p->track.failures) : 0),
                                  Web_login_pause_after(c.track.failures));
    if (pause == 0)
        return;
    // A try refused for several tracks at once is one try.
    const int32_t refused = Longer(Longer(static_cast<uint32_t>(a ? a->refused : 0),
                                          static_cast<uint32_t>(p ? p->track.refused : 0)),
                                   static_cast<uint32_t>(c.track.refused));
    PcPrintf("Web log-in: wrong code for account %d from %s (%d in a row for the account, %d for the address): "
             "%s %u s (%d tries refused before)\n",
             static_cast<int>(account), c.address[0] ? c.address : "an unknown client",
             static_cast<int>(a ? a->failures : 0), static_cast<int>(c.track.failures),
             pause >= WEB_LOGIN_LOCK_MS ? "locked for" : "next try taken after", pause / MS_PER_S,
             static_cast<int>(refused));
    c.track.refused = 0;
    if (p)
        p->track.refused = 0;
    if (a)
        a->refused = 0;
}

void Web_login_reset()
{
    std::memset(web_login_account_tracks, 0, sizeof web_login_account_tracks);
    std::memset(web_login_client_tracks, 0, sizeof web_login_client_tracks);
    std::memset(web_login_pair_tracks, 0, sizeof web_login_pair_tracks);
    request_client[0] = '\0';
    request_credentials_taken = true;
    request_counted = false;
    request_refused = false;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/loginlimit", Web_login_reset};
}  // namespace

void Web_login_request_begin(const char* client, bool credentials_taken)
{
    Str_copy_bounded(request_client, client ? client : "", static_cast<int32_t>(sizeof request_client - 1));
    request_credentials_taken = credentials_taken;
    request_counted = false;
    request_refused = false;
}

void Web_login_request_end()
{
    Web_login_request_begin("", true);
}

bool Web_login_may_try(int32_t account)
{
    if (!request_credentials_taken)
        return false;
    const uint32_t now = Host_tick_ms();
    WEB_LOGIN_TRACK* a = Account_track(account);
    WEB_CLIENT_TRACK* c = Aged_place(Client_track(request_client), now);
    WEB_CLIENT_TRACK* p = Aged_place(Pair_track(request_client, account), now);
    if (a)
        Age(*a, now);
    // The account's own pause binds only an address that sent wrong codes itself.
    const bool account_paused = a && Paused(*a, now) && (c || p);
    const bool client_paused = c && Paused(c->track, now);
    const bool pair_paused = p && Paused(p->track, now);
    if (!account_paused && !client_paused && !pair_paused) {
        QZ_ASSERT(Web_login_sane());
        return true;
    }
    if (account_paused)
        ++a->refused;
    if (client_paused)
        ++c->track.refused;
    if (pair_paused)
        ++p->track.refused;
    request_refused = true;
    QZ_ASSERT(Web_login_sane());
    return false;
}

void Web_login_outcome(int32_t account, bool found)
{
    WEB_LOGIN_TRACK* a = Account_track(account);
    if (found) {
        // A right code forgets the wrong ones of its account and of its client.
        if (a)
            *a = WEB_LOGIN_TRACK{};
        if (WEB_CLIENT_TRACK* c = Client_track(request_client))
            *c = WEB_CLIENT_TRACK{};
        if (WEB_CLIENT_TRACK* p = Pair_track(request_client, account))
            *p = WEB_CLIENT_TRACK{};
        QZ_ASSERT(Web_login_sane());
        return;
    }
    if (request_counted)
        return;
    request_counted = true;
    const uint32_t now = Host_tick_ms();
    WEB_CLIENT_TRACK* c = Place_taken(web_login_client_tracks, WEB_LOGIN_CLIENTS, request_client, 0, now);
    WEB_CLIENT_TRACK* p =
        a ? Place_taken(web_login_pair_tracks, WEB_LOGIN_PAIRS, request_client, account, now) : nullptr;
    if (a)
        Count_failure(*a, now);
    if (p)
        Count_failure(p->track, now);
    Count_failure(c->track, now);
    Report_pause(account, a, *c, p);
    QZ_ASSERT(Web_login_sane());
}

bool Web_login_refused() { return request_refused; }

namespace {
// The places of a table: taken exactly while they hold wrong codes, a terminated address, the
// account the table holds (0 for addresses, a tracked one for pairs), each key in one place.
bool Places_sane(const WEB_CLIENT_TRACK* places, int32_t count, bool pairs)
{
    for (int32_t k = 0; k < count; ++k) {
        const WEB_CLIENT_TRACK& c = places[k];
        if (!Track_sane(c.track) || std::memchr(c.address, '\0', sizeof c.address) == nullptr)
            return false;
        if (!c.taken && (c.track.failures != 0 || c.address[0] || c.account != 0))
            return false;
        if (c.taken && (c.track.failures == 0 || (pairs ? !Account_track(c.account) : c.account != 0)))
            return false;
        for (int32_t j = 0; j < k; ++j)
            if (c.taken && places[j].taken && places[j].account == c.account &&
                std::strcmp(places[j].address, c.address) == 0)
                return false;
    }
    return true;
}
}  // namespace

bool Web_login_sane()
{
    if (!Track_sane(web_login_account_tracks[0]) || web_login_account_tracks[0].failures != 0)
        return false;   // account 0 never matches and is never tracked
    for (const WEB_LOGIN_TRACK& t : web_login_account_tracks)
        if (!Track_sane(t))
            return false;
    return Places_sane(web_login_client_tracks, WEB_LOGIN_CLIENTS, false) &&
           Places_sane(web_login_pair_tracks, WEB_LOGIN_PAIRS, true);
}
