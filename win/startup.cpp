#include "win/startup.h"
#include "win/porttasks.h"

#include "Mmi/keydisp.h"
#include "Mmi/nodesvc.h"
#include "Mmi/lcd.h"
#include "Mmi/mmiboot.h"
#include "Mmi/histgraph.h"
#include "Mmi/lcdgraph.h"
#include "Mmi/mmistart.h"
#include "Mmi/mmitask.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/textupd.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmlog.h"
#include "control/alarm_services.h"
#include "control/bool_task.h"
#include "control/refr_task.h"
#include "Mmi/msgbox.h"
#include "db/chg_cal.h"
#include "db/chg_syst.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/dbfixup.h"
#include "db/dbreset.h"
#include "db/dbstartup.h"
#include "Mmi/mmiengine.h"
#include "Mmi/mminames.h"
#include "flash/histcfg.h"
#include "db_gen/pv.h"
#include "flash/histcode.h"
#include "flash/histfiles.h"
#include "flash/histread.h"
#include "flash/histtask.h"
#include "flash/memfile.h"
#include "flash/unzipx.h"
#include "http/webstart.h"
#include "link/globalput.h"
#include "kernel/kernel.h"
#include "system/rtim.h"
#include "system/smon.h"
#include "link/unitcmd.h"
#include "link/dbif.h"
#include "link/dde.h"
#include "nodes/devslot.h"
#include "nodes/ioname.h"
#include "link/linksvc.h"
#include "nodes/nodereply.h"
#include "system/byteorder.h"
#include "screens/install.h"
#include "win/console.h"
#include "win/dbfiles.h"
#include "win/mainmenu.h"
#include "win/mmiservices.h"
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "host/host_net.h"
#include "host/host_paths.h"
#include "host/host_pump.h"
#include "host/host_window.h"
#include "win/session.h"
#include "win/settings.h"
#include "host/host_reset.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

int32_t g_i46iteration = 0;
#ifndef QZ_BUILD_TIME
#define QZ_BUILD_TIME 0
#endif
uint32_t software_time = QZ_BUILD_TIME;
char startup_db_text[260] = "";

namespace {
void (*set_title_hook)(const char*) = nullptr;
void (*window_start_hook)() = nullptr;
HOST_WINDOW (*session_window_hook)() = nullptr;

// No unit form, no start-up database, no title hook.
void Startup_reset()
{
    g_i46iteration = 0;
    startup_db_text[0] = '\0';
    set_title_hook = nullptr;
    window_start_hook = nullptr;
    session_window_hook = nullptr;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/startup", Startup_reset};

bool Is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A one- or two-digit number at p (two when the character after the first is not '.').  The
// digits are taken as they stand: a non-digit makes the number fall out of range.  The end of the
// text is never stepped over: there the number is out of range and p stays put.
constexpr int NUMBER_MISSING = -1;
int Read_number(const char*& p)
{
    if (!*p)
        return NUMBER_MISSING;
    int v = *p - '0';
    ++p;
    if (*p && *p != '.') {
        v = v * 10 + (*p - '0');
        ++p;
    }
    return v;
}

void Set_titles_81()
{
    std::snprintf(szLcdDesc, sizeof szLcdDesc, "Ziz 817");
    std::snprintf(szSesDesc, sizeof szSesDesc, "Ziz 817 (SESSION)");
}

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
// without a keypad (a script, or standard error without a display) is not left waiting.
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
    Install_db_fixup_hooks();
}

// The unit link: its services, the rendezvous directory of the link transport ("LinkDir"), the
// test hook QZ817_LINK_PERIODS (short scheduler periods) and the conversation with the relay.
void Start_unit_link()
{
    constexpr size_t LINK_DIR_MAX = 108;
    Link_install_services(LINK_SERVICES{
        Exit_simulator, Swap_msg_byte_order, [](TASK_ID id) { Wake_task(id, id); },
        Get_unit_identity, Set_unit_identity, nullptr, nullptr, Octl_store_reply, software_time});
    Install_history_services();
    char dir[LINK_DIR_MAX];
    Ini_read_text(INI_SECTION_SHELL, "LinkDir", "", dir, sizeof dir);
    Link_set_dir(dir);
    if (const char* periods = std::getenv("QZ817_LINK_PERIODS"))
        Dbif_set_periods(periods);
    Dde_configure(g_i46iteration, bDoSim2VIP);
    Dde_init();
}
}

