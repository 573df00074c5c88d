/*
 * Carries out what the alarm log screens ask for: choosing the entries a view shows, acknowledging
 * and clearing them, starting a print, and sending test alarms, limits and suspensions. The screen
 * members take their input from shared screen state such as field_value, list_dim1, cur_dim and
 * the cursor row, and store results through the database put calls. Bulk actions run in two steps:
 * a member opens a message box and returns, and the box's key handler does the work when 1 is
 * pressed. Log slots count from 0 in the pv accessors and from 1 in the put calls, hence the + 1
 * on writes.
 */
#include "screens/alarms/alarmlogs.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/keycodes.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "alarm/alarmcfg.h"
#include "alarm/alarmchan.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodekind.h"
#include "nodes/nodecmds.h"
#include "screens/alarms/alarmprint.h"
#include "screens/alarms/alarmsetup.h"
#include "screens/common/condforms.h"
#include "screens/common/members.h"
#include "screens/common/paging.h"
#include "screens/common/unitreq.h"
#include "screens/common/valentry.h"
#include "system/nodemsg.h"

namespace {

// Acknowledging or clearing the whole log needs exactly this level, while acknowledging a single
// entry is refused only at LEVEL_VIEW_ONLY.
constexpr int32_t LEVEL_SUPERVISOR = 0;
constexpr int32_t LEVEL_VIEW_ONLY = 7;
constexpr int32_t KEY_CONFIRM = '1', KEY_CANCEL = '2';
constexpr int32_t BOX_SECONDS = 3;
constexpr int32_t TEST_SENT_SECONDS = 2;
constexpr int32_t BUFFER_RETRY_TICKS = 5;   // 500 ms between tries for a message buffer
constexpr uint16_t ACK_LENGTH = 9;
constexpr uint16_t REMOTE_ACK_LENGTH = 7;
constexpr uint8_t ACK_COMMAND = 2;
constexpr uint8_t ACK_MODE = 3;
// Stored in place of an account number when the whole log is acknowledged. It is nonzero, so the
// entry still reads as acknowledged.
constexpr int32_t ALREADY_ACKED = 65535;
constexpr int32_t NETWORK_RECORD_SIZE = 125;
// Offset of the last byte of a 125-byte network record. Zero there marks a record that
// Print_new_alarms counts as new.
constexpr int32_t NETWORK_PRINTED = 124;
constexpr int32_t TEXT_SIZE = 128;

// Screens.
constexpr MMI_ID SCREEN_LOG_QZ2 = 7088;
constexpr MMI_ID SCREEN_LOG_MNTR = 7093;
constexpr MMI_ID SCREEN_ALARM_MENU_QZ2 = 7049;
constexpr MMI_ID SCREEN_RACK_SUSPEND = 7352;
constexpr int32_t RACK_SUSPEND_OFFSET = 2;
constexpr int32_t EXITS_FROM_QZ2 = 3;
// Network views by screen number.
constexpr int32_t NET_VIEW_ACKED = 403, NET_VIEW_CLEARED = 404;
constexpr int32_t UNIT_REQUEST_TIMEOUT = 180;

// Monitor view definitions.
constexpr ALARM_DEF_NUM MONITOR_DEFS[] = {ALARM_DEF_HI_CASE_TEMP, ALARM_DEF_LO_CASE_TEMP, ALARM_DEF_MON_DEFROST_ON, ALARM_DEF_MON_DEFROST_OFF, ALARM_DEF_MON_INPUT_ON, ALARM_DEF_MON_INPUT_OFF};

// Printing.
constexpr int32_t PRINT_ALL = 1, PRINT_NEW = 2;

// The test alarm.
constexpr int32_t PRIORITY_DELETE = 5;
// Suspension codes.
constexpr int32_t SUSPEND_START = 3, SUSPEND_STOP = 2;
constexpr int32_t DIALOG_CLOSE_KEY_LOCK_MS = 1000;

// 59x limits.
constexpr int32_t ITEM_ENABLE = 39, ITEM_HI_LIMIT = 40, ITEM_LO_LIMIT = 41, ITEM_DEFROST_DELAY = 42;
constexpr int32_t ITEM_HI_DELAY = 43, ITEM_LO_DELAY = 44;
constexpr uint16_t CODE_NODE_WRITE = 255;
constexpr uint8_t NODE_WRITE_MODE = 3;
constexpr int32_t TIME_UNIT_HOURS = 2;
constexpr int32_t MINUTES_PER_HOUR = 60;

int32_t Uconn() { return Mmi_uconn(); }
int32_t Auth_level() { return Db_getval(syst_auth_level, Uconn()); }
int32_t Account() { return Db_getval(syst_auth_acct_level, Uconn()); }
int32_t View() { return pv::list_dim1(); }
int32_t Screen_number() { return current_screen ? current_screen->number : 0; }

void Deny()
{
    Show_message_phrase(MPH_Access_Denied_Improper_auth);
}

void Deny_and_ask_login()
{
    Deny();
    Access_denied_prompt(global_v_fld);
}

// The entry's text as the detail screens show it (field 1 of the current view).
void Entry_text(char* out, size_t size, int32_t e)
{
    int32_t unit_code = 0;
    char value[TEXT_SIZE] = {};
    // Leaves a valid empty string in out before the formatter runs. The unit code and value it
    // also fills in are dropped.
    out[0] = 0;
    Alarm_log_field_text(out, size, 0, 1, e, View(), &unit_code, value, sizeof value);
}

// Packs four log fields into the ANR_ bits that Network_state_in_view tests. Any nonzero field
// counts as set, and the two cleared bits come from separate times, so an entry can carry one,
// both or neither.
uint8_t State_bits(int32_t e)
{
    uint8_t s = 0;
    if (pv::alog_status(e) != 0)
        s |= ANR_ACTIVE;
    if (pv::alog_acknowledge(e) != 0)
        s |= ANR_ACKNOWLEDGED;
    if (pv::alog_secs_man_cleared(e) != 0)
        s |= ANR_USER_CLEARED;
    if (pv::alog_secs_cleared(e) != 0)
        s |= ANR_CLEARED;
    return s;
}

// A buffer of pool 0, waiting 500 ms between tries while the MMI keeps running.
MSG_BUF* Wait_buffer()
{
    MSG_BUF* m = nullptr;
    // There is no limit on the tries, so callers need no failure path, but they stay blocked for
    // as long as the pool is empty.
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, BUFFER_RETRY_TICKS);
    return m;
}

