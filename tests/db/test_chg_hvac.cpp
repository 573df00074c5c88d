// The change action of the HVAC units: the clear of a fan drive's bypass.
#include "db/changes/chg_hvac.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/db/chg_support.h"

namespace {
// The numbers below follow two index bases. Db_putval and Db_getval take units and points counted
// from 1, while the pv accessors count from 0, so unit 3 is pv element UNIT - 1 and point 17 is pv
// element RELAY - 1. A bare pv index of UNIT or RELAY therefore means the neighbour, unit 4 or
// point 18.
constexpr int32_t OVERRIDE_MANUAL = 2;
constexpr int32_t BYPASSED = 1;
constexpr int32_t CLEAR_REQUESTED = 2;
constexpr int32_t UNIT = 3;
constexpr int32_t RELAY = 17;

class ChgHvac : public ChgTest {};
}  // namespace

TEST_F(ChgHvac, ClearingTheBypassFreesItsRelayAndRequestsTheClear)
{
    // The unit's field holds the point number as counted from 1, 17 here, while the override
    // status of that same point sits at element 16. The action has to make this conversion to free
    // the right relay.
    pv::hvfn_inv_bypass(UNIT - 1) = RELAY;
    pv::set::digi_override_status(RELAY - 1, OVERRIDE_MANUAL);
    pv::hvfn_inv_bypass_stat(UNIT - 1) = BYPASSED;
    // Written as the screen's button writes it, 1 and then 0: each write clears.
    for (int32_t value : {1, 0}) {
        ASSERT_EQ(Db_putval(value, hvfn_clear_inv_bypass, UNIT), DB_AOK);
        EXPECT_EQ(pv::digi_override_status(RELAY - 1), 0) << value;
        EXPECT_EQ(pv::hvfn_inv_bypass_stat(UNIT - 1), CLEAR_REQUESTED) << value;
        // The first pass has cleared both values, so they are set up again here. Without this the
        // write of 0 would find nothing to clear, and its checks would pass on the results of the
        // write of 1.
        pv::set::digi_override_status(RELAY - 1, OVERRIDE_MANUAL);
        pv::hvfn_inv_bypass_stat(UNIT - 1) = BYPASSED;
    }
    // Other units and other points are left alone.
    EXPECT_EQ(pv::hvfn_inv_bypass_stat(UNIT), 0);
    EXPECT_EQ(pv::digi_override_status(RELAY), 0);
}

TEST_F(ChgHvac, AUnitWithoutABypassRelayOnlyRequestsTheClear)
{
    // A relay number of 0 means that no point is assigned. The request must still be raised, as it
    // does not depend on there being a relay to free.
    pv::hvfn_inv_bypass(UNIT - 1) = 0;
    pv::hvfn_inv_bypass_stat(UNIT - 1) = BYPASSED;
    ASSERT_EQ(Db_putval(1, hvfn_clear_inv_bypass, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvfn_inv_bypass_stat(UNIT - 1), CLEAR_REQUESTED);
    // A unit outside the table is refused by the put before any action.
    EXPECT_NE(Db_putval(1, hvfn_clear_inv_bypass, 46), DB_AOK);
}

// ---- Stage counts, set-back, dehumidification and damper ------------------------------------------

namespace {
// Values of hvac_cntl_mthd. The tests choose a unit's behaviour with them: AHU units hold points
// of their own for their stages, RTC units keep node relay settings instead, and the two CT
// methods keep a stage relay table.
constexpr int32_t AHU = 0, RTC = 2, RI4 = 3, CT65 = 4, CT1024 = 5;
// Writing FREE to a field that holds a point number gives the point back and leaves 0 in the
// field.
constexpr int32_t ALLOCATE = 0xFFFF, FREE = 65500;

// A counted unit of a control method.
void Unit(int32_t u, int32_t method)
{
    // The unit count is only ever raised here. Calling this for unit 3 and then for unit 4 keeps
    // unit 3, and a repeated call for one unit just changes its method. A failed ASSERT returns
    // from this helper only, and the calling test goes on.
    if (pv::hvac_num_of_ahu() < u) {
        ASSERT_EQ(Db_putval(u, hvac_num_of_ahu), DB_AOK);
    }
    ASSERT_EQ(Db_putval(method, hvac_cntl_mthd, u), DB_AOK);
}

// The points elements first..last of a unit's row hold (0 where none).
std::vector<int32_t> Held(int32_t pnum, int32_t u, int32_t first, int32_t last)
{
    // The result starts at index 0 whatever the first element is: for elements 3 to 5, out[0] is
    // element 3. Both ends are included, so a comparison needs last - first + 1 values.
    std::vector<int32_t> out;
    for (int32_t k = first; k <= last; ++k)
        out.push_back(Db_getval(pnum, u, k));
    return out;
}
// Counts the elements from 1 to rows that are not 0. It says how many points are held but not
// where, so tests that care about position also read the elements themselves.
int32_t Count_held(int32_t pnum, int32_t u, int32_t rows)
{
    int32_t n = 0;
    for (int32_t v : Held(pnum, u, 1, rows))
        n += v != 0;
    return n;
}

class ChgHvacStages : public ChgTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the recording of service calls is switched on.
        // The message box checks read that recording through Calls.
        ChgTest::SetUp();
        Record_services();
    }
};
}  // namespace

