#include "screens/common/install.h"

#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "alarm/alarmout.h"
#include "db/changes/chg_logon.h"
#include "host/host_install.h"
#include "link/unitcmd.h"
#include "mmi_gen/mmi_ids.h"

namespace {

// What the log-on's change actions need of the display.
uint8_t Logon_screen_shown() { return current_screen_moi == SCN_05_0101 || dialog_screen == SCN_99_0002; }
uint8_t View_portal_shown() { return current_screen_moi == SCN_00_0003; }
void Redraw() { Refresh_request(REFRESH_REDRAW); }
void Access_accepted() { Show_message_phrase(FPH_Access_accepted); }

// An acknowledgement taken back: the alarm log or the alarm details, when shown, are entered
// anew once the refresh under way is done, so that they show the entry unacknowledged.
void Alarm_log_redraw()
{
    if (current_screen_moi == SCN_04_1000 || current_screen_moi == SCN_04_1007)
        extra_refresh = REFRESH_ENTER;
}

}  // namespace

void Screen_members_install()
{
    Mmi_install_function_tables(screen_member_tables);
    logon_services = LOGON_SERVICES{First_linked_port, Logon_screen_shown, View_portal_shown, Redraw,
                                    Access_accepted, Goto_start_screen};
    alarm_output_services = ALARM_OUTPUT_SERVICES{Alarm_log_redraw};
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/common/install", Screen_members_install};
}
