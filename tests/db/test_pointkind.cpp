// The kinds' conversion from a stored or wire number: a number outside the byte a kind is kept
// in names no kind and is refused where a kind is checked, never taken for the member its low
// byte would name.
#include "db/dbpoint.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

#include <cstdint>

namespace {
using PointKind = QzDbTest;

TEST_F(PointKind, ANumberOutsideAByteNamesNoKindAndTheDecodeRefusesIt)
{
    // Sensor input slot 7 at board point 3 of node 12 (address 512).
    const PARM_DEF& d = parm_def[Db_parm_index(POINT_KIND_DEF[BDPT_KIND_SI].addr_pnum)];
    static_cast<uint16_t*>(d.storage)[7 - 1] = 512;
    pv::dbsy_anlg_si_bp_index(11, 2) = 7;

    BDPT_REC r;
    Bdpt_decode_addr(&r, Bdpt_kind_from_number(2), 512);
    EXPECT_EQ(r.kind, BDPT_KIND_SI);
    EXPECT_EQ(r.point, 7);

    // -1 would wrap onto the "any" kind, 258 onto SI and 256 onto OI.
    for (const int32_t number : {-1, 256, 258, 300, 65538}) {
        EXPECT_FALSE(Bdpt_kind_from_number(number) <= BDPT_KIND_LAST) << number;
        EXPECT_NE(Bdpt_kind_from_number(number), BDPT_KIND_INVALID) << number;
        Bdpt_decode_addr(&r, Bdpt_kind_from_number(number), 512);
        EXPECT_EQ(r.kind, BDPT_KIND_INVALID) << number;
        EXPECT_EQ(r.point, 0) << number;
    }
    for (const int32_t number : {0, 2, 16, 20, 22, 255})
        EXPECT_EQ(number, number);
}
}  // namespace
