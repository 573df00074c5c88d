#include "win/services.h"

#include "Mmi/audit.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmiengine.h"
#include "Mmi/mminames.h"
#include "Mmi/msgbox.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/textupd.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "db/changes/chg_cal.h"
#include "db/changes/chg_syst.h"
#include "db/startup/dbstartup.h"
#include "flash/histcfg.h"
#include "flash/histfiles.h"
#include "flash/histread.h"
#include "flash/fwimage.h"
#include "flash/unzipx.h"
#include "host/host_install.h"
#include "host/host_msgbox.h"
#include "host/host_window.h"
#include "kernel/kernel.h"
#include "link/linksvc.h"
#include "link/unitcmd.h"
#include "nodes/nodereply.h"
#include "screens/nodes/rescan.h"
#include "system/byteorder.h"
#include "system/devlib.h"
#include "system/filecmd.h"
#include "system/params.h"
#include "system/run81.h"
#include "system/rtim.h"
#include "system/dbstage.h"
#include "system/smon.h"
#include "web/system/unit_requests.h"
#include "win/console.h"
#include "win/dbfiles.h"
#include "win/loaddb.h"
#include "win/settings.h"
#include "win/startup.h"

#include <cstdio>
#include <cstring>

namespace {
// A phrase text with numbers put in: each of the first FIXUP_BOX_NUMBERS "%d" takes the next
// number and "%%" gives one "%"; any other "%" is copied as it stands.  Phrase texts can come from
// a text-update file, so they are never handed to printf as a format.
constexpr int32_t FIXUP_BOX_NUMBERS = 2;
constexpr size_t FIXUP_BOX_TEXT_SIZE = 600;
constexpr int32_t FIXUP_BOX_KIND = -1;   // the start-up's blocking box
constexpr size_t NUMBER_TEXT_SIZE = 12;  // a signed 32-bit number and its NUL
void Put_numbers_in_phrase(char* out, size_t size, const char* text, const int32_t (&numbers)[FIXUP_BOX_NUMBERS])
{
    size_t n = 0;
    int32_t used = 0;
    for (const char* p = text; *p && n + 1 < size; ++p) {
        if (p[0] == '%' && p[1] == 'd' && used < FIXUP_BOX_NUMBERS) {
            char digits[NUMBER_TEXT_SIZE];
            const int len = std::snprintf(digits, sizeof digits, "%d", numbers[used++]);
            for (int k = 0; k < len && n + 1 < size; ++k)
                out[n++] = digits[k];
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out[n++] = '%';
            ++p;
        } else {
            out[n++] = *p;
        }
    }
    out[n] = '\0';
}

// The start-up progress line with a phrase whose first "%d" takes the number.
void Progress_phrase(int32_t phrase_id, int32_t number)
{
    char shown[FIXUP_BOX_TEXT_SIZE];
    Put_numbers_in_phrase(shown, sizeof shown, Phrase_text(static_cast<MMI_ID>(phrase_id)), {number, 0});
    Boot_status_text(shown);
}

// The ZIP extraction's progress step: in modes 2 and 3 the start-up line names the member being
// extracted; the extraction always goes on.
constexpr int32_t UNZIP_SHOWN_MODE_FIRST = 2, UNZIP_SHOWN_MODE_LAST = 3;
int32_t Unzip_show_progress(const UNZIP_PROGRESS* p)
{
    if (p->mode >= UNZIP_SHOWN_MODE_FIRST && p->mode <= UNZIP_SHOWN_MODE_LAST) {
        const MMI_ID extracting = Phrase_id_of_name("Extracting");
        char line[FIXUP_BOX_TEXT_SIZE];
        std::snprintf(line, sizeof line, "%s %s", extracting ? Phrase_text(extracting) : "Extracting",
                      p->display_name ? p->display_name : "");
        Boot_status_text(line);
    }
    return 0;
}

// What the database start-up asks of the MMI, the history and the database files.  The host
// also offers the start-up's waiting boxes its own way (Answer_startup_box), so that a run
// without a keypad (a script, or standard error without a display) is not left waiting.  The
// post-load fix-up shows its boxes the same way and converts old alarm routings by the alarm
// definitions' classes; the clock task refreshes the clock globals.
void Install_db_startup_services()
{
    DB_STARTUP_SERVICES& s = db_startup_services;
    s.mmi_ready = [] { return !Task_entry(MMIT_ID).entry || mmi_init_counter >= 1; };
    s.messagebox_show = [](int32_t kind, int32_t (*key_cb)(int32_t), const char* text) {
        Messagebox_show(kind, key_cb, text, "");
    };
    s.messagebox_drawn = [] { return draw_messagebox != 0; };
    s.messagebox_done = [] { draw_messagebox = 0; };
    s.clear_screen = Mmi_clear_screen;
    s.answer_box = Answer_startup_box;
    s.progress = Boot_status_text;
    s.progress_phrase = Progress_phrase;
    s.load_database_file = Load_database_file;
    s.cal_formula_check = Cal_formula_check;
    s.hist_ldp_create = Hist_ldp_create;
    s.hist_delete_point = Hist_delete_point;
    s.history_restore = Hist_restore;
    s.software_time = [] { return software_time; };
    s.audit_entry = [](const char* phrase) { Audit_phrase_entry(Phrase_id_of_name(phrase), "", ""); };
    s.clock_refresh = [] { Update_clock_globals(0); };
    s.fixup_message_box = Fixup_message_box;
    s.alarm_class_of = Alarm_class_of_stored;
}

// What the actions of the system settings ask of the host, the MMI and the unit link.
void Install_syst_services()
{
    syst_services.set_window_title = Set_unit_window_title;
    syst_services.write_nav_setting = [](const char* key, int32_t value) {
        const INI_SETTING& row = ini_settings[std::strcmp(key, "ArrowNav") == 0 ? INI_ArrowNav : INI_EnterNav];
        *row.value = value;
        Ini_write_setting(row);
    };
    // The note stays until it is answered: Enter or Esc closes it, another key closes it and
    // goes on to the screen.
    syst_services.holiday_reminder = [] {
        Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_note_key,
                        Phrase_text(Phrase_id_of_name("Each_holiday_needs_its_dates_ETC")), "");
    };
    syst_services.text_update_fileinfo = Text_update_fileinfo;
    syst_services.send_unit_cmd = Send_unit_cmd;
    syst_services.pending_dialog = Rescan_pending_dialog;
}

