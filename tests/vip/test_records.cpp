// Sub-codes 13, 28-30 and 35-37: the refrigeration structure and pressures, and the one-line
// records of circuits, HVAC units and lighting zones.
#include <cstring>
#include <string>

#include "control/hvac/hvac_state.h"
#include "db/dbpoint.h"
#include "mmi_gen/mmi_ids.h"
#include "tests/support/circuit_plant.h"
#include "tests/vip/vip_fixture.h"
#include "vip/vipcommon.h"
#include "vip/vipnames.h"
#include "vip/viprecords.h"

namespace {
// Checks the refrigeration structure reply and the text records of circuits, HVAC units and
// lighting zones. The Circuit, Hvac and Zone helpers call the record builders directly, and the
// tests compare fixed columns of their text. The same records are then requested through the
// sub-codes for one record and for a run of records, and must match what the builder gives.
// Planted state carries on within a test, so later expectations rest on earlier assignments.
// Builder arguments count from 0, while several stored links, such as group and node numbers,
// count from 1.
class VipRecords : public VipTest {
protected:
    static std::string Circuit(int sg, int ct, int ca = 0)
    {
        // The record is built in this local buffer, and returning a std::string copies it before
        // the buffer is gone.
        char out[600];
        return Vip_circuit_record(out, sizeof out, sg, ct, ca);
    }
    static std::string Hvac(int u)
    {
        char out[600];
        return Vip_hvac_record(out, sizeof out, u);
    }
    static std::string Zone(int z)
    {
        char out[600];
        return Vip_lighting_record(out, sizeof out, z);
    }
    static int User_defined_zone_name()
    {
        // The position of the user-defined entry is looked up, so the test does not depend on the
        // order of the list. It gives -1 if the first 100 entries lack it.
        for (int e = 0; e < 100; ++e)
            if (Vip_list_text(LIS_LIGHTING_ZONE, e) == Vip_phrase_text(FPH_User_Def_))
                return e;
        return -1;
    }
};
}  // namespace

TEST_F(VipRecords, Structure)
{
    pv::refr_num_of_racks() = 0;
    VIP_REPLY r = Vip_request(13, {0, 0, 0, 0, 0});
    EXPECT_EQ(r.len(), 14);   // counted from the frame's start: one byte after the request
    EXPECT_EQ(r.b[13], 0);
    // Mode 1: two pressures and three compressors of three words each.
    pv::rfcp_num_of_comp(1) = 3;
    // The third byte is the mode, the fourth the rack and the fifth the group, counted from 0.
    // Group 1 here is the one whose compressor count was just set at index 1.
    r = Vip_request(13, {0, 0, 1, 0, 1});
    EXPECT_EQ(r.len(), 13 + 4 + 3 * 6);
    // Mode 0 with one rack of one group.
    pv::refr_num_of_racks() = 1;
    pv::refr_rack_exists(2) = 1;
    std::memcpy(pv::refr_racks_id(2), "C", 2);
    pv::refr_num_of_sctn_grps_per_rack(2) = 1;
    // The stored group number counts from 1, so 2 refers to the name and target at index 1, and
    // the reply below gives the group as 1.
    pv::refr_sctn_grp_index(2, 0) = 2;
    std::memcpy(pv::rfsg_name(1), "Low temp", 9);
    pv::rfsg_temp_target(1) = -200;
    r = Vip_request(13, {0, 0, 0, 0, 0});
    // From byte 13: one rack, its index 2, its letter, one group, and that group's index.
    EXPECT_EQ(r.Bytes(13, 5), (std::vector<uint8_t>{1, 2, 'C', 1, 1}));
    EXPECT_EQ(static_cast<int16_t>(r.Be16(18)), -200);
    EXPECT_EQ(r.Text(22), "Low temp");
    // The name takes bytes 22 to 30 with its NUL, so the compressor count planted for mode 1
    // follows at byte 31.
    EXPECT_EQ(r.b[31], 3);
    EXPECT_EQ(r.len(), 32 + static_cast<int>(r.Text(32).size()) + 1);
    struct Case {
        const char* what;
        std::vector<uint8_t> p;
    } const bad[] = {{"rack 5", {0, 0, 1, 5, 0}}, {"group 5", {0, 0, 1, 0, 5}}, {"mode 2", {0, 0, 2, 0, 0}},
                     {"length 4", {0, 0, 0, 0}},  {"another unit", {3, 0, 0, 0, 0}}};
    for (const Case& c : bad)
        EXPECT_EQ(Vip_request(13, c.p).len(), 0) << c.what;
}

