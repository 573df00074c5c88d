// The resync of row-indexed values from a stored row order to the build's, and the rewrite of the
// self-description.
#include "db/startup/dbresync.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr int32_t ROWS_MAX = 3400;

class DbResync : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        sram.signature = DB_SIG_VALID;
        for (int32_t r = 0; r < ROWS_MAX; ++r)
            defaults[r] = pv::quik_prl(r);
    }

    // Makes the stored layout the build's rows with `drop` left out (-1 none) and an undefined
    // parameter number inserted before row `insert` (-1 none); each stored quik_prl element holds
    // the number of its row, and quik_prc that number plus one.
    void Old_layout(int32_t drop, int32_t insert, uint16_t inserted = 1020)
    {
        std::vector<uint16_t> old;
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
            if (i == insert)
                old.push_back(inserted);
            if (i != drop)
                old.push_back(parm_def[i].pnum);
        }
        Set_old(old);
    }
    void Set_old(const std::vector<uint16_t>& old)
    {
        pv::parm_count() = static_cast<uint16_t>(old.size());
        for (size_t j = 0; j < old.size(); ++j) {
            pv::parm_number(static_cast<int32_t>(j)) = old[j];
            pv::quik_prl(static_cast<int32_t>(j)) = old[j];
            pv::quik_prc(static_cast<int32_t>(j)) = static_cast<uint16_t>(old[j] + 1);
        }
    }
    // Every build row holds its own number; the rows listed hold their default.
    void Expect_build_order(const std::vector<int32_t>& defaulted, int32_t last = PARM_DEF_COUNT)
    {
        for (int32_t i = 0; i < last; ++i) {
            SCOPED_TRACE(i);
            bool is_default = false;
            for (int32_t d : defaulted)
                is_default |= d == i;
            if (is_default) {
                EXPECT_EQ(pv::quik_prl(i), defaults[i]);
            } else {
                ASSERT_EQ(pv::quik_prl(i), parm_def[i].pnum);
                // The default puts count their uses in quik_prc's own rows.
                if (parm_def[i].pnum != quik_prc && parm_def[i].pnum != quik_prl) {
                    ASSERT_EQ(pv::quik_prc(i), parm_def[i].pnum + 1);
                }
            }
        }
    }
    uint16_t defaults[ROWS_MAX];
};
}  // namespace

TEST_F(DbResync, ARowMissingInTheOldLayoutMovesTheValuesBehindItUp)
{
    Old_layout(100, -1);
    Db_resync_self_description("R", 0);
    Expect_build_order({100});
    EXPECT_EQ(sram.signature, DB_SIG_CLEARING);
    EXPECT_EQ(pv::parm_count(), PARM_DEF_COUNT);
    EXPECT_EQ(pv::parm_number(100), parm_def[100].pnum);
}

TEST_F(DbResync, AnExtraOldRowIsDroppedAndTheValuesBehindItMoveDown)
{
    Old_layout(-1, 50);
    Db_resync_self_description("R", 0);
    Expect_build_order({});
    // The old layout's last element lies beyond the build's rows and gets its default.
    EXPECT_EQ(pv::quik_prl(PARM_DEF_COUNT), defaults[PARM_DEF_COUNT]);
    EXPECT_EQ(sram.signature, DB_SIG_CLEARING);
}

TEST_F(DbResync, RowsRemovedAndInsertedAtOnce)
{
    // Row 10 removed and an undefined number inserted before row 20, then row 3000 removed: the
    // forward and backward walks together put every value in place.
    std::vector<uint16_t> old;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        if (i == 20)
            old.push_back(static_cast<uint16_t>(parm_def[i].pnum - 1));
        if (i != 10 && i != 3000)
            old.push_back(parm_def[i].pnum);
    }
    ASSERT_LT(Db_parm_index(parm_def[20].pnum - 1), 0);   // an undefined number
    Set_old(old);
    Db_resync_self_description("", 0);
    Expect_build_order({10, 3000});
}

TEST_F(DbResync, AnOldCountOf3400GivesEveryElementBeyondTheBuildItsDefault)
{
    std::vector<uint16_t> old;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        old.push_back(parm_def[i].pnum);
    for (int32_t i = PARM_DEF_COUNT; i < ROWS_MAX; ++i)
        old.push_back(static_cast<uint16_t>(9900 + i - PARM_DEF_COUNT));
    Set_old(old);
    // A damaged count larger than the lists is taken as 3400.
    pv::parm_count() = 0xFFFF;
    const uint32_t faults = pv::index_faults;
    Db_resync_self_description("R", 0);
    Expect_build_order({});
    for (int32_t k = PARM_DEF_COUNT; k < ROWS_MAX; ++k)
        ASSERT_EQ(pv::quik_prl(k), defaults[k]) << k;
    EXPECT_EQ(sram.signature, DB_SIG_CLEARING);
    EXPECT_EQ(pv::index_faults, faults);
}