TEST_F(ChgHvacStages, CoolingStagesOfAnAirHandlerFollowTheirCount)
{
    Unit(UNIT, AHU);
    // The census after the unit's own sensors and fan: what the stages take comes back.
    const POINT_CENSUS before = Qz_point_census();
    // Proofs and freeze protection are switched on while there are no stages yet, so the count
    // written next has to bring the proof inputs and coil temperature points along with the
    // outputs.
    ASSERT_EQ(Db_putval(1, hvac_use_cool_proofs, UNIT), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvcl_frzprot_cntl_type, UNIT), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvcl_nsetbk_enable, UNIT), DB_AOK);

    ASSERT_EQ(Db_putval(3, hvcl_num_of_cool_stages, UNIT), DB_AOK);
    // Three held among the first three and three among all six together show that elements 1 to 3
    // are filled and 4 to 6 are empty.
    for (int32_t p : {hvcl_cool_stages_outp, hvcl_cool_stages_inp, hvcl_coil_temp}) {
        EXPECT_EQ(Count_held(p, UNIT, 3), 3) << p;
        EXPECT_EQ(Count_held(p, UNIT, 6), 3) << p;
    }
    for (int32_t k = 1; k <= 6; ++k)
        EXPECT_EQ(Odp_listed(hvcl_target, UNIT, k), k <= 3) << k;
    EXPECT_TRUE(Odp_listed(hvac_calc_cool_temp, UNIT));

    // Two coils are allowed while there are three stages. The shrink to one stage must then pull
    // this number down to 1, because it may not exceed the stage count.
    ASSERT_EQ(Db_putval(2, hvcl_num_precond_coils, UNIT), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvcl_num_of_cool_stages, UNIT), DB_AOK);
    // The shrink has to free from the top: element 1 keeps its point, and it is the only one left
    // of the six.
    for (int32_t p : {hvcl_cool_stages_outp, hvcl_cool_stages_inp, hvcl_coil_temp}) {
        EXPECT_NE(Db_getval(p, UNIT, 1), 0) << p;
        EXPECT_EQ(Count_held(p, UNIT, 6), 1) << p;
    }
    EXPECT_EQ(pv::hvcl_num_precond_coils(UNIT - 1), 1);
    EXPECT_TRUE(Odp_listed(hvcl_target, UNIT, 1));
    EXPECT_FALSE(Odp_listed(hvcl_target, UNIT, 2));
    EXPECT_EQ(pv::hvcl_nsetbk_enable(UNIT - 1), 1);

    // Without cooling stages there is nothing to set back, so the action also switches the
    // set-back off and drops its schedules. At one stage it was still on.
    ASSERT_EQ(Db_putval(0, hvcl_num_of_cool_stages, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvcl_nsetbk_enable(UNIT - 1), 0);
    EXPECT_EQ(pv::hvcl_nsetbk_num_of_scheds(UNIT - 1), 0);
    EXPECT_FALSE(Odp_listed(hvac_calc_cool_temp, UNIT));
    // Freeze protection is taken back before the census is compared. The proof switch may stay on,
    // since with no stages it holds no inputs.
    ASSERT_EQ(Db_putval(0, hvcl_frzprot_cntl_type, UNIT), DB_AOK);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}

