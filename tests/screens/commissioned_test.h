// Fixture of the suites that read a controller commissioned by keys: the set-up steps of the
// commissioning table (commissioning_keys.txt, up to the plant's start) are typed from the main
// menu, then each screen is opened by keys, entry after entry, and its LCD text read.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mmi/condfn.h"
#include "Mmi/keycodes.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "tests/screens/commissioning_table.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"
#include "format/cells.h"

class Commissioned : public ScreensTest {
protected:
    static constexpr int32_t VIEW_ONLY = 7;
    // The real program's key pace and the pause after a step's keys.
    static constexpr int32_t KEY_PACE_MS = 50, STEP_PAUSE_MS = 400;
    static constexpr int32_t GROUP = 1, CIRCUIT_GENERIC = 6, GENERIC_CIRCUIT = 2, GENERIC_ADDRESS = 21;
    // The page of the suction group's set-up chain that shows its compressor patterns: the group's
    // two pages, one per compressor (two), the compressors' page and the step-pattern settings.
    static constexpr int32_t PAGES_TO_PATTERNS = 6;
    void SetUp() override
    {
        ScreensTest::SetUp();
        // As the program stands after its database start-up: the point inventory and links follow
        // each address given.
        dbparm.bNewDB = 1;
        Set_auth(VIEW_ONLY);
        Screen_stack_reset();
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        Set_up_by_keys();
    }
    // The set-up steps of the table (the technician logs in first), up to the plant's start.
    static void Set_up_by_keys()
    {
        for (const COMMISSION_STEP& step : commissioning::Read_table(COMMISSIONING_KEYS)) {
            if (!step.name.empty() && step.name[0] == '@')
                return;
            Type(step.keys);
        }
    }
    static void Type(const std::vector<COMMISSION_KEY>& keys)
    {
        for (const COMMISSION_KEY& k : keys) {
            if (k.key == 0) {
                Advance(k.pause_ms);
            } else {
                Key(k.key);
                Advance(KEY_PACE_MS);
            }
        }
        Advance(STEP_PAUSE_MS);
    }
    static void Press(int32_t key, int32_t times = 1)
    {
        for (int32_t i = 0; i < times; ++i) {
            Key(key);
            Advance(KEY_PACE_MS);
        }
        Advance(STEP_PAUSE_MS);
    }

    // The focus moved by the arrow keys onto the field that shows `text` (or, for a menu icon, the
    // last field left of the text on its row); Open then presses Enter: an entry opened as a
    // technician opens it.
    static bool Open(const std::string& text)
    {
        if (!Focus(text))
            return false;
        Press(KEY_ENTER);
        return true;
    }
    static bool Focus(const std::string& text)
    {
        int32_t target = -1, before = -1, before_col = -1;
        for (int32_t i = 0; i < cur_screen_def.field_count && target < 0; ++i) {
            const SCREEN_FIELD& f = screen_fields[i];
            if (!f.selectable || !Condition_true(i))
                continue;
            const std::string row = Row(f.row);
            if (row.substr(f.col, f.width).find(text) != std::string::npos)
                target = i;
            const size_t at = row.find(text);
            if (at != std::string::npos && f.col <= static_cast<int32_t>(at) && f.col > before_col)
                before = i, before_col = f.col;
        }
        if (target < 0)
            target = before;
        if (target < 0)
            return false;
        for (int32_t n = 0; n < SCREEN_FIELDS_MAX && current_location != target; ++n) {
            const SCREEN_FIELD& to = screen_fields[target];
            const SCREEN_FIELD& at = screen_fields[current_location];
            const bool same_row = to.row == at.row;
            const bool forward = to.row > at.row || (same_row && to.col > at.col);
            Key(same_row ? (forward ? KEY_RIGHT : KEY_LEFT) : (forward ? KEY_DOWN : KEY_UP));
            Advance(KEY_PACE_MS);
        }
        Advance(STEP_PAUSE_MS);
        return current_location == target;
    }
    // From the main menu through the entries named, "|" between them.
    static void Go(const std::string& entries)
    {
        Press(KEY_HOME);
        for (const std::string& e : commissioning::Split(entries, '|'))
            ASSERT_TRUE(Open(e)) << "no entry \"" << e << "\" on the way " << entries << "\n" << Lcd();
    }

    static std::string Lcd()
    {
        std::string s;
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            s += Row(r) + "\n";
        return s;
    }
    // The row that shows text, -1 for none.
    static int32_t Row_of(const std::string& text)
    {
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            if (Row(r).find(text) != std::string::npos)
                return r;
        return -1;
    }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
    static std::string Temp_unit() { return Temp_unit_name(); }
    static std::string Press_unit() { return Press_unit_name(); }

    // A second circuit of the group, generic, with one node at its address that runs a case
    // controller of the built-in device library, stored as its set-up screens store them.
    static void Add_generic_circuit()
    {
        ASSERT_EQ(Db_putval(GENERIC_CIRCUIT, rfct_num_of_circuits, GROUP), DB_AOK);
        ASSERT_EQ(Db_putval(CIRCUIT_GENERIC, rfct_type, GROUP, GENERIC_CIRCUIT), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfgn_num_of_gn_in_circ, GROUP, GENERIC_CIRCUIT), DB_AOK);
        const int32_t node = Db_getval(rfgn_addr, GROUP, GENERIC_CIRCUIT, 1);
        ASSERT_GT(node, 0);
        Plant_set_address(BDPT_KIND_GN, node, GENERIC_ADDRESS);
        Db_puts("QZ2CC303_010x", octl_generic_device_id, 1);
        Db_puts("qz2cc303.edf", octl_generic_filename, 1);
        ASSERT_EQ(Db_putval(1, octl_generic_file_idx, DB_IDX_POINT, node), DB_AOK);
    }
};

