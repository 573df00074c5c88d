// The content as a user meets it, with the members' tables installed as the program has them:
// from the main menu, by keys, every menu entry, every field that opens a screen and every next
// page is followed; each screen reached must show something, draw no "?" phrase, bind what its
// fields need, and let Esc and Home lead back to the main menu; no label may stand without a
// value beside it in the configuration shown, and on the seeded plant at Supervisor each count or
// choice of a screen is changed by keys and every row the change shows must take the focus at
// once.  Screens that only a screen-logic function or the engine opens are opened from a table
// that names their opener.  Every screen with content must be reached one way or the other.
//
// The walk runs on the default database and on a seeded plant, at Supervisor and at View Only.
// Screens whose labels may still stand without their value are listed by screen below: the test
// prints what they show instead of failing, and fails on such a label anywhere else.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "Mmi/condfn.h"
#include "Mmi/mmiid.h"
#include "Mmi/mminames.h"
#include "Mmi/msgbox.h"
#include "Mmi/phrases.h"
#include "db/dbinfo.h"
#include "db/dbmem.h"
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "tests/Mmi/content_checks.h"
#include "tests/Mmi/content_seed.h"
#include "tests/screens/screens_test.h"
#include "tests/screens/screen_texts_check.h"
#include "tests/support/db_fixture.h"

