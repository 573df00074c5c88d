// The change actions of an HVAC unit's set-up: the unit count, the control method, the fan type
// and the unit settings that own points or shared points, against the real point tables.
#include <cstring>
#include <string>
#include <vector>

#include "db/changes/chg_hvac.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "tests/db/chg_support.h"

namespace {
// Puts HVAC units through their set-up by parameter writes and checks which points each write
// claims, keeps or gives back. Many tests take a point census, change a setting, undo it and
// expect an equal census, printing the point owners when it differs. The unit count has to be
// raised before a method or setting is written, because a unit beyond the count claims nothing.
// Db_ calls number units from 1 while pv:: rows start at 0, so unit 2 is row 1.
constexpr int32_t AHU = 0, RTU = 1, RTC = 2, RI4 = 3, CT65 = 4, CT1024 = 5, CARRIER = 6, GENERIC = 7;
constexpr int32_t UNITS = 45;
// The 45-unit test fills the unit table to its end; a changed dimension stops the build here
// rather than leaving units untested.
static_assert(UNITS == DIM_SIZE_AH, "the fixture pins the plant's HVAC units");
constexpr int32_t FAN_1_SPEED = 0, FAN_2_SPEED = 1, FAN_VARIABLE_VO = 2, FAN_VARIABLE_RXT = 3;

class ChgHvacUnit : public ChgTest {
protected:
    void SetUp() override
    {
        ChgTest::SetUp();
        Record_services();
    }
};

// ASSERT_EQ needs a void function, and its failure leaves only this helper, so the calling test
// runs on after it.
void Count(int32_t n) { ASSERT_EQ(Db_putval(n, hvac_num_of_ahu), DB_AOK); }
void Method(int32_t u, int32_t m) { ASSERT_EQ(Db_putval(m, hvac_cntl_mthd, u), DB_AOK); }

// Counts the non-zero elements 1 to rows of a two-dimensional point parameter for one unit; 0 in
// an element means that it holds no point.
int32_t Held(int32_t pnum, int32_t u, int32_t rows)
{
    int32_t n = 0;
    for (int32_t k = 1; k <= rows; ++k)
        n += Db_getval(pnum, u, k) != 0;
    return n;
}

std::string Node_name(int32_t node)
{
    char buf[32] = {};
    Db_gets(buf, octl_name, DB_IDX_POINT, node);
    return buf;
}
}  // namespace

// Goes from no units to one and back. The census at the end must equal the first one, so the
// shared points (outside air, dry bulb) and the humidity sensor count have to go with the last
// unit.
TEST_F(ChgHvacUnit, TheFirstUnitIsAnRtuWithItsSensorsFanAndSharedPoints)
{
    const POINT_CENSUS before = Qz_point_census();
    Count(1);
    EXPECT_EQ(pv::hvac_ahu_exists(0), 1);
    EXPECT_EQ(pv::hvac_cntl_mthd(0), HVAC_CNTL_MTHD_RTU);
    for (int32_t p : {hvac_num_retn_sensors, hvac_num_supp_sensors, hvac_num_zone_sensors})
        EXPECT_EQ(Db_getval(p, 1), 1) << p;
    EXPECT_EQ(pv::hvfn_fan_type(0), FAN_1_SPEED);
    EXPECT_NE(pv::hvfn_outp(0), 0);
    EXPECT_NE(pv::hvfn_inp(0), 0);
    EXPECT_EQ(pv::hvdh_cntl_mthd(0), 1);
    EXPECT_TRUE(Odp_listed(hvac_status, 1));
    EXPECT_NE(pv::glob_outside_air_temp(), 0);
    EXPECT_NE(pv::rfct_dry_bulb_temp(), 0);
    EXPECT_EQ(pv::hvac_num_humi_sensors(), 1);
    // Shows that the unit really claimed points; without this, the equality after Count(0) could
    // hold with nothing ever allocated.
    EXPECT_NE(Qz_point_census(), before);

    Count(0);
    EXPECT_EQ(pv::hvac_ahu_exists(0), 0);
    EXPECT_FALSE(Odp_listed(hvac_status, 1));
    EXPECT_EQ(pv::hvac_num_humi_sensors(), 0);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}

