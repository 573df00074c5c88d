// The fixture of the panel tests: logged in as supervisor on the main menu, with the keys a
// technician uses to reach a field (the arrows along the neighbour links, then Enter).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mmi/condfn.h"
#include "Mmi/keycodes.h"
#include "tests/screens/screens_test.h"

class PanelTest : public ScreensTest {
protected:
    static constexpr int32_t SUPERVISOR = 0;
    void SetUp() override
    {
        ScreensTest::SetUp();
        Set_auth(SUPERVISOR);
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_MAIN);
    }

    static void Type(const char* digits)
    {
        for (const char* p = digits; *p; ++p)
            Key(*p);
    }
    // "+" opens the focused list field's choices; Down `downs` times and Enter picks one.
    static void Pick(int32_t downs)
    {
        Key(KEY_PLUS);
        for (int32_t i = 0; i < downs; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
    }
    // The field the focus reaches from `at` by one arrow key, as the engine moves it: along the
    // neighbour links, past the fields that cannot take the focus; -1 none.
    static int32_t Step_from(int32_t at, int32_t dir)
    {
        const int32_t count = cur_screen_def.field_count;
        int32_t next = screen_fields[at].nb[dir];
        for (int32_t steps = 0; steps < count; ++steps) {
            if (next == NO_NEIGHBOUR || next >= count || next == at)
                return -1;
            if (screen_fields[next].selectable && Condition_true(next))
                return next;
            next = screen_fields[next].nb[dir];
        }
        return -1;
    }
    // Arrow keys to the field that opens `target` (the shortest way over the neighbour links),
    // then Enter, as a user does.
    static void Open(MMI_ID target) { Open_via(target, target); }
    // As Open, through the field whose own target is `field_target`, where a set function picks
    // the screen `lands` instead.
    static void Open_via(MMI_ID field_target, MMI_ID lands)
    {
        const MMI_ID target = field_target;
        const int32_t count = cur_screen_def.field_count;
        std::vector<int32_t> from(count, -2), by(count, 0);
        std::vector<int32_t> queue{current_location};
        from[current_location] = -1;
        int32_t found = -1;
        for (size_t q = 0; q < queue.size() && found < 0; ++q) {
            const int32_t at = queue[q];
            if (screen_fields[at].target_id == target) {
                found = at;
                break;
            }
            for (int32_t dir = DIR_LEFT; dir <= DIR_DOWN; ++dir) {
                const int32_t next = Step_from(at, dir);
                if (next >= 0 && from[next] == -2) {
                    from[next] = at;
                    by[next] = dir;
                    queue.push_back(next);
                }
            }
        }
        ASSERT_GE(found, 0) << "no field of " << current_screen_moi << " opens " << target;
        std::vector<int32_t> keys;
        for (int32_t at = found; from[at] >= 0; at = from[at])
            keys.push_back(by[at]);
        static constexpr int32_t ARROW[] = {KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN};
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            Key(ARROW[*k]);
        ASSERT_EQ(current_location, found);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, lands);
    }
    // Down until a field of parameter pnum has the focus.
    static void Focus_parameter(uint16_t pnum)
    {
        for (int32_t i = 0; i <= cur_screen_def.field_count && screen_fields[current_location].pnum != pnum; ++i)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].pnum, pnum) << "Down does not reach parameter " << pnum;
    }
};