// Reports an acknowledgement to the alarm task. Without a logger the message goes to this unit;
// with acfg_logger set it goes to the logger's address, and entries not routed to an output are
// left unreported.
void Send_ack(int32_t e, int32_t account)
{
    int32_t unit = this_unit_addr;
    if (pv::acfg_logger() != 0) {
        if (!Alarm_routed_to_output(e))
            return;
        unit = pv::acfg_logger_addr();
    }
    const ALARM_DEF_NUM def = Alarm_entry_def(e);
    // Byte 0 is this unit, the definition starts at byte 1, byte 3 is the state, bytes 4 to 6 are
    // the arguments, and bytes 7 and 8 are the account, high byte first. Account 300 goes out as 1
    // and 44.
    uint8_t p[ACK_LENGTH] = {};
    p[0] = static_cast<uint8_t>(this_unit_addr);
    Alarm_remote_ack_def(p + 1, def);
    p[3] = State_bits(e);
    p[4] = pv::alog_arg1(e);
    p[5] = pv::alog_arg2(e);
    p[6] = pv::alog_arg3(e);
    p[7] = static_cast<uint8_t>(account >> 8);
    p[8] = static_cast<uint8_t>(account & 0xFF);
    MSG_BUF* m = Wait_buffer();
    // An address holds the unit in its high byte and the task in its low byte, so unit 5 gives
    // 0x0500 | ALRM_ID.
    Fill_data_msg(m, static_cast<uint16_t>(unit << 8 | ALRM_ID), p, ACK_LENGTH,
                  static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID), ALARM_CODE_NOTIFY, 0, 0,
                  ACK_COMMAND, ACK_MODE);
    Send_task_msg(m);
}

