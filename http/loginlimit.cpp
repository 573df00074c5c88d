#include "http/loginlimit.h"

#include "db/authcode.h"
#include "host/host_assert.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "http/webconn.h"
#include "http/webdevice.h"
#include "http/websession.h"
#include "kernel/text.h"

#include <cstdio>
#include <cstring>

WEB_LOGIN_ALLOWANCE web_login_allowances[WEB_LOGIN_ACCOUNTS];
WEB_CLIENT_TRACK web_login_client_tracks[WEB_LOGIN_CLIENTS];
WEB_CLIENT_TRACK web_login_pair_tracks[WEB_LOGIN_PAIRS];
WEB_LOGIN_ALLOWANCE web_login_row_allowances[AUTH_ROWS + 1];
WEB_LOGIN_ALLOWANCE web_login_device_allowances[AUTH_ROWS + 1];
WEB_CLIENT_TRACK web_login_device_tracks[WEB_LOGIN_DEVICES];

namespace {
constexpr uint32_t MS_PER_S = 1000;

// The request being handled.
char request_client[WEB_CLIENT_TEXT_SIZE];
bool request_credentials_taken = true;
bool request_counted = false;   // it counted its wrong code
bool request_refused = false;   // a check of it was refused within a pause
bool request_by_session = false;   // the check let through is its session's own account
bool request_own_code = false;     // ... with the code the session logged in with
bool request_by_device = false;    // the check let through is from a browser known to the account
bool request_as_stranger = false;  // ... and besides looks at the other rows as a stranger's
uint32_t request_rows = 0;         // the rows the check let through may look at
uint32_t request_device_rows = 0;  // ... of them the known browser's own row
uint32_t request_listing = 0;      // the rows that list the account of the check
bool request_listing_read = false;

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

WEB_LOGIN_ALLOWANCE* Allowance_of(int32_t account)
{
    return account >= 1 && account < WEB_LOGIN_ACCOUNTS ? &web_login_allowances[account] : nullptr;
}

void Pay_back(WEB_LOGIN_ALLOWANCE& a, uint32_t now, uint32_t leak_ms = WEB_LOGIN_ACCOUNT_LEAK_MS)
{
    Web_allowance_pay_back(a, now, leak_ms);
}

bool Spent(const WEB_LOGIN_ALLOWANCE& a) { return a.spent >= WEB_LOGIN_ACCOUNT_BURST; }

// The allowance and its reserve are spent: not even a session's other codes are looked at.
bool Reserve_spent(const WEB_LOGIN_ALLOWANCE& a)
{
    return a.spent >= WEB_LOGIN_ACCOUNT_BURST + WEB_LOGIN_SESSION_RESERVE;
}

// The rows that list the request's account, read once a check (a guess of (account, code) is a
// guess of the code of every row that lists the account).
uint32_t Listing(int32_t account)
{
    if (!request_listing_read) {
        request_listing = Auth_rows_listing(account);
        request_listing_read = true;
    }
    return request_listing;
}

// The rows of `listing` whose allowance holds `most` wrong codes already (none read while no row
// has spent so much).
uint32_t Spent_rows(int32_t account, int32_t most)
{
    bool any = false;
    for (int32_t row = 1; row <= AUTH_ROWS; ++row)
        any = any || web_login_row_allowances[row].spent >= most;
    if (!any)
        return 0;
    uint32_t spent = 0;
    const uint32_t listing = Listing(account);
    for (int32_t row = 1; row <= AUTH_ROWS; ++row)
        if ((listing & Auth_row_bit(row)) != 0 && web_login_row_allowances[row].spent >= most)
            spent |= Auth_row_bit(row);
    return spent;
}

// Each try refused for a row's spent allowance is noted on the row.
void Note_refused_rows(uint32_t rows)
{
    for (int32_t row = 1; row <= AUTH_ROWS; ++row)
        if ((rows & Auth_row_bit(row)) != 0)
            ++web_login_row_allowances[row].refused;
}

// One wrong code for the account spent on each row of `rows` that lists it, up to `most`; one console
// line for a row whose allowance this spends.
void Spend_rows(int32_t account, uint32_t rows, uint32_t now, int32_t most)
{
    const uint32_t charged = rows & Listing(account);
    for (int32_t row = 1; row <= AUTH_ROWS; ++row) {
        if ((charged & Auth_row_bit(row)) == 0)
            continue;
        WEB_LOGIN_ALLOWANCE& r = web_login_row_allowances[row];
        Web_allowance_spend(r, now, most);
        if (r.spent != WEB_LOGIN_ACCOUNT_BURST)
            continue;
        PcPrintf("Web log-in: wrong code for account %d from %s: authorization row %d has taken %d wrong codes of "
                 "all its accounts; its code is looked at after %u s, but from a client logged in to it or a "
                 "browser known to it (%d tries refused before)\n",
                 static_cast<int>(account), request_client[0] ? request_client : "an unknown client",
                 static_cast<int>(row), static_cast<int>(WEB_LOGIN_ACCOUNT_BURST),
                 static_cast<unsigned>(WEB_LOGIN_ACCOUNT_LEAK_MS / MS_PER_S), static_cast<int>(r.refused));
        r.refused = 0;
    }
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
    return Allowance_of(account) ? Place_of(web_login_pair_tracks, WEB_LOGIN_PAIRS, address, account) : nullptr;
}

uint32_t Longer(uint32_t a, uint32_t b) { return a > b ? a : b; }

void Count_failure(WEB_LOGIN_TRACK& t, uint32_t now)
{
    if (t.failures < WEB_LOGIN_LOCK_FAILURES)
        ++t.failures;
    t.last_failure = now;
    t.until = now + Web_login_pause_after(t.failures);
}

// One console line for a wrong code that opens a pause for its address, or that spends the
// account's allowance, with the tries refused since the last.
void Report_pause(int32_t account, WEB_LOGIN_ALLOWANCE* a, WEB_CLIENT_TRACK& c, WEB_CLIENT_TRACK* p)
{
    const uint32_t pause =
        Longer(p ? Web_login_pause_after(p->track.failures) : 0, Web_login_pause_after(c.track.failures));
    const bool spent = a && Spent(*a);
    if (pause == 0 && !spent)
        return;
    // A try refused for several tracks at once is one try.
    const int32_t refused = Longer(Longer(static_cast<uint32_t>(a ? a->refused : 0),
                                          static_cast<uint32_t>(p ? p->track.refused : 0)),
                                   static_cast<uint32_t>(c.track.refused));
    const char* client = c.address[0] ? c.address : "an unknown client";
    if (pause != 0)
        PcPrintf("Web log-in: wrong code for account %d from %s (%d in a row for the address, %d of the account's "
                 "%d taken): %s %u s (%d tries refused before)\n",
                 static_cast<int>(account), client, static_cast<int>(c.track.failures),
                 static_cast<int>(a ? a->spent : 0), static_cast<int>(WEB_LOGIN_ACCOUNT_BURST),
                 pause >= WEB_LOGIN_LOCK_MS ? "locked for" : "next try taken after", pause / MS_PER_S,
                 static_cast<int>(refused));
    else
        PcPrintf("Web log-in: wrong code for account %d from %s: the account has taken %d wrong codes; its next "
                 "code is looked at after %u s, but from a client logged in to it (%d tries refused before)\n",
                 static_cast<int>(account), client, static_cast<int>(WEB_LOGIN_ACCOUNT_BURST),
                 static_cast<unsigned>(WEB_LOGIN_ACCOUNT_LEAK_MS / MS_PER_S), static_cast<int>(refused));
    c.track.refused = 0;
    if (p)
        p->track.refused = 0;
    if (a)
        a->refused = 0;
}

// The place of a known browser's wrong codes (none while it has none).
WEB_CLIENT_TRACK* Device_track(const char* id, int32_t account)
{
    return Place_of(web_login_device_tracks, WEB_LOGIN_DEVICES, id, account);
}

// One console line for a wrong code from a known browser that opens a pause for it, or that spends
// the known browsers' allowance of its row.
void Report_device(int32_t account, int32_t row, const WEB_LOGIN_ALLOWANCE& a, WEB_CLIENT_TRACK& d)
{
    const uint32_t pause = Web_login_pause_after(d.track.failures);
    const bool spent = a.spent >= WEB_LOGIN_DEVICE_BURST;
    if (pause == 0 && !spent)
        return;
    PcPrintf("Web log-in: wrong code for account %d from a browser known to it at %s (%d in a row for the browser, "
             "%d of row %d's known browsers' %d taken): %s %u s (%d tries refused before)\n",
             static_cast<int>(account), request_client[0] ? request_client : "an unknown client",
             static_cast<int>(d.track.failures), static_cast<int>(a.spent), static_cast<int>(row),
             static_cast<int>(WEB_LOGIN_DEVICE_BURST),
             pause >= WEB_LOGIN_LOCK_MS ? "locked for" : "next try taken after", pause / MS_PER_S,
             static_cast<int>(d.track.refused));
    d.track.refused = 0;
}

void Web_login_reset()
{
    std::memset(web_login_allowances, 0, sizeof web_login_allowances);
    std::memset(web_login_client_tracks, 0, sizeof web_login_client_tracks);
    std::memset(web_login_pair_tracks, 0, sizeof web_login_pair_tracks);
    std::memset(web_login_row_allowances, 0, sizeof web_login_row_allowances);
    std::memset(web_login_device_allowances, 0, sizeof web_login_device_allowances);
    std::memset(web_login_device_tracks, 0, sizeof web_login_device_tracks);
    Web_login_request_begin("", true);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/loginlimit", Web_login_reset};
// The check's own state: nothing let through yet.
void Check_begin()
{
    request_by_session = false;
    request_own_code = false;
    request_by_device = false;
    request_as_stranger = false;
    request_rows = 0;
    request_device_rows = 0;
    request_listing = 0;
    request_listing_read = false;
}
}  // namespace

void Web_allowance_pay_back(WEB_LOGIN_ALLOWANCE& a, uint32_t now, uint32_t leak_ms)
{
    if (a.spent == 0)
        return;
    const uint32_t periods = (now - a.since) / leak_ms;
    if (periods >= static_cast<uint32_t>(a.spent)) {
        a = WEB_LOGIN_ALLOWANCE{};
        return;
    }
    a.spent -= static_cast<int32_t>(periods);
    a.since += periods * leak_ms;
}

void Web_allowance_spend(WEB_LOGIN_ALLOWANCE& a, uint32_t now, int32_t most)
{
    if (a.spent == 0)
        a.since = now;
    if (a.spent < most)
        ++a.spent;
}

bool Web_login_track_sane(const WEB_LOGIN_TRACK& t)
{
    if (t.failures == 0)
        return t.last_failure == 0 && t.until == 0 && t.refused == 0;
    return t.failures > 0 && t.failures <= WEB_LOGIN_LOCK_FAILURES && t.refused >= 0 &&
           t.until - t.last_failure == Web_login_pause_after(t.failures) &&
           (t.refused == 0 || t.failures > WEB_LOGIN_FREE_FAILURES);
}

void Web_login_request_begin(const char* client, bool credentials_taken)
{
    Str_copy_bounded(request_client, client ? client : "", static_cast<int32_t>(sizeof request_client - 1));
    request_credentials_taken = credentials_taken;
    request_counted = false;
    request_refused = false;
    Check_begin();
}

void Web_login_request_end()
{
    Web_login_request_begin("", true);
}

uint32_t Web_login_may_try(int32_t account, int32_t code)
{
    Check_begin();
    if (!request_credentials_taken)
        return 0;
    const uint32_t now = Host_tick_ms();
    WEB_SESSION* s = Web_session_current();
    // The code the client logged in with guesses nothing: it is looked up whatever others did.
    if (s && s->account == account && s->code == code) {
        request_own_code = true;
        request_rows = AUTH_ROWS_ALL;
        QZ_ASSERT(Web_login_sane());
        return request_rows;
    }
    WEB_LOGIN_ALLOWANCE* a = Allowance_of(account);
    if (a)
        Pay_back(*a, now);
    for (int32_t row = 1; row <= AUTH_ROWS; ++row)
        Pay_back(web_login_row_allowances[row], now);
    // Another code of the account the client logged in to: neither its address's lock nor the
    // spent allowance binds it while the reserve lasts (the account's, and each row's it looks at);
    // its own wrong codes pause it.
    if (s && s->account == account) {
        Age(s->typos, now);
        const bool paused = Paused(s->typos, now);
        const bool spent = a && Reserve_spent(*a);
        const uint32_t spent_rows = paused || spent ? 0 : Spent_rows(account, WEB_LOGIN_ACCOUNT_BURST + WEB_LOGIN_SESSION_RESERVE);
        const uint32_t listing = spent_rows ? Listing(account) : 0;
        const bool rows_left = spent_rows == 0 || (listing & ~spent_rows) != 0;
        if (!paused && !spent && rows_left) {
            request_by_session = true;
            request_rows = AUTH_ROWS_ALL & ~spent_rows;
            QZ_ASSERT(Web_login_sane());
            return request_rows;
        }
        if (paused)
            ++s->typos.refused;
        if (spent)
            ++a->refused;
        if (!rows_left)
            Note_refused_rows(spent_rows);
        request_refused = true;
        QZ_ASSERT(Web_login_sane());
        return 0;
    }
    // A browser known to the account: its own pause binds it; at the row it logged in at, the
    // strangers' allowances and locks do not, while its row's known browsers' allowance lasts; the
    // other rows it tries as a stranger.
    const char* device = a ? Web_device_known(account) : nullptr;
    const int32_t device_row = device ? Web_device_row() : 0;
    if (device) {
        WEB_LOGIN_ALLOWANCE& da = web_login_device_allowances[device_row];
        Pay_back(da, now, WEB_LOGIN_DEVICE_LEAK_MS);
        WEB_CLIENT_TRACK* d = Aged_place(Device_track(device, account), now);
        if (d && Paused(d->track, now)) {
            ++d->track.refused;
            request_refused = true;
            QZ_ASSERT(Web_login_sane());
            return 0;
        }
        if (da.spent < WEB_LOGIN_DEVICE_BURST)
            request_device_rows = Auth_row_bit(device_row);
    }
    WEB_CLIENT_TRACK* c = Aged_place(Client_track(request_client), now);
    WEB_CLIENT_TRACK* p = Aged_place(Pair_track(request_client, account), now);
    const bool account_spent = a && Spent(*a);
    const bool client_paused = c && Paused(c->track, now);
    const bool pair_paused = p && Paused(p->track, now);
    uint32_t spent_rows = 0;
    bool rows_left = true;
    if (!account_spent && !client_paused && !pair_paused) {
        spent_rows = Spent_rows(account, WEB_LOGIN_ACCOUNT_BURST) & ~request_device_rows;
        rows_left = spent_rows == 0 || (Listing(account) & ~spent_rows & ~request_device_rows) != 0;
        request_as_stranger = rows_left;
    }
    request_rows = request_device_rows | (request_as_stranger ? AUTH_ROWS_ALL & ~spent_rows : 0);
    request_by_device = request_device_rows != 0;
    if (request_rows != 0) {
        QZ_ASSERT(Web_login_sane());
        return request_rows;
    }
    if (account_spent)
        ++a->refused;
    if (client_paused)
        ++c->track.refused;
    if (pair_paused)
        ++p->track.refused;
    if (!rows_left)
        Note_refused_rows(spent_rows);
    request_refused = true;
    QZ_ASSERT(Web_login_sane());
    return 0;
}

void Web_login_outcome(int32_t account, bool found)
{
    const uint32_t now = Host_tick_ms();
    if (request_own_code) {
        request_own_code = false;   // the session's own code: nothing to count
        return;
    }
    // A code not found where rows that list the account were not looked at is no answer: the try
    // is refused.
    const uint32_t passed_over = found || request_rows == 0 ? 0 : Listing(account) & ~request_rows;
    if (passed_over != 0)
        request_refused = true;
    if (request_by_session) {
        // A right code forgets none of the session's wrong codes (a client logged in with one code
        // of an account could else try its other codes without end); each wrong one spends the
        // account's allowance too, and each row's it looked at, into the reserve.
        request_by_session = false;
        WEB_SESSION* s = Web_session_current();
        if (s && !found && !request_counted) {
            request_counted = true;
            Count_failure(s->typos, now);
            if (WEB_LOGIN_ALLOWANCE* a = Allowance_of(account))
                Web_allowance_spend(*a, now, WEB_LOGIN_ACCOUNT_BURST + WEB_LOGIN_SESSION_RESERVE);
            Spend_rows(account, request_rows, now, WEB_LOGIN_ACCOUNT_BURST + WEB_LOGIN_SESSION_RESERVE);
        }
        QZ_ASSERT(Web_login_sane());
        return;
    }
    const bool as_stranger = request_as_stranger;
    request_as_stranger = false;
    if (request_by_device) {
        // A known browser's wrong codes are its own and its row's known browsers'; a right code
        // forgets its own (the known browsers' allowance is paid back by time alone).
        request_by_device = false;
        const char* device = Web_device_known(account);
        const int32_t row = Web_device_row();
        if (found && device) {
            if (WEB_CLIENT_TRACK* d = Device_track(device, account))
                *d = WEB_CLIENT_TRACK{};
        } else if (device && row >= 1 && row <= AUTH_ROWS && !request_counted) {
            WEB_LOGIN_ALLOWANCE& da = web_login_device_allowances[row];
            WEB_CLIENT_TRACK* d = Place_taken(web_login_device_tracks, WEB_LOGIN_DEVICES, device, account, now);
            Web_allowance_spend(da, now, WEB_LOGIN_DEVICE_BURST);
            Count_failure(d->track, now);
            Report_device(account, row, da, *d);
        }
        if (!found && !as_stranger) {
            request_counted = true;
            QZ_ASSERT(Web_login_sane());
            return;
        }
    }
    if (found) {
        // A right code forgets the wrong ones of its client; the account's allowance is paid back
        // by time alone.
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
    WEB_LOGIN_ALLOWANCE* a = Allowance_of(account);
    WEB_CLIENT_TRACK* c = Place_taken(web_login_client_tracks, WEB_LOGIN_CLIENTS, request_client, 0, now);
    WEB_CLIENT_TRACK* p =
        a ? Place_taken(web_login_pair_tracks, WEB_LOGIN_PAIRS, request_client, account, now) : nullptr;
    if (a)
        Web_allowance_spend(*a, now, WEB_LOGIN_ACCOUNT_BURST);
    Spend_rows(account, request_rows & ~request_device_rows, now, WEB_LOGIN_ACCOUNT_BURST);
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
        if (!Web_login_track_sane(c.track) || std::memchr(c.address, '\0', sizeof c.address) == nullptr)
            return false;
        if (!c.taken && (c.track.failures != 0 || c.address[0] || c.account != 0))
            return false;
        if (c.taken && (c.track.failures == 0 || (pairs ? !Allowance_of(c.account) : c.account != 0)))
            return false;
        for (int32_t j = 0; j < k; ++j)
            if (c.taken && places[j].taken && places[j].account == c.account &&
                std::strcmp(places[j].address, c.address) == 0)
                return false;
    }
    return true;
}

bool Allowance_sane(const WEB_LOGIN_ALLOWANCE& a, int32_t most = WEB_LOGIN_ACCOUNT_BURST + WEB_LOGIN_SESSION_RESERVE)
{
    if (a.spent == 0)
        return a.since == 0 && a.refused == 0;
    return a.spent > 0 && a.spent <= most && a.refused >= 0;
}
}  // namespace

