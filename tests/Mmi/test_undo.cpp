// The undo history's ring of snapshot positions.
#include <vector>

#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/undo.h"

#include "tests/support/fixture.h"

namespace {

std::vector<char> calls;   // 's' save, 'r' restore

class UndoTest : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        calls.clear();
        undo_ring = UNDO_RING{};
        undo_ring.size = 50;
        undo_ring.save = [] { calls.push_back('s'); };
        undo_ring.restore = [] { calls.push_back('r'); };
        cur_screen_def.start = 3;
    }
    static void Step(int32_t step)
    {
        undo_ring.step = step;
        Ring_browse_step();
    }
};

}  // namespace

TEST_F(UndoTest, RecordUndoAndRedo)
{
    for (int32_t i = 0; i < 3; ++i)
        Step(0);
    EXPECT_EQ(undo_ring.current, 3);
    EXPECT_EQ(undo_ring.newest, 3);
    EXPECT_EQ(undo_ring.oldest, 0);
    for (int32_t expected : {2, 1, 0}) {
        Step(-1);
        EXPECT_EQ(undo_ring.current, expected);
    }
    EXPECT_EQ(pending_location, 3) << "reaching 0 puts the focus on the start field";
    calls.clear();
    Step(-1);   // at 0: nothing
    EXPECT_EQ(undo_ring.current, 0);
    EXPECT_TRUE(calls.empty());
    Step(1);
    EXPECT_EQ(undo_ring.current, 1);
    pending_location = 0;
    Step(5);    // stops at the newest
    EXPECT_EQ(undo_ring.current, 3);
    EXPECT_EQ(pending_location, 3);
    calls.clear();
    Step(1);    // at the newest: nothing
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(undo_ring.step, 0);
    // A recording after an undo drops the positions beyond it.
    Step(-2);
    Step(0);
    EXPECT_EQ(undo_ring.current, 2);
    EXPECT_EQ(undo_ring.newest, 2);
}

TEST_F(UndoTest, TheRingWraps)
{
    for (int32_t i = 0; i < 50; ++i)
        Step(0);
    EXPECT_EQ(undo_ring.current, 1);
    EXPECT_EQ(undo_ring.oldest, 2);
    Step(0);
    EXPECT_EQ(undo_ring.current, 2);
    EXPECT_EQ(undo_ring.oldest, 3);
    // Undo all goes to 0; redo from 0 goes to the oldest.
    Step(-50);
    EXPECT_EQ(undo_ring.current, 0);
    Step(1);
    EXPECT_EQ(undo_ring.current, 3);
    // Stepping back over the wrap and on to the oldest.
    Step(60);
    EXPECT_EQ(undo_ring.current, 2);
    Step(-2);
    EXPECT_EQ(undo_ring.current, 49);
    Step(-46);
    EXPECT_EQ(undo_ring.current, 3);
    Step(-1);
    EXPECT_EQ(undo_ring.current, 0);
    Step(INT32_MIN);
    EXPECT_EQ(undo_ring.current, 0);
    Step(INT32_MAX);
    EXPECT_EQ(undo_ring.current, 2);
}

TEST_F(UndoTest, NothingWithoutBothCallbacks)
{
    undo_ring.restore = nullptr;
    Step(0);
    EXPECT_EQ(undo_ring.current, 0);
    EXPECT_TRUE(calls.empty());
}