// Common path for acknowledging one entry or, through Ack_all_key, many. The bulk caller passes
// with_audit as false and writes a single audit entry for the whole run.
void Acknowledge_entry(int32_t e, bool with_audit)
{
    if (Auth_level() == LEVEL_VIEW_ONLY) {
        Deny();
        return;
    }
    // The index can come straight from alog_alarm_detail, so a value outside the log is dropped
    // before it is used as a slot.
    if (e < 0 || e >= ALARM_LOG_SIZE)
        return;
    const int32_t account = Account();
    // The account number doubles as the acknowledged flag, since the view tests only ask whether
    // it is nonzero. It must be stored before Send_ack, which reads the state back from the log.
    Gl_putval(account, alog_acknowledge, e + 1);
    Gl_putval(0, alog_alarm_warning);
    if (with_audit) {
        char text[TEXT_SIZE];
        Entry_text(text, sizeof text, e);
        Audit_phrase_entry(FPH_Alarm_Acknowledged, "", text);
        audit_mode = AUDIT_NONE;
    }
    Refresh_request(REFRESH_REDRAW);
    Send_ack(e, account);
}

// Caps the stored count at the log's size, so loops over the entries stay inside the log.
int32_t Log_count() { return pv::alog_count() < ALARM_LOG_SIZE ? pv::alog_count() : ALARM_LOG_SIZE; }

// Box with a caption and a key handler.
void Box(MMI_ID text, MSGBOX_KEY_CB cb, const char* caption)
{
    Messagebox_show(MSGBOX_UNTIL_CLOSED, cb, Phrase_text(text), caption);
}

// Shared ending of the two bulk handlers. Only a cancel puts up a message here; the box itself is
// taken down through the erase_messagebox flag.
void Close_box_after(int32_t key)
{
    if (key == KEY_CANCEL)
        Show_message_phrase(FPH_Operation_Cancelled);
    Set_message_timeout(BOX_SECONDS);
    erase_messagebox = 1;
}

// Keys other than 1 and 2 leave the box open. A confirm covers the whole log whatever the current
// view, and each entry not yet acknowledged sends its own message to the alarm task.
int32_t Ack_all_key(int32_t key)
{
    if (key != KEY_CONFIRM && key != KEY_CANCEL)
        return 0;
    if (key == KEY_CONFIRM) {
        const int32_t n = Log_count();
        for (int32_t e = 0; e < n; ++e) {
            if (pv::alog_acknowledge(e) == 0) {
                Acknowledge_entry(e, false);
            } else {
                // Overwrites the account kept from the earlier acknowledgement. No message is sent
                // for such an entry.
                Gl_putval(ALREADY_ACKED, alog_acknowledge, e + 1);
            }
        }
        Audit_phrase_entry(FPH_Alarms, "", Phrase_text(FPH_Acknowledge_All));
        audit_mode = AUDIT_NONE;
    }
    Close_box_after(key);
    return 0;
}

// Works like Ack_all_key, but hands over for clearing the entries without a manual clear time. The
// view is not consulted here either.
int32_t Clear_all_key(int32_t key)
{
    if (key != KEY_CONFIRM && key != KEY_CANCEL)
        return 0;
    if (key == KEY_CONFIRM) {
        const int32_t n = Log_count();
        for (int32_t e = 0; e < n; ++e)
            if (pv::alog_secs_man_cleared(e) == 0)
                Alarm_cmd_clear_entry(e);
        Audit_phrase_entry(FPH_Cleared_Alarms, "", "");
        audit_mode = AUDIT_NONE;
        Refresh_request(REFRESH_REDRAW);
    }
    Close_box_after(key);
    return 0;
}

// The alarm service's log resets, by row.
struct CLEAR_ROW {
    // Compared with the cursor's row in Clear_alarms. Row 3 has no entry in the table, so choosing
    // it opens no box.
    int32_t row;
    MMI_ID question;
    MMI_ID working;
    // The argument of Alarm_cmd_reset_group. It equals row in each entry of the table, but the two
    // are used separately: row finds the entry, group selects the reset.
    int32_t group;
};
constexpr CLEAR_ROW CLEAR_ROWS[] = {
    {1, MPH__wish_to_clear_alarm_logs_ETC, FPH_Clearing_Alarm_Logs___, 1},
    {2, MPH__wish_to_clear_network_alarms_ETC, FPH_Clearing_Network_Log___, 2},
    {4, MPH__wish_to_clear_all_QZ2_SC817_lo_ETC, FPH_Clearing_All_QZ2_SC817_Logs___, 4},
    {5, MPH_Alarm_delete_warning, FPH_Deleting_Alarm_Config___, 5},
};
// Carries the chosen row from Clear_alarms to Clear_logs_key, because a key handler receives
// nothing but the key. It points into the constant table, so there is nothing to free.
const CLEAR_ROW* pending_clear = nullptr;

