// Users, access levels and the view lock: the log-in as the user types it on the authorization
// dialog, the log-on change actions, the codes and the view lock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/audit.h"
#include "db/changes/chg_audit.h"
#include "db/changes/chg_logon.h"
#include "db_gen/pv.h"
#include "link/unitcmd.h"
#include "screens/common/members.h"
#include "screens/access/users.h"
#include "tests/screens/screens_test.h"
#include "tests/support/tasks.h"

namespace {

constexpr int32_t CONN = 1;   // the controller's own connection

class Users : public ScreensTest {
protected:
    static void Type(const char* digits)
    {
        for (const char* p = digits; *p; ++p)
            Key(*p);
    }
    static void Log_in(const char* code, const char* account)
    {
        Key(KEY_F2);
        Type(code);
        Key(KEY_ENTER);
        Type(account);
        Key(KEY_ENTER);
    }
    static int32_t Level() { return Db_getval(syst_auth_level, CONN); }
    static int32_t Account() { return Db_getval(syst_auth_acct_level, CONN); }
    static std::string Message() { return msg_line.text; }
    // The dialog's field in focus: 0 the code, 1 the account, 2 Log Out, 3 Close.
    static int32_t Dialog_focus() { return current_location - dlg_v_fld_offset; }
    // Another unit's front end is logged in on connection 2 of the link.
    static void Other_connection_logged_in()
    {
        pv::syst_uconn_info(1) = 21;
        pv::syst_auth_level(1) = 2;
    }
};

TEST_F(Users, LogInAsTheUserTypesIt)
{
    Key(KEY_F2);
    ASSERT_EQ(dialog_screen, SCN_99_0002);
    EXPECT_EQ(Dialog_focus(), 0);
    Type("93516");
    // The code is masked while it is typed.
    EXPECT_TRUE(Screen_shows("*****"));
    EXPECT_FALSE(Screen_shows("93516"));
    Key(KEY_ENTER);
    EXPECT_EQ(auth_code_entered[0], 93516);
    EXPECT_EQ(Dialog_focus(), 1);
    EXPECT_EQ(Level(), 7);
    Type("50");
    Key(KEY_ENTER);
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(Account(), 306);
    EXPECT_EQ(Message().substr(0, 15), "Access accepted");
    // The dialog closes at once and keys are ignored for a second.
    EXPECT_EQ(keyboard_disabled, 1);
    Advance(200);
    EXPECT_EQ(dialog_screen, 0);
    Key(KEY_F2);
    EXPECT_EQ(dialog_screen, 0);
    Advance(1000);
    EXPECT_EQ(keyboard_disabled, 0);

    // The log-on log's newest entry and its head block in the audit trail.
    const int32_t number = Db_getval(audu_first_anum, 1);
    EXPECT_GE(number, 1);
    EXPECT_EQ(Db_getval(audu_level, 1), 306);
    const int32_t block = Audit_find_number(static_cast<uint16_t>(number));
    ASSERT_NE(block, 0);
    uint8_t head[AUDIT_BLOCK_SIZE] = {};
    Db_geta(head, audt_blocks, block);
    EXPECT_EQ(head[AUDIT_HEAD_LEVEL], 1);
    EXPECT_EQ(head[AUDIT_HEAD_ACCOUNT], 50);
    EXPECT_EQ(Db_getval(audu_final_anum, 1), number);

    // A settings screen (access S) now takes a change: the hours of the first manager override,
    // reached by keys from the main menu.
    To_override_hours();
    Type("8");
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 8);
    EXPECT_EQ(Override_hours(), "   8");
}

TEST_F(Users, WrongCodesAndAccountsAreRefused)
{
    struct CASE {
        const char* code;
        const char* account;
    } cases[] = {{"93517", "50"}, {"93516", "51"}, {"1", "1"}};
    for (const CASE& c : cases) {
        Gl_putval(3, syst_auth_level, CONN);
        Log_in(c.code, c.account);
        EXPECT_EQ(Level(), 7) << c.code << "/" << c.account;
        EXPECT_EQ(Account(), 0);
        EXPECT_EQ(Message().substr(0, 38), "Access Denied! Improper authorization.");
        Key(KEY_ESC);
    }
}