TEST_F(VipRecords, LightingZones)
{
    constexpr int Z = 5;
    pv::lite_num_of_zones() = Z;
    const int user = User_defined_zone_name();
    ASSERT_GE(user, 0);
    pv::lite_zone_name_type(Z - 1) = static_cast<uint8_t>(user);
    // Exactly 12 characters are copied and no NUL, so the record must stop at the width of the
    // name; the status text follows at column 12 without a gap.
    std::memcpy(pv::raw::lite_zone_edited_name(Z - 1), "ABCDEFGHIJKLMNOPQRST", 12);
    pv::lite_zone_status(Z - 1) = 7;
    pv::movr_timed_override_enable(3) = 1;
    pv::raw::movr_zones_selected(3, Z - 1) = 1;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, shown as 01:02:05. The override reaches
    // this zone only through the selection set above.
    pv::movr_timer_remaining(3) = 3725;
    const std::string rec = Zone(Z - 1);
    EXPECT_EQ(rec.size(), 231u);
    EXPECT_EQ(rec.substr(0, 12), "ABCDEFGHIJKL");
    EXPECT_EQ(rec.substr(12, 21), "Mgr Override 01:02:05");
    EXPECT_EQ(rec.substr(33, 2), "07");
    // Sub-code 36 from the last zone: one record.
    VIP_REPLY r = Vip_request(36, {Z - 1, 0});
    EXPECT_EQ(r.b[20], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.b + 21), 231), rec);
    EXPECT_EQ(r.len(), 21 + 231);
    // Three records of 231 bytes do not fit: two are sent and the count says so.
    r = Vip_request(36, {0, 0});
    EXPECT_EQ(r.b[20], 2);
    EXPECT_EQ(r.len(), 21 + 2 * 231);
    // A start equal to the number of zones is past the end and gets a length of 1, not an empty
    // list.
    EXPECT_EQ(Vip_request(36, {Z, 0}).len(), 1);
    // Sub-code 29: the record ten bytes after the unit byte, counted to its NUL.
    r = Vip_request(29, {Z - 1, 0});
    EXPECT_EQ(r.Text(20), rec);
    EXPECT_EQ(r.len(), 20 + 231);
    EXPECT_EQ(Vip_request(29, {30, 0}).len(), 1);
    // A foreign unit byte gets no reply, unlike a zone out of range, which still gets a length of
    // 1.
    EXPECT_EQ(Vip_request(29, {0, 4}).len(), 0);
}

