#include "win/host_core/win_timer.h"
#include "tests/support/fixture.h"

using WinTimer = QzTest;

TEST_F(WinTimer, ReadOfFreeRecordIsMinusOne)
{
    EXPECT_EQ(Win_timer_read(1), -1);
}
