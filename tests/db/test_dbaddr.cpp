// Object address texts and the rebuild of the point references from the back-references.
#include "db/dbaddr.h"
#include "db/dbmem.h"
#include "db/startup/dbpointrefs.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

#include <cstring>
#include <memory>
#include <string>

namespace {
using DbAddr = QzDbTest;

std::string Text(int32_t pnum, uint8_t i1, uint8_t i2 = 0, uint8_t i3 = 0, int32_t size = 32)
{
    char text[64];
    std::memset(text, 'x', sizeof text);
    Db_address_text(text, size, pnum, i1, i2, i3);
    return std::string(text, strnlen(text, sizeof text));
}

// Names point p of a value class as used by element (i1, i2, i3) of pnum.
void Set_user(int32_t cls, int32_t p, uint16_t pnum, uint8_t i1, uint8_t i2, uint8_t i3)
{
    switch (cls) {
    case 0:
        pv::raw::boot_anlg_pnum(p - 1) = pnum;
        pv::raw::boot_anlg_dim1(p - 1) = i1;
        pv::raw::boot_anlg_dim2(p - 1) = i2;
        pv::raw::boot_anlg_dim3(p - 1) = i3;
        break;
    case 1:
        pv::raw::boot_digi_pnum(p - 1) = pnum;
        pv::raw::boot_digi_dim1(p - 1) = i1;
        pv::raw::boot_digi_dim2(p - 1) = i2;
        pv::raw::boot_digi_dim3(p - 1) = i3;
        break;
    default:
        pv::raw::boot_octl_pnum(p - 1) = pnum;
        pv::raw::boot_octl_dim1(p - 1) = i1;
        pv::raw::boot_octl_dim2(p - 1) = i2;
        pv::raw::boot_octl_dim3(p - 1) = i3;
        break;
    }
}

// A copy of the whole database memory and working memory, to compare after a call.
struct SNAPSHOT {
    std::unique_ptr<unsigned char[]> memory{new unsigned char[sizeof db_memory]};
    std::unique_ptr<unsigned char[]> work{new unsigned char[DB_WORK_SIZE]};
    SNAPSHOT()
    {
        std::memcpy(memory.get(), &db_memory, sizeof db_memory);
        std::memcpy(work.get(), db_work, DB_WORK_SIZE);
    }
    bool Same() const
    {
        return std::memcmp(memory.get(), &db_memory, sizeof db_memory) == 0 &&
               std::memcmp(work.get(), db_work, DB_WORK_SIZE) == 0;
    }
};
}  // namespace

TEST_F(DbAddr, SuctionGroupTextsNameTheirRack)
{
    pv::refr_sctn_grp_index(1, 2) = 3;   // rack 2, slot 3 holds suction group 3
    EXPECT_EQ(Text(rfsg_name, 3), "RK02SG03");
    pv::refr_sctn_grp_index(1, 2) = 0;
    EXPECT_EQ(Text(rfsg_name, 3), "RK00SG03");
}

TEST_F(DbAddr, TextsByDimensionCodesAndMasks)
{
    pv::refr_sctn_grp_index(0, 1) = 2;
    pv::raw::rfct_subc_index(1, 6) = 4;   // subcooler 4 serves circuit 7 of suction group 2
    struct Case {
        int32_t pnum;
        uint8_t i1, i2, i3;
        const char* text;
    } cases[] = {
        {rfct_case_temp, 2, 7, 3, "RK01SG02CT07CA03"},   // 16 characters: a whole tag
        {rfsc_temp, 4, 0, 0, "RK01SG02CT07"},
        {rfsc_temp, 5, 0, 0, "RK00SG00CT00"},            // a subcooler no circuit names
        {rtc_addr, 4, 0, 0, "AH04RT00"},                 // the definitions' own masks
        {hvac_ct_addr, 12, 0, 0, "AH12CT00"},
        {glob_inside_humidity, 2, 0, 0, "ZZ00RK00AH00HS02"},
        {glob_oab_enable_oi, 8, 0, 0, "ZZ00AB08"},
        {hvht_htrm_status, 1, 2, 3, ""},                 // first dimension without a code
        {refr_num_of_racks, 0, 0, 0, ""},                // no dimension
        {1020, 1, 1, 1, ""},                             // not defined
        {999, 1, 1, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.pnum, c.i1, c.i2, c.i3), c.text) << c.pnum;
}

