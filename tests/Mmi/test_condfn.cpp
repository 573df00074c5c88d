// The condition-function model: members by id, the row-count forms and the end of paging.
#include "Mmi/condfn.h"
#include "db/dbput.h"
#include "tests/Mmi/mmi_engine_test.h"

namespace {
constexpr MMI_ID COND_LEAK_DETECTORS = 4264;
}

TEST_F(MmiEngineTest, APagedRowCountEndsPagingOnlyOnTheLastPage)
{
    ASSERT_EQ(Db_putval(7, glob_leak_number_of_detectors), DB_AOK);
    SCREEN_FIELD row{};
    global_v_fld = &row;
    flds_per_page = 3;
    const struct {
        int32_t page;
        uint16_t ordinal;
        uint8_t shown;
        bool paging_ends;
    } cases[] = {
        {1, 1, 1, false}, {1, 3, 1, false}, {2, 3, 1, false},
        {3, 1, 1, true},   // entry 7: the last
        {3, 2, 0, true},   // entry 8: beyond the list
    };
    for (const auto& c : cases) {
        cur_screen_def.next_page = 7000;
        page_num = c.page;
        row.ordinal = c.ordinal;
        EXPECT_EQ(Call_condition_fn(COND_LEAK_DETECTORS), c.shown) << c.page << "/" << c.ordinal;
        EXPECT_EQ(cur_screen_def.next_page == 0, c.paging_ends) << c.page << "/" << c.ordinal;
    }
    // Without a current instance selected the member answers for the parameter's default.
    ASSERT_EQ(Db_putval(0, glob_leak_number_of_detectors), DB_AOK);
    page_num = 1;
    row.ordinal = 1;
    cur_screen_def.next_page = 7000;
    EXPECT_EQ(Number_of_leak_detectors(), 0);
    EXPECT_EQ(cur_screen_def.next_page, 0);
}

TEST_F(MmiEngineTest, AListWhoseLastPageEndedPagingKeepsThePageKeyOnThatPage)
{
    // The compressor patterns page onto themselves; once a member ends their paging PgDn stays
    // put.
    Open_screen(1, 1025);
    Key(KEY_PGDN);
    ASSERT_EQ(page_num, 2);
    Cond_end_paging();
    Key(KEY_PGDN);
    EXPECT_EQ(page_num, 2);
    // A full redraw takes the next page from the record again.
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Key(KEY_PGDN);
    EXPECT_EQ(page_num, 3);
}

TEST_F(MmiEngineTest, RowCountsCompareTheRowOfTheFieldBeingDecided)
{
    SCREEN_FIELD row{};
    global_v_fld = &row;
    row.ordinal = 4;
    EXPECT_EQ(Cond_row_count(4), 1);
    EXPECT_EQ(Cond_row_count(3), 0);
    global_v_fld = nullptr;
    EXPECT_EQ(Cond_row_count(100), 0);
}