// A confirm with no pending row takes the same branch as a cancel and resets nothing. The pointer
// is dropped after either key, so one question can trigger at most one reset.
int32_t Clear_logs_key(int32_t key)
{
    if (key != KEY_CONFIRM && key != KEY_CANCEL)
        return 0;
    if (key == KEY_CONFIRM && pending_clear) {
        Show_message_phrase(pending_clear->working);
        Alarm_cmd_reset_group(pending_clear->group);
    } else {
        audit_mode = AUDIT_NONE;
    }
    pending_clear = nullptr;
    Set_message_timeout(BOX_SECONDS);
    erase_messagebox = 1;
    return 0;
}

int32_t Print_box_key(int32_t key)
{
    // Esc takes down the box only; the print request in comm_start_printing and the
    // printing_alarms flag stay as they are.
    if (key == KEY_ESC) {
        erase_messagebox = 1;
        Refresh_request(REFRESH_REDRAW);
    }
    // The printing goes on behind the box: every key still works the screen.
    return key;
}

// Prints nothing itself: it leaves the mode in comm_start_printing, raises printing_alarms and
// opens the box. The cursor first moves down by the caller's number of fields, 1 for all alarms
// and 2 for new ones.
void Start_printing(int32_t mode, int32_t moves)
{
    Gl_putval(mode, comm_start_printing);
    printing_alarms = 1;
    for (int32_t k = 0; k < moves; ++k)
        Field_cursor_move(DIR_DOWN);
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Print_box_key, Phrase_text(FPH_Printing_Alarms___), "");
}

int32_t Network_count()
{
    const int32_t n = pv::alog_network_count();
    return n < ALARM_NETWORK_LIST ? n : ALARM_NETWORK_LIST;
}
// The newest record sits one slot behind the stored index, with wraparound. The list size is added
// before the second modulo because % keeps the sign in C++: index 0 gives -1, which becomes
// ALARM_NETWORK_LIST - 1.
int32_t Network_newest() { return ((pv::alog_network_index() - 1) % ALARM_NETWORK_LIST + ALARM_NETWORK_LIST) % ALARM_NETWORK_LIST; }

// The network screens take their view from the screen number, not from list_dim1. The default 0
// matches neither special view, so it selects unacknowledged records.
int32_t Net_view_of_screen()
{
    switch (Screen_number()) {
    case NET_VIEW_ACKED: return ALARM_LOG_VIEW_ACKED;
    case NET_VIEW_CLEARED: return ALARM_LOG_VIEW_CLEARED;
    default: return 0;
    }
}

// Installed as refresh_hook by the two log init members, and only when no dialog is open.
void Live_log_hook() { Refresh_request(REFRESH_REDRAW); }

bool Rack_dialog_open() { return dialog_screen == SCREEN_RACK_SUSPEND; }

void Rack_audit(MMI_ID what)
{
    char id[TEXT_SIZE] = {};
    Db_gets(id, refr_racks_id, cur_dim[DK_RK]);
    char line[AUDIT_LINE_SIZE];
    std::snprintf(line, sizeof line, "%s (%s)", Phrase_text(FPH_Suspend_Alarms), Phrase_text(what));
    Audit_phrase_entry(FPH_Rack_PCTs, id, line);
    audit_mode = AUDIT_NONE;
}

// The delay of slot s as the 59x controller takes it: hours become minutes.
int32_t Slot_delay(int32_t s)
{
    // Slots count from 0 here and from 1 in the database. A count of 2 with the unit set to hours
    // returns 120; under another unit the count is returned unchanged.
    const int32_t count = Db_getval(acfg_time_count, s + 1);
    return Db_getval(acfg_time_unit, s + 1) == TIME_UNIT_HOURS ? count * MINUTES_PER_HOUR : count;
}

}  // namespace

