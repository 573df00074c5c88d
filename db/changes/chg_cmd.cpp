/*
 * Carries out database commands that reach this unit as parameter writes. Global_command_action
 * passes the numeric record to Run_record, which picks a handler by word 0 and returns its status;
 * Simple_command_action compares a text with fixed command words instead. Record handlers take
 * their arguments through Word, straight from the parameter's storage, so the new record must be
 * stored before the action runs. Some handlers write through puts, while others change storage
 * directly and then make a separate call for the changed parameter.
 */
#include "db/changes/chg_cmd.h"

#include <cstring>
#include <initializer_list>

#include "db/changes/chg_cal.h"
#include "db/changes/chg_common.h"
#include "db/changes/chg_services.h"
#include "db/startup/dbclear.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"

// Record codes 1, 2 and 3 set this, cut to the low byte, so a result of -1 would read as 255.
// Other commands leave the previous value standing.
int32_t db_cmd_result = 0;

namespace {
void Chg_cmd_reset() { db_cmd_result = 0; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_cmd", Chg_cmd_reset};

constexpr int32_t ALARM_LOG_ENTRIES = 250;
constexpr int32_t LOW_BYTE = 0xFF, LOW_WORD = 0xFFFF;
constexpr int32_t STATUS_STARTING = 2;
constexpr BDPT_KIND CONTROLLER_MODULE_KIND = BDPT_KIND_GN;   // a controller module's node status is its node's
constexpr uint8_t POINT_RECEIVED = 2;
constexpr int32_t AUDIT_BLOCK_SIZE = 11;
constexpr int32_t AUTH_STAMP_SIZE = 5;
constexpr int32_t LANGS_MAX = 16;             // room for the languages of audt_lang_enabl
constexpr int32_t MMI_REFRESH_REDRAW = 4;

// Word w starts at byte 4 * w, so word 3 is bytes 12 to 15. There is no range check: w must stay
// within 0 to 7. Copying the bytes avoids any need for the storage to be aligned for int32_t.
int32_t Word(int32_t w)
{
    int32_t v;
    std::memcpy(&v, pv::dbsy_global_command() + 4 * w, sizeof v);
    return v;
}

void Set_word(uint8_t* rec, int32_t w, int32_t v) { std::memcpy(rec + 4 * w, &v, sizeof v); }

// Every element of a parameter set to v with Db_putval; point-indexed rows point by point.
void Put_all(int32_t pnum, int32_t v)
{
    const int32_t di = Db_parm_index(pnum);
    // A parameter number without a definition is skipped silently, so one such entry does not stop
    // the rest of a list.
    if (di < 0)
        return;
    const PARM_DEF& d = parm_def[di];
    if (d.point_role == POINT_ROLE_INDEXED) {
        if (d.num_dims == 1) {
            Db_putval(v, pnum, DB_IDX_POINT, DB_IDX_ALL);
            return;
        }
        // With further dimensions beside the point, each point's row is set separately; p is
        // 1-based and runs up to and including the count.
        const int32_t points = dim_kind[d.dim_kind[0]].count;
        for (int32_t p = 1; p <= points; ++p)
            Chg_point_row_value(pnum, p, v);
        return;
    }
    switch (d.num_dims) {
    case 0: Db_putval(v, pnum); break;
    case 1: Db_putval(v, pnum, DB_IDX_ALL); break;
    case 2: Db_putval(v, pnum, DB_IDX_ALL, DB_IDX_ALL); break;
    default: Db_putval(v, pnum, DB_IDX_ALL, DB_IDX_ALL, DB_IDX_ALL); break;
    }
}

// The action parameters that {41} sets to acfg_all_actions.
constexpr uint16_t ALARM_ACTION_PARMS[] = {
    acfg_action, almg_gn_action, alml_zone_action, alml_zone_dimr_flt_action,
    alms_host_comm_fail_action, alms_io_net_fail_action, alms_flash_fail_action, alms_db_cleared_action,
    alms_file_fail_action, alms_host_cnt_err_action, alms_test_alarm_action, alms_no_dialtone_action,
    alms_batt_low_action, alms_ntp_fail_action, alms_modem_fail_action,
    alms_io_comm_fail_action, alms_rco_comm_fail_action, alms_rcv_comm_fail_action, alms_cal_comm_fail_action,
    almr_mlc_no_float_action,
    almc_no_airflow_action, almc_phase_loss_action, almc_inv_fault_action, almc_fire_action, almc_smoke_action,
    alma_lo_superheat_action, alma_def_exceed_action, alma_fan_timeout_action, alma_drip_pan_clog_action,
    alma_box_door_open_action, alma_power_fail_action, alma_hardware_fail_action, alma_sensor_fail_action,
};

// The alarm reset comes before the actions change, and the common value is read once, so each
// listed parameter receives the same number.
void Alarm_actions_to_all()
{
    Chg_alarm_reset_group(DB_ALARM_GROUP_BOTH);
    const int32_t v = pv::acfg_all_actions();
    for (uint16_t pnum : ALARM_ACTION_PARMS)
        Put_all(pnum, v);
}

// Works in two passes: everything goes to its defaults first, then account code 1 of each
// authorization code is worked out and put again. Reversing the passes would let the defaults
// overwrite those values.
void Auth_restore()
{
    Db_putdefault(syst_auth_codes, DB_IDX_ALL);
    Db_putdefault(syst_acct_codes, DB_IDX_ALL, DB_IDX_ALL);
    const int32_t di = Db_parm_index(syst_acct_codes);
    const int32_t codes = dim_kind[DK_AUTHC].count;
    for (int32_t a = 1; a <= codes; ++a) {
        // The value the default rule gives account code 1 of this authorization code.
        PARM_CB_ARGS r{};
        DIMS_VECTOR v{};
        v[DK_AUTHC] = a;
        v[DK_ACCTC] = 1;
        r.pnum = syst_acct_codes;
        r.def_index = di;
        r.dims = &v;
        // The plain default is loaded first, so it stands when the parameter has no default rule.
        r.new_value = parm_def[di].default_value;
        if (parm_def[di].default_rule)
            parm_def[di].default_rule(&r);
        Db_putval(static_cast<int32_t>(r.new_value), syst_acct_codes, a, 1);
    }
}

// {21, p, u, s}: the calculated point restored from the restore buffers.
DB_STATUS Cal_restore()
{
    // All three arguments are checked before anything is stored, so a refused record leaves the
    // point untouched.
    const int32_t p = Word(1), u = Word(2), s = Word(3);
    auto of_class = [](int32_t code, uint8_t cls) {
        // Code 0 passes without a lookup. The range tests come before the table access, so a
        // negative or too large code never indexes io_type_table.
        return code == 0 || (code > 0 && code < CAL_OP_REFUSED_FROM && io_type_table[code].cls == cls);
    };
    if (p < 1 || p > CAL_POINTS || !of_class(u, IO_CLASS_UNITS) || !of_class(s, IO_CLASS_STYLE))
        return DB_VAL;
    // Points are 1-based in the record and 0-based in storage: point 96 becomes element 95.
    const uint32_t e = static_cast<uint32_t>(p - 1);
    if (pv::cal_formula_units(p - 1) != u) {
        pv::cal_formula_units(p - 1) = static_cast<uint8_t>(u);
        Chg_stored_directly(cal_formula_units, e);
    }
    if (pv::cal_formula_style(p - 1) != s) {
        pv::cal_formula_style(p - 1) = static_cast<uint8_t>(s);
        Chg_stored_directly(cal_formula_style, e);
    }
    std::memcpy(pv::raw::cal_formula_desc(p - 1), pv::cal_restore_desc(), sizeof pv::cal_formula_desc(p - 1));
    Chg_stored_directly(cal_formula_desc, e);
    for (int32_t k = 0; k < CAL_TOKENS; ++k) {
        std::memcpy(pv::cal_formula_line(p - 1, k), pv::cal_restore_line(k), CAL_TOKEN_SIZE);
        // Tokens are numbered flat across points: token k = 1 of point 3 (e = 2) is element 2 *
        // CAL_TOKENS + 1.
        Chg_stored_directly(cal_formula_line, e * CAL_TOKENS + static_cast<uint32_t>(k));
        Chg_stored_directly(cal_restore_line, static_cast<uint32_t>(k));
    }
    uint8_t token[CAL_TOKEN_SIZE];
    std::memcpy(token, pv::cal_formula_line(p - 1, 0), sizeof token);
    // The first token is already in storage, so it is put again with DB_CALL_FORCEVAL, from a
    // local copy so that source and destination do not overlap. This must follow the loop, when
    // the whole formula is in place.
    Db_put_core(DB_CALL_FORCEVAL, DB_ARRAY, token, cal_formula_line, Db_args(p, 1));
    return DB_AOK;
}

// {11, ...}: an entry cleared by hand, or an alarm group reset.
DB_STATUS Alarm_command(PARM_CB_ARGS* args)
{
    // The whole word is compared here, before the group is cut to 16 bits below. Entries are
    // 0-based, so 249 is the last one accepted.
    if (Word(1) == DB_CMD_ALARM_CLEAR_ENTRY) {
        const int32_t entry = Word(2);
        if (entry < 0 || entry >= ALARM_LOG_ENTRIES)
            return DB_VAL;
        Chg_alarm_entry_local_clear(entry);
        return DB_AOK;
    }
    const int32_t group = Word(1) & LOW_WORD;
    Chg_alarm_reset_group(group);
    // At address 0, {11, 4} is rewritten to {11, 3} in both the storage and the put's own bytes,
    // so the two agree before the link is notified. A unit that runs group 3 does not enter this
    // branch.
    if (group == DB_ALARM_GROUP_BOTH_TOO && unit_type == UNIT_TYPE_CONTROLLER) {
        // The other units reset both logs but not their own network list.
        if (this_unit_addr == 0) {
            Set_word(pv::dbsy_global_command(), 1, DB_ALARM_GROUP_BOTH);
            Set_word(args->new_bytes, 1, DB_ALARM_GROUP_BOTH);
        }
        Notify_link_of_put(args);
    }
    return DB_AOK;
}

// Many arguments are cut to their low byte or low word before the call, so 0x101 in a byte
// argument arrives as 1; the stamps keep all 32 bits.
DB_STATUS Run_record(PARM_CB_ARGS* args)
{
    switch (Word(0)) {
    case DB_CMD_HIST_AUTOCONFIG:
        db_cmd_result = Chg_hist_autoconfig(Word(1) & LOW_BYTE, Word(2)) & LOW_BYTE;
        return DB_AOK;
    case DB_CMD_HIST_CLEAR:
        db_cmd_result = Chg_hist_clear(Word(1) & LOW_BYTE) & LOW_BYTE;
        return DB_AOK;
    case DB_CMD_HIST_SET_POINT:
        // 1 when the point was set up, 0 when history refused it.
        db_cmd_result = Chg_hist_ldp_create(Word(1) & LOW_WORD, Word(2) & LOW_BYTE, Word(3) & LOW_BYTE, Word(4) & LOW_BYTE,
                            Word(5) & LOW_BYTE, Word(6) & LOW_BYTE, Word(7), 0) & LOW_BYTE;
        return DB_AOK;
    case DB_CMD_HIST_DELETE_POINT:
        Chg_hist_delete_point(Word(1) & LOW_WORD);
        return DB_AOK;
    case DB_CMD_ALARM: return Alarm_command(args);
    case DB_CMD_CAL_RESTORE: return Cal_restore();
    case DB_CMD_AUTH_RESTORE:
        Auth_restore();
        return DB_AOK;
    case DB_CMD_ALARM_ACTIONS:
        Alarm_actions_to_all();
        return DB_AOK;
    // Also catches 0 and codes already negated: a record starting with -11 is refused, not run
    // again.
    default: return DB_VAL;
    }
}

// The terminator is not a space, so a loop skipping spaces stops at the end of the text.
bool Is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void Clear_watchdog()
{
    for (int32_t pnum : {kpeg_mem_info, wtdg_reset_count, wtdg_num_timeouts, wtdg_timestamp_start, wtdg_timestamp_expired})
        Db_reset_parm(pnum);
}

// The two prefix resets cover values that must survive, so the language flags and the first
// entry's stamp, level and origin are saved beforehand and put back afterwards.
void Clear_audit_trail()
{
    const int32_t langs = dim_kind[DK_LANG].count;
    uint8_t lang_enabled[LANGS_MAX] = {};
    for (int32_t l = 0; l < langs && l < LANGS_MAX; ++l)
        lang_enabled[l] = pv::audt_lang_enabl(l);
    uint8_t auth[AUTH_STAMP_SIZE];
    std::memcpy(auth, pv::audu_ymdhm_auth(0), sizeof auth);
    const uint16_t level = pv::audu_level(0);
    const uint8_t origin = pv::audu_origin(0);
    Db_reset_by_name_prefix("audu_");
    Db_reset_by_name_prefix("audt_");
    // Direct access counts languages from 0, the put from 1, hence l + 1.
    for (int32_t l = 0; l < langs && l < LANGS_MAX; ++l)
        Db_putval(lang_enabled[l], audt_lang_enabl, l + 1);
    // Read after the reset, so numbering continues from the reset value and not from the old
    // trail.
    const int32_t n = pv::audu_final_anum(0) + 1;
    uint8_t block[AUDIT_BLOCK_SIZE] = {};
    // Block layout: byte 0 stays zero, 1-2 hold the number with the high byte first, 3-7 the
    // stamp, 8-9 the level, 10 the origin. For n = 300, bytes 1 and 2 are 1 and 44.
    block[1] = static_cast<uint8_t>(n >> 8);
    block[2] = static_cast<uint8_t>(n);
    std::memcpy(block + 3, auth, sizeof auth);
    block[8] = static_cast<uint8_t>(level >> 8);
    block[9] = static_cast<uint8_t>(level);
    block[10] = origin;
    Db_putval(n, audu_first_anum, 1);
    Db_puta(auth, audu_ymdhm_auth, 1);
    Db_putval(level, audu_level, 1);
    Db_putval(origin, audu_origin, 1);
    if (Chg_mmi_screen_shown(AUTH_SCREEN_GROUP, AUTH_SCREEN_NUMBER) ||
        Chg_mmi_screen_shown(AUTH_DIALOG_GROUP, AUTH_DIALOG_NUMBER))
        Chg_mmi_refresh(MMI_REFRESH_REDRAW);
    Db_puta(block, audt_blocks, pv::audt_next_bnum());
}

// One status element set to "starting" directly; false when it lies outside the table.
bool Set_status(int32_t pnum, int32_t i0, int32_t i1)
{
    // Both indexes are 0-based. Callers subtract 1 from record fields, so a field of 0 arrives as
    // -1 and is refused by the range test.
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return false;
    const PARM_DEF& d = parm_def[di];
    const int32_t n0 = dim_kind[d.dim_kind[0]].count;
    const int32_t n1 = d.num_dims > 1 ? dim_kind[d.dim_kind[1]].count : 1;
    if (i0 < 0 || i0 >= n0 || i1 < 0 || i1 >= n1)
        return false;
    // Row-major, one byte per element: with n1 = 8, indexes 2 and 3 give element 19.
    static_cast<uint8_t*>(d.storage)[i0 * n1 + i1] = STATUS_STARTING;
    return true;
}

// The status of node a (0-based) of a kind set to "starting" directly; false outside the table.
bool Set_node_status(BDPT_KIND kind, int32_t a)
{
    if (kind > BDPT_KIND_LAST || a < 0 || a >= dim_kind[DK_NADDR].count)
        return false;
    pv::dbsy_node_status(kind, a) = STATUS_STARTING;
    return true;
}

// Resets four status tables, then walks the point list and marks what it refers to. Positions in
// written match those in parms, so a new table needs the same index in both.
void Clear_node_statuses()
{
    constexpr int32_t STATUS_PARMS = 4;
    const int32_t parms[STATUS_PARMS] = {dbsy_node_status, dbsy_node_status_rco, dbsy_point_status_rcv,
                                         dbsy_point_status_cal};
    bool written[STATUS_PARMS] = {};
    for (int32_t pnum : parms)
        Db_reset_parm(pnum);
    for (int32_t e = 0; e < DBSY_POINT_LIST_MAX; ++e) {
        DBSY_POINT_REC r;
        std::memcpy(&r, pv::dbsy_point_list(e), sizeof r);
        // A record with both addr and pt zero ends the list; anything after it is not looked at.
        if (r.addr == 0 && r.pt == 0)
            break;
        if (r.addr == 0) {
            // The |= does not short-circuit, so Set_status still runs when the flag is already
            // true.
            written[3] |= Set_status(dbsy_point_status_cal, r.pt - 1, 0);
        } else if (r.bcast == POINT_RECEIVED) {
            // Tested before the module type, so a received point never marks a node; with point 0
            // it marks nothing at all.
            if (r.point != 0)
                written[2] |= Set_status(dbsy_point_status_rcv, Point_kind_class(r.kind), r.point - 1);
        } else if (r.iotyp == IOTYP_RCO) {
            written[1] |= Set_status(dbsy_node_status_rco, r.addr - 1, r.board - 1);
        } else if (r.iotyp == IOTYP_CTL) {
            written[0] |= Set_node_status(CONTROLLER_MODULE_KIND, r.addr - 1);
        } else {
            written[0] |= Set_node_status(r.kind, r.addr - 1);
        }
    }
    // Statuses were stored directly, so each parameter is counted here once, however many of its
    // elements were marked.
    for (int32_t k = 0; k < STATUS_PARMS; ++k)
        if (written[k])
            Db_count_parm_use(parms[k]);
}
}  // namespace

int32_t Db_cmd_send(const int32_t* words, int32_t count)
{
    int32_t rec[DB_GLOBAL_CMD_WORDS] = {};
    // Words past the eighth are dropped, and a count of 0 or less sends a record of zeros.
    for (int32_t k = 0; k < count && k < DB_GLOBAL_CMD_WORDS; ++k)
        rec[k] = words[k];
    return Gl_puta(rec, dbsy_global_command);
}

DB_STATUS Global_command_action(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const DB_STATUS st = Run_record(args);
    // On refusal word 0 keeps its sign.
    if (st != DB_AOK)
        return st;
    // Stored directly and not with a put, which would bring the negated code back into this
    // action. args->new_bytes is left as it was.
    Set_word(pv::dbsy_global_command(), 0, -Word(0));
    return DB_AOK;
}

DB_STATUS Simple_command_action(PARM_CB_ARGS* args)
{
    // The command is worked on from this copy, because the parameter itself is overwritten before
    // the text is examined.
    char text[sizeof pv::dbsy_simple_global_command()];
    std::memcpy(text, args->new_bytes, sizeof text);
    // Forces an end even when the text fills the whole parameter; its last character is then lost.
    text[sizeof text - 1] = '\0';
    // Returns ahead of the Db_puts below, so a call made for an empty text does not issue another
    // put.
    if (text[0] == '\0')
        return DB_AOK;
    Db_puts("", dbsy_simple_global_command);
    static constexpr char DBINIT[] = "DBINIT ";
    // sizeof counts the terminator, so 7 characters are compared, including the space: "DBINIT"
    // alone does not match.
    if (std::strncmp(text, DBINIT, sizeof DBINIT - 1) == 0) {
        const char* prefix = text + sizeof DBINIT - 1;
        while (Is_space(*prefix))
            ++prefix;
        // An empty prefix would fit every parameter name, so "DBINIT " with only spaces after it
        // resets nothing.
        if (*prefix)
            Db_reset_by_name_prefix(prefix);
    } else if (std::strcmp(text, "CLEARWATCHDOG") == 0) {
        Clear_watchdog();
    } else if (std::strcmp(text, "CLEARAUDITTRAIL") == 0) {
        Clear_audit_trail();
    } else if (std::strcmp(text, "CLEARNODESTATUSES") == 0) {
        Clear_node_statuses();
    } else if (std::strcmp(text, "SENDTESTALARM") == 0) {
        // Units of other types accept the text but post no alarm.
        if (unit_type == UNIT_TYPE_CONTROLLER)
            Chg_alarm_post_event(ALARM_DEF_TEST, this_unit_addr, 0, 0, 1);
    }
    return DB_AOK;
}