namespace {

struct Step {
    int32_t kind;   // 0: a click on field `index` at (row, col), then Enter; 1: the page-down key;
                    // 2 and 3: the Next and Prev keys, whose key functions compute the screen
    uint8_t row, col, index;
};

struct Path {
    MMI_ID root = 0;           // 0: the main menu; else a screen opened as its opener opens it
    std::vector<Step> steps;
};

// Screens no key of the content leads to: the engine or a screen-logic function opens them.
struct Opened_elsewhere {
    int32_t group, number;
    const char* opener;
};
const Opened_elsewhere OPENED_ELSEWHERE[] = {
    {0, 3, "the start screen while the view lock is on (syst_auth_view_enable)"},
    {0, 100, "F1 on the main menu (Keypress_main_menu_0001)"},
    {0, 2, "Service on the main menu, shown while the service mode is open (Is_back_door_open)"},
    {12, 1, "Prev/Next on the top-level menus (Prev_next_main_menu)"},
    {8, 201, "Controllers on a unit of an installation, one with a unit address (Change_communications_screen)"},
    {9, 431, "a light panel of the history set-up's panel list (Set_LP_unit)"},
    {9, 427, "an energy meter of the history set-up's meter list (Set_octl); the seeded plant has none"},
    {9, 428, "a compressor module of the history set-up's module list (Set_octl); the seeded plant has none"},
    {9, 429, "an RXT drive of the history set-up's drive list (Set_octl); the seeded plant has none"},
    {1, 202, "a 59x circuit's status (Change_status_screen)"},
    {1, 210, "a DERU circuit's status (Change_status_screen)"},
    {1, 215, "a subcooler's status (Change_status_screen)"},
    {1, 228, "a RUZ circuit's status (Change_status_screen)"},
    {1, 1100, "a 597 circuit's status (Change_status_screen)"},
    {1, 1063, "a generic circuit's configuration (Set_circuit)"},
    {1, 1078, "a generic circuit's status (Change_status_screen)"},
    {1, 281, "a generic case's row of the evaporator overview (Grid_set_evap_list_selection)"},
    {1, 282, "a multi-section case's row of the evaporator overview (Grid_set_evap_list_selection)"},
    {1, 283, "the next page of the evaporator detail grid"},
    {1, 285, "a pack's row of the pack overview or of the pack select list"},
    {1, 286, "a drive's row of the drive overview"},
    {1, 1202, "Parameters of a configured pack (Pack Config)"},
    {1, 1203, "Parameters of a pack's case controller (Set_generic_case)"},
    {1, 1212, "a drive of the pack's drive list (Set_drive)"},
    {1, 1207, "Extended Configuration on a case's configuration grid (6853)"},
    {1, 1208, "Extended Configuration on a configured pack's set-up (Pack Config)"},
    {1, 1213, "Extended Configuration on a drive's configuration grid (6861)"},
    {1, 1059, "Next or Previous from a case's configuration grid onto an own-sensor circuit (Evap_step)"},
    {1, 1058, "Alarms of an own-sensor circuit met among the generic cases (6818)"},
    {99, 209, "F1 on a generic case's detail grid (Popup_manual_qz2_case)"},
    {99, 210, "F1 on a pack's detail grid (Popup_manual_qz2_case)"},
    {1, 1061, "Parameters of a node on a generic circuit's device list (Set_generic_case)"},
    {1, 1062, "a group of a generic node's parameter groups (Set_generic_group)"},
    {1, 1065, "a group of a generic node's status groups (Set_generic_group)"},
    {1, 1077, "Alarms of a node on a generic circuit's device list (Set_generic_case)"},
    {4, 1008, "the alarm set-up of a generic node"},
    {1, 802, "an evaporative rack's overview (Set_suction_and_overview)"},
    {1, 803, "an air-cooled rack's overview without paired fans (Set_suction_and_overview)"},
    {1, 804, "a water-cooled rack's overview (Set_suction_and_overview)"},
    {1, 301, "an air-cooled condenser's status (Set_condenser_status_screen)"},
    {1, 303, "an air-cooled condenser controlled to a target (Set_condenser_settings_screen)"},
    {1, 319, "an evaporative condenser's cut-in and cut-out (Set_condenser_settings_screen)"},
    {1, 320, "an evaporative condenser controlled to a target (Set_condenser_settings_screen)"},
    {1, 313, "an evaporative condenser's status (Set_condenser_status_screen)"},
    {1, 307, "the averaged sensors of a condenser controlled on their average (Condenser_by_average)"},
    {1, 324, "the drive of a condenser whose fans run on a network drive (Evap_cond_status_page_down)"},
    {1, 315, "the water pumps of an evaporative condenser that has them (Evap_cond_status_page_down)"},
    {1, 322, "the louvers of an evaporative condenser that controls them (Evap_cond_status_page_down)"},
    {1, 927, "the page after the last compressor's (Config_compressors)"},
    {1, 118, "a compressor of a group proved by Bitzer modules (Set_compressor on Compressor Status)"},
    {1, 116, "a compressor's drive in a group proved by Bitzer modules (Set_compressor on Compressor Status)"},
    {1, 921, "a suction group's page after its first when two-stage control is disabled (Prepare_floating_suction)"},
    {1, 317, "a water-cooled condenser's status (Set_condenser_status_screen)"},
    {1, 312, "the maintenance hours of a condenser (Set_cond_maint_hrs_screen)"},
    {1, 316, "the maintenance hours of an evaporative condenser (Set_condenser_maint_screen)"},
    {1, 329, "the maintenance hours of a water-cooled condenser (Set_condenser_maint_screen)"},
    {1, 220, "a subcooler's line of the evaporators' service list (Change_evap_serv_screen)"},
    {1, 216, "a subcooler's service menu, itself opened by Change_evap_serv_screen"},
    {1, 217, "a subcooler's service menu, itself opened by Change_evap_serv_screen"},
    {1, 227, "a subcooler's service menu, itself opened by Change_evap_serv_screen"},
    {1, 235, "a RUZ line of the evaporators' service list (Change_evap_serv_screen)"},
    {1, 1090, "a RUZ circuit's set-up when the circuit defrosts (Set_ruz_screen)"},
    {1, 1101, "Prev/Next onto a 597 circuit from a circuit's settings (Circuit_key_screen)"},
    {1, 1102, "Prev/Next onto a 597 circuit from a circuit's service menu (Circuit_key_screen)"},
    {1, 1103, "Prev/Next onto a 597 circuit from a circuit's relay outputs (Circuit_key_screen)"},
    {1, 1104, "Prev/Next onto a 597 circuit from a circuit's main switches (Circuit_key_screen)"},
    {1, 1105, "Prev/Next onto a 597 circuit from a circuit's sensor inputs (Circuit_key_screen)"},
    {1, 326, "the settings of a multi-fan evaporative condenser by cut-in and cut-out (Set_condenser_settings_screen)"},
    {1, 1033, "the fans' cut-in and cut-out set-up of a multi-fan condenser (Set_next_cond_cfg_page)"},
    {1, 1037, "the pumps and louvers set-up of an evaporative condenser (Set_next_cond_cfg_page)"},
    {1, 321, "the service menu of an evaporative or water-cooled condenser (Change_condenser_serv_screen)"},
    {1, 318, "a water-cooled condenser's settings (Change_condenser_settings_screen)"},
    {1, 925, "the averaged sensors' set-up of a condenser controlled on their average (Set_next_cond_cfg_page)"},
    {1, 1036, "the split set-up of an air-cooled condenser in split target mode (Set_next_cond_cfg_page)"},
    {1, 1047, "the neutral-zone set-up of a condenser in split target mode (Skip_cond_fan_page)"},
    {1, 1055, "the set-up of a water-cooled condenser (Set_next_cond_cfg_page)"},
    {1, 1056, "the cooling tower set-up of a water-cooled condenser (Set_WCC_next_cfg_pg)"},
    {1, 1301, "the exhaust fans' status (Set_condenser_status_screen)"},
    {1, 1302, "the exhaust fans' drive, when they have one (ExhFan_inverter_ctrl)"},
    {1, 1303, "the exhaust fans' settings (Set_condenser_settings_screen)"},
    {1, 1304, "the exhaust fans' room sensors, when they average some (Exhaust_fan_by_average)"},
    {1, 1311, "the exhaust fans' neutral zone in split target mode (Set_next_exhaustfan_cfg_page)"},
    {1, 923, "a 597 circuit's set-up (Set_circuit)"},
    {1, 1040, "a 59x circuit's set-up (Set_circuit)"},
    {1, 1028, "a subcooler circuit's set-up (Set_circuit)"},
    {1, 1079, "a DERU circuit's set-up (Set_circuit)"},
    {1, 1088, "a RUZ circuit's set-up (Set_circuit)"},
    {1, 914, "the alarm classes of a unit with one rack (Set_alarm_cnfg_screen_refrig)"},
    {1, 1044, "the shutdown schedules of a circuit that has some (ChkIfShutdownSchedNext)"},
    {1, 1057, "the advanced defrost set-up when it is on (Prepare_for_defrost_setup)"},
    {2, 311, "the status of a unit that dehumidifies with a desiccant wheel (Set_hvac_menu_screen, Page_down_cooling)"},
    {2, 703, "the condenser fans of a smart-coil unit (Set_hvac_menu_screen, Page_down_cooling)"},
    {2, 710, "the cooling settings of a smart-coil unit (Set_HVAC_cool_set_screen)"},
    {2, 704, "the condenser fans five to eight of a smart-coil unit (PgDn on SCN_02_0703)"},
    {2, 705, "the condenser staging of a smart-coil unit (Page_down_cooling_settings)"},
    {2, 706, "the heating status of a smart-coil unit that heats (Page_down_cooling)"},
    {2, 707, "the dehumidification status of a smart-coil unit that dehumidifies (Page_down_heating)"},
    {2, 709, "the heating settings of a smart-coil unit that heats (Page_down_cooling_settings)"},
    {2, 702, "the dehumidification settings of a smart-coil unit (Page_down_heating_settings)"},
    {2, 1001, "Prev/Next on a configuration menu to a unit of method 0 (Prev_next_hvac_config_menu)"},
    {2, 1021, "Prev/Next on a configuration menu to a rooftop unit (Prev_next_hvac_config_menu)"},
    {2, 1031, "Prev/Next on a configuration menu to a rooftop controller's unit (Prev_next_hvac_config_menu)"},
    {2, 1101, "Prev/Next on a configuration menu to a smart-coil unit (Prev_next_hvac_config_menu)"},
    {2, 1023, "a rooftop controller's cooling under analog control (Set_RTC_cool_scrn)"},
    {2, 1024, "a rooftop controller's heating under analog control (Set_RTC_heat_scrn)"},
    {2, 1025, "a rooftop controller's dehumidification under analog control (Set_RTC_dehumid_scrn)"},
    {99, 102, "Init all RTCs on a rooftop controller's init page (Popup_RTC_init_dialog)"},
    {2, 1064, "a Distech node unit's status (Set_hvac_menu_screen)"},
    {2, 1067, "a Munters node unit's status (Set_hvac_menu_screen)"},
    {2, 1068, "a Lennox node unit's status (Set_hvac_menu_screen)"},
    {2, 1076, "a Carrier UPC node unit's status (Set_hvac_menu_screen)"},
    {2, 1070, "a Munters node unit's configuration (Set_hvac_cfg_screen)"},
    {2, 1071, "a Lennox node unit's configuration (Set_hvac_cfg_screen)"},
    {2, 1074, "a Carrier UPC node unit's configuration (Set_hvac_cfg_screen)"},
    {3, 303, "the photocell page of a zone that uses one (Set_03_0305_pg_dn)"},
    {3, 310, "the schedules of a zone that has some (Set_03_0303_pg_dn)"},
    {3, 113, "a Dererezid panel of the light panel list (Set_LP_unit)"},
    {4, 9, "key 2 on a circuit's status, the module screens (Prev_next_refr_circuit_status)"},
    {4, 102, "the monitored circuit's alarm menu"},
    {4, 1003, "the module alarm views (ALRM_SCRN)"},
    {4, 1004, "an alarm of the module log (Set_alarm_detail_index)"},
    {4, 1007, "an alarm of the monitoring log (Set_alarm_detail_index)"},
    {4, 1009, "the monitoring alarm views (Mntr Alarms)"},
    {4, 1115, "the zone alarm list (Set_alarm_cnfg_screen_hvac)"},
    {6, 702, "a zoned leak detector (Set_leak_cnfg_screen)"},
    {6, 707, "a leak detector's detail (Set_leak_status_screen)"},
    {9, 472, "the points of a history set-up before any is chosen (Set_history_select_screen)"},
    {9, 473, "the points of a rack's history set-up (Set_history_select_screen)"},
    {9, 355, "Internet Files on the file menu, which the simulator does not offer (Is_simulator_not)"},
    {9, 474, "the points of an HVAC unit's history set-up (Set_history_select_screen)"},
    {9, 475, "the points of a lighting zone's history set-up (Set_history_select_screen)"},
    {9, 476, "the points of a generic node's history set-up (Set_history_select_screen)"},
    {11, 502, "a calculated point's number (Run_always_set_calpt_screen)"},
    {11, 505, "Points on the configuration of a generic meter or HVAC unit with its node (Set_generic_bdpt_screen)"},
    {12, 514, "a meter's energy history (Set_EMON_unit)"},
    {12, 515, "the monthly page of a meter's energy history that has records (TotalEmonHist)"},
    {12, 516, "the weekly page of a meter's energy history that has records (MonthlyEmonHist)"},
    {12, 517, "the daily page of a meter's energy history that has records (WeeklyEmonHist)"},
    {12, 509, "PgDn on a generic meter's configuration (Set_if_dem_lim_or_wnp_or_generic)"},
    {12, 511, "Generic Points on a generic meter's status (the walk's first meter is a WattNode Plus)"},
    {99, 0, "the local menu key"},
    {99, 2, "F2, or Enter at View Only on a protected field"},
    {99, 5, "F5 on a dynamic list field (Dynlist_select)"},
    {99, 101, "Suspend Rack Alarms on the rack service menu (Popup_rack_alarm_suspension)"},
    {99, 400, "Service on the schedule list (Show_GSP_service_dialog)"},
    {99, 207, "a complete rescan confirmed (Rescan_confirm_key, Send_rescan_all)"},
    {99, 204, "leaving the network screens with changes not confirmed (Popup_ether_Cfg_leave_warn)"},
    {99, 203, "Network configuration on the network options (Popup_ether_Cfg_enter_warn)"},
    {99, 205, "the network master chosen on the network options (ether_slave_master)"},
    {99, 208, "Keep on the network leave warning (ether_cfg_backup_confirm)"},
    {99, 206, "the rescan channels after the SNMP selection changed (Rescan_doit)"},
    {8, 303, "a module's line of the QZ2 grid (QZ2_Details_Select)"},
    {8, 307, "a gateway's line of the gateway grid with the service door open (Goto_PI_device_lost_stats)"},
    {8, 308, "Invalid I/O Setup on the Communications menu while points name inputs their module cannot serve (check_invalid_io_setup)"},
    {99, 1000, "the grid editor (list cell)"},   {99, 1001, "the grid editor (integer cell)"},
    {99, 1002, "the grid editor (text cell)"},   {99, 1003, "the grid editor (float cell)"},
    {99, 1004, "the grid editor (dynamic list)"}, {99, 1005, "the grid editor (dynamic list)"},
    {99, 1006, "the grid editor (time cell)"},   {99, 1007, "the grid editor (duration cell)"},
    {99, 1008, "the grid editor (on/off cell)"},
};

// Screens with content that nothing opens: the screen-logic functions that draw them recognise
// them, so they carry content, but no key, member or start setting leads to them.  Each names
// what draws it.  Their drawing is tested where those functions are.
struct Drawn_not_opened {
    int32_t group, number;
    const char* drawn_by;
};
const Drawn_not_opened DRAWN_NOT_OPENED[] = {
    {4, 5, "the pattern icons' getters, as the third and later pages of a chain (Animate_icon_if_on)"},
    {4, 1300, "the hidden service screen: no key leads to it; while shown, the connection values' change "
              "action redraws it (Chg_syst_uconn_vals)"},
};

// Screens on which the walk finds labels standing without their value (fixed labels beside value
// fields that the configuration shown hides), still to be mended by the content of their features.
// Their labels are printed, not failed; every other screen fails on such a label.  None is left:
// a label whose values a condition hides carries that condition itself (a label field).
constexpr std::array<int32_t, 0> LABELS_WITHOUT_VALUES_KNOWN{};

// The seeded plant's device directory (a device file, a user file and a text) and device list.
void Seed_device_files()
{
    static char dir[] = "/tmp/qz817-walk-dev-XXXXXX";
    static const bool made = ::mkdtemp(dir) != nullptr;
    if (!made)
        return;
    const char* const files[][2] = {{"A.edf", "Revision: 1.0\n"}, {"b.udf", "<UDF_DEVICE_ID>QZ2CC303_010x\n"},
                                    {"notes.txt", "first line\nsecond line\n"}};
    for (const auto& f : files) {
        const std::string path = std::string(dir) + "/" + f[0];
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fputs(f[1], out);
            std::fclose(out);
        }
    }
    std::snprintf(device_file_dir, sizeof device_file_dir, "%s/", dir);
    Db_putval(2, octl_generic_devlist_num);
    Db_puts("QZ2CC303_010x", octl_generic_devlist_id, 1);
    Db_puts("Case Ctl 303", octl_generic_devlist_name, 1);
    Db_puts("QZ2VS100_001x", octl_generic_devlist_id, 2);
    Db_puts("Valve 100", octl_generic_devlist_name, 2);
}

