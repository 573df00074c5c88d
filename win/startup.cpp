#include "win/startup.h"

#include "Mmi/fieldedit.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmistart.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/startup/dbstartup.h"
#include "db_gen/pv.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "host/host_console.h"
#include "host/host_ini.h"
#include "host/host_install.h"
#include "host/host_msgbox.h"
#include "host/host_net.h"
#include "host/host_paths.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "host/host_window.h"
#include "http/webstart.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "link/dbif.h"
#include "link/dde.h"
#include "link/unitcmd.h"
#include "win/boardwin.h"
#include "win/console.h"
#include "win/dbfiles.h"
#include "win/mainmenu.h"
#include "win/mmiservices.h"
#include "win/session.h"
#include "win/settings.h"
#include "win/toollink.h"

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

// A start-up database named beside a restored RAM image: one that cannot be loaded (not found,
// not a database file, a version this program does not load, a name that is none) would leave
// the start-up a cleared database, and a SAVERAM then writes that over the image.  The start
// runs from the image instead, and says so.
void Keep_image_unless_loadable()
{
    constexpr size_t WHY_SIZE = 128;
    char why[WHY_SIZE];
    if (load_fname12[0]) {
        if (Check_database_file(load_fname12, why, sizeof why))
            return;
        PcPrintf("%s %s: running from %s\n", load_fname12, why, RAM_IMAGE_NAME);
        load_fname12[0] = '\0';
    } else if (startup_db_text[0]) {
        PcPrintf("\"%s\" is not a database file name: running from %s\n", startup_db_text, RAM_IMAGE_NAME);
    }
}

void Set_titles_81()
{
    std::snprintf(szLcdDesc, sizeof szLcdDesc, "Ziz 817");
    std::snprintf(szSesDesc, sizeof szSesDesc, "Ziz 817 (SESSION)");
}

// The unit link (its services are installed by win/services's row): the rendezvous directory of
// the link transport ("LinkDir"), the test hook QZ817_LINK_PERIODS (short scheduler periods) and
// the conversation with the relay.
void Start_unit_link()
{
    constexpr size_t LINK_DIR_MAX = 108;
    char dir[LINK_DIR_MAX];
    Ini_read_text(INI_SECTION_SHELL, "LinkDir", "", dir, sizeof dir);
    Link_set_dir(dir);
    if (const char* periods = std::getenv("QZ817_LINK_PERIODS"))
        Dbif_set_periods(periods);
    Dde_configure(g_i46iteration, bDoSim2VIP);
    Dde_init();
}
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
    // The settings the exit writes (views, tasks, boards, windows) go to the file at once, at the end.
    Ini_hold_writes();
    // The history samples since the last periodic backup go to the battery-backed heap first,
    // and from there beside the RAM image this run continues, for the next start from it.
    if (unit_type == UNIT_TYPE_CONTROLLER) {
        Hist_backup_before_save();
        Keep_history_at_exit();
    }
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Broadcast_to_units(UMSG_PEER_DISCONNECTED, nullptr, UNIT_ALL, MMIT_ID, DBIF_ID);
    else
        Send_gateway_msg(UMSG_PEER_DISCONNECTED, nullptr, MMIT_ID, DBIF_ID);
    Write_view_settings();
    Sim_tasks_write();
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Board_values_write();
    Board_close_all();
    Dde_shutdown();
    // Destroying the main window closes the defrost map with it.  The window that had the
    // keyboard focus before the program started gets it back from the desktop's window manager:
    // there is nothing to hand back on this host.
    Destroy_sim_window(hwnd_main);
    Ini_release_writes();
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
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return;
    // The site or unit name of the database started from titles the window, as their change
    // does; a database file loaded at this start keeps its own title, and a database without
    // names keeps the program's.
    if (!last_db_file[0] && ok_to_access_db &&
        (pv::syst_store_name()[0] != '\0' || pv::syst_qzc81_name()[0] != '\0'))
        Set_unit_window_title();
    Show_main_window_inactive();
}

bool Confirm_exit()
{
    // What the keypad holds as typed (a holiday's dates) is weighed first: stored, it is a change
    // the exit's question asks about; refused, the program stays, its reason on the message line.
    if (Mmi_settle_held_entries() == HELD_REFUSED) {
        PcPrintf("The program goes on: exit again to end it without the refused entry\n");
        return false;
    }
    if (!Database_warning())
        return false;
    Exit_simulator();
    return true;
}

bool Logoff_simulator()
{
    // On a desktop the user answers the exit's question, and may go back to the program.
    if (Host_message_box_shown())
        return Confirm_exit();
    // Without a display no one can answer it: the program ends, and says what it did not keep
    // (what the keypad held counts once weighed).
    Mmi_settle_held_entries();
    if (bDbDirty)
        PcPrintf("LOGOFF: the database changes since the last save were not kept (SAVERAM before LOGOFF keeps "
                 "them)\n");
    Exit_simulator();
    return true;
}

void Close_on_request()
{
    // A close that a signal asked for ends the program whatever the question was answered; what
    // the keypad held is weighed before it is asked.
    Mmi_settle_held_entries();
    Database_warning();
    Exit_simulator();
}

bool Simulator_start(char* cmdline)
{
    std::memset(&sram, 0, sizeof sram);
    sram.size = DB_MEMORY_SIZE;
    // The start reads and writes its settings many times over (style, fonts, window sizes): they
    // go to the file at once, and only when something changed, before the command line runs.
    Ini_hold_writes();
    // What every folder installs into the folders below it (the install table's services; the
    // tasks follow once the start-up database is in place).
    Install_ranks(INSTALL_RANK_SERVICES, INSTALL_RANK_SERVICES);
    Mmi_build_tables();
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
    Remove_unfinished_saves();
    bool from_image = false;
    if (unit_type == UNIT_TYPE_CONTROLLER) {
        // The image and the history files it points into belong together before it is read.
        Settle_history_files();
        const bool image = Restore_ram_image();
        Parse_startup_database(cmdline);
        if (image)
            Keep_image_unless_loadable();
        else
            Report_damaged_ram_image(load_fname12);
        // The samples taken after the image was written, kept at the last exit; a start from a
        // database file begins the history afresh instead, and no longer continues the image.
        from_image = image && !load_fname12[0];
        if (from_image)
            Restore_kept_history();
        else if (load_fname12[0])
            Leave_ram_image();
    }
    Set_db_monitor_level(4206);

    // The tasks' bodies and the global-put sink, each installed by its own module.
    Install_ranks(INSTALL_RANK_TASKS, INSTALL_RANK_TASKS);
    Task_system_init();
    Run_all_pending_tasks();
    if (from_image)
        Image_history_continued();

    Load_display_formats();
    Gl_putval(Ini_read_setting_value("ArrowNav"), syst_arrow_nav);
    Gl_putval(Ini_read_setting_value("EnterNav"), syst_enter_nav);

    PcPrintf("Database Path: %s\n", szDbPath);
    // The tasks ticked at the last run start again before the command line's commands run (which
    // may stop them).
    Sim_tasks_restart();
    // The values set through the board windows at the last run, as the plant stood.
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Board_values_restore();
    Ini_release_writes();
    Run_session_script(hwnd_main, cmdline);
    Varnex_at_start();
    // The web server's worker threads are made on a thread of its own, once the command line's
    // Session commands have run: the main loop takes the started server (requests wait for it).
    Web_listen_in_background();
    Web_start();
    Show_main_window_at_start();
    // The board windows left open at the last exit open again.
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Board_reopen_at_start();
    Read_mac_address();
    return true;
}
