// Runtime invariants: QZ_ASSERT checks its condition in the debug and sanitizer builds and names
// it when it fails; in release the condition is not evaluated.
#include <gtest/gtest.h>

#include "host/host_assert.h"

namespace {

TEST(QzAssert, FailedConditionAbortsNamingItsPlaceOnlyWhereActive)
{
    int evaluated = 0;
    QZ_ASSERT(++evaluated == 1);
    EXPECT_EQ(evaluated, QZ_ASSERTS_ACTIVE ? 1 : 0);
#if QZ_ASSERTS_ACTIVE
    EXPECT_DEATH(QZ_ASSERT(evaluated == 2), "QZ_ASSERT failed: evaluated == 2 at .*test_assert\\.cpp:[0-9]+");
#endif
}

}  // namespace