TEST_F(VipRecords, HvacUnits)
{
    pv::hvac_num_of_ahu() = 2;
    std::memcpy(pv::raw::hvac_unit_name(1), "RTU 2", 6);
    pv::hvac_cntl_mthd(1) = HVAC_CNTL_MTHD_CT_DASH_65;
    Plant_node(BDPT_KIND_CT, 3, 33, 1, 1);
    // The unit points to node 3, counted from 1, so that node's temperatures and status are at
    // index 2 below.
    pv::hvac_ct_addr(1) = 3;
    // The low byte comes first: FF 7F is 0x7FFF, which stands for no reading. The text shows n/a
    // for it and the numeric tail 9990.
    pv::hvac_ct_nvotemps(2)[6] = 0xFF;
    pv::hvac_ct_nvotemps(2)[7] = 0x7F;
    pv::hvac_ct_nvostatus(2)[20] = 4 | 1;
    const std::string rec = Hvac(1);
    EXPECT_EQ(rec.substr(0, 5), "RTU 2");
    EXPECT_NE(rec.find("-No Airflow"), std::string::npos) << rec;
    EXPECT_NE(rec.find("    n/a "), std::string::npos) << rec;
    const size_t tail = rec.find('$');
    ASSERT_NE(tail, std::string::npos);
    EXPECT_EQ(rec.substr(tail, 3), "$00");
    // Skips the "$" and the 16 characters after it to reach the field of the missing temperature.
    EXPECT_EQ(rec.substr(tail + 1 + 16, 4), "9990") << rec;
    EXPECT_EQ(rec.back(), '$');
    EXPECT_EQ(Hvac(0).substr(Hvac(0).find('$'), 3), "$00");
    // A temperature is shown with its state.
    pv::hvac_ct_nvotemps(2)[6] = 0xE8;   // 100.0
    pv::hvac_ct_nvotemps(2)[7] = 0x03;
    EXPECT_NE(Hvac(1).find(" 100.0 fan stat error"), std::string::npos) << Hvac(1);
    // Sub-code 35 from the count: past the end.
    EXPECT_EQ(Vip_request(35, {2, 0}).len(), 1);
    VIP_REPLY r = Vip_request(35, {0, 0});
    // Starting from unit 0, both units fit in one reply.
    EXPECT_EQ(r.b[20], 2);
    EXPECT_EQ(Vip_request(30, {45, 0}).len(), 1);
    EXPECT_EQ(Vip_request(30, {1, 0}).Text(20), Hvac(1));
}

TEST_F(VipRecords, Circuits)
{
    constexpr int SG = 1;
    pv::refr_num_of_racks() = 1;
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = SG;
    pv::rfct_num_of_circuits(SG - 1) = 3;
    // Circuit 1: own I/O without sensors.
    pv::raw::rfct_type(SG - 1, 0) = RFCT_TYPE_OWN_SENSORS;
    pv::raw::rfct_num_of_sensors_per_circ(SG - 1, 0) = 0;
    pv::raw::rfct_temp_cntl_enabl(SG - 1, 0) = 1;
    char name[64];
    Vip_circuit_name_by_sg(name, sizeof name, SG, 1);
    std::string rec = Circuit(SG - 1, 0);
    // The name is padded or cut to 25 columns. The temperature is in columns 26 to 31 and the
    // target in 32 to 37.
    EXPECT_EQ(rec.substr(0, 25), (std::string(name) + std::string(25, ' ')).substr(0, 25));
    // With no sensors the temperature is left blank instead of reading 0.0.
    EXPECT_EQ(rec.substr(26, 6), "      ");
    EXPECT_EQ(rec.substr(32, 6), "   0.0");
    // Circuit 2: own I/O with a sensor, control off: the target reads 0.0.
    pv::raw::rfct_type(SG - 1, 1) = RFCT_TYPE_OWN_SENSORS;
    pv::raw::rfct_num_of_sensors_per_circ(SG - 1, 1) = 1;
    const int temp = Plant_point(rfct_case_temp, SG, 2, 1);
    Plant_set_anlg(temp, 35.5f);
    // Targets are stored in tenths, so 340 is 34.0. It shows only once control is enabled, while
    // the measured 35.5 shows either way.
    pv::raw::rfct_target_temp(SG - 1, 1) = 340;
    pv::raw::rfct_temp_cntl_enabl(SG - 1, 1) = 0;
    rec = Circuit(SG - 1, 1);
    EXPECT_EQ(rec.substr(26, 12), "  35.5   0.0") << rec;
    pv::raw::rfct_temp_cntl_enabl(SG - 1, 1) = 1;
    EXPECT_EQ(Circuit(SG - 1, 1).substr(26, 12), "  35.5  34.0");
    // Circuit 3: a RUZ node with auxiliary control.
    pv::raw::rfct_type(SG - 1, 2) = RFCT_TYPE_RUZ;
    Plant_node(BDPT_KIND_DC, 4, 34, SG, 3);
    pv::raw::rfdc_addr(SG - 1, 2, 0) = 4;
    std::memcpy(pv::raw::octl_name(3), "RUZ 3", 6);
    pv::raw::rfdc_aux_refr_control(SG - 1, 2) = 1;
    rec = Circuit(SG - 1, 2);
    // The record opens with the name stored for the node, not the circuit's own, and "-2" follows
    // it while auxiliary control is on.
    EXPECT_EQ(rec.substr(0, 8), "RUZ 3-2 ");
    // A group or circuit out of range gives this text, while a circuit in range whose type is not
    // available gives "err".
    EXPECT_EQ(Circuit(5, 0), "g error");
    EXPECT_EQ(Circuit(0, 40), "g error");
    pv::raw::rfct_type(SG - 1, 0) = RFCT_TYPE_NOT_AVAILABLE;
    EXPECT_EQ(Circuit(SG - 1, 0), "err");
    // Sub-code 37: the records back to back after the count.
    VIP_REPLY r = Vip_request(37, {SG - 1, 1, 0, 0});
    EXPECT_EQ(r.b[22], 2);
    const std::string two = Circuit(SG - 1, 1) + Circuit(SG - 1, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.b + 23), two.size()), two);
    EXPECT_EQ(r.len(), 23 + static_cast<int>(two.size()));
    EXPECT_EQ(Vip_request(37, {SG - 1, 3, 0, 0}).len(), 1);
    r = Vip_request(28, {SG - 1, 1, 0, 0});
    EXPECT_EQ(r.Text(22), Circuit(SG - 1, 1));
}

