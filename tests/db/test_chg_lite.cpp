// Change actions of the lighting, energy-meter and demand-limit parameters.
#include <cstring>
#include <string>

#include "db/changes/chg_common.h"
#include "db/dbget.h"
#include "db/dispname.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/db/chg_support.h"
#include "tests/support/db_fixture.h"

namespace {

// Fixture for the tests below. They write parameters through Db_putval and Db_puts, whose indices
// start at 1, and mostly read the results through the pv accessors, whose indices start at 0. Zone
// 2, relay 3 is therefore lite_zone_relays(1, 2). Keep the two bases apart when adding checks.
class ChgLite : public ChgTest {
protected:
    void SetUp() override
    {
        ChgTest::SetUp();
        Record_services();
    }
    static std::string Text(int32_t pnum, int32_t z)
    {
        // The zeroed buffer makes the result an empty string if Db_gets writes nothing into it.
        char t[64] = {};
        Db_gets(t, pnum, z);
        return t;
    }
    static std::string Point_name(int32_t point)
    {
        // Unlike Text, this looks the name up by point number, so callers pass the value stored in
        // a relay slot and not a zone or relay index.
        char t[64] = {};
        Db_gets(t, digi_name, DB_IDX_POINT, point);
        return t;
    }
};

TEST_F(ChgLite, GrowingZonesMakesNamedRelayZones)
{
    ASSERT_EQ(Db_putval(3, lite_num_of_zones), DB_AOK);
    for (int z = 1; z <= 3; ++z) {
        SCOPED_TRACE(z);
        EXPECT_EQ(pv::lite_zone_type(z - 1), 1);
        EXPECT_EQ(pv::lite_num_of_relays(z - 1), 1);
        EXPECT_EQ(pv::lite_zone_name_type(z - 1), 33);
        EXPECT_EQ(Text(lite_zone_edited_name, z), "Zone " + std::to_string(z));
        const int32_t relay = pv::lite_zone_relays(z - 1, 0);
        // A slot holding 0 has no point. Stopping here keeps the name lookup below from running on
        // point 0.
        ASSERT_GT(relay, 0);
        EXPECT_EQ(Point_name(relay), "Zone " + std::to_string(z));
        EXPECT_TRUE(Odp_listed(lite_zone_status_hist, z));
        EXPECT_EQ(pv::lite_num_of_scheds(z - 1), 1);
    }
    // Slot 3 belongs to zone 4, one past the new count, so this catches a growth loop that runs
    // one zone too far.
    EXPECT_EQ(pv::lite_zone_relays(3, 0), 0);
    EXPECT_FALSE(Odp_listed(lite_zone_status_hist, 4));
}

TEST_F(ChgLite, RelayNamesCarryTheZoneAndLetterCutToSixteen)
{
    Db_putval(2, lite_num_of_zones);
    Db_putval(0, lite_zone_name_type, 2);   // a list name
    Db_putval(3, lite_num_of_relays, 2);
    // Replaces the list text with 23 characters, too long to fit in sixteen together with a
    // three-character suffix. The zone already has name type 0 at this point, so the later write
    // of 1 is the one that changes the stored type under the new text.
    chg_services.list_text = [](int32_t, int32_t) -> const char* { return "Perimeter Lighting East"; };
    Db_putval(0, lite_zone_name_type, 2);
    Db_putval(1, lite_zone_name_type, 2);
    for (int r = 1; r <= 3; ++r) {
        const std::string name = Point_name(pv::lite_zone_relays(1, r - 1));
        // For r = 1 the suffix is " 2a", for r = 3 it is " 2c": a space, the zone number, then the
        // relay letter. The sum is an int, so the cast is needed to append it as a character.
        const std::string suffix = std::string(" 2") + static_cast<char>('a' + r - 1);
        // Both sizes are unsigned. With a name shorter than the suffix, the subtraction below
        // would wrap and substr would throw instead of reporting a failed check.
        ASSERT_GE(name.size(), suffix.size());
        EXPECT_EQ(name.substr(name.size() - suffix.size()), suffix) << name;
        EXPECT_EQ(name.substr(0, 9), "Perimeter");
    }
    // A user name carries the letter alone.
    Db_putval(33, lite_zone_name_type, 2);
    Db_puts("Produce", lite_zone_edited_name, 2);
    EXPECT_EQ(Point_name(pv::lite_zone_relays(1, 2)), "Produce c");
}

TEST_F(ChgLite, RefusalsKeepTheOldValue)
{
    // One zone with two relays and no panels or cutlers set up makes each case below invalid for
    // its own reason.
    Db_putval(1, lite_num_of_zones);
    Db_putval(2, lite_num_of_relays, 1);
    struct CASE {
        const char* what;
        int32_t pnum, value, index;
    } cases[] = {
        {"keep-on relay above the relays", lite_keep_on_num, 3, 1},
        {"panel zone without panels", lite_zone_type, 0, 1},
        {"cutler zone without cutlers", lite_zone_type, 2, 1},
    };
    for (const CASE& c : cases) {
        // Reading the value first lets the loop check both halves of a refusal: the DB_VAL result
        // and an unchanged stored value.
        const int32_t before = Db_getval(c.pnum, c.index);
        EXPECT_EQ(Db_putval(c.value, c.pnum, c.index), DB_VAL) << c.what;
        EXPECT_EQ(Db_getval(c.pnum, c.index), before) << c.what;
    }
    // The relay count itself is the highest keep-on value accepted, so 2 passes where 3 was
    // refused.
    EXPECT_EQ(Db_putval(2, lite_keep_on_num, 1), DB_AOK);
    // With 3 normal and 2 emergency steps, index 2 accepts step 3, while index 3 refuses 3 and
    // accepts 2. The two indices follow different limits.
    Db_putval(3, dlim_normal_num_of_steps);
    Db_putval(2, dlim_emergency_num_of_steps);
    EXPECT_EQ(Db_putval(3, dlim_soft_start_step, 2), DB_AOK);
    EXPECT_EQ(Db_putval(3, dlim_soft_start_step, 3), DB_VAL);
    EXPECT_EQ(Db_putval(2, dlim_soft_start_step, 3), DB_AOK);
}

TEST_F(ChgLite, PanelsToZeroMakeEveryPanelZoneARelayZone)
{
    Db_putval(30, lite_num_of_zones);
    // Panels must exist before a zone can take type 0; without them the write is refused, as the
    // refusal test shows.
    Db_putval(2, lite_num_of_panels);
    Db_putval(0, lite_zone_type, 5);
    Db_putval(0, lite_zone_type, 30);
    // New zones start as type 1, so without this check the final expectations could pass on zones
    // that never became panel zones. Zone 30 is the last one and exposes a conversion loop that
    // stops early.
    ASSERT_EQ(pv::lite_zone_type(29), 0);
    Db_putval(0, lite_num_of_panels);
    EXPECT_EQ(pv::lite_zone_type(4), 1);
    EXPECT_EQ(pv::lite_zone_type(29), 1) << "zone 30 kept a panel type without panels";
}

TEST_F(ChgLite, ShrinkingZonesClearsEveryCircuitOfTheRemovedZones)
{
    Db_putval(4, lite_num_of_zones);
    Db_putval(1, lite_num_of_panels);
    Db_putval(1, lite_num_of_cutlers);
    // A circuit stores its zone and relay as zone * 8 + relay: 3 * 8 + 1 = 25 is zone 3, relay 1,
    // and 28 is zone 3, relay 4. Clearing must therefore match on the zone part, not on one exact
    // value.
    Db_putval(3 * 8 + 1, lite_dererezid_zone, 1, 1);
    Db_putval(3 * 8 + 4, lite_dererezid_zone, 1, 2);
    Db_putval(4 * 8 + 2, lite_cutler_zone, 1, 7);
    Db_putval(2 * 8 + 2, lite_cutler_zone, 1, 8);
    Db_putval(2, lite_num_of_zones);
    EXPECT_EQ(pv::lite_dererezid_zone(0, 0), 0);
    EXPECT_EQ(pv::lite_dererezid_zone(0, 1), 0) << "relay 4 of a removed zone";
    EXPECT_EQ(pv::lite_cutler_zone(0, 6), 0);
    // Zone 2 survives the shrink to two zones, so its circuit keeps the value 18.
    EXPECT_EQ(pv::lite_cutler_zone(0, 7), 2 * 8 + 2);
    EXPECT_EQ(pv::lite_zone_relays(2, 0), 0);
    EXPECT_FALSE(Odp_listed(lite_zone_status_hist, 3));
}

TEST_F(ChgLite, ZoneStatusStatisticsAndTimedOn)
{
    Db_putval(1, lite_num_of_zones);
    pv::syst_current_time() = 1234;
    pv::syst_current_tot_sec() = 50000;
    // Status 12 counts as off. This write and the next one together must record a single cycle.
    Db_putval(12, lite_zone_status, 1);
    Db_putval(1, lite_zone_status, 1);
    EXPECT_EQ(pv::lite_zstat_last_off_time(0), 1234);
    EXPECT_EQ(pv::lite_zstat_cyc_today(0), 1);
    EXPECT_EQ(pv::lite_zone_status_hist(0), 0);
    pv::syst_current_time() = 1300;
    Db_putval(12, lite_zone_status, 1);   // still counted as off
    EXPECT_EQ(pv::lite_zstat_last_on_time(0), 0);
    EXPECT_EQ(pv::lite_zstat_cyc_today(0), 1);
    pv::syst_current_time() = 1310;
    // Only now does the zone go from off to on, so the on time is 1310 and not the 1300 of the
    // previous write.
    Db_putval(0, lite_zone_status, 1);    // 12 to 0: turned on
    EXPECT_EQ(pv::lite_zstat_last_on_time(0), 1310);
    EXPECT_EQ(pv::lite_zone_status_hist(0), 1);

    // Unit 1 counts minutes and unit 0 seconds, so a count of 30 stops at 51800 or at 50030.
    // Changing the unit alone recalculates the stop time.
    Db_putval(1, lite_timed_on_unit, 1);
    Db_putval(30, lite_timed_on_count, 1);
    EXPECT_EQ(pv::lite_timed_on_stop(0), 50000 + 30 * 60);
    Db_putval(0, lite_timed_on_unit, 1);
    EXPECT_EQ(pv::lite_timed_on_stop(0), 50000 + 30);
    pv::syst_current_tot_sec() = 60000;
    // Entering status 9 restarts the timer from the current total seconds, giving 60030.
    Db_putval(9, lite_zone_status, 1);
    EXPECT_EQ(pv::lite_timed_on_stop(0), 60000 + 30);
}

TEST_F(ChgLite, PanelCircuitStatistics)
{
    pv::syst_current_time() = 815;
    Db_putval(1, lite_dererezid_state, 2, 5);
    EXPECT_EQ(pv::lite_pstat_last_on_time(1, 4), 815);
    pv::syst_current_time() = 930;
    // One on followed by one off makes one cycle; the cutler circuit below goes through the same
    // pair.
    Db_putval(0, lite_dererezid_state, 2, 5);
    EXPECT_EQ(pv::lite_pstat_last_off_time(1, 4), 930);
    EXPECT_EQ(pv::lite_pstat_cyc_today(1, 4), 1);
    Db_putval(1, lite_cutler_state, 3, 42);
    Db_putval(0, lite_cutler_state, 3, 42);
    EXPECT_EQ(pv::lite_cstat_cyc_today(2, 41), 1);
}

TEST_F(ChgLite, SharedPhotocellsSwapWithTheInsideOnes)
{
    Db_putval(2, lite_num_of_zones);
    Db_putval(1, lite_photo_type, 1);
    Db_putval(1, lite_photo_type, 2);
    ASSERT_GT(pv::lite_inside_photo(0), 0);
    ASSERT_GT(pv::lite_inside_photo(1), 0);
    // Turning sharing on releases the inside photocell of each zone and starts with a single
    // shared one.
    Db_putval(1, lite_share_photocells);
    EXPECT_EQ(pv::lite_inside_photo(0), 0);
    EXPECT_EQ(pv::lite_inside_photo(1), 0);
    EXPECT_EQ(pv::lite_num_photocells(), 1);
    EXPECT_GT(pv::lite_shared_photo(0), 0);
    Db_putval(3, lite_num_photocells);
    EXPECT_GT(pv::lite_shared_photo(2), 0);
    // All eight shared slots are checked, not just the three in use, and the zones must get their
    // inside photocells back.
    Db_putval(0, lite_share_photocells);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pv::lite_shared_photo(i), 0) << i;
    EXPECT_GT(pv::lite_inside_photo(0), 0);
    EXPECT_GT(pv::lite_inside_photo(1), 0);
}

