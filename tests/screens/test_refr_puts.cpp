// Refrigeration point puts: the leak pairs refused with their messages, the oil-failure clearing,
// the fan-monitoring choice and the single-compressor selection.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "alarm/alarmdef.h"
#include "control/refr/refr_task.h"
#include "db_gen/pv.h"
#include "kernel/countdown.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

// Runs the put and init functions of the refrigeration point screens directly and checks what they
// leave behind. Each test points the shared cur_dim, page_num or screen_fields at a rack, group,
// circuit, compressor or page, and the put tests call Put, in most cases with a focused field and
// an entered value. Results are read back from the database, the point arrays, the countdowns or
// the message line. These globals carry over between calls within a test, so dimensions, focus and
// value must be in place before the Put that uses them.
class RefrPuts : public ScreensTest {
protected:
    static std::string Message()
    {
        // Trailing blanks go first: on an all-blank line find_last_not_of gives npos, npos + 1
        // wraps to 0 and the whole text is erased, leaving an empty string.
        std::string m = msg_line.text;
        m.erase(m.find_last_not_of(' ') + 1);
        m.erase(0, m.find_first_not_of(' '));
        return m;
    }
};

TEST_F(RefrPuts, LeakPairsRefuseValuesOnTheWrongSideOfTheirOtherHalf)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 2;
    // The horn cut-in must lie above its cut-out, the shutdown cut-in below: against 300 the horn
    // takes 301 but not 300, against 500 the shutdown takes 499 but not 500.
    struct {
        int32_t pnum, other, other_value, entered;
        const char* message;   // null: stored
    } const cases[] = {
        {rfct_leak_horn_cutin, rfct_leak_horn_cutout, 300, 300, "Invalid: Less than cutout"},
        {rfct_leak_horn_cutin, rfct_leak_horn_cutout, 300, 301, nullptr},
        {rfct_leak_horn_cutout, rfct_leak_horn_cutin, 300, 300, "Invalid: Greater than cutin"},
        {rfct_leak_shutd_cutin, rfct_leak_shutd_cutout, 500, 500, "Invalid: Greater than cutout"},
        {rfct_leak_shutd_cutin, rfct_leak_shutd_cutout, 500, 499, nullptr},
        {rfct_leak_shutd_cutout, rfct_leak_shutd_cutin, 499, 499, "Invalid: Less than cutin"},
        {rfct_leak_strobe_cutin, rfct_leak_strobe_cutout, 100, 50, "Invalid: Less than cutout"},
    };
    for (const auto& c : cases) {
        Db_putval(c.other_value, c.other, 1, 2);
        const int32_t before = Db_getval(c.pnum, 1, 2);
        // Emptied for each case, so a message left by the previous one cannot satisfy the
        // comparison.
        Show_message_line("");
        Focus(static_cast<uint16_t>(c.pnum), 0, 0);
        Int_value(c.entered);
        Put(PUF_Put_leak_setpoint);
        if (c.message) {
            EXPECT_EQ(Message(), c.message) << c.pnum << " " << c.entered;
            EXPECT_EQ(Db_getval(c.pnum, 1, 2), before) << c.pnum;
        } else {
            EXPECT_EQ(Db_getval(c.pnum, 1, 2), c.entered) << c.pnum;
        }
    }
}

TEST_F(RefrPuts, ClearingAnOilLockoutClearsTheLockTheRelayTheCountdownsAndTheAlarm)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CP] = 2;
    const int32_t out = Plant_point(rfcp_outp, 1, 2);
    const int32_t reset = Plant_point(rfcp_oil_reset, 1, 2);
    // Point numbers count from 1 and the pv arrays from 0, so a point of 0 would index element -1
    // below; the test stops here instead.
    ASSERT_NE(out, 0);
    ASSERT_NE(reset, 0);
    // As the refrigeration task leaves a compressor locked off on oil.
    pv::raw::digi_override_status(out - 1) = 3;
    pv::digi_current_value(reset - 1) = 1;
    Db_putval(3, rfcp_num_of_oil_resets, 1, 2);
    // Indices are zero-based: [0][1] is suction group 1, compressor 2, as selected in cur_dim.
    Timer16_set(&refr_countdowns.comp[0][1][CPT_OIL_RETEST], 600);
    Timer16_set(&refr_countdowns.comp[0][1][CPT_OIL_PRESS_DELAY], 30);
    Put(PUF_Clear_oil_failure);
    EXPECT_EQ(Db_getval(rfcp_clear_oil_lock, 1, 2), 1);
    EXPECT_EQ(Db_getval(rfcp_status, 1, 2), 4);
    EXPECT_EQ(pv::digi_override_status(out - 1), 0);
    EXPECT_EQ(Db_getval(rfcp_num_of_oil_resets, 1, 2), 0);
    EXPECT_EQ(pv::digi_current_value(reset - 1), 0);
    EXPECT_EQ(refr_countdowns.comp[0][1][CPT_OIL_RETEST], SW_TIMER16_STOPPED);
    EXPECT_EQ(refr_countdowns.comp[0][1][CPT_OIL_PRESS_DELAY], SW_TIMER16_STOPPED);
    EXPECT_EQ(extra_refresh, REFRESH_ENTER);
}

