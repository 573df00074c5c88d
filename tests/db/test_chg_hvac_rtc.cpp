// The change actions of the rooftop-controller settings: the schedule records of the node's
// download image, the input masks and types, the set-point adjust input, analog temperature
// control, the damper night mode and the data update time sent at once.
#include <cstring>

#include "db/changes/chg_hvac.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/db/chg_support.h"

namespace {
constexpr int32_t AHU = 0, RTU = 1, RTC = 2, CT65 = 4;
constexpr int32_t STANDARD = 10, RELATIVE = 11;
constexpr int32_t TYPE_CO2 = 9, TYPE_SETPOINT_ADJ = 11, TYPE_ZONE2_TEMP = 4;
constexpr int32_t CO2_BIT = 1 << 10;
constexpr int32_t CONFIG_YES = 1, CONFIG_REC = 2;

class ChgHvacRtc : public ChgTest {
protected:
    static void Unit(int32_t u, int32_t method)
    {
        if (pv::hvac_num_of_ahu() < u) {
            ASSERT_EQ(Db_putval(u, hvac_num_of_ahu), DB_AOK);
        }
        ASSERT_EQ(Db_putval(method, hvac_cntl_mthd, u), DB_AOK);
    }
    struct RECORD {
        int32_t start, second, days, hdays;
    };
    static RECORD Record(int32_t pnum, int32_t u, int32_t s)
    {
        uint8_t r[6] = {};
        EXPECT_EQ(Db_geta(r, pnum, u, s), DB_AOK);
        return {r[0] | r[1] << 8, r[2] | r[3] << 8, r[4], r[5]};
    }
};
}  // namespace

// Standard and relative schedules as the node's records, written through the actions as a user
// writes them: the count, then type, times, days and holidays.
TEST_F(ChgHvacRtc, SchedulesPackIntoTheNodesRecords)
{
    Unit(1, RTC);
    ASSERT_EQ(Db_putval(4, rtc_num_of_scheds, 1), DB_AOK);
    const struct {
        int32_t type, on, off, start, second;
    } cases[] = {
        {STANDARD, 630, 2200, 390, 930},                      // 06:30 for 15 h 30
        {STANDARD, 630, 0, 390, 1050},                        // off at 0 runs to midnight
        {STANDARD, 2200, 630, 1320, 0},                       // off before on: no duration
        {RELATIVE, -130, 45, (-90 + 1440) | 0x8000, 1485},    // offsets from the opening hours
    };
    int32_t s = 0;
    for (const auto& c : cases) {
        ++s;
        ASSERT_EQ(Db_putval(c.type, rtc_sched_type, 1, s), DB_AOK) << s;
        ASSERT_EQ(Db_putval(c.on, rtc_sched_ontime, 1, s), DB_AOK) << s;
        ASSERT_EQ(Db_putval(c.off, rtc_sched_offtime, 1, s), DB_AOK) << s;
        ASSERT_EQ(Db_putval(0x3E, rtc_sched_days, 1, s), DB_AOK) << s;
        ASSERT_EQ(Db_putval(0x81, rtc_sched_hdays, 1, s), DB_AOK) << s;
        const RECORD r = Record(rtc_init_sched, 1, s);
        EXPECT_EQ(r.start, c.start) << s;
        EXPECT_EQ(r.second, c.second) << s;
        EXPECT_EQ(r.days, 0x3E) << s;
        EXPECT_EQ(r.hdays, 0x81) << s;
    }
    // A relative type clears both times; back to standard they take their defaults again and the
    // record follows each change.
    ASSERT_EQ(Db_putval(RELATIVE, rtc_sched_type, 1, 1), DB_AOK);
    EXPECT_EQ(Db_getval(rtc_sched_ontime, 1, 1), 0);
    EXPECT_EQ(Record(rtc_init_sched, 1, 1).start, 1440 | 0x8000);
    ASSERT_EQ(Db_putval(STANDARD, rtc_sched_type, 1, 1), DB_AOK);
    uint8_t fresh[6];
    Rtc_sched_record(fresh, STANDARD, Db_getval(rtc_sched_ontime, 1, 1), Db_getval(rtc_sched_offtime, 1, 1), 0x3E, 0x81);
    EXPECT_EQ(Record(rtc_init_sched, 1, 1).start, fresh[0] | fresh[1] << 8);
}

