// The content as a user meets it: from the main menu, by keys, every menu entry, every field
// that opens a screen and every next page is followed; each screen reached must show something,
// draw no "?" phrase, bind what its fields need, and let Esc and Home lead back to the main menu.
// Screens that only a screen-logic function or the engine opens are opened from a table that
// names their opener.  Every screen with content must be reached one way or the other.
//
// The walk runs on the default database and on a seeded plant, at Supervisor and at View Only.
// Behaviour that waits for the screen-logic functions of other work is listed as expected gaps,
// keyed by the issue that brings them: the test prints which gaps still stand and which hold.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Mmi/mmiid.h"
#include "Mmi/mminames.h"
#include "Mmi/phrases.h"
#include "db/dbinfo.h"
#include "tests/Mmi/content_seed.h"
#include "tests/Mmi/mmi_engine_test.h"
#include "tests/support/db_fixture.h"

namespace {

struct Step {
    int32_t kind;   // 0: a click on field `index` at (row, col), then Enter; 1: the page-down key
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
    {12, 1, "Prev/Next on the top-level menus (Prev_next_main_menu)"},
    {1, 202, "a 59x circuit's status (Change_status_screen)"},
    {1, 210, "a DERU circuit's status (Change_status_screen)"},
    {1, 215, "a subcooler's status (Change_status_screen)"},
    {1, 228, "a RUZ circuit's status (Change_status_screen)"},
    {1, 1100, "a 597 circuit's status (Change_status_screen)"},
    {1, 802, "an evaporative rack's overview (Set_suction_and_overview)"},
    {1, 803, "an air-cooled rack's overview without paired fans (Set_suction_and_overview)"},
    {1, 804, "a water-cooled rack's overview (Set_suction_and_overview)"},
    {1, 313, "an evaporative condenser's status (Set_condenser_status_screen)"},
    {1, 927, "the page after the last compressor's (Config_compressors)"},
    {1, 317, "a water-cooled condenser's status (Set_condenser_status_screen)"},
    {1, 312, "the maintenance hours of a condenser (Set_cond_maint_hrs_screen)"},
    {1, 923, "a 597 circuit's set-up (Set_circuit)"},
    {1, 1040, "a 59x circuit's set-up (Set_circuit)"},
    {1, 1044, "the shutdown schedules of a circuit that has some (ChkIfShutdownSchedNext)"},
    {1, 1057, "the advanced defrost set-up when it is on (Prepare_for_defrost_setup)"},
    {4, 9, "key 2 on a circuit's status, the module screens (Prev_next_refr_circuit_status)"},
    {4, 102, "the monitored circuit's alarm menu"},
    {4, 1003, "the module alarm views (ALRM_SCRN)"},
    {4, 1004, "an alarm of the module log (Set_alarm_detail_index)"},
    {4, 1007, "an alarm of the monitoring log (Set_alarm_detail_index)"},
    {4, 1009, "the monitoring alarm views (Mntr Alarms)"},
    {4, 1115, "the zone alarm list (Set_alarm_cnfg_screen_hvac)"},
    {6, 702, "a zoned leak detector (Set_leak_cnfg_screen)"},
    {9, 473, "the points of a rack's history set-up (Set_history_select_screen)"},
    {9, 474, "the points of an HVAC unit's history set-up (Set_history_select_screen)"},
    {9, 475, "the points of a lighting zone's history set-up (Set_history_select_screen)"},
    {9, 476, "the points of a generic node's history set-up (Set_history_select_screen)"},
    {11, 502, "a calculated point's number (Run_always_set_calpt_screen)"},
    {12, 514, "a meter's energy history (Set_EMON_unit)"},
    {99, 0, "the local menu key"},
    {99, 2, "F2, or Enter at View Only on a protected field"},
    {99, 5, "F5 on a dynamic list field (Dynlist_select)"},
    {99, 101, "Suspend Rack Alarms on the rack service menu (Popup_rack_alarm_suspension)"},
    {99, 1000, "the grid editor (list cell)"},   {99, 1001, "the grid editor (integer cell)"},
    {99, 1002, "the grid editor (text cell)"},   {99, 1003, "the grid editor (float cell)"},
    {99, 1004, "the grid editor (dynamic list)"}, {99, 1005, "the grid editor (dynamic list)"},
    {99, 1006, "the grid editor (time cell)"},   {99, 1007, "the grid editor (duration cell)"},
    {99, 1008, "the grid editor (on/off cell)"},
};

class MmiContentWalk : public MmiEngineTest {
public:
    void Start(bool seeded, int32_t level)
    {
        seeded_ = seeded;
        level_ = level;
        if (seeded)
            Content_seed_plant();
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
        // A click on the focused field is Enter already; on another it moves the focus there.
        if (current_location != s.index)
            Click(KEY_CLICK, s.row, s.col);
        Key(KEY_ENTER);
    }

