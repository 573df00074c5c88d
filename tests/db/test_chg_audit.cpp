// The change action of the audit trail's ring: the write position, the wrap flag, the end mark,
// the newest record number and the audit screen's remembered entry.
#include <cstring>

#include "db/changes/chg_audit.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

namespace {
// At namespace scope because the callback is a lambda without captures; SetUp sets it back to zero
// for each test.
int32_t ring_changes = 0;

class ChgAudit : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        ring_changes = 0;
        Chg_audit_set_ring_written([] { ++ring_changes; });
    }
    static int32_t Write(int32_t b, uint8_t first, uint16_t number)
    {
        // A first byte of 0 makes a head block, whose record number follows high byte first; the
        // remaining bytes are zero.
        uint8_t block[AUDIT_BLOCK_SIZE] = {first, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)};
        return Db_puta(block, audt_blocks, b);
    }
};
}  // namespace

TEST_F(ChgAudit, EveryBlockMovesTheWritePositionAndClearsTheEndMark)
{
    // Block 2 is filled with nonzero bytes first, so finding it empty later proves that writing
    // block 1 put the end mark there. Puts count blocks from 1, the pv accessors from 0.
    std::memset(pv::raw::audt_blocks(1), 0x55, AUDIT_BLOCK_SIZE);
    ASSERT_EQ(Write(1, 0, 7), DB_AOK);   // a head block
    EXPECT_EQ(pv::audt_next_bnum(), 2);
    EXPECT_TRUE(Audit_is_empty(pv::audt_blocks(1)));
    EXPECT_EQ(pv::audu_final_anum(0), 7);
    EXPECT_EQ(ring_changes, 1);
    // The block carries 9 where a head has its number, yet 7 must remain, since the first byte is
    // not 0.
    ASSERT_EQ(Write(2, 'x', 9), DB_AOK);   // a text block leaves the number alone
    EXPECT_EQ(pv::audu_final_anum(0), 7);
    EXPECT_EQ(pv::audt_is_wrapped(), 0);
    // Block 3000 wraps to block 1.
    ASSERT_EQ(Write(3000, 0, 8), DB_AOK);
    EXPECT_EQ(pv::audt_next_bnum(), 1);
    EXPECT_EQ(pv::audt_is_wrapped(), 1);
    EXPECT_TRUE(Audit_is_empty(pv::audt_blocks(0)));
}

TEST_F(ChgAudit, TheRememberedEntryIsForgottenWhenItsBlockIsWritten)
{
    // Writing block 10 also puts the end mark in block 11, so a remembered view of either is
    // dropped; blocks 9 and 12 are untouched and keep theirs.
    const struct {
        int32_t view;
        bool kept;
    } cases[] = {{10, false}, {11, false}, {12, true}, {9, true}};
    for (const auto& c : cases) {
        ASSERT_EQ(Db_putval(c.view, audt_view_bnum), DB_AOK);
        ASSERT_EQ(Db_putval(1, audt_view_top), DB_AOK);
        ASSERT_EQ(Write(10, 'x', 0), DB_AOK);
        EXPECT_EQ(pv::audt_view_bnum(), c.kept ? c.view : 0) << c.view;
        EXPECT_EQ(pv::audt_view_top(), c.kept ? 1 : 0) << c.view;
    }
}

TEST_F(ChgAudit, RecordNumbersRunFrom1To65535AndStartAgainAt1)
{
    EXPECT_EQ(Audit_next_record_number(0), 1);
    EXPECT_EQ(Audit_next_record_number(1), 2);
    EXPECT_EQ(Audit_next_record_number(65534), 65535);
    // The number after 65535 is 1, so 0 is skipped.
    EXPECT_EQ(Audit_next_record_number(65535), 1);
    uint8_t head[AUDIT_BLOCK_SIZE];
    Audit_make_head(head, 0x1234, 3, 5, 2);
    EXPECT_TRUE(Audit_is_head(head));
    EXPECT_EQ(head[AUDIT_HEAD_NUMBER], 0x12);
    EXPECT_EQ(head[AUDIT_HEAD_NUMBER + 1], 0x34);
    EXPECT_EQ(head[AUDIT_HEAD_LEVEL], 3);
    EXPECT_EQ(head[AUDIT_HEAD_ACCOUNT], 5);
    EXPECT_EQ(head[AUDIT_HEAD_ORIGIN], 2);
    EXPECT_EQ(head[AUDIT_HEAD_YEAR], pv::syst_current_year() % 100);
}