// The outside air and dry bulb points are shared with other equipment, so what is configured when
// the unit count reaches 0 decides whether they are released.
TEST_F(ChgHvacUnit, RacksKeepTheOutsideAirAndDryBulbPointsWhenTheLastUnitGoes)
{
    Count(2);
    const int32_t outside = pv::glob_outside_air_temp(), dry_bulb = pv::rfct_dry_bulb_temp();
    // Assigned straight to the row instead of through Db_putval, so no change action runs and only
    // the condition seen by the next Count(0) differs.
    pv::refr_num_of_racks() = 1;
    Count(0);
    EXPECT_EQ(pv::glob_outside_air_temp(), outside);
    EXPECT_EQ(pv::rfct_dry_bulb_temp(), dry_bulb);
    // Without racks, an exhaust fan still keeps the outside air point.
    Count(1);
    pv::refr_num_of_racks() = 0;
    // With racks at 0 and the exhaust fan enabled, the two points part ways: outside air keeps its
    // number, dry bulb drops to 0.
    pv::rffn_exhaust_fan_enabl() = 1;
    Count(0);
    EXPECT_EQ(pv::glob_outside_air_temp(), outside);
    EXPECT_EQ(pv::rfct_dry_bulb_temp(), 0);
}

// Takes unit 2 through RTU, RTC, generic and RTU again. Each change must release what the previous
// method owned, which the closing comparison with the first RTU census confirms.
TEST_F(ChgHvacUnit, RtcToGenericFreesTheNodeAndFanAndZeroesTheNodeConfiguration)
{
    Count(2);
    const POINT_CENSUS rtu = Qz_point_census();
    Method(2, RTC);
    EXPECT_NE(pv::rtc_addr(1), 0);
    EXPECT_EQ(Db_getval(rtc_ro_config, 2, 1), 1);
    EXPECT_EQ(pv::hvfn_fan_type(1), FAN_2_SPEED);
    EXPECT_EQ(pv::hvfn_lo_speed(1), 0);    // the node switches the speeds itself
    EXPECT_EQ(pv::rtc_num_of_scheds(1), 1);
    // Inputs configured on the node (as its set-up screens leave them).
    pv::set::rtc_si_config(1, 1, 3);
    // Indices start at 0 here: (1, 0, 1) sets input 1 of unit 2 to 1, the element read back below
    // as 2, 1.
    pv::set::rtc_oi_config(1, 0, 1);
    ASSERT_EQ(Db_putval(2, hvcl_num_of_cool_stages, 2), DB_AOK);

    Method(2, GENERIC);
    EXPECT_EQ(pv::rtc_addr(1), 0);
    EXPECT_EQ(pv::hvfn_outp(1), 0);
    EXPECT_EQ(pv::hvfn_inp(1), 0);
    EXPECT_EQ(pv::hvfn_fan_type(1), FAN_1_SPEED);
    EXPECT_EQ(pv::hvcl_num_of_cool_stages(1), 0);
    for (int32_t k = 1; k <= 8; ++k) {
        EXPECT_EQ(Db_getval(rtc_si_config, 2, k), 0) << k;
        EXPECT_EQ(Db_getval(rtc_ro_config, 2, k), 0) << k;
    }
    EXPECT_EQ(Db_getval(rtc_oi_config, 2, 1), 0);
    EXPECT_NE(pv::hvgn_addr(1), 0);

    // Back to an RTU: the generic node goes, the RTU's points come back.
    Method(2, RTU);
    EXPECT_EQ(pv::hvgn_addr(1), 0);
    EXPECT_EQ(Qz_point_census(), rtu) << Qz_point_owners();
}

// Unit 3 first owns a generic node while counted, then loses it when the count falls to 2. Later
// method writes to it are accepted but must leave the census unchanged.
TEST_F(ChgHvacUnit, AMethodBeyondTheCountOnlyReleases)
{
    Count(3);
    Method(3, GENERIC);
    ASSERT_NE(pv::hvgn_addr(2), 0);
    Count(2);
    EXPECT_EQ(pv::hvgn_addr(2), 0);
    const POINT_CENSUS two = Qz_point_census();
    // Unit 3 is not counted: each method written to it claims nothing.
    for (int32_t m : {RTC, RI4, CT65, CARRIER, GENERIC, AHU}) {
        // Compared after each method, so a claim shows up at the method that made it.
        Method(3, m);
        EXPECT_EQ(Qz_point_census(), two) << m << Qz_point_owners();
    }
}

