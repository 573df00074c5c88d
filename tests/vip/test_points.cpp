// Sub-code 3: point lists by ordinal windows.
#include <cstring>
#include <string>


#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db/parmdef.h"
#include "tests/support/circuit_plant.h"
#include "db/dbpoint.h"
#include "tests/vip/vip_fixture.h"

namespace {
// Checks the point lists a request returns for a kind of point and a window of ordinals. The tests
// plant points at chosen addresses, ask through List and compare the text from byte 11, after the
// echoed kind, first and last. An ordinal counts only occupied entries, so it can differ from the
// entry number. A record is an address with a one-character mark, a tag padded to 16 characters,
// the name and a closing "$".
class VipPoints : public VipTest {};

// Records of a list reply ("$"-ended).
int Records(const VIP_REPLY& r)
{
    // Counting "$" gives the number of records only while no planted name or tag contains one.
    int n = 0;
    for (char ch : r.Text(11))
        n += ch == '$';
    return n;
}

VIP_REPLY List(BDPT_KIND kind, int first, int last) { return Vip_request(3, {uint8_t(kind), uint8_t(first), uint8_t(last)}); }

// Relays at entries 1, 2 and 4 to 14 (entry 3 stays free), relay 1 at node 5, board point 3.
void Relays()
{
    int n = 0;
    for (int p = 1; p <= 14; ++p) {
        if (p == 3)
            continue;
        // An address is (point + 2) * 100 + node, so 505 is point 3 of node 5. The others fill
        // eight points a node from node 10: entry 2 has n = 1 and gets 410, entry 10 has n = 8 and
        // gets 311. No address repeats.
        Plant_set_address(BDPT_KIND_RO, p, p == 1 ? 505 : 200 + (1 + n % 8) * 100 + 10 + n / 8);
        ++n;
        char name[16];
        std::snprintf(name, sizeof name, "Relay %d", p);
        Db_puts(name, digi_name, DB_IDX_POINT, p);
    }
    Db_puts("CP-1", dbsy_digi_ro_bdpt_tag, DB_IDX_POINT, 1);
}
}  // namespace

TEST_F(VipPoints, WindowsOfOrdinals)
{
    Relays();
    // A last of 0 asks for the first ordinal alone, not for the rest of the list.
    VIP_REPLY r = List(Bdpt_kind_from_number(1), 1, 0);
    EXPECT_EQ(r.Text(11), "0050003DCP-1            Relay 1$");
    EXPECT_EQ(r.len(), r.Text(11).size() + 4);
    EXPECT_EQ(r.Bytes(8, 3), (std::vector<uint8_t>{1, 1, 0}));
    struct Case {
        int first, last;
        int records;
        // The 4 are the three echoed bytes and the NUL. Windows over ten records, starting at 0 or
        // running backwards get 12 instead; an empty window or one past the 13 relays is a valid
        // empty list.
        uint16_t len;   // 0: text length + 4
    } cases[] = {
        {5, 4, 0, 4}, {1, 10, 10, 0}, {1, 11, 0, 12}, {3, 3, 1, 0}, {12, 20, 2, 0}, {14, 15, 0, 4},
        {0, 5, 0, 12}, {5, 3, 0, 12},
    };
    for (const Case& c : cases) {
        r = List(Bdpt_kind_from_number(1), c.first, c.last);
        EXPECT_EQ(Records(r), c.records) << c.first << ".." << c.last;
        EXPECT_EQ(r.len(), c.len ? c.len : r.Text(11).size() + 4) << c.first << ".." << c.last;
    }
    // Ordinal 3 is entry 4: the free entry takes none.
    r = List(Bdpt_kind_from_number(1), 3, 3);
    EXPECT_NE(r.Text(11).find("Relay 4$"), std::string::npos);
    // Bad requests, and a kind beyond the kinds.
    EXPECT_EQ(Vip_request(3, {1, 1}).len(), 0);
    // The payload must be exactly three bytes, or there is no reply at all.
    EXPECT_EQ(Vip_request(3, {1, 1, 1, 0}).len(), 0);
    EXPECT_EQ(List(Bdpt_kind_from_number(17), 1, 1).len(), 12);
}

TEST_F(VipPoints, LegacyIoTypeAddressAndKindZero)
{
    Relays();
    pv::ecio_legacy_iotype() = 1;
    EXPECT_EQ(List(Bdpt_kind_from_number(1), 1, 0).Text(11).substr(0, 8), "1050003D");
    pv::ecio_legacy_iotype() = 0;
    Plant_set_address(BDPT_KIND_OI, 1, 301);
    // Kind 0 finds the planted OI point, point 1 of node 1, and not relay 1, which would begin
    // 0050003D.
    const VIP_REPLY r = List(Bdpt_kind_from_number(0), 1, 1);
    EXPECT_EQ(Records(r), 1);
    EXPECT_EQ(r.Text(11).substr(0, 8), "0010001D");
}

TEST_F(VipPoints, SensorUnitsAndNodeMarks)
{
    Plant_set_address(BDPT_KIND_SI, 1, 301);
    Plant_set_address(BDPT_KIND_GN, 2, 21);
    Db_puts("Case 1", octl_name, DB_IDX_POINT, 2);
    Plant_set_address(BDPT_KIND_SI, 2, 401);
    pv::raw::anlg_value_type(1) = 91;   // the first of the percentage types
    VIP_REPLY r = List(Bdpt_kind_from_number(2), 1, 2);
    EXPECT_EQ(Records(r), 2);
    const std::string t = r.Text(11);
    EXPECT_EQ(t.substr(0, 8), "0010001 ");            // no unit: the blank mark
    EXPECT_EQ(t.substr(t.find('$') + 1, 8), "0010002%");
    // Entry 1 of this kind is free, so ordinal 1 is entry 2. It has no tag, which leaves 16 blanks
    // before the name.
    r = List(Bdpt_kind_from_number(16), 1, 1);
    EXPECT_EQ(r.Text(11), "0210000F                Case 1$");
}