// An acknowledged entry stays in the acknowledged view while it is active or the user has not
// cleared it. It belongs to the cleared view once both cleared times are set.
bool Alarm_entry_in_view(int32_t e, int32_t view)
{
    const bool acked = pv::alog_acknowledge(e) != 0;
    if (view == ALARM_LOG_VIEW_ACKED)
        return acked && (pv::alog_status(e) != 0 || pv::alog_secs_man_cleared(e) == 0);
    if (view == ALARM_LOG_VIEW_CLEARED)
        return acked && pv::alog_secs_cleared(e) != 0 && pv::alog_secs_man_cleared(e) != 0;
    return !acked;
}

// Applies the rules of Alarm_entry_in_view to packed state bits. A change to one must be made in
// the other, or the same alarm would fall into different views in the two logs.
bool Network_state_in_view(uint8_t s, int32_t view)
{
    const bool acked = (s & ANR_ACKNOWLEDGED) != 0;
    if (view == ALARM_LOG_VIEW_ACKED)
        return acked && ((s & ANR_ACTIVE) != 0 || (s & ANR_USER_CLEARED) == 0);
    if (view == ALARM_LOG_VIEW_CLEARED)
        return acked && (s & ANR_CLEARED) != 0 && (s & ANR_USER_CLEARED) != 0;
    return !acked;
}

void Alarm_acknowledge_detail(bool with_audit) { Acknowledge_entry(pv::alog_alarm_detail(), with_audit); }

void Set_ackd_alarms() { Gl_putval(ALARM_LOG_VIEW_ACKED, list_dim1); }

void Set_cleared_alarms() { Gl_putval(ALARM_LOG_VIEW_CLEARED, list_dim1); }

// Turns the cursor position into a log slot and stores it in alog_alarm_detail, which Clear_alarm
// and Alarm_acknowledge_detail then work on.
void Set_alarm_detail_index()
{
    // Position in the whole list, counted from 1: page 2 with 4 fields per page and row 3 gives 7.
    const int32_t n = (page_num - 1) * flds_per_page + Row_ordinal();
    // These screens look the slot up in list_pnum, which Alarm_log_init_mntr fills for the monitor
    // view. A position outside the list leaves alog_alarm_detail unchanged.
    if (current_screen_moi == SCREEN_LOG_QZ2 || current_screen_moi == SCREEN_LOG_MNTR) {
        if (n >= 1 && n <= ALARM_CFG_ROWS)
            Gl_putval(pv::list_pnum(n - 1), alog_alarm_detail);
        return;
    }
    const int32_t count = Log_count();
    int32_t e = Alarm_log_newest();
    int32_t found = 0;
    for (int32_t k = 0; k < count; ++k, e = Alarm_log_older(e)) {
        // The && lets found rise only for entries in the view. With n at 2 and the newest entries
        // unacknowledged, acknowledged, unacknowledged, the active view stops at the third.
        if (Alarm_entry_in_view(e, View()) && ++found == n)
            break;
    }
    Gl_putval(e, alog_alarm_detail);
}

void Set_alarm_acknowledge() { Alarm_acknowledge_detail(true); }

void Set_all_alarm_acknowledge()
{
    if (Auth_level() != LEVEL_SUPERVISOR) {
        Deny_and_ask_login();
        return;
    }
    // The view changes only the question; Ack_all_key does the same work for both.
    const MMI_ID text = View() == ALARM_LOG_VIEW_CLEARED ? MPH_Press_1_or_2_clearalm_ACK : MPH_Press_1_or_2_alarm_ACK;
    Box(text, Ack_all_key, Phrase_text(FPH_Confirm_Operation));
}

void Set_all_ackd_alarms_to_cleared()
{
    if (Auth_level() != LEVEL_SUPERVISOR) {
        Deny_and_ask_login();
        return;
    }
    Box(MPH_Press_1_or_2_clear_ACK, Clear_all_key, Phrase_text(FPH_Confirm_Operation));
}

// Uses the slot left in alog_alarm_detail, so Set_alarm_detail_index must have run for the chosen
// row first.
void Clear_alarm()
{
    const int32_t e = pv::alog_alarm_detail();
    Alarm_cmd_clear_entry(e);
    char text[TEXT_SIZE];
    Entry_text(text, sizeof text, e);
    Audit_phrase_entry(FPH_Alarm_cleared, "", text);
    audit_mode = AUDIT_NONE;
    Refresh_request(REFRESH_REDRAW);
}