TEST_F(ChgHvacStages, RtcAndVuzorUnitsKeepTheirNodeRelaysInStep)
{
    Unit(UNIT, RTC);
    ASSERT_EQ(Db_putval(1, hvcl_num_of_cool_stages, UNIT), DB_AOK);
    // Elements 3 to 5 of the node's relay settings follow cooling stages 1 to 3, and elements 6 to
    // 8 follow the auxiliary heat stages. Each family must leave the other's elements alone, which
    // the reads after the cooling count returns to 0 confirm.
    EXPECT_EQ(Held(rtc_ro_config, UNIT, 3, 5), (std::vector<int32_t>{1, 0, 0}));
    ASSERT_EQ(Db_putval(3, hvcl_num_of_cool_stages, UNIT), DB_AOK);
    EXPECT_EQ(Held(rtc_ro_config, UNIT, 3, 5), (std::vector<int32_t>{1, 1, 1}));
    ASSERT_EQ(Db_putval(2, hvht_num_of_aux_heat_stages, UNIT), DB_AOK);
    EXPECT_EQ(Held(rtc_ro_config, UNIT, 6, 8), (std::vector<int32_t>{1, 1, 0}));
    ASSERT_EQ(Db_putval(0, hvcl_num_of_cool_stages, UNIT), DB_AOK);
    EXPECT_EQ(Held(rtc_ro_config, UNIT, 3, 5), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(Held(rtc_ro_config, UNIT, 6, 8), (std::vector<int32_t>{1, 1, 0}));
    // An RTC unit takes no stage points of its own.
    EXPECT_EQ(Count_held(hvcl_cool_stages_outp, UNIT, 6), 0);

    // A VuzorEZEZ unit: a shrink clears the removed stages' relays of each family.
    struct FAMILY {
        // One shrink: the count parameter, the sub-index range is not involved. The count goes
        // from old to now, and relays first to last are the ones that must be cleared by it.
        int32_t count, from, old, now, first, last;
    };
    // Cooling going from 6 to 2 removes stages 3 to 6, whose relays are 4 to 7. Auxiliary heat
    // going from 4 to 3 removes stage 4 alone, relay 21. Heat stages going from 4 to 0 clear their
    // whole block, 14 to 17.
    const FAMILY families[] = {
        {hvcl_num_of_cool_stages, 6, 6, 2, 4, 7},
        {hvdh_num_stages, 4, 4, 1, 9, 13},
        {hvht_num_of_htrm_stages, 4, 4, 0, 14, 17},
        {hvht_num_of_aux_heat_stages, 4, 4, 3, 21, 21},
    };
    for (int32_t method : {CT65, CT1024}) {
        Unit(UNIT + 1, method);
        for (const FAMILY& f : families) {
            // The count is raised before the relays are filled in, so that the later write is a
            // real shrink. All 23 relays are then set to 1, which makes a relay cleared outside
            // the family's range show up as well.
            ASSERT_EQ(Db_putval(f.old, f.count, UNIT + 1), DB_AOK);
            for (int32_t k = 1; k <= 23; ++k)
                ASSERT_EQ(Db_putval(1, hvac_ct_stage_rly, UNIT + 1, k), DB_AOK);
            ASSERT_EQ(Db_putval(f.now, f.count, UNIT + 1), DB_AOK);
            for (int32_t k = 1; k <= 23; ++k)
                EXPECT_EQ(Db_getval(hvac_ct_stage_rly, UNIT + 1, k), k >= f.first && k <= f.last ? 0 : 1)
                    << method << " count " << f.count << " relay " << k;
        }
    }
}

TEST_F(ChgHvacStages, AuxiliaryHeatTypesAndCounts)
{
    Unit(UNIT, AHU);
    // The census after the unit's own sensors and fan: what the stages take comes back.
    const POINT_CENSUS before = Qz_point_census();
    // Gas/Staging: the targets of stages 2-5 two degrees apart below stage 1.
    ASSERT_EQ(Db_putfval(68.0, hvht_aux_target, UNIT, 1), DB_AOK);
    // Choosing type 3 on a unit without auxiliary stages gives it one stage at once. Stage 1 keeps
    // the target of 68 written before, and the further targets are derived from it.
    ASSERT_EQ(Db_putval(3, hvht_aux_type, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvht_num_of_aux_heat_stages(UNIT - 1), 1);
    ASSERT_EQ(Db_putval(5, hvht_num_of_aux_heat_stages, UNIT), DB_AOK);
    // Stage i gets 68 - 2 x (i - 1) degrees: 66 for stage 2, down to 60 for stage 5.
    const double expect[] = {68.0, 66.0, 64.0, 62.0, 60.0};
    for (int32_t i = 1; i <= 5; ++i)
        EXPECT_FLOAT_EQ(Db_getfval(hvht_aux_target, UNIT, i), expect[i - 1]) << i;
    EXPECT_EQ(Db_getval(hvht_aux_heat_stages, UNIT, 1), 0);   // stage 1 is the gas valve
    // Five stages hold only four relay points, because stage 1 is driven by the gas valve point
    // and its own element stays 0.
    EXPECT_EQ(Count_held(hvht_aux_heat_stages, UNIT, 5), 4);
    EXPECT_NE(pv::hvht_gas_valve(UNIT - 1), 0);
    EXPECT_TRUE(Odp_listed(hvac_calc_heat_temp, UNIT));

    // Gas Valve on three stages: the count goes to 0 and both valve points are held.
    ASSERT_EQ(Db_putval(1, hvht_aux_type, UNIT), DB_AOK);
    // Type 1 works with relays alone, so the gas valve point is given back. The three stages set
    // here are what the change to type 2 has to remove.
    ASSERT_EQ(Db_putval(3, hvht_num_of_aux_heat_stages, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvht_gas_valve(UNIT - 1), 0);
    ASSERT_EQ(Db_putval(2, hvht_aux_type, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvht_num_of_aux_heat_stages(UNIT - 1), 0);
    EXPECT_EQ(Count_held(hvht_aux_heat_stages, UNIT, 5), 0);
    EXPECT_NE(pv::hvht_gas_valve(UNIT - 1), 0);
    EXPECT_NE(pv::hvht_gas_valve_vo(UNIT - 1), 0);
    // Type 2 has no stages, yet target 1 stays listed because the valve still controls to it.
    // Target 2 belonged to a stage and is gone.
    EXPECT_TRUE(Odp_listed(hvht_aux_target, UNIT, 1));
    EXPECT_FALSE(Odp_listed(hvht_aux_target, UNIT, 2));
    // Type 0 must release both valve points and the last list entries. The census below would show
    // a valve point left behind.
    ASSERT_EQ(Db_putval(0, hvht_aux_type, UNIT), DB_AOK);
    EXPECT_FALSE(Odp_listed(hvht_aux_target, UNIT, 1));
    EXPECT_FALSE(Odp_listed(hvac_calc_heat_temp, UNIT));
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();

    // Dehumidification stages raise the cooling stages through the cooling action.
    ASSERT_EQ(Db_putval(2, hvcl_num_of_cool_stages, UNIT), DB_AOK);
    // The cooling stages are raised from 2 to 4 to match, and the two added ones must get their
    // outputs just as if the cooling count had been written directly.
    ASSERT_EQ(Db_putval(4, hvdh_num_stages, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvcl_num_of_cool_stages(UNIT - 1), 4);
    EXPECT_EQ(Count_held(hvcl_cool_stages_outp, UNIT, 6), 4);
    // Both counts are written back to 0, since the cooling stages gained through dehumidification
    // are held under the cooling count and have to be released there.
    ASSERT_EQ(Db_putval(0, hvdh_num_stages, UNIT), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvcl_num_of_cool_stages, UNIT), DB_AOK);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}

TEST_F(ChgHvacStages, RefusalsKeepTheOldValue)
{
    struct CASE {
        // A stage of 0 marks a parameter that is indexed by the unit alone. Otherwise it is the
        // second index, counted from 1.
        int32_t method, pnum, stage, value;
    };
    const CASE refused[] = {
        {AHU, hvcl_num_precond_coils, 0, 2},   // above the 1 cooling stage
        {CT65, hvht_num_of_aux_heat_stages, 0, 5},
        {CT1024, hvht_num_of_aux_heat_stages, 0, 5},
        {RI4, hvht_num_of_aux_heat_stages, 0, 5},
        {RTC, hvcl_predelay_interval, 1, 16},
        {RTC, hvcl_postdelay_interval, 2, 16},
        {RTC, hvht_aux_predelay_interval, 1, 16},
        {RTC, hvht_aux_postdelay_interval, 1, 60},
        {RTC, hvht_predelay_interval, 1, 16},
        {RTC, hvht_postdelay_interval, 1, 16},
        {RTC, hvdh_predelay_interval, 1, 16},
        {RTC, hvdh_postdelay_interval, 1, 16},
    };
    for (const CASE& c : refused) {
        Unit(UNIT, c.method);
        // The limit for the preconditioning coils is the unit's own cooling stage count, so one
        // stage is set up first. Then 2 is refused and 1 is taken.
        if (c.method == AHU) {
            ASSERT_EQ(Db_putval(1, hvcl_num_of_cool_stages, UNIT), DB_AOK);
        }
        // The old value is read before the refused write and compared after it, so a put that
        // returns DB_VAL but stores the value anyway would be caught.
        const int32_t old = c.stage ? Db_getval(c.pnum, UNIT, c.stage) : Db_getval(c.pnum, UNIT);
        const int32_t st = c.stage ? Db_putval(c.value, c.pnum, UNIT, c.stage) : Db_putval(c.value, c.pnum, UNIT);
        EXPECT_EQ(st, DB_VAL) << c.pnum << " method " << c.method;
        EXPECT_EQ(c.stage ? Db_getval(c.pnum, UNIT, c.stage) : Db_getval(c.pnum, UNIT), old) << c.pnum;
        // One step lower is taken.
        const int32_t ok = c.pnum == hvcl_num_precond_coils ? 1 : c.pnum == hvht_num_of_aux_heat_stages ? 4 : 15;
        EXPECT_EQ(c.stage ? Db_putval(ok, c.pnum, UNIT, c.stage) : Db_putval(ok, c.pnum, UNIT), DB_AOK) << c.pnum;
    }
    // Delays above 15 are taken on a unit of another method.
    Unit(UNIT, AHU);
    // The limit of 15 belongs to the control method, not to the parameter: the same delay takes 60
    // on an air handler.
    EXPECT_EQ(Db_putval(60, hvcl_predelay_interval, UNIT, 1), DB_AOK);
}

TEST_F(ChgHvacStages, HeatingTargetAtACoolingTargetWarnsAndIsStored)
{
    Unit(UNIT, AHU);
    ASSERT_EQ(Db_putval(2, hvcl_num_of_cool_stages, UNIT), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvht_aux_type, UNIT), DB_AOK);
    // Cooling stands at 75 and 76 and heating at 68, so the writes up to here must not warn.
    // Lowering cooling stage 2 to 67 puts one cooling target below the heating target, and a
    // single such stage is enough.
    ASSERT_EQ(Db_putfval(75.0, hvcl_target, UNIT, 1), DB_AOK);
    ASSERT_EQ(Db_putfval(76.0, hvcl_target, UNIT, 2), DB_AOK);
    ASSERT_EQ(Db_putfval(68.0, hvht_aux_target, UNIT, 1), DB_AOK);
    EXPECT_TRUE(Calls("mmi_message_box").empty());
    EXPECT_EQ(Db_putfval(67.0, hvcl_target, UNIT, 2), DB_AOK);
    ASSERT_EQ(Calls("mmi_message_box").size(), 1u);
    EXPECT_EQ(Calls("mmi_message_box")[0].args, std::vector<int32_t>{10});
    EXPECT_EQ(message_box_texts[0], "WARNING: Target temperature\nfor heating is above cooling.");
    // The warning does not refuse the value: the put returns DB_AOK and 67 is stored.
    EXPECT_FLOAT_EQ(Db_getfval(hvcl_target, UNIT, 2), 67.0f);

    // An RTC unit compares the targets less their dead bands.
    Unit(UNIT + 1, RTC);
    ASSERT_EQ(Db_putval(1, hvcl_num_of_cool_stages, UNIT + 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvht_num_of_aux_heat_stages, UNIT + 1), DB_AOK);
    // With a dead band of 2, cooling at 72 counts as 70, and heating counts as its plain target
    // since its dead band is 0. Heating at 69 is below 70 and stays silent; heating at 70 is equal
    // and warns.
    ASSERT_EQ(Db_putfval(2.0, hvcl_target_deadband, UNIT + 1), DB_AOK);
    ASSERT_EQ(Db_putfval(0.0, hvht_target_deadband, UNIT + 1), DB_AOK);
    ASSERT_EQ(Db_putfval(72.0, hvcl_target, UNIT + 1, 1), DB_AOK);
    // The recording still holds the message box of the first unit. It is emptied so that the
    // checks below count only the boxes of this unit.
    svc_calls.clear();
    EXPECT_EQ(Db_putfval(69.0, hvht_aux_target, UNIT + 1, 1), DB_AOK);
    EXPECT_TRUE(Calls("mmi_message_box").empty());
    EXPECT_EQ(Db_putfval(70.0, hvht_aux_target, UNIT + 1, 1), DB_AOK);
    EXPECT_EQ(Calls("mmi_message_box").size(), 1u);
}

TEST_F(ChgHvacStages, SetBackAndDehumidificationImageValues)
{
    Unit(UNIT, RTC);
    // The offset is written while set-back is off. Switching it on copies 3.5 to the initial value
    // for the node and starts one schedule; switching it off zeroes both but keeps the offset
    // itself.
    ASSERT_EQ(Db_putfval(3.5, hvcl_nsetbk_offset, UNIT), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvcl_nsetbk_enable, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvcl_nsetbk_num_of_scheds(UNIT - 1), 1);
    EXPECT_FLOAT_EQ(Db_getfval(rtc_init_cool_nsetbk_offset, UNIT), 3.5f);
    ASSERT_EQ(Db_putval(0, hvcl_nsetbk_enable, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvcl_nsetbk_num_of_scheds(UNIT - 1), 0);
    EXPECT_FLOAT_EQ(Db_getfval(rtc_init_cool_nsetbk_offset, UNIT), 0.0f);

    // The humidity set-back offset x 10 is limited to the image byte.
    struct CASE {
        int32_t offset, image;
    };
    // Set-back is on when the loop starts, so the first check in each pass sees the image follow a
    // write of the offset itself. The pass then switches it off and on to see the image cleared
    // and rebuilt from the stored offset.
    ASSERT_EQ(Db_putval(1, hvdh_nsetbk_enable, UNIT), DB_AOK);
    // 25 gives 250 and still fits a byte. 26 would give 260 and 90 would give 900, so both are
    // held at 255 instead of wrapping round.
    for (const CASE c : {CASE{5, 50}, CASE{25, 250}, CASE{26, 255}, CASE{90, 255}}) {
        ASSERT_EQ(Db_putval(c.offset, hvdh_humid_nsetbk_offset, UNIT), DB_AOK) << c.offset;
        EXPECT_EQ(pv::rtc_init_dehum_nsetbk_ofst(UNIT - 1), c.image) << c.offset;
        ASSERT_EQ(Db_putval(0, hvdh_nsetbk_enable, UNIT), DB_AOK);
        EXPECT_EQ(pv::rtc_init_dehum_nsetbk_ofst(UNIT - 1), 0);
        ASSERT_EQ(Db_putval(1, hvdh_nsetbk_enable, UNIT), DB_AOK);
        EXPECT_EQ(pv::rtc_init_dehum_nsetbk_ofst(UNIT - 1), c.image) << c.offset;
        EXPECT_EQ(pv::hvdh_nsetbk_num_of_scheds(UNIT - 1), 1);
    }
    // Set-back written on again as it stands keeps the schedules the technician added.
    ASSERT_EQ(Db_putval(4, hvdh_nsetbk_num_of_scheds, UNIT), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvdh_nsetbk_enable, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvdh_nsetbk_num_of_scheds(UNIT - 1), 4);

    // Dehumidification control: the outside monitors, humidity control and the RTC control type.
    ASSERT_EQ(Db_putval(2, hvdh_sensor_use, UNIT), DB_AOK);
    // Method 1 with this sensor choice gives control type 6, and method 0 gives 2. Methods 3 and 4
    // do not write the type; they switch on the outside humidity and outside dewpoint monitors
    // they depend on.
    ASSERT_EQ(Db_putval(1, hvdh_cntl_mthd, UNIT), DB_AOK);
    EXPECT_EQ(pv::rtc_init_dehum_ctrl_type(UNIT - 1), 6);
    EXPECT_EQ(pv::hvac_humi_cntl_method(UNIT - 1), 3);
    ASSERT_EQ(Db_putval(0, hvdh_cntl_mthd, UNIT), DB_AOK);
    EXPECT_EQ(pv::rtc_init_dehum_ctrl_type(UNIT - 1), 2);
    ASSERT_EQ(Db_putval(3, hvdh_cntl_mthd, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvdh_mntr_outside_humidity(UNIT - 1), 1);
    EXPECT_EQ(pv::rtc_init_dehum_ctrl_type(UNIT - 1), 2);   // other methods leave it
    ASSERT_EQ(Db_putval(4, hvdh_cntl_mthd, UNIT), DB_AOK);
    EXPECT_EQ(pv::hvdh_mntr_outside_dewpoint(UNIT - 1), 1);

    // Type 3 gives one dehumidification stage.
    Unit(UNIT + 1, AHU);
    ASSERT_EQ(Db_putval(3, hvdh_type, UNIT + 1), DB_AOK);
    // The index is that of unit UNIT + 1, written as its number less one.
    EXPECT_EQ(pv::hvdh_num_of_dh_stages(UNIT - 1 + 1), 1);
    EXPECT_NE(Db_getval(hvdh_staging_outp, UNIT + 1, 1), 0);
}

TEST_F(ChgHvacStages, SharedPointsStayWhileAnyUnitUsesThem)
{
    Unit(1, AHU);
    Unit(2, AHU);
    const POINT_CENSUS before = Qz_point_census();
    // Outside humidity: two units and a condenser average.
    ASSERT_EQ(Db_putval(1, hvdh_mntr_outside_humidity, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvdh_mntr_outside_humidity, 2), DB_AOK);
    // The number itself is kept, not just the fact that a point is held, so that freeing the point
    // and allocating another in its place would fail the checks below.
    const int32_t point = pv::hvdh_outside_humidity();
    ASSERT_NE(point, 0);
    ASSERT_EQ(Db_putval(0, hvdh_mntr_outside_humidity, 1), DB_AOK);
    EXPECT_EQ(pv::hvdh_outside_humidity(), point);
    // The condenser setting is another user of the same point. It is set straight in the table, so
    // the point's fate is decided only at the next put of a monitor switch.
    pv::rfcd_avg_cond_compare(2) = 1;
    ASSERT_EQ(Db_putval(0, hvdh_mntr_outside_humidity, 2), DB_AOK);
    EXPECT_EQ(pv::hvdh_outside_humidity(), point);
    pv::rfcd_avg_cond_compare(2) = 0;
    // The switch of unit 2 is already 0, and writing 0 again still makes the action look for
    // users. Now there are none, so the point goes.
    ASSERT_EQ(Db_putval(0, hvdh_mntr_outside_humidity, 2), DB_AOK);
    EXPECT_EQ(pv::hvdh_outside_humidity(), 0);

    // The night set-back override input: held while any counted unit has an enable set, freed
    // with the last (a write of 0 alone never allocates it).
    ASSERT_EQ(Db_putval(0, hvcl_nsetbk_override_enable, 1), DB_AOK);
    EXPECT_EQ(pv::hvac_nsetbk_override(), 0);
    // Three switches on two units share the one input, one each for cooling, heating and
    // dehumidification. Clearing two of them must leave it, whichever unit they belong to; only
    // the third clear frees it.
    ASSERT_EQ(Db_putval(1, hvcl_nsetbk_override_enable, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvht_nsetbk_override_enable, 2), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvdh_nsetbk_override_enable, 2), DB_AOK);
    EXPECT_NE(pv::hvac_nsetbk_override(), 0);
    ASSERT_EQ(Db_putval(0, hvcl_nsetbk_override_enable, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvht_nsetbk_override_enable, 2), DB_AOK);
    EXPECT_NE(pv::hvac_nsetbk_override(), 0);
    ASSERT_EQ(Db_putval(0, hvdh_nsetbk_override_enable, 2), DB_AOK);
    EXPECT_EQ(pv::hvac_nsetbk_override(), 0);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}

TEST_F(ChgHvacStages, DamperAndItsCo2Input)
{
    Unit(UNIT, AHU);
    // The census after the unit's own sensors and fan: what the stages take comes back.
    const POINT_CENSUS before = Qz_point_census();
    // On an air handler the damper takes an output and a proof input from the point tables, and
    // switching it off must return both.
    ASSERT_EQ(Db_putval(1, hvdm_damper_enabled, UNIT), DB_AOK);
    EXPECT_NE(pv::hvdm_outside_damper(UNIT - 1), 0);
    EXPECT_NE(pv::hvdm_outside_damper_proof(UNIT - 1), 0);
    ASSERT_EQ(Db_putval(0, hvdm_damper_enabled, UNIT), DB_AOK);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();

    Unit(UNIT, RTC);
    // An RTC unit has its damper on the node, so the switch shows as element 2 of the relay
    // settings.
    ASSERT_EQ(Db_putval(1, hvdm_damper_enabled, UNIT), DB_AOK);
    EXPECT_EQ(Db_getval(rtc_ro_config, UNIT, 2), 1);
    // The default input type is remembered because the last step has to bring it back.
    const int32_t si2_default = pv::rtc_si2_type_cfg(UNIT - 1);
    ASSERT_EQ(Db_putval(3, hvdm_cntl_mthd, UNIT), DB_AOK);
    // Control method 3 and the CO2 override both need input type 9. It may be reset only when
    // neither is in use, so returning to method 0 while the override is on leaves it.
    EXPECT_EQ(pv::rtc_si2_type_cfg(UNIT - 1), 9);
    // Bit 8 is added to the lockout bits already set. Dropping the last user of the CO2 input must
    // clear this bit too.
    ASSERT_EQ(Db_putval(pv::hvdm_amb_lockout_enable(UNIT - 1) | 8, hvdm_amb_lockout_enable, UNIT), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvdm_co2_override, UNIT), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvdm_cntl_mthd, UNIT), DB_AOK);
    EXPECT_EQ(pv::rtc_si2_type_cfg(UNIT - 1), 9);   // the override keeps it
    ASSERT_EQ(Db_putval(0, hvdm_co2_override, UNIT), DB_AOK);
    EXPECT_EQ(pv::rtc_si2_type_cfg(UNIT - 1), si2_default);
    EXPECT_EQ(pv::hvdm_amb_lockout_enable(UNIT - 1) & 8, 0);
}

TEST_F(ChgHvacStages, ClearingAProofSwitchFreesEveryAssignedInput)
{
    Unit(UNIT, AHU);
    // The census after the unit's own sensors and fan: what the stages take comes back.
    const POINT_CENSUS before = Qz_point_census();
    // Here the stages come first and the proof switch second, so the switch itself must give
    // inputs to stages that already exist.
    ASSERT_EQ(Db_putval(3, hvcl_num_of_cool_stages, UNIT), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvac_use_cool_proofs, UNIT), DB_AOK);
    EXPECT_EQ(Count_held(hvcl_cool_stages_inp, UNIT, 6), 3);
    // Input 1 given back by hand: inputs 2 and 3 remain, and the clear frees both.
    ASSERT_EQ(Db_putval(FREE, hvcl_cool_stages_inp, UNIT, 1), DB_AOK);
    // Element 1 is now 0 with points behind it. The clear has to go through the whole row;
    // stopping at the first empty element would leave inputs 2 and 3 allocated.
    ASSERT_EQ(Db_putval(0, hvac_use_cool_proofs, UNIT), DB_AOK);
    EXPECT_EQ(Count_held(hvcl_cool_stages_inp, UNIT, 6), 0);
    ASSERT_EQ(Db_putval(0, hvcl_num_of_cool_stages, UNIT), DB_AOK);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
    (void)ALLOCATE;
}

// ---- Rail heat, schedule types, leak detection, alarm relays and case copies -----------------------

namespace {
class ChgRailLeak : public ChgTest {
protected:
    void SetUp() override
    {
        ChgTest::SetUp();
        Record_services();
    }
};

std::string Text(int32_t pnum, int32_t i1, int32_t i2 = 0)
{
    // The buffer is zeroed, so a read that writes nothing yields an empty string. An i2 of 0
    // selects the form with one index, which is free as a marker because indexes count from 1.
    char buf[80] = {};
    if (i2)
        Db_gets(buf, pnum, i1, i2);
    else
        Db_gets(buf, pnum, i1);
    return buf;
}
}  // namespace

TEST_F(ChgRailLeak, RailRelaysBringTheirSetpointsAndInputs)
{
    const POINT_CENSUS before = Qz_point_census();
    // The first relays bring the calculated dewpoint method with them, which needs a humidity and
    // a temperature input, and so no dewpoint input.
    ASSERT_EQ(Db_putval(3, rail_relay_count), DB_AOK);
    EXPECT_EQ(pv::rail_dewpoint_method(), 1);
    EXPECT_NE(pv::rail_humidity(), 0);
    EXPECT_NE(pv::rail_temperature(), 0);
    EXPECT_EQ(pv::rail_dewpoint(), 0);
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(Db_getfval(rail_dew_spoint, i), 45.0f) << i;
        EXPECT_FLOAT_EQ(Db_getfval(rail_dew_spoint2, i), 25.0f) << i;
        EXPECT_EQ(Db_getval(rail_duty_cycle, i), 0) << i;
        EXPECT_EQ(Db_getval(rail_duty_cycle2, i), 100) << i;
        EXPECT_NE(Db_getval(rail_heat_relay, i), 0) << i;
    }
    EXPECT_EQ(Db_getval(rail_heat_relay, 4), 0);
    // The relay tells its point it is latching.
    EXPECT_EQ(Db_getval(digi_value_type, DB_IDX_POINT, Db_getval(rail_heat_relay, 1)), 13);
    EXPECT_EQ(Db_getval(anlg_value_type, DB_IDX_POINT, pv::rail_humidity()), 11);

    // A new relay copies the one before it.
    ASSERT_EQ(Db_putfval(50.0, rail_dew_spoint, 3), DB_AOK);
    // Relay 4 must take 50 from relay 3 and not the 45 that the first relays started with.
    ASSERT_EQ(Db_putval(4, rail_relay_count), DB_AOK);
    EXPECT_FLOAT_EQ(Db_getfval(rail_dew_spoint, 4), 50.0f);

    // Sensor method: the dewpoint input instead of the two.
    ASSERT_EQ(Db_putval(2, rail_dewpoint_method), DB_AOK);
    EXPECT_NE(pv::rail_dewpoint(), 0);
    EXPECT_EQ(pv::rail_humidity(), 0);
    EXPECT_EQ(pv::rail_temperature(), 0);
    ASSERT_EQ(Db_putval(1, rail_dewpoint_method), DB_AOK);
    // With the humidity taken from the HVAC side, the rail's own input is not needed and is
    // released. The temperature input is not affected by this switch.
    ASSERT_EQ(Db_putval(1, rail_use_hvac_hum), DB_AOK);
    EXPECT_EQ(pv::rail_humidity(), 0);
    ASSERT_EQ(Db_putval(0, rail_use_hvac_hum), DB_AOK);
    EXPECT_NE(pv::rail_humidity(), 0);

    // Adaptive control: no relays, the method's inputs kept.
    ASSERT_EQ(Db_putval(1, rail_use_adaptive), DB_AOK);
    EXPECT_EQ(pv::rail_relay_count(), 0);
    EXPECT_EQ(Db_getval(rail_heat_relay, 1), 0);
    EXPECT_NE(pv::rail_humidity(), 0);
    EXPECT_NE(pv::rail_temperature(), 0);
    ASSERT_EQ(Db_putval(0, rail_use_adaptive), DB_AOK);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();

    ASSERT_EQ(Db_putval(3, rail_relay_count), DB_AOK);
    ASSERT_EQ(Db_putval(0, rail_relay_count), DB_AOK);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
    // Switching the helpers while rail heat is off takes no point.
    ASSERT_EQ(Db_putval(1, rail_use_hvac_hum), DB_AOK);
    ASSERT_EQ(Db_putval(0, rail_use_hvac_hum), DB_AOK);
    // With no relays and no adaptive control, these switches may store their values but must not
    // allocate the inputs they would otherwise need.
    ASSERT_EQ(Db_putval(2, rail_dewpoint_method), DB_AOK);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}