TEST_F(ChgLite, OutsideAndSkylightPhotocellsAreSharedByTheirZones)
{
    Db_putval(2, lite_num_of_zones);
    Db_putval(2, lite_photo_type, 1);
    Db_putval(2, lite_photo_type, 2);
    // The point number is kept so the later comparison proves the same point stayed in place while
    // zone 2 still used it. It is released only when the last zone leaves type 2.
    const int32_t outside = pv::lite_outside_photo();
    ASSERT_GT(outside, 0);
    Db_putval(0, lite_photo_type, 1);
    EXPECT_EQ(pv::lite_outside_photo(), outside) << "zone 2 still uses it";
    Db_putval(3, lite_photo_type, 2);
    EXPECT_EQ(pv::lite_outside_photo(), 0);
    EXPECT_GT(pv::lite_skylight_photo(), 0);
}

TEST_F(ChgLite, PulseVolumeMeterTurnedGeneric)
{
    Db_putval(2, emon_num_of_meters);
    Db_putval(6, emon_is_an_emon, 2);
    // These checks show that history was listed for the type 6 meter, so the count of zero after
    // the change means entries were removed.
    EXPECT_TRUE(Odp_listed(emon_cnsm_yearly_val, 2));
    EXPECT_TRUE(Odp_listed(emon_cnsm_reset_val, 2));
    EXPECT_EQ(pv::emon_cnsm_units_type(1), 2);
    Db_putval(5, emon_is_an_emon, 2);
    int listed = 0;
    for (int32_t p : {emon_cnsm_reset_val, emon_cnsm_last_hour_val, emon_cnsm_hourly_val, emon_cnsm_last_day_val, emon_cnsm_daily_val,
                      emon_cnsm_last_week_val, emon_cnsm_weekly_val, emon_cnsm_last_month_val, emon_cnsm_monthly_val,
                      emon_cnsm_last_year_val, emon_cnsm_yearly_val})
        listed += Odp_listed(p, 2) ? 1 : 0;
    EXPECT_EQ(listed, 0);
    EXPECT_GT(pv::emgn_addr(1), 0);
    EXPECT_EQ(pv::emon_pulse_input(1), 0);
}

