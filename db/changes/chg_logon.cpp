/*
 * Handles a connection's log-on and log-off when its account and level value is written. A nonzero
 * value is first checked against the unit link, then updates the display, sets the access level
 * and leaves two traces: a log entry and an audit head block. Both traces use the same head bytes,
 * so the head must be built before the log is written.
 */
#include "db/changes/chg_logon.h"

#include "db/changes/chg_audit.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"

LOGON_SERVICES logon_services{};

namespace {

constexpr int32_t LEVEL_VIEW_ONLY = 7;
constexpr int32_t LEVEL_SHIFT = 8;
constexpr int32_t YMDHM_SIZE = 5;

// No services installed.
void Chg_logon_reset() { logon_services = LOGON_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_logon", Chg_logon_reset};

int32_t Connection(const PARM_CB_ARGS* args) { return args->dims ? args->dims->v[DK_UCONN] : 0; }

void Redraw()
{
    if (logon_services.redraw)
        logon_services.redraw();
}

// The log of the last log-ons moves down by one entry; entry 1 becomes the new log-on.
void Log_logon(const uint8_t head[AUDIT_BLOCK_SIZE], uint16_t number, int32_t value, uint8_t origin)
{
    // Copying runs from entry 14 down to 1, so each entry is read before it is overwritten; the
    // old entry 15 drops out.
    for (int32_t i = LOGON_LOG_ENTRIES - 1; i >= 1; --i) {
        Db_putval(Db_getval(audu_final_anum, i), audu_final_anum, i + 1);
        Db_putval(Db_getval(audu_first_anum, i), audu_first_anum, i + 1);
        uint8_t ymdhm[YMDHM_SIZE] = {};
        Db_geta(ymdhm, audu_ymdhm_auth, i);
        Db_puta(ymdhm, audu_ymdhm_auth, i + 1);
        Db_putval(Db_getval(audu_level, i), audu_level, i + 1);
        Db_putval(Db_getval(audu_origin, i), audu_origin, i + 1);
    }
    Db_putval(number, audu_first_anum, 1);
    Db_puta(head + AUDIT_HEAD_YEAR, audu_ymdhm_auth, 1);
    Db_putval(value, audu_level, 1);
    Db_putval(origin, audu_origin, 1);
}

}  // namespace

DB_STATUS Chg_syst_auth_acct_level(PARM_CB_ARGS* args)
{
    const int32_t s = Connection(args);
    // The low 16 bits hold the level in the high byte and the account in the low byte: 0x0305 is
    // level 3, account 5, and is stored below as access level 2.
    const int32_t value = static_cast<int32_t>(args->new_value) & 0xFFFF;
    if (value == 0) {
        if (logon_services.logon_screen_shown && logon_services.logon_screen_shown())
            Redraw();
        return DB_AOK;
    }
    // While a unit link is up only the connection of its first logged-in port may log on.
    const int port = logon_services.first_linked_port ? logon_services.first_linked_port() : 0;
    // The refusal comes before any put or display call, so a rejected log-on leaves no trace.
    if (port != 0 && port != s)
        return DB_VAL;
    Redraw();
    if (unit_type == UNIT_TYPE_FRONT_END && this_uconn == s && logon_services.access_accepted)
        logon_services.access_accepted();
    if (this_uconn == s && logon_services.view_portal_shown && logon_services.view_portal_shown()) {
        Db_putval(1, syst_auth_view_validated);
        if (logon_services.goto_start_screen)
            logon_services.goto_start_screen();
    }
    Db_putval((value >> LEVEL_SHIFT) - 1, syst_auth_level, s);
    // The number follows from entry 1 of the log, so it must be read before Log_logon shifts the
    // entries.
    const uint16_t number = Audit_next_record_number(static_cast<uint16_t>(Db_getval(audu_final_anum, 1)));
    const uint8_t origin = static_cast<uint8_t>(Db_getval(syst_connect_origin, s));
    uint8_t head[AUDIT_BLOCK_SIZE];
    Audit_make_head(head, number, static_cast<uint8_t>(value >> LEVEL_SHIFT),
                    static_cast<uint8_t>(value & 0xFF), origin);
    Log_logon(head, number, value, origin);
    Db_puta(head, audt_blocks, Db_getval(audt_next_bnum));
    return DB_AOK;
}

DB_STATUS Chg_syst_auth_level(PARM_CB_ARGS* args)
{
    // Writing 0 takes the log-off path above, which adds no log entry.
    if ((static_cast<int32_t>(args->new_value) & 0xFF) == LEVEL_VIEW_ONLY)
        Db_putval(0, syst_auth_acct_level, Connection(args));
    return DB_AOK;
}