void Clear_alarms()
{
    const int32_t o = Row_ordinal();
    for (const CLEAR_ROW& r : CLEAR_ROWS) {
        if (r.row != o)
            continue;
        // Set before the box opens, so that the key handler finds the row to act on.
        pending_clear = &r;
        Box(r.question, Clear_logs_key, "");
        return;
    }
}

void Exit_qz2_alarm_screen()
{
    // The three exits assume that the menu lies below on the stack. Without it, nothing is closed.
    if (!Screen_on_stack(SCREEN_ALARM_MENU_QZ2))
        return;
    for (int32_t k = 0; k < EXITS_FROM_QZ2; ++k)
        Screen_exit();
}

// Finds the network record under the cursor, tells the unit that raised it, marks the local copy
// acknowledged and leaves the screen. If no record matches the position, only the alarm warning is
// reset.
void Alarm_acknowledge()
{
    // The page index counts from 0 here, unlike page_num in Set_alarm_detail_index: index 1 with
    // 10 fields per page and row 3 gives 13.
    const int32_t n = Mmi_page_index() * flds_per_page + Row_ordinal();
    Gl_putval(0, alog_alarm_warning);
    const int32_t view = Net_view_of_screen();
    const int32_t count = Network_count();
    int32_t r = Network_newest();
    int32_t found = 0;
    // Steps from newest to oldest. Adding the list size before subtracting keeps the index from
    // going negative, so slot 0 is followed by the last slot.
    for (int32_t k = 0; k < count; ++k, r = (r + ALARM_NETWORK_LIST - 1) % ALARM_NETWORK_LIST) {
        const uint8_t* rec = &pv::alog_network_data(r, 0);
        // Records outside the view are skipped before found is raised, so the count follows the
        // rows of this view only.
        if (!Network_state_in_view(rec[ANR_STATE], view) || ++found != n)
            continue;
        // In the acknowledged and cleared views each record already has this bit, so the key does
        // nothing more there.
        if (rec[ANR_STATE] & ANR_ACKNOWLEDGED)
            return;
        Refresh_request(REFRESH_REDRAW);
        const int32_t account = Account();
        // The definition and index bytes are passed on exactly as the record holds them, followed
        // by the account with its high byte first.
        const uint8_t p[REMOTE_ACK_LENGTH] = {rec[ANR_DEF], rec[ANR_DEF + 1], rec[ANR_INDEXES],
                                              rec[ANR_INDEXES + 1], rec[ANR_INDEXES + 2],
                                              static_cast<uint8_t>(account >> 8),
                                              static_cast<uint8_t>(account & 0xFF)};
        const int32_t unit = rec[ANR_UNIT];
        MSG_BUF* m = Wait_buffer();
        Fill_data_msg(m, static_cast<uint16_t>(unit << 8 | ALRM_ID), p, REMOTE_ACK_LENGTH,
                      static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID), ALARM_CODE_REMOTE_ACK, 0, 0,
                      ACK_COMMAND, ACK_MODE);
        uint8_t record[NETWORK_RECORD_SIZE];
        // The state bit is set in a copy, and the record is then written back whole. The put call
        // counts rows from 1, hence r + 1.
        std::memcpy(record, rec, sizeof record);
        record[ANR_STATE] = static_cast<uint8_t>(record[ANR_STATE] | ANR_ACKNOWLEDGED);
        P81_puta(record, alog_network_data, r + 1, DB_IDX_ALL);
        Send_task_msg(m);
        Screen_exit();
        return;
    }
}

void Print_all_alarms()
{
    if (pv::alog_network_count() == 0)
        return;
    Start_printing(PRINT_ALL, 1);
}

void Print_new_alarms()
{
    const int32_t count = Network_count();
    int32_t r = Network_newest();
    for (int32_t k = 0; k < count; ++k, r = (r + ALARM_NETWORK_LIST - 1) % ALARM_NETWORK_LIST) {
        // One unprinted record is enough to request a print of the new ones; the records
        // themselves are not picked here.
        if (pv::alog_network_data(r, NETWORK_PRINTED) == 0) {
            Start_printing(PRINT_NEW, 2);
            return;
        }
    }
    Show_message_line("No new alarms to print...");
    Set_message_timeout(BOX_SECONDS);
}

void Alarm_menu_init() { Gl_putval(0, list_dim1); }

