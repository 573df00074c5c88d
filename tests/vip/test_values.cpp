// Sub-codes 4 and 11: live values by kind, with the alarm and defrost flags.
#include <cstring>

#include "alarm/alarmdef.h"
#include "db/havedata.h"
#include "tests/support/circuit_plant.h"
#include "db/dbpoint.h"
#include "tests/vip/vip_fixture.h"

namespace {
class VipValues : public VipTest {};

// One request item is six bytes. Its tag comes back at the head of the answer, which is how an
// answer is matched to its item.
std::vector<uint8_t> Item(uint8_t tag, BDPT_KIND kind, uint8_t node, uint8_t module, uint8_t point, uint8_t sub = 0)
{
    return {tag, static_cast<uint8_t>(kind), node, module, point, sub};
}

std::vector<uint8_t> Items(std::initializer_list<std::vector<uint8_t>> items)
{
    std::vector<uint8_t> out;
    for (const auto& i : items)
        out.insert(out.end(), i.begin(), i.end());
    return out;
}
}  // namespace

TEST_F(VipValues, ItemsThatNameNoPointAnswerNothing)
{
    // The address packs both numbers: in 505 the last two digits are node 5, and the hundreds less
    // 2 are board point 3.
    Plant_set_address(BDPT_KIND_RO, 1, 505);   // node 5, board point 3
    Plant_set_address(BDPT_KIND_RO, 2, 605);   // node 5, board point 4
    pv::digi_current_value(0) = 1;
    VIP_REPLY r = Vip_request(4, Items({Item(7, Bdpt_kind_from_number(1), 5, 0, 3), Item(8, Bdpt_kind_from_number(1), 9, 0, 3), Item(9, Bdpt_kind_from_number(1), 5, 0, 4)}));
    // Node 9 has no point, so item 8 is left out and two answers of four bytes remain: tag, value
    // high byte, value low byte, flags.
    EXPECT_EQ(r.len(), 8);
    EXPECT_EQ(r.Bytes(8, 8), (std::vector<uint8_t>{7, 0, 1, 0, 9, 0, 0, 0}));
    // A payload of 14 is two items; the two bytes left are no item.
    std::vector<uint8_t> p = Items({Item(1, Bdpt_kind_from_number(1), 5, 0, 3), Item(2, Bdpt_kind_from_number(1), 5, 0, 4)});
    p.push_back(1);
    p.push_back(1);
    EXPECT_EQ(Vip_request(4, p).len(), 8);
    // Kinds beyond 16 are no point.
    EXPECT_EQ(Vip_request(4, Item(1, Bdpt_kind_from_number(17), 5, 0, 3)).len(), 0);
    EXPECT_EQ(Vip_request(4, Item(1, Bdpt_kind_from_number(255), 5, 0, 3)).len(), 0);
}

TEST_F(VipValues, ValueMapByKind)
{
    Plant_set_address(BDPT_KIND_EM, 1, 30);
    // The energy total needs four bytes, so its answer is six long: tag, 0x01020304 high byte
    // first, flags.
    pv::raw::octl_emon_acc_kwh(0) = 0x01020304;
    Plant_set_address(BDPT_KIND_CR, 2, 31);   // node kinds share their positions
    Plant_set_address(BDPT_KIND_JT, 3, 32);
    Plant_set_address(BDPT_KIND_RT, 4, 33);
    pv::octl_rtc_current_value(3)[21] = 0x10;   // bit 4
    pv::octl_rtc_current_value(3)[20] = 0xA0;
    Plant_set_address(BDPT_KIND_CT, 5, 34);
    // CT values need all three flags. Clearing one of them further down turns the value to 0, yet
    // the item is still answered.
    have_ct_status = have_ct_temps = have_ct_channels = 1;
    pv::hvac_ct_nvochanvals(4)[30] = 0x01;
    VIP_REPLY r = Vip_request(4, Item(1, Bdpt_kind_from_number(6), 30, 0, 0, 1));
    EXPECT_EQ(r.Bytes(8, 6), (std::vector<uint8_t>{1, 1, 2, 3, 4, 0}));
    // Kind 15 gets no answer although the node exists, while kind 10 below is answered with value
    // 0.
    EXPECT_EQ(Vip_request(4, Item(1, Bdpt_kind_from_number(15), 31, 0, 0)).len(), 0);
    r = Vip_request(4, Item(5, Bdpt_kind_from_number(10), 32, 0, 0));
    EXPECT_EQ(r.Bytes(8, 4), (std::vector<uint8_t>{5, 0, 0, 0}));
    EXPECT_EQ(r.len(), 4);
    r = Vip_request(4, Items({Item(1, Bdpt_kind_from_number(5), 33, 0, 0, 12), Item(2, Bdpt_kind_from_number(5), 33, 0, 0, 23)}));
    // Byte 20 of the record is the flags byte of both answers; sub 12 reads the bit set in byte 21
    // as 1.
    EXPECT_EQ(r.Bytes(8, 8), (std::vector<uint8_t>{1, 0, 1, 0xA0, 2, 0, 0, 0xA0}));
    r = Vip_request(4, Items({Item(1, Bdpt_kind_from_number(12), 34, 0, 0, 34), Item(2, Bdpt_kind_from_number(12), 34, 0, 0, 35)}));
    EXPECT_EQ(r.Bytes(8, 8), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 1, 0}));
    have_ct_channels = 0;   // not all CT records in: value 0
    r = Vip_request(4, Item(2, Bdpt_kind_from_number(12), 34, 0, 0, 35));
    EXPECT_EQ(r.Bytes(8, 4), (std::vector<uint8_t>{2, 0, 0, 0}));
}