class MmiContentWalk : public ScreensTest {
public:
    void Start(bool seeded, int32_t level)
    {
        seeded_ = seeded;
        level_ = level;
        // The rows a changed count shows are tried where every field takes an edit.
        count_rows_check_ = seeded && level == SUPERVISOR;
        if (seeded) {
            Content_seed_plant();
            Seed_device_files();
            // The first alarm relay (digital point 1) is used with an enable input (point 2), so
            // that the alarm relays' address lists have a row.
            pv::glob_alarm_relay(0) = 1;
            pv::glob_oab_enable_oi_needed(0) = 1;
            pv::glob_oab_enable_oi(0) = 2;
        }
        Set_auth(level);
        Screen_stack_reset();
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_MAIN);
    }

protected:
    // Back to the main menu and along a path of key steps.
    void Replay(const Path& path)
    {
        if (dialog_screen)
            Dialog_dismiss();
        // Every path starts from the same selection, so that it leads where it led before.
        std::memset(&cur_dim, 0, sizeof cur_dim);
        Screen_stack_reset();
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        if (path.root) {
            Screen_goto(path.root);
            Mmi_refresh_screen();
        }
        for (const Step& s : path.steps)
            Take(s);
    }
    void Take(const Step& s)
    {
        if (s.kind == 1) {
            Key(KEY_PGDN);
            return;
        }
        if (s.kind == 2 || s.kind == 3) {
            Key(s.kind == 2 ? KEY_NEXT : KEY_PREVIOUS);
            return;
        }
        // A click on the focused field is Enter already; on another it moves the focus there.
        if (current_location != s.index)
            Click(KEY_CLICK, s.row, s.col);
        Key(KEY_ENTER);
    }

    // What every screen reached must satisfy; failures name the screen.  Besides the content's
    // own checks, a page indicator never counts zero pages ("PG DN for more 1/0": a list whose
    // member did not count its pages).
    static void Check_screen(const std::string& where)
    {
        Check_content_screen(where);
        static const std::regex NO_PAGES(R"((^|\s)\d+/0(\s|$))");
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            EXPECT_FALSE(std::regex_search(Row(r), NO_PAGES)) << where << ": row " << r << " \"" << Row(r) << "\"";
    }

