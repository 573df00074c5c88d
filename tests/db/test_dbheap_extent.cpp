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
    // One dimension of 8-byte records (default all zero).
    EXPECT_EQ(Extent(dbsy_point_list, &all), (std::vector<uint16_t>{1, 1, 1}));
    EXPECT_TRUE(all);
    pv::raw::dbsy_point_list(400)[7] = 1;
    pv::raw::dbsy_point_list(17)[0] = 2;
    EXPECT_EQ(Extent(dbsy_point_list, &all), (std::vector<uint16_t>{401, 1, 1}));
    EXPECT_FALSE(all);
    // Two dimensions: the second reaches its furthest element in any row.
    pv::raw::dbsy_point_info(0, 254)[3] = 1;
    pv::raw::dbsy_point_info(1, 3)[0] = 1;
    EXPECT_EQ(Extent(dbsy_point_info, &all), (std::vector<uint16_t>{2, 255, 1}));
    // Three dimensions of bytes.
    pv::raw::dbsy_rco_bp_index(7, 2, 5) = 9;
    pv::raw::dbsy_rco_bp_index(3, 6, 1) = 9;
    EXPECT_EQ(Extent(dbsy_rco_bp_index, &all), (std::vector<uint16_t>{8, 7, 6}));
    // A default of one repeated byte other than zero.
    EXPECT_EQ(Extent(dbsy_nclass_ntype, &all), (std::vector<uint16_t>{1, 1, 1}));
    EXPECT_TRUE(all);
    pv::raw::dbsy_nclass_ntype(2, 9) = 4;
    EXPECT_EQ(Extent(dbsy_nclass_ntype, &all), (std::vector<uint16_t>{3, 10, 1}));
    // A default of mixed bytes (3000 = b8 0b): a changed high byte alone counts.
    EXPECT_EQ(Extent(rfct_leak_horn_cutin, &all), (std::vector<uint16_t>{1, 1, 1}));
    EXPECT_TRUE(all);
    pv::raw::rfct_leak_horn_cutin(3, 11) = 3000 + 256;
    EXPECT_EQ(Extent(rfct_leak_horn_cutin, &all), (std::vector<uint16_t>{4, 12, 1}));
    EXPECT_FALSE(all);
}
