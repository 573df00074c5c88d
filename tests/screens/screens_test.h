// Fixture of the screen-member suites: the screen engine's fixture (database at its defaults, the
// MMI's tables from the real phrase archive, the MMI task started, the LCD in text style) with the
// members' tables installed, as the program has them.  Members are called the way the engine
// calls them: through the focused field `global_v_fld` and the field value area; a test builds
// the field it needs (a synthetic field of a screen record that has no content yet).
#pragma once
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Mmi/mmitables.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/install.h"
#include "tests/Mmi/mmi_engine_test.h"
#include "tests/support/tasks.h"

class ScreensTest : public MmiEngineTest {
protected:
    void SetUp() override
    {
        MmiEngineTest::SetUp();
        Screen_members_install();
        // The unit link's start gives the controller its own connection 1; the members read the
        // user's level and account at it.
        this_uconn = CONTROLLER_CONNECTION;
    }
    static constexpr int32_t CONTROLLER_CONNECTION = 1;

    // Main menu -> Energy (the left column's last entry) -> the energy menu's entry `entry`
    // (from 0).
    static void Energy_entry(int entry)
    {
        Screen_goto(SCN_MAIN);
        Mmi_refresh_screen();
        Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_12_0001);
        for (int i = 0; i < entry; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
    }

    // A field of row ordinal o with parameter p and first index b, focused as the field the
    // member works on; the value area holds an integer value.
    SCREEN_FIELD field{};
    SCREEN_FIELD* Focus(uint16_t pnum = 0, uint16_t bnum = 0, uint16_t ordinal = 0)
    {
        field = SCREEN_FIELD{};
        field.pnum = pnum;
        field.bnum = bnum;
        field.ordinal = ordinal;
        global_v_fld = &field;
        return &field;
    }
    static void Int_value(int32_t v)
    {
        Field_value_reset(FV_INT);
        field_value.mmi_fld_value.i = v;
    }
    static void Float_value(double v)
    {
        Field_value_reset(FV_FLOAT);
        field_value.mmi_fld_value.d = v;
    }
    // Whether the build's list of the members still on the inert body can be read (it is empty
    // once every member has its body).
    static bool Inert_list_readable() { return std::ifstream(SCREENS_INERT_MEMBERS).good(); }
    // The ids of the members still on the inert body (the build's list of them); empty when the
    // list cannot be read.
    static std::set<int32_t> Inert_members()
    {
        std::set<int32_t> inert;
        std::ifstream in(SCREENS_INERT_MEMBERS);
        std::string line;
        while (std::getline(in, line))
            inert.insert(std::stoi(line));
        return inert;
    }
    // Runs a member by id through the installed table, as the engine's dispatch would reach it.
    static void Put(MMI_ID id) { mmi_fn.put[id - MMI_PUT_FIRST](); }
    static void Init(MMI_ID id) { mmi_fn.init[id - MMI_INIT_FIRST](); }
    static uint8_t Key_fn(MMI_ID id, int32_t key) { return mmi_fn.key[id - MMI_KEY_FIRST](key); }
    static void Button(MMI_ID id) { mmi_fn.button[id - MMI_BUTTON_FIRST](); }
    // Makes the screen the shown one (without drawing it).
    static void Show(MMI_ID screen) { Screen_show(screen); }

    // The keys the members post reach a capture in place of the MMI task.
    static inline std::vector<int32_t> posted;
    static void Capture_key(MSG_BUF* m)
    {
        if (m->kind == MSG_KEYBOARD)
            posted.push_back(m->aux & 0xFF);
        Release_buffer(m, MMIT_ID);
    }
    static void Capture_keys()
    {
        posted.clear();
        Install_task(MMIT_ID, Capture_key);
    }
    static std::vector<int32_t> Posted_keys()
    {
        Run_all_pending_tasks();
        std::vector<int32_t> keys;
        keys.swap(posted);
        return keys;
    }
};