public:
    // Esc until the stack is empty and the screen stays, then Home: the main menu.
    void Check_way_back(const std::string& where)
    {
        for (int i = 0; i < 40 && !(current_screen_moi == SCN_MAIN && !dialog_screen); ++i)
            Key(KEY_ESC);
        Key(KEY_HOME);
        EXPECT_EQ(current_screen_moi, SCN_MAIN) << where << ": Esc and Home do not lead back";
        EXPECT_EQ(dialog_screen, 0) << where;
    }

    // F2 and the codes typed into the authorization dialog, each ended by Enter; the dialog
    // closes after its second, and keys count again after it.
    static void Log_in(std::initializer_list<int32_t> code, std::initializer_list<int32_t> account)
    {
        Key(KEY_F2);
        Keys(code);
        Key(KEY_ENTER);
        Keys(account);
        Key(KEY_ENTER);
    }
    static void Close_dialog_wait() { Advance(DIALOG_CLOSE_MS); }
    // F2, then Log Out: the field below the account field is Close, Log Out beside it.
    static void Log_out()
    {
        Key(KEY_F2);
        Keys({KEY_DOWN, KEY_DOWN, KEY_LEFT, KEY_ENTER});
    }
    static int32_t Level() { return Db_getval(syst_auth_level, Mmi_uconn()); }
    static constexpr uint32_t DIALOG_CLOSE_MS = 1500;
    static constexpr uint32_t KEY_PAUSE_MS = 300;
    static constexpr int32_t SUPERVISOR = 0;
    static constexpr int32_t VIEW_ONLY = 7;
    static constexpr MMI_ID SCN_VIEW_PORTAL = 6634;
    static constexpr int32_t REFRIGERATION_MENU_CELLS = 30;   // 15 rack lines, 15 group lines
    static constexpr MMI_ID SCN_SUCTION_GROUP_SETUP = 6776;

    using ScreensTest::Open_screen;
    using ScreensTest::Set_auth;
    static std::string Name(MMI_ID id)
    {
        const SCREEN_DEF* s = Screen_record(id);
        char text[64];
        std::snprintf(text, sizeof text, "SCN_%02d_%04d (%d \"%s\")", s->group, s->number, id, s->title);
        return text;
    }

    // The walk: every screen reachable by keys, with the path that reaches it.
    std::map<MMI_ID, Path> Walk()
    {
        std::map<MMI_ID, Path> reached;
        std::vector<MMI_ID> queue{SCN_MAIN};
        reached[SCN_MAIN] = {};
        // The screens their openers open are walked from as well, once the keys from the main
        // menu have reached all they reach (so a screen keeps the path a user takes to it).
        size_t root = 0;
        const size_t roots = sizeof OPENED_ELSEWHERE / sizeof OPENED_ELSEWHERE[0];
        for (size_t q = 0; q < queue.size() || root < roots; ++q) {
            for (; q == queue.size() && root < roots; ++root) {
                const Opened_elsewhere& o = OPENED_ELSEWHERE[root];
                const int32_t found = Find_screen(o.group * 10000 + o.number);
                if (found > 0 && o.group != SCREEN_GROUP_DIALOG && !reached.count(static_cast<MMI_ID>(found))) {
                    reached[static_cast<MMI_ID>(found)] = Path{static_cast<MMI_ID>(found), {}};
                    queue.push_back(static_cast<MMI_ID>(found));
                }
            }
            if (q == queue.size())
                break;
            const MMI_ID id = queue[q];
            const Path path = reached[id];
            Replay(path);
            if (current_screen_moi != id) {
                std::string steps;
                for (const Step& st : path.steps)
                    steps += " (" + std::to_string(st.kind) + "," + std::to_string(st.row) + "," +
                             std::to_string(st.col) + "," + std::to_string(st.index) + ")";
                ADD_FAILURE() << Name(id) << ": the path to it does not lead there again: from "
                              << Name(path.root ? path.root : SCN_MAIN) << steps
                              << " ends on " << Name(current_screen_moi);
                continue;
            }
            Check_screen(Name(id));
            Check_labels_have_values(Name(id));
            text_check::Check_screen_texts(Name(id));
            // The fields that open a screen, as the drawing left them selectable.
            std::vector<Step> steps;
            for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
                const SCREEN_FIELD& f = screen_fields[i];
                if (f.selectable && (f.target_id || f.type == FT_ME))
                    steps.push_back(Step{0, f.row, f.col, static_cast<uint8_t>(i)});
            }
            const MMI_ID next = cur_screen_def.next_page;
            if (next && next != id)
                steps.push_back(Step{1, 0, 0, 0});
            // Next and Prev follow the screen's key function (rings of menus and of pages, the
            // next rack, group or circuit and the screen its kind takes).
            if (cur_screen_def.key_fn) {
                steps.push_back(Step{2, 0, 0, 0});
                steps.push_back(Step{3, 0, 0, 0});
            }
            for (const Step& s : steps) {
                Replay(path);
                const int32_t depth = scr_depth;
                Take(s);
                const MMI_ID got = current_screen_moi;
                if (got != id && reached.find(got) == reached.end()) {
                    Path longer = path;
                    longer.steps.push_back(s);
                    reached[got] = longer;
                    queue.push_back(got);
                }
                if (got != id && scr_depth == depth + 1 && !dialog_screen)
                    Key(KEY_ESC);
            }
            if (count_rows_check_)
                Check_rows_a_count_shows(path, id);
            Replay(path);
            Check_way_back(Name(id));
        }
        return reached;
    }

    // A label (a fixed text) followed on its row by value fields, every one of them hidden by its
    // condition in the configuration shown: the label stands without its value.  A row's labels
    // each own the value fields up to the next label.
    static void Check_labels_have_values(const std::string& where)
    {
        if (dialog_screen)
            return;
        for (int32_t t = 0; t < cur_screen_def.text_count; ++t) {
            const SCREEN_TEXT& label = screen_texts[t];
            int32_t next_label = LCD_COLUMNS;
            for (int32_t u = 0; u < cur_screen_def.text_count; ++u)
                if (screen_texts[u].row == label.row && screen_texts[u].col > label.col && screen_texts[u].col < next_label)
                    next_label = screen_texts[u].col;
            bool owns = false, shown = false;
            for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
                const SCREEN_FIELD& f = screen_fields[i];
                if (f.row != label.row || f.col <= label.col || f.col >= next_label || !Content_is_value_field(f))
                    continue;
                owns = true;
                shown = shown || Condition_true(i);
            }
            if (!owns || shown)
                continue;
            const int32_t key = cur_screen_def.group * 10000 + cur_screen_def.number;
            const bool known = std::find(std::begin(LABELS_WITHOUT_VALUES_KNOWN), std::end(LABELS_WITHOUT_VALUES_KNOWN), key) !=
                               std::end(LABELS_WITHOUT_VALUES_KNOWN);
            if (known)
                std::printf("known gap: %s: the label \"%s\" on row %d has no value beside it\n", where.c_str(),
                            Phrase_text(label.phrase), static_cast<int>(label.row));
            else
                ADD_FAILURE() << where << ": the label \"" << Phrase_text(label.phrase) << "\" on row "
                              << static_cast<int>(label.row) << " has no value beside it";
        }
    }

    // The fields the focus can reach from the focused one by the arrow keys, as the engine moves
    // it: along the neighbour links, past the fields that cannot take the focus.
    static std::set<int32_t> Reachable_by_arrows()
    {
        const int32_t count = cur_screen_def.field_count;
        std::set<int32_t> seen{current_location};
        std::vector<int32_t> queue{current_location};
        for (size_t q = 0; q < queue.size(); ++q)
            for (int32_t dir = DIR_LEFT; dir <= DIR_DOWN; ++dir) {
                int32_t next = screen_fields[queue[q]].nb[dir];
                for (int32_t steps = 0; steps < count && next != NO_NEIGHBOUR && next < count; ++steps) {
                    if (screen_fields[next].selectable && Condition_true(next)) {
                        if (seen.insert(next).second)
                            queue.push_back(next);
                        break;
                    }
                    next = screen_fields[next].nb[dir];
                }
            }
        return seen;
    }
    static std::set<int32_t> Fields_taking_focus()
    {
        std::set<int32_t> s;
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            if (screen_fields[i].selectable && Condition_true(i))
                s.insert(i);
        return s;
    }

    // Each editable count or choice of the screen changed by keys (a list field to its next
    // choice, an integer one up): every field the change shows must take the focus by the arrow
    // keys at once, without leaving the screen.  The database is put back after each try.
    void Check_rows_a_count_shows(const Path& path, MMI_ID id)
    {
        std::vector<int32_t> edits;
        for (int32_t i = 0; i < cur_screen_def.field_count && edits.size() < COUNT_EDITS_PER_SCREEN; ++i) {
            const SCREEN_FIELD& f = screen_fields[i];
            if (f.editable && f.selectable && f.put_id && (f.type == FT_LI || f.type == FT_IN) && Condition_true(i))
                edits.push_back(i);
        }
        for (int32_t at : edits) {
            static std::vector<unsigned char> memory, work;
            const auto* m = reinterpret_cast<const unsigned char*>(&db_memory);
            memory.assign(m, m + sizeof db_memory);
            work.assign(db_work, db_work + DB_WORK_SIZE);
            Replay(path);
            if (current_screen_moi == id && !dialog_screen && at < cur_screen_def.field_count) {
                const std::set<int32_t> before = Fields_taking_focus();
                Change_by_keys(at);
                if (current_screen_moi == id && !dialog_screen && !draw_messagebox) {
                    const std::set<int32_t> reach = Reachable_by_arrows();
                    for (int32_t n : Fields_taking_focus())
                        EXPECT_TRUE(before.count(n) || reach.count(n))
                            << Name(id) << ": field " << n << " (row " << static_cast<int>(screen_fields[n].row)
                            << ") shown once field " << at << " changed cannot take the focus";
                }
            }
            if (dialog_screen)
                Dialog_dismiss();
            if (draw_messagebox) {   // a box the change raised goes with it
                erase_messagebox = 1;
                Mmi_refresh_screen();
            }
            std::memcpy(&db_memory, memory.data(), memory.size());
            std::memcpy(db_work, work.data(), work.size());
        }
    }
    // The field's value changed as a user changes it: "+" and Down for a choice, the value one
    // up typed for an integer.
    static void Change_by_keys(int32_t at)
    {
        Focus_set_location(static_cast<uint8_t>(at));
        Mmi_refresh_screen();
        const SCREEN_FIELD& f = screen_fields[at];
        if (f.type == FT_LI) {
            Keys({KEY_PLUS, KEY_DOWN, KEY_ENTER});
        } else {
            const std::string shown = Row(f.row).substr(f.col, f.width);
            const long v = std::strtol(shown.c_str(), nullptr, 10);
            Key(KEY_ENTER);
            for (char c : std::to_string(v + 1))
                Key(c);
            Key(KEY_ENTER);
        }
        Advance(KEY_PAUSE_MS);
        Mmi_refresh_screen();
    }
    static constexpr size_t COUNT_EDITS_PER_SCREEN = 6;

    // Screens the walk did not reach: opened as their opener opens them.
    void Check_opened_elsewhere(const std::map<MMI_ID, Path>& reached)
    {
        std::set<MMI_ID> listed;
        for (const auto& o : OPENED_ELSEWHERE) {
            const int32_t id = Find_screen(o.group * 10000 + o.number);
            ASSERT_GT(id, 0) << o.opener;
            listed.insert(static_cast<MMI_ID>(id));
            const SCREEN_DEF* s = Screen_record(static_cast<MMI_ID>(id));
            ASSERT_GT(s->text_count + s->field_count, 0) << Name(id) << " has no content";
            if (s->group != SCREEN_GROUP_DIALOG)
                continue;   // walked from like the main menu
            {
                Replay({});
                Dialog_open(static_cast<MMI_ID>(id), 0);
                Mmi_refresh_screen();
                EXPECT_EQ(dialog_screen, id) << Name(id);
                Check_screen(Name(id) + ", opened by " + o.opener);
                Key(KEY_ESC);
                EXPECT_EQ(dialog_screen, 0) << Name(id) << ": Esc does not close the dialog";
            }
        }
        for (const auto& d : DRAWN_NOT_OPENED) {
            const int32_t id = Find_screen(d.group * 10000 + d.number);
            ASSERT_GT(id, 0) << d.drawn_by;
            const SCREEN_DEF* s = Screen_record(static_cast<MMI_ID>(id));
            ASSERT_GT(s->text_count + s->field_count, 0) << Name(id) << " has no content";
            EXPECT_FALSE(reached.count(static_cast<MMI_ID>(id))) << Name(id) << " is reached: list it as opened";
            listed.insert(static_cast<MMI_ID>(id));
        }
        // Every screen with content is reached or listed: on the seeded plant, whose lists have
        // rows to follow, at Supervisor, whom no protected field refuses.
        for (MMI_ID id = MMI_SCREEN_FIRST; id <= MMI_SCREEN_LAST && seeded_ && level_ == 0; ++id) {
            const SCREEN_DEF* s = Screen_record(id);
            if (s->text_count + s->field_count == 0)
                continue;
            EXPECT_TRUE(reached.count(id) || listed.count(id)) << Name(id) << " is never reached";
        }
    }

    void Run(bool seeded, int32_t level)
    {
        Start(seeded, level);
        const std::map<MMI_ID, Path> reached = Walk();
        EXPECT_GT(reached.size(), 100u);
        Check_opened_elsewhere(reached);
    }
    bool seeded_ = false;
    int32_t level_ = 0;
    bool count_rows_check_ = false;
};

