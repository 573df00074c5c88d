#include "screens/access/users.h"

#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_cmd.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "link/unitcmd.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/members.h"

int32_t auth_code_entered[2] = {0, 0};

namespace {

constexpr int32_t AUTH_CODES = 7;          // syst_auth_codes
constexpr int32_t ACCOUNT_CODES = 66;      // syst_acct_codes per authorization code
constexpr int32_t LEVEL_VIEW_ONLY = 7;
constexpr int32_t LEVEL_SUPERVISOR = 0;
constexpr int32_t ACCOUNT_SHIFT = 256;     // value = code number x 256 + account number
constexpr int32_t ROW_CODE = 1, ROW_ACCOUNT = 2;
constexpr int32_t KEYBOARD_LOCK_MS = 1000;
constexpr int32_t LOGIN_RETRY_TICKS = 1;   // 100 ms between tries for a message buffer
constexpr uint16_t CODE_PARAM_WRITE = 828;
constexpr uint8_t PARAM_TYPE_WORD = 1;
constexpr uint16_t LOGIN_LENGTH = 14;
constexpr int32_t ACCOUNT_ROWS_PER_CODE = 10;   // account rows: ordinal = code x 10 + row
constexpr int32_t FIRST_ACCOUNT_ORDINAL = 11;   // the first account of the first code
constexpr int32_t DAY_CODE_RANGE = 99999;
// The service key the day code is derived with.
constexpr uint32_t DAY_CODE_KEY = 0x5A1C93E7u;

int32_t Connection() { return Mmi_uconn(); }

bool Auth_dialog_open() { return dialog_screen == SCN_99_0002; }

// After a log-in or log-out from the dialog: the dialog closes and keys are ignored for a second,
// so that a repeated Enter does not act on the screen below.
void Close_dialog_and_lock_keys()
{
    if (!Auth_dialog_open())
        return;
    Mmi_keyboard_timer_start(Ms_to_ticks(KEYBOARD_LOCK_MS));
    Mmi_dialog_timer_start();
}

void Deny(MMI_ID phrase)
{
    Gl_putval(LEVEL_VIEW_ONLY, syst_auth_level, Connection());
    Show_message_phrase(phrase);
    Refresh_request(REFRESH_REDRAW);
}

// The first code (1-7) equal to the entered code that holds the entered account: the code's number
// x 256 + the account, 0 when none.
int32_t Find_login(int32_t code, int32_t account)
{
    for (int32_t k = 1; k <= AUTH_CODES; ++k) {
        if (Db_getval(syst_auth_codes, k) != code)
            continue;
        for (int32_t a = 1; a <= ACCOUNT_CODES; ++a)
            if (Db_getval(syst_acct_codes, k, a) == account)
                return k * ACCOUNT_SHIFT + account;
    }
    return 0;
}

void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }

// The front end's log-in: a write of syst_auth_acct_level at this connection, to the controller.
void Send_login(int32_t value)
{
    uint8_t payload[LOGIN_LENGTH] = {};
    payload[0] = PARAM_TYPE_WORD;
    Put16(payload + 2, static_cast<uint16_t>(syst_auth_acct_level));
    Put16(payload + 6, static_cast<uint16_t>(this_uconn));
    Put16(payload + 12, static_cast<uint16_t>(value));
    Mmi_send_task_msg(this_81_addr, DBIF_ID, CODE_PARAM_WRITE, payload, LOGIN_LENGTH, CMD_WRITE, 0,
                      LOGIN_RETRY_TICKS);
}

void Clear_all_codes()
{
    const int32_t command = DB_CMD_AUTH_RESTORE;
    Db_cmd_send(&command, 1);
}

}  // namespace

int32_t View_day_code(int32_t year, int32_t month, int32_t day)
{
    // A keyed mix of the date: without the key the code cannot be told from the date.
    uint32_t x = static_cast<uint32_t>(year * 10000 + month * 100 + day) ^ DAY_CODE_KEY;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<int32_t>(x % DAY_CODE_RANGE) + 1;
}

int32_t View_day_code_today()
{
    DATE_TIME now{};
    Get_clock(&now);
    return View_day_code(now.century * 100 + now.year, now.month, now.day);
}

void Init_auth_code()
{
    cur_dim[DK_UCONN] = this_uconn;
    auth_code_entered[0] = auth_code_entered[1] = 0;
}