// Damper schedules: a grown count packs each new record, a shrunk one zeroes the removed ones.
TEST_F(ChgHvacRtc, DamperScheduleCountPacksAndZeroesRecords)
{
    Unit(2, RTC);
    for (int32_t s = 1; s <= 2; ++s) {
        ASSERT_EQ(Db_putval(STANDARD, hvdm_sched_type, 2, s), DB_AOK);
        ASSERT_EQ(Db_putval(700 + s, hvdm_sched_on_time, 2, s), DB_AOK);
        ASSERT_EQ(Db_putval(1800, hvdm_sched_off_time, 2, s), DB_AOK);
        ASSERT_EQ(Db_putval(s, hvdm_sched_days, 2, s), DB_AOK);
    }
    const uint8_t zero[6] = {};
    for (int32_t s = 1; s <= 2; ++s)
        ASSERT_EQ(Db_puta(zero, rtc_init_damp_sched, 2, s), DB_AOK);
    ASSERT_EQ(Db_putval(2, hvdm_num_of_scheds, 2), DB_AOK);
    for (int32_t s = 1; s <= 2; ++s) {
        const RECORD r = Record(rtc_init_damp_sched, 2, s);
        EXPECT_EQ(r.start, 7 * 60 + s) << s;
        EXPECT_EQ(r.second, 18 * 60 - (7 * 60 + s)) << s;
        EXPECT_EQ(r.days, s) << s;
    }
    ASSERT_EQ(Db_putval(1, hvdm_num_of_scheds, 2), DB_AOK);
    EXPECT_EQ(Record(rtc_init_damp_sched, 2, 1).start, 7 * 60 + 1);
    const RECORD gone = Record(rtc_init_damp_sched, 2, 2);
    EXPECT_EQ(gone.start | gone.second | gone.days | gone.hdays, 0);
}

// On a VuzorEZEZ unit the RTC schedule count clears the holiday enables beyond it and packs nothing.
TEST_F(ChgHvacRtc, VuzorScheduleCountClearsTheLaterHolidayEnables)
{
    Unit(3, CT65);
    for (int32_t k = 1; k <= 9; ++k)
        pv::set::hvac_ct_holiday_enable(2, k - 1, 1);
    ASSERT_EQ(Db_putval(3, rtc_num_of_scheds, 3), DB_AOK);
    for (int32_t k = 1; k <= 9; ++k)
        EXPECT_EQ(pv::hvac_ct_holiday_enable(2, k - 1), k >= 5 ? 0 : 1) << k;
    EXPECT_EQ(Record(rtc_init_sched, 3, 1).start, 0);
}

// A sensor input's configuration sets its bit, its image type and its manual bit in the mode mask
// its type names, for the unit written whatever unit the screens show; an input of type 0 touches
// no mask.
TEST_F(ChgHvacRtc, SensorInputConfigurationUsesTheTypeOfThatUnitsInput)
{
    Unit(1, RTC);
    Unit(2, RTC);
    pv::rtc_si3_type_cfg(1) = TYPE_CO2;
    pv::rtc_si3_type_cfg(0) = TYPE_ZONE2_TEMP;   // the other unit's input 3 is of another type
    pv::rtc_si4_type_cfg(1) = TYPE_ZONE2_TEMP;
    pv::rtc_si6_type_cfg(1) = 0;
    ASSERT_EQ(Db_putval(CONFIG_REC, rtc_si_config, 2, 3), DB_AOK);
    EXPECT_EQ(pv::rtc_init_si_config(1), 1 << 2);
    EXPECT_EQ(pv::rtc_init_si3_type_cfg(1), TYPE_CO2);
    EXPECT_EQ(pv::rtc_init_mode_params2(1), CO2_BIT);
    EXPECT_EQ(pv::rtc_init_mode_params1(1), 0);
    EXPECT_EQ(pv::rtc_init_mode_params2(0), 0);
    ASSERT_EQ(Db_putval(CONFIG_REC, rtc_si_config, 2, 4), DB_AOK);
    EXPECT_EQ(pv::rtc_init_mode_params1(1), 1 << 4);
    ASSERT_EQ(Db_putval(CONFIG_YES, rtc_si_config, 2, 3), DB_AOK);
    EXPECT_EQ(pv::rtc_init_mode_params2(1), 0);
    // Type 0: the input's bit and image type follow, the masks stay.
    ASSERT_EQ(Db_putval(CONFIG_REC, rtc_si_config, 2, 6), DB_AOK);
    EXPECT_EQ(pv::rtc_init_si_config(1), (1 << 2) | (1 << 3) | (1 << 5));
    EXPECT_EQ(pv::rtc_init_mode_params1(1), 1 << 4);
    EXPECT_EQ(pv::rtc_init_mode_params2(1), 0);
    // Off: bit and image type cleared.
    ASSERT_EQ(Db_putval(0, rtc_si_config, 2, 4), DB_AOK);
    EXPECT_EQ(pv::rtc_init_si4_type_cfg(1), 0);
    EXPECT_EQ(pv::rtc_init_mode_params1(1), 0);
    EXPECT_EQ(pv::rtc_init_si_config(1), (1 << 2) | (1 << 5));
}