// The start screens that the setting chooses, each with content; Esc on a rack overview at the
// bottom of the stack shows the rack menu over the refrigeration menu and the main menu.
TEST_F(MmiContentWalk, StartScreensOfTheSettingHaveContent)
{
    Content_seed_plant();
    const struct {
        int32_t setting;
        MMI_ID screen;
    } cases[] = {{0, SCN_MAIN}, {3, 7153}, {4, 6659}, {5, 7085}};
    for (const auto& c : cases) {
        ASSERT_EQ(Db_putval(c.setting, syst_main_screen), DB_AOK);
        Screen_stack_reset();
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        EXPECT_EQ(current_screen_moi, c.screen) << c.setting;
        Check_screen(Name(current_screen_moi));
        Key(KEY_ESC);   // a start screen at the bottom of the stack gives way to the main menu
        EXPECT_EQ(current_screen_moi, SCN_MAIN) << c.setting;
    }
    // Setting 9: suction group 4, which rack 2 holds in its second slot.
    ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, 2), DB_AOK);
    ASSERT_EQ(Db_putval(4, refr_sctn_grp_index, 2, 2), DB_AOK);
    ASSERT_EQ(Db_putval(9, syst_main_screen), DB_AOK);
    Screen_stack_reset();
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(cur_dim[DK_RK], 2);
    EXPECT_TRUE(current_screen_moi >= 6753 && current_screen_moi <= 6755) << current_screen_moi;
    Check_screen(Name(current_screen_moi));
    Key(KEY_ESC);
    EXPECT_EQ(current_screen_moi, 6641);
    ASSERT_EQ(scr_depth, 2);
    EXPECT_EQ(screen_stack[0].screen, SCN_MAIN);
    EXPECT_EQ(screen_stack[1].screen, 6640);
    Check_screen(Name(current_screen_moi));
    Keys({KEY_ESC, KEY_ESC});
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