// A value typed on a settings screen while logged off (2 2 0 Enter on a manager override's
// hours): the first key says why the change is refused and opens the authorization dialog empty;
// the rest of that entry, up to its Enter, is not taken as a code.  The code typed then logs in.
TEST_F(Users, AnEntryRefusedForTheLevelOpensTheDialogEmptyAndIsNoCode)
{
    ASSERT_EQ(Level(), 7);
    To_override_hours();
    const std::string hours = Override_hours();
    Key('2');
    ASSERT_EQ(dialog_screen, SCN_99_0002);
    EXPECT_EQ(Dialog_focus(), 0);
    EXPECT_EQ(Message().substr(0, 38), "Access Denied! Improper authorization.");
    Type("20");
    EXPECT_FALSE(Screen_shows("**")) << "the entry's digits went into the code";
    Key(KEY_ENTER);
    EXPECT_EQ(auth_code_entered[0], 0);
    EXPECT_EQ(dialog_screen, SCN_99_0002);
    EXPECT_EQ(Dialog_focus(), 0) << "the code is still to come";
    EXPECT_EQ(Message().substr(0, 38), "Access Denied! Improper authorization.");
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 1);
    // The technician types the code now.
    Type("93516");
    EXPECT_TRUE(Screen_shows("*****"));
    Key(KEY_ENTER);
    Type("50");
    Key(KEY_ENTER);
    EXPECT_EQ(Level(), 0);
    Advance(1200);
    EXPECT_EQ(dialog_screen, 0);
    // The keys of a later entry on the same screen are taken as the value.
    Type("8");
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(movr_duration_hours, 1), 8);
    EXPECT_EQ(hours.size(), Override_hours().size());
}

TEST_F(Users, AccountFirstOnlyMovesTheFocus)
{
    Key(KEY_F2);
    Key(KEY_DOWN);
    ASSERT_EQ(Dialog_focus(), 1);
    Type("50");
    Key(KEY_ENTER);
    EXPECT_EQ(auth_code_entered[1], 50);
    EXPECT_EQ(Dialog_focus(), 0);
    EXPECT_EQ(Level(), 7);
    Type("93516");
    Key(KEY_ENTER);
    EXPECT_EQ(Level(), 0);
}

TEST_F(Users, TheLowerOfTwoEqualCodesWinsWhenItHoldsTheAccount)
{
    Gl_putval(93516, syst_auth_codes, 3);
    Gl_putval(77, syst_acct_codes, 3, 5);
    Log_in("93516", "77");
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(Account(), 3 * 256 + 77);
    Advance(1200);
    // Code 1 holds account 50 too: it wins over code 3.
    Gl_putval(50, syst_acct_codes, 3, 1);
    Log_in("93516", "50");

    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(Account(), 256 + 50);
}

TEST_F(Users, AnotherConnectionLoggedInKeepsThisOneOut)
{
    this_uconn = CONN;
    Other_connection_logged_in();
    ASSERT_EQ(First_linked_port(), 2);
    Log_in("93516", "50");
    EXPECT_EQ(Level(), 7);
    EXPECT_EQ(Message().substr(0, 37), "Access Denied! Other user authorized.");
    // The change action refuses such a log-on whoever writes it.
    EXPECT_EQ(Gl_putval(306, syst_auth_acct_level, CONN), DB_VAL);
    EXPECT_EQ(Account(), 0);
}

TEST_F(Users, LogoutGivesViewOnlyAndWithTheViewLockTheViewPortal)
{
    Log_in("93516", "50");
    ASSERT_EQ(Level(), 0);
    Advance(1200);
    Focus();
    Put(PUF_Put_auth_level_as_view_only);
    EXPECT_EQ(Level(), 7);
    EXPECT_EQ(Account(), 0);

    Gl_putval(1, syst_auth_view_enable);
    Gl_putval(1, syst_auth_view_validated);
    Log_in("93516", "50");
    Advance(1200);
    Screen_goto(SCN_12_0001);
    Run_all_pending_tasks();
    Mmi_refresh_screen();
    Focus();
    Put(PUF_Put_auth_level_as_view_only);
    Mmi_refresh_screen();
    EXPECT_EQ(Level(), 7);
    EXPECT_EQ(Db_getval(syst_auth_view_validated), 0);
    EXPECT_EQ(current_screen_moi, SCN_00_0003);
    EXPECT_EQ(scr_depth, 0);
}