void Alarm_log_init()
{
    Set_per_page_to_4();
    if (dialog_screen == 0)
        refresh_hook = Live_log_hook;
}

// Builds the monitor list, newest first: entries with one of the monitor definitions whose first
// two arguments match the current DK_SG and DK_CT and which belong to the view.
void Alarm_log_init_mntr()
{
    Set_per_page_to_4();
    int32_t count = 0;
    const int32_t n = Log_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < n; ++k, e = Alarm_log_older(e)) {
        const ALARM_DEF_NUM def = Alarm_entry_def(e);
        bool monitor = false;
        for (ALARM_DEF_NUM d : MONITOR_DEFS)
            monitor = monitor || d == def;
        if (!monitor || pv::alog_arg1(e) != cur_dim[DK_SG] || pv::alog_arg2(e) != cur_dim[DK_CT] ||
            !Alarm_entry_in_view(e, View()))
            continue;
        // Checked after the filter and before the write, so the list never grows past
        // ALARM_CFG_ROWS and keeps the newest matches.
        if (count >= ALARM_CFG_ROWS)
            break;
        // The position counts from 1, while the stored value is the slot counted from 0.
        // Set_alarm_detail_index reads it back on that basis.
        Gl_putval(e, list_pnum, count + 1);
        ++count;
    }
    Gl_putval(count, list_count);
    if (dialog_screen == 0)
        refresh_hook = Live_log_hook;
}

void Network_alarm_log_init()
{
    Set_per_page_to_4();
    // Only a front end asks for the data, and not when the shown screen equals previous_screen,
    // which avoids a repeated request for the same screen.
    if (unit_type != UNIT_TYPE_FRONT_END || Shown_screen() == previous_screen)
        return;
    const uint16_t pnums[] = {alog_network_index, alog_network_count, alog_network_data};
    Unit_param_request(pnums, sizeof pnums, this_81_addr, UNIT_REQUEST_TIMEOUT);
}

void Init_network_alarms() { Set_per_page_to_10(); }

void Put_test_alrm_enab()
{
    // The choice 5 is stored as 0; other values are saved as entered.
    if (field_value.mmi_fld_value.i == PRIORITY_DELETE)
        field_value.mmi_fld_value.i = 0;
    Save_and_force();
}

// An unchanged value returns first, so it never raises the active box. A value out of range is not
// stored and only causes a redraw, and the action cannot change while alms_test_alarm_stat is 1.
void Put_test_alrm_action()
{
    const int32_t v = field_value.mmi_fld_value.i;
    if (v == pv::alms_test_alarm_action())
        return;
    if (v < 0 || v > Alarm_action_limit()) {
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    if (pv::alms_test_alarm_stat() == 1) {
        Show_alarm_active_box();
        return;
    }
    Put_mmi_fld();
}

void Send_test_alarm_command()
{
    Gl_puts("SENDTESTALARM", dbsy_simple_global_command);
    char line[AUDIT_LINE_SIZE];
    std::snprintf(line, sizeof line, "%s%s", Phrase_text(FPH_Send_Test_Alarm),
                  web_put_active ? " (via Web/XML)" : "");
    Audit_phrase_entry(FPH_Alarm_Service, "", line);
}

void Send_test_alarm()
{
    Send_test_alarm_command();
    audit_mode = AUDIT_NONE;
    Show_message_phrase(FPH_Test_alarm_sent);
    Set_message_timeout(TEST_SENT_SECONDS);
    erase_messagebox = 1;
}

// Collects the limits that apply at this controller's point into one payload and sends it as a
// tracked node request. Each append returns the new length, which the next one needs as its start.
void Send_59x_alarm_data()
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_59X, pv::list_bpindex(0));
    if (rec.node == 0) {
        Show_message_phrase(MPH_Operation_Failed_QZC59x_input_denie);
        return;
    }
    const int32_t pos = rec.point;
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    int32_t len = 0;
    const int32_t kind = Bdpt_kind_number(BDPT_KIND_59X);   // the payload's kind byte
    const int32_t lo = Cf_at_point(alma_lo_case_temp, pos);
    const int32_t hi = Cf_at_point(alma_hi_case_temp, pos);
    // A point may have a low limit, a high limit, both or neither. Items without a configuration
    // are left out of the payload.
    if (lo != ALARM_CONFIG_NONE) {
        len = Append_octl_float(payload, len, kind, ITEM_LO_LIMIT, Db_getfval(acfg_setpoint, lo + 1));
        len = Append_octl_long(payload, len, kind, ITEM_LO_DELAY, Slot_delay(lo));
    }
    if (hi != ALARM_CONFIG_NONE) {
        len = Append_octl_float(payload, len, kind, ITEM_HI_LIMIT, Db_getfval(acfg_setpoint, hi + 1));
        len = Append_octl_long(payload, len, kind, ITEM_HI_DELAY, Slot_delay(hi));
        // The defrost delay travels with the high limit only, so a point with just a low limit
        // does not send it.
        len = Append_octl_long(payload, len, kind, ITEM_DEFROST_DELAY, Cf_at_point(alma_delay_after_defrost, pos));
    }
    // The enable item goes out in each request: 1 if either limit exists, 0 if neither does.
    const int32_t any = lo != ALARM_CONFIG_NONE || hi != ALARM_CONFIG_NONE ? 1 : 0;
    len = Append_octl_long(payload, len, kind, ITEM_ENABLE, any);
    Show_message_phrase(MPH_Wait___writing_data_to_QZC59x);
    // The request names the 59x kind, so that a failure's message names the controller.
    const uint8_t seq = Node_req_arm({MPH_Operation_Failed_QZC59x_time_out, MPH_Operation_Failed_QZC59x_input_denie,
                                      FPH_Operation_Successful, CODE_NODE_WRITE, NODE_WRITE_MODE, 0, NODE_REQ_WAITING,
                                      BDPT_KIND_59X},
                                     rec.node);
    // The sequence number comes from Node_req_arm, so the request has to be armed before the
    // message can be sent.
    Send_octl_msg(Node_req_destination(rec.node), payload, len, Node_req_source(), seq);
}