// F2 opens the authorization dialog; the default code 93516 with account 50 gives "Access accepted"
// and Supervisor; Log Out in the same dialog gives View Only again.
TEST_F(MmiContentWalk, LogInThroughTheAuthorizationDialogAndLogOut)
{
    Start(false, VIEW_ONLY);
    Key(KEY_F2);
    ASSERT_EQ(dialog_screen, SCREEN_AUTH_DIALOG);
    Key(KEY_ESC);
    EXPECT_EQ(dialog_screen, 0);
    // A wrong account is refused and leaves View Only.
    Log_in({'9', '3', '5', '1', '6'}, {'4', '9'});
    EXPECT_EQ(Level(), VIEW_ONLY);
    EXPECT_NE(std::string(msg_line.text).find("Access Denied"), std::string::npos) << msg_line.text;
    Key(KEY_ESC);
    Close_dialog_wait();
    ASSERT_EQ(dialog_screen, 0);

    Log_in({'9', '3', '5', '1', '6'}, {'5', '0'});
    EXPECT_EQ(Level(), SUPERVISOR);
    EXPECT_NE(std::string(msg_line.text).find("Access accepted"), std::string::npos) << msg_line.text;
    Close_dialog_wait();
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);

    Log_out();
    EXPECT_EQ(Level(), VIEW_ONLY);
    Close_dialog_wait();
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

