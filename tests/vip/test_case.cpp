// Sub-code 14: case details by circuit sensor, subcooler sensor and case controller, in the
// three request forms.
#include <cstring>
#include <string>

#include "db/dbpoint.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnvalue.h"
#include "tests/support/circuit_plant.h"
#include "tests/vip/vip_fixture.h"
#include "vip/vipcommon.h"

namespace {
// Asks for the details of one case and reads the reply at fixed offsets from the start of the
// frame, then steps through the zero-terminated texts at its end. A request names a sensor or node
// address, and the plant's link arrays lead from there to the circuit or subcooler that uses it.
// Each test therefore sets up the links first and sends the request after. Group, circuit and case
// numbers count from 1 here and in the replies, but the arrays count from 0, hence the many "- 1"
// indexes.
constexpr int SG = 2, CT = 4, CA = 1;
constexpr int SENSOR = 3;   // node 1, board point 1

class VipCase : public VipTest {
protected:
    void SetUp() override
    {
        VipTest::SetUp();
        // Requests spell address 301 as the bytes 2, 1, 0, 1: the kind, then the place of the
        // point.
        Plant_set_address(BDPT_KIND_SI, SENSOR, 301);
        pv::anlg_current_value(SENSOR - 1) = 345;
    }
    // Builds three leading bytes, the address and the set byte, and passes the length to declare
    // separately. With four address bytes the payload has 8 bytes, so the default length of 7
    // leaves the set byte uncounted; a request that needs it passes 8.
    static VIP_REPLY Case(std::vector<uint8_t> addr, int len = 7, uint8_t set = 0, uint8_t unit_flag = 0)
    {
        std::vector<uint8_t> p = {0, unit_flag, 0};
        p.insert(p.end(), addr.begin(), addr.end());
        p.push_back(set);
        return Vip_request(14, p, len);
    }
    // A circuit's case sensor with no alarm limits and no defrost starts.
    static void Case_sensor()
    {
        pv::raw::rfct_case_temp(SG - 1, CT - 1, CA - 1) = SENSOR;
        pv::raw::rfct_target_temp(SG - 1, CT - 1) = 350;
        pv::raw::rfct_defr_num_per_day(SG - 1, CT - 1) = 0;
        pv::raw::rfct_defr_type(SG - 1, CT - 1) = 1;
        // 0xFFFF means no limit, and the reply then carries a single space as the limit's text.
        pv::raw::almr_lo_case_temp(SG - 1, CT - 1, CA - 1) = 0xFFFF;
        pv::raw::almr_hi_case_temp(SG - 1, CT - 1, CA - 1) = 0xFFFF;
    }
};
}  // namespace

TEST_F(VipCase, CircuitSensor)
{
    Case_sensor();
    VIP_REPLY r = Case({2, 1, 0, 1});
    EXPECT_EQ(r.b[15], SENSOR);
    // Words are sent high byte first: 0x05 and 0x1A make 5 * 256 + 26 = 1306.
    EXPECT_EQ(r.Bytes(17, 4), (std::vector<uint8_t>{0x05, 0x1A, 0x05, 0x1C}));   // 1306, 1308
    EXPECT_EQ(r.Bytes(21, 4), (std::vector<uint8_t>{1, SG, CT, CA}));
    EXPECT_EQ(r.Be16(25), 7162);
    EXPECT_EQ(r.Be16(27), 7161);
    EXPECT_EQ(r.Bytes(29, 3), (std::vector<uint8_t>{SG, CT, CA}));
    EXPECT_EQ(r.Be16(33), 345);
    EXPECT_EQ(r.Be16(35), 350);
    EXPECT_EQ(r.b[38], 0);
    // No starts: the defrost-type text follows the count.
    std::string text = r.Text(39);
    EXPECT_EQ(text, Vip_list_text(LIS_DEFROST, 1));
    // Each text ends in a zero byte, so the next one starts at its size plus 1. The text after the
    // defrost type is stepped over without a check.
    int at = 39 + static_cast<int>(text.size()) + 1;
    at += static_cast<int>(r.Text(at).size()) + 1;
    EXPECT_EQ(r.Text(at), " ");   // low limit: none
    // One space and its zero byte take two bytes.
    at += 2;
    EXPECT_EQ(r.Text(at), " ");   // high limit: none
    at += 2;
    EXPECT_EQ(r.Text(at), Vip_list_text(LIS_CIRCUIT_CONTROL_STATES, pv::rfct_algo_status(SG - 1, CT - 1)));
    at += static_cast<int>(r.Text(at).size()) + 1;
    EXPECT_EQ(r.len(), at);   // counted from the frame's start

    // Two starts: their words follow the count.
    pv::raw::rfct_defr_num_per_day(SG - 1, CT - 1) = 2;
    pv::raw::rfct_defr_start_time(SG - 1, CT - 1, 0) = 600;
    pv::raw::rfct_defr_start_time(SG - 1, CT - 1, 1) = 1800;
    r = Case({2, 1, 0, 1});
    EXPECT_EQ(r.b[38], 2);
    EXPECT_EQ(r.Be16(39), 600);
    EXPECT_EQ(r.Be16(41), 1800);
    // Each start time takes two bytes, so two of them move the text from byte 39 to 39 + 2 * 2 =
    // 43.
    EXPECT_EQ(r.Text(43), Vip_list_text(LIS_DEFROST, 1));

    // The same case by role 0 and its indexes (length 15).
    VIP_REPLY by_role = Vip_request(14, {0, 0, 0, 0, SG, CT, CA}, 15);
    EXPECT_EQ(by_role.len(), r.len());
    // Compared from byte 15, the sensor number, to the end: both request forms must give the same
    // details.
    EXPECT_EQ(by_role.Bytes(15, r.len() - 15), r.Bytes(15, r.len() - 15));
}