void Check_auth_code_entered()
{
    Set_message_timeout(0);
    const int32_t row = Row_ordinal();
    if (row != ROW_CODE && row != ROW_ACCOUNT)
        return;
    auth_code_entered[row - 1] = edit_value.mmi_fld_value.i;
    if (auth_code_entered[0] == 0 || auth_code_entered[1] == 0) {
        Field_cursor_move(row == ROW_CODE ? DIR_DOWN : DIR_UP);
        return;
    }
    const int32_t value = Find_login(auth_code_entered[0], auth_code_entered[1]);
    if (value == 0) {
        Deny(MPH_Access_Denied_Improper_auth);
        return;
    }
    const int port = First_linked_port();
    if (port != 0 && port != Connection()) {
        Deny(MPH_Access_Denied_Other_user_authorized);
        return;
    }
    if (unit_type == UNIT_TYPE_FRONT_END) {
        Close_dialog_and_lock_keys();
        Show_message_phrase(FPH_Wait___sending_request_to_QZ2_SC817);
        Send_login(value);
        return;
    }
    Gl_putval(value, syst_auth_acct_level, Connection());
    Show_message_phrase(FPH_Access_accepted);
    Refresh_request(REFRESH_REDRAW);
    Close_dialog_and_lock_keys();
    if (current_screen_moi == SCN_00_0003) {
        Gl_putval(1, syst_auth_view_validated);
        Goto_start_screen();
        Refresh_request(REFRESH_ENTER);
    }
}

void Put_auth_level_as_view_only()
{
    Set_message_timeout(0);
    Gl_putval(LEVEL_VIEW_ONLY, syst_auth_level, Connection());
    Refresh_request(REFRESH_REDRAW);
    Close_dialog_and_lock_keys();
    if (Db_getval(syst_auth_view_enable)) {
        Gl_putval(0, syst_auth_view_validated);
        view_code_entered = 0;
        Screen_stack_reset();
        Refresh_request(REFRESH_ENTER);
    }
}

void Popup_Auth_Dialog() { Show_message_phrase(FPH_Access_accepted); }

void Is_user_supervisor()
{
    if (Db_getval(syst_auth_level, Connection()) != LEVEL_SUPERVISOR)
        Access_denied_prompt(global_v_fld);
}

void Set_auth_code() { Gl_putval(field_value.mmi_fld_value.i, syst_auth_codes, Row_ordinal()); }

void Put_account_code()
{
    const int32_t o = Row_ordinal();
    const int32_t value = field_value.mmi_fld_value.i;
    // The first account of the first code cannot be cleared.
    if (value == 0 && o == FIRST_ACCOUNT_ORDINAL && Mmi_page_index() == 0)
        return;
    Gl_putval(value, syst_acct_codes, o / ACCOUNT_ROWS_PER_CODE,
              o % ACCOUNT_ROWS_PER_CODE + Mmi_page_index() * flds_per_page);
}

void Clear_auth_codes() { Confirm_box(Phrase_text(MPH_Warning_This_will_clear_auth_ETC), Clear_all_codes); }

void Check_view_code_entered()
{
    view_code_entered = edit_value.mmi_fld_value.i;
    const int32_t password = Db_getval(syst_auth_view_password);
    if (view_code_entered != 0 &&
        (view_code_entered == password || view_code_entered == View_day_code_today())) {
        Gl_putval(1, syst_auth_view_validated);
        Goto_start_screen();
        Refresh_request(REFRESH_ENTER);
        Audit_phrase_entry(FPH_User_viewing_system, "", "");
    } else {
        Show_message_phrase(MPH_Access_Denied_Improper_auth);
        Audit_phrase_entry(MPH_Access_Denied_Improper_auth, "", "");
        view_code_entered = 0;
    }
    // The entry is written: the put call adds none.
    audit_mode = AUDIT_NONE;
}

void Get_auth_code_entered()
{
    const int32_t row = Row_ordinal();
    field_value.mmi_fld_kind = FV_INT;
    field_value.mmi_fld_flag = 0;
    field_value.mmi_fld_value.i = row == ROW_CODE || row == ROW_ACCOUNT ? auth_code_entered[row - 1] : 0;
    if (global_v_fld)
        global_v_fld->type = FT_STAR;
}

void Get_view_code_entered()
{
    field_value.mmi_fld_kind = FV_INT;
    field_value.mmi_fld_value.i = view_code_entered;
    if (global_v_fld)
        global_v_fld->type = FT_STAR;
}

void Users_reset() { auth_code_entered[0] = auth_code_entered[1] = 0; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/access/users", Users_reset};
}