// The codes typed into the authorization dialog are shown as stars, never as digits.
TEST_F(MmiContentWalk, TheAuthorizationDialogShowsTheCodesTypedMasked)
{
    Start(false, VIEW_ONLY);
    Key(KEY_F2);
    Keys({'9', '3', '5'});
    EXPECT_TRUE(Screen_shows("***"));
    EXPECT_FALSE(Screen_shows("935"));
    Keys({'1', '6', KEY_ENTER, '5', '0'});
    EXPECT_TRUE(Screen_shows("**"));
    EXPECT_FALSE(Screen_shows("93516"));
    EXPECT_FALSE(Screen_shows(" 50"));
}

// With the view lock on, the start screen is the view-access portal: its code field takes the
// digits typed (get 5590, put 6396); a wrong code is refused, the view code opens the controller.
TEST_F(MmiContentWalk, TheViewAccessPortalTakesTheViewCode)
{
    ASSERT_EQ(Db_putval(1234, syst_auth_view_password), DB_AOK);
    ASSERT_EQ(Db_putval(1, syst_auth_view_enable), DB_AOK);
    ASSERT_EQ(Db_putval(0, syst_auth_view_validated), DB_AOK);
    Set_auth(VIEW_ONLY);
    Screen_stack_reset();
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_VIEW_PORTAL);
    const SCREEN_FIELD& code = screen_fields[current_location];
    EXPECT_EQ(code.get_id, 5590);
    EXPECT_EQ(code.put_id, 6396);
    Check_screen(Name(SCN_VIEW_PORTAL));
    Keys({'4', '3', '2', '1', KEY_ENTER});
    EXPECT_EQ(current_screen_moi, SCN_VIEW_PORTAL);
    EXPECT_EQ(Db_getval(syst_auth_view_validated), 0);
    Keys({'1', '2', '3', '4', KEY_ENTER});
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
    EXPECT_EQ(Db_getval(syst_auth_view_validated), 1);
}

// The batch's goal as one user's session: log in through the authorization dialog by keys, walk
// from the main menu by keys to the set-up of a suction group, change its target pressure by keys,
// find it stored, go back to the main menu by Esc and Home, log out, and find the same field
// refusing the edit at View Only.
TEST_F(MmiContentWalk, AUserLogsInChangesASuctionGroupSettingAndLogsOut)
{
    Start(true, VIEW_ONLY);
    ASSERT_EQ(Db_putfval(20.0f, rfsg_target_psi, 1), DB_AOK);
    Log_in({'9', '3', '5', '1', '6'}, {'5', '0'});
    ASSERT_EQ(Level(), SUPERVISOR);
    Close_dialog_wait();

    // Configuration (the fourth entry of the main menu), its Refrigeration entry, rack A, and
    // rack A's first suction group, "Low Temp".
    const auto to_target_pressure = [] {
        Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        Key(KEY_ENTER);
        Key(KEY_ENTER);
        Keys({KEY_DOWN, KEY_ENTER});
        Key(KEY_DOWN);
    };
    to_target_pressure();
    ASSERT_EQ(current_screen_moi, SCN_SUCTION_GROUP_SETUP);
    EXPECT_EQ(cur_dim[DK_SG], 1);
    EXPECT_TRUE(Screen_shows("Low Temp"));
    EXPECT_NE(Row(7).find("20.0"), std::string::npos) << Row(7);
    // The entry is fixed-point with one decimal: the digits shift in from the right.
    Keys({'2', '5', '0', KEY_ENTER});
    Advance(KEY_PAUSE_MS);   // Enter moves on to the next field a moment later
    EXPECT_EQ(current_location, 2);
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_target_psi, 1), 25.0f);
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_target_psi, 2), 0.0f);
    EXPECT_NE(Row(7).find("25.0"), std::string::npos) << Row(7);
    Check_way_back(Name(SCN_SUCTION_GROUP_SETUP));

    Log_out();
    ASSERT_EQ(Level(), VIEW_ONLY);
    Close_dialog_wait();
    ASSERT_EQ(current_screen_moi, SCN_MAIN);
    to_target_pressure();
    ASSERT_EQ(current_screen_moi, SCN_SUCTION_GROUP_SETUP);
    // Digits and Enter ask for the log-in instead; nothing is stored.
    Key('3');
    EXPECT_EQ(dialog_screen, SCREEN_AUTH_DIALOG);
    Key(KEY_ESC);
    Key(KEY_ENTER);
    EXPECT_EQ(dialog_screen, SCREEN_AUTH_DIALOG);
    Key(KEY_ESC);
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_target_psi, 1), 25.0f);
    EXPECT_NE(Row(7).find("25.0"), std::string::npos) << Row(7);
    Check_way_back(Name(SCN_SUCTION_GROUP_SETUP));
}

// The automatic history configuration shows the sample rate its set-up keeps in cell 2 (cell 0
// arms the question, cell 1 holds its answer); it once showed the arming flag as a rate, "?".
TEST_F(MmiContentWalk, TheHistoryAutoConfigurationShowsTheRateOfItsCell)
{
    constexpr int32_t RATE_CELL = 2, TWO_MINUTES = 4;
    Start(false, SUPERVISOR);
    Screen_goto(SCN_09_0420);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_09_0420);
    Mmi_cell_set(0, 1);
    Mmi_cell_set(RATE_CELL, TWO_MINUTES);
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    EXPECT_EQ(screen_fields[0].ordinal, RATE_CELL);
    EXPECT_NE(Row(screen_fields[0].row).find(Phrase_text(FPH_N02_Mins)), std::string::npos)
        << Row(screen_fields[0].row);
}