TEST_F(VipCase, SubcoolerSensorAndSharedSensor)
{
    // Index 1 is group 2, which comes back in bytes 22 and 29. Byte 21 is 2 here, where a
    // circuit's sensor gives 1.
    pv::rfsc_temp(1) = SENSOR;
    VIP_REPLY r = Case({2, 1, 0, 1});
    EXPECT_EQ(r.Be16(17), 1707);
    EXPECT_EQ(r.Bytes(21, 4), (std::vector<uint8_t>{2, 2, 1, 0}));
    EXPECT_EQ(r.Bytes(29, 4), (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(r.Be16(33), 345);
    // Also a circuit's case sensor: answered as the circuit's.
    Case_sensor();
    // Both links are now set, and the answer changes from 1707 to 1306: the circuit is preferred
    // over the subcooler.
    r = Case({2, 1, 0, 1});
    EXPECT_EQ(r.Be16(17), 1306);
}

TEST_F(VipCase, BadRequests)
{
    Case_sensor();
    Console();
    // Role 7 is refused although length 15 is accepted with role 0; the console message still
    // speaks of the length.
    EXPECT_EQ(Vip_request(14, {0, 0, 0, 7, SG, CT, CA}, 15).len(), 0);
    EXPECT_EQ(Console(), "VIP_CASE length wrong: 15\n");
    EXPECT_EQ(Case({2, 1, 0, 1}, 9).len(), 0);
    EXPECT_EQ(Console(), "VIP_CASE length wrong: 9\n");
    struct Probe {
        const char* what;
        std::vector<uint8_t> addr;
    } const probes[] = {
        {"no point", {2, 1, 0, 5}},
        {"relay kind", {1, 1, 0, 1}},
        {"kind 17", {17, 1, 0, 1}},
    };
    // The circuit link is in place for all three, so only the address can be the reason for the
    // empty reply.
    for (const Probe& p : probes)
        EXPECT_EQ(Case(p.addr).len(), 0) << p.what;
    // A sensor in no circuit.
    pv::raw::rfct_case_temp(SG - 1, CT - 1, CA - 1) = 0;
    EXPECT_EQ(Case({2, 1, 0, 1}).len(), 0);
    // The first byte names unit 9, so the reply has no length and only hands that byte back.
    VIP_REPLY other = Vip_request(14, {0, 0, 9, 2, 1, 0, 1});
    EXPECT_EQ(other.len(), 0);
    EXPECT_EQ(other.b[0], 9);
}

TEST_F(VipCase, GenericNodeAndDizaviZerozo)
{
    constexpr int SLOT = 1, NODE = 7, ADDR = 27;
    DEVICE_SLOT* d = Dev_slot_define(SLOT, "QZC900_010x", 0x0001, 0x0001);
    for (int p = 1; p <= 20; ++p)
        Dev_parm_define(SLOT, p, 'F', 1, 3, 0, "p");
    // Channel 4 is element 3 of the node's values, the one set to 123 below.
    d->case_temp4 = 4;
    d->wr_target_type = 6;
    Plant_node(BDPT_KIND_GN, NODE, ADDR, SG, CT);
    pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
    pv::raw::rfgn_addr(SG - 1, CT - 1, CA - 1) = NODE;
    pv::raw::octl_generic_value(NODE - 1, 3) = 123;
    VIP_REPLY r = Case({16, ADDR, 0, 0}, 8, 28);
    // An assertion and not an expectation, so that the fields below are not read from an empty
    // reply.
    ASSERT_GT(r.len(), 30);
    EXPECT_EQ(r.b[15], NODE);
    EXPECT_EQ(r.Bytes(17, 4), (std::vector<uint8_t>{'N', ' ', 'N', '!'}));
    EXPECT_EQ(r.Bytes(21, 4), (std::vector<uint8_t>{6, SG, CT, CA}));
    EXPECT_EQ(r.Bytes(29, 4), (std::vector<uint8_t>{SG, CT, CA, 0}));
    // The expected words come from Gn_channel_value itself, so these lines check which channels
    // are chosen (28, 43 and 55), not how a value is converted.
    EXPECT_EQ(r.Be16(33), static_cast<uint16_t>(Gn_channel_value(NODE, 28)));
    EXPECT_EQ(r.Be16(35), static_cast<uint16_t>(Gn_channel_value(NODE, 43)));
    EXPECT_EQ(r.Be16(37), static_cast<uint16_t>(Gn_channel_value(NODE, 55)));
    EXPECT_EQ(r.b[39], 4);
    EXPECT_EQ(r.Bytes(40, 2), (std::vector<uint8_t>{0, 0}));   // no defrost schedule
    // Without a loaded slot: nothing.
    pv::raw::octl_generic_file_idx(NODE - 1) = 0;
    EXPECT_EQ(Case({16, ADDR, 0, 0}, 8, 28).len(), 0);

    // A Dizavi Zerozo node in refrigeration and defrost: the highest bit wins.
    constexpr int DM = 8, DM_ADDR = 28;
    // The node belongs to circuit CT + 1 = 5, whose array index is CT = 4 in the next line.
    Plant_node(BDPT_KIND_DM, DM, DM_ADDR, SG, CT + 1);
    pv::raw::rfdm_addr(SG - 1, CT, CA - 1) = DM;
    // 0x03 sets bits 0 and 1, and the text expected below is the one for bit 1.
    pv::octl_dm_current_value(DM - 1)[6] = 0x03;
    r = Case({11, DM_ADDR, 0, 0});
    ASSERT_GT(r.len(), 0);
    EXPECT_EQ(r.b[15], DM);
    EXPECT_EQ(r.Text(62), "Defrosting");
}

TEST_F(VipCase, CaseControllers)
{
    // A 594-family node of a circuit with two defrost starts.
    constexpr int N59 = 9, A59 = 29;
    Plant_node(BDPT_KIND_59X, N59, A59, SG, CT);
    pv::raw::rf59_addr(SG - 1, CT - 1, CA - 1) = N59;
    pv::raw::rf59_valve_type(SG - 1, CT - 1) = 1;
    pv::raw::rf59_defr_num_per_day_sp(SG - 1, CT - 1) = 2;
    pv::raw::rf59_defr_start_time_sp(SG - 1, CT - 1, 0) = 300;
    pv::raw::rf59_defr_start_time_sp(SG - 1, CT - 1, 1) = 1500;
    pv::octl_case_temp(N59 - 1) = 351;
    pv::octl_valve_od(N59 - 1) = 40;
    pv::raw::alma_lo_case_temp(N59 - 1) = 0xFFFF;
    pv::raw::alma_hi_case_temp(N59 - 1) = 0xFFFF;
    VIP_REPLY r = Case({4, A59, 0, 0});
    EXPECT_EQ(r.b[15], N59);
    EXPECT_EQ(r.Be16(17), 1406);
    EXPECT_EQ(r.Bytes(21, 4), (std::vector<uint8_t>{1, SG, CT, CA}));
    EXPECT_EQ(r.Bytes(29, 4), (std::vector<uint8_t>{N59, 0, 0, 0}));
    EXPECT_EQ(r.Be16(33), 351);
    EXPECT_EQ(r.b[38], 2);
    EXPECT_EQ(r.Be16(39), 300);
    EXPECT_EQ(r.Be16(41), 1500);
    // With two starts, bytes 43 and 44 stay 0 and the valve value follows at 45, whereas the
    // sensor's reply has its first text at 43.
    EXPECT_EQ(r.Be16(43), 0);
    EXPECT_EQ(r.b[45], 40);
    int at = 49 + static_cast<int>(r.Text(49).size()) + 1;
    EXPECT_EQ(r.Text(at), "0");
    EXPECT_EQ(r.Text(at + 2), "0");
    EXPECT_EQ(r.Text(at + 4), " ");
    EXPECT_EQ(r.Text(at + 6), " ");
    // The four texts checked above have one character each, so with their zero bytes they take 4 *
    // 2 = 8 bytes and end the reply.
    EXPECT_EQ(r.len(), at + 8);

    // A RUZ controller in defrost by its status byte 18.
    constexpr int NDC = 10, ADC = 30;
    Plant_node(BDPT_KIND_DC, NDC, ADC, SG, CT + 2);
    pv::raw::rfdc_addr(SG - 1, CT + 1, CA - 1) = NDC;
    // The defrost count is set in an rfdm array although the node itself is linked through
    // rfdc_addr. Circuit CT + 2 = 6 has index CT + 1 = 5 in both.
    pv::raw::rfdm_num_of_defr(SG - 1, CT + 1) = 1;
    pv::octl_dc_status(NDC - 1)[18] = 2;
    r = Case({13, ADC, 0, 0});
    EXPECT_EQ(r.Be16(17), 2052);
    EXPECT_EQ(r.Bytes(21, 4), (std::vector<uint8_t>{2, SG, CT + 2, CA}));
    EXPECT_EQ(r.b[41], 1);
    EXPECT_EQ(r.Text(44), "Defrosting");
}
