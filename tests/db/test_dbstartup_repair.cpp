// The start-up's repair pass, the resets it relies on, and the finishing steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/startup/dbclear.h"
#include "db/startup/dbfinish.h"
#include "db/startup/dbfixup.h"
#include "db/startup/dbfixval.h"
#include "db/dbheap.h"
#include "db/dblayout.h"
#include "db/startup/dbload.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbstartup.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/db/store_support.h"

namespace {
// Damages or seeds the global parameter store, runs one start-up routine over it, and checks the
// resulting memory, return codes and printed text. Where the particular parameter does not matter,
// a test searches parm_def for a row with the properties it needs, so it does not depend on a
// fixed row number. Values go in through the row's storage pointer or the pv accessors, and for a
// heap row they must also be posted to the stored record before the repair runs. Tests that count
// printed lines drain the console first. The fixture adds nothing to StoreTest beyond the suite
// name.
class Repair : public StoreTest {};

// Callers write straight through the row's storage pointer and then expect default_value back, so
// heap and flash rows, MEMC_R rows and rows whose default comes from a rule are left out.
bool Plain_static(const PARM_DEF& d)
{
    return !(d.mem_class & MEMC_R) && !(d.store_class & (STORC_HEAP | STORC_FLASH)) && !d.default_rule;
}

// The first plain static byte row whose limits and default satisfy `want`.
template <class F>
int32_t Find_byte_row(F want)
{
    // The search is in table order and gives -1 when no row fits, so callers must assert the
    // result before indexing parm_def with it.
    for (int32_t r = 0; r < PARM_DEF_COUNT; ++r) {
        const PARM_DEF& d = parm_def[r];
        if (Plain_static(d) && d.elem_type == DB_BYTE && want(d, Db_parm_elements(r)))
            return r;
    }
    return -1;
}

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    // Searching on from at + 1 counts overlapping matches too: "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(Repair, OutOfRangeValuesTakeTheDefaultTenLinesARow)
{
    // A maximum below 250 keeps max_value + 1 inside a byte, and a default within the limits means
    // a repaired element passes the second run.
    const int32_t r = Find_byte_row([](const PARM_DEF& d, uint32_t n) {
        return n >= 25 && d.min_value >= 0 && d.max_value < 250 && d.default_value >= d.min_value &&
               d.default_value <= d.max_value;
    });
    ASSERT_GE(r, 0);
    const PARM_DEF& d = parm_def[r];
    auto* p = static_cast<uint8_t*>(d.storage);
    const uint8_t bad = static_cast<uint8_t>(d.max_value + 1);
    for (int k = 0; k < 25; ++k)
        p[k] = bad;
    // The result is dropped on purpose: this empties the console so that the counts below see just
    // the repair's own lines.
    Console();
    char summary[DB_FIX_SUMMARY_SIZE] = "untouched";
    EXPECT_EQ(Db_fix_values(summary), DB_VAL);
    const std::string out = Console();
    const std::string line = "FIX p=" + std::to_string(d.pnum) + " v=" + std::to_string(bad) + "\n";
    // All 25 elements are bad, yet the row prints ten value lines; the errcount line carries the
    // full number. The newline in the searched text stops a value from matching as the start of a
    // longer one.
    EXPECT_EQ(Count(out, line), 10);
    EXPECT_EQ(Count(out, "FIX p=" + std::to_string(d.pnum) + " errcount=25\n"), 1);
    // n counts repaired rows, not elements: 25 bad elements in one row still give n=1. This also
    // requires that the repair finds nothing else wrong in the store.
    const std::string want = "FIX n=1 pn1=" + std::to_string(d.pnum) + " v1=" + std::to_string(bad);
    EXPECT_STREQ(summary, want.c_str());
    EXPECT_EQ(Count(out, want + "\n"), 1);
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(p[k], static_cast<uint8_t>(d.default_value)) << k;

    // Nothing left to repair: 0, and the summary is not touched.
    std::strcpy(summary, "untouched");
    EXPECT_EQ(Db_fix_values(summary), 0);
    EXPECT_STREQ(summary, "untouched");
}

TEST_F(Repair, ADefaultOutsideTheLimitsIsAccepted)
{
    const int32_t r = Find_byte_row([](const PARM_DEF& d, uint32_t) {
        return d.default_value < d.min_value || d.default_value > d.max_value;
    });
    ASSERT_GE(r, 0) << "some parameter has its default outside its limits";
    *static_cast<uint8_t*>(parm_def[r].storage) = static_cast<uint8_t>(parm_def[r].default_value);
    char summary[DB_FIX_SUMMARY_SIZE] = "";
    EXPECT_EQ(Db_fix_values(summary), 0);
}

TEST_F(Repair, ATextWithoutTerminatorIsEnded)
{
    int32_t r = -1;
    for (int32_t k = 0; k < PARM_DEF_COUNT && r < 0; ++k) {
        const PARM_DEF& d = parm_def[k];
        // The limits apply to the characters of a text. 'Q' lies between 'A' and 'Z', so the
        // missing terminator is the one thing wrong with the row.
        if (Plain_static(d) && d.elem_type == DB_STRING && d.elem_size >= 4 && d.min_value <= 'A' &&
            d.max_value >= 'Z')
            r = k;
    }
    ASSERT_GE(r, 0);
    const PARM_DEF& d = parm_def[r];
    auto* p = static_cast<char*>(d.storage);
    // Fills the first element to its last byte, leaving no room for a terminator.
    std::memset(p, 'Q', d.elem_size);
    Console();
    char summary[DB_FIX_SUMMARY_SIZE] = "";
    EXPECT_EQ(Db_fix_values(summary), DB_VAL);
    EXPECT_EQ(Count(Console(), "FIX p=" + std::to_string(d.pnum) + " v=-1(no \\0)\n"), 1);
    // The repair gives up the last character and keeps the rest: with a size of 4, "QQQQ" becomes
    // "QQQ".
    EXPECT_EQ(p[d.elem_size - 1], '\0');
    EXPECT_EQ(std::string(p), std::string(d.elem_size - 1, 'Q'));
}

TEST_F(Repair, AHeapRecordIsRepairedWithItsWorkingCopy)
{
    // A heap byte row with room above its maximum.
    int32_t r = -1;
    for (int32_t k = 0; k < PARM_DEF_COUNT && r < 0; ++k) {
        const PARM_DEF& d = parm_def[k];
        // A maximum below 200 lets max_value + 20 fit in a byte, and a default different from the
        // maximum makes a kept element distinguishable from a repaired one.
        if ((d.store_class & STORC_HEAP) && !(d.store_class & STORC_EACH) && !(d.mem_class & MEMC_R) &&
            d.elem_type == DB_BYTE && d.max_value < 200 && d.default_value != d.max_value && !d.default_rule)
            r = k;
    }
    ASSERT_GE(r, 0);
    const PARM_DEF& d = parm_def[r];
    auto* work = static_cast<uint8_t*>(d.storage);
    const uint32_t n = Db_parm_elements(r);
    const uint32_t at = n - 1;
    work[0] = static_cast<uint8_t>(d.max_value);   // a good value beside the bad one
    work[at] = static_cast<uint8_t>(d.max_value + 20);
    Db_heap_post(r);
    ASSERT_FALSE(Lay_is(r) & MC_ABSENT);
    // Wiping the working copy after posting proves that the repair reads the stored record;
    // otherwise element 0 would stay 0.
    std::memset(work, 0, n);
    char summary[DB_FIX_SUMMARY_SIZE] = "";
    EXPECT_EQ(Db_fix_values(summary), DB_VAL);
    EXPECT_EQ(work[0], d.max_value) << "the working copy is filled from the record";
    EXPECT_EQ(work[at], static_cast<uint8_t>(d.default_value));
    // The stored record holds the repair too.
    std::memset(work, 0, n);
    // Refills the wiped working copy from the record, so the two checks below see what was stored,
    // not what the repair left in memory.
    Db_carry_over_row(r, r);
    EXPECT_EQ(work[0], d.max_value);
    EXPECT_EQ(work[at], static_cast<uint8_t>(d.default_value));
}

TEST_F(Repair, RuntimeRowsStartFromTheirDefaults)
{
    const int32_t r = Db_parm_index(digi_current_value);
    pv::digi_current_value(10) = 1;
    pv::quik_prl(r) = 3;
    pv::quik_prc(r) = 0;
    char summary[DB_FIX_SUMMARY_SIZE] = "";
    EXPECT_EQ(Db_fix_values(summary), 0) << "a reset is not a repair";
    EXPECT_EQ(pv::digi_current_value(10), 0);
    EXPECT_EQ(pv::quik_prc(r), 1) << "a stamped runtime row counts its reset";
}

TEST_F(Repair, StampsFollowTheStampedClass)
{
    int32_t stamped = -1, plain = -1;
    // Each row overwrites the index of its class until both classes have been seen, so the last
    // row before the stop wins: for stamped, stamped, plain the result is 1 and 2.
    for (int32_t r = 0; r < PARM_DEF_COUNT && (stamped < 0 || plain < 0); ++r)
        ((parm_def[r].store_class & STORC_STAMPED) ? stamped : plain) = r;
    ASSERT_GE(stamped, 0);
    ASSERT_GE(plain, 0);
    pv::quik_rl_81() = 42;
    pv::quik_prl(stamped) = 0;
    // Nonzero seeds show that a plain row is actively cleared, not merely skipped.
    pv::quik_prl(plain) = 7;
    pv::quik_prc(plain) = 9;
    Quik_stamp_rows();
    EXPECT_EQ(pv::quik_prl(stamped), 42);
    EXPECT_EQ(pv::quik_prc(stamped), 1);
    EXPECT_EQ(pv::quik_prl(plain), 0);
    EXPECT_EQ(pv::quik_prc(plain), 0);
}

// ---- Resets.

TEST_F(Repair, TrackedResetsCountOnlyRealChanges)
{
    // The default must differ from the maximum, since storing the maximum is what makes the second
    // reset a real change.
    const int32_t r = Find_byte_row([](const PARM_DEF& d, uint32_t n) {
        return n >= 1 && d.default_value != d.max_value;
    });
    ASSERT_GE(r, 0);
    const PARM_DEF& d = parm_def[r];
    pv::quik_prl(r) = 5;
    pv::quik_prc(r) = 0;
    Db_reset_parm(d.pnum);
    EXPECT_EQ(pv::quik_prc(r), 0) << "the row held its defaults";
    *static_cast<uint8_t*>(d.storage) = static_cast<uint8_t>(d.max_value);
    Db_reset_parm(d.pnum);
    EXPECT_EQ(pv::quik_prc(r), 1);
    EXPECT_EQ(*static_cast<uint8_t*>(d.storage), static_cast<uint8_t>(d.default_value));
    Db_reset_parm(999);   // no such parameter
}

TEST_F(Repair, SurviveClearRowsKeepTheirValuesOnlyWhileRunning)
{
    const uint8_t def = static_cast<uint8_t>(parm_def[Db_parm_index(syst_use_alt_colors)].default_value);
    // Picks whichever of 0 and 1 is not the default, so a kept value and a reset one cannot look
    // alike.
    const uint8_t other = def ? 0 : 1;
    pv::syst_use_alt_colors() = other;
    pv::refr_num_of_racks() = 4;
    ok_to_access_db = 1;
    Db_clear(true, nullptr);
    EXPECT_EQ(pv::syst_use_alt_colors(), other);
    // The rack count has no such protection; its change proves that the clear did run while the
    // colour setting was kept.
    EXPECT_NE(pv::refr_num_of_racks(), 4);
    ok_to_access_db = 0;
    Db_clear(true, nullptr);
    EXPECT_EQ(pv::syst_use_alt_colors(), def) << "the clear at start-up resets them";

    // A prefix reset leaves them too.
    ok_to_access_db = 1;
    pv::syst_use_alt_colors() = other;
    Db_reset_by_name_prefix("syst_use_");
    EXPECT_EQ(pv::syst_use_alt_colors(), other);
}

// ---- Finishing steps.

std::vector<int32_t> created, deleted;

TEST_F(Repair, OldFormulasAreRenumberedOncePerRun)
{
    pv::cal_formula_version() = 2;
    db_loaded_version = 2040;
    pv::cal_formula_units(0) = 1;
    // Covers the different shifts: 95 moves by 7 to 102, 107 and 108 move by 1, and 101 stays.
    const uint8_t ops[] = {95, 107, 108, 101};
    for (int k = 0; k < 4; ++k)
        pv::cal_formula_line(0, k)[0] = ops[k];
    pv::cal_formula_units(1) = 0;   // not in use
    pv::cal_formula_line(1, 0)[0] = 95;
    Cal_formula_upgrade();
    EXPECT_EQ(pv::cal_formula_line(0, 0)[0], 102);
    EXPECT_EQ(pv::cal_formula_line(0, 1)[0], 108);
    EXPECT_EQ(pv::cal_formula_line(0, 2)[0], 109);
    EXPECT_EQ(pv::cal_formula_line(0, 3)[0], 101);
    EXPECT_EQ(pv::cal_formula_line(1, 0)[0], 95);
    EXPECT_EQ(pv::cal_formula_version(), CAL_FORMULA_VERSION_NOW);

    // Renumbering twice would corrupt formulas, as 107 becomes 108 and 108 would then become 109.
    // Putting the old version back shows that the guard does not rest on the stored version alone.
    pv::cal_formula_version() = 2;
    Cal_formula_upgrade();
    EXPECT_EQ(pv::cal_formula_line(0, 0)[0], 102) << "not again in the same run";
}

TEST_F(Repair, CalculatedPointsReachTheirIoPoints)
{
    // Point 1 drives analog point 5 (overridden), point 2 analog point 6, point 3 digital point 7.
    pv::dbsy_cal_bp_index(0) = 5;
    pv::dbsy_cal_node_type(0) = BDPT_KIND_SI;
    pv::dbsy_cal_bp_index(1) = 6;
    pv::dbsy_cal_node_type(1) = BDPT_KIND_SI;
    pv::dbsy_cal_bp_index(2) = 7;
    pv::dbsy_cal_node_type(2) = BDPT_KIND_OI;
    pv::raw::cal_point_value(0) = 100;
    pv::raw::cal_point_value(1) = 200;
    pv::raw::cal_point_value(2) = 3;
    // Point numbers count from 1 and the arrays from 0, so point 5 is index 4. Its nonzero
    // override status must keep the -1 set below from being replaced by 100.
    pv::raw::anlg_override_status(4) = 5;
    pv::anlg_current_value(4) = -1;
    pv::raw::anlg_calibration(5) = 15;
    Cal_points_to_bdpts();
    EXPECT_EQ(pv::anlg_current_value(4), -1);
    // The calibration is added on the way: 200 + 15 = 215.
    EXPECT_EQ(pv::anlg_current_value(5), 215);
    // A digital point does not take the calculated number as it is: 3 arrives as 1.
    EXPECT_EQ(pv::digi_current_value(6), 1);
}

TEST_F(Repair, LoggedPointsThatNoLongerFitAreDeleted)
{
    // The service hooks below capture nothing and record into these namespace-level lists, so they
    // are emptied first.
    created.clear();
    deleted.clear();
    db_startup_services.hist_ldp_create = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                             int32_t n) {
        created.push_back(n);
        return n == 4 ? 0 : 1;   // point 4 cannot be re-created
    };
    db_startup_services.hist_delete_point = [](int32_t n) { deleted.push_back(n); };
    struct LDP {
        int32_t n;
        uint8_t type;
        uint16_t pnum;
        uint8_t a2;
    } points[] = {
        {1, 0, 4607, 0},    // OI on digi_current_value: kept
        {2, 12, 3504, 0},   // CT without a second index: deleted
        {3, 12, 3504, 1},   // CT with it: kept
        {4, 2, 4554, 0},    // valid but cannot be re-created: deleted
        {5, 20, 4554, 0},   // an unknown node type: deleted
        {6, 2, 4607, 0},    // SI on the digital value: deleted
    };
    for (const LDP& p : points) {
        pv::raw::hist_ldp_create_time(p.n - 1) = 1000;
        pv::raw::hist_ldp_node_type(p.n - 1) = Bdpt_kind_from_number(p.type);
        pv::raw::hist_ldp_param_num(p.n - 1) = p.pnum;
        // Argument slot 1 holds the second index, the one thing that separates point 2 from point
        // 3.
        pv::raw::hist_ldp_param_args(p.n - 1, 1) = p.a2;
    }
    Hist_points_revalidate();
    // Points 2, 5 and 6 fail validation before any attempt to create them. Point 4 passes, is
    // tried and refused, and so appears in both lists.
    EXPECT_EQ(created, (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(deleted, (std::vector<int32_t>{2, 4, 5, 6}));
}

TEST_F(Repair, TheNodeCountLeavesOutLegacyGateways)
{
    pv::ndb_no_nodes() = 10;
    pv::ecio_total_gateways() = 3;
    pv::ecio_legacy_iotype() = 1;
    Db_startup_finish();
    // With the legacy type set, the gateways come off the total: 10 - 3 = 7.
    EXPECT_EQ(pv::syst_no_nodes(), 7);
    pv::ecio_legacy_iotype() = 0;
    Db_startup_finish();
    // The second run starts again from ndb_no_nodes, not from the 7 left by the first, so the full
    // 10 returns.
    EXPECT_EQ(pv::syst_no_nodes(), 10);
}
}  // namespace