void Install_history_services()
{
    // DBIF answers the history's page requests (at most the link's 60 samples) and statistics.
    link_services.hist_page_fetch = [](MSG_BUF* msg, int32_t count) -> int32_t {
        Hist_page_fetch(msg, count);
        return 0;
    };
    link_services.hist_stats_fetch = [](MSG_BUF* msg) -> int32_t {
        Hist_stats_fetch(msg);
        return 0;
    };
    // The graph decodes the reply pages with the history's cursor.
    Hist_graph_set_decoder(Hist_decode_samples);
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

void Install_db_fixup_hooks()
{
    Db_fixup_install();
    db_startup_services.fixup_message_box = Fixup_message_box;
    db_startup_services.alarm_class_of = Alarm_class_of;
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
    syst_services.holiday_reminder = [] {
        Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_digit_key,
                        Phrase_text(Phrase_id_of_name("Each_holiday_must_ETC")), "");
    };
    syst_services.text_update_fileinfo = Text_update_fileinfo;
    syst_services.send_unit_cmd = Send_unit_cmd;
}

void Install_firmware_services()
{
    Mmi_set_lng_reader(Unzip_read_member);
    Install_mmi_services();
    Install_db_startup_services();
    // The grid-edit audit names device parameters as the field nodes' device slots give them.
    Audit_set_services(AUDIT_SERVICES{Device_parm_name});
    // The dynamic lists show point names and the device slots' parameters and drop lists.
    Mmi_set_node_services(MMI_NODE_SERVICES{Get_io_point_name, Dev_parm_count, Dev_parm_name_text,
                                            Dev_drop_count, Dev_drop_text, Dev_humidity_parm});
    hist_file_services.boot_status = Boot_status_text;
    Lcd_set_hist_value_fn(Hist_value_int);
    Unzip_set_progress_step(Unzip_show_progress);
    // What the change actions of the database reach above it.
    Alarm_chg_services_install();
    Hist_chg_services_install();
    Mmi_chg_services_install();
    // The node alarm handlers ask the refrigeration control about its hold countdowns.
    Control_alarm_services_install();
    Install_syst_services();
}

void Qt_title_hook_install(void (*fn)(const char*)) { set_title_hook = fn; }

void Show_main_window_title()
{
    if (set_title_hook)
        set_title_hook(szLcdDesc);
}
void Window_start_hook_install(void (*fn)()) { window_start_hook = fn; }
void Session_window_hook_install(HOST_WINDOW (*create)()) { session_window_hook = create; }

void Parse_unit_command_line(char* cmdline)
{
    char* p = cmdline;
    while (*p && Is_blank(*p))
        ++p;
    const char* q = p;
    bool ok = std::strncmp(q, "46.", 3) == 0;
    int net = 0, unit = 0, conn = -1;
    char letter = 0;
    int32_t instance = 0;
    if (ok) {
        q += 3;
        net = Read_number(q);
        ok = net >= 0 && net <= 9 && *q == '.';
    }
    if (ok) {
        ++q;
        unit = Read_number(q);
        ok = unit >= 0 && unit <= 9 && *q == '.';
    }
    if (ok) {
        ++q;
        letter = *q;
        conn = letter == 'E' ? 1 : letter == 'F' ? 2 : letter == 'L' ? 0 : letter == 'M' ? 3 : -1;
        ok = conn >= 0;
        if (ok)
            ++q;
    }
    if (!ok) {
        unit_type = UNIT_TYPE_CONTROLLER;
        this_unit_addr = 0;
        this_81_addr = 0;
        Set_titles_81();
        return;
    }
    if (q[0] == '.' && std::isdigit(static_cast<unsigned char>(q[1]))) {
        instance = q[1] - '0';
        q += 2;
    }
    unit_type = UNIT_TYPE_FRONT_END;
    this_unit_addr = 100 + net;
    this_81_addr = unit;
    this_81_connport = conn;
    g_i46iteration = instance;
    std::snprintf(szLcdDesc, sizeof szLcdDesc, "Zuv 817 - Unit %d", unit);
    std::snprintf(szSesDesc, sizeof szSesDesc, "Zuv 817 - Unit %d (SESSION) Conn:%c", unit, letter);
    for (char* b = cmdline; b < q; ++b)
        *b = ' ';
}

void Parse_startup_database(char* cmdline)
{
    char* start = cmdline;
    while (*start && Is_blank(*start))
        ++start;
    char* name = start;
    bool load = strncasecmp(start, "LOAD ", 5) == 0;
    char* end;
    if (load) {
        name = start + 5;
        while (*name && Is_blank(*name))
            ++name;
        end = name;
        while (*end && *end != ';')
            ++end;
    } else {
        end = name;
        while (*end && *end != ';' && !Is_blank(*end))
            ++end;
    }
    const size_t n = static_cast<size_t>(end - name);
    char candidate[260];
    std::snprintf(candidate, sizeof candidate, "%.*s", static_cast<int>(n < sizeof candidate ? n : sizeof candidate - 1), name);
    if (!load && !std::strstr(candidate, ".S81") && !std::strstr(candidate, ".s81"))
        return;
    std::snprintf(startup_db_text, sizeof startup_db_text, "%s", candidate);
    Make_db_file_name(load_fname12, candidate, true);
    if (!load_fname12[0])
        Sim_message_box(hwnd_main, MB_ICONSTOP, "@Ziz 81 Startup Error\nCannot LOAD file: %s", candidate);
    char* last = *end ? end : (end > cmdline ? end - 1 : end);
    for (char* b = cmdline; b <= last && *b; ++b)
        *b = ' ';
}

