// The MMI's hidden key sequences entered from the PC keyboard: the keys go through the host's
// key mapping into the real MMI task, in both display styles.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "tests/Mmi/mmi_engine_test.h"
#include "win/keymap.h"

namespace {
std::vector<int32_t> dbif_codes;

void Dbif_recorder(MSG_BUF* m)
{
    dbif_codes.push_back(m->code);
    Release_buffer(m, DBIF_ID);
}

class HiddenKeys : public MmiEngineTest {
protected:
    void SetUp() override
    {
        MmiEngineTest::SetUp();
        dbif_codes.clear();
        task_table[DBIF_ID - 199].entry = Dbif_recorder;
        // The mapping's own way to the MMI: the kernel's keyboard message.
        Keymap_set_hooks(KEYMAP_HOOKS{});
    }
    // One PC key (with Shift first, as the user presses it, when asked) through the mapping.
    static void Pc_key(uint32_t vkey, bool shift_first = false)
    {
        if (shift_first) {
            EXPECT_EQ(Map_pc_key(VK_SHIFT, 0), 1);
        }
        Run_all_pending_tasks();
        EXPECT_EQ(Map_pc_key(vkey, 0), 1) << vkey;
        Run_all_pending_tasks();
    }
};

// Text style: F5 and F8 are the shifted F1 and F4.  Graphic style: the keypad's Shift, then F1
// or F4.
struct STYLE {
    int amx;
    uint32_t shifted_f1, shifted_f4;
    bool shift_first;
};
constexpr STYLE STYLES[] = {
    {0, VK_F1 + 4, VK_F1 + 7, false},
    {1, VK_F1, VK_F1 + 3, true},
};

TEST_F(HiddenKeys, TheHardwareResetSequenceCanBeEnteredInBothStyles)
{
    for (const STYLE& s : STYLES) {
        bAmxStyle = s.amx;
        dbif_codes.clear();
        for (uint32_t k : {s.shifted_f4, s.shifted_f4, s.shifted_f1, s.shifted_f4, s.shifted_f4})
            Pc_key(k, s.shift_first);
        ASSERT_EQ(dbif_codes.size(), 1u) << "style " << s.amx;
        EXPECT_EQ(dbif_codes[0], 830);
        EXPECT_EQ(Db_getval(rese_last_reset_cause), 1);
    }
}

TEST_F(HiddenKeys, TheClearDatabaseSequenceCanBeEnteredInBothStyles)
{
    Screen_show(7144);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Set_auth(0);
    for (const STYLE& s : STYLES) {
        bAmxStyle = s.amx;
        dbif_codes.clear();
        for (uint32_t k : {s.shifted_f4, s.shifted_f1, s.shifted_f1, s.shifted_f4, s.shifted_f1,
                           s.shifted_f4})
            Pc_key(k, s.shift_first);
        ASSERT_EQ(draw_messagebox, 1) << "style " << s.amx;
        EXPECT_EQ(Map_pc_char('1', 0), 1);
        Run_all_pending_tasks();
        ASSERT_EQ(dbif_codes.size(), 1u);
        EXPECT_EQ(dbif_codes[0], 825);
        EXPECT_EQ(Db_getval(rese_last_reset_cause), 14);
    }
}
}  // namespace