TEST_F(DbAddr, TextKeepsToItsBuffer)
{
    pv::refr_sctn_grp_index(0, 1) = 2;
    EXPECT_EQ(Text(rfct_case_temp, 2, 7, 3, 9), "RK01SG02");
    EXPECT_EQ(Text(rfct_case_temp, 2, 7, 3, 1), "");
    EXPECT_EQ(Text(glob_inside_humidity, 2, 0, 0, 5), "ZZ00");
    // Three-digit indexes make a longer text; a tag slot keeps its first 16 characters.
    char tag[17 + 4];
    std::memset(tag, 'x', sizeof tag);
    Db_address_text(tag, 17, rfct_case_temp, 200, 200, 200);
    EXPECT_STREQ(tag, "RK00SG200CT200CA");
    EXPECT_EQ(tag[17], 'x');
}

TEST_F(DbAddr, MaskTextTakesOnlyIndexConversions)
{
    struct Case {
        const char* mask;
        uint8_t i1, i2, i3;
        const char* text;
    } cases[] = {
        {"AH%02dRT00", 4, 0, 0, "AH04RT00"},
        {"ZZ%02d-%02d-%02d", 1, 20, 255, "ZZ01-20-255"},
        {"%02d%02d%02d%02d", 1, 2, 3, "010203"},   // a fourth conversion has no index
        // Anything but "%02d" ends the text: the mask is never a format.
        {"AB%s%n%02d", 1, 2, 3, "AB"},
        {"AB%d", 1, 0, 0, "AB"},
        {"AB%2d", 1, 0, 0, "AB"},
        {"AB%%", 1, 0, 0, "AB"},
        {"AB%02x", 1, 0, 0, "AB"},
        {"AB%02", 1, 0, 0, "AB"},
        {"AB%", 1, 0, 0, "AB"},
        {"", 1, 0, 0, ""},
        {nullptr, 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        char text[40];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(Db_mask_text(text, sizeof text, c.mask, c.i1, c.i2, c.i3), text);
        EXPECT_STREQ(text, c.text) << (c.mask ? c.mask : "null");
    }
    char small[6];
    std::memset(small, 'x', sizeof small);
    Db_mask_text(small, 5, "ZZ00RK00AH00HS%02d", 2, 0, 0);
    EXPECT_STREQ(small, "ZZ00");
    EXPECT_EQ(small[5], 'x');
}

TEST_F(DbAddr, RebuildWritesForwardReferencesAndTravellingValues)
{
    Set_user(0, 7, rfct_case_temp, 2, 3, 4);
    pv::raw::boot_data_7161(6) = 11;
    pv::raw::boot_data_7162(6) = 12;
    pv::raw::boot_data_7173(6) = 13;
    pv::raw::boot_data_7174(6) = 14;
    Set_user(0, 8, rfct_door_position, 1, 1, 1);
    pv::raw::boot_data_7177(7) = 15;
    Set_user(1, 5, rfct_box_door, 5, 40, 15);
    pv::raw::boot_data_7176(4) = 16;
    Set_user(2, 3, rf59_addr, 1, 2, 3);
    pv::raw::boot_data_1455(2) = 1;
    pv::raw::boot_data_1456(2) = 0;
    Set_user(1, 9, rfct_mon_defr_oi, 2, 5, 0);   // two dimensions: the third index is not used

    Db_rebuild_point_refs(0);
    EXPECT_EQ(pv::rfct_case_temp(1, 2, 3), 7);
    EXPECT_EQ(pv::almr_hi_case_temp(1, 2, 3), 11);
    EXPECT_EQ(pv::almr_lo_case_temp(1, 2, 3), 12);
    EXPECT_EQ(pv::almr_lo_case_dual(1, 2, 3), 13);
    EXPECT_EQ(pv::almr_hi_case_dual(1, 2, 3), 14);
    EXPECT_EQ(pv::rfct_door_position(0, 0, 0), 8);
    EXPECT_EQ(pv::almr_box_door_position(0, 0, 0), 15);
    EXPECT_EQ(pv::rfct_box_door(4, 39, 14), 5);
    EXPECT_EQ(pv::almr_box_door_open(4, 39, 14), 16);
    EXPECT_EQ(pv::rf59_addr(0, 1, 2), 3);
    EXPECT_EQ(pv::rf59_monitor_disc_b_enable(0, 1, 2), 1);
    EXPECT_EQ(pv::rf59_monitor_disc_c_enable(0, 1, 2), 0);
    EXPECT_EQ(pv::rfct_mon_defr_oi(1, 4), 9);
    // A value that never travelled is carried as "nothing" (65535: no alarm slot).
    Set_user(0, 10, rfct_case_temp, 3, 3, 3);
    Db_rebuild_point_refs(0);
    EXPECT_EQ(pv::rfct_case_temp(2, 2, 2), 10);
    EXPECT_EQ(pv::almr_hi_case_temp(2, 2, 2), 65535);
}

TEST_F(DbAddr, RebuildIgnoresReferencesItCannotPlace)
{
    Set_user(0, 1, 1020, 1, 1, 1);                // a number this build does not define
    Set_user(0, 2, rfct_case_temp, 6, 1, 1);      // suction group 6 does not exist
    Set_user(0, 3, rfct_case_temp, 5, 41, 1);
    Set_user(0, 4, rfct_case_temp, 1, 1, 0);      // an index missing
    Set_user(0, 5, rfct_box_door, 1, 1, 1);       // a digital assignment named by an analog point
    Set_user(0, 6, rfsg_name, 1, 0, 0);           // no point assignment
    Set_user(2, 7, rfct_case_temp, 255, 255, 255);
    const SNAPSHOT before;
    Db_rebuild_point_refs(0);
    EXPECT_TRUE(before.Same());
}

TEST_F(DbAddr, RebuildWithTagsMarksUnusedSlotsAndWritesTags)
{
    pv::refr_sctn_grp_index(0, 1) = 2;
    // SI slot 7: used by a case sensor, no address yet.  Slot 8: no address and no user.
    // Slot 9: an address but no user.  Slot 10: free.
    Set_user(0, 7, rfct_case_temp, 2, 7, 3);
    pv::raw::dbsy_anlg_si_bdpt_num(6) = 0;
    pv::raw::dbsy_anlg_si_bdpt_num(7) = 0;
    std::strcpy(pv::dbsy_anlg_si_bdpt_tag(7), "OLD");
    pv::raw::dbsy_anlg_si_bdpt_num(8) = 512;
    std::strcpy(pv::dbsy_anlg_si_bdpt_tag(8), "OLD");
    std::strcpy(pv::dbsy_anlg_si_bdpt_tag(9), "OLD");
    // Node kind RT, node slot 2: used by an HVAC unit through the definition's mask.
    Set_user(2, 2, rtc_addr, 6, 0, 0);
    pv::raw::dbsy_octl_rt_bdpt_num(1) = 12;

    Db_rebuild_point_refs(1);
    EXPECT_STREQ(pv::dbsy_anlg_si_bdpt_tag(6), "RK01SG02CT07CA03");
    EXPECT_EQ(pv::dbsy_anlg_si_bdpt_num(6), 0);
    EXPECT_EQ(pv::dbsy_anlg_si_bdpt_num(7), 65500);   // marked not present: the point is freed,
    EXPECT_STREQ(pv::dbsy_anlg_si_bdpt_tag(7), "");   // its own settings back to their defaults
    EXPECT_STREQ(pv::dbsy_anlg_si_bdpt_tag(8), "");   // no user: an empty tag
    EXPECT_STREQ(pv::dbsy_anlg_si_bdpt_tag(9), "OLD");
    EXPECT_STREQ(pv::dbsy_octl_rt_bdpt_tag(1), "AH06RT00");
    EXPECT_EQ(pv::rtc_addr(5), 2);
}
