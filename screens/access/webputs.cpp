#include "screens/access/webputs.h"

#include "Mmi/audit.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "flash/dirent.h"
#include "host/host_install.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "system/devlib.h"
#include "screens/history/webputs.h"
#include "screens/system/files.h"
#include "screens/system/webputs.h"
#include "web/system/status_rows.h"
#include "web/engine/item_callbacks.h"
#include "web/system/web_files.h"
#include "web/access/user_rows.h"

#include <cstdio>

namespace {
constexpr int32_t USERS_MAX = 20;
constexpr const char* DEFAULT_USER_NAME = "Name";
constexpr const char* DEFAULT_USER_PASSWORD = "93516";
constexpr int32_t DEFAULT_USER_LEVEL = 2;
constexpr int32_t DEFAULT_USER_LANG = 0;
constexpr size_t USER_NAME_SIZE = 31;
constexpr size_t USER_PASS_SIZE = 11;
constexpr int32_t ACTION_LAST = 8;
constexpr int32_t TEST_ALARM_RUNNING = 1;
constexpr int32_t FILE_ERR_FLAG = 1;
constexpr int32_t DIR_FILES = 200;
constexpr size_t DIR_NAME_SIZE = 22;
constexpr const char* USER_HTML_FOLDER = "/User/html/";
}  // namespace

int32_t Put_user_delete(FIELD_CTX* f)
{
    const int32_t count = Db_getval(syst_auth_kr_count);
    const int32_t u = f->index2;
    // Only a user that is in the list: a place past the count would turn the places between into
    // users.
    if (u < 1 || u > count || count > USERS_MAX)
        return Web_put_refused();
    for (int32_t k = u; k < count; ++k) {
        char name[USER_NAME_SIZE] = "", pass[USER_PASS_SIZE] = "";
        Db_gets(name, syst_auth_kr_name, k + 1);
        Db_gets(pass, syst_auth_kr_pass, k + 1);
        Gl_puts(name, syst_auth_kr_name, k);
        Gl_puts(pass, syst_auth_kr_pass, k);
        Gl_putval(Db_getval(syst_auth_kr_level, k + 1), syst_auth_kr_level, k);
        Gl_putval(Db_getval(syst_auth_kr_lang, k + 1), syst_auth_kr_lang, k);
    }
    Gl_puts(DEFAULT_USER_NAME, syst_auth_kr_name, count);
    Gl_puts(DEFAULT_USER_PASSWORD, syst_auth_kr_pass, count);
    Gl_putval(DEFAULT_USER_LEVEL, syst_auth_kr_level, count);
    Gl_putval(DEFAULT_USER_LANG, syst_auth_kr_lang, count);
    return Web_put_outcome(Gl_putval(count - 1, syst_auth_kr_count));
}

int32_t Put_test_alarm_action(FIELD_CTX* f)
{
    if (f->ival < 0 || f->ival > ACTION_LAST || Db_getval(alms_test_alarm_stat) == TEST_ALARM_RUNNING)
        return Web_put_refused();
    if (f->ival == Db_getval(alms_test_alarm_action))
        return Web_put_outcome(0);
    return Put_field_value(f);
}

int32_t Announce_unit_reset(FIELD_CTX*)
{
    Audit_phrase_entry(FPH_Forcing_Hardware_Reset___, "", "");
    return Web_put_outcome(0);
}

int32_t Clear_file_error(FIELD_CTX*) { return Web_put_outcome(Gl_putval(0, syst_file_err, FILE_ERR_FLAG)); }

int32_t Delete_user_html_file(FIELD_CTX* f)
{
    if (f->ival == 0)
        return Web_put_outcome(0);
    // The entry names a file of the web-file listing only: that listing is read again here, as
    // the results of the connection may hold another directory's listing by now.
    const int32_t k = f->index2;
    if (this_uconn < 1)
        return Web_put_refused();
    const int32_t count = get_dir_info(this_uconn, 1, nullptr, nullptr);
    if (k < 1 || k > count || k > DIR_FILES)
        return Web_put_refused();
    char name[DIR_NAME_SIZE] = "";
    Db_gets(name, octl_dir_result, k, this_uconn);
    return Web_remove_folder_file(USER_HTML_FOLDER, name) == WEB_REMOVED ? Web_put_outcome(0) : Web_put_refused();
}

int32_t Delete_node_dir_file(FIELD_CTX* f)
{
    if (f->ival == 0)
        return Web_put_outcome(0);
    // The controller's listing is read again: the results of the connection may hold another
    // directory's listing by now, and an entry past this listing names no file of it.
    if (this_uconn < 1)
        return Web_put_refused();
    const int32_t count = get_dir_info(this_uconn, 0, device_file_dir, edf_zip_fpath);
    const int32_t k = f->index2;
    if (k < 1 || k > count || k > DIR_FILES)
        return Web_put_refused();
    char name[DIR_NAME_SIZE] = "";
    Db_gets(name, octl_dir_result, k, this_uconn);
    return Delete_listed_file(name, this_uconn) == 0 ? Web_put_outcome(0) : Web_put_refused();
}

// The remove rows of the web user screen (built in web/) delete through the put above.
extern "C" void Web_user_row_puts_install()
{
    Web_set_user_row_callbacks(WEB_USER_ROW_CALLBACKS{Put_user_delete, Build_user_level_options});
}

namespace {
// The puts the status screens' rows name.
void Web_status_puts_install()
{
    static constexpr WEB_STATUS_PUTS PUTS{Delete_user_html_file, Delete_node_dir_file, Send_emgn_reset,
                                          Reset_emon_totals, Reset_emon_peak};
    Web_set_status_puts(&PUTS);
}

// The user screen's and the status screens' puts, installed together.
void Web_access_puts_install()
{
    Web_user_row_puts_install();
    Web_status_puts_install();
}

const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/access/webputs", Web_access_puts_install};
}  // namespace
