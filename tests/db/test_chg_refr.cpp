// Change actions of the compressor configuration ask for new step patterns.
#include "db/chg_refr.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

namespace {
using ChgRefr = QzDbTest;
constexpr int REBUILT = 0xFF;
}  // namespace

TEST_F(ChgRefr, CompressorLayoutChangesRequestARebuild)
{
    struct Case {
        const char* what;
        int32_t (*put)(int32_t value);
        int32_t first;    // a change
        int32_t second;   // the same value again
        int after_change;
        int after_same;
    } cases[] = {
        {"suction groups of a rack",
         [](int32_t v) { return Db_putval(v, refr_num_of_sctn_grps_per_rack, 2); }, 3, 3, 100,
         REBUILT},
        {"capacity", [](int32_t v) { return Db_putval(v, rfcp_btus, 1, 2); }, 25, 25, 100,
         REBUILT},
        {"unloader share", [](int32_t v) { return Db_putval(v, rfcp_unld_pct, 1, 2, 3); }, 40, 40,
         100, REBUILT},
        {"inverter type", [](int32_t v) { return Db_putval(v, rfcp_inv_cntl_type, 1, 1); }, 1, 1,
         100, REBUILT},
        {"manual count", [](int32_t v) { return Db_putval(v, rfcp_max_pattern2, 4); }, 6, 6, 100,
         REBUILT},
        {"unloader count", [](int32_t v) { return Db_putval(v, rfcp_num_of_unld, 2, 9); }, 2, 2,
         100, 100},   // every write
        {"manual patterns on", [](int32_t v) { return Db_putval(v, refr_manual_patterns, 5); }, 1,
         1, 100, 100},   // every non-zero write
        {"manual patterns off", [](int32_t v) { return Db_putval(v, refr_manual_patterns, 5); }, 0,
         0, REBUILT, REBUILT},
    };
    for (const Case& c : cases) {
        pv::refr_rebuild_patterns() = REBUILT;
        EXPECT_EQ(c.put(c.first), DB_AOK) << c.what;
        EXPECT_EQ(pv::refr_rebuild_patterns(), c.after_change) << c.what;
        pv::refr_rebuild_patterns() = REBUILT;
        EXPECT_EQ(c.put(c.second), DB_AOK) << c.what;
        EXPECT_EQ(pv::refr_rebuild_patterns(), c.after_same) << c.what;
    }
}

TEST_F(ChgRefr, ActionsAreWiredToTheirRows)
{
    const int32_t pnums[] = {refr_num_of_sctn_grps_per_rack, refr_manual_patterns, rfcp_btus,
                             rfcp_num_of_unld, rfcp_unld_pct, rfcp_inv_cntl_type,
                             rfcp_max_pattern2};
    for (int32_t p : pnums)
        EXPECT_NE(parm_def[Db_parm_index(p)].change_action, nullptr) << p;
    EXPECT_EQ(parm_def[Db_parm_index(rfcp_max_pattern2)].change_action,
              &Chg_rebuild_patterns_on_change);
    EXPECT_EQ(parm_def[Db_parm_index(rfcp_num_of_unld)].change_action,
              &Chg_rebuild_patterns_on_write);
    EXPECT_EQ(parm_def[Db_parm_index(refr_manual_patterns)].change_action,
              &Chg_rebuild_patterns_on_set);
}