TEST_F(ChgRailLeak, ScheduleTypeElevenClearsTheTimesAndTenRestoresThem)
{
    struct CASE {
        // The schedule type, its on and off time parameters, and the two indexes that all three
        // share.
        int32_t type, on, off, i1, i2;
    };
    const CASE cases[] = {
        {lite_sched_type, lite_sched_ontime, lite_sched_offtime, 4, 2},
        {hvcl_nsetbk_sched_type, hvcl_nsetbk_on_time, hvcl_nsetbk_off_time, 3, 5},
        {hvht_nsetbk_sched_type, hvht_nsetbk_on_time, hvht_nsetbk_off_time, 3, 5},
        {hvdh_nsetbk_sched_type, hvdh_nsetbk_on_time, hvdh_nsetbk_off_time, 3, 5},
    };
    for (const CASE& c : cases) {
        // The defaults are written and read back, so the test compares with whatever they are for
        // this parameter and carries no clock times of its own.
        ASSERT_EQ(Db_putdefault(c.on, c.i1, c.i2), DB_AOK);
        ASSERT_EQ(Db_putdefault(c.off, c.i1, c.i2), DB_AOK);
        const int32_t on_default = Db_getval(c.on, c.i1, c.i2), off_default = Db_getval(c.off, c.i1, c.i2);
        // Type 10 first gives a known start, so that 11 is a real change and the zeros come from
        // it.
        ASSERT_EQ(Db_putval(10, c.type, c.i1, c.i2), DB_AOK) << c.type;
        ASSERT_EQ(Db_putval(11, c.type, c.i1, c.i2), DB_AOK) << c.type;
        EXPECT_EQ(Db_getval(c.on, c.i1, c.i2), 0) << c.type;
        EXPECT_EQ(Db_getval(c.off, c.i1, c.i2), 0) << c.type;
        // Relative times take signed offsets.
        EXPECT_EQ(Db_putval(-130, c.on, c.i1, c.i2), DB_AOK) << c.type;
        // The on time holds -130 by now. Going back to type 10 must replace it with the default,
        // since an offset has no meaning as a time of day.
        ASSERT_EQ(Db_putval(10, c.type, c.i1, c.i2), DB_AOK) << c.type;
        EXPECT_EQ(Db_getval(c.on, c.i1, c.i2), on_default) << c.type;
        EXPECT_EQ(Db_getval(c.off, c.i1, c.i2), off_default) << c.type;
    }
}

