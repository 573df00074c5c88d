// The list-field getters, the alternate settings of dual-temperature circuits and the status and
// warning words of frequency converters.
#include <gtest/gtest.h>

#include <string>

#include "tests/screens/getters_test.h"

namespace {

TEST_F(Getters, OwnElementWhateverTheRowTheFieldStandsOn)
{
    Rack(4, 0);
    cur_dim[DK_CT] = 2;
    Db_putfval(10.0, rfct_target_temp, 1, 2);
    Db_putfval(30.0, rfct_target_temp, 1, 3);
    SCREEN_FIELD* f = Field(rfct_target_temp, 0, 3, FT_FL);
    Page(1, 10);
    const double by_row = Real(GEF_Get_mmi_fld);
    EXPECT_NEAR(Real(GEF_Get_mmi_fld_ignoring_override), 10.0, 1e-6);
    EXPECT_NE(by_row, 10.0) << "the plain getter takes the row's element";
    EXPECT_EQ(f->ordinal, 3) << "the row ordinal is kept";
}

}  // namespace