// On/off inputs: the image function codes by input and type, and the mode bits of "Rec"; the
// value types of relays and inputs as image bits.
TEST_F(ChgHvacRtc, OnOffInputsAndValueTypes)
{
    Unit(1, RTC);
    const struct {
        int32_t input, type, config, code;
    } cases[] = {{1, 0, 1, 1}, {2, 0, 2, 2}, {3, 0, 1, 3}, {3, 1, 1, 4}, {4, 0, 1, 5}, {4, 1, 2, 6}, {3, 1, 0, 0}};
    const int32_t image[] = {rtc_init_oi_1_config, rtc_init_oi_2_config, rtc_init_oi_3_config, rtc_init_oi_4_config};
    for (const auto& c : cases) {
        if (c.input == 3) {
            ASSERT_EQ(Db_putval(c.type, rtc_oi_3_type_config, 1), DB_AOK);
        } else if (c.input == 4) {
            ASSERT_EQ(Db_putval(c.type, rtc_oi_4_type_config, 1), DB_AOK);
        }
        ASSERT_EQ(Db_putval(c.config, rtc_oi_config, 1, c.input), DB_AOK);
        EXPECT_EQ(Db_getval(image[c.input - 1], 1), c.code) << c.input << " " << c.type << " " << c.config;
        EXPECT_EQ((pv::rtc_init_mode_params1(0) >> (7 + c.input)) & 1, c.config == CONFIG_REC ? 1 : 0) << c.input;
    }
    // The type of input 4 changed while it is configured changes its code at once.
    ASSERT_EQ(Db_putval(0, rtc_oi_4_type_config, 1), DB_AOK);
    EXPECT_EQ(pv::rtc_init_oi_4_config(0), 5);
    ASSERT_EQ(Db_putval(14, rtc_ro_value_type, 1, 3), DB_AOK);
    ASSERT_EQ(Db_putval(12, rtc_oi_value_type, 1, 2), DB_AOK);
    EXPECT_EQ(pv::rtc_init_ro_value_type(0), 1 << 2);
    EXPECT_EQ(pv::rtc_init_oi_value_type(0), 1 << 1);
    ASSERT_EQ(Db_putval(0, rtc_ro_value_type, 1, 3), DB_AOK);
    EXPECT_EQ(pv::rtc_init_ro_value_type(0), 0);
}

// The set-point adjust input: input 5 or 2 becomes "Setpoint Adj" and the other returns to its
// default when it was one; 0 takes the potentiometer point again.
TEST_F(ChgHvacRtc, SetpointAdjustInputMovesBetweenInputsAndThePot)
{
    Unit(1, RTC);
    ASSERT_EQ(Db_putval(1, rtc_target_adjust_enable, 1), DB_AOK);
    EXPECT_NE(pv::rtc_target_adjust_pot(0), 0);
    const int32_t si2_default = Db_getval(rtc_si2_type_cfg, 1);
    ASSERT_EQ(Db_putval(2, rtc_target_adjust_input, 1), DB_AOK);
    EXPECT_EQ(pv::rtc_si2_type_cfg(0), TYPE_SETPOINT_ADJ);
    EXPECT_EQ(pv::rtc_init_si2_type_cfg(0), TYPE_SETPOINT_ADJ);
    EXPECT_EQ(pv::rtc_target_adjust_pot(0), 0);
    EXPECT_EQ(pv::rtc_target_adjust_input(0), 2);
    ASSERT_EQ(Db_putval(1, rtc_target_adjust_input, 1), DB_AOK);
    EXPECT_EQ(pv::rtc_si5_type_cfg(0), TYPE_SETPOINT_ADJ);
    EXPECT_EQ(pv::rtc_si2_type_cfg(0), si2_default);
    ASSERT_EQ(Db_putval(0, rtc_target_adjust_input, 1), DB_AOK);
    EXPECT_NE(pv::rtc_si5_type_cfg(0), TYPE_SETPOINT_ADJ);
    EXPECT_NE(pv::rtc_target_adjust_pot(0), 0);
    // Adjustment off: input 0, value 0 and the pot freed.
    ASSERT_EQ(Db_putval(2, rtc_target_adjust_input, 1), DB_AOK);
    ASSERT_EQ(Db_putfval(3.0, rtc_target_adjust_value, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, rtc_target_adjust_enable, 1), DB_AOK);
    EXPECT_EQ(pv::rtc_target_adjust_input(0), 0);
    EXPECT_EQ(Db_getfval(rtc_target_adjust_value, 1), 0.0);
    EXPECT_EQ(pv::rtc_target_adjust_pot(0), 0);
}

