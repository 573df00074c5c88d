// The change action of the HVAC units: the clear of a fan drive's bypass.
#include "db/chg_hvac.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/db/chg_support.h"

namespace {
constexpr int32_t OVERRIDE_MANUAL = 2;
constexpr int32_t BYPASSED = 1;
constexpr int32_t CLEAR_REQUESTED = 2;
constexpr int32_t UNIT = 3;
constexpr int32_t RELAY = 17;

class ChgHvac : public ChgTest {};
}  // namespace

TEST_F(ChgHvac, ClearingTheBypassFreesItsRelayAndRequestsTheClear)
{
    pv::hvfn_inv_bypass(UNIT - 1) = RELAY;
    pv::set::digi_override_status(RELAY - 1, OVERRIDE_MANUAL);
    pv::hvfn_inv_bypass_stat(UNIT - 1) = BYPASSED;
    // Written as the screen's button writes it, 1 and then 0: each write clears.
    for (int32_t value : {1, 0}) {
        ASSERT_EQ(Db_putval(value, hvfn_clear_inv_bypass, UNIT), DB_AOK);
        EXPECT_EQ(pv::digi_override_status(RELAY - 1), 0) << value;
        EXPECT_EQ(pv::hvfn_inv_bypass_stat(UNIT - 1), CLEAR_REQUESTED) << value;
        pv::set::digi_override_status(RELAY - 1, OVERRIDE_MANUAL);
        pv::hvfn_inv_bypass_stat(UNIT - 1) = BYPASSED;
    }
    // Other units and other points are left alone.
    EXPECT_EQ(pv::hvfn_inv_bypass_stat(UNIT), 0);
    EXPECT_EQ(pv::digi_override_status(RELAY), 0);
}

TEST_F(ChgHvac, AUnitWithoutABypassRelayOnlyRequestsTheClear)
{
    pv::hvfn_inv_bypass(UNIT - 1) = 0;
    pv::hvfn_inv_bypass_stat(UNIT - 1) = BYPASSED;
    ASSERT_EQ(Db_putval(1, hvfn_clear_inv_bypass, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvfn_inv_bypass_stat(UNIT - 1), CLEAR_REQUESTED);
    // A unit outside the table is refused by the put before any action.
    EXPECT_NE(Db_putval(1, hvfn_clear_inv_bypass, 46), DB_AOK);
}