// Walks one unit through the four fan types, checking that each change frees the points the new
// type does not use.
TEST_F(ChgHvacUnit, FanTypesOwnTheirPointsAndAnRtuRefusesAVariableFan)
{
    Count(1);
    // An RTU answers DB_VAL to both variable types and keeps its one-speed fan, so the unit
    // becomes an AHU before they are tried again.
    for (int32_t f : {FAN_VARIABLE_VO, FAN_VARIABLE_RXT}) {
        EXPECT_EQ(Db_putval(f, hvfn_fan_type, 1), DB_VAL) << f;
        EXPECT_EQ(pv::hvfn_fan_type(0), FAN_1_SPEED);
    }
    const POINT_CENSUS rtu = Qz_point_census();
    Method(1, AHU);
    // Set before the AHU census so that it belongs to the baseline; the two coil temperature
    // points expected with the variable fans match these two stages.
    ASSERT_EQ(Db_putval(2, hvcl_num_of_cool_stages, 1), DB_AOK);
    const POINT_CENSUS ahu = Qz_point_census();

    ASSERT_EQ(Db_putval(FAN_VARIABLE_VO, hvfn_fan_type, 1), DB_AOK);
    for (int32_t p : {hvfn_outp, hvfn_inp, hvfn_inv_proof, hvfn_inv_fault, hvfn_inv_bypass, hvfn_inv_reset,
                      hvfn_inv_run, hvfn_inv_speed})
        EXPECT_NE(Db_getval(p, 1), 0) << p;
    EXPECT_EQ(Held(hvcl_coil_temp, 1, 6), 2);
    EXPECT_EQ(pv::hvfn_inv_rxt(0), 0);

    // Going from one variable type to the other keeps a bypass point and the coil sensors, adds
    // the RXT point and frees the other five inverter points.
    ASSERT_EQ(Db_putval(FAN_VARIABLE_RXT, hvfn_fan_type, 1), DB_AOK);
    EXPECT_NE(pv::hvfn_inv_bypass(0), 0);
    EXPECT_NE(pv::hvfn_inv_rxt(0), 0);
    for (int32_t p : {hvfn_inv_proof, hvfn_inv_fault, hvfn_inv_reset, hvfn_inv_run, hvfn_inv_speed})
        EXPECT_EQ(Db_getval(p, 1), 0) << p;
    EXPECT_EQ(Held(hvcl_coil_temp, 1, 6), 2);

    ASSERT_EQ(Db_putval(FAN_2_SPEED, hvfn_fan_type, 1), DB_AOK);
    for (int32_t p : {hvfn_lo_speed, hvfn_hi_speed, hvfn_lo_speed_inp, hvfn_hi_speed_inp})
        EXPECT_NE(Db_getval(p, 1), 0) << p;
    for (int32_t p : {hvfn_outp, hvfn_inp, hvfn_inv_bypass, hvfn_inv_rxt})
        EXPECT_EQ(Db_getval(p, 1), 0) << p;
    EXPECT_EQ(Held(hvcl_coil_temp, 1, 6), 0);

    ASSERT_EQ(Db_putval(FAN_1_SPEED, hvfn_fan_type, 1), DB_AOK);
    EXPECT_EQ(Qz_point_census(), ahu) << Qz_point_owners();
    // The cooling stages were added after the RTU census, so they are taken away again before the
    // two are compared.
    ASSERT_EQ(Db_putval(0, hvcl_num_of_cool_stages, 1), DB_AOK);
    Method(1, RTU);
    EXPECT_EQ(Qz_point_census(), rtu) << Qz_point_owners();
}

// One fire input serves all units, which is why its accessor takes no unit. It must outlive the
// first unit's opt-out and go only when no unit uses it.
TEST_F(ChgHvacUnit, TheFireInputStaysWhileAnyUnitShutsDownOnIt)
{
    Count(2);
    ASSERT_EQ(Db_putval(1, hvfn_shtdwn_on_fire_alarm, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvfn_shtdwn_on_fire_alarm, 2), DB_AOK);
    const int32_t fire = pv::hvac_mntr_fire();
    ASSERT_NE(fire, 0);
    ASSERT_EQ(Db_putval(0, hvfn_shtdwn_on_fire_alarm, 1), DB_AOK);
    EXPECT_EQ(pv::hvac_mntr_fire(), fire);
    // Removing unit 2 clears its setting, and the input goes with it.
    Count(1);
    EXPECT_EQ(pv::hvfn_shtdwn_on_fire_alarm(1), 0);
    EXPECT_EQ(pv::hvac_mntr_fire(), 0);
}