    // What every screen reached must satisfy; failures name the screen.
    void Check_screen(const std::string& where)
    {
        bool shows = false;
        for (int32_t r = 1; r <= 22 && !shows; ++r)
            for (int32_t c = 0; c < LCD_COLUMNS && !shows; ++c)
                shows = lcd.active->cells[r][c].code != 0 && lcd.active->cells[r][c].code != ' ';
        EXPECT_TRUE(shows) << where << ": rows 1-22 are blank";
        for (int32_t i = 0; i < cur_screen_def.text_count; ++i) {
            const MMI_ID p = screen_texts[i].phrase;
            if (p > 3) {
                EXPECT_STRNE(Phrase_text(p), "?") << where << ": text " << i;
            }
        }
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[i];
            if (f.type == FT_ST && f.phrase_id && !f.get_id) {
                EXPECT_STRNE(Phrase_text(f.phrase_id), "?") << where << ": field " << i;
            }
            if (f.editable && f.put_id == 0)
                ADD_FAILURE() << where << ": field " << i << " is editable without a put function";
            if (f.type == FT_LI && !Is_grid_edit(i)) {
                const MMI_ID list = f.phrase_id ? f.phrase_id : Db_list_id_of(f.pnum, 1);
                const LIST_TABLE* t = List_table(list);
                EXPECT_TRUE(t && t->count > 0) << where << ": field " << i << " has an empty list";
            }
        }
    }

    // The grid-edit dialogs take their list from the grid cell they edit.
    static bool Is_grid_edit(int32_t field)
    {
        return dialog_screen >= GRID_EDIT_DIALOG_FIRST && dialog_screen <= MMI_SCREEN_LAST &&
               field >= dlg_v_fld_offset;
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

    using MmiEngineTest::Open_screen;
    using MmiEngineTest::Set_auth;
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
        // The screens their openers open are walked from as well.
        for (const auto& o : OPENED_ELSEWHERE) {
            const int32_t id = Find_screen(o.group * 10000 + o.number);
            if (id > 0 && o.group != SCREEN_GROUP_DIALOG && !reached.count(static_cast<MMI_ID>(id))) {
                reached[static_cast<MMI_ID>(id)] = Path{static_cast<MMI_ID>(id), {}};
                queue.push_back(static_cast<MMI_ID>(id));
            }
        }
        for (size_t q = 0; q < queue.size(); ++q) {
            const MMI_ID id = queue[q];
            const Path path = reached[id];
            Replay(path);
            if (current_screen_moi != id) {
                std::string steps;
                for (const Step& st : path.steps)
                    steps += " (" + std::to_string(st.kind) + "," + std::to_string(st.row) + "," +
                             std::to_string(st.col) + "," + std::to_string(st.index) + ")";
                ADD_FAILURE() << Name(id) << ": the path to it does not lead there again:" << steps
                              << " ends on " << Name(current_screen_moi);
                continue;
            }
            Check_screen(Name(id));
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
            for (const Step& s : steps) {
                if (current_screen_moi != id || dialog_screen)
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
            Replay(path);
            Check_way_back(Name(id));
        }
        return reached;
    }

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

// Texts that members show by name carry every line and every letter they are shown with: the
// confirmations were once cut to their first line, the holiday mask spelt its own name.
TEST_F(MmiContentWalk, TextsShownByNameCarryEveryLine)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Please_confirm_delete_rack_ETC",
         "Please confirm request to\ndelete all information\nconfigured for this rack.\n"
         "Press key 1 to CONFIRM\nPress key 2 to CANCEL"},
        {"This_operation_will_exceed_ETC",
         "This operation will exceed\nthe maximum allowed concurrent\nelectric defrosts!\n"
         "Press (1) to continue\nPress (2) to cancel"},
        {"ON_OFF_DAYS", "SMTWRFA"},
        {"ON_OFF_HOLIDAYS", "12345678"},
        {"Manual_Defrost", "Manual Defrost"},
    };
    for (const auto& c : cases) {
        const MMI_ID id = Phrase_id_of_name(c.name);
        ASSERT_NE(id, 0) << c.name;
        EXPECT_STREQ(Phrase_text(id), c.text) << c.name;
    }
}

