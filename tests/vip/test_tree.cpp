// Sub-codes 2, 20 and 27: kind counts, the object tree page by page and the site summary; the
// circuit and zone names.
#include <cstring>
#include <string>

#include "db/dbpoint.h"
#include "nodes/devslot.h"
#include "tests/support/circuit_plant.h"
#include "tests/vip/vip_fixture.h"
#include "vip/vipnames.h"

namespace {
class VipTree : public VipTest {};

// Zero-fills the whole field first, so no old text remains behind a shorter one. A text as long as
// the field, such as the two-byte rack id "A1", leaves no terminator.
void Set_text(char* dst, size_t size, const char* text)
{
    std::memset(dst, 0, size);
    std::memcpy(dst, text, strnlen(text, size));
}

// One rack (id "A1") with suction group 1 ("Low Temp") of `circuits` circuits, fixture Meat Box.
void One_rack(int circuits)
{
    pv::refr_num_of_racks() = 1;
    pv::refr_rack_exists(0) = 1;
    Set_text(pv::refr_racks_id(0), 2, "A1");
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = 1;
    pv::rfsg_sctn_grps_id(0) = 0;
    Set_text(pv::rfsg_name(0), 16, "Low Temp");
    pv::rfct_num_of_circuits(0) = static_cast<uint8_t>(circuits);
    for (int c = 0; c < circuits; ++c) {
        pv::raw::rfct_type(0, c) = RFCT_TYPE_OWN_SENSORS;
        pv::raw::rfct_fixture_name_num(0, c) = 0;
    }
}

// The entries of a tree page ("$"-ended fields, three an entry).
int Entries(const VIP_REPLY& r)
{
    const std::string t = r.Text(10);
    int fields = 0;
    for (char ch : t)
        fields += ch == '$';
    return fields / 3;
}

// The second payload byte is an arbitrary mark that the reply must carry back in byte 9.
VIP_REPLY Page(int page) { return Vip_request(20, {static_cast<uint8_t>(page), 0x33}); }
}  // namespace

TEST_F(VipTree, KindCountsAndNames)
{
    for (int p = 1; p <= 3; ++p)
        Plant_set_address(BDPT_KIND_RO, p, Plant_next_address(BDPT_KIND_RO));
    for (int p = 1; p <= 2; ++p)
        Plant_set_address(BDPT_KIND_SI, p, Plant_next_address(BDPT_KIND_SI));
    Plant_set_address(BDPT_KIND_GN, 1, 21);
    const VIP_REPLY r = Vip_request(2, {});
    EXPECT_EQ(r.b[8], 17);
    // Counts are indexed by kind number: 1 for RO, 2 for SI and 16 for GN, hence 17 places with
    // kind 0 included.
    std::vector<uint8_t> counts(17, 0);
    counts[1] = 3;
    counts[2] = 2;
    counts[16] = 1;
    EXPECT_EQ(r.Bytes(9, 17), counts);
    EXPECT_EQ(r.Bytes(26, 3), (std::vector<uint8_t>{0, 0, 0}));
    const std::string names = r.Text(29);
    EXPECT_EQ(names.substr(0, 28), "On/Off Inputs$Relay Outputs$");
    EXPECT_EQ(names.substr(names.size() - 19), "Generic Controller$");
    EXPECT_EQ(r.len(), 256);
    // The length runs from byte 8: the count byte, 17 counts, three zeros and the terminator make
    // 22, so 234 characters of names give 256.
    EXPECT_EQ(r.len(), names.size() + 22);
}

TEST_F(VipTree, ObjectTreePagesRunThroughTheRanges)
{
    One_rack(13);
    pv::hvac_num_of_ahu() = 2;
    Set_text(pv::raw::hvac_unit_name(0), 16, "Sales Floor");
    VIP_REPLY r = Page(1);
    EXPECT_EQ(r.Text(10), "ZZ00$All$ $RK01$Rack$Rack A1$RK01SG01$Suction Group$Low Temp$");
    // Here the length equals the frame offset where the text ends: eight header bytes, the page,
    // the echoed byte and the text, without its terminator.
    EXPECT_EQ(r.len(), r.Text(10).size() + 10);
    EXPECT_EQ(r.b[8], 1);
    EXPECT_EQ(r.b[9], 0x33);
    EXPECT_EQ(Page(2).Text(10), "RK00$All Racks$ $");
    EXPECT_EQ(Entries(Page(3)), 8);
    r = Page(4);
    // A page takes 12 circuits, so 13 of them fill page 4 and leave circuit 13 alone on page 5.
    EXPECT_EQ(Entries(r), 12);
    EXPECT_EQ(r.Text(10).substr(0, 35), "RK01SG01CT01$Circuit$Meat Box A1A1$");
    r = Page(5);
    EXPECT_EQ(r.Text(10), "RK01SG01CT13$Circuit$Meat Box A1A13$");
    r = Page(6);
    EXPECT_EQ(r.Text(10), "AH01$HVAC$Sales Floor$AH02$HVAC$$");
    // Past the last object, and for page 0 below, the payload is a single 0 in place of the page
    // number.
    r = Page(7);
    EXPECT_EQ(r.b[8], 0);
    EXPECT_EQ(r.len(), 1);
    r = Page(0);
    EXPECT_EQ(r.b[8], 0);
    EXPECT_EQ(r.len(), 1);
}