// By keys from the main menu: a rack, its evaporator list, and a circuit of it: each circuit of
// the seeded plant opens the status screen of its type.
TEST_F(MmiContentWalk, EachCircuitOpensTheStatusScreenOfItsType)
{
    constexpr int32_t EVAPORATORS_ENTRY = 4;   // the rack menu's fifth entry
    const struct {
        int32_t rack_line_downs;   // rack A on the menu's first line, rack B one Down below
        int32_t row;
        int32_t group, circuit;
        MMI_ID status;
    } cases[] = {
        {0, 0, 1, 1, SCN_01_0209},   // the controller's own inputs and outputs
        {0, 1, 1, 2, SCN_01_0202},   // a 59x case controller
        {0, 2, 2, 1, SCN_01_0210},   // a DERU
        {1, 0, 3, 1, SCN_01_0228},   // a RUZ
    };
    Start(true, SUPERVISOR);
    for (const auto& c : cases) {
        Key(KEY_HOME);
        ASSERT_EQ(current_screen_moi, SCN_MAIN);
        Key(KEY_ENTER);
        for (int32_t i = 0; i < c.rack_line_downs; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_01_0002);
        for (int32_t i = 0; i < EVAPORATORS_ENTRY; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_01_0201);
        for (int32_t i = 0; i < c.row; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        EXPECT_EQ(current_screen_moi, c.status) << "group " << c.group << ", circuit " << c.circuit;
        EXPECT_EQ(cur_dim[DK_SG], c.group);
        EXPECT_EQ(cur_dim[DK_CT], c.circuit);
        Check_screen(Name(current_screen_moi));
        Check_way_back(Name(current_screen_moi));
    }
}

// With no racks, the Refrigeration entry of the main menu opens the rack configuration (7203).
TEST_F(MmiContentWalk, WithNoRacksRefrigerationOpensTheRackConfiguration)
{
    Start(false, SUPERVISOR);
    Key(KEY_ENTER);
    EXPECT_EQ(current_screen_moi, 7203);
}

// The refrigeration menu fills its own cells: racks A and B on lines 1 and 4, the suction groups
// on lines 1, 2 and 4.
TEST_F(MmiContentWalk, TheRefrigerationMenuShowsTheRacksAndTheirGroups)
{
    Start(true, SUPERVISOR);
    for (int32_t cell = 1; cell <= REFRIGERATION_MENU_CELLS; ++cell)
        Mmi_cell_set(cell, 0);   // the menu's start-up fills them, not the seed
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, 6640);
    EXPECT_NE(Row(5).find("Rack A"), std::string::npos) << Row(5);
    EXPECT_NE(Row(5).find("Low Temp"), std::string::npos) << Row(5);
    EXPECT_NE(Row(6).find("Medium Temp"), std::string::npos) << Row(6);
    EXPECT_EQ(Row(6).find("Rack"), std::string::npos) << Row(6);
    EXPECT_EQ(Row(7).find("Temp"), std::string::npos) << Row(7);
    EXPECT_NE(Row(8).find("Rack B"), std::string::npos) << Row(8);
    EXPECT_NE(Row(8).find("Freezers"), std::string::npos) << Row(8);
}

// The Authorization screen (7113) shows the user's access level: View Only when logged out,
// Supervisor once logged in.
TEST_F(MmiContentWalk, TheAuthorizationScreenShowsTheUsersAccessLevel)
{
    Start(false, VIEW_ONLY);
    Open_screen(5, 101);
    ASSERT_EQ(current_screen_moi, 7113);
    EXPECT_NE(Row(5).find("View Only"), std::string::npos) << Row(5);
    Set_auth(SUPERVISOR);
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    EXPECT_NE(Row(5).find("Supervisor"), std::string::npos) << Row(5);
}

// The point lists and the alarm log show what the plant holds.
TEST_F(MmiContentWalk, TheRelayListAndTheAlarmLogShowThePlantsEntries)
{
    Start(true, SUPERVISOR);
    Open_screen(8, 103);
    ASSERT_EQ(current_screen_moi, 7153);
    EXPECT_NE(Row(5).find_first_not_of(' '), std::string::npos) << "no relay on the list";
    Open_screen(4, 1000);
    EXPECT_NE(Row(3).find_first_not_of(' '), std::string::npos) << "no alarm on the log";
}

// A suction group opens the overview of its rack's condenser style.
TEST_F(MmiContentWalk, EachSuctionGroupOpensTheOverviewOfItsRacksCondenserStyle)
{
    const struct {
        int32_t rack, paired_fans;
        MMI_ID overview;
    } cases[] = {{1, 1, 6753}, {1, 0, 6755}, {2, 0, 6754}};   // air-cooled; evaporative
    for (const auto& c : cases) {
        Start(true, 0);
        Db_putval(c.paired_fans, rfcd_air_paired_fans, c.rack);
        cur_dim[DK_RK] = static_cast<uint16_t>(c.rack);
        Open_screen(1, 905);
        Key(KEY_ENTER);
        EXPECT_EQ(current_screen_moi, c.overview) << "rack " << c.rack << ", paired fans " << c.paired_fans;
    }
}

TEST_F(MmiContentWalk, DefaultDatabaseAtSupervisor) { Run(false, 0); }
TEST_F(MmiContentWalk, DefaultDatabaseAtViewOnly) { Run(false, 7); }
TEST_F(MmiContentWalk, SeededPlantAtSupervisor) { Run(true, 0); }
TEST_F(MmiContentWalk, SeededPlantAtViewOnly) { Run(true, 7); }

// The walk on variants of the seeded plant, so that the screens a set function or key function
// picks by the plant's kind are walked too: the other condenser styles (water-cooled on rack 2,
// evaporative on rack 1), a subcooler and a generic circuit, two-stage control and manual step
// patterns.  Only what the walk reaches is checked (other screens belong to the other plants).
TEST_F(MmiContentWalk, VariantPlantsAtSupervisor)
{
    constexpr int32_t COND_EVAPORATIVE = 2, COND_WATER = 3;
    constexpr int32_t CIRCUIT_SUBCOOLER = 1, CIRCUIT_GENERIC = 6;
    const struct {
        std::function<void()> change;
        std::vector<MMI_ID> by_keys;   // screens a set function picks for this plant
    } variants[] = {
        {[] {
             Db_putval(COND_WATER, rfcd_cond_style, 2);
             Db_putval(CIRCUIT_SUBCOOLER, rfct_type, 1, 2);
             Db_putval(1, refr_manual_patterns, 1);
         },
         {SCN_01_0215, SCN_01_0216, SCN_01_1028}},
        {[] {
             Db_putval(COND_EVAPORATIVE, rfcd_cond_style, 1);
             Db_putval(CIRCUIT_GENERIC, rfct_type, 3, 1);
             Db_putval(1, refr_two_stage_cntl_enabl, 1);
         },
         {SCN_01_0313, SCN_01_0320, SCN_01_0321}},
    };
    for (const auto& v : variants) {
        Start(true, 0);
        v.change();
        seeded_ = false;   // not every screen: the "never reached" check is the seeded plant's
        const std::map<MMI_ID, Path> reached = Walk();
        EXPECT_GT(reached.size(), 100u);
        for (MMI_ID id : v.by_keys) {
            const auto at = reached.find(id);
            EXPECT_TRUE(at != reached.end() && at->second.root == 0) << Name(id) << " is not reached by keys";
        }
    }
}

}  // namespace