TEST_F(ChgLite, DemandLimitSwitches)
{
    Db_putval(1, dlim_use_emon);
    EXPECT_GT(pv::dlim_emergency_switch(), 0);
    Db_putval(1, dlim_coupling_switch_enable);
    EXPECT_GT(pv::dlim_coupling_switch(), 0);
    // Clearing this switch also clears the coupling enable, not just the two points.
    Db_putval(0, dlim_use_emon);
    EXPECT_EQ(pv::dlim_emergency_switch(), 0);
    EXPECT_EQ(pv::dlim_coupling_switch_enable(), 0);
    EXPECT_EQ(pv::dlim_coupling_switch(), 0);
}

TEST_F(ChgLite, FullLightingAndMetersGrownAndShrunkLeaveThePointTables)
{
    const std::vector<uint8_t> before = Qz_point_tables();
    Db_putval(5, lite_num_of_panels);
    Db_putval(5, lite_num_of_cutlers);
    Db_putval(30, lite_num_of_zones);
    for (int z = 1; z <= 30; ++z) {
        Db_putval(6, lite_num_of_relays, z);
        // Cycles through photocell types 1 to 3: zone 1 gets 2, zone 2 gets 3, zone 3 gets 1.
        Db_putval(z % 3 + 1, lite_photo_type, z);
        Db_putval(1, lite_dimmer_enable, z);
        Db_putval(1, lite_override_switch_enabl, z);
        Db_putval(1, lite_override_burglar_enabl, z);
        Db_putval(1, lite_override_fire_enabl, z);
        Db_putval(1, lite_shutdown_input_enabl, z);
    }
    Db_putval(1, lite_zone_share_shtdwn_enabl);
    Db_putval(1, lite_share_photocells);
    Db_putval(8, lite_num_photocells);
    Db_putval(80, emon_num_of_meters);
    for (int m = 1; m <= 80; ++m)
        Db_putval(m % 7, emon_is_an_emon, m);
    Db_putval(1, dlim_use_emon);
    Db_putval(1, dlim_coupling_switch_enable);
    // Proves that points were really taken; otherwise the final comparison could pass without
    // testing any release.
    EXPECT_NE(Qz_point_tables(), before);

    // Panels and cutlers stay at 5 during the teardown, so the final match also requires that
    // their counts leave nothing in the point tables.
    Db_putval(0, dlim_use_emon);
    Db_putval(0, emon_num_of_meters);
    Db_putval(0, lite_num_photocells);
    for (int z = 1; z <= 30; ++z)
        Db_putval(0, lite_photo_type, z);
    Db_putval(0, lite_num_of_zones);
    // Comparing inside EXPECT_TRUE prints the point owners on failure instead of two long byte
    // vectors.
    EXPECT_TRUE(Qz_point_tables() == before) << Qz_point_owners();
}

}  // namespace