TEST_F(VipTree, EmptyPlantEndsAfterTheFixedPages)
{
    pv::refr_num_of_racks() = 0;
    const VIP_REPLY r = Page(4);
    EXPECT_EQ(r.b[8], 0);
    EXPECT_EQ(r.len(), 1);
}

TEST_F(VipTree, BreakersNameTheirZones)
{
    pv::refr_num_of_racks() = 0;
    pv::lite_num_of_zones() = 0;
    pv::lite_num_of_panels() = 1;
    pv::lite_zone_name_type(0) = 2;   // "Neon"
    // The zone sits above the three low bits: 0x0F >> 3 is 1. The next two values give zones 0 and
    // 31, and both print as LZXX with the name none.
    pv::raw::lite_dererezid_zone(0, 0) = 0x0F;       // zone 1, low bits set
    pv::raw::lite_dererezid_zone(0, 1) = 7;          // below 8: no zone
    pv::raw::lite_dererezid_zone(0, 2) = 31 << 3;    // zone 31 does not exist
    const VIP_REPLY r = Page(4);
    const std::string t = r.Text(10);
    EXPECT_EQ(t.substr(0, 81), "LZ01LP01CB01$Lighting$Neon$LZXXLP01CB02$Lighting$none$LZXXLP01CB03$Lighting$none$");
    EXPECT_EQ(Entries(r), 12);
    // The panel has 42 breakers at 12 a page: pages 4 to 6 hold 36 and page 7 the last 6.
    EXPECT_EQ(Entries(Page(7)), 6);   // breakers 37 to 42
    EXPECT_EQ(Page(8).len(), 1);
}

TEST_F(VipTree, CircuitNames)
{
    One_rack(3);
    char name[64];
    // A subcooler: the phrase and its subcooler index.
    pv::raw::rfct_type(0, 0) = RFCT_TYPE_SUBCOOLER;
    pv::raw::rfct_subc_index(0, 0) = 2;
    EXPECT_STREQ(Vip_circuit_name(name, sizeof name, 1, 1, 1), "Subcooler A1A2");
    // A user-defined fixture name takes the edited name.
    pv::raw::rfct_fixture_name_num(0, 1) = 13;
    Set_text(pv::raw::rfct_edited_name(0, 1), 10, "Endcap");
    EXPECT_STREQ(Vip_circuit_name(name, sizeof name, 1, 1, 2), "Endcap A1A2");
    // A generic-node circuit: the description alone, else the name and its mark.
    pv::raw::rfct_type(0, 2) = RFCT_TYPE_GENERIC;
    // The circuit refers to its node by position 4, so the node's own data sits at index 3.
    pv::raw::rfgn_addr(0, 2, 0) = 4;
    Set_text(pv::raw::octl_name(3), 16, "Case 9");
    EXPECT_STREQ(Vip_circuit_name(name, sizeof name, 1, 1, 3), "Case 9?");
    // Until the node has a device slot its mark is a question mark; with slot 2 it becomes the
    // letter a.
    Dev_slot_define(2, "QZC900_010x", 1, 1);
    pv::raw::octl_generic_file_idx(3) = 2;
    EXPECT_STREQ(Vip_circuit_name(name, sizeof name, 1, 1, 3), "Case 9a");
    Set_text(pv::raw::octl_description(3, 0), 16, "Dairy wall");
    EXPECT_STREQ(Vip_circuit_name(name, sizeof name, 1, 1, 3), "Dairy wall");
    EXPECT_STREQ(Vip_circuit_name_by_sg(name, sizeof name, 1, 3), "Dairy wall");
    // Suction group 4 is not on the rack built here, so the error text stands in for a name.
    EXPECT_STREQ(Vip_circuit_name_by_sg(name, sizeof name, 4, 1), "n error");
}

TEST_F(VipTree, SiteSummary)
{
    One_rack(13);
    pv::hvac_num_of_ahu() = 2;
    pv::alog_count() = 3;
    pv::alog_cursor() = 3;
    // Index 2 is the third and newest entry, hence cursor 3, and the one active alarm of three:
    // 001, 003, 003.
    pv::raw::alog_status(2) = 1;
    pv::rfsg_algo_reference(0) = -205;   // -20.5
    pv::rfcd_target_dsch_psi_sp(0) = 30000;   // 3000.0: beyond the four-digit field
    VIP_REPLY r = Vip_request(27, {1, 0});
    const std::string t = r.Text(10);
    // Each of the 24 suction groups takes two digits, 48 characters together: 13 circuits in the
    // first, none in the rest.
    std::string want = "13" + std::string(46, '0');   // suction groups 1 to 5 and 19 more
    want += "02" + std::string(22, '0');              // the twelve counts
    want += "001003003";                              // active alarms, cursor, count
    want += "01" + std::string(18, '0');
    // After the 1 come four-character fields: -205 keeps its sign within that width, and 30000 is
    // held at 9999.
    want += "RK01$Rck$Rack A1$RK01SG01$Suct$Low Temp$1-205000099990000$";
    EXPECT_EQ(t, want);
    EXPECT_EQ(r.len(), t.size() + 10);
    r = Vip_request(27, {2, 0});
    EXPECT_EQ(r.b[8], 0);
    EXPECT_EQ(r.len(), 1);
}
