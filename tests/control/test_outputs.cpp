// Output writers: a point held by hand keeps its value; every addressing form reaches the point.
#include "control/common/outputs.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

namespace {
// Relay slot 12 drives compressor 2 of suction group 1; analog output slot 7 is its speed.
constexpr int RELAY = 12;
constexpr int SPEED = 7;

// Holds one relay and one analog output, both assigned to compressor 2 of suction group 1. The pv
// accessors count from 0 and the Db_ and Put_ calls from 1, so slot 12 is index 11 here and the
// compressor is (0, 1).
class Outputs : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        pv::raw::dbsy_digi_ro_bdpt_num(RELAY - 1) = 0x0105;
        pv::rfcp_outp(0, 1) = RELAY;
        pv::raw::dbsy_anlg_vo_bdpt_num(SPEED - 1) = 0x0203;
        pv::rfcp_inv_speed(0, 1) = SPEED;
    }
    static int Relay() { return pv::digi_current_value(RELAY - 1); }
    static int Relay_status() { return pv::digi_override_status(RELAY - 1); }
    static float Speed() { return Db_getfval(anlg_current_value, DB_IDX_POINT, SPEED); }
};
}

TEST_F(Outputs, ValueWritersRespectManualStatuses)
{
    struct Case {
        int status;
        bool written;
    };
    // Statuses 0, 1 and 3 let a value through; 2, 4 and 5 keep the old one. Both writers must
    // agree on this.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, true},
                         Case{4, false}, Case{5, false}}) {
        SCOPED_TRACE(c.status);
        // Start from 0 in each round, or the 1 written in an earlier round would pass for a new
        // write.
        pv::digi_current_value(RELAY - 1) = 0;
        pv::raw::digi_override_status(RELAY - 1) = static_cast<uint8_t>(c.status);
        Put_digi_point_value(1, rfcp_outp, 1, 2);
        EXPECT_EQ(Relay(), c.written ? 1 : 0);

        Db_putfval(10.0, anlg_current_value, DB_IDX_POINT, SPEED);
        pv::raw::anlg_override_status(SPEED - 1) = static_cast<uint8_t>(c.status);
        Put_anlg_point_value(55.5f, rfcp_inv_speed, 1, 2);
        EXPECT_FLOAT_EQ(Speed(), c.written ? 55.5f : 10.0f);
    }
}

TEST_F(Outputs, OverrideStatusWriterLeavesOnlyForcedPoints)
{
    for (int from = 0; from <= 5; ++from) {
        SCOPED_TRACE(from);
        pv::raw::digi_override_status(RELAY - 1) = static_cast<uint8_t>(from);
        Put_digi_override_status(0, rfcp_outp, 1, 2);
        // A status of 4 or 5 survives the write of 0, while 1 to 3 are replaced: from 3 the result
        // is 0, from 4 it stays 4.
        EXPECT_EQ(Relay_status(), from >= 4 ? from : 0);
    }
}

TEST_F(Outputs, EveryAddressingFormReachesThePoint)
{
    // The vector carries the same 1-based group and compressor, placed by dimension; the other
    // entries stay 0.
    DIMS_VECTOR v = {};
    v[DK_SG] = 1;
    v[DK_CP] = 2;
    Put_digi_point_value(1, rfcp_outp, DB_IDX_VECTOR, v);
    EXPECT_EQ(Relay(), 1);
    // Writing 0 over the 1 just stored shows that the direct slot address reaches the same relay.
    Put_digi_point_value(0, DB_IDX_POINT, RELAY);
    EXPECT_EQ(Relay(), 0);
    Put_digi_override_status(3, DB_IDX_POINT, RELAY);
    EXPECT_EQ(Relay_status(), 3);
}

TEST_F(Outputs, UnassignedPointChangesNothing)
{
    // Compressor 3 has no relay assigned.
    const auto before = pv::digi_current_value(0);
    Put_digi_point_value(1, rfcp_outp, 1, 3);
    Put_digi_override_status(2, rfcp_outp, 1, 3);
    Put_anlg_point_value(30.0f, rfcp_inv_speed, 1, 3);
    // Index 0 is the first slot of each table, which SetUp leaves unassigned: it uses slots 12 and
    // 7.
    EXPECT_EQ(pv::digi_current_value(0), before);
    EXPECT_EQ(pv::digi_override_status(0), 0);
    EXPECT_EQ(pv::anlg_current_value(0), 0);
}