// Serves two kinds of field. In the rack dialog the value is already a suspension code, and
// anything but 3 or 2 is ignored; elsewhere it is a yes or no, so 1 is stored as 3 and 0 as 2 for
// the circuit in cur_dim.
void Set_software_alarm_suspension()
{
    const int32_t v = field_value.mmi_fld_value.i;
    if (Rack_dialog_open()) {
        if (v == SUSPEND_START || v == SUSPEND_STOP)
            Gl_putval(v, refr_rack_alarm_override, cur_dim[DK_RK]);
        return;
    }
    Gl_putval(v != 0 ? SUSPEND_START : SUSPEND_STOP, rfct_soft_alarm_override, DB_IDX_VECTOR, cur_dim);
    Refresh_request(REFRESH_REDRAW);
}

void Popup_rack_alarm_suspension() { Dialog_popup(SCREEN_RACK_SUSPEND, RACK_SUSPEND_OFFSET); }

void Start_rack_alarm_suspension()
{
    Gl_putval(SUSPEND_START, refr_rack_alarm_override, cur_dim[DK_RK]);
    Refresh_request(REFRESH_ENTER);
    Rack_audit(FPH_Start);
}

void Stop_rack_alarm_suspension()
{
    Gl_putval(SUSPEND_STOP, refr_rack_alarm_override, cur_dim[DK_RK]);
    Refresh_request(REFRESH_ENTER);
    Rack_audit(FPH_Stop);
    // Keys are blocked before the two timers start; the keyboard timer runs for 1000 ms. Starting
    // a suspension does neither.
    keyboard_disabled = 1;
    Mmi_dialog_timer_start();
    Mmi_keyboard_timer_start(Ms_to_ticks(DIALOG_CLOSE_KEY_LOCK_MS));
}

void Set_rack_alarm_suspend_time()
{
    const int32_t rack = cur_dim[DK_RK];
    // The new duration is stored before the start code is written again below, so it is in place
    // by then. With an override of 0 only the duration changes.
    Gl_putval(field_value.mmi_fld_value.i, refr_rack_alarm_duration, rack);
    if (Db_getval(refr_rack_alarm_override, rack) != 0)
        Gl_putval(SUSPEND_START, refr_rack_alarm_override, rack);
}

// Forgets an unanswered question, so a confirm arriving after a reset clears no logs.
void Alarmlogs_reset() { pending_clear = nullptr; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/alarms/alarmlogs", Alarmlogs_reset};
}