// Behaviour of the content that the screen-logic functions of other issues bring.  A gap that
// still stands is printed, not failed; one that holds is printed too, so that it can move into a
// test of its own.
struct Gap {
    int32_t issue;
    const char* what;
    bool (*holds)(MmiContentWalk* t);
};

TEST_F(MmiContentWalk, ExpectedGapsOfTheScreenLogicStillToCome)
{
    static const Gap gaps[] = {
        {47, "With no racks, the Refrigeration entry opens the rack configuration (7203)",
         [](MmiContentWalk* t) {
             t->Start(false, 0);
             Key(KEY_ENTER);
             return current_screen_moi == 7203;
         }},
        {47, "6640 shows racks A and B on lines 1 and 4, the groups on lines 1, 2 and 4",
         [](MmiContentWalk* t) {
             t->Start(true, 0);
             Key(KEY_ENTER);
             return current_screen_moi == 6640 && Row(5).find("Rack A") != std::string::npos &&
                    Row(8).find("Rack B") != std::string::npos &&
                    Row(5).find("Low Temp") != std::string::npos &&
                    Row(6).find("Medium Temp") != std::string::npos &&
                    Row(7).find("Temp") == std::string::npos &&
                    Row(8).find("Freezers") != std::string::npos;
         }},
        {34, "Each suction group opens the overview of its rack's condenser style",
         [](MmiContentWalk* t) {
             t->Start(true, 0);
             cur_dim[DK_RK] = 2;
             t->Open_screen(1, 905);
             Key(KEY_ENTER);   // rack 2: an evaporative condenser
             return current_screen_moi == 6754;
         }},
        {32, "F2, access code 93516 and account 50 log a Supervisor in; Log Out gives View Only",
         [](MmiContentWalk* t) {
             t->Start(false, 7);
             Key(KEY_F2);
             if (dialog_screen != SCREEN_AUTH_DIALOG)
                 return false;
             Keys({'9', '3', '5', '1', '6', KEY_ENTER, '5', '0', KEY_ENTER});
             const bool in = Db_getval(syst_auth_level, Mmi_uconn()) == 0 &&
                             std::string(msg_line.text).find("Access accepted") != std::string::npos;
             Advance(1500);
             Key(KEY_F2);
             Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
             return in && Db_getval(syst_auth_level, Mmi_uconn()) == 7;
         }},
        {32, "The view-access portal takes the view code and opens the controller",
         [](MmiContentWalk* t) {
             Db_putval(1234, syst_auth_view_password);
             Db_putval(1, syst_auth_view_enable);
             t->Set_auth(7);
             Screen_stack_reset();
             Refresh_request(REFRESH_ENTER);
             Mmi_refresh_screen();
             if (current_screen_moi != 6634)
                 return false;
             Keys({'1', '2', '3', '4', KEY_ENTER});
             return current_screen_moi == SCN_MAIN;
         }},
        {45, "The alarm log shows the logged alarms",
         [](MmiContentWalk* t) {
             t->Start(true, 0);
             t->Open_screen(4, 1000);
             return Row(3).find_first_not_of(' ') != std::string::npos;
         }},
        {39, "The access-code field shows the digits typed, masked",
         [](MmiContentWalk* t) {
             t->Start(false, 7);
             Key(KEY_F2);
             Keys({'1', '2', KEY_ENTER});
             return Screen_shows("**");
         }},
    };
    int32_t standing = 0;
    for (const Gap& g : gaps) {
        const bool holds = g.holds(this);
        standing += !holds;
        std::printf("%s (issue %d): %s\n", holds ? "holds now" : "expected gap", g.issue, g.what);
        Db_putval(0, syst_auth_view_enable);
        Db_putval(1, syst_auth_view_validated);
        if (dialog_screen)
            Dialog_dismiss();
        Qz_db_plain_defaults();
    }
    std::printf("%d of %zu behaviours wait for their screen-logic functions\n", standing,
                sizeof gaps / sizeof gaps[0]);
}

TEST_F(MmiContentWalk, DefaultDatabaseAtSupervisor) { Run(false, 0); }
TEST_F(MmiContentWalk, DefaultDatabaseAtViewOnly) { Run(false, 7); }
TEST_F(MmiContentWalk, SeededPlantAtSupervisor) { Run(true, 0); }
TEST_F(MmiContentWalk, SeededPlantAtViewOnly) { Run(true, 7); }

}  // namespace
