// The leading extent of a heap row's working values, for rows of one, two and three dimensions
// and for defaults of one repeated byte and of mixed bytes: the box reaches exactly to the last
// non-default element in each dimension.
#include <cstring>
#include <vector>

#include "db/dbheap.h"
#include "db_gen/pv.h"
#include "tests/db/store_support.h"

namespace {
class HeapExtent : public StoreTest {};

std::vector<uint16_t> Extent(int32_t pnum, bool* all)
{
    uint16_t box[3] = {0, 0, 0};
    *all = Db_row_is_default(box, 0, Db_parm_index(pnum));
    return {box[0], box[1], box[2]};
}
}  // namespace

TEST_F(HeapExtent, TheBoxEndsAtTheLastNonDefaultElementOfEachDimension)
{
    bool all = false;
    // One dimension of 11-byte records (default all zero).
    EXPECT_EQ(Extent(audt_blocks, &all), (std::vector<uint16_t>{1, 1, 1}));
    EXPECT_TRUE(all);
    pv::raw::audt_blocks(400)[10] = 1;
    pv::raw::audt_blocks(17)[0] = 2;
    EXPECT_EQ(Extent(audt_blocks, &all), (std::vector<uint16_t>{401, 1, 1}));
    EXPECT_FALSE(all);
    // Two dimensions: the second reaches its furthest element in any row.
    pv::raw::rtc_init_sched(0, 11)[3] = 1;
    pv::raw::rtc_init_sched(1, 3)[0] = 1;
    EXPECT_EQ(Extent(rtc_init_sched, &all), (std::vector<uint16_t>{2, 12, 1}));
    // Three dimensions of bytes.
    pv::raw::rfct_case_temp(3, 5, 1) = 9;
    pv::raw::rfct_case_temp(2, 20, 5) = 9;
    EXPECT_EQ(Extent(rfct_case_temp, &all), (std::vector<uint16_t>{4, 21, 6}));
    // A default of one repeated byte other than zero.
    EXPECT_EQ(Extent(almg_gn_action, &all), (std::vector<uint16_t>{1, 1, 1}));
    EXPECT_TRUE(all);
    pv::raw::almg_gn_action(2, 9) = 0;
    EXPECT_EQ(Extent(almg_gn_action, &all), (std::vector<uint16_t>{3, 10, 1}));
    // A default of mixed bytes (3000 = b8 0b): a changed high byte alone counts.
    EXPECT_EQ(Extent(rfct_leak_horn_cutin, &all), (std::vector<uint16_t>{1, 1, 1}));
    EXPECT_TRUE(all);
    pv::raw::rfct_leak_horn_cutin(3, 11) = 3000 + 256;
    EXPECT_EQ(Extent(rfct_leak_horn_cutin, &all), (std::vector<uint16_t>{4, 12, 1}));
    EXPECT_FALSE(all);
}
