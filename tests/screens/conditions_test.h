// Fixture of the condition suites: the members called by id as the engine calls them, on the
// field being decided (row o of the shown page), with the database seeded through the put family
// and the selection set as the set functions set it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "Mmi/condfn.h"
#include "db/dbput.h"
#include "tests/screens/screens_test.h"

constexpr MMI_ID PAGING_ON = SCN_10_0001;   // a next-page id that says the list pages on

class Conditions : public ScreensTest {
protected:
    // The field being decided: row o of the shown page.
    SCREEN_FIELD* Row(uint16_t o) { return Focus(0, 0, o); }
    static uint8_t Cond(MMI_ID id) { return Call_condition_fn(id); }
    static void Paging_on() { cur_screen_def.next_page = PAGING_ON; }
    static bool Paging_ended() { return cur_screen_def.next_page == 0; }
    template <class... I>
    static void Set(int32_t value, int32_t pnum, I... idx)
    {
        // A point number placed in an assignment is made the element's own first.
        if (parm_def[Db_parm_index(pnum)].point_role == POINT_ROLE_ASSIGN && value != 0 &&
            value != DB_POINT_ALLOCATE && value != DB_POINT_FREE)
            Qz_point_owner(pnum, value, {static_cast<int32_t>(idx)...});
        ASSERT_EQ(Db_putval(value, pnum, idx...), DB_AOK) << pnum;
    }
    // Rack r with its suction groups in slots 1, 2, ...
    static void Rack(int32_t r, std::initializer_list<int32_t> groups)
    {
        Set(r, refr_num_of_racks);
        Set(1, refr_rack_exists, r);
        Set(static_cast<int32_t>(groups.size()), refr_num_of_sctn_grps_per_rack, r);
        int32_t slot = 1;
        for (int32_t sg : groups)
            Set(sg, refr_sctn_grp_index, r, slot++);
    }
    static void Page(int32_t page, int32_t rows)
    {
        page_num = page;
        page_offset = 0;
        flds_per_page = rows;
    }
};
