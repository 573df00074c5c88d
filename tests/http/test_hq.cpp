#include "http/hq.h"

#include <gtest/gtest.h>

TEST(HistoryQuery, InitialisesOnce)
{
    EXPECT_EQ(Hq_init(), 1);
    EXPECT_EQ(hq_sghq_sem, 1);
    EXPECT_EQ(hq_rhqb_sem, 1);
    EXPECT_EQ(Hq_init(), 0);
}