// Analog temperature control zeroes the staging of every RTC unit and nothing of the others.
TEST_F(ChgHvacRtc, AnalogControlZeroesEveryRtcUnitsStaging)
{
    Unit(1, RTC);
    Unit(2, AHU);
    Unit(3, RTC);
    for (int32_t u : {1, 2, 3}) {
        pv::hvcl_num_of_cool_stages(u - 1) = 2;
        pv::hvht_num_of_aux_heat_stages(u - 1) = 2;
        pv::hvdh_type(u - 1) = 1;
        pv::hvcl_amb_lockout_enable(u - 1) = 1;
        pv::hvht_aux_amb_lockout(u - 1) = 1;
        pv::rtc_damper_ctrl_by(u - 1) = 1;
        for (int32_t r = 3; r <= 8; ++r)
            pv::set::rtc_ro_config(u - 1, r - 1, 1);
    }
    ASSERT_EQ(Db_putval(1, rtc_temp_cntl), DB_AOK);
    for (int32_t u : {1, 3}) {
        EXPECT_EQ(pv::hvcl_num_of_cool_stages(u - 1), 0) << u;
        EXPECT_EQ(pv::hvht_num_of_aux_heat_stages(u - 1), 0) << u;
        EXPECT_EQ(pv::hvdh_type(u - 1), 0) << u;
        EXPECT_EQ(pv::hvcl_amb_lockout_enable(u - 1) + pv::hvht_aux_amb_lockout(u - 1) + pv::rtc_damper_ctrl_by(u - 1), 0);
        for (int32_t r = 3; r <= 8; ++r)
            EXPECT_EQ(pv::rtc_ro_config(u - 1, r - 1), 0) << u << " " << r;
    }
    EXPECT_EQ(pv::hvcl_num_of_cool_stages(1), 2);
    EXPECT_EQ(pv::hvdh_type(1), 1);
    // Back to staged control: only the dehumidification type is cleared.
    pv::hvcl_num_of_cool_stages(0) = 1;
    pv::hvdh_type(0) = 1;
    ASSERT_EQ(Db_putval(0, rtc_temp_cntl), DB_AOK);
    EXPECT_EQ(pv::hvcl_num_of_cool_stages(0), 1);
    EXPECT_EQ(pv::hvdh_type(0), 0);
}

// Night mode of the damper: its relay, and when cleared its rows and (but for schedule control)
// the damper schedules.
TEST_F(ChgHvacRtc, DamperNightModeClearedResetsItsRows)
{
    for (int32_t method : {2, 1}) {
        Unit(1, RTC);
        pv::hvdm_cntl_mthd(0) = static_cast<uint16_t>(method);
        ASSERT_EQ(Db_putval(1, rtc_dmpr_use_night_mode, 1), DB_AOK);
        EXPECT_EQ(pv::rtc_ro_config(0, 7), 1);
        pv::rtc_dmpr_night_mode_temp_ovrd(0) = 1;
        pv::rtc_dmpr_night_mode_sched(0) = 0;
        pv::hvdm_num_of_scheds(0) = 2;
        ASSERT_EQ(Db_putval(0, rtc_dmpr_use_night_mode, 1), DB_AOK);
        EXPECT_EQ(pv::rtc_ro_config(0, 7), 0);
        EXPECT_EQ(pv::rtc_dmpr_night_mode_temp_ovrd(0), 0);
        EXPECT_EQ(pv::rtc_dmpr_night_mode_sched(0), 1);
        EXPECT_EQ(pv::hvdm_num_of_scheds(0), method == 1 ? 2 : 0) << method;
    }
    ASSERT_EQ(Db_putval(1, rtc_dmpr_cool3_is_co2_out, 1), DB_AOK);
    EXPECT_EQ(pv::rtc_ro_config(0, 4), 1);
}

// A new data update time goes to the unit's node at once as parameter 238; a unit without a node
// sends nothing.
TEST_F(ChgHvacRtc, DataUpdateTimeGoesToTheNodeAtOnce)
{
    Record_services();
    Unit(1, RTC);
    Unit(2, RTU);
    constexpr int32_t SLOT = 3, NODE = 41;
    pv::set::dbsy_octl_rt_bdpt_num(SLOT - 1, NODE);
    pv::rtc_addr(0) = SLOT;
    ASSERT_EQ(Db_putval(120, rtc_init_data_update_time, 1), DB_AOK);
    ASSERT_EQ(Db_putval(120, rtc_init_data_update_time, 2), DB_AOK);
    const std::vector<SVC_CALL> sent = Calls("rtc_parm_send_long");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args, (std::vector<int32_t>{NODE, 238, 120}));
    // A point given to the unit names the unit in the node table's row of that point.
    pv::rtc_addr(1) = 0;
    ASSERT_EQ(Db_putval(0xFFFF, rtc_addr, 2), DB_AOK);
    const int32_t given = pv::rtc_addr(1);
    ASSERT_GE(given, 1);
    ASSERT_EQ(Db_putval(given, rtc_addr, 2), DB_AOK);   // as a copied database writes it
    EXPECT_EQ(pv::octl_rtc_ah_num(given - 1), 2);
}