TEST_F(DbResync, AnIdenticalLayoutChangesNothing)
{
    Db_layout_build();
    const std::unique_ptr<unsigned char[]> before(new unsigned char[sizeof db_memory]);
    std::memcpy(before.get(), &db_memory, sizeof db_memory);
    Db_resync_self_description("R", 0);
    EXPECT_EQ(std::memcmp(before.get(), &db_memory, sizeof db_memory), 0);
    EXPECT_EQ(sram.signature, DB_SIG_VALID);
}

TEST_F(DbResync, LeftAloneByClassLetterOrByName)
{
    Old_layout(100, -1);
    const int32_t addr_before = pv::parm_addr(150);
    // Every row-indexed parameter has the letter 'K': none moves, the lists still describe the
    // build.
    Db_resync_self_description("K", 0);
    EXPECT_EQ(pv::quik_prl(150), parm_def[151].pnum);
    EXPECT_EQ(sram.signature, DB_SIG_VALID);
    EXPECT_EQ(pv::parm_number(100), parm_def[100].pnum);

    Old_layout(100, -1);
    pv::parm_addr(150) = addr_before;
    Db_resync_self_description("", 1);
    EXPECT_EQ(pv::quik_prl(150), parm_def[150].pnum);
    EXPECT_EQ(pv::parm_addr(150), addr_before);   // a "parm_" row stays
}

TEST_F(DbResync, TheSelfDescriptionDescribesTheBuild)
{
    int32_t heap = -1, each = -1, plain = -1, runtime = -1;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        if (d.mem_class & MEMC_R)
            runtime = runtime < 0 ? i : runtime;
        else if (d.store_class & STORC_EACH)
            each = each < 0 ? i : each;
        else if (d.store_class & STORC_HEAP)
            heap = heap < 0 ? i : heap;
        else if (d.num_dims == 2)
            plain = plain < 0 ? i : plain;
    }
    ASSERT_GE(heap, 0);
    ASSERT_GE(plain, 0);
    ASSERT_GE(runtime, 0);
    // A heap row that holds its record (no 0x80) keeps its dimensions; one new to the database
    // (element size 0) becomes absent, 1 x 1 x 1; a static row loses a stray 0x80.
    pv::parm_is(heap) = static_cast<uint8_t>(parm_def[heap].elem_type | MC_HEAP);
    pv::parm_dim1(heap) = 7;
    pv::parm_is(plain) = static_cast<uint8_t>(parm_def[plain].elem_type | MC_ABSENT);
    pv::parm_dim1(plain) = 1;
    pv::parm_is(runtime) = 0;
    Db_resync_self_description("R", 0);
    EXPECT_EQ(pv::parm_is(heap), parm_def[heap].elem_type | MC_HEAP);
    EXPECT_EQ(pv::parm_dim1(heap), 7);
    EXPECT_EQ(pv::parm_is(plain), parm_def[plain].elem_type);
    EXPECT_EQ(pv::parm_dim1(plain), dim_kind[parm_def[plain].dim_kind[0]].count);
    EXPECT_EQ(pv::parm_dim2(plain), dim_kind[parm_def[plain].dim_kind[1]].count);
    EXPECT_EQ(pv::parm_is(runtime), parm_def[runtime].elem_type | MC_RUNTIME);
    EXPECT_EQ(pv::parm_esize(plain), parm_def[plain].elem_size);

    pv::parm_is(heap) = static_cast<uint8_t>(parm_def[heap].elem_type | MC_HEAP);
    pv::parm_esize(heap) = 0;
    Db_resync_self_description("R", 0);
    EXPECT_EQ(pv::parm_is(heap), parm_def[heap].elem_type | MC_HEAP | MC_ABSENT);
    EXPECT_EQ(pv::parm_dim1(heap), 1);
    EXPECT_EQ(pv::parm_dim2(heap), 1);
    if (each >= 0) {
        EXPECT_EQ(pv::parm_is(each) & (MC_EACH | MC_HEAP), MC_EACH | MC_HEAP);
    }
}