bool Web_login_sane()
{
    const WEB_LOGIN_ALLOWANCE& none = web_login_allowances[0];
    if (none.spent != 0 || none.since != 0 || none.refused != 0)
        return false;   // account 0 never matches and is never tracked
    for (const WEB_LOGIN_ALLOWANCE& a : web_login_allowances)
        if (!Allowance_sane(a))
            return false;
    const WEB_LOGIN_ALLOWANCE& no_row = web_login_row_allowances[0];
    if (no_row.spent != 0 || no_row.since != 0 || no_row.refused != 0)
        return false;   // rows count from 1
    for (const WEB_LOGIN_ALLOWANCE& a : web_login_row_allowances)
        if (!Allowance_sane(a))
            return false;
    const WEB_LOGIN_ALLOWANCE& no_device = web_login_device_allowances[0];
    if (no_device.spent != 0 || no_device.since != 0 || no_device.refused != 0)
        return false;
    for (const WEB_LOGIN_ALLOWANCE& a : web_login_device_allowances)
        if (!Allowance_sane(a, WEB_LOGIN_DEVICE_BURST) || a.refused != 0)
            return false;
    return Places_sane(web_login_client_tracks, WEB_LOGIN_CLIENTS, false) &&
           Places_sane(web_login_pair_tracks, WEB_LOGIN_PAIRS, true) &&
           Places_sane(web_login_device_tracks, WEB_LOGIN_DEVICES, true) && Web_session_sane();
}
