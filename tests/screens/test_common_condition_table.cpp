// The whole condition table: no condition id is left on the inert body, and the ids that no
// screen names and that have no member of their own answer true through bodies of their own.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "Mmi/mmitables.h"
#include "screens_gen/cond_members.h"
#include "screens_gen/cond_rows.h"
#include "tests/screens/screens_test.h"

namespace {

class ConditionTable : public ScreensTest {};

TEST_F(ConditionTable, NoConditionIdIsLeftOnTheInertBody)
{
    const std::set<int32_t> inert = Inert_members();
    ASSERT_TRUE(Inert_list_readable()) << SCREENS_INERT_MEMBERS;   // the list of the members of other ranges is there
    std::vector<int32_t> still;
    for (int32_t id : inert)
        if (id >= MMI_COND_FIRST && id <= MMI_COND_LAST)
            still.push_back(id);
    std::ostringstream listed;
    for (int32_t id : still)
        listed << " " << id;
    EXPECT_TRUE(still.empty()) << still.size() << " condition ids on the inert body:" << listed.str();
    // And the installed table agrees: every condition id has a body of its own.
    for (int32_t id = MMI_COND_FIRST; id <= MMI_COND_LAST; ++id)
        EXPECT_NE(mmi_fn.cond[id - MMI_COND_FIRST], Mmi_inert_cond) << id;
}

TEST_F(ConditionTable, IdsWithoutAMemberAnswerTrueThroughTheirOwnBodies)
{
    const struct {
        MMI_ID id;
        uint8_t (*body)();
    } spares[] = {{5198, Spare_5198}};
    std::set<int32_t> rows;
    for (const COND_ROW& r : cond_rows)
        rows.insert(r.id);
    for (const auto& s : spares) {
        EXPECT_EQ(rows.count(s.id), 1u) << s.id;
        EXPECT_NE(mmi_fn.cond[s.id - MMI_COND_FIRST], Mmi_inert_cond) << s.id;
        EXPECT_EQ(Call_condition_fn(s.id), 1) << s.id;
        EXPECT_EQ(s.body(), 1) << s.id;
    }
}

}  // namespace