TEST_F(VipRecords, HvacUnitOfItsOwnInputs)
{
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_RTU;
    std::memcpy(pv::raw::hvac_unit_name(0), "AHU 1", 6);
    pv::hvcl_num_of_cool_stages(0) = 0;
    pv::hvac_calc_heat_temp(0) = 685;
    pv::hvac_calc_cool_temp(0) = 720;
    pv::raw::hvht_aux_target(0, 0) = 650;
    pv::raw::hvcl_target(0, 0) = -12;
    pv::hvac_status(0) = 4;
    // Before the HVAC task has worked the unit's status out, its stored code means nothing.
    const std::string before = Hvac(0);
    char unknown[200];
    std::snprintf(unknown, sizeof unknown, "%-31s %-20s ", "AHU 1", "----");
    EXPECT_EQ(before.substr(0, std::strlen(unknown)), unknown);
    // Hvac_unit counts from 1, so this is the unit at index 0 of the stored tables.
    Hvac_unit(1).status_worked_out = 1;
    const std::string rec = Hvac(0);
    char line[200];
    // The status and fan texts come from the same lists the record uses, so a change of wording
    // does not break the test. The 68.5 is the calculated heating target of 685 tenths.
    std::snprintf(line, sizeof line, "%-31s %-20s %6.1f %-30s", "AHU 1", Vip_list_text(LIS_HVAC_STATUS, 4), 68.5,
                  Vip_list_text(LIS_FAN_STATUS, pv::hvac_fan_status(0)));
    EXPECT_EQ(rec.substr(0, std::strlen(line)), line);
    const std::string tail = rec.substr(rec.find('$'));
    EXPECT_EQ(tail.substr(0, 7), "$000000");
    // The last 13 characters are three fields of four and the closing "$": 685 as 0685, 650 as
    // 0650 and -12 as -012, where the sign takes one of the four places.
    EXPECT_EQ(tail.substr(tail.size() - 13), "06850650-012$") << tail;
}