void Set_unit_window_title()
{
    if (!ok_to_access_db)
        return;
    const char* site = &pv::syst_store_name()[0];
    const char* unit = &pv::syst_qzc81_name()[0];
    if (site[0] && unit[0])
        std::snprintf(szLcdDesc, sizeof szLcdDesc, "%s, %s", site, unit);
    else if (site[0])
        std::snprintf(szLcdDesc, sizeof szLcdDesc, "%s, Unit %d", site, this_81_addr);
    else if (unit[0])
        std::snprintf(szLcdDesc, sizeof szLcdDesc, "Zuv 817, %s", unit);
    else
        std::snprintf(szLcdDesc, sizeof szLcdDesc, "Zuv 817, Unit %d", this_81_addr);
    Show_main_window_title();
}

int Exit_simulator()
{
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Broadcast_to_units(UMSG_PEER_DISCONNECTED, nullptr, UNIT_ALL, MMIT_ID, DBIF_ID);
    else
        Send_gateway_msg(UMSG_PEER_DISCONNECTED, nullptr, MMIT_ID, DBIF_ID);
    Write_view_settings();
    Dde_shutdown();
    Destroy_main_window();
    Host_post_quit(0);
    return 0;
}

void Take_display_style()
{
    const uint8_t style = *shell_mmi.lcd_style;
    bAmxStyle = style != 0 ? 1 : 0;
    const INI_SETTING& row = ini_settings[INI_LCDstyle];
    if (*row.value != style) {
        *row.value = style;
        Ini_write_setting(row);
    }
}

void Show_main_window_at_start()
{
    // The front end's window appears once the unit link has loaded the unit's database.
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Show_main_window_inactive();
}

void Confirm_exit()
{
    Database_warning();
    Exit_simulator();
}

bool Simulator_start(char* cmdline)
{
    std::memset(&sram, 0, sizeof sram);
    sram.size = DB_MEMORY_SIZE;
    Install_firmware_services();
    Mmi_build_tables();
    // The screen members' tables (the reset table installed them already; this keeps them linked).
    Screen_members_install();
    Parse_unit_command_line(cmdline);
    std::snprintf(szLogFile, sizeof szLogFile, "%s", unit_type == UNIT_TYPE_FRONT_END ? "win81.out" : "ziz81.out");
    // The settings file's LCD style goes straight into the display state.
    shell_mmi.lcd_style = &lcd.type;
    Link_settings_to_mmi();
    Load_shell_settings();
    mmi_ini_language = ini_language;
    Find_free_web_port();
    Hist_files_init();
    Show_main_window_title();
    Start_unit_link();
    Lcd_init(lcd_video_buf);
    Lcd_set_color_theme(0);
    Take_display_style();
    if (window_start_hook)
        window_start_hook();
    // The Session window, when the settings file asks for it, receives everything printed from here.
    if (useSession && session_window_hook)
        session_window_hook();
    Clear_msg_stats();
    load_fname12[0] = '\0';
    if (unit_type == UNIT_TYPE_CONTROLLER) {
        Restore_ram_image();
        Parse_startup_database(cmdline);
    }
    Set_db_monitor_level(4206);

    Global_put_install();
    Task_entry(SMON_ID).entry = Smon_task;
    Task_entry(DBIF_ID).entry = Dbif_task;
    // The controller's printer and modem ports answer the alarm outputs themselves and forward
    // link traffic; the front end's forward everything.
    Task_entry(R232_ID).entry = R232_task;
    Task_entry(MODM_ID).entry = Modm_task;
    Task_entry(ETHR_ID).entry = Link_task;
    Task_entry(RTIM_ID).entry = Rtim_task;
    Task_entry(ALRM_ID).entry = Alarm_task;
    Task_entry(HIST_ID).entry = Hist_task;
    Task_entry(MMIT_ID).entry = Mmi_task;
    // The controller runs the refrigeration and schedule tasks; the front end controls nothing.
    if (unit_type == UNIT_TYPE_CONTROLLER) {
        Task_entry(REFR_ID).entry = Refr_task;
        Task_entry(BOOL_ID).entry = Bool_task;
    }
    Task_system_init();
    Run_all_pending_tasks();

    Load_display_formats();
    Gl_putval(Ini_read_setting_value("ArrowNav"), 4876);
    Gl_putval(Ini_read_setting_value("EnterNav"), 4877);

    PcPrintf("Database Path: %s\n", szDbPath);
    Run_session_script(hwnd_main, cmdline);
    Web_start();
    Show_main_window_at_start();
    Read_mac_address();
    return true;
}