TEST_F(Users, ViewOnlyUserMayNotRunActionsOfAProtectedScreen)
{
    // A synthetic protected screen whose one field carries an action.  The F2 the refusal posts
    // is held back until the field is read: the dialog it opens draws the screen from its record.
    Mmi_refresh_screen();
    cur_screen_def.access = SCREEN_ACCESS_SETTINGS;
    cur_screen_def.field_count = 1;
    screen_fields[0] = SCREEN_FIELD{};
    screen_fields[0].selectable = 1;
    screen_fields[0].put_id = PUF_Set_init_check_flag;
    screen_fields[0].target_id = SCN_12_0001;
    current_location = 0;
    Set_auth(7);
    Capture_keys();
    Field_activate(1);
    EXPECT_EQ(init_check_flag, 0);
    EXPECT_EQ(screen_fields[0].target_id, 0);
    EXPECT_EQ(Message().substr(0, 38), "Access Denied! Improper authorization.");
    const std::vector<int32_t> posted_keys = Posted_keys();
    EXPECT_EQ(posted_keys, std::vector<int32_t>{KEY_F2});
    Install_task(MMIT_ID, Mmi_task);
    for (int32_t key : posted_keys)
        Key(key);
    EXPECT_EQ(dialog_screen, SCN_99_0002);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

TEST_F(Users, OnlyTheSupervisorPassesIsUserSupervisor)
{
    Set_auth(0);
    Focus()->target_id = SCN_12_0001;
    Put(PUF_Is_user_supervisor);
    EXPECT_EQ(field.target_id, SCN_12_0001);
    Set_auth(1);
    Put(PUF_Is_user_supervisor);
    EXPECT_EQ(field.target_id, 0);
    EXPECT_EQ(Message().substr(0, 38), "Access Denied! Improper authorization.");
    Run_all_pending_tasks();
    EXPECT_EQ(dialog_screen, SCN_99_0002);
}

TEST_F(Users, AnAuthorizationFieldOfAnotherOrdinalStoresNothing)
{
    for (uint16_t o : {0, 3, 11}) {
        Focus(0, 0, o);
        edit_value.mmi_fld_value.i = 93516;
        Put(PUF_Check_auth_code_entered);
        EXPECT_EQ(auth_code_entered[0], 0) << o;
        EXPECT_EQ(auth_code_entered[1], 0) << o;
    }
}

TEST_F(Users, ViewLockTakesThePasswordOrTheDayCode)
{
    Gl_putval(1, syst_auth_view_enable);
    Gl_putval(24680, syst_auth_view_password);
    Screen_stack_reset();
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_00_0003);
    const int32_t entries = Audit_newest_entry();

    Type("1234");
    Key(KEY_ENTER);
    EXPECT_EQ(current_screen_moi, SCN_00_0003);
    EXPECT_EQ(view_code_entered, 0);
    EXPECT_EQ(Db_getval(syst_auth_view_validated), 0);
    EXPECT_NE(Audit_newest_entry(), entries);
    char rows[4][AUDIT_LINE_SIZE] = {};
    Audit_entry_rows(Audit_newest_entry(), 0, rows, 4);
    EXPECT_STREQ(rows[0], "Access Denied! Improper authorization.");

    Type("24680");
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(syst_auth_view_validated), 1);
    EXPECT_EQ(current_screen_moi, SCN_00_0001);
    Audit_entry_rows(Audit_newest_entry(), 0, rows, 4);
    EXPECT_STREQ(rows[0], "User viewing system");

    // The day code validates as well.
    Gl_putval(0, syst_auth_view_validated);
    Screen_stack_reset();
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_00_0003);
    Type(std::to_string(View_day_code_today()).c_str());
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(syst_auth_view_validated), 1);
}

TEST_F(Users, DayCodeIsFiveDigitsAtMostNeverZeroAndChangesWithTheDate)
{
    int32_t same_as_yesterday = 0;
    int32_t previous = View_day_code(2025, 12, 31);
    for (int32_t day = 1; day <= 365; ++day) {
        const int32_t month = (day - 1) / 31 + 1, dom = (day - 1) % 31 + 1;
        const int32_t code = View_day_code(2026, month > 12 ? 12 : month, dom);
        EXPECT_GE(code, 1);
        EXPECT_LE(code, 99999);
        same_as_yesterday += code == previous;
        previous = code;
    }
    EXPECT_LE(same_as_yesterday, 1);
    EXPECT_EQ(View_day_code(2026, 3, 1), View_day_code(2026, 3, 1));
    EXPECT_NE(View_day_code(2026, 3, 1), 20260301 % 100000);
}

TEST_F(Users, ClearCodesConfirmsOnOneAndCancelsOnTwoWithoutAudit)
{
    Focus();
    Put(PUF_Clear_auth_codes);
    ASSERT_TRUE(Messagebox_waits_for_key());
    EXPECT_NE(std::string(messagebox_text).find("WARNING: This will delete"), std::string::npos);
    EXPECT_NE(std::string(messagebox_text).find("Press key 2 to CANCEL"), std::string::npos);
    EXPECT_EQ(messagebox_key_cb('7'), 0);
    EXPECT_EQ(erase_messagebox, 0);
    audit_mode = AUDIT_CHANGE;
    EXPECT_EQ(messagebox_key_cb('2'), 0);
    EXPECT_EQ(audit_mode, AUDIT_NONE);
    EXPECT_EQ(erase_messagebox, 1);
    const int32_t code = Db_getval(syst_auth_codes, 3);
    Db_putval(code + 1, syst_auth_codes, 3);
    EXPECT_EQ(Db_getval(syst_auth_codes, 3), code + 1);

    // Key 1 sends the restore command, which puts the codes back to their defaults.
    erase_messagebox = 0;
    Put(PUF_Clear_auth_codes);
    EXPECT_EQ(messagebox_key_cb('1'), 0);
    EXPECT_EQ(Db_getval(syst_auth_codes, 3), code);
}

