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

WEB_CLIENT_TRACK* Client_track(const char* address)
{
    for (WEB_CLIENT_TRACK& c : web_login_client_tracks)
        if (c.taken && std::strcmp(c.address, address) == 0)
            return &c;
    return nullptr;
}

// The client's place, taken when it has none: a free place, else the one whose last wrong code
// is oldest, outside a pause where there is such.
WEB_CLIENT_TRACK* Client_track_taken(const char* address, uint32_t now)
{
    if (WEB_CLIENT_TRACK* c = Client_track(address))
        return c;
    WEB_CLIENT_TRACK* pick = nullptr;
    for (WEB_CLIENT_TRACK& c : web_login_client_tracks) {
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
    std::snprintf(pick->address, sizeof pick->address, "%s", address);
    return pick;
}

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

// One console line for a wrong code that opens a pause, with the tries refused since the last.
void Report_pause(int32_t account, WEB_LOGIN_TRACK* a, WEB_CLIENT_TRACK& c)
{
    const uint32_t account_pause = a ? Web_login_pause_after(a->failures) : 0;
    const uint32_t client_pause = Web_login_pause_after(c.track.failures);
    const uint32_t pause = account_pause > client_pause ? account_pause : client_pause;
    if (pause == 0)
        return;
    // A try refused for both the account and the address is one try.
    const int32_t refused = a && a->refused > c.track.refused ? a->refused : c.track.refused;
    PcPrintf("Web log-in: wrong code for account %d from %s (%d in a row for the account, %d for the address): "
             "%s %u s (%d tries refused before)\n",
             static_cast<int>(account), c.address[0] ? c.address : "an unknown client",
             static_cast<int>(a ? a->failures : 0), static_cast<int>(c.track.failures),
             pause >= WEB_LOGIN_LOCK_MS ? "locked for" : "next try taken after", pause / MS_PER_S,
             static_cast<int>(refused));
    c.track.refused = 0;
    if (a)
        a->refused = 0;
}

void Web_login_reset()
{
    std::memset(web_login_account_tracks, 0, sizeof web_login_account_tracks);
    std::memset(web_login_client_tracks, 0, sizeof web_login_client_tracks);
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
    WEB_CLIENT_TRACK* c = Client_track(request_client);
    if (a)
        Age(*a, now);
    if (c)
        Age(c->track, now);
    if (c && c->track.failures == 0)
        *c = WEB_CLIENT_TRACK{};
    const bool account_paused = a && Paused(*a, now);
    const bool client_paused = c && c->taken && Paused(c->track, now);
    if (!account_paused && !client_paused) {
        QZ_ASSERT(Web_login_sane());
        return true;
    }
    if (account_paused)
        ++a->refused;
    if (client_paused)
        ++c->track.refused;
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
        QZ_ASSERT(Web_login_sane());
        return;
    }
    if (request_counted)
        return;
    request_counted = true;
    const uint32_t now = Host_tick_ms();
    WEB_CLIENT_TRACK* c = Client_track_taken(request_client, now);
    if (a)
        Count_failure(*a, now);
    Count_failure(c->track, now);
    Report_pause(account, a, *c);
    QZ_ASSERT(Web_login_sane());
}

bool Web_login_refused() { return request_refused; }

bool Web_login_sane()
{
    if (!Track_sane(web_login_account_tracks[0]) || web_login_account_tracks[0].failures != 0)
        return false;   // account 0 never matches and is never tracked
    for (const WEB_LOGIN_TRACK& t : web_login_account_tracks)
        if (!Track_sane(t))
            return false;
    for (int32_t k = 0; k < WEB_LOGIN_CLIENTS; ++k) {
        const WEB_CLIENT_TRACK& c = web_login_client_tracks[k];
        if (!Track_sane(c.track) || std::memchr(c.address, '\0', sizeof c.address) == nullptr)
            return false;
        if (!c.taken && (c.track.failures != 0 || c.address[0]))
            return false;
        if (c.taken && c.track.failures == 0)
            return false;
        for (int32_t j = 0; j < k; ++j)
            if (c.taken && web_login_client_tracks[j].taken && std::strcmp(web_login_client_tracks[j].address, c.address) == 0)
                return false;
    }
    return true;
}
