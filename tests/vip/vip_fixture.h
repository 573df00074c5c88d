// The fixture of the VIP suite: the unit-link fixture (a controller's database at its defaults,
// the clock task recorded) with this folder's handlers installed by the install table, and a
// request helper that sends one frame through Vip_handle_request.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "db_gen/alarm_def_codes.h"
#include "tests/link/link_fixture.h"
#include "tests/support/mmi_phrases.h"

struct VIP_REPLY {
    uint8_t b[VIP_FRAME_SIZE] = {};
    uint16_t total = 0;
    uint16_t W(int at) const { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
    uint16_t sub() const { return W(4); }
    uint16_t len() const { return W(6); }
    uint16_t Be16(int at) const { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }
    uint32_t Be32(int at) const
    {
        return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
    }
    std::string Text(int at) const { return std::string(reinterpret_cast<const char*>(b + at)); }
    std::vector<uint8_t> Bytes(int at, int n) const { return std::vector<uint8_t>(b + at, b + at + n); }
};

constexpr uint16_t VIP_TEST_REQUESTER = 100 << 8 | DBIF_ID;

// One request: unit byte, sub-code, payload (its size is the payload length unless len is given).
inline VIP_REPLY Vip_request(uint16_t sub, const std::vector<uint8_t>& payload, int len = -1, uint8_t unit = 0,
                             uint16_t requester = VIP_TEST_REQUESTER)
{
    VIP_REPLY r;
    r.b[0] = unit;
    r.b[4] = static_cast<uint8_t>(sub);
    r.b[5] = static_cast<uint8_t>(sub >> 8);
    const uint16_t n = static_cast<uint16_t>(len >= 0 ? len : static_cast<int>(payload.size()));
    r.b[6] = static_cast<uint8_t>(n);
    r.b[7] = static_cast<uint8_t>(n >> 8);
    for (size_t i = 0; i < payload.size() && i + VIP_HEADER < VIP_FRAME_SIZE; ++i)
        r.b[VIP_HEADER + i] = payload[i];
    r.total = Vip_handle_request(requester, r.b);
    return r;
}

// An active alarm-log entry e (made the newest) for point `point` of `kind` through alarm slot s.
void Vip_test_alarm(int32_t e, int32_t s, BDPT_KIND kind, int32_t point, ALARM_DEF_NUM def = ALARM_DEF_HI_CASE_TEMP);

class VipTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        Qz_install_phrases();
        Start_controller();
    }
};