TEST_F(Users, CodesAndAccountsAreStoredAtTheirRow)
{
    Focus(0, 0, 3);
    Int_value(4711);
    Put(PUF_Set_auth_code);
    EXPECT_EQ(Db_getval(syst_auth_codes, 3), 4711);
    // Account rows: ordinal = code x 10 + row, the row counting on with the page.
    page_num = 2;
    flds_per_page = 6;
    Focus(0, 0, 23);
    Int_value(42);
    Put(PUF_Put_account_code);
    EXPECT_EQ(Db_getval(syst_acct_codes, 2, 9), 42);
    // The first account of the first code cannot be cleared.
    page_num = 1;
    Focus(0, 0, 11);
    Int_value(0);
    Put(PUF_Put_account_code);
    EXPECT_EQ(Db_getval(syst_acct_codes, 1, 1), 50);
    Focus(0, 0, 12);
    Put(PUF_Put_account_code);
    EXPECT_EQ(Db_getval(syst_acct_codes, 1, 2), 0);
}

// The front end sends the log-in to its controller's DBIF, whose write of the parameter comes back
// as a change of this connection: the front end's change action says "Access accepted".
TEST_F(Users, FrontEndSendsTheLogInAndShowsItsAcceptance)
{
    static std::vector<MSG_BUF> sent;
    sent.clear();
    Install_task(DBIF_ID, [](MSG_BUF* m) {
        sent.push_back(*m);
        Release_buffer(m, DBIF_ID);
    });
    unit_type = UNIT_TYPE_FRONT_END;
    this_uconn = 2;
    this_81_addr = 0;
    this_unit_addr = 0;
    Log_in("93516", "50");
    Run_all_pending_tasks();
    ASSERT_EQ(sent.size(), 1u);
    const MSG_BUF& m = sent[0];
    EXPECT_EQ(m.code, 828);
    EXPECT_EQ(m.command, 0);
    EXPECT_EQ(m.source, MMIT_ID);
    EXPECT_EQ(m.destination, DBIF_ID);
    EXPECT_EQ(m.flags & 0x3F, 0);
    ASSERT_EQ(m.length, 14);
    uint16_t pnum, conn, value;
    std::memcpy(&pnum, m.payload + 2, 2);
    std::memcpy(&conn, m.payload + 6, 2);
    std::memcpy(&value, m.payload + 12, 2);
    EXPECT_EQ(m.payload[0], 1);
    EXPECT_EQ(pnum, 4849);
    EXPECT_EQ(conn, 2);
    EXPECT_EQ(value, 306);
    EXPECT_EQ(Message().substr(0, 35), "Wait...sending request to QZ2-SC817");
    // Nothing is written here until the controller's change arrives.
    EXPECT_EQ(Db_getval(syst_auth_acct_level, 2), 0);
    ASSERT_EQ(Db_putval(306, syst_auth_acct_level, 2), DB_AOK);
    EXPECT_EQ(Db_getval(syst_auth_level, 2), 0);
    EXPECT_EQ(Message().substr(0, 15), "Access accepted");
}

TEST_F(Users, LevelSevenWrittenAnywhereLogsTheConnectionOff)
{
    ASSERT_EQ(Gl_putval(773, syst_auth_acct_level, CONN), DB_AOK);
    EXPECT_EQ(Level(), 2);
    uint8_t head[AUDIT_BLOCK_SIZE] = {};
    Db_geta(head, audt_blocks, Audit_find_number(static_cast<uint16_t>(Db_getval(audu_first_anum, 1))));
    EXPECT_EQ(head[AUDIT_HEAD_LEVEL], 3);
    EXPECT_EQ(head[AUDIT_HEAD_ACCOUNT], 5);
    Gl_putval(7, syst_auth_level, CONN);
    EXPECT_EQ(Account(), 0);
}

TEST_F(Users, TheLogOnLogKeepsTheLastFifteen)
{
    for (int32_t i = 1; i <= 17; ++i)
        ASSERT_EQ(Gl_putval(256 + i, syst_auth_acct_level, CONN), DB_AOK);
    EXPECT_EQ(Db_getval(audu_level, 1), 256 + 17);
    EXPECT_EQ(Db_getval(audu_level, 15), 256 + 3);
    EXPECT_EQ(Db_getval(audu_first_anum, 1), Db_getval(audu_first_anum, 2) + 1);
}

}  // namespace