// What the unit link asks of the program, the system tasks and the nodes; DBIF answers the
// history's page requests (at most the link's 60 samples) and statistics.
void Install_link_services()
{
    // Every service in one record: a service added to the record and not installed here is a
    // missing initializer, which the build refuses.
    Link_install_services(LINK_SERVICES{
        .exit_program = Exit_simulator,
        .swap_byte_order = Swap_msg_byte_order,
        .wake_task = [](TASK_ID id) { Wake_task(id, id); },
        .get_unit_identity = Get_unit_identity,
        .set_unit_identity = Set_unit_identity,
        .hist_page_fetch = [](MSG_BUF* msg, int32_t count) -> int32_t {
            Hist_page_fetch(msg, count);
            return 0;
        },
        .hist_stats_fetch = [](MSG_BUF* msg) -> int32_t {
            Hist_stats_fetch(msg);
            return 0;
        },
        .octl_store_reply = Octl_store_reply,
        .software_time = software_time,
        .cached_db_load = Cached_db_load,
        .cached_db_save = Cached_db_save,
        .clock_refresh = [] { Update_clock_globals(0); },
        .hist_archive_limit_refresh = Hist_archive_limit_refresh,
        .params_save = Params_save,
        .params_load = Params_load,
        .fcmd_server = Fcmd_server,
        .fcmd_client = Fcmd_client,
        .fcmd_timeout = Fcmd_timeout,
        .run81_reply = Run81_reply_receive,
        .run81_reset = Run81_reply_reset,
        .device_load_failures_show = Dev_show_load_failures,
        .staging_request = Staging_request,
        .remote_reset = Remote_reset,
        .reset_notice = Reset_notice,
        .staging_reply = Forward_staging_reply,
    });
}

// What the file commands ask of the program: a front end's Load Files sends the next file of its
// series once one arrived whole.
void Install_file_command_services()
{
    Fcmd_install_services(FCMD_SERVICES{Send_next_definition_file});
}

// The start-up progress lines of the history files and the ZIP extraction, and what the history
// files ask of the RAM image.
void Install_progress_lines()
{
    hist_file_services.boot_status = Boot_status_text;
    hist_file_services.folder_files_kept = Ram_image_in_folder;
    Unzip_set_progress_step(Unzip_show_progress);
    static constexpr FW_IMAGE_SERVICES image_lines{[] { Boot_status_phrase(PH_Upload_failed_); }, Boot_status_text};
    Image_set_services(&image_lines);
}

// What the web's unit request reports of the database files.
void Install_web_host_services()
{
    static const XML_HOST_SERVICES host{
        [](char* out, size_t size) { std::snprintf(out, size, "%s", db_file_missing ? "" : load_fname12); },
        [](char* out, size_t size) { std::snprintf(out, size, "%s", db_file_version); },
    };
    Xml_set_host_services(&host);
}

const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "win/services", Program_services_install};
}  // namespace

void Program_services_install()
{
    Install_db_startup_services();
    Install_progress_lines();
    Install_web_host_services();
    Install_syst_services();
    Install_link_services();
    Install_file_command_services();
}

bool Answer_startup_box(const char* text, int32_t key)
{
    const char key_char = static_cast<char>(key);
    return key > 0 && key <= UINT8_MAX && Host_key_box(hwnd_main, szLcdDesc, text, key_char) == key_char;
}

void Fixup_message_box(int32_t key, const char* phrase, int32_t arg1, int32_t arg2)
{
    const MMI_ID id = Phrase_id_of_name(phrase);
    const char* text = id ? Phrase_text(id) : phrase ? phrase : "";
    char shown[FIXUP_BOX_TEXT_SIZE];
    Put_numbers_in_phrase(shown, sizeof shown, text, {arg1, arg2});
    Boot_message_box(FIXUP_BOX_KIND, key, "%s", shown);
}
