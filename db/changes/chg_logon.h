// Change actions of the log-on: `syst_auth_acct_level` (per connection: code level x 256 +
// account, 0 logged off) accepts or refuses a log-on, sets the connection's access level, keeps
// the log of the last 15 log-ons (`audu_*`, entry 1 the newest) and writes the log-on's head block
// into the audit trail ring; `syst_auth_level` at 7 (view only) logs the connection off.
//
// What the actions need of the folders above the database (the unit link's first logged-in port,
// the display's screens and message line) comes through a services record the screen members
// install at start; an entry left null does nothing (no port is linked, nothing is shown).
#pragma once
#include <cstdint>

#include "db/parmdef.h"

struct LOGON_SERVICES {
    // The first unit-link port (1-4) that is logged in, 0 none.
    int (*first_linked_port)();
    // The display shows the authorization screen or has the authorization dialog open.
    uint8_t (*logon_screen_shown)();
    // The display shows the view access portal.
    uint8_t (*view_portal_shown)();
    // The display is to be drawn again (texts and fields).
    void (*redraw)();
    // "Access accepted" on the message line.
    void (*access_accepted)();
    // The display goes to its start screen.
    void (*goto_start_screen)();
};
extern LOGON_SERVICES logon_services;

// Entries of the log-on log.
constexpr int32_t LOGON_LOG_ENTRIES = 15;

DB_STATUS Chg_syst_auth_acct_level(PARM_CB_ARGS* args);
DB_STATUS Chg_syst_auth_level(PARM_CB_ARGS* args);