// Repeats the same set-up and removal of unit 2 under each of the eight methods, so a release path
// that depends on the method is exercised too.
TEST_F(ChgHvacUnit, ARemovedNodeUnitGivesBackItsShutDownInputsAndCondenserFans)
{
    const POINT_CENSUS before = Qz_point_census();
    Count(2);
    for (int32_t m : {AHU, RTU, RTC, RI4, CT65, CT1024, CARRIER, GENERIC}) {
        Method(2, m);
        ASSERT_EQ(Db_putval(1, hvfn_shtdwn_on_smoke_detect, 2), DB_AOK);
        ASSERT_EQ(Db_putval(1, hvfn_shtdwn_on_digi_input, 2), DB_AOK);
        // The value is a choice, not a number of fans: 2 gives eight condenser outputs, and 1
        // gives six.
        ASSERT_EQ(Db_putval(2, hvac_num_cond_fans, 2), DB_AOK);
        EXPECT_NE(pv::hvac_mntr_smoke(1), 0);
        EXPECT_NE(pv::hvac_mntr_digi_input(1), 0);
        EXPECT_EQ(Held(hvac_cond_out, 2, 8), 8);
        EXPECT_EQ(Held(hvcl_liq_temp, 2, 4), 4);
        Count(1);
        EXPECT_EQ(pv::hvac_mntr_smoke(1), 0) << m;
        EXPECT_EQ(pv::hvac_mntr_digi_input(1), 0) << m;
        EXPECT_EQ(Held(hvac_cond_out, 2, 8), 0) << m;
        EXPECT_EQ(Held(hvcl_liq_temp, 2, 4), 0) << m;
        EXPECT_EQ(pv::hvfn_shtdwn_on_smoke_detect(1), 0) << m;
        EXPECT_EQ(pv::hvac_num_cond_fans(1), 0) << m;
        // Counts unit 2 again before the next method is written, since an uncounted unit would
        // claim nothing.
        Count(2);
    }
    Count(0);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}

TEST_F(ChgHvacUnit, TheUnitNameGoesToItsGenericNodeOnly)
{
    Count(2);
    // Without a generic node nothing is written anywhere.
    std::string names_before;
    // Joins the names of nodes 1 to 120 with separators, so a name written to any of them, or
    // moved between them, changes the string.
    for (int32_t n = 1; n <= 120; ++n)
        names_before += Node_name(n) + "|";
    ASSERT_EQ(Db_puts("Sales floor", hvac_unit_name, 1), DB_AOK);
    std::string names_after;
    for (int32_t n = 1; n <= 120; ++n)
        names_after += Node_name(n) + "|";
    EXPECT_EQ(names_after, names_before);

    Method(1, GENERIC);
    const int32_t node = pv::hvgn_addr(0);
    ASSERT_NE(node, 0);
    ASSERT_EQ(Db_puts("Produce RTU", hvac_unit_name, 1), DB_AOK);
    EXPECT_EQ(Node_name(node), "Produce RTU");
}

TEST_F(ChgHvacUnit, CarrierSetPointAndOtherUnitSettings)
{
    Count(1);
    Method(1, CARRIER);
    pv::rtc_target_adjust_enable(0) = 1;
    // Switched on first so that the 0 on the next line is a real change and runs the action.
    ASSERT_EQ(Db_putval(1, hvcr_setpoint_enable, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvcr_setpoint_enable, 1), DB_AOK);
    EXPECT_NEAR(Db_getfval(hvcr_nvisetpoint, 1), 3276.7, 0.01);
    EXPECT_EQ(Db_getfval(hvcr_nvisetptoffset, 1), 0.0);
    EXPECT_EQ(pv::rtc_target_adjust_enable(0), 0);
    ASSERT_EQ(Db_putval(1, hvcr_setpoint_enable, 1), DB_AOK);
    // Enabling again must replace the 3276.7 left by the disable, so a value below 3276.0 is
    // enough to prove it.
    EXPECT_LT(Db_getfval(hvcr_nvisetpoint, 1), 3276.0);

    // A Carrier type 1 gives back its third input when it changes.
    ASSERT_EQ(Db_putval(1, hvcr_type, 1), DB_AOK);
    // Row 0, column 2 is input 3 of unit 1, set directly so that the type change has something to
    // clear.
    pv::set::hvcr_oi_config(0, 2, 1);
    ASSERT_EQ(Db_putval(2, hvcr_type, 1), DB_AOK);
    EXPECT_EQ(Db_getval(hvcr_oi_config, 1, 3), 0);

    // Phase-loss monitoring off clears its shut-down and monitor.
    ASSERT_EQ(Db_putval(1, hvac_mntr_phloss_enabl, 1), DB_AOK);
    pv::hvac_shtdwn_phloss_enabl(0) = 1;
    pv::hvac_mntr_phloss(0) = 1;
    ASSERT_EQ(Db_putval(0, hvac_mntr_phloss_enabl, 1), DB_AOK);
    EXPECT_EQ(pv::hvac_shtdwn_phloss_enabl(0), 0);
    EXPECT_EQ(pv::hvac_mntr_phloss(0), 0);

    // Phase-loss monitors count their points.
    const POINT_CENSUS before = Qz_point_census();
    ASSERT_EQ(Db_putval(3, hvac_num_phase_loss_monitors), DB_AOK);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_NE(pv::hvac_mntr_phloss_real_point(k), 0) << k;
    EXPECT_EQ(pv::hvac_mntr_phloss_real_point(3), 0);
    ASSERT_EQ(Db_putval(0, hvac_num_phase_loss_monitors), DB_AOK);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}