TEST_F(VipValues, CaseSensorCarriesDefrostAndAlarm)
{
    Plant_set_address(BDPT_KIND_SI, 3, 301);   // node 1, board point 1
    Plant_set_address(BDPT_KIND_SI, 4, 401);   // node 1, board point 2
    pv::anlg_current_value(2) = 345;
    // The link holds a point number counted from 1, so 3 names the sensor whose value 345 (0x0159)
    // is stored at index 2. The sensor gets its defrost flag through this link.
    pv::raw::rfct_case_temp(1, 4, 0) = 3;       // circuit 5 of suction group 2
    pv::rfct_algo_status(1, 4) = 3;             // defrosting
    VIP_REPLY r = Vip_request(4, Items({Item(1, Bdpt_kind_from_number(2), 1, 0, 1), Item(2, Bdpt_kind_from_number(2), 1, 0, 2)}));
    // In the fourth byte of an answer 2 stands for defrost and 1, further down, for an active
    // alarm.
    EXPECT_EQ(r.Bytes(8, 8), (std::vector<uint8_t>{1, 0x01, 0x59, 2, 2, 0, 0, 0}));
    pv::rfct_algo_status(1, 4) = 1;
    Vip_test_alarm(0, 0, BDPT_KIND_SI, 4);
    r = Vip_request(4, Items({Item(1, Bdpt_kind_from_number(2), 1, 0, 1), Item(2, Bdpt_kind_from_number(2), 1, 0, 2)}));
    EXPECT_EQ(r.Bytes(8, 8), (std::vector<uint8_t>{1, 0x01, 0x59, 0, 2, 0, 0, 1}));
    // A system alarm names its sensor in its first argument.
    pv::raw::alog_status(0) = 0;
    pv::raw::alog_lookup(1) = ALARM_DEF_ANLG_SENSOR_FAIL;
    pv::raw::alog_class(1) = ALARM_CLASS_SYSTEM;
    pv::raw::alog_arg1(1) = 3;
    pv::raw::alog_status(1) = 1;
    r = Vip_request(4, Items({Item(1, Bdpt_kind_from_number(2), 1, 0, 1), Item(2, Bdpt_kind_from_number(2), 1, 0, 2)}));
    EXPECT_EQ(r.Bytes(8, 8), (std::vector<uint8_t>{1, 0x01, 0x59, 1, 2, 0, 0, 0}));
}

TEST_F(VipValues, SingleValue)
{
    Plant_set_address(BDPT_KIND_RO, 1, 505);
    pv::digi_current_value(0) = 1;
    Vip_test_alarm(0, 0, BDPT_KIND_RO, 1);
    const std::vector<uint8_t> head = {0xAB, 0xCD, 0};
    // The payload is two echoed bytes, the unit, four address bytes and the sub number, eight in
    // all. Copying head keeps one call's unit out of the next.
    auto Info = [&](std::vector<uint8_t> addr, uint8_t sub, uint8_t unit = 0) {
        std::vector<uint8_t> p = head;
        p[2] = unit;
        p.insert(p.end(), addr.begin(), addr.end());
        p.push_back(sub);
        return Vip_request(11, p);
    };
    VIP_REPLY r = Info({1, 5, 0, 3}, 0);
    EXPECT_EQ(r.len(), 20);
    // Byte 16 is 1 for a two-byte value and 2 for a four-byte one. The value starts at byte 18, so
    // the lengths, counted from the frame's start, are 20 and 22.
    EXPECT_EQ(r.Bytes(8, 12), (std::vector<uint8_t>{0xAB, 0xCD, 0, 1, 5, 0, 3, 0, 1, 1, 0, 1}));
    Plant_set_address(BDPT_KIND_EM, 2, 30);
    pv::raw::octl_emon_acc_kwh(1) = 70000;
    r = Info({6, 30, 0, 0}, 1);
    EXPECT_EQ(r.len(), 22);
    EXPECT_EQ(r.b[16], 2);
    EXPECT_EQ(r.Be32(18), 70000u);
    Plant_set_address(BDPT_KIND_59X, 1, 40);
    EXPECT_EQ(Info({4, 40, 0, 0}, 0).len(), 0);
    // Another unit: its byte becomes the reply's unit byte; nothing answered.
    r = Info({1, 5, 0, 3}, 0, 7);
    EXPECT_EQ(r.len(), 0);
    EXPECT_EQ(r.b[0], 7);
    // Empties the captured output so that the comparison below sees one message. The seven-byte
    // payload there lacks the closing sub number.
    Console();
    EXPECT_EQ(Vip_request(11, {0, 0, 0, 1, 5, 0, 3}).len(), 0);
    EXPECT_EQ(Console(), "VIP_INFO length wrong: 7\n");
}

TEST_F(VipValues, ThroughAUnitLinkMessage)
{
    Plant_set_address(BDPT_KIND_RO, 1, 505);
    pv::digi_current_value(0) = 1;
    // Eight header bytes, with sub-code 4 and length 6 low byte first, then one item with tag 9.
    std::vector<uint8_t> frame = {0, 0x5A, 0, 0, 4, 0, 6, 0, 9, 1, 5, 0, 3, 0};
    Receive(UMSG_VIP, 100 << 8 | DBIF_ID, DBIF_ID, CMD_WRITE, frame, 2, 1);   // to the controller (unit 0)
    const std::vector<MSG_BUF> a = Sent(UMSG_VIP);
    ASSERT_EQ(a.size(), 1u);
    // Bytes 2 and 3 now hold the total of 12, eight header bytes plus four of answer, and 0x5A
    // comes back unchanged.
    EXPECT_EQ(Bytes_of(a[0]), (std::vector<uint8_t>{0, 0x5A, 12, 0, 4, 0, 4, 0, 9, 0, 1, 0}));
}