TEST_F(ChgRailLeak, DetectorsAreNamedAndGetTheirPointsByType)
{
    const POINT_CENSUS before = Qz_point_census();
    // Raising the count names the new detectors and their zones and gives each its detector input,
    // as both are of type 0.
    ASSERT_EQ(Db_putval(2, glob_leak_number_of_detectors), DB_AOK);
    EXPECT_EQ(Text(glob_leak_name, 1), "Leak 1");
    EXPECT_EQ(Text(glob_leak_name, 2), "Leak 2");
    EXPECT_EQ(Text(glob_zone_name, 1, 1), "Leak 1:Zone 1");
    EXPECT_EQ(Text(glob_zone_name, 1, 16), "Leak 1:Zone 16");
    EXPECT_NE(Db_getval(glob_leak_detect, 1), 0);
    EXPECT_NE(Db_getval(glob_leak_detect, 2), 0);

    // Renaming renames the zones, cut to the zone name's field.
    ASSERT_EQ(Db_puts("Freezer aisle", glob_leak_name, 1), DB_AOK);
    const std::string zone1 = Text(glob_zone_name, 1, 1);
    EXPECT_EQ(zone1, std::string("Freezer aisle:Zone 1").substr(0, zone1.size()));
    // An empty name would pass the prefix comparison above, so it is ruled out separately.
    EXPECT_FALSE(zone1.empty());

    // Type 0 -> 1: zone and ppm points, no alarm relay or shunts.
    ASSERT_EQ(Db_putval(1, glob_leak_alarm_relay_enable, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, glob_leak_num_of_shunt_relay, 1), DB_AOK);
    EXPECT_NE(Db_getval(glob_leak_alarm_relay, 1), 0);
    EXPECT_NE(Db_getval(glob_leak_shunt_relay, 1, 2), 0);
    ASSERT_EQ(Db_putval(1, glob_leak_type, 1), DB_AOK);
    EXPECT_EQ(Db_getval(glob_leak_detect, 1), 0);
    EXPECT_EQ(Db_getval(glob_leak_alarm_relay, 1), 0);
    EXPECT_EQ(Db_getval(glob_leak_shunt_relay, 1, 1), 0);
    EXPECT_EQ(Db_getval(glob_leak_shunt_relay, 1, 2), 0);
    EXPECT_NE(Db_getval(glob_leak_yoko_zone, 1), 0);
    EXPECT_NE(Db_getval(glob_leak_yoko_ppm, 1), 0);
    // On type 1 the system error switch adds a point, and monitoring zone 5 adds that zone's ppm
    // value to the list. Both have to disappear again when the detector is removed.
    ASSERT_EQ(Db_putval(1, glob_leak_system_error, 1), DB_AOK);
    EXPECT_NE(Db_getval(glob_leak_sys_error, 1), 0);
    ASSERT_EQ(Db_putval(1, glob_leak_monitor_zone, 1, 5), DB_AOK);
    EXPECT_TRUE(Odp_listed(glob_leak_zone_ppm, 1, 5));

    // Type 2: the detector input again and the scale 3000.
    ASSERT_EQ(Db_putval(2, glob_leak_type, 2), DB_AOK);
    EXPECT_EQ(Db_getval(glob_leak_scale, 2), 3000);
    EXPECT_NE(Db_getval(glob_leak_detect, 2), 0);

    // A detector above the count only gives back its old points.
    ASSERT_EQ(Db_putval(1, glob_leak_number_of_detectors), DB_AOK);
    EXPECT_EQ(Db_getval(glob_leak_detect, 2), 0);
    ASSERT_EQ(Db_putval(3, glob_leak_type, 2), DB_AOK);
    EXPECT_EQ(Db_getval(glob_leak_detect, 2), 0);

    // Detector 1 (type 1) removed: its type and inputs restored, its zone list entries gone.
    ASSERT_EQ(Db_putval(0, glob_leak_number_of_detectors), DB_AOK);
    EXPECT_EQ(pv::glob_leak_type(0), GLOB_LEAK_TYPE_ANALOG);
    EXPECT_FALSE(Odp_listed(glob_leak_zone_ppm, 1, 5));
    // Detector 2 still carries the type written while it was outside the count. Setting it back to
    // 0 must not take a point either, which the census checks.
    ASSERT_EQ(Db_putval(0, glob_leak_type, 2), DB_AOK);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}