// Proofs by pairs on fans that are not paired were stored as None (no proof input: a failed fan
// raised no alarm); they are refused with the reason on the message line and nothing is stored.
TEST_F(RefrPuts, PairedFanMonitoringWithoutPairedFansIsRefusedWithItsReason)
{
    cur_dim[DK_RK] = 1;
    Db_putval(0, rfcd_air_paired_fans, 1);
    Db_putval(0, rfcd_air_monitor_fans, 1);
    Focus(rfcd_air_monitor_fans, 0, 0);
    Int_value(1);
    Put(PUF_Put_fan_monitoring);
    EXPECT_EQ(Db_getval(rfcd_air_monitor_fans, 1), 0);
    EXPECT_EQ(Message(), "Paired proofs need paired fans");
    Db_putval(1, rfcd_air_paired_fans, 1);
    // The same entry as before; only the paired-fans setting differs, so that alone decides
    // whether it is stored.
    Int_value(1);
    Put(PUF_Put_fan_monitoring);
    EXPECT_EQ(Db_getval(rfcd_air_monitor_fans, 1), 1);
}

TEST_F(RefrPuts, ASingleCompressorBeyondTheRacksIsRefusedByTheDatabase)
{
    // Row 3 of page 2 with ten rows a page is (2 - 1) * 10 + 3 = 13, the number expected as both
    // rack and group.
    page_num = 2;
    flds_per_page = 10;
    Focus(rfcp_num_of_comp, 0, 3);
    Put(PUF_Set_single_comp_num);
    EXPECT_EQ(cur_dim[DK_RK], 13);
    EXPECT_EQ(cur_dim[DK_SG], 13);
    EXPECT_EQ(cur_dim[DK_CP], 1);
    // Taken before the put, to show that group 13 is turned down without adding an index fault.
    const uint32_t faults = pv::index_faults;
    Int_value(4);
    Put(PUF_Put_single_comp_fld);
    for (int32_t sg = 1; sg <= 5; ++sg)
        EXPECT_NE(Db_getval(rfcp_num_of_comp, sg), 4) << sg;
    EXPECT_EQ(pv::index_faults, faults);
    // Row 3 of page 1 is compressor 1 of suction group 3.
    page_num = 1;
    // Focus and value still stand from above and cur_dim was left at 13, so the put must work out
    // group 3 from page_num and the row itself.
    Put(PUF_Put_single_comp_fld);
    EXPECT_EQ(Db_getval(rfcp_num_of_comp, 3), 4);
}

TEST_F(RefrPuts, OilFocusPointsTheRowsAtThePagesOutput)
{
    cur_screen_def.field_count = 2;
    screen_fields[0] = SCREEN_FIELD{};
    screen_fields[0].row = 12;
    // Both fields start with the same bnum, so only their rows can explain why one is changed and
    // the other kept.
    screen_fields[0].bnum = 1900;
    screen_fields[1] = SCREEN_FIELD{};
    screen_fields[1].row = 11;
    screen_fields[1].bnum = 1900;
    for (auto [page, output] : {std::pair{1, rfcp_oil_pump}, {2, rfcp_oil_fan}, {3, rfcp_oil_htr}}) {
        page_num = page;
        // The fields are not reset between pages, so each call must also replace the output set
        // for the page before.
        Init(ENF_Set_oil_focus);
        EXPECT_EQ(screen_fields[0].bnum, output) << page;
        EXPECT_EQ(screen_fields[1].bnum, 1900) << page;
    }
}

}  // namespace