// Every method, fan type, condenser fan choice and shut-down option on 45 units, then none: the
// point tables are as they were, and no unit is left offered.
TEST_F(ChgHvacUnit, FortyFiveUnitsSetUpAndRemovedLeaveNoPointBehind)
{
    const std::vector<uint8_t> tables = Qz_point_tables();
    const POINT_CENSUS before = Qz_point_census();
    Count(UNITS);
    for (int32_t u = 1; u <= UNITS; ++u) {
        // Cycles through the eight methods: unit 1 is an AHU, unit 2 an RTU, unit 8 generic, unit
        // 9 an AHU again.
        const int32_t m = (u - 1) % 8;
        Method(u, m);
        // RTUs get only fan types 0 and 1 because they refuse the variable ones; unit 25, an AHU,
        // gets 25 / 8 % 4 = 3.
        const int32_t fan = m == RTU ? (u / 8) % 2 : (u / 8) % 4;
        // Results are not checked from here on, so a refused setting is skipped; the total below,
        // more than 180 points above the start, shows that enough was claimed.
        Db_putval(fan, hvfn_fan_type, u);
        Db_putval(1 + u % 3, hvcl_num_of_cool_stages, u);
        Db_putval(u % 3, hvac_num_cond_fans, u);
        Db_putval(u % 2, hvfn_shtdwn_on_smoke_detect, u);
        Db_putval((u + 1) % 2, hvfn_shtdwn_on_digi_input, u);
        Db_putval(u % 5 == 0, hvfn_shtdwn_on_fire_alarm, u);
        Db_putval(u % 4 == 0, hvcl_frzprot_cntl_type, u);
    }
    EXPECT_GT(Qz_point_census().total, before.total + 4 * UNITS);
    Count(0);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
    // Compares the tables byte for byte, which also catches a leftover that the census does not
    // count.
    EXPECT_EQ(Qz_point_tables(), tables);
    for (int32_t u = 1; u <= UNITS; ++u)
        EXPECT_FALSE(Odp_listed(hvac_status, u)) << u;
}

// Eight condenser fans down to six: fans 1 to 6 and the liquid sensors keep their points (and the
// set-up that goes with them); only fans 7 and 8 give theirs back.
TEST_F(ChgHvacUnit, FewerCondenserFansKeepThePointsOfThoseThatStay)
{
    Count(1);
    const POINT_CENSUS before = Qz_point_census();
    ASSERT_EQ(Db_putval(2, hvac_num_cond_fans, 1), DB_AOK);
    int32_t kept[6], liquid[4];
    for (int32_t k = 1; k <= 6; ++k)
        kept[k - 1] = Db_getval(hvac_cond_out, 1, k);
    for (int32_t k = 1; k <= 4; ++k)
        liquid[k - 1] = Db_getval(hvcl_liq_temp, 1, k);
    ASSERT_EQ(Db_putval(1, hvac_num_cond_fans, 1), DB_AOK);
    // Compares point numbers, not just how many are held, since a point freed and replaced by
    // another would lose its set-up.
    for (int32_t k = 1; k <= 6; ++k)
        EXPECT_EQ(Db_getval(hvac_cond_out, 1, k), kept[k - 1]) << k;
    for (int32_t k = 1; k <= 4; ++k)
        EXPECT_EQ(Db_getval(hvcl_liq_temp, 1, k), liquid[k - 1]) << k;
    EXPECT_EQ(Held(hvac_cond_out, 1, 8), 6);
    ASSERT_EQ(Db_putval(0, hvac_num_cond_fans, 1), DB_AOK);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}