TEST_F(ChgRailLeak, NamesAreBoundedWhateverThePhrase)
{
    // Fifty detectors: the two-digit numbers still fit, every zone name ends inside its field.
    ASSERT_EQ(Db_putval(50, glob_leak_number_of_detectors), DB_AOK);
    EXPECT_EQ(Text(glob_leak_name, 50), "Leak 50");
    EXPECT_EQ(Text(glob_zone_name, 50, 16).substr(0, 8), "Leak 50:");
    // "Leak 50:Zone 16" is 15 characters long, the longest that fits.
    EXPECT_LT(Text(glob_zone_name, 50, 16).size(), 16u);
    const int32_t long_name_len = 15;
    // A detector name of 15 characters fills the zone name's field by itself, so the colon and
    // zone number are cut off altogether.
    ASSERT_EQ(Db_puts(std::string(long_name_len, 'W').c_str(), glob_leak_name, 7), DB_AOK);
    EXPECT_EQ(Text(glob_zone_name, 7, 16), std::string(15, 'W'));
    ASSERT_EQ(Db_putval(0, glob_leak_number_of_detectors), DB_AOK);
}

TEST_F(ChgRailLeak, AlarmRelayInputsAndCaseAlarmCopies)
{
    const POINT_CENSUS before = Qz_point_census();
    ASSERT_EQ(Db_putval(1, glob_oab_enable_oi_needed, 4), DB_AOK);
    // The point number is read before the switch is cleared, to show that an input was really
    // allocated for relay 4.
    const int32_t input = Db_getval(glob_oab_enable_oi, 4);
    EXPECT_NE(input, 0);
    ASSERT_EQ(Db_putval(0, glob_oab_enable_oi_needed, 4), DB_AOK);
    EXPECT_EQ(Db_getval(glob_oab_enable_oi, 4), 0);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();

    // A case without a temperature point: nothing written anywhere.
    const std::vector<uint8_t> tables = Qz_point_tables();
    const int32_t copy_before = Db_getval(boot_data_7161, DB_IDX_POINT, 1);
    ASSERT_EQ(Db_putval(55, almr_hi_case_temp, 1, 1, 1), DB_AOK);
    EXPECT_EQ(Db_getval(boot_data_7161, DB_IDX_POINT, 1), copy_before);
    EXPECT_EQ(Qz_point_tables(), tables);
    // A case with its point: the copy at that point follows.
    Qz_point_owner(rfct_case_temp, 9, {1, 1, 1});
    ASSERT_EQ(Db_putval(9, rfct_case_temp, 1, 1, 1), DB_AOK);
    // The expected value is read back from the alarm setting, so the check is that both places
    // agree, not that 60 is stored in some particular form.
    ASSERT_EQ(Db_putval(60, almr_hi_case_temp, 1, 1, 1), DB_AOK);
    EXPECT_EQ(Db_getval(boot_data_7161, DB_IDX_POINT, 9), Db_getval(almr_hi_case_temp, 1, 1, 1));
}

// ---- Balance: every feature grown on every unit and taken back ----------------------------------------

namespace {
// One put to be taken back: the value it replaced, and as many entries of idx as count says.
// Unused entries are 0.
struct UNDO {
    int32_t pnum, value, count, idx[3];
};
std::vector<UNDO> undo;

// Put and expect it accepted; the value it replaces is kept for the way back.
template <class... A>
void Put(int32_t value, int32_t pnum, A... idx)
{
    // The old value is read before the put, because afterwards it is gone. A value changed by an
    // earlier action is recorded as it then stood: auxiliary heat type 3 has already made the
    // stage count 1 when that count is raised to 4.
    UNDO w{pnum, Db_getval(pnum, idx...), static_cast<int32_t>(sizeof...(idx)), {static_cast<int32_t>(idx)...}};
    EXPECT_EQ(Db_putval(value, pnum, idx...), DB_AOK) << pnum << " = " << value;
    undo.push_back(w);
}

void Undo_all()
{
    // Newest first, since later puts build on earlier ones. Freeze protection goes from 1 to 2 in
    // the growth, so it must return to 1 before its first value; and the unit count, put first, is
    // restored last, while the units are still counted.
    for (auto w = undo.rbegin(); w != undo.rend(); ++w) {
        int32_t st = DB_AOK;
        switch (w->count) {
        case 0: st = Db_putval(w->value, w->pnum); break;
        case 1: st = Db_putval(w->value, w->pnum, w->idx[0]); break;
        // Two indexes are the most that the puts in this test use. A put with three would need a
        // case of its own here.
        default: st = Db_putval(w->value, w->pnum, w->idx[0], w->idx[1]); break;
        }
        EXPECT_EQ(st, DB_AOK) << w->pnum << " back to " << w->value;
    }
    undo.clear();
}

// Every feature of a unit of method 0, 1 or 3, as a technician would set it up.
void Grow_unit(int32_t u, int32_t method)
{
    Put(method, hvac_cntl_mthd, u);
    // The proof switches come before the stage counts, so growing the stages also takes their
    // proof inputs.
    for (int32_t p : {hvac_use_cool_proofs, hvac_use_heat_rclm_proofs, hvac_use_aux_heat_proofs})
        Put(1, p, u);
    Put(1, hvcl_frzprot_cntl_type, u);
    // The stage count depends on the method: four for RI4, six for the other two.
    Put(method == RI4 ? 4 : 6, hvcl_num_of_cool_stages, u);
    Put(4, hvht_num_of_htrm_stages, u);
    Put(3, hvht_aux_type, u);
    // Four is the most that RI4 accepts, and it suits the other methods as well.
    Put(4, hvht_num_of_aux_heat_stages, u);
    Put(2, hvdh_type, u);
    Put(1, hvdh_mntr_wheel_rotation, u);
    Put(4, hvdh_num_of_dh_stages, u);
    Put(1, hvdm_damper_enabled, u);
    Put(1, hvdh_mntr_outside_humidity, u);
    Put(1, hvdh_mntr_outside_dewpoint, u);
    Put(1, hvcl_nsetbk_override_enable, u);
    Put(1, hvdh_nsetbk_override_enable, u);
    // Changed once more at the end, when the cooling stages exist, so the move from type 1 to type
    // 2 has points to deal with.
    Put(2, hvcl_frzprot_cntl_type, u);
}
}  // namespace

TEST_F(ChgHvacStages, EveryFeatureGrownAndShrunkLeavesThePointTablesAsTheyWere)
{
    // The census and the raw tables are both taken. The tables catch a byte left changed in a
    // freed point even where the counts agree again.
    const std::vector<uint8_t> tables = Qz_point_tables();
    const POINT_CENSUS before = Qz_point_census();
    Put(45, hvac_num_of_ahu);
    constexpr int32_t METHODS[] = {AHU, 1, RI4};
    // The remainder picks the method: unit 1 gets method 1, unit 2 gets RI4, unit 3 gets AHU, and
    // so on, 15 units of each.
    for (int32_t u = 1; u <= 45; ++u)
        Grow_unit(u, METHODS[u % 3]);
    Put(30, rail_relay_count);
    Put(50, glob_leak_number_of_detectors);
    for (int32_t i = 1; i <= 50; ++i) {
        // Types 0 to 3 take turns over the 50 detectors. Type 1 gets a system error point and a
        // monitored zone, and the others get an alarm relay and two shunts, which type 1 does not
        // keep.
        const int32_t type = i % 4;
        Put(type, glob_leak_type, i);
        if (type == 1) {
            Put(1, glob_leak_system_error, i);
            Put(1, glob_leak_monitor_zone, i, 3);
        } else {
            Put(1, glob_leak_alarm_relay_enable, i);
            Put(2, glob_leak_num_of_shunt_relay, i);
        }
    }
    for (int32_t r = 1; r <= 10; ++r)
        Put(1, glob_oab_enable_oi_needed, r);
    const POINT_CENSUS grown = Qz_point_census();
    // Proves that the growth really took points. Without it, actions that allocate nothing would
    // pass the comparisons after the undo.
    EXPECT_GT(grown.total, before.total + 300) << grown;   // as many as the point tables hold

    Undo_all();
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
    EXPECT_TRUE(Qz_point_tables() == tables) << Qz_point_owners();
    // The list entries are not points, so neither comparison above would notice one left behind.
    EXPECT_TRUE(odp_entries.empty()) << odp_entries.size();
}
